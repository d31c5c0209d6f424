// The booklet, the receipts of titles, every label layout and each family of the management
// reports, run through frota-imprimir on the demo database, written to PDF and read back with
// pdftotext, their barcodes with zbarimg.
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>

#include "support/DemoSuite.h"
#include "support/ReportReaders.h"

namespace {

using frota::test::Execucao;

// The fixture needs all three readers because some cases decode barcodes with zbarimg after
// reading the text back with pdftotext.
class ImprimirDocumentos : public frota::test::DemoSuite {
protected:
    void SetUp() override { requireDemo({"pdftotext", "pdftoppm", "zbarimg"}); }
    Execucao run(const QStringList &args) { return runImprimir(args); }
};

// This is shared by the cases below; codigos is left empty when a document's barcodes are not
// checked.
struct Caso {
    const char *procedimento;
    QStringList variaveis;   // Nome=Valor
    const char *arquivo;     // the PDF it writes
    QStringList textos;      // what the PDF shows
    QStringList codigos;     // barcodes zbarimg reads on it
};

// These are the label variables common to every layout: purchase 801, prices shown, and two
// installments. With 2 installments a 159,90 item prints "2X R$ 79,95" and a 49,90 one prints "2X
// R$ 24,95".
const QStringList kEtiqueta = {"CodCompraEtiqueta=801", "InformaValor=S", "ParcelasEtiqueta=2"};

// "TYPE:data" of the barcodes zbarimg reads on the PDF, symbology by symbology.
QStringList codigosLidos(const QString &pdf)
{
    // Each pair is the symbology handed to pdfBarcodes and the type prefix written before the
    // data. A Code 128 reading 7890000200013 becomes "CODE-128:7890000200013".
    const std::pair<const char *, const char *> tipos[] = {
        {"ean13", "EAN-13:"}, {"code128", "CODE-128:"}, {"code39", "CODE-39:"}};
    QStringList codigos;
    // pdfBarcodes is called once per symbology. The list is grouped by type rather than by page
    // order, and a symbology with no reading adds nothing.
    for (const auto &[simbologia, prefixo] : tipos)
        for (const QString &c : frota::test::pdfBarcodes(pdf, {QString::fromLatin1(simbologia)}))
            codigos << QString::fromLatin1(prefixo) + c;
    return codigos;
}

// a is taken by value, so appending b changes only the copy. This leaves kEtiqueta as it was for
// every other label case.
QStringList mais(QStringList a, const QStringList &b)
{
    return a << b;
}

} // namespace

TEST_F(ImprimirDocumentos, EachDocumentReadBackFromItsPdf)
{
    // Layouts 30, 31 and 37 read these four codes. Layouts 19 and 32 to 35 read the same Code 128
    // values with two more digits at the end (7890000200013 becomes 789000020001301).
    const QStringList codigosCamiseta = {"CODE-128:7890000200013", "CODE-128:7890000200020", "CODE-128:7890000200037",
                                         "EAN-13:7891234567895"};
    const Caso casos[] = {
        {"Carne", {"CodPedido=2011"}, "01_ppRCarne.pdf",
         {"RECIBO DO SACADO", "Ana Beatriz Rocha", "V2001", "86,57", "86,56", "Pagável em qualquer loja da rede"},
         {"CODE-39:50"}},
        {"CarneTitulo", {"FiltroCarne=titulos=3003;abertas=S"}, "01_ppRCarne.pdf",
         {"Comercial Ipê Ltda", "RN401", "100,00"}, {"CODE-39:51"}},
        {"ReciboTituloRecTermica", {"CodRecebimento=401"}, "01_ppRReciboTituloRecTermica.pdf",
         {"RECIBO", "Nº 0000000401", "51 - Comercial Ipê Ltda", "V1890", "306,00", "TOTAL GERAL", "600,00",
          "PARCELAS DA RENEGOCIAÇÃO", "RN401", "Pagamento", "Crediário", "Troco", "20,00", "Assinatura"},
         {}},
        {"ReciboTituloRecA4", {"CodRecebimento=401"}, "01_ppRReciboTituloRec.pdf",
         {"RECIBO", "RECEBEMOS DE:", "45.723.174/0001-10", "Amortizado", "600,00", "PAGAMENTO", "Cheque", "TROCO"}, {}},
        {"EtiquetaProduto", mais(kEtiqueta, {"ModeloEtiqueta=19"}), "01_ppR2COL50X40Logo.pdf",
         {"Camiseta Básica", "Calça Jeans Slim", "A vista", "A prazo", "2X R$ 79,95"},
         {"CODE-128:789123456789500", "CODE-128:789000020001301", "CODE-128:789000020002002", "CODE-128:789000020003703"}},
        {"EtiquetaProduto", mais(kEtiqueta, {"ModeloEtiqueta=30"}), "01_ppREtiqueta50X55X2Col.pdf",
         {"Troca somente com a apresentação desta", "$ 159,90", "2X R$ 79,95"}, codigosCamiseta},
        {"EtiquetaProduto", mais(kEtiqueta, {"ModeloEtiqueta=31"}), "01_ppREtiqueta30X35X3P1CM.pdf",
         {"Transportadora Exemplo", "$ 49,90"}, codigosCamiseta},
        {"EtiquetaProduto", mais(kEtiqueta, {"ModeloEtiqueta=32"}), "01_ppR2Colunas75X100P25.pdf",
         {"10 Dias para Troca", "Ref.", "CB-200"},
         {"CODE-128:789000020001301", "CODE-128:789000020002002", "CODE-128:789000020003703", "EAN-13:7891234567895"}},
        {"EtiquetaProduto", mais(kEtiqueta, {"ModeloEtiqueta=33"}), "01_ppR2Colunas75X100P20.pdf", {"10 Dias para Troca"},
         {"CODE-128:789000020001301", "CODE-128:789000020002002", "CODE-128:789000020003703", "EAN-13:7891234567895"}},
        {"EtiquetaProduto", mais(kEtiqueta, {"ModeloEtiqueta=34"}), "01_ppR2Colunas60X40.pdf", {"10 Dias para Troca", "CB-200"},
         {"CODE-128:789000020001301", "CODE-128:789000020002002", "CODE-128:789000020003703", "EAN-13:7891234567895"}},
        {"EtiquetaProduto", mais(kEtiqueta, {"ModeloEtiqueta=35"}), "01_ppR1Colunas40X80.pdf", {"Localização", "Prateleira B-4"},
         {"CODE-128:789000020001301", "CODE-128:789000020002002", "CODE-128:789000020003703", "EAN-13:7891234567895"}},
        {"EtiquetaProduto", mais(kEtiqueta, {"ModeloEtiqueta=36"}), "01_ppR1Colunas30X100.pdf",
         {"7890000200013", "7891234567895", "2X R$ 24,95"}, {}},
        {"EtiquetaProduto", mais(kEtiqueta, {"ModeloEtiqueta=37"}), "01_ppREtiqueta2Col60X40mm.pdf", {"Ref.", "CJ-201"},
         codigosCamiseta},
        {"ImprimirFicha2", {"FiltroFicha=601,602", "TextoFicha1=Estamparia", "TextoFicha2=Expedição"}, "01_ppRFicha2.pdf",
         {"FICHA DE PRODUÇÃO", "Nº 601", "Estamparia", "Expedição", "Estampar frente e costas"},
         {"CODE-39:601", "CODE-39:602"}},
        {"ImprimirFichaC", {"FiltroFicha=601"}, "01_ppRFichaC.pdf",
         {"ORDEM DE SEVIÇO", "Camiseta Básica Algodão", "Coleção Verão", "Estampa em silk"}, {}},
        {"ImprimirProdutosVenDev", {"FiltroVendas=empresa=1", "DescricaoFiltro=Todas as vendas"}, "01_ppRProdutosVendidos.pdf",
         {"Relatório de Produtos Vendidos", "Todas as vendas", "Calça Jeans Slim", "639,60", "159,90", "479,70"}, {}},
        {"ImprimirProdutosVenDev_clie", {"FiltroVendas=empresa=1"}, "01_ppRProdutosVendidosClie.pdf",
         {"TOTAL DO CLIENTE", "Ana Beatriz Rocha", "Comercial Ipê Ltda", "TOTAL DO GERAL"}, {}},
        {"ImprimirProdutosVenDev_Venda", {"FiltroVendas=empresa=1"}, "01_ppRProdutosVendidosVenda.pdf",
         {"VALOR TOTAL", "7891234567895 - Calça", "TOTAL GERAL"}, {}},
        {"ImprimirProdutosVendidos", {}, "01_frxRProdutosVendidos.pdf",
         {"Relatórios de Produtos Vendidos", "Camiseta Básica Algodão", "99,80"}, {}},
        {"ImprimirReciboTitPag", {"CodRegistro=501"}, "01_ppRReciboTitPag.pdf",
         {"Recebi (emos) de", "duzentos e seis reais e quinze centavos", "Auto Posto Central", "Campinas"}, {}},
        {"ImprimirTransferencia", {"CodMovEstoque=901", "ModeloTransferencia=A4T"}, "01_ppRTransferencia.pdf",
         {"TRANSFERENCIA DE MERCADORIA", "Depósito Central", "Loja Shopping", "Assinatura (Transportador)", "ADMIN"}, {}},
        {"ImprimirTransfListagem", {"FiltroTransferencia=situacao=abertas"}, "01_ppRMoviment.pdf",
         {"TRANSFERENCIA EM ABERTO", "Depósito Central", "498,00"}, {}},
        {"ImprimirTransfRelProdTodos", {"FiltroTransferencia=empresa=1", "ExibirValores=S"}, "01_ppRProdTotal.pdf",
         {"Loja destino", "Vlr. Total", "210,00", "288,00"}, {}},
        {"ImprimirTransfTodas", {"TipoTransferencia=E"}, "01_ppRListaTransf.pdf", {"Enviar", "Destino", "Loja Shopping"}, {}},
        {"ImprimirVendaAgrupMes", {"FiltroVendas=empresa=1", "TituloRelatorio=Vendas do ano"}, "01_ppRVendaMes.pdf",
         {"Relatorio de venda por Mês", "Vendas do ano", "Margem", "%"}, {}},
    };
    // The counter gives each case its own directory "saidaN", since several label cases write to
    // different names and Carne and CarneTitulo write the same one.
    int n = 0;
    for (const Caso &c : casos) {
        const QString destino = saidas.filePath(QStringLiteral("saida%1").arg(++n));
        // Every case runs for company 1 with ImprimirDireto=1. The case's own variables follow,
        // then --pdf and the procedure.
        QStringList args = {"--empresa", "1", "--usuario", "1", "--var", "CodEmpresaRelatorio=1", "--var", "ImprimirDireto=1"};
        for (const QString &v : c.variaveis)
            args << "--var" << v;
        args << "--pdf" << destino << QString::fromLatin1(c.procedimento);
        const Execucao r = run(args);
        const std::string ctx = std::string(c.procedimento) + " " + c.variaveis.join(' ').toStdString();
        EXPECT_EQ(r.codigo, 0) << ctx << "\n" << r.erros.toStdString();
        const QString pdf = QDir(destino).filePath(QString::fromLatin1(c.arquivo));
        ASSERT_TRUE(QFile::exists(pdf)) << ctx << ": " << r.saida.toStdString() << r.erros.toStdString();
        const QString texto = frota::test::pdfText(pdf);
        for (const QString &t : c.textos)
            EXPECT_TRUE(texto.contains(t)) << ctx << ": \"" << t.toStdString() << "\" not in\n" << texto.toStdString();
        // zbarimg runs only when the case lists codes. contains is used rather than equality, so
        // extra barcodes read on the page do not fail the case.
        if (!c.codigos.isEmpty()) {
            const QStringList lidos = codigosLidos(pdf);
            for (const QString &codigo : c.codigos)
                EXPECT_TRUE(lidos.contains(codigo)) << ctx << ": " << codigo.toStdString() << " not in "
                                                    << lidos.join(' ').toStdString();
        }
    }
}

TEST_F(ImprimirDocumentos, RefusalsAreSaidAndWriteNothing)
{
    // Each case has the variables, the procedure, the message piece expected on stderr and the
    // exact exit code.
    const struct {
        QStringList variaveis;
        const char *procedimento;
        const char *mensagem;
        int codigo;   // 1: an error message was shown; 0: an information
    } casos[] = {
        {{"ModeloEtiqueta=20"}, "EtiquetaProduto", "Modelo de etiqueta inválido: 20", 1},
        {{"CodPedido=2012"}, "Carne", "Venda aguardado faturamento!", 0},
        {{"FiltroFicha="}, "ImprimirFicha1", "Nenhuma ficha selecionada", 1},
        {{"CodMovEstoque=901", "ModeloTransferencia=A5"}, "ImprimirTransferencia", "Modelo de transferência inválido: A5", 1},
        {{"CodRecebimento=999"}, "ReciboTituloRecA4", "Recebimento não encontrado", 1},
    };
    // Each refusal gets its own numbered directory, so any file written by one case is blamed on
    // that case.
    int n = 0;
    for (const auto &c : casos) {
        const QString destino = saidas.filePath(QStringLiteral("recusa%1").arg(++n));
        // Only the report company is set, without --empresa or --usuario, unlike the printing
        // cases.
        QStringList args = {"--var", "CodEmpresaRelatorio=1"};
        for (const QString &v : c.variaveis)
            args << "--var" << v;
        args << "--pdf" << destino << QString::fromLatin1(c.procedimento);
        const Execucao r = run(args);
        // The exit code must match exactly. Carne's "Venda aguardado faturamento!" is an
        // information and exits 0, yet it must still write no file.
        EXPECT_EQ(r.codigo, c.codigo) << c.procedimento;
        EXPECT_TRUE(r.erros.contains(QString::fromUtf8(c.mensagem))) << r.erros.toStdString();
        EXPECT_TRUE(QDir(destino).entryList(QDir::Files).isEmpty()) << c.procedimento;
    }
    // A selection's text that does not read is refused before anything runs.
    const Execucao r = run({"--var", "FiltroVendas=periodo=31/02/2024", "ImprimirVendaAgrupMes"});
    // There is no 31 February, so the period is refused with exit 2 and a message naming Período,
    // before the procedure runs. No --pdf is passed here.
    EXPECT_EQ(r.codigo, 2);
    EXPECT_TRUE(r.erros.contains(QStringLiteral("Período"))) << r.erros.toStdString();
}
