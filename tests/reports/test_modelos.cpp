// The program's report templates: each found by its file name and loading, written one
// component per line; the four fuel reports, one base and four variants, each grouping by its
// field under its own column captions.
#include <gtest/gtest.h>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <map>

#include "platform/report/Report.h"
#include "reports/Modelos.h"
#include "support/QtApp.h"
#include "support/ReportReaders.h"

using namespace frota::report;

namespace {

std::string S(const QString &s) { return s.toStdString(); }

TEST(Modelos, EveryTemplateIsFoundByItsNameAndLoads)
{
    frota::test::qtApp();
    QHash<QString, QString> vistos;
    QDirIterator it(QStringLiteral(FROTA_SOURCE_DIR "/src/reports/templates"), {QStringLiteral("*.json")}, QDir::Files,
                    QDirIterator::Subdirectories);
    int total = 0;
    while (it.hasNext()) {
        const QString arquivo = it.next();
        const QString nome = QFileInfo(arquivo).fileName();
        ++total;
        EXPECT_FALSE(vistos.contains(nome)) << S(nome) << " in " << S(arquivo) << " and " << S(vistos.value(nome));
        vistos.insert(nome, arquivo);

        // Compiled into the program and valid.
        EXPECT_TRUE(ArquivoModelo(nome).endsWith(QFileInfo(arquivo).dir().dirName() + QLatin1Char('/') + nome))
            << S(nome) << " -> " << S(ArquivoModelo(nome));
        QString erro;
        EXPECT_TRUE(CarregarModelo(nome, &erro)) << S(erro);

        // One component per line: a component never spreads over several lines (a sub-report,
        // which holds bands, aside).
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        int linha = 0;
        for (const QByteArray &l : f.readAll().split('\n')) {
            ++linha;
            if (!l.contains("\"type\"") || l.contains("\"subReport\""))
                continue;
            const QByteArray t = l.trimmed();
            EXPECT_TRUE(t.startsWith('{') && (t.endsWith('}') || t.endsWith("},"))) << S(arquivo) << ":" << linha;
        }
    }
    EXPECT_GT(total, 0);

    QString erro;
    EXPECT_FALSE(CarregarModelo(QStringLiteral("nao_existe.json"), &erro));
    EXPECT_EQ(erro, QStringLiteral("Modelo de relatório \"nao_existe.json\" não encontrado."));
    EXPECT_TRUE(ArquivoModelo(QStringLiteral("nao_existe.json")).isEmpty());
    // By its file name alone.
    EXPECT_TRUE(ArquivoModelo(QStringLiteral("vendas/RVenda.json")).isEmpty());
    EXPECT_TRUE(ArquivoModelo(QString()).isEmpty());
}

TEST(Modelos, ThePreviewOpensAtTheZoomOfEachReport)
{
    frota::test::qtApp();
    const struct {
        const char *arquivo;
        PreviewZoom zoom;
    } casos[] = {
        {"relatorio_frota.json", PreviewZoom::Actual},   // the fleet list at 100 %
        {"abast_combustivel.json", PreviewZoom::PageWidth},
        {"abast_formapag.json", PreviewZoom::PageWidth},
        {"abast_fornecedor.json", PreviewZoom::PageWidth},
        {"abast_veiculo.json", PreviewZoom::PageWidth},
    };
    for (const auto &c : casos) {
        QString erro;
        std::unique_ptr<Report> rep = CarregarModelo(QString::fromUtf8(c.arquivo), &erro);
        ASSERT_TRUE(rep) << S(erro);
        EXPECT_EQ(rep->layout().previewZoom, c.zoom) << c.arquivo;
    }
}

// The value of a fuel row's field as the report pipeline holds it.
QString campo(const frota::test::FuelRow &r, const QString &nome)
{
    const std::map<QString, QString> valores = {{"CLIENOME", r.fornecedor}, {"COLUMN1", r.veiculo},
                                                {"FORMPAGTIPO", r.forma}, {"DESLAN", r.combustivel}};
    return valores.at(nome);
}

// The texts of one printed band, line by line from the top, each line left to right.
QStringList textos(const std::vector<const LaidItem *> &itens)
{
    std::vector<const LaidItem *> ordem = itens;
    std::stable_sort(ordem.begin(), ordem.end(), [](const LaidItem *a, const LaidItem *b) {
        if (qAbs(a->rect.top() - b->rect.top()) > 0.01)
            return a->rect.top() < b->rect.top();
        return a->rect.left() < b->rect.left();
    });
    QStringList out;
    for (const LaidItem *i : ordem)
        out << i->text;
    return out;
}

TEST(Modelos, FuelReportsGroupByTheirFieldUnderTheirCaptions)
{
    frota::test::qtApp();
    struct Caso {
        const char *arquivo;
        const char *relatorio;
        const char *grupo;
        // The three middle columns: caption and the field printed under it.
        std::vector<std::pair<QString, QString>> colunas;
    };
    const Caso casos[] = {
        {"abast_combustivel.json", "ppRAbastConbustivel", "DESLAN",
         {{"Fornecedor", "CLIENOME"}, {"Veiculo", "COLUMN1"}, {"Forma Pagto", "FORMPAGTIPO"}}},
        {"abast_formapag.json", "ppRAbastFormaPag", "FORMPAGTIPO",
         {{"Fornecedor", "CLIENOME"}, {"Veiculo", "COLUMN1"}, {"Combustivel", "DESLAN"}}},
        {"abast_fornecedor.json", "ppRAbastFornecedor", "CLIENOME",
         {{"Veiculo", "COLUMN1"}, {"Forma de Pagto", "FORMPAGTIPO"}, {"Combustivel", "DESLAN"}}},
        {"abast_veiculo.json", "ppRAbastVeiculo", "COLUMN1",
         {{"Fornecedor", "CLIENOME"}, {"Combustivel", "DESLAN"}, {"Forma Pagto", "FORMPAGTIPO"}}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.arquivo);
        QString erro;
        std::unique_ptr<Report> rep = CarregarModelo(QString::fromUtf8(c.arquivo), &erro);
        ASSERT_TRUE(rep) << S(erro);
        EXPECT_EQ(rep->name(), QString::fromUtf8(c.relatorio));

        // The rows in the report's order (its statement orders by the group field).
        std::vector<frota::test::FuelRow> linhas = frota::test::sampleFuelRows();
        std::stable_sort(linhas.begin(), linhas.end(), [&](const auto &a, const auto &b) {
            return campo(a, c.grupo) < campo(b, c.grupo);
        });
        rep->addPipeline(frota::test::fuelPipeline(linhas));
        rep->addPipeline(frota::test::companyPipeline());
        const Document doc = rep->layout();
        ASSERT_TRUE(rep->errorString().isEmpty()) << S(rep->errorString());

        // Each printing of a band, its items in order.
        std::vector<std::pair<BandKind, std::vector<const LaidItem *>>> bandas;
        int ultima = -1;
        for (const Page &p : doc.pages)
            for (const LaidItem &i : p.items) {
                if (i.kind != ItemKind::Text || i.band < 0)
                    continue;
                if (i.band != ultima)
                    bandas.push_back({doc.bands.at(size_t(i.band)).kind, {}});
                ultima = i.band;
                bandas.back().second.push_back(&i);
            }

        // A group header per value of the group field, in order, with the column captions under it.
        QStringList esperados;
        for (const auto &l : linhas)
            if (esperados.isEmpty() || esperados.back() != campo(l, c.grupo))
                esperados << campo(l, c.grupo);
        QStringList grupos;
        const QStringList legendas = {"Código", "Data", c.colunas[0].first, c.colunas[1].first, c.colunas[2].first,
                                      "Quant.", "Vlr. Unit.", "Vlr. Total", "Odometro", "Média"};
        size_t linha = 0;
        for (size_t b = 0; b < bandas.size(); ++b) {
            if (bandas[b].first != BandKind::GroupHeader)
                continue;
            QStringList cabecalho = textos(bandas[b].second);
            ASSERT_FALSE(cabecalho.isEmpty());
            grupos << cabecalho.takeFirst();   // the group's value, above the captions
            EXPECT_EQ(cabecalho, legendas);

            // Under each middle caption, the first row of the group shows that caption's field.
            ASSERT_LT(b + 1, bandas.size());
            ASSERT_EQ(bandas[b + 1].first, BandKind::Detail);
            const auto &detalhe = bandas[b + 1].second;
            for (const auto &[legenda, nome] : c.colunas) {
                const auto titulo = std::find_if(bandas[b].second.begin(), bandas[b].second.end(),
                                                 [&](const LaidItem *i) { return i->text == legenda; });
                ASSERT_NE(titulo, bandas[b].second.end());
                const auto valor = std::find_if(detalhe.begin(), detalhe.end(), [&](const LaidItem *i) {
                    return qAbs(i->rect.left() - (*titulo)->rect.left()) < 0.01;
                });
                ASSERT_NE(valor, detalhe.end()) << S(legenda);
                // A value wider than its column wraps inside it: every character prints.
                const QString texto = QString((*valor)->text).replace(QLatin1Char('\n'), QLatin1Char(' '));
                EXPECT_EQ(texto, campo(linhas[linha], nome)) << S(legenda);
            }
            // The next group starts after this group's rows.
            linha += size_t(std::count_if(linhas.begin(), linhas.end(), [&](const auto &l) {
                return campo(l, c.grupo) == grupos.back();
            }));
        }
        EXPECT_EQ(grupos, esperados);
    }
}

} // namespace
