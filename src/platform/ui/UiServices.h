#pragma once
// Every message box, question, file dialog, modal window and "open with the desktop" goes
// through UiServices, so tests can answer them without a screen.

#include <deque>
#include <functional>
#include <QString>
#include <QStringList>
#include <vector>

class QDialog;
class QWidget;

namespace frota::ui {

enum class MsgIcon { None, Information, Warning, Error, Question };

class UiServices {
public:
    virtual ~UiServices() = default;

    // Modal message box with an OK button. An empty title uses the application's title.
    virtual void message(QWidget *parent, const QString &text, MsgIcon icon = MsgIcon::Information,
                         const QString &title = QString()) = 0;
    // Yes/No question; true for Yes. Enter answers Yes and Esc No. The original's confirmations
    // are titled "Confirmar".
    virtual bool question(QWidget *parent, const QString &text,
                          const QString &title = QStringLiteral("Confirmar")) = 0;
    // Save dialog: the chosen path, or an empty text when cancelled.
    virtual QString saveFileName(QWidget *parent, const QString &caption, const QString &proposedPath,
                                 const QString &filter) = 0;
    // Open dialog: the chosen path, or an empty text when cancelled.
    virtual QString openFileName(QWidget *parent, const QString &caption, const QString &folder,
                                 const QString &filter) = 0;
    // Opens a file with the desktop's default program (the shell's "open" verb).
    virtual void openWithDesktop(const QString &path) = 0;
    // Shows a dialog modally and returns its result (QDialog::exec).
    virtual int execDialog(QDialog *dialog) = 0;
    // Ends the program (the application is told to terminate).
    virtual void terminateApplication() = 0;
};

// The services in force; real Qt dialogs unless a test installed its own.
UiServices &services();
// Installs services (not owned); nullptr restores the real ones.
void setServices(UiServices *services);

// Real dialogs. A message box or question stands over the middle of its parent's window.
class QtUiServices : public UiServices {
public:
    void message(QWidget *parent, const QString &text, MsgIcon icon, const QString &title) override;
    bool question(QWidget *parent, const QString &text, const QString &title) override;
    QString saveFileName(QWidget *parent, const QString &caption, const QString &proposedPath,
                         const QString &filter) override;
    QString openFileName(QWidget *parent, const QString &caption, const QString &folder,
                         const QString &filter) override;
    void openWithDesktop(const QString &path) override;
    int execDialog(QDialog *dialog) override;
    void terminateApplication() override;
};

// Headless services for tests: records every message and question, answers from queues
// (questions default to Yes, file dialogs to cancel), runs a scripted handler for modal
// dialogs (default: reject), and records termination instead of quitting.
class FakeUiServices : public UiServices {
public:
    struct Message {
        QString text;
        MsgIcon icon;
        QString title;
    };

    FakeUiServices();   // installs itself
    ~FakeUiServices() override;   // restores the real services

    std::vector<Message> messages;
    QStringList questions;
    QStringList questionTitles;           // the title of each question, in the same order
    QStringList openedFiles;
    std::deque<bool> answers;             // for question(); empty -> Yes
    std::deque<QString> fileNames;        // for save/open dialogs; empty -> cancelled
    QStringList proposedPaths;            // what saveFileName was offered
    std::function<int(QDialog *)> onDialog; // for execDialog(); unset -> QDialog::Rejected
    int terminateCount = 0;

    QString lastMessage() const { return messages.empty() ? QString() : messages.back().text; }
    void clear();

    void message(QWidget *parent, const QString &text, MsgIcon icon, const QString &title) override;
    bool question(QWidget *parent, const QString &text, const QString &title) override;
    QString saveFileName(QWidget *parent, const QString &caption, const QString &proposedPath,
                         const QString &filter) override;
    QString openFileName(QWidget *parent, const QString &caption, const QString &folder,
                         const QString &filter) override;
    void openWithDesktop(const QString &path) override;
    int execDialog(QDialog *dialog) override;
    void terminateApplication() override;
};

} // namespace frota::ui
