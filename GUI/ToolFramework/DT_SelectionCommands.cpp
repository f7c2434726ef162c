// The drawing-tool manager's menu commands on the selected objects of the
// current vector drawing.

#include "GUI/ToolFramework/CCanvasViewInterface.h"
#include "GUI/ToolFramework/CDrawTool.h"
#include "GUI/ToolFramework/CVNAppCommandInterface.h"
#include "GUI/ToolFramework/DT_DrawingToolManager.h"
#include "GUI/ToolFramework/DT_Selection.h"
#include "GUI/ToolFramework/DT_SelectionCommandHooks.h"
#include "GUI/ToolFramework/DT_SelectionUtil.h"
#include "GUI/ToolFramework/DT_ToolContext.h"
#include "GUI/ToolFramework/DT_VectorToolContext.h"
#include "GUI/Resources/RM_CursorManager.h"
#include "GUI/Windows/Commands/GUT_CmdUI.h"
#include "Service/Geometry/GR_Matrix2x3.h"
#include "Service/UtilitiesSrv/UT_Progress.h"

#include <QCoreApplication>

#include <memory>
#include <vector>

namespace {

// These helpers are free functions, so the manager's class name is given as the translation
// context by hand. A text that is not listed under that context comes back untranslated.
UT_String SelectionCmdTr(const char* text)
{
    return UT_String(QCoreApplication::translate("DT_DrawingToolManager", text));
}

// A null cmdUI is accepted and the state is then dropped, so the update handlers need no test of
// their own.
void SetCommandEnabled(GUT_CmdUI* cmdUI, bool enabled)
{
    if (cmdUI)
        cmdUI->SetEnabled(enabled);
}

// The current level's context as a vector context, or null.
DT_VectorToolContext* SelectionVectorContext(DT_DrawingToolManager const& manager)
{
    // A dynamic_cast of a null pointer gives null, so a missing context and one that is not a
    // vector context look the same to the callers.
    return dynamic_cast<DT_VectorToolContext*>(manager.GetCurrentContext());
}

// A selection dropped when the drawing was reloaded comes back first.
void RestoreSelectionOf(DT_ToolContext& context)
{
    // Only an empty selection is refilled: a live one must not be overwritten by an older backup.
    // Without a backup Restore does nothing and the selection stays empty.
    if (auto* vector = dynamic_cast<DT_VectorToolContext*>(&context); vector && vector->GetSelection().Empty())
        vector->GetSelection().Restore(*vector);
}

// The painted-zone selection of the current vector context; null without
// one.
DT_DrawingSelection const* ZoneSelection(DT_DrawingToolManager const& manager)
{
    DT_VectorToolContext* vector = SelectionVectorContext(manager);
    return vector ? &vector->GetSelection().GetPaintedZoneSelection() : nullptr;
}

// Feather edges and centre line: an unlocked drawing, a selection with
// contours, held by a tool offering the selection edits.
bool ContourConversionEnabled(DT_DrawingToolManager const& manager)
{
    if (manager.CheckForLockedDrawing(false))
        return false;
    DT_DrawingSelection const* zone = ZoneSelection(manager);
    if (!zone || zone->IsEmpty())
        return false;
    CDrawTool* tool = manager.GetToolForFeature(CDrawTool::eHoldsSelection);
    return tool && tool->IsSupportingFeature(CDrawTool::eSelectionEdit) && zone->HasContour();
}

// The base matrix says only what to do, such as a quarter turn; the matrix really applied is built
// from it and the selection. The label is passed untranslated and translated here.
void TransformCurrentSelection(DT_DrawingToolManager const& manager, GR_Matrix2x3 const& base, const char* label)
{
    DT_VectorToolContext* vector = SelectionVectorContext(manager);
    if (!vector)
        return;
    DT_Selection& selection = vector->GetSelection();
    const GR_Matrix2x3 m = DT_SelectionUtil::BuildSelectionTransformationMatrix(selection, base);
    DT_SelectionUtil::TransformSelection(*vector, selection, m, true, SelectionCmdTr(label));
}

// Flatten and optimise: under the wait cursor, which goes also when the
// merge throws; the view redraws after.
template <class Merge>
void MergeUnderWaitCursor(DT_DrawingToolManager const& manager, Merge merge)
{
    DT_VectorToolContext* vector = SelectionVectorContext(manager);
    if (!vector)
        return;
    // Declared outside the if so that it lives until the function returns: the wait cursor then
    // covers the merge and the redraw request. Without a cursor manager the pointer stays null and
    // the merge runs all the same.
    std::unique_ptr<GUT_WaitCursorInterface> wait;
    if (RM_CursorManagerInterface::m_instance)
        wait = RM_CursorManagerInterface::m_instance->SetWaitCursor();
    merge(*vector, vector->GetSelection());
    if (CCanvasViewInterface* view = manager.GetDrawingView())
        view->InvalidateCanvas();
}

// Angles in radians: 90, 180 and 270 degrees. The clockwise command uses the last one, since 270
// degrees one way ends where 90 degrees the other way does.
constexpr double kQuarterTurn = 1.5707963267948966;
constexpr double kHalfTurn = 3.141592653589793;
constexpr double kThreeQuarterTurn = 4.71238898038469;

} // namespace

// Null both when no tool holds the selection and when the holder does not offer the selection
// edits, so a caller needs a single test for the two cases.
CDrawTool* DT_DrawingToolManager::GetSelectionEditTool() const
{
    CDrawTool* tool = GetToolForFeature(CDrawTool::eHoldsSelection);
    return tool && tool->IsSupportingFeature(CDrawTool::eSelectionEdit) ? tool : nullptr;
}

// The common test behind the update handlers of the rotations, flips, layer moves and merges; a
// change here reaches all of them. The lock, the selection and the tool are tested first, so the
// selection is split only when everything else allows the command.
void DT_DrawingToolManager::OnUpdateTransformSelectionCmd(GUT_CmdUI* pCmdUI)
{
    DT_VectorToolContext* vector = SelectionVectorContext(*this);
    bool enabled = vector && !vector->GetSelection().Empty() && !IsLocked();
    if (enabled) {
        CDrawTool* tool = GetToolForFeature(CDrawTool::eHoldsSelection);
        enabled = tool && tool->IsSupportingFeature(CDrawTool::eSelectionEdit);
    }
    if (enabled) {
        std::vector<DT_DrawingSelection> parts;
        // The vector pointer cannot be null here, as enabled is still true only if the first test
        // found a context.
        vector->GetSelection().GetPaintedZoneSelection().SplitSelectionInLayers(parts, *vector);
        // Exactly one part is wanted: a selection that splits into two parts disables the command,
        // and so does one that yields none.
        enabled = parts.size() == 1;
    }
    SetCommandEnabled(pCmdUI, enabled);
}

void DT_DrawingToolManager::OnRotate90Clockwise()
{
    if (IsLocked())
        return;
    // Positive angles turn counter-clockwise, as the counter-clockwise command with its plain
    // quarter turn shows, so clockwise takes three quarters.
    TransformCurrentSelection(*this, GR_Matrix2x3::CreateRotate(kThreeQuarterTurn), "Rotate 90\u00b0 CW");
}

void DT_DrawingToolManager::OnUpdateRotate90Clockwise(GUT_CmdUI* pCmdUI) { OnUpdateTransformSelectionCmd(pCmdUI); }

void DT_DrawingToolManager::OnRotate180()
{
    if (IsLocked())
        return;
    TransformCurrentSelection(*this, GR_Matrix2x3::CreateRotate(kHalfTurn), "Rotate 180\u00b0");
}

void DT_DrawingToolManager::OnUpdateRotate180(GUT_CmdUI* pCmdUI) { OnUpdateTransformSelectionCmd(pCmdUI); }

void DT_DrawingToolManager::OnRotate90CounterClockwise()
{
    if (IsLocked())
        return;
    TransformCurrentSelection(*this, GR_Matrix2x3::CreateRotate(kQuarterTurn), "Rotate 90\u00b0 CCW");
}

void DT_DrawingToolManager::OnUpdateRotate90CounterClockwise(GUT_CmdUI* pCmdUI)
{
    OnUpdateTransformSelectionCmd(pCmdUI);
}

void DT_DrawingToolManager::OnFlipVertical()
{
    if (IsLocked())
        return;
    // Negating y mirrors top and bottom: the base matrix alone takes (3, 2) to (3, -2).
    TransformCurrentSelection(*this, GR_Matrix2x3::CreateScale(GR_Vector2d(1.0, -1.0)), "Flip Vertical");
}

void DT_DrawingToolManager::OnUpdateFlipVertical(GUT_CmdUI* pCmdUI) { OnUpdateTransformSelectionCmd(pCmdUI); }

void DT_DrawingToolManager::OnFlipHorizontal()
{
    if (IsLocked())
        return;
    // Negating x mirrors left and right: the base matrix alone takes (3, 2) to (-3, 2).
    TransformCurrentSelection(*this, GR_Matrix2x3::CreateScale(GR_Vector2d(-1.0, 1.0)), "Flip Horizontal");
}

void DT_DrawingToolManager::OnUpdateFlipHorizontal(GUT_CmdUI* pCmdUI) { OnUpdateTransformSelectionCmd(pCmdUI); }

void DT_DrawingToolManager::OnCommandSmoothSelection()
{
    CDrawTool* tool = GetToolForFeature(CDrawTool::eHoldsSelection);
    // The smoothing is left to the tool that holds the selection; the manager only checks that the
    // tool supports it and that the drawing is not locked. Unlike the transformations, it does not
    // need a vector context here.
    if (tool && tool->IsSupportingFeature(CDrawTool::eSmoothSelection) && !CheckForLockedDrawing(false))
        tool->SmoothSelection();
}

void DT_DrawingToolManager::OnUpdateCommandSmoothSelection(GUT_CmdUI* pCmdUI)
{
    CDrawTool* tool = GetToolForFeature(CDrawTool::eHoldsSelection);
    SetCommandEnabled(pCmdUI, tool && tool->SelectionExist() && tool->IsSupportingFeature(CDrawTool::eSmoothSelection) &&
                                  !CheckForLockedDrawing(false));
}

void DT_DrawingToolManager::OnBreakTextApart()
{
    if (IsLocked())
        return;
    DT_ToolContext* context = GetCurrentContext();
    // A reference into the process's table, not a copy, so a hook installed later is found at the
    // next command.
    auto const& hook = DT_SelectionCommandHooks::Installed().breakTextApart;
    if (!context || !hook)
        return;
    // Must come before the hook, which receives only the context and has to find the selection
    // there.
    RestoreSelectionOf(*context);
    hook(*context);
}

void DT_DrawingToolManager::OnUpdateBreakTextApart(GUT_CmdUI* pCmdUI)
{
    bool enabled = DT_SelectionCommandHooks::Installed().breakTextApart && !CheckForLockedDrawing(false);
    // The zone is looked up only if the hook and the lock allow the command. A null zone
    // afterwards stands for a failed earlier test as well as for a missing vector context, and the
    // next line handles both.
    DT_DrawingSelection const* zone = enabled ? ZoneSelection(*this) : nullptr;
    enabled = zone && !zone->IsEmpty();
    if (enabled) {
        CDrawTool* tool = GetToolForFeature(CDrawTool::eHoldsSelection);
        enabled = tool && tool->IsSupportingFeature(CDrawTool::eSelectionEdit) && zone->HasText();
    }
    SetCommandEnabled(pCmdUI, enabled);
}

void DT_DrawingToolManager::OnCommandPencilToBrush()
{
    if (IsLocked())
        return;
    DT_ToolContext* context = GetCurrentContext();
    auto const& hook = DT_SelectionCommandHooks::Installed().pencilToBrush;
    if (!context || !hook)
        return;
    RestoreSelectionOf(*context);
    // The brush strokes get their style from the context's current pen style, passed along at the
    // moment of the command.
    hook(*context, context->GetPenStyle());
}

void DT_DrawingToolManager::OnUpdateCommandPencilToBrush(GUT_CmdUI* pCmdUI)
{
    DT_SelectionCommandHooks const& hooks = DT_SelectionCommandHooks::Installed();
    DT_ToolContext* context = GetCurrentContext();
    // The order of the tests matters. The context must be known before it is dereferenced, and
    // pencilToBrushWouldWork must be filled before it is called, since calling an empty
    // std::function throws. The look into the selection comes last, after the simple tests.
    SetCommandEnabled(pCmdUI, context && !IsLocked() && GetSelectionEditTool() && hooks.pencilToBrush
                                  && hooks.pencilToBrushWouldWork && hooks.pencilToBrushWouldWork(*context));
}

void DT_DrawingToolManager::OnCommandSoftenEdges()
{
    if (IsLocked())
        return;
    DT_ToolContext* context = GetCurrentContext();
    auto const& hook = DT_SelectionCommandHooks::Installed().softenEdges;
    if (!context || !hook)
        return;
    RestoreSelectionOf(*context);
    CVNAppCommandInterface* app = CVNAppCommandInterface::_instance;
    if (!app)
        return;
    // Starting values for the question put to the user. Since accepted starts as false, the
    // command ends without a change unless the call sets it.
    int steps = 10;
    int width = 5;
    bool accepted = false;
    // The unique_ptr owns the progress from here on and frees it on the cancelled path too. It may
    // be null, which the hook has to allow for.
    std::unique_ptr<UT_Progress> progress(app->GetSoftenEdgesPars(steps, width, accepted));
    if (!accepted)
        return;
    hook(*context, steps, width, progress.get());
    // Hidden only after the hook has returned, as the conversion works under this progress.
    if (progress)
        progress->Hide();
}

void DT_DrawingToolManager::OnUpdateCommandSoftenEdges(GUT_CmdUI* pCmdUI)
{
    // The hook is tested first, so without one the drawing and the selection are not examined at
    // all.
    SetCommandEnabled(pCmdUI, DT_SelectionCommandHooks::Installed().softenEdges && ContourConversionEnabled(*this));
}

void DT_DrawingToolManager::OnCommandExtractCenterline()
{
    if (IsLocked())
        return;
    DT_ToolContext* context = GetCurrentContext();
    auto const& hook = DT_SelectionCommandHooks::Installed().extractCenterLine;
    if (!context || !hook)
        return;
    RestoreSelectionOf(*context);
    hook(*context);
}

void DT_DrawingToolManager::OnUpdateCommandExtractCenterline(GUT_CmdUI* pCmdUI)
{
    SetCommandEnabled(pCmdUI,
                      DT_SelectionCommandHooks::Installed().extractCenterLine && ContourConversionEnabled(*this));
}

void DT_DrawingToolManager::OnSendDownOneLayer()
{
    if (IsLocked())
        return;
    // Without a vector context the command does nothing. The four layer moves share this shape and
    // differ only in the utility function they call.
    if (DT_VectorToolContext* vector = SelectionVectorContext(*this))
        DT_SelectionUtil::DownOneLayer(*vector, vector->GetSelection());
}

void DT_DrawingToolManager::OnUpdateSendDownOneLayer(GUT_CmdUI* pCmdUI) { OnUpdateTransformSelectionCmd(pCmdUI); }

void DT_DrawingToolManager::OnSendUpOneLayer()
{
    if (IsLocked())
        return;
    if (DT_VectorToolContext* vector = SelectionVectorContext(*this))
        DT_SelectionUtil::UpOneLayer(*vector, vector->GetSelection());
}

void DT_DrawingToolManager::OnUpdateSendUpOneLayer(GUT_CmdUI* pCmdUI) { OnUpdateTransformSelectionCmd(pCmdUI); }

void DT_DrawingToolManager::OnSendToBack()
{
    if (IsLocked())
        return;
    if (DT_VectorToolContext* vector = SelectionVectorContext(*this))
        DT_SelectionUtil::SendToBack(*vector, vector->GetSelection());
}

void DT_DrawingToolManager::OnUpdateSendToBack(GUT_CmdUI* pCmdUI)
{
    // While m_blocked is set the command is disabled without looking at the selection. Sending to
    // the front follows the same rule, whereas the one-layer moves go straight to the common test.
    if (m_blocked)
        SetCommandEnabled(pCmdUI, false);
    else
        OnUpdateTransformSelectionCmd(pCmdUI);
}

void DT_DrawingToolManager::OnSendToFront()
{
    if (IsLocked())
        return;
    if (DT_VectorToolContext* vector = SelectionVectorContext(*this))
        DT_SelectionUtil::SendToFront(*vector, vector->GetSelection());
}

void DT_DrawingToolManager::OnUpdateSendToFront(GUT_CmdUI* pCmdUI)
{
    if (m_blocked)
        SetCommandEnabled(pCmdUI, false);
    else
        OnUpdateTransformSelectionCmd(pCmdUI);
}

void DT_DrawingToolManager::OnMergeXLayersTo1()
{
    if (IsLocked())
        return;
    // The lambda carries only the step that differs from the other merge. The wrapper has checked
    // the context by the time it calls it, so both references are valid.
    MergeUnderWaitCursor(*this, [](DT_VectorToolContext& context, DT_Selection& selection) {
        DT_SelectionUtil::MergeSelectionIntoOneLayer(context, selection);
    });
}

void DT_DrawingToolManager::OnUpdateMergeXLayersTo1(GUT_CmdUI* pCmdUI) { OnUpdateTransformSelectionCmd(pCmdUI); }

void DT_DrawingToolManager::OnMergeXLayersToN()
{
    if (IsLocked())
        return;
    // The counterpart that keeps several layers; cursor, context test and redraw are the same as
    // for the merge into one.
    MergeUnderWaitCursor(*this, [](DT_VectorToolContext& context, DT_Selection& selection) {
        DT_SelectionUtil::MergeSelectionIntoNLayer(context, selection);
    });
}

void DT_DrawingToolManager::OnUpdateMergeXLayersToN(GUT_CmdUI* pCmdUI) { OnUpdateTransformSelectionCmd(pCmdUI); }

void DT_DrawingToolManager::OnGroupSelection()
{
    if (IsLocked())
        return;
    if (DT_VectorToolContext* vector = SelectionVectorContext(*this))
        DT_SelectionUtil::Group(*vector, vector->GetSelection());
}

// Grouping has its own conditions instead of the common transform test: enough objects, all of one
// kind, and not spread over layers.
void DT_DrawingToolManager::OnUpdateGroupSelection(GUT_CmdUI* pCmdUI)
{
    DT_VectorToolContext* vector = SelectionVectorContext(*this);
    bool enabled = vector != nullptr && !IsLocked();
    if (enabled) {
        DT_DrawingSelection const& zone = vector->GetSelection().GetPaintedZoneSelection();
        CDrawTool* tool = GetToolForFeature(CDrawTool::eHoldsSelection);
        // Strokes and text are told apart for the comparison below, which works as an exclusive
        // or. Lines or fills alone may be grouped, and so may text alone. With both present it
        // reads true != true and fails; with neither, false != false fails as well.
        const bool strokes = zone.HasContour() || zone.HasLineStyle();
        std::vector<DT_DrawingSelection> parts;
        zone.SplitSelectionInLayers(parts, *vector);
        // More than one primary object or more than one primary text is needed, as a single one
        // leaves nothing to group. Three strokes in one layer without text pass: 3 > 1, true !=
        // false, one part. Here no part at all also passes, where the transform test wants exactly
        // one.
        enabled = (zone.CountPrimaryObjects() > 1 || zone.CountPrimaryTextObjects() > 1) && tool &&
                  tool->IsSupportingFeature(CDrawTool::eSelectionEdit) && strokes != zone.HasText() &&
                  parts.size() <= 1;
    }
    SetCommandEnabled(pCmdUI, enabled);
}

void DT_DrawingToolManager::OnUnGroupSelection()
{
    if (IsLocked())
        return;
    if (DT_VectorToolContext* vector = SelectionVectorContext(*this))
        DT_SelectionUtil::Ungroup(*vector, vector->GetSelection());
}

void DT_DrawingToolManager::OnUpdateUnGroupSelection(GUT_CmdUI* pCmdUI)
{
    DT_VectorToolContext* vector = SelectionVectorContext(*this);
    // The context pointer is tested first because the last operand dereferences it. The search for
    // groups runs only when the lock and the tool allow the command.
    SetCommandEnabled(pCmdUI, vector && !IsLocked() && GetSelectionEditTool()
                                  && vector->GetSelection().GetPaintedZoneSelection().DetermineIfHasGroups());
}
