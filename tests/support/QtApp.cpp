#include "support/QtApp.h"

#include <QApplication>
#include <QStyleFactory>

namespace frota::test {

void ensureQtApplication()
{
    if (QApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "frota_test";
    static char *argv[] = {name, nullptr};
    static QApplication *app = new QApplication(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    (void)app;
}

} // namespace frota::test
