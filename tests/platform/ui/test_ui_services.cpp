// The real message boxes and questions: which answer Enter and Esc give, and where a box stands.
#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QWidget>

#include "platform/ui/UiServices.h"
#include "support/Modal.h"
#include "support/QtApp.h"

using namespace frota::test;
using frota::ui::services;

namespace {

class UiServicesTest : public ::testing::Test {
protected:
    void SetUp() override { qtApp(); }
    RealUiServices real;
};

TEST_F(UiServicesTest, AQuestionAnswersYesOnEnterAndNoOnEsc)
{
    struct Caso {
        const char *tecla;
        int key;
        const char *texto;
        bool sim;
    };
    const Caso casos[] = {
        {"Enter", Qt::Key_Return, "\r", true},
        {"keypad Enter", Qt::Key_Enter, "\r", true},
        {"Esc", Qt::Key_Escape, "\x1b", false},
    };
    QWidget janela;
    janela.resize(300, 200);
    janela.show();
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.tecla);
        QStringList botoes;
        onNextModal([&](QWidget *caixa) {
            for (QAbstractButton *b : static_cast<QMessageBox *>(caixa)->buttons())
                botoes << b->text();
            typeKey(caixa, c.key, QString::fromLatin1(c.texto));
        });
        EXPECT_EQ(services().question(&janela, QStringLiteral("Deseja mesmo efetuar Logoff?")), c.sim);
        EXPECT_EQ(botoes.size(), 2);
        EXPECT_TRUE(botoes.contains("Sim") && botoes.contains("Não")) << botoes.join('/').toStdString();
    }
}

TEST_F(UiServicesTest, BoxesStandOverTheMiddleOfTheirWindow)
{
    // A borderless window away from the screen's middle, as the login may be dragged.
    QWidget janela(nullptr, Qt::Dialog | Qt::FramelessWindowHint);
    janela.resize(625, 457);
    const QRect tela = QGuiApplication::primaryScreen()->availableGeometry();
    janela.move(tela.left() + 40, tela.top() + 30);
    janela.show();
    QApplication::processEvents();

    const QPoint meio = janela.geometry().center();
    for (const bool pergunta : {false, true}) {
        SCOPED_TRACE(pergunta ? "question" : "message");
        QRect caixa;
        onNextModal([&](QWidget *modal) {
            caixa = modal->geometry();
            typeKey(modal, Qt::Key_Escape, QStringLiteral("\x1b"));
        });
        if (pergunta)
            services().question(&janela, QStringLiteral("Deseja mesmo Excluir este Registro?"));
        else
            services().message(&janela, QStringLiteral("Erro: Usuário ou senha invalido!"), frota::ui::MsgIcon::Error);
        ASSERT_TRUE(caixa.isValid());
        EXPECT_LE((caixa.center() - meio).manhattanLength(), 4)
            << caixa.center().x() << "," << caixa.center().y() << " vs " << meio.x() << "," << meio.y();
    }
}

} // namespace
