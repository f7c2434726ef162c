/*
 * Builds each storyline colour name once, on its first call, and returns a reference that stays
 * valid until the program's statics are destroyed.
 */
#include "GUI/Resources/PR_PreferenceColorNames.h"

const UT_String& PR_PreferenceColorNames::storylineScene()
{
    static const UT_String name("kStorylineScene");
    return name;
}

const UT_String& PR_PreferenceColorNames::storylineSceneWithWarning()
{
    static const UT_String name("kStorylineSceneWithWarning");
    return name;
}

const UT_String& PR_PreferenceColorNames::storylineTransition()
{
    static const UT_String name("kStorylineTransition");
    return name;
}
