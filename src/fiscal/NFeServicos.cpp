#include "fiscal/NFeServicos.h"

#include <QThread>

#include "fiscal/RespostaAutorizadora.h"
#include "platform/fiscal/EndpointTable.h"
#include "platform/fiscal/SoapClient.h"
#include "platform/fiscal/Xml.h"

using frota::fiscal::XmlDocument;

namespace {

constexpr char kWsdl[] = "http://www.portalfiscal.inf.br/nfe/wsdl/";

QByteArray escapado(const QString &texto)
{
    return texto.toHtmlEscaped().toUtf8();
}

} // namespace

NFeServicos::NFeServicos(frota::fiscal::SoapClient &cliente, const frota::fiscal::EndpointTable &enderecos, int modelo,
                         const QString &uf, int tpAmb)
    : m_cliente(cliente), m_enderecos(enderecos), m_modelo(modelo), m_uf(uf.trimmed().toUpper()), m_tpAmb(tpAmb),
      m_esperar([](int ms) { QThread::msleep(ulong(std::max(0, ms))); })
{
}

QByteArray NFeServicos::pedidoConsulta(int tpAmb, const QString &chave)
{
    return "<consSitNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>" + QByteArray::number(tpAmb)
           + "</tpAmb><xServ>CONSULTAR</xServ><chNFe>" + escapado(chave) + "</chNFe></consSitNFe>";
}

QByteArray NFeServicos::pedidoEnvio(const QByteArray &nfeAssinada, const QString &idLote)
{
    return "<enviNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><idLote>" + escapado(idLote)
           + "</idLote><indSinc>1</indSinc>" + nfeAssinada + "</enviNFe>";
}

QByteArray NFeServicos::nfeProc(const QByteArray &nfe, const QByteArray &protNFe)
{
    return XmlDocument::withDeclaration("<nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\">"
                                        + XmlDocument::withoutDeclaration(nfe) + protNFe + "</nfeProc>");
}

ResultadoNFe NFeServicos::chamar(const QString &servico, const QString &metodo, const QByteArray &mensagem,
                                 const QString &arquivo, const QString &resposta)
{
    ResultadoNFe r;
    QString erro;
    const QString url = m_enderecos.url(QString::number(m_modelo), m_uf, m_tpAmb, servico, &erro);
    if (url.isEmpty()) {
        r.erro = erro;
        return r;
    }
    const QByteArray corpo = "<nfeDadosMsg xmlns=\"" + QByteArray(kWsdl) + servico.toLatin1() + "\">" + mensagem
                             + "</nfeDadosMsg>";
    const QString acao = QString::fromLatin1(kWsdl) + servico + QLatin1Char('/') + metodo;
    const frota::fiscal::SoapResult s = m_cliente.call(url, acao, frota::fiscal::SoapClient::envelope(corpo), arquivo);
    r.enviado = s.sent;
    r.tempoEsgotado = s.timedOut;
    r.arquivoPedido = s.requestFile;
    r.arquivoResposta = s.responseFile;
    if (s.ok)
        r.retorno = s.result;
    const RespostaDoServico lida = lerResposta(s, servico, resposta, kNamespaceNFe);
    if (!respostaLida(r, lida))
        return r;
    const XmlDocument &doc = lida.documento;
    // The answer's own status comes before the protocol it may hold (document order).
    r.cStatLote = doc.elementText(QStringLiteral("cStat")).trimmed().toInt();
    r.motivoLote = doc.elementText(QStringLiteral("xMotivo"));
    r.cStat = r.cStatLote;
    r.xMotivo = r.motivoLote;
    r.nRec = doc.elementText(QStringLiteral("nRec"));
    r.dhRecbto = doc.elementText(QStringLiteral("dhRecbto"));
    r.chNFe = doc.elementText(QStringLiteral("chNFe"));
    if (_xmlNode *prot = doc.findElement(QStringLiteral("protNFe")))
        r.protNFe = XmlDocument::elementToByteArray(prot);
    lerProtocolo(r);
    r.respondeu = true;
    return r;
}

void NFeServicos::conferirDocumento(ResultadoNFe &r, const QString &chave, const QStringList &digests)
{
    if (!r.respondeu)
        return;
    if (const QString erro = conferirProtocolo(r.protNFe, chave, r.cStat, digests, "chNFe"); !erro.isEmpty())
        tratarComoInesperada(r, erro);
}

void NFeServicos::lerProtocolo(ResultadoNFe &r) const
{
    if (r.protNFe.isEmpty())
        return;
    QString erro;
    const XmlDocument prot = XmlDocument::parse(r.protNFe, &erro);
    if (prot.isNull())
        return;
    r.cStat = prot.elementText(QStringLiteral("cStat")).trimmed().toInt();
    r.xMotivo = prot.elementText(QStringLiteral("xMotivo"));
    r.nProt = prot.elementText(QStringLiteral("nProt"));
    r.digVal = prot.elementText(QStringLiteral("digVal"));
    if (r.chNFe.isEmpty())
        r.chNFe = prot.elementText(QStringLiteral("chNFe"));
}

ResultadoNFe NFeServicos::consultar(const QString &chave, const QStringList &digests)
{
    ResultadoNFe r = chamar(QStringLiteral("NFeConsultaProtocolo4"), QStringLiteral("nfeConsultaNF"),
                            pedidoConsulta(m_tpAmb, chave), chave + QStringLiteral("-ped-sit"),
                            QStringLiteral("retConsSitNFe"));
    if (!r.respondeu)
        return r;
    // The situation is the consultation's own status (a cancelled document still carries the
    // protocol of its authorisation); the consultation names the key it answers for.
    r.cStat = r.cStatLote;
    r.xMotivo = r.motivoLote;
    {
        QString e;
        const QString naResposta = XmlDocument::parse(r.retorno, &e).elementText(QStringLiteral("chNFe"));
        if (const QString erro = conferirChave(naResposta, chave, "chNFe"); !erro.isEmpty()) {
            tratarComoInesperada(r, erro);
            return r;
        }
    }
    conferirDocumento(r, chave, digests);
    return r;
}

QString NFeServicos::idInutilizacao(const Inutilizacao &i)
{
    return QStringLiteral("ID%1%2%3%4%5%6%7")
        .arg(i.cUF, 2, 10, QLatin1Char('0'))
        .arg(i.ano % 100, 2, 10, QLatin1Char('0'))
        .arg(i.cnpj)
        .arg(i.modelo, 2, 10, QLatin1Char('0'))
        .arg(i.serie, 3, 10, QLatin1Char('0'))
        .arg(i.numeroInicial, 9, 10, QLatin1Char('0'))
        .arg(i.numeroFinal, 9, 10, QLatin1Char('0'));
}

QByteArray NFeServicos::pedidoInutilizacao(const Inutilizacao &i)
{
    const auto elemento = [](const char *nome, const QString &valor) {
        return QByteArray("<") + nome + '>' + escapado(valor) + "</" + nome + '>';
    };
    return "<inutNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><infInut Id=\""
           + escapado(idInutilizacao(i)) + "\">" + elemento("tpAmb", QString::number(i.tpAmb))
           + elemento("xServ", QStringLiteral("INUTILIZAR"))
           + elemento("cUF", QStringLiteral("%1").arg(i.cUF, 2, 10, QLatin1Char('0')))
           + elemento("ano", QStringLiteral("%1").arg(i.ano % 100, 2, 10, QLatin1Char('0'))) + elemento("CNPJ", i.cnpj)
           + elemento("mod", QString::number(i.modelo)) + elemento("serie", QString::number(i.serie))
           + elemento("nNFIni", QString::number(i.numeroInicial)) + elemento("nNFFin", QString::number(i.numeroFinal))
           + elemento("xJust", i.justificativa) + "</infInut></inutNFe>";
}

QByteArray NFeServicos::procInutNFe(const QByteArray &inutAssinado, const QByteArray &retorno)
{
    // Both parts byte for byte: the answer may carry the authorizer's own signature.
    const auto semDeclaracao = [](const QByteArray &xml) { return XmlDocument::withoutDeclaration(xml).trimmed(); };
    QString erro;
    const XmlDocument doc = XmlDocument::parse(retorno, &erro);
    if (doc.isNull() || XmlDocument::localName(doc.root()) != QLatin1String("retInutNFe"))
        return QByteArray();
    return XmlDocument::withDeclaration("<ProcInutNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\">"
                                        + semDeclaracao(inutAssinado) + semDeclaracao(retorno) + "</ProcInutNFe>");
}

ResultadoNFe NFeServicos::inutilizar(const QByteArray &inutAssinado, const QString &id)
{
    ResultadoNFe r = chamar(QStringLiteral("NFeInutilizacao4"), QStringLiteral("nfeInutilizacaoNF"),
                            XmlDocument::withoutDeclaration(inutAssinado), id + QStringLiteral("-ped-inu"),
                            QStringLiteral("retInutNFe"));
    if (!r.respondeu || r.cStat != 102)
        return r;
    // A voiding done names its protocol and the very range asked.
    QString e;
    const XmlDocument pedido = XmlDocument::parse(XmlDocument::withoutDeclaration(inutAssinado), &e);
    const XmlDocument resposta = XmlDocument::parse(r.retorno, &e);
    if (resposta.elementText(QStringLiteral("nProt")).trimmed().isEmpty()) {
        tratarComoInesperada(r, QStringLiteral("a inutilização veio sem o número do protocolo (nProt)."));
        return r;
    }
    for (const char *campo : {"ano", "CNPJ", "mod", "serie", "nNFIni", "nNFFin"}) {
        const QString nome = QString::fromLatin1(campo);
        const QString pedida = pedido.elementText(nome).trimmed();
        const QString respondida = resposta.elementText(nome).trimmed();
        if (pedida.toLongLong() != respondida.toLongLong() || respondida.isEmpty()) {
            tratarComoInesperada(r, QStringLiteral("a inutilização respondida é de outra faixa (%1 %2, pedido %3).")
                              .arg(nome, respondida.isEmpty() ? QStringLiteral("ausente") : respondida, pedida));
            return r;
        }
    }
    return r;
}

ResultadoNFe NFeServicos::enviar(const QByteArray &nfeAssinada, const QString &chave)
{
    const QStringList digest = {digestDoDocumento(nfeAssinada)};
    ResultadoNFe r = chamar(QStringLiteral("NFeAutorizacao4"), QStringLiteral("nfeAutorizacaoLote"),
                            pedidoEnvio(nfeAssinada), chave + QStringLiteral("-env-lot"), QStringLiteral("retEnviNFe"));
    conferirDocumento(r, chave, digest);
    if (!r.respondeu || r.cStatLote != 103 || r.nRec.isEmpty())
        return r;

    // Received for later processing: the receipt is queried until the batch is processed.
    int tMed = 0;
    {
        QString erro;
        const XmlDocument doc = XmlDocument::parse(r.retorno, &erro);
        tMed = doc.isNull() ? 0 : doc.elementText(QStringLiteral("tMed")).trimmed().toInt();
    }
    const QString recibo = r.nRec;
    const QByteArray pedido = "<consReciNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>"
                              + QByteArray::number(m_tpAmb) + "</tpAmb><nRec>" + escapado(recibo)
                              + "</nRec></consReciNFe>";
    int espera = m_esperas.ajustarPorTMed && tMed > 0 ? tMed * 1000 : m_esperas.primeiraMs;
    ResultadoNFe ultimo = r;
    for (int tentativa = 0; tentativa < std::max(1, m_esperas.tentativas); ++tentativa) {
        m_esperar(espera);
        espera = m_esperas.intervaloMs;
        ResultadoNFe q = chamar(QStringLiteral("NFeRetAutorizacao4"), QStringLiteral("nfeRetAutorizacaoLote"), pedido,
                                recibo + QStringLiteral("-ped-rec"), QStringLiteral("retConsReciNFe"));
        conferirDocumento(q, chave, digest);
        q.nRec = recibo;
        q.enviado = true;   // the document itself went with the batch
        ultimo = q;
        if (q.respondeu && q.cStatLote != 105)   // 105: batch still being processed
            return q;
    }
    if (ultimo.respondeu && ultimo.cStatLote == 105)
        ultimo.erro = QStringLiteral("O lote do recibo %1 ainda está em processamento na autorizadora.").arg(recibo);
    return ultimo;
}
