// The 40-column sale receipt, by its two routes: one raw job on the spooler, or the canvas
// printer (print or preview). The lines come from reports/vendas/Recibo40Vendas.

#include "reports/UDMPrint.h"

#include <algorithm>
#include <QTime>

#include "platform/print/PrinterNames.h"
#include "platform/print/PrinterSystem.h"
#include "platform/print/RawRoutes.h"
#include "platform/ui/UiServices.h"
#include "reports/vendas/Recibo40Vendas.h"

namespace {

void mostrarErro(const QString &mensagem)
{
    frota::ui::services().message(nullptr, mensagem, frota::ui::MsgIcon::Error);
}

vendas::Recibo40 montarRecibo(TDMPrint &m, vendas::RotaRecibo40 rota)
{
    const vendas::DadosRecibo40 dados{m.ADOQVendas, m.ADOQProdVend, m.ADOQProdDev, m.ADOQVServico, m.ADOQVendVeic,
                                      m.ADOSPTotalVenda, m.ADOQVParcel,
                                      {m.ADOQEmpresa.asString(QStringLiteral("EMPFANTASIA")),
                                       m.ADOQEmpresa.asString(QStringLiteral("EMPENDERECO")),
                                       m.ADOQEmpresa.asString(QStringLiteral("NUMERO")),
                                       m.ADOQEmpresa.asString(QStringLiteral("EMPFONE1"))}};
    vendas::OpcoesRecibo40 opcoes;
    opcoes.rota = rota;
    opcoes.condensado = m.ImprimeCondensado;
    opcoes.documento = m.ImprimeDocumento;
    opcoes.endereco = m.ImprimeEndereco;
    opcoes.localEntrega = m.ImprimeLocalEntrega;
    opcoes.enderecoEmpresa = m.ImprimeEnderecoEmpresa;
    opcoes.mensagemCupom = m.MensagemCupom;
    opcoes.hora = m.HoraRecibo40 ? m.HoraRecibo40() : QTime::currentTime();
    vendas::Recibo40 r = MontarRecibo40(dados, opcoes);
    m.TotalDevolucao = r.totalDevolucao;
    m.ExigeAssinatura = r.exigeAssinatura;
    if (rota == vendas::RotaRecibo40::Spooler)
        m.CodigoItem = r.codigoItem;
    return r;
}

} // namespace

bool TDMPrint::Impressao40CM()
{
    bool impresso = false;
    executarVenda([&] {
        CarregarImpressoraPadrao();
        // The printer the set-up resolved, opened here: a queue that exists, or a device path of
        // the printer map. Without one nothing is read and nothing is printed.
        const QString impressora = frota::print::mapPrinterName(ImpressoraPadrao);
        if (impressora.trimmed().isEmpty()
            || (!frota::print::isDevicePath(impressora) && !frota::print::printers().printerExists(impressora))) {
            HandleImpressora.clear();
            mostrarErro(QString::fromUtf8(frota::print::kPrinterNotFound));
            return;
        }
        HandleImpressora = impressora;
        // The printer is closed when the call ends, also when reading the sale failed.
        struct Fechar {
            QString &handle;
            ~Fechar() { handle.clear(); }
        } fechar{HandleImpressora};
        Abrirtabelas();
        QtdVias = std::max(0, QtdVias - 1);
        const vendas::Recibo40 r = montarRecibo(*this, vendas::RotaRecibo40::Spooler);
        TotalProdutos = frota::Currency();
        QString erro;
        impresso = frota::print::sendRaw(impressora, NomeDocumentoTexto, r.bytes(), &erro);
        if (!impresso)
            mostrarErro(erro.isEmpty() ? QStringLiteral("O recibo não pôde ser impresso.") : erro);
    });
    return impresso;
}

bool TDMPrint::Impressao40CVDO()
{
    bool impresso = false;
    executarVenda([&] {
        ImpressaoTermica = 0;
        if (!ImpressoraVenda.trimmed().isEmpty())
            ImpressoraPadrao = ImpressoraVenda;
        else
            CarregarImpressoraPadrao();
        Abrirtabelas();
        QtdVias = 1;
        VDOPrinter1.PrinterName = ImpressoraPadrao;
        VDOPrinter1.ShowPreview = ImprimirDireto != 1 && !DesvioSaida;
        VDOPrinter1.BeginDoc();
        if (ImprimeCondensado == 1)
            VDOPrinter1.FontSize = 8;
        const vendas::Recibo40 r = montarRecibo(*this, vendas::RotaRecibo40::Canvas);
        for (const vendas::LinhaRecibo40 &l : r.linhas)
            VDOPrinter1.Print(0, l.texto, true);
        TotalProdutos = frota::Currency();
        impresso = VDOPrinter1.EndDoc();
        if (!impresso)
            mostrarErro(VDOPrinter1.errorString());
    });
    return impresso;
}
