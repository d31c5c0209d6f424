#pragma once
// Small pieces the vehicle windows share: grid columns and the look of the header's picture
// buttons.

#include <QString>

#include "platform/ui/GridTypes.h"

namespace frota::ui {
struct PictureButtonLook;
}

namespace frota::fleet {

// A grid column by field, caption, width, alignment and display format.
frota::ui::GridColumn coluna(const QString &campo, const QString &legenda, int largura,
                             Qt::Alignment alinhamento = {}, const QString &formato = {});

// The header's speed buttons: 37 x 37, a picture of the 24-pixel image list, the caption as a
// tip; they never take the keyboard focus.
frota::ui::PictureButtonLook botaoCabecalho();

} // namespace frota::fleet
