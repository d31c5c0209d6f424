#include "platform/fiscal/SchemaValidator.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "FiscalFixtures.h"
#include "platform/fiscal/XmlSigner.h"
#include "support/FiscalCheckers.h"
#include "support/TempHome.h"
#include "support/TestPki.h"

using frota::fiscal::Certificate;
using frota::fiscal::SchemaValidator;
using frota::fiscal::XmlDocument;
using frota::fiscal::XmlSigner;
using frota::test::TestPki;

namespace {

QByteArray signedInutilization(const QByteArray &xml = frota::test::inutilizationRequest())
{
    QString error;
    const Certificate c = Certificate::fromPfxFile(TestPki::shared().companyPfx(), TestPki::password(), &error);
    EXPECT_FALSE(c.isNull()) << qPrintable(error);
    XmlSigner signer(c);
    const QByteArray signedXml = signer.sign(xml, QStringLiteral("infInut"), &error);
    EXPECT_FALSE(signedXml.isEmpty()) << qPrintable(error);
    return signedXml;
}

// A small schema of our own: "valor" is declared twice with different documentation, "item"
// repeats.
constexpr char kPedidoXsd[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns="urn:teste" targetNamespace="urn:teste"
           elementFormDefault="qualified">
  <xs:element name="pedido">
    <xs:complexType><xs:sequence>
      <xs:element name="item" maxOccurs="unbounded" type="TItem">
        <xs:annotation><xs:documentation>Item do pedido</xs:documentation></xs:annotation>
      </xs:element>
      <xs:element name="total">
        <xs:complexType><xs:sequence>
          <xs:element name="valor" type="xs:decimal">
            <xs:annotation><xs:documentation>Valor total do pedido</xs:documentation></xs:annotation>
          </xs:element>
        </xs:sequence></xs:complexType>
      </xs:element>
    </xs:sequence><xs:attribute name="Id" type="xs:string"/></xs:complexType>
  </xs:element>
  <xs:complexType name="TItem"><xs:sequence>
    <xs:element name="valor" type="xs:decimal">
      <xs:annotation><xs:documentation>Valor   do
        item</xs:documentation></xs:annotation>
    </xs:element>
  </xs:sequence></xs:complexType>
</xs:schema>
)";

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

// What the official schema accepts and refuses, with the refusals in the alert format: path of
// the element, the document's Id, the tag, its documentation in the schema and the reason.
TEST(SchemaValidator, OfficialSchemaMessagesInTheAlertFormat)
{
    const SchemaValidator validator(frota::test::nfeSchemas());
    QStringList messages;

    const QByteArray signedXml = signedInutilization();
    EXPECT_TRUE(validator.validate(signedXml, QStringLiteral("inutNFe_v4.00.xsd"), &messages))
        << qPrintable(messages.join('\n'));
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(validator.validate(frota::test::situationRequest(), QStringLiteral("consSitNFe_v4.00.xsd"), &messages))
        << qPrintable(messages.join('\n'));

    struct Case {
        const char *name;
        QByteArray xml;
        const char *schema;
        QString expected;
    };
    QByteArray shortKey = frota::test::situationRequest();
    shortKey.replace("4572</chNFe>", "457</chNFe>");
    QByteArray badState = frota::test::inutilizationRequest();
    badState.replace("<cUF>35</cUF>", "<cUF>99</cUF>");
    QByteArray noService = frota::test::situationRequest();
    noService.replace("<xServ>CONSULTAR</xServ>", "");
    const Case cases[] = {
        {"pattern", shortKey, "consSitNFe_v4.00.xsd",
         QStringLiteral("TAG:consSitNFe/chNFe ID:/chNFe(Chaves de acesso da NF-e, compostas por: UF do emitente, AAMM "
                        "da emissão da NFe, CNPJ do emitente, modelo, série e número da NF-e e código numérico + DV.) - "
                        "[facet 'pattern'] The value '3525111122233300018155001000000457110000457' is not accepted by "
                        "the pattern '[0-9]{44}'.")},
        {"missing element", noService, "consSitNFe_v4.00.xsd",
         QStringLiteral("TAG:consSitNFe/chNFe ID:/chNFe(Chaves de acesso da NF-e, compostas por: UF do emitente, AAMM "
                        "da emissão da NFe, CNPJ do emitente, modelo, série e número da NF-e e código numérico + DV.) - "
                        "This element is not expected. Expected is ( xServ ).")},
        {"enumeration, inside a signed part", signedInutilization(badState), "inutNFe_v4.00.xsd",
         QStringLiteral("TAG:inutNFe/infInut/cUF ID:ID35251122233300018155001000000001000000001/cUF(Código da UF do "
                        "emitente) - [facet 'enumeration'] The value '99' is not an element of the set {'11', '12', "
                        "'13', '14', '15', '16', '17', '21', '22', '23', '24', '25', '26', '27', '28', '29', '31', '32', "
                        "'33', '35', '41', '42', '43', '50', '51', '52', '53'}.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(validator.validate(c.xml, QString::fromLatin1(c.schema), &messages));
        ASSERT_FALSE(messages.isEmpty());
        EXPECT_EQ(messages.first(), c.expected);
        // xmllint, reading the schema on its own, refuses the same documents.
        EXPECT_FALSE(frota::test::xmllintValidate(c.xml, frota::test::nfeSchemas() + '/' + c.schema).ok);
    }

    // An unsigned request is refused (the schema requires the Signature).
    EXPECT_FALSE(validator.validate(frota::test::inutilizationRequest(), QStringLiteral("inutNFe_v4.00.xsd"), &messages));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().startsWith(QStringLiteral("TAG:inutNFe ID:/inutNFe("))) << qPrintable(messages.first());
    EXPECT_TRUE(messages.first().endsWith(QStringLiteral("Missing child element(s). Expected is ( Signature ).")))
        << qPrintable(messages.first());
}

// Repeated elements carry their position; an element name declared in two places takes the
// documentation of the place it is in.
TEST(SchemaValidator, PathsAndDescriptionsFollowTheDocument)
{
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("pedido.xsd")), kPedidoXsd);
    const SchemaValidator validator(dir.path());
    QStringList messages;
    const QByteArray xml = "<pedido xmlns=\"urn:teste\" Id=\"P1\"><item><valor>1</valor></item><item><valor>x</valor>"
                           "</item><total><valor>y</valor></total></pedido>";
    EXPECT_FALSE(validator.validate(xml, QStringLiteral("pedido.xsd"), &messages));
    ASSERT_EQ(messages.size(), 2) << qPrintable(messages.join('\n'));
    EXPECT_EQ(messages[0], QStringLiteral("TAG:pedido/item[2]/valor ID:P1/valor(Valor do item) - 'x' is not a valid "
                                          "value of the atomic type 'xs:decimal'."));
    EXPECT_EQ(messages[1], QStringLiteral("TAG:pedido/total/valor ID:P1/valor(Valor total do pedido) - 'y' is not a "
                                          "valid value of the atomic type 'xs:decimal'."));
}

// A schema is read once and kept: it keeps working after its file is gone, for any validator.
TEST(SchemaValidator, SchemaIsLoadedOnceAndKept)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pedido.xsd"));
    writeFile(path, kPedidoXsd);
    const QByteArray good = "<pedido xmlns=\"urn:teste\"><item><valor>1</valor></item><total><valor>1</valor></total></pedido>";
    QStringList messages;
    EXPECT_TRUE(SchemaValidator(dir.path()).validate(good, QStringLiteral("pedido.xsd"), &messages));
    ASSERT_TRUE(QFile::remove(path));
    EXPECT_TRUE(SchemaValidator(dir.path()).validate(good, QStringLiteral("pedido.xsd"), &messages))
        << qPrintable(messages.join('\n'));
    EXPECT_TRUE(SchemaValidator(QStringLiteral("/elsewhere")).validate(good, path, &messages))
        << qPrintable(messages.join('\n'));
}

TEST(SchemaValidator, ProblemsOutsideTheDocument)
{
    frota::test::TempHome home;
    EXPECT_EQ(SchemaValidator().folder(), home.path() + QStringLiteral("/Schemas"));
    QDir(home.path()).mkpath(QStringLiteral("Schemas"));
    writeFile(home.file(QStringLiteral("Schemas/quebrado.xsd")), "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">"
                                                                "<xs:element name=\"a\" type=\"naoExiste\"/></xs:schema>");
    struct Case {
        const char *name;
        QByteArray xml;
        const char *schema;
        const char *expected;
    };
    const Case cases[] = {
        {"schema folder without the file", frota::test::situationRequest(), "consSitNFe_v4.00.xsd", "Schema não encontrado"},
        {"schema that does not load", "<a/>", "quebrado.xsd", "não pôde ser carregado"},
        {"text that is no XML", "<consSitNFe>", "consSitNFe_v4.00.xsd", "XML mal formado"},
        {"empty text", "", "consSitNFe_v4.00.xsd", "XML mal formado"},
    };
    const SchemaValidator validator;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList messages;
        EXPECT_FALSE(validator.validate(c.xml, QString::fromLatin1(c.schema), &messages));
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages.first().contains(QString::fromUtf8(c.expected))) << qPrintable(messages.first());
    }
}
