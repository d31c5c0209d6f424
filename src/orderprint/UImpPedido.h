#pragma once
// The order print form: loads one order of table SAIDA (a sale or a quote) with its items,
// returned items and installments, reads the print settings of the program's INI file, of the
// company and of the user, and prints it: the 80-column sale receipt or quote on the dot-matrix
// printer, or the 40-column receipt on the canvas printer or as a raw job, then the collection
// slips. It is never shown; its buttons' handlers are the documents' entry points.
//
// A caller sets the hand-over variables and calls FormCreate(), which loads and dispatches and
// says whether everything printed; or uses ImprimirPedido(), which does both for one request and
// can also run one document alone:
//
//   SolicitacaoPedido s;
//   s.empresa = 1;
//   s.pedido = 57;
//   s.modo = "M";
//   QString erro;
//   if (!ImprimirPedido(s, &erro))
//       show(erro);
//
// A failure (database, printer, an order that is not there) stops the printing at once: no
// further copy or document follows one that failed.

#include <functional>
#include <optional>
#include <QDateTime>
#include <QString>
#include <vector>

#include "orderprint/PedidoDados.h"
#include "orderprint/Recibo40Colunas.h"
#include "orderprint/Recibo80Colunas.h"
#include "platform/db/Query.h"
#include "platform/print/DotMatrixPrinter.h"
#include "platform/report/CanvasPrinter.h"

// --- hand-over, set by the caller before FormCreate ------------------------------------------
extern QString ModoImpressao;     // "M": 80-column documents; "40C": 40-column receipt (compared exactly)
extern int PedidoImpressao;       // the order number (SAIDA.PEDIDO)
extern quint8 ImpDiretaNova;      // 40-column mode: non-zero sends the receipt as a raw job
// The company of the order; 0 for the login company CodEmpresa. Every query and parameter of
// the form reads this company, and its name, address and phone head the documents.
extern int EmpresaImpressao;

// --- state loaded at every FormCreate --------------------------------------------------------
extern QString Impressora40C;       // the 40-column printer
extern QString MensagemPromocional; // PARAMPROG.MESGPROMO of the company
extern int ClientePadrao;           // PARAMPROG.CLIENT: the walk-in customer
extern bool LayoutCor;              // the quote's colour layout

// The name of the current printer (the spooler's default destination), or "N" when there is none.
QString ImpressoraSelecionada();

class TFImpPedido {
public:
    // Sets the data sets up on DM1's connection ADOConnection1; reads nothing.
    TFImpPedido();
    ~TFImpPedido();
    TFImpPedido(const TFImpPedido &) = delete;
    TFImpPedido &operator=(const TFImpPedido &) = delete;

    // Loads the order and the settings, then prints what the hand-over asks for. False with
    // ErroImpressao() when something failed; what printed before the failure stays printed.
    bool FormCreate();
    // The loading part of FormCreate alone (the order, the settings, the returned items and the
    // installments). False with ErroImpressao() on a database failure or a missing order.
    bool Carregar();

    // --- the documents (each needs Carregar() first) -----------------------------------------
    bool SBComParcelaClick();         // the sale receipt when GERVEND is "S", else the quote
    bool SBImpVendaClick();           // 80-column sale receipt
    bool SBImpOrcamentoClick();       // 80-column quote
    bool SBDepositConstClick();       // 80-column receipt with the switched header
    bool SBImprimir40CClick();        // 40-column receipt on the canvas printer
    bool SBImp40CDiretaNovaClick();   // 40-column receipt as one raw job
    bool SBImp40CDiretaClick();       // 40-column receipt to the printer path
    bool BBFichaBCobracaClick();      // collection slips
    bool BitBtn1Click();              // the 80 mm ticket, in the report engine's preview

    QString ErroImpressao() const { return m_erro; }
    // What the dispatch did not print though nothing failed: in "M" mode an order whose QVIAS is
    // 0 or less prints no receipt (the slips may still follow); empty otherwise.
    QString AvisoImpressao() const { return m_aviso; }

    // --- data sets (on ADOConnection1) ---------------------------------------------------------
    frota::db::Query IBQPedido;
    frota::db::Query IBQProd;
    frota::db::Query ADOQProdVen;
    frota::db::Query ADOQProdDev;
    frota::db::Query ADOQParcel;
    frota::db::Query ADOQPacelaTit;
    frota::db::Query ADOQQuantPar;
    frota::db::Query ADOQEndereco;
    frota::db::Query ADOQUsuario;
    frota::db::Query ADOQParanSist;

    // --- printers ------------------------------------------------------------------------------
    // The 80-column documents: the printer of key "IMPRESSORA80C" of the INI file (mapped), else
    // the default destination.
    frota::print::DotMatrixPrinter VDODmPrinter1;
    // The 40-column canvas receipt, titled "Dravo Vendas".
    frota::report::CanvasPrinter VDOPrinter1;
    // The name of the raw jobs of the 40-column receipt.
    QString NomeDocumento40C;

    // --- what Carregar() read -------------------------------------------------------------------
    int Empresa = 0;                  // the order's company
    DadosPedido Pedido;               // items as the mode's documents read them
    QString NomeFantasia;             // the company's trade name, address and phone
    QString EnderecoEmpresa;
    QString FoneEmpresa;
    bool ImprimeHora = true;          // INI switches of the switched header
    bool ImprimeDocumento = true;
    bool ImprimeEndereco = true;
    bool ImprimeCidade = true;
    bool ImprimeLocalEntrega = true;
    bool ImprimeFichaCobranca = false;   // INI "Config"/"FICHACOB"
    int CopiasUsuario = 0;            // USUARIO.QUANTVIA

    // The clock of the "HORA" lines (tests fix it).
    std::function<QDateTime()> Relogio;

private:
    bool falha(const QString &erro);
    bool executar(const std::function<bool()> &passo);
    void abrirPedido(frota::db::Query &q);
    const std::vector<ItemPedido> &itens(bool de80Colunas);
    QString abilit(int parametro);
    void carregarEmpresa();
    void lerIni();
    Ajustes80Colunas ajustes80();
    Ajustes40Colunas ajustes40();
    EnderecoDigitado enderecoDigitado();
    bool imprimir80(const std::function<void(frota::print::DotMatrixPrinter &)> &documento);
    bool recibo40(Rota40Colunas rota);

    bool m_carregado = false;
    std::optional<bool> m_itens80;    // which item set Pedido.itens holds
    QString m_erro;
    QString m_aviso;
};

// --- one order-print request ----------------------------------------------------------------

// What a request prints: everything the hand-over asks for (FormCreate), or one document.
enum class DocumentoPedido {
    Despacho,               // FormCreate: receipts by mode and copies, then the slips
    ComParcela,             // SBComParcelaClick
    Venda,                  // SBImpVendaClick
    Orcamento,              // SBImpOrcamentoClick
    CabecalhoComutado,      // SBDepositConstClick
    Canvas40C,              // SBImprimir40CClick
    Spooler40C,             // SBImp40CDiretaNovaClick
    Caminho40C,             // SBImp40CDiretaClick
    FichasCobranca,         // BBFichaBCobracaClick
    Ticket,                 // BitBtn1Click
};

struct SolicitacaoPedido {
    int empresa = 0;        // 0: the login company
    int pedido = 0;
    QString modo = QStringLiteral("M");
    DocumentoPedido documento = DocumentoPedido::Despacho;
    quint8 impDiretaNova = 0;
};

// Sets the hand-over, creates the form, loads the order and prints what the request asks for.
// False with *erro when anything failed; on success *aviso (when given) holds the form's notice
// (AvisoImpressao), empty when everything asked for was printed.
bool ImprimirPedido(const SolicitacaoPedido &s, QString *erro, QString *aviso = nullptr);

// The document of a handler's name ("SBImpVendaClick", "BitBtn1Click" ...; "FormCreate" for
// the whole dispatch); nullopt for an unknown name.
std::optional<DocumentoPedido> DocumentoPorNome(const QString &nome);

// Lets the report module reach the order print form (it cannot include this unit): called once
// by the program and by the tools that drive DMPrint.
void RegistrarImpressaoPedido();
