#pragma once
// The report data module: the connections of the report procedures and of the support
// database, the printers they go to, the company header data, the image lists of the fleet
// windows and the module variables through which callers drive the parameterless print
// procedures. Created once at start-up, after DM1; reachable through the global DMPrint.
//
// One class, one file per family of procedures:
//   UDMPrint.cpp             creation, configuration, connections, printers, print-menu
//                            settings, print switches, company header, error record
//   UDMPrint_Sequencias.cpp  the two print sequences every procedure follows (the only part of
//                            the core that shows windows: the output dialog and the preview)
//   UDMPrint_<Familia>.cpp   the procedures of one family: Vendas (sale documents), Tickets,
//                            Boletos (bank slips), Carnes (booklets), Recibos (receipts),
//                            Etiquetas (labels), Gerenciais (management reports), Caixa (cash
//                            reports); declared in a section of this class of their own
//   <familia>/               the family's data sets and their openers, in a window-free unit
//                            that tests call directly (no windows, no print sequence)
//   templates/<familia>/     the family's report templates, loaded by file name through
//                            CarregarModelo (reports/Modelos.h)
// The module variables stay members of this class, whichever family reads them.

#include <array>
#include <functional>
#include <memory>
#include <vector>
#include <QDate>
#include <QTime>
#include <QObject>
#include <QString>
#include <vector>

#include "core/Currency.h"
#include "platform/boleto/SlipBatch.h"
#include "platform/db/Connection.h"
#include "platform/db/ConnectionDescription.h"
#include "platform/db/Query.h"
#include "platform/db/ServerObjects.h"
#include "platform/report/CanvasPrinter.h"
#include "platform/ui/ImageList.h"
#include "reports/carnes/DadosCarne.h"
#include "reports/etiquetas/DadosEtiqueta.h"
#include "reports/gerenciais/FiltrosGerenciais.h"
#include "reports/recibos/DadosRecibo.h"
#include "reports/caixa/DadosCaixa.h"
#include "reports/diversos/DadosDiversos.h"
#include "reports/boletos/FiltroBoleto.h"

struct DetalheBoleto;
struct ParcelaBoleto;
struct ContaDaParcela;
#include "reports/vendas/ConjuntoDados.h"

namespace tickets {
struct DadosCliente;
enum class Ticket;
}

namespace frota {
class IniFile;
namespace report { class DataPipeline; class MemoryPipeline; class Report; }
}

class TDMPrint : public QObject {
    Q_OBJECT
public:
    // Runs DataModuleCreate. Printers are those of frota::print::printers().
    explicit TDMPrint(QObject *parent = nullptr);
    ~TDMPrint() override;

    // Sets the module up: configuration, connection descriptions. Connects nothing.
    void DataModuleCreate();

    // --- printers and print-menu settings -------------------------------------------------
    // ImpressoraPadrao from PARAMPROG.NOMEIMP1 of the login company; "opening" it checks that
    // a print queue of that name exists (HandleImpressora). A name of the "Impressoras" map of
    // frota.ini stands for the queue it maps to, and ImpressoraPadrao becomes that queue. A
    // name that is no queue (never taken as a file or device path) falls back to the current
    // printer: the default destination, or the first queue when none is the default. Database
    // errors are raised (DbError).
    void CarregarImpressoraPadrao();
    // The three station printers of the INI section "Delivery", with their fill rules.
    void CarregarImpressorasDelivery();
    // VisualizaDescontoProduto and ImprimeVencimento from EMPRESA_MENU_IMPRESSAO for
    // ModeloImpressao ("1" when empty): the login company's row, else company 1's, else "S".
    void DescontoProduto();
    // The print switches of the INI sections "Impressao" and "Config" (ImprimeHora ...
    // QtdLinhasPular), each with its default when missing or not an integer.
    void LerOpcoesImpressao();
    // (Re)opens the company header data (ADOQEmpresa, pipeline "DBPiEmpresa") for a company;
    // with no argument, for the login company CodEmpresa. Raises DbError.
    void AbrirEmpresa();
    void AbrirEmpresa(int empresa);

    // --- the two print sequences of every report procedure (UDMPrint_Sequencias.cpp) ---------
    // A4 report: ImpressaoTermica := 0; `abrirDados` opens the data and fills the report;
    // a non-blank ImpressoraVenda becomes the report's printer (unless `impressoraVenda` is false:
    // the reports that keep their stored printer); ImprimirDireto exactly 1 prints
    // straight to the printer (no dialog), any other value shows the report output dialog
    // (preview, print from there, exports). ADOCRelatorio is set disconnected at the end, also
    // when something failed. A print that fails shows its error and gives false.
    // `comImpressoraVenda` false: the documents whose procedures leave the report's own printer.
    bool ImprimirRelatorio(frota::report::Report &relatorio, const std::function<void()> &abrirDados = {},
                           bool comImpressoraVenda = true);
    // Ticket: ImpressaoTermica := `impressaoTermica` (1 for the 76 mm tickets); `abrirDados`
    // opens the data, sets the printer the ticket's procedure chooses and fills the objects;
    // the picture "Picture1", when the ticket has one and the file ArquivoLogo exists, shows
    // the logo; ImprimirDireto other than 0 prints straight away, 0 shows the engine's
    // preview. ADOCRelatorio is set disconnected at the end.
    bool ImprimirTicket(frota::report::Report &ticket, quint8 impressaoTermica,
                        const std::function<void()> &abrirDados = {});
    // Where both sequences send a report in place of the printer, the output dialog or the
    // preview, when set (the PDF switch of frota-imprimir): it gets the report with its data
    // open, filled and its printer set, and its answer is the sequence's. Unset: as above.
    std::function<bool(frota::report::Report &)> DesvioSaida;

    // --- sale document data (UDMPrint_VendasDados.cpp) ----------------------------------------
    // Every opener reads the sale CodPedido of the company CodEmpresaRelatorio. Both are checked
    // as whole numbers first, and a sale that does not exist or is not confirmed is refused:
    // RecusaImpressao ("Pedido inválido: ...", "Pedido não encontrado"), nothing opened.
    // Database errors are raised (DbError).
    // The sale header ADOQVendas (seller and referrer columns by parameters 266, 267 and 217 of
    // the login company, the address in its order of choice, the text columns) and the company
    // ADOQEmpresa. ClienteConsumidor is read for the sale's company at each call.
    void AbrirtabelasVenda();
    // Everything an A4 sale document needs: CasasDecimais and MascaraValor (parameter 119),
    // the header, the print menu (DescontoProduto), the INI print switches, FatorAVista, the
    // items ADOQProdVend and the detail sets (returns, installments, services, vehicle,
    // addresses, phones, total lines).
    void Abrirtabelas();
    // ADOQProdVenDev as the sold lines followed by the returned ones (negative totals); the sold
    // lines only when `devolucoes` is false (the gift-exchange coupon).
    void AbrirTabelaProdVedDev(bool devolucoes = true);
    // The header, then ADOQProdVenDev as kitchen lines (name, line break, note; only the item
    // ItemCozinha when it is set) and the services.
    void AbrirtabelaCozinha();
    // MensagemRodape: the footer message of the sale (SP_VENDA_IMPRIMIR_RODAPE).
    void MensagensRodape();
    // ImprimirFormula: "A" when an item of the sale has a paint formula of kind 2, else "S" for
    // one of kind 1, else "N".
    void TintometriaVerificar();

    vendas::ConjuntoDados ADOQVendas{"ADOQVendas"};           // DBPVenda / DBDVendas
    vendas::ConjuntoDados ADOQProdVend{"ADOQProdVend"};       // DBPProdVend
    vendas::ConjuntoDados ADOQProdDev{"ADOQProdDev"};         // DBPProdDev / DBDProdDev
    vendas::ConjuntoDados ADOQVParcel{"ADOQVParcel"};         // DBPVParcel / DBDParcel
    vendas::ConjuntoDados ADOQVServico{"ADOQVServico"};       // DBPVServico / frxDBDServico
    vendas::ConjuntoDados ADOQVendVeic{"ADOQVendVeic"};       // DBPVendVeic
    vendas::ConjuntoDados ADOQEndereco{"ADOQEndereco"};       // ppDBPEndereco / DBDEndereco
    vendas::ConjuntoDados ADOQTelefone{"ADOQTelefone"};       // ppDBPTelefone
    vendas::ConjuntoDados ADOSPTotalVenda{"ADOSPTotalVenda"}; // ppDBPTotalVenda / DBDTotalVenda
    vendas::ConjuntoDados ADOQProdVenDev{"ADOQProdVenDev"};   // DBDProdVend
    vendas::ConjuntoDados ADOSPVendaMensagem{"ADOSPVendaMensagem"};   // ppDBPVendaMensagem
    vendas::ConjuntoDados ADOQPesagemVenda{"ADOQPesagemVenda"};       // the weighing list

    // --- A4 sale documents (UDMPrint_Vendas.cpp) -------------------------------------------------
    // Each prints the sale CodPedido of CodEmpresaRelatorio through the report sequence
    // (ImprimirDireto exactly 1 prints, anything else shows the output dialog), with the
    // template loaded anew for each print. A refused sale ("Pedido não encontrado", "Pedido
    // inválido: ...") is shown as an error and nothing is printed. ADOCRelatorio is left
    // disconnected.
    void ImpressaoLogoVeiculo();      // ppRVendaVeiculoSD / ppRVendaVeiculoDesc / ppROrcamentoDesc
    void ImpressaoLogoVeiculoavpz();  // ppROrcamentoDesc
    void ImpressaoLogo();             // RVenda / RVendaDesc, print model 9
    void ImpressaoCentralizado();     // RVendaCentro
    void ImpressaoLogoAssinat();      // RVenda1
    void ImpressaoLogoEndEntrega();   // RVendaEnder
    void ImpressaoLogoEntrega();      // REnterga
    void ImpressaoLogoServico();      // RServico
    void ImpressaoOSSemProduto();     // ppRServicoSProd
    void ImpressaoJoias();            // ppRVendaJoias
    void ImpressaoCheckList();        // ppRCheckList
    void ImprimiPesagemVenda();       // ppRPesagemVenda: each weighing row four times
    void ImpressaoMFMV();             // ppRVendasMFolha / ppRVendasMFolhaDesc, print model 8
    void ImpressaoMFA4();             // RVendasMFolha (ticket sequence), print model 7
    // Band handlers, on the report being printed.
    void ppTitleBand1BeforePrint(frota::report::Report &relatorio);
    void ppDetailBand1BeforePrint(frota::report::Report &relatorio);
    void ppDetailBand19BeforePrint();
    void ppDetailBand59BeforePrint(frota::report::Report &relatorio);
    void ppDetailBand85BeforePrint(frota::report::Report &relatorio);

    // --- delivery and table-order data (UDMPrint_DeliveryDados.cpp) ---------------------------
    // The order CodPedido of CodEmpresaRelatorio (whole numbers, else RecusaImpressao) as the
    // delivery, table and kitchen tickets read it: the company, the header ADOQVendasDeliv (its
    // texts built from the order's columns and its marketplace document; a confirmed order only,
    // else "Pedido não encontrado"), the items ADOQVendProd with the first item's complements,
    // the payments ADOQVendaPagto and the total lines. ClienteConsumidor is loaded when empty.
    // A marketplace document or complement list that is not JSON is refused (RecusaImpressao).
    void AbrirTabelasDelivery();
    // The complements ADOQVendProdComp of the item on row `linha` of ADOQVendProd, by the
    // header's service type STAT (none when the row does not exist).
    void ADOQVendProdAfterScroll(int linha = 0);
    // The header of CodPedido (ClienteConsumidor as it stands) and, in ADOQProdDiverso, the items
    // of every order of ListaPedidos by name. An empty or invalid list is refused ("Nenhum pedido
    // informado") before anything is read.
    void AbrirTabelasMultiVendas();

    vendas::ConjuntoDados ADOQVendasDeliv{"ADOQVendasDeliv"};     // DBDVendasDeliv
    vendas::ConjuntoDados ADOQVendProd{"ADOQVendProd"};           // DBDVendProd
    vendas::ConjuntoDados ADOQVendProdComp{"ADOQVendProdComp"};   // DBDVendProdComp
    vendas::ConjuntoDados ADOQVendaPagto{"ADOQVendaPagto"};       // DBDVendaPagto
    vendas::ConjuntoDados ADOQProdDiverso{"ADOQProdDiverso"};     // DBDProdDiverso
    QString ListaPedidos;          // input: comma list of the orders of one table

    // --- 76 mm tickets (UDMPrint_Tickets.cpp; templates/tickets) ------------------------------
    // Each opens its data, fills its template and prints it through the ticket sequence
    // (ImprimirDireto other than 0 prints, 0 previews). A refused order is shown as an error and
    // nothing is printed; database errors reach the caller. The tickets that report through
    // Impresso (delivery, table order, table closing) set it 0 when the print fails, without a
    // message.
    void Impressao40CFrx();                    // RVendas: sale ticket, QtdVias prints
    void Impressao40CFrxComandaRestaurante();  // frxRCondaRestaurante: restaurant order
    void Impressao40CFrxCozinha();             // RCumpomCozinha: kitchen ticket, every item
    void Impressao40CFrxCozinhaAdicional();    // RCumpomCozinhaIndividual: the item ItemCozinha
    void Impressao40CFrxCozinhaDelivery();     // frxRDeliveryCozinha: on the kitchen printer
    void Impressao40CFrxDelivery();            // frxRDelivery: on the cashier printer
    void Impressao40CFrxComandaMesa();         // frxControdemesa
    void Impressao40CFrxComandaMultVend();     // frxControdemesaFechar: closing of a table
    void ImpressaoCaixaRebiboBaixa();          // ReciboVenda: cash-desk receipt CodRecebimento
    void ImpressaoCumpoTroca();                // RCupomTroca: gift-exchange coupon

    // The cash-desk receipt's data sets.
    vendas::ConjuntoDados ADOQCXVendas{"ADOQCXVendas"};   // DBDCXVendas
    vendas::ConjuntoDados ADOQCXParcel{"ADOQCXParcel"};   // DBDCXParcel
    vendas::ConjuntoDados ADOQCXTroco{"ADOQCXTroco"};     // DBDPCXTroco
    vendas::ConjuntoDados ADOQCXCaixa{"ADOQCXCaixa"};     // ADOQCXCaixa

    // TextoMemo (below) holds the customer block of the last sale ticket or restaurant order;
    // DataFinal, an input of the cash reports, is left alone by the sale ticket.
    QString TextoCidade;           // the customer block's city line
    int TamanhoRodape = 0;         // footer size of the last sale ticket
    QString MesaNumero;            // inputs of the table closing, printed as given
    QString TaxaServico;
    QString DescontoMesa;
    QString TotalMesa;
    quint8 Impresso = 0;           // 1 printed or previewed, 0 when the print failed
    // --- 40-column sale receipt (UDMPrint_Recibo40.cpp) ----------------------------------------
    // Each prints one copy of the receipt of sale CodPedido of CodEmpresaRelatorio (layout in
    // reports/vendas/Recibo40Vendas.h). A refused sale, a printer that cannot be used or a job
    // that fails is shown as an error and gives false; database errors are raised (DbError).
    // Spooler route: CarregarImpressoraPadrao, then the printer it resolved (a queue, or a
    // device path of the "Impressoras" map) gets the receipt as one raw job named
    // NomeDocumentoTexto; none: "Impressora não encontrada" and nothing is read or printed.
    // QtdVias counts down by one per call (never below 0); HandleImpressora is closed (cleared).
    bool Impressao40CM();
    // Canvas route: ImpressaoTermica := 0; the printer is ImpressoraVenda when not blank, else
    // CarregarImpressoraPadrao's; QtdVias := 1; VDOPrinter1 prints when ImprimirDireto is 1 and
    // previews otherwise (with DesvioSaida set it prints, so the job reaches the diverted
    // printers). The condensed switch gives rules of 53 hyphens.
    bool Impressao40CVDO();

    // --- payment booklets (UDMPrint_Carnes.cpp) ------------------------------------------------
    // The booklet of a sale (CodPedido; through its cash receipts, the first whose booklet
    // query has rows) or, with CodPedido "0", of the cash receipt CodRegistro of company
    // EmpresaRegistro. Nothing happens when ImprimeCarne is "N" or parameter 56 of
    // CodEmpresaRelatorio has no ABILIT (read at each call). Messages: "Venda aguardado
    // faturamento!", "Nenhum titulo localizado!", "Problema na impressão do carne!".
    void Carne();
    // The booklet of the installments of FiltroCarne, by customer, document and due date.
    void CarneTitulo();

    // --- receipts of receivable titles (UDMPrint_Recibos.cpp) -----------------------------------
    // The receipt CodRecebimento of CodEmpresaRelatorio in the company's layout (parameter 150:
    // 1 the 40-column text, 3 the A4 sheet, anything else the 80 mm receipt) with the copies of
    // parameter 151 in QtdVias. A receipt that does not exist shows "Recebimento não encontrado".
    void ReciboTituloRec();
    // The 40-column text, QtdVias copies (at least one) in one job on the company's printer
    // (CarregarImpressoraPadrao) through the printer-path channel; "Impressora não encontrada:
    // <name>" when there is no such printer. QtdVias is 0 afterwards.
    void ReciboTituloRec40C();
    // The 80 mm receipt: printed directly once per copy (QtdVias 0 afterwards), or in the
    // output dialog with QtdVias copies.
    void ReciboTituloRecTermica();
    // The A4 receipt with the logo, QtdVias copies.
    void ReciboTituloRecA4();
    // Reads the receipt into ReciboAberto and sets TituloRecibo ("0" without renegotiation).
    void ReciboTituloRecAbriTabelas();

    // --- product labels (UDMPrint_Etiquetas.cpp) -----------------------------------------------
    // One label per unit of the purchase entry CodCompraEtiqueta and QtdEtiquetas labels of
    // ProdutoEtiqueta, in the layout ModeloEtiqueta (19, 30 to 37), printed on the layout's own
    // printer or shown in the output dialog. An unknown layout shows "Modelo de etiqueta
    // inválido: <code>".
    void EtiquetaProduto();

    // --- management and stock reports (UDMPrint_Gerenciais.cpp) --------------------------------
    // Each prints through the report sequence without its printer-name step (ImprimirDireto 1:
    // the report's printer; otherwise the output dialog). The company name comes from
    // CodEmpresaRelatorio. Refusals of the inputs are shown as messages.
    void ImprimirFicha1();               // FiltroFicha, stub TextoFicha1
    void ImprimirFicha2();               // FiltroFicha, stubs TextoFicha1 and TextoFicha2
    void ImprimirFichaC();               // FiltroFicha, one page per sheet with the product photo
    void ImprimirProdutosVenDev();       // FiltroVendas, DescricaoFiltro
    void ImprimirProdutosVenDev_clie();  // FiltroVendas, DescricaoFiltro
    void ImprimirProdutosVenDev_Venda(); // FiltroVendas
    // The 76 mm ticket of the business day's products (the day starts at 09:00 of the database
    // server's clock) on ImpressoraRelCaixa, else ImpressoraCaixa. ImpressaoTermica keeps the
    // value it had before.
    void ImprimirProdutosVendidos();
    void ImprimirReciboTitPag();         // CodRegistro: the payment of payables
    // TransferenciaDepositos, then the transfer CodMovEstoque in layout ModeloTransferencia
    // ("A4T" with signatures and stub, "A4L" the list); another code shows a message.
    void ImprimirTransferencia();
    void ImprimirTransfListagem();       // FiltroTransferencia, DescricaoFiltro
    void ImprimirTransfRelProdTodos();   // FiltroTransferencia, DescricaoFiltro, ExibirValores
    void ImprimirTransfTodas();          // TipoTransferencia "E" to send, otherwise to receive
    void ImprimirVendaAgrupMes();        // FiltroVendas, TituloRelatorio, DescricaoFiltro
    // DepositoOrigem, DepositoDestino and DataTransferencia of the transfer CodMovEstoque.
    void TransferenciaDepositos();
    // --- hand-over to the order print form (UDMPrint_Pedido.cpp) ------------------------------
    // ImpressaoTermica := 0; order CodPedido (an integer) of company CodEmpresaRelatorio (the
    // login company when blank) printed by the order print form in its 80-column mode, its
    // 40-column route following ImprimirDireto. A CodPedido or CodEmpresaRelatorio that is not an
    // integer prints nothing. Every failure is shown and gives false. An order that asks for 0
    // copies (QVIAS) prints no receipt, as the form's 80-column mode does, and says so in an
    // information message ("O pedido N pede 0 vias: nenhum recibo impresso.").
    bool ImpressaoMFMatricial();

    // --- bank slips (UDMPrint_Boletos.cpp) -------------------------------------------------------
    // Builds one slip per installment of FiltroBoleto into ACBrBoleto1 (the list is cleared
    // first and keeps the slips afterwards) and writes each slip's barcode, digitable line and
    // "nosso número" back onto its installment, all in one transaction after every slip was
    // built. Refused, with nothing written (ErroBoleto, or DbError from the database): an empty
    // selection, an installment the selection names that does not exist, installments of
    // different accounts, an account that is not registered, a bank without a slip rule, a
    // refusal of SP_TITULO_REC_BOLETO_ATUALIZAR_TIT, a title the bank's rule refuses, a named
    // installment that is closed (paid or written off, reports/ParcelaAberta.h) or a title with
    // no open installment left; a whole title builds the slips of its open installments only.
    void CarregarBoleto();
    // CarregarBoleto, then every slip of the list on A4 through the report sequence (straight
    // to the printer when ImprimirDireto is 1, otherwise the report output dialog). Failures of
    // the run are raised as by CarregarBoleto; a failed print shows its error and gives false.
    bool ImpressaoBoleto();
    // Builds the slips as CarregarBoleto (payee as the account's holder, acceptance "S", daily
    // interest 0,50), writes their codes back, then mails them as one PDF to EmailDestino through
    // the login company's SMTP settings (three attempts). MensagemEmail is cleared once the
    // slips are built. Missing settings give "Servidor de e-mail não configurado" before anything
    // is read or written; a failed send is raised (ErroBoleto) with the codes already written.
    void BoletoEmail();
    // Configures ACBrBoleto1 for the account (EmpresaBanco, NroBanco, NroConta) in ModoBoleto,
    // unless that account is already loaded for that mode. The key is stored only after a
    // successful load; a failed load clears it.
    void CarregarContaACBR();
    // The slips of ACBrBoleto1 as a report (one A4 page per slip); nullptr with *erro when a
    // slip cannot be laid out.
    std::unique_ptr<frota::report::Report> RelatorioBoletos(QString *erro = nullptr);

    // The arguments of IncluirTituloBoleto, in their order.
    struct TTituloBoleto {
        QString NumeroDocumento;            // 1
        QString EspecieDoc;                 // 2
        QString Aceite;                     // 3: "S" accepts
        QDate Vencimento;                   // 4
        QDate DataDocumento;                // 5
        QString Carteira;                   // 6
        QString NossoNumero;                // 7
        frota::Currency ValorDocumento;     // 8
        QString NomeSacado;                 // 9
        QString CNPJCPF;                    // 10
        QString Logradouro, Numero, Bairro, Cidade, UF;   // 11-15
        QString CEP;                        // 16
        frota::Currency ValorAbatimento;    // 17
        QString LocalPagamento;             // 18
        frota::Currency ValorDesconto;      // 19
        frota::Currency ValorMoraJuros;     // 20
        QDate DataMoraJuros, DataDesconto, DataAbatimento, DataProtesto;   // 21-24
        frota::Currency PercentualMulta;    // 25
        QString Ocorrencia;                 // 26: "01" ... "18"
        QString Instrucao1, Instrucao2;     // 27, 28
        bool Verso = false;                 // 29
        QString Mensagem1, Mensagem2;       // 30, 31
    };
    // Adds one title to ACBrBoleto1 with its detail lines (and TOTAL line) and returns true.
    bool IncluirTituloBoleto(const TTituloBoleto &t, const std::vector<DetalheBoleto> &detalhes);

    // Inserts one error record into erro_sql of the support database (bound values).
    // False when the record could not be written; never raises.
    bool GravarErroSuporte(int clicod, int usucli, const QString &app, const QString &tela,
                           const QString &comando, const QString &textoSql);

    // --- connections and queries ------------------------------------------------------------
    frota::db::Connection ADOCRelatorio{QStringLiteral("ADOCRelatorio")};
    frota::db::Connection ADOCExecut{QStringLiteral("ADOCExecut")};
    frota::db::Connection ADOCSuporte{QStringLiteral("ADOCSuporte")};
    frota::db::Query ADOQExecut{ADOCExecut};       // scratch query
    frota::db::Query ADOQExcSuporte{ADOCSuporte};  // support query
    frota::db::Query ADOQEmpresa{ADOCRelatorio};   // company header of the reports
    frota::db::Query ADOQCarne{ADOCRelatorio};     // booklet installments
    frota::db::Query ADOQCaixaCodigo{ADOCExecut};  // cash receipts of a sale
    frota::db::Query ADOQRecibo{ADOCRelatorio};    // receipt of titles (its statements in turn)
    frota::db::Query ADOQEtiquetaProduto{ADOCRelatorio};  // label rows (their statements in turn)
    frota::db::Query ADOQGerencial{ADOCRelatorio}; // management reports (their statements in turn)
    frota::db::Query ADOQBolDetal{ADOCRelatorio};  // detail lines of a bank slip
    frota::db::StoredProc ADOSPAtuBoletoTit{ADOCExecut, QStringLiteral("SP_TITULO_REC_BOLETO_ATUALIZAR_TIT")};
    // The bank slips of the last run and the account they are built for.
    frota::boleto::SlipBatch ACBrBoleto1;
    // The company header pipeline of the A4 reports (user name "DBPiEmpresa"): the row of
    // ADOQEmpresa as AbrirEmpresa read it.
    std::shared_ptr<frota::report::MemoryPipeline> ppDBPiEmpresa;
    // The same row for the tickets and the FastReport sheet (user name "frxDBDEmpresa").
    std::shared_ptr<frota::report::MemoryPipeline> frxDBDEmpresa;

    // --- cash-desk reports (UDMPrint_Caixa.cpp; data sets and openers in reports/caixa) --------
    // The movement data of a period for TipoRelCaixa ("G": per payment form; otherwise per
    // entry), with the inputs below; UsuarioCaixa becomes "0" when PARAM_SISTEM 55 of the login
    // company is "N". A procedure's @MEN is shown as information. Bad inputs stop it with a
    // message (DbError) before anything is read.
    void AbrirtabelasCX();
    // PARAM_SISTEM 210 of the report company: "S" prints the entries report, else the report
    // by payment form.
    void ImprimirCaixa();
    void ImprimirFechamentoCaixaA4();       // ppRCaixa, A4, by payment form
    void ImprimirFechamentoCaixaA4Lanc();   // ppRCaixaR, A4, entries with their payment forms
    void ImprimirFechamentoCaixa();         // frxRCaixaTermica, 76 mm closing ticket
    // The closing ticket's printer: the station printers of the INI file loaded
    // (CarregarImpressorasDelivery), then ImpressoraRelCaixa, else ImpressoraCaixa, else the
    // login company's PARAMPROG.NOMEIMP1 trimmed (kept in ImpressoraParametro as read); empty
    // leaves the ticket's own printer.
    QString ImpressoraFechamentoCaixa();
    void ImprimirCaixaFechamento();         // ppRCaixaFechamento, A4, one closing
    void ImprimirComprovanteCaixa();        // RComprovantecaixa, 76 mm voucher of one entry
    void ImprimirExtratoIndicador();        // ppRExtratoIndicador, A4, a referral commission

    // The data sets and pipelines of the cash-desk reports.
    frota::caixa::TDadosCaixa Caixa{ADOCRelatorio};

    QString UsuarioCaixa;               // operator (USUCOD), "0" for all
    QString SituacaoCaixa;              // one letter, "T" for all
    QString DataInicial;                // "yyyy-mm-dd"; empty leaves the period open
    QString DataFinal;
    QString TipoRelCaixa;               // "G" by payment form, "L" by entry
    QString CodCaixa;                   // cash register; empty or "0" for none
    QString CodFechamento;              // closing (CODFECH)
    QString TextoCabecalhoFechamento;   // third title caption of the closing report
    QString CodCaixaMov;                // one cash-desk entry (CAICOD): the voucher
    QString CodRegistro;                // referral commission (CODCOM), booklet's cash receipt (CAIREC)
    QString ParametroAbilit;            // the system parameter last read (210, 56): ABILIT and VALOR
    int ParametroValor = 0;
    QString FiltroFechamento;           // the closing report's conditions (values bound)
    QString ImpressoraParametro;        // PARAMPROG.NOMEIMP1 read by the closing ticket
    // The running values of the entries report: its final balance, debits and credits.
    frota::Currency TotalCaixa;
    frota::Currency DebitoCaixa;
    frota::Currency CreditoCaixa;
    // The operator's name the last movement procedure answered (@NOM).
    QString NomeOperadorCaixa;

    // --- serial-number list, purchased products, sales summary, paint formulas
    // (UDMPrint_Diversos.cpp; data sets and openers in reports/diversos) -------------------------
    // The serial-number list of the sale CodPedido of CodEmpresaRelatorio (A4).
    void RelListNroSerie();
    // The products of the purchase entries FiltroRelatorio takes, by quantity and value (A4);
    // no entry, or any failure, is said in a message box and nothing is printed.
    void RelProdutoCompQuantVal();
    // The 76 mm summary of the business day's sales of CodEmpresaRelatorio (from 07:00 of the
    // database server's clock), over the sale types the login user may see.
    void ResumoVendas();
    // One 76 mm production order per paint formula item of the sale CodPedido.
    void TintometriaFormula();

    // The data sets and pipelines of these reports.
    frota::diversos::TDadosDiversos Diversos{ADOCRelatorio};

    frota::diversos::FiltroCompras FiltroRelatorio;  // which purchase entries (typed, never SQL)
    int NumeroRelCompras = 0;                         // printed in the purchased products' summary
    QString TextoMemo;                                // the production order's formula texts,
                                                      // or the tickets' customer block

    // --- image lists of the fleet windows (pictures by index; built when a window first asks
    // for them through the module's image lists, and only when the program has a graphical
    // application object: empty otherwise) -------------------------------------------------
    frota::ui::ImageList cxImageList16;
    frota::ui::ImageList cxImageList24;

    // --- module variables (they keep their values between calls) -------------------------------
    QString CodEmpresaRelatorio;
    QString CodPedido;
    quint8 ImprimirDireto = 0;
    int QtdVias = 0;
    QString ImpressoraVenda;
    QString ImpressoraPadrao;
    // The print queue "opened" by CarregarImpressoraPadrao (its name; empty when none is open).
    // The spooler receipt sends its job there and closes it by clearing it.
    QString HandleImpressora;
    QString ImpressoraCozinha;
    QString ImpressoraCaixa;
    QString ImpressoraRelCaixa;
    QString ModeloImpressao;
    QString VisualizaDescontoProduto;
    QString ImprimeVencimento;
    QString ArquivoLogo;
    QString ArquivoIni;
    std::unique_ptr<frota::IniFile> IniPrograma;
    QString StringConexao;
    QString StringConexaoSuporte;
    QString ServidorBD;
    QString CatalogoBD;
    QString UsuarioBD;
    QString SenhaBD;
    QString Conf7;
    QString ProvedorBD;
    quint8 ImprimeCondensado = 0;
    quint8 ImprimeHora = 0;
    quint8 ImprimeDocumento = 0;
    quint8 ImprimeEndereco = 0;
    quint8 ImprimeCidade = 0;
    quint8 ImprimeLocalEntrega = 0;
    quint8 ImprimeFichaCobranca = 0;
    quint8 ImprimeEnderecoEmpresa = 0;
    quint8 ImprimeVendedor = 0;
    int QtdLinhasPular = 0;
    quint8 ImpressaoTermica = 0;
    // Bank-slip account last loaded, for the slip modes and for mode "R" (mode, company, bank
    // and account; cleared when another company is loaded).
    // Sale documents. The SQL pieces chosen by AbrirtabelasVenda for the seller and referrer
    // columns and their joins; the product-name and kitchen-description expressions.
    QString IndicadorCliente;
    QString ColunaVendedor;
    QString JoinVendedor;
    QString ColunaIndicador;
    QString JoinIndicador;
    QString ClienteConsumidor;     // walk-in customer of the sale's company (empty: none)
    QString OrcamentoSN;           // "S": the sale is a quote
    int CasasDecimais = 2;
    QString MascaraValor;
    QString FatorAVista;           // "0.92" or "0.95"
    QString OcultarNomeCor;        // "S": product names without the paint colour's name
    QString ExprNomeProduto;
    QString ExprDescricaoCozinha;
    QString ItemCozinha;           // input: the one item of the kitchen lines; empty: all
    QString MensagemRodape;
    quint8 ExibirMarca = 0;        // 1: the brand column shows (parameter 315)
    QString InformaDescontoAVista; // "S": the vehicle quote with cash prices
    QString ObservacaoVenda;       // the note of the sale sheet
    QString ImprimirFormula;       // "A", "S" or "N" (TintometriaVerificar)
    // 40-column sale receipt: running totals of the last receipt (TotalProdutos back to 0 at
    // the end of a print), the code column of its last item (spooler route), "S" when an
    // installment asked for a signature; the closing line of the canvas route; the canvas
    // printer. The spooler route's raw document is named NomeDocumentoTexto.
    frota::Currency TotalProdutos;
    frota::Currency TotalDevolucao;
    QString CodigoItem;
    QString ExigeAssinatura;
    QString MensagemCupom;
    frota::report::CanvasPrinter VDOPrinter1;
    // The time of the receipt's "FATURA: " line: the system's clock when unset.
    std::function<QTime()> HoraRecibo40;
    // Bank-slip account last loaded (cleared when another company is loaded).
    QString ContaCarregada;
    QString ContaCarregadaRemessa;

    // Payment booklets: the cash receipt (CAIREC, in CodRegistro) and its company, the selection
    // of CarneTitulo, the caller's gate ("N": no booklet); system parameter 56 is read into
    // ParametroAbilit / ParametroValor.
    QString EmpresaRegistro;
    TFiltroCarne FiltroCarne;
    QString ImprimeCarne;

    // Receipts of titles: the receipt, the title its renegotiation opened, the data read last.
    QString CodRecebimento;
    QString TituloRecibo;
    DadosRecibo ReciboAberto;
    // The title of the raw documents of the 40-column texts (the Windows spooler's document
    // name); a caller may give its own.
    QString NomeDocumentoTexto = QStringLiteral("Vendas Dravo");

    // Product labels: the inputs of EtiquetaProduto.
    QString CodCompraEtiqueta;
    QString ProdutoEtiqueta;
    int QtdEtiquetas = 0;
    QString TamanhoEtiqueta;
    QString GradeEtiqueta;
    QString InformaValor;
    int ParcelasEtiqueta = 1;
    int ModeloEtiqueta = 0;

    // Management and stock reports: the selections (typed), captions and transfer data.
    std::vector<int> FiltroFicha;        // sheet codes
    QString TextoFicha1;
    QString TextoFicha2;
    TFiltroVendas FiltroVendas;
    TFiltroTransferencia FiltroTransferencia;
    QString DescricaoFiltro;
    QString TituloRelatorio;
    bool ExibirValores = false;
    QString CodMovEstoque;
    QString ModeloTransferencia;
    QString TipoTransferencia;
    QString DepositoOrigem;
    QString DepositoDestino;
    QString DataTransferencia;
    // Bank slips: inputs.
    TFiltroBoleto FiltroBoleto;
    QString EmailDestino;       // recipients, separated by ";" or ","
    QString AssuntoEmail;
    QString MensagemEmail;
    QString ArquivoRemessa;
    bool BolHomologacao = false;
    bool BolImprimirMensagemPadrao = false;
    bool BolLeCedenteRetorno = false;
    bool BolLerNossoNumeroCompleto = false;
    bool BolRemoveAcentosArqRemessa = false;
    // Bank slips: the account and the run.
    QString ModoBoleto;         // "I" slips, "E" e-mail, "R" remittance
    QString LayoutCNAB;         // "240", anything else CNAB 400
    QString EmpresaBanco;
    QString NroBanco;
    QString NroConta;
    int NumeroBanco = 0;
    QString DigitoAgencia;
    QString DigitoConta;
    QString NomeCedente;
    QString ClienteBoleto;
    QString TituloBoleto;
    QString EmpresaTituloBoleto;
    int QtdBoletos = 0;
    QString CodigoBarras;
    QString LinhaDigitavel;
    QString NossoNumero;
    std::array<QString, 6> EnderecoSacado;        // street, number, district, city, UF, postal code
    std::array<QString, 6> EnderecoSacadoEmail;
    QString SacadoEmail;
    QString SmtpHost;
    QString SmtpPorta;
    QString SmtpUsuario;
    QString SmtpSenha;
    bool SmtpSSL = false;
    frota::Currency TotalDetalheBoleto;

private:
    // Builds the image lists once.
    void prepararImagens();
    bool m_imagensProntas = false;
    // The sale's order and company as whole numbers (RecusaImpressao otherwise).
    int pedidoVenda() const;
    int empresaVenda() const;
    // The sale's rows: its returns, installments, services, vehicle, addresses, phones, totals.
    void abrirDetalhesVenda();
    void abrirServicos();
    void abrirEnderecos(qlonglong cliente);
    // The total lines ADOSPTotalVenda of an order (SP_IMPRESS_VENDA_TOTAL).
    void abrirTotaisVenda(int pedido, int empresa);
    // The delivery header ADOQVendasDeliv of an order (RecusaImpressao when it is not a
    // confirmed order or its marketplace document is not JSON).
    void abrirCabecalhoDelivery(int pedido, int empresa);
    // The cash-desk receipt's data sets for CodRecebimento.
    void abrirRecebimentoCaixa();
    // A ticket template with every ticket pipeline bound (RecusaImpressao when it cannot be
    // loaded); a template with item complements re-opens them for each item it prints.
    std::unique_ptr<frota::report::Report> modeloTicket(const QString &arquivo);
    // The end of every ticket: the logo into "Picture1" when `logo`; ImprimirDireto other than 0
    // lays the ticket out once and prints it `vias` times (at least once; `dialogoDireto` shows
    // the print dialog), 0 shows the preview once. A failure gives false, and is shown in a
    // message when `avisarFalha`.
    bool imprimirTicket76(frota::report::Report &ticket, bool logo, int vias, bool dialogoDireto,
                          bool avisarFalha = true);
    // imprimirTicket76 for the tickets that report their print through Impresso.
    void imprimirComImpresso(frota::report::Report &ticket, bool logo);
    // The sale ticket or the restaurant order: the thermal flag set, the kitchen item and the
    // colour switch cleared, the sale and its sold and returned items read, the template
    // `arquivo` loaded.
    std::unique_ptr<frota::report::Report> abrirTicketVenda(const QString &arquivo);
    // A delivery or table ticket: the thermal flag set, the delivery data and the station
    // printers read, the template `arquivo` loaded on the printer of `ticket`.
    std::unique_ptr<frota::report::Report> abrirTicketDelivery(const QString &arquivo, tickets::Ticket ticket);
    // The customer block's data from the sale header and its vehicle.
    tickets::DadosCliente dadosCliente() const;
    // The restaurant order's default installment: installment 1 for the net total in the sale's
    // payment condition (0 when none), only for a confirmed sale without installments, in one
    // transaction.
    void ParcelaPadraoComanda();
    // The frame of every sale document procedure: a refusal becomes an error message; the report
    // connection is disconnected at the end.
    void executarVenda(const std::function<void()> &corpo);
    // A sale template with every sale pipeline bound, the unit-price mask set and the lists
    // without rows hidden (RecusaImpressao when the template cannot be loaded).
    std::unique_ptr<frota::report::Report> modeloVenda(const QString &arquivo);
    // "S"/"N" of a system parameter of the login company.
    QString parametroLogin(int numero);
    // The common pieces: company address and town lines, logo, vehicle block, brand column.
    void preencherEmpresa(frota::report::Report &r, const QString &sufixoCidade = QString());
    void preencherLogo(frota::report::Report &r);
    void mostrarVeiculo(frota::report::Report &r, bool visivel);
    void colunaMarca(frota::report::Report &r, double nomeVendido, double nomeDevolvido);
    // ADOSPVendaMensagem or MensagemRodape of the sale, by InformaDescontoAVista.
    void abrirRodape();
    void CarregarConfigDB();
    // Booklets: parameter 56 into ParametroAbilit / ParametroValor; false when the booklet must
    // not print (the caller's gate, or no ABILIT).
    bool liberarCarne();
    void imprimirCarne();
    // Receipts: ReciboTituloRecAbriTabelas, then RecusaImpressao when the receipt does not exist.
    void abrirReciboExistente();
    // Management reports: the trade name of CodEmpresaRelatorio; a template with its data, or
    // RecusaImpressao; the print with the connection released whatever happens (the labels
    // print through it too).
    QString nomeEmpresaRelatorio();
    std::unique_ptr<frota::report::Report> modeloGerencial(const QString &arquivo,
                                                           std::shared_ptr<frota::report::DataPipeline> dados);
    void imprimirGerencial(const std::function<std::unique_ptr<frota::report::Report>()> &preparar);
    // Bank slips: the account query of the selection on the shared query, the refresh of a
    // title through the stored procedure, the one-account check, and the slips of the
    // installments (with the e-mail's body lines when `corpo` is given).
    std::vector<ContaDaParcela> lerContasBoleto();
    // The set-up shared by the printed and the e-mailed run: accounts, refresh, the one account
    // loaded in mode "I" or "E", and the open installments to build (by payer for e-mail).
    std::vector<ParcelaBoleto> prepararBoletos(bool email);
    void atualizarTituloBoleto();
    void verificarContaUnica(const std::vector<ContaDaParcela> &contas);
    void montarBoletos(const std::vector<ParcelaBoleto> &parcelas, bool email, QStringList *corpo);
    void abrirIniPrograma();
    bool imprimir(frota::report::Report &relatorio);

    frota::db::ConnectionDescription m_descricaoSuporte;
};

// The module of the running program (set while it exists).
extern TDMPrint *DMPrint;
