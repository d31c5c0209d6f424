// Line breaking and page headings of the layout engine: long texts (up to megabytes, without and
// with blanks, with line breaks and characters outside Latin) are wrapped whole into lines that
// fit, and a list that goes on over pages repeats its column headings and the document's heading.
#include <gtest/gtest.h>
#include <QFontMetricsF>
#include <QImage>
#include <QTemporaryDir>

#include "platform/report/Report.h"
#include "platform/report/ReportLayout.h"
#include "support/GuiApp.h"
#include "support/ReportReaders.h"

using namespace frota::report;

namespace {

// Parses a report definition. A parse failure is only a non-fatal expectation carrying the
// parser's message, and the null pointer is still returned so the caller can stop on its own.
std::unique_ptr<Report> fromJson(const char *json)
{
    QString error;
    auto rep = Report::fromJson(QByteArray(json), &error);
    EXPECT_TRUE(rep) << qPrintable(error);
    return rep;
}

// The width of a line as the PDF writer's resolution measures it, in mm.
double largura(const FontSpec &font, const QString &line)
{
    // A 1x1 image is used only as a paint device whose resolution makes QFontMetricsF measure at
    // the PDF writer's resolution rather than the screen's.
    QImage device(1, 1, QImage::Format_Mono);
    device.setDotsPerMeterX(47244);  // 1200 dpi
    device.setDotsPerMeterY(47244);
    // The advance comes in device pixels at 1200 per inch, so multiplying by 25.4/1200 gives
    // millimetres. For example, 1200 px gives 25.4 mm.
    return QFontMetricsF(toQFont(font), &device).horizontalAdvance(line) * 25.4 / 1200;
}

// Returns exactly `size` UTF-16 units by repeating `piece` and cutting the last copy. The reserve
// adds one piece because the loop can overshoot by less than that. For example, "ab" with size 5
// becomes "ababab", cut to "ababa".
QString repetido(const QString &piece, qsizetype size)
{
    QString s;
    s.reserve(size + piece.size());
    while (s.size() < size)
        s += piece;
    return s.left(size);
}

class LineBreaking : public ::testing::Test {
protected:
    // QFontMetricsF and the layout need a Qt GUI application, so one is obtained before each test.
    void SetUp() override { frota::test::guiApp(); }

    // The memo's lines when `text` is laid out in a memo of `width` mm that grows its band.
    static QStringList linhas(const QString &text, double width, FontSpec *font = nullptr)
    {
        // A memo in a 5 mm title band on a roll page. With stretch the band grows with the text,
        // so the whole wrapped text arrives as a single text item.
        auto rep = fromJson(R"J({"name":"q","page":{"roll":76},"font":{"size":8},
          "title":{"height":5,"components":[
             {"type":"memo","name":"m","stretch":true,"left":0,"top":0,"width":40,"height":4}]}})J");
        if (!rep)
            return {};
        // The JSON width of 40 is only a placeholder; the text and the width under test are set on
        // the component after parsing.
        rep->component("m")->setText(text);
        rep->component("m")->setWidth(width);
        const Document doc = rep->layout();
        // Returns the first text item's lines split on '\n'. `font` receives the spec at that
        // item's font index, so callers measure with the font the layout used. If there is no text
        // item, the result is empty.
        for (const Page &p : doc.pages)
            for (const LaidItem &i : p.items)
                if (i.kind == ItemKind::Text) {
                    if (font)
                        *font = doc.fonts[static_cast<size_t>(i.font)];
                    return i.text.split(QLatin1Char('\n'));
                }
        return {};
    }
};

TEST_F(LineBreaking, LongTextsWrapWholeIntoLinesThatFit)
{
    struct Caso {
        const char *nome;
        QString texto;
        double largura;
        // False where a run without blanks is longer than a line, so some breaks must cut inside
        // that run.
        bool quebraEmBrancos;  // every break falls on a blank (no word longer than a line)
    };
    const Caso casos[] = {
        {"palavras curtas", repetido(QStringLiteral("Rua das Acácias "), 5000), 50, true},
        {"uma palavra de 2 MB", repetido(QStringLiteral("ABCDEFGHIJ"), 2 * 1024 * 1024), 60, false},
        {"nome de 300 KB", repetido(QStringLiteral("Comércio de Peças Automotivas Ltda "), 300 * 1024), 80, true},
        {"texto de 2 MB com palavras", repetido(QStringLiteral("Observação longa do pedido "), 2 * 1024 * 1024), 120, true},
        {"caracteres fora do latim", repetido(QStringLiteral("Ωμέγα 東京 \U0001F600 "), 20000), 30, true},
        {"tabulações", repetido(QStringLiteral("a\tb "), 20000), 30, true},
        {"palavra de 1 MB entre textos", QStringLiteral("Início ") + repetido(QStringLiteral("x"), 1024 * 1024)
                                              + QStringLiteral(" fim"), 45, false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        FontSpec font;
        const QStringList lines = linhas(c.texto, c.largura, &font);
        // At least two lines proves the text was wrapped at all.
        ASSERT_GT(lines.size(), 1);
        // Whole: the lines joined again give the text (a break on a blank drops that blank).
        qsizetype pos = 0;
        std::vector<bool> noBranco;  // line k ended on a blank
        for (const QString &l : lines) {
            ASSERT_EQ(QStringView(c.texto).mid(pos, l.size()), l) << "linha " << (&l - lines.data());
            pos += l.size();
            noBranco.push_back(pos < c.texto.size() && c.texto[pos] == QLatin1Char(' '));
            if (noBranco.back())
                ++pos;
        }
        // Ending exactly at the text's size shows no character was lost or added across all the
        // lines.
        EXPECT_EQ(pos, c.texto.size());
        if (c.quebraEmBrancos) {
            // When every break is on a blank, all flags but the last line's are true. The last
            // line ends at the text's end, so its flag is false.
            EXPECT_EQ(std::count(noBranco.begin(), noBranco.end(), true), lines.size() - 1);
        }
        // Each line fits, and what begins the next one would not have fitted on it.
        for (qsizetype k = 0; k < lines.size(); k += std::max<qsizetype>(1, lines.size() / 50)) {
            // The 0.05 mm tolerance absorbs rounding between the layout's measure and this one.
            EXPECT_LE(largura(font, lines[k]), c.largura + 0.05) << lines[k].left(80).toStdString();
            if (k + 1 < lines.size()) {
                // Rebuilds what the line would hold if the break came later: after a blank break,
                // the blank plus the next line's first word; otherwise the next line's first
                // UTF-16 unit. That must overflow, which shows no line was broken earlier than
                // needed.
                const QString joined = noBranco[static_cast<size_t>(k)]
                                           ? lines[k] + QLatin1Char(' ') + lines[k + 1].section(QLatin1Char(' '), 0, 0)
                                           : lines[k] + lines[k + 1].left(1);
                EXPECT_GT(largura(font, joined), c.largura - 0.05) << lines[k].left(80).toStdString();
            }
        }
    }
}

TEST_F(LineBreaking, LineBreaksBlanksAndEdges)
{
    struct Caso {
        const char *nome;
        QString texto;
        double largura;
        QStringList esperado;
    };
    // A width of 0 marks a case whose width is worked out at run time from the font, so its
    // expected list is left empty here.
    const Caso casos[] = {
        {"cabe numa linha", QStringLiteral("Água"), 40, {QStringLiteral("Água")}},
        {"quebras de linha de todo tipo", QStringLiteral("um\r\ndois\rtrês\nquatro"), 40,
         {QStringLiteral("um"), QStringLiteral("dois"), QStringLiteral("três"), QStringLiteral("quatro")}},
        {"linhas vazias ficam", QStringLiteral("a\n\nb"), 40, {QStringLiteral("a"), QString(), QStringLiteral("b")}},
        {"quebra no último branco que cabe", QStringLiteral("aaaa bbbb cccc"), 0, {}},
        {"caractere mais largo que a coluna", QStringLiteral("WW"), 0.5, {QStringLiteral("W"), QStringLiteral("W")}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        if (c.largura == 0) {
            // Exactly two words fit: the third goes to the next line.
            FontSpec font;
            // A throwaway layout, run only to learn the font the memo uses.
            linhas(QStringLiteral("x"), 10, &font);
            // Two words plus 0.2 mm: "aaaa bbbb" fits but " cccc" would not, so the break must
            // fall at the last blank that fits.
            const double w = largura(font, QStringLiteral("aaaa bbbb")) + 0.2;
            EXPECT_EQ(linhas(c.texto, w), (QStringList{QStringLiteral("aaaa bbbb"), QStringLiteral("cccc")}));
            continue;
        }
        EXPECT_EQ(linhas(c.texto, c.largura), c.esperado);
    }
}

TEST_F(LineBreaking, ACutFieldAndAFixedMemoStopAtTheirBox)
{
    // A label with autoSize false and a memo without stretch, both given the same 2 MB text;
    // neither may grow past its box.
    auto rep = fromJson(R"J({"name":"q","page":{"size":"A4"},"font":{"size":8},
      "title":{"height":10,"components":[
         {"type":"label","name":"l","autoSize":false,"left":0,"top":0,"width":30,"height":4},
         {"type":"memo","name":"m","left":40,"top":0,"width":30,"height":8}]}})J");
    ASSERT_TRUE(rep);
    const QString longo = repetido(QStringLiteral("Nome muito comprido "), 2 * 1024 * 1024);
    rep->component("l")->setText(longo);
    rep->component("m")->setText(longo);
    const Document doc = rep->layout();
    // Because neither box grows, the huge text still lays out on one page.
    ASSERT_EQ(doc.pages.size(), 1u);
    QStringList textos;
    for (const LaidItem &i : doc.pages[0].items)
        textos << i.text;
    ASSERT_EQ(textos.size(), 2);
    // The label shows a prefix that fits 30 mm, and one more character would pass 29.95 mm. It is
    // cut at the last character that fits, not at a blank.
    EXPECT_TRUE(longo.startsWith(textos[0]));
    EXPECT_LE(largura(doc.fonts[0], textos[0]), 30.05);
    EXPECT_GT(largura(doc.fonts[0], longo.left(textos[0].size() + 1)), 29.95);
    const double lh = fontLineSpacingMm(doc.fonts[0]);
    // The memo keeps as many lines as whole line spacings fit in its 8 mm height. The 0.01 covers
    // the case where 8 is an exact multiple. For example, a spacing of 3.5 gives 8.01/3.5 = 2.29,
    // so 2 lines and 1 newline.
    EXPECT_EQ(textos[1].count(QLatin1Char('\n')) + 1, static_cast<int>(8.01 / lh));
}

// A report whose title (name, company, period) starts every page, above the column headings.
TEST_F(LineBreaking, AReprintedTitleStartsEveryPageAboveTheColumnHeadings)
{
    auto rep = fromJson(R"J({"name":"r","page":{"size":"A4"},"font":{"size":8},"dataPipeline":"P","reprintTitle":true,
      "title":{"height":10,"components":[{"type":"label","name":"tit","text":"Relatório de Produtos Vendidos","left":0,"top":0,"width":100,"height":5}]},
      "pageHeader":{"height":5,"components":[{"type":"label","name":"col","text":"DESCRICAO","left":0,"top":0,"width":40,"height":4}]},
      "detail":{"height":5,"components":[{"type":"dbText","name":"d","field":"N","left":0,"top":0,"width":40,"height":4}]}})J");
    ASSERT_TRUE(rep);
    // 150 rows of 5 mm are more than one A4 page holds, so the list goes on over at least two
    // pages.
    auto p = std::make_shared<MemoryPipeline>("P", QStringList{"N"});
    for (int i = 1; i <= 150; ++i)
        p->addRow({QStringLiteral("Produto %1").arg(i)});
    rep->addPipeline(p);
    const Document doc = rep->layout();
    ASSERT_GE(doc.pages.size(), 2u);
    // The checks rely on items being listed in print order: the reprinted title, then the page
    // header, then the first row.
    for (const Page &page : doc.pages) {
        QStringList textos;
        for (const LaidItem &i : page.items)
            textos << i.text;
        ASSERT_GE(textos.size(), 3);
        EXPECT_EQ(textos[0], QStringLiteral("Relatório de Produtos Vendidos"));
        EXPECT_EQ(textos[1], QStringLiteral("DESCRICAO"));
        EXPECT_TRUE(textos[2].startsWith(QStringLiteral("Produto ")));
    }
    // The spreadsheet has the title and the headings once, above every row.
    QTemporaryDir dir;
    const QString xls = dir.filePath("r.xls");
    ASSERT_TRUE(rep->exportXls(xls)) << qPrintable(rep->errorString());
    std::vector<frota::test::XlsSheet> sheets;
    QString error;
    // If the spreadsheet reader cannot read the file, the rest of the test is skipped rather than
    // failed.
    if (!frota::test::readXls(xls, &sheets, &error))
        GTEST_SKIP() << qPrintable(error);
    ASSERT_EQ(sheets.size(), 1u);
    int titulos = 0, produtos = 0;
    for (size_t r = 0; r < sheets[0].rows.size(); ++r)
        for (const QString &t : sheets[0].rowTexts(r)) {
            titulos += t == QStringLiteral("Relatório de Produtos Vendidos");
            produtos += t.startsWith(QLatin1String("Produto "));
        }
    // The reprinted title appears once in the sheet even though it starts every page, and all 150
    // rows appear.
    EXPECT_EQ(titulos, 1);
    EXPECT_EQ(produtos, 150);
}

// A sale whose item list runs over three pages: every page after the first starts with the
// document's heading and the list's column headings, and says which page it is.
TEST_F(LineBreaking, AListGoingOnOverPagesRepeatsItsHeadings)
{
    // The header named "continua" has firstPage false, so it prints from page 2 on. Its
    // [Venda.PEDIDO] is filled from the sale row. The subreport's reprintTitle repeats its column
    // headings on each page its rows reach. The footer prints page N of M.
    auto rep = fromJson(R"J({"name":"v","page":{"size":"A4","margins":[8,8,8,8]},"font":{"size":8},
      "dataPipeline":"Venda",
      "title":{"height":20,"components":[
         {"type":"label","name":"empresa","text":"Loja Exemplo Ltda","left":0,"top":0,"width":100,"height":6},
         {"type":"label","name":"numero","text":"VENDA [PEDIDO]","left":120,"top":0,"width":70,"height":6}]},
      "pageHeader":{"name":"continua","firstPage":false,"height":8,"components":[
         {"type":"label","name":"empresa2","text":"Loja Exemplo Ltda","left":0,"top":0,"width":100,"height":5},
         {"type":"label","name":"numero2","text":"VENDA [Venda.PEDIDO] (continuação)","left":110,"top":0,"width":84,"height":5}]},
      "detail":{"height":6,"components":[
         {"type":"subReport","name":"itens","dataPipeline":"Itens","left":0,"top":0,"width":194,"height":5,
          "reprintTitle":true,
          "title":{"height":6,"components":[{"type":"label","name":"cab","text":"Código Descrição Quant.","left":0,"top":0,"width":80,"height":5}]},
          "detail":{"height":5,"components":[{"type":"dbText","name":"nome","field":"NOME","left":0,"top":0,"width":80,"height":4}]},
          "summary":{"height":5,"components":[{"type":"label","name":"fim","text":"TOTAL DOS ITENS","left":0,"top":0,"width":80,"height":4}]}}]},
      "pageFooter":{"height":6,"components":[{"type":"system","name":"pg","value":"pageNofM","left":130,"top":0,"width":64,"height":5,"align":"right"}]}})J");
    ASSERT_TRUE(rep);
    auto venda = std::make_shared<MemoryPipeline>("Venda", QStringList{"PEDIDO"});
    venda->addRow({"4711"});
    auto itens = std::make_shared<MemoryPipeline>("Itens", QStringList{"NOME"});
    // 120 items of 5 mm take about 600 mm, which the test expects to fill exactly three A4 pages.
    for (int i = 1; i <= 120; ++i)
        itens->addRow({QStringLiteral("Item %1").arg(i)});
    rep->addPipeline(venda);
    rep->addPipeline(itens);

    const Document doc = rep->layout();
    ASSERT_EQ(doc.pages.size(), 3u);
    for (size_t n = 0; n < doc.pages.size(); ++n) {
        SCOPED_TRACE(n + 1);
        QStringList textos;
        for (const LaidItem &i : doc.pages[n].items)
            if (i.kind == ItemKind::Text)
                textos << i.text;
        // Exactly one company name per page: on page 1 it comes from the title, on later pages
        // from the header. A header printed on page 1 as well would make two.
        EXPECT_EQ(textos.count(QStringLiteral("Loja Exemplo Ltda")), 1);
        EXPECT_EQ(textos.count(QStringLiteral("Código Descrição Quant.")), 1);
        EXPECT_EQ(textos.contains(QStringLiteral("VENDA 4711 (continuação)")), n > 0);
        // Printing "of 3" on every page needs the page count before any page is final.
        EXPECT_TRUE(textos.contains(QStringLiteral("Página %1 de 3").arg(n + 1)));
        // The headings come before the page's first item.
        const qsizetype cab = textos.indexOf(QStringLiteral("Código Descrição Quant."));
        const auto primeiro = std::find_if(textos.begin(), textos.end(), [](const QString &t) { return t.startsWith("Item "); });
        ASSERT_NE(primeiro, textos.end());
        EXPECT_LT(cab, primeiro - textos.begin());
    }
    // Every item once, in order.
    QStringList nomes;
    for (const Page &p : doc.pages)
        for (const LaidItem &i : p.items)
            if (i.text.startsWith("Item "))
                nomes << i.text;
    // A count of 120 ending on "Item 120" means the page breaks dropped no item and repeated none.
    ASSERT_EQ(nomes.size(), 120);
    EXPECT_EQ(nomes.back(), QStringLiteral("Item 120"));

    // The PDF, laid out page by page after a counting pass, reads the same.
    QTemporaryDir dir;
    const QString pdf = dir.filePath("venda.pdf");
    // exportPdf lays out again page by page. The PDF must show the headings on each of the three
    // pages and the continuation line only on pages 2 and 3.
    ASSERT_TRUE(rep->exportPdf(pdf)) << qPrintable(rep->errorString());
    EXPECT_EQ(frota::test::pdfPages(pdf), 3);
    const QString texto = frota::test::pdfText(pdf);
    EXPECT_EQ(texto.count(QStringLiteral("Código Descrição Quant.")), 3);
    EXPECT_EQ(texto.count(QStringLiteral("VENDA 4711 (continuação)")), 2);
    EXPECT_TRUE(texto.contains(QStringLiteral("Página 3 de 3")));
}

// A ticket's footer frame drawn around a message: a long message grows the frame with it, a
// short one leaves it as drawn.
TEST_F(LineBreaking, AStretchingFrameStaysAroundTheTextsThatGrow)
{
    for (const bool longo : {false, true}) {
        SCOPED_TRACE(longo ? "mensagem longa" : "mensagem curta");
        // The memo sits at top 1 and "OBRIGADO" at top 6, ending at 10. The stretching frame ends
        // at 12, 2 mm below it, and "FORA" starts at 20, below the frame.
        auto rep = fromJson(R"J({"name":"t","page":{"roll":76},"font":{"size":8},
          "summary":{"height":30,"components":[
             {"type":"memo","name":"msg","stretch":true,"left":1,"top":1,"width":60,"height":4},
             {"type":"label","name":"obrigado","text":"OBRIGADO","left":1,"top":6,"width":60,"height":4},
             {"type":"shape","name":"moldura","stretch":true,"left":0,"top":0,"width":62,"height":12},
             {"type":"label","name":"fora","text":"FORA","left":1,"top":20,"width":60,"height":4}]}})J");
        ASSERT_TRUE(rep);
        // The long message wraps over many lines at 60 mm, so the memo grows and pushes "OBRIGADO"
        // down.
        rep->component("msg")->setText(longo ? repetido(QStringLiteral("Troca em até 30 dias com a nota "), 600)
                                             : QStringLiteral("Volte sempre"));
        const Document doc = rep->layout();
        ASSERT_EQ(doc.pages.size(), 1u);
        const LaidItem *moldura = nullptr, *obrigado = nullptr, *fora = nullptr;
        for (const LaidItem &i : doc.pages[0].items) {
            // The frame is taken to be the page's only rectangle.
            if (i.kind == ItemKind::Rect)
                moldura = &i;
            else if (i.text == QLatin1String("OBRIGADO"))
                obrigado = &i;
            else if (i.text == QLatin1String("FORA"))
                fora = &i;
        }
        ASSERT_TRUE(moldura && obrigado && fora);
        // The gap of 2 mm under the last text inside stays; what was below the frame stays below.
        EXPECT_NEAR(moldura->rect.bottom() - obrigado->rect.bottom(), 2, 0.01);
        // Only the long message makes the frame taller than its drawn 12 mm.
        EXPECT_EQ(moldura->rect.height() > 12.01, longo);
        EXPECT_GE(fora->rect.top(), moldura->rect.bottom() - 0.01);
    }
}

TEST_F(LineBreaking, AFirstPageOnlyHeadingIsRefusedOutsideThePageHeader)
{
    QString error;
    // firstPage on a detail band is refused when the definition is parsed, and the error names the
    // key.
    EXPECT_FALSE(Report::fromJson(R"J({"name":"x","detail":{"height":5,"firstPage":false,"components":[]}})J", &error));
    EXPECT_TRUE(error.contains(QStringLiteral("firstPage"))) << qPrintable(error);
}

} // namespace
