#pragma once
// Where a connection goes: the company's SQL Server through ODBC (FreeTDS), or an embedded
// SQLite file. Built once (TDM1 builds the main one) and shared by every connection of a role
// set, so all of them reach the same database.

#include <memory>
#include <QString>

#include "platform/db/Dialect.h"

namespace frota::db {

struct ConnectionDescription {
    Engine engine = Engine::Sqlite;

    // SQL Server: "host", "host\\instance" or "host,port" as Windows settings write it.
    QString server;
    QString catalog;
    QString user;
    QString password;
    QString odbcDriver = QStringLiteral("FreeTDS");

    // SQLite: the database file (absolute path), the schema it is created from when missing and
    // the folder of the schema's numbered upgrade steps (SchemaUpgrade.h; empty: none). A
    // description that must find its file (the main database) does not create it: opening a
    // missing file is then an error.
    QString sqliteFile;
    QString schemaResource;
    QString upgradeFolder;
    bool createWhenMissing = true;

    // Busy wait of SQLite when another connection (another workstation) holds the write lock.
    int busyTimeoutMs = 10000;

    // The text shown for the connection (the configuration's provider string); never used to
    // connect.
    QString displayText;

    static ConnectionDescription sqlServer(const QString &server, const QString &catalog,
                                           const QString &user, const QString &password);
    // The main database's schema comes with its upgrade steps; any other schema has none.
    static ConnectionDescription sqlite(const QString &file,
                                        const QString &schemaResource = QStringLiteral(":/db/sqlite/schema.sql"));
    // An embedded database that must exist already (never created on open); the schema names
    // its upgrade steps, as for sqlite() (an empty one: none, for a file only looked at).
    static ConnectionDescription existingSqlite(const QString &file,
                                                const QString &schemaResource = QStringLiteral(":/db/sqlite/schema.sql"));

    Dialect dialect() const { return Dialect(engine); }
    // The Qt Sql driver: "QODBC" or "QSQLITE".
    QString qtDriver() const;
    // The ODBC connection string for SQL Server (empty for SQLite).
    QString odbcConnectionString() const;
};

using SharedDescription = std::shared_ptr<const ConnectionDescription>;

// An ODBC attribute value as the FreeTDS driver reads it from a connection string: unchanged
// when plain, otherwise enclosed in braces (values holding ";", braces, "=" or blanks at either
// end). FreeTDS takes the braced text literally, up to a "}" that is followed by ";" or ends the
// string, so "}" needs no escape, and a value holding "};" cannot be written at all.
QString odbcValue(const QString &value);
// False for a value that no connection string can carry to FreeTDS (it holds "};").
bool odbcRepresentable(const QString &value);

} // namespace frota::db
