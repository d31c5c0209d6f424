#include "tools/imprimir/Registro.h"

#include <limits>

#include "core/Integers.h"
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
