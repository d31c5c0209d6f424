#include "platform/db/ServerObjects.h"

#include <memory>
#include <mutex>
#include <optional>
#include <sqlite3.h>
#include <QCoreApplication>
#include <QHash>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"

namespace frota::db {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("frota::db", text);
}

struct FunctionEntry {
    QString name;
    int argumentCount;
    FunctionBody body;
    bool deterministic;
    ReadingFunctionBody reading;   // set for a function that reads tables (body unset)
};

struct Registry {
    std::mutex mutex;
    struct Procedure {
        ProcedureBody body;
        bool readOnly = false;
    };
    QHash<QString, Procedure> procedures;
    QHash<QString, std::shared_ptr<const FunctionEntry>> functions;
    quint64 functionsGeneration = 0;
};

Registry &registry()
{
    static Registry r;
    return r;
}

QString parameterName(const QString &name)
{
    QString n = name.trimmed();
    if (n.startsWith(QLatin1Char('@')) || n.startsWith(QLatin1Char(':')))
        n.remove(0, 1);
    return n.toUpper();
}

QVariant sqliteValue(sqlite3_value *v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_value_int64(v)));
    case SQLITE_FLOAT:
        // Its shortest decimal text, as the connections read decimals.
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(v)));
    case SQLITE_TEXT:
        return QString(reinterpret_cast<const QChar *>(sqlite3_value_text16(v)), sqlite3_value_bytes16(v) / 2);
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char *>(sqlite3_value_blob(v)), sqlite3_value_bytes(v));
    default:
        return QVariant();
    }
}

void setSqliteResult(sqlite3_context *ctx, const QVariant &result)
{
    const QVariant v = detail::toBindable(result, Engine::Sqlite);
    if (!v.isValid() || v.isNull()) {
        sqlite3_result_null(ctx);
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
        sqlite3_result_int64(ctx, v.toLongLong());
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        sqlite3_result_double(ctx, v.toDouble());
        return;
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        sqlite3_result_blob(ctx, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        return;
    }
    default: {
        const QString s = v.toString();
        sqlite3_result_text16(ctx, s.utf16(), int(s.size() * 2), SQLITE_TRANSIENT);
        return;
    }
    }
}

void functionCallback(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    const auto *entry = static_cast<std::shared_ptr<const FunctionEntry> *>(sqlite3_user_data(ctx));
    std::vector<Field> arguments;
    arguments.reserve(size_t(argc));
    for (int i = 0; i < argc; ++i)
        arguments.emplace_back(QString::number(i + 1), sqliteValue(argv[i]));
    try {
        if ((*entry)->reading)
            setSqliteResult(ctx, (*entry)->reading(FunctionDatabase(sqlite3_context_db_handle(ctx)), arguments));
        else
            setSqliteResult(ctx, (*entry)->body(arguments));
    } catch (const DbError &e) {
        sqlite3_result_error(ctx, e.message().toUtf8().constData(), -1);
    } catch (const std::exception &e) {
        sqlite3_result_error(ctx, e.what(), -1);
    } catch (...) {
        sqlite3_result_error(ctx, "erro na função", -1);
    }
}

void destroyEntry(void *p)
{
    delete static_cast<std::shared_ptr<const FunctionEntry> *>(p);
}

bool isPlainName(const QString &name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*(\\.[A-Za-z_][A-Za-z0-9_]*)?$"));
    return plain.match(name).hasMatch();
}

// Runs a procedure's batch on SQL Server, forward-only and with high precision, with the values
// `bind` gives the prepared query, and reads every result set it answers, in order.
std::vector<std::unique_ptr<MemoryRows>> execOnSqlServer(Connection &connection, QSqlQuery &query, const QString &sql,
                                                         const std::function<void(QSqlQuery &)> &bind)
{
    query.setForwardOnly(true);
    query.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!query.prepare(sql))
        detail::throwStatementError(connection, query, sql);
    bind(query);
    if (!query.exec())
        detail::throwStatementError(connection, query, sql);
    std::vector<std::unique_ptr<MemoryRows>> results;
    do {
        if (query.isSelect())
            results.push_back(detail::readAll(query, Engine::SqlServer));
    } while (query.nextResult());
    return results;
}

} // namespace

// ---------------------------------------------------------------------------------------------

QString ServerObjects::normalizedName(const QString &name)
{
    QString n = name.trimmed();
    const qsizetype semicolon = n.indexOf(QLatin1Char(';'));
    if (semicolon >= 0)
        n.truncate(semicolon);
    if (n.startsWith(QLatin1Char('@')))
        n.remove(0, 1);
    if (n.startsWith(QLatin1String("dbo."), Qt::CaseInsensitive))
        n.remove(0, 4);
    return n.trimmed().toUpper();
}

void ServerObjects::registerProcedure(const QString &name, ProcedureBody body)
{
    Registry &r = registry();
    std::lock_guard lock(r.mutex);
    r.procedures.insert(normalizedName(name), {std::move(body), false});
}

void ServerObjects::registerReadOnlyProcedure(const QString &name, ProcedureBody body)
{
    Registry &r = registry();
    std::lock_guard lock(r.mutex);
    r.procedures.insert(normalizedName(name), {std::move(body), true});
}

void ServerObjects::registerFunction(const QString &name, int argumentCount, FunctionBody body, bool deterministic)
{
    Registry &r = registry();
    const QString key = normalizedName(name);
    auto entry = std::make_shared<const FunctionEntry>(FunctionEntry{key, argumentCount, std::move(body), deterministic});
    std::lock_guard lock(r.mutex);
    r.functions.insert(key, std::move(entry));
    ++r.functionsGeneration;
}

void ServerObjects::registerReadingFunction(const QString &name, int argumentCount, ReadingFunctionBody body)
{
    Registry &r = registry();
    const QString key = normalizedName(name);
    auto entry = std::make_shared<const FunctionEntry>(FunctionEntry{key, argumentCount, {}, false, std::move(body)});
    std::lock_guard lock(r.mutex);
    r.functions.insert(key, std::move(entry));
    ++r.functionsGeneration;
}

std::vector<QVariantList> FunctionDatabase::rows(const QString &sql, const QVariantList &values) const
{
    sqlite3_stmt *stmt = nullptr;
    const QByteArray text = sql.toUtf8();
    int rc = sqlite3_prepare_v2(m_db, text.constData(), int(text.size()), &stmt, nullptr);
    const auto failed = [&] {
        const QString message = QString::fromUtf8(sqlite3_errmsg(m_db));
        sqlite3_finalize(stmt);
        return DbError(message, sql);
    };
    if (rc != SQLITE_OK)
        throw failed();
    for (int i = 0; i < values.size(); ++i) {
        const QVariant v = detail::toBindable(values.at(i), Engine::Sqlite);
        if (!v.isValid() || v.isNull()) {
            rc = sqlite3_bind_null(stmt, i + 1);
        } else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::UInt
                   || v.typeId() == QMetaType::ULongLong) {
            rc = sqlite3_bind_int64(stmt, i + 1, v.toLongLong());
        } else {
            const QString s = v.toString();
            rc = sqlite3_bind_text16(stmt, i + 1, s.utf16(), int(s.size() * 2), SQLITE_TRANSIENT);
        }
        if (rc != SQLITE_OK)
            throw failed();
    }
    std::vector<QVariantList> out;
    const int columns = sqlite3_column_count(stmt);
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        QVariantList row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c)
            row << sqliteValue(sqlite3_column_value(stmt, c));
        out.push_back(std::move(row));
    }
    if (rc != SQLITE_DONE)
        throw failed();
    sqlite3_finalize(stmt);
    return out;
}

bool ServerObjects::hasProcedure(const QString &name)
{
    Registry &r = registry();
    std::lock_guard lock(r.mutex);
    return r.procedures.contains(normalizedName(name));
}

bool ServerObjects::hasFunction(const QString &name)
{
    Registry &r = registry();
    std::lock_guard lock(r.mutex);
    return r.functions.contains(normalizedName(name));
}

void ServerObjects::unregister(const QString &name)
{
    Registry &r = registry();
    std::lock_guard lock(r.mutex);
    r.procedures.remove(normalizedName(name));
    if (r.functions.remove(normalizedName(name)))
        ++r.functionsGeneration;
}

quint64 ServerObjects::functionsGeneration()
{
    Registry &r = registry();
    std::lock_guard lock(r.mutex);
    return r.functionsGeneration;
}

bool ServerObjects::registerSqliteFunctions(sqlite3 *db, QString *error)
{
    QList<std::shared_ptr<const FunctionEntry>> entries;
    {
        Registry &r = registry();
        std::lock_guard lock(r.mutex);
        entries = r.functions.values();
    }
    for (const auto &entry : entries) {
        const int flags = SQLITE_UTF8 | (entry->deterministic ? SQLITE_DETERMINISTIC : 0);
        const int rc = sqlite3_create_function_v2(db, entry->name.toUtf8().constData(), entry->argumentCount, flags,
                                                  new std::shared_ptr<const FunctionEntry>(entry), functionCallback,
                                                  nullptr, nullptr, destroyEntry);
        if (rc != SQLITE_OK) {
            if (error)
                *error = QString::fromUtf8(sqlite3_errmsg(db));
            return false;
        }
    }
    return true;
}

// ---------------------------------------------------------------------------------------------

ProcedureContext::ProcedureContext(Connection &connection, const QVariantMap &inputs)
    : m_connection(connection), m_inputs(inputs)
{
}

Field ProcedureContext::input(const QString &name) const
{
    const QString key = parameterName(name);
    return Field(key, m_inputs.value(key));
}

bool ProcedureContext::hasInput(const QString &name) const
{
    return m_inputs.contains(parameterName(name));
}

void ProcedureContext::setOutput(const QString &name, const QVariant &value)
{
    m_outputs.insert(parameterName(name), value);
}

void ProcedureContext::setResultStatement(const QString &sql, const QVariantMap &namedValues)
{
    m_resultRows.reset();
    m_resultSql = sql;
    m_resultValues = namedValues;
}

void ProcedureContext::setResultRows(const QStringList &columns, std::vector<QVariantList> rows)
{
    m_resultSql.clear();
    m_resultRows = std::make_unique<MemoryRows>(columns, std::move(rows));
}

void ProcedureContext::setResultSource(std::unique_ptr<RowSource> rows)
{
    m_resultSql.clear();
    m_resultRows = std::move(rows);
}

// ---------------------------------------------------------------------------------------------

StoredProc::StoredProc(Connection &connection, const QString &procedureName) : m_name(procedureName)
{
    bindConnection(&connection);
}

StoredProc::Param *StoredProc::find(const QString &normalizedName)
{
    for (Param &p : m_params)
        if (p.name == normalizedName)
            return &p;
    return nullptr;
}

void StoredProc::setParameter(const QString &name, const QVariant &value, ParamDirection direction)
{
    const QString key = parameterName(name);
    if (Param *p = find(key)) {
        p->value = value;
        p->direction = direction;
    } else {
        m_params.push_back({key, value, direction});
    }
}

void StoredProc::setParameter(const QString &name, Currency value, ParamDirection direction)
{
    setParameter(name, QVariant::fromValue(value), direction);
}

void StoredProc::clearParameters()
{
    m_params.clear();
}

Field StoredProc::parameter(const QString &name) const
{
    const QString key = parameterName(name);
    for (const Param &p : m_params)
        if (p.name == key)
            return Field(key, p.value);
    throw DbError(tr("Parâmetro %1 não encontrado.").arg(name));
}

void StoredProc::execProc()
{
    run(false);
}

void StoredProc::open()
{
    run(true);
}

void StoredProc::run(bool wantRows)
{
    close();
    if (!boundConnection())
        throw DbError(tr("A conexão deste procedimento não existe mais."));
    if (boundConnection()->dialect().isSqlite())
        runOnSqlite(wantRows);
    else
        runOnSqlServer(wantRows);
}

void StoredProc::runOnSqlite(bool wantRows)
{
    const QString key = ServerObjects::normalizedName(m_name);
    ProcedureBody body;
    bool readOnly = false;
    {
        Registry &r = registry();
        std::lock_guard lock(r.mutex);
        const auto it = r.procedures.constFind(key);
        if (it != r.procedures.cend()) {
            body = it->body;
            readOnly = it->readOnly;
        }
    }
    if (!body)
        throw DbError(tr("O procedimento %1 não existe no banco de dados.").arg(key));

    Connection &connection = *boundConnection();
    QVariantMap inputs;
    for (const Param &p : m_params)
        if (p.direction != ParamDirection::Output)
            inputs.insert(p.name, p.value);

    ProcedureContext call(connection, inputs);
    // A read-only procedure can write nothing, by any means, until its answer is under way.
    std::optional<ReadOnlyScope> onlyReads;
    if (readOnly) {
        // Nothing to undo, and no write lock to wait for: lists still reading on the
        // connection keep their cursors.
        onlyReads.emplace(connection);
        body(call);
    } else {
        Transaction transaction(connection);
        body(call);
        transaction.commit();
    }
    for (Param &p : m_params)
        if (p.direction != ParamDirection::Input)
            p.value = call.m_outputs.value(p.name);

    if (!wantRows)
        return;
    if (!call.m_resultSql.isEmpty()) {
        if (parseBatch(call.m_resultSql).size() != 1)
            throw DbError(tr("O procedimento %1 deve devolver um único comando SELECT.").arg(key), call.m_resultSql);
        detail::Bindings bindings;
        for (auto it = call.m_resultValues.cbegin(); it != call.m_resultValues.cend(); ++it)
            bindings.named.insert(parameterName(it.key()), it.value());
        attach(detail::runBatch(connection, call.m_resultSql, bindings, true).rows);
    } else if (call.m_resultRows) {
        attach(std::move(call.m_resultRows));
    } else {
        throw DbError(tr("O procedimento %1 não retornou registros.").arg(key));
    }
}

void StoredProc::runOnSqlServer(bool wantRows)
{
    QString name = m_name.trimmed();
    const qsizetype semicolon = name.indexOf(QLatin1Char(';'));
    if (semicolon >= 0)
        name.truncate(semicolon);
    if (!isPlainName(name))
        throw DbError(tr("Nome de procedimento inválido: %1.").arg(m_name));
    if (m_outputsAfterRows) {
        runBatchOnSqlServer(wantRows, name);
        return;
    }

    QStringList arguments;
    for (const Param &p : m_params) {
        arguments << QLatin1Char('@') + p.name + QStringLiteral("=?")
                         + (p.direction == ParamDirection::Input ? QString() : QStringLiteral(" OUTPUT"));
    }
    const QString sql = QStringLiteral("SET NOCOUNT ON; EXEC ") + name + QLatin1Char(' ') + arguments.join(QStringLiteral(", "));

    Connection &connection = *boundConnection();
    QSqlQuery query(connection.database());
    auto results = execOnSqlServer(connection, query, sql, [this](QSqlQuery &q) {
        for (int i = 0; i < int(m_params.size()); ++i) {
            const Param &p = m_params[size_t(i)];
            const QSql::ParamType type = p.direction == ParamDirection::Input    ? QSql::In
                                         : p.direction == ParamDirection::Output ? QSql::Out
                                                                                 : QSql::InOut;
            q.bindValue(i, detail::toBindable(p.value, Engine::SqlServer), type);
        }
    });
    // Output values arrive once every result has been read.
    for (int i = 0; i < int(m_params.size()); ++i)
        if (m_params[size_t(i)].direction != ParamDirection::Input)
            m_params[size_t(i)].value = query.boundValue(i);
    // The procedure's rows are those of its last result.
    if (!results.empty())
        attach(std::move(results.back()));
    else if (wantRows)
        throw DbError(tr("O procedimento %1 não retornou registros.").arg(name), sql);
}

void StoredProc::runBatchOnSqlServer(bool wantRows, const QString &name)
{
    // DECLARE @NOM NVARCHAR(4000)=?, ...; EXEC SP @EMP=?, @NOM=@NOM OUTPUT, ...; SELECT @NOM AS NOM, ...
    QStringList declarations;
    QStringList arguments;
    QStringList outputs;
    QVariantList values;
    for (const Param &p : m_params) {
        if (p.direction == ParamDirection::Input)
            continue;
        QString type = QStringLiteral("NVARCHAR(4000)");
        if (p.value.metaType() == QMetaType::fromType<Currency>())
            type = QStringLiteral("DECIMAL(19,4)");
        else if (p.value.typeId() == QMetaType::Int || p.value.typeId() == QMetaType::LongLong)
            type = QStringLiteral("BIGINT");
        declarations << QLatin1Char('@') + p.name + QLatin1Char(' ') + type + QStringLiteral("=?");
        values << p.value;
        outputs << QLatin1Char('@') + p.name + QStringLiteral(" AS ") + p.name;
    }
    for (const Param &p : m_params) {
        if (p.direction == ParamDirection::Input) {
            arguments << QLatin1Char('@') + p.name + QStringLiteral("=?");
            values << p.value;
        } else {
            arguments << QLatin1Char('@') + p.name + QStringLiteral("=@") + p.name + QStringLiteral(" OUTPUT");
        }
    }
    QString sql = QStringLiteral("SET NOCOUNT ON; ");
    if (!declarations.isEmpty())
        sql += QStringLiteral("DECLARE ") + declarations.join(QStringLiteral(", ")) + QStringLiteral("; ");
    sql += QStringLiteral("EXEC ") + name + QLatin1Char(' ') + arguments.join(QStringLiteral(", "));
    if (!outputs.isEmpty())
        sql += QStringLiteral("; SELECT ") + outputs.join(QStringLiteral(", "));

    Connection &connection = *boundConnection();
    QSqlQuery query(connection.database());
    auto results = execOnSqlServer(connection, query, sql, [&values](QSqlQuery &q) {
        for (const QVariant &v : values)
            q.addBindValue(detail::toBindable(v, Engine::SqlServer));
    });

    if (!outputs.isEmpty()) {
        if (results.empty())
            throw DbError(tr("O procedimento %1 não devolveu os parâmetros de saída.").arg(name), sql);
        std::unique_ptr<MemoryRows> last = std::move(results.back());
        results.pop_back();
        QVariantList row;
        const QStringList columns = last->columns();
        if (last->fetch(row)) {
            for (Param &p : m_params) {
                if (p.direction == ParamDirection::Input)
                    continue;
                const int i = int(columns.indexOf(p.name, 0));
                if (i >= 0)
                    p.value = row.at(i);
            }
        }
    }
    if (!results.empty())
        attach(std::move(results.front()));
    else if (wantRows)
        throw DbError(tr("O procedimento %1 não retornou registros.").arg(name), sql);
}

} // namespace frota::db
