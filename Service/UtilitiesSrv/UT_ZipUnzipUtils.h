#pragma once

#include "Service/UtilitiesSrv/UT_String.h"

class UT_ZipUnzipUtils
{
public:
    // Unpacks `archive` (a zip archive, or one of the program's backup
    // files) into the existing folder `folder`. Entries that are absolute,
    // climb out with "..", or are links leading outside the folder are
    // refused, and the whole unpacking then fails. The process's current
    // folder is never changed.
    static bool UnZip(const UT_String& archive, const UT_String& folder);
};
