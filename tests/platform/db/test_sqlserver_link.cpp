// A connection to the company's SQL Server whose link breaks: FreeTDS against a loopback server
// that speaks just enough TDS to log a client in and answer its requests, and that hangs up in
// the middle of one request. The failed statement reaches the caller, and the next use opens
// the connection again.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include <QByteArray>
#include <QFile>

#include "platform/db/Connection.h"
#include "platform/db/ConnectionDescription.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"

using frota::db::Connection;
using frota::db::ConnectionDescription;
using frota::db::DbError;
using frota::db::Query;

namespace {

QByteArray utf16(const QString &text)
{
    return QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
}

// Logs every client in and answers each request with an empty "done"; a request whose text
// holds `refuse` gets an error message, one whose text holds `hangUpOn` a closed connection.
class TdsServer {
public:
    TdsServer(const QString &refuse, const QString &hangUpOn) : m_refuse(utf16(refuse)), m_hangUp(utf16(hangUpOn))
    {
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listen, reinterpret_cast<sockaddr *>(&addr), sizeof addr);
        ::listen(m_listen, 4);
        socklen_t len = sizeof addr;
        ::getsockname(m_listen, reinterpret_cast<sockaddr *>(&addr), &len);
        m_port = ntohs(addr.sin_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~TdsServer()
    {
        ::shutdown(m_listen, SHUT_RDWR);
        ::close(m_listen);
        m_thread.join();
    }
    int port() const { return m_port; }
    int logins() const { return m_logins; }

private:
    static bool readAll(int fd, char *p, qsizetype size)
    {
        while (size > 0) {
            const ssize_t n = ::recv(fd, p, size_t(size), 0);
            if (n <= 0)
                return false;
            p += n;
            size -= n;
        }
        return true;
    }
    static bool readMessage(int fd, unsigned char &type, QByteArray &body)
    {
        body.clear();
        for (;;) {
            char header[8];
            if (!readAll(fd, header, 8))
                return false;
            type = quint8(header[0]);
            const int length = (quint8(header[2]) << 8) | quint8(header[3]);
            QByteArray part(length - 8, '\0');
            if (!readAll(fd, part.data(), part.size()))
                return false;
            body += part;
            if (header[1] & 0x01)
                return true;
        }
    }
    static void send(int fd, unsigned char type, const QByteArray &body)
    {
        QByteArray packet(8, '\0');
        packet[0] = char(type);
        packet[1] = 0x01;   // end of message
        packet[6] = 0x01;
        packet += body;
        packet[2] = char((packet.size() >> 8) & 0xFF);
        packet[3] = char(packet.size() & 0xFF);
        ::send(fd, packet.constData(), size_t(packet.size()), MSG_NOSIGNAL);
    }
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
        ack += QByteArray(reinterpret_cast<const char *>(name.utf16()), name.size() * 2);
        ack += QByteArray("\x10\x00\x00\x00", 4);            // program version
        QByteArray token;
        token += char(0xAD);
        token += char(ack.size() & 0xFF);
        token += char(ack.size() >> 8);
        return token + ack + done();
    }
    void session(int fd)
    {
        unsigned char type = 0;
        QByteArray body;
        if (!readMessage(fd, type, body) || type != 0x12)
            return;
        // Pre-login answer: version, encryption not supported, no instance, no MARS.
        const unsigned char options[] = {
            0x00, 0x00, 0x15, 0x00, 0x06, 0x01, 0x00, 0x1B, 0x00, 0x01, 0x02, 0x00, 0x1C, 0x00, 0x01,
            0x04, 0x00, 0x1D, 0x00, 0x01, 0xFF, 0x0C, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00};
        send(fd, 0x04, QByteArray(reinterpret_cast<const char *>(options), sizeof options));
        if (!readMessage(fd, type, body) || type != 0x10)
            return;
        ++m_logins;
        send(fd, 0x04, loginAck());
        while (readMessage(fd, type, body)) {
            if (body.contains(m_hangUp))
                return;   // the link breaks in the middle of this request
            send(fd, 0x04, body.contains(m_refuse) ? errorMessage(QStringLiteral("Invalid column name 'X'.")) : done());
        }
    }
    void serve()
    {
        for (;;) {
            const int fd = ::accept(m_listen, nullptr, nullptr);
            if (fd < 0)
                return;
            session(fd);
            ::close(fd);
        }
    }

    QByteArray m_refuse;
    QByteArray m_hangUp;
    int m_listen = -1;
    int m_port = 0;
    std::atomic<int> m_logins{0};
    std::thread m_thread;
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
