// frota-fiscal as a newcomer runs it: the demo database, the test certificate where the demo's
// settings expect it, the simulated authority, and the demo NF-e issued by name; then the
// output variables read from what the program printed.
#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>

#include "fiscal/CTeGerador.h"
#include "fiscal/CTeMontagem.h"
#include "platform/fiscal/Certificate.h"
#include "platform/fiscal/XmlSigner.h"
#include "support/CteAuthority.h"
#include "support/FiscalCheckers.h"
#include "support/FusoDoProcesso.h"
#include "support/LoopbackAuthority.h"
#include "support/LoopbackSmtp.h"
#include "support/NfeAuthority.h"
#include "support/Programs.h"
#include "support/ReportReaders.h"
#include "support/TestDb.h"
#include "support/TestPki.h"
#include "support/XmlPath.h"

using frota::test::TestPki;

namespace {

using frota::test::Execucao;

class FerramentaFiscal : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(TestPki::shared().ok());
        db.runScript(QStringLiteral(":/db/sqlite/demo.sql"));
        QDir().mkpath(db.home().file(QStringLiteral("autoridade-teste")));
        ASSERT_TRUE(QFile::copy(TestPki::shared().companyPfx(), db.home().file(QStringLiteral("autoridade-teste/empresa.pfx"))));
        ASSERT_TRUE(autoridade.ok());
        autoridade.setResponder([this](const frota::test::AuthorityRequest &r) { return cenario.answer(r); });
        QFile tabela(db.home().file(QStringLiteral("fiscal-endpoints.ini")));
        ASSERT_TRUE(tabela.open(QIODevice::WriteOnly));
        QByteArray texto;
        for (const char *modelo : {"NFe", "NFCe"}) {
            texto += QByteArray("[") + modelo + ".SP.Homologacao]\n";
            for (const char *s : {"NFeAutorizacao4", "NFeRetAutorizacao4", "NFeConsultaProtocolo4", "NFeInutilizacao4"})
                texto += QByteArray(s) + '=' + autoridade.url(QStringLiteral("/%1").arg(QLatin1String(s))).toUtf8() + '\n';
            texto += "QRCode=https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode\nurlChave=https://www.homologacao.nfce.fazenda.sp.gov.br/consulta\n";
        }
        tabela.write(texto);
    }

    Execucao executar(const QStringList &argumentos)
    {
        QProcess p;
        p.start(frota::test::builtProgram(QStringLiteral("frota-fiscal")), argumentos);
        EXPECT_TRUE(p.waitForFinished(60000));
        Execucao r;
        r.codigo = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.saida = QString::fromLocal8Bit(p.readAllStandardOutput());
        r.erros = QString::fromLocal8Bit(p.readAllStandardError());
        return r;
    }
    QStringList comuns() const
    {
        return {QStringLiteral("PastaSchemas=") + frota::test::nfeSchemas(),
                QStringLiteral("AutoridadesConfiaveis=") + TestPki::shared().caPem()};
    }

    frota::test::TestDb db;   // FROTA_HOME of the program too
    frota::test::LoopbackAuthority autoridade;
    frota::test::NfeScenario cenario{QStringLiteral("autoriza")};
};

} // namespace

TEST_F(FerramentaFiscal, IssuesTheDemoInvoiceByName)
{
    const Execucao r = executar(comuns() + QStringList{"EmpresaNF=1", "ModeloNF=55", "SerieNF=1", "NumeroNF=1", "EnviarNF=S",
                                                       "notafiscalenviar"});
    EXPECT_EQ(r.codigo, 0) << qPrintable(r.saida + r.erros);
    EXPECT_EQ(r.valor(QStringLiteral("NFAutorizada")), QStringLiteral("S")) << qPrintable(r.saida);
    EXPECT_TRUE(r.valor(QStringLiteral("ChaveNF")).startsWith(QLatin1String("NFe35"))) << qPrintable(r.saida);
    EXPECT_FALSE(r.valor(QStringLiteral("ProtocoloNF")).isEmpty());
    EXPECT_TRUE(QFile::exists(r.valor(QStringLiteral("ArquivoXMLNF")))) << qPrintable(r.saida);
    EXPECT_TRUE(r.saida.contains(QStringLiteral("> Envio da NF-e"))) << qPrintable(r.saida);
    EXPECT_EQ(db.value("SELECT NFIMP||VALIDSN||CANCELADA FROM NOTA_FISCAL WHERE MODELO='55' AND NF=1").toString(), "SSN");

    // Without EnviarNF the authority's answer is read again: it has the invoice.
    const Execucao de_novo = executar(comuns() + QStringList{"EmpresaNF=1", "ModeloNF=55", "SerieNF=1", "NumeroNF=1",
                                                             "EnviarNF=N", "notafiscalenviar"});
    EXPECT_EQ(de_novo.valor(QStringLiteral("NFAutorizada")), QStringLiteral("S")) << qPrintable(de_novo.saida);
    EXPECT_EQ(de_novo.valor(QStringLiteral("ProtocoloNF")), QString());
}

// The file operations and the voiding by name: the demo invoice issued, its file deleted and
// written again by LocalizarArquivo; a number never issued voided, its invoice marked cancelled.
TEST_F(FerramentaFiscal, FilesAndVoidingByName)
{
    const QStringList nota = {"EmpresaNF=1", "ModeloNF=55", "SerieNF=1", "NumeroNF=1"};
    const Execucao emitida = executar(comuns() + nota + QStringList{"EnviarNF=S", "notafiscalenviar"});
    ASSERT_EQ(emitida.valor(QStringLiteral("NFAutorizada")), QStringLiteral("S")) << qPrintable(emitida.saida);
    const QString arquivo = emitida.valor(QStringLiteral("ArquivoXMLNF"));
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray antes = f.readAll();
    f.close();
    ASSERT_TRUE(QFile::remove(arquivo));

    const Execucao localizada = executar(comuns() + nota + QStringList{"LocalizarArquivo"});
    EXPECT_EQ(localizada.codigo, 0) << qPrintable(localizada.saida + localizada.erros);
    EXPECT_EQ(localizada.valor(QStringLiteral("ArquivoXMLNF")), arquivo);
    EXPECT_EQ(localizada.valor(QStringLiteral("CanceladaNF")), QStringLiteral("N"));
    EXPECT_EQ(localizada.valor(QStringLiteral("ChaveNF")), emitida.valor(QStringLiteral("ChaveNF")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), antes);
    f.close();

    // Its DANFE as PDF, from the file, in the folder given.
    const Execucao pdf =
        executar(comuns() + nota + QStringList{QStringLiteral("PastaPDFNF=") + db.home().file(QStringLiteral("pdfs")), "ImprimirPDF"});
    EXPECT_EQ(pdf.codigo, 0) << qPrintable(pdf.saida + pdf.erros);
    const QString arquivoPdf = pdf.valor(QStringLiteral("ArquivoPDFNF"));
    EXPECT_EQ(arquivoPdf, QDir(db.home().file(QStringLiteral("pdfs")))
                              .filePath(emitida.valor(QStringLiteral("ChaveNF")).mid(3) + QStringLiteral("-nfe.pdf")));
    EXPECT_TRUE(frota::test::pdfText(arquivoPdf).contains(QStringLiteral("DANFE"))) << qPrintable(arquivoPdf);
    // The demo invoice's two duplicates (30 and 60 days, 212,50 each) under FATURA / DUPLICATAS.
    const QString danfe = frota::test::pdfText(arquivoPdf).simplified();
    EXPECT_TRUE(danfe.contains(QStringLiteral("FATURA / DUPLICATAS"))) << qPrintable(danfe);
    for (const int parcela : {1, 2})
        EXPECT_TRUE(danfe.contains(QStringLiteral("%1 %2 R$ 212,50")
                                       .arg(parcela, 3, 10, QLatin1Char('0'))
                                       .arg(QDate::currentDate().addDays(30 * parcela).toString(QStringLiteral("dd/MM/yyyy")))))
            << parcela << "\n" << qPrintable(danfe);

    // Printing asks for the preview, which a run without a screen does not have: a clear refusal.
    const Execucao impressa = executar(comuns() + nota + QStringList{"ImprimirDANFE"});
    EXPECT_EQ(impressa.codigo, 1) << qPrintable(impressa.saida + impressa.erros);
    EXPECT_TRUE(impressa.erros.contains(QStringLiteral("visualização"))) << qPrintable(impressa.saida + impressa.erros);

    db.exec("INSERT INTO NOTA_FISCAL (EMPCODIGO, MODELO, SERIE, NF, CANCELADA) VALUES (1, '55', '1', 2, 'N')");
    const QStringList pulada = {"EmpresaNF=1", "ModeloNF=55", "SerieNF=1", "NumeroNF=2"};
    const Execucao inutilizada = executar(comuns() + pulada + QStringList{"notafiscalInutilizar"});
    EXPECT_EQ(inutilizada.codigo, 0) << qPrintable(inutilizada.saida + inutilizada.erros);
    EXPECT_EQ(inutilizada.valor(QStringLiteral("MensagemInutilizacao")), QStringLiteral("Faixa inutilizado com sucesso!"));
    EXPECT_EQ(inutilizada.valor(QStringLiteral("AnoInutilizacao")), QDate::currentDate().toString(QStringLiteral("yyyy")));
    EXPECT_EQ(db.value("SELECT CANCELADA FROM NOTA_FISCAL WHERE MODELO='55' AND NF=2").toString(), "S");
    EXPECT_EQ(db.value("SELECT CANCELADA FROM NOTA_FISCAL WHERE MODELO='55' AND NF=1").toString(), "N");
}

TEST_F(FerramentaFiscal, RefusalsAndUsage)
{
    struct Caso {
        QStringList argumentos;
        int codigo;
        const char *trecho;
    };
    const Caso casos[] = {
        {{"EmpresaNF=1", "ModeloNF=55", "SerieNF=1", "NumeroNF=77", "notafiscalenviar"}, 1, "não existe"},
        {{"EmpresaNF=1", "ModeloNF=55", "SerieNF=1", "NumeroNF=77", "LocalizarArquivo"}, 1, "XML da NF-e não encontrado"},
        {{"EmpresaNF=9", "ModeloNF=55", "LerConfiguracao"}, 1, "não tem configuração de NF-e"},
        {{"EmpresaNF=1", "ModeloNF=65", "LerConfiguracao"}, 0, "DANFE=DANFCe"},
        {{"EmpresaNF=1", "Inexistente=2", "notafiscalenviar"}, 2, "Variável desconhecida"},
        {{"EmpresaNF=1", "EnviarNF=talvez", "notafiscalenviar"}, 2, "Valor inválido para EnviarNF"},
        {{"EmpresaNF=1", "cancelar"}, 2, "Procedimento desconhecido"},
        {{"EmpresaNF=1"}, 2, "Informe o procedimento"},
        // What the authorizer would reject is refused before anything is sent or written.
        {{"EmpresaNF=1", "ModeloNF=55", "SerieNF=1", "NumeroNF=1", "EnviarNF=S", "notafiscalenviar"}, 1,
         "A NF-e 1 (série 1) não foi enviada: o CNPJ do destinatário (33.444.555/0001-66) tem dígitos verificadores "
         "inválidos (rejeição 208)."},
    };
    db.exec("UPDATE NOTA_FISCAL SET NFCNPJCPF='33.444.555/0001-66' WHERE MODELO='55' AND NF=1");
    for (const Caso &k : casos) {
        const Execucao r = executar(comuns() + k.argumentos);
        EXPECT_EQ(r.codigo, k.codigo) << qPrintable(k.argumentos.join(' ') + "\n" + r.saida + r.erros);
        EXPECT_TRUE((r.saida + r.erros).contains(QString::fromUtf8(k.trecho))) << qPrintable(r.saida + r.erros);
    }
    EXPECT_TRUE(autoridade.requests().isEmpty());
    EXPECT_EQ(db.value("SELECT COUNT(*) FROM NOTA_FISCAL_XML").toInt(), 0);
    EXPECT_EQ(db.value("SELECT NFIMP||VALIDSN FROM NOTA_FISCAL WHERE MODELO='55' AND NF=1").toString(), "NN");
}

// On a machine whose clock is UTC (a server, a container): the demo NFC-e, dated by that clock,
// is written on the issuer's (São Paulo, -03:00) at the right instant, and its DANFE shows the
// emission and the authorisation on that same clock.
TEST_F(FerramentaFiscal, NFCeOnAMachineInUTC)
{
    const frota::test::FusoDoProcesso utc("UTC");
    db.exec("UPDATE NOTA_FISCAL SET DATFAT=datetime('now'), NFDATA=datetime('now') WHERE MODELO='65' AND NF=1");
    const QStringList nota = {"EmpresaNF=1", "ModeloNF=65", "SerieNF=1", "NumeroNF=1"};
    const Execucao r = executar(comuns() + nota + QStringList{"EnviarNF=S", "notafiscalenviar"});
    ASSERT_EQ(r.valor(QStringLiteral("NFAutorizada")), QStringLiteral("S")) << qPrintable(r.saida + r.erros);
    const QByteArray xml = db.value("SELECT XMLNFE FROM NOTA_FISCAL_XML WHERE MODELO='65' AND CODNF=1").toString().toUtf8();
    const QString dhEmi = frota::test::xpathText(xml, "//n:ide/n:dhEmi");
    ASSERT_TRUE(dhEmi.endsWith(QLatin1String("-03:00"))) << qPrintable(dhEmi);
    const QDateTime emitida = QDateTime::fromString(dhEmi, Qt::ISODate);
    EXPECT_LT(std::abs(emitida.secsTo(QDateTime::currentDateTimeUtc())), 600) << qPrintable(dhEmi);
    const QString dhRecbto = frota::test::xpathText(xml, "//n:infProt/n:dhRecbto");
    EXPECT_GE(QDateTime::fromString(dhRecbto, Qt::ISODate), emitida) << qPrintable(dhEmi + " " + dhRecbto);

    const Execucao pdf =
        executar(comuns() + nota + QStringList{QStringLiteral("PastaPDFNF=") + db.home().file(QStringLiteral("pdfs")), "ImprimirPDF"});
    ASSERT_EQ(pdf.codigo, 0) << qPrintable(pdf.saida + pdf.erros);
    const QString texto = frota::test::pdfDrawnText(pdf.valor(QStringLiteral("ArquivoPDFNF")));
    const auto noRelogioDoEmitente = [](const QString &escrito) {
        return QDateTime::fromString(escrito, Qt::ISODate).toOffsetFromUtc(-3 * 3600).toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    };
    EXPECT_TRUE(texto.contains(noRelogioDoEmitente(dhEmi))) << qPrintable(noRelogioDoEmitente(dhEmi) + "\n" + texto);
    EXPECT_TRUE(texto.contains(noRelogioDoEmitente(dhRecbto))) << qPrintable(noRelogioDoEmitente(dhRecbto) + "\n" + texto);
}

// A certificate that cannot sign for the demo company now (expired, of another company) is a
// refused start: exit 1, the reason printed, nothing sent to the authority or written.
TEST_F(FerramentaFiscal, CertificateRefusedBeforeSigning)
{
    const QString pfx = db.home().file(QStringLiteral("autoridade-teste/empresa.pfx"));
    const struct {
        const char *nome;
        QString certificado;
        const char *cnpj;
        const char *trecho;
    } casos[] = {
        {"vencido", TestPki::shared().expiredPfx(), "11.222.333/0001-81", "Certificado digital vencido em"},
        {"de outra empresa", TestPki::shared().companyPfx(), "33.444.555/0001-81", "33444555000181"},
    };
    for (const auto &k : casos) {
        SCOPED_TRACE(k.nome);
        QFile::remove(pfx);
        ASSERT_TRUE(QFile::copy(k.certificado, pfx));
        db.exec("UPDATE EMPRESA SET EMPCNPJ=? WHERE EMPCODIGO=1", {QString::fromLatin1(k.cnpj)});
        for (const QString &procedimento : {QStringLiteral("notafiscalenviar"), QStringLiteral("notafiscalInutilizar")}) {
            const Execucao r = executar(comuns() + QStringList{"EmpresaNF=1", "ModeloNF=55", "SerieNF=1", "NumeroNF=1",
                                                               "EnviarNF=S", procedimento});
            EXPECT_EQ(r.codigo, 1) << qPrintable(procedimento + "\n" + r.saida + r.erros);
            EXPECT_TRUE((r.saida + r.erros).contains(QString::fromUtf8(k.trecho))) << qPrintable(r.saida + r.erros);
        }
        EXPECT_EQ(db.value("SELECT COUNT(*) FROM NOTA_FISCAL_XML").toInt(), 0);
        EXPECT_EQ(db.value("SELECT COUNT(*) FROM NOTA_FISCAL_NFe").toInt(), 0);
        EXPECT_EQ(db.value("SELECT CANCELADA FROM NOTA_FISCAL WHERE MODELO='55' AND NF=1").toString(), "N");
    }
    EXPECT_TRUE(autoridade.requests().isEmpty());
}

// How a run ended is its exit code: 3 whenever the authority did not authorise or did not void
// (whatever the reason), with the reason on the standard error; 0 once it did.
TEST_F(FerramentaFiscal, ExitCodesSayHowItEnded)
{
    struct Caso {
        const char *cenario;
        const char *procedimento;
        bool enviar;
        int codigo;
        const char *trecho;     // on the standard error (empty: no reason there)
    };
    const Caso casos[] = {
        {"falha", "notafiscalenviar", true, 3, "NF-e não autorizada: A consulta da nota na autorizadora falhou"},
        {"cancelada", "notafiscalenviar", true, 3, "NF-e não autorizada (101): Cancelamento"},
        {"autoriza", "notafiscalenviar", false, 3, "NF-e não autorizada: a autorizadora não tem a nota"},
        {"rejeita", "notafiscalenviar", true, 3, "NF-e não autorizada (778): Lote processado; Rejeição"},
        {"duplicidade", "notafiscalenviar", true, 3, "NF-e não autorizada (539)"},
        {"inutilizacao-rejeitada", "notafiscalInutilizar", false, 3, "Número não inutilizado: 252"},
        {"numero-usado", "notafiscalInutilizar", false, 3, "Número não inutilizado: Faixa já foi utilizada"},
        {"autoriza", "notafiscalInutilizar", false, 0, ""},
        {"denegada", "notafiscalenviar", true, 3, "NF-e não autorizada (302): Lote processado; Uso Denegado"},
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(std::string(k.cenario) + " " + k.procedimento);
        frota::test::NfeScenario cenarioDoCaso{QString::fromLatin1(k.cenario)};
        autoridade.setResponder([&cenarioDoCaso](const frota::test::AuthorityRequest &r) { return cenarioDoCaso.answer(r); });
        const QString numero = QByteArray(k.procedimento) == "notafiscalInutilizar" ? QStringLiteral("NumeroNF=9")
                                                                                     : QStringLiteral("NumeroNF=1");
        const Execucao r = executar(comuns() + QStringList{"EmpresaNF=1", "ModeloNF=55", "SerieNF=1", numero,
                                                           k.enviar ? "EnviarNF=S" : "EnviarNF=N",
                                                           QString::fromLatin1(k.procedimento)});
        EXPECT_EQ(r.codigo, k.codigo) << qPrintable(r.saida + r.erros);
        if (*k.trecho)
            EXPECT_TRUE(r.erros.contains(QString::fromUtf8(k.trecho))) << qPrintable(r.erros);
        else
            EXPECT_FALSE(r.erros.contains(QStringLiteral("inutilizado"))) << qPrintable(r.erros);
        EXPECT_FALSE(r.saida.isEmpty());   // the output variables stay on the standard output
    }
}

// Both programs answer --help on the standard output, with exit 0.
TEST_F(FerramentaFiscal, HelpIsNoError)
{
    for (const QString &programa : {QStringLiteral("frota-fiscal"), QStringLiteral("frota-autoridade-teste")}) {
        QProcess p;
        p.start(frota::test::builtProgram(programa), {QStringLiteral("--help")});
        ASSERT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 0) << qPrintable(programa);
        const QString saida = QString::fromLocal8Bit(p.readAllStandardOutput());
        EXPECT_TRUE(saida.startsWith(QStringLiteral("Uso: ") + programa)) << qPrintable(saida);
        EXPECT_FALSE(p.readAllStandardError().contains("Uso:")) << qPrintable(programa);
    }
    const Execucao r = executar({QStringLiteral("--help")});
    EXPECT_TRUE(r.saida.contains(QStringLiteral("3 a autorizadora não autorizou"))) << qPrintable(r.saida);
}

TEST_F(FerramentaFiscal, TheStoredCTeAsPdfAndByEmail)
{
    // A CT-e of the demo company stored as the module keeps it: signed.
    cte::CTeFonte f;
    f.EMPNOME = QStringLiteral("TRANSPORTES DEMO LTDA");
    f.EMPCNPJ = QStringLiteral("11222333000181");
    f.UFEmpresa = QStringLiteral("SP");
    f.CODCID = 3550308;
    f.EMPCIDADE = QStringLiteral("SAO PAULO");
    f.REGIMET = 3;
    f.ModeloNF = QStringLiteral("57");
    f.SerieNF = QStringLiteral("1");
    f.NumeroNF = QStringLiteral("482");
    f.NFDATA = QDateTime(QDate(2024, 1, 31), QTime(10, 30));
    f.CODFISCAL = QStringLiteral("5353");
    f.CTEUnid = 1;
    f.NFVALTOTAL = *frota::Currency::parse(u"1234.5");
    f.RNTRC = QStringLiteral("12345678");
    f.remetente.existe = true;
    f.remetente.Nome = QStringLiteral("REMETENTE DEMO SA");
    f.remetente.Doc = QStringLiteral("33444555000190");
    const cte::CTeDocumento d = cte::montarCTe(f);
    QString erro;
    const frota::fiscal::XmlSigner assinador(
        frota::fiscal::Certificate::fromPfxFile(TestPki::shared().companyPfx(), TestPki::password(), &erro));
    const QByteArray assinado = assinador.sign(cte::escreverCTe(d).toByteArray(), QStringLiteral("infCte"), &erro);
    ASSERT_FALSE(assinado.isEmpty()) << qPrintable(erro);
    db.exec(QStringLiteral("INSERT INTO NOTA_FISCAL_XML (EMPCODIGO,MODELO,SERIE,CODNF,XMLNFE,XMLSN) VALUES (1,'57','1',482,?,'S')"),
            {QString::fromUtf8(assinado)});
    const QStringList cteDemo = {"EmpresaNF=1", "ModeloNF=57", "SerieNF=1", "NumeroNF=482"};

    const Execucao pdf = executar(cteDemo + QStringList{"CTeImprimirPDF"});
    EXPECT_EQ(pdf.codigo, 0) << qPrintable(pdf.saida + pdf.erros);
    const QString arquivo = pdf.valor(QStringLiteral("ArquivoPDFNF"));
    EXPECT_TRUE(arquivo.endsWith(d.chave + QStringLiteral("-cte.pdf"))) << qPrintable(pdf.saida);
    const QString texto = frota::test::pdfText(arquivo).simplified();
    EXPECT_TRUE(texto.contains(QStringLiteral("REMETENTE DEMO SA"))) << qPrintable(texto);
    EXPECT_TRUE(texto.contains(QStringLiteral("CT-E NÃO AUTORIZADO")));

    // The e-mail through the company's server (STARTTLS on any port but 465).
    const QString conta = QStringLiteral("cte@demo.com.br");
    frota::test::LoopbackSmtp smtp({true, conta, QStringLiteral("s3nha"), true});
    ASSERT_TRUE(smtp.ok()) << qPrintable(smtp.error());
    db.exec(QStringLiteral("UPDATE EMPRESA_NFE SET EMAIL_SERVIDOR_SMTP='127.0.0.1', EMAIL_PORTA=?, EMAIL_USUARIO=?, "
                           "EMAIL_SENHA='s3nha' WHERE COD_EMPRESA=1"),
            {QString::number(smtp.port()), conta});
    QFile ini(db.home().file(QStringLiteral("frota.ini")));
    ASSERT_TRUE(ini.open(QIODevice::Append));
    ini.write("\n[Email]\nAutoridades=" + smtp.certificate().toUtf8() + "\n");
    ini.close();
    const Execucao email = executar(cteDemo + QStringList{"EmailDestinoCTe=cliente@example.com", "ValorTotalCTe=1.234,50",
                                                          "CTEEmail"});
    EXPECT_EQ(email.codigo, 0) << qPrintable(email.saida + email.erros);
    EXPECT_TRUE(email.saida.contains(QStringLiteral("Valor Total 1.234,50"))) << qPrintable(email.saida);
    const auto recebidas = smtp.messages();
    ASSERT_EQ(recebidas.size(), 1u);
    EXPECT_EQ(recebidas[0].rcptTos, QStringList{QStringLiteral("cliente@example.com")});
    ASSERT_EQ(recebidas[0].attachments.size(), 2u);
    EXPECT_TRUE(recebidas[0].attachments[1].data.startsWith("%PDF"));

    const Execucao semDestino = executar(cteDemo + QStringList{"CTEEmail"});
    EXPECT_EQ(semDestino.codigo, 1);
    EXPECT_TRUE(semDestino.erros.contains(QStringLiteral("Nenhum destinatário"))) << qPrintable(semDestino.erros);
    const Execucao semXml = executar(QStringList{"EmpresaNF=1", "ModeloNF=57", "SerieNF=1", "NumeroNF=483", "CTEImprimir"});
    EXPECT_EQ(semXml.codigo, 1);
    EXPECT_TRUE(semXml.erros.contains(QStringLiteral("XML do CT-e não encontrado: o CT-e 483 ainda não foi emitido; "
                                                     "emita-o primeiro (CTECarregar)")))
        << qPrintable(semXml.erros);
}

// A CT-e of company 1 issued by name against the simulated CT-e authority, with settings that
// name another model and version; a second run finds it authorised and sends nothing. (The
// demo's own CT-e 482 is issued through frota-autoridade-teste in test_cte_demonstracao.) A
// refusal ends with the authority's code and reason; on a machine whose clock is UTC the issue
// date printed is the issuer's, as dhEmi has it.
TEST_F(FerramentaFiscal, IssuesACteByName)
{
    const frota::test::FusoDoProcesso utc("UTC");
    frota::test::CteScenario cte;
    autoridade.setResponder([&cte](const frota::test::AuthorityRequest &r) { return cte.answer(r); });
    QFile tabela(db.home().file(QStringLiteral("fiscal-endpoints.ini")));
    ASSERT_TRUE(tabela.open(QIODevice::Append));
    QByteArray texto = "[CTe.SP.Homologacao]\n";
    for (const char *s : {"CTeRecepcaoSincV4", "CTeConsultaV4"})
        texto += QByteArray(s) + '=' + autoridade.url(QStringLiteral("/%1").arg(QLatin1String(s))).toUtf8() + '\n';
    texto += "QRCode=https://homologacao.nfe.fazenda.sp.gov.br/CTeConsulta/qrCode\n";
    tabela.write(texto);
    tabela.close();
    db.exec(QStringLiteral("UPDATE empresa_cte SET ctemodelo=1, cteversao=0, ambiente=1, arq_cnpj='N', RNTRC='12345678' "
                           "WHERE empcod=1"));
    db.exec(QStringLiteral("INSERT INTO CLIENTE (CLIECODIGO, CLIENOME, CLIEFISIJUR, CLIECNPJ, CLIEENDERECO, CLIENRO, "
                           "CLIEBAIRRO, CLIECIDADE, CODCID, CLIEUF, CLIECEP) VALUES (9001, 'REMETENTE SA', 'J', "
                           "'33444555000181', 'Rua do Porto', '55', 'Centro', 'Campinas', 3509502, 'SP', '13010000')"));
    db.exec(QStringLiteral("INSERT INTO NOTA_FISCAL (EMPCODIGO, MODELO, SERIE, NF, CLIECODIGO, NATUREZA, CODFISCAL, FINEMISS, "
                           "NFDATA, CTEUFIni, CTECcidIni, CTEXcidIni, CTEUFFim, CTECcidFim, CTEXcidFim, CTETipSer, CETTipTomador, "
                           "CTEProduo, CTEUnid, NFQUATVOL, NFVALPROD, NFVALTOTAL, BASEICMS, NFVALICMS, CTEpICMS) "
                           "VALUES (1, '57', '1', 483, 9001, 'PRESTACAO DE SERVICO DE TRANSPORTE', '5353', 0, "
                           "'2024-01-31 10:30:00', 'SP', 3550308, 'SAO PAULO', 'SP', 3509502, 'CAMPINAS', 0, 0, 'PECAS', 1, "
                           "'10', '5000', '300', '300', '36', '12')"));
    const QStringList argumentos = comuns()
                                   + QStringList{QStringLiteral("PastaSchemasCTe=") + frota::test::fiscalSchemas() + "/cte-4.00",
                                                 "EmpresaNF=1", "ModeloNF=57", "SerieNF=1", "NumeroNF=483", "CTECarregar"};
    // Refused by the authority: exit 3, the reason on the standard error.
    {
        frota::test::CteScenario recusa(QStringLiteral("rejeita"));
        autoridade.setResponder([&recusa](const frota::test::AuthorityRequest &r) { return recusa.answer(r); });
        const Execucao recusado = executar(argumentos);
        EXPECT_EQ(recusado.codigo, 3) << qPrintable(recusado.saida + recusado.erros);
        EXPECT_EQ(recusado.valor(QStringLiteral("CTeEmitido")), QStringLiteral("N"));
        EXPECT_TRUE(recusado.erros.contains(QStringLiteral("CT-e não emitido (215): Rejeição: Falha no schema XML")))
            << qPrintable(recusado.erros);
        EXPECT_TRUE(recusado.saida.contains(QStringLiteral("Cte não emitida"))) << qPrintable(recusado.saida);   // LogCTe
        autoridade.setResponder([&cte](const frota::test::AuthorityRequest &r) { return cte.answer(r); });
    }
    const Execucao r = executar(argumentos);
    EXPECT_EQ(r.codigo, 0) << qPrintable(r.saida + r.erros);
    EXPECT_EQ(r.valor(QStringLiteral("CTeEmitido")), QStringLiteral("S")) << qPrintable(r.saida);
    EXPECT_TRUE(r.valor(QStringLiteral("ChaveNF")).startsWith(QLatin1String("CTe35240"))) << qPrintable(r.saida);
    EXPECT_TRUE(r.saida.contains(QStringLiteral("CTe emitida com sucesso chave CTe"))) << qPrintable(r.saida);
    QFile arquivo(r.valor(QStringLiteral("ArquivoXMLNF")));
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly)) << qPrintable(r.saida);
    // NFDATA 10:30 of this machine's clock (UTC) is 07:30 in São Paulo.
    EXPECT_EQ(frota::test::xpathText(arquivo.readAll(), "//*[local-name()='dhEmi']"), QStringLiteral("2024-01-31T07:30:00-03:00"));
    EXPECT_EQ(r.valor(QStringLiteral("DataEmissaoCTe")), QStringLiteral("31/01/2024 07:30:00"));
    EXPECT_EQ(cte.received().size(), 1) << qPrintable(cte.lastProblem());

    const Execucao de_novo = executar(argumentos);
    EXPECT_TRUE(de_novo.saida.contains(QStringLiteral("CTe já estava emitida com chave CTe"))) << qPrintable(de_novo.saida);
    EXPECT_EQ(cte.received().size(), 1);
}
