// The query helper on a real SQLite file: empty answers, exact decimals, dates, bound values,
// batches as one transaction, lazy cursors, and connections that open and close as they should.

#include <gtest/gtest.h>

#include <QSqlDatabase>

#include "core/Formats.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/ServerObjects.h"
#include "support/CurrencyLiteral.h"
#include "support/TestDb.h"

using frota::Currency;
using frota::db::Connection;
using frota::db::DbError;
using frota::db::DisconnectGuard;
using frota::db::Query;
using frota::test::TestDb;

namespace {

class QueryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db.exec("create table T (ID integer primary key, NOME varchar(40) collate CI_AS, VALOR numeric(12,2), "
                "QTD numeric(9,3), DATA date, QUANDO datetime)");
        db.exec("insert into T (ID, NOME, VALOR) values (1, 'um', 10.5), (2, NULL, NULL)");
    }

    TestDb db{QString()};
    Connection conn{QStringLiteral("ADOCExecut"), db.description()};
};

} // namespace

TEST_F(QueryTest, EmptyAnswerAndNullReadAsEmptyValues)
{
    Query q(conn);
    q.setSql("select ID, NOME, VALOR, DATA from T where ID = :ID");
    for (int id : {99, 2}) {
        q.bind("ID", id);
        q.open();
        EXPECT_EQ(q.eof(), id == 99);
        EXPECT_EQ(q.isEmpty(), id == 99);
        EXPECT_EQ(q.asString("NOME"), "");
        EXPECT_EQ(q.asInteger("VALOR"), 0);
        EXPECT_EQ(q.asCurrency("VALOR"), Currency());
        EXPECT_EQ(q.asDate("DATA"), frota::ZeroDate());
        EXPECT_EQ(q.asDate("DATA"), QDate(1899, 12, 30));
        EXPECT_TRUE(q.isNull("nome"));
        // A column the answer does not have is an error, rows or not.
        EXPECT_THROW(q.field("NAOEXISTE"), DbError);
    }
    q.close();
    EXPECT_THROW(q.field("NOME"), DbError);
}

TEST_F(QueryTest, DecimalsAreExact)
{
    const char *values[] = {"0.1", "0.2", "1234567.89", "-5.55", "9999999999.99", "0.01", "7"};
    Query q(conn);
    q.setSql("insert into T (ID, VALOR) values (:ID, :V)");
    int id = 10;
    Currency expectedSum;
    for (const char *v : values) {
        q.bind("ID", id++);
        q.bind("V", C(v));
        q.execSQL();
        expectedSum += C(v);
    }
    q.setSql("select VALOR from T where ID >= 10 order by ID");
    q.open();
    Currency sum;
    for (const char *v : values) {
        ASSERT_FALSE(q.eof());
        EXPECT_EQ(q.asCurrency("VALOR"), C(v)) << v;
        sum += q.asCurrency("VALOR");
        q.next();
    }
    EXPECT_TRUE(q.eof());
    EXPECT_EQ(sum, expectedSum);
    EXPECT_EQ(sum, C("10001234569.64"));

    // Three decimals survive too.
    q.setSql("update T set QTD = :Q where ID = 1");
    q.bind("Q", C("45.678"));
    q.execSQL();
    q.setSql("select QTD from T where ID = 1");
    q.open();
    EXPECT_EQ(q.asCurrency("QTD"), C("45.678"));
}

// A crafted database: decimal columns holding what no amount can be. Reading them is an error
// that names the field (never a silent 0), and the figures that can be read add up exactly, or
// say they went beyond the range.
TEST_F(QueryTest, DecimalsThatCannotBeAmountsAreErrors)
{
    Query w(conn);
    w.setSql("insert into T (ID, VALOR) values (20, 1e300), (21, 9e999), (22, -9e999), (23, 'Inf'), "
             "(24, 9223372036854775807), (25, '99999999999999999999'), (26, 1.5e-05), (27, 922337203685477), "
             "(28, 922337203685477)");
    w.execSQL();
    Query q(conn);
    q.setSql("select ID, VALOR from T where ID between 20 and 25 order by ID");
    q.open();
    for (; !q.eof(); q.next()) {
        SCOPED_TRACE(q.field("ID").asInteger());
        try {
            q.asCurrency("VALOR");
            ADD_FAILURE() << "read as " << q.asCurrency("VALOR").toPlainString().toStdString();
        } catch (const DbError &e) {
            EXPECT_TRUE(e.message().contains("VALOR")) << e.message().toStdString();
        }
    }
    q.setSql("select VALOR from T where ID = 26");
    q.open();
    EXPECT_EQ(q.asCurrency("VALOR"), Currency());   // 0.000015: below the fourth decimal
    q.setSql("select VALOR from T where ID in (27, 28)");
    q.open();
    Currency sum = q.asCurrency("VALOR");
    q.next();
    EXPECT_THROW(sum += q.asCurrency("VALOR"), frota::CurrencyError);
}

TEST_F(QueryTest, DatesAreStoredAsIsoTextAndReadBack)
{
    Query q(conn);
    q.setSql("update T set DATA = :D, QUANDO = :Q where ID = 1");
    q.bind("D", QDate(2024, 2, 29));
    q.bind("Q", QDateTime(QDate(2024, 3, 1), QTime(7, 5, 9)));
    q.execSQL();
    EXPECT_EQ(db.value("select DATA || '|' || QUANDO from T where ID = 1").toString(), "2024-02-29|2024-03-01 07:05:09");
    q.setSql("select DATA, QUANDO from T where ID = 1");
    q.open();
    EXPECT_EQ(q.asDate("DATA"), QDate(2024, 2, 29));
    EXPECT_EQ(q.asDateTime("QUANDO"), QDateTime(QDate(2024, 3, 1), QTime(7, 5, 9)));
    EXPECT_EQ(q.asString("DATA"), "2024-02-29");
    // Text that is no date is an error, not a silent zero date.
    EXPECT_THROW(q.field("NOME"), DbError);
    q.setSql("select 'amanhã' D");
    q.open();
    EXPECT_THROW(q.asDate("D"), DbError);
    EXPECT_THROW(q.asInteger("D"), DbError);
}

TEST_F(QueryTest, ValuesNeverBecomeStatementText)
{
    const QString nasty = QStringLiteral("x'); drop table T; --");
    Query q(conn);
    q.setSql("insert into T (ID, NOME) values (?, ?)");
    q.addBindValue(3);
    q.addBindValue(nasty);
    EXPECT_EQ(q.execSQL(), 1);
    EXPECT_EQ(db.value("select NOME from T where ID = 3").toString(), nasty);
    EXPECT_EQ(db.value("select count(*) from T").toInt(), 3);
}

TEST_F(QueryTest, BindingMistakesAreErrors)
{
    Query q(conn);
    q.setSql("select ID from T where ID = :ID and NOME = :NOME");
    q.bind(":id", 1);   // colon and case do not matter
    EXPECT_THROW(q.open(), DbError);   // NOME has no value
    q.bind("NOME", QVariant());   // NULL is a value
    EXPECT_NO_THROW(q.open());
    EXPECT_TRUE(q.isEmpty());

    q.clear();
    q.add("select ID from T where ID = ?");
    EXPECT_THROW(q.open(), DbError);   // too few
    q.addBindValue(1);
    q.addBindValue(2);
    EXPECT_THROW(q.open(), DbError);   // too many
}

TEST_F(QueryTest, DatabaseErrorsCarryTheMessageAndStatement)
{
    Query q(conn);
    q.setSql("select * from NAO_EXISTE");
    try {
        q.open();
        FAIL() << "opened";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.message().contains("NAO_EXISTE")) << e.message().toStdString();
        EXPECT_EQ(e.sql(), "select * from NAO_EXISTE");
    }
    // Open expects rows, ExecSQL does not.
    q.setSql("update T set NOME = 'dois' where ID = 2");
    EXPECT_THROW(q.open(), DbError);
    EXPECT_EQ(q.execSQL(), 1);
    q.setSql("   ");
    EXPECT_THROW(q.execSQL(), DbError);
}

TEST_F(QueryTest, ForeignKeyRefusalsAreToldApart)
{
    db.exec("create table PAI (ID integer primary key)");
    db.exec("create table FILHO (ID integer primary key, PAI integer references PAI (ID))");
    db.exec("insert into PAI (ID) values (1), (2)");
    db.exec("insert into FILHO (ID, PAI) values (10, 1)");
    const struct {
        const char *sql;
        DbError::Kind kind;
    } cases[] = {
        {"delete from PAI where ID = 1", DbError::Kind::ForeignKey},          // a row still used
        {"insert into FILHO (ID, PAI) values (11, 99)", DbError::Kind::ForeignKey},   // a row that does not exist
        {"insert into T (ID, NOME) values (1, 'repetido')", DbError::Kind::Other},
        {"delete from NAO_EXISTE", DbError::Kind::Other},
    };
    Query q(conn);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sql);
        q.setSql(QString::fromLatin1(c.sql));
        try {
            q.execSQL();
            ADD_FAILURE() << "executed";
        } catch (const DbError &e) {
            EXPECT_EQ(e.kind(), c.kind) << e.message().toStdString();
            EXPECT_EQ(e.sql(), QString::fromLatin1(c.sql));
        }
    }
    // Refused, the rows are as they were; a row nobody uses goes.
    EXPECT_EQ(db.value("select count(*) from PAI").toInt(), 2);
    q.setSql("delete from PAI where ID = 2");
    EXPECT_EQ(q.execSQL(), 1);
}

TEST_F(QueryTest, BatchIsAllOrNothing)
{
    Query q(conn);
    q.clear();
    q.add("insert into T (ID, NOME) values (5, 'cinco');");
    q.add("update T set NOME = 'mudou' where ID = 1;");
    q.add("insert into T (ID, NOME) values (1, 'repetido')");   // primary key violation
    EXPECT_THROW(q.execSQL(), DbError);
    EXPECT_EQ(db.value("select count(*) from T").toInt(), 2);
    EXPECT_EQ(db.value("select NOME from T where ID = 1").toString(), "um");
    EXPECT_FALSE(conn.inTransaction());

    // A good batch: its answer is the last statement's rows.
    q.clear();
    q.add("insert into T (ID, NOME) values (:ID, :NOME);");
    q.add("update T set VALOR = :V where ID = :ID;");
    q.add("select NOME, VALOR, " + conn.dialect().lastIdentity() + " NOVO from T where ID = :ID");
    q.bind("ID", 6);
    q.bind("NOME", "seis");
    q.bind("V", C("6.66"));
    q.open();
    EXPECT_EQ(q.asString("NOME"), "seis");
    EXPECT_EQ(q.asCurrency("VALOR"), C("6.66"));
    EXPECT_EQ(q.asInteger("NOVO"), 6);
    EXPECT_FALSE(conn.inTransaction());
}

TEST_F(QueryTest, BatchCommitsWhileAListIsOpenOnTheSameConnection)
{
    Query lista(conn);
    lista.setSql("select ID, NOME from T order by ID");
    lista.open();
    Query gravar(conn);
    gravar.setSql("insert into T (ID, NOME) values (7, 'sete'); update T set NOME = 'UM' where ID = 1");
    EXPECT_NO_THROW(gravar.execSQL());
    EXPECT_FALSE(conn.inTransaction());
    // The list goes on from where it was.
    EXPECT_EQ(lista.asInteger("ID"), 1);
    lista.next();
    EXPECT_EQ(lista.asInteger("ID"), 2);
    EXPECT_EQ(db.value("select NOME from T where ID = 1").toString(), "UM");
    EXPECT_EQ(db.value("select count(*) from T").toInt(), 3);
}

// A list open on a connection reads an old snapshot once another connection has written; a
// write on the list's connection must still go through.
TEST_F(QueryTest, WriteAfterAnotherConnectionWroteWhileAListIsOpen)
{
    Query lista(conn);
    lista.setSql("select ID, NOME from T order by ID");
    lista.open();
    Connection outra("ADOCExecut", db.description());
    Query escrita(outra);
    escrita.setSql("update T set NOME = 'outra' where ID = 2");
    escrita.execSQL();
    Query gravar(conn);
    gravar.setSql("insert into T (ID, NOME) values (7, 'sete'); update T set NOME = 'UM' where ID = 1");
    EXPECT_NO_THROW(gravar.execSQL());
    EXPECT_EQ(db.value("select count(*) from T").toInt(), 3);
    // The list keeps the rows it was showing.
    EXPECT_EQ(lista.asInteger("ID"), 1);
    EXPECT_TRUE(lista.next());
    EXPECT_EQ(lista.asInteger("ID"), 2);
    EXPECT_FALSE(lista.next());
}

TEST_F(QueryTest, RowsAreFetchedAsTheyAreRead)
{
    // Each row read calls the counting function once: after open only the first row was made.
    int made = 0;
    frota::db::ServerObjects::registerFunction("CONTA_LINHA", 1, [&made](const std::vector<frota::db::Field> &a) {
        ++made;
        return a.at(0).value();
    });
    db.exec("create table N (X integer)");
    db.exec("with recursive S(I) as (select 1 union all select I + 1 from S where I < 1000) insert into N select I from S");
    conn.setDisconnected();   // functions registered now reach connections opened from now on

    Query q(conn);
    q.setSql("select CONTA_LINHA(X) X from N");   // rowid order: no sort step
    q.open();
    EXPECT_EQ(q.asInteger("X"), 1);
    EXPECT_LE(made, 2);
    q.next();
    q.next();
    EXPECT_EQ(q.asInteger("X"), 3);
    EXPECT_EQ(q.rowNumber(), 3);
    EXPECT_LE(made, 4);
    q.close();
    frota::db::ServerObjects::unregister("CONTA_LINHA");
}

// A data set goes back to its first row by reading its answer again: a cursor runs its
// statement again (and so sees what was written since), rows in memory start over, and a cursor
// whose rest was moved into memory while another statement ran still starts at its first row.
TEST_F(QueryTest, RewindReadsTheAnswerAgainFromItsFirstRow)
{
    db.exec("insert into T (ID, NOME) values (3, 'tres'), (4, 'quatro'), (5, 'cinco')");
    const auto ids = [](Query &q) {
        QList<int> out;
        for (; !q.eof(); q.next())
            out << q.asInteger("ID");
        return out;
    };
    struct Case {
        const char *name;
        const char *sql;
        bool writeHalfWay;   // a write on the same connection after two rows
        // Read again: a statement run again sees the row written meanwhile; rows in memory are
        // the same rows.
        QList<int> again;
    };
    const Case cases[] = {
        {"cursor", "select ID, NOME from T order by ID", false, {1, 2, 3, 4, 5}},
        {"cursor whose rest went to memory", "select ID, NOME from T order by ID", true, {1, 2, 3, 4, 5, 6}},
        {"answer of a batch, in memory", "select 1 as X; select ID, NOME from T order by ID", false, {1, 2, 3, 4, 5}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        db.exec("delete from T where ID > 5");
        Query q(conn);
        q.setSql(QString::fromLatin1(c.sql));
        q.open();
        q.next();
        EXPECT_EQ(q.asInteger("ID"), 2);
        if (c.writeHalfWay) {
            Query gravar(conn);
            gravar.setSql("insert into T (ID, NOME) values (6, 'seis')");
            gravar.execSQL();
        }
        EXPECT_EQ(ids(q), (QList<int>{2, 3, 4, 5}));
        EXPECT_TRUE(q.eof());
        ASSERT_TRUE(q.rewind());
        EXPECT_EQ(q.rowNumber(), 1);
        const QList<int> again = ids(q);
        ASSERT_FALSE(again.isEmpty());
        EXPECT_EQ(again.first(), 1);
        EXPECT_EQ(again, c.again);
    }
    Query fechada(conn);
    EXPECT_FALSE(fechada.rewind());
}

// Text the sibling Windows programs stored as Windows-1252 bytes (no valid UTF-8) is read in that
// code page wherever its row stands in the answer, and the rows around it as they are stored:
// read through, read again from the first row, and with the rest moved into memory by a write.
TEST_F(QueryTest, WindowsBytesAreReadInTheirCodePage)
{
    db.exec("create table W (ID integer primary key, NOME varchar(40))");
    const QString fffd = QStringLiteral("a\uFFFDb");   // stored as valid UTF-8: kept as it is
    struct Case {
        const char *name;
        QList<int> windows;   // the rows whose text is stored as Windows-1252 bytes
        bool writeHalfWay;
    };
    const Case cases[] = {
        {"first row", {1}, false}, {"a middle row", {3}, false}, {"last row", {5}, false},
        {"two rows", {2, 4}, false}, {"rest moved into memory", {3}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        db.exec("delete from W");
        QStringList expected;
        for (int id = 1; id <= 5; ++id) {
            const QString texto = QStringLiteral("Peça de óleo %1 – nº").arg(id);
            expected << texto;
            if (c.windows.contains(id)) {
                const QByteArray bytes = "Pe\xE7" "a de \xF3leo " + QByteArray::number(id) + " \x96 n\xBA";
                db.exec("insert into W (ID, NOME) values (?, cast(? as text))", {id, bytes});
                ASSERT_EQ(db.value("select typeof(NOME) from W where ID = ?", {id}).toString(), "text");
            } else {
                db.exec("insert into W (ID, NOME) values (?, ?)", {id, texto});
            }
        }
        db.exec("insert into W (ID, NOME) values (6, ?)", {fffd});
        expected << fffd;
        Query q(conn);
        q.setSql("select ID, NOME from W order by ID");
        q.open();
        QStringList read;
        for (; !q.eof(); q.next()) {
            read << q.asString("NOME");
            if (c.writeHalfWay && read.size() == 2) {
                Query gravar(conn);
                gravar.setSql("update W set ID = ID where ID = 1");
                gravar.execSQL();
            }
        }
        EXPECT_EQ(read, expected);
        ASSERT_TRUE(q.rewind());
        read.clear();
        for (; !q.eof(); q.next())
            read << q.asString("NOME");
        EXPECT_EQ(read, expected);
        q.close();
    }
}

TEST_F(QueryTest, ConnectionOpensOnFirstUseAndCloseEndsItsQueries)
{
    EXPECT_FALSE(conn.connected());
    Query a(conn), b(conn);
    a.setSql("select ID from T order by ID");
    b.setSql("select NOME from T order by ID");
    a.open();
    b.open();
    EXPECT_TRUE(conn.connected());
    EXPECT_TRUE(a.active());

    conn.setDisconnected();
    EXPECT_FALSE(conn.connected());
    EXPECT_FALSE(a.active());
    EXPECT_FALSE(b.active());

    a.open();   // opens the connection again by itself
    EXPECT_TRUE(conn.connected());
    EXPECT_EQ(a.asInteger("ID"), 1);
}

TEST_F(QueryTest, LostLinkIsOpenedAgain)
{
    Query q(conn);
    q.setSql("select count(*) N from T");
    q.open();
    ASSERT_TRUE(conn.connected());
    q.close();
    // The link goes away underneath (the driver closed it).
    QSqlDatabase::database(conn.connectionName(), false).close();
    EXPECT_FALSE(conn.connected());
    q.open();
    EXPECT_TRUE(conn.connected());
    EXPECT_EQ(q.asInteger("N"), 2);
}

TEST_F(QueryTest, DisconnectGuardLeavesTheConnectionClosedEvenOnFailure)
{
    Query q(conn);
    q.setSql("select 1 X");
    q.open();
    try {
        DisconnectGuard off(conn);
        EXPECT_FALSE(q.active());   // the first step closes what the previous user left open
        q.setSql("select * from NAO_EXISTE");
        q.open();
    } catch (const DbError &) {
    }
    EXPECT_FALSE(conn.connected());
}

TEST(Query, OutlivingItsConnectionIsAnErrorNotACrash)
{
    TestDb db{QString()};
    auto conn = std::make_unique<Connection>("ADOCExecut", db.description());
    Query q(*conn);
    q.setSql("select 1 X");
    q.open();
    conn.reset();
    EXPECT_FALSE(q.active());
    EXPECT_THROW(q.open(), DbError);
}

TEST(Query, ConnectionWithoutDescriptionIsAnError)
{
    Connection conn("ADOCVerific");
    Query q(conn);
    q.setSql("select 1");
    EXPECT_THROW(q.open(), DbError);
    EXPECT_FALSE(conn.connected());
}
