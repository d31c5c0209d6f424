// The fuel type register on the embedded database: list, insert, rename and delete, the entry
// box that keeps its text, and a delete the database refuses.

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "fleet/FleetFixture.h"
#include "fleet/UCombustivel.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/MemoryRowModel.h"
#include "reports/UDMPrint.h"
#include "support/Modal.h"

using frota::test::FleetFixture;

namespace {

class CombustivelTest : public FleetFixture {
protected:
    void TearDown() override
    {
        win.reset();
        FleetFixture::TearDown();
    }

    // A new window, shown as the main window shows it.
    TFCombustivel &abrir()
    {
        win = std::make_unique<TFCombustivel>();
        win->show();
        processEvents();
        return *win;
    }

    // The list as the user sees it: (code, name) per row, top to bottom.
    QList<std::pair<int, QString>> lista() const
    {
        QList<std::pair<int, QString>> r;
        win->cxGrid1->goFirst();
        for (qint64 i = 0; i < win->cxGrid1->rowCount(); ++i) {
            const auto rec = win->cxGrid1->focusedRecord();
            r.append({int(rec.integer("TIPLAN")), rec.text("DESLAN")});
            win->cxGrid1->goNext();
        }
        win->cxGrid1->goFirst();
        return r;
    }

    QStringList nomes() const
    {
        QStringList r;
        for (const auto &[codigo, nome] : lista())
            r << nome;
        return r;
    }

    int inserir(const QString &nome, const QString &modalidade = QStringLiteral("C"))
    {
        db->exec("insert into TIPO_LANC_VEICULO (DESLAN, MODALI, AGENDA, TIPAGE) values (?, ?, 'N', 'N')",
                 {nome, modalidade});
        return db->value("select max(TIPLAN) from TIPO_LANC_VEICULO").toInt();
    }

    void novo(const QString &nome)
    {
        win->dxBarButton1->trigger();
        win->cxTextEdit1->setText(nome);
        win->cxButton3->click();
    }

    std::unique_ptr<TFCombustivel> win;
};

} // namespace

TEST_F(CombustivelTest, OpensWithTheEntryBoxHiddenOverAnEmptyList)
{
    TFCombustivel &w = abrir();
    EXPECT_FALSE(w.emEdicao());
    EXPECT_FALSE(w.ItemCombustivel->isVisibleTo(&w));
    EXPECT_FALSE(w.GrupoBotoes->isVisibleTo(&w));
    EXPECT_TRUE(w.cxGrid1->isShowingEmptyText());
    for (QAction *a : {w.dxBarButton1, w.dxBarButton2, w.dxBarButton3, w.dxBarButton4, w.dxBarButton5})
        EXPECT_FALSE(a->icon().isNull());
}

TEST_F(CombustivelTest, ListsOnlyFuelTypesInNameOrder)
{
    const int gasolina = inserir("Gasolina");
    inserir("Pedágio", "P");
    const int alcool = inserir("Álcool");
    inserir("diesel");
    inserir("Lavagem", "M");
    abrir();
    EXPECT_EQ(nomes(), QStringList({"Álcool", "diesel", "Gasolina"}));
    EXPECT_EQ(lista().front().first, alcool);
    EXPECT_EQ(lista().back().first, gasolina);
    EXPECT_FALSE(win->cxGrid1->isShowingEmptyText());
}

TEST_F(CombustivelTest, NewTypeGoesToTheEndUntilReopened)
{
    inserir("Diesel");
    inserir("Gasolina");
    abrir();
    novo("Álcool");
    EXPECT_FALSE(win->emEdicao());
    EXPECT_TRUE(win->cxGrid1->isEnabled());
    EXPECT_EQ(nomes(), QStringList({"Diesel", "Gasolina", "Álcool"}));
    const int codigo = db->value("select TIPLAN from TIPO_LANC_VEICULO where DESLAN = 'Álcool'").toInt();
    EXPECT_EQ(lista().back().first, codigo);
    EXPECT_EQ(db->value("select MODALI || AGENDA || TIPAGE from TIPO_LANC_VEICULO where TIPLAN = ?", {codigo})
                  .toString(),
              "CNN");

    abrir();
    EXPECT_EQ(nomes(), QStringList({"Álcool", "Diesel", "Gasolina"}));
}

TEST_F(CombustivelTest, NamesAreStoredAsTyped)
{
    abrir();
    for (const QString &nome : {QStringLiteral("Óleo d'Água"), QStringLiteral("   "), QStringLiteral("''")}) {
        SCOPED_TRACE(nome.toStdString());
        novo(nome);
        EXPECT_TRUE(ui->messages.empty());
        EXPECT_EQ(count("TIPO_LANC_VEICULO", "DESLAN = ?", {nome}), 1);
        EXPECT_EQ(lista().back().second, nome);
    }
}

TEST_F(CombustivelTest, TheBoxKeepsWhatItHolds)
{
    // Rename right after opening: the box is empty.
    inserir("Gasolina");
    abrir();
    win->dxBarButton2->trigger();
    EXPECT_TRUE(win->emEdicao());
    EXPECT_FALSE(win->cxGrid1->isEnabled());
    EXPECT_TRUE(win->cxTextEdit1->text().isEmpty());
    win->cxButton3->click();
    EXPECT_EQ(ui->lastMessage(), "O Combustivel deve ser informado!");
    EXPECT_EQ(ui->messages.back().icon, frota::ui::MsgIcon::Information);
    EXPECT_TRUE(win->emEdicao());
    EXPECT_EQ(db->value("select DESLAN from TIPO_LANC_VEICULO").toString(), "Gasolina");
    win->cxButton4->click();
    EXPECT_FALSE(win->emEdicao());

    // New after a confirmed entry: the previous name is still there and goes in again.
    novo("Diesel");
    win->dxBarButton1->trigger();
    EXPECT_EQ(win->cxTextEdit1->text(), "Diesel");
    win->cxButton3->click();
    EXPECT_EQ(count("TIPO_LANC_VEICULO", "DESLAN = 'Diesel'"), 2);
    EXPECT_EQ(nomes(), QStringList({"Gasolina", "Diesel", "Diesel"}));
}

TEST_F(CombustivelTest, RenameTheFocusedType)
{
    const int alcool = inserir("Alcool");
    const int gasolina = inserir("Gasolina");
    const int outro = inserir("Gasolina", "P");
    abrir();
    win->dxBarButton5->trigger();   // next: Gasolina
    win->dxBarButton2->trigger();
    EXPECT_EQ(win->CodigoEdicao, QString::number(gasolina));
    win->cxTextEdit1->setText("Gasolina Aditivada");
    win->cxButton3->click();
    EXPECT_FALSE(win->emEdicao());
    EXPECT_EQ(db->value("select DESLAN from TIPO_LANC_VEICULO where TIPLAN = ?", {gasolina}).toString(),
              "Gasolina Aditivada");
    EXPECT_EQ(db->value("select DESLAN from TIPO_LANC_VEICULO where TIPLAN = ?", {alcool}).toString(), "Alcool");
    EXPECT_EQ(db->value("select DESLAN from TIPO_LANC_VEICULO where TIPLAN = ?", {outro}).toString(), "Gasolina");
    EXPECT_EQ(nomes(), QStringList({"Alcool", "Gasolina Aditivada"}));

    // Cancel writes nothing.
    win->dxBarButton4->trigger();   // previous: Alcool
    win->dxBarButton2->trigger();
    win->cxTextEdit1->setText("Etanol");
    win->cxButton4->click();
    EXPECT_EQ(db->value("select DESLAN from TIPO_LANC_VEICULO where TIPLAN = ?", {alcool}).toString(), "Alcool");
    EXPECT_EQ(win->CodigoEdicao, QString::number(alcool));
}

TEST_F(CombustivelTest, RenameAndDeleteDoNothingOnAnEmptyList)
{
    inserir("Pedágio", "P");
    abrir();
    win->dxBarButton2->trigger();
    EXPECT_FALSE(win->emEdicao());
    win->dxBarButton3->trigger();
    EXPECT_TRUE(ui->questions.isEmpty());
    EXPECT_EQ(count("TIPO_LANC_VEICULO"), 1);
}

TEST_F(CombustivelTest, DeleteAsksFirst)
{
    inserir("Diesel");
    const int gasolina = inserir("Gasolina");
    abrir();
    win->dxBarButton5->trigger();
    ui->answers = {false};
    win->dxBarButton3->trigger();
    ASSERT_EQ(ui->questions.size(), 1);
    EXPECT_EQ(ui->questions[0], "Deseja mesmo Excluir este Registro?");
    EXPECT_EQ(ui->questionTitles[0], "Confirmar");
    EXPECT_EQ(count("TIPO_LANC_VEICULO"), 2);

    win->dxBarButton3->trigger();   // Yes
    EXPECT_EQ(count("TIPO_LANC_VEICULO", "TIPLAN = ?", {gasolina}), 0);
    EXPECT_EQ(nomes(), QStringList({"Diesel"}));
}

TEST_F(CombustivelTest, DeleteIsAnsweredYesWithEnter)
{
    inserir("Diesel");
    const int gasolina = inserir("Gasolina");
    abrir();
    win->dxBarButton5->trigger();
    {
        frota::test::RealUiServices reais;
        QString pergunta;
        frota::test::onNextModal([&](QWidget *caixa) {
            pergunta = caixa->windowTitle();
            frota::test::typeKey(caixa, Qt::Key_Return, QStringLiteral("\r"));
        });
        win->dxBarButton3->trigger();
        EXPECT_EQ(pergunta, "Confirmar");
    }
    EXPECT_EQ(count("TIPO_LANC_VEICULO", "TIPLAN = ?", {gasolina}), 0);
    EXPECT_EQ(nomes(), QStringList({"Diesel"}));
}

TEST_F(CombustivelTest, DeleteOfATypeInUseIsRefused)
{
    const int diesel = inserir("Diesel");
    db->exec("insert into CONSUMO_VEICULOS (EMPCOD, TIPLAN, CONDAT, CODTIP) values (1, 'A', '2024-03-01', ?)",
             {diesel});
    abrir();
    win->dxBarButton3->trigger();
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->messages[0].icon, frota::ui::MsgIcon::Error);
    // Said in Portuguese, not in the driver's words.
    EXPECT_EQ(ui->lastMessage(), "Registro em uso: existem lançamentos que usam este registro.");
    EXPECT_EQ(nomes(), QStringList({"Diesel"}));
    EXPECT_EQ(count("TIPO_LANC_VEICULO"), 1);
    // The window goes on working.
    novo("Gasolina");
    EXPECT_EQ(nomes(), QStringList({"Diesel", "Gasolina"}));
}

TEST_F(CombustivelTest, RenameOfATypeDeletedElsewhere)
{
    const int diesel = inserir("Diesel");
    abrir();
    db->exec("delete from TIPO_LANC_VEICULO where TIPLAN = ?", {diesel});
    win->dxBarButton2->trigger();
    win->cxTextEdit1->setText("Biodiesel");
    win->cxButton3->click();
    EXPECT_FALSE(ui->messages.empty());
    EXPECT_EQ(count("TIPO_LANC_VEICULO"), 0);
    EXPECT_EQ(nomes(), QStringList({"Diesel"}));
}

TEST_F(CombustivelTest, PriorAndNextMoveTheFocus)
{
    inserir("A");
    inserir("B");
    inserir("C");
    abrir();
    win->cxGrid1->goFirst();
    win->dxBarButton5->trigger();
    win->dxBarButton5->trigger();
    EXPECT_EQ(win->cxGrid1->focusedRecord().text("DESLAN"), "C");
    win->dxBarButton5->trigger();
    EXPECT_EQ(win->cxGrid1->focusedRecord().text("DESLAN"), "C");
    win->dxBarButton4->trigger();
    EXPECT_EQ(win->cxGrid1->focusedRecord().text("DESLAN"), "B");
}

TEST_F(CombustivelTest, PriorAndNextDoNothingWhileANameIsTyped)
{
    // The new name goes to the row it was opened on, on the screen as in the database, whatever
    // the toolbar's arrows were pressed meanwhile.
    const int a = inserir("A");
    const int b = inserir("B");
    const int c = inserir("C");
    abrir();
    struct Caso {
        const char *seta;
        QAction *TFCombustivel::*botao;
    };
    for (const Caso &caso : {Caso{"next", &TFCombustivel::dxBarButton5}, Caso{"prior", &TFCombustivel::dxBarButton4}}) {
        SCOPED_TRACE(caso.seta);
        win->cxGrid1->goFirst();
        win->dxBarButton5->trigger();   // B
        win->dxBarButton2->trigger();
        win->cxTextEdit1->setText(QStringLiteral("B %1").arg(caso.seta));
        (win.get()->*caso.botao)->trigger();
        (win.get()->*caso.botao)->trigger();
        EXPECT_EQ(win->cxGrid1->focusedRecord().integer("TIPLAN"), b) << "the focused row moved";
        win->cxButton3->click();
        EXPECT_EQ(win->cxGrid1->focusedRecord().integer("TIPLAN"), b);
        EXPECT_EQ(win->cxGrid1->focusedRecord().text("DESLAN"), QStringLiteral("B %1").arg(caso.seta));
        EXPECT_EQ(db->value("select DESLAN from TIPO_LANC_VEICULO where TIPLAN = ?", {b}).toString(),
                  QStringLiteral("B %1").arg(caso.seta));
        EXPECT_EQ(db->value("select DESLAN from TIPO_LANC_VEICULO where TIPLAN = ?", {a}).toString(), "A");
        EXPECT_EQ(db->value("select DESLAN from TIPO_LANC_VEICULO where TIPLAN = ?", {c}).toString(), "C");
        // Browsing again, the arrows move.
        win->dxBarButton5->trigger();
        EXPECT_EQ(win->cxGrid1->focusedRecord().text("DESLAN"), "C");
    }
}

TEST_F(CombustivelTest, TheListTakesTheFocusWhenTheEntryCloses)
{
    inserir("Diesel");
    abrir();
    win->activateWindow();
    struct Caso {
        const char *nome;
        QPushButton *TFCombustivel::*botao;
    };
    for (const Caso &caso : {Caso{"Confirmar", &TFCombustivel::cxButton3}, Caso{"Cancelar", &TFCombustivel::cxButton4}}) {
        SCOPED_TRACE(caso.nome);
        win->dxBarButton1->trigger();
        win->cxTextEdit1->setText("Etanol");
        QPushButton *botao = win.get()->*caso.botao;
        botao->setFocus();   // as a click leaves it
        botao->click();
        ASSERT_FALSE(win->emEdicao());
        QWidget *foco = win->focusWidget();
        ASSERT_TRUE(foco);
        EXPECT_TRUE(foco == win->cxGrid1 || win->cxGrid1->isAncestorOf(foco)) << foco->objectName().toStdString();
        // A Space now goes to the list: it opens no entry and writes nothing.
        const int antes = count("TIPO_LANC_VEICULO");
        press(foco, Qt::Key_Space);
        EXPECT_FALSE(win->emEdicao());
        EXPECT_EQ(count("TIPO_LANC_VEICULO"), antes);
    }
}

TEST_F(CombustivelTest, PicturesComeFromTheReportModule)
{
    TDMPrint dmPrint;
    ASSERT_EQ(DMPrint, &dmPrint);
    abrir();
    struct Figura {
        QIcon icone;
        const frota::ui::ImageList &lista;
        int indice;
    };
    for (const Figura &f : {Figura{win->dxBarButton1->icon(), dmPrint.cxImageList16, 0},
                            Figura{win->dxBarButton2->icon(), dmPrint.cxImageList16, 1},
                            Figura{win->dxBarButton3->icon(), dmPrint.cxImageList16, 2},
                            Figura{win->dxBarButton4->icon(), dmPrint.cxImageList16, 32},
                            Figura{win->dxBarButton5->icon(), dmPrint.cxImageList16, 33},
                            Figura{win->cxButton3->icon(), dmPrint.cxImageList24, 5},
                            Figura{win->cxButton4->icon(), dmPrint.cxImageList24, 31}}) {
        SCOPED_TRACE(f.indice);
        const QSize tamanho = f.lista.size();
        EXPECT_EQ(f.icone.pixmap(tamanho).toImage(), f.lista.pixmap(f.indice).toImage());
    }
}
