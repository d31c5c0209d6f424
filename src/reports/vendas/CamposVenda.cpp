// The fields of the sale documents' data sets: what each opener delivers and the reports (A4
// layouts, tickets, receipts) read by name. Besides the fields of the original data sets:
// VENDEDOR (the seller's code as text) and RETIRADPOR_VENDA (who took the goods as stored, where
// RETIRADPOR prints "Assinatura" for a blank one) in the header; VALHAVER (the credit used) too.

#include <QHash>

#include "reports/vendas/ConjuntoDados.h"

namespace vendas {

namespace {

QStringList lista(const char *texto)
{
    return QString::fromLatin1(texto).split(QLatin1Char(','), Qt::SkipEmptyParts);
}

QHash<QString, Campos> definicoes()
{
    QHash<QString, Campos> d;
    d.insert("ADOQVendas",
             {lista("PEDIDO,PEDDATA,SAIDATA,SAIDOBS,DESCSER,MAQHORTRAB,TOTSERV,SAIDVALPROD,CLIECODIGO,MAQCOD,"
                    "VALFRETCOB,VENDENOME,VENDEDOR,VALDESCADI,ENDENTREG,VALJURO,VALHAVER,TIPSAIDNOME,VLRTOTAL,"
                    "CLIEENDERECO,CLIECIDADE,CLIECEP,CLIEUF,CLIEBAIRRO,COMPLENDER,PONTOREF,CLIEFONE1,DOCUMENTO,"
                    "CLIENTE,RETIRADPOR,RETIRADPOR_VENDA,COMPLEMENTO,CODVENDA,ENTREGA,INDICADOR,DAT,HORA,"
                    "TEXTOIMPREVENDA,VALIDNOME,QVIAS,VENDAV,ORCASN,SAIDVALDESC"),
              lista("MAQHORTRAB,TOTSERV,SAIDVALPROD,VALFRETCOB,VALDESCADI,VALJURO,VALHAVER,VLRTOTAL,SAIDVALDESC")});
    d.insert("ADOQProdVend",
             {lista("SAIDPRODQUANT,SAIDPRODUNID,SAIDPRODVALUN,ITEM,PRODCODBARRA,VLR_UNIT,VLRTOTAL,COR,FABRNOME,"
                    "DESCACRE,NOME,LOCALIZ,GRUPNOME,SAIPRODOSB,PROMOCAO,VLR_AV,TOT_AV"),
              lista("SAIDPRODQUANT,SAIDPRODVALUN,VLR_UNIT,VLRTOTAL,DESCACRE,VLR_AV,TOT_AV")});
    d.insert("ADOQProdDev",
             {lista("SAIDPRODUNID,SAIDPRODVALUN,PRODCODBARRA,SAIDPRODQUANT,VLRTOTAL,DESCACRE,COR,FABRNOME,NOME,"
                    "LOCALIZ,GRUPNOME,VLR_UNIT,VLR_AV,TOT_AV"),
              lista("SAIDPRODVALUN,SAIDPRODQUANT,VLRTOTAL,DESCACRE,VLR_UNIT,VLR_AV,TOT_AV")});
    d.insert("ADOQVParcel", {lista("PARCEL,PARCVAL,PARCVENC,FORMPAGTIPO,TITINT"), lista("PARCVAL")});
    // COLUMN1 the value net of discount, COLUMN2 the time spent, COLUMN3 the extra line,
    // COLUMN4 the technicians.
    d.insert("ADOQVServico",
             {lista("QUANT,VALUNI,TIPSERV,DATINI,DATFIM,DATVENC,TERCEIRO,CONCLUIDO,SERVDESC,COLUMN1,VALTEC,"
                    "COLUMN2,COLUMN3,COLUMN4,DESCVLR,CODSERV"),
              lista("QUANT,VALUNI,COLUMN1,VALTEC,DESCVLR")});
    d.insert("ADOQVendVeic", {lista("PLACA,MARDES,MODDES,MAQANO,CORDES,ANOMOD"), {}});
    // COLUMN1 street and number, COLUMN2 town, UF and CEP.
    d.insert("ADOQEndereco", {lista("COLUMN1,COLUMN2,BAIRRO,COMPLE,REFERE,ENDDES"), {}});
    d.insert("ADOQTelefone", {lista("FONE,OBS,FONDES"), {}});
    d.insert("ADOSPTotalVenda", {lista("DESCR,VAL"), lista("VAL")});
    d.insert("ADOQProdVenDev",
             {lista("TIPO,ITEM,PRODCODBARRA,DESCRICAO,FABRNOME,LOCALIZ,SAIDPRODUNID,SAIDPRODQUANT,VALUNIT,VALDESC,"
                    "TOTAL,SAIPRODOSB"),
              lista("SAIDPRODQUANT,VALUNIT,VALDESC,TOTAL")});
    d.insert("ADOSPVendaMensagem", {lista("MENSSG,SEGIMP"), {}});
    d.insert("ADOQPesagemVenda",
             {lista("PEDIDO,SAIDATA,PRODNOME,CLIENOME,RETIRADPOR,TARA,BRUTO,LIQUIDO,SAIDOBS,PLACA,DESVIA,CLIECEP,"
                    "CLIECIDADE,CLIEUF,CLIEENDERECO,CLIEBAIRRO,COMPEND,DESCQUANT"),
              lista("TARA,BRUTO,LIQUIDO")});
    // Delivery and table orders: the header with its texts, the items (also the items of the
    // orders of a table), an item's complements and the payments.
    d.insert("ADOQVendasDeliv",
             {lista("PEDIDO,PEDDATA,SAIDATA,SAIDOBS,DESCSER,MAQHORTRAB,TOTSERV,SAIDVALPROD,CLIECODIGO,VALFRETCOB,"
                    "VENDENOME,VALDESCADI,ENDENTREG,VALJURO,VALIDNOME,QVIAS,LOCALIZER,LOCALIZEREXPIRATION,"
                    "DESCMARKPLACE,FORMPAGTIPO,ENTREGPREV,TIPSAIDNOME,VLRTOTAL,ENDERECO,CIDADE,CEP,ESTADO,BAIRRO,"
                    "COMPLEMENTO,PONT_REF,CELULAR,FONE,CLIENTE,COMPRASLOJA,INDICADOR,displayId,pending,CPF,STAT,"
                    "Pagamento,PagamentoD,Operacao,OperacaoD,retirar,agendamento"),
              lista("MAQHORTRAB,TOTSERV,SAIDVALPROD,VALFRETCOB,VALDESCADI,VALJURO,VLRTOTAL,pending")});
    const Campos itens{lista("ITEM,PRODCODBARRA,NOME,SAIDPRODUNID,SAIDPRODQUANT,SAIDPRODVALUN,VLR_UNIT,VLRTOTAL,DESCACRE,"
                             "SAIPRODOSB"),
                       lista("SAIDPRODQUANT,SAIDPRODVALUN,VLR_UNIT,VLRTOTAL,DESCACRE")};
    d.insert("ADOQVendProd", itens);
    d.insert("ADOQProdDiverso", itens);
    // The complements come as Currency already; an item without complements has one empty row
    // whose NULL amounts must stay NULL (an amount field would print them as 0,00).
    d.insert("ADOQVendProdComp", {lista("ITEM,PRODUTO,Complemento,Unid,Quant,unitPrice,Total")});
    d.insert("ADOQVendaPagto", d.value("ADOQVParcel"));
    // The cash-desk receipt: the receipt (COLUMN1 its code in ten digits), its payments, its
    // change and the sales it covers.
    d.insert("ADOQCXCaixa", {lista("COLUMN1,VPROD,VSERV,VFRET,VDESC,VJURO,VTOTA,DATCAI,VALDESC"),
                             lista("VPROD,VSERV,VFRET,VDESC,VJURO,VTOTA,VALDESC")});
    d.insert("ADOQCXParcel", {lista("PARCEL,PARVEN,PARVAL,FORMPAGTIPO"), lista("PARVAL")});
    d.insert("ADOQCXTroco", {lista("PARCEL,PARVAL,FORMPAGTIPO"), lista("PARVAL")});
    d.insert("ADOQCXVendas", {lista("PEDIDO,SAIDATA,TIPSAIDNOME,SAIDVALPROD,TOTSERV,VLRTOT,CLIENTE,MAQCOD"),
                              lista("SAIDVALPROD,TOTSERV,VLRTOT")});
    return d;
}

} // namespace

const Campos &CamposDoComponente(const char *componente)
{
    static const QHash<QString, Campos> todas = definicoes();
    static const Campos nenhum;
    const auto it = todas.constFind(QString::fromLatin1(componente));
    return it == todas.constEnd() ? nenhum : *it;
}

} // namespace vendas
