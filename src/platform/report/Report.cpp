/*
 * Runs a report template against its named pipelines and sends the result to the preview, to a
 * printer, or to PDF, RTF or XLS files. Each output restarts the pipelines and then either lays
 * out the whole Document or streams pages one at a time into a sink (layoutStream). When a
 * component shows the page count, a counting pass runs first. PdfPageWriter and PrinterPageWriter
 * paint the pages, and saveWith writes files through QSaveFile, so a failed export leaves no file
 * behind. PagesOnDemand serves the paged preview: it keeps a few pages around the one shown and
 * lays out others again from the start. The preview and print dialog windows are installed through
 * ReportWindows.
 */
#include "platform/report/Report.h"

#include <limits>
#include <map>
#include <optional>
#include <QFileInfo>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSaveFile>

#include "platform/print/PrinterNames.h"
#include "platform/report/ReportLayout.h"
#include "platform/report/ReportPainter.h"
#include "platform/report/ReportTemplate.h"
#include "platform/report/RtfWriter.h"
#include "platform/report/XlsWriter.h"

namespace frota::report {

namespace {

QPageSize pageSizeOf(const Document &doc)
{
    // Custom sizes are checked first, so a custom roll gets an exact size with no name. Any other
    // page that is not a roll is A4, whatever its width and height say.
    if (doc.page.custom)
        return QPageSize(QSizeF(doc.page.width, doc.page.height), QPageSize::Millimeter, QString(),
                         QPageSize::ExactMatch);
    if (!doc.page.roll)
        return QPageSize(QPageSize::A4);
    return QPageSize(QSizeF(doc.page.width, doc.page.height), QPageSize::Millimeter, QStringLiteral("Bobina"),
                     QPageSize::ExactMatch);
}

// Writes pages to a PDF as they come: the paper is set up from the first page's document.
class PdfPageWriter {
public:
    explicit PdfPageWriter(QIODevice &device) : m_device(device) {}

    bool add(const Page &page, const Document &doc)
    {
        // The first page sets up the whole file: title and paper come from its document, and later
        // pages keep that paper.
        if (!m_writer) {
            m_writer = std::make_unique<QPdfWriter>(&m_device);
            // The PagePainter scale below is dots per millimetre, dpi / 25.4, so it matches this
            // resolution.
            m_writer->setResolution(static_cast<int>(kMeasureDpi));
            m_writer->setCreator(QStringLiteral("Frota"));
            m_writer->setTitle(doc.title);
            m_writer->setPageLayout(QPageLayout(pageSizeOf(doc),
                                                doc.page.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                                QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
            // One painter is kept open across all pages; each later page only opens a new page on
            // the writer.
            if (!m_painter.begin(m_writer.get())) {
                m_error = QStringLiteral("o gerador de PDF não pôde começar.");
                return false;
            }
            m_pages = std::make_unique<PagePainter>(kMeasureDpi / 25.4);
        } else if (!m_writer->newPage()) {
            m_error = QStringLiteral("o gerador de PDF não pôde começar uma nova página.");
            return false;
        }
        m_pages->paint(m_painter, page, doc);
        return true;
    }

    // Ends the file; a document without pages still gets one, blank.
    bool finish(const Document &doc)
    {
        // A file without pages gets one blank page painted with this document's paper.
        if (!m_writer && !add(Page(), doc))
            return false;
        // Ending the painter is what completes the PDF on the device.
        if (!m_painter.end()) {
            m_error = QStringLiteral("falha ao terminar o PDF.");
            return false;
        }
        return true;
    }

    const QString &error() const { return m_error; }

private:
    QIODevice &m_device;
    std::unique_ptr<QPdfWriter> m_writer;
    QPainter m_painter;
    std::unique_ptr<PagePainter> m_pages;
    QString m_error;
};

// Paints pages on a printer one after the other, each on a sheet of its own.
class PrinterPageWriter {
public:
    explicit PrinterPageWriter(QPrinter &printer) : m_printer(printer) {}

    // Starts the print job; false with error() when the printer does not take it.
    bool begin()
    {
        if (!m_painter.begin(&m_printer)) {
            m_error = QStringLiteral("Não foi possível iniciar a impressão em \"%1\".").arg(m_printer.printerName());
            return false;
        }
        // The scale follows the printer's real resolution, in dots per millimetre.
        m_pages = std::make_unique<PagePainter>(m_printer.resolution() / 25.4);
        return true;
    }

    // The job starts with the first page when begin() was not called.
    bool add(const Page &page, const Document &doc)
    {
        if (!m_pages && !begin())
            return false;
        // The first page goes on the sheet the job starts with. For pages 1, 2 and 3, newPage runs
        // before 2 and before 3.
        if (m_painted++ > 0)
            m_printer.newPage();
        m_pages->paint(m_painter, page, doc);
        return true;
    }

    // Ends the job, when one was started.
    void end()
    {
        // m_pages is set only by a successful begin(), so a job that never started is not ended.
        if (m_pages)
            m_painter.end();
    }

    const QString &error() const { return m_error; }

private:
    QPrinter &m_printer;
    QPainter m_painter;
    std::unique_ptr<PagePainter> m_pages;
    int m_painted = 0;
    QString m_error;
};

// The pages of a printer's range: all, or from..to (1-based) as the print dialog set them.
std::pair<int, int> printRange(const QPrinter &printer, int pageCount)
{
    int from = 1, to = pageCount;
    // With "2 to 9" chosen on a 5-page document the range is {2, 5}. A toPage of 0 keeps the last
    // page, and a fromPage of 0 means every page.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        from = printer.fromPage();
        to = std::min(to, printer.toPage() > 0 ? printer.toPage() : to);
    }
    return {from, to};
}

template <typename F>
void forEachSection(Section &s, const F &f)
{
    // The section is visited before its subreports. Each subreport found in a band is visited
    // depth-first, in band order, in the same way.
    f(s);
    auto bands = [&](std::optional<Band> &b) {
        if (!b)
            return;
        for (Component &c : b->components)
            if (c.subReport)
                forEachSection(*c.subReport, f);
    };
    bands(s.title);
    bands(s.pageHeader);
    for (Group &g : s.groups) {
        bands(g.header);
        bands(g.footer);
    }
    bands(s.detail);
    bands(s.pageFooter);
    bands(s.summary);
}

template <typename F>
void forEachBand(Section &root, const F &f)
{
    // Every band of the main section and of each nested subreport is visited, in the order
    // forEachSection reaches them.
    forEachSection(root, [&](Section &s) {
        auto one = [&](std::optional<Band> &b) {
            if (b)
                f(*b);
        };
        one(s.title);
        one(s.pageHeader);
        for (Group &g : s.groups) {
            one(g.header);
            one(g.footer);
        }
        one(s.detail);
        one(s.pageFooter);
        one(s.summary);
    });
}

// True when some component shows the page count, so that the pages must be counted before they
// are written.
bool showsPageCount(Template &tpl)
{
    bool found = false;
    forEachBand(tpl.main, [&](Band &b) {
        // Only System components are checked: a page count component, an "N of M" component, or
        // any system format with "{pages}".
        for (const Component &c : b.components)
            if (c.kind == ComponentKind::System
                && (c.system == SystemValue::PageCount || c.system == SystemValue::PageNofM
                    || c.format.contains(QLatin1String("{pages}"))))
                found = true;
    });
    return found;
}

} // namespace

namespace {

ReportWindows &windowsInForce()
{
    // One function-local set serves the whole program; setReportWindows replaces it.
    static ReportWindows windows;
    return windows;
}

} // namespace

void setReportWindows(ReportWindows windows)
{
    windowsInForce() = std::move(windows);
}

const ReportWindows &reportWindows()
{
    return windowsInForce();
}

Report::Report(Template tpl) : m_tpl(std::move(tpl)) {}

Report::~Report() = default;

std::unique_ptr<Report> Report::load(const QString &path, QString *error)
{
    auto t = loadTemplate(path, error);
    if (!t)
        return nullptr;
    return std::make_unique<Report>(std::move(*t));
}

std::unique_ptr<Report> Report::fromJson(const QByteArray &json, QString *error)
{
    auto t = parseTemplate(json, error);
    if (!t)
        return nullptr;
    return std::make_unique<Report>(std::move(*t));
}

void Report::addPipeline(std::shared_ptr<DataPipeline> pipeline)
{
    // Keys are upper-cased: names differing only in case replace each other. A null pipeline is
    // ignored.
    if (pipeline)
        m_pipelines.insert(pipeline->userName().toUpper(), std::move(pipeline));
}

void Report::removePipeline(const QString &userName)
{
    m_pipelines.remove(userName.toUpper());
}

DataPipeline *Report::pipeline(const QString &userName) const
{
    const auto it = m_pipelines.constFind(userName.toUpper());
    return it == m_pipelines.constEnd() ? nullptr : it->get();
}

DataPipeline *Report::dataPipeline() const
{
    // With no main pipeline named, dataPipeline() is null, and hasNoData() then answers true.
    if (m_tpl.main.pipeline.isEmpty())
        return nullptr;
    return pipeline(m_tpl.main.pipeline);
}

bool Report::hasNoData() const
{
    DataPipeline *p = dataPipeline();
    return !p || p->isEmpty();
}

Component *Report::component(const QString &name)
{
    // Returns the first case-insensitive match in forEachBand order, subreports included; null
    // when none.
    Component *found = nullptr;
    forEachBand(m_tpl.main, [&](Band &b) {
        for (Component &c : b.components)
            if (!found && c.name.compare(name, Qt::CaseInsensitive) == 0)
                found = &c;
    });
    return found;
}

Band *Report::band(const QString &name)
{
    Band *found = nullptr;
    forEachBand(m_tpl.main, [&](Band &b) {
        if (!found && b.name.compare(name, Qt::CaseInsensitive) == 0)
            found = &b;
    });
    return found;
}

Group *Report::group(const QString &name)
{
    Group *found = nullptr;
    forEachSection(m_tpl.main, [&](Section &s) {
        for (Group &g : s.groups)
            if (!found && g.name.compare(name, Qt::CaseInsensitive) == 0)
                found = &g;
    });
    return found;
}

bool Report::setBeforePrint(const QString &bandName, std::function<void()> callback)
{
    Band *b = band(bandName);
    // An unknown band name returns false and stores nothing; a known band's earlier callback is
    // replaced.
    if (!b)
        return false;
    b->beforePrint = std::move(callback);
    return true;
}

void Report::restartPipelines()
{
    for (const auto &p : std::as_const(m_pipelines))
        p->restart();
}

bool Report::layoutInto(Document &doc)
{
    m_error.clear();
    try {
        // A fixed m_now gives every layout the same print date; otherwise the current time is
        // used.
        const QDateTime now = m_now.isValid() ? m_now : QDateTime::currentDateTime();
        restartPipelines();
        doc = layoutReport(m_tpl, [this](const QString &n) { return pipeline(n); }, now);
    } catch (const std::exception &e) {
        return fail(QStringLiteral("Erro ao montar o relatório %1: %2").arg(m_tpl.name, QString::fromLocal8Bit(e.what())));
    }
    // Warnings are copied only from a successful layout.
    m_warnings = doc.warnings;
    return true;
}

bool Report::layoutStream(bool count, const std::function<bool(int pageCount)> &ready, const PageSink &sink,
                          Document *info)
{
    m_error.clear();
    try {
        const QDateTime now = m_now.isValid() ? m_now : QDateTime::currentDateTime();
        const PipelineLookup lookup = [this](const QString &n) { return pipeline(n); };
        PageBreaks breaks;
        // Counting is forced when the template shows the page count, even if the caller did not
        // ask for it.
        count = count || showsPageCount(m_tpl);
        if (count) {
            // Most documents that show "page N of M" are one page long: the counting pass lays
            // that page out, and then it is the whole output.
            std::optional<Page> first;
            restartPipelines();
            Document doc = countPagesLayingOutOne(m_tpl, lookup, now, [&first](Page &&page, const Document &) {
                first = std::move(page);
                return true;
            }, &breaks);
            // With one counted page, that page is handed over and no second pass runs. ready(1)
            // can still stop the output before it.
            if (breaks.size() == 1 && first) {
                if (ready && !ready(1))
                    return false;
                sink(std::move(*first), doc);   // the only page: whether the sink wants more does not matter
                m_warnings = doc.warnings;
                if (info)
                    *info = std::move(doc);
                return true;
            }
        }
        // ready gets the page count, or -1 when the pages were not counted; a false answer ends
        // the output with nothing laid out.
        if (ready && !ready(count ? static_cast<int>(breaks.size()) : -1))
            return false;
        restartPipelines();
        // The breaks found while counting are handed over, so "page N of M" can be filled as the
        // pages are laid out.
        Document doc = layoutPages(m_tpl, lookup, now, sink, count ? &breaks : nullptr);
        m_warnings = doc.warnings;
        if (info)
            *info = std::move(doc);
    } catch (const std::exception &e) {
        return fail(QStringLiteral("Erro ao montar o relatório %1: %2").arg(m_tpl.name, QString::fromLocal8Bit(e.what())));
    }
    return true;
}

Document Report::layout()
{
    Document doc;
    // On failure the returned Document is default-constructed, and the reason is in m_error.
    layoutInto(doc);
    return doc;
}

namespace {

// Writes `fileName` through `writer` under a temporary name that takes the chosen name only when
// complete; false with `error` set (by the writer or here) otherwise.
bool saveWith(const QString &fileName, const std::function<bool(QIODevice &)> &writer, QString &error)
{
    // Blank names are rejected before QSaveFile is created.
    if (fileName.trimmed().isEmpty()) {
        error = QStringLiteral("Nome do arquivo não informado.");
        return false;
    }
    if (QFileInfo(fileName).isDir()) {
        error = QStringLiteral("Não foi possível gravar o arquivo \"%1\": é uma pasta.").arg(fileName);
        return false;
    }
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        error = QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(fileName, file.errorString());
        return false;
    }
    if (!writer(file)) {
        file.cancelWriting();
        // A message already set by the writer is kept. Report::saveFile passes m_error here, so
        // the message the writer wrote into it survives.
        file.commit();  // discards the temporary file
        if (error.isEmpty())
            error = QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(fileName, file.errorString());
        return false;
    }
    // Committing is what renames the temporary file to the chosen name.
    if (!file.commit()) {
        error = QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(fileName, file.errorString());
        return false;
    }
    return true;
}

} // namespace

bool Report::saveFile(const QString &fileName, const std::function<bool(QIODevice &)> &writer)
{
    m_error.clear();
    // Exceptions from the writer become m_error and a false result, so saveWith discards the
    // temporary file.
    return saveWith(fileName, [&](QIODevice &dev) {
        try {
            return writer(dev);
        } catch (const std::exception &e) {
            m_error = QStringLiteral("Erro ao montar o relatório %1: %2").arg(m_tpl.name, QString::fromLocal8Bit(e.what()));
            return false;
        }
    }, m_error);
}

bool Report::exportPdf(const QString &fileName)
{
    // Each page is written as soon as it is laid out.
    return saveFile(fileName, [&](QIODevice &dev) {
        PdfPageWriter pdf(dev);
        Document info;
        // A false sink answer does not make layoutStream fail, so the writer's own error is
        // checked below.
        if (!layoutStream(false, {}, [&pdf](Page &&page, const Document &doc) { return pdf.add(page, doc); }, &info))
            return false;
        if (!pdf.error().isEmpty() || !pdf.finish(info)) {
            m_error = QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(fileName, pdf.error());
            return false;
        }
        return true;
    });
}

bool Report::exportRtf(const QString &fileName)
{
    Document doc;
    // The document is laid out before the file is opened, so a layout failure creates no file.
    if (!layoutInto(doc))
        return false;
    return saveFile(fileName, [&](QIODevice &dev) {
        const QByteArray bytes = writeRtf(doc);
        // A short write returns false, and saveWith then discards the file.
        return dev.write(bytes) == bytes.size();
    });
}

bool Report::exportXls(const QString &fileName)
{
    Document doc;
    if (!layoutInto(doc))
        return false;
    return saveFile(fileName, [&](QIODevice &dev) {
        const QByteArray bytes = writeXls(doc);
        return dev.write(bytes) == bytes.size();
    });
}

bool Report::choosePrinter(QPrinter &printer)
{
    // A printer name as the Windows programs store it stands for the queue frota.ini maps it to.
    const QString name = print::mapPrinterName(m_printerName).trimmed();
    // An unknown queue fails. An empty name uses the default destination and fails only when there
    // is neither a default printer nor any installed printer.
    if (!name.isEmpty()) {
        if (QPrinterInfo::printerInfo(name).isNull())
            return fail(QStringLiteral("Impressora \"%1\" não encontrada.").arg(name));
        printer.setPrinterName(name);
    } else if (QPrinterInfo::defaultPrinter().isNull() && QPrinterInfo::availablePrinters().isEmpty()) {
        return fail(QStringLiteral("Nenhuma impressora instalada."));
    }
    return true;
}

bool Report::printPages(bool withDialog, QWidget *parent)
{
    m_error.clear();
    QPrinter printer(QPrinter::HighResolution);
    if (!choosePrinter(printer))
        return false;
    Document paper;
    // The paper is set up from the template alone, before any page is laid out.
    paper.title = m_tpl.title;
    paper.page = m_tpl.page;
    setUpPrinter(printer, paper);
    printer.setCopyCount(m_copies);
    const ReportWindows &windows = reportWindows();
    // A dialog is shown only when one is asked for and one is installed. Its presence also makes
    // layoutStream count the pages first.
    const bool dialog = withDialog && windows.printDialog;

    // The print dialog offers the pages by number, so they are counted first.
    std::pair<int, int> range{1, std::numeric_limits<int>::max()};
    bool cancelled = false;
    const auto ready = [&](int pageCount) {
        // The flag tells a cancel apart from a layout failure. A false answer from ready makes
        // layoutStream return false.
        if (dialog && !windows.printDialog(printer, pageCount, m_allowPrintToFile, parent)) {
            cancelled = true;
            return false;
        }
        // Only pages chosen by number limit the output: "all pages" prints every page laid out,
        // also those of rows added after the count.
        if (pageCount >= 0 && printer.printRange() == QPrinter::PageRange)
            range = printRange(printer, pageCount);
        return true;
    };
    PrinterPageWriter out(printer);
    int number = 0;
    // Pages are numbered from 1, and those before the range are laid out but not printed.
    // Returning false after the range stops the layout: for {3, 4}, pages 1 and 2 are skipped, 3
    // and 4 are printed, and page 5 ends the pass.
    const auto sink = [&](Page &&page, const Document &doc) {
        ++number;
        if (number < range.first)
            return true;
        if (number > range.second)
            return false;
        return out.add(page, doc);
    };
    const bool laidOut = layoutStream(dialog, ready, sink, nullptr);
    // The job is ended even when the layout failed, so a started job is always closed.
    out.end();
    // Checked before laidOut, so a cancel returns false with an empty errorString().
    if (cancelled)
        return false;   // no error: the user cancelled
    if (!laidOut)
        return false;
    if (!out.error().isEmpty())
        return fail(out.error());
    return true;
}

bool Report::printDocument(const Document &doc, bool withDialog, QWidget *parent)
{
    m_error.clear();
    QPrinter printer(QPrinter::HighResolution);
    if (!choosePrinter(printer))
        return false;
    setUpPrinter(printer, doc);
    printer.setCopyCount(m_copies);
    printer.setDocName(doc.title);
    const ReportWindows &windows = reportWindows();
    // The dialog offers the laid-out document's own page count.
    if (withDialog && windows.printDialog
        && !windows.printDialog(printer, static_cast<int>(doc.pages.size()), m_allowPrintToFile, parent))
        return false;  // cancelled: no error
    QString e;
    if (!paintDocument(printer, doc, &e))
        return fail(e);
    return true;
}

// A report's pages for the preview, laid out when asked for. The counting pass gives the
// page count (and the breaks the output pass fills "page N of M" from) and lays out the first
// pages, those the preview opens on; a page not kept is laid out by the output pass run again
// from the start, which keeps the pages around it and stops after them. One print date for every pass.
class PagesOnDemand : public PageSource {
public:
    explicit PagesOnDemand(Report &report)
        : m_report(report), m_now(report.m_now.isValid() ? report.m_now : QDateTime::currentDateTime()),
          m_lookup([&report](const QString &n) { return report.pipeline(n); })
    {
    }

    // The counting pass; false (with the report's error) when it fails.
    bool count()
    {
        try {
            // The pages shown first are laid out while counting, so the preview opens on them
            // without reading the data again.
            m_report.restartPipelines();
            // The first kAfter + 1 pages are kept: the page the preview opens on and the way on
            // from it.
            m_info = countPagesKeepingFirst(m_report.m_tpl, m_lookup, m_now, kAfter + 1, &m_breaks);
        } catch (const std::exception &e) {
            return m_report.fail(QStringLiteral("Erro ao montar o relatório %1: %2")
                                     .arg(m_report.m_tpl.name, QString::fromLocal8Bit(e.what())));
        }
        m_kept.clear();
        for (size_t i = 0; i < m_info.pages.size(); ++i)
            m_kept.emplace(static_cast<int>(i), std::move(m_info.pages[i]));
        m_info.pages.clear();
        m_report.m_warnings = m_info.warnings;
        return true;
    }

    const Document &document() const override { return m_info; }
    // The count comes from the breaks of the counting pass, not from the pages kept.
    int pageCount() const override { return static_cast<int>(m_breaks.size()); }

    bool eachPage(const std::function<bool(const Page &, const Document &)> &f) override
    {
        // One output pass, each page handed over as it is laid out.
        bool complete = true;
        // complete holds the last answer of f, so a false answer ends the pass and is returned.
        const PageSink sink = [&](Page &&page, const Document &doc) { return complete = f(page, doc); };
        try {
            m_report.restartPipelines();
            Document info = layoutPages(m_report.m_tpl, m_lookup, m_now, sink, &m_breaks);
            m_info = std::move(info);
        } catch (const std::exception &) {
            // A layout exception gives false here without setting the report's error.
            return false;
        }
        m_kept.clear();
        return complete;
    }

    Document whole() override
    {
        m_report.restartPipelines();
        m_kept.clear();
        // The whole document is laid out in one pass, for the formats that need every page at
        // once.
        return layoutReport(m_report.m_tpl, m_lookup, m_now);
    }

    const Page *page(int index) override
    {
        if (index < 0 || index >= pageCount())
            return nullptr;
        if (const auto it = m_kept.find(index); it != m_kept.end())
            return &it->second;
        // The pages just before (the way back) and a few after (the way on) are kept.
        const int first = std::max(0, index - kBefore);
        const int last = index + kAfter;
        m_kept.clear();
        int number = -1;
        const PageSink sink = [&](Page &&page, const Document &) {
            ++number;
            if (number >= first)
                m_kept.emplace(number, std::move(page));
            return number < last;
        };
        try {
            m_report.restartPipelines();
            Document info = layoutPages(m_report.m_tpl, m_lookup, m_now, sink, &m_breaks);
            // The pages were moved into m_kept, so only the document's other data is kept here.
            info.pages.clear();
            m_info = std::move(info);
            m_report.m_warnings = m_info.warnings;
        } catch (const std::exception &) {
            m_kept.clear();
            return nullptr;
        }
        const auto it = m_kept.find(index);
        // Still null when the pass produced fewer pages than were counted.
        return it == m_kept.end() ? nullptr : &it->second;
    }

private:
    static constexpr int kBefore = 2;
    static constexpr int kAfter = 5;
    Report &m_report;
    QDateTime m_now;
    PipelineLookup m_lookup;
    PageBreaks m_breaks;
    Document m_info;
    std::map<int, Page> m_kept;
};

bool Report::preview(QWidget *parent)
{
    const ReportWindows &windows = reportWindows();
    if (!windows.preview && !windows.previewPages)
        return fail(QStringLiteral("Este programa não tem a janela de visualização de relatórios."));
    m_error.clear();
    // Paged preview needs previewPages and a page that is not a roll. Otherwise the whole document
    // is laid out and shown through preview.
    if (windows.previewPages && !m_tpl.page.roll) {
        PagesOnDemand pages(*this);
        if (!pages.count())
            return false;
        // Printed from the preview: laid out again page by page straight to the printer.
        windows.previewPages(pages, [this](QWidget *w) {
            // The preview's print callback returns an empty text on success, or the report's error
            // for the window to show.
            if (printPages(m_showPrintDialog, w))
                return QString();
            return m_error;
        }, parent);
        // Errors from printing inside the preview are cleared once the preview call returns.
        m_error.clear();
        return true;
    }
    if (!windows.preview)
        return fail(QStringLiteral("Este programa não tem a janela de visualização de relatórios."));
    Document doc;
    if (!layoutInto(doc))
        return false;
    windows.preview(doc, [this, &doc](QWidget *w) {
        // Printing from this preview uses the laid-out document as it is, with no second layout.
        return printDocument(doc, m_showPrintDialog, w) ? QString() : m_error;
    }, parent);
    m_error.clear();
    return true;
}

bool Report::print(QWidget *parent)
{
    m_error.clear();
    switch (m_device) {
    case DeviceType::Screen:
        return preview(parent);
    case DeviceType::Printer: {
        // A page that is not a roll is printed while it is laid out.
        if (!m_tpl.page.roll)
            return printPages(m_showPrintDialog, parent);
        // A roll's length is known when its content is: laid out whole first.
        Document doc;
        if (!layoutInto(doc))
            return false;
        return printDocument(doc, m_showPrintDialog, parent);
    }
    case DeviceType::Pdf:
        return exportPdf(m_fileName);
    case DeviceType::XlsData:
        return exportXls(m_fileName);
    case DeviceType::Rtf:
        return exportRtf(m_fileName);
    }
    // Reached only for a value outside the listed devices.
    return false;
}

bool writePdf(const Document &doc, QIODevice &device, QString *error)
{
    // The laid-out document is wrapped as a page source so both overloads share one path.
    DocumentPages pages(doc);
    return writePdf(pages, device, error);
}

bool writePdf(PageSource &pages, QIODevice &device, QString *error)
{
    PdfPageWriter pdf(device);
    QString problem;
    int number = 0;
    const bool complete = pages.eachPage([&](const Page &page, const Document &doc) {
        ++number;
        if (pdf.add(page, doc))
            return true;
        problem = pdf.error();
        return false;
    });
    if (!complete && problem.isEmpty())
        problem = QStringLiteral("a página %1 não pôde ser montada.").arg(number + 1);
    // The file is finished only when every page was written.
    if (problem.isEmpty() && !pdf.finish(pages.document()))
        problem = pdf.error();
    if (!problem.isEmpty() && error)
        *error = problem;
    return problem.isEmpty();
}

bool saveDocument(const Document &doc, const QString &fileName, QString *error)
{
    DocumentPages pages(doc);
    return saveDocument(pages, fileName, error);
}

bool saveDocument(PageSource &pages, const QString &fileName, QString *error)
{
    // The extension is compared in lower case. "xls" and "rtf" need the whole document; any other
    // name, "x.PDF" or "x.txt" alike, is written as a PDF.
    const QString extension = QFileInfo(fileName).suffix().toLower();
    QString message;
    // message serves both saveWith and writePdf, so a PDF error is kept rather than replaced by a
    // generic one.
    const bool ok = saveWith(fileName, [&](QIODevice &dev) {
        if (extension == QLatin1String("xls") || extension == QLatin1String("rtf")) {
            const Document doc = pages.whole();
            const QByteArray bytes = extension == QLatin1String("xls") ? writeXls(doc) : writeRtf(doc);
            return dev.write(bytes) == bytes.size();
        }
        return writePdf(pages, dev, &message);
    }, message);
    if (!ok && error)
        *error = message;
    return ok;
}

void setUpPrinter(QPrinter &printer, const Document &doc)
{
    // With full page, the painting origin is the corner of the paper, matching the zero margins
    // set for PDF files.
    printer.setFullPage(true);
    printer.setPageSize(pageSizeOf(doc));
    printer.setPageOrientation(doc.page.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer.setDocName(doc.title);
}

bool paintDocument(QPrinter &printer, const Document &doc, QString *error)
{
    PrinterPageWriter out(printer);
    if (!out.begin()) {
        if (error)
            *error = out.error();
        return false;
    }
    // An empty document gives the range {1, 0}, so the job is started and ended with no page
    // painted.
    const auto [first, last] = printRange(printer, static_cast<int>(doc.pages.size()));
    for (int number = first; number <= last; ++number)
        out.add(doc.pages[static_cast<size_t>(number - 1)], doc);
    out.end();
    return true;
}

} // namespace frota::report
