// The company default printer against the real CUPS scheduler and the test queues of
// scripts/start-test-services.sh. Skipped, with the reason, where no scheduler is reachable.

#include <gtest/gtest.h>
#include <memory>
#include <QFile>

#include "Padrao/ContextoLogin.h"
#include "platform/db/Query.h"
#include "platform/print/CupsPrinterSystem.h"
#include "platform/print/PrinterSystem.h"
#include "reports/UDMPrint.h"
#include "support/TestDb.h"

namespace {

class CupsPrinterChoice : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString why;
        if (!frota::print::CupsPrinterSystem::schedulerReachable(&why))
            GTEST_SKIP() << "no CUPS scheduler: " << why.toStdString();
        frota::print::setPrinters(nullptr);   // the real scheduler
        if (!frota::print::printers().printerExists(QStringLiteral("frota-test-raw")))
            GTEST_SKIP() << "test queue frota-test-raw missing (run scripts/start-test-services.sh as root)";
        LimparContextoLogin();
        dm = std::make_unique<TDMPrint>();
        CodEmpresa = 1;
    }
    void TearDown() override
    {
        dm.reset();
        LimparContextoLogin();
    }
    void nomeImpressora(const QString &nome)
    {
        frota::db::Query q(dm->ADOCExecut);
        q.setSql(QStringLiteral("INSERT OR REPLACE INTO PARAMPROG (EMPCODIGO, NOMEIMP1) VALUES (1, ?)"));
        q.addBindValue(nome);
        q.execSQL();
        dm->ADOCExecut.setDisconnected();
    }

    frota::test::TestDb db;   // the application folder with its main database
    std::unique_ptr<TDMPrint> dm;
};

} // namespace

TEST_F(CupsPrinterChoice, ExistingQueueIsOpened)
{
    nomeImpressora(QStringLiteral("frota-test-raw"));
    dm->CarregarImpressoraPadrao();
    EXPECT_EQ(dm->ImpressoraPadrao.toStdString(), "frota-test-raw");
    EXPECT_EQ(dm->HandleImpressora.toStdString(), "frota-test-raw");
}

TEST_F(CupsPrinterChoice, UnknownNameOrPathFallsBackToTheDefaultDestination)
{
    const QString padrao = frota::print::printers().defaultPrinter();
    if (padrao.isEmpty())
        GTEST_SKIP() << "the scheduler has no default destination";
    const QString arquivo = db.home().file(QStringLiteral("impressora.prn"));
    for (const QString &nome : {QStringLiteral("Impressora Que Nao Existe"), arquivo, QStringLiteral("/dev/null")}) {
        nomeImpressora(nome);
        dm->ImpressoraPadrao.clear();
        dm->HandleImpressora.clear();
        dm->CarregarImpressoraPadrao();
        EXPECT_EQ(dm->ImpressoraPadrao, padrao) << nome.toStdString();
        EXPECT_TRUE(dm->HandleImpressora.isEmpty()) << nome.toStdString();
    }
    EXPECT_FALSE(QFile::exists(arquivo));   // a name is never opened as a file
}

TEST_F(CupsPrinterChoice, Customer46KeepsLpt3)
{
    CodClienteEmpresa = 46;
    nomeImpressora(QStringLiteral("LPT3"));
    dm->CarregarImpressoraPadrao();
    EXPECT_EQ(dm->ImpressoraPadrao.toStdString(), "LPT3");
    EXPECT_TRUE(dm->HandleImpressora.isEmpty());
}
