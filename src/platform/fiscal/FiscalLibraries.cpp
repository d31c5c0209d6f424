#include "platform/fiscal/FiscalLibraries.h"

#include <mutex>

#include <QStringList>

#include <curl/curl.h>
#include <libxml/parser.h>
#include <openssl/err.h>
#include <openssl/provider.h>
#include <xmlsec/base64.h>
#include <xmlsec/crypto.h>
#include <xmlsec/errors.h>
#include <xmlsec/xmlsec.h>
#include <xmlsec/xmltree.h>

namespace frota::fiscal {

namespace {

std::once_flag g_once;
thread_local QStringList t_signatureErrors;

// xmlsec's errors are kept for the thread that met them, for the caller's message.
void keepSignatureError(const char *, int, const char *func, const char *object, const char *subject, int reason,
                        const char *msg)
{
    if (t_signatureErrors.size() >= 8)
        return;
    QString text = QString::fromUtf8(func ? func : "?");
    if (subject && *subject)
        text += QStringLiteral(" [%1]").arg(QString::fromUtf8(subject));
    if (object && *object)
        text += QStringLiteral(" (%1)").arg(QString::fromUtf8(object));
    const QString message = QString::fromUtf8(msg ? msg : "").trimmed();
    text += message.isEmpty() ? QStringLiteral(": erro %1").arg(reason) : QStringLiteral(": %1").arg(message);
    t_signatureErrors << text;
}
QString g_legacyProblem;
QString g_signatureProblem;

void startLibraries()
{
    // Loading any provider by hand stops OpenSSL from loading the default one by itself, so
    // both are loaded: "default" for everything current, "legacy" for RC2/3DES in PKCS#12.
    OSSL_PROVIDER_load(nullptr, "default");
    if (!OSSL_PROVIDER_load(nullptr, "legacy")) {
        g_legacyProblem = QStringLiteral("O provedor \"legacy\" do OpenSSL não pôde ser carregado (%1); "
                                         "certificados A1 cifrados com RC2 ou 3DES não abrirão.")
                              .arg(takeOpenSslErrors());
    }
    ERR_clear_error();

    xmlInitParser();
    curl_global_init(CURL_GLOBAL_DEFAULT);

    // xmlsec: the library, the OpenSSL application layer and the engine. A failure here leaves
    // signing unusable; the signer reports it on use.
    if (xmlSecInit() < 0)
        g_signatureProblem = QStringLiteral("A biblioteca de assinatura XML (xmlsec) não pôde ser iniciada.");
    else if (xmlSecCheckVersion() != 1)
        g_signatureProblem = QStringLiteral("A versão da biblioteca xmlsec instalada não é a esperada pelo programa.");
    else if (xmlSecCryptoAppInit(nullptr) < 0 || xmlSecCryptoInit() < 0)
        g_signatureProblem = QStringLiteral("O motor OpenSSL da biblioteca xmlsec não pôde ser iniciado.");
    // Signatures as the tax authorities read them: base64 values on one line (xmlsec wants a
    // line length, so a length no value reaches), and no line breaks added between the
    // elements of a Signature.
    xmlSecBase64SetDefaultLineSize(1 << 24);
    // Failures come back to the callers as messages; nothing is printed on stderr.
    xmlSecErrorsSetCallback(keepSignatureError);
    xmlSecSetDefaultLineFeed(BAD_CAST "");
    ERR_clear_error();
}

} // namespace

void ensureFiscalLibraries()
{
    std::call_once(g_once, startLibraries);
}

QString legacyProviderProblem()
{
    ensureFiscalLibraries();
    return g_legacyProblem;
}

QString signatureLibraryProblem()
{
    ensureFiscalLibraries();
    return g_signatureProblem;
}

QString takeSignatureErrors()
{
    const QString text = t_signatureErrors.join(QStringLiteral("; "));
    t_signatureErrors.clear();
    return text;
}

QString takeOpenSslErrors()
{
    QStringList parts;
    unsigned long code = 0;
    while ((code = ERR_get_error()) != 0) {
        char text[256];
        ERR_error_string_n(code, text, sizeof text);
        parts << QString::fromLatin1(text);
    }
    return parts.join(QStringLiteral("; "));
}

} // namespace frota::fiscal
