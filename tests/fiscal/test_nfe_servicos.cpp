// The NF-e web services against the simulated authority on the loopback address (mutual TLS):
// what each answer gives, the requests as the official schemas take them, the waits of an
// asynchronous receipt, and the failures of the transport.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "fiscal/NFeGerador.h"
#include "fiscal/NFeServicos.h"
#include "platform/fiscal/Certificate.h"
#include "platform/fiscal/EndpointTable.h"
#include "platform/fiscal/SoapClient.h"
#include "platform/fiscal/Xml.h"
#include "platform/fiscal/XmlSigner.h"
#include "support/FiscalCheckers.h"
#include "support/LoopbackAuthority.h"
#include "support/NfeAuthority.h"
#include "support/TestPki.h"
#include "support/XmlPath.h"

using frota::fiscal::Certificate;
using frota::fiscal::EndpointTable;
using frota::fiscal::SoapClient;
using frota::fiscal::SoapSettings;
using frota::test::AuthorityAnswer;
using frota::test::LoopbackAuthority;
using frota::test::NfeAnswers;
using frota::test::NfeScenario;
using frota::test::TestPki;

namespace {

// The key every consultation in these tests asks for; the canned answers repeat it, so each answer
// matches the request it serves.
const QString kChave = QStringLiteral("35251111222333000181550010000004571100004575");
// Namespace the enqueued consultation answers are wrapped in, so they look like replies of the
// consultation service.
const QByteArray kConsultaNs = "http://www.portalfiscal.inf.br/nfe/wsdl/NFeConsultaProtocolo4";

// Loads the company certificate from the shared test PKI. The error text is never read, so a load
// failure only shows later, in the client or the signer.
Certificate empresa()
{
    QString erro;
    return Certificate::fromPfxFile(TestPki::shared().companyPfx(), TestPki::password(), &erro);
}

// A signed NF-e of key kChave's series (the document's text, without declaration).
QByteArray nfeAssinada(QString *chave)
{
    // A minimal invoice: one item whose quantity 1 × unit price 5 gives the total of 5 set below.
    NFeFonte f;
    f.serie = 1;
    f.numero = 457;
    f.fusoHorario = QStringLiteral("-03:00");
    f.emitente = {QStringLiteral("11222333000181"), QStringLiteral("111222333444"), QStringLiteral("EMPRESA TESTE LTDA"),
                  QString(), QString(), QStringLiteral("01001000"), QStringLiteral("Rua A"), QStringLiteral("1"),
                  QStringLiteral("Centro"), QStringLiteral("São Paulo"), QString(), QStringLiteral("SP"), 35, 3550308,
                  0, 3, 1};
    // Stored without a zone; the document's times take fusoHorario -03:00.
    f.nota.DATFAT = QDateTime(QDate(2025, 11, 10), QTime(10, 0));
    f.nota.NATUREZA = QStringLiteral("VENDA");
    f.nota.NFCNPJCPF = QStringLiteral("12345678909");
    f.nota.NFNOME = QStringLiteral("CONSUMIDOR");
    f.nota.NFENDERECO = QStringLiteral("Rua B");
    f.nota.NFNUMERO = QStringLiteral("2");
    f.nota.NFBAIRRO = QStringLiteral("Bairro");
    f.nota.NFMUNICIPIO = 3550308;
    f.nota.MUNICIPIO = QStringLiteral("São Paulo");
    f.nota.NFUF = QStringLiteral("SP");
    f.nota.CPAIS = 1058;
    f.nota.NFVALTOTAL = frota::Currency::fromInt(5);
    NFeItem i;
    i.ITEM = 1;
    i.DESCRI = QStringLiteral("ITEM");
    i.NCM = QStringLiteral("84713012");
    i.CFOP = QStringLiteral("5102");
    i.NFUNID = QStringLiteral("UN");
    i.NFQUANT = frota::Currency::fromInt(1);
    i.NFVALUN = frota::Currency::fromInt(5);
    i.STICMS = QStringLiteral("41");
    f.itens.push_back(i);
    // The generated key goes back through the out parameter, so callers can pass it to enviar
    // together with the bytes.
    NFeGerada g = gerarNFe(f);
    *chave = g.chave;
    QString erro;
    frota::fiscal::XmlSigner signer(empresa());
    // Signs the infNFe element in place. The error is not checked. The returned bytes are exactly
    // what the send test later looks for in the request body.
    signer.sign(g.documento, QStringLiteral("infNFe"), &erro);
    return g.documento.toByteArray(false);
}

// Each test gets its own temporary folder, loopback authority, endpoint table and client.
class Servicos : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed ASSERT here ends the test before any request is made.
        ASSERT_TRUE(TestPki::shared().ok());
        ASSERT_TRUE(autoridade.ok()) << qPrintable(autoridade.error());
        QFile tabela(pasta.filePath(QStringLiteral("fiscal-endpoints.ini")));
        ASSERT_TRUE(tabela.open(QIODevice::WriteOnly));
        // A single section, holding each service's URL on the loopback server under /ws/<service>.
        // Any environment or state outside this section has no address.
        QByteArray texto = "[NFe.SP.Homologacao]\n";
        for (const char *s : {"NFeAutorizacao4", "NFeRetAutorizacao4", "NFeConsultaProtocolo4"})
            texto += QByteArray(s) + '=' + autoridade.url(QStringLiteral("/ws/%1").arg(QLatin1String(s))).toUtf8() + '\n';
        tabela.write(texto);
        tabela.close();
        // The table is read only after the file is closed, so the whole text is on disk.
        enderecos = std::make_unique<EndpointTable>(QStringList{tabela.fileName()});
        SoapSettings s;
        // The client trusts only the test CA. Five seconds bounds each call, so a hung transport
        // fails the test instead of blocking it.
        s.caBundle = TestPki::shared().caPem();
        s.timeoutMs = 5000;
        cliente = std::make_unique<SoapClient>(empresa(), s);
    }

    // A fresh NFeServicos for each call. The injected wait only records the milliseconds in
    // esperas, so polling runs at once and its order of waits can be checked. Its last argument 2
    // selects the table's Homologacao section; with 1 no address is found.
    NFeServicos servicos()
    {
        NFeServicos s(*cliente, *enderecos, 55, QStringLiteral("sp"), 2);
        s.setEsperar([this](int ms) { esperas.push_back(ms); });
        return s;
    }
    // The responder reads simulado when each request arrives. Calling cenario again therefore
    // switches every later request to the new scenario.
    void cenario(const QString &nome)
    {
        simulado = std::make_unique<NfeScenario>(nome);
        autoridade.setResponder([this](const frota::test::AuthorityRequest &r) { return simulado->answer(r); });
    }
    // The message inside the SOAP body of a request.
    static QByteArray mensagem(const QByteArray &envelope, const QString &elemento)
    {
        QString erro;
        const frota::fiscal::XmlDocument doc = frota::fiscal::XmlDocument::parse(envelope, &erro);
        return frota::fiscal::XmlDocument::elementToByteArray(doc.findElement(elemento));
    }

    QTemporaryDir pasta;
    LoopbackAuthority autoridade;
    std::unique_ptr<EndpointTable> enderecos;
    std::unique_ptr<SoapClient> cliente;
    std::unique_ptr<NfeScenario> simulado;
    // Each injected wait, in milliseconds, in the order it was asked.
    std::vector<int> esperas;
};

} // namespace

// The consultation by key: the status of each situation, the protocol it carries, and a request
// the official schema accepts.
TEST_F(Servicos, ConsultationByKey)
{
    // The status the authority answers, and whether its answer carries a protNFe.
    struct Caso {
        int cStat;
        bool protocolo;
    };
    // 217 comes without a protocol. For 101, the protocol inside says 100 while the outer answer
    // says 101, and the result must report the outer 101.
    for (const Caso &k : {Caso{100, true}, Caso{150, true}, Caso{101, true}, Caso{217, false}, Caso{110, true}}) {
        const QByteArray prot = k.protocolo ? NfeAnswers::protNFe(2, kChave, k.cStat == 101 ? 100 : k.cStat,
                                                                   QStringLiteral("Situação %1").arg(k.cStat),
                                                                   QStringLiteral("135250000000077"), "ZGlnZXN0")
                                            : QByteArray();
        // One queued answer for the one consultation of this iteration.
        autoridade.enqueue(LoopbackAuthority::soap(NfeAnswers::retConsSitNFe(2, kChave, k.cStat, QStringLiteral("Motivo %1").arg(k.cStat), prot),
                                                   kConsultaNs));
        // The digest passed is the one the protocol carries, so the answer is accepted as
        // belonging to this document.
        const ResultadoNFe r = servicos().consultar(kChave, {QStringLiteral("ZGlnZXN0")});
        ASSERT_TRUE(r.respondeu) << qPrintable(r.erro);
        EXPECT_EQ(r.cStat, k.cStat);
        EXPECT_EQ(r.xMotivo, QStringLiteral("Motivo %1").arg(k.cStat));
        // With no protocol, nProt and digVal stay empty rather than taking the outer answer's
        // values.
        EXPECT_EQ(r.nProt, k.protocolo ? QStringLiteral("135250000000077") : QString());
        EXPECT_EQ(r.digVal, k.protocolo ? QStringLiteral("ZGlnZXN0") : QString());
        EXPECT_EQ(r.protNFe.isEmpty(), !k.protocolo);
    }
    // lastRequest is the final iteration's (110). Any iteration's request would serve, since each
    // asks the same key.
    const QByteArray pedido = mensagem(autoridade.lastRequest().body, QStringLiteral("consSitNFe"));
    const auto schema = frota::test::xmllintValidate(pedido, frota::test::nfeSchemas() + QStringLiteral("/consSitNFe_v4.00.xsd"));
    EXPECT_TRUE(schema.ok) << qPrintable(schema.output);
    EXPECT_TRUE(autoridade.lastRequest().path.endsWith("/NFeConsultaProtocolo4"));
    EXPECT_TRUE(autoridade.lastRequest().action.endsWith("nfeConsultaNF"));
}

// The synchronous send: batch 1, indSinc 1, the document as signed; the authorised protocol
// makes an nfeProc the official schema takes.
TEST_F(Servicos, SynchronousSendAuthorises)
{
    cenario(QStringLiteral("autoriza"));
    QString chave;
    const QByteArray nfe = nfeAssinada(&chave);
    const ResultadoNFe r = servicos().enviar(nfe, chave);
    ASSERT_TRUE(r.respondeu) << qPrintable(r.erro);
    // Two statuses are kept apart: 104 for the batch, 100 for the document inside it.
    EXPECT_EQ(r.cStatLote, 104);
    EXPECT_EQ(r.cStat, 100);
    EXPECT_FALSE(r.nProt.isEmpty());
    // digVal must be the signed document's own DigestValue.
    EXPECT_EQ(r.digVal, frota::test::xpathText(nfe, "//ds:DigestValue"));
    // The synchronous answer came with the send, so no wait was asked.
    EXPECT_TRUE(esperas.empty());

    const QByteArray pedido = mensagem(autoridade.lastRequest().body, QStringLiteral("enviNFe"));
    EXPECT_EQ(frota::test::xpathText(pedido, "//n:idLote"), QStringLiteral("1"));
    EXPECT_EQ(frota::test::xpathText(pedido, "//n:indSinc"), QStringLiteral("1"));
    // The signed bytes sit unchanged in the request; re-serialising them could break the
    // signature.
    EXPECT_TRUE(autoridade.lastRequest().body.contains(nfe));   // byte for byte as signed
    const auto envio = frota::test::xmllintValidate(pedido, frota::test::nfeSchemas() + QStringLiteral("/enviNFe_v4.00.xsd"));
    EXPECT_TRUE(envio.ok) << qPrintable(envio.output);

    // nfeProc joins the signed document and the protocol. Both the schema and the signature must
    // still hold, so the join must leave infNFe untouched.
    const QByteArray proc = NFeServicos::nfeProc(nfe, r.protNFe);
    const auto schema = frota::test::xmllintValidate(proc, frota::test::nfeSchemas() + QStringLiteral("/procNFe_v4.00.xsd"));
    EXPECT_TRUE(schema.ok) << qPrintable(schema.output);
    const auto assinatura = frota::test::xmlsecVerify(proc, TestPki::shared().caPem(), QStringLiteral("infNFe"));
    EXPECT_TRUE(assinatura.ok) << qPrintable(assinatura.output);
}

// 103 (received): the receipt is queried after the authority's average time, then every
// interval, until the batch is processed (105, then 104 with the protocol).
TEST_F(Servicos, AsynchronousAnswerIsPolled)
{
    cenario(QStringLiteral("assincrona"));
    QString chave;
    const ResultadoNFe r = servicos().enviar(nfeAssinada(&chave), chave);
    ASSERT_TRUE(r.respondeu) << qPrintable(r.erro);
    EXPECT_EQ(r.cStatLote, 104);
    EXPECT_EQ(r.cStat, 100);
    EXPECT_FALSE(r.nRec.isEmpty());
    // First wait is the authority's tMed of 1 s, in milliseconds; the next is the interval between
    // queries.
    EXPECT_EQ(esperas, (std::vector<int>{1000, 3000}));   // tMed 1 s, then the interval
    const QByteArray pedido = mensagem(autoridade.lastRequest().body, QStringLiteral("consReciNFe"));
    const auto schema = frota::test::xmllintValidate(pedido, frota::test::nfeSchemas() + QStringLiteral("/consReciNFe_v4.00.xsd"));
    EXPECT_TRUE(schema.ok) << qPrintable(schema.output);

    // Without the average time the configured first wait applies; a batch that stays in
    // processing ends after the tries with the receipt's message.
    esperas.clear();
    // An empty responder removes the scenario, so the queued answers below are served in order.
    autoridade.setResponder({});
    // The trailing 0 gives no average time, so the first wait falls back to the configured 15000.
    autoridade.enqueue(LoopbackAuthority::soap(NfeAnswers::retEnviNFe(2, 35, 103, QStringLiteral("Lote recebido"), {},
                                                                      QStringLiteral("351234567890123"), 0),
                                               "http://www.portalfiscal.inf.br/nfe/wsdl/NFeAutorizacao4"));
    // Three "in processing" answers, one for each configured try.
    for (int i = 0; i < 3; ++i)
        autoridade.enqueue(LoopbackAuthority::soap(NfeAnswers::retConsReciNFe(2, 35, QStringLiteral("351234567890123"), 105,
                                                                              QStringLiteral("Lote em processamento")),
                                                   "http://www.portalfiscal.inf.br/nfe/wsdl/NFeRetAutorizacao4"));
    NFeServicos s = servicos();
    // 15000 before the first query, then 3000 before each later one. Three tries give 15000, 3000,
    // 3000.
    s.setEsperas({15000, 3000, 3, true});
    const ResultadoNFe emProcesso = s.enviar(nfeAssinada(&chave), chave);
    EXPECT_EQ(esperas, (std::vector<int>{15000, 3000, 3000}));
    // After the last try the batch status stays 105, and the error names the receipt so it can be
    // queried later.
    EXPECT_EQ(emProcesso.cStatLote, 105);
    EXPECT_TRUE(emProcesso.erro.contains(QStringLiteral("351234567890123"))) << qPrintable(emProcesso.erro);
}

// A rejection carries both reasons (the batch's and the document's); a duplicate names the
// existing key.
TEST_F(Servicos, RejectionsAreReadable)
{
    QString chave;
    const QByteArray nfe = nfeAssinada(&chave);
    // The same signed document is sent under two scenarios; the second send is answered as a
    // duplicate.
    cenario(QStringLiteral("rejeita"));
    const ResultadoNFe r = servicos().enviar(nfe, chave);
    EXPECT_EQ(r.cStatLote, 104);
    EXPECT_EQ(r.motivoLote, QStringLiteral("Lote processado"));
    EXPECT_EQ(r.cStat, 778);
    EXPECT_TRUE(r.xMotivo.contains(QStringLiteral("NCM inexistente")));
    cenario(QStringLiteral("duplicidade"));
    const ResultadoNFe d = servicos().enviar(nfe, chave);
    EXPECT_EQ(d.cStat, 539);
    // Only the first 35 characters of the key are compared, so the key the authority names may
    // differ after them.
    EXPECT_TRUE(d.xMotivo.contains(QStringLiteral("[chNFe:%1").arg(chave.left(35)))) << qPrintable(d.xMotivo);
}

// Transport failures: HTTP 500 with a SOAP Fault, a client without the company's certificate,
// a service missing from the endpoint table.
TEST_F(Servicos, TransportFailures)
{
    // HTTP 500 with a SOAP Fault: respondeu is false and erro carries both the status and the
    // fault's text.
    cenario(QStringLiteral("falha"));
    const ResultadoNFe falha = servicos().consultar(kChave, {});
    EXPECT_FALSE(falha.respondeu);
    EXPECT_TRUE(falha.erro.contains(QStringLiteral("HTTP 500"))) << qPrintable(falha.erro);
    EXPECT_TRUE(falha.erro.contains(QStringLiteral("Erro interno do servidor"))) << qPrintable(falha.erro);

    cenario(QStringLiteral("ja-autorizada"));
    SoapSettings s;
    s.caBundle = TestPki::shared().caPem();
    // A default Certificate leaves the client without a certificate for the mutual TLS handshake.
    SoapClient semCertificado(Certificate(), s);
    NFeServicos anonimo(semCertificado, *enderecos, 55, QStringLiteral("SP"), 2);
    const ResultadoNFe recusado = anonimo.consultar(kChave, {});
    EXPECT_FALSE(recusado.respondeu);
    EXPECT_TRUE(recusado.erro.contains(QStringLiteral("sem o certificado"))) << qPrintable(recusado.erro);

    // Environment 1 has no section in the table. The call fails before sending, so enviado stays
    // false.
    NFeServicos producao(*cliente, *enderecos, 55, QStringLiteral("SP"), 1);
    const ResultadoNFe semEndereco = producao.consultar(kChave, {});
    EXPECT_FALSE(semEndereco.respondeu);
    EXPECT_FALSE(semEndereco.enviado);
    EXPECT_FALSE(semEndereco.erro.isEmpty());
}
