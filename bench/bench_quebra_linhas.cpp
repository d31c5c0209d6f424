// Line breaking of the report engine: a growing memo of 300 KB, 2 MB and 10 MB of words (a long
// name or memo in any report) and the same length as one word, laid out. Prints the time per
// megabyte of each: the time grows with the text's length alone, so the figures per megabyte
// stay level. Target: 10 MB within 10 s.
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <map>
#include <QApplication>

#include "ExecucaoCI.h"
#include "platform/report/Report.h"

using namespace frota::report;

namespace {

const char *kTemplate = R"({"name":"memo","page":{"size":"A4"},"font":{"size":8},
  "title":{"height":5,"components":[
    {"type":"memo","name":"m","stretch":true,"left":0,"top":0,"width":120,"height":4}]}})";

std::map<std::pair<bool, int>, double> g_msPorMb;

QString texto(qsizetype tamanho, bool palavras)
{
    const QString peca = palavras ? QStringLiteral("Comércio de Peças Automotivas ") : QStringLiteral("ABCDEFGHIJ");
    QString t;
    t.reserve(tamanho + peca.size());
    while (t.size() < tamanho)
        t += peca;
    t.truncate(tamanho);
    return t;
}

void BM_QuebraDeLinhas(benchmark::State &state)
{
    const int kb = static_cast<int>(state.range(0));
    const bool palavras = state.range(1) != 0;
    const QString t = texto(qsizetype(kb) * 1024, palavras);
    double total = 0;
    int vezes = 0;
    for (auto _ : state) {
        QString error;
        auto rep = Report::fromJson(kTemplate, &error);
        if (!rep) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        rep->component("m")->setText(t);
        const auto inicio = std::chrono::steady_clock::now();
        const Document doc = rep->layout();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
        benchmark::DoNotOptimize(doc.pages.size());
        ++vezes;
    }
    const double ms = total * 1000 / std::max(1, vezes);
    state.counters["ms_per_MB"] = ms / (kb / 1024.0);
    g_msPorMb[{palavras, kb}] = ms / (kb / 1024.0);
}

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    auto *caso = benchmark::RegisterBenchmark("BM_QuebraDeLinhas", BM_QuebraDeLinhas);
    for (int palavras : {1, 0})
        for (int kb : frota::bench::tamanho<std::vector<int>>({300, 2048, 10240}, {300}))
            caso->Args({kb, palavras});
    caso->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
    const int saida = frota::bench::rodarBenchmarks(argc, argv);

    std::printf("\ntext            KB       ms per MB\n");
    for (const auto &[chave, ms] : g_msPorMb)
        std::printf("%-15s %-8d %.1f\n", chave.first ? "words" : "one word", chave.second, ms);
    return saida;
}
