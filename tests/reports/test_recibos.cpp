// Receipts of receivable titles: the layout of parameters 150 and 151, the 40-column text byte
// for byte (a golden file, also as the CUPS capture queue receives it), its blocks, copies and
// failures, and what the 80 mm and A4 receipts print.

#include <gtest/gtest.h>
#include <QRegularExpression>
#include <QDate>
#include <QFile>

#include "DocumentosFixture.h"
#include "Padrao/ContextoLogin.h"
#include "core/Formats.h"
#include "platform/print/CupsPrinterSystem.h"
#include "platform/print/PrinterSystem.h"
#include "platform/report/Report.h"
#include "support/CupsCapture.h"
#include "support/ReportReaders.h"

using frota::ui::MsgIcon;

using frota::test::S;

namespace {

// Receipt 300 of company 1: two installments of title 910 settled, paid in cash and by a cheque
// whose issuer has a "ç", change given back, and title 920 opened by the renegotiation in three
// installments.
const char *const kDados = R"(
INSERT INTO EMPRESA (EMPCODIGO, EMPNOME, EMPFANTASIA, EMPENDERECO, NUMERO, EMPCIDADE, EMPUF, EMPCEP, EMPCNPJ) VALUES (1, 'Loja Centro Ltda', 'Loja Centro', 'Rua São João', '45', 'Campinas', 'SP', '13010-000', '12.345.678/0001-95');
INSERT INTO PARAMPROG (EMPCODIGO, NOMEIMP1) VALUES (1, 'Balcao');
INSERT INTO CLIENTE (CLIECODIGO, CLIENOME, CLIEFISIJUR, CLIECPF, CLIEENDERECO, CLIECIDADE, CLIEUF, CLIECEP) VALUES (1001, 'Maria da Conceição', 'F', '123.456.789-09', 'Av. Brasil, 100', 'Valinhos', 'SP', '13270-000');
INSERT INTO FORMA_PAGTO (FORMPAG, FORMPAGTIPO) VALUES (1, 'Dinheiro'), (2, 'Cheque'), (3, 'Crediário');
INSERT INTO TIT_REC (EMPCODIGO, TITREC, CLIECODIGO, TITRECNUMDOC, FORMPAG) VALUES (1, 910, 1001, 'NF-1234', 3);
INSERT INTO PARCEL_TITREC (EMPCODIGO, TITREC, PARCTITREC, PARTITRECVENC, PARTITRECVAL) VALUES (1, 910, '1', '2024-02-10', 150), (1, 910, '2', '2024-03-10', 1234.56);
INSERT INTO RECEB_TIT (EMPCODIGO, RECEBTIT, CLIECODIGO, DATALAN, VALCHEQ, VALDINH, VTROCO) VALUES (1, 300, 1001, '2024-03-15 10:30:00', 900, 500, 15.44);
INSERT INTO TIT_REC_BAIXA_SIMULADA (EMPCODIGO, RECEBTIT, EMPBAIX, TITREC, PARCTITREC, VALBAIX, VALTOTAL) VALUES (1, 300, 1, 910, '1', 150, 150);
INSERT INTO TIT_REC_BAIXA_SIMULADA (EMPCODIGO, RECEBTIT, EMPBAIX, TITREC, PARCTITREC, VALBAIX, VALTOTAL, JUROS, VDESCJUR, DESCOTO, MULTA) VALUES (1, 300, 1, 910, '2', 1200, 1234.56, 40, 5.44, 2.5, 2.5);
INSERT INTO RECEB_TIT_PAGAMENTO (EMPCODIGO, RECEBTIT, PARCEL, FROPAG, VALPAR) VALUES (1, 300, 1, 1, 500), (1, 300, 2, 2, 900);
INSERT INTO LANC_CHEQ (EMPCODIGO, RECEBCHEQ, LANCHEQBANCO, LANCHEQAGENCIA, LANCHEQCONTA, LANCHEQNUMCHEQ, LANCHEQNOMECHEQ, LANCHEQVALOR, LANCHEQVENC) VALUES (1, 300, '001', ' 1234 ', ' 56789-0 ', ' 000123 ', ' João França & Cia ', 900, '2024-04-15');
INSERT INTO RECEB_TIT_TROCO (EMPCODIGO, RECEBTIT, PARCEL, FROPAG, VALPAR) VALUES (1, 300, 1, 1, 15.44);
INSERT INTO TIT_REC (EMPCODIGO, TITREC, CLIECODIGO, TITRECNUMDOC, FORMPAG, RECEBTIT) VALUES (1, 920, 1001, 'RN-300', 3, 300);
INSERT INTO PARCEL_TITREC (EMPCODIGO, TITREC, PARCTITREC, PARTITRECVENC, PARTITRECVAL) VALUES (1, 920, '1', '2024-04-15', 100), (1, 920, '2', '2024-05-15', 100), (1, 920, '3', '2024-06-15', 100.33)
)";

// The check uses EXPECT rather than ASSERT because this helper returns a value. When the file is
// missing the result is empty, and the caller asserts that it is not empty.
QByteArray golden()
{
    QFile f(QStringLiteral(FROTA_SOURCE_DIR "/tests/reports/golden/recibo_titulos_40c.txt"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

// The printed date of today as the golden file writes it.
QByteArray semData(QByteArray job)
{
    // The receipt prints today's date after "DATA ". The date is swapped for the golden file's
    // placeholder so the comparison does not depend on the day the test runs.
    return job.replace(("DATA " + frota::DateToStr(QDate::currentDate())).toLatin1(), "DATA dd/mm/aaaa");
}

class Recibos : public frota::test::DocumentosTest {
protected:
    void SetUp() override
    {
        DocumentosTest::SetUp();
        modulo();
        // Receipt 300 of company 1 is loaded, with the single fake queue "Balcao" matching the
        // program's NOMEIMP1.
        sql(QString::fromUtf8(kDados));
        impressoras.queues = {QStringLiteral("Balcao")};
        impressoras.defaultQueue = QStringLiteral("Balcao");
        CodEmpresa = 1;
        dm->CodEmpresaRelatorio = QStringLiteral("1");
        dm->CodRecebimento = QStringLiteral("300");
        dm->ImprimirDireto = 0;
    }
    // The text of the raw jobs sent so far, decoded.
    QString textoJob(size_t n = 0) const
    {
        // The job text is decoded as Latin-1. An index past the jobs sent gives an empty string,
        // so content checks fail instead of reading out of range.
        return n < impressoras.jobs.size() ? QString::fromLatin1(impressoras.jobs[n].data) : QString();
    }
};

} // namespace

TEST_F(Recibos, FortyColumnsByteForByteAndTwoCopiesInOneJob)
{
    dm->QtdVias = 2;
    dm->ReciboTituloRec40C();
    EXPECT_TRUE(ui.messages.empty()) << S(mensagens().join('|'));
    ASSERT_EQ(impressoras.jobs.size(), 1u);
    EXPECT_EQ(S(impressoras.jobs[0].printer), "Balcao");
    EXPECT_EQ(S(impressoras.jobs[0].documentName), "Vendas Dravo");
    const QByteArray via = golden();
    ASSERT_FALSE(via.isEmpty());
    // Both copies go out in a single job as the golden copy written twice. QtdVias is counted down
    // to 0.
    EXPECT_EQ(semData(impressoras.jobs[0].data), via + via);
    EXPECT_EQ(dm->QtdVias, 0);
    // TituloRecibo is left at 920, the title that the renegotiation opened.
    EXPECT_EQ(S(dm->TituloRecibo), "920");
    EXPECT_FALSE(dm->ADOCRelatorio.connected());
}

TEST_F(Recibos, FortyColumnsOnTheCupsCaptureQueue)
{
    QString why;
    if (!frota::test::captureQueuesReady(&why))
        GTEST_SKIP() << S(why);
    frota::print::setPrinters(nullptr);   // the real scheduler
    exec(QStringLiteral("UPDATE PARAMPROG SET NOMEIMP1 = ? WHERE EMPCODIGO = 1"), {QString::fromLatin1(frota::test::kRawQueue)});
    dm->NomeDocumentoTexto = frota::test::uniqueJobTitle(QStringLiteral("Recibo de titulos"));
    dm->QtdVias = 2;
    dm->ReciboTituloRec40C();
    EXPECT_TRUE(ui.messages.empty()) << S(mensagens().join('|'));
    const QByteArray job = frota::test::capturedJob(QString::fromLatin1(frota::test::kRawQueue), dm->NomeDocumentoTexto, 60000);
    const QByteArray via = golden();
    EXPECT_EQ(semData(job), via + via);
}

TEST_F(Recibos, BlocksAppearOnlyWithTheirRows)
{
    const struct {
        const char *remover;
        QStringList ausentes;
    } casos[] = {
        {"", {}},
        {"DELETE FROM LANC_CHEQ", {"RELACAO DE CHEQUES RECEBIDOS", "EMITENTE"}},
        {"DELETE FROM RECEB_TIT_TROCO", {"TROCO:"}},
        {"UPDATE TIT_REC SET RECEBTIT = NULL WHERE TITREC = 920", {"PARCELAS DA RENEGOCIACAO", "ASSINATURA", "-----"}},
    };
    const QStringList blocos = {"RELACAO DE CHEQUES RECEBIDOS", "EMITENTE", "TROCO:", "PARCELAS DA RENEGOCIACAO",
                                "ASSINATURA", "-----", "PAGAMENTO:", "TOTAL BAIXADO:"};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.remover);
        modulo();   // a fresh module, the same database
        // INSERT OR REPLACE reloads the data, so rows deleted by an earlier case come back before
        // the next case removes its own.
        sql(QString::fromUtf8(kDados).replace(QStringLiteral("INSERT"), QStringLiteral("INSERT OR REPLACE")));
        exec(QStringLiteral("UPDATE TIT_REC SET RECEBTIT = 300 WHERE TITREC = 920"));
        if (*c.remover)
            exec(QString::fromUtf8(c.remover));
        impressoras.jobs.clear();
        dm->CodEmpresaRelatorio = QStringLiteral("1");
        dm->CodRecebimento = QStringLiteral("300");
        dm->QtdVias = 1;
        dm->ReciboTituloRec40C();
        ASSERT_EQ(impressoras.jobs.size(), 1u);
        const QString t = textoJob();
        for (const QString &b : blocos)
            EXPECT_EQ(t.contains(b), !c.ausentes.contains(b)) << S(b);
        // The renegotiation writes its three installments, then the signature.
        if (!c.ausentes.contains(QStringLiteral("ASSINATURA"))) {
            // The three renegotiated installments, 100, 100 and 100.33, each match this pattern
            // once.
            EXPECT_EQ(t.count(QStringLiteral("/2024              100,")), 3);
        }
    }
}

TEST_F(Recibos, CopiesBelowOnePrintOnce)
{
    // Zero and negative copies print once, like 1. QtdVias ends at 0 in every case.
    for (const int vias : {0, -3, 1}) {
        impressoras.jobs.clear();
        dm->QtdVias = vias;
        dm->ReciboTituloRec40C();
        ASSERT_EQ(impressoras.jobs.size(), 1u) << vias;
        // The caption is written once per copy, so counting it counts the copies in the job.
        EXPECT_EQ(textoJob().count(QStringLiteral("                RECIBO")), 1) << vias;
        EXPECT_EQ(dm->QtdVias, 0);
    }
}

TEST_F(Recibos, AmountsAreNeverCutToTheirColumn)
{
    exec(QStringLiteral("UPDATE RECEB_TIT_PAGAMENTO SET VALPAR = 12345.67 WHERE PARCEL = 1"));
    exec(QStringLiteral("UPDATE TIT_REC_BAIXA_SIMULADA SET VALTOTAL = 123456789.01 WHERE PARCTITREC = '1'"));
    dm->QtdVias = 1;
    dm->ReciboTituloRec40C();
    const QString t = textoJob();
    EXPECT_TRUE(t.contains(QStringLiteral("Dinheiro                      12.345,67\r\n"))) << S(t);
    EXPECT_TRUE(t.contains(QStringLiteral("10/02/2024    123.456.789,01\r\n"))) << S(t);
    // The total of the settled parcels is 123456789.01 + 1234.56 = 123458023.57, printed in full
    // with no cut to its column.
    EXPECT_TRUE(t.contains(QStringLiteral("TOTAL BAIXADO:  123.458.023,57\r\n"))) << S(t);
}

TEST_F(Recibos, FailuresAreSaidAndNothingIsSent)
{
    // A receipt that does not exist, then a printer that is not there.
    dm->CodRecebimento = QStringLiteral("999");
    dm->QtdVias = 1;
    dm->ReciboTituloRec40C();
    impressoras.queues.clear();
    impressoras.defaultQueue.clear();
    dm->CodRecebimento = QStringLiteral("300");
    dm->ReciboTituloRec40C();
    dm->CodRecebimento = QStringLiteral("3x");
    dm->ReciboTituloRec40C();
    EXPECT_TRUE(impressoras.jobs.empty());
    EXPECT_EQ(mensagens(), (QStringList{QStringLiteral("Recebimento não encontrado"),
                                        QStringLiteral("Impressora não encontrada: Balcao"),
                                        QStringLiteral("Recebimento inválido: \"3x\".")}));
    for (const auto &m : ui.messages)
        EXPECT_EQ(m.icon, MsgIcon::Error);
    EXPECT_FALSE(dm->ADOCRelatorio.connected());
}

TEST_F(Recibos, SeveralRenegotiatedTitlesListTheFirstOne)
{
    // Title 930 is a second title tied to receipt 300. Only the first one, 920, is listed, so its
    // 555 installment never prints.
    exec(QStringLiteral("INSERT INTO TIT_REC (EMPCODIGO, TITREC, CLIECODIGO, TITRECNUMDOC, FORMPAG, RECEBTIT) "
                        "VALUES (1, 930, 1001, 'RN-300B', 3, 300)"));
    exec(QStringLiteral("INSERT INTO PARCEL_TITREC (EMPCODIGO, TITREC, PARCTITREC, PARTITRECVENC, PARTITRECVAL) "
                        "VALUES (1, 930, '1', '2024-09-01', 555)"));
    dm->QtdVias = 1;
    dm->ReciboTituloRec40C();
    const QString t = textoJob();
    EXPECT_TRUE(t.contains(QStringLiteral("PARCELAS DA RENEGOCIACAO DOCUMENTO RN-300\r\n")));
    EXPECT_FALSE(t.contains(QStringLiteral("555,00")));
    EXPECT_EQ(S(dm->TituloRecibo), "920");
}

TEST_F(Recibos, LayoutAndCopiesFromTheCompanyParameters)
{
    // Parameter 150 chooses the layout (missing or 1: 40 columns; 3: A4; anything else: 80 mm),
    // 151 the copies (missing: 1).
    const struct {
        const char *p150;
        const char *p151;
        const char *relatorio;   // empty: the 40-column text
        int vias;
    } casos[] = {
        {nullptr, nullptr, "", 1},
        {"1", "3", "", 3},
        {"2", nullptr, "ppRReciboTituloRecTermica", 1},
        {"3", "2", "ppRReciboTituloRec", 2},
        {"7", "0", "ppRReciboTituloRecTermica", 1},
        {nullptr, "0", "", 1},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(std::string(c.p150 ? c.p150 : "-") + "/" + (c.p151 ? c.p151 : "-"));
        // The parameters are cleared before each case, so a missing 150 or 151 really falls back
        // on the defaults.
        exec(QStringLiteral("DELETE FROM PARAM_SISTEM"));
        if (c.p150)
            exec(QStringLiteral("INSERT INTO PARAM_SISTEM (EMP, CODIGO, VALOR) VALUES (1, 150, ?)"), {QString::fromLatin1(c.p150)});
        if (c.p151)
            exec(QStringLiteral("INSERT INTO PARAM_SISTEM (EMP, CODIGO, VALOR) VALUES (1, 151, ?)"), {QString::fromLatin1(c.p151)});
        impressoras.jobs.clear();
        saidas.clear();
        ui.clear();
        dm->ReciboTituloRec();
        EXPECT_TRUE(ui.messages.empty()) << S(mensagens().join('|'));
        // The 40-column text is checked through its caption count. The other layouts are checked
        // through the report output: its name, its copies, and the print dialog that is always
        // shown since ImprimirDireto is 0.
        if (!*c.relatorio) {
            ASSERT_EQ(impressoras.jobs.size(), 1u);
            EXPECT_TRUE(saidas.empty());
            EXPECT_EQ(textoJob().count(QStringLiteral("                RECIBO")), c.vias);
        } else {
            ASSERT_EQ(saidas.size(), 1u);
            EXPECT_TRUE(impressoras.jobs.empty());
            EXPECT_EQ(S(saidas[0].relatorio), c.relatorio);
            EXPECT_EQ(saidas[0].copias, c.vias);
            EXPECT_TRUE(saidas[0].dialogoImpressao);
        }
    }
}

TEST_F(Recibos, EightyMillimetreReceipt)
{
    dm->QtdVias = 1;
    dm->ReciboTituloRecTermica();
    ASSERT_EQ(saidas.size(), 1u) << S(mensagens().join('|'));
    ASSERT_TRUE(saidas[0].erro.isEmpty()) << S(saidas[0].erro);
    // A roll 80 mm wide (226,8 points, as pdfinfo rounds them) as long as the receipt: one page,
    // the signature line on it.
    const QString info = frota::test::runTool(QStringLiteral("pdfinfo"), {saidas[0].pdf}).out;
    // 80 mm is 80 / 25.4 × 72 = 226.77 points, which pdfinfo shows as 227.
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+227 x \\d+ pts")))) << S(info);
    EXPECT_EQ(frota::test::pdfPages(saidas[0].pdf), 1);
    EXPECT_TRUE(texto().contains(QStringLiteral("Assinatura")));
    const QString t = texto();
    // "TOTAL GERAL" is 150 + 1234.56 = 1384.56, the renegotiation total is 100 + 100 + 100.33 =
    // 300.33, and the payment is 500 in cash plus a cheque of 900, or 1400.
    for (const char *parte : {"Loja Centro", "RECIBO", "Nº 0000000300", "15/03/2024", "1001 - Maria da Conceição",
                              "123.456.789-09", "Valinhos - SP CEP 13270-000", "Rua São João, 45", "Av. Brasil, 100",
                              "DOCUMENTO", "VENCIMENTO", "VLR. RECEB.", "NF-1234", "10/03/2024", "1.234,56", "TOTAL GERAL",
                              "1.384,56", "PARCELAS DA RENEGOCIAÇÃO", "DOCUMENTO:", "RN-300", "15/06/2024", "100,33",
                              "300,33", "Pagamento", "Forma de pagamento", "Cheque", "1.400,00", "Troco", "15,44",
                              "Assinatura"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(parte))) << parte;
    // The company's block (name, street) above the receipt's caption, the customer's below it.
    const auto em = [&t](const char *parte) { return t.indexOf(QString::fromUtf8(parte)); };
    EXPECT_LT(em("Loja Centro"), em("Rua São João, 45"));
    EXPECT_LT(em("Rua São João, 45"), em("RECIBO"));
    EXPECT_LT(em("RECIBO"), em("1001 - Maria da Conceição"));
    EXPECT_LT(em("1001 - Maria da Conceição"), em("Av. Brasil, 100"));

    // Without change and renegotiation their blocks are left out.
    exec(QStringLiteral("DELETE FROM RECEB_TIT_TROCO"));
    exec(QStringLiteral("UPDATE TIT_REC SET RECEBTIT = NULL WHERE TITREC = 920"));
    // A second call adds a second output, which texto(1) reads.
    dm->ReciboTituloRecTermica();
    ASSERT_EQ(saidas.size(), 2u);
    const QString t2 = texto(1);
    EXPECT_FALSE(t2.contains(QStringLiteral("Troco")));
    EXPECT_FALSE(t2.contains(QStringLiteral("RENEGOCIAÇÃO")));
    EXPECT_TRUE(t2.contains(QStringLiteral("Pagamento")));
}

TEST_F(Recibos, A4Receipt)
{
    dm->QtdVias = 2;
    dm->ReciboTituloRecA4();
    ASSERT_EQ(saidas.size(), 1u) << S(mensagens().join('|'));
    // The A4 report keeps the two copies asked for in a single output.
    EXPECT_EQ(saidas[0].copias, 2);
    const QString t = texto();
    for (const char *parte : {"RECIBO", "Nº 0000000300", "15/03/2024", "Loja Centro Ltda", "12.345.678/0001-95",
                              "Campinas - SP CEP 13010-000", "RECEBEMOS DE:", "1001 - Maria da Conceição", "Documento",
                              "Parcela", "Vencimento", "Amortizado", "Desconto", "Juros", "Multa", "Total", "NF-1234",
                              "1.200,00", "34,56", "1.350,00", "1.384,56", "PAGAMENTO", "Forma de Pagto", "Dinheiro",
                              "500,00", "TROCO", "FormaPagto", "15,44"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(parte))) << parte;
}

TEST_F(Recibos, EightyMillimetreDirectPrintOncePerCopy)
{
    // Straight to the printer: one print of one copy per copy asked, QtdVias counted down; in the
    // dialog the copies go with the report.
    std::vector<int> copias;
    // DesvioSaida takes each report instead of printing it and records its copy count. Returning
    // true reports that print as done.
    dm->DesvioSaida = [&](frota::report::Report &rep) {
        copias.push_back(rep.copies());
        return true;
    };
    dm->ImprimirDireto = 1;
    dm->QtdVias = 3;
    dm->ReciboTituloRecTermica();
    // Three copies asked for with ImprimirDireto 1 become three prints of one copy each, and
    // QtdVias is counted down to 0.
    EXPECT_EQ(copias, (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(dm->QtdVias, 0);
    EXPECT_TRUE(saidas.empty());

    copias.clear();
    // With the hook cleared and the dialog used, a single output carries both copies, and QtdVias
    // is left at 2.
    dm->DesvioSaida = nullptr;
    dm->ImprimirDireto = 0;
    dm->QtdVias = 2;
    dm->ReciboTituloRecTermica();
    ASSERT_EQ(saidas.size(), 1u);
    EXPECT_EQ(saidas[0].copias, 2);
    EXPECT_EQ(dm->QtdVias, 2);
}
