/*
 * Builds the two name tables of the print tool: variables, each a name, a type label for --lista,
 * a setter that reads text and answers an empty QString or an error message, and a getter that
 * renders the current value as text; and procedures, each a name, a description and a
 * parameterless action. Most variables bind a member of the report module through a member
 * pointer, a few bind variables of the order-printing unit through plain pointers, and the actions
 * call a DMPrint method or print one order document. Both tables are const function-local statics
 * built on first use, and the lookups scan them case-insensitively and return pointers into them.
 * Setters, getters and actions reach DMPrint only when called, and executar creates the modules
 * before it sets a variable or runs a procedure.
 */
#include "tools/imprimir/Registro.h"

#include <limits>

#include "core/Formats.h"
#include "core/Integers.h"
#include "reports/Condicoes.h"
#include "platform/db/DbError.h"
#include "orderprint/UImpPedido.h"
#include "platform/ui/UiServices.h"
#include "reports/RecusaImpressao.h"
#include "reports/UDMPrint.h"

namespace imprimir {

namespace {

// A text member of the report module.
Variavel texto(const char *nome, QString TDMPrint::*membro)
{
    // The setter stores the text exactly as given, surrounding blanks and an empty value included,
    // and never refuses it; like every setter here it answers an empty QString for success and a
    // message otherwise, which executar passes to falha and so ends the run with exit code 2.
    return {QString::fromLatin1(nome), QStringLiteral("texto"), [membro](const QString &valor) {
                // DMPrint is dereferenced when the setter runs, not when the table is built, so
                // the table can be built before the report module; executar constructs TDMPrint
                // before it calls any setter.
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
    // The bounds default to the whole range of T: for an int member -2147483648 to 2147483647, for
    // a quint8 member 0 to 255. The name pointer is captured only to build the message and points
    // at the string literal the table passes.
    return {QString::fromLatin1(nome), tipo, [membro, nome, minimo, maximo](const QString &valor) {
                // The text is read as a 64-bit integer first, so a number outside T's range is
                // still read and then refused by the bound test below instead of wrapping when
                // stored.
                const std::optional<qint64> lido = frota::ParseInt64(valor, frota::Blanks::Around);
                // On a failed read n is only a placeholder: the !lido test below short-circuits
                // before n is compared with the bounds.
                const qlonglong n = lido.value_or(0);
                // Example for the byte ImprimirDireto: "300" reads as 300, exceeds 255, and the
                // answer is "ImprimirDireto deve ser um número inteiro de 0 a 255: \"300\"."; the
                // member keeps its previous value because the assignment is never reached.
                if (!lido || n < minimo || n > maximo)
                    return QStringLiteral("%1 deve ser um número inteiro de %2 a %3: \"%4\".")
                        .arg(QLatin1String(nome))
                        .arg(minimo)
                        .arg(maximo)
                        .arg(valor);
                // After the bound test n lies within T's range, so the narrowing cast keeps the
                // number unchanged.
                DMPrint->*membro = static_cast<T>(n);
                return QString();
            },
            [membro] { return QString::number(DMPrint->*membro); }};
}

// Plain int members with the full int range; the label "inteiro" is what --lista prints beside the
// name.
Variavel inteiro(const char *nome, int TDMPrint::*membro)
{
    return numero(nome, membro, QStringLiteral("inteiro"));
}

// quint8 members; the default bounds of numero give 0 to 255, the range the label announces.
Variavel byte(const char *nome, quint8 TDMPrint::*membro)
{
    return numero(nome, membro, QStringLiteral("byte (0 a 255)"));
}

// An amount the module computes (shown by --mostrar; not set from the command line).
Variavel valor(const char *nome, frota::Currency TDMPrint::*membro)
{
    // Amounts the procedures compute are read-only here: the setter refuses every value, so --var
    // on one of them ends the run before the procedure executes, while --mostrar prints it after
    // the procedure, formatted by FormatFloat with the mask "0.00##".
    return {QString::fromLatin1(nome), QStringLiteral("valor (resultado)"), [nome](const QString &) {
                return QStringLiteral("%1 é calculado pelo procedimento e não pode ser definido.").arg(QLatin1String(nome));
            },
            [membro] { return frota::FormatFloat(QStringLiteral("0.00##"), DMPrint->*membro); }};
}

// The purchase entries of the purchased-products report: "EMPRESA=1;DATAINICIAL=aaaa-mm-dd;..."
Variavel filtroCompras(const char *nome, frota::diversos::FiltroCompras TDMPrint::*membro)
{
    // A RecusaImpressao thrown by lerFiltroCompras while reading the text is caught and its
    // message answered, so the member is assigned only when the whole text was read. Any other
    // exception is not caught here and reaches the handlers in main.
    return {QString::fromLatin1(nome),
            QStringLiteral("EMPRESA=n;DATAINICIAL=aaaa-mm-dd;DATAFINAL=aaaa-mm-dd;FORNECEDOR=n;TIPOENTRADA=n"),
            [membro](const QString &texto) {
                try {
                    DMPrint->*membro = frota::diversos::lerFiltroCompras(texto);
                    return QString();
                } catch (const RecusaImpressao &e) {
                    return e.mensagem();
                }
            },
            [membro] { return frota::diversos::textoFiltroCompras(DMPrint->*membro); }};
}

// A variable of the order-printing unit (a unit-level variable, not a member of a module).
Variavel textoPedido(const char *nome, QString *variavel)
{
    // The pointer is to a variable of the order-printing unit itself; as with texto, the value is
    // stored as given, with no check, and read back unchanged.
    return {QString::fromLatin1(nome), QStringLiteral("texto"), [variavel](const QString &valor) {
                *variavel = valor;
                return QString();
            },
            [variavel] { return *variavel; }};
}

// Same parsing and range test as numero, but for a unit-level variable reached through a pointer;
// the bounds are always the full range of T, with no way to narrow them.
template <typename T>
Variavel numeroPedido(const char *nome, T *variavel, const QString &tipo)
{
    const qlonglong minimo = std::numeric_limits<T>::min();
    const qlonglong maximo = std::numeric_limits<T>::max();
    // Example: PedidoImpressao given "abc" fails the read and is refused, the message quoting the
    // range of the variable's own type; a value that reads and fits is stored at once.
    return {QString::fromLatin1(nome), tipo, [variavel, nome, minimo, maximo](const QString &valor) {
                const std::optional<qint64> lido = frota::ParseInt64(valor, frota::Blanks::Around);
                const qlonglong n = lido.value_or(0);
                if (!lido || n < minimo || n > maximo)
                    return QStringLiteral("%1 deve ser um número inteiro de %2 a %3: \"%4\".")
                        .arg(QLatin1String(nome))
                        .arg(minimo)
                        .arg(maximo)
                        .arg(valor);
                *variavel = static_cast<T>(n);
                return QString();
            },
            [variavel] { return QString::number(*variavel); }};
}

// One document of the order print form for the hand-over variables (ModoImpressao,
// PedidoImpressao, ImpDiretaNova) in the login company; a failure is shown as an error.
Procedimento documentoPedido(const char *nome, const char *descricao)
{
    // The procedure's name doubles as the document's name: DocumentoPorNome maps it, and a name it
    // does not know falls back to DocumentoPedido::Despacho.
    const QString handler = QString::fromLatin1(nome);
    // The request is filled when the procedure runs, not when the table is built, so the values
    // --var gave ModoImpressao, PedidoImpressao and ImpDiretaNova, which executar applies before
    // the procedure, are the ones used.
    return {handler, QString::fromUtf8(descricao), [handler] {
                SolicitacaoPedido s;
                s.pedido = PedidoImpressao;
                s.modo = ModoImpressao;
                s.impDiretaNova = ImpDiretaNova;
                // FormCreate and the button names below each reach ImprimirPedido with the same
                // three hand-over values; only the document chosen here differs between them.
                s.documento = DocumentoPorNome(handler).value_or(DocumentoPedido::Despacho);
                QString erro;
                QString aviso;
                // A failure is shown with the Error icon, which ContaErros in the tool counts to
                // make the exit code 1; a warning after a success uses the Information icon and
                // leaves the exit code alone.
                if (!ImprimirPedido(s, &erro, &aviso))
                    frota::ui::services().message(nullptr, erro, frota::ui::MsgIcon::Error);
                else if (!aviso.isEmpty())
                    frota::ui::services().message(nullptr, aviso, frota::ui::MsgIcon::Information);
            }};
}

// A yes/no member: "S" or "N" (also 1 / 0), in any case.
Variavel logico(const char *nome, bool TDMPrint::*membro)
{
    // Example: " s " trims and upper-cases to "S" and sets true; "0" sets false; "sim" matches
    // neither and is refused, leaving the member as it was. The getter always answers "S" or "N",
    // never "1" or "0".
    return {QString::fromLatin1(nome), QStringLiteral("S ou N"), [membro, nome](const QString &valor) {
                const QString v = valor.trimmed().toUpper();
                if (v == QLatin1String("S") || v == QLatin1String("1"))
                    DMPrint->*membro = true;
                else if (v == QLatin1String("N") || v == QLatin1String("0"))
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
    // T must offer a static DeTexto(text, &erro) returning an optional T and a Texto() method.
    // When DeTexto returns nothing, the message it filled is the setter's answer and the member
    // keeps its value; the forma string is only the label --lista prints.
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
    // A blank or empty value clears the list without calling LerCodigos; otherwise "501,502"
    // becomes {501, 502}. The result is built in lidos and assigned only at the end, so a parse
    // failure answers LerCodigos' message with the member untouched.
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

// The installments of a slip run: "EMPRESA:TITULO" or "EMPRESA:TITULO/PARCELA,...".
Variavel filtroBoleto()
{
    // The one variable whose name is fixed here rather than passed in, bound to the FiltroBoleto
    // member; its getter answers an empty text while the filter is Vazio instead of calling Texto
    // on it.
    return {QStringLiteral("FiltroBoleto"), QStringLiteral("EMPRESA:TITULO ou EMPRESA:TITULO/PARCELA,TITULO/PARCELA..."),
            [](const QString &valor) {
                QString erro;
                // TFiltroBoleto::DeTexto reads both forms of the label; on failure its message is
                // answered and the module's filter stays as it was.
                const auto filtro = TFiltroBoleto::DeTexto(valor, &erro);
                if (!filtro)
                    return erro;
                DMPrint->FiltroBoleto = *filtro;
                return QString();
            },
            [] { return DMPrint->FiltroBoleto.Vazio() ? QString() : DMPrint->FiltroBoleto.Texto(); }};
}

} // namespace

// Built once, on the first call, as a const function-local static; its order is the order --lista
// prints, and because the vector never changes after construction the pointers variavel() hands
// out stay valid for the whole run.
const std::vector<Variavel> &variaveis()
{
    // Entries are grouped by the procedures that read or fill them. The last three are not module
    // members but variables of the order-printing unit, read by the documentoPedido procedures
    // when they run.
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
        // 40-column sale receipt: the canvas route's closing line, then what a print leaves.
        texto("MensagemCupom", &TDMPrint::MensagemCupom),
        valor("TotalProdutos", &TDMPrint::TotalProdutos),
        valor("TotalDevolucao", &TDMPrint::TotalDevolucao),
        texto("CodigoItem", &TDMPrint::CodigoItem),
        texto("ExigeAssinatura", &TDMPrint::ExigeAssinatura),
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
        // Cash-desk reports: inputs, then what the procedures leave.
        texto("UsuarioCaixa", &TDMPrint::UsuarioCaixa),
        texto("SituacaoCaixa", &TDMPrint::SituacaoCaixa),
        texto("DataInicial", &TDMPrint::DataInicial),
        texto("DataFinal", &TDMPrint::DataFinal),
        texto("TipoRelCaixa", &TDMPrint::TipoRelCaixa),
        texto("CodCaixa", &TDMPrint::CodCaixa),
        texto("CodFechamento", &TDMPrint::CodFechamento),
        texto("TextoCabecalhoFechamento", &TDMPrint::TextoCabecalhoFechamento),
        texto("CodCaixaMov", &TDMPrint::CodCaixaMov),
        texto("FiltroFechamento", &TDMPrint::FiltroFechamento),
        texto("ImpressoraParametro", &TDMPrint::ImpressoraParametro),
        valor("TotalCaixa", &TDMPrint::TotalCaixa),
        valor("DebitoCaixa", &TDMPrint::DebitoCaixa),
        valor("CreditoCaixa", &TDMPrint::CreditoCaixa),
        // Serial-number list, purchased products, day's sales, paint formulas.
        filtroCompras("FiltroRelatorio", &TDMPrint::FiltroRelatorio),
        inteiro("NumeroRelCompras", &TDMPrint::NumeroRelCompras),
        texto("TextoMemo", &TDMPrint::TextoMemo),
        // Delivery and table orders, 76 mm tickets.
        texto("ListaPedidos", &TDMPrint::ListaPedidos),
        texto("TextoCidade", &TDMPrint::TextoCidade),
        inteiro("TamanhoRodape", &TDMPrint::TamanhoRodape),
        texto("MesaNumero", &TDMPrint::MesaNumero),
        texto("TaxaServico", &TDMPrint::TaxaServico),
        texto("DescontoMesa", &TDMPrint::DescontoMesa),
        texto("TotalMesa", &TDMPrint::TotalMesa),
        byte("Impresso", &TDMPrint::Impresso),
        // Bank slips: inputs.
        filtroBoleto(),
        texto("EmailDestino", &TDMPrint::EmailDestino),
        texto("AssuntoEmail", &TDMPrint::AssuntoEmail),
        texto("MensagemEmail", &TDMPrint::MensagemEmail),
        texto("ArquivoRemessa", &TDMPrint::ArquivoRemessa),
        logico("BolHomologacao", &TDMPrint::BolHomologacao),
        logico("BolImprimirMensagemPadrao", &TDMPrint::BolImprimirMensagemPadrao),
        logico("BolLeCedenteRetorno", &TDMPrint::BolLeCedenteRetorno),
        logico("BolLerNossoNumeroCompleto", &TDMPrint::BolLerNossoNumeroCompleto),
        logico("BolRemoveAcentosArqRemessa", &TDMPrint::BolRemoveAcentosArqRemessa),
        // Bank slips: the account (CarregarContaACBR) and the results of a run.
        texto("ModoBoleto", &TDMPrint::ModoBoleto),
        texto("LayoutCNAB", &TDMPrint::LayoutCNAB),
        texto("EmpresaBanco", &TDMPrint::EmpresaBanco),
        texto("NroBanco", &TDMPrint::NroBanco),
        texto("NroConta", &TDMPrint::NroConta),
        texto("DigitoAgencia", &TDMPrint::DigitoAgencia),
        texto("DigitoConta", &TDMPrint::DigitoConta),
        texto("NomeCedente", &TDMPrint::NomeCedente),
        inteiro("QtdBoletos", &TDMPrint::QtdBoletos),
        texto("CodigoBarras", &TDMPrint::CodigoBarras),
        texto("LinhaDigitavel", &TDMPrint::LinhaDigitavel),
        texto("NossoNumero", &TDMPrint::NossoNumero),
        // Hand-over of the order print form.
        textoPedido("ModoImpressao", &ModoImpressao),
        numeroPedido("PedidoImpressao", &PedidoImpressao, QStringLiteral("inteiro")),
        numeroPedido("ImpDiretaNova", &ImpDiretaNova, QStringLiteral("byte (0 a 255)")),
    };
    return todas;
}

// Same construction as variaveis(): a const static table built on first call. Each action calls
// one DMPrint method with no arguments, so its inputs are the variables set beforehand and
// whatever it leaves in the module is what --mostrar prints.
const std::vector<Procedimento> &procedimentos()
{
    // The entries that only open data sets print nothing; the entries made by documentoPedido at
    // the end read the three hand-over variables instead of module members.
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
        // 40-column sale receipt.
        {QStringLiteral("Impressao40CM"), QStringLiteral("recibo de 40 colunas da venda CodPedido, documento bruto no spooler"),
         [] { DMPrint->Impressao40CM(); }},
        {QStringLiteral("Impressao40CVDO"), QStringLiteral("recibo de 40 colunas da venda CodPedido na impressora de texto"),
         [] { DMPrint->Impressao40CVDO(); }},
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
        // Cash desk.
        {QStringLiteral("AbrirtabelasCX"), QStringLiteral("movimento do caixa do período (TipoRelCaixa G ou L)"),
         [] { DMPrint->AbrirtabelasCX(); }},
        {QStringLiteral("ImprimirCaixa"), QStringLiteral("movimento do caixa, por forma ou por lançamento (parâmetro 210)"),
         [] { DMPrint->ImprimirCaixa(); }},
        {QStringLiteral("ImprimirFechamentoCaixaA4"), QStringLiteral("movimento do caixa por forma de pagamento (ppRCaixa)"),
         [] { DMPrint->ImprimirFechamentoCaixaA4(); }},
        {QStringLiteral("ImprimirFechamentoCaixaA4Lanc"), QStringLiteral("movimento do caixa por lançamento (ppRCaixaR)"),
         [] { DMPrint->ImprimirFechamentoCaixaA4Lanc(); }},
        {QStringLiteral("ImprimirFechamentoCaixa"), QStringLiteral("fechamento do caixa em 76 mm (frxRCaixaTermica)"),
         [] { DMPrint->ImprimirFechamentoCaixa(); }},
        {QStringLiteral("ImprimirCaixaFechamento"), QStringLiteral("movimento de um fechamento (ppRCaixaFechamento)"),
         [] { DMPrint->ImprimirCaixaFechamento(); }},
        {QStringLiteral("ImprimirComprovanteCaixa"), QStringLiteral("comprovante de um lançamento, 76 mm (RComprovantecaixa)"),
         [] { DMPrint->ImprimirComprovanteCaixa(); }},
        {QStringLiteral("ImprimirExtratoIndicador"), QStringLiteral("extrato de comissão de indicação (ppRExtratoIndicador)"),
         [] { DMPrint->ImprimirExtratoIndicador(); }},
        // Other reports.
        {QStringLiteral("RelListNroSerie"), QStringLiteral("lista de números de série da venda (ppRProduto_ListV)"),
         [] { DMPrint->RelListNroSerie(); }},
        {QStringLiteral("RelProdutoCompQuantVal"), QStringLiteral("produtos comprados (ppRProdutosCompradoQV)"),
         [] { DMPrint->RelProdutoCompQuantVal(); }},
        {QStringLiteral("ResumoVendas"), QStringLiteral("resumo das vendas do dia, 76 mm (frxRResumodeVendas)"),
         [] { DMPrint->ResumoVendas(); }},
        {QStringLiteral("TintometriaFormula"), QStringLiteral("ordens de produção das fórmulas de tinta, 76 mm (FormulaTintas)"),
         [] { DMPrint->TintometriaFormula(); }},
        // Delivery and table-order data (open the data sets; print nothing).
        {QStringLiteral("AbrirTabelasDelivery"), QStringLiteral("pedido de delivery ou de mesa CodPedido, com itens e complementos"),
         [] { DMPrint->AbrirTabelasDelivery(); }},
        {QStringLiteral("AbrirTabelasMultiVendas"), QStringLiteral("itens dos pedidos de ListaPedidos, por nome"),
         [] { DMPrint->AbrirTabelasMultiVendas(); }},
        // 76 mm tickets.
        {QStringLiteral("Impressao40CFrx"), QStringLiteral("cupom de venda de 76 mm, QtdVias vias (RVendas)"),
         [] { DMPrint->Impressao40CFrx(); }},
        {QStringLiteral("Impressao40CFrxComandaRestaurante"), QStringLiteral("comanda do restaurante (frxRCondaRestaurante)"),
         [] { DMPrint->Impressao40CFrxComandaRestaurante(); }},
        {QStringLiteral("Impressao40CFrxCozinha"), QStringLiteral("comanda da cozinha, todos os itens (RCumpomCozinha)"),
         [] { DMPrint->Impressao40CFrxCozinha(); }},
        {QStringLiteral("Impressao40CFrxCozinhaAdicional"), QStringLiteral("comanda da cozinha do item ItemCozinha (RCumpomCozinhaIndividual)"),
         [] { DMPrint->Impressao40CFrxCozinhaAdicional(); }},
        {QStringLiteral("Impressao40CFrxCozinhaDelivery"), QStringLiteral("via da cozinha do delivery (frxRDeliveryCozinha)"),
         [] { DMPrint->Impressao40CFrxCozinhaDelivery(); }},
        {QStringLiteral("Impressao40CFrxDelivery"), QStringLiteral("cupom do delivery, na impressora do caixa (frxRDelivery)"),
         [] { DMPrint->Impressao40CFrxDelivery(); }},
        {QStringLiteral("Impressao40CFrxComandaMesa"), QStringLiteral("controle de mesa de um pedido (frxControdemesa)"),
         [] { DMPrint->Impressao40CFrxComandaMesa(); }},
        {QStringLiteral("Impressao40CFrxComandaMultVend"), QStringLiteral("fechamento da mesa MesaNumero com os pedidos de ListaPedidos"
                                                                          " (frxControdemesaFechar)"),
         [] { DMPrint->Impressao40CFrxComandaMultVend(); }},
        {QStringLiteral("ImpressaoCaixaRebiboBaixa"), QStringLiteral("recibo de venda do recebimento CodRecebimento (ReciboVenda)"),
         [] { DMPrint->ImpressaoCaixaRebiboBaixa(); }},
        {QStringLiteral("ImpressaoCumpoTroca"), QStringLiteral("cupom de troca de presentes (RCupomTroca)"),
         [] { DMPrint->ImpressaoCumpoTroca(); }},
        // Bank slips.
        {QStringLiteral("CarregarContaACBR"), QStringLiteral("conta bancária EmpresaBanco / NroBanco / NroConta no ModoBoleto"),
         [] { DMPrint->CarregarContaACBR(); }},
        {QStringLiteral("CarregarBoleto"), QStringLiteral("boletos das parcelas de FiltroBoleto, com os códigos gravados"),
         [] { DMPrint->CarregarBoleto(); }},
        {QStringLiteral("ImpressaoBoleto"), QStringLiteral("boletos das parcelas de FiltroBoleto, impressos (ppRBoleto)"),
         [] { DMPrint->ImpressaoBoleto(); }},
        {QStringLiteral("BoletoEmail"), QStringLiteral("boletos das parcelas de FiltroBoleto, em PDF, para EmailDestino"),
         [] { DMPrint->BoletoEmail(); }},
        // Order printing: the report module's hand-over, then the form's documents for
        // ModoImpressao, PedidoImpressao and ImpDiretaNova.
        {QStringLiteral("ImpressaoMFMatricial"), QStringLiteral("pedido CodPedido na impressora matricial de 80 colunas"),
         [] { DMPrint->ImpressaoMFMatricial(); }},
        documentoPedido("FormCreate", "formulário de pedidos: carrega e imprime o que o modo pede"),
        documentoPedido("SBComParcelaClick", "recibo de venda ou orçamento, 80 colunas"),
        documentoPedido("SBImpVendaClick", "recibo de venda, 80 colunas"),
        documentoPedido("SBImpOrcamentoClick", "orçamento, 80 colunas"),
        documentoPedido("SBDepositConstClick", "recibo com o cabeçalho das chaves do INI, 80 colunas"),
        documentoPedido("BBFichaBCobracaClick", "fichas de cobrança, 80 colunas"),
        documentoPedido("SBImprimir40CClick", "recibo de 40 colunas na impressora de desenho"),
        documentoPedido("SBImp40CDiretaNovaClick", "recibo de 40 colunas direto no spooler"),
        documentoPedido("SBImp40CDiretaClick", "recibo de 40 colunas no caminho da impressora"),
        documentoPedido("BitBtn1Click", "tíquete de 80 mm do pedido na visualização"),
    };
    // procedimento() returns pointers into this static table, which stay valid because it is never
    // modified.
    return todos;
}

// A linear, case-insensitive scan: "qtdvias" finds QtdVias. The first match wins, and null means
// no entry has that name; executar checks every name given to --var and --mostrar this way before
// it creates any module.
const Variavel *variavel(const QString &nome)
{
    // The scan walks the table in the order --lista shows it, so an earlier entry takes precedence
    // over a later one with the same name in another case.
    for (const Variavel &v : variaveis())
        if (v.nome.compare(nome, Qt::CaseInsensitive) == 0)
            return &v;
    return nullptr;
}

// Same case-insensitive, first-match scan over the procedures; executar turns a null answer into
// exit code 2 before any module is created or anything runs.
const Procedimento *procedimento(const QString &nome)
{
    for (const Procedimento &p : procedimentos())
        if (p.nome.compare(nome, Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

} // namespace imprimir
