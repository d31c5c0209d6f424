#include "platform/ui/ReportPreview.h"

#include <QAction>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

#include "platform/report/Report.h"
#include "platform/report/ReportPainter.h"
#include "platform/ui/UiServices.h"

namespace frota::ui {

using report::Document;
using report::PagePainter;

ReportPreview::ReportPreview(const Document &doc, std::function<void(QWidget *)> print, QWidget *parent)
    : QDialog(parent), m_doc(doc), m_printFn(std::move(print)), m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    setObjectName(QStringLiteral("ReportPreview"));
    setWindowTitle(QStringLiteral("Visualizar: %1").arg(doc.title));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    report::setUpPrinter(*m_printer, doc);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_view = new QPrintPreviewWidget(m_printer.get(), this);
    m_view->setViewMode(QPrintPreviewWidget::SinglePageView);
    connect(m_view, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter *printer) {
        QPainter painter(printer);
        PagePainter pages(m_doc, printer->resolution() / 25.4);
        for (int i = 0; i < static_cast<int>(m_doc.pages.size()); ++i) {
            if (i > 0)
                printer->newPage();
            pages.paint(painter, i);
        }
    });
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
    bar->addAction(icon("zoom-fit-width", QStyle::SP_TitleBarMaxButton), QStringLiteral("Largura da página"), m_view,
                   &QPrintPreviewWidget::fitToWidth);
    bar->addAction(icon("zoom-fit-best", QStyle::SP_TitleBarNormalButton), QStringLiteral("Página inteira"), m_view,
                   &QPrintPreviewWidget::fitInView);
    bar->addAction(icon("zoom-in", QStyle::SP_ArrowUp), QStringLiteral("Ampliar"), this, [this] { m_view->zoomIn(); });
    bar->addAction(icon("zoom-out", QStyle::SP_ArrowDown), QStringLiteral("Reduzir"), this, [this] { m_view->zoomOut(); });
    bar->addSeparator();
    QAction *close = bar->addAction(icon("window-close", QStyle::SP_DialogCloseButton), QStringLiteral("Fechar"));
    close->setObjectName(QStringLiteral("actFechar"));
    connect(close, &QAction::triggered, this, &QDialog::accept);

    layout->addWidget(bar);
    layout->addWidget(m_view, 1);
    resize(900, 700);
    setWindowState(windowState() | Qt::WindowMaximized);
    m_view->fitToWidth();
    m_view->updatePreview();
    updatePageLabel();
}

ReportPreview::~ReportPreview() = default;

int ReportPreview::pageCount() const
{
    return m_view->pageCount();
}

void ReportPreview::updatePageLabel()
{
    if (m_pageLabel)
        m_pageLabel->setText(QStringLiteral("Página %1 de %2").arg(m_view->currentPage()).arg(m_view->pageCount()));
}

void installReportWindows()
{
    report::ReportWindows windows;
    windows.preview = [](const Document &doc, const std::function<QString(QWidget *)> &print, QWidget *parent) {
        ReportPreview dialog(doc, [&print](QWidget *w) {
            const QString error = print(w);
            if (!error.isEmpty())
                services().message(w, error, MsgIcon::Error);
        }, parent);
        services().execDialog(&dialog);
    };
    windows.printDialog = [](QPrinter &printer, int pageCount, bool allowPrintToFile, QWidget *parent) {
        QPrintDialog dialog(&printer, parent);
        dialog.setOption(QAbstractPrintDialog::PrintToFile, allowPrintToFile);
        dialog.setMinMax(1, pageCount);
        return services().execDialog(&dialog) == QDialog::Accepted;
    };
    report::setReportWindows(std::move(windows));
}

} // namespace frota::ui
