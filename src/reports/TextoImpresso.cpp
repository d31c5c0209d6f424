#include "reports/TextoImpresso.h"

#include <cmath>

#include <QFontMetricsF>
#include <QImage>

#include "core/ValueFormat.h"
#include "platform/report/Report.h"
#include "platform/report/ReportLayout.h"

namespace {

// A device with the engine's measuring resolution.
const QImage &dispositivoDeMedida()
{
    static const QImage imagem = [] {
        QImage i(1, 1, QImage::Format_Mono);
        const int dpm = static_cast<int>(std::lround(frota::report::kMeasureDpi / 0.0254));
        i.setDotsPerMeterX(dpm);
        i.setDotsPerMeterY(dpm);
        return i;
    }();
    return imagem;
}

constexpr double kMmPorPonto = 25.4 / frota::report::kMeasureDpi;

} // namespace

double larguraTextoMm(const QString &texto, const frota::report::FontSpec &fonte)
{
    const QFontMetricsF fm(frota::report::toQFont(fonte), &dispositivoDeMedida());
    return fm.horizontalAdvance(texto) * kMmPorPonto;
}

QStringList quebrarLinhas(const QString &texto, const frota::report::FontSpec &fonte, double largura)
{
    const QFontMetricsF fm(frota::report::toQFont(fonte), &dispositivoDeMedida());
    const double maximo = largura / kMmPorPonto * 0.97;   // a little slack against rounding
    const auto cabe = [&](const QString &t) { return fm.horizontalAdvance(t) <= maximo; };
    QStringList linhas;
    for (const QString &paragrafo : texto.split(QLatin1Char('\n'))) {
        QString linha;
        for (QString palavra : paragrafo.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const QString junto = linha.isEmpty() ? palavra : linha + QLatin1Char(' ') + palavra;
            if (cabe(junto)) {
                linha = junto;
                continue;
            }
            if (!linha.isEmpty())
                linhas << linha;
            while (!cabe(palavra) && palavra.size() > 1) {
                qsizetype k = palavra.size() - 1;
                while (k > 1 && !cabe(palavra.left(k)))
                    --k;
                linhas << palavra.left(k);
                palavra = palavra.mid(k);
            }
            linha = palavra;
        }
        if (!linha.isEmpty())
            linhas << linha;
    }
    return linhas;
}

void reduzirFonteParaCaber(frota::report::Component &componente, const QString &texto, double minimo)
{
    const auto cabe = [&] {
        if (!componente.wordWrap)
            return larguraTextoMm(texto, componente.font) <= componente.width * 0.97;
        const auto linhas = quebrarLinhas(texto, componente.font, componente.width).size();
        return double(linhas) * frota::report::fontLineSpacingMm(componente.font) <= componente.height + 0.01;
    };
    while (componente.font.size - 0.5 >= minimo && !cabe())
        componente.font.size -= 0.5;
}

void TextosInteirosNaBanda(frota::report::Report &relatorio, const QString &banda, const QStringList &componentes,
                           double minimo)
{
    frota::report::Band *b = relatorio.band(banda);
    if (!b)
        return;
    struct Ajuste {
        frota::report::Component *componente;
        double tamanho;   // the designed font size
    };
    std::vector<Ajuste> ajustes;
    for (const QString &nome : componentes)
        if (frota::report::Component *c = relatorio.component(nome))
            ajustes.push_back({c, c->font.size});
    std::function<void()> antes = b->beforePrint;
    frota::report::Report *r = &relatorio;
    b->beforePrint = [r, ajustes, antes, minimo] {
        if (antes)
            antes();
        for (const Ajuste &a : ajustes) {
            frota::report::Component &c = *a.componente;
            c.font.size = a.tamanho;
            if (c.field.isEmpty()) {   // a caption: its own text
                reduzirFonteParaCaber(c, c.text, minimo);
                continue;
            }
            frota::report::DataPipeline *dados = c.pipeline.isEmpty() ? r->dataPipeline() : r->pipeline(c.pipeline);
            if (dados)
                reduzirFonteParaCaber(c, frota::FormatValue(dados->value(c.field), c.format), minimo);
        }
    };
}
