// Product labels: one label per unit of a purchase entry, or a number of labels of one product,
// in one of nine layouts on label stock. The rows, the barcode of each label and the layouts are
// in etiquetas/DadosEtiqueta.

#include "reports/UDMPrint.h"

#include "Padrao/ContextoLogin.h"
#include "platform/report/DataPipeline.h"
#include "platform/report/Report.h"
#include "reports/RecusaImpressao.h"

namespace {

// A code that may be left empty or "0" (nothing of that kind).
int codigoOpcional(const QString &texto, const QString &oQue)
{
    return texto.trimmed().isEmpty() ? 0 : CodigoDaVariavel(texto, oQue);
}

} // namespace

void TDMPrint::EtiquetaProduto()
{
    // Labels print on the layout's own printer, as the management reports do.
    imprimirGerencial([this] {
        const LayoutEtiqueta *layout = LayoutDeEtiqueta(ModeloEtiqueta);
        if (!layout)
            throw RecusaImpressao(QStringLiteral("Modelo de etiqueta inválido: %1").arg(ModeloEtiqueta));
        PedidoEtiquetas pedido;
        pedido.Empresa = CodigoDaVariavel(CodEmpresaRelatorio, QStringLiteral("Empresa do relatório"), Genero::Feminino);
        pedido.Compra = codigoOpcional(CodCompraEtiqueta, QStringLiteral("Compra"));
        pedido.Produto = codigoOpcional(ProdutoEtiqueta, QStringLiteral("Produto"));
        pedido.Quantidade = QtdEtiquetas;
        pedido.Tamanho = TamanhoEtiqueta;
        pedido.Grade = GradeEtiqueta;
        pedido.InformaValor = InformaValor == QLatin1String("S");
        pedido.Parcelas = ParcelasEtiqueta;
        const std::vector<LinhaEtiqueta> linhas = LinhasEtiqueta(ADOQEtiquetaProduto, pedido);

        QString erro;
        std::unique_ptr<frota::report::Report> rep =
            RelatorioEtiquetas(*layout, PipelineEtiquetas(linhas), ParcelasEtiqueta, ArquivoLogo, NomeFantasia, &erro);
        if (!rep)
            throw RecusaImpressao(erro);
        return rep;
    });
}
