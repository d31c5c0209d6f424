#pragma once
// Numbered upgrade steps of an embedded database. The schema file describes the database as the
// first version of the program made it (version 0); each later change is one step, a script
// named "NNNN_what.sql" in the schema's upgrade folder, that brings version NNNN-1 to NNNN. The
// version of a database file is its PRAGMA user_version.
//
// A new file runs the schema and every step in one transaction; an existing file runs the steps
// it lacks when it is opened, each step in a transaction of its own together with the new
// version number, so a failed step leaves the file as it was before that step. Adding a step is
// adding the next numbered file (it is compiled into the resources with the schema).
//
// A step runs with foreign keys on, inside a transaction: it adds tables, columns and indexes
// (ALTER TABLE ... ADD COLUMN), may copy rows and may drop a column whose values it has moved
// (ALTER TABLE ... DROP COLUMN); it cannot switch foreign keys off.

#include <QList>
#include <QString>

struct sqlite3;

namespace frota::db::sqlite {

struct UpgradeStep {
    int version = 0;        // the version the step brings the database to
    QString resource;       // the script (":/db/sqlite/upgrade/0001_vendas.sql")
};

// The steps of an upgrade folder, in version order. Step names must begin with their four-digit
// number, the numbers counting 1, 2, 3 ... without a gap; otherwise DbError. An empty folder
// name gives no steps.
QList<UpgradeStep> upgradeSteps(const QString &folder);

// The version a database of this folder's schema reaches: the last step's number (0 without
// steps). Throws DbError as upgradeSteps.
int latestVersion(const QString &folder);

// The database's PRAGMA user_version. Throws DbError.
int databaseVersion(sqlite3 *db);

// Runs the steps after the database's version, each in its own transaction (BEGIN IMMEDIATE, so
// that two workstations opening the file at once run each step once). `shownPath` names the file
// in messages. A database newer than the steps is left alone. Throws DbError.
void upgradeDatabase(sqlite3 *db, const QString &folder, const QString &shownPath);

// The text of the steps after `fromVersion`, each followed by its PRAGMA user_version, for a
// script that runs inside the caller's transaction (a new file). Throws DbError.
QByteArray upgradeScript(const QString &folder, int fromVersion = 0);

} // namespace frota::db::sqlite
