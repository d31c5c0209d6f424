// The fiscal data module: creation, connections, the company's certificate, the web-service
// client and the schema validator (both kept for the run), the message sink and the fiscal
// folders.

#include "fiscal/UDMS1.h"

#include <QDir>
#include <QThread>

#include "Padrao/UDM1.h"
#include "Padrao/UFunctions.h"
#include "core/AppFolder.h"
#include "fiscal/Conferencia.h"
#include "fiscal/CTeLeitor.h"
#include "fiscal/DACTE.h"
#include "fiscal/TextoBanco.h"
#include "platform/db/DbError.h"
#include "platform/fiscal/EndpointTable.h"
#include "platform/fiscal/SchemaValidator.h"
#include "platform/fiscal/SoapClient.h"
#include "platform/fiscal/XmlSigner.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/UiServices.h"
#include "reports/UDMPrint.h"

TDMS1 *DMS1 = nullptr;

namespace {

TDANFE leiaute(const QString &nome, const QString &tipo, const QString &documento = QString())
{
    TDANFE d;
    d.Nome = nome;
    d.TipoDANFE = tipo;
    d.Sistema = QStringLiteral("Frota");
    d.NomeDocumento = documento;
    return d;
}

} // namespace

TDMS1::TDMS1(QObject *parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("DMS1"));
    DMS1 = this;

    // The layouts as the module is loaded.
    ACBrNFeDANFeRL1 = leiaute(QStringLiteral("DANFE A4"), QStringLiteral("1"), QStringLiteral("DANFe.pdf"));
    ACBrNFeDANFCEFR1 = leiaute(QStringLiteral("DANFCe (leiaute 1)"), QStringLiteral("4"));
    ACBrNFeDANFCeFortes1 = leiaute(QStringLiteral("DANFCe (leiaute 2)"), QStringLiteral("4"), QStringLiteral("cupom NFCe.pdf"));
    ACBrNFeDANFCeFortes1.CasasDecimais_MaskqCom = QStringLiteral("###,###,###,##0.00");
    ACBrNFeDANFeESCPOS1 = leiaute(QStringLiteral("DANFCe ESC/POS"), QString());
    ACBrNFeDANFeESCPOS1.CasasDecimais_qCom = 4;
    ACBrNFeDANFeESCPOS1.CasasDecimais_vUnCom = 4;
    DANFE = &ACBrNFeDANFeRL1;
    ACBrNFe1.Geral.FormatoAlerta = QStringLiteral("TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%.");

    Mensagem = [](const QString &texto) { frota::ui::services().message(nullptr, texto, frota::ui::MsgIcon::Information); };
    Esperar = [](int ms) { QThread::msleep(ulong(std::max(0, ms))); };
    Agora = [] { return QDateTime::currentDateTime(); };
    ImprimirNaAutorizacao = [this](const QByteArray &xml) { ImprimirDANFEAutorizado(xml); };

    // A CT-e authorised by its transmission gets its DACTE printed with the module's settings.
    cte::RegistrarImpressaoDACTe([](TDMS1 &modulo, const QByteArray &xml) {
        cte::imprimirDACTE(cte::lerCTe(xml), modulo.ACBrCTeDACTeRL1);
    });

    DataModuleCreate();
}

TDMS1::~TDMS1()
{
    if (DMS1 == this)
        DMS1 = nullptr;
}

void TDMS1::DataModuleCreate()
{
    ADOCSuporte.setDisconnected();
    if (DMPrint)
        ADOCSuporte.setDescription(DMPrint->ADOCSuporte.description());
    for (frota::db::Connection *c : {&ADOCDestinadas, &ADOCNotaFiscal, &ADOCNotaFiscalProd}) {
        c->setDisconnected();
        if (DM1)
            c->setDescription(DM1->ADOConnection1.description());
    }
}

void TDMS1::mostrarMensagem(const QString &texto)
{
    if (Mensagem && !texto.isEmpty())
        Mensagem(texto);
}

MapaCaminhos TDMS1::caminhos() const
{
    return MapaCaminhos::deIni(frota::IniFile(frota::applicationFile(QStringLiteral("frota.ini"))));
}

QString TDMS1::MapearCaminho(const QString &caminho) const
{
    if (caminho.trimmed().isEmpty())
        return QString();
    QString recusa;
    const QString local = caminhos().mapear(caminho, &recusa);
    if (!recusa.isEmpty())
        throw ErroFiscal(recusa);
    return local;
}

QString TDMS1::CaminhoGuardado(const QString &caminho) const
{
    return caminhos().guardar(caminho);
}

ChaveDocumento ChaveDocumento::de(const QString &empresa, const QString &modelo, const QString &serie,
                                  const QString &numero, const QString &documento)
{
    bool ok = false;
    const int codigo = empresa.trimmed().toInt(&ok);
    if (!ok || codigo < 0)
        throw ErroFiscal(QStringLiteral("Código de empresa inválido: \"%1\".").arg(empresa));
    const int n = numero.trimmed().toInt(&ok);
    if (!ok || n <= 0)
        throw ErroFiscal(QStringLiteral("Número de %1 inválido: \"%2\".").arg(documento, numero));
    return {codigo, modelo.trimmed(), serie.trimmed(), n};
}

ChaveDocumento TDMS1::chaveDasEntradas(const QString &documento) const
{
    return ChaveDocumento::de(EmpresaNF, ModeloNF, SerieNF, NumeroNF, documento);
}

void ChaveDocumento::ligar(frota::db::Query &q) const
{
    q.bind(QStringLiteral("EMP"), empresa);
    q.bind(QStringLiteral("MOD"), frota::fiscal::naoNulo(modelo));
    q.bind(QStringLiteral("SER"), frota::fiscal::naoNulo(serie));
    q.bind(QStringLiteral("NF"), numero);
}

QString ChaveDocumento::texto() const
{
    return QStringLiteral("EMP=%1 MOD=%2 SER=%3 NF=%4").arg(empresa).arg(modelo, serie).arg(numero);
}

const frota::fiscal::Certificate &TDMS1::Certificado()
{
    if (m_certificado)
        return *m_certificado;
    const auto &c = ACBrNFe1.Certificados;
    QString erro;
    frota::fiscal::Certificate certificado;
    if (!c.ArquivoPFX.isEmpty()) {
        certificado = frota::fiscal::Certificate::fromPfxFile(MapearCaminho(c.ArquivoPFX), c.Senha, &erro);
    } else if (!c.NumeroSerie.isEmpty()) {
        if (m_pastaCertificados.isEmpty())
            erro = QStringLiteral("a empresa informa só o número de série do certificado (%1); diga em frota.ini, "
                                  "seção [Certificado], chave Pasta, a pasta dos arquivos .pfx.")
                       .arg(c.NumeroSerie);
        else
            certificado = frota::fiscal::Certificate::findBySerial(m_pastaCertificados, c.NumeroSerie, c.Senha, &erro);
    } else {
        erro = QStringLiteral("a empresa %1 não tem certificado (CERT_CAMINHO ou CERT_NSERIE em EMPRESA_NFE).").arg(EmpresaNF);
    }
    if (certificado.isNull())
        throw ErroFiscal(QStringLiteral("Certificado digital: %1").arg(erro));
    m_certificado = std::make_unique<frota::fiscal::Certificate>(certificado);
    m_assinador.reset();
    if (m_soap)
        m_soap->setCertificate(*m_certificado);
    return *m_certificado;
}

const frota::fiscal::XmlSigner &TDMS1::assinador()
{
    const frota::fiscal::Certificate &certificado = Certificado();
    const QString motivo = recusaDoCertificado(certificado, Agora ? Agora() : QDateTime::currentDateTime(), EMPCNPJ,
                                               EMPNOME.trimmed().isEmpty() ? EMPFANTASIA : EMPNOME);
    if (!motivo.isEmpty())
        throw ErroFiscal(motivo);
    if (!m_assinador)
        m_assinador = std::make_unique<frota::fiscal::XmlSigner>(certificado);
    return *m_assinador;
}

void TDMS1::conferirGuardado(const QByteArray &xml, bool cte)
{
    DocumentoEsperado esperado;
    esperado.cte = cte;
    esperado.modelo = ModeloNF.trimmed().toInt();
    esperado.serie = SerieNF.trimmed().toInt();
    esperado.numero = NumeroNF.trimmed().toInt();
    const QString documento = cte ? QStringLiteral("O XML do CT-e %1 (série %2, modelo %3)")
                                  : QStringLiteral("O XML da nota %1 (série %2, modelo %3)");
    const QString qual = documento.arg(NumeroNF.trimmed(), SerieNF.trimmed(), ModeloNF.trimmed());
    try {
        frota::db::DisconnectGuard desligar(DM1->ADOCExecut);
        frota::db::Query &q = DM1->ADOQExecut;
        q.clear();
        q.add(QStringLiteral("select E.EMPCNPJ,NA.CHAVE from EMPRESA E left join NOTA_FISCAL_NFe NA on "
                             "NA.EMPCODIGO=E.EMPCODIGO and NA.MODELO=:MOD and NA.SERIE=:SER and NA.CODNF=:NF "
                             "where E.EMPCODIGO=:EMP"));
        q.bind(QStringLiteral("EMP"), EmpresaNF.trimmed().toInt());
        q.bind(QStringLiteral("MOD"), ModeloNF.trimmed());
        q.bind(QStringLiteral("SER"), SerieNF.trimmed());
        q.bind(QStringLiteral("NF"), esperado.numero);
        q.open();
        esperado.cnpj = q.asString(QStringLiteral("EMPCNPJ"));
        esperado.chaveRegistrada = q.asString(QStringLiteral("CHAVE"));
        q.close();
    } catch (const frota::db::DbError &e) {
        throw ErroFiscal(QStringLiteral("%1 não pôde ser conferido: %2").arg(qual, e.message()));
    }
    QString motivo = recusaDoDocumento(xml, esperado);
    while (motivo.endsWith(QLatin1Char('.')))
        motivo.chop(1);
    if (!motivo.isEmpty())
        throw ErroFiscal(QStringLiteral("%1 foi recusado: %2. Nada foi impresso nem gravado.").arg(qual, motivo));
}

QDate TDMS1::VencimentoCertificado()
{
    return Certificado().expiryDate();
}

int TDMS1::DiasValidadeCertificado()
{
    return Certificado().daysUntilExpiry((Agora ? Agora() : QDateTime::currentDateTime()).date());
}

frota::fiscal::SoapClient &TDMS1::clienteSoap()
{
    frota::fiscal::SoapSettings s;
    s.caBundle = ACBrNFe1.AutoridadesConfiaveis;
    s.proxy.host = ACBrNFe1.WebServices.ProxyHost.trimmed();
    s.proxy.port = ACBrNFe1.WebServices.ProxyPort.trimmed().toInt();
    s.proxy.user = ACBrNFe1.WebServices.ProxyUser;
    s.proxy.password = ACBrNFe1.WebServices.ProxyPass;
    s.timeoutMs = ACBrNFe1.WebServices.TimeOut;
    s.saveFolder = ACBrNFe1.WebServices.Salvar ? pastaMensagens() : QString();
    return clienteSoap(s);
}

frota::fiscal::SoapClient &TDMS1::clienteSoap(const frota::fiscal::SoapSettings &s)
{
    if (!m_soap) {
        m_soap = std::make_unique<frota::fiscal::SoapClient>(Certificado(), s);
        return *m_soap;
    }
    // Changing the settings drops the open connection: only when they changed.
    const frota::fiscal::SoapSettings &atual = m_soap->settings();
    if (atual.caBundle != s.caBundle || atual.proxy.host != s.proxy.host || atual.proxy.port != s.proxy.port
        || atual.proxy.user != s.proxy.user || atual.proxy.password != s.proxy.password || atual.timeoutMs != s.timeoutMs
        || atual.saveFolder != s.saveFolder)
        m_soap->setSettings(s);
    Certificado();   // loads it (and gives it to the client) after a new LerConfiguracao
    return *m_soap;
}

const frota::fiscal::SchemaValidator &TDMS1::validador()
{
    if (!m_validador || m_validador->folder() != ACBrNFe1.PastaSchemas)
        m_validador = std::make_unique<frota::fiscal::SchemaValidator>(ACBrNFe1.PastaSchemas);
    return *m_validador;
}

NFeServicos TDMS1::servicos()
{
    if (!m_enderecos)
        m_enderecos = std::make_unique<frota::fiscal::EndpointTable>(frota::fiscal::EndpointTable::standard());
    NFeServicos s(clienteSoap(), *m_enderecos, ACBrNFe1.Geral.ModeloDF, ACBrNFe1.WebServices.UF,
                  ACBrNFe1.WebServices.Ambiente);
    NFeServicos::Esperas esperas;
    esperas.primeiraMs = ACBrNFe1.WebServices.AguardarConsultaRet;
    esperas.intervaloMs = ACBrNFe1.WebServices.IntervaloTentativas;
    esperas.tentativas = ACBrNFe1.WebServices.Tentativas;
    esperas.ajustarPorTMed = ACBrNFe1.WebServices.AjustaAguardaConsultaRet;
    s.setEsperas(esperas);
    s.setEsperar([this](int ms) {
        if (Esperar)
            Esperar(ms);
    });
    return s;
}

const frota::fiscal::EndpointTable &TDMS1::enderecos()
{
    if (!m_enderecos)
        m_enderecos = std::make_unique<frota::fiscal::EndpointTable>(frota::fiscal::EndpointTable::standard());
    return *m_enderecos;
}

QString TDMS1::pastaEmpresa(const QString &raiz) const
{
    QString pasta = raiz;
    if (ACBrNFe1.Arquivos.SepararPorCNPJ)
        pasta = QDir(pasta).filePath(SomenteNumeros(EMPCNPJ));
    return pasta;
}

QString TDMS1::pastaMensagens() const
{
    return QDir(pastaEmpresa(ACBrNFe1.Arquivos.PathSalvar)).filePath(QStringLiteral("Mensagens"));
}

QString TDMS1::arquivoNFe(const QString &chave, const QDateTime &emissao, int modelo) const
{
    QString pasta = pastaEmpresa(ACBrNFe1.Arquivos.PathNFe);
    if (ACBrNFe1.Arquivos.SepararPorMes) {
        const QDateTime quando = ACBrNFe1.Arquivos.EmissaoPathNFe ? emissao : (Agora ? Agora() : QDateTime::currentDateTime());
        pasta = QDir(pasta).filePath(quando.toString(QStringLiteral("yyyyMM")));
    }
    if (ACBrNFe1.Arquivos.AdicionarLiteral)
        pasta = QDir(pasta).filePath(modelo == 65 ? QStringLiteral("NFCe") : QStringLiteral("NFe"));
    return QDir(pasta).filePath(chave + QStringLiteral("-nfe.xml"));
}
