/*
 * Checks how a framework gets installed in the static m_pInst, using a registered maker whose
 * Initialize result the test controls. The maker and m_pInst outlive a test, so the tests clear
 * what they set.
 */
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

VS_Framework* MakeFramework()
{
    // One static object serves all requests, so a second request can be compared by address with
    // the first.
    static MadeFramework framework;
    ++g_frameworksMade;
    return &framework;
}

} // namespace

TEST(VS_Framework, the_software_back_end_is_refused_and_leaves_the_installed_one)
{
    VS_Framework installed;
    VS_Framework::m_pInst = &installed;
    EXPECT_FALSE(VS_Framework::CreateAGGFramework());
    EXPECT_EQ(VS_Framework::m_pInst, &installed);
    // The installed framework is a local, so the static pointer must not outlast it.
    VS_Framework::m_pInst = nullptr;
}

TEST(VS_Framework, the_opengl_back_end_comes_from_its_registered_maker)
{
    // Nothing to make it with yet.
    EXPECT_FALSE(VS_Framework::CreateOpenGLFramework());
    EXPECT_EQ(VS_Framework::m_pInst, nullptr);

    VS_Framework::SetOpenGLMaker(&MakeFramework);
    g_frameworkInitializes = false;
    EXPECT_FALSE(VS_Framework::CreateOpenGLFramework());
    VS_Framework* first = VS_Framework::m_pInst;
    // The framework stays installed even though its Initialize returned false and the request
    // failed.
    ASSERT_NE(dynamic_cast<MadeFramework*>(first), nullptr);

    // A later request installs the maker's framework again and asks it anew.
    VS_Framework::m_pInst = nullptr;
    g_frameworkInitializes = true;
    EXPECT_TRUE(VS_Framework::CreateOpenGLFramework());
    EXPECT_EQ(VS_Framework::m_pInst, first);
    // One call for each request after registration; the request before it had no maker to call.
    EXPECT_EQ(g_frameworksMade, 2);

    VS_Framework::SetOpenGLMaker(nullptr);
    VS_Framework::m_pInst = nullptr;
}

TEST(VS_Framework, the_base_makes_no_canvas_and_destroys_none_it_is_not_given)
{
    VS_Framework base;
    EXPECT_EQ(base.CreateCanvas(), nullptr);
    EXPECT_EQ(base.CreateBitmapCanvas(), nullptr);
    base.DestroyCanvas(nullptr);
    EXPECT_EQ(base.MaximumTileSize(), VS_Framework::TileSize(256, 256));
}
