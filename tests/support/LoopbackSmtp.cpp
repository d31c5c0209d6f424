#include "support/LoopbackSmtp.h"

#include <arpa/inet.h>
#include <atomic>
#include <cctype>
#include <cstring>
#include <string>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

namespace frota::test {

namespace {

QString python()
{
    // The Debian python3 carries aiosmtpd; another python3 first on the PATH may not.
    return QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                 : QStringLiteral("python3");
}

QString script()
{
    return QStringLiteral(FROTA_TEST_SOURCE_DIR "/tests/support/smtp/servidor_smtp.py");
}

} // namespace

LoopbackSmtp::LoopbackSmtp(const Options &options)
{
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return;
    }
    QStringList args = {script(), QStringLiteral("--folder"), m_dir.path()};
    if (options.tls) {
        m_certificate = m_dir.filePath(QStringLiteral("servidor.pem"));
        const QString key = m_dir.filePath(QStringLiteral("servidor.key"));
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"),
                      {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                       QStringLiteral("-nodes"), QStringLiteral("-keyout"), key, QStringLiteral("-out"), m_certificate,
                       QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                       QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1")});
        if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0) {
            m_error = QStringLiteral("openssl: ") + QString::fromUtf8(openssl.readAllStandardError());
            return;
        }
        args << QStringLiteral("--cert") << m_certificate << QStringLiteral("--key") << key;
        if (options.startTls)
            args << QStringLiteral("--starttls");
    }
    if (!options.user.isEmpty())
        args << QStringLiteral("--user") << options.user << QStringLiteral("--password") << options.password;

    m_process = std::make_unique<QProcess>();
    m_process->setProcessChannelMode(QProcess::SeparateChannels);
    m_process->start(python(), args);
    if (!m_process->waitForStarted(30000)) {
        m_error = QStringLiteral("the SMTP server did not start");
        return;
    }
    QByteArray out;
    while (!out.contains('\n')) {
        if (!m_process->waitForReadyRead(30000)) {
            m_error = QStringLiteral("the SMTP server did not answer: ") + QString::fromUtf8(m_process->readAllStandardError());
            return;
        }
        out += m_process->readAllStandardOutput();
    }
    const QByteArray line = out.left(out.indexOf('\n')).trimmed();
    if (!line.startsWith("PORT ")) {
        m_error = QStringLiteral("unexpected answer of the SMTP server: ") + QString::fromUtf8(line);
        return;
    }
    m_port = line.mid(5).toInt();
}

LoopbackSmtp::~LoopbackSmtp()
{
    if (m_process && m_process->state() != QProcess::NotRunning) {
        m_process->closeWriteChannel();
        if (!m_process->waitForFinished(10000)) {
            m_process->kill();
            m_process->waitForFinished();
        }
    }
}

std::vector<ReceivedMail> LoopbackSmtp::messages() const
{
    std::vector<ReceivedMail> out;
    for (int n = 1;; ++n) {
        QFile f(QDir(m_dir.path()).filePath(QStringLiteral("message-%1.json").arg(n)));
        if (!f.open(QIODevice::ReadOnly))
            break;
        const QJsonObject o = QJsonDocument::fromJson(f.readAll()).object();
        ReceivedMail m;
        m.mailFrom = o.value(QLatin1String("mail_from")).toString();
        for (const QJsonValue &v : o.value(QLatin1String("rcpt_tos")).toArray())
            m.rcptTos << v.toString();
        m.authenticated = o.value(QLatin1String("authenticated")).toBool();
        m.startTls = o.value(QLatin1String("starttls")).toBool();
        m.fromName = o.value(QLatin1String("from_name")).toString();
        m.fromAddress = o.value(QLatin1String("from_address")).toString();
        for (const QJsonValue &v : o.value(QLatin1String("to")).toArray())
            m.to << v.toString();
        m.subject = o.value(QLatin1String("subject")).toString();
        m.bodyType = o.value(QLatin1String("body_type")).toString();
        m.bodyCharset = o.value(QLatin1String("body_charset")).toString();
        m.body = o.value(QLatin1String("body")).toString();
        for (const QJsonValue &v : o.value(QLatin1String("attachments")).toArray()) {
            const QJsonObject a = v.toObject();
            m.attachments.push_back({a.value(QLatin1String("content_type")).toString(), a.value(QLatin1String("filename")).toString(),
                                     QByteArray::fromBase64(a.value(QLatin1String("data")).toString().toLatin1())});
        }
        m.raw = QByteArray::fromBase64(o.value(QLatin1String("raw")).toString().toLatin1());
        out.push_back(m);
    }
    return out;
}

struct FaultySmtp::Private {
    Fault fault = Fault::Down;
    int listener = -1;
    int wake[2] = {-1, -1};
    std::atomic<int> connections{0};
    std::atomic<int> messages{0};
    std::thread thread;

    // Waits for the client's bytes or the stop signal; false when the session is over.
    bool waitForClient(int c) const
    {
        pollfd fds[2] = {{c, POLLIN, 0}, {wake[0], POLLIN, 0}};
        return ::poll(fds, 2, -1) > 0 && !(fds[1].revents & POLLIN) && (fds[0].revents & (POLLIN | POLLHUP));
    }

    // One SMTP session with the chosen fault.
    void serve(int c)
    {
        const auto say = [c](const char *text) { (void)!::write(c, text, std::strlen(text)); };
        if (fault == Fault::Down) {
            say("421 127.0.0.1 Service not available, closing transmission channel\r\n");
            return;
        }
        say("220 127.0.0.1 ESMTP\r\n");
        std::string input;
        bool inData = false;
        char buffer[4096];
        while (waitForClient(c)) {
            const ssize_t n = ::read(c, buffer, sizeof buffer);
            if (n <= 0)
                return;
            input.append(buffer, size_t(n));
            if (inData) {
                const size_t end = input.find("\r\n.\r\n");
                if (end == std::string::npos)
                    continue;
                input.erase(0, end + 5);
                inData = false;
                ++messages;
                if (fault == Fault::SilentAfterMessage) {
                    while (waitForClient(c) && ::read(c, buffer, sizeof buffer) > 0) {
                    }
                    return;
                }
                say("250 OK\r\n");
            }
            size_t eol;
            while (!inData && (eol = input.find("\r\n")) != std::string::npos) {
                std::string line = input.substr(0, eol);
                input.erase(0, eol + 2);
                for (char &ch : line)
                    ch = char(std::toupper(static_cast<unsigned char>(ch)));
                if (line.rfind("EHLO", 0) == 0)
                    say("250-127.0.0.1\r\n250 8BITMIME\r\n");
                else if (line.rfind("RCPT", 0) == 0)
                    say(fault == Fault::RecipientRefused    ? "550 5.1.1 No such user\r\n"
                        : fault == Fault::RecipientDeferred ? "451 4.3.0 Try again later\r\n"
                                                            : "250 OK\r\n");
                else if (line == "DATA") {
                    say("354 End data with <CR><LF>.<CR><LF>\r\n");
                    inData = true;
                } else if (line == "QUIT") {
                    say("221 Bye\r\n");
                    return;
                } else
                    say("250 OK\r\n");
            }
        }
    }
};

FaultySmtp::FaultySmtp(Fault fault)
    : d(std::make_unique<Private>())
{
    d->fault = fault;
    d->listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    if (::bind(d->listener, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 || ::listen(d->listener, 8) != 0)
        return;
    socklen_t len = sizeof a;
    ::getsockname(d->listener, reinterpret_cast<sockaddr *>(&a), &len);
    m_port = ntohs(a.sin_port);
    if (::pipe(d->wake) != 0)
        return;
    d->thread = std::thread([p = d.get()] {
        for (;;) {
            pollfd fds[2] = {{p->listener, POLLIN, 0}, {p->wake[0], POLLIN, 0}};
            if (::poll(fds, 2, -1) < 0 || (fds[1].revents & POLLIN))
                return;
            const int c = ::accept(p->listener, nullptr, nullptr);
            if (c < 0)
                continue;
            ++p->connections;
            p->serve(c);
            ::close(c);
        }
    });
}

FaultySmtp::~FaultySmtp()
{
    if (d->thread.joinable()) {
        (void)!::write(d->wake[1], "x", 1);
        d->thread.join();
    }
    for (int fd : {d->listener, d->wake[0], d->wake[1]}) {
        if (fd >= 0)
            ::close(fd);
    }
}

int FaultySmtp::connections() const
{
    return d->connections;
}

int FaultySmtp::messages() const
{
    return d->messages;
}

} // namespace frota::test
