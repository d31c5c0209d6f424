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
    look.takesFocus = false;
    return look;
}

} // namespace frota::fleet
