/*
 * Runs the GLSL programs the OpenGL canvas draws with, choosing between a general program and a
 * lighter one for plain vertex colours. createOpenGLShaderManager builds a factory, compiles the
 * default and picking managers at once and keeps the factory only when both succeed. A manager is
 * then bound with bindProgram, told what to draw through the enable, disable and transform calls,
 * and released with unbindProgram. Those calls set uniforms on the general program, keep a copy of
 * the state that decides the choice, and finish in Send, which switches programs when needed. The
 * work needs a current OpenGL context.
 */
#include "Service/Canvas/OpenGL/VS_ShaderManagerCgGL.h"

#include "Service/Canvas/OpenGL/VS_FrameworkGL.h"
#include "Service/Canvas/VS_CanvasTextureObj.h"
#include "Service/Canvas/VS_Matrix.h"
#include "Service/UtilitiesSrv/UT_Diagnostics.h"

#include <QGLContext>

#include <GL/gl.h>

#include <cstdio>
#include <memory>

namespace {

// The entry point is kept by the framework, which is initialised on first need. When it is still
// absent afterwards nothing is called and the current unit stays as it was.
void ActiveTexture(int unit)
{
    VS_FrameworkGL* framework = VS_FrameworkGL::GetInstance();
    if (!framework->GetFunctions().activeTexture)
        framework->Initialize();
    if (auto activeTexture = framework->GetFunctions().activeTexture)
        activeTexture(GLenum(GL_TEXTURE0 + unit));
}

QString ShaderFile(char const* name)
{
    return VS_FrameworkGL::ResourceFolder() + QStringLiteral("/shaders/") + QLatin1String(name);
}

// The check message of a failed creation, by what failed.
char const* CreationStep(PLSH_Program::ErrorKind kind, char const* reading, char const* compiling,
                         char const* loading)
{
    switch (kind) {
    case PLSH_Program::eCompileError:
        return compiling;
    case PLSH_Program::eLinkError:
        return loading;
    default:
        return reading;
    }
}

// The default view programs.
class DefaultCgShader : public VS_ShaderManagerCgGL
{
public:
    bool initProgram() override
    {
        // ForceInitProgram(true) clears this flag, so the next call reads and compiles the files
        // again.
        if (m_initialised)
            return true;
        if (!m_program.CreateFromFiles(ShaderFile("default_vert.glsl"), ShaderFile("default_frag.glsl"))) {
            printError(CreationStep(m_program.LastErrorKind(), "creating fragment program from file",
                                    "compiling default fragment program", "loading fragment program"));
            return false;
        }
        u_texture1 = m_program.Uniform("u_texture1");
        u_texture2 = m_program.Uniform("u_texture2");
        u_mode = m_program.Uniform("u_mode");
        u_colorTransform = m_program.Uniform("u_colorTransform");
        inverseTexture = m_program.Uniform("inverseTexture");
        v_mode = m_program.Uniform("v_mode");
        c_mode = m_program.Uniform("c_mode");
        t_mode = m_program.Uniform("t_mode");
        m_program.SetSampler(u_texture1, 0);
        m_program.SetSampler(u_texture2, 1);
        // Without it every drawing takes the general program.
        if (!m_vertexColour.CreateFromFiles(ShaderFile("default_vert.glsl"), ShaderFile("default_frag.glsl"),
                                            QStringLiteral("#define VERTEX_COLOUR_ONLY")))
            printError("compiling the vertex-colour program");
        // Set once the general program is ready, whether or not the vertex-colour one linked: Send
        // checks that one for itself.
        m_initialised = true;
        return true;
    }

protected:
    // The copy in m_mode is what Send compares with (1, 0, 0). A mode given to the program alone
    // would leave Send choosing by the old one.
    void SetMode(float x, float y, float z) override
    {
        m_mode[0] = x;
        m_mode[1] = y;
        m_mode[2] = z;
        m_program.SetVec3(u_mode, x, y, z);
    }
    void SetTextureMode(bool on) override { SetMode(on ? 0.0f : 1.0f, 0.0f, on ? 1.0f : 0.0f); }
};

// The picking program: an integer mode, one texture, no vertex half.
class PickingCgShader : public VS_ShaderManagerCgGL
{
public:
    // u_colorTransform and u_texture2 keep their -1 in this variant, so setColorTransform returns
    // early and makeCurrentTextureUnit answers false for the second texture. m_vertexColour stays
    // unlinked, so Send always wants m_program.
    bool initProgram() override
    {
        if (m_initialised)
            return true;
        if (!m_program.CreateFromFiles(QString(), ShaderFile("picking_frag.glsl"))) {
            printError(CreationStep(m_program.LastErrorKind(), "creating  picking fragment program from file",
                                    "compiling picking program", "loading picking fragment program"));
            return false;
        }
        u_texture1 = m_program.Uniform("u_texture1");
        u_mode = m_program.Uniform("u_mode");
        m_program.SetSampler(u_texture1, 0);
        m_initialised = true;
        return true;
    }

protected:
    // Every mode but the picking texture's draws the vertex colour.
    void SetMode(float, float, float) override { m_program.SetInt(u_mode, 0); }
    void SetTextureMode(bool on) override { m_program.SetInt(u_mode, on ? 4 : 0); }
};

class ShaderManagerFactoryCg : public VS_ShaderManagerFactory
{
public:
    // The programs' context is whichever context of the shared group is
    // current; the shared one is made current when none is.
    bool initialize()
    {
        if (!QGLContext::currentContext())
            VS_FrameworkGL::CommonContextGLSetCurrent();
        if (QGLContext::currentContext())
            return true;
        qCDebug(cvnDiagnostics, "CG: \"%s\" in %s", "no current OpenGL context", "creating context");
        return false;
    }
    SmPtr<VS_ShaderManager> createDefault() override
    {
        initialize();
        return SmPtr<VS_ShaderManager>(new DefaultCgShader);
    }
    SmPtr<VS_ShaderManager> createPicking() override
    {
        initialize();
        return SmPtr<VS_ShaderManager>(new PickingCgShader);
    }
};

std::unique_ptr<ShaderManagerFactoryCg>& Factory()
{
    static std::unique_ptr<ShaderManagerFactoryCg> factory;
    return factory;
}

// The program applies a transform whose last term is 1. Multipliers of 1,
// offsets of 0 and no tint give back the colour (in 0 .. 1, so the clamp
// keeps it), which a wash of 0 or 1 mixes with itself exactly.
bool LeavesColoursAsTheyAre(float const* terms)
{
    for (int k = 0; k < 4; ++k)
        if (terms[k] != 1.0f || terms[4 + k] != 0.0f)
            return false;
    return terms[8] == 0.0f && terms[9] == 0.0f && terms[10] == 0.0f && terms[11] == 1.0f
        && (terms[14] == 0.0f || terms[14] == 1.0f);
}

// A failed attempt is not repeated in the run.
bool g_creationFailed = false;

// The cast is unchecked, so the handle must come from ShaderManagerFactoryCg. The pointer owns
// nothing; the manager lives only as long as some handle to it.
VS_ShaderManagerCgGL* Manager(SmPtr<VS_ShaderManager> const& handle)
{
    return static_cast<VS_ShaderManagerCgGL*>(handle.get());
}

} // namespace

VS_ShaderManagerCgGL::~VS_ShaderManagerCgGL() = default;

bool VS_ShaderManagerCgGL::createOpenGLShaderManager()
{
    if (VS_ShaderManagerFactory::instance())
        return true;
    if (g_creationFailed)
        return false;
    auto factory = std::make_unique<ShaderManagerFactoryCg>();
    if (!factory->initialize()) {
        g_creationFailed = true;
        return false;
    }
    VS_ShaderManagerCgGL* defaultManager = Manager(factory->defaultViewShader());
    defaultManager->ForceInitProgram(true);
    // GLSL compiles here, so a broken program is known before any drawing.
    if (!defaultManager->initProgram() || !Manager(factory->pickingViewShader())->initProgram()) {
        g_creationFailed = true;
        return false;
    }
    // Kept only now that both programs are ready. On the failing returns above, the local pointer
    // deletes the factory.
    Factory() = std::move(factory);
    return true;
}

void VS_ShaderManagerCgGL::destroyOpenGLShaderManager()
{
    Factory().reset();
    g_creationFailed = false;
}

void VS_ShaderManagerCgGL::printError(char const* message)
{
    if (m_program.LastErrorKind() == PLSH_Program::eNoError)
        return;
    qCDebug(cvnDiagnostics, "CG: \"%s\" in %s", m_program.LastError().toLatin1().constData(), message);
    if (m_program.LastErrorKind() == PLSH_Program::eCompileError)
        qCDebug(cvnDiagnostics, "CG : %s", m_program.Listing().toLatin1().constData());
    std::fflush(stdout);
    m_program.ClearError();
}

// m_bound must be true before the closing Send, which otherwise returns at once. The steps put
// back vertex colours without texture or transform, so the general program bound first gives way
// to the vertex-colour one at the end, if that is linked.
void VS_ShaderManagerCgGL::bindProgram()
{
    initProgram();
    if (!m_program.Bind())
        qCDebug(cvnDiagnostics, "CG: \"%s\" in %s", "program not linked", "binding default fragment program");
    m_active = &m_program;
    m_bound = true;
    resetColorTransform();
    SetMode(1, 0, 0);
    m_program.SetInt(t_mode, 0);
    m_program.SetInt(v_mode, 0);
    SetColourMode(0);
    Send();
}

void VS_ShaderManagerCgGL::unbindProgram()
{
    if (m_active)
        m_active->Release();
    m_program.Release();
    m_active = nullptr;
    m_bound = false;
}

void VS_ShaderManagerCgGL::SetColourMode(int mode)
{
    m_colourMode = mode;
    m_program.SetInt(c_mode, mode);
}

// Example: enableTexture sets mode (0, 0, 1) and c_mode 1, so the general program is wanted; after
// disable, mode (1, 0, 0) and c_mode 0 want the vertex-colour one again, unless a transform is on.
// A failed Bind leaves m_active null, so the next Send tries again.
void VS_ShaderManagerCgGL::Send()
{
    if (!m_bound)
        return;
    // The general program with mode (1, 0, 0), c_mode 0 and no transform
    // writes the vertex colour as it is.
    const bool plain = m_vertexColour.IsLinked() && m_mode[0] == 1.0f && m_mode[1] == 0.0f && m_mode[2] == 0.0f
        && m_colourMode == 0 && !m_transform;
    PLSH_Program* wanted = plain ? &m_vertexColour : &m_program;
    if (wanted != m_active) {
        if (m_active)
            m_active->Release();
        m_active = wanted->Bind() ? wanted : nullptr;
    }
    if (m_active == &m_program)
        m_program.Update();
}

void VS_ShaderManagerCgGL::setColorTransform(float const* terms)
{
    if (u_colorTransform < 0)
        return;
    // Term 15 switches the transform on. With it at 1, multipliers of 1, offsets of 0, no tint,
    // term 11 at 1 and term 14 at 0 still count as no transform, so the lighter program may draw;
    // a multiplier of 0.5 rules it out.
    m_transform = terms[15] == 1.0f && !LeavesColoursAsTheyAre(terms);
    m_program.SetMat4(u_colorTransform, terms);
    Send();
}

void VS_ShaderManagerCgGL::resetColorTransform()
{
    static constexpr float zeros[16] = {};
    setColorTransform(zeros);
}

void VS_ShaderManagerCgGL::SetTextureParameter(int parameter, VS_CanvasTextureObj const* texture, bool enable)
{
    if (parameter < 0)
        return;
    ActiveTexture(m_program.SamplerUnit(parameter));
    glBindTexture(GL_TEXTURE_2D, enable && texture ? texture->GetName() : 0);
    if (enable)
        glEnable(GL_TEXTURE_2D);
    else
        glDisable(GL_TEXTURE_2D);
    // Unit 0 is made current again because the active unit is global OpenGL state: later texture
    // calls elsewhere would otherwise land on this sampler's unit.
    ActiveTexture(0);
}

void VS_ShaderManagerCgGL::SetInverseTexture(VS_Matrix const* inverse)
{
    // The canvas matrix keeps row vectors, which is OpenGL's column order.
    m_program.SetInt(t_mode, inverse ? 1 : 0);
    // Without an inverse the matrix sent last stays in the program; t_mode 0 is what marks it as
    // not in use.
    if (inverse)
        m_program.SetMat4(inverseTexture, inverse->m);
}

// Radial gives mode (0, 1, 0) and linear (0, 0, 1). The linear mode is the same as
// enableTexture's, so v_mode, 0 here and 1 there, is what tells the two apart.
void VS_ShaderManagerCgGL::enableGradient(VS_CanvasTextureObj const* texture, bool radial,
                                          VS_Matrix const* inverse)
{
    SetInverseTexture(inverse);
    SetTextureParameter(u_texture1, texture, true);
    SetMode(0, radial ? 1.0f : 0.0f, radial ? 0.0f : 1.0f);
    m_program.SetInt(v_mode, 0);
    SetColourMode(1);
    Send();
}

void VS_ShaderManagerCgGL::enableTexture(VS_CanvasTextureObj const* texture, VS_Matrix const* inverse)
{
    SetTextureParameter(u_texture1, texture, true);
    SetMode(0, 0, 1);
    SetInverseTexture(inverse);
    m_program.SetInt(v_mode, 1);
    SetColourMode(1);
    Send();
}

// The colour transform is left alone. If one is on, the general program goes on drawing even
// though the texture is gone.
void VS_ShaderManagerCgGL::disable(VS_CanvasTextureObj const* texture)
{
    SetTextureParameter(u_texture1, texture, false);
    SetMode(1, 0, 0);
    m_program.SetInt(t_mode, 0);
    m_program.SetInt(v_mode, 0);
    SetColourMode(0);
    Send();
}

void VS_ShaderManagerCgGL::bindTexture(unsigned textureName)
{
    if (u_texture1 >= 0)
        ActiveTexture(m_program.SamplerUnit(u_texture1));
    glBindTexture(GL_TEXTURE_2D, textureName);
    if (textureName != 0)
        glEnable(GL_TEXTURE_2D);
    else
        glDisable(GL_TEXTURE_2D);
    ActiveTexture(0);
    SetTextureMode(textureName != 0);
    Send();
}

// Unlike the other texture calls, this leaves the chosen unit current on success, so the caller's
// next texture calls act on it.
bool VS_ShaderManagerCgGL::makeCurrentTextureUnit(TextureParameter parameter)
{
    const int handle = parameter == eTexture1 ? u_texture1 : u_texture2;
    if (handle < 0)
        return false;
    ActiveTexture(m_program.SamplerUnit(handle));
    return true;
}
