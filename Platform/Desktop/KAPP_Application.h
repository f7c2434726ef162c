#pragma once

// KAPP_Application: which thread is the program's main thread, for code
// that may run on other threads (capture-device callbacks) and must post
// its work to the GUI thread. The GUI thread records itself; until it has,
// no thread counts as the main one.

class KAPP_Application
{
public:
    // Records the calling thread.
    static void setupMainThread();
    // Any thread may ask.
    static bool isMainThread();
};
