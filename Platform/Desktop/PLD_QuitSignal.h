#pragma once

// PLD_QuitSignal: the desktop's request to end the program (SIGTERM, as a
// session end or `kill` sends it, and SIGINT from a terminal), delivered to
// the GUI thread through the event loop, so the program quits as through
// its Quit command instead of dying with unsaved preferences.

#include <functional>

class QObject;

namespace PLD_QuitSignal {

// Calls `onQuit` from the event loop whenever a request arrives, for as long
// as `context` lives. One installation per process; a later one replaces it.
void Install(QObject* context, std::function<void()> onQuit);

} // namespace PLD_QuitSignal
