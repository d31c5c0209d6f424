#include "platform/ui/ImageList.h"

#include <QDir>
#include <QPainter>
#include <QPainterPath>
#include <QStandardPaths>

namespace frota::ui {

namespace {

enum class Symbol {
    New, Change, Delete, Print, Search, Confirm, Cancel, Up, Down, Exit, Logoff, FuelPump, Toll,
    Maintenance, Drop, Car, MaintenanceType, Calendar, Chart, Report, Pick, Close, Neutral
};

struct Entry {
    int index;
    Symbol symbol;
    QStringList themeNames;   // tried in order
};

const QList<Entry> &catalogue()
{
    static const QList<Entry> entries = {
        {0, Symbol::New, {"document-new"}},
        {1, Symbol::Change, {"accessories-text-editor", "document-properties"}},
        {2, Symbol::Delete, {"edit-delete"}},
        {3, Symbol::Print, {"document-print"}},
        {4, Symbol::Search, {"edit-find", "system-search"}},
        {5, Symbol::Confirm, {"emblem-default", "dialog-ok"}},
        {31, Symbol::Cancel, {"process-stop", "dialog-cancel"}},
        {32, Symbol::Up, {"go-up"}},
        {33, Symbol::Down, {"go-down"}},
        {40, Symbol::Exit, {"application-exit"}},
        {41, Symbol::Logoff, {"system-log-out"}},
        {42, Symbol::FuelPump, {}},
        {43, Symbol::Toll, {}},
        {44, Symbol::Maintenance, {"preferences-system", "applications-system"}},
        {45, Symbol::Drop, {}},
        {46, Symbol::Car, {}},
        {47, Symbol::MaintenanceType, {"preferences-other"}},
        {48, Symbol::Calendar, {"x-office-calendar", "appointment-new"}},
        {49, Symbol::Chart, {"accessories-calculator"}},
        {50, Symbol::Report, {"document-print-preview"}},
        {51, Symbol::Report, {"document-print-preview"}},
        {52, Symbol::Report, {"document-print-preview"}},
        {53, Symbol::Report, {"document-print-preview"}},
        {54, Symbol::Pick, {"go-jump"}},
        {55, Symbol::Close, {"window-close"}},
    };
    return entries;
}

// Platforms without a desktop theme (a bare X session, the offscreen platform) know no icon
// folders: add the system's and use Adwaita, the theme Debian installs.
void prepareIconTheme()
{
    static bool prepared = false;
    if (prepared)
        return;
    prepared = true;
    QStringList paths = QIcon::themeSearchPaths();
    const QStringList system = QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"),
                                                          QStandardPaths::LocateDirectory);
    for (const QString &dir : system) {
        if (!paths.contains(dir))
            paths << dir;
    }
    QIcon::setThemeSearchPaths(paths);
    if (QIcon::themeName().isEmpty())
        QIcon::setThemeName(QStringLiteral("Adwaita"));
    else if (QIcon::fallbackThemeName().isEmpty())
        QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
}

bool hasInk(const QPixmap &pixmap)
{
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(line[x]) > 0)
                return true;
        }
    }
    return false;
}

QPixmap fromTheme(const QStringList &names, QSize size)
{
    for (const QString &name : names) {
        const QIcon icon = QIcon::fromTheme(name);
        if (icon.isNull())
            continue;
        const QPixmap found = icon.pixmap(size);
        if (found.isNull() || !hasInk(found))
            continue;
        // Exactly the list's size, centred.
        QPixmap out(size);
        out.fill(Qt::transparent);
        QPainter p(&out);
        const QSize s = found.deviceIndependentSize().toSize().boundedTo(size);
        p.drawPixmap(QRect(QPoint((size.width() - s.width()) / 2, (size.height() - s.height()) / 2), s), found);
        return out;
    }
    return {};
}

// ---- drawn pictures, on a 24 x 24 grid scaled to the list's size ----

void page(QPainter &p)
{
    p.setPen(QPen(QColor(90, 90, 90), 1.2));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(5, 2.5, 13, 18));
}

void cross(QPainter &p, const QColor &color, qreal width, const QRectF &box)
{
    p.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(box.topLeft(), box.bottomRight());
    p.drawLine(box.topRight(), box.bottomLeft());
}

void wrench(QPainter &p, const QColor &color)
{
    p.setPen(QPen(color, 3.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(6, 18), QPointF(14.5, 9.5));
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    QPainterPath head;
    head.addEllipse(QPointF(16, 8), 5, 5);
    QPainterPath notch;
    notch.addRect(QRectF(15, 1.5, 3.5, 6.5));
    p.drawPath(head.subtracted(notch));
}

void drawSymbol(QPainter &p, Symbol symbol)
{
    p.setRenderHint(QPainter::Antialiasing);
    const QColor red(204, 0, 0), green(46, 140, 40), blue(40, 90, 170), grey(110, 110, 110);
    switch (symbol) {
    case Symbol::New:
        page(p);
        p.setPen(Qt::NoPen);
        p.setBrush(green);
        p.drawEllipse(QPointF(17, 17), 6, 6);
        p.setPen(QPen(Qt::white, 2.2));
        p.drawLine(QPointF(17, 13.5), QPointF(17, 20.5));
        p.drawLine(QPointF(13.5, 17), QPointF(20.5, 17));
        break;
    case Symbol::Change: {
        page(p);
        QPolygonF pencil{QPointF(9, 19), QPointF(10, 15), QPointF(19, 6), QPointF(22, 9), QPointF(13, 18)};
        p.setPen(QPen(QColor(120, 70, 0), 1));
        p.setBrush(QColor(240, 170, 40));
        p.drawPolygon(pencil);
        break;
    }
    case Symbol::Delete:
        cross(p, red, 4, QRectF(5, 5, 14, 14));
        break;
    case Symbol::Print:
        p.setPen(QPen(QColor(60, 60, 60), 1.2));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(7, 3, 10, 7));
        p.setBrush(QColor(150, 150, 150));
        p.drawRoundedRect(QRectF(3, 9, 18, 9), 2, 2);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(7, 15, 10, 6));
        break;
    case Symbol::Search:
        p.setPen(QPen(blue, 3));
        p.setBrush(QColor(220, 235, 255));
        p.drawEllipse(QPointF(10, 10), 6, 6);
        p.setPen(QPen(QColor(60, 60, 60), 3.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(14.5, 14.5), QPointF(20.5, 20.5));
        break;
    case Symbol::Confirm:
        p.setPen(QPen(green, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF{QPointF(4, 12.5), QPointF(9.5, 18), QPointF(20, 6)});
        break;
    case Symbol::Cancel:
        p.setPen(Qt::NoPen);
        p.setBrush(red);
        p.drawEllipse(QPointF(12, 12), 10, 10);
        cross(p, Qt::white, 3, QRectF(7.5, 7.5, 9, 9));
        break;
    case Symbol::Up:
    case Symbol::Down: {
        p.setPen(Qt::NoPen);
        p.setBrush(blue);
        QPolygonF arrow{QPointF(12, 3), QPointF(21, 12), QPointF(15.5, 12), QPointF(15.5, 21), QPointF(8.5, 21),
                        QPointF(8.5, 12), QPointF(3, 12)};
        if (symbol == Symbol::Down) {
            for (QPointF &pt : arrow)
                pt.setY(24 - pt.y());
        }
        p.drawPolygon(arrow);
        break;
    }
    case Symbol::Exit:
        p.setPen(QPen(QColor(90, 60, 20), 1.2));
        p.setBrush(QColor(170, 120, 60));
        p.drawRect(QRectF(11, 2.5, 10, 19));
        p.setPen(Qt::NoPen);
        p.setBrush(red);
        p.drawPolygon(QPolygonF{QPointF(2, 12), QPointF(8, 6.5), QPointF(8, 10), QPointF(15, 10), QPointF(15, 14),
                                QPointF(8, 14), QPointF(8, 17.5)});
        break;
    case Symbol::Logoff:
        p.setPen(Qt::NoPen);
        p.setBrush(green);
        p.drawEllipse(QPointF(12, 7), 4.5, 4.5);
        p.drawRoundedRect(QRectF(4.5, 13, 15, 9), 4, 4);
        break;
    case Symbol::FuelPump:
        p.setPen(QPen(QColor(20, 80, 20), 1.2));
        p.setBrush(green);
        p.drawRoundedRect(QRectF(4, 3, 11, 18), 1.5, 1.5);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(6.5, 5.5, 6, 5));
        p.setPen(QPen(QColor(40, 40, 40), 1.8));
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(QPolygonF{QPointF(15, 8), QPointF(19, 11), QPointF(19, 18), QPointF(21, 18), QPointF(21, 9)});
        break;
    case Symbol::Toll:
        p.setPen(QPen(QColor(60, 60, 60), 1.2));
        p.setBrush(QColor(80, 80, 80));
        p.drawRect(QRectF(3, 8, 4, 14));
        for (int i = 0; i < 4; ++i) {
            p.setBrush(i % 2 ? QColor(Qt::white) : red);
            p.drawRect(QRectF(7 + i * 3.8, 9, 3.8, 4));
        }
        break;
    case Symbol::Maintenance:
        wrench(p, grey);
        break;
    case Symbol::Drop: {
        QPainterPath drop;
        drop.moveTo(12, 2);
        drop.cubicTo(QPointF(16, 9), QPointF(19, 12), QPointF(19, 15));
        drop.arcTo(QRectF(5, 8, 14, 14), 0, -180);
        drop.cubicTo(QPointF(5, 12), QPointF(8, 9), QPointF(12, 2));
        p.setPen(QPen(QColor(20, 60, 130), 1));
        p.setBrush(QColor(60, 130, 210));
        p.drawPath(drop);
        break;
    }
    case Symbol::Car:
        p.setPen(QPen(QColor(20, 50, 110), 1));
        p.setBrush(blue);
        p.drawPolygon(QPolygonF{QPointF(2, 16), QPointF(2, 12), QPointF(6, 11), QPointF(9, 6.5), QPointF(16, 6.5),
                                QPointF(19, 11), QPointF(22, 12), QPointF(22, 16)});
        p.setBrush(QColor(200, 225, 255));
        p.drawPolygon(QPolygonF{QPointF(8, 11), QPointF(10, 8), QPointF(15, 8), QPointF(17, 11)});
        p.setBrush(QColor(40, 40, 40));
        p.drawEllipse(QPointF(7, 17), 2.8, 2.8);
        p.drawEllipse(QPointF(17, 17), 2.8, 2.8);
        break;
    case Symbol::MaintenanceType:
        p.setPen(QPen(grey, 2));
        for (int i = 0; i < 3; ++i)
            p.drawLine(QPointF(13, 13 + i * 4), QPointF(22, 13 + i * 4));
        wrench(p, grey);
        break;
    case Symbol::Calendar:
        p.setPen(QPen(QColor(90, 90, 90), 1.2));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(3, 4, 18, 17));
        p.setBrush(red);
        p.drawRect(QRectF(3, 4, 18, 5));
        p.setPen(QPen(QColor(120, 120, 120), 1));
        for (int i = 1; i < 4; ++i)
            p.drawLine(QPointF(3 + i * 4.5, 10), QPointF(3 + i * 4.5, 20));
        p.drawLine(QPointF(4, 15), QPointF(20, 15));
        break;
    case Symbol::Chart:
        p.setPen(Qt::NoPen);
        p.setBrush(blue);
        p.drawRect(QRectF(4, 13, 4, 8));
        p.setBrush(green);
        p.drawRect(QRectF(10, 8, 4, 13));
        p.setBrush(red);
        p.drawRect(QRectF(16, 4, 4, 17));
        p.setPen(QPen(QColor(60, 60, 60), 1.2));
        p.drawLine(QPointF(2, 21.5), QPointF(22, 21.5));
        break;
    case Symbol::Report:
        page(p);
        p.setPen(QPen(grey, 1.2));
        for (int i = 0; i < 5; ++i)
            p.drawLine(QPointF(7.5, 6 + i * 3), QPointF(15.5, 6 + i * 3));
        break;
    case Symbol::Pick:
        p.setPen(Qt::NoPen);
        p.setBrush(green);
        p.drawPolygon(QPolygonF{QPointF(21, 12), QPointF(12, 3), QPointF(12, 8.5), QPointF(3, 8.5), QPointF(3, 15.5),
                                QPointF(12, 15.5), QPointF(12, 21)});
        break;
    case Symbol::Close:
        cross(p, QColor(80, 80, 80), 3.5, QRectF(5, 5, 14, 14));
        break;
    case Symbol::Neutral:
        p.setPen(QPen(QColor(150, 150, 150), 1.2));
        p.setBrush(QColor(235, 235, 235));
        p.drawRoundedRect(QRectF(4, 4, 16, 16), 3, 3);
        break;
    }
}

QPixmap drawn(Symbol symbol, QSize size)
{
    QPixmap out(size);
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.scale(size.width() / 24.0, size.height() / 24.0);
    drawSymbol(p, symbol);
    return out;
}

} // namespace

ImageList::ImageList(QSize size, int count) : m_size(size), m_pictures(count) {}

QPixmap ImageList::pixmap(int index) const
{
    return index >= 0 && index < m_pictures.size() ? m_pictures.at(index) : QPixmap();
}

QIcon ImageList::icon(int index) const
{
    const QPixmap p = pixmap(index);
    return p.isNull() ? QIcon() : QIcon(p);
}

void ImageList::setPixmap(int index, const QPixmap &pixmap)
{
    if (index >= 0 && index < m_pictures.size())
        m_pictures[index] = pixmap;
}

ImageList ImageList::build(QSize size, int count, Source source)
{
    if (source == Source::ThemeThenDrawn)
        prepareIconTheme();
    ImageList list(size, count);
    const QPixmap neutral = drawn(Symbol::Neutral, size);
    for (int i = 0; i < count; ++i)
        list.m_pictures[i] = neutral;
    for (const Entry &entry : catalogue()) {
        if (entry.index >= count)
            continue;
        QPixmap picture = source == Source::ThemeThenDrawn ? fromTheme(entry.themeNames, size) : QPixmap();
        if (picture.isNull())
            picture = drawn(entry.symbol, size);
        list.m_pictures[entry.index] = picture;
    }
    return list;
}

ImageList ImageList::cxImageList16(Source source)
{
    return build(QSize(16, 16), 181, source);
}

ImageList ImageList::cxImageList24(Source source)
{
    return build(QSize(24, 24), 169, source);
}

QList<int> ImageList::meaningfulIndices()
{
    QList<int> indices;
    for (const Entry &entry : catalogue())
        indices << entry.index;
    return indices;
}

} // namespace frota::ui
