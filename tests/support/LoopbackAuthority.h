#pragma once
// A tax authority on the loopback address for the fiscal transport tests: an HTTPS server
// (OpenSSL, TLS 1.2 or later) that requires a client certificate issued by the test authority,
// reads HTTP/1.1 requests on kept-alive connections, records them and answers each from a
// scripted queue (or, when the queue is empty, from a responder function).

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <set>
#include <span>
#include <thread>
#include <vector>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace frota::test {

// A named scenario of a simulated authority, with what it answers (frota-autoridade-teste lists
// them).
struct ScenarioInfo {
    const char *name;
    const char *description;
};
// The names of the scenarios, in order.
QStringList scenarioNames(std::span<const ScenarioInfo> scenarios);
// The description of scenario `name`; empty for an unknown one.
QString scenarioDescription(std::span<const ScenarioInfo> scenarios, const QString &name);

struct AuthorityAnswer {
    int status = 200;
    QByteArray body;
    int delayMs = 0;            // waited before answering
    QByteArray contentType = "application/soap+xml; charset=utf-8";
    bool closeConnection = false;
};

struct AuthorityRequest {
    QByteArray method;
    QByteArray path;
    QByteArray contentType;     // as sent
    QByteArray action;          // the action parameter of the content type
    QByteArray body;
    int connection = 0;         // 1 for the first TLS connection accepted, 2 for the next...
    QString clientName;         // CN of the client certificate
};

class LoopbackAuthority {
public:
    using Responder = std::function<AuthorityAnswer(const AuthorityRequest &)>;

    // Server certificate and key (PEM) and the authority whose client certificates are taken;
    // port 0 takes a free one.
    LoopbackAuthority(const QString &serverCertificate, const QString &serverKey, const QString &clientAuthority,
                      int port = 0);
    // With the shared test certificates (TestPki).
    LoopbackAuthority();
    ~LoopbackAuthority();
    LoopbackAuthority(const LoopbackAuthority &) = delete;
    LoopbackAuthority &operator=(const LoopbackAuthority &) = delete;

    bool ok() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }
    int port() const { return m_port; }
    // "https://127.0.0.1:<port>" + path.
    QString url(const QString &path = QStringLiteral("/")) const;

    void enqueue(const AuthorityAnswer &answer);
    // Answers the requests that find the queue empty (default: HTTP 500 with a SOAP Fault).
    void setResponder(Responder responder);

    QList<AuthorityRequest> requests() const;
    // The last request received; with none the test fails and an empty request comes back (so a
    // check after a send that never happened fails instead of ending the test program).
    AuthorityRequest lastRequest() const;
    // TLS connections accepted with a valid client certificate, and handshakes refused.
    int connections() const;
    int refusedHandshakes() const;

    // A SOAP 1.2 answer whose Body holds `message` inside <wrapper xmlns="wsdlNamespace">.
    static AuthorityAnswer soap(const QByteArray &message, const QByteArray &wsdlNamespace,
                                const QByteArray &wrapper = "nfeResultMsg");
    // A SOAP 1.2 Fault with that HTTP status.
    static AuthorityAnswer fault(int status, const QString &code, const QString &reason);
    // The WSDL namespace of a request: that of the first element inside its SOAP Body.
    static QByteArray requestNamespace(const QByteArray &envelope);

private:
    void start(const QString &serverCertificate, const QString &serverKey, const QString &clientAuthority);
    void serve();
    void session(int fd);
    bool waitOrStop(int ms);

    void *m_ctx = nullptr;      // SSL_CTX
    int m_listen = -1;
    int m_port = 0;
    QString m_error;
    std::thread m_thread;

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false;
    std::deque<AuthorityAnswer> m_queue;
    Responder m_responder;
    QList<AuthorityRequest> m_requests;
    int m_connections = 0;
    int m_refused = 0;
    std::set<int> m_open;
    std::vector<std::thread> m_sessions;
};

} // namespace frota::test
