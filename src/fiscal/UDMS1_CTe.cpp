// The CT-e of the fiscal module:
//   LerConfCTE   the company's CT-e settings (empresa_cte with EMPRESA and EMPRESA_NFE), the
//                program's INI file, the CT-e engine and its DACTE;
//   GetPathCTe   the CT-e folder of a date;
//   CTECarregar  one CT-e from the CT-e row to the authorizer and back, in the NF-e's shape: the
//                rows read (lerFonteCTe), build, signature and validation (a refused CT-e
//                stops there), consultation by key, synchronous transmission; each answer
//                becomes a DesfechoCTe, which one place (aplicarDesfecho) turns into the
//                write-backs (the writers both issues share) and the transmission's log in
//                LogCTe.
// Every statement takes its values as bound parameters.

#include "fiscal/UDMS1.h"

#include <QDir>
#include <QFileInfo>
#include <QTimeZone>

#include "Padrao/ContextoLogin.h"
#include "Padrao/UDM1.h"
#include "Padrao/UFunctions.h"
#include "core/AppFolder.h"
#include "fiscal/CTeGerador.h"
#include "fiscal/CTeMontagem.h"
#include "fiscal/CTeServicos.h"
#include "fiscal/RegrasAutorizadora.h"
#include "fiscal/RespostaAutorizadora.h"
#include "fiscal/TextoBanco.h"
#include "platform/db/DbError.h"
#include "platform/fiscal/EndpointTable.h"
#include "platform/fiscal/SchemaValidator.h"
#include "platform/fiscal/SoapClient.h"
#include "platform/fiscal/XmlSigner.h"
#include "platform/ini/IniFile.h"
#include "reports/UDMPrint.h"

using frota::fiscal::XmlDocument;

namespace cte {

namespace {
// A function-local static holds the single DACTE printer for the whole process, so registering
// again replaces the previous one. Until RegistrarImpressaoDACTe is called it holds a
// default-constructed ImpressaoDACTe. aplicarDesfecho tests that value before calling it.
ImpressaoDACTe &impressaoRegistrada()
{
    static ImpressaoDACTe impressao;
    return impressao;
}
} // namespace

// Takes the printer by value and moves it into the static slot, replacing whatever was registered
// before.
void RegistrarImpressaoDACTe(ImpressaoDACTe impressao)
{
    impressaoRegistrada() = std::move(impressao);
}

// Returns a reference to the static slot, not a copy. The value read is the one most recently
// registered.
const ImpressaoDACTe &ImpressaoDACTeRegistrada()
{
    return impressaoRegistrada();
}

} // namespace cte

namespace {

// The separator between the lines appended to LogCTe and between the parts of the duplicate-key
// error record.
const QChar CR = QLatin1Char('\r');

// The protocol number (nProt) of an authorised CT-e (a cteProc); empty when it has none.
QString protocoloDoProc(const QByteArray &cteProc)
{
    // Any XML declaration is stripped before parsing and the parse error text is discarded.
    // Unreadable XML and a cteProc without nProt both give an empty string, and aplicarDesfecho
    // then falls back to the answer's nProt.
    QString erro;
    const XmlDocument doc = XmlDocument::parse(XmlDocument::withoutDeclaration(cteProc), &erro);
    return doc.isNull() ? QString() : doc.elementText(QStringLiteral("nProt")).trimmed();
}

// The authority's rejection "duplicate CT-e with a different access key", whose reason names the
// key already issued.
constexpr int kDuplicidadeComChaveDiferente = 539;

// A NULL column gives the sentinel (-1 by default) instead of what asInteger would give. Callers
// can therefore tell an absent FINEMISS, CTETipSer, CETTipTomador or CTEUnid from a stored 0.
int inteiroOuNulo(const frota::db::Query &q, const char *coluna, int nulo = -1)
{
    const QString c = QLatin1String(coluna);
    return q.isNull(c) ? nulo : q.asInteger(c);
}

// Reads one party from the columns colunasCliente aliased with the same prefix. Because the client
// tables are left-joined, a missing client leaves the Cod column NULL, so existe is false. The
// other fields then hold whatever asString and asInteger return for NULL.
cte::CTeFonteCliente cliente(const frota::db::Query &q, const QString &prefixo, const QString &nome, const QString &fantasia)
{
    cte::CTeFonteCliente c;
    const auto s = [&](const QString &sufixo) { return q.asString(prefixo + sufixo); };
    c.existe = !q.isNull(prefixo + QStringLiteral("Cod"));
    c.Nome = q.asString(nome);
    c.Fantasia = q.asString(fantasia);
    c.End = s(QStringLiteral("End"));
    c.xCid = s(QStringLiteral("xCid"));
    c.Doc = s(QStringLiteral("Doc"));
    c.Cep = s(QStringLiteral("Cep"));
    c.cCid = q.asInteger(prefixo + QStringLiteral("cCid"));
    c.Bai = s(QStringLiteral("Bai"));
    c.UF = s(QStringLiteral("UF"));
    c.Nro = s(QStringLiteral("Nro"));
    c.Email = s(QStringLiteral("Email"));
    c.Fone = s(QStringLiteral("Fone"));
    c.IE = s(QStringLiteral("IE"));
    return c;
}

QString colunasCliente(const char *alias, const char *prefixo, const char *nome, const char *fantasia)
{
    const QString a = QLatin1String(alias);
    const QString p = QLatin1String(prefixo);
    return QStringLiteral("%1.CLIECODIGO AS %2Cod,%1.CLIENOME AS %3,%1.CLIEFANTASIA AS %4,%1.CLIEENDERECO AS %2End,"
                          "%1.CLIECIDADE AS %2xCid,CASE %1.CLIEFISIJUR WHEN 'F' THEN %1.CLIECPF ELSE %1.CLIECNPJ END AS %2Doc,"
                          "%1.CLIECEP AS %2Cep,%1.CODCID AS %2cCid,%1.CLIEBAIRRO AS %2Bai,%1.CLIEUF AS %2UF,"
                          "%1.CLIENRO AS %2Nro,%1.CLIEEMAIL AS %2Email,%1.CLIEFONE1 AS %2Fone,%1.CLIEIE AS %2IE")
        .arg(a, p, QLatin1String(nome), QLatin1String(fantasia));
}

} // namespace

// Must run before GetPathCTe, lerFonteCTe and the send. Those read the PathCTe/SepararPor* flags,
// the company fields, UFEmpresa, RNTRC, the certificate and the schema validator that this method
// sets. The order is: the INI file first, then the database row, then the engine, file and DACTE
// settings that depend on both.
void TDMS1::LerConfCTE()
{
    bool ok = false;
    // EmpresaNF must parse as an integer after trimming. " 12 " passes, while "12a" or blank is
    // refused before the INI file or the database is touched.
    const int empresa = EmpresaNF.trimmed().toInt(&ok);
    if (!ok)
        throw ErroFiscal(QStringLiteral("Código de empresa inválido: \"%1\".").arg(EmpresaNF));

    // 1. The program's INI file: the seven keys, and what this program adds.
    DMPrint->ArquivoIni = frota::applicationFile(QStringLiteral("frota.ini"));
    // The INI object lives only until the reset below. lerRespTec reads from it, so it has to be
    // called inside this block.
    DMPrint->IniPrograma = std::make_unique<frota::IniFile>(DMPrint->ArquivoIni);
    QString schemas, schemasCTe, autoridades, fuso, rntrcIni;
    // 5000 ms is used both when the key is absent and, further down, when the INI gives zero or a
    // negative value.
    int timeOut = 5000;
    {
        const frota::IniFile &ini = *DMPrint->IniPrograma;
        CONSULTAR = ini.readBool(QStringLiteral("Envio"), QStringLiteral("CONSULTAR"), true);
        TOTSERV = ini.readString(QStringLiteral("Envio"), QStringLiteral("TOTSERV"), QStringLiteral("M"));
        TIPOMAQ = frota::Currency::fromInt(ini.readInteger(QStringLiteral("local"), QStringLiteral("TIPOMAQ"), 0));
        SSLLib = ini.readInteger(QStringLiteral("Certificado"), QStringLiteral("SSLLib"), 4);
        SSLCryptLib = ini.readInteger(QStringLiteral("Certificado"), QStringLiteral("CryptLib"), 3);
        SSLHttpLib = ini.readInteger(QStringLiteral("Certificado"), QStringLiteral("HttpLib"), 2);
        SSLXmlSignLib = ini.readInteger(QStringLiteral("Certificado"), QStringLiteral("XmlSignLib"), 2);
        m_pastaCertificados = MapearCaminho(ini.readString(QStringLiteral("Certificado"), QStringLiteral("Pasta")));
        schemas = ini.readString(QStringLiteral("NFe"), QStringLiteral("Schemas"));
        schemasCTe = ini.readString(QStringLiteral("CTe"), QStringLiteral("Schemas"));
        autoridades = ini.readString(QStringLiteral("NFe"), QStringLiteral("Autoridades"));
        fuso = ini.readString(QStringLiteral("NFe"), QStringLiteral("FusoHorario")).trimmed();
        timeOut = ini.readInteger(QStringLiteral("CTe"), QStringLiteral("TimeOut"), 5000);
        rntrcIni = ini.readString(QStringLiteral("CTe"), QStringLiteral("RNTRC")).trimmed();
        lerRespTec(ini);
    }
    DMPrint->IniPrograma.reset();
    definirIniNFe(schemas, autoridades, fuso);
    // A non-blank PastaSchemasCTe overrides the INI's CTe/Schemas. When both are blank the
    // validator's default folder is used, otherwise the mapped path.
    if (!PastaSchemasCTe.trimmed().isEmpty())
        schemasCTe = PastaSchemasCTe;
    ACBrCTe1.PastaSchemas = schemasCTe.trimmed().isEmpty() ? frota::fiscal::SchemaValidator::defaultFolder()
                                                           : MapearCaminho(schemasCTe);
    // The validator is rebuilt only when the schema folder changes, so repeated calls with the
    // same settings reuse the one already loaded.
    if (!m_validadorCTe || m_validadorCTe->folder() != ACBrCTe1.PastaSchemas)
        m_validadorCTe = std::make_unique<frota::fiscal::SchemaValidator>(ACBrCTe1.PastaSchemas);

    // 2. The settings row; a company without it is refused with the row it lacks.
    QString arqCnpj, rntrcEmpresa;
    try {
        frota::db::DisconnectGuard desligar(DM1->ADOCExecut);
        frota::db::Query &q = DM1->ADOQExecut;
        q.clear();
        // EMPRESA, EMPRESA_NFE and empresa_cte are inner-joined on the company code, so a missing
        // row in any one of them yields no row at all.
        q.add(QStringLiteral(
            "select EMPFANTASIA,EMPCNPJ,EMPUF,EMPIE,EMPNOME,EMPFONE1,EMPCEP,EMPENDERECO,NUMERO,EMPBAIRRO,CODCID,CODEST,"
            "EMPCIDADE,ISNCMUNIC,CNAE,REGIMET,ALIQICMS,ctemodelo,cteversao,EC.ambiente,EC.dir_envio,EC.dir_retorno,"
            "EC.logomarca,EC.arq_cnpj,EC.RNTRC,CERT_CAMINHO,CERT_SENHA,CERT_NSERIE"));
        q.add(QStringLiteral("from empresa_cte EC,EMPRESA,EMPRESA_NFE WHERE EMPCODIGO=empcod AND COD_EMPRESA=empcod and "
                             "empcod=:EMP"));
        q.bind(QStringLiteral("EMP"), empresa);
        q.open();
        // The follow-up counts each table separately and the checks run in a fixed order: EMPRESA,
        // then empresa_cte, and in every other case EMPRESA_NFE. For example, a company with
        // EMPRESA and empresa_cte rows but no EMPRESA_NFE row gets the third message.
        if (q.eof()) {
            // Say which of the three rows is missing.
            q.clear();
            q.add(QStringLiteral("select (select count(*) from empresa_cte where empcod=:E1) AS CTE,"
                                 "(select count(*) from EMPRESA where EMPCODIGO=:E2) AS EMP,"
                                 "(select count(*) from EMPRESA_NFE where COD_EMPRESA=:E3) AS NFE"));
            // Each subquery has its own parameter name, and all three are bound to the same
            // company code.
            for (const char *nome : {"E1", "E2", "E3"})
                q.bind(QLatin1String(nome), empresa);
            q.open();
            if (q.asInteger(QStringLiteral("EMP")) == 0)
                throw ErroFiscal(QStringLiteral("A empresa %1 não existe (EMPRESA).").arg(empresa));
            if (q.asInteger(QStringLiteral("CTE")) == 0)
                throw ErroFiscal(QStringLiteral("A empresa %1 não tem configuração de CT-e (empresa_cte).").arg(empresa));
            throw ErroFiscal(QStringLiteral("A empresa %1 não tem configuração fiscal (EMPRESA_NFE).").arg(empresa));
        }
        lerCamposEmpresa(q);
        ctemodelo = q.asInteger(QStringLiteral("ctemodelo"));
        cteversao = q.asInteger(QStringLiteral("cteversao"));
        ambiente = q.asInteger(QStringLiteral("ambiente"));
        dir_envio = q.asString(QStringLiteral("dir_envio"));
        dir_retorno = q.asString(QStringLiteral("dir_retorno"));
        logomarca = q.asString(QStringLiteral("logomarca"));
        arqCnpj = q.asString(QStringLiteral("arq_cnpj"));
        rntrcEmpresa = q.asString(QStringLiteral("RNTRC")).trimmed();
    } catch (const frota::db::DbError &e) {
        // A database failure becomes an ErroFiscal that names the company, so callers only ever
        // see ErroFiscal from this method.
        throw ErroFiscal(QStringLiteral("A configuração de CT-e da empresa %1 não pôde ser lida: %2").arg(empresa).arg(e.message()));
    }
    UFEmpresa = EMPUF;
    // The CNPJ subfolder is used only when arq_cnpj is exactly "S" after trimming. Any other
    // value, including NULL, turns it off.
    ArqCnpjCTe = arqCnpj.trimmed() == QLatin1String("S");
    // The company row's RNTRC takes precedence over the INI's. If both are blank, RNTRC is empty.
    RNTRC = !rntrcEmpresa.isEmpty() ? rntrcEmpresa : rntrcIni;
    // A blank dir_envio falls back to "Nota Fiscal-e" under the application folder, and a blank
    // dir_retorno to its Retorno subfolder.
    const QString raizPadrao = QDir(frota::applicationFolder()).filePath(QStringLiteral("Nota Fiscal-e"));
    if (dir_envio.trimmed().isEmpty())
        dir_envio = raizPadrao;
    if (dir_retorno.trimmed().isEmpty())
        dir_retorno = QDir(raizPadrao).filePath(QStringLiteral("Retorno"));

    // 3. Certificate: file, password, serial (shared with the NF-e); the loaded one is discarded.
    for (auto *cert : {&ACBrNFe1.Certificados.ArquivoPFX, &ACBrNFe1.Certificados.Senha, &ACBrNFe1.Certificados.NumeroSerie,
                       &ACBrNFe1.Certificados.URLPFX})
        cert->clear();
    // The four fields are cleared first, so a blank CERT_SENHA leaves no password from an earlier
    // company behind. URLPFX stays cleared. The CT-e engine then copies exactly what the NF-e
    // engine ends up with.
    ACBrNFe1.Certificados.ArquivoPFX = CERT_CAMINHO;
    if (!CERT_SENHA.trimmed().isEmpty())
        ACBrNFe1.Certificados.Senha = CERT_SENHA;
    ACBrNFe1.Certificados.NumeroSerie = CERT_NSERIE.trimmed();
    ACBrCTe1.Certificados.ArquivoPFX = ACBrNFe1.Certificados.ArquivoPFX;
    ACBrCTe1.Certificados.Senha = ACBrNFe1.Certificados.Senha;
    ACBrCTe1.Certificados.NumeroSerie = ACBrNFe1.Certificados.NumeroSerie;
    // Dropping the cached certificate and signer makes the next signature load them from the
    // fields just set.
    m_certificado.reset();
    m_assinador.reset();

    // 4. Normal emission, model 57, version 4.00, whatever is stored.
    ctemodelo = 57;
    cteversao = 2;

    // 5. General settings.
    auto &geral = ACBrCTe1.Geral;
    geral.SSLLib = SSLLib;
    geral.SSLCryptLib = SSLCryptLib;
    geral.SSLHttpLib = SSLHttpLib;
    geral.SSLXmlSignLib = SSLXmlSignLib;
    geral.Salvar = true;
    geral.ExibirErroSchema = true;
    geral.RetirarAcentos = false;
    geral.FormatoAlerta = frota::fiscal::SchemaValidator::AlertFormat;
    geral.FormaEmissao = 0;
    geral.ModeloDF = 57;
    geral.VersaoDF = QStringLiteral("4.00");

    // 6. Web services.
    auto &ws = ACBrCTe1.WebServices;
    ws.UF = UFEmpresa;
    // A nonzero ambiente becomes tpAmb 2 (homologation) and zero becomes 1 (production). For
    // example, a row with ambiente 1 sends to homologation.
    ws.Ambiente = ambiente != 0 ? 2 : 1;
    ws.Visualizar = false;
    ws.Salvar = true;
    ws.AjustaAguardaConsultaRet = true;
    ws.Tentativas = 5;
    ws.TimeOut = timeOut > 0 ? timeOut : 5000;
    ws.ProxyHost.clear();
    ws.ProxyPort.clear();
    ws.ProxyUser.clear();
    ws.ProxyPass.clear();

    // 7. Files.
    auto &arq = ACBrCTe1.Arquivos;
    arq.Salvar = true;
    arq.SepararPorMes = true;
    arq.AdicionarLiteral = true;
    arq.EmissaoPathCTe = true;
    arq.SepararPorCNPJ = ArqCnpjCTe;
    arq.SepararPorModelo = true;
    // The mapped dir_envio is the common root for CT-e, inutilisation and event files. GetPathCTe
    // builds its folders under PathCTe.
    const QString raiz = MapearCaminho(dir_envio);
    arq.PathCTe = raiz;
    arq.PathInu = raiz;
    arq.PathEvento = raiz;
    // The Agora hook supplies "now" when it is set. PathSalvar is fixed at this call, so it names
    // the month folder current when the settings were read.
    const QDate hoje = (Agora ? Agora() : QDateTime::currentDateTime()).date();
    arq.PathSalvar = GetPathCTe(hoje);

    // 8. DACTE.
    ACBrCTeDACTeRL1.Logo = MapearCaminho(logomarca);
    // DACTE PDFs go to the same month folder the engine saves into.
    ACBrCTeDACTeRL1.PathPDF = arq.PathSalvar;
    ACBrCTeDACTeRL1.TamanhoPapel = QStringLiteral("A4");
    ACBrCTeDACTeRL1.MargemDireita = 7;
    ACBrCTeDACTeRL1.MargemEsquerda = 7;
    ACBrCTeDACTeRL1.MargemSuperior = 5;
    ACBrCTeDACTeRL1.MargemInferior = 5;
    ACBrCTeDACTeRL1.CanhotoNoTopo = true;
    ACBrCTeDACTeRL1.ResumoCanhoto = false;
}

// Appends the enabled subfolders in a fixed order: CNPJ digits, then "CTe", then the date as
// yyyyMM. For example, root D:/NFe with CNPJ 12.345.678/0001-90 and all three flags on gives
// D:/NFe/12345678000190/CTe/ followed by the six yyyyMM digits.
QString TDMS1::GetPathCTe(const QDate &data) const
{
    const auto &arq = ACBrCTe1.Arquivos;
    QString pasta = arq.PathCTe;
    if (arq.SepararPorCNPJ)
        pasta = QDir(pasta).filePath(SomenteNumeros(EMPCNPJ));
    if (arq.SepararPorModelo)
        pasta = QDir(pasta).filePath(QStringLiteral("CTe"));
    if (arq.SepararPorMes)
        pasta = QDir(pasta).filePath(data.toString(QStringLiteral("yyyyMM")));
    return pasta;
}

cte::CTeFonte TDMS1::lerFonteCTe(const ChaveDocumento &chave)
{
    cte::CTeFonte f;
    // The company fields come from the last LerConfCTE, so lerFonteCTe reads stale or empty values
    // if it is called before it.
    f.EMPFANTASIA = EMPFANTASIA;
    f.EMPCNPJ = EMPCNPJ;
    f.EMPIE = EMPIE;
    f.EMPNOME = EMPNOME;
    f.EMPFONE1 = EMPFONE1;
    f.EMPCEP = EMPCEP;
    f.EMPENDERECO = EMPENDERECO;
    f.NUMERO = NUMERO;
    f.EMPBAIRRO = EMPBAIRRO;
    f.EMPCIDADE = EMPCIDADE;
    f.UFEmpresa = UFEmpresa;
    f.CODCID = CODCID;
    f.REGIMET = REGIMET;
    f.ambiente = ambiente;
    f.ModeloNF = ModeloNF;
    f.SerieNF = SerieNF;
    f.NumeroNF = NumeroNF;
    f.RNTRC = RNTRC;
    f.fusoHorario = ACBrNFe1.FusoHorario;
    // The technical-responsible block is filled only when temRespTec says it is configured. Its
    // CNPJ, phone and CSRT id keep only their digits.
    if (temRespTec())
        f.respTec = cte::CTeRespTec{SomenteNumeros(RespTecCNPJ), RespTecContato, RespTecEmail, SomenteNumeros(RespTecFone),
                                    SomenteNumeros(RespTecIdCSRT), RespTecCSRT, QString()};
    try {
        frota::db::DisconnectGuard desligar(DM1->ADOCExecut);
        frota::db::Query &q = DM1->ADOQExecut;
        q.clear();
        q.add(QStringLiteral(
            "SELECT N.NCHAVE,N.NFDATA,N.FINEMISS,N.CODFISCAL,N.NATUREZA,N.ESPECIE,N.NFQUATVOL,N.NFVALPROD,N.NFVALTOTAL,"
            "N.BASEICMS,N.NFVALICMS,N.CTEpICMS,N.CTECSTICMS,N.MENSTRIB,N.TOTTRIBUTO,N.CTEUFIni,N.CTECcidIni,N.CTEXcidIni,"
            "N.CTEUFFim,N.CTECcidFim,N.CTEXcidFim,N.CTETipSer,N.CETTipTomador,N.CTEProduo,N.CTEUnid,"));
        q.add(colunasCliente("T", "Tom", "Ntomador", "FTomador") + QLatin1Char(','));
        q.add(colunasCliente("D", "Des", "NDesador", "FDesador") + QLatin1Char(','));
        q.add(colunasCliente("R", "Rem", "NRemador", "FRemador"));
        q.add(QStringLiteral("from NOTA_FISCAL N"));
        q.add(QStringLiteral("left join CLIENTE T on T.CLIECODIGO=N.CTECodTomador"));
        q.add(QStringLiteral("left join CLIENTE D on D.CLIECODIGO=N.CTECodDesti"));
        q.add(QStringLiteral("left join CLIENTE R on R.CLIECODIGO=N.CLIECODIGO"));
        q.add(QStringLiteral("where N.EMPCODIGO=:EMP and N.MODELO=:MOD and N.SERIE=:SER and N.NF=:NF"));
        chave.ligar(q);
        q.open();
        // No invoice row under the key stops the build with an ErroFiscal naming number, model,
        // series and company.
        if (q.eof())
            throw ErroFiscal(QStringLiteral("O CT-e %1 (modelo %2, série %3) não foi encontrado na empresa %4.")
                                 .arg(chave.numero)
                                 .arg(ModeloNF, SerieNF)
                                 .arg(chave.empresa));
        // A NULL NCHAVE is passed on as 0.
        f.NCHAVE = q.isNull(QStringLiteral("NCHAVE")) ? 0 : q.asInteger(QStringLiteral("NCHAVE"));
        // The CT-e has it on the issuer's clock (NFDATA is of this machine's), and so has
        // DataEmissaoCTe: the same moment, in the issuer's zone (as dhEmi and the DACTE say it).
        const QTimeZone fuso = regras::fusoDoEmitente(ACBrNFe1.FusoHorario, UFEmpresa);
        // A NULL NFDATA leaves both f.NFDATA and DataEmissaoCTe invalid. Otherwise DataEmissaoCTe
        // carries the converted wall-clock time, explicitly tagged with the issuer's zone.
        f.NFDATA = q.isNull(QStringLiteral("NFDATA"))
                       ? QDateTime()
                       : regras::daMaquinaParaOFuso(q.asDateTime(QStringLiteral("NFDATA")), fuso);
        DataEmissaoCTe = f.NFDATA.isValid() ? QDateTime(f.NFDATA.date(), f.NFDATA.time(), fuso) : QDateTime();
        f.FINEMISS = inteiroOuNulo(q, "FINEMISS");
        f.CODFISCAL = q.asString(QStringLiteral("CODFISCAL"));
        f.NATUREZA = q.asString(QStringLiteral("NATUREZA"));
        f.ESPECIE = q.asString(QStringLiteral("ESPECIE"));
        f.NFQUATVOL = q.asCurrency(QStringLiteral("NFQUATVOL"));
        f.NFVALPROD = q.asCurrency(QStringLiteral("NFVALPROD"));
        f.NFVALTOTAL = q.asCurrency(QStringLiteral("NFVALTOTAL"));
        f.BASEICMS = q.asCurrency(QStringLiteral("BASEICMS"));
        f.NFVALICMS = q.asCurrency(QStringLiteral("NFVALICMS"));
        f.CTEpICMS = q.asCurrency(QStringLiteral("CTEpICMS"));
        f.CTECSTICMS = q.asString(QStringLiteral("CTECSTICMS"));
        f.MENSTRIB = q.asString(QStringLiteral("MENSTRIB"));
        f.TOTTRIBUTO = q.asCurrency(QStringLiteral("TOTTRIBUTO"));
        f.CTEUFIni = q.asString(QStringLiteral("CTEUFIni"));
        f.CTECcidIni = q.asInteger(QStringLiteral("CTECcidIni"));
        f.CTEXcidIni = q.asString(QStringLiteral("CTEXcidIni"));
        f.CTEUFFim = q.asString(QStringLiteral("CTEUFFim"));
        f.CTECcidFim = q.asInteger(QStringLiteral("CTECcidFim"));
        f.CTEXcidFim = q.asString(QStringLiteral("CTEXcidFim"));
        f.CTETipSer = inteiroOuNulo(q, "CTETipSer");
        f.CETTipTomador = inteiroOuNulo(q, "CETTipTomador");
        f.CTEProduo = q.asString(QStringLiteral("CTEProduo"));
        f.CTEUnid = inteiroOuNulo(q, "CTEUnid");
        // These prefixes and name aliases must match the three colunasCliente calls in the select,
        // or the reads hit columns that do not exist.
        f.tomador = cliente(q, QStringLiteral("Tom"), QStringLiteral("Ntomador"), QStringLiteral("FTomador"));
        f.destinatario = cliente(q, QStringLiteral("Des"), QStringLiteral("NDesador"), QStringLiteral("FDesador"));
        f.remetente = cliente(q, QStringLiteral("Rem"), QStringLiteral("NRemador"), QStringLiteral("FRemador"));

        // 11. The transported NF-es.
        q.clear();
        // Every referenced NF-e key is collected, in whatever order the database returns them.
        q.add(QStringLiteral("select CHAVE from NOTA_FISCAL_REFER where EMPCODIGO=:EMP and MODELO=:MOD and SERIE=:SER and "
                             "CODNF=:NF"));
        chave.ligar(q);
        q.open();
        for (; !q.eof(); q.next())
            f.referencias.push_back(q.asString(QStringLiteral("CHAVE")));

        // 13. The instalments.
        q.clear();
        // Instalments are read in PARCEL order. Only the date part of NFVENC is kept.
        q.add(QStringLiteral("select NFVAL,NFVENC from NOTA_FISCAL_PARCEL where EMPCODIGO=:EMP and MODELO=:MOD and "
                             "SERIE=:SER and NF=:NF order by PARCEL"));
        chave.ligar(q);
        q.open();
        for (; !q.eof(); q.next())
            f.parcelas.push_back({q.asCurrency(QStringLiteral("NFVAL")), q.asDateTime(QStringLiteral("NFVENC")).date()});
    } catch (const frota::db::DbError &e) {
        throw ErroFiscal(QStringLiteral("O CT-e %1 não pôde ser lido: %2").arg(chave.numero).arg(e.message()));
    }

    // The QR code's address.
    {
        // The lookup's error text is not used; urlQRCode holds whatever url returns.
        QString erro;
        f.urlQRCode = enderecos().url(QStringLiteral("CTe"), ACBrCTe1.WebServices.UF, ACBrCTe1.WebServices.Ambiente,
                                      QStringLiteral("QRCode"), &erro);
    }
    return f;
}

QByteArray TDMS1::assinarEValidarCTe(const cte::CTeDocumento &documento)
{
    // escreverCTe reports the fields it shortened, and each one is logged before signing.
    QStringList encurtados;
    XmlDocument xml = cte::escreverCTe(documento, &encurtados);
    for (const QString &encurtado : encurtados)
        LogCTe += CR + encurtado;
    QString erroAssinatura;
    // A signing failure does not stop the schema checks, so every problem is reported in one log.
    assinador().sign(xml, QStringLiteral("infCte"), &erroAssinatura);   // the certificate checked first
    QStringList mensagens;
    bool valido = m_validadorCTe->validate(xml, QStringLiteral("cte_v4.00.xsd"), &mensagens);
    QStringList modal;
    // The road-modal part is validated on its own against its own schema, and its messages are
    // merged with the main document's.
    if (!m_validadorCTe->validate(cte::xmlRodo(documento), QStringLiteral("cteModalRodoviario_v4.00.xsd"), &modal)) {
        valido = false;
        mensagens << modal;
    }
    if (!erroAssinatura.isEmpty()) {
        valido = false;
        // A signature error is put first, so the "Erro:" line shows it ahead of any schema
        // message.
        mensagens.prepend(QStringLiteral("Assinatura: %1").arg(erroAssinatura));
    }
    if (!valido) {
        LogCTe += CR + QStringLiteral("Exception: Falha na validação dos dados do CT-e ") + documento.Id();
        LogCTe += CR + QStringLiteral("Erro: ") + mensagens.value(0);
        LogCTe += CR + QStringLiteral("Erro Completo: ") + mensagens.join(CR);
        // An empty result is how CTECarregar learns the CT-e was refused. The reason is only in
        // LogCTe.
        return QByteArray();
    }
    return xml.toByteArray(false);
}

// What an answer of the authority means for the CT-e, decided before anything is written:
//   authorised (100, 150)        the cteProc (the stored one, else this CT-e with the answer's
//                                protocol) in its file and stored; DATENVIO with NFIMP while
//                                DATENVIO is NULL; copy "D"; the record. Authorised by this
//                                run's send: the DACTE printed
//   cancelled (101, 151, 155)    NFIMP S, CANCELADA S; never sent
//   duplicate (539 naming the    its code into NCHAVE, so the next build makes that key and
//   key the authority has)       finds the CT-e issued; an error record
//   any other                    at the consultation: sent; at the send: not issued
//   not the service's answer     nothing written
// Every outcome but the last stores the signed CT-e (never over a stored cteProc). One not
// issued says why in CodigoRetorno (the authority's status, when it answered) and
// MensagemRetorno, as the NF-e does.
struct TDMS1::DesfechoCTe {
    // Inesperada means nothing is written; NaoEmitido covers both a refusal and an answer that
    // never came.
    enum Tipo {
        Inesperada,
        Autorizado,
        Cancelado,
        Duplicidade,
        NaoEmitido,
    };
    // NaoEmitido is the default, so an answer with respondeu false keeps it and leads CTECarregar
    // to send.
    Tipo tipo = NaoEmitido;
    ResultadoCTe resposta;     // the answer that decided it
    bool transmitido = false;  // this run sent the CT-e
    QString chaveDuplicada;    // the key the authority has it under (Duplicidade)

    // inesperada is checked before respondeu, and respondeu before the status. The duplicate case
    // counts only after this run's own send. A consultation returning 539 stays NaoEmitido, and a
    // send returning 539 whose xMotivo yields no key also stays NaoEmitido.
    static DesfechoCTe de(const ResultadoCTe &r, bool transmitido)
    {
        DesfechoCTe d;
        d.resposta = r;
        d.transmitido = transmitido;
        if (r.inesperada) {
            d.tipo = Inesperada;
            return d;
        }
        if (!r.respondeu)
            return d;
        switch (situacaoDoStatus(r.cStat)) {
        case Situacao::Autorizada: d.tipo = Autorizado; break;
        case Situacao::Cancelada: d.tipo = Cancelado; break;
        case Situacao::Denegada:
        case Situacao::Outra:
            if (transmitido && (r.cStat == kDuplicidadeComChaveDiferente || r.cStatRetorno == kDuplicidadeComChaveDiferente))
                d.chaveDuplicada = CTeServicos::chaveDuplicada(r.xMotivo);
            d.tipo = d.chaveDuplicada.isEmpty() ? NaoEmitido : Duplicidade;
            break;
        }
        return d;
    }
};

void TDMS1::aplicarDesfecho(const DesfechoCTe &d, const ChaveDocumento &chave, const cte::CTeDocumento &documento,
                            const QByteArray &assinado, const QByteArray &guardada)
{
    const ResultadoCTe &r = d.resposta;
    const QString id = documento.Id();
    // The status goes into CodigoRetorno. The message is xMotivo, or "Codigo de Retorno" with the
    // number when xMotivo is blank.
    const auto recusa = [&] {
        CodigoRetorno = QString::number(r.cStat);
        anotar(r.xMotivo.trimmed().isEmpty() ? QStringLiteral("Codigo de Retorno %1").arg(r.cStat) : r.xMotivo);
    };
    switch (d.tipo) {
    case DesfechoCTe::Autorizado: {
        // A stored cteProc is kept as it is. Only without one is a new cteProc built from the
        // signed CT-e and this answer's protCTe.
        const QByteArray autorizado = !guardada.isEmpty() ? guardada : CTeServicos::cteProc(assinado, r.protCTe);
        // The file goes in the month folder of the CT-e's dhEmi date, named "<key>-cte.xml", which
        // need not be the PathSalvar chosen at settings time.
        const QString arquivo =
            QDir(GetPathCTe(documento.ide.dhEmi.date())).filePath(documento.chave + QStringLiteral("-cte.xml"));
        gravarArquivoXml(arquivo, autorizado);
        CTeEmitido = true;
        // The path is cut to 300 characters and the Id to 60 before they are stored in the
        // outputs.
        ArquivoXMLNF = arquivo.left(300);
        ChaveNF = id.left(60);
        // The protocol of the document kept: the stored cteProc's, whatever number this
        // answer gives.
        ProtocoloNF = protocoloDoProc(autorizado);
        if (ProtocoloNF.isEmpty())
            ProtocoloNF = r.nProt;
        // The DACTE is printed only when this run sent the CT-e. A printer exception is logged and
        // does not stop the database writes that follow.
        if (d.transmitido) {
            NRecNF = r.nRec;
            LogCTe += CR + QStringLiteral("CTe emitida com sucesso chave ") + ChaveNF;
            if (const cte::ImpressaoDACTe &imprimir = cte::ImpressaoDACTeRegistrada()) {
                try {
                    imprimir(*this, autorizado);
                } catch (const std::exception &e) {
                    LogCTe += CR + QStringLiteral("O DACTE não pôde ser impresso: ") + QString::fromUtf8(e.what());
                }
            }
        } else {
            LogCTe += CR + QStringLiteral("CTe já estava emitida com chave ") + ChaveNF;
        }
        // The database writes follow the file write: the XML, the send date and NFIMP, the "D"
        // copy and then the record. An exception in one of them stops the rest.
        gravarXmlDocumento(chave, autorizado);
        marcarEnvio(chave, QStringLiteral("data de envio do CT-e"), QStringLiteral("NFIMP='S'"));
        // DataEmissaoCTe is in the issuer's zone, and toLocalTime returns it to this machine's
        // clock for the copy.
        gravarCopiaSuporte(chave, QStringLiteral("D"), autorizado, DataEmissaoCTe.toLocalTime());   // the machine's clock
        gravarRegistro(chave, 0);
        break;
    }
    case DesfechoCTe::Cancelado:
        recusa();
        LogCTe += CR + QStringLiteral("CTe cancelado na autorizadora (%1 - %2)").arg(r.cStat).arg(r.xMotivo);
        marcarNota(chave, QStringLiteral("CT-e cancelado"), QStringLiteral("NFIMP='S',CANCELADA='S'"));
        gravarXmlDocumento(chave, XmlDocument::withDeclaration(assinado));
        break;
    case DesfechoCTe::Duplicidade: {
        recusa();
        // The eight characters from offset 35 of the key the authority reported are taken as the
        // code. Stored in NCHAVE, they make the next build produce that same key.
        const QString codigo = d.chaveDuplicada.mid(35, 8);
        gravar(QStringLiteral("chave do CT-e em duplicidade"), chave.texto(), [&](frota::db::Query &q) {
            q.clear();
            q.add(QStringLiteral("Update NOTA_FISCAL SET NCHAVE=:NCHAVE WHERE EMPCODIGO=:EMP AND NF=:NF AND MODELO=:MOD "
                                 "AND SERIE=:SER"));
            chave.ligar(q);
            // toInt gives 0 if those characters are not numeric.
            q.bind(QStringLiteral("NCHAVE"), codigo.toInt());
            q.execSQL();
        });
        LogCTe += CR + QStringLiteral("Cte em duplicidade NChave: ") + d.chaveDuplicada + CR + QStringLiteral("Chave : ")
                  + codigo + CR;
        GravarErroSQL(QStringLiteral("NChave: ") + d.chaveDuplicada + CR + QStringLiteral("Chave : ") + codigo + CR
                          + QStringLiteral("Chave atual: ") + id.left(60),
                      QStringLiteral("Faturamento"), QStringLiteral("Nota Fiscal NFe"),
                      QStringLiteral("Duclicidade de Chave de Acesso"));
        gravarXmlDocumento(chave, XmlDocument::withDeclaration(assinado));
        break;
    }
    case DesfechoCTe::NaoEmitido:
        LogCTe += CR + QStringLiteral("Cte não emitida");
        if (r.respondeu) {
            recusa();
        } else {
            LogCTe += CR + r.erro;
            anotar(QStringLiteral("O envio do CT-e falhou: %1").arg(r.erro));
        }
        gravarXmlDocumento(chave, XmlDocument::withDeclaration(assinado));
        break;
    // Only the log and the message change here. The transmission error is logged only when this
    // run sent the CT-e.
    case DesfechoCTe::Inesperada:
        LogCTe += CR + QStringLiteral("Cte não emitida");
        if (d.transmitido)
            LogCTe += CR + r.erro;
        anotar(r.erro + QStringLiteral(" Nada foi gravado."));
        break;
    }

    // The transmission's log (empty values when nothing was transmitted).
    const ResultadoCTe envio = d.transmitido ? r : ResultadoCTe();
    LogCTe += CR + QString::fromUtf8(envio.retornoWS);
    LogCTe += CR + QString::fromUtf8(envio.retWS);
    LogCTe += CR + QStringLiteral("Envio CTe");
    LogCTe += CR + QStringLiteral("tpAmb: ") + (envio.tpAmb ? QString::number(envio.tpAmb) : QString());
    LogCTe += CR + QStringLiteral("verAplic: ") + envio.verAplic;
    LogCTe += CR + QStringLiteral("cStat: ") + (envio.cStatRetorno ? QString::number(envio.cStatRetorno) : QString());
    LogCTe += CR + QStringLiteral("xMotivo: ") + envio.motivoRetorno;
    LogCTe += CR + QStringLiteral("cUF: ") + (envio.cUF ? QString::number(envio.cUF) : QString());
    LogCTe += CR + QStringLiteral("xMsg: ") + envio.xMsg;
    LogCTe += CR + QStringLiteral("Recibo: ") + envio.nRec;
    LogCTe += CR + QStringLiteral("Protocolo: ") + envio.nProt;
}

void TDMS1::CTECarregar()
{
    // Settings, outputs, the CT-e's rows and the document; what the authority would reject is
    // refused here, before anything is sent or written.
    LerConfCTE();
    // Outputs from a previous CT-e are cleared first, so a refusal at any later step leaves none
    // of them behind.
    CTeEmitido = false;
    limparSaidasNF();
    MensagemRetorno.clear();
    CodigoRetorno.clear();
    const ChaveDocumento chave = chaveDasEntradas(QStringLiteral("CT-e"));
    const cte::CTeDocumento documento = cte::montarCTe(lerFonteCTe(chave));
    regras::conferirCTe(documento);

    // Signature and validation; a refused CT-e goes no further.
    const QByteArray assinado = assinarEValidarCTe(documento);
    // Validation failed, and nothing is consulted, sent or written.
    if (assinado.isEmpty())
        return;

    // The situation at the authority. An authorisation must be of this content, or of the
    // cteProc stored before (which is never replaced, and must be what it says); a failed
    // consultation is logged and the CT-e is sent.
    const QByteArray guardada = procGuardado(chave);
    // A stored cteProc is checked before it can count as the authorisation. A failed check stops
    // here through conferirGuardado.
    if (!guardada.isEmpty())
        conferirGuardado(guardada, true);
    // The signed CT-e's digest is first and the stored cteProc's second. The consultation accepts
    // an authorisation matching either, and the post-send check uses only the first.
    QStringList digests = {digestDoDocumento(assinado)};
    if (!guardada.isEmpty())
        digests << digestDoDocumento(guardada);
    CTeServicos ws(clienteCTe(), enderecos(), ACBrCTe1.WebServices.UF, ACBrCTe1.WebServices.Ambiente);
    const ResultadoCTe consulta = ws.consultar(documento.chave, digests);
    // A failed consultation leaves the outcome NaoEmitido, so the CT-e is sent after the failure
    // is logged.
    if (!consulta.respondeu)
        LogCTe += CR + QStringLiteral("Consulta do CT-e falhou: ") + consulta.erro;

    DesfechoCTe desfecho = DesfechoCTe::de(consulta, false);
    // Only NaoEmitido leads to a send. Authorised, cancelled and unexpected consultation results
    // go straight to aplicarDesfecho. Duplicidade cannot come from a consultation.
    if (desfecho.tipo == DesfechoCTe::NaoEmitido) {
        // The lambda copies the send's raw retornoWS and retWS into the result that
        // situacaoDepoisDoEnvio returns, so the transmission log shows the messages of the send
        // itself.
        const ResultadoCTe envio =
            situacaoDepoisDoEnvio(ws, documento.chave, digests.first(), ws.enviar(assinado, documento.chave),
                                  [](ResultadoCTe &consulta, const ResultadoCTe &envio) {
                                      consulta.retornoWS = envio.retornoWS;
                                      consulta.retWS = envio.retWS;
                                  });
        desfecho = DesfechoCTe::de(envio, true);
    }
    aplicarDesfecho(desfecho, chave, documento, assinado, guardada);
}

frota::fiscal::SoapClient &TDMS1::clienteCTe()
{
    // Built on each call from the current settings: the NF-e engine's trusted authorities and the
    // CT-e timeout, with no proxy. Messages are saved to a "Mensagens" folder under PathSalvar
    // only when WebServices.Salvar is on.
    frota::fiscal::SoapSettings s;
    s.caBundle = ACBrNFe1.AutoridadesConfiaveis;
    s.timeoutMs = ACBrCTe1.WebServices.TimeOut;   // no proxy for the CT-e
    s.saveFolder = ACBrCTe1.WebServices.Salvar ? QDir(ACBrCTe1.Arquivos.PathSalvar).filePath(QStringLiteral("Mensagens"))
                                               : QString();
    return clienteSoap(s);
}
