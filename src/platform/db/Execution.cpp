#include "platform/db/Execution.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlRecord>
#include <QSqlResult>

#include <sqlite3.h>

#include "core/Currency.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/SqliteSupport.h"

namespace frota::db::detail {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("frota::db", text);
}

// A text the Qt driver made of bytes that are not UTF-8: it reads text through SQLite's
// UTF-16 conversion, which turns each such byte into U+FFFD.
bool textoPerdido(const QVariant &v)
{
    return v.typeId() == QMetaType::QString && static_cast<const QString *>(v.constData())->contains(QChar::ReplacementCharacter);
}

class LiveRows : public CursorRows {
public:
    LiveRows(QSqlQuery &&query, Engine engine) : m_query(std::move(query)), m_engine(engine)
    {
        const QSqlRecord record = m_query.record();
        for (int i = 0; i < record.count(); ++i)
            m_columns << record.fieldName(i);
    }
    QStringList columns() const override { return m_columns; }

protected:
    bool fetchFromStatement(QVariantList &row) override
    {
        if (m_nativo)
            return passoNativo(row);
        if (!m_query.next()) {
            if (m_query.lastError().isValid())
                throw DbError(errorText(m_query.lastError(), m_engine), m_query.lastQuery(), DbError::kindOf(m_query.lastError()));
            return false;
        }
        ++m_linhas;
        row.resize(m_columns.size());
        bool perdido = false;
        for (int i = 0; i < m_columns.size(); ++i) {
            row[i] = m_query.value(i);
            perdido = perdido || (m_engine == Engine::Sqlite && textoPerdido(row[i]));
        }
        if (perdido)
            lerDeNovo(row);
        return true;
    }
    // The statement stays prepared (with its values) for rewind().
    void releaseStatement() override { m_query.finish(); }
    bool runAgain() override
    {
        if (!m_query.exec())
            throw DbError(errorText(m_query.lastError(), m_engine), m_query.lastQuery());
        m_nativo = false;
        m_fim = false;
        m_linhas = 0;
        return true;
    }

private:
    sqlite3_stmt *comando() const
    {
        const QVariant h = m_query.result() ? m_query.result()->handle() : QVariant();
        return h.isValid() && qstrcmp(h.typeName(), "sqlite3_stmt*") == 0 ? *static_cast<sqlite3_stmt *const *>(h.constData())
                                                                            : nullptr;
    }
    // A row of the embedded database with text the driver could not read (Windows-1252 bytes):
    // the same statement runs again to that row and its values are read as SQLite keeps them;
    // the rows after it are stepped the same way.
    void lerDeNovo(QVariantList &row)
    {
        sqlite3_stmt *stmt = comando();
        if (!stmt)
            return;
        m_nativo = true;
        sqlite3_reset(stmt);
        for (qint64 n = 0; n < m_linhas; ++n)
            if (sqlite3_step(stmt) != SQLITE_ROW) {
                m_fim = true;   // the rows changed meanwhile: this row stays as read, and is the last
                return;
            }
        for (int i = 0; i < m_columns.size(); ++i)
            row[i] = sqlite::columnValue(stmt, i);
    }
    bool passoNativo(QVariantList &row)
    {
        sqlite3_stmt *stmt = comando();
        if (m_fim || !stmt)
            return false;
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_DONE) {
            m_fim = true;
            return false;
        }
        if (rc != SQLITE_ROW) {
            sqlite3 *db = sqlite3_db_handle(stmt);
            const QString message = sqlite::messageFor(sqlite3_extended_errcode(db), QString::fromUtf8(sqlite3_errmsg(db)));
            m_fim = true;
            throw DbError(message.isEmpty() ? tr("O banco de dados recusou o comando.") : message, m_query.lastQuery());
        }
        ++m_linhas;
        row.resize(m_columns.size());
        for (int i = 0; i < m_columns.size(); ++i)
            row[i] = sqlite::columnValue(stmt, i);
        return true;
    }

    QSqlQuery m_query;
    Engine m_engine;
    QStringList m_columns;
    qint64 m_linhas = 0;     // rows given so far
    bool m_nativo = false;   // stepped by SQLite itself since a row with such text
    bool m_fim = false;
};

QSqlQuery runStatement(Connection &connection, QSqlDatabase &db, const Statement &statement,
                       const Bindings &bindings, int &positionalUsed, const QString &sql)
{
    const Engine engine = connection.dialect().engine();
    QSqlQuery query(db);
    query.setForwardOnly(true);
    query.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!query.prepare(statement.text))
        throwStatementError(connection, query, sql);
    for (const QString &name : statement.placeholders) {
        QVariant value;
        if (name.isEmpty()) {
            if (positionalUsed >= bindings.positional.size())
                throw DbError(tr("Faltam valores para os parâmetros do comando."), sql);
            value = bindings.positional.at(positionalUsed++);
        } else {
            const auto it = bindings.named.constFind(name);
            if (it == bindings.named.constEnd())
                throw DbError(tr("O parâmetro %1 não recebeu valor.").arg(name), sql);
            value = it.value();
        }
        query.addBindValue(toBindable(value, engine));
    }
    if (!query.exec())
        throwStatementError(connection, query, sql);
    return query;
}

} // namespace

void throwStatementError(Connection &connection, QSqlQuery &query, const QString &sql)
{
    const QSqlError error = query.lastError();
    query = QSqlQuery();
    connection.statementFailed(error);
    throw DbError(errorText(error, connection.dialect().engine()), sql, DbError::kindOf(error));
}

QString errorText(const QSqlError &error, Engine engine)
{
    const QString db = error.databaseText().trimmed();
    if (engine == Engine::Sqlite) {
        bool ok = false;
        const int code = error.nativeErrorCode().toInt(&ok);
        if (ok) {
            const QString message = sqlite::messageFor(code, db);
            if (!message.isEmpty())
                return message;
            if (code == 0) {
                // The driver refused the statement itself (SQLite's text reads "not an error").
                if (error.driverText().contains(QLatin1String("multiple statements")))
                    return tr("O comando tem mais de uma instrução SQL.");
                return tr("O banco de dados recusou o comando.");
            }
        }
    }
    return db.isEmpty() ? error.text().trimmed() : db;
}

std::unique_ptr<MemoryRows> readAll(QSqlQuery &query, Engine engine)
{
    const QSqlRecord record = query.record();
    QStringList columns;
    for (int i = 0; i < record.count(); ++i)
        columns << record.fieldName(i);
    std::vector<QVariantList> rows;
    while (query.next()) {
        QVariantList row;
        row.reserve(columns.size());
        for (int i = 0; i < columns.size(); ++i)
            row << query.value(i);
        rows.push_back(std::move(row));
    }
    if (query.lastError().isValid())
        throw DbError(errorText(query.lastError(), engine), query.lastQuery(), DbError::kindOf(query.lastError()));
    return std::make_unique<MemoryRows>(columns, std::move(rows));
}

QVariant toBindable(const QVariant &value, Engine engine)
{
    if (!value.isValid() || value.isNull())
        return QVariant();
    if (value.metaType() == QMetaType::fromType<Currency>()) {
        const Currency c = value.value<Currency>();
        if (engine == Engine::SqlServer)
            return c.toPlainString();
        if (c.raw() % Currency::Scale == 0)
            return QVariant(qlonglong(c.raw() / Currency::Scale));
        return QVariant(c.toDouble());
    }
    if (engine == Engine::SqlServer)
        return value;
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        return dt.toString(dt.time().msec() ? QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")
                                            : QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::Bool:
        return QVariant(value.toBool() ? 1 : 0);
    default:
        return value;
    }
}

BatchResult runBatch(Connection &connection, const QString &sql, const Bindings &bindings, bool wantRows)
{
    const std::vector<Statement> statements = parseBatch(sql);
    if (statements.empty())
        throw DbError(tr("Nenhum comando SQL para executar."), sql);

    QSqlDatabase db = connection.database();
    if (!wantRows || statements.size() > 1) {
        // A write would run outside the transaction its caller believes in force.
        if (connection.transactionUndone())
            throw DbError(tr(sqlite::TransactionUndoneMessage), sql);
        connection.releaseCursors();
    }
    int positionalUsed = 0;
    BatchResult result;
    const auto checkAllUsed = [&] {
        if (positionalUsed != bindings.positional.size())
            throw DbError(tr("Há mais valores do que parâmetros no comando."), sql);
    };

    if (statements.size() == 1) {
        QSqlQuery query = runStatement(connection, db, statements.front(), bindings, positionalUsed, sql);
        checkAllUsed();
        if (query.isSelect()) {
            if (wantRows)
                result.rows = std::make_unique<LiveRows>(std::move(query), connection.dialect().engine());
        } else {
            result.rowsAffected = query.numRowsAffected();
            if (wantRows)
                throw DbError(tr("O comando não retornou registros."), sql);
        }
        return result;
    }

    Transaction transaction(connection);
    if (connection.dialect().engine() == Engine::SqlServer) {
        // The server takes the batch as one command, so that its variables and SCOPE_IDENTITY()
        // reach from one statement to the next.
        Statement joined;
        joined.text = QStringLiteral("SET NOCOUNT ON;\n");
        for (const Statement &s : statements) {
            joined.text += s.text + QStringLiteral(";\n");
            joined.placeholders += s.placeholders;
        }
        QSqlQuery query = runStatement(connection, db, joined, bindings, positionalUsed, sql);
        checkAllUsed();
        do {
            if (query.isSelect())
                result.rows = readAll(query, connection.dialect().engine());
        } while (query.nextResult());
    } else {
        for (const Statement &s : statements) {
            QSqlQuery query = runStatement(connection, db, s, bindings, positionalUsed, sql);
            if (query.isSelect())
                result.rows = readAll(query, connection.dialect().engine());
            else
                result.rowsAffected = query.numRowsAffected();
        }
        checkAllUsed();
    }
    transaction.commit();
    if (wantRows && !result.rows)
        throw DbError(tr("O comando não retornou registros."), sql);
    return result;
}

} // namespace frota::db::detail
