// The start-up: the application's title, the hand-off parameter, the data modules and
// long-lived windows, reachable through their global names, with nothing connected and nothing
// shown yet, and what the program gives the layers below (report windows, embedded procedures).

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <optional>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include "Padrao/ContextoLogin.h"
#include "Padrao/UDM1.h"
#include "app/LoginUsuario.h"
#include "app/PTrevanos.h"
#include "app/Principal.h"
#include "app/ULogin.h"
#include "fiscal/UDMS1.h"
#include "fleet/PesquisasCadastros.h"
#include "fleet/SpAbastecimentoFim.h"
#include "platform/db/BusyWait.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/ServerObjects.h"
#include "platform/db/SqliteSupport.h"
#include "platform/print/PrinterSystem.h"
#include "platform/report/Report.h"
#include "platform/ui/UiServices.h"
#include "platform/ui/WaitIndicator.h"
#include "reports/UDMPrint.h"
#include "support/QtApp.h"
#include "support/ReportReaders.h"
#include "support/SemGravacao.h"
#include "support/TempHome.h"
#include "support/TestDb.h"

namespace {

class StartUp : public ::testing::Test {
protected:
    void SetUp() override
    {
        frota::test::qtApp();
        nome = QApplication::applicationName();
        LimparContextoLogin();
    }
    void TearDown() override
    {
        QApplication::setApplicationName(nome);
        LimparContextoLogin();
    }

    frota::test::TempHome home;   // no "ConfigDB.ini": the embedded database of this folder
    frota::print::FakePrinterSystem impressoras;
    QString nome;
};

} // namespace

TEST_F(StartUp, CreatesTheModulesAndWindowsWithoutConnectingOrShowing)
{
    {
        const auto objetos = IniciarPrograma({QStringLiteral("frota"), QStringLiteral("00000000070000000002MARIA")});
        EXPECT_EQ(QApplication::applicationName(), QStringLiteral("Frota"));
        EXPECT_EQ(QApplication::applicationDisplayName(), QStringLiteral("Frota"));   // what message boxes show
        // No display name of its own, which the desktop would append to every window's title:
        // the display name is only the application's name, and follows it.
        QApplication::setApplicationName(QStringLiteral("Outro"));
        EXPECT_EQ(QApplication::applicationDisplayName(), QStringLiteral("Outro"));
        QApplication::setApplicationName(QStringLiteral("Frota"));
        EXPECT_EQ(FPrincipal->windowTitle(), QStringLiteral("Controle de Frota"));
        EXPECT_EQ(FLogin->windowTitle(), QStringLiteral("Login do Sistema"));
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

// The command line is read before anything is opened: help wherever it stands, Qt's own options
// (with their values) and the hand-off pass, any other option is refused with its name.
TEST(LinhaDeComando, HelpQtOptionsAndUnknownOptions)
{
    const struct {
        QStringList argumentos;
        PedidoLinha pedido;
        const char *erro;
    } casos[] = {
        {{"frota"}, PedidoLinha::Executar, ""},
        {{"frota", "7         2         JOSE"}, PedidoLinha::Executar, ""},
        {{"frota", "--help"}, PedidoLinha::Ajuda, ""},
        {{"frota", "-h"}, PedidoLinha::Ajuda, ""},
        {{"frota", "--versao", "--help"}, PedidoLinha::Ajuda, ""},
        {{"frota", "-platform", "offscreen", "MARIA"}, PedidoLinha::Executar, ""},
        {{"frota", "--platform", "offscreen"}, PedidoLinha::Executar, ""},
        {{"frota", "-style=Fusion", "-reverse"}, PedidoLinha::Executar, ""},
        {{"frota", "-"}, PedidoLinha::Executar, ""},
        {{"frota", "--versao"}, PedidoLinha::Recusada, "opção desconhecida: --versao"},
        {{"frota", "MARIA", "-x"}, PedidoLinha::Recusada, "opção desconhecida: -x"},
        {{"frota", "-style"}, PedidoLinha::Recusada, "falta o valor de -style"},
    };
    for (const auto &c : casos) {
        QString erro;
        EXPECT_EQ(LerLinhaDeComando(c.argumentos, &erro), c.pedido) << c.argumentos.join(' ').toStdString();
        EXPECT_EQ(erro.toStdString(), c.erro) << c.argumentos.join(' ').toStdString();
    }
}

// An empty (0-byte) main database is said like a missing one: what it is, and how to make one.
TEST_F(StartUp, EmptyDatabaseFileIsSaidWithHowToMakeOne)
{
    {
        QFile f(home.file(QStringLiteral("frota.db")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    frota::ui::FakeUiServices ui;
    const auto objetos = IniciarPrograma({QStringLiteral("frota")});
    EXPECT_FALSE(VerificarBancoDeDados());
    ASSERT_EQ(ui.messages.size(), 1u);
    const QString texto = ui.messages.front().text;
    EXPECT_TRUE(texto.contains(QStringLiteral("está vazio (0 bytes)"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("frota-demodb --empty --user"))) << texto.toStdString();
    EXPECT_EQ(QFileInfo(home.file(QStringLiteral("frota.db"))).size(), 0);
}

// A missing main database is said, with the path expected and how a database is made, and the
// run ends; nothing is created (the login would otherwise answer as if the user had mistyped).
// A database that can only be read is said too, and the run goes on.
TEST_F(StartUp, MissingDatabaseIsSaidAndNothingIsCreated)
{
    frota::ui::FakeUiServices ui;
    const auto objetos = IniciarPrograma({QStringLiteral("frota")});
    EXPECT_FALSE(VerificarBancoDeDados());
    ASSERT_EQ(ui.messages.size(), 1u);
    const QString texto = ui.messages.front().text;
    EXPECT_EQ(ui.messages.front().icon, frota::ui::MsgIcon::Error);
    EXPECT_TRUE(texto.contains(home.file(QStringLiteral("frota.db")))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("frota-demodb --empty --user"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("não foi encontrado"))) << texto.toStdString();
    EXPECT_FALSE(QFile::exists(home.file(QStringLiteral("frota.db"))));
    EXPECT_FALSE(QFile::exists(home.file(QStringLiteral("suporte.db"))));

    // Whatever reaches for the database meanwhile gets the same refusal, and creates nothing.
    EXPECT_THROW(DM1->ADOCExecut.open(), frota::db::DbError);
    EXPECT_THROW(DMPrint->ADOCRelatorio.open(), frota::db::DbError);
    EXPECT_FALSE(QFile::exists(home.file(QStringLiteral("frota.db"))));
}

TEST_F(StartUp, ExistingDatabaseStartsWithoutAWord)
{
    frota::ui::FakeUiServices ui;
    frota::test::TestDb db;   // frota.db of this very folder
    const auto objetos = IniciarPrograma({QStringLiteral("frota")});
    EXPECT_TRUE(VerificarBancoDeDados());
    EXPECT_TRUE(ui.messages.empty());
}

// A database the program may not write: the start-up says so and goes on, the login works
// (without marking the user), and a save is refused with a message; the file stays as it was.
// The checks run as a user without write rights (support/SemGravacao.h).
TEST(DISABLED_StartUpReadOnlyChild, LogsInAndRefusesSaves)
{
    frota::test::qtApp();
    frota::ui::FakeUiServices ui;
    const auto objetos = IniciarPrograma({QStringLiteral("frota")});
    EXPECT_TRUE(VerificarBancoDeDados());
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages.front().icon, frota::ui::MsgIcon::Information);
    EXPECT_TRUE(ui.messages.front().text.contains(QStringLiteral("somente para leitura"))) << ui.messages.front().text.toStdString();

    const std::optional<UsuarioLogin> usuario = VerificarLogin(QStringLiteral("ADMIN"), QStringLiteral("123"));
    ASSERT_TRUE(usuario.has_value());
    EXPECT_EQ(usuario->codigo, 1);
    EXPECT_FALSE(VerificarLogin(QStringLiteral("ADMIN"), QStringLiteral("errada")).has_value());

    frota::db::StoredProc sp(DM1->ADOCExecut, QStringLiteral("SP_ABASTECIMENTO_FIM;1"));
    sp.setParameter(QStringLiteral("@COD"), 0, frota::db::ParamDirection::InputOutput);
    try {
        sp.execProc();
        ADD_FAILURE() << "saved";
    } catch (const frota::db::DbError &e) {
        EXPECT_EQ(e.message(), QString::fromUtf8(frota::db::sqlite::ReadOnlyMessage));
    }
}

TEST(StartUpReadOnly, DatabaseThatCannotBeWrittenIsReadAndNeverWritten)
{
    QTemporaryDir raiz;
    const QFile::Permissions leitura = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
    const QFile::Permissions pastaLeitura = leitura | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
    ASSERT_TRUE(QFile::setPermissions(raiz.path(), pastaLeitura | QFile::WriteOwner));
    const QString pasta = raiz.filePath(QStringLiteral("home"));
    ASSERT_TRUE(QDir().mkpath(pasta));
    const QString banco = pasta + QStringLiteral("/frota.db");
    ASSERT_TRUE(frota::db::sqlite::createDatabaseFile(banco, QStringLiteral(":/db/sqlite/schema.sql")));
    {
        frota::db::Connection c(QStringLiteral("criar"), std::make_shared<const frota::db::ConnectionDescription>(
                                                             frota::db::ConnectionDescription::existingSqlite(banco)));
        frota::db::Query q(c);
        q.setSql(QStringLiteral("INSERT INTO USUARIO (USUCOD, USUARIO, USUSENHA, USUCHEC, ATIVO) VALUES (1, 'ADMIN', '123', 'N', 'S')"));
        q.execSQL();
    }
    ASSERT_TRUE(QFile::setPermissions(banco, leitura));
    ASSERT_TRUE(QFile::setPermissions(pasta, pastaLeitura));
    QFile arquivo(banco);
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    const QByteArray antes = arquivo.readAll();
    arquivo.close();

    const frota::test::ChildRun filho =
        frota::test::runDisabledTest(QStringLiteral("DISABLED_StartUpReadOnlyChild.*"), {{QStringLiteral("FROTA_HOME"), pasta}});
    EXPECT_TRUE(filho.passed) << filho.output.toStdString();

    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    EXPECT_EQ(arquivo.readAll(), antes);
    EXPECT_EQ(QDir(pasta).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("frota.db")});
    QFile::setPermissions(pasta, pastaLeitura | QFile::WriteOwner);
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

// A write of the program that waits for a database another workstation holds shows the wait
// (the program's windows are told from the start of the wait, not only at its end).
TEST_F(StartUp, AWaitForABusyDatabaseIsShown)
{
    frota::db::setBusyWaitObserver(nullptr);
    const auto objetos = IniciarPrograma({QStringLiteral("frota")});
    frota::test::TestDb db{QString()};
    db.exec("create table T (X integer)");
    db.connection().setDisconnected();
    auto curta = std::make_shared<frota::db::ConnectionDescription>(*db.description());
    curta->busyTimeoutMs = 600;
    frota::db::Connection c(QStringLiteral("ADOCExecut"), curta);
    sqlite3 *outra = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(db.path()).constData(), &outra), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(outra, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    bool mostrada = false;
    QTimer::singleShot(200, [&] { mostrada = frota::ui::busyDatabaseIndicatorShown(); });
    frota::db::Query q(c);
    q.setSql(QStringLiteral("insert into T values (1)"));
    EXPECT_THROW(q.execSQL(), frota::db::DbError);
    EXPECT_TRUE(mostrada);
    // Back in the event loop, the wait is no longer shown.
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 150)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_FALSE(frota::ui::busyDatabaseIndicatorShown());
    sqlite3_exec(outra, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(outra);
}
