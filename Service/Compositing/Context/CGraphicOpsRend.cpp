/*
 * Implements the render part that links a graphics context to a canvas, a renderer adaptor and a
 * view, together with the factory that makes such parts. Matrices sent by the context are stored
 * first and passed on if a canvas is installed; SetVisualCanvas replays the stored ones to a new
 * canvas. New parts take the default adaptor, which is the plain one here until SetDefaultRenderer
 * installs another.
 */
#include "Service/Compositing/Context/CGraphicOpsRend.h"

#include "Service/Canvas/VS_Canvas.h"
#include "Service/Compositing/Context/GR_RendererAdaptor.h"
#include "Service/Compositing/Context/VL_ViewIntrf.h"

namespace {

// Until the renderers install theirs: draws nothing, brackets on the canvas.
class PlainAdaptor : public GR_RendererAdaptor
{
public:
    void DrawVector(CGraphicOps&, GR_Layer const*) override {}
    void DrawImage(CGraphicOps&, BM_QVXBitmap*) override {}
    void DrawImageBoundingBox(CGraphicOps&, BM_QVXBitmap*, VS_RGBA) override {}
    void DrawText(CGraphicOps&, GR_TextLayer const*) override {}
    void DrawPaths(CGraphicOps&, std::vector<GR_BezierPath2d> const&, VS_RGBA const&) override {}
};

// One object shared by all parts that started without an installed default, so its attached canvas
// is the one given in the latest Attach call.
PlainAdaptor g_plainAdaptor;
GR_RendererAdaptor* g_defaultAdaptor = nullptr;

// Constant-initialised, so that contexts made during start-up find it.
GraphicOpsRendFactory g_factory;

} // namespace

// The address of a static object is a constant, so this pointer is set before any dynamic
// initialiser runs.
GraphicOpsAbstrFactory* GraphicOpsAbstrFactory::m_instance = &g_factory;

CGraphicOpsInteractIntrf::~CGraphicOpsInteractIntrf() = default;
VL_ViewIntrf::~VL_ViewIntrf() = default;

// The default adaptor is looked up once, here; a later SetDefaultRenderer does not change parts
// that already exist.
CGraphicOpsRend::CGraphicOpsRend(CGraphicOps* owner)
    : m_owner(owner)
    , m_adaptor(DefaultRenderer())
{}

// The other part must not be null. Both parts then refer to the same canvas, and nothing is
// attached or sent to it here.
CGraphicOpsRend::CGraphicOpsRend(CGraphicOps* owner, CGraphicOpsRend const* other)
    : m_owner(owner)
    , m_adaptor(other->m_adaptor)
    , m_view(other->m_view)
    , m_visualCanvas(other->m_visualCanvas)
    , m_offlineRendering(other->m_offlineRendering)
    , m_model(other->m_model)
    , m_viewProjection(other->m_viewProjection)
{}

CGraphicOpsRend& CGraphicOpsRend::operator=(CGraphicOpsRend const& other)
{
    if (this == &other)
        return *this;
    m_owner = other.m_owner;
    m_adaptor = other.m_adaptor;
    m_view = other.m_view;
    m_visualCanvas = other.m_visualCanvas;
    m_offlineRendering = other.m_offlineRendering;
    m_model = other.m_model;
    m_viewProjection = other.m_viewProjection;
    return *this;
}

CGraphicOpsRend::~CGraphicOpsRend() = default;

// Stored even without a canvas, because SetVisualCanvas reads the stored matrix when one is
// installed.
void CGraphicOpsRend::SetModelMatrix(VS_Matrix const& matrix)
{
    m_model = matrix;
    if (m_visualCanvas)
        m_visualCanvas->SetModelMatrix(matrix);
}

void CGraphicOpsRend::SetProjectionMatrix(VS_Matrix const& matrix)
{
    m_viewProjection = matrix;
    if (m_visualCanvas)
        m_visualCanvas->SetProjectionMatrix(matrix);
}

// Shares one stored matrix with SetProjectionMatrix, so whichever of the two is called last wins.
void CGraphicOpsRend::SetViewMatrix(VS_Matrix const& matrix)
{
    SetProjectionMatrix(matrix);
}

VS_Matrix CGraphicOpsRend::GetGrabberMatrix() const
{
    return m_view ? m_view->GetGrabberMatrix() : VS_Matrix();
}

VL_ViewType::ViewType CGraphicOpsRend::CurrentViewType() const
{
    return m_view ? m_view->GetViewType() : VL_ViewType::eNone;
}

VS_Canvas* CGraphicOpsRend::SetVisualCanvas(VS_Canvas* canvas)
{
    VS_Canvas* previous = m_visualCanvas;
    m_visualCanvas = canvas;
    // Runs for a null canvas too, so that removing the canvas also detaches the adaptor instead of
    // leaving it with the old pointer.
    if (m_adaptor)
        m_adaptor->Attach(canvas);
    if (canvas) {
        // The canvas may have been used with other matrices before, so both are sent again. A
        // caller that puts the returned canvas back through this method gets the same refresh.
        canvas->SetProjectionMatrix(m_viewProjection);
        canvas->SetModelMatrix(m_model);
    }
    return previous;
}

GR_RendererAdaptor* CGraphicOpsRend::DefaultRenderer()
{
    return g_defaultAdaptor ? g_defaultAdaptor : &g_plainAdaptor;
}

GR_RendererAdaptor* CGraphicOpsRend::SetDefaultRenderer(GR_RendererAdaptor* adaptor)
{
    GR_RendererAdaptor* previous = g_defaultAdaptor;
    g_defaultAdaptor = adaptor;
    return previous;
}

GraphicOpsAbstrFactory::~GraphicOpsAbstrFactory()
{
    m_instance = nullptr;
}

CGraphicOpsInteractIntrf* GraphicOpsRendFactory::CreateGraphicOpsRend(CGraphicOps* owner)
{
    return new CGraphicOpsRend(owner);
}

CGraphicOpsInteractIntrf* GraphicOpsRendFactory::CopyGraphicOpsRend(CGraphicOps* owner, CGraphicOpsInteractIntrf* other)
{
    // The cast yields null for a null pointer as well as for another implementation; either way
    // the owner gets a fresh part with the defaults.
    if (auto const* source = dynamic_cast<CGraphicOpsRend const*>(other))
        return new CGraphicOpsRend(owner, source);
    return new CGraphicOpsRend(owner);
}

void GraphicOpsRendFactory::CopyGraphicOpsRendValues(CGraphicOpsInteractIntrf* target,
                                                     CGraphicOpsInteractIntrf const* source)
{
    auto* to = dynamic_cast<CGraphicOpsRend*>(target);
    auto const* from = dynamic_cast<CGraphicOpsRend const*>(source);
    // Unless both are CGraphicOpsRend the target stays as it was. The assignment also overwrites
    // the target's owner with the source's.
    if (to && from)
        *to = *from;
}

void GraphicOpsRendFactory::DeleteGraphicOpsRend(CGraphicOpsInteractIntrf* part)
{
    // The interface's virtual destructor lets the derived part be deleted through this pointer.
    delete part;
}
