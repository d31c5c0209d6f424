/*
 * Converts a laid-out report Document into RTF bytes that a word processor can open. It writes a
 * font table of the document's distinct families, then the paper size and margins in twips. Each
 * page's laid items become fragments: text lines, horizontal rules and PNG pictures. The fragments
 * are sorted top to bottom and left to right, then grouped into rows. Each row is written as one
 * paragraph with an exact line height, space before equal to the gap above it, and tab stops at
 * each fragment's anchor. Images with the same cache key reuse the first PNG encoded for them.
 */
#include "platform/report/RtfWriter.h"

#include <algorithm>
#include <cmath>
#include <QBuffer>
#include <QHash>
#include <QPainter>

#include "core/Cp1252.h"
#include "platform/report/ReportLayout.h"

namespace frota::report {

namespace {

// Converts millimetres to twips at 1440 per inch, rounded; 6.35 mm gives 360 and 25.4 mm gives
// 1440.
int twips(double mm)
{
    return static_cast<int>(std::lround(mm * 1440.0 / 25.4));
}

enum class FragKind { Text, Rule, Picture };

// x and right are measured from the left margin, y from the page top, all in mm; font indexes
// doc.fonts.
struct Fragment {
    FragKind kind = FragKind::Text;
    double x = 0, right = 0, y = 0, h = 0;
    Align align = Align::Left;
    QString text;
    int font = 0;
    double pen = 0.5;
    QByteArray png;
    QSize pixels;

    // The position a tab stop must hold for this alignment; a centred fragment from 10 to 40 mm
    // anchors at 25.
    double anchor() const
    {
        switch (align) {
        case Align::Left: return x;
        case Align::Right: return right;
        case Align::Center: return (x + right) / 2;
        }
        return x;
    }
};

void escape(QByteArray &out, const QString &text)
{
    for (QChar ch : text) {
        const ushort u = ch.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out += '\\';
            out += static_cast<char>(u);
        } else if (u == '\t') {
            out += "\\tab ";
        } else if (u >= 32 && u < 128) {
            out += static_cast<char>(u);
        } else if (u < 32) {
            continue;
        } else {
            // The Unicode character, then its Windows-1252 form for readers without Unicode.
            out += "\\u";
            out += QByteArray::number(static_cast<short>(u));
            const QByteArray ansi = toCp1252(QStringView(&ch, 1));
            const quint8 b = ansi.isEmpty() ? quint8('?') : static_cast<quint8>(ansi.at(0));
            out += "\\'";
            out += QByteArray::number(b, 16).rightJustified(2, '0');
        }
    }
}

QByteArray pngOf(const QImage &img)
{
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return bytes;
}

// Rasterises the bars at 300 dpi, about 11.81 px per mm, relative to the item's top-left corner; a
// 30 mm wide item gives ceil(354.3) = 355 px. The caller checks that item.bars is set.
QImage renderBars(const LaidItem &item)
{
    const double dpmm = 300 / 25.4;
    const QSize size(std::max(1, static_cast<int>(std::ceil(item.rect.width() * dpmm))),
                     std::max(1, static_cast<int>(std::ceil(item.rect.height() * dpmm))));
    QImage img(size, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    for (const QRectF &b : *item.bars)
        p.drawRect(QRectF((b.left() - item.rect.left()) * dpmm, (b.top() - item.rect.top()) * dpmm,
                          b.width() * dpmm, b.height() * dpmm));
    return img;
}

} // namespace

QByteArray writeRtf(const Document &doc)
{
    const PageSetup &pg = doc.page;
    QByteArray out;
    out.reserve(1 << 16);
    out += "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl";
    QStringList families;
    std::vector<int> familyOf;
    std::vector<double> lineOf;
    // Fonts sharing a family share one table entry, since size and style are set on each run.
    // familyOf maps a doc.fonts index to its table entry, and lineOf holds that font's line
    // spacing in mm.
    for (const FontSpec &f : doc.fonts) {
        int idx = static_cast<int>(families.indexOf(f.family));
        if (idx < 0) {
            idx = static_cast<int>(families.size());
            families << f.family;
        }
        familyOf.push_back(idx);
        lineOf.push_back(fontLineSpacingMm(f));
    }
    // Without fonts the table still gets one entry, so \deff0 names a font.
    if (families.isEmpty())
        families << QStringLiteral("DejaVu Sans");
    for (int i = 0; i < families.size(); ++i) {
        out += "{\\f" + QByteArray::number(i) + "\\fnil ";
        escape(out, families.at(i));
        out += ";}";
    }
    out += "}\n{\\info{\\title ";
    escape(out, doc.title);
    out += "}}\n";
    const double textWidth = pg.width - pg.marginLeft - pg.marginRight;
    // The bottom margin is written as at most 2 mm; a 6.35 mm margin is written as 113 twips.
    out += "\\paperw" + QByteArray::number(twips(pg.width)) + "\\paperh" + QByteArray::number(twips(pg.height))
           + "\\margl" + QByteArray::number(twips(pg.marginLeft)) + "\\margr" + QByteArray::number(twips(pg.marginRight))
           + "\\margt" + QByteArray::number(twips(pg.marginTop)) + "\\margb"
           + QByteArray::number(twips(std::min(pg.marginBottom, 2.0)));
    if (pg.landscape)
        out += "\\landscape";
    out += "\\sectd\n";

    QHash<qint64, QByteArray> pngCache;

    for (size_t pageIndex = 0; pageIndex < doc.pages.size(); ++pageIndex) {
        std::vector<Fragment> frags;
        for (const LaidItem &item : doc.pages[pageIndex].items) {
            // RTF indents and tab stops count from the left margin, so x is shifted to it.
            const double x = item.rect.left() - pg.marginLeft;
            switch (item.kind) {
            case ItemKind::Text: {
                // Each line of a multi-line text becomes its own fragment, placed i line spacings
                // below the item's top. Empty lines are skipped but still count, so later lines
                // keep their place.
                const double line = lineOf[static_cast<size_t>(item.font)];
                const QStringList lines = item.text.split(QLatin1Char('\n'));
                for (int i = 0; i < lines.size(); ++i) {
                    if (lines.at(i).isEmpty())
                        continue;
                    Fragment f;
                    f.kind = FragKind::Text;
                    f.x = x;
                    f.right = x + item.rect.width();
                    f.y = item.rect.top() + i * line;
                    f.h = line;
                    f.align = item.align;
                    f.text = lines.at(i);
                    f.font = item.font;
                    frags.push_back(std::move(f));
                }
                break;
            }
            case ItemKind::Line:
                // Only horizontal lines, under 0.01 mm high and with some width, become rules;
                // other lines are not written.
                if (item.rect.height() < 0.01 && item.rect.width() > 0) {
                    Fragment f;
                    f.kind = FragKind::Rule;
                    f.x = x;
                    f.right = x + item.rect.width();
                    f.y = item.rect.top();
                    f.h = 0.4;
                    f.pen = item.pen;
                    frags.push_back(std::move(f));
                }
                break;
            case ItemKind::Image:
            case ItemKind::Bars: {
                Fragment f;
                    f.kind = FragKind::Picture;
                f.x = x;
                f.right = x + item.rect.width();
                f.y = item.rect.top();
                f.h = item.rect.height();
                QImage img;
                if (item.kind == ItemKind::Image) {
                    img = item.image;
                    // An image more than 1.5 times wider than 300 dpi needs is scaled down to 300
                    // dpi; at 20 mm wide the limit is 236 px, so a 400 px image is scaled.
                    const double maxPx = item.rect.width() * 300 / 25.4;
                    if (img.width() > maxPx * 1.5)
                        img = img.scaledToWidth(static_cast<int>(maxPx), Qt::SmoothTransformation);
                    auto it = pngCache.constFind(item.image.cacheKey());
                    if (it == pngCache.constEnd())
                        it = pngCache.insert(item.image.cacheKey(), pngOf(img));
                    f.png = *it;
                } else if (item.bars) {
                    img = renderBars(item);
                    f.png = pngOf(img);
                }
                f.pixels = img.size();
                // Fragments whose PNG came out empty, including bar items without bars, are left
                // out.
                if (!f.png.isEmpty())
                    frags.push_back(std::move(f));
                break;
            }
            default:
                break;
            }
        }
        // Tops within 0.05 mm count as equal and are then ordered by anchor; the stable sort keeps
        // item order on full ties.
        std::stable_sort(frags.begin(), frags.end(), [](const Fragment &a, const Fragment &b) {
            if (std::abs(a.y - b.y) > 0.05)
                return a.y < b.y;
            return a.anchor() < b.anchor();
        });

        // y is measured from the page top, so the first row's space before is its top minus the
        // top margin.
        double prevBottom = pg.marginTop;
        bool firstOfPage = true;
        size_t i = 0;
        while (i < frags.size()) {
            // One row: a rule alone, or the texts and pictures whose tops are within 0.8 mm.
            size_t j = i + 1;
            if (frags[i].kind != FragKind::Rule)
                while (j < frags.size() && frags[j].kind != FragKind::Rule && frags[j].y - frags[i].y < 0.8)
                    ++j;
            std::vector<const Fragment *> row;
            double bottom = 0;
            for (size_t k = i; k < j; ++k) {
                row.push_back(&frags[k]);
                bottom = std::max(bottom, frags[k].y + frags[k].h);
            }
            std::stable_sort(row.begin(), row.end(),
                             [](const Fragment *a, const Fragment *b) { return a->anchor() < b->anchor(); });
            const double top = frags[i].y;
            const double gap = std::max(0.0, top - prevBottom);
            // The row spans from its first top to its lowest fragment bottom, never less than 0.3
            // mm.
            const double height = std::max(0.3, bottom - top);
            out += "\\pard\\plain";
            // The first paragraph of every page after the first starts a new page.
            if (firstOfPage && pageIndex > 0)
                out += "\\pagebb";
            out += "\\sb" + QByteArray::number(twips(gap)) + "\\sa0";
            if (row.front()->kind == FragKind::Rule) {
                const Fragment &f = *row.front();
                // A rule is an empty paragraph whose indents span the rule and whose bottom border
                // draws it. Pen points times 20 gives the border width in twips, clamped to 2..75,
                // so a 0.5 pt pen gives 10. \fs2 keeps the empty line tiny.
                out += "\\sl-" + QByteArray::number(std::max(2, twips(height))) + "\\slmult0\\li"
                       + QByteArray::number(std::max(0, twips(f.x))) + "\\ri"
                       + QByteArray::number(std::max(0, twips(textWidth - f.right)))
                       + "\\brdrb\\brdrs\\brdrw" + QByteArray::number(std::clamp(static_cast<int>(f.pen * 20), 2, 75))
                       + "\\brsp0\\fs2\\par\n";
            } else {
                bool hasPicture = false;
                for (const Fragment *f : row)
                    hasPicture = hasPicture || f->kind == FragKind::Picture;
                // Exact line height keeps the page geometry; rows with pictures take at least it.
                out += (hasPicture ? "\\sl" : "\\sl-") + QByteArray::number(twips(height)) + "\\slmult0";
                double lastStop = -1;
                // Tab stops go into the paragraph properties in out while the runs collect in
                // body, because stops must precede the text.
                QByteArray body;
                bool first = true;
                for (const Fragment *f : row) {
                    const double stop = f->anchor();
                    // A first left-aligned fragment within 0.5 mm of the margin starts the
                    // paragraph without a tab.
                    const bool atMargin = first && f->align == Align::Left && stop < 0.5;
                    // A new stop is set only when the anchor lies more than 0.2 mm right of the
                    // last one; otherwise the fragment follows the previous one after a space.
                    // With anchors 0, 30 and 30.1, the row gets one stop at 1701 twips.
                    if (!atMargin && stop > lastStop + 0.2) {
                        if (f->align == Align::Right)
                            out += "\\tqr";
                        else if (f->align == Align::Center)
                            out += "\\tqc";
                        out += "\\tx" + QByteArray::number(std::max(1, twips(stop)));
                        lastStop = stop;
                        body += "\\tab";
                    } else if (!first) {
                        body += " ";
                    }
                    first = false;
                    if (f->kind == FragKind::Text) {
                        const FontSpec &fs = doc.fonts[static_cast<size_t>(f->font)];
                        // RTF font sizes are half-points, so 8 pt gives \fs16.
                        body += "{\\f" + QByteArray::number(familyOf[static_cast<size_t>(f->font)]) + "\\fs"
                                + QByteArray::number(static_cast<int>(std::lround(fs.size * 2)));
                        if (fs.bold)
                            body += "\\b";
                        if (fs.italic)
                            body += "\\i";
                        if (fs.underline)
                            body += "\\ul";
                        body += ' ';
                        escape(body, f->text);
                        body += '}';
                    } else {
                        // picw and pich give the PNG's pixels, the goal values its printed size in
                        // twips; the data is hex.
                        body += "{\\pict\\pngblip\\picw" + QByteArray::number(f->pixels.width()) + "\\pich"
                                + QByteArray::number(f->pixels.height()) + "\\picwgoal"
                                + QByteArray::number(twips(f->right - f->x)) + "\\pichgoal"
                                + QByteArray::number(twips(f->h)) + "\n" + f->png.toHex() + "}";
                    }
                }
                // The space ends the last paragraph control word before the runs.
                out += ' ';
                out += body;
                out += "\\par\n";
            }
            prevBottom = top + height;
            firstOfPage = false;
            i = j;
        }
        // A page without fragments still gets a page-break paragraph, so the page count is kept.
        if (frags.empty() && pageIndex > 0)
            out += "\\pard\\plain\\pagebb\\par\n";
    }
    out += "}\n";
    return out;
}

} // namespace frota::report
