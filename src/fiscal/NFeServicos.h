#pragma once
// The NF-e / NFC-e 4.00 web services of the authorizer, over the SOAP client of the fiscal layer:
// consultation of a document by its key (NFeConsultaProtocolo4) and transmission of one signed
// document (NFeAutorizacao4, batch 1, synchronous answer), with the consultation of the receipt
// (NFeRetAutorizacao4) when the authorizer answers 103 all the same; voiding of a range of
// numbers (NFeInutilizacao4). Addresses come from the
// endpoint table; the waits between the receipt's queries go through a function that tests
// replace.

#include <functional>

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace frota::fiscal {
class EndpointTable;
class SoapClient;
}

struct ResultadoNFe {
    bool respondeu = false;     // the authorizer answered with a message that could be read
    QString erro;               // why not (Portuguese); empty when it answered
    bool inesperada = false;    // an answer came, but not the one of this call for this document
    bool tempoEsgotado = false; // no answer within the time-out
    bool enviado = false;       // the request left the program (the authorizer may have it)
    int cStat = 0;              // status of the document (protNFe), else of the answer
    QString xMotivo;
    int cStatLote = 0;          // status of the answer itself (batch or consultation)
    QString motivoLote;
    QString nRec;               // receipt of an asynchronous batch
    QString nProt;              // protocol of authorisation (or denial)
    QString digVal;             // digest of the document the protocol is for
    QString dhRecbto;
    QString chNFe;
    QByteArray protNFe;         // the protocol element, standalone, as received
    QByteArray retorno;         // the answer's message (retConsSitNFe, retEnviNFe ...) as received
    QString arquivoPedido;      // copies of the SOAP request and answer (empty when none)
    QString arquivoResposta;
};

class NFeServicos {
public:
    struct Esperas {
        int primeiraMs = 15000;     // before the first query of a receipt
        int intervaloMs = 3000;     // between the next ones
        int tentativas = 5;         // queries of a receipt
        bool ajustarPorTMed = true; // the first wait becomes the authorizer's average time (tMed)
    };

    // `modelo` 55 or 65; `uf` the company's state; `tpAmb` 1 production, 2 homologation; `cUF`
    // its IBGE code. The client and the table must outlive the object.
    NFeServicos(frota::fiscal::SoapClient &cliente, const frota::fiscal::EndpointTable &enderecos, int modelo,
                const QString &uf, int tpAmb);

    void setEsperas(const Esperas &esperas) { m_esperas = esperas; }
    // Waits `ms` milliseconds (default: sleeps).
    void setEsperar(std::function<void(int ms)> esperar) { m_esperar = std::move(esperar); }

    // Every answer is checked before it is returned as answered (RespostaAutorizadora.h): the
    // message of the service called, in the NF-e namespace, for this document; anything else
    // is a failed call (respondeu false, inesperada true) whose erro says what did not match.

    // The situation of the document with this key. An authorisation (100, 150) must carry the
    // protocol of this key whose digVal is one of `digests` (the document's DigestValue).
    ResultadoNFe consultar(const QString &chave, const QStringList &digests);
    // Sends one signed document (its NFe element as text, without declaration); an
    // authorisation must carry the digest of this very document.
    ResultadoNFe enviar(const QByteArray &nfeAssinada, const QString &chave);

    // Sends one signed voiding request (inutNFe, without declaration); `id` names the copies. A
    // voiding (102) must carry its protocol number and the range asked.
    ResultadoNFe inutilizar(const QByteArray &inutAssinado, const QString &id);

    // A range of numbers to void.
    struct Inutilizacao {
        int tpAmb = 2;
        int cUF = 0;
        int ano = 0;            // two digits (the year's last two)
        QString cnpj;           // 14 digits
        int modelo = 55;
        int serie = 0;
        int numeroInicial = 0;
        int numeroFinal = 0;
        QString justificativa;  // 15 to 255 characters
    };
    // "ID" + cUF + year + CNPJ + model + series (3 digits) + first and last number (9 digits).
    static QString idInutilizacao(const Inutilizacao &i);
    // The voiding request, unsigned (inutNFe 4.00 with infInut and its Id).
    static QByteArray pedidoInutilizacao(const Inutilizacao &i);
    // The voiding with its answer: ProcInutNFe holding the signed request and the retInutNFe,
    // with the XML declaration. Empty when the answer holds no retInutNFe.
    static QByteArray procInutNFe(const QByteArray &inutAssinado, const QByteArray &retorno);

    // The authorised document: NFe and protNFe inside nfeProc, with the XML declaration. The
    // two parts are taken byte for byte.
    static QByteArray nfeProc(const QByteArray &nfe, const QByteArray &protNFe);

    // The SOAP requests as sent (without envelope), for tests and the benchmark.
    static QByteArray pedidoConsulta(int tpAmb, const QString &chave);
    static QByteArray pedidoEnvio(const QByteArray &nfeAssinada, const QString &idLote = QStringLiteral("1"));

private:
    // `resposta` the root element the service answers with.
    ResultadoNFe chamar(const QString &servico, const QString &metodo, const QByteArray &mensagem,
                        const QString &arquivo, const QString &resposta);
    // The answer about one document: the key it names, and its authorisation's protocol.
    static void conferirDocumento(ResultadoNFe &r, const QString &chave, const QStringList &digests);
    void lerProtocolo(ResultadoNFe &r) const;

    frota::fiscal::SoapClient &m_cliente;
    const frota::fiscal::EndpointTable &m_enderecos;
    int m_modelo;
    QString m_uf;
    int m_tpAmb;
    Esperas m_esperas;
    std::function<void(int)> m_esperar;
};
