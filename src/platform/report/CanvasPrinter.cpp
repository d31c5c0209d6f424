#include "platform/report/CanvasPrinter.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <QBuffer>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QSaveFile>

#include "platform/print/PrinterNames.h"
#include "platform/print/PrinterSystem.h"
#include "platform/print/PrinterText.h"
#include "platform/print/RawRoutes.h"
#include "platform/report/Report.h"
#include "platform/report/ReportLayout.h"

namespace frota::report {

namespace {

class PrinterOutput : public CanvasOutput {
public:
    bool output(const CanvasDocument &doc, QString *error) override { return printCanvas(doc, error); }
};

CanvasOutput *g_installed = nullptr;

bool failed(QString *error, const QString &message)
{
    if (error)
        *error = message;
    return false;
}

// The width of one character of the (monospaced) font in millimetres, measured as the layout
// measures text.
double columnWidthMm(const FontSpec &spec)
{
    QImage device(1, 1, QImage::Format_Mono);
    const int dpm = static_cast<int>(std::lround(kMeasureDpi / 0.0254));
    device.setDotsPerMeterX(dpm);
    device.setDotsPerMeterY(dpm);
    return QFontMetricsF(toQFont(spec), &device).horizontalAdvance(QLatin1Char('0')) * 25.4 / kMeasureDpi;
}

// The page as a PDF job on the queue. The job goes through libcups rather than QPrinter, whose
// CUPS back end does not report a job that the spooler refused.
bool printOn(const QString &queue, const Document &doc, QString *error)
{
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    QString e;
    if (!writePdf(doc, pdf, &e))
        return failed(error, QStringLiteral("Não foi possível montar o documento \"%1\": %2").arg(doc.title, e));
    return print::printers().printPdf(queue, doc.title, pdf.data(), QSizeF(doc.pageWidth(), doc.pageHeight()), error);
}

} // namespace

CanvasOutput &canvasOutput()
{
    if (g_installed)
        return *g_installed;
    static PrinterOutput printer;
    return printer;
}

void setCanvasOutput(CanvasOutput *output)
{
    g_installed = output;
}

// ---------------------------------------------------------------------------------------------
// CanvasRecorder

CanvasRecorder::CanvasRecorder()
{
    setCanvasOutput(this);
}

CanvasRecorder::~CanvasRecorder()
{
    if (g_installed == this)
        setCanvasOutput(nullptr);
}

bool CanvasRecorder::output(const CanvasDocument &doc, QString *error)
{
    if (!failWith.isEmpty())
        return failed(error, failWith);
    documents.push_back(doc);
    return true;
}

// ---------------------------------------------------------------------------------------------
// CanvasPrinter

void CanvasPrinter::BeginDoc()
{
    m_doc = CanvasDocument();
    m_line.clear();
    m_lineOpen = false;
    m_error.clear();
}

void CanvasPrinter::Print(int column, const QString &text, bool lineFeed)
{
    print::placeAt(m_line, column, text);
    m_lineOpen = true;
    if (lineFeed) {
        m_doc.lines << std::exchange(m_line, QString());
        m_lineOpen = false;
    }
}

bool CanvasPrinter::EndDoc()
{
    if (m_lineOpen) {
        m_doc.lines << std::exchange(m_line, QString());
        m_lineOpen = false;
    }
    m_doc.printerName = PrinterName;
    m_doc.title = Title;
    m_doc.preview = ShowPreview;
    m_doc.fontSize = FontSize;
    m_error.clear();
    return canvasOutput().output(m_doc, &m_error);
}

// ---------------------------------------------------------------------------------------------
// Layout and outputs

QStringList canvasRows(const QStringList &lines)
{
    QStringList rows;
    rows.reserve(lines.size());
    for (const QString &line : lines) {
        QString rest = print::printableText(line);
        // Trailing blanks take no room; a blank line stays a line.
        while (rest.endsWith(QLatin1Char(' ')))
            rest.chop(1);
        // A rule (one sign repeated, "-----") is drawn across the roll, not wrapped.
        if (rest.size() > kCanvasColumns && !rest.at(0).isLetterOrNumber() && !rest.at(0).isSpace()
            && rest.count(rest.at(0)) == rest.size()) {
            rows << rest.left(kCanvasColumns);
            continue;
        }
        while (rest.size() > kCanvasColumns) {
            // The last blank that leaves a head of 40 columns at most; a word longer than the
            // line is cut at the 40th column.
            const qsizetype blank = rest.lastIndexOf(QLatin1Char(' '), kCanvasColumns);
            QString head = blank > 0 ? rest.left(blank) : rest.left(kCanvasColumns);
            rest = blank > 0 ? rest.mid(blank + 1) : rest.mid(kCanvasColumns);
            while (head.endsWith(QLatin1Char(' ')))
                head.chop(1);
            rows << head;
        }
        rows << rest;
    }
    return rows;
}

Document canvasLayout(const CanvasDocument &canvas)
{
    FontSpec font;
    font.family = QString::fromLatin1(kCanvasFontFamily);
    font.size = canvas.fontSize > 0 ? canvas.fontSize : 8;
    const double column = columnWidthMm(font);
    const double lineHeight = fontLineSpacingMm(font);

    Document doc;
    doc.title = canvas.title;
    doc.page.roll = true;
    doc.page.width = kCanvasColumns * column;
    const QStringList rows = canvasRows(canvas.lines);
    doc.page.height = std::max<qsizetype>(1, rows.size()) * lineHeight;
    doc.page.marginLeft = doc.page.marginTop = doc.page.marginRight = doc.page.marginBottom = 0;
    doc.fonts.push_back(font);
    doc.pages.emplace_back();
    Page &page = doc.pages.back();
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QString &text = rows[i];
        if (text.trimmed().isEmpty())
            continue;
        LaidItem item;
        item.kind = ItemKind::Text;
        item.text = text;
        item.font = 0;
        item.textWidth = static_cast<float>(text.size() * column);
        item.rect = QRectF(0, i * lineHeight, doc.page.width, lineHeight);
        page.items.push_back(std::move(item));
    }
    return doc;
}

bool writeCanvasPdf(const CanvasDocument &canvas, const QString &fileName, QString *error)
{
    if (fileName.trimmed().isEmpty() || QFileInfo(fileName).isDir())
        return failed(error, QStringLiteral("Não foi possível gravar o arquivo \"%1\".").arg(fileName));
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return failed(error, QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(fileName, file.errorString()));
    QString e;
    if (!writePdf(canvasLayout(canvas), file, &e)) {
        file.cancelWriting();
        file.commit();
        return failed(error, QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(fileName, e));
    }
    if (!file.commit())
        return failed(error, QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(fileName, file.errorString()));
    return true;
}

bool printCanvas(const CanvasDocument &canvas, QString *error)
{
    const QString name = print::mapPrinterName(canvas.printerName).trimmed();
    if (print::isDevicePath(name)) {
        return failed(error, QStringLiteral("A impressora \"%1\" é um caminho de dispositivo; o texto desenhado só vai "
                                            "para filas de impressão.")
                                 .arg(name));
    }
    print::PrinterSystem &system = print::printers();
    const QString queue = name.isEmpty() ? system.defaultPrinter() : name;
    if (queue.isEmpty() || !system.printerExists(queue))
        return failed(error, QString::fromUtf8(print::kPrinterNotFound));

    const Document doc = canvasLayout(canvas);
    if (!canvas.preview)
        return printOn(queue, doc, error);

    const ReportWindows &windows = reportWindows();
    if (!windows.preview)
        return failed(error, QStringLiteral("Este programa não tem a janela de visualização de relatórios."));
    windows.preview(doc, [&](QWidget *) {
        QString e;
        return printOn(queue, doc, &e) ? QString() : e;
    }, nullptr);
    return true;
}

} // namespace frota::report
