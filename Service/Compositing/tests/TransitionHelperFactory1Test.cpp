/*
 * Builds a helper for either scene or for the blank hold at a quarter of a transition, and checks
 * the draw order, alpha and shift left in the entry and the helper. Each case gets a fresh factory
 * and entry, so no state carries over.
 */
#include "Service/Compositing/TransitionHelperFactory1.h"
#include "Service/Scene/AS_SceneTransitionUtils.h"

#include <gtest/gtest.h>

#include <memory>

TEST(TransitionHelperFactory1, helpers_sort_by_side_and_carry_slide_and_fade)
{
    enum Maker { A, B, Blank };
    struct Case
    {
        char const* name;
        Maker maker;
        int state;
        AS_SceneTransition::eTransitionType type;
        bool direction;
        int order;
        float alpha;
        float entryX;
        float slideX;
    };
    // Progress is 0.25 throughout, and a faded alpha equals it. An incoming slide still has 1 -
    // 0.25 = 0.75 to go, hence -0.75 and -0.75 * 5000 = -3750; an outgoing one has covered 0.25,
    // hence -1250.
    Case const cases[] = {
        {"a fade out of one scene fades A", A, 2, AS_SceneTransition::eFade, false, 1, 0.25f, 0.0f, 0.0f},
        {"a dissolve of two scenes fades B in", B, 3, AS_SceneTransition::eCrossDissolve, false, 2, 0.25f, 0.0f, 0.0f},
        {"a dissolve leaves A opaque", A, 3, AS_SceneTransition::eCrossDissolve, false, 1, 1.0f, 0.0f, 0.0f},
        {"a slide in moves B from the right", B, 3, AS_SceneTransition::eSlide, false, 2, 1.0f, -3750.0f, -0.75f},
        {"a slide in leaves A", A, 3, AS_SceneTransition::eSlide, false, 1, 1.0f, 0.0f, 0.0f},
        {"a slide out moves A away", A, 3, AS_SceneTransition::eSlide, true, 1, 1.0f, -1250.0f, -0.25f},
        {"the blank hold comes first", Blank, 4, AS_SceneTransition::eFade, false, 0, 1.0f, 0.0f, 0.0f},
    };
    for (Case const& c : cases) {
        AS_SceneTransitionRenderingInfo info(-1, nullptr, AS_SceneTransitionRenderingInfo::eNoPlaceHolder);
        info.m_state = c.state;
        info.m_progress = 0.25f;
        info.m_transition.m_type = c.type;
        info.m_transition.m_direction = c.direction ? 1 : 0;
        TransitionHelperFactory1 factory;
        AS_DopeSheetRenderData::LevelInfo entry;
        if (c.maker == A)
            factory.createHelperA(info, &entry);
        else if (c.maker == B)
            factory.createHelperB(info, &entry);
        else
            factory.createBlankHelper(info, &entry);
        // The entry holds a raw pointer, so the test takes ownership before a failing ASSERT can
        // leave the loop.
        std::unique_ptr<AS_DopeSheetRenderData::TransitionHelper> owned(entry.m_transitionHelper);
        auto* helper = dynamic_cast<TransitionHelper*>(owned.get());
        ASSERT_NE(helper, nullptr) << c.name;
        EXPECT_EQ(helper->m_order, c.order) << c.name;
        EXPECT_EQ(helper->m_side, c.order) << c.name;
        EXPECT_EQ(helper->m_renderingCase, c.state) << c.name;
        EXPECT_FLOAT_EQ(entry.m_colorMul[3], c.alpha) << c.name;
        // Element 12 is the x translation. The looser tolerance suits values in the thousands.
        EXPECT_NEAR(entry.m_matrix.m[12], c.entryX, 1e-3) << c.name;
        EXPECT_NEAR(helper->m_slideMatrix.m[12], c.slideX, 1e-6) << c.name;
    }
}
