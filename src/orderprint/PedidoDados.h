#pragma once
// One order as the order print form reads it: the header, the items, the returned items, the
// installments and the address typed for a walk-in customer, held in memory once they are read,
// so that every document and every copy walks them from the first row. The data sets' computed
// columns are worked out here, in fixed point, rather than in SQL (where a NULL or a quantity of
// 0 would void the whole column).

#include <QDate>
#include <QDateTime>
#include <QString>
#include <vector>

#include "core/Currency.h"

namespace frota::db {
class DataSet;
}

// The order header (IBQPedido).
struct CabecalhoPedido {
    bool encontrado = false;    // the header query found the order
    int PEDIDO = 0;
    QDateTime SAIDATA;
    frota::Currency VALDESCADI;
    QString CLIENOME;
    QString VENDENOME;
    QString TIPSAIDNOME;
    frota::Currency VALHAVER;
    QString GERVEND;
    int CLIECODIGO = 0;
    frota::Currency SAIDVALPROD;
    frota::Currency VALFRETCOB;
    frota::Currency TOTSERV;
    frota::Currency VALJURO;
    frota::Currency SAIDVALDESC;
    frota::Currency ACRESCI;
    QString CLIEFISIJUR;
    QString CLIERG;
    QString CLIEIE;
    QString CLIECPF;
    QString CLIECNPJ;
    QString CLIECEP;
    QString CLIECIDADE;
    QString CLIEUF;
    QString CLIEENDERECO;
    QString CLIEBAIRRO;
    QString CLIEFONE1;
    QString PAGAMENT;
    int MAQCOD = 0;
    QString DESCCLIE;
    QString ENDENTREG;
    QString RETIRADPOR;
    int QVIAS = 0;
    QString IDICADOR;           // the technician's name (the customer named by VENDEXTR)
    QString IMP_INFOR;

    // The order total: products, freight, services and interest, less the additional discount
    // and the credit used (a NULL part counts as 0).
    frota::Currency total() const;
};

// An item (IBQProd for the 80-column documents, ADOQProdVen for the 40-column receipt).
struct ItemPedido {
    QString PRODUTO;            // product code, as text
    frota::Currency SAIDPRODQUANT;
    QString SAIDPRODUNID;
    QString NROSERIE;
    frota::Currency SAIDPRODVALDESC;
    int ITEM = 0;
    QString PRODCODBARRA;
    QString LOCALIZ;
    QString CORDES;
    frota::Currency VALDESAD;
    frota::Currency SAIDPRODVALUN;
    QString FABRNOME;
    QString descricao;          // DESCRICAO, or PRODNOME when DESCRICAO is empty
    QString SUBGNOME;
    QString PROMOCAO;
    frota::Currency total;      // the item total of the document's formula
    frota::Currency unitario;   // the total divided by the quantity (the unit price at quantity 0)
};

// A returned item (ADOQProdDev).
struct ItemDevolvido {
    QString SAIDPRODUNID;
    frota::Currency SAIDPRODVALUN;
    frota::Currency SAIDPRODVALDESC;
    QString PRODCODBARRA;
    frota::Currency SAIDPRODQUANT;
    QString CORDES;
    QString PRODUTO;
    QString FABRNOME;
    QString descricao;
    QString LOCALIZ;
    frota::Currency total;      // quantity times unit price, plus ACRESCI, less the discount
    // The 80-column unit value: the total divided by the quantity.
    frota::Currency unitarioTotal;
    // The 40-column unit value: quantity times unit price less the discount, divided by the
    // quantity.
    frota::Currency unitarioLiquido;
};

// An installment (ADOQParcel, ADOQPacelaTit).
struct ParcelaPedido {
    int PARCEL = 0;
    frota::Currency PARCVAL;
    QDate PARCVENC;
    QString FORMPAGTIPO;
    QString TITINT;
};

// The address typed on the order for a walk-in customer (ADOQEndereco).
struct EnderecoDigitado {
    bool existe = false;
    QString ENDERECO;
    QString CEP;
    QString BAIRRO;
    QString CIDADE;
    QString ESTADO;
    QString FONE;
    QString CELULAR;
    QString EMAIL;
};

// The item total of the 80-column documents: quantity times unit price, plus the item's share of
// the order's interest (VALJUR) and its own interest (VALJURP), less its discount.
frota::Currency TotalItem80Colunas(frota::Currency quantidade, frota::Currency unitario, frota::Currency valJur,
                                   frota::Currency valJurP, frota::Currency desconto);
// The item total of the 40-column receipt: the same without the order's interest (VALJUR).
frota::Currency TotalItem40Colunas(frota::Currency quantidade, frota::Currency unitario, frota::Currency valJurP,
                                   frota::Currency desconto);
// A value divided by the quantity; at quantity 0, `semQuantidade` (the unit price as stored).
frota::Currency PorQuantidade(frota::Currency valor, frota::Currency quantidade, frota::Currency semQuantidade);

// The rows of the data sets, read from the current row to the end. Columns as the form's
// queries name them; a NULL text reads as empty, a NULL amount as 0.
CabecalhoPedido LerCabecalho(frota::db::DataSet &q);
// `formula80`: the 80-column item total (with VALJUR), else the 40-column one.
std::vector<ItemPedido> LerItens(frota::db::DataSet &q, bool formula80);
std::vector<ItemDevolvido> LerDevolvidos(frota::db::DataSet &q);
std::vector<ParcelaPedido> LerParcelas(frota::db::DataSet &q);
EnderecoDigitado LerEndereco(frota::db::DataSet &q);

// The order as loaded.
struct DadosPedido {
    CabecalhoPedido cabecalho;
    std::vector<ItemPedido> itens;
    std::vector<ItemDevolvido> devolvidos;
    std::vector<ParcelaPedido> parcelas;
};
