#include "app/PTrevanos.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QStyleFactory>
#include <QTimer>
#include <QTextStream>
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
#include "platform/ui/WaitIndicator.h"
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
    // A save or delete that waits for a database another workstation holds says so.
    frota::ui::installBusyDatabaseIndicator();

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

PedidoLinha LerLinhaDeComando(const QStringList &argumentos, QString *erro)
{
    // The options QApplication takes for itself, those followed by a value first.
    static const QStringList qtComValor = {
        QStringLiteral("platform"),   QStringLiteral("platformpluginpath"), QStringLiteral("platformtheme"),
        QStringLiteral("plugin"),     QStringLiteral("qwindowgeometry"),    QStringLiteral("qwindowicon"),
        QStringLiteral("qwindowtitle"), QStringLiteral("style"),            QStringLiteral("stylesheet"),
        QStringLiteral("session"),    QStringLiteral("display"),            QStringLiteral("geometry"),
        QStringLiteral("name"),       QStringLiteral("title"),              QStringLiteral("visual")};
    static const QStringList qtSemValor = {QStringLiteral("reverse"), QStringLiteral("widgetcount"),
                                           QStringLiteral("nograb"),  QStringLiteral("dograb"),
                                           QStringLiteral("sync"),    QStringLiteral("qmljsdebugger")};
    for (const QString &a : argumentos.mid(1)) {
        if (a == QLatin1String("--help") || a == QLatin1String("-h"))
            return PedidoLinha::Ajuda;
    }
    for (qsizetype i = 1; i < argumentos.size(); ++i) {
        const QString &a = argumentos.at(i);
        if (!a.startsWith(QLatin1Char('-')) || a.size() == 1)
            continue;   // the hand-off parameter
        const QString nome = QString(a).remove(QRegularExpression(QStringLiteral("^--?"))).section(QLatin1Char('='), 0, 0);
        if (qtSemValor.contains(nome) || (qtComValor.contains(nome) && a.contains(QLatin1Char('='))))
            continue;
        if (qtComValor.contains(nome)) {
            if (i + 1 >= argumentos.size()) {
                *erro = QStringLiteral("falta o valor de %1").arg(a);
                return PedidoLinha::Recusada;
            }
            ++i;
            continue;
        }
        *erro = QStringLiteral("opção desconhecida: %1").arg(a);
        return PedidoLinha::Recusada;
    }
    return PedidoLinha::Executar;
}

QString TextoAjuda()
{
    return QStringLiteral(
        "Uso: frota [PASSAGEM]\n"
        "\n"
        "Controle da frota de veículos da empresa: abastecimentos com a conferência do odômetro,\n"
        "quilômetros rodados e média de consumo, relatórios de abastecimento e os cadastros de\n"
        "combustíveis, veículos e códigos. Abre a janela principal e pede o usuário e a senha.\n"
        "\n"
        "  PASSAGEM     a passagem de usuário de outro programa do sistema (empresa, usuário e nome):\n"
        "               entra com esse usuário sem pedir a senha\n"
        "  --help, -h   mostra este texto e termina\n"
        "\n"
        "Aceita também as opções do Qt (-platform, -style, ...).\n"
        "\n"
        "Banco de dados: o servidor de ConfigDB.ini, ou, sem servidor, o banco embutido frota.db da\n"
        "pasta do programa (FROTA_HOME, quando definida). O programa não cria o frota.db: crie-o\n"
        "com frota-demodb (dados de demonstração, usuário ADMIN, senha 123) ou\n"
        "frota-demodb --empty (uma instalação real).\n"
        "\n"
        "Código de saída: 0 ao terminar, 1 sem banco de dados, 2 para uma opção errada.\n");
}

int PTrevanos(int argc, char *argv[])
{
    {
        QStringList linha;
        for (int i = 0; i < argc; ++i)
            linha << QString::fromLocal8Bit(argv[i]);
        QString erro;
        switch (LerLinhaDeComando(linha, &erro)) {
        case PedidoLinha::Ajuda:
            QTextStream(stdout) << TextoAjuda();
            return 0;
        case PedidoLinha::Recusada:
            QTextStream(stderr) << "frota: " << erro << "\nUse frota --help para ver as opções.\n";
            return 2;
        case PedidoLinha::Executar:
            break;
        }
    }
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
