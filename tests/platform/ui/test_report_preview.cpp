// The report engine's windows: the preview of the laid-out pages and the print dialog.
#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPrintPreviewWidget>
#include <QPrinterInfo>
#include <QTemporaryDir>
#include <set>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QFileInfo>
#include <QDir>

#include "platform/report/Report.h"
#include "platform/ui/ReportPreview.h"
#include "platform/ui/UiServices.h"
#include "support/QtApp.h"
#include "support/ReportReaders.h"
#include "support/TempHome.h"

using namespace frota;
using namespace frota::report;
using namespace frota::test;
using frota::ui::ReportPreview;

namespace {

class ReportPreviewTest : public ::testing::Test {
protected:
    // Makes sure the Qt application exists before each test builds a report or a window.
    void SetUp() override { qtApp(); }
};

} // namespace

TEST_F(ReportPreviewTest, PreviewShowsThePagesAndPrintsFromThem)
{
    // 120 rows are enough to run past one page; the check below relies on that.
    std::vector<FuelRow> rows;
    for (int i = 0; i < 120; ++i)
        rows.push_back({i, "2024-01-10", "F", "V", "Pix", "DIESEL", "1.000", "5.000", "5.00", "1.00", "1.0"});
    auto rep = fuelReport(rows);
    const int pages = static_cast<int>(rep->layout().pages.size());
    ASSERT_GT(pages, 1);

    ui::FakeUiServices ui;
    int shownPages = -1;
    bool maximised = false;
    QStringList dialogs;
    // The fake calls this instead of running each modal dialog. It records the dialog's class and,
    // for the preview, presses Print from inside it. Returning Rejected closes the dialog.
    ui.onDialog = [&](QDialog *d) {
        dialogs << d->metaObject()->className();
        if (auto *preview = qobject_cast<ReportPreview *>(d)) {
            shownPages = preview->pageCount();
            // The window state is a set of flags, so the maximised flag is tested with a mask.
            maximised = preview->windowState() & Qt::WindowMaximized;
            preview->printAction()->trigger();
        }
        return int(QDialog::Rejected);
    };
    // Printing from the preview to a printer that does not exist says so.
    rep->setShowPrintDialog(false);
    rep->setPrinterName("Impressora_Inexistente");
    rep->setDeviceType(DeviceType::Screen);
    // On screen, print() succeeds because the preview was shown. The printer error raised inside
    // the preview is reported as one error message instead.
    EXPECT_TRUE(rep->print());
    EXPECT_EQ(shownPages, pages);
    EXPECT_TRUE(maximised);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Impressora \"Impressora_Inexistente\" não encontrada.");
    EXPECT_EQ(ui.messages[0].icon, ui::MsgIcon::Error);

    // Straight to that printer: the same error, returned.
    rep->setDeviceType(DeviceType::Printer);
    // Printing straight to the device returns false and keeps the same text in errorString, with
    // no message box.
    EXPECT_FALSE(rep->print());
    EXPECT_EQ(rep->errorString(), "Impressora \"Impressora_Inexistente\" não encontrada.");
}

TEST_F(ReportPreviewTest, CancellingThePrintDialogPrintsNothingAndIsNoError)
{
    // Skipped where the test print queue is not installed.
    if (QPrinterInfo::printerInfo("frota-test-raw").isNull())
        GTEST_SKIP() << "no CUPS test queue (scripts/start-test-services.sh)";
    auto rep = fuelReport();
    rep->setPrinterName("frota-test-raw");
    rep->setDeviceType(DeviceType::Printer);
    ui::FakeUiServices ui;
    QStringList shown;
    ui.onDialog = [&](QDialog *d) {
        shown << d->metaObject()->className();
        return int(QDialog::Rejected);
    };
    rep->setShowPrintDialog(true);
    // A cancelled print dialog returns false with an empty errorString, which tells it apart from
    // a failure. Only the print dialog appears, no preview.
    EXPECT_FALSE(rep->print());
    EXPECT_TRUE(rep->errorString().isEmpty());
    EXPECT_EQ(shown, QStringList{"QPrintDialog"});
}

namespace {

// The top edge of the first page in the preview's scrolling area, in pixels from the area's top.
int topoDaPrimeiraPagina(ReportPreview &preview)
{
    // The preview widget scrolls its pages in a QGraphicsView child; without one, or without its
    // scene, there is nothing to measure.
    QGraphicsView *area = preview.view()->findChild<QGraphicsView *>();
    // -1000 lies outside the 0–20 range the callers expect, so a missing view fails their checks.
    if (!area || !area->scene())
        return -1000;
    double topo = 1e9;
    QGraphicsItem *primeira = nullptr;
    // Only top-level items are compared, so parts nested inside a page do not count separately.
    // The item with the smallest scene top is taken as the first page.
    for (QGraphicsItem *item : area->scene()->items())
        if (!item->parentItem() && item->sceneBoundingRect().top() < topo) {
            topo = item->sceneBoundingRect().top();
            primeira = item;
        }
    // Maps the page's corner from scene coordinates into the scrolling area's pixels.
    return primeira ? area->mapFromScene(primeira->sceneBoundingRect().topLeft()).y() : -1000;
}

} // namespace

TEST_F(ReportPreviewTest, OpensAtTheTopOfTheFirstPageAtTheZoomTheReportAsks)
{
    std::vector<FuelRow> rows;
    for (int i = 0; i < 120; ++i)
        rows.push_back({i, "2024-01-10", "F", "V", "Pix", "DIESEL", "1.000", "5.000", "5.00", "1.00", "1.0"});
    // Each zoom builds a fresh report and preview, so one run does not carry zoom state into the
    // next.
    for (const PreviewZoom zoom : {PreviewZoom::PageWidth, PreviewZoom::Actual}) {
        SCOPED_TRACE(zoom == PreviewZoom::PageWidth ? "page width" : "100%");
        auto rep = fuelReport(rows);
        rep->model().previewZoom = zoom;
        const Document doc = rep->layout();
        ASSERT_GT(doc.pages.size(), 1u);
        ReportPreview preview(doc, {});
        preview.show();
        // Several event passes let the deferred layout and zoom of the shown preview settle before
        // measuring.
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        if (zoom == PreviewZoom::PageWidth) {
            EXPECT_EQ(preview.view()->zoomMode(), QPrintPreviewWidget::FitToWidth);
        } else {
            EXPECT_EQ(preview.view()->zoomMode(), QPrintPreviewWidget::CustomZoom);
            EXPECT_DOUBLE_EQ(preview.view()->zoomFactor(), 1.0);
        }
        // The page's top edge (the title, the company) shows without scrolling, also after the
        // window was shown small and then made larger (as a window manager maximises it).
        EXPECT_EQ(preview.view()->currentPage(), 1);
        const int topo = topoDaPrimeiraPagina(preview);
        // Allows up to 20 pixels of margin above the page, but no scrolling past its top edge.
        EXPECT_GE(topo, 0);
        EXPECT_LE(topo, 20);
        // Leaving the maximised state lets the explicit sizes apply: first small, then larger, as
        // a window manager might resize it.
        preview.setWindowState(Qt::WindowNoState);
        preview.resize(300, 200);
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        preview.resize(640, 480);
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        const int depois = topoDaPrimeiraPagina(preview);
        EXPECT_GE(depois, 0);
        EXPECT_LE(depois, 20);
    }
}

TEST_F(ReportPreviewTest, PagesAreLaidOutWhenShown)
{
    std::vector<FuelRow> rows;
    // 800 rows, half DIESEL and half ETANOL, lay out more than ten pages.
    for (int i = 0; i < 800; ++i)
        rows.push_back({i, "2024-01-10", "F", "V", "Pix", i < 400 ? "DIESEL" : "ETANOL", "1.000", "5.000", "5.00",
                        "1.00", "1.0"});
    auto rep = fuelReport(rows);
    // A fixed print time keeps the date on the pages the same in both PDFs being compared.
    rep->setPrintDateTime(QDateTime(QDate(2024, 2, 1), QTime(8, 30)));
    QTemporaryDir pasta;
    const QString inteiro = pasta.filePath("inteiro.pdf");
    // The whole report exported at once is the reference for the preview's pages.
    ASSERT_TRUE(rep->exportPdf(inteiro)) << qPrintable(rep->errorString());
    const int paginas = pdfPages(inteiro);
    ASSERT_GT(paginas, 10);

    qint64 detalhes = 0;
    // Counts each time the detail band is generated, to measure how much was laid out when the
    // preview opened.
    ASSERT_TRUE(rep->setBeforePrint("ppDetailBand1", [&] { ++detalhes; }));
    ui::installReportWindows();
    ui::FakeUiServices ui;
    std::set<int> aoAbrir, naUltima;
    qint64 detalhesAoAbrir = 0;
    QString paginasDaPrevia;
    ui.onDialog = [&](QDialog *d) {
        auto *previa = qobject_cast<ReportPreview *>(d);
        if (!previa)
            return int(QDialog::Rejected);
        previa->show();
        QApplication::processEvents();
        EXPECT_EQ(previa->pageCount(), paginas);
        // Page indices the preview has drawn so far, starting at 0.
        aoAbrir = previa->drawnPages();
        detalhesAoAbrir = detalhes;
        // The last page, through the toolbar's button.
        for (QAction *a : previa->findChildren<QAction *>())
            if (a->text() == QStringLiteral("Última"))
                a->trigger();
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        EXPECT_EQ(previa->view()->currentPage(), paginas);
        naUltima = previa->drawnPages();
        // Every page handed out by the preview, saved as its "Salvar" saves them.
        paginasDaPrevia = pasta.filePath("previa.pdf");
        QString erro;
        // Saving asks the preview for every page, including those not yet drawn.
        EXPECT_TRUE(saveDocument(previa->pages(), paginasDaPrevia, &erro)) << qPrintable(erro);
        return int(QDialog::Rejected);
    };
    rep->setDeviceType(DeviceType::Screen);
    ASSERT_TRUE(rep->print()) << qPrintable(rep->errorString());
    // Opened: the rows counted once, then only the first pages laid out.
    EXPECT_EQ(aoAbrir, (std::set<int>{0, 1}));
    EXPECT_GE(detalhesAoAbrir, qint64(rows.size()));
    // One full pass over the rows is allowed, plus part of another: for 800 rows, between 800 and
    // 1199 detail bands.
    EXPECT_LT(detalhesAoAbrir, qint64(rows.size()) * 3 / 2);
    // After jumping to the end, only the last two pages (indices paginas - 2 and paginas - 1) are
    // drawn.
    EXPECT_EQ(naUltima, (std::set<int>{paginas - 2, paginas - 1}));
    // The pages shown are those of the report, "page N of M" included.
    EXPECT_EQ(pdfPages(paginasDaPrevia), paginas);
    EXPECT_EQ(pdfText(paginasDaPrevia), pdfText(inteiro));
    // The total page count appears as text on the pages.
    EXPECT_TRUE(pdfText(inteiro).contains(QStringLiteral("%1").arg(paginas)));
}

// "Salvar" in the preview: PDF proposed in "Temporario"; the name's extension picks the format
// (the spreadsheet and RTF as well), a name without a known one gets ".pdf"; cancelling writes
// nothing. The PDF read back holds the report's text.
TEST_F(ReportPreviewTest, SaveWritesThePreviewedReportAsPdfByDefault)
{
    TempHome home;
    auto rep = fuelReport();
    ui::FakeUiServices ui;
    const struct {
        QString escolhido;   // empty: cancelled
        QString gravado;
    } casos[] = {
        {home.file("abast.pdf"), home.file("abast.pdf")},
        {home.file("sem extensao"), home.file("sem extensao.pdf")},
        {home.file("planilha.xls"), home.file("planilha.xls")},
        {home.file("texto.RTF"), home.file("texto.RTF")},
        {QString(), QString()},
    };
    // For each case, the report is opened on screen and Save is pressed inside the preview; the
    // queued file name answers the save dialog.
    for (const auto &c : casos) {
        SCOPED_TRACE(c.escolhido.toStdString());
        ui.clear();
        // Each round expects exactly one proposed path, so the list is cleared before it.
        ui.proposedPaths.clear();
        // With no name queued, the case stands for a cancelled save dialog.
        if (!c.escolhido.isEmpty())
            ui.fileNames.push_back(c.escolhido);
        ui.onDialog = [&](QDialog *d) {
            if (auto *preview = qobject_cast<ReportPreview *>(d))
                preview->saveAction()->trigger();
            return int(QDialog::Rejected);
        };
        rep->setDeviceType(DeviceType::Screen);
        ASSERT_TRUE(rep->print());
        EXPECT_TRUE(ui.messages.empty()) << ui.lastMessage().toStdString();
        ASSERT_EQ(ui.proposedPaths.size(), 1);
        EXPECT_EQ(QFileInfo(ui.proposedPaths.first()).absolutePath(), QDir(home.file("Temporario")).absolutePath());
        EXPECT_TRUE(ui.proposedPaths.first().endsWith(".pdf"));
        // The cancelled case checks only the proposed path.
        if (c.gravado.isEmpty())
            continue;
        ASSERT_TRUE(QFileInfo::exists(c.gravado));
        if (c.gravado.endsWith(".pdf")) {
            const QString text = pdfText(c.gravado);
            EXPECT_TRUE(text.contains("GASOLINA")) << text.toStdString();
            EXPECT_EQ(pdfPages(c.gravado), static_cast<int>(rep->layout().pages.size()));
        } else if (c.gravado.endsWith(".xls")) {
            std::vector<XlsSheet> sheets;
            QString error;
            EXPECT_TRUE(readXls(c.gravado, &sheets, &error)) << error.toStdString();
        } else {
            EXPECT_TRUE(rtfText(c.gravado).contains("GASOLINA"));
        }
    }
    // After all cases the folder holds just the four chosen files: the cancel left nothing, and
    // the name without an extension got ".pdf".
    QStringList files = QDir(home.path()).entryList(QDir::Files);
    files.sort();
    EXPECT_EQ(files, (QStringList{"abast.pdf", "planilha.xls", "sem extensao.pdf", "texto.RTF"}));
}

// A file that cannot be written is said, and nothing is left behind.
TEST_F(ReportPreviewTest, SaveThatFailsIsSaid)
{
    TempHome home;
    auto rep = fuelReport();
    ui::FakeUiServices ui;
    // The chosen path lies under folders that do not exist, so writing it must fail.
    ui.fileNames.push_back(home.file("nao/existe/abast.pdf"));
    ui.onDialog = [&](QDialog *d) {
        if (auto *preview = qobject_cast<ReportPreview *>(d))
            preview->saveAction()->trigger();
        return int(QDialog::Rejected);
    };
    ASSERT_TRUE(rep->print());
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_TRUE(ui.messages[0].text.startsWith("Não foi possível gravar o arquivo")) << ui.messages[0].text.toStdString();
    EXPECT_EQ(ui.messages[0].icon, ui::MsgIcon::Error);
    // The failed save did not create the missing folders.
    EXPECT_FALSE(QFileInfo::exists(home.file("nao")));
}

// At 1024 pixels every button of the preview's bar is on the bar, none behind its extension.
TEST_F(ReportPreviewTest, EveryBarButtonIsReachableAt1024Pixels)
{
    auto rep = fuelReport();
    const Document doc = rep->layout();
    ReportPreview preview(doc, {});
    // Leaving the maximised state lets the 1024 × 768 size apply.
    preview.setWindowState(Qt::WindowNoState);
    preview.resize(1024, 768);
    preview.show();
    QApplication::processEvents();
    auto *bar = preview.findChild<QToolBar *>("barraVisualizacao");
    ASSERT_TRUE(bar);
    // Each button's right edge is compared with this bar, so the bar must span the window's full
    // width.
    ASSERT_EQ(bar->width(), 1024);
    QStringList captions;
    for (QAction *a : bar->actions()) {
        if (a->isSeparator())
            continue;
        QWidget *w = bar->widgetForAction(a);
        ASSERT_TRUE(w);
        captions << a->text();
        EXPECT_TRUE(w->isVisible()) << a->text().toStdString();
        // A button whose right edge stays inside the bar's contents was not moved into the bar's
        // extension menu.
        EXPECT_LE(w->geometry().right(), bar->contentsRect().right()) << a->text().toStdString();
        EXPECT_TRUE(a->text().isEmpty() || a->toolTip() == a->text());   // the page label has no caption
    }
    EXPECT_TRUE(captions.contains("Salvar"));
    EXPECT_TRUE(captions.contains("Reduzir"));
    EXPECT_TRUE(captions.contains("Fechar"));
}

// The zoom buttons show pictures of the program's own: a page for the two fits, a magnifying
// glass for in and out; none of them the style's arrows or title-bar glyphs, and no two alike.
TEST_F(ReportPreviewTest, ZoomButtonsShowZoomPicturesOfTheirOwn)
{
    auto rep = fuelReport();
    const Document doc = rep->layout();
    ReportPreview preview(doc, {});
    preview.show();
    QApplication::processEvents();
    auto *bar = preview.findChild<QToolBar *>("barraVisualizacao");
    ASSERT_TRUE(bar);
    const QSize tamanho = bar->iconSize();
    // Icons are rendered at the bar's icon size and in ARGB32, so their alpha and their pixels can
    // be compared.
    const auto imagem = [&](const QIcon &i) { return i.pixmap(tamanho).toImage().convertToFormat(QImage::Format_ARGB32); };
    std::vector<QImage> doEstilo;
    // These are the style's arrows and title-bar glyphs, which none of the zoom icons may be.
    for (QStyle::StandardPixmap s : {QStyle::SP_ArrowUp, QStyle::SP_ArrowDown, QStyle::SP_TitleBarMaxButton,
                                     QStyle::SP_TitleBarNormalButton})
        doEstilo.push_back(imagem(preview.style()->standardIcon(s)));
    std::vector<QImage> vistas;
    for (const char *legenda : {"Largura da página", "Página inteira", "Ampliar", "Reduzir"}) {
        SCOPED_TRACE(legenda);
        QAction *acao = nullptr;
        // If more than one action has this caption, the last one found is used.
        for (QAction *a : bar->actions())
            if (a->text() == QString::fromUtf8(legenda))
                acao = a;
        ASSERT_TRUE(acao);
        const QImage vista = imagem(acao->icon());
        ASSERT_FALSE(vista.isNull());
        int pintados = 0;
        for (int y = 0; y < vista.height(); ++y)
            for (int x = 0; x < vista.width(); ++x)
                pintados += qAlpha(vista.pixel(x, y)) > 128 ? 1 : 0;
        // More than an eighth of the icon must be mostly opaque: for a 24 × 24 icon, over 72
        // pixels.
        EXPECT_GT(pintados, vista.width() * vista.height() / 8) << "figura quase vazia";
        for (const QImage &e : doEstilo)
            EXPECT_NE(vista, e);
        // Each icon is compared with those already checked, so the four icons give six pairs.
        for (const QImage &outra : vistas)
            EXPECT_NE(vista, outra);
        vistas.push_back(vista);
    }
}
