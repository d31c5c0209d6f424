// Management and stock reports: the figures of the products sold and returned (by product, by
// customer, line by line), the business day of the products ticket, sales by month, the payable
// receipt, production sheets with their barcodes and photos, stock transfers; and what each
// report prints.

#include <gtest/gtest.h>
#include <QDir>
#include <QImage>

#include "DocumentosFixture.h"
#include "Padrao/ContextoLogin.h"
#include "core/ValueFormat.h"
#include "platform/report/DataPipeline.h"
#include "reports/gerenciais/DadosGerenciais.h"
#include "support/CurrencyLiteral.h"
#include "support/ReportReaders.h"

using frota::Currency;
using frota::report::MemoryPipeline;

using frota::test::S;

namespace {

// Two companies, two sale types (user 7 may work with type 1 only, user 8 with type 2 only),
// sales 100 and 101 of type 1 (Arroz sold twice, returned once; Feijão with quantity 0), a
// cancelled sale 102, sale 103 of type 2, a cancelled item and a child item.
const char *const kVendas = R"(
INSERT INTO EMPRESA (EMPCODIGO, EMPFANTASIA, EMPCIDADE) VALUES (1, 'Loja Centro', 'Campinas'), (2, 'Loja Norte', 'Sumaré');
INSERT INTO TIPO_SAIDA (TIPSAID, TIPSAIDNOME) VALUES (1, 'Venda'), (2, 'Consignação');
INSERT INTO USUARIO_CONTVEND (USUCOD, TIPSAID, USUACESSA) VALUES (7, 1, 'S'), (7, 2, 'N'), (8, 2, 'S');
INSERT INTO CLIENTE (CLIECODIGO, CLIENOME) VALUES (1001, 'Maria'), (1002, 'Alvorada');
INSERT INTO PRODUTO (PRODUTO, PRODNOME, PRODCODBARRA) VALUES (1, 'Arroz 5kg', '7891000100103'), (2, 'Feijão 1kg', '7891000200209');
INSERT INTO SAIDA (EMPCODIGO, PEDIDO, SAIDATA, CLIECODIGO, SAIDTIP, SAIDVALPROD, VALFRETCOB, TOTSERV, VALDESCADI, VALHAVER, VALCUSTO) VALUES (1, 100, '2024-03-05', 1001, 1, 100, 10, NULL, NULL, 5, 60);
INSERT INTO SAIDA (EMPCODIGO, PEDIDO, SAIDATA, CLIECODIGO, SAIDTIP, SAIDVALPROD, VALCUSTO, FRETCUST, DESCCLIE) VALUES (1, 101, '2024-03-06', 1002, 1, 45, 20, 5, 'Alvorada Filial');
INSERT INTO SAIDA (EMPCODIGO, PEDIDO, SAIDATA, CLIECODIGO, SAIDTIP, SAIDVALPROD, CANCELADO) VALUES (1, 102, '2024-03-07', 1001, 1, 999, 'S');
INSERT INTO SAIDA (EMPCODIGO, PEDIDO, SAIDATA, CLIECODIGO, SAIDTIP, SAIDVALPROD) VALUES (1, 103, '2024-04-08', 1001, 2, 0);
INSERT INTO SAIDA (EMPCODIGO, PEDIDO, SAIDATA, CLIECODIGO, SAIDTIP, SAIDVALPROD, VALCUSTO) VALUES (1, 104, '2024-04-09', 1001, 1, 0, 10);
INSERT INTO SAIDA_PROD (EMPCODIGO, PEDIDO, ITEM, PRODUTO, SAIDPRODQUANT, SAIDPRODVALUN, VALJUR) VALUES (1, 100, 1, 1, 2, 25, 1);
INSERT INTO SAIDA_PROD (EMPCODIGO, PEDIDO, ITEM, PRODUTO, SAIDPRODQUANT, SAIDPRODVALUN) VALUES (1, 100, 2, 2, 0, 8);
INSERT INTO SAIDA_PROD (EMPCODIGO, PEDIDO, ITEM, PRODUTO, SAIDPRODQUANT, SAIDPRODVALUN, CANCEL) VALUES (1, 100, 3, 1, 50, 25, 'S');
INSERT INTO SAIDA_PROD (EMPCODIGO, PEDIDO, ITEM, PRODUTO, SAIDPRODQUANT, SAIDPRODVALUN, ITEM_PAI) VALUES (1, 100, 4, 1, 9, 1, 1);
INSERT INTO SAIDA_PROD (EMPCODIGO, PEDIDO, ITEM, PRODUTO, SAIDPRODQUANT, SAIDPRODVALUN, SAIDPRODVALDESC) VALUES (1, 101, 1, 1, 1, 25, 5);
INSERT INTO SAIDA_PROD (EMPCODIGO, PEDIDO, ITEM, PRODUTO, SAIDPRODQUANT, SAIDPRODVALUN) VALUES (1, 102, 1, 1, 10, 25);
INSERT INTO SAIDA_PROD (EMPCODIGO, PEDIDO, ITEM, PRODUTO, SAIDPRODQUANT, SAIDPRODVALUN) VALUES (1, 103, 1, 1, 7, 25);
INSERT INTO SAIDA_PROD_ENT (EMPCODIGO, PEDIDO, PRODUTO, SAIDPRODQUANT, SAIDPRODVALUN) VALUES (1, 101, 1, 1, 25)
)";

// Every test starts as user 7 of company 1, who may work with sale type 1 only; this drops sale
// 103 wherever the access check uses user 7.
class Gerenciais : public frota::test::DocumentosTest {
protected:
    void SetUp() override
    {
        DocumentosTest::SetUp();
        modulo();
        sql(QString::fromUtf8(kVendas));
        CodUsuario = 7;
        CodEmpresa = 1;
        dm->CodEmpresaRelatorio = QStringLiteral("1");
        dm->ImprimirDireto = 0;
    }
    // The rows of a pipeline as "FIELD=value" texts of the fields asked for.
    static QStringList linhas(MemoryPipeline &p, const QStringList &campos)
    {
        QStringList out;
        for (bool ha = p.first(); ha; ha = p.next()) {
            QStringList l;
            for (const QString &c : campos)
                l << c + QLatin1Char('=') + frota::FormatValue(p.value(c), QString());
            out << l.join(QLatin1Char(' '));
        }
        p.restart();
        return out;
    }
};

} // namespace

// With a company and no other filter. The third argument 7 is the user whose sale-type access
// applies.
TEST_F(Gerenciais, ProductsSoldAndReturnedByProduct)
{
    TFiltroVendas filtro;
    filtro.Empresa = 1;
    // Arroz: `Q_VENDA` counts sales 100 and 101, `Q_VOLUME_V` units 2 + 1 = 3, `VLR_TOT_V` (50 +
    // 1) + (25 - 5) = 71. `VLR_UNIT_V` is 71 / 3 = 23,6667, and `TOTAL` is 71 - 25 = 46.
    auto p = DadosProdutosVenDev(dm->ADOQGerencial, filtro, 7, false);
    // Arroz: sold 2 x 25 + 1 interest and 1 x 25 - 5 discount, returned 1 x 25; Feijão sold
    // with quantity 0 has unit value 0. The cancelled sale and item, the child item and the
    // sale type the user may not work with are left out.
    EXPECT_EQ(linhas(*p, {"DESCRICAO", "Q_VENDA", "Q_VOLUME_V", "VLR_TOT_V", "VLR_UNIT_V", "Q_DEVOL", "Q_VOLUME_D",
                          "VLR_UNIT_D", "VLR_TOT_D", "TOTAL"}),
              (QStringList{"DESCRICAO=Arroz 5kg Q_VENDA=2 Q_VOLUME_V=3 VLR_TOT_V=71 VLR_UNIT_V=23,6667 Q_DEVOL=1 "
                           "Q_VOLUME_D=1 VLR_UNIT_D=25 VLR_TOT_D=25 TOTAL=46",
                           "DESCRICAO=Feijão 1kg Q_VENDA=1 Q_VOLUME_V=0 VLR_TOT_V=0 VLR_UNIT_V=0 Q_DEVOL=0 "
                           "Q_VOLUME_D=0 VLR_UNIT_D=0 VLR_TOT_D=0 TOTAL=0"}));

    // The access check is the current user's: user 8 sees only the type-2 sale.
    auto outro = DadosProdutosVenDev(dm->ADOQGerencial, filtro, 8, false);
    // `CodUsuario` is still 7, yet passing 8 yields sale 103 only: 7 x 25 = 175.
    EXPECT_EQ(linhas(*outro, {"DESCRICAO", "Q_VOLUME_V", "VLR_TOT_V"}),
              (QStringList{"DESCRICAO=Arroz 5kg Q_VOLUME_V=7 VLR_TOT_V=175"}));

    // A typed selection: a period, a customer.
    filtro.De = QDate(2024, 3, 6);
    // From the 6th only sale 101 counts: 25 - 5 = 20 sold, 25 returned.
    auto periodo = DadosProdutosVenDev(dm->ADOQGerencial, filtro, 7, false);
    EXPECT_EQ(linhas(*periodo, {"DESCRICAO", "VLR_TOT_V", "VLR_TOT_D"}),
              (QStringList{"DESCRICAO=Arroz 5kg VLR_TOT_V=20 VLR_TOT_D=25"}));
    // The start date is cleared before the customer filter, so customer 1001 counts across all
    // dates. Sale 100 gives 51, and Feijão stays at 0.
    filtro.De.reset();
    filtro.Cliente = 1001;
    auto cliente = DadosProdutosVenDev(dm->ADOQGerencial, filtro, 7, false);
    EXPECT_EQ(linhas(*cliente, {"DESCRICAO", "VLR_TOT_V"}),
              (QStringList{"DESCRICAO=Arroz 5kg VLR_TOT_V=51", "DESCRICAO=Feijão 1kg VLR_TOT_V=0"}));
}

TEST_F(Gerenciais, ProductsByCustomerAndLineByLine)
{
    TFiltroVendas filtro;
    // No company is set and `true` groups by customer. Alvorada sold 20 and returned 25, so its
    // total is -5.
    auto p = DadosProdutosVenDev(dm->ADOQGerencial, filtro, 7, true);
    EXPECT_EQ(linhas(*p, {"CLIENOME", "DESCRICAO", "VLR_TOT_V", "VLR_TOT_D", "TOTAL"}),
              (QStringList{"CLIENOME=Alvorada DESCRICAO=Arroz 5kg VLR_TOT_V=20 VLR_TOT_D=25 TOTAL=-5",
                           "CLIENOME=Maria DESCRICAO=Arroz 5kg VLR_TOT_V=51 VLR_TOT_D=0 TOTAL=51",
                           "CLIENOME=Maria DESCRICAO=Feijão 1kg VLR_TOT_V=0 VLR_TOT_D=0 TOTAL=0"}));

    // One row per sale item; a return has its own row with `QTD` 0 and a negative `TOTAL`.
    // `DESCRICAO` is barcode, " - " and name. `VLR_UNIT_V` for sale 100 is (50 + 1) / 2 = 25,5;
    // for sale 101 it is 25 - 5 = 20. `NOME` of sale 101 is its `DESCCLIE` "Alvorada Filial", not
    // the customer name.
    auto v = DadosProdutosVenDevVenda(dm->ADOQGerencial, filtro, 7);
    EXPECT_EQ(linhas(*v, {"PEDIDO", "DESCRICAO", "QTD", "VLR_UNIT_V", "Q_DEVOL", "VLR_UNIT_D", "TOTAL", "NOME"}),
              (QStringList{"PEDIDO=100 DESCRICAO=7891000100103 - Arroz 5kg QTD=2 VLR_UNIT_V=25,5 Q_DEVOL=0 VLR_UNIT_D=0 "
                           "TOTAL=51 NOME=Maria",
                           "PEDIDO=100 DESCRICAO=7891000200209 - Feijão 1kg QTD=0 VLR_UNIT_V=0 Q_DEVOL=0 VLR_UNIT_D=0 "
                           "TOTAL=0 NOME=Maria",
                           "PEDIDO=101 DESCRICAO=7891000100103 - Arroz 5kg QTD=1 VLR_UNIT_V=20 Q_DEVOL=0 VLR_UNIT_D=0 "
                           "TOTAL=20 NOME=Alvorada Filial",
                           "PEDIDO=101 DESCRICAO=7891000100103 - Arroz 5kg QTD=0 VLR_UNIT_V=0 Q_DEVOL=1 VLR_UNIT_D=25 "
                           "TOTAL=-25 NOME=Alvorada Filial"}));
}

TEST_F(Gerenciais, ProductReportsPrintTheirColumnsAndTotals)
{
    sql(QStringLiteral("UPDATE EMPRESA SET EMPFANTASIA = 'Loja do Relatório' WHERE EMPCODIGO = 1"));
    dm->DescricaoFiltro = QStringLiteral("Período de março");
    // The three prints land in `saidas` in call order, read back as `texto(0)`, `texto(1)` and
    // `texto(2)`.
    dm->ImprimirProdutosVenDev();
    dm->ImprimirProdutosVenDev_clie();
    dm->ImprimirProdutosVenDev_Venda();
    ASSERT_EQ(saidas.size(), 3u) << S(mensagens().join('|'));
    const QString t = texto(0);
    // The printed unit value is rounded to two places: 23,6667 prints as 23,67.
    for (const char *parte : {"Relatório de Produtos Vendidos", "Loja do Relatório", "Período de março", "DESCRICAO",
                              "Q. Venda", "Q. Devol.", "Vlr Unit. Venda", "Vlr Unit. Devol.", "Total Venda", "Total Devol.",
                              "Vlr Total", "Arroz 5kg", "23,67", "71,00", "46,00", "TOTAL GERAL"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(parte))) << parte;
    const QString c = texto(1);
    for (const char *parte : {"Relatório de Produdos por Cliente", "Cliente", "Alvorada", "TOTAL DO CLIENTE", "-5,00",
                              "TOTAL DO GERAL", "Vlr. Vendas"})
        EXPECT_TRUE(c.contains(QString::fromUtf8(parte))) << parte;
    const QString v = texto(2);
    // The line-by-line report totals 51 for sale 100, -5 for sale 101 (20 - 25), and 46 overall.
    for (const char *parte : {"Relatório de produtos vendidos", "VALOR TOTAL", "TOTAL GERAL", "$ 51,00", "-$ 5,00", "$ 46,00"})
        EXPECT_TRUE(v.contains(QString::fromUtf8(parte))) << parte;
}

TEST_F(Gerenciais, BusinessDayStartsAtNineByTheServerClock)
{
    // Before 09:00 a time belongs to the previous day's business day.
    EXPECT_EQ(InicioDiaComercial(QDateTime(QDate(2024, 3, 10), QTime(8, 59, 59))), QDate(2024, 3, 9));
    EXPECT_EQ(InicioDiaComercial(QDateTime(QDate(2024, 3, 10), QTime(9, 0))), QDate(2024, 3, 10));
    // Midnight on 1 March 2024 falls back to 29 February, a leap day.
    EXPECT_EQ(InicioDiaComercial(QDateTime(QDate(2024, 3, 1), QTime(0, 0))), QDate(2024, 2, 29));

    // From the 6th: sale 101 only (the cancelled 102 left out, 103 and 104 are other days).
    auto p = DadosProdutosDoDia(dm->ADOQGerencial, 1, QDate(2024, 3, 6));
    EXPECT_EQ(linhas(*p, {"NOME", "QUANT", "VALOR"}),
              (QStringList{"NOME=Arroz 5kg QUANT=8 VALOR=195"}));
    // From the 5th, sale 100 adds its 2 Arroz units worth 51, giving 10 units and 246. Its
    // cancelled item and its child item are left out, and Feijão appears with 0.
    auto antes = DadosProdutosDoDia(dm->ADOQGerencial, 1, QDate(2024, 3, 5));
    EXPECT_EQ(linhas(*antes, {"NOME", "QUANT", "VALOR"}),
              (QStringList{"NOME=Arroz 5kg QUANT=10 VALOR=246", "NOME=Feijão 1kg QUANT=0 VALOR=0"}));

    // The server's clock of the embedded database is this machine's.
    const QDateTime agora = RelogioServidor(dm->ADOQGerencial);
    // The server clock read through `ADOQGerencial` must be within 5 seconds of this machine's
    // clock.
    EXPECT_LE(std::abs(agora.secsTo(QDateTime::currentDateTime())), 5);
}

TEST_F(Gerenciais, BusinessDayTicketOnTheCashReportPrinter)
{
    const QString hoje = QDate::currentDate().toString(Qt::ISODate);
    // Sale 200 is dated today with 3 Feijão at 7.5, so the ticket shows 22,50. The fixture sales,
    // all in 2024, stay off it.
    sql(QStringLiteral("INSERT INTO SAIDA (EMPCODIGO, PEDIDO, SAIDATA, SAIDTIP) VALUES (1, 200, '%1', 1);"
                       "INSERT INTO SAIDA_PROD (EMPCODIGO, PEDIDO, ITEM, PRODUTO, SAIDPRODQUANT, SAIDPRODVALUN) "
                       "VALUES (1, 200, 1, 2, 3, 7.5)").arg(hoje));
    frota::test::writeHomeFile(home, QStringLiteral("frota.ini"),
                               "[Delivery]\r\nImpressora_caixa=Caixa\r\nImpressora_rel_caixa=Relatorios\r\n");
    // The ticket leaves the module's ImpressaoTermica as the caller had it.
    dm->ImpressaoTermica = 0;
    dm->ImprimirProdutosVendidos();
    EXPECT_EQ(dm->ImpressaoTermica, 0);
    ASSERT_EQ(saidas.size(), 1u) << S(mensagens().join('|'));
    // The ticket is recorded as a preview.
    EXPECT_TRUE(saidas[0].previa);
    EXPECT_EQ(S(dm->ImpressoraRelCaixa), "Relatorios");
    const QString t = texto();
    for (const char *parte : {"Relatórios de Produtos Vendidos", "Loja Centro", "Item", "Qtd", "Valor", "Feijão 1kg", "22,50"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(parte))) << parte;
    EXPECT_FALSE(t.contains(QStringLiteral("Arroz")));
}

TEST_F(Gerenciais, SalesByMonth)
{
    TFiltroVendas filtro;
    filtro.Empresa = 1;
    // The filter is passed directly here, while the printed report below takes it from
    // `dm->FiltroVendas`.
    auto p = DadosVendaMes(dm->ADOQGerencial, filtro);
    // March: (100 + 10 - 5) + 45 = 150, cost 60 + 20 + 5 = 85, margin 100 - 85 x 100 / 150.
    // April: no sales value (and a cost): margin 0, no failure. The cancelled sale is out.
    EXPECT_EQ(linhas(*p, {"MES", "VALOR", "CUSTO", "LUCRO", "MARGE"}),
              (QStringList{"MES=2024/03 VALOR=150 CUSTO=85 LUCRO=65 MARGE=43,3333",
                           "MES=2024/04 VALOR=0 CUSTO=10 LUCRO=-10 MARGE=0"}));
    dm->FiltroVendas = filtro;
    dm->TituloRelatorio = QStringLiteral("Vendas do trimestre");
    dm->DescricaoFiltro = QStringLiteral("Empresa 1");
    dm->ImprimirVendaAgrupMes();
    ASSERT_EQ(saidas.size(), 1u) << S(mensagens().join('|'));
    const QString t = texto();
    // The margin prints with one decimal and a percent sign: 43,3333 becomes "43,3%", and 0
    // becomes "0,0%".
    for (const char *parte : {"Relatorio de venda por Mês", "Vendas do trimestre", "Empresa 1", "Mês", "Valor Vendas",
                              "Valor Custo", "Valor Lucro", "Margem", "2024/03", "150,00", "43,3%", "2024/04", "0,0%",
                              "-10,00"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(parte))) << parte;
}

TEST_F(Gerenciais, PeriodCountsItsLastDayWhole)
{
    // A sale stored with its time of day belongs to the period that ends on its day.
    sql(QStringLiteral("UPDATE SAIDA SET SAIDATA = '2024-03-06 18:30:00' WHERE PEDIDO = 101"));
    TFiltroVendas filtro;
    filtro.Empresa = 1;
    filtro.De = QDate(2024, 3, 6);
    filtro.Ate = QDate(2024, 3, 6);
    // With De = Ate = the 6th, every data source still finds sale 101 despite its time of day. The
    // month total is its `SAIDVALPROD` of 45.
    auto produtos = DadosProdutosVenDev(dm->ADOQGerencial, filtro, 7, false);
    EXPECT_EQ(linhas(*produtos, {"DESCRICAO", "VLR_TOT_V", "VLR_TOT_D"}),
              (QStringList{"DESCRICAO=Arroz 5kg VLR_TOT_V=20 VLR_TOT_D=25"}));
    auto vendas = DadosProdutosVenDevVenda(dm->ADOQGerencial, filtro, 7);
    EXPECT_EQ(linhas(*vendas, {"PEDIDO", "QTD", "Q_DEVOL"}), (QStringList{"PEDIDO=101 QTD=1 Q_DEVOL=0", "PEDIDO=101 QTD=0 Q_DEVOL=1"}));
    auto meses = DadosVendaMes(dm->ADOQGerencial, filtro);
    EXPECT_EQ(linhas(*meses, {"MES", "VALOR"}), (QStringList{"MES=2024/03 VALOR=45"}));

    // The day after the period is still out.
    filtro.De = filtro.Ate = QDate(2024, 3, 5);
    // A period on the 5th finds only sale 100: 100 + 10 - 5 = 105.
    auto antes = DadosVendaMes(dm->ADOQGerencial, filtro);
    EXPECT_EQ(linhas(*antes, {"MES", "VALOR"}), (QStringList{"MES=2024/03 VALOR=105"}));
}

TEST(FiltrosGerenciais, TextForms)
{
    QString erro;
    // The filter's text form lists `key=value` pairs separated by ";", with a period written
    // "dd/MM/yyyy-dd/MM/yyyy" and type lists separated by ",". `Texto()` gives back the same text.
    const auto v = TFiltroVendas::DeTexto(QStringLiteral("empresa=1;periodo=01/03/2024-31/03/2024;cliente=5;vendedor=2;tipos=1,3"), &erro);
    ASSERT_TRUE(v) << S(erro);
    EXPECT_EQ(S(v->Texto()), "empresa=1;periodo=01/03/2024-31/03/2024;cliente=5;vendedor=2;tipos=1,3");
    // A period with nothing after "-" leaves `Ate` empty, and "abertas" maps to
    // `Situacao::Abertas`.
    const auto t = TFiltroTransferencia::DeTexto(QStringLiteral("empresa=1;periodo=01/03/2024-;origem=2;situacao=abertas"), &erro);
    ASSERT_TRUE(t) << S(erro);
    EXPECT_EQ(t->Estado, TFiltroTransferencia::Situacao::Abertas);
    EXPECT_FALSE(t->Ate.has_value());
    EXPECT_EQ(S(t->Texto()), "empresa=1;periodo=01/03/2024-;origem=2;situacao=abertas");
    // Among the inputs are an impossible date, a ";" inside a type list, an unknown situation and
    // extra words after a number. The check passes when at least one of the two parsers returns
    // nothing.
    for (const char *ruim : {"periodo=32/03/2024", "tipos=1;2", "situacao=perdidas", "empresa=1 OR 1=1"}) {
        EXPECT_FALSE(TFiltroVendas::DeTexto(QString::fromUtf8(ruim)) && TFiltroTransferencia::DeTexto(QString::fromUtf8(ruim)))
            << ruim;
    }
}

namespace {

// Sheets 501 and 502 of product 1 (its photo stored with a Windows path), the payment 40 of a
// payable, depots of two companies and three transfers: 10 and 11 on their way, 12 received.
const char *const kEstoque = R"(
INSERT INTO MAQCOR (MAQCOR, CORDES) VALUES (1, 'Massa Branca');
INSERT INTO COLECAO (CODCOL, NOMCOL) VALUES (1, 'Matriz Verão');
UPDATE PRODUTO SET PRODFOTO = 'C:\Fotos\Peca 1.jpg', PRODPESOB = 1.25, ATLICAC = 'Aplicar a frio', CODCOLECAO = 1 WHERE PRODUTO = 1;
INSERT INTO FICHA (cod_ficha, cod_banca, cod_cli, cod_pro, COR, cod_ped, dat_cad, descricao, quant_incial) VALUES (501, 1001, 1002, 1, 1, 100, '2024-03-01', 'Costurar bolsos', 40);
INSERT INTO FICHA (cod_ficha, cod_banca, cod_cli, cod_pro, cod_ped, dat_cad, descricao, quant_incial) VALUES (502, 1002, 1001, 2, 101, '2024-03-02', 'Bordar gola', 12);
INSERT INTO FORMA_PAGTO (FORMPAG, FORMPAGTIPO) VALUES (2, 'Cheque');
UPDATE CLIENTE SET CLIEFISIJUR = 'J', CLIECNPJ = '11.222.333/0001-81' WHERE CLIECODIGO = 1002;
INSERT INTO TIT_PAG (TITPAG, EMPCODIGO, FORNCODIGO, FORMPAG, TITPAGNUMDOC, TITPAGORDEM) VALUES (1, 1, 1002, 2, ' NF 77 ', '1/2');
INSERT INTO TIT_PAG_BAIXA (EMPBAIXA, CODPAG, TITPAG, EMPCODIGO, VALTOTAL, DATABAIX, SITUACAO) VALUES (1, 40, 1, 1, 1234.56, '2024-03-10', 'A');
INSERT INTO TIT_PAG (TITPAG, EMPCODIGO, FORNCODIGO, TITPAGNUMDOC) VALUES (2, 1, 1002, 'NF 78');
INSERT INTO TIT_PAG_BAIXA (EMPBAIXA, CODPAG, TITPAG, EMPCODIGO, VALTOTAL, DATABAIX, SITUACAO) VALUES (1, 40, 2, 1, 999, '2024-03-10', 'C');
INSERT INTO DEPOSITO (DEPOSITO, DEPONOME, EMPCODIGO) VALUES (1, 'Central', 1), (2, 'Loja Norte', 2), (3, 'Depósito Sul', 1);
INSERT INTO MOV_ESTOQUE (EMPCODIGO, CODMOVEST, MOVDATA, DEPOSRETI, DEPOSDEST, USUREC) VALUES (1, 10, '2024-03-12 14:00:00', 1, 2, 0), (1, 11, '2024-03-13 09:00:00', 2, 1, 0), (1, 12, '2024-03-14 10:00:00', 1, 3, 5);
INSERT INTO MOV_ESTOQUE_PROD (EMPCOD, CODMOV, CODPRO, QUAMOV, VALUNI, DEPRET, DEPENV) VALUES (1, 10, 1, 5, 20, 1, 2), (1, 10, 2, 2.5, 8, 1, 2), (1, 11, 1, 3, 20, 2, 1), (1, 12, 2, 1, 8, 1, 3)
)";

// Adds stock data on top of the sales fixture. The user name and company caption are set so the
// printed headers can be checked.
class Estoque : public Gerenciais {
protected:
    void SetUp() override
    {
        Gerenciais::SetUp();
        sql(QString::fromUtf8(kEstoque));
        NomeUsuario = QStringLiteral("ADMIN");
        NomeFantasia = QStringLiteral("Loja Centro");
    }
    // Pictures in a PDF, by pdfimages.
    static int imagens(const QString &pdf)
    {
        const auto r = frota::test::runTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
        return int(r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts).size()) - 2;
    }
};

} // namespace

TEST_F(Estoque, SheetsWithStubsAndBarcodes)
{
    dm->FiltroFicha = {502, 501};
    dm->TextoFicha1 = QStringLiteral("Costura");
    dm->TextoFicha2 = QStringLiteral("Acabamento");
    dm->ImprimirFicha1();
    dm->ImprimirFicha2();
    ASSERT_EQ(saidas.size(), 2u) << S(mensagens().join('|'));
    EXPECT_EQ(S(saidas[0].relatorio), "ppRFicha1");
    EXPECT_EQ(S(saidas[1].relatorio), "ppRFicha2");
    for (size_t i = 0; i < 2; ++i) {
        const QString t = texto(i);
        for (const char *parte : {"FICHA DE PRODUÇÃO", "Nº 501", "Nº 502", "Nome", "Maria", "Quantidade", "40",
                                  "01/03/2024", "Costurar bolsos", "Costura", "Assinatura"})
            EXPECT_TRUE(t.contains(QString::fromUtf8(parte))) << i << parte;
        // `TextoFicha2` appears only in the second layout, while `TextoFicha1` is in both.
        EXPECT_EQ(t.contains(QStringLiteral("Acabamento")), i == 1);
        const QStringList codigos = frota::test::codigosDeBarras(saidas[i].pdf);
        // Each sheet carries its number as a CODE-39 barcode, in both layouts.
        EXPECT_TRUE(codigos.contains(QStringLiteral("CODE-39:501")) && codigos.contains(QStringLiteral("CODE-39:502")))
            << S(codigos.join(' '));
    }
    EXPECT_LT(texto(0).indexOf(QStringLiteral("Nº 501")), texto(0).indexOf(QStringLiteral("Nº 502")));

    // With no sheet selected, both prints add no output, and each one adds the message once.
    dm->FiltroFicha.clear();
    dm->ImprimirFicha1();
    dm->ImprimirFichaC();
    EXPECT_EQ(saidas.size(), 2u);
    EXPECT_EQ(mensagens(), (QStringList{QStringLiteral("Nenhuma ficha selecionada"), QStringLiteral("Nenhuma ficha selecionada")}));
}

TEST_F(Estoque, ProductionSheetWithThePhotoFoundThroughThePathMap)
{
    QDir(home.path()).mkpath(QStringLiteral("fotos"));
    QImage foto(60, 40, QImage::Format_RGB32);
    foto.fill(Qt::darkGreen);
    ASSERT_TRUE(foto.save(home.file(QStringLiteral("fotos/Peca 1.jpg")), "JPG"));
    // The `[Caminhos]` entry maps the stored Windows prefix "C:\Fotos\" to the home `fotos`
    // folder.
    frota::test::writeHomeFile(home, QStringLiteral("frota.ini"),
                               QStringLiteral("[Caminhos]\r\nC:\\Fotos\\=%1/fotos/\r\n").arg(home.path()).toUtf8());
    // The lowercase "c:\fotos\" still matches that prefix, and the file name with its space is
    // kept.
    EXPECT_EQ(ArquivoFotoProduto(QStringLiteral("c:\\fotos\\Peca 1.jpg")), home.file(QStringLiteral("fotos/Peca 1.jpg")));

    // Sheet 501 is product 1, which has the photo; sheet 502 is product 2, which has none.
    dm->FiltroFicha = {501, 502};
    dm->ImprimirFichaC();
    ASSERT_EQ(saidas.size(), 1u) << S(mensagens().join('|'));
    EXPECT_EQ(frota::test::pdfPages(saidas[0].pdf), 2);   // one page per sheet
    // Sheet 501's photo in both blocks; sheet 502's product has none.
    EXPECT_EQ(imagens(saidas[0].pdf), 2);
    const QString t = texto();
    for (const char *parte : {"ORDEM DE SEVIÇO", "Nº 501", "CLIENTE", "Alvorada", "PEÇA", "Arroz 5kg", "CÓD. PEÇA",
                              "MASSA", "Massa Branca", "KG MASSA", "1,250", "MATRIZ", "Matriz Verão", "ENTREGA",
                              "APLICAÇÃO", "Aplicar a frio", "OPERADOR", "QUANT."})
        EXPECT_TRUE(t.contains(QString::fromUtf8(parte))) << parte;
    EXPECT_EQ(t.count(QStringLiteral("Nº 501")), 2);

    // A photo that is not there leaves the pictures empty.
    QFile::remove(home.file(QStringLiteral("fotos/Peca 1.jpg")));
    // The photo file is gone, but the sheet still prints as a second output with no pictures.
    dm->ImprimirFichaC();
    ASSERT_EQ(saidas.size(), 2u);
    EXPECT_EQ(imagens(saidas[1].pdf), 0);
}

TEST_F(Estoque, PayableReceiptInWords)
{
    // Payment 40 has two rows: title 1 worth 1234.56 in situation 'A', and title 2 worth 999 in
    // situation 'C'.
    dm->CodRegistro = QStringLiteral("40");
    dm->ImprimirReciboTitPag();
    ASSERT_EQ(saidas.size(), 1u) << S(mensagens().join('|'));
    // The report command is left disconnected after printing.
    EXPECT_FALSE(dm->ADOCRelatorio.connected());
    const QString t = texto();
    // The place and date line joins company 1's city with the payment date in words, as
    // `FN_DATAEXTENSO` writes it.
    for (const char *parte : {"RECIBO", "VALOR", "R$ 1.234,56", "Recebi (emos) de", "Loja Centro", "a quantia de",
                              "mil duzentos e trinta e quatro reais", "cinquenta e seis centavos",
                              "Referente ao pagamento de Cheque Nº NF 77 1/2", "EMITENTE", "Alvorada", "CNPJ",
                              "11.222.333/0001-81", "Para os devidos efeitos assino o presente",
                              "Campinas 10 de março de 2024"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(parte))) << parte;
    EXPECT_FALSE(t.contains(QStringLiteral("999")));   // an undone payment
}

TEST_F(Estoque, TransferDocumentByLayoutCode)
{
    dm->CodMovEstoque = QStringLiteral("10");
    // Transfer 10 fills the origin and destination depot names and the date in dd/MM/yyyy form.
    dm->TransferenciaDepositos();
    EXPECT_EQ(S(dm->DepositoOrigem), "Central");
    EXPECT_EQ(S(dm->DepositoDestino), "Loja Norte");
    EXPECT_EQ(S(dm->DataTransferencia), "12/03/2024");

    const struct {
        const char *modelo;
        const char *relatorio;
    } casos[] = {{"A4T", "ppRTransferencia"}, {"A4L", "ppRProdTrans"}, {"XYZ", nullptr}};
    for (const auto &c : casos) {
        saidas.clear();
        ui.clear();
        dm->ModeloTransferencia = QString::fromLatin1(c.modelo);
        dm->ImprimirTransferencia();
        if (!c.relatorio) {
            EXPECT_TRUE(saidas.empty());
            EXPECT_EQ(mensagens(), QStringList{QStringLiteral("Modelo de transferência inválido: XYZ")});
            continue;
        }
        ASSERT_EQ(saidas.size(), 1u) << c.modelo;
        EXPECT_EQ(S(saidas[0].relatorio), c.relatorio);
        const QString t = texto();
        // Item quantities 5 and 2.5 add to the "7,50" total.
        for (const char *parte : {"TRANSFERENCIA DE MERCADORIA", "Loja Centro", "Nº", "10", "Origem:", "Central", "Destino:",
                                  "Loja Norte", "DATA", "12/03/2024", "Código de Barras", "Descrição", "Marca", "Quant.",
                                  "Arroz 5kg", "5,00", "2,50", "Quant. Itens:", "7,50"})
            EXPECT_TRUE(t.contains(QString::fromUtf8(parte))) << c.modelo << " " << parte;
        const bool completo = QLatin1String(c.modelo) == QLatin1String("A4T");
        for (const char *parte : {"Usuario:", "ADMIN", "Assinatura (Separação)", "Assinatura (Envio)",
                                  "Assinatura (Transportador)", "Assinatura (Recebimento)"})
            EXPECT_EQ(t.contains(QString::fromUtf8(parte)), completo) << c.modelo << " " << parte;
        // "A4T" prints the document twice, with the user and signature lines; "A4L" prints it
        // once, without them.
        EXPECT_EQ(int(t.count(QStringLiteral("TRANSFERENCIA DE MERCADORIA"))), completo ? 2 : 1);
    }
}

TEST_F(Estoque, TransferListsAndValues)
{
    TFiltroTransferencia filtro;
    filtro.Empresa = 1;
    // Open means not yet received (`USUREC` 0): transfers 10 and 11 qualify, while 12 was received
    // by user 5. Transfer 10 is worth 5 x 20 + 2.5 x 8 = 120, and transfer 11 is worth 3 x 20 =
    // 60.
    filtro.Estado = TFiltroTransferencia::Situacao::Abertas;
    EXPECT_EQ(linhas(*DadosTransferencias(dm->ADOQGerencial, filtro),
                     {"CODMOVEST", "Retirar", "DESTINO", "QUANTITEN", "QUANTTOTA", "VALTOTMOV"}),
              (QStringList{"CODMOVEST=10 Retirar=Central DESTINO=Loja Norte QUANTITEN=2 QUANTTOTA=7,5 VALTOTMOV=120",
                           "CODMOVEST=11 Retirar=Loja Norte DESTINO=Central QUANTITEN=1 QUANTTOTA=3 VALTOTMOV=60"}));
    filtro.Estado = TFiltroTransferencia::Situacao::Todas;
    filtro.De = QDate(2024, 3, 13);
    // Transfer 12 at 10:00 on the 14th is still inside the period.
    filtro.Ate = QDate(2024, 3, 14);   // the whole last day
    EXPECT_EQ(linhas(*DadosTransferencias(dm->ADOQGerencial, filtro), {"CODMOVEST"}),
              (QStringList{"CODMOVEST=11", "CODMOVEST=12"}));

    dm->FiltroTransferencia = TFiltroTransferencia();
    dm->FiltroTransferencia.Estado = TFiltroTransferencia::Situacao::Abertas;
    dm->DescricaoFiltro = QStringLiteral("Em aberto");
    // The listing totals 120 + 60 = 180,00 in value and 7,5 + 3 = 10,50 in quantity.
    dm->ImprimirTransfListagem();
    for (const bool valores : {false, true}) {
        dm->ExibirValores = valores;
        // The products report prints once without values and once with them, as `texto(1)` and
        // `texto(2)`.
        dm->ImprimirTransfRelProdTodos();
    }
    ASSERT_EQ(saidas.size(), 3u) << S(mensagens().join('|'));
    const QString lista = texto(0);
    for (const char *parte : {"TRANSFERENCIA DE ESTOQUE", "Loja Centro", "Em aberto", "TRANSFERENCIA EM ABERTO", "Código",
                              "Retirado de", "Enviado para", "Itens", "Q. Unitaria", "Valor", "12/03/2024", "120,00",
                              "180,00", "10,50"})
        EXPECT_TRUE(lista.contains(QString::fromUtf8(parte))) << parte;
    for (const size_t i : {size_t(1), size_t(2)}) {
        const QString t = texto(i);
        const bool valores = i == 2;
        EXPECT_TRUE(t.contains(QStringLiteral("Relatorio de produtos tramsferidos")));
        EXPECT_TRUE(t.contains(QStringLiteral("Quantidade de produtos")));
        EXPECT_TRUE(t.contains(QStringLiteral("Loja destino")));
        EXPECT_EQ(t.contains(QStringLiteral("Vlr. unit")), valores);
        EXPECT_EQ(t.contains(QStringLiteral("Vlr. Total")), valores);
        EXPECT_EQ(t.contains(QStringLiteral("100,00")), valores);   // 5 x 20
        EXPECT_EQ(t.contains(QStringLiteral("180,00")), valores);   // the sum of the values
    }
}

TEST_F(Estoque, PendingTransfersToSendAndToReceive)
{
    // `true` lists what company 1 must still send: transfer 10 toward Loja Norte. `false` lists
    // what it must receive: transfer 11 from Loja Norte. `DEPONOME` is the other depot in each
    // case.
    EXPECT_EQ(linhas(*DadosTransferenciasPendentes(dm->ADOQGerencial, 1, true), {"DEPONOME", "PRODNOME", "QTD", "CODB"}),
              (QStringList{"DEPONOME=Loja Norte PRODNOME=Arroz 5kg QTD=5 CODB=7891000100103",
                           "DEPONOME=Loja Norte PRODNOME=Feijão 1kg QTD=2,5 CODB=7891000200209"}));
    EXPECT_EQ(linhas(*DadosTransferenciasPendentes(dm->ADOQGerencial, 1, false), {"DEPONOME", "PRODNOME", "QTD"}),
              (QStringList{"DEPONOME=Loja Norte PRODNOME=Arroz 5kg QTD=3"}));

    // "E" prints the sending list and "R" the receiving list, in that order in `saidas`.
    for (const char *tipo : {"E", "R"}) {
        dm->TipoTransferencia = QString::fromLatin1(tipo);
        dm->ImprimirTransfTodas();
    }
    ASSERT_EQ(saidas.size(), 2u) << S(mensagens().join('|'));
    const QString enviar = texto(0), receber = texto(1);
    for (const char *parte : {"TRANSFERENCIA DE MERCADORIA", "Usuario:", "ADMIN", "Loja Centro", "Quant. Itens:"}) {
        EXPECT_TRUE(enviar.contains(QString::fromUtf8(parte))) << parte;
        EXPECT_TRUE(receber.contains(QString::fromUtf8(parte))) << parte;
    }
    EXPECT_TRUE(enviar.contains(QStringLiteral("Enviar")) && enviar.contains(QStringLiteral("Destino")));
    EXPECT_TRUE(receber.contains(QStringLiteral("Receber")) && receber.contains(QStringLiteral("Origem")));
    EXPECT_FALSE(enviar.contains(QStringLiteral("Receber")));
}
