#include <gtest/gtest.h>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>

#include "AppFixture.h"
#include "Padrao/ContextoLogin.h"
#include "app/Principal.h"
#include "app/ULogin.h"
#include "support/Modal.h"

using frota::test::AppFixture;
using frota::ui::MsgIcon;

namespace {

const QString kInvalido = QStringLiteral("Erro: Usuário ou senha invalido!");
const QString kFechado = QStringLiteral("Cancelada tentativa de Login. O Sistema será Fechado!");

class LoginTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        f.exec("INSERT INTO USUARIO (USUCOD, USUARIO, USUSENHA, USUCHEC, ATIVO) VALUES (7, 'JOAO', 'SENHA1', 'A', 'S')");
        f.exec("INSERT INTO USUARIO (USUCOD, USUARIO, USUSENHA, USUCHEC, ATIVO) VALUES (8, 'PEDRO', 'SENHA2', 'A', 'N')");
        f.exec("INSERT INTO USUARIO (USUCOD, USUARIO, USUSENHA, USUCHEC, ATIVO) VALUES (9, 'ANA''S', 'X', 'A', 'S')");
        f.createWindows();
        f.login->show();
    }

    void tentar(const QString &usuario, const QString &senha)
    {
        f.login->EditUsuario->setText(usuario);
        f.login->EditSenha->setText(senha);
        f.login->BBLoginClick();
    }

    QString marca(int usucod) { return f.value("SELECT USUCHEC FROM USUARIO WHERE USUCOD=?", {usucod}).toString(); }

    AppFixture f;
};

TEST_F(LoginTest, PicturesAreShownAndThePasswordIsMasked)
{
    TFLogin &w = *f.login;
    EXPECT_FALSE(w.Image1->pixmap().isNull());
    EXPECT_FALSE(w.cxImage1->pixmap().isNull());
    EXPECT_EQ(w.EditSenha->echoMode(), QLineEdit::Password);
    EXPECT_EQ(w.EditSenha->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, w.EditSenha), '#');
}

TEST_F(LoginTest, TypedLettersBecomeUpperCaseInBothBoxes)
{
    for (QLineEdit *e : {f.login->EditUsuario, f.login->EditSenha}) {
        e->setFocus();
        for (QChar c : QStringLiteral("joão1")) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(e, &press);
        }
        EXPECT_EQ(e->text(), QStringLiteral("JOÃO1"));
    }
}

TEST_F(LoginTest, LowerCaseTypedLogsIn)
{
    tentar("joao", "senha1");
    EXPECT_TRUE(f.login->LoginEfetuado);
    EXPECT_EQ(CodUsuario, 7);
    EXPECT_EQ(NomeUsuario, "JOAO");
}

TEST_F(LoginTest, SuccessWritesContextMarksUserAndCloses)
{
    tentar("JOAO", "SENHA1");
    EXPECT_TRUE(f.ui.messages.empty());
    EXPECT_TRUE(f.login->LoginEfetuado);
    EXPECT_EQ(CodUsuario, 7);
    EXPECT_EQ(NomeUsuario, "JOAO");
    EXPECT_EQ(f.principal->Label1->text(), "JOAO");
    EXPECT_EQ(marca(7), "B");
    EXPECT_FALSE(f.login->isVisible());
    EXPECT_EQ(f.ui.terminateCount, 0);
}

struct AttemptCase {
    const char *usuario;
    const char *senha;
};

class FailedAttempt : public LoginTest, public ::testing::WithParamInterface<AttemptCase> {};

TEST_P(FailedAttempt, FindsNoRowChangesNothingAndWarns)
{
    const AttemptCase c = GetParam();
    tentar(QString::fromUtf8(c.usuario), QString::fromUtf8(c.senha));
    ASSERT_EQ(f.ui.messages.size(), 1u);
    EXPECT_EQ(f.ui.messages[0].text, kInvalido);
    EXPECT_EQ(f.ui.messages[0].icon, MsgIcon::Error);
    EXPECT_FALSE(f.login->LoginEfetuado);
    EXPECT_EQ(f.login->TentativasLogin, 1);
    EXPECT_EQ(CodUsuario, 0);
    EXPECT_EQ(f.ui.terminateCount, 0);
    EXPECT_TRUE(f.login->isVisible());
    // The boxes keep their text.
    EXPECT_EQ(f.login->EditUsuario->text(), QString::fromUtf8(c.usuario).toUpper());
    for (int u : {7, 8, 9})
        EXPECT_EQ(marca(u), "A") << "user " << u;
    EXPECT_EQ(f.value("SELECT COUNT(*) FROM USUARIO").toInt(), 3);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FailedAttempt,
    ::testing::Values(AttemptCase{"JOAO", "ERRADA"},               // wrong password
                      AttemptCase{"PEDRO", "SENHA2"},              // inactive user, right password
                      AttemptCase{"", ""},                         // nothing typed
                      AttemptCase{"JOAO' OR '1'='1", "X' OR 'A'='A"},   // SQL fragments
                      AttemptCase{"%", "%"},                       // wildcard
                      AttemptCase{"ANA'S", "Y"},                   // apostrophe, wrong password
                      AttemptCase{"JOAO'; DELETE FROM USUARIO; --", "SENHA1"}));

TEST_F(LoginTest, ApostropheInNameIsJustAText)
{
    tentar("ANA'S", "X");
    EXPECT_TRUE(f.login->LoginEfetuado);
    EXPECT_EQ(CodUsuario, 9);
}

TEST_F(LoginTest, ThreeFailuresThenSuccess)
{
    for (int i = 0; i < 3; ++i)
        tentar("JOAO", "ERRADA");
    EXPECT_EQ(f.login->TentativasLogin, 3);
    EXPECT_EQ(f.ui.terminateCount, 0);
    tentar("JOAO", "SENHA1");
    EXPECT_TRUE(f.login->LoginEfetuado);
    EXPECT_EQ(f.ui.terminateCount, 0);
    EXPECT_EQ(f.ui.messages.size(), 3u);

    // A later showing (logoff) starts again at zero failures.
    f.login->show();
    EXPECT_EQ(f.login->TentativasLogin, 0);
    EXPECT_FALSE(f.login->LoginEfetuado);
    EXPECT_TRUE(f.login->EditUsuario->text().isEmpty());
}

TEST_F(LoginTest, FourthFailureEndsTheProgram)
{
    for (int i = 0; i < 3; ++i)
        tentar("JOAO", "ERRADA");
    EXPECT_EQ(f.ui.terminateCount, 0);
    tentar("JOAO", "ERRADA");
    EXPECT_EQ(f.ui.terminateCount, 1);
    ASSERT_EQ(f.ui.messages.size(), 5u);
    EXPECT_EQ(f.ui.messages[3].text, kInvalido);
    EXPECT_EQ(f.ui.messages[4].text, kFechado);
    EXPECT_EQ(f.ui.messages[4].icon, MsgIcon::Error);
    EXPECT_FALSE(f.login->isVisible());
}

TEST_F(LoginTest, EnterMovesFromUserToPasswordAndLogsInFromPassword)
{
    f.login->EditUsuario->setText("JOAO");
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(f.login->EditUsuario, &enter);
    EXPECT_EQ(f.login->focusWidget(), f.login->EditSenha);
    EXPECT_FALSE(f.login->LoginEfetuado);
    EXPECT_TRUE(f.ui.messages.empty());

    f.login->EditSenha->setText("SENHA1");
    QApplication::sendEvent(f.login->EditSenha, &enter);
    EXPECT_TRUE(f.login->LoginEfetuado);
}

TEST_F(LoginTest, EnterInEmptyPasswordBoxIsOneCountedAttempt)
{
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Enter, Qt::KeypadModifier, QStringLiteral("\r"));
    QApplication::sendEvent(f.login->EditSenha, &enter);
    EXPECT_EQ(f.login->TentativasLogin, 1);
    EXPECT_EQ(f.ui.lastMessage(), kInvalido);
}

TEST_F(LoginTest, SairEndsTheProgram)
{
    f.login->BBCancelar->click();
    EXPECT_EQ(f.ui.terminateCount, 1);
    EXPECT_FALSE(f.login->isVisible());
    EXPECT_TRUE(f.ui.messages.empty());
}

TEST_F(LoginTest, ClosingWithoutLoginEndsTheProgramWithoutMessage)
{
    f.login->close();
    EXPECT_EQ(f.ui.terminateCount, 1);
    EXPECT_TRUE(f.ui.messages.empty());
}

TEST_F(LoginTest, EscapeDoesNothing)
{
    // Esc in either box or on the window itself: the window stays, the program goes on.
    f.login->EditUsuario->setText("JOAO");
    for (QWidget *alvo : std::initializer_list<QWidget *>{f.login->EditUsuario, f.login->EditSenha, f.login.get()}) {
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(alvo, &esc);
    }
    EXPECT_EQ(f.ui.terminateCount, 0);
    EXPECT_TRUE(f.login->isVisible());
    EXPECT_EQ(f.login->result(), 0);
    EXPECT_TRUE(f.ui.messages.empty());
    // The user carries on and logs in.
    tentar("JOAO", "SENHA1");
    EXPECT_TRUE(f.login->LoginEfetuado);
}

TEST_F(LoginTest, ItsMessageBoxesStandOverTheLoginWindow)
{
    // Dragged away from the middle of the screen, the window keeps its boxes over it.
    f.login->move(f.login->pos() - QPoint(60, 40));
    QApplication::processEvents();
    const QPoint meio = f.login->geometry().center();
    frota::test::RealUiServices reais;
    QRect caixa;
    QString texto;
    frota::test::onNextModal([&](QWidget *modal) {
        caixa = modal->geometry();
        texto = static_cast<QMessageBox *>(modal)->text();
        frota::test::typeKey(modal, Qt::Key_Return, QStringLiteral("\r"));
    });
    tentar("JOAO", "ERRADA");
    EXPECT_EQ(texto, kInvalido);
    ASSERT_TRUE(caixa.isValid());
    EXPECT_LE((caixa.center() - meio).manhattanLength(), 4);
}

TEST_F(LoginTest, UnreachableDatabaseIsShownAndNotCounted)
{
    f.setUnreachable(true);
    tentar("JOAO", "SENHA1");
    ASSERT_EQ(f.ui.messages.size(), 1u);
    EXPECT_EQ(f.ui.messages[0].icon, MsgIcon::Error);
    EXPECT_TRUE(f.ui.messages[0].text.contains("banco de dados"));
    EXPECT_EQ(f.login->TentativasLogin, 0);
    EXPECT_FALSE(f.login->LoginEfetuado);
    EXPECT_TRUE(f.login->isVisible());
    EXPECT_EQ(f.ui.terminateCount, 0);

    // Once the database answers again the same window logs in.
    f.setUnreachable(false);
    tentar("JOAO", "SENHA1");
    EXPECT_TRUE(f.login->LoginEfetuado);
}

TEST_F(LoginTest, DraggingTheBackgroundMovesTheWindow)
{
    const QPoint antes = f.login->pos();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 300), f.login->mapToGlobal(QPointF(5, 300)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f.login.get(), &press);
    QMouseEvent move(QEvent::MouseMove, QPointF(45, 330), f.login->mapToGlobal(QPointF(45, 330)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f.login.get(), &move);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(45, 330), f.login->mapToGlobal(QPointF(45, 330)),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(f.login.get(), &release);
    EXPECT_EQ(f.login->pos(), antes + QPoint(40, 30));
}

} // namespace
