#pragma once
// Real modal windows answered from inside their own event loop, as a user answers them: a test
// that needs a true message box (its default button, where it stands) or a real modal dialog
// arms a handler before the call that opens it.
//
//   frota::test::RealUiServices real;   // real dialogs instead of the fixture's fake ones
//   frota::test::onNextModal([](QWidget *box) { frota::test::typeKey(box, Qt::Key_Return); });
//   window->dxBarLargeButton2Click();   // the question opens, Enter answers it

#include <functional>
#include <QString>

class QWidget;

namespace frota::ui {
class UiServices;
}

namespace frota::test {

// Runs `act` on the next modal window to open (any modal window other than the one active when
// armed), once. Gives up after `timeoutMs`, so a window that never opens blocks nothing.
void onNextModal(std::function<void(QWidget *modal)> act, int timeoutMs = 5000);

// A key pressed and released on the widget that has the focus inside `window` (the window itself
// when none has), with the text the key types.
void typeKey(QWidget *window, int key, const QString &text = QString());

// Installs the real Qt dialogs for as long as it lives, then gives back the services that were
// in force.
class RealUiServices {
public:
    RealUiServices();
    ~RealUiServices();
    RealUiServices(const RealUiServices &) = delete;
    RealUiServices &operator=(const RealUiServices &) = delete;

private:
    frota::ui::UiServices *m_previous;
};

} // namespace frota::test
