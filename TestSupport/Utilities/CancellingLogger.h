#pragma once

#include "Service/UtilitiesSrv/UT_ProgressLogger.h"

// A progress logger that reports a cancellation from its Nth poll on
// (counting from 1); install it with UT_ProgressLogger::SetImpl, which owns
// it, and uninstall with SetImpl(nullptr).
class CancellingLogger : public UT_ProgressLogger
{
public:
    explicit CancellingLogger(int cancelAtPoll, int* polls = nullptr)
        : m_cancelAt(cancelAtPoll)
        , m_polls(polls)
    {}
    void ProcessLogStep(eStepType, const UT_String&) override {}
    bool ProcessIsCanceled() override
    {
        ++m_count;
        if (m_polls)
            *m_polls = m_count;
        return m_cancelAt > 0 && m_count >= m_cancelAt;
    }
    void ProcessUpdate() override {}

private:
    int m_cancelAt;
    int* m_polls;
    int m_count = 0;
};
