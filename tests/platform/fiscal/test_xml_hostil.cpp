// Texts that are well-formed enough to be read but would hold the program: entity expansion,
// documents of unbounded size, elements with a huge number of attributes. Each is refused with a
// message before anything reads it, and quickly; ordinary documents with look-alike text still
// parse.

#include <gtest/gtest.h>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include "platform/fiscal/Xml.h"

using frota::fiscal::XmlDocument;

namespace {

QByteArray bilhaoDeRisadas()
{
    QByteArray dtd = "<!DOCTYPE NFe [\n<!ENTITY a0 \"risada\">\n";
    for (int i = 1; i < 10; ++i)
        dtd += "<!ENTITY a" + QByteArray::number(i) + " \"" + QByteArray("&a" + QByteArray::number(i - 1) + ";").repeated(10) + "\">\n";
    return "<?xml version=\"1.0\"?>\n" + dtd + "]>\n<NFe><xNome>&a9;</xNome></NFe>";
}

QByteArray muitosAtributos(int n)
{
    QByteArray xml = "<NFe><det";
    for (int i = 0; i < n; ++i)
        xml += " a" + QByteArray::number(i) + "=\"1\"";
    return xml + "/></NFe>";
}

} // namespace

TEST(XmlHostil, RefusedBeforeAnythingReadsIt)
{
    QTemporaryDir pasta;
    const QString segredo = pasta.filePath(QStringLiteral("segredo.txt"));
    {
        QFile f(segredo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("conteudo-secreto");
    }
    struct Caso {
        const char *nome;
        QByteArray xml;
        const char *mensagem;   // part of the refusal
    } casos[] = {
        {"entidades internas aninhadas", bilhaoDeRisadas(), "DOCTYPE"},
        {"entidade externa", "<!DOCTYPE NFe [<!ENTITY x SYSTEM \"file://" + segredo.toUtf8() + "\">]><NFe>&x;</NFe>", "DOCTYPE"},
        {"DTD externa", "<!DOCTYPE NFe SYSTEM \"http://127.0.0.1:1/nfe.dtd\"><NFe/>", "DOCTYPE"},
        {"DOCTYPE sem entidades", "<?xml version=\"1.0\"?><!DOCTYPE NFe><NFe/>", "DOCTYPE"},
        {"100.000 atributos", muitosAtributos(100000), "mais de 256 atributos"},
        {"maior que o limite", "<NFe>" + QByteArray(XmlDocument::kMaxBytes, 'x') + "</NFe>", "acima do limite de 10 MB"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        QElapsedTimer relogio;
        relogio.start();
        QString erro;
        const XmlDocument doc = XmlDocument::parse(c.xml, &erro);
        EXPECT_TRUE(doc.isNull());
        EXPECT_TRUE(erro.contains(QString::fromUtf8(c.mensagem))) << qPrintable(erro);
        EXPECT_FALSE(erro.contains(QStringLiteral("conteudo-secreto")));
        EXPECT_LT(relogio.elapsed(), 5000);
    }
}

TEST(XmlHostil, LookAlikeTextStillParses)
{
    const struct {
        const char *nome;
        QByteArray xml;
    } casos[] = {
        {"256 atributos", muitosAtributos(256)},
        {"valores com '=' e '>'", "<NFe><a x=\"a=b>c\" y='d=\"e\"'/></NFe>"},
        {"comentário com muitos '='", "<NFe><!--" + QByteArray(" a='1'").repeated(1000) + "--></NFe>"},
        {"CDATA com aspas e '='", "<NFe><x><![CDATA[ ' a=\" " + QByteArray("b=").repeated(1000) + " ]]></x></NFe>"},
        {"instrução de processamento", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><?pi a=b?><NFe/>"},
        {"texto com a palavra DOCTYPE", "<NFe><xObs>&lt;!DOCTYPE x&gt;</xObs></NFe>"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        QString erro;
        const XmlDocument doc = XmlDocument::parse(c.xml, &erro);
        EXPECT_FALSE(doc.isNull()) << qPrintable(erro);
    }
}

// XInclude is never processed: the element stays an element and the file it names is not read.
TEST(XmlHostil, XIncludeIsNotFollowed)
{
    QTemporaryDir pasta;
    const QString incluido = pasta.filePath(QStringLiteral("incluido.xml"));
    {
        QFile f(incluido);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<segredo>conteudo-secreto</segredo>");
    }
    QString erro;
    const XmlDocument doc = XmlDocument::parse(
        "<NFe xmlns:xi=\"http://www.w3.org/2001/XInclude\"><xi:include href=\"" + incluido.toUtf8() + "\"/></NFe>", &erro);
    ASSERT_FALSE(doc.isNull()) << qPrintable(erro);
    EXPECT_FALSE(doc.toByteArray().contains("conteudo-secreto"));
    EXPECT_EQ(doc.findElement(QStringLiteral("segredo")), nullptr);
}
