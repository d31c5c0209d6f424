#include "support/GuiApp.h"

#include <QGuiApplication>

namespace frota::test {

QGuiApplication *guiApp()
{
    if (auto *existing = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return existing;
    static int argc = 1;
    static char name[] = "frota_test";
    static char *argv[] = {name, nullptr};
    static QGuiApplication *app = new QGuiApplication(argc, argv);
    return app;
}

} // namespace frota::test
