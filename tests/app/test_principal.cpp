/*
 * Tests the main window TFPrincipal and the global session values it fills, using Google Test on
 * top of an AppFixture database and scripted dialogs. A parameterised suite checks how
 * LerPassagemUsuario reads a hand-off string by fixed positions. The PrincipalTest fixture creates
 * the windows, seeds tables through small insert helpers, and answers every modal dialog through
 * f.ui.onDialog, counting them in dialogos. The tests cover start-up and the status bar, hand-off
 * versus login, listing and loading companies, access rights that are read once per login, the
 * fuel page items, the lock while an entry is open, the company box, logoff and exit. Globals such
 * as CodUsuario and CodEmpresa are shared state, so each test sets them before it calls the code
 * that reads them.
 */
#include <gtest/gtest.h>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QGroupBox>
#include <QTableView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include "AppFixture.h"
#include "Padrao/ContextoLogin.h"
#include "Padrao/UDM1.h"
#include "Padrao/UFunctions.h"
#include "app/PaginaAbastecimento.h"
#include "app/Principal.h"
#include "app/ULogin.h"
#include "fleet/UCadMaquina.h"
#include "fleet/UCombustivel.h"
#include "fleet/UPesqMaq.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DateBox.h"
#include "platform/ui/NavBar.h"
#include "reports/UDMPrint.h"
#include "support/Modal.h"

using frota::test::AppFixture;
using frota::ui::MsgIcon;

namespace {

// ---------------------------------------------------------------------------------------------
// Hand-off parameter

struct HandOffCase {
    // Raw hand-off text as the program would receive it in NomeUsuario.
    const char *parametro;
    // Whether parsing should succeed; when false, the remaining fields are not checked.
    bool valido;
    // Expected user code, taken from the first ten characters.
    int usuario;
    // Expected company code, taken from characters 10 to 19.
    int empresa;
    // Expected name: whatever follows position 20, kept with its blanks.
    const char *nome;
};

// Empty fixture; each row of the case table below runs ReadsFixedPositions once.
class HandOff : public ::testing::TestWithParam<HandOffCase> {};

// On success the three fields must match. On failure an error text must have been written through
// the pointer.
TEST_P(HandOff, ReadsFixedPositions)
{
    const HandOffCase c = GetParam();
    QString erro;
    // The error pointer is how the caller learns why parsing failed; the bad-code test below
    // expects such text in the shown message.
    std::optional<PassagemUsuario> p = LerPassagemUsuario(QString::fromUtf8(c.parametro), &erro);
    // ASSERT, so that a wrong verdict stops here before p is dereferenced; the streamed parameter
    // names the failing row.
    ASSERT_EQ(p.has_value(), c.valido) << c.parametro;
    if (!c.valido) {
        EXPECT_FALSE(erro.isNull());
        return;
    }
    EXPECT_EQ(p->codUsuario, c.usuario);
    EXPECT_EQ(p->codEmpresa, c.empresa);
    EXPECT_EQ(p->nomeUsuario, QString::fromUtf8(c.nome));
}

// Worked case: "00000000070000000002MARIA DA SILVA" splits into "0000000007" giving 7,
// "0000000002" giving 2, and the rest as the name. Leading blanks pass, but trailing blanks,
// letters or an empty field fail. 9999999999 exceeds the largest 32-bit int, 2147483647, so it
// fails. A long name is cut to its first 50 characters.
INSTANTIATE_TEST_SUITE_P(
    Cases, HandOff,
    ::testing::Values(
        HandOffCase{"00000000070000000002MARIA DA SILVA", true, 7, 2, "MARIA DA SILVA"},
        HandOffCase{"00000000070000000002", true, 7, 2, ""},                 // exactly 20: no name
        HandOffCase{"         7         2JOSE", true, 7, 2, "JOSE"},         // right-aligned codes
        HandOffCase{"00000000070000000002  NOME COM BRANCOS ", true, 7, 2, "  NOME COM BRANCOS "},
        HandOffCase{"7         2         JOSE", false, 0, 0, ""},            // trailing blanks
        HandOffCase{"ABCDEFGHIJ0000000002JOSE", false, 0, 0, ""},            // letters
        HandOffCase{"0000000007          JOSE", false, 0, 0, ""},            // empty company
        HandOffCase{"JOSE", false, 0, 0, ""},                                // a plain name
        HandOffCase{"99999999990000000002X", false, 0, 0, ""},              // beyond an integer
        HandOffCase{"0000000007000000000212345678901234567890123456789012345678901234567890XYZ", true, 7, 2,
                    "12345678901234567890123456789012345678901234567890"}));  // name cut at 50

// ---------------------------------------------------------------------------------------------
// Window fixture

class PrincipalTest : public ::testing::Test {
protected:
    // The windows must exist before any helper or test touches w. w only borrows the window that f
    // owns.
    void SetUp() override
    {
        // Builds the main window and the other windows the tests reach through f, such as the
        // login.
        f.createWindows();
        w = f.principal.get();
    }

    // Every company gets the same address and phone, and client code cod*100. So company 2 later
    // reads back as "RUA A, 10", "CURITIBA - PR - CEP 80000-000" and CodClienteEmpresa 200.
    // primaria "S" marks a primary company.
    void empresa(int cod, const char *fantasia, const char *primaria = "N")
    {
        f.exec("INSERT INTO EMPRESA (EMPCODIGO, EMPFANTASIA, PRIMARIA, EMPENDERECO, NUMERO, EMPCIDADE, EMPUF, EMPCEP,"
               " EMPFONE1, CLICOD) VALUES (?, ?, ?, 'RUA A', '10', 'CURITIBA', 'PR', '80000-000', '3333-4444', ?)",
               {cod, fantasia, primaria, cod * 100});
    }
    // Links a user to a company; only linked companies are listed for that user.
    void vinculo(int usuario, int cod) { f.exec("INSERT INTO USUARIO_EMPRESA (USUCOD, EMPCODIGO) VALUES (?, ?)", {usuario, cod}); }
    // Inserts an active user whose name and password the scripted login can type.
    void usuario(int cod, const char *nome, const char *senha)
    {
        f.exec("INSERT INTO USUARIO (USUCOD, USUARIO, USUSENHA, ATIVO) VALUES (?, ?, ?, 'S')", {cod, nome, senha});
    }
    // Gives module 64 an access row with USUACESSA as given and the other four rights set to
    // outros.
    void acesso(int usuario, const char *usuacessa, const char *outros = "S")
    {
        f.exec("INSERT INTO ACESSO (USUCOD, MODULO, USUACESSA, CONSULT, INCLUIR, ALTERAR, EXCLUIR)"
               " VALUES (?, 64, ?, ?, ?, ?, ?)", {usuario, usuacessa, outros, outros, outros, outros});
    }
    // Returns the box items in display order, so tests can compare the whole list at once.
    QStringList itens(QComboBox *c)
    {
        QStringList l;
        for (int i = 0; i < c->count(); ++i)
            l << c->itemText(i);
        return l;
    }
    // Asks the window itself, since the box may sit inside a container whose visibility decides
    // what the user sees.
    bool caixaLojaVisivel() { return w->CaixaLojaVisivel(); }
    // The login window answered by a scripted user.
    void loginComo(const QString &nome, const QString &senha)
    {
        // Every modal dialog opened from now on goes here. The lambda counts it, shows it, types
        // the credentials into the login window and clicks its button, then returns whatever
        // result the login set. It captures this, so it must not outlive the fixture.
        f.ui.onDialog = [nome, senha, this](QDialog *d) {
            ++dialogos;
            d->show();
            f.login->EditUsuario->setText(nome);
            f.login->EditSenha->setText(senha);
            f.login->BBLoginClick();
            return d->result();
        };
    }
    // User 5 works for companies 1 and 2 (names in this order), listed with company 1 chosen.
    void duasLojas(const char *primeira, const char *segunda)
    {
        // CodUsuario must be set first, because CarregarLojas lists the companies of the current
        // user.
        CodUsuario = 5;
        empresa(1, primeira);
        empresa(2, segunda);
        vinculo(5, 1);
        vinculo(5, 2);
        // Asks for company 1, so with names such as ALFA and BETA the box starts at index 0.
        CarregarLojas(1);
    }
    void escolherLoja(int indice)
    {
        // Qt's activated signal fires only on user interaction, not on setCurrentIndex. Emitting
        // it by hand imitates a real pick and runs the window's switch handler.
        w->cxCBLoja->setCurrentIndex(indice);
        emit w->cxCBLoja->activated(indice);
    }

    // Owns the database, the windows and the scripted UI services for one test.
    AppFixture f;
    // Non-owning shortcut to f.principal, set in SetUp.
    TFPrincipal *w = nullptr;
    // Number of dialogs the loginComo handler answered; 0 proves that no login appeared.
    int dialogos = 0;
};

// Checks that every navigation item in every group has an icon, that the agenda page is current,
// that the fuel page is cxTabSheet2, and that Timer3 is not running.
TEST_F(PrincipalTest, StartsOnTheAgendaWithEveryItemPicturedAndTheTimerStopped)
{
    for (int g = 0; g < w->dxNavBar1->groupCount(); ++g)
        for (QToolButton *b : w->dxNavBar1->items(g))
            EXPECT_FALSE(b->icon().isNull()) << b->text().toStdString();
    EXPECT_EQ(w->cxPageControl1->currentWidget(), w->cxTabSheet1);
    EXPECT_EQ(w->PaginaAbastecimento(), w->cxTabSheet2);
    EXPECT_FALSE(w->Timer3->isActive());
}

// Rejecting every dialog lets show() finish without a login, so the panels keep their empty text.
TEST_F(PrincipalTest, StatusBarShowsItsThreePanelsAtTheBottomEvenWhenEmpty)
{
    // Shown as the program shows it, with no hand-off: the panels hold no text.
    f.ui.onDialog = [](QDialog *) { return 0; };
    // The window must be shown and events processed before the geometry and the grab mean
    // anything.
    w->show();
    QApplication::processEvents();
    QStatusBar *barra = w->dxRibbonStatusBar1;
    ASSERT_TRUE(barra->isVisible());
    EXPECT_GT(barra->height(), 10);
    // Mapping the bar's bottom edge into window coordinates must give the window height, so the
    // bar sits flush at the bottom.
    EXPECT_EQ(barra->mapTo(w, QPoint(0, barra->height())).y(), w->height());
    EXPECT_EQ(barra->width(), w->width());

    // 200, 200 and the rest of the bar, left to right.
    const QImage imagem = barra->grab().toImage();
    // Panel rectangles in bar coordinates, in the order of w->Panels.
    QList<QRect> areas;
    for (QLabel *p : w->Panels) {
        ASSERT_TRUE(p->isVisible());
        EXPECT_TRUE(p->text().isEmpty());
        areas << QRect(p->mapTo(barra, QPoint(0, 0)), p->size());
    }
    // The first two panels have a fixed width of 200. The third takes the rest, which the
    // right-edge check below confirms.
    EXPECT_EQ(areas[0].width(), 200);
    EXPECT_EQ(areas[1].width(), 200);
    // Strict ordering with no overlap: each panel ends before the next begins.
    EXPECT_LT(areas[0].right(), areas[1].left());
    EXPECT_LT(areas[1].right(), areas[2].left());
    // The third panel must reach within 40 pixels of the bar's right edge.
    EXPECT_GT(areas[2].right(), barra->width() - 40);

    // Each empty panel is drawn with a border of its own, so the bar can be seen and its three
    // parts told apart.
    const double escala = imagem.devicePixelRatio();
    // Converts a logical point to an image pixel and reads its colour.
    auto cor = [&](int x, int y) { return imagem.pixelColor(int(x * escala), int(y * escala)); };
    for (int i = 0; i < 3; ++i) {
        const QRect &a = areas[i];
        // The centre colour serves as the panel background, and the edge columns are compared with
        // it.
        const QColor fundo = cor(a.center().x(), a.center().y());
        bool borda = false;
        // Looks at the two outermost columns on each side, so a one-pixel border offset either way
        // still counts.
        for (int x : {a.left(), a.left() + 1, a.right(), a.right() - 1})
            borda = borda || cor(x, a.center().y()) != fundo;
        EXPECT_TRUE(borda) << "panel " << i + 1;
    }
}

// NomeUsuario holds the raw hand-off before FormShow, and FormShow replaces it with the parsed
// name. PARAMPROG gives company 2 an account level of 3.
TEST_F(PrincipalTest, HandOffTakesUserAndCompanyWithoutLogin)
{
    empresa(2, "LOJA DOIS");
    f.exec("INSERT INTO PARAMPROG (EMPCODIGO, QGRAU) VALUES (2, 3)");
    vinculo(7, 2);
    NomeUsuario = QStringLiteral("00000000070000000002MARIA");
    // Called directly instead of through show(), so no event processing is needed.
    w->FormShow();
    // No dialog means the login was skipped entirely.
    EXPECT_EQ(dialogos, 0);
    EXPECT_EQ(CodUsuario, 7);
    EXPECT_EQ(CodEmpresa, 2);
    EXPECT_EQ(NomeUsuario, "MARIA");
    EXPECT_EQ(w->Panels[0]->text(), "MARIA");
    // With only one company, the label shows its name instead of a caption for the box.
    EXPECT_EQ(w->LNomeLoja->text(), "LOJA DOIS");
    EXPECT_EQ(f.ui.terminateCount, 0);
    // One company: the box stays hidden, and that company's data and account level are loaded
    // all the same (the vehicle register limits its cost centres by that level).
    EXPECT_FALSE(caixaLojaVisivel());
    EXPECT_EQ(NomeFantasia, "LOJA DOIS");
    EXPECT_EQ(CodClienteEmpresa, 200);
    EXPECT_EQ(GrauConta, 3);
    // The entry layout starts hidden, since no entry is open.
    EXPECT_FALSE(w->PaginaAbastecimento()->dxLayoutControl1->isVisibleTo(w->PaginaAbastecimento()));
    // The fuel page's date field starts on today.
    EXPECT_EQ(w->PaginaAbastecimento()->cxDateEdit1->date(), QDate::currentDate());
    // The list connection follows the main connection.
    EXPECT_EQ(w->PaginaAbastecimento()->ADOCListagem.description(), DM1->ADOConnection1.description());
    // The list is not opened by the hand-off itself.
    EXPECT_FALSE(w->PaginaAbastecimento()->ListaAberta());
}

// The code in the hand-off is accepted even though the user has no link to that company. Nothing
// is listed and no company data is read, but the program keeps running.
TEST_F(PrincipalTest, HandOffOfAUserWithoutCompaniesLoadsNoCompanyData)
{
    empresa(2, "LOJA DOIS");   // exists, but user 7 has no link to it
    NomeUsuario = QStringLiteral("00000000070000000002MARIA");
    w->FormShow();
    EXPECT_EQ(w->cxCBLoja->count(), 0);
    EXPECT_TRUE(NomeFantasia.isEmpty());
    EXPECT_EQ(CodClienteEmpresa, 0);
    EXPECT_EQ(f.ui.terminateCount, 0);
}

// The user field is "7" followed by blanks, which is not a valid integer. The program shows one
// error, ends once, and never opens the login.
TEST_F(PrincipalTest, HandOffWithBadCodeShowsErrorAndEnds)
{
    NomeUsuario = QStringLiteral("7         2         JOSE");
    w->FormShow();
    EXPECT_EQ(f.ui.terminateCount, 1);
    ASSERT_EQ(f.ui.messages.size(), 1u);
    EXPECT_EQ(f.ui.messages[0].icon, MsgIcon::Error);
    EXPECT_TRUE(f.ui.messages[0].text.contains("não é um valor inteiro válido"));
    EXPECT_EQ(dialogos, 0);
}

// JOAO sees companies 1 and 3. The box lists them by name, and MATRIZ, the primary one, ends up
// chosen.
TEST_F(PrincipalTest, WithoutHandOffTheLoginIsShownThenTheCompaniesListed)
{
    usuario(5, "JOAO", "S1");
    empresa(1, "MATRIZ", "S");
    empresa(3, "FILIAL");
    vinculo(5, 1);
    vinculo(5, 3);
    loginComo("JOAO", "S1");
    // The login stands over the main window, which is on the screen by then.
    bool principalNaTela = false;
    // Keeps the login handler and wraps it, so the window's visibility is recorded at the moment
    // the login appears, before it is answered.
    const auto responder = f.ui.onDialog;
    f.ui.onDialog = [&](QDialog *d) {
        principalNaTela = w->windowHandle() && w->windowHandle()->isVisible();
        return responder(d);
    };
    // The login runs from the first showing, not from construction, which is why dialogos is still
    // 0 before this line.
    w->show();   // its first showing runs FormShow once the window is on the screen
    QApplication::processEvents();
    EXPECT_EQ(dialogos, 1);
    EXPECT_TRUE(principalNaTela);
    EXPECT_EQ(CodUsuario, 5);
    EXPECT_EQ(w->Label1->text(), "JOAO");
    EXPECT_EQ(w->Panels[0]->text(), "JOAO");
    // Name order, not code order: FILIAL comes before MATRIZ.
    EXPECT_EQ(itens(w->cxCBLoja), (QStringList{"FILIAL", "MATRIZ"}));
    EXPECT_EQ(w->cxCBLoja->currentText(), "MATRIZ");
    EXPECT_EQ(CodEmpresa, 1);
    // With two companies the label shows the fixed caption "Loja" and the box does the choosing.
    EXPECT_EQ(w->LNomeLoja->text(), "Loja");
    // The chosen company's data is loaded with the list, before the user picks anything.
    EXPECT_EQ(NomeFantasia, "MATRIZ");
    EXPECT_EQ(CodClienteEmpresa, 100);
    // A second hide and show must not ask for the login again; the count stays at 1.
    w->hide();
    w->show();
    QApplication::processEvents();
    EXPECT_EQ(dialogos, 1);
}

// The database becomes unreachable only inside the login answer, so the failure hits the company
// listing that follows it. That failure ends the program with an error.
TEST_F(PrincipalTest, UnreachableDatabaseWhileListingCompaniesEndsTheProgram)
{
    f.ui.onDialog = [this](QDialog *) {
        f.setUnreachable(true);
        return 0;
    };
    w->FormShow();
    EXPECT_EQ(f.ui.terminateCount, 1);
    ASSERT_FALSE(f.ui.messages.empty());
    EXPECT_EQ(f.ui.messages.back().icon, MsgIcon::Error);
}

// ---------------------------------------------------------------------------------------------
// CarregarLojas

TEST_F(PrincipalTest, OneCompanyGivenItsCode)
{
    // CarregarLojas returns how many companies were listed. With exactly one, the label carries
    // its name and the box stays hidden.
    CodUsuario = 5;
    empresa(4, "UNICA");
    vinculo(5, 4);
    CodEmpresa = 4;
    EXPECT_EQ(CarregarLojas(4), 1);
    EXPECT_EQ(w->LNomeLoja->text(), "UNICA");
    EXPECT_FALSE(caixaLojaVisivel());
    EXPECT_EQ(CodEmpresa, 4);
}

// Code 3 is BAIRRO, which lands at index 1 once the box is sorted by name.
TEST_F(PrincipalTest, ThreeCompaniesGivenTheSecondInNameOrder)
{
    CodUsuario = 5;
    empresa(1, "CENTRO");
    empresa(2, "AEROPORTO");
    empresa(3, "BAIRRO");
    for (int c : {1, 2, 3})
        vinculo(5, c);
    // A link of another user to company 1 must not add a second CENTRO entry.
    vinculo(6, 1);   // another user's company is not listed twice
    EXPECT_EQ(CarregarLojas(3), 3);
    EXPECT_EQ(itens(w->cxCBLoja), (QStringList{"AEROPORTO", "BAIRRO", "CENTRO"}));
    EXPECT_EQ(w->cxCBLoja->currentText(), "BAIRRO");
    EXPECT_EQ(CodEmpresa, 3);
    EXPECT_EQ(w->LNomeLoja->text(), "Loja");
    EXPECT_TRUE(caixaLojaVisivel());
    // Filling the box in code does not switch the company.
    EXPECT_TRUE(NomeFantasia.isEmpty());
}

// With code 0 the primary company is chosen. ZETA and ALFA are both primary; in name order (ALFA,
// MEIO, ZETA) the later one, ZETA with code 1, wins.
TEST_F(PrincipalTest, CodeZeroWithTwoPrimariesTakesTheLastInNameOrder)
{
    CodUsuario = 5;
    empresa(1, "ZETA", "S");
    empresa(2, "ALFA", "S");
    empresa(3, "MEIO");
    for (int c : {1, 2, 3})
        vinculo(5, c);
    EXPECT_EQ(CarregarLojas(0), 3);
    EXPECT_EQ(w->cxCBLoja->currentText(), "ZETA");
    EXPECT_EQ(CodEmpresa, 1);
}

// User 5 has no links. The result is 0, the box and label are empty, and the earlier CodEmpresa of
// 9 is left untouched.
TEST_F(PrincipalTest, UserWithoutCompanies)
{
    CodUsuario = 5;
    empresa(1, "OUTRA");
    CodEmpresa = 9;
    EXPECT_EQ(CarregarLojas(1), 0);
    EXPECT_EQ(w->cxCBLoja->count(), 0);
    EXPECT_TRUE(w->LNomeLoja->text().isEmpty());
    EXPECT_FALSE(caixaLojaVisivel());
    EXPECT_EQ(CodEmpresa, 9);
}

// Code 1 is not among the user's companies. The first item in name order, ALFA with code 3,
// becomes current and CodEmpresa follows it.
TEST_F(PrincipalTest, NoMatchingCompanyMakesTheShownOneCurrent)
{
    CodUsuario = 5;
    empresa(2, "BETA");
    empresa(3, "ALFA");
    vinculo(5, 2);
    vinculo(5, 3);
    CodEmpresa = 1;
    EXPECT_EQ(CarregarLojas(1), 2);
    EXPECT_EQ(w->cxCBLoja->currentText(), "ALFA");
    EXPECT_EQ(CodEmpresa, 3);
}

// The second call is for user 6 with the company chosen by the first call. The box is cleared
// first, so it holds only DOIS and TRES, not four items.
TEST_F(PrincipalTest, CalledTwiceListsTheNewUsersCompaniesOnce)
{
    empresa(1, "UM");
    empresa(2, "DOIS");
    empresa(3, "TRES");
    vinculo(5, 1);
    vinculo(5, 2);
    vinculo(6, 2);
    vinculo(6, 3);
    CodUsuario = 5;
    CarregarLojas(1);
    CodUsuario = 6;
    EXPECT_EQ(CarregarLojas(CodEmpresa), 2);
    EXPECT_EQ(itens(w->cxCBLoja), (QStringList{"DOIS", "TRES"}));
}

// ---------------------------------------------------------------------------------------------
// CarregarEmpresa

TEST_F(PrincipalTest, CarregarEmpresaLoadsDisplayDataAndDefaultFlags)
{
    // CarregarEmpresa takes the code as text and returns whether the company was found. It fills
    // the display globals and the flags read from PARAM_SISTEM.
    CodUsuario = 5;
    empresa(2, "LOJA DOIS");
    f.exec("INSERT INTO PARAMPROG (EMPCODIGO, QGRAU) VALUES (2, 3)");
    CodEmpresa = 2;
    EXPECT_TRUE(CarregarEmpresa("2"));
    EXPECT_EQ(NomeFantasia, "LOJA DOIS");
    EXPECT_EQ(EnderecoEmpresa, "RUA A, 10");
    EXPECT_EQ(LinhaCidadeEmpresa, "CURITIBA - PR - CEP 80000-000");
    EXPECT_EQ(FoneEmpresa, "3333-4444");
    EXPECT_EQ(CodClienteEmpresa, 200);
    EXPECT_EQ(GrauConta, 3);
    // Without a cashier row for the user, CaixaUsuario is "0".
    EXPECT_EQ(CaixaUsuario, "0");
    // No PARAM_SISTEM rows: every flag "N" except INDICADOR.
    EXPECT_FALSE(ConexaoInternet);
    EXPECT_FALSE(IndicadorCadCliente);
    EXPECT_FALSE(StatusAtivo);
    EXPECT_FALSE(UsaEntrega);
    EXPECT_FALSE(UsaNumerario);
    EXPECT_FALSE(UsaMargem);
    EXPECT_EQ(CaixaPorUsuario, 0);
    EXPECT_EQ(GrupoCliente, "N");
    EXPECT_EQ(GrupoProduto, "N");
    EXPECT_EQ(GrupoEmpresas, "N");
    EXPECT_TRUE(UsaIndicador);
    // A false StatusAtivo keeps Timer3 stopped.
    EXPECT_FALSE(w->Timer3->isActive());
}

// A NULL anywhere in a composed line empties the whole line instead of leaving "RUA A, " or a
// partial city line.
TEST_F(PrincipalTest, NullAddressPartGivesEmptyAddress)
{
    empresa(2, "SEM NUMERO");
    f.exec("UPDATE EMPRESA SET NUMERO=NULL, EMPUF=NULL WHERE EMPCODIGO=2");
    CodEmpresa = 2;
    ASSERT_TRUE(CarregarEmpresa("2"));
    EXPECT_TRUE(EnderecoEmpresa.isEmpty());
    EXPECT_TRUE(LinhaCidadeEmpresa.isEmpty());
    EXPECT_EQ(CodClienteEmpresa, 200);
    // A NULL client code reads as 0, and a missing PARAMPROG row gives an account level of 0.
    f.exec("UPDATE EMPRESA SET CLICOD=NULL WHERE EMPCODIGO=2");
    ASSERT_TRUE(CarregarEmpresa("2"));
    EXPECT_EQ(CodClienteEmpresa, 0);
    EXPECT_EQ(GrauConta, 0);   // no PARAMPROG row
}

// Each PARAM_SISTEM row of company 2 is set to "S" or to a distinct letter, so every flag the test
// reads can be told apart. The row of company 3 must be ignored.
TEST_F(PrincipalTest, FlagsAreReadAndTimer3FollowsStatusat)
{
    CodUsuario = 5;
    empresa(2, "FLAGS");
    const QList<QPair<int, QString>> valores{{55, "S"}, {111, "S"}, {136, "S"}, {217, "S"}, {238, "S"}, {276, "X"},
                                             {296, "A"}, {297, "B"}, {313, "C"}, {337, "S"}, {340, "N"}};
    for (const auto &v : valores)
        f.exec("INSERT INTO PARAM_SISTEM (EMP, CODIGO, ABILIT) VALUES (2, ?, ?)", {v.first, v.second});
    f.exec("INSERT INTO PARAM_SISTEM (EMP, CODIGO, ABILIT) VALUES (3, 276, 'N')");
    // An active cashier for company 2 and user 5 sets CaixaUsuario to that cashier number, "4".
    f.exec("INSERT INTO CAIXA_FRENTE_EMPRESA_USUCOD (CAIXA, EMPCOD, USUCOD, ATIVO) VALUES (4, 2, 5, 'S')");
    CodEmpresa = 2;
    ASSERT_TRUE(CarregarEmpresa("2"));
    EXPECT_EQ(CaixaPorUsuario, 5);
    EXPECT_TRUE(UsaEntrega);
    EXPECT_TRUE(ConexaoInternet);
    EXPECT_TRUE(IndicadorCadCliente);
    EXPECT_TRUE(UsaNumerario);
    // Code 276 holds "X", and any value other than "N" turns StatusAtivo on and starts Timer3.
    EXPECT_TRUE(StatusAtivo);   // anything but "N"
    EXPECT_EQ(GrupoCliente, "A");
    EXPECT_EQ(GrupoProduto, "B");
    EXPECT_EQ(GrupoEmpresas, "C");
    EXPECT_TRUE(UsaMargem);
    EXPECT_FALSE(UsaIndicador);
    EXPECT_EQ(CaixaUsuario, "4");
    EXPECT_TRUE(w->Timer3->isActive());

    // One tick of Timer3 stops it.
    w->Timer3Timer();
    EXPECT_FALSE(w->Timer3->isActive());

    // With the flag set to "N" and the company reloaded, the running timer is stopped again.
    f.exec("UPDATE PARAM_SISTEM SET ABILIT='N' WHERE EMP=2 AND CODIGO=276");
    w->Timer3->start();
    ASSERT_TRUE(CarregarEmpresa("2"));
    EXPECT_FALSE(StatusAtivo);
    EXPECT_FALSE(w->Timer3->isActive());
}

// A report module is created locally, and its two loaded-account keys are set before each load.
// They must be cleared for a known code, an unknown one and a non-number alike, so the clearing
// does not depend on the load succeeding.
TEST_F(PrincipalTest, CompanyLoadClearsTheReportModuleBankAccountKeys)
{
    empresa(2, "EXISTE");
    TDMPrint dmPrint;
    for (const char *codigo : {"2", "99", "x"}) {
        DMPrint->ContaCarregada = QStringLiteral("341-1234");
        DMPrint->ContaCarregadaRemessa = QStringLiteral("341-1234");
        CarregarEmpresa(QString::fromUtf8(codigo));
        EXPECT_TRUE(DMPrint->ContaCarregada.isEmpty()) << codigo;
        EXPECT_TRUE(DMPrint->ContaCarregadaRemessa.isEmpty()) << codigo;
    }
}

// After a good load, each failing code (unknown, empty, or text that is not a plain number) must
// return false and leave the loaded company's data in place.
TEST_F(PrincipalTest, UnknownCompanyLeavesTheContext)
{
    empresa(2, "EXISTE");
    CodEmpresa = 2;
    ASSERT_TRUE(CarregarEmpresa("2"));
    for (const char *codigo : {"99", "", "2 OR 1=1", "abc"}) {
        EXPECT_FALSE(CarregarEmpresa(QString::fromUtf8(codigo))) << codigo;
        EXPECT_EQ(NomeFantasia, "EXISTE");
        EXPECT_EQ(EnderecoEmpresa, "RUA A, 10");
    }
}

// ---------------------------------------------------------------------------------------------
// Access rights

struct AccessCase {
    // The right being checked.
    Direito direito;
    // The ACESSO column that holds this right.
    const char *coluna;
    // The exact text shown when the right is refused.
    const char *mensagem;
    // The icon of the refusal message, which is not the same for every right.
    MsgIcon icone;
};

// Reuses the window fixture and adds one AccessCase per instantiation.
class Access : public PrincipalTest, public ::testing::WithParamInterface<AccessCase> {};

// Only an exact "S" in the checked column grants the right. An all-NULL row for module 64, and
// full rights on module 63, must not count.
TEST_P(Access, GrantedOnlyByS)
{
    const AccessCase c = GetParam();
    CodUsuario = 5;
    f.exec("INSERT INTO ACESSO (USUCOD, MODULO) VALUES (5, 64)");
    f.exec("INSERT INTO ACESSO (USUCOD, MODULO, USUACESSA, CONSULT, INCLUIR, ALTERAR, EXCLUIR) VALUES (5, 63, 'S', 'S', 'S', 'S', 'S')");
    // The column name comes from the case table, while the value is bound.
    const QString upd = QStringLiteral("UPDATE ACESSO SET %1=? WHERE USUCOD=5 AND MODULO=64").arg(c.coluna);

    f.exec(upd, {"S"});
    // Rights are kept per login, so each change must be followed by EsquecerDireitos before the
    // check reads the row again.
    EsquecerDireitos();
    EXPECT_TRUE(VerificarAcesso(c.direito, w));
    EXPECT_TRUE(f.ui.messages.empty());

    // "N", lowercase "s" and SQL NULL are all refused, each with exactly one message with the
    // case's text and icon.
    for (QVariant negado : {QVariant("N"), QVariant("s"), QVariant(QMetaType::fromType<QString>())}) {
        f.ui.clear();
        f.exec(upd, {negado});
        EsquecerDireitos();
        EXPECT_FALSE(VerificarAcesso(c.direito, w)) << negado.toString().toStdString();
        ASSERT_EQ(f.ui.messages.size(), 1u);
        EXPECT_EQ(f.ui.messages[0].text, QString::fromUtf8(c.mensagem));
        EXPECT_EQ(f.ui.messages[0].icon, c.icone);
    }

    // A user without a row of the module.
    f.ui.clear();
    // A user with no module-64 row is refused. The user change alone makes the check read again.
    CodUsuario = 6;
    EXPECT_FALSE(VerificarAcesso(c.direito, w));
    EXPECT_EQ(f.ui.lastMessage(), QString::fromUtf8(c.mensagem));
}

// The rights are read at the first check of a login and kept: a change of the row shows at the
// next login (EsquecerDireitos) or when another user comes, never in between; a failed read
// keeps nothing.
TEST_P(Access, ReadOncePerLogin)
{
    // Shows the cache at each step: the change made for user 5 is not seen until another user's
    // check and the return to user 5 cause a fresh read.
    const AccessCase c = GetParam();
    const QString upd = QStringLiteral("UPDATE ACESSO SET %1=? WHERE USUCOD=? AND MODULO=64").arg(c.coluna);
    f.exec("INSERT INTO ACESSO (USUCOD, MODULO, USUACESSA, CONSULT, INCLUIR, ALTERAR, EXCLUIR) VALUES (5, 64, 'S', 'S', 'S', 'S', 'S')");
    f.exec("INSERT INTO ACESSO (USUCOD, MODULO, USUACESSA, CONSULT, INCLUIR, ALTERAR, EXCLUIR) VALUES (6, 64, 'N', 'N', 'N', 'N', 'N')");
    CodUsuario = 5;
    EsquecerDireitos();
    EXPECT_TRUE(VerificarAcesso(c.direito, w));
    f.exec(upd, {"N", 5});
    EXPECT_TRUE(VerificarAcesso(c.direito, w)) << "the same login keeps what it read";
    CodUsuario = 6;
    EXPECT_FALSE(VerificarAcesso(c.direito, w)) << "another user reads his own";
    CodUsuario = 5;
    EXPECT_FALSE(VerificarAcesso(c.direito, w)) << "back to user 5: read again";
    f.exec(upd, {"S", 5});
    EsquecerDireitos();
    EXPECT_TRUE(VerificarAcesso(c.direito, w)) << "a new login reads again";

    // A read that fails keeps nothing: the next check reads again.
    EsquecerDireitos();
    // Renaming the table makes the read throw. After it is renamed back, the next check succeeds,
    // proving the failed read left no cached answer.
    f.exec("ALTER TABLE ACESSO RENAME TO ACESSO_FORA");
    EXPECT_ANY_THROW(VerificarAcesso(c.direito, w));
    f.exec("ALTER TABLE ACESSO_FORA RENAME TO ACESSO");
    EXPECT_TRUE(VerificarAcesso(c.direito, w));
}

// Incluir refuses with an Information icon. Consulta has its own wording, and the rest share
// "Usuário sem permissão!" with an Error icon.
INSTANTIATE_TEST_SUITE_P(
    Cases, Access,
    ::testing::Values(AccessCase{Direito::Acessa, "USUACESSA", "Usuário sem permissão!", MsgIcon::Error},
                      AccessCase{Direito::Consulta, "CONSULT", "Usuário sem permissão para consultar os lançamentos!",
                                 MsgIcon::Error},
                      AccessCase{Direito::Incluir, "INCLUIR", "Usuário sem permissão!", MsgIcon::Information},
                      AccessCase{Direito::Alterar, "ALTERAR", "Usuário sem permissão!", MsgIcon::Error},
                      AccessCase{Direito::Excluir, "EXCLUIR", "Usuário sem permissão!", MsgIcon::Error}));

// ---------------------------------------------------------------------------------------------
// Fuel page item

TEST_F(PrincipalTest, AbastecimentoRefusedWithoutAccessRow)
{
    // Without an access row the fuel item is refused. The agenda stays current and no lookup is
    // filled, even though a fuel type exists.
    CodUsuario = 5;
    f.exec("INSERT INTO TIPO_LANC_VEICULO (DESLAN, MODALI) VALUES ('DIESEL', 'C')");
    w->dxNavBar1Item1->click();
    EXPECT_EQ(f.ui.lastMessage(), "Usuário sem permissão!");
    EXPECT_EQ(w->cxPageControl1->currentWidget(), w->cxTabSheet1);
    EXPECT_FALSE(w->PaginaAbastecimento()->CombustiveisCarregados);
    EXPECT_EQ(w->PaginaAbastecimento()->cxComboBox3->count(), 0);
}

// The expected lists show the filters. Fuel types with MODALI 'C' are sorted by name. Vehicles
// with STATUS 1 are shown as "PLACA - MAQDES", a NULL description giving "AAA1111 - ", and sorted
// by plate. Suppliers need TIPCAD 2 and situation 'L'. Payment forms are sorted by name.
TEST_F(PrincipalTest, AbastecimentoFillsTheLookUpsOnce)
{
    CodUsuario = 5;
    acesso(5, "S");
    f.exec("INSERT INTO TIPO_LANC_VEICULO (DESLAN, MODALI) VALUES ('GASOLINA', 'C')");
    f.exec("INSERT INTO TIPO_LANC_VEICULO (DESLAN, MODALI) VALUES ('DIESEL', 'C')");
    f.exec("INSERT INTO TIPO_LANC_VEICULO (DESLAN, MODALI) VALUES ('TROCA DE OLEO', 'M')");
    f.exec("INSERT INTO MAQUINAS (MAQCOD, PLACA, MAQDES, STATUS) VALUES (1, 'BBB2222', 'CAMINHAO', 1)");
    f.exec("INSERT INTO MAQUINAS (MAQCOD, PLACA, MAQDES, STATUS) VALUES (2, 'AAA1111', NULL, 1)");
    f.exec("INSERT INTO MAQUINAS (MAQCOD, PLACA, MAQDES, STATUS) VALUES (3, 'CCC3333', 'VENDIDO', 2)");
    f.exec("INSERT INTO CLIENTE (CLIECODIGO, CLIENOME, TIPCAD, CLIESITUACAO) VALUES (1, 'POSTO A', 2, 'L')");
    f.exec("INSERT INTO CLIENTE (CLIECODIGO, CLIENOME, TIPCAD, CLIESITUACAO) VALUES (2, 'CLIENTE B', 1, 'L')");
    f.exec("INSERT INTO CLIENTE (CLIECODIGO, CLIENOME, TIPCAD, CLIESITUACAO) VALUES (3, 'POSTO BLOQ', 2, 'B')");
    f.exec("INSERT INTO FORMA_PAGTO (FORMPAG, FORMPAGTIPO) VALUES (1, 'DINHEIRO')");
    f.exec("INSERT INTO FORMA_PAGTO (FORMPAG, FORMPAGTIPO) VALUES (2, 'CARTAO')");

    TPaginaAbastecimento *p = w->PaginaAbastecimento();
    w->dxNavBar1Item1->click();
    EXPECT_TRUE(f.ui.messages.empty());
    EXPECT_EQ(w->cxPageControl1->currentWidget(), p);
    EXPECT_EQ(itens(p->cxComboBox3), (QStringList{"DIESEL", "GASOLINA"}));
    EXPECT_EQ(itens(p->cxComboBox1), (QStringList{"AAA1111 - ", "BBB2222 - CAMINHAO"}));
    EXPECT_EQ(itens(p->cxComboBox2), (QStringList{"POSTO A"}));
    EXPECT_EQ(itens(p->cxComboBox4), (QStringList{"CARTAO", "DINHEIRO"}));
    EXPECT_TRUE(p->CombustiveisCarregados && p->VeiculosCarregados && p->FornecedoresCarregados &&
                p->FormasPagtoCarregadas);
    // No vehicle is preselected.
    EXPECT_EQ(p->cxComboBox1->currentIndex(), -1);

    // Rows added meanwhile appear only after a restart.
    f.exec("INSERT INTO TIPO_LANC_VEICULO (DESLAN, MODALI) VALUES ('ETANOL', 'C')");
    f.exec("INSERT INTO FORMA_PAGTO (FORMPAG, FORMPAGTIPO) VALUES (3, 'PIX')");
    // Leaving for the agenda and coming back keeps the counts at 2: the loaded flags stop a second
    // fill, so ETANOL and PIX wait for a restart.
    w->dxNavBar1Item7->click();
    w->dxNavBar1Item1->click();
    EXPECT_EQ(w->cxPageControl1->currentWidget(), p);
    EXPECT_EQ(p->cxComboBox3->count(), 2);
    EXPECT_EQ(p->cxComboBox4->count(), 2);
}

// The search hook returns whether a vehicle was saved. true refills the vehicle box with the row
// added inside it, and false leaves the box as it was even though a third row exists.
TEST_F(PrincipalTest, SavedVehicleRefillsTheVehicleBox)
{
    f.exec("INSERT INTO MAQUINAS (MAQCOD, PLACA, MAQDES, STATUS) VALUES (1, 'AAA1111', 'CARRO', 1)");
    int aberturas = 0;
    w->AbrirPesquisaVeiculo = [&](QWidget *) {
        ++aberturas;
        f.exec("INSERT INTO MAQUINAS (MAQCOD, PLACA, MAQDES, STATUS) VALUES (2, 'BBB2222', 'NOVO', 1)");
        return true;
    };
    w->dxNavBar1Item3->click();
    EXPECT_EQ(aberturas, 1);
    EXPECT_EQ(w->PaginaAbastecimento()->cxComboBox1->count(), 2);

    w->AbrirPesquisaVeiculo = [&](QWidget *) { return false; };
    f.exec("INSERT INTO MAQUINAS (MAQCOD, PLACA, MAQDES, STATUS) VALUES (3, 'CCC3333', 'OUTRO', 1)");
    w->dxNavBar1Item3->click();
    EXPECT_EQ(w->PaginaAbastecimento()->cxComboBox1->count(), 2);
}

// Seeds one row in each lookup table so that index 0 exists in every combo box of the vehicle
// register.
TEST_F(PrincipalTest, VeiculoOpensTheVehicleSearch)
{
    f.exec("INSERT INTO MAQUINAS_TIPO (MAQTIPID, MAQTIPDE) VALUES (1, 'CARRO')");
    f.exec("INSERT INTO MODELOS (MAQMOD, MODDES) VALUES (1, 'UNO')");
    f.exec("INSERT INTO MAQMARCA (MARCAS, MARDES) VALUES (1, 'FIAT')");
    f.exec("INSERT INTO MAQCOR (MAQCOR, CORDES) VALUES (1, 'AZUL')");
    f.exec("INSERT INTO MAQUINAS_STATUS (MAQSTAID, MAQSTADE) VALUES (1, 'ATIVO')");
    f.exec("INSERT INTO MAQUINAS (MAQCOD, PLACA, MAQDES, STATUS) VALUES (1, 'AAA1111', 'CARRO', 1)");
    // The search opens over the main window; from it a new vehicle is saved, or nothing.
    bool salvar = true;
    int pesquisas = 0;
    // The real dialogs are driven by type. The search must have the main window as parent and
    // opens the register through SBIncluirClick. The register, when salvar is set, fills every
    // field and saves.
    f.ui.onDialog = [&](QDialog *d) {
        if (auto *pesquisa = qobject_cast<TFPesqMaq *>(d)) {
            ++pesquisas;
            EXPECT_EQ(d->parentWidget(), w);
            d->show();
            pesquisa->SBIncluirClick();
            // The search itself is rejected, yet the box is refilled because a vehicle was saved
            // inside it.
            return int(QDialog::Rejected);
        }
        if (auto *cadastro = qobject_cast<TFCadMaquina *>(d)) {
            d->show();
            if (!salvar)
                return int(QDialog::Rejected);
            for (QComboBox *c : {cadastro->DBLTipo, cadastro->DBLModelo, cadastro->DBLMarca, cadastro->DBLCor,
                                 cadastro->DBLStatus})
                c->setCurrentIndex(0);
            cadastro->DBEPlaca->setText("BBB2222");
            cadastro->DBEDescricao->setText("NOVO");
            cadastro->SBGravarClick();
            return d->result();
        }
        return int(QDialog::Rejected);
    };
    w->dxNavBar1Item3->click();
    EXPECT_EQ(pesquisas, 1);
    EXPECT_EQ(w->PaginaAbastecimento()->cxComboBox1->count(), 2);

    // With salvar false the register is rejected, so the new row 3 does not reach the box.
    salvar = false;
    f.exec("INSERT INTO MAQUINAS (MAQCOD, PLACA, MAQDES, STATUS) VALUES (3, 'CCC3333', 'OUTRO', 1)");
    w->dxNavBar1Item3->click();
    EXPECT_EQ(pesquisas, 2);
    EXPECT_EQ(w->PaginaAbastecimento()->cxComboBox1->count(), 2);
}

// The item calls the hook once, with the main window as parent.
TEST_F(PrincipalTest, CombustivelOpensTheFuelTypeWindow)
{
    int aberturas = 0;
    w->AbrirCadastroCombustivel = [&](QWidget *pai) {
        EXPECT_EQ(pai, w);
        ++aberturas;
    };
    w->dxNavBar1Item4->click();
    EXPECT_EQ(aberturas, 1);
}

// While the fuel window is open, the FCombustivel global points at it and its parent is w. Its
// grid shows the one seeded row after a few event passes. After each close the global is back to
// nullptr and no child window remains, so the next click builds a new one.
TEST_F(PrincipalTest, FuelTypeWindowIsANewOneEachTimeAndFreed)
{
    f.exec("insert into TIPO_LANC_VEICULO (DESLAN, MODALI, AGENDA, TIPAGE) values ('Diesel', 'C', 'N', 'N')");
    int aberturas = 0;
    f.ui.onDialog = [&](QDialog *d) {
        ++aberturas;
        auto *janela = qobject_cast<TFCombustivel *>(d);
        EXPECT_NE(janela, nullptr);
        if (!janela)
            return int(QDialog::Rejected);
        EXPECT_EQ(janela->parentWidget(), w);
        EXPECT_EQ(FCombustivel, janela);
        janela->show();
        // Several passes let queued loading finish before the row count is read.
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
        EXPECT_EQ(janela->cxGrid1->rowCount(), 1);
        janela->close();
        return int(QDialog::Rejected);
    };
    w->dxNavBar1Item4->click();
    EXPECT_EQ(aberturas, 1);
    EXPECT_EQ(FCombustivel, nullptr);
    w->dxNavBar1Item4->click();
    EXPECT_EQ(aberturas, 2);
    EXPECT_EQ(FCombustivel, nullptr);
    EXPECT_TRUE(w->findChildren<TFCombustivel *>().isEmpty());
}

// ---------------------------------------------------------------------------------------------
// Open entry, page items, company box

TEST_F(PrincipalTest, OpenEntryBlocksThePageItems)
{
    // Opening an entry sets EmEdicao, disables the company box, the list, its panel and the first
    // button, and shows the entry layout.
    CodUsuario = 5;
    acesso(5, "S");
    TPaginaAbastecimento *p = w->PaginaAbastecimento();
    w->dxNavBar1Item1->click();
    ASSERT_EQ(w->cxPageControl1->currentWidget(), p);
    p->IniciarEdicao();
    EXPECT_TRUE(EmEdicao);
    EXPECT_FALSE(w->cxCBLoja->isEnabled());
    EXPECT_FALSE(p->dxLayoutControl2->isEnabled());
    EXPECT_FALSE(p->cxGrid1->isEnabled());
    EXPECT_FALSE(p->dxBarButton1->isEnabled());
    EXPECT_TRUE(p->dxLayoutControl1->isVisibleTo(p));

    // While the entry is open, every page item is ignored silently: the page stays and no message
    // appears.
    for (QToolButton *item : {w->dxNavBar1Item1, w->dxNavBar1Item8, w->dxNavBar1Item2, w->dxNavBar1Item7,
                              w->dxNavBar1Item6}) {
        item->click();
        EXPECT_EQ(w->cxPageControl1->currentWidget(), p) << item->text().toStdString();
    }
    EXPECT_TRUE(f.ui.messages.empty());

    // Finishing the entry restores every control and hides the entry layout again, after which
    // each item reaches its own page.
    p->FinalizarEdicao();
    EXPECT_FALSE(EmEdicao);
    EXPECT_TRUE(w->cxCBLoja->isEnabled());
    EXPECT_TRUE(p->dxLayoutControl2->isEnabled());
    EXPECT_TRUE(p->cxGrid1->isEnabled());
    for (QToolButton *b : {p->dxBarButton1, p->dxBarButton2, p->dxBarButton3, p->dxBarButton4, p->dxBarButton5,
                           p->dxBarButton6})
        EXPECT_TRUE(b->isEnabled());
    EXPECT_FALSE(p->dxLayoutControl1->isVisibleTo(p));

    struct Item {
        QToolButton *botao;
        QWidget *pagina;
    };
    for (const Item &i : {Item{w->dxNavBar1Item8, w->cxTabSheet5}, Item{w->dxNavBar1Item2, w->cxTabSheet3},
                          Item{w->dxNavBar1Item6, w->cxTabSheet4}, Item{w->dxNavBar1Item7, w->cxTabSheet1}}) {
        i.botao->click();
        EXPECT_EQ(w->cxPageControl1->currentWidget(), i.pagina) << i.botao->text().toStdString();
    }
}

// Each of the four buttons is reached from its page: cxButton3 and 4 through Item2, cxButton5 and
// 6 through Item6. Clicking it clears EmEdicao and returns to the agenda.
TEST_F(PrincipalTest, MaintenanceAndAverageButtonsReturnToTheAgenda)
{
    w->show();
    QApplication::processEvents();
    for (QPushButton *b : {w->cxButton3, w->cxButton4, w->cxButton5, w->cxButton6}) {
        SCOPED_TRACE(b->objectName().toStdString());
        (b == w->cxButton3 || b == w->cxButton4 ? w->dxNavBar1Item2 : w->dxNavBar1Item6)->click();
        // Set by hand so the test can see the button clear it.
        EmEdicao = true;
        b->setFocus();   // as a click leaves it
        b->click();
        EXPECT_FALSE(EmEdicao);
        EXPECT_EQ(w->cxPageControl1->currentWidget(), w->cxTabSheet1);
        // A Space after it presses nothing: no page, window or question opens, nothing ends.
        QWidget *foco = w->focusWidget();
        ASSERT_TRUE(foco);
        QKeyEvent espaco(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QApplication::sendEvent(foco, &espaco);
        QKeyEvent solta(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QApplication::sendEvent(foco, &solta);
        EXPECT_EQ(w->cxPageControl1->currentWidget(), w->cxTabSheet1);
        EXPECT_EQ(dialogos, 0);
        EXPECT_TRUE(f.ui.questions.isEmpty());
        EXPECT_EQ(f.ui.terminateCount, 0);
    }
}

// Picking BETA switches CodEmpresa to 2 and loads its data, client code 200 being 2*100.
TEST_F(PrincipalTest, CompanyBoxSwitchesTheCompany)
{
    duasLojas("ALFA", "BETA");
    ASSERT_EQ(w->cxCBLoja->currentText(), "ALFA");

    escolherLoja(1);   // BETA
    EXPECT_EQ(CodEmpresa, 2);
    EXPECT_EQ(NomeFantasia, "BETA");
    EXPECT_EQ(CodClienteEmpresa, 200);

    // Picking the loaded company again does nothing: its data is not read again.
    f.exec("UPDATE EMPRESA SET EMPFONE1='9999' WHERE EMPCODIGO=2");
    escolherLoja(1);
    EXPECT_EQ(FoneEmpresa, "3333-4444");

    escolherLoja(0);
    EXPECT_EQ(CodEmpresa, 1);
    EXPECT_EQ(NomeFantasia, "ALFA");
    EXPECT_TRUE(f.ui.messages.empty());
}

// A name with an apostrophe still finds its company when picked.
TEST_F(PrincipalTest, CompanyNameWithApostropheIsFound)
{
    duasLojas("ALFA", "D'AGUA");
    escolherLoja(1);
    EXPECT_EQ(CodEmpresa, 2);
    EXPECT_EQ(NomeFantasia, "D'AGUA");
}

// A failed switch shows one database error and the window goes on. The same pick succeeds once the
// database is back.
TEST_F(PrincipalTest, CompanySwitchFailureIsShownAndTheWindowGoesOn)
{
    duasLojas("ALFA", "BETA");
    f.setUnreachable(true);
    escolherLoja(1);
    ASSERT_EQ(f.ui.messages.size(), 1u);
    EXPECT_EQ(f.ui.messages[0].icon, MsgIcon::Error);
    EXPECT_TRUE(f.ui.messages[0].text.startsWith("Não foi possível acessar o banco de dados."));
    f.setUnreachable(false);
    escolherLoja(1);
    EXPECT_EQ(NomeFantasia, "BETA");
}

// ---------------------------------------------------------------------------------------------
// Logoff and exit

TEST_F(PrincipalTest, LogoffNoDoesNothing)
{
    // The queued false answers the logoff question with no, so no login is shown.
    f.ui.answers.push_back(false);
    w->dxBarLargeButton2->click();
    ASSERT_EQ(f.ui.questions.size(), 1);
    EXPECT_EQ(f.ui.questions[0], "Deseja mesmo efetuar Logoff?");
    EXPECT_EQ(f.ui.questionTitles[0], "Confirmar");
    EXPECT_EQ(dialogos, 0);
}

// After a confirmed logoff MARIA logs in, and the box is rebuilt with her two companies.
TEST_F(PrincipalTest, LogoffYesLogsInAgainAndRefillsTheCompanies)
{
    usuario(5, "JOAO", "S1");
    usuario(6, "MARIA", "S2");
    empresa(1, "UM");
    empresa(2, "DOIS");
    empresa(3, "TRES");
    vinculo(5, 1);
    vinculo(6, 2);
    vinculo(6, 3);
    CodUsuario = 5;
    CarregarLojas(1);
    ASSERT_EQ(w->LNomeLoja->text(), "UM");

    // The panel is preset to the old name to prove the new login overwrites it.
    w->Panels[0]->setText("JOAO");   // as a hand-off left it
    loginComo("MARIA", "S2");
    f.ui.answers.push_back(true);
    w->dxBarLargeButton2->click();
    EXPECT_EQ(dialogos, 1);
    EXPECT_EQ(CodUsuario, 6);
    EXPECT_EQ(w->Panels[0]->text(), "MARIA");
    EXPECT_EQ(itens(w->cxCBLoja), (QStringList{"DOIS", "TRES"}));
    EXPECT_EQ(w->LNomeLoja->text(), "Loja");
    EXPECT_TRUE(caixaLojaVisivel());
}

// Uses the real message box and login instead of the scripted ones. The first modal callback
// records the box title, registers the login answer as the next modal, then presses Return.
TEST_F(PrincipalTest, LogoffIsAnsweredYesWithEnter)
{
    usuario(6, "MARIA", "S2");
    empresa(2, "DOIS");
    vinculo(6, 2);
    w->show();
    QApplication::processEvents();
    {
        // The real question, answered with Enter; then the real login, typed in.
        frota::test::RealUiServices reais;
        QString pergunta;
        frota::test::onNextModal([&](QWidget *caixa) {
            pergunta = caixa->windowTitle();
            frota::test::onNextModal([](QWidget *login) {
                FLogin->EditUsuario->setText("MARIA");
                FLogin->EditSenha->setText("S2");
                FLogin->BBLogin->click();
            });
            // Enter accepts the question, which opens the login that the nested callback fills.
            frota::test::typeKey(caixa, Qt::Key_Return, QStringLiteral("\r"));
        });
        w->dxBarLargeButton2Click();
        EXPECT_EQ(pergunta, "Confirmar");
    }
    EXPECT_EQ(CodUsuario, 6);
    EXPECT_EQ(w->Panels[0]->text(), "MARIA");
    // MARIA has a single company, so the label shows its name.
    EXPECT_EQ(w->LNomeLoja->text(), "DOIS");
}

// Exit hides the window and ends the program at least once. The count is reset after show so only
// the exit is counted.
TEST_F(PrincipalTest, SairClosesTheWindowAndEndsTheProgram)
{
    w->show();
    f.ui.terminateCount = 0;
    w->dxBarLargeButton1->click();
    EXPECT_FALSE(w->isVisible());
    EXPECT_GE(f.ui.terminateCount, 1);
}

} // namespace
