#include "platform/print/DotMatrixPrinter.h"

#include "core/Cp1252.h"
#include "platform/print/PrinterText.h"
#include "platform/print/RawRoutes.h"

namespace frota::print {

namespace {

// Form length in lines (ESC C n).
constexpr char kFormLines = 33;

// Every printer code the documents use.
struct EscP {
    // Reset; draft quality; 10 cpi; 1/6 inch line spacing; form length in lines.
    static QByteArray start()
    {
        static const char codes[] = {0x1B, '@', 0x1B, 'x', 0, 0x1B, 'P', 0x1B, '2', 0x1B, 'C', kFormLines};
        return QByteArray(codes, sizeof codes);
    }
    static constexpr char condensedOn[] = "\x0F";   // SI
    static constexpr char condensedOff[] = "\x12";  // DC2
    static QByteArray wideOn() { return QByteArray("\x1BW\x01", 3); }
    static QByteArray wideOff() { return QByteArray("\x1BW\x00", 3); }
    static constexpr char lineEnd[] = "\r\n";
    static constexpr char formFeed[] = "\x0C";
};

bool condensed(DotMatrixSize s)
{
    return s == DotMatrixSize::Condensed || s == DotMatrixSize::LargeCondensed;
}

bool wide(DotMatrixSize s)
{
    return s == DotMatrixSize::Large || s == DotMatrixSize::LargeCondensed;
}

QString sizeName(DotMatrixSize s)
{
    switch (s) {
    case DotMatrixSize::Default:
        return QStringLiteral("default");
    case DotMatrixSize::Condensed:
        return QStringLiteral("condensed");
    case DotMatrixSize::Large:
        return QStringLiteral("large");
    case DotMatrixSize::LargeCondensed:
        return QStringLiteral("large-condensed");
    }
    return QString();
}

} // namespace

int lineWidth(DotMatrixSize size)
{
    switch (size) {
    case DotMatrixSize::Default:
        return 80;
    case DotMatrixSize::Condensed:
        return 137;
    case DotMatrixSize::Large:
        return 40;
    case DotMatrixSize::LargeCondensed:
        return 68;
    }
    return 80;
}

QString DotMatrixLine::text() const
{
    QString out;
    for (const DotMatrixRun &run : runs)
        out += run.text;
    return out;
}

QByteArray renderEscP(const DotMatrixDocument &doc)
{
    QByteArray out = EscP::start();
    // After the reset the printer is in the default size.
    bool isCondensed = false;
    bool isWide = false;
    for (const DotMatrixLine &line : doc.lines) {
        if (line.formFeed) {
            out += EscP::formFeed;
            continue;
        }
        for (const DotMatrixRun &run : line.runs) {
            if (condensed(run.size) != isCondensed) {
                isCondensed = condensed(run.size);
                out += isCondensed ? EscP::condensedOn : EscP::condensedOff;
            }
            if (wide(run.size) != isWide) {
                isWide = wide(run.size);
                out += isWide ? EscP::wideOn() : EscP::wideOff();
            }
            out += toCp1252(run.text);
        }
        out += EscP::lineEnd;
    }
    return out;
}

QString renderDebug(const DotMatrixDocument &doc)
{
    QString out;
    for (const DotMatrixLine &line : doc.lines) {
        if (line.formFeed) {
            out += QStringLiteral("<FF>\n");
            continue;
        }
        out += QStringLiteral("%1 %2|").arg(sizeName(line.size), -15)
                   .arg(line.align == DotMatrixAlign::Centre ? QStringLiteral("centre") : QStringLiteral("left"), -7);
        DotMatrixSize current = line.size;
        for (const DotMatrixRun &run : line.runs) {
            if (run.size != current) {
                current = run.size;
                out += QLatin1Char('{') + sizeName(current) + QLatin1Char('}');
            }
            out += run.text;
        }
        out += QStringLiteral("|\n");
    }
    return out;
}

void DotMatrixPrinter::BeginDoc()
{
    m_doc = DotMatrixDocument();
    m_doc.title = Title;
    m_begun = true;
    m_lineOpen = false;
    m_size = DotMatrixSize::Default;
    m_align = DotMatrixAlign::Left;
    m_error.clear();
}

void DotMatrixPrinter::ensureBegun()
{
    if (!m_begun)
        BeginDoc();
}

DotMatrixLine &DotMatrixPrinter::openLine()
{
    ensureBegun();
    if (!m_lineOpen) {
        DotMatrixLine line;
        line.size = m_size;
        line.align = m_align;
        m_doc.lines.push_back(std::move(line));
        m_lineOpen = true;
    }
    return m_doc.lines.back();
}

void DotMatrixPrinter::endLine()
{
    openLine();
    m_lineOpen = false;
}

int DotMatrixPrinter::position() const
{
    if (!m_lineOpen)
        return 0;
    int n = 0;
    for (const DotMatrixRun &run : m_doc.lines.back().runs)
        n += static_cast<int>(run.text.size());
    return n;
}

void DotMatrixPrinter::Print(int column, const QString &text, bool lineFeed)
{
    const int start = position();
    DotMatrixLine &line = openLine();
    int target = column;
    if (m_align == DotMatrixAlign::Centre) {
        const int width = lineWidth(m_size);
        target = text.size() < width ? static_cast<int>((width - text.size()) / 2) : 0;
    }
    QString piece;
    if (target > start)
        piece = QString(target - start, QLatin1Char(' '));
    piece += printableText(text);
    if (!line.runs.empty() && line.runs.back().size == m_size)
        line.runs.back().text += piece;
    else if (!piece.isEmpty())
        line.runs.push_back(DotMatrixRun{m_size, piece});
    if (lineFeed)
        endLine();
}

void DotMatrixPrinter::NewLine(int n)
{
    for (int i = 0; i < n; ++i)
        endLine();
}

void DotMatrixPrinter::NewPage()
{
    ensureBegun();
    if (m_lineOpen)
        endLine();
    DotMatrixLine feed;
    feed.formFeed = true;
    feed.size = m_size;
    feed.align = m_align;
    m_doc.lines.push_back(std::move(feed));
}

bool DotMatrixPrinter::EndDoc(bool eject)
{
    ensureBegun();
    if (m_lineOpen)
        endLine();
    if (eject)
        NewPage();
    m_begun = false;
    m_error.clear();
    if (onDocument)
        onDocument(m_doc);
    return sendRaw(PrinterName, m_doc.title, renderEscP(m_doc), &m_error);
}

} // namespace frota::print
