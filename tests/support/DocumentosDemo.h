#pragma once
// The documents of the demo database (frota-demodb), one or more per procedure of
// frota-imprimir, with the variables that make each print something: the query-plan test and
// the procedures' benchmark run the same list.

#include <QString>
#include <QStringList>
#include <vector>

namespace frota::demo {

struct Documento {
    const char *nome;          // how a failure names it
    const char *procedimento;
    QStringList variaveis;     // Nome=Valor
};

inline const QStringList kCaixa = {"CodEmpresaRelatorio=1", "UsuarioCaixa=0", "SituacaoCaixa=T", "CodCaixa="};
inline const QStringList kCaixaPeriodo = {"CodEmpresaRelatorio=1", "UsuarioCaixa=0", "SituacaoCaixa=T",
                                          "DataInicial=2024-01-01", "DataFinal=2026-12-31", "CodCaixa="};
inline const QStringList kCaixaRegistro = {"CodEmpresaRelatorio=1", "UsuarioCaixa=0", "SituacaoCaixa=T", "CodCaixa=1",
                                           "DataInicial=2024-01-01", "DataFinal=2026-12-31"};
inline const QStringList kEtiqueta = {"CodCompraEtiqueta=801", "InformaValor=S", "ParcelasEtiqueta=2"};

inline QStringList mais(QStringList a, const QStringList &b)
{
    return a << b;
}

inline const std::vector<Documento> &documentos()
{
    static const std::vector<Documento> todos = {
        // Sales documents and tickets.
        {"venda com logotipo", "ImpressaoLogo", {"CodPedido=1001"}},
        {"venda centralizada", "ImpressaoCentralizado", {"CodPedido=1001"}},
        {"venda com assinatura", "ImpressaoLogoAssinat", {"CodPedido=1001"}},
        {"venda com endereços de entrega", "ImpressaoLogoEndEntrega", {"CodPedido=1001"}},
        {"documento de entrega", "ImpressaoLogoEntrega", {"CodPedido=1001"}},
        {"documento de serviço", "ImpressaoLogoServico", {"CodPedido=1004"}},
        {"ordem de serviço sem produtos", "ImpressaoOSSemProduto", {"CodPedido=1004"}},
        {"venda de joias", "ImpressaoJoias", {"CodPedido=1001"}},
        {"check list", "ImpressaoCheckList", {"CodPedido=1004"}},
        {"venda de veículo", "ImpressaoLogoVeiculo", {"CodPedido=1003"}},
        {"orçamento de veículo à vista", "ImpressaoLogoVeiculoavpz", {"CodPedido=1003"}},
        {"folha de venda", "ImpressaoMFMV", {"CodPedido=1001"}},
        {"folha de venda A4", "ImpressaoMFA4", {"CodPedido=1001"}},
        {"pesagens da venda", "ImprimiPesagemVenda", {"CodPedido=1005"}},
        {"recibo de 40 colunas", "Impressao40CM", {"CodPedido=1001"}},
        {"cupom de venda", "Impressao40CFrx", {"CodPedido=1001"}},
        {"comanda do restaurante", "Impressao40CFrxComandaRestaurante", {"CodPedido=1002"}},
        {"comanda da cozinha", "Impressao40CFrxCozinha", {"CodPedido=1001"}},
        {"comanda da cozinha de um item", "Impressao40CFrxCozinhaAdicional", {"CodPedido=1001", "ItemCozinha=2"}},
        {"via da cozinha do delivery", "Impressao40CFrxCozinhaDelivery", {"CodPedido=1101"}},
        {"cupom do delivery", "Impressao40CFrxDelivery", {"CodPedido=1101"}},
        {"controle de mesa", "Impressao40CFrxComandaMesa", {"CodPedido=1102"}},
        {"fechamento da mesa", "Impressao40CFrxComandaMultVend",
         {"CodPedido=1102", "ListaPedidos=1102,1103", "MesaNumero=5", "TaxaServico=6,26", "TotalMesa=68,86"}},
        {"recibo de venda do recebimento", "ImpressaoCaixaRebiboBaixa", {"CodRecebimento=1"}},
        {"cupom de troca", "ImpressaoCumpoTroca", {"CodPedido=1001"}},
        {"pedido de delivery", "AbrirTabelasDelivery", {"CodPedido=1101"}},
        {"itens de vários pedidos", "AbrirTabelasMultiVendas", {"CodPedido=1102", "ListaPedidos=1102,1103"}},
        {"pedido em 80 colunas", "SBImpVendaClick", {"ModoImpressao=M", "PedidoImpressao=1001"}},
        {"orçamento em 80 colunas", "SBImpOrcamentoClick", {"ModoImpressao=M", "PedidoImpressao=1001"}},
        {"fichas de cobrança em 80 colunas", "BBFichaBCobracaClick", {"ModoImpressao=M", "PedidoImpressao=1001"}},
        {"recibo com parcelas em 80 colunas", "SBComParcelaClick", {"ModoImpressao=M", "PedidoImpressao=1001"}},
        {"recibo com o cabeçalho do INI", "SBDepositConstClick", {"ModoImpressao=M", "PedidoImpressao=1001"}},
        {"recibo de 40 colunas na impressora de desenho", "SBImprimir40CClick", {"ModoImpressao=M", "PedidoImpressao=1001"}},
        {"recibo de 40 colunas direto no spooler", "SBImp40CDiretaNovaClick", {"ModoImpressao=M", "PedidoImpressao=1001"}},
        {"tíquete de 80 mm do pedido", "BitBtn1Click", {"ModoImpressao=M", "PedidoImpressao=1001"}},
        {"formulário de pedidos", "FormCreate", {"ModoImpressao=M", "PedidoImpressao=1001"}},
        {"pedido na impressora matricial", "ImpressaoMFMatricial", {"CodPedido=1001"}},
        {"menu de impressão", "DescontoProduto", {"CodPedido=1001"}},
        {"recibo de 40 colunas da impressora de texto", "Impressao40CVDO", {"CodPedido=1001"}},
        {"cabeçalho da venda", "AbrirtabelasVenda", {"CodPedido=1001"}},
        {"dados do documento A4", "Abrirtabelas", {"CodPedido=1001"}},
        {"itens vendidos e devolvidos", "AbrirTabelaProdVedDev", {"CodPedido=1001"}},
        {"itens da cozinha", "AbrirtabelaCozinha", {"CodPedido=1001", "ItemCozinha=2"}},
        {"mensagem de rodapé", "MensagensRodape", {"CodPedido=1001"}},
        {"fórmulas de tinta da venda", "TintometriaVerificar", {"CodPedido=2003"}},
        {"impressora padrão", "CarregarImpressoraPadrao", {}},
        {"impressoras do delivery", "CarregarImpressorasDelivery", {}},
        // Booklets, receipts, labels.
        {"carnê da venda", "Carne", {"CodPedido=2011"}},
        {"carnê de títulos", "CarneTitulo", {"FiltroCarne=titulos=3003;abertas=S"}},
        {"recibo de recebimento 80 mm", "ReciboTituloRecTermica", {"CodRecebimento=401"}},
        {"recibo de recebimento A4", "ReciboTituloRecA4", {"CodRecebimento=401"}},
        {"recibo de recebimento no modelo da empresa", "ReciboTituloRec", {"CodRecebimento=401"}},
        {"dados do recibo de recebimento", "ReciboTituloRecAbriTabelas", {"CodRecebimento=401"}},
        {"recibo de recebimento em 40 colunas", "ReciboTituloRec40C", {"CodRecebimento=401"}},
        {"recibo de pagamento", "ImprimirReciboTitPag", {"CodRegistro=501"}},
        {"etiquetas 2 colunas com logotipo", "EtiquetaProduto", mais(kEtiqueta, {"ModeloEtiqueta=19"})},
        {"etiquetas 50x55", "EtiquetaProduto", mais(kEtiqueta, {"ModeloEtiqueta=30"})},
        {"etiquetas 40x80", "EtiquetaProduto", mais(kEtiqueta, {"ModeloEtiqueta=35"})},
        // Bank slips.
        {"conta bancária dos boletos", "CarregarContaACBR",
         {"EmpresaBanco=1", "NroBanco=1", "NroConta=12345-6", "ModoBoleto=I"}},
        {"boletos", "CarregarBoleto", {"FiltroBoleto=1:1"}},
        {"boletos impressos", "ImpressaoBoleto", {"FiltroBoleto=1:1"}},
        // Management and stock reports.
        {"fichas de terceirização com um canhoto", "ImprimirFicha1", {"FiltroFicha=601,602"}},
        {"fichas de terceirização", "ImprimirFicha2", {"FiltroFicha=601,602", "TextoFicha1=A", "TextoFicha2=B"}},
        {"fichas de produção", "ImprimirFichaC", {"FiltroFicha=601"}},
        {"produtos vendidos e devolvidos", "ImprimirProdutosVenDev", {"FiltroVendas=empresa=1", "DescricaoFiltro=Todas"}},
        {"produtos vendidos e devolvidos por cliente", "ImprimirProdutosVenDev_clie", {"FiltroVendas=empresa=1"}},
        {"produtos vendidos e devolvidos por venda", "ImprimirProdutosVenDev_Venda", {"FiltroVendas=empresa=1"}},
        {"produtos vendidos no dia", "ImprimirProdutosVendidos", {}},
        {"transferência", "ImprimirTransferencia", {"CodMovEstoque=901", "ModeloTransferencia=A4T"}},
        {"depósitos da transferência", "TransferenciaDepositos", {"CodMovEstoque=901"}},
        {"listagem de transferências", "ImprimirTransfListagem", {"FiltroTransferencia=situacao=abertas"}},
        {"produtos transferidos", "ImprimirTransfRelProdTodos", {"FiltroTransferencia=empresa=1", "ExibirValores=S"}},
        {"transferências a enviar", "ImprimirTransfTodas", {"TipoTransferencia=E"}},
        {"vendas por mês", "ImprimirVendaAgrupMes", {"FiltroVendas=empresa=1", "TituloRelatorio=Vendas"}},
        {"números de série", "RelListNroSerie", {"CodEmpresaRelatorio=1", "CodPedido=2001"}},
        {"produtos comprados", "RelProdutoCompQuantVal", {"FiltroRelatorio=EMPRESA=1", "NumeroRelCompras=2"}},
        {"resumo de vendas do dia", "ResumoVendas", {"CodEmpresaRelatorio=1"}},
        {"fórmula de tintas", "TintometriaFormula", {"CodEmpresaRelatorio=1", "CodPedido=2003"}},
        // Cash desk.
        {"dados do caixa por forma", "AbrirtabelasCX", mais(kCaixaPeriodo, {"TipoRelCaixa=G"})},
        {"dados do caixa por lançamento", "AbrirtabelasCX", mais(kCaixaPeriodo, {"TipoRelCaixa=L"})},
        {"dados do caixa por forma de um caixa", "AbrirtabelasCX", mais(kCaixaRegistro, {"TipoRelCaixa=G"})},
        {"dados do caixa por lançamento de um caixa", "AbrirtabelasCX", mais(kCaixaRegistro, {"TipoRelCaixa=L"})},
        {"caixa por forma de pagamento", "ImprimirFechamentoCaixaA4", kCaixaPeriodo},
        {"caixa por lançamento", "ImprimirFechamentoCaixaA4Lanc", kCaixaPeriodo},
        {"caixa por lançamento de um caixa", "ImprimirFechamentoCaixaA4Lanc", kCaixaRegistro},
        {"caixa por forma de um caixa", "ImprimirFechamentoCaixaA4", kCaixaRegistro},
        {"caixa (parâmetro 210)", "ImprimirCaixa", kCaixa},
        {"fechamento do caixa 76 mm", "ImprimirFechamentoCaixa", kCaixaPeriodo},
        {"movimento de um fechamento", "ImprimirCaixaFechamento", mais(kCaixa, {"CodFechamento=2"})},
        {"movimento de um fechamento de um caixa", "ImprimirCaixaFechamento",
         {"CodEmpresaRelatorio=1", "UsuarioCaixa=0", "CodCaixa=1", "CodFechamento=2"}},
        {"comprovante de caixa", "ImprimirComprovanteCaixa", {"CodCaixaMov=104"}},
        {"extrato de comissão", "ImprimirExtratoIndicador", {"CodRegistro=1"}},
    };
    return todos;
}

// frota-imprimir's arguments for a document, written to PDF in `pasta`, as user 1 of company 1,
// of company 1 unless the document says otherwise.
inline QStringList argumentos(const Documento &d, const QString &pasta)
{
    QStringList args = {"--empresa", "1", "--usuario", "1", "--pdf", pasta, "--var", "CodEmpresaRelatorio=1"};
    for (const QString &v : d.variaveis)
        args << "--var" << v;
    args << QString::fromLatin1(d.procedimento);
    return args;
}

} // namespace frota::demo
