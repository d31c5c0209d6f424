#include "tools/imprimir/Registro.h"

#include <limits>

#include "core/Integers.h"
#include "reports/Condicoes.h"
#include "reports/UDMPrint.h"

namespace imprimir {

namespace {

// A text member of the report module.
Variavel texto(const char *nome, QString TDMPrint::*membro)
{
    return {QString::fromLatin1(nome), QStringLiteral("texto"), [membro](const QString &valor) {
                DMPrint->*membro = valor;
                return QString();
            },
            [membro] { return DMPrint->*membro; }};
}

// An integer member; `minimo`/`maximo` bound it (a byte: 0 to 255).
template <typename T>
Variavel numero(const char *nome, T TDMPrint::*membro, const QString &tipo,
                qlonglong minimo = std::numeric_limits<T>::min(), qlonglong maximo = std::numeric_limits<T>::max())
{
    return {QString::fromLatin1(nome), tipo, [membro, nome, minimo, maximo](const QString &valor) {
                const std::optional<qint64> lido = frota::ParseInt64(valor, frota::Blanks::Around);
                const qlonglong n = lido.value_or(0);
                if (!lido || n < minimo || n > maximo)
                    return QStringLiteral("%1 deve ser um número inteiro de %2 a %3: \"%4\".")
                        .arg(QLatin1String(nome))
                        .arg(minimo)
                        .arg(maximo)
                        .arg(valor);
                DMPrint->*membro = static_cast<T>(n);
                return QString();
            },
            [membro] { return QString::number(DMPrint->*membro); }};
}

Variavel inteiro(const char *nome, int TDMPrint::*membro)
{
    return numero(nome, membro, QStringLiteral("inteiro"));
}

Variavel byte(const char *nome, quint8 TDMPrint::*membro)
{
    return numero(nome, membro, QStringLiteral("byte (0 a 255)"));
}

// A yes/no member written "S" / "N" (also 1 / 0, true / false).
Variavel logico(const char *nome, bool TDMPrint::*membro)
{
    return {QString::fromLatin1(nome), QStringLiteral("S ou N"), [membro, nome](const QString &valor) {
                const QString v = valor.trimmed().toUpper();
                if (v == QLatin1String("S") || v == QLatin1String("1") || v == QLatin1String("TRUE"))
                    DMPrint->*membro = true;
                else if (v == QLatin1String("N") || v == QLatin1String("0") || v == QLatin1String("FALSE"))
                    DMPrint->*membro = false;
                else
                    return QStringLiteral("%1 deve ser S ou N: \"%2\".").arg(QLatin1String(nome), valor);
                return QString();
            },
            [membro] { return DMPrint->*membro ? QStringLiteral("S") : QStringLiteral("N"); }};
}

// A typed selection read from its text form (T::DeTexto).
template <typename T>
Variavel selecao(const char *nome, T TDMPrint::*membro, const QString &forma)
{
    return {QString::fromLatin1(nome), forma, [membro](const QString &valor) {
                QString erro;
                const std::optional<T> lida = T::DeTexto(valor, &erro);
                if (!lida)
                    return erro;
                DMPrint->*membro = *lida;
                return QString();
            },
            [membro] { return (DMPrint->*membro).Texto(); }};
}

// A list of codes ("501,502").
Variavel codigos(const char *nome, std::vector<int> TDMPrint::*membro)
{
    return {QString::fromLatin1(nome), QStringLiteral("códigos separados por vírgula"),
            [membro, nome](const QString &valor) {
                QString erro;
                std::vector<int> lidos;
                if (!valor.trimmed().isEmpty()) {
                    const std::optional<std::vector<int>> c = LerCodigos(valor, QLatin1String(nome), &erro);
                    if (!c)
                        return erro;
                    lidos = *c;
                }
                DMPrint->*membro = lidos;
                return QString();
            },
            [membro] { return TextoCodigos(DMPrint->*membro); }};
}

} // namespace

const std::vector<Variavel> &variaveis()
{
    static const std::vector<Variavel> todas = {
        // Inputs of every report procedure.
        texto("CodEmpresaRelatorio", &TDMPrint::CodEmpresaRelatorio),
        texto("CodPedido", &TDMPrint::CodPedido),
        byte("ImprimirDireto", &TDMPrint::ImprimirDireto),
        inteiro("QtdVias", &TDMPrint::QtdVias),
        texto("ImpressoraVenda", &TDMPrint::ImpressoraVenda),
        // Print-menu model and printers.
        texto("ModeloImpressao", &TDMPrint::ModeloImpressao),
        texto("ImpressoraPadrao", &TDMPrint::ImpressoraPadrao),
        // Results of the set-up procedures.
        texto("VisualizaDescontoProduto", &TDMPrint::VisualizaDescontoProduto),
        texto("ImprimeVencimento", &TDMPrint::ImprimeVencimento),
        texto("ImpressoraCozinha", &TDMPrint::ImpressoraCozinha),
        texto("ImpressoraCaixa", &TDMPrint::ImpressoraCaixa),
        texto("ImpressoraRelCaixa", &TDMPrint::ImpressoraRelCaixa),
        byte("ImpressaoTermica", &TDMPrint::ImpressaoTermica),
        // Sale documents.
        texto("OcultarNomeCor", &TDMPrint::OcultarNomeCor),
        texto("ItemCozinha", &TDMPrint::ItemCozinha),
        texto("InformaDescontoAVista", &TDMPrint::InformaDescontoAVista),
        byte("ExibirMarca", &TDMPrint::ExibirMarca),
        texto("MensagemRodape", &TDMPrint::MensagemRodape),
        texto("ObservacaoVenda", &TDMPrint::ObservacaoVenda),
        texto("ImprimirFormula", &TDMPrint::ImprimirFormula),
        texto("IndicadorCliente", &TDMPrint::IndicadorCliente),
        texto("ClienteConsumidor", &TDMPrint::ClienteConsumidor),
        texto("OrcamentoSN", &TDMPrint::OrcamentoSN),
        inteiro("CasasDecimais", &TDMPrint::CasasDecimais),
        texto("MascaraValor", &TDMPrint::MascaraValor),
        texto("FatorAVista", &TDMPrint::FatorAVista),
        // Payment booklets.
        texto("CodRegistro", &TDMPrint::CodRegistro),
        texto("EmpresaRegistro", &TDMPrint::EmpresaRegistro),
        selecao("FiltroCarne", &TDMPrint::FiltroCarne,
                QStringLiteral("empresa=N;titulos=N,N;cliente=N;vencimento=DD/MM/AAAA-DD/MM/AAAA;abertas=S")),
        texto("ImprimeCarne", &TDMPrint::ImprimeCarne),
        texto("ParametroAbilit", &TDMPrint::ParametroAbilit),
        inteiro("ParametroValor", &TDMPrint::ParametroValor),
        // Receipts of receivable titles.
        texto("CodRecebimento", &TDMPrint::CodRecebimento),
        texto("TituloRecibo", &TDMPrint::TituloRecibo),
        texto("NomeDocumentoTexto", &TDMPrint::NomeDocumentoTexto),
        // Product labels.
        texto("CodCompraEtiqueta", &TDMPrint::CodCompraEtiqueta),
        texto("ProdutoEtiqueta", &TDMPrint::ProdutoEtiqueta),
        inteiro("QtdEtiquetas", &TDMPrint::QtdEtiquetas),
        texto("TamanhoEtiqueta", &TDMPrint::TamanhoEtiqueta),
        texto("GradeEtiqueta", &TDMPrint::GradeEtiqueta),
        texto("InformaValor", &TDMPrint::InformaValor),
        inteiro("ParcelasEtiqueta", &TDMPrint::ParcelasEtiqueta),
        inteiro("ModeloEtiqueta", &TDMPrint::ModeloEtiqueta),
        // Management and stock reports.
        codigos("FiltroFicha", &TDMPrint::FiltroFicha),
        texto("TextoFicha1", &TDMPrint::TextoFicha1),
        texto("TextoFicha2", &TDMPrint::TextoFicha2),
        selecao("FiltroVendas", &TDMPrint::FiltroVendas,
                QStringLiteral("empresa=N;periodo=DD/MM/AAAA-DD/MM/AAAA;cliente=N;vendedor=N;tipos=N,N")),
        selecao("FiltroTransferencia", &TDMPrint::FiltroTransferencia,
                QStringLiteral("empresa=N;periodo=DD/MM/AAAA-DD/MM/AAAA;origem=N;destino=N;situacao=abertas")),
        texto("DescricaoFiltro", &TDMPrint::DescricaoFiltro),
        texto("TituloRelatorio", &TDMPrint::TituloRelatorio),
        logico("ExibirValores", &TDMPrint::ExibirValores),
        texto("CodMovEstoque", &TDMPrint::CodMovEstoque),
        texto("ModeloTransferencia", &TDMPrint::ModeloTransferencia),
        texto("TipoTransferencia", &TDMPrint::TipoTransferencia),
        texto("DepositoOrigem", &TDMPrint::DepositoOrigem),
        texto("DepositoDestino", &TDMPrint::DepositoDestino),
        texto("DataTransferencia", &TDMPrint::DataTransferencia),
    };
    return todas;
}

const std::vector<Procedimento> &procedimentos()
{
    static const std::vector<Procedimento> todos = {
        {QStringLiteral("CarregarImpressoraPadrao"), QStringLiteral("impressora padrão da empresa (PARAMPROG.NOMEIMP1)"),
         [] { DMPrint->CarregarImpressoraPadrao(); }},
        {QStringLiteral("CarregarImpressorasDelivery"), QStringLiteral("impressoras da cozinha, do caixa e do relatório de caixa"),
         [] { DMPrint->CarregarImpressorasDelivery(); }},
        {QStringLiteral("DescontoProduto"), QStringLiteral("menu de impressão do ModeloImpressao"),
         [] { DMPrint->DescontoProduto(); }},
        // Sale data (open the data sets; print nothing).
        {QStringLiteral("AbrirtabelasVenda"), QStringLiteral("cabeçalho da venda CodPedido"),
         [] { DMPrint->AbrirtabelasVenda(); }},
        {QStringLiteral("Abrirtabelas"), QStringLiteral("dados de um documento A4 da venda"), [] { DMPrint->Abrirtabelas(); }},
        {QStringLiteral("AbrirTabelaProdVedDev"), QStringLiteral("itens vendidos e devolvidos"),
         [] { DMPrint->AbrirTabelaProdVedDev(); }},
        {QStringLiteral("AbrirtabelaCozinha"), QStringLiteral("itens da cozinha (ItemCozinha)"),
         [] { DMPrint->AbrirtabelaCozinha(); }},
        {QStringLiteral("MensagensRodape"), QStringLiteral("mensagem de rodapé da venda (MensagemRodape)"),
         [] { DMPrint->MensagensRodape(); }},
        {QStringLiteral("TintometriaVerificar"), QStringLiteral("fórmulas de tinta da venda (ImprimirFormula)"),
         [] { DMPrint->TintometriaVerificar(); }},
        // A4 sale documents.
        {QStringLiteral("ImpressaoLogo"), QStringLiteral("venda com logotipo (RVenda / RVendaDesc)"),
         [] { DMPrint->ImpressaoLogo(); }},
        {QStringLiteral("ImpressaoCentralizado"), QStringLiteral("venda com cabeçalho centralizado (RVendaCentro)"),
         [] { DMPrint->ImpressaoCentralizado(); }},
        {QStringLiteral("ImpressaoLogoAssinat"), QStringLiteral("venda com linha de assinatura (RVenda1)"),
         [] { DMPrint->ImpressaoLogoAssinat(); }},
        {QStringLiteral("ImpressaoLogoEndEntrega"), QStringLiteral("venda com os endereços do cliente (RVendaEnder)"),
         [] { DMPrint->ImpressaoLogoEndEntrega(); }},
        {QStringLiteral("ImpressaoLogoEntrega"), QStringLiteral("documento de entrega (REnterga)"),
         [] { DMPrint->ImpressaoLogoEntrega(); }},
        {QStringLiteral("ImpressaoLogoServico"), QStringLiteral("documento de serviço (RServico)"),
         [] { DMPrint->ImpressaoLogoServico(); }},
        {QStringLiteral("ImpressaoOSSemProduto"), QStringLiteral("ordem de serviço sem produtos (ppRServicoSProd)"),
         [] { DMPrint->ImpressaoOSSemProduto(); }},
        {QStringLiteral("ImpressaoJoias"), QStringLiteral("venda de joias (ppRVendaJoias)"), [] { DMPrint->ImpressaoJoias(); }},
        {QStringLiteral("ImpressaoCheckList"), QStringLiteral("check list da venda (ppRCheckList)"),
         [] { DMPrint->ImpressaoCheckList(); }},
        {QStringLiteral("ImpressaoLogoVeiculo"), QStringLiteral("venda ou orçamento de veículo"),
         [] { DMPrint->ImpressaoLogoVeiculo(); }},
        {QStringLiteral("ImpressaoLogoVeiculoavpz"), QStringLiteral("orçamento de veículo com preços à vista (ppROrcamentoDesc)"),
         [] { DMPrint->ImpressaoLogoVeiculoavpz(); }},
        {QStringLiteral("ImpressaoMFMV"), QStringLiteral("folha de venda (ppRVendasMFolha / ppRVendasMFolhaDesc)"),
         [] { DMPrint->ImpressaoMFMV(); }},
        {QStringLiteral("ImpressaoMFA4"), QStringLiteral("folha de venda 216 x 209,5 mm (RVendasMFolha)"),
         [] { DMPrint->ImpressaoMFA4(); }},
        {QStringLiteral("ImprimiPesagemVenda"), QStringLiteral("pesagens da venda, quatro vias (ppRPesagemVenda)"),
         [] { DMPrint->ImprimiPesagemVenda(); }},
        // Payment booklets.
        {QStringLiteral("Carne"), QStringLiteral("carnê da venda CodPedido (ou do recebimento CodRegistro)"),
         [] { DMPrint->Carne(); }},
        {QStringLiteral("CarneTitulo"), QStringLiteral("carnê das parcelas de FiltroCarne"), [] { DMPrint->CarneTitulo(); }},
        // Receipts of receivable titles.
        {QStringLiteral("ReciboTituloRec"), QStringLiteral("recibo do recebimento CodRecebimento no modelo da empresa"),
         [] { DMPrint->ReciboTituloRec(); }},
        {QStringLiteral("ReciboTituloRec40C"), QStringLiteral("recibo em 40 colunas na impressora da empresa"),
         [] { DMPrint->ReciboTituloRec40C(); }},
        {QStringLiteral("ReciboTituloRecTermica"), QStringLiteral("recibo de 80 mm (ppRReciboTituloRecTermica)"),
         [] { DMPrint->ReciboTituloRecTermica(); }},
        {QStringLiteral("ReciboTituloRecA4"), QStringLiteral("recibo A4 (ppRReciboTituloRec)"),
         [] { DMPrint->ReciboTituloRecA4(); }},
        {QStringLiteral("ReciboTituloRecAbriTabelas"), QStringLiteral("dados do recibo (TituloRecibo)"),
         [] { DMPrint->ReciboTituloRecAbriTabelas(); }},
        // Product labels.
        {QStringLiteral("EtiquetaProduto"), QStringLiteral("etiquetas da compra e do produto no ModeloEtiqueta"),
         [] { DMPrint->EtiquetaProduto(); }},
        // Management and stock reports.
        {QStringLiteral("ImprimirFicha1"), QStringLiteral("fichas de terceirização com um canhoto"),
         [] { DMPrint->ImprimirFicha1(); }},
        {QStringLiteral("ImprimirFicha2"), QStringLiteral("fichas de terceirização com dois canhotos"),
         [] { DMPrint->ImprimirFicha2(); }},
        {QStringLiteral("ImprimirFichaC"), QStringLiteral("fichas de produção com a foto da peça"),
         [] { DMPrint->ImprimirFichaC(); }},
        {QStringLiteral("ImprimirProdutosVenDev"), QStringLiteral("produtos vendidos e devolvidos"),
         [] { DMPrint->ImprimirProdutosVenDev(); }},
        {QStringLiteral("ImprimirProdutosVenDev_clie"), QStringLiteral("produtos vendidos e devolvidos por cliente"),
         [] { DMPrint->ImprimirProdutosVenDev_clie(); }},
        {QStringLiteral("ImprimirProdutosVenDev_Venda"), QStringLiteral("produtos vendidos e devolvidos por venda"),
         [] { DMPrint->ImprimirProdutosVenDev_Venda(); }},
        {QStringLiteral("ImprimirProdutosVendidos"), QStringLiteral("produtos vendidos no dia (76 mm)"),
         [] { DMPrint->ImprimirProdutosVendidos(); }},
        {QStringLiteral("ImprimirReciboTitPag"), QStringLiteral("recibo do pagamento CodRegistro"),
         [] { DMPrint->ImprimirReciboTitPag(); }},
        {QStringLiteral("ImprimirTransferencia"), QStringLiteral("transferência CodMovEstoque (A4T ou A4L)"),
         [] { DMPrint->ImprimirTransferencia(); }},
        {QStringLiteral("ImprimirTransfListagem"), QStringLiteral("transferências de FiltroTransferencia"),
         [] { DMPrint->ImprimirTransfListagem(); }},
        {QStringLiteral("ImprimirTransfRelProdTodos"), QStringLiteral("produtos transferidos de FiltroTransferencia"),
         [] { DMPrint->ImprimirTransfRelProdTodos(); }},
        {QStringLiteral("ImprimirTransfTodas"), QStringLiteral("transferências a enviar (E) ou a receber"),
         [] { DMPrint->ImprimirTransfTodas(); }},
        {QStringLiteral("ImprimirVendaAgrupMes"), QStringLiteral("vendas agrupadas por mês"),
         [] { DMPrint->ImprimirVendaAgrupMes(); }},
        {QStringLiteral("TransferenciaDepositos"), QStringLiteral("depósitos e data da transferência CodMovEstoque"),
         [] { DMPrint->TransferenciaDepositos(); }},
    };
    return todos;
}

const Variavel *variavel(const QString &nome)
{
    for (const Variavel &v : variaveis())
        if (v.nome.compare(nome, Qt::CaseInsensitive) == 0)
            return &v;
    return nullptr;
}

const Procedimento *procedimento(const QString &nome)
{
    for (const Procedimento &p : procedimentos())
        if (p.nome.compare(nome, Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

} // namespace imprimir
