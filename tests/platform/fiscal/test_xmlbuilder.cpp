#include "platform/fiscal/XmlBuilder.h"

#include <gtest/gtest.h>

#include "platform/fiscal/Xml.h"

using frota::fiscal::XmlBuilder;
using frota::fiscal::XmlDocument;

// A document built element by element reads as the same document written as text: default
// namespace on the root, nesting, attributes, escaped texts, empty elements.
TEST(XmlBuilder, BuildsTheDocumentItDescribes)
{
    XmlBuilder b("NFe", "http://www.portalfiscal.inf.br/nfe");
    b.open("infNFe");
    b.attribute("versao", "4.00");
    b.attribute("Id", "NFe123");
    b.element("xNome", "D'AVILA & FILHOS <LTDA> “ção”");
    b.element("vazio", QByteArrayView());
    b.open("det");
    b.element("n", "1");
    b.close();
    b.close();
    const XmlDocument doc = b.take();
    EXPECT_EQ(doc.toByteArray(false),
              QByteArray("<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe versao=\"4.00\" Id=\"NFe123\">"
                         "<xNome>D'AVILA &amp; FILHOS &lt;LTDA&gt; “ção”</xNome><vazio/><det><n>1</n></det></infNFe></NFe>"));

    // The same text parsed gives the same tree.
    QString erro;
    const XmlDocument lido = XmlDocument::parse(doc.toByteArray(), &erro);
    ASSERT_FALSE(lido.isNull()) << qPrintable(erro);
    EXPECT_EQ(lido.toByteArray(false), doc.toByteArray(false));
    EXPECT_EQ(lido.elementText(QStringLiteral("xNome")), QStringLiteral("D'AVILA & FILHOS <LTDA> “ção”"));

    // A second builder on the same thread starts afresh.
    XmlBuilder outro("raiz", "");
    outro.element("a", "x");
    EXPECT_EQ(outro.take().toByteArray(false), QByteArray("<raiz><a>x</a></raiz>"));
}
