// The layout engine: named access, before-print callbacks, groups and totals, memos, pictures,
// roll pages, barcodes, pipelines and templates.
#include <gtest/gtest.h>
#include <algorithm>
#include <map>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QFontMetricsF>
#include <QPrinter>
#include <QPrinterInfo>
#include <QThread>
#include <QUuid>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "platform/db/Query.h"
#include "platform/report/Barcode.h"
#include "platform/report/Report.h"
#include "platform/report/ReportLayout.h"
#include "support/GuiApp.h"
#include "support/ReportReaders.h"
#include "support/TempHome.h"
#include "support/TestDb.h"

using namespace frota;
using namespace frota::report;
using namespace frota::test;

namespace {

class Engine : public ::testing::Test {
protected:
    void SetUp() override { guiApp(); }

    static std::unique_ptr<Report> fromJson(const QString &json)
    {
        QString error;
        auto rep = Report::fromJson(json.toUtf8(), &error);
        EXPECT_TRUE(rep) << qPrintable(error);
        return rep;
    }

    // Every text item of a laid-out document, page by page.
    static QStringList texts(const Document &doc)
    {
        QStringList out;
        for (const Page &p : doc.pages)
            for (const LaidItem &i : p.items)
                if (i.kind == ItemKind::Text)
                    out << i.text;
        return out;
    }

    static const LaidItem *find(const Document &doc, const QString &text)
    {
        for (const Page &p : doc.pages)
            for (const LaidItem &i : p.items)
                if (i.kind == ItemKind::Text && i.text == text)
                    return &i;
        return nullptr;
    }

    static int count(const Document &doc, ItemKind kind)
    {
        int n = 0;
        for (const Page &p : doc.pages)
            for (const LaidItem &i : p.items)
                n += i.kind == kind;
        return n;
    }

    QString pdf(Report &rep, const QString &name = "r.pdf")
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(rep.exportPdf(path)) << qPrintable(rep.errorString());
        return pdfText(path);
    }

    QTemporaryDir dir;
};

TEST_F(Engine, CodeChangesComponentsByName)
{
    auto rep = fuelReport();
    ASSERT_NE(rep->component("ppLabel1"), nullptr);
    EXPECT_EQ(rep->component("nao_existe"), nullptr);
    EXPECT_EQ(rep->band("nao_existe"), nullptr);
    EXPECT_EQ(rep->component("pplabel1"), rep->component("ppLabel1"));  // names ignore case

    rep->component("ppLabel1")->setText("Consumo por combustível");
    rep->component("ppDBEmpresa")->setVisible(false);
    rep->component("ppDBVeiculo")->setField("FORMPAGTIPO");
    rep->component("ppDBFornecedor")->setWidth(6);
    const Document doc = rep->layout();
    const QStringList t = texts(doc);
    EXPECT_TRUE(t.contains("Consumo por combustível"));
    EXPECT_FALSE(t.contains("Relatório de Abastecimento"));
    EXPECT_FALSE(t.contains("Transportes Trevo Ltda"));
    EXPECT_FALSE(t.contains("ABC-1234 - Caminhão Volvo"));
    EXPECT_EQ(t.count("Boleto"), 4);  // its own column and the vehicle column
    // A narrower field cuts its text at the new width.
    EXPECT_FALSE(t.contains("Posto Central"));
    EXPECT_TRUE(t.contains("Posto") || t.contains("Post") || t.contains("Pos")) << qPrintable(t.join('|'));
}

TEST_F(Engine, BeforePrintRunsOncePerPrintedBandAndMayChangeIt)
{
    std::vector<FuelRow> rows;
    for (int i = 0; i < 150; ++i)
        rows.push_back({i + 1, "2024-01-10", "F", "V", "Pix", i < 100 ? "DIESEL" : (i < 120 ? "ETANOL" : "GASOLINA"),
                        "1.000", "5.000", i == 7 ? "999.00" : "5.00", "1.00", "1.0"});
    auto rep = fuelReport(rows);
    std::map<QString, int> calls;
    DataPipeline *abast = rep->pipeline("DBPAbast");
    for (const char *band : {"ppTitleBand1", "ppGroupHeaderBand1", "ppDetailBand1", "ppGroupFooterBand1",
                             "ppFooterBand1", "ppSummaryBand1"})
        ASSERT_TRUE(rep->setBeforePrint(band, [&calls, band] { ++calls[band]; }));
    EXPECT_FALSE(rep->setBeforePrint("nao_existe", [] {}));

    // The detail marks big totals; the ETANOL group header is left out.
    rep->setBeforePrint("ppDetailBand1", [&] {
        ++calls["ppDetailBand1"];
        const bool big = abast->currency("VALTOT") > Currency::fromInt(500);
        rep->component("ppDBForma")->setText(QString());
        rep->component("ppDBForma")->setField(big ? "CLIENOME" : "FORMPAGTIPO");
    });
    rep->setBeforePrint("ppGroupHeaderBand1", [&] {
        ++calls["ppGroupHeaderBand1"];
        rep->band("ppGroupHeaderBand1")->setVisible(abast->text("DESLAN") != "ETANOL");
    });
    const Document doc = rep->layout();
    const int pages = static_cast<int>(doc.pages.size());
    ASSERT_GT(pages, 1);
    EXPECT_EQ(calls["ppTitleBand1"], 1);
    EXPECT_EQ(calls["ppDetailBand1"], 150);
    EXPECT_EQ(calls["ppGroupFooterBand1"], 3);
    EXPECT_EQ(calls["ppFooterBand1"], pages);
    EXPECT_EQ(calls["ppSummaryBand1"], 1);
    // Three groups, plus the header repeated on each continuation page of a group.
    EXPECT_GE(calls["ppGroupHeaderBand1"], 3 + pages - 1 - 1);

    const QStringList t = texts(doc);
    EXPECT_EQ(t.count("Pix"), 149);
    EXPECT_EQ(t.count("F"), 150 + 1);  // supplier column, and the big one in the payment column
    EXPECT_TRUE(t.contains("DIESEL"));
    EXPECT_FALSE(t.contains("ETANOL"));
    EXPECT_TRUE(t.contains("GASOLINA"));
}

TEST_F(Engine, TotalsResetPerGroupOrRunOverTheReport)
{
    auto rep = fromJson(R"({"name":"t","dataPipeline":"P",
      "groups":[{"name":"g1","field":"A","footer":{"height":5,"components":[
          {"type":"label","name":"lf","text":"fim","left":0,"width":10,"height":4},
          {"type":"calc","name":"c1","calc":"sum","field":"V","format":"#,##0.00","left":20,"width":20,"height":4},
          {"type":"calc","name":"c2","calc":"sum","field":"V","reset":"report","format":"#,##0.00","left":50,"width":20,"height":4},
          {"type":"calc","name":"c3","calc":"count","left":80,"width":20,"height":4},
          {"type":"calc","name":"c4","calc":"avg","field":"V","format":"0.0000","left":110,"width":20,"height":4}]}}],
      "detail":{"height":5,"components":[
          {"type":"calc","name":"run","calc":"sum","field":"V","reset":"g1","format":"0.00","left":0,"width":20,"height":4}]},
      "summary":{"height":5,"components":[
          {"type":"calc","name":"s1","calc":"sum","field":"V","format":"#,##0.00","left":0,"width":30,"height":4},
          {"type":"calc","name":"s2","calc":"count","format":"#0","left":40,"width":30,"height":4}]}})");
    ASSERT_TRUE(rep);
    auto p = std::make_shared<MemoryPipeline>("P", QStringList{"A", "V"});
    // Amounts as the database gives them: texts, integers, NULL (counts as 0).
    p->addRow({"x", "0.10"});
    p->addRow({"x", "0.20"});
    p->addRow({"x", QVariant()});
    p->addRow({"y", qlonglong(3)});
    p->addRow({"y", "1000000000000.01"});
    rep->addPipeline(p);
    const Document doc = rep->layout();
    const QStringList t = texts(doc);
    // Running group total in the detail.
    EXPECT_EQ(t.mid(0, 3), (QStringList{"0,10", "0,30", "0,30"}));
    const QStringList expected = {"0,10", "0,30", "0,30", "fim", "0,30", "0,30", "3", "0,1000",
                                  "3,00", "1000000000003,01", "fim", "1.000.000.000.003,01", "1.000.000.000.003,31", "2",
                                  "500000000001,5050", "1.000.000.000.003,31", "5"};
    EXPECT_EQ(t, expected);
}

TEST_F(Engine, MemoWrapsAtItsWidthAndGrowsItsBand)
{
    auto rep = fromJson(R"({"name":"m","page":{"size":"A4"},"font":{"size":10},
      "title":{"height":10,"components":[
          {"type":"memo","name":"Memo2","stretch":true,"left":0,"top":1,"width":40,"height":5},
          {"type":"label","name":"below","text":"ABAIXO","left":0,"top":7,"width":40,"height":4},
          {"type":"memo","name":"fixo","left":60,"top":1,"width":40,"height":5}]},
      "summary":{"height":5,"components":[{"type":"label","name":"fim","text":"FIM","left":0,"width":20,"height":4}]}})");
    ASSERT_TRUE(rep);
    const QString text = "Rua das Acácias, 1234 - Jardim Primavera\rCidade Nova - SP - CEP 12345-678\rFone 11 99999-0000";
    rep->component("Memo2")->setText(text);
    rep->component("fixo")->setText(text);
    const Document doc = rep->layout();
    const LaidItem *memo = nullptr, *fixed = nullptr, *below = find(doc, "ABAIXO"), *end = find(doc, "FIM");
    for (const LaidItem &i : doc.pages[0].items) {
        if (i.kind == ItemKind::Text && i.text.startsWith("Rua") && i.rect.left() < 50)
            memo = &i;
        if (i.kind == ItemKind::Text && i.text.startsWith("Rua") && i.rect.left() > 50)
            fixed = &i;
    }
    ASSERT_TRUE(memo && fixed && below && end);
    const QStringList lines = memo->text.split('\n');
    EXPECT_GE(lines.size(), 5);  // three paragraphs, the long ones wrapped
    EXPECT_EQ(lines.join(' ').split(' ', Qt::SkipEmptyParts), QString(text).replace('\r', ' ').split(' ', Qt::SkipEmptyParts));
    QImage device(1, 1, QImage::Format_Mono);
    device.setDotsPerMeterX(47244);  // 1200 dpi
    device.setDotsPerMeterY(47244);
    const QFontMetricsF fm(toQFont(doc.fonts[static_cast<size_t>(memo->font)]), &device);
    for (const QString &l : lines)
        EXPECT_LE(fm.horizontalAdvance(l) * 25.4 / 1200, 40.01) << qPrintable(l);
    // The grown memo pushes what is below it, and the band, down; the fixed one is cut.
    EXPECT_GT(memo->rect.height(), 5);
    EXPECT_GE(below->rect.top(), memo->rect.bottom() - 0.01);
    EXPECT_GE(end->rect.top(), below->rect.bottom() - 0.01);
    EXPECT_LT(fixed->text.split('\n').size(), lines.size());

    // Every word reaches the PDF.
    const QString out = pdf(*rep);
    for (const char *w : {"Acácias,", "Primavera", "12345-678", "99999-0000", "ABAIXO"})
        EXPECT_TRUE(out.contains(QString::fromUtf8(w))) << w;
}

// A component moves down by every growing text above it, wherever the template lists it: an
// address block (name, street, city) laid out in every order of its components.
TEST_F(Engine, AComponentMovesByEveryGrowingTextAboveItInAnyOrder)
{
    struct Abaixo {
        const char *componente, *acima;
        double folga;  // mm between the bottom of `acima` and the top of `componente`
    };
    struct Caso {
        const char *nome;
        std::vector<QString> componentes;
        std::vector<Abaixo> esperado;
    };
    const QString nome = R"({"type":"memo","name":"nome","stretch":true,"left":0,"top":0,"width":40,"height":4})";
    const QString rua = R"({"type":"memo","name":"rua","stretch":true,"left":0,"top":4,"width":40,"height":4})";
    const QString cidade = R"({"type":"label","name":"cidade","text":"CIDADE","left":0,"top":9,"width":40,"height":4})";
    const QString fone = R"({"type":"label","name":"fone","text":"FONE","left":45,"top":4,"width":20,"height":4})";
    const QString aoLado = R"({"type":"memo","name":"rua","stretch":true,"left":45,"top":0,"width":30,"height":4})";
    const Caso casos[] = {
        {"um texto acima", {nome, cidade}, {{"cidade", "nome", 5}}},
        {"dois textos acima", {nome, rua, cidade}, {{"rua", "nome", 0}, {"cidade", "rua", 1}}},
        {"dois textos acima e um rótulo ao lado do segundo", {cidade, fone, rua, nome},
         {{"rua", "nome", 0}, {"fone", "nome", 0}, {"cidade", "rua", 1}}},
        {"textos lado a lado, o mais alto à direita", {cidade, aoLado, nome}, {{"cidade", "rua", 5}}},
    };
    const QString textoNome = "Auto Center e Comércio de Peças Boa Viagem Ltda ME";
    const QString textoRua = "Avenida Senador Antônio Carlos de Almeida Prado Bittencourt, 120";
    for (const Caso &caso : casos) {
        std::vector<size_t> ordem(caso.componentes.size());
        for (size_t i = 0; i < ordem.size(); ++i)
            ordem[i] = i;
        std::map<QString, QRectF> primeira;
        do {
            QStringList lista;
            for (size_t i : ordem)
                lista << caso.componentes[i];
            SCOPED_TRACE(qPrintable(QString::fromUtf8(caso.nome) + " / " + lista.join(' ')));
            auto rep = fromJson(R"({"name":"e","page":{"size":"A4"},"font":{"size":8},"title":{"height":13,"components":[)"
                                + lista.join(',') + "]}}");
            ASSERT_TRUE(rep);
            rep->component("nome")->setText(textoNome);
            if (rep->component("rua"))
                rep->component("rua")->setText(textoRua);
            const Document doc = rep->layout();
            ASSERT_EQ(doc.pages.size(), 1u);
            std::map<QString, QRectF> caixas;
            for (const LaidItem &i : doc.pages[0].items) {
                if (i.text.startsWith("Auto"))
                    caixas["nome"] = i.rect;
                else if (i.text.startsWith("Avenida"))
                    caixas["rua"] = i.rect;
                else if (i.text == "CIDADE" || i.text == "FONE")
                    caixas[i.text.toLower()] = i.rect;
            }
            ASSERT_EQ(caixas.size(), caso.componentes.size());
            EXPECT_GT(caixas["nome"].height(), 4.01);  // the name wraps
            for (const Abaixo &a : caso.esperado)
                EXPECT_NEAR(caixas[a.componente].top() - caixas[a.acima].bottom(), a.folga, 0.01)
                    << a.componente << " under " << a.acima;
            if (primeira.empty())
                primeira = caixas;
            else
                for (const auto &[nomeCaixa, caixa] : caixas)
                    EXPECT_EQ(caixa, primeira[nomeCaixa]) << qPrintable(nomeCaixa);
        } while (std::next_permutation(ordem.begin(), ordem.end()));
    }
}

// A figure is never cut to its column: where the band may grow it breaks at its blanks, and what
// is still wider runs past the column on the side away from its alignment.
TEST_F(Engine, FiguresWiderThanTheirColumnPrintWhole)
{
    struct Caso {
        const char *nome;
        const char *alinhamento;
        bool bandaFixa;
        double largura;
        QStringList linhas;    // as printed
        const char *lado;      // where the text runs past its column: "" none, "esquerda", "direita"
    };
    // The widths of the whole amount and of the figure alone, as the layout measures them.
    QImage device(1, 1, QImage::Format_Mono);
    device.setDotsPerMeterX(47244);  // 1200 dpi
    device.setDotsPerMeterY(47244);
    FontSpec fonte;
    fonte.size = 8;
    const QFontMetricsF fm(toQFont(fonte), &device);
    const double inteiro = fm.horizontalAdvance("R$ 1.000.000.000,00") * 25.4 / 1200;
    const double numero = fm.horizontalAdvance("1.000.000.000,00") * 25.4 / 1200;
    const Caso casos[] = {
        {"cabe", "right", false, inteiro + 1, {"R$ 1.000.000.000,00"}, ""},
        {"quebra no branco", "right", false, numero + 1, {"R$", "1.000.000.000,00"}, ""},
        {"quebra e passa à esquerda", "right", false, numero / 2, {"R$", "1.000.000.000,00"}, "esquerda"},
        {"banda fixa: passa à esquerda", "right", true, numero / 2, {"R$ 1.000.000.000,00"}, "esquerda"},
        {"alinhado à esquerda: passa à direita", "left", true, numero / 2, {"R$ 1.000.000.000,00"}, "direita"},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        auto rep = fromJson(QString(R"({"name":"f","page":{"size":"A4"},"font":{"size":8},"dataPipeline":"P",
          "detail":{"height":5,"fixedHeight":%1,"components":[
             {"type":"dbText","name":"v","field":"V","format":"R$ #,##0.00","align":"%2","left":50,"top":0,"width":%3,"height":4}]}})")
                                .arg(caso.bandaFixa ? "true" : "false", caso.alinhamento)
                                .arg(caso.largura));
        ASSERT_TRUE(rep);
        auto p = std::make_shared<MemoryPipeline>("P", QStringList{"V"});
        p->addRow({QVariant::fromValue(Currency::fromInt(1000000000))});
        rep->addPipeline(p);
        const Document doc = rep->layout();
        const QStringList t = texts(doc);
        ASSERT_EQ(t.size(), 1);
        EXPECT_EQ(t.front().split('\n'), caso.linhas);
        const LaidItem *i = find(doc, t.front());
        ASSERT_TRUE(i);
        const double margem = doc.page.marginLeft;
        EXPECT_EQ(i->rect.left() < margem + 50 - 0.01, QString(caso.lado) == "esquerda") << i->rect.left();
        EXPECT_EQ(i->rect.right() > margem + 50 + caso.largura + 0.01, QString(caso.lado) == "direita") << i->rect.right();
        // The text fits the laid box.
        const double lh = fontLineSpacingMm(doc.fonts[0]);
        EXPECT_GE(i->rect.height(), caso.linhas.size() * lh - 0.01);
    }
}

TEST_F(Engine, TextColumnsWrapAndTheirBandGrowsToTheTallest)
{
    // Two narrow text columns and a number beside them, a line under the row.
    auto rep = fromJson(R"({"name":"w","dataPipeline":"P","font":{"size":8},
      "detail":{"name":"ppDetailBand1","height":5,"components":[
          {"type":"dbText","name":"veiculo","field":"VEICULO","wordWrap":true,"stretch":true,"left":0,"top":0.5,"width":30,"height":4},
          {"type":"dbText","name":"fornecedor","field":"FORN","wordWrap":true,"stretch":true,"left":32,"top":0.5,"width":20,"height":4},
          {"type":"dbText","name":"valor","field":"VALOR","align":"right","left":55,"top":0.5,"width":15,"height":4},
          {"type":"line","name":"sob","position":"top","left":0,"top":4.8,"width":70,"height":0.2}]}})");
    ASSERT_TRUE(rep);
    auto p = std::make_shared<MemoryPipeline>("P", QStringList{"VEICULO", "FORN", "VALOR"});
    p->addRow({"BRA2E19 - Gol 1.0 entregas urbanas", "Posto", "10,00"});
    p->addRow({"RIO4F21 - Strada", "Auto Posto Rodovia Anhanguera Km 103", "20,00"});
    p->addRow({"SPX1A23", "Posto", "30,00"});
    rep->addPipeline(p);
    const Document doc = rep->layout();
    ASSERT_EQ(doc.pages.size(), 1u);

    // The items of each printed row, by band.
    std::map<int, std::vector<const LaidItem *>> linhas;
    for (const LaidItem &i : doc.pages[0].items)
        linhas[i.band].push_back(&i);
    ASSERT_EQ(linhas.size(), 3u);
    const double lh = fontLineSpacingMm(doc.fonts[0]);
    std::vector<double> topos, fundos;
    std::vector<int> maisLinhas;
    for (const auto &[banda, itens] : linhas) {
        double fundo = 0;
        int linhasMax = 1;
        const LaidItem *linha = nullptr;
        for (const LaidItem *i : itens) {
            fundo = std::max(fundo, i->rect.bottom());
            if (i->kind == ItemKind::Text) {
                EXPECT_LE(i->rect.width(), 30.01);
                linhasMax = std::max(linhasMax, int(i->text.count('\n')) + 1);
            }
            if (i->kind == ItemKind::Line)
                linha = i;
        }
        ASSERT_TRUE(linha);
        topos.push_back(itens.front()->rect.top());
        fundos.push_back(fundo);
        maisLinhas.push_back(linhasMax);
        // The band grew with its tallest column: the line under the row moved below it.
        EXPECT_GE(linha->rect.top() + 0.01, itens.front()->rect.top() + (linhasMax - 1) * lh);
    }
    EXPECT_GE(maisLinhas[0], 2);   // the long vehicle
    EXPECT_GE(maisLinhas[1], 2);   // the long supplier
    EXPECT_EQ(maisLinhas[2], 1);
    // Each row starts below the previous one, grown or not.
    EXPECT_GE(topos[1] + 0.01, fundos[0]);
    EXPECT_GE(topos[2] + 0.01, fundos[1]);

    // Every character of every value reaches the page, line by line in its column.
    QStringList todas;
    for (const Page &pg : doc.pages)
        for (const LaidItem &i : pg.items)
            if (i.kind == ItemKind::Text)
                todas << QString(i.text).replace('\n', ' ');
    for (const char *valor : {"BRA2E19 - Gol 1.0 entregas urbanas", "Auto Posto Rodovia Anhanguera Km 103", "RIO4F21 - Strada"})
        EXPECT_TRUE(todas.contains(QString::fromUtf8(valor))) << valor;
}

namespace {

// The printed bands of a laid-out document, page by page, in the order they stand on the page.
std::vector<std::vector<BandKind>> bandasPorPagina(const Document &doc)
{
    std::vector<std::vector<BandKind>> r;
    for (const Page &p : doc.pages) {
        std::vector<BandKind> kinds;
        int ultima = -2;
        std::vector<const LaidItem *> itens;
        for (const LaidItem &i : p.items)
            itens.push_back(&i);
        std::stable_sort(itens.begin(), itens.end(), [](const LaidItem *a, const LaidItem *b) { return a->rect.top() < b->rect.top(); });
        for (const LaidItem *i : itens) {
            if (i->band != ultima)
                kinds.push_back(doc.bands[size_t(i->band)].kind);
            ultima = i->band;
        }
        r.push_back(kinds);
    }
    return r;
}

} // namespace

TEST_F(Engine, AGroupHeaderOrTotalNeverStandsAloneAtAPageBreak)
{
    // Page content of 260 mm (A4 less 10 mm margins and the footer): 26 details of 10 mm. A
    // header (14 mm) with its first detail, a footer and the summary (8 mm each).
    const QString json = R"({"name":"k","dataPipeline":"P","page":{"size":"A4","margins":[10,10,10,10]},
      "groups":[{"name":"g","field":"G","reprintHeader":true,
        "header":{"height":14,"components":[{"type":"dbText","name":"h","field":"G","left":0,"width":40,"height":5}]},
        "footer":{"height":8,"components":[{"type":"calc","name":"f","calc":"count","format":"#0 linhas","left":0,"width":40,"height":5}]}}],
      "detail":{"height":10,"components":[{"type":"dbText","name":"d","field":"N","left":0,"width":40,"height":5}]},
      "pageFooter":{"height":7,"components":[{"type":"system","name":"pg","value":"pageNofM","left":0,"width":60,"height":5}]},
      "summary":{"height":8,"components":[{"type":"calc","name":"t","calc":"count","format":"total #0","left":0,"width":40,"height":5}]}})";
    // Rows of the first group: the second group's header, the footers and the summary fall at
    // every place near the foot of the first page.
    for (int primeiro = 18; primeiro <= 27; ++primeiro) {
        SCOPED_TRACE(primeiro);
        auto rep = fromJson(json);
        ASSERT_TRUE(rep);
        auto p = std::make_shared<MemoryPipeline>("P", QStringList{"G", "N"});
        for (int i = 0; i < primeiro; ++i)
            p->addRow({"A", QString("a%1").arg(i)});
        for (int i = 0; i < 2; ++i)
            p->addRow({"B", QString("b%1").arg(i)});
        rep->addPipeline(p);
        const Document doc = rep->layout();
        const auto paginas = bandasPorPagina(doc);
        for (size_t pg = 0; pg < paginas.size(); ++pg) {
            std::vector<BandKind> corpo;
            for (BandKind k : paginas[pg])
                if (k != BandKind::PageFooter && k != BandKind::PageHeader)
                    corpo.push_back(k);
            ASSERT_FALSE(corpo.empty()) << "page " << pg + 1;
            // No header is the last thing on a page.
            EXPECT_NE(corpo.back(), BandKind::GroupHeader) << "page " << pg + 1;
            // The first footer or summary on a page has a detail before it on that page.
            for (BandKind k : corpo) {
                if (k == BandKind::Detail)
                    break;
                EXPECT_TRUE(k != BandKind::GroupFooter && k != BandKind::Summary) << "page " << pg + 1;
            }
        }
        // Nothing is lost or printed twice, and the page count is right on every page.
        const QStringList t = texts(doc);
        EXPECT_EQ(t.filter(QRegularExpression("^[ab][0-9]+$")).size(), primeiro + 2);
        EXPECT_TRUE(t.contains(QString("%1 linhas").arg(primeiro)));
        EXPECT_TRUE(t.contains("2 linhas"));
        EXPECT_TRUE(t.contains(QString("total %1").arg(primeiro + 2)));
        const QStringList contagens = t.filter(QRegularExpression("^Página "));
        ASSERT_EQ(contagens.size(), qsizetype(doc.pages.size()));
        for (qsizetype i = 0; i < contagens.size(); ++i)
            EXPECT_EQ(contagens[i], QString("Página %1 de %2").arg(i + 1).arg(doc.pages.size()));
    }
}

TEST_F(Engine, ABandTallerThanAPageGoesOnOverPagesOrIsReported)
{
    auto rep = fromJson(R"({"name":"alto","dataPipeline":"P","detail":{"name":"ppDetailBand1","height":5,"components":[
        {"type":"memo","name":"obs","field":"OBS","stretch":true,"left":0,"width":60,"height":4}]}})");
    auto p = std::make_shared<MemoryPipeline>("P", QStringList{"OBS"});
    p->addRow({"antes"});
    p->addRow({QStringList(400, "linha").join('\n')});
    p->addRow({"depois"});
    rep->addPipeline(p);
    Document doc = rep->layout();
    // Its text goes on from below "antes" over the pages it needs, every line once.
    EXPECT_GE(doc.pages.size(), 5u);
    qsizetype linhas = 0;
    ASSERT_FALSE(doc.pages.empty());
    for (const LaidItem &i : doc.pages[0].items)
        EXPECT_TRUE(i.text == "antes" || i.text.startsWith("linha")) << i.text.toStdString();
    for (const QString &t : texts(doc))
        linhas += t.split('\n').count("linha");
    EXPECT_EQ(linhas, 400);
    ASSERT_TRUE(find(doc, "depois"));
    EXPECT_EQ(doc.pages.back().items.back().text, "depois");
    EXPECT_TRUE(rep->warnings().isEmpty());

    // A band made taller than a page, with no text to divide it by, is printed once from the
    // top of its page and reported.
    auto alta = fromJson(R"({"name":"alto","dataPipeline":"P","detail":{"name":"ppDetailBand1","height":400,"components":[
        {"type":"dbText","name":"obs","field":"OBS","left":0,"width":60,"height":4}]}})");
    alta->addPipeline(p);
    doc = alta->layout();
    EXPECT_EQ(doc.pages.size(), 3u);
    EXPECT_TRUE(find(doc, "depois"));
    ASSERT_EQ(alta->warnings().size(), 1);
    EXPECT_TRUE(alta->warnings().at(0).contains("ppDetailBand1"));
}

TEST_F(Engine, PictureFromAFileOrEmptyWhenMissing)
{
    TempHome home;
    auto rep = fromJson(R"({"name":"p","title":{"height":30,"components":[
          {"type":"image","name":"Picture1","file":"LogoMarca.JPG","left":0,"top":0,"width":40,"height":20},
          {"type":"label","name":"l","text":"Empresa","left":50,"width":40,"height":5}]}})");
    ASSERT_TRUE(rep);
    Document doc = rep->layout();
    EXPECT_EQ(count(doc, ItemKind::Image), 0);
    EXPECT_TRUE(find(doc, "Empresa"));
    EXPECT_TRUE(pdf(*rep, "semlogo.pdf").contains("Empresa"));

    QImage logo(200, 100, QImage::Format_RGB32);
    logo.fill(Qt::blue);
    ASSERT_TRUE(logo.save(home.file("LogoMarca.JPG"), "JPG"));
    doc = rep->layout();
    ASSERT_EQ(count(doc, ItemKind::Image), 1);
    // Kept in proportion inside the box.
    for (const LaidItem &i : doc.pages[0].items)
        if (i.kind == ItemKind::Image) {
            EXPECT_NEAR(i.rect.width(), 40, 0.01);
            EXPECT_NEAR(i.rect.height(), 20, 0.01);
        }
    pdf(*rep, "comlogo.pdf");
    const ToolResult images = runTool("pdfimages", {"-list", dir.filePath("comlogo.pdf")});
    EXPECT_EQ(images.out.split('\n', Qt::SkipEmptyParts).size(), 3);  // two heading lines and the logo

    // Code can point it at another file; a missing one leaves it empty again.
    rep->component("Picture1")->setPicture(home.file("outra.png"));
    EXPECT_EQ(count(rep->layout(), ItemKind::Image), 0);
}

TEST_F(Engine, RollPageLengthFollowsItsContent)
{
    const QString json = R"({"name":"ticket","page":{"roll":76,"margins":[3,2,2,2]},"dataPipeline":"P",
      "title":{"height":10,"components":[{"type":"label","name":"Memo1","text":"CUPOM","left":0,"width":70,"height":6,"align":"center"}]},
      "detail":{"height":4,"components":[{"type":"dbText","name":"d","field":"X","left":0,"width":70,"height":4}]},
      "pageFooter":{"name":"PageFooter1","height":12,"components":[{"type":"label","name":"Memo20","text":"Volte sempre!","left":0,"width":70,"height":5}]}})";
    auto lengthFor = [&](int rows, double *pdfHeightMm, double *pdfWidthMm) {
        auto rep = fromJson(json);
        auto p = std::make_shared<MemoryPipeline>("P", QStringList{"X"});
        for (int i = 0; i < rows; ++i)
            p->addRow({QStringLiteral("item %1").arg(i)});
        rep->addPipeline(p);
        const Document doc = rep->layout();
        EXPECT_EQ(doc.pages.size(), 1u);
        const QString path = dir.filePath(QStringLiteral("roll%1.pdf").arg(rows));
        EXPECT_TRUE(rep->exportPdf(path));
        const ToolResult info = runTool("pdfinfo", {path});
        const QRegularExpressionMatch m = QRegularExpression("Page size:\\s+([\\d.]+) x ([\\d.]+) pts").match(info.out);
        EXPECT_TRUE(m.hasMatch()) << qPrintable(info.out);
        *pdfWidthMm = m.captured(1).toDouble() * 25.4 / 72;
        *pdfHeightMm = m.captured(2).toDouble() * 25.4 / 72;
        EXPECT_TRUE(pdfText(path).contains("Volte sempre!"));
        return doc.page.height;
    };
    double h5, w5, h30, w30;
    const double five = lengthFor(5, &h5, &w5);
    const double thirty = lengthFor(30, &h30, &w30);
    EXPECT_NEAR(five, 2 + 10 + 5 * 4 + 12 + 2, 0.01);
    EXPECT_NEAR(thirty - five, 25 * 4, 0.01);
    EXPECT_NEAR(w5, 76, 0.5);
    EXPECT_NEAR(w30, 76, 0.5);
    EXPECT_NEAR(h5, five, 0.5);
    EXPECT_NEAR(h30, thirty, 0.5);

    // A footer height set by code (the ticket's footer size) lengthens the roll by as much.
    auto rep = fromJson(json);
    rep->addPipeline(std::make_shared<MemoryPipeline>("P", QStringList{"X"}));
    const double before = rep->layout().page.height;
    rep->band("PageFooter1")->setHeight(40);
    EXPECT_NEAR(rep->layout().page.height - before, 28, 0.01);
}

TEST_F(Engine, BarcodesAndQrCodesRenderAndWrongDataIsReported)
{
    auto rep = fromJson(R"({"name":"b","title":{"height":60,"components":[
      {"type":"barcode","name":"ean","symbology":"ean13","text":"789100031550","left":0,"top":0,"width":40,"height":15},
      {"type":"barcode","name":"c128","symbology":"code128","text":"Pedido 123-abc","left":45,"top":0,"width":50,"height":15},
      {"type":"barcode","name":"c39","symbology":"code39","text":"FROTA-39","left":100,"top":0,"width":50,"height":15},
      {"type":"barcode","name":"i25","symbology":"i2of5","text":"12345678","left":0,"top":20,"width":40,"height":15},
      {"type":"qrcode","name":"qr","text":"https://www.exemplo.com.br/nfce?p=35240112345678000190650010000001231000001236|2|1","left":45,"top":20,"width":30,"height":30},
      {"type":"barcode","name":"ruim","symbology":"ean13","text":"7891000315501","left":100,"top":20,"width":40,"height":15}]}})");
    ASSERT_TRUE(rep);
    const Document doc = rep->layout();
    EXPECT_EQ(count(doc, ItemKind::Bars), 5);
    ASSERT_EQ(rep->warnings().size(), 1);
    EXPECT_TRUE(rep->warnings().at(0).contains("ruim")) << qPrintable(rep->warnings().at(0));
    EXPECT_TRUE(rep->warnings().at(0).contains("dígito verificador")) << qPrintable(rep->warnings().at(0));
    // The readable texts, the EAN-13 with its check digit.
    const QStringList t = texts(doc);
    EXPECT_TRUE(t.contains("7891000315507")) << qPrintable(t.join('|'));
    for (const LaidItem &i : doc.pages[0].items)
        if (i.kind == ItemKind::Bars) {
            ASSERT_TRUE(i.bars);
            EXPECT_GT(i.bars->size(), 10u);
            for (const QRectF &b : *i.bars)
                EXPECT_TRUE(i.rect.adjusted(-0.01, -0.01, 0.01, 0.01).contains(b)) << b.x() << "," << b.y();
        }
    const QString out = pdf(*rep);
    EXPECT_TRUE(out.contains("7891000315507"));

    struct Bad {
        BarcodeType type;
        const char *data;
    };
    for (const Bad &b : {Bad{BarcodeType::Ean13, "ABC"}, Bad{BarcodeType::Ean13, "12345"}, Bad{BarcodeType::Ean13, ""},
                         Bad{BarcodeType::Interleaved2of5, "12A4"}, Bad{BarcodeType::Code39, "ação"}}) {
        BarcodeImage img;
        QString error;
        EXPECT_FALSE(encodeBarcode(b.type, QString::fromUtf8(b.data), QRectF(0, 0, 40, 15), &img, &error)) << b.data;
        EXPECT_FALSE(error.isEmpty());
    }
    BarcodeImage img;
    QString error;
    EXPECT_FALSE(encodeQrCode(QString(8000, 'x'), 'H', QRectF(0, 0, 30, 30), &img, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(Engine, SubReportPrintsAnotherPipelineInsideItsBand)
{
    auto rep = fromJson(R"({"name":"s","dataPipeline":"Itens",
      "detail":{"height":5,"components":[{"type":"dbText","name":"i","field":"NOME","left":0,"width":40,"height":4}]},
      "summary":{"height":10,"components":[
        {"type":"label","name":"cab","text":"PAGAMENTOS","left":0,"width":40,"height":4},
        {"type":"subReport","name":"sub","dataPipeline":"Pagtos","left":0,"top":5,"width":100,"height":5,
         "detail":{"height":4,"components":[
           {"type":"dbText","name":"f","field":"FORMA","left":0,"width":40,"height":4},
           {"type":"dbText","name":"v","field":"VALOR","format":"#,##0.00","left":50,"width":20,"height":4,"align":"right"}]},
         "summary":{"height":4,"components":[
           {"type":"calc","name":"tot","calc":"sum","field":"VALOR","format":"#,##0.00","left":50,"width":20,"height":4,"align":"right"}]}}]}})");
    ASSERT_TRUE(rep);
    auto itens = std::make_shared<MemoryPipeline>("Itens", QStringList{"NOME"});
    itens->addRow({"Arroz"});
    itens->addRow({"Feijão"});
    auto pagtos = std::make_shared<MemoryPipeline>("Pagtos", QStringList{"FORMA", "VALOR"});
    pagtos->addRow({"Dinheiro", "10.50"});
    pagtos->addRow({"Cartão", "1000.25"});
    rep->addPipeline(itens);
    rep->addPipeline(pagtos);
    const Document doc = rep->layout();
    EXPECT_EQ(texts(doc), (QStringList{"Arroz", "Feijão", "PAGAMENTOS", "Dinheiro", "10,50", "Cartão", "1.000,25", "1.010,75"}));
    EXPECT_GT(find(doc, "Dinheiro")->rect.top(), find(doc, "PAGAMENTOS")->rect.top());
    EXPECT_GT(find(doc, "1.010,75")->rect.top(), find(doc, "1.000,25")->rect.top());
}

TEST_F(Engine, ReportsWithoutDataDoNotFail)
{
    // No pipeline named: the detail prints once, as a form over single-row pipelines.
    auto form = fromJson(R"({"name":"f","detail":{"height":5,"components":[
        {"type":"dbText","name":"e","pipeline":"DBPiEmpresa","field":"EMPFANTASIA","left":0,"width":60,"height":4}]}})");
    form->addPipeline(companyPipeline("Loja Um"));
    EXPECT_EQ(texts(form->layout()), QStringList{"Loja Um"});
    EXPECT_EQ(form->dataPipeline(), nullptr);
    EXPECT_TRUE(form->hasNoData());

    // A master pipeline that was never bound: no detail, a warning, the rest prints.
    auto rep = fuelReport();
    rep->removePipeline("DBPAbast");
    rep->removePipeline("DBPiEmpresa");
    EXPECT_TRUE(rep->hasNoData());
    const Document doc = rep->layout();
    EXPECT_EQ(doc.pages.size(), 1u);
    EXPECT_TRUE(texts(doc).contains("Relatório de Abastecimento"));
    EXPECT_TRUE(texts(doc).contains("Total geral"));
    EXPECT_FALSE(rep->warnings().isEmpty());
    EXPECT_TRUE(rep->exportPdf(dir.filePath("vazio.pdf")));
    EXPECT_TRUE(rep->exportXls(dir.filePath("vazio.xls")));
    EXPECT_TRUE(rep->exportRtf(dir.filePath("vazio.rtf")));
}

TEST_F(Engine, SqlAndDataSetPipelinesReadAmountsExactly)
{
    TestDb db{QString()};
    db.exec("create table ABAST (GRUPO text, VALTOT NUMERIC(14,2), TXT text, QTD integer)");
    db.exec("insert into ABAST values ('A', 0.1, '1234567890123.4567', 1), ('A', 0.2, '0.0001', 2), "
            "('B', 0.3, '-5', 3)");

    SqlPipeline sql("DBPAbast");
    ASSERT_TRUE(sql.open(db.connection().database(), "select GRUPO, VALTOT, TXT, QTD from ABAST where QTD >= ? order by QTD", {1}));
    sql.setAmountFields({"TXT"});
    ASSERT_TRUE(sql.first());
    EXPECT_EQ(sql.value("TXT").value<Currency>(), Currency::fromRaw(12345678901234567));
    EXPECT_EQ(sql.currency("VALTOT"), Currency::fromRaw(1000));
    EXPECT_EQ(sql.value("QTD").toLongLong(), 1);
    EXPECT_EQ(sql.value("NAO_EXISTE"), QVariant());
    int rows = 1;
    while (sql.next())
        ++rows;
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(sql.value("QTD").toLongLong(), 3);   // past the end the last row stays current
    // From the start again: the statement runs again, with its value.
    ASSERT_TRUE(sql.first());
    EXPECT_EQ(sql.value("QTD").toLongLong(), 1);
    EXPECT_EQ(sql.value("TXT").value<Currency>(), Currency::fromRaw(12345678901234567));
    EXPECT_FALSE(sql.open(db.connection().database(), "select * from NAO_EXISTE"));
    EXPECT_FALSE(sql.errorString().isEmpty());
    EXPECT_TRUE(sql.isEmpty());

    // The program's own data sets: read from their first row for every output.
    db::Query q(db.connection());
    q.setSql("select GRUPO, VALTOT, TXT from ABAST order by QTD");
    q.open();
    auto pipe = std::make_shared<DataSetPipeline>("P", &q);
    auto rep = fromJson(R"({"name":"d","dataPipeline":"P",
      "groups":[{"name":"g","field":"GRUPO","footer":{"height":5,"components":[
        {"type":"calc","name":"s","calc":"sum","field":"VALTOT","format":"#,##0.00","left":0,"width":30,"height":4},
        {"type":"calc","name":"t","calc":"sum","field":"TXT","format":"#,##0.0000","left":40,"width":40,"height":4}]}}]})");
    rep->addPipeline(pipe);
    EXPECT_EQ(texts(rep->layout()), (QStringList{"0,30", "1.234.567.890.123,4568", "0,30", "-5,0000"}));
    EXPECT_EQ(texts(rep->layout()).size(), 4);  // again: the statement runs again
    q.setSql("select GRUPO, VALTOT, TXT from ABAST where GRUPO = 'B'");
    q.open();
    EXPECT_EQ(texts(rep->layout()), (QStringList{"0,30", "-5,0000"}));
    q.close();
    EXPECT_TRUE(rep->hasNoData());
}

TEST_F(Engine, TemplateMistakesAreExplained)
{
    struct Case {
        const char *json;
        const char *hint;
    };
    const Case cases[] = {
        {"{", "Modelo de relatório inválido"},
        {"[1]", "objeto"},
        {R"({"title":{"height":5,"components":[{"name":"x","type":"grafico"}]}})", "grafico"},
        {R"({"title":{"height":5,"components":[{"name":"x","type":"dbText"}]}})", "campo"},
        {R"({"title":{"height":5,"components":[{"name":"x","type":"label"},{"name":"x","type":"label"}]}})", "repetido"},
        {R"({"title":{"components":[]}})", "height"},
        {R"({"page":{"size":"Carta"}})", "Carta"},
        {R"({"page":{"size":"A4","margins":[200,0,0,0]}})", "margem"},
        {R"({"title":{"height":5,"components":[{"name":"x","type":"shape","fill":"roxo-claro"}]}})", "cor"},
        {R"({"summary":{"height":5,"components":[{"name":"s","type":"subReport"}]}})", "dataPipeline"},
        {R"({"title":{"height":"alto"}})", "número"},
        {R"({"preview":"200%"})", "200%"},
    };
    for (const Case &c : cases) {
        QString error;
        EXPECT_FALSE(Report::fromJson(c.json, &error)) << c.json;
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.hint))) << c.json << " -> " << qPrintable(error);
    }
    QString error;
    EXPECT_FALSE(Report::load(dir.filePath("nao_existe.json"), &error));
    EXPECT_TRUE(error.contains("nao_existe.json"));
}

TEST_F(Engine, FileWriteFailuresAreReported)
{
    auto rep = fuelReport();
    ASSERT_TRUE(QDir(dir.path()).mkdir("pasta.xls"));
    EXPECT_FALSE(rep->exportXls(dir.filePath("pasta.xls")));
    EXPECT_TRUE(rep->errorString().contains("pasta.xls"));
    EXPECT_FALSE(rep->exportRtf(dir.filePath("falta/r.rtf")));
    EXPECT_TRUE(rep->errorString().startsWith("Não foi possível gravar o arquivo"));
    rep->setDeviceType(DeviceType::Pdf);
    rep->setTextFileName(QString());
    EXPECT_FALSE(rep->print());
    EXPECT_FALSE(rep->errorString().isEmpty());
}

TEST_F(Engine, WithoutWindowsAPreviewFailsAndSaysWhy)
{
    // No window layer in this program: the report engine stays headless.
    auto rep = fuelReport();
    rep->setDeviceType(DeviceType::Screen);
    EXPECT_FALSE(rep->print());
    EXPECT_EQ(rep->errorString(), "Este programa não tem a janela de visualização de relatórios.");
}

TEST_F(Engine, PrinterPathDrawsTheSamePages)
{
    // The printer output, sent to a PDF file by Qt's own printer engine.
    auto rep = fuelReport();
    const Document doc = rep->layout();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("impresso.pdf"));
    setUpPrinter(printer, doc);
    QString error;
    ASSERT_TRUE(paintDocument(printer, doc, &error)) << qPrintable(error);
    const QString text = pdfText(dir.filePath("impresso.pdf"));
    EXPECT_TRUE(text.contains("2.145,83"));
    EXPECT_TRUE(text.contains("Página 1 de 1"));
    const ToolResult info = runTool("pdfinfo", {dir.filePath("impresso.pdf")});
    EXPECT_TRUE(info.out.contains("A4")) << qPrintable(info.out);
}

TEST_F(Engine, NestedGroupsCloseInnerFirstAndResetWithTheOuter)
{
    auto rep = fromJson(R"({"name":"n","dataPipeline":"P",
      "groups":[
        {"name":"g1","field":"A","header":{"height":5,"components":[{"type":"dbText","name":"h1","field":"A","left":0,"width":20,"height":4}]},
         "footer":{"height":5,"components":[{"type":"calc","name":"f1","calc":"count","format":"A=#0","left":0,"width":20,"height":4}]}},
        {"name":"g2","field":"B","header":{"height":5,"components":[{"type":"dbText","name":"h2","field":"B","left":5,"width":20,"height":4}]},
         "footer":{"height":5,"components":[{"type":"calc","name":"f2","calc":"sum","field":"V","format":"B=0","left":5,"width":20,"height":4}]}}],
      "detail":{"height":5,"components":[{"type":"dbText","name":"d","field":"V","left":10,"width":20,"height":4}]},
      "summary":{"height":5,"components":[{"type":"calc","name":"s","calc":"sum","field":"V","format":"T=0","left":0,"width":20,"height":4}]}})");
    auto p = std::make_shared<MemoryPipeline>("P", QStringList{"A", "B", "V"});
    // The inner value repeats across an outer break: it still starts a new inner group.
    for (const auto &r : std::vector<std::tuple<const char *, const char *, int>>{
             {"a", "x", 1}, {"a", "x", 2}, {"a", "y", 3}, {"b", "y", 4}, {"b", "y", 5}})
        p->addRow({std::get<0>(r), std::get<1>(r), qlonglong(std::get<2>(r))});
    rep->addPipeline(p);
    EXPECT_EQ(texts(rep->layout()), (QStringList{"a", "x", "1", "2", "B=3", "y", "3", "B=3", "A=3",
                                                 "b", "y", "4", "5", "B=9", "A=2", "T=15"}));
}

TEST_F(Engine, PageHeaderGoesOnceIntoTheSpreadsheetAndEveryPageIntoRtf)
{
    // A vehicle list: captions in the page header, many pages.
    auto rep = fromJson(R"({"name":"ppReport1","caption":"Relatorio de Frota","dataPipeline":"P",
      "title":{"height":12,"components":[{"type":"label","name":"t","text":"Relatorio de Frota","left":0,"width":100,"height":10,
                                          "font":{"family":"Times New Roman","size":24,"bold":true}}]},
      "pageHeader":{"height":6,"components":[
        {"type":"label","name":"c1","text":"Placa","left":1.3,"width":17,"height":5,"font":{"bold":true}},
        {"type":"label","name":"c2","text":"Ano","left":103.2,"width":9,"height":5,"align":"right","font":{"bold":true}},
        {"type":"line","name":"l","left":0,"top":5.5,"width":197,"height":0.5}]},
      "detail":{"height":5,"components":[
        {"type":"dbText","name":"d1","field":"PLACA","left":1.3,"width":17,"height":4},
        {"type":"dbText","name":"d2","field":"MAQANO","left":103.2,"width":9,"height":4,"align":"right"}]},
      "pageFooter":{"height":6,"components":[{"type":"system","name":"pn","value":"pageNofM","left":137,"width":60,"height":4,"align":"right"}]},
      "summary":{"height":6,"components":[
        {"type":"label","name":"q","text":"QUANTIDADE DE VEICULOS","left":0,"width":60,"height":4},
        {"type":"calc","name":"n","calc":"count","left":103.2,"width":9,"height":4,"align":"right"}]}})");
    auto p = std::make_shared<MemoryPipeline>("P", QStringList{"PLACA", "MAQANO"});
    for (int i = 0; i < 130; ++i)
        p->addRow({QStringLiteral("AAA-%1").arg(i, 4, 10, QChar('0')), qlonglong(2000 + i % 20)});
    rep->addPipeline(p);
    const int pages = static_cast<int>(rep->layout().pages.size());
    ASSERT_GE(pages, 3);

    ASSERT_TRUE(rep->exportXls(dir.filePath("frota.xls")));
    std::vector<XlsSheet> sheets;
    QString error;
    ASSERT_TRUE(readXls(dir.filePath("frota.xls"), &sheets, &error)) << qPrintable(error);
    ASSERT_EQ(sheets.size(), 1u);
    const XlsSheet &s = sheets[0];
    ASSERT_EQ(s.rows.size(), 1u + 1 + 130 + 1);
    EXPECT_EQ(s.rowTexts(1), (QStringList{"Placa", "Ano"}));
    EXPECT_EQ(s.rowTexts(2), (QStringList{"AAA-0000", "2000.0000"}));
    EXPECT_EQ(s.rowTexts(132), (QStringList{"QUANTIDADE DE VEICULOS", "130.0000"}));

    ASSERT_TRUE(rep->exportRtf(dir.filePath("frota.rtf")));
    const QString text = rtfText(dir.filePath("frota.rtf"));
    EXPECT_EQ(text.count("Placa"), pages);
    for (int i = 1; i <= pages; ++i)
        EXPECT_TRUE(text.contains(QStringLiteral("Página %1 de %2").arg(i).arg(pages))) << i;
    QFile f(dir.filePath("frota.rtf"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll().count("\\pagebb"), pages - 1);
}

// The bytes of the job with the given title captured by the test queue, waiting for it: its
// record "id<TAB>title<TAB>bytes" in the ".jobs" file gives the job id, and the backend keeps
// the job's bytes alone under that id, whatever else the shared capture file holds.
QByteArray capturedJob(const QString &queue, const QString &title)
{
    const QString out = QStringLiteral("/tmp/frota-cups/%1.out").arg(queue);
    for (int attempt = 0; attempt < 300; ++attempt) {
        QFile jobs(out + ".jobs");
        if (jobs.open(QIODevice::ReadOnly)) {
            for (const QByteArray &line : jobs.readAll().split('\n')) {
                const QList<QByteArray> parts = line.split('\t');
                if (parts.size() != 3 || QString::fromUtf8(parts.at(1)) != title)
                    continue;
                QFile data(out + ".d/" + QString::fromUtf8(parts.at(0)));
                if (!data.open(QIODevice::ReadOnly))
                    return QByteArray();
                const QByteArray bytes = data.readAll();
                return bytes.size() == parts.at(2).trimmed().toLongLong() ? bytes : QByteArray();
            }
        }
        QThread::msleep(100);
    }
    return QByteArray();
}

// Prints the report to the raw capture queue under a title of its own, with or without the
// print dialog, and writes the job the spooler received (the pages as PDF) to `file`.
void printToCaptureQueue(Report &rep, bool withDialog, const QString &file)
{
    const QString title = QStringLiteral("Frota %1").arg(QUuid::createUuid().toString(QUuid::WithoutBraces));
    rep.model().title = title;
    rep.setPrinterName("frota-test-raw");
    rep.setShowPrintDialog(withDialog);
    rep.setDeviceType(DeviceType::Printer);
    ASSERT_TRUE(rep.print()) << qPrintable(rep.errorString());
    const QByteArray job = capturedJob("frota-test-raw", title);
    ASSERT_FALSE(job.isEmpty());
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(job);
}

TEST_F(Engine, PrintsToANamedPrinter)
{
    if (QPrinterInfo::printerInfo("frota-test-raw").isNull())
        GTEST_SKIP() << "no CUPS test queue (scripts/start-test-services.sh)";
    auto rep = fuelReport();
    // The spooler received the pages as PDF: the same report reads back from it.
    ASSERT_NO_FATAL_FAILURE(printToCaptureQueue(*rep, false, dir.filePath("job.pdf")));
    const QString text = pdfText(dir.filePath("job.pdf"));
    EXPECT_TRUE(text.contains("Relatório de Abastecimento")) << qPrintable(text.left(300));
    EXPECT_TRUE(text.contains("2.145,83"));
}

// ---------------------------------------------------------------------------------------------
// Reading the data: forward, row by row, once per pass

// Rows made as they are read, counting the reads: the report can only walk them forward.
class CountingPipeline : public DataPipeline {
public:
    CountingPipeline(const QString &name, int rows) : DataPipeline(name), m_rows(rows) {}
    int firstReads = 0;
    int nextReads = 0;

protected:
    bool readFirst(QVariantList &row) override
    {
        ++firstReads;
        setFields({"N", "G"});
        m_at = 0;
        return give(row);
    }
    bool readNext(QVariantList &row) override
    {
        ++nextReads;
        return give(row);
    }

private:
    bool give(QVariantList &row)
    {
        if (m_at >= m_rows)
            return false;
        ++m_at;
        row = {qlonglong(m_at), QStringLiteral("G%1").arg((m_at - 1) / 50)};
        return true;
    }
    int m_rows;
    int m_at = 0;
};

// Groups of 50 rows whose footers print the group's last row and its count; the page footer
// shows the page number, with or without the page count.
QString countingTemplate(const char *pageValue)
{
    return QStringLiteral(R"({"name":"contagem","dataPipeline":"P",
      "groups":[{"name":"g","field":"G",
        "header":{"height":5,"components":[{"type":"dbText","name":"h","field":"G","left":0,"width":30,"height":4}]},
        "footer":{"height":5,"components":[
          {"type":"dbText","name":"u","field":"N","format":"último 0","left":0,"width":40,"height":4},
          {"type":"calc","name":"q","calc":"count","format":"linhas 0","left":50,"width":40,"height":4}]}}],
      "detail":{"height":5,"components":[{"type":"dbText","name":"d","field":"N","left":10,"width":20,"height":4}]},
      "pageFooter":{"height":6,"components":[
        {"type":"system","name":"p","value":"%1","left":100,"width":60,"height":5}]}})")
        .arg(QLatin1String(pageValue));
}

TEST_F(Engine, DataIsReadForwardOncePerPass)
{
    // A PDF that shows "page N of M" counts its pages in a first pass over the data; without the
    // count, and for the outputs laid out whole, the data is read once.
    struct Case {
        const char *name;
        const char *pageValue;
        bool pdf;
        int passes;
    };
    const Case cases[] = {
        {"PDF with page N of M", "pageNofM", true, 2},
        {"PDF with the page number only", "pageNumber", true, 1},
        {"whole document (preview, spreadsheet, RTF)", "pageNofM", false, 1},
    };
    const int rows = 300;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto rep = fromJson(countingTemplate(c.pageValue));
        auto data = std::make_shared<CountingPipeline>("P", rows);
        rep->addPipeline(data);
        QString text;
        int pages = 0;
        if (c.pdf) {
            text = pdf(*rep, QStringLiteral("contagem.pdf"));
            pages = pdfPages(dir.filePath("contagem.pdf"));
        } else {
            const Document doc = rep->layout();
            text = texts(doc).join('\n');
            pages = static_cast<int>(doc.pages.size());
        }
        EXPECT_EQ(data->firstReads, c.passes);
        EXPECT_EQ(data->nextReads, c.passes * rows);   // each pass to the end, and no further
        ASSERT_GT(pages, 3);
        // Each footer prints the last row of its group, not the row that closed it.
        for (int g = 1; g <= rows / 50; ++g)
            EXPECT_TRUE(text.contains(QStringLiteral("último %1").arg(g * 50))) << g;
        EXPECT_EQ(text.count("linhas 50"), rows / 50);
        if (QLatin1String(c.pageValue) == QLatin1String("pageNofM")) {
            EXPECT_TRUE(text.contains(QStringLiteral("Página %1 de %1").arg(pages))) << pages;
        }
        EXPECT_TRUE(rep->warnings().isEmpty()) << qPrintable(rep->warnings().join('\n'));
    }
}

TEST_F(Engine, AOnePageDocumentIsLaidOutInOnePass)
{
    // "Page N of M" on a document of one page: the counting pass lays that page out and it is
    // the output. One row more than fits and the guess is over: counted, then laid out again,
    // every page with the right count.
    struct Case {
        int rows;
        int pages;
        int passes;
    };
    const Case cases[] = {{1, 1, 1}, {51, 1, 1}, {52, 2, 2}, {120, 3, 2}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rows);
        auto rep = fromJson(countingTemplate("pageNofM"));
        auto data = std::make_shared<CountingPipeline>("P", c.rows);
        rep->addPipeline(data);
        const QString text = pdf(*rep, QStringLiteral("uma.pdf"));
        ASSERT_EQ(pdfPages(dir.filePath("uma.pdf")), c.pages);
        EXPECT_EQ(data->firstReads, c.passes);
        EXPECT_EQ(data->nextReads, c.passes * c.rows);
        for (int p = 1; p <= c.pages; ++p)
            EXPECT_TRUE(text.contains(QStringLiteral("Página %1 de %2").arg(p).arg(c.pages))) << p;
        EXPECT_EQ(text.count(QStringLiteral("Página ")), c.pages);
        EXPECT_TRUE(text.contains(QStringLiteral("último %1").arg(c.rows)));
        EXPECT_TRUE(rep->warnings().isEmpty()) << qPrintable(rep->warnings().join('\n'));
    }
}

TEST_F(Engine, DataChangedBetweenTheCountAndTheOutputIsReported)
{
    // The count comes from a first pass over the data; rows another workstation adds before the
    // second pass make the page count wrong, and the report says so. Every row still prints, in
    // the PDF and on a printer without the print dialog (all pages, not the counted ones).
    const bool queue = !QPrinterInfo::printerInfo("frota-test-raw").isNull();
    for (const bool printer : {false, true}) {
        SCOPED_TRACE(printer ? "printer" : "PDF");
        if (printer && !queue)
            GTEST_SKIP() << "no CUPS test queue (scripts/start-test-services.sh)";
        TestDb db{QString()};
        db.exec("create table L (N integer)");
        db.exec("with recursive S(I) as (select 1 union all select I + 1 from S where I < 100) insert into L select I from S");
        auto rep = fromJson(R"({"name":"mudou","dataPipeline":"P",
          "detail":{"height":5,"components":[{"type":"dbText","name":"d","field":"N","left":0,"width":20,"height":4}]},
          "pageFooter":{"height":6,"components":[{"type":"system","name":"p","value":"pageNofM","left":100,"width":60,"height":5}]},
          "summary":{"name":"fim","height":5,"components":[{"type":"label","name":"f","text":"fim","left":0,"width":20,"height":4}]}})");
        auto pipe = std::make_shared<SqlPipeline>("P");
        ASSERT_TRUE(pipe->open(db.connection().database(), "select N from L order by N"));
        rep->addPipeline(pipe);
        int summaries = 0;
        rep->setBeforePrint("fim", [&] {
            if (++summaries == 1)
                db.exec("with recursive S(I) as (select 101 union all select I + 1 from S where I < 400) insert into L select I from S");
        });
        const auto output = [&](const QString &file) {
            if (!printer)
                return pdf(*rep, file);
            [&] { ASSERT_NO_FATAL_FAILURE(printToCaptureQueue(*rep, false, dir.filePath(file))); }();
            return pdfText(dir.filePath(file));
        };
        const QString text = output("mudou.pdf");
        EXPECT_TRUE(text.contains("400"));   // the second pass read the new rows, and printed them
        EXPECT_TRUE(text.contains("fim"));
        EXPECT_TRUE(rep->warnings().join('\n').contains("total de páginas")) << qPrintable(rep->warnings().join('\n'));
        // Unchanged data: no warning, and the count is right.
        output("igual.pdf");
        EXPECT_TRUE(rep->warnings().isEmpty()) << qPrintable(rep->warnings().join('\n'));
        const int pages = pdfPages(dir.filePath("igual.pdf"));
        EXPECT_TRUE(pdfText(dir.filePath("igual.pdf")).contains(QStringLiteral("Página %1 de %1").arg(pages)));
    }
}

TEST_F(Engine, PrintDialogOffersTheCountedPagesAndOnlyTheChosenOnesPrint)
{
    if (QPrinterInfo::printerInfo("frota-test-raw").isNull())
        GTEST_SKIP() << "no CUPS test queue (scripts/start-test-services.sh)";
    std::vector<FuelRow> rows;
    for (int i = 0; i < 260; ++i)
        rows.push_back({i + 1, "2024-01-10", "Fornecedor", "AAA-0000 - Carro", "Boleto", i < 200 ? "DIESEL" : "GASOLINA",
                        "10.000", "5.000", "50.00", "1000.00", "10.0"});
    struct Restore {
        ~Restore() { setReportWindows({}); }
    } restore;
    int offered = -1;
    bool cancel = false;
    ReportWindows windows;
    windows.printDialog = [&](QPrinter &printer, int pageCount, bool, QWidget *) {
        offered = pageCount;
        if (cancel)
            return false;
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(2, 3);
        return true;
    };
    setReportWindows(windows);

    auto rep = fuelReport(rows);
    const int whole = static_cast<int>(rep->layout().pages.size());
    ASSERT_GT(whole, 3);
    ASSERT_NO_FATAL_FAILURE(printToCaptureQueue(*rep, true, dir.filePath("paginas.pdf")));
    EXPECT_EQ(offered, whole);
    // The pages after the range are not laid out, which is no change of the data.
    EXPECT_TRUE(rep->warnings().isEmpty()) << qPrintable(rep->warnings().join('\n'));
    EXPECT_EQ(pdfPages(dir.filePath("paginas.pdf")), 2);
    const QStringList pageTexts = pdfText(dir.filePath("paginas.pdf")).split(QLatin1Char('\f'));
    ASSERT_GE(pageTexts.size(), 2);
    EXPECT_TRUE(pageTexts.at(0).contains(QStringLiteral("Página 2 de %1").arg(whole)));
    EXPECT_TRUE(pageTexts.at(1).contains(QStringLiteral("Página 3 de %1").arg(whole)));

    // Cancelled: nothing printed, and no error to show.
    cancel = true;
    offered = -1;
    EXPECT_FALSE(rep->print());
    EXPECT_EQ(offered, whole);
    EXPECT_TRUE(rep->errorString().isEmpty()) << qPrintable(rep->errorString());
}

} // namespace

namespace {

// What a page shows: each item's kind, place, text, font, alignment, measured width and cell.
QStringList pageItems(const Page &page)
{
    QStringList out;
    for (const LaidItem &i : page.items)
        out << QStringLiteral("%1 %2,%3 %4x%5 [%6] f%7 a%8 w%9 c[%10]")
                   .arg(int(i.kind))
                   .arg(i.rect.left(), 0, 'f', 4)
                   .arg(i.rect.top(), 0, 'f', 4)
                   .arg(i.rect.width(), 0, 'f', 4)
                   .arg(i.rect.height(), 0, 'f', 4)
                   .arg(i.text)
                   .arg(i.font)
                   .arg(int(i.align))
                   .arg(double(i.textWidth), 0, 'f', 4)
                   .arg(i.cell.toString());
    return out;
}

} // namespace

// The preview opens on pages laid out while the pages were counted: they are those the output
// pass lays out, "page N of M" with the right total included, whatever the length of the report
// (shorter than the pages laid out ahead, as long, longer).
TEST_F(Engine, PreviewOpensOnThePagesTheOutputPassLaysOut)
{
    struct Restore {
        ~Restore() { setReportWindows({}); }
    } restore;
    for (const int linhas : {5, 60, 120, 200, 300, 900}) {
        SCOPED_TRACE(linhas);
        std::vector<FuelRow> rows;
        for (int i = 0; i < linhas; ++i)
            rows.push_back({i + 1, "2024-01-10", "Fornecedor", "AAA-0000 - Carro", "Boleto",
                            i % 97 < 60 ? "DIESEL" : (i % 97 < 80 ? "GASOLINA" : "ETANOL"), "10.000", "5.000",
                            "50.00", "1000.00", "10.0"});
        auto rep = fuelReport(rows);
        rep->setPrintDateTime(QDateTime(QDate(2024, 2, 1), QTime(8, 30)));
        int paginas = -1;
        std::vector<QStringList> aoAbrir, saida;
        ReportWindows windows;
        windows.previewPages = [&](PageSource &pages, const std::function<QString(QWidget *)> &, QWidget *) {
            paginas = pages.pageCount();
            for (int p = 0; p < paginas; ++p) {
                const Page *page = pages.page(p);
                ASSERT_NE(page, nullptr);
                aoAbrir.push_back(pageItems(*page));
            }
            // Every page again from one output pass.
            pages.eachPage([&](const Page &page, const Document &) {
                saida.push_back(pageItems(page));
                return true;
            });
        };
        setReportWindows(windows);
        rep->setDeviceType(DeviceType::Screen);
        ASSERT_TRUE(rep->print()) << qPrintable(rep->errorString());
        ASSERT_GT(paginas, 0);
        EXPECT_EQ(paginas, static_cast<int>(rep->layout().pages.size()));
        ASSERT_EQ(saida.size(), aoAbrir.size());
        for (size_t p = 0; p < saida.size(); ++p) {
            EXPECT_EQ(aoAbrir[p], saida[p]) << "page " << p + 1;
            EXPECT_TRUE(aoAbrir[p].join('\n').contains(QStringLiteral("Página %1 de %2").arg(p + 1).arg(paginas)))
                << "page " << p + 1;
        }
    }
}
