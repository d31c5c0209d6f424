#include "platform/fiscal/SoapClient.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QUrl>

#include <curl/curl.h>
#include <libxml/tree.h>
#include <openssl/err.h>
#include <openssl/ssl.h>

#include "platform/fiscal/FiscalLibraries.h"
#include "platform/fiscal/Xml.h"

namespace frota::fiscal {

namespace {

// The answer's body, up to the largest XML the program reads: a longer one ends the transfer
// (libcurl reports a write error) instead of filling the memory.
size_t appendBody(char *data, size_t size, size_t count, void *user)
{
    auto *body = static_cast<QByteArray *>(user);
    const qsizetype n = qsizetype(size * count);
    if (body->size() + n > frota::fiscal::XmlDocument::kMaxBytes)
        return 0;
    body->append(data, n);
    return size * count;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(bytes) == bytes.size();
}

xmlNodePtr firstElement(xmlNodePtr node)
{
    for (xmlNodePtr c = node ? node->children : nullptr; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE)
            return c;
    return nullptr;
}

xmlNodePtr childNamed(xmlNodePtr node, const char *name)
{
    for (xmlNodePtr c = node ? node->children : nullptr; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE && xmlStrEqual(c->name, BAD_CAST name))
            return c;
    return nullptr;
}

// Reads the Body of a SOAP answer (1.2, or 1.1 for the faults of some servers).
// The message inside the answer's Body; `parseError` says why a text that is no XML was not read.
void readEnvelope(SoapResult &r, QString &parseError)
{
    const XmlDocument doc = XmlDocument::parse(r.response, &parseError);
    if (doc.isNull())
        return;
    xmlNodePtr body = childNamed(doc.root(), "Body");
    if (!body)
        return;
    xmlNodePtr content = firstElement(body);
    if (!content)
        return;
    if (xmlStrEqual(content->name, BAD_CAST "Fault")) {
        if (xmlNodePtr code = childNamed(content, "Code"))            // SOAP 1.2
            r.faultCode = XmlDocument::text(childNamed(code, "Value")).trimmed();
        if (xmlNodePtr reason = childNamed(content, "Reason"))
            r.faultReason = XmlDocument::text(childNamed(reason, "Text")).trimmed();
        if (r.faultCode.isEmpty())                                    // SOAP 1.1
            r.faultCode = XmlDocument::text(childNamed(content, "faultcode")).trimmed();
        if (r.faultReason.isEmpty())
            r.faultReason = XmlDocument::text(childNamed(content, "faultstring")).trimmed();
        if (r.faultReason.isEmpty())
            r.faultReason = XmlDocument::text(content).simplified();
        return;
    }
    // The fiscal services wrap their answer in an element of the service's WSDL namespace
    // (nfeResultMsg, cteRecepcaoResult, ...).
    xmlNodePtr message = content;
    if (content->ns && QByteArray(reinterpret_cast<const char *>(content->ns->href)).contains("/wsdl/")) {
        if (xmlNodePtr inner = firstElement(content))
            message = inner;
    }
    r.result = XmlDocument::elementToByteArray(message);
}

QString hostOf(const QString &url)
{
    const QUrl parsed(url);
    return parsed.host().isEmpty() ? url : parsed.host() + (parsed.port() > 0 ? QStringLiteral(":%1").arg(parsed.port()) : QString());
}

} // namespace

struct SoapClient::Private {
    Certificate certificate;
    SoapSettings settings;
    CURL *curl = nullptr;

    ~Private() { drop(); }

    void drop()
    {
        if (curl) {
            curl_easy_cleanup(curl);
            curl = nullptr;
        }
    }

    // Puts the company's key and certificate (with its issuers) on every new TLS connection.
    static CURLcode prepareTls(CURL *, void *sslContext, void *user)
    {
        auto *self = static_cast<Private *>(user);
        auto *ctx = static_cast<SSL_CTX *>(sslContext);
        SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION);
        const Certificate &c = self->certificate;
        if (c.isNull())
            return CURLE_OK;
        if (SSL_CTX_use_certificate(ctx, c.x509()) != 1 || SSL_CTX_use_PrivateKey(ctx, c.privateKey()) != 1
            || SSL_CTX_check_private_key(ctx) != 1) {
            ERR_clear_error();
            return CURLE_SSL_CERTPROBLEM;
        }
        for (int i = 0; i < c.chainSize(); ++i)
            SSL_CTX_add1_chain_cert(ctx, c.chainAt(i));
        return CURLE_OK;
    }
};

SoapClient::SoapClient(const Certificate &certificate, const SoapSettings &settings) : d(std::make_unique<Private>())
{
    ensureFiscalLibraries();
    d->certificate = certificate;
    d->settings = settings;
}

SoapClient::~SoapClient() = default;

void SoapClient::setCertificate(const Certificate &certificate)
{
    d->drop();
    d->certificate = certificate;
}

void SoapClient::setSettings(const SoapSettings &settings)
{
    d->drop();
    d->settings = settings;
}

const SoapSettings &SoapClient::settings() const
{
    return d->settings;
}

QByteArray SoapClient::envelope(const QByteArray &bodyContent)
{
    return XmlDocument::withDeclaration(QByteArrayLiteral("<soap12:Envelope xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                                                          "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
                                                          "xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\"><soap12:Body>")
                                        + bodyContent + QByteArrayLiteral("</soap12:Body></soap12:Envelope>"));
}

SoapResult SoapClient::call(const QString &url, const QString &action, const QByteArray &envelope,
                            const QString &fileStem)
{
    SoapResult r;
    QElapsedTimer timer;
    timer.start();
    const SoapSettings &s = d->settings;
    const QString host = hostOf(url);

    const QUrl parsed(url);
    if (!parsed.isValid() || parsed.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0
        || parsed.host().isEmpty()) {
        r.error = QStringLiteral("Endereço do serviço inválido: \"%1\" (é preciso um endereço https).").arg(url);
        return r;
    }

    if (!s.saveFolder.isEmpty()) {
        QString stem = fileStem;
        if (stem.isEmpty())
            stem = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmsszzz")) + QLatin1Char('-')
                   + action.section(QLatin1Char('/'), -1);
        QDir().mkpath(s.saveFolder);
        r.requestFile = QDir(s.saveFolder).filePath(stem + QStringLiteral("-soap.xml"));
        r.responseFile = QDir(s.saveFolder).filePath(stem + QStringLiteral("-ret-soap.xml"));
        if (!writeFile(r.requestFile, envelope))
            r.requestFile.clear();
    }

    if (!d->curl)
        d->curl = curl_easy_init();
    CURL *curl = d->curl;
    if (!curl) {
        r.error = QStringLiteral("Não foi possível iniciar a comunicação HTTPS (libcurl).");
        return r;
    }
    curl_easy_reset(curl);   // keeps the open connections and TLS sessions of the handle

    char errorText[CURL_ERROR_SIZE] = {};
    const QByteArray urlBytes = url.toUtf8();
    curl_easy_setopt(curl, CURLOPT_URL, urlBytes.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, envelope.constData());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(envelope.size()));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, long(s.timeoutMs > 0 ? s.timeoutMs : 30000));
    curl_easy_setopt(curl, CURLOPT_TCP_KEEPALIVE, 1L);
    curl_easy_setopt(curl, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    const QByteArray caBundle = s.caBundle.toLocal8Bit();
    if (!caBundle.isEmpty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, caBundle.constData());
    curl_easy_setopt(curl, CURLOPT_SSL_CTX_FUNCTION, &Private::prepareTls);
    curl_easy_setopt(curl, CURLOPT_SSL_CTX_DATA, d.get());

    const QByteArray proxyHost = s.proxy.host.trimmed().toUtf8();
    const QByteArray proxyUser = s.proxy.user.toUtf8();
    const QByteArray proxyPassword = s.proxy.password.toUtf8();
    curl_easy_setopt(curl, CURLOPT_PROXY, proxyHost.constData());   // "" turns the proxy off
    if (!proxyHost.isEmpty()) {
        if (s.proxy.port > 0)
            curl_easy_setopt(curl, CURLOPT_PROXYPORT, long(s.proxy.port));
        if (!proxyUser.isEmpty()) {
            curl_easy_setopt(curl, CURLOPT_PROXYUSERNAME, proxyUser.constData());
            curl_easy_setopt(curl, CURLOPT_PROXYPASSWORD, proxyPassword.constData());
            curl_easy_setopt(curl, CURLOPT_PROXYAUTH, long(CURLAUTH_ANY));
        }
    }

    const QByteArray contentType = "Content-Type: application/soap+xml; charset=utf-8; action=\"" + action.toUtf8() + '"';
    curl_slist *headers = nullptr;
    headers = curl_slist_append(headers, contentType.constData());
    headers = curl_slist_append(headers, "Expect:");   // no 100-continue round trip
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &appendBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &r.response);

    const CURLcode code = curl_easy_perform(curl);
    curl_slist_free_all(headers);

    long connects = 0;
    curl_off_t uploaded = 0;
    long proxyStatus = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &r.httpStatus);
    curl_easy_getinfo(curl, CURLINFO_NUM_CONNECTS, &connects);
    curl_easy_getinfo(curl, CURLINFO_SIZE_UPLOAD_T, &uploaded);
    curl_easy_getinfo(curl, CURLINFO_HTTP_CONNECTCODE, &proxyStatus);
    r.sent = uploaded >= curl_off_t(envelope.size());
    r.reusedConnection = code == CURLE_OK && connects == 0;
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);

    if (code == CURLE_WRITE_ERROR)
        r.response.clear();   // the start of an answer over the limit is not kept
    if (!r.responseFile.isEmpty() && (code == CURLE_OK || !r.response.isEmpty())) {
        if (!writeFile(r.responseFile, r.response))
            r.responseFile.clear();
    } else {
        r.responseFile.clear();
    }

    const QString detail = QString::fromUtf8(errorText).trimmed();
    const QString why = detail.isEmpty() ? QString::fromUtf8(curl_easy_strerror(code)) : detail;
    if (code != CURLE_OK) {
        // A failed connection is not kept for the next call.
        d->drop();
        switch (code) {
        case CURLE_OPERATION_TIMEDOUT:
            r.timedOut = true;
            r.error = QStringLiteral("Tempo de espera esgotado (%1 s) na comunicação com %2%3.")
                          .arg(QString::number(s.timeoutMs / 1000.0, 'g', 3), host,
                               r.sent ? QStringLiteral("; o pedido foi enviado, mas a resposta não chegou") : QString());
            break;
        case CURLE_COULDNT_RESOLVE_HOST:
            r.error = QStringLiteral("Servidor não encontrado: %1 (%2).").arg(host, why);
            break;
        case CURLE_COULDNT_RESOLVE_PROXY:
            r.error = QStringLiteral("Proxy não encontrado: %1 (%2).").arg(s.proxy.host, why);
            break;
        case CURLE_COULDNT_CONNECT:
            r.error = proxyHost.isEmpty()
                          ? QStringLiteral("Não foi possível conectar a %1 (%2).").arg(host, why)
                          : QStringLiteral("Não foi possível conectar a %1 pelo proxy %2 (%3).").arg(host, s.proxy.host, why);
            break;
        case CURLE_PEER_FAILED_VERIFICATION:
            r.error = QStringLiteral("O certificado do servidor %1 não é confiável (%2).").arg(host, why);
            break;
        case CURLE_SSL_CERTPROBLEM:
            r.error = QStringLiteral("O certificado da empresa não pôde ser usado na conexão com %1 (%2).").arg(host, why);
            break;
        case CURLE_WRITE_ERROR:   // only appendBody refuses to write
            r.error = QStringLiteral("A resposta de %1 passou do limite de %2 MB e foi recusada: não é uma resposta "
                                     "da autorizadora.")
                          .arg(host)
                          .arg(frota::fiscal::XmlDocument::kMaxBytes / (1024 * 1024));
            break;
        case CURLE_SSL_CACERT_BADFILE:
            r.error = QStringLiteral("O arquivo de autoridades certificadoras %1 não pôde ser lido (%2).").arg(s.caBundle, why);
            break;
        default:
            if (proxyStatus == 407 || proxyStatus == 401)   // some proxies answer 401 to CONNECT
                r.error = QStringLiteral("O proxy %1 recusou o acesso (HTTP %2): confira o usuário e a senha do proxy.")
                              .arg(s.proxy.host)
                              .arg(proxyStatus);
            else if (proxyStatus >= 300)
                r.error = QStringLiteral("O proxy %1 recusou a conexão com %2 (HTTP %3).").arg(s.proxy.host, host).arg(proxyStatus);
            else if (d->certificate.isNull() && (code == CURLE_SSL_CONNECT_ERROR || code == CURLE_RECV_ERROR || code == CURLE_SEND_ERROR))
                r.error = QStringLiteral("O servidor %1 recusou a conexão feita sem o certificado da empresa (%2).").arg(host, why);
            else if (why.contains(QLatin1String("certificate required"), Qt::CaseInsensitive)
                     || why.contains(QLatin1String("bad certificate"), Qt::CaseInsensitive)
                     || why.contains(QLatin1String("unknown ca"), Qt::CaseInsensitive))
                r.error = QStringLiteral("O servidor %1 recusou o certificado da empresa (%2).").arg(host, why);
            else
                r.error = QStringLiteral("Falha na comunicação com %1 (%2).").arg(host, why);
            break;
        }
        r.elapsedMs = double(timer.nsecsElapsed()) / 1e6;
        return r;
    }

    QString parseError;
    readEnvelope(r, parseError);
    if (r.httpStatus != 200) {
        r.error = QStringLiteral("O serviço em %1 respondeu HTTP %2").arg(host).arg(r.httpStatus);
        if (!r.faultReason.isEmpty())
            r.error += QStringLiteral(": %1").arg(r.faultReason);
        r.error += QLatin1Char('.');
    } else if (!r.faultReason.isEmpty() || !r.faultCode.isEmpty()) {
        r.error = QStringLiteral("O serviço em %1 respondeu com falha SOAP: %2.")
                      .arg(host, r.faultReason.isEmpty() ? r.faultCode : r.faultReason);
    } else if (r.result.isEmpty()) {
        r.error = r.response.trimmed().isEmpty()
                      ? QStringLiteral("O serviço em %1 respondeu sem conteúdo.").arg(host)
                      : QStringLiteral("A resposta do serviço em %1 não é um envelope SOAP com mensagem.").arg(host);
        if (!parseError.isEmpty() && !r.response.trimmed().isEmpty())
            r.error += QLatin1Char(' ') + parseError;
    } else {
        r.ok = true;
    }
    r.elapsedMs = double(timer.nsecsElapsed()) / 1e6;
    return r;
}

} // namespace frota::fiscal
