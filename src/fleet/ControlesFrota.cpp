#include "fleet/ControlesFrota.h"

#include <QToolButton>

#include "Padrao/Imagens.h"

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

QToolButton *botaoFigura(QWidget *parent, const QString &nome, int figura, const QString &dica)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(nome);
    b->setIcon(ImageList24().icon(figura));
    b->setIconSize(QSize(24, 24));
    b->setFixedSize(37, 37);
    b->setToolTip(dica);
    b->setAutoRaise(true);
    return b;
}

} // namespace frota::fleet
