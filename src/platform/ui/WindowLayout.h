#pragma once
// The pieces every window is laid out with: a caption and its box, buttons with a picture, and
// keys handled in a box (Enter confirms, searches or moves the focus on).
//
// A caption is always its box's buddy. A key handler lives as long as its box and takes the key:
// nothing behind the box (a dialog's default button) sees it.

#include <functional>
#include <QEvent>
#include <QIcon>
#include <QList>
#include <QSize>
#include <QString>

class QBoxLayout;
class QComboBox;
class QGridLayout;
class QLabel;
class QPushButton;
class QTabWidget;
class QToolButton;
class QWidget;

namespace frota::ui {

// ---------------------------------------------------------------------------------------------
// Captions

enum class CaptionAt { Beside, Above };

struct CaptionLayout {
    CaptionAt at = CaptionAt::Beside;
    int captionWidth = 0;    // least width of a caption beside its box, so a column of captions lines up
    bool boxFills = false;   // beside: the box takes the free width; otherwise both keep to the left
    int spacing = -1;        // between caption and box; -1 for the style's
};

// A caption and its box on a widget of their own, to be placed, shown and hidden together.
QWidget *captionedBox(QWidget *parent, const QString &caption, QWidget *box, const CaptionLayout &layout = {});

// A caption and its box on a grid from (`row`, `column`): beside (the box in the next column,
// over `span` columns) or above (the box in the next row).
QLabel *addCaptionedBox(QGridLayout *grid, int row, int column, const QString &caption, QWidget *box,
                        CaptionAt at = CaptionAt::Beside, int span = 1);

// A caption and its box appended to a row; the box takes `stretch`.
QLabel *addCaptionedBox(QBoxLayout *row, const QString &caption, QWidget *box, int stretch = 0);

// ---------------------------------------------------------------------------------------------
// Buttons

struct PictureButtonLook {
    QSize pictureSize;                                   // empty: the style's
    QSize size;                                          // a fixed size; empty: the button's own
    Qt::ToolButtonStyle style = Qt::ToolButtonIconOnly;  // the caption under or beside the picture, or a tip only
    bool autoRaise = true;                               // flat until the mouse is over it
    int minimumWidth = 0;
    // The caption under the picture broken into lines at its blanks, where a plain tool button
    // would cut a caption wider than itself short.
    bool wrapCaption = false;
    // A bar button or a speed button never takes the keyboard focus: a key meant for a box
    // cannot press it, and the focus never lands on it when the box it was in goes away.
    bool takesFocus = true;
};

// A tool button showing a picture; its caption is also its tip.
QToolButton *pictureButton(QWidget *parent, const QString &name, const QIcon &picture, const QString &caption,
                           const PictureButtonLook &look = {});

struct CommandButtonLook {
    QIcon picture;        // none by default
    QSize pictureSize;    // empty: the style's
    QSize size;           // a fixed size; empty: the button's own
    bool bold = true;
};

// A push button with a caption and, when given, a picture. Never a dialog's default button: Enter
// in a box runs the box's own handler, not a button behind it.
QPushButton *commandButton(QWidget *parent, const QString &name, const QString &caption,
                           const CommandButtonLook &look = {});

// ---------------------------------------------------------------------------------------------
// Page controls

// Every tab caption of `tabs` shown whole when the control is `width` pixels wide: the space
// around the captions shrinks (down to a few pixels) before a caption would be cut short or the
// tabs would scroll behind arrows.
void fitTabCaptions(QTabWidget *tabs, int width);

// ---------------------------------------------------------------------------------------------
// Keys

// Runs `handler` with the key when one of `keys` arrives at `box` as an event of `type`
// (QEvent::KeyPress or QEvent::KeyRelease); the key goes no further.
void onKeys(QWidget *box, QEvent::Type type, const QList<int> &keys, std::function<void(int key)> handler);

// Enter (the main key or the keypad's) pressed in `box` runs `handler`.
void onEnter(QWidget *box, std::function<void()> handler);

// A look-up box (a drop-down list that takes its items only) picks, as the user types, the first
// item that begins with the keys typed in one run (keys closer together than the keyboard input
// interval), blanks included: "Em u" picks "Em uso". Case does not matter. A blank typed with no
// run going opens the list, as before; a key that matches nothing leaves the choice as it is.
// Picking an item is the user's choice: the box's activated signals follow.
void searchAsTyped(QComboBox *box);

} // namespace frota::ui
