#pragma once
// The layout pass: walks the master pipeline through the bands of a template, runs the bands'
// before-print callbacks, breaks pages, computes group and report totals, and produces the
// pages that every output draws: all of them in one Document, or one at a time to a sink that
// writes each page as soon as it is complete (a long report then never holds more than a page).

#include <functional>
#include <vector>
#include <QDateTime>
#include <QFont>

#include "platform/report/DataPipeline.h"
#include "platform/report/ReportDocument.h"
#include "platform/report/ReportModel.h"

namespace frota::report {

using PipelineLookup = std::function<DataPipeline *(const QString &userName)>;

// Receives each page as soon as it is laid out, with the document it belongs to (page set-up,
// fonts, bands and warnings so far; its list of pages stays empty). False stops the layout.
using PageSink = std::function<bool(Page &&page, const Document &doc)>;

// Where each page began: the number of master rows printed before it, one entry per page.
using PageBreaks = std::vector<qint64>;

// Lays the report out, every page in the returned Document. now is the print date and time the
// system values show.
Document layoutReport(Template &tpl, const PipelineLookup &pipelines, const QDateTime &now);

// The counting pass: runs the bands (and their before-print callbacks) over the data to find
// the page breaks, without laying out any item; one entry per page.
PageBreaks countPages(Template &tpl, const PipelineLookup &pipelines, const QDateTime &now);

// The output pass: lays the pages out one at a time and hands each to `sink`. `counted` (the
// breaks of a counting pass over the same data, or null when the report shows no page count)
// gives the page count; when the data changed between the passes the breaks differ and a
// warning says so. The Document returned has no pages.
Document layoutPages(Template &tpl, const PipelineLookup &pipelines, const QDateTime &now, const PageSink &sink,
                     const PageBreaks *counted);

// The counting pass of a document that is most often one page long: its first page is laid out
// as the output pass lays out a one-page document and handed to `firstPage`; the page breaks go
// to `breaks`. With one break the page handed on is the whole output (no output pass needed,
// the Document returned goes with it); with more, the rest was only counted, the page handed on
// is not the output, and the breaks serve the output pass as countPages' do.
Document countPagesLayingOutOne(Template &tpl, const PipelineLookup &pipelines, const QDateTime &now,
                                const PageSink &firstPage, PageBreaks *breaks);

// The counting pass of a document shown from its first page: its first `keep` pages are laid out
// as the output pass lays them out (their page count filled in once counted) and returned in the
// Document; the rest is only counted. The breaks go to `breaks`, as countPages' do.
Document countPagesKeepingFirst(Template &tpl, const PipelineLookup &pipelines, const QDateTime &now, int keep,
                                PageBreaks *breaks);

// The QFont of a font spec (point sizes; the device's resolution gives the physical size).
QFont toQFont(const FontSpec &spec);

// Spreadsheet form of a field's value under its display format (whose text FormatValue of
// core/ValueFormat.h gives): the typed value and its number format.
void spreadsheetValue(const QVariant &value, const QString &format, QVariant *cell, QString *cellFormat);

// Line spacing of a font in millimetres, as the layout measures it.
double fontLineSpacingMm(const FontSpec &spec);

// Millimetres per pixel of the device on which text is measured (1200 dpi, as the PDF writer).
constexpr double kMeasureDpi = 1200.0;

} // namespace frota::report
