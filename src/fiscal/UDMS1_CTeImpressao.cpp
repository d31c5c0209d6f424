// The CT-e's printing and e-mail: the stored XML, the DACTE printed or written as a PDF, the
// company's SMTP settings and the e-mail with the XML and the DACTE.

#include "fiscal/UDMS1.h"

#include <QDir>

#include "Padrao/ContextoLogin.h"
#include "Padrao/UDM1.h"
#include "core/AppFolder.h"
#include "fiscal/CTeEmail.h"
#include "fiscal/CTeLeitor.h"
#include "fiscal/DACTE.h"
#include "platform/db/DbError.h"
#include "platform/ini/IniFile.h"

namespace {

int inteiroPositivo(const QString &texto, const QString &oque)
{
    bool ok = false;
    const int n = texto.trimmed().toInt(&ok);
    if (!ok || n < 0)
        throw ErroFiscal(QStringLiteral("%1 inválido: \"%2\".").arg(oque, texto));
    return n;
}

} // namespace

void TDMS1::ConfigEmail()
{
    const int empresa = inteiroPositivo(EmpresaNF, QStringLiteral("Código de empresa"));
    QString servidor, porta, usuario, senha;
    try {
        frota::db::DisconnectGuard desligar(DM1->ADOCExecut);
        frota::db::Query &q = DM1->ADOQExecut;
        q.clear();
        q.add(QStringLiteral("SELECT EMAIL_SERVIDOR_SMTP,EMAIL_PORTA,EMAIL_USUARIO,EMAIL_SENHA,EMAIL_ASSUNTO,EMAIL_COPIA,"
                             "CONEXAO_SEGURA FROM EMPRESA_NFE WHERE COD_EMPRESA=:EMP"));
        q.bind(QStringLiteral("EMP"), empresa);
        q.open();
        servidor = q.asString(QStringLiteral("EMAIL_SERVIDOR_SMTP")).trimmed();
        porta = q.asString(QStringLiteral("EMAIL_PORTA")).trimmed();
        usuario = q.asString(QStringLiteral("EMAIL_USUARIO")).trimmed();
        senha = q.asString(QStringLiteral("EMAIL_SENHA"));
    } catch (const frota::db::DbError &e) {
        throw ErroFiscal(QStringLiteral("A configuração de e-mail da empresa %1 não pôde ser lida: %2").arg(empresa).arg(e.message()));
    }
    // Always a secure connection: an empty or wrong port is kept as 0 (what toInt gives) and
    // refused by the send.
    ACBrMail1.Servidor = frota::mail::secureSettings(servidor, porta.toInt());
    ACBrMail1.Servidor.user = usuario;
    ACBrMail1.Servidor.password = senha;
    ACBrMail1.Servidor.attempts = 3;
    // The mail server's certificate is checked against the system's authorities, or those of
    // frota.ini [Email] Autoridades (a PEM file) for a server with a private authority.
    const frota::IniFile ini(frota::applicationFile(QStringLiteral("frota.ini")));
    ACBrMail1.Servidor.caBundle = MapearCaminho(ini.readString(QStringLiteral("Email"), QStringLiteral("Autoridades")).trimmed());
    ACBrMail1.From = usuario;
    ACBrMail1.FromName = NomeFantasia;
}

void TDMS1::emailcarregar()
{
    // The default subject follows each CT-e and is not kept; the caller's subject is used as is.
    m_assuntoEmailCTe = AssuntoEmailCTe.isEmpty() ? AssuntoPadraoEmailCTe(NumeroNF, NomeFantasia) : AssuntoEmailCTe;
    DadosEmailCTe d;
    d.numero = NumeroNF;
    d.emitente = EmitenteCTe;
    d.emissao = m_chaveCTeCarregado.isEmpty() ? DataEmissaoCTe : m_emissaoCTeCarregado;
    d.valorTotal = ValorTotalCTe;
    d.chave = m_chaveCTeCarregado.isEmpty() ? ChaveNF : m_chaveCTeCarregado;
    d.remetente = RemetenteCTe;
    d.destinatario = DestinatarioCTe;
    CorpoEmailCTe = LinhasEmailCTe(d);
}

cte::CTeDocumento TDMS1::cteGuardado(QByteArray *xml)
{
    // The company's DACTE settings (logo, PDF folder, printer); the certificate is not needed.
    LerConfCTE();
    const ChaveDocumento chave = chaveDasEntradas(QStringLiteral("CT-e"));
    QByteArray texto;
    try {
        const XmlGuardado g = lerXmlGuardado(chave);
        if (g.valido)
            texto = g.xml;
    } catch (const frota::db::DbError &e) {
        throw ErroFiscal(QStringLiteral("O XML do CT-e %1 não pôde ser lido: %2").arg(chave.numero).arg(e.message()));
    }
    if (texto.isEmpty())
        throw ErroFiscal(QStringLiteral("XML do CT-e não encontrado: o CT-e %1 ainda não foi emitido; emita-o primeiro (CTECarregar).")
                             .arg(chave.numero));
    cte::CTeDocumento documento = cte::lerCTe(texto);
    conferirGuardado(texto, true);   // signature and key, before anything is printed or mailed
    if (xml)
        *xml = texto;
    return documento;
}

void TDMS1::CTEImprimir()
{
    cte::imprimirDACTE(cteGuardado(), ACBrCTeDACTeRL1);
}

void TDMS1::CTeImprimirPDF()
{
    const cte::CTeDocumento documento = cteGuardado();
    const QString pasta = ACBrCTeDACTeRL1.PathPDF;
    if (pasta.trimmed().isEmpty())
        throw ErroFiscal(QStringLiteral("A pasta dos PDF do DACTE não está configurada."));
    if (!QDir().mkpath(pasta))
        throw ErroFiscal(QStringLiteral("A pasta %1 não pôde ser criada.").arg(pasta));
    const QString arquivo = QDir(pasta).filePath(documento.chave + QStringLiteral("-cte.pdf"));
    cte::gravarPdfDACTE(documento, ACBrCTeDACTeRL1, arquivo);
    ArquivoPDFNF = arquivo;
}

void TDMS1::CTEEmail()
{
    QByteArray xml;
    const cte::CTeDocumento documento = cteGuardado(&xml);
    // The body tells this CT-e's key and date, whatever was issued last.
    struct Esquecer {
        TDMS1 *m;
        ~Esquecer()
        {
            m->m_chaveCTeCarregado.clear();
            m->m_emissaoCTeCarregado = QDateTime();
        }
    } esquecer{this};
    m_chaveCTeCarregado = documento.chave;
    m_emissaoCTeCarregado = documento.ide.dhEmi;
    ConfigEmail();
    emailcarregar();

    QString erro;
    const QByteArray pdf = cte::pdfDACTE(documento, ACBrCTeDACTeRL1, &erro);
    if (pdf.isEmpty())
        throw ErroFiscal(QStringLiteral("O PDF do DACTE não pôde ser gerado: %1").arg(erro));
    frota::mail::Message m;
    m.fromName = ACBrMail1.FromName;
    m.fromAddress = ACBrMail1.From;
    m.to = frota::mail::splitAddresses(EmailDestinoCTe);
    m.subject = m_assuntoEmailCTe;
    m.body = CorpoEmailCTe.join(QLatin1Char('\n'));
    m.attachments.push_back({documento.chave + QStringLiteral("-cte.xml"), QByteArrayLiteral("application/xml"), xml});
    m.attachments.push_back({documento.chave + QStringLiteral("-cte.pdf"), QByteArrayLiteral("application/pdf"), pdf});
    const frota::mail::SendResult enviado = frota::mail::send(ACBrMail1.Servidor, m);
    if (!enviado.ok)
        throw ErroFiscal(QStringLiteral("O e-mail do CT-e %1 não foi enviado: %2").arg(documento.ide.nCT).arg(enviado.error));
}
