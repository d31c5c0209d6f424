#pragma once
// What an answer of the authorizer must be before the fiscal module acts on it, shared by the
// NF-e and the CT-e services. A wrong address, a proxy's page or a broken answer never writes
// a fiscal state: each check gives an empty text when the answer is the one the call expects,
// else what did not match, which the services turn into a failed call whose reason begins
// "Resposta inesperada da autorizadora: ".
//
//   QString erro = conferirRaiz(doc, {QStringLiteral("retConsSitNFe")}, kNamespaceNFe);
//   if (erro.isEmpty()) erro = conferirChave(chNFe, chave, "chNFe");
//   if (!erro.isEmpty()) { r.respondeu = false; r.inesperada = true; r.erro = respostaInesperada(erro); }
//
// This is not the verification of the authorizer's own signature (none of these answers is
// read as signed); it is the agreement of the answer with the request and the document.
//
// The NF-e's and the CT-e's services accept an answer the same way:
//
//   const RespostaDoServico lida = lerResposta(soap, servico, QStringLiteral("retCTe"), kNamespaceCTe);
//   if (!respostaLida(r, lida)) return r;
//   ... read the fields ...
//   if (const QString erro = conferirProtocolo(protocolo, chave, cStat, digests, "chCTe"); !erro.isEmpty())
//       tratarComoInesperada(r, erro);

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "platform/fiscal/Xml.h"

namespace frota::fiscal {
struct SoapResult;
}

inline const QString kNamespaceNFe = QStringLiteral("http://www.portalfiscal.inf.br/nfe");
inline const QString kNamespaceCTe = QStringLiteral("http://www.portalfiscal.inf.br/cte");

// What a status of a document (cStat of its protocol or of a consultation) says of it.
enum class Situacao { Autorizada, Cancelada, Denegada, Outra };
// 100, 150 authorised; 101, 151, 155 cancelled; 110, 205, 301, 302, 303 denied; any other.
Situacao situacaoDoStatus(int cStat);

// "Resposta inesperada da autorizadora: " + what did not match.
QString respostaInesperada(const QString &detalhe);

// The answer's root element is one of `nomes`, in namespace `ns`.
QString conferirRaiz(const frota::fiscal::XmlDocument &resposta, const QStringList &nomes, const QString &ns);
// The key the answer names (its element `elemento`) is the document's; a missing key is a
// mismatch.
QString conferirChave(const QString &naResposta, const QString &doDocumento, const char *elemento);
// An authorisation: its protocol (protNFe or protCTe, as received) is there, for this key, with a
// protocol number and a digVal equal to one of `digests` (the DigestValue of the document as
// signed, and of the one stored as authorised, when there is one).
QString conferirAutorizacao(const QByteArray &protocolo, const QString &chave, const QStringList &digests,
                            const char *elementoChave);

// An answer of a service: its message when it is the service's, else why not. A transport
// failure (no answer, an HTTP error, a SOAP Fault) is only a failure; an answer that came but is
// not the service's (HTTP 200 that is no SOAP message, a message that cannot be read, another
// root element or namespace, no status code) is also `inesperada`, its reason beginning
// "Resposta inesperada da autorizadora: ".
struct RespostaDoServico {
    frota::fiscal::XmlDocument documento;   // null when there is nothing to act upon
    QString erro;
    bool inesperada = false;
};
// `raiz` the root element the service answers with, in namespace `ns`.
RespostaDoServico lerResposta(const frota::fiscal::SoapResult &s, const QString &servico, const QString &raiz,
                              const QString &ns);

// True when `lida` holds the service's message; else its failure goes into the result of the
// NF-e's or the CT-e's services (erro, inesperada) and false comes back.
template <typename Resultado>
bool respostaLida(Resultado &r, const RespostaDoServico &lida)
{
    if (!lida.documento.isNull())
        return true;
    r.erro = lida.erro;
    r.inesperada = lida.inesperada;
    return false;
}

// The protocol an answer carries (empty: none) is of this key; when the document's status
// `cStat` is an authorisation, the protocol is one of this very content (conferirAutorizacao).
// Empty when it agrees, else what did not match.
QString conferirProtocolo(const QByteArray &protocolo, const QString &chave, int cStat, const QStringList &digests,
                          const char *elementoChave);

// A result of the NF-e's or the CT-e's services turned into a failed call: an answer came, but
// nothing of it is to be acted upon.
template <typename Resultado>
void tratarComoInesperada(Resultado &r, const QString &detalhe)
{
    r.respondeu = false;
    r.inesperada = true;
    r.erro = respostaInesperada(detalhe);
}

// The DigestValue of a signed document (an NFe, a CTe or their proc); empty when it has none.
QString digestDoDocumento(const QByteArray &xml);

// After a send that got no answer to act upon (a time-out, a broken or unexpected answer) the
// authorizer may have the document all the same: its situation, consulted by key with the
// digest of the document sent, decides. A consultation that finds it in a known situation takes
// the send's place (`manter(consulta, envio)` carries over what the caller keeps of the send);
// else the send's result comes back with what the consultation said added to its reason. The
// NF-e's and the CT-e's services and results alike.
template <typename Servicos, typename Resultado, typename Manter>
Resultado situacaoDepoisDoEnvio(Servicos &ws, const QString &chave, const QString &digest, Resultado envio, Manter manter)
{
    if (envio.respondeu || !(envio.enviado || envio.tempoEsgotado))
        return envio;
    Resultado depois = ws.consultar(chave, {digest});
    if (depois.respondeu && situacaoDoStatus(depois.cStat) != Situacao::Outra) {
        manter(depois, envio);
        return depois;
    }
    envio.erro += depois.respondeu ? QStringLiteral(" A consulta seguinte respondeu %1 - %2.").arg(depois.cStat).arg(depois.xMotivo)
                                   : QStringLiteral(" A consulta seguinte também falhou: %1").arg(depois.erro);
    return envio;
}
