#pragma once
// The statements of the fuel supply list and of the four fuel reports, for one filter.

#include <QString>

#include "fleet/FiltroLancamentos.h"
#include "platform/db/Dialect.h"

// The four fuel reports, by what they group.
enum class RelatorioAbastecimento { Combustivel, FormaPagto, Fornecedor, Veiculo };

// The list: every fuel supply (TIPLAN 'A') that the filter selects, with its vehicle, fuel type,
// payment form, supplier and company when they exist. Without an order: the list orders it by
// its sorted columns and then by OrdemListaAbastecimentos.
QString SqlListaAbastecimentos(const FiltroConsulta &filtro);
inline constexpr const char *OrdemListaAbastecimentos = "CODIGO";

// The columns of the list's footer (CODIGO, QUALTR, VALTOT, ENTREV, MEDKMR) for the same
// entries, read from CONSUMO_VEICULOS alone (the list index holds them all). The outer joins of
// the list add no rows (each meets at most one register row), so the totals over this statement
// are the list's totals.
QString SqlTotaisAbastecimentos(const FiltroConsulta &filtro);

// A report's rows: the entries the filter selects that have a vehicle, fuel type, payment form
// and supplier, with the vehicle text as COLUMN1, ordered by the report's group.
QString SqlRelatorioAbastecimentos(const frota::db::Dialect &dialeto, const FiltroConsulta &filtro,
                                   RelatorioAbastecimento relatorio);
