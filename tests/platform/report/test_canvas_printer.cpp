// The 40-column canvas printer: the lines it is given, the roll page they make, and the same
// page read back from a PDF file and from a job captured by a CUPS test queue.
#include "platform/report/CanvasPrinter.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QFontInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "platform/print/PrinterSystem.h"
#include "platform/print/RawRoutes.h"
#include "support/CupsCapture.h"
#include "support/GuiApp.h"
#include "support/ReportReaders.h"
#include "support/TempHome.h"

using namespace frota::report;

namespace {

std::string S(const QString &s)
{
    return s.toStdString();
}

// 40 characters of a monospaced font whose advance is 0.6 of its size, in millimetres.
double fortyColumnsMm(double points)
{
    return 40 * 0.6 * points * 25.4 / 72;
}

const QStringList kReceipt = {
    QStringLiteral("VENDA"),
    QString(40, QLatin1Char('-')),
    QString::fromUtf8("CONSTRUCAO E CIA"),
    QStringLiteral("FATURA: 0000000057 10/03/2025 - 14:05:09"),
    QString(),
    QStringLiteral("  7891234567895 CIMENTO CP II 50KG PARA OBRAS DE ALVENARIA E REBOCO EXTERNO"),
    QStringLiteral("     2     32,90         65,80"),
};

class Canvas : public ::testing::Test {
protected:
    void SetUp() override { frota::test::guiApp(); }

    frota::test::TempHome home;
    QTemporaryDir dir;
};

QString lastLineOf(const QString &text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    return lines.isEmpty() ? QString() : lines.last();
}

} // namespace

TEST_F(Canvas, PrinterHandsOverItsLinesAndSettings)
{
    CanvasRecorder recorder;
    CanvasPrinter p;
    p.PrinterName = QStringLiteral("Termica");
    p.Title = QStringLiteral("Dravo Vendas");
    p.BeginDoc();
    p.ShowPreview = true;   // settings count as they stand at EndDoc
    p.FontSize = 7;
    p.Print(0, "A", true);
    p.Print(0, "", true);
    p.Print(3, QString::fromUtf8("B\x1B"), false);
    p.Print(1, "C", true);   // never back: after "B" and its blank
    p.Print(2, "fim", false);
    ASSERT_TRUE(p.EndDoc()) << S(p.errorString());
    ASSERT_EQ(recorder.documents.size(), 1u);
    const CanvasDocument &d = recorder.documents[0];
    EXPECT_EQ(d.lines, QStringList({"A", "", "   B C", "  fim"}));
    EXPECT_EQ(d.printerName, "Termica");
    EXPECT_EQ(d.title, "Dravo Vendas");
    EXPECT_TRUE(d.preview);
    EXPECT_EQ(d.fontSize, 7);

    // A new document starts empty; a failure comes back.
    recorder.failWith = QString::fromUtf8("Impressora desligada");
    p.BeginDoc();
    p.Print(0, "B", true);
    EXPECT_FALSE(p.EndDoc());
    EXPECT_EQ(p.errorString(), recorder.failWith);
    EXPECT_EQ(p.document().lines, QStringList{"B"});
    EXPECT_EQ(recorder.documents.size(), 1u);
}

TEST_F(Canvas, RollPageOfFortyColumnsAsLongAsTheLines)
{
    EXPECT_EQ(QFontInfo(QFont(QString::fromLatin1(kCanvasFontFamily))).family(), QString::fromLatin1(kCanvasFontFamily))
        << "fonts-liberation2 is not installed";

    CanvasDocument one;
    one.lines = {"A"};
    const Document d1 = canvasLayout(one);
    EXPECT_TRUE(d1.page.roll);
    EXPECT_NEAR(d1.pageWidth(), fortyColumnsMm(8), 0.2);
    const double lineHeight = d1.pageHeight();
    EXPECT_GT(lineHeight, 8 * 25.4 / 72);       // more than the font's size
    EXPECT_LT(lineHeight, 2 * 8 * 25.4 / 72);
    ASSERT_EQ(d1.pages.size(), 1u);
    ASSERT_EQ(d1.fonts.size(), 1u);
    EXPECT_EQ(d1.fonts[0].family, kCanvasFontFamily);

    CanvasDocument none;
    EXPECT_NEAR(canvasLayout(none).pageHeight(), lineHeight, 1e-9);   // one line at least
    EXPECT_EQ(canvasLayout(none).pages.size(), 1u);

    CanvasDocument receipt;
    receipt.lines = kReceipt;
    const Document d = canvasLayout(receipt);
    // The item line of 76 columns goes on in the row below it.
    QStringList rows = kReceipt;
    rows.replace(5, QStringLiteral("  7891234567895 CIMENTO CP II 50KG PARA"));
    rows.insert(6, QStringLiteral("OBRAS DE ALVENARIA E REBOCO EXTERNO"));
    EXPECT_NEAR(d.pageHeight(), rows.size() * lineHeight, 1e-6);
    EXPECT_NEAR(d.pageWidth(), d1.pageWidth(), 1e-9);
    // One text item per row that has any, at its row, drawn from column 0 and within the roll.
    ASSERT_EQ(d.pages[0].items.size(), 7u);
    for (const LaidItem &item : d.pages[0].items) {
        EXPECT_LE(item.text.size(), 40) << S(item.text);
        const qsizetype index = rows.indexOf(item.text);
        ASSERT_GE(index, 0) << S(item.text);
        EXPECT_NEAR(item.rect.top(), index * lineHeight, 1e-6);
        EXPECT_EQ(item.rect.left(), 0);
        EXPECT_EQ(item.align, Align::Left);
    }

    receipt.fontSize = 10;
    EXPECT_NEAR(canvasLayout(receipt).pageWidth(), fortyColumnsMm(10), 0.2);
}

TEST(CanvasRows, ALineLongerThanFortyColumnsGoesOnBelow)
{
    const QString x40(40, QLatin1Char('x'));
    struct Caso {
        const char *nome;
        QStringList linhas;
        QStringList linhasNoRolo;
    };
    const Caso casos[] = {
        {"cabe", {"FATURA: 0000000057 10/03/2025 - 14:05:09"}, {"FATURA: 0000000057 10/03/2025 - 14:05:09"}},
        {"hora da fatura na linha de baixo", {"FATURA: 0000000057  10/03/2025 - 14:05:09"},
         {"FATURA: 0000000057  10/03/2025 -", "14:05:09"}},
        {"41 colunas: a última palavra desce", {"PARCELA 1 10/04/2025 BOLETO BANCARIO 41,00"},
         {"PARCELA 1 10/04/2025 BOLETO BANCARIO", "41,00"}},
        {"palavra maior que a linha", {x40 + "yz"}, {x40, "yz"}},
        {"brancos do fim não ocupam", {"ABC" + QString(50, QLatin1Char(' '))}, {"ABC"}},
        {"linha vazia fica", {"", "A"}, {"", "A"}},
        {"régua de 53 traços cruza o rolo", {QString(53, QLatin1Char('-')), QString(45, QLatin1Char('='))},
         {QString(40, QLatin1Char('-')), QString(40, QLatin1Char('='))}},
        {"traços com texto quebram", {QString(30, QLatin1Char('-')) + " TOTAL 12,00"}, {QString(30, QLatin1Char('-')) + " TOTAL", "12,00"}},
        {"texto de muitas linhas", {QString("palavra ").repeated(20).trimmed()},
         {"palavra palavra palavra palavra palavra", "palavra palavra palavra palavra palavra",
          "palavra palavra palavra palavra palavra", "palavra palavra palavra palavra palavra"}},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(canvasRows(c.linhas), c.linhasNoRolo) << c.nome;
}

TEST_F(Canvas, PdfReadsBackLineByLine)
{
    CanvasDocument receipt;
    receipt.title = QStringLiteral("Dravo Vendas");
    receipt.lines = kReceipt;
    const QString file = dir.filePath("recibo.pdf");
    QString error;
    ASSERT_TRUE(writeCanvasPdf(receipt, file, &error)) << S(error);

    const QString text = frota::test::pdfText(file);
    ASSERT_FALSE(text.isEmpty());
    qsizetype at = 0;
    for (const QString &line : kReceipt) {
        const QString part = line.trimmed().left(40).trimmed();   // what the 40-column page shows
        if (part.isEmpty())
            continue;
        const qsizetype found = text.indexOf(part.left(30), at);
        EXPECT_GE(found, at) << "line missing or out of order: " << S(line);
        if (found >= 0)
            at = found;
    }
    EXPECT_TRUE(text.contains(QStringLiteral("OBRAS DE ALVENARIA E REBOCO EXTERNO")));   // the wrapped rest
    EXPECT_EQ(frota::test::pdfPages(file), 1);

    const frota::test::ToolResult info = frota::test::runTool("pdfinfo", {file});
    const QRegularExpressionMatch size = QRegularExpression(R"(Page size:\s+([\d.]+) x ([\d.]+) pts)").match(info.out);
    ASSERT_TRUE(size.hasMatch()) << S(info.out);
    EXPECT_NEAR(size.captured(1).toDouble(), 40 * 0.6 * 8, 1.0);   // 40 columns of 8 pt
    const frota::test::ToolResult fonts = frota::test::runTool("pdffonts", {file});
    EXPECT_TRUE(fonts.out.contains("LiberationMono")) << S(fonts.out);

    EXPECT_FALSE(writeCanvasPdf(receipt, dir.filePath("none/recibo.pdf"), &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(Canvas, PdfJobOnTheQueueOrTheDefaultDestination)
{
    frota::print::FakePrinterSystem fake;
    CanvasDocument doc;
    doc.title = QStringLiteral("Dravo Vendas");
    doc.lines = kReceipt;
    const struct {
        const char *name;
        const char *defaultQueue;
        const char *used;   // empty: "Impressora não encontrada"
    } cases[] = {
        {"termica", "laser", "termica"},
        {"", "laser", "laser"},
        {"", "", ""},
        {"Bematech", "laser", ""},   // no fallback for a name that is no queue
        {"", "sumiu", ""},           // a default destination that is gone
    };
    fake.queues = {"termica", "laser"};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        fake.defaultQueue = QString::fromUtf8(c.defaultQueue);
        fake.jobs.clear();
        doc.printerName = QString::fromUtf8(c.name);
        QString error;
        const bool ok = printCanvas(doc, &error);
        if (!*c.used) {
            EXPECT_FALSE(ok);
            EXPECT_EQ(error, QString::fromUtf8("Impressora não encontrada"));
            EXPECT_TRUE(fake.jobs.empty());
            continue;
        }
        ASSERT_TRUE(ok) << S(error);
        ASSERT_EQ(fake.jobs.size(), 1u);
        const auto &job = fake.jobs[0];
        EXPECT_EQ(job.printer, QString::fromUtf8(c.used));
        EXPECT_EQ(job.documentName, "Dravo Vendas");
        EXPECT_TRUE(job.pdf);
        const Document page = canvasLayout(doc);
        EXPECT_NEAR(job.pageMm.width(), page.pageWidth(), 1e-9);
        EXPECT_NEAR(job.pageMm.height(), page.pageHeight(), 1e-9);
        QFile f(dir.filePath("job.pdf"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(job.data);
        f.close();
        EXPECT_TRUE(frota::test::pdfText(dir.filePath("job.pdf")).contains("FATURA: 0000000057"));
    }

    // A program without the window layer has no preview to show.
    doc.preview = true;
    fake.defaultQueue = QStringLiteral("laser");
    QString noWindow;
    EXPECT_FALSE(printCanvas(doc, &noWindow));
    EXPECT_FALSE(noWindow.isEmpty());
    doc.preview = false;

    // A refusal of the spooler comes back.
    fake.failWith = QStringLiteral("fila parada");
    doc.printerName = QStringLiteral("termica");
    QString error;
    EXPECT_FALSE(printCanvas(doc, &error));
    EXPECT_EQ(error, "fila parada");
}

TEST_F(Canvas, PrinterNamesThatAreNoQueue)
{
    QFile ini(home.file("frota.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Impressoras]\r\nLPT3=/dev/usb/lp0\r\n");
    ini.close();
    CanvasDocument doc;
    doc.lines = {"A"};
    QString error;
    doc.printerName = QStringLiteral("no-such-queue-anywhere");
    EXPECT_FALSE(printCanvas(doc, &error));
    EXPECT_EQ(error, QString::fromUtf8("Impressora não encontrada"));
    doc.printerName = QStringLiteral("lpt3");
    EXPECT_FALSE(printCanvas(doc, &error));
    EXPECT_TRUE(error.contains("/dev/usb/lp0")) << S(error);
}

TEST_F(Canvas, CapturedJobReadsBack)
{
    QString why;
    if (!frota::test::captureQueuesReady(&why))
        GTEST_SKIP() << S(why);
    const QString queue = QString::fromLatin1(frota::test::kRawQueue);

    // A name the Windows programs stored, through the map of frota.ini.
    QFile ini(home.file("frota.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Impressoras]\r\nTermica Caixa 1=" + queue.toUpper().toUtf8() + "\r\n");   // queue names ignore case
    ini.close();
    CanvasPrinter p;
    p.PrinterName = QStringLiteral("TERMICA CAIXA 1");
    p.Title = frota::test::uniqueJobTitle("Dravo Vendas");
    p.BeginDoc();
    for (const QString &line : kReceipt)
        p.Print(0, line, true);
    p.Print(0, p.Title, true);
    ASSERT_TRUE(p.EndDoc()) << S(p.errorString());

    const QByteArray job = frota::test::capturedJob(queue, p.Title, 60000);
    ASSERT_TRUE(job.startsWith("%PDF")) << job.left(16).toStdString();
    const QString file = dir.filePath("job.pdf");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(job);
    f.close();
    const QString text = frota::test::pdfText(file);
    EXPECT_TRUE(text.contains("FATURA: 0000000057 10/03/2025 - 14:05:09")) << S(text);
    EXPECT_TRUE(text.contains("CONSTRUCAO E CIA")) << S(text);
    EXPECT_EQ(lastLineOf(text).trimmed(), p.Title.left(40).trimmed()) << S(text);
}

TEST_F(Canvas, QueueThatRefusesTheJob)
{
    QString why;
    if (!frota::test::captureQueuesReady(&why))
        GTEST_SKIP() << S(why);
    CanvasDocument doc;
    doc.printerName = QString::fromLatin1(frota::test::kRejectQueue);
    doc.title = frota::test::uniqueJobTitle("Dravo Vendas");
    doc.lines = kReceipt;
    QString error;
    EXPECT_FALSE(printCanvas(doc, &error));
    EXPECT_FALSE(error.isEmpty());
}
