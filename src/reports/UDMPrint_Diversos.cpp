// The serial-number list of a sale, the purchased products by quantity and value, the 76 mm
// summary of the day's sales and the paint production orders. The data come from
// reports/diversos; here the inputs are checked, the templates filled and the print sequences
// run.

#include "reports/UDMPrint.h"

#include "Padrao/ContextoLogin.h"
#include "core/Formats.h"
#include "platform/report/DataPipeline.h"
#include "platform/report/Report.h"
#include "platform/ui/UiServices.h"
#include "reports/Modelos.h"

using frota::caixa::lerCodigo;
using frota::report::MemoryPipeline;

void TDMPrint::RelListNroSerie()
{
    executarVenda([this] {
        // The sale header (DBPVenda) and the company (DBPiEmpresa) of the sale documents.
        AbrirtabelasVenda();
        // This opens the serial numbers for the sale's company and order, after the sale header
        // and company are already open.
        Diversos.AbrirListaNroSerie(empresaVenda(), pedidoVenda());
        auto rel = ModeloObrigatorio(QStringLiteral("lista_nro_serie.json"));
        rel->addPipeline(ADOQVendas.pipeline(QStringLiteral("DBPVenda")));
        rel->addPipeline(ppDBPiEmpresa);
        rel->addPipeline(Diversos.ppDBPProduto_ListV);
        ImprimirRelatorio(*rel, {}, false);
    });
}

void TDMPrint::RelProdutoCompQuantVal()
{
    // Any exception, from opening or from printing, ends in the same message, and the report
    // connection is set disconnected on every way out.
    try {
        ADOCRelatorio.setDisconnected();
        Diversos.AbrirProdutosComprados(FiltroRelatorio);
        // With no rows, only a message is shown and no template is loaded.
        if (Diversos.ADOQProdutosCompradoQV.isEmpty()) {
            ADOCRelatorio.setDisconnected();
            frota::ui::services().message(nullptr,
                                          QStringLiteral("Nenhum registro encontrado para o relatório de produtos comprados!"),
                                          frota::ui::MsgIcon::Information);
            return;
        }
        auto rel = ModeloObrigatorio(QStringLiteral("produtos_comprados.json"));
        ImprimirRelatorio(*rel, [&] {
            rel->addPipeline(Diversos.ppDBPProdutosCompradoQV);
            // The two labels take the company's trade name and the number of the purchase report.
            TextoComponente(*rel, "ppLabel1232", NomeFantasia);
            TextoComponente(*rel, "ppLabel1233", QString::number(NumeroRelCompras));
        }, false);
    } catch (...) {
        ADOCRelatorio.setDisconnected();
        frota::ui::services().message(nullptr, QStringLiteral("Problema na impressão do relatório de produtos comprados!"),
                                      frota::ui::MsgIcon::Information);
    }
}

void TDMPrint::ResumoVendas()
{
    const int empresa = lerCodigo(CodEmpresaRelatorio, QStringLiteral("Código da empresa do relatório"));
    // The printers are loaded before the ticket, because the callback chooses between them.
    CarregarImpressorasDelivery();
    auto ticket = ModeloObrigatorio(QStringLiteral("resumo_vendas.json"));
    ImprimirTicket(*ticket, 1, [&] {
        Diversos.AbrirResumoVendas(empresa, CodUsuario);
        // The cash report printer is used first, then the cash printer. With neither set, the
        // template's own printer stays.
        if (!ImpressoraRelCaixa.isEmpty())
            ticket->setPrinterName(ImpressoraRelCaixa);
        else if (!ImpressoraCaixa.isEmpty())
            ticket->setPrinterName(ImpressoraCaixa);
        ticket->addPipeline(Diversos.DBDVendasDia);
        ticket->addPipeline(Diversos.DBDVendaTotFormaPag);
        ticket->addPipeline(Diversos.DBDVendaTotTipo);
        ticket->addPipeline(Diversos.DBDVendaTotHora);
    });
}

void TDMPrint::TintometriaFormula()
{
    const int empresa = lerCodigo(CodEmpresaRelatorio, QStringLiteral("Código da empresa do relatório"));
    const int pedido = lerCodigo(CodPedido, QStringLiteral("Número da venda"));
    ADOCRelatorio.setDisconnected();
    OcultarNomeCor = QStringLiteral("S");
    AbrirEmpresa(empresa);
    // The company pipeline is taken once, right after AbrirEmpresa, and is added to every formula
    // ticket.
    const auto empresaTicket = frxDBDEmpresa;
    Diversos.AbrirFormulas(empresa, pedido);

    // The formula rows, read before the first order is printed (each print sets the report
    // connection disconnected).
    frota::db::MemoryDataSet &formulas = Diversos.ADOQTintoMetriaFormula;
    const QStringList campos = formulas.fieldNames();
    std::vector<QVariantList> linhas;
    for (; !formulas.eof(); formulas.next())
        linhas.push_back(formulas.currentRow());

    // One ticket is printed per formula row. Each ticket gets its own single-row pipeline under
    // the same name, carrying the field names read above.
    for (const QVariantList &linha : linhas) {
        auto formula = std::make_shared<MemoryPipeline>(QStringLiteral("DBDTintoMetriaFormula"), campos);
        formula->addRow(linha);
        const auto campo = [&](const char *nome) { return formula->text(QLatin1String(nome)); };

        // The first memo joins brand, volume, colour and dilution. For example, "A", "3,6", "Azul"
        // and "10%" give "A 3,6 Lt Azul - 10%".
        TextoMemo = campo("dec_marca") + QLatin1Char(' ') + campo("FORM_VOLUME") + QStringLiteral(" Lt ") + campo("des_cor")
                    + QStringLiteral(" - ") + campo("FORM_CON_DIL");
        // The template is loaded again for each row, so Memo7 and Memo29 from one formula do not
        // carry over to the next.
        auto ticket = ModeloObrigatorio(QStringLiteral("formula_tintas.json"));
        TextoComponente(*ticket, "Memo7", TextoMemo);

        ImprimirTicket(*ticket, 1, [&] {
            // Opening the products inside the callback fetches the products of this row's ITEM
            // only.
            Diversos.AbrirProdutosFormula(empresa, pedido, formula->value(QStringLiteral("ITEM")).toInt());
            // TextoMemo restarts from the dilution, and then each non-empty detail is appended
            // after a carriage return. With only veiculo "Agua" set, the result is the dilution
            // followed by "\rVeiculo Agua".
            TextoMemo = campo("FORM_CON_DIL");
            const std::pair<const char *, const char *> detalhes[] = {
                {"Código Universal ", "cod_unid"}, {"Veiculo ", "veiculo"}, {"Sistema ", "sistema"},
                {"Pais ", "pais"},                 {"Variante ", "variante"}, {"Origem ", "origem"},
                {"Utilização ", "utilizacao"},
            };
            for (const auto &[rotulo, nome] : detalhes)
                if (!campo(nome).isEmpty())
                    TextoMemo += QLatin1Char('\r') + QString::fromUtf8(rotulo) + campo(nome);
            TextoComponente(*ticket, "Memo29", TextoMemo);
            ticket->addPipeline(formula);
            ticket->addPipeline(empresaTicket);
            ticket->addPipeline(Diversos.DBDTintoMetriaProdutos);
        });
    }
}
