// The start-up: the application's title, the hand-off parameter, the data modules and
// long-lived windows, reachable through their global names, with nothing connected and nothing
// shown yet, and what the program gives the layers below (report windows, embedded procedures).

#include <gtest/gtest.h>
#include <QApplication>
#include <QFile>

#include "Padrao/ContextoLogin.h"
#include "Padrao/UDM1.h"
#include "app/PTrevanos.h"
#include "app/Principal.h"
#include "app/ULogin.h"
#include "fiscal/UDMS1.h"
#include "fleet/PesquisasCadastros.h"
#include "fleet/SpAbastecimentoFim.h"
#include "platform/db/ServerObjects.h"
#include "platform/print/PrinterSystem.h"
#include "platform/report/Report.h"
#include "platform/ui/UiServices.h"
#include "reports/UDMPrint.h"
#include "support/QtApp.h"
#include "support/ReportReaders.h"
#include "support/TempHome.h"

namespace {

class StartUp : public ::testing::Test {
protected:
    void SetUp() override
    {
        frota::test::qtApp();
        nome = QApplication::applicationName();
        nomeExibido = QApplication::applicationDisplayName();
        LimparContextoLogin();
    }
    void TearDown() override
    {
        QApplication::setApplicationName(nome);
        QApplication::setApplicationDisplayName(nomeExibido);
        LimparContextoLogin();
    }

    frota::test::TempHome home;   // no "ConfigDB.ini": the embedded database of this folder
    frota::print::FakePrinterSystem impressoras;
    QString nome, nomeExibido;
};

} // namespace

TEST_F(StartUp, CreatesTheModulesAndWindowsWithoutConnectingOrShowing)
{
    {
        const auto objetos = IniciarPrograma({QStringLiteral("frota"), QStringLiteral("00000000070000000002MARIA")});
        EXPECT_EQ(QApplication::applicationName(), QStringLiteral("Frota"));
        EXPECT_EQ(QApplication::applicationDisplayName(), QStringLiteral("Frota"));
        EXPECT_EQ(NomeUsuario, QStringLiteral("00000000070000000002MARIA"));

        ASSERT_TRUE(objetos->dm1 && objetos->dmPrint && objetos->dms1 && objetos->principal && objetos->login);
        EXPECT_EQ(DM1, objetos->dm1.get());
        EXPECT_EQ(DMPrint, objetos->dmPrint.get());
        EXPECT_EQ(DMS1, objetos->dms1.get());
        // The fiscal module's connections follow the main and the support databases.
        EXPECT_EQ(DMS1->ADOCNotaFiscal.description(), DM1->ADOConnection1.description());
        EXPECT_EQ(DMS1->ADOCNotaFiscalProd.description(), DM1->ADOConnection1.description());
        EXPECT_EQ(DMS1->ADOCDestinadas.description(), DM1->ADOConnection1.description());
        EXPECT_EQ(DMS1->ADOCSuporte.description(), DMPrint->ADOCSuporte.description());
        EXPECT_EQ(FPrincipal, objetos->principal.get());
        EXPECT_EQ(FLogin, objetos->login.get());

        // Nothing is connected and no window is shown: the main window's show does the rest.
        const frota::db::Connection *conexoes[] = {
            &DM1->ADOConnection1, &DM1->ADOCExecut, &DM1->ADOCRelatorio, &DM1->ADOCBasico, &DM1->ADOCLiberacao,
            &DM1->ADOCVerific, &DMPrint->ADOCRelatorio, &DMPrint->ADOCExecut, &DMPrint->ADOCSuporte,
            &DMS1->ADOCNotaFiscal, &DMS1->ADOCNotaFiscalProd, &DMS1->ADOCDestinadas, &DMS1->ADOCSuporte};
        for (const frota::db::Connection *c : conexoes)
            EXPECT_FALSE(c->connected()) << c->role().toStdString();
        EXPECT_FALSE(QFile::exists(home.file(QStringLiteral("frota.db"))));
        EXPECT_FALSE(QFile::exists(home.file(QStringLiteral("suporte.db"))));
        EXPECT_FALSE(FPrincipal->isVisible());
        EXPECT_FALSE(FLogin->isVisible());
    }
    // The run's end frees them all.
    EXPECT_EQ(DM1, nullptr);
    EXPECT_EQ(DMPrint, nullptr);
    EXPECT_EQ(DMS1, nullptr);
    EXPECT_EQ(FPrincipal, nullptr);
    EXPECT_EQ(FLogin, nullptr);
}

TEST_F(StartUp, HandOffIsTheFirstParameterOnly)
{
    const struct { QStringList argumentos; const char *nomeUsuario; } casos[] = {
        {{QStringLiteral("frota")}, ""},
        {{QStringLiteral("frota"), QStringLiteral("7         2         JOSE")}, "7         2         JOSE"},
        {{QStringLiteral("frota"), QStringLiteral("primeiro"), QStringLiteral("segundo")}, "primeiro"},
    };
    for (const auto &c : casos) {
        NomeUsuario = QStringLiteral("anterior");
        const auto objetos = IniciarPrograma(c.argumentos);
        EXPECT_EQ(NomeUsuario.toStdString(), c.nomeUsuario) << c.argumentos.join(' ').toStdString();
    }
}

TEST_F(StartUp, WiresTheLayersBelowToThisProgram)
{
    // Start from a program without windows for the report engine and without the fleet's
    // supply procedure, as the layers below know nothing of them.
    frota::report::setReportWindows({});
    frota::db::ServerObjects::unregister(QString::fromLatin1(NomeSpAbastecimentoFim));

    const auto objetos = IniciarPrograma({QStringLiteral("frota")});

    // A report sent to the screen opens the preview window.
    frota::ui::FakeUiServices ui;
    QStringList janelas;
    ui.onDialog = [&](QDialog *d) {
        janelas << d->metaObject()->className();
        return int(QDialog::Rejected);
    };
    auto rep = frota::test::fuelReport();
    rep->setDeviceType(frota::report::DeviceType::Screen);
    EXPECT_TRUE(rep->print()) << rep->errorString().toStdString();
    EXPECT_EQ(janelas, QStringList{QStringLiteral("frota::ui::ReportPreview")});

    // The embedded database answers the fleet's procedures.
    EXPECT_TRUE(frota::db::ServerObjects::hasProcedure(QString::fromLatin1(NomeSpAbastecimentoFim)));
    EXPECT_TRUE(frota::db::ServerObjects::hasProcedure(frota::fleet::SpPesquisasCadastros));
}
