#include "TestSupport/CvnTimerTurn.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>

#include <algorithm>

void CvnRunTimersStartedBefore(int milliseconds)
{
    QEventLoop turn;
    QTimer::singleShot(milliseconds + milliseconds / 20 + 1, Qt::PreciseTimer, &turn, &QEventLoop::quit);
    turn.exec();
}

namespace {

// The longest wait, within `withinMs`, of the single shots pending now; -1
// when there is none.
int LastStartedSingleShot(int withinMs)
{
    int last = -1;
    const auto consider = [&last, withinMs](int left) {
        if (left >= 0 && left <= withinMs)
            last = std::max(last, left);
    };
    // QTimer::singleShot's timers belong to the thread's event dispatcher.
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
        for (QObject* timer : dispatcher->children())
            for (const QAbstractEventDispatcher::TimerInfo& info : dispatcher->registeredTimers(timer))
                consider(dispatcher->remainingTime(info.timerId));
    const auto considerTimers = [&consider](QObject* owner) {
        for (QTimer* timer : owner->findChildren<QTimer*>())
            if (timer->isActive() && timer->isSingleShot())
                consider(timer->remainingTime());
    };
    if (QCoreApplication* application = QCoreApplication::instance())
        considerTimers(application);
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        for (QWidget* window : QApplication::topLevelWidgets())
            considerTimers(window);
    return last;
}

} // namespace

void CvnRunStartedSingleShots(int withinMs)
{
    // A turn of the loop even with no timer pending, for the posted events.
    CvnRunTimersStartedBefore(std::max(LastStartedSingleShot(withinMs), 0));
}
