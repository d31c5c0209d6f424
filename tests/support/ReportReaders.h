#pragma once
// Independent readers of the report outputs, for tests: pdftotext and pdfinfo (poppler), an
// Excel 97 reader (python3 with xlrd) and unrtf. And the grouped fuel-supply test report.

#include <memory>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

#include "platform/report/DataPipeline.h"
#include "platform/report/Report.h"

namespace frota::test {

struct ToolResult {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs a program and waits (up to two minutes) for it.
ToolResult runTool(const QString &program, const QStringList &args);

// Text of a PDF as pdftotext -layout gives it; empty on failure.
QString pdfText(const QString &file);
// Text of a PDF in the order it was drawn (pdftotext -raw), its blanks and line breaks each made
// one blank: a value wrapped over several lines of its column reads whole.
QString pdfDrawnText(const QString &file);
// The same, page by page.
QStringList pdfDrawnPages(const QString &file);
// The printings of `text` on pages read by pdfDrawnPages, each begun by `start` (the text's own
// beginning, found nowhere else), and how many of them read whole. A printing that goes on over
// a page break reads on at the first line of the next page below its heading: the rest of the
// text found there, before any other printing of it begins, wherever that page's heading ends.
struct Printings {
    int count = 0;
    int whole = 0;
};
Printings printingsOf(const QStringList &pages, const QString &text, const QString &start);
// Texts of a PDF that print over one another: pairs of words (pdftotext -bbox) on one page
// whose boxes cross by more than a third of the lower one's height and a point of width, as
// "page N: \"word\" over \"word\"". Empty when none do (or pdftotext failed: *error says so).
QStringList pdfOverlappingWords(const QString &file, QString *error = nullptr);
// Page count by pdfinfo; -1 on failure.
int pdfPages(const QString &file);
// The barcodes of a PDF's pages as zbarimg reads them from pdftoppm images (300 dpi), page by
// page, only the symbologies named as zbar calls them ("i25", "ean13", "code128", "qrcode").
// A page without a readable barcode adds nothing; *error says when a tool failed.
QStringList pdfBarcodes(const QString &file, const QStringList &symbologies, QString *error = nullptr);
// Text of an RTF file as unrtf reads it, one line per paragraph.
QString rtfText(const QString &file);

// A spreadsheet cell as read back by xlrd: kind is "text", "number", "date" (value
// "YYYY-MM-DD" or "YYYY-MM-DD hh:mm:ss") or "empty".
struct XlsCell {
    QString kind;
    QVariant value;
};
struct XlsSheet {
    QString name;
    std::vector<std::vector<XlsCell>> rows;
    // The cells of a row that are not empty, as texts (numbers in Python's repr: 230.0).
    QStringList rowTexts(size_t row) const;
};
// The workbook's sheets; false with *error when xlrd cannot read it.
bool readXls(const QString &file, std::vector<XlsSheet> *sheets, QString *error);

// The grouped test report ("ppRAbastTeste", pipeline "DBPAbast" grouped by DESLAN, company
// pipeline "DBPiEmpresa") with its pipelines bound; rows as the fuel reports read them
// (decimals as text).
struct FuelRow {
    int codigo;
    QString data;       // "YYYY-MM-DD"
    QString fornecedor;
    QString veiculo;
    QString forma;
    QString combustivel;
    QString quant, unit, total, odometro, media;
};
std::vector<FuelRow> sampleFuelRows();  // DIESEL 2, ETANOL 1, GASOLINA 3 rows, ordered by fuel
std::shared_ptr<report::MemoryPipeline> fuelPipeline(const std::vector<FuelRow> &rows);
std::shared_ptr<report::MemoryPipeline> companyPipeline(const QString &fantasia = QStringLiteral("Transportes Trevo Ltda"));
std::unique_ptr<report::Report> fuelReport(const std::vector<FuelRow> &rows = sampleFuelRows());

} // namespace frota::test
