// Paper of any size in millimetres, and placeholders in label and memo texts ([FIELD],
// [PIPELINE.FIELD], a display format, [DATE], [TIME]): laid out, and read back from the PDF.

#include <gtest/gtest.h>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "platform/report/Report.h"
#include "platform/report/ReportLayout.h"
#include "platform/report/ReportTemplate.h"
#include "support/GuiApp.h"
#include "support/ReportReaders.h"

using namespace frota;
using namespace frota::report;
using namespace frota::test;

namespace {

// Width and height of the first page of a PDF, in mm, as pdfinfo reads them.
QSizeF pdfPageMm(const QString &path)
{
    const ToolResult info = runTool("pdfinfo", {path});
    const QRegularExpressionMatch m = QRegularExpression("Page size:\\s+([\\d.]+) x ([\\d.]+) pts").match(info.out);
    EXPECT_TRUE(m.hasMatch()) << qPrintable(info.out);
    return {m.captured(1).toDouble() * 25.4 / 72, m.captured(2).toDouble() * 25.4 / 72};
}

QStringList texts(const Document &doc)
{
    QStringList out;
    for (const Page &p : doc.pages)
        for (const LaidItem &i : p.items)
            if (i.kind == ItemKind::Text)
                out << i.text;
    return out;
}

class Placeholders : public ::testing::Test {
protected:
    void SetUp() override { guiApp(); }
    QTemporaryDir dir;
};

} // namespace

TEST_F(Placeholders, PaperOfAnySizeReachesThePdf)
{
    struct Case {
        const char *page;
        double width, height;
    };
    const Case cases[] = {
        {R"({"width":216,"height":209.5,"margins":5})", 216, 209.5},   // half sheet, wider than high
        {R"({"width":80,"height":165.1,"margins":[2,2,2,2]})", 80, 165.1},   // label stock
        {R"({"size":"A4"})", 210, 297},
        {R"({"size":"A4","orientation":"landscape"})", 297, 210},
    };
    for (const Case &c : cases) {
        QString error;
        auto rep = Report::fromJson(QStringLiteral(R"({"name":"p","page":%1,
            "detail":{"height":6,"components":[{"type":"label","name":"l","text":"Folha","left":0,"width":40,"height":5}]}})")
                                        .arg(QLatin1String(c.page))
                                        .toUtf8(),
                                    &error);
        ASSERT_TRUE(rep) << c.page << " " << qPrintable(error);
        const Document doc = rep->layout();
        EXPECT_NEAR(doc.page.width, c.width, 0.01) << c.page;
        EXPECT_NEAR(doc.page.height, c.height, 0.01) << c.page;
        const QString path = dir.filePath("p.pdf");
        ASSERT_TRUE(rep->exportPdf(path)) << qPrintable(rep->errorString());
        const QSizeF mm = pdfPageMm(path);
        EXPECT_NEAR(mm.width(), c.width, 0.5) << c.page;
        EXPECT_NEAR(mm.height(), c.height, 0.5) << c.page;
        EXPECT_TRUE(pdfText(path).contains("Folha")) << c.page;
    }
}

TEST_F(Placeholders, BadPaperSizesAreRefused)
{
    const char *pages[] = {
        R"({"width":216})",                                  // height missing
        R"({"width":10,"height":100})",                      // too narrow
        R"({"width":100,"height":5000})",                    // too long
        R"({"width":"216","height":100})",                   // not a number
        R"({"size":"A4","width":216,"height":100})",         // both ways at once
        R"({"width":100,"height":100,"margins":[50,5,50,5]})",   // margins wider than the paper
        R"({"size":"Letter"})",
    };
    for (const char *page : pages) {
        QString error;
        const auto t = parseTemplate(QStringLiteral(R"({"name":"p","page":%1})").arg(QLatin1String(page)).toUtf8(), &error);
        EXPECT_FALSE(t) << page;
        EXPECT_TRUE(error.contains("page")) << page << " " << qPrintable(error);
    }
}

TEST_F(Placeholders, LabelAndMemoTextsTakeFieldsFormatsAndThePrintMoment)
{
    QString error;
    auto rep = Report::fromJson(R"({"name":"t","dataPipeline":"DBDVendas",
        "title":{"height":30,"components":[
          {"type":"label","name":"Memo3","text":"CUPOM [PEDIDO]","left":0,"width":60,"height":5},
          {"type":"label","name":"Memo4","text":"[DATE] [TIME]","left":0,"top":5,"width":60,"height":5},
          {"type":"memo","name":"Memo5","text":["Total: [VLRTOTAL:#,##0.00]","Loja [frxDBDEmpresa.EMPFANTASIA] - [frxDBDEmpresa.EMPUF]"],
           "left":0,"top":10,"width":80,"height":10},
          {"type":"label","name":"Memo6","text":"Data [SAIDATA:DD/MM/YYYY] [SAIDATA:hh:nn]","left":0,"top":20,"width":60,"height":5}]},
        "detail":{"height":5,"components":[
          {"type":"label","name":"Memo7","text":"[ITEM] x [QUANT:0.000] = [VAL]","left":0,"width":60,"height":5}]}})",
                                &error);
    ASSERT_TRUE(rep) << qPrintable(error);
    auto venda = std::make_shared<MemoryPipeline>("DBDVendas", QStringList{"PEDIDO", "VLRTOTAL", "SAIDATA", "ITEM", "QUANT", "VAL"});
    venda->setAmountFields({"VLRTOTAL", "QUANT"});
    venda->addRow({1001, "2180", "2024-03-05 14:07:09", 1, "4", QVariant()});
    venda->addRow({1001, "2180", "2024-03-05 14:07:09", 2, "12.5", "x"});
    rep->addPipeline(venda);
    auto empresa = std::make_shared<MemoryPipeline>("frxDBDEmpresa", QStringList{"EMPFANTASIA", "EMPUF"});
    empresa->addRow({"Transportadora Exemplo", "SP"});
    rep->addPipeline(empresa);
    rep->setPrintDateTime(QDateTime(QDate(2024, 3, 9), QTime(8, 5, 3)));

    const QStringList t = texts(rep->layout());
    EXPECT_TRUE(t.contains("CUPOM 1001")) << qPrintable(t.join(" | "));
    EXPECT_TRUE(t.contains("09/03/2024 08:05:03")) << qPrintable(t.join(" | "));
    EXPECT_TRUE(t.contains("Total: 2.180,00\nLoja Transportadora Exemplo - SP")) << qPrintable(t.join(" | "));
    EXPECT_TRUE(t.contains("Data 05/03/2024 14:07")) << qPrintable(t.join(" | "));
    // Detail rows read their own row; a NULL value prints nothing.
    EXPECT_TRUE(t.contains("1 x 4,000 = ")) << qPrintable(t.join(" | "));
    EXPECT_TRUE(t.contains("2 x 12,500 = x")) << qPrintable(t.join(" | "));
    EXPECT_TRUE(rep->warnings().isEmpty()) << qPrintable(rep->warnings().join("\n"));

    // The PDF shows the same.
    const QString path = dir.filePath("t.pdf");
    ASSERT_TRUE(rep->exportPdf(path));
    const QString pdf = pdfText(path);
    EXPECT_TRUE(pdf.contains("CUPOM 1001")) << qPrintable(pdf);
    EXPECT_TRUE(pdf.contains("Total: 2.180,00")) << qPrintable(pdf);
}

TEST_F(Placeholders, BracketsThatNameNoFieldStayAsWritten)
{
    QString error;
    auto rep = Report::fromJson(R"({"name":"t","dataPipeline":"P",
        "title":{"height":10,"components":[
          {"type":"label","name":"l1","text":"[NAO_EXISTE] [P.OUTRO] [X.PEDIDO] [ ] [1A] [] [PEDIDO","left":0,"width":150,"height":5}]}})",
                                &error);
    ASSERT_TRUE(rep) << qPrintable(error);
    auto p = std::make_shared<MemoryPipeline>("P", QStringList{"PEDIDO"});
    p->addRow({7});
    rep->addPipeline(p);
    const QStringList t = texts(rep->layout());
    EXPECT_EQ(t, QStringList{"[NAO_EXISTE] [P.OUTRO] [X.PEDIDO] [ ] [1A] [] [PEDIDO"});
    // The names that look like fields but are none are reported, once each.
    EXPECT_EQ(rep->warnings().size(), 3) << qPrintable(rep->warnings().join("\n"));
}
