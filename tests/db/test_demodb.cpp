// frota-demodb, run as a program on a temporary application folder.

#include <gtest/gtest.h>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "support/Programs.h"

namespace {

struct ToolRun {
    int exitCode = -1;
    QString output;
};

ToolRun runTool(const QString &home)
{
    const QString tool = frota::test::builtProgram(QStringLiteral("frota-demodb"));
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FROTA_HOME"), home);
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(tool, {});
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit)
        return {};
    return {p.exitCode(), QString::fromLocal8Bit(p.readAll())};
}

// The first column of the first row of a query on an existing database file, opened as the
// program opens it.
QVariant valueIn(const QString &file, const QString &sql, const QVariantList &values = {})
{
    frota::db::Connection c(QStringLiteral("check"), std::make_shared<const frota::db::ConnectionDescription>(
                                                          frota::db::ConnectionDescription::sqlite(file, QString())));
    frota::db::Query q(c);
    q.setSql(sql);
    for (const QVariant &v : values)
        q.addBindValue(v);
    q.open();
    return q.eof() ? QVariant() : q.field(0).value();
}

QByteArray fingerprint(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

TEST(DemoDb, CreatesBothDatabasesWithTheDemoData)
{
    QTemporaryDir dir;
    const QString home = dir.filePath("home");   // not there yet: the tool makes it
    const ToolRun run = runTool(home);
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();

    const QString main = home + "/frota.db";
    EXPECT_EQ(valueIn(main, "SELECT USUCOD FROM USUARIO WHERE ATIVO='S' AND USUARIO=? AND USUSENHA=?", {"ADMIN", "123"}).toInt(), 1);
    EXPECT_GT(valueIn(main, "SELECT COUNT(*) FROM CONSUMO_VEICULOS").toInt(), 0);
    EXPECT_EQ(valueIn(main, "PRAGMA foreign_key_check").isValid(), false);
    EXPECT_EQ(valueIn(home + "/suporte.db", "SELECT COUNT(*) FROM erro_sql").toInt(), 0);

    // Nothing but the two databases is left in the folder.
    QStringList files = QDir(home).entryList(QDir::Files);
    files.sort();
    EXPECT_EQ(files, QStringList({"frota.db", "suporte.db"}));
}

TEST(DemoDb, RefusesAnExistingMainDatabaseAndLeavesItUnchanged)
{
    // Whatever the file holds, even something that is no database at all.
    for (const QByteArray &content : {QByteArray("not a database"), QByteArray()}) {
        QTemporaryDir home;
        const QString file = home.filePath("frota.db");
        writeFile(file, content);
        const QDateTime modified = QFileInfo(file).lastModified();
        const QByteArray before = fingerprint(file);

        const ToolRun run = runTool(home.path());
        EXPECT_NE(run.exitCode, 0);
        EXPECT_TRUE(run.output.contains("frota.db")) << run.output.toStdString();
        EXPECT_EQ(fingerprint(file), before);
        EXPECT_EQ(QFileInfo(file).lastModified(), modified);
        EXPECT_EQ(QDir(home.path()).entryList(QDir::Files), QStringList({"frota.db"}));
    }
}

TEST(DemoDb, RefusesAPopulatedMainDatabase)
{
    QTemporaryDir home;
    ASSERT_EQ(runTool(home.path()).exitCode, 0);
    const QByteArray before = fingerprint(home.filePath("frota.db"));
    EXPECT_NE(runTool(home.path()).exitCode, 0);
    EXPECT_EQ(fingerprint(home.filePath("frota.db")), before);
}

TEST(DemoDb, KeepsAnExistingSupportDatabase)
{
    QTemporaryDir home;
    const QString support = home.filePath("suporte.db");
    writeFile(support, "kept as it is");
    const ToolRun run = runTool(home.path());
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_TRUE(QFileInfo::exists(home.filePath("frota.db")));
    EXPECT_EQ(fingerprint(support), QCryptographicHash::hash("kept as it is", QCryptographicHash::Sha256));
}
