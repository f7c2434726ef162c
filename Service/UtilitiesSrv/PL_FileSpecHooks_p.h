#pragma once

// The few calls that file operations make into progress reporting and
// localised texts, kept in one place so the file code does not depend on
// how those services are put together.

#include "Service/UtilitiesSrv/UT_String.h"

class UT_Progress;

namespace PL_FileSpecHooks {

enum Step { Moving, Copying, Deleting };

// Logs "<translated verb> <name>" as a step of kind 1 to the program's step log.
void LogStep(Step step, const UT_String& name);
// With a progress object: SetRange(0, count, 1), respectively NextStep().
void SetRange(UT_Progress* progress, unsigned count);
void NextStep(UT_Progress* progress);
// With a progress object: whether the user cancelled.
bool Cancelled(UT_Progress* progress);

} // namespace PL_FileSpecHooks
