#pragma once
// The data of the smaller reports of the report module: the serial-number list of a sale, the
// purchased products by quantity and value, the 76 mm summary of the day's sales and the paint
// production orders. Data sets by their specified names, pipelines under the user names the
// templates read, openers that take checked values. No window and no print sequence here
// (UDMPrint_Diversos.cpp prints).
//
// Amounts are read exactly and added up in C++; a quotient whose divisor is zero is left empty
// instead of failing.

#include <functional>
#include <memory>
#include <optional>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariantList>
#include <vector>

#include "platform/db/MemoryDataSet.h"

namespace frota::db {
class Connection;
}
namespace frota::report {
class DataSetPipeline;
}

namespace frota::diversos {

// Which purchase entries the purchased-products report adds up (ENTRADA): of a company (0:
// every company), entered between two days (ENTDATA; a missing day leaves that end open), of a
// supplier (0: all) and of a kind of entry (0: all).
struct FiltroCompras {
    int empresa = 0;
    std::optional<QDate> dataInicial;
    std::optional<QDate> dataFinal;
    int fornecedor = 0;
    int tipoEntrada = 0;
};

// The filter as a text of "NOME=valor" pairs separated by ";": EMPRESA, DATAINICIAL and
// DATAFINAL ("aaaa-mm-dd"), FORNECEDOR, TIPOENTRADA; an empty text is no condition. Throws
// RecusaImpressao naming the pair that is wrong.
FiltroCompras lerFiltroCompras(const QString &texto);
QString textoFiltroCompras(const FiltroCompras &filtro);

// SP_VENDA_PRODUTO_REL_LISTAR_QUANT (@EMP, @COD) of the embedded database: one line per whole
// unit sold of each item of the sale (at least one per item), columns ITEM, PRODCODBARRA,
// PRODNOME, SAIDPRODQUANT. Registered again harmlessly.
void RegistrarObjetosDiversos();

// The sales summary's business day: the day of the server's clock, or the day before when the
// clock is before 07:00.
QDate diaDoResumo(const QDateTime &relogioServidor);

class TDadosDiversos {
public:
    explicit TDadosDiversos(frota::db::Connection &relatorio);
    ~TDadosDiversos();
    TDadosDiversos(const TDadosDiversos &) = delete;
    TDadosDiversos &operator=(const TDadosDiversos &) = delete;

    frota::db::MemoryDataSet ADOSPProduto_ListV;      // ITEM, PRODCODBARRA, PRODNOME, SAIDPRODQUANT
    frota::db::MemoryDataSet ADOQProdutosCompradoQV;  // NOME, CODBARRA, CODFABRICANTE, QUANT_ENT, ...
    frota::db::MemoryDataSet ADOQVendasDia;           // PEDIDO, DAT, TIPSAIDNOME, CLIENOME, VALFRETCOB, TOTAL, DESCACER
    frota::db::MemoryDataSet ADOQVendaTotFormaPag;    // FORMPAGTIPO, VALOR
    frota::db::MemoryDataSet ADOQVendaTotTipo;        // TIPSAIDNOME, VALOR
    frota::db::MemoryDataSet ADOQVendaTotHora;        // HORA, VALOR, QUANT
    frota::db::MemoryDataSet ADOQTintoMetriaFormula;  // one row per formula item of the sale
    frota::db::MemoryDataSet ADOQTintoMetriaProdutos; // codigo, nome, ITEM, QTD_FORMULA

    std::shared_ptr<frota::report::DataSetPipeline> ppDBPProduto_ListV;       // "DBPProduto_ListV"
    std::shared_ptr<frota::report::DataSetPipeline> ppDBPProdutosCompradoQV;  // "DBPProdutosCompradoQV"
    std::shared_ptr<frota::report::DataSetPipeline> DBDVendasDia;
    std::shared_ptr<frota::report::DataSetPipeline> DBDVendaTotFormaPag;
    std::shared_ptr<frota::report::DataSetPipeline> DBDVendaTotTipo;
    std::shared_ptr<frota::report::DataSetPipeline> DBDVendaTotHora;
    std::shared_ptr<frota::report::DataSetPipeline> DBDTintoMetriaProdutos;

    // The server's clock for the sales summary; unset, the database is asked.
    std::function<QDateTime()> relogio;

    // The serial-number lines of a sale (SP_VENDA_PRODUTO_REL_LISTAR_QUANT).
    void AbrirListaNroSerie(int empresa, int pedido);
    // The purchased products of the entries the filter takes, one row per product name.
    void AbrirProdutosComprados(const FiltroCompras &filtro);
    // The day's sales of a company over the sale types the user may see, and their totals by
    // payment form, by sale type and by hour. Returns the business day.
    QDate AbrirResumoVendas(int empresa, int usuario);
    // The formula items of a sale; the bases and colourants of one of them.
    void AbrirFormulas(int empresa, int pedido);
    void AbrirProdutosFormula(int empresa, int pedido, int item);

private:
    frota::db::Connection &m_relatorio;
};

} // namespace frota::diversos
