#pragma once
// Rows of a database statement, fetched in chunks as the view needs them.
//
// The statement runs as a forward-only query; the first chunk is read when it opens and
// further chunks when the view scrolls near the end of what it holds (canFetchMore /
// fetchMore), so the first screen appears without reading the whole result. Sorting re-runs
// the statement with ORDER BY the sorted fields (then the list's key order); grouping reads
// the groups with one aggregate statement (GROUP BY the field, with the group summaries) and
// the rows of a group, again in chunks, when the group is expanded. Footer summaries and the
// row count come from an aggregate statement over the same statement and bound values.
//
// Values are kept as the driver gives them, decimals at high precision: read them with
// Currency::fromVariant (GridRecord::currency does).
//
// While rows remain to be fetched the query stays open. Drivers that allow one open result per
// connection (anything but SQLite) get their cursor closed before another statement runs on
// the connection; it is re-run and the rows already held are skipped when more are needed.

#include <map>
#include <memory>
#include <vector>
#include <QSqlError>
#include <QSqlQuery>

#include "platform/ui/GridModel.h"

namespace frota::ui {

class SqlRowModel : public GridModel {
    Q_OBJECT
public:
    explicit SqlRowModel(QObject *parent = nullptr);
    ~SqlRowModel() override;

    // Opens the list on `source` (see SqlListSource). False on a database error: the list is
    // then empty and closed, and lastError() tells why.
    bool setQuery(const SqlListSource &source);
    bool setQuery(const QSqlDatabase &db, const QString &select, const QVariantList &bindValues = {},
                  const QString &keyOrder = {});
    bool setQuery(db::Connection &connection, const QString &select, const QVariantList &bindValues = {},
                  const QString &keyOrder = {});
    // Runs the same statement again (after the data changed).
    bool refresh();
    // The list held around one row or at its end, without reading the rows before: see
    // GridModel::openAt and openAtEnd. An unsorted, ungrouped list with a one-column key reads
    // the rows from that row on (key >= value) and the rows before it backwards (key < value,
    // in reverse order) as the view scrolls up; the end of an ungrouped list with such a key,
    // sorted or not, is read in the reverse order of its statement. Rows do not change, so the
    // summaries are kept.
    QModelIndex openAt(const QString &field, const QVariant &value) override;
    bool openAtEnd() override;
    bool openAtStart() override;
    bool canFetchAbove() const override;
    void fetchAbove() override;
    // Empties and closes the list.
    void close();
    bool isOpen() const { return m_open; }
    QSqlError lastError() const { return m_error; }
    const SqlListSource &source() const { return m_source; }

    // Rows read per chunk (default 200).
    void setFetchSize(int rows) { m_fetchSize = rows > 0 ? rows : 1; }
    int fetchSize() const { return m_fetchSize; }
    // Number of rows read from the database so far (all groups).
    int fetchedCount() const { return int(m_rows.size()); }

    QStringList fieldNames() const override { return m_fields; }
    QString keyField() const override { return singleKeyField(m_source.keyOrder); }
    QModelIndex locate(const QString &field, const QVariant &value, int rowLimit = -1) override;
    bool isBusy() const override { return m_busy; }
    // After how long a statement of the list counts as slow: from then on the wait cursor and the
    // wait text show and the windows are drawn again now and then until it ends (the user's
    // input waits for it). 300 ms by default.
    static void setSlowStatementMs(int ms);
    bool mayStartWith(int column, const QString &prefix) override;

protected:
    QVariant storedValue(int record, int field) const override;
    void rebuild() override;
    SummaryProvider *ownProvider() override;
    bool canFetch(int group) const override;
    void fetch(int group) override;
    void beforeSummaries() override;
    bool isActive() const override;

private:
    struct Cursor {
        std::unique_ptr<QSqlQuery> query;   // null while paused or not yet opened
        qint64 delivered = 0;               // rows handed to the model
        bool atEnd = false;
    };

    // Where the rows held begin: at the list's first row, at the row of a key value (rows
    // before it are read backwards), or at its end.
    enum class Anchor { Start, Key, End };
    // Reads the list again from its anchor. `rowsChanged` forgets the summaries too (a reload);
    // a new order, grouping or anchor keeps them.
    bool open(bool rowsChanged = true);
    // The anchored reading is possible: ungrouped, a one-column key whose order can be
    // reversed, and unsorted for an anchor at a key.
    bool canAnchor() const;
    void readInto(Cursor &cursor, bool above);
    // Rows read backwards (the nearest first), put before those held.
    void prependReversed(std::vector<QVariantList> &chunk);
    QString groupCondition(int group, QVariantList &extra) const;
    bool startCursor(int group, Cursor &cursor);
    void pauseCursors(int except);
    void readChunk(Cursor &cursor, std::vector<QVariantList> &out);
    bool exclusiveCursor() const;
    // Drops the open cursors and every row and group read so far.
    void forgetRows();

    SqlListSource m_source;
    std::unique_ptr<SqlSummaryProvider> m_ownProvider;
    QStringList m_fields;
    std::vector<QVariantList> m_rows;
    std::map<int, Cursor> m_cursors;   // by group; -1 is the ungrouped list
    QSqlError m_error;
    bool m_open = false;
    bool m_busy = false;
    // A new order or grouping is being read, which a newer request may stop (m_stopped then).
    bool m_mayStop = false;
    bool m_stopped = false;
    // The order and grouping of the rows held.
    QList<SortKey> m_heldKeys;
    QString m_heldGroup;
    int m_fetchSize = 200;
    Anchor m_anchor = Anchor::Start;
    QVariant m_anchorValue;
    // The cursor of the rows before the first held, read backwards (in m_cursors).
    static constexpr int kAbove = -2;
};

} // namespace frota::ui
