/*
 * Test doubles for progress reporting that show nothing on screen: a progress object keeping its
 * range and position in memory, and a logger copying detail steps into a vector of the test. The
 * code under test drives them, and the test reads the position or the vector afterwards.
 */
#pragma once

#include "Service/UtilitiesSrv/UT_Progress.h"
#include "Service/UtilitiesSrv/UT_ProgressLogger.h"

#include <functional>
#include <vector>

// A progress object that records what it is told and cancels on request.
class FakeProgress : public UT_Progress
{
public:
    void SetRange(unsigned lower, unsigned upper, unsigned step) override
    {
        m_lower = lower;
        m_upper = upper;
        m_step = step;
    }
    unsigned GetLower() const override { return m_lower; }
    unsigned GetUpper() const override { return m_upper; }
    unsigned GetStep() const override { return m_step; }
    void NextStep() override
    {
        m_pos += m_step;
        // The limit is compared with the position, not with the number of calls: with a step of 5
        // and a limit of 10 the second call cancels. SetPos does not cancel.
        if (cancelAfter >= 0 && int(m_pos) >= cancelAfter)
            cancelled = true;
    }
    bool Cancelled() const override { return cancelled; }
    void SetPos(unsigned pos) override { m_pos = pos; }
    unsigned GetPos() const override { return m_pos; }
    void PeekAndPump() override {}
    void SetMsg(const UT_String&) override {}
    void setCaption(const UT_String&) override {}
    void Show() override {}
    void Hide() override {}

    bool cancelled = false;
    int cancelAfter = -1; // cancel once this many steps were made

private:
    unsigned m_lower = 0, m_upper = 0, m_step = 0, m_pos = 0;
};

// Records the steps logged while it is installed.
class RecordingLogger : public UT_ProgressLogger
{
public:
    explicit RecordingLogger(std::vector<UT_String>* steps)
        : m_steps(steps)
    {}
    void ProcessLogStep(eStepType type, const UT_String& text) override
    {
        if (type == eDetailStep)
            m_steps->push_back(text);
    }
    bool ProcessIsCanceled() override { return false; }
    void ProcessUpdate() override {}

private:
    // Borrowed from the test, so the vector must outlive the logger.
    std::vector<UT_String>* m_steps;
};
