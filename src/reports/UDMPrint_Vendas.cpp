// The A4 sale documents: one template per layout (templates/vendas), filled from the sale data
// of UDMPrint_VendasDados.cpp and printed through the report sequence (the FastReport sheet
// through the ticket sequence). Templates are loaded for each print, so nothing set on one
// document (a caption, a width, a printer) reaches the next.

#include "reports/UDMPrint.h"

#include <QFileInfo>

#include "Padrao/ContextoLogin.h"
#include "Padrao/UFunctions.h"
#include "core/Formats.h"
#include "platform/db/Query.h"
#include "platform/db/ServerObjects.h"
#include "platform/report/DataPipeline.h"
#include "platform/report/Report.h"
#include "platform/ui/UiServices.h"
#include "reports/Modelos.h"
#include "reports/RecusaImpressao.h"

using frota::Currency;
using frota::report::Report;

namespace {

// Widths of the layouts, given in inches by the original ReportBuilder layouts.
constexpr double kMmPorPolegada = 25.4;
// Converts inches to millimetres, e.g. mm(0.9583) = 24.34 mm and mm(2.83) = 71.88 mm.
double mm(double polegadas) { return polegadas * kMmPorPolegada; }
// The FastReport sheet's widths are in its own units, pixels of 96 per inch.
double mmFastReport(double unidades) { return unidades * kMmPorPolegada / 96.0; }

// Put into ObservacaoVenda by ImpressaoMFA4 whenever ImprimirFormula is anything but "N".
const QString kMensagemTinta = QStringLiteral("Tinta manipulada sob encomenda não pode ser devolvida");

// The name is looked up in the loaded template, and a template without that component is left as
// it is, so the same call works on layouts that lack the column.
void definirLargura(Report &r, const char *componente, double largura)
{
    if (frota::report::Component *c = r.component(QString::fromLatin1(componente)))
        c->setWidth(largura);
}

// Formats with thousands grouping and exactly two decimals, so totals keep a fixed look whatever
// MascaraValor holds for the unit prices.
QString valor(Currency c)
{
    return frota::FormatFloat(QStringLiteral("#,##0.00"), c);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Common pieces

void TDMPrint::executarVenda(const std::function<void()> &corpo)
{
    // Every way out of the body leaves ADOCRelatorio disconnected: after normal return, after a
    // refusal and before any other exception goes on.
    try {
        corpo();
    } catch (const RecusaImpressao &r) {
        // A RecusaImpressao ends here: its message is shown as an error and the caller sees a
        // normal return, so code after executarVenda in the caller still runs.
        ADOCRelatorio.setDisconnected();
        frota::ui::services().message(nullptr, r.mensagem(), frota::ui::MsgIcon::Error);
        return;
    } catch (...) {
        // Any other exception is passed on after the disconnect, so code after executarVenda in
        // the caller is skipped.
        ADOCRelatorio.setDisconnected();
        throw;
    }
    ADOCRelatorio.setDisconnected();
}

// Every dataset is attached under the names each template kind expects, whether or not the chosen
// template uses them. This way one loader serves both the ReportBuilder layouts and the FastReport
// sheet. ADOQVendas and ADOQVParcel are attached twice, once per naming.
std::unique_ptr<Report> TDMPrint::modeloVenda(const QString &arquivo)
{
    std::unique_ptr<Report> r = ModeloDaImpressao(arquivo);
    r->addPipeline(ADOQVendas.pipeline(QStringLiteral("DBPVenda")));
    r->addPipeline(ADOQProdVend.pipeline(QStringLiteral("DBPProdVend")));
    r->addPipeline(ADOQProdDev.pipeline(QStringLiteral("DBPProdDev")));
    r->addPipeline(ADOQVParcel.pipeline(QStringLiteral("DBPVParcel")));
    r->addPipeline(ADOQVServico.pipeline(QStringLiteral("DBPVServico")));
    r->addPipeline(ADOQVendVeic.pipeline(QStringLiteral("DBPVendVeic")));
    r->addPipeline(ADOQEndereco.pipeline(QStringLiteral("ppDBPEndereco")));
    r->addPipeline(ADOQTelefone.pipeline(QStringLiteral("ppDBPTelefone")));
    r->addPipeline(ADOSPTotalVenda.pipeline(QStringLiteral("ppDBPTotalVenda")));
    r->addPipeline(ADOSPVendaMensagem.pipeline(QStringLiteral("ppDBPVendaMensagem")));
    r->addPipeline(ADOQPesagemVenda.pipeline(QStringLiteral("ppDBPPesagemVenda")));
    r->addPipeline(ppDBPiEmpresa);
    // The FastReport sheet's names of the same data.
    r->addPipeline(ADOQVendas.pipeline(QStringLiteral("DBDVendas")));
    // The FastReport product list reads ADOQProdVenDev rather than ADOQProdVend, and ImpressaoMFA4
    // calls AbrirTabelaProdVedDev before loading its sheet.
    r->addPipeline(ADOQProdVenDev.pipeline(QStringLiteral("DBDProdVend")));
    r->addPipeline(ADOQVParcel.pipeline(QStringLiteral("DBDParcel")));
    r->addPipeline(ADOSPTotalVenda.pipeline(QStringLiteral("DBDTotalVenda")));
    r->addPipeline(frxDBDEmpresa);

    // Unit prices with the decimals of parameter 119.
    for (const char *preco : {"ppDBTextUnitario", "ppDBTextPrecoLista", "ppDBTextAVista", "ppDBTextUnitarioDev",
                              "ppDBTextPrecoListaDev"})
        if (frota::report::Component *c = r->component(QString::fromLatin1(preco)))
            c->format = MascaraValor.isEmpty() ? QStringLiteral("#,##0.00") : MascaraValor;
    // Lists without rows print nothing, not even their headings.
    VisivelComponente(*r, "ppSubReportItens", !ADOQProdVend.vazio());
    // Visibility is fixed from what the datasets hold at load time, which is why every caller
    // opens its data (Abrirtabelas, abrirRodape, the weighing rows) before calling modeloVenda.
    VisivelComponente(*r, "ppSubReportDev", !ADOQProdDev.vazio());
    VisivelComponente(*r, "ppSubReportServ", !ADOQVServico.vazio());
    VisivelComponente(*r, "ppSubReportParcela", !ADOQVParcel.vazio());
    VisivelComponente(*r, "ppSubReportMensagem", !ADOSPVendaMensagem.vazio());
    VisivelComponente(*r, "ppSubReportEndereco", !ADOQEndereco.vazio());
    VisivelComponente(*r, "ppSubReportTelefone", !ADOQTelefone.vazio());
    // The caller owns the report; band handlers it sets later capture it by reference.
    return r;
}

// Reads the ABILIT flag of system parameter numero for CodEmpresa, and the guard disconnects
// ADOCExecut when the method returns or throws.
QString TDMPrint::parametroLogin(int numero)
{
    frota::db::DisconnectGuard desligar(ADOCExecut);
    // add appends to the statement text, so the previous statement must be cleared first or the
    // two would run together.
    ADOQExecut.clear();
    ADOQExecut.add(QStringLiteral("SELECT COALESCE(ABILIT,'N') AS ABILIT FROM PARAM_SISTEM WHERE EMP=:EMP AND CODIGO=:COD"));
    ADOQExecut.bind(QStringLiteral("EMP"), CodEmpresa);
    ADOQExecut.bind(QStringLiteral("COD"), numero);
    ADOQExecut.open();
    const QString abilit = ADOQExecut.asString(QStringLiteral("ABILIT"));
    // COALESCE turns a null flag into "N", and an empty result is mapped to "N" here too, so
    // callers can compare with "S" alone.
    return abilit.isEmpty() ? QStringLiteral("N") : abilit;
}

// Builds two lines from the company pipeline: "EMPENDERECO, NUMERO" and "EMPCIDADE - EMPUF - CEP
// EMPCEP - Fone EMPFONE1" followed by sufixoCidade. Callers pass a " - CNPJ ..." suffix, a second
// phone, or nothing.
void TDMPrint::preencherEmpresa(Report &r, const QString &sufixoCidade)
{
    const auto e = [this](const char *campo) { return ppDBPiEmpresa->text(QString::fromLatin1(campo)); };
    TextoComponente(r, "ppLabelEndereco", e("EMPENDERECO") + QStringLiteral(", ") + e("NUMERO"));
    TextoComponente(r, "ppLabelCidade", e("EMPCIDADE") + QStringLiteral(" - ") + e("EMPUF") + QStringLiteral(" - CEP ") + e("EMPCEP")
                                            + QStringLiteral(" - Fone ") + e("EMPFONE1") + sufixoCidade);
}

// isFile is false for a missing path and for a folder, and in both cases the picture is cleared
// rather than left as the template has it.
void TDMPrint::preencherLogo(Report &r)
{
    // The logo is always the file of the application folder; without it the picture is empty.
    if (frota::report::Component *c = r.component(QStringLiteral("ppImage1")))
        c->setPicture(QFileInfo(ArquivoLogo).isFile() ? ArquivoLogo : QString());
}

// One switch for all twelve vehicle labels and fields; callers pass whether ADOQVendVeic has any
// row.
void TDMPrint::mostrarVeiculo(Report &r, bool visivel)
{
    for (const char *nome : {"ppLabelPlaca", "ppDBTextPlaca", "ppLabelModelo", "ppDBTextModelo", "ppLabelOdometro",
                             "ppDBTextOdometro", "ppLabelAno", "ppDBTextAno", "ppLabelBarra", "ppDBTextAnoMod", "ppLabelCor",
                             "ppDBTextCor"})
        VisivelComponente(r, nome, visivel);
}

// ExibirMarca must already be set for this sale, since it decides both the brand columns and which
// name widths the caller passes.
void TDMPrint::colunaMarca(Report &r, double nomeVendido, double nomeDevolvido)
{
    // Only the value 1 shows the brand; the callers set it to 1 or 0 from parameter 315.
    const bool marca = ExibirMarca == 1;
    for (const char *nome : {"ppLabelMarca", "ppDBTextMarca", "ppLabelMarcaDev", "ppDBTextMarcaDev"})
        VisivelComponente(r, nome, marca);
    // The name columns are narrowed to make room for the brand, e.g. 2.3956 in (60.85 mm) instead
    // of 3.6354 in (92.34 mm) for the sold items in ImpressaoJoias.
    definirLargura(r, "ppDBTextNome", nomeVendido);
    definirLargura(r, "ppDBTextNomeDev", nomeDevolvido);
}

// ---------------------------------------------------------------------------------------------
// Band handlers

void TDMPrint::ppTitleBand1BeforePrint(Report &relatorio)
{
    // A sale with delivery text gets a taller title band, 1.2292 in (31.22 mm) instead of 0.9583
    // in (24.34 mm), to hold the delivery box.
    const bool entrega = !ADOQVendas.texto(QStringLiteral("ENTREGA")).isEmpty();
    if (frota::report::Band *b = relatorio.band(QStringLiteral("ppTitleBand1")))
        b->setHeight(mm(entrega ? 1.2292 : 0.9583));
    VisivelComponente(relatorio, "ppShapeEntrega", entrega);
    VisivelComponente(relatorio, "ppDBTextEntrega", entrega);
}

void TDMPrint::ppDetailBand1BeforePrint(Report &relatorio)
{
    // trimmed, so a plate of only spaces counts as no plate; only the three labels are hidden
    // here, the data fields stay visible.
    const bool placa = !ADOQVendVeic.texto(QStringLiteral("PLACA")).trimmed().isEmpty();
    for (const char *nome : {"ppLabelPlaca", "ppLabelModelo", "ppLabelOdometro"})
        VisivelComponente(relatorio, nome, placa);
}

void TDMPrint::ppDetailBand19BeforePrint()
{
    // Runs each time the band prints, reopening the addresses for the customer of the current sale
    // row.
    abrirEnderecos(ADOQVendas.valor(QStringLiteral("CLIECODIGO")).toLongLong());
}

namespace {

// The customer's pieces shared by both sale sheets.
void preencherClienteFolha(Report &r, const vendas::ConjuntoDados &venda, const vendas::ConjuntoDados &veiculo)
{
    // The separator's visibility is inverted on every call, so on successive prints of the band it
    // alternates between shown and hidden.
    if (frota::report::Component *separador = r.component(QStringLiteral("ppLineSeparador")))
        separador->setVisible(!separador->visible);
    // Unlike mostrarVeiculo, which goes by whether ADOQVendVeic has rows, this goes by the plate
    // text of the current vehicle row.
    const bool placa = !veiculo.texto(QStringLiteral("PLACA")).trimmed().isEmpty();
    for (const char *nome : {"ppLabelPlaca", "ppDBTextPlaca", "ppLabelModelo", "ppDBTextModelo", "ppLabelOdometro",
                             "ppDBTextOdometro", "ppLabelAno", "ppDBTextAno", "ppLabelBarra", "ppDBTextAnoMod", "ppLabelCor",
                             "ppDBTextCor"})
        VisivelComponente(r, nome, placa);
    const auto v = [&venda](const char *campo) { return venda.texto(QString::fromLatin1(campo)); };
    TextoComponente(r, "ppLabelClienteFolha", v("CLIENTE") + QStringLiteral(" - ") + v("DOCUMENTO"));
    // Complement and phone are appended only when not blank, e.g. "CLIEENDERECO - COMPLENDER -
    // FONE CLIEFONE1", or just "CLIEENDERECO" when both are blank.
    QString endereco = v("CLIEENDERECO");
    if (!v("COMPLENDER").trimmed().isEmpty())
        endereco += QStringLiteral(" - ") + v("COMPLENDER");
    if (!v("CLIEFONE1").trimmed().isEmpty())
        endereco += QStringLiteral(" - FONE ") + v("CLIEFONE1");
    TextoComponente(r, "ppLabelEnderecoCliente", endereco);
    TextoComponente(r, "ppLabelBairroCliente", v("CLIEBAIRRO") + QStringLiteral(" - ") + v("CLIECIDADE") + QStringLiteral(" - ")
                                                   + v("CLIEUF") + QStringLiteral(" CEP ") + v("CLIECEP"));
    TextoComponente(r, "ppLabelReferencia", v("PONTOREF"));
}

} // namespace

// Fills the totals of the sheet without per-product discount, on every print of its band.
void TDMPrint::ppDetailBand59BeforePrint(Report &relatorio)
{
    preencherClienteFolha(relatorio, ADOQVendas, ADOQVendVeic);
    // Cleared first because the handler runs for each print of the band, and a sale without
    // additional discount must not show the previous values.
    TextoComponente(relatorio, "ppLabelSubTotal", QString());
    TextoComponente(relatorio, "ppLabelDescAdicional", QString());
    const Currency adicional = ADOQVendas.moeda(QStringLiteral("VALDESCADI"));
    // Example: VALDESCADI 10 gives "VLR SUB TOTAL: " with SAIDVALPROD and "VLR DESCONTO ADICIONAL:
    // 10.00"; with zero only the total line is filled.
    if (!adicional.isZero()) {
        TextoComponente(relatorio, "ppLabelSubTotal",
                        QStringLiteral("VLR SUB TOTAL: ") + valor(ADOQVendas.moeda(QStringLiteral("SAIDVALPROD"))));
        TextoComponente(relatorio, "ppLabelDescAdicional", QStringLiteral("VLR DESCONTO ADICIONAL: ") + valor(adicional));
    }
    TextoComponente(relatorio, "ppLabelTotalVenda", QStringLiteral("VLR TOTAL: ") + valor(ADOQVendas.moeda(QStringLiteral("VLRTOTAL"))));
    TextoComponente(relatorio, "ppLabelFoneEmpresa", QStringLiteral("FONE ") + ppDBPiEmpresa->text(QStringLiteral("EMPFONE1")));
}

// The discount sheet shows the company's address lines where the other sheet shows totals.
void TDMPrint::ppDetailBand85BeforePrint(Report &relatorio)
{
    preencherClienteFolha(relatorio, ADOQVendas, ADOQVendVeic);
    const auto e = [this](const char *campo) { return ppDBPiEmpresa->text(QString::fromLatin1(campo)); };
    TextoComponente(relatorio, "ppLabelEnderecoEmpresa", e("EMPENDERECO"));
    TextoComponente(relatorio, "ppLabelCidadeEmpresa", e("EMPCIDADE") + QStringLiteral(" - ") + e("EMPUF") + QStringLiteral(" - ")
                                                           + e("EMPCEP") + QStringLiteral(" - ") + QStringLiteral("Fone ")
                                                           + e("EMPFONE1"));
}

// ---------------------------------------------------------------------------------------------
// Vehicle sale and quote

void TDMPrint::abrirRodape()
{
    // The footer of this sale: the footer lines of the list procedure for the sale documents,
    // the footer message (in the quote's memo) for the cash-price quote.
    ADOSPVendaMensagem.fechar();
    // Cleared so a footer from an earlier document cannot reach this one. On the cash-price path
    // ADOSPVendaMensagem stays closed and the text is left for the caller to put into
    // ppMemoRodape.
    MensagemRodape.clear();
    if (InformaDescontoAVista == QLatin1String("S")) {
        MensagensRodape();
        return;
    }
    // Each row of the procedure becomes a (MENSSG, SEGIMP) pair. This must run before modeloVenda,
    // which decides from ADOSPVendaMensagem whether the message list is shown.
    frota::db::StoredProc sp(ADOCRelatorio, QStringLiteral("SP_VENDA_IMPRIMIR_RODAPE_LIST"));
    sp.setParameter(QStringLiteral("@EMP"), empresaVenda());
    sp.setParameter(QStringLiteral("@PED"), pedidoVenda());
    sp.open();
    std::vector<QVariantList> linhas;
    for (; !sp.eof(); sp.next())
        linhas.push_back({sp.asString(QStringLiteral("MENSSG")), sp.field(QStringLiteral("SEGIMP")).asInt64()});
    ADOSPVendaMensagem.abrir(std::move(linhas));
}

void TDMPrint::ImpressaoLogoVeiculo()
{
    executarVenda([this] {
        // The flags and parameters below are set or read after Abrirtabelas and before the
        // template is chosen, since the choice depends on them.
        ImpressaoTermica = 0;
        OcultarNomeCor = QStringLiteral("N");
        Abrirtabelas();
        // Parameter 175 chooses the seller field, 299 the cash-price discount and 315 the brand
        // column.
        const QString vendedor = parametroLogin(175);
        const QString informaDesconto = parametroLogin(299);
        ExibirMarca = parametroLogin(315) == QLatin1String("S") ? 1 : 0;
        // A sale that already carries discounts, or that is no quote, is not a cash-price quote.
        const Currency descontos = ADOQVendas.moeda(QStringLiteral("VALDESCADI")) + ADOQVendas.moeda(QStringLiteral("SAIDVALDESC"));
        // Example: VALDESCADI 0 and SAIDVALDESC 5 sum to 5, not zero, so the flag becomes "N"
        // whatever parameter 299 says; likewise when OrcamentoSN is not "S".
        if (!descontos.isZero() || OrcamentoSN != QLatin1String("S"))
            InformaDescontoAVista = QStringLiteral("N");
        else
            InformaDescontoAVista = informaDesconto;

        // The cash-price quote wins over the per-product discount layout, and the plain layout is
        // the fallback.
        QString arquivo;
        if (InformaDescontoAVista == QLatin1String("S"))
            arquivo = QStringLiteral("ppROrcamentoDesc.json");
        else if (VisualizaDescontoProduto == QLatin1String("S"))
            arquivo = QStringLiteral("ppRVendaVeiculoDesc.json");
        else
            arquivo = QStringLiteral("ppRVendaVeiculoSD.json");

        abrirRodape();

        std::unique_ptr<Report> r = modeloVenda(arquivo);
        // Only the plain layout switches its seller field by parameter 175; the other two keep
        // their template's field.
        if (arquivo == QLatin1String("ppRVendaVeiculoSD.json"))
            if (frota::report::Component *c = r->component(QStringLiteral("ppDBTextVendedor")))
                c->setField(vendedor == QLatin1String("S") ? QStringLiteral("VENDEDOR") : QStringLiteral("VENDENOME"));
        mostrarVeiculo(*r, !ADOQVendVeic.vazio());
        preencherLogo(*r);
        preencherEmpresa(*r, QStringLiteral(" - CNPJ ") + ppDBPiEmpresa->text(QStringLiteral("EMPCNPJ")));
        // Name widths per layout, e.g. 2.83 in (71.88 mm) with brand against 4.03 in (102.36 mm)
        // without; the quote layout keeps its template widths.
        if (arquivo == QLatin1String("ppRVendaVeiculoSD.json"))
            colunaMarca(*r, ExibirMarca ? mm(2.83) : mm(4.03), ExibirMarca ? mm(2.83) : mm(4.03));
        else if (arquivo == QLatin1String("ppRVendaVeiculoDesc.json"))
            colunaMarca(*r, ExibirMarca ? mm(2.33) : mm(3.47), ExibirMarca ? mm(2.33) : mm(3.47));
        // The memo is filled only in the quote layout, which is the only one where abrirRodape
        // leaves text in MensagemRodape.
        if (InformaDescontoAVista == QLatin1String("S"))
            TextoComponente(*r, "ppMemoRodape", MensagemRodape);
        ImprimirRelatorio(*r);
    });
}

// Always uses the quote template, even when the flag ends as "N". In that case abrirRodape sends
// the footer lines to ADOSPVendaMensagem and the memo gets an empty MensagemRodape.
void TDMPrint::ImpressaoLogoVeiculoavpz()
{
    executarVenda([this] {
        ImpressaoTermica = 0;
        Abrirtabelas();
        const QString informaDesconto = parametroLogin(299);
        ExibirMarca = parametroLogin(315) == QLatin1String("S") ? 1 : 0;
        // This sale's own discount flag (not the one an earlier document left).
        const Currency descontos = ADOQVendas.moeda(QStringLiteral("VALDESCADI")) + ADOQVendas.moeda(QStringLiteral("SAIDVALDESC"));
        InformaDescontoAVista = !descontos.isZero() || OrcamentoSN != QLatin1String("S") ? QStringLiteral("N") : informaDesconto;

        abrirRodape();

        std::unique_ptr<Report> r = modeloVenda(QStringLiteral("ppROrcamentoDesc.json"));
        mostrarVeiculo(*r, !ADOQVendVeic.vazio());
        preencherLogo(*r);
        preencherEmpresa(*r, QStringLiteral(" - CNPJ ") + ppDBPiEmpresa->text(QStringLiteral("EMPCNPJ")));
        TextoComponente(*r, "ppMemoRodape", MensagemRodape);
        ImprimirRelatorio(*r);
    });
}

// ---------------------------------------------------------------------------------------------
// The other A4 layouts

void TDMPrint::ImpressaoLogo()
{
    executarVenda([this] {
        ImpressaoTermica = 0;
        // Print model 9 before the data, so the prices and the layout follow the same model.
        ModeloImpressao = QStringLiteral("9");
        Abrirtabelas();
        // The per-product discount flag alone chooses between the two layouts here.
        std::unique_ptr<Report> r = modeloVenda(VisualizaDescontoProduto == QLatin1String("S") ? QStringLiteral("RVendaDesc.json")
                                                                                                : QStringLiteral("RVenda.json"));
        mostrarVeiculo(*r, !ADOQVendVeic.vazio());
        preencherLogo(*r);
        preencherEmpresa(*r);
        const auto v = [this](const char *campo) { return ADOQVendas.texto(QString::fromLatin1(campo)); };
        // Example result: "CLIECIDADE - CLIEUF - CEP CLIECEP COMPLENDER CLIEFONE1", with single
        // spaces kept even when a part is empty.
        TextoComponente(*r, "ppLabelCliente", v("CLIECIDADE") + QStringLiteral(" - ") + v("CLIEUF") + QStringLiteral(" - CEP ")
                                                  + v("CLIECEP") + QLatin1Char(' ') + v("COMPLENDER") + QLatin1Char(' ')
                                                  + v("CLIEFONE1"));
        // The handlers hold a reference to the report, so they must not outlive r, which ends with
        // this lambda.
        Report &rel = *r;
        rel.setBeforePrint(QStringLiteral("ppTitleBand1"), [this, &rel] { ppTitleBand1BeforePrint(rel); });
        rel.setBeforePrint(QStringLiteral("ppDetailBand1"), [this, &rel] { ppDetailBand1BeforePrint(rel); });
        ImprimirRelatorio(rel);
    });
}

void TDMPrint::ImpressaoCentralizado()
{
    executarVenda([this] {
        ImpressaoTermica = 0;
        ItemCozinha.clear();
        Abrirtabelas();
        std::unique_ptr<Report> r = modeloVenda(QStringLiteral("RVendaCentro.json"));
        preencherEmpresa(*r);
        Report &rel = *r;
        rel.setBeforePrint(QStringLiteral("ppDetailBand1"), [this, &rel] { ppDetailBand1BeforePrint(rel); });
        // Unlike most layouts here, this one passes explicit extra arguments to ImprimirRelatorio.
        ImprimirRelatorio(rel, {}, false);
    });
}

void TDMPrint::ImpressaoLogoAssinat()
{
    executarVenda([this] {
        ImpressaoTermica = 0;
        Abrirtabelas();
        std::unique_ptr<Report> r = modeloVenda(QStringLiteral("RVenda1.json"));
        mostrarVeiculo(*r, !ADOQVendVeic.vazio());
        preencherLogo(*r);
        if (frota::report::Component *c = r->component(QStringLiteral("ppDBTextVendedor")))
            c->setField(parametroLogin(175) == QLatin1String("S") ? QStringLiteral("VENDEDOR") : QStringLiteral("VENDENOME"));
        const QString fone2 = ppDBPiEmpresa->text(QStringLiteral("EMPFONE2")).trimmed();
        // The second phone is appended only when SomenteNumeros of it is non-empty, so a value
        // with no digits adds nothing to the city line.
        preencherEmpresa(*r, SomenteNumeros(fone2).isEmpty() ? QString() : QStringLiteral(" - ") + fone2);
        ImprimirRelatorio(*r);
    });
    // Reached after a normal print or a refusal, but skipped when another exception leaves
    // executarVenda.
    ADOCExecut.setDisconnected();
}

void TDMPrint::ImpressaoLogoEndEntrega()
{
    executarVenda([this] {
        ImpressaoTermica = 0;
        Abrirtabelas();
        std::unique_ptr<Report> r = modeloVenda(QStringLiteral("RVendaEnder.json"));
        preencherLogo(*r);
        preencherEmpresa(*r);
        // The handler reopens the customer's addresses for each sale row the band prints.
        r->setBeforePrint(QStringLiteral("ppDetailBand19"), [this] { ppDetailBand19BeforePrint(); });
        ImprimirRelatorio(*r);
    });
}

void TDMPrint::ImpressaoLogoEntrega()
{
    executarVenda([this] {
        ImpressaoTermica = 0;
        Abrirtabelas();
        std::unique_ptr<Report> r = modeloVenda(QStringLiteral("REnterga.json"));
        preencherLogo(*r);
        preencherEmpresa(*r);
        ImprimirRelatorio(*r);
    });
}

void TDMPrint::ImpressaoLogoServico()
{
    executarVenda([this] {
        ImpressaoTermica = 0;
        Abrirtabelas();
        std::unique_ptr<Report> r = modeloVenda(QStringLiteral("RServico.json"));
        mostrarVeiculo(*r, !ADOQVendVeic.vazio());
        preencherLogo(*r);
        preencherEmpresa(*r);
        ImprimirRelatorio(*r);
    });
}

void TDMPrint::ImpressaoOSSemProduto()
{
    executarVenda([this] {
        ImpressaoTermica = 0;
        Abrirtabelas();
        std::unique_ptr<Report> r = modeloVenda(QStringLiteral("ppRServicoSProd.json"));
        preencherLogo(*r);
        preencherEmpresa(*r);
        mostrarVeiculo(*r, !ADOQVendVeic.vazio());
        ImprimirRelatorio(*r);
    });
}

void TDMPrint::ImpressaoJoias()
{
    executarVenda([this] {
        ImpressaoTermica = 0;
        Abrirtabelas();
        const QString vendedor = parametroLogin(175);
        // The brand column by this company's parameter 315 (not what an earlier document left).
        ExibirMarca = parametroLogin(315) == QLatin1String("S") ? 1 : 0;
        std::unique_ptr<Report> r = modeloVenda(QStringLiteral("ppRVendaJoias.json"));
        preencherLogo(*r);
        if (frota::report::Component *c = r->component(QStringLiteral("ppDBTextVendedor")))
            c->setField(vendedor == QLatin1String("S") ? QStringLiteral("VENDEDOR") : QStringLiteral("VENDENOME"));
        preencherEmpresa(*r, QStringLiteral(" - CNPJ ") + ppDBPiEmpresa->text(QStringLiteral("EMPCNPJ")));
        // Sold and returned name columns get different widths, e.g. 2.3956 in and 2.5313 in with
        // brand, 3.6354 in and 3.7083 in without.
        colunaMarca(*r, ExibirMarca ? mm(2.3956) : mm(3.6354), ExibirMarca ? mm(2.5313) : mm(3.7083));
        ImprimirRelatorio(*r);
    });
    ADOCExecut.setDisconnected();
}

void TDMPrint::ImpressaoCheckList()
{
    executarVenda([this] {
        ImpressaoTermica = 0;
        ItemCozinha.clear();
        Abrirtabelas();
        std::unique_ptr<Report> r = modeloVenda(QStringLiteral("ppRCheckList.json"));
        preencherLogo(*r);
        ImprimirRelatorio(*r, {}, false);
    });
}

void TDMPrint::ImprimiPesagemVenda()
{
    executarVenda([this] {
        ImpressaoTermica = 0;
        // Order and company are taken before the connection is dropped and the company reopened;
        // Abrirtabelas is not called, and the rows come from the query below.
        const int pedido = pedidoVenda();
        const int empresa = empresaVenda();
        ADOCRelatorio.setDisconnected();
        AbrirEmpresa(empresa);
        frota::db::Query q(ADOCRelatorio);
        q.add(QStringLiteral("SELECT SP.PEDIDO,S.SAIDATA,PR.PRODNOME,C.CLIENOME,S.RETIRADPOR,P.TARA,P.BRUTO,P.LIQUIDO,S.SAIDOBS,"
                             "P.PLACA,C.CLIECEP,C.CLIECIDADE,C.CLIEUF,C.CLIEENDERECO,C.CLIEBAIRRO,C.COMPEND,P.DESCQUANT"));
        q.add(QStringLiteral("FROM SAIDA_PROD SP"));
        q.add(QStringLiteral("JOIN SAIDA S ON S.EMPCODIGO=SP.EMPCODIGO AND S.PEDIDO=SP.PEDIDO"));
        q.add(QStringLiteral("LEFT JOIN PRODUTO PR ON PR.PRODUTO=SP.PRODUTO"));
        q.add(QStringLiteral("LEFT JOIN CLIENTE C ON C.CLIECODIGO=S.CLIECODIGO"));
        // The inner join keeps only items of orders with a weighing, and it joins on the order
        // only. Each product row therefore pairs with every weighing of the order: 2 items and 3
        // weighings give 6 rows, ordered by item then SEQPES.
        q.add(QStringLiteral("JOIN SAIDA_PESAGEM P ON P.EMPCOD=SP.EMPCODIGO AND P.PEDCOD=SP.PEDIDO"));
        q.add(QStringLiteral("WHERE SP.PEDIDO=:COD AND SP.EMPCODIGO=:EMP"));
        q.add(QStringLiteral("ORDER BY SP.ITEM,P.SEQPES"));
        q.bind(QStringLiteral("COD"), pedido);
        q.bind(QStringLiteral("EMP"), empresa);
        q.open();
        std::vector<QVariantList> lidas;
        for (; !q.eof(); q.next()) {
            QVariantList l;
            // Values are built in ADOQPesagemVenda's own column order. DESVIA gets a null
            // placeholder filled in below, weights are kept as Currency, PEDIDO and SAIDATA keep
            // their raw values, and the rest become strings.
            for (const QString &campo : ADOQPesagemVenda.campos()) {
                if (campo == QLatin1String("DESVIA"))
                    l << QVariant();
                else if (campo == QLatin1String("TARA") || campo == QLatin1String("BRUTO") || campo == QLatin1String("LIQUIDO"))
                    l << QVariant::fromValue(q.asCurrency(campo));
                else if (campo == QLatin1String("PEDIDO") || campo == QLatin1String("SAIDATA"))
                    l << q.field(campo).value();
                else
                    l << q.asString(campo);
            }
            lidas.push_back(l);
        }
        q.close();
        // No rows means either no such sale or a sale without weighing; the second query tells
        // which, and either refusal ends the print through executarVenda.
        if (lidas.empty()) {
            // A sale that exists but has no weighing is told apart from one that does not exist.
            frota::db::Query s(ADOCRelatorio);
            s.add(QStringLiteral("SELECT PEDIDO FROM SAIDA WHERE PEDIDO=:COD AND EMPCODIGO=:EMP"));
            s.bind(QStringLiteral("COD"), pedido);
            s.bind(QStringLiteral("EMP"), empresa);
            s.open();
            if (s.eof())
                throw RecusaImpressao(QStringLiteral("Pedido não encontrado"));
            throw RecusaImpressao(QStringLiteral("A venda %1 não tem pesagem.").arg(pedido));
        }
        // Four copies of every row, one per copy number, each whole (equal rows stay apart).
        const int via = static_cast<int>(ADOQPesagemVenda.campos().indexOf(QStringLiteral("DESVIA")));
        std::vector<QVariantList> linhas;
        for (int copia = 1; copia <= 4; ++copia)
            for (QVariantList l : lidas) {
                l[via] = copia;
                linhas.push_back(std::move(l));
            }
        // Filled before modeloVenda so the template finds the rows when it is loaded.
        ADOQPesagemVenda.abrir(std::move(linhas));
        std::unique_ptr<Report> r = modeloVenda(QStringLiteral("ppRPesagemVenda.json"));
        ImprimirRelatorio(*r, {}, false);
    });
}

// ---------------------------------------------------------------------------------------------
// Sale sheets

void TDMPrint::ImpressaoMFMV()
{
    executarVenda([this] {
        // Set to 1 here and again after printing, so it is 1 afterwards whatever ImprimirRelatorio
        // left in it.
        ImpressaoTermica = 1;
        ModeloImpressao = QStringLiteral("8");
        Abrirtabelas();
        // Called before VisualizaDescontoProduto is read, since that flag picks both the layout
        // and the band handler.
        DescontoProduto();
        const bool desconto = VisualizaDescontoProduto == QLatin1String("S");
        std::unique_ptr<Report> r = modeloVenda(desconto ? QStringLiteral("ppRVendasMFolhaDesc.json")
                                                         : QStringLiteral("ppRVendasMFolha.json"));
        preencherLogo(*r);
        Report &rel = *r;
        // Each layout has its own detail band, so the handler is bound to the band that exists in
        // the chosen template.
        if (desconto)
            rel.setBeforePrint(QStringLiteral("ppDetailBand85"), [this, &rel] { ppDetailBand85BeforePrint(rel); });
        else
            rel.setBeforePrint(QStringLiteral("ppDetailBand59"), [this, &rel] { ppDetailBand59BeforePrint(rel); });
        ImprimirRelatorio(rel);
        ImpressaoTermica = 1;
    });
}

void TDMPrint::ImpressaoMFA4()
{
    executarVenda([this] {
        ImpressaoTermica = 0;
        ModeloImpressao = QStringLiteral("7");
        Abrirtabelas();
        // The combined product rows and the tint check come before the FastReport sheet is loaded,
        // since the sheet's product list reads ADOQProdVenDev.
        AbrirTabelaProdVedDev();
        TintometriaVerificar();
        std::unique_ptr<Report> r = modeloVenda(QStringLiteral("RVendasMFolha.json"));
        // A blank ImpressoraVenda leaves the template's own printer.
        if (!ImpressoraVenda.trimmed().isEmpty())
            r->setPrinterName(ImpressoraVenda);
        DescontoProduto();

        // Example: ImprimirFormula "S" and VALIDNOME present give the paint message, a carriage
        // return (char 13), then the validity; with "N" only the validity, if any, remains.
        ObservacaoVenda = ImprimirFormula != QLatin1String("N") ? kMensagemTinta : QString();
        const QString validade = ADOQVendas.texto(QStringLiteral("VALIDNOME"));
        if (!validade.isEmpty())
            ObservacaoVenda = ObservacaoVenda.isEmpty() ? validade : ObservacaoVenda + QChar(13) + validade;

        // The due-date heading and Memo43 are first set to shown, then undone below when
        // ImprimeVencimento is "N".
        TextoComponente(*r, "Memo41", ObservacaoVenda);
        TextoComponente(*r, "Memo44", QStringLiteral("Vencimento"));
        VisivelComponente(*r, "Memo43", true);
        // Without the due date, Memo5 widens from 400 to 600 FastReport units, i.e. from 105.83 mm
        // to 158.75 mm, taking the freed space.
        if (ImprimeVencimento == QLatin1String("N")) {
            TextoComponente(*r, "Memo44", QString());
            VisivelComponente(*r, "Memo43", false);
            definirLargura(*r, "Memo5", mmFastReport(600));
        } else {
            definirLargura(*r, "Memo5", mmFastReport(400));
        }
        // The FastReport sheet is printed through the ticket sequence instead of
        // ImprimirRelatorio.
        ImprimirTicket(*r, 0);
    });
}
