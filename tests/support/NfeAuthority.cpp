#include "support/NfeAuthority.h"

#include <QDateTime>

#include "platform/fiscal/Xml.h"

namespace frota::test {

namespace {

constexpr char kNfeNs[] = "http://www.portalfiscal.inf.br/nfe";
constexpr char kVerAplic[] = "FROTA-TESTE-4.00";

QByteArray escaped(const QString &text)
{
    return text.toHtmlEscaped().toUtf8();
}

QByteArray element(const char *name, const QString &value)
{
    return QByteArray("<") + name + '>' + escaped(value) + "</" + name + '>';
}

QByteArray element(const char *name, int value)
{
    return element(name, QString::number(value));
}

const ScenarioInfo kScenarios[] = {
    {"autoriza", "consulta 217 até o envio; o envio (síncrono) autoriza com 100; depois a consulta acha 100"},
    {"ja-autorizada", "a consulta já acha o documento autorizado (100); sem o documento, que a autoridade não "
                      "recebeu, o protocolo vem sem digVal e o programa recusa a resposta"},
    {"fora-de-prazo", "a consulta acha o documento autorizado fora de prazo (150); sem digVal, como ja-autorizada"},
    {"cancelada", "a consulta acha o documento cancelado (101)"},
    {"denegada", "o envio responde uso denegado (302); a consulta passa a achar 302"},
    {"rejeita", "o envio responde lote processado (104) com a rejeição 778 do documento"},
    {"duplicidade", "o envio responde 539: duplicidade com diferença na chave, com a chave existente"},
    {"assincrona", "o envio responde 103 com recibo; o recibo dá 105 na primeira consulta e 104 + 100 depois"},
    {"lenta", "o envio só é respondido após 35 s (depois do tempo de espera), mas o documento fica autorizado"},
    {"falha", "toda chamada responde HTTP 500 com SOAP Fault"},
    {"numero-usado", "a inutilização responde 241 (um número da faixa já foi utilizado)"},
    {"inutilizacao-repetida", "a inutilização responde 563 (já existe pedido para a faixa)"},
    {"inutilizacao-rejeitada", "a inutilização responde 252 (ambiente informado diverge do de recebimento)"},
    {"inutilizacao-lenta", "a inutilização só é respondida (102) após 35 s, depois do tempo de espera"},
};

int cUfOf(const QString &key, int fallback = 35)
{
    bool ok = false;
    const int value = key.left(2).toInt(&ok);
    return ok ? value : fallback;
}

// Protocol (15 digits): 1, the state, the year, a sequence; receipt (15 digits): the state, the
// year, a sequence.
QString protocolNumber(int cUF, int sequence)
{
    return QStringLiteral("1%1%2").arg(cUF, 2, 10, QLatin1Char('0')).arg(250000000000LL + sequence, 12, 10, QLatin1Char('0'));
}

QString receiptNumber(int cUF, int sequence)
{
    return QStringLiteral("%1%2").arg(cUF, 2, 10, QLatin1Char('0')).arg(2500000000000LL + sequence, 13, 10, QLatin1Char('0'));
}

} // namespace

QString NfeAnswers::now()
{
    return QDateTime::currentDateTimeUtc().toOffsetFromUtc(-3 * 3600).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"))
           + QStringLiteral("-03:00");
}

QByteArray NfeAnswers::protNFe(int tpAmb, const QString &key, int cStat, const QString &reason, const QString &protocol,
                               const QByteArray &digestValue)
{
    QByteArray xml = "<protNFe versao=\"4.00\"><infProt>" + element("tpAmb", tpAmb) + element("verAplic", kVerAplic)
                     + element("chNFe", key) + element("dhRecbto", now());
    if (!protocol.isEmpty())
        xml += element("nProt", protocol);
    if (!digestValue.isEmpty())
        xml += element("digVal", QString::fromLatin1(digestValue));
    xml += element("cStat", cStat) + element("xMotivo", reason) + "</infProt></protNFe>";
    return xml;
}

QByteArray NfeAnswers::retConsSitNFe(int tpAmb, const QString &key, int cStat, const QString &reason,
                                     const QByteArray &protNFe)
{
    return QByteArray("<retConsSitNFe xmlns=\"") + kNfeNs + "\" versao=\"4.00\">" + element("tpAmb", tpAmb)
           + element("verAplic", kVerAplic) + element("cStat", cStat) + element("xMotivo", reason)
           + element("cUF", cUfOf(key)) + element("dhRecbto", now()) + element("chNFe", key) + protNFe
           + "</retConsSitNFe>";
}

QByteArray NfeAnswers::retEnviNFe(int tpAmb, int cUF, int cStat, const QString &reason, const QByteArray &protNFe,
                                  const QString &receipt, int averageSeconds)
{
    QByteArray xml = QByteArray("<retEnviNFe xmlns=\"") + kNfeNs + "\" versao=\"4.00\">" + element("tpAmb", tpAmb)
                     + element("verAplic", kVerAplic) + element("cStat", cStat) + element("xMotivo", reason)
                     + element("cUF", cUF) + element("dhRecbto", now());
    if (!receipt.isEmpty())
        xml += "<infRec>" + element("nRec", receipt) + element("tMed", averageSeconds) + "</infRec>";
    else
        xml += protNFe;
    return xml + "</retEnviNFe>";
}

QByteArray NfeAnswers::retConsReciNFe(int tpAmb, int cUF, const QString &receipt, int cStat, const QString &reason,
                                      const QByteArray &protNFe)
{
    return QByteArray("<retConsReciNFe xmlns=\"") + kNfeNs + "\" versao=\"4.00\">" + element("tpAmb", tpAmb)
           + element("verAplic", kVerAplic) + element("nRec", receipt) + element("cStat", cStat)
           + element("xMotivo", reason) + element("cUF", cUF) + element("dhRecbto", now()) + protNFe
           + "</retConsReciNFe>";
}

QByteArray NfeAnswers::retInutNFe(int tpAmb, int cUF, int cStat, const QString &reason, const QString &protocol,
                                  const QByteArray &range)
{
    QByteArray xml = QByteArray("<retInutNFe xmlns=\"") + kNfeNs + "\" versao=\"4.00\"><infInut>" + element("tpAmb", tpAmb)
                     + element("verAplic", kVerAplic) + element("cStat", cStat) + element("xMotivo", reason)
                     + element("cUF", cUF) + range + element("dhRecbto", now());
    if (!protocol.isEmpty())
        xml += element("nProt", protocol);
    return xml + "</infInut></retInutNFe>";
}

QByteArray NfeAnswers::retConsStatServ(int tpAmb, int cUF, int cStat, const QString &reason)
{
    return QByteArray("<retConsStatServ xmlns=\"") + kNfeNs + "\" versao=\"4.00\">" + element("tpAmb", tpAmb)
           + element("verAplic", kVerAplic) + element("cStat", cStat) + element("xMotivo", reason)
           + element("cUF", cUF) + element("dhRecbto", now()) + element("tMed", 1) + "</retConsStatServ>";
}

QString NfeAnswers::withCheckDigit(const QString &key)
{
    const QString base = key.left(43);
    int sum = 0;
    int weight = 2;
    for (int i = base.size() - 1; i >= 0; --i) {
        sum += base[i].digitValue() * weight;
        weight = weight == 9 ? 2 : weight + 1;
    }
    const int rest = sum % 11;
    return base + QString::number(rest < 2 ? 0 : 11 - rest);
}

QStringList NfeScenario::names()
{
    return scenarioNames(kScenarios);
}

QString NfeScenario::describe(const QString &name)
{
    return scenarioDescription(kScenarios, name);
}

NfeScenario::NfeScenario(const QString &name)
    : m_name(names().contains(name) ? name : QStringLiteral("autoriza"))
{
}

QString NfeScenario::lastSummary() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_last;
}

QByteArray NfeScenario::authorise(int tpAmb, const QString &key, const QByteArray &digest, int cStat, const QString &reason)
{
    const QString protocol = protocolNumber(cUfOf(key), ++m_sequence);
    const QByteArray prot = NfeAnswers::protNFe(tpAmb, key, cStat, reason, protocol, digest);
    m_decided[key] = prot;
    return prot;
}

void NfeScenario::holds(const QByteArray &signedDocument, int cStat)
{
    using frota::fiscal::XmlDocument;
    QString error;
    const XmlDocument doc = XmlDocument::parse(XmlDocument::withoutDeclaration(signedDocument), &error);
    const auto *inf = doc.isNull() ? nullptr : doc.findElement(QStringLiteral("infNFe"));
    if (!inf)
        return;
    const QString key = XmlDocument::attribute(inf, QStringLiteral("Id")).mid(3);
    const int tpAmb = doc.elementText(QStringLiteral("tpAmb")).toInt() == 1 ? 1 : 2;
    std::lock_guard<std::mutex> lock(m_mutex);
    authorise(tpAmb, key, doc.elementText(QStringLiteral("DigestValue")).toLatin1(), cStat,
              cStat == 150 ? QStringLiteral("Autorizado o uso da NF-e, autorização fora de prazo")
                           : QStringLiteral("Autorizado o uso da NF-e"));
}

AuthorityAnswer NfeScenario::answer(const AuthorityRequest &request)
{
    using frota::fiscal::XmlDocument;
    const QByteArray wsdl = LoopbackAuthority::requestNamespace(request.body);
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_name == QLatin1String("falha")) {
        m_last = QStringLiteral("HTTP 500");
        return LoopbackAuthority::fault(500, QStringLiteral("soap:Receiver"),
                                        QStringLiteral("Server was unable to process request. ---> Erro interno do servidor"));
    }
    QString parseError;
    const XmlDocument doc = XmlDocument::parse(request.body, &parseError);
    if (doc.isNull()) {
        m_last = QStringLiteral("pedido ilegível");
        return LoopbackAuthority::fault(400, QStringLiteral("soap:Sender"), parseError);
    }
    const int tpAmb = doc.elementText(QStringLiteral("tpAmb")).toInt() == 1 ? 1 : 2;
    auto reply = [&](const QString &service, int cStat, const QByteArray &message) {
        m_last = QStringLiteral("%1 %2").arg(service).arg(cStat);
        return LoopbackAuthority::soap(message, wsdl);
    };

    if (doc.findElement(QStringLiteral("consSitNFe"))) {
        const QString key = doc.elementText(QStringLiteral("chNFe"));
        const auto decided = m_decided.find(key);
        if (decided != m_decided.end()) {
            const XmlDocument prot = XmlDocument::parse(decided->second, &parseError);
            const int cStat = prot.elementText(QStringLiteral("cStat")).toInt();
            return reply(QStringLiteral("consulta"), cStat,
                         NfeAnswers::retConsSitNFe(tpAmb, key, cStat, prot.elementText(QStringLiteral("xMotivo")),
                                                   decided->second));
        }
        if (m_name == QLatin1String("ja-autorizada") || m_name == QLatin1String("fora-de-prazo")) {
            const bool late = m_name == QLatin1String("fora-de-prazo");
            const int cStat = late ? 150 : 100;
            const QString reason = late ? QStringLiteral("Autorizado o uso da NF-e, autorização fora de prazo")
                                        : QStringLiteral("Autorizado o uso da NF-e");
            const QByteArray prot = authorise(tpAmb, key, QByteArray(), cStat, reason);
            return reply(QStringLiteral("consulta"), cStat, NfeAnswers::retConsSitNFe(tpAmb, key, cStat, reason, prot));
        }
        if (m_name == QLatin1String("cancelada")) {
            const QByteArray prot = NfeAnswers::protNFe(tpAmb, key, 100, QStringLiteral("Autorizado o uso da NF-e"),
                                                        QStringLiteral("135250000000001"));
            return reply(QStringLiteral("consulta"), 101,
                         NfeAnswers::retConsSitNFe(tpAmb, key, 101, QStringLiteral("Cancelamento de NF-e homologado"), prot));
        }
        return reply(QStringLiteral("consulta"), 217,
                     NfeAnswers::retConsSitNFe(tpAmb, key, 217,
                                               QStringLiteral("Rejeição: NF-e não consta na base de dados da SEFAZ")));
    }

    if (const auto *infNFe = doc.findElement(QStringLiteral("infNFe")); infNFe && doc.findElement(QStringLiteral("enviNFe"))) {
        const QString key = XmlDocument::attribute(infNFe, QStringLiteral("Id")).mid(3);
        const int cUF = cUfOf(key);
        const QByteArray digest = doc.elementText(QStringLiteral("DigestValue")).toLatin1();
        const bool synchronous = doc.elementText(QStringLiteral("indSinc")) == QLatin1String("1");
        if (!synchronous && m_name != QLatin1String("assincrona"))
            return reply(QStringLiteral("envio"), 452,
                         NfeAnswers::retEnviNFe(tpAmb, cUF, 452,
                                                QStringLiteral("Rejeição: Solicitada resposta assíncrona para Lote com "
                                                               "somente 1 (uma) NF-e")));
        if (m_name == QLatin1String("assincrona")) {
            const QString receipt = receiptNumber(cUF, ++m_sequence);
            m_receipts[receipt] = key;
            m_polls[receipt] = 0;
            m_pending[receipt] = QByteArray();
            const QByteArray prot = authorise(tpAmb, key, digest, 100, QStringLiteral("Autorizado o uso da NF-e"));
            m_decided.erase(key);   // known only once the receipt is processed
            m_pending[receipt] = prot;
            return reply(QStringLiteral("envio"), 103,
                         NfeAnswers::retEnviNFe(tpAmb, cUF, 103, QStringLiteral("Lote recebido com sucesso"),
                                                QByteArray(), receipt, 1));
        }
        if (m_name == QLatin1String("denegada")) {
            const QByteArray prot = authorise(tpAmb, key, digest, 302,
                                              QStringLiteral("Uso Denegado: Irregularidade fiscal do destinatário"));
            return reply(QStringLiteral("envio"), 302,
                         NfeAnswers::retEnviNFe(tpAmb, cUF, 104, QStringLiteral("Lote processado"), prot));
        }
        if (m_name == QLatin1String("rejeita")) {
            const QByteArray prot = NfeAnswers::protNFe(tpAmb, key, 778,
                                                        QStringLiteral("Rejeição: Informado NCM inexistente [nItem:1]"));
            return reply(QStringLiteral("envio"), 778,
                         NfeAnswers::retEnviNFe(tpAmb, cUF, 104, QStringLiteral("Lote processado"), prot));
        }
        if (m_name == QLatin1String("duplicidade")) {
            QString existing = key;
            existing.replace(35, 8, QStringLiteral("87654321"));   // another cNF
            existing = NfeAnswers::withCheckDigit(existing);
            const QByteArray prot = NfeAnswers::protNFe(
                tpAmb, key, 539,
                QStringLiteral("Rejeição: Duplicidade de NF-e, com diferença na Chave de Acesso [chNFe:%1][nRec:%2]")
                    .arg(existing, receiptNumber(cUF, 1)));
            return reply(QStringLiteral("envio"), 539,
                         NfeAnswers::retEnviNFe(tpAmb, cUF, 104, QStringLiteral("Lote processado"), prot));
        }
        const QByteArray prot = authorise(tpAmb, key, digest, 100, QStringLiteral("Autorizado o uso da NF-e"));
        AuthorityAnswer answer = reply(QStringLiteral("envio"), 100,
                                       NfeAnswers::retEnviNFe(tpAmb, cUF, 104, QStringLiteral("Lote processado"), prot));
        if (m_name == QLatin1String("lenta"))
            answer.delayMs = 35000;
        return answer;
    }

    if (doc.findElement(QStringLiteral("consReciNFe"))) {
        const QString receipt = doc.elementText(QStringLiteral("nRec"));
        const int cUF = cUfOf(receipt);
        const auto known = m_receipts.find(receipt);
        if (known == m_receipts.end())
            return reply(QStringLiteral("recibo"), 106,
                         NfeAnswers::retConsReciNFe(tpAmb, cUF, receipt, 106, QStringLiteral("Lote não localizado")));
        if (m_polls[receipt]++ == 0)
            return reply(QStringLiteral("recibo"), 105,
                         NfeAnswers::retConsReciNFe(tpAmb, cUF, receipt, 105, QStringLiteral("Lote em processamento")));
        m_decided[known->second] = m_pending[receipt];
        return reply(QStringLiteral("recibo"), 104,
                     NfeAnswers::retConsReciNFe(tpAmb, cUF, receipt, 104, QStringLiteral("Lote processado"),
                                                m_pending[receipt]));
    }

    if (doc.findElement(QStringLiteral("inutNFe"))) {
        const int cUF = doc.elementText(QStringLiteral("cUF")).toInt();
        // The range as asked, as the authorities echo it.
        QByteArray range;
        for (const char *name : {"ano", "CNPJ", "mod", "serie", "nNFIni", "nNFFin"})
            if (const QString value = doc.elementText(QString::fromLatin1(name)); !value.isEmpty())
                range += element(name, value);
        if (m_name == QLatin1String("numero-usado"))
            return reply(QStringLiteral("inutilizacao"), 241,
                         NfeAnswers::retInutNFe(tpAmb, cUF, 241, QStringLiteral("Rejeição: Um número da faixa já foi utilizado"),
                                                QString(), range));
        if (m_name == QLatin1String("inutilizacao-repetida"))
            return reply(QStringLiteral("inutilizacao"), 563,
                         NfeAnswers::retInutNFe(tpAmb, cUF, 563,
                                                QStringLiteral("Rejeição: Já existe pedido de Inutilização com a mesma "
                                                               "faixa de inutilização"),
                                                QString(), range));
        if (m_name == QLatin1String("inutilizacao-rejeitada"))
            return reply(QStringLiteral("inutilizacao"), 252,
                         NfeAnswers::retInutNFe(tpAmb, cUF, 252,
                                                QStringLiteral("Rejeição: Ambiente informado diverge do Ambiente de recebimento"),
                                                QString(), range));
        AuthorityAnswer answer =
            reply(QStringLiteral("inutilizacao"), 102,
                  NfeAnswers::retInutNFe(tpAmb, cUF, 102, QStringLiteral("Inutilização de número homologado"),
                                         protocolNumber(cUF, ++m_sequence), range));
        if (m_name == QLatin1String("inutilizacao-lenta"))
            answer.delayMs = 35000;
        return answer;
    }

    if (doc.findElement(QStringLiteral("consStatServ"))) {
        const int cUF = doc.elementText(QStringLiteral("cUF")).toInt();
        return reply(QStringLiteral("status"), 107, NfeAnswers::retConsStatServ(tpAmb, cUF, 107, QStringLiteral("Serviço em Operação")));
    }

    m_last = QStringLiteral("serviço desconhecido");
    return LoopbackAuthority::fault(500, QStringLiteral("soap:Receiver"),
                                    QStringLiteral("Serviço não simulado pela autoridade de teste"));
}

} // namespace frota::test
