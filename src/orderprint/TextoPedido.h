#pragma once
// Pieces of the fixed-width order texts. Texts (codes, names) are cut to their column where the
// layout says so; numbers never are: an amount or a quantity wider than its column prints whole
// and pushes the rest of the line.

#include <QDate>
#include <QDateTime>
#include <QString>

#include "core/Currency.h"

namespace pedido_texto {

// The amount with the mask "#,##0.00" and the Brazilian separators ("1.234,50").
QString Dinheiro(frota::Currency valor);
// A number's text right-aligned in `largura` columns: blanks in front, never cut.
QString Direita(const QString &numero, int largura);
// The amount right-aligned in `largura` columns, never cut.
QString DinheiroDireita(frota::Currency valor, int largura);
// A quantity as plain text (no thousands separator, no trailing zeros: "1,5", "3").
QString Quantidade(frota::Currency valor);
// The order number zero-filled to 10 digits (a longer number keeps every digit).
QString PedidoZeros(int pedido);
// The first `n` characters.
QString Primeiros(const QString &texto, int n);
// `n` hyphens.
QString Traco(int n);
// A date and time as the data set shows it: the short date, then the long time unless the time
// is midnight; nothing for a NULL.
QString DataHora(const QDateTime &valor);
QString DataHora(const QDate &valor);

} // namespace pedido_texto
