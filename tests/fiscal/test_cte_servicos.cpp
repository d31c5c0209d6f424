// The CT-e web services: the synchronous message read back by the system's gzip, the
// consultation request against its official schema, the duplicate key in the authority's
// reasons, and the answers of the simulated authority over mutual TLS (consultation 100, send
// 100, schema rejection, time-out).

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "fiscal/CTeServicos.h"
#include "platform/fiscal/Certificate.h"
#include "platform/fiscal/EndpointTable.h"
#include "platform/fiscal/Gzip.h"
#include "platform/fiscal/SoapClient.h"
#include "support/CteAuthority.h"
#include "support/FiscalCheckers.h"
#include "support/LoopbackAuthority.h"
#include "support/TestPki.h"
#include "support/XmlPath.h"

using namespace frota::test;

namespace {

// The same 44-digit key goes into the CTe's Id and into every service call, so requests and
// answers refer to one document.
const QString kChave = QStringLiteral("35240111222333000181570010000004821200004820");

// A CTe the stand-in takes as signed (it checks the form, not the signature).
QByteArray cteDeTeste()
{
    // The non-ASCII xNome makes the gzip and base64 round trips also check that UTF-8 bytes come
    // back unchanged. tpAmb 2 matches the environment the service is built with in
    // RespostasDaAutoridadeSimulada.
    return "<CTe xmlns=\"http://www.portalfiscal.inf.br/cte\"><infCte versao=\"4.00\" Id=\"CTe" + kChave.toLatin1()
           + "\"><ide><tpAmb>2</tpAmb><xNome>Ação é ç</xNome></ide></infCte><Signature "
             "xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo><Reference><DigestValue>ZGlnZXN0</DigestValue>"
             "</Reference></SignedInfo><SignatureValue>AA==</SignatureValue></Signature></CTe>";
}

} // namespace

TEST(CTeServicos, EnvioSincronoEGzipEmBase64QueOGzipDoSistemaLe)
{
    const QByteArray cte = cteDeTeste();
    const QByteArray mensagem = CTeServicos::pedidoEnvio(QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + cte);
    // With AbortOnBase64DecodingErrors any character outside base64 gives an empty array, so the
    // assertion below also catches a message that is not pure base64.
    QByteArray binario = QByteArray::fromBase64(mensagem, QByteArray::AbortOnBase64DecodingErrors);
    ASSERT_FALSE(binario.isEmpty());
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("cte.xml.gz")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(binario);
    f.close();
    // gzip -dc writes the decompressed bytes to standard output. Those bytes must equal the CTe
    // without the XML declaration that was given to pedidoEnvio.
    const CheckResult r = runProgram(QStringLiteral("gzip"), {QStringLiteral("-dc"), f.fileName()});
    ASSERT_TRUE(r.ok) << qPrintable(r.output);
    EXPECT_EQ(r.output.toUtf8(), cte);   // the declaration is not sent

    // The platform's gunzip reads it too and refuses what is not gzip.
    QString erro;
    EXPECT_EQ(frota::fiscal::gunzip(binario, &erro), cte);
    // Plain XML has no gzip header, so gunzip returns an empty array and sets erro.
    EXPECT_TRUE(frota::fiscal::gunzip(cte, &erro).isEmpty());
    EXPECT_FALSE(erro.isEmpty());
    // Dropping the last four bytes cuts the 8-byte gzip trailer (CRC-32 and input size), so a
    // truncated stream must be refused as well.
    binario.chop(4);
    EXPECT_TRUE(frota::fiscal::gunzip(binario, &erro).isEmpty());
}

TEST(CTeServicos, PedidoDeConsultaValeNoSchema)
{
    // 2 is the environment, as in the CTeServicos built below; xmllint validates the request
    // against the consultation schema.
    const auto r = xmllintValidate(CTeServicos::pedidoConsulta(2, kChave), fiscalSchemas() + QStringLiteral("/cte-4.00/consSitCTe_v4.00.xsd"));
    EXPECT_TRUE(r.ok) << qPrintable(r.output);
}

TEST(CTeServicos, ChaveDuplicadaDoMotivo)
{
    struct Caso {
        const char *motivo;
        const char *chave;
    } casos[] = {
        {"Rejeição: Duplicidade de CT-e com diferença na Chave de Acesso [chCTe: 35240111222333000181570010000004821312345670][nProt:135240000000001]",
         "35240111222333000181570010000004821312345670"},
        {"Rejeicao: Duplicidade de CT-e com diferenca na chave de acesso [chCTe:35240111222333000181570010000004821312345670]",
         "35240111222333000181570010000004821312345670"},
        {"Rejeição: Duplicidade de CT-e [chCTe: 3524011122233300018157001000000482131234567]", ""},      // 43 digits
        {"Rejeição: Duplicidade de CT-e [chCTe: 352401112223330001815700100000048213123456701]", ""},   // 45 digits
        {"Rejeição: Falha no schema XML do CT-e. Texto com mais de cento e seis caracteres para não ser confundido com uma chave.", ""},
        {"", ""},
    };
    // A key is taken only after "chCTe:", with or without a space, and only when it has exactly 44
    // digits. The 43- and 45-digit cases, a reason without chCTe and an empty reason all give an
    // empty string.
    for (const Caso &k : casos)
        EXPECT_EQ(CTeServicos::chaveDuplicada(QString::fromUtf8(k.motivo)), QString::fromLatin1(k.chave)) << k.motivo;
}

TEST(CTeServicos, RespostasDaAutoridadeSimulada)
{
    ASSERT_TRUE(TestPki::shared().ok());
    LoopbackAuthority servidor;
    ASSERT_TRUE(servidor.ok()) << qPrintable(servidor.error());
    QTemporaryDir dir;
    // The section names SP and homologation, matching the state and the environment 2 given to
    // CTeServicos. It points both services to paths on the local server.
    QFile tabela(dir.filePath(QStringLiteral("fiscal-endpoints.ini")));
    ASSERT_TRUE(tabela.open(QIODevice::WriteOnly));
    tabela.write("[CTe.SP.Homologacao]\nCTeRecepcaoSincV4=" + servidor.url(QStringLiteral("/sinc")).toUtf8()
                 + "\nCTeConsultaV4=" + servidor.url(QStringLiteral("/cons")).toUtf8() + "\n");
    tabela.close();
    const frota::fiscal::EndpointTable enderecos({tabela.fileName()});
    QString erro;
    const auto certificado = frota::fiscal::Certificate::fromPfxFile(TestPki::shared().companyPfx(), TestPki::password(), &erro);
    frota::fiscal::SoapSettings ajustes;
    ajustes.caBundle = TestPki::shared().caPem();
    // A one-second limit makes the "lenta" scenario end quickly as a time-out.
    ajustes.timeoutMs = 1000;
    frota::fiscal::SoapClient cliente(certificado, ajustes);
    CTeServicos ws(cliente, enderecos, QStringLiteral("SP"), 2);

    // consultar chooses a consultation instead of a send; the other fields are what the result
    // must report.
    struct Caso {
        const char *cenario;
        bool consultar;
        bool respondeu;
        int cStat;
        bool comProtocolo;
        bool tempoEsgotado;
    } casos[] = {
        {"ja-autorizada", true, true, 100, true, false},
        {"autoriza", true, true, 217, false, false},
        {"autoriza", false, true, 100, true, false},
        {"rejeita", false, true, 215, false, false},
        {"lenta", false, false, 0, false, true},
    };
    for (const Caso &k : casos) {
        CteScenario cenario(QString::fromLatin1(k.cenario));
        // Only this scenario holds the CTe before the call, so its consultation finds a document
        // that is already authorised, with a protocol.
        if (QByteArray(k.cenario) == "ja-autorizada")
            cenario.holds(cteDeTeste());
        // The responder captures cenario by reference and is replaced on each iteration before the
        // request, so it is always called while its scenario still exists.
        servidor.setResponder([&cenario](const AuthorityRequest &r) { return cenario.answer(r); });
        // The digest passed to consultar is the DigestValue text of cteDeTeste.
        const ResultadoCTe r = k.consultar ? ws.consultar(kChave, {QStringLiteral("ZGlnZXN0")}) : ws.enviar(cteDeTeste(), kChave);
        const QString rotulo = QStringLiteral("%1 %2").arg(QLatin1String(k.cenario), k.consultar ? "consulta" : "envio");
        EXPECT_EQ(r.respondeu, k.respondeu) << qPrintable(rotulo + " " + r.erro);
        EXPECT_EQ(r.cStat, k.cStat) << qPrintable(rotulo);
        EXPECT_EQ(!r.nProt.isEmpty(), k.comProtocolo) << qPrintable(rotulo);
        EXPECT_EQ(r.tempoEsgotado, k.tempoEsgotado) << qPrintable(rotulo);
        // Only when there was an answer are its header fields checked, along with a retornoWS
        // valid against the schema of the consultation answer or of the send answer.
        if (k.respondeu) {
            EXPECT_EQ(r.tpAmb, 2);
            EXPECT_EQ(r.cUF, 35);
            EXPECT_EQ(r.verAplic, "FROTA-TESTE-CTE-4.00");
            EXPECT_FALSE(r.xMotivo.isEmpty());
            EXPECT_TRUE(r.retWS.contains("Envelope")) << qPrintable(rotulo);
            const auto schema = xmllintValidate(r.retornoWS, fiscalSchemas() + (k.consultar ? QStringLiteral("/cte-4.00/retConsSitCTe_v4.00.xsd")
                                                                                            : QStringLiteral("/cte-4.00/retCTe_v4.00.xsd")));
            EXPECT_TRUE(schema.ok) << qPrintable(rotulo + "\n" + schema.output);
        }
        if (!k.consultar && k.respondeu) {
            // value(0) gives an empty array when nothing was received. The scenario must have
            // received exactly the CTe that was sent, after decoding the client's compressed
            // message.
            EXPECT_EQ(cenario.received().value(0), cteDeTeste()) << qPrintable(rotulo + " " + cenario.lastProblem());
        }
    }
}
