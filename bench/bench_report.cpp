// Report engine speed: a fuel-supply style report with two group levels, group footers, a page
// footer with the page count and a summary, laid out and written to PDF. Prints rows per second,
// pages and the process's peak memory for 1 000, 10 000 and 50 000 rows, then how the time grows.
// Target: 10 000 rows within 2 s and 200 MB.
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <QApplication>
#include <QTemporaryDir>
#include <chrono>

#include "ExecucaoCI.h"
#include "Medidas.h"
#include "platform/report/Report.h"

using namespace frota::report;
using frota::bench::pdfPages;

namespace {

// The pipeline "P" named here is the one `rows()` builds. Group g1 is the outer level on DESLAN
// and g2 the inner one on VEICULO, and `rows()` emits rows already ordered by fuel and then
// vehicle. The footer and summary calcs sit at left 120, 135 and 150, the same positions as detail
// columns d5 to d7, so each total lines up under its column. The 197 mm widths fit A4: 210 − 2 ×
// 6.35 = 197.3 mm.
const char *kTemplate = R"({
  "name": "bench", "caption": "Abastecimentos", "dataPipeline": "P",
  "page": { "size": "A4", "margins": [6.35, 6.35, 6.35, 6.35] }, "font": { "size": 7 },
  "title": { "height": 12, "components": [
    { "type": "label", "name": "t", "text": "Relatório de Abastecimento", "left": 0, "top": 2, "width": 197, "height": 7,
      "align": "center", "font": { "size": 14, "bold": true } } ] },
  "groups": [
    { "name": "g1", "field": "DESLAN", "reprintHeader": true,
      "header": { "height": 6, "components": [
        { "type": "dbText", "name": "g1v", "field": "DESLAN", "left": 0, "width": 100, "height": 5, "font": { "size": 9, "bold": true } } ] },
      "footer": { "height": 5, "components": [
        { "type": "label", "name": "g1l", "text": "Total do combustível", "left": 60, "width": 50, "height": 4, "font": { "bold": true } },
        { "type": "calc", "name": "g1q", "field": "QUALTR", "format": "#,##0.000", "left": 120, "width": 14, "height": 4, "align": "right" },
        { "type": "calc", "name": "g1u", "calc": "avg", "field": "VALUNI", "format": "#,##0.00", "left": 135, "width": 14, "height": 4, "align": "right" },
        { "type": "calc", "name": "g1t", "field": "VALTOT", "format": "#,##0.00", "left": 150, "width": 16, "height": 4, "align": "right" } ] } },
    { "name": "g2", "field": "VEICULO",
      "header": { "height": 9, "components": [
        { "type": "dbText", "name": "g2v", "field": "VEICULO", "left": 4, "width": 100, "height": 4.5, "font": { "bold": true } },
        { "type": "label", "name": "c1", "text": "Código", "left": 0, "top": 5, "width": 12, "height": 4, "font": { "bold": true } },
        { "type": "label", "name": "c2", "text": "Data", "left": 13, "top": 5, "width": 16, "height": 4, "font": { "bold": true } },
        { "type": "label", "name": "c3", "text": "Fornecedor", "left": 30, "top": 5, "width": 45, "height": 4, "font": { "bold": true } },
        { "type": "label", "name": "c4", "text": "Forma Pagto", "left": 90, "top": 5, "width": 25, "height": 4, "font": { "bold": true } },
        { "type": "label", "name": "c5", "text": "Quant.", "left": 120, "top": 5, "width": 14, "height": 4, "align": "right", "font": { "bold": true } },
        { "type": "label", "name": "c6", "text": "Vlr. Unit.", "left": 135, "top": 5, "width": 14, "height": 4, "align": "right", "font": { "bold": true } },
        { "type": "label", "name": "c7", "text": "Vlr. Total", "left": 150, "top": 5, "width": 16, "height": 4, "align": "right", "font": { "bold": true } },
        { "type": "label", "name": "c8", "text": "Odometro", "left": 167, "top": 5, "width": 15, "height": 4, "align": "right", "font": { "bold": true } },
        { "type": "label", "name": "c9", "text": "Média", "left": 183, "top": 5, "width": 14, "height": 4, "align": "right", "font": { "bold": true } } ] },
      "footer": { "height": 5, "components": [
        { "type": "calc", "name": "g2q", "field": "QUALTR", "format": "#,##0.000", "left": 120, "width": 14, "height": 4, "align": "right" },
        { "type": "calc", "name": "g2u", "calc": "avg", "field": "VALUNI", "format": "#,##0.00", "left": 135, "width": 14, "height": 4, "align": "right" },
        { "type": "calc", "name": "g2t", "field": "VALTOT", "format": "#,##0.00", "left": 150, "width": 16, "height": 4, "align": "right" },
        { "type": "calc", "name": "g2n", "calc": "count", "format": "Quant #0", "left": 167, "width": 30, "height": 4, "align": "right" } ] } } ],
  "detail": { "height": 4.2, "components": [
    { "type": "dbText", "name": "d1", "field": "CODIGO", "left": 0, "width": 12, "height": 4 },
    { "type": "dbText", "name": "d2", "field": "CONDAT", "format": "DD/MM/YYYY", "left": 13, "width": 16, "height": 4 },
    { "type": "dbText", "name": "d3", "field": "CLIENOME", "left": 30, "width": 58, "height": 4 },
    { "type": "dbText", "name": "d4", "field": "FORMPAGTIPO", "left": 90, "width": 28, "height": 4 },
    { "type": "dbText", "name": "d5", "field": "QUALTR", "format": "#,##0.000", "left": 120, "width": 14, "height": 4, "align": "right" },
    { "type": "dbText", "name": "d6", "field": "VALUNI", "format": "#,##0.00", "left": 135, "width": 14, "height": 4, "align": "right" },
    { "type": "dbText", "name": "d7", "field": "VALTOT", "format": "#,##0.00", "left": 150, "width": 16, "height": 4, "align": "right" },
    { "type": "dbText", "name": "d8", "field": "KMRODA", "format": "#,#0.0", "left": 167, "width": 15, "height": 4, "align": "right" },
    { "type": "dbText", "name": "d9", "field": "MEDKMR", "format": "#,#0.0", "left": 183, "width": 14, "height": 4, "align": "right" } ] },
  "pageFooter": { "height": 7, "components": [
    { "type": "line", "name": "pl", "left": 0, "top": 0.5, "width": 197, "height": 1 },
    { "type": "system", "name": "pd", "value": "printDateTime", "left": 0, "top": 2, "width": 60, "height": 4 },
    { "type": "system", "name": "pn", "value": "pageNofM", "left": 137, "top": 2, "width": 60, "height": 4, "align": "right" } ] },
  "summary": { "height": 7, "components": [
    { "type": "line", "name": "sl", "left": 0, "top": 0.5, "width": 197, "height": 1 },
    { "type": "label", "name": "sg", "text": "Total geral", "left": 60, "top": 2, "width": 50, "height": 4, "font": { "bold": true } },
    { "type": "calc", "name": "sq", "field": "QUALTR", "format": "#,##0.000", "left": 120, "top": 2, "width": 14, "height": 4, "align": "right" },
    { "type": "calc", "name": "su", "calc": "avg", "field": "VALUNI", "format": "#,##0.00", "left": 135, "top": 2, "width": 14, "height": 4, "align": "right" },
    { "type": "calc", "name": "st", "field": "VALTOT", "format": "#,##0.00", "left": 150, "top": 2, "width": 16, "height": 4, "align": "right" } ] }
})";

// Builds `n` synthetic supply rows in memory. Each value is passed as a string, and the `addRow`
// values must follow the same order as the column list.
std::shared_ptr<MemoryPipeline> rows(int n)
{
    auto p = std::make_shared<MemoryPipeline>("P", QStringList{"CODIGO", "CONDAT", "CLIENOME", "FORMPAGTIPO", "DESLAN", "VEICULO",
                                                               "QUALTR", "VALUNI", "VALTOT", "KMRODA", "MEDKMR"});
    const char *fuels[] = {"DIESEL S10", "ETANOL", "GASOLINA COMUM", "GASOLINA ADITIVADA"};
    const char *payments[] = {"Boleto 30 dias", "Cartão de crédito", "Dinheiro", "Pix"};
    // Splits the rows into four equal fuel blocks. The `max` keeps `perFuel` at 1 when n < 4, so
    // the divisions below never divide by zero. With n = 1000, each fuel gets 250 rows. With n =
    // 10, `perFuel` is 2 and `i / 2` reaches 4, which `min(3, …)` clamps, so the last fuel takes
    // rows 6 to 9.
    const int perFuel = std::max(1, n / 4);
    for (int i = 0; i < n; ++i) {
        const int fuel = std::min(3, i / perFuel);
        // With 250 rows per fuel this gives vehicles 0 to 9, 25 rows each. The vehicle code `fuel
        // * 10000 + vehicle` keeps codes distinct across fuels; at 50 000 rows the highest vehicle
        // is 499.
        const int vehicle = (i % perFuel) / 25;  // 25 supplies per vehicle
        // q runs from 20000 to 79999, written below as 20.000 to 79.999. The unit price runs from
        // 3500 to 6499, written as 3.500 to 6.499.
        const int q = 20000 + (i * 37) % 60000;  // millilitres
        const int unit = 3500 + (i * 13) % 3000;
        // The day is `1 + i % 28`, so every generated date exists in every month; for i = 13 the
        // date is "2024-02-14". VALTOT is whole litres × unit / 1000, followed by `i % 100` as the
        // decimals. For i = 0 that is 20 × 3500 / 1000 = 70, giving "70.00". The same `%1` appears
        // twice in the vehicle text, giving "ABC-0000 - Veículo 0000".
        p->addRow({qlonglong(i + 1), QStringLiteral("2024-%1-%2").arg(1 + i % 12, 2, 10, QChar('0')).arg(1 + i % 28, 2, 10, QChar('0')),
                   QStringLiteral("Fornecedor %1 Comércio de Combustíveis Ltda").arg(i % 97), QString::fromUtf8(payments[i % 4]),
                   QString::fromUtf8(fuels[fuel]), QStringLiteral("ABC-%1 - Veículo %1").arg(fuel * 10000 + vehicle, 4, 10, QChar('0')),
                   QStringLiteral("%1.%2").arg(q / 1000).arg(q % 1000, 3, 10, QChar('0')),
                   QStringLiteral("%1.%2").arg(unit / 1000).arg(unit % 1000, 3, 10, QChar('0')),
                   QStringLiteral("%1.%2").arg((q / 1000) * unit / 1000).arg(i % 100, 2, 10, QChar('0')),
                   QStringLiteral("%1.0").arg(10000 + i * 50), QStringLiteral("%1.%2").arg(5 + i % 10).arg(i % 10)});
    }
    return p;
}

// Holds one row of the closing table for one row count.
struct Figure {
    double seconds = 0;
    int pages = 0;
    double peakMb = 0;
};
// Keyed by row count. Because `std::map` iterates in ascending key order, the table prints 1 000,
// 10 000, 50 000.
std::map<int, Figure> g_figures;

void BM_ReportToPdf(benchmark::State &state)
{
    const int n = static_cast<int>(state.range(0));
    // The directory and the PDF inside it are removed when this function returns.
    QTemporaryDir dir;
    // The data is generated once, outside the timed loop, and every iteration shares the same
    // pipeline through the `shared_ptr`.
    auto data = rows(n);
    int pages = 0;
    double total = 0;
    double peak = 0;
    int runs = 0;
    for (auto _ : state) {
        QString error;
        // The template is parsed again on each iteration so every run starts from a new report.
        // Parsing happens before `start`, so it is not timed.
        auto rep = Report::fromJson(kTemplate, &error);
        if (!rep) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        rep->addPipeline(data);
        // As a PDF export runs: each page written as soon as it is laid out.
        const QString file = dir.filePath("bench.pdf");
        frota::bench::PeakWindow memory;
        const auto start = std::chrono::steady_clock::now();
        // On failure the case is skipped and `g_figures` gets no entry for `n`. The closing
        // comparison then falls outside the `count` check and is not printed.
        if (!rep->exportPdf(file)) {
            state.SkipWithError(qPrintable(rep->errorString()));
            return;
        }
        // Only `exportPdf` is inside the timed window; counting pages with `pdfPages` happens
        // afterwards.
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        peak = std::max(peak, memory.peakMb());
        pages = pdfPages(file);
        ++runs;
    }
    // This is the mean over runs. The `max(1, runs)` guards against dividing by zero if no run
    // completed. With `Iterations(1)` it is a single measurement.
    const double seconds = total / std::max(1, runs);
    state.counters["rows_per_s"] = n / seconds;
    state.counters["pages"] = pages;
    state.counters["peak_MB"] = peak;
    g_figures[n] = Figure{seconds, pages, peak};
}

} // namespace

int main(int argc, char **argv)
{
    // Without a display the offscreen platform is used, unless the caller already chose one.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The application object exists before any case is registered or run.
    QApplication app(argc, argv);
    auto *caso = benchmark::RegisterBenchmark("BM_ReportToPdf", BM_ReportToPdf);
    // Each row count returned by `tamanho` becomes one case. The growth and target lines at the
    // end appear only when the cases include all three of 1 000, 10 000 and 50 000.
    for (int linhas : frota::bench::tamanho<std::vector<int>>({1000, 10000, 50000}, {1000}))
        caso->Arg(linhas);
    caso->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
    // The benchmark runner's result becomes the process exit code, returned after the table is
    // printed.
    const int saida = frota::bench::rodarBenchmarks(argc, argv);

    std::printf("\nrows      seconds   rows/s     pages   peak MB   ms per 1000 rows\n");
    // The last column is `seconds * 1e6 / n`; for example, 2 s for 10 000 rows gives 200 ms per 1
    // 000 rows.
    for (const auto &[n, f] : g_figures)
        std::printf("%-9d %-9.3f %-10.0f %-7d %-9.1f %.1f\n", n, f.seconds, n / f.seconds, f.pages, f.peakMb,
                    f.seconds * 1000 * 1000 / n);
    if (g_figures.count(1000) && g_figures.count(10000) && g_figures.count(50000)) {
        // These are per-row times. If 1 000 rows take 0.15 s and 10 000 rows take 1.8 s, the
        // per-row times are 0.00015 and 0.00018 s, printed as x1.20.
        const double per1k = g_figures[1000].seconds / 1000, per10k = g_figures[10000].seconds / 10000,
                     per50k = g_figures[50000].seconds / 50000;
        std::printf("time per row, 10 000 vs 1 000: x%.2f; 50 000 vs 10 000: x%.2f (1.00 is linear)\n", per10k / per1k,
                    per50k / per10k);
        // `operator[]` cannot insert an empty entry here, because the `count` checks above
        // guarantee the key exists.
        const Figure &ten = g_figures[10000];
        std::printf("10 000 rows: %.2f s (target <= 2 s) %s, peak %.1f MB (target <= 200 MB) %s\n", ten.seconds,
                    ten.seconds <= 2 ? "met" : "MISSED", ten.peakMb, ten.peakMb <= 200 ? "met" : "MISSED");
        const Figure &fifty = g_figures[50000];
        // The 50 000-row case is held to a tighter peak-memory bound (< 100 MB) than the 10
        // 000-row case (<= 200 MB).
        std::printf("50 000 rows: peak %.1f MB (target < 100 MB) %s\n", fifty.peakMb,
                    fifty.peakMb < 100 ? "met" : "MISSED");
    }
    return saida;
}
