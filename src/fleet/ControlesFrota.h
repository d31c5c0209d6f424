#pragma once
// Small pieces the vehicle windows share: grid columns, the look of the header's picture buttons
// and whole numbers typed in a box.

#include <optional>
#include <QString>

#include "platform/ui/GridTypes.h"

namespace frota::ui {
struct PictureButtonLook;
}

namespace frota::fleet {

// A grid column by field, caption, width, alignment and display format.
frota::ui::GridColumn coluna(const QString &campo, const QString &legenda, int largura,
                             Qt::Alignment alinhamento = {}, const QString &formato = {});

// The header's buttons: 37 x 37, a picture of the 24-pixel image list, the caption as a tip.
frota::ui::PictureButtonLook botaoCabecalho();

// A whole number as typed (blanks around it and a sign allowed) in the range of an integer
// column; nothing when the text is not one, such as "12a", "1.5" or "$1F".
std::optional<int> inteiroDigitado(const QString &texto);

} // namespace frota::fleet
