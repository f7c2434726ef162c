#include "Service/Canvas/OpenGL/VS_FrameworkGL.h"

#include <GL/glx.h>

namespace {

template <typename Function>
bool Map(Function& out, const char* name)
{
    out = reinterpret_cast<Function>(glXGetProcAddressARB(reinterpret_cast<const GLubyte*>(name)));
    return out != nullptr;
}

} // namespace

void VS_FrameworkGL::Register()
{
    SetOpenGLMaker([]() -> std::unique_ptr<VS_Framework> { return std::make_unique<VS_FrameworkGL>(); });
}

bool VS_FrameworkGL::Initialize()
{
    Functions& f = m_functions;
    // Every lookup runs, so a missing one leaves the others usable.
    bool found = Map(f.activeTexture, "glActiveTexture");
    found = Map(f.genBuffers, "glGenBuffers") && found;
    found = Map(f.bindBuffer, "glBindBuffer") && found;
    found = Map(f.bufferData, "glBufferData") && found;
    found = Map(f.bufferSubData, "glBufferSubData") && found;
    found = Map(f.deleteBuffers, "glDeleteBuffers") && found;
    return found;
}
