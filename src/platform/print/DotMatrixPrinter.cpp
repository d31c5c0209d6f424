#include "platform/print/DotMatrixPrinter.h"

#include <QHash>

#include "platform/print/PrinterText.h"
#include "platform/print/RawRoutes.h"

namespace frota::print {

namespace {

// Form length in lines (ESC C n).
constexpr char kFormLines = 33;

// Every printer code the documents use.
struct EscP {
    // Reset; draft quality; 10 cpi; 1/6 inch line spacing; form length in lines; then the
    // character table: PC850 (multilingual, every Portuguese letter) assigned to table 1
    // (ESC ( t 3 0 1 3 0) and selected (ESC t 1), whatever table the printer's panel chose.
    static QByteArray start()
    {
        static const char codes[] = {0x1B, '@', 0x1B, 'x', 0, 0x1B, 'P', 0x1B, '2', 0x1B, 'C', kFormLines,
                                     0x1B, '(', 't', 3, 0, 1, 3, 0, 0x1B, 't', 1};
        return QByteArray(codes, sizeof codes);
    }
    static constexpr char condensedOn[] = "\x0F";   // SI
    static constexpr char condensedOff[] = "\x12";  // DC2
    static QByteArray wideOn() { return QByteArray("\x1BW\x01", 3); }
    static QByteArray wideOff() { return QByteArray("\x1BW\x00", 3); }
    static constexpr char lineEnd[] = "\r\n";
    static constexpr char formFeed[] = "\x0C";
};

// The upper half of code page 850, byte 0x80 onwards.
constexpr char16_t kCp850[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 0x80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 0x88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 0x90
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192,  // 0x98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // 0xA0
    0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // 0xA8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0,  // 0xB0
    0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510,  // 0xB8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3,  // 0xC0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4,  // 0xC8
    0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE,  // 0xD0
    0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,  // 0xD8
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE,  // 0xE0
    0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4,  // 0xE8
    0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8,  // 0xF0
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,  // 0xF8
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

QByteArray toCp850(QStringView text)
{
    static const QHash<char16_t, char> upper = [] {
        QHash<char16_t, char> h;
        for (int i = 0; i < 128; ++i)
            h.insert(kCp850[i], static_cast<char>(0x80 + i));
        return h;
    }();
    QByteArray out;
    out.reserve(text.size());
    for (QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u < 0x80) {
            out += static_cast<char>(u);
            continue;
        }
        if (const auto it = upper.constFind(u); it != upper.constEnd()) {
            out += *it;
            continue;
        }
        switch (u) {
        case 0x2018: case 0x2019: case 0x201A: out += '\''; continue;
        case 0x201C: case 0x201D: case 0x201E: out += '"'; continue;
        case 0x2013: case 0x2014: out += '-'; continue;
        case 0x2026: out += "..."; continue;
        default: break;
        }
        const QString base = QString(ch).normalized(QString::NormalizationForm_D);
        if (!base.isEmpty() && base.at(0).unicode() < 0x80 && base.at(0).unicode() >= 0x20)
            out += static_cast<char>(base.at(0).unicode());
        else
            out += '?';
    }
    return out;
}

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
            out += toCp850(run.text);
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
