#include "platform/ui/UiServices.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QShowEvent>
#include <QUrl>

namespace frota::ui {

namespace {
QtUiServices g_real;
UiServices *g_current = nullptr;

QString titleOr(const QString &title)
{
    if (!title.isEmpty())
        return title;
    const QString app = QApplication::applicationDisplayName();
    return app.isEmpty() ? QStringLiteral("Frota") : app;
}

// A message box standing over the middle of the window it belongs to, wherever the window
// manager would have put it (a borderless window gives it no hint of its own).
class CentredMessageBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent *event) override
    {
        QMessageBox::showEvent(event);
        const QWidget *owner = parentWidget() ? parentWidget()->window() : nullptr;
        if (!owner || !owner->isVisible())
            return;
        const QRect area = owner->geometry();
        move(area.center() - QPoint(width() / 2, height() / 2) - (geometry().topLeft() - pos()));
    }
};
} // namespace

UiServices &services()
{
    return g_current ? *g_current : g_real;
}

void setServices(UiServices *s)
{
    g_current = s;
}

void QtUiServices::message(QWidget *parent, const QString &text, MsgIcon icon, const QString &title)
{
    CentredMessageBox box(parent);
    box.setWindowTitle(titleOr(title));
    box.setText(text);
    switch (icon) {
    case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
    case MsgIcon::Warning: box.setIcon(QMessageBox::Warning); break;
    case MsgIcon::Error: box.setIcon(QMessageBox::Critical); break;
    case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
    case MsgIcon::None: box.setIcon(QMessageBox::NoIcon); break;
    }
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
}

bool QtUiServices::question(QWidget *parent, const QString &text, const QString &title)
{
    CentredMessageBox box(parent);
    box.setWindowTitle(titleOr(title));
    box.setText(text);
    box.setIcon(QMessageBox::Question);
    QPushButton *yes = box.addButton(QStringLiteral("Sim"), QMessageBox::YesRole);
    QPushButton *no = box.addButton(QStringLiteral("Não"), QMessageBox::NoRole);
    // Enter answers Yes, as the questions of the Windows program did; Esc answers No.
    box.setDefaultButton(yes);
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes;
}

QString QtUiServices::saveFileName(QWidget *parent, const QString &caption, const QString &proposedPath,
                                   const QString &filter)
{
    return QFileDialog::getSaveFileName(parent, caption, proposedPath, filter, nullptr,
                                        QFileDialog::DontConfirmOverwrite);
}

QString QtUiServices::openFileName(QWidget *parent, const QString &caption, const QString &folder,
                                   const QString &filter)
{
    return QFileDialog::getOpenFileName(parent, caption, folder, filter);
}

void QtUiServices::openWithDesktop(const QString &path)
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

int QtUiServices::execDialog(QDialog *dialog)
{
    return dialog->exec();
}

void QtUiServices::terminateApplication()
{
    QCoreApplication::exit(0);
}

FakeUiServices::FakeUiServices()
{
    setServices(this);
}

FakeUiServices::~FakeUiServices()
{
    if (g_current == this)
        setServices(nullptr);
}

void FakeUiServices::clear()
{
    messages.clear();
    questions.clear();
    questionTitles.clear();
    openedFiles.clear();
    answers.clear();
    fileNames.clear();
    proposedPaths.clear();
    terminateCount = 0;
}

void FakeUiServices::message(QWidget *, const QString &text, MsgIcon icon, const QString &title)
{
    messages.push_back({text, icon, title});
}

bool FakeUiServices::question(QWidget *, const QString &text, const QString &title)
{
    questions << text;
    questionTitles << title;
    if (answers.empty())
        return true;
    const bool a = answers.front();
    answers.pop_front();
    return a;
}

QString FakeUiServices::saveFileName(QWidget *, const QString &, const QString &proposedPath, const QString &)
{
    proposedPaths << proposedPath;
    if (fileNames.empty())
        return QString();
    QString n = fileNames.front();
    fileNames.pop_front();
    return n;
}

QString FakeUiServices::openFileName(QWidget *, const QString &, const QString &, const QString &)
{
    if (fileNames.empty())
        return QString();
    QString n = fileNames.front();
    fileNames.pop_front();
    return n;
}

void FakeUiServices::openWithDesktop(const QString &path)
{
    openedFiles << path;
}

int FakeUiServices::execDialog(QDialog *dialog)
{
    if (onDialog)
        return onDialog(dialog);
    return QDialog::Rejected;
}

void FakeUiServices::terminateApplication()
{
    ++terminateCount;
}

} // namespace frota::ui
