// The simulated authority the fiscal tests and frota-autoridade-teste stand on, driven through
// the real client: every answer it gives must pass the official ret* schema, and each scenario
// must tell the story it promises.
#include "support/NfeAuthority.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "FiscalFixtures.h"
#include "platform/fiscal/EndpointTable.h"
#include "platform/fiscal/SoapClient.h"
#include "platform/fiscal/XmlSigner.h"
#include "support/FiscalCheckers.h"
#include "support/TestPki.h"

using frota::fiscal::Certificate;
using frota::fiscal::SoapClient;
using frota::fiscal::SoapResult;
using frota::fiscal::SoapSettings;
using frota::fiscal::XmlDocument;
using frota::fiscal::XmlSigner;
using frota::test::LoopbackAuthority;
using frota::test::NfeScenario;
using frota::test::TestPki;

namespace {

const QString kKey = QStringLiteral("35251111222333000181550010000004571100004572");

QByteArray wrap(const char *service, const QByteArray &message)
{
    return SoapClient::envelope(QByteArray("<nfeDadosMsg xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/") + service + "\">"
                                + message + "</nfeDadosMsg>");
}

Certificate company()
{
    QString error;
    Certificate c = Certificate::fromPfxFile(TestPki::shared().companyPfx(), TestPki::password(), &error);
    EXPECT_FALSE(c.isNull()) << qPrintable(error);
    return c;
}

// A batch with one signed NF-e (its content is not the point here, only its key and digest).
QByteArray sendBatch(bool synchronous, QByteArray *digest)
{
    const QByteArray nfe = "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe versao=\"4.00\" Id=\"NFe" + kKey.toLatin1()
                           + "\"><ide><cUF>35</cUF><tpAmb>2</tpAmb></ide></infNFe></NFe>";
    QString error;
    XmlSigner signer(company());
    const QByteArray signedNfe = signer.sign(nfe, QStringLiteral("infNFe"), &error);
    EXPECT_FALSE(signedNfe.isEmpty()) << qPrintable(error);
    QString parseError;
    *digest = XmlDocument::parse(signedNfe, &parseError).elementText(QStringLiteral("DigestValue")).toLatin1();
    return wrap("NFeAutorizacao4", "<enviNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><idLote>1</idLote>"
                                   "<indSinc>" + QByteArray(synchronous ? "1" : "0") + "</indSinc>" + signedNfe + "</enviNFe>");
}

QByteArray receiptQuery(const QString &receipt)
{
    return wrap("NFeRetAutorizacao4", "<consReciNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>2</tpAmb>"
                                      "<nRec>" + receipt.toLatin1() + "</nRec></consReciNFe>");
}

class NfeAuthorityTest : public ::testing::Test {
protected:
    void start(const QString &scenarioName, int timeoutMs = 30000)
    {
        ASSERT_TRUE(authority.ok()) << qPrintable(authority.error());
        scenario = std::make_unique<NfeScenario>(scenarioName);
        authority.setResponder([this](const frota::test::AuthorityRequest &r) { return scenario->answer(r); });
        SoapSettings settings;
        settings.caBundle = TestPki::shared().caPem();
        settings.timeoutMs = timeoutMs;
        client = std::make_unique<SoapClient>(company(), settings);
    }

    // Calls and checks the answer against its official schema.
    XmlDocument call(const QByteArray &envelope, const char *schema)
    {
        const SoapResult r = client->call(authority.url(), QStringLiteral("acao"), envelope);
        EXPECT_TRUE(r.ok) << qPrintable(r.error);
        const auto valid = frota::test::xmllintValidate(r.result, frota::test::nfeSchemas() + '/' + schema);
        EXPECT_TRUE(valid.ok) << qPrintable(valid.output) << r.result.constData();
        QString error;
        return XmlDocument::parse(r.result, &error);
    }

    XmlDocument consult() { return call(wrap("NFeConsultaProtocolo4", frota::test::situationRequest()), "retConsSitNFe_v4.00.xsd"); }

    LoopbackAuthority authority;
    std::unique_ptr<NfeScenario> scenario;
    std::unique_ptr<SoapClient> client;
};

QString text(const XmlDocument &doc, const char *name)
{
    return doc.elementText(QString::fromLatin1(name));
}

} // namespace

TEST_F(NfeAuthorityTest, AuthorisesASynchronousBatchAndRemembersIt)
{
    start(QStringLiteral("autoriza"));
    EXPECT_EQ(text(consult(), "cStat"), QStringLiteral("217"));
    QByteArray digest;
    const XmlDocument sent = call(sendBatch(true, &digest), "retEnviNFe_v4.00.xsd");
    EXPECT_EQ(text(sent, "cStat"), QStringLiteral("104"));
    _xmlNode *prot = sent.findElement(QStringLiteral("infProt"));
    ASSERT_NE(prot, nullptr);
    EXPECT_EQ(XmlDocument::text(XmlDocument::findElement(prot, QStringLiteral("cStat"))), QStringLiteral("100"));
    EXPECT_EQ(text(sent, "digVal"), QString::fromLatin1(digest));
    const QString protocol = text(sent, "nProt");
    EXPECT_EQ(protocol.size(), 15);

    const XmlDocument later = consult();
    EXPECT_EQ(text(later, "cStat"), QStringLiteral("100"));
    EXPECT_EQ(text(later, "nProt"), protocol);

    // An asynchronous request for a one-document batch is refused (2025 rules).
    EXPECT_EQ(text(call(sendBatch(false, &digest), "retEnviNFe_v4.00.xsd"), "cStat"), QStringLiteral("452"));
    // Other services.
    const QByteArray status = wrap("NFeStatusServico4", "<consStatServ xmlns=\"http://www.portalfiscal.inf.br/nfe\" "
                                                        "versao=\"4.00\"><tpAmb>2</tpAmb><cUF>35</cUF><xServ>STATUS</xServ></consStatServ>");
    EXPECT_EQ(text(call(status, "retConsStatServ_v4.00.xsd"), "cStat"), QStringLiteral("107"));
    EXPECT_EQ(text(call(receiptQuery(QStringLiteral("352500000000099")), "retConsReciNFe_v4.00.xsd"), "cStat"),
              QStringLiteral("106"));
}

TEST_F(NfeAuthorityTest, AsynchronousReceiptIsProcessedOnTheSecondQuery)
{
    start(QStringLiteral("assincrona"));
    QByteArray digest;
    const XmlDocument sent = call(sendBatch(true, &digest), "retEnviNFe_v4.00.xsd");
    EXPECT_EQ(text(sent, "cStat"), QStringLiteral("103"));
    const QString receipt = text(sent, "nRec");
    ASSERT_EQ(receipt.size(), 15);
    EXPECT_EQ(text(consult(), "cStat"), QStringLiteral("217"));   // not processed yet
    EXPECT_EQ(text(call(receiptQuery(receipt), "retConsReciNFe_v4.00.xsd"), "cStat"), QStringLiteral("105"));
    const XmlDocument done = call(receiptQuery(receipt), "retConsReciNFe_v4.00.xsd");
    EXPECT_EQ(text(done, "cStat"), QStringLiteral("104"));
    EXPECT_EQ(text(done, "digVal"), QString::fromLatin1(digest));
    EXPECT_EQ(text(consult(), "cStat"), QStringLiteral("100"));
}

TEST_F(NfeAuthorityTest, ConsultationAndSendOutcomes)
{
    struct Case {
        const char *scenario;
        const char *consultation;   // before any send
        const char *send;           // cStat of the document in the send's answer
        const char *consultationAfter;
        const char *reasonHas;
    };
    const Case cases[] = {
        {"ja-autorizada", "100", nullptr, nullptr, "Autorizado o uso"},
        {"fora-de-prazo", "150", nullptr, nullptr, "fora de prazo"},
        {"cancelada", "101", nullptr, nullptr, "Cancelamento"},
        {"denegada", "217", "302", "302", "Uso Denegado"},
        {"rejeita", "217", "778", "217", "NCM inexistente"},
        {"duplicidade", "217", "539", "217", "[chNFe:3525111122233300018155001000000457187654321"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.scenario);
        start(QString::fromLatin1(c.scenario));
        const XmlDocument first = consult();
        EXPECT_EQ(text(first, "cStat"), QString::fromLatin1(c.consultation));
        if (!c.send) {
            EXPECT_TRUE(XmlDocument::text(first.root()).contains(QString::fromUtf8(c.reasonHas)));
            continue;
        }
        QByteArray digest;
        const XmlDocument sent = call(sendBatch(true, &digest), "retEnviNFe_v4.00.xsd");
        EXPECT_EQ(text(sent, "cStat"), QStringLiteral("104"));   // the batch; the document's status is inside
        const QString all = XmlDocument::text(sent.root());
        EXPECT_TRUE(all.contains(QString::fromLatin1(c.send) + QStringLiteral("Rejei"))
                    || all.contains(QString::fromLatin1(c.send) + QStringLiteral("Uso")))
            << qPrintable(all);
        EXPECT_TRUE(all.contains(QString::fromUtf8(c.reasonHas))) << qPrintable(all);
        EXPECT_EQ(text(consult(), "cStat"), QString::fromLatin1(c.consultationAfter));
    }
}

// The duplicate's key names another document of the same series and number, with a valid
// check digit.
TEST(NfeAnswers, CheckDigit)
{
    EXPECT_EQ(frota::test::NfeAnswers::withCheckDigit(kKey), kKey);
    EXPECT_EQ(frota::test::NfeAnswers::withCheckDigit(QStringLiteral("3525111122233300018155001000000457187654321")),
              QStringLiteral("35251111222333000181550010000004571876543213"));
}

TEST_F(NfeAuthorityTest, SlowSendStillAuthorises)
{
    start(QStringLiteral("lenta"), 300);
    QByteArray digest;
    const SoapResult late = client->call(authority.url(), QStringLiteral("acao"), sendBatch(true, &digest));
    EXPECT_TRUE(late.timedOut);
    EXPECT_TRUE(late.sent);
    const SoapResult found = client->call(authority.url(), QStringLiteral("acao"),
                                          wrap("NFeConsultaProtocolo4", frota::test::situationRequest()));
    ASSERT_TRUE(found.ok) << qPrintable(found.error);
    QString error;
    EXPECT_EQ(XmlDocument::parse(found.result, &error).elementText(QStringLiteral("cStat")), QStringLiteral("100"));
}

TEST_F(NfeAuthorityTest, InutilizationOutcomesAndFailure)
{
    struct Case {
        const char *scenario;
        const char *cStat;
    };
    for (const Case &c : {Case{"autoriza", "102"}, Case{"numero-usado", "241"}, Case{"inutilizacao-repetida", "563"}}) {
        SCOPED_TRACE(c.scenario);
        start(QString::fromLatin1(c.scenario));
        EXPECT_EQ(text(call(wrap("NFeInutilizacao4", frota::test::inutilizationRequest().mid(38)), "retInutNFe_v4.00.xsd"),
                       "cStat"),
                  QString::fromLatin1(c.cStat));
    }
    start(QStringLiteral("falha"));
    const SoapResult r = client->call(authority.url(), QStringLiteral("acao"), wrap("NFeConsultaProtocolo4", frota::test::situationRequest()));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.httpStatus, 500);
    EXPECT_TRUE(r.error.contains(QStringLiteral("Erro interno do servidor"))) << qPrintable(r.error);
}

// The standalone program: it writes its certificates and an endpoint table that sends every
// service to itself, and answers by its scenario until it is stopped.
TEST(FrotaAutoridadeTeste, AnswersThroughItsOwnEndpointTable)
{
    const QString program = qEnvironmentVariable("FROTA_BINARY_DIR") + QStringLiteral("/frota-autoridade-teste");
    if (!QFile::exists(program))
        GTEST_SKIP() << "frota-autoridade-teste is not built";
    QTemporaryDir home;
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FROTA_HOME"), home.path());
    process.setProcessEnvironment(env);
    process.start(program, {QStringLiteral("--cenario"), QStringLiteral("cancelada")});
    ASSERT_TRUE(process.waitForStarted(5000));
    QByteArray out;
    while (!out.contains("Ctrl+C") && process.waitForReadyRead(20000))
        out += process.readAllStandardOutput();
    ASSERT_TRUE(out.contains("Ctrl+C")) << out.constData();

    const frota::fiscal::EndpointTable table({home.filePath(QStringLiteral("fiscal-endpoints.ini"))});
    QString error;
    const QString url = table.url(QStringLiteral("55"), QStringLiteral("RS"), 2, QStringLiteral("NFeConsultaProtocolo4"), &error);
    ASSERT_TRUE(url.startsWith(QLatin1String("https://127.0.0.1:"))) << qPrintable(error);
    const QString folder = home.filePath(QStringLiteral("autoridade-teste"));
    SoapSettings settings;
    settings.caBundle = folder + QStringLiteral("/ca.pem");
    const Certificate c = Certificate::fromPfxFile(folder + QStringLiteral("/empresa.pfx"), TestPki::password(), &error);
    ASSERT_FALSE(c.isNull()) << qPrintable(error);
    SoapClient client(c, settings);
    const SoapResult r = client.call(url, QStringLiteral("acao"), wrap("NFeConsultaProtocolo4", frota::test::situationRequest()));
    ASSERT_TRUE(r.ok) << qPrintable(r.error);
    EXPECT_EQ(XmlDocument::parse(r.result, &error).elementText(QStringLiteral("cStat")), QStringLiteral("101"));

    process.terminate();
    ASSERT_TRUE(process.waitForFinished(5000));
    EXPECT_EQ(process.exitCode(), 0);
    out += process.readAllStandardOutput();
    EXPECT_TRUE(out.contains("/NFe/RS/NFeConsultaProtocolo4  consulta 101")) << out.constData();
}

// The program's command line: the scenarios of both kinds listed under their own headings, and
// an unknown scenario of either kind refused before anything is written.
TEST(FrotaAutoridadeTeste, ListsAndChecksTheScenariosOfBothKinds)
{
    const QString program = qEnvironmentVariable("FROTA_BINARY_DIR") + QStringLiteral("/frota-autoridade-teste");
    if (!QFile::exists(program))
        GTEST_SKIP() << "frota-autoridade-teste is not built";
    struct Case {
        QStringList args;
        int exitCode;
        QStringList shows;
    };
    const Case cases[] = {
        {{"--lista"}, 0, {"Cenários da NF-e e da NFC-e (--cenario):", "inutilizacao-lenta", "Cenários do CT-e (--cenario-cte):",
                          "consulta-falha\n    a consulta responde HTTP 500"}},
        {{"--cenario-cte", "denegada"}, 2, {"Cenário de CT-e desconhecido: denegada (veja --lista)."}},
        {{"--cenario", "consulta-falha"}, 2, {"Cenário desconhecido: consulta-falha (veja --lista)."}},
        {{"--cenario-cte"}, 2, {"Opção desconhecida ou sem valor: --cenario-cte"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        QTemporaryDir home;
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("FROTA_HOME"), home.path());
        process.setProcessEnvironment(env);
        process.start(program, c.args);
        ASSERT_TRUE(process.waitForFinished(20000));
        EXPECT_EQ(process.exitCode(), c.exitCode);
        const QString out = QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
        for (const QString &text : c.shows)
            EXPECT_TRUE(out.contains(text)) << qPrintable(out);
        EXPECT_FALSE(QFile::exists(home.filePath(QStringLiteral("fiscal-endpoints.ini"))));
    }
}
