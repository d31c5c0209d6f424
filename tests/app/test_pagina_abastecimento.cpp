// The fuel page as a user drives it: the list with its filter, footer and groups; the entry
// panel with the last reading, the odometer messages, the checks before saving, saving,
// changing and deleting through the database; and the reports.

#include <gtest/gtest.h>
#include <functional>
#include <set>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeView>
#include <QStyle>
#include <QStyleOption>

#include "AppFixture.h"
#include "Padrao/ContextoLogin.h"
#include "Padrao/UDM1.h"
#include "app/Acesso.h"
#include "app/PaginaAbastecimento.h"
#include "app/Principal.h"
#include "core/Currency.h"
#include "platform/report/Report.h"
#include "platform/ui/CurrencyEdit.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DateBox.h"
#include "platform/ui/ReportPreview.h"
#include "platform/ui/SqlRowModel.h"
#include "support/CurrencyLiteral.h"
#include "support/Modal.h"
#include "support/PlanoConsulta.h"
#include "support/Programs.h"
#include "support/ReportReaders.h"

using frota::Currency;
using frota::test::AppFixture;
using frota::ui::MsgIcon;

namespace {

class PaginaAbastecimentoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        f.exec("INSERT INTO EMPRESA (EMPCODIGO, EMPFANTASIA) VALUES (1, 'Loja Um'), (2, 'Loja Dois')");
        f.exec("INSERT INTO USUARIO (USUCOD, USUARIO, USUSENHA, ATIVO) VALUES (1, 'ANA', '1', 'S')");
        f.exec("INSERT INTO USUARIO_EMPRESA (USUCOD, EMPCODIGO) VALUES (1, 1)");
        direitos("S", "S", "S", "S", "S");
        f.exec("INSERT INTO MAQUINAS (MAQCOD, PLACA, MAQDES, STATUS) VALUES "
               "(1, 'ABC1D23', 'Gol branco', 1), (2, 'XYZ9K88', 'Caminhão baú', 1)");
        f.exec("INSERT INTO TIPO_LANC_VEICULO (TIPLAN, DESLAN, MODALI) VALUES (1, 'Gasolina', 'C'), (2, 'Diesel', 'C')");
        f.exec("INSERT INTO CLIENTE (CLIECODIGO, CLIENOME, TIPCAD, CLIESITUACAO) VALUES "
               "(1, 'Posto Central', 2, 'L'), (2, 'Posto D''Ávila', 2, 'L')");
        f.exec("INSERT INTO FORMA_PAGTO (FORMPAG, FORMPAGTIPO) VALUES (1, 'Dinheiro'), (2, 'Cartão')");

        f.createWindows();
        w = f.principal.get();
        p = w->PaginaAbastecimento();
        // Handed over by a sibling program: user 1, company 1.
        NomeUsuario = QStringLiteral("00000000010000000001ANA");
        w->show();
        QApplication::processEvents();
    }

    void direitos(const char *acessa, const char *consulta, const char *incluir, const char *alterar, const char *excluir)
    {
        f.exec("DELETE FROM ACESSO");
        f.exec("INSERT INTO ACESSO (USUCOD, MODULO, USUACESSA, CONSULT, INCLUIR, ALTERAR, EXCLUIR) VALUES (1, 64, ?, ?, ?, ?, ?)",
               {acessa, consulta, incluir, alterar, excluir});
        // Rights are read once per login: these take effect as at the next login.
        EsquecerDireitos();
    }

    // A supply saved earlier, with bookings when asked; returns its code.
    int lancamento(int veiculo, const QString &data, const char *km, const char *ultima = "0", int empresa = 1,
                   int combustivel = 1, QVariant fornecedor = 1, int forma = 1, const char *qtd = "40",
                   const char *total = "200", const char *media = "0", bool reservas = true)
    {
        f.exec("INSERT INTO CONSUMO_VEICULOS (EMPCOD, TIPLAN, CONDAT, CODVEI, CODCON, CODTIP, TIPPAG, USUCOD, QUALTR, VALUNI, "
               "VALTOT, KMRODA, ULTKMR, ENTREV, MEDKMR) VALUES (?, 'A', ?, ?, ?, ?, ?, 1, ?, 5, ?, ?, ?, ?, ?)",
               {empresa, data, veiculo, fornecedor, combustivel, forma, C(qtd).toVariant(), C(total).toVariant(),
                C(km).toVariant(), C(ultima).toVariant(), (C(km) - C(ultima)).toVariant(), C(media).toVariant()});
        const int cod = f.value("select max(CODIGO) from CONSUMO_VEICULOS").toInt();
        if (reservas) {
            f.exec("INSERT INTO CAIXA_FRENTE (EMPCODIGO, CAITIP, CAIDAT) VALUES (?, 'ABASTECIMENTO', ?)", {empresa, data});
            f.exec("INSERT INTO TIT_PAG (EMPCODIGO, TITPAGDATEMI) VALUES (?, ?)", {empresa, data});
            f.exec("UPDATE CONSUMO_VEICULOS SET CODCAI=(select max(CAICOD) from CAIXA_FRENTE), "
                   "TITPAG=(select max(TITPAG) from TIT_PAG) WHERE CODIGO=?", {cod});
        }
        return cod;
    }

    // Opens the fuel page as the navigation item does.
    void abrirPagina()
    {
        w->dxNavBar1Item1Click();
        QApplication::processEvents();
    }

    void enter(QWidget *alvo)
    {
        QKeyEvent k(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QApplication::sendEvent(alvo, &k);
    }
    // The user leaves a box for the next one.
    void sair(QWidget *caixa)
    {
        caixa->setFocus();
        QFocusEvent e(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(caixa, &e);
    }
    void escolher(QComboBox *c, const QString &texto)
    {
        const int i = c->findText(texto);
        ASSERT_GE(i, 0) << texto.toStdString();
        c->setCurrentIndex(i);
    }
    // Loads the list with the filter boxes set as given.
    void filtrar(const QString &de, const QString &ate, const QString &busca)
    {
        p->cxDateEdit1->setText(de);
        p->cxDateEdit2->setText(ate);
        p->cxButtonEdit1->setText(busca);
        enter(p->cxButtonEdit1);
    }
    std::vector<int> codigosListados()
    {
        std::vector<int> r;
        frota::ui::SqlRowModel *m = p->ADOQAbastecimento;
        while (m->canFetchRows({}))
            m->fetchRows({});
        for (int i = 0; i < m->rowCount(); ++i)
            r.push_back(m->value(m->index(i, 0), "CODIGO").toInt());
        return r;
    }
    QString rodape(const char *campo) { return p->cxGrid1->footerText(p->cxGrid1->columnIndex(campo)); }

    // A new entry typed in full, as a user leaves each box.
    void novoCompleto(const char *odometro = "1500", const QString &data = QStringLiteral("10/01/2024"))
    {
        p->dxBarButton1Click();
        p->cxDateEdit3->setText(data);
        escolher(p->cxComboBox1, "ABC1D23 - Gol branco");
        sair(p->cxComboBox1);
        escolher(p->cxComboBox2, "Posto D'Ávila");
        escolher(p->cxComboBox3, "Diesel");
        p->cxCurrencyEdit1->setText("40");
        sair(p->cxCurrencyEdit1);
        p->cxCurrencyEdit2->setText("5,789");
        sair(p->cxCurrencyEdit2);
        p->cxCurrencyEdit4->setText(odometro);
        sair(p->cxCurrencyEdit4);
        escolher(p->cxComboBox4, "Cartão");
        f.ui.clear();
    }

    AppFixture f;
    TFPrincipal *w = nullptr;
    TPaginaAbastecimento *p = nullptr;
};

// ---------------------------------------------------------------------------------------------
// List

TEST_F(PaginaAbastecimentoTest, OpeningThePageListsTodaysSuppliesOnly)
{
    abrirPagina();
    EXPECT_EQ(w->cxPageControl1->currentWidget(), p);
    EXPECT_TRUE(p->ListaAberta());
    // "De" is today: nothing yet.
    EXPECT_TRUE(p->cxGrid1->isShowingEmptyText());
}

TEST_F(PaginaAbastecimentoTest, FilterFooterAndGroups)
{
    const int a = lancamento(1, "2024-01-05", "1000", "0", 1, 1, 1, 1, "40", "200.10", "0");
    const int b = lancamento(2, "2024-01-10", "5000", "4000", 1, 2, 2, 2, "100.5", "600", "10");
    const int c = lancamento(1, "2024-01-20", "1400.5", "1000", 1, 1, QVariant(), 1, "30", "150", "13.3");
    lancamento(1, "2024-01-21", "1600", "1400.5", 2);   // another company
    abrirPagina();

    filtrar("", "", "");   // no dates: the company's every supply
    EXPECT_EQ(codigosListados(), (std::vector<int>{a, b, c}));
    EXPECT_EQ(p->cxGrid1->rowCount(), 3);
    EXPECT_EQ(rodape("CODIGO"), "3");
    EXPECT_EQ(rodape("QUALTR"), "170,5");
    EXPECT_EQ(rodape("VALTOT"), "950,10");
    EXPECT_EQ(rodape("ENTREV"), "2.400,5");
    EXPECT_EQ(rodape("MEDKMR"), "7,8");   // (0 + 10 + 13.3) / 3
    EXPECT_EQ(f.ui.messages.size(), 0u);

    filtrar("20/01/2024", "10/01/2024", "");   // "ate" before "De"
    EXPECT_TRUE(p->cxGrid1->isShowingEmptyText());
    EXPECT_EQ(rodape("CODIGO"), "0");
    EXPECT_EQ(f.ui.messages.size(), 0u);

    filtrar("06/01/2024", "", "g_l");   // "_" is any one character
    EXPECT_EQ(codigosListados(), (std::vector<int>{c}));
    filtrar("", "", "d'ávila");   // the apostrophe matches itself
    EXPECT_EQ(codigosListados(), (std::vector<int>{b}));
    // The entry without a supplier is listed with an empty supplier.
    filtrar("", "", "");
    p->cxGrid1->locate("CODIGO", c);
    EXPECT_EQ(p->cxGrid1->focusedValue("CLIENOME").toString(), "");

    // Grouped by fuel: each group with its sums, average and "Quant" count.
    p->cxGrid1->groupBy("DESLAN");
    frota::ui::SqlRowModel *m = p->ADOQAbastecimento;
    ASSERT_EQ(m->rowCount(), 2);   // Diesel, Gasolina
    const int colCodigo = p->cxGrid1->columnIndex("CODIGO");
    const int colQtd = p->cxGrid1->columnIndex("QUALTR");
    const int colTotal = p->cxGrid1->columnIndex("VALTOT");
    EXPECT_EQ(m->data(m->index(0, colCodigo)).toString(), "Quant 1");
    EXPECT_EQ(m->data(m->index(1, colCodigo)).toString(), "Quant 2");
    EXPECT_EQ(m->data(m->index(1, colQtd)).toString(), "70,0");
    EXPECT_EQ(m->data(m->index(1, colTotal)).toString(), "350,10");
    // A reload keeps the grouping, with the groups of the new filter.
    filtrar("10/01/2024", "", "");
    ASSERT_EQ(m->rowCount(), 2);
    EXPECT_EQ(m->data(m->index(1, colCodigo)).toString(), "Quant 1");
    EXPECT_EQ(m->data(m->index(1, colQtd)).toString(), "30,0");
    p->cxGrid1->ungroup();
    filtrar("", "", "");

    // A header click sorts: by plate, then code.
    p->cxGrid1->sortBy("PLACA", Qt::DescendingOrder);
    EXPECT_EQ(codigosListados(), (std::vector<int>{b, a, c}));
}

// The entry chosen stays chosen when the list is sorted, grouped or reloaded: Alterar and
// Excluir act on it, not on the first row.
TEST_F(PaginaAbastecimentoTest, SortingGroupingAndReloadingKeepTheChosenEntry)
{
    for (int i = 0; i < 5; ++i)
        lancamento(i % 2 + 1, QStringLiteral("2024-01-%1").arg(10 + i, 2, 10, QChar('0')), "1000", "0", 1, 1, 1, 1, "40",
                   "200", "0", false);
    abrirPagina();
    filtrar("", "", "");
    ASSERT_TRUE(p->cxGrid1->locate("CODIGO", 4));
    const std::function<void()> passos[] = {
        [&] { p->cxGrid1->sortBy("PLACA", Qt::DescendingOrder); },
        [&] { p->cxGrid1->sortBy("CONDAT", Qt::DescendingOrder); },
        [&] { p->cxGrid1->groupBy("PLACA"); },
        [&] { p->cxGrid1->ungroup(); },
        [&] { enter(p->cxButtonEdit1); },   // reloaded
    };
    for (const auto &passo : passos) {
        passo();
        EXPECT_EQ(p->cxGrid1->focusedValue("CODIGO").toInt(), 4);
    }
    p->dxBarButton2Click();   // Alterar
    EXPECT_EQ(p->CodAbastecimento, 4);
    p->cxButton2Click();
    f.ui.answers.push_back(true);
    p->dxBarButton3Click();   // Excluir
    EXPECT_EQ(f.value("select count(*) from CONSUMO_VEICULOS where CODIGO=4").toInt(), 0);
    EXPECT_EQ(f.value("select count(*) from CONSUMO_VEICULOS").toInt(), 4);
}

TEST_F(PaginaAbastecimentoTest, ListLoadNeedsTheConsultRight)
{
    lancamento(1, "2024-01-05", "1000");
    abrirPagina();
    filtrar("", "", "");
    const FiltroConsulta antes = p->FiltroAbastecimento;
    ASSERT_EQ(p->cxGrid1->rowCount(), 1);

    direitos("S", "N", "S", "S", "S");
    filtrar("01/02/2024", "", "");
    ASSERT_EQ(f.ui.messages.size(), 1u);
    EXPECT_EQ(f.ui.messages[0].text, "Usuário sem permissão para consultar os lançamentos!");
    EXPECT_EQ(f.ui.messages[0].icon, MsgIcon::Error);
    // The list and its filter stay as they were.
    EXPECT_EQ(p->FiltroAbastecimento.valores, antes.valores);
    EXPECT_EQ(p->cxGrid1->rowCount(), 1);

    // A report asks for the same right.
    p->RelatrioporVeiculo1Click();
    EXPECT_EQ(f.ui.lastMessage(), "Usuário sem permissão para consultar os lançamentos!");
}

TEST_F(PaginaAbastecimentoTest, FilterDateThatIsNoDateIsSaid)
{
    abrirPagina();
    f.ui.clear();
    filtrar("31/02/2024", "", "");
    EXPECT_EQ(f.ui.lastMessage(), "A data inicial informada é inválida!");
    filtrar("", "99/99/9999", "");
    EXPECT_EQ(f.ui.lastMessage(), "A data final informada é inválida!");
}

// ---------------------------------------------------------------------------------------------
// Entry panel

TEST_F(PaginaAbastecimentoTest, NewOpensAnEmptyPanelAndLocksThePage)
{
    abrirPagina();
    p->dxBarButton1Click();
    EXPECT_TRUE(EmEdicao);
    EXPECT_TRUE(p->dxLayoutControl1->isVisible());
    EXPECT_EQ(p->cxDateEdit3->date(), QDate::currentDate());
    EXPECT_EQ(p->cxComboBox1->currentIndex(), -1);
    EXPECT_TRUE(p->cxCurrencyEdit1->isEmpty());
    EXPECT_EQ(p->CodAbastecimento, 0);
    EXPECT_FALSE(p->dxLayoutControl2->isEnabled());
    EXPECT_FALSE(p->cxGrid1->isEnabled());
    EXPECT_FALSE(p->dxBarButton3->isEnabled());
    EXPECT_FALSE(w->cxCBLoja->isEnabled());
    // While open, the page items do nothing.
    w->dxNavBar1Item7Click();
    EXPECT_EQ(w->cxPageControl1->currentWidget(), p);

    p->cxButton2Click();
    EXPECT_FALSE(EmEdicao);
    EXPECT_FALSE(p->dxLayoutControl1->isVisible());
    EXPECT_TRUE(p->cxGrid1->isEnabled());

    direitos("S", "S", "N", "S", "S");
    p->dxBarButton1Click();
    EXPECT_FALSE(EmEdicao);
    ASSERT_FALSE(f.ui.messages.empty());
    EXPECT_EQ(f.ui.messages.back().text, "Usuário sem permissão!");
    EXPECT_EQ(f.ui.messages.back().icon, MsgIcon::Information);
}

TEST_F(PaginaAbastecimentoTest, PanelBoxesFormatsAndTabOrder)
{
    struct Caixa {
        frota::ui::CurrencyEdit *e;
        int decimais;
        const char *mascara;
        bool somenteLeitura;
    };
    for (const Caixa &c : {Caixa{p->cxCurrencyEdit1, 3, "0.000;-0.000", false}, Caixa{p->cxCurrencyEdit2, 3, "0.000;-0.000", false},
                           Caixa{p->cxCurrencyEdit3, 2, "0.00;-0.00", true}, Caixa{p->cxCurrencyEdit4, 1, "0.0;-0.0", false},
                           Caixa{p->cxCurrencyEdit5, 1, "0.0;-0.0", true}}) {
        EXPECT_EQ(c.e->decimals(), c.decimais) << c.e->objectName().toStdString();
        EXPECT_EQ(c.e->displayMask(), c.mascara);
        EXPECT_EQ(c.e->isReadOnly(), c.somenteLeitura);
        EXPECT_EQ(bool(c.e->focusPolicy() & Qt::TabFocus), !c.somenteLeitura);
    }
    EXPECT_TRUE(p->cxCurrencyEdit3->font().bold());
    EXPECT_TRUE(p->cxTextEdit1->isReadOnly());
    EXPECT_EQ(p->cxButton1->text(), "Confirmar");
    EXPECT_EQ(p->cxButton2->text(), "Cancelar");

    // Tab goes through the boxes in the panel's order, past the read-only ones.
    const QList<QWidget *> esperado{p->cxDateEdit3, p->cxComboBox1, p->cxComboBox2, p->cxComboBox3, p->cxCurrencyEdit1,
                                    p->cxCurrencyEdit2, p->cxCurrencyEdit4, p->cxComboBox4, p->cxButton1, p->cxButton2};
    QList<QWidget *> ordem;
    QWidget *w0 = p->cxDateEdit3;
    for (QWidget *x = w0; ordem.size() < esperado.size();) {
        if (esperado.contains(x) && (x->focusPolicy() & Qt::TabFocus) && !ordem.contains(x))
            ordem << x;
        x = x->nextInFocusChain();
        if (x == w0)
            break;
    }
    EXPECT_EQ(ordem, esperado);
}

TEST_F(PaginaAbastecimentoTest, LastReadingAndOdometerMessages)
{
    lancamento(1, "2024-01-05", "1000");
    abrirPagina();
    p->dxBarButton1Click();
    escolher(p->cxComboBox1, "ABC1D23 - Gol branco");
    sair(p->cxComboBox1);
    EXPECT_EQ(p->cxCurrencyEdit5->valueOrZero(), C("1000"));
    EXPECT_EQ(p->DataUltimoAbastecimento, QDate(2024, 1, 5));

    p->cxCurrencyEdit1->setText("40");
    p->cxCurrencyEdit4->setText("1000");
    sair(p->cxCurrencyEdit4);
    EXPECT_EQ(f.ui.lastMessage(), "Este odometro já foi informado!");
    EXPECT_EQ(w->focusWidget(), p->cxCurrencyEdit4);
    EXPECT_EQ(p->KmRodado, Currency());

    p->cxCurrencyEdit4->setText("999,9");
    sair(p->cxCurrencyEdit4);
    EXPECT_EQ(f.ui.lastMessage(), "O Odometro esta menor que a ultima leitura!");

    f.ui.clear();
    p->cxCurrencyEdit4->setText("2500");
    sair(p->cxCurrencyEdit4);
    ASSERT_EQ(f.ui.messages.size(), 1u);
    EXPECT_EQ(f.ui.messages[0].text,
              "Odometro esta com intervalo de 1500 que muito grande!!!\r Esta informação pode estar errada!!!");
    EXPECT_EQ(p->KmRodado, C("1500"));
    EXPECT_EQ(p->MediaConsumo, C("37.5"));
    EXPECT_EQ(p->cxTextEdit1->text(), "km Rodado 1.500,0 Média 37,5");

    // Leaving the quantity box recomputes the total and the average.
    f.ui.clear();
    p->cxCurrencyEdit2->setText("5,5");
    p->cxCurrencyEdit1->setText("30");
    sair(p->cxCurrencyEdit1);
    EXPECT_EQ(p->cxCurrencyEdit3->valueOrZero(), C("165"));
    EXPECT_EQ(p->MediaConsumo, C("50"));

    // The emptied odometer box: no distance, no average, no text, no message.
    f.ui.clear();
    p->cxCurrencyEdit4->clear();
    sair(p->cxCurrencyEdit4);
    EXPECT_TRUE(f.ui.messages.empty());
    EXPECT_EQ(p->KmRodado, Currency());
    EXPECT_EQ(p->MediaConsumo, Currency());
    EXPECT_TRUE(p->cxTextEdit1->text().isEmpty());

    // Without a vehicle the last reading is 0 and the previous date 01/01/2000.
    p->cxComboBox1->setCurrentIndex(-1);
    sair(p->cxComboBox1);
    EXPECT_EQ(p->cxCurrencyEdit5->valueOrZero(), Currency());
    EXPECT_EQ(p->DataUltimoAbastecimento, QDate(2000, 1, 1));
}

// After a refused odometer the user clicks "Cancelar": the focus going to the button does not
// check the box again, and the panel closes at the first click.
TEST_F(PaginaAbastecimentoTest, CancelAfterARefusedOdometerClosesThePanel)
{
    lancamento(1, "2024-01-05", "1000");
    abrirPagina();
    QApplication::setActiveWindow(w);
    for (const char *odometro : {"999,9", "1000"}) {
        SCOPED_TRACE(odometro);
        p->dxBarButton1Click();
        escolher(p->cxComboBox1, "ABC1D23 - Gol branco");
        sair(p->cxComboBox1);
        p->cxCurrencyEdit1->setText("40");
        p->cxCurrencyEdit4->setText(odometro);
        sair(p->cxCurrencyEdit4);   // refused: the message, the focus back in the box
        ASSERT_FALSE(f.ui.messages.empty());
        EXPECT_NE(f.ui.lastMessage().indexOf("odometro", 0, Qt::CaseInsensitive), -1) << f.ui.lastMessage().toStdString();
        ASSERT_EQ(QApplication::focusWidget(), p->cxCurrencyEdit4);
        f.ui.clear();

        // The click: the button takes the focus from the box, then is clicked.
        p->cxButton2->setFocus(Qt::MouseFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), p->cxButton2);
        p->cxButton2->click();
        EXPECT_TRUE(f.ui.messages.empty()) << f.ui.lastMessage().toStdString();
        EXPECT_FALSE(EmEdicao);
        EXPECT_FALSE(p->dxLayoutControl1->isVisible());
    }

    // Leaving the box for any other control still checks it.
    p->dxBarButton1Click();
    escolher(p->cxComboBox1, "ABC1D23 - Gol branco");
    sair(p->cxComboBox1);
    p->cxCurrencyEdit4->setText("999,9");
    p->cxCurrencyEdit4->setFocus();
    f.ui.clear();
    p->cxComboBox4->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(f.ui.lastMessage(), "O Odometro esta menor que a ultima leitura!");
    p->cxButton2Click();
}

// A vehicle saved in the vehicle register while an entry is open: the vehicle box is filled
// again with the new vehicle, and the vehicle already chosen in the panel stays chosen.
TEST_F(PaginaAbastecimentoTest, RefilledVehicleBoxKeepsTheChosenVehicle)
{
    abrirPagina();
    p->dxBarButton1Click();
    escolher(p->cxComboBox1, "XYZ9K88 - Caminhão baú");
    f.exec("INSERT INTO MAQUINAS (MAQCOD, PLACA, MAQDES, STATUS) VALUES (3, 'AAA0A00', 'Van', 1)");
    p->CarregarVeiculos();
    EXPECT_EQ(p->cxComboBox1->count(), 3);
    EXPECT_EQ(p->cxComboBox1->currentText(), "XYZ9K88 - Caminhão baú");

    // A chosen vehicle that left the list (no longer in use) leaves the box empty.
    f.exec("UPDATE MAQUINAS SET STATUS = 2 WHERE MAQCOD = 2");
    p->CarregarVeiculos();
    EXPECT_EQ(p->cxComboBox1->count(), 2);
    EXPECT_EQ(p->cxComboBox1->currentIndex(), -1);
}

struct Verificacao {
    const char *caso;
    std::function<void(TPaginaAbastecimento *)> estragar;
    const char *mensagem;
    std::function<QWidget *(TPaginaAbastecimento *)> foco;   // nullptr: focus unchanged
};

class Confirmacao : public PaginaAbastecimentoTest, public ::testing::WithParamInterface<Verificacao> {};

TEST_P(Confirmacao, RefusesInOrderWithMessageAndFocus)
{
    lancamento(1, "2024-01-10", "1000");
    abrirPagina();
    novoCompleto();
    const Verificacao v = GetParam();
    v.estragar(p);
    QWidget *antes = w->focusWidget();
    const int linhas = f.value("select count(*) from CONSUMO_VEICULOS").toInt();
    p->cxButton1Click();
    ASSERT_EQ(f.ui.messages.size(), 1u);
    EXPECT_EQ(f.ui.messages[0].text, QString::fromUtf8(v.mensagem));
    EXPECT_EQ(f.ui.messages[0].icon, MsgIcon::Information);
    EXPECT_EQ(w->focusWidget(), v.foco ? v.foco(p) : antes);
    EXPECT_TRUE(EmEdicao);
    EXPECT_EQ(f.value("select count(*) from CONSUMO_VEICULOS").toInt(), linhas);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, Confirmacao,
    ::testing::Values(
        // Every box empty: the first check wins.
        Verificacao{"TudoVazio",
                    [](TPaginaAbastecimento *p) {
                        p->cxDateEdit3->clear();
                        p->cxComboBox1->setCurrentIndex(-1);
                        p->cxCurrencyEdit1->clear();
                    },
                    "A data do abastecimento deve ser informada!", nullptr},
        Verificacao{"DataInvalida", [](TPaginaAbastecimento *p) { p->cxDateEdit3->setText("32/01/2024"); },
                    "A data do abastecimento informada é inválida!", [](TPaginaAbastecimento *p) -> QWidget * { return p->cxDateEdit3; }},
        Verificacao{"Veiculo",
                    [](TPaginaAbastecimento *p) {
                        p->cxComboBox1->setCurrentIndex(-1);
                        p->cxComboBox2->setCurrentIndex(-1);
                    },
                    "O Veiculo deve ser informado!", [](TPaginaAbastecimento *p) -> QWidget * { return p->cxComboBox1; }},
        Verificacao{"Fornecedor",
                    [](TPaginaAbastecimento *p) {
                        p->cxComboBox2->setCurrentIndex(-1);
                        p->cxComboBox3->setCurrentIndex(-1);
                    },
                    "O Fornecedor deve ser informado!", [](TPaginaAbastecimento *p) -> QWidget * { return p->cxComboBox2; }},
        Verificacao{"Combustivel",
                    [](TPaginaAbastecimento *p) {
                        p->cxComboBox3->setCurrentIndex(-1);
                        p->cxComboBox4->setCurrentIndex(-1);
                    },
                    "O Combustivel deve ser informado!", [](TPaginaAbastecimento *p) -> QWidget * { return p->cxComboBox3; }},
        Verificacao{"FormaPagto",
                    [](TPaginaAbastecimento *p) {
                        p->cxComboBox4->setCurrentIndex(-1);
                        p->cxCurrencyEdit1->clear();
                    },
                    "A Forma de Pagto deve ser informada!", [](TPaginaAbastecimento *p) -> QWidget * { return p->cxComboBox4; }},
        Verificacao{"Quantidade",
                    [](TPaginaAbastecimento *p) {
                        p->cxCurrencyEdit1->clear();
                        p->cxCurrencyEdit4->clear();
                    },
                    "A quantidade deve ser informada!", [](TPaginaAbastecimento *p) -> QWidget * { return p->cxCurrencyEdit1; }},
        Verificacao{"QuantidadeZero", [](TPaginaAbastecimento *p) { p->cxCurrencyEdit1->setText("0"); },
                    "A quantidade deve ser maior que zero(0)!", [](TPaginaAbastecimento *p) -> QWidget * { return p->cxCurrencyEdit1; }},
        Verificacao{"OdometroVazio",
                    [](TPaginaAbastecimento *p) {
                        p->cxCurrencyEdit4->clear();
                        p->cxCurrencyEdit2->clear();
                    },
                    "O Odometro deve ser maior que zero(0)!", [](TPaginaAbastecimento *p) -> QWidget * { return p->cxCurrencyEdit4; }},
        Verificacao{"OdometroNegativo", [](TPaginaAbastecimento *p) { p->cxCurrencyEdit4->setText("-5"); },
                    "O Odometro deve ser maior que zero(0)!", [](TPaginaAbastecimento *p) -> QWidget * { return p->cxCurrencyEdit4; }},
        Verificacao{"ValorUnitario",
                    [](TPaginaAbastecimento *p) {
                        p->cxCurrencyEdit2->clear();
                        p->cxDateEdit3->setText("01/01/2020");
                    },
                    "O Valor Unitário deve ser informado!", [](TPaginaAbastecimento *p) -> QWidget * { return p->cxCurrencyEdit2; }},
        Verificacao{"ValorUnitarioNegativo",
                    [](TPaginaAbastecimento *p) {
                        p->cxCurrencyEdit2->setText("-0,001");
                        p->cxDateEdit3->setText("01/01/2020");
                    },
                    "O Valor Unitário não pode ser negativo!", [](TPaginaAbastecimento *p) -> QWidget * { return p->cxCurrencyEdit2; }},
        Verificacao{"DataAnterior", [](TPaginaAbastecimento *p) { p->cxDateEdit3->setText("09/01/2024"); },
                    "Já existe um lançamento com a data 10/01/2024 que é posterior a que você esta informando!",
                    [](TPaginaAbastecimento *p) -> QWidget * { return p->cxDateEdit3; }}),
    [](const ::testing::TestParamInfo<Verificacao> &i) { return std::string(i.param.caso); });

TEST_F(PaginaAbastecimentoTest, ConfirmSavesThroughTheProcedureAndShowsTheEntry)
{
    const int anterior = lancamento(1, "2024-01-10", "1000");
    abrirPagina();
    p->cxDateEdit1->clear();
    novoCompleto("1500", "10/01/2024");   // the same day as the previous supply passes
    EXPECT_EQ(p->cxCurrencyEdit3->valueOrZero(), C("231.56"));
    enter(p->cxComboBox4);   // Enter in the payment box confirms

    EXPECT_TRUE(f.ui.messages.empty()) << f.ui.lastMessage().toStdString();
    EXPECT_FALSE(EmEdicao);
    EXPECT_FALSE(p->dxLayoutControl1->isVisible());
    const int novo = f.value("select max(CODIGO) from CONSUMO_VEICULOS").toInt();
    ASSERT_GT(novo, anterior);
    EXPECT_EQ(p->CodAbastecimento, novo);
    EXPECT_EQ(p->cxGrid1->focusedValue("CODIGO").toInt(), novo);

    EXPECT_EQ(f.value("select CODVEI || '/' || CODCON || '/' || CODTIP || '/' || TIPPAG || '/' || CONDAT from CONSUMO_VEICULOS "
                      "where CODIGO=?", {novo}).toString(),
              "1/2/2/2/2024-01-10");
    EXPECT_EQ(Currency::fromVariant(f.value("select VALTOT from CONSUMO_VEICULOS where CODIGO=?", {novo})), C("231.56"));
    EXPECT_EQ(Currency::fromVariant(f.value("select ENTREV from CONSUMO_VEICULOS where CODIGO=?", {novo})), C("500"));
    EXPECT_EQ(Currency::fromVariant(f.value("select MEDKMR from CONSUMO_VEICULOS where CODIGO=?", {novo})), C("12.5"));
    EXPECT_EQ(Currency::fromVariant(f.value("select TITPAGVALOR from TIT_PAG T join CONSUMO_VEICULOS C on C.TITPAG=T.TITPAG "
                                            "where C.CODIGO=?", {novo})),
              C("231.56"));
    EXPECT_EQ(f.value("select count(*) from CAIXA_FRENTE X join CONSUMO_VEICULOS C on C.CODCAI=X.CAICOD where C.CODIGO=?",
                      {novo}).toInt(), 1);
}

TEST_F(PaginaAbastecimentoTest, ZeroUnitPriceOfTheCompanysOwnTankIsSaved)
{
    lancamento(1, "2024-01-10", "1000");
    abrirPagina();
    p->cxDateEdit1->clear();
    novoCompleto("1500");
    p->cxCurrencyEdit2->setText("0");
    sair(p->cxCurrencyEdit2);
    EXPECT_EQ(p->cxCurrencyEdit3->valueOrZero(), C("0"));
    p->cxButton1Click();
    EXPECT_TRUE(f.ui.messages.empty()) << f.ui.lastMessage().toStdString();
    EXPECT_FALSE(EmEdicao);
    const int novo = f.value("select max(CODIGO) from CONSUMO_VEICULOS").toInt();
    EXPECT_EQ(p->cxGrid1->focusedValue("CODIGO").toInt(), novo);
    EXPECT_EQ(Currency::fromVariant(f.value("select VALUNI from CONSUMO_VEICULOS where CODIGO=?", {novo})), C("0"));
    EXPECT_EQ(Currency::fromVariant(f.value("select VALTOT from CONSUMO_VEICULOS where CODIGO=?", {novo})), C("0"));
}

TEST_F(PaginaAbastecimentoTest, RefusedSaveKeepsThePanelAndItsValues)
{
    lancamento(1, "2024-01-10", "1000");
    abrirPagina();
    novoCompleto("1500");
    // Meanwhile another workstation saves a supply of the vehicle at 2000 km.
    lancamento(1, "2024-01-10", "2000", "1000");
    p->cxButton1Click();
    ASSERT_EQ(f.ui.messages.size(), 1u);
    EXPECT_EQ(f.ui.messages[0].text, "O Odometro deve ser maior que a ultima leitura deste veiculo (2.000,0)!");
    EXPECT_TRUE(EmEdicao);
    EXPECT_TRUE(p->dxLayoutControl1->isVisible());
    EXPECT_EQ(p->cxCurrencyEdit4->valueOrZero(), C("1500"));
    EXPECT_EQ(p->cxComboBox2->currentText(), "Posto D'Ávila");
    EXPECT_EQ(f.value("select count(*) from CONSUMO_VEICULOS").toInt(), 2);
}

TEST_F(PaginaAbastecimentoTest, ChangeFillsThePanelAndRewritesTheEntry)
{
    lancamento(1, "2024-01-05", "1000");
    const int alvo = lancamento(1, "2024-01-10", "1380", "1000", 1, 2, 2, 2, "30", "150", "12.7");
    abrirPagina();
    filtrar("", "", "");
    p->cxGrid1->locate("CODIGO", alvo);
    p->dxBarButton2Click();
    ASSERT_TRUE(EmEdicao);
    EXPECT_EQ(p->CodAbastecimento, alvo);
    EXPECT_EQ(p->cxDateEdit3->text(), "10/01/2024");
    EXPECT_EQ(p->cxComboBox1->currentText(), "ABC1D23 - Gol branco");
    EXPECT_EQ(p->cxComboBox2->currentText(), "Posto D'Ávila");
    EXPECT_EQ(p->cxComboBox3->currentText(), "Diesel");
    EXPECT_EQ(p->cxComboBox4->currentText(), "Cartão");
    EXPECT_EQ(p->cxCurrencyEdit1->text(), "30,000");
    EXPECT_EQ(p->cxCurrencyEdit4->text(), "1380,0");
    EXPECT_EQ(p->cxCurrencyEdit5->text(), "1000,0");
    EXPECT_EQ(p->cxTextEdit1->text(), "km rodado 380 Média 12,7");
    EXPECT_EQ(p->DataUltimoAbastecimento, QDate(2024, 1, 5));

    const int caixas = f.value("select count(*) from CAIXA_FRENTE").toInt();
    p->cxCurrencyEdit1->setText("38");
    sair(p->cxCurrencyEdit1);
    p->cxButton1Click();
    EXPECT_TRUE(f.ui.messages.empty()) << f.ui.lastMessage().toStdString();
    EXPECT_FALSE(EmEdicao);
    EXPECT_EQ(Currency::fromVariant(f.value("select QUALTR from CONSUMO_VEICULOS where CODIGO=?", {alvo})), C("38"));
    EXPECT_EQ(Currency::fromVariant(f.value("select MEDKMR from CONSUMO_VEICULOS where CODIGO=?", {alvo})), C("10"));
    EXPECT_EQ(f.value("select count(*) from CONSUMO_VEICULOS").toInt(), 2);
    EXPECT_EQ(f.value("select count(*) from CAIXA_FRENTE").toInt(), caixas);
    EXPECT_EQ(p->cxGrid1->focusedValue("CODIGO").toInt(), alvo);

    // The only entry of a vehicle: nothing below it, so the last reading is 0.
    const int unico = lancamento(2, "2024-01-12", "5000");
    filtrar("", "", "");
    p->cxGrid1->locate("CODIGO", unico);
    p->dxBarButton2Click();
    escolher(p->cxComboBox1, "XYZ9K88 - Caminhão baú");
    sair(p->cxComboBox1);
    EXPECT_EQ(p->cxCurrencyEdit5->valueOrZero(), Currency());
    p->cxButton2Click();

    direitos("S", "S", "S", "N", "S");
    p->dxBarButton2Click();
    EXPECT_FALSE(EmEdicao);
    EXPECT_EQ(f.ui.messages.back().text, "Usuário sem permissão!");
    EXPECT_EQ(f.ui.messages.back().icon, MsgIcon::Error);
}

TEST_F(PaginaAbastecimentoTest, DeleteRemovesTheBookingsAndPositions)
{
    const int a = lancamento(1, "2024-01-05", "1000");
    const int b = lancamento(1, "2024-01-06", "1100");
    const int c = lancamento(1, "2024-01-07", "1200", "0", 1, 1, 1, 1, "40", "200", "0", false);   // no bookings
    abrirPagina();
    filtrar("", "", "");

    // "No" keeps everything.
    p->cxGrid1->locate("CODIGO", a);
    f.ui.answers = {false};
    p->dxBarButton3Click();
    EXPECT_EQ(f.ui.questions, QStringList{"Deseja mesmo excluir este Lançamento?"});
    EXPECT_EQ(f.ui.questionTitles, QStringList{"Confirmar"});
    EXPECT_EQ(f.value("select count(*) from CONSUMO_VEICULOS").toInt(), 3);

    // The first row: the list comes back on the next one.
    const QVariant caixa = f.value("select CODCAI from CONSUMO_VEICULOS where CODIGO=?", {a});
    const QVariant titulo = f.value("select TITPAG from CONSUMO_VEICULOS where CODIGO=?", {a});
    p->dxBarButton3Click();
    EXPECT_EQ(f.value("select count(*) from CONSUMO_VEICULOS where CODIGO=?", {a}).toInt(), 0);
    EXPECT_EQ(f.value("select count(*) from CAIXA_FRENTE where CAICOD=?", {caixa}).toInt(), 0);
    EXPECT_EQ(f.value("select count(*) from TIT_PAG where TITPAG=?", {titulo}).toInt(), 0);
    EXPECT_EQ(f.value("select count(*) from CAIXA_FRENTE").toInt(), 1);
    EXPECT_EQ(p->cxGrid1->focusedValue("CODIGO").toInt(), b);

    // The last row, without bookings: deleted all the same; the list comes back on the row before.
    p->cxGrid1->locate("CODIGO", c);
    p->dxBarButton3Click();
    EXPECT_EQ(f.value("select count(*) from CONSUMO_VEICULOS where CODIGO=?", {c}).toInt(), 0);
    EXPECT_EQ(p->cxGrid1->focusedValue("CODIGO").toInt(), b);
    EXPECT_EQ(codigosListados(), (std::vector<int>{b}));

    direitos("S", "S", "S", "S", "N");
    p->dxBarButton3Click();
    EXPECT_EQ(f.ui.messages.back().text, "Usuário sem permissão!");
    EXPECT_EQ(f.ui.messages.back().icon, MsgIcon::Error);
    EXPECT_EQ(f.value("select count(*) from CONSUMO_VEICULOS").toInt(), 1);
}

// ---------------------------------------------------------------------------------------------
// Keyboard

TEST_F(PaginaAbastecimentoTest, DeleteIsAnsweredYesWithEnter)
{
    const int a = lancamento(1, "2024-01-05", "1000");
    const int b = lancamento(1, "2024-01-06", "1100");
    abrirPagina();
    filtrar("", "", "");
    p->cxGrid1->locate("CODIGO", a);
    {
        frota::test::RealUiServices reais;
        QString pergunta;
        frota::test::onNextModal([&](QWidget *caixa) {
            pergunta = caixa->windowTitle();
            frota::test::typeKey(caixa, Qt::Key_Return, QStringLiteral("\r"));
        });
        p->dxBarButton3Click();
        EXPECT_EQ(pergunta, "Confirmar");
    }
    EXPECT_EQ(f.value("select count(*) from CONSUMO_VEICULOS where CODIGO=?", {a}).toInt(), 0);
    EXPECT_EQ(codigosListados(), (std::vector<int>{b}));
}

TEST_F(PaginaAbastecimentoTest, LookUpBoxesPickTheItemAsTheUserTypes)
{
    abrirPagina();
    p->dxBarButton1Click();
    const struct {
        QComboBox *caixa;
        const char *digitado;
        const char *escolhido;
    } casos[] = {
        {p->cxComboBox1, "XYZ9K88 - C", "XYZ9K88 - Caminhão baú"},
        {p->cxComboBox2, "posto d", "Posto D'Ávila"},
        {p->cxComboBox3, "g", "Gasolina"},
        {p->cxComboBox4, "di", "Dinheiro"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.digitado);
        for (QChar ch : QString::fromUtf8(c.digitado)) {
            QKeyEvent k(QEvent::KeyPress, ch == ' ' ? int(Qt::Key_Space) : int(ch.toUpper().unicode()), Qt::NoModifier,
                        QString(ch));
            QApplication::sendEvent(c.caixa, &k);
        }
        EXPECT_EQ(c.caixa->currentText(), QString::fromUtf8(c.escolhido));
    }
}

// The room a box gives its text: a line edit's contents rectangle, a drop-down list's edit field.
int larguraDoTexto(QWidget *caixa)
{
    if (auto *combo = qobject_cast<QComboBox *>(caixa)) {
        QStyleOptionComboBox opt;
        opt.initFrom(combo);
        opt.editable = combo->isEditable();
        opt.currentText = combo->currentText();
        return combo->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, combo).width();
    }
    auto *edit = qobject_cast<QLineEdit *>(caixa);
    QStyleOptionFrame opt;
    opt.initFrom(edit);
    opt.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, edit) : 0;
    const QRect r = edit->style()->subElementRect(QStyle::SE_LineEditContents, &opt, edit);
    const QMargins m = edit->textMargins();
    return r.width() - m.left() - m.right() - 4;   // the line edit's own horizontal margin, 2 a side
}

// At 1024 x 768 every box of the entry panel shows its whole text, with the longest texts the
// boxes take (names at their column's width) and large figures.
TEST_F(PaginaAbastecimentoTest, EveryFieldShowsItsWholeTextAt1024x768)
{
    const QString longo = QStringLiteral("Posto Rodovia dos Bandeirantes Km 72 - Jundiaí Norte (Pista Sul)");
    f.exec("UPDATE CLIENTE SET CLIENOME=? WHERE CLIECODIGO=1", {longo});
    f.exec("UPDATE MAQUINAS SET PLACA='ABC1D23', MAQDES=? WHERE MAQCOD=1", {QStringLiteral("Caminhão Mercedes-Benz Atego 2426 6x2")});
    f.exec("UPDATE FORMA_PAGTO SET FORMPAGTIPO=? WHERE FORMPAG=1", {QStringLiteral("Cartão de Crédito Corporativo Frota")});
    f.exec("UPDATE TIPO_LANC_VEICULO SET DESLAN=? WHERE TIPLAN=1", {QStringLiteral("Óleo Diesel S10 Aditivado")});
    lancamento(1, "2024-01-05", "98765,4");
    w->setWindowState(Qt::WindowNoState);
    w->resize(1024, 768);
    abrirPagina();
    p->dxBarButton1Click();
    escolher(p->cxComboBox1, "ABC1D23 - Caminhão Mercedes-Benz Atego 2426 6x2");
    sair(p->cxComboBox1);
    escolher(p->cxComboBox2, longo);
    escolher(p->cxComboBox3, "Óleo Diesel S10 Aditivado");
    escolher(p->cxComboBox4, "Cartão de Crédito Corporativo Frota");
    p->cxCurrencyEdit1->setText("1234,567");
    sair(p->cxCurrencyEdit1);
    p->cxCurrencyEdit2->setText("9,999");
    sair(p->cxCurrencyEdit2);
    p->cxCurrencyEdit4->setText("99955,4");
    sair(p->cxCurrencyEdit4);
    f.ui.clear();
    QApplication::processEvents();
    ASSERT_EQ(w->width(), 1024);
    ASSERT_FALSE(p->cxTextEdit1->text().isEmpty());
    EXPECT_EQ(p->cxTextEdit1->text(), "km Rodado 1.190,0 Média 1,0");
    p->cxTextEdit1->setText("km Rodado 12.345,6 Média 1.234,5");   // the widest the box shows

    for (QWidget *caixa : std::initializer_list<QWidget *>{p->cxDateEdit3, p->cxComboBox1, p->cxComboBox2, p->cxComboBox3,
                                                           p->cxCurrencyEdit1, p->cxCurrencyEdit2, p->cxCurrencyEdit3,
                                                           p->cxCurrencyEdit4, p->cxCurrencyEdit5, p->cxTextEdit1,
                                                           p->cxComboBox4}) {
        SCOPED_TRACE(caixa->objectName().toStdString());
        const QString texto = qobject_cast<QComboBox *>(caixa) ? qobject_cast<QComboBox *>(caixa)->currentText()
                                                                : qobject_cast<QLineEdit *>(caixa)->text();
        ASSERT_FALSE(texto.isEmpty());
        EXPECT_TRUE(caixa->isVisible());
        EXPECT_LE(caixa->fontMetrics().horizontalAdvance(texto), larguraDoTexto(caixa)) << texto.toStdString();
    }
    p->cxButton2Click();
}

TEST_F(PaginaAbastecimentoTest, AfterThePanelClosesTheListHasTheFocusAndNoKeyEndsTheProgram)
{
    lancamento(1, "2024-01-10", "1000");
    abrirPagina();
    filtrar("", "", "");
    const auto tecla = [](QWidget *alvo, int key, const QString &texto) {
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, texto);
        QApplication::sendEvent(alvo, &down);
        QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, texto);
        QApplication::sendEvent(alvo, &up);
    };
    struct Caso {
        const char *nome;
        std::function<void()> fazer;
    };
    const Caso casos[] = {
        {"Cancelar",
         [&] {
             p->dxBarButton1Click();
             p->cxButton2->setFocus();   // as a click leaves it
             p->cxButton2->click();
         }},
        {"Confirmar",
         [&] {
             novoCompleto("1500");
             p->cxButton1->setFocus();
             p->cxButton1->click();
         }},
        {"Excluir",
         [&] {
             p->cxGrid1->setFocus();
             p->dxBarButton3->click();   // answered Yes
         }},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        caso.fazer();
        ASSERT_FALSE(EmEdicao);
        QWidget *foco = w->focusWidget();
        ASSERT_TRUE(foco);
        EXPECT_TRUE(p->cxGrid1->isAncestorOf(foco) || foco == p->cxGrid1) << foco->objectName().toStdString();
        const qsizetype perguntas = f.ui.questions.size();
        tecla(foco, Qt::Key_Space, QStringLiteral(" "));
        EXPECT_EQ(f.ui.terminateCount, 0);
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(f.ui.questions.size(), perguntas);   // no Logoff asked either
    }

    // Tab goes round the window without ever stopping on "Sair" or "Logoff".
    for (int i = 0; i < 60; ++i) {
        QWidget *foco = w->focusWidget();
        ASSERT_TRUE(foco);
        EXPECT_NE(foco, w->dxBarLargeButton1);
        EXPECT_NE(foco, w->dxBarLargeButton2);
        tecla(foco, Qt::Key_Tab, QStringLiteral("\t"));
    }
    EXPECT_EQ(f.ui.terminateCount, 0);
}

// ---------------------------------------------------------------------------------------------
// Reports

TEST_F(PaginaAbastecimentoTest, ReportColumnsPrintLongTextsWhole)
{
    // Texts longer than their columns, as the demo data has them.
    f.exec("INSERT INTO MAQUINAS (MAQCOD, PLACA, MAQDES, STATUS) VALUES (3, 'BRA2E19', 'Gol 1.0 entregas urbanas', 1)");
    f.exec("INSERT INTO CLIENTE (CLIECODIGO, CLIENOME, TIPCAD, CLIESITUACAO) VALUES "
           "(3, 'Auto Posto Rodovia Anhanguera Km 103', 2, 'L')");
    f.exec("INSERT INTO FORMA_PAGTO (FORMPAG, FORMPAGTIPO) VALUES (3, 'Cartão de crédito da frota')");
    f.exec("INSERT INTO TIPO_LANC_VEICULO (TIPLAN, DESLAN, MODALI) VALUES (3, 'Diesel S10 aditivado premium', 'C')");
    lancamento(3, "2024-01-05", "1000", "0", 1, 3, 3, 3, "40", "200.10");
    lancamento(1, "2024-01-06", "2000", "0", 1, 1, 1, 1, "30", "150");
    abrirPagina();
    filtrar("", "", "");

    const struct {
        RelatorioAbastecimento relatorio;
        const char *nome;
    } relatorios[] = {
        {RelatorioAbastecimento::Combustivel, "combustivel"},
        {RelatorioAbastecimento::FormaPagto, "forma"},
        {RelatorioAbastecimento::Fornecedor, "fornecedor"},
        {RelatorioAbastecimento::Veiculo, "veiculo"},
    };
    QTemporaryDir dir;
    for (const auto &r : relatorios) {
        SCOPED_TRACE(r.nome);
        std::unique_ptr<frota::report::Report> rep = p->PrepararRelatorio(r.relatorio);
        ASSERT_TRUE(rep);
        const QString pdf = dir.filePath(QString::fromLatin1(r.nome) + ".pdf");
        ASSERT_TRUE(rep->exportPdf(pdf)) << rep->errorString().toStdString();
        const QString texto = frota::test::pdfDrawnText(pdf);
        ASSERT_FALSE(texto.isEmpty());
        for (const char *inteiro : {"BRA2E19 - Gol 1.0 entregas urbanas", "Auto Posto Rodovia Anhanguera Km 103",
                                    "Cartão de crédito da frota", "Diesel S10 aditivado premium"})
            EXPECT_TRUE(texto.contains(QString::fromUtf8(inteiro))) << inteiro << "\n" << texto.toStdString();
        // The other rows and the totals are all there.
        EXPECT_TRUE(texto.contains("ABC1D23 - Gol branco"));
        EXPECT_TRUE(texto.contains("350,10"));
    }
}

// A big fleet's figures: seven-digit codes stay on their entry's line (no second line per entry),
// totals carry their thousands separators and none is painted over another.
TEST_F(PaginaAbastecimentoTest, ReportFiguresOfABigFleetReadWhole)
{
    lancamento(1, "2024-01-05", "1000", "0", 1, 1, 1, 1, "3990484.2", "23140794.21");
    lancamento(1, "2024-01-06", "2000", "1000", 1, 1, 1, 1, "3990484.1", "23140794.22");
    f.exec("UPDATE CONSUMO_VEICULOS SET CODIGO = CODIGO + 1234566");
    ASSERT_EQ(f.value("select min(CODIGO) from CONSUMO_VEICULOS").toInt(), 1234567);
    f.exec("UPDATE CONSUMO_VEICULOS SET VALUNI = 5.8 WHERE CODIGO = 1234567");
    f.exec("UPDATE CONSUMO_VEICULOS SET VALUNI = 6.2 WHERE CODIGO = 1234568");
    abrirPagina();
    filtrar("", "", "");
    QTemporaryDir dir;
    for (RelatorioAbastecimento r : {RelatorioAbastecimento::Veiculo, RelatorioAbastecimento::Combustivel}) {
        std::unique_ptr<frota::report::Report> rep = p->PrepararRelatorio(r);
        ASSERT_TRUE(rep);
        const QString pdf = dir.filePath("grande.pdf");
        ASSERT_TRUE(rep->exportPdf(pdf)) << rep->errorString().toStdString();
        const QStringList linhas = frota::test::pdfText(pdf).split(QLatin1Char('\n'));
        const auto linhaCom = [&](const QString &t) {
            for (const QString &l : linhas)
                if (l.contains(t))
                    return l;
            return QString();
        };
        // Each code whole, on the line of its date and figures.
        EXPECT_TRUE(linhaCom("1234567").contains("05/01/2024")) << linhaCom("1234567").toStdString();
        EXPECT_TRUE(linhaCom("1234568").contains("06/01/2024")) << linhaCom("1234568").toStdString();
        // The group's and the report's totals: quantity with separators, total, average of the
        // unit price, each readable on its own.
        const QString quantidade = QStringLiteral("7.980.968,3");
        const QString total = QStringLiteral("46.281.588,43");
        int quantidades = 0, totais = 0, medias = 0;
        for (const QString &l : linhas) {
            const QStringList palavras = l.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            quantidades += int(palavras.count(quantidade));
            totais += int(palavras.count(total));
            medias += int(palavras.count(QStringLiteral("6,00")));
        }
        EXPECT_EQ(quantidades, 2) << "the group and the report";
        EXPECT_EQ(totais, 2);
        EXPECT_EQ(medias, 2);
        EXPECT_EQ(frota::test::pdfPages(pdf), 1);
    }
}

TEST_F(PaginaAbastecimentoTest, ReportPrintsTheListsSelectionGrouped)
{
    lancamento(1, "2024-01-05", "1000", "0", 1, 1, 1, 1, "40", "200.10");
    lancamento(2, "2024-01-10", "5000", "4000", 1, 2, 2, 2, "100.5", "600", "10");
    lancamento(1, "2024-01-20", "1400", "1000", 1, 1, QVariant(), 1, "30", "150");   // no supplier: not printed
    lancamento(2, "2024-01-11", "5100", "5000", 2, 2, 2, 2, "77", "777");           // another company
    abrirPagina();
    filtrar("", "", "");

    // The menu item previews the report.
    int paginas = 0;
    f.ui.onDialog = [&](QDialog *d) {
        if (auto *preview = qobject_cast<frota::ui::ReportPreview *>(d))
            paginas = preview->pageCount();
        return int(QDialog::Accepted);
    };
    p->RelatrioporCombustivel1Click();
    EXPECT_TRUE(f.ui.messages.empty()) << f.ui.lastMessage().toStdString();
    EXPECT_EQ(paginas, 1);

    // The same report as a PDF, read back.
    std::unique_ptr<frota::report::Report> rep = p->PrepararRelatorio(RelatorioAbastecimento::Combustivel);
    ASSERT_TRUE(rep);
    QTemporaryDir dir;
    const QString pdf = dir.filePath("abast.pdf");
    ASSERT_TRUE(rep->exportPdf(pdf)) << rep->errorString().toStdString();
    const QString texto = frota::test::pdfText(pdf);
    EXPECT_TRUE(texto.contains("Relatório de Abastecimento"));
    for (const char *t : {"Código", "Data", "Fornecedor", "Veiculo", "Forma Pagto", "Quant.", "Vlr. Unit.", "Vlr. Total",
                          "Odometro", "Média"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(t))) << t;
    EXPECT_TRUE(texto.contains("Diesel"));
    EXPECT_TRUE(texto.contains("Gasolina"));
    EXPECT_TRUE(texto.contains("05/01/2024"));
    EXPECT_TRUE(texto.contains("XYZ9K88 - Caminhão baú"));
    EXPECT_TRUE(texto.contains("Posto D'Ávila"));
    EXPECT_FALSE(texto.contains("20/01/2024"));   // the entry without supplier
    EXPECT_FALSE(texto.contains("777"));          // the other company
    EXPECT_TRUE(texto.contains("200,10"));
    EXPECT_TRUE(texto.contains("800,10"));        // the report's total
    EXPECT_TRUE(texto.contains("Página 1 de 1"));

    // Each of the four reports is saved from its preview, as PDF when the name says nothing else.
    QTemporaryDir salvos;
    const struct {
        const char *nome;
        void (TPaginaAbastecimento::*item)();
        const char *grupo;
    } relatorios[] = {
        {"combustivel", &TPaginaAbastecimento::RelatrioporCombustivel1Click, "Diesel"},
        {"forma", &TPaginaAbastecimento::RelatrioporFormadePagto1Click, "Cartão"},
        {"fornecedor", &TPaginaAbastecimento::RelatrioporFornecedor1Click, "Posto D'Ávila"},
        {"veiculo", &TPaginaAbastecimento::RelatrioporVeiculo1Click, "XYZ9K88 - Caminhão baú"},
    };
    f.ui.onDialog = [&](QDialog *d) {
        if (auto *preview = qobject_cast<frota::ui::ReportPreview *>(d))
            preview->saveAction()->trigger();
        return int(QDialog::Accepted);
    };
    // Called through a local pointer: GCC's alignment check misreads a member-function pointer
    // called on a member of the fixture.
    TPaginaAbastecimento *const pagina = p;
    for (const auto &r : relatorios) {
        SCOPED_TRACE(r.nome);
        f.ui.fileNames.push_back(salvos.filePath(QString::fromUtf8(r.nome)));
        (pagina->*r.item)();
        EXPECT_TRUE(f.ui.messages.empty()) << f.ui.lastMessage().toStdString();
        const QString salvo = frota::test::pdfText(salvos.filePath(QString::fromUtf8(r.nome) + ".pdf"));
        EXPECT_TRUE(salvo.contains("Relatório de Abastecimento")) << salvo.toStdString();
        EXPECT_TRUE(salvo.contains(QString::fromUtf8(r.grupo))) << salvo.toStdString();
        EXPECT_TRUE(salvo.contains("800,10"));
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Failures

namespace {

TEST_F(PaginaAbastecimentoTest, DatabaseErrorWhileSavingKeepsThePanel)
{
    lancamento(1, "2024-01-05", "1000");
    abrirPagina();
    novoCompleto("1500");
    f.setUnreachable(true);
    p->cxButton1Click();
    ASSERT_EQ(f.ui.messages.size(), 1u);
    EXPECT_EQ(f.ui.messages[0].icon, MsgIcon::Error);
    EXPECT_TRUE(EmEdicao);
    EXPECT_EQ(p->cxCurrencyEdit4->valueOrZero(), C("1500"));
    EXPECT_EQ(f.value("select count(*) from CONSUMO_VEICULOS").toInt(), 1);

    // Once the database answers again the same panel is saved.
    f.setUnreachable(false);
    f.ui.clear();
    p->cxButton1Click();
    EXPECT_TRUE(f.ui.messages.empty()) << f.ui.lastMessage().toStdString();
    EXPECT_FALSE(EmEdicao);
    EXPECT_EQ(f.value("select count(*) from CONSUMO_VEICULOS").toInt(), 2);
}

// A supply goes with both its bookings or stays with both: when the database refuses the last
// of the three deletions, the first two are undone and the list stays as it was.
TEST_F(PaginaAbastecimentoTest, DeleteIsAllOrNothing)
{
    lancamento(1, "2024-01-05", "1000");
    abrirPagina();
    novoCompleto("1500");
    p->cxButton1Click();
    ASSERT_FALSE(EmEdicao) << f.ui.lastMessage().toStdString();
    const int alvo = p->CodAbastecimento;
    const QVariant caixa = f.value("select CODCAI from CONSUMO_VEICULOS where CODIGO=?", {alvo});
    const QVariant titulo = f.value("select TITPAG from CONSUMO_VEICULOS where CODIGO=?", {alvo});
    ASSERT_EQ(f.value("select count(*) from CAIXA_FRENTE_FORPAG where CAICOD=?", {caixa}).toInt(), 1);
    filtrar("", "", "");
    const auto reservas = [&] {
        return std::vector<int>{f.value("select count(*) from CONSUMO_VEICULOS where CODIGO=?", {alvo}).toInt(),
                                f.value("select count(*) from CAIXA_FRENTE where CAICOD=?", {caixa}).toInt(),
                                f.value("select count(*) from CAIXA_FRENTE_FORPAG where CAICOD=?", {caixa}).toInt(),
                                f.value("select count(*) from TIT_PAG where TITPAG=?", {titulo}).toInt()};
    };

    // The payable is settled (a payment points at it), so the database refuses to delete it.
    f.exec("CREATE TABLE BAIXA_TESTE (TITPAG INTEGER REFERENCES TIT_PAG (TITPAG))");
    f.exec("INSERT INTO BAIXA_TESTE (TITPAG) VALUES (?)", {titulo});
    p->cxGrid1->locate("CODIGO", alvo);
    f.ui.clear();
    f.ui.answers = {true};
    p->dxBarButton3Click();
    ASSERT_EQ(f.ui.messages.size(), 1u);
    EXPECT_EQ(f.ui.messages[0].icon, MsgIcon::Error);
    EXPECT_EQ(reservas(), (std::vector<int>{1, 1, 1, 1}));
    EXPECT_EQ(codigosListados().size(), 2u);

    // Once it may, the supply goes with its cash-desk entry, that entry's payment form and the
    // payable.
    f.exec("DELETE FROM BAIXA_TESTE");
    p->cxGrid1->locate("CODIGO", alvo);
    f.ui.clear();
    f.ui.answers = {true};
    p->dxBarButton3Click();
    EXPECT_TRUE(f.ui.messages.empty()) << f.ui.lastMessage().toStdString();
    EXPECT_EQ(reservas(), (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(codigosListados().size(), 1u);
}

// The supply is saved, and only the list's reload fails (the rights cannot be read): the error
// is shown and the panel closes all the same, so the page is not left locked.
TEST_F(PaginaAbastecimentoTest, SavedEntryClosesThePanelWhenTheReloadFails)
{
    lancamento(1, "2024-01-05", "1000");
    abrirPagina();
    novoCompleto("1500");
    f.exec("ALTER TABLE ACESSO RENAME TO ACESSO_FORA");
    EsquecerDireitos();   // as after a new login: the reload reads them again
    p->cxButton1Click();
    ASSERT_EQ(f.ui.messages.size(), 1u);
    EXPECT_EQ(f.ui.messages[0].icon, MsgIcon::Error);
    EXPECT_EQ(f.value("select count(*) from CONSUMO_VEICULOS").toInt(), 2);
    EXPECT_FALSE(EmEdicao);
    EXPECT_FALSE(p->dxLayoutControl1->isVisible());
    EXPECT_TRUE(p->dxLayoutControl2->isEnabled());
    EXPECT_TRUE(p->cxGrid1->isEnabled());
    EXPECT_TRUE(p->dxBarButton1->isEnabled());
    EXPECT_TRUE(w->cxCBLoja->isEnabled());

    // With the rights back, the page works on: a new entry opens.
    f.exec("ALTER TABLE ACESSO_FORA RENAME TO ACESSO");
    p->dxBarButton1Click();
    EXPECT_TRUE(EmEdicao);
    EXPECT_EQ(p->CodAbastecimento, 0);
}

TEST_F(PaginaAbastecimentoTest, ListLoadFailureIsNotShown)
{
    lancamento(1, "2024-01-05", "1000");
    abrirPagina();
    filtrar("", "", "");
    ASSERT_TRUE(p->ListaAberta());
    p->ADOCListagem.setDescription(std::make_shared<const frota::db::ConnectionDescription>(
        frota::db::ConnectionDescription::sqlite(f.db.home().file("nao-existe/frota.db"), QString())));
    f.ui.clear();
    filtrar("", "", "");
    EXPECT_TRUE(f.ui.messages.empty());
    EXPECT_FALSE(p->ListaAberta());
    EXPECT_TRUE(p->cxGrid1->isShowingEmptyText());
    // Change and delete need a row: nothing happens.
    p->dxBarButton2Click();
    p->dxBarButton3Click();
    EXPECT_FALSE(EmEdicao);
    EXPECT_TRUE(f.ui.questions.isEmpty());
}

TEST_F(PaginaAbastecimentoTest, ReloadKeepsTheListsConnectionAndSeesNewEntries)
{
    const int primeiro = lancamento(1, "2024-01-05", "1000");
    abrirPagina();
    filtrar("", "", "");
    ASSERT_EQ(codigosListados(), std::vector<int>{primeiro});
    // A temporary table lives as long as the connection that made it.
    QSqlQuery marca(p->ADOCListagem.database());
    ASSERT_TRUE(marca.exec("CREATE TEMP TABLE MARCA_CONEXAO (X INTEGER)"));
    marca.finish();
    // An entry saved by another workstation after the first load.
    const int segundo = lancamento(2, "2024-01-06", "5000");
    filtrar("", "", "");
    EXPECT_EQ(codigosListados(), (std::vector<int>{primeiro, segundo}));
    EXPECT_EQ(rodape("CODIGO"), "2");
    QSqlQuery ainda(p->ADOCListagem.database());
    EXPECT_TRUE(ainda.exec("SELECT COUNT(*) FROM MARCA_CONEXAO")) << "the list's connection was opened again";
}

// The demo database lets a newcomer enter a supply from start to end.
// An installation made by `frota-demodb --empty` for a company without other programs: with the
// rows the tool writes and what the program's own registers add (a fuel type; a vehicle with its
// brand, model and colour), its administrator saves a supply.
TEST(PaginaAbastecimentoInstalacao, NewSupplyOnAnEmptyInstallation)
{
    QTemporaryDir pasta;
    const frota::test::Execucao criada = frota::test::runBuiltProgram(
        QStringLiteral("frota-demodb"), pasta.path(),
        {"--empty", "--user", "GERENTE", "--password", "x", "--empresa", "Transportes Boa Viagem", "--cnpj",
         "11.222.333/0001-81", "--cidade", "Campinas", "--uf", "SP"});
    ASSERT_EQ(criada.codigo, 0) << criada.erros.toStdString();

    AppFixture f;
    // The tool's rows, as it wrote them (the same schema, so the same columns).
    f.exec("ATTACH DATABASE ? AS instalacao", {pasta.filePath("frota.db")});
    for (const char *tabela : {"USUARIO", "ACESSO", "EMPRESA", "USUARIO_EMPRESA", "MAQUINAS_TIPO", "MAQUINAS_STATUS",
                               "FORMA_PAGTO", "CLIENTE"})
        f.exec(QStringLiteral("INSERT INTO main.%1 SELECT * FROM instalacao.%1").arg(tabela));
    f.exec("DETACH DATABASE instalacao");
    f.exec("INSERT INTO TIPO_LANC_VEICULO (TIPLAN, DESLAN, MODALI) VALUES (1, 'Diesel S10', 'C')");
    f.exec("INSERT INTO MAQMARCA (MARCAS, MARDES) VALUES (1, 'Volvo')");
    f.exec("INSERT INTO MODELOS (MAQMOD, MODDES) VALUES (1, 'FH 540')");
    f.exec("INSERT INTO MAQCOR (MAQCOR, CORDES) VALUES (1, 'Branco')");
    f.exec("INSERT INTO MAQUINAS (MAQCOD, PLACA, MAQDES, MAQTIP, MAQMOD, MARCAS, MAQCOR, STATUS, SITUAC) "
           "VALUES (1, 'RTA1B23', 'Cavalo mecânico', (SELECT MIN(MAQTIPID) FROM MAQUINAS_TIPO), 1, 1, 1, "
           "(SELECT MAQSTAID FROM MAQUINAS_STATUS WHERE MAQSTADE = 'Em uso'), 'P')");

    f.createWindows();
    TFPrincipal *w = f.principal.get();
    TPaginaAbastecimento *p = w->PaginaAbastecimento();
    NomeUsuario = QStringLiteral("00000000010000000001GERENTE");
    w->show();
    QApplication::processEvents();
    w->dxNavBar1Item1Click();
    ASSERT_TRUE(f.ui.messages.empty()) << f.ui.lastMessage().toStdString();

    p->dxBarButton1Click();
    ASSERT_TRUE(EmEdicao);
    p->cxComboBox1->setCurrentIndex(p->cxComboBox1->findText("RTA1B23 - Cavalo mecânico"));
    p->cxComboBox1Exit();
    p->cxComboBox2->setCurrentIndex(p->cxComboBox2->findText("Transportes Boa Viagem"));
    p->cxComboBox3->setCurrentIndex(p->cxComboBox3->findText("Diesel S10"));
    p->cxCurrencyEdit1->setText("300");
    p->cxCurrencyEdit2->setText("0");
    p->cxCurrencyEdit2Exit();
    p->cxCurrencyEdit4->setText("120500");
    p->cxCurrencyEdit4Exit();
    p->cxComboBox4->setCurrentIndex(p->cxComboBox4->findText("Dinheiro"));
    for (QComboBox *c : {p->cxComboBox1, p->cxComboBox2, p->cxComboBox3, p->cxComboBox4})
        ASSERT_GE(c->currentIndex(), 0) << c->objectName().toStdString();
    f.ui.clear();   // the first reading of a vehicle warns of its interval
    p->cxButton1Click();
    EXPECT_TRUE(f.ui.messages.empty()) << f.ui.lastMessage().toStdString();
    EXPECT_FALSE(EmEdicao);
    EXPECT_EQ(f.value("select count(*) from CONSUMO_VEICULOS where EMPCOD=1 and CODVEI=1 and CODCON=1").toInt(), 1);
    EXPECT_EQ(p->cxGrid1->rowCount(), 1);
}

TEST(PaginaAbastecimentoDemo, NewSupplyOnTheDemoData)
{
    AppFixture f;
    f.db.runScript(":/db/sqlite/demo.sql");
    f.createWindows();
    TFPrincipal *w = f.principal.get();
    TPaginaAbastecimento *p = w->PaginaAbastecimento();
    NomeUsuario = QStringLiteral("00000000010000000001ADMIN");
    w->show();
    QApplication::processEvents();
    w->dxNavBar1Item1Click();
    EXPECT_EQ(p->cxGrid1->rowCount(), 1);   // today's supply
    const int antes = f.value("select count(*) from CONSUMO_VEICULOS").toInt();

    p->dxBarButton1Click();
    ASSERT_TRUE(EmEdicao);
    p->cxComboBox1->setCurrentIndex(p->cxComboBox1->findText("BRA2E19 - Gol 1.0 entregas urbanas"));
    p->cxComboBox1Exit();
    EXPECT_EQ(p->cxCurrencyEdit5->valueOrZero(), C("16010"));
    p->cxComboBox2->setCurrentIndex(p->cxComboBox2->findText("Auto Posto Central"));
    p->cxComboBox3->setCurrentIndex(p->cxComboBox3->findText("Gasolina comum"));
    p->cxCurrencyEdit1->setText("35");
    p->cxCurrencyEdit2->setText("5,89");
    p->cxCurrencyEdit2Exit();
    p->cxCurrencyEdit4->setText("16430");
    p->cxCurrencyEdit4Exit();
    p->cxComboBox4->setCurrentIndex(p->cxComboBox4->findText("PIX"));
    p->cxButton1Click();
    EXPECT_TRUE(f.ui.messages.empty()) << f.ui.lastMessage().toStdString();
    EXPECT_FALSE(EmEdicao);
    EXPECT_EQ(f.value("select count(*) from CONSUMO_VEICULOS").toInt(), antes + 1);
    EXPECT_EQ(p->cxGrid1->rowCount(), 2);
    EXPECT_EQ(p->cxGrid1->focusedValue("CODIGO").toInt(), p->CodAbastecimento);
    EXPECT_EQ(Currency::fromVariant(f.value("select MEDKMR from CONSUMO_VEICULOS where CODIGO=?", {p->CodAbastecimento})),
              C("12"));
    EXPECT_EQ(f.value("select CAIXA from CAIXA_FRENTE X join CONSUMO_VEICULOS C on C.CODCAI=X.CAICOD where C.CODIGO=?",
                      {p->CodAbastecimento}).toInt(), 1);
}

// The statements of the list (every way of its filter, sorted) and of the four reports, read by
// their keys on this small database without statistics (support/PlanoConsulta.h).
TEST_F(PaginaAbastecimentoTest, ListAndReportStatementsReadByTheirKeys)
{
    for (int i = 0; i < 12; ++i)
        lancamento(1 + i % 2, QStringLiteral("2024-01-%1").arg(1 + i, 2, 10, QLatin1Char('0')), "1000", "0", 1 + i % 2,
                   1 + i % 2, 1 + i % 2, 1 + i % 2);
    QTemporaryDir dir;
    const QString registro = dir.filePath("sql.txt");
    qputenv("FROTA_REGISTRO_SQL", QFile::encodeName(registro));
    abrirPagina();
    const struct {
        const char *de, *ate, *busca;
    } filtros[] = {{"", "", ""}, {"02/01/2024", "09/01/2024", ""}, {"01/01/2023", "31/12/2024", ""},
                   {"06/01/2024", "", "g_l"}, {"", "", "d'ávila"}, {"", "", "ABC1D23"}, {"", "", "zzz"}};
    for (const auto &filtro : filtros) {
        filtrar(filtro.de, filtro.ate, filtro.busca);
        codigosListados();
    }
    p->cxGrid1->sortBy("PLACA", Qt::DescendingOrder);
    codigosListados();
    for (const RelatorioAbastecimento r : {RelatorioAbastecimento::Combustivel, RelatorioAbastecimento::FormaPagto,
                                           RelatorioAbastecimento::Fornecedor, RelatorioAbastecimento::Veiculo})
        ASSERT_TRUE(p->PrepararRelatorio(r));
    qunsetenv("FROTA_REGISTRO_SQL");

    const QString copia = dir.filePath("copia.db");
    f.exec("PRAGMA wal_checkpoint(TRUNCATE)");
    ASSERT_TRUE(QFile::copy(f.db.path(), copia));
    frota::test::PlanoConsulta planos(copia);
    QFile log(registro);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    std::set<QString> vistos;
    QStringList faltas;
    for (const QByteArray &linha : log.readAll().split('\n')) {
        const QString sql = QString::fromUtf8(linha).trimmed();
        if (!sql.contains(QLatin1String("CONSUMO_VEICULOS")) || !sql.startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive)
            || !vistos.insert(sql).second)
            continue;
        for (const QString &falta : planos.faltas(sql, false))
            faltas << sql + QStringLiteral("\n    ") + falta;
    }
    EXPECT_GE(vistos.size(), 4u);
    EXPECT_TRUE(faltas.isEmpty()) << faltas.join('\n').toStdString();
}

} // namespace

// At 1024 x 768 the list's store column shows a company's trade name whole, as the item's text
// area lays it out (no "…" at its end).
TEST_F(PaginaAbastecimentoTest, TheStoreColumnHoldsACompanysNameWhole)
{
    f.exec("UPDATE EMPRESA SET EMPFANTASIA = 'Transportadora Exemplo' WHERE EMPCODIGO = 1");
    lancamento(1, "2024-01-05", "1000");
    w->resize(1024, 768);
    abrirPagina();
    filtrar("", "", "");
    ASSERT_EQ(codigosListados().size(), 1u);
    auto *vista = p->cxGrid1->findChild<QTreeView *>();
    ASSERT_TRUE(vista);
    const int margem = 2 * (vista->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, vista) + 1);
    const int largura = vista->columnWidth(p->cxGrid1->columnIndex("EMPFANTASIA")) - margem;
    const QString nome = QStringLiteral("Transportadora Exemplo");
    EXPECT_EQ(p->cxGrid1->focusedValue("EMPFANTASIA").toString(), nome);
    EXPECT_EQ(vista->fontMetrics().elidedText(nome, Qt::ElideRight, largura), nome) << largura << " pixels";
}
