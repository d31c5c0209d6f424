// Bands taller than a page: wherever the band sits (a detail, a group footer, the summary, a
// sub-report's detail, a sub-report inside a detail), its growing text goes on over as many pages
// as it needs, each line printed once, in order, inside the page's body; what follows the band
// comes after its last line. A band that fits on a page of its own moves there whole.
#include <gtest/gtest.h>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "platform/report/Report.h"
#include "platform/report/ReportLayout.h"
#include "support/GuiApp.h"
#include "support/ReportReaders.h"

using namespace frota::report;

namespace {

// A4 with 10 mm margins and a 6 mm page footer: bands end 281 mm down the page.
constexpr double kFimDoCorpo = 297 - 10 - 6;

// "m001\nm002 …": a memo of `n` lines, each line a word of its own.
QString linhas(int n)
{
    QStringList l;
    for (int i = 1; i <= n; ++i)
        l << QStringLiteral("m%1").arg(i, 3, 10, QLatin1Char('0'));
    return l.join(QLatin1Char('\n'));
}

struct Lida {
    QString texto;
    int pagina;
    double topo;
    double base;
};

// Every line of text laid out, in page order and, on a page, from the top down.
std::vector<Lida> lidas(const Document &doc, double entrelinha)
{
    std::vector<Lida> out;
    for (size_t p = 0; p < doc.pages.size(); ++p) {
        std::vector<Lida> pagina;
        for (const LaidItem &i : doc.pages[p].items) {
            if (i.kind != ItemKind::Text)
                continue;
            const QStringList partes = i.text.split(QLatin1Char('\n'));
            for (qsizetype k = 0; k < partes.size(); ++k)
                pagina.push_back({partes[k], int(p), i.rect.top() + k * entrelinha, i.rect.top() + (k + 1) * entrelinha});
        }
        std::stable_sort(pagina.begin(), pagina.end(), [](const Lida &a, const Lida &b) { return a.topo < b.topo - 0.01; });
        out.insert(out.end(), pagina.begin(), pagina.end());
    }
    return out;
}

std::unique_ptr<Report> modelo(const QString &corpo)
{
    const QString json = QStringLiteral(R"({"name":"r","page":{"size":"A4","margins":[10,10,10,10]},%1,
      "pageFooter":{"height":6,"components":[{"type":"system","name":"pg","value":"pageNofM","left":0,"width":60,"height":5}]}})")
                             .arg(corpo);
    QString erro;
    auto r = Report::fromJson(json.toUtf8(), &erro);
    EXPECT_TRUE(r) << erro.toStdString();
    return r;
}

// The memo bound to field OBS of the pipeline given (empty: the section's own).
QString memo(const char *pipeline = "", double topo = 5)
{
    return QStringLiteral(R"({"type":"memo","name":"obs","pipeline":"%1","field":"OBS","stretch":true,"left":0,"top":%2,"width":80,"height":4})")
        .arg(QLatin1String(pipeline))
        .arg(topo);
}

const QString kNome = QStringLiteral(R"({"type":"dbText","name":"n","field":"N","left":0,"top":0,"width":40,"height":4})");

} // namespace

TEST(BandsOverPages, ATallGrowingTextGoesOnOverPagesWhereverItsBandIs)
{
    frota::test::guiApp();
    struct Caso {
        const char *onde;
        QString corpo;
        int linhas;       // of the long text
        int enche;        // rows between the first one and the one with the long text
        int vezes;        // printings of the long text
        const char *antes;   // printed just before its first line, on the same page
        const char *depois;  // printed after its last line (empty: nothing follows)
    };
    const QString detalhe = QStringLiteral(R"("dataPipeline":"P","detail":{"name":"d","height":10,"components":[%1,%2]})");
    const Caso casos[] = {
        {"detalhe", detalhe.arg(kNome, memo()), 200, 40, 1, "linha b", "linha c"},
        {"rodapé de grupo",
         QStringLiteral(R"("dataPipeline":"P","groups":[{"name":"g","field":"G","footer":{"name":"gf","height":10,"components":[%1]}}],
             "detail":{"name":"d","height":5,"components":[%2]})")
             .arg(memo("T", 1), kNome),
         200, 40, 1, "linha c", ""},
        {"sumário",
         QStringLiteral(R"("dataPipeline":"P","detail":{"name":"d","height":5,"components":[%1]},
             "summary":{"name":"s","height":12,"components":[
               {"type":"label","name":"t","text":"Observação:","left":0,"top":0,"width":30,"height":4},%2,
               {"type":"label","name":"fim","text":"FIM DA OBSERVAÇÃO","left":0,"top":10,"width":60,"height":4}]})")
             .arg(kNome, memo("T")),
         200, 40, 1, "Observação:", "FIM DA OBSERVAÇÃO"},
        {"sub-relatório no sumário",
         QStringLiteral(R"("dataPipeline":"P","detail":{"name":"d","height":5,"components":[%1]},
             "summary":{"name":"s","height":10,"components":[{"type":"subReport","name":"sub","dataPipeline":"T","left":0,"top":2,"width":190,"height":5,
               "title":{"name":"st","height":5,"components":[{"type":"label","name":"stl","text":"MENSAGENS","left":0,"width":40,"height":4}]},
               "detail":{"name":"sd","height":5,"components":[%2]}}]})")
             .arg(kNome, memo("", 0.5)),
         200, 40, 1, "MENSAGENS", ""},
        {"sub-relatório abaixo do texto",
         QStringLiteral(R"("dataPipeline":"P","detail":{"name":"d","height":5,"components":[%1]},
             "summary":{"name":"s","height":12,"components":[%2,
               {"type":"subReport","name":"sub","dataPipeline":"U","left":0,"top":10,"width":190,"height":5,
               "detail":{"name":"sd","height":5,"components":[{"type":"dbText","name":"un","field":"N","left":0,"width":40,"height":4}]}}]})")
             .arg(kNome, memo("T", 0)),
         200, 40, 1, "linha c", "sub depois"},
        {"sub-relatório num detalhe",
         QStringLiteral(R"("dataPipeline":"P","detail":{"name":"d","height":10,"components":[%1,
             {"type":"subReport","name":"sub","dataPipeline":"T","left":0,"top":5,"width":190,"height":5,
               "detail":{"name":"sd","height":5,"components":[%2]}}]})")
             .arg(kNome, memo("", 0.5)),
         200, 0, 3, "linha a", "linha b"},
        // Taller than what is left of its page, not than a page: it moves whole to the next.
        {"detalhe que cabe numa página", detalhe.arg(kNome, memo()), 60, 40, 1, "", "linha c"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.onde);
        auto rep = modelo(c.corpo);
        ASSERT_TRUE(rep);
        // Row b holds the long text in the report's own pipeline; T holds it for the bands that
        // read it from there.
        const QString longo = linhas(c.linhas);
        auto p = std::make_shared<MemoryPipeline>("P", QStringList{"N", "G", "OBS"});
        p->addRow({"linha a", "1", ""});
        for (int i = 0; i < c.enche; ++i)
            p->addRow({QStringLiteral("enche %1").arg(i), "1", ""});
        p->addRow({"linha b", "1", longo});
        p->addRow({"linha c", "1", ""});
        auto t = std::make_shared<MemoryPipeline>("T", QStringList{"OBS"});
        t->addRow({longo});
        auto u = std::make_shared<MemoryPipeline>("U", QStringList{"N"});
        u->addRow({"sub depois"});
        rep->addPipeline(p);
        rep->addPipeline(t);
        rep->addPipeline(u);
        const Document doc = rep->layout();
        EXPECT_TRUE(rep->warnings().isEmpty()) << rep->warnings().join('\n').toStdString();

        const std::vector<Lida> todas = lidas(doc, fontLineSpacingMm(FontSpec()));
        // The long text's lines: once for each printing, in order, each printing whole.
        const QStringList umaVez = longo.split('\n');
        QStringList esperado, lido;
        for (int i = 0; i < c.vezes; ++i)
            esperado << umaVez;
        for (const Lida &l : todas)
            if (QRegularExpression("^m\\d{3}$").match(l.texto).hasMatch())
                lido << l.texto;
        EXPECT_EQ(lido, esperado);
        // Nothing runs into the page footer, and every page counts the pages.
        int contagens = 0;
        QStringList passam;
        for (const Lida &l : todas) {
            if (l.texto.startsWith(QStringLiteral("Página")))
                ++contagens;
            else if (l.base > kFimDoCorpo + 0.01)
                passam << QStringLiteral("%1 (página %2)").arg(l.texto).arg(l.pagina + 1);
        }
        EXPECT_TRUE(passam.isEmpty()) << passam.size() << " linhas passam do fim da página: "
                                      << passam.mid(0, 5).join(", ").toStdString();
        EXPECT_EQ(contagens, int(doc.pages.size()));

        auto onde = [&](const QString &texto) {
            auto it = std::find_if(todas.begin(), todas.end(), [&](const Lida &l) { return l.texto == texto; });
            return it == todas.end() ? -1 : int(it - todas.begin());
        };
        const int primeira = onde("m001");
        ASSERT_GE(primeira, 0);
        if (*c.depois) {
            // What follows the band comes after the last line of (the first printing of) the long text.
            ASSERT_GE(onde(c.depois), 0);
            EXPECT_GT(onde(c.depois), onde(umaVez.last()));
        }
        if (*c.antes) {
            // Started below what was printed before it, on the same page.
            ASSERT_GE(onde(c.antes), 0);
            EXPECT_EQ(todas[primeira].pagina, todas[onde(c.antes)].pagina);
            EXPECT_LT(onde(c.antes), primeira);
            EXPECT_GE(doc.pages.size(), 3u);
        } else {
            // Whole on the page after the row before it.
            const int ultima = onde(umaVez.last());
            EXPECT_EQ(todas[primeira].pagina, todas[ultima].pagina);
            EXPECT_EQ(todas[primeira].pagina, todas[onde(QStringLiteral("enche %1").arg(c.enche - 1))].pagina + 1);
        }

        // The PDF counts its pages first: the counting pass breaks them where the layout does.
        QTemporaryDir dir;
        ASSERT_TRUE(rep->exportPdf(dir.filePath("r.pdf"))) << rep->errorString().toStdString();
        EXPECT_TRUE(rep->warnings().isEmpty()) << rep->warnings().join('\n').toStdString();
        const int paginas = frota::test::pdfPages(dir.filePath("r.pdf"));
        EXPECT_EQ(paginas, int(doc.pages.size()));
        EXPECT_TRUE(frota::test::pdfText(dir.filePath("r.pdf")).contains(QStringLiteral("Página %1 de %1").arg(paginas)));
    }
}

// A frame around a text that goes on over pages is drawn in parts, one on each page, beside the
// lines that page holds; a rule and a picture below the text print once, below its last line,
// neither cut by the page's end.
TEST(BandsOverPages, FramesGoInPartsAndPicturesWhole)
{
    frota::test::guiApp();
    QTemporaryDir dir;
    QImage img(40, 40, QImage::Format_RGB32);
    img.fill(Qt::red);
    const QString foto = dir.filePath("foto.png");
    ASSERT_TRUE(img.save(foto));
    auto rep = modelo(QStringLiteral(R"("dataPipeline":"P","detail":{"name":"d","height":40,"components":[
        {"type":"shape","name":"moldura","stretch":true,"left":0,"top":0,"width":100,"height":8},
        {"type":"memo","name":"obs","field":"OBS","stretch":true,"left":2,"top":2,"width":80,"height":4},
        {"type":"line","name":"topo","position":"top","left":0,"top":0,"width":100,"height":300},
        {"type":"line","name":"regua","position":"bottom","left":0,"top":8,"width":100,"height":1.5},
        {"type":"image","name":"img","file":"%1","left":0,"top":10,"width":30,"height":30}]})")
                          .arg(foto));
    ASSERT_TRUE(rep);
    auto p = std::make_shared<MemoryPipeline>("P", QStringList{"OBS"});
    p->addRow({linhas(150)});
    rep->addPipeline(p);
    const Document doc = rep->layout();
    ASSERT_GE(doc.pages.size(), 2u);
    const std::vector<Lida> todas = lidas(doc, fontLineSpacingMm(FontSpec()));
    int partes = 0, figuras = 0, linhasLidas = 0;
    std::vector<std::pair<size_t, double>> reguas;   // page, height
    for (size_t pg = 0; pg < doc.pages.size(); ++pg) {
        std::vector<QRectF> molduras;
        for (const LaidItem &i : doc.pages[pg].items) {
            if (i.kind == ItemKind::Line)
                reguas.emplace_back(pg, i.rect.top());
            if (i.kind == ItemKind::Rect)
                molduras.push_back(i.rect);
            if (i.kind == ItemKind::Image) {
                ++figuras;
                EXPECT_LE(i.rect.bottom(), kFimDoCorpo + 0.01);
            }
        }
        ASSERT_LE(molduras.size(), 1u) << "página " << pg + 1;
        partes += int(molduras.size());
        for (const QRectF &m : molduras)
            EXPECT_LE(m.bottom(), kFimDoCorpo + 0.01) << "página " << pg + 1;
        // The part of the frame on this page holds the lines this page prints.
        for (const Lida &l : todas) {
            if (l.pagina != int(pg) || !l.texto.startsWith('m'))
                continue;
            ++linhasLidas;
            ASSERT_EQ(molduras.size(), 1u) << "página " << pg + 1;
            EXPECT_GE(l.topo, molduras[0].top() - 0.01) << l.texto.toStdString();
            EXPECT_LE(l.base, molduras[0].bottom() + 0.01) << l.texto.toStdString();
        }
    }
    EXPECT_GE(partes, 2);
    EXPECT_EQ(linhasLidas, 150);
    // The rules: the one over the band at its top, the one below the text once, under its last
    // line (a rule's box that reaches past the page's end does not keep the text off the page).
    const auto ultima = std::find_if(todas.begin(), todas.end(), [](const Lida &l) { return l.texto == "m150"; });
    ASSERT_NE(ultima, todas.end());
    ASSERT_EQ(reguas.size(), 2u);
    EXPECT_EQ(reguas[0].first, 0u);
    EXPECT_NEAR(reguas[0].second, 10, 0.01);
    EXPECT_EQ(int(reguas[1].first), ultima->pagina);
    EXPECT_GT(reguas[1].second, ultima->base);
    EXPECT_EQ(figuras, 1);
    EXPECT_TRUE(rep->warnings().isEmpty()) << rep->warnings().join('\n').toStdString();
}
