// Receipts of receivable titles: the layout of the company's parameter, the 40-column text on
// the company's printer, the 80 mm and the A4 receipt. The statements, the text and the reports
// are in recibos/DadosRecibo.

#include "reports/UDMPrint.h"

#include <QDate>
#include <QFileInfo>
#include <algorithm>

#include "platform/db/Connection.h"
#include "platform/print/RawRoutes.h"
#include "platform/report/Report.h"
#include "platform/ui/UiServices.h"
#include "reports/RecusaImpressao.h"

using frota::db::DisconnectGuard;
using frota::ui::MsgIcon;
using frota::ui::services;

void TDMPrint::ReciboTituloRec()
{
    try {
        const int empresa = CodigoDaVariavel(CodEmpresaRelatorio, QStringLiteral("Empresa do relatório"), Genero::Feminino);
        ParametrosRecibo p;
        {
            DisconnectGuard desligar(ADOCExecut);
            p = LerParametrosRecibo(ADOQExecut, empresa);
        }
        QtdVias = p.Vias;
        switch (ModeloDoRecibo(p.Modelo)) {
        case ModeloRecibo::Texto40C:
            ReciboTituloRec40C();
            break;
        case ModeloRecibo::A4:
            ReciboTituloRecA4();
            break;
        case ModeloRecibo::Termica:
            ReciboTituloRecTermica();
            break;
        }
    } catch (const RecusaImpressao &e) {
        services().message(nullptr, e.mensagem(), MsgIcon::Error);
    }
}

void TDMPrint::ReciboTituloRecAbriTabelas()
{
    ADOCRelatorio.setDisconnected();
    const int recebimento = CodigoDaVariavel(CodRecebimento, QStringLiteral("Recebimento"));
    const int empresa = CodigoDaVariavel(CodEmpresaRelatorio, QStringLiteral("Empresa do relatório"), Genero::Feminino);
    ReciboAberto = LerRecibo(ADOQRecibo, recebimento, empresa);
    TituloRecibo = QString::number(ReciboAberto.TituloRenegociado);
}

void TDMPrint::abrirReciboExistente()
{
    ReciboTituloRecAbriTabelas();
    if (!ReciboAberto.Cabecalho.Encontrado)
        throw RecusaImpressao(QStringLiteral("Recebimento não encontrado"));
}

void TDMPrint::ReciboTituloRec40C()
{
    DisconnectGuard desligar(ADOCRelatorio);
    try {
        CarregarImpressoraPadrao();
        abrirReciboExistente();
        const QStringList via = TextoRecibo40C(ReciboAberto, QDate::currentDate());
        const int vias = std::max(1, QtdVias);
        QStringList linhas;
        for (int i = 0; i < vias; ++i)
            linhas += via;
        QtdVias = 0;
        QString erro;
        if (!frota::print::printOnPrinterPath(ImpressoraPadrao, linhas, &erro, NomeDocumentoTexto)) {
            if (erro == QString::fromUtf8(frota::print::kPrinterNotFound))
                erro = QStringLiteral("Impressora não encontrada: %1").arg(ImpressoraPadrao);
            throw RecusaImpressao(erro);
        }
    } catch (const RecusaImpressao &e) {
        services().message(nullptr, e.mensagem(), MsgIcon::Error);
    }
}

void TDMPrint::ReciboTituloRecTermica()
{
    DisconnectGuard desligar(ADOCRelatorio);
    try {
        abrirReciboExistente();
        QString erro;
        std::unique_ptr<frota::report::Report> rep = RelatorioReciboTermica(ReciboAberto, &erro);
        if (!rep)
            throw RecusaImpressao(erro);
        const int vias = std::max(1, QtdVias);
        if (ImprimirDireto == 1) {
            rep->setCopies(1);
            for (int i = 0; i < vias; ++i)
                if (!ImprimirRelatorio(*rep, {}, false))
                    break;
            QtdVias = 0;
        } else {
            rep->setCopies(vias);
            ImprimirRelatorio(*rep, {}, false);
        }
    } catch (const RecusaImpressao &e) {
        services().message(nullptr, e.mensagem(), MsgIcon::Error);
    }
}

void TDMPrint::ReciboTituloRecA4()
{
    DisconnectGuard desligar(ADOCRelatorio);
    try {
        abrirReciboExistente();
        QString erro;
        std::unique_ptr<frota::report::Report> rep = RelatorioReciboA4(ReciboAberto, &erro);
        if (!rep)
            throw RecusaImpressao(erro);
        if (frota::report::Component *logo = rep->component(QStringLiteral("ppImageLogo")))
            logo->setPicture(QFileInfo(ArquivoLogo).isFile() ? ArquivoLogo : QString());
        rep->setCopies(std::max(1, QtdVias));
        ImprimirRelatorio(*rep, {}, false);
    } catch (const RecusaImpressao &e) {
        services().message(nullptr, e.mensagem(), MsgIcon::Error);
    }
}
