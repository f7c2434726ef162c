#pragma once

// Fakes for the tests of the scene-planning tools: scene views over the real
// projections that log their redraws and answer picking with a chosen
// object, scene tools that log every call, and a timeline handler that logs
// the motion-capture calls.

#include "GUI/ScenePlanning/TL_TimelineCommHandlerQTIntr.h"
#include "GUI/ScenePlanning/Tools/CSceneViewInterface.h"
#include "GUI/ScenePlanning/Tools/SP_CanvasTool.h"
#include "Service/Compositing/CCanvas.h"
#include "Service/Drawing/CGraphicOps.h"

#include <memory>
#include <string>
#include <vector>

class SP_PickableObject;
class VL_View;

namespace ScenePlanningTests {

// A camera (1), side (2) or top (3) view that logs "<name>:invalidate".
class FakeSceneView : public CSceneViewInterface
{
public:
    FakeSceneView(std::string name, int viewType, std::vector<std::string>& log);
    ~FakeSceneView() override;

    VL_View* GetViewParameters() override { return m_view.get(); }
    void InvalidateCanvas() override { m_log.push_back(m_name + ":invalidate"); }
    CCanvas* GetCanvas() override { return m_canvas.get(); }
    CGraphicOps* GetGrOps() override { return m_ops.get(); }
    VS_PickingCanvas* GetVisualPickingCanvas() override { return nullptr; }
    PL_Window GetWindow() override;
    DT_OverlayWindow* CreateOverlayWindow() override { return nullptr; }
    DT_OverlayWindow* GetOverlayWindow() override { return nullptr; }
    DT_OverlayWindow* CreateTemporaryOverlayWindow() override { return nullptr; }
    void ReleaseOverlayWindow() override {}
    CCanvasView* GetCanvasView() override { return nullptr; }

    // Answers the object last given, which the view keeps.
    SP_PickableObject* PerformPicking(UT_Point const& point, bool nearby) override;
    void SetPicked(std::unique_ptr<SP_PickableObject> picked);
    // Logs "<name>:validate".
    void ValidatePosition() override { m_log.push_back(m_name + ":validate"); }
    // Gives the view a drawing context over a window of the size, set up
    // for its projection at frame 0, and a canvas; without this call both
    // are null.
    void UseGraphics(int width, int height);
    std::vector<UT_Point> pickedAt;

private:
    std::string m_name;
    std::vector<std::string>& m_log;
    std::unique_ptr<VL_View> m_view;
    std::unique_ptr<SP_PickableObject> m_picked;
    std::unique_ptr<CGraphicOps> m_ops;
    std::unique_ptr<CCanvas> m_canvas;
};

// Logs "<id>:<call>" with the points of mouse calls, "(x,y)", a move's
// sample count and its newest point.
class RecordingSceneTool : public SP_CanvasTool
{
public:
    RecordingSceneTool(int id, std::vector<std::string>& log, bool threshold = true)
        : m_id(id)
        , m_log(log)
        , m_threshold(threshold)
    {}

    void OnEnterTool() override { Log("enter"); }
    void OnExitTool() override { Log("exit"); }
    void OnEnterOverride() override { Log("enterOverride"); }
    void OnExitOverride() override { Log("exitOverride"); }
    void OnLButtonDown(SP_ToolContext&, PL_Keyboard::Flags, UT_Point const& point, float) override;
    void OnLButtonUp(SP_ToolContext&, PL_Keyboard::Flags, UT_Point const& point) override;
    void OnMouseMove(SP_ToolContext&, PL_Keyboard::Flags, UT_Point const* points, float const*,
                     unsigned count) override;
    void OnLButtonDblClk(SP_ToolContext&, PL_Keyboard::Flags, UT_Point const&) override { Log("dblclk"); }
    void OnRButtonUp(SP_ToolContext&, PL_Keyboard::Flags, UT_Point const&) override { Log("rup"); }
    bool OnKeyDown(SP_ToolContext&, PL_Keyboard::Key, bool) override;
    bool OnKeyUp(SP_ToolContext&, PL_Keyboard::Key) override;
    bool InInteractiveMode() override { return interactive; }
    void ResetTool(SP_ToolContext&) override { Log("reset"); }
    bool NeedThresholdOnMouseMove() const override { return m_threshold; }
    bool GetDisableBoneTransforms() override { return disableBones; }

    bool interactive = false;
    bool keyHandled = false;
    bool disableBones = false;

private:
    void Log(std::string const& call) { m_log.push_back(std::to_string(m_id) + ":" + call); }

    int m_id;
    std::vector<std::string>& m_log;
    bool m_threshold;
};

class RecordingTimelineHandler : public TL_TimelineCommHandlerQTIntr
{
public:
    void OnDelete() override { log.push_back("delete"); }
    bool IsDeletePossible() override { return false; }
    void OnSelectAll() override { log.push_back("selectAll"); }
    void OnDeselectAll() override { log.push_back("deselectAll"); }
    void OnUpdateDeselectAll(GUT_CmdUI*) override {}
    void OnMotionCaptureStart() override { log.push_back("captureStart"); }
    void OnMotionCaptureEnd() override { log.push_back("captureEnd"); }
    void OnMotionCaptureFrame(int frame) override { log.push_back("captureFrame " + std::to_string(frame)); }
    std::vector<std::string> log;
};

} // namespace ScenePlanningTests
