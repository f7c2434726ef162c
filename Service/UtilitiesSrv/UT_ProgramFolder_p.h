#pragma once

// The program's private temporary folder, shared by the running copies of
// the program of one user: instance files, caches and unpacked archives
// live below it. Ends with "/"; empty when it cannot be made private.

#include "Service/UtilitiesSrv/UT_String.h"

UT_String UT_ProgramTempFolder();
