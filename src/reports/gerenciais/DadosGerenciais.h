#pragma once
// The data of the management and stock reports: production sheets, products sold and returned
// (by product, by customer and product, line by line), the products of the business day, the
// receipt of a paid payable, stock transfers and their lists, and sales by month. Every figure
// is computed here from the rows, in fixed point: a NULL amount counts 0, a unit value over a
// quantity of 0 and a margin over a value of 0 are 0. No windows, no print sequence.

#include <memory>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <vector>

#include "reports/gerenciais/FiltrosGerenciais.h"

namespace frota::db {
class Query;
}
namespace frota::report {
class MemoryPipeline;
}

using PipelineGerencial = std::shared_ptr<frota::report::MemoryPipeline>;

// Sheets, by code: "ppDBPFicha" with cod_ficha, CLIENOME, dat_cad, cod_ped, descricao,
// quant_incial. An empty list is refused (RecusaImpressao "Nenhuma ficha selecionada").
PipelineGerencial DadosFichas(frota::db::Query &q, const std::vector<int> &fichas);
// The production sheets with product, colour, collection and photo: "ppDBPFichaC" with cod_ficha,
// CLIENOME, PRODNOME, PRODCODBARRA, PRODFOTO, CORDES, dat_cad, cod_ped, descricao, quant_incial,
// NOMCOL, PRODPESOB, ATLICAC.
PipelineGerencial DadosFichasC(frota::db::Query &q, const std::vector<int> &fichas);

// Products sold and returned by description ("ppDBPProdutosVendidos": DESCRICAO, Q_VENDA,
// Q_VOLUME_V, VLR_TOT_V, VLR_UNIT_V, Q_DEVOL, Q_VOLUME_D, VLR_UNIT_D, VLR_TOT_D, TOTAL), and with
// `porCliente` by customer and description (CLIENOME first). Only the sale types `usuario` may
// work with count. Descriptions compare and order as the database does (case aside).
PipelineGerencial DadosProdutosVenDev(frota::db::Query &q, const TFiltroVendas &filtro, int usuario, bool porCliente);
// One row per sale line and per returned line ("ppDBPProdutosVendidosVenda": PEDIDO, DAT,
// DESCRICAO, QTD, VLR_TOT_V, Q_DEVOL, VLR_TOT_D, NOME, clicod, VLR_UNIT_V, VLR_UNIT_D, TOTAL), by
// sale, date and description.
PipelineGerencial DadosProdutosVenDevVenda(frota::db::Query &q, const TFiltroVendas &filtro, int usuario);

// The first day of the business day at the server's moment `agora`: before 09:00 it still
// includes the day before.
QDate InicioDiaComercial(const QDateTime &agora);
// The database server's clock.
QDateTime RelogioServidor(frota::db::Query &q);
// Products sold by the company since `desde` ("ppDBPProdutosDia": NOME, QUANT, VALOR), by name;
// cancelled items and cancelled sales left out.
PipelineGerencial DadosProdutosDoDia(frota::db::Query &q, int empresa, const QDate &desde);

// The payments of payable payment `pagamento` of company `empresa` ("ppDBPReciboTitPag":
// VALTOTAL, TITPAGNUMDOC, CLIENOME, TITPAGORDEM, TITPAGOBS, valor, FORMPAGTIPO, tipd, doc,
// EMPFANTASIA, datext, REF), the amount and the date in words by the server functions.
PipelineGerencial DadosReciboTitPag(frota::db::Query &q, int empresa, int pagamento);

// The header of transfer `movimento` of company `empresa`: origin and destination depot names
// and the date ("DD/MM/YYYY"); `encontrada` false when there is no such transfer.
struct CabecalhoTransferencia {
    bool encontrada = false;
    QString origem, destino, data;
};
CabecalhoTransferencia LerTransferencia(frota::db::Query &q, int empresa, int movimento);
// Its products ("ppDBPProduto": CODMOV, EMPCOD, CODPRO, QUAMOV, DATMOV, VALUNI, PRODNOME,
// PRODCODBARRA, COLUMN1 (quantity x unit value), DEPENV, LOCALIZ, USUCON, FABRNOME), by sale unit
// and name.
PipelineGerencial DadosProdutosTransferencia(frota::db::Query &q, int empresa, int movimento);
// The transfers of the selection ("ppDBPMoviment": CODMOVEST, MOVDATA, Retirar, DESTINO,
// QUANTITEN, QUANTTOTA, VALTOTMOV), by code.
PipelineGerencial DadosTransferencias(frota::db::Query &q, const TFiltroTransferencia &filtro);
// The products of the selected transfers ("ppDBPProdutoTotal": CODMOV, CODPRO, DATMOV,
// PRODCODBARRA, PRODNOME, QUAMOV, VALUNI, TOTAL, USUCON, DEPONOME), by product name.
PipelineGerencial DadosProdutosTransferidos(frota::db::Query &q, const TFiltroTransferencia &filtro);
// The products of transfers not received yet, by depot and product ("ppDBPTransfProd": DEPONOME,
// PRODNOME, QTD, CODB): with `enviar`, those leaving a depot of company `empresa`, by destination;
// otherwise those coming to one, by origin.
PipelineGerencial DadosTransferenciasPendentes(frota::db::Query &q, int empresa, bool enviar);

// Sales by month ("ppDBPVendaMes": MES "YYYY/MM", VALOR, CUSTO, LUCRO, MARGE), by month.
PipelineGerencial DadosVendaMes(frota::db::Query &q, const TFiltroVendas &filtro);

// The local file of a product photo stored by the Windows programs, through the path map of
// the program's INI file (Padrao/MapaCaminhos.h). Empty for an empty name.
QString ArquivoFotoProduto(const QString &foto);
