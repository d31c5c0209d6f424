#include "platform/report/ReportLayout.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <QBuffer>
#include <QDate>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QRegularExpression>
#include <QSet>

#include "core/AppFolder.h"
#include "core/ArquivoRegular.h"
#include "core/Formats.h"
#include "core/ValueFormat.h"
#include "platform/report/Barcode.h"

namespace frota::report {

namespace {

// The largest picture file a report reads (a photo or a logo).
constexpr qint64 kMaxPictureBytes = 50 * 1024 * 1024;

constexpr double kMmPerPx = 25.4 / kMeasureDpi;
constexpr double kEps = 0.01;

// FormatFloat masks in spreadsheet notation: the digit and separator characters are the same;
// literal text is quoted.
QString excelNumberFormat(const QString &mask)
{
    QString out;
    QString literal;
    auto flush = [&] {
        if (!literal.isEmpty()) {
            out += QLatin1Char('"') + literal + QLatin1Char('"');
            literal.clear();
        }
    };
    bool inQuote = false;
    QChar quote;
    for (QChar c : mask) {
        if (inQuote) {
            if (c == quote)
                inQuote = false;
            else
                literal += c;
            continue;
        }
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            inQuote = true;
            quote = c;
            continue;
        }
        if (QStringLiteral("0#.,;%").contains(c)) {
            flush();
            out += c;
        } else {
            literal += c;
        }
    }
    flush();
    return out;
}

QString excelDateFormat(const QString &mask)
{
    // "DD/MM/YYYY hh:nn:ss" -> "dd/mm/yyyy hh:mm:ss"
    QString out = mask.toLower();
    out.replace(QLatin1Char('n'), QLatin1Char('m'));
    return out;
}

} // namespace

QFont toQFont(const FontSpec &spec)
{
    QFont f(spec.family);
    f.setPointSizeF(spec.size);
    f.setBold(spec.bold);
    f.setItalic(spec.italic);
    f.setUnderline(spec.underline);
    f.setKerning(false);
    return f;
}

double fontLineSpacingMm(const FontSpec &spec)
{
    QImage device(1, 1, QImage::Format_Mono);
    const int dpm = static_cast<int>(std::lround(kMeasureDpi / 0.0254));
    device.setDotsPerMeterX(dpm);
    device.setDotsPerMeterY(dpm);
    return QFontMetricsF(toQFont(spec), &device).lineSpacing() * kMmPerPx;
}

void spreadsheetValue(const QVariant &value, const QString &format, QVariant *cell, QString *cellFormat)
{
    cellFormat->clear();
    if (!value.isValid() || value.isNull()) {
        *cell = QString();
        return;
    }
    if (value.metaType().id() == QMetaType::Bool) {
        *cell = FormatValue(value, format);
        return;
    }
    const MaskKind kind = KindOfMask(format);
    const bool isDate = value.metaType().id() == QMetaType::QDate || value.metaType().id() == QMetaType::QDateTime;
    if (kind == MaskKind::Number && !isDate) {   // a date under a number mask stays a date
        if (value.metaType().id() == QMetaType::QString && !Currency::parse(value.toString())) {
            *cell = value.toString();
            return;
        }
        // A number beyond the range (or not finite) goes as the text it prints.
        const auto amount = Currency::tryFromVariant(value);
        if (!amount) {
            *cell = FormatValue(value, format);
            return;
        }
        *cell = QVariant::fromValue(*amount);
        *cellFormat = excelNumberFormat(format);
        return;
    }
    if (kind == MaskKind::DateTime) {
        if (auto dt = ValueAsDateTime(value)) {
            *cell = dt->time() == QTime(0, 0) && !format.contains(QLatin1Char('h'), Qt::CaseInsensitive)
                        ? QVariant(dt->date())
                        : QVariant(*dt);
            *cellFormat = excelDateFormat(format);
            return;
        }
        *cell = value.toString();
        return;
    }
    switch (value.metaType().id()) {
    case QMetaType::QDate:
        *cell = value;
        *cellFormat = QStringLiteral("dd/mm/yyyy");
        return;
    case QMetaType::QDateTime:
        *cell = value;
        *cellFormat = value.toDateTime().time() == QTime(0, 0) ? QStringLiteral("dd/mm/yyyy")
                                                               : QStringLiteral("dd/mm/yyyy hh:mm:ss");
        return;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        *cell = value.toLongLong();
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        if (const auto amount = Currency::tryFromVariant(value))
            *cell = QVariant::fromValue(*amount);
        else
            *cell = FormatValue(value, format);
        return;
    default:
        break;
    }
    if (value.metaType() == QMetaType::fromType<Currency>()) {
        *cell = value;
        return;
    }
    *cell = FormatValue(value, format);
}

namespace {

enum class LayoutPass {
    Whole,   // every page kept in the Document; the page count filled in at the end
    Count,   // band heights and page breaks only: no items, nothing kept
    Output,  // each page handed to a sink, the page count known from a counting pass
    // The counting pass on the guess that the document is one page long: the first page is
    // laid out as the output pass would lay out a one-page document and handed to the sink;
    // once a second page begins, the rest is only counted (Count).
    OnePage,
    // The counting pass that lays out the first pages as the output pass would and keeps them,
    // their page count filled in at the end; once they are laid out, the rest is only counted.
    FirstPages,
};

struct Metrics {
    double ascent;   // mm
    double line;     // mm, line spacing
    double widest;   // mm, the widest character: texts this short need no measuring
    QFontMetricsF fm;
    // Advances of the Latin characters, filled as met (kerning is off, so a Latin text's width
    // is the sum of its characters'); 0 = not measured yet.
    std::vector<double> advance = std::vector<double>(0x250, 0.0);
    QHash<char32_t, double> other;  // the other characters, measured as met
};

struct Accumulator {
    Currency sum;
    qint64 count = 0;
};

struct CalcRef {
    Component *component;
    int resetLevel;  // -1: the whole report
    DataPipeline *source;
};

struct SectionRun {
    Section *section;
    DataPipeline *pipeline;
    int depth;
    std::vector<CalcRef> calcs;
    bool calcsMayGrow = false;  // a total is shown in a component that can make its band taller
    bool headed = false;        // its title is printed: a new page may repeat it
};

struct Prepared {
    Component *c = nullptr;
    QString text;
    double height = 0;  // laid-out height
    double shift = 0;
    QVariant cell;
    QString cellFormat;
    bool pageCount = false;
    double textWidth = -1;  // mm, of a single line, when known
    // A text that grows with its lines: how many, and their spacing (0 for any other component).
    // A band taller than a page is divided between two of these lines.
    int lines = 0;
    double lineHeight = 0;
    double overflow = 0;  // mm by which a figure wider than its component runs past it
};

class Layout {
public:
    Layout(Template &tpl, const PipelineLookup &pipelines, const QDateTime &now, LayoutPass pass = LayoutPass::Whole,
           const PageSink *sink = nullptr, const PageBreaks *counted = nullptr, int keep = 0)
        : m_t(tpl), m_lookup(pipelines), m_now(now), m_device(1, 1, QImage::Format_Mono), m_pass(pass),
          m_emit(pass != LayoutPass::Count), m_cells(pass == LayoutPass::Whole), m_sink(sink), m_counted(counted),
          m_pageTotal(pass == LayoutPass::Output && counted ? static_cast<int>(counted->size())
                      : pass == LayoutPass::OnePage               ? 1
                                                                  : 0),
          m_keep(keep), m_fillsTotal(pass == LayoutPass::FirstPages)
    {
        const int dpm = static_cast<int>(std::lround(kMeasureDpi / 0.0254));
        m_device.setDotsPerMeterX(dpm);
        m_device.setDotsPerMeterY(dpm);
        m_doc.title = tpl.title;
        m_doc.page = tpl.page;
        m_doc.previewZoom = tpl.previewZoom;
    }

    Document run()
    {
        Section &main = m_t.main;
        startPage(false);
        if (main.title)
            printBand(*main.title, 0, false);
        if (main.pageHeader && main.pageHeader->firstPage)
            printBand(*main.pageHeader, 0, true);
        m_fresh = true;
        m_bodyTop = m_y;
        runSection(main, 0);
        finishPage();
        if (m_t.page.roll)
            m_doc.page.height = std::max(m_y + m_t.page.marginBottom, 20.0);
        deliverPage();

        if (m_pass == LayoutPass::Whole) {
            const QString total = QString::number(m_doc.pages.size());
            for (const auto &[pageIndex, itemIndex] : m_pageCountItems) {
                QString &text = m_doc.pages[pageIndex].items[itemIndex].text;
                text.replace(QLatin1String("{pages}"), total);
                m_doc.pages[pageIndex].items[itemIndex].cell = text;
            }
        } else if (m_fillsTotal) {
            // The first pages kept get the count as the output pass would have written it: an
            // aligned line carries its width.
            const QString total = QString::number(m_breaks.size());
            for (const auto &[pageIndex, itemIndex] : m_pageCountItems) {
                if (pageIndex >= m_doc.pages.size())
                    continue;   // on a page only counted
                LaidItem &item = m_doc.pages[pageIndex].items[itemIndex];
                item.text.replace(QLatin1String("{pages}"), total);
                item.cell = item.text;
                if (item.align != Align::Left && !item.text.contains(QLatin1Char('\n')))
                    item.textWidth = static_cast<float>(textWidth(item.font, item.text));
            }
        }
        // A sink that stopped early (the last page of a printer's range) leaves pages uncounted.
        if (m_counted && !m_stopped && m_breaks != *m_counted)
            warn(QStringLiteral("Os dados mudaram enquanto o relatório era montado; o total de páginas pode não conferir."));
        return std::move(m_doc);
    }

    // Where each page began: the number of master rows printed before it.
    const PageBreaks &breaks() const { return m_breaks; }

private:
    Template &m_t;
    const PipelineLookup &m_lookup;
    QDateTime m_now;
    QImage m_device;
    Document m_doc;

    // The pass: a counting pass lays out band heights and page breaks only, creating no items.
    LayoutPass m_pass;
    bool m_emit;
    // Spreadsheet values of the text items: only a whole document goes to the spreadsheet.
    bool m_cells;
    const PageSink *m_sink;
    const PageBreaks *m_counted;   // the counting pass's breaks, for the output pass
    int m_pageTotal;               // known in the output pass; 0 otherwise
    PageBreaks m_breaks;
    bool m_stopped = false;        // the sink wants no more pages
    size_t m_keep;                 // the first pages a FirstPages pass lays out and keeps
    bool m_fillsTotal;             // a FirstPages pass: their count is filled in at the end
    Page m_page;
    int m_pageNumber = 0;
    qint64 m_masterRows = 0;       // rows of the main section printed so far

    double m_y = 0;
    double m_contentBottom = 0;
    double m_bodyTop = 0;  // where this page's bands begin, below its headings
    bool m_fresh = true;
    // The last detail band printed on this page and the group footers printed after it: a group
    // footer or summary that has to go to the next page takes them along, so that no total stands
    // alone at the top of a page.
    struct Tail {
        bool valid = false;
        bool startsPage = false;  // the detail was the first band of its page: nothing to gain
        size_t firstItem = 0;
        double top = 0;
    } m_tail;
    int m_openGroups = 0;  // open groups of the main section, for reprinted headers
    bool m_reprinting = false;
    bool m_repeating = false;  // printing a title again on a continuation page
    // A detail band in columns: the column the next one takes (0: a new row) and the top of the
    // row being filled.
    int m_column = 0;
    double m_rowTop = 0;

    std::vector<Metrics> m_metrics;
    QHash<const Component *, Accumulator> m_acc;
    std::vector<SectionRun *> m_runs;
    QHash<QString, QImage> m_images;
    std::vector<std::pair<size_t, size_t>> m_pageCountItems;
    QSet<QString> m_warned;

    Page &page() { return m_page; }
    // The place the page being laid out takes among the document's pages (a whole layout keeps
    // them all; the others hand each page on when it is finished).
    size_t pageIndex() const { return m_doc.pages.size(); }
    int pageNumber() const { return m_pageNumber; }

    void warn(const QString &text)
    {
        if (!m_warned.contains(text)) {
            m_warned.insert(text);
            m_doc.warnings << text;
            qWarning("Relatório %s: %s", qPrintable(m_t.name), qPrintable(text));
        }
    }

    DataPipeline *pipelineFor(const Component &c, const SectionRun *run)
    {
        if (c.pipeline.isEmpty()) {
            if (run)
                return run->pipeline;
            // The report's own title, page header and footer read the master pipeline (its
            // first row before the detail starts).
            return m_t.main.pipeline.isEmpty() ? nullptr : m_lookup(m_t.main.pipeline);
        }
        DataPipeline *p = m_lookup(c.pipeline);
        if (!p)
            warn(QStringLiteral("%1: pipeline \"%2\" não encontrado.").arg(c.name, c.pipeline));
        return p;
    }

    int fontIndex(const FontSpec &f)
    {
        // Size and style first: the family name is compared only between fonts that match in them.
        const auto same = [&f](const FontSpec &g) {
            return g.size == f.size && g.bold == f.bold && g.italic == f.italic && g.underline == f.underline
                   && g.family == f.family;
        };
        for (size_t i = 0; i < m_doc.fonts.size(); ++i)
            if (same(m_doc.fonts[i]))
                return static_cast<int>(i);
        m_doc.fonts.push_back(f);
        QFontMetricsF fm(toQFont(f), &m_device);
        m_metrics.push_back(Metrics{fm.ascent() * kMmPerPx, fm.lineSpacing() * kMmPerPx, fm.maxWidth() * kMmPerPx, fm});
        return static_cast<int>(m_doc.fonts.size() - 1);
    }

    // Width of the character at s[i] (a surrogate pair counts as one); *size gets its length.
    // Kerning is off, so a text's width is the sum of its characters': each is measured once
    // per font and kept.
    double charWidth(Metrics &m, const QString &s, qsizetype i, int *size)
    {
        const char16_t u = s[i].unicode();
        *size = 1;
        if (u >= 0x20 && u < m.advance.size()) {
            double &a = m.advance[u];
            if (a == 0)
                a = m.fm.horizontalAdvance(s[i]) * kMmPerPx + 1e-12;
            return a;
        }
        char32_t code = u;
        if (QChar::isHighSurrogate(u) && i + 1 < s.size() && QChar::isLowSurrogate(s[i + 1].unicode())) {
            code = QChar::surrogateToUcs4(u, s[i + 1].unicode());
            *size = 2;
        }
        auto it = m.other.constFind(code);
        if (it != m.other.constEnd())
            return *it;
        const double a = m.fm.horizontalAdvance(s.mid(i, *size)) * kMmPerPx;
        m.other.insert(code, a);
        return a;
    }

    double textWidth(int font, const QString &s)
    {
        Metrics &m = m_metrics[static_cast<size_t>(font)];
        double w = 0;
        int size = 1;
        for (qsizetype i = 0; i < s.size(); i += size)
            w += charWidth(m, s, i, &size);
        return w;
    }

    // The text cut to the width; *measured gets the whole text's width when it was measured.
    // One pass over the characters, stopping where the width is reached.
    QString cutToWidth(int font, const QString &s, double width, double *measured = nullptr)
    {
        if (width <= 0 || s.size() * m_metrics[font].widest <= width)
            return s;
        Metrics &m = m_metrics[static_cast<size_t>(font)];
        double w = 0;
        int size = 1;
        for (qsizetype i = 0; i < s.size(); i += size) {
            const double a = charWidth(m, s, i, &size);
            if (w + a > width + kEps)
                return s.left(i);
            w += a;
        }
        if (measured)
            *measured = w;
        return s;
    }

    // The text broken into lines no wider than `width`: at its line breaks, then at the last
    // blank that fits (the blank itself is dropped), a word longer than a line cut where the
    // line is full. Each character is measured once, so the time grows with the text's length
    // alone. At most `maxLines` lines are made (0: all of them).
    QStringList wrap(int font, QString text, double width, qsizetype maxLines = 0)
    {
        // The usual case, one line that fits, is not split.
        if (!text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r'))
            && (width <= 0 || text.size() * m_metrics[font].widest <= width || textWidth(font, text) <= width + kEps))
            return {text};
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        Metrics &m = m_metrics[static_cast<size_t>(font)];
        QStringList out;
        const auto full = [&] { return maxLines > 0 && out.size() >= maxLines; };
        qsizetype paraStart = 0;
        while (paraStart <= text.size() && !full()) {
            qsizetype paraEnd = text.indexOf(QLatin1Char('\n'), paraStart);
            if (paraEnd < 0)
                paraEnd = text.size();
            if (width <= 0) {
                out << text.mid(paraStart, paraEnd - paraStart);
                paraStart = paraEnd + 1;
                continue;
            }
            qsizetype lineStart = paraStart;
            qsizetype blank = -1;       // the last blank of the line being filled
            double lineWidth = 0;
            double afterBlank = 0;      // width of what follows that blank on the line
            int size = 1;
            for (qsizetype i = paraStart; i < paraEnd && !full();) {
                const double a = charWidth(m, text, i, &size);
                const bool isBlank = text[i] == QLatin1Char(' ');
                if (lineWidth + a <= width + kEps) {
                    lineWidth += a;
                    afterBlank += a;
                    if (isBlank) {
                        blank = i;
                        afterBlank = 0;
                    }
                    i += size;
                    continue;
                }
                if (isBlank) {                      // the line ends at this blank
                    out << text.mid(lineStart, i - lineStart);
                    lineStart = i + 1;
                    lineWidth = afterBlank = 0;
                    blank = -1;
                    i += 1;
                } else if (blank >= lineStart) {    // back to the last blank; this character again
                    out << text.mid(lineStart, blank - lineStart);
                    lineStart = blank + 1;
                    lineWidth = afterBlank;
                    blank = -1;
                } else if (i > lineStart) {         // a word longer than the line
                    out << text.mid(lineStart, i - lineStart);
                    lineStart = i;
                    lineWidth = afterBlank = 0;
                } else {                            // one character wider than the line
                    out << text.mid(i, size);
                    i += size;
                    lineStart = i;
                    lineWidth = afterBlank = 0;
                }
            }
            // The rest of the paragraph (an empty paragraph is an empty line).
            if (!full() && (lineStart < paraEnd || lineStart == paraStart))
                out << text.mid(lineStart, paraEnd - lineStart);
            paraStart = paraEnd + 1;
        }
        return out;
    }

    // --- pages -----------------------------------------------------------------------------

    double footerHeight() const
    {
        const auto &f = m_t.main.pageFooter;
        return (f && f->visible) ? f->height : 0;
    }

    void startPage(bool withHeader)
    {
        m_page = Page();
        ++m_pageNumber;
        m_breaks.push_back(m_masterRows);
        m_tail.valid = false;
        m_y = m_t.page.marginTop;
        m_column = 0;
        m_contentBottom = m_t.page.roll ? std::numeric_limits<double>::infinity()
                                        : m_t.page.height - m_t.page.marginBottom - footerHeight();
        if (withHeader && m_t.main.reprintTitle && m_t.main.title) {
            m_repeating = true;
            printBand(*m_t.main.title, 0, true);
            m_repeating = false;
        }
        if (withHeader && m_t.main.pageHeader)
            printBand(*m_t.main.pageHeader, 0, true);
        if (withHeader && m_openGroups > 0 && !m_reprinting) {
            m_reprinting = true;
            for (int g = 0; g < m_openGroups && g < static_cast<int>(m_t.main.groups.size()); ++g) {
                Group &grp = m_t.main.groups[static_cast<size_t>(g)];
                if (grp.reprintHeader && grp.header)
                    printBand(*grp.header, g, true);
            }
            m_reprinting = false;
        }
        if (withHeader)
            printContinuingHeaders();
        m_fresh = true;
        m_bodyTop = m_y;
    }

    // The titles (column headings) of the sub-reports that go on over this new page and repeat
    // them, outermost first, each with its own section's row current.
    void printContinuingHeaders()
    {
        for (size_t r = 0; r < m_runs.size(); ++r) {
            SectionRun *run = m_runs[r];
            if (run->depth == 0 || !run->headed || !run->section->reprintTitle || !run->section->title)
                continue;
            std::vector<SectionRun *> inner(m_runs.begin() + static_cast<std::ptrdiff_t>(r) + 1, m_runs.end());
            m_runs.resize(r + 1);
            m_repeating = true;
            printBand(*run->section->title, run->depth, true);
            m_repeating = false;
            m_runs.insert(m_runs.end(), inner.begin(), inner.end());
        }
    }

    void finishPage()
    {
        if (m_t.main.pageFooter) {
            Band &f = *m_t.main.pageFooter;
            if (!m_t.page.roll)
                m_y = m_t.page.height - m_t.page.marginBottom - footerHeight();
            printBand(f, 0, true);
        }
    }

    // The finished page goes to the document (whole layout) or to the sink (output pass); the
    // counting pass keeps nothing.
    void deliverPage()
    {
        if (m_pass == LayoutPass::Whole || m_pass == LayoutPass::FirstPages) {
            m_doc.pages.push_back(std::move(m_page));
        } else if ((m_pass == LayoutPass::Output || m_pass == LayoutPass::OnePage) && m_sink && !m_stopped) {
            if (!(*m_sink)(std::move(m_page), m_doc))
                m_stopped = true;
        }
        m_page = Page();
    }

    void newPage()
    {
        finishPage();
        deliverPage();
        if (m_pass == LayoutPass::OnePage || (m_pass == LayoutPass::FirstPages && m_doc.pages.size() >= m_keep)) {
            // Not one page after all (or the pages to keep are laid out): the rest is only counted.
            m_pass = LayoutPass::Count;
            m_emit = false;
            m_pageTotal = 0;
        }
        startPage(true);
    }

    // Moves the tail of this page (the last detail and the group footers after it) to the top of
    // a new page.
    void carryTailToNewPage()
    {
        const size_t current = pageIndex();
        std::vector<LaidItem> moved(std::make_move_iterator(page().items.begin() + m_tail.firstItem),
                                    std::make_move_iterator(page().items.end()));
        page().items.erase(page().items.begin() + m_tail.firstItem, page().items.end());
        std::vector<size_t> counted;   // page-count texts among them, by their place in the tail
        for (auto it = m_pageCountItems.begin(); it != m_pageCountItems.end();) {
            if (it->first == current && it->second >= m_tail.firstItem) {
                counted.push_back(it->second - m_tail.firstItem);
                it = m_pageCountItems.erase(it);
            } else {
                ++it;
            }
        }
        const double tailTop = m_tail.top;
        const double height = m_y - tailTop;
        newPage();
        const double shift = m_y - tailTop;
        const size_t first = page().items.size();
        for (LaidItem &item : moved) {
            item.rect.translate(0, shift);
            if (item.bars) {
                auto bars = std::make_shared<std::vector<QRectF>>(*item.bars);
                for (QRectF &r : *bars)
                    r.translate(0, shift);
                item.bars = std::move(bars);
            }
            page().items.push_back(std::move(item));
        }
        for (size_t k : counted)
            m_pageCountItems.emplace_back(pageIndex(), first + k);
        m_tail = Tail{true, true, first, m_y};
        m_y += height;
        m_fresh = false;
    }

    // --- sections ----------------------------------------------------------------------------

    void collectCalcs(SectionRun &run)
    {
        Section &s = *run.section;
        auto scan = [&](std::optional<Band> &b, int bandLevel) {
            if (!b)
                return;
            for (Component &c : b->components) {
                if (c.kind != ComponentKind::Calc)
                    continue;
                int level = bandLevel;
                if (c.resetGroup.compare(QLatin1String("report"), Qt::CaseInsensitive) == 0) {
                    level = -1;
                } else if (!c.resetGroup.isEmpty()) {
                    level = -1;
                    bool found = false;
                    for (size_t g = 0; g < s.groups.size(); ++g)
                        if (s.groups[g].name == c.resetGroup) {
                            level = static_cast<int>(g);
                            found = true;
                        }
                    if (!found)
                        warn(QStringLiteral("%1: grupo \"%2\" não existe; total do relatório.").arg(c.name, c.resetGroup));
                }
                run.calcs.push_back(CalcRef{&c, level, pipelineFor(c, &run)});
                run.calcsMayGrow = run.calcsMayGrow || mayGrow(c);
            }
        };
        scan(s.title, -1);
        scan(s.pageHeader, -1);
        for (size_t g = 0; g < s.groups.size(); ++g) {
            scan(s.groups[g].header, static_cast<int>(g));
            scan(s.groups[g].footer, static_cast<int>(g));
        }
        scan(s.detail, -1);
        scan(s.pageFooter, -1);
        scan(s.summary, -1);
        for (const CalcRef &r : run.calcs)
            m_acc[r.component] = Accumulator();
    }

    QString groupKey(DataPipeline *p, const Group &g)
    {
        const QVariant v = p->value(g.field);
        if (!v.isValid() || v.isNull())
            return QString();
        return FormatValue(v, QString());
    }

    void runSection(Section &s, int depth)
    {
        SectionRun run{&s, nullptr, depth, {}};
        bool forms = false;  // no pipeline: the detail prints once, as a form
        if (s.pipeline.isEmpty()) {
            forms = true;
        } else {
            run.pipeline = m_lookup(s.pipeline);
            if (!run.pipeline)
                warn(QStringLiteral("Pipeline \"%1\" não encontrado: relatório sem dados.").arg(s.pipeline));
        }
        collectCalcs(run);
        m_runs.push_back(&run);

        // The rows are read forward: the group keys of the row before are kept to find the
        // breaks, and the pipeline shows that row again while the closed groups' footers print.
        DataPipeline *p = run.pipeline;
        bool more = p ? p->first() : forms;
        if (p && !p->errorString().isEmpty())
            warn(QStringLiteral("Pipeline \"%1\": %2").arg(p->userName(), p->errorString()));

        // A sub-report's title (its column headings) never stays alone at the foot of a page: it
        // goes to the next one with its first row unless both fit below what is printed.
        if (depth > 0 && s.title) {
            if (!m_fresh && more && s.title->visible
                && m_y + measureBand(*s.title) + openingHeight(s, 0) > m_contentBottom + kEps)
                newPage();
            printBand(*s.title, depth, false);
        }
        run.headed = true;

        const int groups = static_cast<int>(s.groups.size());
        std::vector<QString> keys(static_cast<size_t>(groups));
        qint64 rows = 0;

        for (; more && !m_stopped; more = p && p->next()) {
            int brk = groups;
            for (int g = 0; g < groups; ++g) {
                const QString k = p ? groupKey(p, s.groups[static_cast<size_t>(g)]) : QString();
                if (rows == 0 || (brk == groups && k != keys[static_cast<size_t>(g)]))
                    brk = std::min(brk, g);
                keys[static_cast<size_t>(g)] = k;
            }
            if (rows > 0 && brk < groups) {
                if (p)
                    p->setLookBack(true);
                closeGroups(run, brk, depth);
                if (p)
                    p->setLookBack(false);
            }
            if (rows == 0 || brk < groups) {
                // A group header never stays alone at the foot of a page: it goes to the next
                // one unless the headers that open here and the first detail fit below it.
                if (!m_fresh && m_y + openingHeight(s, brk) > m_contentBottom + kEps)
                    newPage();
                for (int g = brk; g < groups; ++g) {
                    for (const CalcRef &r : run.calcs)
                        if (r.resetLevel == g)
                            m_acc[r.component] = Accumulator();
                    if (depth == 0)
                        m_openGroups = g + 1;
                    if (s.groups[static_cast<size_t>(g)].header)
                        printBand(*s.groups[static_cast<size_t>(g)].header, g, false);
                }
            }
            accumulate(run);
            if (s.detail)
                printBand(*s.detail, depth, false);
            ++rows;
            if (depth == 0)
                m_masterRows = rows;
        }
        // The last row is still the current one for the footers and the summary.
        if (rows > 0)
            closeGroups(run, 0, depth);
        if (s.summary)
            printBand(*s.summary, depth, false);
        // A sub-report's pipeline is read from its first row again by whoever reads it next.
        if (p && depth > 0)
            p->restart();
        m_runs.pop_back();
    }

    // The height the group headers from `firstGroup` on and the detail of the current row need
    // below what is printed to begin on this page.
    double openingHeight(Section &s, int firstGroup)
    {
        double height = s.detail ? heightToStart(*s.detail) : 0;
        for (size_t g = static_cast<size_t>(firstGroup); g < s.groups.size(); ++g)
            if (s.groups[g].header)
                height += measureBand(*s.groups[g].header);
        return height;
    }

    void closeGroups(SectionRun &run, int downTo, int depth)
    {
        Section &s = *run.section;
        for (int g = static_cast<int>(s.groups.size()) - 1; g >= downTo; --g) {
            if (s.groups[static_cast<size_t>(g)].footer)
                printBand(*s.groups[static_cast<size_t>(g)].footer, g, false);
            if (depth == 0)
                m_openGroups = g;
        }
    }

    void accumulate(SectionRun &run)
    {
        // The counting pass draws no totals; it needs them only where one can change a height.
        if (!m_emit && !run.calcsMayGrow)
            return;
        for (const CalcRef &r : run.calcs) {
            Accumulator &a = m_acc[r.component];
            ++a.count;
            if (r.component->calc != CalcKind::Count && r.source)
                a.sum += r.source->currency(r.component->field);
        }
    }

    // --- bands ---------------------------------------------------------------------------------

    QString systemText(const Component &c, bool *needsCount)
    {
        *needsCount = false;
        auto pages = [&](const QString &def) {
            QString pattern = c.format.isEmpty() ? def : c.format;
            pattern.replace(QLatin1String("{page}"), QString::number(pageNumber()));
            if (m_pageTotal > 0) {
                // The output pass knows the count from the counting pass.
                pattern.replace(QLatin1String("{pages}"), QString::number(m_pageTotal));
            } else if (m_pass == LayoutPass::Count) {
                // Not known yet, and never drawn: the page number holds its place.
                pattern.replace(QLatin1String("{pages}"), QString::number(pageNumber()));
            } else {
                *needsCount = pattern.contains(QLatin1String("{pages}"));
            }
            return pattern;
        };
        switch (c.system) {
        case SystemValue::PrintDate:
            return c.format.isEmpty() ? DateToStr(m_now.date()) : FormatDateTime(c.format, m_now);
        case SystemValue::PrintTime:
            return c.format.isEmpty() ? TimeToStr(m_now.time()) : FormatDateTime(c.format, m_now);
        case SystemValue::PrintDateTime:
            return c.format.isEmpty() ? DateTimeToStr(m_now) : FormatDateTime(c.format, m_now);
        case SystemValue::PageNumber:
            return pages(QStringLiteral("{page}"));
        case SystemValue::PageCount:
            return pages(QStringLiteral("{pages}"));
        case SystemValue::PageNofM:
            return pages(QStringLiteral("Página {page} de {pages}"));
        }
        return QString();
    }

    QVariant calcValue(const Component &c)
    {
        const Accumulator a = m_acc.value(&c);
        switch (c.calc) {
        case CalcKind::Sum:
            return QVariant::fromValue(a.sum);
        case CalcKind::Count:
            return QVariant::fromValue(static_cast<qlonglong>(a.count));
        case CalcKind::Average:
            if (a.count == 0)
                return QVariant::fromValue(Currency());
            return QVariant::fromValue(a.sum.divide(Currency::fromInt(a.count)).value_or(Currency()));
        }
        return {};
    }

    SectionRun *currentRun() { return m_runs.empty() ? nullptr : m_runs.back(); }

    // The value of one placeholder of a label or memo text (see ReportTemplate.h); false when
    // it names no field, so that the brackets stay as written.
    bool placeholderValue(const Component &c, const QString &first, const QString &second,
                          const QString &format, QString *out)
    {
        if (second.isEmpty()) {
            if (first.compare(QLatin1String("DATE"), Qt::CaseInsensitive) == 0) {
                *out = format.isEmpty() ? DateToStr(m_now.date()) : FormatDateTime(format, m_now);
                return true;
            }
            if (first.compare(QLatin1String("TIME"), Qt::CaseInsensitive) == 0) {
                *out = format.isEmpty() ? TimeToStr(m_now.time()) : FormatDateTime(format, m_now);
                return true;
            }
        }
        DataPipeline *pipe = second.isEmpty() ? pipelineFor(c, currentRun()) : m_lookup(first);
        const QString &field = second.isEmpty() ? first : second;
        if (!pipe || !pipe->hasField(field))
            return false;
        *out = FormatValue(pipe->value(field), format);
        return true;
    }

    QString expandPlaceholders(const Component &c, const QString &text)
    {
        if (!text.contains(QLatin1Char('[')))
            return text;
        static const QRegularExpression placeholder(QStringLiteral(
            "\\[([A-Za-z_][A-Za-z0-9_]*)(?:\\.([A-Za-z_][A-Za-z0-9_]*))?(?::([^\\]]*))?\\]"));
        QString out;
        qsizetype done = 0;
        QRegularExpressionMatchIterator it = placeholder.globalMatch(text);
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            out += QStringView(text).mid(done, m.capturedStart() - done);
            done = m.capturedEnd();
            QString value;
            if (placeholderValue(c, m.captured(1), m.captured(2), m.captured(3), &value)) {
                out += value;
            } else {
                out += m.captured(0);
                warn(QStringLiteral("%1: \"%2\" não é campo de nenhum pipeline; o texto fica como está.")
                         .arg(c.name, m.captured(0)));
            }
        }
        out += QStringView(text).mid(done);
        return out;
    }

    // Text and spreadsheet value of a text-like component.
    void contentOf(Component &c, Prepared &p)
    {
        switch (c.kind) {
        case ComponentKind::Label:
            p.text = expandPlaceholders(c, c.text);
            p.cell = p.text;
            break;
        case ComponentKind::DataField:
        case ComponentKind::Memo:
            if (c.kind == ComponentKind::DataField || !c.field.isEmpty()) {
                DataPipeline *pipe = pipelineFor(c, currentRun());
                const int column = pipe ? pipe->column(c.field) : -1;
                const QVariant v = column >= 0 ? pipe->valueAt(column) : QVariant();
                if (pipe && column < 0)
                    warn(QStringLiteral("%1: campo \"%2\" não existe em \"%3\".").arg(c.name, c.field, pipe->userName()));
                p.text = FormatValue(v, c.format);
                // The spreadsheet's typed value only where the whole document is kept.
                if (c.kind == ComponentKind::DataField && m_cells)
                    spreadsheetValue(v, c.format, &p.cell, &p.cellFormat);
                else if (m_cells)
                    p.cell = p.text;
            } else {
                p.text = expandPlaceholders(c, c.text);
                p.cell = p.text;
            }
            break;
        case ComponentKind::Calc: {
            const QVariant v = calcValue(c);
            p.text = FormatValue(v, c.format);
            if (m_cells)
                spreadsheetValue(v, c.format, &p.cell, &p.cellFormat);
            break;
        }
        case ComponentKind::System:
            p.text = systemText(c, &p.pageCount);
            p.cell = p.text;
            break;
        default:
            break;
        }
    }

    bool isText(const Component &c) const
    {
        switch (c.kind) {
        case ComponentKind::Label:
        case ComponentKind::DataField:
        case ComponentKind::Memo:
        case ComponentKind::Calc:
        case ComponentKind::System:
            return true;
        default:
            return false;
        }
    }

    QImage picture(const QString &file)
    {
        if (file.isEmpty())
            return QImage();
        const QString path = QFileInfo(file).isAbsolute() ? file : applicationFile(file);
        auto it = m_images.constFind(path);
        if (it != m_images.constEnd())
            return *it;
        // Pictures named by data (product photos, logos) are read as regular files of a bounded
        // size: a FIFO or a device named there never holds the layout.
        QImage img;
        if (QFileInfo::exists(path)) {
            QString unreadable;
            QByteArray bytes = lerArquivoRegular(path, kMaxPictureBytes, &unreadable);
            QBuffer buffer(&bytes);
            QImageReader reader(&buffer);
            reader.setAutoTransform(true);
            if (unreadable.isEmpty())
                img = reader.read();
        }
        m_images.insert(path, img);
        return img;
    }

    // The height a band would take printed now, as it stands (its before-print callback does
    // not run); 0 when it is hidden.
    double measureBand(Band &band)
    {
        if (!band.visible)
            return 0;
        std::vector<Prepared> prepared;
        return prepareBand(band, prepared);
    }

    // The height a band needs below what is printed to start on this page: the whole band, or
    // for one that goes on over pages, its first part that can end (a line of its growing text).
    double heightToStart(Band &band)
    {
        if (!band.visible)
            return 0;
        std::vector<Prepared> prepared;
        const double height = prepareBand(band, prepared);
        if (!divisible(band, prepared) || height <= m_contentBottom - m_bodyTop + kEps)
            return height;
        std::vector<double> ends;
        for (const Prepared &p : prepared)
            if (p.c->kind != ComponentKind::SubReport)
                ends.push_back(p.c->top + p.shift + (p.lines > 1 ? p.lineHeight : p.height));
        std::sort(ends.begin(), ends.end());
        for (double end : ends)
            if (partEnd(prepared, 0, end) > kEps)
                return end;
        return height;
    }

    // Whether a band may go on over pages: it has a text that grows by lines, and it is no band
    // in columns, of fixed height or on a roll.
    bool divisible(const Band &band, const std::vector<Prepared> &prepared) const
    {
        return band.columns <= 1 && !band.fixedHeight && !m_t.page.roll
               && std::any_of(prepared.begin(), prepared.end(), [](const Prepared &p) { return p.lines > 1; });
    }

    // A figure is never cut: one wider than its component breaks at its blanks (the currency
    // sign above the amount) where the band may grow, and a line still wider runs past the
    // component's edge on the side away from its alignment.
    void figure(const Band &band, int font, Prepared &p)
    {
        const Component &c = *p.c;
        if (p.text.size() * m_metrics[font].widest <= c.width)
            return;
        double widest = textWidth(font, p.text);
        if (widest <= c.width + kEps) {
            p.textWidth = widest;
            return;
        }
        if (!band.fixedHeight && p.text.contains(QLatin1Char(' '))) {
            QStringList lines;
            widest = 0;
            double width = 0;
            for (const QString &word : p.text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                const double w = textWidth(font, word);
                const double joined = width + textWidth(font, QStringLiteral(" ")) + w;
                if (!lines.isEmpty() && joined <= c.width + kEps) {
                    lines.last() += QLatin1Char(' ') + word;
                    width = joined;
                } else {
                    lines << word;
                    width = w;
                }
                widest = std::max(widest, width);
            }
            const double lh = m_metrics[font].line;
            p.height = std::max(c.height, lines.size() * lh);
            p.text = lines.join(QLatin1Char('\n'));
        }
        p.textWidth = p.text.contains(QLatin1Char('\n')) ? -1 : widest;
        p.overflow = std::max(0.0, widest - c.width);
    }

    // The visible components of a band with their content, wrapped lines and grown heights; the
    // band's height with them: a band grows to its tallest component.
    double prepareBand(Band &band, std::vector<Prepared> &prepared)
    {
        prepared.reserve(band.components.size());
        for (Component &c : band.components) {
            if (!c.visible)
                continue;
            Prepared p;
            p.c = &c;
            p.height = c.height;
            // The counting pass needs the text only where it can make the band taller.
            if (isText(c) && (m_emit || mayGrow(c))) {
                contentOf(c, p);
                const int font = fontIndex(c.font);
                const bool wraps = c.kind == ComponentKind::Memo || c.wordWrap;
                if (wraps) {
                    const double lh = m_metrics[font].line;
                    const bool grows = c.stretch && !band.fixedHeight;
                    const int fit = std::max(1, static_cast<int>(std::floor((c.height + kEps) / lh)));
                    QStringList lines = wrap(font, p.text, c.width, grows ? 0 : fit);
                    if (grows) {
                        p.height = std::max(c.height, lines.size() * lh);
                        if (!p.text.isEmpty()) {
                            p.lines = static_cast<int>(lines.size());
                            p.lineHeight = lh;
                        }
                    }
                    p.text = lines.join(QLatin1Char('\n'));
                } else if (c.kind == ComponentKind::DataField && KindOfMask(c.format) == MaskKind::Number) {
                    figure(band, font, p);
                } else if (c.kind == ComponentKind::DataField || (c.kind == ComponentKind::Label && !c.autoSize)) {
                    const qsizetype whole = p.text.size();
                    p.text = cutToWidth(font, p.text, c.width, &p.textWidth);
                    if (p.text.size() != whole)
                        p.textWidth = -1;
                }
                // Aligned single lines carry their width, so no output measures them again.
                if (c.align != Align::Left && !p.pageCount && p.textWidth < 0 && !p.text.contains(QLatin1Char('\n')))
                    p.textWidth = textWidth(font, p.text);
            }
            prepared.push_back(std::move(p));
        }

        // Components below a grown one move down with it, and with everything that moved it. The
        // shifts are settled from the top of the band down, whatever the order the components were
        // listed in: whatever lies above a component starts higher than it, so its own shift is
        // known by the time that component's turn comes.
        double bandHeight = band.height;
        std::vector<Prepared *> downwards;
        downwards.reserve(prepared.size());
        for (Prepared &p : prepared)
            downwards.push_back(&p);
        std::stable_sort(downwards.begin(), downwards.end(), [](const Prepared *a, const Prepared *b) {
            return a->c->top < b->c->top;
        });
        for (size_t i = 0; i < downwards.size(); ++i) {
            Prepared &p = *downwards[i];
            for (size_t j = 0; j < i; ++j) {
                const Prepared &q = *downwards[j];
                const double growth = q.height - q.c->height;
                const double moved = q.shift + std::max(growth, 0.0);
                if (moved > kEps && p.c->top + kEps >= q.c->top + q.c->height)
                    p.shift = std::max(p.shift, moved);
            }
        }
        // A frame that stretches stays around what it was drawn around: its foot keeps its gap
        // below the lowest of the components inside it, as they grew and moved.
        if (!band.fixedHeight)
            for (Prepared &f : prepared) {
                if (f.c->kind != ComponentKind::Shape || !f.c->stretch)
                    continue;
                const double top = f.c->top, bottom = f.c->top + f.c->height;
                double designed = top, laid = top;
                for (const Prepared &q : prepared)
                    if (&q != &f && q.c->top + kEps >= top && q.c->top + q.c->height <= bottom + kEps) {
                        designed = std::max(designed, q.c->top + q.c->height);
                        laid = std::max(laid, q.c->top + q.shift + q.height);
                    }
                f.height = std::max(f.c->height, laid + (bottom - designed) - (top + f.shift));
            }
        for (const Prepared &p : prepared)
            if (p.c->kind != ComponentKind::SubReport)
                bandHeight = std::max(bandHeight, p.c->top + p.shift + p.height);
        return band.fixedHeight ? band.height : bandHeight;
    }

    void printBand(Band &band, int level, bool fixedPlace)
    {
        if (band.beforePrint)
            band.beforePrint();
        if (!band.visible)
            return;

        std::vector<Prepared> prepared;
        const double bandHeight = prepareBand(band, prepared);

        // A detail band in columns takes the next column of the row being filled; any other
        // band starts below that row.
        const bool columned = !fixedPlace && band.kind == BandKind::Detail && band.columns > 1;
        const bool sameRow = columned && m_column > 0;
        if (!columned && !fixedPlace)
            m_column = 0;
        const bool breaks = !sameRow && !fixedPlace;
        const bool goesOn = breaks && divisible(band, prepared);

        // A band that does not fit below what is printed moves whole to the next page; one that
        // would not fit on a whole page either starts here and goes on over the pages it needs.
        if (breaks && !m_fresh && m_y + bandHeight > m_contentBottom + kEps
            && !(goesOn && bandHeight > m_contentBottom - m_bodyTop + kEps)) {
            const bool keepsWithPrevious = band.kind == BandKind::GroupFooter || band.kind == BandKind::Summary;
            if (keepsWithPrevious && m_tail.valid && !m_tail.startsPage)
                carryTailToNewPage();
            if (m_y + bandHeight > m_contentBottom + kEps)
                newPage();
        }
        const bool acrossPages = goesOn && m_y + bandHeight > m_contentBottom + kEps;
        // A band taller than a whole page with nothing to divide it by is printed from the top
        // of its page, once; what does not fit runs past the page's end.
        if (breaks && !acrossPages && m_y + bandHeight > m_contentBottom + kEps)
            warnTooTall(band);

        if (columned && !sameRow)
            m_rowTop = m_y;
        const double top = columned ? m_rowTop : m_y;
        double left = m_t.page.marginLeft;
        if (columned) {
            const double width = band.columnWidth > 0
                                     ? band.columnWidth
                                     : (m_t.page.width - m_t.page.marginLeft - m_t.page.marginRight) / band.columns;
            left += m_column * width;
        }
        const size_t firstItem = page().items.size();
        const bool startsPage = m_fresh;
        // Where the band's last part begins, in the band and on its page (the band itself when
        // it is printed in one piece).
        Part last{0, top};
        if (acrossPages) {
            last = printAcrossPages(band, prepared, level, bandHeight, left);
        } else {
            if (m_emit)
                emitItems(prepared, level, band.kind, top, left);
            // The page position is the bottom of what is printed: in columns, the row's lowest band.
            m_y = sameRow ? std::max(m_y, top + bandHeight) : top + bandHeight;
        }
        // A sub-report starts where it was placed in the band's last part; one placed beside a
        // part that went to an earlier page starts below the band.
        std::vector<std::pair<Component *, double>> subReports;
        for (const Prepared &p : prepared)
            if (p.c->kind == ComponentKind::SubReport && p.c->subReport) {
                const double at = p.c->top + p.shift;
                subReports.emplace_back(p.c, at + kEps >= last.start ? last.top + at - last.start : m_y);
            }
        if (columned)
            m_column = (m_column + 1) % band.columns;
        if (!fixedPlace) {
            m_fresh = false;
            if (band.kind == BandKind::Detail && subReports.empty() && !columned && !acrossPages)
                m_tail = Tail{true, startsPage, firstItem, top};
            else if (band.kind != BandKind::GroupFooter || acrossPages)
                m_tail.valid = false;
        }

        // A sub-report placed below another one of the band starts after that one has ended,
        // keeping the designed gap (the other one may have grown or run onto further pages);
        // one placed beside it starts where it was designed.
        // A sub-report that an earlier one pushed onto a later page continues there. The band
        // ends where the sub-report that reached furthest ended.
        std::stable_sort(subReports.begin(), subReports.end(),
                         [](const auto &a, const auto &b) { return a.first->top < b.first->top; });
        const int bandPage = pageNumber();
        std::pair<int, double> furthest{bandPage, m_y};
        const Component *above = nullptr;
        double aboveEnd = 0;
        for (const auto &[c, y] : subReports) {
            const bool below = above && c->top + kEps >= above->top + above->height;
            if (below)
                m_y = aboveEnd + (c->top - (above->top + above->height));
            else if (pageNumber() == bandPage)
                m_y = y;
            runSection(*c->subReport, static_cast<int>(m_runs.size()));
            if (!above || below) {
                above = c;
                aboveEnd = m_y;
            }
            furthest = std::max(furthest, std::make_pair(pageNumber(), m_y));
        }
        if (!subReports.empty()) {
            m_y = furthest.second;
            m_tail.valid = false;   // a band with its sub-reports is not carried over
        }
    }

    void warnTooTall(const Band &band)
    {
        warn(QStringLiteral("%1: banda mais alta que a página; o que passa do fim da página não sai.")
                 .arg(band.name.isEmpty() ? QStringLiteral("banda") : band.name));
    }

    // A part of a band printed over pages: where it begins in the band, and on its page.
    struct Part {
        double start;
        double top;
    };

    // A component drawn in parts when its band goes on over pages: a frame or a vertical rule
    // (each page shows the piece beside the part of the band it holds).
    static bool drawnInParts(const Prepared &p)
    {
        return p.height > kEps
               && (p.c->kind == ComponentKind::Shape
                   || (p.c->kind == ComponentKind::Line
                       && (p.c->linePosition == LinePosition::Left || p.c->linePosition == LinePosition::Right)));
    }

    // A horizontal rule: drawn at one height (its box's top or foot), so no page's end cuts it.
    static bool isRule(const Prepared &p)
    {
        return p.c->kind == ComponentKind::Line
               && (p.c->linePosition == LinePosition::Top || p.c->linePosition == LinePosition::Bottom);
    }

    // Where a part of the band that begins at `start` ends, at most at `limit`: between two lines
    // of every growing text it crosses, and above every other component it would cut (a picture,
    // a barcode, a single line of text). No higher than `start` when nothing fits.
    static double partEnd(const std::vector<Prepared> &prepared, double start, double limit)
    {
        double end = limit;
        for (bool moved = true; moved && end > start + kEps;) {
            moved = false;
            for (const Prepared &p : prepared) {
                if (p.c->kind == ComponentKind::SubReport || drawnInParts(p) || isRule(p))
                    continue;
                const double top = p.c->top + p.shift;
                if (top + kEps >= end || top + p.height <= end + kEps)
                    continue;   // wholly above or below the end
                double at = top;
                if (p.lines > 1) {
                    if (end + kEps >= top + p.lines * p.lineHeight)
                        continue;   // its lines end above; the rest of its box is blank
                    at = top + std::floor((end - top + kEps) / p.lineHeight) * p.lineHeight;
                }
                if (at < end - kEps) {
                    end = at;
                    moved = true;
                }
            }
        }
        return end;
    }

    // Prints a band taller than the room a page has over as many pages as it needs: each part
    // ends between two lines of its growing texts, and each line, picture or field is printed
    // once, on the page of the part it begins in. Returns where the last part begins.
    Part printAcrossPages(Band &band, std::vector<Prepared> &prepared, int level, double bandHeight, double left)
    {
        std::vector<QStringList> lines(prepared.size());
        std::vector<int> nextLine(prepared.size(), 0);
        std::vector<bool> printed(prepared.size(), false);
        for (size_t i = 0; i < prepared.size(); ++i)
            if (prepared[i].lines > 1)
                lines[i] = prepared[i].text.split(QLatin1Char('\n'));
        double start = 0;
        for (;;) {
            const double room = m_contentBottom - m_y;
            double end = start + room + kEps >= bandHeight ? bandHeight : partEnd(prepared, start, start + room);
            if (end <= start + kEps) {
                if (!m_fresh) {   // nothing fits below what is printed: the band goes on a new page
                    newPage();
                    continue;
                }
                // Not even a whole page holds what comes next (a picture taller than the page):
                // it is printed once, and what does not fit runs past the page's end.
                warnTooTall(band);
                end = room >= 1 ? std::min(bandHeight, start + room) : bandHeight;
            }
            const bool lastPart = end + kEps >= bandHeight;
            std::vector<Prepared> part;
            for (size_t i = 0; i < prepared.size(); ++i) {
                const Prepared &p = prepared[i];
                const double top = p.c->top + p.shift;
                const double bottom = top + p.height;
                if (p.c->kind == ComponentKind::SubReport)
                    continue;
                if (drawnInParts(p)) {
                    const double from = std::max(top, start);
                    const double to = lastPart ? bottom : std::min(bottom, end);
                    if (to > from + kEps) {
                        Prepared piece = p;
                        piece.shift = from - p.c->top;
                        piece.height = to - from;
                        part.push_back(std::move(piece));
                    }
                } else if (p.lines > 1) {
                    const int first = nextLine[i];
                    int n = first;
                    while (n < p.lines && (lastPart || top + n * p.lineHeight < end - kEps))
                        ++n;
                    if (n == first)
                        continue;
                    nextLine[i] = n;
                    Prepared piece = p;
                    piece.text = lines[i].mid(first, n - first).join(QLatin1Char('\n'));
                    piece.shift = p.shift + first * p.lineHeight;
                    piece.height = n == p.lines ? bottom - (top + first * p.lineHeight) : (n - first) * p.lineHeight;
                    piece.textWidth = -1;
                    if (m_cells)
                        piece.cell = piece.text;
                    part.push_back(std::move(piece));
                } else {
                    const bool foot = isRule(p) && p.c->linePosition == LinePosition::Bottom;
                    if (!printed[i] && (lastPart || (foot ? bottom : top) < end - kEps)) {
                        printed[i] = true;
                        part.push_back(p);
                    }
                }
            }
            if (m_emit)
                emitItems(part, level, band.kind, m_y - start, left);
            if (lastPart) {
                const Part begun{start, m_y};
                m_y += bandHeight - start;
                return begun;
            }
            m_fresh = false;
            newPage();
            start = end;
        }
    }

    // Whether a text component can make its band taller than the band's own height.
    static bool mayGrow(const Component &c)
    {
        return (c.kind == ComponentKind::Memo || c.wordWrap) && c.stretch;
    }

    // The items of a printed band on the current page.
    void emitItems(std::vector<Prepared> &prepared, int level, BandKind kind, double top, double left)
    {
        const int bandIndex = static_cast<int>(m_doc.bands.size());
        m_doc.bands.push_back(PrintedBand{kind, level, m_repeating});

        for (Prepared &p : prepared) {
            Component &c = *p.c;
            QRectF box(left + c.left, top + c.top + p.shift, c.width, p.height);
            if (p.overflow > 0) {
                if (c.align == Align::Right)
                    box.setLeft(box.left() - p.overflow);
                else if (c.align == Align::Center)
                    box.adjust(-p.overflow / 2, 0, p.overflow / 2, 0);
                else
                    box.setRight(box.right() + p.overflow);
            }
            LaidItem item;
            item.band = bandIndex;
            item.color = c.color;
            if (isText(c)) {
                if (p.text.isEmpty() && !p.pageCount)
                    continue;
                item.kind = ItemKind::Text;
                item.rect = box;
                item.text = std::move(p.text);
                item.font = fontIndex(c.font);
                item.align = c.align;
                item.cell = std::move(p.cell);
                item.cellFormat = std::move(p.cellFormat);
                item.textWidth = static_cast<float>(p.textWidth);
                if (p.pageCount)
                    m_pageCountItems.emplace_back(pageIndex(), page().items.size());
                page().items.push_back(std::move(item));
                continue;
            }
            switch (c.kind) {
            case ComponentKind::Line:
                item.kind = ItemKind::Line;
                item.pen = c.penWidth;
                switch (c.linePosition) {
                case LinePosition::Top: item.rect = QRectF(box.left(), box.top(), box.width(), 0); break;
                case LinePosition::Bottom: item.rect = QRectF(box.left(), box.bottom(), box.width(), 0); break;
                case LinePosition::Left: item.rect = QRectF(box.left(), box.top(), 0, box.height()); break;
                case LinePosition::Right: item.rect = QRectF(box.right(), box.top(), 0, box.height()); break;
                }
                break;
            case ComponentKind::Shape:
                item.kind = c.shape == ShapeKind::Ellipse ? ItemKind::Ellipse
                            : c.shape == ShapeKind::RoundRect ? ItemKind::RoundRect : ItemKind::Rect;
                item.rect = box;
                item.pen = c.penWidth;
                item.fill = c.fill;
                break;
            case ComponentKind::Image: {
                const QImage img = picture(c.pictureFile);
                if (img.isNull() || box.width() <= 0 || box.height() <= 0)
                    continue;
                item.kind = ItemKind::Image;
                QSizeF size;
                if (c.stretchPicture) {
                    size = box.size();
                    if (c.keepAspect)
                        size = QSizeF(img.width(), img.height()).scaled(box.size(), Qt::KeepAspectRatio);
                } else {
                    const double dpmX = img.dotsPerMeterX() > 0 ? img.dotsPerMeterX() : 96 / 0.0254;
                    const double dpmY = img.dotsPerMeterY() > 0 ? img.dotsPerMeterY() : 96 / 0.0254;
                    size = QSizeF(img.width() / dpmX * 1000, img.height() / dpmY * 1000);
                    if (size.width() > box.width() || size.height() > box.height())
                        size = size.scaled(box.size(), Qt::KeepAspectRatio);
                }
                item.rect = QRectF(box.left() + (box.width() - size.width()) / 2,
                                   box.top() + (box.height() - size.height()) / 2, size.width(), size.height());
                item.image = img;
                break;
            }
            case ComponentKind::Barcode:
            case ComponentKind::QrCode: {
                QString data = c.text;
                if (!c.field.isEmpty()) {
                    DataPipeline *pipe = pipelineFor(c, currentRun());
                    data = pipe ? FormatValue(pipe->value(c.field), QString()) : QString();
                }
                if (data.isEmpty())
                    continue;
                BarcodeImage code;
                QString error;
                bool ok;
                QRectF barsBox = box;
                int font = -1;
                if (c.kind == ComponentKind::Barcode) {
                    if (c.showText) {
                        font = fontIndex(c.font);
                        barsBox.setHeight(std::max(1.0, box.height() - m_metrics[font].line));
                    }
                    ok = encodeBarcode(c.barcode, data, barsBox, &code, &error);
                } else {
                    ok = encodeQrCode(data, c.qrLevel, box, &code, &error);
                }
                if (!ok) {
                    warn(QStringLiteral("%1: %2").arg(c.name.isEmpty() ? QStringLiteral("Código de barras") : c.name, error));
                    continue;
                }
                item.kind = ItemKind::Bars;
                item.rect = box;
                item.bars = std::make_shared<const std::vector<QRectF>>(std::move(code.bars));
                page().items.push_back(std::move(item));
                if (font >= 0 && !code.humanText.isEmpty()) {
                    LaidItem t;
                    t.kind = ItemKind::Text;
                    t.band = bandIndex;
                    t.font = font;
                    t.align = Align::Center;
                    t.rect = QRectF(box.left(), barsBox.bottom(), box.width(), m_metrics[font].line);
                    t.text = code.humanText;
                    t.cell = code.humanText;
                    page().items.push_back(std::move(t));
                }
                continue;
            }
            case ComponentKind::SubReport:
                continue;
            default:  // the text kinds, drawn above
                continue;
            }
            page().items.push_back(std::move(item));
        }
    }
};

} // namespace

Document layoutReport(Template &tpl, const PipelineLookup &pipelines, const QDateTime &now)
{
    return Layout(tpl, pipelines, now).run();
}

PageBreaks countPages(Template &tpl, const PipelineLookup &pipelines, const QDateTime &now)
{
    Layout layout(tpl, pipelines, now, LayoutPass::Count);
    layout.run();
    return layout.breaks();
}

Document layoutPages(Template &tpl, const PipelineLookup &pipelines, const QDateTime &now, const PageSink &sink,
                     const PageBreaks *counted)
{
    return Layout(tpl, pipelines, now, LayoutPass::Output, &sink, counted).run();
}

Document countPagesKeepingFirst(Template &tpl, const PipelineLookup &pipelines, const QDateTime &now, int keep,
                                PageBreaks *breaks)
{
    Layout layout(tpl, pipelines, now, LayoutPass::FirstPages, nullptr, nullptr, std::max(keep, 1));
    Document doc = layout.run();
    *breaks = layout.breaks();
    return doc;
}

Document countPagesLayingOutOne(Template &tpl, const PipelineLookup &pipelines, const QDateTime &now,
                                const PageSink &firstPage, PageBreaks *breaks)
{
    Layout layout(tpl, pipelines, now, LayoutPass::OnePage, &firstPage);
    Document doc = layout.run();
    *breaks = layout.breaks();
    return doc;
}

} // namespace frota::report
