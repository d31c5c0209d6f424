// Bank slips through frota-imprimir on the demo database, as support staff run them: the PDF of
// three slips read back with pdftotext (digitable lines, detail lines) and its barcodes decoded
// by zbarimg against the codes written onto the installments; and the refusals' exit codes.
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "platform/db/Connection.h"
#include "platform/db/ConnectionDescription.h"
#include "platform/db/Query.h"
#include "support/Programs.h"
#include "support/ReportReaders.h"

namespace {

std::string S(const QString &s) { return s.toStdString(); }

using frota::test::Execucao;

class ImprimirBoletos : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char *ferramenta : {"pdftotext", "pdftoppm", "zbarimg"}) {
            if (QStandardPaths::findExecutable(QString::fromLatin1(ferramenta)).isEmpty())
                GTEST_SKIP() << ferramenta << " not installed";
        }
        QProcess p;
        p.setProcessEnvironment(ambiente());
        p.start(frota::test::builtProgram(QStringLiteral("frota-demodb")), {});
        ASSERT_TRUE(p.waitForFinished(60000));
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
    }

    QProcessEnvironment ambiente() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("FROTA_HOME"), pasta.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        return env;
    }

    Execucao run(const QStringList &args)
    {
        return frota::test::runBuiltProgram(QStringLiteral("frota-imprimir"), pasta.path(), args);
    }

    // The codes written onto the demo installments: (barcode, digitable line) per installment.
    std::vector<std::pair<QString, QString>> codigosGravados()
    {
        auto d = std::make_shared<const frota::db::ConnectionDescription>(
            frota::db::ConnectionDescription::sqlite(QDir(pasta.path()).filePath(QStringLiteral("frota.db"))));
        frota::db::Connection c(QStringLiteral("test_imprimir_boletos"), d);
        frota::db::Query q(c);
        // The slips' demo titles (the booklets' and receipts' titles of the demo are 3001 and up).
        q.setSql(QStringLiteral("SELECT BOLCODBARRA, BOLLINHADIG FROM PARCEL_TITREC WHERE TITREC < 3000 "
                                "ORDER BY TITREC, PARCTITREC"));
        q.open();
        std::vector<std::pair<QString, QString>> codigos;
        for (; !q.eof(); q.next())
            codigos.emplace_back(q.asString(QStringLiteral("BOLCODBARRA")), q.asString(QStringLiteral("BOLLINHADIG")));
        return codigos;
    }

    QTemporaryDir pasta;
    QTemporaryDir saidas;
};

} // namespace

TEST_F(ImprimirBoletos, ThreeSlipsOfTheDemoReadBackFromTheirPdf)
{
    // --pdf takes a directory and writes its files inside it, so the test joins the file name
    // 01_ppRBoleto.pdf it expects onto destino.
    const QString destino = saidas.filePath(QStringLiteral("boletos"));
    // FiltroBoleto reads as company:title/installment, the same form the refusal "Parcela 9 do
    // título 1 da empresa 1" shows for 1:1/9. Here it names three installments. --mostrar
    // QtdBoletos asks the run to print that variable as Nome=valor after the PDF path.
    const Execucao r = run({"--empresa", "1", "--usuario", "1", "--var", "FiltroBoleto=1:1/1,1/2,2/1", "--var",
                            "BolImprimirMensagemPadrao=S", "--pdf", destino, "--mostrar", "QtdBoletos", "ImpressaoBoleto"});
    ASSERT_EQ(r.codigo, 0) << S(r.erros);
    const QString pdf = QDir(destino).filePath(QStringLiteral("01_ppRBoleto.pdf"));
    ASSERT_TRUE(QFile::exists(pdf)) << S(r.saida) << S(r.erros);
    // Stdout must be exactly the PDF path and then QtdBoletos=3, each on its own line, with
    // nothing else printed.
    EXPECT_EQ(S(r.saida), S(pdf + "\nQtdBoletos=3\n"));
    EXPECT_EQ(frota::test::pdfPages(pdf), 3);

    // The rows come back sorted by title and installment, so their order matches the order the
    // filter names them.
    const auto codigos = codigosGravados();
    ASSERT_EQ(codigos.size(), 3u);
    const QString texto = frota::test::pdfText(pdf);
    QSet<QString> barras;
    for (const auto &[barra, linha] : codigos) {
        // A barcode must be 44 characters long. Its digitable line must appear in pdftotext's
        // text. The barcodes are gathered into a set to compare with what zbarimg decodes.
        ASSERT_EQ(barra.size(), 44);
        EXPECT_TRUE(texto.contains(linha)) << S(linha);
        barras.insert(barra);
    }
    // Title 1 covers sale 3001 of cash receipt 1: its line, the total; the payer and the bank.
    for (const char *parte : {"Venda", "Mercado Bom Preço Ltda", "3001", "2.500,00", "TOTAL ....", "Valor: R$ 2.500,00",
                              "José Carlos Pereira", "Banco do Brasil S.A.", "001-9", "Pedido 3001",
                              "Após o vencimento cobrar juros de R$ 0,50 por dia de atraso"}) {
        EXPECT_TRUE(texto.contains(QString::fromUtf8(parte))) << parte;
    }

    QString erro;
    // Only the i25 symbology is searched. Any failure of the readers lands in erro instead of
    // throwing.
    const QStringList lidos = frota::test::pdfBarcodes(pdf, {QStringLiteral("i25")}, &erro);
    ASSERT_TRUE(erro.isEmpty()) << S(erro);
    EXPECT_EQ(lidos.size(), 3);
    // With three readings and this set equal to three stored codes, the three decoded barcodes are
    // exactly the codes written to the database.
    EXPECT_EQ(QSet<QString>(lidos.begin(), lidos.end()), barras);
}

TEST_F(ImprimirBoletos, RefusalsAndBadSelectionsExitWithTheirCodes)
{
    // Each case has the arguments, the exit code expected and a piece of the text the run must
    // write to stderr.
    struct Caso {
        QStringList args;
        int codigo;
        const char *mensagem;
    };
    // Exit 1 is for selections that parse but name nothing, or cannot be sent. Exit 2 is for text
    // that does not parse ("1;1" instead of "1:1") and for a flag other than S or N.
    const Caso casos[] = {
        {{"CarregarBoleto"}, 1, "Nenhuma parcela selecionada para boleto"},
        {{"--var", "FiltroBoleto=1:1/9", "CarregarBoleto"}, 1, "Parcela 9 do título 1 da empresa 1 não encontrada"},
        {{"--var", "FiltroBoleto=1:1", "--var", "EmailDestino=cliente@exemplo.com.br", "BoletoEmail"}, 1,
         "Servidor de e-mail não configurado"},
        {{"--var", "FiltroBoleto=1;1", "CarregarBoleto"}, 2, "Seleção de boletos inválida"},
        {{"--var", "BolHomologacao=talvez", "CarregarBoleto"}, 2, "BolHomologacao deve ser S ou N"},
    };
    for (const Caso &c : casos) {
        // Every failure inside the loop is tagged with the argument line of its case.
        SCOPED_TRACE(S(c.args.join(' ')));
        const Execucao r = run(c.args);
        EXPECT_EQ(r.codigo, c.codigo) << S(r.erros);
        EXPECT_TRUE(r.erros.contains(QString::fromUtf8(c.mensagem))) << S(r.erros);
    }
    // After all five refusals, each installment still has an empty barcode and digitable line, so
    // none of those runs wrote to the database.
    for (const auto &[barra, linha] : codigosGravados())
        EXPECT_TRUE(barra.isEmpty() && linha.isEmpty()) << "no run wrote a code";

    // A whole title writes its installments' codes and tells how many slips it built.
    const Execucao r = run({"--var", "FiltroBoleto=1:1", "--mostrar", "QtdBoletos", "--mostrar", "CodigoBarras", "CarregarBoleto"});
    EXPECT_EQ(r.codigo, 0) << S(r.erros);
    const auto codigos = codigosGravados();
    ASSERT_EQ(codigos.size(), 3u);
    // Title 1 builds 2 slips. CodigoBarras holds the barcode of the second row in title and
    // installment order, the last slip of that title. The third row is outside the filter and
    // stays empty.
    EXPECT_EQ(S(r.saida), S("QtdBoletos=2\nCodigoBarras=" + codigos[1].first + "\n"));
    EXPECT_TRUE(codigos[2].first.isEmpty());
}
