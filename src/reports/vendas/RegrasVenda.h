#pragma once
// The rules of the sale documents' data that are computed in the program rather than in SQL:
// the header's text columns (month names in Portuguese, upper case), the unit-price decimals and
// their display mask, the cash-price factor, the product-name rule of the paint colours and the
// item prices. Pure functions: a NULL text arrives as an empty one, a NULL amount as 0; the
// customer's name and numbers arrive as nothing when no customer is registered under the code.

#include <optional>
#include <QDateTime>
#include <QString>

#include "core/Currency.h"

namespace vendas {

// --- header ------------------------------------------------------------------------------------

// "Janeiro" ... "Dezembro" (with "Março"); empty outside 1 to 12.
QString NomeMes(int mes);
// The programmed delivery: "Entraga programada para " + day + " De " + month + " de " + year
// (the day without a leading zero, the spelling as the documents have always printed it);
// empty without a date.
QString TextoEntrega(const QDateTime &data);
// "C.N.P.J " + CNPJ for a company ('J'), otherwise "C.P.F. " + CPF; empty when that number is
// missing (no customer registered under the sale's code).
QString TextoDocumento(const QString &fisicaJuridica, const std::optional<QString> &cnpj, const std::optional<QString> &cpf);
// The customer's name typed at the sale, or code + " - " + registered name; empty without either
// (the sale's code is no registered customer).
QString TextoCliente(const QString &nomeDigitado, qlonglong codigo, const std::optional<QString> &nome);
// Who took the goods, or "Assinatura" (a signature line) when blank.
QString TextoRetiradoPor(const QString &retiradoPor);
// Town (trailing blanks cut) + " - " + UF + " - CEP " + CEP.
QString TextoComplemento(const QString &cidade, const QString &uf, const QString &cep);
// "Nº " + order.
QString TextoCodVenda(qlonglong pedido);
// The sale's total: products, freight, services and interest, less extra discount and credit.
frota::Currency TotalVenda(frota::Currency produtos, frota::Currency frete, frota::Currency servicos,
                           frota::Currency juros, frota::Currency descontoAdicional, frota::Currency haver);
// TotalVenda of the sale row `saida` is on (a query or procedure read from SAIDA), by its columns
// SAIDVALPROD, VALFRETCOB, TOTSERV, VALJURO, VALDESCADI and VALHAVER.
template <typename Linha>
frota::Currency TotalVendaDaLinha(const Linha &saida)
{
    return TotalVenda(saida.asCurrency(QStringLiteral("SAIDVALPROD")), saida.asCurrency(QStringLiteral("VALFRETCOB")),
                      saida.asCurrency(QStringLiteral("TOTSERV")), saida.asCurrency(QStringLiteral("VALJURO")),
                      saida.asCurrency(QStringLiteral("VALDESCADI")), saida.asCurrency(QStringLiteral("VALHAVER")));
}

// --- items -------------------------------------------------------------------------------------

// Decimals of the unit prices: parameter 119 switched on ("S") gives its value, otherwise 2.
int CasasDecimais(const QString &abilit, frota::Currency valor);
// The display mask of those decimals: 2 or less "#,##0.00", 3 "#,###0.000", 4 "#,####0.0000",
// 5 "#,#####0.00000", 6 and more "#,######0.000000" / "#,#######0.000000" (six decimals at most).
QString MascaraValor(int casas);

// Cash-price factors: one customer has a factor of its own.
inline constexpr qlonglong ClienteFatorProprio = 111975;
inline constexpr frota::Currency FatorAVistaProprio = frota::Currency::fromRaw(9200);   // 0.92
inline constexpr frota::Currency FatorAVistaPadrao = frota::Currency::fromRaw(9500);    // 0.95
// The factor of a sale's customer.
frota::Currency FatorAVista(qlonglong cliente);
// The cash price of a line without quantity: its list price times 0.98.
inline constexpr frota::Currency FatorAVistaSemQuantidade = frota::Currency::fromRaw(9800);

// The printed name of an item: the paint colour's name when the item has one and the colours are
// not hidden; otherwise the name typed at the sale; otherwise the product's.
QString NomeProduto(const QString &nomeCor, const QString &descricao, const QString &nomeProduto, bool ocultarCor);

// One sold line.
struct ItemVenda {
    frota::Currency quantidade;      // SAIDPRODQUANT
    frota::Currency valorUnitario;   // SAIDPRODVALUN (list price)
    frota::Currency jurosItem;       // VALJURP
    frota::Currency descontoItem;    // SAIDPRODVALDESC
    frota::Currency jurosVenda;      // VALJUR, the line's share of the sale's interest
    frota::Currency descontoVenda;   // VALDESAD, its share of the extra discount
};

struct PrecoItem {
    frota::Currency total;        // VLRTOTAL: quantity x price + VALJURP - SAIDPRODVALDESC
    frota::Currency unitario;     // VLR_UNIT
    frota::Currency aVista;       // VLR_AV
    frota::Currency totalAVista;  // TOT_AV
    frota::Currency descAcre;     // DESCACRE: VALJURP - SAIDPRODVALDESC
};

// The printed prices of a line. `descontoVisivel` is the print menu's discount visibility ("S"):
// without it the unit price also absorbs the sale's interest and extra discount (the total does
// not). Unit and cash prices are rounded to 2 decimals, half away from zero, from the exact
// quotient; a line of quantity 0 shows its list price and, as cash price, the list price x 0.98.
PrecoItem PrecoDoItem(const ItemVenda &item, bool descontoVisivel, frota::Currency fator);

// The line total of the sold-plus-returned list: as PrecoItem::total, and without discount
// visibility also with the sale's interest and extra discount.
frota::Currency TotalItemLista(const ItemVenda &item, bool descontoVisivel);

// round(numerador x multiplicador / divisor, 2), half away from zero, without rounding on the
// way; 0 for a zero divisor.
frota::Currency ArredondarQuociente(frota::Currency numerador, frota::Currency multiplicador, frota::Currency divisor);

} // namespace vendas
