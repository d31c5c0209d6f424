// The 40-column canvas printer's preview: the receipt's one roll page in the report preview, and
// printing only from its button.
#include <gtest/gtest.h>
#include <QAction>

#include "platform/report/CanvasPrinter.h"
#include "platform/ui/ReportPreview.h"
#include "platform/ui/UiServices.h"
#include "support/CupsCapture.h"
#include "support/QtApp.h"
#include "support/TempHome.h"

using namespace frota;
using namespace frota::report;

TEST(CanvasPreview, PrintsOnlyFromItsButton)
{
    test::qtApp();
    QString why;
    if (!test::captureQueuesReady(&why))
        GTEST_SKIP() << why.toStdString();
    test::TempHome home;
    const QString queue = QString::fromLatin1(test::kRawQueue);
    ui::FakeUiServices ui;
    int pages = -1;
    bool press = false;
    ui.onDialog = [&](QDialog *dialog) {
        auto *preview = qobject_cast<ui::ReportPreview *>(dialog);
        if (!preview)
            return int(QDialog::Rejected);
        pages = preview->pageCount();
        if (press)
            preview->printAction()->trigger();
        return int(QDialog::Rejected);
    };

    CanvasDocument doc;
    doc.printerName = queue;
    doc.preview = true;
    doc.lines = {QStringLiteral("VENDA"), QString(40, QLatin1Char('-')), QStringLiteral("FATURA: 0000000057")};
    QString error;

    press = true;
    doc.title = test::uniqueJobTitle("Dravo Vendas");
    ASSERT_TRUE(printCanvas(doc, &error)) << error.toStdString();
    EXPECT_EQ(pages, 1);
    EXPECT_TRUE(ui.messages.empty()) << ui.lastMessage().toStdString();
    EXPECT_TRUE(test::capturedJob(queue, doc.title, 60000).startsWith("%PDF"));

    // Closed without printing: the job of a document printed after it arrives alone.
    press = false;
    pages = -1;
    const QString previewed = test::uniqueJobTitle("Dravo Vendas");
    doc.title = previewed;
    ASSERT_TRUE(printCanvas(doc, &error)) << error.toStdString();
    EXPECT_EQ(pages, 1);
    doc.preview = false;
    doc.title = test::uniqueJobTitle("Dravo Vendas");
    ASSERT_TRUE(printCanvas(doc, &error)) << error.toStdString();
    EXPECT_FALSE(test::capturedJob(queue, doc.title, 60000).isEmpty());
    EXPECT_TRUE(test::capturedJob(queue, previewed, 0).isEmpty());

    // A print refused from the preview is shown there.
    press = true;
    doc.preview = true;
    doc.printerName = QString::fromLatin1(test::kRejectQueue);
    ASSERT_TRUE(printCanvas(doc, &error)) << error.toStdString();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].icon, ui::MsgIcon::Error);
}
