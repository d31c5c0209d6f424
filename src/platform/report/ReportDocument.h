#pragma once
// The result of one layout pass: pages of positioned items in millimetres from the paper's
// top-left corner. Every output (preview, printer, PDF, RTF, spreadsheet) is drawn or written
// from this one document.

#include <memory>
#include <QImage>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

#include "platform/report/ReportModel.h"

namespace frota::report {

enum class ItemKind { Text, Line, Rect, RoundRect, Ellipse, Image, Bars };

struct LaidItem {
    ItemKind kind = ItemKind::Text;
    QRectF rect;        // mm on the page
    QString text;       // Text: one or more lines joined by '\n'
    int font = 0;       // index into Document::fonts
    Align align = Align::Left;
    float textWidth = -1;  // Text: width in mm of a single aligned line, as laid out; -1 unknown
    QColor color = Qt::black;
    QColor fill;        // shapes; invalid = none
    double pen = 0.5;   // points; lines and shapes
    QImage image;       // Image
    std::shared_ptr<const std::vector<QRectF>> bars;  // Bars: dark modules in mm on the page
    int band = -1;      // index into Document::bands (the printed band it belongs to)
    // Typed value for the spreadsheet: QString, qlonglong, Currency, QDate or QDateTime.
    QVariant cell;
    QString cellFormat; // spreadsheet number or date format for the value
};

struct PrintedBand {
    BandKind kind;
    int level = 0;      // group level for group bands, sub-report depth otherwise
    bool repeated = false;  // a title printed again at the top of a continuation page
};

struct Page {
    std::vector<LaidItem> items;
};

struct Document {
    QString title;
    PageSetup page;     // for a roll, height is the length of its content
    PreviewZoom previewZoom = PreviewZoom::PageWidth;
    std::vector<FontSpec> fonts;
    std::vector<PrintedBand> bands;
    std::vector<Page> pages;
    QStringList warnings;  // things that could not be drawn (a wrong barcode, ...)

    double pageWidth() const { return page.width; }
    double pageHeight() const { return page.height; }
};

} // namespace frota::report
