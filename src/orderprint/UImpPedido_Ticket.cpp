// The form's 80 mm ticket: the order number under "SENHA", one line per item (quantity,
// description, item total), the order's total and the company's trade name and phone, shown in
// the report engine's preview (or where the report module diverts its output).

#include "orderprint/UImpPedido.h"

#include <memory>

#include "platform/report/DataPipeline.h"
#include "platform/report/Report.h"
#include "reports/Modelos.h"
#include "reports/UDMPrint.h"

bool TFImpPedido::BitBtn1Click()
{
    if (!m_carregado)
        return falha(QStringLiteral("O pedido não foi carregado."));
    return executar([this] {
        const std::vector<ItemPedido> &linhas = itens(true);
        QString erro;
        std::unique_ptr<frota::report::Report> ticket = CarregarModelo(QStringLiteral("frxRImprimirVenda.json"), &erro);
        if (!ticket)
            return falha(erro);

        auto produtos = std::make_shared<frota::report::MemoryPipeline>(
            QStringLiteral("DBProdutoPed"), QStringList{QStringLiteral("QUANT"), QStringLiteral("PRODNOME"),
                                                        QStringLiteral("TOTAL")});
        produtos->setAmountFields({QStringLiteral("QUANT"), QStringLiteral("TOTAL")});
        for (const ItemPedido &i : linhas)
            produtos->addRow({QVariant::fromValue(i.SAIDPRODQUANT), i.descricao, QVariant::fromValue(i.total)});

        auto vendas = std::make_shared<frota::report::MemoryPipeline>(QStringLiteral("frxDBDVendas"),
                                                                      QStringList{QStringLiteral("PEDIDO")});
        vendas->addRow({Pedido.cabecalho.PEDIDO});

        auto parcelas = std::make_shared<frota::report::MemoryPipeline>(
            QStringLiteral("frxDBDParcela"), QStringList{QStringLiteral("PARCEL"), QStringLiteral("PARCVAL"),
                                                         QStringLiteral("PARCVENC"), QStringLiteral("FORMPAGTIPO")});
        parcelas->setAmountFields({QStringLiteral("PARCVAL")});
        for (const ParcelaPedido &p : Pedido.parcelas)
            parcelas->addRow({p.PARCEL, QVariant::fromValue(p.PARCVAL), p.PARCVENC, p.FORMPAGTIPO});

        ticket->addPipeline(produtos);
        ticket->addPipeline(vendas);
        ticket->addPipeline(parcelas);
        if (frota::report::Component *nome = ticket->component(QStringLiteral("Memo7")))
            nome->setText(NomeFantasia);
        if (frota::report::Component *fone = ticket->component(QStringLiteral("Memo8")))
            fone->setText(FoneEmpresa);
        // A runner that writes every report to files diverts this one too.
        if (DMPrint && DMPrint->DesvioSaida) {
            if (!DMPrint->DesvioSaida(*ticket))
                return falha(ticket->errorString().isEmpty() ? QStringLiteral("O tíquete do pedido não foi gravado.")
                                                             : ticket->errorString());
            return true;
        }
        if (!ticket->preview())
            return falha(ticket->errorString());
        return true;
    });
}
