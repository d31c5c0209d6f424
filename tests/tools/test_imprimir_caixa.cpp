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

class ImprimirCaixa : public frota::test::DemoSuite {
protected:
    void SetUp() override { requireDemo({"pdftotext"}); }
    Execucao run(const QStringList &args) { return runImprimir(args); }
};

} // namespace

TEST_F(ImprimirCaixa, EachReportAndTicketReadBackFromItsPdf)
{
    struct Caso {
        const char *procedimento;
        QStringList variaveis;
        const char *arquivo;
        QStringList textos;
    };
    // The whole demo movement of company 1, every operator and situation: the fuel supplies'
    // payments (debits), two closings and today's open movement.
    const QStringList movimento = {"CodEmpresaRelatorio=1", "UsuarioCaixa=0", "SituacaoCaixa=T", "CodCaixa="};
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
        const QString destino = saidas.filePath(QString::fromLatin1(c.procedimento));
        QStringList args = {"--empresa", "1", "--usuario", "1", "--pdf", destino};
        for (const QString &v : c.variaveis)
            args << "--var" << v;
        args << QString::fromLatin1(c.procedimento);
        const Execucao r = run(args);
        EXPECT_EQ(r.codigo, 0) << c.procedimento << "\n" << r.erros.toStdString();
        const QString pdf = QDir(destino).filePath(QString::fromLatin1(c.arquivo));
        ASSERT_TRUE(QFile::exists(pdf)) << c.procedimento << ": " << r.saida.toStdString() << r.erros.toStdString();
        const QString texto = frota::test::pdfText(pdf);
        for (const QString &t : c.textos)
            EXPECT_TRUE(texto.contains(t)) << c.procedimento << ": \"" << t.toStdString() << "\" not in\n" << texto.toStdString();
    }
}

TEST_F(ImprimirCaixa, BadInputsAreRefusedWithAMessage)
{
    struct Caso {
        QStringList variaveis;
        const char *procedimento;
        const char *mensagem;
    };
    const Caso casos[] = {
        {{"CodEmpresaRelatorio=1", "UsuarioCaixa=0", "SituacaoCaixa=T", "DataInicial=01/12/2024"}, "ImprimirFechamentoCaixaA4", "aaaa-mm-dd"},
        {{"CodEmpresaRelatorio=1", "UsuarioCaixa=0", "SituacaoCaixa=X'--"}, "ImprimirFechamentoCaixaA4", "Situação"},
        {{"CodEmpresaRelatorio=1", "CodFechamento=2 OR 1=1"}, "ImprimirCaixaFechamento", "Código do fechamento"},
        {{"FiltroRelatorio=1=1 OR E.EMPCODIGO>0"}, "RelProdutoCompQuantVal", "Filtro do relatório de compras"},
    };
    for (const Caso &c : casos) {
        const QString destino = saidas.filePath(QStringLiteral("recusa"));
        QStringList args = {"--pdf", destino};
        for (const QString &v : c.variaveis)
            args << "--var" << v;
        args << QString::fromLatin1(c.procedimento);
        const Execucao r = run(args);
        EXPECT_NE(r.codigo, 0) << c.procedimento;
        EXPECT_TRUE(r.erros.contains(QString::fromUtf8(c.mensagem))) << r.erros.toStdString();
        EXPECT_TRUE(QDir(destino).entryList(QDir::Files).isEmpty());
    }
}
