// The demo database of frota-demodb as the program sees it: opened through the database layer,
// its indexes agree with the program's CI_AS collation.

#include <gtest/gtest.h>
#include <QProcess>
#include <QTemporaryDir>

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "support/Programs.h"

TEST(DemoDbThroughTheLayer, IndexesFollowTheProgramsCollation)
{
    QTemporaryDir dir;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FROTA_HOME"), dir.path());
    p.setProcessEnvironment(env);
    p.start(frota::test::builtProgram(QStringLiteral("frota-demodb")), {});
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitCode(), 0);

    frota::db::Connection c(QStringLiteral("ADOConnection1"),
                            std::make_shared<const frota::db::ConnectionDescription>(
                                frota::db::ConnectionDescription::sqlite(dir.filePath(QStringLiteral("frota.db")))));
    frota::db::Query q(c);
    q.setSql(QStringLiteral("pragma integrity_check"));
    q.open();
    EXPECT_EQ(q.field(0).asString(), QStringLiteral("ok"));
    // A search through the index on the user name ignores case.
    q.setSql(QStringLiteral("select USUCOD from USUARIO where USUARIO = :NOME"));
    q.bind(QStringLiteral("NOME"), QStringLiteral("admin"));
    q.open();
    EXPECT_EQ(q.asInteger(QStringLiteral("USUCOD")), 1);
}
