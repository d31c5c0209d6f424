// Detail bands laid out in columns across the page (label stock) and bands of fixed height
// (booklet stubs, a fixed number to a page).
#include <gtest/gtest.h>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <cmath>
#include <cstring>

#include "platform/report/Report.h"
#include "platform/report/ReportTemplate.h"
#include "support/GuiApp.h"

using namespace frota::report;

namespace {

struct Posicao {
    int pagina;
    double x, y;
};

// A report over `linhas` rows of pipeline "P" (field N = "L1", "L2" ...) whose detail band is
// given; the document's label items "L<n>", in row order, with their page and position.
class Colunas : public ::testing::Test {
protected:
    void SetUp() override { frota::test::guiApp(); }

    std::unique_ptr<Report> relatorio(const QJsonObject &detalhe, const QJsonObject &extra = {}, int linhas = 7)
    {
        QJsonObject t{{"name", "r"},
                      {"page", QJsonObject{{"size", "A4"}, {"margins", QJsonArray{10, 10, 10, 10}}}},
                      {"dataPipeline", "P"},
                      {"detail", detalhe}};
        for (auto it = extra.begin(); it != extra.end(); ++it)
            t.insert(it.key(), it.value());
        QString erro;
        auto rep = Report::fromJson(QJsonDocument(t).toJson(), &erro);
        EXPECT_TRUE(rep) << erro.toStdString();
        if (!rep)
            return rep;
        auto p = std::make_shared<MemoryPipeline>("P", QStringList{"N"});
        for (int i = 1; i <= linhas; ++i)
            p->addRow({QStringLiteral("L%1").arg(i)});
        rep->addPipeline(p);
        return rep;
    }

    static QJsonObject banda(double altura, const QJsonValue &colunas = QJsonValue())
    {
        QJsonObject b{{"name", "det"},
                      {"height", altura},
                      {"components", QJsonArray{QJsonObject{{"type", "dbText"}, {"name", "n"}, {"field", "N"},
                                                            {"left", 1}, {"top", 1}, {"width", 20}, {"height", 4}}}}};
        if (!colunas.isUndefined() && !colunas.isNull())
            b.insert("columns", colunas);
        return b;
    }

    static std::vector<Posicao> posicoes(const Document &doc, const QString &prefixo = QStringLiteral("L"))
    {
        std::vector<std::pair<int, Posicao>> achados;
        for (size_t pg = 0; pg < doc.pages.size(); ++pg)
            for (const LaidItem &i : doc.pages[pg].items)
                if (i.kind == ItemKind::Text && i.text.startsWith(prefixo))
                    achados.push_back({i.text.mid(prefixo.size()).toInt(),
                                       Posicao{int(pg) + 1, i.rect.left() - 1, i.rect.top() - 1}});
        std::sort(achados.begin(), achados.end(), [](auto &a, auto &b) { return a.first < b.first; });
        std::vector<Posicao> out;
        for (auto &a : achados)
            out.push_back(a.second);
        return out;
    }
};

void esperar(const std::vector<Posicao> &obtido, const std::vector<Posicao> &esperado)
{
    ASSERT_EQ(obtido.size(), esperado.size());
    for (size_t i = 0; i < esperado.size(); ++i) {
        SCOPED_TRACE("linha " + std::to_string(i + 1));
        EXPECT_EQ(obtido[i].pagina, esperado[i].pagina);
        EXPECT_NEAR(obtido[i].x, esperado[i].x, 0.01);
        EXPECT_NEAR(obtido[i].y, esperado[i].y, 0.01);
    }
}

} // namespace

TEST_F(Colunas, AcrossThenDownThenNextPage)
{
    // 277 mm of printable height hold two rows of 130 mm; seven labels in three columns fill
    // two rows on the first page and one label on the second.
    auto rep = relatorio(banda(130, QJsonObject{{"count", 3}, {"width", 35.333}}));
    const Document doc = rep->layout();
    ASSERT_EQ(doc.pages.size(), 2u);
    esperar(posicoes(doc), {{1, 10, 10}, {1, 45.333, 10}, {1, 80.666, 10},
                            {1, 10, 140}, {1, 45.333, 140}, {1, 80.666, 140},
                            {2, 10, 10}});
}

TEST_F(Colunas, WidthDefaultsToThePrintableWidthDividedByTheCount)
{
    auto rep = relatorio(banda(50, QJsonObject{{"count", 2}}), {}, 3);
    esperar(posicoes(rep->layout()), {{1, 10, 10}, {1, 105, 10}, {1, 10, 60}});
}

TEST_F(Colunas, OneColumnIsTheOrdinaryBandAndABandAfterAPartRowStartsBelowIt)
{
    auto simples = relatorio(banda(50, QJsonObject{{"count", 1}}), {}, 2);
    esperar(posicoes(simples->layout()), {{1, 10, 10}, {1, 10, 60}});

    const QJsonObject resumo{{"name", "sum"},
                             {"height", 10},
                             {"components", QJsonArray{QJsonObject{{"type", "label"}, {"name", "fim"}, {"text", "L99"},
                                                                   {"left", 1}, {"top", 1}, {"width", 20}, {"height", 4}}}}};
    auto rep = relatorio(banda(50, QJsonObject{{"count", 3}}), QJsonObject{{"summary", resumo}}, 4);
    const std::vector<Posicao> p = posicoes(rep->layout());
    ASSERT_EQ(p.size(), 5u);
    EXPECT_NEAR(p[3].y, 60, 0.01);   // the fourth label opens the second row
    EXPECT_NEAR(p[4].x, 10, 0.01);   // the summary: left margin, below that row
    EXPECT_NEAR(p[4].y, 110, 0.01);
}

TEST_F(Colunas, TemplatesRefuseColumnsOutsideTheDetailOrWithoutAValidCount)
{
    const struct {
        const char *json;
        const char *motivo;
    } casos[] = {
        {R"({"name":"r","detail":{"name":"d","height":5,"columns":{"count":0}}})", "count"},
        {R"({"name":"r","detail":{"name":"d","height":5,"columns":{"count":2.5}}})", "count"},
        {R"({"name":"r","detail":{"name":"d","height":5,"columns":{"width":10}}})", "count"},
        {R"({"name":"r","summary":{"name":"s","height":5,"columns":{"count":2}}})", "detalhe"},
    };
    for (const auto &c : casos) {
        QString erro;
        EXPECT_FALSE(parseTemplate(c.json, &erro)) << c.json;
        EXPECT_TRUE(erro.contains(QLatin1String(c.motivo))) << erro.toStdString();
    }
}

TEST_F(Colunas, FixedHeightBandsFillAPageInEqualParts)
{
    // Stubs of 93.9 mm on A4 with 5 mm margins: three to a page, whatever their memo holds.
    QJsonObject stub = banda(93.9);
    stub.insert("fixedHeight", true);
    QJsonArray comps = stub.value("components").toArray();
    comps.append(QJsonObject{{"type", "memo"}, {"name", "m"}, {"stretch", true}, {"left", 30}, {"top", 1},
                             {"width", 10}, {"height", 5},
                             {"text", QString("palavra ").repeated(400)}});
    stub.insert("components", comps);
    QJsonObject page{{"size", "A4"}, {"margins", QJsonArray{5, 5, 5, 5}}};
    auto rep = relatorio(stub, QJsonObject{{"page", page}}, 4);
    const Document doc = rep->layout();
    ASSERT_EQ(doc.pages.size(), 2u);
    esperar(posicoes(doc), {{1, 5, 5}, {1, 5, 98.9}, {1, 5, 192.8}, {2, 5, 5}});

    // The same band free to grow goes on over the pages its memo needs, each stub below the
    // one before; every letter of the four memos is printed once.
    stub.insert("fixedHeight", false);
    auto livre = relatorio(stub, QJsonObject{{"page", page}}, 4);
    const Document solto = livre->layout();
    EXPECT_GT(solto.pages.size(), 4u);
    qsizetype letras = 0;
    for (const Page &pg : solto.pages)
        for (const LaidItem &i : pg.items)
            if (i.kind == ItemKind::Text && !i.text.startsWith('L')) {
                letras += QString(i.text).remove(QRegularExpression("\\s")).size();
                EXPECT_LE(i.rect.bottom(), 297 - 5 + 0.01);
            }
    EXPECT_EQ(letras, 4 * 400 * qsizetype(std::strlen("palavra")));
    const std::vector<Posicao> l = posicoes(solto);
    ASSERT_EQ(l.size(), 4u);
    for (size_t i = 1; i < l.size(); ++i)
        EXPECT_GT(l[i].pagina, l[i - 1].pagina);
}

namespace {

// A summary band with three sub-reports stacked one below the other, over pipelines "A", "B"
// and "C" of `a`, `b` and `c` rows (field N = "A1", "B1" ...), each with a title line.
std::unique_ptr<Report> empilhados(int a, int b, int c)
{
    auto sub = [](const char *nome, double topo) {
        return QJsonObject{
            {"type", "subReport"}, {"name", nome}, {"dataPipeline", nome}, {"left", 0}, {"top", topo},
            {"width", 100}, {"height", 5},
            {"title", QJsonObject{{"name", QString(nome) + "T"}, {"height", 5},
                                  {"components", QJsonArray{QJsonObject{{"type", "label"}, {"name", QString(nome) + "L"},
                                                                        {"text", QString("Titulo ") + nome}, {"width", 30},
                                                                        {"height", 4}}}}}},
            {"detail", QJsonObject{{"name", QString(nome) + "D"}, {"height", 5},
                                   {"components", QJsonArray{QJsonObject{{"type", "dbText"}, {"name", QString(nome) + "F"},
                                                                         {"field", "N"}, {"width", 30}, {"height", 4}}}}}}};
    };
    QJsonObject page{{"size", "A4"}, {"margins", QJsonArray{10, 10, 10, 10}}};
    const QJsonObject t{{"name", "r"},
                        {"page", page},
                        {"summary", QJsonObject{{"name", "s"}, {"height", 40},
                                                {"components", QJsonArray{sub("A", 0), sub("B", 10), sub("C", 20)}}}}};
    QString erro;
    auto rep = Report::fromJson(QJsonDocument(t).toJson(), &erro);
    EXPECT_TRUE(rep) << erro.toStdString();
    if (!rep)
        return rep;
    const std::pair<const char *, int> fontes[] = {{"A", a}, {"B", b}, {"C", c}};
    for (const auto &[nome, linhas] : fontes) {
        auto p = std::make_shared<MemoryPipeline>(nome, QStringList{"N"});
        for (int i = 1; i <= linhas; ++i)
            p->addRow({QStringLiteral("%1%2").arg(nome).arg(i)});
        rep->addPipeline(p);
    }
    return rep;
}

// The top of the text item, and its page (1-based); page 0 when missing.
std::pair<int, double> onde(const Document &doc, const QString &texto)
{
    for (size_t pg = 0; pg < doc.pages.size(); ++pg)
        for (const LaidItem &i : doc.pages[pg].items)
            if (i.kind == ItemKind::Text && i.text == texto)
                return {int(pg) + 1, i.rect.top()};
    return {0, 0};
}

} // namespace

TEST_F(Colunas, SubReportsOfOneBandStackBelowEachOther)
{
    // A (title and four rows from 10 mm) ends at 35 mm, 20 mm past its 5 mm box: B, placed
    // 10 mm lower, moves down by as much, and C below B by as much as B ran past its own box.
    auto rep = empilhados(4, 1, 1);
    const Document doc = rep->layout();
    EXPECT_NEAR(onde(doc, "Titulo A").second, 10, 0.01);
    EXPECT_NEAR(onde(doc, "A4").second, 30, 0.01);
    EXPECT_NEAR(onde(doc, "Titulo B").second, 40, 0.01);
    EXPECT_NEAR(onde(doc, "Titulo C").second, 55, 0.01);

    // A hidden sub-report takes no room and moves nothing.
    auto oculto = empilhados(4, 1, 1);
    oculto->component("B")->setVisible(false);
    const Document d2 = oculto->layout();
    EXPECT_EQ(onde(d2, "Titulo B").first, 0);
    EXPECT_NEAR(onde(d2, "Titulo C").second, 50, 0.01);

    // When the first one runs onto the next page the others follow it there, the designed gap
    // kept.
    auto longo = empilhados(80, 1, 1);
    const Document d3 = longo->layout();
    const auto ultimoA = onde(d3, "A80");
    const auto tituloB = onde(d3, "Titulo B");
    EXPECT_EQ(tituloB.first, ultimoA.first);
    EXPECT_GT(ultimoA.first, 1);
    EXPECT_NEAR(tituloB.second, ultimoA.second + 10, 0.01);
}
