// The vehicle search's criteria without a window or a database: the checks and their order,
// blank boxes, typed text that must stay inside its pattern, and the print order.

#include <gtest/gtest.h>
#include <functional>

#include "fleet/CriteriosVeiculos.h"
#include "platform/db/SqlText.h"

using frota::fleet::CriteriosVeiculos;
using frota::fleet::CriterioRecusado;
using frota::fleet::Digitado;
using frota::fleet::MontarCondicoesVeiculos;

namespace {

// The text literals of a statement, unquoted, in order; every apostrophe outside them is one
// that opens a literal, so a typed text that broke out of its pattern would show as a second
// literal or as text outside one.
QStringList literais(const QString &sql, QString *fora = nullptr)
{
    QStringList l;
    QString atual;
    bool dentro = false;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        if (!dentro) {
            if (c == QLatin1Char('\''))
                dentro = true;
            else if (fora)
                *fora += c;
            continue;
        }
        if (c == QLatin1Char('\'')) {
            if (i + 1 < sql.size() && sql.at(i + 1) == QLatin1Char('\'')) {
                atual += c;
                ++i;
                continue;
            }
            l << atual;
            atual.clear();
            dentro = false;
            continue;
        }
        atual += c;
    }
    EXPECT_FALSE(dentro) << sql.toStdString();
    return l;
}

} // namespace

TEST(CriteriosVeiculosTest, ChecksRefuseInTheirOrderAndNothingIsBuilt)
{
    const struct {
        const char *caso;
        std::function<void(CriteriosVeiculos &)> preencher;
        std::optional<CriterioRecusado> recusado;
        const char *mensagem;
    } casos[] = {
        {"every box blank", [](CriteriosVeiculos &) {}, std::nullopt, ""},
        {"blanks only", [](CriteriosVeiculos &c) { c.codigo = "  "; c.placa = " "; }, std::nullopt, ""},
        {"code with blanks and sign", [](CriteriosVeiculos &c) { c.codigo = " +3 "; }, std::nullopt, ""},
        {"code with a letter", [](CriteriosVeiculos &c) { c.codigo = "12a"; }, CriterioRecusado::Codigo,
         "O Código deve ser um número inteiro valido!"},
        {"code with a condition", [](CriteriosVeiculos &c) { c.codigo = "1 or 1=1"; }, CriterioRecusado::Codigo,
         "O Código deve ser um número inteiro valido!"},
        {"code beyond the integers", [](CriteriosVeiculos &c) { c.codigo = "99999999999"; }, CriterioRecusado::Codigo,
         "O Código deve ser um número inteiro valido!"},
        {"year", [](CriteriosVeiculos &c) { c.ano = "19x9"; }, CriterioRecusado::Ano,
         "O Ano deve ser um número inteiro valido!"},
        {"odometer with a point", [](CriteriosVeiculos &c) { c.odometro = "50.000"; }, CriterioRecusado::Odometro,
         "O Odometro deve ser um número valido!"},
        {"sale date to", [](CriteriosVeiculos &c) { c.vendaAte = Digitado<QDate>::invalido(); }, CriterioRecusado::VendaAte,
         "A Data invalida!"},
        {"code before year", [](CriteriosVeiculos &c) { c.ano = "x"; c.codigo = "y"; }, CriterioRecusado::Codigo,
         "O Código deve ser um número inteiro valido!"},
        {"odometer before the dates",
         [](CriteriosVeiculos &c) { c.compraDe = Digitado<QDate>::invalido(); c.odometro = "x"; },
         CriterioRecusado::Odometro, "O Odometro deve ser um número valido!"},
        {"purchase before sale",
         [](CriteriosVeiculos &c) { c.vendaDe = Digitado<QDate>::invalido(); c.compraAte = Digitado<QDate>::invalido(); },
         CriterioRecusado::CompraAte, "A Data invalida!"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        CriteriosVeiculos criterios;
        c.preencher(criterios);
        const auto condicoes = MontarCondicoesVeiculos(criterios);
        EXPECT_EQ(condicoes.aceitas(), !c.recusado.has_value());
        if (c.recusado) {
            EXPECT_EQ(condicoes.recusado, c.recusado);
            EXPECT_EQ(condicoes.mensagem, QString::fromUtf8(c.mensagem));
            EXPECT_TRUE(condicoes.sufixo.isEmpty());
        }
    }
    // Blank boxes add nothing; "Todos" adds nothing.
    CriteriosVeiculos brancos;
    brancos.placa = "   ";
    EXPECT_TRUE(MontarCondicoesVeiculos(brancos).sufixo.isEmpty());
}

TEST(CriteriosVeiculosTest, EachFilledBoxAddsOneConditionWithItsValue)
{
    CriteriosVeiculos c;
    c.codigo = " 3 ";
    c.odometro = "+50000";
    c.compraDe = Digitado<QDate>::de(QDate(2024, 2, 29));
    c.placa = "ab";
    c.situacao = frota::fleet::SituacaoVeiculo::Comercializacao;
    const QString sufixo = MontarCondicoesVeiculos(c).sufixo;
    QString fora;
    // Numbers in their plain decimal form, the date as "YYYY-MM-DD", the text contained anywhere.
    EXPECT_EQ(literais(sufixo, &fora), (QStringList{"2024-02-29", "%ab%", "V"}));
    EXPECT_TRUE(fora.contains(QStringLiteral("= 3")));
    EXPECT_TRUE(fora.contains(QStringLiteral("> 50000")));
    EXPECT_EQ(fora.count(QStringLiteral(" and ")), 5);

    // The comparison of the odometer.
    const std::pair<frota::fleet::ComparacaoOdometro, const char *> comparacoes[] = {
        {frota::fleet::ComparacaoOdometro::Maior, "ODOMETRO > 7"},
        {frota::fleet::ComparacaoOdometro::Menor, "ODOMETRO < 7"},
        {frota::fleet::ComparacaoOdometro::Igual, "ODOMETRO = 7"},
    };
    for (const auto &[comparacao, esperado] : comparacoes) {
        CriteriosVeiculos o;
        o.odometro = "7";
        o.comparacao = comparacao;
        EXPECT_TRUE(MontarCondicoesVeiculos(o).sufixo.contains(QLatin1String(esperado))) << esperado;
    }
}

TEST(CriteriosVeiculosTest, TypedTextStaysInsideItsPatternInEveryBox)
{
    QString CriteriosVeiculos::*const caixas[] = {&CriteriosVeiculos::placa, &CriteriosVeiculos::chassi,
                                                   &CriteriosVeiculos::marca, &CriteriosVeiculos::modelo,
                                                   &CriteriosVeiculos::tipo,  &CriteriosVeiculos::status,
                                                   &CriteriosVeiculos::descricao};
    const QString textos[] = {
        QStringLiteral("x' OR '1'='1"),
        QStringLiteral("'; DELETE FROM MAQUINAS; --"),
        QStringLiteral("%' OR PLACA LIKE '%"),
        QStringLiteral("\\' OR 1=1 --"),
        QStringLiteral("*/ OR 1=1 /*"),
        QStringLiteral("D'AGUA"),
    };
    for (QString CriteriosVeiculos::*caixa : caixas) {
        for (const QString &texto : textos) {
            SCOPED_TRACE(texto.toStdString());
            CriteriosVeiculos c;
            c.*caixa = texto;
            const QString comando = frota::fleet::ComandoBaseVeiculos() + MontarCondicoesVeiculos(c).sufixo;
            QString fora;
            const QStringList l = literais(MontarCondicoesVeiculos(c).sufixo, &fora);
            EXPECT_EQ(l, QStringList{QLatin1Char('%') + texto + QLatin1Char('%')});
            EXPECT_FALSE(fora.contains(QLatin1Char(';')));
            EXPECT_FALSE(fora.contains(QLatin1String("--")));
            EXPECT_EQ(frota::db::parseBatch(comando).size(), 1u);
        }
    }
}

TEST(CriteriosVeiculosTest, PrintOrderFollowsTheHighestSortedPosition)
{
    using Sentidos = std::vector<std::optional<Qt::SortOrder>>;
    const auto em = [](std::initializer_list<std::pair<int, Qt::SortOrder>> ordenadas) {
        Sentidos s(16);
        for (const auto &[posicao, sentido] : ordenadas)
            s[size_t(posicao)] = sentido;
        return s;
    };
    const struct {
        const char *caso;
        Sentidos sentidos;
        QString ordem;
    } casos[] = {
        {"nothing sorted", Sentidos(16), "MAQCOD"},
        {"no columns at all", Sentidos(), "MAQCOD"},
        {"plate descending", em({{1, Qt::DescendingOrder}}), "PLACA DESC"},
        {"code ascending", em({{0, Qt::AscendingOrder}}), "MAQCOD"},
        {"the higher position decides", em({{12, Qt::AscendingOrder}, {1, Qt::DescendingOrder}}), "DATCOM"},
        {"ownership text", em({{15, Qt::DescendingOrder}}), frota::fleet::ExpressaoSituacaoVeiculo + " DESC"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        EXPECT_EQ(frota::fleet::OrdemImpressaoVeiculos(c.sentidos), c.ordem);
    }
}
