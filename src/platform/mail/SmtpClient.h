#pragma once
// Sending one e-mail through an SMTP server (libcurl): a UTF-8 text body and attachments, to one
// or more recipients, with the sender's display name. A plain connection, TLS from the start
// (SMTPS, usually port 465) or a plain connection raised by STARTTLS, required; the server's
// certificate is checked against the system's authorities or a file of them. Login with the
// user and password when the server asks for it.
//
//     frota::mail::SmtpSettings s;
//     s.host = "smtp.empresa.com.br"; s.port = 465; s.implicitTls = true;
//     s.user = "boletos@empresa.com.br"; s.password = "...";
//     frota::mail::Message m;
//     m.fromName = "Loja Centro"; m.fromAddress = s.user;
//     m.to = {"cliente@exemplo.com.br"}; m.subject = "Boleto"; m.body = "Olá,\n...";
//     m.attachments.push_back({"boleto.pdf", "application/pdf", pdfBytes});
//     frota::mail::SendResult r = frota::mail::send(s, m);
//     if (!r.ok) show(r.error);

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <vector>

namespace frota::mail {

struct SmtpSettings {
    QString host;
    int port = 465;
    bool implicitTls = true;    // TLS from the first byte; false: a plain connection
    bool startTls = false;      // without implicitTls: STARTTLS before the login, and no mail
                                // when the server does not offer it
    QString user;               // empty: no login
    QString password;
    QString caBundle;           // PEM file of the trusted authorities; empty: the system's
    int timeoutMs = 60000;      // per attempt: connection, dialogue and upload
    int stepTimeoutMs = 30000;  // the longest the server may stay silent at any step (greeting,
                                // each command's answer, the answer after the message)
    int totalTimeoutMs = 120000; // the whole send, every attempt included
    int attempts = 1;           // tries before giving up; tried again only when the server could
                                // not be reached or answered a transient (4xx) refusal before the
                                // message was handed over: a permanent (5xx) answer is final, and a
                                // message whose DATA was sent is never sent again (the server may
                                // have it)
};

struct Attachment {
    QString fileName;
    QByteArray contentType;     // "application/pdf"
    QByteArray data;
};

struct Message {
    QString fromName;
    QString fromAddress;
    QStringList to;
    QString subject;
    QString body;               // lines separated by "\n"; sent with CR LF
    std::vector<Attachment> attachments;
};

struct SendResult {
    bool ok = false;
    int attempts = 0;           // tries made
    bool maybeDelivered = false; // failed after the message was handed over: it may have arrived
    QString error;              // Portuguese; empty when ok
};

// Always secure settings for a server: port 465 with TLS from the first byte, any other port
// with STARTTLS required.
SmtpSettings secureSettings(const QString &host, int port);

// The addresses of a recipient text: separated by ";" or ",", blanks trimmed, empty ones left
// out.
QStringList splitAddresses(const QString &text);

// True for a plain address "local@domain" without blanks, angle brackets or line breaks.
bool isValidAddress(const QString &address);

// The message as sent (RFC 5322 with MIME): headers encoded where they are not ASCII, the body
// as UTF-8 text in base64, each attachment in base64, lines of at most 76 characters.
QByteArray composeMessage(const Message &message, const QDateTime &date = QDateTime::currentDateTime());

// Sends the message. Refused before any connection: no host, no sender address, no recipient,
// an address that is not valid.
SendResult send(const SmtpSettings &settings, const Message &message);

} // namespace frota::mail
