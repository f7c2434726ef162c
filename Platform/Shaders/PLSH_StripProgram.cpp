/*
 * Builds a small program from one of two vertex shaders and a shared fragment shader, and draws
 * triangle strips through it or through the fixed-function arrays. Create comes first, then Use,
 * and only then SetTransform and SetShade, because uniform calls act on the program in use. The
 * shader path fetches its functions from the current context and skips the work when there is
 * none; the fixed-function path calls GL directly.
 */
#include "Platform/Shaders/PLSH_StripProgram.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QtGlobal>

#include <GL/gl.h>

namespace {

// The exact alpha tests work because bytes 0 and 255 normalise to exactly 0.0 and 1.0; a byte of
// 128 gets depth 0.5. Depth comes from the incoming alpha, so shade does not move it. Shade mixes
// toward 1.0: a channel of 0.2 at shade 0.5 becomes 0.2 + 0.8 * 0.5 = 0.6.
constexpr char kVertexThree[] =
    "#version 110\n"
    "attribute vec4 position;\n"
    "attribute vec4 color;\n"
    "uniform mat3 transform;\n"
    "uniform float shade;\n"
    "uniform vec4 backgroundColor;\n"
    "varying vec4 v_color;\n"
    "void main()\n"
    "{\n"
    "    float z = color.a == 0.0 ? 1.0 : (color.a == 1.0 ? 0.0 : 0.5);\n"
    "    gl_Position = vec4(position.x * transform[0][0] + position.y * transform[1][0] + transform[2][0],\n"
    "                       position.x * transform[0][1] + position.y * transform[1][1] + transform[2][1],\n"
    "                       z, position.w);\n"
    "    v_color = (color.a != 0.0 && shade > 0.0) ? color + (vec4(1.0) - color) * shade : color;\n"
    "}\n";

// Differs from kVertexThree only in z: alpha bytes 128 and 255 both land at 0.0 here.
constexpr char kVertexTwo[] =
    "#version 110\n"
    "attribute vec4 position;\n"
    "attribute vec4 color;\n"
    "uniform mat3 transform;\n"
    "uniform float shade;\n"
    "uniform vec4 backgroundColor;\n"
    "varying vec4 v_color;\n"
    "void main()\n"
    "{\n"
    "    float z = color.a == 0.0 ? 1.0 : 0.0;\n"
    "    gl_Position = vec4(position.x * transform[0][0] + position.y * transform[1][0] + transform[2][0],\n"
    "                       position.x * transform[0][1] + position.y * transform[1][1] + transform[2][1],\n"
    "                       z, position.w);\n"
    "    v_color = (color.a != 0.0 && shade > 0.0) ? color + (vec4(1.0) - color) * shade : color;\n"
    "}\n";

constexpr char kFragment[] = "#version 110\n"
                             "varying vec4 v_color;\n"
                             "void main() { gl_FragColor = v_color; }\n";

// Asked for on each use, since the functions belong to whichever context is current.
QOpenGLFunctions* Gl()
{
    QOpenGLContext* context = QOpenGLContext::currentContext();
    return context ? context->functions() : nullptr;
}

// A shader that fails to compile is deleted here, so a result of 0 leaves the caller nothing to
// free.
GLuint Compile(QOpenGLFunctions* gl, GLenum type, char const* source)
{
    const GLuint shader = gl->glCreateShader(type);
    if (!shader)
        return 0;
    gl->glShaderSource(shader, 1, &source, nullptr);
    gl->glCompileShader(shader);
    GLint status = 0;
    gl->glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    if (!status) {
        gl->glDeleteShader(shader);
        return 0;
    }
    return shader;
}

} // namespace

PLSH_StripProgram::~PLSH_StripProgram()
{
    Destroy();
}

void PLSH_StripProgram::Destroy()
{
    if (m_program)
        if (QOpenGLFunctions* gl = Gl())
            gl->glDeleteProgram(m_program);
    // Cleared with or without a context, so a repeated Destroy makes no GL call.
    m_program = 0;
    m_transform = m_shade = -1;
}

bool PLSH_StripProgram::Create(DepthRule rule)
{
    // The old program goes first, so a failed Create leaves none rather than the previous one.
    Destroy();
    QOpenGLFunctions* gl = Gl();
    if (!gl) {
        qWarning("Failed to create shader program");
        return false;
    }
    m_program = gl->glCreateProgram();
    if (!m_program) {
        qWarning("Failed to create shader program");
        return false;
    }
    const GLuint vertex = Compile(gl, GL_VERTEX_SHADER, rule == eThreeDepths ? kVertexThree : kVertexTwo);
    if (!vertex) {
        qWarning("Failed to compile vertex shader");
        Destroy();
        return false;
    }
    const GLuint fragment = Compile(gl, GL_FRAGMENT_SHADER, kFragment);
    if (!fragment) {
        qWarning("Failed to compile fragment shader");
        // The vertex shader is not attached yet, so deleting the program in Destroy would not free
        // it.
        gl->glDeleteShader(vertex);
        Destroy();
        return false;
    }
    gl->glAttachShader(m_program, vertex);
    gl->glAttachShader(m_program, fragment);
    // Attribute bindings take effect at the next link, so they must come before it. Indices 0 and
    // 1 are the ones EnableArrays and DrawTriangleStrip use.
    gl->glBindAttribLocation(m_program, 0, "position");
    gl->glBindAttribLocation(m_program, 1, "color");
    gl->glLinkProgram(m_program);
    GLint linked = 0;
    gl->glGetProgramiv(m_program, GL_LINK_STATUS, &linked);
    if (!linked) {
        // Logged before Destroy, which sets m_program to 0.
        qWarning("Failed to link program: %u", m_program);
        gl->glDeleteShader(vertex);
        gl->glDeleteShader(fragment);
        Destroy();
        return false;
    }
    // Locations are known only after a successful link. GL ignores uniform calls on location -1.
    m_transform = gl->glGetUniformLocation(m_program, "transform");
    m_shade = gl->glGetUniformLocation(m_program, "shade");
    // They stay attached to the program until it goes.
    gl->glDeleteShader(vertex);
    gl->glDeleteShader(fragment);
    return true;
}

void PLSH_StripProgram::Use()
{
    // Without a program this passes 0, which puts fixed-function drawing back in the compatibility
    // profile.
    if (QOpenGLFunctions* gl = Gl())
        gl->glUseProgram(m_program);
}

void PLSH_StripProgram::SetTransform(float const columnMajor[9])
{
    // Sent untransposed, as the array is already in column order: (2, 0, 0, 0, 2, 0, 1, 0, 1)
    // takes point (3, 4) to (7, 8). The m_program test shows only that a program exists, not that
    // it is in use.
    if (QOpenGLFunctions* gl = Gl(); gl && m_program)
        gl->glUniformMatrix3fv(m_transform, 1, GL_FALSE, columnMajor);
}

void PLSH_StripProgram::SetShade(float shade)
{
    if (QOpenGLFunctions* gl = Gl(); gl && m_program)
        gl->glUniform1f(m_shade, shade);
}

void PLSH_StripProgram::EnableArrays(bool shaderPath)
{
    if (shaderPath) {
        if (QOpenGLFunctions* gl = Gl()) {
            gl->glEnableVertexAttribArray(0);
            gl->glEnableVertexAttribArray(1);
        }
        return;
    }
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
}

void PLSH_StripProgram::DrawTriangleStrip(bool shaderPath, uint32_t count, float const* xy, uint8_t const* rgba)
{
    // Expects 2 * count floats and 4 * count bytes: four vertices take 8 floats and 16 bytes and
    // make two triangles.
    if (count == 0 || !xy || !rgba)
        return;
    if (shaderPath) {
        QOpenGLFunctions* gl = Gl();
        if (!gl)
            return;
        // These are addresses in the caller's memory, so no array buffer may be bound, or GL would
        // read them as offsets. The data must last until glDrawArrays returns.
        gl->glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, xy);
        // GL_TRUE scales bytes to 0.0 to 1.0, which the shaders' alpha tests depend on.
        gl->glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, 0, rgba);
        gl->glEnableVertexAttribArray(0);
        gl->glEnableVertexAttribArray(1);
    } else {
        // Sets the pointers only; EnableArrays(false) must have switched the client arrays on
        // beforehand.
        glVertexPointer(2, GL_FLOAT, 0, xy);
        glColorPointer(4, GL_UNSIGNED_BYTE, 0, rgba);
    }
    glDrawArrays(GL_TRIANGLE_STRIP, 0, GLsizei(count));
}

void PLSH_StripProgram::LoadFixedFunctionTransform(float a, float b, float c, float d, float tx, float ty)
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Listed column by column, so x becomes a * x + c * y + tx and y becomes b * x + d * y + ty.
    // Vertices of two floats have z 0 and keep it, so alpha does not affect depth on this path.
    const GLfloat m[16] = {a, b, 0, 0, c, d, 0, 0, 0, 0, 1, 0, tx, ty, 0, 1};
    // Model-view stays the current matrix mode after the call.
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(m);
}
