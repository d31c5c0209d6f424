// frota-demodb, run as a program on a temporary application folder.

#include <gtest/gtest.h>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include "TestDatabase.h"

using frota::test::TestDatabase;

namespace {

struct ToolRun {
    int exitCode = -1;
    QString output;
};

ToolRun runTool(const QString &home)
{
    const QString tool = qEnvironmentVariable("FROTA_BINARY_DIR") + QStringLiteral("/frota-demodb");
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

    TestDatabase main(TestDatabase::Existing{home + "/frota.db"});
    EXPECT_EQ(main.value("SELECT USUCOD FROM USUARIO WHERE ATIVO='S' AND USUARIO=? AND USUSENHA=?", {"ADMIN", "123"}).toInt(), 1);
    EXPECT_GT(main.value("SELECT COUNT(*) FROM CONSUMO_VEICULOS").toInt(), 0);

    TestDatabase suporte(TestDatabase::Existing{home + "/suporte.db"});
    EXPECT_EQ(suporte.exec("Insert into erro_sql(clicod,usucli,app,tela,comando,tex_sql) values(0,1,'a','b','c','d')"), QString());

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
