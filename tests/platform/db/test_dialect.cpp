// The dialect's expressions, run on the embedded database.

#include <gtest/gtest.h>

#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "support/TestDb.h"

using frota::db::Dialect;
using frota::db::Engine;
using frota::db::Query;
using frota::test::TestDb;

namespace {

QVariant scalar(TestDb &db, const QString &sql)
{
    Query q(db.connection());
    q.setSql(sql);
    q.open();
    return q.field(0).value();
}

} // namespace

TEST(Dialect, SqliteExpressionsGiveTheExpectedValues)
{
    TestDb db{QString()};
    const Dialect d(Engine::Sqlite);
    db.exec("create table T (X integer, D date)");
    db.exec("insert into T values (3, '2024-02-28'), (1, '2023-12-31'), (2, '2024-03-01')");

    EXPECT_EQ(scalar(db, "select " + d.concat({"'a'", "'-'", "'b'"})).toString(), "a-b");
    EXPECT_EQ(scalar(db, "select " + d.addDays("'2024-02-28'", "2")).toString(), "2024-03-01");
    EXPECT_EQ(scalar(db, "select " + d.addDays("'2024-03-01'", "-1")).toString(), "2024-02-29");
    EXPECT_EQ(scalar(db, "select " + d.daysBetween("'2023-12-31'", "'2024-03-01'")).toInt(), 61);
    EXPECT_EQ(scalar(db, "select " + d.daysBetween("'2024-03-01 23:00:00'", "'2024-03-01'")).toInt(), 0);
    const QString today = scalar(db, "select " + d.today()).toString();
    EXPECT_TRUE(today == QDate::currentDate().toString(Qt::ISODate)
                || today == QDate::currentDate().addDays(-1).toString(Qt::ISODate)) << today.toStdString();
    EXPECT_TRUE(scalar(db, "select " + d.now()).toString().startsWith(today.left(8)));

    // First row only, and the identity of the last insert.
    Query q(db.connection());
    q.setSql("select " + d.top(1) + "X from T order by D desc" + d.limit(1));
    q.open();
    EXPECT_EQ(q.asInteger("X"), 2);
    EXPECT_FALSE(q.next());
    q.setSql("insert into T values (9, NULL); select " + d.lastIdentity() + " ID");
    q.open();
    EXPECT_EQ(q.asInteger("ID"), 4);
}

TEST(Dialect, ExactlyOneFirstRowsFormPerEngine)
{
    for (Engine e : {Engine::Sqlite, Engine::SqlServer}) {
        const Dialect d(e);
        EXPECT_NE(d.top(1).isEmpty(), d.limit(1).isEmpty());
    }
}
