#pragma once

class PL_Thread
{
public:
    // The calling thread sleeps for the given time.
    static void Snooze(unsigned long milliseconds);
};
