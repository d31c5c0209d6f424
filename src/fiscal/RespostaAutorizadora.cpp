#include "fiscal/RespostaAutorizadora.h"

#include "platform/fiscal/SoapClient.h"
#include "platform/fiscal/Xml.h"

using frota::fiscal::XmlDocument;

Situacao situacaoDoStatus(int cStat)
{
    switch (cStat) {
    case 100: case 150: return Situacao::Autorizada;
    case 101: case 151: case 155: return Situacao::Cancelada;
    case 110: case 205: case 301: case 302: case 303: return Situacao::Denegada;
    default: return Situacao::Outra;
    }
}

QString respostaInesperada(const QString &detalhe)
{
    return QStringLiteral("Resposta inesperada da autorizadora: %1").arg(detalhe);
}

QString conferirRaiz(const XmlDocument &resposta, const QStringList &nomes, const QString &ns)
{
    const QString nome = XmlDocument::localName(resposta.root());
    const QString espaco = XmlDocument::namespaceUri(resposta.root());
    if (nomes.contains(nome) && espaco == ns)
        return QString();
    return QStringLiteral("esperava %1 (%2) e veio %3 (%4).")
        .arg(nomes.join(QStringLiteral(" ou ")), ns, nome.isEmpty() ? QStringLiteral("nada") : nome,
             espaco.isEmpty() ? QStringLiteral("sem namespace") : espaco);
}

QString conferirChave(const QString &naResposta, const QString &doDocumento, const char *elemento)
{
    if (naResposta.trimmed() == doDocumento)
        return QString();
    if (naResposta.trimmed().isEmpty())
        return QStringLiteral("a resposta não traz a chave (%1) do documento %2.").arg(QLatin1String(elemento), doDocumento);
    return QStringLiteral("a resposta é de outro documento (%1 %2, esperado %3).")
        .arg(QLatin1String(elemento), naResposta.trimmed(), doDocumento);
}

QString conferirAutorizacao(const QByteArray &protocolo, const QString &chave, const QStringList &digests,
                            const char *elementoChave)
{
    if (protocolo.isEmpty())
        return QStringLiteral("a autorização do documento %1 veio sem o protocolo.").arg(chave);
    QString erro;
    const XmlDocument p = XmlDocument::parse(protocolo, &erro);
    if (p.isNull())
        return QStringLiteral("o protocolo de autorização não pôde ser lido: %1").arg(erro);
    const QString naChave = conferirChave(p.elementText(QString::fromLatin1(elementoChave)), chave, elementoChave);
    if (!naChave.isEmpty())
        return QStringLiteral("no protocolo, %1").arg(naChave);
    if (p.elementText(QStringLiteral("nProt")).trimmed().isEmpty())
        return QStringLiteral("o protocolo de autorização do documento %1 não tem número (nProt).").arg(chave);
    const QString digVal = p.elementText(QStringLiteral("digVal")).trimmed();
    if (digVal.isEmpty())
        return QStringLiteral("o protocolo de autorização do documento %1 não traz o digVal.").arg(chave);
    for (const QString &d : digests)
        if (!d.isEmpty() && d == digVal)
            return QString();
    return QStringLiteral("o digVal do protocolo (%1) não é o DigestValue do documento assinado (%2): a autorização é "
                          "de outro conteúdo.")
        .arg(digVal, digests.value(0));
}

RespostaDoServico lerResposta(const frota::fiscal::SoapResult &s, const QString &servico, const QString &raiz,
                              const QString &ns)
{
    RespostaDoServico r;
    const auto inesperada = [&r](const QString &detalhe) {
        r.erro = respostaInesperada(detalhe);
        r.inesperada = true;
        return std::move(r);
    };
    if (!s.ok) {
        // HTTP 200 that is no SOAP message (an HTML page, an empty body): not the service.
        if (s.httpStatus == 200 && s.faultCode.isEmpty() && s.faultReason.isEmpty())
            return inesperada(s.error);
        r.erro = s.error;
        return r;
    }
    QString erro;
    XmlDocument doc = XmlDocument::parse(s.result, &erro);
    if (doc.isNull())
        return inesperada(QStringLiteral("a resposta do serviço %1 não pôde ser lida: %2").arg(servico, erro));
    if (erro = conferirRaiz(doc, {raiz}, ns); !erro.isEmpty())
        return inesperada(QStringLiteral("o serviço %1 %2").arg(servico, erro));
    // The answer's own status is its first cStat (a protocol inside it comes after).
    if (doc.elementText(QStringLiteral("cStat")).trimmed().toInt() == 0)
        return inesperada(QStringLiteral("a resposta do serviço %1 não tem o código de situação (cStat).").arg(servico));
    r.documento = std::move(doc);
    return r;
}

QString conferirProtocolo(const QByteArray &protocolo, const QString &chave, int cStat, const QStringList &digests,
                          const char *elementoChave)
{
    if (!protocolo.isEmpty()) {
        QString erro;
        const QString naChave =
            XmlDocument::parse(protocolo, &erro).elementText(QString::fromLatin1(elementoChave));
        if (const QString diferente = conferirChave(naChave, chave, elementoChave); !diferente.isEmpty())
            return QStringLiteral("no protocolo, %1").arg(diferente);
    }
    if (situacaoDoStatus(cStat) == Situacao::Autorizada)
        return conferirAutorizacao(protocolo, chave, digests, elementoChave);
    return QString();
}

QString digestDoDocumento(const QByteArray &xml)
{
    QString erro;
    const XmlDocument doc = XmlDocument::parse(XmlDocument::withoutDeclaration(xml), &erro);
    return doc.isNull() ? QString() : doc.elementText(QStringLiteral("DigestValue")).trimmed();
}
