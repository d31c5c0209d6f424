// The data grid over a large fuel supply list: 1 000 000 supplies in an embedded database built
// from the program's schema. Prints the time until the grid shows its first screen of rows,
// the time of the footer summaries (one aggregate statement; beside it a bare COUNT(*) over the
// same statement, the part every aggregate pays), of the groups of a column, of a sort by a
// joined text column, and the process's peak memory.
//
// Targets for the fuel list: first screen < 150 ms, summaries < 500 ms, peak memory < 150 MB.
//
//     build/bench_grid [--rows=N] [google benchmark options]
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <QApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "ExecucaoCI.h"
#include "platform/db/Connection.h"
#include "platform/db/ConnectionDescription.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/SqlRowModel.h"

using namespace frota;
using namespace frota::ui;

namespace {

// The fuel list's statement: every supply of a company, with the joined descriptions.
const char *kFuelList =
    "Select CODIGO,CODVEI,MAQDES,DESLAN,PLACA,FORMPAGTIPO,CONDAT,CODMOT,KMRODA,QUALTR,VALUNI,ENTREV,VALTOT,"
    "CODCON,CONOBS,C.AGENDA,DATAGE,KILOME,CODVIA,TITPAG,EMPCOD,C.USUCOD,CODTIP,ULTKMR,MEDKMR,C.TIPLAN,CODCAI,"
    "EMPFANTASIA,CLIENOME "
    "From CONSUMO_VEICULOS C "
    "left join MAQUINAS ON MAQCOD=CODVEI "
    "left join TIPO_LANC_VEICULO T ON T.TIPLAN=CODTIP "
    "left join FORMA_PAGTO ON FORMPAG=TIPPAG "
    "left join CLIENTE CL ON CL.CLIECODIGO=CODCON "
    "left join EMPRESA ON EMPCODIGO=EMPCOD "
    "Where C.TIPLAN='A' AND EMPCOD=?";

QList<GridColumn> fuelColumns()
{
    return {{"CODIGO", "Código", 60},
            {"CONDAT", "Data", 80, Qt::AlignCenter, "DD/MM/YYYY"},
            {"PLACA", "Placa", 70},
            {"MAQDES", "Veiculo", 150},
            {"DESLAN", "Combustivel", 100},
            {"QUALTR", "Qtd", 70},
            {"VALUNI", "Vlr. Unit.", 70, {}, "#,###0.000"},
            {"VALTOT", "Vlr. Total", 80, {}, "#,##0.00"},
            {"KMRODA", "Odometro", 90, {}, "#,#0.0 km"},
            {"ULTKMR", "Km Ateror", 90, {}, "#,#0.0 km"},
            {"ENTREV", "Km Rodado", 70},
            {"MEDKMR", "Média", 70, {}, "#,#0.0 km"},
            {"FORMPAGTIPO", "Forma de Pagamento", 120},
            {"CLIENOME", "Fornecedor", 150},
            {"EMPFANTASIA", "Loja", 100}};
}

QList<SummaryItem> fuelFooter()
{
    return {{"QUALTR", SummaryKind::Sum, "#,#0.0"},
            {"VALTOT", SummaryKind::Sum, "#,##0.00"},
            {"ENTREV", SummaryKind::Sum, "#,#0.0"},
            {"MEDKMR", SummaryKind::Average, "#,#0.0"},
            {"CODIGO", SummaryKind::Count, "#0"}};
}

struct Database {
    QTemporaryDir dir;
    std::unique_ptr<db::Connection> connection;
    int rows = 0;
};

Database *g_db = nullptr;

void build(Database &d, int rows)
{
    d.rows = rows;
    auto description = std::make_shared<const db::ConnectionDescription>(
        db::ConnectionDescription::sqlite(d.dir.filePath(QStringLiteral("frota.db"))));
    d.connection = std::make_unique<db::Connection>(QStringLiteral("ADOCListagem"), description);
    QSqlDatabase sql = d.connection->database();
    QSqlQuery q(sql);
    q.exec("insert into EMPRESA(EMPCODIGO, EMPFANTASIA) values (1, 'Matriz'), (2, 'Filial')");
    q.exec("insert into TIPO_LANC_VEICULO(TIPLAN, DESLAN, MODALI) values (1,'GASOLINA','C'),(2,'DIESEL','C'),"
           "(3,'ETANOL','C'),(4,'GNV','C'),(5,'DIESEL S10','C')");
    q.exec("insert into FORMA_PAGTO(FORMPAG, FORMPAGTIPO) values (1,'DINHEIRO'),(2,'CARTAO'),(3,'BOLETO'),(4,'PIX'),(5,'CHEQUE')");
    d.connection->beginTransaction();
    q.prepare("insert into MAQUINAS(MAQCOD, PLACA, MAQDES, STATUS) values (?, ?, ?, 1)");
    for (int i = 1; i <= 200; ++i) {
        q.addBindValue(i);
        q.addBindValue(QStringLiteral("ABC%1").arg(i, 4, 10, QLatin1Char('0')));
        q.addBindValue(QStringLiteral("Veiculo %1").arg(i));
        q.exec();
    }
    q.prepare("insert into CLIENTE(CLIECODIGO, CLIENOME, TIPCAD, CLIESITUACAO) values (?, ?, 2, 'L')");
    for (int i = 1; i <= 20; ++i) {
        q.addBindValue(i);
        q.addBindValue(QStringLiteral("Posto %1").arg(i));
        q.exec();
    }
    q.prepare("insert into CONSUMO_VEICULOS(CODIGO, EMPCOD, TIPLAN, CONDAT, CODVEI, CODCON, CODTIP, TIPPAG, USUCOD, "
              "QUALTR, VALUNI, VALTOT, KMRODA, ULTKMR, ENTREV, MEDKMR) "
              "values (?, 1, 'A', ?, ?, ?, ?, ?, 1, ?, ?, ?, ?, ?, ?, ?)");
    const QDate first(2015, 1, 1);
    for (int i = 1; i <= rows; ++i) {
        const Currency qtd = Currency::fromRaw(200000 + (i % 400) * 1000);   // 20.000 to 59.900
        const Currency unit = Currency::fromRaw(54990 + (i % 7) * 1000);       // 5.499 to 6.099
        const Currency km = Currency::fromRaw(3000000 + (i % 300) * 10000);    // 300.0 to 599.0
        q.addBindValue(i);
        q.addBindValue(first.addDays(i / 300).toString(Qt::ISODate));
        q.addBindValue(i % 200 + 1);
        q.addBindValue(i % 20 + 1);
        q.addBindValue(i % 5 + 1);
        q.addBindValue(i % 5 + 1);
        q.addBindValue(qtd.toVariant());
        q.addBindValue(unit.toVariant());
        q.addBindValue(qtd.multiply(unit).rounded(2).toVariant());
        q.addBindValue(Currency::fromInt(10000 + i).toVariant());
        q.addBindValue(Currency::fromInt(10000 + i).toVariant());
        q.addBindValue(km.toVariant());
        q.addBindValue(km.divide(qtd)->rounded(1).toVariant());
        q.exec();
    }
    d.connection->commit();
}

// A shown grid over the list, as the fuel page builds it.
struct FuelGrid {
    DataGrid grid;
    SqlRowModel *rows = nullptr;

    FuelGrid()
    {
        grid.setColumns(fuelColumns());
        grid.setEmptyText(QStringLiteral("Nenhum Abastecimento encontrado"));
        grid.setFooterSummaries(fuelFooter());
        grid.setGroupSummaries(fuelFooter());
        grid.resize(1200, 500);
        rows = new SqlRowModel(&grid);
        grid.setModel(rows);
        grid.show();
    }
    bool open() { return rows->setQuery(*g_db->connection, kFuelList, {1}, QStringLiteral("CODIGO")); }
};

double msSince(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

void reportOrFail(benchmark::State &state, bool ok, const SqlRowModel &rows)
{
    if (!ok)
        state.SkipWithError(rows.lastError().text().toUtf8().constData());
}

// Statement run, first chunk read and the grid painted (footer not yet computed).
void BM_FirstScreen(benchmark::State &state)
{
    for (auto _ : state) {
        FuelGrid f;
        QElapsedTimer t;
        t.start();
        const bool ok = f.open();
        f.grid.repaint();
        state.SetIterationTime(msSince(t) / 1000.0);
        reportOrFail(state, ok, *f.rows);
        state.counters["rows_read"] = f.rows->fetchedCount();
    }
}

// The footer's aggregate statement over the same filter.
void BM_FooterSummaries(benchmark::State &state)
{
    FuelGrid f;
    reportOrFail(state, f.open(), *f.rows);
    for (auto _ : state) {
        f.rows->setFooterItems(fuelFooter());   // forgets the values computed before
        QElapsedTimer t;
        t.start();
        const QList<SummaryValue> values = f.rows->footerValues();
        state.SetIterationTime(msSince(t) / 1000.0);
        benchmark::DoNotOptimize(values);
    }
}

// For comparison: COUNT(*) alone over the same statement, the cost of reading the filtered
// rows with their joins, which every aggregate pays before adding anything up.
void BM_CountOnly(benchmark::State &state)
{
    QSqlDatabase sql = g_db->connection->database();
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        QSqlQuery q(sql);
        q.prepare(QStringLiteral("SELECT COUNT(*) FROM (") + kFuelList + QStringLiteral(") grid_q"));
        q.addBindValue(1);
        q.exec();
        q.next();
        state.SetIterationTime(msSince(t) / 1000.0);
        benchmark::DoNotOptimize(q.value(0));
    }
}

// The group rows with their summaries (GROUP BY the fuel type).
void BM_GroupByFuel(benchmark::State &state)
{
    FuelGrid f;
    reportOrFail(state, f.open(), *f.rows);
    for (auto _ : state) {
        f.grid.ungroup();
        QElapsedTimer t;
        t.start();
        f.grid.groupBy(QStringLiteral("DESLAN"));
        f.grid.repaint();
        state.SetIterationTime(msSince(t) / 1000.0);
    }
}

// A header click on a joined text column: the statement runs again ordered by it.
void BM_SortByPlate(benchmark::State &state)
{
    FuelGrid f;
    reportOrFail(state, f.open(), *f.rows);
    bool descending = false;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        f.grid.sortBy(QStringLiteral("PLACA"), descending ? Qt::DescendingOrder : Qt::AscendingOrder);
        f.grid.repaint();
        state.SetIterationTime(msSince(t) / 1000.0);
        descending = !descending;
    }
}

// With an index on (EMPCOD, CODIGO) the database reads a company's supplies in code order
// without sorting them first; the schema as it stands sorts the company's rows before the
// first one comes (the planner takes the (EMPCOD, CONDAT) index).
void BM_FirstScreenWithCompanyCodeIndex(benchmark::State &state)
{
    static bool indexed = false;
    if (!indexed) {
        QSqlQuery q(g_db->connection->database());
        q.exec("CREATE INDEX IF NOT EXISTS BENCH_CONSUMO_EMPRESA_CODIGO ON CONSUMO_VEICULOS (EMPCOD, CODIGO)");
        indexed = true;
    }
    BM_FirstScreen(state);
}

long peakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int rows = frota::bench::tamanho(1000000, 5000);
    std::vector<char *> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--rows=", 7) == 0)
            rows = std::atoi(argv[i] + 7);
        else
            args.push_back(argv[i]);
    }
    int qtArgc = 1;
    QApplication app(qtArgc, argv);

    Database database;
    g_db = &database;
    QElapsedTimer buildTimer;
    buildTimer.start();
    build(database, rows);
    std::printf("Fuel supplies: %d rows (database built in %.1f s)\n", rows, msSince(buildTimer) / 1000.0);
    const long afterBuild = peakKilobytes();

    const auto vezes = [](int n) { return frota::bench::tamanho(n, 1); };
    benchmark::RegisterBenchmark("FirstScreen", BM_FirstScreen)->UseManualTime()->Iterations(vezes(10))->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("FirstScreenWithCompanyCodeIndex", BM_FirstScreenWithCompanyCodeIndex)->UseManualTime()->Iterations(vezes(10))->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("FooterSummaries", BM_FooterSummaries)->UseManualTime()->Iterations(vezes(5))->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("CountOnly", BM_CountOnly)->UseManualTime()->Iterations(vezes(5))->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("GroupByFuel", BM_GroupByFuel)->UseManualTime()->Iterations(vezes(3))->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("SortByPlate", BM_SortByPlate)->UseManualTime()->Iterations(vezes(2))->Unit(benchmark::kMillisecond);
    const int saida = frota::bench::rodarBenchmarks(int(args.size()), args.data());

    std::printf("Peak memory: %.1f MB (after building the database: %.1f MB); target < 150 MB\n",
                peakKilobytes() / 1024.0, afterBuild / 1024.0);
    std::printf("Targets: first screen < 150 ms, footer summaries < 500 ms\n");
    database.connection.reset();
    return saida;
}
