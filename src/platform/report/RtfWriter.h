#pragma once
// The report as a Rich Text document: each printed line becomes a paragraph whose texts sit on
// tab stops at their positions on the page, with exact line heights and spacing so the pages
// keep their look; horizontal lines become paragraph rules; pictures, barcodes and QR codes are
// embedded as PNG pictures. Every page starts on a new RTF page.

#include <QByteArray>

#include "platform/report/ReportDocument.h"

namespace frota::report {

QByteArray writeRtf(const Document &doc);

} // namespace frota::report
