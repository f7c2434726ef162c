#pragma once

// The drawing-tool tests' rig: a project of one scene holding a vector
// level "Ink" (drawings A and B), a bitmap level "Paper", a peg "Move", a
// sound level "Voice" and a media-link level "Clip";
// the global cell iterator on a chosen cell; a drawing-tool manager over it,
// twinned with a stand-in scene-planning manager; a fake drawing view over a
// recording canvas and an offscreen widget; a fake application; a recording
// cursor manager; preferences in a folder of their own; and recording tools
// for every tool id, made through the manager's creator seam. Input goes in
// through the manager's entry points.

#include "GUI/ToolFramework/CCanvasViewInterface.h"
#include "GUI/ToolFramework/CDrawTool.h"
#include "GUI/ToolFramework/CVNAppCommandInterface.h"
#include "GUI/ToolFramework/DT_DrawingToolManager.h"
#include "Service/Compositing/CCanvas.h"
#include "Service/Drawing/CGraphicOps.h"
#include "TestSupport/Canvas/RecordingCanvas.h"

#include <QTemporaryDir>
#include <QWidget>

#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class CAnimationSetObj;
class CPenStyle;
class DT_ToolContext;

namespace ToolTests {

// How a recording tool of one id behaves.
struct ToolSpec
{
    int features = CDrawTool::ePageObjects;
    bool lockAware = false;
    bool coalescing = true;
    // Whether the tool holds a selection.
    bool selection = false;
    RM_CursorManagerInterface::Cursor cursor = RM_CursorManagerInterface::eArrow;
};

// Logs every call as "<id>:<call>" into the rig's log, and the context it
// was made for.
class RecordingTool : public CDrawTool
{
public:
    RecordingTool(DT_ToolContext& context, int id, ToolSpec const& spec, std::vector<std::string>& log);

    void OnLButtonDown(PL_Keyboard::Flags, UT_Point const& point, float pressure) override;
    void OnLButtonUp(PL_Keyboard::Flags, UT_Point const& point) override;
    void OnMouseMove(PL_Keyboard::Flags, UT_Point const* points, float const* pressures, unsigned count) override;
    void OnLButtonDblClk(PL_Keyboard::Flags, UT_Point const& point) override;
    void OnRButtonUp(PL_Keyboard::Flags, UT_Point const& point) override;
    void ResetTool() override;
    void ActivateTool() override;
    bool OnKeyUp(PL_Keyboard::Key key) override;
    bool OnKeyDown(PL_Keyboard::Key key, bool autoRepeat) override;
    void Draw(CGraphicOps&) override;
    RM_CursorManagerInterface::Cursor GetCursor(UT_Point const&) override { return m_spec.cursor; }
    bool IsSupportingFeature(Feature features) const override { return (features & m_spec.features) == features; }
    bool LockedDrawingAware() const override { return m_spec.lockAware; }
    bool toolNeedsCoalescing() const override { return m_spec.coalescing; }
    bool SelectionExist() const override { return m_spec.selection; }
    // Logs "pen <maximum>".
    void SetPenStyle(CPenStyle const& pen, OB_PenStyleUpdateData const&) const override;
    // Logs "element <style id>".
    void SetElementStyle(UT_Id const& style, OB_ElementStyleUpdateData const&) const override;
    // Logs "font <property>".
    void SetFontProperties(OB_FontPropUpdateData const& data) override;

    int Id() const { return m_id; }
    // The pressures of the last move, as the tool received them.
    std::vector<float> lastPressures;

protected:
    void Log(std::string const& call);

private:
    int m_id;
    ToolSpec m_spec;
    std::vector<std::string>& m_log;
};

// The text tool: typing and the keyed handler.
class RecordingTextTool : public RecordingTool, public DT_TypingToolInterface
{
public:
    using RecordingTool::RecordingTool;
    bool isTyping() const override { return typing; }
    bool OnKeyDown(PL_Keyboard::Key key, bool autoRepeat, UT_String const& text) override;
    using RecordingTool::OnKeyDown;

    bool typing = false;
};

// Installs a recording creator for every tool id: each made tool logs into
// log, each creation is noted in created as "<entry>:<id>".
void InstallRecordingCreators(std::map<int, ToolSpec>& specs, std::vector<std::string>& created,
                              std::vector<std::string>& log);

// Recording tools for every id while it lives, for programs whose managers
// are made elsewhere (the whole-program tests).
class RecordingToolSet
{
public:
    RecordingToolSet()
    {
        InstallRecordingCreators(specs, created, log);
        s_instance = this;
    }
    ~RecordingToolSet()
    {
        DT_DrawingToolManager::ClearToolCreators();
        s_instance = nullptr;
    }
    // The set installed now, or null.
    static RecordingToolSet* Instance() { return s_instance; }
    // The recording tools back in place of the program's own, which a
    // whole-program story installed.
    static void Reinstall() { InstallRecordingCreators(s_instance->specs, s_instance->created, s_instance->log); }
    RecordingToolSet(RecordingToolSet const&) = delete;
    RecordingToolSet& operator=(RecordingToolSet const&) = delete;

    std::map<int, ToolSpec> specs;
    std::vector<std::string> created;
    std::vector<std::string> log;

private:
    static inline RecordingToolSet* s_instance = nullptr;
};

// A button press and its release at a device point, through the manager's
// routing, as the drawing view sends them.
bool PressOn(DT_ToolManager& manager, int x, int y);
bool ReleaseOn(DT_ToolManager& manager, int x, int y);

class FakeView : public CDrawingViewInterface
{
public:
    FakeView();
    ~FakeView() override;

    VL_View* GetViewParameters() override { return viewParameters; }
    void InvalidateCanvas() override { ++invalidations; }
    CCanvas* GetCanvas() override { return &canvas; }
    CGraphicOps* GetGrOps() override { return &ops; }
    VS_PickingCanvas* GetVisualPickingCanvas() override { return nullptr; }
    PL_Window GetWindow() override { return PL_Window(&widget); }
    DT_OverlayWindow* CreateOverlayWindow() override { return nullptr; }
    DT_OverlayWindow* GetOverlayWindow() override { return nullptr; }
    DT_OverlayWindow* CreateTemporaryOverlayWindow() override { return overlay; }
    void ReleaseOverlayWindow() override {}
    CCanvasView* GetCanvasView() override { return nullptr; }

    QWidget widget;
    RecordingCanvas surface;
    CCanvas canvas;
    CGraphicOps ops;
    // Not owned; none unless a test gives one.
    VL_View* viewParameters = nullptr;
    // Not owned; none unless a test gives one.
    DT_OverlayWindow* overlay = nullptr;
    int invalidations = 0;
};

class FakeApp : public CVNAppCommandInterface
{
public:
    CCanvasViewInterface* CanvasWndWithFocus() override { return focusView; }
    bool XSheetInFocus() override { return xsheetFocus; }
    bool DrawingViewInFocus() override { return drawingFocus; }
    void EnableTabletContext(bool) override {}
    void RefreshAllEditors(CCanvasViewInterface*) override { ++refreshes; }
    DT_ToolManager* GetCurrentToolManager() override { return nullptr; }
    DT_DrawingToolManager* GetDrawingToolManager() override { return manager; }
    UT_Progress* GetSoftenEdgesPars(int&, int&, bool& accepted) override
    {
        accepted = false;
        return nullptr;
    }
    bool InPlayback() override { return playback; }
    bool LibraryIsVisible() override { return false; }
    void DynamicToolProperties(bool text, int tool) override { dynamicTools.push_back({text, tool}); }

    CCanvasViewInterface* focusView = nullptr;
    bool xsheetFocus = false;
    bool drawingFocus = true;
    bool playback = false;
    int refreshes = 0;
    DT_DrawingToolManager* manager = nullptr;
    std::vector<std::pair<bool, int>> dynamicTools;
};

class RecordingCursors : public RM_CursorManagerInterface
{
public:
    void ChangeCursor(Cursor cursor, PL_Window const&) override { set.push_back(cursor); }
    void ChangeCursor(Cursor cursor, QWidget*) override { set.push_back(cursor); }
    std::unique_ptr<GUT_WaitCursorInterface> SetWaitCursor() override { return std::make_unique<GUT_WaitCursor>(); }

    std::vector<Cursor> set;
};

// The scene-planning twin.
class StubSceneManager : public DT_ToolManager
{
public:
    StubSceneManager()
        : DT_ToolManager("ScenePlanningToolManager")
    {}
    int GetCurrentToolIdentifier() const override { return 0; }
    bool OnKeyUp(PL_Keyboard::Key) override { return false; }
    bool OnKeyDown(PL_Keyboard::Key, bool, UT_String const&) override { return false; }
    bool HandleToolMessage(DrawingViewToolMessage, PL_Keyboard::Flags, UT_Point const*, float*, int,
                           PL_Window const&) override
    {
        return false;
    }
    void ResetCurrentTool() override {}
    void SetCurrentCursor(UT_Point const&) override {}
    void OnInteractivePlaybackStart() override {}
    void OnInteractivePlaybackStop() override {}
    bool currentToolNeedsCoalescing() const override { return true; }
};

// Sets the core configuration to the product's values and keeps the
// preferences in a folder of their own while it lives.
class ToolEnvironment
{
public:
    ToolEnvironment();
    ~ToolEnvironment();
    ToolEnvironment(ToolEnvironment const&) = delete;
    ToolEnvironment& operator=(ToolEnvironment const&) = delete;

    // A new program run over the same preference folder.
    static void RestartPreferences();

private:
    QTemporaryDir m_folder;
};

struct MovePoint
{
    int x, y;
    float pressure = 1.0f;
};

class ToolRig
{
public:
    // Builds everything but the manager, which Build makes: tests change
    // the configuration or the tool specs in between.
    ToolRig();
    ~ToolRig();
    ToolRig(ToolRig const&) = delete;
    ToolRig& operator=(ToolRig const&) = delete;

    void Build();
    DT_DrawingToolManager& Manager() { return *m_manager; }
    StubSceneManager& Twin() { return m_twin; }
    CAnimationSetObj& Project() { return *m_project; }

    // The current cell: a level by name ("Ink", "Paper", "Move", "Voice",
    // "Clip") at a
    // frame, or no level. Tells the observers of the current cell.
    void SelectLevel(std::string const& name, int frame = 0);
    void SelectNoLevel();
    void LockCurrentDrawing(bool locked);

    bool Down(int x, int y, float pressure = 1.0f);
    bool Move(std::initializer_list<MovePoint> points);
    bool Up(int x, int y);
    bool DoubleClick(int x, int y);
    bool Key(int key, UT_String const& text = UT_String());
    bool KeyUp(int key);
    // Holds the modifiers on the shown widget (Qt::KeyboardModifiers),
    // or releases them all with none.
    void Hold(int modifiers);
    void HoldSpace(bool down);

    // The recording tool of an id in a context entry (1 vector, 2 bitmap,
    // 3 sound, 4 media), or null.
    RecordingTool* Tool(int entry, int id) const;
    RecordingTool* Current() const;

    std::map<int, ToolSpec> specs;
    // Run by Build after the recording creators went in: real tools
    // installed here replace the recording ones of their ids.
    std::function<void()> installTools;
    // Ids left to the manager's own tools: no recording creator for them.
    std::set<int> frameworkTools;
    // Every creator call, as "<entry>:<id>".
    std::vector<std::string> created;
    std::vector<std::string> log;
    ToolEnvironment environment;
    FakeApp app;
    RecordingCursors cursors;
    FakeView view;

private:
    void InstallCreators();

    std::unique_ptr<CAnimationSetObj> m_project;
    StubSceneManager m_twin;
    std::unique_ptr<DT_DrawingToolManager> m_manager;
    CVNAppCommandInterface* m_previousApp = nullptr;
    RM_CursorManagerInterface* m_previousCursors = nullptr;
    int m_held = 0;
    bool m_space = false;
};

} // namespace ToolTests
