#include "platform/fiscal/Certificate.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include "support/TestPki.h"

using frota::fiscal::Certificate;
using frota::test::TestPki;

namespace {

const TestPki &pki()
{
    const TestPki &p = TestPki::shared();
    EXPECT_TRUE(p.ok()) << qPrintable(p.error());
    return p;
}

} // namespace

// The company's file as current tools write it and as "-legacy" (RC2/3DES) ones do: both open
// with the UTF-8 password and read the same certificate.
TEST(Certificate, CurrentAndLegacyPfxOpenAlike)
{
    for (const QString &file : {pki().companyPfx(), pki().companyLegacyPfx()}) {
        SCOPED_TRACE(qPrintable(file));
        QString error;
        const Certificate c = Certificate::fromPfxFile(file, TestPki::password(), &error);
        ASSERT_FALSE(c.isNull()) << qPrintable(error);
        EXPECT_EQ(c.serialNumber(), TestPki::companySerial());
        EXPECT_EQ(c.cnpj(), TestPki::companyCnpj());
        EXPECT_EQ(c.subjectName(), QStringLiteral("EMPRESA TESTE LTDA:11222333000181"));
        EXPECT_EQ(c.issuerName(), QStringLiteral("AC Frota Teste"));
        EXPECT_EQ(c.chainSize(), 1);   // the authority travels in the file
        EXPECT_EQ(c.fileName(), file);
        // Valid for a year from the day the test certificates were made.
        const int days = c.daysUntilExpiry(QDate::currentDate());
        EXPECT_GE(days, 363);
        EXPECT_LE(days, 366);
        // The certificate given out is the one in the PEM the authority issued.
        QFile pem(pki().companyPem());
        ASSERT_TRUE(pem.open(QIODevice::ReadOnly));
        EXPECT_EQ(c.certificatePem().trimmed(), pem.readAll().trimmed());
    }
}

// The expired certificate still opens (its dates are what the caller wants to show); the CNPJ
// comes from its CN since it has no ICP-Brasil field.
TEST(Certificate, ExpiredCertificateReadsItsDates)
{
    QString error;
    const Certificate c = Certificate::fromPfxFile(pki().expiredPfx(), TestPki::password(), &error);
    ASSERT_FALSE(c.isNull()) << qPrintable(error);
    EXPECT_EQ(c.notAfter(), QDateTime(QDate(2021, 1, 1), QTime(0, 0), Qt::UTC));
    EXPECT_EQ(c.notBefore(), QDateTime(QDate(2020, 1, 1), QTime(0, 0), Qt::UTC));
    EXPECT_EQ(c.serialNumber(), TestPki::expiredSerial());
    EXPECT_EQ(c.cnpj(), TestPki::expiredCnpj());
    const QDate expiry = c.expiryDate();   // the local day of 2021-01-01 00:00 UTC
    EXPECT_EQ(c.daysUntilExpiry(expiry), 0);
    EXPECT_EQ(c.daysUntilExpiry(expiry.addDays(1)), -1);
    EXPECT_EQ(c.daysUntilExpiry(expiry.addDays(-30)), 30);
}

TEST(Certificate, RefusalsExplainThemselves)
{
    QTemporaryDir dir;
    const QString notPfx = dir.filePath(QStringLiteral("texto.pfx"));
    {
        QFile f(notPfx);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("isto não é um certificado");
    }
    struct Case {
        const char *name;
        QString file;
        QString password;
        const char *expected;
    };
    const Case cases[] = {
        {"wrong password", pki().companyPfx(), QStringLiteral("senha errada"), "Senha do certificado"},
        {"wrong password, legacy file", pki().companyLegacyPfx(), QString(), "Senha do certificado"},
        {"password in another encoding", pki().companyPfx(), QString::fromLatin1(TestPki::password().toUtf8()),
         "Senha do certificado"},
        {"missing file", dir.filePath(QStringLiteral("nada.pfx")), TestPki::password(), "não encontrado"},
        {"no file named", QString(), TestPki::password(), "não informado"},
        {"not a PFX", notPfx, TestPki::password(), "não é um certificado PFX"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        const Certificate cert = Certificate::fromPfxFile(c.file, c.password, &error);
        EXPECT_TRUE(cert.isNull());
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.expected))) << qPrintable(error);
    }
}

// CERT_NSERIE alone: the file is found by its serial among the folder's *.pfx files, however
// the serial was typed; files that do not open with the password are passed over.
TEST(Certificate, FoundBySerialInAFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QFile::copy(pki().expiredPfx(), dir.filePath(QStringLiteral("a-antigo.pfx"))));
    ASSERT_TRUE(QFile::copy(pki().strangerPfx(), dir.filePath(QStringLiteral("b-outro.PFX"))));
    ASSERT_TRUE(QFile::copy(pki().companyLegacyPfx(), dir.filePath(QStringLiteral("c-empresa.pfx"))));
    ASSERT_TRUE(QFile::copy(pki().companyPem(), dir.filePath(QStringLiteral("d-empresa.pem"))));
    {
        QFile junk(dir.filePath(QStringLiteral("0-quebrado.pfx")));
        ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
        junk.write("lixo");
    }

    for (const QString &typed : {QStringLiteral("A1B2C3D4E5F6"), QStringLiteral("00a1b2c3d4e5f6"),
                                 QStringLiteral("00:a1:b2:c3:d4:e5:f6"), QStringLiteral(" 00 A1 B2 C3 D4 E5 F6 ")}) {
        SCOPED_TRACE(qPrintable(typed));
        QString error;
        const Certificate c = Certificate::findBySerial(dir.path(), typed, TestPki::password(), &error);
        ASSERT_FALSE(c.isNull()) << qPrintable(error);
        EXPECT_EQ(c.cnpj(), TestPki::companyCnpj());
        EXPECT_EQ(QFileInfo(c.fileName()).fileName(), QStringLiteral("c-empresa.pfx"));
    }
    {
        QString error;
        const Certificate c = Certificate::findBySerial(dir.path(), QStringLiteral("BADC0DE"), TestPki::password(), &error);
        ASSERT_FALSE(c.isNull()) << qPrintable(error);
        EXPECT_EQ(c.cnpj(), TestPki::expiredCnpj());
    }

    struct Miss {
        const char *name;
        QString folder;
        QString serial;
        QString password;
        const char *expected;
    };
    const Miss misses[] = {
        {"unknown serial", dir.path(), QStringLiteral("1234"), TestPki::password(), "Nenhum certificado"},
        {"wrong password for all", dir.path(), QStringLiteral("A1B2C3D4E5F6"), QStringLiteral("x"),
         "não abriu/abriram com a senha"},
        {"no folder", QString(), QStringLiteral("A1B2C3D4E5F6"), TestPki::password(), "Pasta dos certificados não informada"},
        {"missing folder", dir.filePath(QStringLiteral("nada")), QStringLiteral("A1"), TestPki::password(),
         "Pasta dos certificados não encontrada"},
        {"no serial", dir.path(), QStringLiteral(" : "), TestPki::password(), "série do certificado não informado"},
    };
    for (const Miss &m : misses) {
        SCOPED_TRACE(m.name);
        QString error;
        EXPECT_TRUE(Certificate::findBySerial(m.folder, m.serial, m.password, &error).isNull());
        EXPECT_TRUE(error.contains(QString::fromUtf8(m.expected))) << qPrintable(error);
    }
}

TEST(Certificate, SerialNormalisation)
{
    EXPECT_EQ(Certificate::normalizedSerial(QStringLiteral("00:0a:Bc")), QStringLiteral("ABC"));
    EXPECT_EQ(Certificate::normalizedSerial(QStringLiteral("0000")), QStringLiteral("0"));
    EXPECT_EQ(Certificate::normalizedSerial(QStringLiteral("-")), QString());
}

// A certificate path that names a FIFO, a device or a huge file is refused at once instead of
// holding the program or filling its memory; in a folder searched by serial such files are
// passed over.
TEST(Certificate, PathsThatAreNoCertificateFile)
{
    QTemporaryDir pasta;
    const QString fila = pasta.filePath(QStringLiteral("fila.pfx"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fila).constData(), 0600), 0);
    const QString enorme = pasta.filePath(QStringLiteral("enorme.pfx"));
    {
        QFile f(enorme);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(64 * 1024 * 1024));
    }
    const struct {
        QString caminho;
        const char *recusa;
    } casos[] = {
        {fila, "não é um arquivo comum"},
        {QStringLiteral("/dev/zero"), "não é um arquivo comum"},
        {enorme, "acima do limite"},
        {pasta.path(), "é uma pasta"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(qPrintable(c.caminho));
        QElapsedTimer relogio;
        relogio.start();
        QString erro;
        EXPECT_TRUE(Certificate::fromPfxFile(c.caminho, QStringLiteral("1234"), &erro).isNull());
        EXPECT_TRUE(erro.contains(QString::fromUtf8(c.recusa))) << qPrintable(erro);
        EXPECT_LT(relogio.elapsed(), 2000);
    }
    QString erro;
    EXPECT_TRUE(Certificate::findBySerial(pasta.path(), QStringLiteral("01"), QStringLiteral("1234"), &erro).isNull());
    EXPECT_FALSE(erro.isEmpty());
}
