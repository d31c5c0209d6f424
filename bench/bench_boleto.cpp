// Bank slip codes: for each bank with a slip rule, the barcode, digitable line, printed "nosso
// número" and agency / payee code of 100 000 titles (different numbers, amounts and due dates on
// one account), timed over several rounds. Prints the codes per second of each bank.
//
// Target: at least 100 000 codes per second for every bank.
//
//     build/bench_boleto [--titles=N] [--repeat=N]

#include <cstdio>
#include <cstring>
#include <vector>
#include <QDate>
#include <QElapsedTimer>

#include "Medidas.h"
#include "core/Currency.h"
#include "platform/boleto/BankRules.h"

using frota::Currency;
using namespace frota::boleto;

namespace {

constexpr double kTargetPerSecond = 100000;

// One account per bank, as its layout document describes it.
PayeeAccount accountFor(int bank)
{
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
    default: return QStringLiteral("1");
    }
}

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

int intArg(int argc, char **argv, const char *name, int fallback)
{
    const std::size_t n = std::strlen(name);
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], name, n) == 0 && argv[i][n] == '=')
            return std::atoi(argv[i] + n + 1);
    }
    return fallback;
}

} // namespace

int main(int argc, char **argv)
{
    const int titles = intArg(argc, argv, "--titles", 100000);
    const int repeat = intArg(argc, argv, "--repeat", 5);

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
                const auto codes = makeSlipCodes(*rule, account, title, &error);
                if (!codes) {
                    std::fprintf(stderr, "bank %03d: %s\n", bank, qPrintable(error));
                    return 1;
                }
                checksum += std::size_t(codes->barcode.at(4).unicode()) + std::size_t(codes->digitableLine.size());
            }
            stats.ms.push_back(frota::bench::msSince(timer));
        }
        const double perSecond = titles / (stats.best() / 1000.0);
        const bool met = perSecond >= kTargetPerSecond;
        allMet = allMet && met;
        std::printf("%03d    %12.1f %12.1f %16.0f  %s (checksum %zu)\n", bank, stats.best(), stats.median(),
                    perSecond, met ? "met" : "MISSED", checksum % 1000);
    }
    std::printf("target >= %.0f codes/s per bank: %s; peak memory %.1f MB\n", kTargetPerSecond,
                allMet ? "met" : "MISSED", frota::bench::peakMb());
    return 0;
}
