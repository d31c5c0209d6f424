#pragma once
// The model behind a DataGrid: rows with named fields, shown through the grid's column
// definitions, sorted by sort keys and optionally grouped by one field. Two kinds exist:
// SqlRowModel (rows of a statement, fetched in chunks as the view needs them) and
// MemoryRowModel (unbound rows the owner appends, changes and removes).
//
// Structure: ungrouped, every top-level row is a data row. Grouped, the top-level rows are the
// groups (value, row count, group summaries) and their children are the data rows.
//
// Rows are "records": a record id names one row of the model's own storage (for the memory
// model the position in the order of appending, for the SQL model the order of fetching).

#include <memory>
#include <QAbstractItemModel>
#include <QList>

#include "platform/ui/GridTypes.h"
#include "platform/ui/SummaryProvider.h"

namespace frota::ui {

class GridModel : public QAbstractItemModel {
    Q_OBJECT
public:
    enum Role {
        RawValueRole = Qt::UserRole + 1,   // the field's raw value (data rows)
        GroupLabelRole,                    // group rows: "Caption: value"
        IsGroupRole,                       // bool
    };

    explicit GridModel(QObject *parent = nullptr);
    ~GridModel() override;

    // Columns shown (the grid passes its definitions here).
    void setColumns(const QList<GridColumn> &columns);
    const QList<GridColumn> &columns() const { return m_columns; }
    int columnOf(const QString &field) const;
    // The display format of the column showing `field` (empty when none shows it).
    QString formatOf(const QString &field) const;

    // Fields of the rows, in their order.
    virtual QStringList fieldNames() const = 0;
    int fieldIndex(const QString &field) const;

    // Summary definitions of the footer and of the group rows.
    void setFooterItems(const QList<SummaryItem> &items);
    const QList<SummaryItem> &footerItems() const { return m_footerItems; }
    void setGroupItems(const QList<SummaryItem> &items);
    const QList<SummaryItem> &groupItems() const { return m_groupItems; }
    // The provider of footer and group summaries; by default the model's own (aggregate
    // statements for a SQL model, the rows for a memory model). nullptr restores the default.
    void setSummaryProvider(std::shared_ptr<SummaryProvider> provider);
    SummaryProvider *summaryProvider() const;

    // Footer values, one per footer item; computed on the first request after every load or
    // change and kept until the next.
    QList<SummaryValue> footerValues();
    // Number of rows of the whole list (not just the fetched ones).
    qint64 recordCount();

    // Sorting and grouping; the rows are presented again in the new order.
    void setSortKeys(const QList<SortKey> &keys);
    const QList<SortKey> &sortKeys() const { return m_sortKeys; }
    void setGroupField(const QString &field);   // empty: not grouped
    const QString &groupField() const { return m_groupField; }
    bool isGrouped() const { return !m_groupField.isEmpty(); }
    // Direction of the groups: that of the group field's sort key, ascending otherwise.
    Qt::SortOrder groupOrder() const;

    bool isGroupRow(const QModelIndex &index) const;
    bool isDataRow(const QModelIndex &index) const { return index.isValid() && !isGroupRow(index); }
    // The group of a group row (nullptr for other indexes).
    const GroupSummary *groupAt(const QModelIndex &index) const;
    int recordId(const QModelIndex &index) const;   // -1 for group rows and invalid indexes
    QModelIndex indexOfRecord(int record) const;    // among the rows presented so far
    // True when a record id names the same row after the rows are presented again (memory
    // lists); a SQL list numbers its rows anew on every load.
    virtual bool keepsRecordIds() const { return false; }
    // The field that names a record when the list has a one-column key (the column its order
    // ends with): the grid keeps the focus on that record when the rows are presented again.
    // Empty when the list has none.
    virtual QString keyField() const { return {}; }
    // `order` when it names one column ("CODIGO", "C.CODIGO" gives "CODIGO"), else empty.
    static QString singleKeyField(const QString &order);
    QVariant value(const QModelIndex &index, const QString &field) const;
    GridRecord record(const QModelIndex &index) const;
    // The text the cell of `column` shows for a data row.
    QString displayText(const QModelIndex &index, int column) const;

    // Further rows of the list (invalid parent) or of a group row. The grid asks for them when
    // the end of what is held comes into view; Qt's own views are not told (canFetchMore is
    // false), since they would read ahead on every layout.
    bool canFetchRows(const QModelIndex &parent) const;
    void fetchRows(const QModelIndex &parent);

    // The first data row whose `field` equals `value`, fetching further rows as needed;
    // invalid when there is none. With a row limit, no row past the first `rowLimit` rows of
    // the list (or of a group) is read or looked at.
    virtual QModelIndex locate(const QString &field, const QVariant &value, int rowLimit = -1);
    // The list held from the row whose `field` equals `value`, without reading the rows before
    // it (those come as the view scrolls up); the index of that row, or invalid when the model
    // cannot read its rows that way or the list has no such row (the rows are then unchanged).
    virtual QModelIndex openAt(const QString &field, const QVariant &value) { return {}; }
    // The list held at its end, its last rows read without the rows before them; false when
    // the model cannot (the caller then reads on to the end).
    virtual bool openAtEnd() { return false; }
    // The list held from its first row again after openAt/openAtEnd; false when it already is.
    virtual bool openAtStart() { return false; }
    // Rows before the first row held (after openAt/openAtEnd), read as the view scrolls up.
    virtual bool canFetchAbove() const { return false; }
    virtual void fetchAbove() {}
    // False when no row of the list can show a text starting with `prefix` in `column`, so
    // that a search need not fetch further rows; true when it may (or when unknown).
    virtual bool mayStartWith(int column, const QString &prefix) { return true; }

    // QAbstractItemModel
    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    bool hasChildren(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

signals:
    // The footer values or the row count may have changed.
    void summariesChanged();

protected:
    struct Group {
        GroupSummary summary;
        QList<int> records;   // fetched rows, in view order
    };

    virtual QVariant storedValue(int record, int field) const = 0;
    // Presents the rows again after a change of sort keys, group field or group items.
    virtual void rebuild() = 0;
    // The default provider.
    virtual SummaryProvider *ownProvider() = 0;
    // Further rows of the flat list (group -1) or of a group.
    virtual bool canFetch(int group) const { return false; }
    virtual void fetch(int group) {}
    // Called before the provider runs a statement (a SQL model may have to pause its cursor).
    virtual void beforeSummaries() {}
    // False while the list is closed: no summaries are computed then.
    virtual bool isActive() const { return true; }
public:
    // True while the list's own statement runs and the windows are drawn meanwhile (a slow
    // sort): the list then reads and counts nothing else, and shows no empty text.
    virtual bool isBusy() const { return false; }
protected:

    // Forgets computed summaries; emits summariesChanged().
    void invalidateSummaries();
    // Group list for the current group field, from the provider; false on failure.
    bool loadGroups(QList<Group> &groups);
    // True while rebuild() runs for a new order or grouping (not for other changes).
    bool orderChanging() const { return m_orderChanging; }
    // Takes back an order and grouping that could not be applied (the rows stayed as they were).
    void restoreOrder(const QList<SortKey> &keys, const QString &groupField)
    {
        m_sortKeys = keys;
        m_groupField = groupField;
    }

    QList<int> m_flat;        // ungrouped: record ids in view order
    QList<Group> m_groups;    // grouped

private:
    QString groupLabel(const Group &group) const;
    QString groupCellText(const Group &group, int column) const;
    bool ensureTotals();

    QList<GridColumn> m_columns;
    QList<SummaryItem> m_footerItems;
    QList<SummaryItem> m_groupItems;
    QList<SortKey> m_sortKeys;
    QString m_groupField;
    std::shared_ptr<SummaryProvider> m_provider;
    std::optional<SummaryProvider::Totals> m_totals;
    bool m_totalsFailed = false;
    bool m_orderChanging = false;
};

} // namespace frota::ui
