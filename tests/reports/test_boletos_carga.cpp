// The slip run: which installments get which codes, the payer's address and detail lines of each
// slip, the refresh through the stored procedure, and the runs that must leave the database as
// it was (empty or mixed selections, a refusal, a failure at the second slip).

#include <gtest/gtest.h>
#include <set>

#include "BoletosFixture.h"
#include "Padrao/ContextoLogin.h"
#include "core/Formats.h"
#include "platform/boleto/Febraban.h"
#include "platform/db/DbError.h"
#include "platform/db/ServerObjects.h"
#include "reports/boletos/DadosBoleto.h"
#include "reports/boletos/ErroBoleto.h"
#include "support/CurrencyLiteral.h"

using frota::Currency;
using frota::test::BoletosTest;
namespace boleto = frota::boleto;

namespace {

// Tests CarregarBoleto of the data module over installments seeded by BoletosTest's
// carregarFixture. The run reads the selection in FiltroBoleto, fills ACBrBoleto1.titles and
// writes barcode, digitable line and number back to PARCEL_TITREC. The success tests decode the
// stored barcodes and read each title's payer, terms and detail lines. RecusaBoleto runs a table
// of bad selections and failures and checks through codigosGravados that no installment got a
// code. falha turns either of the two error types into its message, and S converts a QString for
// readable assertion output.
std::string S(const QString &s) { return s.toStdString(); }

class CargaBoleto : public BoletosTest {
public:
    void SetUp() override
    {
        // The base SetUp runs before the fixture rows are loaded.
        BoletosTest::SetUp();
        carregarFixture();
    }

    // The message of a run that must fail; empty when it did not fail.
    QString falha(const std::function<void()> &run)
    {
        try {
            // Other exception types propagate and fail the test; an empty result means neither
            // type was thrown.
            run();
        } catch (const ErroBoleto &e) {
            return e.Mensagem();
        } catch (const frota::db::DbError &e) {
            return e.message();
        }
        return QString();
    }

    int codigosGravados()
    {
        // An installment counts when any of the three columns is non-empty; NULL columns compare
        // as NULL and do not count.
        return value("SELECT COUNT(*) FROM PARCEL_TITREC WHERE BOLCODBARRA<>'' OR BOLLINHADIG<>'' OR BOLNOSSONRO<>''").toInt();
    }
};

} // namespace

TEST_F(CargaBoleto, EachInstallmentGetsTheCodesOfItsOwnSlip)
{
    // The selection builds slips in the order 101/1, 100/1, 100/2.
    selecionarTres();
    ASSERT_NO_THROW(dm->CarregarBoleto());
    EXPECT_EQ(dm->QtdBoletos, 3);
    ASSERT_EQ(dm->ACBrBoleto1.titles.size(), 3u);

    struct Esperado {
        int titulo;
        const char *parcela;
        int diasAteVencer;
        const char *valor;
        const char *sequencia;
    };
    const Esperado esperados[] = {{101, "1", 20, "395.25", "00013"}, {100, "1", 10, "430.00", "00011"},
                                  {100, "2", 40, "430.00", "00012"}};
    std::set<QString> barras;
    for (const Esperado &e : esperados) {
        // Title times ten plus installment, so 100/2 is labelled 1002.
        SCOPED_TRACE(e.titulo * 10 + QString::fromLatin1(e.parcela).toInt());
        const QString barra = codigoBarras(e.titulo, e.parcela);
        ASSERT_TRUE(boleto::isValidBarcode(barra)) << S(barra);
        barras.insert(barra);
        // Bank, due factor and amount of this installment.
        EXPECT_EQ(S(barra.left(3)), "748");
        // Four digits from position 5 carry the due factor of that installment's due date.
        EXPECT_EQ(barra.mid(5, 4).toInt(), boleto::dueFactor(hoje.addDays(e.diasAteVencer)).value());
        // Ten zero-padded digits from position 9 carry the amount.
        EXPECT_EQ(S(barra.mid(9, 10)), S(QString::number(qint64(C(e.valor).raw() / 100)).rightJustified(10, '0')));
        // The account's cooperative, posto and payee code, and this installment's sequence.
        EXPECT_EQ(S(barra.mid(30, 11)), "07186201309");
        // Five digits from position 24 carry this installment's sequence.
        EXPECT_EQ(S(barra.mid(24, 5)), e.sequencia);
        // The line read back gives the barcode; the printed number carries the sequence.
        EXPECT_EQ(S(boleto::barcodeFromDigitableLine(linhaDigitavel(e.titulo, e.parcela)).value_or(QString())), S(barra));
        EXPECT_TRUE(nossoNumeroGravado(e.titulo, e.parcela).contains(QString::fromLatin1(e.sequencia).mid(0, 5)))
            << S(nossoNumeroGravado(e.titulo, e.parcela));
    }
    // Three different barcodes, so no slip reused another's codes.
    EXPECT_EQ(barras.size(), 3u);
    EXPECT_TRUE(codigoBarras(90, "1").isEmpty()) << "an installment outside the selection is left alone";

    // The module's codes are those of the last slip.
    EXPECT_EQ(S(dm->CodigoBarras), S(codigoBarras(100, "2")));
    EXPECT_EQ(S(dm->LinhaDigitavel), S(linhaDigitavel(100, "2")));
    EXPECT_EQ(S(dm->NossoNumero), S(nossoNumeroGravado(100, "2")));
}

TEST_F(CargaBoleto, SlipsCarryThePayerTheTitleAndTheAccountInTheSelectionsOrder)
{
    selecionarTres();
    ASSERT_NO_THROW(dm->CarregarBoleto());
    const auto &t = dm->ACBrBoleto1.titles;
    ASSERT_EQ(t.size(), 3u);

    // Comércio Vale Verde: no billing address, so the lowest type (1); CNPJ and CEP as digits.
    EXPECT_EQ(S(t[0].payer.name), "Comércio Vale Verde Ltda");
    EXPECT_EQ(S(t[0].payer.document), "11222333000181");
    EXPECT_EQ(S(t[0].payer.street), "Avenida Principal");
    EXPECT_EQ(S(t[0].payer.number), "1500");
    EXPECT_EQ(S(t[0].payer.city), "Sorocaba");
    EXPECT_EQ(S(t[0].payer.zip), "18010080");
    EXPECT_EQ(S(t[0].documentNumber), "RN0101 1");
    // Title 101 has only blank messages, so its list stays empty.
    EXPECT_TRUE(t[0].messages.isEmpty()) << "blank messages are left out";

    // Ana Beatriz: the billing address (type 4) wins over the delivery one.
    for (size_t i : {1u, 2u}) {
        EXPECT_EQ(S(t[i].payer.name), "Ana Beatriz Souza");
        EXPECT_EQ(S(t[i].payer.document), "12345678909");
        EXPECT_EQ(S(t[i].payer.street), "Rua da Cobrança");
        EXPECT_EQ(S(t[i].payer.district), "Centro");
        EXPECT_EQ(S(t[i].payer.state), "SP");
        EXPECT_EQ(S(t[i].payer.zip), "13015002");
    }
    EXPECT_EQ(S(t[1].documentNumber), "NF1001 1");
    EXPECT_EQ(S(t[2].documentNumber), "NF1001 2");
    EXPECT_EQ(t[1].messages, (QStringList{"Referente às compras de março", "Parcela 1 de 2"}));

    // The title's terms: commercial bill, no acceptance, interest and fine of the company.
    const boleto::Title &a = t[1];
    EXPECT_EQ(S(a.documentKind), "DM");
    EXPECT_FALSE(a.accepted);
    EXPECT_EQ(a.dueDate, hoje.addDays(10));
    EXPECT_EQ(a.documentDate, QDate(2025, 3, 10));
    EXPECT_EQ(a.amount, C("430"));
    EXPECT_EQ(a.dailyInterest, C("0.33"));
    EXPECT_EQ(a.finePercent, C("2"));
    // The day after the due date; protest comes five days after the due date and the discount date
    // equals it.
    EXPECT_EQ(a.interestDate, hoje.addDays(11));
    EXPECT_EQ(a.protestDate, hoje.addDays(15));
    EXPECT_EQ(a.discountDate, hoje.addDays(10));
    EXPECT_EQ(S(a.portfolio), "1");
    EXPECT_EQ(a.occurrence, boleto::Occurrence::Register);
    EXPECT_EQ(S(a.instruction1), "00");
    EXPECT_EQ(S(a.instruction2), "06");
    EXPECT_EQ(a.partialPayments, 1);

    // The payee of a slip run is the login company.
    EXPECT_EQ(S(dm->ACBrBoleto1.payee.name), "Loja Centro");
    EXPECT_EQ(S(dm->ModoBoleto), "I");
    EXPECT_EQ(S(dm->LayoutCNAB), "240");
}

TEST_F(CargaBoleto, DetailLinesListTheSalesOrTheRenegotiatedInstallmentsWithATotal)
{
    selecionarTres();
    ASSERT_NO_THROW(dm->CarregarBoleto());
    const auto &t = dm->ACBrBoleto1.titles;

    // Title 100: the two sales left in receipt 500, then two empty lines and the total.
    const QStringList vendas = t[1].details;
    ASSERT_EQ(vendas.size(), 5) << S(vendas.join('\n'));
    // Sale lines are 108 characters: 30 + 1 + 35 + 1 + 15 + 1 + 10 + 15.
    for (int i : {0, 1})
        EXPECT_EQ(vendas[i].size(), 108) << S(vendas[i]);
    EXPECT_TRUE(vendas[0].startsWith("Venda à prazo")) << "accents are kept";
    EXPECT_EQ(S(vendas[0].mid(31, 35).trimmed()), "Ana Beatriz Souza");
    EXPECT_EQ(S(vendas[0].mid(67, 15).trimmed()), "7001");
    EXPECT_EQ(S(vendas[0].mid(83, 10)), "02/03/2025");
    EXPECT_EQ(S(vendas[0].mid(93)), "         510,00");   // 500 + 20 freight - 10 discount
    EXPECT_EQ(S(vendas[1].mid(83, 10)), "05/03/2025");       // the date without its time
    EXPECT_EQ(S(vendas[1].mid(93).trimmed()), "350,00");     // a NULL freight counts as 0
    EXPECT_TRUE(vendas[2].isEmpty());
    EXPECT_TRUE(vendas[3].isEmpty());
    // 510 + 350 = 860, after two empty lines.
    EXPECT_EQ(S(vendas[4]), S("TOTAL " + QString(83, '.') + " Valor: R$ 860,00         "));
    EXPECT_EQ(t[2].details, vendas) << "both installments of the title show the same details";

    // Title 101 renegotiates installment 1 of title 90.
    const QStringList reneg = t[0].details;
    // One renegotiated line, two empty lines and the total.
    ASSERT_EQ(reneg.size(), 4) << S(reneg.join('\n'));
    EXPECT_EQ(S(reneg[0]), S(QStringLiteral("Titulo Renegociado").leftJustified(30) + ' '
                             + QStringLiteral("Comércio Vale Verde Ltda").leftJustified(35) + ' '
                             + QStringLiteral("NF0090 - 1").leftJustified(15) + ' ' + "15/02/2025"
                             + QStringLiteral("380,00").rightJustified(15)));
    // Title 101's own total would be 380; the field holds the last slip built, 100/2.
    EXPECT_EQ(dm->TotalDetalheBoleto, C("860")) << "the total of the last slip built";
}

TEST_F(CargaBoleto, ACancelledSaleLeavesTheDetailLinesAndTheTotal)
{
    // Sale 7002 stays in receipt 500 but was cancelled itself.
    exec("UPDATE SAIDA SET CANCELADO='S' WHERE PEDIDO=7002");
    dm->FiltroBoleto.Empresa = 1;
    dm->FiltroBoleto.Parcelas = {{100, QStringLiteral("1")}};
    ASSERT_NO_THROW(dm->CarregarBoleto());
    const QStringList linhas = dm->ACBrBoleto1.titles.at(0).details;
    // Only sale 7001 remains: 1 line + 2 empty + total.
    ASSERT_EQ(linhas.size(), 4) << S(linhas.join('\n'));
    EXPECT_EQ(S(linhas[0].mid(67, 15).trimmed()), "7001");
    EXPECT_EQ(S(linhas[3]), S("TOTAL " + QString(83, '.') + " Valor: R$ 510,00         "));
    EXPECT_EQ(dm->TotalDetalheBoleto, C("510"));
}

TEST_F(CargaBoleto, ASlipWithoutDetailsHasNoTotalLine)
{
    exec("INSERT INTO TIT_REC (EMPCODIGO, TITREC, CLIECODIGO, TITRECNUMDOC, TITRECDATA) VALUES (1, 102, 31, 'AV0102', '2025-04-01')");
    exec("INSERT INTO PARCEL_TITREC (EMPCODIGO, TITREC, PARCTITREC, PARTITRECVENC, NROBANCO, NROCONTA, NOSSONRO, "
         "VALBOLETO, VENBOLETO, PARTITRECSALDPG) VALUES (1, 102, '1', ?, 748, '12345-6', '00020', 99.90, ?, 99.90)",
         {iso(hoje.addDays(3)), iso(hoje.addDays(3))});
    dm->FiltroBoleto.Empresa = 1;
    dm->FiltroBoleto.Titulo = 102;
    ASSERT_NO_THROW(dm->CarregarBoleto());
    ASSERT_EQ(dm->ACBrBoleto1.titles.size(), 1u);
    // A title with no sales or renegotiations gets neither detail lines nor a total line.
    EXPECT_TRUE(dm->ACBrBoleto1.titles[0].details.isEmpty());
    EXPECT_EQ(dm->TotalDetalheBoleto, Currency());
}

TEST_F(CargaBoleto, DetailTextsLongerThanTheirColumnsAreCut)
{
    const DetalheBoleto d{QString(40, 'T'), QString(50, QChar(u'é')), QString(20, '9'), QDate(2025, 12, 31),
                          C("12345678901.99")};
    const QString linha = LinhaDetalheBoleto(d);
    EXPECT_EQ(linha.size(), 108);
    EXPECT_EQ(S(linha.left(31)), S(QString(30, 'T') + ' '));
    EXPECT_EQ(S(linha.mid(31, 36)), S(QString(35, QChar(u'é')) + ' '));
    EXPECT_EQ(S(linha.mid(67, 16)), S(QString(15, '9') + ' '));
    // "12.345.678.901,99" has 17 characters: its left 15 remain.
    EXPECT_EQ(S(linha.mid(93)), "12.345.678.901,");
    // "TOTAL " (6), 83 dots, " Valor: " (8) and "R$ " with the padded amount (18).
    EXPECT_EQ(LinhaTotalDetalheBoleto(C("1234567.5")).size(), 6 + 83 + 8 + 18);
    EXPECT_TRUE(LinhaTotalDetalheBoleto(C("1234567.5")).endsWith(" Valor: R$ 1.234.567,50   "));
}

TEST_F(CargaBoleto, AWholeTitleIsSelectedInDueDateOrder)
{
    dm->FiltroBoleto.Empresa = 1;
    // A title without Parcelas selects every installment of that title, ordered by due date.
    dm->FiltroBoleto.Titulo = 100;
    ASSERT_NO_THROW(dm->CarregarBoleto());
    ASSERT_EQ(dm->ACBrBoleto1.titles.size(), 2u);
    EXPECT_EQ(S(dm->ACBrBoleto1.titles[0].documentNumber), "NF1001 1");
    EXPECT_EQ(S(dm->ACBrBoleto1.titles[1].documentNumber), "NF1001 2");
    // Title 101 is outside the selection, so it gets no codes.
    EXPECT_TRUE(codigoBarras(101, "1").isEmpty());
    EXPECT_FALSE(codigoBarras(100, "2").isEmpty());
}

// Runs that must leave every installment as it was.
struct CasoRecusa {
    const char *nome;
    std::function<void(CargaBoleto &)> preparar;
    const char *mensagem;
    // Only these cases also check that the loaded account and the titles stay as they were.
    bool selecaoVazia = false;   // refused before the account and the database are touched
};

class RecusaBoleto : public CargaBoleto, public ::testing::WithParamInterface<CasoRecusa> {};

TEST_P(RecusaBoleto, WritesNothing)
{
    const CasoRecusa &c = GetParam();
    // A preset value so that an untouched account can be recognised.
    dm->ContaCarregada = QStringLiteral("I|2|1-99999-9");   // what an earlier run left
    c.preparar(*this);
    const QString mensagem = falha([&] { dm->CarregarBoleto(); });
    EXPECT_TRUE(mensagem.contains(QString::fromUtf8(c.mensagem))) << S(mensagem);
    EXPECT_EQ(codigosGravados(), 0);
    // Other cases may already have loaded the account or built slips before failing.
    if (c.selecaoVazia) {
        EXPECT_EQ(S(dm->ContaCarregada), "I|2|1-99999-9");
        EXPECT_TRUE(dm->ACBrBoleto1.titles.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Casos, RecusaBoleto,
    ::testing::Values(
        CasoRecusa{"selecao_vazia", [](CargaBoleto &t) { t.dm->FiltroBoleto.Limpar(); },
                   "Nenhuma parcela selecionada para boleto", true},
        CasoRecusa{"empresa_sem_titulo_nem_parcelas", [](CargaBoleto &t) {
                       t.dm->FiltroBoleto.Limpar();
                       t.dm->FiltroBoleto.Empresa = 1;
                   }, "Nenhuma parcela selecionada para boleto", true},
        CasoRecusa{"parcela_que_nao_existe", [](CargaBoleto &t) {
                       t.selecionarTres();
                       // Title 100 has no installment 3.
                       t.dm->FiltroBoleto.Parcelas.emplace_back(100, QStringLiteral("3"));
                   }, "Parcela 3 do título 100 da empresa 1 não encontrada"},
        CasoRecusa{"titulo_sem_parcelas", [](CargaBoleto &t) {
                       t.dm->FiltroBoleto.Empresa = 1;
                       t.dm->FiltroBoleto.Titulo = 555;
                   }, "Título 555 da empresa 1 sem parcelas para boleto"},
        CasoRecusa{"parcelas_de_contas_diferentes", [](CargaBoleto &t) {
                       t.exec("INSERT INTO CONT_BANC (EMPCODIGO, BANCO, CONTBAN, CONTAGENCIA, VARIACAO, CONTRATO, CARTEIRA) "
                              "VALUES (1, 748, '99999-0', '0718', '62', '07777', '1')");
                       // Installment 100/2 moves to a second account of the same bank.
                       t.exec("UPDATE PARCEL_TITREC SET NROCONTA='99999-0' WHERE TITREC=100 AND PARCTITREC='2'");
                       t.selecionarTres();
                   }, "contas bancárias diferentes"},
        CasoRecusa{"parcela_sem_conta_no_meio", [](CargaBoleto &t) {
                       // The middle slip of the three has no account.
                       t.exec("UPDATE PARCEL_TITREC SET NROBANCO=0, NROCONTA='' WHERE TITREC=100 AND PARCTITREC='1'");
                       t.selecionarTres();
                   }, "Parcela 1 do título 100 sem conta bancária para boleto"},
        CasoRecusa{"segunda_parcela_que_o_banco_recusa", [](CargaBoleto &t) {
                       t.exec("UPDATE PARCEL_TITREC SET NOSSONRO='123456' WHERE TITREC=100 AND PARCTITREC='1'");
                       // A six-digit number that the bank rule refuses on the second slip; slip
                       // 101/1 was already built, yet nothing may be stored.
                       t.selecionarTres();
                   }, "Boleto da parcela 1 do título 100: Nosso número do Sicredi"},
        CasoRecusa{"valor_acima_do_limite_na_terceira", [](CargaBoleto &t) {
                       // 100000000,00 is 11 digits in cents, one more than the barcode's ten-digit
                       // amount field.
                       t.exec("UPDATE PARCEL_TITREC SET VALBOLETO=100000000 WHERE TITREC=100 AND PARCTITREC='2'");
                       t.selecionarTres();
                   }, "Boleto da parcela 2 do título 100"},
        CasoRecusa{"conta_sem_cadastro", [](CargaBoleto &t) {
                       // Both titles point at an account missing from CONT_BANC.
                       t.exec("UPDATE PARCEL_TITREC SET NROCONTA='55555-5' WHERE TITREC IN (100, 101)");
                       t.selecionarTres();
                   }, "Conta bancária 55555-5 do banco 748 não cadastrada"},
        CasoRecusa{"banco_sem_regra", [](CargaBoleto &t) {
                       t.exec("INSERT INTO CONT_BANC (EMPCODIGO, BANCO, CONTBAN, CONTAGENCIA, CARTEIRA) "
                              "VALUES (1, 422, '8888-1', '0001', '1')");
                       // Every installment moves to bank 422.
                       t.exec("UPDATE PARCEL_TITREC SET NROBANCO=422, NROCONTA='8888-1'");
                       t.selecionarTres();
                   }, "Banco 422 sem regra de boleto nesta versão"}),
    [](const ::testing::TestParamInfo<CasoRecusa> &info) { return std::string(info.param.nome); });

TEST_F(CargaBoleto, AnOverdueFirstInstallmentIsCheckedByTheProcedureFirst)
{
    // Overdue and without "nosso número": the procedure refuses and names what is missing.
    exec("UPDATE PARCEL_TITREC SET PARTITRECVENC=?, VENBOLETO=?, NOSSONRO='' WHERE TITREC=101",
         {iso(hoje.addDays(-3)), iso(hoje.addDays(-3))});
    selecionarTres();
    QString mensagem = falha([&] { dm->CarregarBoleto(); });
    // The check runs before any slip is built, and names the installment that lacks a number.
    EXPECT_EQ(S(mensagem), "Parcela 1 do título 101 sem nosso número.");
    // The refused title and company stay in the module's fields.
    EXPECT_EQ(S(dm->TituloBoleto), "101");
    EXPECT_EQ(S(dm->EmpresaTituloBoleto), "1");
    EXPECT_EQ(codigosGravados(), 0);

    // With its number back the procedure answers "S" and the run goes on: the past due date
    // goes into the barcode as it is (the embedded database renews nothing).
    exec("UPDATE PARCEL_TITREC SET NOSSONRO='00013' WHERE TITREC=101");
    ASSERT_NO_THROW(dm->CarregarBoleto());
    // The due factor is taken from the date three days ago, unchanged.
    EXPECT_EQ(codigoBarras(101, "1").mid(5, 4).toInt(), boleto::dueFactor(hoje.addDays(-3)).value());
}

TEST_F(CargaBoleto, TheProcedureAnswersWhatIsMissing)
{
    struct Caso {
        const char *nome;
        const char *preparar;
        int titulo;
        const char *che;
        const char *men;
    };
    const Caso casos[] = {
        {"título pronto", "", 100, "S", ""},
        {"título que não existe", "", 555, "N", "Título 555 da empresa 1 não encontrado."},
        {"parcelas todas baixadas", "INSERT INTO TIT_REC_BAIXA (EMPCODIGO, TITREC, PARCTITREC, RECEBTIT) VALUES "
                                    "(1, 101, '1', 901)", 101, "N", "Título 101 da empresa 1 sem parcela em aberto."},
        {"baixa desfeita não fecha a parcela", "INSERT INTO TIT_REC_BAIXA (EMPCODIGO, TITREC, PARCTITREC, RECEBTIT, "
                                               "SITUACAO) VALUES (1, 101, '1', 902, 'C')", 101, "S", ""},
        {"parcela sem conta", "UPDATE PARCEL_TITREC SET NROCONTA='' WHERE TITREC=100 AND PARCTITREC='2'", 100, "N",
         "Parcela 2 do título 100 sem conta bancária cadastrada para boleto."},
        {"conta que não está cadastrada", "UPDATE PARCEL_TITREC SET NROBANCO=1 WHERE TITREC=100 AND PARCTITREC='1'",
         100, "N", "Parcela 1 do título 100 sem conta bancária cadastrada para boleto."},
        {"parcela sem nosso número", "UPDATE PARCEL_TITREC SET NOSSONRO=' ' WHERE TITREC=100 AND PARCTITREC='2'", 100,
         "N", "Parcela 2 do título 100 sem nosso número."},
        {"parcela baixada sem conta não conta", "UPDATE PARCEL_TITREC SET NROCONTA='' WHERE TITREC=90", 90, "N",
         "Título 90 da empresa 1 sem parcela em aberto."},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // Each case's preparation is undone by rolling back to the savepoint, so cases do not see
        // each other's changes.
        exec("SAVEPOINT caso");
        // Cases with an empty preparation run against the fixture as it is.
        if (*c.preparar)
            exec(c.preparar);
        frota::db::StoredProc sp(base.db.connection(), "SP_TITULO_REC_BOLETO_ATUALIZAR_TIT");
        sp.setParameter("@EMP", 1);
        sp.setParameter("@TIT", c.titulo);
        sp.setParameter("@USU", 7);
        sp.setParameter("@TIP", "I");
        // @CHE goes in as "S", and the procedure answers "S" or "N" in it.
        sp.setParameter("@CHE", "S", frota::db::ParamDirection::InputOutput);
        sp.setParameter("@MEN", QString(), frota::db::ParamDirection::InputOutput);
        sp.execProc();
        EXPECT_EQ(S(sp.parameter("@CHE").asString()), c.che);
        EXPECT_EQ(S(sp.parameter("@MEN").asString()), c.men);
        exec("ROLLBACK TO caso");
        exec("RELEASE caso");
    }
    // The procedure changes nothing.
    EXPECT_EQ(value("SELECT COUNT(*) FROM PARCEL_TITREC WHERE VENBOLETO IS NULL OR VALBOLETO=0").toInt(), 0);
}

TEST_F(BoletosTest, TheDemoInstallmentsBuildTheirSlips)
{
    // The demo script adds its own titles and installments.
    ASSERT_NO_THROW(base.db.runScript(":/db/sqlite/demo.sql"));
    dm->FiltroBoleto.Empresa = 1;
    // Two installments of title 1 and one of title 2.
    dm->FiltroBoleto.Parcelas = {{1, QStringLiteral("1")}, {1, QStringLiteral("2")}, {2, QStringLiteral("1")}};
    ASSERT_NO_THROW(dm->CarregarBoleto());
    EXPECT_EQ(dm->QtdBoletos, 3);
    // Each of the three installments stores a 44-character barcode.
    EXPECT_EQ(value("SELECT COUNT(*) FROM PARCEL_TITREC WHERE LENGTH(BOLCODBARRA)=44").toInt(), 3);
    EXPECT_EQ(S(codigoBarras(1, "1").left(4)), "0019");
    EXPECT_FALSE(dm->ACBrBoleto1.titles[0].details.isEmpty());
    // Title 2's slip has no detail lines, unlike title 1's.
    EXPECT_TRUE(dm->ACBrBoleto1.titles[2].details.isEmpty());
}
