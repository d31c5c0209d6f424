// One run, one link to the database file (SharedLinkScope): the connections of the modules share
// one open file however often the shared query idiom sets them disconnected, and the sharing
// changes nothing they see or may do: transactions, read-only stretches, live lists, a file
// replaced under the run, and the file closed when the run ends.

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <functional>
#include <optional>

#include <QFile>
#include <QFileInfo>

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/ServerObjects.h"
#include "platform/db/SqliteSupport.h"
#include "support/DbOutcome.h"
#include "support/TestDb.h"

using frota::db::Connection;
using frota::db::ConnectionDescription;
using frota::db::DisconnectGuard;
using frota::db::Query;
using frota::db::SharedDescription;
using frota::db::SharedLinkScope;
using frota::test::dbOutcome;
using frota::test::TestDb;

namespace {

// A description of the test database of its own, as each module builds one for the same file.
SharedDescription descriptionOf(const TestDb &db, int busyTimeoutMs = 10000)
{
    auto d = std::make_shared<ConnectionDescription>(*db.description());
    d->busyTimeoutMs = busyTimeoutMs;
    return d;
}

QString count(Connection &c)
{
    Query q(c);
    q.setSql(QStringLiteral("select count(*) from T"));
    q.open();
    return q.field(0).asString();
}


void insert(Connection &c, int x)
{
    Query q(c);
    q.setSql(QStringLiteral("insert into T values (?)"));
    q.addBindValue(x);
    q.execSQL();
}

// Rows counted by a connection of another program.
int countOutside(const QString &path)
{
    sqlite3 *h = nullptr;
    int n = -1;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &h, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(h, "select count(*) from T", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            n = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
    }
    sqlite3_close(h);
    return n;
}

// Two modules' connections to one file going through transactions, a read-only stretch, a live
// list and the shared query idiom; what each step saw, with or without the shared link.
QStringList twoModules(bool shared, int *opens = nullptr)
{
    TestDb db{QString()};
    db.exec("create table T (X integer)");
    db.exec("insert into T values (1); insert into T values (2); insert into T values (3)");
    std::optional<SharedLinkScope> scope;
    if (shared)
        scope.emplace();
    Connection a(QStringLiteral("ADOCExecut"), descriptionOf(db, 150));
    Connection b(QStringLiteral("ADOCRelatorio"), descriptionOf(db, 150));
    QStringList seen;

    Query list(b);   // a list still reading on b through everything below
    list.setSql(QStringLiteral("select X from T order by X"));
    list.open();
    seen << list.field(0).asString();
    {
        frota::db::Transaction t(a);
        insert(a, 4);
        seen << QStringLiteral("b during a's transaction: ") + count(b);
        seen << QStringLiteral("b writes during a's transaction: ") + dbOutcome([&] { insert(b, 9); });
        // The refused write leaves b's list reading.
        for (list.next(); !list.eof(); list.next())
            seen << list.field(0).asString();
    }   // rolled back
    seen << QStringLiteral("after the rollback: ") + count(b);

    a.beginReadOnly();
    seen << QStringLiteral("a writes in its read-only stretch: ") + dbOutcome([&] { insert(a, 7); });
    seen << QStringLiteral("b writes meanwhile: ") + dbOutcome([&] { insert(b, 5); });
    a.endReadOnly();

    for (int x : {6, 8}) {
        DisconnectGuard guard(a);
        insert(a, x);
    }
    {
        DisconnectGuard guard(b);
        seen << QStringLiteral("b after a's saves: ") + count(b);
    }
    // A transaction left open when the connection is set disconnected is undone, and the other
    // connection may start its own.
    a.beginTransaction();
    insert(a, 10);
    a.setDisconnected();
    seen << QStringLiteral("b's own transaction: ") + dbOutcome([&] {
        frota::db::Transaction t(b);
        insert(b, 11);
        t.commit();
    });
    // A read-only stretch ends for the others when its connection is set disconnected.
    a.beginReadOnly();
    count(a);
    a.setDisconnected();
    seen << QStringLiteral("b after a's read-only stretch: ") + dbOutcome([&] { insert(b, 12); });
    a.endReadOnly();
    b.setDisconnected();
    seen << QStringLiteral("outside: ") + QString::number(countOutside(db.path()));
    if (opens && scope)
        *opens = scope->opens();
    return seen;
}

} // namespace

TEST(SharedLink, ChangesNothingTheConnectionsSeeOrMayDo)
{
    const QString busy = QString::fromUtf8(frota::db::sqlite::BusyMessage);
    const QStringList expected = {
        "1",
        "b during a's transaction: 3",
        "b writes during a's transaction: " + busy,
        "2",
        "3",
        "after the rollback: 3",
        "a writes in its read-only stretch: Comando recusado: esta operação apenas lê o banco de dados.",
        "b writes meanwhile: ok",
        "b after a's saves: 6",
        "b's own transaction: ok",
        "b after a's read-only stretch: ok",
        "outside: 8",
    };
    const QStringList alone = twoModules(false);
    const QStringList shared = twoModules(true);
    EXPECT_EQ(shared.join('\n').toStdString(), alone.join('\n').toStdString());
    EXPECT_EQ(shared.join('\n').toStdString(), expected.join('\n').toStdString());
}

TEST(SharedLink, OneRunOpensTheFileOnce)
{
    int opens = 0;
    twoModules(true, &opens);
    // Besides the one link, only b's moves aside while a held a transaction or a read-only
    // stretch open a connection of their own, and those are not the scope's.
    EXPECT_EQ(opens, 1);

    TestDb db{QString()};
    db.exec("create table T (X integer)");
    SharedLinkScope scope;
    Connection a(QStringLiteral("ADOCExecut"), descriptionOf(db));
    Connection b(QStringLiteral("ADOCRelatorio"), descriptionOf(db));
    for (int i = 0; i < 5; ++i) {
        Connection &c = i % 2 ? a : b;
        DisconnectGuard guard(c);
        insert(c, i);
        count(c);
    }
    EXPECT_EQ(scope.opens(), 1);
    EXPECT_EQ(countOutside(db.path()), 5);
}

TEST(SharedLink, AFileReplacedDuringTheRunIsReadAsItIsNow)
{
    TestDb db{QString()};
    db.exec("create table T (X integer)");
    db.exec("insert into T values (1)");
    db.connection().setDisconnected();
    SharedLinkScope scope;
    // The program's main database: a file that must exist.
    auto existing = std::make_shared<ConnectionDescription>(*db.description());
    existing->createWhenMissing = false;
    Connection a(QStringLiteral("ADOCExecut"), existing);
    EXPECT_EQ(count(a), "1");
    a.setDisconnected();

    // Another program puts a new database in its place.
    const QString path = db.path();
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(path + suffix);
    sqlite3 *h = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &h), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(h, "create table T (X integer); insert into T values (1); insert into T values (2);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(h);
    EXPECT_EQ(count(a), "2");
    a.setDisconnected();
    EXPECT_EQ(scope.opens(), 2);

    // Removed: said as without the run's link.
    QFile::remove(path);
    const QString said = dbOutcome([&] { count(a); });
    EXPECT_TRUE(said.contains(QStringLiteral("não foi encontrado"))) << said.toStdString();
}

TEST(SharedLink, ServerFunctionsRegisteredDuringTheRunAreKnown)
{
    // A module may register its server functions after the file was first opened: as a
    // connection opened again finds them, so does one that takes the run's link again, whether
    // the link is idle or another connection is reading on it.
    TestDb db{QString()};
    db.exec("create table T (X integer)");
    db.exec("insert into T values (1); insert into T values (2)");
    SharedLinkScope scope;
    Connection a(QStringLiteral("ADOCExecut"), descriptionOf(db));
    Connection b(QStringLiteral("ADOCRelatorio"), descriptionOf(db));
    const auto call = [](Connection &c, const char *sql) {
        return dbOutcome([&] {
            Query q(c);
            q.setSql(QString::fromLatin1(sql));
            q.open();
            if (q.field(0).asString() != QLatin1String("ok"))
                throw frota::db::DbError(QStringLiteral("resposta errada: ") + q.field(0).asString());
        });
    };
    EXPECT_EQ(count(a), "2");
    a.setDisconnected();
    frota::db::ServerObjects::registerFunction(QStringLiteral("FN_TESTE_LIGACAO_1"), 1,
                                               [](const std::vector<frota::db::Field> &) { return QVariant(QStringLiteral("ok")); });
    EXPECT_EQ(call(a, "select FN_TESTE_LIGACAO_1(1)"), "ok");

    Query list(b);   // b reads on the link meanwhile
    list.setSql(QStringLiteral("select X from T order by X"));
    list.open();
    frota::db::ServerObjects::registerFunction(QStringLiteral("FN_TESTE_LIGACAO_2"), 1,
                                               [](const std::vector<frota::db::Field> &) { return QVariant(QStringLiteral("ok")); });
    a.setDisconnected();
    EXPECT_EQ(call(a, "select FN_TESTE_LIGACAO_2(1)"), "ok");
    list.next();
    EXPECT_EQ(list.field(0).asString(), "2");
    frota::db::ServerObjects::unregister(QStringLiteral("FN_TESTE_LIGACAO_1"));
    frota::db::ServerObjects::unregister(QStringLiteral("FN_TESTE_LIGACAO_2"));
}

TEST(SharedLink, TheRunsEndClosesTheFile)
{
    TestDb db{QString()};
    db.exec("create table T (X integer)");
    db.connection().setDisconnected();
    const QString wal = db.path() + QStringLiteral("-wal");
    Connection a(QStringLiteral("ADOCExecut"), descriptionOf(db));
    {
        SharedLinkScope scope;
        DisconnectGuard guard(a);
        insert(a, 1);
        a.setDisconnected();
        // Set disconnected, the connection has left the file open for the rest of the run.
        EXPECT_TRUE(QFileInfo::exists(wal));
    }
    // SQLite removes the write-ahead log when the last connection to the file closes.
    EXPECT_FALSE(QFileInfo::exists(wal));

    // A connection still on the link when the run ends keeps it until it lets go.
    {
        std::optional<SharedLinkScope> scope(std::in_place);
        Query list(a);
        list.setSql(QStringLiteral("select X from T"));
        list.open();
        scope.reset();
        EXPECT_EQ(list.field(0).asString(), "1");
        EXPECT_EQ(count(a), "1");
        a.setDisconnected();
    }
    EXPECT_FALSE(QFileInfo::exists(wal));
    // Afterwards each use opens the file on its own again.
    EXPECT_EQ(count(a), "1");
    a.setDisconnected();
}
