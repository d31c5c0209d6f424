#include "platform/fiscal/EndpointTable.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/ini/IniFile.h"
#include "support/TempHome.h"

using frota::fiscal::EndpointTable;

namespace {

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QString shippedTable()
{
    return QStringLiteral(FROTA_SOURCE_DIR) + QStringLiteral("/src/platform/fiscal/fiscal-endpoints.ini");
}

} // namespace

TEST(EndpointTable, UfBeforeItsAuthorizerAndTheFirstFileFirst)
{
    QTemporaryDir dir;
    const QString local = dir.filePath(QStringLiteral("local.ini"));
    const QString shipped = dir.filePath(QStringLiteral("shipped.ini"));
    writeFile(shipped, "[Autorizadores]\nNFe.SC=SVRS\nNFe.AC=svrs\nNFCe.SC=SVRS\n"
                       "[NFe.SVRS.Homologacao]\nNFeAutorizacao4=https://svrs-h/autorizacao\n"
                       "NFeConsultaProtocolo4=https://svrs-h/consulta\n"
                       "[NFe.SVRS.Producao]\nNFeAutorizacao4=https://svrs-p/autorizacao\n"
                       "[NFe.SC.Homologacao]\nNFeConsultaProtocolo4=https://sc-h/consulta\n"
                       "[NFCe.SVRS.Homologacao]\nNFeAutorizacao4=https://svrs-nfce-h/autorizacao\n"
                       "[NFCe.SC.Homologacao]\nQRCode=https://sc-h/qrcode\nurlChave=www.sc-h/consulta\n"
                       "[NFe.AN.Producao]\nNFeRecepcaoEvento4=https://an-p/evento\n");
    writeFile(local, "[NFe.SVRS.Homologacao]\nNFeAutorizacao4 = https://127.0.0.1:4443/autorizacao\n");
    const EndpointTable table({local, shipped});

    struct Case {
        const char *model;
        const char *uf;
        int tpAmb;
        const char *service;
        const char *url;
    };
    const Case cases[] = {
        {"NFe", "SC", 2, "NFeAutorizacao4", "https://127.0.0.1:4443/autorizacao"},   // local file first
        {"55", "sc", 2, "NFeConsultaProtocolo4", "https://sc-h/consulta"},           // the UF's own section
        {"NFe", "AC", 2, "NFeConsultaProtocolo4", "https://svrs-h/consulta"},        // its authorizer's
        {"NFe", "AC", 1, "NFeAutorizacao4", "https://svrs-p/autorizacao"},
        {"NFe", "AN", 1, "NFeRecepcaoEvento4", "https://an-p/evento"},              // an authorizer named directly
        {"65", "SC", 2, "NFeAutorizacao4", "https://svrs-nfce-h/autorizacao"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.model) + " " + c.uf + " " + c.service);
        QString error;
        EXPECT_EQ(table.url(QString::fromLatin1(c.model), QString::fromLatin1(c.uf), c.tpAmb,
                            QString::fromLatin1(c.service), &error),
                  QString::fromLatin1(c.url))
            << qPrintable(error);
    }
    QString error;
    EXPECT_EQ(table.qrCodeUrl(QStringLiteral("SC"), 2, &error), QStringLiteral("https://sc-h/qrcode"));
    EXPECT_EQ(table.urlChave(QStringLiteral("SC"), 2, &error), QStringLiteral("www.sc-h/consulta"));
    EXPECT_EQ(table.authorizer(QStringLiteral("NFe"), QStringLiteral("ac")), QStringLiteral("SVRS"));
    EXPECT_EQ(table.authorizer(QStringLiteral("NFe"), QStringLiteral("MG")), QStringLiteral("MG"));

    struct Miss {
        const char *model;
        const char *uf;
        int tpAmb;
        const char *service;
        const char *expected;
    };
    const Miss misses[] = {
        {"NFe", "SC", 1, "NFeConsultaProtocolo4",
         "Endereço do serviço NFeConsultaProtocolo4 (NFe) não configurado para UF SC (autorizador SVRS), ambiente de produção"},
        {"NFe", "MG", 2, "NFeAutorizacao4", "não configurado para UF/autorizador MG, ambiente de homologação"},
        {"NFCe", "AC", 2, "QRCode", "QRCode (NFCe) não configurado para UF/autorizador AC"},
        {"57", "SC", 3, "CTeConsultaV4", "ambiente 3"},
        {"99", "SC", 2, "NFeAutorizacao4", "modelo \"99\""},
        {"NFe", " ", 2, "NFeAutorizacao4", "UF \" \""},
    };
    for (const Miss &m : misses) {
        SCOPED_TRACE(m.expected);
        QString why;
        EXPECT_TRUE(table.url(QString::fromLatin1(m.model), QString::fromLatin1(m.uf), m.tpAmb,
                              QString::fromLatin1(m.service), &why)
                        .isEmpty());
        EXPECT_TRUE(why.contains(QString::fromUtf8(m.expected))) << qPrintable(why);
    }
}

TEST(EndpointTable, StandardTableIsTheAppFolderOverTheShippedOne)
{
    frota::test::TempHome home;
    const QStringList files = EndpointTable::standard().files();
    ASSERT_FALSE(files.isEmpty());
    EXPECT_EQ(files.first(), home.file(QStringLiteral("fiscal-endpoints.ini")));
    if (QCoreApplication::instance()) {
        ASSERT_EQ(files.size(), 2);
        EXPECT_EQ(files[1], QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("fiscal-endpoints.ini")));
    }
}

// The shipped table answers every service of the authorizers it documents, in both
// environments, with https addresses, and every UF it maps reaches a documented authorizer.
TEST(EndpointTable, ShippedTableIsComplete)
{
    ASSERT_TRUE(QFile::exists(shippedTable()));
    const EndpointTable table({shippedTable()});
    const QStringList nfeServices = {"NFeAutorizacao4", "NFeRetAutorizacao4", "NFeConsultaProtocolo4",
                                     "NFeInutilizacao4", "NFeStatusServico4", "NFeRecepcaoEvento4"};
    const QStringList cteServices = {"CTeRecepcaoSincV4", "CTeConsultaV4", "CTeStatusServicoV4", "CTeRecepcaoEventoV4"};
    const QStringList states = {"AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO", "MA", "MG", "MS", "MT", "PA",
                                "PB", "PE", "PI", "PR", "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO"};
    const frota::IniFile ini(shippedTable());
    int mapped = 0;
    for (const QString &model : {QStringLiteral("NFe"), QStringLiteral("NFCe"), QStringLiteral("CTe")}) {
        for (const QString &uf : states) {
            if (!ini.valueExists(QStringLiteral("Autorizadores"), model + '.' + uf))
                continue;
            ++mapped;
            for (int tpAmb : {1, 2}) {
                for (const QString &service : model == QLatin1String("CTe") ? cteServices : nfeServices) {
                    QString error;
                    const QString url = table.url(model, uf, tpAmb, service, &error);
                    EXPECT_TRUE(url.startsWith(QLatin1String("https://"))) << qPrintable(error);
                }
            }
        }
    }
    EXPECT_GE(mapped, 50);
    for (int tpAmb : {1, 2}) {
        QString error;
        EXPECT_TRUE(table.qrCodeUrl(QStringLiteral("SP"), tpAmb, &error).startsWith(QLatin1String("https://"))) << qPrintable(error);
        EXPECT_TRUE(table.urlChave(QStringLiteral("SP"), tpAmb, &error).startsWith(QLatin1String("https://"))) << qPrintable(error);
        EXPECT_TRUE(table.url(QStringLiteral("NFe"), QStringLiteral("AN"), tpAmb, QStringLiteral("NFeRecepcaoEvento4"), &error)
                        .startsWith(QLatin1String("https://")))
            << qPrintable(error);
    }
}
