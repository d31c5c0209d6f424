#include "platform/fiscal/XmlSigner.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "FiscalFixtures.h"
#include "platform/fiscal/SchemaValidator.h"
#include "support/FiscalCheckers.h"
#include "support/Golden.h"
#include "support/TestPki.h"

using frota::fiscal::Certificate;
using frota::fiscal::SchemaValidator;
using frota::fiscal::XmlDocument;
using frota::fiscal::XmlSigner;
using frota::test::TestPki;

namespace {

Certificate company(const QString &file = QString())
{
    const TestPki &pki = TestPki::shared();
    EXPECT_TRUE(pki.ok()) << qPrintable(pki.error());
    QString error;
    Certificate c = Certificate::fromPfxFile(file.isEmpty() ? pki.companyPfx() : file, TestPki::password(), &error);
    EXPECT_FALSE(c.isNull()) << qPrintable(error);
    return c;
}

// The certificate of a key and a certificate in PEM files, put into a PFX by the openssl tool.
Certificate pfxFromPem(const QTemporaryDir &dir, const QString &key, const QString &certificate)
{
    const QString pfx = dir.filePath(QStringLiteral("certificado.pfx"));
    const auto made = frota::test::runProgram(
        QStringLiteral("openssl"), {QStringLiteral("pkcs12"), QStringLiteral("-export"), QStringLiteral("-inkey"), key,
                                    QStringLiteral("-in"), certificate, QStringLiteral("-out"), pfx,
                                    QStringLiteral("-passout"), QStringLiteral("pass:fixo")});
    EXPECT_TRUE(made.ok) << qPrintable(made.output);
    QString error;
    const Certificate c = Certificate::fromPfxFile(pfx, QStringLiteral("fixo"), &error);
    EXPECT_FALSE(c.isNull()) << qPrintable(error);
    return c;
}

int count(const QByteArray &text, const QByteArray &what)
{
    return int(text.count(what));
}

} // namespace

// The inutilization request signed with the current and with the legacy PFX: xmlsec1 and the
// official schema accept it; a value changed after signing breaks the signature.
TEST(XmlSigner, SignedRequestVerifiesAndAnyChangeBreaksIt)
{
    const QString ca = TestPki::shared().caPem();
    for (const QString &file : {TestPki::shared().companyPfx(), TestPki::shared().companyLegacyPfx()}) {
        SCOPED_TRACE(qPrintable(file));
        XmlSigner signer(company(file));
        QString error;
        const QByteArray signedXml = signer.sign(frota::test::inutilizationRequest(), QStringLiteral("infInut"), &error);
        ASSERT_FALSE(signedXml.isEmpty()) << qPrintable(error);

        const auto verified = frota::test::xmlsecVerify(signedXml, ca, QStringLiteral("infInut"));
        EXPECT_TRUE(verified.ok) << qPrintable(verified.output);
        const auto schema = frota::test::xmllintValidate(signedXml, frota::test::nfeSchemas() + "/inutNFe_v4.00.xsd");
        EXPECT_TRUE(schema.ok) << qPrintable(schema.output);

        for (const auto &[from, to] : std::initializer_list<std::pair<QByteArray, QByteArray>>{
                 {"<nNFFin>1</nNFFin>", "<nNFFin>2</nNFFin>"},
                 {"D'AVILA", "D AVILA"},
                 {"Id=\"ID3525", "Id=\"ID3524"}}) {
            QByteArray tampered = signedXml;
            tampered.replace(from, to);
            ASSERT_NE(tampered, signedXml);
            EXPECT_FALSE(frota::test::xmlsecVerify(tampered, ca, QStringLiteral("infInut")).ok) << from.constData();
        }
    }
}

// The JDK's own XML signature and schema implementations agree.
TEST(XmlSigner, JdkCheckerAgrees)
{
    if (!frota::test::jdkCheckerAvailable())
        GTEST_SKIP() << "java or the JDK checker is missing";
    XmlSigner signer(company());
    QString error;
    const QByteArray signedXml = signer.sign(frota::test::inutilizationRequest(), QStringLiteral("infInut"), &error);
    ASSERT_FALSE(signedXml.isEmpty()) << qPrintable(error);
    const auto check = frota::test::jdkCheck(signedXml, frota::test::nfeSchemas() + "/inutNFe_v4.00.xsd",
                                             QStringLiteral("infInut"));
    ASSERT_TRUE(check.ok) << qPrintable(check.output);
    EXPECT_TRUE(check.output.contains(QLatin1String("schema: valid"))) << qPrintable(check.output);
    EXPECT_TRUE(check.output.contains(QLatin1String("signature: valid"))) << qPrintable(check.output);
}

// The layout the schema asks for: the Signature right after the signed element (after the
// supplement of an NFC-e), the algorithms fixed by the schema, the signer's certificate only
// although the PFX carries its authority, base64 on one line.
TEST(XmlSigner, SignatureHasTheLayoutTheAuthoritiesAsk)
{
    const Certificate c = company();
    ASSERT_EQ(c.chainSize(), 1);
    XmlSigner signer(c);
    const QByteArray nfce = "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe versao=\"4.00\" "
                            "Id=\"NFe35251111222333000181650010000004571100004572\"><ide><cUF>35</cUF></ide></infNFe>"
                            "<infNFeSupl><qrCode><![CDATA[https://x/qrcode?p=1|3|2]]></qrCode></infNFeSupl></NFe>";
    QString error;
    const QByteArray signedXml = signer.sign(nfce, QStringLiteral("infNFe"), &error);
    ASSERT_FALSE(signedXml.isEmpty()) << qPrintable(error);
    EXPECT_FALSE(signedXml.startsWith("<?xml"));   // none in, none out

    const int supplement = signedXml.indexOf("</infNFeSupl>");
    const int signature = signedXml.indexOf("<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\">");
    ASSERT_GT(supplement, 0);
    EXPECT_EQ(signature, supplement + int(qstrlen("</infNFeSupl>")));
    EXPECT_TRUE(signedXml.endsWith("</Signature></NFe>"));
    EXPECT_TRUE(signedXml.contains("<Reference URI=\"#NFe35251111222333000181650010000004571100004572\">"));
    EXPECT_TRUE(signedXml.contains("<CanonicalizationMethod Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/>"));
    EXPECT_TRUE(signedXml.contains("<SignatureMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#rsa-sha1\"/>"));
    EXPECT_TRUE(signedXml.contains("<Transforms><Transform Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\"/>"
                                   "<Transform Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/></Transforms>"));
    EXPECT_TRUE(signedXml.contains("<DigestMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#sha1\"/>"));
    EXPECT_EQ(count(signedXml, "<X509Certificate>"), 1);
    EXPECT_TRUE(signedXml.contains("<X509Certificate>" + c.certificateDer().toBase64() + "</X509Certificate>"));
    EXPECT_FALSE(signedXml.contains('\n'));
    EXPECT_TRUE(signedXml.contains("<![CDATA[https://x/qrcode?p=1|3|2]]>"));

    const auto verified = frota::test::xmlsecVerify(signedXml, TestPki::shared().caPem(), QStringLiteral("infNFe"));
    EXPECT_TRUE(verified.ok) << qPrintable(verified.output);
}

// Signing once more (a second try after a failed validation) replaces the signature; signing
// another element of the same parent adds its own.
TEST(XmlSigner, SigningAgainReplacesTheSignature)
{
    XmlSigner signer(company());
    QString error;
    XmlDocument doc = XmlDocument::parse(frota::test::inutilizationRequest(), &error);
    ASSERT_FALSE(doc.isNull()) << qPrintable(error);
    ASSERT_TRUE(signer.sign(doc, QStringLiteral("infInut"), &error)) << qPrintable(error);
    ASSERT_TRUE(signer.sign(doc, QStringLiteral("infInut"), &error)) << qPrintable(error);
    const QByteArray text = doc.toByteArray();
    EXPECT_EQ(count(text, "<Signature "), 1);
    EXPECT_TRUE(frota::test::xmlsecVerify(text, TestPki::shared().caPem(), QStringLiteral("infInut")).ok);

    // The signed document is still valid for the validator (the Id stays an ordinary attribute).
    SchemaValidator validator(frota::test::nfeSchemas());
    QStringList messages;
    EXPECT_TRUE(validator.validate(doc, QStringLiteral("inutNFe_v4.00.xsd"), &messages)) << qPrintable(messages.join('\n'));
    EXPECT_TRUE(validator.validate(doc, QStringLiteral("inutNFe_v4.00.xsd"), &messages)) << qPrintable(messages.join('\n'));

    // Any element with an Id, in any namespace: the signature goes after the parent's last child.
    const QByteArray batch = "<lote><item Id=\"a1\"><v>1</v></item><item Id=\"a2\"><v>2</v></item></lote>";
    const QByteArray signedBatch = signer.sign(batch, QStringLiteral("item"), &error);
    ASSERT_FALSE(signedBatch.isEmpty()) << qPrintable(error);
    EXPECT_TRUE(signedBatch.contains("<item Id=\"a2\"><v>2</v></item><Signature"));
    EXPECT_TRUE(frota::test::xmlsecVerify(signedBatch, TestPki::shared().caPem(), QStringLiteral("item"), QString()).ok);
}

TEST(XmlSigner, RefusalsExplainThemselves)
{
    XmlSigner signer(company());
    struct Case {
        const char *name;
        QByteArray xml;
        const char *element;
        const char *expected;
    };
    const Case cases[] = {
        {"element missing", frota::test::situationRequest(), "infInut", "não foi encontrado"},
        {"no Id", "<a><b>1</b></a>", "b", "não tem o atributo Id"},
        {"empty Id", "<a><b Id=\"\">1</b></a>", "b", "não tem o atributo Id"},
        {"root element", "<b Id=\"x\">1</b>", "b", "é a raiz"},
        {"same Id twice", "<a><c Id=\"x\"/><b Id=\"x\">1</b></a>", "b", "mais de um elemento"},
        {"not XML", "<a><b>", "b", "XML mal formado"},
        {"relative namespace name", "<a xmlns:q=\"rel\"><b Id=\"x\">1</b></a>", "b", "forma canônica"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        EXPECT_TRUE(signer.sign(c.xml, QString::fromLatin1(c.element), &error).isEmpty());
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.expected))) << qPrintable(error);
    }

    XmlSigner without{Certificate()};
    QString error;
    EXPECT_FALSE(without.isReady(&error));
    EXPECT_TRUE(without.sign(frota::test::inutilizationRequest(), QStringLiteral("infInut"), &error).isEmpty());
    EXPECT_TRUE(error.contains(QLatin1String("certificado"))) << qPrintable(error);

    // A certificate of an elliptic-curve key: the fiscal signature method is RSA-SHA1.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto made = frota::test::runProgram(
        QStringLiteral("openssl"),
        {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
         QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"), QStringLiteral("-keyout"),
         dir.filePath(QStringLiteral("ec.key")), QStringLiteral("-out"), dir.filePath(QStringLiteral("ec.pem")),
         QStringLiteral("-days"), QStringLiteral("30"), QStringLiteral("-subj"), QStringLiteral("/CN=EMPRESA EC:11222333000181")});
    ASSERT_TRUE(made.ok) << qPrintable(made.output);
    XmlSigner elliptic(pfxFromPem(dir, dir.filePath(QStringLiteral("ec.key")), dir.filePath(QStringLiteral("ec.pem"))));
    EXPECT_FALSE(elliptic.isReady(&error));
    EXPECT_TRUE(error.contains(QLatin1String("RSA"))) << qPrintable(error);
    XmlDocument request = XmlDocument::parse(frota::test::inutilizationRequest(), &error);
    EXPECT_FALSE(elliptic.sign(request, QStringLiteral("infInut"), &error));
    EXPECT_EQ(request.toByteArray(), XmlDocument::parse(frota::test::inutilizationRequest(), &error).toByteArray());
}

// A signed message cut out of the SOAP envelope it travelled in (as the SOAP client hands over
// an authority's answer) still verifies: the copy declares only the namespaces it uses, the
// signature's own default namespace stays on it, and a message whose namespace was declared
// above it gets that declaration.
TEST(XmlSigner, SignedMessageCutOutOfAnEnvelopeStillVerifies)
{
    XmlSigner signer(company());
    QString error;
    QByteArray signedXml = signer.sign(frota::test::inutilizationRequest(), QStringLiteral("infInut"), &error);
    ASSERT_FALSE(signedXml.isEmpty()) << qPrintable(error);
    signedXml = signedXml.mid(signedXml.indexOf("?>") + 2).trimmed();
    const QByteArray envelope = "<soap12:Envelope xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                                "xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\"><soap12:Body>"
                                "<nfeResultMsg xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/NFeInutilizacao4\">"
                                + signedXml + "</nfeResultMsg></soap12:Body></soap12:Envelope>";
    const XmlDocument doc = XmlDocument::parse(envelope, &error);
    ASSERT_FALSE(doc.isNull()) << qPrintable(error);
    const QByteArray cut = XmlDocument::elementToByteArray(doc.findElement(QStringLiteral("inutNFe")));
    EXPECT_EQ(cut, signedXml);
    const auto verified = frota::test::xmlsecVerify(cut, TestPki::shared().caPem(), QStringLiteral("infInut"));
    EXPECT_TRUE(verified.ok) << qPrintable(verified.output) << cut.constData();

    // The namespace declared on an ancestor only.
    const XmlDocument outer = XmlDocument::parse("<a:x xmlns:a=\"urn:a\" xmlns=\"urn:d\"><y><a:z/></y></a:x>", &error);
    const QByteArray y = XmlDocument::elementToByteArray(outer.findElement(QStringLiteral("y")));
    EXPECT_FALSE(XmlDocument::parse(y, &error).isNull()) << qPrintable(error) << y.constData();
    EXPECT_TRUE(y.startsWith("<y ") && y.contains("xmlns=\"urn:d\"") && y.contains("xmlns:a=\"urn:a\""))
        << y.constData();
}

namespace {

// The text of the first element of that name, whitespace (xmlsec1's line breaks) removed.
QByteArray valueOf(const QByteArray &xml, const char *element)
{
    const QByteArray open = QByteArray("<") + element + ">";
    const int from = xml.indexOf(open);
    const int to = xml.indexOf(QByteArray("</") + element + ">", from);
    if (from < 0 || to < 0)
        return {};
    QByteArray value = xml.mid(from + open.size(), to - from - open.size());
    value.replace('\n', "").replace('\r', "").replace(' ', "");
    return value;
}

// An NF-e with what the canonical form has to get right: a default namespace inherited from
// the root, an xsi declaration above the signed element, attributes out of order, an entity,
// characters outside ASCII, a CDATA supplement after it.
const QByteArray kNFe = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                        "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" "
                        "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"
                        "<infNFe versao=\"4.00\" Id=\"NFe35251111222333000181550010000004571100004572\">"
                        "<ide><cUF>35</cUF><natOp>VENDA &amp; REMESSA – “peças”</natOp></ide>"
                        "<emit><CNPJ>11222333000181</CNPJ><xNome>EMPRESA D'AVILA</xNome></emit>"
                        "<total><vNF>425.00</vNF></total></infNFe>"
                        "<infNFeSupl><qrCode><![CDATA[https://x/qrcode?p=1|3|2]]></qrCode></infNFeSupl></NFe>";

// What else the canonical form has to get right, in the signed element and in SignedInfo:
// prefixed namespaces declared above the signed element (SignedInfo carries them too), one
// declared again with the same value, a default namespace declared and taken back, namespaced
// attributes out of order, a comment and a processing instruction, CDATA, tabs, line breaks
// and quotes in attribute values, a carriage return and ">" in text, an empty element.
const QByteArray kPrefixos =
    "<n:NFe xmlns:n=\"http://www.portalfiscal.inf.br/nfe\" xmlns:z=\"urn:z\" xmlns:a=\"urn:a\">"
    "<n:infNFe z:y=\"2\" versao=\"4.00\" a:x=\"1\" Id=\"NFe35251111222333000181550010000004571100004572\" "
    "xmlns:b=\"urn:b\"><n:ide xmlns:n=\"http://www.portalfiscal.inf.br/nfe\" xmlns=\"urn:d\"><x b:c=\"3\">"
    "<y xmlns=\"\" a:q=\"v\" xmlns:a=\"urn:a2\"/></x></n:ide><!-- comentário --><?marca dado  ?>"
    "<n:t>a&#13;b &gt; c<![CDATA[<dado & mais>]]>\tfim</n:t>"
    "<n:u at=\"tab&#9;lf&#10;cr&#13;aspas&quot;menor&lt;e&amp;maior>'\"></n:u></n:infNFe></n:NFe>";

// An xml:lang above the signed element: the canonical forms inherit it.
const QByteArray kIdioma = "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" xml:lang=\"pt-BR\" xml:space=\"preserve\">"
                           "<infNFe versao=\"4.00\" xml:space=\"default\" "
                           "Id=\"NFe35251111222333000181550010000004571100004572\"><ide><cUF>35</cUF></ide></infNFe></NFe>";

} // namespace

// The digest and the signature value are the ones xmlsec1 computes itself for the same
// template and key (RSA PKCS#1 v1.5 is deterministic), for an inutilization request and an
// NF-e with inherited namespaces, entities and accents.
TEST(XmlSigner, DigestAndSignatureAreThoseOfXmlsec1)
{
    const TestPki &pki = TestPki::shared();
    XmlSigner signer(company());
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const struct {
        const char *name;
        QByteArray xml;
        const char *element;
    } cases[] = {{"inutNFe", frota::test::inutilizationRequest(), "infInut"},
                 {"NFe", kNFe, "infNFe"},
                 {"prefixos", kPrefixos, "infNFe"},
                 {"idioma", kIdioma, "infNFe"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        const QByteArray ours = signer.sign(c.xml, QString::fromLatin1(c.element), &error);
        ASSERT_FALSE(ours.isEmpty()) << qPrintable(error);
        const auto verified = frota::test::xmlsecVerify(ours, pki.caPem(), QString::fromLatin1(c.element));
        EXPECT_TRUE(verified.ok) << qPrintable(verified.output);

        // The same document as a template: the three computed values emptied.
        QByteArray model = ours;
        for (const char *e : {"DigestValue", "SignatureValue", "X509Certificate"})
            model.replace(QByteArray("<") + e + ">" + valueOf(ours, e) + "</" + e + ">",
                          QByteArray("<") + e + "></" + e + ">");
        ASSERT_EQ(valueOf(model, "DigestValue"), QByteArray());
        const QString path = dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(".xml"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(model);
        file.close();
        const auto theirs = frota::test::runProgram(
            QStringLiteral("xmlsec1"),
            {QStringLiteral("--sign"), QStringLiteral("--privkey-pem"), pki.file(QStringLiteral("empresa.key")) + ','
                                                                            + pki.companyPem(),
             QStringLiteral("--id-attr:Id"), QStringLiteral("http://www.portalfiscal.inf.br/nfe:") + c.element, path});
        ASSERT_TRUE(theirs.ok) << qPrintable(theirs.output);
        const QByteArray out = theirs.output.toUtf8();
        EXPECT_EQ(valueOf(out, "DigestValue"), valueOf(ours, "DigestValue"));
        EXPECT_EQ(valueOf(out, "SignatureValue"), valueOf(ours, "SignatureValue"));
        EXPECT_FALSE(valueOf(ours, "SignatureValue").isEmpty());
    }
}

// Verification: the signed sample passes; every change after signing fails with a message that
// says which check failed; the signer's own signature and one that xmlsec1 made both pass.
TEST(XmlSigner, VerificationSaysWhichCheckFailed)
{
    XmlSigner signer(company());
    QString error;
    const QByteArray signedXml = signer.sign(kNFe, QStringLiteral("infNFe"), &error);
    ASSERT_FALSE(signedXml.isEmpty()) << qPrintable(error);
    EXPECT_TRUE(XmlSigner::verify(signedXml, QStringLiteral("infNFe"), &error)) << qPrintable(error);
    // The supplement is outside the signed element: changing it is no fault of the signature.
    QByteArray supplement = signedXml;
    supplement.replace("p=1|3|2", "p=1|3|9");
    EXPECT_TRUE(XmlSigner::verify(supplement, QStringLiteral("infNFe"), &error)) << qPrintable(error);

    // A copy pretty-printed by a text editor or a library: whitespace inside the signed content.
    QByteArray pretty = signedXml;
    pretty.replace("><", ">\n  <");

    // A signature made with another key over the same element, the company's certificate put
    // back in its KeyInfo.
    const Certificate other = company(TestPki::shared().expiredPfx());
    QByteArray forged = XmlSigner(other).sign(kNFe, QStringLiteral("infNFe"), &error);
    ASSERT_FALSE(forged.isEmpty()) << qPrintable(error);
    forged.replace(other.certificateDer().toBase64(), company().certificateDer().toBase64());

    const QByteArray signatureValue = valueOf(signedXml, "SignatureValue");
    QByteArray flippedSignature = signedXml;
    flippedSignature.replace(signatureValue, QByteArray(signatureValue).replace(0, 4, "AAAA"));
    QByteArray noCertificate = signedXml;
    noCertificate.replace(company().certificateDer().toBase64(), "bm90IGEgY2VydGlmaWNhdGU=");

    struct Case {
        const char *name;
        QByteArray xml;
        const char *expected;
    };
    const Case cases[] = {
        {"a value changed", QByteArray(signedXml).replace("<vNF>425.00</vNF>", "<vNF>999.00</vNF>"), "DigestValue"},
        {"an accent changed", QByteArray(signedXml).replace("“peças”", "\"pecas\""), "DigestValue"},
        {"pretty-printed", pretty, "DigestValue"},
        {"another key", forged, "SignatureValue"},
        {"signature value changed", flippedSignature, "SignatureValue"},
        {"no signature", kNFe, "não está assinado"},
        {"signature of another Id", QByteArray(signedXml).replace("URI=\"#NFe3525", "URI=\"#NFe3524"), "não está assinado"},
        {"the Id twice", QByteArray(signedXml).replace("<infNFeSupl>", "<infNFeSupl Id=\"NFe35251111222333000181550010000004571100004572\">"),
         "mais de um elemento"},
        {"certificate unreadable", noCertificate, "X509Certificate"},
        {"element missing", frota::test::situationRequest(), "não foi encontrado"},
        {"not XML", signedXml.left(200), "não é legível"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.xml, signedXml);
        QString why;
        EXPECT_FALSE(XmlSigner::verify(c.xml, QStringLiteral("infNFe"), &why));
        EXPECT_TRUE(why.contains(QString::fromUtf8(c.expected))) << qPrintable(why);
        // xmlsec1 agrees that none of them is a good signature of the NF-e (an Id on two
        // elements is ours to refuse: xmlsec1 resolves it to one of them).
        if (QByteArray(c.name) != "element missing" && QByteArray(c.name) != "the Id twice") {
            EXPECT_FALSE(frota::test::xmlsecVerify(c.xml, TestPki::shared().caPem(), QStringLiteral("infNFe")).ok);
        }
    }

    // Checking leaves the document as it was and valid for the schema validator (no Id left
    // registered), and a document can be checked twice.
    XmlDocument doc = XmlDocument::parse(signedXml, &error);
    EXPECT_TRUE(XmlSigner::verify(doc, QStringLiteral("infNFe"), &error)) << qPrintable(error);
    EXPECT_TRUE(XmlSigner::verify(doc, QStringLiteral("infNFe"), &error)) << qPrintable(error);
    EXPECT_EQ(doc.toByteArray(), signedXml);
}

namespace {

// The fixed signer of the kept signed documents: the key and the self-signed certificate of
// tests/platform/fiscal/assinatura, put into a PFX by the openssl tool.
QString fixedFolder()
{
    return QStringLiteral(FROTA_SOURCE_DIR "/tests/platform/fiscal/assinatura");
}

Certificate fixedCertificate(const QTemporaryDir &dir)
{
    return pfxFromPem(dir, fixedFolder() + QStringLiteral("/chave.pem"), fixedFolder() + QStringLiteral("/certificado.pem"));
}

QByteArray fixedDocument(const char *name)
{
    QFile file(fixedFolder() + QLatin1Char('/') + QLatin1String(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

} // namespace

// Fixed documents signed with a fixed key (RSA PKCS#1 v1.5 is deterministic) give the signed
// texts kept beside the tests, byte for byte, whatever the signer does inside: the 10-item NF-e
// and NFC-e of the fiscal benchmark, the inutilization request and the documents above. Each
// kept text verifies with xmlsec1, and the fiscal ones pass their official schema.
TEST(XmlSigner, FixedDocumentsSignToTheKeptBytes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    XmlSigner signer(fixedCertificate(dir));
    const struct {
        const char *golden;
        QByteArray xml;
        const char *element;
        const char *schema;
    } cases[] = {
        {"nfe-10-itens-assinada.xml", fixedDocument("nfe-10-itens.xml"), "infNFe", "nfe_v4.00.xsd"},
        {"nfce-10-itens-assinada.xml", fixedDocument("nfce-10-itens.xml"), "infNFe", "nfe_v4.00.xsd"},
        {"inutilizacao-assinada.xml", frota::test::inutilizationRequest(), "infInut", "inutNFe_v4.00.xsd"},
        {"nfe-entidades-assinada.xml", kNFe, "infNFe", nullptr},
        {"nfe-prefixos-assinada.xml", kPrefixos, "infNFe", nullptr},
        {"nfe-idioma-assinada.xml", kIdioma, "infNFe", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.golden);
        QString error;
        const QByteArray ours = signer.sign(c.xml, QString::fromLatin1(c.element), &error);
        ASSERT_FALSE(ours.isEmpty()) << qPrintable(error);
        frota::test::conferirGolden(QStringLiteral("tests/platform/fiscal/assinatura"), QString::fromLatin1(c.golden), ours);
        const auto verified =
            frota::test::xmlsecVerify(ours, fixedFolder() + QStringLiteral("/certificado.pem"), QString::fromLatin1(c.element));
        EXPECT_TRUE(verified.ok) << qPrintable(verified.output);
        if (c.schema) {
            const auto schema = frota::test::xmllintValidate(ours, frota::test::nfeSchemas() + '/' + c.schema);
            EXPECT_TRUE(schema.ok) << qPrintable(schema.output);
        }
    }
}
