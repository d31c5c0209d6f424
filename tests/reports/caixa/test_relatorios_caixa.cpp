// The cash-desk reports as they come out, read back from PDF: the movement by payment form and
// the entries report with its running balance, the dispatcher of parameter 210, the procedure's
// message, the closing report, the closing ticket and its printer, the voucher and the
// commission statement.

#include <QFile>
#include <QRegularExpression>

#include "CaixaFixture.h"
#include "Padrao/ContextoLogin.h"
#include "platform/db/DbError.h"
#include "reports/RecusaImpressao.h"
#include "platform/db/ServerObjects.h"
#include "platform/report/Report.h"
#include "platform/ui/UiServices.h"
#include "reports/Unit_Imp_Padrao_Geral.h"
#include "reports/caixa/ObjetosCaixa.h"
#include "support/ReportReaders.h"

using frota::test::CaixaTest;
using frota::test::S;
using frota::test::linhasCom;
using frota::test::valoresDe;

namespace {

// The amounts of the lines of a text that contain `trecho`, joined line by line.
QStringList valoresDasLinhas(const QString &texto, const QString &trecho)
{
    // Tests the cash-desk report functions of the data module dm by running them and reading the
    // laid-out text back through textos(), while relatoriosMostrados records which reports were
    // shown. The two helpers turn report lines into strings of amounts, which the tests compare
    // with running balances worked out from the seeded entries. The Movimento fixture seeds
    // entries of two operators and one occurrence, then sets the operator, period and register
    // filters that the report functions read from dm. Several tests also check the dm fields those
    // functions set as a side effect: report kind, register code, totals and voucher code.
    QStringList out;
    // Each line containing trecho becomes one string of its amounts joined by spaces, such as
    // "0,00 50,00 50,00".
    for (const QString &l : linhasCom(texto, trecho))
        out << valoresDe(l).join(' ');
    return out;
}

// The payment-form rows of the entries report (before its summary), with their debit, credit
// and running balance.
QStringList saldosDasFormas(const QString &texto)
{
    QStringList out;
    // The text is cut at the summary heading so summary rows are left out. If the heading is
    // missing, indexOf gives -1 and left(-1) keeps the whole text.
    for (const QString &l : texto.left(texto.indexOf("RESUMO DE CAIXA")).split('\n'))
        if ((l.contains("Dinheiro") || l.contains("Cartão")) && valoresDe(l).size() == 3)
            out << valoresDe(l).join(' ');
    return out;
}

// Entries 1 to 3 belong to operator 1 and entry 4 to operator 2. The arguments after the forms are
// register, closing, type and history. The filter is operator 1 from 03-10 to 03-11 with an empty
// register code.
class Movimento : public CaixaTest {
protected:
    Movimento()
    {
        exec("INSERT INTO PARAM_SISTEM (EMP, CODIGO, ABILIT) VALUES (1, 55, 'S')");
        lancamento(1, 1, 1, "2024-03-10 09:00:00", "A", {{1, "100.00", "0"}}, 0, 0, "VENDA", "Venda um");
        lancamento(2, 1, 1, "2024-03-10 10:00:00", "A", {{1, "0", "30.00"}, {2, "50.00", "0"}}, 0, 0, "VENDA", "Venda dois");
        lancamento(3, 1, 1, "2024-03-11 11:00:00", "A", {{2, "70.00", "0"}}, 0, 0, "VENDA", "Venda tres");
        lancamento(4, 1, 2, "2024-03-11 12:00:00", "A", {{1, "1000.00", "0"}}, 0, 0, "VENDA", "Do outro operador");
        exec("INSERT INTO CAIXA_FRENTE_OCORECIA (EMPCODIGO, USUCOD, CAIDAT, CAIDOC, VALTOT, HISTORICO, SITUA) VALUES "
             "(1, 1, '2024-03-11 18:00:00', 'OC9', 4.50, 'Falta no troco', 'A')");
        dm->UsuarioCaixa = "1";
        dm->DataInicial = "2024-03-10";
        dm->DataFinal = "2024-03-11";
        // Starts empty; the report functions turn it into "0", as the tests check.
        dm->CodCaixa = "";
        dm->ImprimirDireto = 0;
    }
};

} // namespace

TEST_F(Movimento, ReportByPaymentFormWithGroupBalancesAndSummaries)
{
    NomeUsuario = "GERENTE";
    // Set to "L" first, so the check that follows shows the call itself wrote "G".
    dm->TipoRelCaixa = "L";   // the procedure sets its own kind
    dm->ImprimirFechamentoCaixaA4();
    EXPECT_EQ(dm->TipoRelCaixa, "G");
    EXPECT_EQ(dm->CodCaixa, "0");
    ASSERT_EQ(relatoriosMostrados, QStringList{"ppRCaixa"});
    const QString t = textos().value(0);
    EXPECT_TRUE(t.contains("MOVIMENTAÇÃO DE CAIXA")) << S(t);
    EXPECT_TRUE(t.contains("Loja Centro"));
    // NomeUsuario is the login user set just above.
    EXPECT_TRUE(t.contains("GERENTE")) << "the login user's name, not the operator's";
    // Entry 4 is operator 2's and the filter is operator 1.
    EXPECT_FALSE(t.contains("Do outro operador"));
    // Running balance within each form: Cartão 50 then 120; Dinheiro 100 then 70.
    EXPECT_EQ(valoresDasLinhas(t, "Venda dois"), QStringList({"0,00 50,00 50,00", "30,00 0,00 70,00"}));
    EXPECT_EQ(valoresDasLinhas(t, "Venda tres"), QStringList({"0,00 70,00 120,00"}));
    // Per-form totals as debit, credit and balance: Cartão 0/120/120, Dinheiro 30/100/70.
    EXPECT_EQ(valoresDasLinhas(t, "TOTAL EM"), QStringList({"0,00 120,00 120,00", "30,00 100,00 70,00"}));
    EXPECT_TRUE(t.contains("OCORRÊCIAS"));
    EXPECT_EQ(valoresDasLinhas(t, "Falta no troco"), QStringList{"4,50"});
    EXPECT_TRUE(t.contains("RESUMO DA MOVIMENTAÇÃO"));
    // The balances per form and their sum.
    EXPECT_EQ(valoresDasLinhas(t, "Cartão").last(), "120,00");
    // The sum of the form balances: 120 + 70 = 190.
    EXPECT_TRUE(t.contains("190,00")) << S(t);
}

TEST_F(Movimento, Parameter210ChoosesTheReport)
{
    struct Caso {
        const char *abilit;   // nullptr: no row
        const char *relatorio;
        const char *tipo;
    };
    // Without a row or with "N", the general report of kind G is used; "S" picks the entries
    // report of kind L.
    const Caso casos[] = {{nullptr, "ppRCaixa", "G"}, {"N", "ppRCaixa", "G"}, {"S", "ppRCaixaR", "L"}};
    for (const Caso &c : casos) {
        // Each case begins with no row for parameter 210.
        exec("DELETE FROM PARAM_SISTEM WHERE CODIGO = 210");
        if (c.abilit)
            exec("INSERT INTO PARAM_SISTEM (EMP, CODIGO, ABILIT, VALOR) VALUES (1, 210, ?, 3)", {QString::fromLatin1(c.abilit)});
        relatoriosMostrados.clear();
        dm->CodCaixa = "";
        dm->ImprimirCaixa();
        EXPECT_EQ(relatoriosMostrados, QStringList{QString::fromLatin1(c.relatorio)}) << (c.abilit ? c.abilit : "none");
        EXPECT_EQ(dm->TipoRelCaixa, QString::fromLatin1(c.tipo));
        EXPECT_EQ(dm->ParametroAbilit, c.abilit ? QString::fromLatin1(c.abilit) : QString());
        // ParametroValor takes the inserted VALOR of 3, or 0 when there is no row.
        EXPECT_EQ(dm->ParametroValor, c.abilit ? 3 : 0);
        EXPECT_EQ(dm->CodCaixa, "0");
        textos();
    }
}

TEST_F(Movimento, TheProceduresMessageIsShownAsInformation)
{
    // A server whose procedure answers a message (the company's real procedures may).
    frota::db::ServerObjects::registerReadOnlyProcedure(frota::caixa::SpMovimentacao, [](frota::db::ProcedureContext &call) {
        call.setOutput("@NOM", QStringLiteral("ANA"));
        call.setOutput("@MEN", QStringLiteral("Caixa ainda não conferido pelo gerente."));
        call.setResultRows({"FORMA", "DAT", "DOC", "TIPO", "HIST", "DEBITO", "CREDITO", "TOTAL"}, {});
    });
    dm->TipoRelCaixa = "G";
    dm->AbrirtabelasCX();
    // Puts the module's own procedure back over the replacement, so the second open below runs it.
    frota::caixa::RegistrarObjetosCaixa();
    // Exactly one message, shown with the Information icon.
    ASSERT_EQ(f.ui.messages.size(), 1u);
    EXPECT_EQ(f.ui.messages[0].text, "Caixa ainda não conferido pelo gerente.");
    EXPECT_EQ(f.ui.messages[0].icon, frota::ui::MsgIcon::Information);
    EXPECT_EQ(dm->NomeOperadorCaixa, "ANA");

    // Ours answers none.
    f.ui.clear();
    dm->AbrirtabelasCX();
    EXPECT_TRUE(f.ui.messages.empty());
}

// ---------------------------------------------------------------------------------------------

TEST_F(Movimento, EntriesReportRunningBalanceAndSummaries)
{
    dm->ImprimirFechamentoCaixaA4Lanc();
    EXPECT_EQ(dm->TipoRelCaixa, "L");
    ASSERT_EQ(relatoriosMostrados, QStringList{"ppRCaixaR"});
    const QString t = textos().value(0);
    // Entries with 1, 2 and 1 forms (Cartão before Dinheiro): the balance runs over the whole
    // report.
    EXPECT_EQ(saldosDasFormas(t), QStringList({"0,00 100,00 100,00", "0,00 50,00 150,00", "30,00 0,00 120,00",
                                               "0,00 70,00 190,00"}))
        << S(t);
    // Only the two-form entry has its sums line.
    static const QRegularExpression soSomas(QStringLiteral("^\\s*-?[\\d.,]+,\\d{2}\\s+-?[\\d.,]+,\\d{2}\\s*$"));
    QStringList somas;
    for (const QString &l : t.split('\n'))
        if (soSomas.match(l).hasMatch())
            somas << valoresDe(l).join(' ');
    // Entry 2's sums: 30 debit and 50 credit. The single-form entries must not get one.
    EXPECT_EQ(somas.count("30,00 50,00"), 1) << S(somas.join(" | "));
    EXPECT_EQ(somas.count("0,00 100,00"), 0);
    EXPECT_EQ(somas.count("0,00 70,00"), 0);
    // The report's debit and credit totals under their columns.
    EXPECT_EQ(somas.count("30,00 220,00"), 1) << S(somas.join(" | "));
    EXPECT_TRUE(t.contains("RESUMO DE CAIXA"));
    EXPECT_TRUE(t.contains("OCORENCIAS"));
    // 220 - 30 = 190.
    EXPECT_EQ(dm->TotalCaixa, frota::Currency::fromInt(190));
    EXPECT_EQ(dm->DebitoCaixa, frota::Currency::fromInt(30));
    EXPECT_EQ(dm->CreditoCaixa, frota::Currency::fromInt(220));

    // A second report in the same run starts again from zero.
    dm->ImprimirFechamentoCaixaA4Lanc();
    const QString segundo = textos().value(0);
    // The same balances on the second run show that the running total does not carry over between
    // reports.
    EXPECT_EQ(saldosDasFormas(segundo), saldosDasFormas(t));
}

TEST_F(Movimento, EntriesReportShowsTheSameNumbersInEveryOutput)
{
    // Preview, then print and an export of the same report from the output dialog: each lays
    // the report out again.
    QStringList saidas;
    // The hook takes over the output dialog: it lays the report out three times, exports it once
    // to PDF, then rejects the dialog.
    f.ui.onDialog = [&](QDialog *d) {
        auto *saida = dynamic_cast<TFrm_Imp_Padrao_Geral *>(d);
        // Any other dialog is rejected without being counted.
        if (!saida || !saida->PP_Relatorio)
            return int(QDialog::Rejected);
        frota::report::Report &r = *saida->PP_Relatorio;
        // Three layouts of the same report, which must give identical text.
        for (int i = 0; i < 3; ++i) {
            const frota::report::Document doc = r.layout();
            QString valores;
            for (const auto &page : doc.pages)
                for (const auto &item : page.items)
                    if (item.kind == frota::report::ItemKind::Text)
                        valores += item.text + ' ';
            saidas << valores;
        }
        const QString arquivo = f.db.home().file("lanc.pdf");
        EXPECT_TRUE(r.exportPdf(arquivo));
        // The PDF is reduced to its amounts, so only the numbers are compared.
        saidas << valoresDe(frota::test::pdfText(arquivo)).join(' ');
        return int(QDialog::Rejected);
    };
    dm->ImprimirFechamentoCaixaA4Lanc();
    ASSERT_EQ(saidas.size(), 4);
    EXPECT_EQ(saidas[0], saidas[1]);
    EXPECT_EQ(saidas[0], saidas[2]);
    // The first layout is reduced to amounts too before comparing it with the PDF.
    EXPECT_EQ(valoresDe(saidas[0]).join(' '), saidas[3]);
    EXPECT_TRUE(saidas[0].contains("190,00"));
}

// ---------------------------------------------------------------------------------------------

TEST_F(CaixaTest, ClosingReportPrintsTheEarlierBalanceAndTheClosing)
{
    // Closing 1 comes before closing 2, so these form rows print as the earlier balance: form 3
    // has a debit of 50 and a balance of -50, form 1 a credit of 100.
    lancamento(1, 1, 1, "2024-03-01 09:00:00", "F", {{1, "100.00", "0"}, {3, "0", "50.00"}}, 3, 1);
    lancamento(10, 1, 1, "2024-03-02 09:00:00", "F", {{1, "10.00", "0"}}, 3, 2, "VENDA", "Venda balcão");
    // The fourth element of the form, 3, prints as "(Parcelado em 3X)".
    lancamento(11, 1, 1, "2024-03-02 10:00:00", "F", {{2, "30.00", "0", 3}}, 3, 2, "VENDA", "Venda parcelada");
    exec("INSERT INTO CAIXA_FRENTE_OCORECIA (EMPCODIGO, USUCOD, CAIDAT, CAIDOC, VALTOT, HISTORICO, SITUA, CODFECH) VALUES "
         "(1, 1, '2024-03-02 12:00:00', 'OF2', 1.50, 'Resolvida no fechamento', 'F', 2)");
    dm->CodFechamento = "2";
    dm->UsuarioCaixa = "1";
    dm->CodCaixa = "";
    dm->TextoCabecalhoFechamento = "FECHAMENTO Nº 2";
    dm->ImprimirDireto = 0;
    dm->ImprimirCaixaFechamento();
    ASSERT_EQ(relatoriosMostrados, QStringList{"ppRCaixaFechamento"});
    const QString t = textos().value(0);
    EXPECT_TRUE(t.contains("FECHAMENTO Nº 2")) << S(t);
    EXPECT_EQ(valoresDasLinhas(t, "SALDO ANTERIOR"), QStringList({"50,00 0,00 -50,00", "0,00 100,00 100,00"}));
    EXPECT_EQ(valoresDasLinhas(t, "(Parcelado em 3X) - Venda parcelada"), QStringList{"0,00 30,00 30,00"});
    // Form 1's balance runs on from 100 earlier: 100 + 10 = 110.
    EXPECT_EQ(valoresDasLinhas(t, "Venda balcão"), QStringList{"0,00 10,00 110,00"});
    EXPECT_EQ(valoresDasLinhas(t, "Resolvida no fechamento"), QStringList{"1,50"});
    EXPECT_TRUE(t.contains("RESUMO DA MOVIMENTAÇÃO"));

    // Every operator: the other operator's closed movements count too (none here for BRUNO,
    // so the numbers stay); never an empty report for "all".
    lancamento(12, 1, 2, "2024-03-02 11:00:00", "F", {{1, "7.00", "0"}}, 4, 2, "VENDA", "Venda do Bruno");
    dm->UsuarioCaixa = "0";
    dm->ImprimirCaixaFechamento();
    const QString todos = textos().value(0);
    // With operator 0 the balance keeps running: 110 + 7 = 117.
    EXPECT_EQ(valoresDasLinhas(todos, "Venda do Bruno"), QStringList{"0,00 7,00 117,00"}) << S(todos);
}

// BRUNO moved from register 2 to register 1 (his old row inactive), ANA made an entry on
// register 2. The printed movement of each register is that of the entries made on it, as its
// closing report shows them, and the two registers add up to the company's movement.
TEST_F(CaixaTest, ARegistersMovementIsTheEntriesMadeOnItAsInItsClosing)
{
    exec("INSERT INTO PARAM_SISTEM (EMP, CODIGO, ABILIT) VALUES (1, 55, 'S')");
    // Operator 2 is inactive on register 2 and active on register 1; operator 1 is on register 1.
    exec("INSERT INTO CAIXA_FRENTE_EMPRESA_USUCOD (CAIXA, EMPCOD, USUCOD, ATIVO) VALUES "
         "(1, 1, 1, 'S'), (2, 1, 2, 'N'), (1, 1, 2, 'S')");
    lancamento(1, 1, 2, "2024-11-05 10:00:00", "F", {{2, "450.00", "0"}}, 2, 7, "VENDA", "Venda do Bruno no caixa 2");
    lancamento(2, 1, 1, "2024-11-06 10:00:00", "F", {{2, "40.00", "0"}}, 2, 7, "VENDA", "Venda da Ana no caixa 2");
    lancamento(3, 1, 1, "2024-11-07 10:00:00", "F", {{2, "100.00", "0"}, {1, "60.00", "0"}}, 1, 7, "VENDA", "Venda da Ana");
    lancamento(4, 1, 2, "2024-11-08 10:00:00", "F", {{2, "25.00", "0"}}, 1, 7, "VENDA", "Venda do Bruno no caixa 1");
    dm->DataInicial = "2024-11-01";
    dm->DataFinal = "2024-11-30";
    dm->SituacaoCaixa = "T";
    dm->UsuarioCaixa = "0";
    dm->CodFechamento = "7";
    dm->ImprimirDireto = 0;
    struct Caso {
        const char *caixa;
        QStringList totais;   // "TOTAL EM" lines: debit, credit, balance
    };
    const Caso casos[] = {
        {"1", {"0,00 125,00 125,00", "0,00 60,00 60,00"}},
        {"2", {"0,00 490,00 490,00"}},
        {"0", {"0,00 615,00 615,00", "0,00 60,00 60,00"}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.caixa);
        dm->CodCaixa = c.caixa;
        dm->ImprimirFechamentoCaixaA4();
        const QString movimento = textos().value(0);
        EXPECT_EQ(valoresDasLinhas(movimento, "TOTAL EM"), c.totais) << S(movimento);
        if (QString(c.caixa) == "0")
            continue;   // the closing of every register is the operator's (none: all)
        // Set again because the movement report writes CodCaixa, as the earlier tests show with an
        // empty code turning into "0".
        dm->CodCaixa = c.caixa;
        dm->ImprimirCaixaFechamento();
        const QString fechamento = textos().value(0);
        EXPECT_EQ(valoresDasLinhas(fechamento, "TOTAL EM"), c.totais) << S(fechamento);
    }
}

TEST_F(Movimento, ClosingTicketWithTotals)
{
    dm->ImprimirDireto = 0;
    dm->ImprimirFechamentoCaixa();
    EXPECT_EQ(dm->TipoRelCaixa, "G");
    // The closing ticket switches on ImpressaoTermica.
    EXPECT_EQ(dm->ImpressaoTermica, 1);
    ASSERT_EQ(relatoriosMostrados.size(), 1);
    const QString t = textos().value(0);
    EXPECT_TRUE(t.contains("MOVIMENTAÇÃO DE CAIXA")) << S(t);
    EXPECT_EQ(valoresDasLinhas(t, "SALDO TOTAL"), QStringList{"190,00"});
    // Only the first two SALDO lines are checked, the balances 120 and 70 per form, because the
    // pattern also matches other lines such as SALDO TOTAL.
    EXPECT_EQ(valoresDasLinhas(t, "SALDO").mid(0, 2), QStringList({"120,00", "70,00"}));
    // The report connection is left closed after the ticket.
    EXPECT_FALSE(dm->ADOCRelatorio.connected());
}

TEST_F(CaixaTest, ClosingTicketPrinterChain)
{
    struct Caso {
        const char *ini;
        QStringList filas;
        const char *padrao;
        const char *nomeimp1;   // nullptr: NULL
        const char *esperada;
    };
    // Order: the ini's report printer, then its register printer, then NOMEIMP1 if it is one of
    // the queues, otherwise the default queue. With none of these the result is empty.
    const Caso casos[] = {
        {"[Delivery]\nImpressora_rel_caixa=TermicaRel\nImpressora_caixa=TermicaCaixa\n", {}, "", "Epson", "TermicaRel"},
        {"[Delivery]\nImpressora_caixa=TermicaCaixa\n", {}, "", "Epson", "TermicaCaixa"},
        {"", {"padrao", "outra"}, "padrao", "Epson", "padrao"},
        {"", {"padrao", "Epson"}, "padrao", "Epson", "Epson"},
        {"", {}, "", nullptr, ""},
    };
    for (const Caso &c : casos) {
        QFile ini(f.db.home().file("frota.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write(c.ini);
        ini.close();
        impressoras.queues = c.filas;
        impressoras.defaultQueue = QString::fromLatin1(c.padrao);
        // A null pointer binds SQL NULL rather than an empty string.
        exec("UPDATE PARAMPROG SET NOMEIMP1 = ? WHERE EMPCODIGO = 1", {c.nomeimp1 ? QVariant(QString(c.nomeimp1)) : QVariant()});
        // The cached printer names are cleared so each case resolves the chain again.
        dm->ImpressoraPadrao.clear();
        dm->ImpressoraCaixa.clear();
        dm->ImpressoraRelCaixa.clear();
        EXPECT_EQ(dm->ImpressoraFechamentoCaixa(), QString::fromLatin1(c.esperada)) << c.ini << " " << S(c.filas.join(','));
    }
}

TEST_F(CaixaTest, VoucherWithTwoFormsAndTheEntrysCompany)
{
    exec("INSERT INTO CLIENTE (CLIECODIGO, CLIENOME) VALUES (31, 'Construtora Horizonte')");
    // An entry of company 2 and operator 2, so the voucher must use the entry's company and not
    // the login one.
    lancamento(40, 2, 2, "2024-03-10 09:30:00", "A", {{1, "30.00", "0"}, {2, "45.50", "0"}}, 0, 0, "VENDA", "Venda mista");
    // The customer is attached after the entry is made.
    exec("UPDATE CAIXA_FRENTE SET CLICOD = 31 WHERE CAICOD = 40");
    dm->CodCaixaMov = "40";
    dm->ImprimirDireto = 0;
    dm->ImprimirComprovanteCaixa();
    const QString t = textos().value(0);
    EXPECT_TRUE(t.contains("*****COMPROVANTE DE CAIXA*****")) << S(t);
    EXPECT_TRUE(t.contains("Loja Norte")) << "the entry's company, not the login company";
    EXPECT_FALSE(t.contains("Loja Centro"));
    EXPECT_TRUE(t.contains("Avenida Norte, 200"));
    EXPECT_TRUE(t.contains("FONE (11) 5555-6666"));
    EXPECT_TRUE(t.contains("DOCUMENTO D40"));
    EXPECT_TRUE(t.contains("BRUNO"));
    EXPECT_TRUE(t.contains("Construtora Horizonte"));
    EXPECT_TRUE(t.contains("FORMA DE PAGTO"));
    EXPECT_EQ(valoresDasLinhas(t, "Dinheiro"), QStringList{"30,00"});
    EXPECT_EQ(valoresDasLinhas(t, "Cartão"), QStringList{"45,50"});
    EXPECT_TRUE(t.contains("assinatura"));

    // A code that is not a plain number makes the voucher refuse to print.
    dm->CodCaixaMov = "40 or 1=1";
    EXPECT_THROW(dm->ImprimirComprovanteCaixa(), RecusaImpressao);
}

TEST_F(CaixaTest, CommissionStatement)
{
    exec("INSERT INTO CLIENTE (CLIECODIGO, CLIENOME) VALUES (7, 'Indicadora'), (31, 'Construtora Horizonte')");
    exec("INSERT INTO TIPO_SAIDA (TIPSAID, TIPSAIDNOME) VALUES (1, 'Venda')");
    exec("INSERT INTO PRODUTO (PRODUTO, PRODNOME) VALUES (201, 'Lâmpada')");
    exec("INSERT INTO SAIDA (EMPCODIGO, PEDIDO, SAIDATA, CLIECODIGO, SAIDTIP, SAIDVALPROD, VALFRETCOB, TOTSERV, VALJURO, "
         "VALDESCADI, VALHAVER, DESCCLIE) VALUES (1, 11, '2024-03-01', 31, 1, 500.00, 0, 0, 0, 0, 0, ''), "
         "(1, 12, '2024-03-02', 31, 1, 200.00, 0, 0, 0, 0, 0, '')");
    exec("INSERT INTO SAIDA_PROD_ENT (EMPCODIGO, PEDIDO, PRODUTO, SAIDPRODQUANT, SAIDPRODVALUN, ITEMD, COMISSINDPAGO) "
         "VALUES (1, 11, 201, 1, 25.00, 1, 1.25)");
    lancamento(90, 1, 1, "2024-03-05 16:00:00", "F", {{1, "0", "33.75"}}, 0, 0, "COMISSÃO", "Pagamento de comissão");
    exec("INSERT INTO COMISSAO_INDICACAO (CODCOM, EMPCOD, CODVEN, DATLAN, USUCOD, CAICOD) VALUES "
         "(1, 1, 7, '2024-03-05 16:00:00', 1, 90), (2, 1, 7, '2024-03-06 10:00:00', 2, NULL)");
    exec("INSERT INTO COMISSAO_INDICACAO_VENDAS (CODCOM, SEQCOM, TIPMOV, EMPSAI, CODSAI, PRODDV, ITEMDV, COMISSIND, "
         "COMISSPG, COMISSINDVAL) VALUES (1, 1, 'V', 1, 11, NULL, NULL, 25.00, 25.00, 0), "
         "(1, 2, 'E', 1, 12, NULL, NULL, 10.00, 10.00, 0), (1, 3, 'D', 1, 11, 201, 1, 0, 0, 1.25), "
         "(2, 1, 'V', 1, 12, NULL, NULL, 8.00, 8.00, 0)");
    dm->ImprimirDireto = 0;
    dm->CodRegistro = "1";
    dm->ImprimirExtratoIndicador();
    // Taken from commission 1's CAICOD.
    EXPECT_EQ(dm->CodCaixaMov, "90");
    ASSERT_EQ(relatoriosMostrados, QStringList{"ppRExtratoIndicador"});
    const QString t = textos().value(0);
    EXPECT_TRUE(t.contains("EXTRATO DE PAGTO DE COMISSÃO")) << S(t);
    EXPECT_TRUE(t.contains("Nº 1"));
    EXPECT_TRUE(t.contains("05/03/2024"));
    EXPECT_TRUE(t.contains("7 Indicadora"));
    // The 'D' row returns 25 of sale 11, with commission 1,25.
    EXPECT_EQ(valoresDasLinhas(t, "DEVOLUÇÃO Venda - Lâmpada"), QStringList{"-25,00 -1,25 -1,25"});
    EXPECT_EQ(valoresDasLinhas(t, "DEVOLUÇÃO - Venda"), QStringList{"200,00 10,00 10,00"});
    EXPECT_EQ(valoresDasLinhas(t, "0000000031 - Construtora Horizonte"), QStringList({"200,00 10,00 10,00", "500,00 25,00 25,00"}));
    // The sums of the totals and of the commission paid.
    EXPECT_TRUE(t.contains("675,00")) << S(t);
    // Commission paid 25 + 10 - 1,25 = 33,75, which is cash entry 90's debit.
    EXPECT_TRUE(t.contains("33,75"));
    EXPECT_TRUE(t.contains("LANÇAMENTO DE CAIXA"));
    EXPECT_TRUE(t.contains("Assinatuara do caixa"));
    EXPECT_EQ(valoresDasLinhas(t, "Pagamento de comissão"), QStringList{"33,75"});

    // A commission without a cash-desk entry: no payment listed, not the previous one's.
    dm->CodRegistro = "2";
    dm->ImprimirExtratoIndicador();
    const QString semCaixa = textos().value(0);
    EXPECT_TRUE(semCaixa.contains("LANÇAMENTO DE CAIXA"));
    EXPECT_FALSE(semCaixa.contains("Pagamento de comissão")) << S(semCaixa);
    // Cleared rather than kept from commission 1.
    EXPECT_EQ(dm->CodCaixaMov, QString());
}
