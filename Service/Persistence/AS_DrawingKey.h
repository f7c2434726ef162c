#pragma once

// AS_DrawingKey (a scene-model name): one drawing in the whole project,
// declared beside the scene id so that the scene notifications below the
// scene model can carry it.

#include "Service/Persistence/AS_DopeSheetId.h"
#include "Service/UtilitiesSrv/UT_Id.h"

#include <cstdint>

class CPersistentStore;

// One drawing in the whole project: scene, common level id, drawing id and,
// for page drawings, the page element and a sub-key within it.
class AS_DrawingKey
{
public:
    // The element is stored from this version on, its sub-key from the next.
    static constexpr int kLastVersionWithoutElement = 58;
    static constexpr int kLastVersionWithoutSubKey = 63;

    AS_DrawingKey() = default;
    AS_DrawingKey(const AS_DopeSheetId& sceneId, std::int32_t levelId, std::int32_t drawingId,
                  const UT_Id& elementId = UT_Id::FromInt64(-1), int elementSubKey = -1)
        : scene(sceneId)
        , level(levelId)
        , drawing(drawingId)
        , element(elementId)
        , subKey(elementSubKey)
    {}

    // Fields the version lacks keep the values they had.
    void Load(CPersistentStore& store);
    void Store(CPersistentStore& store) const;
    bool operator==(const AS_DrawingKey&) const = default;

    AS_DopeSheetId scene = AS_NoDopeSheetId;
    // The common level id (clones share it) and the drawing id, -1 for none.
    std::int32_t level = -1;
    std::int32_t drawing = -1;
    UT_Id element = UT_Id::FromInt64(-1);
    int subKey = -1;
};
