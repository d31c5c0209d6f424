// GravarErroSQL: the error record in the support database, and the log file beside the program
// when the support database cannot take it.

#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <thread>
#include <vector>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>

#include "Padrao/ContextoLogin.h"
#include "Padrao/UFunctions.h"
#include "core/Cp1252.h"
#include "platform/print/PrinterSystem.h"
#include "reports/UDMPrint.h"
#include "support/TempHome.h"

namespace {

std::string S(const QString &s) { return s.toStdString(); }

QByteArray readAll(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// Rows of erro_sql read back with a connection of our own (not the program's).
struct ErroRow {
    int clicod;
    int usucli;
    QString app, tela, comando, texSql;
};

std::vector<ErroRow> readErrors(const QString &file)
{
    std::vector<ErroRow> rows;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("verify_suporte"));
        db.setDatabaseName(file);
        if (db.open()) {
            QSqlQuery q(db);
            q.exec(QStringLiteral("SELECT clicod, usucli, app, tela, comando, tex_sql FROM erro_sql ORDER BY id"));
            while (q.next())
                rows.push_back({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toString(), q.value(3).toString(),
                                q.value(4).toString(), q.value(5).toString()});
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("verify_suporte"));
    return rows;
}

class GravarErroSQLTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        LimparContextoLogin();
        CodClienteEmpresa = 46;
        CodUsuario = 7;
    }
    void TearDown() override
    {
        dm.reset();
        LimparContextoLogin();
    }
    void criarModulo() { dm = std::make_unique<TDMPrint>(); }
    QString logPath() const { return home.file(QStringLiteral("Dravo_Log.ini")); }

    frota::test::TempHome home;
    frota::print::FakePrinterSystem printers;
    std::unique_ptr<TDMPrint> dm;
};

// "[DD/MM/YYYY hh:mm:ss App a tela t comando c] sql"
const QRegularExpression kEntry(QStringLiteral(R"(^\[(\d\d/\d\d/\d{4} \d\d:\d\d:\d\d) App (.*) tela (.*) comando (.*)\] (.*)$)"));

} // namespace

TEST_F(GravarErroSQLTest, StoresRowInSupportDatabase)
{
    criarModulo();
    const QString sql = QStringLiteral("UPDATE NOTA_FISCAL SET NOME='D''Ávila' WHERE X = 'it''s'");
    EXPECT_FALSE(GravarErroSQL(sql, QStringLiteral("Faturamento"), QStringLiteral("Nota Fiscal NFe"),
                               QStringLiteral("Duclicidade de Chave de Acesso")));
    const QString tricky = QStringLiteral("'; DROP TABLE erro_sql; --");
    EXPECT_FALSE(GravarErroSQL(tricky, QStringLiteral("App'"), QStringLiteral("Tela \"x\""), QStringLiteral("ç'ã")));

    const auto rows = readErrors(home.file(QStringLiteral("suporte.db")));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].clicod, 46);
    EXPECT_EQ(rows[0].usucli, 7);
    EXPECT_EQ(S(rows[0].app), "Faturamento");
    EXPECT_EQ(S(rows[0].tela), "Nota Fiscal NFe");
    EXPECT_EQ(S(rows[0].comando), "Duclicidade de Chave de Acesso");
    EXPECT_EQ(rows[0].texSql, sql);   // apostrophes stored exactly as they were
    EXPECT_EQ(rows[1].texSql, tricky);
    EXPECT_EQ(S(rows[1].app), "App'");
    EXPECT_EQ(rows[1].comando, QStringLiteral("ç'ã"));
    EXPECT_FALSE(QFile::exists(logPath()));
}

TEST_F(GravarErroSQLTest, BeforeAnyCompanyTheCodesAreZero)
{
    LimparContextoLogin();
    criarModulo();
    GravarErroSQL(QStringLiteral("select 1"), QStringLiteral("a"), QStringLiteral("t"), QStringLiteral("c"));
    const auto rows = readErrors(home.file(QStringLiteral("suporte.db")));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].clicod, 0);
    EXPECT_EQ(rows[0].usucli, 0);
}

// Ways the support database can be out of reach; each sends the records to the log file.
enum class Falha { SemModulo, BancoEhPasta, ArquivoInvalido, SemTabela };

class GravarErroSQLFallback : public GravarErroSQLTest, public ::testing::WithParamInterface<Falha> {};

TEST_P(GravarErroSQLFallback, AppendsEntriesInOrder)
{
    const QString suporte = home.file(QStringLiteral("suporte.db"));
    switch (GetParam()) {
    case Falha::SemModulo:
        break;
    case Falha::BancoEhPasta:
        QDir(home.path()).mkdir(QStringLiteral("suporte.db"));
        break;
    case Falha::ArquivoInvalido: {
        QFile f(suporte);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'x'));
        break;
    }
    case Falha::SemTabela: {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
            db.setDatabaseName(suporte);
            ASSERT_TRUE(db.open());
            QSqlQuery(db).exec(QStringLiteral("CREATE TABLE outra (x INTEGER)"));
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("other"));
        break;
    }
    }
    if (GetParam() != Falha::SemModulo)
        criarModulo();

    ASSERT_FALSE(QFile::exists(logPath()));
    EXPECT_FALSE(GravarErroSQL(QStringLiteral("INSERT INTO X VALUES ('São João')"), QStringLiteral("Faturamento"),
                               QStringLiteral("Cupom NFCe"), QStringLiteral("Envio de cupom para cloud")));
    EXPECT_FALSE(GravarErroSQL(QStringLiteral("SELECT *\nFROM Y\nWHERE Z = 1"), QStringLiteral("Faturamento"),
                               QStringLiteral("Nota Fiscal NFe"), QStringLiteral("Segundo")));

    const QByteArray bytes = readAll(logPath());
    ASSERT_FALSE(bytes.isEmpty());
    // Windows text: Windows-1252 bytes, lines ending in CR LF.
    EXPECT_TRUE(bytes.contains(QByteArray("S\xE3o Jo\xE3o"))) << bytes.toStdString();
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    const QStringList lines = frota::fromCp1252(bytes).split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 5) << bytes.toStdString();   // 1 + 3 lines and the empty tail
    auto first = kEntry.match(lines[0]);
    ASSERT_TRUE(first.hasMatch()) << S(lines[0]);
    EXPECT_EQ(S(first.captured(2)), "Faturamento");
    EXPECT_EQ(S(first.captured(3)), "Cupom NFCe");
    EXPECT_EQ(S(first.captured(4)), "Envio de cupom para cloud");
    EXPECT_EQ(S(first.captured(5)), "INSERT INTO X VALUES ('São João')");
    auto second = kEntry.match(lines[1]);
    ASSERT_TRUE(second.hasMatch()) << S(lines[1]);
    EXPECT_EQ(S(second.captured(3)), "Nota Fiscal NFe");
    EXPECT_EQ(S(second.captured(4)), "Segundo");
    EXPECT_EQ(S(second.captured(5)), "SELECT *");
    EXPECT_EQ(S(lines[2]), "FROM Y");
    EXPECT_EQ(S(lines[3]), "WHERE Z = 1");
    EXPECT_EQ(S(lines[4]), "");
}

INSTANTIATE_TEST_SUITE_P(SupportOutOfReach, GravarErroSQLFallback,
                         ::testing::Values(Falha::SemModulo, Falha::BancoEhPasta, Falha::ArquivoInvalido,
                                           Falha::SemTabela));

TEST_F(GravarErroSQLTest, KeepsOlderEntriesOfTheLogFile)
{
    // An existing log written on Windows, its last line without a line break.
    {
        QFile f(logPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[01/02/2023 10:00:00 App A tela B comando C] antiga\r\n[01/02/2023 10:00:01 App A tela B comando C] sem quebra");
    }
    EXPECT_FALSE(GravarErroSQL(QStringLiteral("nova"), QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")));
    const QStringList lines = QString::fromLatin1(readAll(logPath())).split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(S(lines[0]), "[01/02/2023 10:00:00 App A tela B comando C] antiga");
    EXPECT_EQ(S(lines[1]), "[01/02/2023 10:00:01 App A tela B comando C] sem quebra");
    EXPECT_TRUE(kEntry.match(lines[2]).hasMatch()) << S(lines[2]);
    EXPECT_TRUE(lines[2].endsWith(QStringLiteral("] nova")));
}

TEST_F(GravarErroSQLTest, UnwritableLogIsSilent)
{
    // No support database and a log "file" that cannot be written: the record is lost quietly.
    QDir(home.path()).mkdir(QStringLiteral("suporte.db"));
    QDir(home.path()).mkdir(QStringLiteral("Dravo_Log.ini"));
    criarModulo();
    EXPECT_NO_THROW(EXPECT_FALSE(GravarErroSQL(QStringLiteral("x"), QStringLiteral("a"), QStringLiteral("t"),
                                               QStringLiteral("c"))));
    EXPECT_TRUE(QFileInfo(logPath()).isDir());
}

TEST_F(GravarErroSQLTest, MissingFolderIsSilent)
{
    qputenv("FROTA_HOME", (home.path() + QStringLiteral("/nao/existe")).toLocal8Bit());
    EXPECT_NO_THROW(EXPECT_FALSE(GravarErroSQL(QStringLiteral("x"), QStringLiteral("a"), QStringLiteral("t"),
                                               QStringLiteral("c"))));
    EXPECT_FALSE(QFile::exists(home.path() + QStringLiteral("/nao")));
}

TEST_F(GravarErroSQLTest, ConcurrentWritersLoseNoEntry)
{
    // Two programs recording at the same moment (here: threads without a support database):
    // every entry arrives whole, none erases another.
    constexpr int kWriters = 4;
    constexpr int kEntries = 150;
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w) {
        writers.emplace_back([w] {
            for (int i = 0; i < kEntries; ++i)
                GravarErroSQL(QStringLiteral("w%1 e%2").arg(w).arg(i), QStringLiteral("A"), QStringLiteral("T"),
                              QStringLiteral("C"));
        });
    }
    for (auto &t : writers)
        t.join();
    QStringList lines = QString::fromLatin1(readAll(logPath())).split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.takeLast(), QString());
    ASSERT_EQ(lines.size(), kWriters * kEntries);
    std::set<QString> seen;
    for (const QString &l : lines) {
        auto m = kEntry.match(l);
        ASSERT_TRUE(m.hasMatch()) << S(l);
        seen.insert(m.captured(5));
    }
    EXPECT_EQ(seen.size(), size_t(kWriters * kEntries));
}
