#include "support/CteAuthority.h"

#include <zlib.h>

#include <QDateTime>

#include "platform/fiscal/Certificate.h"
#include "platform/fiscal/Xml.h"
#include "platform/fiscal/XmlSigner.h"
#include "support/NfeAuthority.h"
#include "support/TestPki.h"

namespace frota::test {

namespace {

constexpr char kCteNs[] = "http://www.portalfiscal.inf.br/cte";
constexpr char kVerAplic[] = "FROTA-TESTE-CTE-4.00";

QByteArray element(const char *name, const QString &value)
{
    return QByteArray("<") + name + '>' + value.toHtmlEscaped().toUtf8() + "</" + name + '>';
}

QByteArray element(const char *name, int value)
{
    return element(name, QString::number(value));
}

const ScenarioInfo kScenarios[] = {
    {"autoriza", "consulta 217 até o envio; o envio síncrono (CT-e em gzip + base64) autoriza com 100; depois a "
                 "consulta acha 100"},
    {"ja-autorizada", "a consulta já acha o CT-e autorizado (100); nada é enviado; sem o documento, que a "
                      "autoridade não recebeu, o protocolo vem sem digVal e o programa recusa a resposta"},
    {"duplicidade", "o envio responde 539: duplicidade com diferença na chave, com a chave existente (cCT 31234567), "
                    "que a consulta passa a achar autorizada"},
    {"rejeita", "o envio responde 215 (falha no schema XML)"},
    {"lenta", "o envio só é respondido após 3 s, e o CT-e fica autorizado (com frota.ini [CTe] TimeOut abaixo de "
              "3000, a resposta chega depois do tempo de espera)"},
    {"consulta-falha", "a consulta responde HTTP 500 com SOAP Fault; o envio autoriza com 100"},
};

int cUfOf(const QString &key)
{
    bool ok = false;
    const int v = key.left(2).toInt(&ok);
    return ok ? v : 35;
}

} // namespace

QByteArray gunzipForTests(const QByteArray &data)
{
    z_stream z{};
    if (inflateInit2(&z, 31) != Z_OK)
        return {};
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    z.avail_in = uInt(data.size());
    QByteArray out;
    char buf[8192];
    int rc = Z_OK;
    do {
        z.next_out = reinterpret_cast<Bytef *>(buf);
        z.avail_out = sizeof buf;
        rc = inflate(&z, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END)
            break;
        out.append(buf, qsizetype(sizeof buf - z.avail_out));
    } while (rc == Z_OK && (z.avail_in > 0 || z.avail_out == 0));
    inflateEnd(&z);
    return rc == Z_STREAM_END ? out : QByteArray();
}

QByteArray CteAnswers::protCTe(int tpAmb, const QString &key, int cStat, const QString &reason, const QString &protocol,
                               const QByteArray &digestValue)
{
    QByteArray xml = QByteArray("<protCTe versao=\"4.00\"><infProt>") + element("tpAmb", tpAmb) + element("verAplic", kVerAplic)
                     + element("chCTe", key) + element("dhRecbto", NfeAnswers::now());
    if (!protocol.isEmpty())
        xml += element("nProt", protocol);
    if (!digestValue.isEmpty())
        xml += element("digVal", QString::fromLatin1(digestValue));
    return xml + element("cStat", cStat) + element("xMotivo", reason) + "</infProt></protCTe>";
}

QByteArray CteAnswers::retConsSitCTe(int tpAmb, int cUF, int cStat, const QString &reason, const QByteArray &protCTe)
{
    return QByteArray("<retConsSitCTe xmlns=\"") + kCteNs + "\" versao=\"4.00\">" + element("tpAmb", tpAmb)
           + element("verAplic", kVerAplic) + element("cStat", cStat) + element("xMotivo", reason) + element("cUF", cUF)
           + protCTe + "</retConsSitCTe>";
}

QByteArray CteAnswers::retCTe(int tpAmb, int cUF, int cStat, const QString &reason, const QByteArray &protCTe)
{
    return QByteArray("<retCTe xmlns=\"") + kCteNs + "\" versao=\"4.00\">" + element("tpAmb", tpAmb) + element("cUF", cUF)
           + element("verAplic", kVerAplic) + element("cStat", cStat) + element("xMotivo", reason) + protCTe + "</retCTe>";
}

QStringList CteScenario::names()
{
    return scenarioNames(kScenarios);
}

QString CteScenario::describe(const QString &name)
{
    return scenarioDescription(kScenarios, name);
}

CteScenario::CteScenario(const QString &name) : m_name(names().contains(name) ? name : QStringLiteral("autoriza")) {}

QList<QByteArray> CteScenario::received() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_received;
}

int CteScenario::consultations() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_consultations;
}

QString CteScenario::lastProblem() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_problem;
}

QString CteScenario::lastSummary() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_last;
}

QByteArray CteScenario::authorise(int tpAmb, const QString &key, const QByteArray &digest)
{
    const QString protocol = QStringLiteral("1%1%2").arg(cUfOf(key), 2, 10, QLatin1Char('0')).arg(240000000000LL + ++m_sequence, 12, 10, QLatin1Char('0'));
    const QByteArray prot = CteAnswers::protCTe(tpAmb, key, 100, QStringLiteral("Autorizado o uso do CT-e"), protocol, digest);
    m_decided[key] = prot;
    return prot;
}

namespace {

// The digest the same CT-e would have under another key (its Id, cCT and cDV changed), signed
// with the test certificate: what an authority holding that CT-e gives in its protocol.
QByteArray digestUnderKey(const QByteArray &cte, const QString &key, const QString &otherKey)
{
    using frota::fiscal::XmlDocument;
    QByteArray text = XmlDocument::withoutDeclaration(cte);
    text.replace("Id=\"CTe" + key.toLatin1() + '"', "Id=\"CTe" + otherKey.toLatin1() + '"');
    text.replace("<cCT>" + key.mid(35, 8).toLatin1() + "</cCT>", "<cCT>" + otherKey.mid(35, 8).toLatin1() + "</cCT>");
    text.replace("<cDV>" + key.right(1).toLatin1() + "</cDV>", "<cDV>" + otherKey.right(1).toLatin1() + "</cDV>");
    const qsizetype signature = text.indexOf("<Signature");
    if (signature >= 0)
        text.remove(signature, text.indexOf("</Signature>", signature) + int(sizeof "</Signature>") - 1 - signature);
    QString error;
    XmlDocument doc = XmlDocument::parse(text, &error);
    const frota::fiscal::Certificate certificate =
        frota::fiscal::Certificate::fromPfxFile(TestPki::shared().companyPfx(), TestPki::password(), &error);
    if (doc.isNull() || certificate.isNull())
        return QByteArray();
    frota::fiscal::XmlSigner signer(certificate);
    if (!signer.sign(doc, QStringLiteral("infCte"), &error))
        return QByteArray();
    return doc.elementText(QStringLiteral("DigestValue")).toLatin1();
}

} // namespace

void CteScenario::holds(const QByteArray &signedDocument)
{
    using frota::fiscal::XmlDocument;
    QString error;
    const XmlDocument doc = XmlDocument::parse(XmlDocument::withoutDeclaration(signedDocument), &error);
    const auto *inf = doc.isNull() ? nullptr : doc.findElement(QStringLiteral("infCte"));
    if (!inf)
        return;
    const int tpAmb = doc.elementText(QStringLiteral("tpAmb")).toInt() == 1 ? 1 : 2;
    std::lock_guard<std::mutex> lock(m_mutex);
    authorise(tpAmb, XmlDocument::attribute(inf, QStringLiteral("Id")).mid(3), doc.elementText(QStringLiteral("DigestValue")).toLatin1());
}

AuthorityAnswer CteScenario::answer(const AuthorityRequest &request)
{
    using frota::fiscal::XmlDocument;
    const QByteArray wsdl = LoopbackAuthority::requestNamespace(request.body);
    std::lock_guard<std::mutex> lock(m_mutex);
    QString parseError;
    const XmlDocument envelope = XmlDocument::parse(request.body, &parseError);
    if (envelope.isNull()) {
        m_last = QStringLiteral("pedido ilegível");
        return LoopbackAuthority::fault(400, QStringLiteral("soap:Sender"), parseError);
    }
    const auto summary = [this](const char *service, int cStat) {
        m_last = QStringLiteral("%1 %2").arg(QLatin1String(service)).arg(cStat);
    };

    if (envelope.findElement(QStringLiteral("consSitCTe"))) {
        ++m_consultations;
        if (m_name == QLatin1String("consulta-falha")) {
            m_last = QStringLiteral("consulta HTTP 500");
            return LoopbackAuthority::fault(500, QStringLiteral("soap:Receiver"), QStringLiteral("Erro interno do servidor"));
        }
        const int tpAmb = envelope.elementText(QStringLiteral("tpAmb")).toInt() == 1 ? 1 : 2;
        const QString key = envelope.elementText(QStringLiteral("chCTe"));
        if (m_name == QLatin1String("ja-autorizada") && m_decided.find(key) == m_decided.end())
            authorise(tpAmb, key, QByteArray());
        const auto decided = m_decided.find(key);
        if (decided != m_decided.end()) {
            summary("consulta", 100);
            return LoopbackAuthority::soap(
                CteAnswers::retConsSitCTe(tpAmb, cUfOf(key), 100, QStringLiteral("Autorizado o uso do CT-e"), decided->second),
                wsdl, "cteConsultaCTResult");
        }
        summary("consulta", 217);
        return LoopbackAuthority::soap(
            CteAnswers::retConsSitCTe(tpAmb, cUfOf(key), 217, QStringLiteral("Rejeição: CT-e não consta na base de dados da SEFAZ")),
            wsdl, "cteConsultaCTResult");
    }

    if (wsdl.endsWith("CTeRecepcaoSincV4")) {
        // The message is the CT-e, gzip-compressed and in base64.
        const QByteArray dados = envelope.elementText(QStringLiteral("cteDadosMsg")).trimmed().toLatin1();
        const QByteArray cte = gunzipForTests(QByteArray::fromBase64(dados, QByteArray::AbortOnBase64DecodingErrors));
        const XmlDocument doc = XmlDocument::parse(cte, &parseError);
        const auto *inf = doc.isNull() ? nullptr : doc.findElement(QStringLiteral("infCte"));
        const QString key = inf ? XmlDocument::attribute(inf, QStringLiteral("Id")).mid(3) : QString();
        if (doc.isNull() || XmlDocument::localName(doc.root()) != QLatin1String("CTe") || key.size() != 44
            || !doc.findElement(QStringLiteral("SignatureValue"))) {
            m_problem = cte.isEmpty() ? QStringLiteral("a mensagem não é gzip em base64") : QStringLiteral("não é um CTe assinado");
            m_last = QStringLiteral("envio 244 (%1)").arg(m_problem);
            return LoopbackAuthority::soap(
                CteAnswers::retCTe(2, 35, 244, QStringLiteral("Rejeição: Falha na descompactação da área de dados")), wsdl,
                "cteRecepcaoResult");
        }
        m_received << cte;
        const int tpAmb = doc.elementText(QStringLiteral("tpAmb")).toInt() == 1 ? 1 : 2;
        const int cUF = cUfOf(key);
        if (m_name == QLatin1String("rejeita")) {
            summary("envio", 215);
            return LoopbackAuthority::soap(CteAnswers::retCTe(tpAmb, cUF, 215, QStringLiteral("Rejeição: Falha no schema XML")),
                                           wsdl, "cteRecepcaoResult");
        }
        if (m_name == QLatin1String("duplicidade") && m_decided.find(key) == m_decided.end()) {
            QString existing = key;
            existing.replace(35, 8, QStringLiteral("31234567"));
            existing = NfeAnswers::withCheckDigit(existing);
            if (existing != key) {
                const QByteArray prot = authorise(tpAmb, existing, digestUnderKey(cte, key, existing));
                const QString nProt = XmlDocument::parse(prot, &parseError).elementText(QStringLiteral("nProt"));
                summary("envio", 539);
                return LoopbackAuthority::soap(
                    CteAnswers::retCTe(tpAmb, cUF, 539,
                                       QStringLiteral("Rejeição: Duplicidade de CT-e com diferença na Chave de Acesso "
                                                      "[chCTe: %1][nProt:%2][dhAut:%3]")
                                           .arg(existing, nProt, NfeAnswers::now())),
                    wsdl, "cteRecepcaoResult");
            }
        }
        const QByteArray prot = authorise(tpAmb, key, doc.elementText(QStringLiteral("DigestValue")).toLatin1());
        summary("envio", 100);
        AuthorityAnswer a = LoopbackAuthority::soap(CteAnswers::retCTe(tpAmb, cUF, 100, QStringLiteral("Autorizado o uso do CT-e"), prot),
                                                    wsdl, "cteRecepcaoResult");
        if (m_name == QLatin1String("lenta"))
            a.delayMs = 3000;
        return a;
    }
    m_last = QStringLiteral("serviço desconhecido");
    return LoopbackAuthority::fault(500, QStringLiteral("soap:Receiver"), QStringLiteral("Serviço não simulado pela autoridade de teste"));
}

} // namespace frota::test
