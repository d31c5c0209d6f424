// Several sub-reports in one band: one placed below another starts after that one has ended,
// however far it grew (onto further pages too); one placed beside it starts where designed; what
// follows the band comes after the sub-report that reached furthest.
#include <gtest/gtest.h>

#include "platform/report/Report.h"
#include "support/GuiApp.h"

using namespace frota::report;

namespace {

struct Posicao {
    int pagina = -1;
    double topo = 0;
    double esquerda = 0;
};

// Where the first text item `texto` was laid out.
Posicao onde(const Document &doc, const QString &texto)
{
    for (size_t p = 0; p < doc.pages.size(); ++p)
        for (const LaidItem &i : doc.pages[p].items)
            if (i.kind == ItemKind::Text && i.text == texto)
                return {int(p), i.rect.top(), i.rect.left()};
    return {};
}

std::unique_ptr<Report> relatorio(int linhasA, double esquerdaB, double topoB)
{
    const QString json = QStringLiteral(R"({"name":"r","dataPipeline":"M",
      "detail":{"height":5,"components":[{"type":"dbText","name":"m","field":"N","left":0,"width":40,"height":4}]},
      "summary":{"height":30,"components":[
        {"type":"subReport","name":"a","dataPipeline":"A","left":0,"top":2,"width":90,"height":10,
         "title":{"height":5,"components":[{"type":"label","name":"ta","text":"PRIMEIRO","left":0,"width":40,"height":4}]},
         "detail":{"height":5,"components":[{"type":"dbText","name":"da","field":"N","left":0,"width":40,"height":4}]}},
        {"type":"subReport","name":"b","dataPipeline":"B","left":%1,"top":%2,"width":90,"height":10,
         "title":{"height":5,"components":[{"type":"label","name":"tb","text":"SEGUNDO","left":%1,"width":40,"height":4}]},
         "detail":{"height":5,"components":[{"type":"dbText","name":"db","field":"N","left":%1,"width":40,"height":4}]}}]},
      "pageFooter":{"height":5,"components":[{"type":"label","name":"rodape","text":"RODAPE","left":0,"width":40,"height":4}]}})")
                             .arg(esquerdaB)
                             .arg(topoB);
    QString erro;
    auto r = Report::fromJson(json.toUtf8(), &erro);
    EXPECT_TRUE(r) << erro.toStdString();
    auto m = std::make_shared<MemoryPipeline>("M", QStringList{"N"});
    m->addRow({"mestre"});
    auto a = std::make_shared<MemoryPipeline>("A", QStringList{"N"});
    for (int i = 0; i < linhasA; ++i)
        a->addRow({QStringLiteral("a%1").arg(i)});
    auto b = std::make_shared<MemoryPipeline>("B", QStringList{"N"});
    b->addRow({"b0"});
    r->addPipeline(m);
    r->addPipeline(a);
    r->addPipeline(b);
    return r;
}

} // namespace

TEST(SubReports, OneBelowAnotherStartsAfterItEnds)
{
    frota::test::guiApp();
    struct Caso {
        int linhasA;
        int paginaB;   // the page of the second one's title
    };
    const Caso casos[] = {{0, 0}, {3, 0}, {80, 1}};
    for (const Caso &c : casos) {
        auto r = relatorio(c.linhasA, 0, 14);
        const Document doc = r->layout();
        const Posicao b = onde(doc, "SEGUNDO");
        const Posicao ultimaA = c.linhasA ? onde(doc, QStringLiteral("a%1").arg(c.linhasA - 1)) : onde(doc, "PRIMEIRO");
        ASSERT_GE(b.pagina, 0) << c.linhasA;
        EXPECT_EQ(b.pagina, c.paginaB) << c.linhasA;
        EXPECT_EQ(b.pagina, ultimaA.pagina) << c.linhasA;
        // Below the first one's last line, with the designed gap of 2 mm.
        EXPECT_NEAR(b.topo, ultimaA.topo + 5 + 2, 0.01) << c.linhasA;
        EXPECT_EQ(onde(doc, "b0").pagina, b.pagina);
    }
}

TEST(SubReports, OneBesideAnotherStartsWhereDesigned)
{
    frota::test::guiApp();
    auto r = relatorio(6, 100, 2);
    const Document doc = r->layout();
    const Posicao a = onde(doc, "PRIMEIRO");
    const Posicao b = onde(doc, "SEGUNDO");
    EXPECT_EQ(b.pagina, a.pagina);
    EXPECT_NEAR(b.topo, a.topo, 0.01);
    EXPECT_NEAR(b.esquerda, a.esquerda + 100, 0.01);
}

// A sub-report's title (its column headings, repeated on the pages it goes on to) never stays
// alone at the foot of a page: wherever the list begins, the title goes with the first row, and
// it is printed on a page only above rows of its own.
TEST(SubReports, ItsHeadingsGoWithItsFirstRow)
{
    frota::test::guiApp();
    const QString json = QStringLiteral(R"({"name":"r","page":{"size":"A4","margins":[10,10,10,10]},"dataPipeline":"M",
      "detail":{"name":"d","height":5,"components":[{"type":"dbText","name":"m","field":"N","left":0,"width":40,"height":4}]},
      "summary":{"name":"s","height":5,"components":[{"type":"subReport","name":"sub","dataPipeline":"A","left":0,"top":0,
         "width":190,"height":5,"reprintTitle":true,
         "title":{"name":"st","height":5,"components":[{"type":"label","name":"stl","text":"TITULO","left":0,"width":40,"height":4}]},
         "detail":{"name":"sd","height":12,"components":[{"type":"dbText","name":"da","field":"N","left":0,"width":40,"height":4}]}}]}})");
    // 5 mm rows before the list: from a list that fits whole to one whose title alone would fit.
    for (int antes = 44; antes <= 56; ++antes) {
        SCOPED_TRACE(antes);
        QString erro;
        auto r = Report::fromJson(json.toUtf8(), &erro);
        ASSERT_TRUE(r) << erro.toStdString();
        auto m = std::make_shared<MemoryPipeline>("M", QStringList{"N"});
        for (int i = 0; i < antes; ++i)
            m->addRow({QStringLiteral("mestre %1").arg(i)});
        auto a = std::make_shared<MemoryPipeline>("A", QStringList{"N"});
        for (int i = 0; i < 3; ++i)
            a->addRow({QStringLiteral("a%1").arg(i)});
        r->addPipeline(m);
        r->addPipeline(a);
        const Document doc = r->layout();
        int linhas = 0;
        for (size_t p = 0; p < doc.pages.size(); ++p) {
            bool titulo = false, linha = false;
            for (const LaidItem &i : doc.pages[p].items) {
                if (i.text == "TITULO") {
                    EXPECT_FALSE(titulo) << "página " << p + 1;
                    titulo = true;
                } else if (i.text.startsWith('a')) {
                    EXPECT_TRUE(titulo) << i.text.toStdString() << " sem o título na página " << p + 1;
                    linha = true;
                    ++linhas;
                }
            }
            EXPECT_EQ(titulo, linha) << "página " << p + 1;
        }
        EXPECT_EQ(linhas, 3);
    }
}
