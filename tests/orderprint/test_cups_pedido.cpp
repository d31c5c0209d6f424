// Orders printed on the capture queues of scripts/start-test-services.sh: the raw bytes that reach
// the spooler are the golden bytes of the documents (code page 850 on the 80-column printer,
// Windows-1252 on the 40-column spooler route, CR LF, the printer's codes),
// and the canvas receipt's job is a PDF that pdftotext reads. Skipped without the queues.

#include "orderprint/PedidoFixture.h"

#include <QFile>
#include <QTemporaryDir>

#include "platform/report/CanvasPrinter.h"
#include "support/CupsCapture.h"
#include "support/ReportReaders.h"

using namespace pedido_teste;

namespace {

class CupsPedido : public PedidoTest {
protected:
    void SetUp() override
    {
        QString porque;
        if (!frota::test::captureQueuesReady(&porque))
            GTEST_SKIP() << porque.toStdString();
        // The real spooler and canvas printer, not the fixture's fakes.
        frota::print::setPrinters(nullptr);
        frota::report::setCanvasOutput(nullptr);
        ini(QByteArray("[Impressao]\r\nIMPRESSORA80C=") + frota::test::kRawQueue + "\r\nIMPRESORA40C="
            + frota::test::kRawQueue + "\r\n");
    }

    // A quote ("ORÇAMENTO", whose "Ç" is 0x80 in code page 850, 0xC7 in Windows-1252) to a company, with an item
    // discount, a return and two installments.
    Pedido orcamento()
    {
        Pedido p;
        p.tipo = 2;
        p.cliente = 21;
        p.saidvalprod = "1200.40";
        p.saidvaldesc = "40";
        p.impInfor = "Validade: 10 dias";
        inserir(p);
        inserir(p, Item{1, 100, "4", "289.90", "40"});
        inserir(p, Item{2, 101, "2", "42.50", "0", "0", "0", "S"});
        inserir(p, Devolvido{101, "1", "42.50"});
        inserir(p, Parcela{1, "600.20", "2026-04-14", 2});
        inserir(p, Parcela{2, "600.20", "2026-05-14", 2});
        return p;
    }
};

} // namespace

TEST_F(CupsPedido, EightyColumnQuoteArrivesAsItsGoldenBytes)
{
    const Pedido p = orcamento();
    const QString titulo = frota::test::uniqueJobTitle(QStringLiteral("pedido 80 colunas"));
    const Impressao r = imprimir("M", p.pedido, 0, [&](TFImpPedido &f) {
        f.VDODmPrinter1.Title = titulo;
        return f.Carregar() && f.SBComParcelaClick();
    });
    ASSERT_TRUE(r.ok) << r.erro.toStdString();
    const QByteArray bytes = frota::test::capturedJob(QString::fromLatin1(frota::test::kRawQueue), titulo);
    ASSERT_FALSE(bytes.isEmpty()) << "no job titled " << titulo.toStdString();
    conferirGolden("orcamento_80.bin", bytes);
    EXPECT_TRUE(bytes.startsWith(QByteArray("\x1B@\x1Bx\x00\x1BP\x1B" "2\x1B" "C\x21", 12)));
    EXPECT_TRUE(bytes.contains("**** OR\x80" "AMENTO ****"));   // "Ç" in code page 850
    EXPECT_TRUE(bytes.endsWith("\r\n\x0C"));
}

TEST_F(CupsPedido, FortyColumnSpoolerReceiptArrivesAsItsGoldenBytes)
{
    const Pedido p = orcamento();
    const QString titulo = frota::test::uniqueJobTitle(QStringLiteral("pedido 40 colunas"));
    const Impressao r = imprimir("40C", p.pedido, 1, [&](TFImpPedido &f) {
        f.NomeDocumento40C = titulo;
        return f.Carregar() && f.SBImp40CDiretaNovaClick();
    });
    ASSERT_TRUE(r.ok) << r.erro.toStdString();
    const QByteArray bytes = frota::test::capturedJob(QString::fromLatin1(frota::test::kRawQueue), titulo);
    ASSERT_FALSE(bytes.isEmpty()) << "no job titled " << titulo.toStdString();
    conferirGolden("recibo40_spooler.bin", bytes);
    EXPECT_TRUE(bytes.startsWith("OR\xC7" "AMENTO\r\n"));
    EXPECT_EQ(bytes.count("\r\n"), bytes.count('\n'));
}

TEST_F(CupsPedido, CanvasReceiptJobReadsBackWithPdftotext)
{
    const Pedido p = orcamento();
    const QString titulo = frota::test::uniqueJobTitle(QStringLiteral("pedido canvas"));
    const Impressao r = imprimir("40C", p.pedido, 0, [&](TFImpPedido &f) {
        f.VDOPrinter1.Title = titulo;
        return f.Carregar() && f.SBImprimir40CClick();
    });
    ASSERT_TRUE(r.ok) << r.erro.toStdString();
    const QByteArray pdf = frota::test::capturedJob(QString::fromLatin1(frota::test::kRawQueue), titulo);
    ASSERT_TRUE(pdf.startsWith("%PDF")) << "no PDF job titled " << titulo.toStdString();

    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("recibo.pdf"));
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(pdf);
    f.close();
    // pdftotext joins runs of blanks; lines wider than the roll (the order's date and time, the
    // 41-character installments) lose what passes the paper's edge.
    const QString t = frota::test::pdfText(arquivo).simplified();
    for (const char *esperado : {"ORÇAMENTO", "FATURA: 0000000057 14/03/2026", "CLIENTE : 21 - Oficina Boa Viagem Ltda",
                                 "CNPJ : 11.222.333/0001-81", "%7891234500024 Oleo de motor 5W30 1 L",
                                 "DEVOLUCAO DE PRODUTOS", "VALOR TOTAL : 1.200,40", "1 14/04/2026 600,20 BOLETO BANCARI",
                                 "ASSINATURA", "Troca somente com este cupom em até 7 dias.", "Validade: 10 dias"}) {
        EXPECT_TRUE(t.contains(QString::fromUtf8(esperado))) << esperado << "\n" << t.toStdString();
    }
}
