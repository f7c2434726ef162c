#include "Service/Canvas/Offscreen/VS_FrameRenderer.h"

#include "Service/Canvas/Software/Renderer/SR_BitMapRenderer.h"
#include "Service/Canvas/Software/SR_BitMapCanvas.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_SceneTransition.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "TestSupport/Scene/SceneTestSupport.h"

#include <QImage>
#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr unsigned kSceneW = 64, kSceneH = 36;

// A project whose scenes are drawn in colours of its palette: red, green
// and blue, full-frame boxes or a small box in the middle.
struct SceneProject
{
    CAnimationSetObj project;
    CM_ColorId_t red, green, blue;
    std::vector<CDopeSheetObj*> scenes;

    SceneProject()
    {
        project.GetStartTransition().SetData(NoTransition());
        CM_Palette& palette = SceneTests::PaletteOf(project);
        red = SceneTests::AddColour(palette, 7001, CM_Rgba(200, 0, 0, 255));
        green = SceneTests::AddColour(palette, 7002, CM_Rgba(0, 160, 0, 255));
        blue = SceneTests::AddColour(palette, 7003, CM_Rgba(0, 0, 100, 255));
    }
    static AS_SceneTransition::Data NoTransition()
    {
        AS_SceneTransition::Data none;
        none.m_type = AS_SceneTransition::eNoTransition;
        none.m_thisDuration = 0;
        return none;
    }
    CDopeSheetObj& AddScene(AS_SceneTransition::Data const& out = NoTransition())
    {
        CDopeSheetObj* scene = scenes.empty() && project.GetDopeSheetCount() == 1
                                   ? project.GetDopeSheetAt(0)
                                   : project.AddDopeSheet(UT_String("S" + std::to_string(scenes.size())));
        scene->AddDefaultCamera(int(kSceneW), int(kSceneH));
        scene->GetTransition().SetData(out);
        scenes.push_back(scene);
        return *scene;
    }
    // A level over the whole frame, or a small box around the middle.
    AS_DopeSheetLevelObj* AddBox(CDopeSheetObj& scene, CM_ColorId_t const& colour, bool small, double z,
                                 unsigned frames = 24)
    {
        GR_VectorDrawingObj* drawing = SceneTests::NewDrawing();
        const double half = small ? 400 : 20000;
        SceneTests::AddFilledBox(*drawing, GR_Box2d(GR_Point2d(-half, -half), GR_Point2d(half, half)), colour);
        return SceneTests::AddDrawnLevel(scene, UT_String("L" + std::to_string(scene.GetNumberOfLevel())), drawing,
                                         z, frames);
    }
};

// The software canvas and renderer a thumbnail maker uses.
struct SceneTarget
{
    SR_BitMapCanvasQImage canvas;
    SR_BitMapRenderer adaptor{true, true, false, false, true, true, false};
    QRgb At(int x, int y) const { return canvas.GetImage()->pixel(x, y); }
    QRgb Middle() const { return At(int(kSceneW / 2), int(kSceneH / 2)); }
    QRgb Corner() const { return At(1, 1); }
};

} // namespace

TEST(VS_FrameRendererScene, a_scene_frame_draws_its_levels_in_depth_order)
{
    struct Case
    {
        char const* name;
        double smallZ;
        QRgb middle;
    };
    const Case cases[] = {
        {"small box in front", 10.0, qRgba(0, 0, 100, 255)},
        {"small box behind", -10.0, qRgba(200, 0, 0, 255)},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        SceneProject p;
        CDopeSheetObj& scene = p.AddScene();
        scene.SetBackgroundColor(VS_RGBA(0, 160, 0, 255));
        p.AddBox(scene, p.red, false, 0.0);
        p.AddBox(scene, p.blue, true, c.smallZ);
        SceneTarget t;
        VS_FrameRenderer renderer;
        renderer.Setup(true, kSceneW, kSceneH, &t.canvas, nullptr, &t.adaptor, 32);
        renderer.SetRenderScene(&scene);
        ASSERT_TRUE(renderer.Render(0, nullptr, nullptr));
        EXPECT_EQ(t.Middle(), c.middle);
        EXPECT_EQ(t.Corner(), qRgba(200, 0, 0, 255));
        ASSERT_TRUE(renderer.Render(30, nullptr, nullptr)) << "past the cells";
        EXPECT_EQ(t.Middle(), qRgba(0, 160, 0, 255)) << "only the background";
    }
}

TEST(VS_FrameRendererScene, cells_draw_from_the_last_level_reached_back_to_the_first)
{
    struct Case
    {
        char const* name;
        bool firstSmall;
        QRgb middle;
    };
    // The first level is drawn last, over the second, whatever its depth.
    const Case cases[] = {
        {"small first level on top", true, qRgba(0, 0, 100, 255)},
        {"full first level on top", false, qRgba(200, 0, 0, 255)},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        SceneProject p;
        CDopeSheetObj& scene = p.AddScene();
        // A new level goes on top of the list.
        p.AddBox(scene, c.firstSmall ? p.red : p.blue, !c.firstSmall, 50.0);
        AS_DopeSheetLevelObj* first = p.AddBox(scene, c.firstSmall ? p.blue : p.red, c.firstSmall, -50.0);
        AS_SPCompositionOrder* order = scene.GetSPCompositionOrder();
        ASSERT_EQ(order->GetLevelVisiblePtr(AS_COVisIdx(AS_COVisIdx::eGroup1, 0)), first);
        const AS_CellIterator cells(&scene, order, CSelection(0, AS_COVisIdx(AS_COVisIdx::eGroup1, 0)),
                                    CSelection(0, AS_COVisIdx(AS_COVisIdx::eGroup1, 1)));
        SceneTarget t;
        VS_FrameRenderer renderer;
        renderer.Setup(false, kSceneW, kSceneH, &t.canvas, nullptr, &t.adaptor, 32);
        renderer.SetRenderScene(&scene);
        ASSERT_TRUE(renderer.Render(cells, nullptr));
        EXPECT_EQ(t.Middle(), c.middle);
    }
}

TEST(VS_FrameRendererScene, storyline_transitions_mix_the_frames_of_real_scenes)
{
    auto transition = [](AS_SceneTransition::eTransitionType type, int in, int blank, int out) {
        AS_SceneTransition::Data d;
        d.m_type = type;
        d.m_thisDuration = in;
        d.m_blankDuration = blank;
        d.m_thatDuration = out;
        d.m_colour[0] = 0, d.m_colour[1] = 160, d.m_colour[2] = 0;
        return d;
    };
    struct Case
    {
        char const* name;
        bool fade;
        int globalFrame;
        QRgb expected;
    };
    // Scene A is red, B blue, the transition colour green. A cross
    // dissolve of 6 frames starts B at global frame 18; a fade of 6 frames
    // out of A ends A at 24.
    const Case cases[] = {
        {"inside A", false, 10, qRgba(200, 0, 0, 255)},
        {"cross dissolve at 0: A", false, 18, qRgba(200, 0, 0, 255)},
        {"cross dissolve halfway, truncated", false, 21, qRgba(100, 0, 50, 255)},
        {"cross dissolve at 5/6", false, 23, qRgba(33, 0, 83, 255)},
        {"inside B", false, 30, qRgba(0, 0, 100, 255)},
        {"fade at 1: the scene only", true, 18, qRgba(200, 0, 0, 255)},
        {"fade at 4/6", true, 20, qRgba(133, 53, 0, 255)},
        {"colour hold", true, 30, qRgba(0, 160, 0, 255)},
        {"past the storyline: black", true, 200, qRgba(0, 0, 0, 255)},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        SceneProject p;
        p.AddBox(p.AddScene(c.fade ? transition(AS_SceneTransition::eFade, 6, 12, 6)
                                   : transition(AS_SceneTransition::eCrossDissolve, 6, 0, 0)),
                 p.red, false, 0.0);
        p.AddBox(p.AddScene(), p.blue, false, 0.0);
        SceneTarget t;
        VS_FrameRenderer renderer;
        renderer.setupForTransitions(&p.project, kSceneW, kSceneH, 32, &t.canvas, nullptr, &t.adaptor);
        ASSERT_TRUE(renderer.renderGlobalFrame(c.globalFrame, nullptr));
        EXPECT_EQ(t.Middle(), c.expected);
        EXPECT_EQ(t.Corner(), c.expected);
    }
}
