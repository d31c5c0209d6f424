#include "app/PTrevanos.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QStyleFactory>
#include <QTimer>
#include <QTranslator>

#include "Padrao/ContextoLogin.h"
#include "Padrao/UDM1.h"
#include "app/Principal.h"
#include "app/ULogin.h"
#include "fiscal/UDMS1.h"
#include "fleet/PesquisasCadastros.h"
#include "fleet/SpAbastecimentoFim.h"
#include "orderprint/UImpPedido.h"
#include "platform/ui/ReportPreview.h"
#include "platform/ui/UiServices.h"
#include "reports/UDMPrint.h"

ObjetosPrograma::ObjetosPrograma() = default;

ObjetosPrograma::~ObjetosPrograma()
{
    login.reset();
    principal.reset();
    dms1.reset();
    dmPrint.reset();
    dm1.reset();
}

std::unique_ptr<ObjetosPrograma> IniciarPrograma(const QStringList &argumentos)
{
    // The application's title, which message boxes show. No display name is set: the desktop
    // would append it to every window's own title.
    QApplication::setApplicationName(QStringLiteral("Frota"));
    // The report engine shows its preview and print dialog as this program's windows.
    frota::ui::installReportWindows();

    // The first parameter is the hand-off of a sibling program (read by the main window).
    NomeUsuario = argumentos.size() > 1 ? argumentos.at(1) : QString();

    // Long-lived modules and windows, created in this order and freed in the reverse one.
    // Each global pointer refers to its object from the start of its creation.
    auto objetos = std::make_unique<ObjetosPrograma>();
    // Our own implementations of the main database's procedures, for the embedded database.
    RegistrarSpAbastecimentoFim();
    frota::fleet::RegistrarPesquisasCadastros();
    objetos->dm1 = std::make_unique<TDM1>();          // DM1: configuration and connections; connects nothing
    objetos->dmPrint = std::make_unique<TDMPrint>();  // DMPrint: report module, its own configuration
    // The report module hands orders to the order print form, which lies above it.
    RegistrarImpressaoPedido();
    objetos->dms1 = std::make_unique<TDMS1>();        // DMS1: fiscal module, points its connections
    objetos->principal = std::make_unique<TFPrincipal>();
    FPrincipal = objetos->principal.get();
    objetos->login = std::make_unique<TFLogin>();
    FLogin = objetos->login.get();
    return objetos;
}

bool VerificarBancoDeDados()
{
    const QString ausente = DM1->MensagemBancoAusente();
    if (!ausente.isEmpty()) {
        frota::ui::services().message(nullptr, ausente, frota::ui::MsgIcon::Error);
        return false;
    }
    const QString somenteLeitura = DM1->MensagemSomenteLeitura();
    if (!somenteLeitura.isEmpty())
        frota::ui::services().message(nullptr, somenteLeitura, frota::ui::MsgIcon::Information);
    return true;
}

int PTrevanos(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));

    // Brazilian Portuguese for Qt's own dialogs (file, print, preview).
    QTranslator traducaoQt;
    if (traducaoQt.load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&traducaoQt);

    QStringList argumentos;
    for (int i = 0; i < argc; ++i)
        argumentos << QString::fromLocal8Bit(argv[i]);
    const std::unique_ptr<ObjetosPrograma> objetos = IniciarPrograma(argumentos);
    if (!VerificarBancoDeDados())
        return 1;

    // The main window is shown once the event loop runs: its show takes the hand-off or asks
    // for the login, and a login that ends the program then ends this loop too.
    QTimer::singleShot(0, FPrincipal, [] { FPrincipal->showMaximized(); });
    return QApplication::exec();
}
