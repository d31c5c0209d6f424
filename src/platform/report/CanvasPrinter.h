#pragma once
// The 40-column canvas printer: text lines drawn in a monospaced font on a receipt printer's
// roll, the way a text receipt is printed on a printer that takes no raw text. The lines are
// laid out as one page of the report engine (a roll 40 columns of the font wide, as long as the
// lines need), so the same drawing code serves the printer (a PDF job on a CUPS queue, which
// the spooler converts for the printer's driver), the preview and PDF files.
//
//   CanvasPrinter p;
//   p.PrinterName = impressora;      // a CUPS queue (mapped by PrinterNames.h); empty: default
//   p.Title = "Dravo Vendas";
//   p.BeginDoc();
//   for (const QString &line : lines)
//       p.Print(0, line, true);
//   if (!p.EndDoc()) show(p.errorString());
//
// Finished documents go to canvasOutput(): the printer or the preview, or a CanvasRecorder
// that a test installs.

#include <QString>
#include <QStringList>
#include <vector>

#include "platform/report/ReportDocument.h"

namespace frota::report {

// Liberation Mono has the metrics of the monospaced font the receipts were designed with.
inline constexpr char kCanvasFontFamily[] = "Liberation Mono";
inline constexpr int kCanvasColumns = 40;

struct CanvasDocument {
    QString printerName;    // as the caller set it; empty: the default destination
    QString title;          // the job's title
    double fontSize = 8;    // points
    bool preview = false;   // show the preview (printing from there) instead of printing
    QStringList lines;
};

// Where finished canvas documents go.
class CanvasOutput {
public:
    virtual ~CanvasOutput() = default;
    // False with a message in Portuguese when the document could not be printed.
    virtual bool output(const CanvasDocument &doc, QString *error) = 0;
};

// The output in force: the printer and preview unless a test installed its own.
CanvasOutput &canvasOutput();
// Installs an output (not owned); nullptr restores the printer.
void setCanvasOutput(CanvasOutput *output);

// Keeps the documents instead of printing them. Installs itself while it lives.
class CanvasRecorder : public CanvasOutput {
public:
    CanvasRecorder();
    ~CanvasRecorder() override;
    CanvasRecorder(const CanvasRecorder &) = delete;
    CanvasRecorder &operator=(const CanvasRecorder &) = delete;

    std::vector<CanvasDocument> documents;
    QString failWith;   // when set, every document fails with this message (and is not kept)

    bool output(const CanvasDocument &doc, QString *error) override;
};

class CanvasPrinter {
public:
    QString PrinterName;
    QString Title = QStringLiteral("VDOPrint Document");
    bool ShowPreview = false;
    double FontSize = 8;

    // Starts an empty document.
    void BeginDoc();
    // Places the text on the current line at the column (blanks up to it from the line's end,
    // never moving back, never cutting); control characters become blanks. lineFeed ends the
    // line.
    void Print(int column, const QString &text, bool lineFeed);
    // Ends an unfinished line and hands the document, with the printer name, title, preview
    // and font size set at this moment, to canvasOutput(). False with errorString().
    bool EndDoc();

    // The document being built, or the last one ended.
    const CanvasDocument &document() const { return m_doc; }
    QString errorString() const { return m_error; }

private:
    CanvasDocument m_doc;
    QString m_line;
    bool m_lineOpen = false;
    QString m_error;
};

// The rows the roll shows for the document's lines: a line longer than 40 columns goes on in
// the rows below it, broken at its last blank within the 40 columns (a longer word at the 40th
// column); trailing blanks take no room. Nothing is lost but the end of a rule (one sign repeated,
// "-----" of a condensed layout), which is drawn across the roll.
QStringList canvasRows(const QStringList &lines);

// The document laid out as one roll page: 40 columns of the font wide, the rows of canvasRows
// one under the other from the top, the page as long as they are (one row at least).
Document canvasLayout(const CanvasDocument &doc);

// The document as a PDF file (written whole or not at all).
bool writeCanvasPdf(const CanvasDocument &doc, const QString &fileName, QString *error);

// Prints the document on its printer (mapped; a CUPS queue, the default destination when the
// name is empty; "Impressora não encontrada" when there is no such queue), as a PDF job with
// paper of the page's size, or shows the preview when the document asks for one (printing
// from there). What the default output does.
bool printCanvas(const CanvasDocument &doc, QString *error);

} // namespace frota::report
