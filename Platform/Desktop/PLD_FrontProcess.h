#pragma once

// The front process: whether this program is the one the user works in,
// and bringing it there by raising and activating one of its windows.

class QWidget;

namespace PLD_FrontProcess {

bool IsFrontProcess();
// Raises and activates the widget's window; the window manager may refuse.
void MakeFrontProcess(QWidget* widget);

} // namespace PLD_FrontProcess
