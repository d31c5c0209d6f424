// frota-fiscal as a newcomer runs it: the demo database, the test certificate where the demo's
// settings expect it, the simulated authority, and the demo NF-e issued by name; then the
// output variables read from what the program printed.
#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>

#include "support/FiscalCheckers.h"
#include "support/LoopbackAuthority.h"
#include "support/NfeAuthority.h"
#include "support/Programs.h"
#include "support/ReportReaders.h"
#include "support/TestDb.h"
#include "support/TestPki.h"

using frota::test::TestPki;

namespace {

struct Execucao {
    int codigo = -1;
    QString saida;
    QString erros;
    // The value printed as "Nome=valor".
    QString valor(const QString &nome) const
    {
        for (const QString &linha : saida.split(QLatin1Char('\n')))
            if (linha.startsWith(nome + QLatin1Char('=')))
                return linha.mid(nome.size() + 1);
        return QStringLiteral("<ausente>");
    }
};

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

    // Printing asks for the preview, which a run without a screen does not have: a clear refusal.
    const Execucao impressa = executar(comuns() + nota + QStringList{"ImprimirDANFE"});
    EXPECT_EQ(impressa.codigo, 1) << qPrintable(impressa.saida + impressa.erros);
    EXPECT_TRUE(impressa.saida.contains(QStringLiteral("visualização"))) << qPrintable(impressa.saida + impressa.erros);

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
        {{"EmpresaNF=9", "ModeloNF=55", "LerConfiguracao"}, 1, "não tem configuração de NF-e"},
        {{"EmpresaNF=1", "ModeloNF=65", "LerConfiguracao"}, 0, "DANFE=DANFCe"},
        {{"EmpresaNF=1", "Inexistente=2", "notafiscalenviar"}, 2, "Variável desconhecida"},
        {{"EmpresaNF=1", "EnviarNF=talvez", "notafiscalenviar"}, 2, "Valor inválido para EnviarNF"},
        {{"EmpresaNF=1", "cancelar"}, 2, "Procedimento desconhecido"},
        {{"EmpresaNF=1"}, 2, "Informe o procedimento"},
    };
    for (const Caso &k : casos) {
        const Execucao r = executar(comuns() + k.argumentos);
        EXPECT_EQ(r.codigo, k.codigo) << qPrintable(k.argumentos.join(' ') + "\n" + r.saida + r.erros);
        EXPECT_TRUE((r.saida + r.erros).contains(QString::fromUtf8(k.trecho))) << qPrintable(r.saida + r.erros);
    }
    EXPECT_TRUE(autoridade.requests().isEmpty());
}
