/*
 * Draws a canvas through fixed-function OpenGL and shows it in a Qt widget. Render settings live
 * in members: BeginDraw makes the context current, sends them to GL and sets m_drawing, after
 * which setters such as SetTransparencyImpl also reach GL at once, until EndDraw. Masks go through
 * BeginStencil, EndStencil and ClearStencil in that order, marking pixels by a counted value for
 * an outermost mask and by one bit per level when nested. The Qt class supplies the context, swaps
 * the buffers and keeps the shown frame as a copy that is read late, for overlays and for copying
 * front to back. It also keeps vertex buffers by object id in a map shared by its canvases, and
 * frees them at the end of a drawing or on destruction.
 */
#include "Service/Canvas/OpenGL/VS_CanvasGL.h"

#include "Service/Canvas/OpenGL/VS_CanvasTextureObjGL.h"
#include "Service/Canvas/OpenGL/VS_FrameworkGL.h"
#include "Service/Canvas/OpenGL/VS_GLPreferences_p.h"
#include "Service/Canvas/OpenGL/VS_ShaderManagerCgGL.h"
#include "Service/Canvas/VS_OptimizedCanvasObj.h"
#include "Service/Canvas/VS_ShaderOperations.h"
#include "Service/UtilitiesSrv/PL_DeviceContext.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "Service/UtilitiesSrv/UT_Diagnostics.h"

#include <QGLWidget>

#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>

#include <algorithm>
#include <cfloat>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

// Shared by all canvases: the probe runs once per process, in the first BeginDraw that has a
// window of nonzero size.
bool VS_CanvasGL::s_openGLBugsChecked = false;
bool VS_CanvasGL::s_alternateDisableBackBuffer = false;
// The canvas that last called Current, even if that call failed; EndDraw of the Qt canvas sets it
// back to null. PutBuffer and GetPixel compare it with this to decide whether to switch contexts.
VS_CanvasGL* VS_CanvasGL::m_pCurrentCanvas = nullptr;

namespace {

// The order is tied to the base indices below: targets start at 0, formats at 2, types at 13,
// filters at 21, and slot 23 is the polygon mode. Format 5, for instance, is entry 2 + 5 = 7,
// GL_RGB. An entry added in the middle shifts all bases after it.
constexpr int kInitialEnums[VS_CanvasGL::kEnumCount] = {
    // targets
    GL_TEXTURE_1D, GL_TEXTURE_2D,
    // formats
    GL_COLOR_INDEX, GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA, GL_RGB, GL_RGB32F_ARB, GL_RGBA, GL_RGBA32F_ARB, GL_LUMINANCE,
    GL_LUMINANCE_ALPHA,
    // types
    GL_UNSIGNED_BYTE, GL_BYTE, GL_BITMAP, GL_UNSIGNED_SHORT, GL_SHORT, GL_UNSIGNED_INT, GL_INT, GL_FLOAT,
    // filters
    GL_NEAREST, GL_LINEAR,
    // the current polygon mode
    0};
constexpr int kTargetBase = 0;
constexpr int kFormatBase = 2;
constexpr int kTypeBase = 13;
constexpr int kFilterBase = 21;
constexpr int kPolygonMode = 23;

constexpr GLenum kDepthFunctions[] = {GL_LESS, GL_LEQUAL, GL_EQUAL, GL_GREATER, GL_ALWAYS, GL_NEVER};

// Indexed by the LogicOp value, so 12 gives GL_XOR. Entry 1 is GL_COPY, which has the same effect
// as no logic op; SetLogicOp therefore disables the feature for it.
constexpr GLenum kLogicOps[16] = {GL_CLEAR, GL_COPY,  GL_NOOP, GL_SET, GL_COPY_INVERTED, GL_INVERT,
                                  GL_AND_REVERSE, GL_OR_REVERSE, GL_AND, GL_OR, GL_NAND, GL_NOR,
                                  GL_XOR, GL_EQUIV, GL_AND_INVERTED, GL_OR_INVERTED};

bool DepthFunction(int mode, GLenum& function)
{
    // On a mode outside 0 to 5 the output is left untouched. BeginDraw counts on this: it presets
    // GL_ALWAYS and ignores the result.
    if (mode < 0 || mode > 5)
        return false;
    function = kDepthFunctions[mode];
    return true;
}

// Builder primitive codes to OpenGL modes: 28-32 for arrays, 23-27 indexed.
bool PrimitiveMode(unsigned kind, unsigned first, GLenum& mode)
{
    // The order follows the codes: kind 30 with first 28 gives index 2, GL_TRIANGLE_STRIP. An
    // indexed code such as 25 passed with first 28 is refused, so the two families can't be mixed
    // up.
    static constexpr GLenum modes[] = {GL_TRIANGLES, GL_TRIANGLE_FAN, GL_TRIANGLE_STRIP, GL_LINES, GL_LINE_STRIP};
    if (kind < first || kind > first + 4)
        return false;
    mode = modes[kind - first];
    return true;
}

VS_FrameworkGL::Functions const& GLFunctions()
{
    // A null genBuffers is taken to mean that the entry points aren't loaded yet. It can still be
    // null after Initialize, and then each call tries again, so callers test the pointers they
    // use.
    VS_FrameworkGL* framework = VS_FrameworkGL::GetInstance();
    if (!framework->GetFunctions().genBuffers)
        framework->Initialize();
    return framework->GetFunctions();
}

// Counts buffers, not objects: the first use of an object with texture coordinates adds three.
unsigned g_uploads = 0;
unsigned g_swaps = 0;

// Identity projection and model matrices over those in use, which
// PopMatrices puts back; the model matrix is current after both.
void PushIdentityMatrices()
{
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // The model matrix must be the current one at the end, because SetModelMatrixImpl loads its
    // matrix without choosing a mode.
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
}

void PopMatrices()
{
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

} // namespace

VS_CanvasGL::VS_CanvasGL()
    : m_projectedZ(DBL_MAX)
    , m_shaderOperations(std::make_unique<VS_ShaderOperations>())
{
    // Each canvas needs its own copy, since setPolygonMode writes to slot 23. The DBL_MAX given to
    // m_projectedZ above marks a value not computed yet.
    std::memcpy(m_enums, kInitialEnums, sizeof m_enums);
}

VS_CanvasGL::~VS_CanvasGL()
{
    // CopyOverlay allocates this with malloc, so it must go back through free.
    std::free(m_overlay);
    m_shaderOperations.reset();
    if (m_pCurrentCanvas == this)
        m_pCurrentCanvas = nullptr;
}

VS_Canvas* VS_CanvasGL::CreateCanvas()
{
    return new VS_CanvasGLQt;
}

VS_Canvas* VS_CanvasGL::CreateBitmapCanvas()
{
    // Bitmap canvases aren't offered here, so callers must expect null.
    return nullptr;
}

VS_ShaderManager* VS_CanvasGL::currentShaderManager() const
{
    return m_shaderOperations->currentShaderManager();
}

// Drawing frame.

bool VS_CanvasGL::BeginDraw(bool backBuffer, bool clear, bool copyFront)
{
    // Drawings don't nest: a second BeginDraw before EndDraw returns false. Current runs first in
    // the test, so the context is switched even then.
    if (!Current() || m_drawing)
        return false;
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glReadBuffer(GL_BACK);
    // The probe changes the viewport, the matrices and the draw buffer, so it has to come before
    // the lines below that set them. Without any area there would be no pixel to read back.
    if (!s_openGLBugsChecked && m_width != 0 && m_height != 0) {
        CheckForOpenGLBugs();
        s_openGLBugsChecked = true;
    }
    glViewport(m_x, m_y, GLsizei(m_width), GLsizei(m_height));
    ++m_drawCount;
    glDrawBuffer(backBuffer ? GL_BACK : GL_FRONT);
    if (m_transparency)
        glEnable(GL_BLEND);
    else
        glDisable(GL_BLEND);
    if (m_smoothing) {
        glEnable(GL_LINE_SMOOTH);
        glEnable(GL_POLYGON_SMOOTH);
    } else {
        glDisable(GL_LINE_SMOOTH);
        glDisable(GL_POLYGON_SMOOTH);
    }
    // Negative means not asked yet. The count is capped at 8, so mask values run up to 255.
    if (m_generations.bits < 0) {
        GLint bits = 0;
        glGetIntegerv(GL_STENCIL_BITS, &bits);
        m_generations.bits = std::min(int(bits), 8);
    }
    if (clear) {
        glClearDepth(1.0);
        // glClear obeys the write masks, and an earlier drawing may have left depth or stencil
        // writes off, so both are opened before the clear.
        glDepthMask(GL_TRUE);
        glClearColor(m_background.r / 255.0f, m_background.g / 255.0f, m_background.b / 255.0f, 1.0f);
        glClearStencil(0);
        glStencilMask(~0u);
        glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        m_depthCleared = true;
        // After a full clear no pixel holds a mark, so counting can restart at 0 and the next mask
        // needs no stencil clear of its own. With a level still on the stack the state must stay
        // as it is.
        if (m_stencilStack.empty())
            m_generations = {m_generations.bits, 0, false, false};
    } else {
        // The stencil contents are unknown without a clear; this makes the next outermost mask
        // clear them first.
        m_generations.mixed = true;
        m_depthCleared = false;
        if (backBuffer && copyFront)
            CopyFrontToBackBuffer();
    }
    if (m_depthMode)
        glEnable(GL_DEPTH_TEST);
    else
        glDisable(GL_DEPTH_TEST);
    glDepthMask(m_depthMode && m_depthWrites ? GL_TRUE : GL_FALSE);
    m_maskHoldsDepth = false;
    // With depth clipping off everything passes, but the test itself stays enabled if m_depthMode
    // is set, because GL writes no depth while the test is disabled.
    GLenum function = GL_ALWAYS;
    if (m_depthClipping)
        DepthFunction(m_depthTest, function);
    glDepthFunc(function);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(m_projection.m);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(m_model.m);
    // From here on setters send their values straight to GL, so this follows the loading of the
    // stored state.
    m_drawing = true;
    m_shaderOperations->beginDraw(false);
    m_shaderOperations->enableColorTransform(false);
    return true;
}

void VS_CanvasGL::EndDraw(bool swap)
{
    m_shaderOperations->endDraw();
    // Setters called after this only store their value; the next BeginDraw sends it.
    m_drawing = false;
    VS_Canvas::EndDraw(swap);
}

void VS_CanvasGL::CheckForOpenGLBugs()
{
    // Overwrites the viewport, both matrices and the current colour and leaves GL_BACK as the draw
    // buffer, so it must run before BeginDraw sets up its own state.
    glViewport(0, 0, GLsizei(m_width), GLsizei(m_height));
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluOrtho2D(0, m_width, 0, m_height);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // The usual small shift that keeps integer coordinates away from pixel edges, where rounding
    // could drop or double a row.
    glTranslatef(0.375f, 0.375f, 0.0f);
    glColor3ub(2, 2, 2);
    glDrawBuffer(GL_NONE);
    glBegin(GL_QUADS);
    glVertex2f(0, 0);
    glVertex2f(GLfloat(m_width), 0);
    glVertex2f(GLfloat(m_width), GLfloat(m_height));
    glVertex2f(0, GLfloat(m_height));
    glEnd();
    // RGBA contexts refuse colour-index reads, so the bytes are read as
    // RGBA into a cleared buffer; a failed read means colour masks.
    while (glGetError() != GL_NO_ERROR) {
    }
    GLubyte pixels[9 * 4] = {};
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, 9, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    // The loop above emptied the recorded errors, so one found here comes from this read and not
    // from earlier code.
    const bool readFailed = glGetError() != GL_NO_ERROR;
    glDrawBuffer(GL_BACK);
    glClear(GL_COLOR_BUFFER_BIT);
    s_alternateDisableBackBuffer = readFailed || pixels[0] != 2;
}

void VS_CanvasGL::ColorWrites(bool on)
{
    // Both routes change state that GL_COLOR_BUFFER_BIT covers, so the glPopAttrib in ClearStencil
    // undoes either.
    if (s_alternateDisableBackBuffer)
        glColorMask(on, on, on, on);
    else
        glDrawBuffer(on ? GL_BACK : GL_NONE);
}

// Render state.

void VS_CanvasGL::SetTransparencyImpl(bool on)
{
    // Stored in any case, but sent to GL only inside a drawing: outside one, this canvas's context
    // may not be current. BeginDraw sends the stored value.
    m_transparency = on;
    if (!m_drawing)
        return;
    if (on)
        glEnable(GL_BLEND);
    else
        glDisable(GL_BLEND);
}

void VS_CanvasGL::SetSmoothingImpl(bool on)
{
    m_smoothing = on;
    if (!m_drawing)
        return;
    if (on) {
        glEnable(GL_LINE_SMOOTH);
        glEnable(GL_POLYGON_SMOOTH);
    } else {
        glDisable(GL_LINE_SMOOTH);
        glDisable(GL_POLYGON_SMOOTH);
    }
}

void VS_CanvasGL::SetLineWidthImpl(float width)
{
    // Goes straight to GL with no check of m_drawing, so the right context must already be
    // current.
    glLineWidth(width);
}

void VS_CanvasGL::SetPointSizeImpl(float size)
{
    m_pointSize = size;
    glEnable(GL_POINT_SMOOTH);
    glPointSize(size);
}

void VS_CanvasGL::SetSmoothShading(bool on)
{
    glShadeModel(on ? GL_SMOOTH : GL_FLAT);
}

VS_Canvas::PolygonMode_t VS_CanvasGL::setPolygonMode(PolygonMode_t mode)
{
    // The last mode sent is kept in the enum table, which saves the GL call when nothing changes.
    // Code that calls glPolygonMode directly must put the mode back, as StencilGenerationToBit
    // does with its attribute push, or this value goes stale. The old mode is returned so that a
    // caller can restore it.
    const auto previous = PolygonMode_t(m_enums[kPolygonMode]);
    if (mode != previous) {
        m_enums[kPolygonMode] = mode;
        glPolygonMode(GL_FRONT_AND_BACK, mode == ePolygonFill ? GL_FILL : GL_LINE);
    }
    return previous;
}

void VS_CanvasGL::SetLogicOp(LogicOp op)
{
    const int value = int(op);
    if (value == 1)
        glDisable(GL_COLOR_LOGIC_OP);
    else
        glEnable(GL_COLOR_LOGIC_OP);
    // A value outside the table leaves the last operation in force.
    if (value >= 0 && value < 16)
        glLogicOp(kLogicOps[value]);
}

void VS_CanvasGL::SetBlendModeImpl(BlendMode mode)
{
    m_blendMode = mode;
    if (!m_drawing)
        return;
    // The modes work on alpha and colour separately. eBlendCopy stores source alpha without
    // touching colour, eBlendDestinationAlphaOnly multiplies it into the stored alpha (0.5 over
    // 0.5 leaves 0.25), and eBlendDestinationAlpha then draws colour weighted by what is stored.
    // The colour mask in each case keeps the other half intact.
    switch (mode) {
    case eBlendAlpha:
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
        break;
    case eBlendCopy:
        glBlendFunc(GL_ONE, GL_ZERO);
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
        break;
    case eBlendDestinationAlpha:
        glBlendFunc(GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
        break;
    case eBlendDestinationAlphaOnly:
        glBlendFunc(GL_DST_ALPHA, GL_ZERO);
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
        break;
    }
}

void VS_CanvasGL::SetDepthTestImpl(DepthMode mode)
{
    m_depthTest = mode;
    GLenum function;
    if (m_drawing && DepthFunction(mode, function))
        glDepthFunc(function);
}

void VS_CanvasGL::SetDepthWritesImpl(bool on)
{
    if (on == m_depthWrites)
        return;
    m_depthWrites = on;
    // While a mask is being marked, depth writes must stay off. The new setting is only stored
    // then, and EndStencil applies it.
    if (m_drawing && m_depthMode && !m_maskHoldsDepth)
        glDepthMask(on ? GL_TRUE : GL_FALSE);
}

VS_CanvasObjBuilder::DepthMode VS_CanvasGL::GetDepthTest()
{
    if (!m_drawing)
        return m_depthTest;
    // During a drawing GL itself is asked, so a glDepthFunc made by other code counts too, and the
    // answer replaces the stored mode.
    GLint function = GL_ALWAYS;
    glGetIntegerv(GL_DEPTH_FUNC, &function);
    switch (function) {
    case GL_NEVER:
        m_depthTest = eDepthNever;
        break;
    case GL_LESS:
        m_depthTest = eDepthLess;
        break;
    case GL_EQUAL:
        m_depthTest = eDepthEqual;
        break;
    case GL_LEQUAL:
        m_depthTest = eDepthLessEqual;
        break;
    case GL_GREATER:
        m_depthTest = eDepthGreater;
        break;
    default:
        m_depthTest = eDepthAlways;
        break;
    }
    return m_depthTest;
}

void VS_CanvasGL::SetDepthModeImpl(bool depthTest, bool depthClipping)
{
    if (m_drawing) {
        if (depthTest != m_depthMode) {
            if (depthTest)
                glEnable(GL_DEPTH_TEST);
            else
                glDisable(GL_DEPTH_TEST);
            // Depth writes need both the depth mode and the write setting, the same rule as in
            // BeginDraw and EndStencil.
            glDepthMask(depthTest && m_depthWrites ? GL_TRUE : GL_FALSE);
        }
        if (depthClipping != m_depthClipping) {
            GLenum function = GL_ALWAYS;
            // Switching clipping off selects GL_ALWAYS; switching it on brings back the stored
            // test, unless that is out of range.
            if (!depthClipping || DepthFunction(m_depthTest, function))
                glDepthFunc(function);
        }
    }
    // Stored last, because the comparisons above need the old values.
    m_depthMode = depthTest;
    m_depthClipping = depthClipping;
}

// Matrices.

void VS_CanvasGL::SetProjectionMatrixImpl(VS_Matrix const& m)
{
    m_projection = m;
    InvalidateWorld2NormalizedDevice();
    if (m_drawing) {
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixf(m_projection.m);
        // SetModelMatrixImpl relies on the model matrix being current, so the mode goes back at
        // once.
        glMatrixMode(GL_MODELVIEW);
    }
    // The cached depth of the origin depends on both matrices, so each of the two setters discards
    // it.
    m_projectedZ = DBL_MAX;
}

void VS_CanvasGL::SetModelMatrixImpl(VS_Matrix const& m)
{
    m_model = m;
    InvalidateWorld2NormalizedDevice();
    if (m_drawing)
        glLoadMatrixf(m_model.m);
    m_projectedZ = DBL_MAX;
}

double VS_CanvasGL::GetZProjected()
{
    // Computes the projected z of the world origin once and keeps it until a matrix changes;
    // DBL_MAX means there is no cached value.
    if (m_projectedZ == DBL_MAX) {
        VS_Matrix product;
        product.MatrixMult(m_model, m_projection);
        m_projectedZ = product.TransformVector(VS_Vector(0, 0, 0)).z;
    }
    return m_projectedZ;
}

// Vertex data and primitives.

void VS_CanvasGL::SetArrays(VS_Vector const* vertices, VS_RGBA const* colors, unsigned long)
{
    // The stored pointers also tell whether the client arrays are enabled: null means off. An
    // unchanged address isn't sent again, which is fine for client memory, as GL reads it at draw
    // time.
    if (!m_currentVertices)
        glEnableClientState(GL_VERTEX_ARRAY);
    if (!m_currentColors)
        glEnableClientState(GL_COLOR_ARRAY);
    if (vertices != m_currentVertices)
        glVertexPointer(3, GL_FLOAT, 0, vertices);
    if (colors != m_currentColors)
        glColorPointer(4, GL_UNSIGNED_BYTE, 0, colors);
    m_currentVertices = vertices;
    m_currentColors = colors;
}

void VS_CanvasGL::SetArray(VS_Vector const* vertices, unsigned long, VS_RGBA color)
{
    if (!m_currentVertices)
        glEnableClientState(GL_VERTEX_ARRAY);
    // An enabled colour array would override the single colour, so it is switched off first.
    if (m_currentColors) {
        glDisableClientState(GL_COLOR_ARRAY);
        m_currentColors = nullptr;
    }
    if (vertices != m_currentVertices)
        glVertexPointer(3, GL_FLOAT, 0, vertices);
    m_currentVertices = vertices;
    // Set on each call, as the current colour is undefined after drawing with a colour array.
    glColor4ub(color.r, color.g, color.b, color.a);
}

void VS_CanvasGL::SetColor(VS_RGBA color)
{
    if (m_currentColors) {
        glDisableClientState(GL_COLOR_ARRAY);
        m_currentColors = nullptr;
    }
    glColor4ub(color.r, color.g, color.b, color.a);
}

void VS_CanvasGL::SetTexCoordArray(VS_TextureCoord const* coords)
{
    if (coords) {
        // Turns texturing on together with the coordinates, unlike setFakeTexturePtr, which only
        // feeds the array.
        glEnable(GL_TEXTURE_2D);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(2, GL_FLOAT, 0, coords);
    } else {
        glDisable(GL_TEXTURE_2D);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    m_currentCoords = coords;
}

void VS_CanvasGL::setFakeTexturePtr(VS_TextureCoord* coords)
{
    // Passes two floats per vertex without enabling texturing. m_currentCoords isn't set, so
    // ClearArrays won't end this; the caller must call again with null.
    if (coords) {
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(2, GL_FLOAT, 0, coords);
    } else {
        glTexCoordPointer(2, GL_FLOAT, 0, nullptr);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
}

void VS_CanvasGL::setDeformationVertexInfoPtr(VS_Vector* vectors)
{
    // Uses the normal array to carry three floats per vertex. ClearArrays doesn't cover it, so it
    // too ends with a null call.
    if (vectors) {
        glEnableClientState(GL_NORMAL_ARRAY);
        glNormalPointer(GL_FLOAT, 0, vectors);
    } else {
        glNormalPointer(GL_FLOAT, 0, nullptr);
        glDisableClientState(GL_NORMAL_ARRAY);
    }
}

void VS_CanvasGL::ClearArrays()
{
    if (m_currentCoords) {
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glDisable(GL_TEXTURE_2D);
        m_currentCoords = nullptr;
    }
    if (m_currentVertices) {
        glDisableClientState(GL_VERTEX_ARRAY);
        m_currentVertices = nullptr;
    }
    if (m_currentColors) {
        glDisableClientState(GL_COLOR_ARRAY);
        m_currentColors = nullptr;
    }
}

void VS_CanvasGL::RenderVertices(unsigned kind, unsigned count, unsigned first, VS_TextureCoord const*,
                                 VS_CanvasTextureObj const*)
{
    GLenum mode;
    if (m_currentVertices && PrimitiveMode(kind, kTriangleList, mode)) {
        // With depth mode on, a draw may write depth, so the buffer no longer counts as freshly
        // cleared. With it off GL leaves depth alone and the flag survives. A code outside 28 to
        // 32, or no vertex array, draws nothing.
        m_depthCleared = m_depthCleared && !m_depthMode;
        glDrawArrays(mode, GLint(first), GLsizei(count));
    }
}

void VS_CanvasGL::RenderIndexVertices(unsigned kind, unsigned count, std::uint32_t const* indices)
{
    GLenum mode;
    if (PrimitiveMode(kind, kIndexedTriangles, mode)) {
        m_depthCleared = m_depthCleared && !m_depthMode;
        glDrawElements(mode, GLsizei(count), GL_UNSIGNED_INT, indices);
    }
}

void VS_CanvasGL::Points(unsigned count, unsigned colorCount, VS_Vector const* points, VS_RGBA const* colors)
{
    if (!m_drawing)
        return;
    m_depthCleared = m_depthCleared && !m_depthMode;
    // Points beyond the colour list take its first colour, or m_color if the list is empty. With 5
    // points and 2 colours, points 2, 3 and 4 get colors[0].
    const VS_RGBA fallback = colorCount != 0 ? colors[0] : m_color;
    glBegin(GL_POINTS);
    for (unsigned i = 0; i < count; ++i) {
        const VS_RGBA c = i < colorCount ? colors[i] : fallback;
        glColor4ub(c.r, c.g, c.b, c.a);
        glVertex3f(points[i].x, points[i].y, points[i].z);
    }
    glEnd();
}

// Textures.

VS_CanvasTextureObj* VS_CanvasGL::CreateTexture(TargetTexture::Target const& target, int level,
                                                FormatTexture::Format const& internal, int width, int height,
                                                int border, FormatTexture::Format const& format,
                                                TypeTexture::Type const& type, void const* pixels,
                                                FilterTexture::Filter const& minFilter,
                                                FilterTexture::Filter const& magFilter, bool repeat)
{
    // The arguments are offsets within their group of the enum table, so each is added to the
    // group's base; this and the lines below don't check the range.
    const GLenum glTarget = GLenum(m_enums[kTargetBase + target]);
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(glTarget, name);
    const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(glTarget, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(glTarget, GL_TEXTURE_WRAP_T, wrap);
    glTexParameteri(glTarget, GL_TEXTURE_MAG_FILTER, m_enums[kFilterBase + magFilter]);
    // Set explicitly because GL's default minifying filter wants mipmaps. The table offers only
    // GL_NEAREST and GL_LINEAR, with which level 0 alone is enough.
    glTexParameteri(glTarget, GL_TEXTURE_MIN_FILTER, m_enums[kFilterBase + minFilter]);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    const GLint internalFormat = m_enums[kFormatBase + internal];
    const GLenum glFormat = GLenum(m_enums[kFormatBase + format]);
    const GLenum glType = GLenum(m_enums[kTypeBase + type]);
    if (glTarget == GL_TEXTURE_1D)
        glTexImage1D(glTarget, level, internalFormat, width, border, glFormat, glType, pixels);
    else
        glTexImage2D(glTarget, level, internalFormat, width, height, border, glFormat, glType, pixels);
    // Unbound again, so that later drawing with texturing enabled doesn't pick this texture up by
    // accident.
    glBindTexture(glTarget, 0);
    return new VS_CanvasTextureObjGL(name, glTarget, false);
}

void VS_CanvasGL::UpdateTexture(TargetTexture::Target const& target, int level, int x, int y, unsigned width,
                                unsigned height, FormatTexture::Format const& format, TypeTexture::Type const& type,
                                void const* pixels, int const& texture, FilterTexture::Filter const& minFilter,
                                FilterTexture::Filter const& magFilter, bool repeat)
{
    const GLenum glTarget = GLenum(m_enums[kTargetBase + target]);
    glBindTexture(glTarget, GLuint(texture));
    const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(glTarget, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(glTarget, GL_TEXTURE_WRAP_T, wrap);
    glTexParameteri(glTarget, GL_TEXTURE_MAG_FILTER, m_enums[kFilterBase + magFilter]);
    glTexParameteri(glTarget, GL_TEXTURE_MIN_FILTER, m_enums[kFilterBase + minFilter]);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    const GLenum glFormat = GLenum(m_enums[kFormatBase + format]);
    const GLenum glType = GLenum(m_enums[kTypeBase + type]);
    // Writes into storage that already exists, so the region must lie within the size the texture
    // was created with. For a 1D target y and height are ignored.
    if (glTarget == GL_TEXTURE_1D)
        glTexSubImage1D(glTarget, level, x, GLsizei(width), glFormat, glType, pixels);
    else
        glTexSubImage2D(glTarget, level, x, y, GLsizei(width), GLsizei(height), glFormat, glType, pixels);
    glBindTexture(glTarget, 0);
}

void VS_CanvasGL::ClearCurrentTexture()
{
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindTexture(GL_TEXTURE_1D, 0);
}

// Stencil masks: level i of the stack owns bit 1 << i.

void VS_CanvasGL::BeginStencil(bool inverted, VS_Shader*, VS_Vector const&, VS_Vector const&)
{
    // Taken before the push, which may change the mode: the old value tells whether this is the
    // outermost mask.
    const tStencilMode before = m_stencilMode;
    if (!PushStencilLevel(inverted))
        return;
    // A mask nested in one that marks a value: that one becomes bit 0.
    if (m_generations.open)
        StencilGenerationToBit();
    // Matched by the glPopAttrib in ClearStencil. Blending, logic op, colour mask and draw buffer
    // changed while the mask exists therefore return to their present values. If the push above is
    // refused, nothing is saved here.
    glPushAttrib(GL_COLOR_BUFFER_BIT);
    if (before == eStencilNone) {
        glEnable(GL_STENCIL_TEST);
        glDepthMask(GL_FALSE);
        m_maskHoldsDepth = true;
    }
    // An inverted mask's shape goes into the stencil without showing; EndStencil then lets drawing
    // through outside it.
    if (inverted)
        ColorWrites(false);
    // Counted values need at least two bits; with fewer, the outermost mask uses bit 0 like any
    // other level.
    if (before == eStencilNone && m_generations.bits >= 2) {
        BeginStencilGeneration();
        return;
    }
    m_generations.mixed = true;
    // The new level is already on the stack: size 1 gives bit 1, size 3 gives bit 4. The remainder
    // keeps the shift below 32.
    const GLuint bit = 1u << ((m_stencilStack.size() - 1) % 32);

    // Clears the level's bit over the whole window: a clear through the
    // write mask touches that bit only, as a window-sized quad drawn with
    // colour and depth writes off does, without shading every pixel.
    glPushAttrib(GL_STENCIL_BUFFER_BIT);
    glStencilMask(bit);
    glClearStencil(0);
    glClear(GL_STENCIL_BUFFER_BIT);
    glPopAttrib();

    glStencilMask(GetStencilWriteMask());
    glStencilFunc(GL_EQUAL, GLint(GetStencilFunctionValue()), GetStencilFunctionMask());
    // Inverts whether the depth test passes or fails, so hidden parts of the shape belong to the
    // mask as well.
    glStencilOp(GL_KEEP, GL_INVERT, GL_INVERT);
}

// Every mask opened on an empty stack (each layer's pencil lines, most
// often) draws a pixel once, as bit 0 would, but marks it with a value no
// pixel holds yet instead of clearing bit 0 over the whole window first: a
// masked clear of a combined depth and stencil buffer reads and writes all
// of it, which on a software OpenGL took longer than the lines themselves.
void VS_CanvasGL::BeginStencilGeneration()
{
    const GLuint all = (1u << m_generations.bits) - 1;
    // Clears only when the marks can't be trusted or the values run out. With 8 bits the values go
    // 1, 3, 5 up to 255, so 128 masks share one clear; with 2 bits only 1 and 3 fit, and the third
    // mask clears.
    if (m_generations.mixed || m_generations.current + 2 > all) {
        glStencilMask(all);
        glClearStencil(0);
        glClear(GL_STENCIL_BUFFER_BIT);
        m_generations.current = 0;
        m_generations.mixed = false;
    }
    // Odd values, so that bit 0 alone tells the open mask's pixels once
    // the value is cut down to it.
    m_generations.current = m_generations.current == 0 ? 1 : m_generations.current + 2;
    m_generations.open = true;
    glStencilMask(all);
    // A pixel passes while it doesn't hold the value and receives it on passing, so a second
    // fragment there is refused. Older marks such as 1 or 3 don't equal 5 and count as unmarked.
    glStencilFunc(GL_NOTEQUAL, GLint(m_generations.current), all);
    glStencilOp(GL_KEEP, GL_REPLACE, GL_REPLACE);
}

// Bit 0 set where the open mask's value is and every other bit cleared:
// the stack's bit per level from here on.
void VS_CanvasGL::StencilGenerationToBit()
{
    const GLuint all = (1u << m_generations.bits) - 1;
    VS_FrameworkGL::Functions const& gl = GLFunctions();
    GLint program = 0;
    // An active shader would replace the fixed-function transform that the quad needs, and
    // glPushAttrib doesn't save the program, so it is kept by hand.
    if (gl.useProgram) {
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        gl.useProgram(0);
    }
    glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT | GL_POLYGON_BIT
                 | GL_VIEWPORT_BIT | GL_CURRENT_BIT);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_1D);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_POLYGON_SMOOTH);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glDepthMask(GL_FALSE);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    // The quad must cover the whole canvas even if a temporary viewport is in force.
    glViewport(m_x, m_y, GLsizei(m_width), GLsizei(m_height));
    glEnable(GL_STENCIL_TEST);
    PushIdentityMatrices();
    auto window = [] {
        glBegin(GL_QUADS);
        glVertex2f(-1, -1);
        glVertex2f(1, -1);
        glVertex2f(1, 1);
        glVertex2f(-1, 1);
        glEnd();
    };
    // Two passes. With the value 5, the first sets all pixels that don't hold 5 to zero, so an old
    // 3 becomes 0. The second zeroes every bit but bit 0, which turns 5 into 1. This works only
    // because the values are odd.
    glStencilMask(all);
    glStencilFunc(GL_NOTEQUAL, GLint(m_generations.current), all);
    glStencilOp(GL_KEEP, GL_ZERO, GL_ZERO);
    window();
    glStencilMask(all & ~1u);
    glStencilFunc(GL_ALWAYS, 0, all);
    window();
    PopMatrices();
    glPopAttrib();
    if (gl.useProgram)
        gl.useProgram(GLuint(program));
    m_generations.open = false;
    // The buffer now holds level bits, not counted values, so the next outermost mask must clear
    // it before counting again.
    m_generations.mixed = true;
}

void VS_CanvasGL::EndStencil(bool inverted)
{
    if (!FinishStencilLevel())
        return;
    // Restored from the members, not from a saved GL value, so a change made while the mask was
    // being marked takes effect now.
    glDepthMask(m_depthMode && m_depthWrites ? GL_TRUE : GL_FALSE);
    m_maskHoldsDepth = false;
    ColorWrites(true);
    if (m_generations.open) {
        const GLuint all = (1u << m_generations.bits) - 1;
        // The mask is only tested from here on, and closing the stencil writes keeps the drawing
        // from altering the marks. With value 3, a normal mask passes where the stencil is 3 and
        // an inverted one everywhere else.
        glStencilMask(0);
        glStencilFunc(inverted ? GL_NOTEQUAL : GL_EQUAL, GLint(m_generations.current), all);
        return;
    }
    glStencilMask(GetStencilWriteMask());
    glStencilFunc(inverted ? GL_NOTEQUAL : GL_EQUAL, GLint(GetStencilFunctionValue()), GetStencilFunctionMask());
    glStencilOp(GL_KEEP, GL_INVERT, GL_INVERT);
}

void VS_CanvasGL::ClearStencil()
{
    if (!PopStencilLevel())
        return;
    if (m_stencilStack.empty()) {
        // The marks stay in the buffer and the current value is kept, so the next mask simply
        // counts on from it.
        m_generations.open = false;
        glDisable(GL_STENCIL_TEST);
        glStencilFunc(GL_ALWAYS, 0, 255);
    } else {
        glStencilMask(GetStencilWriteMask());
        glStencilFunc(GL_EQUAL, GLint(GetStencilFunctionValue()), GetStencilFunctionMask());
        glStencilOp(GL_KEEP, GL_INVERT, GL_INVERT);
    }
    // Undoes the push in BeginStencil, one per level. Depth writes aren't part of it; EndStencil
    // has already put those back.
    glPopAttrib();
}

// A depth clear keeps the stencil, so on a combined buffer it reads and
// writes all of it: one over a buffer nothing has drawn into since the last
// clear is left out.
void VS_CanvasGL::ClearDepthBuffer()
{
    if (m_depthCleared)
        return;
    glClearDepth(1.0);
    glClear(GL_DEPTH_BUFFER_BIT);
    // With depth writes off (inside a clipping mask, or turned off) the
    // clear does nothing.
    GLboolean writes = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &writes);
    // If the write mask stopped the clear, the flag stays false and a later call tries again.
    m_depthCleared = writes == GL_TRUE;
}

// Pixels, overlay and window.

void VS_CanvasGL::SetWindowPos(int x, int y, unsigned width, unsigned height)
{
    if (x == m_x && y == m_y && width == m_width && height == m_height)
        return;
    m_x = x;
    m_y = y;
    m_width = width;
    m_height = height;
    // The overlay's layout follows from the window size, so an old one can't be used after a
    // change. The GL viewport isn't touched here; BeginDraw sets it.
    std::free(m_overlay);
    m_overlay = nullptr;
}

void VS_CanvasGL::GetWindowPos(int& x, int& y, unsigned& width, unsigned& height) const
{
    x = m_x;
    y = m_y;
    width = m_width;
    height = m_height;
}

void VS_CanvasGL::setTemporaryViewport(int& x, int& y, int& width, int& height)
{
    glViewport(x, y, width, height);
    // Hands back the canvas's own viewport, so a second call with the same variables restores it.
    // On a canvas at 10, 20 of 800 by 600, passing 0, 0, 64, 64 leaves 10, 20, 800, 600 in them.
    x = m_x;
    y = m_y;
    width = int(m_width);
    height = int(m_height);
}

std::size_t VS_CanvasGL::GetOverlaySize() const
{
    if (!m_overlay)
        return 0;
    // Rows are rounded up to four bytes: a width of 5 needs 15 bytes and takes 16. CopyOverlay
    // must use the same formula.
    return std::size_t((m_width * 3 + 3) & ~3u) * m_height;
}

void VS_CanvasGL::CopyOverlay()
{
    const std::size_t row = (m_width * 3 + 3) & ~3u;
    if (!m_overlay) {
        m_overlay = static_cast<std::uint8_t*>(std::malloc(row * m_height));
        if (!m_overlay)
            return;
    }
    // The front buffer as the last completed back buffer: RGBA rows to RGB
    // rows padded to four bytes.
    std::vector<std::uint8_t> const& front = FrontCopy();
    // A reused buffer may hold an older picture. If the front copy is too short, the overlay is
    // left black instead.
    std::memset(m_overlay, 0, row * m_height);
    if (front.size() < std::size_t(m_width) * m_height * 4)
        return;
    // Rows keep their order, bottom row first as glReadPixels delivers them, which is what
    // glDrawPixels expects in RestoreOverlay.
    for (unsigned y = 0; y < m_height; ++y)
        for (unsigned x = 0; x < m_width; ++x)
            std::memcpy(m_overlay + y * row + x * 3, &front[(std::size_t(y) * m_width + x) * 4], 3);
}

bool VS_CanvasGL::RestoreOverlay()
{
    if (!m_overlay)
        return false;
    // Goes into the back buffer, so it becomes visible only with a later swap.
    PutBuffer(0, 0, m_width, m_height, false, m_overlay);
    return true;
}

void VS_CanvasGL::PutBuffer(int, int, unsigned width, unsigned height, bool withAlpha, void const* pixels)
{
    if (m_pCurrentCanvas != this)
        Current();
    PushIdentityMatrices();
    glDrawBuffer(GL_BACK);
    m_depthCleared = m_depthCleared && !m_depthMode;
    // Under identity matrices this is the lower left corner of the viewport; the position
    // arguments are ignored.
    glRasterPos2f(-1, -1);
    // Matches the four-byte row padding of the overlay; RGBA rows fit it at any width.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glDrawPixels(GLsizei(width), GLsizei(height), withAlpha ? GL_RGBA : GL_RGB, GL_UNSIGNED_BYTE, pixels);
    PopMatrices();
}

VS_RGBA VS_CanvasGL::GetPixel(unsigned x, unsigned y)
{
    if (m_pCurrentCanvas != this)
        Current();
    // Starts at zero, so a failed read gives zero in all four channels. The scaling below
    // truncates: 0.5 becomes 127. GL counts y from the bottom.
    GLfloat pixel[4] = {};
    glReadPixels(GLint(x), GLint(y), 1, 1, GL_RGBA, GL_FLOAT, pixel);
    return VS_RGBA(std::uint8_t(pixel[0] * 255), std::uint8_t(pixel[1] * 255), std::uint8_t(pixel[2] * 255),
                   std::uint8_t(pixel[3] * 255));
}

void VS_CanvasGL::CopyFrontToBackBuffer()
{
    std::vector<std::uint8_t> const& front = FrontCopy();
    // The copy is empty if no shown frame is at hand; the back buffer is then left alone.
    if (front.size() < std::size_t(m_width) * m_height * 4)
        return;
    GLint drawBuffer = GL_BACK;
    // PutBuffer selects GL_BACK, so the caller's choice is remembered and set again afterwards.
    glGetIntegerv(GL_DRAW_BUFFER, &drawBuffer);
    PutBuffer(0, 0, m_width, m_height, true, front.data());
    glDrawBuffer(GLenum(drawBuffer));
}

// The Qt canvas.

VS_CanvasGLQt::VS_CanvasGLQt()
    : m_shaderManagerAttempted(!VS_GL::Preferences().GetHardwareShadersInEffect())
{}

VS_CanvasGLQt::~VS_CanvasGLQt()
{
    // Frees the buffers of deleted objects only. Those of live objects stay in the shared map for
    // other canvases.
    cleanupVBOS(false);
}

bool VS_CanvasGLQt::Create(PL_Window const& window)
{
    // Null if the widget isn't a QGLWidget. Create still returns true; Current then fails, and
    // with it BeginDraw.
    m_widget = qobject_cast<QGLWidget*>(window.GetQWidget());
    m_window = window;
    m_created = true;
    return true;
}

bool VS_CanvasGLQt::Create(unsigned, unsigned, unsigned)
{
    return false;
}

bool VS_CanvasGLQt::Current()
{
    // Recorded before the checks, so a caller that must not disturb the current canvas saves and
    // restores this itself, as FrontCopy does.
    m_pCurrentCanvas = this;
    if (!m_widget)
        return false;
    m_widget->makeCurrent();
    return m_widget->context()->isValid() && QGLContext::currentContext() == m_widget->context();
}

bool VS_CanvasGLQt::GetDC(PL_DeviceContext& dc) const
{
    if (!m_widget)
        return false;
    dc.Create(PL_Window(m_widget));
    return true;
}

void VS_CanvasGLQt::ReleaseDC(PL_DeviceContext&)
{}

bool VS_CanvasGLQt::BeginDraw(bool backBuffer, bool clear, bool copyFront)
{
    // A drawing changes the back buffer: the shown frame kept there goes,
    // unless this drawing begins by copying it back.
    if (m_frontPending && !(backBuffer && copyFront && !clear)) {
        m_frontPending = false;
        m_front.clear();
    }
    // Kept for EndDraw, which flushes a front-buffer drawing and swaps a back-buffer one.
    m_frontOnly = !backBuffer;
    if (UT_Config<UT_ConfigCore>::GetBool(UT_ConfigCore::eShaderManager, true) && !m_shaderManagerAttempted) {
        // Set before the attempt, so a failure isn't repeated at each drawing. The constructor
        // starts it as true when the preference is off, which skips the attempt altogether.
        m_shaderManagerAttempted = true;
        if (!VS_ShaderManagerCgGL::createOpenGLShaderManager()) {
            UT_PreferenceAccess& preferences = VS_GL::Preferences();
            // Once per process: later canvases see the preference off.
            if (preferences.GetHardwareShadersInEffect())
                qCDebug(cvnDiagnostics, "Hardware shaders not supported, using software fallback.");
            preferences.SetHardwareShadersInEffect(false);
        }
    }
    if (!m_defaultShadersSetUp) {
        m_shaderOperations->autoSetupOfDefaultShaderManager();
        m_defaultShadersSetUp = true;
    }
    return VS_CanvasGL::BeginDraw(backBuffer, clear, copyFront);
}

void VS_CanvasGLQt::EndDraw(bool swap)
{
    // Comes first, while the drawing's context is still current to delete buffers in.
    cleanupVBOS(true);
    VS_CanvasGL::EndDraw(swap);
    if (swap) {
        m_backEqFront = true;
        if (m_frontOnly) {
            glFlush();
        } else {
            // What the swap shows stands in for the front buffer. The back
            // buffer keeps it until the next drawing, so it is read from there
            // when asked for; an overlay copy will ask, so it is read now.
            m_frontPending = true;
            if (HasOverlayCopy())
                ReadShownFrame();
            if (m_widget)
                m_widget->swapBuffers();
            ++g_swaps;
        }
    } else {
        m_backEqFront = m_frontOnly;
        glFlush();
    }
    // Makes PutBuffer and GetPixel call Current again when they are used outside a drawing.
    m_pCurrentCanvas = nullptr;
}

// Read as the buffer holds it, blue first: a copy, where RGBA would be a
// conversion of every pixel.
void VS_CanvasGLQt::ReadShownFrame() const
{
    // Whatever the read yields, the frame no longer counts as waiting; the flag below tells
    // FrontCopy that red and blue still have to change places.
    m_frontPending = false;
    m_front.resize(std::size_t(m_width) * m_height * 4);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, GLsizei(m_width), GLsizei(m_height), GL_BGRA, GL_UNSIGNED_BYTE, m_front.data());
    m_frontBlueFirst = true;
}

std::vector<std::uint8_t> const& VS_CanvasGLQt::FrontCopy() const
{
    if (m_frontPending) {
        // Outside a drawing: this canvas's context for the read, then the
        // one that was current.
        QGLContext const* previous = QGLContext::currentContext();
        // Current overwrites this pointer, so it is put back after the read.
        VS_CanvasGL* const previousCanvas = m_pCurrentCanvas;
        if (const_cast<VS_CanvasGLQt*>(this)->Current()) {
            ReadShownFrame();
        } else {
            m_frontPending = false;
            // Without a context the frame can't be read. The empty result is what callers detect
            // by comparing sizes.
            m_front.clear();
        }
        m_pCurrentCanvas = previousCanvas;
        if (previous && m_widget && previous != m_widget->context())
            const_cast<QGLContext*>(previous)->makeCurrent();
    }
    if (m_frontBlueFirst) {
        // Done in place on the first request: 10, 20, 30, 255 becomes 30, 20, 10, 255. The flag is
        // cleared afterwards, since a second pass would swap the bytes back.
        for (std::size_t i = 0; i + 3 < m_front.size(); i += 4)
            std::swap(m_front[i], m_front[i + 2]);
        m_frontBlueFirst = false;
    }
    return m_front;
}

VS_CanvasGLQt::VBOMap& VS_CanvasGLQt::allVBOs()
{
    // One map for all canvases, so an object uploaded by one isn't uploaded again by another. This
    // holds only among contexts that share their buffer objects.
    static VBOMap map;
    return map;
}

unsigned VS_CanvasGLQt::UploadCount()
{
    return g_uploads;
}

unsigned VS_CanvasGLQt::SwapCount()
{
    return g_swaps;
}

bool VS_CanvasGLQt::setVBOArrays(unsigned id, unsigned count, VS_Vector* vertices, VS_RGBA* colors,
                                 VS_TextureCoord* coords)
{
    VS_FrameworkGL::Functions const& gl = GLFunctions();
    if (!gl.genBuffers || !gl.bindBuffer || !gl.bufferData)
        return VS_Canvas::setVBOArrays(id, count, vertices, colors, coords);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    if (coords)
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    // Creates the entry on first use; a name of 0 means that buffer isn't uploaded yet.
    VBOData& data = allVBOs()[id];
    // Leaves the new buffer bound, which the pointer call after each use needs: it ties the array
    // to the bound buffer, and its null is offset 0 in it.
    auto upload = [&](unsigned& name, GLsizeiptr bytes, void const* source) {
        gl.genBuffers(1, &name);
        gl.bindBuffer(GL_ARRAY_BUFFER, name);
        gl.bufferData(GL_ARRAY_BUFFER, bytes, source, GL_STATIC_DRAW);
        ++g_uploads;
    };
    // Data is uploaded once per id. Later calls ignore the contents and the count passed in, so
    // changed geometry needs an id whose entry is gone. For 100 vertices this sends 1200 bytes of
    // positions and 400 of colours.
    if (data.vertices == 0) {
        upload(data.vertices, GLsizeiptr(count) * 12, vertices);
        glVertexPointer(3, GL_FLOAT, 0, nullptr);
        upload(data.colors, GLsizeiptr(count) * 4, colors);
        glColorPointer(4, GL_UNSIGNED_BYTE, 0, nullptr);
    } else {
        gl.bindBuffer(GL_ARRAY_BUFFER, data.vertices);
        glVertexPointer(3, GL_FLOAT, 0, nullptr);
        gl.bindBuffer(GL_ARRAY_BUFFER, data.colors);
        glColorPointer(4, GL_UNSIGNED_BYTE, 0, nullptr);
    }
    if (coords) {
        // Tested apart from the vertices, as coordinates may first arrive in a later call.
        if (data.coords == 0)
            upload(data.coords, GLsizeiptr(count) * 8, coords);
        else
            gl.bindBuffer(GL_ARRAY_BUFFER, data.coords);
        glTexCoordPointer(2, GL_FLOAT, 0, nullptr);
    }
    // Set to satisfy the check in RenderVertices; GL reads the buffer, not this address.
    m_currentVertices = vertices;
    // The colour array is bound to the buffer now; the next client array
    // must be set again.
    m_currentColors = nullptr;
    return true;
}

void VS_CanvasGLQt::clearVBOArrays()
{
    m_currentVertices = nullptr;
    if (VS_FrameworkGL::Functions const& gl = GLFunctions(); gl.bindBuffer)
        gl.bindBuffer(GL_ARRAY_BUFFER, 0);
    // The unbinding just above matters as much as these lines: with a buffer bound, a client
    // address given to SetArrays would be taken as an offset into it.
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    m_currentColors = nullptr;
}

void VS_CanvasGLQt::cleanupVBOS(bool inDrawing)
{
    VS_ArrayType<std::int32_t>& deleted = VS_OptimizedCanvasObj::deletedIds();
    if (deleted.empty())
        return;
    // Outside a drawing any context, or none, may be current, so the common one is selected first.
    if (!inDrawing)
        VS_FrameworkGL::CommonContextGLSetCurrent();
    const VS_ArrayType<std::int32_t> ids = deleted;
    // Emptied before the work, so each id is handled once; the loop runs over the copy.
    deleted.clear();
    // Without a current context the buffers went with it: only forget them.
    const bool context = QGLContext::currentContext() != nullptr;
    VS_FrameworkGL::Functions const& gl = GLFunctions();
    VBOMap& map = allVBOs();
    for (const std::int32_t id : ids) {
        auto found = map.find(std::uint32_t(id));
        // Objects that were deleted without ever being drawn from buffers have no entry.
        if (found == map.end())
            continue;
        if (context && gl.deleteBuffers)
            for (unsigned name : {found->second.vertices, found->second.colors, found->second.coords})
                if (name != 0)
                    gl.deleteBuffers(1, &name);
        // Dropped even if nothing could be deleted, so that an id used again uploads its data
        // afresh.
        map.erase(found);
    }
}
