/*
 * Run ignores its script, and both answers are constants that agree.
 */
#include "Platform/Scripting/PLS_Scripting.h"

namespace PLS_Scripting {

Result Run(const std::string&)
{
    return Result::NotAvailable;
}

bool IsAvailable()
{
    return false;
}

} // namespace PLS_Scripting
