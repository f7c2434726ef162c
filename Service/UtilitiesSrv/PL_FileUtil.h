#pragma once

// Name rules for what the user types, and the tests the save journal asks
// before it deletes or replaces project files.

#include "Service/UtilitiesSrv/PL_FileSpec.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <set>

// At most 255 units and none of \ / : * ? " < > |. The empty name is valid.
bool ValidateCVNName(const UT_String& name);
bool ValidateFileName(const UT_String& name);

// Whether the item may be deleted (recursively for folders when asked).
// Items that fail are added to `blockers` when one is given; a folder
// whose content blocks it is not added itself.
bool CanDeleteFile(const PL_FileSpec& item, bool recursive, std::set<PL_FileSpec>* blockers = nullptr);

class PL_FileUtil
{
public:
    // Whether the parent of `other` begins, ignoring case, with the path of
    // the existing folder `folder` (a text prefix test).
    static bool IsSubPath(const PL_FileSpec& folder, const PL_FileSpec& other);
};
