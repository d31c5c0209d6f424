// The ten 76 mm tickets: the sale ticket, the restaurant order, the two kitchen tickets, the
// delivery ticket and its kitchen copy, the table order, the closing of a table, the cash-desk
// receipt and the gift-exchange coupon. Each opens its data (UDMPrint_VendasDados.cpp,
// UDMPrint_DeliveryDados.cpp or its own queries), fills its template (templates/tickets) by the
// objects' names and prints it on its printer or shows the preview. The pure rules live in
// reports/tickets/RegrasTickets.h.

#include "reports/UDMPrint.h"

#include <QDateTime>
#include <QFileInfo>

#include "Padrao/ContextoLogin.h"
#include "core/Integers.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "platform/ui/UiServices.h"
#include "reports/Modelos.h"
#include "reports/RecusaImpressao.h"
#include "reports/tickets/RegrasTickets.h"
#include "reports/vendas/RegrasVenda.h"

using frota::Currency;
using frota::db::DisconnectGuard;
using frota::db::Query;
using frota::report::Report;
using tickets::Ticket;

namespace {

void definirImpressora(Report &r, const QString &impressora)
{
    if (!impressora.isEmpty())
        r.setPrinterName(impressora);
}

} // namespace

std::unique_ptr<Report> TDMPrint::modeloTicket(const QString &arquivo)
{
    std::unique_ptr<Report> r = ModeloDaImpressao(arquivo);
    r->addPipeline(ADOQVendas.pipeline(QStringLiteral("DBDVendas")));
    r->addPipeline(ADOQProdVenDev.pipeline(QStringLiteral("DBDProdVend")));
    r->addPipeline(ADOQVParcel.pipeline(QStringLiteral("DBDParcel")));
    r->addPipeline(ADOSPTotalVenda.pipeline(QStringLiteral("DBDTotalVenda")));
    r->addPipeline(ADOQVServico.pipeline(QStringLiteral("frxDBDServico")));
    r->addPipeline(frxDBDEmpresa);
    r->addPipeline(ADOQVendasDeliv.pipeline(QStringLiteral("DBDVendasDeliv")));
    r->addPipeline(ADOQVendProd.pipeline(QStringLiteral("DBDVendProd")));
    r->addPipeline(ADOQVendProdComp.pipeline(QStringLiteral("DBDVendProdComp")));
    r->addPipeline(ADOQVendaPagto.pipeline(QStringLiteral("DBDVendaPagto")));
    r->addPipeline(ADOQProdDiverso.pipeline(QStringLiteral("DBDProdDiverso")));
    r->addPipeline(ADOQCXVendas.pipeline(QStringLiteral("DBDCXVendas")));
    r->addPipeline(ADOQCXParcel.pipeline(QStringLiteral("DBDCXParcel")));
    r->addPipeline(ADOQCXTroco.pipeline(QStringLiteral("DBDPCXTroco")));
    r->addPipeline(ADOQCXCaixa.pipeline(QStringLiteral("ADOQCXCaixa")));
    // An item's complements follow the item being printed.
    if (r->band(QStringLiteral("MasterData1")) && r->component(QStringLiteral("SubComplementos"))) {
        Report *rep = r.get();
        r->setBeforePrint(QStringLiteral("MasterData1"), [this, rep] {
            if (frota::report::DataPipeline *itens = rep->pipeline(QStringLiteral("DBDVendProd")))
                ADOQVendProdAfterScroll(itens->currentRow());
        });
    }
    return r;
}

bool TDMPrint::imprimirTicket76(Report &ticket, bool logo, int vias, bool dialogoDireto, bool avisarFalha)
{
    const auto falhou = [&ticket, avisarFalha] {
        if (avisarFalha && !ticket.errorString().isEmpty())
            frota::ui::services().message(nullptr, ticket.errorString(), frota::ui::MsgIcon::Error);
        return false;
    };
    if (logo)
        if (frota::report::Component *c = ticket.component(QStringLiteral("Picture1")))
            if (QFileInfo(ArquivoLogo).isFile())
                c->setPicture(ArquivoLogo);
    if (vias < 1)
        vias = 1;
    if (DesvioSaida) {
        for (; vias > 0; --vias) {
            if (!DesvioSaida(ticket))
                return false;
        }
        return true;
    }
    if (ImprimirDireto == 0) {
        return ticket.preview() || falhou();
    }
    // Prepared once, printed as many times as asked.
    ticket.setDeviceType(frota::report::DeviceType::Printer);
    ticket.setShowPrintDialog(dialogoDireto);
    const frota::report::Document doc = ticket.layout();
    if (doc.pages.empty())
        return falhou();
    for (; vias > 0; --vias) {
        if (!ticket.printDocument(doc, dialogoDireto))
            return falhou();
    }
    return true;
}

void TDMPrint::imprimirComImpresso(Report &ticket, bool logo)
{
    // A failure of the print itself is reported through Impresso only: no message holds up the
    // station that prints these tickets unattended.
    Impresso = 1;
    bool ok = false;
    try {
        ok = imprimirTicket76(ticket, logo, 1, false, false);
    } catch (const std::exception &) {
        ok = false;
    }
    if (!ok)
        Impresso = 0;
}

tickets::DadosCliente TDMPrint::dadosCliente() const
{
    tickets::DadosCliente d;
    const auto v = [this](const char *campo) { return ADOQVendas.texto(QString::fromLatin1(campo)); };
    d.retiradoPor = v("RETIRADPOR_VENDA");
    d.endereco = v("CLIEENDERECO");
    d.bairro = v("CLIEBAIRRO");
    d.cidade = v("CLIECIDADE");
    d.uf = v("CLIEUF");
    d.cep = v("CLIECEP");
    d.fone = v("CLIEFONE1");
    d.complemento = v("COMPLENDER");
    d.pontoReferencia = v("PONTOREF");
    d.temVeiculo = !ADOQVendVeic.vazio();
    if (d.temVeiculo) {
        d.placa = ADOQVendVeic.texto(QStringLiteral("PLACA"));
        d.modelo = ADOQVendVeic.texto(QStringLiteral("MODDES"));
        d.ano = ADOQVendVeic.texto(QStringLiteral("MAQANO"));
        d.anoModelo = ADOQVendVeic.texto(QStringLiteral("ANOMOD"));
        d.cor = ADOQVendVeic.texto(QStringLiteral("CORDES"));
    }
    d.km = ADOQVendas.moeda(QStringLiteral("MAQHORTRAB"));
    d.vendedor = v("VENDENOME");
    d.indicador = v("INDICADOR");
    return d;
}

// ---------------------------------------------------------------------------------------------
// Sale ticket

std::unique_ptr<Report> TDMPrint::abrirTicketVenda(const QString &arquivo)
{
    ImpressaoTermica = 1;
    ItemCozinha.clear();
    OcultarNomeCor = QStringLiteral("N");
    Abrirtabelas();
    AbrirTabelaProdVedDev();
    return modeloTicket(arquivo);
}

void TDMPrint::Impressao40CFrx()
{
    executarVenda([this] {
        std::unique_ptr<Report> r = abrirTicketVenda(QStringLiteral("RVendas.json"));
        definirImpressora(*r, tickets::ImpressoraDoTicket(Ticket::Venda, ImpressoraVenda, ImpressoraCaixa, ImpressoraCozinha));
        // Lists without rows print nothing, not even their headings.
        VisivelComponente(*r, "SubServicos", !ADOQVServico.vazio());

        const tickets::DadosCliente cliente = dadosCliente();
        TextoCidade = tickets::LinhaCidadeVenda(cliente.cidade, cliente.uf, cliente.cep);
        TextoMemo = tickets::BlocoClienteVenda(cliente);
        TextoComponente(*r, "Memo2", TextoMemo);

        if (tickets::EhOrcamento(ADOQVendas.texto(QStringLiteral("TIPSAIDNOME")))) {
            for (const char *m : {"Memo5", "Memo6", "Memo25"})
                VisivelComponente(*r, m, false);
            TextoComponente(*r, "Memo12", QString());
        } else {
            for (const char *m : {"Memo5", "Memo6", "Memo25"})
                VisivelComponente(*r, m, true);
            TextoComponente(*r, "Memo12", tickets::TituloParcelas(ADOQVendas.texto(QStringLiteral("VENDAV"))));
        }

        MensagemRodape.clear();
        MensagensRodape();
        TextoComponente(*r, "Memo20", MensagemRodape);

        InformaDescontoAVista = tickets::InformaDescontoAVista(ADOQVendas.moeda(QStringLiteral("VALDESCADI")),
                                                               ADOQVendas.moeda(QStringLiteral("SAIDVALDESC")), OrcamentoSN,
                                                               parametroLogin(299));

        // Signature, footer size and the database server's time.
        QString assinatura;
        QDateTime momento;
        {
            DisconnectGuard desligar(ADOCExecut);
            ADOQExecut.clear();
            ADOQExecut.add(QStringLiteral("SELECT CASE WHEN EXISTS(SELECT PARCEL FROM PARCELSAIDA,FORMA_PAGTO WHERE EMPCODIGO=:EMP"
                                          " AND PEDIDO=:PED AND PARCELSAIDA.FROMPAG=FORMA_PAGTO.FORMPAG"
                                          " AND FORMA_PAGTO.TITINT='T') THEN 'S'"));
            ADOQExecut.add(QStringLiteral("WHEN EXISTS(SELECT PEDIDO FROM SAIDA,TIPO_SAIDA WHERE TIPSAID=SAIDTIP AND PEDIDO=:PED"
                                          " AND EMPCODIGO=:EMP AND TRANSFOFIC='S') THEN 'S' ELSE 'N' END AS IMPRIMIR,"));
            ADOQExecut.add(QStringLiteral("COALESCE((SELECT RODAPETAMANHO FROM EMPRESA_MENU_IMPRESSAO WHERE EMPCOD=:EMP"
                                          " AND CODMOD=1 AND CODIMP=4),10) AS TAM,")
                           + ADOCExecut.dialect().now() + QStringLiteral(" AS DATA"));
            ADOQExecut.bind(QStringLiteral("EMP"), empresaVenda());
            ADOQExecut.bind(QStringLiteral("PED"), pedidoVenda());
            ADOQExecut.open();
            assinatura = ADOQExecut.asString(QStringLiteral("IMPRIMIR"));
            TamanhoRodape = ADOQExecut.field(QStringLiteral("TAM")).asInteger();
            momento = ADOQExecut.field(QStringLiteral("DATA")).asDateTime();
        }
        if (frota::report::Band *rodape = r->band(QStringLiteral("PageFooter1")))
            rodape->height = tickets::AlturaRodapeMm(TamanhoRodape);
        // The stamp stays here: DataFinal is an input of the cash reports.
        const QString carimbo = tickets::CarimboHora(momento);
        if (assinatura == QLatin1String("S")) {
            TextoComponente(*r, "Memo23", tickets::LinhaAssinatura());
            TextoComponente(*r, "Memo24", QStringLiteral("assinatura") + QChar(13) + carimbo);
        } else {
            TextoComponente(*r, "Memo23", QString());
            TextoComponente(*r, "Memo24", carimbo);
        }

        if (QtdVias < 1)
            QtdVias = 1;
        const int vias = ImprimirDireto != 0 ? QtdVias : 1;
        imprimirTicket76(*r, true, vias, false);
        if (ImprimirDireto != 0)
            QtdVias = 0;
    });
}

// ---------------------------------------------------------------------------------------------
// Restaurant order

void TDMPrint::Impressao40CFrxComandaRestaurante()
{
    executarVenda([this] {
        std::unique_ptr<Report> r = abrirTicketVenda(QStringLiteral("frxRCondaRestaurante.json"));

        const tickets::DadosCliente cliente = dadosCliente();
        TextoCidade = tickets::LinhaCidadeComanda(cliente.cidade, cliente.uf, cliente.cep);
        TextoMemo = tickets::BlocoClienteComanda(cliente);
        TextoComponente(*r, "Memo20", TextoMemo);

        if (ADOQVParcel.vazio()) {
            ParcelaPadraoComanda();
            // A fresh connection reads the new installment (an open read keeps its snapshot).
            ADOCRelatorio.setDisconnected();
            abrirDetalhesVenda();
        }

        QString assinatura;
        {
            DisconnectGuard desligar(ADOCExecut);
            ADOQExecut.clear();
            ADOQExecut.add(QStringLiteral("SELECT CASE WHEN EXISTS(SELECT PARCEL FROM PARCELSAIDA,FORMA_PAGTO WHERE EMPCODIGO=:EMP"
                                          " AND PEDIDO=:PED AND PARCELSAIDA.FROMPAG=FORMA_PAGTO.FORMPAG"
                                          " AND FORMA_PAGTO.TITINT='T') THEN 'S' ELSE 'N' END AS IMPRIMIR"));
            ADOQExecut.bind(QStringLiteral("EMP"), empresaVenda());
            ADOQExecut.bind(QStringLiteral("PED"), pedidoVenda());
            ADOQExecut.open();
            assinatura = ADOQExecut.asString(QStringLiteral("IMPRIMIR"));
        }
        const bool assina = assinatura == QLatin1String("S");
        TextoComponente(*r, "Memo23", assina ? tickets::LinhaAssinatura() : QString());
        TextoComponente(*r, "Memo24", assina ? QStringLiteral("assinatura") : QString());

        if (QtdVias < 1)
            QtdVias = 1;
        r->setCopies(QtdVias);
        imprimirTicket76(*r, true, 1, false);
    });
}

void TDMPrint::ParcelaPadraoComanda()
{
    const int pedido = pedidoVenda();
    const int empresa = empresaVenda();
    DisconnectGuard desligar(ADOCExecut);
    frota::db::Transaction t(ADOCExecut);
    Query venda(ADOCExecut);
    venda.add(QStringLiteral("SELECT SAIDVALPROD,VALFRETCOB,TOTSERV,VALJURO,VALDESCADI,VALHAVER,CONDPAG FROM SAIDA"
                             " WHERE EMPCODIGO=:EMP AND PEDIDO=:PED AND VENDSTAT='S'"));
    venda.bind(QStringLiteral("EMP"), empresa);
    venda.bind(QStringLiteral("PED"), pedido);
    venda.open();
    if (venda.eof())
        return;
    // A NULL part of the total, or a NULL condition, counts as 0.
    const Currency total = vendas::TotalVendaDaLinha(venda);
    const qlonglong condicao = venda.field(QStringLiteral("CONDPAG")).asInt64();
    venda.close();
    Query q(ADOCExecut);
    q.add(QStringLiteral("INSERT INTO PARCELSAIDA(PARCEL,EMPCODIGO,PEDIDO,PARCVAL,FROMPAG)"
                         " SELECT 1,S.EMPCODIGO,S.PEDIDO,:VALTOT,:FORPAG FROM SAIDA S"
                         " WHERE S.EMPCODIGO=:EMP AND S.PEDIDO=:PED AND S.VENDSTAT='S'"
                         " AND NOT EXISTS(SELECT PARCEL FROM PARCELSAIDA P WHERE P.EMPCODIGO=:EMP AND P.PEDIDO=:PED)"));
    q.bind(QStringLiteral("VALTOT"), total);
    q.bind(QStringLiteral("FORPAG"), condicao);
    q.bind(QStringLiteral("EMP"), empresa);
    q.bind(QStringLiteral("PED"), pedido);
    q.execSQL();
    t.commit();
}

// ---------------------------------------------------------------------------------------------
// Kitchen tickets

void TDMPrint::Impressao40CFrxCozinha()
{
    executarVenda([this] {
        ImpressaoTermica = 1;
        ADOCRelatorio.setDisconnected();
        ItemCozinha.clear();
        AbrirtabelaCozinha();
        std::unique_ptr<Report> r = modeloTicket(QStringLiteral("RCumpomCozinha.json"));
        imprimirTicket76(*r, false, 1, false);
    });
}

void TDMPrint::Impressao40CFrxCozinhaAdicional()
{
    executarVenda([this] {
        ImpressaoTermica = 1;
        ADOCRelatorio.setDisconnected();
        AbrirtabelaCozinha();
        // The one item asked for must be on the sale: an empty kitchen ticket is no ticket.
        if (ADOQProdVenDev.vazio() && !ItemCozinha.trimmed().isEmpty())
            throw RecusaImpressao(QStringLiteral("Item %1 não encontrado no pedido %2.").arg(ItemCozinha.trimmed(), CodPedido.trimmed()));
        std::unique_ptr<Report> r = modeloTicket(QStringLiteral("RCumpomCozinhaIndividual.json"));
        imprimirTicket76(*r, false, 1, false);
    });
}

// ---------------------------------------------------------------------------------------------
// Delivery and table tickets

std::unique_ptr<Report> TDMPrint::abrirTicketDelivery(const QString &arquivo, Ticket ticket)
{
    ImpressaoTermica = 1;
    ADOCRelatorio.setDisconnected();
    AbrirTabelasDelivery();
    CarregarImpressorasDelivery();
    std::unique_ptr<Report> r = modeloTicket(arquivo);
    definirImpressora(*r, tickets::ImpressoraDoTicket(ticket, ImpressoraVenda, ImpressoraCaixa, ImpressoraCozinha));
    return r;
}

void TDMPrint::Impressao40CFrxCozinhaDelivery()
{
    executarVenda([this] {
        std::unique_ptr<Report> r = abrirTicketDelivery(QStringLiteral("frxRDeliveryCozinha.json"), Ticket::CozinhaDelivery);
        imprimirTicket76(*r, false, 1, false);
    });
}

void TDMPrint::Impressao40CFrxDelivery()
{
    Impresso = 0;
    executarVenda([this] {
        std::unique_ptr<Report> r = abrirTicketDelivery(QStringLiteral("frxRDelivery.json"), Ticket::Delivery);
        imprimirComImpresso(*r, true);
    });
}

void TDMPrint::Impressao40CFrxComandaMesa()
{
    Impresso = 0;
    executarVenda([this] {
        std::unique_ptr<Report> r = abrirTicketDelivery(QStringLiteral("frxControdemesa.json"), Ticket::ComandaMesa);
        imprimirComImpresso(*r, false);
    });
}

void TDMPrint::Impressao40CFrxComandaMultVend()
{
    Impresso = 0;
    executarVenda([this] {
        ADOCRelatorio.setDisconnected();
        AbrirTabelasMultiVendas();
        ImpressaoTermica = 1;
        CarregarImpressorasDelivery();
        std::unique_ptr<Report> r = modeloTicket(QStringLiteral("frxControdemesaFechar.json"));
        definirImpressora(*r, tickets::ImpressoraDoTicket(Ticket::ComandaMultVend, ImpressoraVenda, ImpressoraCaixa,
                                                          ImpressoraCozinha));
        if (TaxaServico.isEmpty())
            TaxaServico = QStringLiteral("0,00");
        TextoComponente(*r, "Memo7", QStringLiteral("MESA ") + MesaNumero);
        TextoComponente(*r, "Memo13", TaxaServico);
        if (!DescontoMesa.isEmpty()) {
            TextoComponente(*r, "Memo10", QStringLiteral("DESCONTO"));
            TextoComponente(*r, "Memo15", DescontoMesa);
            TextoComponente(*r, "Memo12", QStringLiteral("TOTAL"));
            TextoComponente(*r, "Memo16", TotalMesa);
        } else {
            TextoComponente(*r, "Memo10", QStringLiteral("TOTAL"));
            TextoComponente(*r, "Memo15", TotalMesa);
            TextoComponente(*r, "Memo12", QString());
            TextoComponente(*r, "Memo16", QString());
        }
        imprimirComImpresso(*r, true);
    });
}

// ---------------------------------------------------------------------------------------------
// Cash-desk receipt

void TDMPrint::abrirRecebimentoCaixa()
{
    const std::optional<qint64> recebimento = frota::ParseInt64(CodRecebimento, frota::Blanks::Around);
    if (!recebimento)
        throw RecusaImpressao(QStringLiteral("Recebimento inválido: \"%1\".").arg(CodRecebimento));
    const int empresa = empresaVenda();
    for (vendas::ConjuntoDados *c : {&ADOQCXVendas, &ADOQCXParcel, &ADOQCXTroco, &ADOQCXCaixa})
        c->fechar();
    const auto moeda = [](const Query &q, const char *campo) { return QVariant::fromValue(q.asCurrency(QString::fromLatin1(campo))); };
    const auto texto = [](const Query &q, const char *campo) { return q.field(QString::fromLatin1(campo)).asString(); };
    // Each data set: the rows of its statement for the receipt, one through `linha` each.
    const auto abrir = [&](vendas::ConjuntoDados &destino, const QStringList &sql, auto linha) {
        Query q(ADOCRelatorio);
        for (const QString &parte : sql)
            q.add(parte);
        q.bind(QStringLiteral("COD"), qlonglong(*recebimento));
        q.bind(QStringLiteral("EMP"), empresa);
        q.open();
        destino.abrir(vendas::LinhasDe(q, linha));
    };

    abrir(ADOQCXVendas,
          {QStringLiteral("SELECT PEDIDO,SAIDATA,TIPSAIDNOME,SAIDVALPROD,TOTSERV,VALFRETCOB,VALJURO,VALDESCADI,VALHAVER,"
                          "DESCCLIE,S.CLIECODIGO,CLIENOME,MAQCOD"),
           QStringLiteral("FROM SAIDA S,CLIENTE C,TIPO_SAIDA"),
           QStringLiteral("WHERE S.CLIECODIGO=C.CLIECODIGO AND SAIDTIP=TIPSAID AND S.CANCELADO='N'"),
           QStringLiteral("AND EXISTS(SELECT CODVEN FROM CAIXA_RECEB_PEDIDO WHERE CODVEN=PEDIDO AND EMPVEN=S.EMPCODIGO"
                          " AND CODIGO=:COD AND EMPCOD=:EMP)"),
           QStringLiteral("ORDER BY PEDIDO")},
          [&](const Query &q) {
              const Currency total = vendas::TotalVendaDaLinha(q);
              // A blank or NULL typed name shows the registered customer.
              const QString digitado = texto(q, "DESCCLIE");
              const QString cliente = digitado.isEmpty()
                  ? QString::number(q.field(QStringLiteral("CLIECODIGO")).asInt64()) + QStringLiteral(" - ") + texto(q, "CLIENOME")
                  : digitado;
              return QVariantList{q.field(QStringLiteral("PEDIDO")).asInt64(), q.field(QStringLiteral("SAIDATA")).value(),
                                  texto(q, "TIPSAIDNOME"), moeda(q, "SAIDVALPROD"), moeda(q, "TOTSERV"), QVariant::fromValue(total),
                                  cliente, q.field(QStringLiteral("MAQCOD")).value()};
          });
    abrir(ADOQCXParcel,
          {QStringLiteral("SELECT PARCEL,PARVEN,PARVAL,FORMPAGTIPO FROM CAIXA_RECEB_PARCELA,FORMA_PAGTO"
                          " WHERE PARREC=:COD AND EMPCOD=:EMP AND PARFOR=FORMPAG ORDER BY PARCEL")},
          [&](const Query &q) {
              return QVariantList{q.field(QStringLiteral("PARCEL")).asInt64(), q.field(QStringLiteral("PARVEN")).value(),
                                  moeda(q, "PARVAL"), texto(q, "FORMPAGTIPO")};
          });
    abrir(ADOQCXTroco,
          {QStringLiteral("SELECT PARCEL,PARVAL,FORMPAGTIPO FROM CAIXA_RECEB_TROCO,FORMA_PAGTO"
                          " WHERE PARREC=:COD AND EMPCOD=:EMP AND PARFOR=FORMPAG ORDER BY PARCEL")},
          [&](const Query &q) {
              return QVariantList{q.field(QStringLiteral("PARCEL")).asInt64(), moeda(q, "PARVAL"), texto(q, "FORMPAGTIPO")};
          });
    abrir(ADOQCXCaixa,
          {QStringLiteral("SELECT CODIGO,VPROD,VSERV,VFRET,VDESC,VJURO,VTOTA,DATCAI,VALDESC FROM CAIXA_RECEB"
                          " WHERE CODIGO=:COD AND EMPCOD=:EMP")},
          [&](const Query &q) {
              return QVariantList{QStringLiteral("%1").arg(q.field(QStringLiteral("CODIGO")).asInt64(), 10, 10, QLatin1Char('0')),
                                  moeda(q, "VPROD"), moeda(q, "VSERV"), moeda(q, "VFRET"), moeda(q, "VDESC"), moeda(q, "VJURO"),
                                  moeda(q, "VTOTA"), q.field(QStringLiteral("DATCAI")).value(), moeda(q, "VALDESC")};
          });
    // No receipt of that code: nothing to print (an empty receipt is no receipt).
    if (ADOQCXCaixa.vazio())
        throw RecusaImpressao(QStringLiteral("Recebimento %1 não encontrado na empresa %2.").arg(*recebimento).arg(empresa));
}

void TDMPrint::ImpressaoCaixaRebiboBaixa()
{
    executarVenda([this] {
        const int empresa = empresaVenda();
        {
            DisconnectGuard desligar(ADOCExecut);
            ADOQExecut.clear();
            ADOQExecut.add(QStringLiteral("SELECT COALESCE((SELECT VALOR FROM PARAM_SISTEM WHERE EMP=:EMP AND CODIGO=341),1)"
                                          " AS QVIAS"));
            ADOQExecut.bind(QStringLiteral("EMP"), empresa);
            ADOQExecut.open();
            QtdVias = ADOQExecut.field(QStringLiteral("QVIAS")).asInteger();
        }
        ADOCRelatorio.setDisconnected();
        abrirRecebimentoCaixa();
        CarregarImpressorasDelivery();
        std::unique_ptr<Report> r = modeloTicket(QStringLiteral("ReciboVenda.json"));
        TextoComponente(*r, "Memo21", NomeFantasia);
        TextoComponente(*r, "Memo22", EnderecoEmpresa);
        TextoComponente(*r, "Memo23", LinhaCidadeEmpresa);
        TextoComponente(*r, "Memo24", QStringLiteral("FONE ") + FoneEmpresa);
        definirImpressora(*r, tickets::ImpressoraDoTicket(Ticket::ReciboCaixa, ImpressoraVenda, ImpressoraCaixa, ImpressoraCozinha));
        // Copies below 1 print once.
        if (QtdVias < 1)
            QtdVias = 1;
        if (ImprimirDireto != 0) {
            imprimirTicket76(*r, false, QtdVias, false);
            QtdVias = 0;
        } else {
            r->setCopies(QtdVias);
            imprimirTicket76(*r, false, 1, false);
        }
    });
}

// ---------------------------------------------------------------------------------------------
// Gift-exchange coupon

void TDMPrint::ImpressaoCumpoTroca()
{
    executarVenda([this] {
        ImpressaoTermica = 0;
        Abrirtabelas();
        // A gift is exchanged for what was sold: the returned goods are not on the coupon.
        AbrirTabelaProdVedDev(false);
        std::unique_ptr<Report> r = modeloTicket(QStringLiteral("RCupomTroca.json"));
        {
            DisconnectGuard desligar(ADOCExecut);
            ADOQExecut.clear();
            ADOQExecut.add(QStringLiteral("SELECT EMPFANTASIA,EMPENDERECO,NUMERO,EMPFONE1 FROM EMPRESA WHERE EMPCODIGO=:EMP"));
            ADOQExecut.bind(QStringLiteral("EMP"), empresaVenda());
            ADOQExecut.open();
            TextoComponente(*r, "Memo5", ADOQExecut.asString(QStringLiteral("EMPFANTASIA")));
            // A missing number leaves the street.
            TextoComponente(*r, "Memo6", ADOQExecut.asString(QStringLiteral("EMPENDERECO")) + QStringLiteral(", ")
                                             + ADOQExecut.asString(QStringLiteral("NUMERO")));
            TextoComponente(*r, "Memo7", QStringLiteral("Fone ") + ADOQExecut.asString(QStringLiteral("EMPFONE1")));
        }
        // The coupon keeps the print dialog of its template on a direct print.
        imprimirTicket76(*r, false, 1, true);
    });
}
