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
class Connection;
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
// index in code order from the period's first code to its last, checking each entry's date in
// the index (the first screen comes as soon as its rows are found, whatever the table's size).
// The period's first and last codes are found through the date index, one seek per day of the
// period. The second is written with the date terms as "+CONDAT", which keeps the same meaning
// and only tells SQLite not to use the date index for them; never used on SQL Server, whose
// planner has statistics of its own.
enum class CaminhoPeriodo { PorData, PorCodigo };

// How the embedded database finds the supplies of a search, and which registers it looks at.
// PelaLista walks the company's list index in code order, checking each entry's register keys
// in the index: the first screen comes as soon as its rows are found, but a search that matches
// few entries reads the company's whole range. PelasChaves finds the entries of the matching
// register rows through the supplies' key indexes and reads only those, put in code order: for
// a search that matches few entries. A register without a matching row is left out of the
// condition (it could select nothing), and a search no register matches selects nothing
// without reading a supply. The default looks at every register through the list index.
struct CaminhoBusca {
    enum class Forma { PelaLista, PelasChaves };
    Forma forma = Forma::PelaLista;
    // The registers with a row whose text matches: vehicles (description or plate), fuel
    // types, payment forms, suppliers.
    bool veiculos = true, combustiveis = true, formasPagto = true, fornecedores = true;

    bool algumCadastro() const { return veiculos || combustiveis || formasPagto || fornecedores; }
};

// The list's condition: company `codEmpresa`; entries from `de` and up to `ate` (each only when
// given); and, for a non-empty `busca`, entries whose vehicle description, fuel type, plate,
// payment form or supplier name contains it ("%" and "_" typed in it keep their LIKE meaning,
// an apostrophe matches itself). The search selects the entries whose vehicle, fuel type,
// payment form or supplier is among the register rows that match, the same entries as the
// text compared on the joined rows, since each entry meets at most one row of each register.
// Every form of `caminho` and `caminhoBusca` selects the same entries (the registers left out
// by `caminhoBusca` being those with no matching row).
FiltroConsulta MontarFiltroAbastecimento(int codEmpresa, const std::optional<QDate> &de,
                                         const std::optional<QDate> &ate, const QString &busca,
                                         CaminhoPeriodo caminho = CaminhoPeriodo::PorData,
                                         const CaminhoBusca &caminhoBusca = CaminhoBusca());

// The way for a search on the embedded database: which registers have a row matching `busca`,
// and whether the supplies of those rows (over every company and date, counted through the key
// indexes up to `limite`) are fewer than `limite`, which makes PelasChaves the cheaper way.
// Raises DbError when the database fails.
inline constexpr qint64 kLimiteBuscaPelasChaves = 10000;
CaminhoBusca EscolherCaminhoBusca(frota::db::Connection &conexao, const QString &busca,
                                  qint64 limite = kLimiteBuscaPelasChaves);
