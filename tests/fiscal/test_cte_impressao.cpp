// CTEImprimir, CTeImprimirPDF and CTEEmail on a real database file: the CT-e issued by
// CTECarregar against the simulated authority, or stored by the test, read back from
// NOTA_FISCAL_XML; the DACTE read by pdftotext and the e-mail by a loopback SMTP server that
// requires STARTTLS.

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "CTeExemplo.h"
#include "CteFixture.h"
#include "Padrao/ContextoLogin.h"
#include "core/AppFolder.h"
#include "fiscal/CTeLeitor.h"
#include "fiscal/UDMS1.h"
#include "support/CupsCapture.h"
#include "support/CurrencyLiteral.h"
#include "support/GuiApp.h"
#include "support/LoopbackSmtp.h"
#include "support/ReportReaders.h"
#include "support/XmlPath.h"

using namespace frota::test;

namespace {

// Converts to std::string so that gtest prints the values of failing comparisons.
std::string S(const QString &s) { return s.toStdString(); }

// The same account and password configure the loopback server and the company's mail settings, so
// the authentication in the e-mail tests can succeed.
const QString kConta = QStringLiteral("cte@trevo.com.br");
const QString kSenha = QStringLiteral("s3nha");

QString textoPdf(const QByteArray &pdf, const QString &arquivo)
{
    // pdfText reads from a path, so the bytes are written to the given file first; simplified()
    // collapses whitespace so phrases split over lines still match.
    QFile f(arquivo);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(pdf);
    f.close();
    return pdfText(arquivo).simplified();
}

class ImpressaoCTe : public ModuloCTe {
protected:
    void SetUp() override
    {
        ModuloCTe::SetUp();
        // Called before any DACTE is drawn in these tests.
        guiApp();
        // The cases expect this name as the sender's name and in the default subject.
        NomeFantasia = QStringLiteral("Trevo Transportes");
    }

    // A CT-e of company 1 issued and authorised by the simulated authority (its cteProc stored).
    void emitir(int numero)
    {
        // The order matters: the row is inserted, the simulated authority started and the print
        // hook cleared before the module is prepared and loads the CT-e.
        inserirCTe(numero);
        autoridadeCTe();
        cte::RegistrarImpressaoDACTe({});   // nothing printed on authorisation here
        prepararCTe(numero);
        dms1->CTECarregar();
        // An ASSERT in a void helper only returns from the helper; the calling test goes on.
        ASSERT_TRUE(dms1->CTeEmitido) << S(dms1->LogCTe);
    }
    // Stores an XML for CT-e `numero` of company 1.
    void guardar(int numero, const QByteArray &xml, const char *xmlsn = "S")
    {
        inserir(QStringLiteral("NOTA_FISCAL_XML"), {{"EMPCODIGO", 1}, {"MODELO", "57"}, {"SERIE", "1"}, {"CODNF", numero},
                                                    {"XMLNFE", QString::fromUtf8(xml)}, {"XMLSN", xmlsn}});
    }
    QString xmlGuardado(int numero)
    {
        // The stored text, compared with the XML attachment byte for byte.
        return valor(QStringLiteral("SELECT XMLNFE FROM NOTA_FISCAL_XML WHERE EMPCODIGO=1 AND MODELO='57' AND SERIE='1' AND "
                                    "CODNF=?"),
                     {numero})
            .toString();
    }
    // The company's mail server: the loopback one, trusted through frota.ini [Email] Autoridades.
    void servidorEmail(const LoopbackSmtp &smtp)
    {
        // The port is stored as text.
        executar(QStringLiteral("UPDATE EMPRESA_NFE SET EMAIL_SERVIDOR_SMTP='127.0.0.1', EMAIL_PORTA=?, EMAIL_USUARIO=?, "
                                "EMAIL_SENHA=? WHERE COD_EMPRESA=1"),
                 {QString::number(smtp.port()), kConta, kSenha});
        // The [Email] section is appended to the application's frota.ini with the loopback
        // server's certificate, so each test calls this once.
        QFile ini(frota::applicationFile(QStringLiteral("frota.ini")));
        ASSERT_TRUE(ini.open(QIODevice::Append));
        ini.write("\n[Email]\nAutoridades=" + smtp.certificate().toUtf8() + "\n");
    }
};

} // namespace

TEST_F(ImpressaoCTe, WithoutAStoredCTeNothingIsPrintedOrSent)
{
    inserirEmpresaCTe();
    LoopbackSmtp smtp({true, kConta, kSenha, true});
    ASSERT_TRUE(smtp.ok()) << S(smtp.error());
    servidorEmail(smtp);
    guardar(7, cteAssinado(fonteCTeExemplo()), "N");   // not marked as stored
    guardar(8, "<nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\"><NFe><infNFe "
               "Id=\"NFe35240111222333000181550010000000081000000080\"/></NFe></nfeProc>");
    guardar(9, "texto qualquer");
    // 6 has no row, 7 a row marked N, 8 an NF-e and 9 text that is not XML.
    const struct {
        int numero;
        const char *erro;
    } casos[] = {
        {6, "XML do CT-e não encontrado"},
        {7, "XML do CT-e não encontrado"},
        {8, "O XML informado não é um CT-e"},
        {9, "O XML informado não é um CT-e"},
    };
    const std::pair<const char *, std::function<void()>> operacoes[] = {
        {"CTEImprimir", [&] { dms1->CTEImprimir(); }},
        {"CTeImprimirPDF", [&] { dms1->CTeImprimirPDF(); }},
        {"CTEEmail", [&] { dms1->CTEEmail(); }},
    };
    dms1->EmailDestinoCTe = QStringLiteral("cliente@example.com");
    for (const auto &c : casos) {
        for (const auto &[nome, operacao] : operacoes) {
            SCOPED_TRACE(std::string(nome) + " " + std::to_string(c.numero));
            prepararCTe(c.numero);
            // Cleared each round so a file name left by an earlier operation cannot pass for one
            // written now.
            dms1->ArquivoPDFNF.clear();
            EXPECT_TRUE(erroDe(operacao).startsWith(QString::fromUtf8(c.erro))) << S(erroDe(operacao));
            EXPECT_TRUE(dms1->ArquivoPDFNF.isEmpty());
        }
    }
    EXPECT_TRUE(smtp.messages().empty());
    // Passes when the cte folder is missing or holds no PDF.
    EXPECT_FALSE(QDir(base->db.home().file("cte")).exists() && !QDir(base->db.home().file("cte"))
                                                                     .entryList({QStringLiteral("*.pdf")}, QDir::Files,
                                                                                QDir::NoSort)
                                                                     .isEmpty());
}

TEST_F(ImpressaoCTe, TheIssuedCTeAsPdfAndByEmail)
{
    inserirEmpresaCTe();
    emitir(482);
    // The stored cteProc read back; a protocol there means the CT-e was authorised.
    const cte::CTeDocumento emitido = cte::lerCTe(xmlGuardado(482).toUtf8());
    ASSERT_TRUE(emitido.protocolo.has_value());

    // The PDF in the DACTE's folder, named by the key.
    dms1->CTeImprimirPDF();
    EXPECT_EQ(S(QFileInfo(dms1->ArquivoPDFNF).fileName()), S(emitido.chave + QStringLiteral("-cte.pdf")));
    EXPECT_TRUE(dms1->ArquivoPDFNF.startsWith(base->db.home().file("cte"))) << S(dms1->ArquivoPDFNF);
    const QString texto = pdfText(dms1->ArquivoPDFNF).simplified();
    EXPECT_TRUE(texto.contains(emitido.protocolo->nProt)) << S(texto);
    EXPECT_TRUE(texto.contains(QStringLiteral("REMETENTE SA")));
    EXPECT_TRUE(texto.contains(QStringLiteral("DESTINATARIO DA SILVA")));
    // Authorised, so the PDF has no not-authorised mark.
    EXPECT_FALSE(texto.contains(QStringLiteral("NÃO AUTORIZADO")));

    // The e-mail: the body tells the stored CT-e's key and date even when the module's last
    // CT-e was another one.
    LoopbackSmtp smtp({true, kConta, kSenha, true});
    ASSERT_TRUE(smtp.ok()) << S(smtp.error());
    servidorEmail(smtp);
    prepararCTe(482);
    // Module variables that disagree with the stored CT-e: the body must still take the key and
    // the date 20240131 from the stored XML, not this key or the 2023 date.
    dms1->ChaveNF = QStringLiteral("CTe99999999999999999999999999999999999999999999");
    dms1->DataEmissaoCTe = QDateTime(QDate(2023, 5, 6), QTime(7, 0));
    // Two addresses separated by a semicolon become two recipients.
    dms1->EmailDestinoCTe = QStringLiteral("cliente@example.com; financeiro@example.com");
    dms1->EmitenteCTe = QStringLiteral("Trevo Transportes Ação");
    dms1->RemetenteCTe = QStringLiteral("Remetente SA");
    dms1->DestinatarioCTe = QStringLiteral("Destinatário da Silva");
    // Formatted in the body as 1.234,50; emitter, shipper and consignee in the body come from
    // these variables.
    dms1->ValorTotalCTe = C("1234.5");
    dms1->CTEEmail();

    auto recebidas = smtp.messages();
    ASSERT_EQ(recebidas.size(), 1u);
    const ReceivedMail &e = recebidas[0];
    EXPECT_TRUE(e.startTls);
    EXPECT_TRUE(e.authenticated);
    EXPECT_EQ(S(e.fromAddress), S(kConta));
    EXPECT_EQ(S(e.fromName), "Trevo Transportes");
    EXPECT_EQ(e.rcptTos, (QStringList{QStringLiteral("cliente@example.com"), QStringLiteral("financeiro@example.com")}));
    // The default subject uses the number and the fantasy name, not EmitenteCTe.
    EXPECT_EQ(S(e.subject), "Cte Nro 482 Emitente Trevo Transportes");
    QString corpo = e.body;
    // Line endings normalised before the body is split into lines.
    corpo.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    EXPECT_EQ(corpo.trimmed().split(QLatin1Char('\n')),
              (QStringList{QStringLiteral("Seguem em anexo os arquivos xml e pdf da CTe Nro 482"),
                           QStringLiteral("Emitida por Trevo Transportes Ação"), QStringLiteral("Data da Emissão 20240131"),
                           QStringLiteral("Valor Total 1.234,50"), QStringLiteral("Chave de acesso ") + emitido.chave,
                           QStringLiteral("Remetente Remetente SA"), QStringLiteral("Destinatario Destinatário da Silva")}));
    ASSERT_EQ(e.attachments.size(), 2u);
    EXPECT_EQ(S(e.attachments[0].fileName), S(emitido.chave + QStringLiteral("-cte.xml")));
    EXPECT_EQ(S(QString::fromUtf8(e.attachments[0].data)), S(xmlGuardado(482)));
    EXPECT_EQ(S(e.attachments[1].fileName), S(emitido.chave + QStringLiteral("-cte.pdf")));
    EXPECT_EQ(S(e.attachments[1].contentType), "application/pdf");
    QTemporaryDir dir;
    EXPECT_TRUE(textoPdf(e.attachments[1].data, dir.filePath(QStringLiteral("anexo.pdf"))).contains(emitido.protocolo->nProt));
    // The module's variables of the last issue are left as they were.
    EXPECT_EQ(S(dms1->ChaveNF), "CTe99999999999999999999999999999999999999999999");

    // A second e-mail: the default subject follows the CT-e; the caller's subject is used as is.
    dms1->NumeroNF = QStringLiteral("0482");
    dms1->CTEEmail();
    dms1->AssuntoEmailCTe = QStringLiteral("Seu conhecimento de transporte – março");
    dms1->CTEEmail();
    recebidas = smtp.messages();
    ASSERT_EQ(recebidas.size(), 3u);
    EXPECT_EQ(S(recebidas[1].subject), "Cte Nro 0482 Emitente Trevo Transportes");
    EXPECT_EQ(S(recebidas[2].subject), "Seu conhecimento de transporte – março");
    // The caller's subject is left in place after sending.
    EXPECT_EQ(S(dms1->AssuntoEmailCTe), "Seu conhecimento de transporte – março");
}

TEST_F(ImpressaoCTe, ARejectedCTeCarriesTheNotAuthorisedMark)
{
    inserirEmpresaCTe();
    const cte::CTeFonte f = fonteCTeExemplo();
    // Signed but not wrapped with a protocol, so not authorised.
    guardar(482, cteAssinado(f));
    prepararCTe(482);
    dms1->CTeImprimirPDF();
    const QString texto = pdfText(dms1->ArquivoPDFNF).simplified();
    EXPECT_TRUE(texto.contains(QStringLiteral("CT-E NÃO AUTORIZADO"))) << S(texto);

    LoopbackSmtp smtp({true, kConta, kSenha, true});
    ASSERT_TRUE(smtp.ok()) << S(smtp.error());
    servidorEmail(smtp);
    dms1->EmailDestinoCTe = QStringLiteral("cliente@example.com");
    dms1->CTEEmail();
    const auto recebidas = smtp.messages();
    ASSERT_EQ(recebidas.size(), 1u);
    ASSERT_EQ(recebidas[0].attachments.size(), 2u);
    QTemporaryDir dir;
    // The PDF attachment carries the same mark.
    EXPECT_TRUE(textoPdf(recebidas[0].attachments[1].data, dir.filePath(QStringLiteral("anexo.pdf")))
                    .contains(QStringLiteral("CT-E NÃO AUTORIZADO")));
}

// The PDF and the e-mail load the company's CT-e settings first (its folder, not the one an
// earlier call left) and need no certificate: the company's PFX file is gone.
TEST_F(ImpressaoCTe, TheCompanysSettingsWithoutACertificate)
{
    inserirEmpresaCTe();
    // An unreadable certificate path and no serial.
    executar(QStringLiteral("UPDATE EMPRESA_NFE SET CERT_CAMINHO='/nao/existe.pfx', CERT_NSERIE=NULL WHERE COD_EMPRESA=1"));
    guardar(482, cteAssinado(fonteCTeExemplo()));
    prepararCTe(482);
    // A folder left from elsewhere; the PDF must still land in the company's cte folder.
    dms1->ACBrCTeDACTeRL1.PathPDF = base->db.home().file("de-outra-empresa");
    dms1->CTeImprimirPDF();
    // The trailing slash keeps a sibling folder whose name only starts with cte from matching.
    EXPECT_TRUE(dms1->ArquivoPDFNF.startsWith(base->db.home().file("cte") + QLatin1Char('/'))) << S(dms1->ArquivoPDFNF);
    EXPECT_TRUE(pdfText(dms1->ArquivoPDFNF).contains(QStringLiteral("DACTE")));

    LoopbackSmtp smtp({true, kConta, kSenha, true});
    ASSERT_TRUE(smtp.ok()) << S(smtp.error());
    servidorEmail(smtp);
    dms1->EmailDestinoCTe = QStringLiteral("cliente@example.com");
    dms1->CTEEmail();
    const auto recebidas = smtp.messages();
    ASSERT_EQ(recebidas.size(), 1u);
    EXPECT_EQ(recebidas[0].attachments.size(), 2u);
}

TEST_F(ImpressaoCTe, AnEmailThatCannotBeSentIsAnError)
{
    inserirEmpresaCTe();
    guardar(482, cteAssinado(fonteCTeExemplo()));
    prepararCTe(482);
    LoopbackSmtp smtp({true, kConta, kSenha, true});
    ASSERT_TRUE(smtp.ok()) << S(smtp.error());
    servidorEmail(smtp);
    const struct {
        const char *nome;
        const char *destino;
        const char *erro;
    } casos[] = {
        {"sem destinatário", "  ", "Nenhum destinatário"},
        {"destinatário inválido", "cliente arroba example", "Endereço de destinatário inválido"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        dms1->EmailDestinoCTe = QString::fromUtf8(c.destino);
        // Each failure names the CT-e before giving the cause.
        const QString erro = erroDe([&] { dms1->CTEEmail(); });
        EXPECT_TRUE(erro.startsWith(QStringLiteral("O e-mail do CT-e 482 não foi enviado"))) << S(erro);
        EXPECT_TRUE(erro.contains(QString::fromUtf8(c.erro))) << S(erro);
    }
    // A company without mail settings.
    executar(QStringLiteral("UPDATE EMPRESA_NFE SET EMAIL_SERVIDOR_SMTP=NULL, EMAIL_PORTA=NULL WHERE COD_EMPRESA=1"));
    dms1->EmailDestinoCTe = QStringLiteral("cliente@example.com");
    EXPECT_TRUE(erroDe([&] { dms1->CTEEmail(); }).contains(QStringLiteral("Servidor de e-mail não informado")));
    // No message went out in any of the failing cases.
    EXPECT_TRUE(smtp.messages().empty());
}

TEST_F(ImpressaoCTe, CTEImprimirSendsTheDacteToTheNamedQueue)
{
    QString porque;
    if (!captureQueuesReady(&porque))
        GTEST_SKIP() << qPrintable(porque);
    inserirEmpresaCTe();
    // A code of its own gives a key, and so a job title, no other run has.
    cte::CTeFonte f = fonteCTeExemplo();
    // The code falls in 1 to 90000000 and goes into the key.
    f.NCHAVE = int(QDateTime::currentMSecsSinceEpoch() % 90000000) + 1;
    const QByteArray assinado = cteAssinado(f);
    const QString chave = cte::lerCTe(assinado).chave;
    ASSERT_EQ(chave.size(), 44);
    // Wrapped with a protocol, so authorised.
    guardar(482, cteProc(assinado, chave));
    prepararCTe(482);
    dms1->ACBrCTeDACTeRL1.Impressora = QString::fromLatin1(kRawQueue);
    dms1->ACBrCTeDACTeRL1.MostraSetup = false;
    dms1->CTEImprimir();

    // The captured job is found by its title, DACTE followed by the key.
    const QByteArray job = capturedJob(QString::fromLatin1(kRawQueue), QStringLiteral("DACTE ") + chave);
    ASSERT_FALSE(job.isEmpty()) << "no job titled DACTE " << S(chave);
    QTemporaryDir dir;
    const QString texto = textoPdf(job, dir.filePath(QStringLiteral("impresso.pdf")));
    QString grupos;
    // The key in eleven groups of four digits separated by spaces; trimmed() removes the last
    // space.
    for (int i = 0; i < 44; i += 4)
        grupos += chave.mid(i, 4) + QLatin1Char(' ');
    EXPECT_TRUE(texto.contains(grupos.trimmed())) << S(texto);
    EXPECT_TRUE(texto.contains(QStringLiteral("135240000012345"))) << S(texto);
    EXPECT_FALSE(texto.contains(QStringLiteral("CT-E NÃO AUTORIZADO")));
}

// A stored CT-e whose signature no longer verifies, whose key is of another CT-e, or whose
// protocol is of another signature, is neither printed, written as PDF nor mailed: each
// operation says which check failed.
TEST_F(ImpressaoCTe, AStoredCTeThatFailsItsChecksIsNotPrintedOrSent)
{
    inserirEmpresaCTe();
    const QByteArray assinado = cteAssinado(fonteCTeExemplo());
    const QString chave = cte::lerCTe(assinado).chave;
    QByteArray outraAssinatura = cteProc(assinado, chave);
    // Swaps the protocol's digVal so it no longer matches the signature's DigestValue.
    outraAssinatura.replace("<digVal>" + xpathText(assinado, QStringLiteral("//ds:DigestValue")).toLatin1(),
                            "<digVal>AAAAAAAAAAAAAAAAAAAAAAAAAAA=");
    // Read from the signed XML, so the replacement below matches whatever value the example
    // writes.
    const QByteArray valorPrestacao = xpathText(assinado, QStringLiteral("//*[local-name()='vTPrest']")).toLatin1();
    ASSERT_FALSE(valorPrestacao.isEmpty());
    cte::CTeFonte outra = fonteCTeExemplo();
    outra.NumeroNF = QStringLiteral("483");
    const struct {
        const char *nome;
        QByteArray xml;
        const char *erro;
    } casos[] = {
        {"valor alterado", QByteArray(cteProc(assinado, chave)).replace("<vTPrest>" + valorPrestacao + "</vTPrest>", "<vTPrest>0.01</vTPrest>"),
         "DigestValue"},
        {"outro CT-e", cteProc(cteAssinado(outra), cte::lerCTe(cteAssinado(outra)).chave), "número 483"},
        {"protocolo de outra assinatura", outraAssinatura, "digVal"},
    };
    LoopbackSmtp smtp({true, kConta, kSenha, true});
    ASSERT_TRUE(smtp.ok()) << S(smtp.error());
    servidorEmail(smtp);
    dms1->EmailDestinoCTe = QStringLiteral("cliente@example.com");
    const std::pair<const char *, std::function<void()>> operacoes[] = {
        {"CTEImprimir", [&] { dms1->CTEImprimir(); }},
        {"CTeImprimirPDF", [&] { dms1->CTeImprimirPDF(); }},
        {"CTEEmail", [&] { dms1->CTEEmail(); }},
    };
    for (const auto &c : casos) {
        // Emptied each round so only this case's row exists for 482.
        executar(QStringLiteral("DELETE FROM NOTA_FISCAL_XML"));
        // Each case must differ from the valid stored document, or a replacement did not match.
        ASSERT_NE(c.xml, cteProc(assinado, chave));
        guardar(482, c.xml);
        for (const auto &[nome, operacao] : operacoes) {
            SCOPED_TRACE(std::string(c.nome) + " " + nome);
            prepararCTe(482);
            dms1->ArquivoPDFNF.clear();
            const QString erro = erroDe(operacao);
            EXPECT_TRUE(erro.contains(QString::fromUtf8(c.erro))) << S(erro);
            // Every refusal names the CT-e number, series and model before the check that failed.
            EXPECT_TRUE(erro.startsWith(QStringLiteral("O XML do CT-e 482 (série 1, modelo 57) foi recusado"))) << S(erro);
            EXPECT_TRUE(dms1->ArquivoPDFNF.isEmpty());
        }
    }
    EXPECT_TRUE(smtp.messages().empty());
    EXPECT_TRUE(QDir(base->db.home().file("cte")).entryList({QStringLiteral("*.pdf")}, QDir::Files).isEmpty());
}
