/*
 * Blocks the calling thread, including any event loop it runs.
 */
#include "Service/UtilitiesSrv/PL_Thread.h"

#include <QThread>

void PL_Thread::Snooze(unsigned long milliseconds)
{
    QThread::msleep(milliseconds);
}
