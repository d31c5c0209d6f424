// What one FormCreate prints: receipts by mode and copies, the 40-column route, the collection
// slips afterwards; and that a failure stops everything after it.

#include "orderprint/PedidoFixture.h"

#include "Padrao/ContextoLogin.h"
#include "platform/print/RawRoutes.h"

using namespace pedido_teste;
using frota::print::DotMatrixDocument;

namespace {

// Kinds of 80-column document, told apart by text markers in tipo; Outro means no marker matched.
enum class Tipo80 { Venda, Orcamento, Fichas, Outro };

// Markers are checked slips first, then the quote's asterisk banner, then the sale's signature
// line, so a document carrying several markers takes the first match.
Tipo80 tipo(const DotMatrixDocument &d)
{
    const QString t = texto(d);
    if (t.contains(QStringLiteral("FICHA DE COBRANCA")))
        return Tipo80::Fichas;
    if (t.contains(QStringLiteral("**** ")))
        return Tipo80::Orcamento;
    if (t.contains(QStringLiteral("ASSINATURA DO CLIENTE")))
        return Tipo80::Venda;
    return Tipo80::Outro;
}

// Tallies one print by route: 80-column documents by kind, canvas receipts and raw spooler
// receipts. The defaulted == lets EXPECT_EQ compare the whole tally, and operator<< prints it on a
// mismatch.
struct Contagem {
    int vendas = 0;
    int orcamentos = 0;
    int fichas = 0;
    int canvas = 0;
    int spooler = 0;
    bool operator==(const Contagem &) const = default;
};

std::ostream &operator<<(std::ostream &o, const Contagem &c)
{
    return o << "vendas " << c.vendas << ", orçamentos " << c.orcamentos << ", fichas " << c.fichas << ", canvas "
             << c.canvas << ", spooler " << c.spooler;
}

class Despacho : public PedidoTest {
protected:
    // r.matriciais belongs to this print alone, but the canvas recorder and the fake printers
    // accumulate across prints, so callers clear them first.
    Contagem contar(const Impressao &r)
    {
        Contagem c;
        for (const DotMatrixDocument &d : r.matriciais) {
            switch (tipo(d)) {
            case Tipo80::Venda:
                ++c.vendas;
                break;
            case Tipo80::Orcamento:
                ++c.orcamentos;
                break;
            case Tipo80::Fichas:
                ++c.fichas;
                break;
            case Tipo80::Outro:
                // A document of unknown kind fails the test with its text instead of going
                // uncounted.
                ADD_FAILURE() << texto(d).toStdString();
                break;
            }
        }
        c.canvas = static_cast<int>(canvas.documents.size());
        // 80-column documents also reach the fake spooler, so only jobs bearing the receipt
        // document name count as spooler receipts.
        for (const auto &job : impressoras.jobs) {
            if (job.documentName == QString::fromUtf8(frota::print::kReceiptDocumentName))
                ++c.spooler;
        }
        return c;
    }
};

} // namespace

TEST_F(Despacho, ReceiptsByModeAndCopiesThenTheSlips)
{
    // In M the copies come from QVIAS alone: the user's QUANTVIA and the direct flag are ignored,
    // and a QVIAS of 0 or below prints no receipt. In 40C the user's copies win over QVIAS, a
    // QVIAS of 0 becomes one copy and a negative one gives none, and the direct flag moves the
    // copies from the canvas to the spooler.
    struct Caso {
        const char *nome;
        const char *modo;
        int qvias;
        int copiasUsuario;
        quint8 impDireta;
        int tipo;               // 1 sale, 2 quote
        int parcelas;           // installment rows, every one on a bank slip (TITINT "T")
        bool fichaCob;
        const char *pagament;
        Contagem esperado;
    };
    // Slips print as one 80-column document after the receipts, only with FICHACOB on, PAGAMENT S
    // and more than one bank-slip installment. Lowercase m prints the slips but no receipt, and
    // lowercase 40c prints nothing.
    const Caso casos[] = {
        {"M, duas vias de venda", "M", 2, 0, 0, 1, 0, false, "S", {2, 0, 0, 0, 0}},
        {"M, duas vias de orçamento", "M", 2, 0, 0, 2, 0, false, "S", {0, 2, 0, 0, 0}},
        {"M, QVIAS 0: só as fichas", "M", 0, 0, 0, 1, 2, true, "S", {0, 0, 1, 0, 0}},
        {"M, QVIAS negativo", "M", -1, 0, 0, 1, 0, false, "S", {0, 0, 0, 0, 0}},
        {"M, as vias do usuário não contam", "M", 1, 3, 0, 1, 0, false, "S", {1, 0, 0, 0, 0}},
        {"M, desvio ligado não muda o modo", "M", 1, 0, 1, 1, 0, false, "S", {1, 0, 0, 0, 0}},
        {"40C, QVIAS 0 vira uma via", "40C", 0, 0, 0, 1, 0, false, "S", {0, 0, 0, 1, 0}},
        {"40C, vias do usuário", "40C", 1, 3, 0, 1, 0, false, "S", {0, 0, 0, 3, 0}},
        {"40C, QVIAS negativo sem vias do usuário", "40C", -1, 0, 0, 1, 0, false, "S", {0, 0, 0, 0, 0}},
        {"40C, QVIAS negativo com vias do usuário", "40C", -1, 2, 0, 1, 0, false, "S", {0, 0, 0, 2, 0}},
        {"40C direto no spooler", "40C", 2, 0, 1, 1, 0, false, "S", {0, 0, 0, 0, 2}},
        {"40C com fichas na matricial", "40C", 1, 0, 1, 1, 3, true, "S", {0, 0, 1, 0, 1}},
        {"uma parcela só: sem fichas", "M", 1, 0, 0, 1, 1, true, "S", {1, 0, 0, 0, 0}},
        {"fichas desligadas no INI", "M", 1, 0, 0, 1, 2, false, "S", {1, 0, 0, 0, 0}},
        {"pagamento que não é da loja", "M", 1, 0, 0, 1, 2, true, "N", {1, 0, 0, 0, 0}},
        {"modo em minúsculas", "m", 2, 0, 0, 1, 2, true, "S", {0, 0, 1, 0, 0}},
        {"40c em minúsculas", "40c", 2, 0, 0, 1, 0, false, "S", {0, 0, 0, 0, 0}},
    };
    // Every table and recorder is reset per case, because contar reads the canvas and job lists,
    // which would otherwise carry counts from the previous case.
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        exec("DELETE FROM SAIDA");
        exec("DELETE FROM SAIDA_PROD");
        exec("DELETE FROM PARCELSAIDA");
        exec("DELETE FROM USUARIO");
        // The user row always exists; a QUANTVIA of 0 leaves the copies to QVIAS.
        exec("INSERT INTO USUARIO (USUCOD, USUARIO, QUANTVIA) VALUES (1, 'ADMIN', ?)", {c.copiasUsuario});
        ini(c.fichaCob ? "[Config]\r\nFICHACOB=1\r\n" : "[Config]\r\nFICHACOB=0\r\n");
        canvas.documents.clear();
        impressoras.jobs.clear();

        Pedido p;
        p.qvias = c.qvias;
        p.tipo = c.tipo;
        p.pagament = c.pagament;
        inserir(p);
        inserir(p, Item{});
        // Installment n falls due on the 14th of month n + 3, so 1 and 2 give 2026-04-14 and
        // 2026-05-14, all on form 2, a bank slip.
        for (int n = 1; n <= c.parcelas; ++n)
            inserir(p, Parcela{n, "10", QStringLiteral("2026-0%1-14").arg(n + 3), 2});

        const Impressao r = imprimir(c.modo, p.pedido, c.impDireta);
        EXPECT_TRUE(r.ok) << r.erro.toStdString();
        EXPECT_EQ(contar(r), c.esperado);
        // An 80-column dispatch that prints no receipt says so; every other one says nothing.
        const bool semRecibo = QString::fromLatin1(c.modo).toUpper() == QLatin1String("M") && c.qvias <= 0;
        // For QVIAS -1 the notice reads "O pedido 57 pede -1 vias: nenhum recibo impresso."
        EXPECT_EQ(r.aviso, semRecibo ? QStringLiteral("O pedido %1 pede %2 vias: nenhum recibo impresso.")
                                           .arg(p.pedido)
                                           .arg(c.qvias)
                                     : QString());
    }
}

TEST_F(Despacho, SlipsRunWithTwoInstallmentsOfOtherKindsAndPrintNothing)
{
    // Slips are on and PAGAMENT is S, yet the two installments are cash and credit card, so no
    // slip prints and only the one sale receipt does.
    ini("[Config]\r\nFICHACOB=1\r\n");
    Pedido p;
    p.pagament = "S";
    inserir(p);
    inserir(p, Parcela{1, "10", "2026-04-14", 1});   // cash
    inserir(p, Parcela{2, "10", "2026-05-14", 3});   // credit card
    const Impressao r = imprimir("M", p.pedido);
    EXPECT_TRUE(r.ok);
    ASSERT_EQ(r.matriciais.size(), 1u);
    EXPECT_EQ(tipo(r.matriciais[0]), Tipo80::Venda);
}

TEST_F(Despacho, APrinterFailureStopsTheCopiesAndTheSlips)
{
    ini("[Config]\r\nFICHACOB=1\r\n");
    Pedido p;
    p.qvias = 3;
    p.pagament = "S";
    inserir(p);
    inserir(p, Parcela{1, "10", "2026-04-14", 2});
    inserir(p, Parcela{2, "10", "2026-05-14", 2});

    // Every job fails: of the three copies only the first is attempted, and the bank-slip
    // installments never get their slips.
    impressoras.failWith = QStringLiteral("A impressora recusou o trabalho.");
    Impressao r = imprimir("M", p.pedido);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.erro, QStringLiteral("A impressora recusou o trabalho."));
    EXPECT_EQ(r.matriciais.size(), 1u);   // the first copy was tried; nothing after it

    // 40 columns: the first failed copy ends the printing as well.
    impressoras.failWith.clear();
    // The 40-column copies now come from the user. The canvas fails on the first one, so neither
    // the remaining copies nor the slips print.
    exec("UPDATE USUARIO SET QUANTVIA = 3");
    canvas.failWith = QStringLiteral("A fila termica não existe.");
    r = imprimir("40C", p.pedido);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.erro, QString::fromUtf8("A fila termica não existe."));
    EXPECT_TRUE(r.matriciais.empty());   // no slips after the failed receipt
    EXPECT_TRUE(canvas.documents.empty());
    EXPECT_TRUE(impressoras.jobs.empty());
}

TEST_F(Despacho, ADatabaseFailureWhileADocumentPrintsIsReported)
{
    Pedido p;
    p.qvias = 2;
    inserir(p);
    ModoImpressao = QStringLiteral("M");
    PedidoImpressao = p.pedido;
    TFImpPedido f;
    // Loading first and dropping the table afterwards moves the failure into the print handler,
    // whose error must name the table and send no job.
    ASSERT_TRUE(f.Carregar());
    exec("DROP TABLE PARAM_SISTEM");   // parameter 170 is read by each receipt
    EXPECT_FALSE(f.SBComParcelaClick());
    EXPECT_TRUE(f.ErroImpressao().contains(QStringLiteral("PARAM_SISTEM"))) << f.ErroImpressao().toStdString();
    EXPECT_TRUE(impressoras.jobs.empty());
}

TEST_F(Despacho, OneRequestRunsOneDocumentByItsHandlersName)
{
    Pedido p;
    // QVIAS 0 with a single installment makes FormCreate print nothing, so each other row counts
    // only what its own handler prints.
    p.qvias = 0;
    p.pagament = "S";
    inserir(p);
    inserir(p, Item{});
    inserir(p, Parcela{1, "10", "2026-04-14", 2});

    struct Caso {
        const char *handler;
        int matriciais;
        int canvas;
        int spooler;
    };
    const Caso casos[] = {
        {"FormCreate", 0, 0, 0},              // QVIAS 0, one installment
        {"SBComParcelaClick", 1, 0, 0},
        {"SBImpVendaClick", 1, 0, 0},
        {"SBImpOrcamentoClick", 1, 0, 0},
        {"SBDepositConstClick", 1, 0, 0},
        {"BBFichaBCobracaClick", 1, 0, 0},    // one slip
        {"SBImprimir40CClick", 0, 1, 0},
        {"SBImp40CDiretaNovaClick", 0, 0, 1},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.handler);
        impressoras.jobs.clear();
        canvas.documents.clear();
        const std::optional<DocumentoPedido> documento = DocumentoPorNome(QString::fromLatin1(c.handler));
        ASSERT_TRUE(documento.has_value());
        SolicitacaoPedido s;
        s.pedido = p.pedido;
        s.modo = QStringLiteral("M");
        // The handler name picks the document regardless of the mode: with mode M, the 40-column
        // handlers still print on the canvas or the spooler.
        s.documento = *documento;
        QString erro;
        EXPECT_TRUE(ImprimirPedido(s, &erro)) << erro.toStdString();
        int matriciais = 0;
        int spooler = 0;
        // Jobs are told apart by document name: the 80-column printer's jobs and the raw 40-column
        // receipt's jobs.
        for (const auto &job : impressoras.jobs) {
            if (job.documentName == QStringLiteral("VDOPrint Document"))
                ++matriciais;
            else if (job.documentName == QStringLiteral("Vendas Dravo"))
                ++spooler;
        }
        EXPECT_EQ(matriciais, c.matriciais);
        EXPECT_EQ(static_cast<int>(canvas.documents.size()), c.canvas);
        EXPECT_EQ(spooler, c.spooler);
    }
    // Handler names match case-sensitively, so the lowercase name finds no document.
    EXPECT_FALSE(DocumentoPorNome(QStringLiteral("sbimpvendaclick")).has_value());
}
