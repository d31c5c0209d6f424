#pragma once
// The fiscal data module: issues, consults and records the company's electronic fiscal
// documents (NF-e model 55, NFC-e model 65). Created once at start-up after DM1 and DMPrint;
// reachable through the global DMS1.
//
// Every operation is a procedure without arguments: the caller sets the input variables
// (company, model, series and number of the document and the switches), calls the procedure and
// reads the output variables. Variables keep their values between calls.
//
//   UDMS1.cpp               creation, connections, certificate, messages, fiscal folders
//   UDMS1_Configuracao.cpp  LerConfiguracao: the company's fiscal settings
//   UDMS1_Envio.cpp         notafiscalenviar: build, sign, validate, consult, send, write back
//   UDMS1_Gravacao.cpp      the write-backs both issues share, and the stored XML's reader
//   UDMS1_Arquivos.cpp      LocalizarArquivo and the DANFE operations (ImprimirPDF,
//                           ImprimirDANFE, nfeImprimir)
//   UDMS1_Inutilizacao.cpp  notafiscalInutilizar: voiding of a document's number
//   UDMS1_CTe.cpp           LerConfCTE and CTECarregar: the CT-e's settings and issue
//   UDMS1_CTeImpressao.cpp  the CT-e's DACTE and e-mail
//
// The document itself is written by the window-free NFeGerador (from the rows read into an
// NFeFonte); the web services are NFeServicos; both are tested on their own.

#include <functional>
#include <memory>

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>

#include "core/Currency.h"
#include "Padrao/MapaCaminhos.h"
#include "fiscal/CTeConfiguracao.h"
#include "fiscal/CTeDocumento.h"
#include "fiscal/ErroFiscal.h"
#include "fiscal/NFeServicos.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/fiscal/Certificate.h"
#include "platform/fiscal/Xml.h"
#include "platform/mail/SmtpClient.h"

namespace frota::fiscal {
struct SoapSettings;
class EndpointTable;
class SchemaValidator;
class SoapClient;
class XmlSigner;
}
struct NFeFonte;
struct NFeGerada;
namespace cte {
struct CTeFonte;
}
namespace frota {
class IniFile;
}

// The four key columns of a document (company, model, series, number) as the module's
// statements bind them: :EMP, :MOD, :SER, :NF.
struct ChaveDocumento {
    int empresa = 0;
    QString modelo;
    QString serie;
    int numero = 0;

    // The key of the module's inputs (EmpresaNF, ModeloNF, SerieNF, NumeroNF), model and series
    // trimmed. Raises ErroFiscal for a company code that is no number ("Código de empresa
    // inválido") and a number that is not a positive one ("Número de <documento> inválido").
    static ChaveDocumento de(const QString &empresa, const QString &modelo, const QString &serie, const QString &numero,
                             const QString &documento);

    void ligar(frota::db::Query &q) const;
    // "EMP=1 MOD=55 SER=1 NF=7", for the error records.
    QString texto() const;
};

// A DANFE layout and its print settings (what the print operations use).
struct TDANFE {
    QString Nome;                // "DANFE A4", "DANFCe FastReport", ...
    QString TipoDANFE;           // published tpImp: "1" portrait, "4" NFC-e, "" none
    QString Sistema;             // system identification printed on it
    QString Site;
    QString NomeDocumento;       // name of its PDF file
    QString PathPDF;
    int NumCopias = 1;
    int MargemSuperior = 0;      // millimetres
    int MargemInferior = 0;
    int MargemEsquerda = 0;
    int MargemDireita = 0;
    QString Logo;
    bool ExpandeLogoMarca = false;
    bool ImprimeLogoLateral = false;
    bool MostraPreview = true;
    bool MostraSetup = false;    // the printer set-up dialog before printing
    bool NFeCancelada = false;   // the "CANCELADA" mark
    int CasasDecimais_qCom = 2;
    int CasasDecimais_vUnCom = 2;
    QString CasasDecimais_MaskqCom;
    QString Impressora;
    QString Usuario;
    int LarguraBobina = 0;
};

// The engine's settings: certificate, general switches, web services and files.
struct TConfiguracaoNFe {
    struct {
        QString ArquivoPFX;
        QString Senha;
        QString NumeroSerie;
        QString URLPFX;
    } Certificados;
    struct {
        int SSLLib = 4;
        int SSLCryptLib = 3;
        int SSLHttpLib = 2;
        int SSLXmlSignLib = 4;
        bool AtualizarXMLCancelado = false;
        bool ExibirErroSchema = false;
        bool RetirarAcentos = false;
        bool ValidarDigest = false;
        bool Salvar = false;
        QString FormatoAlerta;
        int FormaEmissao = 0;    // position in the emission-type list (FORMA_EMISSAO + 1)
        int ModeloDF = 55;       // 55 NF-e, 65 NFC-e
    } Geral;
    struct {
        QString UF;
        int Ambiente = 2;        // published tpAmb: 1 production, 2 homologation
        bool Visualizar = false;
        bool Salvar = false;
        QString ProxyHost;
        QString ProxyPort;
        QString ProxyUser;
        QString ProxyPass;
        int AguardarConsultaRet = 15000;
        int IntervaloTentativas = 3000;
        int Tentativas = 5;
        bool AjustaAguardaConsultaRet = true;
        int TimeOut = 30000;
        QString QuebradeLinha = QStringLiteral("|");
        QString SSLType = QStringLiteral("TLS 1.2");
    } WebServices;
    struct {
        bool SepararPorCNPJ = false;
        bool SepararPorMes = true;
        bool AdicionarLiteral = true;
        bool EmissaoPathNFe = true;
        bool SalvarEvento = true;
        bool SalvarApenasNFeProcessadas = true;
        QString PathSalvar;
        QString PathNFe;
        QString PathInu;
        QString PathEvento;
    } Arquivos;
    // Of this program: the official schema folder, the file of trusted authorities of the web
    // services (empty: the system's) and the UTC offset written in the documents' date-times
    // ("-03:00"; empty: the zone of the issuer's state, never the machine's).
    QString PastaSchemas;
    QString AutoridadesConfiaveis;
    QString FusoHorario;
};

// The SMTP settings of the CT-e e-mail (ConfigEmail): the server with its security and 3
// attempts, the sender's address and display name.
struct TConfiguracaoEmail {
    frota::mail::SmtpSettings Servidor;
    QString From;
    QString FromName;
};

class TDMS1 : public QObject {
    Q_OBJECT
public:
    // Sets DMS1 to this module, then runs DataModuleCreate. Needs DM1 and DMPrint.
    explicit TDMS1(QObject *parent = nullptr);
    ~TDMS1() override;

    // Points the connections at the main and the support databases; opens nothing.
    void DataModuleCreate();

    // The company's NF-e/NFC-e settings for EmpresaNF and ModeloNF. Raises ErroFiscal with a
    // clear message (no settings row, blank FORMA_EMISSAO or AMBIENTE, a database error); the
    // settings applied before the failing step stay applied. Does not load the certificate.
    void LerConfiguracao();

    // Issues the document EmpresaNF/ModeloNF/SerieNF/NumeroNF: settings, build, signature and
    // schema validation, consultation at the authority, transmission when EnviarNF is set and
    // the authority does not have it, write-back; authorised by its transmission, its DANFE is
    // printed (ImprimirNaAutorizacao). An answer that is not the service's for this document
    // writes nothing. Raises ErroFiscal (also in MensagemRetorno) when the settings or the
    // invoice cannot be read or the document is refused before transmission; every later
    // failure ends in CodigoRetorno/MensagemRetorno.
    void notafiscalenviar();

    // The company's CT-e settings for EmpresaNF (empresa_cte with EMPRESA and EMPRESA_NFE), the
    // program's INI file, the CT-e engine and its DACTE. Raises ErroFiscal with a clear message.
    void LerConfCTE();

    // Issues the CT-e EmpresaNF/ModeloNF/SerieNF/NumeroNF: settings, build, signature and
    // validation, consultation, synchronous transmission, write-back; the transmission's log is
    // appended to LogCTe. The answers are checked and read as the NF-e's (100 and 150
    // authorised; 101, 151, 155 cancelled, never sent); a stored cteProc is never replaced, and
    // its protocol is the one recorded. A CT-e not issued says why in CodigoRetorno (the
    // authority's status, when it answered) and MensagemRetorno. DataEmissaoCTe is NFDATA on the
    // issuer's clock (the zone of dhEmi). Raises ErroFiscal when the settings or the row cannot
    // be read or converted; every later failure shows in LogCTe, CTeEmitido and the records.
    void CTECarregar();

    // The CT-e folder of a date: PathCTe split by company tax number (when so set), by model and
    // by month.
    QString GetPathCTe(const QDate &data) const;

    // The document's XML file: its record (NOTA_FISCAL_NFe) gives CanceladaNF, ArquivoXMLNF and
    // ChaveNF; a missing file is written again from the stored XML (NOTA_FISCAL_XML, XMLSN 'S')
    // byte for byte, its folder created. Without a record the path comes from the settings and
    // the stored document's key. With nothing stored the authority is only consulted (never
    // sent to, whatever EnviarNF holds); a file still missing leaves "XML da NF-e não
    // encontrado" in MensagemRetorno. Raises ErroFiscal when the folder cannot be made and when
    // the stored XML fails its checks (signature, key against the invoice: conferirGuardado).
    void LocalizarArquivo();
    // The DANFE of the XML file as stored (never generated again) as the PDF
    // "<key>-nfe.pdf" in the PDF folder (PastaPDFNF, else SALVAR_PDF, else beside the XML
    // file); ArquivoPDFNF names it. Needs no certificate. The file is checked first
    // (conferirGuardado); ImprimirDANFE and nfeImprimir check the stored XML.
    void ImprimirPDF();
    // The DANFE of the stored XML (XMLSN 'S') printed, with preview and printer dialog, marked
    // cancelled by the document's own CANCELADA. Nothing happens when no XML is stored.
    void ImprimirDANFE();
    void nfeImprimir();
    // Voids the number NumeroNF of series SerieNF at the authority (year of today's date,
    // Agora). MensagemInutilizacao holds the outcome; voided (102) or already asked (563) marks
    // the invoice cancelled; copy "I" of the procInutNFe in the support database; the request
    // and the answer in the voiding folder. Raises ErroFiscal for bad inputs, a certificate
    // that cannot be loaded, a request refused by the schema or a failed NOTA_FISCAL update.
    void notafiscalInutilizar();

    // --- DANFE (UDMS1_DANFE.cpp) ----------------------------------------------------------------
    // The DANFE of a document (an NFe or an nfeProc, the text as stored) with the settings of the
    // layout for its model (LeiauteDANFE): preview when MostraPreview, else straight to the
    // printer (the layout's Impressora when it names a print queue, else the current printer),
    // after the printer set-up dialog when MostraSetup; NumCopias copies; the "CANCELADA" mark
    // from ACBrNFeDANFeRL1.NFeCancelada. Needs LerConfiguracao first, not the certificate.
    // Raises ErroFiscal when the XML cannot be read or the DANFE cannot be laid out or printed;
    // a cancelled dialog is no error.
    void ImprimirDANFEXML(const QByteArray &xml);
    // The same DANFE as PDF "<key>-nfe.pdf" in the layout's PDF folder (PathPDF, created when
    // missing; when none is set, `pastaSemConfiguracao`). Sets ArquivoPDFNF to the file and
    // returns it. Raises ErroFiscal.
    QString GerarPDFDANFE(const QByteArray &xml, const QString &pastaSemConfiguracao = QString());
    // The layout that prints documents of a model: ACBrNFeDANFeRL1 for an NF-e; for an NFC-e
    // the current layout when it is an NFC-e one, else ACBrNFeDANFCEFR1.
    TDANFE &LeiauteDANFE(int modelo);
    // --- CT-e printing and e-mail (UDMS1_CTeImpressao.cpp) --------------------------------------
    // The CT-e EmpresaNF/ModeloNF/SerieNF/NumeroNF as stored in NOTA_FISCAL_XML (XMLSN "S"),
    // with the company's CT-e print settings (no certificate). Raise ErroFiscal when no XML is
    // stored ("XML do CT-e não encontrado"), when the stored XML is not a CT-e or fails its
    // checks (signature, key against the CT-e: conferirGuardado), and when the
    // DACTE cannot be drawn, printed or written or the e-mail is not sent.
    void CTEImprimir();      // prints the DACTE
    void CTeImprimirPDF();   // writes the DACTE as "<key>-cte.pdf" in the CT-e folder (ArquivoPDFNF)
    void CTEEmail();         // mails the XML and the DACTE PDF to EmailDestinoCTe
    // The company's SMTP settings into ACBrMail1 (port 465: TLS from the first byte; any other
    // port: STARTTLS required), the sender NomeFantasia <EMAIL_USUARIO>.
    void ConfigEmail();
    // The e-mail's subject (AssuntoEmailCTe, or when empty the default for this CT-e, which is
    // not kept) and its seven body lines in CorpoEmailCTe; the key and the issue date are those
    // of the CT-e loaded by CTEEmail, else ChaveNF and DataEmissaoCTe.
    void emailcarregar();

    // Certificate validity, read from the certificate when asked (loading it on first use).
    // Raise ErroFiscal when the certificate cannot be loaded.
    QDate VencimentoCertificado();
    int DiasValidadeCertificado();

    // The company's certificate, loaded on first use after LerConfiguracao (file CERT_CAMINHO
    // with CERT_SENHA, or the serial CERT_NSERIE among the "*.pfx" of frota.ini
    // [Certificado] Pasta). Raises ErroFiscal when it cannot be loaded.
    const frota::fiscal::Certificate &Certificado();

    // A stored path of the sibling programs as a path of this machine (frota.ini [Caminhos]);
    // raises ErroFiscal for one that leaves the folder it is mapped into. And back: a path of
    // this machine in the form the sibling programs read.
    // The map is read from frota.ini at each use, so every procedure maps its stored paths
    // whether or not it read the company's settings first.
    QString MapearCaminho(const QString &caminho) const;
    QString CaminhoGuardado(const QString &caminho) const;

    // --- connections and queries ------------------------------------------------------------
    frota::db::Connection ADOCDestinadas{QStringLiteral("ADOCDestinadas")};
    frota::db::Connection ADOCNotaFiscal{QStringLiteral("ADOCNotaFiscal")};
    frota::db::Connection ADOCNotaFiscalProd{QStringLiteral("ADOCNotaFiscalProd")};
    frota::db::Connection ADOCSuporte{QStringLiteral("ADOCSuporte")};
    frota::db::Query ADOQNotaFiscal{ADOCNotaFiscal};     // invoice header
    frota::db::Query ADOQNFProEnv{ADOCNotaFiscalProd};   // invoice items

    // --- the engine and its DANFE layouts ---------------------------------------------------------
    TConfiguracaoNFe ACBrNFe1;
    TDANFE ACBrNFeDANFeRL1;          // A4 DANFE (portrait)
    TDANFE ACBrNFeDANFCEFR1;         // NFC-e DANFE, first layout (the default one)
    TDANFE ACBrNFeDANFCeFortes1;     // NFC-e DANFE, second layout
    TDANFE ACBrNFeDANFeESCPOS1;      // NFC-e on a receipt printer
    TDANFE *DANFE = &ACBrNFeDANFeRL1;   // the current layout
    TConfiguracaoCTe ACBrCTe1;          // the CT-e engine
    TDACTe ACBrCTeDACTeRL1;             // the DACTE
    TConfiguracaoEmail ACBrMail1;

    // --- module variables: inputs -----------------------------------------------------------
    QString EmpresaNF;
    QString ModeloNF;
    QString SerieNF;
    QString NumeroNF;
    bool EnviarNF = false;
    QString PastaPDFNF;
    int TipoDANFCe = 0;
    QString EmailDestinoCTe;
    QString EmitenteCTe;
    QString DestinatarioCTe;
    QString RemetenteCTe;
    frota::Currency ValorTotalCTe;
    // Of this program: the official schema folder and the trusted authorities of the web
    // services; empty: frota.ini [NFe] Schemas / Autoridades, else "Schemas" in the
    // application folder / the system's authorities.
    QString PastaSchemas;
    QString AutoridadesConfiaveis;
    // The same for the CT-e schemas (frota.ini [CTe] Schemas).
    QString PastaSchemasCTe;

    // --- module variables: outputs ------------------------------------------------------------
    QString ChaveNF;
    QString ArquivoXMLNF;
    QString ArquivoPDFNF;
    QString ReciboNF;
    QString DPECNF;
    QString NRecNF;
    QString ProtocoloNF;
    // Why the last document was not authorised (cleared at the start of each call).
    QString MensagemRetorno;
    QString CodigoRetorno;
    // True only while a document is on its way to the authority; false after every call.
    bool NFEmEnvio = false;
    // The last document is authorised (found so, or authorised by its transmission).
    bool NFAutorizada = false;
    QString CanceladaNF;
    QString MensagemInutilizacao;
    // The last voiding was done (102) or had been asked before (563): the number is void.
    bool NumeroInutilizado = false;
    // The year of the last voiding, four digits (the request carries its last two).
    QString AnoInutilizacao;
    bool CTeEmitido = false;
    QString LogCTe;
    QString AssuntoEmailCTe;
    QDateTime DataEmissaoCTe;
    QStringList CorpoEmailCTe;
    bool EmailConfigurado = false;

    // --- company settings (LerConfiguracao), named after their columns -------------------------
    QString EMPFANTASIA, EMPCNPJ, EMPUF, EMPIE, EMPNOME, EMPFONE1, EMPCEP, EMPENDERECO, NUMERO, EMPBAIRRO,
        EMPCIDADE, ISNCMUNIC;
    int CODCID = 0, CODEST = 0, CNAE = 0, REGIMET = 0;
    frota::Currency ALIQICMS;
    QString CERT_CAMINHO, CERT_SENHA, CERT_NSERIE;
    QString FORMA_EMISSAO, AMBIENTE, VISUALI_MENS;
    QString PROXY_HOST, PROXY_PORTA, PROXY_USUARIO, PROXY_SENHA;
    QString ARQSEPARARCNPJ;
    int COPIA_IMPRESSAO = 0;
    QString LOGO_MARCA;
    QString EMAIL_SERVIDOR_SMTP, EMAIL_PORTA, EMAIL_USUARIO, EMAIL_SENHA, EMAIL_COPIA, EMAIL_ASSUNTO,
        EMAIL_MENSAGEM;
    QString VISUIMP, EXPANDIR;
    int CASADQUANT = 0, CASADVUNIT = 0;
    QString IMPRESNFE;
    int IMPLAR = 0, IMPDIR = 0, IMPESQ = 0, IMPBOT = 0, IMPTOP = 0;
    QString DIRETORIO_NFE, SALVAR_PDF;
    int SSLLib = 4, SSLCryptLib = 3, SSLHttpLib = 2, SSLXmlSignLib = 4;
    // CT-e settings (LerConfCTE): empresa_cte's columns; ctemodelo and cteversao end as 57 and
    // 2 (4.00) whatever is stored; arq_cnpj "S" splits the folders by company tax number.
    int ctemodelo = 57, cteversao = 2, ambiente = 0;
    QString dir_envio, dir_retorno, logomarca;
    bool ArqCnpjCTe = false;
    // Of this program (LerConfCTE): the carrier's RNTRC (empresa_cte.RNTRC, else frota.ini [CTe]
    // RNTRC).
    QString RNTRC;
    // The responsible technician of frota.ini [RespTec], read by both settings readers and
    // written in every NF-e, NFC-e and CT-e when CNPJ, xContato, email and fone are all set;
    // idCSRT with CSRT (the code the state gave) add idCSRT and hashCSRT.
    QString RespTecCNPJ, RespTecContato, RespTecEmail, RespTecFone, RespTecIdCSRT, RespTecCSRT;
    // Derived: FORMA_EMISSAO + 1 (recorded as TIPENV), AMBIENTE as a number (0 production),
    // the number of DANFE copies.
    int TipoEnvio = 0;
    int NumeroAmbiente = 0;
    int NumeroCopias = 1;
    // From the program's INI file and the company's system parameters, held for callers.
    bool CONSULTAR = true;
    QString TOTSERV;
    frota::Currency TIPOMAQ;
    QString email_monira, envio_monira, iddest;

    // --- what tests and tools change -----------------------------------------------------------
    // Where the web-service messages go (the engine shows them): a message box by default, a
    // list in the tests, the standard output in frota-fiscal.
    std::function<void(const QString &)> Mensagem;
    // The waits between the queries of an asynchronous receipt.
    std::function<void(int ms)> Esperar;
    // "Now" of the module: the certificate's days of validity, the date-times of the files and
    // the year of a voiding.
    std::function<QDateTime()> Agora;
    // Prints the DANFE of a document authorised by its transmission (the nfeProc): by default
    // ImprimirDANFEAutorizado; tests capture it instead.
    std::function<void(const QByteArray &nfeProc)> ImprimirNaAutorizacao;

    // The DANFE of a document just authorised, with the layout of its model (A4, or the NFC-e
    // layout of TipoDANFCe), straight to IMPRESNFE (the current printer when it names no print
    // queue) with COPIA_IMPRESSAO copies, no preview and no printer dialog. Raises ErroFiscal.
    void ImprimirDANFEAutorizado(const QByteArray &nfeProc);

private:
    // The company's columns that the NF-e and the CT-e settings share (EMPRESA and the
    // certificate of EMPRESA_NFE), from the current row of q; empty when q has no row.
    void lerCamposEmpresa(const frota::db::Query &q);
    // Empties the outputs of the document in hand (ChaveNF ... ProtocoloNF) before an issue.
    void limparSaidasNF();
    // The NF-e engine's part of frota.ini [NFe], read by both settings readers: the schema
    // folder and the trusted authorities (PastaSchemas and AutoridadesConfiaveis, when set, over
    // Schemas and Autoridades) and the time zone FusoHorario ("-03:00"; blank: the zone of the
    // issuer's state; anything else raises ErroFiscal).
    void definirIniNFe(QString schemas, QString autoridades, const QString &fuso);
    // The signer of the company's certificate, after the certificate was checked for this moment
    // (Agora) and this issuer (EMPCNPJ): raises ErroFiscal for an expired or not yet valid
    // certificate, or one of another company, before anything is signed, sent or voided.
    const frota::fiscal::XmlSigner &assinador();
    // A stored document (from NOTA_FISCAL_XML or the document's file) about to be printed,
    // mailed or written again as the document EmpresaNF/ModeloNF/SerieNF/NumeroNF: its signature
    // and its key are checked against the invoice, its company's CNPJ and its electronic-document
    // record (NOTA_FISCAL_NFe). Raises ErroFiscal saying which check failed.
    void conferirGuardado(const QByteArray &xml, bool cte);
    // frota.ini [RespTec] into RespTecCNPJ ... RespTecCSRT; whether the group is written (all
    // four contact values set).
    void lerRespTec(const frota::IniFile &ini);
    bool temRespTec() const;
    // The text of a failure for the messages and the error log: the database's or the fiscal
    // module's own message, else what the exception says.
    static QString mensagemDoErro(const std::exception &e);

    // The CT-e printing and e-mail steps.
    // The stored CT-e read back, after the company's CT-e settings; its text into *xml.
    cte::CTeDocumento cteGuardado(QByteArray *xml = nullptr);
    QString m_assuntoEmailCTe;       // the subject emailcarregar chose for the next e-mail
    QString m_chaveCTeCarregado;     // key and issue date of the CT-e loaded by CTEEmail
    QDateTime m_emissaoCTeCarregado;

    void mostrarMensagem(const QString &texto);
    // Adds a line to MensagemRetorno.
    void anotar(const QString &texto);
    frota::fiscal::SoapClient &clienteSoap();
    frota::fiscal::SoapClient &clienteSoap(const frota::fiscal::SoapSettings &s);
    frota::fiscal::SoapClient &clienteCTe();   // with the CT-e engine's settings
    const frota::fiscal::SchemaValidator &validador();
    const frota::fiscal::EndpointTable &enderecos();
    NFeServicos servicos();
    // The fiscal folders: the root split by the company's CNPJ when so set; the web-service
    // messages; the document's XML file.
    QString pastaEmpresa(const QString &raiz) const;
    QString pastaMensagens() const;
    QString arquivoNFe(const QString &chave, const QDateTime &emissao, int modelo) const;

    // notafiscalenviar's steps: the outcome of the answers, and the one place that turns it
    // into writes, outputs and the print.
    struct DesfechoNFe;
    void aplicarDesfecho(const DesfechoNFe &d, const ChaveDocumento &chave, const NFeGerada &documento,
                         const QByteArray &assinado, const QByteArray &guardada);
    // notafiscalenviar's steps.
    NFeFonte lerFonte(const ChaveDocumento &chave);
    QByteArray assinarEValidar(frota::fiscal::XmlDocument &documento, const QString &id);

    // CTECarregar's steps, in the same shape: the rows read (with DataEmissaoCTe), the CT-e
    // signed and validated (empty when refused, the reasons in LogCTe), the outcome of the
    // answers, and the one place that turns it into writes, outputs, the print and the log.
    cte::CTeFonte lerFonteCTe(const ChaveDocumento &chave);
    QByteArray assinarEValidarCTe(const cte::CTeDocumento &documento);
    struct DesfechoCTe;
    void aplicarDesfecho(const DesfechoCTe &d, const ChaveDocumento &chave, const cte::CTeDocumento &documento,
                         const QByteArray &assinado, const QByteArray &guardada);

    // The key of the document the inputs name (ChaveDocumento::de): `documento` names it in the
    // refusal ("nota", "CT-e").
    ChaveDocumento chaveDasEntradas(const QString &documento) const;
    // The write-backs of an issue, shared by the NF-e and the CT-e; each keeps its guard
    // (UDMS1_Gravacao.cpp).
    // The document's row of NOTA_FISCAL_XML, the one reader of it: its text and whether it is
    // the one to print and mail (XMLSN 'S'); empty when there is none. Raises frota::db::DbError.
    struct XmlGuardado {
        QByteArray xml;
        bool valido = false;
    };
    XmlGuardado lerXmlGuardado(const ChaveDocumento &c);
    // The authorised document stored (an nfeProc or a cteProc, whatever XMLSN holds); empty
    // when none is, or when it cannot be read.
    QByteArray procGuardado(const ChaveDocumento &c);
    // NOTA_FISCAL_XML: the document's XML, never over a stored nfeProc or cteProc.
    bool gravarXmlDocumento(const ChaveDocumento &c, const QByteArray &xml);
    // The XML file, never over a file that holds an nfeProc or a cteProc.
    bool gravarArquivoXml(const QString &caminho, const QByteArray &xml);
    // NOTA_FISCAL of the document: the flags `campos` set (fixed text, e.g.
    // "NFIMP='S',CANCELADA='S'").
    bool marcarNota(const ChaveDocumento &c, const QString &descricao, const QString &campos);
    // NOTA_FISCAL of a document sent for the first time: DATENVIO, with the flags `campos` (fixed
    // text, e.g. "NFIMP='S'"; empty: none), set only while DATENVIO is NULL.
    bool marcarEnvio(const ChaveDocumento &c, const QString &descricao, const QString &campos);
    // NOTA_FISCAL_NFe from the outputs (ChaveNF ... ProtocoloNF): a stored receipt or protocol
    // is never blanked; the paths in their stored form (CaminhoGuardado).
    bool gravarRegistro(const ChaveDocumento &c, int tipoEnvio);
    // The DANFE preparation of the print operations: the cancelled mark, the decimals of the
    // layout that prints and (for printing) the preview and printer-dialog flags.
    void prepararDANFE(TDANFE &leiaute, const QString &cancelada, bool imprimir);
    // ImprimirDANFE and nfeImprimir: the stored XML printed, with the invoice's CANCELADA (the
    // invoice row required or not).
    void imprimirGuardado(bool exigirNota);
    // A write-back on the main database in one transaction; a failure is recorded by
    // GravarErroSQL and noted in MensagemRetorno. False when it failed.
    bool gravar(const QString &descricao, const QString &chave, const std::function<void(frota::db::Query &)> &corpo);
    // The copy of a document's XML in the support database (kind "C", "D" or "I").
    // docdat is the moment of the copy unless `data` is given.
    bool gravarCopiaSuporte(const ChaveDocumento &c, const QString &tipo, const QByteArray &xml,
                            const QDateTime &data = QDateTime());

    // frota.ini [Caminhos] as the file has it now.
    MapaCaminhos caminhos() const;
    QString m_pastaCertificados;
    std::unique_ptr<frota::fiscal::Certificate> m_certificado;   // null until loaded
    std::unique_ptr<frota::fiscal::XmlSigner> m_assinador;
    std::unique_ptr<frota::fiscal::SoapClient> m_soap;
    std::unique_ptr<frota::fiscal::SchemaValidator> m_validador;
    std::unique_ptr<frota::fiscal::SchemaValidator> m_validadorCTe;
    std::unique_ptr<frota::fiscal::EndpointTable> m_enderecos;
};

extern TDMS1 *DMS1;
