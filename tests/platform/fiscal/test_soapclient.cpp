#include "platform/fiscal/SoapClient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include "FiscalFixtures.h"
#include "support/LoopbackAuthority.h"
#include "support/TestPki.h"

using frota::fiscal::Certificate;
using frota::fiscal::SoapClient;
using frota::fiscal::SoapResult;
using frota::fiscal::SoapSettings;
using frota::test::AuthorityAnswer;
using frota::test::LoopbackAuthority;
using frota::test::TestPki;

namespace {

const QByteArray kConsultaNs = "http://www.portalfiscal.inf.br/nfe/wsdl/NFeConsultaProtocolo4";
const QString kConsultaAction = QStringLiteral("http://www.portalfiscal.inf.br/nfe/wsdl/NFeConsultaProtocolo4/nfeConsultaNF");
const QByteArray kAnswer = "<retConsSitNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>2</tpAmb>"
                           "<verAplic>SP_NFE_PL009_V4</verAplic><cStat>217</cStat><xMotivo>Rejeição: NF-e não consta na "
                           "base de dados da SEFAZ</xMotivo><cUF>35</cUF><dhRecbto>2025-11-10T10:00:00-03:00</dhRecbto>"
                           "<chNFe>35251111222333000181550010000004571100004572</chNFe></retConsSitNFe>";

Certificate certificateFrom(const QString &file)
{
    QString error;
    Certificate c = Certificate::fromPfxFile(file, TestPki::password(), &error);
    EXPECT_FALSE(c.isNull()) << qPrintable(error);
    return c;
}

QByteArray consultationEnvelope()
{
    return SoapClient::envelope("<nfeDadosMsg xmlns=\"" + kConsultaNs + "\">" + frota::test::situationRequest()
                                + "</nfeDadosMsg>");
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

int freePort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}

bool portOpen(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(quint16(port));
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0;
    ::close(fd);
    return ok;
}

class SoapClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(TestPki::shared().ok()) << qPrintable(TestPki::shared().error());
        ASSERT_TRUE(authority.ok()) << qPrintable(authority.error());
        settings.caBundle = TestPki::shared().caPem();
        settings.saveFolder = files.filePath(QStringLiteral("soap"));
    }

    SoapClient client(const QString &pfx = TestPki::shared().companyPfx())
    {
        return SoapClient(pfx.isEmpty() ? Certificate() : certificateFrom(pfx), settings);
    }

    LoopbackAuthority authority;
    QTemporaryDir files;
    SoapSettings settings;
};

} // namespace

// One call: the request as the authority received it, the answer unwrapped, both saved.
TEST_F(SoapClientTest, ScriptedAnswerAndTheRequestAsSent)
{
    authority.enqueue(LoopbackAuthority::soap(kAnswer, kConsultaNs));
    SoapClient c(certificateFrom(TestPki::shared().companyPfx()), settings);
    const QByteArray envelope = consultationEnvelope();
    const SoapResult r = c.call(authority.url(QStringLiteral("/ws/nfeconsultaprotocolo4.asmx")), kConsultaAction, envelope,
                                QStringLiteral("35251111222333000181550010000004571100004572-ped-sit"));
    ASSERT_TRUE(r.ok) << qPrintable(r.error);
    EXPECT_EQ(r.httpStatus, 200);
    EXPECT_TRUE(r.error.isEmpty());
    EXPECT_TRUE(r.sent);
    EXPECT_EQ(r.result, kAnswer);
    EXPECT_TRUE(r.response.contains(kAnswer));

    const auto requests = authority.requests();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].path, "/ws/nfeconsultaprotocolo4.asmx");
    EXPECT_EQ(requests[0].contentType, "application/soap+xml; charset=utf-8; action=\"" + kConsultaAction.toUtf8() + '"');
    EXPECT_EQ(requests[0].action, kConsultaAction.toUtf8());
    EXPECT_EQ(requests[0].body, envelope);
    EXPECT_EQ(requests[0].clientName, QStringLiteral("EMPRESA TESTE LTDA:11222333000181"));

    EXPECT_EQ(r.requestFile, files.filePath(QStringLiteral("soap/35251111222333000181550010000004571100004572-ped-sit-soap.xml")));
    EXPECT_EQ(r.responseFile, files.filePath(QStringLiteral("soap/35251111222333000181550010000004571100004572-ped-sit-ret-soap.xml")));
    EXPECT_EQ(readFile(r.requestFile), envelope);
    EXPECT_EQ(readFile(r.responseFile), r.response);
}

// Consecutive calls ride on the same TLS connection; the legacy file serves as well.
TEST_F(SoapClientTest, ConsecutiveCallsReuseTheConnection)
{
    SoapClient c(certificateFrom(TestPki::shared().companyLegacyPfx()), settings);
    for (int i = 0; i < 3; ++i) {
        authority.enqueue(LoopbackAuthority::soap(kAnswer, kConsultaNs));
        const SoapResult r = c.call(authority.url(), kConsultaAction, consultationEnvelope());
        ASSERT_TRUE(r.ok) << qPrintable(r.error);
        EXPECT_EQ(r.reusedConnection, i > 0);
    }
    EXPECT_EQ(authority.connections(), 1);
    for (const auto &request : authority.requests())
        EXPECT_EQ(request.connection, 1);
    // Without a save folder nothing is written.
    settings.saveFolder.clear();
    c.setSettings(settings);
    authority.enqueue(LoopbackAuthority::soap(kAnswer, kConsultaNs));
    const SoapResult r = c.call(authority.url(), kConsultaAction, consultationEnvelope());
    EXPECT_TRUE(r.ok);
    EXPECT_TRUE(r.requestFile.isEmpty());
    EXPECT_FALSE(r.reusedConnection);   // new settings, new connection
}

// Answers that are no usable SOAP result.
TEST_F(SoapClientTest, FaultsAndUnusableAnswers)
{
    struct Case {
        const char *name;
        AuthorityAnswer answer;
        long status;
        const char *expected;
        const char *faultReason;
    };
    AuthorityAnswer html;
    html.status = 404;
    html.contentType = "text/html";
    html.body = "<html><body>Not Found</body></html>";
    AuthorityAnswer empty;
    AuthorityAnswer notSoap;
    notSoap.body = "<retConsSitNFe/>";
    AuthorityAnswer fault200 = LoopbackAuthority::fault(500, QStringLiteral("soap:Sender"), QStringLiteral("Versão inválida"));
    fault200.status = 200;
    const Case cases[] = {
        {"HTTP 500 with a SOAP Fault",
         LoopbackAuthority::fault(500, QStringLiteral("soap:Receiver"),
                                  QStringLiteral("Server was unable to process request. ---> Object reference not set")),
         500, "respondeu HTTP 500: Server was unable to process request. ---> Object reference not set.",
         "Server was unable to process request. ---> Object reference not set"},
        {"Fault with HTTP 200", fault200, 200, "falha SOAP: Versão inválida", "Versão inválida"},
        {"HTTP 404 page", html, 404, "respondeu HTTP 404.", ""},
        {"empty body", empty, 200, "respondeu sem conteúdo", ""},
        {"no envelope", notSoap, 200, "não é um envelope SOAP", ""},
    };
    SoapClient c = client();
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        authority.enqueue(k.answer);
        const SoapResult r = c.call(authority.url(), kConsultaAction, consultationEnvelope());
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.httpStatus, k.status);
        EXPECT_TRUE(r.error.contains(QString::fromUtf8(k.expected))) << qPrintable(r.error);
        EXPECT_EQ(r.faultReason, QString::fromUtf8(k.faultReason));
        EXPECT_EQ(readFile(r.responseFile), k.answer.body);   // kept for the support staff
    }
    EXPECT_EQ(authority.connections(), 1);   // an HTTP answer keeps the connection
}

// Answers that would hold the program: one larger than any real answer is cut off at the limit
// and not kept; one with a document type declaration is not read.
TEST_F(SoapClientTest, HostileAnswersAreRefused)
{
    AuthorityAnswer enorme;
    enorme.body = "<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body><x>"
                  + QByteArray(11 * 1024 * 1024, 'x') + "</x></soap:Body></soap:Envelope>";
    AuthorityAnswer doctype;
    doctype.body = "<!DOCTYPE e [<!ENTITY a \"aaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]>"
                   "<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body>"
                   "<retConsSitNFe>&b;</retConsSitNFe></soap:Body></soap:Envelope>";
    const struct {
        const char *name;
        AuthorityAnswer answer;
        const char *expected;
        bool kept;
    } cases[] = {
        {"answer over 10 MB", enorme, "passou do limite de 10 MB", false},
        {"DOCTYPE with entities", doctype, "DOCTYPE", true},
    };
    SoapClient c = client();
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        authority.enqueue(k.answer);
        const SoapResult r = c.call(authority.url(), kConsultaAction, consultationEnvelope());
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.result.isEmpty());
        EXPECT_TRUE(r.error.contains(QString::fromUtf8(k.expected))) << qPrintable(r.error);
        EXPECT_EQ(!r.responseFile.isEmpty() && QFile::exists(r.responseFile), k.kept);
    }
}

// Mutual TLS: no certificate, or one from another authority, is refused in the handshake, and
// the client does not trust a server its authority list does not cover.
TEST_F(SoapClientTest, HandshakeRefusals)
{
    struct Case {
        const char *name;
        QString pfx;
        QString caBundle;
        const char *expected;
    };
    const QString otherCa = TestPki::shared().file(QStringLiteral("outra-ca.pem"));
    const Case cases[] = {
        {"no client certificate", QString(), TestPki::shared().caPem(), "sem o certificado da empresa"},
        {"client certificate of another authority", TestPki::shared().strangerPfx(), TestPki::shared().caPem(),
         "recusou o certificado da empresa"},
        {"server not trusted", TestPki::shared().companyPfx(), otherCa, "não é confiável"},
        {"missing authority file", TestPki::shared().companyPfx(), files.filePath(QStringLiteral("nada.pem")), "não pôde ser lido"},
    };
    int refused = 0;
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        settings.caBundle = k.caBundle;
        authority.enqueue(LoopbackAuthority::soap(kAnswer, kConsultaNs));
        SoapClient c = client(k.pfx);
        const SoapResult r = c.call(authority.url(), kConsultaAction, consultationEnvelope());
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.httpStatus, 0);
        EXPECT_TRUE(r.error.contains(QString::fromUtf8(k.expected))) << qPrintable(r.error);
        EXPECT_TRUE(authority.requests().isEmpty());
        if (k.pfx != TestPki::shared().companyPfx())
            ++refused;
    }
    EXPECT_EQ(authority.connections(), 0);
    EXPECT_GE(authority.refusedHandshakes(), refused);
}

// An answer that comes too late: the call gives up after its timeout, says the request went
// out, and the next call opens a new connection and works.
TEST_F(SoapClientTest, TimeoutThenRecovery)
{
    settings.timeoutMs = 400;
    SoapClient c = client();
    AuthorityAnswer slow = LoopbackAuthority::soap(kAnswer, kConsultaNs);
    slow.delayMs = 3000;
    authority.enqueue(slow);
    QElapsedTimer timer;
    timer.start();
    const SoapResult late = c.call(authority.url(), kConsultaAction, consultationEnvelope());
    EXPECT_LT(timer.elapsed(), 2500);
    EXPECT_FALSE(late.ok);
    EXPECT_TRUE(late.timedOut);
    EXPECT_TRUE(late.sent);
    EXPECT_TRUE(late.error.contains(QStringLiteral("Tempo de espera esgotado (0.4 s)"))) << qPrintable(late.error);
    EXPECT_TRUE(late.error.contains(QStringLiteral("o pedido foi enviado"))) << qPrintable(late.error);
    EXPECT_FALSE(QFile::exists(late.responseFile));

    authority.enqueue(LoopbackAuthority::soap(kAnswer, kConsultaNs));
    const SoapResult next = c.call(authority.url(), kConsultaAction, consultationEnvelope());
    EXPECT_TRUE(next.ok) << qPrintable(next.error);
    EXPECT_FALSE(next.reusedConnection);
    EXPECT_EQ(authority.connections(), 2);
    EXPECT_EQ(authority.requests().size(), 2);
}

TEST_F(SoapClientTest, AddressesThatCannotBeCalled)
{
    const int closed = freePort();
    struct Case {
        const char *name;
        QString url;
        const char *expected;
        bool sent;
    };
    const Case cases[] = {
        {"plain http", QStringLiteral("http://127.0.0.1:%1/").arg(authority.port()), "é preciso um endereço https", false},
        {"not a URL", QStringLiteral("nfe.fazenda"), "é preciso um endereço https", false},
        {"nobody listening", QStringLiteral("https://127.0.0.1:%1/").arg(closed), "Não foi possível conectar a 127.0.0.1", false},
    };
    SoapClient c = client();
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        const SoapResult r = c.call(k.url, kConsultaAction, consultationEnvelope());
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.sent, k.sent);
        EXPECT_TRUE(r.error.contains(QString::fromUtf8(k.expected))) << qPrintable(r.error);
    }
    // A proxy that is not there.
    settings.proxy.host = QStringLiteral("127.0.0.1");
    settings.proxy.port = closed;
    SoapClient proxied = client();
    const SoapResult r = proxied.call(authority.url(), kConsultaAction, consultationEnvelope());
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.contains(QStringLiteral("pelo proxy 127.0.0.1"))) << qPrintable(r.error);
    EXPECT_TRUE(authority.requests().isEmpty());
}

// Through an HTTP proxy (tinyproxy, CONNECT), without and with user and password.
TEST_F(SoapClientTest, ThroughAProxy)
{
    const QString tinyproxy = QStandardPaths::findExecutable(QStringLiteral("tinyproxy"));
    if (tinyproxy.isEmpty())
        GTEST_SKIP() << "tinyproxy is not installed";
    for (const bool withCredentials : {false, true}) {
        SCOPED_TRACE(withCredentials ? "with credentials" : "open proxy");
        QTemporaryDir dir;
        const int port = freePort();
        QFile conf(dir.filePath(QStringLiteral("tinyproxy.conf")));
        ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
        conf.write(QStringLiteral("Port %1\nListen 127.0.0.1\nTimeout 30\nLogLevel Info\nLogFile \"%2\"\nMaxClients 10\n"
                                  "Allow 127.0.0.1\n%3")
                       .arg(port)
                       .arg(dir.filePath(QStringLiteral("tinyproxy.log")),
                            withCredentials ? QStringLiteral("BasicAuth frota S3nha123\n") : QString())
                       .toUtf8());
        conf.close();
        QProcess proxy;
        proxy.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        proxy.start(tinyproxy, {QStringLiteral("-d"), QStringLiteral("-c"), conf.fileName()});
        ASSERT_TRUE(proxy.waitForStarted(5000));
        QElapsedTimer waited;
        waited.start();
        while (!portOpen(port) && waited.elapsed() < 5000)
            QThread::msleep(20);
        ASSERT_TRUE(portOpen(port)) << "tinyproxy did not open its port";

        const int connectionsBefore = authority.connections();
        settings.proxy.host = QStringLiteral("127.0.0.1");
        settings.proxy.port = port;
        settings.proxy.user.clear();
        settings.proxy.password.clear();
        if (withCredentials) {
            // Refused without the password.
            settings.proxy.user = QStringLiteral("frota");
            settings.proxy.password = QStringLiteral("errada");
            SoapClient refused = client();
            const SoapResult r = refused.call(authority.url(), kConsultaAction, consultationEnvelope());
            EXPECT_FALSE(r.ok);
            EXPECT_TRUE(r.error.contains(QStringLiteral("recusou o acesso (HTTP 40"))) << qPrintable(r.error);
            EXPECT_TRUE(r.error.contains(QStringLiteral("usuário e a senha do proxy"))) << qPrintable(r.error);
            settings.proxy.password = QStringLiteral("S3nha123");
        }
        SoapClient c = client();
        for (int i = 0; i < 2; ++i) {
            authority.enqueue(LoopbackAuthority::soap(kAnswer, kConsultaNs));
            const SoapResult r = c.call(authority.url(), kConsultaAction, consultationEnvelope());
            EXPECT_TRUE(r.ok) << qPrintable(r.error);
            EXPECT_EQ(r.result, kAnswer);
        }
        EXPECT_EQ(authority.connections(), connectionsBefore + 1);   // one tunnel, kept
        proxy.terminate();
        proxy.waitForFinished(5000);
        const QByteArray log = readFile(dir.filePath(QStringLiteral("tinyproxy.log")));
        EXPECT_TRUE(log.contains("CONNECT")) << log.constData();
    }
}
