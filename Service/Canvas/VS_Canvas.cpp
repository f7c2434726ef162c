/*
 * Supplies the common part of a canvas: neutral answers for device calls, which do nothing or
 * return false, null or a fixed value, and logic built on top of them. That logic draws
 * two-coloured point markers, maps clipping masks and flattening onto stencil calls, and brackets
 * colour groups with a shader. Stencil nesting is recorded in a stack that is pushed when a mask
 * begins, marked as testing when it ends and popped when it is cleared. The stencil value and
 * masks are computed from that stack, with bit i standing for level i.
 */
#include "Service/Canvas/VS_Canvas.h"

#include "Service/Canvas/VS_CanvasObjManager.h"
#include "Service/Canvas/VS_GraphicOpsAccess.h"
#include "Service/Canvas/VS_Shader.h"
#include "Service/Canvas/VS_ShaderDrawContext.h"
#include "Service/UtilitiesSrv/UT_Diagnostics.h"

#include <QDebug>

#include <cassert>

VS_Canvas::VS_Canvas() = default;

// A colour group's shader stays held after the group ends, so the last one is released here.
VS_Canvas::~VS_Canvas()
{
    m_colorRefShader.Release();
}

void VS_Canvas::SetDepthModeImpl(bool, bool)
{}

// Draws each marker as two squares of fixed pixel size, a border and an inner area, by moving the
// point to projected coordinates and building the squares there. Colours come in pairs, the outer
// one first.
void VS_Canvas::Points2Colors(unsigned count, VS_Vector const* points, VS_RGBA const* colors)
{
    VS_Matrix model, projection;
    GetModelMatrix(model);
    GetProjectionMatrix(projection);
    // Vectors multiply from the left, so the model matrix acts first and the projection second.
    const VS_Matrix mp = model * projection;
    int x = 0, y = 0;
    unsigned w = 0, h = 0;
    GetWindowPos(x, y, w, h);
    // Without a window size the markers have no pixel size.
    if (w == 0 || h == 0 || count == 0)
        return;

    // The squares are already in projected coordinates, so both matrices must be neutral while
    // they are drawn. The early return above comes before this change and has nothing to restore.
    const VS_Matrix identity;
    SetModelMatrixImpl(identity);
    SetProjectionMatrixImpl(identity);
    const float s = m_pointSize;
    // Projected coordinates span 2 across the window, so s / w is half of s pixels. With s = 6 the
    // outer square is 6 pixels wide and the inner one 4, leaving a border of one pixel on each
    // side. Up to size 2 the inner square shrinks to nothing.
    const float ox = s / float(w), oy = s / float(h);
    const float ix = s > 2.0f ? (s - 2.0f) / float(w) : 0.0f;
    const float iy = s > 2.0f ? (s - 2.0f) / float(h) : 0.0f;
    unsigned pair = 0;
    for (unsigned i = 0; i < count; ++i) {
        if (mp.TransformVectorWouldFail(points[i]))
            continue;
        const VS_Vector c = mp.TransformVector(points[i]);
        // Written as a negated range test so that a z that is NaN is skipped too.
        if (!(c.z > -1.0f && c.z < 1.0f))
            continue;
        const VS_Vector vertices[8] = {
            c + VS_Vector(-ox, -oy, 0), c + VS_Vector(ox, -oy, 0), c + VS_Vector(ox, oy, 0), c + VS_Vector(-ox, oy, 0),
            c + VS_Vector(-ix, -iy, 0), c + VS_Vector(ix, -iy, 0), c + VS_Vector(ix, iy, 0), c + VS_Vector(-ix, iy, 0),
        };
        const VS_RGBA outer = colors[2 * pair];
        const VS_RGBA inner = colors[2 * pair + 1];
        const VS_RGBA vertexColors[8] = {outer, outer, outer, outer, inner, inner, inner, inner};
        // The arrays are locals of this loop turn, so they are cleared before the turn ends.
        SetArrays(vertices, vertexColors, 8);
        RenderVertices(kTriangleFan, 4, 0, nullptr, nullptr);
        // The inner square has the same z as the outer one and is drawn second, on top of it.
        RenderVertices(kTriangleFan, 4, 4, nullptr, nullptr);
        ClearArrays();
        ++pair;
    }
    SetModelMatrixImpl(model);
    SetProjectionMatrixImpl(projection);
}

void VS_Canvas::BeginClippingMaskImpl(bool inverted)
{
    // The state saved here is restored by ClearClippingMaskImpl, not by the end calls, so every
    // begin needs its clear.
    SaveGraphicState();
    BeginStencil(inverted, nullptr, VS_Vector(), VS_Vector());
}

void VS_Canvas::EndClippingMaskImpl()
{
    EndStencil(false);
}

void VS_Canvas::EndInvertedClippingMaskImpl()
{
    EndStencil(true);
}

void VS_Canvas::ClearClippingMaskImpl()
{
    ClearStencil();
    RestoreGraphicState();
}

// Looks up the group's shader and keeps it for EndColorRefImpl, which has no id of its own. The
// group starts if the id is valid and bit 0 of the mask is set; otherwise any earlier shader is
// dropped, so that the matching end does nothing.
void VS_Canvas::BeginColorRefImpl(CGraphicOps& ops, VS_ColorTransform* transform, unsigned mask,
                                  VS_CanvasObjId const& id, VS_RGBA const*, VS_Vector const&, VS_Vector const&,
                                  VS_Matrix const&, VS_Matrix const& m2, VS_ArrayType<VS_Vector>&,
                                  VS_ArrayType<VS_Vector>&, VS_ArrayType<VS_TextureCoord>&, VS_ArrayType<float>&)
{
    if (id.IsValid() && (mask & 1)) {
        m_colorRefId = id;
        m_colorRefShader.Assign(VS_CanvasObjManager::Instance()->GetCanvasObj(id, 0.0f, 2.0f), false);
        if (VS_Shader* shader = m_colorRefShader.get()) {
            shader->beginColorRef(VS_ShaderDrawContext(&ops, this, transform, nullptr, true, mask, &m2));
            return;
        }
    }
    // No group, or its shader is not registered: what follows draws plainly.
    m_colorRefId = VS_CanvasObjId();
    m_colorRefShader.Release();
}

void VS_Canvas::EndColorRefImpl(VS_ColorTransform* transform, unsigned mask, CGraphicOps& ops)
{
    // Null when no group was started. The shader is not released here but stays until the next
    // begin or the destructor.
    if (VS_Shader* shader = m_colorRefShader.get())
        shader->endColorRef(VS_ShaderDrawContext(&ops, this, transform, nullptr, true, mask, nullptr));
}

bool VS_Canvas::Create(PL_Window const&)
{
    return true;
}

void VS_Canvas::SetWindowPos(int, int, unsigned, unsigned)
{}
// Leaves the four values as the caller set them, so a caller has to initialise them; Points2Colors
// starts with 0 and takes that as having no window size.
void VS_Canvas::GetWindowPos(int&, int&, unsigned&, unsigned&) const
{}

bool VS_Canvas::Create(unsigned, unsigned, unsigned)
{
    return false;
}

VS_CanvasTextureObj* VS_Canvas::CreateTexture(TargetTexture::Target const&, int, FormatTexture::Format const&, int,
                                              int, int, FormatTexture::Format const&, TypeTexture::Type const&,
                                              void const*, FilterTexture::Filter const&, FilterTexture::Filter const&,
                                              bool)
{
    return nullptr;
}

void VS_Canvas::UpdateTexture(TargetTexture::Target const&, int, int, int, unsigned, unsigned,
                              FormatTexture::Format const&, TypeTexture::Type const&, void const*, int const&,
                              FilterTexture::Filter const&, FilterTexture::Filter const&, bool)
{}

bool VS_Canvas::BeginDraw(bool, bool, bool)
{
    return false;
}

void VS_Canvas::EndDraw(bool)
{}
void VS_Canvas::SetBackground(VS_RGBA const&)
{}

// Opaque black, whatever SetBackground was given.
VS_RGBA VS_Canvas::GetBackground()
{
    return VS_RGBA(0, 0, 0, 255);
}

void VS_Canvas::SetSmoothShading(bool)
{}

VS_Matrix* VS_Canvas::ProjectionMatrix()
{
    return nullptr;
}

VS_Matrix* VS_Canvas::ModelMatrix()
{
    return nullptr;
}

void VS_Canvas::SetSmoothing(bool smoothing)
{
    VS_CanvasObjBuilder::SetSmoothing(smoothing);
}

VS_RGBA VS_Canvas::GetPixel(unsigned, unsigned)
{
    return VS_RGBA();
}

void VS_Canvas::ClearDepthBuffer()
{}

bool VS_Canvas::IsBackEqFront()
{
    return false;
}

bool VS_Canvas::IsBGRA()
{
    return false;
}

VS_ShaderManager* VS_Canvas::currentShaderManager() const
{
    return nullptr;
}

VS_ShaderOperations* VS_Canvas::shaderOperations() const
{
    return nullptr;
}

void VS_Canvas::BeginStencil(bool, VS_Shader*, VS_Vector const&, VS_Vector const&)
{}
void VS_Canvas::EndStencil(bool)
{}
void VS_Canvas::ClearStencil()
{}

void VS_Canvas::BeginFlatten(CGraphicOps& ops, bool)
{
    // The flag is set on the graphic operations when an access object is installed; the stencil
    // level begins either way.
    if (VS_GraphicOpsAccess const* access = VS_GraphicOpsAccess::Installed())
        access->SetFlatten(ops, true);
    BeginStencil(false, nullptr, VS_Vector(), VS_Vector());
}

void VS_Canvas::EndFlatten(CGraphicOps& ops, bool, VS_RGBA const&)
{
    if (VS_GraphicOpsAccess const* access = VS_GraphicOpsAccess::Installed())
        access->SetFlatten(ops, false);
    EndStencil(false);
    // The level is ended and cleared at once, so a flattened group leaves no mask behind for later
    // drawing, unlike a clipping mask, which stays until its own clear call.
    ClearStencil();
}

void VS_Canvas::setTemporaryViewport(int&, int&, int&, int&)
{}
void VS_Canvas::CopyOverlay()
{}

bool VS_Canvas::RestoreOverlay()
{
    return false;
}

void VS_Canvas::SetLogicOp(LogicOp)
{}
void VS_Canvas::setFakeTexturePtr(VS_TextureCoord*)
{}
void VS_Canvas::setDeformationVertexInfoPtr(VS_Vector*)
{}

bool VS_Canvas::isHardwareShader()
{
    return false;
}

VS_Canvas::PolygonMode_t VS_Canvas::setPolygonMode(PolygonMode_t)
{
    return ePolygonFill;
}

void VS_Canvas::ClearCurrentTexture()
{}

// Falls back to the plain vertex arrays. The false result does not mean that nothing happened: the
// arrays are set and stay so until clearVBOArrays.
bool VS_Canvas::setVBOArrays(unsigned, unsigned count, VS_Vector* vertices, VS_RGBA* colors, VS_TextureCoord* coords)
{
    SetArrays(vertices, colors, count);
    if (coords)
        SetTexCoordArray(coords);
    return false;
}

void VS_Canvas::clearVBOArrays()
{
    ClearArrays();
}

bool VS_Canvas::lockSurfaceLine(int, unsigned&, unsigned&, unsigned&, unsigned&, unsigned&)
{
    return false;
}

void VS_Canvas::unlockSurfaceLine()
{}

VS_Canvas::Dimension VS_Canvas::GetDimension() const
{
    int x = 0, y = 0;
    Dimension d;
    GetWindowPos(x, y, d.width, d.height);
    return d;
}

void VS_Canvas::AddPostProjectionMatrix(VS_Matrix const& m)
{
    VS_Matrix projection;
    GetProjectionMatrix(projection);
    // The new matrix goes on the right and so acts after the projection. Repeated calls add up,
    // since each one starts from the current projection.
    SetProjectionMatrixImpl(projection * m);
    m_postProjection = true;
    NoteStateChange();
}

// Collects the bits of the finished levels: a stack of testing, testing, writing gives binary 011,
// which is 3.
unsigned VS_Canvas::GetStencilFunctionValue() const
{
    unsigned value = 0;
    for (std::size_t i = 0; i < m_stencilStack.size(); ++i)
        if (m_stencilStack[i] == eStencilTesting)
            value |= 1u << i;
    return value;
}

// Finds the innermost level being written inverted and adds the plain writing levels above it;
// writing levels below it are left out. A stack of testing, inverted, writing gives binary 110,
// which is 6.
unsigned VS_Canvas::GetStencilWriteMask() const
{
    int inverted = -1;
    for (std::size_t i = 0; i < m_stencilStack.size(); ++i)
        if (m_stencilStack[i] == eStencilWritingInverted)
            inverted = int(i);
    unsigned mask = inverted >= 0 ? 1u << inverted : 0u;
    // Without an inverted level the index is -1, so this loop starts at 0 and takes in the whole
    // stack.
    for (std::size_t i = std::size_t(inverted + 1); i < m_stencilStack.size(); ++i)
        if (m_stencilStack[i] == eStencilWriting)
            mask |= 1u << i;
    return mask;
}

unsigned VS_Canvas::GetStencilFunctionMask() const
{
    // Levels being written are part of the mask but not of the value, so their bits are compared
    // as 0. Testing followed by writing gives mask 3 and value 1.
    return GetStencilFunctionValue() | GetStencilWriteMask();
}

bool VS_Canvas::PushStencilLevel(bool inverted)
{
    // Once a level is refused, deeper ones are refused and counted too, so that later clears can
    // be matched to them. The message appears for the first of such a run, because the counter is
    // tested before it goes up.
    if (m_refusedStencilLevels > 0 || int(m_stencilStack.size()) >= kMaxStencilLevels) {
        if (m_refusedStencilLevels++ == 0)
            qCDebug(cvnDiagnostics) << "VS_Canvas: clipping masks nested deeper than" << kMaxStencilLevels
                                    << "levels are ignored";
        return false;
    }
    m_stencilMode = inverted ? eStencilWritingInverted : eStencilWriting;
    m_stencilStack.push_back(m_stencilMode);
    return true;
}

bool VS_Canvas::FinishStencilLevel()
{
    // While refused levels are open, the innermost mask is one of them, so its end must not touch
    // the real level on top of the stack. The count goes down in PopStencilLevel, not here.
    if (m_refusedStencilLevels > 0)
        return false;
    assert(!m_stencilStack.empty() && "EndStencil without BeginStencil");
    // The assert vanishes in builds with NDEBUG; this check then keeps back() from being called on
    // an empty stack.
    if (m_stencilStack.empty())
        return false;
    m_stencilStack.back() = eStencilTesting;
    m_stencilMode = eStencilTesting;
    return true;
}

bool VS_Canvas::PopStencilLevel()
{
    // Refused levels are the innermost, so they unwind first. After two refusals, two pops bring
    // the counter to 0 and the third removes a real level.
    if (m_refusedStencilLevels > 0) {
        --m_refusedStencilLevels;
        return false;
    }
    assert(!m_stencilStack.empty() && "ClearStencil without BeginStencil");
    if (m_stencilStack.empty())
        return false;
    m_stencilStack.pop_back();
    // The mode goes back to that of the level beneath, which may itself still be writing.
    if (m_stencilStack.empty())
        m_stencilMode = eStencilNone;
    else
        m_stencilMode = m_stencilStack.back();
    return true;
}
