// The nine label layouts as printed: their paper, captions, prices and the barcode each label
// carries (read back by zbarimg), the logo, the company caption and the instalment text.

#include <gtest/gtest.h>
#include <QImage>
#include <QRegularExpression>

#include "DocumentosFixture.h"
#include "Padrao/ContextoLogin.h"
#include "support/ReportReaders.h"

using frota::test::S;

namespace {

// Entry 70: one "Calça Jeans" with a valid EAN-13, the graded "Blusa" (slot 01 "P" x 1, its own
// 12-digit barcode), and a "Meia" whose 13-digit code has a wrong check digit.
const char *const kDados = R"(
INSERT INTO EMPRESA (EMPCODIGO, EMPFANTASIA) VALUES (1, 'Loja Centro');
INSERT INTO MAQCOR (MAQCOR, CORDES) VALUES (1, 'Azul');
INSERT INTO PRODUTO (PRODUTO, PRODNOME, PRODCODBARRA, PRODPRECVEND, PRODVLRAVISTA, PRODCOR, CODINTERNO) VALUES (1, 'Calça Jeans', '7891234567895', 90, 85, 1, 'CJ-01');
INSERT INTO PRODUTO (PRODUTO, PRODNOME, PRODCODBARRA, PRODPRECVEND, PRODVLRAVISTA, CODINTERNO) VALUES (2, 'Blusa', '200000000002', 60, 55, 'BL-02');
INSERT INTO PRODUTO (PRODUTO, PRODNOME, PRODCODBARRA, PRODPRECVEND, PRODVLRAVISTA) VALUES (3, 'Meia', '7891234567890', 12, 11);
INSERT INTO PRODUTO_GRADE (PRODUTO, GRADE1) VALUES (2, 'P');
INSERT INTO PRODUTO_GRADE_COD (PRODUTO, GRADE, CODIGO) VALUES (2, '01', '300000000003');
INSERT INTO PRODUTO_LOCAL (PRODUTO, DEPOSITO, LOCALIZ) VALUES (1, 1, 'A-01');
INSERT INTO ENTRADA (EMPCODIGO, ORDCOMP, DEPOSITO) VALUES (1, 70, 1);
INSERT INTO ENTRA_PROD (EMPCODIGO, ORDCOMP, PRODUTO, ENTPRODQUANT) VALUES (1, 70, 1, 1), (1, 70, 2, 1), (1, 70, 3, 1);
INSERT INTO ENTRA_PROD_GRADE (EMPCODIGO, ORDCOMP, PRODUTO, GRADE1) VALUES (1, 70, 2, 1)
)";

// Every test prints entry 70 of company 1 with prices on and three instalments; each test picks
// the layout through `dm->ModeloEtiqueta`.
class EtiquetasImpressas : public frota::test::DocumentosTest {
protected:
    void SetUp() override
    {
        DocumentosTest::SetUp();
        modulo();
        sql(QString::fromUtf8(kDados));
        NomeFantasia = QStringLiteral("Loja Centro");
        // The module takes these settings as text: company "1", entry "70", product "0", prices
        // "S".
        dm->CodEmpresaRelatorio = QStringLiteral("1");
        dm->CodCompraEtiqueta = QStringLiteral("70");
        dm->ProdutoEtiqueta = QStringLiteral("0");
        dm->InformaValor = QStringLiteral("S");
        dm->ParcelasEtiqueta = 3;
        // `ImprimirDireto` 0 for every print in these tests; the checks then read the PDF recorded
        // in `saidas`.
        dm->ImprimirDireto = 0;
    }
    // The page size of a PDF in millimetres, by pdfinfo.
    static QSizeF pagina(const QString &pdf)
    {
        const auto r = frota::test::runTool(QStringLiteral("pdfinfo"), {pdf});
        const QRegularExpression re(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts"));
        const auto m = re.match(r.out);
        if (!m.hasMatch())
            return {};
        // PDF points to millimetres by 25.4 / 72: 283.46 pts gives 100 mm.
        return {m.captured(1).toDouble() * 25.4 / 72, m.captured(2).toDouble() * 25.4 / 72};
    }
};

} // namespace

// One case per layout code with its expected report name, page size in mm, captions and decoded
// barcodes. Valid EAN-13 codes appear as "EAN-13:", the rest as "CODE-128:", some layouts
// appending the grade ("30000000000301" = slot code + "01"). Prices follow three instalments: 90 /
// 3 = 30,00, 60 / 3 = 20,00, 12 / 3 = 4,00.
TEST_F(EtiquetasImpressas, EveryLayoutWithItsPaperCaptionsAndBarcodes)
{
    const struct {
        int codigo;
        const char *relatorio;
        double largura, altura;
        QStringList legendas;
        QStringList codigos;   // as zbarimg reads them
    } casos[] = {
        {19, "ppR2COL50X40Logo", 103.98, 50, {"Tamanho :", "Cor :", "Azul", "Ref. :", "CJ-01", "A vista", "85,00", "A prazo", "3X R$ 30,00"},
         {"CODE-128:789123456789500", "CODE-128:30000000000301", "CODE-128:789123456789000"}},
        {30, "ppREtiqueta50X55X2Col", 100, 50, {"Troca somente com a apresentação desta", "$ 90,00", "3X R$ 30,00"},
         {"EAN-13:7891234567895", "CODE-128:300000000003", "CODE-128:7891234567890"}},
        {31, "ppREtiqueta30X35X3P1CM", 110, 35, {"Loja Centro", "$ 60,00", "3X R$ 20,00"},
         {"EAN-13:7891234567895", "CODE-128:300000000003", "CODE-128:7891234567890"}},
        {32, "ppR2Colunas75X100P25", 100, 75, {"Ref.", "Tamanho", "10 Dias para Troca", "3X R$ 4,00"},
         {"EAN-13:7891234567895", "CODE-128:30000000000301", "CODE-128:789123456789000"}},
        {33, "ppR2Colunas75X100P20", 100, 75, {"Ref.", "Tamanho", "10 Dias para Troca"},
         {"EAN-13:7891234567895", "CODE-128:30000000000301", "CODE-128:789123456789000"}},
        {34, "ppR2Colunas60X40", 90, 60, {"Ref.", "10 Dias para Troca"},
         {"EAN-13:7891234567895", "CODE-128:30000000000301", "CODE-128:789123456789000"}},
        {35, "ppR1Colunas40X80", 80, 40, {"Localização", "A-01"},
         {"EAN-13:7891234567895", "CODE-128:30000000000301", "CODE-128:789123456789000"}},
        {36, "ppR1Colunas30X100", 100, 30, {"7891234567895", "300000000003", "7891234567890"}, {}},
        {37, "ppREtiqueta2Col60X40mm", 103.98, 60, {"Ref.", "P"},
         {"EAN-13:7891234567895", "CODE-128:300000000003", "CODE-128:7891234567890"}},
    };
    // `SCOPED_TRACE` adds the layout code to each failure, and an `ASSERT` failure ends the whole
    // test, not just this case.
    for (const auto &c : casos) {
        SCOPED_TRACE(c.codigo);
        saidas.clear();
        dm->ModeloEtiqueta = c.codigo;
        dm->EtiquetaProduto();
        // Each print must add exactly one output; the module's messages are shown when it adds
        // none.
        ASSERT_EQ(saidas.size(), 1u) << S(mensagens().join('|'));
        ASSERT_TRUE(saidas[0].erro.isEmpty()) << S(saidas[0].erro);
        EXPECT_EQ(S(saidas[0].relatorio), c.relatorio);
        const QSizeF papel = pagina(saidas[0].pdf);
        EXPECT_NEAR(papel.width(), c.largura, 0.2);
        EXPECT_NEAR(papel.height(), c.altura, 0.2);
        const QString t = texto();
        // All three product names must appear on every layout.
        for (const char *nome : {"Calça Jeans", "Blusa", "Meia"})
            EXPECT_TRUE(t.contains(QString::fromUtf8(nome))) << nome;
        for (const QString &l : c.legendas)
            EXPECT_TRUE(t.contains(l)) << S(l);
        // Duplicates are dropped and both lists sorted, so the repeat and order of labels on the
        // page do not matter. Layout 36 expects no barcode at all, only the codes as text.
        QStringList lidos = frota::test::codigosDeBarras(saidas[0].pdf);
        lidos.removeDuplicates();
        lidos.sort();
        QStringList esperados = c.codigos;
        esperados.sort();
        EXPECT_EQ(lidos, esperados);
    }
}

TEST_F(EtiquetasImpressas, SingleInstalmentHidesTheInstalmentTextOfLayoutThirty)
{
    // 0 instalments counts as one, as in the row tests; 2 gives 90 / 2 = 45,00.
    for (const int parcelas : {1, 0, 2}) {
        saidas.clear();
        dm->ParcelasEtiqueta = parcelas;
        dm->ModeloEtiqueta = 30;
        dm->EtiquetaProduto();
        ASSERT_EQ(saidas.size(), 1u);
        const QString t = texto();
        // The price itself always; the instalment text ("R$ 90,00" for one) only for two.
        EXPECT_TRUE(t.contains(QStringLiteral("$ 90,00")));
        // The instalment text shows only for two instalments.
        EXPECT_EQ(t.contains(QStringLiteral("2X R$ 45,00")), parcelas == 2) << parcelas;
        // "R$ 90,00", the one-instalment text, must not appear for any of the three values, while
        // the "$ 90,00" price is still found.
        EXPECT_FALSE(t.contains(QStringLiteral("R$ 90,00"))) << parcelas;
    }
}

TEST_F(EtiquetasImpressas, LogoFromTheLogoFileAndPricesOff)
{
    // A 40 x 20 picture is saved as `LogoMarca.JPG` in the test home directory.
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::darkRed);
    ASSERT_TRUE(logo.save(home.file(QStringLiteral("LogoMarca.JPG")), "JPG"));
    modulo();   // reads the logo's place again
    // The company, entry, price and print settings are set again after the second `modulo()` call,
    // with prices now off.
    dm->CodEmpresaRelatorio = QStringLiteral("1");
    dm->CodCompraEtiqueta = QStringLiteral("70");
    dm->InformaValor = QStringLiteral("N");
    dm->ImprimirDireto = 0;
    for (const int codigo : {19, 32, 33, 34, 37, 30}) {
        saidas.clear();
        dm->ModeloEtiqueta = codigo;
        dm->EtiquetaProduto();
        ASSERT_EQ(saidas.size(), 1u) << codigo;
        const auto r = frota::test::runTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), saidas[0].pdf});
        // `pdfimages -list` prints two header lines before one line per picture, so the count is
        // lines minus 2.
        const int imagens = int(r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts).size()) - 2;
        // Of these layouts only 30 prints no logo.
        EXPECT_EQ(imagens > 0, codigo != 30) << codigo;
        // With `InformaValor` "N` no "R$" text appears on any of them.
        EXPECT_FALSE(texto().contains(QStringLiteral("R$"))) << codigo;
    }
}

TEST_F(EtiquetasImpressas, UnknownLayoutIsSaid)
{
    // Code 20 is not a label layout: nothing is printed and one message names the code.
    dm->ModeloEtiqueta = 20;
    dm->EtiquetaProduto();
    EXPECT_TRUE(saidas.empty());
    EXPECT_EQ(mensagens(), QStringList{QStringLiteral("Modelo de etiqueta inválido: 20")});
}
