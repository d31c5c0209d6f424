// Runs the built frota-configdb and reads its file back through the program's own INI reader
// and scrambler.
#include <gtest/gtest.h>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include "Padrao/UFunctions.h"
#include "platform/ini/IniFile.h"
#include "support/Programs.h"

namespace {

struct ToolRun {
    int exitCode = -1;
    QString out;
    QString err;
};

class ConfigDbTool : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_tool = frota::test::builtProgram(QStringLiteral("frota-configdb"));
        ASSERT_TRUE(QFile::exists(m_tool)) << m_tool.toStdString();
        ASSERT_TRUE(m_dir.isValid());
    }

    ToolRun run(const QStringList &args, const QString &home = QString())
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("FROTA_HOME"), home.isEmpty() ? m_dir.path() : home);
        p.setProcessEnvironment(env);
        p.start(m_tool, args);
        EXPECT_TRUE(p.waitForFinished(30000));
        ToolRun r;
        r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.out = QString::fromUtf8(p.readAllStandardOutput());
        r.err = QString::fromUtf8(p.readAllStandardError());
        return r;
    }

    QByteArray bytes(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QString plain(const QString &path, const QString &section, const QString &key, const QString &def = QString())
    {
        return CodificarTexto(frota::IniFile(path).readString(section, key, def));
    }

    QString m_tool;
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(ConfigDbTool, NamedOptionsReadBackThroughTheScrambler)
{
    const QString file = m_dir.filePath("ConfigDB.ini");   // the default: the application folder
    const struct { const char *option; const char *key; const char *value; } cases[] = {
        {"--server", "conf1", "SRV-01\\SQLEXPRESS,1433"},
        {"--catalog", "conf2", "Frota_Empresa"},
        {"--user", "conf3", "operador@empresa.com.br"},
        {"--password", "conf4", "S3nh@!#$%&*;}=,:/ com espaço"},
        {"--conf6", "conf6", "seis"},
        {"--conf7", "conf7", "sete"},
        {"--provider", "conf8", "2"},
    };
    QStringList args;
    for (const auto &c : cases)
        args << QString::fromUtf8(c.option) << QString::fromUtf8(c.value);
    const ToolRun r = run(args);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();

    const frota::IniFile ini(file);
    for (const auto &c : cases) {
        const QString stored = ini.readString("Config", c.key);
        EXPECT_NE(stored, QString::fromUtf8(c.value)) << c.key << ": stored in the clear";
        EXPECT_EQ(CodificarTexto(stored).toStdString(), std::string(c.value)) << c.key;
    }
    const QByteArray raw = bytes(file);
    EXPECT_TRUE(raw.startsWith("[Config]\r\n"));
    EXPECT_EQ(raw.count("\r\n"), raw.count('\n'));   // Windows line ends only
    EXPECT_FALSE(raw.contains("operador"));
}

TEST_F(ConfigDbTool, GenericKeysAndUpdates)
{
    const QString file = m_dir.filePath("custom.ini");
    QFile seed(file);
    ASSERT_TRUE(seed.open(QIODevice::WriteOnly));
    seed.write("; kept\r\n[Config]\r\nconf2=");
    seed.write(CodificarTexto("antigo").toUtf8());
    seed.write("\r\n[Outra]\r\nx=1\r\n");
    seed.close();

    ToolRun r = run({"--output", file, "--server", "novo", "--section", "Suporte", "--key", "servidor", "--value", "suporte.local",
                 "--key", "banco", "--value", "suporte", "--section", "Config", "--key", "conf9", "--value", "9"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(plain(file, "Config", "conf1"), "novo");
    EXPECT_EQ(plain(file, "Config", "conf2"), "antigo");
    EXPECT_EQ(plain(file, "Config", "conf9"), "9");
    EXPECT_EQ(plain(file, "Suporte", "servidor"), "suporte.local");
    EXPECT_EQ(plain(file, "Suporte", "banco"), "suporte");
    EXPECT_EQ(frota::IniFile(file).readString("Outra", "x"), "1");
    EXPECT_TRUE(bytes(file).startsWith("; kept\r\n"));

    // A second run changes one key and leaves the others.
    r = run({"--output=" + file, "--server=outro"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(plain(file, "Config", "conf1"), "outro");
    EXPECT_EQ(plain(file, "Suporte", "servidor"), "suporte.local");
    // The defaults the program applies to keys never written.
    EXPECT_EQ(plain(file, "Config", "conf8", CodificarTexto("1")), "1");
}

TEST_F(ConfigDbTool, RefusesAndLeavesTheFileAsItWas)
{
    const QString file = m_dir.filePath("ConfigDB.ini");
    ASSERT_EQ(run({"--server", "original"}).exitCode, 0);
    const QByteArray before = bytes(file);

    const QList<QStringList> bad = {
        {"--server", "x", "--bogus", "1"},
        {"--provider", "3"},
        {"--server"},
        {"--key", "k"},
        {"--value", "v"},
        {"--key", "a", "--key", "b", "--value", "v"},
        {"solto"},
        {},
        {"--server", "blank at the end "},        // the reader trims values
        {"--password", "ends in a backtick`"},     // scrambles to a trailing blank
        {"--password", QString::fromUtf8("€uro")}, // a character no alphabet holds
        {"--section", "A]B", "--key", "k", "--value", "v"},
        {"--key", "a=b", "--value", "v"},
        {"--password", "two\nlines"},
    };
    for (const QStringList &args : bad) {
        const ToolRun r = run(args);
        EXPECT_NE(r.exitCode, 0) << args.join(' ').toStdString();
        EXPECT_FALSE(r.err.isEmpty()) << args.join(' ').toStdString();
        EXPECT_EQ(bytes(file), before) << args.join(' ').toStdString();
    }
    EXPECT_EQ(plain(file, "Config", "conf1"), "original");
}

TEST_F(ConfigDbTool, ReportsAFolderItCannotWrite)
{
    const ToolRun r = run({"--output", m_dir.filePath("missing/folder/ConfigDB.ini"), "--server", "x"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_FALSE(r.err.isEmpty());
}

TEST_F(ConfigDbTool, Help)
{
    const ToolRun r = run({"--help"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.out.contains("--server"));
}
