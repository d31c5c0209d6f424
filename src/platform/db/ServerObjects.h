#pragma once
// Stored procedures and server functions of the main database.
//
// On SQL Server a procedure call is the real EXEC with its output parameters and a function is
// the server's own (Dialect::function writes the call). On the embedded database both are C++
// code of ours, registered by name here:
//
//   - a procedure receives the connection and its input values, sets its output values and
//     may give a result set (a statement to run, or rows it built). It runs inside one
//     transaction: when it throws, nothing it wrote stays.
//
//         ServerObjects::registerProcedure("SP_EXEMPLO", [](ProcedureContext &call) {
//             Query q(call.connection());
//             q.setSql("update T set N = N + :D where ID = :ID");
//             q.bind("D", call.input("DELTA").asInteger());
//             q.bind("ID", call.input("ID").asInteger());
//             call.setOutput("ALTERADOS", q.execSQL());
//         });
//
//     A procedure that only reads (it checks its inputs and answers a result set) is registered
//     with registerReadOnlyProcedure: it runs outside any transaction, so it neither waits for
//     the write lock nor makes the lists still reading on the connection read their rows at once.
//     While it runs (its result statement included) the connection refuses every write
//     (Connection::beginReadOnly), whoever attempts it.
//
//   - a function is registered into every SQLite connection opened afterwards (call it before
//     the first use of the database; connections are set disconnected before each use anyway).
//     A function that reads tables (a list of a customer's phones) is registered with
//     registerReadingFunction: it gets the calling connection's statements through
//     FunctionDatabase and is never taken as deterministic.
//
// Names are compared without regard to case; a leading "@", a "dbo." prefix and a ";1" suffix
// are ignored. Registering a name again replaces the previous implementation.

#include <functional>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <vector>

#include "core/Currency.h"
#include "platform/db/DataSet.h"
#include "platform/db/Execution.h"

struct sqlite3;

namespace frota::db {

class Connection;

class ProcedureContext {
public:
    ProcedureContext(Connection &connection, const QVariantMap &inputs);

    Connection &connection() const { return m_connection; }
    // An input value; a NULL field when the caller did not pass it.
    Field input(const QString &name) const;
    bool hasInput(const QString &name) const;

    void setOutput(const QString &name, const QVariant &value);
    void setOutput(const QString &name, Currency value) { setOutput(name, QVariant::fromValue(value)); }

    // The result set: the rows of one statement, run on the connection after the procedure
    // (a live cursor), rows given here, or a cursor the procedure opened itself.
    void setResultStatement(const QString &sql, const QVariantMap &namedValues = {});
    void setResultRows(const QStringList &columns, std::vector<QVariantList> rows);
    void setResultSource(std::unique_ptr<RowSource> rows);

private:
    friend class StoredProc;
    Connection &m_connection;
    QVariantMap m_inputs;
    QVariantMap m_outputs;
    QString m_resultSql;
    QVariantMap m_resultValues;
    std::unique_ptr<RowSource> m_resultRows;
};

using ProcedureBody = std::function<void(ProcedureContext &call)>;
// Arguments arrive as fields (decimals as exact text, read them with asCurrency()); the result
// may be a Currency, a number, a text, a date or a NULL QVariant.
using FunctionBody = std::function<QVariant(const std::vector<Field> &arguments)>;

// The database a reading function runs on: statements on the connection that called it, inside
// the calling statement (they see what it sees).
class FunctionDatabase {
public:
    explicit FunctionDatabase(sqlite3 *db) : m_db(db) {}
    // The rows of a statement with positional ("?") values; decimals come as exact text,
    // integers as qlonglong. Throws DbError.
    std::vector<QVariantList> rows(const QString &sql, const QVariantList &values = {}) const;

private:
    sqlite3 *m_db;
};
using ReadingFunctionBody = std::function<QVariant(const FunctionDatabase &db, const std::vector<Field> &arguments)>;

namespace ServerObjects {

// The name as the registry keeps it: upper case, without "@", "dbo." and ";1".
QString normalizedName(const QString &name);

void registerProcedure(const QString &name, ProcedureBody body);
// A procedure that writes nothing: no transaction around it (see above).
void registerReadOnlyProcedure(const QString &name, ProcedureBody body);
// argumentCount -1 takes any number of arguments. A deterministic function gives the same
// result for the same arguments (SQLite may then use it in indexes).
void registerFunction(const QString &name, int argumentCount, FunctionBody body, bool deterministic = true);
void registerReadingFunction(const QString &name, int argumentCount, ReadingFunctionBody body);
bool hasProcedure(const QString &name);
bool hasFunction(const QString &name);
void unregister(const QString &name);

// Registers every function on one SQLite connection (done by Connection on each open).
bool registerSqliteFunctions(sqlite3 *db, QString *error = nullptr);
// Changes whenever a function is registered or removed: a connection opened before the change
// lacks it until it registers the functions again.
quint64 functionsGeneration();

} // namespace ServerObjects

enum class ParamDirection { Input, InputOutput, Output };

// A stored procedure call on a connection.
//
//     StoredProc sp(DM1->ADOCExecut, "SP_ABASTECIMENTO_FIM;1");
//     sp.setParameter("@COD", 0, ParamDirection::InputOutput);
//     sp.setParameter("@EMP", CodEmpresa);
//     sp.setParameter("@QUA", quantidade);          // Currency
//     sp.setParameter("@CHE", QVariant(), ParamDirection::Output);
//     sp.execProc();
//     int codigo = sp.parameter("@COD").asInteger();
//
// open() instead of execProc() expects a result set and reads it like a Query.
class StoredProc : public DataSet {
public:
    StoredProc(Connection &connection, const QString &procedureName);

    void setProcedureName(const QString &name) { m_name = name; }
    const QString &procedureName() const { return m_name; }

    void setParameter(const QString &name, const QVariant &value, ParamDirection direction = ParamDirection::Input);
    void setParameter(const QString &name, Currency value, ParamDirection direction = ParamDirection::Input);
    void clearParameters();
    // The value of a parameter: after a call, what the procedure returned for an output one.
    Field parameter(const QString &name) const;

    void execProc();
    void open();

    // On SQL Server: the procedure runs in one batch that declares its output parameters as
    // variables, passes them as OUTPUT and selects them after the procedure's rows, so their
    // values arrive as a last row instead of through the driver's output binding. No effect on
    // the embedded database.
    void setOutputsAfterRows(bool on) { m_outputsAfterRows = on; }

private:
    struct Param {
        QString name;   // normalized
        QVariant value;
        ParamDirection direction;
    };
    void run(bool wantRows);
    void runOnSqlite(bool wantRows);
    void runOnSqlServer(bool wantRows);
    Param *find(const QString &normalizedName);

    void runBatchOnSqlServer(bool wantRows, const QString &name);

    QString m_name;
    std::vector<Param> m_params;
    bool m_outputsAfterRows = false;
};

} // namespace frota::db
