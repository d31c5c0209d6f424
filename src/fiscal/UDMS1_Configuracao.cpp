// LerConfiguracao: the company's NF-e/NFC-e settings (EMPRESA_NFE with EMPRESA), the program's
// INI file, the engine and its DANFE layouts, the company's system parameters.

#include "fiscal/UDMS1.h"

#include <QDir>
#include <QFileInfo>

#include "Padrao/ContextoLogin.h"
#include "Padrao/UDM1.h"
#include "core/AppFolder.h"
#include "fiscal/RegrasAutorizadora.h"
#include "platform/db/DbError.h"
#include "platform/fiscal/SchemaValidator.h"
#include "platform/fiscal/XmlSigner.h"
#include "platform/ini/IniFile.h"
#include "reports/UDMPrint.h"

namespace {

// A number kept as text by the sibling programs (FORMA_EMISSAO, AMBIENTE).
int numeroDaColuna(const QString &valor, const QString &coluna, const QString &significado, const QString &empresa)
{
    // The value is trimmed before parsing, so " 1 " gives 1; a blank value and one toInt cannot
    // read, such as "1a", each raise ErroFiscal naming the company, the meaning and the column.
    // Only the parse is checked, so a negative number is returned as is.
    const QString v = valor.trimmed();
    if (v.isEmpty())
        throw ErroFiscal(QStringLiteral("A configuração de NF-e da empresa %1 está incompleta: %2 (%3) está em branco.")
                             .arg(empresa, significado, coluna));
    bool ok = false;
    const int n = v.toInt(&ok);
    if (!ok)
        throw ErroFiscal(QStringLiteral("A configuração de NF-e da empresa %1 tem %2 (%3) inválido: \"%4\".")
                             .arg(empresa, significado, coluna, v));
    return n;
}

} // namespace

// Copies the company's identity, address, tax and certificate columns from the current row of q,
// which must already be open on a select that names every one of them, as the one in
// LerConfiguracao does.
void TDMS1::lerCamposEmpresa(const frota::db::Query &q)
{
    EMPFANTASIA = q.asString(QStringLiteral("EMPFANTASIA"));
    EMPCNPJ = q.asString(QStringLiteral("EMPCNPJ"));
    EMPUF = q.asString(QStringLiteral("EMPUF"));
    EMPIE = q.asString(QStringLiteral("EMPIE"));
    EMPNOME = q.asString(QStringLiteral("EMPNOME"));
    EMPFONE1 = q.asString(QStringLiteral("EMPFONE1"));
    EMPCEP = q.asString(QStringLiteral("EMPCEP"));
    EMPENDERECO = q.asString(QStringLiteral("EMPENDERECO"));
    NUMERO = q.asString(QStringLiteral("NUMERO"));
    EMPBAIRRO = q.asString(QStringLiteral("EMPBAIRRO"));
    CODCID = q.asInteger(QStringLiteral("CODCID"));
    CODEST = q.asInteger(QStringLiteral("CODEST"));
    EMPCIDADE = q.asString(QStringLiteral("EMPCIDADE"));
    ISNCMUNIC = q.asString(QStringLiteral("ISNCMUNIC"));
    CNAE = q.asInteger(QStringLiteral("CNAE"));
    REGIMET = q.asInteger(QStringLiteral("REGIMET"));
    ALIQICMS = q.asCurrency(QStringLiteral("ALIQICMS"));
    CERT_CAMINHO = q.asString(QStringLiteral("CERT_CAMINHO"));
    CERT_SENHA = q.asString(QStringLiteral("CERT_SENHA"));
    CERT_NSERIE = q.asString(QStringLiteral("CERT_NSERIE"));
}

void TDMS1::LerConfiguracao()
{
    bool ok = false;
    // Only the parse is checked: a blank or non-numeric EmpresaNF raises before any database
    // access, and the same number is bound to both queries below.
    const int empresa = EmpresaNF.trimmed().toInt(&ok);
    if (!ok)
        throw ErroFiscal(QStringLiteral("Código de empresa inválido: \"%1\".").arg(EmpresaNF));

    // 1. The settings row.
    try {
        // The guard lives to the end of this try block, so it is left both after the reads and
        // when a DbError or the ErroFiscal below leaves the block.
        frota::db::DisconnectGuard desligar(DM1->ADOCExecut);
        frota::db::Query &q = DM1->ADOQExecut;
        q.clear();
        // Null SSL library columns come back as 4, 3, 2 and 4, so a row that never set them still
        // gives the engine a number for each.
        q.add(QStringLiteral(
            "select EMPFANTASIA,EMPCNPJ,EMPUF,EMPIE,EMPNOME,EMPFONE1,EMPCEP,EMPENDERECO,NUMERO,EMPBAIRRO,CODCID,CODEST,"
            "EMPCIDADE,ISNCMUNIC,CNAE,REGIMET,ALIQICMS,CERT_CAMINHO,CERT_SENHA,CERT_NSERIE,FORMA_EMISSAO,AMBIENTE,"
            "VISUALI_MENS,PROXY_HOST,PROXY_PORTA,PROXY_USUARIO,PROXY_SENHA,ARQSEPARARCNPJ,COPIA_IMPRESSAO,LOGO_MARCA,"
            "EMAIL_SERVIDOR_SMTP,EMAIL_PORTA,EMAIL_USUARIO,EMAIL_SENHA,EMAIL_COPIA,EMAIL_ASSUNTO,EMAIL_MENSAGEM,VISUIMP,"
            "EXPANDIR,CASADQUANT,CASADVUNIT,IMPRESNFE,IMPLAR,IMPDIR,IMPESQ,IMPBOT,IMPTOP,DIRETORIO_NFE,SALVAR_PDF,"
            "COALESCE(SSLLib,4) AS SSLLib,COALESCE(SSLCryptLib,3) AS SSLCryptLib,COALESCE(SSLHttpLib,2) AS SSLHttpLib,"
            "COALESCE(SSLXmlSignLib,4) AS SSLXmlSignLib"));
        // A plain join: the company needs both an EMPRESA_NFE row and an EMPRESA row with the same
        // code, or the result is empty.
        q.add(QStringLiteral("from EMPRESA_NFE,EMPRESA WHERE EMPCODIGO=COD_EMPRESA AND COD_EMPRESA=:EMP"));
        q.bind(QStringLiteral("EMP"), empresa);
        q.open();
        // This ErroFiscal is not a DbError, so the catch below lets it through unchanged.
        if (q.eof())
            throw ErroFiscal(QStringLiteral("A empresa %1 não tem configuração de NF-e (EMPRESA_NFE).").arg(empresa));
        lerCamposEmpresa(q);
        FORMA_EMISSAO = q.asString(QStringLiteral("FORMA_EMISSAO"));
        AMBIENTE = q.asString(QStringLiteral("AMBIENTE"));
        VISUALI_MENS = q.asString(QStringLiteral("VISUALI_MENS"));
        PROXY_HOST = q.asString(QStringLiteral("PROXY_HOST"));
        PROXY_PORTA = q.asString(QStringLiteral("PROXY_PORTA"));
        PROXY_USUARIO = q.asString(QStringLiteral("PROXY_USUARIO"));
        PROXY_SENHA = q.asString(QStringLiteral("PROXY_SENHA"));
        ARQSEPARARCNPJ = q.asString(QStringLiteral("ARQSEPARARCNPJ"));
        COPIA_IMPRESSAO = q.asInteger(QStringLiteral("COPIA_IMPRESSAO"));
        LOGO_MARCA = q.asString(QStringLiteral("LOGO_MARCA"));
        EMAIL_SERVIDOR_SMTP = q.asString(QStringLiteral("EMAIL_SERVIDOR_SMTP"));
        EMAIL_PORTA = q.asString(QStringLiteral("EMAIL_PORTA"));
        EMAIL_USUARIO = q.asString(QStringLiteral("EMAIL_USUARIO"));
        EMAIL_SENHA = q.asString(QStringLiteral("EMAIL_SENHA"));
        EMAIL_COPIA = q.asString(QStringLiteral("EMAIL_COPIA"));
        EMAIL_ASSUNTO = q.asString(QStringLiteral("EMAIL_ASSUNTO"));
        EMAIL_MENSAGEM = q.asString(QStringLiteral("EMAIL_MENSAGEM"));
        VISUIMP = q.asString(QStringLiteral("VISUIMP"));
        EXPANDIR = q.asString(QStringLiteral("EXPANDIR"));
        CASADQUANT = q.asInteger(QStringLiteral("CASADQUANT"));
        CASADVUNIT = q.asInteger(QStringLiteral("CASADVUNIT"));
        IMPRESNFE = q.asString(QStringLiteral("IMPRESNFE"));
        IMPLAR = q.asInteger(QStringLiteral("IMPLAR"));
        IMPDIR = q.asInteger(QStringLiteral("IMPDIR"));
        IMPESQ = q.asInteger(QStringLiteral("IMPESQ"));
        IMPBOT = q.asInteger(QStringLiteral("IMPBOT"));
        IMPTOP = q.asInteger(QStringLiteral("IMPTOP"));
        DIRETORIO_NFE = q.asString(QStringLiteral("DIRETORIO_NFE"));
        SALVAR_PDF = q.asString(QStringLiteral("SALVAR_PDF"));
        SSLLib = q.asInteger(QStringLiteral("SSLLib"));
        SSLCryptLib = q.asInteger(QStringLiteral("SSLCryptLib"));
        SSLHttpLib = q.asInteger(QStringLiteral("SSLHttpLib"));
        SSLXmlSignLib = q.asInteger(QStringLiteral("SSLXmlSignLib"));
    } catch (const frota::db::DbError &e) {
        throw ErroFiscal(QStringLiteral("A configuração de NF-e da empresa %1 não pôde ser lida: %2").arg(empresa).arg(e.message()));
    }
    // The VISUIMP just read is replaced here; the layouts' preview flags set further down are
    // always off and do not read it.
    UFEmpresa = EMPUF;
    VISUIMP = QStringLiteral("S");

    // 2. The program's INI file: the switches held for callers, and what this program adds
    //    (path map, certificate folder, schemas, trusted authorities, UTC offset).
    DMPrint->ArquivoIni = frota::applicationFile(QStringLiteral("frota.ini"));
    // The INI is opened only for the reads in the block below and released right after, so only
    // ArquivoIni stays set on DMPrint.
    DMPrint->IniPrograma = std::make_unique<frota::IniFile>(DMPrint->ArquivoIni);
    QString schemas, autoridades, fuso;
    {
        const frota::IniFile &ini = *DMPrint->IniPrograma;
        // Missing keys fall back to true, "M" and 0.
        CONSULTAR = ini.readBool(QStringLiteral("Envio"), QStringLiteral("CONSULTAR"), true);
        TOTSERV = ini.readString(QStringLiteral("Envio"), QStringLiteral("TOTSERV"), QStringLiteral("M"));
        TIPOMAQ = frota::Currency::fromInt(ini.readInteger(QStringLiteral("local"), QStringLiteral("TIPOMAQ"), 0));
        m_pastaCertificados = MapearCaminho(ini.readString(QStringLiteral("Certificado"), QStringLiteral("Pasta")));
        schemas = ini.readString(QStringLiteral("NFe"), QStringLiteral("Schemas"));
        autoridades = ini.readString(QStringLiteral("NFe"), QStringLiteral("Autoridades"));
        fuso = ini.readString(QStringLiteral("NFe"), QStringLiteral("FusoHorario")).trimmed();
        lerRespTec(ini);
    }
    // Released before definirIniNFe, which only takes the values already copied into locals.
    DMPrint->IniPrograma.reset();
    // Called after UFEmpresa is set, since the time zone setting is checked against the company's
    // state.
    definirIniNFe(schemas, autoridades, fuso);

    // 3. The DANFE layout follows the document's model.
    const bool nfce = ModeloNF == QLatin1String("65");
    // ModeloNF "65" picks an NFC-e layout, where TipoDANFCe 2 gives the Fortes one and any other
    // value the FR one; every other model uses the A4 layout.
    if (!nfce)
        DANFE = &ACBrNFeDANFeRL1;
    else
        DANFE = TipoDANFCe == 2 ? &ACBrNFeDANFCeFortes1 : &ACBrNFeDANFCEFR1;

    // 4. Certificate: file, password, serial; the loaded one is discarded.
    auto &cert = ACBrNFe1.Certificados;
    // All four fields are cleared first so nothing from an earlier company survives a blank
    // column; the path is taken untrimmed whenever it is not empty, while password and serial are
    // skipped when blank after trimming.
    cert.ArquivoPFX.clear();
    cert.Senha.clear();
    cert.NumeroSerie.clear();
    cert.URLPFX.clear();
    if (!CERT_CAMINHO.isEmpty())
        cert.ArquivoPFX = CERT_CAMINHO;
    if (!CERT_SENHA.trimmed().isEmpty())
        cert.Senha = CERT_SENHA;
    if (!CERT_NSERIE.trimmed().isEmpty())
        cert.NumeroSerie = CERT_NSERIE.trimmed();
    // Any certificate or signer built under the earlier settings is dropped.
    m_certificado.reset();
    m_assinador.reset();

    // 5. General settings.
    auto &geral = ACBrNFe1.Geral;
    geral.SSLLib = SSLLib;
    geral.SSLCryptLib = SSLCryptLib;
    geral.SSLHttpLib = SSLHttpLib;
    geral.SSLXmlSignLib = SSLXmlSignLib;
    geral.AtualizarXMLCancelado = true;
    geral.ExibirErroSchema = true;
    geral.RetirarAcentos = false;
    geral.FormatoAlerta = frota::fiscal::SchemaValidator::AlertFormat;
    // FORMA_EMISSAO is stored one lower than the engine's value: "0" gives TipoEnvio 1, "8" gives
    // 9.
    TipoEnvio = numeroDaColuna(FORMA_EMISSAO, QStringLiteral("FORMA_EMISSAO"), QStringLiteral("a forma de emissão"),
                               QString::number(empresa))
                + 1;
    geral.FormaEmissao = TipoEnvio;
    geral.ModeloDF = nfce ? 65 : 55;
    geral.Salvar = true;

    // 6. Web services.
    auto &ws = ACBrNFe1.WebServices;
    ws.UF = UFEmpresa;
    NumeroAmbiente = numeroDaColuna(AMBIENTE, QStringLiteral("AMBIENTE"), QStringLiteral("o ambiente"), QString::number(empresa));
    // Zero gives 1 and any other number gives 2: "0" gives 1, "1" and "2" both give 2;
    // NumeroAmbiente keeps the column's own number.
    ws.Ambiente = NumeroAmbiente != 0 ? 2 : 1;
    ws.Visualizar = true;
    ws.Salvar = true;
    ws.ProxyHost = PROXY_HOST;
    ws.ProxyPort = PROXY_PORTA;
    ws.ProxyUser = PROXY_USUARIO;
    ws.ProxyPass = PROXY_SENHA;

    // 7. The root of the fiscal files; TLS 1.2 at least.
    if (DIRETORIO_NFE.trimmed().isEmpty())
        DIRETORIO_NFE = QDir(frota::applicationFolder()).filePath(QStringLiteral("Nota Fiscal-e"));
    ws.SSLType = QStringLiteral("TLS 1.2");

    // 8. Files.
    auto &arquivos = ACBrNFe1.Arquivos;
    // Only an exact "S" turns separation on; "s" or "S " leave it off.
    arquivos.SepararPorCNPJ = ARQSEPARARCNPJ == QLatin1String("S");
    // The same mapped root is given to all four paths below; a blank DIRETORIO_NFE was first
    // replaced by the "Nota Fiscal-e" folder inside the application folder.
    const QString raiz = MapearCaminho(DIRETORIO_NFE);
    arquivos.PathSalvar = raiz;
    arquivos.PathNFe = raiz;
    arquivos.PathInu = raiz;
    arquivos.PathEvento = raiz;

    // 9. PDF folder.
    if (!PastaPDFNF.isEmpty())
        SALVAR_PDF = PastaPDFNF;
    // A non-empty PastaPDFNF from the caller replaces SALVAR_PDF itself, so the field holds the
    // caller's folder after this call.
    const QString pastaPdf = MapearCaminho(SALVAR_PDF);
    DANFE->PathPDF = pastaPdf;

    // 10. The current layout: copies and margins.
    NumeroCopias = COPIA_IMPRESSAO > 0 ? COPIA_IMPRESSAO : 1;
    // A COPIA_IMPRESSAO of 0 or below prints one copy; NumeroCopias keeps that value for
    // ImprimirDANFEAutorizado.
    DANFE->NumCopias = NumeroCopias;
    // For an NFC-e layout these margins are replaced by the IMP columns further down; only the A4
    // layout keeps them.
    DANFE->MargemSuperior = 4;
    DANFE->MargemEsquerda = 7;
    DANFE->MargemDireita = 5;
    DANFE->MargemInferior = 4;
    // The A4 layout gets the folder too when DANFE is an NFC-e layout, since LeiauteDANFE uses it
    // for every model other than 65.
    ACBrNFeDANFeRL1.PathPDF = pastaPdf;

    // 11. Logo.
    if (!LOGO_MARCA.isEmpty()) {
        // A blank LOGO_MARCA leaves every layout's logo as it was; otherwise all five layouts, the
        // ESC/POS one included, get the same mapped path.
        const QString logo = MapearCaminho(LOGO_MARCA);
        for (TDANFE *d : {&ACBrNFeDANFCEFR1, &ACBrNFeDANFeESCPOS1, &ACBrNFeDANFeRL1, DANFE, &ACBrNFeDANFCeFortes1})
            d->Logo = logo;
    }

    // 12. E-mail.
    EmailConfigurado = !EMAIL_SERVIDOR_SMTP.trimmed().isEmpty() && !EMAIL_PORTA.trimmed().isEmpty()
                       && !EMAIL_USUARIO.trimmed().isEmpty() && !EMAIL_SENHA.trimmed().isEmpty();

    // 13-15. Preview off, logo stretching (only when the program's logo file is there), decimals.
    const bool logoDoPrograma = !DMPrint->ArquivoLogo.isEmpty() && QFileInfo(DMPrint->ArquivoLogo).isFile();
    for (TDANFE *d : {&ACBrNFeDANFeRL1, &ACBrNFeDANFCEFR1, &ACBrNFeDANFCeFortes1}) {
        d->MostraPreview = false;   // VISUIMP is "S" by now
        // Stretching needs both a file at DMPrint->ArquivoLogo and EXPANDIR exactly "S"; the two
        // NFC-e layouts are set to stretch again below, so this only decides it for the A4 layout.
        d->ExpandeLogoMarca = logoDoPrograma && EXPANDIR == QLatin1String("S");
        d->CasasDecimais_qCom = CASADQUANT;
        // A CASADVUNIT of 0 or below leaves each layout's unit-value decimals as they were.
        if (CASADVUNIT > 0)
            d->CasasDecimais_vUnCom = CASADVUNIT;
    }
    static const char *const mascaras[] = {"#,##0.00", "#,###0.000", "#,####0.0000", "#,#####0.00000", "#,######0.000000"};
    // Only 2 to 6 decimals have a mask, picked at CASADVUNIT - 2: 2 gives "#,##0.00", 4 gives
    // "#,####0.0000"; other values leave the A4 mask unchanged.
    if (CASADVUNIT >= 2 && CASADVUNIT <= 6)
        ACBrNFeDANFeRL1.CasasDecimais_MaskqCom = QString::fromLatin1(mascaras[CASADVUNIT - 2]);

    // 16. The A4 layout's printer and user text.
    if (!IMPRESNFE.trimmed().isEmpty())
        ACBrNFeDANFeRL1.Impressora = IMPRESNFE.trimmed();
    // The company's trade name goes in the A4 layout's user text; a blank IMPRESNFE leaves its
    // printer as it was.
    ACBrNFeDANFeRL1.Usuario = EMPFANTASIA;

    // 17. The NFC-e layouts: receipt width and margins; they always stretch the logo.
    for (TDANFE *d : {&ACBrNFeDANFCeFortes1, &ACBrNFeDANFCEFR1}) {
        // Receipt width and margins are copied from the IMP columns as read.
        d->LarguraBobina = IMPLAR;
        d->MargemDireita = IMPDIR;
        d->MargemEsquerda = IMPESQ;
        d->MargemInferior = IMPBOT;
        d->MargemSuperior = IMPTOP;
        d->ExpandeLogoMarca = true;
    }
    ACBrNFeDANFCEFR1.ImprimeLogoLateral = false;

    // 18. The certificate's validity is read when asked for (VencimentoCertificado).

    // 19. The company's system parameters held for callers.
    try {
        // A second query on the same connection, with its own guard; each parameter code is looked
        // up for this company, and a missing PARAM_SISTEM row reads as "N".
        frota::db::DisconnectGuard desligar(DM1->ADOCExecut);
        frota::db::Query &q = DM1->ADOQExecut;
        q.clear();
        q.add(QStringLiteral("select"));
        q.add(QStringLiteral("COALESCE((select ABILIT from PARAM_SISTEM where EMP=:EMP and CODIGO=97),'N') AS email_monira,"));
        q.add(QStringLiteral("COALESCE((select ABILIT from PARAM_SISTEM where EMP=:EMP and CODIGO=155),'N') AS envio_monira,"));
        q.add(QStringLiteral("COALESCE((select ABILIT from PARAM_SISTEM where EMP=:EMP and CODIGO=310),'N') AS iddest"));
        q.bind(QStringLiteral("EMP"), empresa);
        q.open();
        email_monira = q.asString(QStringLiteral("email_monira"));
        envio_monira = q.asString(QStringLiteral("envio_monira"));
        iddest = q.asString(QStringLiteral("iddest"));
    } catch (const frota::db::DbError &e) {
        throw ErroFiscal(QStringLiteral("Os parâmetros fiscais da empresa %1 não puderam ser lidos: %2").arg(empresa).arg(e.message()));
    }
}

void TDMS1::lerRespTec(const frota::IniFile &ini)
{
    // Each of the six [RespTec] values is trimmed; temRespTec decides whether the set is complete.
    const auto ler = [&ini](const char *chave) { return ini.readString(QStringLiteral("RespTec"), QLatin1String(chave)).trimmed(); };
    RespTecCNPJ = ler("CNPJ");
    RespTecContato = ler("xContato");
    RespTecEmail = ler("email");
    RespTecFone = ler("fone");
    RespTecIdCSRT = ler("idCSRT");
    RespTecCSRT = ler("CSRT");
}

bool TDMS1::temRespTec() const
{
    // Complete means CNPJ, contact, e-mail and phone are all non-empty; idCSRT and CSRT are not
    // required.
    return !RespTecCNPJ.isEmpty() && !RespTecContato.isEmpty() && !RespTecEmail.isEmpty() && !RespTecFone.isEmpty();
}

void TDMS1::definirIniNFe(QString schemas, QString autoridades, const QString &fuso)
{
    // The caller's PastaSchemas and AutoridadesConfiaveis win over the INI values when not blank.
    if (!PastaSchemas.trimmed().isEmpty())
        schemas = PastaSchemas;
    if (!AutoridadesConfiaveis.trimmed().isEmpty())
        autoridades = AutoridadesConfiaveis;
    // Blank schemas fall back to the validator's default folder, while the authorities path is
    // mapped even when blank.
    ACBrNFe1.PastaSchemas = schemas.trimmed().isEmpty() ? frota::fiscal::SchemaValidator::defaultFolder()
                                                        : MapearCaminho(schemas);
    ACBrNFe1.AutoridadesConfiaveis = MapearCaminho(autoridades);
    // When the offset is refused, FusoHorario keeps its earlier value, though the two folders
    // above are already set.
    regras::fusoDoEmitente(fuso, UFEmpresa);   // raises for a setting that is not an offset
    ACBrNFe1.FusoHorario = fuso;
}
