#pragma once
// A report: a template bound to named data pipelines, with the output settings the printing
// code drives (device, file name, print dialog, printer). One layout pass feeds every output.
//
//   auto rep = frota::report::Report::load(":/src/reports/templates/frota/abast_combustivel.json");
//   rep->addPipeline(abastPipeline);            // user name "DBPAbast", the template's master
//   rep->addPipeline(empresaPipeline);          // single-row: components read its first row
//   rep->component("ppLabel3")->setText("...");
//   rep->setBeforePrint("ppDetailBand1", [&] { rep->component("ppLine2")->setVisible(...); });
//   rep->setDeviceType(DeviceType::Pdf);
//   rep->setTextFileName("/tmp/x.pdf");
//   if (!rep->print()) show(rep->errorString());
//
// The preview and the print dialog are windows: the window layer supplies them
// (frota::ui::installReportWindows). Without them the engine runs headless: a preview fails
// with a message and a printer is used without asking.
//
// Failures are returned, never thrown: print() and the export functions give false and
// errorString() says why in Portuguese; a cancelled print dialog gives false with an empty
// errorString(). A file is written under a temporary name in its folder and renamed over the
// chosen name only when complete, so a failed export never leaves a partial file behind.

#include <functional>
#include <memory>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

#include "platform/report/DataPipeline.h"
#include "platform/report/ReportDocument.h"
#include "platform/report/ReportModel.h"

class QWidget;
class QPrinter;

namespace frota::report {

// Where print() sends the report (the original's device types "Screen", "Printer", "PDF",
// "XLSData", "RTF").
enum class DeviceType { Screen, Printer, Pdf, XlsData, Rtf };

// The pages a preview shows: the document's page set-up, fonts and count first, each page when
// it is shown.
class PageSource {
public:
    virtual ~PageSource() = default;
    // Title, page set-up, fonts and bands of the pages handed out so far (its own list of pages
    // may be empty).
    virtual const Document &document() const = 0;
    virtual int pageCount() const = 0;
    // Page `index` (from 0); nullptr when there is no such page or it could not be laid out.
    // The pointer stays valid until the next call.
    virtual const Page *page(int index) = 0;
    // Every page in order to `f` with the document it belongs to (false from `f` stops);
    // false when a page could not be laid out or `f` stopped.
    virtual bool eachPage(const std::function<bool(const Page &, const Document &)> &f)
    {
        for (int i = 0; i < pageCount(); ++i) {
            const Page *p = page(i);
            if (!p || !f(*p, document()))
                return false;
        }
        return true;
    }
    // The whole document with its pages (the spreadsheet and RTF need it whole).
    virtual Document whole() = 0;
};

// The pages of a document laid out whole.
class DocumentPages : public PageSource {
public:
    explicit DocumentPages(const Document &doc) : m_doc(doc) {}
    const Document &document() const override { return m_doc; }
    int pageCount() const override { return static_cast<int>(m_doc.pages.size()); }
    const Page *page(int index) override
    {
        return index >= 0 && index < pageCount() ? &m_doc.pages[static_cast<size_t>(index)] : nullptr;
    }
    Document whole() override { return m_doc; }

private:
    const Document &m_doc;
};

// The windows the engine shows, as the window layer supplies them.
struct ReportWindows {
    // Shows the preview of a laid-out document modally. Its print button calls print with the
    // preview as parent and shows the error print answers (empty: printed or cancelled).
    std::function<void(const Document &doc, const std::function<QString(QWidget *)> &print, QWidget *parent)> preview;
    // The same for a report whose pages are laid out as they are shown (a report previewed
    // through Report::preview); when missing, the report is laid out whole for `preview`.
    std::function<void(PageSource &pages, const std::function<QString(QWidget *)> &print, QWidget *parent)>
        previewPages;
    // Lets the user choose printer, pages and copies for a document of pageCount pages; false
    // when cancelled.
    std::function<bool(QPrinter &printer, int pageCount, bool allowPrintToFile, QWidget *parent)> printDialog;
};
// Replaces the windows of every report.
void setReportWindows(ReportWindows windows);
// The windows in force (members empty when the window layer supplied none).
const ReportWindows &reportWindows();

class Report {
public:
    explicit Report(Template tpl);
    ~Report();
    Report(const Report &) = delete;
    Report &operator=(const Report &) = delete;

    // A template file or resource; nullptr with *error when it cannot be read or is invalid.
    static std::unique_ptr<Report> load(const QString &path, QString *error = nullptr);
    static std::unique_ptr<Report> fromJson(const QByteArray &json, QString *error = nullptr);

    const QString &name() const { return m_tpl.name; }
    Template &model() { return m_tpl; }
    const Template &model() const { return m_tpl; }

    // --- data ------------------------------------------------------------------------------
    // Binds a pipeline under its user name (replacing one of the same name). Pipelines may be
    // shared by several reports (the company data).
    void addPipeline(std::shared_ptr<DataPipeline> pipeline);
    void removePipeline(const QString &userName);
    DataPipeline *pipeline(const QString &userName) const;
    // The master pipeline's user name (initially the template's "dataPipeline").
    void setDataPipelineName(const QString &userName) { m_tpl.main.pipeline = userName; }
    QString dataPipelineName() const { return m_tpl.main.pipeline; }
    // The master pipeline, or nullptr when the report has none bound.
    DataPipeline *dataPipeline() const;
    // True when the master pipeline is missing or has no rows.
    bool hasNoData() const;

    // --- named access -------------------------------------------------------------------------
    Component *component(const QString &name);  // nullptr when there is none of that name
    Band *band(const QString &name);
    Group *group(const QString &name);
    // The callback runs once for every printing of the band. False when no band has the name.
    bool setBeforePrint(const QString &bandName, std::function<void()> callback);

    // --- output settings (kept after each output, as the original's report kept them) --------
    DeviceType deviceType() const { return m_device; }
    void setDeviceType(DeviceType d) { m_device = d; }
    QString textFileName() const { return m_fileName; }
    void setTextFileName(const QString &f) { m_fileName = f; }
    bool allowPrintToFile() const { return m_allowPrintToFile; }
    void setAllowPrintToFile(bool a) { m_allowPrintToFile = a; }
    bool showPrintDialog() const { return m_showPrintDialog; }
    void setShowPrintDialog(bool s) { m_showPrintDialog = s; }
    // Empty: the default printer. A name of the "Impressoras" map of frota.ini prints on the
    // queue it maps to.
    QString printerName() const { return m_printerName; }
    void setPrinterName(const QString &p) { m_printerName = p; }
    int copies() const { return m_copies; }
    void setCopies(int c) { m_copies = c < 1 ? 1 : c; }
    // The print date and time shown by the system values; invalid = the moment of the layout.
    void setPrintDateTime(const QDateTime &dt) { m_now = dt; }

    // Sends the report to the device type: Screen previews (modal), Printer
    // prints (with the print dialog when showPrintDialog), the file types write textFileName.
    //
    // A PDF and a printer get each page as soon as it is laid out, so a long report never
    // holds more than a page and the data is read forward, row by row. When the report shows
    // its page count (or the print dialog offers the pages), a first pass over the data counts
    // the pages: the data is then read twice and the before-print callbacks run in both passes,
    // as in a two-pass report, unless the document is one page long (the first pass lays that
    // page out, and it is the output). The preview, the spreadsheet and RTF lay the whole
    // document out in one pass.
    bool print(QWidget *parent = nullptr);

    // --- the outputs directly ------------------------------------------------------------------
    Document layout();
    bool exportPdf(const QString &fileName);
    bool exportRtf(const QString &fileName);
    bool exportXls(const QString &fileName);
    // Prints the laid-out document: to printerName(), after the print dialog when asked.
    bool printDocument(const Document &doc, bool withDialog, QWidget *parent = nullptr);
    // The preview window, shown modally; its print button prints the previewed pages (print
    // errors are shown there). False when the report could not be laid out or the program has
    // no preview window. The pages are counted first (a counting pass) and each one is laid
    // out when shown, so a long report is never held whole: a page not among the few kept is
    // laid out by running the output pass again from the start up to it. A roll, whose length
    // is its content's, is laid out whole.
    bool preview(QWidget *parent = nullptr);

    QString errorString() const { return m_error; }
    // What the last layout could not draw (a wrong barcode, a missing pipeline or field).
    QStringList warnings() const { return m_warnings; }

private:
    friend class PagesOnDemand;
    bool fail(const QString &e)
    {
        m_error = e;
        return false;
    }
    bool layoutInto(Document &doc);
    // The pages one at a time to `sink`, after a counting pass when `count` is set or the
    // report shows its page count (a document of one page is laid out by the counting pass and
    // not again); `ready` gets the page count (-1 when not counted) before the first page and
    // may cancel. *info gets the document without its pages.
    bool layoutStream(bool count, const std::function<bool(int pageCount)> &ready,
                      const std::function<bool(Page &&, const Document &)> &sink, Document *info);
    void restartPipelines();
    bool choosePrinter(QPrinter &printer);
    bool printPages(bool withDialog, QWidget *parent);
    bool saveFile(const QString &fileName, const std::function<bool(QIODevice &)> &writer);

    Template m_tpl;
    QHash<QString, std::shared_ptr<DataPipeline>> m_pipelines;  // upper-case user name
    DeviceType m_device = DeviceType::Screen;
    QString m_fileName;
    bool m_allowPrintToFile = false;
    bool m_showPrintDialog = true;
    QString m_printerName;
    int m_copies = 1;
    QDateTime m_now;
    QString m_error;
    QStringList m_warnings;
};

// Writes the document as PDF (selectable text) to an open device.
bool writePdf(const Document &doc, QIODevice &device, QString *error);
// The same for pages handed out one by one (those of a preview).
bool writePdf(PageSource &pages, QIODevice &device, QString *error);

// Writes a laid-out document to a file in the format its extension names: ".xls" the spreadsheet,
// ".rtf" RTF, anything else PDF. The file is complete or not there; false with *error otherwise.
bool saveDocument(const Document &doc, const QString &fileName, QString *error);
// The same for pages handed out one by one (those of a preview): a PDF is written page by page.
bool saveDocument(PageSource &pages, const QString &fileName, QString *error);

// Sets a printer up for the document's paper (A4 portrait or landscape, or the roll's width and
// length) with the page origin at the paper's corner.
void setUpPrinter(QPrinter &printer, const Document &doc);

// Paints every page of the document on a printer already set up and started.
bool paintDocument(QPrinter &printer, const Document &doc, QString *error);

} // namespace frota::report
