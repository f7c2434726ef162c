#pragma once

// The names of the storyline's colours in PR_Preferences::namedColors.

#include "Service/UtilitiesSrv/UT_String.h"

class PR_PreferenceColorNames
{
public:
    static const UT_String& storylineScene();
    static const UT_String& storylineSceneWithWarning();
    static const UT_String& storylineTransition();
};
