/*
 * Opens new frames after the iterator's top frame and then fills them from the drawings at that
 * frame. Execute first has CreateCells insert empty timing in the animated and companion columns;
 * one pass then gives the animated element transformed copies, and another gives the companions
 * plain copies. Both passes write into cells that must already be there. The returned group holds
 * only the reverses of the cell insertion and of the cursor move, since making the drawings
 * records no undo step.
 */
#include "Service/Commands/DC_AutoAnimationCommand.h"

#include "Service/Commands/DC_CellCommands.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Geometry/Access/GR_DrawingAccess.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Persistence/DB_CopyObject.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/AS_DopeSheetLevelObj.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/UtilitiesSrv/UT_ComplexCommand.h"

#include <memory>

DC_AutoAnimationCommand::DC_AutoAnimationCommand(CAnimationSetObj* set, bool notify, const AS_DopeSheetId& scene,
                                                 const AS_CellIterator& it, const DopeSheetLevelId& animatedLevel,
                                                 const AS_COVisIdxCol& companions, std::vector<GR_Matrix2x3>* matrices)
    : DC_Command(set, notify, scene)
    , m_it(it)
    , m_animatedLevel(animatedLevel)
    , m_companions(companions)
    , m_matrices(matrices)
{}

void DC_AutoAnimationCommand::RestoreContext()
{
    DC_Command::RestoreContext();
    InitCellIterator(m_it);
}

UT_Command* DC_AutoAnimationCommand::Execute()
{
    auto result = std::make_unique<UT_ComplexCommand>();
    const int frame = m_it.GetTopFrame();
    const int count = m_matrices ? int(m_matrices->size()) : 0;
    // With nothing to do the result is an empty group, not null, so callers can add or run it
    // either way.
    if (count <= 0 || frame < 0 || !GetCompOrder())
        return result.release();
    // With frame 4 and three matrices the new cells are frames 5 to 7; frame 4 stays as the source
    // and gets no matrix.
    CreateCells(result.get(), frame + 1, count);
    // This has to follow the insertion: SetCellDrawingId would otherwise overwrite the frames that
    // used to come after the source.
    DuplicateLayersSelectedFrameAndApplyMatrix(frame, count);
    DuplicateLayersSelectedFrame(frame, count);
    if (m_notify) {
        const AS_COVisIdx current = m_it.GetCurrentPos().visIdx;
        // The cursor ends on the last new frame, frame 7 in the example of source 4 and three
        // matrices, with the selected columns kept.
        m_it.SetCurrentPos(frame + count, current);
        m_it.SetSelection(frame + count, m_it.GetLeftIdx(), frame + count, m_it.GetRightIdx());
        DC_SetCellPositionAndSelectionCmd cursor(m_animationSet, true, m_it, GetSceneId());
        result->AddCommand(cursor.Execute());
    }
    return result.release();
}

void DC_AutoAnimationCommand::CreateCells(UT_ComplexCommand* result, const int& firstFrame, const int& count)
{
    AS_SPCompositionOrder* order = GetCompOrder();
    const AS_COVisIdx animated = order->GetVisIdxFromLevelId(m_it.GetCurrentPos().visIdx.group, m_animatedLevel);
    // One selection needs one visible group: the companions' are taken
    // over into the animated element's.
    AS_COVisIdxCol levels{animated};
    for (const AS_COVisIdx& column : m_companions)
        if (AS_DopeSheetLevelObj* level = order->GetLevelVisiblePtr(column))
            levels.push_back(order->GetVisIdxFromLevelId(animated.group, level->GetLevelId()));
    AS_CellIterator at(m_it);
    at.SetCurrentPos(firstFrame, animated);
    at.SetSelection(levels, firstFrame, firstFrame);
    DD_DropMode mode = DD_DropMode::DrawingTimingOnly();
    mode.SetWriteMode(DD_DropMode::eInsert);
    mode.SetDeleteKind(DD_DropMode::eDeleteBlanks);
    // No drawings are asked for, as the two passes make them. The insertion itself is silent, but
    // with the last argument false its reverse gets the opposite notify flag, so undoing it does
    // tell the observers.
    DC_CreateCellsCommand cells(m_animationSet, false, unsigned(count), false, at, mode, GetSceneId(), false);
    result->AddCommand(cells.Execute());
}

void DC_AutoAnimationCommand::DuplicateLayersSelectedFrameAndApplyMatrix(const int& frame, const int& count)
{
    AS_SPCompositionOrder* order = GetCompOrder();
    const AS_COVisIdx animated = order->GetVisIdxFromLevelId(m_it.GetCurrentPos().visIdx.group, m_animatedLevel);
    auto* level = dynamic_cast<AS_DrawingLevelObj*>(order->GetLevelVisiblePtr(animated));
    AS_DopeSheetDrawingObj* source = level ? level->GetDrawing(unsigned(frame)) : nullptr;
    if (!source)
        return;
    const auto* vector = dynamic_cast<const GR_VectorDrawingObj*>(source->GetDrawingObj());
    CGraphicOps ops;
    ops.AttachPalettes(level->GetPalettes(), GetSceneId());
    GR_DrawingAccess access(&ops);
    AS_CellIterator at(m_it);
    int next = frame + 1;
    for (int i = 0; i < count; ++i, ++next) {
        at.SetCurrentPos(next, animated);
        AS_DopeSheetDrawingObj* made = at.CreateDrawing(nullptr);
        // A frame whose drawing could not be made is skipped, yet the loop still advances both
        // counters, so later matrices keep their frames.
        if (!made)
            continue;
        level->SetCellDrawingId(made->GetDrawingId(), unsigned(next), 1);
        if (!vector)
            continue;
        auto* moved = new GR_VectorDrawingObj;
        made->SetDrawingObj(moved);
        access.SetCurrentDrawing(moved);
        access.Clear();
        // Matrix i belongs to frame + 1 + i: from source frame 4, matrix 0 goes to frame 5 and
        // matrix 2 to frame 7. Each copy is made from the source, so the matrices do not
        // accumulate.
        access.Paste(vector, (*m_matrices)[std::size_t(i)]);
    }
    // The access is detached from the last new drawing before it goes out of scope.
    access.SetCurrentDrawing(nullptr);
}

void DC_AutoAnimationCommand::DuplicateLayersSelectedFrame(const int& frame, const int& count)
{
    AS_SPCompositionOrder* order = GetCompOrder();
    for (const AS_COVisIdx& column : m_companions) {
        auto* level = dynamic_cast<AS_DrawingLevelObj*>(order->GetLevelVisiblePtr(column));
        AS_DopeSheetDrawingObj* source = level ? level->GetDrawing(unsigned(frame)) : nullptr;
        // A companion with no drawing at the source frame keeps the inserted cells as CreateCells
        // left them.
        if (!source)
            continue;
        AS_CellIterator at(m_it);
        int next = frame + 1;
        for (int i = 0; i < count; ++i, ++next) {
            at.SetCurrentPos(next, column);
            AS_DopeSheetDrawingObj* made = at.CreateDrawing(nullptr);
            if (!made)
                continue;
            level->SetCellDrawingId(made->GetDrawingId(), unsigned(next), 1);
            if (GR_DrawingObj* content = source->GetDrawingObj()) {
                GR_DrawingObj* copied = nullptr;
                // The copy is made anew for each frame, so that the new drawings do not share one
                // content object.
                DB_CopyObject(content, copied, level->GetPalettes(), GetSceneId());
                made->SetDrawingObj(copied);
            }
        }
    }
}
