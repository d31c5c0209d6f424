#include "support/LoopbackSmtp.h"

#include <arpa/inet.h>
#include <atomic>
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

struct DownSmtp::Private {
    int listener = -1;
    int wake[2] = {-1, -1};
    std::atomic<int> connections{0};
    std::thread thread;
};

DownSmtp::DownSmtp()
    : d(std::make_unique<Private>())
{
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
            const char greeting[] = "421 127.0.0.1 Service not available, closing transmission channel\r\n";
            (void)!::write(c, greeting, sizeof greeting - 1);
            ::close(c);
        }
    });
}

DownSmtp::~DownSmtp()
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

int DownSmtp::connections() const
{
    return d->connections;
}

} // namespace frota::test
