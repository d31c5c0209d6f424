#pragma once
// Independent checks of fiscal XML for tests: xmlsec1 --verify, xmllint --schema and the JDK
// checker of ../shared/fiscal-oracles (schema with Xerces, signature with the JDK's XML
// Digital Signature API). None of them shares code with the program's signer or validator.

#include <ostream>

#include <QByteArray>
#include <QString>
#include <QStringList>

// Readable texts in the assertions' messages.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace frota::test {

struct CheckResult {
    bool ok = false;
    QString output;
};

// The official schema packages: ../shared/fiscal-schemas beside the project's folder, with
// "nfe-4.00" and "cte-4.00" inside.
QString fiscalSchemas();
QString nfeSchemas();

// Runs a program (up to two minutes); ok when it exits with 0. Output is stdout and stderr.
CheckResult runProgram(const QString &program, const QStringList &arguments);

// xmlsec1 --verify --trusted-pem <ca> --id-attr:Id <namespace>:<element> on the XML.
CheckResult xmlsecVerify(const QByteArray &xml, const QString &trustedPem, const QString &idElement,
                         const QString &elementNamespace = QStringLiteral("http://www.portalfiscal.inf.br/nfe"));
// xmllint --noout --schema <schema> on the XML.
CheckResult xmllintValidate(const QByteArray &xml, const QString &schema);
// True when the JDK checker can run (java on the path and the checker present).
bool jdkCheckerAvailable();
// java FiscalCheck.java <schema> <doc> <idElement>: its two lines "schema: ..." and
// "signature: ..."; ok when it ran.
CheckResult jdkCheck(const QByteArray &xml, const QString &schema, const QString &idElement);

} // namespace frota::test
