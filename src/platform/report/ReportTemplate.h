#pragma once
// Report templates: one JSON file per report, compiled into the program's resources
// (":/src/reports/templates/<family>/<name>.json") or read from a file.
//
// Shape of a template (every length in millimetres, font sizes in points):
//
// {
//   "name": "ppRAbastConbustivel",          // the report's name
//   "caption": "Relatório de Abastecimento", // PDF title and spreadsheet sheet name (optional)
//   "page": { "size": "A4", "orientation": "portrait", "margins": [6.35, 6.35, 6.35, 6.35] },
//        or { "roll": 76, "margins": [3, 2, 2, 2] }      // margins: left, top, right, bottom
//        or { "width": 216, "height": 209.5, "margins": 5 } // paper of any size, in mm
//   "preview": "pageWidth" or "100%",       // how the preview opens (default: at page width)
//   "font": { "family": "DejaVu Sans", "size": 8 },         // default font of the components
//   "dataPipeline": "DBPAbast",             // the master pipeline (user name)
//   "title":      <band>,  "pageHeader": <band>,
//   "reprintTitle": true,                   // the title again at the top of every further page
//                                           // (a sub-report's: below the page header)
//   "groups": [ { "name": "ppGroup1", "field": "DESLAN", "reprintHeader": false,
//                 "header": <band>, "footer": <band> } ],      // outermost group first
//   "detail":     <band>,  "pageFooter": <band>, "summary": <band>
// }
//
// A band: { "name": "ppDetailBand1", "height": 5, "visible": true, "components": [ ... ] }
//   "fixedHeight": true   the band never grows: stretching components are cut at their height
//   "firstPage": false    page header only: printed from the second page on (the heading of
//                         the pages that continue a document whose first page has its title)
//   "columns": { "count": 3, "width": 35.333 }   detail band only: printed across the page in
//                         that many columns (width in mm; default the printable width divided
//                         by the count), filling a row before going down
//
// A component: { "type": ..., "name": "ppLabel1", "left": 0, "top": 0, "width": 30,
//   "height": 4, "visible": true, "align": "left|center|right",
//   "font": { "family": "...", "size": 8, "bold": true, "italic": false, "underline": false },
//   "color": "#000000", ... }  with, by type:
//   "label":    "text", "autoSize" (default true; false cuts the text at the width)
//               Label and memo texts may hold placeholders, replaced when the band prints:
//               [FIELD] a field of the component's pipeline (or the section's),
//               [PIPELINE.FIELD] a field of a named pipeline, either with a display format
//               after a colon ([VLRTOTAL:#,##0.00], [SAIDATA:DD/MM/YYYY]), [DATE] and [TIME]
//               the print moment (short date, long time). Brackets that name no field stay.
//   "dbText":   "pipeline" (default: the section's), "field", "format" (a FormatFloat mask such
//               as "#,##0.00" or a date mask such as "DD/MM/YYYY"), "wordWrap", "stretch"
//   "memo":     "text" (a text or an array of lines) or "pipeline"/"field"; wraps at the width;
//               "stretch": true grows the memo and its band with the text
//   "calc":     "calc": "sum|avg|count", "pipeline", "field", "format",
//               "reset": a group name or "report" (default: the group of the band it sits in,
//               the whole report elsewhere)
//   "system":   "value": "printDate|printTime|printDateTime|pageNumber|pageCount|pageNofM",
//               "format": a date mask, or for pages a pattern with {page} and {pages}
//               (default for pageNofM: "Página {page} de {pages}")
//   "line":     "position": "top|bottom|left|right" of the box (default top), "pen" (points)
//   "shape":    "shape": "rectangle|roundRect|ellipse", "pen", "fill": "#rrggbb",
//               "stretch": true (a frame: grows with its band, keeping its gap to the band's foot)
//   "image":    "file" (relative names in the application folder), "stretch", "keepAspect"
//   "barcode":  "symbology": "ean13|code128|code39|i2of5", "text" or "field", "showText"
//   "qrcode":   "text" or "field", "level": "L|M|Q|H"
//   "subReport": "dataPipeline", and "title", "groups", "detail", "summary", "reprintTitle" as
//               a report; printed inside its band from the component's top, flowing over pages
//
// Component, band and group names are unique in a template; code finds them by name.
//
// A template may extend another, changing it by name:
//
// {
//   "extends": "abast_base.json",           // the base: a file in this template's folder
//   "name": "ppRAbastConbustivel",          // "name", "caption", "page", "preview", "font"
//                                           // and "dataPipeline" given here replace the base's
//   "remove": ["ppLabel9"],                 // components
//   "set": [ {"name": "ppGroup1", "field": "DESLAN"},      // properties of a component, band
//            {"name": "ppLabel5", "text": "Veiculo"} ],    // or group (not its name, bands or
//                                                          // components); a value replaces
//                                                          // the base's ("font" as a whole)
//   "add": { "ppSummaryBand1": [ <component>, ... ] }     // appended to the named band
// }
//
// Applied in that order: remove, set, add. The base may itself extend another. The base must
// be a valid template on its own; a name that "remove", "set" or "add" does not find, and an
// added name that already exists, are refused. Bands are changed only through these three.

#include <optional>
#include <QByteArray>
#include <QString>

#include "platform/report/ReportModel.h"

namespace frota::report {

// Parses a template; on failure gives nullopt and a Portuguese explanation in *error. A template
// that extends another finds its base in `folder`; without a folder "extends" is refused.
std::optional<Template> parseTemplate(const QByteArray &json, QString *error = nullptr,
                                      const QString &folder = QString());

// Reads and parses a template file or resource (":/src/reports/templates/frota/x.json"); its base,
// when it extends one, is read from the same folder.
std::optional<Template> loadTemplate(const QString &path, QString *error = nullptr);

} // namespace frota::report
