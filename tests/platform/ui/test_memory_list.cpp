// Unbound lists in memory: edits and the focused row, sorting, grouping and summaries from
// the rows.

#include <gtest/gtest.h>
#include <QApplication>
#include <QTreeView>

#include "platform/ui/DataGrid.h"
#include "platform/ui/MemoryRowModel.h"
#include "support/QtApp.h"

using namespace frota;
using namespace frota::ui;

namespace {

class MemoryList : public ::testing::Test {
protected:
    static void SetUpTestSuite() { frota::test::qtApp(); }

    // Each test starts with an empty list of three columns, shown, so the grid has a view and a
    // focus state to check.
    MemoryList()
    {
        grid.setColumns({{"TIPLAN", "Código", 60}, {"DESLAN", "Combustivel", 240}, {"VALOR", "Valor", 80, {}, "#,##0.00"}});
        grid.setEmptyText("Nenhum Combustivel cadastrado");
        // The field list sets the order for positional records: {3, "GASOLINA"} fills TIPLAN and
        // DESLAN and leaves VALOR empty. The grid is the model's parent and owns it.
        rows = new MemoryRowModel({"TIPLAN", "DESLAN", "VALOR"}, &grid);
        grid.setModel(rows);
        grid.resize(500, 300);
        grid.show();
    }

    // Reads DESLAN from the top-level rows in the order the model presents them, so the result
    // follows sorting rather than record ids.
    QStringList names() const
    {
        QStringList out;
        for (int r = 0; r < rows->rowCount(); ++r)
            out << rows->value(rows->index(r, 0), "DESLAN").toString();
        return out;
    }

    DataGrid grid;
    // Not owned here; the grid deletes it as the model's parent.
    MemoryRowModel *rows;
};

TEST_F(MemoryList, AppendedRecordsStandInOrderAndTheFirstGetsTheFocus)
{
    EXPECT_TRUE(grid.isShowingEmptyText());
    EXPECT_FALSE(grid.hasFocusedRecord());
    rows->appendRecord({3, "GASOLINA"});
    rows->appendRecord({1, "DIESEL"});
    // The keyed form fills fields by name, so the order of its pairs does not matter.
    rows->appendRecord({{"DESLAN", "ETANOL"}, {"TIPLAN", 7}});
    EXPECT_FALSE(grid.isShowingEmptyText());
    EXPECT_EQ(names(), (QStringList{"GASOLINA", "DIESEL", "ETANOL"}));
    EXPECT_EQ(rows->value(2, "TIPLAN").toInt(), 7);
    // Record ids follow the order of appending, so the first record appended has id 0.
    EXPECT_EQ(grid.focusedRecordId(), 0);
    EXPECT_EQ(grid.rowCount(), 3);
}

TEST_F(MemoryList, RenameAndDeleteTheFocusedRow)
{
    rows->appendRecord({1, "GASOLINA"});
    rows->appendRecord({2, "DIESEL"});
    rows->appendRecord({3, "ETANOL"});
    grid.goNext();
    ASSERT_EQ(grid.focusedValue("TIPLAN").toInt(), 2);

    rows->setValue(grid.focusedRecordId(), "DESLAN", "DIESEL S10");
    EXPECT_EQ(names(), (QStringList{"GASOLINA", "DIESEL S10", "ETANOL"}));
    EXPECT_EQ(grid.focusedValue("DESLAN").toString(), "DIESEL S10");

    // Removing the focused row moves the focus to the row that takes its place.
    rows->removeRecord(grid.focusedRecordId());
    EXPECT_EQ(names(), (QStringList{"GASOLINA", "ETANOL"}));
    EXPECT_EQ(grid.focusedValue("TIPLAN").toInt(), 3);
    // Ids are positions in append order: once id 1 is removed, ETANOL moves from id 2 to id 1.
    EXPECT_EQ(rows->value(1, "DESLAN").toString(), "ETANOL");   // later ids move down

    rows->removeRecord(grid.focusedRecordId());
    // Each call removes whatever is focused at that moment; once the last record is gone there is
    // no focus, and the id is -1.
    rows->removeRecord(grid.focusedRecordId());
    EXPECT_EQ(rows->size(), 0);
    EXPECT_FALSE(grid.hasFocusedRecord());
    EXPECT_EQ(grid.focusedRecordId(), -1);
    EXPECT_TRUE(grid.isShowingEmptyText());
}

TEST_F(MemoryList, PriorAndNextStopAtTheEnds)
{
    rows->appendRecord({1, "A"});
    rows->appendRecord({2, "B"});
    // Prior on the first row leaves the focus where it is.
    grid.goPrior();
    EXPECT_EQ(grid.focusedValue("TIPLAN").toInt(), 1);
    grid.goNext();
    grid.goNext();
    EXPECT_EQ(grid.focusedValue("TIPLAN").toInt(), 2);
}

TEST_F(MemoryList, SortsInMemoryByValueAndKeepsTheFocusedRecord)
{
    rows->appendRecord({10, "gasolina", "5"});
    rows->appendRecord({9, "DIESEL", "40.5"});
    rows->appendRecord({100, "Etanol", "4.25"});
    // Id 1 is the second record appended; ids do not change with sorting.
    grid.setFocusedRecordId(1);   // DIESEL

    // By value the order is 9, 10, 100; as text it would be "10", "100", "9".
    grid.sortBy("TIPLAN", Qt::AscendingOrder);   // numbers by value, not as text
    EXPECT_EQ(names(), (QStringList{"DIESEL", "gasolina", "Etanol"}));
    // Without regard to case, descending gives gasolina, Etanol, DIESEL.
    grid.sortBy("DESLAN", Qt::DescendingOrder);  // texts without regard to case
    EXPECT_EQ(names(), (QStringList{"gasolina", "Etanol", "DIESEL"}));
    EXPECT_EQ(grid.focusedValue("DESLAN").toString(), "DIESEL");

    // A record appended to a sorted list takes its sorted place; a change re-sorts.
    rows->appendRecord({4, "FLEX"});
    EXPECT_EQ(names(), (QStringList{"gasolina", "FLEX", "Etanol", "DIESEL"}));
    // Id 0 is still the first record appended (gasolina). Renamed to ALCOOL, it moves to the end
    // of the descending order.
    rows->setValue(0, "DESLAN", "ALCOOL");
    EXPECT_EQ(names(), (QStringList{"FLEX", "Etanol", "DIESEL", "ALCOOL"}));
    EXPECT_EQ(grid.focusedValue("DESLAN").toString(), "DIESEL");

    grid.clearSorting();
    // Without a sort the rows return to append order, with the rename and the appended FLEX kept.
    EXPECT_EQ(names(), (QStringList{"ALCOOL", "DIESEL", "Etanol", "FLEX"}));
}

TEST_F(MemoryList, SummariesComeFromTheRowsAndFollowEdits)
{
    grid.setFooterSummaries({{"VALOR", SummaryKind::Sum, "#,##0.00"}, {"TIPLAN", SummaryKind::Count, "#0"}});
    rows->appendRecord({1, "A", "0.1"});
    rows->appendRecord({2, "B", "0.1"});
    rows->appendRecord({3, "C", "0.1"});
    // Three values of 0.1 add up to 0,30; the mask writes a comma before the decimals.
    EXPECT_EQ(grid.footerText(grid.columnIndex("VALOR")), "0,30");
    EXPECT_EQ(grid.footerText(grid.columnIndex("TIPLAN")), "3");
    rows->setValue(0, "VALOR", Currency::fromInt(2).toVariant());
    // The sum is 2 + 0.1 + 0.1 = 2,20. Removing id 2 then leaves 2 + 0.1 = 2,10 and a count of 2.
    EXPECT_EQ(grid.footerText(grid.columnIndex("VALOR")), "2,20");
    rows->removeRecord(2);
    EXPECT_EQ(grid.footerText(grid.columnIndex("VALOR")), "2,10");
    EXPECT_EQ(grid.footerText(grid.columnIndex("TIPLAN")), "2");
}

TEST_F(MemoryList, GroupsByEqualValuesWithTheirSummaries)
{
    // Two summaries on the same column are shown together in the group row's cell, separated by a
    // space.
    grid.setGroupSummaries({{"VALOR", SummaryKind::Sum, "#,##0.00"}, {"VALOR", SummaryKind::Average, "#,##0.00"}});
    rows->appendRecord({1, "GASOLINA", "10"});
    rows->appendRecord({2, "diesel", "1"});
    rows->appendRecord({3, "Gasolina", "2.5"});
    rows->appendRecord({4, "DIESEL", "3"});
    grid.groupBy("DESLAN");
    // Values that differ only in case fall into one group, so four records make two groups, diesel
    // first.
    ASSERT_EQ(rows->rowCount(), 2);
    const QModelIndex diesel = rows->index(0, 0), gasolina = rows->index(1, 0);
    EXPECT_EQ(rows->groupAt(diesel)->rowCount, 2);
    EXPECT_EQ(rows->data(diesel, GridModel::GroupLabelRole).toString(), "Combustivel: diesel (2)");
    // The GASOLINA group's sum is 10 + 2.5 = 12,50 and its average is 12.5 / 2 = 6,25.
    EXPECT_EQ(rows->data(gasolina.siblingAtColumn(2)).toString(), "12,50 6,25");
    ASSERT_EQ(rows->rowCount(gasolina), 2);
    // Inside a group, records keep their append order: TIPLAN 1, then 3.
    EXPECT_EQ(rows->value(rows->index(0, 0, gasolina), "TIPLAN").toInt(), 1);
    EXPECT_EQ(rows->value(rows->index(1, 0, gasolina), "TIPLAN").toInt(), 3);

    // Edits regroup and keep the focused record in view.
    grid.setFocusedRecordId(3);
    // Record 3 (TIPLAN 4, DIESEL) moves into a new ETANOL group, so there are three groups.
    rows->setValue(3, "DESLAN", "ETANOL");
    ASSERT_EQ(rows->rowCount(), 3);
    EXPECT_EQ(grid.focusedValue("TIPLAN").toInt(), 4);
    // The focused record's parent index is its group row, which must be open for the record to be
    // visible.
    EXPECT_TRUE(grid.view()->isExpanded(grid.focusedIndex().parent()));

    grid.ungroup();
    EXPECT_EQ(rows->rowCount(), 4);
}

} // namespace
