/*
 * Binds, measures and deletes one OpenGL texture name. Binding either leaves the wrap, filters and
 * texture environment alone or sets them anew each time, as fixed at construction. The byte size
 * is queried once and cached, and that first query leaves the texture bound to its target.
 */
#include "Service/Canvas/OpenGL/VS_CanvasTextureObjGL.h"

#include "Service/UtilitiesSrv/UT_PreferenceAccess.h"

#include <GL/gl.h>

namespace {

bool SmoothTextures()
{
    // Until a preference access is installed, the built-in default decides.
    UT_PreferenceAccess* access = UT_PreferenceAccess::Installed();
    return access ? access->GetSmoothTextures() : UT_PreferenceAccess::kDefaultSmoothTextures;
}

} // namespace

VS_CanvasTextureObjGL::VS_CanvasTextureObjGL(std::uint32_t name, std::uint32_t target, bool setParametersOnBind)
    : VS_CanvasTextureObj(name)
    , m_target(target)
    , m_setParametersOnBind(setParametersOnBind)
{}

VS_CanvasTextureObjGL::~VS_CanvasTextureObjGL()
{
    if (m_name != 0 && glIsTexture(m_name)) {
        const GLuint name = m_name;
        glDeleteTextures(1, &name);
    }
}

void VS_CanvasTextureObjGL::MakeCurrent(bool repeat, bool, bool modulate, VS_Canvas*) const
{
    glBindTexture(m_target, m_name);
    if (!m_setParametersOnBind)
        return;
    const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(m_target, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(m_target, GL_TEXTURE_WRAP_T, wrap);
    // Asked at each bind, so a changed preference takes effect the next time the texture is made
    // current.
    const GLint filter = SmoothTextures() ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(m_target, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(m_target, GL_TEXTURE_MAG_FILTER, filter);
    // The environment belongs to the active texture unit, not to the texture, so it outlasts this
    // binding.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, modulate ? GL_MODULATE : GL_REPLACE);
}

unsigned VS_CanvasTextureObjGL::size() const
{
    if (m_sized)
        return m_size;
    // Queried on the object's own target: a 1-D texture bound as a 2-D one
    // would only raise an error and read as 0 bytes.
    glBindTexture(m_target, m_name);
    // The zeros stand when a query fails, which makes the size 0 instead of garbage.
    GLint height = 0, width = 0, red = 0, green = 0, blue = 0, alpha = 0;
    glGetTexLevelParameteriv(m_target, 0, GL_TEXTURE_HEIGHT, &height);
    glGetTexLevelParameteriv(m_target, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(m_target, 0, GL_TEXTURE_RED_SIZE, &red);
    glGetTexLevelParameteriv(m_target, 0, GL_TEXTURE_GREEN_SIZE, &green);
    glGetTexLevelParameteriv(m_target, 0, GL_TEXTURE_BLUE_SIZE, &blue);
    glGetTexLevelParameteriv(m_target, 0, GL_TEXTURE_ALPHA_SIZE, &alpha);
    // In 64 bits: a 16384 x 16384 texture of 32 bits overflows 32.
    const std::uint64_t bits = std::uint64_t(height) * std::uint64_t(width) * std::uint64_t(red + green + blue + alpha);
    // A 256 x 256 texture with four 8-bit channels gives 65536 x 32 = 2097152 bits, so 262144
    // bytes.
    m_size = unsigned(bits / 8u);
    m_sized = true;
    return m_size;
}
