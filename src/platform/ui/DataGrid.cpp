/*
 * Shows a GridModel as a table with lazily read rows, optional group rows, multi-column sorting, a
 * summary footer, a row marker and type-ahead search. GridView loads more rows as the end of the
 * list (or of an open group) scrolls into view and paints group rows itself. GridHeader turns
 * clicks into sort requests and draws a direction arrow on each sorted column. GridFooter and
 * GridIndicator paint from the grid's layout and the view's geometry. DataGrid owns these widgets
 * and their layout, mirrors the view's horizontal bar below the footer, and keeps the focused row
 * across model resets through rememberFocus and focusAfterReset. The footer count is deferred
 * until after a paint of the loaded rows.
 */
#include "platform/ui/DataGrid.h"

#include <algorithm>
#include <QApplication>
#include <QGridLayout>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>
#include <QStyleOptionHeader>
#include <QFrame>
#include <QTimer>
#include <QToolTip>
#include <QTreeView>

namespace frota::ui {

namespace detail {

// ---------------------------------------------------------------------------------------------
// The table: group rows painted across the row with their summaries under the columns, the
// empty text, keys through the grid.
class GridView : public QTreeView {
public:
    // The grid pointer gives the view its model, the footer hooks and key handling, all of which
    // live on DataGrid.
    explicit GridView(DataGrid *grid) : QTreeView(grid), m_grid(grid)
    {
        setUniformRowHeights(true);
        setSelectionBehavior(QAbstractItemView::SelectRows);
        setSelectionMode(QAbstractItemView::SingleSelection);
        setEditTriggers(QAbstractItemView::NoEditTriggers);
        setAllColumnsShowFocus(true);
        setRootIsDecorated(false);
        // Group rows open and close. DataGrid's expanded handler reads a group's first rows when
        // it opens.
        setItemsExpandable(true);
        setExpandsOnDoubleClick(true);
        // Sorting goes through DataGrid::applySort and the model's sort keys, not through the
        // view.
        setSortingEnabled(false);
        setAnimated(false);
        setIndentation(14);
        // DataGrid shows its own bar, m_hscroll, under the footer and keeps it in step with this
        // hidden one.
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Per-pixel offsets let the footer and the painted group rows line up with the header
        // sections at any scroll position.
        setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    }

    // Reads further rows while the end of what the list (or an open group) holds is in view.
    void fillView()
    {
        GridModel *model = m_grid->model();
        // With no model there is nothing to read.
        if (!model)
            return;
        const int height = viewport()->height();
        // The end is in view when the parent holds no rows, or when its last row's top lies above
        // the viewport's bottom. For example, with a 400 px viewport, a last row at top 380 asks
        // for more rows, and one at top 420 does not.
        auto endInView = [&](const QModelIndex &parent) {
            const int rows = model->rowCount(parent);
            if (rows == 0)
                return true;
            const QRect last = visualRect(model->index(rows - 1, 0, parent));
            return last.isValid() && last.top() < height;
        };
        // Held from a row other than the first: the rows before it while the top is in view.
        if (!model->isBusy() && !model->isGrouped() && model->canFetchAbove() && model->rowCount() > 0
            && verticalScrollBar()->value() == verticalScrollBar()->minimum()) {
            // A persistent index follows its row while the model inserts rows above it. The view
            // can then scroll that same row back to the top instead of jumping to the newly read
            // rows.
            const QPersistentModelIndex top = indexAt(QPoint(0, 0));
            model->fetchAbove();
            if (top.isValid())
                scrollTo(top, QAbstractItemView::PositionAtTop);
        }
        // Each round asks for one more batch per parent whose end is visible, and stops once
        // nothing was read or the model is busy. There are at most 1000 rounds.
        for (int round = 0; round < 1000; ++round) {
            bool fetched = false;
            if (model->isBusy())
                return;
            if (!model->isGrouped()) {
                if (model->canFetchRows({}) && endInView({})) {
                    model->fetchRows({});
                    fetched = true;
                }
            } else {
                // When grouped, only expanded groups are read further, and several groups may each
                // read a batch in the same round.
                for (int g = 0; g < model->rowCount(); ++g) {
                    const QModelIndex group = model->index(g, 0);
                    if (isExpanded(group) && model->canFetchRows(group) && endInView(group)) {
                        model->fetchRows(group);
                        fetched = true;
                    }
                }
            }
            if (!fetched)
                return;
        }
    }

    // Requests made before the event loop runs again collapse into one fillView. A second call
    // while one is queued returns at once.
    void scheduleFill()
    {
        if (m_fillPending)
            return;
        m_fillPending = true;
        // The zero-delay timer runs after the resize, reset or expansion that asked for it has
        // been handled by the view.
        QTimer::singleShot(0, this, [this] {
            m_fillPending = false;
            fillView();
        });
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        // Called on every paint. The grid ignores it unless a footer count is pending.
        QTreeView::paintEvent(event);
        // The rows are on screen: the footer is counted after this paint reaches the screen.
        m_grid->footerAfterPaint();
        // The empty text shows only when there is no model, or when the model has no rows, nothing
        // more to read and no running read. A list still loading never shows it.
        if (!m_grid->isShowingEmptyText() || m_grid->emptyText().isEmpty())
            return;
        QPainter p(viewport());
        p.setPen(palette().color(QPalette::PlaceholderText));
        p.drawText(viewport()->rect().adjusted(8, 8, -8, -8), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                   m_grid->emptyText());
    }

    void keyPressEvent(QKeyEvent *event) override
    {
        // The grid sees each key first. Only keys it declines reach the tree view's own
        // navigation.
        if (!m_grid->handleKey(event))
            QTreeView::keyPressEvent(event);
    }

    void keyboardSearch(const QString &) override {}   // the grid's own incremental search

    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void scrollContentsBy(int dx, int dy) override;
    // Scrolling can bring the end of the held rows into view, so more rows are read at once.
    void verticalScrollbarValueChanged(int value) override
    {
        QTreeView::verticalScrollbarValueChanged(value);
        fillView();
    }

    // A taller viewport may show the end of the rows. The fill waits until the new geometry is in
    // place.
    void resizeEvent(QResizeEvent *event) override
    {
        QTreeView::resizeEvent(event);
        scheduleFill();
    }

    // Data rows use the default painting. Group rows are drawn across all columns by drawGroupRow.
    void drawRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        GridModel *model = m_grid->model();
        if (!model || !model->isGroupRow(index)) {
            QTreeView::drawRow(painter, option, index);
            return;
        }
        drawGroupRow(painter, option, index);
    }

private:
    void drawGroupRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
    {
        const GridModel *model = m_grid->model();
        // The band spans the whole viewport from x 0, not option.rect, so it covers every column.
        const QRect row(0, option.rect.y(), viewport()->width(), option.rect.height());
        // The current index may sit in any column, so rows are compared at column 0.
        const bool current = selectionModel() && selectionModel()->currentIndex().siblingAtColumn(0) == index.siblingAtColumn(0);
        painter->save();
        // The current group row takes the highlight colour. Other group rows get a slightly darker
        // alternate base.
        painter->fillRect(row, current ? palette().color(QPalette::Highlight) : palette().color(QPalette::AlternateBase).darker(104));
        painter->setPen(palette().color(QPalette::Mid));
        painter->drawLine(row.bottomLeft(), row.bottomRight());

        // Visible sections in their visual order.
        struct Cell { int logical; QRect rect; QString text; };
        QList<Cell> cells;
        const QHeaderView *h = header();
        // Walking visual positions and mapping each to its logical column keeps moved columns
        // where the header shows them. sectionViewportPosition already includes the horizontal
        // scroll.
        for (int v = 0; v < h->count(); ++v) {
            const int logical = h->logicalIndex(v);
            if (h->isSectionHidden(logical))
                continue;
            const QRect rect(h->sectionViewportPosition(logical), row.y(), h->sectionSize(logical), row.height());
            // The text is the group's summary for that column. Empty text means the column has no
            // summary there.
            cells.append({logical, rect, model->data(index.siblingAtColumn(logical)).toString()});
        }
        // With every column hidden, only the background and bottom line are drawn.
        if (cells.isEmpty()) {
            painter->restore();
            return;
        }
        // The expand arrow sits at the left of the first visible column and is as wide as the
        // indentation.
        const QRect branch(cells.first().rect.x(), row.y(), indentation(), row.height());
        drawBranches(painter, branch, index);
        const int textStart = branch.right() + 1;

        QFont bold = painter->font();
        bold.setBold(true);
        painter->setFont(bold);
        painter->setPen(palette().color(current ? QPalette::HighlightedText : QPalette::Text));

        // The label takes the first run of columns without a summary.
        int runStart = -1, runEnd = -1;
        for (int i = 0; i < cells.size(); ++i) {
            if (!cells.at(i).text.isEmpty()) {
                if (runStart >= 0)
                    break;
                continue;
            }
            if (runStart < 0)
                runStart = i;
            runEnd = i;
        }
        // Without an empty run, the label spans from the arrow to the row's right end.
        QRect labelRect = runStart < 0 ? QRect(textStart, row.y(), row.right() - textStart, row.height())
                                       : QRect(QPoint(std::max(cells.at(runStart).rect.left(), textStart), row.y()),
                                               QPoint(cells.at(runEnd).rect.right(), row.bottom()));
        labelRect.adjust(3, 0, -3, 0);
        // The label comes from GroupLabelRole and is cut with an ellipsis on the right to fit.
        const QString label = model->data(index, GridModel::GroupLabelRole).toString();
        painter->drawText(labelRect, Qt::AlignLeft | Qt::AlignVCenter,
                          painter->fontMetrics().elidedText(label, Qt::ElideRight, labelRect.width()));

        for (int i = 0; i < cells.size(); ++i) {
            const Cell &cell = cells.at(i);
            if (cell.text.isEmpty())
                continue;
            QRect r = cell.rect.adjusted(3, 0, -3, 0);
            // A summary in the first visible column starts after the arrow so the two do not
            // overlap.
            if (i == 0)
                r.setLeft(std::max(r.left(), textStart));
            // Only the horizontal part of the column's alignment is kept. Every summary is centred
            // vertically.
            const auto align = Qt::Alignment(model->data(index.siblingAtColumn(cell.logical), Qt::TextAlignmentRole).toInt());
            painter->drawText(r, (align & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter,
                              DataGrid::fittedSummary(cell.text, painter->fontMetrics(), r.width()));
        }
        painter->restore();
    }

    DataGrid *m_grid;
    // True while a zero-delay fill is queued.
    bool m_fillPending = false;
};

// ---------------------------------------------------------------------------------------------
// Column headers: clicks sort (with the keyboard modifiers of the click), every sorted column
// shows its direction, the context menu offers grouping.
class GridHeader : public QHeaderView {
public:
    explicit GridHeader(DataGrid *grid) : QHeaderView(Qt::Horizontal, grid), m_grid(grid)
    {
        setSectionsClickable(true);
        setSectionsMovable(true);
        // The built-in indicator marks one column. paintSection draws an arrow on every column
        // that has a sort key.
        setSortIndicatorShown(false);
        setHighlightSections(false);
        setStretchLastSection(false);
        setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        // DataGrid connects customContextMenuRequested and builds the grouping menu there.
        setContextMenuPolicy(Qt::CustomContextMenu);
    }

    // Read by DataGrid's sectionClicked handler to pick replace, add or remove.
    Qt::KeyboardModifiers clickModifiers() const { return m_modifiers; }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // The base release handler emits sectionClicked, so the modifiers must be stored before it
        // runs.
        m_modifiers = event->modifiers();
        QHeaderView::mouseReleaseEvent(event);
    }

    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override
    {
        QHeaderView::paintSection(painter, rect, logicalIndex);
        const auto order = m_grid->columnSortOrder(logicalIndex);
        if (!order)
            return;
        // The direction arrow at the right end of the section: pointing up for ascending, down
        // for descending. The header's own drawing leaves the painter clipped to nothing, so the
        // section's rectangle is the clip again.
        painter->save();
        painter->setClipRect(rect);
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(palette().color(QPalette::ButtonText));
        // The arrow centre is 9 px from the section's right edge. The half-pixel offset centres it
        // on the pixel grid under antialiasing.
        const qreal cx = rect.right() - 9, cy = rect.center().y() + 0.5;
        // With ascending, d is -1: the base is at cy+2 and the tip at cy-2, pointing up.
        // Descending flips both.
        const qreal d = *order == Qt::AscendingOrder ? -1 : 1;
        const QPointF tri[3] = {QPointF(cx - 4, cy - 2 * d), QPointF(cx + 4, cy - 2 * d), QPointF(cx, cy + 2 * d)};
        painter->drawPolygon(tri, 3);
        painter->restore();
    }

private:
    DataGrid *m_grid;
    Qt::KeyboardModifiers m_modifiers;
};

// ---------------------------------------------------------------------------------------------
// Footer: the summaries under their columns, following column widths, order and scrolling.
class GridFooter : public QWidget {
public:
    explicit GridFooter(DataGrid *grid) : QWidget(grid), m_grid(grid)
    {
        // A fixed vertical policy makes the layout give the footer exactly the height from
        // sizeHint.
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override
    {
        // The footer is as many lines tall as the largest number of items under one column. Keys
        // are upper-cased so fields differing only in case count together, as the case-insensitive
        // matching elsewhere does. Two items under "VALOR" and one under "qtd" give 2 lines and a
        // height of 2 × font height + 6.
        int lines = 1;
        QHash<QString, int> perColumn;
        for (const SummaryItem &item : m_grid->footerSummaries())
            lines = std::max(lines, ++perColumn[item.shownUnder().toUpper()]);
        return {100, lines * fontMetrics().height() + 6};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Button));
        p.setPen(palette().color(QPalette::Mid));
        p.drawLine(rect().topLeft(), rect().topRight());
        const QTreeView *view = m_grid->view();
        // This is the horizontal distance from the footer's left edge to the viewport's, taking in
        // the row marker and the frame. footerLayout uses the same offset.
        const int offset = view->viewport()->mapTo(m_grid, QPoint(0, 0)).x() - x();
        // Clipping to the viewport's span keeps cells scrolled past the left edge from painting
        // beside the marker column.
        p.setClipRect(QRect(offset, 0, view->viewport()->width(), height()));
        p.setPen(palette().color(QPalette::ButtonText));
        for (const DataGrid::FooterCell &cell : m_grid->footerLayout())
            p.drawText(cell.rect, cell.alignment | Qt::AlignVCenter, cell.shown);
    }

    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::ToolTip) {
            // A total shown cut shows whole on hover.
            const QPoint pos = static_cast<QHelpEvent *>(e)->pos();
            for (const DataGrid::FooterCell &cell : m_grid->footerLayout()) {
                // shown differs from whole only when fittedSummary replaced the text with '#'.
                // Pending cells carry "…" in both, so they get no tooltip.
                if (cell.rect.contains(pos) && cell.shown != cell.whole) {
                    QToolTip::showText(static_cast<QHelpEvent *>(e)->globalPos(), cell.whole, this, cell.rect);
                    return true;
                }
            }
            // Anywhere else the tooltip is hidden and the event is taken, so no other tooltip
            // appears.
            QToolTip::hideText();
            e->ignore();
            return true;
        }
        return QWidget::event(e);
    }

private:
    DataGrid *m_grid;
};

// ---------------------------------------------------------------------------------------------
// Row indicator: a mark beside the focused row.
class GridIndicator : public QWidget {
public:
    explicit GridIndicator(DataGrid *grid) : QWidget(grid), m_grid(grid) { setFixedWidth(12); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Button));
        const QTreeView *view = m_grid->view();
        // The viewport's top in this widget's coordinates, which takes in the header's height.
        const int top = view->viewport()->mapTo(m_grid, QPoint(0, 0)).y() - y();
        p.setPen(palette().color(QPalette::Mid));
        p.drawLine(rect().topRight(), rect().bottomRight());
        const QModelIndex current = view->currentIndex();
        if (!current.isValid())
            return;
        const QRect r = view->visualRect(current);
        // No mark is drawn for a row outside the visible rows.
        if (!r.isValid() || r.bottom() < 0 || r.top() > view->viewport()->height())
            return;
        const int cy = top + r.center().y();
        // Clipping to the viewport's span keeps a partly visible row's mark out of the header's
        // height.
        p.setClipRect(QRect(0, top, width(), view->viewport()->height()));
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(palette().color(QPalette::ButtonText));
        // A right-pointing triangle, 6 px wide and 8 px tall, centred on the current row.
        const QPointF tri[3] = {QPointF(3, cy - 4), QPointF(9, cy), QPointF(3, cy + 4)};
        p.drawPolygon(tri, 3);
    }

private:
    DataGrid *m_grid;
};

void GridView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTreeView::currentChanged(current, previous);
    // Any move not made by searchFor starts the typed search afresh. searchFor sets m_searching
    // around its own move.
    if (!m_grid->m_searching)
        m_grid->m_searchText.clear();
    if (m_grid->m_indicator)
        m_grid->m_indicator->update();
    // Moving only between columns of the same row does not count as a new record.
    if (current.siblingAtColumn(0) != previous.siblingAtColumn(0) || current.parent() != previous.parent())
        emit m_grid->focusedRecordChanged();
}

void GridView::scrollContentsBy(int dx, int dy)
{
    QTreeView::scrollContentsBy(dx, dy);
    // A horizontal scroll moves the footer cells, and a vertical one moves the row marker.
    if (dx)
        m_grid->m_footer->update();
    if (dy && m_grid->m_indicator)
        m_grid->m_indicator->update();
}

} // namespace detail

// =============================================================================================

DataGrid::DataGrid(QWidget *parent) : QWidget(parent)
{
    m_view = new detail::GridView(this);
    m_header = new detail::GridHeader(this);
    // The view takes this header in place of its default one.
    m_view->setHeader(m_header);
    // The tree view ties clickable sections to its own sorting, which the grid does not use.
    m_header->setSectionsClickable(true);
    m_header->setSortIndicatorShown(false);
    m_footer = new detail::GridFooter(this);
    m_footer->hide();
    m_indicator = new detail::GridIndicator(this);
    m_indicator->setObjectName(QStringLiteral("indicadorLinha"));
    m_indicator->hide();
    m_hscroll = new QScrollBar(Qt::Horizontal, this);
    m_hscroll->hide();

    // One frame, drawn by the grid, holds the row marker, the rows, the footer and the bar: the
    // view has none of its own, so the marker stands inside it.
    m_view->setFrameShape(QFrame::NoFrame);
    auto *layout = new QGridLayout(this);
    // Margins of one frame width keep the children inside the frame that paintEvent draws.
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    layout->setContentsMargins(frame, frame, frame, frame);
    layout->setSpacing(0);
    // The marker sits beside the rows only. The footer and bar sit under the view's column, not
    // under the marker.
    layout->addWidget(m_indicator, 0, 0);
    layout->addWidget(m_view, 0, 1);
    layout->addWidget(m_footer, 1, 1);
    layout->addWidget(m_hscroll, 2, 1);

    // The view's own horizontal bar is off so that the footer sits between rows and bar.
    QScrollBar *inner = m_view->horizontalScrollBar();
    // The outer bar copies the inner bar's range and steps, and shows only when there is something
    // to scroll.
    connect(inner, &QScrollBar::rangeChanged, this, [this, inner](int min, int max) {
        m_hscroll->setRange(min, max);
        m_hscroll->setPageStep(inner->pageStep());
        m_hscroll->setSingleStep(inner->singleStep());
        m_hscroll->setVisible(max > min);
    });
    // The values are linked both ways. A slider does not signal when set to the value it already
    // has, so the two stop after one exchange.
    connect(m_hscroll, &QScrollBar::valueChanged, inner, &QScrollBar::setValue);
    connect(inner, &QScrollBar::valueChanged, m_hscroll, &QScrollBar::setValue);

    connect(m_header, &QHeaderView::sectionClicked, this,
            [this](int logical) { headerClicked(logical, m_header->clickModifiers()); });
    connect(m_header, &QHeaderView::sectionResized, m_footer, qOverload<>(&QWidget::update));
    connect(m_header, &QHeaderView::sectionMoved, m_footer, qOverload<>(&QWidget::update));
    connect(m_header, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        const int logical = m_header->logicalIndexAt(pos);
        // The unique_ptr deletes the menu once exec returns. An empty menu, with grouping off or
        // no model, is not shown.
        std::unique_ptr<QMenu> menu(createHeaderMenu(logical, this));
        if (!menu->isEmpty())
            menu->exec(m_header->mapToGlobal(pos));
    });
    connect(m_view, &QTreeView::doubleClicked, this, [this](const QModelIndex &index) {
        // Group rows open on double click instead, through setExpandsOnDoubleClick.
        if (m_model && m_model->isDataRow(index))
            emit doubleClicked();
    });
    connect(m_view, &QTreeView::expanded, this, [this](const QModelIndex &group) {
        // The first rows of a group come at once; more when its end comes into view.
        if (m_model && m_model->rowCount(group) == 0 && m_model->canFetchRows(group))
            m_model->fetchRows(group);
        m_view->scheduleFill();
    });
    // Focus given to the grid passes to the view, so key presses reach GridView::keyPressEvent and
    // then handleKey.
    setFocusProxy(m_view);
}

DataGrid::~DataGrid() = default;

void DataGrid::paintEvent(QPaintEvent *)
{
    // Draws one sunken styled frame around the whole grid. The children sit inside the layout
    // margins set to its width.
    QPainter painter(this);
    QStyleOptionFrame option;
    option.initFrom(this);
    option.rect = rect();
    option.frameShape = QFrame::StyledPanel;
    option.state |= QStyle::State_Sunken;
    option.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, this);
    style()->drawPrimitive(QStyle::PE_Frame, &option, &painter, this);
}

QTreeView *DataGrid::view() const
{
    return m_view;
}

// ---- columns ----

void DataGrid::setColumns(const QList<GridColumn> &columns)
{
    // The columns are kept here too, so a model set later receives them in setModel.
    m_columns = columns;
    if (m_model)
        m_model->setColumns(columns);
    applyColumns();
}

int DataGrid::columnIndex(const QString &field) const
{
    // Returns the first column whose field matches without regard to case, or -1.
    for (int i = 0; i < m_columns.size(); ++i) {
        if (m_columns.at(i).field.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void DataGrid::setColumnVisible(int column, bool visible)
{
    // Out-of-range columns are ignored.
    if (column < 0 || column >= m_columns.size())
        return;
    m_columns[column].visible = visible;
    applyColumns();
}

void DataGrid::applyColumns()
{
    // Without a model the view has no sections to size or hide. setModel calls this again.
    if (!m_model)
        return;
    const QString grouped = groupField();
    // A column is at least as wide as its caption, with the room of the sort arrow.
    const int margin = 2 * m_header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, m_header) + 18;
    for (int i = 0; i < m_columns.size(); ++i) {
        const GridColumn &c = m_columns.at(i);
        // Section i is taken as model column i, so m_columns must be in the model's column order.
        m_header->resizeSection(i, std::max(c.width, m_header->fontMetrics().horizontalAdvance(c.caption) + margin));
        // The grouped field's column is hidden while grouping is on.
        const bool isGroupColumn = !grouped.isEmpty() && c.field.compare(grouped, Qt::CaseInsensitive) == 0;
        m_view->setColumnHidden(i, !c.visible || isGroupColumn);
    }
    m_footer->update();
}

// ---- rows ----

void DataGrid::setModel(GridModel *model)
{
    if (m_model == model)
        return;
    // Only this grid's connections to the old model are dropped.
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = model;
    if (!model) {
        m_view->setModel(nullptr);
        return;
    }
    // A model without a parent becomes a child of the grid. One that has a parent keeps it.
    if (!model->QObject::parent())
        model->setParent(this);
    // The grid's columns, summaries and provider go to the model before the view attaches to it.
    model->setColumns(m_columns);
    model->setFooterItems(m_footerItems);
    model->setGroupItems(m_groupItems);
    if (m_provider)
        model->setSummaryProvider(m_provider);
    m_view->setModel(model);
    m_view->setRootIsDecorated(model->isGrouped());

    // Callers that set m_focusRemembered themselves (groupBy, focusKey, goFirst, goLast) have
    // already chosen what to restore, so nothing is remembered here.
    connect(model, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        if (!m_focusRemembered)
            rememberFocus();
    });
    connect(model, &QAbstractItemModel::modelReset, this, [this] {
        focusAfterReset();
        m_view->scheduleFill();
    });
    connect(model, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &parent) {
        // When the first top-level rows arrive with no current row, focus goes to the first row.
        if (!m_view->currentIndex().isValid() && !parent.isValid())
            goFirst();
        m_view->viewport()->update();
    });
    connect(model, &QAbstractItemModel::rowsRemoved, m_view->viewport(), qOverload<>(&QWidget::update));
    connect(model, &GridModel::summariesChanged, this, [this] {
        // New summaries make the held footer values stale and start a new count round.
        m_footerValid = false;
        scheduleFooterRefresh();
    });
    applyColumns();
    // With nothing remembered, this focuses the first row if there is one.
    focusAfterReset();
    m_footerValid = false;
    scheduleFooterRefresh();
}

void DataGrid::rememberFocus()
{
    // The record id is kept only when the model says ids survive a reset. Otherwise it is -1.
    m_focusedBeforeReset = m_model->keepsRecordIds() ? focusedRecordId() : -1;
    m_keyFieldBeforeReset = keyField();
    // The key value is kept only when there is a key field and the focus is on a data row, not a
    // group row.
    m_keyBeforeReset = !m_keyFieldBeforeReset.isEmpty() && hasFocusedRecord() ? focusedValue(m_keyFieldBeforeReset)
                                                                              : QVariant();
    m_focusRemembered = true;
}

void DataGrid::focusAfterReset()
{
    // The remembered values are cleared before use, so each is applied once. Restoring tries the
    // record id first, then the key through locate, then the first row.
    m_focusRemembered = false;
    const int record = m_focusedBeforeReset;
    const QVariant key = m_keyBeforeReset;
    m_focusedBeforeReset = -1;
    m_keyBeforeReset.clear();
    m_searchText.clear();
    if (record >= 0 && setFocusedRecordId(record))
        return;
    if (!key.isNull() && setFocusedIndex(m_model->locate(m_keyFieldBeforeReset, key, KeepFocusRows)))
        return;
    // The first row of those now held.
    if (m_model->rowCount() > 0)
        setFocusedIndex(m_model->index(0, 0));
    // The marker is repainted even when no row could be focused.
    m_indicator->update();
}

void DataGrid::setEmptyText(const QString &text)
{
    m_emptyText = text;
    m_view->viewport()->update();
}

bool DataGrid::isShowingEmptyText() const
{
    // Rows still to be read or a running read keep the empty text hidden.
    return !m_model || (m_model->rowCount() == 0 && !m_model->canFetchRows({}) && !m_model->isBusy());
}

qint64 DataGrid::rowCount() const
{
    // The count comes from the model's recordCount, not from the rows the view holds.
    return m_model ? m_model->recordCount() : 0;
}

// ---- summaries ----

void DataGrid::setFooterVisible(bool visible)
{
    m_footer->setVisible(visible);
    // Refreshes are skipped while the footer is hidden, so showing it starts one.
    if (visible)
        scheduleFooterRefresh();
}

bool DataGrid::isFooterVisible() const
{
    // isHidden reports the grid's own setting even when the grid itself is not on screen.
    return !m_footer->isHidden();
}

void DataGrid::setFooterSummaries(const QList<SummaryItem> &items)
{
    m_footerItems = items;
    if (m_model)
        m_model->setFooterItems(items);
    // The number of items per column sets the footer's height through sizeHint.
    m_footer->updateGeometry();
    m_footer->update();
}

void DataGrid::setGroupSummaries(const QList<SummaryItem> &items)
{
    m_groupItems = items;
    if (m_model)
        m_model->setGroupItems(items);
}

void DataGrid::setSummaryProvider(std::shared_ptr<SummaryProvider> provider)
{
    m_provider = std::move(provider);
    if (m_model)
        m_model->setSummaryProvider(m_provider);
}

void DataGrid::scheduleFooterRefresh()
{
    // Without a model or with the footer hidden, no round starts. setFooterVisible and setModel
    // start one later.
    if (m_footer->isHidden() || !m_model)
        return;
    // The footer shows it is being counted; the count runs once the rows have been painted, so
    // the first screen never waits for the aggregate statement.
    m_footerPending = true;
    // Each call is a new round. A timer queued for an earlier round then finds the round changed
    // and does nothing.
    ++m_footerRound;
    m_footer->update();
    // Repainting the rows makes the view call footerAfterPaint, which queues the count.
    m_view->viewport()->update();
}

void DataGrid::footerAfterPaint()
{
    // One count per load, after a paint of that load's rows (a count queued by the paint of
    // earlier rows does not run for these).
    if (!m_footerPending || m_footerQueuedRound == m_footerRound)
        return;
    // Further paints of the same round queue no second count.
    m_footerQueuedRound = m_footerRound;
    // A zero-delay timer started in the paint runs after the painted rows reach the screen.
    QTimer::singleShot(0, this, [this, round = m_footerRound] {
        if (round != m_footerRound || !m_footerPending)
            return;
        if (m_model && m_model->isBusy()) {
            // The list's statement is still running: counted after a later paint.
            m_footerQueuedRound = 0;
            return;
        }
        m_footerPending = false;
        // Values still valid from this round are not counted again, though the pending state ends.
        if (m_footerValid || !m_model || m_footer->isHidden())
            return;
        // The values are kept in m_footerValues and read by footerLayout on each paint and
        // tooltip.
        m_footerValues = m_model->footerValues();
        m_footerValid = true;
        m_footer->update();
    });
}

QString DataGrid::fittedSummary(const QString &text, const QFontMetrics &metrics, int width)
{
    // For a width of 50 and a 7 px '#', an oversize text becomes 7 marks. At least one mark is
    // returned even for a tiny width.
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    // Never part of the figure, which would read as a smaller amount: the cell filled with '#'.
    const int mark = std::max(1, metrics.horizontalAdvance(QLatin1Char('#')));
    return QString(std::max(1, width / mark), QLatin1Char('#'));
}

QList<DataGrid::FooterCell> DataGrid::footerLayout() const
{
    // The layout is worked out afresh on every footer paint and tooltip.
    QList<FooterCell> cells;
    if (!m_model)
        return cells;
    const QHeaderView *h = m_view->header();
    const QFontMetrics metrics = m_footer->fontMetrics();
    // The viewport's left edge in footer coordinates, the same offset GridFooter::paintEvent clips
    // with.
    const int offset = m_view->viewport()->mapTo(const_cast<DataGrid *>(this), QPoint(0, 0)).x() - m_footer->x();
    const int lineHeight = metrics.height();
    // Values are used only once counted. Until then cells show "…" or stay empty.
    const QList<SummaryValue> values = m_footerValid ? m_footerValues : QList<SummaryValue>();
    // The visible columns in their visual order, and whether the footer shows anything under them.
    QList<int> visible;
    for (int v = 0; v < h->count(); ++v) {
        const int logical = h->logicalIndex(v);
        // Sections beyond the grid's own column list are skipped.
        if (!h->isSectionHidden(logical) && logical < m_columns.size())
            visible << logical;
    }
    const auto hasItems = [this](int logical) {
        return std::any_of(m_footerItems.cbegin(), m_footerItems.cend(), [&](const SummaryItem &item) {
            return item.shownUnder().compare(m_columns.at(logical).field, Qt::CaseInsensitive) == 0;
        });
    };
    for (int v = 0; v < visible.size(); ++v) {
        const int logical = visible.at(v);
        const GridColumn &column = m_columns.at(logical);
        Qt::Alignment align = column.alignment & Qt::AlignHorizontal_Mask;
        // Footer text without a horizontal alignment stands at the right.
        if (!align)
            align = Qt::AlignRight;
        // A cell's own area is its section inset by 3 px on each side and from the top and bottom.
        const QRect own(offset + h->sectionViewportPosition(logical) + 3, 3, h->sectionSize(logical) - 6,
                        m_footer->height() - 6);
        // A total wider than its column grows over the empty footer cells beside it: to the
        // left when it stands at the right, else to the right.
        QRect room = own;
        if (align & Qt::AlignRight) {
            // With visible columns A, B, C, a right-aligned total under C, and no items under A or
            // B, the room stretches left to A's left edge plus 3. It stops at the first column
            // that has items.
            for (int n = v - 1; n >= 0 && !hasItems(visible.at(n)); --n)
                room.setLeft(offset + h->sectionViewportPosition(visible.at(n)) + 3);
        } else {
            for (int n = v + 1; n < visible.size() && !hasItems(visible.at(n)); ++n)
                room.setRight(offset + h->sectionViewportPosition(visible.at(n)) + h->sectionSize(visible.at(n)) - 4);
        }
        int line = 0;
        // Each item under this column takes its own line. Item i reads value i, so the model's
        // footer values follow the order of m_footerItems.
        for (int i = 0; i < m_footerItems.size(); ++i) {
            if (m_footerItems.at(i).shownUnder().compare(column.field, Qt::CaseInsensitive) != 0)
                continue;
            FooterCell cell;
            cell.column = logical;
            cell.alignment = align;
            if (m_footerPending && !m_footerValid) {
                // While counting, each line shows an ellipsis in the column's own area.
                cell.whole = cell.shown = QStringLiteral("…");   // being counted
                cell.rect = QRect(own.x(), own.y() + line * lineHeight, own.width(), lineHeight);
            } else {
                // An item with no value yet shows nothing.
                cell.whole = i < values.size() ? gridvalues::displaySummary(values.at(i), m_footerItems.at(i).format)
                                               : QString();
                // The wider room is used only when the whole text does not fit the column's own
                // area. Text still too wide for the room becomes '#'.
                const bool fits = metrics.horizontalAdvance(cell.whole) <= own.width();
                const QRect area = fits ? own : room;
                cell.rect = QRect(area.x(), area.y() + line * lineHeight, area.width(), lineHeight);
                cell.shown = fittedSummary(cell.whole, metrics, cell.rect.width());
            }
            cells << cell;
            ++line;
        }
    }
    return cells;
}

QString DataGrid::footerShownText(int column) const
{
    // Returns the texts as painted, with any '#' or "…", joined by spaces.
    QStringList texts;
    for (const FooterCell &cell : footerLayout()) {
        if (cell.column == column)
            texts << cell.shown;
    }
    return texts.join(QLatin1Char(' '));
}

QList<SummaryValue> DataGrid::footerValues() const
{
    // This asks the model every time rather than returning the values held for painting.
    return m_model ? m_model->footerValues() : QList<SummaryValue>();
}

QString DataGrid::footerText(int column) const
{
    // Unlike footerShownText, this gives whole texts straight from the model, even while a count
    // is pending.
    if (column < 0 || column >= m_columns.size())
        return {};
    const QList<SummaryValue> values = footerValues();
    QStringList texts;
    for (int i = 0; i < m_footerItems.size() && i < values.size(); ++i) {
        if (m_footerItems.at(i).shownUnder().compare(m_columns.at(column).field, Qt::CaseInsensitive) == 0)
            texts << gridvalues::displaySummary(values.at(i), m_footerItems.at(i).format);
    }
    return texts.join(QLatin1Char(' '));
}

// ---- grouping ----

void DataGrid::setGroupingEnabled(bool enabled)
{
    // This affects only the header menu.
    m_groupingEnabled = enabled;
}

QString DataGrid::groupField() const
{
    return m_model ? m_model->groupField() : QString();
}

void DataGrid::groupBy(const QString &field)
{
    if (!m_model)
        return;
    // The focused record is read while the rows are still those the view shows: the model
    // takes the new group field before it presents its rows again.
    rememberFocus();
    // The branch decoration is set for the coming state before the model regroups, then set to the
    // state the model actually reached.
    m_view->setRootIsDecorated(!field.isEmpty());
    m_model->setGroupField(field);
    // A newer request may have stopped this one: the list stays as it was.
    m_view->setRootIsDecorated(m_model->isGrouped());
    // A reset inside setGroupField has already restored focus. Clearing the flag here covers a
    // request that made no reset, so the next reset remembers afresh.
    m_focusRemembered = false;
    // This hides the new group column and shows the previous one again.
    applyColumns();
}

void DataGrid::ungroup()
{
    groupBy(QString());
}

QMenu *DataGrid::createHeaderMenu(int column, QWidget *parent)
{
    // A menu is always returned, possibly empty, and the caller owns it. The connected handler
    // skips empty menus.
    auto *menu = new QMenu(parent);
    if (!m_groupingEnabled || !m_model)
        return menu;
    // The group action is offered for a valid column that is not already the group field.
    if (column >= 0 && column < m_columns.size()
        && m_columns.at(column).field.compare(groupField(), Qt::CaseInsensitive) != 0) {
        const QString field = m_columns.at(column).field;
        menu->addAction(QStringLiteral("Agrupar por esta coluna"), this, [this, field] { groupBy(field); });
    }
    if (!groupField().isEmpty())
        menu->addAction(QStringLiteral("Desagrupar"), this, [this] { ungroup(); });
    return menu;
}

// ---- sorting ----

void DataGrid::setSortingEnabled(bool enabled)
{
    // This only stops header clicks. sortBy and applySort still work.
    m_sortingEnabled = enabled;
}

QList<SortKey> DataGrid::sortKeys() const
{
    return m_model ? m_model->sortKeys() : QList<SortKey>();
}

void DataGrid::applySort(const QList<SortKey> &keys)
{
    if (!m_model)
        return;
    QScrollBar *bar = m_view->horizontalScrollBar();
    // The horizontal position is kept because presenting the rows again may move it.
    const int scrolled = bar->value();
    m_model->setSortKeys(keys);
    // The header is repainted so the arrows follow the new keys.
    m_header->viewport()->update();
    // The rows are presented again (in the order asked for, or as they were when a newer request
    // stopped it); the view stays where it was, with the column the list is sorted by in sight.
    const QList<SortKey> applied = m_model->sortKeys();
    // The column of the primary key in effect, or -1 when there are no keys or the field is not a
    // grid column.
    const int column = applied.isEmpty() ? -1 : columnIndex(applied.first().field);
    // With the bar at 300 and a 400 px viewport, a column spanning 800–900 gives min(800, 500) =
    // 500, bringing its right edge in. A column at 100 gives 100. Otherwise the old position is
    // kept.
    const auto keepInView = [this, scrolled, column] {
        QScrollBar *bar = m_view->horizontalScrollBar();
        int value = scrolled;
        if (column >= 0 && !m_view->isColumnHidden(column)) {
            const int left = m_header->sectionPosition(column);
            const int right = left + m_header->sectionSize(column);
            const int width = m_view->viewport()->width();
            if (left < value)
                value = left;
            else if (right > value + width)
                value = std::min(left, right - width);
        }
        bar->setValue(value);
    };
    keepInView();
    // The view lays its rows out again after the reset: once more when it has.
    QTimer::singleShot(0, this, keepInView);
}

void DataGrid::sortBy(const QString &field, Qt::SortOrder order, SortMode mode)
{
    // Replace starts from no keys. Add keeps the current ones: a field already sorted changes its
    // direction but keeps its priority, and a new field is appended as the lowest priority.
    QList<SortKey> keys = mode == SortMode::Add ? sortKeys() : QList<SortKey>();
    bool found = false;
    for (SortKey &key : keys) {
        if (key.field.compare(field, Qt::CaseInsensitive) == 0) {
            key.order = order;
            found = true;
        }
    }
    if (!found)
        keys.append(SortKey{field, order});
    applySort(keys);
}

void DataGrid::removeSort(const QString &field)
{
    QList<SortKey> keys = sortKeys();
    // Every key for the field is removed, matched without regard to case.
    keys.removeIf([&](const SortKey &k) { return k.field.compare(field, Qt::CaseInsensitive) == 0; });
    applySort(keys);
}

void DataGrid::clearSorting()
{
    applySort({});
}

std::optional<Qt::SortOrder> DataGrid::columnSortOrder(int column) const
{
    // A column with no sort key, or out of range, has no order.
    const int index = columnSortIndex(column);
    if (index < 0)
        return std::nullopt;
    return sortKeys().at(index).order;
}

// Returns the column's position among the sort keys, 0 being the primary key, or -1.
int DataGrid::columnSortIndex(int column) const
{
    if (column < 0 || column >= m_columns.size())
        return -1;
    const QList<SortKey> keys = sortKeys();
    for (int i = 0; i < keys.size(); ++i) {
        if (keys.at(i).field.compare(m_columns.at(column).field, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void DataGrid::headerClicked(int column, Qt::KeyboardModifiers modifiers)
{
    if (!m_sortingEnabled || column < 0 || column >= m_columns.size())
        return;
    const QString field = m_columns.at(column).field;
    const auto current = columnSortOrder(column);
    // An unsorted or descending column goes ascending, and an ascending one goes descending. Ctrl
    // removes the column's key, Shift adds or updates it, and a plain click makes it the only key.
    const Qt::SortOrder next = current && *current == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    if (modifiers & Qt::ControlModifier)
        removeSort(field);
    else if (modifiers & Qt::ShiftModifier)
        sortBy(field, next, SortMode::Add);
    else
        sortBy(field, next, SortMode::Replace);
}

// ---- incremental search ----

void DataGrid::setIncrementalSearch(bool enabled)
{
    m_incrementalSearch = enabled;
    // Turning the search on or off drops any typed text.
    m_searchText.clear();
}

int DataGrid::focusedColumn() const
{
    // Returns the current column if it is visible, else the first visible column in visual order,
    // else 0.
    const QModelIndex current = m_view->currentIndex();
    if (current.isValid() && !m_view->isColumnHidden(current.column()))
        return current.column();
    const QHeaderView *h = m_view->header();
    for (int v = 0; v < h->count(); ++v) {
        const int logical = h->logicalIndex(v);
        if (!h->isSectionHidden(logical))
            return logical;
    }
    return 0;
}

void DataGrid::setFocusedColumn(int column)
{
    const QModelIndex current = m_view->currentIndex();
    // The row stays the same. Without a current row nothing changes.
    if (current.isValid() && column >= 0 && column < m_columns.size())
        m_view->setCurrentIndex(current.siblingAtColumn(column));
}

QModelIndex DataGrid::findPrefix(const QString &prefix, int column)
{
    if (!m_model)
        return {};
    auto matches = [&](const QModelIndex &index) {
        // Matching is a case-insensitive prefix of the model's display text for that column.
        return m_model->displayText(index, column).startsWith(prefix, Qt::CaseInsensitive);
    };
    if (m_model->isGrouped()) {
        // When grouped, only expanded groups are searched, each read on until a match or until it
        // has nothing more.
        for (int g = 0; g < m_model->rowCount(); ++g) {
            const QModelIndex group = m_model->index(g, 0);
            if (!m_view->isExpanded(group))
                continue;
            int row = 0;
            for (;;) {
                // row carries over between fetches, so rows already checked are not checked again.
                for (; row < m_model->rowCount(group); ++row) {
                    const QModelIndex index = m_model->index(row, column, group);
                    if (matches(index))
                        return index;
                }
                if (!m_model->canFetchRows(group))
                    break;
                m_model->fetchRows(group);
            }
        }
        return {};
    }
    int row = 0;
    bool asked = false;
    for (;;) {
        for (; row < m_model->rowCount(); ++row) {
            const QModelIndex index = m_model->index(row, column);
            if (matches(index))
                return index;
        }
        if (!m_model->canFetchRows({}))
            return {};
        if (!asked) {
            // Before the first read, the model may answer that no row can start with the prefix.
            // The search then stops without reading further.
            if (!m_model->mayStartWith(column, prefix))
                return {};
            asked = true;
        }
        m_model->fetchRows({});
    }
}

bool DataGrid::searchFor(const QString &text)
{
    const QModelIndex index = findPrefix(text, focusedColumn());
    if (!index.isValid())
        return false;
    // The flag keeps currentChanged from clearing the search text during this move.
    m_searching = true;
    setFocusedIndex(index);
    m_searching = false;
    // The text is stored only on a match, so a failed keystroke leaves the earlier text.
    m_searchText = text;
    return true;
}

bool DataGrid::handleKey(QKeyEvent *event)
{
    // Every key is announced before the grid acts on it. A true result means the view's default
    // handling is skipped.
    emit keyPressed(event);
    const int key = event->key();
    // Home and End (with or without Ctrl) go to the list's first and last rows, not to those
    // of the rows read so far.
    if ((key == Qt::Key_End || key == Qt::Key_Home) && m_model && !m_model->isGrouped()
        && !(event->modifiers() & (Qt::ShiftModifier | Qt::AltModifier))) {
        if (key == Qt::Key_End)
            goLast();
        else
            goFirst();
        return true;
    }
    // Enter opens or closes a group row and reports a data row. The key is taken even with no
    // current row.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        const QModelIndex current = m_view->currentIndex();
        if (m_model && m_model->isGroupRow(current))
            m_view->setExpanded(current.siblingAtColumn(0), !m_view->isExpanded(current.siblingAtColumn(0)));
        else if (current.isValid())
            emit enterPressed();
        return true;
    }
    if (!m_incrementalSearch)
        return false;
    if (key == Qt::Key_Escape) {
        // Escape is taken only when it clears typed text. Otherwise it goes on to the view.
        if (m_searchText.isEmpty())
            return false;
        m_searchText.clear();
        return true;
    }
    if (key == Qt::Key_Backspace) {
        // "ABC" becomes "AB", and the focus moves to the first match for "AB" if there is one.
        // Without a match the text is still shortened and the focus stays put.
        if (!m_searchText.isEmpty()) {
            const QString shorter = m_searchText.left(m_searchText.size() - 1);
            if (shorter.isEmpty() || !searchFor(shorter))
                m_searchText = shorter;
        }
        return true;
    }
    const QString text = event->text();
    // A printable key without Ctrl or Alt extends the search and is always taken. If "AB" + "X"
    // matches nothing, the text stays "AB".
    if (!text.isEmpty() && text.at(0).isPrint() && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        searchFor(m_searchText + text);
        return true;
    }
    return false;
}

// ---- row indicator ----

void DataGrid::setRowIndicatorVisible(bool visible)
{
    m_indicator->setVisible(visible);
}

bool DataGrid::isRowIndicatorVisible() const
{
    // This reports the grid's own setting, as isFooterVisible does.
    return !m_indicator->isHidden();
}

// ---- focus ----

QModelIndex DataGrid::focusedIndex() const
{
    return m_view->currentIndex();
}

bool DataGrid::hasFocusedRecord() const
{
    // False for group rows and for no current row.
    return m_model && m_model->isDataRow(m_view->currentIndex());
}

GridRecord DataGrid::focusedRecord() const
{
    return m_model ? m_model->record(m_view->currentIndex()) : GridRecord();
}

QVariant DataGrid::focusedValue(const QString &field) const
{
    return m_model ? m_model->value(m_view->currentIndex(), field) : QVariant();
}

int DataGrid::focusedRecordId() const
{
    return m_model ? m_model->recordId(m_view->currentIndex()) : -1;
}

bool DataGrid::setFocusedIndex(const QModelIndex &index)
{
    // Only a valid index of the grid's current model is accepted.
    if (!m_model || !index.isValid() || index.model() != m_model)
        return false;
    // A row inside a group opens its group first.
    if (index.parent().isValid())
        m_view->expand(index.parent());
    // The focus keeps its current column, falling back to the given index when that sibling is
    // invalid.
    const QModelIndex target = index.siblingAtColumn(focusedColumn());
    m_view->setCurrentIndex(target.isValid() ? target : index);
    m_view->scrollTo(m_view->currentIndex());
    return true;
}

bool DataGrid::setFocusedRecordId(int record)
{
    // False when the model has no index for that record.
    return m_model && setFocusedIndex(m_model->indexOfRecord(record));
}

QString DataGrid::keyField() const
{
    // A key field set on the grid takes precedence over the model's.
    if (!m_keyField.isEmpty() || !m_model)
        return m_keyField;
    return m_model->keyField();
}

bool DataGrid::locate(const QString &field, const QVariant &value)
{
    // False when the model finds no row for the value.
    return m_model && setFocusedIndex(m_model->locate(field, value));
}

void DataGrid::goFirst()
{
    if (!m_model)
        return;
    if (m_model->canFetchAbove()) {
        // Held around another row: the list from its first row again.
        m_focusRemembered = true;
        m_focusedBeforeReset = -1;
        m_keyBeforeReset.clear();
        m_model->openAtStart();
        m_focusRemembered = false;
    }
    if (m_model->rowCount() > 0)
        setFocusedIndex(m_model->index(0, 0));
}

void DataGrid::goLast()
{
    if (!m_model)
        return;
    // Grouped lists and lists with nothing more to read keep their rows as they are.
    if (!m_model->isGrouped() && m_model->canFetchRows({})) {
        m_focusRemembered = true;
        m_focusedBeforeReset = -1;
        m_keyBeforeReset.clear();
        // openAtEnd reports whether the model could open the list at its end. If not, the loop
        // reads every remaining batch.
        const bool atEnd = m_model->openAtEnd();
        m_focusRemembered = false;
        // A model that cannot read its end backwards reads on to it.
        while (!atEnd && m_model->canFetchRows({}))
            m_model->fetchRows({});
    }
    const int rows = m_model->rowCount();
    if (rows > 0)
        setFocusedIndex(m_model->index(rows - 1, 0));
}

bool DataGrid::focusKey(const QVariant &value)
{
    const QString field = keyField();
    // Without a model, a key field or a value, the focus goes to the first row and the call
    // reports failure.
    if (!m_model || field.isEmpty() || value.isNull()) {
        goFirst();
        return false;
    }
    // The model presents its rows again around the row: the focus comes back to it.
    m_focusRemembered = true;
    m_focusedBeforeReset = -1;
    m_keyFieldBeforeReset = field;
    m_keyBeforeReset = value;
    // A reset during openAt restores the focus to the row with this key through focusAfterReset.
    QModelIndex found = m_model->openAt(field, value);
    // A reset would have cleared the flag in focusAfterReset, so a flag still set means the model
    // did not reset.
    if (m_focusRemembered) {
        // No reset happened: nothing to bring back.
        m_focusRemembered = false;
        m_keyBeforeReset.clear();
    }
    if (!found.isValid())
        found = m_model->locate(field, value, KeepFocusRows);
    if (setFocusedIndex(found))
        return true;
    goFirst();
    return false;
}

void DataGrid::goPrior()
{
    const QModelIndex current = m_view->currentIndex();
    if (!current.isValid()) {
        // With no current row the focus goes to the first row. At the top row nothing moves.
        goFirst();
        return;
    }
    const QModelIndex above = m_view->indexAbove(current);
    if (above.isValid())
        setFocusedIndex(above);
}

void DataGrid::goNext()
{
    const QModelIndex current = m_view->currentIndex();
    if (!current.isValid()) {
        goFirst();
        return;
    }
    // indexBelow follows the view's order, through the rows of open groups.
    QModelIndex below = m_view->indexBelow(current);
    if (!below.isValid() && m_model) {
        // At the last row held: read on when the list has more.
        const QModelIndex parent = m_model->isGroupRow(current) ? current.siblingAtColumn(0) : current.parent();
        if (m_model->canFetchRows(parent)) {
            m_model->fetchRows(parent);
            below = m_view->indexBelow(current);
        }
    }
    if (below.isValid())
        setFocusedIndex(below);
}

} // namespace frota::ui
