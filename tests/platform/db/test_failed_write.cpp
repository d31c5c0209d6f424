// A write refused by the embedded database (a constraint, or another workstation holding the
// file) fails that statement only: the link is fine, so the lists open on the connection go on
// reading and the caller's transaction stays the caller's to commit or roll back.

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <ostream>

#include <QFile>

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/SqliteSupport.h"
#include "support/DbOutcome.h"
#include "support/TestDb.h"

using frota::db::Connection;
using frota::db::ConnectionDescription;
using frota::db::Query;
using frota::test::dbOutcome;
using frota::test::TestDb;

namespace {

struct Refusal {
    const char *name;
    // The write; none: a transaction begins.
    const char *sql;
    // Another program holds the write lock while the statement runs.
    bool locked;
    // Words the message must hold.
    const char *said;
};

const Refusal refusals[] = {
    {"chave repetida", "insert into T (ID, NOME) values (2, 'outro')", false, "já existe um registro com o mesmo valor em T.ID"},
    {"campo obrigatório vazio", "insert into T (ID, NOME) values (9, NULL)", false, "o campo T.NOME não pode ficar vazio"},
};
// A transaction takes the write lock when it begins, so within one a write is never refused as
// busy: these come only before it.
const Refusal busy[] = {
    {"banco ocupado por outra estação", "insert into T (ID, NOME) values (9, 'nove')", true,
     frota::db::sqlite::BusyMessage},
    {"transação com o banco ocupado", nullptr, true, frota::db::sqlite::BusyMessage},
};

void PrintTo(const Refusal &r, std::ostream *os)
{
    *os << r.name;
}

// The rows a list has still to read, its current one first.
QStringList rest(Query &list)
{
    QStringList read;
    for (; !list.eof(); list.next())
        read << list.field(0).asString();
    return read;
}

class FailedWrite : public ::testing::TestWithParam<Refusal> {
protected:
    void SetUp() override
    {
        db.exec("create table T (ID integer primary key, NOME varchar(20) not null)");
        db.exec("insert into T values (1, 'um'), (2, 'dois'), (3, 'três')");
        db.connection().setDisconnected();
        // Short, so that the refused write does not keep the test waiting.
        auto d = std::make_shared<ConnectionDescription>(*db.description());
        d->busyTimeoutMs = 100;
        conn.setDescription(d);
    }
    void TearDown() override
    {
        unlock();
        sqlite3_close(other);
    }

    // Another program (a second workstation) takes the write lock on the file and keeps it.
    void lock()
    {
        ASSERT_EQ(sqlite3_open(QFile::encodeName(db.path()).constData(), &other), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    void unlock()
    {
        if (other && !sqlite3_get_autocommit(other))
            sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    }

    // The refused write, its message checked; the lock, if any, is let go afterwards.
    void refusedWrite(const Refusal &r)
    {
        if (r.locked)
            lock();
        Query write(conn);
        if (r.sql)
            write.setSql(QString::fromUtf8(r.sql));
        const QString said = dbOutcome([&] {
            if (r.sql)
                write.execSQL();
            else
                frota::db::Transaction t(conn);
        });
        EXPECT_TRUE(said.contains(QString::fromUtf8(r.said))) << said.toStdString();
        unlock();
    }

    TestDb db{QString()};
    Connection conn{QStringLiteral("ADOCExecut"), db.description()};
    sqlite3 *other = nullptr;
};

} // namespace

TEST_P(FailedWrite, TheListOpenOnTheConnectionReadsAllItsRows)
{
    Query list(conn);
    list.setSql("select NOME from T order by ID");
    list.open();
    ASSERT_EQ(list.field(0).asString(), "um");

    refusedWrite(GetParam());

    EXPECT_TRUE(conn.connected());
    ASSERT_TRUE(list.active());
    EXPECT_EQ(rest(list), QStringList({"um", "dois", "três"}));
}

class FailedWriteInTransaction : public FailedWrite {};

TEST_P(FailedWriteInTransaction, TheCallersTransactionIsStillTheCallersToEnd)
{
    for (const bool keep : {true, false}) {
        SCOPED_TRACE(keep ? "commit" : "rollback");
        conn.beginTransaction();
        Query write(conn);
        write.setSql("insert into T (ID, NOME) values (?, 'antes')");
        write.addBindValue(keep ? 10 : 11);
        write.execSQL();
        refusedWrite(GetParam());
        ASSERT_TRUE(conn.inTransaction());
        if (keep)
            conn.commit();
        else
            conn.rollback();
    }
    EXPECT_EQ(db.value("select group_concat(ID) from T where NOME = 'antes'").toString(), "10");
}

const auto caseName = [](const ::testing::TestParamInfo<Refusal> &info) { return std::to_string(info.index); };
INSTANTIATE_TEST_SUITE_P(Constraints, FailedWrite, ::testing::ValuesIn(refusals), caseName);
INSTANTIATE_TEST_SUITE_P(Busy, FailedWrite, ::testing::ValuesIn(busy), caseName);
INSTANTIATE_TEST_SUITE_P(Constraints, FailedWriteInTransaction, ::testing::ValuesIn(refusals), caseName);

TEST_F(FailedWrite, ADiskFullUndoesTheWholeTransactionAndSaysSo)
{
    Query list(conn);
    list.setSql("select NOME from T order by ID");
    list.open();

    conn.beginTransaction();
    Query write(conn);
    write.setSql("insert into T (ID, NOME) values (10, 'antes')");
    write.execSQL();
    // The file may not grow any more: the next big write finds the disk full, and SQLite undoes
    // the whole transaction, not only that statement.
    const int pages = db.value("pragma page_count").toInt();   // another connection: no lock
    Query limit(conn);
    limit.setSql(QStringLiteral("pragma max_page_count = %1").arg(pages + 1));
    limit.open();
    Query big(conn);
    big.setSql("insert into T (ID, NOME) values (11, zeroblob(200000))");
    EXPECT_TRUE(dbOutcome([&] { big.execSQL(); }).contains(QStringLiteral("espaço em disco")));

    // The caller is told, and nothing of the transaction is written behind its back.
    EXPECT_TRUE(conn.inTransaction());
    EXPECT_TRUE(conn.transactionUndone());
    const QString undone = QString::fromUtf8(frota::db::sqlite::TransactionUndoneMessage);
    write.setSql("insert into T (ID, NOME) values (12, 'depois')");
    EXPECT_EQ(dbOutcome([&] { write.execSQL(); }), undone);
    EXPECT_EQ(dbOutcome([&] { conn.commit(); }), undone);
    EXPECT_FALSE(conn.inTransaction());

    // The list read on, and the connection serves the next transaction.
    EXPECT_EQ(rest(list), QStringList({"um", "dois", "três"}));
    EXPECT_EQ(db.value("select count(*) from T where ID >= 10").toInt(), 0);
    EXPECT_EQ(dbOutcome([&] {
                  frota::db::Transaction t(conn);
                  write.execSQL();
                  t.commit();
              }),
              "ok");
    EXPECT_EQ(db.value("select NOME from T where ID = 12").toString(), "depois");
}
