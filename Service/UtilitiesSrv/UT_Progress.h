#pragma once

// UT_Progress: the progress bar handed to a long operation of the service
// layer. The windowing layer implements it (a progress window); the
// operation sets a range, steps through it, and polls Cancelled() after
// PeekAndPump() so a cancel click is seen. Cancellation can also be pushed:
// observers registered with the progress object (a UT_CancellerSubject) are
// called through UpdateObserverForCancel().

#include "Service/UtilitiesSrv/UT_CancellerSubject.h"
#include "Service/UtilitiesSrv/UT_ProgressLogger.h"
#include "Service/UtilitiesSrv/UT_String.h"

class UT_Progress : public UT_CancellerSubject
{
public:
    ~UT_Progress() override = default;

    virtual void SetRange(unsigned lower, unsigned upper, unsigned step) = 0;
    virtual unsigned GetLower() const = 0;
    virtual unsigned GetUpper() const = 0;
    virtual unsigned GetStep() const = 0;
    // Advances the position by the step.
    virtual void NextStep() = 0;
    // Whether the user asked to cancel.
    virtual bool Cancelled() const = 0;
    virtual void SetPos(unsigned position) = 0;
    virtual unsigned GetPos() const = 0;
    // Lets the user interface process pending events (repaint, cancel click).
    virtual void PeekAndPump() = 0;
    // The line of text under the bar.
    virtual void SetMsg(const UT_String& message) = 0;
    // The window title.
    virtual void setCaption(const UT_String& caption) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
};

// A progress nobody sees, for operations that want one when the caller has
// none: it never cancels.
class UT_SilentProgress : public UT_Progress
{
public:
    void SetRange(unsigned, unsigned, unsigned) override {}
    unsigned GetLower() const override { return 0; }
    unsigned GetUpper() const override { return 0; }
    unsigned GetStep() const override { return 0; }
    void NextStep() override {}
    bool Cancelled() const override { return false; }
    void SetPos(unsigned) override {}
    unsigned GetPos() const override { return 0; }
    void PeekAndPump() override {}
    void SetMsg(const UT_String&) override {}
    void setCaption(const UT_String&) override {}
    void Show() override {}
    void Hide() override {}
};
