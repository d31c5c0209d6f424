// One QApplication for the whole test program (windows need it).
#include <gtest/gtest.h>
#include <QApplication>
#include <QStyleFactory>

#include "platform/ui/ReportPreview.h"

namespace {
class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "test_app";
        static char *argv[] = {name, nullptr};
        app = new QApplication(argc, argv);
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        frota::ui::installReportWindows();
    }
    void TearDown() override
    {
        delete app;
        app = nullptr;
    }
    QApplication *app = nullptr;
};
[[maybe_unused]] ::testing::Environment *const g_env = ::testing::AddGlobalTestEnvironment(new QtEnvironment);
} // namespace
