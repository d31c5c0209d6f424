#pragma once
// The 80-column dot-matrix documents of an order: the sale receipt and the quote, the receipt
// with the header the INI switches choose, and the collection slips. Each writes one document on
// the printer, from BeginDoc to its last line; the caller ends it with EndDoc(true), which feeds
// the form out and prints it.

#include <QString>
#include <QTime>
#include <vector>

#include "orderprint/PedidoDados.h"

namespace frota::print {
class DotMatrixPrinter;
}

// What the documents read besides the order's rows.
struct Ajustes80Colunas {
    QString NomeFantasia;           // the company's trade name and phone
    QString FoneEmpresa;
    int ClientePadrao = 0;          // the walk-in customer
    QString MensagemPromocional;
    bool LayoutCor = false;         // the quote's colour layout
    bool Parametro170 = false;      // system parameter 170 is "S": no discount column, net unit prices
    EnderecoDigitado Endereco;      // sale receipt: the address typed for the walk-in customer
    QTime Hora;                     // the time printed on the "HORA" line
    // The print switches of the receipt with the switched header.
    bool ImprimeHora = true;
    bool ImprimeDocumento = true;
    bool ImprimeEndereco = true;
    bool ImprimeCidade = true;
    bool ImprimeLocalEntrega = true;
    int QuantParcelas = 0;          // the order's installment rows, whatever their kind
};

// The sale receipt (`venda`) or the quote.
void ImprimirVendaOuOrcamento80(frota::print::DotMatrixPrinter &p, const DadosPedido &d,
                                const Ajustes80Colunas &a, bool venda);

// The receipt whose header lines the print switches choose, with its payment-condition foot.
void ImprimirCabecalhoComutado80(frota::print::DotMatrixPrinter &p, const DadosPedido &d,
                                 const Ajustes80Colunas &a);

// The payment condition of that receipt's foot.
QString CondicaoPagamento(const CabecalhoPedido &c, const std::vector<ParcelaPedido> &parcelas, int quantParcelas);

// One collection slip per installment of `titulos`, a new page between them.
void ImprimirFichasCobranca80(frota::print::DotMatrixPrinter &p, const CabecalhoPedido &c,
                              const std::vector<ParcelaPedido> &titulos, const Ajustes80Colunas &a);

// The blank lines that bring a document of `linhas` printed lines to the foot of its 33-line page.
int LinhasPreenchimento(int linhas);
