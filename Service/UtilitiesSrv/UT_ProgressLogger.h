#pragma once

// UT_ProgressLogger: the program-wide step log of long operations (saving,
// loading). At most one logger is installed; the windowing layer installs
// one while its step-progress dialog is up. Without a logger, steps go
// nowhere and nothing is cancelled.

#include "Service/UtilitiesSrv/UT_String.h"

class UT_ProgressLogger
{
public:
    enum eStepType {
        eMainStep = 0,   // a new phase of the operation
        eDetailStep = 1, // one item within the current phase
    };

    virtual ~UT_ProgressLogger() = default;

    virtual void ProcessLogStep(eStepType type, const UT_String& text) = 0;
    virtual bool ProcessIsCanceled() = 0;
    // Lets the logger refresh and take user input.
    virtual void ProcessUpdate() = 0;

    // Destroys the installed logger, if any, and installs this one (which
    // the slot then owns); null uninstalls.
    static void SetImpl(UT_ProgressLogger* logger);
    static UT_ProgressLogger* GetImpl();

    static void LogStep(eStepType type, const UT_String& text);
    // False without a logger; otherwise, after ProcessUpdate() when
    // `update` is set, whether the user cancelled.
    static bool Canceled(bool update);

private:
    static UT_ProgressLogger* _impl;
};
