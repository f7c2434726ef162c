#pragma once

// GUT_FileDialog: the program's file dialogs.

#include "Service/UtilitiesSrv/PL_FileSpec.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <functional>

class QWidget;

class GUT_FileDialog
{
public:
    // Shows the save dialog and returns the chosen path, or an empty spec
    // when the user cancels. Replacing an existing file is confirmed; an
    // invalid name is refused with its message and asked again.
    static PL_FileSpec GetSaveAsFileName(const PL_FileSpec& startFolder, const UT_String& proposedName,
                                         const UT_String& filter, const UT_String& selectedFilter, QWidget* parent,
                                         const char* key, const UT_String& caption);

    // What the dialog would show and what the user would answer, for
    // automated runs; an empty function restores the real dialog.
    using SaveAsScript = std::function<PL_FileSpec(const PL_FileSpec& startFolder, const UT_String& proposedName,
                                                   const UT_String& caption)>;
    static void SetSaveAsScript(SaveAsScript script);
};
