// One document of each family of the sale documents, run through frota-imprimir on the demo
// database the way support staff run it, written to PDF and read back with pdftotext.
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>

#include "support/DemoSuite.h"
#include "support/ReportReaders.h"

namespace {

using frota::test::Execucao;

// Fixture on DemoSuite, which supplies saidas, the demo database and runImprimir to every test
// below.
class ImprimirVendas : public frota::test::DemoSuite {
protected:
    // Each test is skipped unless the demo is available with pdftotext, which frota::test::pdfText
    // uses to read the PDFs back.
    void SetUp() override { requireDemo({"pdftotext"}); }
    // Shorthand so the tests pass only frota-imprimir's arguments; the result carries codigo,
    // saida and erros.
    Execucao run(const QStringList &args) { return runImprimir(args); }
};

} // namespace

TEST_F(ImprimirVendas, OneDocumentOfEachFamilyReadBackFromItsPdf)
{
    // One case per document family: the procedure run, the order passed as CodPedido, the file
    // name the program gives its PDF inside the --pdf folder, and texts that must each appear in
    // the extracted text.
    struct Caso {
        const char *procedimento;
        const char *pedido;
        const char *arquivo;     // the PDF it writes
        QStringList textos;      // what the PDF must show
    };
    const Caso casos[] = {
        {"ImpressaoLogo", "1001", "01_RVendaDesc.pdf",
         {"Transportadora Exemplo", "Nº 1001", "20 - Maria Aparecida Lima", "Pneu 175/70 R14", "Azul Sereno", "DEVOLUÇÕES",
          "Palheta do limpador", "Alinhamento e balanceamento", "João Batista, Pedro Henrique", "Boleto Bancário",
          "2.180,00", "Entraga programada para"}},
        {"ImpressaoLogoVeiculo", "1001", "01_ppRVendaVeiculoDesc.pdf",
         {"BRA2E19", "Gol", "ANO", "COR", "Branco", "CNPJ 11.222.333/0001-81", "Garantia de 90 dias"}},
        {"ImpressaoLogoVeiculo", "1003", "01_ppROrcamentoDesc.pdf",
         {"ORÇAMENTO", "MGA7C45", "Hilux", "À Vista", "Garantia de 90 dias"}},
        {"ImpressaoOSSemProduto", "1004", "01_ppRServicoSProd.pdf",
         {"ORDEM DE SERVIÇO", "SPX1A23", "Troca de óleo e filtro", "Revisão de freios", "Pastilhas e discos dianteiros",
          "Roberto (motorista)"}},
        {"ImpressaoCheckList", "1004", "01_ppRCheckList.pdf", {"CHECK LIST", "Pneus e calibragem", "SPX1A23"}},
        {"ImpressaoMFA4", "1001", "01_RVendasMFolha.pdf",
         {"Tinta manipulada sob encomenda não pode ser devolvida", "Vencimento", "Palheta do limpador", "-35,00",
          "2.180,00"}},
        {"ImprimiPesagemVenda", "1005", "01_ppRPesagemVenda.pdf", {"TICKET DE PESAGEM", "Via 1", "Via 4", "12.800,000",
                                                                   "Brita 1 a granel"}},
    };
    for (const Caso &c : casos) {
        // One folder per procedure and order, e.g. "ImpressaoLogoVeiculo1001" and
        // "ImpressaoLogoVeiculo1003", so two cases of one procedure never share a folder.
        const QString destino = saidas.filePath(QString::fromLatin1(c.procedimento) + c.pedido);
        // --pdf names a folder, not a file; ImprimirDireto=1 is set in every case.
        const Execucao r = run({"--empresa", "1", "--usuario", "1", "--var", "CodEmpresaRelatorio=1", "--var",
                                QStringLiteral("CodPedido=%1").arg(c.pedido), "--var", "ImprimirDireto=1", "--pdf", destino,
                                c.procedimento});
        // Prefix for every failure message, so a failing case names its procedure and order.
        const std::string ctx = std::string(c.procedimento) + " " + c.pedido;
        EXPECT_EQ(r.codigo, 0) << ctx << "\n" << r.erros.toStdString();
        const QString pdf = QDir(destino).filePath(QString::fromLatin1(c.arquivo));
        // ASSERT ends the whole test, so the cases after a missing PDF are not checked.
        ASSERT_TRUE(QFile::exists(pdf)) << ctx << ": " << r.saida.toStdString() << r.erros.toStdString();
        // The program's standard output, trimmed, must be exactly the path of the PDF it wrote.
        EXPECT_EQ(r.saida.trimmed(), pdf) << ctx;
        const QString texto = frota::test::pdfText(pdf);
        // Each text is looked up on its own with contains, so its place on the page does not
        // matter; a miss prints the whole extracted text.
        for (const QString &t : c.textos)
            EXPECT_TRUE(texto.contains(t)) << ctx << ": \"" << t.toStdString() << "\" not in\n" << texto.toStdString();
    }
}

TEST_F(ImprimirVendas, RefusedSaleWritesNoFileAndFails)
{
    const QString destino = saidas.filePath(QStringLiteral("recusa"));
    // Order 4242 is absent from the demo, and no --empresa or --usuario is given.
    const Execucao r = run({"--var", "CodEmpresaRelatorio=1", "--var", "CodPedido=4242", "--pdf", destino, "ImpressaoLogo"});
    EXPECT_EQ(r.codigo, 1);
    EXPECT_TRUE(r.erros.contains("Pedido não encontrado")) << r.erros.toStdString();
    // A refused sale must leave the destination folder without any file.
    EXPECT_TRUE(QDir(destino).entryList(QDir::Files).isEmpty());
}

TEST_F(ImprimirVendas, FortyColumnReceiptOnBothRoutes)
{
    // The spooler route: its raw document in a numbered file, Windows-1252 with CR LF and the
    // total lines' printer codes.
    const QString bruto = saidas.filePath(QStringLiteral("recibo40cm"));
    // --mostrar prints the named variables after the run; the check below expects QtdVias=2
    // although 3 is passed.
    Execucao r = run({"--empresa", "1", "--usuario", "1", "--var", "CodEmpresaRelatorio=1", "--var", "CodPedido=1001",
                      "--var", "QtdVias=3", "--pdf", bruto, "--mostrar", "QtdVias", "--mostrar", "ExigeAssinatura",
                      "Impressao40CM"});
    EXPECT_EQ(r.codigo, 0) << r.erros.toStdString();
    QFile prn(QDir(bruto).filePath(QStringLiteral("01_Vendas_Dravo.prn")));
    ASSERT_TRUE(prn.open(QIODevice::ReadOnly)) << r.saida.toStdString() << r.erros.toStdString();
    const QByteArray bytes = prn.readAll();
    // The invoice number is zero-padded to ten digits, 1001 giving "0000001001", followed by a
    // blank.
    EXPECT_TRUE(bytes.contains("FATURA: 0000001001 ")) << bytes.toStdString();
    EXPECT_TRUE(bytes.contains("DEVOLUCAO DE PRODUTOS\r\n"));
    // The literal is split after each "\x1B" because F and 5 are hex digits: "\x1BF" would parse
    // as one escape, 0x1BF, not ESC followed by F.
    EXPECT_TRUE(bytes.contains("\x1B" "F\x1B" "5\r\n"));
    EXPECT_TRUE(r.saida.contains("QtdVias=2")) << r.saida.toStdString();

    // The canvas route, printed straight away: a PDF job of the text printer.
    const QString canvas = saidas.filePath(QStringLiteral("recibo40cvdo"));
    r = run({"--empresa", "1", "--usuario", "1", "--var", "CodEmpresaRelatorio=1", "--var", "CodPedido=1001", "--var",
             "ImprimirDireto=1", "--var", "MensagemCupom=Volte sempre", "--pdf", canvas, "Impressao40CVDO"});
    EXPECT_EQ(r.codigo, 0) << r.erros.toStdString();
    const QString pdf = QDir(canvas).filePath(QStringLiteral("01_VDOPrint_Document.pdf"));
    ASSERT_TRUE(QFile::exists(pdf)) << r.saida.toStdString() << r.erros.toStdString();
    // simplified() collapses pdftotext's line breaks and runs of blanks, so a text split across
    // lines still matches.
    const QString texto = frota::test::pdfText(pdf).simplified();
    // "Volte sempre" comes from the MensagemCupom variable passed on the command line, not from
    // the demo data.
    for (const char *t : {"FATURA: 0000001001", "Palheta do limpador", "DEVOLUCAO DE PRODUTOS", "Volte sempre"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(t))) << t << "\n" << texto.toStdString();
}
