#pragma once
// Telling the user that the program is working, not hung: while a WaitIndicator lives, the wait
// cursor is shown over the program and its text at the foot of the window the user works in (in
// the window's status bar, or in a strip along its bottom edge when it has none). Use it around
// work that holds the window for a noticeable time (a slow sort, a wait for the database), and
// call repaintWindows() now and then while it lasts so that the windows stay drawn.

#include <QPointer>
#include <QString>

class QLabel;
class QStatusBar;
class QWidget;

namespace frota::ui {

class WaitIndicator {
public:
    // `window`: the window to show the text in; nullptr: the active window (else the visible
    // main window).
    explicit WaitIndicator(const QString &text, QWidget *window = nullptr);
    ~WaitIndicator();
    WaitIndicator(const WaitIndicator &) = delete;
    WaitIndicator &operator=(const WaitIndicator &) = delete;

    // The window showing the text (nullptr when no window is shown).
    QWidget *window() const { return m_window; }
    // The text as shown.
    QString text() const { return m_text; }

    // Delivers what is pending except the user's input (which stays queued for later): windows
    // repaint, a closed dialog's place is drawn again.
    static void repaintWindows();

private:
    QString m_text;
    QPointer<QWidget> m_window;
    QPointer<QStatusBar> m_statusBar;
    QPointer<QLabel> m_strip;
};

// The text of a wait for a database another workstation holds.
QString busyDatabaseText();

// From now on every wait of this thread's embedded-database statements for a busy database shows a
// WaitIndicator with busyDatabaseText() from its start and lets the windows repaint while it
// waits; the indicator goes when the program is back in its event loop. The outcome of the
// statement is not changed. Waits of other threads are not shown.
void installBusyDatabaseIndicator();

// Whether a busy-database wait is being shown now.
bool busyDatabaseIndicatorShown();

} // namespace frota::ui
