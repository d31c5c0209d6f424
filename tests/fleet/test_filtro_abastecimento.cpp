// Which supplies the list and the reports select for a company, a period and a search text.

#include <gtest/gtest.h>
#include <algorithm>
#include <optional>

#include "fleet/AbastecimentoFixture.h"
#include "fleet/ConsultasAbastecimento.h"
#include "fleet/FiltroLancamentos.h"
#include "platform/db/Query.h"
#include "platform/ui/SummaryProvider.h"

using frota::test::AbastecimentoFixture;

namespace {

// The search as the list read it first: the searched columns of the joined registers compared
// with the text. The list filters by the registers' keys instead; both must select the same
// entries, and the footer read from the supplies alone must add up the same figures.
FiltroConsulta buscaNosCadastrosUnidos(int empresa, std::optional<QDate> de, std::optional<QDate> ate,
                                       const QString &busca)
{
    FiltroConsulta f = MontarFiltroAbastecimento(empresa, de, ate, QString());
    if (!busca.isEmpty()) {
        f.condicao += QStringLiteral(" and (MAQDES like ? OR DESLAN like ? OR PLACA like ? OR FORMPAGTIPO like ? OR "
                                     "CLIENOME like ?)");
        for (int i = 0; i < 5; ++i)
            f.valores << QLatin1Char('%') + busca + QLatin1Char('%');
    }
    return f;
}

class FiltroAbastecimentoTest : public AbastecimentoFixture {
protected:
    void SetUp() override
    {
        AbastecimentoFixture::SetUp();
        // Company 1: supplies on 05/01, 10/01 (truck, diesel, D'Ávila, card) and 20/01;
        // a toll entry (not a supply); one supply of company 2; one supply without supplier;
        // one whose vehicle and payment form are missing from their registers; a vehicle and a
        // fuel type without description.
        a = lancamentoAnterior(1, "2024-01-05", "1000");
        b = lancamentoAnterior(2, "2024-01-10", "5000");
        db->exec("UPDATE CONSUMO_VEICULOS SET CODTIP=2, CODCON=2, TIPPAG=2 WHERE CODIGO=?", {b});
        c = lancamentoAnterior(1, "2024-01-20", "1300");
        lancamentoAnterior(1, "2024-01-21", "1400", 1, "P");
        lancamentoAnterior(1, "2024-01-22", "1500", 2);
        semFornecedor = lancamentoAnterior(2, "2024-01-25", "5400");
        db->exec("UPDATE CONSUMO_VEICULOS SET CODCON=NULL WHERE CODIGO=?", {semFornecedor});
        db->exec("INSERT INTO MAQUINAS (MAQCOD, PLACA, MAQDES, STATUS) VALUES (4, 'SEM0D00', NULL, 1)");
        db->exec("INSERT INTO TIPO_LANC_VEICULO (TIPLAN, DESLAN, MODALI) VALUES (4, NULL, 'C')");
        orfao = lancamentoAnterior(99, "2024-01-26", "100");
        db->exec("UPDATE CONSUMO_VEICULOS SET TIPPAG=9, CODTIP=4 WHERE CODIGO=?", {orfao});
        semDescricao = lancamentoAnterior(4, "2024-01-27", "200");
        db->exec("UPDATE CONSUMO_VEICULOS SET CODTIP=4 WHERE CODIGO=?", {semDescricao});
        // Figures that differ from entry to entry, so that the sums tell the entries apart.
        db->exec("UPDATE CONSUMO_VEICULOS SET QUALTR = CODIGO * 1.5, VALTOT = CODIGO * 7.25, ENTREV = CODIGO * 100,"
                 " MEDKMR = CODIGO * 0.3");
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

    // The footer as the grid computes it over a statement.
    frota::ui::SummaryProvider::Totals totais(const QString &sql, const FiltroConsulta &f)
    {
        frota::ui::SqlListSource fonte;
        fonte.connection = &DM1->ADOCExecut;
        fonte.select = sql;
        fonte.bindValues = f.valores;
        using frota::ui::SummaryItem;
        using frota::ui::SummaryKind;
        const QList<SummaryItem> itens = {{QStringLiteral("QUALTR"), SummaryKind::Sum, QString(), QString()},
                                          {QStringLiteral("VALTOT"), SummaryKind::Sum, QString(), QString()},
                                          {QStringLiteral("ENTREV"), SummaryKind::Sum, QString(), QString()},
                                          {QStringLiteral("MEDKMR"), SummaryKind::Average, QString(), QString()},
                                          {QStringLiteral("CODIGO"), SummaryKind::Count, QString(), QString()}};
        frota::ui::SqlSummaryProvider provedor(fonte);
        const auto t = provedor.totals(itens);
        EXPECT_TRUE(t.has_value()) << qPrintable(provedor.lastError().text());
        return t.value_or(frota::ui::SummaryProvider::Totals{});
    }

    // The list's rows. Both ways through a period must give the same ones as the search on the
    // joined registers, and the footer over the supplies alone the same count and sums as over
    // that list.
    std::vector<int> lista(std::optional<QDate> de, std::optional<QDate> ate, const QString &busca, int empresa = 1)
    {
        const FiltroConsulta referencia = buscaNosCadastrosUnidos(empresa, de, ate, busca);
        const QString ordem = QStringLiteral(" Order by ") + OrdemListaAbastecimentos;
        const std::vector<int> esperado = codigos(SqlListaAbastecimentos(referencia) + ordem, referencia);
        const auto somas = totais(SqlListaAbastecimentos(referencia), referencia);
        EXPECT_EQ(somas.rowCount, qint64(esperado.size()));
        for (CaminhoPeriodo c : {CaminhoPeriodo::PorData, CaminhoPeriodo::PorCodigo}) {
            for (const CaminhoBusca &b : caminhosDaBusca(busca)) {
                const FiltroConsulta f = MontarFiltroAbastecimento(empresa, de, ate, busca, c, b);
                const std::string forma = std::string(b.forma == CaminhoBusca::Forma::PelasChaves ? "by keys" : "list")
                                          + (b.veiculos && b.combustiveis && b.formasPagto && b.fornecedores
                                                 ? ", every register" : ", matching registers");
                SCOPED_TRACE(forma);
                EXPECT_EQ(codigos(SqlListaAbastecimentos(f) + ordem, f), esperado) << qPrintable(busca);
                EXPECT_EQ(codigos(SqlTotaisAbastecimentos(f) + ordem, f), esperado) << qPrintable(busca);
                const auto rodape = totais(SqlTotaisAbastecimentos(f), f);
                EXPECT_EQ(rodape.rowCount, somas.rowCount) << qPrintable(busca);
                EXPECT_EQ(rodape.values, somas.values) << qPrintable(busca);
            }
        }
        return esperado;
    }

    // Every way a search can be written: through the list or the keys, over every register or
    // over those the probe found matching.
    std::vector<CaminhoBusca> caminhosDaBusca(const QString &busca)
    {
        CaminhoBusca todos;
        CaminhoBusca todosPelasChaves;
        todosPelasChaves.forma = CaminhoBusca::Forma::PelasChaves;
        CaminhoBusca achados = EscolherCaminhoBusca(DM1->ADOCExecut, busca);
        CaminhoBusca achadosPelaLista = achados;
        achadosPelaLista.forma = CaminhoBusca::Forma::PelaLista;
        CaminhoBusca achadosPelasChaves = achados;
        achadosPelasChaves.forma = CaminhoBusca::Forma::PelasChaves;
        return {todos, todosPelasChaves, achadosPelaLista, achadosPelasChaves};
    }

    int a = 0, b = 0, c = 0, semFornecedor = 0, orfao = 0, semDescricao = 0;
};

TEST_F(FiltroAbastecimentoTest, Period)
{
    using V = std::vector<int>;
    const std::optional<QDate> nada;
    EXPECT_EQ(lista(nada, nada, ""), (V{a, b, c, semFornecedor, orfao, semDescricao}));   // every supply of the company
    EXPECT_EQ(lista(QDate(2024, 1, 10), QDate(2024, 1, 25), ""), (V{b, c, semFornecedor}));
    EXPECT_EQ(lista(nada, QDate(2024, 1, 10), ""), (V{a, b}));         // both ends included
    EXPECT_EQ(lista(QDate(2024, 1, 10), QDate(2024, 1, 10), ""), (V{b}));
    EXPECT_EQ(lista(QDate(2024, 1, 20), QDate(2024, 1, 10), ""), V{});  // "ate" before "De"
    EXPECT_EQ(lista(nada, nada, "", 2).size(), 1u);
}

// Supplies typed late (an old date under a high code), ahead (a later date under a low code), with
// a time in the date, or of another kind: a period walked in code order from its first code to its
// last finds every one of them, as the date index does.
TEST_F(FiltroAbastecimentoTest, PeriodOutOfCodeOrder)
{
    using V = std::vector<int>;
    const std::optional<QDate> nada;
    const int tarde = lancamentoAnterior(1, "2024-01-06", "1100");
    const int cedo = b;
    db->exec("UPDATE CONSUMO_VEICULOS SET CONDAT='2024-02-15' WHERE CODIGO=?", {cedo});
    const int comHora = lancamentoAnterior(2, "2024-01-08 14:30", "5200");
    const int pedagio = lancamentoAnterior(1, "2024-01-04", "900", 1, "P");
    const int outraEmpresa = lancamentoAnterior(1, "2024-01-03", "800", 2);
    EXPECT_EQ(lista(QDate(2024, 1, 6), QDate(2024, 1, 6), ""), (V{tarde}));
    EXPECT_EQ(lista(QDate(2024, 1, 6), QDate(2024, 1, 9), ""), (V{tarde, comHora}));
    EXPECT_EQ(lista(QDate(2024, 2, 1), nada, ""), (V{cedo}));
    EXPECT_EQ(lista(nada, QDate(2024, 1, 5), ""), (V{a}));
    EXPECT_EQ(lista(QDate(2024, 1, 5), QDate(2024, 1, 20), ""), (V{a, c, tarde, comHora}));
    EXPECT_EQ(lista(QDate(2024, 1, 1), QDate(2024, 1, 4), ""), V{});   // a toll and another company only
    EXPECT_EQ(lista(QDate(2023, 1, 1), QDate(2023, 12, 31), ""), V{});  // no entry at all
    EXPECT_EQ(lista(QDate(2024, 1, 3), QDate(2024, 1, 3), "", 2), (V{outraEmpresa}));
    EXPECT_EQ(lista(QDate(2024, 1, 5), QDate(2024, 2, 28), "posto"), lista(QDate(2024, 1, 5), QDate(2024, 2, 28), "POSTO"));
    (void)pedagio;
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
        {"dinheiro", {a, c, semFornecedor, semDescricao}},// payment form
        {"d'ávila", {b}},                   // supplier; the apostrophe matches itself
        {"'", {b}},
        {"G_l", {a, c}},                    // "_" is any one character
        {"Posto%Central", {a, c, orfao, semDescricao}},   // "%" is any run
        {"100%", {b}},
        {"sem0", {semDescricao}},           // a vehicle without description, by its plate
        {"posto", {a, b, c, orfao, semDescricao}},        // one register matches every row but one
        {"a", {a, b, c, semFornecedor, orfao, semDescricao}},   // every register matches
        {"nada disso", {}},
        {"Gol'; DELETE FROM CONSUMO_VEICULOS; --", {}},
    };
    for (const Caso &k : casos)
        EXPECT_EQ(lista(nada, nada, QString::fromUtf8(k.busca)), k.esperado) << k.busca;
    // With a period too.
    EXPECT_EQ(lista(QDate(2024, 1, 6), QDate(2024, 1, 26), QStringLiteral("posto")), (V{b, c, orfao}));
    EXPECT_EQ(count("CONSUMO_VEICULOS"), 8);
}

TEST_F(FiltroAbastecimentoTest, SearchWayFollowsTheMatchingRegistersAndEntries)
{
    struct Caso {
        const char *busca;
        bool veiculos, combustiveis, formasPagto, fornecedores;
        qint64 limite;
        CaminhoBusca::Forma forma;
    };
    using F = CaminhoBusca::Forma;
    // Entries of any company or kind with a supplier: the suppliers of the entries are "Posto ...".
    const qint64 comFornecedor = db->value("select count(*) from CONSUMO_VEICULOS where CODCON is not null").toLongLong();
    ASSERT_GT(comFornecedor, 5);
    for (const Caso &k : std::vector<Caso>{
             {"gol", true, false, false, false, 10000, F::PelasChaves},        // vehicle description
             {"xyz9", true, false, false, false, 10000, F::PelasChaves},       // plate
             {"DIESEL", false, true, false, false, 10000, F::PelasChaves},
             {"dinheiro", false, false, true, false, 10000, F::PelasChaves},
             {"d'ávila", false, false, false, true, 10000, F::PelasChaves},
             {"a", true, true, true, true, 10000, F::PelasChaves},
             {"posto", false, false, false, true, comFornecedor, F::PelaLista},   // as many entries as the limit
             {"posto", false, false, false, true, comFornecedor + 1, F::PelasChaves},
             {"nada disso", false, false, false, false, 10000, F::PelaLista},
         }) {
        SCOPED_TRACE(k.busca);
        const CaminhoBusca c = EscolherCaminhoBusca(DM1->ADOCExecut, QString::fromUtf8(k.busca), k.limite);
        EXPECT_EQ(c.veiculos, k.veiculos);
        EXPECT_EQ(c.combustiveis, k.combustiveis);
        EXPECT_EQ(c.formasPagto, k.formasPagto);
        EXPECT_EQ(c.fornecedores, k.fornecedores);
        EXPECT_EQ(c.forma, k.forma);
    }
    EXPECT_TRUE(EscolherCaminhoBusca(DM1->ADOCExecut, QString()).algumCadastro());
}

TEST_F(FiltroAbastecimentoTest, SearchByKeysReadsOnlyTheEntriesFound)
{
    // The entries found by their register keys are read by their codes, in code order: the
    // company's range of the list index is not walked, and nothing is sorted afterwards.
    const std::optional<QDate> nada;
    for (const auto &[de, ate] : std::vector<std::pair<std::optional<QDate>, std::optional<QDate>>>{
             {nada, nada}, {QDate(2024, 1, 6), QDate(2024, 1, 31)}}) {
        CaminhoBusca chaves = EscolherCaminhoBusca(DM1->ADOCExecut, QStringLiteral("gol"));
        ASSERT_EQ(chaves.forma, CaminhoBusca::Forma::PelasChaves);
        const FiltroConsulta f = MontarFiltroAbastecimento(1, de, ate, QStringLiteral("gol"), CaminhoPeriodo::PorData, chaves);
        frota::db::Query q(DM1->ADOCExecut);
        q.setSql(QStringLiteral("EXPLAIN QUERY PLAN SELECT * FROM (") + SqlListaAbastecimentos(f)
                 + QStringLiteral(") grid_q ORDER BY ") + OrdemListaAbastecimentos);
        f.aplicar(q);
        q.open();
        QStringList passos;
        for (; !q.eof(); q.next())
            passos << q.asString("detail");
        const QString plano = passos.join('\n');
        EXPECT_TRUE(passos.contains(QStringLiteral("SEARCH C USING INTEGER PRIMARY KEY (rowid=?)"))) << qPrintable(plano);
        EXPECT_FALSE(plano.contains(QLatin1String("CONSUMO_VEICULOS_LISTA"))) << qPrintable(plano);
        EXPECT_FALSE(plano.contains(QLatin1String("ORDER BY"))) << qPrintable(plano);
    }
}

TEST_F(FiltroAbastecimentoTest, FooterOfAnySearchReadsTheListIndexAlone)
{
    // The search reaches the registers through their keys, which the list index holds with the
    // period and the footer's figures: the footer never reads the supplies' table.
    const std::optional<QDate> nada;
    struct Caso {
        std::optional<QDate> de, ate;
        const char *busca;
    };
    for (const Caso &k : std::vector<Caso>{{nada, nada, ""},
                                           {nada, nada, "gol"},
                                           {QDate(2024, 1, 6), QDate(2024, 1, 31), "posto"}}) {
        SCOPED_TRACE(k.busca);
        const FiltroConsulta f = MontarFiltroAbastecimento(1, k.de, k.ate, QString::fromUtf8(k.busca),
                                                           CaminhoPeriodo::PorCodigo);
        frota::db::Query q(DM1->ADOCExecut);
        q.setSql(QStringLiteral("EXPLAIN QUERY PLAN SELECT COUNT(*), SUM(QUALTR), SUM(VALTOT) FROM (")
                 + SqlTotaisAbastecimentos(f) + QStringLiteral(") grid_q"));
        f.aplicar(q);
        q.open();
        QStringList suprimentos;
        for (; !q.eof(); q.next()) {
            const QString passo = q.asString("detail");
            if (passo.startsWith(QLatin1String("SEARCH C ")) || passo.startsWith(QLatin1String("SCAN C ")))
                suprimentos << passo;
        }
        ASSERT_EQ(suprimentos.size(), 1) << qPrintable(suprimentos.join('\n'));
        EXPECT_TRUE(suprimentos.first().contains(QLatin1String("COVERING INDEX CONSUMO_VEICULOS_LISTA")))
            << qPrintable(suprimentos.first());
    }
}

TEST_F(FiltroAbastecimentoTest, ReportsLeaveOutEntriesWithoutSupplier)
{
    // The groups below are compared by their names: no register row without one here.
    db->exec("DELETE FROM CONSUMO_VEICULOS WHERE CODIGO=?", {semDescricao});
    const FiltroConsulta f = MontarFiltroAbastecimento(1, std::nullopt, std::nullopt, QString());
    const frota::db::Dialect d = DM1->ADOCExecut.dialect();
    using V = std::vector<int>;
    // By supplier: "Posto Central" (a, c, and the toll entry: reports do not look at the kind)
    // before "Posto D'Ávila" (b).
    const std::vector<int> porFornecedor = codigos(SqlRelatorioAbastecimentos(d, f, RelatorioAbastecimento::Fornecedor), f);
    EXPECT_EQ(porFornecedor.size(), 4u);
    EXPECT_EQ(porFornecedor.back(), b);
    EXPECT_EQ(std::count(porFornecedor.begin(), porFornecedor.end(), semFornecedor), 0);
    EXPECT_EQ(std::count(porFornecedor.begin(), porFornecedor.end(), orfao), 0);   // its vehicle is gone
    // By fuel: "Diesel" (b) before "Gasolina".
    EXPECT_EQ(codigos(SqlRelatorioAbastecimentos(d, f, RelatorioAbastecimento::Combustivel), f).front(), b);
    // By payment form: "Cartão 100%" (b) before "Dinheiro".
    EXPECT_EQ(codigos(SqlRelatorioAbastecimentos(d, f, RelatorioAbastecimento::FormaPagto), f).front(), b);
    // By vehicle text: "ABC1D23 - ..." before "XYZ9K88 - ...".
    EXPECT_EQ(codigos(SqlRelatorioAbastecimentos(d, f, RelatorioAbastecimento::Veiculo), f).back(), b);
    // The period and the search reach the reports too.
    const FiltroConsulta f2 = MontarFiltroAbastecimento(1, QDate(2024, 1, 6), std::nullopt, QStringLiteral("gol"));
    EXPECT_EQ(codigos(SqlRelatorioAbastecimentos(d, f2, RelatorioAbastecimento::Veiculo), f2), (V{c, c + 1}));
    // So does a search found through the register keys.
    const CaminhoBusca chaves = EscolherCaminhoBusca(DM1->ADOCExecut, QStringLiteral("gol"));
    ASSERT_EQ(chaves.forma, CaminhoBusca::Forma::PelasChaves);
    const FiltroConsulta f3 = MontarFiltroAbastecimento(1, QDate(2024, 1, 6), std::nullopt, QStringLiteral("gol"),
                                                        CaminhoPeriodo::PorData, chaves);
    EXPECT_EQ(codigos(SqlRelatorioAbastecimentos(d, f3, RelatorioAbastecimento::Veiculo), f3), (V{c, c + 1}));
}

} // namespace
