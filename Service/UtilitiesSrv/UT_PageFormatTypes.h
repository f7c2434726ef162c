#pragma once

// The enumerations of UT_PageFormat, for headers that name a format or an
// orientation without paying for the class and the Qt page headers it
// needs. UT_PageFormat derives from this, so UT_PageFormat::eA4 and
// UT_PageFormatTypes::eA4 are one and the same.

struct UT_PageFormatTypes
{
    enum eFormat : int {
        eLegal = 0,
        eLetter = 1,
        eA0 = 2,
        eA1 = 3,
        eA2 = 4,
        eA3 = 5,
        eA4 = 6,
        eA5 = 7,
        eComic = 8,
        eComicFP = 9,
        eCustom = 10
    };
    enum eOrientation : int { ePortrait = 0, eLandscape = 1 };
};
