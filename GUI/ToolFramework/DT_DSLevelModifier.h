#pragma once

// DT_DSLevelModifier: how a merging drop (write mode 4) puts dropped
// drawings into the drawings already exposed: the dropped layers and texts
// go on top of a vector drawing, the dropped panels onto a page. Every
// change goes into the drop's command as the steps that undo it. The one
// instance is installed at start-up (Install), below the scene model's
// interface.

#include "Service/DragDrop/DD_DropMode.h"
#include "Service/Geometry/GR_BezierPath2d.h"
#include "Service/Geometry/GR_Point2d.h"
#include "Service/Persistence/AS_DopeSheetId.h"
#include "Service/Scene/AS_DSLevelModifierAbstract.h"

#include <string>
#include <vector>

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

    // The bytes of the last stored content merged are kept, and after a
    // second merge of them the nodes it put on top: a later merge of the
    // same bytes with the same palettes, offset and scene puts the same
    // nodes on top without reading the content again, where the target
    // holds none of the geometries the new strokes went through (the
    // crossing search reaches other layers only through shared ones). Kept
    // only where putting them back reproduced the merged drawing's bytes.
    bool MayRepeat(const StoredContent& content) const override;
    void MergeStoredIn(AS_VectorGraphicLevelObj* level, const StoredContent& content, CGraphicOps* ops,
                       CAnimationSetObj* project, AS_SPCompositionOrder& order, const AS_DopeSheetId& scene,
                       const DD_DropMode& mode, const GR_Vector2d& offset, int frame,
                       UT_ComplexCommand* command) override;
    // Frees what is kept; the next merges are made afresh.
    void ForgetKeptMerge() { m_kept = KeptMerge(); }
    // How many merges were made from a kept one.
    std::size_t GetRepeatedMergeCount() const { return m_repeated; }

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
    // What a merge of stored content made, by what it depended on.
    struct KeptMerge
    {
        std::string bytes;
        int version = 0;
        bool autoColour = false;
        AS_DopeSheetId scene = AS_DopeSheetId(-1);
        GR_Vector2d offset;
        std::string palettes;
        // Set once the nodes below are known to remake the merge.
        bool ready = false;
        // The nodes it put on top, as stored, and every geometry its new
        // strokes went through: a target holding none of them gets the same.
        std::vector<std::string> nodes;
        std::vector<GR_BezierPath2d> met;
    };

    // The drawing at the frame, a cell made for it first (its command
    // added) when the frame had none; hadDrawing tells which.
    GR_VectorDrawingObj* TargetAt(AS_VectorGraphicLevelObj& level, int frame, UT_ComplexCommand* command,
                                  bool& hadDrawing);
    // The kept nodes put on top of the target from root place `at` on, the
    // undo recorded when asked.
    UT_ComplexCommand* RepeatKeptMerge(GR_VectorDrawingObj& target, bool record, unsigned at) const;
    // Keeps the nodes the merge put on top (from root place `at`) of a
    // target that stored `before`, when they are its own alone and putting
    // them back onto that reproduces the target.
    void LearnMerge(const GR_VectorDrawingObj& target, const std::string& before, unsigned at,
                    std::vector<GR_BezierPath2d> met);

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
    KeptMerge m_kept;
    std::size_t m_repeated = 0;
};
