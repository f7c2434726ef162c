// The layer list's state commands: locks, annotation elements, showing
// and hiding, collapsing, child elements, effect parameter rows, default
// colours and sound waveforms. Scene changes are undoable commands under
// the user's label; what only concerns the timeline's presentation is set
// directly. Colours are picked in the program's colour picker and are no
// undo step either.

#include "GUI/Timeline/TL_LumwickLayerList.h"

#include "GUI/ColorPanels/Picker/CUI_ColorPickerCtrl.h"
#include "GUI/Resources/PR_UserColorSettings.h"
#include "Service/Color/CM_Color.h"
#include "Service/Color/CM_GradientData.h"
#include "Service/Color/Values/CM_Rgba.h"
#include "GUI/Windows/GUT_ProgressWnd.h"
#include "Service/Commands/DC_KeepPegsCommand.h"
#include "Service/Commands/DC_LevelOrderCommands.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetLevelObj.h"
#include "Service/Scene/AS_DopeSheetObservable.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Sound/SE_SoundBuffer.h"
#include "Service/UtilitiesSrv/UT_ComplexCommand.h"

#include <QCoreApplication>

#include <algorithm>
#include <memory>

namespace {

// Uses the same translation context as the menu titles.
UT_String Label(const char* text)
{
    return UT_String(QCoreApplication::translate("TL_LumwickLayerList", text));
}

} // namespace

// Takes ownership of the command at once, so it is freed even when there is no undo manager or
// scene and false is returned. Callers can therefore pass a new command without checking first.
// The command is wrapped in a DC_KeepPegsCommand, which is what the undo manager is given to
// execute.
bool TL_LumwickLayerList::Execute(UT_Command* command, const UT_String& label)
{
    std::unique_ptr<UT_Command> owned(command);
    UT_UndoRedoManager* undo = m_animationSet ? m_animationSet->GetUndoRedoManager() : nullptr;
    CDopeSheetObj* scene = CurrentScene();
    if (!undo || !owned || !scene)
        return false;
    // Must be taken before the command runs. The predicate passed below compares the scene with
    // this text, so it tells whether anything really changed; taken later, both sides would be
    // equal.
    const std::string before = SceneState();
    DC_KeepPegsCommand kept(m_animationSet, true, scene->GetId(), std::move(owned));
    return undo->ExecuteBorrowed(kept, label, [&] { return SceneState() != before; });
}

std::string TL_LumwickLayerList::SceneState() const
{
    return DC_StoredScene(CurrentScene());
}

// Turns the selected rows into composition order indices, which is what the commands here work on.
// Rows without a valid index are dropped, and the result is empty when there is no order or no
// selected range, so callers need no separate check for that.
std::vector<int> TL_LumwickLayerList::SelectedNodes() const
{
    std::vector<int> nodes;
    AS_COVisIdxCol range;
    AS_CompositionOrder* order = Order();
    if (!order || !GetSelectedLayerRange(m_selection, range, true, false, false, false))
        return nodes;
    for (const AS_COVisIdx& v : range) {
        const int node = order->GetIdxFromVisIdx(v);
        if (node >= 0)
            nodes.push_back(node);
    }
    return nodes;
}

// The map goes from node index to the wanted lock state, and nodes not in it are not part of the
// request. An empty map is still sent on. The cell iterator is checked because it is dereferenced
// for the command.
void TL_LumwickLayerList::ExecuteLocks(const std::map<int, bool>& locks, const UT_String& label)
{
    CDopeSheetObj* scene = CurrentScene();
    if (!m_cellIterator || !scene)
        return;
    Execute(new DC_LockLayerCommand(m_animationSet, true, *m_cellIterator, locks, scene->GetId()), label);
}

// Checks either the selected nodes or all rows of the first group, and stops at the first one that
// is locked. An empty selection gives false.
bool TL_LumwickLayerList::HasLockedRow(bool selectedOnly) const
{
    AS_CompositionOrder* order = Order();
    if (!order)
        return false;
    std::vector<int> nodes = SelectedNodes();
    if (!selectedOnly) {
        nodes.clear();
        for (int i = 0; i < order->GetVisibleSize(AS_COVisIdx::eGroup1); ++i)
            nodes.push_back(i);
    }
    for (int node : nodes)
        if (const AS_DopeSheetLevelObj* level = order->GetLevelPtr(unsigned(node));
            level && level->IsScenePlanningLocked())
            return true;
    return false;
}

// Pegs do not count as hidden elements, so a scene where only pegs are invisible gives false. A
// missing order ends the loop before its first pass.
bool TL_LumwickLayerList::HasHiddenElement() const
{
    AS_CompositionOrder* order = Order();
    for (int i = 0; order && i < order->GetVisibleSize(AS_COVisIdx::eGroup1); ++i) {
        const AS_DopeSheetLevelObj* level = order->GetLevelPtr(unsigned(i));
        if (level && level->GetLevelType() != ePegLevel
            && !order->IsVisibleSceneVisible(AS_COVisIdx(AS_COVisIdx::eGroup1, i)))
            return true;
    }
    return false;
}

void TL_LumwickLayerList::Lock()
{
    // Keyed by node, so an index that turned up twice would still be one entry.
    std::map<int, bool> locks;
    for (int node : SelectedNodes())
        locks[node] = true;
    ExecuteLocks(locks, Label("Lock"));
}

void TL_LumwickLayerList::Unlock()
{
    std::map<int, bool> locks;
    for (int node : SelectedNodes())
        locks[node] = false;
    ExecuteLocks(locks, Label("Unlock"));
}

// Covers all visible rows of the first group regardless of selection. Rows that are already locked
// are included as well.
void TL_LumwickLayerList::LockAll()
{
    std::map<int, bool> locks;
    if (AS_CompositionOrder* order = Order())
        for (int i = 0; i < order->GetVisibleSize(AS_COVisIdx::eGroup1); ++i)
            locks[i] = true;
    ExecuteLocks(locks, Label("Lock All"));
}

void TL_LumwickLayerList::UnlockAll()
{
    std::map<int, bool> locks;
    if (AS_CompositionOrder* order = Order())
        for (int i = 0; i < order->GetVisibleSize(AS_COVisIdx::eGroup1); ++i)
            locks[i] = false;
    ExecuteLocks(locks, Label("Unlock All"));
}

// Selected rows are left out of the map instead of being set to false, so a selected row that is
// already locked is not unlocked. With four rows and row 1 selected, the map holds 0, 2 and 3.
// With nothing selected it holds all rows.
void TL_LumwickLayerList::LockOthers()
{
    std::map<int, bool> locks;
    const std::vector<int> selected = SelectedNodes();
    if (AS_CompositionOrder* order = Order())
        for (int i = 0; i < order->GetVisibleSize(AS_COVisIdx::eGroup1); ++i)
            if (std::find(selected.begin(), selected.end(), i) == selected.end())
                locks[i] = true;
    ExecuteLocks(locks, Label("Lock All Others"));
}

void TL_LumwickLayerList::SetAsNoteLevel(bool set)
{
    AS_CompositionOrder* order = Order();
    CDopeSheetObj* scene = CurrentScene();
    if (!order || !scene)
        return;
    std::map<int, bool> notes;
    for (int node : SelectedNodes()) {
        AS_DopeSheetLevelObj* level = order->GetLevelPtr(unsigned(node));
        // Only vector drawing levels can be marked; other kinds in the selection are passed over
        // silently.
        if (level && level->GetLevelType() == eVectorDrawingLevel)
            notes[node] = set;
    }
    // Recorded even when nothing is marked, as the locks are.
    Execute(new DC_SetLayerAsNoteCommand(m_animationSet, true, *m_cellIterator, notes, scene->GetId()),
            set ? Label("Set As Annotation Element") : Label("Unset As Annotation Element"));
}

// Walks the full size of the order, not just the visible rows the lock commands use.
bool TL_LumwickLayerList::HasNoteLevels() const
{
    const AS_CompositionOrder* order = Order();
    for (int i = 0; order && i < order->GetSize(); ++i)
        if (order->IsNoteLevel(i))
            return true;
    return false;
}

bool TL_LumwickLayerList::HasEffects() const
{
    AS_CompositionOrder* order = Order();
    for (int i = 0; order && i < order->GetSize(); ++i)
        if (AS_DopeSheetLevelObj* level = order->GetLevelPtr(unsigned(i)); level && level->GetLevelType() == eEffectLevel)
            return true;
    return false;
}

// Collects the annotation levels over the whole order first, and makes no undo step when there are
// none.
void TL_LumwickLayerList::ShowHideAllNoteLevels(bool show)
{
    AS_CompositionOrder* order = Order();
    CDopeSheetObj* scene = CurrentScene();
    if (!order || !scene)
        return;
    std::vector<int> notes;
    for (int i = 0; i < order->GetSize(); ++i)
        if (order->IsNoteLevel(i))
            notes.push_back(i);
    if (notes.empty())
        return;
    Execute(new DC_SetSceneVisibleCommand(m_animationSet, true, *m_cellIterator, notes, show, scene->GetId()),
            show ? Label("Show Annotation Elements") : Label("Hide Annotation Elements"));
}

// Builds the scene command from the row's own shown flag, so callers must set that flag before
// calling. With a group, the command is added to it and the caller runs everything as one step;
// without one it is executed here as a step of its own.
void TL_LumwickLayerList::UpdateInternalLayerShowState(int row, UT_ComplexCommand* group, bool withChildren)
{
    AS_CompositionOrder* order = Order();
    CDopeSheetObj* scene = CurrentScene();
    TL_Layer* layer = GetInternalLayer(row);
    if (!order || !scene || !layer)
        return;
    const bool shown = layer->IsShown();
    std::vector<int> nodes{row};
    // Children follow only when the row is collapsed, so that they have no rows of their own to
    // click, or when it is a group. For row 2 with children 3, a peg, and 4, showing gives nodes 2
    // and 4, while hiding gives 2, 3 and 4.
    if (withChildren && (order->IsCollapsed(row) || layer->GetLayerType() == eGroupLayer)) {
        for (int n = 0;; ++n) {
            // Children are numbered from 0, and a negative index marks the end. A skipped peg must
            // not stop the loop, as later children may still need the change.
            const int child = order->GetChildIndex(row, n, false);
            if (child < 0)
                break;
            TL_Layer* childRow = GetInternalLayer(child);
            // Showing a group leaves its pegs as they are.
            if (shown && childRow && childRow->GetLayerType() == ePegLayer)
                continue;
            nodes.push_back(child);
        }
    }
    auto* command = new DC_SetSceneVisibleCommand(m_animationSet, true, *m_cellIterator, nodes, shown, scene->GetId());
    // Exactly one of the two branches takes the new command, so it must not be used or deleted
    // here afterwards.
    if (group)
        group->AddCommand(command);
    else
        Execute(command, shown ? Label("Show") : Label("Hide"));
}

// The argument counts displayed rows, while the scene commands need the internal index. If
// m_visibleLayers is 0, 3, 4, then row 1 means internal layer 3.
void TL_LumwickLayerList::UpdateLayerShowState(int row)
{
    if (row < 0 || row >= int(m_visibleLayers.size()))
        return;
    UpdateInternalLayerShowState(m_visibleLayers[std::size_t(row)], nullptr, true);
}

// One direction is chosen for the whole selection: if at least one selected row that is not a peg
// is hidden, everything is shown, otherwise everything is hidden. With one shown and one hidden
// drawing, both end up shown, and a second call hides both.
void TL_LumwickLayerList::ShowHide()
{
    AS_CompositionOrder* order = Order();
    const std::vector<int> nodes = SelectedNodes();
    if (!order || nodes.empty())
        return;
    bool show = false;
    for (int node : nodes) {
        AS_DopeSheetLevelObj* level = order->GetLevelPtr(unsigned(node));
        if (!order->IsVisibleSceneVisible(AS_COVisIdx(AS_COVisIdx::eGroup1, node)) && level
            && level->GetLevelType() != ePegLevel)
            show = true;
    }
    // All the selected rows are one step.
    auto group = std::make_unique<UT_ComplexCommand>();
    for (int node : nodes) {
        TL_Layer* row = GetInternalLayer(node);
        if (!row)
            continue;
        // Pegs and skeletons are skipped only when showing; hiding includes them.
        if (show && (row->GetLayerType() == ePegLayer || row->GetLayerType() == eSkeletonLayer))
            continue;
        // The flag comes first because UpdateInternalLayerShowState reads it back to decide what
        // the command does. Children are not followed, since each selected row is handled on its
        // own.
        row->SetVisibility(show);
        UpdateInternalLayerShowState(node, group.get(), false);
    }
    // If all rows were skipped the group is empty, and it is freed here without leaving an undo
    // step.
    if (!group->IsEmpty())
        RecordGroup(group.release(), show ? Label("Show") : Label("Hide"), false);
}

// Pegs are left out when showing but not when hiding. Skeleton rows are included both ways, unlike
// in ShowHide.
void TL_LumwickLayerList::ShowAll(bool show)
{
    auto group = std::make_unique<UT_ComplexCommand>();
    for (int i = 0; i < int(m_internalLayers.size()); ++i) {
        TL_Layer* row = GetInternalLayer(i);
        if (!row || (show && row->GetLayerType() == ePegLayer))
            continue;
        row->SetVisibility(show);
        UpdateInternalLayerShowState(i, group.get(), false);
    }
    Execute(group.release(), show ? Label("Show All") : Label("Hide All"));
}

// Works on internal indices, which is also what SelectedNodes returns, so the two can be compared
// directly. Pegs get no special treatment here: any unselected row is changed in either direction.
void TL_LumwickLayerList::ShowAllOtherElements(bool show)
{
    const std::vector<int> selected = SelectedNodes();
    auto group = std::make_unique<UT_ComplexCommand>();
    for (int i = 0; i < int(m_internalLayers.size()); ++i) {
        TL_Layer* row = GetInternalLayer(i);
        if (!row || std::find(selected.begin(), selected.end(), i) != selected.end())
            continue;
        row->SetVisibility(show);
        UpdateInternalLayerShowState(i, group.get(), false);
    }
    Execute(group.release(), show ? Label("Show All Others") : Label("Hide All Others"));
}

void TL_LumwickLayerList::CollapseExpand()
{
    AS_CompositionOrder* order = Order();
    const std::vector<int> nodes = SelectedNodes();
    if (!order || nodes.empty())
        return;
    // The first selected row sets the new state for all. If it is expanded and the second is
    // collapsed, both end up collapsed, so a mixed selection becomes uniform after one call.
    const bool collapsed = !order->IsCollapsedVisible(AS_COVisIdx(AS_COVisIdx::eGroup1, nodes.front()));
    for (int node : nodes)
        order->SetCollapsedVisible(AS_COVisIdx(AS_COVisIdx::eGroup1, node), collapsed);
    // Collapsing is presentation only and makes no undo step. The order is changed for all rows
    // before the single update, and listeners are told last.
    MarkForUpdate(true);
    Update(false);
    NotifyListeners(0);
}

// The state is written twice, to the displayed layer by its row number and to the composition
// order by the internal index. Both must agree before the update that follows.
void TL_LumwickLayerList::SetRowCollapsed(int row, bool collapsed)
{
    AS_CompositionOrder* order = Order();
    if (!order || row < 0 || row >= int(m_visibleLayers.size()))
        return;
    GetLayer(row)->SetCollapsed(collapsed);
    order->SetCollapsed(m_visibleLayers[std::size_t(row)], collapsed);
    MarkForUpdate(true);
    Update(false);
    NotifyListeners(0);
}

void TL_LumwickLayerList::CollapseLayer(int row)
{
    SetRowCollapsed(row, true);
}

void TL_LumwickLayerList::ExpandLayer(int row)
{
    SetRowCollapsed(row, false);
}

// Follows the same pattern as SetRowCollapsed: check the range, write the flag to the layer and to
// the order, then update and notify.
void TL_LumwickLayerList::ShowChildElements(int row, bool show)
{
    AS_CompositionOrder* order = Order();
    if (!order || row < 0 || row >= int(m_visibleLayers.size()))
        return;
    GetLayer(row)->SetShowChildElements(show);
    order->SetShowChildElements(m_visibleLayers[std::size_t(row)], show);
    MarkForUpdate(true);
    Update(false);
    NotifyListeners(0);
}

void TL_LumwickLayerList::ShowEffectParameters()
{
    AS_CompositionOrder* order = Order();
    TL_Selection walk = m_selection;
    const int first = walk.GetFirstLayer();
    if (!order || first < 0)
        return;
    // One flag serves the whole list. It is flipped on each call and then applied to the first
    // selected row only. The guard above keeps it unchanged when nothing is selected.
    m_showEffectParameters = !m_showEffectParameters;
    order->SetIncludeChildGroups(first, m_showEffectParameters);
    MarkForUpdate(true);
    NotifyListeners(0);
}

// Sets the state for all levels in the order, not just effects, and leaves m_showEffectParameters
// as it is.
void TL_LumwickLayerList::SetAllEffectsParameters(bool show)
{
    if (AS_CompositionOrder* order = Order())
        for (int i = 0; i < order->GetSize(); ++i)
            order->SetIncludeChildGroups(i, show);
    MarkForUpdate(true);
    NotifyListeners(0);
}

void TL_LumwickLayerList::SetSelectionDefaultColors()
{
    AS_CompositionOrder* order = Order();
    TL_Selection walk = m_selection;
    const int first = walk.GetFirstLayer();
    TL_Layer* row = GetInternalLayer(first);
    // The level is looked up only when there is a row, because a negative index cast to unsigned
    // would become a huge one.
    AS_DopeSheetLevelObj* level = order && row ? order->GetLevelPtr(unsigned(first)) : nullptr;
    PR_UserColorSettings* colors = m_animationSet ? PR_UserColorSettings::Of(m_animationSet) : nullptr;
    if (!level || !colors)
        return;
    colors->ResetSettingForLevelObj(*level);
    colors->ResetBackgroundColorForLevelObj(*level);
    // Read back after the reset, so the bar gets whatever colour the settings now report for this
    // level instead of one fixed here.
    const AS_UserColorSettings::ColumnSettings bar = colors->GetSettingForLevelObj(*level);
    // Track colours keep red in the lowest byte, then green, then blue. Red 255, green 128, blue 0
    // becomes 0x0080FF. The casts widen the channels before they are shifted.
    row->GetTrack().SetBarColor(static_cast<unsigned long>(bar.red) | static_cast<unsigned long>(bar.green) << 8
                                | static_cast<unsigned long>(bar.blue) << 16);
    row->GetTrack().ResetBackgroundColor();
    // Sent last, when the settings and the track both have their new colours.
    if (AS_DopeSheetNotifProxy* proxy = m_animationSet->GetDopeSheetNotifProxy())
        proxy->NotifyPreferences(nullptr);
}

// Waveforms are computed only when the display is turned on; turning it off just notifies the
// listeners.
void TL_LumwickLayerList::ShowSoundWaveform()
{
    m_drawSoundWaveforms = !m_drawSoundWaveforms;
    if (m_drawSoundWaveforms)
        RecomputeWaveforms();
    NotifyListeners(0);
}

// Skips the computation while waveforms are hidden; ShowSoundWaveform does it when they are turned
// on again.
void TL_LumwickLayerList::OnSceneModeSwitch()
{
    if (m_drawSoundWaveforms)
        RecomputeWaveforms();
}

void TL_LumwickLayerList::RecomputeWaveforms()
{
    // Without a sound there is nothing to show progress for.
    if (SE_SoundBufferFactoryAbstract::sSoundBufferList.empty())
        return;
    // A local, so the progress window exists only while the waveforms are being computed.
    GUT_ProgressWnd progress(nullptr, nullptr, true, Qt::WindowFlags());
    progress.setWindowTitle(QCoreApplication::translate("TL_LumwickLayerList", "Progress"));
    SE_SoundBufferFactoryAbstract::ComputeAllWaveForm(&progress);
}

bool TL_LumwickLayerList::IsShowEffectParametersPossible() const
{
    // Checked first, so that a multiple selection that begins with an effect is refused.
    if (m_selection.GetNumberOfLayers() != 1)
        return false;
    TL_Selection walk = m_selection;
    return dynamic_cast<TL_EffectLayer*>(GetInternalLayer(walk.GetFirstLayer())) != nullptr;
}

// Opens the shared picker with the row's current colour and makes this list its listener. Nothing
// is changed here; the chosen colour arrives later in OnColorPickerChange.
void TL_LumwickLayerList::PickSelectionColor(bool background)
{
    TL_Selection walk = m_selection;
    TL_Layer* row = GetInternalLayer(walk.GetFirstLayer());
    if (!row)
        return;
    const unsigned long color = background ? row->GetTrack().GetBackgroundColor() : row->GetTrack().GetBarColor();
    // The same style id is used for the colour, its marker and the single version handed to the
    // picker, so the marker can be found again under that id.
    const CM_StyleId style{UT_Id()};
    CM_Color solid(style, UT_String(), CM_Color::eSolid, -1, false);
    // Unpacks the track colour in the same byte order, lowest byte first. 0x0080FF gives red 255,
    // green 128 and blue 0; alpha is fixed at 255 because the track value carries none.
    solid.AddColorMarker(style, CM_GradientData(0.0, CM_Rgba(std::uint8_t(color & 0xFF), std::uint8_t(color >> 8 & 0xFF),
                                                             std::uint8_t(color >> 16 & 0xFF), 255)));
    CUI_ColorPickerCtrl* picker = CUI_ColorPickerCtrl::GetInstance();
    picker->SetListener(this, CM_SingleVersionColor(solid, style), false);
    picker->Show();
    // The picker's callback does not say which colour is being edited, so this flag tells
    // OnColorPickerChange whether to set the background or the bar.
    m_pickingBackgroundColor = background;
}

void TL_LumwickLayerList::ChangeSelectionBarColor(TL_BasicWindow&)
{
    PickSelectionColor(false);
}

void TL_LumwickLayerList::ChangeBackgroundColor(TL_BasicWindow&)
{
    PickSelectionColor(true);
}

// The row is looked up again on each call, so the colour goes to the row that is first in the
// selection at that moment. Without a row, level or settings the change is ignored.
void TL_LumwickLayerList::OnColorPickerChange(const CM_SingleVersionColor& colour)
{
    AS_CompositionOrder* order = Order();
    TL_Selection walk = m_selection;
    const int first = walk.GetFirstLayer();
    TL_Layer* row = GetInternalLayer(first);
    AS_DopeSheetLevelObj* level = order && row ? order->GetLevelPtr(unsigned(first)) : nullptr;
    PR_UserColorSettings* colors = m_animationSet ? PR_UserColorSettings::Of(m_animationSet) : nullptr;
    if (!level || !colors)
        return;
    const CM_Rgba picked = colour.GetColor().GetColor(colour.GetStyle());
    // Packed with red lowest for the track, while the settings below take the channels separately;
    // both come from the same picked value.
    const unsigned long track = static_cast<unsigned long>(picked.Red())
                                | static_cast<unsigned long>(picked.Green()) << 8
                                | static_cast<unsigned long>(picked.Blue()) << 16;
    AS_UserColorSettings::ColumnSettings setting;
    setting.width = 100;
    setting.red = picked.Red();
    setting.green = picked.Green();
    setting.blue = picked.Blue();
    // The track and the stored settings are changed together, so what is displayed matches what is
    // kept for the level.
    if (m_pickingBackgroundColor) {
        row->GetTrack().SetBackgroundColor(track);
        colors->SetBackgroundColorForLevelObj(*level, setting);
    } else {
        row->GetTrack().SetBarColor(track);
        colors->SetSettingForLevelObj(*level, setting);
    }
    if (AS_DopeSheetNotifProxy* proxy = m_animationSet->GetDopeSheetNotifProxy())
        proxy->NotifyPreferences(nullptr);
}
