#pragma once
// The report as an Excel 97-2003 workbook (BIFF8 records in an OLE2 compound file), the format
// a ".XLS" name promises. One spreadsheet row per printed line of the report: the title, the
// column captions of the first page header, group headers, detail lines, group footers and the
// summary, in report order; page footers and repeated page headers are left out. Texts are text
// cells, amounts and counts are number cells with the report's number format, dates are date
// cells. Columns follow the positions of the report's components. A sheet holds at most 65 536
// rows; longer reports continue on further sheets.

#include <QByteArray>

#include "platform/report/ReportDocument.h"

namespace frota::report {

QByteArray writeXls(const Document &doc);

// The OLE2 compound file holding one stream named "Workbook" (exposed for tests).
QByteArray compoundFileWithWorkbook(const QByteArray &workbook);

} // namespace frota::report
