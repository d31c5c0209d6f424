#pragma once
// The texts of the delivery and table orders that are built in the program rather than in SQL:
// the order header's text columns, read from the order's columns and from the marketplace order
// document (JSON) stored with it; the complements of an item (JSON); the order list of a table;
// the date and money formats of the server functions FN_DATAFORMAT and FN_FORMATV. Pure
// functions: a NULL text arrives as an empty one, a NULL amount as 0.

#include <optional>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>
#include <stdexcept>
#include <vector>

#include "core/Currency.h"

namespace delivery {

// A JSON text that cannot be read ("Documento do pedido ilegível: ...").
class JsonInvalido : public std::runtime_error {
public:
    explicit JsonInvalido(const QString &mensagem) : std::runtime_error(mensagem.toStdString()), m_mensagem(mensagem) {}
    const QString &mensagem() const { return m_mensagem; }

private:
    QString m_mensagem;
};

// --- formats -------------------------------------------------------------------------------------

// FN_DATAFORMAT(value, kind, format): kind 'S' with format 'H' "DD/MM/YYYY HH:MM", kind 'D' with
// format 'D' "DD/MM/YYYY"; an invalid date or another combination gives "".
QString FormatarData(const QDateTime &valor, const QString &tipo, const QString &formato);
// FN_FORMATV(value, 'R'): "R$ #,##0.00"; another kind gives "#,##0.00".
QString FormatarValor(frota::Currency valor, const QString &tipo = QStringLiteral("R"));

// --- the marketplace order document ------------------------------------------------------------

// What the tickets read of the marketplace order document. Absent values are empty texts and
// `tem...` false.
struct DocumentoPedido {
    bool temPendente = false;
    frota::Currency pendente;          // $.payments.pending
    QString documentoCliente;          // $.customer.documentNumber
    QString tipoPedido;                // $.orderType
    QString mesa;                      // $.indoor.table
    bool temTotal = false;
    frota::Currency total;             // $.total
    QString retirar;                   // $.retirar, as text ("true", "false")
    QString agendamento;               // $.agendamento, as text
    QString horaAgendada;              // $.hora_agendada
    // The first of $.payments.methods: several methods still give one header row.
    bool temMetodo = false;
    QString metodo;                    // $.method
    QString tipoMetodo;                // $.type
    QString bandeira;                  // $.card.brand
    bool temTroco = false;
    frota::Currency trocoPara;         // $.cash.changeFor
    // $.pagamento: the order's own payment document.
    bool temPagamento = false;
    QString nomePagamento;             // $.name_pay
    QString metodoPagamento;           // $.method_pay
    QString bandeiraPagamento;         // $.band_pay
    QString tipoPagamento;             // $.type_pay
    bool temTrocoPagamento = false;
    frota::Currency trocoPagamento;    // $.troco_para
};

// Reads the document; an empty or blank text is an order without one. JsonInvalido for a text
// that is not a JSON object.
DocumentoPedido LerDocumentoPedido(const QString &json);

// --- the header's texts -----------------------------------------------------------------------------

// The sale type in upper case, then " " + the table when the table is not 0.
QString TextoTipoSaida(const QString &tipo, qlonglong mesa);
// Street + ", " + number.
QString TextoEndereco(const QString &rua, const QString &numero);
// The walk-in customer: the name typed at the order, or "CONSUMIDOR" when blank; any other
// customer: code + " - " + name.
QString TextoClienteDelivery(bool consumidor, const QString &nomeDigitado, qlonglong codigo, const QString &nome);
// "Primeiro pedido na sua loja" for none (NULL or 0), else n + " pedidos na sua loja".
QString TextoComprasLoja(const QVariant &quantidade);
// "PEDIDO #" + the marketplace's order number; nothing without a number (text + NULL).
QString TextoDisplayId(const QString &displayId);
// "Incluri CPF na Nota Fiscal: " + the customer's document number; nothing without one.
QString TextoCPF(const QString &documento);
// The payment by the marketplace method (the first one).
QString TextoPagamento(const DocumentoPedido &d);
// The payment by the order's own payment document; without one, by the order's payment form and
// the change it asked for (`trocoPedido`, VLR_TROCO) against its total.
QString TextoPagamentoD(const DocumentoPedido &d, const QString &formaPagamento, frota::Currency trocoPedido,
                        frota::Currency totalPedido);
// By $.orderType: delivery, take-out or the indoor table.
QString TextoOperacao(const DocumentoPedido &d);
// By $.retirar.
QString TextoOperacaoD(const DocumentoPedido &d);
// "AGENDADO PARA AS " + the scheduled hour; "" when $.agendamento is "false" or there is no hour.
QString TextoAgendamento(const DocumentoPedido &d);

// --- complements -----------------------------------------------------------------------------------

struct Complemento {
    qlonglong item = 0;
    qlonglong produto = 0;
    QString complemento;      // 50 characters at most
    QString unidade;          // 50 characters at most
    QVariant quantidade;      // integer, or NULL on the empty row
    QVariant precoUnitario;   // Currency, or NULL
    QVariant total;           // Currency (2 decimals), or NULL
};

// The complements of item `item` from its JSON array. Service type "I" (marketplace): every entry
// (name, unit, quantity, unitPrice, price). Otherwise the entries whose "qtd" is above 0 (nome,
// unid, qtd, valor as unit price and total), or one empty row when there is none. JsonInvalido
// for a text that is not a JSON array; an empty text has no entries.
std::vector<Complemento> Complementos(const QString &json, const QString &tipoServico, qlonglong item);

// --- the orders of a table -----------------------------------------------------------------------

// "12, 15,18" as whole numbers (blanks around each allowed); nullopt when the list is empty or
// any entry is not a positive whole number.
std::optional<QList<qlonglong>> ListaDePedidos(const QString &lista);

} // namespace delivery
