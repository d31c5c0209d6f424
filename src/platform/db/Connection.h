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
//
// Opening an embedded database costs more than most statements run on it (SQLite reads the
// whole schema again), and the shared query idiom sets a connection disconnected before and
// after each use. A run that does one job and ends (a command-line tool running one procedure)
// therefore holds a SharedLinkScope: see there.

#include <QSqlDatabase>
#include <QString>
#include <memory>
#include <vector>

#include "platform/db/ConnectionDescription.h"
#include "platform/db/Dialect.h"

class QSqlError;
struct sqlite3;

namespace frota::db {

class DataSet;
struct SharedLink;

class Connection {
public:
    explicit Connection(const QString &role, SharedDescription description = {});
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    const QString &role() const { return m_role; }
    // The Qt Sql connection name in use: the object's own (role plus a serial number), or the
    // link it shares within a SharedLinkScope.
    const QString &connectionName() const;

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
    // True when SQLite itself undid the transaction in force after a failed statement (a full
    // disk, an I/O error): nothing of it is kept, commit() fails and no further write runs on
    // the connection until the caller ends the transaction (commit or rollback).
    bool transactionUndone() const { return m_transactionUndone; }
    void beginTransaction();
    void commit();
    void rollback();

    // Before a write on SQLite: lists still reading through a live cursor on this connection
    // read their remaining rows into memory, so that their old snapshot of the database does
    // not keep the write from starting (another connection may have written since).
    void releaseCursors();

    // Called by statement runners when a statement failed: a broken link closes the
    // connection so that the next use opens it again. A statement merely refused (busy, a
    // constraint...) leaves the connection, its lists and its transaction as they were.
    void statementFailed(const QSqlError &error);

private:
    friend class DataSet;
    friend class Transaction;
    void attachDataSet(DataSet *dataSet);
    void detachDataSet(DataSet *dataSet);
    // Opens the embedded database on the Qt connection `qtName` (this connection's own, or a
    // link of the scope in force).
    void openSqlite(const QString &qtName);
    // Opens it on this connection's own Qt connection.
    void openOwnSqlite();
    void openSqlServer();
    void execRaw(const QString &sql);
    // Within a SharedLinkScope: takes the scope's link to this database file (opening it when
    // the scope has none yet); false when this connection must open one of its own.
    bool joinSharedLink();
    // Leaves the shared link: an unfinished transaction of this connection is rolled back and
    // its read-only stretch lifted there; the link stays open for the others.
    void leaveSharedLink();
    // Another connection holds a transaction or a read-only stretch on the shared link: this
    // one reads its lists into memory and goes on with a database connection of its own, as it
    // would without the sharing.
    void moveToOwnLink();
    // The link is free again once this connection has neither a transaction nor a read-only
    // stretch on it.
    void releaseSharedLink();

    QString m_role;
    QString m_qtName;
    SharedDescription m_description;
    bool m_registered = false;   // the Qt connection name m_qtName exists
    std::shared_ptr<SharedLink> m_link;   // the scope's link in use, or none
    bool m_open = false;
    bool m_readOnly = false;
    int m_transactionDepth = 0;
    bool m_transactionUndone = false;
    int m_readOnlyDepth = 0;
    std::vector<DataSet *> m_dataSets;
};

// For the length of a run that does one job and ends: the SQLite connections of one database
// file share one open link instead of opening the file at every use, and the link is closed when
// the scope ends (or, for a connection still on it then, when that connection lets it go).
// "Set disconnected" still closes the connection's data sets and rolls back its transaction;
// only the file stays open. Sharing never changes what a connection sees or may do:
//   - a connection that finds another one's transaction or read-only stretch on the link goes on
//     with a connection of its own (it does not read uncommitted rows, nor join that
//     transaction, nor inherit the read-only guard);
//   - before a write or a transaction the lists still reading on the link, of every connection
//     on it, read their remaining rows into memory (Connection::releaseCursors);
//   - a file replaced or removed since the link opened it is opened again as it is now;
//   - server functions registered since the link opened are given to it before it is taken.
// While a list is still reading on the link, the other connections' reads on it see the
// database as that list does (from when it began), not another workstation's later saves.
// Scopes nest; the innermost one is in force. One thread only, as the program itself.
class SharedLinkScope {
public:
    SharedLinkScope();
    ~SharedLinkScope();
    SharedLinkScope(const SharedLinkScope &) = delete;
    SharedLinkScope &operator=(const SharedLinkScope &) = delete;

    // How many times this scope opened a database file.
    int opens() const;

private:
    friend class Connection;
    struct State;
    std::unique_ptr<State> m_state;
    SharedLinkScope *m_outer = nullptr;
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
