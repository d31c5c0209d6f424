#include "platform/ini/IniFile.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using frota::IniFile;
using frota::IniWriter;

namespace {

class IniTest : public ::testing::Test {
protected:
    QString write(const QByteArray &bytes, const QString &name = QStringLiteral("test.ini"))
    {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        return path;
    }
    QByteArray read(const QString &path)
    {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }
    QTemporaryDir m_dir;
};

const QByteArray kSample =
    "; ConfigDB of the test\r\n"
    "orphan=before any section\r\n"
    "[Config]\r\n"
    "conf1 = SERVIDOR\\SQL \r\n"
    "CONF2=Frota\r\n"
    "conf2=second occurrence\r\n"
    "  ; indented comment=1\r\n"
    "conf3=\r\n"
    "conf4=\"  quoted  \"\r\n"
    "conf5='single'\r\n"
    "conf6=\"unbalanced\r\n"
    "conf7=value ; not a comment\r\n"
    "just text without equals\r\n"
    "  [ Impressao ]  trailing\r\n"
    "QLPULA=11\r\n"
    "HORA=0\r\n"
    "DOC=-1\r\n"
    "[config]\r\n"
    "conf1=duplicate section\r\n"
    "conf9=only in the duplicate\r\n";

} // namespace

TEST_F(IniTest, WindowsReadingRules)
{
    const IniFile ini(write(kSample));
    const struct { const char *section; const char *key; const char *expected; } cases[] = {
        {"Config", "conf1", "SERVIDOR\\SQL"},        // trimmed
        {"CONFIG", "Conf1", "SERVIDOR\\SQL"},        // names without regard to case
        {"config", "conf2", "Frota"},               // first key wins
        {"Config", "conf3", ""},                    // present but empty: not the default
        {"Config", "conf4", "  quoted  "},          // enclosing quotes removed
        {"Config", "conf5", "single"},
        {"Config", "conf6", "\"unbalanced"},
        {"Config", "conf7", "value ; not a comment"},
        {"Config", "; indented comment", "<default>"},
        {"Config", "orphan", "<default>"},          // before any section
        {"Config", "conf9", "<default>"},           // a second section of the name is not read
        {"Impressao", "QLPULA", "11"},              // header with blanks and trailing text
        {"Impressao", "conf1", "<default>"},
        {"Missing", "conf1", "<default>"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ini.readString(c.section, c.key, "<default>").toStdString(), std::string(c.expected))
            << c.section << "/" << c.key;
    }
    EXPECT_TRUE(ini.sectionExists("IMPRESSAO"));
    EXPECT_FALSE(ini.sectionExists("Delivery"));
    EXPECT_TRUE(ini.valueExists("Config", "conf3"));
    EXPECT_FALSE(ini.valueExists("Config", "conf9"));
}

TEST_F(IniTest, IntegersAndYesNo)
{
    const struct { const char *value; int integer; int boolean; } cases[] = {
        // the default is 99 for integers, true for yes/no; -1 in boolean means "true"
        {"12", 12, 1}, {" 42 ", 42, 1}, {"-5", -5, 1}, {"+7", 7, 1}, {"0", 0, 0}, {"-0", 0, 0},
        {"007", 7, 1}, {"2147483647", 2147483647, 1}, {"-2147483648", -2147483647 - 1, 1},
        {"2147483648", 99, 1}, {"99999999999999999999", 99, 1}, {"", 99, 1}, {"abc", 99, 1},
        {"12abc", 99, 1}, {"1.5", 99, 1}, {"0x10", 99, 1}, {"- 1", 99, 1}, {"+", 99, 1},
        {"S", 99, 1}, {"N", 99, 1}, {"\"0\"", 0, 0},
    };
    QByteArray text = "[S]\n";
    int n = 0;
    for (const auto &c : cases)
        text += "k" + QByteArray::number(n++) + "=" + QByteArray(c.value) + "\n";
    const IniFile ini(write(text));
    n = 0;
    for (const auto &c : cases) {
        const QString key = QStringLiteral("k%1").arg(n++);
        EXPECT_EQ(ini.readInteger("S", key, 99), c.integer) << "'" << c.value << "'";
        EXPECT_EQ(ini.readBool("S", key, true), c.boolean != 0) << "'" << c.value << "'";
    }
    // Not an integer and default false: false.
    EXPECT_FALSE(ini.readBool("S", "k11", false));
    EXPECT_FALSE(ini.readBool("S", "missing", false));
    EXPECT_TRUE(ini.readBool("S", "missing", true));
    EXPECT_EQ(ini.readInteger("Other", "k0", -3), -3);
}

TEST_F(IniTest, MissingFileGivesDefaults)
{
    const IniFile ini(m_dir.filePath("absent.ini"));
    EXPECT_EQ(ini.readString("Config", "conf8", "1"), "1");
    EXPECT_EQ(ini.readInteger("Impressao", "QLPULA", 11), 11);
    EXPECT_TRUE(ini.readBool("Impressao", "HORA", true));
    EXPECT_FALSE(ini.sectionExists("Config"));
    // A folder of that name reads as no file.
    const IniFile folder(m_dir.path());
    EXPECT_EQ(folder.readString("Config", "conf1", "x"), "x");
}

TEST_F(IniTest, Encodings)
{
    const QString accented = QString::fromUtf8("São João");
    const IniFile utf8(write("[Config]\nnome=S\xC3\xA3o Jo\xC3\xA3o\n", "utf8.ini"));
    const IniFile bom(write("\xEF\xBB\xBF[Config]\r\nnome=S\xC3\xA3o Jo\xC3\xA3o\r\n", "bom.ini"));
    const IniFile ansi(write("[Config]\r\nnome=S\xE3o Jo\xE3o\r\n", "ansi.ini"));
    const IniFile lf(write("[Config]\nnome=S\xE3o Jo\xE3o", "lf.ini"));   // no line end at the end
    for (const IniFile *ini : {&utf8, &bom, &ansi, &lf})
        EXPECT_EQ(ini->readString("config", "NOME"), accented) << ini->fileName().toStdString();
    // Section names compare without regard to case beyond ASCII too.
    const IniFile names(write("[Impressão]\nx=1\n", "names.ini"));
    EXPECT_EQ(names.readInteger(QString::fromUtf8("IMPRESSÃO"), "X", 0), 1);
}

TEST_F(IniTest, SeesChangesOnDisk)
{
    const QString path = write("[A]\nk=1\n");
    const IniFile ini(path);
    EXPECT_EQ(ini.readInteger("A", "k", 0), 1);
    write("[A]\nk=2\n");   // same size, same second
    EXPECT_EQ(ini.readInteger("A", "k", 0), 2);
    QFile::remove(path);
    EXPECT_EQ(ini.readInteger("A", "k", 0), 0);
}

TEST_F(IniTest, FromData)
{
    const IniFile ini = IniFile::fromData("[Config]\nconf8=2\n");
    EXPECT_EQ(ini.readString("Config", "conf8", "1"), "2");
    EXPECT_TRUE(ini.fileName().isEmpty());
}

// The keys of a section in file order, each name once; prefixes with back slashes and colons
// (the path map of the fiscal module) are keys like any other.
TEST_F(IniTest, KeysOfASection)
{
    const IniFile ini = IniFile::fromData("[Caminhos]\r\nC:\\=/srv/c/\r\n\\\\servidor\\notas\\ = /mnt/notas\r\n"
                                          "c:\\=repetida\r\n; comentario=1\r\n[Outra]\r\nx=1\r\n[caminhos]\r\nD:\\=/d\r\n");
    EXPECT_EQ(ini.keys(QStringLiteral("CAMINHOS")), QStringList({QStringLiteral("C:\\"), QStringLiteral("\\\\servidor\\notas\\")}));
    EXPECT_EQ(ini.readString(QStringLiteral("Caminhos"), QStringLiteral("c:\\")), QStringLiteral("/srv/c/"));
    EXPECT_TRUE(ini.keys(QStringLiteral("Nenhuma")).isEmpty());
}

TEST_F(IniTest, WriterCreatesAWindowsFile)
{
    const QString path = m_dir.filePath("new.ini");
    IniWriter w(path);
    QString error;
    ASSERT_TRUE(w.load(&error)) << error.toStdString();
    ASSERT_TRUE(w.setValue("Config", "conf1", "abc", &error));
    ASSERT_TRUE(w.setValue("Config", "conf2", "def", &error));
    ASSERT_TRUE(w.setValue("Suporte", "servidor", QString::fromUtf8("Ação"), &error));
    ASSERT_TRUE(w.save(&error)) << error.toStdString();
    EXPECT_EQ(read(path), QByteArray("[Config]\r\nconf1=abc\r\nconf2=def\r\n\r\n[Suporte]\r\nservidor=A\xE7\xE3o\r\n"));
    const IniFile ini(path);
    EXPECT_EQ(ini.readString("Suporte", "servidor"), QString::fromUtf8("Ação"));
}

TEST_F(IniTest, WriterKeepsTheRestOfAFile)
{
    const QString path = write("; comment\r\n[Config]\r\nCONF1=old\r\nconf2=keep\r\n\r\n[Other]\r\nx=1\r\n");
    IniWriter w(path);
    QString error;
    ASSERT_TRUE(w.load(&error));
    ASSERT_TRUE(w.setValue("config", "conf1", "new", &error));   // replaced in place
    ASSERT_TRUE(w.setValue("Config", "conf8", "2", &error));     // added at the end of its section
    ASSERT_TRUE(w.setValue("Other", "y", "2", &error));
    ASSERT_TRUE(w.save(&error));
    EXPECT_EQ(read(path), QByteArray("; comment\r\n[Config]\r\nconf1=new\r\nconf2=keep\r\nconf8=2\r\n\r\n"
                                     "[Other]\r\nx=1\r\ny=2\r\n"));
}

TEST_F(IniTest, WriterRefusesWhatALineCannotHold)
{
    const QString path = write("[Config]\r\nconf1=old\r\n");
    IniWriter w(path);
    QString error;
    ASSERT_TRUE(w.load(&error));
    const struct { const char *section; const char *key; const char *value; } bad[] = {
        {"Config", "conf1", "two\nlines"}, {"Config", "conf1", "cr\r"}, {"Con]fig", "k", "v"}, {"", "k", "v"},
        {"Config", "", "v"}, {"Config", "a=b", "v"}, {"Config", ";k", "v"}, {"Config", "[k", "v"},
        {"Con\nfig", "k", "v"},
    };
    for (const auto &b : bad) {
        error.clear();
        EXPECT_FALSE(w.setValue(b.section, b.key, b.value, &error)) << b.section << "/" << b.key;
        EXPECT_FALSE(error.isEmpty());
    }
    EXPECT_EQ(w.data(), QByteArray("[Config]\r\nconf1=old\r\n"));
}

TEST_F(IniTest, WriterFallsBackToUtf8)
{
    IniWriter w(m_dir.filePath("u.ini"));
    QString error;
    ASSERT_TRUE(w.setValue("S", "k", QString::fromUtf8("日本"), &error));
    EXPECT_EQ(w.data(), QByteArray("[S]\r\nk=\xE6\x97\xA5\xE6\x9C\xAC\r\n"));
    EXPECT_EQ(IniFile::fromData(w.data()).readString("S", "k"), QString::fromUtf8("日本"));
}

TEST_F(IniTest, WriterReportsAFileItCannotWrite)
{
    IniWriter w(m_dir.filePath("no/such/folder/x.ini"));
    QString error;
    ASSERT_TRUE(w.setValue("S", "k", "v", &error));
    EXPECT_FALSE(w.save(&error));
    EXPECT_FALSE(error.isEmpty());
}
