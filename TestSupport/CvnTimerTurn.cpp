#include "TestSupport/CvnTimerTurn.h"

#include <QEventLoop>
#include <QTimer>

void CvnRunTimersStartedBefore(int milliseconds)
{
    QEventLoop turn;
    QTimer::singleShot(milliseconds + milliseconds / 20 + 1, Qt::PreciseTimer, &turn, &QEventLoop::quit);
    turn.exec();
}
