// The cash-desk reports: the movement of a period by payment form (ppRCaixa) or by entry
// (ppRCaixaR) and the dispatcher between them, the 76 mm closing ticket, the movement of one
// closing, the voucher of one entry and the statement of a referral commission. The data come
// from reports/caixa (DadosCaixa); here the inputs are checked, the templates filled and the
// print sequences run.

#include "reports/UDMPrint.h"

#include <stdexcept>

#include "Padrao/ContextoLogin.h"
#include "Padrao/UDM1.h"
#include "Padrao/UFunctions.h"
#include "core/Formats.h"
#include "platform/report/DataPipeline.h"
#include "platform/report/Report.h"
#include "platform/ui/UiServices.h"
#include "reports/Modelos.h"

namespace {

using frota::caixa::FiltroCaixa;
using frota::report::Report;

// Prints the cash-desk reports from the frota::caixa data. ImprimirCaixa reads parameter 210 of
// the report company and, by its ABILIT flag, picks the movement by payment form or the movement
// by entry. Each print method reads and checks its codes, loads a template with ModeloObrigatorio,
// and passes a callback to ImprimirRelatorio or ImprimirTicket; the callback opens the data,
// attaches the pipelines and writes the labels. AbrirtabelasCX reads TipoRelCaixa and CodCaixa, so
// callers set TipoRelCaixa and turn a blank CodCaixa into "0" first. The by-entry report works out
// its balances before the layout and refills a per-entry pipeline from band hooks.
int codigoEmpresa(const QString &texto)
{
    return frota::caixa::lerCodigo(texto, QStringLiteral("Código da empresa do relatório"));
}

void caixaVazioZero(QString &codCaixa)
{
    // A blank register becomes "0", so the code readers receive a number.
    if (codCaixa.trimmed().isEmpty())
        codCaixa = QStringLiteral("0");
}

} // namespace

void TDMPrint::AbrirtabelasCX()
{
    ADOCRelatorio.setDisconnected();
    // When parameter 55 of the company is "N", the user filter is forced to 0.
    if (ConsultarParametro(CodEmpresa, 55) == QLatin1String("N"))
        UsuarioCaixa = QStringLiteral("0");
    const FiltroCaixa filtro = frota::caixa::lerFiltroCaixa(CodEmpresaRelatorio, UsuarioCaixa, SituacaoCaixa,
                                                            DataInicial, DataFinal, CodCaixa);
    Caixa.VerificarCodigos(filtro);
    // Only "G" opens the general movement; any other report type opens with "L".
    const auto operador = Caixa.AbrirMovimento(filtro, TipoRelCaixa == QLatin1String("G") ? QStringLiteral("G")
                                                                                          : QStringLiteral("L"));
    NomeOperadorCaixa = operador.nome;
    // The opener may return a notice, which is shown before the report.
    if (!operador.mensagem.isEmpty())
        frota::ui::services().message(nullptr, operador.mensagem, frota::ui::MsgIcon::Information);
}

void TDMPrint::ImprimirCaixa()
{
    const int empresa = codigoEmpresa(CodEmpresaRelatorio);
    {
        // Reads parameter 210 of the report company; its ABILIT flag chooses the report below.
        frota::db::DisconnectGuard desligar(DM1->ADOCExecut);
        frota::db::Query &q = DM1->ADOQParaSistema;
        q.bind(QStringLiteral("EMP"), empresa);
        q.bind(QStringLiteral("COD"), 210);
        q.open();
        ParametroAbilit = q.asString(QStringLiteral("ABILIT"));
        // The value is truncated toward zero, so 12.9 is stored as 12.
        ParametroValor = q.asCurrency(QStringLiteral("VALOR")).toInt(frota::Rounding::TowardZero);
    }
    // Both reports take an empty register as 0 themselves.
    if (ParametroAbilit == QLatin1String("S"))
        ImprimirFechamentoCaixaA4Lanc();
    else
        ImprimirFechamentoCaixaA4();
}

void TDMPrint::ImprimirFechamentoCaixaA4()
{
    // The type must be set before the callback runs AbrirtabelasCX, which reads it.
    TipoRelCaixa = QStringLiteral("G");
    caixaVazioZero(CodCaixa);
    auto rel = ModeloObrigatorio(QStringLiteral("caixa_movimento.json"));
    ImprimirRelatorio(*rel, [&] {
        AbrirtabelasCX();
        rel->addPipeline(Caixa.ppDBPImpCaixa);
        rel->addPipeline(Caixa.ppDBPOcorencia);
        rel->addPipeline(Caixa.ppDBPForPag);
        // The login user's name in place of the operator's that the opener answered.
        TextoComponente(*rel, "ppLabel351", NomeFantasia);
        TextoComponente(*rel, "ppLabel624", NomeUsuario);
    }, false);
}

void TDMPrint::ImprimirFechamentoCaixaA4Lanc()
{
    TipoRelCaixa = QStringLiteral("L");
    caixaVazioZero(CodCaixa);
    ADOCRelatorio.setDisconnected();
    auto rel = ModeloObrigatorio(QStringLiteral("caixa_lancamentos.json"));
    // The running values are added up over the data before the layout, from zero for every
    // report: preview, print and export show the same numbers.
    frota::caixa::SaldosLancamentos saldos;
    ImprimirRelatorio(*rel, [&] {
        AbrirtabelasCX();
        const FiltroCaixa filtro = frota::caixa::lerFiltroCaixa(CodEmpresaRelatorio, UsuarioCaixa, SituacaoCaixa,
                                                                DataInicial, DataFinal, CodCaixa);
        // The totals are zeroed first, so a failure in the calculation leaves zeros rather than an
        // earlier report's values.
        TotalCaixa = DebitoCaixa = CreditoCaixa = frota::Currency();
        saldos = Caixa.CalcularSaldosLancamentos(filtro);
        TotalCaixa = saldos.total;
        DebitoCaixa = saldos.debito;
        CreditoCaixa = saldos.credito;

        rel->addPipeline(Caixa.ppDBPQCaixa);
        rel->addPipeline(Caixa.ppDBPFormaPag);
        rel->addPipeline(Caixa.ppDBPCXTotal);
        rel->addPipeline(Caixa.ppDBPOcorencia);
        rel->addPipeline(ppDBPiEmpresa);
        TextoComponente(*rel, "ppLabel1170", NomeOperadorCaixa);
        TextoComponente(*rel, "ppLabel1191", frota::FormatFloat(QStringLiteral("#,##0.00"), saldos.debito));
        TextoComponente(*rel, "ppLabel1192", frota::FormatFloat(QStringLiteral("#,##0.00"), saldos.credito));

        Report *r = rel.get();
        // For each entry row, the payment-form pipeline is refilled with that entry's forms. A row
        // outside the precomputed list leaves it empty.
        r->setBeforePrint(QStringLiteral("ppDetailBand100"), [this, &saldos] {
            const int linha = Caixa.ppDBPQCaixa->currentRow();
            frota::report::MemoryPipeline &formas = *Caixa.ppDBPFormaPag;
            formas.clear();
            if (linha >= 0 && size_t(linha) < saldos.porLancamento.size())
                for (const frota::caixa::FormaLancamento &f : saldos.porLancamento[size_t(linha)])
                    formas.addRow({f.forma, QVariant::fromValue(f.debito), QVariant::fromValue(f.credito),
                                   QVariant::fromValue(f.total), QVariant::fromValue(f.saldo)});
        });
        // Each form row prints its own running balance.
        r->setBeforePrint(QStringLiteral("ppDetailBand101"), [this, r] {
            TextoComponente(*r, "ppLabel1179",
                  frota::FormatFloat(QStringLiteral("#,##0.00"), Caixa.ppDBPFormaPag->currency(QStringLiteral("SALDO"))));
        });
        // The summary shows only when an entry has more than one form row.
        r->setBeforePrint(QStringLiteral("ppSummaryBand63"), [this, r] {
            if (frota::report::Band *b = r->band(QStringLiteral("ppSummaryBand63")))
                b->setVisible(Caixa.ppDBPFormaPag->rowCount() > 1);
        });
    }, false);
}

QString TDMPrint::ImpressoraFechamentoCaixa()
{
    // Loads the printer members first. The cash-report printer wins, then the cash printer, then
    // NOMEIMP1 of the company's program parameters, trimmed.
    CarregarImpressorasDelivery();
    if (!ImpressoraRelCaixa.isEmpty())
        return ImpressoraRelCaixa;
    if (!ImpressoraCaixa.isEmpty())
        return ImpressoraCaixa;
    frota::db::DisconnectGuard desligar(DM1->ADOCExecut);
    frota::db::Query &q = DM1->ADOQExecut;
    q.clear();
    q.add(QStringLiteral("SELECT NOMEIMP1 FROM PARAMPROG WHERE EMPCODIGO=:EMP"));
    q.bind(QStringLiteral("EMP"), CodEmpresa);
    q.open();
    ImpressoraParametro = q.asString(QStringLiteral("NOMEIMP1"));
    return ImpressoraParametro.trimmed();
}

void TDMPrint::ImprimirFechamentoCaixa()
{
    TipoRelCaixa = QStringLiteral("G");
    caixaVazioZero(CodCaixa);
    auto ticket = ModeloObrigatorio(QStringLiteral("caixa_termica.json"));
    ImprimirTicket(*ticket, 1, [&] {
        AbrirtabelasCX();
        const QString impressora = ImpressoraFechamentoCaixa();
        // An empty name leaves the ticket on its default printer.
        if (!impressora.isEmpty())
            ticket->setPrinterName(impressora);
        ticket->addPipeline(Caixa.frxDBDataset1);
        ticket->addPipeline(Caixa.frxDBDForPag);
    });
}

// Every code is read and checked before the template loads, so a bad code stops the print before
// anything is opened.
void TDMPrint::ImprimirCaixaFechamento()
{
    caixaVazioZero(CodCaixa);
    frota::caixa::FiltroFechamento filtro;
    filtro.empresa = codigoEmpresa(CodEmpresaRelatorio);
    filtro.fechamento = frota::caixa::lerCodigo(CodFechamento, QStringLiteral("Código do fechamento"));
    filtro.usuario = frota::caixa::lerCodigo(UsuarioCaixa, QStringLiteral("Usuário do caixa"));
    filtro.caixa = frota::caixa::lerCodigo(CodCaixa, QStringLiteral("Caixa"));
    // Keeps the filter's conditions in a member as well.
    FiltroFechamento = filtro.condicoes();
    Caixa.VerificarCodigos(filtro);

    auto rel = ModeloObrigatorio(QStringLiteral("caixa_fechamento.json"));
    ImprimirRelatorio(*rel, [&] {
        ADOCRelatorio.setDisconnected();
        Caixa.AbrirFechamento(filtro);
        rel->addPipeline(Caixa.ppDBPCaixaLancamentos);
        rel->addPipeline(Caixa.ppDBPOcorencia);
        rel->addPipeline(Caixa.ppDBPForPag);
        TextoComponente(*rel, "ppLabel1620", UsuarioBD);
        TextoComponente(*rel, "ppLabel591", TextoCabecalhoFechamento);
        TextoComponente(*rel, "ppLabel1637", CatalogoBD);
    }, false);
}

void TDMPrint::ImprimirComprovanteCaixa()
{
    const int lancamento = frota::caixa::lerCodigo(CodCaixaMov, QStringLiteral("Lançamento do caixa"));
    auto ticket = ModeloObrigatorio(QStringLiteral("caixa_comprovante.json"));
    ImprimirTicket(*ticket, 1, [&] {
        ADOCRelatorio.setDisconnected();
        // The entry's company is returned, and it selects the company data for the ticket header.
        const int empresa = Caixa.AbrirComprovante(lancamento);
        AbrirEmpresa(empresa);
        const auto empresaTicket = frxDBDEmpresa;
        const QString endereco = empresaTicket->text(QStringLiteral("EMPENDERECO"));
        const QString numero = empresaTicket->text(QStringLiteral("NUMERO"));
        // "RUA A, 12" when there is a number, else the address alone.
        TextoComponente(*ticket, "Memo2", numero.isEmpty() ? endereco : endereco + QStringLiteral(", ") + numero);
        TextoComponente(*ticket, "Memo3", QStringLiteral("FONE ") + empresaTicket->text(QStringLiteral("EMPFONE1")));
        TextoComponente(*ticket, "Memo8", QStringLiteral("DOCUMENTO ") + Caixa.ADOQCaixaC.asString(QStringLiteral("CAIDOC")));
        ticket->addPipeline(empresaTicket);
        ticket->addPipeline(Caixa.frxDBDCaixa);
        ticket->addPipeline(Caixa.frxDBDCaixaFormaPag);
    });
}

void TDMPrint::ImprimirExtratoIndicador()
{
    const int comissao = frota::caixa::lerCodigo(CodRegistro, QStringLiteral("Código da comissão"));
    auto rel = ModeloObrigatorio(QStringLiteral("extrato_indicador.json"));
    ImprimirRelatorio(*rel, [&] {
        ADOCRelatorio.setDisconnected();
        const frota::caixa::CabecalhoExtrato c = Caixa.AbrirExtrato(comissao);
        TextoComponente(*rel, "ppLabel1544", QStringLiteral("Nº ") + QString::number(comissao));
        TextoComponente(*rel, "ppLabel1542", c.empresa);
        // An invalid date prints blank.
        TextoComponente(*rel, "ppLabel1543", c.data.isValid() ? frota::FormatDateTime(QStringLiteral("DD/MM/YYYY"), c.data.toDateTime())
                                                    : QString());
        TextoComponente(*rel, "ppLabel1522", c.indicador);
        TextoComponente(*rel, "ppLabel1523", c.usuario);
        // The entry of the commission is kept in a member after the print.
        CodCaixaMov = c.lancamento;
        rel->addPipeline(Caixa.ppDBPExtratoIndicador);
        rel->addPipeline(Caixa.ppDBPCaixa);
    }, false);
}
