#include "app/PTrevanos.h"

#include <QApplication>
#include <QStyleFactory>

#include "app/ContextoLogin.h"
#include "app/UDM1.h"

int PTrevanos(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Frota"));
    QApplication::setApplicationDisplayName(QStringLiteral("Frota"));
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));

    // A sibling program hands the logged-in user over as the first parameter.
    NomeUsuario = QCoreApplication::arguments().value(1);

    // The data modules and the long-lived windows, in this order. The application owns them;
    // each global pointer refers to its object from the start of its creation.
    new TDM1(&app);   // DM1: configuration and connections; connects nothing yet
    // DMPrint (TDMPrint): the report data module, with its own set-up.
    // DMS1 (TDMS1): the fiscal data module, with its own set-up.
    // FPrincipal (TFPrincipal): the main window, created but not shown yet.
    // FLogin (TFLogin): the login window, created hidden.

    // The main window is then shown and the event loop runs until it closes:
    //     FPrincipal->show();
    //     return app.exec();
    // Without a main window there is nothing to run the loop for.
    return 0;
}
