#pragma once
// Inside the database layer: running statements with their bound values. Used by Query and
// StoredProc; other code goes through those.

#include <memory>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include "platform/db/DataSet.h"
#include "platform/db/Dialect.h"
#include "platform/db/SqlText.h"

namespace frota::db {
class Connection;
}

namespace frota::db::detail {

struct Bindings {
    QHash<QString, QVariant> named;   // upper-case names without ":"
    QVariantList positional;
};

// A value as the engine takes it: Currency exactly (text on SQL Server, integer or REAL on
// SQLite, which stores decimals as REAL anyway), dates and times as ISO text on SQLite.
QVariant toBindable(const QVariant &value, Engine engine);

// The message of a failed statement: on SQLite the user's message for what happened where there
// is one (busy at another workstation, read-only, ...: sqlite::messageFor), otherwise the
// database's own text when it gave one, the driver's when not.
QString errorText(const QSqlError &error, Engine engine);

// A statement of the connection failed: the query lets go of it, the connection hears of the
// error (statementFailed) and DbError is thrown with the error's text and kind.
[[noreturn]] void throwStatementError(Connection &connection, QSqlQuery &query, const QString &sql);

// Reads every row of the query's current result into memory, leaving the query usable for
// nextResult(). Throws DbError.
std::unique_ptr<MemoryRows> readAll(QSqlQuery &query, Engine engine);

struct BatchResult {
    std::unique_ptr<RowSource> rows;   // set when a statement returned rows
    int rowsAffected = -1;             // of the last statement that changed rows
};

// Runs a statement or a batch (several statements separated by ";") on the connection, which
// opens itself when needed. One statement keeps a live forward-only cursor when it returns rows.
// A batch runs as one transaction, all or nothing; its answer is the rows of its last statement
// that returns rows, read into memory. `wantRows` makes an answer without rows an error.
// Throws DbError.
BatchResult runBatch(Connection &connection, const QString &sql, const Bindings &bindings, bool wantRows);

} // namespace frota::db::detail
