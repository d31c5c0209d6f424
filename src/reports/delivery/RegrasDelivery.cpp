/*
 * Turns the order's columns and the marketplace order document into the ticket's header texts, and
 * an item's complement array into rows. The helpers texto, valor and caminho read the JSON:
 * caminho walks a key path, texto gives scalars as text and valor gives amounts. A value of the
 * wrong type therefore reads as absent, while a text that does not parse or an amount out of range
 * raises JsonInvalido. LerDocumentoPedido fills a DocumentoPedido once, and the Texto... functions
 * only choose among its fields, never touching JSON themselves.
 */
#include "reports/delivery/RegrasDelivery.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include "core/Formats.h"
#include "core/Integers.h"

using frota::Currency;

namespace delivery {

namespace {

// A JSON value as the server's JSON_VALUE gives it: strings as they are, numbers and booleans as
// their text; objects, arrays and null are absent (empty).
QString texto(const QJsonValue &v)
{
    // The type switch decides which values count as present; a number's text is what QVariant
    // gives for the double.
    switch (v.type()) {
    case QJsonValue::String:
        return v.toString();
    case QJsonValue::Bool:
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double:
        return v.toVariant().toString();
    default:
        return {};
    }
}

// An amount given as a number or as a numeric text; nullopt when absent or not a number. A
// number beyond the range of amounts cannot be printed as it stands: JsonInvalido names the
// field, after `ilegivel` ("Documento do pedido ilegível").
std::optional<Currency> valor(const QJsonValue &v, const QString &ilegivel, const char *campo)
{
    // Null, objects, arrays, booleans and missing keys are all an absent amount, not an error.
    if (!v.isDouble() && !v.isString())
        return std::nullopt;
    // A numeric text is trimmed before conversion; an amount a conversion cannot hold surfaces as
    // CurrencyError and is turned into JsonInvalido below.
    try {
        if (v.isDouble())
            return Currency::fromVariant(v.toVariant());
        return Currency::fromNumberText(v.toString().trimmed());
    } catch (const frota::CurrencyError &) {
        // The message quotes at most 40 characters of the value, so a long text cannot swell it.
        throw JsonInvalido(QStringLiteral("%1: o valor do campo \"%2\" (%3) passa do limite dos valores do programa.")
                               .arg(ilegivel, QString::fromLatin1(campo), texto(v).trimmed().left(40)));
    }
}

// Follows the keys in turn; a step that lands on a non-object ends with an empty value, so
// payments.pending of {"payments": 5} reads as absent rather than failing.
QJsonValue caminho(const QJsonObject &o, std::initializer_list<const char *> partes)
{
    QJsonValue v = o;
    for (const char *p : partes) {
        if (!v.isObject())
            return {};
        // A missing key gives an undefined value, which the next step or the caller treats as
        // absent.
        v = v.toObject().value(QLatin1String(p));
    }
    return v;
}

// Parses the text as UTF-8; any parse error throws JsonInvalido naming `oQue` and Qt's error text,
// so no caller works on a half-read document.
QJsonDocument ler(const QString &json, const QString &oQue)
{
    QJsonParseError erro;
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8(), &erro);
    if (erro.error != QJsonParseError::NoError)
        throw JsonInvalido(QStringLiteral("%1 ilegível: %2.").arg(oQue, erro.errorString()));
    return doc;
}

// For example, troco 50 against base 32.50 gives `inicio`, 50.00 formatted with "R$ ", " ENVIAR ",
// then 17.50; a base above the change makes the second amount negative.
QString textoTroco(const QString &inicio, Currency troco, Currency base)
{
    return inicio + FormatarValor(troco) + QStringLiteral(" ENVIAR ") + FormatarValor(troco - base);
}

const QString kOnline = QStringLiteral("Pedido pago online não cobrar do cliente - ");

} // namespace

// Kind and format are trimmed and compared in any case, so " s " with "h" counts as S/H.
QString FormatarData(const QDateTime &valor, const QString &tipo, const QString &formato)
{
    if (!valor.isValid())
        return {};
    const QString t = tipo.trimmed().toUpper();
    const QString f = formato.trimmed().toUpper();
    if (t == QLatin1String("S") && f == QLatin1String("H"))
        return frota::FormatDateTime(QStringLiteral("DD/MM/YYYY hh:nn"), valor);
    if (t == QLatin1String("D") && f == QLatin1String("D"))
        return frota::FormatDateTime(QStringLiteral("DD/MM/YYYY"), valor);
    return {};
}

// The number always has two decimals and grouping; only kind "R", trimmed and in any case, adds
// the "R$ " prefix.
QString FormatarValor(Currency valor, const QString &tipo)
{
    const QString numero = frota::FormatFloat(QStringLiteral("#,##0.00"), valor);
    return tipo.trimmed().toUpper() == QLatin1String("R") ? QStringLiteral("R$ ") + numero : numero;
}

DocumentoPedido LerDocumentoPedido(const QString &json)
{
    DocumentoPedido d;
    // A blank text gives the default document: every tem... flag false and every text empty.
    if (json.trimmed().isEmpty())
        return d;
    const QJsonDocument doc = ler(json, QStringLiteral("Documento do pedido"));
    const QString kDocumento = QStringLiteral("Documento do pedido ilegível");
    // Valid JSON that is an array or a scalar is still refused.
    if (!doc.isObject())
        throw JsonInvalido(QStringLiteral("Documento do pedido ilegível: não é um objeto JSON."));
    const QJsonObject o = doc.object();

    // Each amount read here can throw JsonInvalido from valor when out of range, which aborts the
    // whole read.
    if (const std::optional<Currency> p = valor(caminho(o, {"payments", "pending"}), kDocumento, "payments.pending")) {
        d.temPendente = true;
        d.pendente = *p;
    }
    d.documentoCliente = texto(caminho(o, {"customer", "documentNumber"}));
    d.tipoPedido = texto(caminho(o, {"orderType"}));
    d.mesa = texto(caminho(o, {"indoor", "table"}));
    if (const std::optional<Currency> t = valor(caminho(o, {"total"}), kDocumento, "total")) {
        d.temTotal = true;
        d.total = *t;
    }
    d.retirar = texto(caminho(o, {"retirar"}));
    d.agendamento = texto(caminho(o, {"agendamento"}));
    d.horaAgendada = texto(caminho(o, {"hora_agendada"}));

    // Only the first entry counts, and only when it is an object; a list that starts with a string
    // leaves temMetodo false.
    const QJsonValue metodos = caminho(o, {"payments", "methods"});
    if (metodos.isArray() && !metodos.toArray().isEmpty() && metodos.toArray().first().isObject()) {
        const QJsonObject m = metodos.toArray().first().toObject();
        d.temMetodo = true;
        d.metodo = texto(m.value(QLatin1String("method")));
        d.tipoMetodo = texto(m.value(QLatin1String("type")));
        d.bandeira = texto(caminho(m, {"card", "brand"}));
        if (const std::optional<Currency> c = valor(caminho(m, {"cash", "changeFor"}), kDocumento, "payments.methods.cash.changeFor")) {
            d.temTroco = true;
            d.trocoPara = *c;
        }
    }

    // Read only when $.pagamento is an object; otherwise temPagamento stays false and
    // TextoPagamentoD builds its text from the order's columns.
    const QJsonValue pagamento = o.value(QLatin1String("pagamento"));
    if (pagamento.isObject()) {
        const QJsonObject p = pagamento.toObject();
        d.temPagamento = true;
        d.nomePagamento = texto(p.value(QLatin1String("name_pay")));
        d.metodoPagamento = texto(p.value(QLatin1String("method_pay")));
        d.bandeiraPagamento = texto(p.value(QLatin1String("band_pay")));
        d.tipoPagamento = texto(p.value(QLatin1String("type_pay")));
        if (const std::optional<Currency> c = valor(p.value(QLatin1String("troco_para")), kDocumento, "pagamento.troco_para")) {
            d.temTrocoPagamento = true;
            d.trocoPagamento = *c;
        }
    }
    return d;
}

// For example, ("balcao", 0) gives "BALCAO" and ("mesa", 7) gives "MESA 7".
QString TextoTipoSaida(const QString &tipo, qlonglong mesa)
{
    const QString t = tipo.toUpper();
    return mesa != 0 ? t + QLatin1Char(' ') + QString::number(mesa) : t;
}

QString TextoEndereco(const QString &rua, const QString &numero)
{
    return rua + QStringLiteral(", ") + numero;
}

QString TextoClienteDelivery(bool consumidor, const QString &nomeDigitado, qlonglong codigo, const QString &nome)
{
    // A name of blanks only counts as none, but a non-blank name is returned untrimmed.
    if (consumidor)
        return nomeDigitado.trimmed().isEmpty() ? QStringLiteral("CONSUMIDOR") : nomeDigitado;
    return QString::number(codigo) + QStringLiteral(" - ") + nome;
}

QString TextoComprasLoja(const QVariant &quantidade)
{
    // NULL counts as 0, so it prints the first-order text.
    const qlonglong n = quantidade.isNull() ? 0 : quantidade.toLongLong();
    if (n == 0)
        return QStringLiteral("Primeiro pedido na sua loja");
    return QString::number(n) + QStringLiteral(" pedidos na sua loja");
}

QString TextoDisplayId(const QString &displayId)
{
    if (displayId.trimmed().isEmpty())
        return {};
    return QStringLiteral("PEDIDO #") + displayId;
}

QString TextoCPF(const QString &documento)
{
    if (documento.trimmed().isEmpty())
        return {};
    return QStringLiteral("Incluri CPF na Nota Fiscal: ") + documento;
}

QString TextoPagamento(const DocumentoPedido &d)
{
    if (!d.temMetodo)
        return {};
    const QString tipo = d.tipoMetodo.toUpper();
    if (tipo == QLatin1String("ONLINE"))
        return kOnline + d.bandeira;
    if (tipo != QLatin1String("OFFLINE"))
        return {};
    const QString metodo = d.metodo.toUpper();
    if (metodo == QLatin1String("CASH")) {
        // The change is set against payments.pending, which stays 0 when absent, so the difference
        // then equals the whole change.
        if (d.temTroco && !d.trocoPara.isZero())
            return textoTroco(QStringLiteral("DINHEIRO TROCO PRA "), d.trocoPara, d.pendente);
        return QStringLiteral("DINHEIRO");
    }
    if (metodo == QLatin1String("CREDIT"))
        return QStringLiteral("CREDITO - ") + d.bandeira + QStringLiteral(" (MAQUINA)");
    // Every offline method other than CASH and CREDIT, an empty one included, prints as debit.
    return QStringLiteral("DEBITO - ") + d.bandeira + QStringLiteral(" (MAQUINA)");
}

QString TextoPagamentoD(const DocumentoPedido &d, const QString &formaPagamento, Currency trocoPedido, Currency totalPedido)
{
    // Without the order's own payment document, for example "Pagamento em DINHEIRO", with the
    // change part added only when trocoPedido is not 0.
    if (!d.temPagamento) {
        QString t = QStringLiteral("Pagamento em ") + formaPagamento;
        if (!trocoPedido.isZero())
            t += textoTroco(QStringLiteral(" TROCO PRA "), trocoPedido, totalPedido);
        return t;
    }
    const QString tipo = d.tipoPagamento.toUpper();
    const QString metodo = d.metodoPagamento.toUpper();
    if (tipo == QLatin1String("ONLINE"))
        return kOnline + d.nomePagamento;
    if (tipo == QLatin1String("OFFLINE") && metodo == QLatin1String("CASH")) {
        // The document's $.total, when present, wins over the order's total column as the base of
        // the change.
        const Currency total = d.temTotal ? d.total : totalPedido;
        if (d.temTrocoPagamento && !d.trocoPagamento.isZero())
            return textoTroco(QStringLiteral("DINHEIRO TROCO PRA "), d.trocoPagamento, total);
        return QStringLiteral("DINHEIRO");
    }
    // CARD is matched whatever the type, so an offline or typeless card payment gets "(MAQUINA)";
    // any other method prints its name alone.
    if (metodo == QLatin1String("CARD"))
        return d.nomePagamento + QStringLiteral(" (MAQUINA)");
    return d.nomePagamento;
}

QString TextoOperacao(const DocumentoPedido &d)
{
    const QString tipo = d.tipoPedido.toUpper();
    if (tipo == QLatin1String("DELIVERY"))
        return QStringLiteral("Entregar no endereço");
    if (tipo == QLatin1String("TAKEOUT"))
        return QStringLiteral("Cliente vai retirar");
    if (tipo == QLatin1String("INDOOR"))
        return QStringLiteral("Entregar - ") + d.mesa;
    return {};
}

QString TextoOperacaoD(const DocumentoPedido &d)
{
    // The comparison is exact and lower case, as texto gives booleans; a string "True" matches
    // neither and gives "".
    if (d.retirar == QLatin1String("false"))
        return QStringLiteral("Entregar no endereço");
    if (d.retirar == QLatin1String("true"))
        return QStringLiteral("Cliente vai retirar");
    return {};
}

QString TextoAgendamento(const DocumentoPedido &d)
{
    // Only an explicit "false" says the order is not scheduled; without an hour there is nothing
    // to print.
    if (d.agendamento == QLatin1String("false") || d.horaAgendada.isEmpty())
        return {};
    return QStringLiteral("AGENDADO PARA AS ") + d.horaAgendada;
}

std::vector<Complemento> Complementos(const QString &json, const QString &tipoServico, qlonglong item)
{
    QJsonArray entradas;
    if (!json.trimmed().isEmpty()) {
        const QJsonDocument doc = ler(json, QStringLiteral("Complementos do item %1").arg(item));
        if (!doc.isArray())
            throw JsonInvalido(QStringLiteral("Complementos do item %1 ilegíveis: não são uma lista JSON.").arg(item));
        entradas = doc.array();
    }
    const QString ilegiveis = QStringLiteral("Complementos do item %1 ilegíveis").arg(item);
    const auto quantidade = [&](const QJsonValue &v, const char *campo) -> QVariant {
        const std::optional<Currency> q = valor(v, ilegiveis, campo);
        if (!q)
            return {};
        // Integer division of the raw values truncates toward zero, so a quantity of 2.7 becomes 2
        // and -1.5 becomes -1.
        return QVariant(qlonglong(q->raw() / Currency::fromInt(1).raw()));
    };
    const auto moeda = [&](const QJsonValue &v, const char *campo, bool duasCasas) -> QVariant {
        const std::optional<Currency> q = valor(v, ilegiveis, campo);
        if (!q)
            return {};
        try {
            // Rounding to two decimals half away from zero (12.345 to 12.35) can itself overflow;
            // that is reported as JsonInvalido without the value.
            return QVariant::fromValue(duasCasas ? q->rounded(2, frota::Rounding::HalfAwayFromZero) : *q);
        } catch (const frota::CurrencyError &) {
            throw JsonInvalido(QStringLiteral("%1: o valor do campo \"%2\" passa do limite dos valores do programa.")
                                   .arg(ilegiveis, QString::fromLatin1(campo)));
        }
    };

    std::vector<Complemento> out;
    if (tipoServico.trimmed().toUpper() == QLatin1String("I")) {
        for (const QJsonValue &e : entradas) {
            // A non-object entry reads as an empty object, giving a row of empty texts and NULL
            // amounts rather than an error.
            const QJsonObject o = e.toObject();
            out.push_back({item, 0, texto(o.value(QLatin1String("name"))).left(50), texto(o.value(QLatin1String("unit"))).left(50),
                           quantidade(o.value(QLatin1String("quantity")), "quantity"),
                           moeda(o.value(QLatin1String("unitPrice")), "unitPrice", false),
                           moeda(o.value(QLatin1String("price")), "price", true)});
        }
        return out;
    }
    for (const QJsonValue &e : entradas) {
        const QJsonObject o = e.toObject();
        const std::optional<Currency> qtd = valor(o.value(QLatin1String("qtd")), ilegiveis, "qtd");
        // Entries whose qtd is absent, not a number, zero or negative are skipped, but an
        // out-of-range qtd still throws.
        if (!qtd || *qtd <= Currency())
            continue;
        // The one "valor" field feeds both price columns: unchanged as unit price, rounded to two
        // decimals as total.
        out.push_back({item, 0, texto(o.value(QLatin1String("nome"))).left(50), texto(o.value(QLatin1String("unid"))).left(50),
                       quantidade(o.value(QLatin1String("qtd")), "qtd"), moeda(o.value(QLatin1String("valor")), "valor", false),
                       moeda(o.value(QLatin1String("valor")), "valor", true)});
    }
    // The placeholder row keeps the item on the ticket with NULL quantity and prices.
    if (out.empty())
        out.push_back({item, 0, QString(), QString(), QVariant(), QVariant(), QVariant()});
    return out;
}

std::optional<QList<qlonglong>> ListaDePedidos(const QString &lista)
{
    QList<qlonglong> pedidos;
    if (lista.trimmed().isEmpty())
        return std::nullopt;
    for (const QString &parte : lista.split(QLatin1Char(','))) {
        // Blanks around each part are allowed and a sign is refused; a failed part or 0 rejects
        // the whole list, so "12,0" gives nullopt.
        const std::optional<qint64> n = frota::ParseInt64(parte, frota::Blanks::Around, frota::Sign::Refused);
        if (!n || *n <= 0)
            return std::nullopt;
        pedidos << *n;
    }
    return pedidos;
}

} // namespace delivery
