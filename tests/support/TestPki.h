#pragma once
// Certificates for the fiscal tests, made with the openssl command line in a temporary folder:
// a test authority, a server certificate for the loopback address, the company's e-CNPJ
// certificate as a current PFX and as a "-legacy" PFX (RC2/3DES, what older Windows tools
// write), an expired company certificate, and a client certificate from another authority.
// Every PFX holds its issuer too, as real A1 files do. Made once per test program.

#include <QString>

namespace frota::test {

class TestPki {
public:
    // The test program's one set; its folder lives until the program ends.
    static const TestPki &shared();

    // Makes a new set in `folder` (which must exist). With `reuse`, a set already there (from
    // an earlier run) is kept as it is.
    explicit TestPki(const QString &folder, bool reuse = false);

    bool ok() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }
    QString folder() const { return m_folder; }
    QString file(const QString &name) const { return m_folder + QLatin1Char('/') + name; }

    // Password of every PFX (not plain ASCII, to prove the UTF-8 reading).
    static QString password() { return QStringLiteral("Senha-ção 1"); }

    QString caPem() const { return file(QStringLiteral("ca.pem")); }
    QString serverPem() const { return file(QStringLiteral("server.pem")); }
    QString serverKey() const { return file(QStringLiteral("server.key")); }

    // The company: CN "EMPRESA TESTE LTDA:11222333000181", the same CNPJ in the ICP-Brasil field
    // of the alternative name, serial 00A1B2C3D4E5F6, valid from 2020-01-01 00:00 UTC to
    // 2101-01-01 00:00 UTC (tests on a fixed date still sign with it).
    QString companyPfx() const { return file(QStringLiteral("empresa.pfx")); }
    QString companyLegacyPfx() const { return file(QStringLiteral("empresa-legacy.pfx")); }
    QString companyPem() const { return file(QStringLiteral("empresa.pem")); }
    static QString companyCnpj() { return QStringLiteral("11222333000181"); }
    static QString companySerial() { return QStringLiteral("A1B2C3D4E5F6"); }

    // Expired on 2021-01-01 00:00 UTC; CNPJ 44555666000107 in its CN only; serial 0BADC0DE.
    QString expiredPfx() const { return file(QStringLiteral("vencido.pfx")); }
    static QString expiredCnpj() { return QStringLiteral("44555666000107"); }
    static QString expiredSerial() { return QStringLiteral("BADC0DE"); }

    // A client certificate issued by another authority (the loopback server refuses it).
    QString strangerPfx() const { return file(QStringLiteral("estranho.pfx")); }

    // Runs openssl with `arguments` in the folder; false with the tool's output in *error.
    bool openssl(const QStringList &arguments, QString *error) const;

private:
    bool make();

    QString m_folder;
    QString m_error;
};

} // namespace frota::test
