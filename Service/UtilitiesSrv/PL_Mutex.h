#pragma once

// A plain (non-recursive) mutual-exclusion lock between threads.

#include <pthread.h>

class PL_Mutex
{
public:
    // Throws std::runtime_error("can't create mutex") when the system refuses.
    PL_Mutex();
    PL_Mutex(const PL_Mutex&) = delete;
    PL_Mutex& operator=(const PL_Mutex&) = delete;
    ~PL_Mutex();

    // 0 on success, otherwise the system's error number.
    int Lock();
    int Unlock();

private:
    pthread_mutex_t m_mutex;
};
