#pragma once
// An SMTP server on the loopback address for the mail tests: tests/support/smtp/servidor_smtp.py
// (aiosmtpd) run by the Debian python3, plain, with TLS from the first byte or with STARTTLS
// required before any mail, on a certificate for 127.0.0.1 made at start with the openssl
// command line, with or without a login. Every
// message it accepts comes back as Python's email package reads it, an independent reading of
// what the program sent.
//
//     LoopbackSmtp smtp({.tls = false, .user = "boletos@loja.com.br", .password = "s3nha"});
//     ASSERT_TRUE(smtp.ok()) << smtp.error();
//     ... send to 127.0.0.1:smtp.port() ...
//     auto msgs = smtp.messages();

#include <memory>
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <vector>

class QProcess;

namespace frota::test {

struct ReceivedMail {
    QString mailFrom;            // envelope
    QStringList rcptTos;         // envelope
    bool authenticated = false;
    bool startTls = false;       // the session was raised to TLS by STARTTLS
    QString fromName;            // the From header, decoded
    QString fromAddress;
    QStringList to;
    QString subject;             // decoded
    QString bodyType;            // "text/plain"
    QString bodyCharset;
    QString body;                // decoded text, line ends as sent
    struct Part {
        QString contentType;
        QString fileName;
        QByteArray data;
    };
    std::vector<Part> attachments;
    QByteArray raw;              // the message as received
};

class LoopbackSmtp {
public:
    struct Options {
        bool tls = false;
        QString user;            // empty: no login asked
        QString password;
        bool startTls = false;   // with tls: plain at first, STARTTLS offered and required
    };
    explicit LoopbackSmtp(const Options &options);
    ~LoopbackSmtp();
    LoopbackSmtp(const LoopbackSmtp &) = delete;
    LoopbackSmtp &operator=(const LoopbackSmtp &) = delete;

    bool ok() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }
    int port() const { return m_port; }
    // The server's certificate (PEM), to be trusted by the client; empty without TLS.
    QString certificate() const { return m_certificate; }
    // The messages accepted so far, in order.
    std::vector<ReceivedMail> messages() const;

private:
    QTemporaryDir m_dir;
    std::unique_ptr<QProcess> m_process;
    int m_port = 0;
    QString m_certificate;
    QString m_error;
};

// A mail server that misbehaves in one chosen way, on the loopback address, counting the
// connections and the messages whose text it received whole:
//   Down                  greets every connection with "421 Service not available" and closes it
//   RecipientRefused      answers every RCPT with "550 No such user"
//   RecipientDeferred     answers every RCPT with "451 Try again later"
//   SilentAfterMessage    takes the whole message, then never answers (a server that hangs after
//                         DATA); the connection stays open until the client leaves
class FaultySmtp {
public:
    enum class Fault { Down, RecipientRefused, RecipientDeferred, SilentAfterMessage };
    explicit FaultySmtp(Fault fault);
    ~FaultySmtp();
    FaultySmtp(const FaultySmtp &) = delete;
    FaultySmtp &operator=(const FaultySmtp &) = delete;
    int port() const { return m_port; }
    int connections() const;
    int messages() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
    int m_port = 0;
};

// A mail server that is down (FaultySmtp::Fault::Down).
class DownSmtp : public FaultySmtp {
public:
    DownSmtp() : FaultySmtp(Fault::Down) {}
};

} // namespace frota::test
