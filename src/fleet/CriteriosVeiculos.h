#pragma once
// The vehicle search's statement: the base statement, the conditions of the criteria typed in
// the search window and the print order of its grid's sorting. No window and no database here.
//
// The search runs as SELECT text through SP_PESQUISAS_CADASTROS, so the conditions are text:
// the three numbers are checked and written in their plain decimal form, the dates in
// "YYYY-MM-DD", and every typed text is a quoted LIKE pattern ("%" and "_" keep their meaning,
// an apostrophe is searched as an apostrophe).

#include <optional>
#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

#include "fleet/Digitado.h"

namespace frota::fleet {

// The odometer comparison, in the order of its list: "Maior", "Memor", "Igual".
enum class ComparacaoOdometro { Maior, Menor, Igual };

// The ownership radio group, in its order; Todos adds no condition.
enum class SituacaoVeiculo { Proprio, Terceiro, Cliente, Comercializacao, Todos };

// What the criteria boxes hold.
struct CriteriosVeiculos {
    QString codigo;     // "Código:"
    QString ano;        // "Ano Fabricação:"
    QString odometro;   // "Odometro:"
    ComparacaoOdometro comparacao = ComparacaoOdometro::Maior;
    Digitado<QDate> compraDe;    // "Compra de:"
    Digitado<QDate> compraAte;   // "ate" (purchase)
    Digitado<QDate> vendaDe;     // "Venda de :"
    Digitado<QDate> vendaAte;    // "ate" (sale)
    QString placa;       // "Placa:"
    QString chassi;      // "Chassi:"
    QString marca;       // "Marca:"
    QString modelo;      // "Modelo:"
    QString tipo;        // "Tipo:"
    QString status;      // "Status:"
    QString descricao;   // "Descrição:"
    SituacaoVeiculo situacao = SituacaoVeiculo::Todos;
};

// The boxes a check may refuse.
enum class CriterioRecusado { Codigo, Ano, Odometro, CompraDe, CompraAte, VendaDe, VendaAte };

struct CondicoesVeiculos {
    // The conditions to append to the base statement (" and MAQCOD = 3 and PLACA LIKE '%AB%'"),
    // when every check passed; empty when no box is filled.
    QString sufixo;
    // Otherwise the first failed check, in the order of the criteria, with its message.
    std::optional<CriterioRecusado> recusado;
    QString mensagem;

    bool aceitas() const { return !recusado.has_value(); }
};

// The criteria's conditions, in their fixed order: code, year, odometer, the four dates, the
// seven texts, the ownership. A blank box adds nothing.
CondicoesVeiculos MontarCondicoesVeiculos(const CriteriosVeiculos &criterios);

// The ownership text as the statement computes it from SITUAC, and its column name.
extern const QString ExpressaoSituacaoVeiculo;
extern const QString CampoSituacaoVeiculo;

// The base statement: the vehicles with their colour, brand, model, type and status (outer
// joins: a vehicle without them is listed too), in seven lines joined by a carriage return.
QString ComandoBaseVeiculos();

// The column or expression each grid position (0 to 15) orders by.
const QStringList &ColunasOrdemVeiculos();

// The print order from the grid's sorting, one entry per position (nothing for an unsorted
// column): the sorted column with the highest position decides, descending adds " DESC";
// MAQCOD when nothing is sorted.
QString OrdemImpressaoVeiculos(const std::vector<std::optional<Qt::SortOrder>> &sentidos);

} // namespace frota::fleet
