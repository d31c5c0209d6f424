/*
 * Builds the messages for the CT-e consultation and synchronous reception services, places them in
 * cteDadosMsg inside a SOAP envelope, and reads the answer into a ResultadoCTe. Both public calls
 * go through chamar. It looks up the URL for the company's state and environment, sends the
 * message through the shared SoapClient, and lets lerResposta and respostaLida decide whether the
 * answer was read. It then copies the answer's own fields, followed by those of any protocol it
 * carries. conferirProtocolo finally checks the protocol against the key and the digests; a
 * mismatch marks the result as unexpected.
 */
#include "fiscal/CTeServicos.h"

#include <QRegularExpression>

#include "fiscal/RespostaAutorizadora.h"
#include "platform/fiscal/EndpointTable.h"
#include "platform/fiscal/Gzip.h"
#include "platform/fiscal/SoapClient.h"
#include "platform/fiscal/Xml.h"

using frota::fiscal::XmlDocument;

namespace {

constexpr char kWsdl[] = "http://www.portalfiscal.inf.br/cte/wsdl/";

} // namespace

CTeServicos::CTeServicos(frota::fiscal::SoapClient &cliente, const frota::fiscal::EndpointTable &enderecos,
                         const QString &uf, int tpAmb)
    : m_cliente(cliente), m_enderecos(enderecos), m_uf(uf.trimmed().toUpper()), m_tpAmb(tpAmb)
{
}

QByteArray CTeServicos::pedidoConsulta(int tpAmb, const QString &chave)
{
    // The key is XML-escaped before it is inserted; tpAmb is written as a plain number.
    return "<consSitCTe xmlns=\"http://www.portalfiscal.inf.br/cte\" versao=\"4.00\"><tpAmb>" + QByteArray::number(tpAmb)
           + "</tpAmb><xServ>CONSULTAR</xServ><chCTe>" + chave.toHtmlEscaped().toUtf8() + "</chCTe></consSitCTe>";
}

QByteArray CTeServicos::pedidoEnvio(const QByteArray &cteAssinado)
{
    // The declaration is removed before compression, and the gzip bytes are then base64-encoded
    // for the text body.
    return frota::fiscal::gzip(XmlDocument::withoutDeclaration(cteAssinado)).toBase64();
}

QByteArray CTeServicos::cteProc(const QByteArray &cte, const QByteArray &protCTe)
{
    // The CT-e loses its own declaration and the protocol is appended as received, so the result
    // carries a single declaration at the top.
    return XmlDocument::withDeclaration("<cteProc xmlns=\"http://www.portalfiscal.inf.br/cte\" versao=\"4.00\">"
                                        + XmlDocument::withoutDeclaration(cte) + protCTe + "</cteProc>");
}

QString CTeServicos::chaveDuplicada(const QString &xMotivo)
{
    // This matches "chCTe", a colon with optional spaces, then exactly 44 digits. A run of 45
    // digits matches nothing and gives an empty string.
    static const QRegularExpression chave(QStringLiteral("chCTe\\s*:\\s*(\\d{44})(?!\\d)"),
                                          QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = chave.match(xMotivo);
    return m.hasMatch() ? m.captured(1) : QString();
}

ResultadoCTe CTeServicos::chamar(const QString &servico, const QString &metodo, const QByteArray &mensagem,
                                 const QString &arquivo, const QString &resposta, const QString &chave,
                                 const QStringList &digests)
{
    ResultadoCTe r;
    QString erro;
    const QString url = m_enderecos.url(QStringLiteral("CTe"), m_uf, m_tpAmb, servico, &erro);
    // With no address in the table, nothing is sent; the result carries the table's error and
    // respondeu stays false.
    if (url.isEmpty()) {
        r.erro = erro;
        return r;
    }
    const QByteArray corpo = "<cteDadosMsg xmlns=\"" + QByteArray(kWsdl) + servico.toLatin1() + "\">" + mensagem
                             + "</cteDadosMsg>";
    const QString acao = QString::fromLatin1(kWsdl) + servico + QLatin1Char('/') + metodo;
    const frota::fiscal::SoapResult s = m_cliente.call(url, acao, frota::fiscal::SoapClient::envelope(corpo), arquivo);
    // Sent, timeout and the raw return are recorded before the answer is read, so a failed read
    // still shows whether the request left.
    r.enviado = s.sent;
    r.tempoEsgotado = s.timedOut;
    r.retWS = s.response;
    if (s.ok)
        r.retornoWS = s.result;
    const RespostaDoServico lida = lerResposta(s, servico, resposta, kNamespaceCTe);
    // When respostaLida returns false, r is returned as it left it, without the answer's fields.
    if (!respostaLida(r, lida))
        return r;
    const XmlDocument &doc = lida.documento;
    // The answer's own fields come before the protocol it may hold (document order).
    r.tpAmb = doc.elementText(QStringLiteral("tpAmb")).trimmed().toInt();
    r.verAplic = doc.elementText(QStringLiteral("verAplic"));
    r.cStatRetorno = doc.elementText(QStringLiteral("cStat")).trimmed().toInt();
    r.motivoRetorno = doc.elementText(QStringLiteral("xMotivo"));
    r.cUF = doc.elementText(QStringLiteral("cUF")).trimmed().toInt();
    r.xMsg = doc.elementText(QStringLiteral("xMsg"));
    r.nRec = doc.elementText(QStringLiteral("nRec"));
    // These default to the answer's status and are replaced by the protocol's when the protocol
    // parses.
    r.cStat = r.cStatRetorno;
    r.xMotivo = r.motivoRetorno;
    if (_xmlNode *prot = doc.findElement(QStringLiteral("protCTe"))) {
        r.protCTe = XmlDocument::elementToByteArray(prot);
        QString parseErro;
        const XmlDocument p = XmlDocument::parse(r.protCTe, &parseErro);
        // An unparsable protocol keeps the answer's status, but protCTe still holds its bytes for
        // the check below.
        if (!p.isNull()) {
            r.cStat = p.elementText(QStringLiteral("cStat")).trimmed().toInt();
            r.xMotivo = p.elementText(QStringLiteral("xMotivo"));
            r.nProt = p.elementText(QStringLiteral("nProt"));
            r.digVal = p.elementText(QStringLiteral("digVal"));
            r.chCTe = p.elementText(QStringLiteral("chCTe"));
        }
    }
    // respondeu is set before the check, so that tratarComoInesperada can act on a result already
    // marked as answered.
    r.respondeu = true;
    // The consultation's situation is its own status; a send's is the protocol's.
    const int situacao = resposta == QLatin1String("retConsSitCTe") ? r.cStatRetorno : r.cStat;
    if (const QString erro = conferirProtocolo(r.protCTe, chave, situacao, digests, "chCTe"); !erro.isEmpty())
        tratarComoInesperada(r, erro);
    return r;
}

ResultadoCTe CTeServicos::consultar(const QString &chave, const QStringList &digests)
{
    // "-ped-sit" and "-env-cte" suffix the key in the name given to the SOAP client for each call.
    ResultadoCTe r = chamar(QStringLiteral("CTeConsultaV4"), QStringLiteral("cteConsultaCT"), pedidoConsulta(m_tpAmb, chave),
                            chave + QStringLiteral("-ped-sit"), QStringLiteral("retConsSitCTe"), chave, digests);
    // The situation is the consultation's own status.
    r.cStat = r.cStatRetorno;
    r.xMotivo = r.motivoRetorno;
    return r;
}

ResultadoCTe CTeServicos::enviar(const QByteArray &cteAssinado, const QString &chave)
{
    // The only digest passed is that of the signed CT-e, so only a protocol for this exact
    // signature passes.
    return chamar(QStringLiteral("CTeRecepcaoSincV4"), QStringLiteral("cteRecepcao"), pedidoEnvio(cteAssinado),
                  chave + QStringLiteral("-env-cte"), QStringLiteral("retCTe"), chave, {digestDoDocumento(cteAssinado)});
}
