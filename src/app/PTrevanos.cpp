#include "app/PTrevanos.h"

#include <memory>
#include <QApplication>
#include <QStyleFactory>
#include <QTimer>

#include "app/ContextoLogin.h"
#include "app/Principal.h"
#include "app/UDM1.h"
#include "app/ULogin.h"
#include "reports/UDMPrint.h"

int PTrevanos(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Frota"));
    QApplication::setApplicationDisplayName(QStringLiteral("Frota"));
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));

    // The first parameter is the hand-off of a sibling program (read by the main window).
    NomeUsuario = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();

    // Long-lived modules and windows, created in this order and freed in the reverse one.
    // Each global pointer refers to its object from the start of its creation.
    auto dm1 = std::make_unique<TDM1>();   // DM1: configuration and connections; connects nothing
    auto dmPrint = std::make_unique<TDMPrint>();   // DMPrint: report module, its own configuration
    // DMS1 (TDMS1): the fiscal data module, with its own set-up.
    auto principal = std::make_unique<TFPrincipal>();
    FPrincipal = principal.get();
    auto login = std::make_unique<TFLogin>();
    FLogin = login.get();

    // The main window is shown once the event loop runs: its show takes the hand-off or asks
    // for the login, and a login that ends the program then ends this loop too.
    QTimer::singleShot(0, FPrincipal, [] { FPrincipal->showMaximized(); });
    const int resultado = QApplication::exec();

    login.reset();
    principal.reset();
    dmPrint.reset();
    dm1.reset();
    return resultado;
}
