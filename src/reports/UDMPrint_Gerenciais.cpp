// Management and stock reports: production sheets, products sold and returned, the business
// day's products, the receipt of a paid payable, stock transfers and sales by month. The
// statements and figures are in gerenciais/DadosGerenciais.

#include "reports/UDMPrint.h"

#include <QFileInfo>

#include "Padrao/ContextoLogin.h"
#include "core/Formats.h"
#include "platform/db/Connection.h"
#include "platform/report/DataPipeline.h"
#include "platform/report/Report.h"
#include "platform/ui/UiServices.h"
#include "reports/RecusaImpressao.h"
#include "reports/Modelos.h"
#include "reports/TextoImpresso.h"
#include "reports/gerenciais/DadosGerenciais.h"

using frota::db::DisconnectGuard;
using frota::report::Component;
using frota::report::Report;
using frota::ui::MsgIcon;
using frota::ui::services;

namespace {

// The heading of the listings: the report company's trade name and the filter's description.
void cabecalhoListagem(Report &rep, const QString &empresa, const QString &filtro)
{
    TextoComponente(rep, "ppLabelEmpresa", empresa);
    TextoComponente(rep, "ppLabelFiltro", filtro);
}

} // namespace

QString TDMPrint::nomeEmpresaRelatorio()
{
    const int empresa = CodigoDaVariavel(CodEmpresaRelatorio, QStringLiteral("Empresa do relatório"), Genero::Feminino);
    DisconnectGuard desligar(ADOCExecut);
    ADOQExecut.clear();
    ADOQExecut.add(QStringLiteral("SELECT EMPFANTASIA FROM EMPRESA WHERE EMPCODIGO=:EMP"));
    ADOQExecut.bind(QStringLiteral("EMP"), empresa);
    ADOQExecut.open();
    return ADOQExecut.asString(QStringLiteral("EMPFANTASIA"));
}

std::unique_ptr<Report> TDMPrint::modeloGerencial(const QString &arquivo, std::shared_ptr<frota::report::DataPipeline> dados)
{
    std::unique_ptr<Report> rep = ModeloDaImpressao(arquivo);
    rep->addPipeline(std::move(dados));
    return rep;
}

void TDMPrint::imprimirGerencial(const std::function<std::unique_ptr<Report>()> &preparar)
{
    ADOCRelatorio.setDisconnected();
    try {
        std::unique_ptr<Report> rep = preparar();
        ADOCRelatorio.setDisconnected();
        // These reports print on their own printer: no printer-name step.
        ImprimirRelatorio(*rep, {}, false);
    } catch (const RecusaImpressao &e) {
        ADOCRelatorio.setDisconnected();
        services().message(nullptr, e.mensagem(), MsgIcon::Error);
    } catch (...) {
        ADOCRelatorio.setDisconnected();
        throw;
    }
}

// --- production sheets ------------------------------------------------------------------------

namespace {

// The sheets with stubs are of a fixed height: the customer's name and the description wrap in
// their boxes and give way in size rather than be cut.
void textosInteirosNaFicha(frota::report::Report &rep)
{
    TextosInteirosNaBanda(rep, QStringLiteral("ppDetailBand1"),
                          {QStringLiteral("ppDBTextNome"), QStringLiteral("ppMemoDescricao"), QStringLiteral("ppMemoStub1"),
                           QStringLiteral("ppMemoStub2")},
                          4.5);
}

} // namespace

void TDMPrint::ImprimirFicha1()
{
    imprimirGerencial([this] {
        auto rep = modeloGerencial(QStringLiteral("ficha1.json"), DadosFichas(ADOQGerencial, FiltroFicha));
        TextoComponente(*rep, "ppLabelTextoFicha1", TextoFicha1);
        textosInteirosNaFicha(*rep);
        return rep;
    });
}

void TDMPrint::ImprimirFicha2()
{
    imprimirGerencial([this] {
        auto rep = modeloGerencial(QStringLiteral("ficha2.json"), DadosFichas(ADOQGerencial, FiltroFicha));
        TextoComponente(*rep, "ppLabelTextoFicha1", TextoFicha1);
        TextoComponente(*rep, "ppLabelTextoFicha2", TextoFicha2);
        textosInteirosNaFicha(*rep);
        return rep;
    });
}

void TDMPrint::ImprimirFichaC()
{
    imprimirGerencial([this] {
        auto dados = DadosFichasC(ADOQGerencial, FiltroFicha);
        frota::report::MemoryPipeline *fichas = dados.get();
        auto rep = modeloGerencial(QStringLiteral("fichac.json"), dados);
        Component *foto1 = rep->component(QStringLiteral("ppImageFoto1"));
        Component *foto2 = rep->component(QStringLiteral("ppImageFoto2"));
        // Each sheet shows its product's photo in both blocks; a file that is not there leaves
        // the pictures empty.
        rep->setBeforePrint(QStringLiteral("ppDetailBand134"), [fichas, foto1, foto2] {
            const QString arquivo = ArquivoFotoProduto(fichas->text(QStringLiteral("PRODFOTO")));
            const QString foto = !arquivo.isEmpty() && QFileInfo(arquivo).isFile() ? arquivo : QString();
            if (foto1)
                foto1->setPicture(foto);
            if (foto2)
                foto2->setPicture(foto1 ? foto1->pictureFile : foto);
        });
        // Both blocks of the sheet are of a fixed height: the names give way in size.
        TextosInteirosNaBanda(*rep, QStringLiteral("ppDetailBand134"),
                              {QStringLiteral("ppDBTextC1_0"), QStringLiteral("ppDBTextC1_2"), QStringLiteral("ppDBTextC2_0"),
                               QStringLiteral("ppDBTextC2_2")},
                              4.5);
        return rep;
    });
}

// --- products sold and returned ---------------------------------------------------------------

void TDMPrint::ImprimirProdutosVenDev()
{
    imprimirGerencial([this] {
        const QString empresa = nomeEmpresaRelatorio();
        auto rep = modeloGerencial(QStringLiteral("produtos_vendidos.json"),
                                   DadosProdutosVenDev(ADOQGerencial, FiltroVendas, CodUsuario, false));
        cabecalhoListagem(*rep, empresa, DescricaoFiltro);
        return rep;
    });
}

void TDMPrint::ImprimirProdutosVenDev_clie()
{
    imprimirGerencial([this] {
        const QString empresa = nomeEmpresaRelatorio();
        auto rep = modeloGerencial(QStringLiteral("produtos_vendidos_clie.json"),
                                   DadosProdutosVenDev(ADOQGerencial, FiltroVendas, CodUsuario, true));
        cabecalhoListagem(*rep, empresa, DescricaoFiltro);
        return rep;
    });
}

void TDMPrint::ImprimirProdutosVenDev_Venda()
{
    imprimirGerencial([this] {
        return modeloGerencial(QStringLiteral("produtos_vendidos_venda.json"),
                               DadosProdutosVenDevVenda(ADOQGerencial, FiltroVendas, CodUsuario));
    });
}

void TDMPrint::ImprimirProdutosVendidos()
{
    // This ticket does not set the module's output flag: the value a caller left stays.
    struct Manter {
        quint8 &flag;
        const quint8 antes;
        ~Manter() { flag = antes; }
    } manter{ImpressaoTermica, ImpressaoTermica};
    ADOCRelatorio.setDisconnected();
    try {
        CarregarImpressorasDelivery();
        const int empresa = CodigoDaVariavel(CodEmpresaRelatorio, QStringLiteral("Empresa do relatório"), Genero::Feminino);
        AbrirEmpresa(empresa);
        const QDate desde = InicioDiaComercial(RelogioServidor(ADOQGerencial));
        auto rep = modeloGerencial(QStringLiteral("produtos_dia.json"), DadosProdutosDoDia(ADOQGerencial, empresa, desde));
        rep->addPipeline(ppDBPiEmpresa);
        if (!ImpressoraRelCaixa.isEmpty())
            rep->setPrinterName(ImpressoraRelCaixa);
        else if (!ImpressoraCaixa.isEmpty())
            rep->setPrinterName(ImpressoraCaixa);
        ImprimirTicket(*rep, 1);
    } catch (const RecusaImpressao &e) {
        ADOCRelatorio.setDisconnected();
        services().message(nullptr, e.mensagem(), MsgIcon::Error);
    } catch (...) {
        ADOCRelatorio.setDisconnected();
        throw;
    }
}

// --- receipt of a paid payable ----------------------------------------------------------------

void TDMPrint::ImprimirReciboTitPag()
{
    imprimirGerencial([this] {
        const int empresa = CodigoDaVariavel(CodEmpresaRelatorio, QStringLiteral("Empresa do relatório"), Genero::Feminino);
        const int pagamento = CodigoDaVariavel(CodRegistro, QStringLiteral("Pagamento"));
        PipelineGerencial dados = DadosReciboTitPag(ADOQGerencial, empresa, pagamento);
        // A receipt of nothing paid is no receipt.
        if (dados->rowCount() == 0)
            throw RecusaImpressao(QStringLiteral("Pagamento %1 não encontrado na empresa %2.").arg(pagamento).arg(empresa));
        return modeloGerencial(QStringLiteral("recibo_titpag.json"), std::move(dados));
    });
}

// --- stock transfers --------------------------------------------------------------------------

void TDMPrint::TransferenciaDepositos()
{
    const int empresa = CodigoDaVariavel(CodEmpresaRelatorio, QStringLiteral("Empresa do relatório"), Genero::Feminino);
    const int movimento = CodigoDaVariavel(CodMovEstoque, QStringLiteral("Transferência"), Genero::Feminino);
    DisconnectGuard desligar(ADOCExecut);
    const CabecalhoTransferencia c = LerTransferencia(ADOQExecut, empresa, movimento);
    DepositoOrigem = c.origem;
    DepositoDestino = c.destino;
    DataTransferencia = c.data;
}

void TDMPrint::ImprimirTransferencia()
{
    imprimirGerencial([this] {
        TransferenciaDepositos();
        const QString modelo = ModeloTransferencia.trimmed().toUpper();
        QString arquivo;
        if (modelo == QLatin1String("A4T"))
            arquivo = QStringLiteral("transferencia.json");
        else if (modelo == QLatin1String("A4L"))
            arquivo = QStringLiteral("transferencia_lista.json");
        else
            throw RecusaImpressao(QStringLiteral("Modelo de transferência inválido: %1").arg(ModeloTransferencia));
        const int empresa = CodigoDaVariavel(CodEmpresaRelatorio, QStringLiteral("Empresa do relatório"), Genero::Feminino);
        const int movimento = CodigoDaVariavel(CodMovEstoque, QStringLiteral("Transferência"), Genero::Feminino);
        const QString nomeEmpresa = nomeEmpresaRelatorio();
        auto rep = modeloGerencial(arquivo, DadosProdutosTransferencia(ADOQGerencial, empresa, movimento));
        const QString numero = frota::FormatFloat(QStringLiteral("#0"), movimento);
        TextoComponente(*rep, "ppLabelEmpresa", nomeEmpresa);
        TextoComponente(*rep, "ppLabelUsuario", NomeUsuario);
        TextoComponente(*rep, "ppLabelData", DataTransferencia);
        TextoComponente(*rep, "ppLabelNumero", numero);
        TextoComponente(*rep, "ppLabelNumero2", numero);
        TextoComponente(*rep, "ppLabelNumero3", numero);
        TextoComponente(*rep, "ppLabelOrigem", DepositoOrigem);
        TextoComponente(*rep, "ppLabelDestino", DepositoDestino);
        return rep;
    });
}

void TDMPrint::ImprimirTransfListagem()
{
    imprimirGerencial([this] {
        const QString empresa = nomeEmpresaRelatorio();
        auto rep = modeloGerencial(QStringLiteral("transferencias.json"), DadosTransferencias(ADOQGerencial, FiltroTransferencia));
        cabecalhoListagem(*rep, empresa, DescricaoFiltro);
        return rep;
    });
}

void TDMPrint::ImprimirTransfRelProdTodos()
{
    imprimirGerencial([this] {
        const QString empresa = nomeEmpresaRelatorio();
        auto rep = modeloGerencial(QStringLiteral("produtos_transferidos.json"),
                                   DadosProdutosTransferidos(ADOQGerencial, FiltroTransferencia));
        cabecalhoListagem(*rep, empresa, DescricaoFiltro);
        for (const char *c : {"ppLabelVlrUnit", "ppLabelVlrTotal", "ppDBTextVlrUnit", "ppDBTextVlrTotal", "ppDBCalcVlrTotal"})
            VisivelComponente(*rep, c, ExibirValores);
        return rep;
    });
}

void TDMPrint::ImprimirTransfTodas()
{
    imprimirGerencial([this] {
        const bool enviar = TipoTransferencia == QLatin1String("E");
        auto rep = modeloGerencial(QStringLiteral("transferencias_pendentes.json"),
                                   DadosTransferenciasPendentes(ADOQGerencial, CodEmpresa, enviar));
        TextoComponente(*rep, "ppLabelUsuario", NomeUsuario);
        TextoComponente(*rep, "ppLabelEmpresa", NomeFantasia);
        TextoComponente(*rep, "ppLabelSentido", enviar ? QStringLiteral("Enviar") : QStringLiteral("Receber"));
        TextoComponente(*rep, "ppLabelDeposito", enviar ? QStringLiteral("Destino") : QStringLiteral("Origem"));
        return rep;
    });
}

// --- sales by month ---------------------------------------------------------------------------

void TDMPrint::ImprimirVendaAgrupMes()
{
    imprimirGerencial([this] {
        auto rep = modeloGerencial(QStringLiteral("vendas_mes.json"), DadosVendaMes(ADOQGerencial, FiltroVendas));
        TextoComponente(*rep, "ppLabelTitulo", TituloRelatorio);
        TextoComponente(*rep, "ppLabelFiltro", DescricaoFiltro);
        return rep;
    });
}
