#pragma once
// The layout pass: walks the master pipeline through the bands of a template, runs the bands'
// before-print callbacks, breaks pages, computes group and report totals, and produces the
// Document that every output draws.

#include <functional>
#include <QDateTime>
#include <QFont>

#include "platform/report/DataPipeline.h"
#include "platform/report/ReportDocument.h"
#include "platform/report/ReportModel.h"

namespace frota::report {

using PipelineLookup = std::function<DataPipeline *(const QString &userName)>;

// Lays the report out. now is the print date and time the system values show.
Document layoutReport(Template &tpl, const PipelineLookup &pipelines, const QDateTime &now);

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
