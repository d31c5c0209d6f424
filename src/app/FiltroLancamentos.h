#pragma once
// The condition that selects the fuel supplies of the list and of the four fuel reports: the
// company, the period and the search text. It is kept as condition text with "?" placeholders
// plus their values in order, so a typed text never becomes part of a statement.

#include <optional>
#include <QDate>
#include <QString>
#include <QVariantList>

namespace frota::db {
class Query;
}

struct FiltroConsulta {
    // Appended to a WHERE clause: " AND EMPCOD=? and CONDAT>=? ..."; empty when nothing was
    // loaded yet.
    QString condicao;
    // The placeholders' values, in order.
    QVariantList valores;

    bool vazio() const { return condicao.isEmpty(); }
    // Binds the values, in order, to a query whose text ends with the condition (after any
    // "?" of its own, whose values were bound first).
    void aplicar(frota::db::Query &query) const;
};

// The list's condition: company `codEmpresa`; entries from `de` and up to `ate` (each only when
// given); and, for a non-empty `busca`, entries whose vehicle description, fuel type, plate,
// payment form or supplier name contains it ("%" and "_" typed in it keep their LIKE meaning,
// an apostrophe matches itself).
FiltroConsulta MontarFiltroAbastecimento(int codEmpresa, const std::optional<QDate> &de,
                                         const std::optional<QDate> &ate, const QString &busca);
