#pragma once

// The web-message classes report what goes wrong as lines on standard
// output and carry on: a message or server problem must never stop the
// program. WM_ASSERT prints a consistency-check line instead of aborting.
// Texts are written as they stand, never used as a format.

#include <QString>

#include <functional>

void WM_PrintLine(const QString& line);
void WM_AssertFailed(const char* condition, const char* source, int line);

// Tests collect the lines instead of standard output; an empty function
// restores standard output.
void WM_SetLineSinkForTesting(std::function<void(const QString&)> sink);

// Each source file defines WM_SOURCE, the name its check lines give.
#define WM_ASSERT(condition) ((condition) ? void(0) : WM_AssertFailed(#condition, WM_SOURCE, __LINE__))
