#include "platform/ui/WaitIndicator.h"

#include <algorithm>
#include <memory>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>
#include <QThread>
#include <QTimer>

#include "platform/db/BusyWait.h"

namespace frota::ui {

namespace {

QWidget *windowShown()
{
    if (QWidget *active = QApplication::activeWindow())
        return active;
    QWidget *any = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || w->windowType() == Qt::ToolTip || w->windowType() == Qt::Popup)
            continue;
        if (qobject_cast<QMainWindow *>(w))
            return w;
        if (!any)
            any = w;
    }
    return any;
}

QStatusBar *statusBarOf(QWidget *window)
{
    if (auto *main = qobject_cast<QMainWindow *>(window)) {
        if (auto *bar = main->findChild<QStatusBar *>(QString(), Qt::FindDirectChildrenOnly); bar && bar->isVisible())
            return bar;
    }
    for (QStatusBar *bar : window->findChildren<QStatusBar *>()) {
        if (bar->isVisible())
            return bar;
    }
    return nullptr;
}

} // namespace

WaitIndicator::WaitIndicator(const QString &text, QWidget *window) : m_text(text)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_window = window ? window->window() : windowShown();
    if (m_window) {
        m_statusBar = statusBarOf(m_window);
        if (m_statusBar) {
            m_statusBar->showMessage(text);
        } else {
            auto *strip = new QLabel(text, m_window);
            strip->setObjectName(QStringLiteral("WaitIndicatorStrip"));
            strip->setAutoFillBackground(true);
            strip->setBackgroundRole(QPalette::ToolTipBase);
            strip->setForegroundRole(QPalette::ToolTipText);
            strip->setMargin(4);
            const int height = strip->sizeHint().height();
            strip->setGeometry(0, m_window->height() - height, m_window->width(), height);
            strip->show();
            strip->raise();
            m_strip = strip;
        }
    }
    repaintWindows();
}

WaitIndicator::~WaitIndicator()
{
    if (m_statusBar && m_statusBar->currentMessage() == m_text)
        m_statusBar->clearMessage();
    delete m_strip.data();
    if (QCoreApplication::instance())
        QApplication::restoreOverrideCursor();
}

void WaitIndicator::repaintWindows()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

QString busyDatabaseText()
{
    return QStringLiteral("Aguardando o banco de dados, em uso por outra estação…");
}

namespace {

// Shows a wait from its first try; the indicator stays through the tries of the statement (and
// of the statements right after it) and goes once the event loop runs without a wait going on.
class BusyDatabaseObserver : public db::BusyWaitObserver {
public:
    void waitStarted() override
    {
        if (!onGuiThread())
            return;
        if (!m_indicator)
            m_indicator = std::make_unique<WaitIndicator>(busyDatabaseText());
        armEnd();
    }

    void pause(int ms) override
    {
        if (!onGuiThread() || !m_indicator) {
            QThread::msleep(static_cast<unsigned long>(ms));
            return;
        }
        m_pausing = true;
        QElapsedTimer t;
        t.start();
        for (qint64 left = ms; left > 0; left = ms - t.elapsed()) {
            WaitIndicator::repaintWindows();
            QThread::msleep(static_cast<unsigned long>(std::min<qint64>(left, 5)));
        }
        m_pausing = false;
    }

    bool shown() const { return m_indicator != nullptr; }

private:
    static bool onGuiThread()
    {
        return qobject_cast<QApplication *>(QCoreApplication::instance())
               && QThread::currentThread() == QCoreApplication::instance()->thread();
    }

    // The check that takes the indicator away: run by the event loop, also inside the pauses,
    // where it waits for the next turn.
    void armEnd()
    {
        if (m_endArmed)
            return;
        m_endArmed = true;
        QTimer::singleShot(50, QCoreApplication::instance(), [this] {
            m_endArmed = false;
            if (m_pausing)
                armEnd();
            else
                m_indicator.reset();
        });
    }

    std::unique_ptr<WaitIndicator> m_indicator;
    bool m_pausing = false;
    bool m_endArmed = false;
};

BusyDatabaseObserver &observer()
{
    static BusyDatabaseObserver o;
    return o;
}

} // namespace

void installBusyDatabaseIndicator()
{
    db::setBusyWaitObserver(&observer());
}

bool busyDatabaseIndicatorShown()
{
    return observer().shown();
}

} // namespace frota::ui
