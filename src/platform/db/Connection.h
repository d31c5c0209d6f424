#pragma once
// A database connection by role (ADOConnection1, ADOCExecut, ADOCRelatorio, ...): a named Qt Sql
// connection that follows a shared ConnectionDescription. Nothing connects when it is created;
// it opens itself on first use, "set disconnected" closes it (and every data set on it), and a
// use after a lost link opens it again.
//
// On SQLite every open also: creates the file from the schema when it is missing (unless the
// description says it must exist), runs the upgrade steps an older file lacks (SchemaUpgrade.h),
// sets WAL mode, a busy timeout (a second workstation waits for the lock instead of failing) and
// foreign keys, and registers the CI_AS collation, like(), upper(), lower() and the server
// functions of ServerObjects. A file that this process may not write (the file or its folder)
// is opened read-only and nothing is written at open; every write then fails with a message
// that says so.

#include <QSqlDatabase>
#include <QString>
#include <vector>

#include "platform/db/ConnectionDescription.h"
#include "platform/db/Dialect.h"

class QSqlError;
struct sqlite3;

namespace frota::db {

class DataSet;

class Connection {
public:
    explicit Connection(const QString &role, SharedDescription description = {});
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    const QString &role() const { return m_role; }
    // The Qt Sql connection name (unique per object: role plus a serial number).
    const QString &connectionName() const { return m_qtName; }

    // Gives the connection its description; an open connection is set disconnected first.
    void setDescription(SharedDescription description);
    const SharedDescription &description() const { return m_description; }
    Dialect dialect() const;

    // True while connected to the database.
    bool connected() const;
    // Connects now (normally implicit on first use). Throws DbError.
    void open();
    // Closes every data set on this connection, rolls back an unfinished transaction and
    // disconnects. Harmless when already disconnected.
    void setDisconnected();

    // The open Qt connection: opened on first use, opened again when the link was lost.
    // Throws DbError when the database cannot be reached.
    QSqlDatabase database();
    // The SQLite handle of the open connection (nullptr on SQL Server or when disconnected).
    sqlite3 *sqliteHandle() const;
    // True when the last open found an embedded database it may not write (see above).
    bool readOnly() const { return m_readOnly; }

    // While a read-only procedure runs: on SQLite every write on this connection fails, also
    // when the connection is opened again meanwhile (PRAGMA query_only and an authorizer that
    // lets statements only read). Nested calls join; see ReadOnlyScope.
    void beginReadOnly();
    void endReadOnly();

    // Transactions; nested use joins the outer one (see Transaction).
    bool inTransaction() const { return m_transactionDepth > 0; }
    void beginTransaction();
    void commit();
    void rollback();

    // Before a write on SQLite: lists still reading through a live cursor on this connection
    // read their remaining rows into memory, so that their old snapshot of the database does
    // not keep the write from starting (another connection may have written since).
    void releaseCursors();

    // Called by statement runners when a statement failed: a broken link closes the
    // connection so that the next use opens it again.
    void statementFailed(const QSqlError &error);

private:
    friend class DataSet;
    friend class Transaction;
    void attachDataSet(DataSet *dataSet);
    void detachDataSet(DataSet *dataSet);
    void openSqlite();
    void openSqlServer();
    void execRaw(const QString &sql);

    QString m_role;
    QString m_qtName;
    SharedDescription m_description;
    bool m_registered = false;   // the Qt connection name exists
    bool m_open = false;
    bool m_readOnly = false;
    int m_transactionDepth = 0;
    int m_readOnlyDepth = 0;
    std::vector<DataSet *> m_dataSets;
};

// A transaction on a connection, committed by commit() and rolled back when the guard goes
// away without it (an exception). Inside another transaction of the same connection it joins
// that one: the outer guard decides.
class Transaction {
public:
    explicit Transaction(Connection &connection);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    void commit();

private:
    Connection &m_connection;
    bool m_owner = false;
    bool m_done = false;
};

// A read-only stretch on a connection (Connection::beginReadOnly), ended when the guard goes.
class ReadOnlyScope {
public:
    explicit ReadOnlyScope(Connection &connection) : m_connection(connection) { m_connection.beginReadOnly(); }
    ~ReadOnlyScope() { m_connection.endReadOnly(); }
    ReadOnlyScope(const ReadOnlyScope &) = delete;
    ReadOnlyScope &operator=(const ReadOnlyScope &) = delete;

private:
    Connection &m_connection;
};

// The shared query idiom: the connection is set disconnected now and again when the guard goes
// away, also when a statement failed.
class DisconnectGuard {
public:
    explicit DisconnectGuard(Connection &connection) : m_connection(connection) { m_connection.setDisconnected(); }
    ~DisconnectGuard() { m_connection.setDisconnected(); }
    DisconnectGuard(const DisconnectGuard &) = delete;
    DisconnectGuard &operator=(const DisconnectGuard &) = delete;

private:
    Connection &m_connection;
};

} // namespace frota::db
