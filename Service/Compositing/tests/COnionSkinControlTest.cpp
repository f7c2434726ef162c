#include "Service/Compositing/COnionSkinControl.h"

#include "Service/Drawing/CGraphicOps.h"
#include "Service/Geometry/GR_VisualColorTransform.h"

#include <gtest/gtest.h>

TEST(COnionSkinControl, skins_fade_and_lighten_with_their_distance)
{
    struct Case
    {
        char const* name;
        int distance;
        bool shade, transparency;
        float wash, alpha;
    };
    const Case cases[] = {
        {"both on, nearest", 1, true, true, 0.48333f, 0.83333f},
        {"both on, sixth: gone", 6, true, true, 1.0f, 0.0f},
        {"both on, fifth: light grey", 5, true, true, 1.0f, 0.16667f},
        {"shade only", 1, true, false, 0.63333f, 0.53333f},
        {"transparency only", -1, false, true, 0.63333f, 0.53333f},
        {"neither", 2, false, false, 0.61667f, 0.36667f},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        const COnionSkinControl::Strengths s = COnionSkinControl::OnionSkinStrengths(c.distance, c.shade, c.transparency);
        EXPECT_NEAR(s.wash, c.wash, 1e-4);
        EXPECT_NEAR(s.alpha, c.alpha, 1e-4);
    }
}

TEST(COnionSkinControl, the_chosen_transform_is_installed_and_the_previous_given_back)
{
    CGraphicOps ops;
    GR_GraphicOpsWashColorTransform before(0.1f);
    ops.SetColorTransform(&before);
    COnionSkinControl control;
    GR_GraphicOpsColorTransform* previous = nullptr;
    SmPtr<GR_GraphicOpsColorWashColorTransform> tint, tintFade;
    SmPtr<GR_GraphicOpsWashColorTransform> wash;
    SmPtr<GR_GraphicOpsAplhaWashColorTransform> fade;
    control.ApplyOnionSkinColorTransform(ops, previous, 0x0000FFul, 1, tint, wash, fade, tintFade);
    EXPECT_EQ(previous, &before);
    // Without preferences both options are on.
    EXPECT_EQ(ops.GetColorTransform(), tintFade.get());
    EXPECT_NEAR(tintFade->WashValue(), 0.48333, 1e-4);
    EXPECT_NEAR(tintFade->AlphaWashValue(), 0.83333, 1e-4);
    EXPECT_NEAR(fade->WashValue(), 0.83333, 1e-4);
    ops.SetColorTransform(previous);
}
