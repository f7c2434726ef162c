#pragma once

// iTunesUtils: hands a written movie to the desktop's media library by
// script. Where the desktop has no scripting (Linux) the scripts do
// nothing: the hand-off stays silent and the export still counts as done.

#include "Service/UtilitiesSrv/PL_FileSpec.h"

#include <string>

class iTunesUtils
{
public:
    static void SendToItunes(const PL_FileSpec& movie);
    // Always true; the first call marks the check as made.
    static bool ItunesInstalled();
    static void OpeniTunes();
    static void ImportFileIniTunes(const PL_FileSpec& movie);
    static void CallActionScript(std::string utf8Script);

    // The import script for `movie`.
    static std::string ImportScript(const PL_FileSpec& movie);

private:
    static bool s_askedBefore;
    static bool s_installed;
};
