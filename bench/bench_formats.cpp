// Throughput of the number formatting and parsing that every list, report and receipt runs
// per row: FormatFloat with the common masks and Currency::parse of database texts.
#include <benchmark/benchmark.h>

#include <vector>

#include "ExecucaoCI.h"
#include "core/Currency.h"
#include "core/Formats.h"

namespace {

// Builds the same 1024 values on every call by stepping a fixed linear congruential sequence from
// 12345, so every benchmark formats or parses identical inputs and runs compare.
std::vector<frota::Currency> sampleValues()
{
    std::vector<frota::Currency> values;
    std::int64_t raw = 12345;
    for (int i = 0; i < 1024; ++i) {
        raw = (raw * 1103515245 + 12345) % 100000000000LL;   // up to 10 million with 4 decimals
        // Every seventh value is negated (i = 0, 7, 14, …), so the sign handling in formatting and
        // parsing is part of each timing.
        values.push_back(frota::Currency::fromRaw(i % 7 == 0 ? -raw : raw));
    }
    return values;
}

void formatWith(benchmark::State &state, const QString &mask)
{
    const auto values = sampleValues();
    std::size_t i = 0;
    for (auto _ : state) {
        // Masking with 1023 wraps the index over the 1024 sample values without a modulo (i = 1024
        // gives 0, 1025 gives 1), so the vector must hold at least 1024 entries.
        benchmark::DoNotOptimize(frota::FormatFloat(mask, values[i++ & 1023]));
    }
    // One value is handled per iteration, so the report shows values per second.
    state.SetItemsProcessed(state.iterations());
}

void BM_FormatFloat_Money(benchmark::State &state) { formatWith(state, QStringLiteral("#,##0.00")); }
void BM_FormatFloat_Currency(benchmark::State &state) { formatWith(state, QStringLiteral("R$ #,##0.00")); }
void BM_FormatFloat_Km(benchmark::State &state) { formatWith(state, QStringLiteral("#,#0.0 km")); }
void BM_FormatFloat_Sections(benchmark::State &state) { formatWith(state, QStringLiteral("0.000;-0.000")); }

void BM_CurrencyParse(benchmark::State &state)
{
    std::vector<QString> texts;
    for (const auto &v : sampleValues())
        texts.push_back(v.toPlainString());
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(frota::Currency::parse(texts[i++ & 1023]));
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_CurrencyParseBrazilian(benchmark::State &state)
{
    std::vector<QString> texts;
    // The texts come from FormatFloat with a grouped four-decimal mask, so parse meets the
    // separators FormatFloat writes rather than the plain form timed in BM_CurrencyParse.
    for (const auto &v : sampleValues())
        texts.push_back(frota::FormatFloat(QStringLiteral("#,##0.0000"), v));
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(frota::Currency::parse(texts[i++ & 1023]));
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_CurrencyToPlainString(benchmark::State &state)
{
    const auto values = sampleValues();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(values[i++ & 1023].toPlainString());
    }
    state.SetItemsProcessed(state.iterations());
}

} // namespace

BENCHMARK(BM_FormatFloat_Money);
BENCHMARK(BM_FormatFloat_Currency);
BENCHMARK(BM_FormatFloat_Km);
BENCHMARK(BM_FormatFloat_Sections);
BENCHMARK(BM_CurrencyParse);
BENCHMARK(BM_CurrencyParseBrazilian);
BENCHMARK(BM_CurrencyToPlainString);

int main(int argc, char **argv)
{
    return frota::bench::rodarBenchmarks(argc, argv);
}
