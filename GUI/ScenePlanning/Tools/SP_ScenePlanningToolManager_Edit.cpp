// The edit commands of the scene views: the point clipboard, the layer
// clipboard, paste special, select all and deselect.

#include "GUI/Resources/RM_CursorManager.h"
#include "GUI/ScenePlanning/CPasteSpecialDlgIntr.h"
#include "GUI/ScenePlanning/SP_CopyPaste.h"
#include "GUI/ScenePlanning/SP_SplinePointClipboard.h"
#include "GUI/ScenePlanning/TL_PasteSpecialDlgIntr.h"
#include "GUI/ScenePlanning/TL_TimelineCommHandlerQTIntr.h"
#include "GUI/ScenePlanning/Tools/SP_CanvasTool.h"
#include "GUI/ScenePlanning/Tools/SP_ScenePlanningToolManager.h"
#include "GUI/ScenePlanning/Tools/SP_ToolContext.h"
#include "GUI/Windows/Commands/GUT_CmdUI.h"
#include "Service/Commands/DC_SplineCommands.h"
#include "Service/Functions/C3DFunction.h"
#include "Service/Functions/C3DFunctionPoint.h"
#include "Service/Functions/CCatmullCurve.h"
#include "Service/Functions/CFunctionBase.h"
#include "Service/Persistence/DB_MemFile.h"
#include "Service/Persistence/PL_Clipboard.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_PegLevelBase.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_ComplexCommand.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "Service/UtilitiesSrv/UT_ConfigStrings.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"

#include <memory>

namespace {

// The selection lives in one global iterator, so the commands here take no selection argument;
// they act on whatever is current when they run.
AS_GlobalCellIteratorObservable& EditCells()
{
    return AS_GlobalCellIteratorObservable::GetInstance();
}

// The presence of this format alone decides between a point paste and a layer paste. The content
// is not checked here; PerformPastePoint finds out whether it can be read.
bool PointOnClipboard()
{
    return PL_Clipboard::IsDataAvailable(PL_Clipboard::GetSplinePointClipboardFormat());
}

// The frame counts from the peg's first keyframe, as the path's frames do. A peg without the
// function gives -1, the same value PastePointPivot uses for a missing pivot function.
short KeyAt(CFunctionBase* function, int frame)
{
    return function ? function->GetKeyPointNumber(frame) : short(-1);
}

} // namespace

// Needs both a current peg and the spline point selection type. It does not look at the point
// itself, so CopyPoint still tests that pointer before using it.
bool SP_ScenePlanningToolManager::PointSelected() const
{
    AS_CellIterator& cells = EditCells();
    return cells.GetCurrentPegLevelBasePtr() && cells.GetSelectionType() == AS_CellIterator::eSelSplinePoint;
}

// Takes the values the peg has at the point's time, so one record carries position, pivot,
// rotation and scale together with the key's own tension, continuity and bias. Without a peg or a
// point it returns before touching the clipboard.
void SP_ScenePlanningToolManager::CopyPoint()
{
    // Held for the whole function, so the early return below releases the wait cursor as well. It
    // stays null when there is no cursor manager.
    std::unique_ptr<GUT_WaitCursorInterface> wait;
    if (RM_CursorManagerInterface::m_instance)
        wait = RM_CursorManagerInterface::m_instance->SetWaitCursor();
    AS_CellIterator& cells = EditCells();
    AS_PegLevelBase* peg = cells.GetCurrentPegLevelBasePtr();
    C3DFunctionPoint* point = cells.GetSelectedSplinePoint();
    if (!peg || !point)
        return;
    // The point's frame counts from the first keyframe, while the peg's value getters take the
    // frame with that start added. A point at 4 on a peg starting at 10 is read at 14, yet its key
    // on the path is still looked up at 4.
    const double t = point->GetFrame() + peg->GetFirstKeyframe();
    SP_SplinePointClipboardInfo info;
    info.position = peg->GetPegMotionPathValueAt(t);
    // The copied position includes the peg's offset, and PastePointMotion subtracts the offset of
    // the peg it pastes to. A path value of 10 with an offset of 3 is stored as 13; on a peg with
    // an offset of 5 it is pasted as 8, so the point lands at the same place.
    info.position.Offset(C3DPoint(float(peg->GetOffsetEW()), float(peg->GetOffsetNS()), float(peg->GetOffsetFB())));
    info.pivot = peg->GetPegPivotPointValueAt(t, false);
    info.rotation = float(peg->GetPegRotationAngleValueAt(t));
    info.scaleX = float(peg->GetPegScaleEWValueAt(t));
    info.scaleY = float(peg->GetPegScaleNSValueAt(t));
    // The path counts its frames from the first keyframe: look the key up
    // there, or a peg starting later would lose the point's tension.
    if (C3DFunction* path = peg->GetPegMotionPath()) {
        const short number = path->GetKeyPointNumber(point->GetFrame());
        // When no key is found, or the key is not a Catmull point, the three values stay as the
        // record was constructed; the rest of the record is still copied.
        if (auto* catmull = number >= 0 ? dynamic_cast<CCatmullPoint*>(path->GetFunctionPoint(number)) : nullptr) {
            info.tension = catmull->GetTension();
            info.continuity = catmull->GetContinuity();
            info.bias = catmull->GetBias();
        }
    }
    // PerformPastePoint reads this back with Read under the same format, so a change to what Write
    // stores has to be matched there.
    DB_MemFile memory;
    info.Write(memory);
    PL_Clipboard::SetData(memory, PL_Clipboard::GetSplinePointClipboardFormat());
}

void SP_ScenePlanningToolManager::copy()
{
    if (PointSelected())
        CopyPoint();
    else
        m_copyPaste->Copy();
}

// Makes the same choice as copy(), so the menu text names what the command will act on. The cell
// wording appears only when a copy is possible; otherwise the entry is disabled with the plain
// text.
void SP_ScenePlanningToolManager::updateCopy(GUT_CmdUI* cmdUI)
{
    if (!cmdUI)
        return;
    if (PointSelected()) {
        cmdUI->SetEnabled(true);
        cmdUI->SetText(UT_String(tr("&Copy Point")));
        return;
    }
    const bool enabled = m_copyPaste->CanCopy();
    cmdUI->SetEnabled(enabled);
    cmdUI->SetText(enabled ? UT_ConfigStrings::Translated(UT_ConfigStrings::eCopyCell) : UT_String(tr("&Copy")));
}

void SP_ScenePlanningToolManager::cut()
{
    // Cutting changes the scene, so it does nothing while a live drag is running. copy() only
    // reads and has no such test.
    if (LiveDragRunning())
        return;
    if (PointSelected()) {
        std::unique_ptr<GUT_WaitCursorInterface> wait;
        if (RM_CursorManagerInterface::m_instance)
            wait = RM_CursorManagerInterface::m_instance->SetWaitCursor();
        // copy() tests the selection again and so ends in CopyPoint. It has to run before the
        // delete, because it reads the values from the selected point and its peg.
        copy();
        PerformDelete(true);
        return;
    }
    m_copyPaste->Cut();
}

void SP_ScenePlanningToolManager::updateCut(GUT_CmdUI* cmdUI)
{
    if (!cmdUI)
        return;
    AS_CellIterator& cells = EditCells();
    AS_PegLevelBase* peg = cells.GetCurrentPegLevelBasePtr();
    C3DFunction* path = peg ? peg->GetPegMotionPath() : nullptr;
    const int index = cells.GetSelectedSplinePointIndex();
    // Only inner points get the point entry: of three points that is index 1 alone, and of two
    // points none. The size is cast to int before 1 is subtracted, so an empty list gives -1
    // instead of a huge unsigned number. In the other cases the layer clipboard decides the state
    // below.
    if (cells.GetSelectionType() == AS_CellIterator::eSelSplinePoint && path && index > 0
        && index < int(path->GetPointList().size()) - 1) {
        cmdUI->SetEnabled(true);
        cmdUI->SetText(UT_String(tr("Cu&t Point")));
        return;
    }
    const bool enabled = m_copyPaste->CanCut();
    cmdUI->SetEnabled(enabled);
    cmdUI->SetText(enabled ? UT_ConfigStrings::Translated(UT_ConfigStrings::eCutCell) : UT_String(tr("Cu&t")));
}

// The clipboard's content chooses the kind of paste, not the current selection: a copied point
// goes ahead of layers. The layer paste takes its last flag from the user's configuration, true
// when unset, while the paste special commands pass true regardless.
void SP_ScenePlanningToolManager::paste()
{
    if (LiveDragRunning())
        return;
    if (PointOnClipboard())
        PerformPastePoint(nullptr);
    else
        m_copyPaste->Paste(false, nullptr, UT_CoreConfig::GetBool(UT_ConfigCore::eScenePlanningPasteFlag, true));
}

void SP_ScenePlanningToolManager::updatePaste(GUT_CmdUI* cmdUI)
{
    if (!cmdUI)
        return;
    if (PointOnClipboard()) {
        // Whether a point can be pasted is up to the selected tool, so without a tool the entry is
        // disabled. The layer clipboard is not asked while a point is on the clipboard.
        const bool enabled = m_selectedTool && m_selectedTool->CanPerformPastePoint();
        cmdUI->SetEnabled(enabled);
        cmdUI->SetText(UT_String(enabled ? tr("&Paste Point") : tr("&Paste")));
        return;
    }
    const bool enabled = m_copyPaste->CanPaste();
    cmdUI->SetEnabled(enabled);
    cmdUI->SetText(enabled ? UT_ConfigStrings::Translated(UT_ConfigStrings::ePasteCell) : UT_String(tr("&Paste")));
}

void SP_ScenePlanningToolManager::OnEditPasteSpecial(UT_Dialog* dialog)
{
    if (LiveDragRunning())
        return;
    // The dialog's type picks the branch. A null dialog, or one of neither type, fails both casts
    // and reaches PerformPastePoint as null, which then takes its choices from the selected tool.
    if (auto* layers = dynamic_cast<TL_PasteSpecialDlgIntr*>(dialog))
        m_copyPaste->Paste(true, layers, true);
    else
        PerformPastePoint(dynamic_cast<CPasteSpecialDlgIntr*>(dialog));
}

void SP_ScenePlanningToolManager::OnUpdateEditPasteSpecial(GUT_CmdUI* cmdUI)
{
    if (!cmdUI)
        return;
    if (PointOnClipboard())
        cmdUI->SetEnabled(m_selectedTool && m_selectedTool->CanPerformPastePoint());
    else
        cmdUI->SetEnabled(m_copyPaste->CanPaste());
}

// The same layer paste as in OnEditPasteSpecial but with no dialog passed. It goes straight to the
// layer clipboard, even when a point is on the clipboard, and its update method likewise asks only
// CanPaste.
void SP_ScenePlanningToolManager::OnEditPasteSpecialAgain()
{
    if (LiveDragRunning())
        return;
    m_copyPaste->Paste(true, nullptr, true);
}

void SP_ScenePlanningToolManager::OnUpdateEditPasteSpecialAgain(GUT_CmdUI* cmdUI)
{
    if (cmdUI)
        cmdUI->SetEnabled(m_copyPaste->CanPaste());
}

// The timeline's handler does the selecting, so the scene views and the timeline share one
// implementation. Without a handler the command does nothing.
void SP_ScenePlanningToolManager::selectAll()
{
    if (m_timelineCommandHandler)
        m_timelineCommandHandler->OnSelectAll();
}

void SP_ScenePlanningToolManager::updateSelectAll(GUT_CmdUI* cmdUI)
{
    if (cmdUI)
        cmdUI->SetEnabled(true);
}

void SP_ScenePlanningToolManager::deselect()
{
    if (m_timelineCommandHandler)
        m_timelineCommandHandler->OnDeselectAll();
}

void SP_ScenePlanningToolManager::updateDeselect(GUT_CmdUI* cmdUI)
{
    if (!cmdUI)
        return;
    if (m_timelineCommandHandler)
        m_timelineCommandHandler->OnUpdateDeselectAll(cmdUI);
    else
        cmdUI->SetEnabled(false);
}

// Settles what to paste first, then reads and checks the clipboard, and hands over to the tool
// last. Each early return therefore leaves before the tool is asked to paste anything.
void SP_ScenePlanningToolManager::PerformPastePoint(CPasteSpecialDlgIntr* dialog)
{
    SP_SplinePointPasteSpec spec;
    if (dialog) {
        AS_CellIterator& cells = EditCells();
        C3DFunctionPoint* point = cells.GetSelectedSplinePoint();
        // The dialog is set up from the selected point, so this path needs one. The path without a
        // dialog does not test for a point here.
        if (!point)
            return;
        // The dialog is given the address of the local spec before it runs, so the spec has to
        // outlive Exec. Any result other than 1 ends the paste.
        dialog->SetPars(&spec, cells.GetCurrentPegLevelBasePtr(), point->GetLockedInTime());
        if (dialog->Exec() != 1)
            return;
    } else if (m_selectedTool) {
        m_selectedTool->GetPasteSpecs(spec);
    }
    DB_MemFile memory;
    // Missing data ends the paste silently, since the clipboard may have changed after the menu
    // was updated. Data that is there but cannot be read is reported to the user below.
    if (!PL_Clipboard::GetData(memory, PL_Clipboard::GetSplinePointClipboardFormat()))
        return;
    SP_SplinePointClipboardInfo info;
    if (!info.Read(memory)) {
        UT_WarningMessage(UT_String(tr("The copied path point cannot be pasted: its values are damaged.")));
        return;
    }
    if (m_selectedTool && m_toolContext)
        m_selectedTool->PerformPastePoint(*m_toolContext, info, dialog != nullptr, spec);
}

// Takes ownership of the command on entry, so callers pass a fresh pointer and must not use it
// afterwards. With a group the command is only added; without one it runs at once as its own undo
// step.
void SP_ScenePlanningToolManager::RunPointCommand(UT_ComplexCommand* group, UT_Command* command)
{
    std::unique_ptr<UT_Command> owned(command);
    if (group) {
        group->AddCommand(owned.release());
        return;
    }
    // With no animation set or no undo manager, the command is destroyed here without having run.
    if (m_animationSet && m_animationSet->GetUndoRedoManager())
        m_animationSet->GetUndoRedoManager()->ExecuteCommand(std::move(owned), UT_String(tr("&Paste Point")));
}

void SP_ScenePlanningToolManager::PastePointMotion(UT_ComplexCommand* group, C3DPoint position,
                                                   SP_SplinePointPasteSpec& spec, AS_PegLevelBase* peg,
                                                   C3DFunctionPoint* point)
{
    CDopeSheetObj* scene = m_animationSet ? m_animationSet->GetCurrentDopeSheet() : nullptr;
    if (!(spec.motionX || spec.motionY || spec.motionZ) || !peg || !point || !scene)
        return;
    DC_UpdateSplinePointCommand::splinePointData_t data;
    data.m_pointNumber = point->GetPointNumber();
    // Starts from the point's present coordinates so that an unticked axis keeps its value. For a
    // point at (10, 0, 0) with only motionY ticked, a copied y of 5 and an offset of 2 give (10,
    // 3, 0).
    data.m_position = C3DPoint(point->x, point->y, point->z);
    if (spec.motionX)
        data.m_position.x = float(position.x - peg->GetOffsetEW());
    if (spec.motionY)
        data.m_position.y = float(position.y - peg->GetOffsetNS());
    if (spec.motionZ)
        data.m_position.z = float(position.z - peg->GetOffsetFB());
    RunPointCommand(group, new DC_UpdateSplinePointCommand(m_animationSet, peg->GetLevelId(),
                                                           DC_UpdateSplinePointCommand::eMovePoint, false, data,
                                                           scene->GetId()));
}

// Unlike the other paste helpers, this one does nothing without a group. A command carries a
// single value, so each ticked property adds a command of its own.
void SP_ScenePlanningToolManager::PastePointMotionProperties(UT_ComplexCommand* group, SP_SplinePointClipboardInfo info,
                                                             SP_SplinePointPasteSpec& spec, AS_PegLevelBase* peg,
                                                             C3DFunctionPoint* point)
{
    CDopeSheetObj* scene = m_animationSet ? m_animationSet->GetCurrentDopeSheet() : nullptr;
    // The three are only collected; the group's owner runs them.
    if (!group || !peg || !point || !scene)
        return;
    const std::pair<bool, std::pair<DC_UpdateSplinePointCommand::enSplinePointDataType, float>> rows[] = {
        {spec.tension, {DC_UpdateSplinePointCommand::eTension, info.tension}},
        {spec.continuity, {DC_UpdateSplinePointCommand::eContinuity, info.continuity}},
        {spec.bias, {DC_UpdateSplinePointCommand::eBias, info.bias}},
    };
    for (auto const& [ticked, row] : rows) {
        if (!ticked)
            continue;
        DC_UpdateSplinePointCommand::splinePointData_t data;
        data.m_pointNumber = point->GetPointNumber();
        data.m_value = row.second;
        group->AddCommand(
            new DC_UpdateSplinePointCommand(m_animationSet, peg->GetLevelId(), row.first, false, data, scene->GetId()));
    }
}

void SP_ScenePlanningToolManager::PastePointPivot(UT_ComplexCommand* group, C3DPoint pivot,
                                                  SP_SplinePointPasteSpec& spec, AS_PegLevelBase* peg,
                                                  C3DFunctionPoint* point)
{
    CDopeSheetObj* scene = m_animationSet ? m_animationSet->GetCurrentDopeSheet() : nullptr;
    if (!spec.pivot || !peg || !point || !scene)
        return;
    // Two frame counts are needed: the key is looked up with f, and the command gets f plus the
    // first keyframe. With a point at 4 and a first keyframe of 10, the lookup uses 4 and m_frame
    // is 14. The cast drops any fraction.
    const int f = int(point->GetFrame());
    DC_UpdateSplineCommand::unSplineData_t data;
    data.m_frame = f + peg->GetFirstKeyframe();
    C3DFunction* pivots = peg->GetPegPivotPoint();
    data.m_keyNumber = pivots ? pivots->GetKeyPointNumber(f) : short(-1);
    data.m_pivot = pivot;
    RunPointCommand(group, new DC_UpdateSplineCommand(m_animationSet, peg->GetLevelId(),
                                                      DC_UpdateSplineCommand::ePivot, data, scene->GetId()));
}

void SP_ScenePlanningToolManager::PastePointRotation(UT_ComplexCommand* group, float angle,
                                                     SP_SplinePointPasteSpec& spec, AS_PegLevelBase* peg,
                                                     C3DFunctionPoint* point)
{
    CDopeSheetObj* scene = m_animationSet ? m_animationSet->GetCurrentDopeSheet() : nullptr;
    if (!spec.rotation || !peg || !point || !scene)
        return;
    const int f = int(point->GetFrame());
    DC_UpdateSplineCommand::unSplineData_t data;
    data.m_frame = f + peg->GetFirstKeyframe();
    // Rotation has a function of its own, so its key number is looked up there and may differ from
    // the point's number on the motion path.
    data.m_keyNumber = KeyAt(peg->GetPegRotationAngle(), f);
    data.m_rotation = angle;
    RunPointCommand(group, new DC_UpdateSplineCommand(m_animationSet, peg->GetLevelId(),
                                                      DC_UpdateSplineCommand::eRotation, data, scene->GetId()));
}

void SP_ScenePlanningToolManager::PastePointScale(UT_ComplexCommand* group, float scaleX, float scaleY,
                                                  SP_SplinePointPasteSpec& spec, AS_PegLevelBase* peg,
                                                  C3DFunctionPoint* point)
{
    CDopeSheetObj* scene = m_animationSet ? m_animationSet->GetCurrentDopeSheet() : nullptr;
    if (!(spec.scaleX || spec.scaleY) || !peg || !point || !scene)
        return;
    const int f = int(point->GetFrame());
    DC_UpdateSplineCommand::unSplineData_t data;
    data.m_frame = f + peg->GetFirstKeyframe();
    // The two scale directions are separate functions, and each may number its keys differently.
    // Both numbers are filled in even when one direction is pasted.
    data.m_scaleNSKeyNumber = KeyAt(peg->GetPegScaleNS(), f);
    data.m_scaleEWKeyNumber = KeyAt(peg->GetPegScaleEW(), f);
    if (spec.scaleX)
        data.m_scaleEW = scaleX;
    if (spec.scaleY)
        data.m_scaleNS = scaleY;
    // The guard above ensures that at least one direction is ticked, so the last case means Y
    // alone. The kind must match the values set above, because an unticked direction's value is
    // never assigned here.
    const auto kind = spec.scaleX && spec.scaleY ? DC_UpdateSplineCommand::eScale
                      : spec.scaleX              ? DC_UpdateSplineCommand::eScaleEW
                                                 : DC_UpdateSplineCommand::eScaleNS;
    RunPointCommand(group, new DC_UpdateSplineCommand(m_animationSet, peg->GetLevelId(), kind, data, scene->GetId()));
}
