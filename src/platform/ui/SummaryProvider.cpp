#include "platform/ui/SummaryProvider.h"

#include <cmath>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlQuery>

#include "core/Integers.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"

namespace frota::ui {

QSqlDatabase SqlListSource::database() const
{
    openError.clear();
    if (!connection)
        return QSqlDatabase::database(connectionName);
    try {
        return connection->database();
    } catch (const db::DbError &e) {
        openError = e.message();
        return {};
    }
}

namespace sqllist {

QString fieldName(const QSqlDatabase &db, const QString &field)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (plain.match(field).hasMatch() || !db.driver())
        return field;
    return db.driver()->escapeIdentifier(field, QSqlDriver::FieldName);
}

QString rowsStatement(const SqlListSource &source, const QList<SortKey> &keys, const QString &where)
{
    const QSqlDatabase db = source.database();
    QString sql = QStringLiteral("SELECT * FROM (") + source.select + QStringLiteral(") grid_q");
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    QStringList order;
    for (const SortKey &key : keys)
        order << fieldName(db, key.field) + (key.order == Qt::DescendingOrder ? QStringLiteral(" DESC") : QString());
    if (!source.keyOrder.isEmpty())
        order << source.keyOrder;
    if (!order.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
    return sql;
}

bool run(QSqlQuery &query, const SqlListSource &source, const QString &sql, const QVariantList &extra,
         QSqlError *error)
{
    query.setForwardOnly(true);
    query.setNumericalPrecisionPolicy(QSql::HighPrecision);
    bool ok = query.prepare(sql);
    if (ok) {
        for (const QVariant &v : source.bindValues)
            query.addBindValue(v);
        for (const QVariant &v : extra)
            query.addBindValue(v);
        ok = query.exec();
    }
    if (!ok) {
        const QSqlError e = !source.openError.isEmpty()
                                ? QSqlError(QString(), source.openError, QSqlError::ConnectionError)
                                : query.lastError();
        if (error)
            *error = e;
        if (source.connection)
            source.connection->statementFailed(e);
    }
    return ok;
}

} // namespace sqllist

namespace {

// The aggregate columns of `items`, appended to `columns`; reading them back goes through
// readValues() in the same order.
void appendAggregates(const QSqlDatabase &db, const QList<SummaryItem> &items, QStringList &columns)
{
    for (const SummaryItem &item : items) {
        const QString f = sqllist::fieldName(db, item.field);
        const QString scaledSum = QStringLiteral("SUM(ROUND(%1 * 10000, 0))").arg(f);
        switch (item.kind) {
        case SummaryKind::Sum:
            columns << scaledSum;
            break;
        case SummaryKind::Average:
            columns << scaledSum << QStringLiteral("COUNT(%1)").arg(f);
            break;
        case SummaryKind::Count:
            columns << QStringLiteral("COUNT(%1)").arg(f);
            break;
        case SummaryKind::Min:
            columns << QStringLiteral("MIN(%1)").arg(f);
            break;
        case SummaryKind::Max:
            columns << QStringLiteral("MAX(%1)").arg(f);
            break;
        }
    }
}

// A sum of scaled values as the database answers it: an integer, a floating value holding a
// whole number (SQLite) or decimal text such as "45000000.0000" (SQL Server) - in every case a
// whole number of ten-thousandths, the Currency's raw value.
std::int64_t scaledRaw(const QVariant &value)
{
    if (value.isNull())
        return 0;
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        return std::isfinite(d) ? std::llround(d) : 0;
    }
    case QMetaType::QString:
    case QMetaType::QByteArray: {
        const QString text = value.toString().trimmed();
        const qsizetype point = text.indexOf(QLatin1Char('.'));
        return ParseInt64(point < 0 ? text : text.left(point)).value_or(0);
    }
    default:
        return value.toLongLong();
    }
}

QList<SummaryValue> readValues(const QSqlQuery &query, int first, const QList<SummaryItem> &items)
{
    QList<SummaryValue> values;
    int col = first;
    for (const SummaryItem &item : items) {
        switch (item.kind) {
        case SummaryKind::Sum:
            values << Currency::fromRaw(scaledRaw(query.value(col++)));
            break;
        case SummaryKind::Average: {
            const qint64 sum = scaledRaw(query.value(col++));
            const qint64 count = query.value(col++).toLongLong();
            values << (count == 0 ? SummaryValue() : Currency::fromRaw(sum).divide(Currency::fromInt(count)));
            break;
        }
        case SummaryKind::Count:
            values << Currency::fromInt(query.value(col++).toLongLong());
            break;
        case SummaryKind::Min:
        case SummaryKind::Max: {
            const QVariant v = query.value(col++);
            values << (v.isNull() ? SummaryValue() : SummaryValue(Currency::tryFromVariant(v)));
            break;
        }
        }
    }
    return values;
}

} // namespace

std::optional<SummaryProvider::Totals> SqlSummaryProvider::totals(const QList<SummaryItem> &items)
{
    const QSqlDatabase db = m_source.database();
    QStringList columns{QStringLiteral("COUNT(*)")};
    appendAggregates(db, items, columns);
    const QString sql = QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM (")
                        + m_source.select + QStringLiteral(") grid_q");
    QSqlQuery query(db);
    if (!sqllist::run(query, m_source, sql, {}, &m_error))
        return std::nullopt;
    if (!query.next()) {
        m_error = query.lastError();
        return std::nullopt;
    }
    Totals result;
    result.rowCount = query.value(0).toLongLong();
    result.values = readValues(query, 1, items);
    m_error = QSqlError();
    return result;
}

std::optional<QList<GroupSummary>> SqlSummaryProvider::groups(const QString &field, Qt::SortOrder order,
                                                              const QList<SummaryItem> &items)
{
    const QSqlDatabase db = m_source.database();
    const QString g = sqllist::fieldName(db, field);
    QStringList columns{g, QStringLiteral("COUNT(*)")};
    appendAggregates(db, items, columns);
    const QString sql = QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM (")
                        + m_source.select + QStringLiteral(") grid_q GROUP BY ") + g + QStringLiteral(" ORDER BY ") + g
                        + (order == Qt::DescendingOrder ? QStringLiteral(" DESC") : QString());
    QSqlQuery query(db);
    if (!sqllist::run(query, m_source, sql, {}, &m_error))
        return std::nullopt;
    QList<GroupSummary> result;
    while (query.next()) {
        GroupSummary group;
        group.value = query.value(0);
        group.rowCount = query.value(1).toLongLong();
        group.values = readValues(query, 2, items);
        result << group;
    }
    if (query.lastError().isValid()) {
        m_error = query.lastError();
        return std::nullopt;
    }
    m_error = QSqlError();
    return result;
}

} // namespace frota::ui
