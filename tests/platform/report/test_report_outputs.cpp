// The grouped test report through every file output, each read back by an independent reader.
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "platform/report/Report.h"
#include "platform/report/XlsWriter.h"
#include "support/CupsCapture.h"
#include "support/GuiApp.h"
#include "support/ReportReaders.h"
#include "support/TempHome.h"

using namespace frota::report;
using namespace frota::test;

namespace {

class ReportOutputs : public ::testing::Test {
protected:
    void SetUp() override
    {
        guiApp();
        ASSERT_TRUE(dir.isValid());
    }
    QString path(const QString &name) const { return dir.filePath(name); }

    // Lines of a text that contain every one of the given parts, in order.
    static QStringList linesWith(const QString &text, const QStringList &parts)
    {
        QStringList found;
        for (const QString &line : text.split(QLatin1Char('\n'))) {
            qsizetype at = 0;
            bool ok = true;
            for (const QString &p : parts) {
                at = line.indexOf(p, at);
                if (at < 0) {
                    ok = false;
                    break;
                }
                at += p.size();
            }
            if (ok)
                found << line;
        }
        return found;
    }

    QTemporaryDir dir;
};

// Group values, totals per group and for the report, as the page shows them.
struct TotalsLine {
    QString label;
    QStringList values;
};
const std::vector<TotalsLine> kTotals = {
    {"Total do grupo", {"230,000", "6,17", "1.419,30", "Quant 2"}},
    {"Total do grupo", {"40,000", "3,99", "159,60", "Quant 1"}},
    {"Total do grupo", {"97,000", "5,84", "566,93", "Quant 3"}},
    {"Total geral", {"367,000", "5,64", "2.145,83"}},
};

TEST_F(ReportOutputs, PdfTextReadsBackGroupsTotalsAndPageFooter)
{
    auto rep = fuelReport();
    rep->setPrintDateTime(QDateTime(QDate(2024, 4, 2), QTime(9, 30, 15)));
    ASSERT_TRUE(rep->exportPdf(path("r.pdf"))) << qPrintable(rep->errorString());
    EXPECT_TRUE(rep->warnings().isEmpty()) << qPrintable(rep->warnings().join('\n'));

    const QString text = pdfText(path("r.pdf"));
    ASSERT_FALSE(text.isEmpty());
    EXPECT_EQ(pdfPages(path("r.pdf")), 1);
    EXPECT_TRUE(text.contains("Relatório de Abastecimento"));
    EXPECT_TRUE(text.contains("Transportes Trevo Ltda"));

    // Group headers in data order, each followed by its captions.
    const qsizetype diesel = text.indexOf("DIESEL"), etanol = text.indexOf("ETANOL"), gasolina = text.indexOf("GASOLINA");
    ASSERT_GE(diesel, 0);
    EXPECT_LT(diesel, etanol);
    EXPECT_LT(etanol, gasolina);
    EXPECT_EQ(text.count("Forma Pagto"), 3);

    // A detail line: code, date, supplier, vehicle, payment, amounts with their masks.
    EXPECT_EQ(linesWith(text, {"3", "12/03/2024", "Posto Central", "ABC-1234", "Boleto", "120,000", "6,19", "742,80", "86.500,0", "0,0"}).size(), 1);
    EXPECT_EQ(linesWith(text, {"Posto D'Ávila", "30,000", "5,85", "175,50", "16.010,0", "12,7"}).size(), 1);

    // Totals lines in report order.
    QStringList totals;
    for (const QString &line : text.split('\n'))
        if (line.contains("Total do grupo") || line.contains("Total geral"))
            totals << line;
    ASSERT_EQ(totals.size(), static_cast<qsizetype>(kTotals.size()));
    for (size_t i = 0; i < kTotals.size(); ++i) {
        SCOPED_TRACE(totals.at(static_cast<qsizetype>(i)).toStdString());
        EXPECT_EQ(linesWith(totals.at(static_cast<qsizetype>(i)), QStringList{kTotals[i].label} + kTotals[i].values).size(), 1);
    }

    // Page footer: print date and time on the left, page with page count on the right.
    EXPECT_EQ(linesWith(text, {"02/04/2024 09:30:15", "Página 1 de 1"}).size(), 1);
}

TEST_F(ReportOutputs, LongReportNumbersEveryPageWithTheCountAndRepeatsCaptions)
{
    std::vector<FuelRow> rows;
    for (int i = 0; i < 260; ++i)
        rows.push_back({i + 1, "2024-01-10", "Fornecedor", "AAA-0000 - Carro", "Boleto", i < 200 ? "DIESEL" : "GASOLINA",
                        "10.000", "5.000", "50.00", "1000.00", "10.0"});
    auto rep = fuelReport(rows);
    ASSERT_TRUE(rep->exportPdf(path("long.pdf"))) << qPrintable(rep->errorString());
    const int pages = pdfPages(path("long.pdf"));
    ASSERT_GT(pages, 2);
    const QStringList pageTexts = pdfText(path("long.pdf")).split(QLatin1Char('\f'));
    ASSERT_GE(pageTexts.size(), pages);
    for (int p = 0; p < pages; ++p) {
        SCOPED_TRACE(p + 1);
        EXPECT_TRUE(pageTexts.at(p).contains(QStringLiteral("Página %1 de %2").arg(p + 1).arg(pages)));
        // The group header repeats its captions at the top of a continuation page.
        EXPECT_TRUE(pageTexts.at(p).contains("Forma Pagto"));
    }
    // 200 x 50,00 and the whole report.
    EXPECT_TRUE(pdfText(path("long.pdf")).contains("10.000,00"));
    EXPECT_TRUE(pdfText(path("long.pdf")).contains("13.000,00"));
}

TEST_F(ReportOutputs, PdfWrittenPageByPageReadsAsTheWholeDocument)
{
    // The export writes each page as it is laid out, after counting the pages; the document laid
    // out whole and written at once must read the same. The first group's size moves its footer
    // and the next group's header to the foot of a page: with 52 rows the header goes on to the
    // next page with its first row, with 55 and 56 the footer takes its group's last row along.
    for (const int diesel : {90, 52, 55, 56}) {
        SCOPED_TRACE(diesel);
        std::vector<FuelRow> rows;
        for (int i = 0; i < diesel + 170; ++i)
            rows.push_back({i + 1, QStringLiteral("2024-01-%1").arg(1 + i % 28, 2, 10, QLatin1Char('0')),
                            QStringLiteral("Fornecedor %1").arg(i % 7),
                            i % 11 ? "AAA-0000 - Carro" : "BRA2E19 - Gol 1.0 entregas urbanas e rurais da filial",
                            i % 3 ? "Boleto" : "Pix", i < diesel ? "DIESEL" : (i < diesel + 110 ? "ETANOL" : "GASOLINA"),
                            QStringLiteral("%1.500").arg(10 + i % 9), "5.000", QStringLiteral("%1.25").arg(50 + i),
                            "1000.00", "10.0"});
        auto rep = fuelReport(rows);
        rep->setPrintDateTime(QDateTime(QDate(2024, 4, 2), QTime(9, 30, 15)));
        ASSERT_TRUE(rep->exportPdf(path("paginas.pdf"))) << qPrintable(rep->errorString());
        EXPECT_TRUE(rep->warnings().isEmpty()) << qPrintable(rep->warnings().join('\n'));
        const Document whole = rep->layout();
        QFile file(path("inteiro.pdf"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        QString error;
        ASSERT_TRUE(writePdf(whole, file, &error)) << qPrintable(error);
        file.close();
        ASSERT_GT(whole.pages.size(), 3u);
        EXPECT_EQ(pdfPages(path("paginas.pdf")), static_cast<int>(whole.pages.size()));
        const QString text = pdfText(path("paginas.pdf"));
        EXPECT_FALSE(text.isEmpty());
        EXPECT_EQ(text, pdfText(path("inteiro.pdf")));
    }
}

TEST_F(ReportOutputs, SpreadsheetHasOneTypedRowPerPrintedLine)
{
    auto rep = fuelReport();
    ASSERT_TRUE(rep->exportXls(path("r.xls"))) << qPrintable(rep->errorString());
    std::vector<XlsSheet> sheets;
    QString error;
    ASSERT_TRUE(readXls(path("r.xls"), &sheets, &error)) << qPrintable(error);
    ASSERT_EQ(sheets.size(), 1u);
    const XlsSheet &s = sheets[0];
    EXPECT_EQ(s.name, "Relatório de Abastecimento");

    // Title; per group: its value, the captions, the details, the totals; the summary.
    // No page footer (no page numbers in a spreadsheet).
    ASSERT_EQ(s.rows.size(), 1u + (2 + 2 + 1) + (2 + 1 + 1) + (2 + 3 + 1) + 1);
    EXPECT_EQ(s.rowTexts(0), (QStringList{"Relatório de Abastecimento", "Transportes Trevo Ltda"}));
    EXPECT_EQ(s.rowTexts(1), QStringList{"DIESEL"});
    EXPECT_EQ(s.rowTexts(2).first(), "Código");

    // The first detail row: numbers as numbers, the date as a date, texts as texts.
    const auto &d = s.rows[3];
    QStringList kinds;
    for (const XlsCell &c : d)
        if (c.kind != "empty")
            kinds << c.kind;
    EXPECT_EQ(kinds, (QStringList{"number", "date", "text", "text", "text", "number", "number", "number", "number", "number"}));
    EXPECT_EQ(s.rowTexts(3), (QStringList{"3.0000", "2024-03-12", "Posto Central", "ABC-1234 - Caminhão Volvo", "Boleto",
                                          "120.0000", "6.1900", "742.8000", "86500.0000", "0.0000"}));

    // Captions and values share their columns.
    auto columnOf = [&](size_t row, const QString &text) {
        for (size_t c = 0; c < s.rows[row].size(); ++c)
            if (s.rows[row][c].value.toString() == text)
                return static_cast<int>(c);
        return -1;
    };
    const int quantCol = columnOf(2, "Quant.");
    ASSERT_GE(quantCol, 0);
    EXPECT_EQ(s.rows[3][static_cast<size_t>(quantCol)].value.toDouble(), 120.0);

    EXPECT_EQ(s.rowTexts(5), (QStringList{"Total do grupo", "230.0000", "6.1700", "1419.3000", "2.0000"}));
    EXPECT_EQ(s.rowTexts(9), (QStringList{"Total do grupo", "40.0000", "3.9900", "159.6000", "1.0000"}));
    EXPECT_EQ(s.rowTexts(15), (QStringList{"Total do grupo", "97.0000", "5.8433", "566.9300", "3.0000"}));
    EXPECT_EQ(s.rowTexts(16), (QStringList{"Total geral", "367.0000", "5.6433", "2145.8300"}));
    EXPECT_EQ(s.rowTexts(14).at(2), "Posto D'Ávila");
}

// Texts that wrap on the page: a spreadsheet cell holds the value whole, without the page's line
// breaks (a filter on the text finds it); the PDF and the RTF keep the page's look, the text in
// lines.
TEST_F(ReportOutputs, SpreadsheetCellsHoldWrappedTextsWhole)
{
    std::vector<FuelRow> rows = sampleFuelRows();
    const QString veiculo = QStringLiteral("MGA7C45 - Hilux SRV 4x4 diretoria comercial da regional de Campinas");
    const QString fornecedor = QStringLiteral("Auto Posto Rodovia Anhanguera Km 103 Sentido Interior");
    rows[0].veiculo = veiculo;
    rows[0].fornecedor = fornecedor;
    auto rep = fuelReport(rows);
    for (const char *coluna : {"ppDBVeiculo", "ppDBFornecedor"}) {
        rep->component(QString::fromLatin1(coluna))->wordWrap = true;
        rep->component(QString::fromLatin1(coluna))->stretch = true;
    }
    const Document doc = rep->layout();
    bool quebrado = false;
    for (const Page &p : doc.pages)
        for (const LaidItem &i : p.items)
            quebrado = quebrado || (i.text.startsWith(QStringLiteral("MGA7C45")) && i.text.contains('\n'));
    ASSERT_TRUE(quebrado) << "the vehicle wraps on the page";

    ASSERT_TRUE(rep->exportXls(path("w.xls"))) << qPrintable(rep->errorString());
    std::vector<XlsSheet> sheets;
    QString error;
    ASSERT_TRUE(readXls(path("w.xls"), &sheets, &error)) << qPrintable(error);
    ASSERT_EQ(sheets.size(), 1u);
    const QStringList linha = sheets[0].rowTexts(3);
    EXPECT_TRUE(linha.contains(veiculo)) << qPrintable(linha.join(" | "));
    EXPECT_TRUE(linha.contains(fornecedor)) << qPrintable(linha.join(" | "));

    ASSERT_TRUE(rep->exportRtf(path("w.rtf"))) << qPrintable(rep->errorString());
    const QString rtf = rtfText(path("w.rtf"));
    EXPECT_FALSE(rtf.contains(veiculo));
    for (const QString &palavra : veiculo.split(' '))
        EXPECT_TRUE(rtf.contains(palavra)) << qPrintable(palavra);
}

TEST_F(ReportOutputs, RtfReadsBackTheSameValues)
{
    auto rep = fuelReport();
    rep->setPrintDateTime(QDateTime(QDate(2024, 4, 2), QTime(9, 30, 15)));
    ASSERT_TRUE(rep->exportRtf(path("r.rtf"))) << qPrintable(rep->errorString());
    QFile f(path("r.rtf"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().startsWith("{\\rtf1"));

    const QString text = rtfText(path("r.rtf"));
    ASSERT_FALSE(text.isEmpty());
    for (const char *s : {"Relatório de Abastecimento", "DIESEL", "ETANOL", "GASOLINA", "Posto D'Ávila", "12/03/2024",
                          "Total geral", "2.145,83", "Página 1 de 1", "02/04/2024 09:30:15"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s;
    // Each printed line stays one line of text, values in column order.
    for (const TotalsLine &t : kTotals)
        EXPECT_GE(linesWith(text, QStringList{t.label} + t.values.mid(0, 3)).size(), 1) << qPrintable(t.values.join(' '));
    EXPECT_EQ(linesWith(text, {"3", "12/03/2024", "Posto Central", "120,000", "6,19", "742,80"}).size(), 1);
}

TEST_F(ReportOutputs, SpreadsheetContinuesOnANewSheetPast65536Rows)
{
    const QString json = R"({"name":"big","caption":"Grande","page":{"roll":80},
        "dataPipeline":"P","detail":{"height":4,"components":[
          {"type":"dbText","name":"n","field":"N","left":0,"width":10,"height":4},
          {"type":"dbText","name":"t","field":"T","left":12,"width":60,"height":4}]}})";
    QString error;
    auto rep = Report::fromJson(json.toUtf8(), &error);
    ASSERT_TRUE(rep) << qPrintable(error);
    auto p = std::make_shared<MemoryPipeline>("P", QStringList{"N", "T"});
    const int rows = 70000;
    for (int i = 0; i < rows; ++i)
        p->addRow({qlonglong(i), QStringLiteral("linha %1").arg(i)});
    rep->addPipeline(p);
    ASSERT_TRUE(rep->exportXls(path("big.xls"))) << qPrintable(rep->errorString());

    std::vector<XlsSheet> sheets;
    ASSERT_TRUE(readXls(path("big.xls"), &sheets, &error)) << qPrintable(error);
    ASSERT_EQ(sheets.size(), 2u);
    EXPECT_EQ(sheets[0].name, "Grande");
    EXPECT_EQ(sheets[1].name, "Grande (2)");
    ASSERT_EQ(sheets[0].rows.size(), 65536u);
    ASSERT_EQ(sheets[1].rows.size(), static_cast<size_t>(rows - 65536));
    EXPECT_EQ(sheets[0].rowTexts(65535), (QStringList{"65535.0000", "linha 65535"}));
    EXPECT_EQ(sheets[1].rowTexts(0), (QStringList{"65536.0000", "linha 65536"}));
    EXPECT_EQ(sheets[1].rowTexts(rows - 65537), (QStringList{"69999.0000", "linha 69999"}));
}

TEST_F(ReportOutputs, SpreadsheetKeepsLongAndManyTextsWhole)
{
    // Shared strings cross the format's record size: long texts are split and joined again.
    Document doc;
    doc.title = "Textos";
    doc.fonts.push_back(FontSpec());
    doc.bands.push_back(PrintedBand{BandKind::Detail, 0});
    doc.pages.emplace_back();
    QStringList expected;
    for (int i = 0; i < 3000; ++i) {
        QString t = (i % 500 == 3) ? QString(9000 + i, QChar(0x00E0 + i % 20)) : QStringLiteral("Texto número %1").arg(i);
        LaidItem item;
        item.rect = QRectF(10, 10 + i * 5.0, 50, 4);
        item.text = t;
        item.cell = t;
        item.band = 0;
        doc.pages.back().items.push_back(item);
        expected << t;
    }
    QFile f(path("texts.xls"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(writeXls(doc));
    f.close();
    std::vector<XlsSheet> sheets;
    QString error;
    ASSERT_TRUE(readXls(path("texts.xls"), &sheets, &error)) << qPrintable(error);
    ASSERT_EQ(sheets.size(), 1u);
    ASSERT_EQ(sheets[0].rows.size(), 3000u);
    for (int i = 0; i < 3000; ++i)
        ASSERT_EQ(sheets[0].rows[static_cast<size_t>(i)][0].value.toString(), expected.at(i)) << i;
}

} // namespace

TEST_F(ReportOutputs, PrinterNameOfTheIniMapReachesItsQueue)
{
    QString why;
    if (!captureQueuesReady(&why))
        GTEST_SKIP() << why.toStdString();
    TempHome home;
    QFile ini(home.file("frota.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Impressoras]\r\nHP LaserJet (Escritorio)=frota-test-raw\r\n");
    ini.close();

    auto rep = fuelReport();
    rep->model().title = uniqueJobTitle("Relatorio mapeado");
    rep->setPrinterName("hp laserjet (escritorio)");
    ASSERT_TRUE(rep->printDocument(rep->layout(), false)) << rep->errorString().toStdString();
    const QByteArray job = capturedJob(kRawQueue, rep->model().title, 60000);
    ASSERT_TRUE(job.startsWith("%PDF")) << job.left(16).toStdString();
    QFile pdf(path("job.pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
    pdf.write(job);
    pdf.close();
    EXPECT_TRUE(pdfText(path("job.pdf")).contains("Total geral"));
}
