#pragma once
// The company's A1 certificate: a PKCS#12 (PFX) file with its password. It holds the private
// key, the signer's certificate and, often, the chain of its issuers. Copies share one loaded
// key; the object is read-only once loaded and may be used from several threads.

#include <memory>

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>

#include <openssl/types.h>

namespace frota::fiscal {

class Certificate {
public:
    Certificate();
    ~Certificate();
    Certificate(const Certificate &);
    Certificate &operator=(const Certificate &);

    // Opens a PFX file; the password is taken as UTF-8 (what Windows and OpenSSL both use).
    // Files protected with RC2 or 3DES open too (OpenSSL legacy provider). A null certificate
    // with a Portuguese message in *error when the file is missing, is no PFX, the password is
    // wrong or there is no private key in it.
    static Certificate fromPfxFile(const QString &path, const QString &password, QString *error);
    static Certificate fromPfxData(const QByteArray &data, const QString &password, QString *error,
                                   const QString &name = QString());

    // The certificate whose serial number is `serial` among the "*.pfx" files of `folder` (not
    // its subfolders), each opened with `password`. Serials compare as hexadecimal numbers:
    // case, separators (blanks, ":", "-") and leading zeros do not matter.
    static Certificate findBySerial(const QString &folder, const QString &serial, const QString &password,
                                    QString *error);

    bool isNull() const { return !m_data; }

    // The file it was read from (empty for data).
    QString fileName() const;
    // Serial number in upper-case hexadecimal without separators or leading zeros.
    QString serialNumber() const;
    QDateTime notBefore() const;   // UTC
    QDateTime notAfter() const;    // UTC
    // The local calendar day on which the certificate expires.
    QDate expiryDate() const;
    // Whole days from `today` to expiryDate(): 0 on the last day, negative once expired.
    int daysUntilExpiry(const QDate &today) const;
    // Subject and issuer common names (CN).
    QString subjectName() const;
    QString issuerName() const;
    // The company tax number (14 digits) of an e-CNPJ certificate: the ICP-Brasil field of the
    // subject alternative name (OID 2.16.76.1.3.3), else the digits after the last ":" of the
    // subject CN. Empty when neither holds one.
    QString cnpj() const;

    // The signer's certificate, DER and PEM.
    QByteArray certificateDer() const;
    QByteArray certificatePem() const;

    // The loaded OpenSSL objects, owned by this certificate (valid while a copy lives).
    EVP_PKEY *privateKey() const;
    X509 *x509() const;
    // Other certificates of the file (the issuers), in file order.
    int chainSize() const;
    X509 *chainAt(int index) const;

    // A serial number as serialNumber() writes it: hex digits only, upper case, no leading zeros.
    static QString normalizedSerial(const QString &text);

    struct Data;   // the loaded objects (defined in the .cpp)

private:
    std::shared_ptr<Data> m_data;
};

} // namespace frota::fiscal
