#pragma once

// DT_DSLevelModifier: how a merging drop (write mode 4) puts dropped
// drawings into the drawings already exposed: the dropped layers and texts
// go on top of a vector drawing, the dropped panels onto a page. Every
// change goes into the drop's command as the steps that undo it. The one
// instance is installed at start-up (Install), below the scene model's
// interface.

#include "Service/DragDrop/DD_DropMode.h"
#include "Service/Geometry/GR_Point2d.h"
#include "Service/Persistence/AS_DopeSheetId.h"
#include "Service/Scene/AS_DSLevelModifierAbstract.h"

class AS_DopeSheetDrawingObj;
class AS_DopeSheetLevelObj;
class AS_DrawingLevelObj;
class GR_PageObj;
class GR_VectorDrawingObj;
class UT_Command;

class DT_DSLevelModifier : public AS_DSLevelModifierAbstract
{
public:
    // Other level kinds take nothing.
    virtual void MergeIn(AS_DopeSheetLevelObj* level, GR_DrawingObj* dropped, CGraphicOps* ops,
                         CAnimationSetObj* project, AS_SPCompositionOrder& order, const AS_DopeSheetId& scene,
                         const DD_DropMode& mode, const GR_Vector2d& offset, int frame, UT_ComplexCommand* command,
                         bool spare);
    void MergeIn(AS_VectorGraphicLevelObj* level, GR_DrawingObj* dropped, CGraphicOps* ops, CAnimationSetObj* project,
                 AS_SPCompositionOrder& order, const AS_DopeSheetId& scene, const DD_DropMode& mode,
                 const GR_Vector2d& offset, int frame, UT_ComplexCommand* command, bool spare) override;
    void MergeIn(AS_PageLevelObj* level, GR_DrawingObj* dropped, CGraphicOps* ops, CAnimationSetObj* project,
                 AS_SPCompositionOrder& order, const AS_DopeSheetId& scene, const DD_DropMode& mode,
                 const GR_Vector2d& offset, int frame, UT_ComplexCommand* command, bool spare) override;

    // Null when the drawing exists; otherwise a cell with a new drawing at
    // the frame, and the command that removes it again.
    UT_Command* AddNewCell(AS_DopeSheetDrawingObj* drawing);
    // The dropped layers and texts copied on top of the target, moved by
    // the offset, the new layers grouped; what undoes it (the node edits
    // only when record is set). A spare dropped drawing gives up the strokes
    // of its layers without fills instead of their being copied, and is left
    // without them.
    UT_ComplexCommand* PrepareDroppedDrawingForMerge(GR_VectorDrawingObj* dropped, bool record,
                                                     GR_VectorDrawingObj* target, bool spare = false);
    // Copies (with new ids) of the dropped page's elements, in its order
    // and moved by the offset, put on the target; the reverse, or null
    // without a drawing-tool manager.
    UT_Command* PrepareDroppedPageForMerge(GR_PageObj* dropped, GR_PageObj* target);

    // The program's one modifier, as the scene model's.
    static void Install();
    static DT_DSLevelModifier& Instance();

private:
    void Keep(CAnimationSetObj* project, const AS_DopeSheetId& scene, const GR_Vector2d& offset, CGraphicOps* ops,
              AS_SPCompositionOrder& order, int frame, const DD_DropMode& mode, AS_DrawingLevelObj* level);

    CAnimationSetObj* m_animationSet = nullptr;
    AS_DopeSheetId m_scene = AS_DopeSheetId(-1);
    GR_Vector2d m_offset;
    CGraphicOps* m_ops = nullptr;
    AS_SPCompositionOrder* m_order = nullptr;
    int m_frame = 0;
    DD_DropMode m_mode = DD_DropMode::DrawingTimingOnly();
    AS_DrawingLevelObj* m_level = nullptr;
};
