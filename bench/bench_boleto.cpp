// Bank slips.
//
// 1. Codes: for each bank with a slip rule, the barcode, digitable line, printed "nosso número"
//    and agency / payee code of 100 000 titles (different numbers, amounts and due dates on one
//    account), timed over several rounds. Prints the codes per second of each bank.
// 2. The run: on an embedded database of 200 000 installments (100 000 titles of 2 000
//    customers, each title with the two sales of its cash receipt), CarregarBoleto for 500
//    installments of 200 payers with the write-back of their codes.
// 3. The PDF of those 500 slips.
//
// Targets: at least 100 000 codes per second for every bank; the run under 3 s; the PDF under
// 10 s; peak memory under 400 MB.
//
//     build/bench_boleto [--titles=N] [--repeat=N] [--installments=N]

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>
#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "ExecucaoCI.h"
#include "Medidas.h"
#include "Padrao/ContextoLogin.h"
#include "Padrao/UDM1.h"
#include "core/Currency.h"
#include "platform/boleto/BankRules.h"
#include "platform/db/Connection.h"
#include "platform/db/ConnectionDescription.h"
#include "platform/report/Report.h"
#include "reports/UDMPrint.h"

using frota::Currency;
using namespace frota::boleto;

namespace {

// Codes per second, computed from the best round of each bank.
constexpr double kTargetPerSecond = 100000;
constexpr double kTargetRunMs = 3000;
constexpr double kTargetPdfMs = 10000;
constexpr double kTargetPeakMb = 400;
// The receivables' customer count. The build and the slip filter in main both use it.
constexpr int kCustomers = 2000;

// One account per bank, as its layout document describes it.
PayeeAccount accountFor(int bank)
{
    // A bank missing from this switch gets an empty account.
    switch (bank) {
    case 1: return {"1606", "3", "06809350", "1", "", "1234567", "019"};
    case 33: return {"3337", "", "130012345", "", "8972940", "", ""};
    case 41: return {"1102", "", "", "", "900015022", "", ""};
    case 104: return {"0180", "", "", "", "528178", "", ""};
    case 237: return {"3021", "2", "52121", "1", "", "", ""};
    case 341: return {"0057", "", "12345", "7", "", "", ""};
    case 748: return {"0718", "62", "", "", "01309", "", ""};
    case 756: return {"0001", "", "", "", "19", "", "01"};
    default: return {};
    }
}

QString portfolioFor(int bank)
{
    switch (bank) {
    case 1: return QStringLiteral("17");
    case 33: return QStringLiteral("101");
    case 104: return QStringLiteral("RG");
    case 237: return QStringLiteral("09");
    case 341: return QStringLiteral("109");
    // Banks without a portfolio of their own, such as 41, 748 and 756, use "1".
    default: return QStringLiteral("1");
    }
}

// `count` titles on one account. Due dates cycle over 900 days starting 10 Jan 2025, and each
// document date falls 30 days before its due date. The raw amount is (1999 + i*7919 % 5 000 000) *
// 100, where % binds before +: i=0 gives 199900 and i=1 gives 991800. The nosso número cycles from
// 1 to 99999, so title 0 and title 99999 share "1".
std::vector<SlipTitle> titlesFor(int bank, int count)
{
    std::vector<SlipTitle> titles;
    titles.reserve(count);
    const QDate first(2025, 1, 10);
    for (int i = 0; i < count; ++i) {
        SlipTitle t;
        t.dueDate = first.addDays(i % 900);
        t.documentDate = t.dueDate.addDays(-30);
        t.amount = Currency::fromRaw((1999 + std::int64_t(i) * 7919 % 5'000'000) * 100);
        t.portfolio = portfolioFor(bank);
        t.nossoNumero = QString::number(i % 99999 + 1);
        titles.push_back(t);
    }
    return titles;
}

// Matches only "name=value". The first match wins, and a value that is not a number gives 0
// through atoi.
int intArg(int argc, char **argv, const char *name, int fallback)
{
    const std::size_t n = std::strlen(name);
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], name, n) == 0 && argv[i][n] == '=')
            return std::atoi(argv[i] + n + 1);
    }
    return fallback;
}

// On failure, prints the database error and the statement, and returns false.
bool run(QSqlQuery &q, const QString &sql)
{
    if (q.exec(sql))
        return true;
    std::fprintf(stderr, "%s\n%s\n", qPrintable(q.lastError().text()), qPrintable(sql));
    return false;
}

// The receivables: `installments` / 2 titles of kCustomers customers on one Sicredi account,
// two open installments each (nothing paid yet), every title with the two sales of its cash
// receipt.
bool buildDatabase(const QString &file, int installments)
{
    auto description = std::make_shared<const frota::db::ConnectionDescription>(
        frota::db::ConnectionDescription::sqlite(file));
    frota::db::Connection c(QStringLiteral("bench_boleto_build"), description);
    QSqlDatabase db = c.database();
    QSqlQuery q(db);
    // Two installments per title, so an odd `installments` loses one.
    const int titles = installments / 2;
    // A recursive CTE that counts 1 to N. Each bulk INSERT below puts it in front of its SELECT.
    const QString numbers = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ");
    c.beginTransaction();
    // The statements are chained with &&, so the first failure stops the rest. Sales 2k-1 and 2k
    // belong to cash receipt k, and title k points to receipt k. Title k belongs to customer (k-1)
    // % 2000 + 1. Installment row i goes to title (i+1)/2, numbered "1" when i is odd and "2" when
    // it is even. Address rows 2c-1 and 2c are customer c's addresses 1 and 2.
    const bool ok =
        run(q, "INSERT INTO EMPRESA (EMPCODIGO, EMPFANTASIA, EMPCNPJ) VALUES (1, 'Loja Centro', '12.345.678/0001-95')") &&
        run(q, "INSERT INTO PARAMPROG (EMPCODIGO, MORADIA, MULTA) VALUES (1, 0.33, 2)") &&
        run(q, "INSERT INTO BANCO (BANCO, BANCNOME) VALUES (748, 'Sicredi')") &&
        run(q, "INSERT INTO CONT_BANC (EMPCODIGO, BANCO, CONTBAN, CONTAGENCIA, VARIACAO, CONTRATO, CARTEIRA, "
               "CONTBANCTITULAR) VALUES (1, 748, '12345-6', '0718', '62', '01309', '1', 'Loja Centro Ltda')") &&
        run(q, "INSERT INTO MUNICIPIOS (CODIGO, MUNICIPIO) VALUES (3509502, 'Campinas')") &&
        run(q, "INSERT INTO TIPO_SAIDA (TIPSAID, TIPSAIDNOME, GERVEND) VALUES (1, 'Venda', 'S')") &&
        run(q, numbers.arg(kCustomers) +
                   "INSERT INTO CLIENTE (CLIECODIGO, CLIENOME, TIPCAD, CLIESITUACAO, CLIEFISIJUR, CLIECNPJ, CLIECPF) "
                   "SELECT i, printf('Cliente %05d Comércio Ltda', i), 1, 'L', CASE i % 2 WHEN 0 THEN 'J' ELSE 'F' END, "
                   "printf('11.222.%03d/0001-81', i % 1000), printf('123.456.%03d-09', i % 1000) FROM n") &&
        run(q, numbers.arg(kCustomers * 2) +
                   "INSERT INTO CLIENTE_ENDERECO (CLIECODIGO, SEGEND, ENDTIP, ENDERE, NUMERO, BAIRRO, CIDADE, ENDUF, CEP) "
                   "SELECT (i + 1) / 2, 2 - i % 2, CASE i % 4 WHEN 0 THEN 4 ELSE 1 + i % 2 END, "
                   "printf('Rua %d', i), '100', 'Centro', 3509502, 'SP', '13010-000' FROM n") &&
        run(q, numbers.arg(titles * 2) +
                   "INSERT INTO SAIDA (EMPCODIGO, PEDIDO, SAIDATA, CLIECODIGO, SAIDTIP, SAIDVALPROD, VALFRETCOB, TOTSERV, "
                   "VALJURO, VALDESCADI, VALHAVER) "
                   "SELECT 1, i, date('now', '-' || (i % 90) || ' days'), (i + 1) / 2 % " + QString::number(kCustomers) +
                   " + 1, 1, 100 + i % 900, 0, 0, 0, 0, 0 FROM n") &&
        run(q, numbers.arg(titles * 2) +
                   "INSERT INTO CAIXA_RECEB_PEDIDO (EMPCOD, CODIGO, CODVEN, CANCELADO) SELECT 1, (i + 1) / 2, i, 'N' FROM n") &&
        run(q, numbers.arg(titles) +
                   "INSERT INTO TIT_REC (EMPCODIGO, TITREC, CLIECODIGO, TITRECNUMDOC, TITRECDATA, BOLETOOBS, CAIREC) "
                   "SELECT 1, i, (i - 1) % " + QString::number(kCustomers) + " + 1, printf('NF%06d', i), "
                   "date('now', '-' || (i % 90) || ' days'), 'Compras do mês', i FROM n") &&
        run(q, numbers.arg(titles * 2) +
                   "INSERT INTO PARCEL_TITREC (EMPCODIGO, TITREC, PARCTITREC, PARTITRECVENC, PARTITRECVAL, "
                   "PARTITRECABFEC, PARTITRECSALDPG, NROBANCO, NROCONTA, NOSSONRO, VALBOLETO, VENBOLETO) "
                   "SELECT 1, (i + 1) / 2, CAST(2 - i % 2 AS TEXT), date('now', '+' || (10 + i % 60) || ' days'), "
                   "200 + i % 700, 'A', 200 + i % 700, 748, '12345-6', printf('%05d', i % 99999 + 1), 200 + i % 700, "
                   "date('now', '+' || (10 + i % 60) || ' days') FROM n");
    // Returns without committing when a statement failed.
    if (!ok)
        return false;
    c.commit();
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    // The offscreen platform lets the benchmark run without a display, unless the caller chose a
    // platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const int titles = intArg(argc, argv, "--titles", frota::bench::tamanho(100000, 1000));
    const int repeat = intArg(argc, argv, "--repeat", frota::bench::tamanho(5, 1));
    // In CI this is 2*(2000+100) = 4200 installments, which makes 2100 titles. That is enough for
    // the filter in main, whose highest title is 100 + kCustomers = 2100.
    const int installments = intArg(argc, argv, "--installments", frota::bench::tamanho(200000, 2 * (kCustomers + 100)));
    int qtArgc = 1;
    // Qt gets a count of 1, so it parses none of the benchmark's options.
    QApplication app(qtArgc, argv);

    std::printf("bench_boleto: codes of %d titles per bank, best and median of %d rounds\n", titles, repeat);
    std::printf("%-6s %12s %12s %16s  %s\n", "bank", "best ms", "median ms", "codes/s (best)", "target");
    bool allMet = true;
    for (int bank : supportedBanks()) {
        const BankRule *rule = ruleForBank(bank);
        const PayeeAccount account = accountFor(bank);
        const std::vector<SlipTitle> list = titlesFor(bank, titles);
        frota::bench::Stats stats;
        std::size_t checksum = 0;
        for (int r = 0; r < repeat; ++r) {
            QElapsedTimer timer;
            timer.start();
            for (const SlipTitle &title : list) {
                QString error;
                // A title that yields no codes ends the whole benchmark with exit code 1.
                const auto codes = makeSlipCodes(*rule, account, title, &error);
                if (!codes) {
                    std::fprintf(stderr, "bank %03d: %s\n", bank, qPrintable(error));
                    return 1;
                }
                // Each result is read and summed, and the sum is printed modulo 1000, so the
                // computed codes are used.
                checksum += std::size_t(codes->barcode.at(4).unicode()) + std::size_t(codes->digitableLine.size());
            }
            stats.ms.push_back(frota::bench::msSince(timer));
        }
        // Computed from the best round: 100 000 titles in 500 ms give 200 000 codes/s.
        const double perSecond = titles / (stats.best() / 1000.0);
        const bool met = perSecond >= kTargetPerSecond;
        allMet = allMet && met;
        std::printf("%03d    %12.1f %12.1f %16.0f  %s (checksum %zu)\n", bank, stats.best(), stats.median(),
                    perSecond, met ? "met" : "MISSED", checksum % 1000);
    }
    // The codes' target is only printed. main's exit code does not depend on it.
    std::printf("target >= %.0f codes/s per bank: %s; peak memory %.1f MB\n", kTargetPerSecond,
                allMet ? "met" : "MISSED", frota::bench::peakMb());

    // --- the run and the PDF ---------------------------------------------------------------------
    QTemporaryDir home;
    // Set before the data modules are created, so they open the database built in this folder.
    qputenv("FROTA_HOME", home.path().toUtf8());
    const QString file = home.filePath(QStringLiteral("frota.db"));
    QElapsedTimer buildTimer;
    buildTimer.start();
    if (!buildDatabase(file, installments))
        return 1;
    std::printf("\nDatabase: %d installments of %d titles, %d customers (built in %.1f s, %.0f MB)\n", installments,
                installments / 2, kCustomers, frota::bench::msSince(buildTimer) / 1000.0, QFile(file).size() / 1048576.0);

    auto dm1 = std::make_unique<TDM1>();
    auto dmPrint = std::make_unique<TDMPrint>();
    CodEmpresa = 1;
    CodUsuario = 1;
    NomeFantasia = QStringLiteral("Loja Centro");
    // 500 installments of 200 payers: both installments of a title of each of the first 200
    // customers, and one more of another title for the first 100.
    TFiltroBoleto &f = dmPrint->FiltroBoleto;
    f.Empresa = 1;
    // Pairs of title and installment. For c=1 they are (1,"1"), (1,"2") and (2001,"1"). Title 2001
    // belongs to customer (2001-1) % 2000 + 1 = 1, so each of the first 100 payers gets three
    // slips. That makes 200*2 + 100 = 500 installments from 200 payers.
    for (int c = 1; c <= 200; ++c) {
        f.Parcelas.emplace_back(c, QStringLiteral("1"));
        f.Parcelas.emplace_back(c, QStringLiteral("2"));
        if (c <= 100)
            f.Parcelas.emplace_back(c + kCustomers, QStringLiteral("1"));
    }

    QElapsedTimer runTimer;
    runTimer.start();
    // CarregarBoleto reports failure by throwing, which ends the benchmark with exit code 1.
    try {
        dmPrint->CarregarBoleto();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "CarregarBoleto: %s\n", e.what());
        return 1;
    }
    const double runMs = frota::bench::msSince(runTimer);
    // Every installment asked for must yield one slip. Otherwise the timing would cover a smaller
    // run, so the benchmark fails.
    if (dmPrint->QtdBoletos != int(f.Parcelas.size())) {
        std::fprintf(stderr, "CarregarBoleto made %d slips of the %zu installments asked for\n", dmPrint->QtdBoletos,
                     f.Parcelas.size());
        return 1;
    }
    std::printf("Run of %zu installments (%d slips, codes written back): %.0f ms, %.0f slips/s  target < %.0f ms: %s\n",
                f.Parcelas.size(), dmPrint->QtdBoletos, runMs, dmPrint->QtdBoletos / (runMs / 1000.0), kTargetRunMs,
                runMs < kTargetRunMs ? "met" : "MISSED");

    QElapsedTimer pdfTimer;
    pdfTimer.start();
    QString erro;
    auto relatorio = dmPrint->RelatorioBoletos(&erro);
    const QString pdf = home.filePath(QStringLiteral("boletos.pdf"));
    if (!relatorio || !relatorio->exportPdf(pdf)) {
        std::fprintf(stderr, "PDF: %s\n", qPrintable(relatorio ? relatorio->errorString() : erro));
        return 1;
    }
    const double pdfMs = frota::bench::msSince(pdfTimer);
    std::printf("PDF of the %d slips: %.0f ms (%.1f MB)  target < %.0f ms: %s\n", dmPrint->QtdBoletos, pdfMs,
                QFile(pdf).size() / 1048576.0, kTargetPdfMs, pdfMs < kTargetPdfMs ? "met" : "MISSED");
    // The process's peak over the codes, the build, the run and the PDF together.
    const double peak = frota::bench::peakMb();
    std::printf("Peak memory: %.1f MB  target < %.0f MB: %s\n", peak, kTargetPeakMb, peak < kTargetPeakMb ? "met" : "MISSED");
    dmPrint.reset();
    dm1.reset();
    return 0;
}
