#pragma once

// What a merging drop (write mode 4) asks of the drawing-tool framework:
// merging dropped content into the level's drawing at a frame as part of
// the drop's command. The tool framework lives above the scene model and
// installs its modifier here; without one a merging drop merges nothing.

#include "Service/Geometry/GR_Point2d.h"
#include "Service/Persistence/AS_DopeSheetId.h"

#include <functional>

class AS_PageLevelObj;
class AS_SPCompositionOrder;
class AS_VectorGraphicLevelObj;
class CAnimationSetObj;
class CGraphicOps;
class DD_DropMode;
class GR_DrawingObj;
class UT_ComplexCommand;

class AS_DSLevelModifierAbstract
{
public:
    virtual ~AS_DSLevelModifierAbstract() = default;

    // The content stays the caller's. Spare content is used by nothing
    // after this merge but its deletion: the merge may take it apart.
    virtual void MergeIn(AS_VectorGraphicLevelObj* level, GR_DrawingObj* content, CGraphicOps* ops,
                         CAnimationSetObj* project, AS_SPCompositionOrder& order, const AS_DopeSheetId& scene,
                         const DD_DropMode& mode, const GR_Vector2d& offset, int frame, UT_ComplexCommand* command,
                         bool spare) = 0;
    virtual void MergeIn(AS_PageLevelObj* level, GR_DrawingObj* content, CGraphicOps* ops, CAnimationSetObj* project,
                         AS_SPCompositionOrder& order, const AS_DopeSheetId& scene, const DD_DropMode& mode,
                         const GR_Vector2d& offset, int frame, UT_ComplexCommand* command, bool spare) = 0;

    // The content of a drop's one read, as the bytes it is read from with
    // what else the reading takes: merging the same again onto a drawing
    // that stores the same bytes makes the same drawing.
    struct StoredContent
    {
        const unsigned char* bytes = nullptr;
        unsigned long size = 0;
        int version = 0;
        bool autoColour = false;
        // Reads it (or gives what was read already; null when it cannot be
        // read), and tells whether the merge may take it apart and whether
        // reading it warned.
        std::function<GR_DrawingObj*(bool& spare, bool& warned)> read;
    };
    // Whether the modifier may make a merge of these bytes from one it made
    // before, so that they need not be read first.
    virtual bool MayRepeat(const StoredContent&) const { return false; }
    // MergeIn of the stored content, read only when it is needed.
    virtual void MergeStoredIn(AS_VectorGraphicLevelObj* level, const StoredContent& content, CGraphicOps* ops,
                               CAnimationSetObj* project, AS_SPCompositionOrder& order, const AS_DopeSheetId& scene,
                               const DD_DropMode& mode, const GR_Vector2d& offset, int frame,
                               UT_ComplexCommand* command)
    {
        bool spare = false, warned = false;
        GR_DrawingObj* read = content.read ? content.read(spare, warned) : nullptr;
        MergeIn(level, read, ops, project, order, scene, mode, offset, frame, command, spare);
    }

    static AS_DSLevelModifierAbstract* _instance;
};
