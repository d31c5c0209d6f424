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

namespace {

std::string S(const QString &s) { return s.toStdString(); }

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
        for (int r = 0; r < p.rowCount(); ++r) {
            p.setCurrentRow(r);
            QStringList l;
            for (const QString &c : campos)
                l << c + QLatin1Char('=') + frota::FormatValue(p.value(c), QString());
            out << l.join(QLatin1Char(' '));
        }
        p.setCurrentRow(0);
        return out;
    }
};

} // namespace

TEST_F(Gerenciais, ProductsSoldAndReturnedByProduct)
{
    TFiltroVendas filtro;
    filtro.Empresa = 1;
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
    EXPECT_EQ(linhas(*outro, {"DESCRICAO", "Q_VOLUME_V", "VLR_TOT_V"}),
              (QStringList{"DESCRICAO=Arroz 5kg Q_VOLUME_V=7 VLR_TOT_V=175"}));

    // A typed selection: a period, a customer.
    filtro.De = QDate(2024, 3, 6);
    auto periodo = DadosProdutosVenDev(dm->ADOQGerencial, filtro, 7, false);
    EXPECT_EQ(linhas(*periodo, {"DESCRICAO", "VLR_TOT_V", "VLR_TOT_D"}),
              (QStringList{"DESCRICAO=Arroz 5kg VLR_TOT_V=20 VLR_TOT_D=25"}));
    filtro.De.reset();
    filtro.Cliente = 1001;
    auto cliente = DadosProdutosVenDev(dm->ADOQGerencial, filtro, 7, false);
    EXPECT_EQ(linhas(*cliente, {"DESCRICAO", "VLR_TOT_V"}),
              (QStringList{"DESCRICAO=Arroz 5kg VLR_TOT_V=51", "DESCRICAO=Feijão 1kg VLR_TOT_V=0"}));
}

TEST_F(Gerenciais, ProductsByCustomerAndLineByLine)
{
    TFiltroVendas filtro;
    auto p = DadosProdutosVenDev(dm->ADOQGerencial, filtro, 7, true);
    EXPECT_EQ(linhas(*p, {"CLIENOME", "DESCRICAO", "VLR_TOT_V", "VLR_TOT_D", "TOTAL"}),
              (QStringList{"CLIENOME=Alvorada DESCRICAO=Arroz 5kg VLR_TOT_V=20 VLR_TOT_D=25 TOTAL=-5",
                           "CLIENOME=Maria DESCRICAO=Arroz 5kg VLR_TOT_V=51 VLR_TOT_D=0 TOTAL=51",
                           "CLIENOME=Maria DESCRICAO=Feijão 1kg VLR_TOT_V=0 VLR_TOT_D=0 TOTAL=0"}));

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
    dm->ImprimirProdutosVenDev();
    dm->ImprimirProdutosVenDev_clie();
    dm->ImprimirProdutosVenDev_Venda();
    ASSERT_EQ(saidas.size(), 3u) << S(mensagens().join('|'));
    const QString t = texto(0);
    for (const char *parte : {"Relatório de Produtos Vendidos", "Loja do Relatório", "Período de março", "DESCRICAO",
                              "Q. Venda", "Q. Devol.", "Vlr Unit. Venda", "Vlr Unit. Devol.", "Total Venda", "Total Devol.",
                              "Vlr Total", "Arroz 5kg", "23,67", "71,00", "46,00", "TOTAL GERAL"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(parte))) << parte;
    const QString c = texto(1);
    for (const char *parte : {"Relatório de Produdos por Cliente", "Cliente", "Alvorada", "TOTAL DO CLIENTE", "-5,00",
                              "TOTAL DO GERAL", "Vlr. Vendas"})
        EXPECT_TRUE(c.contains(QString::fromUtf8(parte))) << parte;
    const QString v = texto(2);
    for (const char *parte : {"Relatório de produtos vendidos", "VALOR TOTAL", "TOTAL GERAL", "$ 51,00", "-$ 5,00", "$ 46,00"})
        EXPECT_TRUE(v.contains(QString::fromUtf8(parte))) << parte;
}

TEST_F(Gerenciais, BusinessDayStartsAtNineByTheServerClock)
{
    EXPECT_EQ(InicioDiaComercial(QDateTime(QDate(2024, 3, 10), QTime(8, 59, 59))), QDate(2024, 3, 9));
    EXPECT_EQ(InicioDiaComercial(QDateTime(QDate(2024, 3, 10), QTime(9, 0))), QDate(2024, 3, 10));
    EXPECT_EQ(InicioDiaComercial(QDateTime(QDate(2024, 3, 1), QTime(0, 0))), QDate(2024, 2, 29));

    // From the 6th: sale 101 only (the cancelled 102 left out, 103 and 104 are other days).
    auto p = DadosProdutosDoDia(dm->ADOQGerencial, 1, QDate(2024, 3, 6));
    EXPECT_EQ(linhas(*p, {"NOME", "QUANT", "VALOR"}),
              (QStringList{"NOME=Arroz 5kg QUANT=8 VALOR=195"}));
    auto antes = DadosProdutosDoDia(dm->ADOQGerencial, 1, QDate(2024, 3, 5));
    EXPECT_EQ(linhas(*antes, {"NOME", "QUANT", "VALOR"}),
              (QStringList{"NOME=Arroz 5kg QUANT=10 VALOR=246", "NOME=Feijão 1kg QUANT=0 VALOR=0"}));

    // The server's clock of the embedded database is this machine's.
    const QDateTime agora = RelogioServidor(dm->ADOQGerencial);
    EXPECT_LE(std::abs(agora.secsTo(QDateTime::currentDateTime())), 5);
}

TEST_F(Gerenciais, BusinessDayTicketOnTheCashReportPrinter)
{
    const QString hoje = QDate::currentDate().toString(Qt::ISODate);
    sql(QStringLiteral("INSERT INTO SAIDA (EMPCODIGO, PEDIDO, SAIDATA, SAIDTIP) VALUES (1, 200, '%1', 1);"
                       "INSERT INTO SAIDA_PROD (EMPCODIGO, PEDIDO, ITEM, PRODUTO, SAIDPRODQUANT, SAIDPRODVALUN) "
                       "VALUES (1, 200, 1, 2, 3, 7.5)").arg(hoje));
    frota::test::writeHomeFile(home, QStringLiteral("frota.ini"),
                               "[Delivery]\r\nImpressora_caixa=Caixa\r\nImpressora_rel_caixa=Relatorios\r\n");
    dm->ImprimirProdutosVendidos();
    ASSERT_EQ(saidas.size(), 1u) << S(mensagens().join('|'));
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
    for (const char *parte : {"Relatorio de venda por Mês", "Vendas do trimestre", "Empresa 1", "Mês", "Valor Vendas",
                              "Valor Custo", "Valor Lucro", "Margem", "2024/03", "150,00", "43,3%", "2024/04", "0,0%",
                              "-10,00"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(parte))) << parte;
}

TEST(FiltrosGerenciais, TextForms)
{
    QString erro;
    const auto v = TFiltroVendas::DeTexto(QStringLiteral("empresa=1;periodo=01/03/2024-31/03/2024;cliente=5;vendedor=2;tipos=1,3"), &erro);
    ASSERT_TRUE(v) << S(erro);
    EXPECT_EQ(S(v->Texto()), "empresa=1;periodo=01/03/2024-31/03/2024;cliente=5;vendedor=2;tipos=1,3");
    const auto t = TFiltroTransferencia::DeTexto(QStringLiteral("empresa=1;periodo=01/03/2024-;origem=2;situacao=abertas"), &erro);
    ASSERT_TRUE(t) << S(erro);
    EXPECT_EQ(t->Estado, TFiltroTransferencia::Situacao::Abertas);
    EXPECT_FALSE(t->Ate.has_value());
    EXPECT_EQ(S(t->Texto()), "empresa=1;periodo=01/03/2024-;origem=2;situacao=abertas");
    for (const char *ruim : {"periodo=32/03/2024", "tipos=1;2", "situacao=perdidas", "empresa=1 OR 1=1"}) {
        EXPECT_FALSE(TFiltroVendas::DeTexto(QString::fromUtf8(ruim)) && TFiltroTransferencia::DeTexto(QString::fromUtf8(ruim)))
            << ruim;
    }
}
