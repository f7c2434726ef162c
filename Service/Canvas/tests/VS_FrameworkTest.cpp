#include "Service/Canvas/VS_Framework.h"

#include <gtest/gtest.h>

namespace {

int g_frameworksMade = 0;
bool g_frameworkInitializes = false;

class MadeFramework : public VS_Framework
{
public:
    bool Initialize() override { return g_frameworkInitializes; }
};

std::unique_ptr<VS_Framework> MakeFramework()
{
    ++g_frameworksMade;
    return std::make_unique<MadeFramework>();
}

} // namespace

TEST(VS_Framework, the_software_back_end_is_refused_and_leaves_the_installed_one)
{
    VS_Framework installed;
    VS_Framework::m_pInst = &installed;
    EXPECT_FALSE(VS_Framework::CreateAGGFramework());
    EXPECT_EQ(VS_Framework::m_pInst, &installed);
    VS_Framework::m_pInst = nullptr;
}

TEST(VS_Framework, the_opengl_back_end_is_made_once_by_its_registered_maker)
{
    // Nothing to make it with yet.
    EXPECT_FALSE(VS_Framework::CreateOpenGLFramework());
    EXPECT_EQ(VS_Framework::m_pInst, nullptr);

    VS_Framework::SetOpenGLMaker(&MakeFramework);
    g_frameworkInitializes = false;
    EXPECT_FALSE(VS_Framework::CreateOpenGLFramework());
    VS_Framework* first = VS_Framework::m_pInst;
    ASSERT_NE(dynamic_cast<MadeFramework*>(first), nullptr);

    // A later request installs the same framework again and asks it anew.
    VS_Framework::m_pInst = nullptr;
    g_frameworkInitializes = true;
    EXPECT_TRUE(VS_Framework::CreateOpenGLFramework());
    EXPECT_EQ(VS_Framework::m_pInst, first);
    EXPECT_EQ(g_frameworksMade, 1);

    VS_Framework::SetOpenGLMaker(nullptr);
    VS_Framework::m_pInst = nullptr;
}
