// The 76 mm tickets through frota-imprimir on the demo database, as support staff run them:
// each ticket written to PDF and read back with pdftotext.
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "support/DemoSuite.h"
#include "support/ReportReaders.h"

namespace {

using frota::test::Execucao;

class ImprimirTickets : public frota::test::DemoSuite {
protected:
    void SetUp() override { requireDemo({"pdftotext"}); }
    static Execucao run(const QStringList &args) { return runImprimir(args); }
};

} // namespace

// Runs each ticket procedure on the demo data into its own folder and checks the PDF it writes for
// the texts it must show and must not show.
TEST_F(ImprimirTickets, EveryTicketOnTheDemoData)
{
    // One ticket run: the procedure, its extra --var values, the file it is expected to write, and
    // the texts expected in and absent from what pdfText reads back.
    struct Caso {
        const char *procedimento;
        QStringList variaveis;   // besides the company, ImprimirDireto and QtdVias
        const char *arquivo;     // the PDF it writes
        QStringList textos;      // what the PDF must show
        QStringList ausentes;    // what it must not
    };
    // The absent texts keep a ticket to its part. With ItemCozinha=2, the additional kitchen
    // ticket shows the oil but not the tire. The delivery kitchen ticket leaves out the price
    // 35,90, and the exchange coupon leaves out the price 389,90.
    const Caso casos[] = {
        {"Impressao40CFrx", {"CodPedido=1001"}, "01_RVendas.pdf",
         {"VENDA", "CUPOM 1001", "20 - Maria Aparecida Lima", "Pneu 175/70 R14", "VENDEDOR: ",
          "Garantia de 90 dias", "VENCIMENTOS", "Boleto Bancário", "assinatura", "Alinhamento e balanceamento"},
         {}},
        {"Impressao40CFrxComandaRestaurante", {"CodPedido=1002"}, "01_frxRCondaRestaurante.pdf",
         {"CUPOM 1002", "Ana Paula Ferreira", "Óleo 5W30 sintético", "RECEBIMENTO", "PIX"}, {}},
        {"Impressao40CFrxCozinha", {"CodPedido=1001", "ItemCozinha=2"}, "01_RCumpomCozinha.pdf",
         {"COMANDA DA COZINHA", "Pneu 175/70 R14", "Óleo de motor 5W30 1 L", "CUPOM 1001"}, {}},
        {"Impressao40CFrxCozinhaAdicional", {"CodPedido=1001", "ItemCozinha=2"}, "01_RCumpomCozinhaIndividual.pdf",
         {"COMANDA DA COZINHA ADICIONAL", "Óleo de motor 5W30 1 L"}, {"Pneu 175/70 R14"}},
        {"Impressao40CFrxDelivery", {"CodPedido=1101"}, "01_frxRDelivery.pdf",
         {"DELIVERY", "PEDIDO #8841", "CUPOM 1101", "6 pedidos na sua loja", "20 - Maria Aparecida Lima",
          "Entregar no endereço", "Avenida Norte-Sul, 455", "X-Burguer da casa", "Bacon extra", "Refrigerante lata 350 ml",
          "TROCO PRA R$ 100,00", "Localizador MKT-8841-XZ", "Incluri CPF na Nota Fiscal"},
         {}},
        {"Impressao40CFrxCozinhaDelivery", {"CodPedido=1101"}, "01_frxRDeliveryCozinha.pdf",
         {"PEDIDO #8841", "CUPOM 1101", "X-Burguer da casa", "Bacon extra", "Portão azul"}, {"35,90"}},
        {"Impressao40CFrxComandaMesa", {"CodPedido=1102"}, "01_frxControdemesa.pdf",
         {"MESA 5", "Batata frita média", "42,80"}, {}},
        {"Impressao40CFrxComandaMultVend",
         {"CodPedido=1102", "ListaPedidos=1102,1103", "MesaNumero=5", "TaxaServico=6,26", "TotalMesa=68,86"},
         "01_frxControdemesaFechar.pdf",
         {"MESA 5", "Água mineral 500 ml", "Batata frita média", "SUB TOTAL", "62,60", "TAXA SERVIÇO", "6,26", "68,86"}, {}},
        {"ImpressaoCaixaRebiboBaixa", {"CodRecebimento=1"}, "01_ReciboVenda.pdf",
         {"RECIBO DE VENDA", "NRO 0000000001", "30 - Mercado Bom Preço Ltda", "3001", "PAGAMENTO", "PIX", "2.500,00"}, {}},
        {"ImpressaoCumpoTroca", {"CodPedido=1001"}, "01_RCupomTroca.pdf",
         {"CUPOM DE TROCA DE PRESENTES", "COMPROVANTE NÃO FISCAL", "Pneu 175/70 R14"}, {"389,90"}},
    };
    for (const Caso &c : casos) {
        // Every procedure in casos is different, so each run writes into a folder of its own and
        // never finds an earlier run's files.
        const QString destino = saidas.filePath(QString::fromLatin1(c.procedimento));
        // Company, user and the --var options come first; --pdf with its folder and the procedure
        // name come last. QtdVias=1 is added to every case on top of its own variables.
        QStringList args{"--empresa", "1", "--usuario", "1", "--var", "CodEmpresaRelatorio=1", "--var", "ImprimirDireto=1",
                         "--var", "QtdVias=1"};
        for (const QString &v : c.variaveis)
            args << "--var" << v;
        args << "--pdf" << destino << QString::fromLatin1(c.procedimento);
        const Execucao r = run(args);
        const std::string ctx = c.procedimento;
        EXPECT_EQ(r.codigo, 0) << ctx << "\n" << r.erros.toStdString();
        // The file name is fixed per case. ASSERT ends the whole test at the first missing file,
        // so the cases after it do not run.
        const QString pdf = QDir(destino).filePath(QString::fromLatin1(c.arquivo));
        ASSERT_TRUE(QFile::exists(pdf)) << ctx << ": " << r.saida.toStdString() << r.erros.toStdString();
        // The texts are plain substring checks on the whole extracted text, so each must come out
        // on one line of the ticket.
        const QString texto = frota::test::pdfText(pdf);
        for (const QString &t : c.textos)
            EXPECT_TRUE(texto.contains(t)) << ctx << ": \"" << t.toStdString() << "\" not in\n" << texto.toStdString();
        for (const QString &t : c.ausentes)
            EXPECT_FALSE(texto.contains(t)) << ctx << ": \"" << t.toStdString() << "\" in\n" << texto.toStdString();
    }
}

// A table closing whose order list is not a plain list of order numbers must print nothing.
TEST_F(ImprimirTickets, TableClosingWithoutOrdersPrintsNothing)
{
    const QString destino = saidas.filePath(QStringLiteral("mesa"));
    // There is no --empresa or --usuario here. ListaPedidos carries text besides the numbers 1102,
    // and --mostrar Impresso asks the program to write that variable's value to its output.
    const Execucao r = run({"--var", "CodEmpresaRelatorio=1", "--var", "CodPedido=1102", "--var", "ListaPedidos=1102) OR (1=1",
                            "--var", "ImprimirDireto=1", "--pdf", destino, "--mostrar", "Impresso",
                            "Impressao40CFrxComandaMultVend"});
    // The run reports that no order was given, sets Impresso to 0 and leaves the destination
    // folder without any file.
    EXPECT_TRUE(r.erros.contains("Nenhum pedido informado")) << r.erros.toStdString();
    EXPECT_TRUE(r.saida.contains("Impresso=0")) << r.saida.toStdString();
    EXPECT_TRUE(QDir(destino).entryList(QDir::Files).isEmpty());
}
