// The serial-number list, the purchased products, the day's sales summary and the paint
// production orders: their data and what they print.

#include "CaixaFixture.h"
#include "Padrao/ContextoLogin.h"
#include "core/Currency.h"
#include "platform/db/DbError.h"
#include "reports/RecusaImpressao.h"
#include "platform/db/Query.h"
#include "platform/report/DataPipeline.h"
#include "platform/ui/UiServices.h"

using frota::Currency;
using frota::test::CaixaTest;
using frota::test::S;
using frota::test::linhas;
using frota::test::linhasCom;
using frota::test::valoresDe;

namespace {

// The text with every run of blanks and line ends as one blank (wrapped memos read as one line).
QString plano(const QString &t)
{
    return t.simplified();
}

// Builds the sales used by the day-summary and serial-number tests: client 10 is made the default
// client through PARAMPROG.CLIENT, three sale types and one seller exist, and payment code 5 is
// PIX; the names the expectations show for payment codes 1 and 2 are not inserted here.
class Vendas : public CaixaTest {
protected:
    Vendas()
    {
        exec("INSERT INTO CLIENTE (CLIECODIGO, CLIENOME) VALUES (10, 'CONSUMIDOR'), (31, 'Construtora Horizonte')");
        // Because client 10 is the default, its sales show the name typed on the sale (DESCCLIE)
        // instead of CONSUMIDOR, as "1|João da Silva|90" and "Maria Avulsa" show below.
        exec("UPDATE PARAMPROG SET CLIENT = 10 WHERE EMPCODIGO = 1");
        exec("INSERT INTO TIPO_SAIDA (TIPSAID, TIPSAIDNOME) VALUES (1, 'Venda'), (2, 'Orçamento'), (3, 'Interna')");
        exec("INSERT INTO VENDEDOR (VENDEDOR, VENDENOME) VALUES (1, 'Carlos')");
        // User 1 may see sales (1) and quotes (2); internal sales (3) are used but not shown.
        exec("INSERT INTO USUARIO_CONTVEND (USUCOD, TIPSAID, USUACESSA, VISUTELVEND) VALUES "
             "(1, 1, 'S', 'S'), (1, 2, 'S', 'S'), (1, 3, 'S', 'N'), (2, 3, 'S', 'S')");
        exec("INSERT INTO FORMA_PAGTO (FORMPAG, FORMPAGTIPO, TIPO) VALUES (5, 'PIX', 'P')");
    }

    // Adds one SAIDA row with seller 1 and freight, services, interest, extra discount and credit
    // all at zero, so each expected TOTAL equals the product value passed in; PEDDATA joins date
    // and time, and the hours in the hourly table match these times.
    void venda(int pedido, const char *data, const char *hora, int cliente, int tipo, const char *valor,
               const char *cancelado = "N", const char *descclie = "", int empresa = 1)
    {
        exec("INSERT INTO SAIDA (EMPCODIGO, PEDIDO, SAIDATA, PEDDATA, CLIECODIGO, SAIDTIP, VENDEDOR, SAIDVALPROD, "
             "VALFRETCOB, TOTSERV, VALJURO, VALDESCADI, VALHAVER, DESCCLIE, CANCELADO) VALUES (?,?,?,?,?,?,1,?,0,0,0,0,0,?,?)",
             {empresa, pedido, QString(data), QString(data) + " " + hora, cliente, tipo, QString(valor), QString(descclie),
              QString(cancelado)});
    }
};

} // namespace

// The clock is set one second on each side of 07:00 on the 10th: at 06:59:59 the summary is for
// the 9th, at 07:00:00 for the 10th. In both cases sale 4 (cancelled), sale 5 (type 3, which user
// 1 may use but not see) and sale 6 (company 2) stay out.
TEST_F(Vendas, DaySummaryByTheServersClockUserTypesAndCancelledSales)
{
    venda(1, "2024-03-09", "18:00:00", 10, 1, "90.00", "N", "João da Silva");   // yesterday, walk-in
    venda(2, "2024-03-10", "06:30:00", 31, 1, "450.00");
    venda(3, "2024-03-10", "09:15:00", 31, 2, "100.00");
    venda(4, "2024-03-10", "09:45:00", 31, 1, "999.00", "S");                    // cancelled
    venda(5, "2024-03-10", "10:00:00", 31, 3, "70.00");                          // hidden type
    venda(6, "2024-03-10", "10:30:00", 31, 1, "20.00", "N", "", 2);              // other company
    // Sale 2 is paid in two parcels, 200,00 by PIX and 250,00 by code 2, so one sale feeds two
    // payment rows; the parcels of sales 4 and 5 must vanish along with their sales.
    exec("INSERT INTO PARCELSAIDA (EMPCODIGO, PEDIDO, PARCEL, PARCVAL, FROMPAG) VALUES "
         "(1, 1, 0, 90.00, 1), (1, 2, 0, 200.00, 5), (1, 2, 1, 250.00, 2), (1, 3, 0, 100.00, 1), (1, 4, 0, 999.00, 1), "
         "(1, 5, 0, 70.00, 1)");

    struct Caso {
        const char *relogio;
        QDate dia;
        QStringList vendas;     // PEDIDO|CLIENOME|TOTAL
        QStringList formas;     // FORMPAGTIPO|VALOR
        QStringList tipos;
        QStringList horas;      // HORA|QUANT|VALOR
    };
    // Worked numbers for the 9th: Dinheiro 190 = 90 (sale 1) + 100 (sale 3) and Venda 540 = 90 +
    // 450, while the list also takes sales 2 and 3 dated the 10th; the hourly table holds only
    // sale 1's 18h. For the 10th sale 1 drops out, leaving Dinheiro 100 and Venda 450, and hours 9
    // and 6 come from sales 3 and 2.
    const Caso casos[] = {
        {"2024-03-10 06:59:59", QDate(2024, 3, 9),
         {"1|João da Silva|90", "2|Construtora Horizonte|450", "3|Construtora Horizonte|100"},
         {"Cartão|250", "PIX|200", "Dinheiro|190"},
         {"Venda|540", "Orçamento|100"},
         {"18|1|90"}},
        {"2024-03-10 07:00:00", QDate(2024, 3, 10),
         {"2|Construtora Horizonte|450", "3|Construtora Horizonte|100"},
         {"Cartão|250", "PIX|200", "Dinheiro|100"},
         {"Venda|450", "Orçamento|100"},
         {"9|1|100", "6|1|450"}},
    };
    for (const Caso &c : casos) {
        const QDateTime relogio = QDateTime::fromString(QString::fromLatin1(c.relogio), "yyyy-MM-dd HH:mm:ss");
        // Each pass replaces the clock with a lambda returning a fixed moment, so the day
        // AbrirResumoVendas picks depends only on the case, not on when the test runs.
        dm->Diversos.relogio = [relogio] { return relogio; };
        EXPECT_EQ(dm->Diversos.AbrirResumoVendas(1, 1), c.dia) << c.relogio;
        // The four queries are read after the call that opens them, and each case checks all of
        // them against the same chosen day.
        EXPECT_EQ(linhas(dm->Diversos.ADOQVendasDia, {"PEDIDO", "CLIENOME", "TOTAL"}), c.vendas) << c.relogio;
        EXPECT_EQ(linhas(dm->Diversos.ADOQVendaTotFormaPag, {"FORMPAGTIPO", "VALOR"}), c.formas) << c.relogio;
        EXPECT_EQ(linhas(dm->Diversos.ADOQVendaTotTipo, {"TIPSAIDNOME", "VALOR"}), c.tipos) << c.relogio;
        EXPECT_EQ(linhas(dm->Diversos.ADOQVendaTotHora, {"HORA", "QUANT", "VALOR"}), c.horas) << c.relogio;
    }
}

// Two sales on the 10th with the clock at 15:00, 450,00 by PIX and 35,50 by code 1, so the ticket
// must show the sum 485,50 and the typed name on the default client's sale.
TEST_F(Vendas, DaySummaryTicket)
{
    venda(2, "2024-03-10", "06:30:00", 31, 1, "450.00");
    venda(7, "2024-03-10", "11:00:00", 10, 1, "35.50", "N", "Maria Avulsa");
    exec("INSERT INTO PARCELSAIDA (EMPCODIGO, PEDIDO, PARCEL, PARCVAL, FROMPAG) VALUES (1, 2, 0, 450.00, 5), (1, 7, 0, 35.50, 1)");
    dm->Diversos.relogio = [] { return QDateTime(QDate(2024, 3, 10), QTime(15, 0)); };
    dm->ImprimirDireto = 0;
    // The report connection is opened first so that the check after ResumoVendas shows the call
    // closes it, rather than finding it closed from the start.
    dm->ADOCRelatorio.open();
    dm->ResumoVendas();
    EXPECT_FALSE(dm->ADOCRelatorio.connected()) << "the report connection is released";
    EXPECT_EQ(dm->ImpressaoTermica, 1);
    const QString t = textos().value(0);
    EXPECT_TRUE(t.contains("RESUMO DE VENDAS DO DIA")) << S(t);
    EXPECT_TRUE(t.contains("Maria Avulsa"));
    EXPECT_TRUE(t.contains("485,50"));
    EXPECT_TRUE(t.contains("FORMA DE PAGTO"));
    EXPECT_TRUE(t.contains("TIPO DE VENDA"));
    EXPECT_TRUE(t.contains("QUANT."));
}

// ---------------------------------------------------------------------------------------------

namespace {

// Sale 50 carries two formula items, each with its own children: item 1 (formula 601, brand 3,
// diluted, 0,9 l) with items 2 and 3, and item 4 (formula 602, brand 3, concentrated, 3,6 l) with
// item 5; ITEM_PAI ties a child to its formula item and QTD_FORMULA holds its quantity in the
// formula.
class Formulas : public CaixaTest {
protected:
    Formulas()
    {
        exec("INSERT INTO CLIENTE (CLIECODIGO, CLIENOME) VALUES (31, 'Funilaria Boa Vista')");
        exec("INSERT INTO VENDEDOR (VENDEDOR, VENDENOME) VALUES (1, 'Carlos')");
        exec("INSERT INTO PRODUTO (PRODUTO, PRODNOME) VALUES (205, 'Tinta 900 ml'), (206, 'Base branca'), "
             "(207, 'Concentrado azul'), (208, 'Aditivo')");
        exec("INSERT INTO tintometria_cad_marca (cod_marca, dec_marca) VALUES (3, 'Suvinil'), (4, 'Outra marca')");
        // Only VW has a maker row; formula 602's code FIAT has none, so the second order prints
        // the code itself.
        exec("INSERT INTO tintometria_cad_montadora (id_marca, cod_motadora, des_motadora) VALUES (3, 'VW', 'Volkswagen')");
        // Formula 601 exists for two brands: the item's brand decides.
        exec("INSERT INTO tintometria_cad_formula (cod_marca, id_formula, des_cor, cod_form, cod_mot, cod_unid, veiculo, "
             "sistema, pais, variante, origem, utilizacao, tip_base, linha) VALUES "
             "(3, 601, 'Azul Atlântico', 'LB5J', 'VW', 'U-1', 'Gol', 'Bicamada', 'Brasil', 'Padrão', 'Fábrica', 'Repintura', "
             "'Perolizado', 'Poliéster'), "
             "(4, 601, 'Cor de outra marca', 'X', '', '', '', '', '', '', '', '', '', ''), "
             "(3, 602, 'Branco Cristal', 'B1', 'FIAT', '', '', '', '', '', '', '', '', '')");
        // Product 206 is base PB-01, and the order prints it under the base's name "Base poliéster
        // branca", not the product's "Base branca".
        exec("INSERT INTO tintometria_cad_base (id_base, des_base, id_produto) VALUES ('PB-01', 'Base poliéster branca', 206)");
        exec("INSERT INTO SAIDA (EMPCODIGO, PEDIDO, SAIDATA, CLIECODIGO, VENDEDOR, SAIDTRASFDAT) VALUES "
             "(1, 50, '2024-03-10', 31, 1, '2024-03-11')");
        exec("INSERT INTO SAIDA_PROD (EMPCODIGO, PEDIDO, ITEM, PRODUTO, SAIDPRODQUANT, ITEM_PAI, ID_FORM_AUTO, FORM_MARCA, "
             "FORM_CON_DIL, FORM_VOLUME, QTD_FORMULA) VALUES "
             "(1, 50, 1, 205, 1, 0, 601, 3, 'D', 0.9, 0), "
             "(1, 50, 2, 206, 0.8, 1, NULL, NULL, '', 0, 810.5), "
             "(1, 50, 3, 207, 0.1, 1, NULL, NULL, '', 0, 89.5), "
             "(1, 50, 4, 205, 2, 0, 602, 3, 'C', 3.6, 0), "
             "(1, 50, 5, 208, 0.2, 4, NULL, NULL, '', 0, 12.25)");
        dm->CodPedido = "50";
        dm->ImprimirDireto = 0;
    }
};

} // namespace

TEST_F(Formulas, OneProductionOrderPerFormulaItem)
{
    dm->OcultarNomeCor = "N";
    dm->TintometriaFormula();
    // The call leaves OcultarNomeCor at "S" even though the test set it to "N" before.
    EXPECT_EQ(dm->OcultarNomeCor, "S");
    const QStringList t = textos();
    // Formula 601 also exists for brand 4, yet only the brand 3 row named by item 1's FORM_MARCA
    // is used, so two formula items give exactly two orders.
    ASSERT_EQ(t.size(), 2) << "one order per formula item, not per brand sharing the formula's number";

    const QString primeira = t[0];
    EXPECT_TRUE(primeira.contains("ORDEM DE PRODUÇÃO")) << S(primeira);
    EXPECT_TRUE(primeira.contains("Loja Centro"));
    EXPECT_TRUE(plano(primeira).contains("Suvinil 0,9 Lt Azul Atlântico - DILUIDO")) << S(primeira);
    EXPECT_TRUE(primeira.contains("Volkswagen"));
    EXPECT_TRUE(primeira.contains("Código Universal U-1"));
    EXPECT_TRUE(primeira.contains("Utilização Repintura"));
    // Children's quantities print with two decimals: 810.5 becomes "810,50", and 810,50 + 89,50
    // gives the "900,00" total checked below.
    EXPECT_EQ(valoresDe(linhasCom(primeira, "Base poliéster branca").join(' ')), QStringList{"810,50"});
    EXPECT_EQ(valoresDe(linhasCom(primeira, "Concentrado azul").join(' ')), QStringList{"89,50"});
    EXPECT_TRUE(primeira.contains("900,00")) << "the sum of the formula's quantities";
    // Aditivo is a child of item 4, so it appears only on the second order.
    EXPECT_FALSE(primeira.contains("Aditivo"));

    // Every detail empty: the second memo holds only the kind; the maker's code stands for a
    // maker without a name.
    const QString segunda = t[1];
    // FORM_CON_DIL 'D' reads DILUIDO and 'C' CONCENTRADO; the volume 3.6 prints as "3,6 Lt" right
    // after the brand name.
    EXPECT_TRUE(plano(segunda).contains("Suvinil 3,6 Lt Branco Cristal - CONCENTRADO")) << S(segunda);
    EXPECT_TRUE(segunda.contains("FIAT"));
    // With cod_unid and veiculo empty, their labels are left out altogether rather than printed
    // with a blank value.
    EXPECT_FALSE(segunda.contains("Código Universal"));
    EXPECT_FALSE(segunda.contains("Veiculo"));
    EXPECT_EQ(plano(segunda).count("CONCENTRADO"), 2) << S(segunda);
    EXPECT_TRUE(plano(segunda).contains("Linha CONCENTRADO CODIGO")) << "the details memo holds the kind alone";
    EXPECT_EQ(valoresDe(linhasCom(segunda, "Aditivo").join(' ')), QStringList{"12,25"});
}

TEST_F(Formulas, ASaleWithoutFormulasPrintsNothing)
{
    // Sale 51 has no rows at all, so nothing prints and no error is raised.
    dm->CodPedido = "51";
    dm->TintometriaFormula();
    EXPECT_TRUE(textos().isEmpty());
    // CodPedido is text; one that is not a plain order number is refused with RecusaImpressao, and
    // SAIDA still holds the single row the fixture inserted.
    dm->CodPedido = "50; DELETE FROM SAIDA";
    EXPECT_THROW(dm->TintometriaFormula(), RecusaImpressao);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM SAIDA").toInt(), 1);
}

// ---------------------------------------------------------------------------------------------

namespace {

// Entries 501 and 502 are company 1 purchases from supplier 32, 503 is company 2 from supplier 33
// and 504 a company 1 bonus from supplier 33; the ENTRA_PROD row for order 999 has no ENTRADA row
// and never appears, which is why Lâmpada H4 totals 5 and not 12.
class Compras : public CaixaTest {
protected:
    Compras()
    {
        exec("INSERT INTO CLIENTE (CLIECODIGO, CLIENOME, TIPCAD) VALUES (32, 'Distribuidora', 2), (33, 'Atacado', 2)");
        exec("INSERT INTO PRODUTO (PRODUTO, PRODNOME, PRODCODBARRA, CODFINAME) VALUES "
             "(200, 'Bateria 60 Ah', '789100', 'BT60'), (201, 'Lâmpada H4', '789200', 'H4'), (202, 'Brinde', NULL, '')");
        exec("INSERT INTO TIPO_ENTRADA (TIPENT, TIPENTNOME) VALUES (1, 'Compra'), (2, 'Bonificação')");
        exec("INSERT INTO ENTRADA (EMPCODIGO, ORDCOMP, ENTDATA, FORNCODIGO, TIPENT) VALUES "
             "(1, 501, '2024-03-01', 32, 1), (1, 502, '2024-03-05', 32, 1), (2, 503, '2024-03-05', 33, 1), "
             "(1, 504, '2024-03-06', 33, 2)");
        // 2 x 10,00 and 1 x 40,00 of the battery; a gift with no quantity; an item whose entry
        // header does not exist.
        exec("INSERT INTO ENTRA_PROD (EMPCODIGO, ORDCOMP, PRODUTO, ENTPRODQUANT, ENTPRODVALTOT, ENTPRODDESC, VALFRET, "
             "VALCUSTO, CUSTOMED, ENTPRODATEFET) VALUES "
             "(1, 501, 200, 2, 20.00, 1.00, 0.50, 11.00, 11.00, '2024-03-01'), "
             "(1, 502, 200, 1, 40.00, 0, 0.25, 41.00, 21.00, '2024-03-05'), "
             "(2, 503, 201, 5, 50.00, 0, 0, 10.00, 10.00, '2024-03-05'), "
             "(1, 504, 202, 0, 0, 0, 0, 0, 0, '2024-03-06'), "
             "(1, 999, 201, 7, 700.00, 0, 0, 100.00, 100.00, '2024-03-07')");
    }
};

} // namespace

TEST_F(Compras, ProductsOfTheEntriesTheFilterTakes)
{
    struct Caso {
        const char *filtro;
        QStringList linhas;   // NOME|QUANT_ENT|QUANTIDADE|VAL_UNI|VAL_TOTAL|VAL_CUSTO|VAL_DESC|VALFRET
    };
    // Worked numbers for the first case: entries 501 and 502 give QUANT_ENT 2, QUANTIDADE 2 + 1 =
    // 3, VAL_TOTAL 20 + 40 = 60, VAL_UNI 60 / 3 = 20, VAL_DESC 1, VALFRET 0,50 + 0,25 = 0,75, and
    // VAL_CUSTO 21, which matches (2 × 11 + 1 × 41) / 3 from VALCUSTO; with 502 alone it is 41.
    // Supplier 33 alone spans both companies, and Brinde's zero quantity leaves its unit value and
    // cost empty.
    const Caso casos[] = {
        {"EMPRESA=1;TIPOENTRADA=1", {"Bateria 60 Ah|2|3|20|60|21|1|0.75"}},
        {"EMPRESA=1;DATAINICIAL=2024-03-05;DATAFINAL=2024-03-05", {"Bateria 60 Ah|1|1|40|40|41|0|0.25"}},
        {"FORNECEDOR=33", {"Brinde|1|0||0||0|0", "Lâmpada H4|1|5|10|50|10|0|0"}},
        {"", {"Bateria 60 Ah|2|3|20|60|21|1|0.75", "Brinde|1|0||0||0|0", "Lâmpada H4|1|5|10|50|10|0|0"}},
        {"EMPRESA=2;TIPOENTRADA=2", {}},
    };
    for (const Caso &c : casos) {
        // lerFiltroCompras turns the text into a filter value, and AbrirProdutosComprados takes
        // that value rather than the raw text.
        dm->Diversos.AbrirProdutosComprados(frota::diversos::lerFiltroCompras(QString::fromLatin1(c.filtro)));
        EXPECT_EQ(linhas(dm->Diversos.ADOQProdutosCompradoQV,
                         {"NOME", "QUANT_ENT", "QUANTIDADE", "VAL_UNI", "VAL_TOTAL", "VAL_CUSTO", "VAL_DESC", "VALFRET"}),
                  c.linhas)
            << c.filtro;
    }
}

TEST_F(Compras, FilterTextIsCheckedPairByPair)
{
    // Each of these is refused: extra SQL after a value, a column name as key, a date not written
    // as yyyy-MM-dd, a key without "=value" and an unknown key.
    const char *ruins[] = {"EMPRESA=1 OR 1=1", "E.EMPCODIGO=1", "DATAINICIAL=01/03/2024", "FORNECEDOR", "COR=azul"};
    for (const char *r : ruins)
        EXPECT_THROW(frota::diversos::lerFiltroCompras(QString::fromLatin1(r)), RecusaImpressao) << r;
    // Keys are read regardless of case and surrounding spaces, and the empty pair after the last
    // semicolon is ignored; writing the filter back gives upper-case keys, ISO dates and only the
    // fields that were set.
    const auto f = frota::diversos::lerFiltroCompras(" empresa = 1 ; DATAFINAL=2024-03-31;");
    EXPECT_EQ(f.empresa, 1);
    EXPECT_EQ(f.dataFinal, QDate(2024, 3, 31));
    EXPECT_EQ(frota::diversos::textoFiltroCompras(f), "EMPRESA=1;DATAFINAL=2024-03-31");
}

TEST_F(Compras, ReportMessagesAndPrint)
{
    dm->ImprimirDireto = 0;
    // This filter matches no rows, so the report shows one information message and prints nothing.
    dm->FiltroRelatorio = frota::diversos::lerFiltroCompras("EMPRESA=2;TIPOENTRADA=2");
    dm->RelProdutoCompQuantVal();
    ASSERT_EQ(f.ui.messages.size(), 1u);
    EXPECT_EQ(f.ui.messages[0].text, "Nenhum registro encontrado para o relatório de produtos comprados!");
    EXPECT_EQ(f.ui.messages[0].icon, frota::ui::MsgIcon::Information);
    EXPECT_TRUE(textos().isEmpty());

    // A product whose quantities add up to zero prints with empty unit and cost values.
    f.ui.clear();
    dm->FiltroRelatorio = frota::diversos::lerFiltroCompras("");
    dm->NumeroRelCompras = 17;
    dm->RelProdutoCompQuantVal();
    EXPECT_TRUE(f.ui.messages.empty()) << S(f.ui.lastMessage());
    const QString t = textos().value(0);
    EXPECT_TRUE(t.contains("Relatório de Produtos comprados")) << S(t);
    // Bateria's line carries unit 20,00, discount 1,00, freight 0,75, cost 21,00 and total 60,00,
    // in the order the values are found on the line.
    EXPECT_EQ(valoresDe(linhasCom(t, "Bateria 60 Ah").join(' ')), QStringList({"20,00", "1,00", "0,75", "21,00", "60,00"}));
    EXPECT_EQ(valoresDe(linhasCom(t, "Brinde").join(' ')), QStringList({"0,00", "0,00", "0,00"}));
    EXPECT_TRUE(t.contains("17")) << "the caller's number in the summary";
    // 110,00 = 60,00 + 0,00 + 50,00, the totals of Bateria, Brinde and Lâmpada H4.
    EXPECT_TRUE(t.contains("110,00")) << "the sum of the totals";

    // A failure is said, not thrown.
    f.ui.clear();
    // Without TIPO_ENTRADA the report's query fails; RelProdutoCompQuantVal reports that as one
    // message instead of throwing, so the test carries on.
    exec("DROP TABLE TIPO_ENTRADA");
    dm->RelProdutoCompQuantVal();
    ASSERT_EQ(f.ui.messages.size(), 1u);
    EXPECT_EQ(f.ui.messages[0].text, "Problema na impressão do relatório de produtos comprados!");
}

// ---------------------------------------------------------------------------------------------

TEST_F(Vendas, SerialNumberListHasAWholeUnitPerLine)
{
    exec("INSERT INTO PRODUTO (PRODUTO, PRODNOME, PRODCODBARRA) VALUES (200, 'Bateria', '789100'), (201, 'Cabo', NULL), "
         "(202, 'Areia', '789300'), (203, 'Kit', '789400'), (204, 'Peça do kit', '789500')");
    // Items: Bateria 3 gives three lines, Cabo 2.5 gives two lines showing the item's COD_BARRA
    // CB-2 (its product has no barcode), Areia 0.3 still gives one line, the cancelled item 4 and
    // the kit part item 6 (ITEM_PAI 5) give none, and the kit itself gives one.
    venda(60, "2024-03-10", "10:00:00", 31, 1, "0");
    exec("INSERT INTO SAIDA_PROD (EMPCODIGO, PEDIDO, ITEM, PRODUTO, SAIDPRODQUANT, COD_BARRA, CANCEL, ITEM_PAI) VALUES "
         "(1, 60, 1, 200, 3, '', 'N', 0), (1, 60, 2, 201, 2.5, 'CB-2', 'N', 0), (1, 60, 3, 202, 0.3, '', 'N', 0), "
         "(1, 60, 4, 200, 2, '', 'S', 0), (1, 60, 5, 203, 1, '', 'N', 0), (1, 60, 6, 204, 4, '', 'N', 5)");
    dm->Diversos.AbrirListaNroSerie(1, 60);
    // The list has exactly these four columns, in this order.
    EXPECT_EQ(dm->Diversos.ADOSPProduto_ListV.fieldNames(), QStringList({"ITEM", "PRODCODBARRA", "PRODNOME", "SAIDPRODQUANT"}));
    EXPECT_EQ(linhas(dm->Diversos.ADOSPProduto_ListV, {"ITEM", "PRODCODBARRA"}),
              QStringList({"1|789100", "1|789100", "1|789100", "2|CB-2", "2|CB-2", "3|789300", "5|789400"}));

    // The header is the sale documents' one: the seller's name by parameter 266.
    exec("INSERT INTO PARAM_SISTEM (EMP, CODIGO, ABILIT) VALUES (1, 266, 'S')");
    dm->CodPedido = "60";
    dm->ImprimirDireto = 0;
    dm->RelListNroSerie();
    // Exactly one report is shown, and it is ppRProduto_ListV.
    ASSERT_EQ(relatoriosMostrados, QStringList{"ppRProduto_ListV"});
    const QString t = textos().value(0);
    EXPECT_TRUE(t.contains("VENDA")) << S(t);
    EXPECT_TRUE(t.contains("31 - Construtora Horizonte"));
    EXPECT_TRUE(t.contains("Loja Centro"));
    EXPECT_TRUE(t.contains("Carlos"));
    EXPECT_TRUE(t.contains("Número de serie"));
    // Bateria's three whole units make three lines on the printed list too.
    EXPECT_EQ(linhasCom(t, "Bateria").size(), 3);
}
