// The pieces windows are laid out with: keys handled in a box, captions beside or above their
// boxes, and the buttons.

#include <gtest/gtest.h>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QThread>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/ui/WindowLayout.h"
#include "support/QtApp.h"

using namespace frota::ui;

namespace {

class WindowLayoutTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { frota::test::qtApp(); }

    static bool send(QWidget *target, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QKeyEvent e(type, key, modifiers, key == Qt::Key_Return || key == Qt::Key_Enter ? QStringLiteral("\r") : QString());
        QApplication::sendEvent(target, &e);
        return e.isAccepted();
    }
};

TEST_F(WindowLayoutTest, EnterRunsTheBoxHandlerAndNeverTheDefaultButton)
{
    QDialog dialog;
    auto *layout = new QVBoxLayout(&dialog);
    auto *box = new QLineEdit(&dialog);
    auto *other = new QLineEdit(&dialog);
    auto *ok = new QPushButton(QStringLiteral("OK"), &dialog);
    ok->setDefault(true);
    layout->addWidget(box);
    layout->addWidget(other);
    layout->addWidget(ok);
    int handled = 0, pressed = 0;
    QObject::connect(ok, &QPushButton::clicked, [&] { ++pressed; });
    onEnter(box, [&] { ++handled; });
    dialog.show();

    const struct {
        const char *name;
        int key;
        Qt::KeyboardModifiers modifiers;
        int handled;
    } cases[] = {
        {"Return", Qt::Key_Return, Qt::NoModifier, 1},
        {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, 1},
        {"a letter", Qt::Key_A, Qt::NoModifier, 0},
        {"Tab", Qt::Key_Tab, Qt::NoModifier, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        handled = 0;
        send(box, QEvent::KeyPress, c.key, c.modifiers);
        EXPECT_EQ(handled, c.handled);
    }
    EXPECT_EQ(pressed, 0);
    EXPECT_TRUE(dialog.isVisible());

    // A box without a handler is left as it was: Enter there reaches the dialog's default button.
    send(other, QEvent::KeyPress, Qt::Key_Return);
    EXPECT_EQ(pressed, 1);
}

TEST_F(WindowLayoutTest, KeysOnRelease)
{
    QWidget window;
    auto *box = new QLineEdit(&window);
    QList<int> released;
    onKeys(box, QEvent::KeyRelease, {Qt::Key_F1, Qt::Key_F2}, [&](int key) { released << key; });
    send(box, QEvent::KeyPress, Qt::Key_F1);
    EXPECT_TRUE(released.isEmpty());
    send(box, QEvent::KeyRelease, Qt::Key_F1);
    send(box, QEvent::KeyRelease, Qt::Key_F3);
    send(box, QEvent::KeyRelease, Qt::Key_F2);
    EXPECT_EQ(released, (QList<int>{Qt::Key_F1, Qt::Key_F2}));
}

TEST_F(WindowLayoutTest, CaptionsAreTheirBoxesBuddiesWhereverTheyStand)
{
    QWidget window;
    auto *root = new QVBoxLayout(&window);

    auto *beside = new QLineEdit;
    beside->setFixedWidth(80);
    QWidget *item = captionedBox(&window, QStringLiteral("Nome"), beside, {.captionWidth = 110});
    auto *above = new QLineEdit;
    QWidget *itemAbove = captionedBox(&window, QStringLiteral("Data"), above, {.at = CaptionAt::Above});
    root->addWidget(item);
    root->addWidget(itemAbove);

    auto *grid = new QGridLayout;
    root->addLayout(grid);
    auto *g1 = new QLineEdit, *g2 = new QLineEdit;
    QLabel *l1 = addCaptionedBox(grid, 0, 0, QStringLiteral("Veiculo"), g1, CaptionAt::Beside, 3);
    QLabel *l2 = addCaptionedBox(grid, 1, 0, QStringLiteral("Placa:"), g2, CaptionAt::Above);

    auto *row = new QHBoxLayout;
    root->addLayout(row);
    auto *r1 = new QLineEdit;
    QLabel *l3 = addCaptionedBox(row, QStringLiteral("De"), r1, 1);

    window.resize(600, 300);
    window.show();
    QApplication::processEvents();

    const auto caption = [](QWidget *item) { return item->findChild<QLabel *>(); };
    EXPECT_EQ(caption(item)->buddy(), beside);
    EXPECT_GE(caption(item)->width(), 110);
    EXPECT_LT(caption(item)->x(), beside->x());
    EXPECT_EQ(beside->width(), 80);   // the box keeps its width; both keep to the left
    EXPECT_LT(beside->geometry().right(), window.width() / 2);
    EXPECT_EQ(caption(itemAbove)->buddy(), above);
    EXPECT_LT(caption(itemAbove)->y(), above->y());

    EXPECT_EQ(l1->buddy(), g1);
    EXPECT_LT(l1->x(), g1->x());
    int r = 0, c = 0, rs = 0, cs = 0;
    grid->getItemPosition(grid->indexOf(g1), &r, &c, &rs, &cs);
    EXPECT_EQ(QList<int>({r, c, rs, cs}), QList<int>({0, 1, 1, 3}));
    EXPECT_EQ(l2->buddy(), g2);
    grid->getItemPosition(grid->indexOf(g2), &r, &c, &rs, &cs);
    EXPECT_EQ(QList<int>({r, c}), QList<int>({2, 0}));
    EXPECT_EQ(l3->buddy(), r1);
    EXPECT_EQ(l3->parentWidget(), &window);
    EXPECT_LT(l3->x(), r1->x());

    // An item shows and hides its caption with its box.
    item->hide();
    EXPECT_FALSE(caption(item)->isVisible());
    EXPECT_FALSE(beside->isVisible());
}

TEST_F(WindowLayoutTest, ButtonsShowTheirPictureAndAreNeverADialogsDefault)
{
    QDialog dialog;
    QPixmap picture(24, 24);
    picture.fill(Qt::red);

    PictureButtonLook header;
    header.pictureSize = QSize(24, 24);
    header.size = QSize(37, 37);
    QToolButton *tool = pictureButton(&dialog, QStringLiteral("SBGravar"), QIcon(picture), QStringLiteral("Confirmar"), header);
    EXPECT_EQ(tool->objectName(), "SBGravar");
    EXPECT_EQ(tool->size(), QSize(37, 37));
    EXPECT_EQ(tool->iconSize(), QSize(24, 24));
    EXPECT_EQ(tool->toolTip(), "Confirmar");
    EXPECT_EQ(tool->toolButtonStyle(), Qt::ToolButtonIconOnly);
    EXPECT_TRUE(tool->autoRaise());

    QPushButton *command = commandButton(&dialog, QStringLiteral("cxButton3"), QStringLiteral("Confirmar"),
                                         {.picture = QIcon(picture), .pictureSize = QSize(24, 24)});
    QPushButton *plain = commandButton(&dialog, QStringLiteral("cxButton4"), QStringLiteral("Cancelar"), {.bold = false});
    EXPECT_TRUE(command->font().bold());
    EXPECT_FALSE(plain->font().bold());
    EXPECT_FALSE(command->icon().isNull());
    EXPECT_TRUE(plain->icon().isNull());
    for (QPushButton *b : {command, plain}) {
        EXPECT_FALSE(b->autoDefault());
        EXPECT_FALSE(b->isDefault());
    }
}

} // namespace

namespace {

// Keys typed into a look-up box as the user types them: one key event per character.
void typeText(QComboBox *box, const QString &text)
{
    for (QChar c : text) {
        const int key = c == QLatin1Char(' ') ? int(Qt::Key_Space) : int(c.toUpper().unicode());
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(box, &down);
        QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(box, &up);
    }
}

} // namespace

TEST_F(WindowLayoutTest, LookUpBoxesPickTheItemAsTheUserTypesBlanksIncluded)
{
    const struct {
        const char *typed;
        int startAt;        // item chosen before typing; -1 none
        const char *picked; // "" none
        int activations;
    } cases[] = {
        {"Em u", -1, "Em uso", 2},          // "E" picks "Em manutenção", "Em u" moves on
        {"em m", -1, "Em manutenção", 1},
        {"EM USO", 0, "Em uso", 2},
        {"v", -1, "Vendido", 1},
        {"e", 1, "Em uso", 1},              // a new search starts after the chosen item
        {"Em u", 2, "Em uso", 2},
        {"x", 1, "Em manutenção", 0},       // nothing begins with it: the choice stays
        {"Em uso ", -1, "Em uso", 2},       // a trailing blank that matches nothing changes nothing
        {"e e", -1, "Em manutenção", 1},    // "e" picks, "e " and "e e" match nothing
        {"ee", -1, "Em uso", 2},            // the same letter again steps to the next item with it
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        QComboBox box;
        box.addItems({QStringLiteral("ATIVO"), QStringLiteral("Em manutenção"), QStringLiteral("Em uso"),
                      QStringLiteral("Vendido")});
        box.setCurrentIndex(c.startAt);
        searchAsTyped(&box);
        int activations = 0;
        QObject::connect(&box, &QComboBox::activated, [&](int) { ++activations; });
        box.show();
        typeText(&box, QString::fromUtf8(c.typed));
        EXPECT_EQ(box.currentText(), QString::fromUtf8(c.picked));
        EXPECT_EQ(activations, c.activations);
        EXPECT_FALSE(box.view()->isVisible()) << "the list opened";
    }
}

TEST_F(WindowLayoutTest, ABlankAloneStillOpensTheListAndAPauseStartsANewSearch)
{
    QComboBox box;
    box.addItems({QStringLiteral("Diesel S10"), QStringLiteral("Etanol"), QStringLiteral("Gasolina comum")});
    searchAsTyped(&box);
    box.show();

    typeText(&box, QStringLiteral(" "));
    EXPECT_TRUE(box.view()->isVisible());
    box.hidePopup();

    const int interval = QApplication::keyboardInputInterval();
    QApplication::setKeyboardInputInterval(30);
    typeText(&box, QStringLiteral("g"));
    EXPECT_EQ(box.currentText(), "Gasolina comum");
    QThread::msleep(60);
    typeText(&box, QStringLiteral("e"));   // a new search, not "ge"
    EXPECT_EQ(box.currentText(), "Etanol");
    QApplication::setKeyboardInputInterval(interval);

    // An editable box types its text as before.
    QComboBox editavel;
    editavel.setEditable(true);
    editavel.addItems({QStringLiteral("Em uso")});
    editavel.setCurrentIndex(-1);
    searchAsTyped(&editavel);
    typeText(&editavel, QStringLiteral("Em x"));
    EXPECT_EQ(editavel.currentText(), "Em x");
}
