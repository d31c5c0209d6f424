#pragma once
// Small pieces the vehicle windows share: grid columns and the header's picture buttons.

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

} // namespace frota::fleet
