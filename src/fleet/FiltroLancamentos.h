#pragma once
// The condition that selects the fuel supplies of the list and of the four fuel reports: the
// company, the period and the search text. It is kept as condition text with "?" placeholders
// plus their values in order, so a typed text never becomes part of a statement. It names
// columns of CONSUMO_VEICULOS only (the search reaches the registers through their keys), so it
// fits a statement over the supplies alone as well as one that joins the registers.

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

// How the embedded database walks a company's supplies for a period: through the date index
// (then the period's rows are sorted by code before the first one is shown), or through the list
// index in code order, checking each entry's date in the index (the first screen comes as soon
// as its rows are found). The second is written with the date terms as "+CONDAT", which keeps
// the same meaning and only tells SQLite not to use the date index for them; never used on
// SQL Server, whose planner has statistics of its own.
enum class CaminhoPeriodo { PorData, PorCodigo };

// The list's condition: company `codEmpresa`; entries from `de` and up to `ate` (each only when
// given); and, for a non-empty `busca`, entries whose vehicle description, fuel type, plate,
// payment form or supplier name contains it ("%" and "_" typed in it keep their LIKE meaning,
// an apostrophe matches itself). The search selects the entries whose vehicle, fuel type,
// payment form or supplier is among the register rows that match, the same entries as the
// text compared on the joined rows, since each entry meets at most one row of each register.
FiltroConsulta MontarFiltroAbastecimento(int codEmpresa, const std::optional<QDate> &de,
                                         const std::optional<QDate> &ate, const QString &busca,
                                         CaminhoPeriodo caminho = CaminhoPeriodo::PorData);

// The cheaper way for a period, given the company's first and last supply dates. Supplies are
// entered roughly in date order, so the code order reaches the period after the share of the
// company's time span that lies before it, while the date index has to sort the period's share
// (about four times the cost per row). Without a period, or a known span, code order.
CaminhoPeriodo EscolherCaminhoPeriodo(const std::optional<QDate> &de, const std::optional<QDate> &ate,
                                      const QDate &primeira, const QDate &ultima);
