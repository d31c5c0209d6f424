#pragma once
// The banded report model: page set-up, bands, groups and named components, as loaded from a
// JSON template (ReportTemplate.h) and changed at run time by the code that prints the report.
// Every position and size is in millimetres, font sizes in points.

#include <functional>
#include <memory>
#include <optional>
#include <QColor>
#include <QString>
#include <vector>

namespace frota::report {

enum class BandKind { Title, PageHeader, GroupHeader, Detail, GroupFooter, PageFooter, Summary };

enum class ComponentKind {
    Label,      // fixed text
    DataField,  // a field of a pipeline, with an optional display format
    Calc,       // sum, average or count of a field, reset per group or for the whole report
    System,     // print date and time, page number, page count
    Line,
    Shape,      // rectangle, rounded rectangle or ellipse
    Image,      // a picture loaded from a file
    Memo,       // wrapped text, optionally growing its band
    Barcode,    // EAN-13, Code 128, Code 39, Interleaved 2 of 5
    QrCode,
    SubReport   // a section of its own printed over another pipeline inside a band
};

enum class CalcKind { Sum, Average, Count };
enum class SystemValue { PrintDate, PrintTime, PrintDateTime, PageNumber, PageCount, PageNofM };
enum class Align { Left, Center, Right };
enum class ShapeKind { Rectangle, RoundRect, Ellipse };
enum class LinePosition { Top, Bottom, Left, Right };
enum class BarcodeType { Ean13, Code128, Code39, Interleaved2of5 };

struct FontSpec {
    QString family = QStringLiteral("DejaVu Sans");
    double size = 8;  // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool operator==(const FontSpec &) const = default;
};

struct Section;

struct Component {
    ComponentKind kind = ComponentKind::Label;
    QString name;
    double left = 0, top = 0, width = 0, height = 0;
    bool visible = true;
    FontSpec font;
    Align align = Align::Left;
    QColor color = Qt::black;

    QString text;        // label and memo text (may hold [FIELD] placeholders); barcode and QR
                         // data when no field is given
    QString pipeline;    // pipeline user name; empty = the section's pipeline
    QString field;       // data field, memo, barcode, QR code and calculation source
    QString format;      // FormatFloat mask, date mask ("DD/MM/YYYY") or page pattern
    bool wordWrap = false;  // data field / memo: break lines at the width
    bool stretch = false;   // memo / data field: grow in height (and grow the band); shape:
                            // grow with the band (a frame around texts that grow)
    bool autoSize = true;   // label: may run past its width; otherwise cut at the width

    CalcKind calc = CalcKind::Sum;
    QString resetGroup;  // calculation scope: a group name, "report", or empty for the band's own

    SystemValue system = SystemValue::PageNumber;

    LinePosition linePosition = LinePosition::Top;
    double penWidth = 0.5;  // points
    ShapeKind shape = ShapeKind::Rectangle;
    QColor fill;            // invalid = no fill

    QString pictureFile;    // relative names are taken in the application folder
    bool stretchPicture = true;
    bool keepAspect = true;

    BarcodeType barcode = BarcodeType::Code128;
    bool showText = true;
    char qrLevel = 'M';

    std::shared_ptr<Section> subReport;

    // Named access from code (report->component("ppLabel1")->setText(...)).
    void setText(const QString &t) { text = t; }
    void setVisible(bool v) { visible = v; }
    void setWidth(double mm) { width = mm; }
    void setField(const QString &f) { field = f; }
    void setDataField(const QString &pipe, const QString &f) { pipeline = pipe; field = f; }
    void setPicture(const QString &file) { pictureFile = file; }
};

struct Band {
    BandKind kind = BandKind::Detail;
    QString name;
    double height = 0;
    bool visible = true;
    // Detail band only: printed in `columns` columns across the page, each `columnWidth` wide
    // (0: the printable width divided by the count), filling a row before going down (label
    // stock). 1 is the ordinary band.
    int columns = 1;
    double columnWidth = 0;
    // The band keeps its height: stretching components are cut at their own height and never
    // grow it (booklet stubs that must fill a page in equal parts).
    bool fixedHeight = false;
    // Page header only: printed on the first page as well (false: a heading for the pages that
    // continue the document, the first one having its title).
    bool firstPage = true;
    std::vector<Component> components;
    // Runs once for every printing of the band, before its components are laid out; it may change
    // components (text, visibility, width, field) and the band's own visibility and height.
    std::function<void()> beforePrint;

    void setVisible(bool v) { visible = v; }
    void setHeight(double mm) { height = mm; }
};

struct Group {
    QString name;
    QString field;             // break field of the section's pipeline
    bool reprintHeader = false; // print the header again at the top of a continuation page
    std::optional<Band> header;
    std::optional<Band> footer;
};

// A run of bands over one pipeline: the report itself or a sub-report.
struct Section {
    QString pipeline;          // the master pipeline; empty = none (the detail prints once)
    std::optional<Band> title;
    std::optional<Band> pageHeader;   // main section only
    std::vector<Group> groups;        // outermost first
    std::optional<Band> detail;
    std::optional<Band> pageFooter;   // main section only
    std::optional<Band> summary;
    // The title is printed again at the top of every page the section goes on to: above the page
    // header for the report itself, below it for a sub-report (its column headings).
    bool reprintTitle = false;
};

struct PageSetup {
    bool roll = false;      // endless roll: width fixed, length follows the content
    bool custom = false;    // paper of the template's own width and height (not A4)
    double width = 210;     // paper width in mm
    double height = 297;    // paper height in mm (A4); unused for a roll
    bool landscape = false;
    double marginLeft = 6.35, marginTop = 6.35, marginRight = 6.35, marginBottom = 6.35;
};

// How the preview first shows the pages: the page's width filling the window, or at their real
// size (100 %). Either way it opens at the top of the first page.
enum class PreviewZoom { PageWidth, Actual };

struct Template {
    QString name;
    QString title;          // document title (PDF metadata, spreadsheet sheet name)
    PageSetup page;
    PreviewZoom previewZoom = PreviewZoom::PageWidth;
    Section main;
};

} // namespace frota::report
