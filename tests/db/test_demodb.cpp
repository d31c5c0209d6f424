// frota-demodb, run as a program on a temporary application folder.

#include <gtest/gtest.h>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <memory>
#include <vector>

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "support/Programs.h"

namespace {

struct ToolRun {
    int exitCode = -1;
    QString output;
};

QString toolPath()
{
    return frota::test::builtProgram(QStringLiteral("frota-demodb"));
}

void startTool(QProcess &p, const QString &home, const QStringList &arguments)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FROTA_HOME"), home);
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(toolPath(), arguments);
}

ToolRun runTool(const QString &home, const QStringList &arguments = {})
{
    QProcess p;
    startTool(p, home, arguments);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit)
        return {};
    return {p.exitCode(), QString::fromLocal8Bit(p.readAll())};
}

// The first column of the first row of a query on an existing database file, opened as the
// program opens it.
QVariant valueIn(const QString &file, const QString &sql, const QVariantList &values = {})
{
    frota::db::Connection c(QStringLiteral("check"), std::make_shared<const frota::db::ConnectionDescription>(
                                                          frota::db::ConnectionDescription::existingSqlite(file, QString())));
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

// The company every empty database is made with, after the options given.
QStringList emptyWith(const QStringList &options)
{
    return QStringList{"--empty"} + options
           + QStringList{"--empresa", "Transportes Boa Viagem", "--cnpj", "11.222.333/0001-81", "--cidade", "Campinas",
                         "--uf", "SP"};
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

// The option for a real installation: the schema with one administrator, whose user and password
// are given on the command line, and the company given there with the few rows that every register
// needs and no window of the program adds.
TEST(DemoDb, EmptyDatabaseWithOneAdministratorAndTheCompany)
{
    QTemporaryDir dir;
    const QString home = dir.filePath("home");
    const ToolRun run = runTool(home, {"--empty", "--user", "Gerente", "--password", "S3nh@ d'água", "--empresa",
                                       "Transportes D'Ávila", "--cnpj", "11222333000181", "--cidade", "São José",
                                       "--uf", "sc"});
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();

    const QString main = home + "/frota.db";
    EXPECT_EQ(valueIn(main, "SELECT USUCOD FROM USUARIO WHERE ATIVO='S' AND USUARIO=? AND USUSENHA=?",
                      {"GERENTE", "S3nh@ d'água"}).toInt(), 1);   // the login types in upper case
    EXPECT_EQ(valueIn(main, "SELECT COUNT(*) FROM USUARIO").toInt(), 1);
    EXPECT_EQ(valueIn(main, "SELECT USUACESSA || CONSULT || INCLUIR || ALTERAR || EXCLUIR FROM ACESSO "
                            "WHERE USUCOD = 1 AND MODULO = 64").toString(), "SSSSS");
    EXPECT_EQ(valueIn(main, "SELECT EMPFANTASIA || '|' || EMPNOME || '|' || EMPCNPJ || '|' || EMPCIDADE || '|' || EMPUF "
                            "FROM EMPRESA WHERE EMPCODIGO = 1").toString(),
              "Transportes D'Ávila|Transportes D'Ávila|11.222.333/0001-81|São José|SC");
    // The administrator may work for it; a vehicle can be registered and a supply saved.
    EXPECT_EQ(valueIn(main, "SELECT COUNT(*) FROM USUARIO_EMPRESA WHERE USUCOD = 1 AND EMPCODIGO = 1").toInt(), 1);
    EXPECT_EQ(valueIn(main, "SELECT COUNT(*) FROM MAQUINAS_TIPO").toInt(), 1);
    EXPECT_EQ(valueIn(main, "SELECT MAQSTADE FROM MAQUINAS_STATUS WHERE MAQSTAID = 1").toString(), "Em uso");
    EXPECT_EQ(valueIn(main, "SELECT COUNT(*) FROM FORMA_PAGTO").toInt(), 1);
    EXPECT_EQ(valueIn(main, "SELECT CLIENOME FROM CLIENTE WHERE TIPCAD = 2 AND CLIESITUACAO = 'L'").toString(),
              "Transportes D'Ávila");
    for (const char *table : {"MAQUINAS", "CONSUMO_VEICULOS", "TIPO_LANC_VEICULO", "MAQMARCA", "CAIXA_FRENTE"})
        EXPECT_EQ(valueIn(main, QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toInt(), 0) << table;
    // Same schema as the demo, to its upgrade step.
    QTemporaryDir demo;
    ASSERT_EQ(runTool(demo.path()).exitCode, 0);
    EXPECT_EQ(valueIn(main, "PRAGMA user_version"), valueIn(demo.filePath("frota.db"), "PRAGMA user_version"));
    EXPECT_EQ(valueIn(home + "/suporte.db", "SELECT COUNT(*) FROM erro_sql").toInt(), 0);
    QStringList files = QDir(home).entryList(QDir::Files | QDir::Hidden);
    files.sort();
    EXPECT_EQ(files, QStringList({"frota.db", "suporte.db"}));
}

TEST(DemoDb, EmptyDatabaseOptionRefusesWhatItCannotDo)
{
    const struct {
        const char *caso;
        QStringList arguments;
        int exitCode;
    } cases[] = {
        {"no password", emptyWith({"--user", "Gerente"}), 2},
        {"no user", emptyWith({"--password", "x"}), 2},
        {"empty user", emptyWith({"--user", " ", "--password", "x"}), 2},
        {"empty password", emptyWith({"--user", "Gerente", "--password", ""}), 2},
        {"password longer than its column", emptyWith({"--user", "Gerente", "--password", QString(21, QChar('x'))}), 2},
        {"user longer than its column", emptyWith({"--user", QString(51, QChar('u')), "--password", "x"}), 2},
        {"user without --empty", {"--user", "Gerente", "--password", "x"}, 2},
        {"company without --empty", {"--empresa", "Frota"}, 2},
        {"no company", {"--empty", "--user", "Gerente", "--password", "x"}, 2},
        {"no CNPJ", {"--empty", "--user", "G", "--password", "x", "--empresa", "F", "--cidade", "C", "--uf", "SP"}, 2},
        {"CNPJ check digit wrong", {"--empty", "--user", "G", "--password", "x", "--empresa", "F", "--cnpj",
                                     "11.222.333/0001-82", "--cidade", "C", "--uf", "SP"}, 2},
        {"CNPJ of equal digits", {"--empty", "--user", "G", "--password", "x", "--empresa", "F", "--cnpj",
                                   "11111111111111", "--cidade", "C", "--uf", "SP"}, 2},
        {"CNPJ with letters", {"--empty", "--user", "G", "--password", "x", "--empresa", "F", "--cnpj",
                                "11.222.333/0001-8a", "--cidade", "C", "--uf", "SP"}, 2},
        {"unknown UF", {"--empty", "--user", "G", "--password", "x", "--empresa", "F", "--cnpj",
                         "11.222.333/0001-81", "--cidade", "C", "--uf", "XX"}, 2},
        {"company longer than its column", {"--empty", "--user", "G", "--password", "x", "--empresa",
                                             QString(51, QChar('e')), "--cnpj", "11.222.333/0001-81", "--cidade", "C",
                                             "--uf", "SP"}, 2},
        {"option without its value", {"--empty", "--user"}, 2},
        {"unknown option", {"--vazio"}, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.caso);
        QTemporaryDir home;
        const ToolRun run = runTool(home.path(), c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.output.toStdString();
        EXPECT_TRUE(run.output.contains("Uso: frota-demodb")) << run.output.toStdString();
        EXPECT_TRUE(QDir(home.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }

    // An existing database is refused and left as it was, whatever it holds.
    QTemporaryDir home;
    ASSERT_EQ(runTool(home.path()).exitCode, 0);
    const QByteArray before = fingerprint(home.filePath("frota.db"));
    const ToolRun again = runTool(home.path(), emptyWith({"--user", "Gerente", "--password", "x"}));
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_TRUE(again.output.contains("já existe")) << again.output.toStdString();
    EXPECT_EQ(fingerprint(home.filePath("frota.db")), before);
}

// Several programs started at once on a folder without databases: exactly one creates each, and
// what is left is one good database of each kind (none half-made, none written over by another's
// empty file). A few rounds here; bench/bench_criacao_banco runs many more.
TEST(DemoDb, ProgramsStartedTogetherLeaveOneGoodDatabase)
{
    constexpr int rounds = 3;
    constexpr int programs = 6;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE(round);
        QTemporaryDir dir;
        const QString home = dir.filePath("home");
        std::vector<std::unique_ptr<QProcess>> running;
        for (int i = 0; i < programs; ++i) {
            running.push_back(std::make_unique<QProcess>());
            // Half make the demo, half an empty database: either may win.
            startTool(*running.back(), home,
                      i % 2 ? emptyWith({"--user", "Gerente", "--password", "x"}) : QStringList{});
        }
        int created = 0;
        for (auto &p : running) {
            ASSERT_TRUE(p->waitForFinished(60000));
            const QString output = QString::fromLocal8Bit(p->readAll());
            if (p->exitCode() == 0)
                ++created;
            else
                EXPECT_EQ(p->exitCode(), 1) << output.toStdString();   // found it made by another
        }
        EXPECT_EQ(created, 1);

        const QString main = home + "/frota.db";
        EXPECT_EQ(valueIn(main, "PRAGMA integrity_check").toString(), "ok");
        // The demo has its two operators; an empty database its one administrator.
        const int users = valueIn(main, "SELECT COUNT(*) FROM USUARIO").toInt();
        const bool demo = valueIn(main, "SELECT COUNT(*) FROM CONSUMO_VEICULOS").toInt() > 0;
        EXPECT_EQ(users, demo ? 2 : 1);
        EXPECT_EQ(valueIn(main, "SELECT USUARIO FROM USUARIO ORDER BY USUCOD").toString(), demo ? "ADMIN" : "Gerente");
        EXPECT_EQ(valueIn(home + "/suporte.db", "PRAGMA integrity_check").toString(), "ok");
        EXPECT_EQ(valueIn(home + "/suporte.db", "SELECT COUNT(*) FROM erro_sql").toInt(), 0);
        QStringList files = QDir(home).entryList(QDir::Files | QDir::Hidden);
        files.sort();
        EXPECT_EQ(files, QStringList({"frota.db", "suporte.db"}));
    }
}
