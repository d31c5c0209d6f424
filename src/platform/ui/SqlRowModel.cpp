#include "platform/ui/SqlRowModel.h"

#include <climits>
#include <memory>
#include <sqlite3.h>
#include <algorithm>
#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPointer>
#include <QThread>
#include <QSqlDriver>
#include <QLabel>
#include <QSqlRecord>
#include <QStatusBar>
#include <QWidget>

#include "platform/ui/WaitIndicator.h"

namespace frota::ui {

namespace {

// A LIKE pattern for "starts with `prefix`", with '\' as the escape character.
QString prefixPattern(const QString &prefix)
{
    QString escaped;
    for (const QChar c : prefix) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    return escaped + QLatin1Char('%');
}

int g_slowStatementMs = 300;

// The user's input while a new order or grouping of the list is read: held, and given back in its
// order once the statement has ended. A press on the list's header (another sort or grouping) or
// Enter elsewhere in its window (a filter applied) asks for a new list: the statement running is
// stopped, and the held input then makes the new request.
class InputHold : public QObject {
public:
    explicit InputHold(const QAbstractItemModel *list)
        : m_list(list), m_modal(QApplication::activeModalWidget()), m_popup(QApplication::activePopupWidget())
    {
        qApp->installEventFilter(this);
    }
    ~InputHold() override
    {
        qApp->removeEventFilter(this);
        for (auto &[receiver, event] : m_held) {
            if (receiver)
                QCoreApplication::postEvent(receiver, event.release());
        }
    }
    InputHold(const InputHold &) = delete;
    InputHold &operator=(const InputHold &) = delete;

    bool newListAsked() const { return m_newList; }

protected:
    bool eventFilter(QObject *receiver, QEvent *event) override
    {
        // Held as the window gets it, before the focus moves or a widget sees it. A dialog or
        // menu opened meanwhile (by a timer) gets its input: it could not be answered otherwise.
        const bool input = event->type() == QEvent::Shortcut
                           || (event->isInputEvent() && event->type() != QEvent::ShortcutOverride);
        if (!input || QApplication::activeModalWidget() != m_modal || QApplication::activePopupWidget() != m_popup)
            return false;
        m_newList = m_newList || asksNewList(target(receiver, event), event);
        m_held.emplace_back(receiver, std::unique_ptr<QEvent>(event->clone()));
        return true;
    }

private:
    // The widget the input is meant for.
    static QWidget *target(QObject *receiver, QEvent *event)
    {
        if (receiver->isWidgetType())
            return static_cast<QWidget *>(receiver);
        if (!receiver->isWindowType())
            return nullptr;
        if (event->type() == QEvent::KeyPress)
            return QApplication::focusWidget();
        if (event->type() == QEvent::MouseButtonPress)
            return QApplication::widgetAt(static_cast<QMouseEvent *>(event)->globalPosition().toPoint());
        return nullptr;
    }

    bool showsList(const QWidget *w) const
    {
        for (; w; w = w->parentWidget()) {
            if (auto *view = qobject_cast<const QAbstractItemView *>(w); view && view->model() == m_list)
                return true;
        }
        return false;
    }

    bool asksNewList(QWidget *w, QEvent *event) const
    {
        if (!w)
            return false;
        if (event->type() == QEvent::MouseButtonPress) {
            for (const QWidget *p = w; p; p = p->parentWidget()) {
                if (auto *header = qobject_cast<const QHeaderView *>(p))
                    return header->model() == m_list;
            }
            return false;
        }
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent *>(event)->key();
        if ((key != Qt::Key_Return && key != Qt::Key_Enter) || showsList(w))
            return false;
        const auto views = w->window()->findChildren<QAbstractItemView *>();
        return std::any_of(views.begin(), views.end(), [this](const QAbstractItemView *v) { return v->model() == m_list; });
    }

    const QAbstractItemModel *m_list;
    const QPointer<QWidget> m_modal;
    const QPointer<QWidget> m_popup;
    std::vector<std::pair<QPointer<QObject>, std::unique_ptr<QEvent>>> m_held;
    bool m_newList = false;
};

// A statement of the list that runs long (a sort no index serves, the groups of a long list):
// after a moment the wait cursor and the wait text show, and the windows are drawn again now
// and then while it runs, through SQLite's progress callback. The user's input waits until it
// ends; the list is marked busy meanwhile, so that nothing drawn or timed runs another statement
// on its connection. A statement of a new order or grouping (`stoppable`) is stopped when the
// input held asks for a new list, and `stopped` is then set.
class SlowStatement {
public:
    SlowStatement(const QSqlDatabase &db, bool &busy, const QAbstractItemModel *stoppable = nullptr,
                  bool *stopped = nullptr)
        : m_busy(busy), m_stopped(stopped)
    {
        if (!qobject_cast<QApplication *>(QCoreApplication::instance()) || !db.isOpen() || !db.driver())
            return;
        const QVariant v = db.driver()->handle();
        if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
            return;
        m_handle = *static_cast<sqlite3 *const *>(v.constData());
        if (!m_handle)
            return;
        m_busy = true;
        if (stoppable && QThread::currentThread() == QCoreApplication::instance()->thread())
            m_hold = std::make_unique<InputHold>(stoppable);
        m_timer.start();
        sqlite3_progress_handler(m_handle, 20000, &SlowStatement::progress, this);
    }
    ~SlowStatement()
    {
        if (!m_handle)
            return;
        sqlite3_progress_handler(m_handle, 0, nullptr, nullptr);
        m_indicator.reset();
        m_hold.reset();   // the input held goes back to the event loop
        m_busy = false;
    }
    SlowStatement(const SlowStatement &) = delete;
    SlowStatement &operator=(const SlowStatement &) = delete;

private:
    static int progress(void *self)
    {
        auto *s = static_cast<SlowStatement *>(self);
        if (s->stop())
            return 1;
        const qint64 ms = s->m_timer.elapsed();
        if (ms < g_slowStatementMs)
            return 0;
        if (!s->m_indicator)
            s->m_indicator = std::make_unique<WaitIndicator>(QStringLiteral("Aguardando o banco de dados…"));
        else if (ms - s->m_drawn >= 100)
            s->drawWindows();
        else
            return 0;
        s->m_drawn = s->m_timer.elapsed();
        return s->stop() ? 1 : 0;
    }

    // Holding the input, the windows may take it now (it goes to the hold, not to them).
    void drawWindows()
    {
        if (m_hold)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        else
            WaitIndicator::repaintWindows();
    }

    bool stop()
    {
        if (!m_hold || !m_hold->newListAsked())
            return false;
        if (m_stopped)
            *m_stopped = true;
        return true;
    }

    bool &m_busy;
    bool *m_stopped;
    sqlite3 *m_handle = nullptr;
    QElapsedTimer m_timer;
    qint64 m_drawn = 0;
    std::unique_ptr<InputHold> m_hold;
    std::unique_ptr<WaitIndicator> m_indicator;
};

} // namespace

void SqlRowModel::setSlowStatementMs(int ms)
{
    g_slowStatementMs = ms;
}

SqlRowModel::SqlRowModel(QObject *parent) : GridModel(parent) {}

SqlRowModel::~SqlRowModel() = default;

bool SqlRowModel::setQuery(const SqlListSource &source)
{
    m_source = source;
    m_ownProvider = std::make_unique<SqlSummaryProvider>(m_source);
    m_fields.clear();
    m_anchor = Anchor::Start;
    return open();
}

bool SqlRowModel::setQuery(const QSqlDatabase &db, const QString &select, const QVariantList &bindValues,
                           const QString &keyOrder)
{
    return setQuery(SqlListSource{db.connectionName(), select, bindValues, keyOrder});
}

bool SqlRowModel::setQuery(db::Connection &connection, const QString &select, const QVariantList &bindValues,
                           const QString &keyOrder)
{
    SqlListSource source{QString(), select, bindValues, keyOrder};
    source.connection = &connection;
    return setQuery(source);
}

bool SqlRowModel::refresh()
{
    if (m_source.select.isEmpty())
        return false;
    m_anchor = Anchor::Start;
    return open();
}

void SqlRowModel::close()
{
    beginResetModel();
    forgetRows();
    m_open = false;
    m_anchor = Anchor::Start;
    endResetModel();
    invalidateSummaries();
}

bool SqlRowModel::isActive() const
{
    return m_open;
}

SummaryProvider *SqlRowModel::ownProvider()
{
    if (!m_ownProvider)
        m_ownProvider = std::make_unique<SqlSummaryProvider>(m_source);
    return m_ownProvider.get();
}

void SqlRowModel::forgetRows()
{
    m_cursors.clear();
    m_rows.clear();
    m_flat.clear();
    m_groups.clear();
}

bool SqlRowModel::exclusiveCursor() const
{
    return m_source.database().driverName() != QLatin1String("QSQLITE");
}

void SqlRowModel::rebuild()
{
    // A new order or grouping presents the same rows: the summaries stay.
    m_anchor = Anchor::Start;
    if (m_source.select.isEmpty())
        return;
    m_mayStop = orderChanging();
    open(false);
    m_mayStop = false;
}

bool SqlRowModel::canAnchor() const
{
    // The end of any order reads backwards; a row's place is known by its key in key order only.
    return !isGrouped() && !keyField().isEmpty() && (m_anchor != Anchor::Key || sortKeys().isEmpty());
}

bool SqlRowModel::open(bool rowsChanged)
{
    beginResetModel();
    // A new order may be stopped by a newer request: what the list holds is kept until then.
    struct {
        std::vector<QVariantList> rows;
        QList<int> flat;
        QList<Group> groups;
        std::map<int, Cursor> cursors;
        Anchor anchor = Anchor::Start;
        QVariant anchorValue;
        bool open = false;
    } before;
    if (m_mayStop) {
        if (exclusiveCursor())
            pauseCursors(INT_MIN);
        before.rows = std::move(m_rows);
        before.flat = std::move(m_flat);
        before.groups = std::move(m_groups);
        before.cursors = std::move(m_cursors);
        before.anchor = m_anchor;
        before.anchorValue = m_anchorValue;
        before.open = m_open;
    }
    forgetRows();
    m_error = QSqlError();
    m_stopped = false;
    m_open = true;
    bool ok = true;
    if (isGrouped()) {
        {
            SlowStatement slow(m_source.database(), m_busy, m_mayStop ? this : nullptr, &m_stopped);
            ok = loadGroups(m_groups);
        }
        if (!ok) {
            const bool own = summaryProvider() == ownProvider();
            m_error = own && m_ownProvider->lastError().isValid()
                          ? m_ownProvider->lastError()
                          : QSqlError(QString(), QStringLiteral("The groups of the list could not be read"),
                                      QSqlError::StatementError);
        }
    } else {
        if (m_anchor != Anchor::Start && !canAnchor())
            m_anchor = Anchor::Start;
        Cursor &below = m_cursors[-1];
        if (m_anchor == Anchor::End)
            below.atEnd = true;
        else if ((ok = startCursor(-1, below)))
            readInto(below, false);
        if (ok && m_anchor != Anchor::Start) {
            Cursor &above = m_cursors[kAbove];
            if ((ok = startCursor(kAbove, above)))
                readInto(above, true);
        }
        ok = ok && !m_error.isValid();
    }
    if (!ok && m_stopped) {
        // Stopped for a newer request: the rows, their order and grouping stay as they were.
        forgetRows();
        m_rows = std::move(before.rows);
        m_flat = std::move(before.flat);
        m_groups = std::move(before.groups);
        m_cursors = std::move(before.cursors);
        m_anchor = before.anchor;
        m_anchorValue = before.anchorValue;
        m_open = before.open;
        m_error = QSqlError();
        restoreOrder(m_heldKeys, m_heldGroup);
        endResetModel();
        return false;
    }
    if (!ok) {
        forgetRows();
        m_open = false;
        m_anchor = Anchor::Start;
    } else {
        m_heldKeys = sortKeys();
        m_heldGroup = groupField();
    }
    endResetModel();
    if (rowsChanged || !ok)
        invalidateSummaries();
    return ok;
}

void SqlRowModel::readInto(Cursor &cursor, bool above)
{
    std::vector<QVariantList> chunk;
    readChunk(cursor, chunk);
    if (!above) {
        for (QVariantList &row : chunk) {
            m_flat.append(int(m_rows.size()));
            m_rows.push_back(std::move(row));
        }
        return;
    }
    prependReversed(chunk);
}

void SqlRowModel::prependReversed(std::vector<QVariantList> &chunk)
{
    // Read backwards: the nearest row first.
    QList<int> ids;
    ids.reserve(qsizetype(chunk.size()));
    for (auto it = chunk.rbegin(); it != chunk.rend(); ++it) {
        ids.append(int(m_rows.size()));
        m_rows.push_back(std::move(*it));
    }
    m_flat = ids + m_flat;
}

QModelIndex SqlRowModel::openAt(const QString &field, const QVariant &value)
{
    if (!m_open || isGrouped() || !sortKeys().isEmpty() || keyField().isEmpty() || value.isNull()
        || field.compare(keyField(), Qt::CaseInsensitive) != 0)
        return {};
    const int fi = fieldIndex(field);
    const auto held = [&]() -> QModelIndex {
        for (int row = 0; fi >= 0 && row < m_flat.size(); ++row) {
            if (gridvalues::compare(storedValue(m_flat.at(row), fi), value) == 0)
                return index(row, 0);
        }
        return {};
    };
    if (const QModelIndex found = held(); found.isValid())
        return found;
    // Only a row the list holds: otherwise the rows stay as they are.
    beforeSummaries();
    {
        QSqlQuery q(m_source.database());
        const QString sql = QStringLiteral("SELECT CASE WHEN EXISTS (SELECT 1 FROM (") + m_source.select
                            + QStringLiteral(") grid_q WHERE ") + sqllist::fieldName(m_source.database(), field)
                            + QStringLiteral(" = ?) THEN 1 ELSE 0 END");
        if (!sqllist::run(q, m_source, sql, {value}) || !q.next() || q.value(0).toInt() == 0)
            return {};
    }
    m_anchor = Anchor::Key;
    m_anchorValue = value;
    if (!open(false))
        return {};
    return held();
}

bool SqlRowModel::openAtEnd()
{
    if (!m_open || isGrouped() || keyField().isEmpty() || !canFetch(-1))
        return false;
    m_anchor = Anchor::End;
    m_anchorValue.clear();
    return open(false);
}

bool SqlRowModel::openAtStart()
{
    if (!m_open || m_anchor == Anchor::Start)
        return false;
    m_anchor = Anchor::Start;
    return open(false);
}

bool SqlRowModel::canFetchAbove() const
{
    if (!m_open || isGrouped())
        return false;
    const auto it = m_cursors.find(kAbove);
    return it != m_cursors.end() && !it->second.atEnd;
}

void SqlRowModel::fetchAbove()
{
    if (!canFetchAbove() || m_busy)
        return;
    Cursor &cursor = m_cursors[kAbove];
    if (!cursor.query && !startCursor(kAbove, cursor))
        return;
    std::vector<QVariantList> chunk;
    readChunk(cursor, chunk);
    if (chunk.empty())
        return;
    beginInsertRows(QModelIndex(), 0, int(chunk.size()) - 1);
    prependReversed(chunk);
    endInsertRows();
}

QString SqlRowModel::groupCondition(int group, QVariantList &extra) const
{
    if (group < 0 || group >= m_groups.size())
        return {};
    const QString g = sqllist::fieldName(m_source.database(), groupField());
    const QVariant &value = m_groups.at(group).summary.value;
    if (value.isNull())
        return g + QStringLiteral(" IS NULL");
    extra << value;
    return g + QStringLiteral(" = ?");
}

bool SqlRowModel::startCursor(int group, Cursor &cursor)
{
    if (exclusiveCursor())
        pauseCursors(group);
    QVariantList extra;
    QString where = groupCondition(group, extra);
    QString sql;
    if (group < 0 && m_anchor != Anchor::Start) {
        // Around the anchor: from its key on, or before it (or from the end) backwards.
        const QString key = sqllist::fieldName(m_source.database(), keyField());
        if (m_anchor == Anchor::Key) {
            where = key + (group == kAbove ? QStringLiteral(" < ?") : QStringLiteral(" >= ?"));
            extra << m_anchorValue;
        }
        if (group == kAbove) {
            // The same order reversed, the key last (NULLs come first ascending and last
            // descending alike, so the reversed order is the exact mirror).
            QList<SortKey> keys;
            for (SortKey k : sortKeys()) {
                k.order = k.order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
                keys << k;
            }
            keys << SortKey{keyField(), Qt::DescendingOrder};
            SqlListSource reversed = m_source;
            reversed.keyOrder.clear();
            sql = sqllist::rowsStatement(reversed, keys, where);
        }
    }
    if (sql.isEmpty())
        sql = sqllist::rowsStatement(m_source, sortKeys(), where);
    cursor.query = std::make_unique<QSqlQuery>(m_source.database());
    bool ran = false;
    {
        // The statement and its first row: where a sort without an index does its work.
        SlowStatement slow(m_source.database(), m_busy, m_mayStop ? this : nullptr, &m_stopped);
        ran = sqllist::run(*cursor.query, m_source, sql, extra, &m_error);
    }
    if (!ran) {
        cursor.query.reset();
        cursor.atEnd = true;
        return false;
    }
    if (m_fields.isEmpty()) {
        const QSqlRecord rec = cursor.query->record();
        for (int i = 0; i < rec.count(); ++i)
            m_fields << rec.fieldName(i);
    }
    // Resuming a paused cursor: skip what the model already holds.
    for (qint64 i = 0; i < cursor.delivered; ++i) {
        if (!cursor.query->next()) {
            cursor.atEnd = true;
            cursor.query.reset();
            break;
        }
    }
    return true;
}

void SqlRowModel::pauseCursors(int except)
{
    for (auto &[group, cursor] : m_cursors) {
        if (group != except && cursor.query && !cursor.atEnd)
            cursor.query.reset();
    }
}

void SqlRowModel::beforeSummaries()
{
    if (exclusiveCursor())
        pauseCursors(INT_MIN);
}

void SqlRowModel::readChunk(Cursor &cursor, std::vector<QVariantList> &out)
{
    if (!cursor.query || cursor.atEnd)
        return;
    QSqlQuery &q = *cursor.query;
    const int columns = m_fields.size();
    while (int(out.size()) < m_fetchSize) {
        if (!q.next()) {
            if (q.lastError().isValid())
                m_error = q.lastError();
            cursor.atEnd = true;
            cursor.query.reset();   // releases the statement (and the database's read lock)
            break;
        }
        QVariantList row;
        row.reserve(columns);
        for (int i = 0; i < columns; ++i)
            row << q.value(i);
        out.push_back(std::move(row));
        ++cursor.delivered;
    }
}

bool SqlRowModel::canFetch(int group) const
{
    if (!m_open)
        return false;
    const auto it = m_cursors.find(group);
    if (it == m_cursors.end())
        return group >= 0 && group < m_groups.size() && m_groups.at(group).summary.rowCount > 0;
    return !it->second.atEnd;
}

void SqlRowModel::fetch(int group)
{
    if (!canFetch(group) || m_busy)
        return;
    Cursor &cursor = m_cursors[group];
    if (!cursor.query && !startCursor(group, cursor))
        return;
    std::vector<QVariantList> chunk;
    readChunk(cursor, chunk);
    if (chunk.empty())
        return;
    QList<int> &target = group < 0 ? m_flat : m_groups[group].records;
    const QModelIndex parent = group < 0 ? QModelIndex() : createIndex(group, 0, quintptr(0));
    const int first = target.size();
    beginInsertRows(parent, first, first + int(chunk.size()) - 1);
    for (QVariantList &row : chunk) {
        target.append(int(m_rows.size()));
        m_rows.push_back(std::move(row));
    }
    endInsertRows();
}

QVariant SqlRowModel::storedValue(int record, int field) const
{
    if (record < 0 || record >= int(m_rows.size()))
        return {};
    const QVariantList &row = m_rows[size_t(record)];
    return field >= 0 && field < row.size() ? row.at(field) : QVariant();
}

QModelIndex SqlRowModel::locate(const QString &field, const QVariant &value, int rowLimit)
{
    const auto within = [rowLimit](qsizetype row) { return rowLimit < 0 || row < rowLimit; };
    if (!m_open)
        return {};
    const QString f = sqllist::fieldName(m_source.database(), field);
    if (!isGrouped()) {
        // Among the rows already held, then ask the database before reading on.
        const int fi = fieldIndex(field);
        if (fi >= 0) {
            for (int row = 0; row < m_flat.size() && (within(row) || m_anchor != Anchor::Start); ++row) {
                if (gridvalues::compare(storedValue(m_flat.at(row), fi), value) == 0)
                    return index(row, 0);
            }
        }
        // Held around another row: the search starts from the list's first row.
        if (m_anchor != Anchor::Start) {
            openAtStart();
            return locate(field, value, rowLimit);
        }
        if (!canFetch(-1) || !within(m_flat.size()))
            return {};
        beforeSummaries();
        QSqlQuery q(m_source.database());
        const QString sql = QStringLiteral("SELECT CASE WHEN EXISTS (SELECT 1 FROM (") + m_source.select
                            + QStringLiteral(") grid_q WHERE ") + f + QStringLiteral(" = ?) THEN 1 ELSE 0 END");
        if (!sqllist::run(q, m_source, sql, {value}) || !q.next() || q.value(0).toInt() == 0)
            return {};
        return GridModel::locate(field, value, rowLimit);
    }
    // Grouped: find the row's group first, then read that group until the row comes.
    beforeSummaries();
    QSqlQuery q(m_source.database());
    const QString g = sqllist::fieldName(m_source.database(), groupField());
    const QString sql = QStringLiteral("SELECT ") + g + QStringLiteral(" FROM (") + m_source.select
                        + QStringLiteral(") grid_q WHERE ") + f + QStringLiteral(" = ?");
    if (!sqllist::run(q, m_source, sql, {value}) || !q.next())
        return {};
    const QVariant groupValue = q.value(0);
    q.finish();
    for (int group = 0; group < m_groups.size(); ++group) {
        const QVariant &v = m_groups.at(group).summary.value;
        if (v.isNull() != groupValue.isNull() || gridvalues::compare(v, groupValue) != 0)
            continue;
        int row = 0;
        for (;;) {
            if (m_fields.isEmpty() && canFetch(group))
                fetch(group);
            const int fi = fieldIndex(field);
            const QList<int> &records = m_groups.at(group).records;
            for (; fi >= 0 && row < records.size() && within(row); ++row) {
                if (gridvalues::compare(storedValue(records.at(row), fi), value) == 0)
                    return createIndex(row, 0, quintptr(group + 1));
            }
            if (!canFetch(group) || !within(m_groups.at(group).records.size()))
                return {};
            fetch(group);
        }
    }
    return {};
}

bool SqlRowModel::mayStartWith(int column, const QString &prefix)
{
    if (!m_open || isGrouped() || column < 0 || column >= columns().size() || prefix.isEmpty())
        return true;
    const GridColumn &c = columns().at(column);
    if (!c.format.isEmpty())
        return true;
    const int fi = fieldIndex(c.field);
    if (fi < 0)
        return true;
    // The kind of the field, from the rows held: only texts and whole numbers show their
    // stored value unchanged, so only for them can the database answer.
    QVariant sample;
    for (int record : std::as_const(m_flat)) {
        sample = storedValue(record, fi);
        if (!sample.isNull())
            break;
    }
    const QString f = sqllist::fieldName(m_source.database(), c.field);
    QString expression;
    const int type = sample.metaType().id();
    if (type == QMetaType::QString)
        expression = f;
    else if (type == QMetaType::LongLong || type == QMetaType::Int)
        expression = QStringLiteral("CAST(%1 AS VARCHAR(30))").arg(f);
    else
        return true;
    beforeSummaries();
    QSqlQuery q(m_source.database());
    const QString sql = QStringLiteral("SELECT CASE WHEN EXISTS (SELECT 1 FROM (") + m_source.select
                        + QStringLiteral(") grid_q WHERE ") + expression
                        + QStringLiteral(" LIKE ? ESCAPE '\\') THEN 1 ELSE 0 END");
    if (!sqllist::run(q, m_source, sql, {prefixPattern(prefix)}) || !q.next())
        return true;
    return q.value(0).toInt() != 0;
}

} // namespace frota::ui
