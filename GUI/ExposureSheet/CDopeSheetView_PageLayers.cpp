// The Pages menu's layer commands: the same layer of every element of the
// current page made current, or shown and hidden together.

#include "GUI/ExposureSheet/CDopeSheetView.h"

#include "GUI/ToolFramework/CVNAppCommandInterface.h"
#include "GUI/ToolFramework/DT_DrawingToolManager.h"
#include "GUI/Windows/Commands/GUT_CmdUI.h"
#include "Service/Commands/DC_PageElementLayerCommands.h"
#include "Service/Geometry/Access/GR_PageObj.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/AS_PageLevelObj.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

// The page at the current frame of a current page level, when the
// selection is of drawings; null otherwise.
GR_PageObj* CurrentPage()
{
    AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
    // Every caller relies on this test: a page that is not null also proves that the animation set
    // and the scene exist, so they are used afterwards without further checks.
    if (!CAnimationSetObj::s_pAS || !cells.GetDopeSheet())
        return nullptr;
    const int type = cells.GetSelectionType();
    if (type != 1 && type != 2048)
        return nullptr;
    // The cast serves as the type test and also turns down a null element.
    if (!dynamic_cast<AS_PageLevelObj*>(cells.GetCurrentLevelPtr()))
        return nullptr;
    AS_DopeSheetDrawingObj* drawing = cells.GetDrawing();
    return drawing ? dynamic_cast<GR_PageObj*>(drawing->GetDrawingObj()) : nullptr;
}

// Precondition: the animation set exists, which callers ensure by first getting a page from
// CurrentPage. The command is a local of the caller and is gone when the caller returns, so it
// must be run within this call and not kept by address.
void RunLayerCommand(UT_Command& command, const char* label)
{
    CAnimationSetObj::s_pAS->GetUndoRedoManager()->ExecuteBorrowed(
        command, UT_String(QCoreApplication::translate("CDopeSheetView", label)));
}

} // namespace

// n counts from 1 as in the menu, while the layer indices count from 0, so n = 3 addresses layer
// index 2. The tool is reset before the page is looked up, and so even when there is no page to
// change.
void CDopeSheetView::OnSelectAllPageElementLayerX(int n)
{
    // Every choice acts: the layer chosen last may have been undone since,
    // or chosen on another page.
    if (CVNAppCommandInterface* app = CVNAppCommandInterface::_instance)
        if (DT_DrawingToolManager* tools = app->GetDrawingToolManager())
            tools->SetEmptySelectionTool();
    GR_PageObj* page = CurrentPage();
    if (!page)
        return;
    AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
    std::list<DC_ChangeCurrentLayerCommand::PageElementData> records;
    // Each record carries its own copy of the cell iterator along with the element's id, so the
    // list does not depend on the global iterator's later moves. Null entries in the page are
    // skipped.
    for (auto const& [id, element] : page->GetPageElements())
        if (element)
            records.push_back({AS_CellIterator(global), id, n - 1});
    DC_ChangeCurrentLayerCommand change(CAnimationSetObj::s_pAS, true, global, global.GetDopeSheet()->GetId(), records);
    RunLayerCommand(change, "Change current layer");
}

void CDopeSheetView::OnUpdateSelectAllPageElementLayerX(int n, GUT_CmdUI* ui)
{
    if (!ui)
        return;
    GR_PageObj* page = CurrentPage();
    int most = 0;
    bool same = true;
    int current = -1;
    bool any = false;
    if (page) {
        for (auto const& entry : page->GetPageElements()) {
            GR_PageElementObj* element = entry.second;
            if (!element)
                continue;
            // The highest layer count decides the enabled state: with elements of 1 and 3 layers,
            // most is 3 and the entries for n = 1 to 3 are enabled.
            most = std::max(most, element->GetLayerCount());
            // Comparing each element with the one before is enough, since a single difference
            // clears the flag for good. The any flag keeps the first element from being compared
            // with the starting -1.
            if (any && element->GetCurrentLayerIndex() != current)
                same = false;
            current = element->GetCurrentLayerIndex();
            any = true;
        }
    }
    ui->SetEnabled(any && most >= n);
    // Checked only if all elements agree on this layer; current indices of 1 and 1 check the entry
    // for n = 2, while 1 and 2 check none.
    ui->SetCheck(any && same && current == n - 1, true);
}

void CDopeSheetView::OnToggleVisibilityAllPageElementLayerX(int n)
{
    GR_PageObj* page = CurrentPage();
    if (!page)
        return;
    AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
    std::list<DC_SetVisibleLayerCommand::LayerVisibility> records;
    bool visible = false;
    bool first = true;
    for (auto const& [id, element] : page->GetPageElements()) {
        if (!element)
            continue;
        // The first element found sets the direction for all of them, so mixed states become
        // equal. If the first hides the layer and the second shows it, visible becomes true and
        // both show it; running the command again hides both.
        if (first)
            visible = !element->GetVisible(n - 1);
        first = false;
        records.push_back({AS_CellIterator(global), id, n - 1, visible});
    }
    // A page whose entries are all null ends here, so no empty step reaches the undo history.
    if (records.empty())
        return;
    DC_SetVisibleLayerCommand change(CAnimationSetObj::s_pAS, true, global, global.GetDopeSheet()->GetId(), records);
    RunLayerCommand(change, "Change layer visibility");
}

void CDopeSheetView::OnUpdateToggleVisibilityAllPageElementLayerX(int n, GUT_CmdUI* ui)
{
    if (!ui)
        return;
    GR_PageObj* page = CurrentPage();
    bool any = false;
    bool shown = false;
    if (page) {
        for (auto const& entry : page->GetPageElements()) {
            if (!entry.second)
                continue;
            any = true;
            // The count is tested first so that GetVisible is not asked for a layer the element
            // lacks. One element showing the layer is enough to set the check mark.
            if (n - 1 < entry.second->GetLayerCount() && entry.second->GetVisible(n - 1))
                shown = true;
        }
    }
    ui->SetEnabled(any);
    ui->SetCheck(any && shown, true);
}
