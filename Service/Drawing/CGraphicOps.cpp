#include "Service/Drawing/CGraphicOps.h"

#include "Service/Canvas/VS_Canvas.h"
#include "Service/Canvas/VS_GraphicOpsAccess.h"
#include "Service/Compositing/Context/CGraphicOpsRend.h"
#include "Service/Geometry/GR_Point2d.h"
#include "Service/UtilitiesSrv/UT_Rect.h"

namespace {

CGraphicOpsRend* RendOf(CGraphicOpsInteractIntrf* part)
{
    return dynamic_cast<CGraphicOpsRend*>(part);
}

// What the canvas layer, far below, reads and sets of a context.
class CanvasAccess : public VS_GraphicOpsAccess
{
public:
    VS_Canvas* GetVisualCanvas(CGraphicOps const& ops) const override
    {
        return ops.RendPart() ? ops.RendPart()->GetVisualCanvas() : nullptr;
    }
    void SetFlatten(CGraphicOps& ops, bool flatten) const override { ops.SetFlatten(flatten); }
    void WorldToDevice(CGraphicOps const& ops, VS_Vector const& in, VS_Vector& out) const override
    {
        ops.WorldToDevice(in, out);
    }
    void DeviceToWorld(CGraphicOps const& ops, VS_Vector const& in, VS_Vector& out) const override
    {
        ops.DeviceToWorld(in, out);
    }
};

const CanvasAccess g_canvasAccess;
// Installed whenever the context is linked in.
const bool g_canvasAccessInstalled = (VS_GraphicOpsAccess::Install(&g_canvasAccess), true);

} // namespace

CGraphicOps::CGraphicOps()
    : m_rend(RendOf(GraphicOpsAbstrFactory::m_instance->CreateGraphicOpsRend(this)))
{}

CGraphicOps::CGraphicOps(CGraphicOps const& other)
    : m_rend(RendOf(GraphicOpsAbstrFactory::m_instance->CopyGraphicOpsRend(this, other.m_rend)))
{
    CopyValues(other);
}

CGraphicOps& CGraphicOps::operator=(CGraphicOps const& other)
{
    if (this == &other)
        return *this;
    GraphicOpsAbstrFactory::m_instance->CopyGraphicOpsRendValues(m_rend, other.m_rend);
    if (m_rend)
        m_rend->SetOwner(this);
    CopyValues(other);
    return *this;
}

CGraphicOps::~CGraphicOps()
{
    // The factory goes at exit; a context outliving it frees its part itself.
    if (GraphicOpsAbstrFactory::m_instance)
        GraphicOpsAbstrFactory::m_instance->DeleteGraphicOpsRend(m_rend);
    else
        delete m_rend;
}

void CGraphicOps::CopyValues(CGraphicOps const& o)
{
    m_windowTopLeft = o.m_windowTopLeft;
    m_windowBottomRight = o.m_windowBottomRight;
    m_projection = o.m_projection;
    m_view = o.m_view;
    m_model = o.m_model;
    m_flatten = o.m_flatten;
}

void CGraphicOps::SetWindowCoord(UT_Rect const& window)
{
    m_windowTopLeft = UT_Point(window.left, window.top);
    m_windowBottomRight = UT_Point(window.right, window.bottom);
}

void CGraphicOps::GetWindowCoord(UT_Rect& window) const
{
    window = UT_Rect(m_windowTopLeft.x, m_windowTopLeft.y, m_windowBottomRight.x, m_windowBottomRight.y);
}

void CGraphicOps::SetModelMatrix(VS_Matrix const& m)
{
    m_model = m;
    if (m_rend)
        m_rend->SetModelMatrix(m_model);
}

void CGraphicOps::SetViewMatrix(VS_Matrix const& m)
{
    m_view = m;
    if (m_rend)
        m_rend->SetProjectionMatrix(m_view * m_projection);
}

void CGraphicOps::SetProjectionMatrix(VS_Matrix const& m)
{
    m_projection = m;
    if (m_rend)
        m_rend->SetProjectionMatrix(m_view * m_projection);
}

VS_Matrix CGraphicOps::Viewport() const
{
    const float l = float(m_windowTopLeft.x), t = float(m_windowTopLeft.y);
    const float r = float(m_windowBottomRight.x), b = float(m_windowBottomRight.y);
    VS_Matrix m;
    m.Scale((r - l) * 0.5f, (t - b) * 0.5f, 1.0f);
    m.Translate(VS_Vector(l + (r - l) * 0.5f, t + (b - t) * 0.5f, 0.0f));
    return m;
}

VS_Matrix CGraphicOps::ViewportInverse() const
{
    VS_Matrix inverse;
    inverse.MatrixInverse(Viewport());
    return inverse;
}

VS_Matrix CGraphicOps::GetMatrix() const
{
    return m_view * m_projection * Viewport();
}

VS_Matrix CGraphicOps::GetInvMatrix() const
{
    VS_Matrix inverse;
    inverse.MatrixInverse(GetMatrix());
    return inverse;
}

void CGraphicOps::WorldToDevice(VS_Vector const& in, VS_Vector& out) const
{
    out = GetMatrix().TransformVector(in);
}

void CGraphicOps::DeviceToWorld(VS_Vector const& in, VS_Vector& out) const
{
    out = GetInvMatrix().TransformVector(in);
}

void CGraphicOps::ModelToDevice(GR_Vector2d const& in, GR_Vector2d& out) const
{
    (m_model * GetMatrix()).TransformFloatingVector2d(in.x, in.y, &out.x, &out.y);
}

void CGraphicOps::DeviceToUnzoomedNormalizedDevice(GR_Point2d const& in, GR_Point2d& out) const
{
    double x = 0, y = 0;
    ViewportInverse().TransformVector2D(in.x, in.y, &x, &y);
    VS_Matrix grabberInverse;
    if (m_rend)
        grabberInverse.MatrixInverse(m_rend->GetGrabberMatrix());
    grabberInverse.TransformVector2D(x, y, &out.x, &out.y);
}
