#include "platform/report/ReportPainter.h"

#include <QFontMetricsF>

#include "platform/report/ReportLayout.h"

namespace frota::report {

void paintPage(QPainter &painter, const Document &doc, int index, double k)
{
    if (index < 0 || index >= static_cast<int>(doc.pages.size()))
        return;
    const Page &page = doc.pages[static_cast<size_t>(index)];
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);

    // Fonts are set once per change; QFont sizes are in points, so the device's own resolution
    // gives their physical size.
    std::vector<QFont> fonts;
    fonts.reserve(doc.fonts.size());
    for (const FontSpec &f : doc.fonts)
        fonts.push_back(toQFont(f));
    int currentFont = -1;
    double ascent = 0, lineSpacing = 0;
    const double pointToDevice = k * 25.4 / 72.0;  // device units per point

    auto rectOf = [k](const QRectF &r) { return QRectF(r.left() * k, r.top() * k, r.width() * k, r.height() * k); };

    for (const LaidItem &item : page.items) {
        switch (item.kind) {
        case ItemKind::Text: {
            if (item.font != currentFont) {
                currentFont = item.font;
                painter.setFont(fonts[static_cast<size_t>(item.font)]);
                const QFontMetricsF fm = painter.fontMetrics();
                ascent = fm.ascent();
                lineSpacing = fm.lineSpacing();
            }
            painter.setPen(item.color);
            const QRectF r = rectOf(item.rect);
            const QFontMetricsF fm = painter.fontMetrics();
            double y = r.top() + ascent;
            qsizetype start = 0;
            while (start <= item.text.size()) {
                qsizetype end = item.text.indexOf(QLatin1Char('\n'), start);
                if (end < 0)
                    end = item.text.size();
                const QString line = item.text.mid(start, end - start);
                double x = r.left();
                if (item.align != Align::Left) {
                    const double w = fm.horizontalAdvance(line);
                    x = item.align == Align::Right ? r.right() - w : r.left() + (r.width() - w) / 2;
                }
                if (!line.isEmpty())
                    painter.drawText(QPointF(x, y), line);
                y += lineSpacing;
                start = end + 1;
            }
            break;
        }
        case ItemKind::Line: {
            QPen pen(item.color);
            pen.setWidthF(std::max(item.pen, 0.1) * pointToDevice);
            pen.setCapStyle(Qt::FlatCap);
            painter.setPen(pen);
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
                painter.setBrush(Qt::black);
                for (const QRectF &b : *item.bars)
                    painter.drawRect(rectOf(b));
                painter.setBrush(Qt::NoBrush);
            }
            break;
        }
    }
    painter.restore();
}

} // namespace frota::report
