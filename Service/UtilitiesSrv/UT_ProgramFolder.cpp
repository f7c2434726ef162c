/*
 * Appends the slash only to a non-empty folder, since a lone "/" would name the root.
 */
#include "Service/UtilitiesSrv/UT_ProgramFolder_p.h"

#include "Platform/Files/PLF_Files.h"

UT_String UT_ProgramTempFolder()
{
    const std::string folder = PLF_Files::ProgramFolder();
    return folder.empty() ? UT_String() : UT_String::FromUTF8(folder) + UT_String("/");
}
