// The delivery and table orders' data: the order header with the texts the tickets print, its
// items with their complements, its payments and total lines, and the items of every order of one
// table. Every value reaches SQL as a bound parameter; the texts that the server built from the
// marketplace document are built here, in C++ (reports/delivery/RegrasDelivery.h).

#include "reports/UDMPrint.h"

#include <QDateTime>

#include "core/Integers.h"
#include "platform/db/Query.h"
#include "reports/ColunasDados.h"
#include "reports/RecusaImpressao.h"
#include "reports/delivery/RegrasDelivery.h"
#include "reports/vendas/RegrasVenda.h"

using frota::Currency;
using frota::dados::dinheiro;
using frota::db::DisconnectGuard;
using frota::db::Query;

namespace {

// An item line of the delivery tickets and of the table closing (ADOQVendProd, ADOQProdDiverso).
QVariantList linhaItem(const Query &r)
{
    const Currency quant = r.asCurrency(QStringLiteral("SAIDPRODQUANT"));
    const Currency unit = r.asCurrency(QStringLiteral("SAIDPRODVALUN"));
    // Interest minus discount, so a positive value is a net surcharge and a negative one a net
    // discount. For example, VALJURP 1.00 and SAIDPRODVALDESC 3.00 give -2.00.
    const Currency descAcre = r.asCurrency(QStringLiteral("VALJURP")) - r.asCurrency(QStringLiteral("SAIDPRODVALDESC"));
    // The line total is quantity times unit price, rounded half away from zero, plus the net
    // surcharge. For example, 3 × 2.50 with a discount of 1.00 gives 7.50 - 1.00 = 6.50.
    const Currency total = quant.multiply(unit, frota::Rounding::HalfAwayFromZero) + descAcre;
    // The net unit price is the line total spread over the quantity and rounded to 2 places: 6.50
    // / 3 gives 2.17. A zero quantity keeps the list unit price so nothing is divided by zero, and
    // a division that yields no value gives zero.
    const Currency vlrUnit = quant.isZero()
        ? unit
        : total.divide(quant, frota::Rounding::HalfAwayFromZero).value_or(Currency()).rounded(2, frota::Rounding::HalfAwayFromZero);
    // The ten values go in a fixed order: ITEM as an integer, amounts through dinheiro, texts as
    // strings. Any change here must follow the columns of both item data sets that are filled by
    // this function.
    return {r.field(QStringLiteral("ITEM")).asInt64(), r.asString(QStringLiteral("PRODCODBARRA")), r.asString(QStringLiteral("NOME")),
            r.asString(QStringLiteral("SAIDPRODUNID")), dinheiro(quant), dinheiro(unit), dinheiro(vlrUnit), dinheiro(total),
            dinheiro(descAcre), r.asString(QStringLiteral("SAIPRODOSB"))};
}

// Both item queries share this column list and add their own FROM with the aliases SP and P. NOME
// takes the line's own description unless it is NULL or empty, and then falls back to the product
// name.
const QString kColunasItem = QStringLiteral(
    "SELECT SP.ITEM,P.PRODCODBARRA,CASE COALESCE(SP.DESCRICAO,'') WHEN '' THEN P.PRODNOME ELSE SP.DESCRICAO END AS NOME,"
    "SP.SAIDPRODUNID,SP.SAIDPRODQUANT,SP.SAIDPRODVALUN,SP.VALJURP,SP.SAIDPRODVALDESC,SP.SAIPRODOSB");

} // namespace

void TDMPrint::AbrirTabelasDelivery()
{
    // The same order and company pair feeds every query below and the complements read on scroll.
    const int pedido = pedidoVenda();
    const int empresa = empresaVenda();
    // All five data sets are closed first, so a refusal or failure below does not leave a previous
    // order's rows on show.
    for (vendas::ConjuntoDados *c : {&ADOQVendasDeliv, &ADOQVendProd, &ADOQVendProdComp, &ADOQVendaPagto, &ADOSPTotalVenda})
        c->fechar();

    // The walk-in customer code is read only while it is still empty, and is then kept for later
    // calls. An empty value in PARAMPROG is read again next time.
    if (ClienteConsumidor.trimmed().isEmpty()) {
        // The guard's scope ends with this block, so it covers only this parameter read.
        DisconnectGuard desligar(ADOCExecut);
        ADOQExecut.clear();
        ADOQExecut.add(QStringLiteral("SELECT CLIENT FROM PARAMPROG WHERE EMPCODIGO=:EMP"));
        ADOQExecut.bind(QStringLiteral("EMP"), empresa);
        ADOQExecut.open();
        ClienteConsumidor = ADOQExecut.asString(QStringLiteral("CLIENT")).trimmed();
    }

    ADOCRelatorio.setDisconnected();
    AbrirEmpresa(empresa);
    // The header must be opened before the items, because the complements read on scroll take STAT
    // from ADOQVendasDeliv.
    abrirCabecalhoDelivery(pedido, empresa);

    {
        Query q(ADOCRelatorio);
        q.add(kColunasItem);
        q.add(QStringLiteral("FROM SAIDA_PROD SP LEFT JOIN PRODUTO P ON P.PRODUTO=SP.PRODUTO"));
        // Only items that are not cancelled and have no parent item are listed. Their complements
        // come from the COMPLEMENTOS column when the items are scrolled.
        q.add(QStringLiteral("WHERE SP.EMPCODIGO=:EMP AND SP.PEDIDO=:PED AND SP.CANCEL='N' AND SP.ITEM_PAI=0"));
        q.add(QStringLiteral("ORDER BY SP.ITEM"));
        q.bind(QStringLiteral("EMP"), empresa);
        q.bind(QStringLiteral("PED"), pedido);
        q.open();
        ADOQVendProd.abrir(vendas::LinhasDe(q, linhaItem));
    }
    // Opening the items reaches their first row.
    ADOQVendProdAfterScroll(0);

    {
        Query q(ADOCRelatorio);
        q.add(QStringLiteral("SELECT PARCEL,PARCVAL,PARCVENC,FORMPAGTIPO,FORMA_PAGTO.TITINT"));
        // This is an inner join, so an installment whose FROMPAG has no FORMA_PAGTO row is left
        // out of the payments.
        q.add(QStringLiteral("FROM PARCELSAIDA, FORMA_PAGTO"));
        q.add(QStringLiteral("WHERE EMPCODIGO=:EMP AND PEDIDO=:PED AND PARCELSAIDA.FROMPAG=FORMA_PAGTO.FORMPAG"));
        q.add(QStringLiteral("ORDER BY PARCEL"));
        q.bind(QStringLiteral("EMP"), empresa);
        q.bind(QStringLiteral("PED"), pedido);
        q.open();
        ADOQVendaPagto.abrir(vendas::LinhasDe(q, [](const Query &r) {
            // Each row holds the installment number, its amount, its due date, the payment type
            // and TITINT, in that order.
            return QVariantList{r.field(QStringLiteral("PARCEL")).asInt64(), dinheiro(r.asCurrency(QStringLiteral("PARCVAL"))),
                                r.field(QStringLiteral("PARCVENC")).value(), r.asString(QStringLiteral("FORMPAGTIPO")),
                                r.asString(QStringLiteral("TITINT"))};
        }));
    }

    abrirTotaisVenda(pedido, empresa);
    ADOCRelatorio.setDisconnected();
}

void TDMPrint::abrirCabecalhoDelivery(int pedido, int empresa)
{
    QVariant consumidor;   // NULL: no order is the walk-in customer's
    // The code may carry blanks around it. Text that does not parse leaves consumidor NULL, so no
    // order is treated as the walk-in customer's.
    if (!ClienteConsumidor.trimmed().isEmpty())
        if (const std::optional<qint64> c = frota::ParseInt64(ClienteConsumidor, frota::Blanks::Around))
            consumidor = qlonglong(*c);

    Query q(ADOCRelatorio);
    q.add(QStringLiteral("SELECT S.PEDIDO,S.PEDDATA,S.SAIDATA,S.SAIDOBS,S.DESCSER,S.MAQHORTRAB,S.TOTSERV,S.SAIDVALPROD,"
                         "S.CLIECODIGO,S.VALFRETCOB,V.VENDENOME,S.VALDESCADI,C.ENDENTREG,S.VALJURO,PQ.VALIDNOME,S.QVIAS,"
                         "S.LOCALIZER,S.LOCALIZEREXPIRATION,S.DESCMARKPLACE,F.FORMPAGTIPO,S.DAT_PREV_ENTREG,"
                         "TIPO_SAIDA.TIPSAIDNOME,S.CODMESA,S.VALHAVER,SC.PEDIDO AS DIGITADO,SC.ENDERECO,SC.NUMERO,"
                         "SC.CIDADE,SC.CEP,SC.ESTADO,SC.BAIRRO,SC.COMPLEMENTO,SC.PONT_REF,SC.CELULAR,SC.FONE,S.DESCCLIE,"
                         "C.CLIENOME,C.QUANTCOMPR,I.CLIENOME AS INDICADOR,S.DIPLAYID,T.TIPSER AS STAT,S.VLR_TROCO,"
                         "S.ARQ_JSON"));
    q.add(QStringLiteral("FROM SAIDA S"));
    q.add(QStringLiteral("LEFT JOIN SAIDA_CLIENTE SC ON SC.PEDIDO=S.PEDIDO AND SC.EMPCODIGO=S.EMPCODIGO"));
    q.add(QStringLiteral("LEFT JOIN CLIENTE C ON C.CLIECODIGO=S.CLIECODIGO"));
    q.add(QStringLiteral("LEFT JOIN TIPO_SAIDA ON TIPO_SAIDA.TIPSAID=S.SAIDTIP"));
    q.add(QStringLiteral("LEFT JOIN CLIENTE I ON I.CLIECODIGO=S.VENDEXTR"));
    q.add(QStringLiteral("LEFT JOIN VENDEDOR V ON V.VENDEDOR=S.VENDEDOR"));
    q.add(QStringLiteral("LEFT JOIN TIPO_SERV T ON T.TIPSER=S.CODTIPSERV"));
    q.add(QStringLiteral("LEFT JOIN FORMA_PAGTO F ON F.FORMPAG=S.CONDPAG"));
    q.add(QStringLiteral("LEFT JOIN PARAM_QUANT_IMPRESSAO PQ ON PQ.EMPCOD=S.EMPCODIGO"));
    // Only orders with VENDSTAT 'S' are found. Any other order ends in the refusal below, as does
    // an unknown order.
    q.add(QStringLiteral("WHERE S.EMPCODIGO=:EMP AND S.PEDIDO=:PED AND S.VENDSTAT='S'"));
    q.bind(QStringLiteral("EMP"), empresa);
    q.bind(QStringLiteral("PED"), pedido);
    q.open();
    if (q.eof())
        throw RecusaImpressao(QStringLiteral("Pedido não encontrado"));

    delivery::DocumentoPedido doc;
    try {
        // The order's document is parsed before any field is built. Invalid JSON refuses the print
        // with the order number and the parser's message.
        doc = delivery::LerDocumentoPedido(q.asString(QStringLiteral("ARQ_JSON")));
    } catch (const delivery::JsonInvalido &e) {
        throw RecusaImpressao(QStringLiteral("Pedido %1: %2").arg(pedido).arg(e.mensagem()));
    }
    // The total is computed once from the header row, so VLRTOTAL and the PagamentoD text always
    // show the same amount.
    const Currency total = vendas::TotalVendaDaLinha(q);
    const qlonglong cliente = q.field(QStringLiteral("CLIECODIGO")).asInt64();
    // Both NULL checks are needed so that a NULL client code never matches the walk-in customer,
    // whatever asInt64 returns for it.
    const bool ehConsumidor = !consumidor.isNull() && !q.field(QStringLiteral("CLIECODIGO")).isNull()
                              && cliente == consumidor.toLongLong();
    // A SAIDA_CLIENTE row exists for the order only when DIGITADO is not NULL. Only then is an
    // address text built; otherwise the field is an empty string.
    const bool digitado = !q.field(QStringLiteral("DIGITADO")).isNull();
    // A NULL forecast reaches FormatarData as an invalid QDateTime.
    const QDateTime previsao = q.field(QStringLiteral("DAT_PREV_ENTREG")).isNull()
        ? QDateTime() : q.field(QStringLiteral("DAT_PREV_ENTREG")).asDateTime();

    QVariantList linha;
    // The amounts of the order's document are within range (read above), but what the texts
    // compute from them (change, the amount to send) may not be.
    try {
        // The row follows ADOQVendasDeliv's field list, so each value lands at its field's
        // position. The branches are tried in order: named texts first, then the two dates as raw
        // values, then the component's currency fields, then the three integer codes. Any other
        // name takes the text of the same-named column. A field that is both named above and in
        // the currency list takes the named form.
        for (const QString &campo : ADOQVendasDeliv.campos()) {
            if (campo == QLatin1String("ENTREGPREV"))
                linha << delivery::FormatarData(previsao, QStringLiteral("S"), QStringLiteral("H"));
            else if (campo == QLatin1String("TIPSAIDNOME"))
                linha << delivery::TextoTipoSaida(q.asString(campo), q.field(QStringLiteral("CODMESA")).asInt64());
            else if (campo == QLatin1String("VLRTOTAL"))
                linha << dinheiro(total);
            else if (campo == QLatin1String("ENDERECO"))
                linha << (digitado ? delivery::TextoEndereco(q.asString(QStringLiteral("ENDERECO")), q.asString(QStringLiteral("NUMERO")))
                                   : QString());
            else if (campo == QLatin1String("CLIENTE"))
                linha << delivery::TextoClienteDelivery(ehConsumidor, q.asString(QStringLiteral("DESCCLIE")), cliente,
                                                        q.asString(QStringLiteral("CLIENOME")));
            else if (campo == QLatin1String("COMPRASLOJA"))
                linha << delivery::TextoComprasLoja(q.field(QStringLiteral("QUANTCOMPR")).value());
            else if (campo == QLatin1String("displayId"))
                linha << delivery::TextoDisplayId(q.asString(QStringLiteral("DIPLAYID")));
            else if (campo == QLatin1String("pending"))
                linha << (doc.temPendente ? dinheiro(doc.pendente) : QVariant());
            else if (campo == QLatin1String("CPF"))
                linha << delivery::TextoCPF(doc.documentoCliente);
            else if (campo == QLatin1String("Pagamento"))
                linha << delivery::TextoPagamento(doc);
            else if (campo == QLatin1String("PagamentoD"))
                linha << delivery::TextoPagamentoD(doc, q.asString(QStringLiteral("FORMPAGTIPO")), q.asCurrency(QStringLiteral("VLR_TROCO")),
                                                   total);
            else if (campo == QLatin1String("Operacao"))
                linha << delivery::TextoOperacao(doc);
            else if (campo == QLatin1String("OperacaoD"))
                linha << delivery::TextoOperacaoD(doc);
            else if (campo == QLatin1String("retirar"))
                linha << doc.retirar;
            else if (campo == QLatin1String("agendamento"))
                linha << delivery::TextoAgendamento(doc);
            else if (campo == QLatin1String("PEDDATA") || campo == QLatin1String("SAIDATA"))
                linha << q.field(campo).value();
            else if (vendas::CamposDoComponente("ADOQVendasDeliv").valores.contains(campo))
                linha << dinheiro(q.asCurrency(campo));
            else if (campo == QLatin1String("PEDIDO") || campo == QLatin1String("CLIECODIGO") || campo == QLatin1String("QVIAS"))
                linha << (q.field(campo).isNull() ? QVariant() : QVariant(q.field(campo).asInt64()));
            else
                linha << q.asString(campo);
        }
    } catch (const frota::CurrencyError &e) {
        // One out-of-range amount in any field refuses the whole header, naming the order and the
        // currency error.
        throw RecusaImpressao(QStringLiteral("Pedido %1: os valores do documento do pedido passam do limite dos valores do "
                                             "programa (%2)").arg(pedido).arg(QString::fromUtf8(e.what())));
    }
    // The header is always a single row.
    ADOQVendasDeliv.abrir({linha});
}

void TDMPrint::ADOQVendProdAfterScroll(int linha)
{
    // Closing the complements first means that a row out of range leaves them empty rather than
    // showing the previous item's complements.
    ADOQVendProdComp.fechar();
    if (linha < 0 || linha >= ADOQVendProd.quantidade())
        return;
    const int pedido = pedidoVenda();
    const int empresa = empresaVenda();
    // The item number from the current row selects that item's COMPLEMENTOS text.
    const qlonglong item = ADOQVendProd.valor(QStringLiteral("ITEM"), linha).toLongLong();
    Query q(ADOCRelatorio);
    q.add(QStringLiteral("SELECT COMPLEMENTOS FROM SAIDA_PROD WHERE EMPCODIGO=:EMP AND PEDIDO=:PED AND ITEM=:ITEM"));
    q.bind(QStringLiteral("EMP"), empresa);
    q.bind(QStringLiteral("PED"), pedido);
    q.bind(QStringLiteral("ITEM"), item);
    q.open();
    std::vector<delivery::Complemento> complementos;
    try {
        // The complements are parsed from the item's JSON together with the header's STAT. Invalid
        // JSON refuses the print just as the header does.
        complementos = delivery::Complementos(q.asString(QStringLiteral("COMPLEMENTOS")),
                                              ADOQVendasDeliv.texto(QStringLiteral("STAT")), item);
    } catch (const delivery::JsonInvalido &e) {
        throw RecusaImpressao(QStringLiteral("Pedido %1: %2").arg(pedido).arg(e.mensagem()));
    }
    std::vector<QVariantList> linhas;
    linhas.reserve(complementos.size());
    for (const delivery::Complemento &c : complementos)
        linhas.push_back({c.item, c.produto, c.complemento, c.unidade, c.quantidade, c.precoUnitario, c.total});
    ADOQVendProdComp.abrir(std::move(linhas));
}

void TDMPrint::AbrirTabelasMultiVendas()
{
    // When ListaDePedidos gives no list, the print is refused before any data set is touched.
    const std::optional<QList<qlonglong>> pedidos = delivery::ListaDePedidos(ListaPedidos);
    if (!pedidos)
        throw RecusaImpressao(QStringLiteral("Nenhum pedido informado"));
    // The header comes from the current order, while the items come from every listed order.
    const int pedido = pedidoVenda();
    const int empresa = empresaVenda();
    ADOQVendasDeliv.fechar();
    ADOQProdDiverso.fechar();

    AbrirEmpresa(empresa);
    abrirCabecalhoDelivery(pedido, empresa);

    // One placeholder is made per order, so that each code stays a bound parameter. For three
    // orders this gives IN(:P0,:P1,:P2), and the loop below binds P0 to P2 by the same index.
    QStringList marcas;
    for (int i = 0; i < pedidos->size(); ++i)
        marcas << QStringLiteral(":P%1").arg(i);
    Query q(ADOCRelatorio);
    q.add(kColunasItem);
    q.add(QStringLiteral("FROM SAIDA_PROD SP LEFT JOIN PRODUTO P ON SP.PRODUTO=P.PRODUTO"));
    q.add(QStringLiteral("WHERE SP.CANCEL='N'"));
    q.add(QStringLiteral("AND SP.EMPCODIGO=:EMP"));
    q.add(QStringLiteral("AND SP.PEDIDO IN(") + marcas.join(QLatin1Char(',')) + QStringLiteral(") AND SP.ITEM_PAI=0"));
    // NOME is a CASE: it sorts as a text column only with the collation named.
    q.add(QStringLiteral("ORDER BY ") + ADOCRelatorio.dialect().orderText(QStringLiteral("NOME")));
    q.bind(QStringLiteral("EMP"), empresa);
    for (int i = 0; i < pedidos->size(); ++i)
        q.bind(QStringLiteral("P%1").arg(i), pedidos->at(i));
    q.open();
    // The same row builder as the delivery items gives the table closing the same ten columns.
    ADOQProdDiverso.abrir(vendas::LinhasDe(q, linhaItem));
}
