// Lists over a statement: lazy fetching, summaries by the database, sorting and grouping by
// statement, locate.

#include <functional>
#include <gtest/gtest.h>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSqlDriver>
#include <QStatusBar>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>
#include <QWindow>
#include <sqlite3.h>

#include "GridDb.h"
#include "core/Formats.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/SqlRowModel.h"
#include "platform/ui/UiServices.h"
#include "support/CurrencyLiteral.h"
#include "support/QtApp.h"

using namespace frota;
using namespace frota::ui;
using frota::test::GridDb;

namespace {

const QString kSelect = QStringLiteral("SELECT CODIGO, EMPCOD, PLACA, DESLAN, CONDAT, QUALTR, VALTOT, MEDKMR FROM ABAST WHERE EMPCOD = ?");

QList<GridColumn> fuelColumns()
{
    return {
        {"CODIGO", "Código", 60},
        {"CONDAT", "Data", 80, Qt::AlignCenter, "DD/MM/YYYY"},
        {"PLACA", "Placa", 80},
        {"DESLAN", "Combustivel", 120},
        {"QUALTR", "Qtd", 70, {}, "#,#0.000"},
        {"VALTOT", "Vlr. Total", 80, {}, "#,##0.00"},
        {"MEDKMR", "Média", 70, {}, "#,#0.0"},
    };
}

class SqlList : public ::testing::Test {
protected:
    static void SetUpTestSuite() { frota::test::qtApp(); }

    // The grid over company `empresa`'s rows, shown, ordered by code.
    void open(int empresa = 1, int fetchSize = 50)
    {
        grid = std::make_unique<DataGrid>();
        grid->setColumns(fuelColumns());
        grid->resize(700, 300);
        rows = new SqlRowModel(grid.get());
        rows->setFetchSize(fetchSize);
        grid->setModel(rows);
        ASSERT_TRUE(rows->setQuery(db.db(), kSelect, {empresa}, "CODIGO")) << rows->lastError().text().toStdString();
        grid->show();
        QApplication::processEvents();
    }

    QVariant code(int row, const QModelIndex &parent = {}) const
    {
        return rows->value(rows->index(row, 0, parent), "CODIGO");
    }

    GridDb db;   // outlives the grid and its open statements
    std::unique_ptr<DataGrid> grid;
    SqlRowModel *rows = nullptr;
};

TEST_F(SqlList, ShowsTheFirstScreenWithoutReadingTheWholeResult)
{
    db.fill(2000);
    open(1, 50);
    EXPECT_LT(rows->fetchedCount(), 2000);
    EXPECT_TRUE(rows->canFetchRows({}));
    EXPECT_EQ(code(0), 1);
    // The count comes from the database, not from the rows held.
    EXPECT_EQ(grid->rowCount(), 2000);
    EXPECT_LT(rows->fetchedCount(), 2000);

    // Reading on, chunk by chunk, reaches every row once and in order.
    while (rows->canFetchRows({}))
        rows->fetchRows({});
    ASSERT_EQ(rows->rowCount(), 2000);
    EXPECT_EQ(code(1999), 2000);
}

TEST_F(SqlList, ScrollingToTheEndFetchesTheNextChunk)
{
    db.fill(500);
    open(1, 50);
    const int before = rows->rowCount();
    grid->view()->scrollToBottom();
    QApplication::processEvents();
    EXPECT_GT(rows->rowCount(), before);
    EXPECT_LT(rows->rowCount(), 500);
}

struct SumCase {
    const char *name;
    std::vector<QVariant> values;   // one supply each, in QUALTR
    SummaryKind kind;
    const char *mask;
    const char *shown;
};

class SqlSummaries : public SqlList, public ::testing::WithParamInterface<SumCase> {};

TEST_P(SqlSummaries, ComeExactFromTheDatabase)
{
    const SumCase &c = GetParam();
    int code = 0;
    for (const QVariant &v : c.values)
        db.add(++code, 1, "AAA0001", "GASOLINA", "2024-01-05", v, 0);
    open();
    grid->setFooterSummaries({{"QUALTR", c.kind, c.mask}});
    EXPECT_EQ(grid->footerText(grid->columnIndex("QUALTR")).toStdString(), c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SqlSummaries,
    ::testing::Values(
        SumCase{"TenthsThreeTimes", {"0.1", "0.1", "0.1"}, SummaryKind::Sum, "#,##0.00", "0,30"},
        SumCase{"ThreeDecimals", {"0.001", "1234.567", "0.432"}, SummaryKind::Sum, "#,#0.000", "1.235,000"},
        SumCase{"NegativeAndPositive", {"-2.5", "1.25"}, SummaryKind::Sum, "0.00;-0.00", "-1,25"},
        SumCase{"EmptyValueAddsNothing", {"1", QVariant(), "3"}, SummaryKind::Sum, "#0", "4"},
        SumCase{"AverageIgnoresEmptyValues", {"1", QVariant(), "3"}, SummaryKind::Average, "#,#0.0", "2,0"},
        SumCase{"AverageOfThirds", {"1", "2", "2"}, SummaryKind::Average, "0.0000", "1,6667"},
        SumCase{"CountSkipsEmptyValues", {"1", QVariant(), "3"}, SummaryKind::Count, "#0", "2"},
        SumCase{"CountWithText", {"1", "2"}, SummaryKind::Count, "Quant #0", "Quant 2"},
        SumCase{"Minimum", {"10.5", "9.25", "100"}, SummaryKind::Min, "#,##0.00", "9,25"},
        SumCase{"Maximum", {"10.5", "9.25", "100"}, SummaryKind::Max, "#,##0.00", "100,00"},
        SumCase{"LargeAmounts", {"99999999999.999", "0.001"}, SummaryKind::Sum, "#,##0.000", "100.000.000.000,000"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(SqlList, AverageOfNoRowsIsEmptyAndSumIsZero)
{
    open();
    grid->setFooterSummaries({{"QUALTR", SummaryKind::Sum, "#,##0.00"}, {"MEDKMR", SummaryKind::Average, "#,#0.0"}});
    EXPECT_EQ(grid->footerText(grid->columnIndex("QUALTR")), "0,00");
    EXPECT_EQ(grid->footerText(grid->columnIndex("MEDKMR")), "");
}

TEST_F(SqlList, ManySmallAmountsAddUpExactly)
{
    // 30 000 entries of 0.1 and 0.2: floating addition drifts, the scaled sum does not.
    QSqlDatabase d = db.db();
    d.transaction();
    QSqlQuery q(d);
    q.prepare("INSERT INTO ABAST (CODIGO, EMPCOD, QUALTR, VALTOT) VALUES (?, 1, ?, ?)");
    for (int i = 1; i <= 30000; ++i) {
        q.addBindValue(i);
        q.addBindValue(i % 2 ? 0.1 : 0.2);
        q.addBindValue(0.07);
        q.exec();
    }
    d.commit();
    open();
    grid->setFooterSummaries({{"QUALTR", SummaryKind::Sum, "0.0000"}, {"VALTOT", SummaryKind::Sum, "0.0000"}});
    const QList<SummaryValue> values = grid->footerValues();
    ASSERT_EQ(values.size(), 2);
    EXPECT_EQ(values.at(0), Currency::fromInt(4500));
    EXPECT_EQ(values.at(1), Currency::fromInt(2100));
}

TEST_F(SqlList, SummariesCoverTheSameFilterAsTheRows)
{
    db.add(1, 1, "AAA0001", "GASOLINA", "2024-01-05", "10", "50.00");
    db.add(2, 2, "BBB0002", "GASOLINA", "2024-01-05", "99", "999.00");
    db.add(3, 1, "AAA0001", "DIESEL", "2024-01-06", "5.5", "30.10");
    open(1);
    grid->setFooterSummaries({{"VALTOT", SummaryKind::Sum, "#,##0.00"}, {"CODIGO", SummaryKind::Count, "#0"}});
    EXPECT_EQ(grid->footerText(grid->columnIndex("VALTOT")), "80,10");
    EXPECT_EQ(grid->footerText(grid->columnIndex("CODIGO")), "2");
    EXPECT_EQ(grid->rowCount(), 2);
}

TEST_F(SqlList, FooterFollowsAReload)
{
    db.add(1, 1, "AAA0001", "GASOLINA", "2024-01-05", "10", "50.00");
    open();
    grid->setFooterSummaries({{"VALTOT", SummaryKind::Sum, "#,##0.00"}});
    EXPECT_EQ(grid->footerText(grid->columnIndex("VALTOT")), "50,00");
    db.add(2, 1, "AAA0001", "GASOLINA", "2024-01-06", "1", "0.50");
    ASSERT_TRUE(rows->refresh());
    EXPECT_EQ(grid->footerText(grid->columnIndex("VALTOT")), "50,50");
}

TEST_F(SqlList, ShowsValuesWithTheColumnFormatsAndReadsThemExactly)
{
    db.add(7, 1, "AAA0001", "GASOLINA", "2024-03-09", "1234.5", "0.1", "12.3");
    open();
    const QModelIndex first = rows->index(0, 0);
    EXPECT_EQ(rows->displayText(first, grid->columnIndex("CONDAT")), "09/03/2024");
    EXPECT_EQ(rows->displayText(first, grid->columnIndex("QUALTR")), "1.234,500");
    EXPECT_EQ(rows->displayText(first, grid->columnIndex("VALTOT")), "0,10");
    ASSERT_TRUE(grid->hasFocusedRecord());
    const GridRecord record = grid->focusedRecord();
    EXPECT_EQ(record.integer("CODIGO"), 7);
    EXPECT_EQ(record.currency("VALTOT"), C("0.1"));
    EXPECT_EQ(record.currency("qualtr"), C("1234.5"));   // field names ignore case
    EXPECT_EQ(record.text("PLACA"), "AAA0001");
}

TEST_F(SqlList, AFailingStatementLeavesTheListClosedAndEmpty)
{
    db.add(1, 1, "AAA0001", "GASOLINA", "2024-01-05", "10", "50.00");
    open();
    grid->setEmptyText("Nenhum Abastecimento encontrado");
    grid->setFooterSummaries({{"VALTOT", SummaryKind::Sum, "#,##0.00"}});
    EXPECT_FALSE(rows->setQuery(db.db(), "SELECT NOPE FROM ABAST WHERE EMPCOD = ?", {1}, "CODIGO"));
    EXPECT_TRUE(rows->lastError().isValid());
    EXPECT_FALSE(rows->isOpen());
    EXPECT_EQ(rows->rowCount(), 0);
    EXPECT_TRUE(grid->isShowingEmptyText());
    EXPECT_EQ(grid->footerText(grid->columnIndex("VALTOT")), "");
    EXPECT_EQ(grid->rowCount(), 0);
}

// ---- sorting ----

TEST_F(SqlList, SortingRerunsTheStatementWithoutReadingEverything)
{
    db.fill(1000);
    open(1, 50);
    grid->view()->setCurrentIndex(QModelIndex());   // no focused record to bring back
    grid->sortBy("PLACA", Qt::DescendingOrder);
    EXPECT_EQ(rows->value(rows->index(0, 0), "PLACA").toString(), "P01000");
    EXPECT_EQ(rows->rowCount(), 50);
    grid->sortBy("PLACA", Qt::AscendingOrder);
    EXPECT_EQ(rows->value(rows->index(0, 0), "PLACA").toString(), "P00001");
}

TEST_F(SqlList, SecondSortKeyOrdersWithinTheFirstAndTheKeyOrderCompletesIt)
{
    db.add(1, 1, "B", "GASOLINA", "2024-01-05", "1", "0");
    db.add(2, 1, "A", "DIESEL", "2024-01-05", "2", "0");
    db.add(3, 1, "A", "GASOLINA", "2024-01-05", "3", "0");
    db.add(4, 1, "A", "DIESEL", "2024-01-05", "4", "0");
    open();
    grid->sortBy("PLACA", Qt::AscendingOrder);
    grid->sortBy("DESLAN", Qt::DescendingOrder, DataGrid::SortMode::Add);
    QList<int> order;
    for (int r = 0; r < rows->rowCount(); ++r)
        order << code(r).toInt();
    EXPECT_EQ(order, (QList<int>{3, 2, 4, 1}));
}

// ---- grouping ----

TEST_F(SqlList, GroupsComeFromTheDatabaseWithTheirSummaries)
{
    db.add(1, 1, "AAA0001", "GASOLINA", "2024-01-05", "10.5", "50.00");
    db.add(2, 1, "AAA0001", "DIESEL", "2024-01-05", "20", "100.00");
    db.add(3, 1, "BBB0002", "GASOLINA", "2024-01-06", "0.25", "1.10");
    db.add(4, 2, "CCC0003", "GASOLINA", "2024-01-06", "7", "7.00");   // another company
    open();
    grid->setGroupSummaries({{"QUALTR", SummaryKind::Sum, "#,#0.0"},
                             {"VALTOT", SummaryKind::Sum, "#,##0.00"},
                             {"CODIGO", SummaryKind::Count, "Quant #0"}});
    grid->view()->setCurrentIndex(QModelIndex());   // no focused record whose group would open
    grid->groupBy("DESLAN");
    ASSERT_EQ(rows->rowCount(), 2);
    const QModelIndex diesel = rows->index(0, 0), gasolina = rows->index(1, 0);
    EXPECT_TRUE(rows->isGroupRow(gasolina));
    EXPECT_EQ(rows->data(gasolina, GridModel::GroupLabelRole).toString(), "Combustivel: GASOLINA");
    EXPECT_EQ(rows->data(gasolina.siblingAtColumn(grid->columnIndex("QUALTR"))).toString(), "10,8");
    EXPECT_EQ(rows->data(gasolina.siblingAtColumn(grid->columnIndex("VALTOT"))).toString(), "51,10");
    EXPECT_EQ(rows->data(gasolina.siblingAtColumn(grid->columnIndex("CODIGO"))).toString(), "Quant 2");
    EXPECT_EQ(rows->data(diesel.siblingAtColumn(grid->columnIndex("CODIGO"))).toString(), "Quant 1");
    // The grouped column leaves the header while grouped.
    EXPECT_TRUE(grid->view()->isColumnHidden(grid->columnIndex("DESLAN")));

    // A group's rows are read when it opens.
    EXPECT_EQ(rows->rowCount(gasolina), 0);
    grid->view()->expand(gasolina);
    ASSERT_EQ(rows->rowCount(gasolina), 2);
    EXPECT_EQ(code(0, gasolina), 1);
    EXPECT_EQ(code(1, gasolina), 3);

    grid->ungroup();
    EXPECT_EQ(rows->rowCount(), 3);
    EXPECT_FALSE(grid->view()->isColumnHidden(grid->columnIndex("DESLAN")));
}

TEST_F(SqlList, GroupOfEmptyValuesAndGroupOrderFollowingItsSort)
{
    db.add(1, 1, "AAA0001", QString(), "2024-01-05", "1", "1");
    db.add(2, 1, "AAA0001", "DIESEL", "2024-01-05", "1", "1");
    db.add(3, 1, "AAA0001", "ETANOL", "2024-01-05", "1", "1");
    open();
    grid->groupBy("DESLAN");
    ASSERT_EQ(rows->rowCount(), 3);
    EXPECT_TRUE(rows->groupAt(rows->index(0, 0))->value.toString().isEmpty());
    EXPECT_EQ(rows->data(rows->index(0, 0), GridModel::GroupLabelRole).toString(), "Combustivel:  (1)");
    grid->view()->expand(rows->index(0, 0));
    EXPECT_EQ(code(0, rows->index(0, 0)), 1);

    grid->sortBy("DESLAN", Qt::DescendingOrder);
    EXPECT_EQ(rows->groupAt(rows->index(0, 0))->value.toString(), "ETANOL");
}

TEST_F(SqlList, GroupRowsAreFetchedInChunksToo)
{
    db.fill(600);   // 200 of each fuel
    open(1, 50);
    grid->groupBy("DESLAN");
    const QModelIndex first = rows->index(0, 0);
    grid->view()->expand(first);
    EXPECT_EQ(rows->rowCount(first), 50);
    EXPECT_TRUE(rows->canFetchRows(first));
    EXPECT_EQ(rows->groupAt(first)->rowCount, 200);
}

// ---- locate and focus ----

TEST_F(SqlList, LocateReadsOnUntilTheRowAndFocusesIt)
{
    db.fill(1000);
    open(1, 50);
    ASSERT_TRUE(grid->locate("CODIGO", 990));
    EXPECT_EQ(grid->focusedValue("CODIGO").toInt(), 990);
    EXPECT_EQ(grid->focusedRecord().text("PLACA"), "P00990");
}

TEST_F(SqlList, LocatingAMissingKeyDoesNotReadTheList)
{
    db.fill(1000);
    open(1, 50);
    EXPECT_FALSE(grid->locate("CODIGO", 5000));
    EXPECT_EQ(rows->fetchedCount(), 50);
    EXPECT_EQ(grid->focusedValue("CODIGO").toInt(), 1);
}

TEST_F(SqlList, LocateInAGroupedListOpensTheGroup)
{
    db.fill(90);
    open(1, 10);
    grid->groupBy("DESLAN");
    ASSERT_TRUE(grid->locate("CODIGO", 77));   // 77 % 3 == 2: ETANOL
    EXPECT_EQ(grid->focusedRecord().text("DESLAN"), "ETANOL");
    EXPECT_TRUE(grid->view()->isExpanded(grid->focusedIndex().parent()));
}

// The list's key (the column its order ends with) names the record: the grid keeps the focus on
// it through whatever presents the rows again; a record that is gone leaves the first row focused.
TEST_F(SqlList, SortGroupAndReloadKeepTheFocusedRecordByItsKey)
{
    db.fill(300);
    open(1, 20);
    EXPECT_EQ(grid->keyField(), "CODIGO");
    ASSERT_TRUE(grid->locate("CODIGO", 5));
    const QString plate = grid->focusedRecord().text("PLACA");

    struct Step {
        const char *what;
        std::function<void()> run;
    };
    const Step steps[] = {
        {"sort by plate, descending", [&] { grid->sortBy("PLACA", Qt::DescendingOrder); }},
        {"sort by fuel", [&] { grid->sortBy("DESLAN", Qt::AscendingOrder); }},
        {"group by fuel", [&] { grid->groupBy("DESLAN"); }},
        {"ungroup", [&] { grid->ungroup(); }},
        {"reload", [&] { rows->refresh(); }},
        {"clear the sort", [&] { grid->clearSorting(); }},
    };
    for (const Step &step : steps) {
        step.run();
        EXPECT_TRUE(grid->hasFocusedRecord()) << step.what;
        EXPECT_EQ(grid->focusedValue("CODIGO").toInt(), 5) << step.what;
        EXPECT_EQ(grid->focusedRecord().text("PLACA"), plate) << step.what;
    }

    db.exec("DELETE FROM ABAST WHERE CODIGO = 5");

    rows->refresh();
    EXPECT_EQ(grid->focusedValue("CODIGO").toInt(), 1);
}

// A focused record far down the new order is not fetched for: the first row takes the focus.
TEST_F(SqlList, SortDoesNotReadALongListToItsEndForTheFocusedRecord)
{
    db.fill(DataGrid::KeepFocusRows + 1000);
    open(1, 50);
    ASSERT_EQ(grid->focusedValue("CODIGO").toInt(), 1);
    grid->sortBy("CODIGO", Qt::DescendingOrder);
    EXPECT_EQ(grid->focusedValue("CODIGO").toInt(), DataGrid::KeepFocusRows + 1000);
    EXPECT_LE(rows->fetchedCount(), DataGrid::KeepFocusRows + 50);
}

TEST(GridKeyField, OnlyAOneColumnOrderNamesTheRecord)
{
    const struct {
        const char *order;
        const char *key;
    } cases[] = {{"CODIGO", "CODIGO"}, {"C.CODIGO", "CODIGO"}, {" MAQCOD asc ", "MAQCOD"}, {"", ""},
                 {"CODIGO DESC", ""}, {"EMPCOD, CODIGO", ""}, {"PLACA+MAQDES", ""}};
    for (const auto &c : cases)
        EXPECT_EQ(GridModel::singleKeyField(c.order), c.key) << c.order;
}

TEST_F(SqlList, PriorAndNextWalkTheRowsAndReadOnAtTheEnd)
{
    db.fill(30);
    open(1, 10);
    EXPECT_EQ(grid->focusedValue("CODIGO").toInt(), 1);
    grid->goPrior();
    EXPECT_EQ(grid->focusedValue("CODIGO").toInt(), 1);
    for (int i = 0; i < 12; ++i)
        grid->goNext();
    EXPECT_EQ(grid->focusedValue("CODIGO").toInt(), 13);
    grid->goPrior();
    EXPECT_EQ(grid->focusedValue("CODIGO").toInt(), 12);
}

// The keys of the list's ends, as a user presses them on the rows.
void press(DataGrid &grid, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier)
{
    QKeyEvent event(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(grid.view(), &event);
    QApplication::processEvents();
}

// The codes of the rows held, top to bottom.
std::vector<int> heldCodes(SqlRowModel &rows)
{
    std::vector<int> codes;
    for (int r = 0; r < rows.rowCount(); ++r)
        codes.push_back(rows.value(rows.index(r, 0), "CODIGO").toInt());
    return codes;
}

// Rows held from `first` to `last` without a gap, in the list's order (step 1 or -1).
std::vector<int> run(int first, int last)
{
    std::vector<int> codes;
    for (int c = first; first <= last ? c <= last : c >= last; c += first <= last ? 1 : -1)
        codes.push_back(c);
    return codes;
}

// Ctrl+End (and End) focus the statement's last row, read backwards from the end; the rows
// before it come as the view scrolls up, and Ctrl+Home goes back to the first row. A sorted
// list reads the end of its own order.
TEST_F(SqlList, EndKeyFocusesTheLastRowWithoutReadingTheRowsBefore)
{
    db.fill(1000);
    open(1, 50);
    struct Case {
        const char *what;
        std::function<void()> prepare;
        Qt::KeyboardModifiers modifiers;
        int first, last;   // the statement's first and last codes
        int step;          // between the last rows
    };
    const Case cases[] = {
        {"key order, Ctrl+End", [&] {}, Qt::ControlModifier, 1, 1000, 1},
        {"key order, End", [&] {}, Qt::NoModifier, 1, 1000, 1},
        {"descending code", [&] { grid->sortBy("CODIGO", Qt::DescendingOrder); }, Qt::ControlModifier, 1000, 1, -1},
        // Fuels in turn: DIESEL holds the codes 1, 4, ..., 1000, ETANOL 2, 5, ..., GASOLINA 3, 6, ..., 999.
        {"fuel then key", [&] { grid->sortBy("DESLAN", Qt::AscendingOrder); }, Qt::ControlModifier, 1, 999, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        grid->clearSorting();
        c.prepare();
        const int before = rows->fetchedCount();
        press(*grid, Qt::Key_End, c.modifiers);
        EXPECT_EQ(grid->focusedValue("CODIGO").toInt(), c.last);
        EXPECT_LE(rows->fetchedCount(), before + 100) << "only the end is read";
        EXPECT_EQ(grid->rowCount(), 1000) << "the count is the whole list's";
        // Scrolling up reads the rows before, in the list's order, without a gap.
        for (int i = 0; i < 3; ++i) {
            grid->view()->scrollToTop();
            QApplication::processEvents();
        }
        const std::vector<int> held = heldCodes(*rows);
        ASSERT_GE(held.size(), 150u);
        EXPECT_EQ(held.back(), c.last);
        for (size_t i = 1; i < held.size(); ++i)
            ASSERT_EQ(held[i] - held[i - 1], c.step) << "at row " << i;
        press(*grid, Qt::Key_Home, c.modifiers);
        EXPECT_EQ(grid->focusedIndex().row(), 0);
        EXPECT_EQ(grid->focusedValue("CODIGO").toInt(), c.first);
    }
}

// A row far down the list gets the focus without the rows before it being read: the list is
// held around it (the rows after it, and those before it backwards as the view scrolls up).
TEST_F(SqlList, FocusKeyOpensTheListAtTheRow)
{
    db.fill(3000);
    open(1, 50);
    ASSERT_TRUE(grid->focusKey(2500));
    EXPECT_EQ(grid->focusedValue("CODIGO").toInt(), 2500);
    EXPECT_LE(rows->fetchedCount(), 50 + 2 * 50);
    EXPECT_EQ(grid->rowCount(), 3000);

    // Down from it and up from it, in code order without a gap.
    for (int i = 0; i < 3; ++i)
        grid->goNext();
    EXPECT_EQ(grid->focusedValue("CODIGO").toInt(), 2503);
    for (int i = 0; i < 6; ++i) {
        grid->view()->scrollToTop();
        QApplication::processEvents();
    }
    std::vector<int> held = heldCodes(*rows);
    ASSERT_GT(held.size(), 200u);
    EXPECT_EQ(held, run(held.front(), held.back()));
    EXPECT_LT(held.front(), 2500 - 200);
    EXPECT_EQ(grid->focusedValue("CODIGO").toInt(), 2503) << "the focus stays on its row";

    // A row among those held: no new reading.
    const int fetched = rows->fetchedCount();
    ASSERT_TRUE(grid->focusKey(2450));
    EXPECT_EQ(rows->fetchedCount(), fetched);

    // The last row, and a key the list does not hold (the focus falls back to the first row).
    ASSERT_TRUE(grid->focusKey(3000));
    EXPECT_EQ(grid->focusedValue("CODIGO").toInt(), 3000);
    EXPECT_FALSE(grid->focusKey(4000));
    EXPECT_EQ(grid->focusedIndex().row(), 0);

    // Locating a row before those held reads from the list's first row again.
    ASSERT_TRUE(grid->focusKey(2800));
    ASSERT_TRUE(grid->locate("CODIGO", 10));
    EXPECT_EQ(grid->focusedValue("CODIGO").toInt(), 10);
    EXPECT_EQ(code(0), 1);

    // A sorted list finds it by reading among its first KeepFocusRows rows.
    grid->sortBy("PLACA", Qt::DescendingOrder);
    EXPECT_TRUE(grid->focusKey(5));
    EXPECT_EQ(grid->focusedValue("CODIGO").toInt(), 5);
    EXPECT_FALSE(grid->focusKey(4000));
    EXPECT_EQ(grid->focusedValue("CODIGO").toInt(), 3000);
}

// The database's summaries, with the statements each kind ran.
class CountingProvider : public SummaryProvider {
public:
    explicit CountingProvider(const SqlListSource &source) : m_inner(source) {}
    std::optional<Totals> totals(const QList<SummaryItem> &items) override
    {
        ++totalsRun;
        return m_inner.totals(items);
    }
    std::optional<QList<GroupSummary>> groups(const QString &field, Qt::SortOrder order,
                                              const QList<SummaryItem> &items) override
    {
        ++groupsRun;
        return m_inner.groups(field, order, items);
    }
    int totalsRun = 0, groupsRun = 0;

private:
    SqlSummaryProvider m_inner;
};

void settle()
{
    for (int i = 0; i < 4; ++i)
        QApplication::processEvents();
}

// The footer's aggregate statement runs when the rows can change (a reload), never for a new
// order, a grouping or the list's end: the totals cannot change then. The footer keeps showing
// them.
TEST_F(SqlList, FooterIsCountedOnlyWhenTheRowsCanChange)
{
    db.fill(300);
    open(1, 50);
    grid->setFooterVisible(true);
    grid->setFooterSummaries({{"VALTOT", SummaryKind::Sum, "#,##0.00"}, {"CODIGO", SummaryKind::Count, "#0"}});
    auto counting = std::make_shared<CountingProvider>(rows->source());
    grid->setSummaryProvider(counting);
    settle();
    struct Step {
        const char *what;
        std::function<void()> run;
        int totals, groups;
    };
    const Step steps[] = {
        {"first count", [] {}, 1, 0},
        {"sort", [&] { grid->sortBy("PLACA", Qt::DescendingOrder); }, 1, 0},
        {"sort again", [&] { grid->sortBy("PLACA", Qt::AscendingOrder); }, 1, 0},
        {"group", [&] { grid->groupBy("DESLAN"); }, 1, 1},
        {"ungroup", [&] { grid->ungroup(); }, 1, 1},
        {"Ctrl+End", [&] { press(*grid, Qt::Key_End); }, 1, 1},
        {"reload", [&] { rows->refresh(); }, 2, 1},
        {"sort after the reload", [&] { grid->sortBy("DESLAN", Qt::AscendingOrder); }, 2, 1},
    };
    for (const Step &step : steps) {
        step.run();
        settle();
        EXPECT_EQ(grid->footerShownText(grid->columnIndex("CODIGO")), "300") << step.what;
        EXPECT_EQ(grid->footerShownText(grid->columnIndex("VALTOT")), "3.075,00") << step.what;
        EXPECT_EQ(counting->totalsRun, step.totals) << step.what;
        EXPECT_EQ(counting->groupsRun, step.groups) << step.what;
    }
}

// Rows first: the view paints its rows while the footer shows it is still being counted; the
// count comes after that paint.
TEST_F(SqlList, RowsPaintBeforeTheFooterIsCounted)
{
    db.fill(300);
    open(1, 50);
    grid->setFooterVisible(true);
    grid->setFooterSummaries({{"CODIGO", SummaryKind::Count, "#0"}});
    settle();
    struct PaintWatch : QObject {
        std::vector<QString> footerAtPaint;
        DataGrid *grid = nullptr;
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::Paint)
                footerAtPaint.push_back(grid->footerShownText(0));
            return false;
        }
    } watch;
    watch.grid = grid.get();
    grid->view()->viewport()->installEventFilter(&watch);
    db.exec("DELETE FROM ABAST WHERE CODIGO > 200");
    ASSERT_TRUE(rows->refresh());
    EXPECT_TRUE(grid->isFooterPending());
    EXPECT_EQ(grid->footerShownText(0), "…");
    settle();
    ASSERT_FALSE(watch.footerAtPaint.empty());
    EXPECT_EQ(watch.footerAtPaint.front(), "…") << "the rows were painted before the count";
    EXPECT_FALSE(grid->isFooterPending());
    EXPECT_EQ(grid->footerShownText(0), "200");
    grid->view()->viewport()->removeEventFilter(&watch);
}

// A total is painted whole, growing over empty footer cells beside it, or as a plain mark when
// even that is too narrow, never as a part of its figure (which would read as a smaller amount).
TEST_F(SqlList, TotalsAreShownWholeOrPlainlyMarked)
{
    db.add(1, 1, "AAA0001", "GASOLINA", "2024-01-05", "7980968.3", "46281588.43");
    open();
    grid->setFooterVisible(true);
    const QFontMetrics metrics = grid->fontMetrics();
    const int wide = metrics.horizontalAdvance("46.281.588,43") + 20;
    struct Case {
        const char *what;
        int valtotWidth;
        bool quantityTotalToo;   // the column before it shows a total of its own
        bool whole;
    };
    const Case cases[] = {
        {"room enough", wide, false, true},
        {"narrow, the empty cell before it takes it", 12, false, true},
        {"narrow, beside another total", 12, true, false},
        {"narrowest, beside another total", 1, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QList<SummaryItem> items{{"VALTOT", SummaryKind::Sum, "#,##0.00"}};
        if (c.quantityTotalToo)
            items << SummaryItem{"QUALTR", SummaryKind::Sum, "#,#0.0"};
        grid->setFooterSummaries(items);
        // The user narrows the column (and widens the one before it).
        QHeaderView *header = grid->view()->header();
        header->resizeSection(grid->columnIndex("QUALTR"), wide + 20);
        header->resizeSection(grid->columnIndex("VALTOT"), c.valtotWidth);
        grid->resize(2 * wide + 900, 300);
        settle();
        const QString shown = grid->footerShownText(grid->columnIndex("VALTOT"));
        if (c.whole) {
            EXPECT_EQ(shown, "46.281.588,43");
        } else {
            EXPECT_FALSE(shown.isEmpty());
            EXPECT_EQ(shown, QString(shown.size(), QLatin1Char('#'))) << qPrintable(shown);
        }
        if (c.quantityTotalToo) {
            EXPECT_EQ(grid->footerShownText(grid->columnIndex("QUALTR")), "7.980.968,3");
        }
    }
    // The same rule for the group rows' totals: whole, or a mark (the whole value on hover).
    for (const auto &[width, whole] : std::vector<std::pair<int, bool>>{{wide, true}, {wide - 21, false}, {3, false}}) {
        const QString shown = DataGrid::fittedSummary("46.281.588,43", metrics, width);
        EXPECT_EQ(shown == "46.281.588,43", whole) << width;
        if (!whole) {
            EXPECT_EQ(shown, QString(shown.size(), QLatin1Char('#'))) << width;
        }
    }
}

// A sort that no index serves keeps the windows drawn while its statement runs, under the wait
// cursor and the wait text; both go when it ends, and the rows come in the new order.
TEST_F(SqlList, ASlowSortKeepsTheWindowsDrawn)
{
    grid = std::make_unique<DataGrid>();
    grid->setColumns({{"CODIGO", "Código", 60}, {"V", "Valor", 80}});
    grid->resize(400, 300);
    rows = new SqlRowModel(grid.get());
    grid->setModel(rows);
    ASSERT_TRUE(rows->setQuery(db.db(),
                               "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 300000) "
                               "SELECT x AS CODIGO, (x * 7919) % 100003 AS V FROM n",
                               {}, "CODIGO"));
    grid->show();
    settle();
    SqlRowModel::setSlowStatementMs(0);   // every statement counts as slow here
    struct {
        int ticks = 0;
        bool waitCursor = false, text = false, emptyText = false;
    } seen;
    QTimer tick;
    tick.setInterval(0);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        ++seen.ticks;
        seen.waitCursor = seen.waitCursor || (QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor);
        for (QWidget *w : QApplication::topLevelWidgets()) {
            for (QLabel *l : w->findChildren<QLabel *>())
                seen.text = seen.text || (l->isVisible() && l->text() == QString::fromUtf8("Aguardando o banco de dados…"));
            if (auto *bar = w->findChild<QStatusBar *>())
                seen.text = seen.text || bar->currentMessage() == QString::fromUtf8("Aguardando o banco de dados…");
        }
        seen.emptyText = seen.emptyText || grid->isShowingEmptyText();
    });
    tick.start();
    grid->sortBy("V", Qt::AscendingOrder);
    tick.stop();
    SqlRowModel::setSlowStatementMs(300);
    EXPECT_GT(seen.ticks, 0) << "the event loop ran while the statement did";
    EXPECT_TRUE(seen.waitCursor);
    EXPECT_TRUE(seen.text);
    EXPECT_FALSE(seen.emptyText) << "no \"nothing found\" while it runs";
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(code(0), 100003);   // V = 0
    EXPECT_EQ(code(1), 200006);   // V = 0, the key after
    EXPECT_EQ(rows->value(rows->index(2, 0), "V").toInt(), 1);
}

namespace {

// Counts its calls: how far the statements using it ran.
void countedValue(sqlite3_context *context, int, sqlite3_value **argv)
{
    ++*static_cast<qint64 *>(sqlite3_user_data(context));
    sqlite3_result_value(context, argv[0]);
}

} // namespace

// A new sort, grouping or filter asked for while a slow sort or grouping runs stops it: until the
// newer request runs the list stays as it was (its rows, order and grouping), the stopped
// statement did not run to its end, and nothing is reported; then the newer request is made.
// A click elsewhere stops nothing: it waits for the statement (the focus moves only then).
TEST_F(SqlList, ANewRequestStopsTheSlowOrderRunning)
{
    constexpr int kRows = 300000;
    const QString select = QStringLiteral(
        "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < %1) "
        "SELECT x AS CODIGO, contado((x * 7919) % 100003) AS V, (x * 4099) % 100019 AS W FROM n").arg(kRows);
    enum class Newer { SortByW, FilterApplied, ClickOnFilterBox };
    struct Case {
        const char *name;
        std::function<void(DataGrid &)> slow;
        Newer newer;
    };
    const std::vector<Case> cases = {
        {"sort, then another sort", [](DataGrid &g) { g.sortBy("V", Qt::AscendingOrder); }, Newer::SortByW},
        {"grouping, then a sort", [](DataGrid &g) { g.groupBy("V"); }, Newer::SortByW},
        {"sort, then a filter", [](DataGrid &g) { g.sortBy("V", Qt::AscendingOrder); }, Newer::FilterApplied},
        {"sort, then a click elsewhere", [](DataGrid &g) { g.sortBy("V", Qt::AscendingOrder); }, Newer::ClickOnFilterBox},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeUiServices ui;
        QWidget window;
        auto *filter = new QLineEdit(&window);
        grid = std::make_unique<DataGrid>(&window);
        struct OwnedByTheWindow {
            std::unique_ptr<DataGrid> &grid;
            ~OwnedByTheWindow() { (void)grid.release(); }
        } owned{grid};
        grid->setColumns({{"CODIGO", "Código", 60}, {"V", "Valor", 80}, {"W", "Outro", 80}});
        grid->setGroupingEnabled(true);
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(filter);
        layout->addWidget(grid.get());
        window.resize(400, 300);
        rows = new SqlRowModel(grid.get());
        grid->setModel(rows);
        qint64 evaluated = 0;
        const QVariant handle = db.db().driver()->handle();
        ASSERT_STREQ(handle.typeName(), "sqlite3*");
        sqlite3_create_function(*static_cast<sqlite3 *const *>(handle.constData()), "contado", 1, SQLITE_UTF8,
                                &evaluated, &countedValue, nullptr, nullptr);
        ASSERT_TRUE(rows->setQuery(db.db(), select, {}, "CODIGO"));
        // Enter in the filter box reads the list again, narrowed.
        QObject::connect(filter, &QLineEdit::returnPressed, [&] {
            rows->setQuery(db.db(), "SELECT * FROM (" + select + ") WHERE CODIGO > ?", {filter->text().toInt()}, "CODIGO");
        });
        filter->setText("250000");
        window.show();
        settle();
        const QTreeView *view = grid->view();
        QWidget *header = view->header()->viewport();
        const QPoint onW(view->header()->sectionViewportPosition(grid->columnIndex("W")) + 10, 5);
        grid->view()->setFocus();

        SqlRowModel::setSlowStatementMs(0);
        evaluated = 0;
        // The user's request arrives while the slow statement runs.
        QTimer::singleShot(0, [&] {
            if (c.newer != Newer::FilterApplied) {
                // As the window system gives it: to the window.
                QWidget *on = c.newer == Newer::SortByW ? header : filter;
                const QPoint local = c.newer == Newer::SortByW ? onW : QPoint(5, 5);
                const QPoint at = on->mapTo(&window, local);
                QMouseEvent press(QEvent::MouseButtonPress, at, on->mapToGlobal(local), Qt::LeftButton,
                                  Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(window.windowHandle(), &press);
                QMouseEvent release(QEvent::MouseButtonRelease, at, on->mapToGlobal(local), Qt::LeftButton,
                                    Qt::NoButton, Qt::NoModifier);
                QApplication::sendEvent(window.windowHandle(), &release);
            } else {
                QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                QApplication::sendEvent(filter, &enter);
            }
        });
        c.slow(*grid);
        EXPECT_EQ(window.focusWidget(), view) << "the focus moves once the statement has ended";
        if (c.newer == Newer::ClickOnFilterBox) {
            EXPECT_EQ(evaluated, kRows) << "the statement ran to its end";
            settle();
            SqlRowModel::setSlowStatementMs(300);
            EXPECT_TRUE(ui.messages.empty()) << ui.lastMessage().toStdString();
            EXPECT_EQ(window.focusWidget(), filter);
            EXPECT_EQ(rows->value(rows->index(0, 0), "V").toInt(), 0);
            EXPECT_EQ(rows->value(rows->index(2, 0), "V").toInt(), 1);
            continue;
        }
        // Stopped: the list as it was.
        EXPECT_LT(evaluated, kRows) << "the slow statement was stopped before its end";
        EXPECT_TRUE(rows->isOpen());
        EXPECT_FALSE(rows->lastError().isValid()) << rows->lastError().text().toStdString();
        EXPECT_TRUE(grid->sortKeys().isEmpty());
        EXPECT_FALSE(rows->isGrouped());
        EXPECT_FALSE(view->rootIsDecorated());
        EXPECT_EQ(code(0), 1);
        EXPECT_EQ(code(1), 2);
        // Then the newer request.
        settle();
        SqlRowModel::setSlowStatementMs(300);
        EXPECT_TRUE(ui.messages.empty()) << ui.lastMessage().toStdString();
        EXPECT_FALSE(rows->isGrouped());
        EXPECT_FALSE(rows->lastError().isValid()) << rows->lastError().text().toStdString();
        if (c.newer == Newer::SortByW) {
            ASSERT_EQ(grid->sortKeys().size(), 1);
            EXPECT_EQ(grid->sortKeys().first().field, "W");
            EXPECT_EQ(code(0), 100019);   // W = 0
            EXPECT_EQ(code(1), 200038);
            EXPECT_EQ(rows->value(rows->index(2, 0), "W").toInt(), 1);
        } else {
            EXPECT_TRUE(grid->sortKeys().isEmpty());
            EXPECT_EQ(code(0), 250001);
        }
    }
}

// Sorting by a column at the right keeps it in sight: the view does not scroll back to the left.
TEST_F(SqlList, SortedColumnStaysInView)
{
    db.fill(100);
    open(1, 50);
    grid->resize(260, 300);
    settle();
    QScrollBar *bar = grid->view()->horizontalScrollBar();
    bar->setValue(bar->maximum());
    settle();
    ASSERT_GT(bar->value(), 0);
    const int column = grid->columnIndex("MEDKMR");
    grid->sortBy("MEDKMR", Qt::DescendingOrder);
    settle();
    const QHeaderView *h = grid->view()->header();
    EXPECT_GE(h->sectionViewportPosition(column), 0);
    EXPECT_LE(h->sectionViewportPosition(column) + h->sectionSize(column), grid->view()->viewport()->width());
}

} // namespace

namespace {

TEST_F(SqlList, ColumnLayoutSurvivesEveryReload)
{
    db.fill(20);
    open();
    grid->setColumnVisible(grid->columnIndex("MEDKMR"), false);
    QHeaderView *header = grid->view()->header();
    header->resizeSection(grid->columnIndex("PLACA"), 133);   // the user widens a column
    header->moveSection(header->visualIndex(grid->columnIndex("VALTOT")), 0);
    grid->sortBy("PLACA", Qt::DescendingOrder);
    ASSERT_TRUE(rows->refresh());
    EXPECT_EQ(header->sectionSize(grid->columnIndex("PLACA")), 133);
    EXPECT_EQ(header->sectionSize(grid->columnIndex("DESLAN")), 120);
    EXPECT_TRUE(grid->view()->isColumnHidden(grid->columnIndex("MEDKMR")));
    EXPECT_EQ(header->visualIndex(grid->columnIndex("VALTOT")), 0);
}

} // namespace
