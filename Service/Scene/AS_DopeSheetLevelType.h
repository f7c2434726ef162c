#pragma once

#include <cstdint>

// Id of a level within its scene; -1 means no level.
using DopeSheetLevelId = std::int32_t;

inline constexpr DopeSheetLevelId AS_NoLevelId = -1;

// Id of a level's shared data: the id of the level it was made for, common
// to its clones.
using AS_CommonLevelId = DopeSheetLevelId;

// The kind of a level, fixed by its class. Stored as int32 wherever stored;
// 6 names no kind.
enum AS_DopeSheetLevelType : std::int32_t {
    eVectorDrawingLevel = 0,
    eBitmapLevel = 1,
    eSoundLevel = 2,
    ePegLevel = 3,
    eCameraLevel = 4,
    eMediaLinkLevel = 5,
    eEffectLevel = 7,
    eParameterGroupLevel = 8,
    ePageLevel = 9,
    eSkeletonLevel = 10,
    eBoneLevel = 11,
};
