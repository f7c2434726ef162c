// The commands the timeline shares with the exposure sheet: new elements,
// the element colour, import, notes, inserted cells, extended exposures and
// cycles, drawings from templates; with the focus in a timeline pane they
// act on the timeline's selection.

#include "GUI/Timeline/TL_TimelineCommandHandlerQT.h"

#include "GUI/Timeline/TL_LumwickLayerList.h"
#include "GUI/Timeline/TL_LumwickTimeline.h"
#include "GUI/TimelineControls/TL_Layer.h"
#include "GUI/Windows/Commands/GUT_CmdUI.h"
#include "GUI/Windows/QUI_AppServices.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetObservable.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_ConfigStrings.h"

#include <QCoreApplication>

namespace {

// The context string is part of the lookup key, so it must stay equal to the context used in the
// translation files, and so must each English text passed in, including its "&" and dots. When
// there is no translation, Qt returns the English text itself, so the result is still usable as a
// label.
UT_String SharedCommandText(const char* text)
{
    return UT_String(QCoreApplication::translate("TL_TimelineCommandHandlerQT", text));
}

} // namespace

// New elements: each adds while the scene has room for one more.

void TL_TimelineCommandHandlerQT::OnDopeSheetAddElement()
{
    if (TL_LumwickLayerList* layers = Layers())
        layers->AddElement();
}

void TL_TimelineCommandHandlerQT::OnUpdateDopeSheetAddElement(GUT_CmdUI* cmdUI)
{
    TL_LumwickLayerList* layers = Layers();
    // The level count comes from the globally current dope sheet, while the limit comes from the
    // layer list. Either may be null, and then the rule is false.
    CDopeSheetObj* scene = AS_GlobalCellIteratorObservable::GetInstance().GetDopeSheet();
    // The comparison is strict because it asks about one more level: with a maximum of 10, a scene
    // of 9 levels enables the command and a scene of 10 disables it.
    Enable(cmdUI, layers && scene && int(scene->GetNumberOfLevel()) < layers->GetMaxNumberOfLayers());
}

// Builds both slots of a command. Slot is pasted into the two method names, and Operation is
// placed after "layers->" with its own parentheses, which lets a call carry arguments. The first
// use below yields OnAddVectorElement(), calling layers->AddVectorElement(false), and
// OnUpdateAddVectorElement(). Passing true to Enable() leaves the bound layer list as the sole
// condition. Commands with any further rule or step are written out instead.
#define CVN_TIMELINE_ADD_COMMAND(Slot, Operation)                                                                      \
    void TL_TimelineCommandHandlerQT::On##Slot()                                                                       \
    {                                                                                                                  \
        if (TL_LumwickLayerList* layers = Layers())                                                                    \
            layers->Operation;                                                                                         \
    }                                                                                                                  \
    void TL_TimelineCommandHandlerQT::OnUpdate##Slot(GUT_CmdUI* cmdUI) { Enable(cmdUI, true); }

CVN_TIMELINE_ADD_COMMAND(AddVectorElement, AddVectorElement(false))
CVN_TIMELINE_ADD_COMMAND(AddImageElement, AddImageElement())
CVN_TIMELINE_ADD_COMMAND(AddSoundElement, AddSoundElement())
CVN_TIMELINE_ADD_COMMAND(AddPegElement, AddPegElement())
CVN_TIMELINE_ADD_COMMAND(AddCameraElement, AddCameraElement())
CVN_TIMELINE_ADD_COMMAND(AddColorFxElement, AddColorFxElement())
CVN_TIMELINE_ADD_COMMAND(AddClipFxElement, AddClipFxElement())
CVN_TIMELINE_ADD_COMMAND(AddDropShadowFxElement, AddDropShadowFxElement())
CVN_TIMELINE_ADD_COMMAND(AddBlurFxElement, AddBlurFxElement())
CVN_TIMELINE_ADD_COMMAND(AddShakeFxElement, AddShakeFxElement())

#undef CVN_TIMELINE_ADD_COMMAND

void TL_TimelineCommandHandlerQT::OnAddWeatherFxElement()
{
    if (TL_LumwickLayerList* layers = Layers()) {
        // The element is added before the property window is raised. The window step is optional:
        // without application services the element is still added.
        layers->AddWeatherFxElement();
        if (QUI_AppServices* app = QUI_AppServices::Get())
            app->RaisePropertyWindow();
    }
}

void TL_TimelineCommandHandlerQT::OnUpdateAddWeatherFxElement(GUT_CmdUI* cmdUI)
{
    Enable(cmdUI, true);
}

void TL_TimelineCommandHandlerQT::OnAddHollywoodFxElement()
{
    if (TL_LumwickLayerList* layers = Layers()) {
        layers->AddHollywoodFxElement();
        if (QUI_AppServices* app = QUI_AppServices::Get())
            app->RaisePropertyWindow();
    }
}

void TL_TimelineCommandHandlerQT::OnUpdateAddHollywoodFxElement(GUT_CmdUI* cmdUI)
{
    Enable(cmdUI, true);
}

void TL_TimelineCommandHandlerQT::OnAddMediaElement()
{
    if (TL_LumwickLayerList* layers = Layers())
        layers->AddMediaElement();
}

void TL_TimelineCommandHandlerQT::OnUpdateAddMediaElement(GUT_CmdUI* cmdUI)
{
    TL_LumwickLayerList* layers = Layers();
    // An unbound list gives a null project, so the rule below is false without touching either
    // pointer.
    CAnimationSetObj* project = layers ? layers->GetAnimationSet() : nullptr;
    Enable(cmdUI, project && project->IsCurrDSaScene());
}

// The element colour.

void TL_TimelineCommandHandlerQT::OnChangeElementColor()
{
    // A row index of 0 or more already implies a timeline with a bound layer list, which is why
    // neither Layers() nor m_timeline is tested again here. Loosening this condition would need
    // those checks back.
    if (OnlyRow() >= 0)
        Layers()->ChangeSelectionBarColor(m_timeline->GetLayersView());
}

void TL_TimelineCommandHandlerQT::OnUpdateChangeElementColor(GUT_CmdUI* cmdUI)
{
    Enable(cmdUI, OnlyRow() >= 0);
}

// The element's note.

void TL_TimelineCommandHandlerQT::OnInsertLevelAnnotation()
{
    // The condition is asked again here rather than taken from the update handler, since a command
    // can arrive without its entry having just been updated.
    if (TL_LumwickLayerList* layers = Layers(); layers && layers->IsInsertNotePossible())
        layers->InsertSelectionAnnotation();
}

void TL_TimelineCommandHandlerQT::OnUpdateInsertLevelAnnotation(GUT_CmdUI* cmdUI)
{
    // Enable() sets only the state and this entry also needs a text, so the handler works on cmdUI
    // directly and has to check it for null itself.
    if (!cmdUI)
        return;
    TL_LumwickLayerList* layers = Layers();
    const bool possible = layers && layers->IsInsertNotePossible();
    // Stays false when no note can be inserted or the row isn't found, so the entry then falls
    // back to the "Add" wording.
    bool noted = false;
    if (possible) {
        TL_Selection selection = layers->GetInternalSelection();
        // The first layer of the selection decides the wording. If it already has a non-empty
        // annotation the entry reads "Update Element Note...", otherwise "Add Element Note...".
        const TL_Layer* row = layers->GetInternalLayer(selection.GetFirstLayer());
        noted = row && !row->GetAnnotation().ToQString().isEmpty();
    }
    cmdUI->SetText(SharedCommandText(noted ? "Update Element &Note..." : "Add Element &Note..."));
    cmdUI->SetEnabled(possible);
}

// Cells, exposures and cycles.

void TL_TimelineCommandHandlerQT::OnInsertCells()
{
    if (TL_LumwickLayerList* layers = Layers(); layers && layers->IsInsertCellsPossible())
        layers->InsertCells();
}

void TL_TimelineCommandHandlerQT::OnUpdateInsertCells(GUT_CmdUI* cmdUI)
{
    if (!cmdUI)
        return;
    TL_LumwickLayerList* layers = Layers();
    const bool possible = layers && layers->IsInsertCellsPossible();
    // The state is set before the early return, so an impossible command is still disabled; only
    // the text is left alone.
    cmdUI->SetEnabled(possible);
    if (!possible)
        return;
    // With one cell selected the dialog wording is used, ending in dots; otherwise the plain one.
    const bool dialog = layers->IsOneCellSelected();
    UT_String text =
        UT_ConfigStrings::Translated(dialog ? UT_ConfigStrings::eInsertCellDialog : UT_ConfigStrings::eInsertCell);
    // The configured text takes precedence, and the built-in wording steps in only when the
    // configuration supplies nothing.
    if (text.ToQString().isEmpty())
        text = SharedCommandText(dialog ? "Insert Cell..." : "Insert Cell");
    cmdUI->SetText(text);
}

void TL_TimelineCommandHandlerQT::OnExtendExposure()
{
    // IsExtendPossible() requires two flags as arguments. Only its return value matters here, and
    // the flags are not read afterwards.
    bool first = false, second = false;
    if (TL_LumwickLayerList* layers = Layers(); layers && layers->IsExtendPossible(first, second))
        layers->ExtendLevel();
}

void TL_TimelineCommandHandlerQT::OnUpdateExtendExposure(GUT_CmdUI* cmdUI)
{
    bool first = false, second = false;
    TL_LumwickLayerList* layers = Layers();
    Enable(cmdUI, layers && layers->IsExtendPossible(first, second));
}

void TL_TimelineCommandHandlerQT::OnCreateCycle()
{
    if (TL_LumwickLayerList* layers = Layers(); layers && layers->IsCreateCyclePossible())
        layers->CreateCycle();
}

void TL_TimelineCommandHandlerQT::OnUpdateCreateCycle(GUT_CmdUI* cmdUI)
{
    TL_LumwickLayerList* layers = Layers();
    Enable(cmdUI, layers && layers->IsCreateCyclePossible());
}

void TL_TimelineCommandHandlerQT::OnCreateAdvancedCycle()
{
    // Tests the same condition as OnCreateCycle(); the two commands differ only in the call that
    // follows.
    if (TL_LumwickLayerList* layers = Layers(); layers && layers->IsCreateCyclePossible())
        layers->CreateAdvancedCycle();
}

void TL_TimelineCommandHandlerQT::OnUpdateCreateAdvancedCycle(GUT_CmdUI* cmdUI)
{
    TL_LumwickLayerList* layers = Layers();
    Enable(cmdUI, layers && layers->IsCreateCyclePossible());
}

// Drawings, the current row, lip-sync.

void TL_TimelineCommandHandlerQT::OnUpdateDrawingsFromTemplate()
{
    if (TL_LumwickLayerList* layers = Layers(); layers && layers->HasAtLeastOneDrawingSelected())
        layers->UpdateDrawingFromTemplate();
}

void TL_TimelineCommandHandlerQT::OnUpdateUpdateDrawingsFromTemplate(GUT_CmdUI* cmdUI)
{
    TL_LumwickLayerList* layers = Layers();
    Enable(cmdUI, layers && layers->HasAtLeastOneDrawingSelected());
}

void TL_TimelineCommandHandlerQT::OnCenterSelectedLevel()
{
    if (TL_LumwickLayerList* layers = Layers())
        layers->CenterOnSelectedLevel();
}

void TL_TimelineCommandHandlerQT::OnUpdateCenterSelectedLevel(GUT_CmdUI* cmdUI)
{
    // Two conditions combine here: a current level must exist globally, and Enable() additionally
    // requires the bound layer list that the command itself goes through.
    Enable(cmdUI, AS_GlobalCellIteratorObservable::GetInstance().GetCurrentLevelPtr() != nullptr);
}

void TL_TimelineCommandHandlerQT::OnLipSync()
{
    if (QUI_AppServices* app = QUI_AppServices::Get())
        app->RaiseLipsyncWindow();
}

void TL_TimelineCommandHandlerQT::OnUpdateLipSync(GUT_CmdUI* cmdUI)
{
    // Bypasses Enable() on purpose of the rule: Enable() would disable the entry whenever no layer
    // list is bound, and OnLipSync() doesn't need one.
    if (cmdUI)
        cmdUI->SetEnabled(true);
}
