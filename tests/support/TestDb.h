#pragma once
// A temporary application folder (FROTA_HOME) holding an embedded database "frota.db" created
// the way the program creates it: from a schema resource, through the database layer (CI_AS
// collation, WAL, foreign keys). A TDM1 built while it lives finds no "ConfigDB.ini" and so uses
// this very file.
//
//     frota::test::TestDb db;                         // the real schema
//     db.exec("insert into PARAM_SISTEM(EMP,CODIGO,ABILIT) values(?,?,?)", {1, 107, "S"});
//     EXPECT_EQ(db.value("select count(*) from PARAM_SISTEM").toInt(), 1);
//
// TestDb db{QString()} gives a database without tables, for tests that create their own.

#include <memory>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include "platform/db/Connection.h"
#include "platform/db/ConnectionDescription.h"
#include "support/TempHome.h"

namespace frota::test {

class TestDb {
public:
    explicit TestDb(const QString &schemaResource = QStringLiteral(":/db/sqlite/schema.sql"));
    ~TestDb();
    TestDb(const TestDb &) = delete;
    TestDb &operator=(const TestDb &) = delete;

    const TempHome &home() const { return m_home; }
    // The database file.
    QString path() const;
    // A description of this database, for connections of the test's own.
    const frota::db::SharedDescription &description() const { return m_description; }
    // The fixture's own connection.
    frota::db::Connection &connection() { return *m_connection; }

    // Runs a statement or a batch (";"-separated) with positional ("?") values. Throws DbError.
    void exec(const QString &sql, const QVariantList &values = {});
    // The first column of the first row (invalid when there is no row). Throws DbError.
    QVariant value(const QString &sql, const QVariantList &values = {});
    // Runs a script of statements from a resource or a file (such as ":/db/sqlite/demo.sql").
    // Throws DbError.
    void runScript(const QString &fileName);

private:
    TempHome m_home;
    frota::db::SharedDescription m_description;
    std::unique_ptr<frota::db::Connection> m_connection;
};

} // namespace frota::test
