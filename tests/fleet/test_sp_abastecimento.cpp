// SP_ABASTECIMENTO_FIM on the embedded database: what a save writes (the supply, its cash-desk
// entry and payable), what it refuses with nothing written, and how a change rewrites them.

#include <array>
#include <latch>
#include <thread>
#include <functional>
#include <gtest/gtest.h>

#include "fleet/AbastecimentoFixture.h"

using frota::Currency;
using frota::test::AbastecimentoFixture;
using frota::test::Envio;
using frota::test::Resposta;

namespace {

class SpAbastecimento : public AbastecimentoFixture {
protected:
    // Rows of the tables a save writes, to prove a refusal wrote nothing.
    std::array<int, 4> linhas()
    {
        return {count("CONSUMO_VEICULOS"), count("CAIXA_FRENTE"), count("CAIXA_FRENTE_FORPAG"), count("TIT_PAG")};
    }
};

TEST_F(SpAbastecimento, NewEntryIsStoredWithItsCashEntryAndPayable)
{
    const int anterior = lancamentoAnterior(1, "2024-01-05", "15200");
    Envio e;
    e.qua = "32.5";
    e.vun = "5.789";
    e.val = "188.14";
    e.kmr = "15630";
    e.kmu = "15200";
    e.ent = "430";
    e.med = "13.2308";
    e.cli = 2;
    e.forma = 2;
    e.tip = 1;
    e.dat = "20240110";
    const Resposta r = salvar(e);
    EXPECT_EQ(r.che, "S");
    EXPECT_EQ(r.men, "");
    ASSERT_GT(r.cod, anterior);

    const QString t = QStringLiteral("CONSUMO_VEICULOS");
    const QString k = QStringLiteral("CODIGO");
    EXPECT_EQ(coluna(t, "TIPLAN", k, r.cod), "A");
    EXPECT_EQ(coluna(t, "EMPCOD", k, r.cod), "1");
    EXPECT_EQ(coluna(t, "CONDAT", k, r.cod), "2024-01-10");
    EXPECT_EQ(coluna(t, "CODVEI", k, r.cod), "1");
    EXPECT_EQ(coluna(t, "CODCON", k, r.cod), "2");
    EXPECT_EQ(coluna(t, "TIPPAG", k, r.cod), "2");
    EXPECT_EQ(coluna(t, "CODTIP", k, r.cod), "1");
    EXPECT_EQ(coluna(t, "USUCOD", k, r.cod), "1");
    EXPECT_EQ(valor(t, "QUALTR", k, r.cod), C("32.5"));
    EXPECT_EQ(valor(t, "VALUNI", k, r.cod), C("5.789"));
    EXPECT_EQ(valor(t, "VALTOT", k, r.cod), C("188.14"));
    EXPECT_EQ(valor(t, "KMRODA", k, r.cod), C("15630"));
    EXPECT_EQ(valor(t, "ULTKMR", k, r.cod), C("15200"));
    EXPECT_EQ(valor(t, "ENTREV", k, r.cod), C("430"));
    EXPECT_EQ(valor(t, "MEDKMR", k, r.cod), C("13.2"));   // the average keeps one decimal

    const int cai = coluna(t, "CODCAI", k, r.cod).toInt();
    const int tit = coluna(t, "TITPAG", k, r.cod).toInt();
    ASSERT_GT(cai, 0);
    ASSERT_GT(tit, 0);

    const QString c = QStringLiteral("CAIXA_FRENTE");
    const QString ck = QStringLiteral("CAICOD");
    EXPECT_EQ(coluna(c, "EMPCODIGO", ck, cai), "1");
    EXPECT_EQ(coluna(c, "CAIXA", ck, cai), "7");   // the user's active register
    EXPECT_EQ(coluna(c, "CAITIP", ck, cai), "ABASTECIMENTO");
    EXPECT_EQ(coluna(c, "CAIDAT", ck, cai), "2024-01-10");
    EXPECT_EQ(coluna(c, "CAIDOC", ck, cai), QString::number(r.cod));
    EXPECT_EQ(coluna(c, "HISTORICO", ck, cai), "Abastecimento ABC1D23 - Gol branco");
    EXPECT_EQ(coluna(c, "CLICOD", ck, cai), "2");
    EXPECT_EQ(coluna(c, "SITUA", ck, cai), "A");
    EXPECT_EQ(count("CAIXA_FRENTE_FORPAG", "CAICOD = ?", {cai}), 1);
    EXPECT_EQ(valor("CAIXA_FRENTE_FORPAG", "VALDEBI", ck, cai), C("188.14"));
    EXPECT_EQ(valor("CAIXA_FRENTE_FORPAG", "VALOR", ck, cai), C("188.14"));
    EXPECT_EQ(coluna("CAIXA_FRENTE_FORPAG", "FORPAG", ck, cai), "2");

    const QString p = QStringLiteral("TIT_PAG");
    const QString pk = QStringLiteral("TITPAG");
    EXPECT_EQ(coluna(p, "EMPCODIGO", pk, tit), "1");
    EXPECT_EQ(coluna(p, "FORNCODIGO", pk, tit), "2");
    EXPECT_EQ(coluna(p, "FORMPAG", pk, tit), "2");
    EXPECT_EQ(coluna(p, "TITPAGNUMDOC", pk, tit), QString::number(r.cod));
    EXPECT_EQ(coluna(p, "TITPAGDATVEN", pk, tit), "2024-01-10");
    EXPECT_EQ(valor(p, "TITPAGVALOR", pk, tit), C("188.14"));
}

TEST_F(SpAbastecimento, EqualDateAndFirstEntryOfAVehicleAreAccepted)
{
    lancamentoAnterior(1, "2024-01-10", "1000");
    Envio e;
    e.kmr = "1000.1";
    e.kmu = "1000";
    e.ent = "0.1";
    e.dat = "20240110";   // the same day as the previous supply
    EXPECT_EQ(salvar(e).che, "S");

    Envio primeiro;       // vehicle 2 has no supply yet
    primeiro.cve = 2;
    primeiro.kmr = "52000";
    primeiro.ent = "52000";
    primeiro.dat = "19990101";
    EXPECT_EQ(salvar(primeiro).che, "S");
}

TEST_F(SpAbastecimento, ZeroPriceOfTheCompanysOwnTankIsStored)
{
    Envio e;
    e.vun = "0";
    e.val = "0";
    const Resposta r = salvar(e);
    ASSERT_EQ(r.che, "S") << r.men.toStdString();
    EXPECT_EQ(valor("CONSUMO_VEICULOS", "VALUNI", "CODIGO", r.cod), C("0"));
    EXPECT_EQ(valor("CONSUMO_VEICULOS", "VALTOT", "CODIGO", r.cod), C("0"));
    const int tit = coluna("CONSUMO_VEICULOS", "TITPAG", "CODIGO", r.cod).toInt();
    EXPECT_EQ(valor("TIT_PAG", "TITPAGVALOR", "TITPAG", tit), C("0"));
}

TEST_F(SpAbastecimento, UserWithoutRegisterBooksOnRegisterZero)
{
    Envio e;
    e.usu = 9;
    const Resposta r = salvar(e);
    ASSERT_EQ(r.che, "S");
    const int cai = coluna("CONSUMO_VEICULOS", "CODCAI", "CODIGO", r.cod).toInt();
    EXPECT_EQ(coluna("CAIXA_FRENTE", "CAIXA", "CAICOD", cai), "0");
}

// Every refusal answers "N" with its message, gives the code back unchanged and writes nothing.
struct Recusa {
    const char *caso;
    std::function<void(Envio &)> mudar;
    QString mensagem;
};

class SpAbastecimentoRecusa : public SpAbastecimento, public ::testing::WithParamInterface<Recusa> {};

TEST_P(SpAbastecimentoRecusa, NothingIsWritten)
{
    // The vehicle's previous supply: 10/01/2024 at 1000 km (of another company and kind: it
    // counts all the same).
    lancamentoAnterior(1, "2024-01-10", "1000", 2, "P");
    Envio e;
    e.kmu = "1000";
    e.kmr = "1500";
    e.ent = "500";
    e.dat = "20240111";
    GetParam().mudar(e);
    const auto antes = linhas();
    const Resposta r = salvar(e);
    EXPECT_EQ(r.che, "N");
    EXPECT_EQ(r.men, GetParam().mensagem);
    EXPECT_EQ(r.cod, e.cod);
    EXPECT_EQ(linhas(), antes);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, SpAbastecimentoRecusa,
    ::testing::Values(
        Recusa{"OdometroIgual", [](Envio &e) { e.kmr = "1000"; },
               "O Odometro deve ser maior que a ultima leitura deste veiculo (1.000,0)!"},
        Recusa{"OdometroMenor", [](Envio &e) { e.kmr = "999.9"; },
               "O Odometro deve ser maior que a ultima leitura deste veiculo (1.000,0)!"},
        Recusa{"DataAnterior", [](Envio &e) { e.dat = "20240109"; },
               "Já existe um lançamento com a data 10/01/2024 que é posterior a que você esta informando!"},
        Recusa{"DataInvalida", [](Envio &e) { e.dat = "20241340"; }, "A data do abastecimento é inválida!"},
        Recusa{"DataVazia", [](Envio &e) { e.dat = ""; }, "A data do abastecimento é inválida!"},
        Recusa{"VeiculoDesconhecido", [](Envio &e) { e.cve = 99; }, "O Veiculo informado não foi encontrado!"},
        Recusa{"VeiculoNulo", [](Envio &e) { e.cve = QVariant(); }, "O Veiculo informado não foi encontrado!"},
        Recusa{"FornecedorDesconhecido", [](Envio &e) { e.cli = 99; }, "O Fornecedor informado não foi encontrado!"},
        Recusa{"ClienteNaoFornecedor", [](Envio &e) { e.cli = 5; }, "O Fornecedor informado não foi encontrado!"},
        Recusa{"FornecedorVazio", [](Envio &e) { e.cli = QString(); }, "O Fornecedor informado não foi encontrado!"},
        Recusa{"CombustivelDesconhecido", [](Envio &e) { e.tip = 99; }, "O Combustivel informado não foi encontrado!"},
        Recusa{"TipoQueNaoECombustivel", [](Envio &e) { e.tip = 3; }, "O Combustivel informado não foi encontrado!"},
        Recusa{"FormaPagtoDesconhecida", [](Envio &e) { e.forma = 99; }, "A Forma de Pagto informada não foi encontrada!"},
        Recusa{"EmpresaDesconhecida", [](Envio &e) { e.emp = 0; }, "A Empresa do lançamento não foi encontrada!"},
        Recusa{"QuantidadeZero", [](Envio &e) { e.qua = "0"; }, "A quantidade deve ser maior que zero(0)!"},
        Recusa{"QuantidadeNegativa", [](Envio &e) { e.qua = "-1"; }, "A quantidade deve ser maior que zero(0)!"},
        Recusa{"ValorUnitarioNegativo", [](Envio &e) { e.vun = "-0.001"; }, "O Valor Unitário não pode ser negativo!"},
        Recusa{"TotalNegativo", [](Envio &e) { e.val = "-5"; }, "O Valor Total não pode ser negativo!"},
        Recusa{"OdometroZero", [](Envio &e) { e.kmr = "0"; }, "O Odometro deve ser maior que zero(0)!"},
        Recusa{"OdometroNegativo", [](Envio &e) { e.kmr = "-10"; }, "O Odometro deve ser maior que zero(0)!"},
        Recusa{"ValorForaDoLimite", [](Envio &e) { e.val = "100000000000"; },
               "Um dos valores do lançamento excede o limite permitido!"},
        Recusa{"AlteracaoDeLancamentoExcluido", [](Envio &e) { e.cod = 999; },
               "Este lançamento não existe mais! Ele pode ter sido excluído por outro usuário."},
        // Figures that disagree with each other or with the vehicle's supplies.
        Recusa{"TotalDiferente", [](Envio &e) { e.val = "220.02"; },
               "O Valor Total (220,02) não confere com a quantidade vezes o valor unitário (220,00)!"},
        Recusa{"TotalZeroComQuantidade", [](Envio &e) { e.val = "0"; },
               "O Valor Total (0,00) não confere com a quantidade vezes o valor unitário (220,00)!"},
        Recusa{"UltimaLeituraDiferente", [](Envio &e) { e.kmu = "900"; e.ent = "600"; },
               "A ultima leitura informada (900,0) não confere com a leitura anterior deste veiculo (1.000,0)! "
               "Informe o veiculo novamente para atualizar a leitura."},
        Recusa{"UltimaLeituraZero", [](Envio &e) { e.kmu = "0"; e.ent = "1500"; },
               "A ultima leitura informada (0,0) não confere com a leitura anterior deste veiculo (1.000,0)! "
               "Informe o veiculo novamente para atualizar a leitura."},
        Recusa{"KmRodadoDiferente", [](Envio &e) { e.ent = "499"; },
               "Os km rodados informados (499,0) não conferem com o odometro menos a ultima leitura (500,0)!"},
        Recusa{"KmRodadoZero", [](Envio &e) { e.ent = "0"; },
               "Os km rodados informados (0,0) não conferem com o odometro menos a ultima leitura (500,0)!"},
        Recusa{"MediaNegativa", [](Envio &e) { e.med = "-12.5"; }, "A Média não pode ser negativa!"},
        Recusa{"DataAntesDe1900", [](Envio &e) { e.dat = "18991231"; },
               "A data do abastecimento deve estar entre 01/01/1900 e "
                   + QDate::currentDate().addYears(1).toString("dd/MM/yyyy") + "!"},
        Recusa{"DataMaisDeUmAnoAdiante", [](Envio &e) { e.dat = QDate::currentDate().addYears(1).addDays(1).toString("yyyyMMdd"); },
               "A data do abastecimento deve estar entre 01/01/1900 e "
                   + QDate::currentDate().addYears(1).toString("dd/MM/yyyy") + "!"}),
    [](const ::testing::TestParamInfo<Recusa> &i) { return std::string(i.param.caso); });

TEST_F(SpAbastecimento, ChangeRewritesTheEntryAndItsBookings)
{
    lancamentoAnterior(1, "2024-01-05", "1000");
    Envio e;
    e.kmu = "1000";
    e.kmr = "1400";
    e.ent = "400";
    e.dat = "20240110";
    const Resposta novo = salvar(e);
    ASSERT_EQ(novo.che, "S");
    const int cai = coluna("CONSUMO_VEICULOS", "CODCAI", "CODIGO", novo.cod).toInt();
    const int tit = coluna("CONSUMO_VEICULOS", "TITPAG", "CODIGO", novo.cod).toInt();
    const auto antes = linhas();

    // A later supply of the vehicle does not stand in the way of changing this one.
    lancamentoAnterior(1, "2024-02-01", "3000");

    Envio mudado = e;
    mudado.cod = novo.cod;
    mudado.kmr = "1450";
    mudado.ent = "450";
    mudado.qua = "50";
    mudado.val = "275";
    mudado.forma = 2;
    mudado.cli = 2;
    mudado.dat = "20240111";
    const Resposta r = salvar(mudado);
    EXPECT_EQ(r.che, "S");
    EXPECT_EQ(r.cod, novo.cod);
    auto depois = linhas();
    depois[0] -= 1;   // the later supply
    EXPECT_EQ(depois, antes);   // nothing new booked

    EXPECT_EQ(valor("CONSUMO_VEICULOS", "KMRODA", "CODIGO", r.cod), C("1450"));
    EXPECT_EQ(valor("CONSUMO_VEICULOS", "QUALTR", "CODIGO", r.cod), C("50"));
    EXPECT_EQ(coluna("CONSUMO_VEICULOS", "CONDAT", "CODIGO", r.cod), "2024-01-11");
    EXPECT_EQ(coluna("CONSUMO_VEICULOS", "CODCAI", "CODIGO", r.cod).toInt(), cai);
    EXPECT_EQ(coluna("CONSUMO_VEICULOS", "TITPAG", "CODIGO", r.cod).toInt(), tit);
    EXPECT_EQ(coluna("CAIXA_FRENTE", "CAIDAT", "CAICOD", cai), "2024-01-11");
    EXPECT_EQ(coluna("CAIXA_FRENTE", "CLICOD", "CAICOD", cai), "2");
    EXPECT_EQ(coluna("CAIXA_FRENTE_FORPAG", "FORPAG", "CAICOD", cai), "2");
    EXPECT_EQ(valor("CAIXA_FRENTE_FORPAG", "VALDEBI", "CAICOD", cai), C("275"));
    EXPECT_EQ(count("CAIXA_FRENTE_FORPAG", "CAICOD = ?", {cai}), 1);
    EXPECT_EQ(valor("TIT_PAG", "TITPAGVALOR", "TITPAG", tit), C("275"));
    EXPECT_EQ(coluna("TIT_PAG", "FORNCODIGO", "TITPAG", tit), "2");
    EXPECT_EQ(coluna("TIT_PAG", "TITPAGDATEMI", "TITPAG", tit), "2024-01-11");
}

TEST_F(SpAbastecimento, ChangeIsCheckedAgainstTheEntryBeforeIt)
{
    lancamentoAnterior(1, "2024-01-05", "1000");
    const int proprio = lancamentoAnterior(1, "2024-01-10", "1400");
    Envio e;
    e.cod = proprio;
    e.kmu = "1000";
    e.kmr = "900";
    const Resposta r = salvar(e);
    EXPECT_EQ(r.che, "N");
    EXPECT_EQ(r.cod, proprio);
    EXPECT_EQ(valor("CONSUMO_VEICULOS", "KMRODA", "CODIGO", proprio), C("1400"));
}

// A total rounded another way is no disagreement: one cent either side is accepted.
TEST_F(SpAbastecimento, TotalWithinOneCentOfQuantityTimesPriceIsAccepted)
{
    for (const char *total : {"188.13", "188.14", "188.15"}) {   // 32.5 x 5.789 = 188.1425
        SCOPED_TRACE(total);
        const int anterior = lancamentoAnterior(1, "2024-01-05", "1000");
        Envio e;
        e.qua = "32.5";
        e.vun = "5.789";
        e.val = total;
        e.kmu = "1000";
        e.kmr = "1100";
        e.ent = "100";
        const Resposta r = salvar(e);
        EXPECT_EQ(r.che, "S") << r.men.toStdString();
        EXPECT_GT(r.cod, anterior);
    }
}

// A change keeps the vehicle's supplies in order: the entry stays above the one before it and
// below the one after it, in reading and in date. Moving it past a neighbour would make every
// later kilometre and average figure wrong.
TEST_F(SpAbastecimento, ChangeStaysBetweenItsNeighbours)
{
    lancamentoAnterior(1, "2024-01-05", "1000");
    const int meio = lancamentoAnterior(1, "2024-01-10", "1400");
    lancamentoAnterior(1, "2024-01-15", "1800");
    const struct {
        const char *odometro;
        const char *km;
        const char *data;
        const char *mensagem;
    } casos[] = {
        {"1800", "800", "20240112", "O Odometro deve ser menor que a leitura do lançamento seguinte deste veiculo (1.800,0)!"},
        {"2500", "1500", "20240112", "O Odometro deve ser menor que a leitura do lançamento seguinte deste veiculo (1.800,0)!"},
        {"1500", "500", "20240116", "O lançamento seguinte deste veiculo tem a data 15/01/2024, anterior a que você esta informando!"},
        {"1000", "0", "20240112", "O Odometro deve ser maior que a ultima leitura deste veiculo (1.000,0)!"},
        {"1500", "500", "20240104", "Já existe um lançamento com a data 05/01/2024 que é posterior a que você esta informando!"},
        {"1799.9", "799.9", "20240115", ""},   // right up to both neighbours
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.odometro);
        Envio e;
        e.cod = meio;
        e.kmu = "1000";
        e.kmr = c.odometro;
        e.ent = c.km;
        e.dat = c.data;
        const Resposta r = salvar(e);
        EXPECT_EQ(r.men, QString::fromUtf8(c.mensagem));
        EXPECT_EQ(r.che, *c.mensagem ? "N" : "S");
        EXPECT_EQ(valor("CONSUMO_VEICULOS", "KMRODA", "CODIGO", meio), C(*c.mensagem ? "1400" : c.odometro));
    }
}

TEST_F(SpAbastecimento, ChangeOfAnEntryWithoutBookingsBooksThem)
{
    const int proprio = lancamentoAnterior(1, "2024-01-10", "1400");
    Envio e;
    e.cod = proprio;
    e.kmr = "1400";
    e.ent = "1400";
    e.qua = "10";
    e.vun = "9.95";
    e.val = "99.5";
    const Resposta r = salvar(e);
    ASSERT_EQ(r.che, "S");
    const QString cai = coluna("CONSUMO_VEICULOS", "CODCAI", "CODIGO", proprio);
    const QString tit = coluna("CONSUMO_VEICULOS", "TITPAG", "CODIGO", proprio);
    ASSERT_FALSE(cai.isEmpty());
    ASSERT_FALSE(tit.isEmpty());
    EXPECT_EQ(valor("TIT_PAG", "TITPAGVALOR", "TITPAG", tit.toInt()), C("99.5"));
    EXPECT_EQ(valor("CAIXA_FRENTE_FORPAG", "VALOR", "CAICOD", cai.toInt()), C("99.5"));
}

TEST_F(SpAbastecimento, ChangeOfAnotherCompanysEntryIsRefused)
{
    const int deOutra = lancamentoAnterior(1, "2024-01-10", "1400", 2);
    Envio e;
    e.cod = deOutra;
    e.kmr = "1500";
    const Resposta r = salvar(e);
    EXPECT_EQ(r.che, "N");
    EXPECT_EQ(coluna("CONSUMO_VEICULOS", "EMPCOD", "CODIGO", deOutra), "2");
}

// The average saved is the kilometres driven divided by the quantity, to one decimal, whatever
// average was sent: one that disagrees with the entry's figures is never stored.
TEST_F(SpAbastecimento, TheAverageSavedIsKilometresDividedByTheQuantity)
{
    const struct {
        const char *caso;
        const char *qua, *val, *kmu, *kmr, *ent, *med;
        const char *salva;
    } casos[] = {
        {"a do painel", "40", "220", "1000", "1500", "500", "12.5", "12.5"},
        {"uma que não confere", "40", "220", "1000", "1500", "500", "9999", "12.5"},
        {"nenhuma enviada", "40", "220", "1000", "1500", "500", "0", "12.5"},
        {"arredondada a uma casa", "32.5", "178.75", "1000", "1430", "430", "13.2308", "13.2"},
        {"meio décimo", "8", "44", "1000", "1101", "101", "12.625", "12.6"},
    };
    int dia = 10;
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        db->exec("DELETE FROM CONSUMO_VEICULOS");
        lancamentoAnterior(1, "2024-01-05", c.kmu);
        Envio e;
        e.qua = c.qua;
        e.val = c.val;
        e.kmu = c.kmu;
        e.kmr = c.kmr;
        e.ent = c.ent;
        e.med = c.med;
        e.dat = QStringLiteral("202401%1").arg(++dia);
        const Resposta r = salvar(e);
        ASSERT_EQ(r.che, "S") << r.men.toStdString();
        EXPECT_EQ(valor("CONSUMO_VEICULOS", "MEDKMR", "CODIGO", r.cod), C(c.salva));
    }
}

TEST_F(SpAbastecimento, ParametersAreRoundedToTheirDeclaredDecimals)
{
    Envio e;
    e.qua = "10.0005";   // three decimals
    e.val = "55.01";     // 10.001 x 5.5 = 55.0055
    e.med = "13.25";     // sent, but a vehicle's first supply has no average
    e.ent = "999.95";    // one decimal: the odometer's 1000.01 less nothing
    e.kmr = "1000.005";  // two decimals
    const Resposta r = salvar(e);
    ASSERT_EQ(r.che, "S") << r.men.toStdString();
    EXPECT_EQ(valor("CONSUMO_VEICULOS", "QUALTR", "CODIGO", r.cod), C("10.001"));
    EXPECT_EQ(valor("CONSUMO_VEICULOS", "MEDKMR", "CODIGO", r.cod), C("0"));
    EXPECT_EQ(valor("CONSUMO_VEICULOS", "ENTREV", "CODIGO", r.cod), C("1000"));
    EXPECT_EQ(valor("CONSUMO_VEICULOS", "KMRODA", "CODIGO", r.cod), C("1000.01"));
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Attempts to break a save: a change that moves the vehicle, bookings deleted behind the entry's
// back, and two workstations saving the same vehicle at the same moment.

namespace {

TEST_F(SpAbastecimento, ChangeThatMovesTheVehicleFollowsTheNewVehiclesEarlierEntry)
{
    lancamentoAnterior(2, "2024-01-02", "5000");   // vehicle 2, below the entry's code
    Envio e;
    e.kmr = "1400";
    e.ent = "1400";
    e.dat = "20240110";
    const Resposta novo = salvar(e);
    ASSERT_EQ(novo.che, "S");
    const int cai = coluna("CONSUMO_VEICULOS", "CODCAI", "CODIGO", novo.cod).toInt();
    const int tit = coluna("CONSUMO_VEICULOS", "TITPAG", "CODIGO", novo.cod).toInt();
    const auto antes = linhas();

    struct Caso {
        const char *odometro;
        const char *km;
        const char *data;
        const char *che;
    };
    for (const Caso &c : {Caso{"1400", "0", "20240110", "N"},     // below vehicle 2's 5000 km
                          Caso{"5400", "400", "20240101", "N"},   // before vehicle 2's supply
                          Caso{"5400", "400", "20240110", "S"}}) {
        SCOPED_TRACE(c.odometro);
        Envio mudado = e;
        mudado.cod = novo.cod;
        mudado.cve = 2;
        mudado.vei = QStringLiteral("XYZ9K88 - Caminhão baú");
        mudado.kmr = c.odometro;
        mudado.kmu = "5000";
        mudado.ent = c.km;
        mudado.dat = c.data;
        const Resposta r = salvar(mudado);
        EXPECT_EQ(r.che, c.che) << r.men.toStdString();
        EXPECT_EQ(r.cod, novo.cod);
        EXPECT_EQ(linhas(), antes);
    }
    EXPECT_EQ(coluna("CONSUMO_VEICULOS", "CODVEI", "CODIGO", novo.cod), "2");
    EXPECT_EQ(valor("CONSUMO_VEICULOS", "KMRODA", "CODIGO", novo.cod), C("5400"));
    EXPECT_EQ(coluna("CONSUMO_VEICULOS", "CODCAI", "CODIGO", novo.cod).toInt(), cai);
    EXPECT_EQ(coluna("CONSUMO_VEICULOS", "TITPAG", "CODIGO", novo.cod).toInt(), tit);
    EXPECT_EQ(coluna("CAIXA_FRENTE", "HISTORICO", "CAICOD", cai), "Abastecimento XYZ9K88 - Caminhão baú");
    EXPECT_EQ(coluna("TIT_PAG", "TITPAGOBS", "TITPAG", tit), "Abastecimento XYZ9K88 - Caminhão baú");

    // The vehicle it left no longer has it: its next supply starts from nothing.
    Envio primeiro;
    primeiro.kmr = "10";
    primeiro.ent = "10";
    primeiro.dat = "20240101";
    EXPECT_EQ(salvar(primeiro).che, "S");
}

TEST_F(SpAbastecimento, ChangeAfterItsBookingsWereDeletedBooksThemAnew)
{
    Envio e;
    e.kmr = "1400";
    e.ent = "1400";
    const Resposta novo = salvar(e);
    ASSERT_EQ(novo.che, "S");
    const int cai = coluna("CONSUMO_VEICULOS", "CODCAI", "CODIGO", novo.cod).toInt();
    const int tit = coluna("CONSUMO_VEICULOS", "TITPAG", "CODIGO", novo.cod).toInt();
    // The cash desk and the payables program removed them; the entry still points at them.
    db->exec("DELETE FROM CAIXA_FRENTE WHERE CAICOD = ?", {cai});
    db->exec("DELETE FROM TIT_PAG WHERE TITPAG = ?", {tit});

    Envio mudado = e;
    mudado.cod = novo.cod;
    mudado.qua = "10";
    mudado.vun = "12.345";
    mudado.val = "123.45";
    const Resposta r = salvar(mudado);
    ASSERT_EQ(r.che, "S") << r.men.toStdString();
    const int novoCai = coluna("CONSUMO_VEICULOS", "CODCAI", "CODIGO", novo.cod).toInt();
    const int novoTit = coluna("CONSUMO_VEICULOS", "TITPAG", "CODIGO", novo.cod).toInt();
    EXPECT_NE(novoCai, cai);
    EXPECT_NE(novoTit, tit);
    EXPECT_EQ(count("CAIXA_FRENTE", "CAICOD = ?", {cai}), 0);
    EXPECT_EQ(count("TIT_PAG", "TITPAG = ?", {tit}), 0);
    EXPECT_EQ(valor("CAIXA_FRENTE_FORPAG", "VALOR", "CAICOD", novoCai), C("123.45"));
    EXPECT_EQ(valor("TIT_PAG", "TITPAGVALOR", "TITPAG", novoTit), C("123.45"));
    EXPECT_EQ(coluna("TIT_PAG", "TITPAGNUMDOC", "TITPAG", novoTit), QString::number(novo.cod));
    EXPECT_EQ(count("CAIXA_FRENTE"), 1);
    EXPECT_EQ(count("TIT_PAG"), 1);
}

// Two workstations, each on a connection of its own, save a supply of the same vehicle with the
// same reading at the same moment: one is saved, the other sees it and is refused.
TEST_F(SpAbastecimento, TwoWorkstationsAtOnceSaveOnlyOneOfTheSameReading)
{
    lancamentoAnterior(1, "2024-01-05", "1000");
    const frota::db::SharedDescription descricao = db->description();
    constexpr int rodadas = 8;
    for (int rodada = 0; rodada < rodadas; ++rodada) {
        SCOPED_TRACE(rodada);
        const QByteArray ultima = QByteArray::number(1000 + rodada * 500);
        const QByteArray odometro = QByteArray::number(1500 + rodada * 500);
        std::latch largada(2);
        std::array<Resposta, 2> respostas;
        std::array<std::string, 2> erros;
        const auto estacao = [&](int i) {
            try {
                frota::db::Connection conexao(QStringLiteral("Estacao%1").arg(i), descricao);
                frota::db::StoredProc sp(conexao, QStringLiteral("SP_ABASTECIMENTO_FIM;1"));
                using frota::db::ParamDirection;
                sp.setParameter("@COD", 0, ParamDirection::InputOutput);
                sp.setParameter("@EMP", 1);
                sp.setParameter("@CLI", 1);
                sp.setParameter("@FOR", 1);
                sp.setParameter("@USU", 1);
                sp.setParameter("@CVE", 1);
                sp.setParameter("@QUA", C("40"));
                sp.setParameter("@VUN", C("5.5"));
                sp.setParameter("@MED", C("12.5"));
                sp.setParameter("@VEI", QStringLiteral("ABC1D23 - Gol branco"));
                sp.setParameter("@VAL", C("220"));
                sp.setParameter("@KMR", C(odometro.constData()));
                sp.setParameter("@KMU", C(ultima.constData()));
                sp.setParameter("@ENT", C("500"));
                sp.setParameter("@TIP", 1);
                sp.setParameter("@DAT", QStringLiteral("20240110"));
                sp.setParameter("@CHE", QStringLiteral("0"), ParamDirection::InputOutput);
                sp.setParameter("@MEN", QStringLiteral("0"), ParamDirection::InputOutput);
                conexao.open();
                largada.arrive_and_wait();
                sp.execProc();
                respostas[size_t(i)] = {sp.parameter("@COD").asInteger(), sp.parameter("@CHE").asString(),
                                        sp.parameter("@MEN").asString()};
            } catch (const std::exception &e) {
                erros[size_t(i)] = e.what();
            }
        };
        std::thread a(estacao, 0);
        std::thread b(estacao, 1);
        a.join();
        b.join();
        ASSERT_EQ(erros[0], "");
        ASSERT_EQ(erros[1], "");
        QStringList che{respostas[0].che, respostas[1].che};
        che.sort();
        EXPECT_EQ(che, (QStringList{"N", "S"}));
        const Resposta &recusada = respostas[0].che == "N" ? respostas[0] : respostas[1];
        EXPECT_TRUE(recusada.men.startsWith("O Odometro deve ser maior que a ultima leitura")) << recusada.men.toStdString();
        EXPECT_EQ(count("CONSUMO_VEICULOS", "CODVEI = 1 and KMRODA = ?", {C(odometro.constData()).toVariant()}), 1);
    }
    // Every saved supply has its own two bookings, and nothing else was booked.
    EXPECT_EQ(count("CONSUMO_VEICULOS"), rodadas + 1);
    EXPECT_EQ(count("CAIXA_FRENTE"), rodadas);
    EXPECT_EQ(count("TIT_PAG"), rodadas);
    EXPECT_EQ(count("CONSUMO_VEICULOS C", "EXISTS (select 1 from CAIXA_FRENTE X where X.CAICOD = C.CODCAI) and "
                                          "EXISTS (select 1 from TIT_PAG T where T.TITPAG = C.TITPAG)"),
              rodadas);
}

} // namespace
