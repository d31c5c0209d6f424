#include "support/Modal.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "platform/ui/UiServices.h"

namespace frota::test {

void onNextModal(std::function<void(QWidget *)> act, int timeoutMs)
{
    auto *timer = new QTimer(QCoreApplication::instance());
    timer->setInterval(5);
    QPointer<QWidget> before = QApplication::activeModalWidget();
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QObject::connect(timer, &QTimer::timeout, timer, [timer, before, clock, act = std::move(act), timeoutMs] {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && modal != before && modal->isVisible()) {
            timer->stop();
            timer->deleteLater();
            act(modal);
            return;
        }
        if (clock->elapsed() > timeoutMs) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
}

void typeKey(QWidget *window, int key, const QString &text)
{
    QWidget *target = window->focusWidget() ? window->focusWidget() : window;
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &up);
}

RealUiServices::RealUiServices() : m_previous(&frota::ui::services())
{
    frota::ui::setServices(nullptr);
}

RealUiServices::~RealUiServices()
{
    frota::ui::setServices(m_previous);
}

} // namespace frota::test
