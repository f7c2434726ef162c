// The OpenGL entry points are looked up through GLX, which answers without
// a display or a current context.
#include "Service/Canvas/OpenGL/VS_FrameworkGL.h"

#include <gtest/gtest.h>

TEST(VS_FrameworkGL, start_up_installs_it_with_its_functions_mapped)
{
    VS_FrameworkGL::Register();
    EXPECT_TRUE(VS_Framework::CreateOpenGLFramework());
    auto* framework = dynamic_cast<VS_FrameworkGL*>(VS_Framework::m_pInst);
    ASSERT_NE(framework, nullptr);
    const VS_FrameworkGL::Functions& f = framework->GetFunctions();
    for (const void* function : {reinterpret_cast<const void*>(f.activeTexture), reinterpret_cast<const void*>(f.genBuffers),
                                 reinterpret_cast<const void*>(f.bindBuffer), reinterpret_cast<const void*>(f.bufferData),
                                 reinterpret_cast<const void*>(f.bufferSubData),
                                 reinterpret_cast<const void*>(f.deleteBuffers)})
        EXPECT_NE(function, nullptr);
    // Colours keep empty entries: the back-end makes no shaders yet.
    EXPECT_EQ(framework->CreateGradientShader(nullptr), nullptr);
    VS_Framework::SetOpenGLMaker(nullptr);
    VS_Framework::m_pInst = nullptr;
}
