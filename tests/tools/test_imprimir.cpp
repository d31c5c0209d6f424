// Runs the built frota-imprimir on a small database: the login context, module variables by
// name, one procedure, the values shown afterwards, the runs that cannot start (exit code 2, a
// message on the standard error, nothing run) and the procedures' refusals of their inputs (1).
#include <gtest/gtest.h>
#include <QFileInfo>
#include <QRegularExpression>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include "support/Programs.h"
#include "support/TestDb.h"

namespace {

using frota::test::Execucao;

// Fixture for each test: a fresh TestDb with companies 1 and 2, users 1 and 5, and print-model-9
// menu rows for both companies, plus the path of the built tool, which SetUp checks exists.
class Imprimir : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_tool = frota::test::builtProgram(QStringLiteral("frota-imprimir"));
        // An ASSERT inside SetUp stops the test before its body runs; the message names the path
        // that was looked for.
        ASSERT_TRUE(QFile::exists(m_tool)) << m_tool.toStdString();
        // Only these codes exist, so --empresa 2 and --usuario 5 are accepted while --empresa 9
        // and --usuario 7 are refused in RefusesWhatItCannotRunWithoutRunningAnything.
        db.exec("INSERT INTO EMPRESA (EMPCODIGO, EMPFANTASIA) VALUES (1, 'LOJA UM'), (2, 'LOJA DOIS')");
        db.exec("INSERT INTO USUARIO (USUCOD, USUARIO, ATIVO) VALUES (1, 'ADMIN', 'S'), (5, 'CAIXA', 'S')");
        // Print model 9: the second company shows no discount columns; company 1's row is the
        // fallback of every company without one.
        db.exec("INSERT INTO EMPRESA_MENU_IMPRESSAO (EMPCOD, CODMOD, CODIMP, VISDESCPSN, IMP_VENCIMENTO) VALUES "
                "(1, 1, 9, 'S', 'N'), (2, 1, 9, 'N', 'S')");
    }

    // Runs the tool against this test's database home folder and returns an Execucao, whose
    // codigo, saida and erros the tests read as the exit code, standard output and standard error.
    Execucao run(const QStringList &args)
    {
        return frota::test::runBuiltProgram(QStringLiteral("frota-imprimir"), db.home().path(), args, 60000);
    }

    frota::test::TestDb db;
    QString m_tool;
};

} // namespace

TEST_F(Imprimir, ListsItsProceduresAndVariables)
{
    // --lista must succeed and print every procedure and variable name checked below.
    const Execucao r = run({"--lista"});
    EXPECT_EQ(r.codigo, 0) << qPrintable(r.erros);
    for (const char *nome : {"DescontoProduto", "CarregarImpressoraPadrao", "CodPedido", "CodEmpresaRelatorio",
                             "ImprimirDireto", "QtdVias", "ImpressoraVenda"})
        EXPECT_TRUE(r.saida.contains(QLatin1String(nome))) << nome;
    // Every name, the longest too, is apart from its description: the descriptions start in
    // one column, after two blanks at least.
    qsizetype coluna = -1;
    // Only lines indented by two blanks are entries. The name ends at the first blank from column
    // 2, and the description starts at the next non-blank. For example, in "  QtdVias   N…" the
    // name spans columns 2 to 8, fimNome is 9 and descricao is 12, which passes because 12 is at
    // least 9 + 2.
    for (const QString &linha : r.saida.split(QLatin1Char('\n'))) {
        if (!linha.startsWith(QLatin1String("  ")))
            continue;
        const qsizetype fimNome = linha.indexOf(QLatin1Char(' '), 2);
        // A name of at least one character is required; indexOf returning -1, meaning no blank
        // after the name, also fails here.
        ASSERT_GT(fimNome, 2) << qPrintable(linha);
        const qsizetype descricao = linha.indexOf(QRegularExpression(QStringLiteral("\\S")), fimNome);
        // A missing description makes indexOf return -1, which fails this check like a single
        // blank does.
        ASSERT_GE(descricao, fimNome + 2) << qPrintable(linha);
        // The first entry fixes the column, and every later entry must start its description in
        // that same column.
        if (coluna < 0)
            coluna = descricao;
        EXPECT_EQ(descricao, coluna) << qPrintable(linha);
    }
    // Fails if no indented entry was found at all.
    EXPECT_GT(coluna, 0);
}

TEST_F(Imprimir, SetsVariablesForTheLoginCompanyAndShowsTheResults)
{
    struct Caso {
        QStringList args;
        QString saida;
    };
    // In the first case, company 2 with model 9 selects the row (2, 1, 9, 'N', 'S'), giving
    // VisualizaDescontoProduto=N and ImprimeVencimento=S. In the second case, model 3 is
    // overridden by 9, and company 1's row gives ImprimeVencimento=N.
    const Caso casos[] = {
        // The print menu of the login company's model 9.
        {{"--empresa", "2", "--var", "ModeloImpressao=9", "--mostrar", "VisualizaDescontoProduto", "--mostrar",
          "ImprimeVencimento", "DescontoProduto"},
         "VisualizaDescontoProduto=N\nImprimeVencimento=S\n"},
        // Company 1's row; names in any case; the later of two settings wins.
        {{"--var", "modeloimpressao=3", "--var", "ModeloImpressao=9", "--mostrar", "ImprimeVencimento",
          "descontoproduto"},
         "ImprimeVencimento=N\n"},
        // An empty model reads model 1 and keeps it; a value with blanks and "=" stays whole.
        {{"--var", "ModeloImpressao=", "--var", "ImpressoraVenda= Fila = A ", "--mostrar", "ModeloImpressao",
          "--mostrar", "ImpressoraVenda", "DescontoProduto"},
         "ModeloImpressao=1\nImpressoraVenda= Fila = A \n"},
        {{"--usuario", "5", "--var", "ImprimirDireto=2", "--var", "QtdVias=-1", "--mostrar", "ImprimirDireto",
          "--mostrar", "QtdVias", "DescontoProduto"},
         "ImprimirDireto=2\nQtdVias=-1\n"},
    };
    // Standard output is compared whole, so it must hold only the --mostrar lines, in the order
    // they were asked for.
    for (const Caso &c : casos) {
        const Execucao r = run(c.args);
        EXPECT_EQ(r.codigo, 0) << qPrintable(c.args.join(' ')) << "\n" << qPrintable(r.erros);
        EXPECT_EQ(r.saida.toStdString(), c.saida.toStdString()) << qPrintable(c.args.join(' '));
    }
}

TEST_F(Imprimir, RefusesWhatItCannotRunWithoutRunningAnything)
{
    struct Caso {
        QStringList args;
        const char *mensagem;
    };
    // Every case here must end with exit code 2 and a message on standard error, covering bad
    // names, values, codes, options and a missing or second procedure.
    const Caso casos[] = {
        {{"ProcedimentoQueNaoExiste"}, "procedimento desconhecido"},
        {{"--var", "CodPedidoX=1", "DescontoProduto"}, "variável desconhecida: \"CodPedidoX\""},
        {{"--mostrar", "Nada", "DescontoProduto"}, "variável desconhecida: \"Nada\""},
        {{"--var", "ImprimirDireto=1a", "DescontoProduto"}, "ImprimirDireto deve ser um número inteiro"},
        {{"--var", "ImprimirDireto=256", "DescontoProduto"}, "de 0 a 255"},
        {{"--var", "QtdVias=", "DescontoProduto"}, "QtdVias deve ser um número inteiro"},
        {{"--var", "CodPedido", "DescontoProduto"}, "Nome=Valor"},
        {{"--var", "=12", "DescontoProduto"}, "Nome=Valor"},
        {{"--empresa", "9", "DescontoProduto"}, "empresa 9 não encontrada"},
        {{"--empresa", "dois", "DescontoProduto"}, "--empresa deve ser um código inteiro"},
        {{"--usuario", "7", "DescontoProduto"}, "usuário 7 não encontrado"},
        {{"DescontoProduto", "CarregarImpressoraPadrao"}, "um procedimento por vez"},
        {{"--var", "ModeloImpressao=9"}, "falta o procedimento"},
        {{"--pdf"}, "falta a pasta"},
        {{"--imprimir", "DescontoProduto"}, "opção desconhecida"},
    };
    for (const Caso &c : casos) {
        const Execucao r = run(c.args + QStringList{"--mostrar", "ModeloImpressao"});
        EXPECT_EQ(r.codigo, 2) << qPrintable(c.args.join(' '));
        EXPECT_TRUE(r.erros.contains(QString::fromUtf8(c.mensagem))) << qPrintable(c.args.join(' ')) << "\n"
                                                                     << qPrintable(r.erros);
        EXPECT_FALSE(r.saida.contains("ModeloImpressao=")) << qPrintable(c.args.join(' '));
    }
}

// Exit code 1 here marks a procedure refusing its inputs, as distinct from the exit code 2 of runs
// that cannot start.
TEST_F(Imprimir, EachFamilyRefusesABadInputWithExitOneAndItsMessage)
{
    // One bad input per family of procedures: a refusal of the procedure's inputs, never a
    // database failure, and nothing printed. (Parameter 56 switches the booklets on.)
    db.exec("INSERT INTO PARAM_SISTEM (EMP, CODIGO, ABILIT, VALOR) VALUES (1, 56, 'S', 1)");
    struct Caso {
        QStringList variaveis;
        const char *procedimento;
        const char *mensagem;
    };
    // Each case breaks one input its procedure checks. Several pass text that is not a code,
    // including quote or "OR 1=1" forms, and each must be refused with its own message.
    const Caso casos[] = {
        {{"ModeloImpressao=nove"}, "DescontoProduto", "Modelo de impressão inválido: \"nove\""},
        {{"CodPedido=x"}, "ImpressaoLogo", "Pedido inválido: \"x\""},
        {{"CodPedido=x"}, "Impressao40CM", "Pedido inválido: \"x\""},
        {{"CodPedido=x"}, "Impressao40CFrx", "Pedido inválido: \"x\""},
        {{"CodPedido=x"}, "AbrirTabelasDelivery", "Pedido inválido: \"x\""},
        {{"CodPedido=x"}, "Carne", "Número da venda inválido: \"x\""},
        {{"CodRecebimento=x"}, "ReciboTituloRec", "Recebimento inválido: \"x\""},
        {{"CodMovEstoque=x"}, "ImprimirTransferencia", "Transferência inválida: \"x\""},
        {{"UsuarioCaixa=0", "SituacaoCaixa=T", "DataInicial=01/12/2024"}, "ImprimirFechamentoCaixaA4",
         "Data inicial inválida: \"01/12/2024\""},
        {{"UsuarioCaixa=0", "SituacaoCaixa=X'--"}, "ImprimirFechamentoCaixa", "Situação do caixa inválida"},
        {{"CodFechamento=2 OR 1=1"}, "ImprimirCaixaFechamento", "Código do fechamento inválido"},
        {{"CodCaixaMov=x"}, "ImprimirComprovanteCaixa", "Lançamento do caixa inválido: \"x\""},
        {{"CodRegistro=x"}, "ImprimirExtratoIndicador", "Código da comissão inválido: \"x\""},
        {{"CodEmpresaRelatorio=x"}, "ResumoVendas", "Código da empresa do relatório inválido: \"x\""},
        {{"CodPedido=x"}, "TintometriaFormula", "Número da venda inválido: \"x\""},
        {{"CodPedido=x"}, "RelListNroSerie", "Pedido inválido: \"x\""},
        {{"FiltroBoleto=1:999"}, "ImpressaoBoleto", "Título 999 da empresa 1 sem parcelas para boleto."},
        {{"CodPedido=12A"}, "ImpressaoMFMatricial", "Número de pedido inválido: \"12A\""},
    };
    for (const Caso &c : casos) {
        // The report company first; a case may set it again (the later value wins).
        QStringList args = {"--pdf", db.home().file("recusas"), "--var", "CodEmpresaRelatorio=1"};
        for (const QString &v : c.variaveis)
            args << "--var" << v;
        // The procedure name goes last, after every --var, and args is extended in place before
        // the run.
        const Execucao r = run(args << QString::fromLatin1(c.procedimento));
        EXPECT_EQ(r.codigo, 1) << c.procedimento << "\n" << qPrintable(r.erros);
        EXPECT_TRUE(r.erros.contains(QString::fromUtf8(c.mensagem))) << c.procedimento << "\n" << qPrintable(r.erros);
        // A bad input must be rejected by the procedure's own check, not surface as a query
        // failure.
        EXPECT_FALSE(r.erros.contains("erro no banco de dados")) << c.procedimento;
        EXPECT_TRUE(r.saida.isEmpty()) << c.procedimento << ": " << qPrintable(r.saida);
        // Nothing written, no folder made.
        EXPECT_FALSE(QFileInfo::exists(db.home().file("recusas"))) << c.procedimento;
    }
}

// Overwrites the database file with plain text so it cannot be opened, then expects exit code 2
// and a message naming the database.
TEST_F(Imprimir, DatabaseThatCannotBeOpenedIsReported)
{
    QFile f(db.home().file("frota.db"));
    // The test's own connection is let go before the file is overwritten.
    db.connection().setDisconnected();
    // The SQLite -wal and -shm side files are removed so the text file is the only database
    // content left to read.
    QFile::remove(db.home().file("frota.db-wal"));
    QFile::remove(db.home().file("frota.db-shm"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("isto não é um banco de dados, é só um texto comprido o bastante para ter um cabeçalho");
    f.close();
    const Execucao r = run({"DescontoProduto"});
    EXPECT_EQ(r.codigo, 2);
    EXPECT_TRUE(r.erros.contains("banco de dados")) << qPrintable(r.erros);
}
