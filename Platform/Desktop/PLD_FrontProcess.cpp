/*
 * Asks Qt whether the application is active, and brings a widget's top-level window forward, doing
 * nothing for a null widget.
 */
#include "Platform/Desktop/PLD_FrontProcess.h"

#include <QGuiApplication>
#include <QWidget>

namespace PLD_FrontProcess {

bool IsFrontProcess()
{
    return QGuiApplication::applicationState() == Qt::ApplicationActive;
}

void MakeFrontProcess(QWidget* widget)
{
    QWidget* window = widget ? widget->window() : nullptr;
    if (!window)
        return;
    window->raise();
    window->activateWindow();
}

} // namespace PLD_FrontProcess
