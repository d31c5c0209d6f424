#include "support/LoopbackTds.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace frota::test {

namespace {

bool readAll(int fd, char *p, qsizetype size)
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

} // namespace

LoopbackTdsServer::LoopbackTdsServer()
{
    m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    ::bind(m_listen, reinterpret_cast<sockaddr *>(&addr), sizeof addr);
    ::listen(m_listen, 4);
    socklen_t len = sizeof addr;
    ::getsockname(m_listen, reinterpret_cast<sockaddr *>(&addr), &len);
    m_port = ntohs(addr.sin_port);
}

LoopbackTdsServer::~LoopbackTdsServer()
{
    stop();
}

void LoopbackTdsServer::start()
{
    m_thread = std::thread([this] { serve(); });
}

void LoopbackTdsServer::stop()
{
    if (m_listen >= 0) {
        ::shutdown(m_listen, SHUT_RDWR);
        ::close(m_listen);
        m_listen = -1;
    }
    if (m_thread.joinable())
        m_thread.join();
}

void LoopbackTdsServer::serve()
{
    const int listen = m_listen;
    for (;;) {
        const int fd = ::accept(listen, nullptr, nullptr);
        if (fd < 0)
            return;
        session(fd);
        ::close(fd);
    }
}

bool LoopbackTdsServer::readMessage(int fd, unsigned char &type, QByteArray &body)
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

void LoopbackTdsServer::sendMessage(int fd, unsigned char type, const QByteArray &body)
{
    QByteArray packet(8, '\0');
    packet[0] = char(type);
    packet[1] = 0x01;   // end of message
    packet[6] = 0x01;   // packet number
    packet += body;
    packet[2] = char((packet.size() >> 8) & 0xFF);
    packet[3] = char(packet.size() & 0xFF);
    ::send(fd, packet.constData(), size_t(packet.size()), MSG_NOSIGNAL);
}

bool LoopbackTdsServer::answerPreLogin(int fd)
{
    unsigned char type = 0;
    QByteArray body;
    if (!readMessage(fd, type, body) || type != 0x12)
        return false;
    const unsigned char options[] = {
        0x00, 0x00, 0x15, 0x00, 0x06,   // version: at 21, 6 bytes
        0x01, 0x00, 0x1B, 0x00, 0x01,   // encryption
        0x02, 0x00, 0x1C, 0x00, 0x01,   // instance
        0x04, 0x00, 0x1D, 0x00, 0x01,   // MARS
        0xFF,
        0x0C, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x02,   // encryption not supported
        0x00,
        0x00};
    sendMessage(fd, 0x04, QByteArray(reinterpret_cast<const char *>(options), sizeof options));
    return true;
}

QByteArray LoopbackTdsServer::utf16(const QString &text)
{
    return QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
}

} // namespace frota::test
