#include "platform/mail/SmtpClient.h"

#include <algorithm>
#include <cstring>
#include <curl/curl.h>
#include <sys/socket.h>
#include <QDebug>
#include <QElapsedTimer>
#include <QLocale>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTimeZone>

#include "core/RuntimeLibrary.h"

namespace frota::mail {

namespace {

// libcurl, opened when the first message goes out rather than linked into the program (see
// core/RuntimeLibrary.h), and initialised once.
struct Curl {
    decltype(&::curl_global_init) global_init = nullptr;
    decltype(&::curl_easy_init) easy_init = nullptr;
    decltype(&::curl_easy_setopt) easy_setopt = nullptr;
    decltype(&::curl_easy_perform) easy_perform = nullptr;
    decltype(&::curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&::curl_easy_strerror) easy_strerror = nullptr;
    decltype(&::curl_slist_append) slist_append = nullptr;
    decltype(&::curl_slist_free_all) slist_free_all = nullptr;
};

// Finds the functions and initialises the library, once.
bool findCurl(RuntimeLibrary &lib, Curl &c)
{
    const bool all = lib.resolve(c.global_init, "curl_global_init") && lib.resolve(c.easy_init, "curl_easy_init")
                     && lib.resolve(c.easy_setopt, "curl_easy_setopt") && lib.resolve(c.easy_perform, "curl_easy_perform")
                     && lib.resolve(c.easy_getinfo, "curl_easy_getinfo")
                     && lib.resolve(c.easy_cleanup, "curl_easy_cleanup")
                     && lib.resolve(c.easy_strerror, "curl_easy_strerror")
                     && lib.resolve(c.slist_append, "curl_slist_append")
                     && lib.resolve(c.slist_free_all, "curl_slist_free_all");
    if (all)
        c.global_init(CURL_GLOBAL_DEFAULT);
    return all;
}

bool isPlainAscii(const QString &text)
{
    for (QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return false;
    }
    return true;
}

// Base64 in lines of 76 characters, each ended by CR LF.
QByteArray base64Lines(const QByteArray &data)
{
    const QByteArray b64 = data.toBase64();
    QByteArray out;
    out.reserve(b64.size() + b64.size() / 76 * 2 + 2);
    for (qsizetype i = 0; i < b64.size(); i += 76) {
        out += b64.mid(i, 76);
        out += "\r\n";
    }
    return out;
}

// A header text: as it is when plain ASCII, otherwise RFC 2047 encoded words (base64, UTF-8),
// each at most 75 characters and never splitting a character, folded onto continuation lines.
QByteArray headerText(const QString &text)
{
    if (isPlainAscii(text))
        return text.toLatin1();
    QByteArrayList words;
    QByteArray chunk;
    const auto flush = [&] {
        if (!chunk.isEmpty())
            words << "=?UTF-8?B?" + chunk.toBase64() + "?=";
        chunk.clear();
    };
    // 39 bytes give 52 base64 characters: a word of 64, so that even the first one, after the
    // header's name, keeps its line within 78 characters.
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype step = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QByteArray bytes = text.mid(i, step).toUtf8();
        if (chunk.size() + bytes.size() > 39)
            flush();
        chunk += bytes;
        i += step;
    }
    flush();
    return words.join("\r\n ");
}

// A display name before an address: a quoted string when plain ASCII, encoded words otherwise.
QByteArray displayName(const QString &name)
{
    if (name.trimmed().isEmpty())
        return QByteArray();
    if (isPlainAscii(name)) {
        QByteArray quoted = name.toLatin1();
        quoted.replace("\\", "\\\\").replace("\"", "\\\"");
        return "\"" + quoted + "\" ";
    }
    return headerText(name) + " ";
}

QByteArray dateHeader(const QDateTime &date)
{
    const int offset = date.offsetFromUtc() / 60;
    const int abs = offset < 0 ? -offset : offset;
    const QString zone = QStringLiteral("%1%2%3")
                             .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                             .arg(abs / 60, 2, 10, QLatin1Char('0'))
                             .arg(abs % 60, 2, 10, QLatin1Char('0'));
    return (QLocale::c().toString(date, QStringLiteral("ddd, dd MMM yyyy hh:mm:ss")) + QLatin1Char(' ') + zone).toLatin1();
}

QByteArray randomToken()
{
    return QByteArray::number(QRandomGenerator::system()->generate64(), 36);
}

QByteArray domainOf(const QString &address)
{
    const qsizetype at = address.lastIndexOf(QLatin1Char('@'));
    return at < 0 ? QByteArray("localhost") : address.mid(at + 1).toLatin1();
}

// The body's lines with CR LF.
QByteArray crlfText(const QString &text)
{
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    t.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return t.toUtf8();
}

QByteArray fileNameParameter(const QString &name)
{
    if (isPlainAscii(name) && !name.contains(QLatin1Char('"')) && !name.contains(QLatin1Char('\\')))
        return "\"" + name.toLatin1() + "\"";
    return "\"" + headerText(name) + "\"";
}

struct Upload {
    const QByteArray *data;
    qsizetype offset = 0;
    // Once the whole message is read: how long the server may then stay silent, and since when.
    long stepMs = 30000;
    bool handedOver = false;
    QElapsedTimer sinceHandedOver;
    bool silentAfterMessage = false;
    curl_socket_t socket = CURL_SOCKET_BAD;
};

int keepSocket(void *userdata, curl_socket_t socket, curlsocktype)
{
    static_cast<Upload *>(userdata)->socket = socket;
    return CURL_SOCKOPT_OK;
}

size_t readUpload(char *buffer, size_t size, size_t count, void *userdata)
{
    auto *u = static_cast<Upload *>(userdata);
    const qsizetype room = qsizetype(size * count);
    const qsizetype left = u->data->size() - u->offset;
    const qsizetype n = left < room ? left : room;
    if (n > 0) {
        memcpy(buffer, u->data->constData() + u->offset, size_t(n));
        u->offset += n;
    }
    // libcurl asks no more once it has the size it was told.
    if (u->offset == u->data->size() && !u->handedOver) {
        u->handedOver = true;
        u->sinceHandedOver.start();
    }
    return size_t(n);
}

// libcurl bounds each answer of the server, but not always the one after the message: the
// attempt ends when the server stays silent there longer than a step.
int watchSilence(void *userdata, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    auto *u = static_cast<Upload *>(userdata);
    if (u->handedOver && u->sinceHandedOver.elapsed() > u->stepMs) {
        u->silentAfterMessage = true;
        // Nothing more is said to this server: libcurl would otherwise take its leave (QUIT)
        // and wait a whole step again for the answer.
        if (u->socket != CURL_SOCKET_BAD)
            ::shutdown(u->socket, SHUT_RDWR);
        return 1;
    }
    return 0;
}

// The reason of a failed attempt in Portuguese, from libcurl's code, its own (English) text and
// the server's last answer code.
QString reasonOf(CURLcode code, const QString &curlText, long smtpCode, const Upload &upload)
{
    const QString answer = smtpCode >= 400 ? QStringLiteral(" (resposta %1 do servidor)").arg(smtpCode) : QString();
    if (upload.silentAfterMessage || (code == CURLE_OPERATION_TIMEDOUT && upload.handedOver))
        return QStringLiteral("o servidor não respondeu em %1 s depois de receber a mensagem").arg(upload.stepMs / 1000);
    if (smtpCode == 421)
        return QStringLiteral("o servidor não está atendendo agora") + answer;
    if (curlText.startsWith(QLatin1String("RCPT failed")) || curlText.contains(QLatin1String("recipient"), Qt::CaseInsensitive))
        return QStringLiteral("o servidor recusou o destinatário") + answer;
    if (curlText.startsWith(QLatin1String("MAIL failed")))
        return QStringLiteral("o servidor recusou o remetente") + answer;
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
        return QStringLiteral("o nome do servidor não foi encontrado");
    case CURLE_COULDNT_CONNECT:
        return QStringLiteral("o servidor não aceitou a conexão (fora do ar, porta errada ou bloqueada)");
    case CURLE_OPERATION_TIMEDOUT:
        return QStringLiteral("o servidor não respondeu a tempo") + answer;
    case CURLE_LOGIN_DENIED:
        return QStringLiteral("o servidor recusou o usuário ou a senha") + answer;
    case CURLE_PEER_FAILED_VERIFICATION:
        return QStringLiteral("o certificado do servidor não foi aceito (emitido por autoridade desconhecida, "
                              "vencido ou de outro nome)");
    case CURLE_SSL_CACERT_BADFILE:
        return QStringLiteral("o arquivo das autoridades confiáveis não pôde ser lido");
    case CURLE_SSL_CONNECT_ERROR:
        return QStringLiteral("a conexão segura (TLS) com o servidor não pôde ser estabelecida");
    case CURLE_USE_SSL_FAILED:
        return QStringLiteral("o servidor não oferece conexão segura (STARTTLS)");
    case CURLE_GOT_NOTHING:
        return QStringLiteral("o servidor fechou a conexão sem responder");
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
        return smtpCode >= 400 ? QStringLiteral("o servidor recusou o envio") + answer
                               : QStringLiteral("a conexão com o servidor caiu");
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_UPLOAD_FAILED:
        return smtpCode >= 400 ? QStringLiteral("o servidor recusou o envio") + answer
                               : QStringLiteral("o servidor deu uma resposta inesperada");
    default:
        return QStringLiteral("falha na comunicação com o servidor (erro %1 da biblioteca de e-mail)").arg(int(code)) + answer;
    }
}

// Failures that another attempt cannot mend: the server refused the login, the certificate or
// the message itself.
// A failed attempt is tried again only when it may succeed the next time and cannot have
// delivered anything: the message was not handed over (nothing of DATA was read), and the server
// did not answer a permanent refusal (5xx).
bool worthRetrying(CURLcode code, long smtpCode, bool messageStarted)
{
    if (messageStarted || smtpCode >= 500)
        return false;
    switch (code) {
    case CURLE_LOGIN_DENIED:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_SEND_FAIL_REWIND:
    case CURLE_UPLOAD_FAILED:
    case CURLE_USE_SSL_FAILED:
        return false;
    default:
        return true;
    }
}

} // namespace

SmtpSettings secureSettings(const QString &host, int port)
{
    SmtpSettings s;
    s.host = host;
    s.port = port;
    s.implicitTls = port == 465;
    s.startTls = !s.implicitTls;
    return s;
}

QStringList splitAddresses(const QString &text)
{
    QStringList out;
    for (const QString &piece : text.split(QRegularExpression(QStringLiteral("[;,]")))) {
        const QString a = piece.trimmed();
        if (!a.isEmpty())
            out << a;
    }
    return out;
}

bool isValidAddress(const QString &address)
{
    static const QRegularExpression re(QStringLiteral("^[^\\s<>()\\[\\],;:\"@]+@[^\\s<>()\\[\\],;:\"@]+\\.[^\\s<>()\\[\\],;:\"@]+$"));
    return re.match(address).hasMatch();
}

QByteArray composeMessage(const Message &m, const QDateTime &date)
{
    QByteArray out;
    out += "Date: " + dateHeader(date) + "\r\n";
    // The address goes on a line of its own when the name's last line leaves no room for it.
    const QByteArray name = displayName(m.fromName);
    const QByteArray address = "<" + m.fromAddress.toLatin1() + ">";
    const QByteArray nameLastLine = name.mid(name.lastIndexOf('\n') + 1);
    const bool fold = !name.isEmpty() && (name.contains('\n') ? 0 : 6) + nameLastLine.size() + address.size() > 78;
    out += "From: " + (fold ? name.trimmed() + "\r\n " : name) + address + "\r\n";
    QByteArrayList to;
    for (const QString &a : m.to)
        to << a.toLatin1();
    out += "To: " + to.join(",\r\n ") + "\r\n";
    out += "Subject: " + headerText(m.subject) + "\r\n";
    out += "Message-ID: <" + QByteArray::number(date.toMSecsSinceEpoch()) + "." + randomToken() + "@"
           + domainOf(m.fromAddress) + ">\r\n";
    out += "MIME-Version: 1.0\r\n";

    const QByteArray textHeaders = "Content-Type: text/plain; charset=UTF-8\r\n"
                                   "Content-Transfer-Encoding: base64\r\n";
    const QByteArray body = base64Lines(crlfText(m.body));
    if (m.attachments.empty()) {
        out += textHeaders + "\r\n" + body;
        return out;
    }
    const QByteArray boundary = "=_frota_" + randomToken() + randomToken();
    out += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
    out += "This is a multi-part message in MIME format.\r\n";
    out += "--" + boundary + "\r\n" + textHeaders + "\r\n" + body;
    for (const Attachment &a : m.attachments) {
        const QByteArray name = fileNameParameter(a.fileName);
        out += "--" + boundary + "\r\n";
        out += "Content-Type: " + (a.contentType.isEmpty() ? QByteArray("application/octet-stream") : a.contentType)
               + "; name=" + name + "\r\n";
        out += "Content-Disposition: attachment; filename=" + name + "\r\n";
        out += "Content-Transfer-Encoding: base64\r\n\r\n";
        out += base64Lines(a.data);
    }
    out += "--" + boundary + "--\r\n";
    return out;
}

SendResult send(const SmtpSettings &s, const Message &m)
{
    SendResult r;
    const auto refuse = [&](const QString &why) {
        r.error = why;
        return r;
    };
    if (s.host.trimmed().isEmpty())
        return refuse(QStringLiteral("Servidor de e-mail não informado."));
    if (!isValidAddress(m.fromAddress))
        return refuse(QStringLiteral("Endereço do remetente inválido: \"%1\".").arg(m.fromAddress));
    if (m.to.isEmpty())
        return refuse(QStringLiteral("Nenhum destinatário informado para o e-mail."));
    for (const QString &a : m.to) {
        if (!isValidAddress(a))
            return refuse(QStringLiteral("Endereço de destinatário inválido: \"%1\".").arg(a));
    }
    if (s.port <= 0 || s.port > 65535)
        return refuse(QStringLiteral("Porta do servidor de e-mail inválida: %1.").arg(s.port));

    QString missing;
    const Curl *const lib = loadFunctions<Curl>("libcurl.so.4", findCurl, &missing);
    if (!lib)
        return refuse(QStringLiteral("Não foi possível enviar o e-mail: %1").arg(missing));
    const QByteArray message = composeMessage(m);
    QString host = s.host.trimmed();
    if (host.contains(QLatin1Char(':')) && !host.startsWith(QLatin1Char('[')))
        host = QLatin1Char('[') + host + QLatin1Char(']');
    const QByteArray url = QStringLiteral("%1://%2:%3/%4")
                               .arg(s.implicitTls ? QStringLiteral("smtps") : QStringLiteral("smtp"), host)
                               .arg(s.port)
                               .arg(QString::fromLatin1(domainOf(m.fromAddress)))
                               .toUtf8();
    const QByteArray from = "<" + m.fromAddress.toLatin1() + ">";
    const QByteArray user = s.user.toUtf8();
    const QByteArray password = s.password.toUtf8();
    const QByteArray caBundle = s.caBundle.toLocal8Bit();
    const int attempts = s.attempts < 1 ? 1 : s.attempts;
    const long stepMs = s.stepTimeoutMs > 0 ? s.stepTimeoutMs : 30000;
    QElapsedTimer clock;
    clock.start();
    const qint64 totalMs = s.totalTimeoutMs > 0 ? s.totalTimeoutMs : 120000;

    for (int attempt = 1; attempt <= attempts; ++attempt) {
        const qint64 leftMs = totalMs - clock.elapsed();
        if (leftMs <= 0)
            break;
        const long perAttemptMs = long(std::min<qint64>(s.timeoutMs > 0 ? s.timeoutMs : 60000, leftMs));
        r.attempts = attempt;
        CURL *curl = lib->easy_init();
        if (!curl)
            return refuse(QStringLiteral("Não foi possível iniciar o envio de e-mail."));
        char errorText[CURL_ERROR_SIZE] = {0};
        curl_slist *recipients = nullptr;
        for (const QString &a : m.to)
            recipients = lib->slist_append(recipients, ("<" + a.toLatin1() + ">").constData());
        Upload upload{&message};
        upload.stepMs = stepMs;

        lib->easy_setopt(curl, CURLOPT_URL, url.constData());
        lib->easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
        lib->easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
        lib->easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        lib->easy_setopt(curl, CURLOPT_PROXY, "");   // the environment's proxies are not for mail
        lib->easy_setopt(curl, CURLOPT_TIMEOUT_MS, perAttemptMs);
        lib->easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, std::min(perAttemptMs, std::min(stepMs, 20000L)));
        // A server silent for a whole step (no byte either way) ends the attempt; libcurl counts
        // the silence in whole seconds.
        lib->easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
        lib->easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, std::max(1L, (stepMs + 999) / 1000));
        // The wait for each answer of the server, the one after the message included (there the
        // transfer is over and neither bound above applies).
        lib->easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT,
                         std::max(1L, std::min(stepMs, perAttemptMs) / 1000));
        lib->easy_setopt(curl, CURLOPT_USE_SSL, long(s.implicitTls || s.startTls ? CURLUSESSL_ALL : CURLUSESSL_NONE));
        lib->easy_setopt(curl, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
        lib->easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
        lib->easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!caBundle.isEmpty())
            lib->easy_setopt(curl, CURLOPT_CAINFO, caBundle.constData());
        if (!user.isEmpty()) {
            lib->easy_setopt(curl, CURLOPT_USERNAME, user.constData());
            lib->easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
        }
        lib->easy_setopt(curl, CURLOPT_MAIL_FROM, from.constData());
        lib->easy_setopt(curl, CURLOPT_MAIL_RCPT, recipients);
        lib->easy_setopt(curl, CURLOPT_UPLOAD, 1L);
        lib->easy_setopt(curl, CURLOPT_READFUNCTION, &readUpload);
        lib->easy_setopt(curl, CURLOPT_READDATA, &upload);
        lib->easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(message.size()));
        lib->easy_setopt(curl, CURLOPT_SOCKOPTFUNCTION, &keepSocket);
        lib->easy_setopt(curl, CURLOPT_SOCKOPTDATA, &upload);
        lib->easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &watchSilence);
        lib->easy_setopt(curl, CURLOPT_XFERINFODATA, &upload);
        lib->easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);

        const CURLcode code = lib->easy_perform(curl);
        long smtpCode = 0;
        lib->easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &smtpCode);
        lib->slist_free_all(recipients);
        lib->easy_cleanup(curl);
        if (code == CURLE_OK) {
            r.ok = true;
            r.error.clear();
            return r;
        }
        QString original = QString::fromUtf8(errorText).trimmed();
        if (original.isEmpty())
            original = QString::fromUtf8(lib->easy_strerror(code));
        // libcurl's own words go to the log; the user reads the reason in Portuguese.
        qWarning().noquote() << QStringLiteral("e-mail pelo servidor %1 porta %2, tentativa %3: libcurl %4: %5")
                                    .arg(s.host.trimmed())
                                    .arg(s.port)
                                    .arg(attempt)
                                    .arg(int(code))
                                    .arg(original);
        QString detail = reasonOf(code, original, smtpCode, upload);
        const bool messageStarted = upload.offset > 0;
        if (messageStarted) {
            r.maybeDelivered = true;
            detail += QStringLiteral(". A mensagem já tinha sido entregue ao servidor e pode ter chegado ao "
                                     "destinatário: confira antes de enviá-la de novo");
        }
        r.error = QStringLiteral("Não foi possível enviar o e-mail pelo servidor %1 porta %2: %3")
                      .arg(s.host.trimmed())
                      .arg(s.port)
                      .arg(detail);
        if (!worthRetrying(code, smtpCode, messageStarted))
            break;
    }
    if (r.attempts > 1)
        r.error += QStringLiteral(" (%1 tentativas)").arg(r.attempts);
    return r;
}

} // namespace frota::mail
