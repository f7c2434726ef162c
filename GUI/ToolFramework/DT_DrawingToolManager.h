#pragma once

// DT_DrawingToolManager: the tool manager of the drawing view. It keeps one
// tool context per kind of level it serves, makes every drawing tool under
// its id, selects the current tool, walks the tool groups, decides which
// commands are enabled and checked, and turns what the view reports into
// calls on the current tool: the selected one, or an override tool while
// its keys are held, while the eraser end of a stylus is near, or while the
// one-shot dropper is armed. Nothing reaches a tool during playback, and
// only lock-aware tools work on a locked drawing.
//
// The tools of the drawing-tools library come from creators it installs
// (InstallToolCreator); an id without a creator has no tool.

#include "GUI/ToolFramework/CDrawTool.h"
#include "GUI/ToolFramework/DT_Cursor.h"
#include "GUI/ToolFramework/DT_ToolManager.h"
#include "GUI/ToolFramework/FUI_FontPropObservable.h"
#include "Service/Drawing/GR_PenStyleObservable.h"
#include "Service/Geometry/Access/GR_DrawingAccess.h"
#include "Service/Geometry/GR_ElementStyleObservable.h"
#include "Service/Persistence/AS_DopeSheetObserverInterface.h"
#include "Service/Scene/AS_CellIteratorObserverInterface.h"

#include <functional>
#include <list>
#include <map>
#include <memory>
#include <vector>

class AS_CellIterator;
class AS_DopeSheetDrawingObj;
class AS_DrawingKey;
class CPersistentStore;
class DB_MemFile;
class DT_UndoListener;
class CM_ColorId_t;
class GR_PageElementObj;
class GR_StrokeData;
class CAnimationSetObj;
class CCanvasViewInterface;
class QWidget;
class DT_ShowStroke;
struct DT_DropPreview;
class DT_TextAccess;
class DT_ToolContext;
class DT_ToolsSettings;
class DT_VectorToolContext;
class GR_DrawingObj;
class GUT_CmdUI;
class QTimer;
class VL_View;

// What the manager asks of the text tool, which lives higher up.
class DT_TypingToolInterface
{
public:
    virtual ~DT_TypingToolInterface() = default;
    virtual bool isTyping() const = 0;
    virtual bool OnKeyDown(PL_Keyboard::Key key, bool autoRepeat, UT_String const& text) = 0;
};

class DT_DrawingToolManager : public DT_ToolManager,
                              public AS_CellIteratorObserverInterface,
                              public GR_PenStyleObserverInterface,
                              public GR_ElementStyleObserverInterface,
                              public AS_DopeSheetObserverInterface,
                              public FUI_FontPropObserverInterface
{
    Q_OBJECT

public:
    enum ToolEnum {
        eNoTool = 0,
        eGrabberTool = 1,
        eCloseGapTool = 2,
        eContourEditorTool = 3,
        eEditTextureTool = 4,
        eEllipseTool = 5,
        eEraserTool = 6,
        eBrushTool = 7,
        eLineTool = 8,
        ePaintTool = 9,
        ePaintUnpaintedTool = 10,
        ePencilTool = 11,
        ePerspectiveTool = 12,
        eDropperTool = 13,
        ePenDropperTool = 14,
        ePolylineTool = 15,
        eRectangleTool = 16,
        eBrushSelectionTool = 17,
        eRepositionAllTool = 18,
        eSelectTool = 19,
        eStrokeTool = 20,
        eUnpaintTool = 21,
        eCutterTool = 22,
        eScissorTool = 23,
        eZoomTool = 24,
        eCanvasRotateTool = 25,
        eTextTool = 26,
    };

    // Makes the tool of an id in a context; null for none.
    using ToolCreator = std::function<CDrawTool*(DT_ToolContext&)>;
    // Process-wide: managers made afterwards use it. An empty creator
    // removes the id's.
    static void InstallToolCreator(ToolEnum id, ToolCreator creator);
    static void ClearToolCreators();
    static bool HasToolCreator(ToolEnum id);

    struct DT_ToolGroup
    {
        std::vector<ToolEnum> ids;
        ToolEnum lastSelected = eNoTool;
    };

    explicit DT_DrawingToolManager(CAnimationSetObj* animationSet);
    ~DT_DrawingToolManager() override;

    // The drawing view; its canvas, ops and picking canvas go to every
    // context.
    void SetDrawingView(CCanvasViewInterface* view);
    CCanvasViewInterface* GetDrawingView() const { return m_view; }
    void AttachContextsToView();
    VL_View* GetViewParameters() const;

    CDrawTool* GetDrawingTool() const { return m_currentTool; }
    int GetDrawingToolID() const { return m_toolId; }
    int GetCurrentToolIdentifier() const override { return GetDrawingToolID(); }
    DT_ToolsSettings& GrabToolSettings() const { return *m_settings; }
    CAnimationSetObj* GetAnimationSet() const { return m_animationSet; }

    // The context of the current level's kind, or null.
    DT_ToolContext* GetCurrentContext() const;
    // The tool of an id in the current level's context, or null.
    CDrawTool* GetTool(int id) const;
    // The tool of an id in the context that serves a level kind, or null.
    CDrawTool* GetToolOfContext(int entry, int id) const;
    std::vector<DT_ToolGroup> const& GetToolGroups() const { return m_groups; }

    void SelectTool(int id);
    bool ToolShouldBeEnabled(int id) const;
    void CycleThroughToolGroupAndSelect(DT_ToolGroup const& group);
    void SetupToolGroups();
    CDrawTool* GetToolForFeature(CDrawTool::Feature feature) const;
    CDrawTool* GetCurrentSelectionTool() const { return GetToolForFeature(CDrawTool::eHoldsSelection); }
    // The tool that deletes the selection, when that is the selection the
    // user sees; null otherwise.
    CDrawTool* GetDeletingTool() const;
    // The tool holding the selection when it offers the selection edits;
    // null otherwise.
    CDrawTool* GetSelectionEditTool() const;
    void SetEmptySelectionTool();
    // The selection of the vector tools: cleared with its backup; cleared,
    // after a backup when asked.
    void FlushSelection();
    void ClearSelection(bool backup);

    // The drawing of the current cell and what tools ask of it.
    AS_DopeSheetDrawingObj* GetCurrentDrawing() const { return m_currentDrawing; }
    GR_DrawingObj* GetDrawingObj() const;
    bool IsLocked() const;
    bool CheckForLockedDrawing(bool /*warn*/) const { return IsLocked(); }
    // Makes sure the current cell holds a drawing, creating one in an empty
    // cell (filed as "Create Drawing"); existed tells whether the cell was
    // there already. Not on a level without drawings.
    void LoadDrawingObj(bool* existed);
    // Removes the current cell's drawing: as the undo of its creation, or
    // at once.
    void UnloadDrawingObj(bool addUndo) const;
    AS_DrawingKey GetCurrentDrawingId() const;

    // The undo bracket of one edit through a drawing access: what the access
    // announces between BeginUndo and EndUndo becomes one undo command.
    struct UndoRedo
    {
        explicit UndoRedo(DT_DrawingToolManager& owner)
            : manager(owner)
        {}
        // The tool selection is stored now.
        void BeginUndo(UT_String const& label);
        // Takes the selection (null for none).
        void BeginUndo(UT_String const& label, DB_MemFile* selection);
        // Files what was recorded; nothing on a closed bracket.
        void EndUndo();
        bool IsOpen() const { return listener != nullptr; }

        DT_DrawingToolManager& manager;
        DT_UndoListener* listener = nullptr;
        GR_DrawingAccess* access = nullptr;
    };
    // Holds the bracket open for a scope: it closes on every way out, a
    // throw from the drawing access included, so no listener is left behind
    // to record later edits under this label.
    class UndoScope
    {
    public:
        UndoScope(UndoRedo& bracket, UT_String const& label)
            : m_bracket(&bracket)
        {
            bracket.BeginUndo(label);
        }
        // Takes the selection (null for none).
        UndoScope(UndoRedo& bracket, UT_String const& label, DB_MemFile* selection)
            : m_bracket(&bracket)
        {
            bracket.BeginUndo(label, selection);
        }
        ~UndoScope() { Close(); }
        UndoScope(UndoScope const&) = delete;
        UndoScope& operator=(UndoScope const&) = delete;
        // Files what was recorded now.
        void Close()
        {
            if (m_bracket)
                m_bracket->EndUndo();
            m_bracket = nullptr;
        }

    private:
        UndoRedo* m_bracket;
    };
    UndoRedo& GetUndoRedo(GR_DrawingAccess& access);
    // Before a node of the current drawing changes or goes, after one came
    // or moved: transient tool state gives way.
    void DrawingIsAboutToBeChanged(GR_VectorDrawingObj const& drawing, UT_Node const& node,
                                   GR_DrawingAccess::GR_Listener::Event event);
    bool GetShowStroke() const;
    bool CurrentDrawingDrawnInWashMode() const { return GetShowStroke(); }
    bool OverrideWashOnCurrentDrawing() const { return false; }

    // Routing.
    bool HandleToolMessage(DrawingViewToolMessage message, PL_Keyboard::Flags flags, UT_Point const* points,
                           float* pressures, int count, PL_Window const& window) override;
    bool OnKeyDown(PL_Keyboard::Key key, bool autoRepeat, UT_String const& text) override;
    bool OnKeyUp(PL_Keyboard::Key key) override;
    void HandlerProximity(ProximityMessage message, PointerTypeMessage pointer) override;
    void ResetCurrentTool() override;
    void SetCurrentCursor(UT_Point const& point) override;
    void OnInteractivePlaybackStart() override;
    void OnInteractivePlaybackStop() override;
    bool currentToolNeedsCoalescing() const override;
    bool OverrideTool();
    void ResetOverridedToolIfNeeded();
    bool ToolInUse() const { return m_inUse; }
    bool IsInOverrideMode() const { return m_inOverride; }
    bool IsBlocked() const { return m_blocked; }
    bool IsEraserNear() const { return m_eraserNear; }
    bool IsOneShotDropperArmed() const { return m_oneShotDropper; }
    void grabKeyboard() { m_grabKeyboard = true; }
    void releaseKeyboard() { m_grabKeyboard = false; }
    // The text tool is typing, or the keyboard is grabbed.
    bool isGrabbingKeyBoard() const { return (m_toolId == eTextTool && TextToolTyping()) || m_grabKeyboard; }
    DT_CursorManager& GetCursorManager() { return m_cursorManager; }

    // The view reports moves with its window (the base's overloads, kept);
    // these draw the tool's own cursor on an overlay.
    using DT_ToolManager::OnCursorMove;
    using DT_ToolManager::OnCursorLeave;
    virtual void OnCursorMove(UT_Point const& point, DT_OverlayWindow& overlay);
    virtual void OnCursorLeave(DT_OverlayWindow& overlay);
    void OnUpdatePenstyleEditor(OB_PenStyleUpdateData const& data) override;
    void OnUpdateElementStyleEditor(OB_ElementStyleUpdateData const& data) override;
    void OnUpdateCellIterator(AS_CellIteratorObserverData const& data) override;
    void OnUpdateDopeSheetObj(AS_DopeSheetUpdateData const& data) override;
    // Passes the change to the current tool.
    void OnUpdateFontProperties(OB_FontPropUpdateData const& data) override;
    // The edit commands on drawing objects (the clipboard): the payload of
    // the selection tool in its clipboard format.
    void DeleteSelection(UT_String const& label);
    bool IsClipboardDataAvailable() const;
    // After restoring an emptied selection: no selection tool, or nothing
    // selected.
    bool IsSelectionEmpty();
    static UT_String OldVectorClipboardFormat() { return UT_String("Celvane Vector"); }
    static UT_String TextClipboardFormat() { return UT_String("text/plain"); }
    // The selection as the selection tool's clipboard record, written
    // into memory; false, with nothing written, without a selection.
    bool WriteSelectionRecord(DB_MemFile& memory);
    // The type under which a drag of the selection out of the drawing view
    // carries that record (the library makes a template of it).
    static UT_String DrawingObjectsDragFormat() { return UT_String("application/x-celvane-drawing-objects"); }
    // The Select tool is moving its selection under a held button.
    bool IsMovingSelection() const;
    // That move left off and the selection's record written, for a drag
    // out of the view; false, with nothing changed, when no move is under
    // way.
    bool TakeMoveAsDrag(DB_MemFile& memory);

    // The selection and the current tool's, as the undo commands keep them.
    virtual int StoreSelection(CPersistentStore& store);
    // True when the current tool read its part.
    virtual bool RestoreSelection(CPersistentStore& store);

    // What the manager draws over the drawing view: the current page
    // element's outline, the current tool's feedback and the objects being
    // dragged over the view; nothing during playback.
    void Draw(CGraphicOps& ops);
    // Filled by the writers of a drag for as long as it lasts.
    DT_DropPreview& GetDropPreview() { return *m_dropPreview; }
    // The stroke display over the current drawing while show strokes is
    // on, built on first need and kept until the drawing or cell changes.
    void DrawDrawingOverlay(CGraphicOps& ops);
    DT_ShowStroke* GetStrokeDisplay() const { return m_showStroke.get(); }
    // True when the tool drew the current drawing itself.
    bool DrawCurrentDrawing(CGraphicOps& ops);
    // Every live and cached canvas object takes its colours afresh.
    void OnColorChange(CM_ColorId_t const& color);

    // The page element under a device point, front first, or null; with
    // makeCurrent the page's current element becomes it (or none) and the
    // cell-iterator observers hear of it.
    GR_PageElementObj* PickCurrentPageElement(UT_Point const& point, bool wide, bool makeCurrent);
    // The frame of the page element under the point, in model space.
    std::list<GR_StrokeData> GetAutoCloseRegionStrokes(UT_Point const& point);
    // Adds an element of the current element style to the current page,
    // one undoable step under the label.
    void createPageElement(GR_PageElementStyle::Type type, UT_String const& label);
    // With the Select tool current, the pen and element-style panels show
    // what its selection holds again.
    void UpdatePenEditorIfNeeded();

public slots:
    void cut() override;
    void updateCut(GUT_CmdUI* i_cmdUI) override;
    void copy() override;
    void updateCopy(GUT_CmdUI* i_cmdUI) override;
    void paste() override;
    void updatePaste(GUT_CmdUI* i_cmdUI) override;
    void OnClear() override;
    void OnUpdateClear(GUT_CmdUI* i_cmdUI) override;
    void selectAll() override;
    void updateSelectAll(GUT_CmdUI* i_cmdUI) override;
    void deselect() override;
    void updateDeselect(GUT_CmdUI* i_cmdUI) override;
    void OnGrabberTool();
    void OnUpdateGrabberTool(GUT_CmdUI* pCmdUI);
    void OnCloseGapTool();
    void OnUpdateCloseGapTool(GUT_CmdUI* pCmdUI);
    void OnContourEditorTool();
    void OnUpdateContourEditorTool(GUT_CmdUI* pCmdUI);
    void OnEditTextureTool();
    void OnUpdateEditTextureTool(GUT_CmdUI* pCmdUI);
    void OnEllipseTool();
    void OnUpdateEllipseTool(GUT_CmdUI* pCmdUI);
    void OnEraserTool();
    void OnUpdateEraserTool(GUT_CmdUI* pCmdUI);
    void OnBrushTool();
    void OnUpdateBrushTool(GUT_CmdUI* pCmdUI);
    void OnLineTool();
    void OnUpdateLineTool(GUT_CmdUI* pCmdUI);
    void OnPaintTool();
    void OnUpdatePaintTool(GUT_CmdUI* pCmdUI);
    void OnPaintUnpaintedTool();
    void OnUpdatePaintUnpaintedTool(GUT_CmdUI* pCmdUI);
    void OnPencilTool();
    void OnUpdatePencilTool(GUT_CmdUI* pCmdUI);
    void OnPerspectiveTool();
    void OnUpdatePerspectiveTool(GUT_CmdUI* pCmdUI);
    void OnDropperTool();
    void OnUpdateDropperTool(GUT_CmdUI* pCmdUI);
    void OnPenDropperTool();
    void OnUpdatePenDropperTool(GUT_CmdUI* pCmdUI);
    void OnPolylineTool();
    void OnUpdatePolylineTool(GUT_CmdUI* pCmdUI);
    void OnRectangleTool();
    void OnUpdateRectangleTool(GUT_CmdUI* pCmdUI);
    void OnRepositionAllTool();
    void OnUpdateRepositionAllTool(GUT_CmdUI* pCmdUI);
    void OnSelectTool();
    void OnUpdateSelectTool(GUT_CmdUI* pCmdUI);
    void OnStrokeTool();
    void OnUpdateStrokeTool(GUT_CmdUI* pCmdUI);
    void OnUnpaintTool();
    void OnUpdateUnpaintTool(GUT_CmdUI* pCmdUI);
    void OnCutterTool();
    void OnUpdateCutterTool(GUT_CmdUI* pCmdUI);
    void OnScissorTool();
    void OnUpdateScissorTool(GUT_CmdUI* pCmdUI);
    void OnZoomTool();
    void OnUpdateZoomTool(GUT_CmdUI* pCmdUI);
    void OnCanvasRotateTool();
    void OnUpdateCanvasRotateTool(GUT_CmdUI* pCmdUI);
    void OnTextTool();
    void OnUpdateTextTool(GUT_CmdUI* pCmdUI);
    void OnCycleSelect();
    void OnCycleBrush();
    void OnCyclePaint();
    void OnCycleEraser();
    void OnCycleZoom();
    void OnEndOverrideEraser();
    void OnFocusChanged(QWidget* old, QWidget* now);
    void OnOneShotDropperTool();
    void OnUpdateOneShotDropperTool(GUT_CmdUI* pCmdUI);
    void OnApplyTabletPressure();
    void OnUpdateApplyTabletPressure(GUT_CmdUI* pCmdUI);
    // The drawing-tool settings.
    void OnAutoGapDisabled();
    void OnUpdateAutoGapDisabled(GUT_CmdUI* pCmdUI);
    void OnAutoGapSmall();
    void OnUpdateAutoGapSmall(GUT_CmdUI* pCmdUI);
    void OnAutoGapMedium();
    void OnUpdateAutoGapMedium(GUT_CmdUI* pCmdUI);
    void OnAutoGapLarge();
    void OnUpdateAutoGapLarge(GUT_CmdUI* pCmdUI);
    void OnCommandSnapContour();
    void OnUpdateCommandSnapContour(GUT_CmdUI* pCmdUI);
    void OnMergeToTopLayer();
    void OnUpdateMergeToTopLayer(GUT_CmdUI* pCmdUI);
    void OnDrawBehindLayer();
    void OnUpdateDrawBehindLayer(GUT_CmdUI* pCmdUI);
    void OnTransformPanelAndContent();
    void OnUpdateTransformPanelAndContent(GUT_CmdUI* pCmdUI);
    void OnCommandShowHideStroke();
    void OnUpdateCommandShowHideStroke(GUT_CmdUI* pCmdUI);
    void OnAutoSpacingSnapping();
    void OnUpdateAutoSpacingSnapping(GUT_CmdUI* pCmdUI);
    void OnAutoSpacingSnappingMenu();
    void OnUpdateAutoSpacingSnappingMenu(GUT_CmdUI* pCmdUI);
    void OnScapingAutoSnapZero();
    void OnUpdateScapingAutoSnapZero(GUT_CmdUI* pCmdUI);
    void OnScapingAutoSnapSmall();
    void OnUpdateScapingAutoSnapSmall(GUT_CmdUI* pCmdUI);
    void OnScapingAutoSnapMedium();
    void OnUpdateScapingAutoSnapMedium(GUT_CmdUI* pCmdUI);
    void OnScapingAutoSnapLarge();
    void OnUpdateScapingAutoSnapLarge(GUT_CmdUI* pCmdUI);
    void OnAutoAlignmentSnap();
    void OnUpdateAutoAlignmentSnap(GUT_CmdUI* pCmdUI);
    // Page elements, on page levels only.
    void OnCreatePanel();
    void OnUpdateCreatePanel(GUT_CmdUI* pCmdUI);
    void OnCreateBubble();
    void OnUpdateCreateBubble(GUT_CmdUI* pCmdUI);
    // The selection edit commands: they decide the enabled state and hand
    // the work to DT_SelectionUtil, the selection tool or the conversion
    // hooks (DT_SelectionCommandHooks).
    void OnUpdateTransformSelectionCmd(GUT_CmdUI* pCmdUI);
    void OnRotate90Clockwise();
    void OnUpdateRotate90Clockwise(GUT_CmdUI* pCmdUI);
    void OnRotate180();
    void OnUpdateRotate180(GUT_CmdUI* pCmdUI);
    void OnRotate90CounterClockwise();
    void OnUpdateRotate90CounterClockwise(GUT_CmdUI* pCmdUI);
    void OnFlipVertical();
    void OnUpdateFlipVertical(GUT_CmdUI* pCmdUI);
    void OnFlipHorizontal();
    void OnUpdateFlipHorizontal(GUT_CmdUI* pCmdUI);
    void OnSendDownOneLayer();
    void OnUpdateSendDownOneLayer(GUT_CmdUI* pCmdUI);
    void OnSendUpOneLayer();
    void OnUpdateSendUpOneLayer(GUT_CmdUI* pCmdUI);
    void OnSendToBack();
    void OnUpdateSendToBack(GUT_CmdUI* pCmdUI);
    void OnSendToFront();
    void OnUpdateSendToFront(GUT_CmdUI* pCmdUI);
    void OnMergeXLayersTo1();
    void OnUpdateMergeXLayersTo1(GUT_CmdUI* pCmdUI);
    void OnMergeXLayersToN();
    void OnUpdateMergeXLayersToN(GUT_CmdUI* pCmdUI);
    void OnGroupSelection();
    void OnUpdateGroupSelection(GUT_CmdUI* pCmdUI);
    void OnUnGroupSelection();
    void OnUpdateUnGroupSelection(GUT_CmdUI* pCmdUI);
    void OnCommandSmoothSelection();
    void OnUpdateCommandSmoothSelection(GUT_CmdUI* pCmdUI);
    void OnBreakTextApart();
    void OnUpdateBreakTextApart(GUT_CmdUI* pCmdUI);
    void OnCommandPencilToBrush();
    void OnUpdateCommandPencilToBrush(GUT_CmdUI* pCmdUI);
    void OnCommandSoftenEdges();
    void OnUpdateCommandSoftenEdges(GUT_CmdUI* pCmdUI);
    void OnCommandExtractCenterline();
    void OnUpdateCommandExtractCenterline(GUT_CmdUI* pCmdUI);

private:
    class DT_DrawingChangeListener;

    struct ContextEntry
    {
        std::unique_ptr<DT_ToolContext> context;
        std::map<int, CDrawTool*> tools;
    };

    void InitPredefinedTools();
    void DeleteAllTools();
    void CreateTool(ContextEntry& entry, ToolEnum id);
    // The context entry of the current level's kind; 0 for none.
    int CurrentEntryIndex() const;
    ContextEntry* CurrentEntry() const;
    void SelectFromMenu(ToolEnum id);
    void UpdateToolCommand(GUT_CmdUI* cmdUI, ToolEnum id) const;
    bool TextToolTyping() const;
    DT_TypingToolInterface* TextTool() const;
    void RefreshCurrentDrawing();
    void ReestablishTool();
    void InitSelection();
    DT_VectorToolContext* VectorContext() const;
    DT_TextAccess* TextToolAccess(CDrawTool const* tool) const;
    // Brings an empty selection back from its backup.
    void RestoreEmptySelection();
    void ClearSelectionIfAny();
    void InvalidateView() const;
    // Runs a call into a tool; a UT_CommandError it throws drops that call
    // with a debug line.
    void ToolCall(const char* what, std::function<void()> const& call) const;
    void RefreshCommandStates() const;
    void AddCursorFor(CDrawTool& tool, UT_Point const& point);
    // Whether the current level is a vector or a page level.
    bool OnDrawingLevel() const;
    // Lengthens the level's last exposure up to the frame before the
    // current one, so that a new drawing follows it without a gap.
    void ExtendExposureToCurrentFrame(AS_CellIterator const& cells);
    void UpdateToggle(GUT_CmdUI* cmdUI, bool checked, const char* word) const;
    void UpdateSpacingStep(GUT_CmdUI* cmdUI, int spacing) const;
    // The dragged objects at their offset; into a page element, only over
    // one, which is outlined in green.
    void DrawDropPreview(CGraphicOps& ops);

    std::unique_ptr<ContextEntry> m_contexts[5];
    std::unique_ptr<DT_ToolsSettings> m_settings;
    CAnimationSetObj* m_animationSet;
    int m_toolId = eNoTool;
    CDrawTool* m_currentTool = nullptr;
    AS_DopeSheetDrawingObj* m_currentDrawing = nullptr;
    CCanvasViewInterface* m_view = nullptr;
    bool m_inUse = false;
    bool m_blocked = false;
    std::vector<DT_ToolGroup> m_groups;
    DT_CursorManager m_cursorManager;
    bool m_inOverride = false;
    bool m_eraserNear = false;
    bool m_grabKeyboard = false;
    bool m_oneShotDropper = false;
    QTimer* m_eraserTimer = nullptr;
    std::unique_ptr<DT_ShowStroke> m_showStroke;
    std::unique_ptr<DT_DropPreview> m_dropPreview;
    std::unique_ptr<DT_DrawingChangeListener> m_changeListener;
    std::unique_ptr<UndoRedo> m_undoRedo;
};
