#include "app/PTrevanos.h"

#include <QApplication>
#include <QStyleFactory>

int PTrevanos(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Frota"));
    QApplication::setApplicationDisplayName(QStringLiteral("Frota"));
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    return 0;
}
