// A list over the program's own database and connection: the fuel list's statement shape on
// the embedded schema (CI_AS texts, decimal columns), sorted and grouped by the database.

#include <gtest/gtest.h>
#include <QApplication>
#include <QTreeView>

#include "platform/db/Connection.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/SqlRowModel.h"
#include "support/QtApp.h"
#include "support/TestDb.h"

using namespace frota;
using namespace frota::ui;

namespace {

// The fuel list's shape: the supplies of a company with the vehicle and fuel descriptions.
const char *kFuelList =
    "Select CODIGO,CODVEI,MAQDES,DESLAN,PLACA,CONDAT,QUALTR,VALTOT,C.TIPLAN "
    "From CONSUMO_VEICULOS C left join MAQUINAS ON MAQCOD=CODVEI "
    "left join TIPO_LANC_VEICULO T ON T.TIPLAN=CODTIP Where C.TIPLAN='A' AND EMPCOD=?";

// Each test gets a new TestDb and grid: company 1 has three supplies (codes 1 to 3), and company 2
// has one more that the EMPCOD filter must drop.
class ProgramDbList : public ::testing::Test {
protected:
    // The QApplication must exist before any fixture builds its DataGrid widget, so it is set up
    // once for the whole suite.
    static void SetUpTestSuite() { frota::test::qtApp(); }

    ProgramDbList()
    {
        db.exec("insert into TIPO_LANC_VEICULO(TIPLAN, DESLAN, MODALI) values (1, 'Gasolina', 'C'), (2, 'DIESEL', 'C'), (3, 'GASOLINA', 'C')");
        db.exec("insert into MAQUINAS(MAQCOD, PLACA, MAQDES) values (1, 'abc1234', 'Fiat'), (2, 'ABD0001', 'Gol'), (3, 'ABB9999', 'Uno')");
        const char *insert = "insert into CONSUMO_VEICULOS(CODIGO, EMPCOD, TIPLAN, CONDAT, CODVEI, CODTIP, QUALTR, VALTOT) "
                             "values (?, ?, 'A', '2024-02-01', ?, ?, ?, ?)";
        // The values bind in order to CODIGO, EMPCOD, CODVEI, CODTIP, QUALTR and VALTOT, and the
        // decimals are passed as text.
        db.exec(insert, {1, 1, 1, 1, "10.5", "52.40"});
        db.exec(insert, {2, 1, 2, 2, "30", "170.10"});
        db.exec(insert, {3, 1, 3, 3, "0.1", "0.70"});
        db.exec(insert, {4, 2, 1, 1, "99", "999.00"});   // another company
        grid.setColumns({{"CODIGO", "Código", 60}, {"PLACA", "Placa", 80}, {"DESLAN", "Combustivel", 100},
                         {"QUALTR", "Qtd", 70, {}, "#,#0.0"}, {"VALTOT", "Vlr. Total", 80, {}, "#,##0.00"}});
        grid.setFooterSummaries({{"QUALTR", SummaryKind::Sum, "#,#0.0"}, {"VALTOT", SummaryKind::Sum, "#,##0.00"}});
        // The model is parented to the grid, so the grid owns and deletes it.
        rows = new SqlRowModel(&grid);
        grid.setModel(rows);
    }

    // Reads CODIGO from each top-level row in display order, so the tests can check filtering and
    // sorting.
    QList<int> codes() const
    {
        QList<int> out;
        for (int r = 0; r < rows->rowCount(); ++r)
            out << rows->value(rows->index(r, 0), "CODIGO").toInt();
        return out;
    }

    frota::test::TestDb db;
    DataGrid grid;
    SqlRowModel *rows;
};

TEST_F(ProgramDbList, OpensOnTheConnectionWithItsFilterAndSummaries)
{
    db::Connection listagem("ADOCListagem", db.description());
    ASSERT_TRUE(rows->setQuery(listagem, kFuelList, {1}, "CODIGO")) << rows->lastError().text().toStdString();
    EXPECT_EQ(codes(), (QList<int>{1, 2, 3}));
    // Only company 1 is summed: 52.40 + 170.10 + 0.70 = 223.20, shown with a comma decimal. The
    // 999.00 row of company 2 is excluded.
    EXPECT_EQ(grid.footerText(grid.columnIndex("VALTOT")), "223,20");
    // 10.5 + 30 + 0.1 = 40.6 under the one-decimal mask.
    EXPECT_EQ(grid.footerText(grid.columnIndex("QUALTR")), "40,6");
    EXPECT_EQ(grid.rowCount(), 3);

    // Texts sort without regard to case, as on the server.
    grid.sortBy("PLACA", Qt::AscendingOrder);
    // Ignoring case, ABB9999 (code 3) comes before abc1234 (code 1), which comes before ABD0001
    // (code 2). A case-sensitive order would put the lowercase plate last.
    EXPECT_EQ(codes(), (QList<int>{3, 1, 2}));

    // Set disconnected (the list's connection off), the list opens it again on a reload.
    listagem.setDisconnected();
    ASSERT_TRUE(rows->refresh()) << rows->lastError().text().toStdString();
    EXPECT_EQ(codes(), (QList<int>{3, 1, 2}));
    // The footer is set again after the refresh and still sums to 223.20, so the reloaded rows are
    // the same three.
    grid.setFooterSummaries({{"VALTOT", SummaryKind::Sum, "#,##0.00"}});
    EXPECT_EQ(grid.footerText(grid.columnIndex("VALTOT")), "223,20");
}

TEST_F(ProgramDbList, GroupsTextsThatDifferOnlyInCase)
{
    db::Connection listagem("ADOCListagem", db.description());
    ASSERT_TRUE(rows->setQuery(listagem, kFuelList, {1}, "CODIGO"));
    grid.setGroupSummaries({{"VALTOT", SummaryKind::Sum, "#,##0.00"}});
    grid.groupBy("DESLAN");
    // Gasolina and GASOLINA fall into one group, so there are only two top-level group rows,
    // DIESEL first.
    ASSERT_EQ(rows->rowCount(), 2);
    const QModelIndex gasolina = rows->index(1, 0);
    EXPECT_EQ(rows->groupAt(gasolina)->rowCount, 2);
    // The group's total is 52.40 + 0.70 = 53.10.
    EXPECT_EQ(rows->data(gasolina.siblingAtColumn(grid.columnIndex("VALTOT"))).toString(), "53,10");
    grid.view()->expand(gasolina);
    ASSERT_EQ(rows->rowCount(gasolina), 2);
    // The Gasolina group's children are supplies 1 and 3, in CODIGO order.
    EXPECT_EQ(rows->value(rows->index(0, 0, gasolina), "CODIGO").toInt(), 1);
    EXPECT_EQ(rows->value(rows->index(1, 0, gasolina), "CODIGO").toInt(), 3);
}

} // namespace
