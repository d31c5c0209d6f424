// The connection description: the ODBC string for the company's SQL Server and what FreeTDS
// really sends to a server with it.

#include <gtest/gtest.h>

#include <QFile>
#include <QHash>

#include "platform/db/Connection.h"
#include "platform/db/ConnectionDescription.h"
#include "platform/db/DbError.h"
#include "support/LoopbackTds.h"

using frota::db::ConnectionDescription;
using frota::db::Engine;
using frota::db::odbcValue;

namespace {

// The attributes of an ODBC connection string, read back the way FreeTDS reads them: "{...}"
// encloses a value literally, up to a "}" followed by ";" or ending the string.
QHash<QString, QString> parseOdbc(const QString &s)
{
    QHash<QString, QString> out;
    qsizetype i = 0;
    while (i < s.size()) {
        const qsizetype eq = s.indexOf(QLatin1Char('='), i);
        if (eq < 0)
            break;
        const QString key = s.mid(i, eq - i).toUpper();
        qsizetype next;
        QString value;
        if (eq + 1 < s.size() && s.at(eq + 1) == QLatin1Char('{')) {
            qsizetype close = s.indexOf(QStringLiteral("};"), eq + 2);
            if (close < 0)
                close = s.size() - 1;
            value = s.mid(eq + 2, close - eq - 2);
            next = close + 2;
        } else {
            const qsizetype end = s.indexOf(QLatin1Char(';'), eq + 1);
            value = s.mid(eq + 1, (end < 0 ? s.size() : end) - eq - 1);
            next = end < 0 ? s.size() : end + 1;
        }
        out.insert(key, value);
        i = next;
    }
    return out;
}

} // namespace

TEST(OdbcValue, BracesOnlyWhatNeedsThem)
{
    EXPECT_EQ(odbcValue("plain"), "plain");
    EXPECT_EQ(odbcValue(""), "");
    EXPECT_EQ(odbcValue("a;b"), "{a;b}");
    EXPECT_EQ(odbcValue("a}b"), "{a}b}");
    EXPECT_EQ(odbcValue("{ab}"), "{{ab}}");
    EXPECT_EQ(odbcValue("a=b"), "{a=b}");
    EXPECT_EQ(odbcValue(" ab "), "{ ab }");
    EXPECT_TRUE(frota::db::odbcRepresentable("a}b;c{"));
    EXPECT_FALSE(frota::db::odbcRepresentable("a};b"));
}

TEST(ConnectionDescription, SqlServerStringCarriesEveryValueUnchanged)
{
    struct Case {
        const char *server, *catalog, *user, *password;
        const char *host, *port;
    };
    const Case cases[] = {
        {"SERVIDOR", "FROTA", "sa", "segredo", "SERVIDOR", ""},
        {"SERVIDOR\\SQL2014", "Frota Teste", "usuario", "p;w}d{x=1", "SERVIDOR\\SQL2014", ""},
        {"SERVIDOR", "FROTA", "u", "ends}", "SERVIDOR", ""},
        {"10.0.0.5,1433", "FROTA", "u;s", "}", "10.0.0.5", "1433"},
        {"tcp:srv, 1500", "c", "u", " lead", "srv", "1500"},
    };
    for (const Case &c : cases) {
        const auto d = ConnectionDescription::sqlServer(c.server, c.catalog, c.user, c.password);
        EXPECT_EQ(d.engine, Engine::SqlServer);
        EXPECT_EQ(d.qtDriver(), "QODBC");
        const auto attrs = parseOdbc(d.odbcConnectionString());
        EXPECT_EQ(attrs.value("DRIVER"), "FreeTDS") << c.server;
        EXPECT_EQ(attrs.value("SERVER"), c.host) << c.server;
        EXPECT_EQ(attrs.value("PORT"), c.port) << c.server;
        EXPECT_EQ(attrs.value("DATABASE"), QString::fromUtf8(c.catalog)) << c.server;
        EXPECT_EQ(attrs.value("UID"), QString::fromUtf8(c.user)) << c.server;
        EXPECT_EQ(attrs.value("PWD"), QString::fromUtf8(c.password)) << c.server;
    }
}

TEST(ConnectionDescription, SqliteHasNoOdbcString)
{
    const auto d = ConnectionDescription::sqlite("/tmp/x/frota.db");
    EXPECT_EQ(d.engine, Engine::Sqlite);
    EXPECT_EQ(d.qtDriver(), "QSQLITE");
    EXPECT_EQ(d.schemaResource, ":/db/sqlite/schema.sql");
    EXPECT_TRUE(d.odbcConnectionString().isEmpty());
}

// ---------------------------------------------------------------------------------------------
// A loopback server that speaks just enough TDS to receive FreeTDS's login and read the user,
// password and database out of it, then hangs up.

namespace {

struct CapturedLogin {
    QString user, password, database;
    bool received = false;
};

class FakeTdsServer : public frota::test::LoopbackTdsServer {
public:
    FakeTdsServer() { start(); }
    ~FakeTdsServer() override { stop(); }
    CapturedLogin login;

private:
    static QString utf16At(const QByteArray &login, int field)
    {
        const int at = 36 + field * 4;
        const int offset = quint8(login[at]) | (quint8(login[at + 1]) << 8);
        const int chars = quint8(login[at + 2]) | (quint8(login[at + 3]) << 8);
        return QString(reinterpret_cast<const QChar *>(login.constData() + offset), chars);
    }
    void session(int fd) override
    {
        unsigned char type = 0;
        QByteArray body;
        if (!answerPreLogin(fd) || !readMessage(fd, type, body) || type != 0x10 || body.size() <= 94)
            return;
        login.user = utf16At(body, 1);
        // The password travels with each byte's nibbles swapped and XORed with 0xA5.
        const int at = 36 + 2 * 4;
        const int offset = quint8(body[at]) | (quint8(body[at + 1]) << 8);
        const int chars = quint8(body[at + 2]) | (quint8(body[at + 3]) << 8);
        QByteArray raw = body.mid(offset, chars * 2);
        for (char &b : raw) {
            const unsigned char x = quint8(b) ^ 0xA5;
            b = char(((x & 0x0F) << 4) | (x >> 4));
        }
        login.password = QString(reinterpret_cast<const QChar *>(raw.constData()), chars);
        login.database = utf16At(body, 8);
        login.received = true;
    }
};

} // namespace

TEST(ConnectionDescription, FreeTdsSendsQuotedValuesToTheServerUnchanged)
{
    if (!QFile(QStringLiteral("/etc/odbcinst.ini")).open(QIODevice::ReadOnly))
        GTEST_SKIP() << "no ODBC driver list";
    const QString passwords[] = {"segredo", "p;w}d{=1 ", "}", "ab}", "{x}", "a}}b", " a"};
    for (const QString &password : passwords) {
        FakeTdsServer server;
        auto description = std::make_shared<const ConnectionDescription>(ConnectionDescription::sqlServer(
            QStringLiteral("127.0.0.1,%1").arg(server.port()), QStringLiteral("Frota;Teste"), QStringLiteral("us}er"),
            password));
        {
            frota::db::Connection connection(QStringLiteral("ADOCExecut"), description);
            // The fake server hangs up after the login.
            EXPECT_THROW(connection.open(), frota::db::DbError);
        }
        ASSERT_TRUE(server.login.received) << "FreeTDS sent no login for " << password.toStdString();
        EXPECT_EQ(server.login.user, "us}er");
        EXPECT_EQ(server.login.password, password);
        EXPECT_EQ(server.login.database, "Frota;Teste");
    }
}

TEST(ConnectionDescription, ValueFreeTdsCannotReadIsRefusedBeforeConnecting)
{
    auto description = std::make_shared<const ConnectionDescription>(
        ConnectionDescription::sqlServer(QStringLiteral("127.0.0.1,1"), QStringLiteral("FROTA"), QStringLiteral("sa"),
                                         QStringLiteral("a};b")));
    frota::db::Connection connection(QStringLiteral("ADOCExecut"), description);
    try {
        connection.open();
        FAIL() << "connected";
    } catch (const frota::db::DbError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("};"))) << e.message().toStdString();
    }
    EXPECT_FALSE(connection.connected());
}
