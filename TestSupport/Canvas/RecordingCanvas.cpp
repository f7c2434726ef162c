/*
 * Turns canvas calls into lines of text that tests can compare. Array setters only remember the
 * caller's pointers; a later render call looks the vertices and colours up through them and writes
 * the values into its line, so the arrays must outlive the renders that use them. Log sends each
 * line to calls and, when it is flagged as drawn, to draws too. State setters also keep their
 * value where a getter or a later render needs it. Several overrides log first and then run the
 * base class, so that anything the base logs through this object follows its cause.
 */
#include "TestSupport/Canvas/RecordingCanvas.h"

#include "TestSupport/Canvas/CanvasTestSupport.h"

#include <cstdio>

RecordingCanvas::RecordingCanvas(unsigned width, unsigned height)
    : m_width(width)
    , m_height(height)
{}

std::string RecordingCanvas::Format(VS_Vector const& v)
{
    char text[64];
    // Six significant digits: (1, 2.5, 0) prints as "(1,2.5,0)", and coordinates that differ only
    // beyond the sixth digit log alike.
    std::snprintf(text, sizeof text, "(%g,%g,%g)", double(v.x), double(v.y), double(v.z));
    return text;
}

std::string RecordingCanvas::Format(VS_RGBA const& c)
{
    char text[16];
    // Two hex digits per channel, alpha last: 255, 128, 0, 255 gives "#ff8000ff".
    std::snprintf(text, sizeof text, "#%02x%02x%02x%02x", c.r, c.g, c.b, c.a);
    return text;
}

std::string RecordingCanvas::Format(VS_Matrix const& m)
{
    std::string text = "[";
    for (int i = 0; i < 16; ++i) {
        char value[24];
        // Nine significant digits tell any two different floats apart, so matrices compare more
        // strictly here than vectors do.
        std::snprintf(value, sizeof value, i ? " %.9g" : "%.9g", double(m.m[i]));
        text += value;
    }
    return text + "]";
}

void RecordingCanvas::Log(std::string const& line, bool drawn)
{
    calls.push_back(line);
    if (drawn)
        draws.push_back(line);
}

std::string RecordingCanvas::Vertex(VS_Vector const& v, VS_RGBA const& c, VS_TextureCoord const* coord) const
{
    std::string text = " " + Format(v) + Format(c);
    if (coord) {
        char uv[48];
        std::snprintf(uv, sizeof uv, "uv(%g,%g)", double(coord->u), double(coord->v));
        text += uv;
    }
    return text;
}

void RecordingCanvas::SetDepthModeImpl(bool enabled, bool clipping)
{
    m_depthEnabled = enabled;
    m_depthClipping = clipping;
    // Logged without comparing with the value held, so setting the same state twice through here
    // gives two lines. The other state setters do the same.
    Log("DepthMode " + std::to_string(enabled) + " " + std::to_string(clipping), true);
}

void RecordingCanvas::SetArrays(VS_Vector const* vertices, VS_RGBA const* colors, unsigned long count)
{
    // Pointers are kept, not copied. A null colors makes later renders fall back on the single
    // colour.
    m_vertices = vertices;
    m_colors = colors;
    m_count = count;
    Log("SetArrays " + std::to_string(count), false);
}

void RecordingCanvas::SetArray(VS_Vector const* vertices, unsigned long count, VS_RGBA color)
{
    m_vertices = vertices;
    // Dropping the colour array is what brings the single colour into force, since renders prefer
    // an array when there is one.
    m_colors = nullptr;
    m_single = color;
    m_count = count;
    Log("SetArray " + std::to_string(count) + " " + Format(color), false);
}

void RecordingCanvas::SetTexCoordArray(VS_TextureCoord const* coords)
{
    m_coords = coords;
    Log("SetTexCoordArray", false);
}

void RecordingCanvas::SetColor(VS_RGBA color)
{
    // Shows in later renders only while no colour array is set; otherwise the value waits until
    // the array is gone.
    m_single = color;
    Log("SetColor " + Format(color), false);
}

void RecordingCanvas::ClearArrays()
{
    // The single colour survives. Until arrays are set again, a render of one or more vertices
    // logs the outside marker instead of values.
    m_vertices = nullptr;
    m_colors = nullptr;
    m_coords = nullptr;
    m_count = 0;
    Log("ClearArrays", false);
}

void RecordingCanvas::RenderVertices(unsigned kind, unsigned count, unsigned first, VS_TextureCoord const* coords,
                                     VS_CanvasTextureObj const* texture)
{
    std::string line = "Render " + std::to_string(kind) + " n=" + std::to_string(count);
    Primitive primitive;
    primitive.kind = kind;
    primitive.lineWidth = m_lineWidth;
    primitive.textured = texture != nullptr;
    if (texture)
        line += " textured";
    // The range is checked vertex by vertex. With four vertices set, first 2 and count 3 log
    // vertices 2 and 3, then the marker; the line still says n=3, while the primitive holds just
    // two vertices.
    for (unsigned i = first; i < first + count; ++i) {
        if (!m_vertices || i >= m_count) {
            line += " <outside the arrays>";
            break;
        }
        const VS_RGBA color = m_colors ? m_colors[i] : m_single;
        // Texture coordinates are indexed from the start of their array, like the vertices, not
        // from first. They come from the argument, not from SetTexCoordArray.
        line += Vertex(m_vertices[i], color, coords ? &coords[i] : nullptr);
        primitive.vertices.push_back(m_vertices[i]);
        primitive.colors.push_back(color);
    }
    primitives.push_back(std::move(primitive));
    Log(line, true);
}

void RecordingCanvas::RenderIndexVertices(unsigned kind, unsigned count, std::uint32_t const* indices)
{
    std::string line = "RenderIndexed " + std::to_string(kind) + " n=" + std::to_string(count);
    for (unsigned i = 0; i < count; ++i) {
        // The index value, not the loop position, is checked against the vertex count, and the
        // first bad one ends the line. Indexed renders add nothing to primitives.
        const std::uint32_t v = indices[i];
        if (!m_vertices || v >= m_count) {
            line += " <outside the arrays>";
            break;
        }
        line += Vertex(m_vertices[v], m_colors ? m_colors[v] : m_single, nullptr);
    }
    Log(line, true);
}

// Reads its own arguments and leaves the arrays in force alone. With colorCount above 1 there must
// be a colour for each point; otherwise colors[0] serves them all.
void RecordingCanvas::Points(unsigned count, unsigned colorCount, VS_Vector const* points, VS_RGBA const* colors)
{
    std::string line = "Points n=" + std::to_string(count);
    for (unsigned i = 0; i < count; ++i)
        line += Vertex(points[i], colorCount > 1 ? colors[i] : colors[0], nullptr);
    Log(line, true);
}

void RecordingCanvas::SetProjectionMatrixImpl(VS_Matrix const& m)
{
    m_projection = m;
    // Comes after the store, so that a recomputation reading the matrix back through
    // GetProjectionMatrix gets the new one. SetModelMatrixImpl keeps the same order.
    InvalidateWorld2NormalizedDevice();
    Log("Projection " + Format(m), true);
}

void RecordingCanvas::SetModelMatrixImpl(VS_Matrix const& m)
{
    m_model = m;
    InvalidateWorld2NormalizedDevice();
    Log("Model " + Format(m), true);
}

void RecordingCanvas::SetDepthTestImpl(DepthMode mode)
{
    m_depthTest = mode;
    Log("DepthTest " + std::to_string(int(mode)), true);
}

void RecordingCanvas::SetBlendModeImpl(BlendMode mode)
{
    m_blendMode = mode;
    Log("BlendMode " + std::to_string(int(mode)), true);
}

void RecordingCanvas::SetSmoothingImpl(bool smoothing)
{
    m_smoothing = smoothing;
    Log("Smoothing " + std::to_string(smoothing), true);
}

void RecordingCanvas::SetTransparencyImpl(bool transparency)
{
    m_transparency = transparency;
    Log("Transparency " + std::to_string(transparency), true);
}

void RecordingCanvas::SetDepthImpl(bool depth)
{
    Log("Depth " + std::to_string(depth), true);
}

void RecordingCanvas::SetLineWidthImpl(float width)
{
    // Kept because RenderVertices copies the width into each primitive, so a later change does not
    // alter those already recorded.
    m_lineWidth = width;
    char text[32];
    std::snprintf(text, sizeof text, "LineWidth %g", double(width));
    Log(text, true);
}

void RecordingCanvas::SetPointSizeImpl(float size)
{
    m_pointSize = size;
    char text[32];
    std::snprintf(text, sizeof text, "PointSize %g", double(size));
    Log(text, true);
}

void RecordingCanvas::BeginClippingMaskImpl(bool inverted)
{
    // Clipping mask calls go to calls only, so they never make two draws logs differ by
    // themselves.
    Log(std::string("BeginClippingMask") + (inverted ? " inverted" : ""), false);
    VS_Canvas::BeginClippingMaskImpl(inverted);
}

void RecordingCanvas::EndClippingMaskImpl()
{
    Log("EndClippingMask", false);
    VS_Canvas::EndClippingMaskImpl();
}

void RecordingCanvas::EndInvertedClippingMaskImpl()
{
    Log("EndInvertedClippingMask", false);
    VS_Canvas::EndInvertedClippingMaskImpl();
}

void RecordingCanvas::ClearClippingMaskImpl()
{
    Log("ClearClippingMask", false);
    VS_Canvas::ClearClippingMaskImpl();
}

void RecordingCanvas::BeginColorRefImpl(CGraphicOps& ops, VS_ColorTransform* transform, unsigned mask,
                                        VS_CanvasObjId const& id, VS_RGBA const* color, VS_Vector const& min,
                                        VS_Vector const& max, VS_Matrix const& m1, VS_Matrix const& m2,
                                        VS_ArrayType<VS_Vector>& vertices, VS_ArrayType<VS_Vector>& vectors,
                                        VS_ArrayType<VS_TextureCoord>& coords, VS_ArrayType<float>& floats)
{
    // A null colour is logged as such, which keeps it distinct from black. The bounds, matrices
    // and arrays are passed on but not logged.
    Log("BeginColorRef id=" + std::to_string(CanvasTestIds::Get(id)) + " mask=" + std::to_string(mask)
            + (color ? " " + Format(*color) : std::string(" no colour")),
        true);
    VS_Canvas::BeginColorRefImpl(ops, transform, mask, id, color, min, max, m1, m2, vertices, vectors, coords, floats);
}

void RecordingCanvas::EndColorRefImpl(VS_ColorTransform* transform, unsigned mask, CGraphicOps& ops)
{
    Log("EndColorRef mask=" + std::to_string(mask), true);
    VS_Canvas::EndColorRefImpl(transform, mask, ops);
}

void RecordingCanvas::GetWindowPos(int& x, int& y, unsigned& width, unsigned& height) const
{
    x = m_x;
    y = m_y;
    width = m_width;
    height = m_height;
}

void RecordingCanvas::SetWindowPos(int x, int y, unsigned width, unsigned height)
{
    m_x = x;
    m_y = y;
    m_width = width;
    m_height = height;
}

void RecordingCanvas::SetSmoothShading(bool smooth)
{
    Log("SmoothShading " + std::to_string(smooth), false);
}

VS_ShaderManager* RecordingCanvas::currentShaderManager() const
{
    // Null unless SetHardware(true) was called. The cast is needed because the method is const but
    // hands out a manager that callers can change.
    return m_hardware ? const_cast<RecordingShaderManager*>(&m_manager) : nullptr;
}

void RecordingCanvas::BeginStencil(bool inverted, VS_Shader*, VS_Vector const&, VS_Vector const&)
{
    // A refused level still leaves a line in draws, whereas EndStencil and ClearStencil log
    // nothing when their level call returns false.
    if (PushStencilLevel(inverted))
        Log(std::string("BeginStencil") + (inverted ? " inverted" : ""), true);
    else
        Log("BeginStencil refused", true);
}

void RecordingCanvas::EndStencil(bool inverted)
{
    if (FinishStencilLevel())
        Log(std::string("EndStencil") + (inverted ? " inverted" : ""), true);
}

void RecordingCanvas::ClearStencil()
{
    if (PopStencilLevel())
        Log("ClearStencil", true);
}

bool RecordingCanvas::setVBOArrays(unsigned id, unsigned count, VS_Vector* vertices, VS_RGBA* colors,
                                   VS_TextureCoord* coords)
{
    VS_Canvas::setVBOArrays(id, count, vertices, colors, coords);
    Log("VertexBuffer " + std::to_string(id), false);
    // The answer depends on SetHardware alone; what the base class returns is ignored.
    return m_hardware;
}

void RecordingCanvas::clearVBOArrays()
{
    // Passed on without a line in either log, unlike setVBOArrays.
    VS_Canvas::clearVBOArrays();
}

bool RecordingCanvas::BeginDraw(bool toBackBuffer, bool clear, bool copyFrontToBack)
{
    // A test can force a refusal through beginDrawAnswer, and a call made while a pass is open is
    // refused too. The line then ends in "refused".
    const bool ok = beginDrawAnswer && !m_drawOpen;
    Log("BeginDraw " + std::to_string(toBackBuffer) + " " + std::to_string(clear) + " "
            + std::to_string(copyFrontToBack) + (ok ? "" : " refused"),
        true);
    m_drawOpen = ok;
    return ok;
}

void RecordingCanvas::EndDraw(bool swap)
{
    m_drawOpen = false;
    Log("EndDraw " + std::to_string(swap), true);
}

void RecordingCanvas::ClearDepthBuffer()
{
    Log("ClearDepthBuffer", true);
}

void RecordingCanvas::CopyOverlay()
{
    Log("CopyOverlay", true);
}

bool RecordingCanvas::RestoreOverlay()
{
    Log(std::string("RestoreOverlay") + (restoreOverlayAnswer ? "" : " refused"), true);
    return restoreOverlayAnswer;
}

void RecordingCanvas::BeginFlatten(CGraphicOps& ops, bool colorOutput)
{
    Log("BeginFlatten " + std::to_string(colorOutput), true);
    VS_Canvas::BeginFlatten(ops, colorOutput);
}

void RecordingCanvas::EndFlatten(CGraphicOps& ops, bool colorOutput, VS_RGBA const& color)
{
    Log("EndFlatten " + std::to_string(colorOutput) + " " + Format(color), true);
    VS_Canvas::EndFlatten(ops, colorOutput, color);
}

VS_Canvas::PolygonMode_t RecordingCanvas::setPolygonMode(PolygonMode_t mode)
{
    Log("PolygonMode " + std::to_string(int(mode)), true);
    // The old mode is returned so that a caller can restore it; the first call returns
    // ePolygonFill.
    const PolygonMode_t previous = m_polygonMode;
    m_polygonMode = mode;
    return previous;
}
