#include "TestSupport/ScenePlanning/ScenePlanningTestSupport.h"

#include "GUI/ScenePlanning/Tools/SP_PickableObject.h"
#include "Service/Compositing/VL_View.h"
#include "Service/UtilitiesSrv/UT_Rect.h"

namespace ScenePlanningTests {

namespace {

// Any number other than 2 or 3 gives the camera projection.
std::unique_ptr<VL_View> MakeProjection(int viewType)
{
    switch (viewType) {
    case 2:
        return std::make_unique<VL_SideView>();
    case 3:
        return std::make_unique<VL_TopView>();
    default:
        return std::make_unique<VL_CameraView>();
    }
}

std::string At(UT_Point const& point)
{
    return "(" + std::to_string(point.x) + "," + std::to_string(point.y) + ")";
}

} // namespace

// The log is held by reference, so it must outlive the view.
FakeSceneView::FakeSceneView(std::string name, int viewType, std::vector<std::string>& log)
    : m_name(std::move(name))
    , m_log(log)
    , m_view(MakeProjection(viewType))
{}

// Defined here because the header only forward-declares the types held by unique_ptr, and deleting
// them needs their full definitions.
FakeSceneView::~FakeSceneView() = default;

void FakeSceneView::UseGraphics(int width, int height)
{
    m_ops = std::make_unique<CGraphicOps>();
    // The window rectangle is set before the projection sets up the context, so the setup meets a
    // context that already has its size.
    m_ops->SetWindowCoord(UT_Rect(0, 0, width, height));
    m_view->SetupGraphicOps(*m_ops, 0);
    m_canvas = std::make_unique<CCanvas>();
}

PL_Window FakeSceneView::GetWindow()
{
    return PL_Window();
}

SP_PickableObject* FakeSceneView::PerformPicking(UT_Point const& point, bool)
{
    pickedAt.push_back(point);
    // The view keeps ownership; the pointer dies with the view or at the next SetPicked.
    return m_picked.get();
}

void FakeSceneView::SetPicked(std::unique_ptr<SP_PickableObject> picked)
{
    m_picked = std::move(picked);
}

void RecordingSceneTool::OnLButtonDown(SP_ToolContext&, PL_Keyboard::Flags, UT_Point const& point, float)
{
    Log("down" + At(point));
}

void RecordingSceneTool::OnLButtonUp(SP_ToolContext&, PL_Keyboard::Flags, UT_Point const& point)
{
    Log("up" + At(point));
}

void RecordingSceneTool::OnMouseMove(SP_ToolContext&, PL_Keyboard::Flags, UT_Point const* points, float const*,
                                     unsigned count)
{
    // The newest sample is the last one, so count must be at least 1. Three samples ending at
    // (4,5) log "move3(4,5)".
    Log("move" + std::to_string(count) + At(points[count - 1]));
}

bool RecordingSceneTool::OnKeyDown(SP_ToolContext&, PL_Keyboard::Key, bool)
{
    Log("keyDown");
    return keyHandled;
}

bool RecordingSceneTool::OnKeyUp(SP_ToolContext&, PL_Keyboard::Key)
{
    Log("keyUp");
    return keyHandled;
}

} // namespace ScenePlanningTests
