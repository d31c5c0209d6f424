#include "support/TestPki.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>

namespace frota::test {

namespace {

constexpr char kExtensions[] = R"([servidor]
basicConstraints = CA:FALSE
keyUsage = critical, digitalSignature, keyEncipherment
extendedKeyUsage = serverAuth
subjectAltName = DNS:localhost, IP:127.0.0.1

[empresa]
basicConstraints = CA:FALSE
keyUsage = critical, digitalSignature, nonRepudiation, keyEncipherment
extendedKeyUsage = clientAuth, emailProtection
subjectAltName = otherName:2.16.76.1.3.3;OCTETSTRING:11222333000181

[cliente]
basicConstraints = CA:FALSE
keyUsage = critical, digitalSignature, keyEncipherment
extendedKeyUsage = clientAuth

[ca]
dir = .
database = $dir/index.txt
new_certs_dir = $dir
serial = $dir/serial
default_md = sha256
policy = livre
copy_extensions = none
unique_subject = no

[livre]
commonName = supplied
)";

} // namespace

const TestPki &TestPki::shared()
{
    static QTemporaryDir dir;
    static TestPki pki(dir.path());
    return pki;
}

TestPki::TestPki(const QString &folder, bool reuse) : m_folder(QDir(folder).absolutePath())
{
    if (reuse) {
        bool complete = true;
        for (const QString &name : {caPem(), serverPem(), serverKey(), companyPfx(), companyLegacyPfx(), expiredPfx(),
                                    strangerPfx()})
            complete = complete && QFile::exists(name);
        if (complete)
            return;
    }
    make();
}

bool TestPki::openssl(const QStringList &arguments, QString *error) const
{
    QProcess process;
    process.setWorkingDirectory(m_folder);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PFX_SENHA"), password());
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("openssl"), arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        if (error)
            *error = QStringLiteral("openssl %1: %2").arg(arguments.join(QLatin1Char(' ')),
                                                          QString::fromLocal8Bit(process.readAll()));
        return false;
    }
    return true;
}

bool TestPki::make()
{
    QFile ext(file(QStringLiteral("ext.cnf")));
    if (!ext.open(QIODevice::WriteOnly)) {
        m_error = QStringLiteral("cannot write ext.cnf in %1").arg(m_folder);
        return false;
    }
    ext.write(kExtensions);
    ext.close();
    QFile(file(QStringLiteral("index.txt"))).open(QIODevice::WriteOnly);
    // The certificates issued by "openssl ca" take their serial number from this file; a step
    // {"serial", hex} writes it before the next issue.
    const auto writeSerial = [this](const QString &hex) {
        QFile serial(file(QStringLiteral("serial")));
        return serial.open(QIODevice::WriteOnly) && serial.write(hex.toLatin1() + '\n') > 0;
    };

    const QList<QStringList> steps = {
        // Authorities.
        {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "ca.key", "-out", "ca.pem", "-days", "3650",
         "-subj", "/C=BR/O=Frota Teste/CN=AC Frota Teste", "-addext", "basicConstraints=critical,CA:TRUE",
         "-addext", "keyUsage=critical,keyCertSign,cRLSign"},
        {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "outra-ca.key", "-out", "outra-ca.pem", "-days",
         "3650", "-subj", "/C=BR/O=Outra/CN=AC Estranha", "-addext", "basicConstraints=critical,CA:TRUE"},
        // The loopback server.
        {"req", "-newkey", "rsa:2048", "-nodes", "-keyout", "server.key", "-out", "server.csr", "-subj", "/CN=localhost"},
        {"x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-set_serial", "0x1001", "-days",
         "825", "-sha256", "-extfile", "ext.cnf", "-extensions", "servidor", "-out", "server.pem"},
        // The company, current: valid from 2020 to 2101, so that tests on a fixed date (a voiding
        // in 2100) still sign with it.
        {"req", "-newkey", "rsa:2048", "-nodes", "-keyout", "empresa.key", "-out", "empresa.csr", "-subj",
         "/C=BR/O=ICP-Brasil/OU=Teste/CN=EMPRESA TESTE LTDA:11222333000181"},
        {"serial", "00A1B2C3D4E5F6"},
        {"ca", "-config", "ext.cnf", "-name", "ca", "-batch", "-notext", "-preserveDN", "-cert", "ca.pem", "-keyfile",
         "ca.key", "-startdate", "20200101000000Z", "-enddate", "21010101000000Z", "-extfile", "ext.cnf", "-extensions",
         "empresa", "-in", "empresa.csr", "-out", "empresa.pem"},
        {"pkcs12", "-export", "-inkey", "empresa.key", "-in", "empresa.pem", "-certfile", "ca.pem", "-name",
         "EMPRESA TESTE", "-passout", "env:PFX_SENHA", "-out", "empresa.pfx"},
        {"pkcs12", "-export", "-legacy", "-inkey", "empresa.key", "-in", "empresa.pem", "-certfile", "ca.pem",
         "-name", "EMPRESA TESTE", "-passout", "env:PFX_SENHA", "-out", "empresa-legacy.pfx"},
        // The company's expired certificate, issued with fixed dates.
        {"serial", "0BADC0DE"},
        {"req", "-newkey", "rsa:2048", "-nodes", "-keyout", "vencido.key", "-out", "vencido.csr", "-subj",
         "/C=BR/O=ICP-Brasil/CN=EMPRESA ANTIGA LTDA:44555666000107"},
        {"ca", "-config", "ext.cnf", "-name", "ca", "-batch", "-notext", "-cert", "ca.pem", "-keyfile", "ca.key",
         "-startdate", "20200101000000Z", "-enddate", "20210101000000Z", "-extfile", "ext.cnf", "-extensions",
         "cliente", "-in", "vencido.csr", "-out", "vencido.pem"},
        {"pkcs12", "-export", "-inkey", "vencido.key", "-in", "vencido.pem", "-certfile", "ca.pem", "-passout",
         "env:PFX_SENHA", "-out", "vencido.pfx"},
        // A client of another authority.
        {"req", "-newkey", "rsa:2048", "-nodes", "-keyout", "estranho.key", "-out", "estranho.csr", "-subj",
         "/CN=ESTRANHO:99888777000100"},
        {"x509", "-req", "-in", "estranho.csr", "-CA", "outra-ca.pem", "-CAkey", "outra-ca.key", "-set_serial", "0x77",
         "-days", "365", "-extfile", "ext.cnf", "-extensions", "cliente", "-out", "estranho.pem"},
        {"pkcs12", "-export", "-inkey", "estranho.key", "-in", "estranho.pem", "-certfile", "outra-ca.pem", "-passout",
         "env:PFX_SENHA", "-out", "estranho.pfx"},
    };
    for (const QStringList &step : steps) {
        if (step.first() == QLatin1String("serial") ? !writeSerial(step.at(1)) : !openssl(step, &m_error)) {
            if (m_error.isEmpty())
                m_error = QStringLiteral("cannot write the serial file in %1").arg(m_folder);
            return false;
        }
    }
    return true;
}

} // namespace frota::test
