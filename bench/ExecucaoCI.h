#pragma once
// The run CI makes of every benchmark: with FROTA_BENCH_CI=1 a benchmark works on its smallest
// size and runs each case once, to show that it still runs to its end (its figures are not
// read); it exits non-zero when something it measures fails.
//
//     const int linhas = frota::bench::execucaoCI() ? 2000 : 1000000;

#include <benchmark/benchmark.h>

#include <string>
#include <vector>
#include <QString>

namespace frota::bench {

inline bool execucaoCI()
{
    return qEnvironmentVariable("FROTA_BENCH_CI") == QLatin1String("1");
}

// `normal` in a measuring run, `ci` in CI's run.
template <typename T>
T tamanho(T normal, T ci)
{
    return execucaoCI() ? ci : normal;
}

namespace detalhe {

// The console's report, remembering whether a case ended in error (SkipWithError).
class RelatorioComErros : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &r : runs)
            m_erro = m_erro || r.error_occurred;
        ConsoleReporter::ReportRuns(runs);
    }
    bool erro() const { return m_erro; }

private:
    bool m_erro = false;
};

} // namespace detalhe

// Runs the registered Google Benchmark cases with the command line's options; in CI's run each
// case without a fixed count of iterations runs once. Returns the exit code: 1 when a case
// failed.
inline int rodarBenchmarks(int argc, char **argv)
{
    std::vector<char *> args(argv, argv + argc);
    std::string umaVez = "--benchmark_min_time=0";
    if (execucaoCI())
        args.push_back(umaVez.data());
    int n = int(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&n, args.data());
    detalhe::RelatorioComErros relatorio;
    benchmark::RunSpecifiedBenchmarks(&relatorio);
    benchmark::Shutdown();
    return relatorio.erro() ? 1 : 0;
}

} // namespace frota::bench
