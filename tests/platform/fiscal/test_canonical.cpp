// The canonical form the signer digests, written straight from the tree, is libxml2's own for
// every kind of content a document may hold; what the writer leaves to libxml2 gives libxml2's
// answer, refusals included.

#include "platform/fiscal/Canonical.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>

#include "FiscalFixtures.h"
#include "platform/fiscal/XmlBuilder.h"

using frota::fiscal::canonicalElement;
using frota::fiscal::canonicalElementByLibxml;
using frota::fiscal::XmlBuilder;
using frota::fiscal::XmlDocument;

namespace {

struct Both {
    bool ok = false, okLibxml = false;
    QByteArray ours, libxml;
};

Both canonicalize(_xmlNode *element)
{
    Both b;
    b.ours = "(not written)";
    b.ok = canonicalElement(element, &b.ours);
    b.okLibxml = canonicalElementByLibxml(element, &b.libxml);
    return b;
}

} // namespace

TEST(Canonical, SameBytesAsLibxml2)
{
    const struct {
        const char *name;
        QByteArray xml;
        const char *element;
        QByteArray expected;   // when given, the form written out (from the W3C rules)
    } cases[] = {
        {"default namespace inherited, xsi above", "<NFe xmlns=\"urn:nfe\" xmlns:xsi=\"urn:xsi\"><inf Id=\"a\"><x>1</x></inf></NFe>",
         "inf", "<inf xmlns=\"urn:nfe\" xmlns:xsi=\"urn:xsi\" Id=\"a\"><x>1</x></inf>"},
        {"nearest declaration of each prefix", "<a xmlns:x=\"urn:1\" xmlns:y=\"urn:2\" xmlns=\"urn:d\"><b xmlns:x=\"urn:3\"><c/></b></a>",
         "c", "<c xmlns=\"urn:d\" xmlns:x=\"urn:3\" xmlns:y=\"urn:2\"></c>"},
        {"default namespace taken back", "<a xmlns=\"urn:a\"><b xmlns=\"\"><c><d xmlns=\"urn:d\"><e xmlns=\"\"/></d></c></b></a>", "c",
         "<c><d xmlns=\"urn:d\"><e xmlns=\"\"></e></d></c>"},
        {"declared again: same value omitted, other value rendered",
         "<r xmlns:p=\"urn:1\"><s><p:t xmlns:p=\"urn:2\"><p:u xmlns:p=\"urn:2\"/><v xmlns:p=\"urn:1\"/></p:t></s></r>", "s",
         "<s xmlns:p=\"urn:1\"><p:t xmlns:p=\"urn:2\"><p:u></p:u><v xmlns:p=\"urn:1\"></v></p:t></s>"},
        {"attributes by namespace name, then local name",
         "<r xmlns:b=\"urn:b\" xmlns:a=\"urn:z\"><e b:x=\"1\" a:x=\"2\" y=\"3\" a:a=\"4\" b=\"5\" xml:lang=\"pt\"/></r>", "e",
         "<e xmlns:a=\"urn:z\" xmlns:b=\"urn:b\" b=\"5\" y=\"3\" xml:lang=\"pt\" b:x=\"1\" a:a=\"4\" a:x=\"2\"></e>"},
        {"xml attributes of the ancestors inherited",
         "<r xml:lang=\"pt\" xml:space=\"preserve\"><s xml:lang=\"en\"><t xml:space=\"default\" a=\"1\"><u/></t></s></r>", "t",
         "<t a=\"1\" xml:lang=\"en\" xml:space=\"default\"><u></u></t>"},
        {"escapes in texts and attribute values",
         "<r><e a=\"&#9;&#10;&#13;&quot;&lt;&gt;&amp;'\">&#13;&lt;&gt;&amp;\"'<![CDATA[<&>]]>]]&gt;</e></r>", "e",
         "<e a=\"&#x9;&#xA;&#xD;&quot;&lt;>&amp;'\">&#xD;&lt;&gt;&amp;\"'&lt;&amp;&gt;]]&gt;</e>"},
        {"comments out, processing instructions in",
         "<r><e><!--c--><?p?><?q  dado ? ?>texto<!--x--><f><!----></f></e></r>", "e",
         "<e><?p?><?q dado ? ?>texto<f></f></e>"},
        {"whitespace and empty elements kept", "<r>\n  <e>\n    <f/>\n  </e>\n</r>", "e", "<e>\n    <f></f>\n  </e>"},
        {"characters outside ASCII", "<r><e a=\"São\">Paulo – “peças”</e></r>", "e", "<e a=\"São\">Paulo – “peças”</e>"},
        {"the document element", "<r xmlns=\"urn:r\" b=\"2\" a=\"1\"><e/></r>", "r", "<r xmlns=\"urn:r\" a=\"1\" b=\"2\"><e></e></r>"},
        {"prefixed signed element and attributes",
         "<n:NFe xmlns:n=\"urn:nfe\" xmlns:z=\"urn:z\"><n:inf z:y=\"2\" Id=\"a\" xmlns:b=\"urn:b\"><n:ide xmlns:n=\"urn:nfe\" "
         "xmlns=\"urn:d\"><x b:c=\"3\"/></n:ide></n:inf></n:NFe>",
         "inf", {}},
        {"inutilization request", frota::test::inutilizationRequest(), "infInut", {}},
    };
    QString error;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const XmlDocument doc = XmlDocument::parse(c.xml, &error);
        ASSERT_FALSE(doc.isNull()) << qPrintable(error);
        const Both b = canonicalize(doc.findElement(QString::fromLatin1(c.element)));
        ASSERT_TRUE(b.okLibxml);
        EXPECT_TRUE(b.ok);
        EXPECT_EQ(b.ours.toStdString(), b.libxml.toStdString());
        if (!c.expected.isEmpty()) {
            EXPECT_EQ(b.ours.toStdString(), c.expected.toStdString());
        }
    }
}

// A relative namespace name anywhere in the document, or one that is no URI: libxml2 refuses the
// canonical form, and so does the writer.
TEST(Canonical, NamespaceNamesRefusedAsLibxml2Does)
{
    QString error;
    for (const QByteArray &xml : {QByteArray("<r xmlns:q=\"rel/ns\"><e/></r>"), QByteArray("<r><e/><f xmlns:q=\"rel\"/></r>"),
                                  QByteArray("<r><e><f xmlns=\"rel\"/></e></r>"), QByteArray("<r xmlns:q='urn:a\"b'><e q:a=\"1\"/></r>")}) {
        SCOPED_TRACE(xml.constData());
        const XmlDocument doc = XmlDocument::parse(xml, &error);
        ASSERT_FALSE(doc.isNull()) << qPrintable(error);
        const Both b = canonicalize(doc.findElement(QStringLiteral("e")));
        EXPECT_FALSE(b.okLibxml);
        EXPECT_FALSE(b.ok);
    }
}

// A tree made by the builder (no text parsed) and the SignedInfo of signed documents.
TEST(Canonical, BuiltTreesAndSignedInfo)
{
    XmlBuilder builder("NFe", "http://www.portalfiscal.inf.br/nfe");
    builder.open("infNFe");
    builder.attribute("versao", "4.00");
    builder.attribute("Id", "NFe1 & \"2\"\t<3>");
    builder.element("xNome", "D'AVILA & FILHOS <LTDA> \r\n“São”");
    builder.element("vazio", "");
    builder.close();
    const XmlDocument built = builder.take();
    Both b = canonicalize(built.findElement(QStringLiteral("infNFe")));
    EXPECT_TRUE(b.ok && b.okLibxml);
    EXPECT_EQ(b.ours.toStdString(), b.libxml.toStdString());

    const QDir kept(QStringLiteral(FROTA_SOURCE_DIR "/tests/platform/fiscal/assinatura"));
    const QStringList files = kept.entryList({QStringLiteral("*-assinada.xml")});
    ASSERT_FALSE(files.isEmpty());
    QString error;
    for (const QString &name : files) {
        SCOPED_TRACE(qPrintable(name));
        QFile file(kept.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const XmlDocument doc = XmlDocument::parse(file.readAll(), &error);
        ASSERT_FALSE(doc.isNull()) << qPrintable(error);
        b = canonicalize(doc.findElement(QStringLiteral("SignedInfo")));
        EXPECT_TRUE(b.ok && b.okLibxml);
        EXPECT_EQ(b.ours.toStdString(), b.libxml.toStdString());
    }
}
