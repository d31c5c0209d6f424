// The fuel page over years of supplies: 1 000 000 and then 3 000 000 entries of three companies
// over the five years up to today (every day, today included, holds its share), each in an
// embedded database built from the program's schema. For several filters it prints
//   - the number of entries the filter selects,
//   - the time from CarregarAbastecimentos (Enter in a filter box) until the grid has painted
//     its first screen of rows, through the normal event loop, the footer still being counted,
//   - the same first screen through the plain sqlite3 C library on the same file, with a
//     minimal C collation of the CI_AS rule (ASCII letters folded, trailing blanks ignored; the
//     built-in LIKE folds ASCII letters too), and the ratio of the two,
//   - the time from then until the footer summaries are counted,
//   - the same first screen through the sqlite3 command-line tool, for comparison;
// then the entry panel (one supply saved with the list of no dates and of three years on screen,
// a row 10 000 rows deep deleted: to the focused row painted, with the peak memory meanwhile),
// each sort and the grouping of the list with no dates beside the same statement in the C
// library, and the process's peak memory at the end.
//
// Targets, at either size: first screen < 150 ms, summaries < 500 ms, peak memory < 150 MB; the
// one-year filter's first screen at most 1.3 times the C library's; a sort or grouping at most
// 1.3 times its statement's; the first screen of a date filter flat with the table's size (at
// most 50 ms at 10 000 000: --rows=1000000,3000000,10000000).
//
// The C library and the command-line tool run the statement text and bound values the grid
// runs for its first rows: the library steps through the grid's chunk of rows and reads every
// column; the tool, which does not know the program's CI_AS collation, runs on a copy of the
// database whose text columns use the built-in NOCASE collation instead (indexes rebuilt), with
// a LIMIT of the grid's chunk size in place of the grid stopping after one chunk, twice, and the
// second run is reported.
//
// With FROTA_BENCH_CI=1 it runs once over 20 000 entries (CI only checks that it runs through).
//
//     build/bench_fuel [--rows=N[,N...]] [--repeat=N] [--report]
//
// --report measures the report alone (the database built, the page opened, no filter, sort or
// entry measured).

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sqlite3.h>
#include <vector>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QPdfWriter>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTreeView>

#include "ExecucaoCI.h"
#include "Medidas.h"
#include "Padrao/ContextoLogin.h"
#include "Padrao/UDM1.h"
#include "app/PaginaAbastecimento.h"
#include "app/Principal.h"
#include "app/ULogin.h"
#include "fleet/PesquisasCadastros.h"
#include "fleet/SpAbastecimentoFim.h"
#include "platform/db/Connection.h"
#include "platform/db/ConnectionDescription.h"
#include "platform/db/Query.h"
#include "platform/ui/CurrencyEdit.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/ReportPreview.h"
#include "platform/report/Report.h"
#include "platform/ui/DateBox.h"
#include "platform/ui/SqlRowModel.h"
#include "platform/ui/UiServices.h"

using frota::Currency;

namespace {

constexpr int kCompanies = 3;

bool somenteRelatorio = false;   // --report

using frota::bench::msSince;
using frota::bench::peakMb;
using frota::bench::Stats;

// Registers and supplies, written the way the program reads them (decimals as Currency values):
// the supplies run in date order from five years ago to `last`.
void build(const QString &file, int rows, const QDate &last)
{
    auto description = std::make_shared<const frota::db::ConnectionDescription>(
        frota::db::ConnectionDescription::sqlite(file));
    frota::db::Connection c(QStringLiteral("bench_fuel_build"), description);
    QSqlDatabase db = c.database();
    QSqlQuery q(db);
    q.exec("insert into EMPRESA(EMPCODIGO, EMPFANTASIA) values (1, 'Matriz'), (2, 'Filial Norte'), (3, 'Filial Sul')");
    q.exec("insert into USUARIO(USUCOD, USUARIO, USUSENHA, ATIVO) values (1, 'BENCH', '1', 'S')");
    q.exec("insert into USUARIO_EMPRESA(USUCOD, EMPCODIGO) values (1, 1), (1, 2), (1, 3)");
    q.exec("insert into ACESSO(USUCOD, MODULO, USUACESSA, CONSULT, INCLUIR, ALTERAR, EXCLUIR) values (1, 64, 'S', 'S', 'S', 'S', 'S')");
    q.exec("insert into TIPO_LANC_VEICULO(TIPLAN, DESLAN, MODALI) values (1,'Gasolina','C'),(2,'Diesel','C'),"
           "(3,'Etanol','C'),(4,'GNV','C'),(5,'Diesel S10','C'),(6,'Pedágio','P')");
    q.exec("insert into FORMA_PAGTO(FORMPAG, FORMPAGTIPO) values (1,'Dinheiro'),(2,'Cartão'),(3,'Boleto'),(4,'PIX'),(5,'Cheque')");
    c.beginTransaction();
    q.prepare("insert into MAQUINAS(MAQCOD, PLACA, MAQDES, STATUS) values (?, ?, ?, 1)");
    for (int i = 1; i <= 300; ++i) {
        q.addBindValue(i);
        q.addBindValue(QStringLiteral("ABC%1").arg(i, 4, 10, QLatin1Char('0')));
        q.addBindValue(QStringLiteral("Veiculo %1").arg(i));
        q.exec();
    }
    q.prepare("insert into CLIENTE(CLIECODIGO, CLIENOME, TIPCAD, CLIESITUACAO) values (?, ?, 2, 'L')");
    for (int i = 1; i <= 40; ++i) {
        q.addBindValue(i);
        q.addBindValue(QStringLiteral("Posto %1").arg(i));
        q.exec();
    }
    // Entries in date order over five years, the companies in turn; one in fifty is a toll.
    q.prepare("insert into CONSUMO_VEICULOS(CODIGO, EMPCOD, TIPLAN, CONDAT, CODVEI, CODCON, CODTIP, TIPPAG, USUCOD, "
              "QUALTR, VALUNI, VALTOT, KMRODA, ULTKMR, ENTREV, MEDKMR) "
              "values (?, ?, ?, ?, ?, ?, ?, ?, 1, ?, ?, ?, ?, ?, ?, ?)");
    const QDate first = last.addYears(-5);
    const qint64 days = first.daysTo(last);
    for (int i = 1; i <= rows; ++i) {
        const bool toll = i % 50 == 0;
        const Currency qtd = Currency::fromRaw(200000 + (i % 400) * 1000);   // 20.000 to 59.900
        const Currency unit = Currency::fromRaw(54990 + (i % 7) * 1000);       // 5.499 to 6.099
        const Currency km = Currency::fromRaw(3000000 + (i % 300) * 10000);    // 300.0 to 599.0
        q.addBindValue(i);
        q.addBindValue(i % kCompanies + 1);
        q.addBindValue(toll ? QStringLiteral("P") : QStringLiteral("A"));
        // Spread evenly over the days + 1 dates, today included: today holds its share (hundreds
        // of supplies at a million), as the default filter shows them.
        q.addBindValue(first.addDays(qint64(i - 1) * (days + 1) / rows).toString(Qt::ISODate));
        q.addBindValue(i % 300 + 1);
        q.addBindValue(i % 40 + 1);
        q.addBindValue(toll ? 6 : i % 5 + 1);
        q.addBindValue(i % 5 + 1);
        q.addBindValue(qtd.toVariant());
        q.addBindValue(unit.toVariant());
        q.addBindValue(qtd.multiply(unit).rounded(2).toVariant());
        q.addBindValue(Currency::fromInt(10000 + i).toVariant());
        q.addBindValue((Currency::fromInt(10000 + i) - km).toVariant());
        q.addBindValue(km.toVariant());
        q.addBindValue(km.divide(qtd)->rounded(1).toVariant());
        q.exec();
    }
    c.commit();
    c.setDisconnected();
}

// A copy of the database for the command-line tool: CI_AS replaced by NOCASE, indexes rebuilt.
bool copyForCli(const QString &from, const QString &to)
{
    QFile::remove(to);
    if (!QFile::copy(from, to))
        return false;
    sqlite3 *db = nullptr;
    if (sqlite3_open(to.toUtf8().constData(), &db) != SQLITE_OK)
        return false;
    const char *rewrite =
        "PRAGMA journal_mode=DELETE; PRAGMA writable_schema=ON;"
        "UPDATE sqlite_master SET sql=replace(sql,'COLLATE CI_AS','COLLATE NOCASE') WHERE sql LIKE '%CI_AS%';"
        "PRAGMA writable_schema=OFF;";
    bool ok = sqlite3_exec(db, rewrite, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    if (!ok || sqlite3_open(to.toUtf8().constData(), &db) != SQLITE_OK)
        return false;
    ok = sqlite3_exec(db, "REINDEX;", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

// The grid's first chunk through the sqlite3 tool: "Run Time: real" of the statement alone,
// and the wall time of the whole run (start, open, statement).
std::pair<double, double> cliFirstScreen(const QString &file, const QString &select, const QVariantList &values,
                                         int chunk)
{
    QString script;
    for (int i = 0; i < values.size(); ++i) {
        const QVariant &v = values.at(i);
        const QString text = v.typeId() == QMetaType::QDate ? v.toDate().toString(Qt::ISODate) : v.toString();
        const bool number = v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong;
        // The tool reads the value as an SQL expression: a text goes as a quoted literal, itself
        // in double quotes so that the tool keeps the apostrophes ('2024-12-01' alone would be
        // the number 2011).
        script += QStringLiteral(".param set ?%1 %2\n")
                      .arg(i + 1)
                      .arg(number ? text
                                  : QStringLiteral("\"'") + QString(text).replace(QLatin1Char('\''), QStringLiteral("''"))
                                        + QStringLiteral("'\""));
    }
    // Twice: the second run is the one reported, with the tool's caches as warm as the program's.
    const QString statement = QStringLiteral("SELECT * FROM (") + QString(select).replace(QLatin1Char('\n'), QLatin1Char(' '))
                              + QStringLiteral(") grid_q ORDER BY CODIGO LIMIT %1;\n").arg(chunk);
    script += QStringLiteral(".timer on\n.output /dev/null\n") + statement + statement;
    QProcess p;
    QElapsedTimer t;
    t.start();
    p.start(QStringLiteral("sqlite3"), {QStringLiteral("-readonly"), file});
    if (!p.waitForStarted())
        return {-1, -1};
    p.write(script.toUtf8());
    p.closeWriteChannel();
    p.waitForFinished(120000);
    const double wall = msSince(t);
    const QString out = QString::fromUtf8(p.readAllStandardOutput()) + QString::fromUtf8(p.readAllStandardError());
    QRegularExpressionMatch m;
    for (const QRegularExpressionMatch &each : QRegularExpression(QStringLiteral("Run Time: real ([0-9.]+)")).globalMatch(out))
        m = each;
    if (!m.hasMatch()) {
        std::fprintf(stderr, "sqlite3: %s\n", out.toUtf8().constData());
        return {-1, wall};
    }
    return {m.captured(1).toDouble() * 1000.0, wall};
}

// Keeps the reading of the columns from being optimised away.
volatile std::size_t g_textBytes = 0;

// The collation of the program's rule in its plainest form, for the C library: ASCII letters
// folded to lower case, trailing blanks ignored, bytes compared as they are.
int minimalCiAs(void *, int lenA, const void *a, int lenB, const void *b)
{
    const auto *x = static_cast<const unsigned char *>(a);
    const auto *y = static_cast<const unsigned char *>(b);
    while (lenA > 0 && x[lenA - 1] == ' ')
        --lenA;
    while (lenB > 0 && y[lenB - 1] == ' ')
        --lenB;
    const int n = std::min(lenA, lenB);
    for (int i = 0; i < n; ++i) {
        const int cx = x[i] >= 'A' && x[i] <= 'Z' ? x[i] + 32 : x[i];
        const int cy = y[i] >= 'A' && y[i] <= 'Z' ? y[i] + 32 : y[i];
        if (cx != cy)
            return cx - cy;
    }
    return lenA - lenB;
}

// The grid's first chunk through the plain C library on the program's own file: prepare, bind,
// step through `chunk` rows reading every column, finalize. The median of `repeat` runs, after
// one that warms the caches; -1 when the statement fails.
double cLibraryFirstScreen(const QString &file, const QString &statement, const QVariantList &values, int chunk,
                           int repeat, qint64 *rowsRead)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK
        || sqlite3_create_collation(db, "CI_AS", SQLITE_UTF8, nullptr, minimalCiAs) != SQLITE_OK) {
        sqlite3_close(db);
        return -1;
    }
    const QByteArray sql = statement.toUtf8();
    Stats stats;
    for (int r = 0; r <= repeat; ++r) {
        QElapsedTimer t;
        t.start();
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &st, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "sqlite3: %s\n", sqlite3_errmsg(db));
            sqlite3_close(db);
            return -1;
        }
        for (int i = 0; i < values.size(); ++i) {
            const QVariant &v = values.at(i);
            if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong) {
                sqlite3_bind_int64(st, i + 1, v.toLongLong());
            } else {
                const QByteArray text =
                    (v.typeId() == QMetaType::QDate ? v.toDate().toString(Qt::ISODate) : v.toString()).toUtf8();
                sqlite3_bind_text(st, i + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            }
        }
        qint64 n = 0;
        const int columns = sqlite3_column_count(st);
        std::size_t bytes = 0;
        while (n < chunk && sqlite3_step(st) == SQLITE_ROW) {
            for (int c = 0; c < columns; ++c)
                if (const unsigned char *text = sqlite3_column_text(st, c))
                    bytes += std::strlen(reinterpret_cast<const char *>(text));
            ++n;
        }
        sqlite3_finalize(st);
        if (r > 0)
            stats.ms.push_back(msSince(t));
        *rowsRead = n;
        g_textBytes = g_textBytes + bytes;
    }
    sqlite3_close(db);
    return stats.median();
}

struct Scenario {
    const char *name;
    QString de, ate, busca;
};

// Watches the list's rows being painted: the moment a paint of the viewport has finished, and
// whether the footer was still waiting to be counted then.
class PinturaDaLista : public QObject {
public:
    explicit PinturaDaLista(frota::ui::DataGrid *grid) : m_grid(grid) { grid->view()->viewport()->installEventFilter(this); }
    ~PinturaDaLista() override { m_grid->view()->viewport()->removeEventFilter(this); }

    // Runs `acao` and the event loop until the viewport has painted; the milliseconds taken.
    template <typename F>
    double ate(F &&acao)
    {
        m_pintou = false;
        m_timer.start();
        acao();
        m_acaoMs = msSince(m_timer);
        m_grid->view()->viewport()->update();
        while (!m_pintou && m_timer.elapsed() < 600000)
            QApplication::processEvents();
        return m_ms;
    }
    bool rodapePendente() const { return m_rodapePendente; }
    // The action alone (the load, without the event loop's paint).
    double acao() const { return m_acaoMs; }
    // From the end of that paint until the footer is counted, in milliseconds.
    double rodape()
    {
        while (m_grid->isFooterPending() && m_timer.elapsed() < 600000)
            QApplication::processEvents();
        return msSince(m_timer) - m_ms;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint || m_dentro || m_pintou)
            return false;
        // The paint itself, then the time.
        m_dentro = true;
        QApplication::sendEvent(watched, event);
        m_dentro = false;
        m_ms = msSince(m_timer);
        m_rodapePendente = m_grid->isFooterPending();
        m_pintou = true;
        return true;
    }

private:
    frota::ui::DataGrid *m_grid;
    QElapsedTimer m_timer;
    bool m_pintou = false, m_dentro = false, m_rodapePendente = false;
    double m_ms = 0;
    double m_acaoMs = 0;
};

// Runs the event loop until the footer has been counted; the milliseconds taken.
double rodapeContado(frota::ui::DataGrid *grid)
{
    QElapsedTimer t;
    t.start();
    while (grid->isFooterPending() && t.elapsed() < 600000)
        QApplication::processEvents();
    return msSince(t);
}

// A statement's first `chunk` rows through the C library, once (after one run that warms the
// caches); -1 when it fails.
double cLibraryOnce(const QString &file, const QString &statement, const QVariantList &values, int chunk)
{
    qint64 rows = 0;
    return cLibraryFirstScreen(file, statement, values, chunk, 1, &rows);
}

// One whole number (the column N) read on the list's connection.
qint64 valor(TPaginaAbastecimento *p, const QString &sql)
{
    frota::db::Query q(p->ADOCListagem);
    q.setSql(sql);
    q.open();
    return q.eof() ? -1 : q.asInteger(QStringLiteral("N"));
}

// Loads the list with the filter boxes set as given, footer counted.
void carregar(TPaginaAbastecimento *p, const QString &de, const QString &ate)
{
    p->cxDateEdit1->setText(de);
    p->cxDateEdit2->setText(ate);
    p->cxButtonEdit1->setText(QString());
    p->cxButtonEdit1KeyPress(QChar(13));
    rodapeContado(p->cxGrid1);
}

bool escolher(QComboBox *c, const QString &texto)
{
    c->setCurrentIndex(c->findText(texto, Qt::MatchExactly));
    if (c->currentIndex() < 0)
        std::printf("no item \"%s\" in %s\n", qPrintable(texto), qPrintable(c->objectName()));
    return c->currentIndex() >= 0;
}

// The entry panel: one supply saved with a long list on screen, and a row deep in the list
// deleted; each from Confirmar (or the delete's confirmation) until the list has painted with
// the saved entry (or the one after the deleted) focused, and the peak memory meanwhile.
bool editar(TPaginaAbastecimento *p, int repeat, const QDate &today)
{
    bool ok = true;
    int odometro = 90000000;   // above every reading of the vehicle
    std::printf("\n%-48s %9s %9s %9s\n", "entry panel (company 1)", "ms", "(best)", "peak MB");
    struct Lista {
        const char *name;
        QString de;
    };
    const Lista listas[] = {{"save one supply, no dates on screen", QString()},
                            {"save one supply, three years on screen",
                             today.addYears(-3).toString(QStringLiteral("dd/MM/yyyy"))}};
    for (const Lista &l : listas) {
        carregar(p, l.de, QString());
        Stats st;
        double pico = 0;
        for (int r = 0; r < repeat && ok; ++r) {
            p->dxBarButton1Click();
            p->cxDateEdit3->setDate(today);
            ok = escolher(p->cxComboBox1, QStringLiteral("ABC0001 - Veiculo 1")) && ok;
            p->cxComboBox1Exit();
            ok = escolher(p->cxComboBox2, QStringLiteral("Posto 1")) && ok;
            ok = escolher(p->cxComboBox3, QStringLiteral("Gasolina")) && ok;
            ok = escolher(p->cxComboBox4, QStringLiteral("Dinheiro")) && ok;
            p->cxCurrencyEdit1->setValue(Currency::fromInt(40));
            p->cxCurrencyEdit1Exit();
            p->cxCurrencyEdit2->setValue(Currency::fromRaw(57890));
            p->cxCurrencyEdit2Exit();
            p->cxCurrencyEdit4->setValue(Currency::fromInt(++odometro));
            p->cxCurrencyEdit4Exit();
            frota::bench::PeakWindow janela;
            PinturaDaLista pintura(p->cxGrid1);
            st.ms.push_back(pintura.ate([&] { p->cxButton1Click(); }));
            pico = std::max(pico, janela.peakMb());
            const qint64 novo = valor(p, QStringLiteral("SELECT MAX(CODIGO) AS N FROM CONSUMO_VEICULOS"));
            if (EmEdicao || p->cxGrid1->focusedValue(QStringLiteral("CODIGO")).toLongLong() != novo) {
                std::printf("%s: the saved entry %lld is not focused\n", l.name, static_cast<long long>(novo));
                ok = false;
            }
            rodapeContado(p->cxGrid1);
        }
        std::printf("%-48s %9.1f %9.1f %9.1f\n", l.name, st.median(), st.best(), pico);
    }

    // A row 10 000 rows down the list with no dates, then the one now there, and so on.
    carregar(p, QString(), QString());
    Stats st;
    double pico = 0;
    const QString fundo = QStringLiteral("SELECT CODIGO AS N FROM CONSUMO_VEICULOS WHERE EMPCOD=1 AND TIPLAN='A' "
                                         "ORDER BY CODIGO LIMIT 1 OFFSET %1");
    // 10 000 rows deep, or half the list when it is shorter (a small database).
    const qint64 fundura = std::min<qint64>(10000, p->cxGrid1->rowCount() / 2);
    for (int r = 0; r < repeat && ok; ++r) {
        const qint64 linha = valor(p, fundo.arg(fundura));
        const qint64 seguinte = valor(p, fundo.arg(fundura + 1));
        if (!p->cxGrid1->focusKey(linha)) {
            std::printf("delete: row %lld not found\n", static_cast<long long>(linha));
            ok = false;
            break;
        }
        rodapeContado(p->cxGrid1);
        frota::bench::PeakWindow janela;
        PinturaDaLista pintura(p->cxGrid1);
        st.ms.push_back(pintura.ate([&] { p->dxBarButton3Click(); }));
        pico = std::max(pico, janela.peakMb());
        if (p->cxGrid1->focusedValue(QStringLiteral("CODIGO")).toLongLong() != seguinte) {
            std::printf("delete: the next row %lld is not focused\n", static_cast<long long>(seguinte));
            ok = false;
        }
        rodapeContado(p->cxGrid1);
    }
    std::printf("%-48s %9.1f %9.1f %9.1f\n", qPrintable(QStringLiteral("delete a row %1 rows deep, no dates").arg(fundura)),
                st.median(), st.best(), pico);
    std::printf("ms: Confirmar (or the delete's Yes) until the list has painted with the saved entry (or the next one) "
                "focused, median of %d; peak MB: the process's peak meanwhile\n",
                repeat);
    return ok;
}

// Sorting and grouping the list with no dates: from the header's click until the first screen
// of the new order has painted, beside the same statement's first rows in the C library.
bool ordenar(TPaginaAbastecimento *p, const QString &file, int chunk, int repeat)
{
    using frota::ui::SortKey;
    bool ok = true;
    carregar(p, QString(), QString());
    frota::ui::DataGrid *grid = p->cxGrid1;
    const frota::ui::SqlListSource source = p->ADOQAbastecimento->source();
    std::printf("\n%-34s %9s %9s %9s %9s %6s\n", "no dates, company 1", "ms", "(best)", "call ms", "C lib ms", "ratio");
    struct Ordem {
        const char *name;
        const char *field;
        bool group;
    };
    const Ordem ordens[] = {{"sort by Veiculo", "MAQDES", false},
                            {"sort by Fornecedor", "CLIENOME", false},
                            {"sort by Vlr. Total", "VALTOT", false},
                            {"sort by Data", "CONDAT", false},
                            {"group by Veiculo", "MAQDES", true}};
    for (const Ordem &o : ordens) {
        const QString field = QLatin1String(o.field);
        Stats st, chamada;
        for (int r = 0; r < repeat; ++r) {
            grid->ungroup();
            grid->clearSorting();
            // As after a load: the first row chosen (a record chosen deeper is looked for among
            // the new order's first 5 000 rows, read for it).
            grid->goFirst();
            for (int i = 0; i < 5; ++i)
                QApplication::processEvents();
            PinturaDaLista pintura(grid);
            st.ms.push_back(pintura.ate([&] {
                if (o.group)
                    grid->groupBy(field);
                else
                    grid->sortBy(field, Qt::AscendingOrder);
            }));
            chamada.ms.push_back(pintura.acao());
            if (grid->isFooterPending()) {
                std::printf("%s: the footer is counted again\n", o.name);
                ok = false;
            }
        }
        // The same first screen in the C library: the sorted statement's first rows, or the
        // groups' aggregate statement.
        const QString sql =
            o.group ? QStringLiteral("SELECT %1, COUNT(*), SUM(ROUND(QUALTR*10000,0)), SUM(ROUND(VALTOT*10000,0)), "
                                     "SUM(ROUND(ENTREV*10000,0)), SUM(ROUND(MEDKMR*10000,0)), COUNT(MEDKMR), "
                                     "COUNT(CODIGO) FROM (%2) grid_q GROUP BY %1 ORDER BY %1")
                          .arg(field, source.select)
                    : frota::ui::sqllist::rowsStatement(source, {SortKey{field, Qt::AscendingOrder}});
        const double c = cLibraryOnce(file, sql, source.bindValues, chunk);
        std::printf("%-34s %9.1f %9.1f %9.1f %9.1f %6.2f\n", o.name, st.median(), st.best(), chamada.median(), c,
                    c > 0 ? st.median() / c : -1);
    }
    grid->ungroup();
    grid->clearSorting();
    std::printf("ms: median of %d, the header's click (or the grouping) until the first screen painted; call ms: the "
                "sort (or grouping) call alone, without the paint; C lib ms: the same statement's first %d rows (the "
                "groups' statement for a grouping)\n",
                repeat, chunk);
    return ok;
}

// The plain Qt PDF writer over the same pages: each page with `linhas` lines of the report's ten
// columns of text, in the report's font; the milliseconds taken.
double escritorSimples(const QString &file, int paginas, int linhas)
{
    QElapsedTimer t;
    t.start();
    QPdfWriter pdf(file);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setResolution(300);
    QPainter painter(&pdf);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(7);
    painter.setFont(font);
    const int passo = 4.6 / 25.4 * 300;
    for (int pg = 0; pg < paginas; ++pg) {
        if (pg > 0)
            pdf.newPage();
        for (int l = 0; l < linhas; ++l) {
            const int y = 200 + l * passo;
            const QString n = QString::number(pg * linhas + l + 1000000);
            for (int c = 0; c < 10; ++c)
                painter.drawText(QRect(c * 230, y, 220, passo), Qt::AlignLeft, c % 2 ? QStringLiteral("Posto 12") : n);
        }
    }
    painter.end();
    return msSince(t);
}

// The report "por Veiculo" of one year (last year): through the preview, to its first page and
// to its last one; written to PDF; beside the plain Qt PDF writer over the same pages.
bool relatorio(TPaginaAbastecimento *p, frota::ui::FakeUiServices &ui, const QDate &today, const QString &pasta)
{
    const QDate lastYear(today.year() - 1, 1, 1);
    carregar(p, lastYear.toString(QStringLiteral("dd/MM/yyyy")),
             QDate(lastYear.year(), 12, 31).toString(QStringLiteral("dd/MM/yyyy")));
    const qint64 entradas = p->cxGrid1->rowCount();
    double primeira = -1, ultima = -1, picoPreview = 0;
    int paginas = 0;
    QElapsedTimer t;
    {
        frota::bench::PeakWindow janela;
        ui.onDialog = [&](QDialog *d) {
            if (auto *preview = qobject_cast<frota::ui::ReportPreview *>(d)) {
                paginas = preview->pageCount();
                if (preview->pages().page(0))
                    primeira = msSince(t);
                QElapsedTimer u;
                u.start();
                if (paginas > 0 && preview->pages().page(paginas - 1))
                    ultima = msSince(u);
            }
            return int(QDialog::Accepted);
        };
        t.start();
        p->RelatrioporVeiculo1Click();
        ui.onDialog = nullptr;
        picoPreview = janela.peakMb();
    }
    const QString arquivo = pasta + QStringLiteral("/veiculo.pdf");
    double pdfMs = -1, picoPdf = 0;
    int paginasPdf = -1;
    {
        frota::bench::PeakWindow janela;
        t.start();
        std::unique_ptr<frota::report::Report> r = p->PrepararRelatorio(RelatorioAbastecimento::Veiculo);
        if (r && r->exportPdf(arquivo))
            pdfMs = msSince(t);
        picoPdf = janela.peakMb();
        paginasPdf = frota::bench::pdfPages(arquivo);
    }
    const double simples = paginas > 0 ? escritorSimples(pasta + QStringLiteral("/simples.pdf"), paginas,
                                                         int((entradas + paginas - 1) / paginas))
                                       : -1;
    QFile::remove(arquivo);
    QFile::remove(pasta + QStringLiteral("/simples.pdf"));
    std::printf("\nReport \"por Veiculo\", last year (%lld entries): %d pages; preview: first page %.0f ms, last "
                "page %.0f ms more, peak %.1f MB; PDF %.0f ms (%d pages), peak %.1f MB; the plain Qt PDF writer, same "
                "pages and lines of text: %.0f ms\n",
                static_cast<long long>(entradas), paginas, primeira, ultima, picoPreview, pdfMs, paginasPdf, picoPdf,
                simples);
    std::printf("Target: first page under 1 s\n");
    return paginas > 0 && primeira >= 0 && pdfMs >= 0 && paginasPdf == paginas;
}

// One size: the database built, the fuel page opened on it, every filter measured.
bool medir(int rows, int repeat, int sortRepeat)
{
    QTemporaryDir home;
    qputenv("FROTA_HOME", home.path().toUtf8());
    const QString file = home.filePath(QStringLiteral("frota.db"));
    const QDate today = QDate::currentDate();
    QElapsedTimer buildTimer;
    buildTimer.start();
    build(file, rows, today);
    std::printf("Fuel supplies: %d entries of %d companies, %s to %s (database built in %.1f s, %.0f MB)\n", rows,
                kCompanies, qPrintable(today.addYears(-5).toString("dd/MM/yyyy")), qPrintable(today.toString("dd/MM/yyyy")),
                msSince(buildTimer) / 1000.0, QFile(file).size() / 1048576.0);
    const double peakAfterBuild = peakMb();

    // The program's objects, as at start-up; a sibling program hands over user 1, company 1.
    frota::ui::FakeUiServices ui;
    auto dm1 = std::make_unique<TDM1>();
    RegistrarSpAbastecimentoFim();
    frota::fleet::RegistrarPesquisasCadastros();
    auto principal = std::make_unique<TFPrincipal>();
    FPrincipal = principal.get();
    auto login = std::make_unique<TFLogin>();
    FLogin = login.get();
    NomeUsuario = QStringLiteral("00000000010000000001BENCH");
    principal->resize(1280, 800);
    principal->show();
    QApplication::processEvents();
    TPaginaAbastecimento *p = principal->PaginaAbastecimento();
    principal->dxNavBar1Item1Click();   // the fuel page: boxes filled, list loaded for today
    QApplication::processEvents();

    const int chunk = p->ADOQAbastecimento->fetchSize();
    const QString cliFile = home.filePath(QStringLiteral("cli.db"));
    const bool cli = !somenteRelatorio && copyForCli(file, cliFile);

    const auto dia = [](const QDate &d) { return d.toString(QStringLiteral("dd/MM/yyyy")); };
    const QDate lastYear(today.year() - 1, 1, 1);
    const std::vector<Scenario> scenarios = {
        {"De = today (the default)", dia(today), "", ""},
        {"the last month", dia(today.addMonths(-1)), "", ""},
        {"one year (last year)", dia(lastYear), dia(QDate(lastYear.year(), 12, 31)), ""},
        {"the last three years", dia(today.addYears(-3)), "", ""},
        {"up to three years ago", "", dia(today.addYears(-3)), ""},
        {"no dates (all the company's)", "", "", ""},
        {"search \"Posto 1\" (many)", "", "", "Posto 1"},
        {"search \"ABC0007\" (one vehicle)", "", "", "ABC0007"},
        {"search matching nothing", "", "", "nada disso"},
        {"last year + \"Posto 1\"", dia(lastYear), dia(QDate(lastYear.year(), 12, 31)), "Posto 1"},
    };

    std::printf("\n%-34s %8s %9s %9s %8s %8s %6s %6s %10s %10s %8s\n", "filter (company 1)", "rows", "first ms", "(best)",
                "load ms", "C lib ms", "ratio", "load/C", "summary ms", "sqlite3 ms", "(wall)");
    bool ok = true;
    double oneYearRatio = -1;
    for (const Scenario &s : scenarios) {
        if (somenteRelatorio)
            break;
        p->cxDateEdit1->setText(s.de);
        p->cxDateEdit2->setText(s.ate);
        p->cxButtonEdit1->setText(s.busca);
        Stats first, sums, load;
        for (int r = 0; r < repeat; ++r) {
            PinturaDaLista pintura(p->cxGrid1);
            first.ms.push_back(pintura.ate([&] { p->cxButtonEdit1KeyPress(QChar(13)); }));   // CarregarAbastecimentos
            load.ms.push_back(pintura.acao());
            if (!p->ListaAberta()) {
                std::printf("%-34s list not open: %s\n", s.name,
                            p->ADOQAbastecimento->lastError().text().toUtf8().constData());
                ok = false;
                break;
            }
            if (!pintura.rodapePendente()) {
                std::printf("%-34s the footer was counted before the rows were painted\n", s.name);
                ok = false;
            }
            sums.ms.push_back(pintura.rodape());
            if (p->ADOQAbastecimento->footerValues().size() != 5)
                ok = false;
        }
        const qint64 count = p->cxGrid1->rowCount();
        const frota::ui::SqlListSource &source = p->ADOQAbastecimento->source();
        qint64 cRows = 0;
        const double cMs = cLibraryFirstScreen(file, frota::ui::sqllist::rowsStatement(source, {}), source.bindValues,
                                               chunk, repeat, &cRows);
        if (cMs >= 0 && cRows != std::min<qint64>(count, chunk)) {
            std::printf("%-34s the C library read %lld rows\n", s.name, static_cast<long long>(cRows));
            ok = false;
        }
        const double ratio = cMs > 0 ? first.median() / cMs : -1;
        if (s.name == scenarios[2].name)
            oneYearRatio = ratio;
        std::pair<double, double> c{-1, -1};
        if (cli)
            c = cliFirstScreen(cliFile, source.select, source.bindValues, chunk);
        std::printf("%-34s %8lld %9.1f %9.1f %8.1f %8.1f %6.2f %6.2f %10.1f %10.1f %8.1f\n", s.name,
                    static_cast<long long>(count), first.median(), first.best(), load.median(), cMs, ratio,
                    cMs > 0 ? load.median() / cMs : -1, sums.median(), c.first, c.second);
    }
    std::printf("\nrows: the entries the filter selects (the list's count)\n");
    std::printf("first ms: median of %d loads, Enter in the filter to the first screen painted through the event "
                "loop, the footer still being counted (%d rows read)\n",
                repeat, chunk);
    std::printf("C lib ms: the grid's statement for its first %d rows through the plain sqlite3 C library on the same "
                "file with a minimal CI_AS collation (median of %d); ratio: first ms / C lib ms\n"
                "load ms: the load alone (CarregarAbastecimentos, its statement and first rows, without the paint); "
                "load/C: load ms / C lib ms\n",
                chunk, repeat);
    std::printf("summary ms: from the first screen painted until the footer is counted (sums of QUALTR, VALTOT, "
                "ENTREV, average of MEDKMR, count of CODIGO)\n");
    std::printf("sqlite3 ms: the same statement's first %d rows in the sqlite3 tool%s, second run; (wall) the whole "
                "run of the tool\n",
                chunk, cli ? " on the NOCASE copy" : " (copy failed)");
    // The entry panel, the sorts and the report at the sizes of a big fleet (not at 10 million).
    if (rows <= 3000000) {
        if (!somenteRelatorio) {
            ok = editar(p, repeat, today) && ok;
            ok = ordenar(p, file, chunk, sortRepeat) && ok;
        }
        ok = relatorio(p, ui, today, home.path()) && ok;
    }
    std::printf("\nPeak memory: %.1f MB (after building the database: %.1f MB)\n", peakMb(), peakAfterBuild);
    std::printf("Targets: first screen < 150 ms, summaries < 500 ms, peak memory < 150 MB, one year's first screen "
                "<= 1.3 x the C library's (now %.2f)\n",
                oneYearRatio);

    login.reset();
    principal.reset();
    dm1.reset();
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // --rows=N[,N...]: the sizes measured, one after the other (by default 1 M and 3 M).
    std::vector<int> sizes;
    int repeat = frota::bench::tamanho(5, 1);
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--rows=", 7) == 0) {
            for (const QByteArray &n : QByteArray(argv[i] + 7).split(','))
                if (n.toInt() > 0)
                    sizes.push_back(n.toInt());
        } else if (std::strncmp(argv[i], "--repeat=", 9) == 0) {
            repeat = std::max(1, std::atoi(argv[i] + 9));
        } else if (std::strcmp(argv[i], "--report") == 0) {
            somenteRelatorio = true;
        }
    }
    // Under CI every benchmark runs once at a small size: the figures are not looked at there,
    // only that it runs through.
    const bool ci = frota::bench::execucaoCI();
    if (ci) {
        sizes = {20000};
        repeat = 1;
    }
    if (sizes.empty())
        sizes = frota::bench::tamanho<std::vector<int>>({1000000, 3000000}, {20000});
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    frota::ui::installReportWindows();   // the preview, as the program has it
    bool ok = true;
    for (size_t i = 0; i < sizes.size(); ++i) {
        if (i > 0)
            std::printf("\n");
        ok = medir(sizes[i], repeat, ci ? 1 : std::min(repeat, 2)) && ok;
    }
    return ok ? 0 : 1;
}
