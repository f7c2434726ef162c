#pragma once

// VS_FrameworkGL: the OpenGL back-end's framework. Register lets
// VS_Framework::CreateOpenGLFramework make it; Initialize maps the entry
// points beyond OpenGL 1.1 that the back-end calls (multitexturing and
// buffer objects), through GLX, which needs no current context. Shaders are
// not made here yet: colours keep empty entries as without a back-end.

#include "Service/Canvas/VS_Framework.h"

#include <GL/gl.h>
#include <GL/glext.h>

class VS_FrameworkGL : public VS_Framework
{
public:
    struct Functions
    {
        PFNGLACTIVETEXTUREPROC activeTexture = nullptr;
        PFNGLGENBUFFERSPROC genBuffers = nullptr;
        PFNGLBINDBUFFERPROC bindBuffer = nullptr;
        PFNGLBUFFERDATAPROC bufferData = nullptr;
        PFNGLBUFFERSUBDATAPROC bufferSubData = nullptr;
        PFNGLDELETEBUFFERSPROC deleteBuffers = nullptr;
    };

    static void Register();

    // Looks every entry point up again; true when all were found.
    bool Initialize() override;
    const Functions& GetFunctions() const { return m_functions; }

private:
    Functions m_functions;
};
