#include "support/FiscalCheckers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace frota::test {

namespace {

QString sourceDir()
{
    const QByteArray fromEnv = qgetenv("FROTA_SOURCE_DIR");
    return fromEnv.isEmpty() ? QStringLiteral(FROTA_TEST_SOURCE_DIR) : QString::fromLocal8Bit(fromEnv);
}

// A temporary file holding the XML, kept while the returned directory lives.
QString writeTemp(QTemporaryDir &dir, const QByteArray &xml)
{
    const QString path = dir.filePath(QStringLiteral("doc.xml"));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(xml);
    return path;
}

} // namespace

QString fiscalSchemas()
{
    return QDir::cleanPath(sourceDir() + QStringLiteral("/../shared/fiscal-schemas"));
}

QString nfeSchemas()
{
    return fiscalSchemas() + QStringLiteral("/nfe-4.00");
}

CheckResult runProgram(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    CheckResult r;
    if (!process.waitForStarted(10000)) {
        r.output = QStringLiteral("%1 did not start").arg(program);
        return r;
    }
    process.waitForFinished(120000);
    r.output = QString::fromUtf8(process.readAll());
    r.ok = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    return r;
}

CheckResult xmlsecVerify(const QByteArray &xml, const QString &trustedPem, const QString &idElement,
                         const QString &elementNamespace)
{
    QTemporaryDir dir;
    const QString path = writeTemp(dir, xml);
    const QString node = elementNamespace.isEmpty() ? idElement : elementNamespace + QLatin1Char(':') + idElement;
    return runProgram(QStringLiteral("xmlsec1"), {QStringLiteral("--verify"), QStringLiteral("--trusted-pem"), trustedPem,
                                                  QStringLiteral("--id-attr:Id"), node, path});
}

CheckResult xmllintValidate(const QByteArray &xml, const QString &schema)
{
    QTemporaryDir dir;
    const QString path = writeTemp(dir, xml);
    return runProgram(QStringLiteral("xmllint"), {QStringLiteral("--noout"), QStringLiteral("--schema"), schema, path});
}

bool jdkCheckerAvailable()
{
    return !QStandardPaths::findExecutable(QStringLiteral("java")).isEmpty()
           && QFileInfo::exists(fiscalSchemas() + QStringLiteral("/../fiscal-oracles/FiscalCheck.java"));
}

CheckResult jdkCheck(const QByteArray &xml, const QString &schema, const QString &idElement)
{
    QTemporaryDir dir;
    const QString path = writeTemp(dir, xml);
    const QString checker = QDir::cleanPath(fiscalSchemas() + QStringLiteral("/../fiscal-oracles/FiscalCheck.java"));
    return runProgram(QStringLiteral("java"), {checker, schema, path, idElement});
}

} // namespace frota::test
