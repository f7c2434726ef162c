/*
 * Routes mouse, keyboard, menu and observer events of the drawing view to one current drawing
 * tool. Each kind of level has an entry with a tool context and its own tools, and the current
 * level decides which entry is used. The user's choice is kept in m_toolId, while m_currentTool is
 * the tool that gets the input; OverrideTool lets the two differ while a key or the pen's eraser
 * lends another tool. From button-down to button-up m_inUse keeps the tool from being swapped, and
 * m_blocked stops tool messages during interactive playback. The selection lives in the vector
 * context and may sit in a backup, so code that reads it calls RestoreEmptySelection first. Scene
 * and cell observers refresh m_currentDrawing and then select the tool anew.
 */
#include "GUI/ToolFramework/DT_DrawingToolManager.h"

#include "GUI/Resources/RM_CursorManager.h"
#include "GUI/ToolFramework/CCanvasViewInterface.h"
#include "GUI/ToolFramework/CVNAppCommandInterface.h"
#include "GUI/ToolFramework/DT_CanvasTools.h"
#include "GUI/ToolFramework/DT_DropPreview.h"
#include "GUI/ToolFramework/DT_EditTransformTool.h"
#include "GUI/ToolFramework/DT_CutterTool.h"
#include "GUI/ToolFramework/DT_LatticeTool.h"
#include "GUI/ToolFramework/DT_PageElementCommand.h"
#include "GUI/ToolFramework/DT_RepositionAllDrawingTool.h"
#include "GUI/ToolFramework/DT_SelectTool.h"
#include "GUI/ToolFramework/DT_ShowStroke.h"
#include "GUI/ToolFramework/DT_ToolContext.h"
#include "GUI/ToolFramework/DT_ToolsSettings.h"
#include "GUI/ToolFramework/DT_UndoListener.h"
#include "GUI/ToolFramework/DT_VectorToolContext.h"
#include "GUI/Windows/Commands/GUT_ActionTarget.h"
#include "GUI/Windows/Commands/GUT_AppServices.h"
#include "GUI/Windows/Commands/GUT_CmdUI.h"
#include "GUI/Windows/Commands/GUT_IdleTimeValidator.h"
#include "Service/Canvas/VS_CanvasObjManager.h"
#include "Service/Commands/DC_DrawingCommands.h"
#include "Service/Commands/DC_TimingCommands.h"
#include "Service/Color/CM_ColorId_t.h"
#include "Service/Compositing/CCanvas.h"
#include "Service/Compositing/GR_DrawingObjDecorator.h"
#include "Service/Compositing/GR_GraphicOpsCanvas.h"
#include "Service/Compositing/VL_View.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/CPenStyle.h"
#include "Service/Drawing/GR_StrokeData.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Geometry/Access/GR_PageElementObj.h"
#include "Service/Geometry/Access/GR_PageObj.h"
#include "Service/Geometry/GR_Matrix2x3.h"
#include "Service/Geometry/GR_PageElementStyle.h"
#include "Service/Geometry/GR_PageElementStyleRepository.h"
#include "Service/Persistence/AS_DopeSheetUpdateData.h"
#include "Service/Persistence/AS_DrawingKey.h"
#include "Service/UtilitiesSrv/PL_Window.h"
#include "Service/UtilitiesSrv/UT_CommandError.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_MemFile.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/AS_DopeSheetLevelObj.h"
#include "Service/Scene/AS_DopeSheetObservable.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_PageLevelObj.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/UtilitiesSrv/UT_Config.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "Service/UtilitiesSrv/UT_ConfigStrings.h"
#include "Service/UtilitiesSrv/UT_FormatMessage.h"

#include <QApplication>
#include <QTimer>

#include <algorithm>

namespace {
using Config = UT_Config<UT_ConfigCore>;

// Entries of the context table.
enum { kNoEntry = 0, kVectorEntry = 1, kBitmapEntry = 2, kSoundEntry = 3, kMediaEntry = 4 };

// Milliseconds that the eraser stays lent after the last eraser report; HandlerProximity restarts
// the count and OnEndOverrideEraser ends it.
constexpr int kEraserOverrideMs = 300;
// The purpose the drawing view's graphics ops draw with (4 is a clip pass).
constexpr int kViewDrawingPurpose = 1;

// A local static is built on first use, so creators can be installed before any manager exists,
// even during static initialization. All managers share the one map.
std::map<int, DT_DrawingToolManager::ToolCreator>& Creators()
{
    static std::map<int, DT_DrawingToolManager::ToolCreator> creators;
    return creators;
}

AS_DopeSheetLevelObj* CurrentLevel()
{
    return AS_GlobalCellIteratorObservable::GetInstance().GetCurrentLevelPtr();
}

// The tools this library makes itself, for ids no creator was installed for.
CDrawTool* MakeFrameworkTool(int id, DT_ToolContext& context)
{
    // The three canvas tools work with any context and are settled first. The tools of the second
    // switch need a vector context, so the other entries get null for them.
    switch (id) {
    case DT_DrawingToolManager::eGrabberTool: return new DT_CanvasMoveTool(context);
    case DT_DrawingToolManager::eZoomTool: return new DT_CanvasZoomTool(context);
    case DT_DrawingToolManager::eCanvasRotateTool: return new DT_CanvasRotateTool(context);
    default: break;
    }
    auto* vector = dynamic_cast<DT_VectorToolContext*>(&context);
    if (!vector)
        return nullptr;
    switch (id) {
    case DT_DrawingToolManager::eSelectTool:
        // The select tool is built on the vector context's painted-zone selection, the one that
        // the manager draws, backs up and restores.
        return new DT_SelectTool(vector->GetSelection().GetPaintedZoneSelection(), context);
    case DT_DrawingToolManager::eEditTextureTool: return new DT_EditTransformTool(context);
    case DT_DrawingToolManager::eRepositionAllTool: return new DT_RepositionAllDrawingTool(context);
    case DT_DrawingToolManager::ePerspectiveTool: return new DT_LatticeTool(context);
    case DT_DrawingToolManager::eScissorTool: return new DT_CutterTool(context);
    default: return nullptr;
    }
}

bool IdIn(int id, std::initializer_list<int> ids)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}
} // namespace

// Clears transient tool state before any change of the vector context's
// drawing.
class DT_DrawingToolManager::DT_DrawingChangeListener : public GR_DrawingAccess::GR_Listener
{
public:
    explicit DT_DrawingChangeListener(DT_DrawingToolManager& manager)
        : m_manager(manager)
    {}
    void Notify(GR_VectorDrawingObj const& drawing, UT_Node const& node, Event const& event) override
    {
        m_manager.DrawingIsAboutToBeChanged(drawing, node, event);
    }

private:
    // The manager owns this listener, so the reference stays valid for the listener's whole life.
    DT_DrawingToolManager& m_manager;
};

// A null creator removes the entry, and the id falls back to the framework's own tool. Tools are
// made when InitPredefinedTools runs, so a creator has to be installed before a manager is
// constructed to have an effect on it.
void DT_DrawingToolManager::InstallToolCreator(ToolEnum id, ToolCreator creator)
{
    if (creator)
        Creators()[id] = std::move(creator);
    else
        Creators().erase(id);
}

void DT_DrawingToolManager::ClearToolCreators()
{
    Creators().clear();
}

// Reports installed creators only; an id that MakeFrameworkTool serves still gives false here.
bool DT_DrawingToolManager::HasToolCreator(ToolEnum id)
{
    return Creators().count(id) != 0;
}

DT_DrawingToolManager::DT_DrawingToolManager(CAnimationSetObj* animationSet)
    : DT_ToolManager("DrawingToolManager")
    , m_settings(std::make_unique<DT_ToolsSettings>())
    , m_animationSet(animationSet)
    , m_dropPreview(std::make_unique<DT_DropPreview>())
    , m_changeListener(std::make_unique<DT_DrawingChangeListener>(*this))
    , m_undoRedo(std::make_unique<UndoRedo>(*this))
{
    // The groups must exist before InitPredefinedTools, because SelectTool notes the selected tool
    // in them.
    SetupToolGroups();
    AS_GlobalCellIteratorObservable::GetInstance().AddObserver(this);
    GR_GlobalPenStyleObservable.AddObserver(this);
    GR_GlobalElementStyleObservable.AddObserver(this);
    if (m_animationSet && m_animationSet->GetDopeSheetNotifProxy())
        m_animationSet->GetDopeSheetNotifProxy()->AddObserver(this);
    FUI_GlobalFontPropObservable.AddObserver(this);
    // Takes over the current cell before any context exists; the selection clearing inside it then
    // finds no vector context and does nothing.
    RefreshCurrentDrawing();
    InitPredefinedTools();
    m_inOverride = false;
    m_oneShotDropper = false;
    GUT_ActionTargetList::RegisterTarget(this);
    // With no application object, or one without widgets, the cast gives null and focus is simply
    // not followed.
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        connect(app, &QApplication::focusChanged, this, &DT_DrawingToolManager::OnFocusChanged);
}

// A shortcut that opens a window (Ctrl+S, Ctrl+O) takes the keyboard from
// the view while the override key is down: its release goes to that window,
// so the tool it lent is given back as the view loses the keyboard.
void DT_DrawingToolManager::OnFocusChanged(QWidget* old, QWidget*)
{
    // Nothing is given back in the middle of a gesture, nor when there was no widget with the
    // focus before.
    if (!m_inOverride || m_inUse || !old || !m_view || !m_view->GetCanvas())
        return;
    if (old != m_view->GetCanvas()->GetWindow().GetQWidget())
        return;
    // The order matters: the reset has to reach the lent tool while it is still current, and the
    // flag has to be down before SelectTool so that the chosen tool is taken up as an ordinary
    // selection.
    ResetCurrentTool();
    m_inOverride = false;
    SelectTool(m_toolId);
    InvalidateView();
}

// Takes things down against their dependencies: undo recording ends and the change listener is
// removed while the drawing access still exists, then tools and contexts go, and only then the
// settings the contexts were built on.
DT_DrawingToolManager::~DT_DrawingToolManager()
{
    GUT_ActionTargetList::UnregisterTarget(this);
    m_undoRedo->EndUndo();
    if (DT_VectorToolContext* vector = VectorContext())
        vector->GetAccess().RemoveListener(m_changeListener.get());
    DeleteAllTools();
    FUI_GlobalFontPropObservable.RemoveObserver(this);
    if (m_animationSet && m_animationSet->GetDopeSheetNotifProxy())
        m_animationSet->GetDopeSheetNotifProxy()->RemoveObserver(this);
    GR_GlobalElementStyleObservable.RemoveObserver(this);
    GR_GlobalPenStyleObservable.RemoveObserver(this);
    AS_GlobalCellIteratorObservable::GetInstance().RemoveObserver(this);
    m_settings.reset();
    m_animationSet = nullptr;
    m_currentTool = nullptr;
    m_currentDrawing = nullptr;
    m_view = nullptr;
}

// An installed creator takes precedence, and if it returns null the framework's tool is not tried.
// A null tool leaves no entry, so lookups find none. DeleteAllTools deletes what is stored here,
// so each id may be created only once per entry or the earlier tool would be lost.
void DT_DrawingToolManager::CreateTool(ContextEntry& entry, ToolEnum id)
{
    auto found = Creators().find(id);
    CDrawTool* tool = found != Creators().end() ? found->second(*entry.context) : MakeFrameworkTool(id, *entry.context);
    if (tool)
        entry.tools[id] = tool;
}

// Builds the vector entry with the full set of tools and the other entries with navigation tools
// only, then takes up the initial tool from the settings.
void DT_DrawingToolManager::InitPredefinedTools()
{
    // Without an animation set the contexts get a null undo manager, and BeginUndo then records
    // nothing.
    UT_UndoRedoManager* undo = m_animationSet ? m_animationSet->GetUndoRedoManager() : nullptr;
    auto vector = std::make_unique<ContextEntry>();
    vector->context = std::make_unique<DT_VectorToolContext>(*this, *m_settings);
    vector->context->SetUndoRedoManager(undo);
    static_cast<DT_VectorToolContext&>(*vector->context).GetAccess().AddListener(m_changeListener.get());
    for (ToolEnum id : {eContourEditorTool, eBrushTool, eRectangleTool, eEllipseTool, eZoomTool, eGrabberTool,
                        eSelectTool, eCutterTool, eScissorTool, ePaintTool, eUnpaintTool, ePaintUnpaintedTool,
                        eBrushSelectionTool, eRepositionAllTool, eDropperTool}) {
        CreateTool(*vector, id);
    }
    if (Config::GetBool(UT_ConfigCore::ePredefinedTools, true))
        CreateTool(*vector, ePenDropperTool);
    for (ToolEnum id : {ePolylineTool, eLineTool, eStrokeTool, ePerspectiveTool, eEraserTool, ePencilTool,
                        eCloseGapTool, eEditTextureTool, eCanvasRotateTool, eTextTool}) {
        CreateTool(*vector, id);
    }
    // Stored only after its tools are made, so a tool that asks the manager for its vector context
    // during construction gets null.
    m_contexts[kVectorEntry] = std::move(vector);

    // On bitmap, sound and media levels just these three tools exist; any other chosen id finds no
    // tool there.
    for (int entry : {kBitmapEntry, kSoundEntry, kMediaEntry}) {
        auto other = std::make_unique<ContextEntry>();
        if (entry == kBitmapEntry)
            other->context = std::make_unique<DT_BitmapToolContext>(*this, *m_settings);
        else if (entry == kSoundEntry)
            other->context = std::make_unique<DT_SoundToolContext>(*this, *m_settings);
        else
            other->context = std::make_unique<DT_MediaToolContext>(*this, *m_settings);
        other->context->SetUndoRedoManager(undo);
        for (ToolEnum id : {eZoomTool, eGrabberTool, eCanvasRotateTool})
            CreateTool(*other, id);
        m_contexts[entry] = std::move(other);
    }

    // The id has to be set before OverrideTool runs, since the choice of a lent tool depends on
    // the chosen one.
    m_toolId = m_settings->m_initialTool;
    emit ToolSelected();
    OverrideTool();
    if (m_inOverride)
        ResetOverridedToolIfNeeded();
    else
        SelectTool(m_toolId);
}

// The current tool is forgotten first, so that nothing reached during deletion can use a dead
// pointer. In each entry the tools go before the context, because they were built on a reference
// to it.
void DT_DrawingToolManager::DeleteAllTools()
{
    m_currentTool = nullptr;
    for (auto& entry : m_contexts) {
        if (!entry)
            continue;
        for (auto& [id, tool] : entry->tools)
            delete tool;
        entry->tools.clear();
        entry.reset();
    }
}

// The cycle commands address these groups by position: 0 select, 1 brush, 2 paint, 3 eraser, 4
// zoom. A group moved or inserted here must be matched there. The order inside a group is the
// order in which the command steps. The text, brush selection and canvas rotate tools belong to no
// group, so choosing them leaves every lastSelected as it was.
void DT_DrawingToolManager::SetupToolGroups()
{
    m_groups.clear();
    m_groups.push_back({{eSelectTool, eContourEditorTool, ePerspectiveTool, eRepositionAllTool}});
    m_groups.push_back({{eBrushTool, ePencilTool, eRectangleTool, eEllipseTool, ePolylineTool, eLineTool}});
    m_groups.push_back({{ePaintTool, eUnpaintTool, ePaintUnpaintedTool, eDropperTool, ePenDropperTool, eCloseGapTool,
                         eStrokeTool, eEditTextureTool}});
    m_groups.push_back({{eEraserTool, eCutterTool, eScissorTool}});
    m_groups.push_back({{eZoomTool, eGrabberTool}});
}

// The view is borrowed, not owned. Passing null detaches the canvas and the graphics ops from the
// contexts.
void DT_DrawingToolManager::SetDrawingView(CCanvasViewInterface* view)
{
    m_view = view;
    AttachContextsToView();
}

void DT_DrawingToolManager::AttachContextsToView()
{
    // All contexts share the one view's canvas and graphics ops, not just the context in use, so a
    // change of level needs no new attachment.
    for (auto& entry : m_contexts) {
        if (!entry)
            continue;
        DT_ToolContext& context = *entry->context;
        context.SetCanvas(m_view ? m_view->GetCanvas() : nullptr);
        context.SetGrOps(m_view ? m_view->GetGrOps() : nullptr);
        if (m_view)
            context.SetPickingCanvas(m_view->GetVisualPickingCanvas());
    }
}

VL_View* DT_DrawingToolManager::GetViewParameters() const
{
    return m_view ? m_view->GetViewParameters() : nullptr;
}

// Page levels use the vector entry, since a panel's layers can hold vector drawings. No level, or
// a kind not listed, gives kNoEntry, and with it no context and no tool.
int DT_DrawingToolManager::CurrentEntryIndex() const
{
    AS_DopeSheetLevelObj* level = CurrentLevel();
    if (!level)
        return kNoEntry;
    switch (level->GetLevelType()) {
    case eVectorDrawingLevel:
    case ePageLevel: return kVectorEntry;
    case eBitmapLevel: return kBitmapEntry;
    case eSoundLevel: return kSoundEntry;
    case eMediaLinkLevel: return kMediaEntry;
    default: return kNoEntry;
    }
}

DT_DrawingToolManager::ContextEntry* DT_DrawingToolManager::CurrentEntry() const
{
    const int index = CurrentEntryIndex();
    return index == kNoEntry ? nullptr : m_contexts[index].get();
}

DT_ToolContext* DT_DrawingToolManager::GetCurrentContext() const
{
    ContextEntry* entry = CurrentEntry();
    return entry ? entry->context.get() : nullptr;
}

// Accepts 1 to 4 and answers null for anything else, so callers can pass kNoEntry to mean "no
// tool" without a test of their own.
CDrawTool* DT_DrawingToolManager::GetToolOfContext(int entryIndex, int id) const
{
    if (entryIndex <= kNoEntry || entryIndex > kMediaEntry || !m_contexts[entryIndex])
        return nullptr;
    auto found = m_contexts[entryIndex]->tools.find(id);
    return found == m_contexts[entryIndex]->tools.end() ? nullptr : found->second;
}

CDrawTool* DT_DrawingToolManager::GetTool(int id) const
{
    return GetToolOfContext(CurrentEntryIndex(), id);
}

// Makes id the chosen tool and activates its object for the current level. Calling it with the id
// already chosen is normal: that is how the manager takes up the right object after a change of
// level, of cell or of playback state.
void DT_DrawingToolManager::SelectTool(int id)
{
    const int previous = m_toolId;
    if (CVNAppCommandInterface* app = CVNAppCommandInterface::_instance)
        app->DynamicToolProperties(id == eTextTool, id);
    // During a gesture neither the chosen id nor the current tool may change, or the button-up
    // would reach a tool that never saw the button-down.
    if (m_inUse)
        return;
    // Has to run while the flag and the old m_toolId still stand, as it uses both to find the tool
    // that was replaced.
    if (m_inOverride)
        ResetOverridedToolIfNeeded();
    m_inOverride = false;
    m_oneShotDropper = false;
    // These two calls act on the outgoing tool, so they come before m_currentTool is replaced.
    InitSelection();
    ResetCurrentTool();

    ContextEntry* entry = CurrentEntry();
    CDrawTool* tool = nullptr;
    if (entry && id != eNoTool && ToolShouldBeEnabled(id)) {
        auto found = entry->tools.find(id);
        tool = found == entry->tools.end() ? nullptr : found->second;
    }
    m_currentTool = tool;
    // The id is kept even when the level has no such tool. With the brush chosen, moving to a
    // sound level gives a null m_currentTool and m_toolId still eBrushTool; back on a vector
    // level, selecting m_toolId again brings the brush back.
    m_toolId = id;
    if (!tool) {
        SetCurrentToolManager(false);
    } else {
        if (Config::GetBool(UT_ConfigCore::eBool62, true))
            SetCurrentToolManager(true);
        DT_ToolContext* context = entry->context.get();
        if (auto* vector = dynamic_cast<DT_VectorToolContext*>(context))
            vector->GetCurrentDrawingAccess();
        // The context gets the pen before the tool is activated, so the tool starts with the style
        // now set in the editor.
        if (CPenStyle* pen = GR_GlobalPenStyleObservable.m_currentPenStyle)
            context->SetPenStyle(*pen);
        tool->ActivateTool();
        tool->SetToolContext();
        // Remembered only for a tool that really became current; the cycle command starts there
        // when it comes from outside the group.
        for (DT_ToolGroup& group : m_groups)
            if (std::find(group.ids.begin(), group.ids.end(), id) != group.ids.end())
                group.lastSelected = ToolEnum(id);
    }
    // Sent even for an unchanged id, because the tool object behind it may be another one. Only a
    // new id makes the command states be validated.
    emit ToolSelected();
    if (m_toolId != previous)
        GUT_IdleTimeValidator::GetInstance()->validate();
}

// Without a current level a tool can be enabled only while the drawing view or the exposure sheet
// has the focus. Past that test the three navigation tools are enabled whatever the entry holds;
// other tools must exist in the current level's entry.
bool DT_DrawingToolManager::ToolShouldBeEnabled(int id) const
{
    ContextEntry* entry = CurrentEntry();
    const bool found = id != eNoTool && entry && entry->tools.count(id) != 0;
    CVNAppCommandInterface* app = CVNAppCommandInterface::_instance;
    const bool focused = app && (app->DrawingViewInFocus() || app->XSheetInFocus());
    if (!focused && !CurrentLevel())
        return false;
    if (IdIn(id, {eGrabberTool, eZoomTool, eCanvasRotateTool}))
        return true;
    return found;
}

// Steps to the next enabled tool of the group. With the zoom tool chosen and this manager current,
// start is 0 and first is 1, so the grabber is tried. If another manager is current, first is 0
// and the zoom tool itself is taken up again. Coming from outside the group, the search starts at
// the tool used last in it.
void DT_DrawingToolManager::CycleThroughToolGroupAndSelect(DT_ToolGroup const& group)
{
    const int n = int(group.ids.size());
    if (n == 0)
        return;
    auto at = std::find(group.ids.begin(), group.ids.end(), m_toolId);
    int start = 0;
    int first = 0;
    if (at != group.ids.end()) {
        start = int(at - group.ids.begin());
        first = IsCurrentToolManager() ? 1 : 0;
    } else if (group.lastSelected != eNoTool) {
        auto last = std::find(group.ids.begin(), group.ids.end(), group.lastSelected);
        start = last == group.ids.end() ? 0 : int(last - group.ids.begin());
    }
    // The remainder wraps the search: in a group of four with the tool at index 3 and first 1, the
    // indices tried are 0, 1 and 2. If none is enabled, the selection stays as it is.
    for (int offset = first; offset < n; ++offset) {
        const ToolEnum candidate = group.ids[std::size_t((start + offset) % n)];
        if (ToolShouldBeEnabled(candidate)) {
            SelectTool(candidate);
            return;
        }
    }
}

// The current tool has precedence, lent or not. The select tool stands in only on vector and page
// levels; elsewhere kNoEntry makes the lookup give null.
CDrawTool* DT_DrawingToolManager::GetToolForFeature(CDrawTool::Feature feature) const
{
    if (m_currentTool && m_currentTool->IsSupportingFeature(feature))
        return m_currentTool;
    CDrawTool* select = GetToolOfContext(CurrentEntryIndex() == kVectorEntry ? kVectorEntry : kNoEntry, eSelectTool);
    return select && select->IsSupportingFeature(feature) ? select : nullptr;
}

void DT_DrawingToolManager::SetEmptySelectionTool()
{
    if (CDrawTool* select = GetToolOfContext(CurrentEntryIndex(), eSelectTool))
        select->SetEmptySelection();
}

// Gives the vector context whatever the current level is, unlike GetCurrentContext. It is null
// until InitPredefinedTools has stored the entry and again after DeleteAllTools, so callers have
// to test it.
DT_VectorToolContext* DT_DrawingToolManager::VectorContext() const
{
    return m_contexts[kVectorEntry] ? dynamic_cast<DT_VectorToolContext*>(m_contexts[kVectorEntry]->context.get())
                                    : nullptr;
}

// Counterpart of the backup made before a drawing changes: the selection is emptied then and
// brought back here when someone next needs it. A selection that is not empty is left alone, so
// the call can be repeated freely.
void DT_DrawingToolManager::RestoreEmptySelection()
{
    if (DT_VectorToolContext* vector = VectorContext(); vector && vector->GetSelection().Empty())
        vector->GetSelection().Restore(*vector);
}

void DT_DrawingToolManager::ClearSelectionIfAny()
{
    if (DT_VectorToolContext* vector = VectorContext(); vector && !vector->GetSelection().Empty())
        vector->GetSelection().Clear();
}

// The backup goes together with the selection, because RestoreEmptySelection asks for it as soon
// as the selection is found empty.
void DT_DrawingToolManager::FlushSelection()
{
    if (DT_VectorToolContext* vector = VectorContext()) {
        vector->GetSelection().Clear();
        vector->GetSelection().FlushBackup();
    }
}

// The backup must be taken before clearing, while there is something to keep. An empty selection
// returns early, so it cannot replace an earlier backup with nothing.
void DT_DrawingToolManager::ClearSelection(bool backup)
{
    DT_VectorToolContext* vector = VectorContext();
    if (!vector || vector->GetSelection().Empty())
        return;
    if (backup)
        vector->GetSelection().Backup(*vector);
    vector->GetSelection().Clear();
}

// Can be null even when there is a current cell drawing; LoadDrawingObj takes that as a cell whose
// drawing object has yet to be made.
GR_DrawingObj* DT_DrawingToolManager::GetDrawingObj() const
{
    if (!m_currentDrawing)
        return nullptr;
    // Inside a panel, tools draw on its current layer; the page itself is
    // the cell's object (GetDopeSheetDrawingObj).
    if (GR_PageElementObj* panel = AS_GlobalCellIteratorObservable::GetInstance().GetCurrentPageElement())
        return panel->GetLayerDrawing(panel->GetCurrentLayerIndex());
    return m_currentDrawing->GetDrawingObj();
}

bool DT_DrawingToolManager::IsLocked() const
{
    // On a page with a current element, a hidden current layer counts as locked. The layer's
    // visibility then decides alone; the drawing's own lock is asked only when there is no such
    // element or its layer index is out of range.
    if (Config::GetBool(UT_ConfigCore::eOnePageElementPerPage, true) && m_currentDrawing) {
        auto* page = dynamic_cast<GR_PageObj*>(m_currentDrawing->GetDrawingObj());
        GR_PageElementObj* element = page ? page->GetPageElementByID(page->GetCurrentPageElementID()) : nullptr;
        if (element) {
            const int index = element->GetCurrentLayerIndex();
            if (index >= 0 && index < element->GetLayerCount())
                return !element->GetLayers()[std::size_t(index)].visible;
        }
    }
    return m_currentDrawing && m_currentDrawing->IsDrawingLocked();
}

// Makes sure that the current cell has a drawing object to work on. A missing cell is created and
// its creation recorded for undo; a cell without an object only gets the object. The optional flag
// reports whether the cell was there before.
void DT_DrawingToolManager::LoadDrawingObj(bool* existed)
{
    bool was = true;
    AS_DopeSheetDrawingObj* cell = m_currentDrawing;
    if (!cell) {
        AS_CellIterator& global = AS_GlobalCellIteratorObservable::GetInstance();
        AS_CellIterator cells(global);
        CVNAppCommandInterface* app = CVNAppCommandInterface::_instance;
        const bool elsewhere = app && !app->XSheetInFocus() && !app->DrawingViewInFocus();
        // Closes the gap before the new cell only when neither the sheet nor the drawing view has
        // the focus.
        if (elsewhere && Config::GetBool(UT_ConfigCore::eExposureSheetPasteInserts, true))
            ExtendExposureToCurrentFrame(cells);
        cell = cells.CreateDrawing(this);
        if (cell) {
            // Shrinks the selection to the new cell before observers are told, so that they see
            // the position the drawing was created at.
            const CSelection at = global.GetCurrentPos();
            global.SetSelection(at.frame, at.visIdx, at.frame, at.visIdx);
            global.SetCurrentPos(at.frame, at.visIdx);
            if (m_animationSet && m_animationSet->GetDopeSheetNotifProxy())
                m_animationSet->GetDopeSheetNotifProxy()->NotifyTiming(this, AS_DopeSheetUpdateData::eTimingChanged,
                                                                        AS_CellIterator(global));
        }
        was = false;
    }
    if (cell) {
        // The old selection belongs to the drawing that was current before, so it is cleared along
        // with the change of cell.
        if (cell != m_currentDrawing) {
            m_currentDrawing = cell;
            ClearSelectionIfAny();
        }
        if (!GetDrawingObj())
            cell->CreateDrawing();
        // Despite its name the call removes nothing here: it hands the undo manager the command
        // that would remove the new drawing again.
        if (!was)
            UnloadDrawingObj(true);
    }
    if (existed)
        *existed = was;
}

// Lengthens the last exposure of the level up to the frame before the current one, so that no gap
// is left ahead of a new drawing. Levels without named cells are left alone.
void DT_DrawingToolManager::ExtendExposureToCurrentFrame(AS_CellIterator const& cells)
{
    AS_NamedCellLevelInterface* named = cells.GetNamedCellLevel();
    AS_DopeSheetLevelObj* level = cells.GetCurrentLevelPtr();
    const int frame = cells.GetCurrentFrame();
    if (!named || !level || !m_animationSet)
        return;
    const int last = level->LastFrame();
    // With the last frame at 9 and the current frame at 10 there is no gap, and nothing is done.
    if (!(last < frame - 1))
        return;
    AS_CellIterator run(cells);
    const AS_COVisIdx column = cells.GetCurrentPos().visIdx;
    run.SetSelection(last, column, frame - 1, column);
    run.SetCurrentPos(last, column);
    std::vector<int> lengths;
    named->GetRangeTiming(last, last, lengths);
    if (lengths.empty())
        return;
    // With the last frame at 5, the current frame at 10 and an old length of 1, this gives 1 + 9 -
    // 5 = 5, which is the number of frames from 5 to 9 in the range selected above.
    const int length = lengths.front() + (frame - 1) - last;
    CDopeSheetObj* scene = cells.GetDopeSheet();
    auto command = std::make_unique<DC_RestoreTimingCommand>(m_animationSet, true, true, length, lengths, 1, run,
                                                             scene ? scene->GetId() : AS_NoDopeSheetId);
    AS_DopeSheetNotifProxy* proxy = m_animationSet->GetDopeSheetNotifProxy();
    // The manager stops observing while the command runs. Otherwise its own change would come back
    // through OnUpdateDopeSheetObj and reset the tool and the current drawing in the middle of
    // LoadDrawingObj. It is added again whether or not a command was executed.
    if (proxy)
        proxy->RemoveObserver(this);
    if (UT_UndoRedoManager* undo = m_animationSet->GetUndoRedoManager())
        undo->ExecuteCommand(std::move(command), UT_String(tr("Change Exposure")));
    if (proxy)
        proxy->AddObserver(this);
}

// With addUndo and an undo manager the removal is only stored, as the reverse of a creation that
// has already happened. Otherwise the drawing is removed now.
void DT_DrawingToolManager::UnloadDrawingObj(bool addUndo) const
{
    if (!m_currentDrawing || !m_currentDrawing->GetDrawingObj() || !m_animationSet)
        return;
    AS_CellIterator cells(AS_GlobalCellIteratorObservable::GetInstance());
    CDopeSheetObj* scene = cells.GetDopeSheet();
    auto remove = std::make_unique<DC_RemoveDrawingCommand>(m_animationSet, true, cells,
                                                            scene ? scene->GetId() : AS_NoDopeSheetId);
    if (addUndo) {
        if (UT_UndoRedoManager* undo = m_animationSet->GetUndoRedoManager()) {
            // Ownership passes to the undo manager with release, and the return keeps the command
            // from being used again.
            undo->AddUndo(remove.release(), UT_String(tr("Create Drawing")));
            return;
        }
    }
    // Execute hands back the command that would reverse the removal; the unique_ptr only deletes
    // it, so this path cannot be undone.
    std::unique_ptr<UT_Command> reverse(remove->Execute());
}

// An empty key means that there is no current cell, scene or level. Inside a panel the key also
// names the element and, if the layer index is in range, the layer, so that two layers of one
// panel get different keys.
AS_DrawingKey DT_DrawingToolManager::GetCurrentDrawingId() const
{
    AS_CellIterator const& cells = AS_GlobalCellIteratorObservable::GetInstance();
    if (!m_currentDrawing || !cells.GetDopeSheet() || !cells.GetCurrentLevelPtr())
        return AS_DrawingKey();
    AS_DrawingKey key(cells.GetDopeSheet()->GetId(), cells.GetCommonLevelId(), m_currentDrawing->GetDrawingId());
    if (GR_PageElementObj* element = cells.GetCurrentPageElement()) {
        key.element = element->GetID();
        const int index = element->GetCurrentLayerIndex();
        if (index >= 0 && index < element->GetLayerCount())
            key.subKey = element->GetLayers()[std::size_t(index)].id;
    }
    return key;
}

// There is one UndoRedo per manager, and each call points it at the given access. Finish with the
// result before asking for another access.
DT_DrawingToolManager::UndoRedo& DT_DrawingToolManager::GetUndoRedo(GR_DrawingAccess& access)
{
    m_undoRedo->access = &access;
    return *m_undoRedo;
}

// Stores the tool's selection at this moment, before the change, so that it can travel with the
// undo step.
void DT_DrawingToolManager::UndoRedo::BeginUndo(UT_String const& label)
{
    BeginUndo(label, DT_Util::StoreCurrentToolSelection(manager));
}

// Takes ownership of selection on entry, so it is freed on the early return as well. From a
// successful start on, it belongs to the listener.
void DT_DrawingToolManager::UndoRedo::BeginUndo(UT_String const& label, DB_MemFile* selection)
{
    std::unique_ptr<DB_MemFile> owned(selection);
    DT_ToolContext* context = manager.GetCurrentContext();
    UT_UndoRedoManager* undo = context ? context->GetUndoRedoManager() : nullptr;
    if (!undo || !access)
        return;
    // At most one recording is open: one still running is closed before the next listener is
    // added.
    EndUndo();
    listener = new DT_UndoListener(label, manager, *undo, owned.release());
    access->AddListener(listener);
}

// The listener must leave the access before it is deleted, or the access would notify a dead
// object. Without an open recording the call does nothing, so it may be repeated.
void DT_DrawingToolManager::UndoRedo::EndUndo()
{
    if (!listener)
        return;
    if (access)
        access->RemoveListener(listener);
    delete listener;
    listener = nullptr;
}

void DT_DrawingToolManager::DrawingIsAboutToBeChanged(GR_VectorDrawingObj const&, UT_Node const& node,
                                                      GR_DrawingAccess::GR_Listener::Event)
{
    // Called while the drawing still has its old content. Everything that refers to that content
    // is reset, dropped or set aside here, before the change is made.
    ResetOverridedToolIfNeeded();
    DT_ToolContext* context = GetCurrentContext();
    // The changed layer's canvas object no longer matches what the layer will hold, so it is
    // removed from the object manager.
    if (auto* layerNode = dynamic_cast<GR_LayerNode const*>(&node); layerNode && layerNode->GetLayer() && context
                                                                     && context->GetCanvas())
        VS_CanvasObjManager::Instance()->RemoveCanvasObj(layerNode->GetLayer()->GetCanvasObjId());
    // Backed up first, then cleared, while the selected parts still exist. RestoreEmptySelection
    // brings the selection back after the change.
    if (DT_VectorToolContext* vector = VectorContext(); vector && !vector->GetSelection().Empty()) {
        vector->GetSelection().Backup(*vector);
        vector->GetSelection().Clear();
    }
    // DrawDrawingOverlay rebuilds the strokes the next time it needs them.
    m_showStroke.reset();
    if (CVNAppCommandInterface* app = CVNAppCommandInterface::_instance)
        app->RefreshAllEditors(m_view);
}

// Writes the selection, a flag, the chosen tool's id and that tool's own data, in this order.
// RestoreSelection has to read the same sequence, so the two can only be changed together. A
// selection held in the backup is brought back first, or an empty one would be stored.
int DT_DrawingToolManager::StoreSelection(CPersistentStore& store)
{
    DT_VectorToolContext* vector = VectorContext();
    if (vector && vector->GetSelection().Empty())
        vector->GetSelection().Restore(*vector);
    DT_ToolContext* context = GetCurrentContext();
    if (vector)
        vector->GetSelection().Store(context ? *context : *vector, store);
    CDrawTool* tool = m_toolId != eNoTool ? GetTool(m_toolId) : nullptr;
    store << (tool != nullptr);
    if (tool) {
        store << std::int32_t(m_toolId);
        tool->StoreSelection(store);
    }
    return 1;
}

// Gives the stored state back, but the tool's part only if the same tool is still chosen. The
// result tells whether that part was read.
bool DT_DrawingToolManager::RestoreSelection(CPersistentStore& store)
{
    DT_VectorToolContext* vector = VectorContext();
    DT_ToolContext* context = GetCurrentContext();
    if (vector)
        vector->GetSelection().Restore(context ? *context : *vector, store);
    bool result = false;
    bool present = false;
    store >> present;
    if (present) {
        std::uint32_t id = 0;
        store >> id;
        // For another tool the rest of the data stays unread in the store, since only the tool
        // that wrote it can interpret it. That works because it is the last thing written.
        CDrawTool* tool = id != 0 && int(id) == m_toolId ? GetTool(int(id)) : nullptr;
        if (tool) {
            tool->RestoreSelection(store);
            result = true;
        }
    }
    // The restored selection is backed up at once, so that a later clearing does not lose it.
    if (vector)
        vector->GetSelection().Backup(*vector);
    return result;
}

bool DT_DrawingToolManager::GetShowStroke() const
{
    return m_settings->m_showStrokes;
}

// Menu commands.

void DT_DrawingToolManager::SelectFromMenu(ToolEnum id)
{
    // SelectTool comes second and has the last word: if the level has no such tool, it gives up
    // the role of current manager again.
    SetCurrentToolManager(true);
    SelectTool(id);
}

// The mark shows the chosen tool, not one that a key has lent. It appears when this manager is
// current, or when the canvas view with the focus is a drawing view.
void DT_DrawingToolManager::UpdateToolCommand(GUT_CmdUI* cmdUI, ToolEnum id) const
{
    if (!cmdUI)
        return;
    bool enabled = ToolShouldBeEnabled(id);
    // The rotate tool is also subject to a setting, on top of the usual test.
    if (id == eCanvasRotateTool)
        enabled = enabled && Config::GetBool(UT_ConfigCore::eCanvasRotation, true);
    cmdUI->SetEnabled(enabled);
    bool shown = IsCurrentToolManager();
    if (!shown) {
        CCanvasViewInterface* focus = GetCanvasViewWithFocus();
        VL_View* view = focus ? focus->GetViewParameters() : nullptr;
        shown = view && view->GetViewType() == VL_ViewType::eDrawing;
    }
    cmdUI->SetCheck(shown && m_toolId == id, true);
}

// Each use defines a handler and its update method: CVN_TOOL_COMMAND(ZoomTool, eZoomTool) gives
// OnZoomTool and OnUpdateZoomTool. The text tool is written out by hand because its handler does
// one thing more.
#define CVN_TOOL_COMMAND(Name, Id)                                                                                     \
    void DT_DrawingToolManager::On##Name()                                                                             \
    {                                                                                                                  \
        SelectFromMenu(Id);                                                                                            \
    }                                                                                                                  \
    void DT_DrawingToolManager::OnUpdate##Name(GUT_CmdUI* pCmdUI)                                                      \
    {                                                                                                                  \
        UpdateToolCommand(pCmdUI, Id);                                                                                 \
    }

CVN_TOOL_COMMAND(GrabberTool, eGrabberTool)
CVN_TOOL_COMMAND(CloseGapTool, eCloseGapTool)
CVN_TOOL_COMMAND(ContourEditorTool, eContourEditorTool)
CVN_TOOL_COMMAND(EditTextureTool, eEditTextureTool)
CVN_TOOL_COMMAND(EllipseTool, eEllipseTool)
CVN_TOOL_COMMAND(EraserTool, eEraserTool)
CVN_TOOL_COMMAND(BrushTool, eBrushTool)
CVN_TOOL_COMMAND(LineTool, eLineTool)
CVN_TOOL_COMMAND(PaintTool, ePaintTool)
CVN_TOOL_COMMAND(PaintUnpaintedTool, ePaintUnpaintedTool)
CVN_TOOL_COMMAND(PencilTool, ePencilTool)
CVN_TOOL_COMMAND(PerspectiveTool, ePerspectiveTool)
CVN_TOOL_COMMAND(DropperTool, eDropperTool)
CVN_TOOL_COMMAND(PenDropperTool, ePenDropperTool)
CVN_TOOL_COMMAND(PolylineTool, ePolylineTool)
CVN_TOOL_COMMAND(RectangleTool, eRectangleTool)
CVN_TOOL_COMMAND(RepositionAllTool, eRepositionAllTool)
CVN_TOOL_COMMAND(SelectTool, eSelectTool)
CVN_TOOL_COMMAND(StrokeTool, eStrokeTool)
CVN_TOOL_COMMAND(UnpaintTool, eUnpaintTool)
CVN_TOOL_COMMAND(CutterTool, eCutterTool)
CVN_TOOL_COMMAND(ScissorTool, eScissorTool)
CVN_TOOL_COMMAND(ZoomTool, eZoomTool)
CVN_TOOL_COMMAND(CanvasRotateTool, eCanvasRotateTool)
#undef CVN_TOOL_COMMAND

void DT_DrawingToolManager::OnTextTool()
{
    SelectFromMenu(eTextTool);
    // The reset inside SelectTool reaches the outgoing tool; this one reaches the text tool that
    // has just become current.
    ResetCurrentTool();
}

void DT_DrawingToolManager::OnUpdateTextTool(GUT_CmdUI* pCmdUI)
{
    UpdateToolCommand(pCmdUI, eTextTool);
}

// In this and the other cycle commands the manager becomes current only after the step. The step
// asks whether it already was: if so it moves on, if not it takes up the group's tool again.
// Setting it first would skip that tool every time.
void DT_DrawingToolManager::OnCycleSelect()
{
    CycleThroughToolGroupAndSelect(m_groups[0]);
    SetCurrentToolManager(true);
}

void DT_DrawingToolManager::OnCycleBrush()
{
    CycleThroughToolGroupAndSelect(m_groups[1]);
    SetCurrentToolManager(true);
}

void DT_DrawingToolManager::OnCyclePaint()
{
    CycleThroughToolGroupAndSelect(m_groups[2]);
    SetCurrentToolManager(true);
}

void DT_DrawingToolManager::OnCycleEraser()
{
    CycleThroughToolGroupAndSelect(m_groups[3]);
    SetCurrentToolManager(true);
}

void DT_DrawingToolManager::OnCycleZoom()
{
    CycleThroughToolGroupAndSelect(m_groups[4]);
    SetCurrentToolManager(true);
}

// Routing.

DT_TypingToolInterface* DT_DrawingToolManager::TextTool() const
{
    // Looks at the chosen tool and not at the current one, so the text tool is found even while
    // another tool is lent.
    if (m_toolId != eTextTool)
        return nullptr;
    return dynamic_cast<DT_TypingToolInterface*>(GetTool(eTextTool));
}

bool DT_DrawingToolManager::TextToolTyping() const
{
    DT_TypingToolInterface* text = TextTool();
    return text && text->isTyping();
}

void DT_DrawingToolManager::InvalidateView() const
{
    if (m_view)
        m_view->InvalidateCanvas();
}

void DT_DrawingToolManager::RefreshCommandStates() const
{
    GUT_KeyPressValidator::GetInstance()->OnValidate();
}

void DT_DrawingToolManager::AddCursorFor(CDrawTool& tool, UT_Point const& point)
{
    m_cursorManager.SetCursor(tool.GetToolCursor(point));
}

// Delivers one pointer message to the current tool. The result is true once the tool stage was
// reached, even if the page test below kept the message from the tool; it is false when blocked,
// without tool, view or points, or when a locked drawing refuses the tool.
bool DT_DrawingToolManager::HandleToolMessage(DrawingViewToolMessage message, PL_Keyboard::Flags flags,
                                              UT_Point const* points, float* pressures, int count, PL_Window const&)
{
    if (m_blocked) {
        // A drag that playback interrupted ends with its button.
        if (message == eLButtonUp || message == eLButtonDblClk)
            m_inUse = false;
        return false;
    }
    // The drawing view's ordinary drawing, not a clip or picking pass.
    if (DT_ToolContext* context = GetCurrentContext(); context && context->GetGrOps())
        context->GetGrOps()->SetRenderPass(kViewDrawingPurpose);
    // Keys may still lend or give back a tool here. Once m_inUse is set on the next lines,
    // OverrideTool leaves the tool alone until the button goes up.
    OverrideTool();
    if (message == eLButtonDown || message == eMouseMove)
        m_inUse = true;

    bool result = false;
    // A local copy is used throughout, so the whole message goes to one tool even if the call
    // changes m_currentTool.
    CDrawTool* tool = m_currentTool;
    if (tool && m_view && (tool->LockedDrawingAware() || !CheckForLockedDrawing(false)) && points && count > 0) {
        DT_ToolContext* context = tool->GetCurrentToolContext();
        CCanvas* canvas = m_view->GetCanvas();
        // Lives to the end of this block, so both the tool's call and the overlay drawing run with
        // the graphics ops attached to the view's canvas.
        GR_GraphicOpsCanvas binding;
        if (context && context->GetGrOps() && canvas)
            binding.Attach(*context->GetGrOps(), canvas->GetCanvas());
        RestoreEmptySelection();
        DT_OverlayWindow* overlay = m_view->GetOverlayWindow();
        // The drawn cursor is taken off before the tool works and put back after it, at the place
        // the pointer has reached by then.
        if (overlay)
            m_cursorManager.EraseCursor(*overlay);
        UT_Point cursorPoint = points[0];
        // A press on a page first makes the element under the pointer current. GetDrawingObj below
        // then gives that element's layer, so the first click in a panel already draws into it.
        if (message == eLButtonDown && m_currentDrawing
            && dynamic_cast<GR_PageObj*>(m_currentDrawing->GetDrawingObj())
            && tool->IsSupportingFeature(CDrawTool::ePageObjects))
            PickCurrentPageElement(points[0], true, true);
        AS_DopeSheetLevelObj* level = CurrentLevel();
        // On a page level where the target is not a vector drawing, for instance with no panel
        // picked, a tool that works on page objects does not get the message.
        const bool skip = dynamic_cast<AS_PageLevelObj*>(level) && !dynamic_cast<GR_VectorDrawingObj*>(GetDrawingObj())
                          && tool->IsSupportingFeature(CDrawTool::ePageObjects);
        ResetOverridedToolIfNeeded();
        if (!skip) {
            // What a tablet driver reports is not trusted: pressures lie in
            // [0, 1], and a missing or non-finite one counts as full.
            std::vector<float> pressure(std::size_t(count), 1.0f);
            // Thus -0.2 becomes 0 and 1.4 becomes 1, while NaN and both infinities become 1. The
            // finite test has to come first because std::clamp cannot order a NaN.
            if (pressures)
                for (int i = 0; i < count; ++i)
                    pressure[std::size_t(i)] =
                        std::isfinite(pressures[i]) ? std::clamp(pressures[i], 0.0f, 1.0f) : 1.0f;
            ToolCall("a tool message", [&] {
                switch (message) {
                case eLButtonDown:
                    RefreshCommandStates();
                    tool->OnLButtonDown(flags, points[0], pressure[0]);
                    AddCursorFor(*tool, points[0]);
                    break;
                case eLButtonUp:
                    tool->OnLButtonUp(flags, points[0]);
                    AddCursorFor(*tool, points[0]);
                    break;
                case eMouseMove:
                    // Only a move carries the whole batch of points and pressures; the other
                    // messages use the first point. The cursor is redrawn at the end of the batch,
                    // which for three points is points[2].
                    tool->OnMouseMove(flags, points, pressure.data(), unsigned(count));
                    AddCursorFor(*tool, points[0]);
                    cursorPoint = points[count - 1];
                    break;
                case eLButtonDblClk: tool->OnLButtonDblClk(flags, points[0]); break;
                case eRButtonUp: tool->OnRButtonUp(flags, points[0]); break;
                default: break;
                }
            });
        }
        if (overlay)
            m_cursorManager.DrawCursor(*overlay, cursorPoint);
        result = true;
    }
    // Runs even when no tool took the message. Both flags have to be down before OverrideTool:
    // m_inUse would make it return at once, and m_oneShotDropper would lend the dropper again.
    if (message == eLButtonUp || message == eLButtonDblClk) {
        m_inUse = false;
        m_oneShotDropper = false;
        OverrideTool();
        RefreshCommandStates();
    }
    return result;
}

// Compares the keys held now with the tool in use and lends or gives back a tool accordingly. True
// means that the current tool was changed. It is called ahead of each message, key and cursor
// request, so no separate key tracking is needed.
bool DT_DrawingToolManager::OverrideTool()
{
    if (m_inUse || m_blocked)
        return false;
    // While text is typed, the space bar and modifiers belong to the text.
    if (m_toolId == eTextTool && TextToolTyping())
        return false;
    const PL_Keyboard::Flags keys(true);
    const bool space = PL_Keyboard::IsSpacePressed();
    const bool noModifier = !keys.IsControlPressed() && !keys.IsAlternatePressed() && !keys.IsShiftPressed()
                            && !keys.IsCommandPressed() && !space;
    const bool paint = keys.IsPaintOverrideKeyPressed(space);
    const bool picker = keys.IsPickerOverrideKeyPressed(space) || m_oneShotDropper;
    const int c = m_toolId;

    // The first match wins, so the order is a ranking: paint, picker, zoom, rotate, move, select
    // and last the eraser, which also needs all modifiers and the space bar to be up. The paint
    // key swaps: it lends unpaint to the paint tools and paint to the unpaint tool.
    int overrideId = eNoTool;
    if (paint && IdIn(c, {ePaintTool, ePaintUnpaintedTool}))
        overrideId = eUnpaintTool;
    else if (paint && IdIn(c, {eCloseGapTool, eDropperTool, ePenDropperTool, eStrokeTool, eUnpaintTool}))
        overrideId = ePaintTool;
    else if (picker
             && (Config::GetBool(UT_ConfigCore::eOverrideToolSelection, true)
                 || IdIn(c, {eCloseGapTool, eBrushTool, ePaintTool, ePencilTool, eStrokeTool, eUnpaintTool})))
        overrideId = eDropperTool;
    else if (keys.IsZoomOverrideKeyPressed(space))
        overrideId = eZoomTool;
    else if (keys.IsRotateOverrideKeyPressed(space))
        overrideId = eCanvasRotateTool;
    else if (keys.IsMoveOverrideKeyPressed(space))
        overrideId = eGrabberTool;
    else if (keys.IsSelectOverrideKeyPressed(space)
             && !IdIn(c, {eContourEditorTool, eEditTextureTool, ePerspectiveTool, eRepositionAllTool, eScissorTool}))
        overrideId = eSelectTool;
    else if (m_eraserNear && noModifier
             && IdIn(c, {eEllipseTool, eBrushTool, eLineTool, ePaintTool, ePencilTool, eRectangleTool, eStrokeTool,
                         eZoomTool}))
        overrideId = eEraserTool;

    // A lent tool must exist and be enabled on the current level. If it is not, the case is
    // treated like no key at all, and a tool lent earlier is given back below.
    CDrawTool* overrideTool = overrideId != eNoTool && ToolShouldBeEnabled(overrideId) ? GetTool(overrideId) : nullptr;
    if (overrideTool) {
        // Already in place: false tells the key handlers to pass the key on to the tool.
        if (overrideTool == m_currentTool)
            return false;
        // The chosen id in m_toolId is not touched, for it is the way back. The replaced tool is
        // not reset here; ResetOverridedToolIfNeeded does that when the lent one is put to work.
        m_inOverride = true;
        m_currentTool = overrideTool;
        overrideTool->ActivateTool();
        overrideTool->SetToolContext();
        InvalidateView();
        return true;
    }
    if (!m_inOverride)
        return false;
    // Giving back follows the same order as on loss of focus: reset the lent tool, lower the flag,
    // then select the chosen id again.
    ResetCurrentTool();
    m_inOverride = false;
    SelectTool(m_toolId);
    if (!m_currentTool)
        return false;
    InvalidateView();
    return true;
}

// Resets the chosen tool, not the lent one. It matters when the lent tool works on the drawing,
// since unfinished work of the chosen tool may then no longer fit. A lent view tool leaves that
// work alone, so the user can go on with it afterwards.
void DT_DrawingToolManager::ResetOverridedToolIfNeeded()
{
    if (!m_inOverride || !m_currentTool || m_currentTool->IsSupportingFeature(CDrawTool::eViewTool))
        return;
    CDrawTool* selected = GetTool(m_toolId);
    if (selected && selected != m_currentTool)
        selected->ResetTool();
}

// Calls into a tool go through here, so that a tool raising UT_CommandError costs one message and
// not the event loop. Other exceptions pass through. Results set inside the call keep their
// initial value when it is dropped.
void DT_DrawingToolManager::ToolCall(const char* what, std::function<void()> const& call) const
{
    try {
        call();
    } catch (UT_CommandError const& error) {
        // A tool that needs a view before one is attached drops the message.
        qDebug("drawing tools: %s dropped: %s", what, error.what());
    }
}

// The shared selection is cleared even when no tool is current; its backup is not flushed here,
// unlike in FlushSelection.
void DT_DrawingToolManager::ResetCurrentTool()
{
    ClearSelectionIfAny();
    if (!m_currentTool)
        return;
    ToolCall("a reset", [&] { m_currentTool->ResetTool(); });
    m_cursorManager.FlushNextErase();
    InvalidateView();
}

// A key that lends or gives back a tool is used up by that and reported as handled.
bool DT_DrawingToolManager::OnKeyDown(PL_Keyboard::Key key, bool autoRepeat, UT_String const& text)
{
    if (OverrideTool())
        return true;
    if (!m_currentTool)
        return false;
    bool result = false;
    // The text tool must be both chosen and current. While another tool is lent, keys take the
    // ordinary route below. The text route also comes before the lock test, so the typing tool has
    // to deal with a locked drawing itself.
    if (m_toolId == eTextTool && m_currentTool == GetTool(eTextTool))
        if (DT_TypingToolInterface* typing = dynamic_cast<DT_TypingToolInterface*>(m_currentTool)) {
            RestoreEmptySelection();
            ToolCall("a key", [&] { result = typing->OnKeyDown(key, autoRepeat, text); });
            return result;
        }
    // A locked drawing takes no keys, except while the zoom tool is the chosen one.
    if (CheckForLockedDrawing(false) && m_toolId != eZoomTool)
        return false;
    RestoreEmptySelection();
    ToolCall("a key", [&] { result = m_currentTool->OnKeyDown(key, autoRepeat); });
    return result;
}

// Unlike on key-down, a release that changes the tool is not claimed as handled.
bool DT_DrawingToolManager::OnKeyUp(PL_Keyboard::Key key)
{
    if (OverrideTool())
        return false;
    bool result = false;
    if (m_currentTool && (!CheckForLockedDrawing(false) || m_toolId == eZoomTool)) {
        RestoreEmptySelection();
        ToolCall("a key", [&] { result = m_currentTool->OnKeyUp(key); });
    }
    // Releasing Escape also reaches the text tool as a key-down call. This lies outside the lock
    // test, so it happens on a locked drawing too.
    if (m_toolId == eTextTool && m_currentTool && m_currentTool == GetTool(eTextTool) && key.escapeKey())
        if (DT_TypingToolInterface* typing = dynamic_cast<DT_TypingToolInterface*>(m_currentTool)) {
            RestoreEmptySelection();
            ToolCall("a key", [&] { result = typing->OnKeyDown(key, false, UT_String("")); });
        }
    return result;
}

// Only an eraser coming near raises the flag; any other report lowers it at once. The flag does
// not switch tools by itself: OverrideTool reads it the next time it runs.
void DT_DrawingToolManager::HandlerProximity(ProximityMessage message, PointerTypeMessage pointer)
{
    m_eraserNear = message == eEnterProximity && pointer == ePenEraser;
    if (!m_eraserNear)
        return;
    if (!m_eraserTimer) {
        // Made on first use and owned by the manager as its Qt parent, so it needs no deletion.
        m_eraserTimer = new QTimer(this);
        m_eraserTimer->setSingleShot(true);
        connect(m_eraserTimer, &QTimer::timeout, this, &DT_DrawingToolManager::OnEndOverrideEraser);
    }
    // Starting a running timer restarts it, so each new eraser report gives the full 300 ms again.
    m_eraserTimer->start(kEraserOverrideMs);
}

void DT_DrawingToolManager::OnEndOverrideEraser()
{
    m_eraserNear = false;
}

// Keys may have changed since the last message, so the tool is settled before its cursor is asked
// for.
void DT_DrawingToolManager::SetCurrentCursor(UT_Point const& point)
{
    OverrideTool();
    RM_CursorManagerInterface* cursors = RM_CursorManagerInterface::m_instance;
    if (!cursors || !m_view)
        return;
    const PL_Window window = m_view->GetWindow();
    const bool locked = CheckForLockedDrawing(false);
    // The tool's cursor shows only where it would get a click: not during playback, not on a
    // locked drawing it cannot handle, and not behind a modal window.
    if (!m_blocked && m_currentTool && (m_currentTool->LockedDrawingAware() || !locked)
        && !QApplication::activeModalWidget()) {
        m_cursorManager.SetCursor(m_currentTool->GetToolCursor(point));
        cursors->ChangeCursor(m_cursorManager.GetWindowsCursor(), window);
        return;
    }
    // With the setting on, a locked drawing shows the forbidding cursor; the remaining cases get
    // the plain arrow.
    const bool forbid = locked && Config::GetBool(UT_ConfigCore::eSelectionCursor, true);
    cursors->ChangeCursor(forbid ? RM_CursorManagerInterface::eForbid : RM_CursorManagerInterface::eArrow, window);
}

void DT_DrawingToolManager::OnCursorMove(UT_Point const& point, DT_OverlayWindow& overlay)
{
    m_cursorManager.UpdateCursor(overlay, point);
}

void DT_DrawingToolManager::OnCursorLeave(DT_OverlayWindow& overlay)
{
    m_cursorManager.EraseCursor(overlay);
}

bool DT_DrawingToolManager::currentToolNeedsCoalescing() const
{
    return m_currentTool ? m_currentTool->toolNeedsCoalescing() : true;
}

void DT_DrawingToolManager::OnInteractivePlaybackStart()
{
    // A drag in progress is given up: its button-up reaches no tool.
    if (m_inUse) {
        // The drag has to be ended before SelectTool below, which does nothing while m_inUse is
        // set.
        ResetCurrentTool();
        m_inUse = false;
    }
    m_blocked = true;
    SelectTool(m_toolId);
}

// A stop without a start before it leaves the tool alone; selecting again would reset work in
// progress.
void DT_DrawingToolManager::OnInteractivePlaybackStop()
{
    const bool was = m_blocked;
    m_blocked = false;
    if (was)
        SelectTool(m_toolId);
}

// A second call takes the request back. Otherwise it lasts until the next button-up or double
// click in HandleToolMessage, or until a tool is selected.
void DT_DrawingToolManager::OnOneShotDropperTool()
{
    m_oneShotDropper = !m_oneShotDropper;
    OverrideTool();
    // Only the pointer changes: say what it waits for.
    if (m_oneShotDropper)
        if (GUT_AppServices* services = GUT_AppServices::Get())
            services->ShowHint(tr("Click a colour in the drawing to take it; the tool before comes back."));
}

void DT_DrawingToolManager::OnUpdateOneShotDropperTool(GUT_CmdUI* pCmdUI)
{
    if (!pCmdUI)
        return;
    // OverrideTool refuses to lend a tool while text is typed, so the command is not offered then.
    pCmdUI->SetEnabled(!(m_toolId == eTextTool && TextToolTyping()));
    pCmdUI->SetCheck(m_oneShotDropper, true);
}

void DT_DrawingToolManager::OnApplyTabletPressure()
{
    CPenStyle* pen = GR_GlobalPenStyleObservable.m_currentPenStyle;
    if (!pen)
        return;
    pen->m_applyTabletPressure = !pen->m_applyTabletPressure;
    OB_PenStyleUpdateData data;
    data.m_kind = 4;
    // The first flag concerns the selection and stays off, so switching pressure does not by
    // itself restyle selected drawing objects. With the others on, the change still reaches the
    // text tool and selected page elements.
    data.m_apply[0] = false;
    data.m_apply[1] = data.m_apply[2] = data.m_apply[3] = true;
    data.m_status = OB_PenStyleUpdateData::Status(0);
    data.m_selectInList = true;
    GR_GlobalPenStyleObservable.UpdateAllObserver(nullptr, data);
}

void DT_DrawingToolManager::OnUpdateApplyTabletPressure(GUT_CmdUI* pCmdUI)
{
    if (!pCmdUI)
        return;
    CPenStyle* pen = GR_GlobalPenStyleObservable.m_currentPenStyle;
    pCmdUI->SetEnabled(true);
    pCmdUI->SetCheck(pen && pen->m_applyTabletPressure, true);
}

// Observers.

void DT_DrawingToolManager::OnUpdatePenstyleEditor(OB_PenStyleUpdateData const& data)
{
    CPenStyle* current = GR_GlobalPenStyleObservable.m_currentPenStyle;
    if (!current || !m_currentTool) {
        RestoreEmptySelection();
        return;
    }
    // A copy, so that the context and the tool get the same style even if a call below changes the
    // global one.
    const CPenStyle pen = *current;
    DT_ToolContext* context = m_currentTool->GetCurrentToolContext();
    // Passed on even when nothing is selected: the next stroke is to use the new pen.
    if (context)
        context->SetPenStyle(pen);
    m_currentTool->SetToolContext();
    // Has to come before the selection is examined, or one waiting in the backup would miss the
    // change.
    RestoreEmptySelection();
    const bool textTool = m_toolId == eTextTool;
    DT_VectorToolContext* vector = VectorContext();
    const bool elements = vector && vector->GetSelection().GetPaintedZoneSelection().HasPageElements();
    // The flags: the selection, the text, the element colour and width.
    if (m_currentTool->SelectionExist()
        && (data.m_apply[0] || (data.m_apply[1] && textTool) || (elements && (data.m_apply[2] || data.m_apply[3])))) {
        m_currentTool->SetPenStyle(pen, data);
        if (GR_DrawingObj* drawing = context ? context->GetDrawingObj() : nullptr)
            drawing->UpdateModificationFlags();
        if (CCanvas* canvas = context ? context->GetCanvas() : nullptr)
            canvas->Invalidate();
    }
    if (textTool && data.m_apply[1])
        m_currentTool->SetPenStyle(pen, data);
}

// An element style applies to page elements only, so the selection must hold at least one;
// otherwise the notification is ignored.
void DT_DrawingToolManager::OnUpdateElementStyleEditor(OB_ElementStyleUpdateData const& data)
{
    DT_VectorToolContext* vector = VectorContext();
    if (!m_currentTool || !m_currentTool->SelectionExist() || !vector
        || !vector->GetSelection().GetPaintedZoneSelection().HasPageElements())
        return;
    GR_ElementStyleObservable& styles = GR_GlobalElementStyleObservable;
    // A kind chosen for the first time enters a null style.
    const UT_Id style = styles.m_styleByType.try_emplace(styles.m_currentType, UT_Id(0)).first->second;
    m_currentTool->SetElementStyle(style, data);
    DT_ToolContext* context = m_currentTool->GetCurrentToolContext();
    if (GR_DrawingObj* drawing = context ? context->GetDrawingObj() : nullptr)
        drawing->UpdateModificationFlags();
    if (CCanvas* canvas = context ? context->GetCanvas() : nullptr)
        canvas->Invalidate();
}

void DT_DrawingToolManager::OnUpdateFontProperties(OB_FontPropUpdateData const& data)
{
    if (m_currentTool)
        m_currentTool->SetFontProperties(data);
}

// Cells are compared by pointer. The selection refers to the content of the old drawing, so it is
// cleared when another cell becomes current and kept when the cell is the same.
void DT_DrawingToolManager::RefreshCurrentDrawing()
{
    AS_CellIterator iterator(AS_GlobalCellIteratorObservable::GetInstance());
    AS_DopeSheetDrawingObj* drawing = iterator.GetDrawing();
    if (drawing != m_currentDrawing) {
        m_currentDrawing = drawing;
        ClearSelectionIfAny();
    }
}

// Puts the right tool back after a change around it. If a key still lends one, it stays and only
// the replaced tool is reset; otherwise the chosen id is selected again, which finds the tool
// object for the level that is now current.
void DT_DrawingToolManager::ReestablishTool()
{
    OverrideTool();
    if (m_inOverride)
        ResetOverridedToolIfNeeded();
    else
        SelectTool(m_toolId);
}

// Empties the selection of the current tool, with the select tool as the exception: what it holds
// is meant to survive changes of tool.
void DT_DrawingToolManager::InitSelection()
{
    if (!m_currentTool || m_currentTool == GetToolOfContext(kVectorEntry, eSelectTool))
        return;
    if (m_currentTool->SelectionExist()) {
        m_currentTool->SetEmptySelection();
        InvalidateView();
    }
}

void DT_DrawingToolManager::OnUpdateCellIterator(AS_CellIteratorObserverData const& data)
{
    // A playback step only invalidates the stroke overlay. Selecting the tool anew at every frame
    // would reset it each time, and PickCurrentPageElement sends the same state in the middle of a
    // click.
    if (data.state == AS_CellIteratorObserverData::eTransitionPlaybackStep) {
        m_showStroke.reset();
        return;
    }
    // A gesture keeps its drawing. A changed selection still refreshes it, while SelectTool leaves
    // the tool itself in place as long as m_inUse is set.
    if (m_inUse && data.state != AS_CellIteratorObserverData::eSelectionChanged)
        return;
    m_showStroke.reset();
    RefreshCurrentDrawing();
    ReestablishTool();
}

// Every kind but 6 refreshes the drawing, takes up the tool again and resets it. The groups below
// then do the further work for their kinds; a kind in none of them only gets the common part.
void DT_DrawingToolManager::OnUpdateDopeSheetObj(AS_DopeSheetUpdateData const& data)
{
    const int kind = int(data.kind);
    if (kind == 6)
        return;
    RefreshCurrentDrawing();
    InitSelection();
    ReestablishTool();
    ResetCurrentTool();
    // For these kinds the drawing pointer is dropped altogether, and the tool is set up again
    // without a current drawing.
    if (kind == 1 || kind == 17) {
        if (m_currentDrawing) {
            m_currentDrawing = nullptr;
            ClearSelectionIfAny();
        }
        InitSelection();
        ReestablishTool();
    } else if (IdIn(kind, {21, 2, 9, 28, 25, 5})) {
        RefreshCurrentDrawing();
        InitSelection();
        ReestablishTool();
        // Comes after the tool is back in place, since the pen editor is updated only when the
        // select tool is current.
        if (kind == 21)
            UpdatePenEditorIfNeeded();
    } else if (IdIn(kind, {23, 15, 16})) {
        InitSelection();
        ReestablishTool();
    }
    m_showStroke.reset();
    InvalidateView();
}

// Acts only for the select tool. The selection is restored first so that the editor shows the pen
// of what is really selected.
void DT_DrawingToolManager::UpdatePenEditorIfNeeded()
{
    auto* select = dynamic_cast<DT_SelectTool*>(m_currentTool);
    if (!select)
        return;
    RestoreEmptySelection();
    select->UpdatePenEditor();
}

// Drawing.

void DT_DrawingToolManager::Draw(CGraphicOps& ops)
{
    CVNAppCommandInterface* app = CVNAppCommandInterface::_instance;
    if (app && app->InPlayback())
        return;
    // The painting order is from bottom to top: outline of the current page element, selection,
    // the tool's own marks, drop preview.
    if (GR_PageElementObj* element = AS_GlobalCellIteratorObservable::GetInstance().GetCurrentPageElement())
        if (GR_DrawingObjDecoratorBase* decorator = GR_DrawingObjDecoratorFactory::GetDecorator(element))
            decorator->DrawOutline(ops, VS_RGBA(64, 128, 255, 255));
    if (m_currentTool) {
        // The last change of the drawing may have put the selection into the backup; without this
        // call it would vanish from the view until the next click.
        RestoreEmptySelection();
        // A tool that does not hold the selection has it drawn for it.
        DT_VectorToolContext* vector = VectorContext();
        if (vector && !m_currentTool->IsSupportingFeature(CDrawTool::eHoldsSelection))
            vector->GetSelection().GetPaintedZoneSelection().Draw(ops);
        m_currentTool->Draw(ops);
    }
    m_cursorManager.FlushNextErase();
    if (m_dropPreview->shown)
        DrawDropPreview(ops);
}

void DT_DrawingToolManager::DrawDropPreview(CGraphicOps& ops)
{
    DT_DropPreview& preview = *m_dropPreview;
    GR_PageElementObj* element = nullptr;
    if (preview.pageElementTarget) {
        UT_Point point;
        // The preview keeps its drop point in model coordinates, while picking takes a device
        // point and converts it back itself.
        ops.ModelToDevice(GR_Point2d(preview.dropPoint[0], preview.dropPoint[1]), point);
        // Narrow tolerance and no change of the current element: drawing a preview must not alter
        // what is being edited.
        element = PickCurrentPageElement(point, false, false);
        // A drop into a page element shows only over one.
        if (!element)
            return;
    }
    // Works on a copy, so that the translation does not stay in the caller's graphics ops.
    CGraphicOps moved(ops);
    moved.TransformModel(GR_Matrix2x3::CreateTranslate(GR_Vector2d(preview.offset[0], preview.offset[1])));
    preview.objects.Draw(moved);
    if (!element)
        return;
    // Takes the offset back before outlining the target. An offset of (10, -4) is followed by
    // (-10, 4), so the outline lies on the element itself and not where the dragged objects are
    // shown.
    moved.TransformModel(GR_Matrix2x3::CreateTranslate(GR_Vector2d(-preview.offset[0], -preview.offset[1])));
    if (GR_DrawingObjDecoratorBase* decorator = GR_DrawingObjDecoratorFactory::GetDecorator(element)) {
        const VS_RGBA green(128, 255, 0, 255);
        decorator->DrawOutline(moved, green, 3.0f);
        decorator->DrawOutline(moved, green, 1.0f);
    }
}

void DT_DrawingToolManager::DrawDrawingOverlay(CGraphicOps& ops)
{
    if (!m_settings->m_showStrokes)
        return;
    GR_DrawingObj* drawing = DT_ShowStroke::CurrentDrawing();
    // The overlay is kept between paints and rebuilt only when it shows another drawing or was
    // dropped by a change of drawing, cell or scene.
    if (m_showStroke && !m_showStroke->Shows(drawing))
        m_showStroke.reset();
    if (!m_showStroke) {
        m_showStroke = std::make_unique<DT_ShowStroke>();
        m_showStroke->Build(ops, drawing);
    }
    m_showStroke->Draw(ops, true, false);
}

bool DT_DrawingToolManager::DrawCurrentDrawing(CGraphicOps& ops)
{
    return m_currentTool && m_currentTool->DrawCurrentDrawing(ops);
}

void DT_DrawingToolManager::OnColorChange(CM_ColorId_t const&)
{
    // The id of the changed colour is not used: the colours of all canvas objects, cached ones
    // included, are marked for refreshing.
    VS_CanvasObjManager* objects = VS_CanvasObjManager::Instance();
    objects->MarkAllCanvasObjColorsDirty();
    objects->MarkAllCachedCanvasObjColorsDirty();
}

// Page elements.

GR_PageElementObj* DT_DrawingToolManager::PickCurrentPageElement(UT_Point const& point, bool wide, bool makeCurrent)
{
    auto* page = m_currentDrawing ? dynamic_cast<GR_PageObj*>(m_currentDrawing->GetDrawingObj()) : nullptr;
    DT_ToolContext* context = CurrentEntryIndex() == kVectorEntry ? m_contexts[kVectorEntry]->context.get() : nullptr;
    if (!page || !context)
        return nullptr;
    // Measured in model units, as the point is converted below. Without graphics ops the device
    // point is used as it stands.
    const double tolerance = wide ? 30.0 : 1.0;
    GR_Point2d at(point.x, point.y);
    if (CGraphicOps* ops = context->GetGrOps())
        ops->DeviceToModel(point, at);
    GR_PageElementObj* result = nullptr;
    GR_PageObj::ZOrder const& order = page->GetZOrder();
    // The first hit in the page's order wins and ends the search.
    for (auto id = order.begin(); id != order.end() && !result; ++id) {
        GR_PageElementObj* element = page->GetPageElementByID(*id);
        if (!element)
            continue;
        // The box test spares the exact one for elements far away. For a box from 100 to 200 and a
        // tolerance of 30, x = 80 goes on to the exact test and x = 60 does not. An empty box is
        // skipped before inflating, which could make it an area that can be hit.
        GR_Box2d box = element->GetWorldBBox();
        if (box.IsEmpty())
            continue;
        box.Inflate(tolerance);
        if (!box.IsContaining(at))
            continue;
        if (element->IsIntersecting(at, tolerance))
            result = element;
    }
    if (!makeCurrent)
        return result;
    // A miss passes null, so a click beside all elements leaves the page without a current one.
    page->SetCurrentPageElement(result);
    // Tells observers about the new current element. With this state the manager's own
    // OnUpdateCellIterator only drops the stroke overlay, so the tool handling the click is not
    // reset.
    AS_CellIteratorObserverData data(AS_CellIteratorObserverData::eTransitionPlaybackStep);
    data.value = -1;
    data.flag = 0;
    data.extra = 0;
    AS_GlobalCellIteratorObservable::GetInstance().UpdateAllObserver(nullptr, data);
    return result;
}

// Gives the frame contours of the element under the point, or an empty list when there is none or
// it has no style. The pick also makes that element current.
std::list<GR_StrokeData> DT_DrawingToolManager::GetAutoCloseRegionStrokes(UT_Point const& point)
{
    std::list<GR_StrokeData> strokes;
    GR_PageElementObj* element = PickCurrentPageElement(point, true, true);
    GR_PageElementStyle* style = element ? element->GetStyle() : nullptr;
    if (!style)
        return strokes;
    for (GR_BezierPath2d const& path : style->GetFrameCountour()) {
        GR_StrokeData stroke;
        // The style's contour is shared and has no place on the page; the element's transform
        // moves it to where this element lies.
        stroke.GetPath() = path * element->GetTransform();
        strokes.push_back(stroke);
    }
    return strokes;
}

void DT_DrawingToolManager::createPageElement(GR_PageElementStyle::Type type, UT_String const& label)
{
    // Add Bubble adds a bubble: the style chosen for the asked kind, not the
    // one chosen last for whatever kind; without one, a style of the kind
    // the page's project already has, else a plain one.
    auto* level = dynamic_cast<AS_PageLevelObj*>(CurrentLevel());
    AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
    // Asks the level for the drawing at the current frame and does not use m_currentDrawing, which
    // may be out of step with the cell.
    AS_DopeSheetDrawingObj* drawing = level ? level->GetDrawing(unsigned(cells.GetCurrentFrame())) : nullptr;
    auto* page = drawing ? dynamic_cast<GR_PageObj*>(drawing->GetDrawingObj()) : nullptr;
    UT_UndoRedoManager* undo = m_animationSet ? m_animationSet->GetUndoRedoManager() : nullptr;
    CDopeSheetObj* scene = cells.GetDopeSheet();
    if (!page || !undo || !scene)
        return;
    GR_ElementStyleObservable& styles = GR_GlobalElementStyleObservable;
    GR_PageElementStyleRepository& repository = GR_PageElementStyleRepository::Instance();
    auto chosen = styles.m_styleByType.find(type);
    // A remembered style counts only if the repository still has it under the asked type, since
    // the entry may be a null style or outlive its style.
    const UT_Id style = chosen != styles.m_styleByType.end() && repository.FindStyleOfType(chosen->second, type)
                            ? chosen->second
                            : repository.StyleForNewElement(type);
    // The undo manager keeps only the reverse.
    DT_CreatePageElementCommand create(scene->GetId(), style, page, nullptr, *this);
    // The command is a local object, so it can only be lent to the undo manager;
    // ExtendExposureToCurrentFrame hands its command over instead.
    undo->ExecuteBorrowed(create, label);
}

void DT_DrawingToolManager::OnCreatePanel()
{
    createPageElement(GR_PageElementStyle::ePanel, UT_String(tr("Add panel")));
}

void DT_DrawingToolManager::OnUpdateCreatePanel(GUT_CmdUI* pCmdUI)
{
    AS_DopeSheetLevelObj* level = CurrentLevel();
    if (pCmdUI)
        pCmdUI->SetEnabled(level && level->GetLevelType() == ePageLevel);
}

void DT_DrawingToolManager::OnCreateBubble()
{
    createPageElement(GR_PageElementStyle::eSpeechBubble, UT_String(tr("Add Bubble")));
}

// Panels and bubbles both need a page level, so they share one test.
void DT_DrawingToolManager::OnUpdateCreateBubble(GUT_CmdUI* pCmdUI)
{
    OnUpdateCreatePanel(pCmdUI);
}

// The drawing-tool settings.

bool DT_DrawingToolManager::OnDrawingLevel() const
{
    // The same two kinds of level that CurrentEntryIndex maps to the vector entry.
    AS_DopeSheetLevelObj* level = CurrentLevel();
    return level && (level->GetLevelType() == eVectorDrawingLevel || level->GetLevelType() == ePageLevel);
}

// The text names what the next click does: "Draw Behind" while on reads "Turn Off Draw Behind".
// The word is translated here, so callers have to mark it with QT_TR_NOOP for the translation
// tools to find it.
void DT_DrawingToolManager::UpdateToggle(GUT_CmdUI* cmdUI, bool checked, const char* word) const
{
    if (!cmdUI)
        return;
    cmdUI->SetCheck(checked, false);
    const QString format = checked ? tr("Turn Off %S") : tr("Turn On %S");
    cmdUI->SetText(UT_FormatMessage(UT_String(format), UT_String(tr(word))));
}

// The steps are offered only while automatic spacing is on. The mark also needs a drawing level,
// so elsewhere no step appears chosen although the stored spacing is unchanged.
void DT_DrawingToolManager::UpdateSpacingStep(GUT_CmdUI* cmdUI, int spacing) const
{
    if (!cmdUI)
        return;
    const bool on = m_settings->GetAutoSpacingSnapping();
    cmdUI->SetEnabled(on);
    cmdUI->SetCheck(OnDrawingLevel() && on && m_settings->GetSpacingForAutoSnap() == spacing, true);
}

// Each use defines a setter and its update method: CVN_GAP_COMMAND(AutoGapSmall, 1) makes
// OnAutoGapSmall store 1 and marks the item while the stored gap is 1. As one value is stored, one
// of the four items at most is marked.
#define CVN_GAP_COMMAND(Name, Value)                                                                                   \
    void DT_DrawingToolManager::On##Name() { m_settings->SetGapValue(DT_ToolsSettings::enGapValues(Value)); }         \
    void DT_DrawingToolManager::OnUpdate##Name(GUT_CmdUI* pCmdUI)                                                      \
    {                                                                                                                  \
        if (pCmdUI)                                                                                                    \
            pCmdUI->SetCheck(m_settings->m_gapValue == (Value), true);                                                 \
    }
CVN_GAP_COMMAND(AutoGapDisabled, 0)
CVN_GAP_COMMAND(AutoGapSmall, 1)
CVN_GAP_COMMAND(AutoGapMedium, 2)
CVN_GAP_COMMAND(AutoGapLarge, 3)
#undef CVN_GAP_COMMAND

#define CVN_SPACING_COMMAND(Name, Value)                                                                               \
    void DT_DrawingToolManager::On##Name() { m_settings->SetSpacingForAutoSnap(Value); }                              \
    void DT_DrawingToolManager::OnUpdate##Name(GUT_CmdUI* pCmdUI) { UpdateSpacingStep(pCmdUI, Value); }
CVN_SPACING_COMMAND(ScapingAutoSnapZero, 0)
CVN_SPACING_COMMAND(ScapingAutoSnapSmall, 75)
CVN_SPACING_COMMAND(ScapingAutoSnapMedium, 150)
CVN_SPACING_COMMAND(ScapingAutoSnapLarge, 250)
#undef CVN_SPACING_COMMAND

void DT_DrawingToolManager::OnCommandSnapContour() { m_settings->SetSnapToContour(!m_settings->m_snapToContour); }

void DT_DrawingToolManager::OnUpdateCommandSnapContour(GUT_CmdUI* pCmdUI)
{
    if (pCmdUI)
        pCmdUI->SetCheck(m_settings->m_snapToContour, true);
}

void DT_DrawingToolManager::OnMergeToTopLayer() { m_settings->SetMergeWithTopLayer(!m_settings->m_mergeWithTopLayer); }

void DT_DrawingToolManager::OnUpdateMergeToTopLayer(GUT_CmdUI* pCmdUI)
{
    if (pCmdUI)
        pCmdUI->SetCheck(m_settings->m_mergeWithTopLayer, true);
}

void DT_DrawingToolManager::OnDrawBehindLayer() { m_settings->SetDrawBehindLayer(!m_settings->m_drawBehindLayer); }

// Off a drawing level the item reads as switched off, whatever the setting holds; the setting
// itself does not change.
void DT_DrawingToolManager::OnUpdateDrawBehindLayer(GUT_CmdUI* pCmdUI)
{
    UpdateToggle(pCmdUI, OnDrawingLevel() && m_settings->m_drawBehindLayer, QT_TR_NOOP("Draw Behind"));
}

void DT_DrawingToolManager::OnTransformPanelAndContent()
{
    m_settings->SetTransformPanelContent(!m_settings->m_transformPanelContent);
}

void DT_DrawingToolManager::OnUpdateTransformPanelAndContent(GUT_CmdUI* pCmdUI)
{
    UpdateToggle(pCmdUI, OnDrawingLevel() && m_settings->m_transformPanelContent,
                 QT_TR_NOOP("Transform panel content"));
}

void DT_DrawingToolManager::OnCommandShowHideStroke()
{
    m_settings->SetShowStrokes(!m_settings->m_showStrokes);
    // DrawDrawingOverlay reads the setting as it paints, so the view has to be repainted for the
    // change to show.
    InvalidateView();
}

void DT_DrawingToolManager::OnUpdateCommandShowHideStroke(GUT_CmdUI* pCmdUI)
{
    if (!pCmdUI)
        return;
    // Worded like UpdateToggle but with Hide and Show, and with a word for strokes that comes from
    // the configured strings, so UpdateToggle cannot serve here.
    const bool on = m_settings->m_showStrokes;
    pCmdUI->SetCheck(on, false);
    const UT_String word = UT_ConfigStrings::Translated(UT_ConfigStrings::eStrokes);
    pCmdUI->SetText(UT_FormatMessage(UT_String(on ? tr("Hide %S") : tr("Show %S")), word));
}

// Also decides whether the spacing steps are enabled, through UpdateSpacingStep.
void DT_DrawingToolManager::OnAutoSpacingSnapping()
{
    m_settings->SetAutoSpacingSnapping(!m_settings->GetAutoSpacingSnapping());
}

void DT_DrawingToolManager::OnUpdateAutoSpacingSnapping(GUT_CmdUI* pCmdUI)
{
    UpdateToggle(pCmdUI, OnDrawingLevel() && m_settings->GetAutoSpacingSnapping(), QT_TR_NOOP("Automatic Spacing"));
}

// The menu entry forwards to the same handler, as its update method does, so both entries act on
// one setting and show one state.
void DT_DrawingToolManager::OnAutoSpacingSnappingMenu() { OnAutoSpacingSnapping(); }

void DT_DrawingToolManager::OnUpdateAutoSpacingSnappingMenu(GUT_CmdUI* pCmdUI) { OnUpdateAutoSpacingSnapping(pCmdUI); }

void DT_DrawingToolManager::OnAutoAlignmentSnap()
{
    m_settings->SetAutoAlignmentSnap(!m_settings->GetAutoAlignmentSnap());
}

void DT_DrawingToolManager::OnUpdateAutoAlignmentSnap(GUT_CmdUI* pCmdUI)
{
    UpdateToggle(pCmdUI, OnDrawingLevel() && m_settings->GetAutoAlignmentSnap(), QT_TR_NOOP("Automatic Alignment"));
}
