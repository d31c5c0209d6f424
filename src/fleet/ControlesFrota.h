#pragma once
// Small pieces the vehicle windows share: grid columns, the header's picture buttons and whole
// numbers typed in a box.

#include <optional>
#include <QString>

#include "platform/ui/GridTypes.h"

class QToolButton;
class QWidget;

namespace frota::fleet {

// A grid column by field, caption, width, alignment and display format.
frota::ui::GridColumn coluna(const QString &campo, const QString &legenda, int largura,
                             Qt::Alignment alinhamento = {}, const QString &formato = {});

// A 37 x 37 header button showing a picture of the 24-pixel image list.
QToolButton *botaoFigura(QWidget *parent, const QString &nome, int figura, const QString &dica);

// A whole number as typed (blanks around it and a sign allowed) in the range of an integer
// column; nothing when the text is not one, such as "12a", "1.5" or "$1F".
std::optional<int> inteiroDigitado(const QString &texto);

} // namespace frota::fleet
