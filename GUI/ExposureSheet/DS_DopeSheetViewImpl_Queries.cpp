// The exposure sheet's read-only questions about the current element and
// the selection, which the window's update handlers ask.

#include "GUI/ExposureSheet/DS_DopeSheetViewImpl.h"

#include "GUI/Windows/Commands/GUT_ConfigGUI.h"
#include "Service/Commands/DC_KeepPegsCommand.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_CellLevelInterface.h"
#include "Service/Scene/AS_ClonableLevel.h"
#include "Service/Scene/AS_DopeSheetCellIterator.h"
#include "Service/Scene/AS_DopeSheetLevelObj.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_MediaLinkLevelObj.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/AS_SoundLevel.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_Config.h"

#include <string>

namespace {

AS_GlobalCellIteratorObservable& Global()
{
    return AS_GlobalCellIteratorObservable::GetInstance();
}

// The current element of the open project's current scene, or null.
AS_DopeSheetLevelObj* CurrentElement()
{
    // The project and the scene are tested before the cell iterator is asked for its level, so the
    // queries below use a non-null result as their proof that both are there.
    return CAnimationSetObj::s_pAS && Global().GetDopeSheet() ? Global().GetCurrentLevelPtr() : nullptr;
}

// Tests the current element against a list of level types. No current element answers false for
// every list, so callers need no null test of their own.
bool CurrentKindIs(std::initializer_list<AS_DopeSheetLevelType> kinds)
{
    const AS_DopeSheetLevelObj* level = CurrentElement();
    if (!level)
        return false;
    for (AS_DopeSheetLevelType kind : kinds)
        if (level->GetLevelType() == kind)
            return true;
    return false;
}

} // namespace

DD_DropMode DS_DopeSheetViewImpl::CellCommandMode()
{
    DD_DropMode mode;
    mode.SetWriteMode(DD_DropMode::eInsert);
    mode.SetDeleteKind(DD_DropMode::eDeleteRemoves);
    return mode;
}

// Runs the command inside a DC_SceneStep that is opened on the current scene beforehand and closed
// under the same label. The result is that of Close, not of ExecuteBorrowed. Without an open
// project the command is not run and the answer is false.
bool DS_DopeSheetViewImpl::RunChanging(UT_Command& command, const UT_String& label)
{
    CAnimationSetObj* project = CAnimationSetObj::s_pAS;
    if (!project)
        return false;
    DC_SceneStep step(project, project->GetCurrentDopeSheet());
    project->GetUndoRedoManager()->ExecuteBorrowed(command, label);
    return step.Close(label);
}

int DS_DopeSheetViewImpl::GetNumberOfElements() const
{
    CDopeSheetObj* scene = GetCurrentDopeSheet();
    const AS_SPCompositionOrder* order = scene ? scene->GetSPCompositionOrder() : nullptr;
    return order ? order->GetSize() : 0;
}

// The index counts in the eGroup3 numbering, which the sound code also uses to walk the selected
// columns. Without a scene or a composition order it is -1.
int DS_DopeSheetViewImpl::GetCurrentElementIndex() const
{
    CDopeSheetObj* scene = GetCurrentDopeSheet();
    const AS_SPCompositionOrder* order = scene ? scene->GetSPCompositionOrder() : nullptr;
    return order ? order->GetVisIdxFromLevelId(AS_COVisIdx::eGroup3, Global().GetCurrentLevelId()).index : -1;
}

// With 5 visible elements the last index is 4, and 4 >= 4 answers true. An index of -1 gives false
// there, but true when GetVisibleNumber gives 0, since -1 >= -1.
bool DS_DopeSheetViewImpl::IsLastElement() const
{
    return GetCurrentElementIndex() >= GetVisibleNumber() - 1;
}

bool DS_DopeSheetViewImpl::OnlyOneCellSelected() const
{
    return CurrentElement() && Global().IsOneCellSelection();
}

// The order of the tests matters: the temporary iterator is built from the shared one only once
// there is an element and the selection is not empty.
bool DS_DopeSheetViewImpl::SelectionWithCells() const
{
    return CurrentElement() && !Global().IsEmptySelection() && AS_DopeSheetCellIterator(Global()).SelectionWithCells();
}

bool DS_DopeSheetViewImpl::IsVectorColumn() const
{
    return CurrentKindIs({eVectorDrawingLevel});
}

bool DS_DopeSheetViewImpl::IsBitmapColumn() const
{
    return CurrentKindIs({eBitmapLevel});
}

bool DS_DopeSheetViewImpl::IsMultipleVectorColumn() const
{
    return CurrentKindIs({ePageLevel});
}

bool DS_DopeSheetViewImpl::IsCellLevelColumn() const
{
    return CurrentKindIs({eVectorDrawingLevel, eBitmapLevel, eMediaLinkLevel, ePageLevel});
}

// Decided by the class of the element and not by its level type. A dynamic_cast of null gives
// null, so a missing element answers false.
bool DS_DopeSheetViewImpl::IsSoundColumn() const
{
    return dynamic_cast<AS_SoundLevel*>(CurrentElement()) != nullptr;
}

bool DS_DopeSheetViewImpl::IsMediaColumn() const
{
    return dynamic_cast<AS_MediaLinkLevelObj*>(CurrentElement()) != nullptr;
}

bool DS_DopeSheetViewImpl::IsClonable() const
{
    const auto* level = dynamic_cast<const AS_ClonableLevel*>(CurrentElement());
    return level && level->IsClonable();
}

bool DS_DopeSheetViewImpl::HasCurrentPageElement() const
{
    return CurrentElement() && Global().GetCurrentPageElement() != nullptr;
}

bool DS_DopeSheetViewImpl::HasDrawing() const
{
    const AS_DrawingLevelObj* drawings = CurrentElement() ? Global().GetCurrentDrawingLevelPtr() : nullptr;
    const int frame = Global().GetCurrentFrame();
    // The sign is tested before the conversion, because a frame of -1 would turn into a huge
    // unsigned number.
    return drawings && frame >= 0 && drawings->GetDrawing(unsigned(frame)) != nullptr;
}

int DS_DopeSheetViewImpl::GetCurrentExposure() const
{
    auto* level = dynamic_cast<AS_NamedCellLevelInterface*>(CurrentElement());
    if (!level || Global().IsEmptySelection())
        return 0;
    // Asked on a copy: a menu that updates its entries moves no cursor.
    AS_CellIterator cells(Global());
    // The exposure asked for is that of the first selected cell, wherever in the selection the
    // cursor stands. With frames 3 to 8 selected and the cursor on 8, frame 3 is asked.
    cells.TopLeft();
    int frame = cells.GetCurrentFrame();
    return level->GetCurrentExposure(frame);
}

bool DS_DopeSheetViewImpl::IsFrameDeepCopyEnabled() const
{
    return UT_Config<GUT_ConfigGUI>::GetBool(GUT_ConfigGUI::eDeepFrameCopy, true);
}
