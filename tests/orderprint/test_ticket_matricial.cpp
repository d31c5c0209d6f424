// The form's 80 mm ticket in the report engine's preview, and the report module's hand-over
// ImpressaoMFMatricial.

#include "orderprint/PedidoFixture.h"

#include <QFile>
#include <QTemporaryDir>

#include "Padrao/ContextoLogin.h"
#include "Padrao/Modulos.h"
#include "platform/report/Report.h"
#include "reports/UDMPrint.h"
#include "support/ReportReaders.h"

using namespace pedido_teste;

namespace {

// Keeps the documents the preview is asked to show, restoring the engine's windows afterwards.
class PreviewGravado {
public:
    PreviewGravado()
        : m_antes(frota::report::reportWindows())
    {
        frota::report::ReportWindows janelas = m_antes;
        janelas.preview = [this](const frota::report::Document &doc, const std::function<QString(QWidget *)> &,
                                 QWidget *) { documentos.push_back(doc); };
        frota::report::setReportWindows(janelas);
    }
    ~PreviewGravado() { frota::report::setReportWindows(m_antes); }

    std::vector<frota::report::Document> documentos;

private:
    frota::report::ReportWindows m_antes;
};

} // namespace

TEST_F(PedidoTest, TicketPreviewShowsTheOrderItsItemsItsTotalAndTheShop)
{
    Pedido p;
    inserir(p);
    inserir(p, Item{1, 100, "4", "289.90", "40"});
    inserir(p, Item{2, 101, "1.5", "42.50", "0", "0", "0", "N", "Óleo 5W30 (granel)"});
    inserir(p, Item{3, 103, "1", "10", "0", "0", "0", "N", "", "UN", QVariant(), "S"});   // cancelled

    PreviewGravado preview;
    const Impressao r = imprimir("M", p.pedido, 0, [](TFImpPedido &f) { return f.Carregar() && f.BitBtn1Click(); });
    ASSERT_TRUE(r.ok) << r.erro.toStdString();
    ASSERT_EQ(preview.documentos.size(), 1u);
    EXPECT_TRUE(impressoras.jobs.empty());

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("ticket.pdf"));
    {
        QFile f(pdf);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        QString erro;
        ASSERT_TRUE(frota::report::writePdf(preview.documentos.front(), f, &erro)) << erro.toStdString();
    }
    const QString t = frota::test::pdfText(pdf);
    for (const char *esperado : {"SENHA", "057", "DESCRIÇÃO DOS PRODUTOS", "PREÇO", "Pneu 175/70 R14", "1.119,60",
                                 "1,5", "Óleo 5W30 (granel)", "63,75", "Total do Pedido", "R$ 1.183,35",
                                 "Auto Peças São João", "(19) 3232-0000"}) {
        EXPECT_TRUE(t.contains(QString::fromUtf8(esperado))) << esperado << "\n" << t.toStdString();
    }
    EXPECT_FALSE(t.contains(QStringLiteral("Tinta")));

    // Without a preview window the ticket cannot be shown, and says so.
    frota::report::ReportWindows semJanelas;
    frota::report::setReportWindows(semJanelas);
    const Impressao semPreview =
        imprimir("M", p.pedido, 0, [](TFImpPedido &f) { return f.Carregar() && f.BitBtn1Click(); });
    EXPECT_FALSE(semPreview.ok);
    EXPECT_FALSE(semPreview.erro.isEmpty());
}

namespace {

class Matricial : public PedidoTest {
protected:
    Matricial()
    {
        dm = std::make_unique<TDMPrint>();
        RegistrarImpressaoPedido();
    }
    ~Matricial() override
    {
        dm.reset();
        FormularioPedido() = TFormularioPedido();
    }
    std::unique_ptr<TDMPrint> dm;
};

} // namespace

TEST_F(Matricial, HandsTheOrderToTheFormInItsEightyColumnMode)
{
    Pedido um;
    um.qvias = 1;
    inserir(um);
    Pedido dois;
    dois.empresa = 2;
    dois.cliente = 21;
    dois.qvias = 2;
    inserir(dois);

    struct Caso {
        const char *nome;
        const char *codPedido;
        const char *codEmpresaRelatorio;
        bool ok;
        int trabalhos;
        const char *contem;       // in the printed bytes, or in the message shown
    };
    const Caso casos[] = {
        {"empresa do login", "57", "", true, 1, "Auto Pecas Sao Joao"},
        {"empresa do relatório", " 57 ", "2", true, 2, "Filial Centro"},
        {"pedido que não é número", "12A", "", false, 0, "Número de pedido inválido: \"12A\"."},
        {"empresa que não é número", "57", "X", false, 0, "Código de empresa inválido: \"X\"."},
        {"pedido que não existe", "58", "", false, 0, "Pedido não encontrado"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        impressoras.jobs.clear();
        w.ui.clear();
        dm->CodPedido = QString::fromUtf8(c.codPedido);
        dm->CodEmpresaRelatorio = QString::fromUtf8(c.codEmpresaRelatorio);
        dm->ImprimirDireto = 1;
        dm->ImpressaoTermica = 7;
        EXPECT_EQ(dm->ImpressaoMFMatricial(), c.ok);
        EXPECT_EQ(dm->ImpressaoTermica, 0);
        EXPECT_EQ(ModoImpressao, QStringLiteral("M"));
        ASSERT_EQ(static_cast<int>(impressoras.jobs.size()), c.trabalhos);
        if (c.ok) {
            EXPECT_TRUE(w.ui.messages.empty());
            EXPECT_TRUE(impressoras.jobs[0].data.contains(c.contem));
            EXPECT_EQ(impressoras.jobs[0].documentName, QStringLiteral("VDOPrint Document"));
        } else {
            ASSERT_EQ(w.ui.messages.size(), 1u);
            EXPECT_EQ(w.ui.lastMessage(), QString::fromUtf8(c.contem));
        }
    }

    // A program that never registered the form says so.
    FormularioPedido() = TFormularioPedido();
    w.ui.clear();
    dm->CodPedido = QStringLiteral("57");
    dm->CodEmpresaRelatorio.clear();
    EXPECT_FALSE(dm->ImpressaoMFMatricial());
    EXPECT_EQ(w.ui.lastMessage(), QString::fromUtf8("A impressão de pedidos não está disponível neste programa."));
}
