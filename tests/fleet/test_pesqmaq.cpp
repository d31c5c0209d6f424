// The vehicle search window on a small fleet: criteria, checks, the grid read through
// SP_PESQUISAS_CADASTROS, the register windows it opens and the fleet list.

#include <functional>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QTreeView>

#include "fleet/ListaPesquisa.h"
#include "fleet/UCadMaquina.h"
#include "fleet/UPesqMaq.h"
#include "fleet/VeiculosFixture.h"
#include "platform/report/Report.h"
#include "reports/Unit_Imp_Padrao_Geral.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DateBox.h"
#include "support/ReportReaders.h"

using frota::test::VeiculosFixture;
using Codigos = QList<qlonglong>;

namespace {

class PesqMaqTest : public VeiculosFixture {
protected:
    void SetUp() override
    {
        VeiculosFixture::SetUp();
        VeiculoGravado = true;
        VeiculoEscolhido = true;
        ChassiEscolhido.clear();
        w = std::make_unique<TFPesqMaq>();
        w->show();
        processEvents();
    }

    void TearDown() override
    {
        w.reset();
        VeiculosFixture::TearDown();
    }

    // Every row of the grid (read to the end), as vehicle codes in the grid's order.
    Codigos grade()
    {
        auto *m = w->cxGrid1DBTableView1;
        while (m->canFetchRows({}))
            m->fetchRows({});
        Codigos c;
        for (int r = 0; r < m->rowCount(); ++r)
            c << m->value(m->index(r, 0), "MAQCOD").toLongLong();
        return c;
    }

    Codigos pesquisar()
    {
        w->BBPesquisarClick();
        return grade();
    }

    // The rows of the printed list, in print order, as the values of one column.
    QStringList impresso(const QString &campo = "MAQCOD")
    {
        EXPECT_TRUE(w->PrepararRelatorio());
        QStringList v;
        for (; !w->ADOSPImobilizadoR.eof(); w->ADOSPImobilizadoR.next())
            v << w->ADOSPImobilizadoR.asString(campo);
        return v;
    }

    std::unique_ptr<TFPesqMaq> w;
};

// Characters typed into a widget, one key at a time.
void digitar(QWidget *alvo, const QString &texto)
{
    for (const QChar c : texto) {
        const int tecla = c.toUpper().unicode();
        QKeyEvent down(QEvent::KeyPress, tecla, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(alvo, &down);
        QKeyEvent up(QEvent::KeyRelease, tecla, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(alvo, &up);
    }
}

} // namespace

TEST_F(PesqMaqTest, ShowStartsEmptyWithTodosAndMaior)
{
    EXPECT_FALSE(VeiculoGravado);
    EXPECT_FALSE(VeiculoEscolhido);
    EXPECT_TRUE(w->cxRadioGroup1Itens.back()->isChecked());
    EXPECT_EQ(w->cxRadioGroup1Itens.back()->text(), "Todos");
    EXPECT_EQ(w->ComboBox1->currentText(), "Maior");
    EXPECT_EQ(w->cxGrid1->rowCount(), 0);
    EXPECT_TRUE(w->cxGrid1->isShowingEmptyText());
}

TEST_F(PesqMaqTest, EmptySearchListsEveryVehicleThroughTheOuterJoins)
{
    EXPECT_EQ(pesquisar(), (Codigos{1, 2, 3, 4, 5}));
    EXPECT_EQ(w->Panels[1]->text(), "5");
    // The vehicle without type, model, brand, colour and status is there with empty look-ups.
    auto *m = w->cxGrid1DBTableView1;
    const QModelIndex quarto = m->index(3, 0);
    EXPECT_EQ(m->value(quarto, "PLACA").toString(), "GHI_012");
    EXPECT_TRUE(m->value(quarto, "MARDES").isNull());
    EXPECT_EQ(m->value(quarto, "IMOBILIZADO").toString(), "Comercialização");
    EXPECT_EQ(m->displayText(m->index(0, 0), 12), "10/03/2015");
    EXPECT_FALSE(w->Memo1->toPlainText().isEmpty());
}

TEST_F(PesqMaqTest, CriteriaSelectTheMatchingVehicles)
{
    struct Caso {
        const char *nome;
        std::function<void()> preencher;
        Codigos esperado;
    };
    const std::vector<Caso> casos = {
        {"plate contains, any case", [&] { w->Edit2->setText("abc"); }, {1, 2}},
        {"underscore is any one character", [&] { w->Edit2->setText("I_0"); }, {4, 5}},
        {"percent is any run", [&] { w->Edit9->setText("BAU%50"); }, {3}},
        {"apostrophe in the brand", [&] { w->Edit4->setText("d'angelo"); }, {3}},
        {"apostrophe in the description", [&] { w->Edit9->setText("D'AGUA"); }, {4}},
        {"model", [&] { w->Edit5->setText("uno"); }, {2, 5}},
        {"type", [&] { w->Edit7->setText("CAMIN"); }, {3}},
        {"status", [&] { w->Edit8->setText("vend"); }, {2}},
        {"chassis", [&] { w->Edit3->setText("377V"); }, {1}},
        {"code", [&] { w->Edit1->setText(" 3 "); }, {3}},
        {"year", [&] { w->Edit6->setText("2015"); }, {1}},
        {"odometer above", [&] { w->Edit10->setText("50000"); w->ComboBox1->setCurrentText("Maior"); }, {2}},
        {"odometer below", [&] { w->Edit10->setText("50000"); w->ComboBox1->setCurrentText("Memor"); }, {3}},
        {"odometer equal", [&] { w->Edit10->setText("50000"); w->ComboBox1->setCurrentText("Igual"); }, {1, 5}},
        {"bought from", [&] { w->MaskEdit1->setText("01/01/2015"); }, {1, 3, 5}},
        {"bought between", [&] { w->MaskEdit1->setText("01/01/2011"); w->MaskEdit3->setText("31/12/2016"); }, {1}},
        {"sold until", [&] { w->MaskEdit4->setText("31/12/2020"); }, {2}},
        {"sold from", [&] { w->MaskEdit2->setText("16/01/2020"); }, {}},
        {"own", [&] { w->cxRadioGroup1Itens[0]->setChecked(true); }, {1, 5}},
        {"third party", [&] { w->cxRadioGroup1Itens[1]->setChecked(true); }, {2}},
        {"customer's", [&] { w->cxRadioGroup1Itens[2]->setChecked(true); }, {3}},
        {"for sale", [&] { w->cxRadioGroup1Itens[3]->setChecked(true); }, {4}},
        {"criteria together", [&] { w->Edit2->setText("abc"); w->cxRadioGroup1Itens[0]->setChecked(true); }, {1}},
        {"quotes cannot end the pattern", [&] { w->Edit2->setText("x' OR '1'='1"); }, {}},
        {"nor add a statement", [&] { w->Edit9->setText("'; DELETE FROM MAQUINAS; --"); }, {}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        w->FormShow();
        c.preencher();
        EXPECT_EQ(pesquisar(), c.esperado);
        EXPECT_EQ(w->Panels[1]->text(), QString::number(c.esperado.size()));
        EXPECT_TRUE(ui->messages.empty()) << ui->lastMessage().toStdString();
    }
    EXPECT_EQ(count("MAQUINAS"), 5);
}

TEST_F(PesqMaqTest, AFailedCheckChangesNothing)
{
    struct Caso {
        const char *nome;
        std::function<QWidget *()> preencher;
        const char *mensagem;
    };
    const std::vector<Caso> casos = {
        {"code with a letter", [&] { w->Edit1->setText("12a"); return w->Edit1; },
         "O Código deve ser um número inteiro valido!"},
        {"code with a condition", [&] { w->Edit1->setText("1 or 1=1"); return w->Edit1; },
         "O Código deve ser um número inteiro valido!"},
        {"code beyond the integers", [&] { w->Edit1->setText("99999999999"); return w->Edit1; },
         "O Código deve ser um número inteiro valido!"},
        {"decimal code", [&] { w->Edit1->setText("1.5"); return w->Edit1; },
         "O Código deve ser um número inteiro valido!"},
        {"year", [&] { w->Edit6->setText("19x9"); return w->Edit6; }, "O Ano deve ser um número inteiro valido!"},
        {"odometer with a point", [&] { w->Edit10->setText("50.000"); return w->Edit10; },
         "O Odometro deve ser um número valido!"},
        {"purchase date", [&] { w->MaskEdit1->setText("31/02/2024"); return w->MaskEdit1; }, "A Data invalida!"},
        {"sale date", [&] { w->MaskEdit4->setText("99/99/9999"); return w->MaskEdit4; }, "A Data invalida!"},
        // The first failing box in the order of the checks is the one reported.
        {"code before year", [&] { w->Edit6->setText("x"); w->Edit1->setText("y"); return w->Edit1; },
         "O Código deve ser um número inteiro valido!"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        w->FormShow();
        w->Edit2->setText("abc");
        ASSERT_EQ(pesquisar(), (Codigos{1, 2}));
        const QString criterios = w->CriteriosPesquisa;
        const QString memo = w->Memo1->toPlainText();
        ui->clear();

        w->Edit2->clear();
        QWidget *caixa = c.preencher();
        EXPECT_EQ(pesquisar(), (Codigos{1, 2}));
        ASSERT_EQ(ui->messages.size(), 1u);
        EXPECT_EQ(ui->messages[0].text, QString::fromUtf8(c.mensagem));
        EXPECT_EQ(ui->messages[0].icon, frota::ui::MsgIcon::Error);
        EXPECT_EQ(w->focusWidget(), caixa);
        EXPECT_EQ(w->CriteriosPesquisa, criterios);
        EXPECT_EQ(w->Memo1->toPlainText(), memo);
        EXPECT_EQ(w->Panels[1]->text(), "2");
    }
}

TEST_F(PesqMaqTest, EnterSearchesF1AndF2OpenTheRegister)
{
    QStringList aberturas;
    ui->onDialog = [&](QDialog *d) {
        EXPECT_NE(qobject_cast<TFCadMaquina *>(d), nullptr);
        EXPECT_EQ(d->parentWidget(), w.get());
        aberturas << OperacaoMaquina + ":" + (OperacaoMaquina == "A" ? CodMaquina : ChassiMaquina);
        return int(QDialog::Rejected);
    };
    w->Edit2->setText("def");
    press(w->Edit2, Qt::Key_Return);
    EXPECT_EQ(grade(), Codigos{3});

    ChassiMaquina = "ANTERIOR";
    press(w->Edit9, Qt::Key_F1);
    press(w->MaskEdit2, Qt::Key_F2);
    press(w->cxGrid1->view(), Qt::Key_Return);
    w->cxGrid1->setFocusedRecordId(0);
    emit w->cxGrid1->doubleClicked();
    EXPECT_EQ(aberturas, (QStringList{"I:", "A:3", "A:3", "A:3"}));
    EXPECT_FALSE(VeiculoGravado);
    EXPECT_EQ(count("MAQUINAS"), 5);
}

TEST_F(PesqMaqTest, EditWithoutARowDoesNothing)
{
    int aberturas = 0;
    ui->onDialog = [&](QDialog *) {
        ++aberturas;
        return int(QDialog::Rejected);
    };
    w->SBAlterarClick();
    w->Edit2->setText("nada");
    w->BBPesquisarClick();
    w->SBAlterarClick();
    w->SBTranspClick();
    EXPECT_EQ(aberturas, 0);
    EXPECT_FALSE(VeiculoEscolhido);
}

TEST_F(PesqMaqTest, SavedVehicleIsReportedToTheCaller)
{
    ui->onDialog = [&](QDialog *d) {
        auto *cad = qobject_cast<TFCadMaquina *>(d);
        d->show();
        processEvents();
        for (QComboBox *c : {cad->DBLTipo, cad->DBLModelo, cad->DBLMarca, cad->DBLCor, cad->DBLStatus})
            c->setCurrentIndex(0);
        cad->DBEPlaca->setText("NEW0001");
        cad->SBGravarClick();
        return d->result();
    };
    w->SBIncluirClick();
    EXPECT_TRUE(VeiculoGravado);
    EXPECT_EQ(count("MAQUINAS", "MAQCOD = 6 and PLACA = 'NEW0001'"), 1);

    // The grid is not refreshed by the register; a new search finds the vehicle.
    w->Edit2->setText("NEW");
    EXPECT_EQ(pesquisar(), Codigos{6});

    // Another vehicle opened and cancelled afterwards: the caller still reloads its list.
    ui->onDialog = [&](QDialog *) { return int(QDialog::Rejected); };
    w->SBAlterarClick();
    w->SBIncluirClick();
    EXPECT_TRUE(VeiculoGravado);
}

// Sorting keeps the focused vehicle, so the register opens the one the user chose.
TEST_F(PesqMaqTest, SortingKeepsTheFocusedVehicle)
{
    w->BBPesquisarClick();
    ASSERT_TRUE(w->cxGrid1->locate("MAQCOD", 4));
    for (const char *campo : {"PLACA", "ODOMETRO", "IMOBILIZADO"}) {
        w->cxGrid1->sortBy(campo, Qt::DescendingOrder);
        EXPECT_EQ(w->cxGrid1->focusedRecord().integer("MAQCOD"), 4) << campo;
    }
    QString aberto;
    ui->onDialog = [&](QDialog *) {
        aberto = CodMaquina;
        return int(QDialog::Rejected);
    };
    w->SBAlterarClick();
    EXPECT_EQ(aberto, "4");
}

TEST_F(PesqMaqTest, PickTakesTheFocusedChassis)
{
    w->Edit2->setText("abc");
    w->BBPesquisarClick();
    w->SpeedButton8Click();
    ASSERT_EQ(w->cxGrid1->focusedRecord().integer("MAQCOD"), 2);
    w->SpeedButton7Click();
    w->SpeedButton8Click();
    w->SBTranspClick();
    EXPECT_TRUE(VeiculoEscolhido);
    EXPECT_EQ(ChassiEscolhido, "9BD15802AB1234567");
    EXPECT_EQ(w->result(), int(QDialog::Accepted));
}

TEST_F(PesqMaqTest, HeaderSortingOrdersTheWholeResult)
{
    w->BBPesquisarClick();
    w->cxGrid1->sortBy("PLACA", Qt::DescendingOrder);
    EXPECT_EQ(grade(), (Codigos{2, 4, 5, 3, 1}));
    w->cxGrid1->sortBy("ODOMETRO", Qt::AscendingOrder);
    EXPECT_EQ(grade(), (Codigos{4, 3, 1, 5, 2}));
    w->cxGrid1->sortBy("IMOBILIZADO", Qt::AscendingOrder);
    EXPECT_EQ(grade().first(), 3);   // "Cliente"
    EXPECT_EQ(grade().last(), 2);    // "Terceiro"
    EXPECT_EQ(w->Panels[1]->text(), "5");
}

TEST_F(PesqMaqTest, ListReadsItsRowsAsTheGridNeedsThem)
{
    for (int i = 6; i <= 700; ++i)
        db->exec("INSERT INTO MAQUINAS (MAQCOD, PLACA, MAQDES) VALUES (?, ?, 'LOTE')", {i, QString("LOT%1").arg(i)});
    w->cxGrid1DBTableView1->setFetchSize(100);
    w->BBPesquisarClick();
    EXPECT_EQ(w->Panels[1]->text(), "700");
    EXPECT_LT(w->cxGrid1DBTableView1->linhasLidas(), 700);

    // Incremental search: a prefix no row has reads nothing further; a later row is found.
    w->cxGrid1->setFocusedColumn(1);
    const int antes = w->cxGrid1DBTableView1->linhasLidas();
    digitar(w->cxGrid1->view(), "ZZ");
    EXPECT_EQ(w->cxGrid1DBTableView1->linhasLidas(), antes);
    press(w->cxGrid1->view(), Qt::Key_Escape);
    digitar(w->cxGrid1->view(), "lot650");
    EXPECT_EQ(w->cxGrid1->focusedRecord().text("PLACA"), "LOT650");
    EXPECT_EQ(grade().size(), 700);
}

// Ctrl+End focuses the search's last row, read from the end of its statement (not chunk by
// chunk up to it), in the order shown; scrolling up reads the rows before it.
TEST_F(PesqMaqTest, CtrlEndFocusesTheLastVehicle)
{
    for (int i = 6; i <= 700; ++i)
        db->exec("INSERT INTO MAQUINAS (MAQCOD, PLACA, MAQDES) VALUES (?, ?, 'LOTE')", {i, QString("LOT%1").arg(i, 3, 10, QChar('0'))});
    auto *lista = w->cxGrid1DBTableView1;
    lista->setFetchSize(100);
    w->show();
    w->BBPesquisarClick();
    // The lowest plate, from the whole ascending order: the last row of the descending one.
    w->cxGrid1->sortBy("PLACA", Qt::AscendingOrder);
    const qint64 menorPlaca = grade().first();
    const struct {
        const char *ordem;
        std::function<void()> ordenar;
        qint64 ultimo;
    } casos[] = {
        {"the key", [&] { w->cxGrid1->clearSorting(); }, 700},
        {"plate, descending", [&] { w->cxGrid1->sortBy("PLACA", Qt::DescendingOrder); }, menorPlaca},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.ordem);
        c.ordenar();
        QApplication::processEvents();
        QKeyEvent fim(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
        QCoreApplication::sendEvent(w->cxGrid1->view(), &fim);
        EXPECT_EQ(w->cxGrid1->focusedRecord().integer("MAQCOD"), c.ultimo);
        EXPECT_LE(lista->linhasLidas(), 200) << "the end only";
        EXPECT_EQ(w->Panels[1]->text(), "700");
        for (int i = 0; i < 3; ++i) {
            w->cxGrid1->view()->scrollToTop();
            QApplication::processEvents();
        }
        EXPECT_GT(lista->rowCount(), 150);
        EXPECT_EQ(lista->value(lista->index(lista->rowCount() - 1, 0), "MAQCOD").toLongLong(), c.ultimo);
    }
    // Ctrl+Home: the first row again, the whole order read from its start.
    QKeyEvent inicio(QEvent::KeyPress, Qt::Key_Home, Qt::ControlModifier);
    QCoreApplication::sendEvent(w->cxGrid1->view(), &inicio);
    EXPECT_EQ(w->cxGrid1->focusedIndex().row(), 0);
    const Codigos todos = grade();
    ASSERT_EQ(todos.size(), 700);
    EXPECT_EQ(todos.last(), menorPlaca);
}

TEST_F(PesqMaqTest, PrintOrderFollowsTheHighestSortedPosition)
{
    w->BBPesquisarClick();
    EXPECT_EQ(impresso(), (QStringList{"1", "2", "3", "4", "5"}));

    w->cxGrid1->sortBy("PLACA", Qt::DescendingOrder);
    EXPECT_EQ(impresso("PLACA"), (QStringList{"XABC999", "GHI_012", "G1I9012", "DEF5678", "ABC1234"}));

    // Description (position 7) decides over plate (position 2), whatever the sort index and
    // wherever the user dragged the columns.
    w->cxGrid1->sortBy("MAQDES", Qt::DescendingOrder, frota::ui::DataGrid::SortMode::Add);
    QHeaderView *cabecalho = w->cxGrid1->view()->header();
    cabecalho->moveSection(cabecalho->visualIndex(1), cabecalho->count() - 1);
    EXPECT_EQ(impresso("MAQDES"),
              (QStringList{"UNO MILLE", "PICK-UP D'AGUA", "MOTO", "CARRO DE PASSEIO", "CAMINHAO BAU 50%"}));
    w->cxGrid1->clearSorting();
    w->cxGrid1->sortBy("MAQDES", Qt::AscendingOrder);
    w->cxGrid1->sortBy("PLACA", Qt::DescendingOrder, frota::ui::DataGrid::SortMode::Add);
    EXPECT_EQ(impresso("MAQDES").first(), "CAMINHAO BAU 50%");

    // The ownership text orders by its expression.
    w->cxGrid1->clearSorting();
    w->cxGrid1->sortBy("IMOBILIZADO", Qt::DescendingOrder);
    const QStringList situacoes = impresso("IMOBILIZADO");
    EXPECT_EQ(situacoes.first(), "Terceiro");
    EXPECT_EQ(situacoes.last(), "Cliente");

    w->cxGrid1->clearSorting();
    EXPECT_EQ(impresso(), (QStringList{"1", "2", "3", "4", "5"}));
}

TEST_F(PesqMaqTest, PrintingUsesTheLastCompletedSearch)
{
    // Before any search: every vehicle, while the grid is still empty.
    EXPECT_EQ(impresso(), (QStringList{"1", "2", "3", "4", "5"}));
    EXPECT_EQ(w->cxGrid1->rowCount(), 0);

    w->Edit2->setText("abc");
    w->BBPesquisarClick();
    w->Edit1->setText("x");
    w->BBPesquisarClick();
    EXPECT_EQ(impresso(), (QStringList{"1", "2"}));
}

TEST_F(PesqMaqTest, FleetListReadsBackFromItsPdf)
{
    // Another company was open in the report module: the list names the current one.
    dmPrint->AbrirEmpresa(2);
    w->Edit5->setText("uno");
    w->BBPesquisarClick();
    w->cxGrid1->sortBy("PLACA", Qt::AscendingOrder);

    const QString arquivo = db->home().file("frota.pdf");
    int dialogos = 0;
    ui->onDialog = [&](QDialog *d) {
        auto *saida = qobject_cast<TFrm_Imp_Padrao_Geral *>(d);
        if (!saida)
            return int(QDialog::Rejected);
        ++dialogos;
        EXPECT_EQ(saida->parentWidget(), w.get());
        EXPECT_TRUE(saida->PP_Relatorio->showPrintDialog());
        EXPECT_EQ(saida->PP_Relatorio->deviceType(), frota::report::DeviceType::Screen);
        d->show();
        ui->fileNames.push_back(arquivo);
        ui->answers.push_back(false);   // do not open the written file
        saida->btn1Click();
        return d->result();
    };
    w->cxButton1Click();
    ASSERT_EQ(dialogos, 1);
    const QString texto = frota::test::pdfText(arquivo);
    ASSERT_FALSE(texto.isEmpty()) << ui->lastMessage().toStdString();
    EXPECT_TRUE(texto.contains("Relatorio de Frota"));
    EXPECT_TRUE(texto.contains("Trevo Transportes"));
    EXPECT_FALSE(texto.contains("Outra Empresa"));
    for (const char *legenda : {"Placa", "Descrição", "Modelo", "Ano", "Marca", "Cor", "Status"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(legenda))) << legenda;
    EXPECT_TRUE(texto.contains("UNO MILLE"));
    EXPECT_TRUE(texto.contains("BRANCO"));
    EXPECT_TRUE(texto.contains("VENDIDO"));
    EXPECT_FALSE(texto.contains("ABC1234"));
    EXPECT_LT(texto.indexOf("G1I9012"), texto.indexOf("XABC999"));
    const QRegularExpression quantidade("QUANTIDADE DE VEICULOS\\s+2\\b");
    EXPECT_TRUE(texto.contains(quantidade)) << texto.toStdString();
    EXPECT_EQ(frota::test::pdfPages(arquivo), 1);
}

TEST_F(PesqMaqTest, FleetListPrintsLongTextsWhole)
{
    db->exec("INSERT INTO MODELOS (MAQMOD, MODDES) VALUES (9, 'ACCELO 1016 CABINE ESTENDIDA')");
    db->exec("INSERT INTO MAQMARCA (MARCAS, MARDES) VALUES (9, 'MERCEDES-BENZ DO BRASIL')");
    db->exec("INSERT INTO MAQUINAS_STATUS (MAQSTAID, MAQSTADE) VALUES (9, 'EM MANUTENCAO PROLONGADA')");
    db->exec("INSERT INTO MAQUINAS (MAQCOD, PLACA, MAQDES, MAQMOD, MARCAS, MAQCOR, STATUS, SITUAC) VALUES "
             "(9, 'SPX1A23', 'CAMINHAO BAU REFRIGERADO ENTREGAS NOTURNAS', 9, 9, 2, 9, 'P')");
    w->BBPesquisarClick();
    ASSERT_TRUE(w->PrepararRelatorio());
    const QString arquivo = db->home().file("frota.pdf");
    ASSERT_TRUE(w->ppReport1->exportPdf(arquivo)) << w->ppReport1->errorString().toStdString();
    const QString texto = frota::test::pdfDrawnText(arquivo);
    for (const char *inteiro : {"CAMINHAO BAU REFRIGERADO ENTREGAS NOTURNAS", "ACCELO 1016 CABINE ESTENDIDA",
                                "MERCEDES-BENZ DO BRASIL", "EM MANUTENCAO PROLONGADA", "CAMINHAO BAU 50%"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(inteiro))) << inteiro << "\n" << texto.toStdString();
}

TEST_F(PesqMaqTest, EmptyResultPrintsNothing)
{
    w->Edit2->setText("NINGUEM");
    w->BBPesquisarClick();
    ui->onDialog = [&](QDialog *d) {
        auto *saida = qobject_cast<TFrm_Imp_Padrao_Geral *>(d);
        if (!saida)
            return int(QDialog::Rejected);
        d->show();
        ui->fileNames.push_back(db->home().file("vazio.pdf"));
        saida->btn1Click();
        return d->result();
    };
    w->cxButton1Click();
    EXPECT_EQ(ui->lastMessage(), "Não Existem Dados Para Serem Impresos...");
    EXPECT_FALSE(QFileInfo::exists(db->home().file("vazio.pdf")));
}

TEST_F(PesqMaqTest, ADatabaseFailureLeavesTheWindowUsable)
{
    w->Edit2->setText("abc");
    w->BBPesquisarClick();
    // A statement over the procedure's limit is refused with its reason.
    w->Edit9->setText(QString(7000, QLatin1Char('x')));
    w->BBPesquisarClick();
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_TRUE(ui->lastMessage().contains("7000"));
    EXPECT_EQ(impresso(), (QStringList{"1", "2"}));
    w->Edit9->clear();
    EXPECT_EQ(pesquisar(), (Codigos{1, 2}));
}

// Whatever is typed into a text criterion stays a text inside its pattern: the statement keeps
// its structure in every box, for the grid and for the printed list, and a text that holds
// quotes, comment marks or a semicolon finds exactly the rows that contain it.
TEST_F(PesqMaqTest, TypedTextNeverChangesTheStatementInAnyBox)
{
    // Each box's column of vehicle 4 holds the hostile text among other letters.
    const QString perigoso = QStringLiteral("a' OR '1'='1'; DELETE FROM MAQUINAS; -- /* x");
    db->exec("INSERT INTO MAQMARCA (MARCAS, MARDES) VALUES (9, ?)", {"M" + perigoso});
    db->exec("INSERT INTO MODELOS (MAQMOD, MODDES) VALUES (9, ?)", {"O" + perigoso});
    db->exec("INSERT INTO MAQUINAS_TIPO (MAQTIPID, MAQTIPDE) VALUES (9, ?)", {"T" + perigoso});
    db->exec("INSERT INTO MAQUINAS_STATUS (MAQSTAID, MAQSTADE) VALUES (9, ?)", {"S" + perigoso});
    db->exec("UPDATE MAQUINAS SET PLACA = 'P''; --', CHASSI = ?, MAQDES = ?, MARCAS = 9, MAQMOD = 9, MAQTIP = 9, "
             "STATUS = 9 WHERE MAQCOD = 4",
             {"C" + perigoso, "D" + perigoso});

    const std::vector<std::pair<const char *, QLineEdit *>> caixas = {
        {"Placa", w->Edit2}, {"Chassi", w->Edit3}, {"Marca", w->Edit4}, {"Modelo", w->Edit5},
        {"Tipo", w->Edit7},  {"Status", w->Edit8}, {"Descricao", w->Edit9}};
    struct Caso {
        QString texto;
        Codigos esperado;         // in the plate box
        Codigos esperadoOutras;   // in the other boxes
    };
    const std::vector<Caso> casos = {
        {QStringLiteral("x' OR '1'='1"), {}, {}},
        {QStringLiteral("' OR 1=1 --"), {}, {}},
        {QStringLiteral("%' OR PLACA LIKE '%"), {}, {}},
        {QStringLiteral("\\' OR 1=1 --"), {}, {}},
        {QStringLiteral("' UNION SELECT MAQCOD,MAQDES,PLACA,CHASSI,MAQANO,CORDES,MARDES,MODDES,MAQTIPDE,MAQSTADE,"
                        "DATCOM,VALCOM,ODOMETRO,ODOMARC,DATVEN,VALVEN,SITUAC FROM MAQUINAS --"),
         {},
         {}},
        {QStringLiteral("*/ OR 1=1 /*"), {}, {}},
        {QStringLiteral("x\r\nOR 1=1"), {}, {}},
        {QStringLiteral("a\u02BC OR \u02BC1\u02BC=\u02BC1"), {}, {}},   // modifier-letter apostrophes
        // The texts as stored: found, and only where they are.
        {QStringLiteral("'; --"), {4}, {}},
        {QStringLiteral("'; DELETE FROM MAQUINAS; --"), {}, {4}},
        {perigoso, {}, {4}},
    };
    for (const auto &[nome, caixa] : caixas) {
        for (const Caso &c : casos) {
            SCOPED_TRACE(std::string(nome) + ": " + c.texto.toStdString());
            w->FormShow();
            caixa->setText(c.texto);
            const Codigos esperado = caixa == w->Edit2 ? c.esperado : c.esperadoOutras;
            EXPECT_EQ(pesquisar(), esperado);
            EXPECT_TRUE(ui->messages.empty()) << ui->lastMessage().toStdString();
            ui->clear();
            QStringList impressos;
            for (const qlonglong codigo : esperado)
                impressos << QString::number(codigo);
            EXPECT_EQ(impresso(), impressos);
        }
    }
    EXPECT_EQ(count("MAQUINAS"), 5);
}

// A pasted text that no literal can carry (a NUL, a broken character) is refused with a message;
// the previous result and the statement stay as they were.
TEST_F(PesqMaqTest, TextThatCannotBeQuotedIsRefusedWithAMessage)
{
    w->FormShow();
    const Codigos todos = pesquisar();
    ASSERT_FALSE(todos.isEmpty());
    const QString comando = w->Memo1->toPlainText();
    for (const QString &texto : {QStringLiteral("AB") + QChar(0) + QStringLiteral("' OR 1=1 --"),
                                 QStringLiteral("AB") + QChar(0xD800) + QStringLiteral("'")}) {
        w->Edit2->setText(texto);
        ui->clear();
        EXPECT_EQ(pesquisar(), todos);
        ASSERT_EQ(ui->messages.size(), 1u);
        EXPECT_TRUE(ui->lastMessage().contains(QStringLiteral("caracteres inválidos"))) << ui->lastMessage().toStdString();
        EXPECT_EQ(w->Memo1->toPlainText(), comando);
    }
    EXPECT_EQ(count("MAQUINAS"), 5);
}

// At 1024 x 768 the grid's chassis column shows a 17-character chassis number whole, as the
// item's text area lays it out (no "…" at its end).
TEST_F(PesqMaqTest, TheChassisColumnHoldsAWholeChassisNumber)
{
    db->exec("UPDATE MAQUINAS SET CHASSI = '9BWAG45U0MT001234' WHERE MAQCOD = 1");
    w->resize(1024, 768);
    pesquisar();
    auto *vista = w->cxGrid1->findChild<QTreeView *>();
    ASSERT_TRUE(vista);
    const int coluna = w->cxGrid1->columnIndex("CHASSI");
    const int margem = 2 * (vista->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, vista) + 1);
    const int largura = vista->columnWidth(coluna) - margem;
    for (const QString chassi : {"9BWAG45U0MT001234", "9BWZZZ377VT004251", "9C2KC1670AR000001"}) {
        EXPECT_EQ(vista->fontMetrics().elidedText(chassi, Qt::ElideRight, largura), chassi)
            << chassi.toStdString() << " em " << largura << " pixels";
    }
}
