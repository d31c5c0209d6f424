#include "platform/ui/ReportPreview.h"

#include <QAction>
#include <QEvent>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QScrollBar>
#include <algorithm>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QVBoxLayout>

#include "core/AppFolder.h"
#include "platform/report/Report.h"
#include "platform/report/ReportPainter.h"
#include "platform/ui/UiServices.h"

namespace frota::ui {

using report::Document;
using report::PagePainter;

namespace {

enum class ZoomPicture { FitWidth, FitPage, In, Out };

// The zoom buttons' pictures, drawn by the program (a page with the width or the whole page
// marked; a magnifying glass with plus or minus) at the bar's sizes, so that they look alike
// whatever the desktop's style and icon theme.
QIcon zoomIcon(ZoomPicture kind, const QPalette &palette)
{
    QIcon icon;
    for (const int side : {16, 24, 32}) {
        QPixmap pixmap(side, side);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(side / 24.0, side / 24.0);
        const QColor ink = palette.color(QPalette::Active, QPalette::WindowText);
        QPen pen(ink, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        p.setPen(pen);
        if (kind == ZoomPicture::FitWidth || kind == ZoomPicture::FitPage) {
            p.setBrush(palette.color(QPalette::Active, QPalette::Base));
            p.drawRect(QRectF(5, 2.5, 14, 19));
            p.setBrush(ink);
            if (kind == ZoomPicture::FitWidth) {
                // A double arrow from edge to edge.
                p.drawLine(QPointF(7.5, 12), QPointF(16.5, 12));
                p.drawPolygon(QPolygonF{QPointF(6.5, 12), QPointF(9.5, 9.5), QPointF(9.5, 14.5)});
                p.drawPolygon(QPolygonF{QPointF(17.5, 12), QPointF(14.5, 9.5), QPointF(14.5, 14.5)});
            } else {
                // The four corners marked.
                p.setBrush(Qt::NoBrush);
                p.drawPolyline(QPolygonF{QPointF(8, 9), QPointF(8, 6), QPointF(11, 6)});
                p.drawPolyline(QPolygonF{QPointF(13, 6), QPointF(16, 6), QPointF(16, 9)});
                p.drawPolyline(QPolygonF{QPointF(16, 15), QPointF(16, 18), QPointF(13, 18)});
                p.drawPolyline(QPolygonF{QPointF(11, 18), QPointF(8, 18), QPointF(8, 15)});
            }
        } else {
            // A magnifying glass with plus or minus.
            p.setBrush(palette.color(QPalette::Active, QPalette::Base));
            p.drawEllipse(QPointF(10, 10), 7, 7);
            pen.setWidthF(3);
            p.setPen(pen);
            p.drawLine(QPointF(15.5, 15.5), QPointF(21, 21));
            pen.setWidthF(1.8);
            p.setPen(pen);
            p.drawLine(QPointF(6.5, 10), QPointF(13.5, 10));
            if (kind == ZoomPicture::In)
                p.drawLine(QPointF(10, 6.5), QPointF(10, 13.5));
        }
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace

ReportPreview::ReportPreview(const Document &doc, std::function<void(QWidget *)> print, QWidget *parent)
    : QDialog(parent), m_own(std::make_unique<report::DocumentPages>(doc)), m_source(*m_own), m_printFn(std::move(print)),
      m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    build();
}

ReportPreview::ReportPreview(report::PageSource &pages, std::function<void(QWidget *)> print, QWidget *parent)
    : QDialog(parent), m_source(pages), m_printFn(std::move(print)), m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    build();
}

const Document &ReportPreview::document() const
{
    return m_source.document();
}

void ReportPreview::paintPages(QPrinter *printer)
{
    // Every page takes its place in the view; only the current one and its neighbours are
    // drawn (a page is asked for before the document, whose fonts grow with the pages laid out).
    const int count = m_source.pageCount();
    const int current = std::clamp(m_view->currentPage(), 1, std::max(1, count)) - 1;
    m_drawn.clear();
    for (int i = std::max(0, current - 1); i <= std::min(count - 1, current + 1); ++i)
        if (m_source.page(i))
            m_drawn.insert(i);
    QPainter painter(printer);
    PagePainter pages(printer->resolution() / 25.4);
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            printer->newPage();
        if (!m_drawn.count(i))
            continue;
        if (const report::Page *page = m_source.page(i))
            pages.paint(painter, *page, m_source.document());
    }
}

void ReportPreview::drawCurrentWhenMissing()
{
    // Scrolled or moved to a page not drawn yet: drawn once the event that moved there is over.
    if (m_redrawQueued || m_source.pageCount() == 0 || m_drawn.count(m_view->currentPage() - 1))
        return;
    m_redrawQueued = true;
    QMetaObject::invokeMethod(this, [this] {
        m_redrawQueued = false;
        if (!m_drawn.count(m_view->currentPage() - 1))
            m_view->updatePreview();
    }, Qt::QueuedConnection);
}

void ReportPreview::build()
{
    const Document &doc = m_source.document();
    setObjectName(QStringLiteral("ReportPreview"));
    setWindowTitle(QStringLiteral("Visualizar: %1").arg(doc.title));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    report::setUpPrinter(*m_printer, doc);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("barraVisualizacao"));
    // Pictures only, with the caption as the hint, but for printing, saving and closing: every
    // button of the bar fits in a window 1024 pixels wide.
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_view = new QPrintPreviewWidget(m_printer.get(), this);
    m_view->setViewMode(QPrintPreviewWidget::SinglePageView);
    connect(m_view, &QPrintPreviewWidget::paintRequested, this, &ReportPreview::paintPages);
    connect(m_view, &QPrintPreviewWidget::previewChanged, this, &ReportPreview::drawCurrentWhenMissing);
    connect(m_view, &QPrintPreviewWidget::previewChanged, this, &ReportPreview::updatePageLabel);

    auto icon = [this](const char *theme, QStyle::StandardPixmap fallback) {
        return QIcon::fromTheme(QLatin1String(theme), style()->standardIcon(fallback));
    };
    m_print = bar->addAction(icon("document-print", QStyle::SP_DialogOkButton), QStringLiteral("Imprimir"));
    m_print->setObjectName(QStringLiteral("actImprimir"));
    connect(m_print, &QAction::triggered, this, [this] {
        if (m_printFn)
            m_printFn(this);
    });
    m_save = bar->addAction(icon("document-save-as", QStyle::SP_DialogSaveButton), QStringLiteral("Salvar"), this,
                            &ReportPreview::save);
    m_save->setObjectName(QStringLiteral("actSalvar"));
    bar->addSeparator();
    bar->addAction(icon("go-first", QStyle::SP_MediaSkipBackward), QStringLiteral("Primeira"), this,
                   [this] { m_view->setCurrentPage(1); updatePageLabel(); });
    bar->addAction(icon("go-previous", QStyle::SP_ArrowLeft), QStringLiteral("Anterior"), this,
                   [this] { m_view->setCurrentPage(m_view->currentPage() - 1); updatePageLabel(); });
    m_pageLabel = new QLabel(this);
    m_pageLabel->setMargin(6);
    bar->addWidget(m_pageLabel);
    bar->addAction(icon("go-next", QStyle::SP_ArrowRight), QStringLiteral("Próxima"), this,
                   [this] { m_view->setCurrentPage(m_view->currentPage() + 1); updatePageLabel(); });
    bar->addAction(icon("go-last", QStyle::SP_MediaSkipForward), QStringLiteral("Última"), this,
                   [this] { m_view->setCurrentPage(m_view->pageCount()); updatePageLabel(); });
    bar->addSeparator();
    bar->addAction(zoomIcon(ZoomPicture::FitWidth, palette()), QStringLiteral("Largura da página"), m_view,
                   &QPrintPreviewWidget::fitToWidth);
    bar->addAction(zoomIcon(ZoomPicture::FitPage, palette()), QStringLiteral("Página inteira"), m_view,
                   &QPrintPreviewWidget::fitInView);
    bar->addAction(zoomIcon(ZoomPicture::In, palette()), QStringLiteral("Ampliar"), this, [this] { m_view->zoomIn(); });
    bar->addAction(zoomIcon(ZoomPicture::Out, palette()), QStringLiteral("Reduzir"), this, [this] { m_view->zoomOut(); });
    bar->addSeparator();
    QAction *close = bar->addAction(icon("window-close", QStyle::SP_DialogCloseButton), QStringLiteral("Fechar"));
    close->setObjectName(QStringLiteral("actFechar"));
    connect(close, &QAction::triggered, this, &QDialog::accept);
    for (QAction *a : {m_print, m_save, close}) {
        if (auto *b = qobject_cast<QToolButton *>(bar->widgetForAction(a)))
            b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }

    layout->addWidget(bar);
    layout->addWidget(m_view, 1);
    resize(900, 700);
    setWindowState(windowState() | Qt::WindowMaximized);
    if (m_source.document().previewZoom == report::PreviewZoom::Actual) {
        m_view->setZoomMode(QPrintPreviewWidget::CustomZoom);
        m_view->setZoomFactor(1.0);
    } else {
        m_view->fitToWidth();
    }
    m_view->updatePreview();
    updatePageLabel();

    // The view fits the pages again whenever it is shown or resized, centring the current page;
    // the top of that page is shown once it has done so.
    m_pages = m_view->findChild<QGraphicsView *>();
    if (m_pages) {
        m_pages->installEventFilter(this);
        // Moving to another page (the buttons, the scroll bars, the wheel) scrolls the view: the
        // page that comes into view is drawn then.
        for (QScrollBar *bar : {m_pages->verticalScrollBar(), m_pages->horizontalScrollBar()})
            connect(bar, &QScrollBar::valueChanged, this, &ReportPreview::drawCurrentWhenMissing);
    }
}

bool ReportPreview::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_pages && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        QMetaObject::invokeMethod(this, &ReportPreview::showTopOfPage, Qt::QueuedConnection);
    return QDialog::eventFilter(watched, event);
}

void ReportPreview::showTopOfPage()
{
    if (!m_pages || !m_pages->scene())
        return;
    QList<QGraphicsItem *> pages;
    for (QGraphicsItem *item : m_pages->scene()->items())
        if (!item->parentItem())
            pages << item;
    if (pages.isEmpty())
        return;
    std::sort(pages.begin(), pages.end(), [](const QGraphicsItem *a, const QGraphicsItem *b) {
        return a->sceneBoundingRect().top() < b->sceneBoundingRect().top();
    });
    const int index = std::clamp(m_view->currentPage() - 1, 0, int(pages.size()) - 1);
    const QRect page = m_pages->mapFromScene(pages.at(index)->sceneBoundingRect()).boundingRect();
    constexpr int margin = 10;
    QScrollBar *vertical = m_pages->verticalScrollBar();
    vertical->setValue(vertical->value() + page.top() - margin);
    // A page wider than the window shows its left edge.
    if (page.width() > m_pages->viewport()->width()) {
        QScrollBar *horizontal = m_pages->horizontalScrollBar();
        horizontal->setValue(horizontal->value() + page.left() - margin);
    }
}

ReportPreview::~ReportPreview() = default;

void ReportPreview::save()
{
    // PDF unless the name chosen ends in ".xls" or ".rtf"; a name without one of the three
    // extensions gets ".pdf".
    const QString folder = frota::applicationFolder() + QStringLiteral("/Temporario");
    QDir().mkpath(folder);
    QString title = document().title;
    title.replace(QRegularExpression(QStringLiteral("[\\\\/:*?\"<>|]")), QStringLiteral("_"));
    const QString proposed = QDir(folder).filePath((title.trimmed().isEmpty() ? QStringLiteral("Relatorio") : title.trimmed())
                                                   + QStringLiteral(".pdf"));
    QString chosen = services().saveFileName(this, QStringLiteral("Salvar como"), proposed,
                                             QStringLiteral("Acrobat Reader (*.pdf);;Microsoft Excel (*.xls);;"
                                                            "Microsoft Word (*.rtf)"));
    if (chosen.isEmpty())
        return;
    const QString extension = QFileInfo(chosen).suffix().toLower();
    if (extension != QLatin1String("pdf") && extension != QLatin1String("xls") && extension != QLatin1String("rtf"))
        chosen += QStringLiteral(".pdf");
    QString error;
    if (!report::saveDocument(m_source, chosen, &error))
        services().message(this, error, MsgIcon::Error);
}

int ReportPreview::pageCount() const
{
    return m_view->pageCount();
}

void ReportPreview::updatePageLabel()
{
    if (m_pageLabel)
        m_pageLabel->setText(QStringLiteral("Página %1 de %2").arg(m_view->currentPage()).arg(m_view->pageCount()));
}

namespace {

// The preview shown modally; what its print button could not print goes to an error box.
void mostrarPrevia(report::PageSource &pages, const std::function<QString(QWidget *)> &print, QWidget *parent)
{
    ReportPreview dialog(pages, [&print](QWidget *w) {
        const QString error = print(w);
        if (!error.isEmpty())
            services().message(w, error, MsgIcon::Error);
    }, parent);
    services().execDialog(&dialog);
}

} // namespace

void installReportWindows()
{
    report::ReportWindows windows;
    windows.preview = [](const Document &doc, const std::function<QString(QWidget *)> &print, QWidget *parent) {
        report::DocumentPages pages(doc);
        mostrarPrevia(pages, print, parent);
    };
    windows.previewPages = mostrarPrevia;
    windows.printDialog = [](QPrinter &printer, int pageCount, bool allowPrintToFile, QWidget *parent) {
        QPrintDialog dialog(&printer, parent);
        dialog.setOption(QAbstractPrintDialog::PrintToFile, allowPrintToFile);
        dialog.setMinMax(1, pageCount);
        return services().execDialog(&dialog) == QDialog::Accepted;
    };
    report::setReportWindows(std::move(windows));
}

} // namespace frota::ui
