#pragma once
// The CT-e 4.00 web services of the authorizer, over the SOAP client of the fiscal layer:
// consultation of a CT-e by its key (CTeConsultaV4) and synchronous transmission of one signed
// CT-e (CTeRecepcaoSincV4: the CTe element compressed with gzip and sent in base64). Addresses
// come from the endpoint table.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace frota::fiscal {
class EndpointTable;
class SoapClient;
}

struct ResultadoCTe {
    bool respondeu = false;     // the authorizer answered with a message that could be read
    QString erro;               // why not (Portuguese); empty when it answered
    bool inesperada = false;    // an answer came, but not the one of this call for this CT-e
    bool tempoEsgotado = false;
    bool enviado = false;       // the request left the program
    QByteArray retornoWS;       // the extracted answer (retCTe, retConsSitCTe) as received
    QByteArray retWS;           // the whole web-service return (SOAP envelope)
    int tpAmb = 0;
    QString verAplic;
    int cStat = 0;              // of the CT-e (protCTe) when there is a protocol, else of the answer
    QString xMotivo;
    int cStatRetorno = 0;       // of the answer itself
    QString motivoRetorno;
    int cUF = 0;
    QString xMsg;               // the service's message (infFisco/xMsg)
    QString nRec;               // receipt (none in the synchronous service)
    QString nProt;
    QString digVal;
    QString chCTe;
    QByteArray protCTe;         // the protocol element, standalone, as received
};

class CTeServicos {
public:
    // `uf` the company's state, `tpAmb` 1 production, 2 homologation. The client and the table
    // must outlive the object.
    CTeServicos(frota::fiscal::SoapClient &cliente, const frota::fiscal::EndpointTable &enderecos, const QString &uf,
                int tpAmb);

    // Every answer is checked as the NF-e's are (RespostaAutorizadora.h): the message of the
    // service called in the CT-e namespace, a protocol for this key, an authorisation (100,
    // 150) with its number and the digest of the document; anything else is a failed call
    // (respondeu false, inesperada true).

    // The situation of the CT-e with this key; `digests` as for the NF-e's consultation.
    ResultadoCTe consultar(const QString &chave, const QStringList &digests);
    // One signed CT-e (its CTe element as text, with or without declaration).
    ResultadoCTe enviar(const QByteArray &cteAssinado, const QString &chave);

    // The authorised CT-e: CTe and protCTe inside cteProc, with the XML declaration.
    static QByteArray cteProc(const QByteArray &cte, const QByteArray &protCTe);

    // The messages as sent inside cteDadosMsg.
    static QByteArray pedidoConsulta(int tpAmb, const QString &chave);
    static QByteArray pedidoEnvio(const QByteArray &cteAssinado);   // gzip + base64

    // The 44-digit key an authority names in a "duplicate with a different key" rejection
    // ("... [chCTe: 3524...]"); empty when the reason names none.
    static QString chaveDuplicada(const QString &xMotivo);

private:
    ResultadoCTe chamar(const QString &servico, const QString &metodo, const QByteArray &mensagem, const QString &arquivo,
                        const QString &resposta, const QString &chave, const QStringList &digests);

    frota::fiscal::SoapClient &m_cliente;
    const frota::fiscal::EndpointTable &m_enderecos;
    QString m_uf;
    int m_tpAmb;
};
