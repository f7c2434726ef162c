#include "Service/UtilitiesSrv/PL_FileSpecHooks_p.h"

#if __has_include("Service/UtilitiesSrv/UT_Progress.h")
#include "Service/UtilitiesSrv/UT_Progress.h"
#define CVN_HAVE_PROGRESS 1
#endif

#include "Service/UtilitiesSrv/UT_LoadString.h"

namespace PL_FileSpecHooks {

namespace {

[[maybe_unused]] UT_String StepText(Step step)
{
    switch (step) {
    case Moving: return UT_LoadString(UT_String("Moving file"));
    case Copying: return UT_LoadString(UT_String("Copying file"));
    case Deleting: return UT_LoadString(UT_String("Deleting file"));
    }
    return {};
}

} // namespace

void LogStep(Step step, const UT_String& name)
{
#ifdef CVN_HAVE_PROGRESS
    UT_ProgressLogger::LogStep(UT_ProgressLogger::eStepType(1), StepText(step) + UT_String(" ") + name);
#else
    (void)step;
    (void)name;
#endif
}

void SetRange(UT_Progress* progress, unsigned count)
{
#ifdef CVN_HAVE_PROGRESS
    if (progress)
        progress->SetRange(0, count, 1);
#else
    (void)progress;
    (void)count;
#endif
}

void NextStep(UT_Progress* progress)
{
#ifdef CVN_HAVE_PROGRESS
    if (progress)
        progress->NextStep();
#else
    (void)progress;
#endif
}

bool Cancelled(UT_Progress* progress)
{
#ifdef CVN_HAVE_PROGRESS
    return progress && progress->Cancelled();
#else
    (void)progress;
    return false;
#endif
}

} // namespace PL_FileSpecHooks
