// Product labels: the rows (one per label) of an entry's ungraded and graded items and of one
// product, the price texts, the grade barcode, the order, and the barcode each label carries.

#include <gtest/gtest.h>

#include "DocumentosFixture.h"
#include "reports/etiquetas/DadosEtiqueta.h"
#include "support/CurrencyLiteral.h"

using frota::test::S;

namespace {

// Entry 50 of company 1 (depot 3): 3 units of the ungraded "Calça Jeans", the graded "Blusa
// Algodão" with 2 units in slot 01 ("P") and 1 in slot 03 ("G"), each slot with its own barcode.
const char *const kDados = R"(
INSERT INTO EMPRESA (EMPCODIGO, EMPFANTASIA) VALUES (1, 'Loja Centro');
INSERT INTO MAQCOR (MAQCOR, CORDES) VALUES (1, 'Azul');
INSERT INTO FABRICANTE (FABRICANTE, FABRNOME) VALUES (1, 'Malhas Sul');
INSERT INTO PRODUTO (PRODUTO, PRODNOME, PRODCODBARRA, PRODPRECVEND, PRODVLRAVISTA, PRODCOR, CODINTERNO, FABRICANTE, PRODVOLUME) VALUES (1, 'Calça Jeans', '7891234567895', 100, 90, 1, 'CJ-01', 1, 0.5);
INSERT INTO PRODUTO (PRODUTO, PRODNOME, PRODCODBARRA, PRODPRECVEND, PRODVLRAVISTA, CODINTERNO) VALUES (2, 'Blusa Algodão', '200000000002', 59.9, 55, 'BL-02');
INSERT INTO PRODUTO_GRADE (PRODUTO, GRADE1, GRADE2, GRADE3) VALUES (2, 'P', 'M', 'G');
INSERT INTO PRODUTO_GRADE_COD (PRODUTO, GRADE, CODIGO) VALUES (2, '01', '2000000000011'), (2, '03', '2000000000035');
INSERT INTO PRODUTO_LOCAL (PRODUTO, DEPOSITO, LOCALIZ) VALUES (1, 3, 'A-01'), (1, 1, 'Loja'), (2, 1, 'B-02');
INSERT INTO ENTRADA (EMPCODIGO, ORDCOMP, DEPOSITO) VALUES (1, 50, 3);
INSERT INTO ENTRA_PROD (EMPCODIGO, ORDCOMP, PRODUTO, ENTPRODQUANT) VALUES (1, 50, 1, 3), (1, 50, 2, 3);
INSERT INTO ENTRA_PROD_GRADE (EMPCODIGO, ORDCOMP, PRODUTO, GRADE1, GRADE3) VALUES (1, 50, 2, 2, 1)
)";

// Every test starts from entry 50 of company 1 with prices on. Tests change `pedido` and call
// `linhas()` again, because each call builds the rows afresh from the `pedido` as it stands at
// that moment.
class Etiquetas : public frota::test::DocumentosTest {
protected:
    void SetUp() override
    {
        DocumentosTest::SetUp();
        modulo();
        sql(QString::fromUtf8(kDados));
        pedido.Empresa = 1;
        pedido.Compra = 50;
        // With `InformaValor` true the rows carry `Valor` and `ValorAVista`. `PriceTexts` shows
        // that false leaves both empty and `ValorParcelado` as "".
        pedido.InformaValor = true;
    }
    // Runs `LinhasEtiqueta` on the module's `ADOQEtiquetaProduto` query with the current `pedido`,
    // returning one row per label to be printed.
    std::vector<LinhaEtiqueta> linhas() { return LinhasEtiqueta(dm->ADOQEtiquetaProduto, pedido); }
    // "name|grade|size|barcode" per label.
    QStringList resumo()
    {
        QStringList out;
        // One text per row in label order, so a single comparison checks the count, the order, the
        // size names and the barcodes together.
        for (const LinhaEtiqueta &l : linhas())
            out << QStringLiteral("%1|%2|%3|%4").arg(l.Nome, l.Grade, l.Tamanho, l.CodBarra);
        return out;
    }
    PedidoEtiquetas pedido;
};

} // namespace

// Entry 50 yields six rows: the Blusa slot 03 once, slot 01 twice, and Calça three times. Size
// names come from `PRODUTO_GRADE` (GRADE1 'P', GRADE3 'G'); the ungraded product has grade "00"
// and an empty size.
TEST_F(Etiquetas, EntryGivesOneRowPerUnitOfUngradedAndGradedItems)
{
    // The grade slots by their quantity, then the ungraded product; each slot with its size
    // name and its own barcode, joined by product and slot.
    EXPECT_EQ(resumo(), (QStringList{"Blusa Algodão|03|G|2000000000035", "Blusa Algodão|01|P|2000000000011",
                                     "Blusa Algodão|01|P|2000000000011", "Calça Jeans|00||7891234567895",
                                     "Calça Jeans|00||7891234567895", "Calça Jeans|00||7891234567895"}));
    // `l.back()` is the last Calça row and `l.front()` is the Blusa slot-03 row, following the
    // order checked just above.
    const std::vector<LinhaEtiqueta> l = linhas();
    ASSERT_EQ(l.size(), 6u);
    const LinhaEtiqueta &calca = l.back();
    // `CodGrade` is the label's barcode followed by its two-character grade: "7891234567895" +
    // "00" gives "789123456789500".
    EXPECT_EQ(S(calca.CodGrade), "789123456789500");
    EXPECT_EQ(S(calca.Cor), "Azul");
    EXPECT_EQ(S(calca.Referencia), "CJ-01");
    EXPECT_EQ(S(calca.Marca), "Malhas Sul");
    EXPECT_EQ(S(calca.Localizacao), "A-01");   // the entry's depot
    // `Volume`, `Valor` and `ValorAVista` come from `PRODVOLUME` 0.5, `PRODPRECVEND` 100 and
    // `PRODVLRAVISTA` 90 of product 1.
    EXPECT_EQ(calca.Volume, C("0.5"));
    EXPECT_EQ(calca.Valor, C("100"));
    EXPECT_EQ(calca.ValorAVista, C("90"));
    // Product 2 has no `PRODUTO_LOCAL` row for the entry's depot 3, so its location is the depot-1
    // row 'B-02'.
    EXPECT_EQ(S(l.front().Localizacao), "B-02");   // graded items: the company's depot
    // The slot's own code "2000000000035" + "03", not the product's "200000000002".
    EXPECT_EQ(S(l.front().CodGrade), "200000000003503");
}

TEST_F(Etiquetas, ParameterThreeFiftySixOffUsesTheProductBarcode)
{
    // Parameter 356 is given for company 1 with `ABILIT` 'N'. Then every Blusa row carries the
    // product's `PRODCODBARRA` in place of the per-slot codes returned in the first test.
    exec(QStringLiteral("INSERT INTO PARAM_SISTEM (EMP, CODIGO, ABILIT) VALUES (1, 356, 'N')"));
    for (const LinhaEtiqueta &l : linhas())
        if (l.Produto == 2) {
            EXPECT_EQ(S(l.CodBarra), "200000000002");
        }
    // A slot without a barcode of its own keeps the product's.
    exec(QStringLiteral("UPDATE PARAM_SISTEM SET ABILIT = 'S' WHERE CODIGO = 356"));
    // Turned back to 'S' by the UPDATE, then slot 03 loses its code.
    exec(QStringLiteral("DELETE FROM PRODUTO_GRADE_COD WHERE GRADE = '03'"));
    // Slot 03 still comes first (quantity 1) but now carries the product's code.
    EXPECT_EQ(resumo().first(), QStringLiteral("Blusa Algodão|03|G|200000000002"));
}

TEST_F(Etiquetas, PriceTexts)
{
    // Each case sets `InformaValor` and `Parcelas`, then checks the Calça row (price 100, cash
    // price 90). Worked example: 3 instalments give 100 / 3 = 33,33 per instalment.
    const struct {
        bool informa;
        int parcelas;
        const char *parcelado;
        bool valores;
    } casos[] = {
        {true, 1, "R$ 100,00", true},
        {true, 3, "3X R$ 33,33", true},
        {true, 0, "R$ 100,00", true},    // no instalments counts as one: no division by zero
        {true, -2, "R$ 100,00", true},
        {false, 3, "", false},
    };
    // `pedido` keeps its fields between iterations; each case sets both fields it depends on.
    for (const auto &c : casos) {
        pedido.InformaValor = c.informa;
        pedido.Parcelas = c.parcelas;
        const LinhaEtiqueta calca = linhas().back();
        EXPECT_EQ(S(calca.ValorParcelado), c.parcelado) << c.parcelas;
        // With prices off, `Valor` and `ValorAVista` are empty optionals, not zero.
        EXPECT_EQ(calca.Valor.has_value(), c.valores);
        EXPECT_EQ(calca.ValorAVista.has_value(), c.valores);
    }
    EXPECT_EQ(S(TextoParcelado(C("1234.56"), 1)), "R$ 1.234,56");
    EXPECT_EQ(S(TextoParcelado(C("59.90"), 2)), "2X R$ 29,95");
}

TEST_F(Etiquetas, OneProductAGivenNumberOfTimes)
{
    // With `Compra` 0 the rows come from one product instead of an entry, repeated `Quantidade`
    // times.
    pedido.Compra = 0;
    pedido.Produto = 1;
    pedido.Quantidade = 4;
    pedido.Tamanho = QStringLiteral("GG-EXTRA");
    pedido.Grade = QStringLiteral("07X");
    const std::vector<LinhaEtiqueta> l = linhas();
    ASSERT_EQ(l.size(), 4u);
    // The given size is cut to five characters ("GG-EXTRA" to "GG-EX") and the grade to two ("07X"
    // to "07").
    EXPECT_EQ(S(l[0].Tamanho), "GG-EX");
    EXPECT_EQ(S(l[0].Grade), "07");
    EXPECT_EQ(S(l[0].Localizacao), "Loja");   // depot of the company's code

    // An unknown product yields no rows rather than a failure.
    pedido.Produto = 999;
    EXPECT_TRUE(linhas().empty());
    pedido.Produto = 1;
    // A zero quantity also yields no rows.
    pedido.Quantidade = 0;
    EXPECT_TRUE(linhas().empty());
}

TEST_F(Etiquetas, AnyQuantityGivesThatManyLabels)
{
    // Quantities are not capped. Calça gets 12000 rows, and Blusa's `GRADE2` 10000.9 counts as
    // 10000, next to `GRADE1` 2 and `GRADE3` 1.
    exec(QStringLiteral("UPDATE ENTRA_PROD SET ENTPRODQUANT = 12000 WHERE PRODUTO = 1"));
    exec(QStringLiteral("UPDATE ENTRA_PROD_GRADE SET GRADE2 = 10000.9"));
    const std::vector<LinhaEtiqueta> l = linhas();
    // 12000 + 2 + 10000 + 1 = 22003 rows.
    EXPECT_EQ(l.size(), 12000u + 2 + 10000 + 1);
}

TEST_F(Etiquetas, ProductsWithEmptyBarcodesStayApart)
{
    // Products 3 and 4 both have an empty barcode and come in entry 60 with 2 and 1 units.
    sql(QStringLiteral(
        "INSERT INTO PRODUTO (PRODUTO, PRODNOME, PRODCODBARRA) VALUES (3, 'Meia', ''), (4, 'Boné', '');"
        "INSERT INTO ENTRADA (EMPCODIGO, ORDCOMP) VALUES (1, 60);"
        "INSERT INTO ENTRA_PROD (EMPCODIGO, ORDCOMP, PRODUTO, ENTPRODQUANT) VALUES (1, 60, 3, 2), (1, 60, 4, 1)"));
    pedido.Compra = 60;
    // The shared empty barcode does not merge them: Boné keeps its one row and Meia its two, in
    // name order.
    EXPECT_EQ(resumo(), (QStringList{"Boné|00||", "Meia|00||", "Meia|00||"}));
}

TEST_F(Etiquetas, OrderFollowsTheProgramsCollation)
{
    sql(QStringLiteral(
        "INSERT INTO PRODUTO (PRODUTO, PRODNOME) VALUES (5, 'banana'), (6, 'Árvore'), (7, 'abacate'), (8, 'Arroz');"
        "INSERT INTO ENTRADA (EMPCODIGO, ORDCOMP) VALUES (1, 70);"
        "INSERT INTO ENTRA_PROD (EMPCODIGO, ORDCOMP, PRODUTO, ENTPRODQUANT) VALUES (1, 70, 5, 1), (1, 70, 6, 1), (1, 70, 7, 1), (1, 70, 8, 1)"));
    pedido.Compra = 70;
    QStringList nomes;
    for (const LinhaEtiqueta &l : linhas())
        nomes << l.Nome;
    // The order ignores case and accents. Plain code-point order would instead give "Arroz",
    // "abacate", "banana", "Árvore".
    EXPECT_EQ(nomes, (QStringList{"abacate", "Arroz", "Árvore", "banana"}));
}

// `EscolherCodigo` marks a code as EAN-13 only when it is 13 digits with a valid check digit, and
// then never adds the grade. Any other code, empty included, is kept as text, with the grade "05"
// appended when `comGrade` is set.
TEST(EtiquetaCodigo, BarcodeChoice)
{
    const struct {
        const char *codigo;
        bool comGrade;
        bool ean13;
        const char *dados;
    } casos[] = {
        {"7891234567895", false, true, "7891234567895"},     // 13 digits, right check digit
        {"7891234567895", true, true, "7891234567895"},      // the grade never goes into an EAN-13
        {"7891234567890", false, false, "7891234567890"},    // 13 digits, wrong check digit
        {"7891234567890", true, false, "789123456789005"},
        {"789123456789", false, false, "789123456789"},      // 12
        {"789123456789", true, false, "78912345678905"},
        {"78912345678951", false, false, "78912345678951"},  // 14
        {"ABC123456789X", false, false, "ABC123456789X"},    // 13 characters, not digits
        {"", true, false, "05"},
    };
    for (const auto &c : casos) {
        // The code goes in as Latin-1 and the grade is always "05", so the expected data shows
        // where the grade was appended.
        const CodigoEtiqueta e = EscolherCodigo(QString::fromLatin1(c.codigo), QStringLiteral("05"), c.comGrade);
        EXPECT_EQ(e.Ean13, c.ean13) << c.codigo;
        EXPECT_EQ(S(e.Dados), c.dados) << c.codigo;
    }
}
