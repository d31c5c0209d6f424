#pragma once
// Draws laid-out pages on any QPainter device: the PDF writer, a printer, the preview.

#include <QPainter>

#include "platform/report/ReportDocument.h"

namespace frota::report {

// Draws page `index` of doc. The painter's device coordinates are taken as starting at the
// paper's top-left corner; dotsPerMm converts the document's millimetres to device units.
void paintPage(QPainter &painter, const Document &doc, int index, double dotsPerMm);

} // namespace frota::report
