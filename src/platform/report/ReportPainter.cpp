#include "platform/report/ReportPainter.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QRawFont>

#include "platform/report/ReportLayout.h"

namespace frota::report {

struct PagePainter::Fonts {
    struct Entry {
        bool ready = false;
        QFont font;
        QRawFont raw;       // the font's glyphs at the device's size, for text drawn as glyph runs
        double ascent = 0;
        double lineSpacing = 0;
    };
    std::vector<Entry> entries;
    QPaintDevice *device = nullptr;
};

PagePainter::PagePainter(const Document &doc, double dotsPerMm)
    : m_doc(&doc), m_k(dotsPerMm), m_fonts(std::make_unique<Fonts>())
{
}

PagePainter::PagePainter(double dotsPerMm) : m_k(dotsPerMm), m_fonts(std::make_unique<Fonts>()) {}

PagePainter::~PagePainter() = default;

void PagePainter::paint(QPainter &painter, int index)
{
    if (!m_doc || index < 0 || index >= static_cast<int>(m_doc->pages.size()))
        return;
    paint(painter, m_doc->pages[static_cast<size_t>(index)], *m_doc);
}

void PagePainter::paint(QPainter &painter, const Page &page, const Document &doc)
{
    // A document laid out page by page may have met new fonts since the last page.
    if (m_fonts->entries.size() < doc.fonts.size())
        m_fonts->entries.resize(doc.fonts.size());
    const double k = m_k;
    if (m_fonts->device != painter.device()) {
        m_fonts->device = painter.device();
        for (auto &e : m_fonts->entries)
            e.ready = false;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);

    int currentFont = -1;
    Fonts::Entry *font = nullptr;
    QColor currentColor = Qt::black;
    painter.setPen(currentColor);
    const double pointToDevice = k * 25.4 / 72.0;  // device units per point

    auto rectOf = [k](const QRectF &r) { return QRectF(r.left() * k, r.top() * k, r.width() * k, r.height() * k); };

    // One line of text at a baseline; x depends on the alignment within [left, right].
    QList<QPointF> positions;
    auto drawLine = [&](const QString &line, double left, double right, double baseline, Align align) {
        if (line.isEmpty())
            return;
        // Text is drawn as a run of the font's glyphs: the text was laid out already, so there
        // is nothing to shape again (the PDF keeps the characters for selection and search).
        if (font->raw.isValid()) {
            const QList<quint32> glyphs = font->raw.glyphIndexesForString(line);
            bool complete = glyphs.size() == line.size();
            for (qsizetype i = 0; complete && i < glyphs.size(); ++i)
                complete = glyphs[i] != 0 || line.at(i).isSpace();
            if (complete) {
                const QList<QPointF> advances = font->raw.advancesForGlyphIndexes(glyphs);
                positions.resize(glyphs.size());
                double x = 0;
                for (qsizetype i = 0; i < glyphs.size(); ++i) {
                    positions[i] = QPointF(x, 0);
                    x += advances[i].x();
                }
                double start = left;
                if (align == Align::Right)
                    start = right - x;
                else if (align == Align::Center)
                    start = left + (right - left - x) / 2;
                QGlyphRun run;
                run.setRawFont(font->raw);
                run.setGlyphIndexes(glyphs);
                run.setPositions(positions);
                run.setUnderline(font->font.underline());
                painter.drawGlyphRun(QPointF(start, baseline), run);
                return;
            }
        }
        // Characters the font lacks: Qt finds them in other fonts.
        const QFontMetricsF fm(font->font, painter.device());
        double start = left;
        if (align != Align::Left) {
            const double w = fm.horizontalAdvance(line);
            start = align == Align::Right ? right - w : left + (right - left - w) / 2;
        }
        painter.drawText(QPointF(start, baseline), line);
    };

    for (const LaidItem &item : page.items) {
        switch (item.kind) {
        case ItemKind::Text: {
            if (item.font != currentFont) {
                currentFont = item.font;
                font = &m_fonts->entries[static_cast<size_t>(item.font)];
                if (!font->ready) {
                    font->ready = true;
                    font->font = toQFont(doc.fonts[static_cast<size_t>(item.font)]);
                    const QFontMetricsF fm(font->font, painter.device());
                    font->ascent = fm.ascent();
                    font->lineSpacing = fm.lineSpacing();
                    // The font as the device sees it: the glyphs of the very font the metrics
                    // above came from (a font not bound to the device would be set up again for
                    // the screen first).
                    font->raw = QRawFont::fromFont(QFont(font->font, painter.device()));
                    if (font->raw.isValid())
                        font->raw.setPixelSize(font->font.pointSizeF() * painter.device()->logicalDpiY() / 72.0);
                }
                painter.setFont(font->font);
            }
            if (item.color != currentColor) {
                currentColor = item.color;
                painter.setPen(item.color);
            }
            const QRectF r = rectOf(item.rect);
            double y = r.top() + font->ascent;
            qsizetype start = 0;
            while (start <= item.text.size()) {
                qsizetype end = item.text.indexOf(QLatin1Char('\n'), start);
                if (end < 0)
                    end = item.text.size();
                drawLine(item.text.mid(start, end - start), r.left(), r.right(), y, item.align);
                y += font->lineSpacing;
                start = end + 1;
            }
            break;
        }
        case ItemKind::Line: {
            QPen pen(item.color);
            pen.setWidthF(std::max(item.pen, 0.1) * pointToDevice);
            pen.setCapStyle(Qt::FlatCap);
            painter.setPen(pen);
            currentColor = QColor();
            const QRectF r = rectOf(item.rect);
            painter.drawLine(r.topLeft(), r.bottomRight());
            break;
        }
        case ItemKind::Rect:
        case ItemKind::RoundRect:
        case ItemKind::Ellipse: {
            QPen pen(item.color);
            pen.setWidthF(item.pen * pointToDevice);
            painter.setPen(item.pen > 0 ? pen : QPen(Qt::NoPen));
            currentColor = QColor();
            painter.setBrush(item.fill.isValid() ? QBrush(item.fill) : QBrush(Qt::NoBrush));
            const QRectF r = rectOf(item.rect);
            if (item.kind == ItemKind::Rect)
                painter.drawRect(r);
            else if (item.kind == ItemKind::Ellipse)
                painter.drawEllipse(r);
            else
                painter.drawRoundedRect(r, 2 * k, 2 * k);
            painter.setBrush(Qt::NoBrush);
            break;
        }
        case ItemKind::Image:
            painter.drawImage(rectOf(item.rect), item.image);
            break;
        case ItemKind::Bars:
            if (item.bars) {
                painter.setPen(Qt::NoPen);
                currentColor = QColor();
                painter.setBrush(Qt::black);
                painter.setRenderHint(QPainter::Antialiasing, false);  // no seams between bars
                for (const QRectF &b : *item.bars)
                    painter.drawRect(rectOf(b));
                painter.setRenderHint(QPainter::Antialiasing, true);
                painter.setBrush(Qt::NoBrush);
            }
            break;
        }
    }
    painter.restore();
}

void paintPage(QPainter &painter, const Document &doc, int index, double dotsPerMm)
{
    PagePainter(doc, dotsPerMm).paint(painter, index);
}

} // namespace frota::report
