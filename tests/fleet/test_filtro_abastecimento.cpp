// Which supplies the list and the reports select for a company, a period and a search text.

#include <gtest/gtest.h>
#include <algorithm>
#include <optional>

#include "fleet/AbastecimentoFixture.h"
#include "fleet/ConsultasAbastecimento.h"
#include "fleet/FiltroLancamentos.h"
#include "platform/db/Query.h"

using frota::test::AbastecimentoFixture;

namespace {

class FiltroAbastecimentoTest : public AbastecimentoFixture {
protected:
    void SetUp() override
    {
        AbastecimentoFixture::SetUp();
        // Company 1: supplies on 05/01, 10/01 (truck, diesel, D'Ávila, card) and 20/01;
        // a toll entry (not a supply); one supply of company 2; one supply without supplier.
        a = lancamentoAnterior(1, "2024-01-05", "1000");
        b = lancamentoAnterior(2, "2024-01-10", "5000");
        db->exec("UPDATE CONSUMO_VEICULOS SET CODTIP=2, CODCON=2, TIPPAG=2 WHERE CODIGO=?", {b});
        c = lancamentoAnterior(1, "2024-01-20", "1300");
        lancamentoAnterior(1, "2024-01-21", "1400", 1, "P");
        lancamentoAnterior(1, "2024-01-22", "1500", 2);
        semFornecedor = lancamentoAnterior(2, "2024-01-25", "5400");
        db->exec("UPDATE CONSUMO_VEICULOS SET CODCON=NULL WHERE CODIGO=?", {semFornecedor});
    }

    std::vector<int> codigos(const QString &sql, const FiltroConsulta &f)
    {
        frota::db::Query q(DM1->ADOCExecut);
        q.setSql(sql);
        f.aplicar(q);
        q.open();
        std::vector<int> r;
        for (; !q.eof(); q.next())
            r.push_back(q.asInteger("CODIGO"));
        return r;
    }

    // The list's rows; both ways through a period must give the same ones, and the footer's
    // statement the same count.
    std::vector<int> lista(std::optional<QDate> de, std::optional<QDate> ate, const QString &busca, int empresa = 1)
    {
        std::vector<int> r[2];
        int i = 0;
        for (CaminhoPeriodo c : {CaminhoPeriodo::PorData, CaminhoPeriodo::PorCodigo}) {
            const FiltroConsulta f = MontarFiltroAbastecimento(empresa, de, ate, busca, c);
            r[i] = codigos(SqlListaAbastecimentos(f) + QStringLiteral(" Order by ") + OrdemListaAbastecimentos, f);
            if (!f.usaCadastros) {
                EXPECT_EQ(codigos(SqlTotaisAbastecimentos(f) + QStringLiteral(" Order by CODIGO"), f), r[i]);
            }
            ++i;
        }
        EXPECT_EQ(r[0], r[1]);
        return r[0];
    }

    int a = 0, b = 0, c = 0, semFornecedor = 0;
};

TEST_F(FiltroAbastecimentoTest, Period)
{
    using V = std::vector<int>;
    const std::optional<QDate> nada;
    EXPECT_EQ(lista(nada, nada, ""), (V{a, b, c, semFornecedor}));   // no dates: every supply of the company
    EXPECT_EQ(lista(QDate(2024, 1, 10), nada, ""), (V{b, c, semFornecedor}));
    EXPECT_EQ(lista(nada, QDate(2024, 1, 10), ""), (V{a, b}));         // both ends included
    EXPECT_EQ(lista(QDate(2024, 1, 10), QDate(2024, 1, 10), ""), (V{b}));
    EXPECT_EQ(lista(QDate(2024, 1, 20), QDate(2024, 1, 10), ""), V{});  // "ate" before "De"
    EXPECT_EQ(lista(nada, nada, "", 2).size(), 1u);
}

TEST(CaminhoPeriodoTest, CheaperWayThroughAPeriod)
{
    const QDate primeira(2020, 1, 1), ultima(2024, 12, 31);
    const std::optional<QDate> nada;
    struct Caso {
        std::optional<QDate> de, ate;
        CaminhoPeriodo esperado;
    };
    for (const Caso &c : std::vector<Caso>{
             {nada, nada, CaminhoPeriodo::PorCodigo},
             {QDate(2024, 12, 31), nada, CaminhoPeriodo::PorData},                    // today: a few rows at the end
             {QDate(2025, 3, 1), nada, CaminhoPeriodo::PorData},                      // after every supply
             {nada, QDate(2019, 1, 1), CaminhoPeriodo::PorData},                      // before every supply
             {nada, QDate(2021, 1, 1), CaminhoPeriodo::PorCodigo},                    // the start of the data
             {QDate(2022, 1, 1), nada, CaminhoPeriodo::PorCodigo},                    // most of the data
             {QDate(2021, 3, 1), QDate(2021, 3, 31), CaminhoPeriodo::PorData},        // one old month
             {QDate(2024, 1, 20), QDate(2024, 1, 10), CaminhoPeriodo::PorData},       // empty period
         })
        EXPECT_EQ(EscolherCaminhoPeriodo(c.de, c.ate, primeira, ultima), c.esperado);
    EXPECT_EQ(EscolherCaminhoPeriodo(QDate(2024, 1, 1), nada, QDate(), QDate()), CaminhoPeriodo::PorCodigo);
}

TEST_F(FiltroAbastecimentoTest, SearchText)
{
    using V = std::vector<int>;
    const std::optional<QDate> nada;
    struct Caso {
        const char *busca;
        V esperado;
    };
    const std::vector<Caso> casos = {
        {"gol", {a, c}},                    // vehicle description, any case
        {"xyz9", {b, semFornecedor}},       // plate
        {"DIESEL", {b}},                    // fuel type
        {"dinheiro", {a, c, semFornecedor}},// payment form
        {"d'ávila", {b}},                   // supplier; the apostrophe matches itself
        {"'", {b}},
        {"G_l", {a, c}},                    // "_" is any one character
        {"Posto%Central", {a, c}},          // "%" is any run
        {"100%", {b}},
        {"nada disso", {}},
        {"Gol'; DELETE FROM CONSUMO_VEICULOS; --", {}},
    };
    for (const Caso &k : casos)
        EXPECT_EQ(lista(nada, nada, QString::fromUtf8(k.busca)), k.esperado) << k.busca;
    EXPECT_EQ(count("CONSUMO_VEICULOS"), 6);
}

TEST_F(FiltroAbastecimentoTest, ReportsLeaveOutEntriesWithoutSupplier)
{
    const FiltroConsulta f = MontarFiltroAbastecimento(1, std::nullopt, std::nullopt, QString());
    const frota::db::Dialect d = DM1->ADOCExecut.dialect();
    using V = std::vector<int>;
    // By supplier: "Posto Central" (a, c, and the toll entry: reports do not look at the kind)
    // before "Posto D'Ávila" (b).
    const std::vector<int> porFornecedor = codigos(SqlRelatorioAbastecimentos(d, f, RelatorioAbastecimento::Fornecedor), f);
    EXPECT_EQ(porFornecedor.size(), 4u);
    EXPECT_EQ(porFornecedor.back(), b);
    EXPECT_EQ(std::count(porFornecedor.begin(), porFornecedor.end(), semFornecedor), 0);
    // By fuel: "Diesel" (b) before "Gasolina".
    EXPECT_EQ(codigos(SqlRelatorioAbastecimentos(d, f, RelatorioAbastecimento::Combustivel), f).front(), b);
    // By payment form: "Cartão 100%" (b) before "Dinheiro".
    EXPECT_EQ(codigos(SqlRelatorioAbastecimentos(d, f, RelatorioAbastecimento::FormaPagto), f).front(), b);
    // By vehicle text: "ABC1D23 - ..." before "XYZ9K88 - ...".
    EXPECT_EQ(codigos(SqlRelatorioAbastecimentos(d, f, RelatorioAbastecimento::Veiculo), f).back(), b);
    // The period and the search reach the reports too.
    const FiltroConsulta f2 = MontarFiltroAbastecimento(1, QDate(2024, 1, 6), std::nullopt, QStringLiteral("gol"));
    EXPECT_EQ(codigos(SqlRelatorioAbastecimentos(d, f2, RelatorioAbastecimento::Veiculo), f2), (V{c, c + 1}));
}

} // namespace
