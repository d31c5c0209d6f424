// The demo CT-e as a support person tries it, every step a real program: frota-demodb writes
// the demo, frota-autoridade-teste answers as the authority (its CT-e scenario), frota-fiscal
// issues CT-e 482 by name and then writes its DACTE as PDF.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "support/FiscalCheckers.h"
#include "support/Programs.h"
#include "support/ReportReaders.h"

namespace {

// The first column of the first row of a query on the demo database, opened as the program opens it.
QVariant valorNoBanco(const QString &home, const QString &sql)
{
    frota::db::Connection c(QStringLiteral("conferencia"),
                            std::make_shared<const frota::db::ConnectionDescription>(
                                frota::db::ConnectionDescription::existingSqlite(QDir(home).filePath(QStringLiteral("frota.db")),
                                                                                 QString())));
    frota::db::Query q(c);
    q.setSql(sql);
    q.open();
    return q.eof() ? QVariant() : q.field(0).value();
}

QString cteSchemas()
{
    return frota::test::fiscalSchemas() + QStringLiteral("/cte-4.00");
}

// frota-autoridade-teste running in the background on the application folder `home`, stopped
// (and its output kept) at the end of the test.
class AutoridadeEmProcesso {
public:
    AutoridadeEmProcesso(const QString &home, const QStringList &argumentos)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("FROTA_HOME"), home);
        m_processo.setProcessEnvironment(env);
        m_processo.setProcessChannelMode(QProcess::MergedChannels);
        m_processo.start(frota::test::builtProgram(QStringLiteral("frota-autoridade-teste")), argumentos);
        if (!m_processo.waitForStarted(5000))
            return;
        while (!m_saida.contains("Ctrl+C") && m_processo.waitForReadyRead(20000))
            m_saida += m_processo.readAll();
    }
    ~AutoridadeEmProcesso() { parar(); }

    bool pronta() const { return m_saida.contains("Ctrl+C"); }

    // Stops the program and returns everything it printed.
    QString parar()
    {
        if (m_processo.state() != QProcess::NotRunning) {
            m_processo.terminate();
            if (!m_processo.waitForFinished(5000)) {
                m_processo.kill();
                m_processo.waitForFinished(5000);
            }
        }
        m_saida += m_processo.readAll();
        return QString::fromUtf8(m_saida);
    }

private:
    QProcess m_processo;
    QByteArray m_saida;
};

} // namespace

TEST(DemonstracaoCTe, IssuedByTheTestAuthorityAndPrintedAsPdf)
{
    if (!QFileInfo::exists(cteSchemas() + QStringLiteral("/cte_v4.00.xsd")))
        GTEST_SKIP() << "the CT-e 4.00 schemas are not in " << qPrintable(cteSchemas());
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";

    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const frota::test::Execucao demo = frota::test::runBuiltProgram(QStringLiteral("frota-demodb"), home.path(), {});
    ASSERT_EQ(demo.codigo, 0) << qPrintable(demo.saida + demo.erros);

    AutoridadeEmProcesso autoridade(home.path(), {QStringLiteral("--cenario-cte"), QStringLiteral("autoriza")});
    ASSERT_TRUE(autoridade.pronta()) << qPrintable(autoridade.parar());

    const QStringList cte = {QStringLiteral("EmpresaNF=1"), QStringLiteral("ModeloNF=57"), QStringLiteral("SerieNF=1"),
                             QStringLiteral("NumeroNF=482")};
    const QStringList emitir = QStringList{QStringLiteral("PastaSchemasCTe=") + cteSchemas(),
                                           QStringLiteral("AutoridadesConfiaveis=")
                                               + QDir(home.path()).filePath(QStringLiteral("autoridade-teste/ca.pem"))}
                               + cte + QStringList{QStringLiteral("CTECarregar")};
    const frota::test::Execucao emitido = frota::test::runBuiltProgram(QStringLiteral("frota-fiscal"), home.path(), emitir);
    EXPECT_EQ(emitido.codigo, 0) << qPrintable(emitido.saida + emitido.erros);
    EXPECT_EQ(emitido.valor(QStringLiteral("CTeEmitido")), QStringLiteral("S")) << qPrintable(emitido.saida);
    const QString chave = emitido.valor(QStringLiteral("ChaveNF"));
    ASSERT_TRUE(chave.startsWith(QLatin1String("CTe35"))) << qPrintable(emitido.saida);
    ASSERT_EQ(chave.size(), 47) << qPrintable(chave);
    // The key: the company's CNPJ, model 57, series 1, number 482.
    EXPECT_EQ(chave.mid(9, 14), QStringLiteral("11222333000181"));
    EXPECT_EQ(chave.mid(23, 14), QStringLiteral("57001000000482"));
    const QString protocolo = emitido.valor(QStringLiteral("ProtocoloNF"));
    EXPECT_EQ(protocolo.size(), 15) << qPrintable(emitido.saida);
    EXPECT_TRUE(emitido.saida.contains(QStringLiteral("CTe emitida com sucesso chave ") + chave)) << qPrintable(emitido.saida);

    // The cteProc, in its file and in the database, passes its official schema.
    const QString arquivo = emitido.valor(QStringLiteral("ArquivoXMLNF"));
    EXPECT_TRUE(arquivo.startsWith(QDir(home.path()).filePath(QStringLiteral("Nota Fiscal-e")))) << qPrintable(arquivo);
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << qPrintable(arquivo);
    const QByteArray cteProc = f.readAll();
    EXPECT_TRUE(cteProc.contains("<cteProc")) << cteProc.left(200).constData();
    EXPECT_TRUE(cteProc.contains(protocolo.toLatin1()));
    const auto schema = frota::test::xmllintValidate(cteProc, cteSchemas() + QStringLiteral("/procCTe_v4.00.xsd"));
    EXPECT_TRUE(schema.ok) << qPrintable(schema.output);
    EXPECT_TRUE(valorNoBanco(home.path(), QStringLiteral("SELECT XMLNFE FROM NOTA_FISCAL_XML WHERE EMPCODIGO=1 AND "
                                                         "MODELO='57' AND SERIE='1' AND CODNF=482 AND XMLSN='S'"))
                    .toString()
                    .startsWith(QLatin1String("<cteProc")));
    EXPECT_EQ(valorNoBanco(home.path(), QStringLiteral("SELECT NFIMP||(DATENVIO IS NOT NULL) FROM NOTA_FISCAL WHERE "
                                                       "MODELO='57' AND NF=482"))
                  .toString(),
              QStringLiteral("S1"));
    EXPECT_EQ(valorNoBanco(home.path(), QStringLiteral("SELECT CHAVE||'|'||PROTOCOLO FROM NOTA_FISCAL_NFe WHERE "
                                                       "MODELO='57' AND CODNF=482"))
                  .toString(),
              chave + QLatin1Char('|') + protocolo);

    // The DACTE as PDF, from the stored cteProc: the key in groups of four, the protocol, no mark
    // of a CT-e not authorised.
    const frota::test::Execucao pdf =
        frota::test::runBuiltProgram(QStringLiteral("frota-fiscal"), home.path(), cte + QStringList{QStringLiteral("CTeImprimirPDF")});
    EXPECT_EQ(pdf.codigo, 0) << qPrintable(pdf.saida + pdf.erros);
    const QString arquivoPdf = pdf.valor(QStringLiteral("ArquivoPDFNF"));
    EXPECT_TRUE(arquivoPdf.endsWith(chave.mid(3) + QStringLiteral("-cte.pdf"))) << qPrintable(pdf.saida);
    const QString texto = frota::test::pdfText(arquivoPdf).simplified();
    QStringList grupos;
    for (int i = 3; i < chave.size(); i += 4)
        grupos << chave.mid(i, 4);
    EXPECT_TRUE(texto.contains(grupos.join(QLatin1Char(' ')))) << qPrintable(texto);
    EXPECT_TRUE(texto.contains(protocolo)) << qPrintable(texto);
    EXPECT_FALSE(texto.contains(QStringLiteral("NÃO AUTORIZADO"))) << qPrintable(texto);

    // The authority saw the consultation (not known yet) and the synchronous send, on its CT-e
    // addresses, each printed on its own line.
    const QString log = autoridade.parar();
    EXPECT_TRUE(log.contains(QStringLiteral("CT-e: cenário \"autoriza\""))) << qPrintable(log);
    EXPECT_TRUE(log.contains(QStringLiteral("/CTe/SP/CTeConsultaV4  consulta 217"))) << qPrintable(log);
    EXPECT_TRUE(log.contains(QStringLiteral("/CTe/SP/CTeRecepcaoSincV4  envio 100"))) << qPrintable(log);
}
