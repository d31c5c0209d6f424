// The main data module: "ConfigDB.ini" into one connection description shared by six
// connections that stay closed, and the system-parameter reads.

#include <gtest/gtest.h>

#include <QFile>

#include "Padrao/UDM1.h"
#include "Padrao/UFunctions.h"
#include "platform/db/DbError.h"
#include "support/CurrencyLiteral.h"
#include "support/TempHome.h"
#include "support/TestDb.h"

using frota::Currency;
using frota::db::Engine;
using frota::test::TempHome;
using frota::test::TestDb;

namespace {

// The stored (scrambled) form of a plain text, built one character at a time so that blanks at
// either end survive: the character whose unscrambled form is the wanted one.
QString scrambled(const QString &plain)
{
    QString out;
    for (QChar wanted : plain) {
        bool found = false;
        for (char16_t candidate = 0x21; candidate < 0x100 && !found; ++candidate) {
            if (CodificarTexto(QString(QChar(candidate))) == QString(wanted)) {
                out += QChar(candidate);
                found = true;
            }
        }
        EXPECT_TRUE(found) << "no stored form for " << QString(wanted).toStdString();
    }
    return out;
}

void writeConfig(const TempHome &home, const QList<std::pair<QString, QString>> &plainValues)
{
    QFile f(home.file("ConfigDB.ini"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Config]\r\n");
    for (const auto &[key, value] : plainValues)
        f.write((key + "=" + scrambled(value) + "\r\n").toUtf8());
}

const QString kOledb = QStringLiteral("Provider=SQLOLEDB.1;Password=%1;Persist Security Info=True;User ID=%2;"
                                      "Initial Catalog=%3;Data Source=%4");
const QString kNcli = QStringLiteral("Provider=SQLNCLI11.1;Password=%1;Persist Security Info=True;User ID=%2;"
                                     "Initial Catalog=%3;Data Source=%4;Initial File Name=\"\";Server SPN=\"\"");

} // namespace

TEST(TDM1, ProviderChoice)
{
    struct Case {
        const char *name;
        std::optional<QString> conf8;   // plain value; nullopt = key missing
        bool sqlncli;
    };
    const Case cases[] = {
        {"Two", QStringLiteral("2"), true},
        {"One", QStringLiteral("1"), false},
        {"TwoWithBlankAfter", QStringLiteral("2 "), false},
        {"TwoWithBlankBefore", QStringLiteral(" 2"), false},
        {"Twenty", QStringLiteral("22"), false},
    };
    for (const Case &c : cases) {
        TempHome home;
        QList<std::pair<QString, QString>> values = {{"conf1", "SERVIDOR\\SQL"}, {"conf2", "FROTA"},
                                                     {"conf3", "sa"}, {"conf4", "se;nha"}};
        if (c.conf8)
            values.append({"conf8", *c.conf8});
        writeConfig(home, values);
        TDM1 dm;
        EXPECT_EQ(dm.ProvedorBD, *c.conf8) << c.name;
        EXPECT_EQ(dm.StringConexao, (c.sqlncli ? kNcli : kOledb).arg("se;nha", "sa", "FROTA", "SERVIDOR\\SQL")) << c.name;
        ASSERT_TRUE(dm.Conexao());
        EXPECT_EQ(dm.Conexao()->engine, Engine::SqlServer) << c.name;
        EXPECT_EQ(dm.Conexao()->displayText, dm.StringConexao) << c.name;
    }
}

TEST(TDM1, MissingProviderUnscramblesTheDefault)
{
    TempHome home;
    writeConfig(home, {{"conf1", "SRV"}});
    TDM1 dm;
    // The default "1" goes through the scrambler like a stored value.
    EXPECT_EQ(dm.ProvedorBD, CodificarTexto("1"));
    EXPECT_EQ(dm.StringConexao.startsWith("Provider=SQLNCLI11.1;"), dm.ProvedorBD == "2");
}

TEST(TDM1, ValuesReachTheServerDescriptionUnchanged)
{
    TempHome home;
    writeConfig(home, {{"conf1", "10.1.1.5,1433"}, {"conf2", "Frota Matriz"}, {"conf3", "usu}ario"},
                       {"conf4", "p;w{d}"}, {"conf6", "seis"}, {"conf7", "sete"}, {"conf8", "2"}});
    TDM1 dm;
    EXPECT_EQ(dm.ServidorBD, "10.1.1.5,1433");
    EXPECT_EQ(dm.CatalogoBD, "Frota Matriz");
    EXPECT_EQ(dm.UsuarioBD, "usu}ario");
    EXPECT_EQ(dm.SenhaBD, "p;w{d}");
    EXPECT_EQ(dm.Conf6, "seis");
    EXPECT_EQ(dm.Conf7, "sete");
    const auto &d = *dm.Conexao();
    EXPECT_EQ(d.server, "10.1.1.5,1433");
    EXPECT_EQ(d.catalog, "Frota Matriz");
    EXPECT_EQ(d.user, "usu}ario");
    EXPECT_EQ(d.password, "p;w{d}");
    // The provider string takes the password as it is, without quoting.
    EXPECT_TRUE(dm.StringConexao.startsWith("Provider=SQLNCLI11.1;Password=p;w{d};Persist")) << dm.StringConexao.toStdString();
}

TEST(TDM1, EmptyServerSelectsTheEmbeddedDatabase)
{
    for (const QString &server : {QString(), QStringLiteral("   ")}) {
        TempHome home;
        if (!server.isNull())
            writeConfig(home, {{"conf1", server}, {"conf2", "FROTA"}, {"conf3", "sa"}, {"conf4", "x"}});
        TDM1 dm;
        EXPECT_EQ(dm.ServidorBD, server.isNull() ? QString() : server);
        EXPECT_EQ(dm.Conexao()->engine, Engine::Sqlite);
        EXPECT_EQ(dm.Conexao()->sqliteFile, home.file("frota.db"));
        EXPECT_FALSE(dm.StringConexao.contains("Provider="));
    }
}

TEST(TDM1, SixConnectionsShareOneDescriptionAndNoneIsOpen)
{
    TempHome home;
    {
        TDM1 dm;
        EXPECT_EQ(DM1, &dm);
        const frota::db::Connection *all[] = {&dm.ADOConnection1, &dm.ADOCExecut, &dm.ADOCRelatorio,
                                              &dm.ADOCBasico, &dm.ADOCLiberacao, &dm.ADOCVerific};
        QStringList roles;
        for (const auto *c : all) {
            EXPECT_EQ(c->description(), dm.Conexao()) << c->role().toStdString();
            EXPECT_FALSE(c->connected()) << c->role().toStdString();
            roles << c->role();
        }
        EXPECT_EQ(roles, (QStringList{"ADOConnection1", "ADOCExecut", "ADOCRelatorio", "ADOCBasico", "ADOCLiberacao",
                                      "ADOCVerific"}));
        EXPECT_EQ(&dm.ADOQExecut.connection(), &dm.ADOCExecut);
        EXPECT_EQ(&dm.ADOQParaSistema.connection(), &dm.ADOCExecut);
    }
    EXPECT_EQ(DM1, nullptr);
    // Nothing touched the database: it is not even created yet.
    EXPECT_FALSE(QFile::exists(home.file("frota.db")));
}

// ---------------------------------------------------------------------------------------------
// System parameters

class Parametros : public ::testing::Test {
protected:
    void SetUp() override
    {
        db.exec("insert into PARAM_SISTEM (EMP, CODIGO, ABILIT, VALOR) values "
                "(1, 107, 'S', 3), (1, 108, NULL, 1234567890.12), (1, 109, 'N', NULL), (2, 107, 'N', 0.5)");
    }
    TestDb db;
    TDM1 dm;   // no "ConfigDB.ini": the fixture's database
};

TEST_F(Parametros, ConsultarParametro)
{
    struct Case {
        int empresa, numero;
        const char *esperado;
    };
    const Case cases[] = {
        {1, 107, "S"}, {1, 108, "N"}, {1, 109, "N"}, {1, 999, "N"}, {2, 107, "N"}, {3, 107, "N"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ConsultarParametro(c.empresa, c.numero), c.esperado) << c.empresa << "/" << c.numero;
        EXPECT_FALSE(dm.ADOCExecut.connected());
    }
}

TEST_F(Parametros, ParameterQueryReadsValueExactly)
{
    struct Case {
        int emp, cod;
        const char *valor;
        const char *abilit;
    };
    const Case cases[] = {
        {1, 107, "3", "S"}, {1, 108, "1234567890.12", ""}, {1, 109, "0", "N"}, {2, 107, "0.5", "N"}, {9, 9, "0", ""},
    };
    for (const Case &c : cases) {
        frota::db::DisconnectGuard off(dm.ADOCExecut);
        dm.ADOQParaSistema.bind("EMP", c.emp);
        dm.ADOQParaSistema.bind("COD", c.cod);
        dm.ADOQParaSistema.open();
        EXPECT_EQ(dm.ADOQParaSistema.asCurrency("VALOR"), C(c.valor)) << c.cod;
        EXPECT_EQ(dm.ADOQParaSistema.asString("ABILIT"), c.abilit) << c.cod;
    }
    EXPECT_FALSE(dm.ADOQParaSistema.active());
}

TEST_F(Parametros, SharedQueryLeftOpenIsClosedByTheNextUser)
{
    dm.ADOQParaSistema.bind("EMP", 1);
    dm.ADOQParaSistema.bind("COD", 107);
    dm.ADOQParaSistema.open();   // a user that did not set the connection disconnected
    EXPECT_TRUE(dm.ADOCExecut.connected());
    EXPECT_EQ(ConsultarParametro(1, 107), "S");
    EXPECT_FALSE(dm.ADOQParaSistema.active());
    EXPECT_FALSE(dm.ADOCExecut.connected());
}

TEST(ConsultarParametro, DatabaseErrorReachesTheCaller)
{
    TestDb db{QString()};   // no PARAM_SISTEM table
    TDM1 dm;
    EXPECT_THROW(ConsultarParametro(1, 1), frota::db::DbError);
    EXPECT_FALSE(dm.ADOCExecut.connected());
}
