// notafiscalenviar end to end: an embedded database with the invoice, the module, the simulated
// authority on the loopback address. Each outcome is checked in what it leaves behind: the
// invoice's flags, the stored XML, the electronic-document record, the copy in the support
// database, the XML file and the output variables.

#include <gtest/gtest.h>

#include <functional>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "FiscalFixture.h"
#include "core/AppFolder.h"
#include "support/CupsCapture.h"
#include "support/FiscalCheckers.h"
#include "support/ReportReaders.h"
#include "support/TestPki.h"
#include "support/FusoDoProcesso.h"
#include "support/XmlPath.h"

using frota::test::AuthorityAnswer;
using frota::test::Linha;
using frota::test::LoopbackAuthority;
using frota::test::NfeAnswers;
using frota::test::TestPki;
using frota::test::xpathCount;
using frota::test::xpathText;

namespace {

const QByteArray kDeclaracao = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

QByteArray semDeclaracao(const QByteArray &xml)
{
    return xml.startsWith(kDeclaracao) ? xml.mid(kDeclaracao.size()) : xml;
}

QByteArray lerArquivo(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class Envio : public frota::test::ModuloFiscal {
protected:
    void SetUp() override
    {
        ModuloFiscal::SetUp();
        inserirEmpresa();
    }

    // Runs the procedure; the message of the ErroFiscal it raised, else empty.
    QString emitir()
    {
        try {
            dms1->notafiscalenviar();
        } catch (const ErroFiscal &e) {
            EXPECT_EQ(dms1->MensagemRetorno, e.mensagem());
            return e.mensagem();
        }
        return QString();
    }
    // NOTA_FISCAL's flags of an invoice of company 1, series 1: NFIMP, VALIDSN, CANCELADA.
    QString flags(const QString &modelo, int numero)
    {
        return valor(QStringLiteral("SELECT NFIMP||VALIDSN||CANCELADA FROM NOTA_FISCAL WHERE EMPCODIGO=1 AND MODELO=? AND "
                                    "SERIE='1' AND NF=?"),
                     {modelo, numero})
            .toString();
    }
    QByteArray xmlGuardado(const QString &modelo, int numero)
    {
        return valor(QStringLiteral("SELECT XMLNFE FROM NOTA_FISCAL_XML WHERE EMPCODIGO=1 AND MODELO=? AND SERIE='1' AND CODNF=?"),
                     {modelo, numero})
            .toString()
            .toUtf8();
    }
    QByteArray copiaSuporte(const QString &modelo, int numero)
    {
        return valorSuporte(QStringLiteral("SELECT docxml FROM nota_fiscal_xml WHERE docemp=1 AND docmod='%1' AND docser='1' "
                                           "AND doctip='C' AND doccod=%2")
                                .arg(modelo)
                                .arg(numero))
            .toString()
            .toUtf8();
    }
    QString registro(const QString &coluna, const QString &modelo, int numero)
    {
        return valor(QStringLiteral("SELECT %1 FROM NOTA_FISCAL_NFe WHERE EMPCODIGO=1 AND MODELO=? AND SERIE='1' AND CODNF=?").arg(coluna),
                     {modelo, numero})
            .toString();
    }
    void esperarProcValido(const QByteArray &xml)
    {
        const auto schema = frota::test::xmllintValidate(xml, frota::test::nfeSchemas() + QStringLiteral("/procNFe_v4.00.xsd"));
        EXPECT_TRUE(schema.ok) << qPrintable(schema.output);
        const auto assinatura = frota::test::xmlsecVerify(xml, TestPki::shared().caPem(), QStringLiteral("infNFe"));
        EXPECT_TRUE(assinatura.ok) << qPrintable(assinatura.output);
    }
};

} // namespace

// The situation the consultation finds decides, with or without EnviarNF: authorised (100,
// 150: the authority holds this very document) marks the invoice S/S/N and keeps the nfeProc,
// with no DANFE printed (it was not this call's send); cancelled (101) marks NFIMP and CANCELADA;
// denied (110) is recorded; anything else without EnviarNF marks it not issued. Only "anything
// else" with EnviarNF sends.
TEST_F(Envio, OutcomeOfTheConsultation)
{
    struct Caso {
        const char *cenario;      // nullptr: the consultation answers 110
        bool enviar;
        const char *flags;        // NFIMP, VALIDSN, CANCELADA (X: untouched)
        bool autorizada;
        const char *codigo;
        const char *guardado;     // the stored XML: "nfeProc", "NFe" (as signed) or "" (none)
        int envios;
    };
    const Caso casos[] = {
        {"ja-autorizada", false, "SSN", true, "", "nfeProc", 0},
        {"ja-autorizada", true, "SSN", true, "", "nfeProc", 0},
        {"fora-de-prazo", true, "SSN", true, "", "nfeProc", 0},
        {"cancelada", false, "SXS", false, "101", "", 0},
        {"cancelada", true, "SXS", false, "101", "", 0},
        {"autoriza", false, "NNX", false, "", "", 0},
        {nullptr, true, "NNX", false, "110", "NFe", 0},
    };
    int numero = 0;
    for (const Caso &k : casos) {
        ++numero;
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(QLatin1String(k.cenario ? k.cenario : "110")).arg(k.enviar).toStdString());
        inserirNota(QStringLiteral("55"), numero, {{"NFIMP", "X"}, {"VALIDSN", "X"}, {"CANCELADA", "X"}});
        // Found authorised: the authority holds this very document (sent from another station).
        const QByteArray cenarioNome(k.cenario ? k.cenario : "");
        const bool achada = cenarioNome == "ja-autorizada" || cenarioNome == "fora-de-prazo";
        const QByteArray assinado = achada ? documentoAssinado(QStringLiteral("55"), numero) : QByteArray();
        LoopbackAuthority &a = autoridade(QString::fromLatin1(k.cenario ? k.cenario : "autoriza"));
        if (achada)
            cenario->holds(assinado, cenarioNome == "fora-de-prazo" ? 150 : 100);
        if (!k.cenario) {
            a.setResponder([](const frota::test::AuthorityRequest &r) {
                const QString chave = frota::test::xpathText(r.body, "//n:chNFe");
                return LoopbackAuthority::soap(NfeAnswers::retConsSitNFe(2, chave, 110, QStringLiteral("Uso Denegado")),
                                               LoopbackAuthority::requestNamespace(r.body));
            });
        }
        const int enviosAntes = pedidos("enviNFe");
        preparar(QStringLiteral("55"), numero, k.enviar);
        EXPECT_EQ(emitir(), QString());
        EXPECT_EQ(flags(QStringLiteral("55"), numero), QLatin1String(k.flags));
        EXPECT_EQ(dms1->NFAutorizada, k.autorizada);
        EXPECT_FALSE(dms1->NFEmEnvio);
        EXPECT_EQ(dms1->CodigoRetorno, QLatin1String(k.codigo));
        EXPECT_EQ(pedidos("enviNFe") - enviosAntes, k.envios);
        EXPECT_EQ(dms1->ProtocoloNF, QString());
        EXPECT_TRUE(dms1->ChaveNF.startsWith(QLatin1String("NFe3525")));
        const QByteArray guardado = xmlGuardado(QStringLiteral("55"), numero);
        if (QByteArray(k.guardado) == "nfeProc") {
            EXPECT_TRUE(guardado.contains("<nfeProc")) << guardado.left(200).constData();
            esperarProcValido(guardado);
            EXPECT_EQ(copiaSuporte(QStringLiteral("55"), numero), guardado);
            EXPECT_EQ(lerArquivo(dms1->ArquivoXMLNF), kDeclaracao + guardado);
        } else {
            EXPECT_EQ(guardado.isEmpty(), QByteArray(k.guardado).isEmpty());
            EXPECT_FALSE(guardado.contains("<nfeProc"));
            EXPECT_TRUE(copiaSuporte(QStringLiteral("55"), numero).isEmpty());
            EXPECT_FALSE(QFile::exists(dms1->ArquivoXMLNF));
        }
        EXPECT_EQ(registro(QStringLiteral("CHAVE"), QStringLiteral("55"), numero), dms1->ChaveNF);
    }
    EXPECT_TRUE(danfesImpressos.isEmpty());
}

// Sent and authorised: the same write-back as a document found authorised, the send date, the
// nfeProc stored byte for byte (an apostrophe included: it still verifies), the file, the copy
// "C" and the record. A second call finds it authorised and changes none of it.
TEST_F(Envio, SentAndAuthorised)
{
    inserirNota(QStringLiteral("55"), 7, {}, {{"DESCRI", "Óleo D'AVILA “premium” 5W30"}});
    autoridade(QStringLiteral("autoriza"));
    preparar(QStringLiteral("55"), 7, true);
    EXPECT_EQ(emitir(), QString());
    EXPECT_TRUE(dms1->NFAutorizada);
    EXPECT_FALSE(dms1->NFEmEnvio);
    EXPECT_EQ(dms1->CodigoRetorno, QString());
    EXPECT_EQ(dms1->MensagemRetorno, QString());
    EXPECT_EQ(flags(QStringLiteral("55"), 7), QStringLiteral("SSN"));
    EXPECT_FALSE(valor(QStringLiteral("SELECT DATENVIO FROM NOTA_FISCAL WHERE NF=7")).isNull());
    ASSERT_EQ(pedidos("enviNFe"), 1);
    EXPECT_EQ(xpathText(servidor->lastRequest().body, "//n:indSinc"), QStringLiteral("1"));

    // The database keeps the document after its XML declaration; the file has the declaration.
    const QByteArray guardado = xmlGuardado(QStringLiteral("55"), 7);
    ASSERT_TRUE(guardado.startsWith("<nfeProc")) << guardado.left(100).constData();
    EXPECT_TRUE(guardado.contains("D'AVILA"));
    esperarProcValido(guardado);
    EXPECT_EQ(xpathText(guardado, "//n:protNFe//n:cStat"), QStringLiteral("100"));
    EXPECT_EQ(valor(QStringLiteral("SELECT XMLSN FROM NOTA_FISCAL_XML WHERE CODNF=7")).toString(), QStringLiteral("S"));
    EXPECT_EQ(copiaSuporte(QStringLiteral("55"), 7), guardado);
    EXPECT_FALSE(valorSuporte(QStringLiteral("SELECT docdat FROM nota_fiscal_xml WHERE doccod=7")).isNull());
    EXPECT_EQ(lerArquivo(dms1->ArquivoXMLNF), kDeclaracao + guardado);
    EXPECT_TRUE(dms1->ArquivoXMLNF.startsWith(base->db.home().file(QStringLiteral("fiscal/2025"))))
        << qPrintable(dms1->ArquivoXMLNF);
    // Its DANFE printed once, from the nfeProc.
    ASSERT_EQ(danfesImpressos.size(), 1);
    EXPECT_EQ(semDeclaracao(danfesImpressos.first()), semDeclaracao(guardado));

    const QString protocolo = xpathText(guardado, "//n:nProt");
    EXPECT_EQ(dms1->ProtocoloNF, protocolo);
    EXPECT_EQ(dms1->ChaveNF, QStringLiteral("NFe") + xpathText(guardado, "//n:chNFe"));
    EXPECT_EQ(registro(QStringLiteral("PROTOCOLO"), QStringLiteral("55"), 7), protocolo);
    EXPECT_EQ(registro(QStringLiteral("ARQXML"), QStringLiteral("55"), 7), dms1->ArquivoXMLNF);
    EXPECT_EQ(registro(QStringLiteral("TIPENV"), QStringLiteral("55"), 7), QStringLiteral("1"));
    EXPECT_TRUE(mensagens.join('\n').contains(QStringLiteral("Envio da NF-e"))) << qPrintable(mensagens.join('\n'));
    // The request and answer of each call are kept under the fiscal folder.
    EXPECT_FALSE(QDir(base->db.home().file(QStringLiteral("fiscal/Mensagens"))).entryList({"*-env-lot-soap.xml"}).isEmpty());

    // Again, now that the authority has it: nothing is sent, nothing stored is replaced and the
    // stored protocol is not blanked.
    const QString dataEnvio = valor(QStringLiteral("SELECT DATENVIO FROM NOTA_FISCAL WHERE NF=7")).toString();
    executar(QStringLiteral("UPDATE NOTA_FISCAL SET NFOBS='mudou depois' WHERE NF=7"));
    EXPECT_EQ(emitir(), QString());
    EXPECT_EQ(pedidos("enviNFe"), 1);
    EXPECT_TRUE(dms1->NFAutorizada);
    EXPECT_EQ(dms1->ProtocoloNF, QString());
    EXPECT_EQ(xmlGuardado(QStringLiteral("55"), 7), guardado);
    EXPECT_EQ(lerArquivo(dms1->ArquivoXMLNF), kDeclaracao + guardado);
    EXPECT_EQ(registro(QStringLiteral("PROTOCOLO"), QStringLiteral("55"), 7), protocolo);
    EXPECT_EQ(valor(QStringLiteral("SELECT DATENVIO FROM NOTA_FISCAL WHERE NF=7")).toString(), dataEnvio);
    EXPECT_EQ(danfesImpressos.size(), 1);   // not printed again
}

// 103 (received): the receipt is queried with the injected waits until the authorisation.
TEST_F(Envio, AsynchronousAnswer)
{
    inserirNota(QStringLiteral("55"), 8);
    autoridade(QStringLiteral("assincrona"));
    preparar(QStringLiteral("55"), 8, true);
    EXPECT_EQ(emitir(), QString());
    EXPECT_TRUE(dms1->NFAutorizada);
    EXPECT_EQ(dms1->ReciboNF.size(), 15);
    EXPECT_EQ(registro(QStringLiteral("RECIBO"), QStringLiteral("55"), 8), dms1->ReciboNF);
    EXPECT_EQ(esperas, (std::vector<int>{1000, 3000}));
    EXPECT_EQ(flags(QStringLiteral("55"), 8), QStringLiteral("SSN"));
}

// Refusals by the authority: both reasons in MensagemRetorno, the status in CodigoRetorno, the
// invoice not marked as issued; the stored XML is the document as signed.
TEST_F(Envio, RejectedDocuments)
{
    struct Caso {
        const char *cenario;
        const char *codigo;
        QString mensagem;
    };
    const Caso casos[] = {
        {"rejeita", "778", QStringLiteral("Lote processado\rRejeição: Informado NCM inexistente [nItem:1]")},
        {"duplicidade", "539", QStringLiteral("Lote processado\rRejeição: Duplicidade de NF-e, com diferença na Chave de Acesso [chNFe:")},
    };
    int numero = 20;
    for (const Caso &k : casos) {
        ++numero;
        inserirNota(QStringLiteral("55"), numero, {{"NFIMP", "X"}});
        autoridade(QString::fromLatin1(k.cenario));
        preparar(QStringLiteral("55"), numero, true);
        EXPECT_EQ(emitir(), QString());
        EXPECT_EQ(dms1->CodigoRetorno, QLatin1String(k.codigo));
        EXPECT_TRUE(dms1->MensagemRetorno.startsWith(k.mensagem)) << qPrintable(dms1->MensagemRetorno);
        EXPECT_FALSE(dms1->NFAutorizada);
        EXPECT_EQ(valor(QStringLiteral("SELECT NFIMP FROM NOTA_FISCAL WHERE NF=?"), {numero}).toString(), QStringLiteral("X"));
        const QByteArray guardado = xmlGuardado(QStringLiteral("55"), numero);
        EXPECT_TRUE(guardado.contains("<NFe") && !guardado.contains("<nfeProc")) << guardado.left(100).constData();
        EXPECT_EQ(registro(QStringLiteral("PROTOCOLO"), QStringLiteral("55"), numero), QString());
        EXPECT_TRUE(copiaSuporte(QStringLiteral("55"), numero).isEmpty());
    }
}

// A denial is recorded and the document is never sent again.
TEST_F(Envio, DeniedIsNeverSentAgain)
{
    inserirNota(QStringLiteral("55"), 30);
    autoridade(QStringLiteral("denegada"));
    preparar(QStringLiteral("55"), 30, true);
    EXPECT_EQ(emitir(), QString());
    EXPECT_EQ(dms1->CodigoRetorno, QStringLiteral("302"));
    EXPECT_TRUE(dms1->MensagemRetorno.contains(QStringLiteral("Denegado"))) << qPrintable(dms1->MensagemRetorno);
    EXPECT_EQ(flags(QStringLiteral("55"), 30), QStringLiteral("NNN"));
    EXPECT_TRUE(xmlGuardado(QStringLiteral("55"), 30).contains("<nfeProc"));
    EXPECT_FALSE(dms1->ProtocoloNF.isEmpty());
    EXPECT_EQ(emitir(), QString());
    EXPECT_EQ(pedidos("enviNFe"), 1);
    EXPECT_EQ(dms1->CodigoRetorno, QStringLiteral("302"));
}

// The send's answer does not come in time: the consultation that follows finds the document
// authorised, and it is recorded as such.
TEST_F(Envio, TimeoutAfterTheSend)
{
    inserirNota(QStringLiteral("55"), 40);
    autoridade(QStringLiteral("lenta"));
    preparar(QStringLiteral("55"), 40, true);
    dms1->ACBrNFe1.WebServices.TimeOut = 700;
    EXPECT_EQ(emitir(), QString());
    EXPECT_TRUE(dms1->NFAutorizada) << qPrintable(dms1->MensagemRetorno);
    EXPECT_EQ(flags(QStringLiteral("55"), 40), QStringLiteral("SSN"));
    EXPECT_FALSE(valor(QStringLiteral("SELECT DATENVIO FROM NOTA_FISCAL WHERE NF=40")).isNull());
    EXPECT_TRUE(xmlGuardado(QStringLiteral("55"), 40).contains("<nfeProc"));
    EXPECT_EQ(pedidos("consSitNFe"), 2);
}

// A consultation that fails changes nothing: no flag, no XML, no record, no copy; the reason is
// in MensagemRetorno and the previous call's code is gone.
TEST_F(Envio, FailedConsultationChangesNothing)
{
    inserirNota(QStringLiteral("55"), 50, {{"NFIMP", "X"}, {"VALIDSN", "X"}, {"CANCELADA", "X"}});
    dms1->CodigoRetorno = QStringLiteral("539");
    autoridade(QStringLiteral("falha"));
    preparar(QStringLiteral("55"), 50, true);
    EXPECT_EQ(emitir(), QString());
    EXPECT_EQ(dms1->CodigoRetorno, QString());
    EXPECT_TRUE(dms1->MensagemRetorno.contains(QStringLiteral("HTTP 500"))) << qPrintable(dms1->MensagemRetorno);
    EXPECT_EQ(flags(QStringLiteral("55"), 50), QStringLiteral("XXX"));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM NOTA_FISCAL_XML")).toInt(), 0);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM NOTA_FISCAL_NFe")).toInt(), 0);
    EXPECT_EQ(pedidos("enviNFe"), 0);
    EXPECT_FALSE(dms1->NFEmEnvio);
}

// Refused before anything is sent: each with its message, in MensagemRetorno too; nothing is
// asked of the authority and nothing written.
TEST_F(Envio, RefusedBeforeSending)
{
    struct Caso {
        int numero;
        Linha nota;
        Linha item;
        QString trecho;
    };
    const Caso casos[] = {
        {60, {}, {{"NCM", "123"}}, QStringLiteral("TAG:")},
        {61, {{"NFVALTOTAL", "12.00"}}, {}, QStringLiteral("NFVALTOTAL 12.00")},
        {90000000, {}, {}, QStringLiteral("90.000.000")},
        {0, {}, {}, QStringLiteral("não existe")},
        // What the authorizer would reject: the recipient's check digits, a stored cNF rule 897
        // refuses.
        {63, {{"NFCNPJCPF", "99.888.777/0001-66"}}, {}, QStringLiteral("A NF-e 63 (série 1) não foi enviada: o CNPJ do destinatário")},
        {64, {{"NCHAVE", 12345678}}, {}, QStringLiteral("rejeição 897")},
        {65, {{"NFIESTPROD", "123.456.789.000"}}, {}, QStringLiteral("rejeição 210")},
    };
    autoridade(QStringLiteral("autoriza"));
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.numero);
        if (k.numero != 0)
            inserirNota(QStringLiteral("55"), k.numero, k.nota, k.item);
        preparar(QStringLiteral("55"), k.numero ? k.numero : 999, true);
        const QString erro = emitir();
        EXPECT_TRUE(erro.contains(k.trecho)) << qPrintable(erro);
        EXPECT_FALSE(dms1->NFEmEnvio);
    }
    EXPECT_TRUE(servidor->requests().isEmpty());
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM NOTA_FISCAL_XML")).toInt(), 0);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM NOTA_FISCAL WHERE NFIMP<>'N' OR VALIDSN<>'N'")).toInt(), 0);

    // The schema's messages name the element, its path and the document.
    inserirNota(QStringLiteral("55"), 62, {}, {{"NCM", "123"}});
    preparar(QStringLiteral("55"), 62, true);
    const QString erro = emitir();
    EXPECT_TRUE(erro.contains(QStringLiteral("NFe/infNFe/det/prod/NCM"))) << qPrintable(erro);
    EXPECT_TRUE(erro.contains(QStringLiteral("ID:NFe3525"))) << qPrintable(erro);
}

// infRespTec comes from frota.ini [RespTec] as in the CT-e: only with all four contact values;
// idCSRT and hashCSRT only with the CSRT.
TEST_F(Envio, ResponsibleTechnicianFromTheIni)
{
    struct Caso {
        const char *ini;
        bool grupo;
        bool csrt;
    };
    const Caso casos[] = {
        {"", false, false},
        {"[RespTec]\nCNPJ=11.222.333/0001-81\nxContato=Suporte Frota\nemail=suporte@example.com\nfone=(11) 3000-1000\n", true, false},
        {"[RespTec]\nCNPJ=11.222.333/0001-81\nxContato=Suporte Frota\nemail=suporte@example.com\n", false, false},
        {"[RespTec]\nCNPJ=11.222.333/0001-81\nxContato=Suporte Frota\nemail=suporte@example.com\nfone=(11) 3000-1000\n"
         "idCSRT=1\nCSRT=G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO\n",
         true, true},
    };
    autoridade(QStringLiteral("autoriza"));
    int numero = 80;
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.ini);
        escreverArquivo(QStringLiteral("frota.ini"), k.ini);
        inserirNota(QStringLiteral("65"), numero);
        preparar(QStringLiteral("65"), numero, true);
        EXPECT_EQ(emitir(), QString());
        const QByteArray xml = valor(QStringLiteral("SELECT XMLNFE FROM NOTA_FISCAL_XML WHERE MODELO='65' AND CODNF=?"), {numero})
                                   .toString()
                                   .toUtf8();
        EXPECT_EQ(frota::test::xpathTexts(xml, "//n:infRespTec/n:xContato").size(), k.grupo ? 1 : 0) << xml.constData();
        EXPECT_EQ(frota::test::xpathTexts(xml, "//n:infRespTec/n:hashCSRT").size(), k.csrt ? 1 : 0);
        if (k.grupo) {
            EXPECT_EQ(xpathText(xml, "//n:infRespTec/n:fone"), QStringLiteral("1130001000"));
        }
        if (k.csrt) {
            EXPECT_EQ(xpathText(xml, "//n:infRespTec/n:idCSRT"), QStringLiteral("01"));
        }
        ++numero;
    }
}

// The invoice's date-times are of the machine's clock; the document has them on the issuer's:
// on a machine in UTC, the zone of the company's state (São Paulo) or frota.ini [NFe]
// FusoHorario; on a machine in São Paulo, as stored.
TEST_F(Envio, DateTimesOnTheIssuersClock)
{
    struct Caso {
        const char *tz;
        const char *ini;
        const char *datfat;
        const char *dhEmi;
    };
    const Caso casos[] = {
        {"UTC", "", "2025-11-10 13:00:00", "2025-11-10T10:00:00-03:00"},
        {"UTC", "[NFe]\nFusoHorario=-02:00\n", "2025-11-10 13:00:00", "2025-11-10T11:00:00-02:00"},
        {"UTC", "", "2025-11-11 01:30:00", "2025-11-10T22:30:00-03:00"},   // the day before on the issuer's clock
        {"America/Sao_Paulo", "", "2025-11-10 10:00:00", "2025-11-10T10:00:00-03:00"},
    };
    autoridade(QStringLiteral("autoriza"));
    int numero = 90;
    for (const Caso &k : casos) {
        SCOPED_TRACE(std::string(k.tz) + " " + k.datfat);
        const frota::test::FusoDoProcesso fuso(k.tz);
        escreverArquivo(QStringLiteral("frota.ini"), k.ini);
        inserirNota(QStringLiteral("55"), numero, {{"DATFAT", k.datfat}, {"NFDATA", k.datfat}});
        preparar(QStringLiteral("55"), numero, true);
        EXPECT_EQ(emitir(), QString());
        const QByteArray xml = valor(QStringLiteral("SELECT XMLNFE FROM NOTA_FISCAL_XML WHERE MODELO='55' AND CODNF=?"), {numero})
                                   .toString()
                                   .toUtf8();
        EXPECT_EQ(xpathText(xml, "//n:ide/n:dhEmi"), QLatin1String(k.dhEmi));
        EXPECT_EQ(xpathText(xml, "//n:ide/n:dhSaiEnt"), QLatin1String(k.dhEmi));
        ++numero;
    }
}

// Failed write-backs are recorded: the support copy in erro_sql (or, with the support database
// down, in Dravo_Log.ini) with the texts of the record; a main-database write in erro_sql; all
// noted in MensagemRetorno, and the rest of the write-back still done.
TEST_F(Envio, FailedWriteBacksAreRecorded)
{
    // The authority holds the documents: each call finds its document authorised.
    const auto jaAutorizada = [this](int numero) {
        inserirNota(QStringLiteral("55"), numero);
        const QByteArray assinado = documentoAssinado(QStringLiteral("55"), numero);
        autoridade(QStringLiteral("ja-autorizada"));
        cenario->holds(assinado);
    };

    // The support table refuses the copy: a row of erro_sql.
    jaAutorizada(70);
    executarSuporte(QStringLiteral("DROP TABLE nota_fiscal_xml"));
    preparar(QStringLiteral("55"), 70);
    EXPECT_EQ(emitir(), QString());
    EXPECT_EQ(flags(QStringLiteral("55"), 70), QStringLiteral("SSN"));
    EXPECT_TRUE(dms1->MensagemRetorno.contains(QStringLiteral("suporte"))) << qPrintable(dms1->MensagemRetorno);
    EXPECT_EQ(valorSuporte(QStringLiteral("SELECT app||'/'||tela||'/'||comando FROM erro_sql")).toString(),
              QStringLiteral("Faturamento/Cupom NFCe/Envio de cupom para cloud"));
    EXPECT_TRUE(valorSuporte(QStringLiteral("SELECT tex_sql FROM erro_sql")).toString().contains(QStringLiteral("nota_fiscal_xml")));

    // A main-database write refused: its own record.
    jaAutorizada(71);
    executarScript("CREATE TRIGGER recusa BEFORE INSERT ON NOTA_FISCAL_NFe BEGIN SELECT RAISE(ABORT, 'registro recusado'); END;");
    preparar(QStringLiteral("55"), 71);
    EXPECT_EQ(emitir(), QString());
    EXPECT_TRUE(dms1->MensagemRetorno.contains(QStringLiteral("registro recusado"))) << qPrintable(dms1->MensagemRetorno);
    EXPECT_EQ(valorSuporte(QStringLiteral("SELECT COUNT(*) FROM erro_sql WHERE tela='Nota Fiscal NFe' AND comando='registro da NF-e'")).toInt(), 1);
    EXPECT_EQ(flags(QStringLiteral("55"), 71), QStringLiteral("SSN"));
    executar(QStringLiteral("DROP TRIGGER recusa"));

    // The support database down: the copy and its record go to the log file.
    dmPrint->ADOCSuporte.setDisconnected();
    const QString suporte = base->db.home().file(QStringLiteral("suporte.db"));
    for (const QString &sufixo : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(suporte + sufixo);
    jaAutorizada(72);
    ASSERT_TRUE(QDir().mkpath(suporte));   // a folder where the database file should be
    preparar(QStringLiteral("55"), 72);
    EXPECT_EQ(emitir(), QString());
    EXPECT_EQ(flags(QStringLiteral("55"), 72), QStringLiteral("SSN"));
    const QByteArray log = lerArquivo(frota::applicationFile(QStringLiteral("Dravo_Log.ini")));
    EXPECT_TRUE(log.contains("App Faturamento tela Cupom NFCe comando Envio de cupom para cloud")) << log.constData();
}

// The referred documents are those of the invoice's own series.
TEST_F(Envio, ReferencesByTheInvoiceSeries)
{
    inserirNota(QStringLiteral("55"), 80, {{"FINEMISS", 3}});
    const QString chave = QStringLiteral("35251011222333000181550010000001231000001232");
    inserir(QStringLiteral("NOTA_FISCAL_REFER"), {{"EMPCODIGO", 1}, {"MODELO", "55"}, {"SERIE", "1"}, {"CODNF", 80},
                                                  {"ITEM", 1}, {"TIPONF", 1}, {"CHAVE", chave}, {"NFSERIE", "9"}});
    inserir(QStringLiteral("NOTA_FISCAL_REFER"), {{"EMPCODIGO", 1}, {"MODELO", "55"}, {"SERIE", "2"}, {"CODNF", 80},
                                                  {"ITEM", 1}, {"TIPONF", 1}, {"CHAVE", "35251011222333000181550020000009991000009990"},
                                                  {"NFSERIE", "1"}});
    autoridade(QStringLiteral("autoriza"));
    preparar(QStringLiteral("55"), 80, true);
    EXPECT_EQ(emitir(), QString());
    const QByteArray xml = xmlGuardado(QStringLiteral("55"), 80);
    EXPECT_EQ(frota::test::xpathTexts(xml, "//n:NFref/n:refNFe"), QStringList({chave}));
    EXPECT_EQ(xpathText(xml, "//n:ide/n:finNFe"), QStringLiteral("4"));
}

// 3 × 0,3333 is 1.00 whatever the decimals of the company's DANFE; those follow CASADVUNIT.
TEST_F(Envio, ItemValueDoesNotDependOnTheDanfeDecimals)
{
    autoridade(QStringLiteral("autoriza"));
    int numero = 90;
    for (const int casas : {2, 4}) {
        ++numero;
        executar(QStringLiteral("UPDATE EMPRESA_NFE SET CASADVUNIT=?"), {casas});
        inserirNota(QStringLiteral("55"), numero, {{"NFVALTOTAL", "1.00"}},
                    {{"NFQUANT", "3"}, {"NFVALUN", "0.333300"}, {"STICMS", "40"}, {"NFSTPIS", "07"}, {"NFSTCOFINS", "07"}});
        preparar(QStringLiteral("55"), numero, true);
        EXPECT_EQ(emitir(), QString());
        const QByteArray xml = xmlGuardado(QStringLiteral("55"), numero);
        EXPECT_EQ(xpathText(xml, "//n:det/n:prod/n:vProd"), QStringLiteral("1.00"));
        EXPECT_EQ(xpathText(xml, "//n:ICMSTot/n:vProd"), QStringLiteral("1.00"));
        EXPECT_EQ(xpathText(xml, "//n:det/n:prod/n:vUnCom"), QStringLiteral("0.3333"));
        EXPECT_EQ(dms1->DANFE->CasasDecimais_vUnCom, casas);
    }
}

// An NFC-e sent and authorised, with its QR code, on the NFC-e addresses of the table.
TEST_F(Envio, NfceSentAndAuthorised)
{
    inserirNota(QStringLiteral("65"), 5, {{"NFCNPJCPF", ""}});
    inserir(QStringLiteral("FORMA_PAGTO"), {{"FORMPAG", 1}, {"FORMPAGTIPO", "PIX"}, {"TITINT", "B"}});
    inserir(QStringLiteral("NOTA_FISCAL_PARCEL"),
            {{"EMPCODIGO", 1}, {"MODELO", "65"}, {"SERIE", "1"}, {"NF", 5}, {"PARCEL", 1}, {"FROMPAG", 1}, {"NFVAL", "10.00"}});
    autoridade(QStringLiteral("autoriza"));
    preparar(QStringLiteral("65"), 5, true);
    dms1->TipoDANFCe = 2;
    EXPECT_EQ(emitir(), QString());
    EXPECT_TRUE(dms1->NFAutorizada) << qPrintable(dms1->MensagemRetorno);
    EXPECT_EQ(dms1->DANFE, &dms1->ACBrNFeDANFCeFortes1);
    const QByteArray xml = xmlGuardado(QStringLiteral("65"), 5);
    esperarProcValido(xml);
    EXPECT_EQ(xpathCount(xml, "//n:dest"), 0);
    EXPECT_EQ(xpathText(xml, "//n:detPag/n:tPag"), QStringLiteral("17"));
    EXPECT_TRUE(xpathText(xml, "//n:qrCode").endsWith(QStringLiteral("|3|2")));
    EXPECT_TRUE(servidor->lastRequest().path.startsWith("/NFCe/SP/"));
    EXPECT_TRUE(dms1->ArquivoXMLNF.contains(QStringLiteral("/NFCe/"))) << qPrintable(dms1->ArquivoXMLNF);
}

// Through the company's proxy (tinyproxy), open and with a user and password; a wrong password
// is a failed consultation that changes nothing.
TEST_F(Envio, ThroughTheCompanyProxy)
{
    const QString tinyproxy = QStandardPaths::findExecutable(QStringLiteral("tinyproxy"));
    if (tinyproxy.isEmpty())
        GTEST_SKIP() << "tinyproxy is not installed";
    autoridade(QStringLiteral("autoriza"));
    int numero = 100;
    for (const bool comSenha : {false, true}) {
        SCOPED_TRACE(comSenha ? "com senha" : "aberto");
        QTemporaryDir pasta;
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in endereco{};
        endereco.sin_family = AF_INET;
        endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr *>(&endereco), sizeof endereco);
        socklen_t tamanho = sizeof endereco;
        ::getsockname(fd, reinterpret_cast<sockaddr *>(&endereco), &tamanho);
        ::close(fd);
        const int porta = ntohs(endereco.sin_port);
        QFile conf(pasta.filePath(QStringLiteral("tinyproxy.conf")));
        ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
        conf.write(QStringLiteral("Port %1\nListen 127.0.0.1\nTimeout 30\nLogLevel Info\nLogFile \"%2\"\nMaxClients 10\n"
                                  "Allow 127.0.0.1\n%3")
                       .arg(porta)
                       .arg(pasta.filePath(QStringLiteral("tinyproxy.log")),
                            comSenha ? QStringLiteral("BasicAuth nfe S3nha123\n") : QString())
                       .toUtf8());
        conf.close();
        QProcess proxy;
        proxy.start(tinyproxy, {QStringLiteral("-d"), QStringLiteral("-c"), conf.fileName()});
        ASSERT_TRUE(proxy.waitForStarted(5000));
        const auto aberta = [porta] {
            const int s = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            a.sin_port = htons(quint16(porta));
            const bool ok = ::connect(s, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0;
            ::close(s);
            return ok;
        };
        QElapsedTimer espera;
        espera.start();
        while (!aberta() && espera.elapsed() < 5000)
            QThread::msleep(20);
        ASSERT_TRUE(aberta()) << "tinyproxy did not open its port";

        executar(QStringLiteral("UPDATE EMPRESA_NFE SET PROXY_HOST='127.0.0.1', PROXY_PORTA=?, PROXY_USUARIO=?, PROXY_SENHA=?"),
                 {QString::number(porta), comSenha ? QStringLiteral("nfe") : QString(), comSenha ? QStringLiteral("errada") : QString()});
        if (comSenha) {
            inserirNota(QStringLiteral("55"), ++numero, {{"NFIMP", "X"}});
            preparar(QStringLiteral("55"), numero);
            EXPECT_EQ(emitir(), QString());
            EXPECT_TRUE(dms1->MensagemRetorno.contains(QStringLiteral("proxy"))) << qPrintable(dms1->MensagemRetorno);
            EXPECT_EQ(valor(QStringLiteral("SELECT NFIMP FROM NOTA_FISCAL WHERE NF=?"), {numero}).toString(), QStringLiteral("X"));
            executar(QStringLiteral("UPDATE EMPRESA_NFE SET PROXY_SENHA='S3nha123'"));
        }
        inserirNota(QStringLiteral("55"), ++numero);
        preparar(QStringLiteral("55"), numero, true);
        EXPECT_EQ(emitir(), QString());
        EXPECT_TRUE(dms1->NFAutorizada) << qPrintable(dms1->MensagemRetorno);
        proxy.terminate();
        proxy.waitForFinished(5000);
        EXPECT_TRUE(lerArquivo(pasta.filePath(QStringLiteral("tinyproxy.log"))).contains("CONNECT"));
    }
}

namespace {

// The demo database as frota-demodb makes it, with the test certificate where its settings
// expect it.
class Demonstracao : public frota::test::ModuloFiscal {
protected:
    void SetUp() override
    {
        ModuloFiscal::SetUp();
        base->db.runScript(QStringLiteral(":/db/sqlite/demo.sql"));
        QDir().mkpath(base->db.home().file(QStringLiteral("autoridade-teste")));
        ASSERT_TRUE(QFile::copy(TestPki::shared().companyPfx(), base->db.home().file(QStringLiteral("autoridade-teste/empresa.pfx"))));
    }
};

} // namespace

// The demo's NF-e and NFC-e are issued end to end in homologation.
TEST_F(Demonstracao, DemoDocumentsAreIssued)
{
    autoridade(QStringLiteral("autoriza"));
    for (const QString &modelo : {QStringLiteral("55"), QStringLiteral("65")}) {
        SCOPED_TRACE(modelo.toStdString());
        dms1->EmpresaNF = QStringLiteral("1");
        dms1->ModeloNF = modelo;
        dms1->SerieNF = QStringLiteral("1");
        dms1->NumeroNF = QStringLiteral("1");
        dms1->EnviarNF = true;
        ASSERT_NO_THROW(dms1->notafiscalenviar()) << qPrintable(dms1->MensagemRetorno);
        EXPECT_TRUE(dms1->NFAutorizada) << qPrintable(dms1->MensagemRetorno);
        const QByteArray xml = valor(QStringLiteral("SELECT XMLNFE FROM NOTA_FISCAL_XML WHERE MODELO=?"), {modelo}).toString().toUtf8();
        const auto schema = frota::test::xmllintValidate(xml, frota::test::nfeSchemas() + QStringLiteral("/procNFe_v4.00.xsd"));
        EXPECT_TRUE(schema.ok) << qPrintable(schema.output);
        EXPECT_TRUE(QFile::exists(dms1->ArquivoXMLNF)) << qPrintable(dms1->ArquivoXMLNF);
        EXPECT_TRUE(dms1->ArquivoXMLNF.startsWith(base->db.home().file(QStringLiteral("Nota Fiscal-e"))));
        if (modelo == QLatin1String("55")) {
            EXPECT_EQ(frota::test::xpathTexts(xml, "//n:dup/n:nDup"), QStringList({"001", "002"}));
            EXPECT_EQ(xpathText(xml, "//n:ide/n:idDest"), QStringLiteral("2"));
            EXPECT_EQ(xpathText(xml, "//n:autXML/n:CNPJ"), QStringLiteral("55666777000181"));
        } else {
            // Paid by PIX: the card group, not integrated.
            EXPECT_EQ(xpathText(xml, "//n:detPag/n:tPag"), QStringLiteral("17"));
            EXPECT_EQ(xpathText(xml, "//n:detPag/n:card/n:tpIntegra"), QStringLiteral("2"));
        }
    }
}

// Answers that are not what the call asked write nothing: not the invoice's flags, not its XML,
// not its record, not the support copy, no file, and no send after such a consultation. Each
// names what did not match.
TEST_F(Envio, UnexpectedAnswersWriteNothing)
{
    using frota::test::AuthorityRequest;
    const QByteArray nfeNs = "http://www.portalfiscal.inf.br/nfe";
    const QString outraChave = NfeAnswers::withCheckDigit(QStringLiteral("3525111122233300018155001000000999100000999"));
    // The key and the digest the request carries (a consultation carries only the key).
    const auto chaveDe = [](const AuthorityRequest &r) {
        const QString consultada = xpathText(r.body, "//n:chNFe");
        return consultada.isEmpty() ? xpathText(r.body, "//n:infNFe/@Id").mid(3) : consultada;
    };
    const auto resposta = [](const AuthorityRequest &r, const QByteArray &mensagem) {
        return LoopbackAuthority::soap(mensagem, LoopbackAuthority::requestNamespace(r.body));
    };
    const auto naoConsta = [&](const AuthorityRequest &r) {
        return resposta(r, NfeAnswers::retConsSitNFe(2, chaveDe(r), 217, QStringLiteral("Rejeição: NF-e não consta")));
    };
    struct Caso {
        const char *nome;
        bool enviar;
        std::function<AuthorityAnswer(const AuthorityRequest &)> consulta;
        std::function<AuthorityAnswer(const AuthorityRequest &)> envio;
        const char *motivo;   // in MensagemRetorno after "Resposta inesperada da autorizadora: "
    };
    const Caso casos[] = {
        {"100 sem protocolo", false,
         [&](const AuthorityRequest &r) { return resposta(r, NfeAnswers::retConsSitNFe(2, chaveDe(r), 100, QStringLiteral("Autorizado o uso da NF-e"))); },
         nullptr, "veio sem o protocolo"},
        {"resposta de outro serviço", false,
         [&](const AuthorityRequest &r) { return resposta(r, NfeAnswers::retInutNFe(2, 35, 102, QStringLiteral("Inutilização de número homologado"), QStringLiteral("135250000000001"))); },
         nullptr, "esperava retConsSitNFe"},
        {"outro namespace", false,
         [&](const AuthorityRequest &r) {
             QByteArray m = NfeAnswers::retConsSitNFe(2, chaveDe(r), 100, QStringLiteral("Autorizado o uso do CT-e"));
             return resposta(r, m.replace(nfeNs, "http://www.portalfiscal.inf.br/cte"));
         },
         nullptr, "http://www.portalfiscal.inf.br/cte"},
        {"chave de outro documento", false,
         [&](const AuthorityRequest &r) {
             const QByteArray prot = NfeAnswers::protNFe(2, outraChave, 100, QStringLiteral("Autorizado"), QStringLiteral("135250000000002"), "ZGlnZXN0");
             return resposta(r, NfeAnswers::retConsSitNFe(2, outraChave, 100, QStringLiteral("Autorizado"), prot));
         },
         nullptr, "é de outro documento"},
        {"digVal de outro conteúdo", false,
         [&](const AuthorityRequest &r) {
             const QByteArray prot = NfeAnswers::protNFe(2, chaveDe(r), 100, QStringLiteral("Autorizado"), QStringLiteral("135250000000003"), "b3V0cm8gY29udGXDumRv");
             return resposta(r, NfeAnswers::retConsSitNFe(2, chaveDe(r), 100, QStringLiteral("Autorizado"), prot));
         },
         nullptr, "não é o DigestValue do documento assinado"},
        {"página HTML com 200", false,
         [](const AuthorityRequest &) {
             AuthorityAnswer a;
             a.body = "<html><body><h1>Acesso bloqueado pelo proxy</h1></body></html>";
             a.contentType = "text/html";
             return a;
         },
         nullptr, "não é um envelope SOAP"},
        {"corpo vazio", false, [](const AuthorityRequest &) { return AuthorityAnswer(); }, nullptr, "sem conteúdo"},
        {"envio autorizado com digVal de outro conteúdo", true, naoConsta,
         [&](const AuthorityRequest &r) {
             const QByteArray prot = NfeAnswers::protNFe(2, chaveDe(r), 100, QStringLiteral("Autorizado"), QStringLiteral("135250000000004"), "b3V0cm8gY29udGXDumRv");
             return resposta(r, NfeAnswers::retEnviNFe(2, 35, 104, QStringLiteral("Lote processado"), prot));
         },
         "não é o DigestValue do documento assinado"},
        {"envio respondido pela consulta", true, naoConsta,
         [&](const AuthorityRequest &r) { return resposta(r, NfeAnswers::retConsSitNFe(2, chaveDe(r), 100, QStringLiteral("Autorizado"))); },
         "esperava retEnviNFe"},
    };
    int numero = 200;
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.nome);
        ++numero;
        inserirNota(QStringLiteral("55"), numero, {{"NFIMP", "X"}, {"VALIDSN", "X"}, {"CANCELADA", "X"}});
        LoopbackAuthority &a = autoridade(QStringLiteral("autoriza"));
        a.setResponder([&k](const AuthorityRequest &r) {
            return r.body.contains("<consSitNFe") || !k.envio ? k.consulta(r) : k.envio(r);
        });
        const int envios = pedidos("enviNFe");
        preparar(QStringLiteral("55"), numero, k.enviar);
        EXPECT_EQ(emitir(), QString());
        EXPECT_FALSE(dms1->NFAutorizada);
        EXPECT_TRUE(dms1->MensagemRetorno.contains(QStringLiteral("Resposta inesperada da autorizadora: "))) << qPrintable(dms1->MensagemRetorno);
        EXPECT_TRUE(dms1->MensagemRetorno.contains(QString::fromUtf8(k.motivo))) << qPrintable(dms1->MensagemRetorno);
        EXPECT_EQ(pedidos("enviNFe") - envios, k.enviar ? 1 : 0);
        EXPECT_EQ(flags(QStringLiteral("55"), numero), QStringLiteral("XXX"));
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM NOTA_FISCAL_XML WHERE CODNF=?"), {numero}).toInt(), 0);
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM NOTA_FISCAL_NFe WHERE CODNF=?"), {numero}).toInt(), 0);
        EXPECT_TRUE(valor(QStringLiteral("SELECT DATENVIO FROM NOTA_FISCAL WHERE NF=?"), {numero}).isNull());
        EXPECT_EQ(valorSuporte(QStringLiteral("SELECT COUNT(*) FROM nota_fiscal_xml WHERE doccod=%1").arg(numero)).toInt(), 0);
        EXPECT_TRUE(danfesImpressos.isEmpty());
    }
    EXPECT_TRUE(QDir(base->db.home().file(QStringLiteral("fiscal"))).entryList({"*-nfe.xml"}, QDir::Files).isEmpty());
}

// A voiding is acted upon only when the answer is the voiding of the range asked, with its
// protocol: a consultation's answer, another range or no protocol leave the invoice as it was,
// and the answer is kept in the voiding folder under a name that says it was refused.
TEST_F(Envio, UnexpectedVoidingAnswersWriteNothing)
{
    const QDir inu(base->db.home().file(QStringLiteral("fiscal/Inu")));
    const auto respostas = [&inu](const char *padrao) { return inu.entryList({QLatin1String(padrao)}, QDir::Files); };
    using frota::test::AuthorityRequest;
    const auto faixa = [](const AuthorityRequest &r, const char *numero) {
        QByteArray f;
        for (const char *nome : {"ano", "CNPJ", "mod", "serie"})
            f += QByteArray("<") + nome + ">" + xpathText(r.body, QStringLiteral("//n:%1").arg(QLatin1String(nome))).toUtf8() + "</" + nome + ">";
        return f + "<nNFIni>" + numero + "</nNFIni><nNFFin>" + numero + "</nNFFin>";
    };
    struct Caso {
        const char *nome;
        std::function<QByteArray(const AuthorityRequest &)> mensagem;
        const char *motivo;
    };
    const Caso casos[] = {
        {"resposta da consulta", [](const AuthorityRequest &) { return NfeAnswers::retConsSitNFe(2, QStringLiteral("352511"), 102, QStringLiteral("Homologado")); }, "esperava retInutNFe"},
        {"outra faixa", [&](const AuthorityRequest &r) { return NfeAnswers::retInutNFe(2, 35, 102, QStringLiteral("Homologado"), QStringLiteral("135250000000009"), faixa(r, "10")); }, "outra faixa (nNFIni 10, pedido 9)"},
        {"sem protocolo", [&](const AuthorityRequest &r) { return NfeAnswers::retInutNFe(2, 35, 102, QStringLiteral("Homologado"), QString(), faixa(r, "9")); }, "sem o número do protocolo"},
    };
    inserirNota(QStringLiteral("55"), 9, {{"CANCELADA", "N"}});
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.nome);
        LoopbackAuthority &a = autoridade(QStringLiteral("autoriza"));
        a.setResponder([&k](const AuthorityRequest &r) { return LoopbackAuthority::soap(k.mensagem(r), LoopbackAuthority::requestNamespace(r.body)); });
        preparar(QStringLiteral("55"), 9);
        EXPECT_NO_THROW(dms1->notafiscalInutilizar());
        EXPECT_FALSE(dms1->NumeroInutilizado);
        EXPECT_TRUE(dms1->MensagemInutilizacao.startsWith(QStringLiteral("Resposta inesperada da autorizadora: "))) << qPrintable(dms1->MensagemInutilizacao);
        EXPECT_TRUE(dms1->MensagemInutilizacao.contains(QString::fromUtf8(k.motivo))) << qPrintable(dms1->MensagemInutilizacao);
        EXPECT_EQ(valor(QStringLiteral("SELECT CANCELADA FROM NOTA_FISCAL WHERE NF=9")).toString(), QStringLiteral("N"));
        EXPECT_EQ(valorSuporte(QStringLiteral("SELECT COUNT(*) FROM nota_fiscal_xml")).toInt(), 0);
        EXPECT_TRUE(respostas("*-ret-inu.xml").isEmpty()) << qPrintable(respostas("*").join(' '));
        EXPECT_EQ(respostas("*-ret-inu-recusada.xml").size(), 1) << qPrintable(respostas("*").join(' '));
    }
    // The voiding as asked still voids.
    autoridade(QStringLiteral("autoriza"));
    preparar(QStringLiteral("55"), 9);
    dms1->notafiscalInutilizar();
    EXPECT_TRUE(dms1->NumeroInutilizado) << qPrintable(dms1->MensagemInutilizacao);
    EXPECT_EQ(valor(QStringLiteral("SELECT CANCELADA FROM NOTA_FISCAL WHERE NF=9")).toString(), QStringLiteral("S"));
    EXPECT_EQ(respostas("*-ret-inu.xml").size(), 1);
}

// Authorised by its send, the NF-e and the NFC-e print their DANFE straight away: the layout of
// the model (A4; the NFC-e roll), to IMPRESNFE, COPIA_IMPRESSAO copies, no preview and no
// dialog (a run without a screen has neither). The job is read back from the CUPS capture queue.
TEST_F(Envio, DanfePrintedOnAuthorisation)
{
    QString motivo;
    if (!frota::test::captureQueuesReady(&motivo))
        GTEST_SKIP() << qPrintable(motivo);
    executar(QStringLiteral("UPDATE EMPRESA_NFE SET IMPRESNFE=?, COPIA_IMPRESSAO=2, IMPLAR=80"),
             {QString::fromLatin1(frota::test::kRawQueue)});
    dms1->ImprimirNaAutorizacao = [this](const QByteArray &xml) { dms1->ImprimirDANFEAutorizado(xml); };
    inserir(QStringLiteral("FORMA_PAGTO"), {{"FORMPAG", 1}, {"FORMPAGTIPO", "PIX"}, {"TITINT", "B"}});
    autoridade(QStringLiteral("autoriza"));
    struct Caso {
        const char *modelo;
        const char *texto;    // printed on that layout only
        bool rolo;            // the page narrower than A4
    } casos[] = {{"55", "DANFE", false}, {"65", "NFC-e", true}};
    int numero = 300;
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.modelo);
        ++numero;
        const QString modelo = QString::fromLatin1(k.modelo);
        // A code of its own, so that the job's title ("DANFE " + key) is this run's.
        const int codigo = 10000000 + int(QDateTime::currentMSecsSinceEpoch() % 89999999);
        Linha nota = {{"NCHAVE", codigo}};
        if (modelo == QLatin1String("65"))
            nota["NFCNPJCPF"] = "";   // a consumer without a tax number
        inserirNota(modelo, numero, nota);
        inserir(QStringLiteral("NOTA_FISCAL_PARCEL"), {{"EMPCODIGO", 1}, {"MODELO", modelo}, {"SERIE", "1"}, {"NF", numero},
                                                       {"PARCEL", 1}, {"FROMPAG", 1}, {"NFVAL", "10.00"}});
        preparar(modelo, numero, true);
        EXPECT_EQ(emitir(), QString());
        ASSERT_TRUE(dms1->NFAutorizada) << qPrintable(dms1->MensagemRetorno);
        EXPECT_FALSE(dms1->MensagemRetorno.contains(QStringLiteral("DANFE"))) << qPrintable(dms1->MensagemRetorno);
        const QString titulo = QStringLiteral("DANFE ") + dms1->ChaveNF.mid(3);
        const QByteArray job = frota::test::capturedJob(QString::fromLatin1(frota::test::kRawQueue), titulo);
        ASSERT_FALSE(job.isEmpty()) << "no job titled DANFE " << qPrintable(dms1->ChaveNF.mid(3));
        QTemporaryDir pasta;
        const QString pdf = pasta.filePath(QStringLiteral("job.pdf"));
        QFile f(pdf);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(job);
        f.close();
        const QString texto = frota::test::pdfText(pdf);
        EXPECT_TRUE(texto.contains(QString::fromLatin1(k.texto))) << qPrintable(texto.left(2000));
        EXPECT_FALSE(texto.contains(QStringLiteral("CANCELADA")));
        const auto info = frota::test::runTool(QStringLiteral("pdfinfo"), {pdf});
        const QString tamanho = info.out.section(QStringLiteral("Page size:"), 1).section(QLatin1Char('\n'), 0, 0).simplified();
        EXPECT_EQ(tamanho.startsWith(QStringLiteral("595")), !k.rolo) << qPrintable(tamanho);
        // One page, two copies asked of CUPS.
        EXPECT_EQ(frota::test::pdfPages(pdf), 1);
        if (!QStandardPaths::findExecutable(QStringLiteral("ipptool")).isEmpty()) {
            EXPECT_EQ(frota::test::capturedJobCopies(QString::fromLatin1(frota::test::kRawQueue), titulo), 2);
        }
    }
}

// The record keeps the file's path in the stored form the sibling programs read (frota.ini
// [Caminhos] read backwards); the module maps it to this machine's path again when it finds
// the file.
TEST_F(Envio, RecordHoldsTheStoredPath)
{
    const QString local = base->db.home().file(QStringLiteral("fiscal"));
    escreverArquivo(QStringLiteral("frota.ini"), "[Caminhos]\nC:\\Nota Fiscal-e\\=" + local.toUtf8() + "\n");
    executar(QStringLiteral("UPDATE EMPRESA_NFE SET DIRETORIO_NFE='C:\\Nota Fiscal-e'"));
    inserirNota(QStringLiteral("55"), 400);
    autoridade(QStringLiteral("autoriza"));
    preparar(QStringLiteral("55"), 400, true);
    EXPECT_EQ(emitir(), QString());
    ASSERT_TRUE(dms1->NFAutorizada) << qPrintable(dms1->MensagemRetorno);
    const QString arquivo = dms1->ArquivoXMLNF;
    ASSERT_TRUE(arquivo.startsWith(local + QLatin1Char('/'))) << qPrintable(arquivo);
    const QString guardado = registro(QStringLiteral("ARQXML"), QStringLiteral("55"), 400);
    EXPECT_EQ(guardado, QStringLiteral("C:\\Nota Fiscal-e\\") + arquivo.mid(local.size() + 1).replace(QLatin1Char('/'), QLatin1Char('\\')));

    ASSERT_TRUE(QFile::remove(arquivo));
    dms1->LocalizarArquivo();
    EXPECT_EQ(dms1->ArquivoXMLNF, arquivo);
    EXPECT_TRUE(QFile::exists(arquivo));
}

// A text that fits its field in the database still fits in the document: the characters the
// layout cannot take and that become longer ("…" "...", "€" "EUR", "™" "TM") are replaced,
// then the text is cut at the field's maximum. The document passes the schema, is authorised,
// and MensagemRetorno names the field that was shortened.
TEST_F(Envio, ReplacedCharactersNeverMakeATextTooLong)
{
    struct Campo {
        const char *nome;       // what the case fills
        const char *tabela;     // EMPRESA, NOTA_FISCAL or NOTA_FISCAL_PROD
        const char *coluna;
        const char *xpath;      // where the text is written
        const char *caminho;    // the field as MensagemRetorno names it
        int maximo;
    };
    const Campo campos[] = {
        {"nome do emitente", "EMPRESA", "EMPNOME", "//n:emit/n:xNome", "emit/xNome", 60},
        {"produto", "NOTA_FISCAL_PROD", "DESCRI", "//n:det/n:prod/n:xProd", "det[1]/prod/xProd", 120},
        {"rua do destinatário", "NOTA_FISCAL", "NFENDERECO", "//n:enderDest/n:xLgr", "dest/enderDest/xLgr", 60},
        {"informação do item", "NOTA_FISCAL_PROD", "INFADICIONAL", "//n:det/n:infAdProd", "det[1]/infAdProd", 500},
    };
    const struct {
        const char *caractere;
        const char *substituto;
    } trocas[] = {{"…", "..."}, {"€", "EUR"}, {"™", "TM"}};
    autoridade(QStringLiteral("autoriza"));
    int numero = 500;
    for (const Campo &c : campos)
        for (const auto &t : trocas) {
            ++numero;
            SCOPED_TRACE(QStringLiteral("%1, %2").arg(QString::fromUtf8(c.nome), QString::fromUtf8(t.caractere)).toStdString());
            // At its maximum in characters, ending in the character that is replaced.
            const QString texto = QString(c.maximo - 1, QLatin1Char('A')) + QString::fromUtf8(t.caractere);
            ASSERT_EQ(texto.size(), c.maximo);
            if (QLatin1String(c.tabela) == QLatin1String("EMPRESA"))
                executar(QStringLiteral("UPDATE EMPRESA SET %1=? WHERE EMPCODIGO=1").arg(QLatin1String(c.coluna)), {texto});
            if (QLatin1String(c.tabela) == QLatin1String("NOTA_FISCAL"))
                inserirNota(QStringLiteral("55"), numero, {{c.coluna, texto}});
            else if (QLatin1String(c.tabela) == QLatin1String("NOTA_FISCAL_PROD"))
                inserirNota(QStringLiteral("55"), numero, {}, {{c.coluna, texto}});
            else
                inserirNota(QStringLiteral("55"), numero);
            preparar(QStringLiteral("55"), numero, true);
            EXPECT_EQ(emitir(), QString());
            ASSERT_TRUE(dms1->NFAutorizada) << qPrintable(dms1->MensagemRetorno);
            const QByteArray xml = xmlGuardado(QStringLiteral("55"), numero);
            esperarProcValido(xml);
            const QString escrito = (QString(c.maximo - 1, QLatin1Char('A')) + QLatin1String(t.substituto)).left(c.maximo);
            EXPECT_EQ(xpathText(xml, c.xpath), escrito);
            EXPECT_TRUE(dms1->MensagemRetorno.contains(QLatin1String(c.caminho))) << qPrintable(dms1->MensagemRetorno);
            EXPECT_TRUE(dms1->MensagemRetorno.contains(QStringLiteral("encurtado"))) << qPrintable(dms1->MensagemRetorno);
            if (QLatin1String(c.tabela) == QLatin1String("EMPRESA"))
                executar(QStringLiteral("UPDATE EMPRESA SET %1='EMPRESA TESTE LTDA' WHERE EMPCODIGO=1").arg(QLatin1String(c.coluna)));
        }

    // A text that still fits after its replacement is written whole, and nothing is said.
    inserirNota(QStringLiteral("55"), ++numero, {}, {{"DESCRI", QStringLiteral("Filtro de óleo … 10 € ™")}});
    preparar(QStringLiteral("55"), numero, true);
    EXPECT_EQ(emitir(), QString());
    EXPECT_EQ(xpathText(xmlGuardado(QStringLiteral("55"), numero), "//n:xProd"), QStringLiteral("Filtro de óleo ... 10 EUR TM"));
    EXPECT_EQ(dms1->MensagemRetorno, QString());
}

// infCpl joins INFOCOMPLEM, INFOCOMPLEM2 and MENSTRIB (the approximate taxes, which the
// consumer must see) within 5 000 characters: the free texts give way, MENSTRIB stays whole,
// and MensagemRetorno says so.
TEST_F(Envio, TheTaxMessageIsNeverDropped)
{
    const QString tributos = QStringLiteral("Val Aprox Tributos R$ 3,45 (34,50%) Federal R$ 1,20 Estadual R$ 2,25 Fonte: IBPT");
    const struct {
        const char *nome;
        QString infocomplem, infocomplem2;
        QString infCpl;     // as written
        bool encurtado;
    } casos[] = {
        {"INFOCOMPLEM com 5 000 caracteres", QString(5000, QLatin1Char('x')), QStringLiteral(""),
         QString(5000 - int(tributos.size()) - 1, QLatin1Char('x')) + QLatin1Char('|') + tributos, true},
        {"os dois textos livres longos", QString(3000, QLatin1Char('x')), QString(3000, QLatin1Char('y')),
         QString(3000, QLatin1Char('x')) + QLatin1Char('|') + QString(5000 - 3000 - 1 - int(tributos.size()) - 1, QLatin1Char('y'))
             + QLatin1Char('|') + tributos,
         true},
        {"tudo cabe", QStringLiteral("Pedido 123"), QStringLiteral("Entrega pela manhã"),
         QStringLiteral("Pedido 123|Entrega pela manhã|") + tributos, false},
    };
    autoridade(QStringLiteral("autoriza"));
    int numero = 540;
    for (const auto &k : casos) {
        SCOPED_TRACE(k.nome);
        ++numero;
        inserirNota(QStringLiteral("55"), numero,
                    {{"INFOCOMPLEM", k.infocomplem}, {"INFOCOMPLEM2", k.infocomplem2}, {"MENSTRIB", tributos}});
        preparar(QStringLiteral("55"), numero, true);
        EXPECT_EQ(emitir(), QString());
        ASSERT_TRUE(dms1->NFAutorizada) << qPrintable(dms1->MensagemRetorno);
        const QByteArray xml = xmlGuardado(QStringLiteral("55"), numero);
        esperarProcValido(xml);
        const QString infCpl = xpathText(xml, "//n:infCpl");
        EXPECT_EQ(infCpl, k.infCpl);
        EXPECT_LE(infCpl.size(), 5000);
        EXPECT_TRUE(infCpl.endsWith(tributos));
        EXPECT_EQ(dms1->MensagemRetorno.contains(QStringLiteral("MENSTRIB")), k.encurtado) << qPrintable(dms1->MensagemRetorno);
        EXPECT_EQ(dms1->MensagemRetorno.contains(QStringLiteral("infCpl")), k.encurtado) << qPrintable(dms1->MensagemRetorno);
    }
}
