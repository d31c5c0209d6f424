// Numbered upgrade steps of an embedded database, on small schemas of the test's own: a new file
// is made at the last version, an older file gets the steps it lacks when a connection opens it,
// a failing step leaves the file at the version before it, and badly numbered steps are refused.

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/SchemaUpgrade.h"
#include "platform/db/SqliteSupport.h"

using frota::db::Connection;
using frota::db::ConnectionDescription;
using frota::db::DbError;
using frota::db::Query;
namespace sqlite = frota::db::sqlite;

namespace {

void writeFile(const QString &path, const QByteArray &text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << qPrintable(path);
    f.write(text);
}

// A folder with a schema ("schema.sql") and its steps ("upgrade/NNNN_x.sql").
class Steps : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QDir(dir.path()).mkpath(QStringLiteral("upgrade"));
        writeFile(schema(), "CREATE TABLE PEDIDO (COD INTEGER PRIMARY KEY, NOME VARCHAR(20));");
    }

    QString schema() const { return dir.filePath(QStringLiteral("schema.sql")); }
    QString folder() const { return dir.filePath(QStringLiteral("upgrade")); }
    QString db() const { return dir.filePath(QStringLiteral("dados.db")); }
    void step(const QString &name, const QByteArray &sql) { writeFile(QDir(folder()).filePath(name), sql); }

    std::shared_ptr<const ConnectionDescription> description() const
    {
        ConnectionDescription d = ConnectionDescription::sqlite(db(), schema());
        d.upgradeFolder = folder();
        return std::make_shared<const ConnectionDescription>(d);
    }

    QVariant value(Connection &c, const QString &sql)
    {
        Query q(c);
        q.setSql(sql);
        q.open();
        return q.eof() ? QVariant() : q.field(0).value();
    }

    int version(Connection &c) { return value(c, QStringLiteral("PRAGMA user_version")).toInt(); }

    QTemporaryDir dir;
};

} // namespace

TEST_F(Steps, NewFileIsMadeAtTheLastVersion)
{
    step("0001_cliente.sql", "ALTER TABLE PEDIDO ADD COLUMN CLIENTE INTEGER NOT NULL DEFAULT 0;");
    step("0002_total.sql", "ALTER TABLE PEDIDO ADD COLUMN TOTAL NUMERIC(12,2) NOT NULL DEFAULT 0;");
    Connection c(QStringLiteral("t"), description());
    c.open();
    EXPECT_EQ(version(c), 2);
    Query q(c);
    q.setSql(QStringLiteral("INSERT INTO PEDIDO (COD, NOME) VALUES (1, 'A')"));
    q.execSQL();
    EXPECT_EQ(value(c, QStringLiteral("SELECT CLIENTE || '/' || TOTAL FROM PEDIDO")).toString(), "0/0");
}

TEST_F(Steps, OlderFileGetsTheMissingStepsAndKeepsItsRows)
{
    step("0001_cliente.sql", "ALTER TABLE PEDIDO ADD COLUMN CLIENTE INTEGER NOT NULL DEFAULT 0;");
    {
        // The file as the program of version 1 left it, with rows.
        ConnectionDescription d = ConnectionDescription::sqlite(db(), schema());
        d.upgradeFolder = folder();
        Connection c(QStringLiteral("v1"), std::make_shared<const ConnectionDescription>(d));
        Query q(c);
        q.setSql(QStringLiteral("INSERT INTO PEDIDO (COD, NOME, CLIENTE) VALUES (1, 'A', 7), (2, NULL, 8)"));
        q.execSQL();
        EXPECT_EQ(version(c), 1);
    }
    step("0002_total.sql",
         "ALTER TABLE PEDIDO ADD COLUMN TOTAL NUMERIC(12,2) NOT NULL DEFAULT 0;\n"
         "CREATE TABLE ITEM (COD INTEGER, SEQ INTEGER, PRIMARY KEY (COD, SEQ));\n"
         "UPDATE PEDIDO SET TOTAL = CLIENTE * 10;");
    Connection c(QStringLiteral("v2"), description());
    EXPECT_EQ(version(c), 2);
    EXPECT_EQ(value(c, QStringLiteral("SELECT group_concat(COD || ':' || COALESCE(NOME, '-') || ':' || CLIENTE || ':' || TOTAL, ' ') "
                                      "FROM (SELECT * FROM PEDIDO ORDER BY COD)")).toString(),
              "1:A:7:70 2:-:8:80");
    EXPECT_EQ(value(c, QStringLiteral("SELECT COUNT(*) FROM ITEM")).toInt(), 0);

    // Opening again runs nothing twice (the step's UPDATE would change the totals).
    Query q(c);
    q.setSql(QStringLiteral("UPDATE PEDIDO SET TOTAL = 1"));
    q.execSQL();
    c.setDisconnected();
    Connection again(QStringLiteral("again"), description());
    EXPECT_EQ(value(again, QStringLiteral("SELECT SUM(TOTAL) FROM PEDIDO")).toInt(), 2);
}

TEST_F(Steps, FailingStepLeavesTheFileAtThePreviousVersion)
{
    {
        Connection c(QStringLiteral("v0"), description());
        Query q(c);
        q.setSql(QStringLiteral("INSERT INTO PEDIDO (COD, NOME) VALUES (1, 'A')"));
        q.execSQL();
    }
    step("0001_ok.sql", "CREATE TABLE CLIENTE (COD INTEGER PRIMARY KEY);");
    // The second step's first statement works, its second fails: nothing of it may stay.
    step("0002_falha.sql", "ALTER TABLE PEDIDO ADD COLUMN TOTAL NUMERIC(12,2) NOT NULL DEFAULT 0;\n"
                           "INSERT INTO NAO_EXISTE VALUES (1);");
    {
        Connection c(QStringLiteral("falha"), description());
        try {
            c.open();
            FAIL() << "a failing step must refuse the open";
        } catch (const DbError &e) {
            EXPECT_TRUE(e.message().contains("versão 2")) << qPrintable(e.message());
            EXPECT_TRUE(e.message().contains("0002_falha.sql")) << qPrintable(e.message());
            EXPECT_TRUE(e.message().contains("NAO_EXISTE")) << qPrintable(e.message());
        }
        EXPECT_FALSE(c.connected());
    }
    // Read the file without steps: version 1, step 1 done, nothing of step 2, the row intact.
    auto plain = std::make_shared<const ConnectionDescription>(ConnectionDescription::sqlite(db(), QString()));
    {
        Connection c(QStringLiteral("leitura"), plain);
        EXPECT_EQ(version(c), 1);
        EXPECT_EQ(value(c, QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name='CLIENTE'")).toInt(), 1);
        EXPECT_EQ(value(c, QStringLiteral("SELECT COUNT(*) FROM pragma_table_info('PEDIDO') WHERE name='TOTAL'")).toInt(), 0);
        EXPECT_EQ(value(c, QStringLiteral("SELECT NOME FROM PEDIDO WHERE COD=1")).toString(), "A");
    }

    // Once mended, the step runs.
    step("0002_falha.sql", "ALTER TABLE PEDIDO ADD COLUMN TOTAL NUMERIC(12,2) NOT NULL DEFAULT 0;");
    Connection c(QStringLiteral("consertado"), description());
    EXPECT_EQ(version(c), 2);
}

TEST_F(Steps, NewFileWithAFailingStepIsNotCreated)
{
    step("0001_falha.sql", "INSERT INTO NAO_EXISTE VALUES (1);");
    Connection c(QStringLiteral("t"), description());
    EXPECT_THROW(c.open(), DbError);
    EXPECT_FALSE(QFile::exists(db()));
    // Nothing is left beside it either.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1) << "only schema.sql";
}

TEST_F(Steps, FileOfANewerProgramIsLeftAlone)
{
    step("0001_cliente.sql", "ALTER TABLE PEDIDO ADD COLUMN CLIENTE INTEGER NOT NULL DEFAULT 0;");
    {
        Connection c(QStringLiteral("t"), description());
        Query q(c);
        q.setSql(QStringLiteral("PRAGMA user_version = 5"));
        q.execSQL();
    }
    Connection c(QStringLiteral("t2"), description());
    EXPECT_EQ(version(c), 5);
}

TEST_F(Steps, BadlyNumberedStepsAreRefused)
{
    struct Case {
        QStringList files;
        const char *why;
    };
    const Case cases[] = {
        {{"0001_a.sql", "0003_c.sql"}, "a gap"},
        {{"0002_b.sql"}, "not starting at 1"},
        {{"0001_a.sql", "0001_b.sql"}, "the same number twice"},
        {{"0001_a.sql", "2_b.sql"}, "a name without its four digits"},
        {{"0001_a.sql", "passo.sql"}, "a name without a number"},
    };
    for (const Case &c : cases) {
        QDir(folder()).removeRecursively();
        QDir(dir.path()).mkpath(QStringLiteral("upgrade"));
        for (const QString &f : c.files)
            step(f, "SELECT 1;");
        EXPECT_THROW(sqlite::upgradeSteps(folder()), DbError) << c.why;
        Connection conn(QStringLiteral("t"), description());
        EXPECT_THROW(conn.open(), DbError) << c.why;
        EXPECT_FALSE(QFile::exists(db())) << c.why;
    }
    // A folder that does not exist (a schema without steps) has none.
    EXPECT_TRUE(sqlite::upgradeSteps(dir.filePath(QStringLiteral("nenhuma"))).isEmpty());
    EXPECT_EQ(sqlite::latestVersion(QString()), 0);
}

// The program's own steps: numbered without a gap and compiled into the resources.
TEST(ProgramSteps, MainSchemaHasItsStepsAndTheSupportSchemaNone)
{
    const ConnectionDescription main = ConnectionDescription::sqlite(QStringLiteral("/tmp/x/frota.db"));
    ASSERT_FALSE(main.upgradeFolder.isEmpty());
    EXPECT_GE(sqlite::latestVersion(main.upgradeFolder), 1);
    const ConnectionDescription support =
        ConnectionDescription::sqlite(QStringLiteral("/tmp/x/suporte.db"), QStringLiteral(":/db/sqlite/suporte.sql"));
    EXPECT_TRUE(support.upgradeFolder.isEmpty());
}
