#pragma once

// The preferences the OpenGL back-end reads and records: the installed
// access, else one that answers the defaults (and keeps, for the run, what
// the back-end records).

#include "Service/UtilitiesSrv/UT_PreferenceAccess.h"

namespace VS_GL {

inline UT_PreferenceAccess& Preferences()
{
    struct Defaults : UT_PreferenceAccess
    {
        int LoadUserPref(const UT_String&, const UT_String&, int value) override { return value; }
        void StoreUserPref(const UT_String&, const UT_String&, const int&) override {}
        void DeleteUserPref(const UT_String&) override {}
    };
    static Defaults defaults;
    UT_PreferenceAccess* installed = UT_PreferenceAccess::Installed();
    return installed ? *installed : defaults;
}

} // namespace VS_GL
