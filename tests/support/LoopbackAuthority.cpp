#include "support/LoopbackAuthority.h"
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include "support/TestPki.h"

namespace frota::test {

namespace {

QString commonName(X509 *cert)
{
    if (!cert)
        return {};
    char text[256] = {};
    X509_NAME_get_text_by_NID(X509_get_subject_name(cert), NID_commonName, text, sizeof text);
    return QString::fromUtf8(text);
}

QByteArray headerValue(const QList<QByteArray> &lines, const QByteArray &name)
{
    for (const QByteArray &line : lines) {
        const int colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().toLower() == name)
            return line.mid(colon + 1).trimmed();
    }
    return {};
}

QByteArray actionOf(const QByteArray &contentType)
{
    const int at = contentType.indexOf("action=");
    if (at < 0)
        return {};
    QByteArray value = contentType.mid(at + 7);
    const int semicolon = value.indexOf(';');
    if (semicolon >= 0)
        value.truncate(semicolon);
    value = value.trimmed();
    if (value.startsWith('"') && value.endsWith('"') && value.size() >= 2)
        value = value.mid(1, value.size() - 2);
    return value;
}

QByteArray escaped(const QString &text)
{
    return text.toHtmlEscaped().toUtf8();
}

} // namespace

LoopbackAuthority::LoopbackAuthority(const QString &serverCertificate, const QString &serverKey,
                                     const QString &clientAuthority, int port)
    : m_port(port)
{
    start(serverCertificate, serverKey, clientAuthority);
}

LoopbackAuthority::LoopbackAuthority()
{
    const TestPki &pki = TestPki::shared();
    if (!pki.ok()) {
        m_error = pki.error();
        return;
    }
    start(pki.serverPem(), pki.serverKey(), pki.caPem());
}

void LoopbackAuthority::start(const QString &serverCertificate, const QString &serverKey,
                              const QString &clientAuthority)
{
    // A client that hangs up while an answer is written must not end the test program.
    std::signal(SIGPIPE, SIG_IGN);

    SSL_CTX *ctx = SSL_CTX_new(TLS_server_method());
    m_ctx = ctx;
    SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION);
    if (SSL_CTX_use_certificate_chain_file(ctx, serverCertificate.toLocal8Bit().constData()) != 1
        || SSL_CTX_use_PrivateKey_file(ctx, serverKey.toLocal8Bit().constData(), SSL_FILETYPE_PEM) != 1
        || SSL_CTX_load_verify_locations(ctx, clientAuthority.toLocal8Bit().constData(), nullptr) != 1) {
        m_error = QStringLiteral("loopback authority: server certificate, key or client authority not loaded");
        ERR_clear_error();
        return;
    }
    SSL_CTX_set_verify(ctx, SSL_VERIFY_PEER | SSL_VERIFY_FAIL_IF_NO_PEER_CERT, nullptr);
    static const unsigned char context[] = "frota-autoridade";
    SSL_CTX_set_session_id_context(ctx, context, sizeof context - 1);
    SSL_CTX_set_client_CA_list(ctx, SSL_load_client_CA_file(clientAuthority.toLocal8Bit().constData()));

    m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
    const int on = 1;
    ::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(quint16(m_port));
    if (::bind(m_listen, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0 || ::listen(m_listen, 16) != 0) {
        m_error = QStringLiteral("loopback authority: cannot listen on 127.0.0.1:%1").arg(m_port);
        return;
    }
    socklen_t len = sizeof addr;
    ::getsockname(m_listen, reinterpret_cast<sockaddr *>(&addr), &len);
    m_port = ntohs(addr.sin_port);
    m_responder = [](const AuthorityRequest &) {
        return fault(500, QStringLiteral("soap:Receiver"), QStringLiteral("Nenhuma resposta programada"));
    };
    m_thread = std::thread([this] { serve(); });
}

LoopbackAuthority::~LoopbackAuthority()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
        for (int fd : m_open)
            ::shutdown(fd, SHUT_RDWR);
    }
    m_wake.notify_all();
    if (m_listen >= 0) {
        ::shutdown(m_listen, SHUT_RDWR);
        ::close(m_listen);
    }
    if (m_thread.joinable())
        m_thread.join();
    std::vector<std::thread> sessions;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        sessions.swap(m_sessions);
    }
    for (std::thread &t : sessions)
        t.join();
    SSL_CTX_free(static_cast<SSL_CTX *>(m_ctx));
}

QString LoopbackAuthority::url(const QString &path) const
{
    return QStringLiteral("https://127.0.0.1:%1%2").arg(m_port).arg(path.startsWith(QLatin1Char('/')) ? path : QLatin1Char('/') + path);
}

void LoopbackAuthority::enqueue(const AuthorityAnswer &answer)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_queue.push_back(answer);
}

void LoopbackAuthority::setResponder(Responder responder)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_responder = std::move(responder);
}

QList<AuthorityRequest> LoopbackAuthority::requests() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
}

AuthorityRequest LoopbackAuthority::lastRequest() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_requests.isEmpty()) {
        ADD_FAILURE() << "the authority received no request";
        return {};
    }
    return m_requests.last();
}

int LoopbackAuthority::connections() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_connections;
}

int LoopbackAuthority::refusedHandshakes() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_refused;
}

void LoopbackAuthority::serve()
{
    const int listen = m_listen;
    for (;;) {
        const int fd = ::accept(listen, nullptr, nullptr);
        if (fd < 0)
            return;
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_stopping) {
            ::close(fd);
            return;
        }
        // Small answers go out at once (no wait for the client's delayed acknowledgement).
        const int on = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        m_open.insert(fd);
        m_sessions.emplace_back([this, fd] { session(fd); });
    }
}

bool LoopbackAuthority::waitOrStop(int ms)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return !m_wake.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_stopping; });
}

void LoopbackAuthority::session(int fd)
{
    SSL *ssl = SSL_new(static_cast<SSL_CTX *>(m_ctx));
    SSL_set_fd(ssl, fd);
    int connection = 0;
    QString client;
    if (SSL_accept(ssl) != 1) {
        ERR_clear_error();
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            ++m_refused;
        }
        // Let the alert reach the client before the socket closes: closing with its request
        // unread would reset the connection and lose the alert.
        ::shutdown(fd, SHUT_WR);
        timeval wait{0, 300000};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        char drain[4096];
        while (::recv(fd, drain, sizeof drain, 0) > 0) {
        }
    } else {
        X509 *peer = SSL_get1_peer_certificate(ssl);
        client = commonName(peer);
        X509_free(peer);
        std::lock_guard<std::mutex> lock(m_mutex);
        connection = ++m_connections;
    }

    QByteArray buffer;
    char chunk[16384];
    bool open = connection > 0;
    while (open) {
        // Headers.
        int headerEnd = buffer.indexOf("\r\n\r\n");
        while (headerEnd < 0) {
            const int n = SSL_read(ssl, chunk, sizeof chunk);
            if (n <= 0) {
                open = false;
                break;
            }
            buffer.append(chunk, n);
            headerEnd = buffer.indexOf("\r\n\r\n");
        }
        if (!open)
            break;
        const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        const qsizetype length = headerValue(lines, "content-length").toLongLong();
        buffer.remove(0, headerEnd + 4);
        while (buffer.size() < length) {
            const int n = SSL_read(ssl, chunk, sizeof chunk);
            if (n <= 0) {
                open = false;
                break;
            }
            buffer.append(chunk, n);
        }
        if (!open)
            break;

        AuthorityRequest request;
        request.method = requestLine.value(0);
        request.path = requestLine.value(1);
        request.contentType = headerValue(lines, "content-type");
        request.action = actionOf(request.contentType);
        request.body = buffer.left(length);
        request.connection = connection;
        request.clientName = client;
        buffer.remove(0, length);
        const bool clientCloses = headerValue(lines, "connection").toLower() == "close";

        AuthorityAnswer answer;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_requests.append(request);
            if (!m_queue.empty()) {
                answer = m_queue.front();
                m_queue.pop_front();
            } else {
                Responder responder = m_responder;
                answer = responder(request);
            }
        }
        if (answer.delayMs > 0 && !waitOrStop(answer.delayMs))
            break;

        QByteArray reason = answer.status == 200 ? "OK" : answer.status == 500 ? "Internal Server Error" : "Status";
        QByteArray response = "HTTP/1.1 " + QByteArray::number(answer.status) + ' ' + reason + "\r\n";
        response += "Content-Type: " + answer.contentType + "\r\n";
        response += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n";
        if (answer.closeConnection || clientCloses)
            response += "Connection: close\r\n";
        response += "\r\n" + answer.body;
        if (SSL_write(ssl, response.constData(), int(response.size())) <= 0)
            break;
        if (answer.closeConnection || clientCloses)
            break;
    }
    SSL_shutdown(ssl);
    SSL_free(ssl);
    ERR_clear_error();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_open.erase(fd);
    }
    ::close(fd);
}

AuthorityAnswer LoopbackAuthority::soap(const QByteArray &message, const QByteArray &wsdlNamespace,
                                        const QByteArray &wrapper)
{
    AuthorityAnswer answer;
    answer.body = "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                  "<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\" "
                  "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                  "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\"><soap:Body><"
                  + wrapper + " xmlns=\"" + wsdlNamespace + "\">" + message + "</" + wrapper
                  + "></soap:Body></soap:Envelope>";
    return answer;
}

AuthorityAnswer LoopbackAuthority::fault(int status, const QString &code, const QString &reason)
{
    AuthorityAnswer answer;
    answer.status = status;
    answer.body = "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                  "<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body><soap:Fault>"
                  "<soap:Code><soap:Value>"
                  + escaped(code) + "</soap:Value></soap:Code><soap:Reason><soap:Text xml:lang=\"pt-BR\">"
                  + escaped(reason) + "</soap:Text></soap:Reason></soap:Fault></soap:Body></soap:Envelope>";
    return answer;
}

QByteArray LoopbackAuthority::requestNamespace(const QByteArray &envelope)
{
    // Light reading, enough for the envelopes our client writes: the first xmlns="..." after
    // the Body's start tag.
    const int body = envelope.indexOf(":Body>");
    if (body < 0)
        return {};
    const int at = envelope.indexOf("xmlns=\"", body);
    if (at < 0)
        return {};
    const int end = envelope.indexOf('"', at + 7);
    return end < 0 ? QByteArray() : envelope.mid(at + 7, end - at - 7);
}

QStringList scenarioNames(std::span<const ScenarioInfo> scenarios)
{
    QStringList list;
    for (const ScenarioInfo &s : scenarios)
        list << QString::fromLatin1(s.name);
    return list;
}

QString scenarioDescription(std::span<const ScenarioInfo> scenarios, const QString &name)
{
    for (const ScenarioInfo &s : scenarios)
        if (name == QLatin1String(s.name))
            return QString::fromUtf8(s.description);
    return {};
}

} // namespace frota::test
