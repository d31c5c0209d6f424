// Templates that extend another: what remove, set and add change, what a derived template may
// replace at the top, and the refusals (unknown names, repeated names, bad bases).
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/report/ReportTemplate.h"

using namespace frota::report;

namespace {

// A base with every kind of named thing: bands, a group with header and footer, components, and
// a sub-report with a band of its own.
const char *const kBase = R"({
 "name": "ppBase",
 "caption": "Base",
 "font": {"family": "DejaVu Sans", "size": 7},
 "dataPipeline": "P",
 "title": {"name": "ppTitleBand1", "height": 10, "components": [
  {"type": "label", "name": "ppLabel1", "text": "Titulo", "left": 0, "top": 0, "width": 50, "height": 5},
  {"type": "label", "name": "ppLabel2", "text": "Subtitulo", "left": 0, "top": 5, "width": 50, "height": 5}
 ]},
 "groups": [
  {"name": "ppGroup1", "field": "A", "header": {"name": "ppGroupHeaderBand1", "height": 5, "components": [
   {"type": "dbText", "name": "ppDBTextGrupo", "field": "A", "left": 0, "top": 0, "width": 50, "height": 5}
  ]}, "footer": {"name": "ppGroupFooterBand1", "height": 5, "components": []}}
 ],
 "detail": {"name": "ppDetailBand1", "height": 5, "components": [
  {"type": "dbText", "name": "ppDBText1", "field": "B", "left": 0, "top": 0, "width": 50, "height": 5},
  {"type": "subReport", "name": "ppSubReport1", "dataPipeline": "Q", "left": 0, "top": 0, "width": 100, "height": 5,
   "detail": {"name": "ppSubDetail", "height": 4, "components": [
    {"type": "dbText", "name": "ppSubText1", "field": "C", "left": 0, "top": 0, "width": 50, "height": 4}
   ]}}
 ]},
 "summary": {"name": "ppSummaryBand1", "height": 5, "components": []}
})";

class Inheritance : public ::testing::Test {
protected:
    void write(const QString &name, const QByteArray &json)
    {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(json);
    }

    std::optional<Template> load(const QString &name, QString *error = nullptr)
    {
        return loadTemplate(dir.filePath(name), error);
    }

    static const Component *component(const Template &t, const QString &name)
    {
        const Component *found = nullptr;
        auto band = [&](const std::optional<Band> &b) {
            if (!b)
                return;
            for (const Component &c : b->components) {
                if (c.name == name)
                    found = &c;
                if (c.subReport && c.subReport->detail)
                    for (const Component &s : c.subReport->detail->components)
                        if (s.name == name)
                            found = &s;
            }
        };
        band(t.main.title);
        for (const Group &g : t.main.groups) {
            band(g.header);
            band(g.footer);
        }
        band(t.main.detail);
        band(t.main.summary);
        return found;
    }

    static QStringList names(const std::optional<Band> &b)
    {
        QStringList out;
        for (const Component &c : b->components)
            out << c.name;
        return out;
    }

    QTemporaryDir dir;
};

TEST_F(Inheritance, RemoveSetAndAddChangeTheBaseByName)
{
    write("base.json", kBase);
    write("derivado.json", R"({
 "extends": "base.json",
 "name": "ppDerivado",
 "font": {"family": "DejaVu Sans", "size": 9},
 "remove": ["ppLabel2"],
 "set": [
  {"name": "ppLabel1", "text": "Outro titulo", "align": "center"},
  {"name": "ppGroup1", "field": "B", "reprintHeader": true},
  {"name": "ppDBTextGrupo", "field": "B"},
  {"name": "ppSummaryBand1", "height": 8, "visible": false},
  {"name": "ppSubText1", "field": "D"}
 ],
 "add": {
  "ppSummaryBand1": [{"type": "label", "name": "ppLabelTotal", "text": "Total", "left": 0, "top": 0, "width": 30, "height": 5}],
  "ppSubDetail": [{"type": "label", "name": "ppSubLabel", "text": "Sub", "left": 60, "top": 0, "width": 20, "height": 4}],
  "ppTitleBand1": [{"type": "label", "name": "ppLabel2", "text": "Novo subtitulo", "left": 0, "top": 5, "width": 50, "height": 5}]
 }
})");
    QString error;
    const auto t = load("derivado.json", &error);
    ASSERT_TRUE(t) << error.toStdString();

    // The derived template's own top values; the base's where it gives none.
    EXPECT_EQ(t->name, "ppDerivado");
    EXPECT_EQ(t->title, "Base");
    EXPECT_EQ(t->main.pipeline, "P");

    // A removed component may come back under the same name through "add", at the band's end.
    EXPECT_EQ(names(t->main.title), (QStringList{"ppLabel1", "ppLabel2"}));
    EXPECT_EQ(component(*t, "ppLabel2")->text, "Novo subtitulo");

    EXPECT_EQ(component(*t, "ppLabel1")->text, "Outro titulo");
    EXPECT_EQ(component(*t, "ppLabel1")->align, Align::Center);
    EXPECT_EQ(component(*t, "ppLabel1")->width, 50);   // untouched properties stay the base's
    ASSERT_EQ(t->main.groups.size(), 1u);
    EXPECT_EQ(t->main.groups[0].field, "B");
    EXPECT_TRUE(t->main.groups[0].reprintHeader);
    EXPECT_EQ(component(*t, "ppDBTextGrupo")->field, "B");
    EXPECT_EQ(t->main.summary->height, 8);
    EXPECT_FALSE(t->main.summary->visible);
    EXPECT_EQ(names(t->main.summary), QStringList{"ppLabelTotal"});

    // Inside a sub-report too.
    EXPECT_EQ(component(*t, "ppSubText1")->field, "D");
    ASSERT_TRUE(component(*t, "ppSubLabel"));

    // The derived template's default font applies to every component without a font of its own.
    EXPECT_EQ(component(*t, "ppDBText1")->font.size, 9);
    EXPECT_EQ(component(*t, "ppLabelTotal")->font.size, 9);
}

TEST_F(Inheritance, RemoveTakesManyNamesAtOnce)
{
    // Names in any case, from every kind of band, in sub-reports; a sub-report's components
    // listed before the sub-report itself.
    write("base.json", kBase);
    struct Case {
        const char *remove;
        QStringList left;   // the components left, by name
    };
    const Case cases[] = {
        {R"(["ppLabel2", "ppdbtextgrupo", "PPSUBTEXT1"])", {"ppLabel1", "ppDBText1", "ppSubReport1"}},
        {R"(["ppSubText1", "ppSubReport1", "ppLabel1"])", {"ppLabel2", "ppDBTextGrupo", "ppDBText1"}},
        {R"(["ppLabel1", "ppLabel2", "ppDBTextGrupo", "ppDBText1", "ppSubReport1"])", {}},
    };
    const QStringList all = {"ppLabel1", "ppLabel2", "ppDBTextGrupo", "ppDBText1", "ppSubReport1", "ppSubText1"};
    for (const Case &c : cases) {
        write("derivado.json", QByteArray(R"({"extends": "base.json", "remove": )") + c.remove + "}");
        QString error;
        const auto t = load("derivado.json", &error);
        ASSERT_TRUE(t) << c.remove << " -> " << error.toStdString();
        QStringList left;
        for (const QString &name : all)
            if (component(*t, name))
                left << name;
        EXPECT_EQ(left.join(','), c.left.join(',')) << c.remove;
    }
}

TEST_F(Inheritance, BaseMayExtendAnotherAndLiveInAnotherFolder)
{
    ASSERT_TRUE(QDir(dir.path()).mkpath("comum"));
    write("comum/base.json", kBase);
    write("comum/meio.json", R"({"extends": "base.json", "name": "ppMeio",
        "set": [{"name": "ppLabel1", "text": "Meio"}, {"name": "ppLabel2", "text": "Meio 2"}]})");
    write("final.json", R"({"extends": "comum/meio.json", "name": "ppFinal",
        "set": [{"name": "ppLabel2", "text": "Final"}]})");
    QString error;
    const auto t = load("final.json", &error);
    ASSERT_TRUE(t) << error.toStdString();
    EXPECT_EQ(t->name, "ppFinal");
    EXPECT_EQ(component(*t, "ppLabel1")->text, "Meio");
    EXPECT_EQ(component(*t, "ppLabel2")->text, "Final");
}

TEST_F(Inheritance, RefusalsNameWhatIsWrong)
{
    write("base.json", kBase);
    write("repetido.json", R"({"name": "ppRep", "detail": {"name": "ppDetailBand1", "height": 5, "components": [
        {"type": "label", "name": "ppLabel1", "text": "a"}, {"type": "label", "name": "ppLabel1", "text": "b"}]}})");
    write("ciclo_a.json", R"({"extends": "ciclo_b.json"})");
    write("ciclo_b.json", R"({"extends": "ciclo_a.json"})");
    write("quebrado.json", "{ nao e json");

    struct Case {
        const char *json;
        const char *hint;
    };
    const Case cases[] = {
        // Names that the base does not have.
        {R"({"extends": "base.json", "set": [{"name": "ppNada", "text": "x"}]})", "set: \"ppNada\" não existe"},
        {R"({"extends": "base.json", "remove": ["ppNada"]})", "remove: o componente \"ppNada\" não existe"},
        {R"({"extends": "base.json", "remove": ["ppDetailBand1"]})", "\"ppDetailBand1\" não é um componente"},
        {R"({"extends": "base.json", "remove": ["ppLabel1", "ppGroup1"]})", "\"ppGroup1\" não é um componente"},
        // A name listed twice (in any case), or inside a sub-report removed before it.
        {R"({"extends": "base.json", "remove": ["ppLabel1", "ppDBText1", "PPLABEL1"]})",
         "remove: o componente \"PPLABEL1\" não existe"},
        {R"({"extends": "base.json", "remove": ["ppSubReport1", "ppSubText1"]})",
         "remove: o componente \"ppSubText1\" não existe"},
        {R"({"extends": "base.json", "add": {"ppNada": [{"type": "label", "name": "ppX"}]}})",
         "add: a banda \"ppNada\" não existe"},
        {R"({"extends": "base.json", "add": {"ppDBText1": [{"type": "label", "name": "ppX"}]}})",
         "add: a banda \"ppDBText1\" não existe"},
        // Names stay unique: an added name the base already has.
        {R"({"extends": "base.json", "add": {"ppSummaryBand1": [{"type": "label", "name": "ppLabel1"}]}})",
         "\"ppLabel1\" repetido"},
        // What "set" may not change, and what a derived template may not give at the top.
        {R"({"extends": "base.json", "set": [{"name": "ppDetailBand1", "components": []}]})",
         "\"components\" de \"ppDetailBand1\" não pode ser mudada"},
        {R"({"extends": "base.json", "set": [{"name": "ppGroup1", "header": {"height": 3}}]})",
         "\"header\" de \"ppGroup1\" não pode ser mudada"},
        {R"({"extends": "base.json", "set": [{"text": "x"}]})", "set: falta o nome"},
        {R"({"extends": "base.json", "set": {"ppLabel1": {"text": "x"}}})", "\"set\" deve ser uma lista"},
        {R"({"extends": "base.json", "remove": "ppLabel1"})", "\"remove\" deve ser uma lista de nomes"},
        {R"({"extends": "base.json", "detail": {"name": "ppD", "height": 5}})",
         "\"detail\" não pode ser dado num modelo derivado"},
        // A value that "set" gives is checked as in any template.
        {R"({"extends": "base.json", "set": [{"name": "ppLabel1", "align": "meio"}]})", "valor \"meio\" inválido"},
        {R"({"extends": "base.json", "set": [{"name": "ppGroup1", "field": ""}]})", "falta o campo de quebra"},
        // Bases that cannot serve.
        {R"({"extends": "nao_existe.json"})", "não foi possível abrir o modelo base"},
        {R"({"extends": "quebrado.json"})", "modelo base"},
        {R"({"extends": "repetido.json"})", "modelo base \"repetido.json\": ppLabel1: nome \"ppLabel1\" repetido"},
        {R"({"extends": "ciclo_a.json"})", "herança circular"},
        {R"({"extends": ""})", "\"extends\" deve ser o nome do arquivo"},
    };
    for (const Case &c : cases) {
        write("derivado.json", c.json);
        QString error;
        EXPECT_FALSE(load("derivado.json", &error)) << c.json;
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.hint))) << c.json << " -> " << error.toStdString();
        EXPECT_TRUE(error.contains("derivado.json")) << error.toStdString();
    }

    // Without a folder there is nowhere to find the base.
    QString error;
    EXPECT_FALSE(parseTemplate(R"({"extends": "base.json"})", &error));
    EXPECT_TRUE(error.contains("\"extends\" só vale num modelo lido de um arquivo")) << error.toStdString();
}

} // namespace
