/*
 * Forwards step texts to the progress logger and range, step and cancel calls to an optional
 * UT_Progress, where a null pointer is accepted throughout.
 */
#include "Service/UtilitiesSrv/PL_FileSpecHooks_p.h"

#include "Service/UtilitiesSrv/UT_LoadString.h"
#include "Service/UtilitiesSrv/UT_Progress.h"
#include "Service/UtilitiesSrv/UT_ProgressLogger.h"

namespace PL_FileSpecHooks {

namespace {

UT_String StepText(Step step)
{
    switch (step) {
    case Moving: return UT_LoadString(UT_String("Moving file"));
    case Copying: return UT_LoadString(UT_String("Copying file"));
    case Deleting: return UT_LoadString(UT_String("Deleting file"));
    }
    // Reached only by a value outside the enum; the logged text then starts with the separating
    // space.
    return {};
}

} // namespace

void LogStep(Step step, const UT_String& name)
{
    UT_ProgressLogger::LogStep(UT_ProgressLogger::eDetailStep, StepText(step) + UT_String(" ") + name);
}

void SetRange(UT_Progress* progress, unsigned count)
{
    if (progress)
        progress->SetRange(0, count, 1);
}

void NextStep(UT_Progress* progress)
{
    if (progress)
        progress->NextStep();
}

bool Cancelled(UT_Progress* progress)
{
    // Without a progress object the answer is false, so the work runs on.
    return progress && progress->Cancelled();
}

} // namespace PL_FileSpecHooks
