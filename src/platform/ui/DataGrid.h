#pragma once
// The one grid every list of the program uses: a read-only table over a GridModel with
//  - columns defined by field, caption, width, alignment, display format and visibility;
//  - a text painted in the empty list ("Nenhum Abastecimento encontrado");
//  - a footer with summaries under the columns (SummaryItem: sum, average, count, min, max
//    with a FormatFloat mask), computed by the model's SummaryProvider;
//  - sorting by a click on a column header (again: the other direction; Shift+click adds
//    the column to the sort, Ctrl+click removes it), readable by code through sortKeys(),
//    columnSortOrder() and columnSortIndex();
//  - grouping by a column the user picks in the header's context menu ("Agrupar por esta
//    coluna" / "Desagrupar"): group rows with the value, and the group summaries under their
//    columns; the grouped column is hidden while grouped;
//  - incremental search: typed text moves the focus to the first row whose focused column
//    starts with it (Backspace takes a character back, Esc or moving the focus clears it);
//  - the focused row and its record, locate by a field value, Prior / Next, a row count;
//    with a key field, sorting, grouping and reloading keep the focus on the same record;
//    signals for double-click, Enter and every key.
//
// Usage (a list over a statement):
//     auto *grid = new DataGrid(this);
//     grid->setColumns({{"CODIGO", "Código", 60}, {"CONDAT", "Data", 80, Qt::AlignCenter, "DD/MM/YYYY"}, ...});
//     grid->setEmptyText("Nenhum Abastecimento encontrado");
//     grid->setFooterSummaries({{"QUALTR", SummaryKind::Sum, "#,#0.0"}, {"CODIGO", SummaryKind::Count, "#0"}});
//     grid->setFooterVisible(true);
//     auto *rows = new SqlRowModel(grid);
//     grid->setModel(rows);
//     rows->setQuery(db, "SELECT ... FROM ... WHERE EMPCOD = ?", {empresa}, "CODIGO");

#include <memory>
#include <optional>
#include <QWidget>

#include "platform/ui/GridModel.h"

class QFontMetrics;
class QMenu;
class QScrollBar;
class QTreeView;
class QKeyEvent;

namespace frota::ui {

namespace detail {
class GridView;
class GridHeader;
class GridFooter;
class GridIndicator;
} // namespace detail

class DataGrid : public QWidget {
    Q_OBJECT
public:
    enum class SortMode { Replace, Add };

    explicit DataGrid(QWidget *parent = nullptr);
    ~DataGrid() override;

    // ---- columns ----
    void setColumns(const QList<GridColumn> &columns);
    const QList<GridColumn> &columns() const { return m_columns; }
    int columnIndex(const QString &field) const;   // position in the definition; -1
    void setColumnVisible(int column, bool visible);

    // ---- rows ----
    // The model the grid shows (a model without a parent becomes the grid's child). The grid
    // hands it its columns and summary definitions.
    void setModel(GridModel *model);
    GridModel *model() const { return m_model; }
    void setEmptyText(const QString &text);
    const QString &emptyText() const { return m_emptyText; }
    // True while the list has no rows, so the empty text is painted.
    bool isShowingEmptyText() const;
    // Rows of the whole list (a SQL list counts them in the database).
    qint64 rowCount() const;

    // ---- footer and group summaries ----
    void setFooterVisible(bool visible);
    bool isFooterVisible() const;
    void setFooterSummaries(const QList<SummaryItem> &items);
    const QList<SummaryItem> &footerSummaries() const { return m_footerItems; }
    void setGroupSummaries(const QList<SummaryItem> &items);
    const QList<SummaryItem> &groupSummaries() const { return m_groupItems; }
    // Replaces the model's own summary provider (nullptr restores it).
    void setSummaryProvider(std::shared_ptr<SummaryProvider> provider);
    QList<SummaryValue> footerValues() const;
    // The text the footer shows under a column (several summaries joined by a blank).
    QString footerText(int column) const;
    // What the footer paints under a column now: "…" while it is being counted (the count
    // runs once the rows have been painted), a total whole (growing over the empty footer cells
    // beside it), or, when even that is too narrow, a row of '#' with the whole total shown on
    // hover. Never a part of a figure.
    QString footerShownText(int column) const;
    // The footer is waiting for the rows to be painted before it counts.
    bool isFooterPending() const { return m_footerPending; }
    // The text a summary cell (footer or group row) of `width` pixels paints for `text`.
    static QString fittedSummary(const QString &text, const QFontMetrics &metrics, int width);

    // ---- grouping ----
    void setGroupingEnabled(bool enabled);   // the header menu offers grouping (default off)
    bool isGroupingEnabled() const { return m_groupingEnabled; }
    void groupBy(const QString &field);
    void ungroup();
    QString groupField() const;
    // The header's context menu for a column (the caller owns it).
    QMenu *createHeaderMenu(int column, QWidget *parent = nullptr);

    // ---- sorting ----
    void setSortingEnabled(bool enabled);    // header clicks sort (default on)
    bool isSortingEnabled() const { return m_sortingEnabled; }
    void sortBy(const QString &field, Qt::SortOrder order, SortMode mode = SortMode::Replace);
    void removeSort(const QString &field);
    void clearSorting();
    // The sorted columns' fields and directions, in sort index order.
    QList<SortKey> sortKeys() const;
    // Direction of a column (position in the definition), or nothing when it is not sorted.
    std::optional<Qt::SortOrder> columnSortOrder(int column) const;
    // Sort index of a column: 0 for the first sort key, -1 when it is not sorted.
    int columnSortIndex(int column) const;

    // ---- incremental search ----
    void setIncrementalSearch(bool enabled);  // default off
    bool isIncrementalSearch() const { return m_incrementalSearch; }
    const QString &searchText() const { return m_searchText; }
    // The column incremental search looks in: the focused cell's column.
    int focusedColumn() const;
    void setFocusedColumn(int column);

    // ---- row indicator ----
    void setRowIndicatorVisible(bool visible);
    bool isRowIndicatorVisible() const;

    // ---- focus ----
    QModelIndex focusedIndex() const;
    bool hasFocusedRecord() const;   // a data row (not a group row) has the focus
    GridRecord focusedRecord() const;
    QVariant focusedValue(const QString &field) const;
    int focusedRecordId() const;     // -1 when no data row has the focus
    bool setFocusedRecordId(int record);
    // The field that names a record (the list's key, "CODIGO"; by default the model's own key
    // field): when the rows are presented again (sort, group, reload) the focus goes back to
    // the row with the same key value, or to the first row when that record is gone. Lists
    // that keep their record ids (memory lists) keep the focus by the id.
    // A record that comes after the first KeepFocusRows rows of the new order leaves the focus
    // on the first row: a sort never reads a long list to its end.
    static constexpr int KeepFocusRows = 5000;
    void setKeyField(const QString &field) { m_keyField = field; }
    QString keyField() const;
    bool setFocusedIndex(const QModelIndex &index);
    // Moves the focus to the first row whose field equals value; false when there is none.
    bool locate(const QString &field, const QVariant &value);
    // Moves the focus to the row whose key field equals `value` without reading the list up to
    // it: among the rows held, else with the list held around that row (the rows before it
    // come as the view scrolls up), else among the first KeepFocusRows rows (a sorted or
    // grouped list). False, with the focus on the first row, when none of these finds it.
    bool focusKey(const QVariant &value);
    void goFirst();
    // The list's last row (Ctrl+End): a list read in chunks reads its end in reverse order,
    // never the rows before it.
    void goLast();
    void goPrior();
    void goNext();

    QTreeView *view() const;

signals:
    void focusedRecordChanged();
    void doubleClicked();   // on a data row
    void enterPressed();    // Enter or Return on a data row
    void keyPressed(QKeyEvent *event);   // every key the grid receives, before it acts on it

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    friend class detail::GridView;
    friend class detail::GridHeader;
    friend class detail::GridFooter;
    friend class detail::GridIndicator;

    void applyColumns();
    void headerClicked(int column, Qt::KeyboardModifiers modifiers);
    void applySort(const QList<SortKey> &keys);
    bool handleKey(QKeyEvent *event);
    bool searchFor(const QString &text);
    QModelIndex findPrefix(const QString &prefix, int column);
    // What focusAfterReset() brings back: the focused record's id or key value.
    void rememberFocus();
    void focusAfterReset();
    void scheduleFooterRefresh();
    void footerAfterPaint();
    struct FooterCell {
        int column = -1;
        QRect rect;
        Qt::Alignment alignment;
        QString whole, shown;
    };
    QList<FooterCell> footerLayout() const;

    QList<GridColumn> m_columns;
    QList<SummaryItem> m_footerItems;
    QList<SummaryItem> m_groupItems;
    std::shared_ptr<SummaryProvider> m_provider;
    GridModel *m_model = nullptr;
    detail::GridView *m_view = nullptr;
    detail::GridHeader *m_header = nullptr;
    detail::GridFooter *m_footer = nullptr;
    detail::GridIndicator *m_indicator = nullptr;
    QScrollBar *m_hscroll = nullptr;
    QString m_emptyText;
    QString m_searchText;
    bool m_searching = false;
    bool m_groupingEnabled = false;
    bool m_sortingEnabled = true;
    bool m_incrementalSearch = false;
    int m_focusedBeforeReset = -1;
    QString m_keyField;
    bool m_focusRemembered = false;
    QString m_keyFieldBeforeReset;
    QVariant m_keyBeforeReset;
    mutable QList<SummaryValue> m_footerValues;
    mutable bool m_footerValid = false;
    bool m_footerPending = false;
    quint64 m_footerRound = 0;          // loads counted so far
    quint64 m_footerQueuedRound = 0;    // the load whose count is queued
};

} // namespace frota::ui
