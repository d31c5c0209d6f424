#pragma once
// The condition that selects the fuel supplies of the list and of the four fuel reports: the
// company, the period and the search text. It is kept as condition text with named
// placeholders plus their values, so a typed text never becomes part of a statement.

#include <optional>
#include <QDate>
#include <QString>
#include <QVariantMap>

namespace frota::db {
class Query;
}

struct FiltroConsulta {
    // Appended to a WHERE clause: " AND EMPCOD=:EMP and CONDAT>=:DATAINI ..."; empty when
    // nothing was loaded yet.
    QString condicao;
    QVariantMap valores;

    bool vazio() const { return condicao.isEmpty(); }
    // Binds every value of the condition to a query whose text holds it.
    void aplicar(frota::db::Query &query) const;
};

// The list's condition: company `codEmpresa`; entries from `de` and up to `ate` (each only when
// given); and, for a non-empty `busca`, entries whose vehicle description, fuel type, plate,
// payment form or supplier name contains it ("%" and "_" typed in it keep their LIKE meaning,
// an apostrophe matches itself).
FiltroConsulta MontarFiltroAbastecimento(int codEmpresa, const std::optional<QDate> &de,
                                         const std::optional<QDate> &ate, const QString &busca);
