// The grid as the user drives it: header clicks, the header menu, typing, Enter and
// double-click, the empty text and the footer.

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QStyle>
#include <QTreeView>

#include "platform/ui/DataGrid.h"
#include "platform/ui/MemoryRowModel.h"
#include "support/QtApp.h"

using namespace frota;
using namespace frota::ui;

namespace {

void clickHeader(DataGrid &grid, int column, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QHeaderView *header = grid.view()->header();
    const QPoint pos(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
    const QPointF global = header->viewport()->mapToGlobal(pos);
    QMouseEvent press(QEvent::MouseButtonPress, pos, global, Qt::LeftButton, Qt::LeftButton, modifiers);
    QApplication::sendEvent(header->viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, pos, global, Qt::LeftButton, Qt::NoButton, modifiers);
    QApplication::sendEvent(header->viewport(), &release);
}

void type(DataGrid &grid, const QString &text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(grid.view(), &press);
    }
}

void key(DataGrid &grid, int k)
{
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
    QApplication::sendEvent(grid.view(), &press);
}

// Vehicles in memory, as the search window lists them.
class GridUse : public ::testing::Test {
protected:
    static void SetUpTestSuite() { frota::test::qtApp(); }

    GridUse()
    {
        grid.setColumns({{"MAQCOD", "Código", 60}, {"PLACA", "Placa", 90}, {"MAQDES", "Descrição", 160}, {"ODOMETRO", "Odometro", 90, {}, "#,##0.00"}});
        grid.setEmptyText("Nenhum veiculo encontrado");
        rows = new MemoryRowModel({"MAQCOD", "PLACA", "MAQDES", "ODOMETRO"}, &grid);
        grid.setModel(rows);
        grid.resize(600, 300);
        grid.show();
        QApplication::processEvents();
    }

    void vehicles()
    {
        rows->appendRecord({1, "KLM1234", "CAMINHAO", "50000.5"});
        rows->appendRecord({2, "ABC1000", "Fiat Uno", "1200"});
        rows->appendRecord({3, "ABD2000", "Gol", "880"});
        rows->appendRecord({4, "abc3000", "Fiat Strada", "50000.5"});
    }

    DataGrid grid;
    MemoryRowModel *rows;
};

TEST_F(GridUse, HeaderClicksSortAndCodeReadsTheSortState)
{
    vehicles();
    const int placa = grid.columnIndex("PLACA"), odometro = grid.columnIndex("ODOMETRO");
    EXPECT_TRUE(grid.sortKeys().isEmpty());
    EXPECT_FALSE(grid.columnSortOrder(placa));

    clickHeader(grid, placa);
    EXPECT_EQ(grid.sortKeys(), (QList<SortKey>{{"PLACA", Qt::AscendingOrder}}));
    EXPECT_EQ(grid.columnSortIndex(placa), 0);
    clickHeader(grid, placa);   // again: the other direction
    EXPECT_EQ(grid.columnSortOrder(placa), Qt::DescendingOrder);
    EXPECT_EQ(rows->value(rows->index(0, 0), "PLACA").toString(), "KLM1234");

    clickHeader(grid, odometro, Qt::ShiftModifier);   // adds a second key
    EXPECT_EQ(grid.columnSortIndex(placa), 0);
    EXPECT_EQ(grid.columnSortIndex(odometro), 1);
    EXPECT_EQ(grid.columnSortOrder(odometro), Qt::AscendingOrder);

    clickHeader(grid, odometro);   // a plain click sorts by that column alone
    EXPECT_EQ(grid.sortKeys(), (QList<SortKey>{{"ODOMETRO", Qt::DescendingOrder}}));
    EXPECT_EQ(grid.columnSortIndex(placa), -1);
    QList<int> codes;
    for (int r = 0; r < rows->rowCount(); ++r)
        codes << rows->value(rows->index(r, 0), "MAQCOD").toInt();
    EXPECT_EQ(codes, (QList<int>{1, 4, 2, 3}));   // equal values keep their order

    clickHeader(grid, odometro, Qt::ControlModifier);   // removes the column's sort
    EXPECT_TRUE(grid.sortKeys().isEmpty());
}

// The sorted column shows its direction: the arrow at the right end of its header section,
// pointing one way for ascending and the other for descending; other sections stay as they were.
TEST_F(GridUse, SortedColumnShowsItsDirectionArrow)
{
    vehicles();
    QHeaderView *header = grid.view()->header();
    const int placa = grid.columnIndex("PLACA");
    auto section = [&](int column) {
        header->viewport()->repaint();
        const QImage shot = header->viewport()->grab().toImage();
        const int x = header->sectionViewportPosition(column);
        // The right end of the section, away from its caption.
        return shot.copy(x + header->sectionSize(column) - 18, 0, 16, header->height());
    };
    const QImage plain = section(placa);
    const QImage other = section(0);

    grid.sortBy("PLACA", Qt::AscendingOrder);
    const QImage ascending = section(placa);
    grid.sortBy("PLACA", Qt::DescendingOrder);
    const QImage descending = section(placa);

    EXPECT_NE(ascending, plain);
    EXPECT_NE(descending, plain);
    EXPECT_NE(ascending, descending);
    EXPECT_EQ(section(0), other);
}

// A caption wider than its column's width widens the column: the header never cuts it.
TEST_F(GridUse, HeaderCaptionsShowWhole)
{
    grid.setColumns({{"MAQCOD", "Código", 60}, {"FORMPAGTIPO", "Forma de Pagamento", 40}, {"PLACA", "Placa", 90}});
    QHeaderView *header = grid.view()->header();
    for (int i = 0; i < grid.columns().size(); ++i) {
        const QString caption = grid.columns().at(i).caption;
        EXPECT_GE(header->sectionSize(i), header->fontMetrics().horizontalAdvance(caption) + 18) << caption.toStdString();
        EXPECT_GE(header->sectionSize(i), grid.columns().at(i).width);
    }
    EXPECT_EQ(header->sectionSize(2), 90);
}

// The row marker stands inside the grid's one frame, beside the rows; the rows have no frame of
// their own.
TEST_F(GridUse, RowMarkerIsInsideTheFrame)
{
    vehicles();
    grid.setRowIndicatorVisible(true);
    QApplication::processEvents();
    auto *marker = grid.findChild<QWidget *>("indicadorLinha");
    ASSERT_TRUE(marker);
    ASSERT_TRUE(marker->isVisible());
    const int frame = grid.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &grid);
    ASSERT_GT(frame, 0);
    const QRect inside = grid.rect().adjusted(frame, frame, -frame, -frame);
    EXPECT_TRUE(inside.contains(marker->geometry())) << marker->geometry().x() << "," << marker->geometry().y();
    EXPECT_TRUE(inside.contains(grid.view()->geometry()));
    EXPECT_EQ(grid.view()->frameWidth(), 0);
    EXPECT_EQ(marker->geometry().top(), grid.view()->geometry().top());
    // The frame is drawn: the grid's border differs from the marker's inside.
    const QImage shot = grid.grab().toImage();
    EXPECT_NE(shot.pixel(0, marker->geometry().center().y()), shot.pixel(marker->geometry().center()));
}

TEST_F(GridUse, SortPositionsStayWithTheColumnsWhenTheUserMovesThem)
{
    vehicles();
    grid.view()->header()->moveSection(grid.columnIndex("ODOMETRO"), 0);
    clickHeader(grid, grid.columnIndex("ODOMETRO"));
    EXPECT_EQ(grid.columnSortOrder(3), Qt::AscendingOrder);
    EXPECT_FALSE(grid.columnSortOrder(0));
}

TEST_F(GridUse, HeaderClicksDoNothingWhenSortingIsOff)
{
    vehicles();
    grid.setSortingEnabled(false);
    clickHeader(grid, 1);
    EXPECT_TRUE(grid.sortKeys().isEmpty());
}

TEST_F(GridUse, HeaderMenuOffersGroupingOnlyWhenEnabled)
{
    vehicles();
    auto actionTexts = [&](int column) {
        std::unique_ptr<QMenu> menu(grid.createHeaderMenu(column));
        QStringList texts;
        for (QAction *a : menu->actions())
            texts << a->text();
        return texts;
    };
    EXPECT_TRUE(actionTexts(2).isEmpty());
    grid.setGroupingEnabled(true);
    EXPECT_EQ(actionTexts(2), QStringList{"Agrupar por esta coluna"});

    std::unique_ptr<QMenu> menu(grid.createHeaderMenu(2));
    menu->actions().first()->trigger();
    EXPECT_EQ(grid.groupField(), "MAQDES");
    EXPECT_EQ(actionTexts(1), (QStringList{"Agrupar por esta coluna", "Desagrupar"}));

    std::unique_ptr<QMenu> again(grid.createHeaderMenu(1));
    again->actions().last()->trigger();
    EXPECT_TRUE(grid.groupField().isEmpty());
}

TEST_F(GridUse, EmptyTextIsPaintedInTheEmptyList)
{
    auto shot = [&] {
        grid.view()->viewport()->repaint();
        return grid.view()->viewport()->grab().toImage();
    };
    ASSERT_TRUE(grid.isShowingEmptyText());
    const QImage withText = shot();
    grid.setEmptyText(QString());
    const QImage blank = shot();
    EXPECT_NE(withText, blank);

    grid.setEmptyText("Nenhum veiculo encontrado");
    vehicles();
    EXPECT_FALSE(grid.isShowingEmptyText());
}

struct SearchCase {
    const char *name;
    const char *column;
    const char *typed;
    int focusedCode;     // after typing
    const char *kept;    // search text kept
};

class IncrementalSearch : public GridUse, public ::testing::WithParamInterface<SearchCase> {};

TEST_P(IncrementalSearch, MovesToTheFirstRowStartingWithTheTypedText)
{
    const SearchCase &c = GetParam();
    vehicles();
    grid.setIncrementalSearch(true);
    grid.setFocusedColumn(grid.columnIndex(c.column));
    type(grid, c.typed);
    EXPECT_EQ(grid.focusedValue("MAQCOD").toInt(), c.focusedCode);
    EXPECT_EQ(grid.searchText().toStdString(), c.kept);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IncrementalSearch,
    ::testing::Values(SearchCase{"FirstMatchFromTheTop", "PLACA", "ab", 2, "ab"},
                      SearchCase{"NarrowsAsTyped", "PLACA", "abd", 3, "abd"},
                      SearchCase{"IgnoresCase", "PLACA", "ABC3", 4, "ABC3"},
                      SearchCase{"NoMatchKeepsTheLastMatch", "PLACA", "abx", 2, "ab"},
                      SearchCase{"InTheFocusedColumn", "MAQDES", "fiat s", 4, "fiat s"},
                      SearchCase{"FormattedNumbers", "ODOMETRO", "1.2", 2, "1.2"},
                      SearchCase{"NothingMatches", "PLACA", "z", 1, ""}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(GridUse, BackspaceAndEscapeInTheSearch)
{
    vehicles();
    grid.setIncrementalSearch(true);
    grid.setFocusedColumn(grid.columnIndex("PLACA"));
    type(grid, "abd");
    EXPECT_EQ(grid.focusedValue("MAQCOD").toInt(), 3);
    key(grid, Qt::Key_Backspace);
    EXPECT_EQ(grid.searchText(), "ab");
    EXPECT_EQ(grid.focusedValue("MAQCOD").toInt(), 2);
    key(grid, Qt::Key_Escape);
    EXPECT_TRUE(grid.searchText().isEmpty());
    type(grid, "k");
    EXPECT_EQ(grid.focusedValue("MAQCOD").toInt(), 1);
    grid.goNext();   // moving the focus ends the search
    EXPECT_TRUE(grid.searchText().isEmpty());
}

TEST_F(GridUse, TypingWithoutIncrementalSearchMovesNothing)
{
    vehicles();
    grid.setFocusedColumn(grid.columnIndex("PLACA"));
    type(grid, "abd");
    EXPECT_EQ(grid.focusedValue("MAQCOD").toInt(), 1);
}

TEST_F(GridUse, EnterAndDoubleClickOnARowAreSignalled)
{
    vehicles();
    int enter = 0, dbl = 0, keys = 0;
    QObject::connect(&grid, &DataGrid::enterPressed, [&] { ++enter; });
    QObject::connect(&grid, &DataGrid::doubleClicked, [&] { ++dbl; });
    QObject::connect(&grid, &DataGrid::keyPressed, [&] { ++keys; });
    key(grid, Qt::Key_Return);
    EXPECT_EQ(enter, 1);
    EXPECT_EQ(keys, 1);

    QWidget *viewport = grid.view()->viewport();
    const QPoint pos = grid.view()->visualRect(rows->index(1, 1)).center();
    QMouseEvent press(QEvent::MouseButtonPress, pos, viewport->mapToGlobal(pos), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, pos, viewport->mapToGlobal(pos), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &release);
    QMouseEvent dblClick(QEvent::MouseButtonDblClick, pos, viewport->mapToGlobal(pos), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &dblClick);
    EXPECT_EQ(dbl, 1);
    EXPECT_EQ(grid.focusedValue("MAQCOD").toInt(), 2);
}

TEST_F(GridUse, EnterOnAGroupRowOpensAndClosesIt)
{
    vehicles();
    grid.groupBy("ODOMETRO");
    int enter = 0;
    QObject::connect(&grid, &DataGrid::enterPressed, [&] { ++enter; });
    ASSERT_TRUE(grid.setFocusedIndex(rows->index(0, 0)));
    const QModelIndex first = grid.focusedIndex();
    ASSERT_TRUE(rows->isGroupRow(first));
    ASSERT_FALSE(grid.view()->isExpanded(first.siblingAtColumn(0)));
    key(grid, Qt::Key_Return);
    EXPECT_TRUE(grid.view()->isExpanded(first.siblingAtColumn(0)));
    key(grid, Qt::Key_Return);
    EXPECT_FALSE(grid.view()->isExpanded(first.siblingAtColumn(0)));
    EXPECT_EQ(enter, 0);
    EXPECT_FALSE(grid.hasFocusedRecord());
}

TEST_F(GridUse, FooterShowsTheSummariesUnderTheirColumns)
{
    vehicles();
    grid.setFooterVisible(true);
    grid.setFooterSummaries({{"ODOMETRO", SummaryKind::Sum, "#,##0.00"},
                             {"ODOMETRO", SummaryKind::Max, "#,##0.00"},
                             {"MAQCOD", SummaryKind::Count, "#0", "PLACA"}});
    EXPECT_EQ(grid.footerText(grid.columnIndex("ODOMETRO")), "102.081,00 50.000,50");
    EXPECT_EQ(grid.footerText(grid.columnIndex("PLACA")), "4");
    EXPECT_EQ(grid.footerText(grid.columnIndex("MAQCOD")), "");
    QApplication::processEvents();
    EXPECT_TRUE(grid.isFooterVisible());
}

} // namespace
