// Texts the sibling Windows programs stored in the embedded database as Windows-1252 bytes (no
// valid UTF-8) reach the fiscal documents with their accented letters: the NF-e's issuer,
// street, product and complementary text, and the CT-e's parties. The bytes are written into
// the real SQLite file as they are (hex() of the column confirms them).

#include <gtest/gtest.h>

#include "CteFixture.h"
#include "fiscal/UDMS1.h"
#include "support/XmlPath.h"

using namespace frota::test;

namespace {

class TextosDoBanco : public ModuloCTe {
protected:
    void SetUp() override
    {
        ModuloCTe::SetUp();
        inserirEmpresaCTe();
    }
    // Puts `bytes` as the text of the column (a BLOB bound, cast to TEXT: SQLite keeps the bytes).
    void gravarBytes(const QString &tabela, const QString &coluna, const QString &onde, const QByteArray &bytes)
    {
        executar(QStringLiteral("UPDATE %1 SET %2=CAST(? AS TEXT) WHERE %3").arg(tabela, coluna, onde), {bytes});
        ASSERT_EQ(valor(QStringLiteral("SELECT typeof(%1)||':'||hex(%1) FROM %2 WHERE %3").arg(coluna, tabela, onde)).toString(),
                  QStringLiteral("text:") + QString::fromLatin1(bytes.toHex().toUpper()));
    }
    QByteArray guardado(const QString &modelo, int numero)
    {
        return valor(QStringLiteral("SELECT XMLNFE FROM NOTA_FISCAL_XML WHERE EMPCODIGO=1 AND MODELO=? AND SERIE='1' AND CODNF=?"),
                     {modelo, numero})
            .toString()
            .toUtf8();
    }
};

struct Caso {
    const char *tabela;
    const char *coluna;
    const char *onde;
    QByteArray bytes;       // Windows-1252
    const char *xpath;
    QString escrito;        // the text in the document
};

} // namespace

TEST_F(TextosDoBanco, WindowsBytesKeepTheirLettersInTheNFe)
{
    inserirNota(QStringLiteral("55"), 71);
    const Caso casos[] = {
        {"EMPRESA", "EMPNOME", "EMPCODIGO=1", "Comercial \xE7\xE3o Ltda", "//n:emit/n:xNome", QStringLiteral("Comercial ção Ltda")},
        {"NOTA_FISCAL_PROD", "DESCRI", "NF=71", "Pe\xE7" "a de \xF3leo", "//n:det/n:prod/n:xProd", QStringLiteral("Peça de óleo")},
        {"NOTA_FISCAL", "NFENDERECO", "NF=71", "Pra\xE7" "a da S\xE9", "//n:enderDest/n:xLgr", QStringLiteral("Praça da Sé")},
        // 0x96 is the en dash of the code page (a control character in Latin-1).
        {"NOTA_FISCAL", "INFOCOMPLEM", "NF=71", "Entrega \x96 manh\xE3", "//n:infCpl", QStringLiteral("Entrega - manhã")},
    };
    for (const Caso &k : casos)
        gravarBytes(QLatin1String(k.tabela), QLatin1String(k.coluna), QLatin1String(k.onde), k.bytes);
    autoridade(QStringLiteral("autoriza"));
    preparar(QStringLiteral("55"), 71, true);
    dms1->notafiscalenviar();
    ASSERT_TRUE(dms1->NFAutorizada) << qPrintable(dms1->MensagemRetorno);
    const QByteArray xml = guardado(QStringLiteral("55"), 71);
    for (const Caso &k : casos)
        EXPECT_EQ(xpathText(xml, k.xpath), k.escrito) << k.coluna;
}

TEST_F(TextosDoBanco, WindowsBytesKeepTheirLettersInTheCTe)
{
    inserirCTe(72);
    const Caso casos[] = {
        {"CLIENTE", "CLIENOME", "CLIECODIGO=10", "Comercial \xE7\xE3o Ltda", "//*[local-name()='rem']/*[local-name()='xNome']",
         QStringLiteral("Comercial ção Ltda")},
        {"NOTA_FISCAL", "CTEProduo", "NF=72", "Pe\xE7" "as de \xF3leo", "//*[local-name()='proPred']", QStringLiteral("Peças de óleo")},
    };
    for (const Caso &k : casos)
        gravarBytes(QLatin1String(k.tabela), QLatin1String(k.coluna), QLatin1String(k.onde), k.bytes);
    autoridadeCTe();
    prepararCTe(72);
    dms1->CTECarregar();
    ASSERT_TRUE(dms1->CTeEmitido) << qPrintable(dms1->LogCTe);
    const QByteArray xml = guardado(QStringLiteral("57"), 72);
    for (const Caso &k : casos)
        EXPECT_EQ(xpathText(xml, k.xpath), k.escrito) << k.coluna;
}

// The CT-e's texts at their field's maximum in the database, ending in a character the layout
// replaces by a longer text ("…" "...", "€" "EUR"): cut back to the maximum, the CT-e issued, and
// LogCTe names the field shortened.
TEST_F(TextosDoBanco, CTeTextsAtTheirMaximumStayWithinIt)
{
    const struct {
        const char *tabela, *coluna, *onde;
        int maximo;
        const char *fim;
        const char *xpath;
        const char *campo;   // as LogCTe names it
    } casos[] = {
        {"CLIENTE", "CLIENOME", "CLIECODIGO=10", 60, "…", "//*[local-name()='rem']/*[local-name()='xNome']", "rem/xNome"},
        {"EMPRESA", "EMPENDERECO", "EMPCODIGO=1", 60, "€", "//*[local-name()='enderEmit']/*[local-name()='xLgr']",
         "emit/enderEmit/xLgr"},
        {"NOTA_FISCAL", "CTEProduo", "NF=%1", 60, "…", "//*[local-name()='proPred']", "infCTeNorm/infCarga/proPred"},
    };
    autoridadeCTe();
    int numero = 80;
    for (const auto &k : casos) {
        SCOPED_TRACE(k.coluna);
        ++numero;
        inserirCTe(numero);
        const QString texto = QString(k.maximo - 1, QLatin1Char('B')) + QString::fromUtf8(k.fim);
        executar(QStringLiteral("UPDATE %1 SET %2=? WHERE %3").arg(QLatin1String(k.tabela), QLatin1String(k.coluna),
                                                                   QString::fromLatin1(k.onde).arg(numero)),
                 {texto});
        prepararCTe(numero);
        dms1->CTECarregar();
        ASSERT_TRUE(dms1->CTeEmitido) << qPrintable(dms1->LogCTe);
        const QString escrito = xpathText(guardado(QStringLiteral("57"), numero), k.xpath);
        EXPECT_EQ(escrito, (QString(k.maximo - 1, QLatin1Char('B')) + (QByteArray(k.fim) == "€" ? "EUR" : "...")).left(k.maximo));
        EXPECT_TRUE(dms1->LogCTe.contains(QStringLiteral("O campo %1 passava de %2 caracteres e foi encurtado.")
                                              .arg(QLatin1String(k.campo))
                                              .arg(k.maximo)))
            << qPrintable(dms1->LogCTe);
    }
}
