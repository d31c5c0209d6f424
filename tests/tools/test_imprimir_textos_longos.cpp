// The documents a customer receives, printed through frota-imprimir on a copy of the demo
// database whose every printable text column is full to its declared length, and one sale with
// many items: each long text that a document shows is found whole in its PDF (nothing cut at
// a column's edge), and every page of a multi-page document carries its heading.
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <vector>

#include "platform/db/Connection.h"
#include "platform/db/ConnectionDescription.h"
#include "platform/db/Query.h"
#include "platform/print/DotMatrixPrinter.h"
#include "support/Programs.h"
#include "support/ReportReaders.h"

namespace {

using frota::test::Execucao;

// Text columns that are not printed as texts, or that the program reads as values: paths, keys,
// JSON, e-mail and network settings, passwords, codes the rules compare.
bool colunaDeTexto(const QString &tabela, const QString &coluna)
{
    static const QRegularExpression naoTexto(QStringLiteral(
        "CAMINHO|ARQ|PATH|XML|JSON|COMPLEMENTOS|EMAIL|E_MAIL|SENHA|CHAVE|URL|CERT|TOKEN|SMTP|HOST|LOGIN|USUARIO$|"
        "PROTOCOLO|RECIBO|CNPJ|CPF|INSC|IE$|CEP|FONE|CELULAR|PLACA|UF$|ABILIT|VALOR|STATUS|SITUA|TIPO|MODELO|SERIE|"
        "CODBARRA|COD_BARRA|FORMULA|DISPLAY|IMPRESSORA|STAT$|LAYOUT|BANCO|AGENCIA|CONTA|CARTEIRA|NOSSO|LINHA|CONVENIO|"
        "MENSAGEM|INSTRU|ID$|ID_|_ID|NCM|CFOP|CST|EAN|UNID|SIGLA|VERSAO"));
    if (tabela.startsWith(QLatin1String("PARAM")) || tabela.startsWith(QLatin1String("NF")) || tabela.startsWith(QLatin1String("CTE"))
        || tabela.startsWith(QLatin1String("BOLETO")) || tabela.startsWith(QLatin1String("USUARIO"))
        || tabela.startsWith(QLatin1String("ACESSO")) || tabela.startsWith(QLatin1String("ERRO")))
        return false;
    return !naoTexto.match(coluna).hasMatch();
}

// A text of exactly `tamanho` characters that starts with a mark of its own column and is made
// of words short enough for any column: "Zclienome palavra Ação …".
QString textoLongo(const QString &marca, int tamanho)
{
    static const QStringList palavras = {QStringLiteral("Ação"), QStringLiteral("longa"), QStringLiteral("Peça"),
                                         QStringLiteral("texto"), QStringLiteral("inteiro"), QStringLiteral("coluna")};
    QString t = marca;
    for (int i = 0; t.size() < tamanho; ++i)
        t += QLatin1Char(' ') + palavras[i % palavras.size()];
    t.truncate(tamanho);
    if (t.endsWith(QLatin1Char(' ')))
        t[t.size() - 1] = QLatin1Char('z');
    return t;
}

struct Documento {
    const char *procedimento;
    QStringList variaveis;
};

// Runs a procedure with frota-imprimir's --pdf into `destino` on the database of `home`; the
// files written whose names match `arquivos`, in order, with a test failure when there is none.
QStringList imprimirEm(const QString &home, const QString &destino, const Documento &d, const QString &arquivos)
{
    QStringList args = {"--empresa", "1", "--usuario", "1", "--var", "CodEmpresaRelatorio=1", "--var", "ImprimirDireto=1"};
    for (const QString &v : d.variaveis)
        args << "--var" << v;
    args << "--pdf" << destino << QString::fromLatin1(d.procedimento);
    const Execucao r = frota::test::runBuiltProgram(QStringLiteral("frota-imprimir"), home, args);
    EXPECT_EQ(r.codigo, 0) << d.procedimento << "\n" << r.erros.toStdString();
    QStringList arquivosGravados;
    for (const QString &nome : QDir(destino).entryList({arquivos}, QDir::Files, QDir::Name))
        arquivosGravados << QDir(destino).filePath(nome);
    EXPECT_FALSE(arquivosGravados.isEmpty()) << d.procedimento << ": " << r.saida.toStdString() << r.erros.toStdString();
    return arquivosGravados;
}

class ImprimirTextosLongos : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_home = new QTemporaryDir;
        if (frota::test::runBuiltProgram(QStringLiteral("frota-demodb"), s_home->path(), {}, 60000).codigo != 0)
            return;
        frota::db::Connection c(QStringLiteral("textos-longos"),
                                std::make_shared<const frota::db::ConnectionDescription>(frota::db::ConnectionDescription::sqlite(
                                    QDir(s_home->path()).filePath(QStringLiteral("frota.db")), QStringLiteral(":/db/sqlite/schema.sql"))));
        encherTextos(c);
        muitosItens(c);
        c.setDisconnected();
        s_pronto = true;
    }
    static void TearDownTestSuite()
    {
        delete s_home;
        s_home = nullptr;
        s_textos.clear();
        s_pronto = false;
    }
    void SetUp() override
    {
        ASSERT_TRUE(s_pronto) << "a base de textos longos não foi montada";
        for (const char *p : {"pdftotext", "pdfinfo"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(p)).isEmpty())
                GTEST_SKIP() << p << " not installed";
    }

    // Every text column of VARCHAR(30) or longer, full.
    static void encherTextos(frota::db::Connection &c)
    {
        frota::db::Query tabelas(c);
        tabelas.setSql(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite%'"));
        tabelas.open();
        QStringList nomes;
        for (; !tabelas.eof(); tabelas.next())
            nomes << tabelas.asString(QStringLiteral("name"));
        tabelas.close();
        static const QRegularExpression tipo(QStringLiteral("^N?VARCHAR\\((\\d+)\\)"), QRegularExpression::CaseInsensitiveOption);
        for (const QString &tabela : nomes) {
            frota::db::Query colunas(c);
            colunas.setSql(QStringLiteral("SELECT name, type FROM pragma_table_info(:T)"));
            colunas.bind(QStringLiteral("T"), tabela);
            colunas.open();
            std::vector<std::pair<QString, int>> alvo;
            for (; !colunas.eof(); colunas.next()) {
                const QString coluna = colunas.asString(QStringLiteral("name")).toUpper();
                const QRegularExpressionMatch m = tipo.match(colunas.asString(QStringLiteral("type")).trimmed());
                if (m.hasMatch() && m.captured(1).toInt() >= 30 && colunaDeTexto(tabela.toUpper(), coluna))
                    alvo.emplace_back(coluna, m.captured(1).toInt());
            }
            colunas.close();
            for (const auto &[coluna, tamanho] : alvo) {
                // A mark of its own: no mark is the beginning of another.
                const QString marca = QStringLiteral("Zq%1q").arg(s_textos.size() + 1);
                const QString texto = textoLongo(marca, tamanho);
                frota::db::Query u(c);
                // Only the rows that have a text: an empty one stays empty, as the documents
                // show it.
                u.setSql(QStringLiteral("UPDATE %1 SET %2=:V WHERE COALESCE(%2,'')<>''").arg(tabela, coluna));
                u.bind(QStringLiteral("V"), texto);
                u.execSQL();
                s_textos.insert(marca, {tabela + QLatin1Char('.') + coluna, texto});
            }
        }
    }

    // Sale 1001 gets 120 more items, copies of its first one, each described on its own ("Produto
// avulso 7"): the sale and the product reports run over several pages.
    static void muitosItens(frota::db::Connection &c)
    {
        frota::db::Query colunas(c);
        colunas.setSql(QStringLiteral("SELECT name FROM pragma_table_info('SAIDA_PROD')"));
        colunas.open();
        QStringList outras;
        for (; !colunas.eof(); colunas.next()) {
            const QString n = colunas.asString(QStringLiteral("name"));
            if (n.compare(QLatin1String("ITEM"), Qt::CaseInsensitive) != 0
                && n.compare(QLatin1String("DESCRICAO"), Qt::CaseInsensitive) != 0)
                outras << n;
        }
        colunas.close();
        frota::db::Query q(c);
        q.setSql(QStringLiteral("WITH RECURSIVE N(K) AS (SELECT 1 UNION ALL SELECT K+1 FROM N WHERE K<120)"
                                " INSERT INTO SAIDA_PROD (ITEM,DESCRICAO,%1) SELECT 1000+K,'Produto avulso '||K,%1 FROM N, SAIDA_PROD"
                                " WHERE EMPCODIGO=1 AND PEDIDO=1001 AND ITEM=(SELECT MIN(ITEM) FROM SAIDA_PROD"
                                " WHERE EMPCODIGO=1 AND PEDIDO=1001)")
                     .arg(outras.join(QLatin1Char(','))));
        q.execSQL();
        frota::db::Query codigo(c);
        codigo.setSql(QStringLiteral("SELECT P.PRODCODBARRA FROM SAIDA_PROD SP JOIN PRODUTO P ON P.PRODUTO=SP.PRODUTO"
                                     " WHERE SP.EMPCODIGO=1 AND SP.PEDIDO=1001 AND SP.ITEM=1001"));
        codigo.open();
        s_codigoItem = codigo.asString(QStringLiteral("PRODCODBARRA"));
        codigo.close();
    }

    // Runs a procedure with frota-imprimir's --pdf; the first file written whose name matches
    // `arquivos` (the PDF, or a text printer's job "*.prn"), or empty with a test failure.
    QString imprimir(const Documento &d, const QString &arquivos = QStringLiteral("*.pdf"))
    {
        const QString destino = saidas.filePath(QStringLiteral("%1-%2").arg(QString::fromLatin1(d.procedimento)).arg(++m_n));
        const QStringList gravados = imprimirEm(s_home->path(), destino, d, arquivos);
        return gravados.isEmpty() ? QString() : gravados.first();
    }

    static QTemporaryDir *s_home;
    static bool s_pronto;
    struct Longo {
        QString coluna;   // TABLE.COLUMN
        QString texto;
    };
    static QHash<QString, Longo> s_textos;   // mark -> the column and its whole text
    static QString s_codigoItem;             // the code of the copied item
    QTemporaryDir saidas;
    int m_n = 0;
};

QTemporaryDir *ImprimirTextosLongos::s_home = nullptr;
bool ImprimirTextosLongos::s_pronto = false;
QHash<QString, ImprimirTextosLongos::Longo> ImprimirTextosLongos::s_textos;
QString ImprimirTextosLongos::s_codigoItem;

const QStringList kVenda = {"CodPedido=1001"};

// The A4 sale documents of the sale with many items (and the service order without products).
const std::vector<Documento> kDocumentosDeVenda = {
    {"ImpressaoLogo", kVenda},           {"ImpressaoLogoVeiculo", kVenda},    {"ImpressaoCentralizado", kVenda},
    {"ImpressaoLogoAssinat", kVenda},    {"ImpressaoLogoEndEntrega", kVenda}, {"ImpressaoLogoEntrega", kVenda},
    {"ImpressaoLogoServico", kVenda},    {"ImpressaoOSSemProduto", {"CodPedido=1004"}},
    {"ImpressaoJoias", kVenda},          {"ImpressaoMFMV", kVenda},           {"ImpressaoMFA4", kVenda},
};

} // namespace

// Each long text a document shows reads whole in its PDF every time it is printed (its words in
// order, wherever the column wrapped them, and on over a page break where a long footer message
// or note goes on to the next page), never cut and never a piece of it printed again: in every
// A4 document, sheet, ticket, form and label.
TEST_F(ImprimirTextosLongos, EveryLongTextADocumentShowsIsWhole)
{
    const QStringList movimento = {"UsuarioCaixa=0", "SituacaoCaixa=T", "CodCaixa="};
    std::vector<Documento> documentos = kDocumentosDeVenda;
    documentos.insert(documentos.end(), {
        {"ImpressaoLogoVeiculo", {"CodPedido=1003"}},
        {"ImpressaoLogoVeiculoavpz", kVenda},
        {"ImpressaoCheckList", {"CodPedido=1004"}},
        {"ImprimiPesagemVenda", {"CodPedido=1005"}},
        {"ImprimirProdutosVenDev", {"FiltroVendas=empresa=1", "DescricaoFiltro=Todas as vendas"}},
        {"ImprimirProdutosVenDev_clie", {"FiltroVendas=empresa=1"}},
        {"ImprimirProdutosVenDev_Venda", {"FiltroVendas=empresa=1"}},
        {"ImprimirTransferencia", {"CodMovEstoque=901", "ModeloTransferencia=A4T"}},
        {"ImprimirTransfListagem", {"FiltroTransferencia=situacao=abertas"}},
        {"ImprimirTransfRelProdTodos", {"FiltroTransferencia=empresa=1", "ExibirValores=S"}},
        {"ImprimirTransfTodas", {"TipoTransferencia=E"}},
        {"RelListNroSerie", {"CodPedido=2001"}},
        {"RelProdutoCompQuantVal", {"FiltroRelatorio=EMPRESA=1", "NumeroRelCompras=2"}},
        {"ImprimirFechamentoCaixaA4", movimento},
        {"ImprimirFechamentoCaixaA4Lanc", movimento},
        {"ImprimirExtratoIndicador", {"CodRegistro=1"}},
        {"ReciboTituloRecA4", {"CodRecebimento=401"}},
        {"Impressao40CFrx", kVenda},
        {"Impressao40CFrxDelivery", {"CodPedido=1101"}},
        {"Impressao40CFrxCozinhaDelivery", {"CodPedido=1101"}},
        {"ImpressaoCumpoTroca", kVenda},
        {"Impressao40CFrxComandaRestaurante", {"CodPedido=1002"}},
        {"Impressao40CFrxCozinha", {"CodPedido=1001"}},
        {"Impressao40CFrxComandaMesa", {"CodPedido=1102"}},
        {"ImpressaoCaixaRebiboBaixa", {"CodRecebimento=1"}},
        {"ReciboTituloRecTermica", {"CodRecebimento=401"}},
        {"ImprimirReciboTitPag", {"CodRegistro=501"}},
        {"ImprimirComprovanteCaixa", {"CodCaixaMov=104"}},
        {"ImprimirFechamentoCaixa", movimento},
        {"ResumoVendas", {}},
        {"TintometriaFormula", {"CodPedido=2003"}},
        {"Carne", {"CodPedido=2011"}},
        {"CarneTitulo", {"FiltroCarne=titulos=3003;abertas=S"}},
        {"ImprimirFicha1", {"FiltroFicha=601,602"}},
        {"ImprimirFicha2", {"FiltroFicha=601,602", "TextoFicha1=Estamparia", "TextoFicha2=Expedição"}},
        {"ImprimirFichaC", {"FiltroFicha=601"}},
        {"EtiquetaProduto", {"CodCompraEtiqueta=801", "InformaValor=S", "ParcelasEtiqueta=2", "ModeloEtiqueta=19"}},
        {"EtiquetaProduto", {"CodCompraEtiqueta=801", "InformaValor=S", "ParcelasEtiqueta=2", "ModeloEtiqueta=30"}},
        {"EtiquetaProduto", {"CodCompraEtiqueta=801", "InformaValor=S", "ParcelasEtiqueta=2", "ModeloEtiqueta=31"}},
        {"EtiquetaProduto", {"CodCompraEtiqueta=801", "InformaValor=S", "ParcelasEtiqueta=2", "ModeloEtiqueta=32"}},
        {"EtiquetaProduto", {"CodCompraEtiqueta=801", "InformaValor=S", "ParcelasEtiqueta=2", "ModeloEtiqueta=33"}},
        {"EtiquetaProduto", {"CodCompraEtiqueta=801", "InformaValor=S", "ParcelasEtiqueta=2", "ModeloEtiqueta=34"}},
        {"EtiquetaProduto", {"CodCompraEtiqueta=801", "InformaValor=S", "ParcelasEtiqueta=2", "ModeloEtiqueta=35"}},
        {"EtiquetaProduto", {"CodCompraEtiqueta=801", "InformaValor=S", "ParcelasEtiqueta=2", "ModeloEtiqueta=36"}},
        {"EtiquetaProduto", {"CodCompraEtiqueta=801", "InformaValor=S", "ParcelasEtiqueta=2", "ModeloEtiqueta=37"}},
    });
    for (const Documento &d : documentos) {
        const QString pdf = imprimir(d);
        if (pdf.isEmpty())
            continue;
        const QString lido = frota::test::pdfDrawnText(pdf);
        const QStringList paginas = frota::test::pdfDrawnPages(pdf);
        int mostrados = 0;
        for (auto it = s_textos.constBegin(); it != s_textos.constEnd(); ++it) {
            if (!lido.contains(it.key()))
                continue;
            ++mostrados;
            const frota::test::Printings vezes = frota::test::printingsOf(paginas, it.value().texto, it.key());
            EXPECT_EQ(vezes.whole, vezes.count)
                << d.procedimento << " " << d.variaveis.join(' ').toStdString() << ": " << it.value().coluna.toStdString()
                << " \"" << it.value().texto.left(60).toStdString() << "\" sai " << vezes.count << " vez(es), inteiro "
                << vezes.whole;
        }
        EXPECT_GT(mostrados, 0) << d.procedimento << ": nenhum texto longo no documento";
    }
}

// A sale of 121 items runs over several pages; every page shows the company, the sale and its
// place among the pages, and every page with items the item list's column headings.
TEST_F(ImprimirTextosLongos, EveryPageOfALongSaleHasItsHeading)
{
    for (const char *procedimento : {"ImpressaoLogo", "ImpressaoLogoVeiculo", "ImpressaoMFMV", "ImpressaoMFA4"}) {
        const QString pdf = imprimir({procedimento, kVenda});
        if (pdf.isEmpty())
            continue;
        const int paginas = frota::test::pdfPages(pdf);
        int itens = 0;   // pages with items
        EXPECT_GE(paginas, 3) << procedimento;
        QString empresa;
        for (const Longo &l : std::as_const(s_textos))
            if (l.coluna == QLatin1String("EMPRESA.EMPFANTASIA"))
                empresa = l.texto.left(20);
        ASSERT_FALSE(empresa.isEmpty());
        for (int p = 1; p <= paginas; ++p) {
            const frota::test::ToolResult t = frota::test::runTool(
                QStringLiteral("pdftotext"), {"-f", QString::number(p), "-l", QString::number(p), "-raw", pdf, "-"});
            const QString pagina = QString(t.out).replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" "));
            const std::string ctx = std::string(procedimento) + " página " + std::to_string(p);
            EXPECT_TRUE(pagina.contains(empresa)) << ctx << "\n" << pagina.toStdString();
            EXPECT_TRUE(pagina.contains(QStringLiteral("1001"))) << ctx;
            if (pagina.contains(s_codigoItem) || pagina.contains(QStringLiteral("Produto avulso"))) {
                EXPECT_TRUE(pagina.contains(QStringLiteral("Descrição")) || pagina.contains(QStringLiteral("DESCRIÇÃO")))
                    << ctx << "\n" << pagina.toStdString();
            }
            itens += pagina.contains(s_codigoItem) || pagina.contains(QStringLiteral("Produto avulso"));
            EXPECT_TRUE(pagina.contains(QStringLiteral("Página %1 de %2").arg(p).arg(paginas))) << ctx << "\n"
                                                                                              << pagina.toStdString();
        }
        EXPECT_GE(itens, 2) << procedimento << ": the items go on over pages";
    }
}

// The products report of 120 products and more: every page repeats the report's title, the
// company, the filter and the column headings, and says which page it is.
TEST_F(ImprimirTextosLongos, EveryPageOfALongReportHasItsHeading)
{
    const QString pdf = imprimir({"ImprimirProdutosVenDev", {"FiltroVendas=empresa=1", "DescricaoFiltro=Vendas da loja um"}});
    ASSERT_FALSE(pdf.isEmpty());
    const int paginas = frota::test::pdfPages(pdf);
    EXPECT_GE(paginas, 2);
    for (int p = 1; p <= paginas; ++p) {
        const frota::test::ToolResult t = frota::test::runTool(
            QStringLiteral("pdftotext"), {"-f", QString::number(p), "-l", QString::number(p), "-raw", pdf, "-"});
        const QString pagina = QString(t.out).replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" "));
        const std::string ctx = "página " + std::to_string(p) + "\n" + pagina.toStdString();
        for (const QString &titulo : {QStringLiteral("Relatório de Produtos Vendidos"), QStringLiteral("Vendas da loja um"),
                                      QStringLiteral("DESCRICAO"), QStringLiteral("Q. Venda"),
                                      QStringLiteral("Página %1 de %2").arg(p).arg(paginas)})
            EXPECT_TRUE(pagina.contains(titulo)) << titulo.toStdString() << " " << ctx;
        EXPECT_TRUE(pagina.contains(QStringLiteral("Produto avulso"))) << ctx;
    }
}

// The products by sale: a sale whose items go on over pages is named again at the top of every
// page it continues on, above the column headings.
TEST_F(ImprimirTextosLongos, TheProductsBySaleNameTheSaleOnEveryPageItContinuesOn)
{
    const QString pdf = imprimir({"ImprimirProdutosVenDev_Venda", {"FiltroVendas=empresa=1"}});
    ASSERT_FALSE(pdf.isEmpty());
    const int paginas = frota::test::pdfPages(pdf);
    int continuacoes = 0;
    for (int p = 1; p <= paginas; ++p) {
        const frota::test::ToolResult t = frota::test::runTool(
            QStringLiteral("pdftotext"), {"-f", QString::number(p), "-l", QString::number(p), "-raw", pdf, "-"});
        const QString pagina = QString(t.out).replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" "));
        // The page's first item row belongs to a sale named above it on that page.
        const qsizetype item = pagina.indexOf(QStringLiteral("Produto avulso"));
        if (item < 0)
            continue;
        const qsizetype venda = pagina.indexOf(QStringLiteral("Venda 1001"));
        EXPECT_TRUE(venda >= 0 && venda < item) << "página " << p << "\n" << pagina.toStdString();
        continuacoes += p > 1;
    }
    EXPECT_GE(continuacoes, 1) << "the sale goes on over pages";
}

// The text printers' jobs (.prn): the 80-column page selects its character table and prints the
// sale's kind with its accents in it; both it and the raw 40-column receipt carry the customer's
// full name whole (their layouts write names without accents; the 80-column page goes on with a
// name longer than its line in the next one).
TEST_F(ImprimirTextosLongos, TextPrinterJobsCarryTheLongNamesWhole)
{
    QString cliente, tipo;
    for (const Longo &l : std::as_const(s_textos)) {
        if (l.coluna == QLatin1String("CLIENTE.CLIENOME"))
            cliente = l.texto;
        if (l.coluna == QLatin1String("TIPO_SAIDA.TIPSAIDNOME"))
            tipo = l.texto;
    }
    ASSERT_FALSE(cliente.isEmpty());
    ASSERT_FALSE(tipo.isEmpty());
    QString semAcento = cliente.normalized(QString::NormalizationForm_D);
    semAcento.remove(QRegularExpression(QStringLiteral("\\p{Mn}")));

    struct Job {
        Documento documento;
        const char *arquivo;
    };
    const Job jobs[] = {
        {{"SBImpVendaClick", {"ModoImpressao=M", "PedidoImpressao=1001"}}, "*_VDOPrint_Document.prn"},
        {{"Impressao40CM", {"CodPedido=1001"}}, "*_Vendas_Dravo.prn"},
    };
    for (const Job &j : jobs) {
        const char *procedimento = j.documento.procedimento;
        const QString prn = imprimir(j.documento, QString::fromLatin1(j.arquivo));
        if (prn.isEmpty())
            continue;
        QFile f(prn);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QByteArray bytes = f.readAll();
        const bool matricial = prn.endsWith(QLatin1String("_VDOPrint_Document.prn"));
        if (matricial) {
            EXPECT_TRUE(bytes.contains(QByteArray("\x1B(t\x03\x00\x01\x03\x00\x1Bt\x01", 10))) << procedimento;
            EXPECT_TRUE(bytes.contains(frota::print::toCp850(tipo))) << procedimento;
            // No line is wider than the paper: a longer name goes on in the next line.
            bytes.replace("\r\n", "");
        }
        EXPECT_TRUE(bytes.contains(matricial ? frota::print::toCp850(semAcento) : semAcento.toLatin1()))
            << procedimento << ": " << semAcento.toStdString();
    }
}

namespace {

// The company and every customer with the long names and streets of real customers, each of
// which wraps onto a second line in the documents' address blocks.
class ImprimirEnderecosEmDuasLinhas : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_home = new QTemporaryDir;
        if (frota::test::runBuiltProgram(QStringLiteral("frota-demodb"), s_home->path(), {}, 60000).codigo != 0)
            return;
        frota::db::Connection c(QStringLiteral("enderecos-longos"),
                                std::make_shared<const frota::db::ConnectionDescription>(frota::db::ConnectionDescription::sqlite(
                                    QDir(s_home->path()).filePath(QStringLiteral("frota.db")), QStringLiteral(":/db/sqlite/schema.sql"))));
        const struct {
            const char *sql;
            QVariantList valores;
        } mudancas[] = {
            {"UPDATE EMPRESA SET EMPFANTASIA=:A, EMPNOME=:B, EMPENDERECO=:C, NUMERO='120', EMPBAIRRO=:D,"
             " EMPCIDADE='Campinas', EMPUF='SP', EMPCEP='13010-000'",
             {QStringLiteral("Auto Center e Comércio de Peças Boa Viagem Ltda ME"),
              QStringLiteral("Auto Center e Comércio de Peças e Serviços Automotivos Boa Viagem Ltda"),
              QStringLiteral("Avenida Senador Antônio Carlos de Almeida Prado Bittencourt"),
              QStringLiteral("Jardim Chapadão e Parque Taquaral")}},
            {"UPDATE CLIENTE SET CLIENOME=:A, CLIEENDERECO=:B, CLIEBAIRRO=:C, CLIECIDADE=:D",
             {QStringLiteral("Comercial de Peças e Acessórios Automotivos Irmãos Ltda"),
              QStringLiteral("Rua Professor Doutor Euryclides de Jesus Zerbini Sobrinho, 1450 - Bloco B"),
              QStringLiteral("Conjunto Habitacional Parque Residencial Vila Nova Esperança"),
              QStringLiteral("São José dos Campos")}},
        };
        for (const auto &m : mudancas) {
            frota::db::Query q(c);
            q.setSql(QString::fromLatin1(m.sql));
            const char *nomes[] = {"A", "B", "C", "D"};
            for (qsizetype i = 0; i < m.valores.size(); ++i)
                q.bind(QString::fromLatin1(nomes[i]), m.valores[i]);
            q.execSQL();
        }
        c.setDisconnected();
        s_pronto = true;
    }
    static void TearDownTestSuite()
    {
        delete s_home;
        s_home = nullptr;
        s_pronto = false;
    }
    void SetUp() override
    {
        ASSERT_TRUE(s_pronto) << "a base de endereços longos não foi montada";
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            GTEST_SKIP() << "pdftotext not installed";
    }

    static QTemporaryDir *s_home;
    static bool s_pronto;
    QTemporaryDir saidas;
};

QTemporaryDir *ImprimirEnderecosEmDuasLinhas::s_home = nullptr;
bool ImprimirEnderecosEmDuasLinhas::s_pronto = false;

} // namespace

// Every document with an address block, the company's and the customer's names and streets on
// two lines each: no two lines of text print over each other on any page, and the street's end
// and the city after it both print.
TEST_F(ImprimirEnderecosEmDuasLinhas, NoTwoLinesPrintOverEachOther)
{
    std::vector<Documento> documentos = kDocumentosDeVenda;
    documentos.insert(documentos.end(), {
        {"ReciboTituloRecTermica", {"CodRecebimento=401"}},
        {"ReciboTituloRecA4", {"CodRecebimento=401"}},
        {"ImpressaoCaixaRebiboBaixa", {"CodRecebimento=1"}},
        {"ImprimirReciboTitPag", {"CodRegistro=501"}},
        {"Impressao40CFrx", kVenda},
        {"Impressao40CFrxDelivery", {"CodPedido=1101"}},
        {"ImpressaoCumpoTroca", kVenda},
        {"Impressao40CFrxComandaMesa", {"CodPedido=1102"}},
        {"ImprimirTransferencia", {"CodMovEstoque=901", "ModeloTransferencia=A4T"}},
        {"Carne", {"CodPedido=2011"}},
        {"ImpressaoBoleto", {"FiltroBoleto=1:1/1,1/2,2/1"}},
    });
    int n = 0;
    for (const Documento &d : documentos) {
        const QString destino = saidas.filePath(QStringLiteral("%1-%2").arg(QString::fromLatin1(d.procedimento)).arg(++n));
        for (const QString &pdf : imprimirEm(s_home->path(), destino, d, QStringLiteral("*.pdf"))) {
            QString erro;
            const QStringList sobrepostas = frota::test::pdfOverlappingWords(pdf, &erro);
            EXPECT_TRUE(erro.isEmpty()) << qPrintable(erro);
            EXPECT_TRUE(sobrepostas.isEmpty()) << d.procedimento << " " << d.variaveis.join(' ').toStdString() << ":\n"
                                               << sobrepostas.join('\n').toStdString();
            const QString lido = frota::test::pdfDrawnText(pdf);
            if (lido.contains(QStringLiteral("Senador"))) {
                EXPECT_TRUE(lido.contains(QStringLiteral("Bittencourt"))) << d.procedimento << "\n" << lido.toStdString();
            }
        }
    }
}
