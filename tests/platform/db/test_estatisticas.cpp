// Planner statistics of the embedded database: a connection that closes keeps them for the
// tables its statements searched (PRAGMA optimize), as SQLite advises for databases that live
// long; a read-only stretch or an open transaction leaves the file as it was.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "support/TestDb.h"

using frota::db::Connection;
using frota::db::Query;
using frota::test::TestDb;

namespace {

// Rows of sqlite_stat1 for table T, read by a connection of its own.
int linhasDeEstatistica(TestDb &db)
{
    Connection c(QStringLiteral("leitura"), db.description());
    Query q(c);
    q.setSql(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name='sqlite_stat1'"));
    q.open();
    if (q.asInteger(QStringLiteral("COUNT(*)")) == 0)
        return 0;
    q.close();
    q.setSql(QStringLiteral("SELECT COUNT(*) AS N FROM sqlite_stat1 WHERE tbl='T'"));
    q.open();
    return q.asInteger(QStringLiteral("N"));
}

} // namespace

TEST(Estatisticas, KeptWhenAConnectionClosesAfterSearchingATable)
{
    struct Caso {
        const char *nome;
        std::function<void(Connection &)> antesDeFechar;
        std::function<void(std::unique_ptr<Connection> &)> fechar;
        bool guarda;
        bool compartilhada = false;   // on the shared link of a run (SharedLinkScope)
    };
    const auto nada = [](Connection &) {};
    const Caso casos[] = {
        {"destroyed", nada, [](std::unique_ptr<Connection> &c) { c.reset(); }, true},
        // Disconnected for a while (the report module does it before each report): the statistics
        // wait for the connection to go.
        {"disconnected", nada, [](std::unique_ptr<Connection> &c) { c->setDisconnected(); }, false},
        {"inside a read-only stretch", [](Connection &c) { c.beginReadOnly(); },
         [](std::unique_ptr<Connection> &c) { c.reset(); }, false},
        {"on a run's shared link, when the run ends", nada, [](std::unique_ptr<Connection> &c) { c.reset(); }, true, true},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        TestDb db{QString()};
        db.exec(QStringLiteral("CREATE TABLE T (A INTEGER, B INTEGER, C TEXT); CREATE INDEX T_A_B ON T (A, B)"));
        for (int i = 0; i < 200; ++i)
            db.exec(QStringLiteral("INSERT INTO T VALUES (?, ?, 'x')"), {i % 7, i});
        ASSERT_EQ(linhasDeEstatistica(db), 0);

        auto escopo = caso.compartilhada ? std::make_unique<frota::db::SharedLinkScope>() : nullptr;
        auto c = std::make_unique<Connection>(QStringLiteral("relatorio"), db.description());
        caso.antesDeFechar(*c);
        Query q(*c);
        q.setSql(QStringLiteral("SELECT C FROM T WHERE A=? AND B>?"));
        q.addBindValue(3);
        q.addBindValue(10);
        q.open();
        EXPECT_FALSE(q.eof());
        q.close();
        caso.fechar(c);
        escopo.reset();
        EXPECT_EQ(linhasDeEstatistica(db) > 0, caso.guarda);
    }
}
