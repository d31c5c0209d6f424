#include "fleet/ControlesFrota.h"

#include "platform/ui/WindowLayout.h"

namespace frota::fleet {

frota::ui::GridColumn coluna(const QString &campo, const QString &legenda, int largura, Qt::Alignment alinhamento,
                             const QString &formato)
{
    frota::ui::GridColumn c;
    c.field = campo;
    c.caption = legenda;
    c.width = largura;
    c.alignment = alinhamento;
    c.format = formato;
    return c;
}

frota::ui::PictureButtonLook botaoCabecalho()
{
    frota::ui::PictureButtonLook look;
    look.pictureSize = QSize(24, 24);
    look.size = QSize(37, 37);
    return look;
}

std::optional<int> inteiroDigitado(const QString &texto)
{
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t.at(i);
        const bool sinal = i == 0 && t.size() > 1 && (c == QLatin1Char('-') || c == QLatin1Char('+'));
        if (!sinal && (c < QLatin1Char('0') || c > QLatin1Char('9')))
            return std::nullopt;
    }
    bool ok = false;
    const int v = t.toInt(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

} // namespace frota::fleet
