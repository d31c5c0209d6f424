#pragma once
// Reading a database's answers and schema in the schema tests: the first value of a statement,
// the columns of a table, the tables of a join that hold a column, the plan of a look-up.

#include <QString>
#include <QStringList>
#include <QVariant>

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "support/TestDb.h"

namespace frota::test {

// The first column of the first row; invalid when there is no row.
inline QVariant value(frota::db::Connection &c, const QString &sql)
{
    frota::db::Query q(c);
    q.setSql(sql);
    q.open();
    return q.eof() ? QVariant() : q.field(0).value();
}

// The columns of a table, in their order, as the schema spells them.
inline QStringList columnsOf(frota::db::Connection &c, const QString &table)
{
    frota::db::Query q(c);
    q.setSql(QStringLiteral("SELECT name FROM pragma_table_info('%1') ORDER BY cid").arg(table));
    q.open();
    QStringList out;
    for (; !q.eof(); q.next())
        out << q.field(0).asString();
    return out;
}

// The tables among `joined` that have a column of that name, each once, in the order given: a
// name that a statement uses without a table prefix must have exactly one.
inline QStringList homesOf(TestDb &t, const QStringList &joined, const char *column)
{
    QStringList homes;
    for (const QString &table : joined) {
        if (t.value(QStringLiteral("SELECT COUNT(*) FROM pragma_table_info('%1') WHERE name = ?").arg(table),
                    {QString::fromLatin1(column)}).toInt() > 0
            && !homes.contains(table))
            homes << table;
    }
    return homes;
}

// SQLite's plan for a statement, one line per step.
inline QString queryPlan(frota::db::Connection &c, const char *sql)
{
    frota::db::Query q(c);
    q.setSql(QStringLiteral("EXPLAIN QUERY PLAN ") + QString::fromLatin1(sql));
    q.open();
    QString plan;
    for (; !q.eof(); q.next())
        plan += q.field(QStringLiteral("detail")).asString() + QLatin1Char('\n');
    return plan;
}

} // namespace frota::test
