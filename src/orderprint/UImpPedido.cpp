// The order print form: loading and dispatch. The documents themselves are written by the
// window-free units Recibo80Colunas and Recibo40Colunas; the 80 mm ticket is in
// UImpPedido_Ticket.cpp.

#include "orderprint/UImpPedido.h"

#include <exception>

#include "Padrao/ContextoLogin.h"
#include "Padrao/Modulos.h"
#include "Padrao/UDM1.h"
#include "core/AppFolder.h"
#include "platform/db/DbError.h"
#include "platform/ini/IniFile.h"
#include "platform/print/PrinterNames.h"
#include "platform/print/PrinterSystem.h"
#include "platform/print/PrinterText.h"
#include "platform/print/RawRoutes.h"

using frota::db::Query;

QString ModoImpressao;
int PedidoImpressao = 0;
quint8 ImpDiretaNova = 0;
int EmpresaImpressao = 0;
QString Impressora40C;
QString MensagemPromocional;
int ClientePadrao = 0;
bool LayoutCor = false;

namespace {

const QString kSim = QStringLiteral("S");
const QString kModo80 = QStringLiteral("M");
const QString kModo40 = QStringLiteral("40C");

// The statements of the form's data sets. Computed columns (totals, unit prices, the
// description) are worked out in PedidoDados from the columns they are made of. Each data set
// is read into memory and closed at once, so that no cursor holds the database's snapshot
// while the documents print.
const char kSqlPedido[] =
    "Select PEDIDO,SAIDATA,VALDESCADI,CLIENOME,VENDENOME,TIPSAIDNOME,VALHAVER,GERVEND,SAIDA.CLIECODIGO,"
    "SAIDVALPROD,VALFRETCOB,TOTSERV,VALJURO,SAIDVALDESC,ACRESCI,CLIEFISIJUR,CLIERG,"
    "CLIEIE,CLIECPF,CLIECNPJ,CLIECEP,CLIECIDADE,CLIEUF,CLIEENDERECO,"
    "CLIEBAIRRO,CLIEFONE1,CLIENASC,PAGAMENT,MAQCOD,DESCCLIE,ENDENTREG,RETIRADPOR,QVIAS,"
    "(Select COALESCE(CLIENOME,'') from CLIENTE where CLIECODIGO=VENDEXTR) as IDICADOR,IMP_INFOR "
    "From SAIDA,CLIENTE,VENDEDOR,TIPO_SAIDA "
    "Where SAIDA.EMPCODIGO = :EMPCODIGO and SAIDA.PEDIDO = :PEDIDO and SAIDA.CLIECODIGO = CLIENTE.CLIECODIGO "
    "and SAIDA.VENDEDOR = VENDEDOR.VENDEDOR and VENDSTAT = 'S' and SAIDA.SAIDTIP = TIPO_SAIDA.TIPSAID";

const char kSqlProd[] =
    "Select SAIDA_PROD.PRODUTO,SAIDPRODQUANT,SAIDPRODUNID,NROSERIE,SAIDPRODVALDESC,ITEM,PRODCODBARRA,"
    "PRODUTO_LOCAL.LOCALIZ,CORDES,VALJUR,VALJURP,VALDESAD,SAIDPRODVALUN,FABRNOME,DESCRICAO,PRODNOME,"
    "SUBGNOME,PROMOCAO "
    "From SAIDA_PROD LEFT JOIN PRODUTO ON SAIDA_PROD.PRODUTO = PRODUTO.PRODUTO "
    "LEFT JOIN MAQCOR ON COR = MAQCOR "
    "LEFT JOIN FABRICANTE ON PRODUTO.FABRICANTE=FABRICANTE.FABRICANTE "
    "LEFT JOIN PRODUTO_LOCAL ON PRODUTO.PRODUTO=PRODUTO_LOCAL.PRODUTO AND SAIDA_PROD.DEPOSITO=PRODUTO_LOCAL.DEPOSITO "
    "LEFT JOIN SUBGRUPO ON PRODUTO.GRUPO=SUBGRUPO.GRUPO AND PRODUTO.SUBGRUPO=SUBGRUPO.SUBGRUPO "
    "Where SAIDA_PROD.EMPCODIGO = :EMPCODIGO and SAIDA_PROD.PEDIDO = :PEDIDO and CANCEL = 'N' "
    "Order By SAIDA_PROD.ITEM";

const char kSqlProdVen[] =
    "Select SAIDA_PROD.PRODUTO,SAIDPRODQUANT,SAIDPRODUNID,SAIDPRODVALDESC,ITEM,PRODCODBARRA,"
    "VALJURP,SAIDPRODVALUN,DESCRICAO,PRODNOME,PROMOCAO "
    "From SAIDA_PROD,PRODUTO "
    "Where SAIDA_PROD.EMPCODIGO = :EMPCODIGO and SAIDA_PROD.PEDIDO = :PEDIDO "
    "and SAIDA_PROD.PRODUTO = PRODUTO.PRODUTO and CANCEL = 'N' Order By SAIDA_PROD.ITEM";

const char kSqlProdDev[] =
    "Select SAIDPRODUNID,SAIDPRODVALUN,SAIDPRODVALDESC,PRODCODBARRA,SAIDPRODQUANT,ACRESCI,CORDES,"
    "PRODUTO.PRODUTO,FABRNOME,DESCRICAO,PRODNOME,PRODUTO_LOCAL.LOCALIZ "
    "From SAIDA_PROD_ENT LEFT JOIN PRODUTO ON SAIDA_PROD_ENT.PRODUTO = PRODUTO.PRODUTO "
    "LEFT JOIN MAQCOR ON COR = MAQCOR "
    "LEFT JOIN FABRICANTE ON PRODUTO.FABRICANTE = FABRICANTE.FABRICANTE "
    "LEFT JOIN PRODUTO_LOCAL ON PRODUTO.PRODUTO = PRODUTO_LOCAL.PRODUTO "
    "AND SAIDA_PROD_ENT.DEPOSITO=PRODUTO_LOCAL.DEPOSITO "
    "Where SAIDA_PROD_ENT.EMPCODIGO = :EMPCODIGO and SAIDA_PROD_ENT.PEDIDO = :PEDIDO Order By PRODNOME";

const char kSqlParcel[] =
    "Select PARCEL,PARCVAL,PARCVENC,FORMPAGTIPO,TITINT From PARCELSAIDA, FORMA_PAGTO "
    "Where EMPCODIGO = :EMPCODIGO and PEDIDO = :PEDIDO and PARCELSAIDA.FROMPAG = FORMA_PAGTO.FORMPAG "
    "Order By PARCVENC";

const char kSqlPacelaTit[] =
    "Select PARCEL,PARCVAL,PARCVENC,FORMPAGTIPO From PARCELSAIDA, FORMA_PAGTO "
    "Where EMPCODIGO = :EMP and PEDIDO = :COD and PARCELSAIDA.FROMPAG = FORMA_PAGTO.FORMPAG "
    "and TITINT = 'T' Order By PARCVENC";

const char kSqlQuantPar[] =
    "Select Count(PARCEL) AS QUANTIDADE From PARCELSAIDA Where EMPCODIGO = :EMPCODIGO and PEDIDO = :PEDIDO";

const char kSqlEndereco[] =
    "SELECT ENDERECO,CEP,BAIRRO,CIDADE,ESTADO,FONE,CELULAR,EMAIL FROM SAIDA_CLIENTE "
    "WHERE PEDIDO = :COD AND EMPCODIGO = :EMP";

const char kSqlUsuario[] = "Select NOMEIMP,QUANTVIA From USUARIO WHERE USUCOD = :USU";

const char kSqlParanSist[] = "Select ABILIT from PARAM_SISTEM where CODIGO = :COD and EMP = :EMP";

QString mensagemBanco(const frota::db::DbError &e)
{
    return QStringLiteral("Falha ao ler o pedido no banco de dados: ") + e.message();
}

} // namespace

QString ImpressoraSelecionada()
{
    const QString nome = frota::print::printers().defaultPrinter();
    return nome.isEmpty() ? QStringLiteral("N") : nome;
}

TFImpPedido::TFImpPedido()
    : IBQPedido(DM1->ADOConnection1),
      IBQProd(DM1->ADOConnection1),
      ADOQProdVen(DM1->ADOConnection1),
      ADOQProdDev(DM1->ADOConnection1),
      ADOQParcel(DM1->ADOConnection1),
      ADOQPacelaTit(DM1->ADOConnection1),
      ADOQQuantPar(DM1->ADOConnection1),
      ADOQEndereco(DM1->ADOConnection1),
      ADOQUsuario(DM1->ADOConnection1),
      ADOQParanSist(DM1->ADOConnection1),
      NomeDocumento40C(QString::fromUtf8(frota::print::kReceiptDocumentName))
{
    IBQPedido.setSql(QLatin1String(kSqlPedido));
    IBQProd.setSql(QLatin1String(kSqlProd));
    ADOQProdVen.setSql(QLatin1String(kSqlProdVen));
    ADOQProdDev.setSql(QLatin1String(kSqlProdDev));
    ADOQParcel.setSql(QLatin1String(kSqlParcel));
    ADOQPacelaTit.setSql(QLatin1String(kSqlPacelaTit));
    ADOQQuantPar.setSql(QLatin1String(kSqlQuantPar));
    ADOQEndereco.setSql(QLatin1String(kSqlEndereco));
    ADOQUsuario.setSql(QLatin1String(kSqlUsuario));
    ADOQParanSist.setSql(QLatin1String(kSqlParanSist));
    VDOPrinter1.Title = QStringLiteral("Dravo Vendas");
    VDOPrinter1.ShowPreview = false;
    Relogio = [] { return QDateTime::currentDateTime(); };
}

TFImpPedido::~TFImpPedido() = default;

bool TFImpPedido::falha(const QString &erro)
{
    m_erro = erro;
    return false;
}

// Runs one step of the form, turning a database failure into the form's error.
bool TFImpPedido::executar(const std::function<bool()> &passo)
{
    try {
        return passo();
    } catch (const frota::db::DbError &e) {
        return falha(mensagemBanco(e));
    } catch (const std::exception &e) {
        return falha(QString::fromLocal8Bit(e.what()));
    }
}

void TFImpPedido::abrirPedido(Query &q)
{
    q.close();
    q.bind(QStringLiteral("EMPCODIGO"), Empresa);
    q.bind(QStringLiteral("PEDIDO"), PedidoImpressao);
    q.open();
}

const std::vector<ItemPedido> &TFImpPedido::itens(bool de80Colunas)
{
    if (m_itens80 != de80Colunas) {
        Query &q = de80Colunas ? IBQProd : ADOQProdVen;
        abrirPedido(q);
        Pedido.itens = LerItens(q, de80Colunas);
        q.close();
        m_itens80 = de80Colunas;
    }
    return Pedido.itens;
}

QString TFImpPedido::abilit(int parametro)
{
    ADOQParanSist.close();
    ADOQParanSist.bind(QStringLiteral("COD"), parametro);
    ADOQParanSist.bind(QStringLiteral("EMP"), Empresa);
    ADOQParanSist.open();
    const QString valor = ADOQParanSist.asString(QStringLiteral("ABILIT"));
    ADOQParanSist.close();
    return valor;
}

// The name, address and phone of the order's company: the login context's when it is the login
// company, else read from its register the way the company loading reads them.
void TFImpPedido::carregarEmpresa()
{
    if (Empresa == CodEmpresa) {
        NomeFantasia = ::NomeFantasia;
        EnderecoEmpresa = ::EnderecoEmpresa;
        FoneEmpresa = ::FoneEmpresa;
        return;
    }
    frota::db::DisconnectGuard desligar(DM1->ADOCExecut);
    Query &q = DM1->ADOQExecut;
    const QString endereco = DM1->ADOCExecut.dialect().concat(
        {QStringLiteral("COALESCE(EMPENDERECO,'')"), QStringLiteral("', '"), QStringLiteral("COALESCE(NUMERO,'')")});
    q.clear();
    q.add(QStringLiteral("SELECT EMPFANTASIA,EMPFONE1,%1 AS ENDE FROM EMPRESA WHERE EMPCODIGO=:EMP").arg(endereco));
    q.bind(QStringLiteral("EMP"), Empresa);
    q.open();
    NomeFantasia = q.asString(QStringLiteral("EMPFANTASIA"));
    FoneEmpresa = q.asString(QStringLiteral("EMPFONE1"));
    EnderecoEmpresa = q.asString(QStringLiteral("ENDE"));
}

void TFImpPedido::lerIni()
{
    const frota::IniFile ini(frota::applicationFile(QStringLiteral("frota.ini")));
    const QString impressao = QStringLiteral("Impressao");
    ImprimeHora = ini.readBool(impressao, QStringLiteral("HORA"), true);
    ImprimeDocumento = ini.readBool(impressao, QStringLiteral("DOC"), true);
    ImprimeEndereco = ini.readBool(impressao, QStringLiteral("ENDER"), true);
    ImprimeCidade = ini.readBool(impressao, QStringLiteral("CID"), true);
    ImprimeLocalEntrega = ini.readBool(impressao, QStringLiteral("LOCENT"), true);
    Impressora40C = ini.readString(impressao, QStringLiteral("IMPRESORA40C"), QString());
    ImprimeFichaCobranca = ini.readBool(QStringLiteral("Config"), QStringLiteral("FICHACOB"), false);
}

bool TFImpPedido::Carregar()
{
    m_carregado = false;
    m_itens80.reset();
    m_erro.clear();
    Pedido = DadosPedido();
    Empresa = EmpresaImpressao > 0 ? EmpresaImpressao : CodEmpresa;
    return executar([this] {
        // 1, 2. The header and the items of the mode.
        abrirPedido(IBQPedido);
        Pedido.cabecalho = LerCabecalho(IBQPedido);
        IBQPedido.close();
        if (!Pedido.cabecalho.encontrado)
            return falha(QStringLiteral("Pedido não encontrado"));
        itens(ModoImpressao != kModo40);

        // 3. Switches and the 40-column printer of the INI file.
        lerIni();

        // 4. The company's promotional message and walk-in customer.
        {
            frota::db::DisconnectGuard desligar(DM1->ADOCExecut);
            Query &q = DM1->ADOQExecut;
            q.clear();
            q.add(QStringLiteral("SELECT MESGPROMO,CLIENT FROM PARAMPROG WHERE EMPCODIGO=:EMP"));
            q.bind(QStringLiteral("EMP"), Empresa);
            q.open();
            MensagemPromocional = q.asString(QStringLiteral("MESGPROMO"));
            ClientePadrao = q.asInteger(QStringLiteral("CLIENT"));
        }
        carregarEmpresa();

        // 5. The user's printer and copies.
        ADOQUsuario.close();
        ADOQUsuario.bind(QStringLiteral("USU"), CodUsuario);
        ADOQUsuario.open();
        const QString impressoraUsuario = ADOQUsuario.asString(QStringLiteral("NOMEIMP")).trimmed();
        if (!impressoraUsuario.isEmpty())
            Impressora40C = impressoraUsuario;
        CopiasUsuario = ADOQUsuario.asInteger(QStringLiteral("QUANTVIA"));
        ADOQUsuario.close();

        // 6. The quote's colour layout.
        LayoutCor = abilit(202) == kSim && Pedido.cabecalho.GERVEND != kSim;

        // 7. Returned items and installments.
        abrirPedido(ADOQProdDev);
        Pedido.devolvidos = LerDevolvidos(ADOQProdDev);
        ADOQProdDev.close();
        abrirPedido(ADOQParcel);
        Pedido.parcelas = LerParcelas(ADOQParcel);
        ADOQParcel.close();
        m_carregado = true;
        return true;
    });
}

bool TFImpPedido::FormCreate()
{
    if (!Carregar())
        return false;
    const CabecalhoPedido &c = Pedido.cabecalho;

    // 8. Receipts by mode, once per copy; a failed copy ends the printing.
    m_aviso.clear();
    if (ModoImpressao == kModo80) {
        if (c.QVIAS <= 0)
            m_aviso = QStringLiteral("O pedido %1 pede %2 vias: nenhum recibo impresso.").arg(c.PEDIDO).arg(c.QVIAS);
        for (int i = 0; i < c.QVIAS; ++i) {
            if (!SBComParcelaClick())
                return false;
        }
    } else if (ModoImpressao == kModo40) {
        int copias = c.QVIAS;
        if (CopiasUsuario > 0)
            copias = CopiasUsuario;
        if (copias == 0)
            copias = 1;
        for (int i = 0; i < copias; ++i) {
            if (!(ImpDiretaNova != 0 ? SBImp40CDiretaNovaClick() : SBImprimir40CClick()))
                return false;
        }
    }

    // 9. Collection slips when the order has more than one installment.
    if (Pedido.parcelas.size() > 1 && ImprimeFichaCobranca)
        return BBFichaBCobracaClick();
    return true;
}

// --- 80 columns ---------------------------------------------------------------------------------

EnderecoDigitado TFImpPedido::enderecoDigitado()
{
    ADOQEndereco.close();
    ADOQEndereco.bind(QStringLiteral("COD"), Pedido.cabecalho.PEDIDO);
    ADOQEndereco.bind(QStringLiteral("EMP"), Empresa);
    ADOQEndereco.open();
    const EnderecoDigitado e = LerEndereco(ADOQEndereco);
    ADOQEndereco.close();
    return e;
}

Ajustes80Colunas TFImpPedido::ajustes80()
{
    Ajustes80Colunas a;
    a.NomeFantasia = NomeFantasia;
    a.FoneEmpresa = FoneEmpresa;
    a.ClientePadrao = ClientePadrao;
    a.MensagemPromocional = MensagemPromocional;
    a.LayoutCor = LayoutCor;
    a.Hora = Relogio().time();
    a.ImprimeHora = ImprimeHora;
    a.ImprimeDocumento = ImprimeDocumento;
    a.ImprimeEndereco = ImprimeEndereco;
    a.ImprimeCidade = ImprimeCidade;
    a.ImprimeLocalEntrega = ImprimeLocalEntrega;
    return a;
}

// One 80-column document: written, fed out and printed on the dot-matrix printer.
bool TFImpPedido::imprimir80(const std::function<void(frota::print::DotMatrixPrinter &)> &documento)
{
    if (!m_carregado)
        return falha(QStringLiteral("O pedido não foi carregado."));
    return executar([&] {
        VDODmPrinter1.PrinterName = frota::print::dotMatrixPrinterName();
        documento(VDODmPrinter1);
        if (!VDODmPrinter1.EndDoc(true))
            return falha(VDODmPrinter1.errorString());
        return true;
    });
}

bool TFImpPedido::SBComParcelaClick()
{
    return Pedido.cabecalho.GERVEND == kSim ? SBImpVendaClick() : SBImpOrcamentoClick();
}

bool TFImpPedido::SBImpVendaClick()
{
    return imprimir80([this](frota::print::DotMatrixPrinter &p) {
        itens(true);
        Ajustes80Colunas a = ajustes80();
        a.Parametro170 = abilit(170) == kSim;
        if (Pedido.cabecalho.CLIECODIGO == ClientePadrao)
            a.Endereco = enderecoDigitado();
        ImprimirVendaOuOrcamento80(p, Pedido, a, true);
    });
}

bool TFImpPedido::SBImpOrcamentoClick()
{
    return imprimir80([this](frota::print::DotMatrixPrinter &p) {
        itens(true);
        Ajustes80Colunas a = ajustes80();
        a.Parametro170 = abilit(170) == kSim;
        ImprimirVendaOuOrcamento80(p, Pedido, a, false);
    });
}

bool TFImpPedido::SBDepositConstClick()
{
    return imprimir80([this](frota::print::DotMatrixPrinter &p) {
        itens(true);
        Ajustes80Colunas a = ajustes80();
        a.Parametro170 = abilit(170) == kSim;
        abrirPedido(ADOQQuantPar);
        a.QuantParcelas = ADOQQuantPar.asInteger(QStringLiteral("QUANTIDADE"));
        ADOQQuantPar.close();
        ImprimirCabecalhoComutado80(p, Pedido, a);
    });
}

bool TFImpPedido::BBFichaBCobracaClick()
{
    if (!m_carregado)
        return falha(QStringLiteral("O pedido não foi carregado."));
    if (Pedido.cabecalho.PAGAMENT != kSim)
        return true;
    std::vector<ParcelaPedido> titulos;
    if (!executar([&] {
            ADOQPacelaTit.close();
            ADOQPacelaTit.bind(QStringLiteral("COD"), Pedido.cabecalho.PEDIDO);
            ADOQPacelaTit.bind(QStringLiteral("EMP"), Empresa);
            ADOQPacelaTit.open();
            titulos = LerParcelas(ADOQPacelaTit);
            ADOQPacelaTit.close();
            return true;
        })) {
        return false;
    }
    if (titulos.empty())
        return true;
    return imprimir80([&](frota::print::DotMatrixPrinter &p) {
        ImprimirFichasCobranca80(p, Pedido.cabecalho, titulos, ajustes80());
    });
}

// --- 40 columns ---------------------------------------------------------------------------------

Ajustes40Colunas TFImpPedido::ajustes40()
{
    Ajustes40Colunas a;
    a.NomeFantasia = NomeFantasia;
    a.EnderecoEmpresa = EnderecoEmpresa;
    a.FoneEmpresa = FoneEmpresa;
    a.ClientePadrao = ClientePadrao;
    a.MensagemPromocional = MensagemPromocional;
    if (Pedido.cabecalho.CLIECODIGO == ClientePadrao)
        a.Endereco = enderecoDigitado();
    a.Hora = Relogio().time();
    return a;
}

bool TFImpPedido::recibo40(Rota40Colunas rota)
{
    if (!m_carregado)
        return falha(QStringLiteral("O pedido não foi carregado."));
    return executar([&] {
        itens(false);
        const QStringList linhas = Recibo40Colunas(Pedido, ajustes40(), rota);
        QString erro;
        switch (rota) {
        case Rota40Colunas::Canvas:
            VDOPrinter1.PrinterName = Impressora40C;
            VDOPrinter1.ShowPreview = false;
            VDOPrinter1.BeginDoc();
            for (const QString &l : linhas)
                VDOPrinter1.Print(0, l, true);
            if (!VDOPrinter1.EndDoc())
                return falha(VDOPrinter1.errorString());
            return true;
        case Rota40Colunas::Spooler:
            // A missing printer falls back on the default destination for this receipt only.
            if (!frota::print::printOnSpooler(Impressora40C, frota::print::encodeLines(linhas), &erro, nullptr,
                                              NomeDocumento40C))
                return falha(erro);
            return true;
        case Rota40Colunas::Caminho: {
            // The text-file channel belongs to this call: opened on the printer's path (a device
            // or a FIFO, or a queue), written line by line and closed, or closed by its
            // destructor on any failure.
            frota::print::PrinterPathChannel ArquivoImp40C(NomeDocumento40C);
            if (!ArquivoImp40C.open(Impressora40C))
                return falha(ArquivoImp40C.errorString());
            for (const QString &l : linhas) {
                if (!ArquivoImp40C.writeLine(l))
                    return falha(ArquivoImp40C.errorString());
            }
            if (!ArquivoImp40C.close())
                return falha(ArquivoImp40C.errorString());
            return true;
        }
        }
        return true;
    });
}

bool TFImpPedido::SBImprimir40CClick()
{
    return recibo40(Rota40Colunas::Canvas);
}

bool TFImpPedido::SBImp40CDiretaNovaClick()
{
    return recibo40(Rota40Colunas::Spooler);
}

bool TFImpPedido::SBImp40CDiretaClick()
{
    return recibo40(Rota40Colunas::Caminho);
}

// --- requests -----------------------------------------------------------------------------------

bool ImprimirPedido(const SolicitacaoPedido &s, QString *erro, QString *aviso)
{
    ModoImpressao = s.modo;
    PedidoImpressao = s.pedido;
    ImpDiretaNova = s.impDiretaNova;
    EmpresaImpressao = s.empresa;

    TFImpPedido form;
    bool ok = false;
    if (s.documento == DocumentoPedido::Despacho) {
        ok = form.FormCreate();
    } else if (form.Carregar()) {
        switch (s.documento) {
        case DocumentoPedido::Despacho:
            break;
        case DocumentoPedido::ComParcela:
            ok = form.SBComParcelaClick();
            break;
        case DocumentoPedido::Venda:
            ok = form.SBImpVendaClick();
            break;
        case DocumentoPedido::Orcamento:
            ok = form.SBImpOrcamentoClick();
            break;
        case DocumentoPedido::CabecalhoComutado:
            ok = form.SBDepositConstClick();
            break;
        case DocumentoPedido::Canvas40C:
            ok = form.SBImprimir40CClick();
            break;
        case DocumentoPedido::Spooler40C:
            ok = form.SBImp40CDiretaNovaClick();
            break;
        case DocumentoPedido::Caminho40C:
            ok = form.SBImp40CDiretaClick();
            break;
        case DocumentoPedido::FichasCobranca:
            ok = form.BBFichaBCobracaClick();
            break;
        case DocumentoPedido::Ticket:
            ok = form.BitBtn1Click();
            break;
        }
    }
    if (!ok && erro)
        *erro = form.ErroImpressao();
    if (ok && aviso)
        *aviso = form.AvisoImpressao();
    return ok;
}

std::optional<DocumentoPedido> DocumentoPorNome(const QString &nome)
{
    static const std::pair<const char *, DocumentoPedido> nomes[] = {
        {"FormCreate", DocumentoPedido::Despacho},
        {"SBComParcelaClick", DocumentoPedido::ComParcela},
        {"SBImpVendaClick", DocumentoPedido::Venda},
        {"SBImpOrcamentoClick", DocumentoPedido::Orcamento},
        {"SBDepositConstClick", DocumentoPedido::CabecalhoComutado},
        {"SBImprimir40CClick", DocumentoPedido::Canvas40C},
        {"SBImp40CDiretaNovaClick", DocumentoPedido::Spooler40C},
        {"SBImp40CDiretaClick", DocumentoPedido::Caminho40C},
        {"BBFichaBCobracaClick", DocumentoPedido::FichasCobranca},
        {"BitBtn1Click", DocumentoPedido::Ticket},
    };
    for (const auto &[texto, documento] : nomes) {
        if (nome == QLatin1String(texto))
            return documento;
    }
    return std::nullopt;
}

void RegistrarImpressaoPedido()
{
    FormularioPedido().ImprimirPedido = [](int empresa, const QString &modo, int pedido, quint8 impDiretaNova,
                                           QString *erro, QString *aviso) {
        SolicitacaoPedido s;
        s.empresa = empresa;
        s.modo = modo;
        s.pedido = pedido;
        s.impDiretaNova = impDiretaNova;
        return ImprimirPedido(s, erro, aviso);
    };
}
