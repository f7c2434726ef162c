#pragma once

// PLS_Scripting: scripts sent to other desktop applications (the media
// library's import). Linux has no application scripting of that kind, so
// every script answers "not available" and runs nothing.

#include <string>

namespace PLS_Scripting {

enum class Result
{
    Ran,
    NotAvailable,
};

// Compiles and runs `utf8Script` as a script for the desktop's default
// scripting component.
Result Run(const std::string& utf8Script);

// Whether a scripting component exists at all.
bool IsAvailable();

} // namespace PLS_Scripting
