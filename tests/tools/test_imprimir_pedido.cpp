// frota-imprimir prints every document of the order print form on the demo data: with --pdf the
// 80-column pages and the raw 40-column receipts land in numbered ".prn" files as the printer
// would receive them, the canvas receipt and the 80 mm ticket in PDF files; a failure exits 1.

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include "platform/print/DotMatrixPrinter.h"
#include "support/Programs.h"
#include "support/ReportReaders.h"
#include "support/TestDb.h"

namespace {

struct Execucao {
    int codigo = -1;
    QStringList arquivos;   // the files written, in order
    QString erros;
};

QByteArray ler(const QString &arquivo)
{
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class ImprimirPedido : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_tool = frota::test::builtProgram(QStringLiteral("frota-imprimir"));
        ASSERT_TRUE(QFile::exists(m_tool)) << m_tool.toStdString();
        ASSERT_NO_THROW(db.runScript(QStringLiteral(":/db/sqlite/demo.sql")));
        QFile ini(db.home().file(QStringLiteral("frota.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Impressao]\r\nIMPRESORA40C=termica\r\n[Config]\r\nFICHACOB=1\r\n");
    }

    Execucao run(const QStringList &args)
    {
        const frota::test::Execucao e = frota::test::runBuiltProgram(
            QStringLiteral("frota-imprimir"), db.home().path(), QStringList{QStringLiteral("--pdf"), m_saida.path()} + args, 60000);
        return {e.codigo, e.saida.split(QLatin1Char('\n'), Qt::SkipEmptyParts), e.erros};
    }

    frota::test::TestDb db;
    QTemporaryDir m_saida;
    QString m_tool;
};

} // namespace

TEST_F(ImprimirPedido, EveryDocumentOfTheFormOnTheDemoData)
{
    struct Caso {
        const char *procedimento;
        int pedido;
        QStringList arquivos;       // the endings of the files written, in order
        QStringList textos;         // texts the first file holds (read back with pdftotext for PDF)
    };
    const std::vector<Caso> casos = {
        // The quote asks for two copies.
        {"FormCreate", 1003, {"_VDOPrint_Document.prn", "_VDOPrint_Document.prn"},
         {"**** Orçamento ****", "PEDIDO: 0000001003", "CLIENTE: 21 - Oficina Mecanica Boa Viagem Ltda"}},
        // No copy of the sale; its installment collected as a title gets a slip.
        {"FormCreate", 1001, {"_VDOPrint_Document.prn"}, {"FICHA DE COBRANCA", "FATATURA : 0000001001/2"}},
        {"SBImpVendaClick", 1001, {"_VDOPrint_Document.prn"},
         {"FATURA: 0000001001", "CLIENTE: 20 - Maria Aparecida Lima", "DEVOLUCAO DE PRODUTOS"}},
        {"SBImpOrcamentoClick", 1003, {"_VDOPrint_Document.prn"}, {"PEDIDO: 0000001003"}},
        {"SBComParcelaClick", 1002, {"_VDOPrint_Document.prn"}, {"CLIENTE: 10 - Ana Paula Ferreira", "EMNDERECO: Rua das Hortensias"}},
        {"SBDepositConstClick", 1001, {"_VDOPrint_Document.prn"}, {"RG : 23.456.789-1"}},
        {"BBFichaBCobracaClick", 1001, {"_VDOPrint_Document.prn"}, {"FICHA DE COBRANCA", "FATATURA : 0000001001/2"}},
        {"SBImp40CDiretaNovaClick", 1001, {"_Vendas_Dravo.prn"}, {"FATURA: 0000001001", "Confira os pneus na entrega."}},
        {"SBImp40CDiretaClick", 1002, {"_Vendas_Dravo.prn"}, {"CLIENTE: 10 - Ana Paula Ferreira", "Troca somente com este cupom"}},
        {"SBImprimir40CClick", 1002, {"_Dravo_Vendas.pdf"}, {"CLIENTE: 10 - Ana Paula Ferreira"}},
        {"BitBtn1Click", 1001, {"_frxRImprimirVenda.pdf"}, {"SENHA", "1001", "Total do Pedido"}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.procedimento) + " " + std::to_string(c.pedido));
        const Execucao r = run({"--var", "ModoImpressao=M", "--var", QStringLiteral("PedidoImpressao=%1").arg(c.pedido),
                                QString::fromLatin1(c.procedimento)});
        EXPECT_EQ(r.codigo, 0) << r.erros.toStdString();
        ASSERT_EQ(r.arquivos.size(), c.arquivos.size()) << r.arquivos.join('\n').toStdString() << r.erros.toStdString();
        for (qsizetype i = 0; i < r.arquivos.size(); ++i)
            EXPECT_TRUE(r.arquivos[i].endsWith(c.arquivos[i])) << r.arquivos[i].toStdString();
        // The 80-column pages are in code page 850, the raw 40-column receipts in Windows-1252
        // (which agrees with Latin-1 on every character they hold here).
        const QString primeiro = r.arquivos.front();
        const bool pdf = primeiro.endsWith(QLatin1String(".pdf"));
        const bool matricial = primeiro.endsWith(QLatin1String("_VDOPrint_Document.prn"));
        const QByteArray bytes = pdf ? QByteArray() : ler(primeiro);
        const QString texto = pdf ? frota::test::pdfText(primeiro).simplified() : QString::fromLatin1(bytes);
        for (const QString &t : c.textos) {
            const bool achou = pdf ? texto.contains(t.simplified())
                               : matricial ? bytes.contains(frota::print::toCp850(t)) : texto.contains(t);
            EXPECT_TRUE(achou) << t.toStdString() << "\n" << texto.toStdString();
        }
        for (const QString &a : r.arquivos)
            QFile::remove(a);
    }
}

TEST_F(ImprimirPedido, ReportModuleHandOverAndAFailure)
{
    Execucao r = run({"--var", "CodPedido=1003", "ImpressaoMFMatricial"});
    EXPECT_EQ(r.codigo, 0) << r.erros.toStdString();
    EXPECT_EQ(r.arquivos.size(), 2);   // the quote's two copies
    for (const QString &a : r.arquivos)
        QFile::remove(a);

    r = run({"--var", "ModoImpressao=M", "--var", "PedidoImpressao=9999", "FormCreate"});
    EXPECT_EQ(r.codigo, 1);
    EXPECT_TRUE(r.erros.contains(QString::fromUtf8("Pedido não encontrado"))) << r.erros.toStdString();
    EXPECT_TRUE(r.arquivos.isEmpty());

    r = run({"--var", "CodPedido=12A", "ImpressaoMFMatricial"});
    EXPECT_EQ(r.codigo, 1);
    EXPECT_TRUE(r.erros.contains(QString::fromUtf8("Número de pedido inválido"))) << r.erros.toStdString();

    // Order 1001 asks for no copies: no receipt, as the form's 80-column mode does, and the run
    // says so instead of passing for a printed order.
    for (const QStringList &args : {QStringList{"--var", "CodPedido=1001", "ImpressaoMFMatricial"},
                                    QStringList{"--var", "ModoImpressao=M", "--var", "PedidoImpressao=1001", "FormCreate"}}) {
        r = run(args);
        EXPECT_EQ(r.codigo, 0) << r.erros.toStdString();
        EXPECT_TRUE(r.erros.contains(QString::fromUtf8("O pedido 1001 pede 0 vias: nenhum recibo impresso.")))
            << r.erros.toStdString();
        for (const QString &a : r.arquivos)
            QFile::remove(a);
    }
}
