#include "platform/fiscal/Certificate.h"

#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <openssl/asn1.h>
#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/objects.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include "core/ArquivoRegular.h"
#include "platform/fiscal/FiscalLibraries.h"

namespace frota::fiscal {

struct Certificate::Data {
    QString fileName;
    EVP_PKEY *key = nullptr;
    X509 *cert = nullptr;
    std::vector<X509 *> chain;

    ~Data()
    {
        EVP_PKEY_free(key);
        X509_free(cert);
        for (X509 *c : chain)
            X509_free(c);
    }
};

namespace {

// ICP-Brasil: company tax number of the certificate's holder, in the subject alternative name.
constexpr char kCnpjOid[] = "2.16.76.1.3.3";

QDateTime fromAsn1Time(const ASN1_TIME *time)
{
    tm parts{};
    if (!time || ASN1_TIME_to_tm(time, &parts) != 1)
        return {};
    return QDateTime(QDate(parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday),
                     QTime(parts.tm_hour, parts.tm_min, parts.tm_sec), Qt::UTC);
}

QString commonName(const X509_NAME *name)
{
    if (!name)
        return {};
    const int index = X509_NAME_get_index_by_NID(name, NID_commonName, -1);
    if (index < 0)
        return {};
    const ASN1_STRING *data = X509_NAME_ENTRY_get_data(X509_NAME_get_entry(name, index));
    unsigned char *utf8 = nullptr;
    const int length = ASN1_STRING_to_UTF8(&utf8, data);
    if (length < 0)
        return {};
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(utf8), length);
    OPENSSL_free(utf8);
    return text;
}

QString digitsOf(const QString &text)
{
    QString digits;
    for (const QChar c : text)
        if (c.isDigit() && c.unicode() < 128)
            digits += c;
    return digits;
}

QString cnpjFromAltName(X509 *cert)
{
    auto *names = static_cast<GENERAL_NAMES *>(X509_get_ext_d2i(cert, NID_subject_alt_name, nullptr, nullptr));
    if (!names)
        return {};
    QString found;
    for (int i = 0; i < sk_GENERAL_NAME_num(names) && found.isEmpty(); ++i) {
        const GENERAL_NAME *name = sk_GENERAL_NAME_value(names, i);
        if (name->type != GEN_OTHERNAME)
            continue;
        char oid[64];
        OBJ_obj2txt(oid, sizeof oid, name->d.otherName->type_id, 1);
        if (qstrcmp(oid, kCnpjOid) != 0)
            continue;
        const ASN1_TYPE *value = name->d.otherName->value;
        switch (value->type) {
        case V_ASN1_OCTET_STRING:
        case V_ASN1_PRINTABLESTRING:
        case V_ASN1_UTF8STRING:
        case V_ASN1_IA5STRING:
        case V_ASN1_VISIBLESTRING: {
            const ASN1_STRING *s = value->value.asn1_string;
            const QString text = QString::fromLatin1(reinterpret_cast<const char *>(ASN1_STRING_get0_data(s)),
                                                     ASN1_STRING_length(s));
            const QString digits = digitsOf(text);
            if (digits.size() == 14)
                found = digits;
            break;
        }
        default:
            break;
        }
    }
    GENERAL_NAMES_free(names);
    return found;
}

QString shownName(const QString &name)
{
    return name.isEmpty() ? QStringLiteral("informado") : name;
}

// Opens one PFX. `wrongPassword` tells a refused password apart from the other failures.
std::shared_ptr<Certificate::Data> openPfx(const QByteArray &bytes, const QString &password, const QString &name,
                                           QString *error, bool *wrongPassword = nullptr)
{
    ensureFiscalLibraries();
    ERR_clear_error();
    if (wrongPassword)
        *wrongPassword = false;
    const QString shown = shownName(name);

    BIO *bio = BIO_new_mem_buf(bytes.constData(), int(bytes.size()));
    PKCS12 *p12 = d2i_PKCS12_bio(bio, nullptr);
    BIO_free(bio);
    if (!p12) {
        ERR_clear_error();
        if (error)
            *error = QStringLiteral("O arquivo do certificado %1 não é um certificado PFX (PKCS#12) válido.").arg(shown);
        return {};
    }

    // An empty password may have been written as an empty string or as no password at all.
    const QByteArray utf8 = password.toUtf8();
    const char *pass = utf8.constData();
    if (PKCS12_mac_present(p12)) {
        bool accepted = PKCS12_verify_mac(p12, pass, int(utf8.size())) == 1;
        if (!accepted && utf8.isEmpty() && PKCS12_verify_mac(p12, nullptr, 0) == 1) {
            accepted = true;
            pass = nullptr;
        }
        if (!accepted) {
            const QString detail = takeOpenSslErrors();
            PKCS12_free(p12);
            // A MAC made with an algorithm OpenSSL cannot load is not a wrong password.
            if (detail.contains(QLatin1String("unsupported"), Qt::CaseInsensitive)) {
                if (error)
                    *error = QStringLiteral("O certificado %1 usa um algoritmo que o OpenSSL não carregou (%2).")
                                 .arg(shown, detail);
                return {};
            }
            if (wrongPassword)
                *wrongPassword = true;
            if (error)
                *error = QStringLiteral("Senha do certificado %1 incorreta.").arg(shown);
            return {};
        }
    }

    EVP_PKEY *key = nullptr;
    X509 *cert = nullptr;
    STACK_OF(X509) *ca = nullptr;
    const int parsed = PKCS12_parse(p12, pass, &key, &cert, &ca);
    PKCS12_free(p12);
    if (parsed != 1) {
        const QString detail = takeOpenSslErrors();
        if (error) {
            QString text = QStringLiteral("O certificado %1 não pôde ser aberto (%2).").arg(shown, detail);
            const QString legacy = legacyProviderProblem();
            if (!legacy.isEmpty())
                text += QLatin1Char(' ') + legacy;
            *error = text;
        }
        return {};
    }
    auto data = std::make_shared<Certificate::Data>();
    data->fileName = name;
    data->key = key;
    data->cert = cert;
    for (int i = 0; ca && i < sk_X509_num(ca); ++i)
        data->chain.push_back(sk_X509_value(ca, i));
    sk_X509_free(ca);   // the certificates now belong to data
    if (!key || !cert) {
        if (error)
            *error = QStringLiteral("O arquivo do certificado %1 não contém %2.")
                         .arg(shown, key ? QStringLiteral("o certificado da chave") : QStringLiteral("a chave privada"));
        return {};
    }
    return data;
}

// A PKCS#12 file holds a key and a few certificates: a few kilobytes.
constexpr qint64 kMaxPfxBytes = 1024 * 1024;

QByteArray readFile(const QString &path, QString *error)
{
    if (!QFileInfo::exists(path)) {
        if (error)
            *error = QStringLiteral("Arquivo do certificado não encontrado: %1").arg(path);
        return {};
    }
    QString why;
    QByteArray bytes = frota::lerArquivoRegular(path, kMaxPfxBytes, &why);
    if (!why.isEmpty() && error)
        *error = QStringLiteral("Não foi possível ler o arquivo do certificado: %1").arg(why);
    return bytes;
}

} // namespace

Certificate::Certificate() = default;
Certificate::~Certificate() = default;
Certificate::Certificate(const Certificate &) = default;
Certificate &Certificate::operator=(const Certificate &) = default;

Certificate Certificate::fromPfxFile(const QString &path, const QString &password, QString *error)
{
    if (path.trimmed().isEmpty()) {
        if (error)
            *error = QStringLiteral("Arquivo do certificado não informado.");
        return {};
    }
    QString readError;
    const QByteArray bytes = readFile(path, &readError);
    if (!readError.isEmpty()) {
        if (error)
            *error = readError;
        return {};
    }
    return fromPfxData(bytes, password, error, path);
}

Certificate Certificate::fromPfxData(const QByteArray &data, const QString &password, QString *error,
                                     const QString &name)
{
    Certificate certificate;
    certificate.m_data = openPfx(data, password, name, error);
    return certificate;
}

Certificate Certificate::findBySerial(const QString &folder, const QString &serial, const QString &password,
                                      QString *error)
{
    const QString wanted = normalizedSerial(serial);
    if (wanted.isEmpty()) {
        if (error)
            *error = QStringLiteral("Número de série do certificado não informado.");
        return {};
    }
    if (folder.trimmed().isEmpty()) {
        if (error)
            *error = QStringLiteral("Pasta dos certificados não informada; o certificado de série %1 não pode ser "
                                    "procurado.")
                         .arg(serial.trimmed());
        return {};
    }
    const QDir dir(folder);
    if (!dir.exists()) {
        if (error)
            *error = QStringLiteral("Pasta dos certificados não encontrada: %1").arg(folder);
        return {};
    }
    int tried = 0;
    int refused = 0;
    const QFileInfoList files = dir.entryInfoList(QDir::Files | QDir::Readable, QDir::Name);
    for (const QFileInfo &info : files) {
        if (info.suffix().compare(QLatin1String("pfx"), Qt::CaseInsensitive) != 0)
            continue;
        ++tried;
        QString unreadable;
        const QByteArray bytes = frota::lerArquivoRegular(info.filePath(), kMaxPfxBytes, &unreadable);
        if (!unreadable.isEmpty())
            continue;
        bool wrongPassword = false;
        auto data = openPfx(bytes, password, info.filePath(), nullptr, &wrongPassword);
        if (wrongPassword)
            ++refused;
        if (!data)
            continue;
        Certificate candidate;
        candidate.m_data = data;
        if (candidate.serialNumber() == wanted)
            return candidate;
    }
    if (error) {
        QString text = QStringLiteral("Nenhum certificado com o número de série %1 na pasta %2 (%3 arquivo(s) .pfx "
                                      "verificado(s)")
                           .arg(serial.trimmed(), folder)
                           .arg(tried);
        if (refused > 0)
            text += QStringLiteral("; %1 não abriu/abriram com a senha informada").arg(refused);
        *error = text + QStringLiteral(").");
    }
    return {};
}

QString Certificate::fileName() const
{
    return m_data ? m_data->fileName : QString();
}

QString Certificate::serialNumber() const
{
    if (!m_data)
        return {};
    BIGNUM *bn = ASN1_INTEGER_to_BN(X509_get0_serialNumber(m_data->cert), nullptr);
    char *hex = bn ? BN_bn2hex(bn) : nullptr;
    const QString text = hex ? normalizedSerial(QString::fromLatin1(hex)) : QString();
    OPENSSL_free(hex);
    BN_free(bn);
    return text;
}

QDateTime Certificate::notBefore() const
{
    return m_data ? fromAsn1Time(X509_get0_notBefore(m_data->cert)) : QDateTime();
}

QDateTime Certificate::notAfter() const
{
    return m_data ? fromAsn1Time(X509_get0_notAfter(m_data->cert)) : QDateTime();
}

QDate Certificate::expiryDate() const
{
    const QDateTime end = notAfter();
    return end.isValid() ? end.toLocalTime().date() : QDate();
}

int Certificate::daysUntilExpiry(const QDate &today) const
{
    const QDate end = expiryDate();
    return end.isValid() ? int(today.daysTo(end)) : 0;
}

QString Certificate::subjectName() const
{
    return m_data ? commonName(X509_get_subject_name(m_data->cert)) : QString();
}

QString Certificate::issuerName() const
{
    return m_data ? commonName(X509_get_issuer_name(m_data->cert)) : QString();
}

QString Certificate::cnpj() const
{
    if (!m_data)
        return {};
    const QString fromAltName = cnpjFromAltName(m_data->cert);
    if (!fromAltName.isEmpty())
        return fromAltName;
    const QString cn = subjectName();
    const int colon = cn.lastIndexOf(QLatin1Char(':'));
    if (colon >= 0) {
        const QString tail = cn.mid(colon + 1).trimmed();
        if (tail.size() == 14 && digitsOf(tail) == tail)
            return tail;
    }
    return {};
}

QByteArray Certificate::certificateDer() const
{
    if (!m_data)
        return {};
    unsigned char *der = nullptr;
    const int length = i2d_X509(m_data->cert, &der);
    if (length <= 0)
        return {};
    const QByteArray bytes(reinterpret_cast<const char *>(der), length);
    OPENSSL_free(der);
    return bytes;
}

QByteArray Certificate::certificatePem() const
{
    if (!m_data)
        return {};
    BIO *bio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(bio, m_data->cert);
    char *p = nullptr;
    const long length = BIO_get_mem_data(bio, &p);
    const QByteArray bytes(p, int(length));
    BIO_free(bio);
    return bytes;
}

EVP_PKEY *Certificate::privateKey() const
{
    return m_data ? m_data->key : nullptr;
}

X509 *Certificate::x509() const
{
    return m_data ? m_data->cert : nullptr;
}

int Certificate::chainSize() const
{
    return m_data ? int(m_data->chain.size()) : 0;
}

X509 *Certificate::chainAt(int index) const
{
    return m_data && index >= 0 && index < chainSize() ? m_data->chain[size_t(index)] : nullptr;
}

QString Certificate::normalizedSerial(const QString &text)
{
    QString hex;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F'))
            hex += c.toUpper();
    }
    int leading = 0;
    while (leading < hex.size() - 1 && hex[leading] == QLatin1Char('0'))
        ++leading;
    return hex.mid(leading);
}

} // namespace frota::fiscal
