// The embedded database: the CI_AS collation and LIKE on a real file, creation from a schema
// (all or nothing), a file that is not a database, and two connections writing at once.

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <chrono>
#include <functional>
#include <thread>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/SqliteSupport.h"
#include "support/DbOutcome.h"
#include "support/TestDb.h"

using frota::db::Connection;
using frota::db::ConnectionDescription;
using frota::db::DbError;
using frota::db::Query;
using frota::db::sqlite::compareCiAs;
using frota::db::sqlite::likeMatch;
using frota::test::TestDb;

using frota::test::dbOutcome;

namespace {

int sign(int v) { return (v > 0) - (v < 0); }

QStringList column(Connection &c, const QString &sql)
{
    Query q(c);
    q.setSql(sql);
    q.open();
    QStringList out;
    for (; !q.eof(); q.next())
        out << q.field(0).asString();
    return out;
}

std::shared_ptr<const ConnectionDescription> sqliteAt(const QString &path, const QString &schema = QString())
{
    return std::make_shared<const ConnectionDescription>(ConnectionDescription::sqlite(path, schema));
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Collation

TEST(CiAs, CaseInsensitiveAccentSensitive)
{
    // Each pair is compared by the function and by the collation registered in SQLite, which
    // reads the stored UTF-8 in place (ASCII byte by byte, the rest character by character).
    struct Case {
        const char *a, *b;
        int expected;
    };
    const Case cases[] = {
        {"ação", "AÇÃO", 0},
        {"ação", "acao", 1},        // accented after plain
        {"Ação", "ação", 0},
        {"ÉRICA", "érica", 0},
        {"abc", "abc   ", 0},       // trailing blanks do not count
        {"ação  ", "AÇÃO", 0},
        {"abc", " abc", 1},         // leading ones do
        {"a", "á", -1},
        {"á", "b", -1},             // an accented letter sorts with its letter, not after "z"
        {"Zé", "Álvaro", 1},
        {"ab", "abc", -1},
        {"", "", 0},
        {"", " ", 0},
        {"Ü", "u", 1},
        {"ß", "SS", 1},
        {"PLACA ABC", "placa abd", -1},
        {"a_b", "A-B", 1},          // punctuation by its code
        {"Gol [", "GOL Z", -1},     // "[" comes before the letters, which fold to lower case
        {"CAMINHÃO", "caminhao", 1},// an ASCII run first, then the accent decides
        {"caminhãO", "CAMINHÃo", 0},
        {"caminhão", "caminhb", -1},// the base letter before the accent
        {"ábc", "ABD", -1},         // the accent only breaks a tie that the letters leave
        {"abcé", "abc", 1},         // a longer text after an equal ASCII run
        {"Ñandu", "nandu", 1},
        {"€", "$", 1},
        {"😀", "€", 1},             // four bytes in UTF-8, a surrogate pair in UTF-16
    };
    TestDb db{QString()};
    for (const Case &c : cases) {
        const QString a = QString::fromUtf8(c.a), b = QString::fromUtf8(c.b);
        EXPECT_EQ(sign(compareCiAs(a, b)), c.expected) << c.a << " vs " << c.b;
        EXPECT_EQ(sign(compareCiAs(b, a)), -c.expected) << c.b << " vs " << c.a;
        const char *sql = "select case when ? = ? collate CI_AS then 0 when ? < ? collate CI_AS then -1 else 1 end";
        EXPECT_EQ(db.value(sql, {a, b, a, b}).toInt(), c.expected) << "SQLite: " << c.a << " vs " << c.b;
        EXPECT_EQ(db.value(sql, {b, a, b, a}).toInt(), -c.expected) << "SQLite: " << c.b << " vs " << c.a;
    }
}

TEST(CiAs, BrokenUtf8IsReadWithinItsBytes)
{
    // Bytes that start no valid sequence stand for themselves; a sequence cut at the end of the
    // value is never read past.
    TestDb db{QString()};
    const char *sql = "select case when %1 = %2 collate CI_AS then 0 when %1 < %2 collate CI_AS then -1 else 1 end";
    struct Case {
        const char *a, *b;
        int expected;
    };
    const Case cases[] = {
        {"cast(x'616263E282' as text)", "cast(x'616263E282' as text)", 0},
        {"cast(x'616263E282' as text)", "'abc'", 1},
        {"cast(x'414243E2' as text)", "cast(x'616263E2' as text)", 0},
        {"cast(x'61FF62' as text)", "cast(x'41FF42' as text)", 0},
        {"cast(x'61FF' as text)", "'az'", -1},  // the lone byte reads as ÿ, a y
    };
    for (const Case &c : cases)
        EXPECT_EQ(db.value(QString::fromLatin1(sql).arg(QLatin1String(c.a), QLatin1String(c.b))).toInt(), c.expected)
            << c.a << " vs " << c.b;
    EXPECT_EQ(db.value("select cast(x'616263E282' as text) like 'ABC%'").toInt(), 1);
    EXPECT_EQ(db.value("select cast(x'6162E2' as text) like '%_b_'").toInt(), 1);
}

TEST(CiAs, EqualityOrderingAndUniquenessOnAFile)
{
    TestDb db{QString()};
    db.exec("create table NOMES (ID integer primary key, NOME varchar(40) collate CI_AS)");
    db.exec("create unique index NOMES_NOME on NOMES(NOME)");
    const QStringList names = {"ação", "Zebra", "acao", "Ábaco", "abacate", "Bola", "ácido"};
    for (int i = 0; i < names.size(); ++i)
        db.exec("insert into NOMES values (?, ?)", {i + 1, names.at(i)});

    EXPECT_EQ(db.value("select count(*) from NOMES where NOME = ?", {QStringLiteral("AÇÃO")}).toInt(), 1);
    EXPECT_EQ(db.value("select ID from NOMES where NOME = ?", {QStringLiteral("AÇÃO")}).toInt(), 1);
    EXPECT_EQ(db.value("select ID from NOMES where NOME = ?", {QStringLiteral("ACAO")}).toInt(), 3);
    EXPECT_EQ(column(db.connection(), "select NOME from NOMES order by NOME"),
              (QStringList{"abacate", "Ábaco", "acao", "ação", "ácido", "Bola", "Zebra"}));
    // The unique index follows the collation: "AÇÃO" is the same name as "ação".
    EXPECT_THROW(db.exec("insert into NOMES values (99, 'AÇÃO')"), DbError);
}

// ---------------------------------------------------------------------------------------------
// LIKE, upper, lower

TEST(Like, Patterns)
{
    struct Case {
        const char *pattern, *text;
        bool match;
    };
    const Case cases[] = {
        {"%ção%", "CORAÇÃO VALENTE", true},
        {"%cao%", "CORAÇÃO", false},
        {"a_c", "ABC", true},
        {"a_c", "AC", false},
        {"%", "", true},
        {"_", "", false},
        {"abc", "abcd", false},
        {"%b%d", "abcbd", true},
        {"[a-c]%", "Bola", true},
        {"[a-c]%", "dado", false},
        {"[a-c]%", "ábaco", true},      // á sits between a and b
        {"[^0-9]%", "X1", true},
        {"[^0-9]%", "1X", false},
        {"ABC1[DE]23", "abc1d23", true},
        {"[abc", "[abc", true},          // an unclosed set is a literal "["
        {"%%%a", "bba", true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(likeMatch(QString::fromUtf8(c.pattern), QString::fromUtf8(c.text)), c.match)
            << c.pattern << " / " << c.text;
    EXPECT_TRUE(likeMatch(u"10!%", u"10%", u'!'));
    EXPECT_FALSE(likeMatch(u"10!%", u"105", u'!'));
    EXPECT_TRUE(likeMatch(u"a!_b", u"a_b", u'!'));
    EXPECT_FALSE(likeMatch(u"a!_b", u"axb", u'!'));
}

TEST(Like, ReplacesSqliteLikeUpperAndLowerOnAFile)
{
    TestDb db{QString()};
    db.exec("create table T (ID integer primary key, NOME varchar(40) collate CI_AS)");
    db.exec("insert into T values (1, 'Coração'), (2, 'CORACAO'), (3, 'Ação 10%'), (4, NULL)");

    Connection &c = db.connection();
    EXPECT_EQ(column(c, "select ID from T where NOME like '%AÇÃ%' order by ID"), (QStringList{"1", "3"}));
    EXPECT_EQ(column(c, "select ID from T where NOME like '%ção%' order by ID"), (QStringList{"1", "3"}));
    EXPECT_EQ(column(c, "select ID from T where NOME like '%10!%' escape '!'"), (QStringList{"3"}));
    EXPECT_EQ(column(c, "select ID from T where NOME not like '%a%' order by ID"), QStringList());
    EXPECT_EQ(db.value("select upper('ação é')").toString(), "AÇÃO É");
    EXPECT_EQ(db.value("select lower('AÇÃO É')").toString(), "ação é");
    EXPECT_TRUE(db.value("select upper(NOME) from T where ID = 4").isNull());
    EXPECT_THROW(db.value("select 'a' like 'a' escape 'xy'"), DbError);
}

TEST(Like, PatternFromAColumnOrAValueChangesFromRowToRow)
{
    // A pattern that is the same for the whole statement is compiled once; one that comes from
    // each row must still be read anew for every row.
    TestDb db{QString()};
    db.exec("create table P (ID integer primary key, TEXTO varchar(40) collate CI_AS, PADRAO varchar(40))");
    db.exec("insert into P values (1, 'Gol branco', 'g_l%'), (2, 'Gol branco', '%preto'), (3, 'CAMINHÃO', '%ão'),"
            " (4, 'Caminhao', '%ão'), (5, 'x', NULL)");
    Connection &c = db.connection();
    EXPECT_EQ(column(c, "select ID from P where TEXTO like PADRAO order by ID"), (QStringList{"1", "3"}));
    // Characters of two, three and four bytes in the stored text.
    db.exec("insert into P values (6, 'Ñandu € 😀 fim', NULL)");
    EXPECT_EQ(column(c, "select ID from P where TEXTO like '%ñANDU € 😀 F_M'"), QStringList{"6"});
    EXPECT_EQ(column(c, "select ID from P where TEXTO like '%€_😀%'"), QStringList{"6"});
    EXPECT_EQ(column(c, "select ID from P where TEXTO like '%n%' order by ID"), (QStringList{"1", "2", "3", "4", "6"}));
    db.exec("delete from P where ID = 6");
    EXPECT_EQ(column(c, "select ID from P where TEXTO like '%' || substr(TEXTO, 2, 2) || '%' order by ID"),
              (QStringList{"1", "2", "3", "4", "5"}));
    frota::db::Query q(c);
    for (const char *padrao : {"%BRANCO", "%ÃO", "%"}) {
        q.setSql("select count(*) from P where TEXTO like ?");
        q.clearBindings();
        q.addBindValue(QString::fromUtf8(padrao));
        q.open();
        EXPECT_EQ(q.field(0).asInteger(), std::string(padrao) == "%" ? 5 : std::string(padrao) == "%ÃO" ? 1 : 2)
            << padrao;
    }
}

// ---------------------------------------------------------------------------------------------
// Creation and opening

TEST(SqliteFile, CreatedFromTheSchemaOnFirstUseOnly)
{
    frota::test::TempHome home;
    QFile schema(home.file("schema.sql"));
    ASSERT_TRUE(schema.open(QIODevice::WriteOnly));
    schema.write("create table A (X integer);\ncreate table B (Y text collate CI_AS);\n");
    schema.close();

    const QString path = home.file("frota.db");
    Connection c("ADOCExecut", sqliteAt(path, schema.fileName()));
    EXPECT_FALSE(QFile::exists(path));   // nothing happens before the first use
    EXPECT_EQ(column(c, "select name from sqlite_master where type = 'table' order by name"), (QStringList{"A", "B"}));
    EXPECT_EQ(column(c, "pragma journal_mode"), QStringList{"wal"});
    EXPECT_EQ(column(c, "pragma foreign_keys"), QStringList{"1"});
    // Only the database (and its WAL companions) are left in the folder.
    for (const QString &name : QDir(home.path()).entryList(QDir::Files | QDir::Hidden))
        EXPECT_TRUE(name.startsWith("frota.db") || name == "schema.sql") << name.toStdString();

    // A second open finds the file and does not run the schema again.
    c.setDisconnected();
    Query q(c);
    q.setSql("insert into A values (1)");
    q.execSQL();
    c.setDisconnected();
    EXPECT_EQ(column(c, "select count(*) from A"), QStringList{"1"});
}

TEST(SqliteFile, FailedSchemaLeavesNoFileBehind)
{
    frota::test::TempHome home;
    QFile schema(home.file("schema.sql"));
    ASSERT_TRUE(schema.open(QIODevice::WriteOnly));
    schema.write("create table A (X integer);\ncreate table B (oops oops oops;\n");
    schema.close();

    const QString path = home.file("frota.db");
    Connection c("ADOCExecut", sqliteAt(path, schema.fileName()));
    try {
        c.open();
        FAIL() << "opened";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.message().contains(path)) << e.message().toStdString();
    }
    EXPECT_FALSE(c.connected());
    EXPECT_EQ(QDir(home.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"schema.sql"});
}

TEST(SqliteFile, NotADatabaseIsReportedAndLeftAlone)
{
    frota::test::TempHome home;
    const QString path = home.file("frota.db");
    QFile bad(path);
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    const QByteArray content = QByteArray("isto não é um banco de dados\n").repeated(200);
    bad.write(content);
    bad.close();

    Connection c("ADOCExecut", sqliteAt(path));
    Query q(c);
    q.setSql("select 1");
    try {
        q.open();
        FAIL() << "opened";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.message().contains(QDir::toNativeSeparators(path))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("não é um banco de dados válido"))) << e.message().toStdString();
    }
    EXPECT_FALSE(c.connected());
    EXPECT_EQ(readFile(path), content);
    EXPECT_EQ(QDir(home.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"frota.db"});
}

// A database whose write-ahead log cannot be opened (here a folder where the file belongs; SQLite
// answers alike when the files vanish while a run opens the database):
// the message says so in Portuguese, with the path, never with SQLite's English ("disk I/O error",
// "unable to open database file"); the files are left as they are.
TEST(SqliteFile, ALogThatCannotBeOpenedIsSaidInPortuguese)
{
    {
        const char *auxiliar = "-wal";
        frota::test::TestDb db{QString()};
        db.exec("create table T (X integer)");
        db.connection().setDisconnected();
        const QString path = db.path();
        QFile::remove(path + QStringLiteral("-shm"));
        QFile::remove(path + QStringLiteral("-wal"));
        ASSERT_TRUE(QDir().mkdir(path + QString::fromUtf8(auxiliar)));
        Connection c("ADOCExecut", sqliteAt(path));
        Query q(c);
        q.setSql("select count(*) from T");
        const QString said = dbOutcome([&] { q.open(); });
        EXPECT_TRUE(said.startsWith(QStringLiteral("Não foi possível abrir o banco de dados \"%1\": ")
                                        .arg(QDir::toNativeSeparators(path))))
            << said.toStdString();
        for (const char *ingles : {"unable", "disk I/O", "error", "database file"})
            EXPECT_FALSE(said.contains(QString::fromUtf8(ingles))) << said.toStdString();
        EXPECT_TRUE(QFileInfo(path + QString::fromUtf8(auxiliar)).isDir());
    }
}

// Another workstation creates the database while this one is building its own: the file that
// appeared is the database from then on, untouched (a replacing rename, or a copy over it, would
// leave an empty database in its place).
TEST(SqliteFile, CreationNeverReplacesAFileThatAppearedMeanwhile)
{
    const struct {
        const char *caso;
        bool database;   // the other workstation's file is a database (else any bytes)
    } casos[] = {{"a database of another workstation", true}, {"bytes of some other program", false}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        frota::test::TempHome home;
        QFile schema(home.file("schema.sql"));
        ASSERT_TRUE(schema.open(QIODevice::WriteOnly));
        schema.write("create table NOSSA (X integer);\n");
        schema.close();
        const QString path = home.file("frota.db");

        QByteArray theirs;
        frota::db::sqlite::setBeforePlacementHook([&](const QString &target) {
            if (c.database) {
                sqlite3 *other = nullptr;
                sqlite3_open(QFile::encodeName(target).constData(), &other);
                sqlite3_exec(other, "create table DELES (Y integer); insert into DELES values (7);", nullptr, nullptr, nullptr);
                sqlite3_close(other);
            } else {
                QFile f(target);
                f.open(QIODevice::WriteOnly);
                f.write("dados de outro programa");
            }
            theirs = readFile(target);
        });
        Connection conn("ADOCExecut", sqliteAt(path, schema.fileName()));
        if (c.database) {
            EXPECT_EQ(column(conn, "select name from sqlite_master where type = 'table'"), QStringList{"DELES"});
            EXPECT_EQ(column(conn, "select Y from DELES"), QStringList{"7"});
        } else {
            EXPECT_THROW(conn.open(), DbError);   // not a database: said, and left alone
        }
        frota::db::sqlite::setBeforePlacementHook(nullptr);
        conn.setDisconnected();
        ASSERT_FALSE(theirs.isEmpty());
        if (!c.database) {
            EXPECT_EQ(readFile(path), theirs);
        }
        // No temporary file of ours is left.
        for (const QString &name : QDir(home.path()).entryList(QDir::Files | QDir::Hidden))
            EXPECT_TRUE(name.startsWith("frota.db") || name == "schema.sql") << name.toStdString();
    }
}

TEST(SqliteFile, PlacingANewFileNeverTouchesAnExistingOne)
{
    frota::test::TempHome home;
    const QString target = home.file("suporte.db");
    const QString mine = home.file(".suporte.db.novo");
    for (const auto &[path, bytes] : {std::pair{target, QByteArray("existente")}, std::pair{mine, QByteArray("novo")}}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    EXPECT_FALSE(frota::db::sqlite::placeNewFile(mine, target));
    EXPECT_EQ(readFile(target), "existente");
    EXPECT_FALSE(QFile::exists(mine));

    QFile f(mine);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("novo");
    f.close();
    QFile::remove(target);
    EXPECT_TRUE(frota::db::sqlite::placeNewFile(mine, target));
    EXPECT_EQ(readFile(target), "novo");
    EXPECT_FALSE(QFile::exists(mine));
}

// The main database is never created by opening it: a missing file is an error that names it.
TEST(SqliteFile, DatabaseThatMustExistIsNeverCreated)
{
    frota::test::TempHome home;
    const QString path = home.file("frota.db");
    Connection c("ADOCExecut", std::make_shared<const ConnectionDescription>(ConnectionDescription::existingSqlite(path)));
    try {
        c.open();
        FAIL() << "opened";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.message().contains(path)) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains("não foi encontrado")) << e.message().toStdString();
    }
    EXPECT_TRUE(QDir(home.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// A 0-byte file holds no database: opening it says so, instead of a schema-upgrade error, and
// the file is left as it is.
TEST(SqliteFile, AnEmptyFileIsSaidToBeEmpty)
{
    frota::test::TempHome home;
    const QString path = home.file("frota.db");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    Connection c("ADOCExecut", std::make_shared<const ConnectionDescription>(ConnectionDescription::existingSqlite(path)));
    try {
        c.open();
        FAIL() << "opened";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.message().contains(path)) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains("está vazio (0 bytes)")) << e.message().toStdString();
    }
    EXPECT_EQ(QFileInfo(path).size(), 0);
}

TEST(SqliteFile, UnreadableFolderGivesAMessageNamingTheFile)
{
    const QString path = "/proc/frota-nao-existe/frota.db";
    Connection c("ADOCExecut", sqliteAt(path));
    try {
        c.open();
        FAIL() << "opened";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.message().contains(path)) << e.message().toStdString();
    }
}

TEST(SqliteFile, QtAndTheLayerUseOneSqliteLibrary)
{
    // The collation and functions are registered on Qt's handle with the library we link.
    TestDb db{QString()};
    EXPECT_EQ(db.value("select sqlite_version()").toString(), QString::fromLatin1(sqlite3_libversion()));
}

// ---------------------------------------------------------------------------------------------
// Two writers

TEST(SqliteFile, SecondWriterWaitsForTheFirst)
{
    TestDb db{QString()};
    db.exec("create table T (X integer)");

    // Another workstation takes the write lock and keeps it for a moment.
    sqlite3 *other = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(db.path()).constData(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE; INSERT INTO T VALUES (1);", nullptr, nullptr, nullptr), SQLITE_OK);
    std::thread release([other] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    });

    Connection c("ADOCExecut", db.description());
    Query q(c);
    q.setSql("insert into T values (2)");
    EXPECT_NO_THROW(q.execSQL());
    release.join();
    sqlite3_close(other);
    EXPECT_EQ(db.value("select count(*) from T").toInt(), 2);
}

TEST(SqliteFile, WriterGivesUpAfterTheBusyTimeout)
{
    TestDb db{QString()};
    db.exec("create table T (X integer)");
    sqlite3 *other = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(db.path()).constData(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE; INSERT INTO T VALUES (1);", nullptr, nullptr, nullptr), SQLITE_OK);

    auto description = std::make_shared<ConnectionDescription>(*db.description());
    description->busyTimeoutMs = 200;
    Connection c("ADOCExecut", description);
    // A plain statement and a save in a transaction: both say, in Portuguese, that another
    // workstation holds the database (not SQLite's "database is locked").
    const std::function<void()> tentativas[] = {
        [&] {
            Query q(c);
            q.setSql("insert into T values (2)");
            q.execSQL();
        },
        [&] { frota::db::Transaction t(c); },
        [&] {
            Query q(c);
            q.setSql("insert into T values (3); insert into T values (4)");
            q.execSQL();
        },
    };
    for (const auto &tentativa : tentativas) {
        try {
            tentativa();
            ADD_FAILURE() << "written while another workstation held the lock";
        } catch (const DbError &e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(frota::db::sqlite::BusyMessage));
        }
        c.setDisconnected();
    }
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(db.value("select count(*) from T").toInt(), 0);
}
