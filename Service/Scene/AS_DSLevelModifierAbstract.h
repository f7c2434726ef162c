#pragma once

// What a merging drop (write mode 4) asks of the drawing-tool framework:
// merging dropped content into the level's drawing at a frame as part of
// the drop's command. The tool framework lives above the scene model and
// installs its modifier here; without one a merging drop merges nothing.

#include "Service/Geometry/GR_Point2d.h"
#include "Service/Persistence/AS_DopeSheetId.h"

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

    static AS_DSLevelModifierAbstract* _instance;
};
