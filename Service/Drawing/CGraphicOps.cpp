/*
 * Converts points, vectors, lengths and boxes between model, world and device space for drawing
 * code, and turns colour ids or packed colours into canvas colours. The setters store an input
 * matrix or the window and mark what depends on it as stale; a conversion then rebuilds just the
 * cached matrices it needs, each update first calling the updates it builds on. Model, view and
 * projection changes also go at once to the render part, which does not wait for a conversion.
 * Colours take a separate path, from the attached palettes through the installed transform. At
 * load time the code also installs the accessor through which the canvas layer reaches a context.
 */
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/GR_CanvasMatrix.h"

#include "Service/Canvas/VS_Canvas.h"
#include "Service/Canvas/VS_GraphicOpsAccess.h"
#include "Service/Canvas/VS_RGBA.h"
#include "Service/Color/CM_PaletteList.h"
#include "Service/Compositing/Context/CGraphicOpsRend.h"
#include "Service/Drawing/GR_PickingColorTransform.h"
#include "Service/Geometry/GR_Box2d.h"
#include "Service/Geometry/GR_Matrix2x3.h"
#include "Service/Geometry/GR_VisualColorTransform.h"
#include "Service/UtilitiesSrv/UT_Rect.h"

#include <algorithm>
#include <cmath>

namespace {

// The unit diagonal whose image measures lengths.
const VS_Vector kUnitDiagonal(0.70710677f, 0.70710677f, 0.0f);

// The discretisation scale never exceeds this many samples per model unit.
constexpr double kMaxDiscretizationScale = 4.0;

// The products are taken in double, so squaring the float components loses no precision before the
// root.
double Length(VS_Vector const& v)
{
    return std::sqrt(double(v.x) * v.x + double(v.y) * v.y + double(v.z) * v.z);
}

// The depth of the result is dropped. The input depth matters only where the matrix mixes z into x
// or y, which is why DeviceToModel passes one and the other callers leave it at zero.
GR_Point2d Apply(VS_Matrix const& m, double x, double y, float z = 0.0f)
{
    const VS_Vector v = m.TransformVector(VS_Vector(float(x), float(y), z));
    return GR_Point2d(v.x, v.y);
}

// The bounding box of the four converted corners.
template <class Convert>
void ConvertBox(GR_Box2d const& in, GR_Box2d& out, Convert convert)
{
    // Two opposite corners are not enough once the matrix rotates. Turned by 45 degrees, the box
    // (0,0)-(2,2) has its min and max at (0,0) and (0,2.83), a box of no width; the other two
    // corners give it its real width of 2.83.
    const GR_Point2d corners[4] = {in.m_min, in.m_max, GR_Point2d(in.m_min.x, in.m_max.y),
                                   GR_Point2d(in.m_max.x, in.m_min.y)};
    // Reset only after the corners have been copied out, so a caller may pass the same box as
    // input and output.
    out = GR_Box2d();
    for (GR_Point2d const& corner : corners) {
        GR_Point2d p;
        convert(corner, p);
        out.Add(p, GR_Constants::kClosed);
    }
}

// Gives null when the factory's part is of another type or is null itself, hence the tests of
// m_rend before it is used.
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

// Must stay above the flag below: statics in one source file are initialised in order of
// declaration, so the object is ready before its address is installed.
const CanvasAccess g_canvasAccess;
// Installed whenever the context is linked in.
const bool g_canvasAccessInstalled = (VS_GraphicOpsAccess::Install(&g_canvasAccess), true);

} // namespace

// Places the six planar values for row vectors, x' = a*x + c*y + tx and y' = b*x + d*y + ty, with
// the translation in elements 12 and 13. The other elements keep what the default constructor gave
// them.
VS_Matrix ToVSMatrix(GR_Matrix2x3 const& t)
{
    VS_Matrix m;
    m.m[0] = float(t.a);
    m.m[1] = float(t.b);
    m.m[4] = float(t.c);
    m.m[5] = float(t.d);
    m.m[12] = float(t.tx);
    m.m[13] = float(t.ty);
    return m;
}

// The factory must exist before the first context is built. It receives this context while the
// matrices are still unconstructed, so it may keep the pointer but must not read them through it.
CGraphicOps::CGraphicOps()
    : m_rend(RendOf(GraphicOpsAbstrFactory::m_instance->CreateGraphicOpsRend(this)))
    , m_colorTransform(&GR_GraphicNormalColorTransform::GetDefault())
{}

// The new context gets a render part of its own, made from the other's, because the destructor
// frees the part and two contexts must not share one.
CGraphicOps::CGraphicOps(CGraphicOps const& other)
    : GR_ColorResolverInterface(other)
    , m_rend(RendOf(GraphicOpsAbstrFactory::m_instance->CopyGraphicOpsRend(this, other.m_rend)))
    , m_colorTransform(other.m_colorTransform)
{
    CopyValues(other);
}

CGraphicOps& CGraphicOps::operator=(CGraphicOps const& other)
{
    if (this == &other)
        return *this;
    // The owner is set after the values are copied, so the part points at this context whatever
    // the copy did to it. Self-assignment has already returned by then.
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

// Copies everything but the render part, which the callers handle. The dirty bits and the cached
// matrices must travel together: clean bits without their matrices would make the conversions use
// stale results. A new member has to be added here, or copies will silently miss it. Pointers are
// copied as they are, so both contexts refer to the same palettes, deformation and slot contents.
void CGraphicOps::CopyValues(CGraphicOps const& o)
{
    m_pickMode = o.m_pickMode;
    m_drawingMode = o.m_drawingMode;
    m_outlineMode = o.m_outlineMode;
    m_reverseOrder = o.m_reverseOrder;
    m_renderPass = o.m_renderPass;
    m_dirty = o.m_dirty;
    m_windowTopLeft = o.m_windowTopLeft;
    m_windowBottomRight = o.m_windowBottomRight;
    m_viewport = o.m_viewport;
    m_viewportInverse = o.m_viewportInverse;
    m_projection = o.m_projection;
    m_view = o.m_view;
    m_model = o.m_model;
    m_modelInverse = o.m_modelInverse;
    m_worldToDevice = o.m_worldToDevice;
    m_deviceToWorld = o.m_deviceToWorld;
    m_modelToDevice = o.m_modelToDevice;
    m_deviceToModel = o.m_deviceToModel;
    m_colorTransform = o.m_colorTransform;
    m_palettes = o.m_palettes;
    m_sceneId = o.m_sceneId;
    m_discretizationScale = o.m_discretizationScale;
    m_modelOriginInDevice = o.m_modelOriginInDevice;
    std::copy(std::begin(o.m_rendererFlags), std::end(o.m_rendererFlags), m_rendererFlags);
    m_flatten = o.m_flatten;
    m_linesFollowShape = o.m_linesFollowShape;
    m_deformableShading = o.m_deformableShading;
    m_deformation = o.m_deformation;
    m_discretizeAndShade = o.m_discretizeAndShade;
    std::copy(std::begin(o.m_rendererSlots), std::end(o.m_rendererSlots), m_rendererSlots);
}

void CGraphicOps::SetWindowCoord(UT_Rect const& window)
{
    m_windowTopLeft = UT_Point(window.left, window.top);
    m_windowBottomRight = UT_Point(window.right, window.bottom);
    // Everything but the model inverse depends on the window, so that one bit keeps its state.
    // With all caches clean, m_dirty goes from 0x00 to 0xFB.
    m_dirty = std::uint8_t(0xFF & ~kModelInverse) | (m_dirty & kModelInverse);
}

void CGraphicOps::GetWindowCoord(UT_Rect& window) const
{
    window = UT_Rect(m_windowTopLeft.x, m_windowTopLeft.y, m_windowBottomRight.x, m_windowBottomRight.y);
}

void CGraphicOps::SetModelMatrix(VS_Matrix const& m)
{
    m_model = m;
    // The world and viewport caches do not involve the model matrix and stay valid, so drawing
    // many objects under one view rebuilds only the model part.
    m_dirty |= kModelInverse | kModelToDevice | kDeviceToModel | kDiscretization;
    if (m_rend)
        m_rend->SetModelMatrix(m_model);
}

void CGraphicOps::TransformModel(GR_Matrix2x3 const& t)
{
    // Goes through SetModelMatrix so that the caches and the render part follow. If the model
    // moves by (10,0) and t doubles, the point (1,0) goes to (2,0) and then (12,0); the opposite
    // order would give (22,0).
    SetModelMatrix(ToVSMatrix(t) * m_model);
}

// The render part takes view and projection as one product, so a change to either sends both
// again.
void CGraphicOps::SetViewMatrix(VS_Matrix const& m)
{
    m_view = m;
    m_dirty |= kWorldToDevice | kDeviceToWorld | kModelToDevice | kDeviceToModel | kDiscretization;
    if (m_rend)
        m_rend->SetProjectionMatrix(m_view * m_projection);
}

void CGraphicOps::SetProjectionMatrix(VS_Matrix const& m)
{
    m_projection = m;
    m_dirty |= kWorldToDevice | kDeviceToWorld | kModelToDevice | kDeviceToModel | kDiscretization;
    if (m_rend)
        m_rend->SetProjectionMatrix(m_view * m_projection);
}

CGraphicOps::Window CGraphicOps::GetWindow() const
{
    Window w;
    w.left = float(m_windowTopLeft.x);
    w.top = float(m_windowTopLeft.y);
    w.right = float(m_windowBottomRight.x);
    w.bottom = float(m_windowBottomRight.y);
    w.cx = w.left + (w.right - w.left) * 0.5f;
    w.cy = w.top + (w.bottom - w.top) * 0.5f;
    return w;
}

// Scales first, then moves to the window centre; the negative y factor turns y up into y down. For
// a window from (0,0) to (200,100) the factors are 100 and -50 and the centre is (100,50), so
// (1,1) lands on (200,0), the top right corner.
void CGraphicOps::UpdateViewport() const
{
    if (!IsDirty(kViewport))
        return;
    const Window w = GetWindow();
    m_viewport.IdentityMatrix();
    m_viewport.Scale((w.right - w.left) * 0.5f, (w.top - w.bottom) * 0.5f, 1.0f);
    m_viewport.Translate(VS_Vector(w.cx, w.cy, 0.0f));
    Clean(kViewport);
}

// Undoes UpdateViewport step by step in reverse order: (200,0) in that window becomes (100,-50)
// after the move and (1,1) after scaling by 0.01 and -0.02. The window must have a width and a
// height, since both are divisors.
void CGraphicOps::UpdateViewportInverse() const
{
    if (!IsDirty(kViewportInverse))
        return;
    const Window w = GetWindow();
    m_viewportInverse.IdentityMatrix();
    m_viewportInverse.Translate(VS_Vector(-w.cx, -w.cy, 0.0f));
    m_viewportInverse.Scale(2.0f / (w.right - w.left), -2.0f / (w.bottom - w.top), 1.0f);
    Clean(kViewportInverse);
}

void CGraphicOps::UpdateModelInverse() const
{
    if (!IsDirty(kModelInverse))
        return;
    // A singular model matrix keeps the previous inverse.
    m_modelInverse.MatrixInverse(m_model);
    // The bit is cleared whether or not the matrix could be inverted, so the next attempt comes
    // with the next SetModelMatrix.
    Clean(kModelInverse);
}

void CGraphicOps::UpdateWorldToDevice() const
{
    if (!IsDirty(kWorldToDevice))
        return;
    UpdateViewport();
    m_worldToDevice = m_view * m_projection * m_viewport;
    Clean(kWorldToDevice);
}

void CGraphicOps::UpdateDeviceToWorld() const
{
    if (!IsDirty(kDeviceToWorld))
        return;
    UpdateViewportInverse();
    VS_Matrix projectionInverse, viewInverse;
    projectionInverse.MatrixInverse(m_projection);
    viewInverse.MatrixInverse(m_view);
    // The inverse of a product is the product of the inverses in reverse order, so the viewport,
    // applied last on the way out, is undone first.
    m_deviceToWorld = m_viewportInverse * projectionInverse * viewInverse;
    Clean(kDeviceToWorld);
}

void CGraphicOps::UpdateModelToDevice() const
{
    if (!IsDirty(kModelToDevice))
        return;
    UpdateWorldToDevice();
    m_modelToDevice = m_model * m_worldToDevice;
    // Kept for its depth, which DeviceToModel gives to points that have only x and y.
    m_modelOriginInDevice = m_modelToDevice.TransformVector(VS_Vector(0.0f, 0.0f, 0.0f));
    Clean(kModelToDevice);
}

void CGraphicOps::UpdateDeviceToModel() const
{
    // Called before the dirty test because callers of this method also read m_modelToDevice and
    // the origin depth, which only that update refreshes.
    UpdateModelToDevice();
    if (!IsDirty(kDeviceToModel))
        return;
    UpdateDeviceToWorld();
    UpdateModelInverse();
    m_deviceToModel = m_deviceToWorld * m_modelInverse;
    Clean(kDeviceToModel);
}

// The reference is to the cache itself: its contents change when a conversion follows a new
// window, view or projection. Copy the matrix to keep it.
VS_Matrix const& CGraphicOps::GetMatrix() const
{
    UpdateWorldToDevice();
    return m_worldToDevice;
}

VS_Matrix const& CGraphicOps::GetInvMatrix() const
{
    UpdateDeviceToWorld();
    return m_deviceToWorld;
}

void CGraphicOps::WorldToDevice(VS_Vector const& in, VS_Vector& out) const
{
    out = GetMatrix().TransformVector(in);
}

void CGraphicOps::WorldToDevice(GR_Point2d const& in, GR_Point2d& out) const
{
    out = Apply(GetMatrix(), in.x, in.y);
}

void CGraphicOps::WorldToDevice(GR_Box2d const& in, GR_Box2d& out) const
{
    ConvertBox(in, out, [this](GR_Point2d const& p, GR_Point2d& q) { WorldToDevice(p, q); });
}

void CGraphicOps::DeviceToWorld(VS_Vector const& in, VS_Vector& out) const
{
    out = GetInvMatrix().TransformVector(in);
}

void CGraphicOps::DeviceToWorld(UT_Point const& in, GR_Point2d& out) const
{
    out = Apply(GetInvMatrix(), in.x, in.y);
}

double CGraphicOps::DeviceToWorld(double d) const
{
    // The image of a unit vector has the length by which distances grow. Scales of 3 and 1 along x
    // and y turn the diagonal into (2.12, 0.71), of length 2.24, a compromise between the axes;
    // equal scales give the exact factor.
    return d * Length(GetInvMatrix().TransformFloatingVector(kUnitDiagonal));
}

void CGraphicOps::ModelToDevice(GR_Point2d const& in, GR_Point2d& out) const
{
    UpdateModelToDevice();
    out = Apply(m_modelToDevice, in.x, in.y);
}

void CGraphicOps::ModelToDevice(GR_Point2d const& in, UT_Point& out) const
{
    GR_Point2d p;
    ModelToDevice(in, p);
    // Taking the floor rounds the same way on both sides of zero: -1.6 becomes floor(-1.1) = -2,
    // where a plain cast would cut it to -1.
    out = UT_Point(int(std::floor(p.x + 0.5)), int(std::floor(p.y + 0.5)));
}

void CGraphicOps::ModelToDevice(GR_Vector2d const& in, GR_Vector2d& out) const
{
    UpdateModelToDevice();
    m_modelToDevice.TransformFloatingVector2d(in.x, in.y, &out.x, &out.y);
}

void CGraphicOps::ModelToDevice(GR_Box2d const& in, GR_Box2d& out) const
{
    ConvertBox(in, out, [this](GR_Point2d const& p, GR_Point2d& q) { ModelToDevice(p, q); });
}

double CGraphicOps::ModelToDevice(double d) const
{
    UpdateModelToDevice();
    return d * Length(m_modelToDevice.TransformFloatingVector(kUnitDiagonal));
}

void CGraphicOps::DeviceToModel(UT_Point const& in, GR_Point2d& out) const
{
    DeviceToModel(GR_Point2d(in.x, in.y), out);
}

void CGraphicOps::DeviceToModel(GR_Point2d const& in, GR_Point2d& out) const
{
    UpdateDeviceToModel();
    out = Apply(m_deviceToModel, in.x, in.y, m_modelOriginInDevice.z);
}

void CGraphicOps::DeviceToModel(GR_Vector2d const& in, GR_Vector2d& out) const
{
    UpdateDeviceToModel();
    m_deviceToModel.TransformFloatingVector2d(in.x, in.y, &out.x, &out.y);
}

double CGraphicOps::DeviceToModel(double d) const
{
    UpdateDeviceToModel();
    return d * Length(m_deviceToModel.TransformFloatingVector(kUnitDiagonal));
}

void CGraphicOps::DeviceToModel(GR_Matrix2x3 const& m, GR_Matrix2x3& out) const
{
    UpdateDeviceToModel();
    // Goes out to device space, applies m there and comes back. If device space is twice the model
    // size, a device shift of 10 takes x to 2x, to 2x + 10 and to x + 5, a model shift of 5. Only
    // the six planar elements survive into the result.
    const VS_Matrix p = m_modelToDevice * ToVSMatrix(m) * m_deviceToModel;
    out = GR_Matrix2x3(p.m[0], p.m[1], p.m[4], p.m[5], p.m[12], p.m[13]);
}

void CGraphicOps::WorldToModel(VS_Matrix const& m, VS_Matrix& out) const
{
    // Only the inverse is cached; m_model is an input and is always current.
    UpdateModelInverse();
    out = m_model * m * m_modelInverse;
}

// Takes the pixel back to the normalised range, then undoes the render part's grabber matrix.
// Without a render part the default-constructed matrix is applied instead.
void CGraphicOps::DeviceToUnzoomedNormalizedDevice(GR_Point2d const& in, GR_Point2d& out) const
{
    UpdateViewportInverse();
    const GR_Point2d normalised = Apply(m_viewportInverse, in.x, in.y);
    VS_Matrix grabberInverse;
    if (m_rend)
        grabberInverse.MatrixInverse(m_rend->GetGrabberMatrix());
    out = Apply(grabberInverse, normalised.x, normalised.y);
}

double CGraphicOps::GetDiscretizationScale() const
{
    if (IsDirty(kDiscretization)) {
        UpdateModelToDevice();
        // A scale of 2 pixels per unit gives 2.5; from 3.2 pixels per unit upwards the result
        // stays at 4.
        const double s = 1.25 * Length(m_modelToDevice.TransformFloatingVector(kUnitDiagonal));
        m_discretizationScale = std::min(s, kMaxDiscretizationScale);
        Clean(kDiscretization);
    }
    return m_discretizationScale;
}

// The previous transform is returned so that a caller can put it back. Null is accepted, as
// ApplyColor then falls back to the default transform.
GR_GraphicOpsColorTransform* CGraphicOps::SetColorTransform(GR_GraphicOpsColorTransform* transform)
{
    GR_GraphicOpsColorTransform* previous = m_colorTransform;
    m_colorTransform = transform;
    return previous;
}

bool CGraphicOps::IsDefaultColorTransform() const
{
    return m_colorTransform == &GR_GraphicNormalColorTransform::GetDefault();
}

// Replaces the scene id along with the list but returns only the list; a caller that means to
// restore both must read GetSceneId first.
CM_PaletteList* CGraphicOps::AttachPalettes(CM_PaletteList* palettes, AS_DopeSheetId scene)
{
    CM_PaletteList* previous = m_palettes;
    m_palettes = palettes;
    m_sceneId = scene;
    return previous;
}

CM_StylizedColor CGraphicOps::GetColor(CM_ColorId_t const& id) const
{
    return m_palettes ? m_palettes->GetColor(m_sceneId, id) : CM_StylizedColor();
}

VS_RGBA CGraphicOps::ApplyColor(CM_ColorId_t const& id) const
{
    return ApplyColor(GetColor(id));
}

VS_RGBA CGraphicOps::ApplyColor(CM_StylizedColor const& color) const
{
    GR_GraphicOpsColorTransform* transform =
        m_colorTransform ? m_colorTransform : &GR_GraphicNormalColorTransform::GetDefault();
    return transform->GetColor(color);
}

VS_RGBA CGraphicOps::ApplyColor(unsigned long rgb) const
{
    GR_GraphicOpsColorTransform* transform =
        m_colorTransform ? m_colorTransform : &GR_GraphicNormalColorTransform::GetDefault();
    // Only this overload tests the pick mode. The others hand their colour to the installed
    // transform, so a picking transform already decides their result.
    if (m_pickMode != 0) {
        // Any colour drawn while picking is the colour of the picked object;
        // without a picking transform it is drawn as usual.
        if (GR_PickingColorTransform* picking = GetPickingTransform())
            return picking->GetColor(GetColor(CM_ColorId_t(0)));
    }
    return transform->GetColor(int(rgb));
}

// A null transform also gives null here, so callers need a single test.
GR_PickingColorTransform* CGraphicOps::GetPickingTransform() const
{
    return dynamic_cast<GR_PickingColorTransform*>(m_colorTransform);
}
