#pragma once

#include "Service/UtilitiesSrv/UT_PreferenceAccess.h"

// The options as a user leaves them, without the web page beside the movie;
// the preferences in place before come back at the end.
struct NoPagePrefs : UT_PreferenceAccess
{
    NoPagePrefs()
        : previous(Install(this))
    {}
    ~NoPagePrefs() override { Install(previous); }
    int LoadUserPref(const UT_String&, const UT_String& key, int fallback) override
    {
        return key == UT_String("exportHTML") ? 0 : fallback;
    }
    void StoreUserPref(const UT_String&, const UT_String&, const int&) override {}
    void DeleteUserPref(const UT_String&) override {}
    UT_PreferenceAccess* previous;
};
