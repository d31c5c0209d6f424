// Detail bands laid out in columns across the page (label stock) and bands of fixed height
// (booklet stubs, a fixed number to a page).
#include <gtest/gtest.h>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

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

    // The same band free to grow takes a page of its own for each stub.
    stub.insert("fixedHeight", false);
    auto livre = relatorio(stub, QJsonObject{{"page", page}}, 4);
    EXPECT_EQ(livre->layout().pages.size(), 4u);
}
