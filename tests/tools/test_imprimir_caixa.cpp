// Each cash-desk report and ticket, and the serial list, purchased products, day's summary and
// paint order, run through frota-imprimir on the demo database, written to PDF and read back
// with pdftotext with its totals.
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>

#include "support/DemoSuite.h"
#include "support/ReportReaders.h"

namespace {

using frota::test::Execucao;

// The fixture delegates to DemoSuite. It hands requireDemo the one external reader its checks use,
// and routes every run through runImprimir.
class ImprimirCaixa : public frota::test::DemoSuite {
protected:
    void SetUp() override { requireDemo({"pdftotext"}); }
    Execucao run(const QStringList &args) { return runImprimir(args); }
};

} // namespace

TEST_F(ImprimirCaixa, EachReportAndTicketReadBackFromItsPdf)
{
    // Each case has the procedure to run, its Nome=Valor variables, the file name it writes inside
    // the --pdf directory, and the texts that file must show.
    struct Caso {
        const char *procedimento;
        QStringList variaveis;
        const char *arquivo;
        QStringList textos;
    };
    // The whole demo movement of company 1, every operator and situation: the fuel supplies'
    // payments (debits), two closings and today's open movement.
    const QStringList movimento = {"CodEmpresaRelatorio=1", "UsuarioCaixa=0", "SituacaoCaixa=T", "CodCaixa="};
    // The texts are matched as exact substrings of pdftotext's output, so accents, spelling and
    // number format (2.923,98) must follow the report's own printing. Two procedures write the
    // same name 01_ppRCaixa.pdf, so each case gets its own directory.
    const Caso casos[] = {
        {"ImprimirFechamentoCaixaA4", movimento, "01_ppRCaixa.pdf",
         {"MOVIMENTAÇÃO DE CAIXA", "TOTAL EM Dinheiro", "600,75", "740,00", "139,25", "OCORRÊCIAS", "Troco sem comprovante",
          "RESUMO DA MOVIMENTAÇÃO"}},
        {"ImprimirFechamentoCaixaA4Lanc", movimento, "01_ppRCaixaR.pdf",
         {"MOVIMENTAÇÃO DE CAIXA", "Foma da Pagto", "2.923,98", "1.750,00", "-1.173,98", "RESUMO DE CAIXA", "OCORENCIAS"}},
        {"ImprimirCaixa", movimento, "01_ppRCaixa.pdf", {"TOTAL EM PIX", "4,50"}},
        {"ImprimirFechamentoCaixa", movimento, "01_frxRCaixaTermica.pdf", {"SALDO TOTAL", "-1.173,98", "FORMA DE PAGTO"}},
        {"ImprimirCaixaFechamento", movimento + QStringList{"CodFechamento=2", "TextoCabecalhoFechamento=FECHAMENTO 2"},
         "01_ppRCaixaFechamento.pdf",
         {"FECHAMENTO 2", "SALDO ANTERIOR", "300,00", "(Parcelado em 3X) - Venda de bateria", "1.065,00",
          "Diferença na conferência do dinheiro"}},
        {"ImprimirComprovanteCaixa", {"CodCaixaMov=104"}, "01_RComprovantecaixa.pdf",
         {"*****COMPROVANTE DE CAIXA*****", "Transportadora Exemplo", "DOCUMENTO 2104", "Cartão de Débito", "80,00", "150,00",
          "assinatura"}},
        {"ImprimirExtratoIndicador", {"CodRegistro=1"}, "01_ppRExtratoIndicador.pdf",
         {"EXTRATO DE PAGTO DE COMISSÃO", "40 Ana Beatriz Indicações", "DEVOLUÇÃO - Venda", "675,00", "33,75",
          "LANÇAMENTO DE CAIXA", "Pagamento de comissão de indicação", "35,00", "Assinatuara do caixa"}},
        {"RelListNroSerie", {"CodEmpresaRelatorio=1", "CodPedido=2001"}, "01_ppRProduto_ListV.pdf",
         {"VENDA", "Bateria 60 Ah", "Lâmpada H4", "Número de serie"}},
        {"RelProdutoCompQuantVal", {"FiltroRelatorio=EMPRESA=1", "NumeroRelCompras=2"}, "01_ppRProdutosCompradoQV.pdf",
         {"Relatório de Produtos comprados", "Bateria 60 Ah", "310,00", "930,00", "1.050,00"}},
        {"ResumoVendas", {"CodEmpresaRelatorio=1"}, "01_frxRResumodeVendas.pdf",
         {"RESUMO DE VENDAS DO DIA", "João da Silva", "FORMA DE PAGTO", "TIPO DE VENDA"}},
        {"TintometriaFormula", {"CodEmpresaRelatorio=1", "CodPedido=2003"}, "01_FormulaTintas.pdf",
         {"ORDEM DE PRODUÇÃO", "Azul Atlântico", "CONCENTRADO", "Volkswagen", "Base poliéster branca", "900,00"}},
    };
    for (const Caso &c : casos) {
        // The output directory is named after the procedure, which keeps each case's PDF apart
        // from the others.
        const QString destino = saidas.filePath(QString::fromLatin1(c.procedimento));
        // Company and user are fixed to 1. Each variable becomes a --var pair, and the procedure
        // name comes last.
        QStringList args = {"--empresa", "1", "--usuario", "1", "--pdf", destino};
        for (const QString &v : c.variaveis)
            args << "--var" << v;
        args << QString::fromLatin1(c.procedimento);
        const Execucao r = run(args);
        // EXPECT lets the loop go on after a bad exit code. The ASSERT on the file ends the whole
        // test at the first PDF that is missing.
        EXPECT_EQ(r.codigo, 0) << c.procedimento << "\n" << r.erros.toStdString();
        const QString pdf = QDir(destino).filePath(QString::fromLatin1(c.arquivo));
        ASSERT_TRUE(QFile::exists(pdf)) << c.procedimento << ": " << r.saida.toStdString() << r.erros.toStdString();
        const QString texto = frota::test::pdfText(pdf);
        for (const QString &t : c.textos)
            EXPECT_TRUE(texto.contains(t)) << c.procedimento << ": \"" << t.toStdString() << "\" not in\n" << texto.toStdString();
    }
}

// Each value is not a plain date, flag, code or filter the procedure accepts. These are a date in
// dd/mm/yyyy where aaaa-mm-dd is asked, a situation holding a quote and dashes, a code followed by
// extra words, and a filter written as an expression.
TEST_F(ImprimirCaixa, BadInputsAreRefusedWithAMessage)
{
    struct Caso {
        QStringList variaveis;
        const char *procedimento;
        const char *mensagem;
    };
    // Each expected message piece names the field that was refused, so a refusal for some other
    // reason would not pass.
    const Caso casos[] = {
        {{"CodEmpresaRelatorio=1", "UsuarioCaixa=0", "SituacaoCaixa=T", "DataInicial=01/12/2024"}, "ImprimirFechamentoCaixaA4", "aaaa-mm-dd"},
        {{"CodEmpresaRelatorio=1", "UsuarioCaixa=0", "SituacaoCaixa=X'--"}, "ImprimirFechamentoCaixaA4", "Situação"},
        {{"CodEmpresaRelatorio=1", "CodFechamento=2 OR 1=1"}, "ImprimirCaixaFechamento", "Código do fechamento"},
        {{"FiltroRelatorio=1=1 OR E.EMPCODIGO>0"}, "RelProdutoCompQuantVal", "Filtro do relatório de compras"},
    };
    for (const Caso &c : casos) {
        // All cases share the one "recusa" directory. It must be empty after each run, which holds
        // only as long as no case ever writes a file.
        const QString destino = saidas.filePath(QStringLiteral("recusa"));
        // Unlike the printing cases, no --empresa or --usuario is given, so the refusal cannot
        // depend on them.
        QStringList args = {"--pdf", destino};
        for (const QString &v : c.variaveis)
            args << "--var" << v;
        args << QString::fromLatin1(c.procedimento);
        const Execucao r = run(args);
        // Any non-zero exit code is accepted here; the message is what tells the cases apart.
        EXPECT_NE(r.codigo, 0) << c.procedimento;
        EXPECT_TRUE(r.erros.contains(QString::fromUtf8(c.mensagem))) << r.erros.toStdString();
        EXPECT_TRUE(QDir(destino).entryList(QDir::Files).isEmpty());
    }
}

// A code that names nothing of the demo database prints no blank page: the procedure refuses it
// with a message naming the code and exits 1; the same procedures print with codes that exist.
TEST_F(ImprimirCaixa, CodesThatNameNothingAreRefused)
{
    struct Caso {
        const char *procedimento;
        QStringList variaveis;
        const char *mensagem;   // nullptr: printed
    };
    // DataInicial and DataFinal span a wide window in the aaaa-mm-dd form the refusal test
    // demands, so a valid selection finds movement to print.
    const QStringList periodo = {"SituacaoCaixa=T", "DataInicial=2024-01-01", "DataFinal=2030-12-31"};
    // Company, cash desk, operator, closing and payment are each tried with a code that does not
    // exist (99, 999). Valid combinations are the nullptr cases. Payment 501 prints for company 1
    // elsewhere but is refused for company 99, so the lookup is per company.
    const Caso casos[] = {
        {"ImprimirFechamentoCaixaA4", periodo + QStringList{"CodEmpresaRelatorio=99", "UsuarioCaixa=0", "CodCaixa=0"},
         "Empresa do relatório 99 não encontrada."},
        {"ImprimirFechamentoCaixaA4", periodo + QStringList{"CodEmpresaRelatorio=1", "UsuarioCaixa=0", "CodCaixa=99"},
         "Caixa 99 não encontrado na empresa 1."},
        {"ImprimirFechamentoCaixaA4", periodo + QStringList{"CodEmpresaRelatorio=1", "UsuarioCaixa=99", "CodCaixa=0"},
         "Usuário do caixa 99 não encontrado."},
        {"ImprimirFechamentoCaixaA4", periodo + QStringList{"CodEmpresaRelatorio=1", "UsuarioCaixa=2", "CodCaixa=1"}, nullptr},
        {"ImprimirFechamentoCaixaA4Lanc", periodo + QStringList{"CodEmpresaRelatorio=1", "UsuarioCaixa=0", "CodCaixa=99"},
         "Caixa 99 não encontrado na empresa 1."},
        {"ImprimirFechamentoCaixa", periodo + QStringList{"CodEmpresaRelatorio=99", "UsuarioCaixa=0", "CodCaixa="},
         "Empresa do relatório 99 não encontrada."},
        {"ImprimirCaixa", periodo + QStringList{"CodEmpresaRelatorio=1", "UsuarioCaixa=99", "CodCaixa="},
         "Usuário do caixa 99 não encontrado."},
        {"ImprimirCaixaFechamento", {"CodEmpresaRelatorio=1", "UsuarioCaixa=0", "CodCaixa=", "CodFechamento=999"},
         "Fechamento 999 não encontrado na empresa 1."},
        {"ImprimirCaixaFechamento", {"CodEmpresaRelatorio=1", "UsuarioCaixa=0", "CodCaixa=99", "CodFechamento=2"},
         "Caixa 99 não encontrado na empresa 1."},
        {"ImprimirCaixaFechamento", {"CodEmpresaRelatorio=99", "UsuarioCaixa=0", "CodCaixa=", "CodFechamento=2"},
         "Empresa do relatório 99 não encontrada."},
        {"ImprimirCaixaFechamento", {"CodEmpresaRelatorio=1", "UsuarioCaixa=0", "CodCaixa=2", "CodFechamento=2"}, nullptr},
        {"ImprimirReciboTitPag", {"CodEmpresaRelatorio=1", "CodRegistro=999"}, "Pagamento 999 não encontrado na empresa 1."},
        {"ImprimirReciboTitPag", {"CodEmpresaRelatorio=99", "CodRegistro=501"}, "Pagamento 501 não encontrado na empresa 99."},
    };
    // Each case gets its own numbered directory, because the printing cases leave a PDF behind
    // that would spoil a later empty check.
    int n = 0;
    for (const Caso &c : casos) {
        const QString destino = saidas.filePath(QStringLiteral("caso%1").arg(++n));
        QStringList args = {"--empresa", "1", "--usuario", "1", "--pdf", destino};
        for (const QString &v : c.variaveis)
            args << "--var" << v;
        args << QString::fromLatin1(c.procedimento);
        const Execucao r = run(args);
        const std::string ctx = std::string(c.procedimento) + " " + c.variaveis.join(' ').toStdString();
        // Only .pdf files are counted, so other files the run might leave do not count as a
        // printed page.
        const QStringList pdfs = QDir(destino).entryList({"*.pdf"}, QDir::Files);
        // A nullptr message means the codes exist. The run must exit 0 and write exactly one PDF.
        if (!c.mensagem) {
            EXPECT_EQ(r.codigo, 0) << ctx << "\n" << r.erros.toStdString();
            EXPECT_EQ(pdfs.size(), 1) << ctx;
            continue;
        }
        // A refused code must exit exactly 1 and name itself in stderr, with no PDF written, not
        // even a blank page.
        EXPECT_EQ(r.codigo, 1) << ctx;
        EXPECT_TRUE(r.erros.contains(QString::fromUtf8(c.mensagem))) << ctx << "\n" << r.erros.toStdString();
        EXPECT_TRUE(pdfs.isEmpty()) << ctx;
    }
}
