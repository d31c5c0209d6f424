#include "support/QtApp.h"

#include <QApplication>
#include <QStyleFactory>

#include "platform/ui/ReportPreview.h"

namespace frota::test {

QApplication *qtApp()
{
    if (auto *existing = qobject_cast<QApplication *>(QCoreApplication::instance()))
        return existing;
    static int argc = 1;
    static char name[] = "frota_test";
    static char *argv[] = {name, nullptr};
    static QApplication *app = [] {
        auto *a = new QApplication(argc, argv);
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        frota::ui::installReportWindows();
        return a;
    }();
    return app;
}

} // namespace frota::test
