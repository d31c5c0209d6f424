#include "fiscal/RespostaAutorizadora.h"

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

QString digestDoDocumento(const QByteArray &xml)
{
    QString erro;
    const XmlDocument doc = XmlDocument::parse(XmlDocument::withoutDeclaration(xml), &erro);
    return doc.isNull() ? QString() : doc.elementText(QStringLiteral("DigestValue")).trimmed();
}
