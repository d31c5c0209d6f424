// A connection to the company's SQL Server whose link breaks: FreeTDS against a loopback server
// that speaks just enough TDS to log a client in and answer its requests, and that hangs up in
// the middle of one request. The failed statement reaches the caller, and the next use opens
// the connection again.

#include <gtest/gtest.h>

#include <atomic>

#include <QByteArray>
#include <QFile>

#include "platform/db/Connection.h"
#include "platform/db/ConnectionDescription.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "support/LoopbackTds.h"

using frota::db::Connection;
using frota::db::ConnectionDescription;
using frota::db::DbError;
using frota::db::Query;

namespace {

// Logs every client in and answers each request with an empty "done"; a request whose text
// holds `refuse` gets an error message, one whose text holds `hangUpOn` a closed connection.
class TdsServer : public frota::test::LoopbackTdsServer {
public:
    TdsServer(const QString &refuse, const QString &hangUpOn) : m_refuse(utf16(refuse)), m_hangUp(utf16(hangUpOn))
    {
        start();
    }
    ~TdsServer() override { stop(); }
    int logins() const { return m_logins; }

private:
    static QByteArray done(bool error = false)
    {
        // DONE: status (0x02: an error occurred), current command, 8-byte row count.
        QByteArray token("\xFD\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00", 13);
        token[1] = char(error ? 0x02 : 0x00);
        return token;
    }
    static QByteArray errorMessage(const QString &text)
    {
        QByteArray e;
        e += QByteArray("\xCF\x00\x00\x00", 4);   // message number 207 (invalid column)
        e += char(1);                              // state
        e += char(16);                             // severity: the statement's fault
        e += char(text.size() & 0xFF);
        e += char(text.size() >> 8);
        e += utf16(text);
        e += char(0);                              // server name
        e += char(0);                              // procedure name
        e += QByteArray("\x01\x00\x00\x00", 4);   // line
        QByteArray token;
        token += char(0xAA);
        token += char(e.size() & 0xFF);
        token += char(e.size() >> 8);
        return token + e + done(true);
    }
    static QByteArray loginAck()
    {
        const QString name = QStringLiteral("Frota test");
        QByteArray ack;
        ack += char(0x01);                                   // interface: T-SQL
        ack += QByteArray("\x74\x00\x00\x04", 4);            // TDS 7.4
        ack += char(name.size());
        ack += utf16(name);
        ack += QByteArray("\x10\x00\x00\x00", 4);            // program version
        QByteArray token;
        token += char(0xAD);
        token += char(ack.size() & 0xFF);
        token += char(ack.size() >> 8);
        return token + ack + done();
    }
    void session(int fd) override
    {
        unsigned char type = 0;
        QByteArray body;
        if (!answerPreLogin(fd) || !readMessage(fd, type, body) || type != 0x10)
            return;
        ++m_logins;
        sendMessage(fd, 0x04, loginAck());
        while (readMessage(fd, type, body)) {
            if (body.contains(m_hangUp))
                return;   // the link breaks in the middle of this request
            sendMessage(fd, 0x04,
                        body.contains(m_refuse) ? errorMessage(QStringLiteral("Invalid column name 'X'.")) : done());
        }
    }

    QByteArray m_refuse;
    QByteArray m_hangUp;
    std::atomic<int> m_logins{0};
};

} // namespace

TEST(SqlServerLink, LostLinkIsOpenedAgainByTheNextUse)
{
    if (!QFile(QStringLiteral("/etc/odbcinst.ini")).open(QIODevice::ReadOnly))
        GTEST_SKIP() << "no ODBC driver list";
    TdsServer server(QStringLiteral("NO_SUCH_COLUMN"), QStringLiteral("LINK_BREAKS_HERE"));
    auto description = std::make_shared<const ConnectionDescription>(ConnectionDescription::sqlServer(
        QStringLiteral("127.0.0.1,%1").arg(server.port()), QStringLiteral("FROTA"), QStringLiteral("frota"),
        QStringLiteral("segredo")));
    Connection connection(QStringLiteral("ADOConnection1"), description);
    Query query(connection);

    query.setSql(QStringLiteral("UPDATE PARAM_SISTEM SET ABILIT = 'S' WHERE EMP = 1"));
    EXPECT_NO_THROW(query.execSQL());
    EXPECT_TRUE(connection.connected());
    EXPECT_EQ(server.logins(), 1);

    // A statement the server refuses keeps the link.
    query.setSql(QStringLiteral("UPDATE PARAM_SISTEM SET NO_SUCH_COLUMN = 'S' WHERE EMP = 1"));
    try {
        query.execSQL();
        ADD_FAILURE() << "the refused statement passed";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Invalid column name"))) << e.message().toStdString();
    }
    EXPECT_TRUE(connection.connected());
    EXPECT_EQ(server.logins(), 1);

    // The server goes away in the middle of a statement: the caller gets the error, and the
    // connection knows it is no longer connected.
    query.clear();
    query.setSql(QStringLiteral("UPDATE PARAM_SISTEM SET ABILIT = 'N' WHERE 'LINK_BREAKS_HERE' <> ''"));
    EXPECT_THROW(query.execSQL(), DbError);
    EXPECT_FALSE(connection.connected());

    // The next use logs in again and goes on.
    query.setSql(QStringLiteral("UPDATE PARAM_SISTEM SET ABILIT = 'S' WHERE EMP = 2"));
    EXPECT_NO_THROW(query.execSQL());
    EXPECT_TRUE(connection.connected());
    EXPECT_EQ(server.logins(), 2);
}
