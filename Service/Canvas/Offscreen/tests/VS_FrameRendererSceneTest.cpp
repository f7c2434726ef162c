/*
 * Renders small projects with known colours through the frame renderer and the software canvas,
 * then checks pixels. Scene mode, drawing mode and the storyline are each set up their own way
 * before rendering, and the expected values follow from the box colours and the transition
 * weights. The last test has no expected picture: it takes the frames drawn on one thread as the
 * reference for those drawn on several.
 */
#include "Service/Canvas/Offscreen/VS_FrameRenderer.h"

#include "Service/Canvas/Software/Renderer/SR_BitMapRenderer.h"
#include "Service/Canvas/Software/SR_BandPool.h"
#include "Service/Canvas/Software/SR_BitMapCanvas.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_SceneTransition.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "TestSupport/Scene/SceneTestSupport.h"

#include <QImage>
#include <gtest/gtest.h>

#include <random>
#include <set>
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
        // With no transition ahead of the first scene, global frame 0 is that scene's frame 0,
        // which the frame numbers of the storyline test count on.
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
        // A project that already holds one scene has it reused by the first call; later calls add
        // new ones. Otherwise an empty extra scene would stand at the head of the storyline.
        CDopeSheetObj* scene = scenes.empty() && project.GetDopeSheetCount() == 1
                                   ? project.GetDopeSheetAt(0)
                                   : project.AddDopeSheet(UT_String("S" + std::to_string(scenes.size())));
        // The camera has the canvas's size, so the picture fills the canvas without bars at the
        // sides.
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
        // The small box, 800 units wide, covers the middle pixel but not the corner one; the full
        // box, 40000 wide, covers both. The checks on Middle() and Corner() rest on this.
        const double half = small ? 400 : 20000;
        SceneTests::AddFilledBox(*drawing, GR_Box2d(GR_Point2d(-half, -half), GR_Point2d(half, half)), colour);
        // The level count goes into the name, so levels of one scene get different names.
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

// The small box is added second in both cases, so only its depth can decide which colour the
// middle shows.
TEST(VS_FrameRendererScene, a_scene_frame_draws_its_levels_in_depth_order)
{
    struct Case
    {
        char const* name;
        double smallZ;
        QRgb middle;
    };
    // A greater z is nearer to the camera: at 10 the small box covers the full one at 0, at -10 it
    // is hidden behind it.
    const Case cases[] = {
        {"small box in front", 10.0, qRgba(0, 0, 100, 255)},
        {"small box behind", -10.0, qRgba(200, 0, 0, 255)},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        SceneProject p;
        CDopeSheetObj& scene = p.AddScene();
        // Neither box has this colour, so a pixel in it shows that no level was drawn there.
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
        // The cells fill frames 0 to 23. A frame past them still counts as rendered, so the result
        // is true and the background fills the picture.
        ASSERT_TRUE(renderer.Render(30, nullptr, nullptr)) << "past the cells";
        EXPECT_EQ(t.Middle(), qRgba(0, 160, 0, 255)) << "only the background";
    }
}

// The depths are set against the list order on purpose: the level at index 0 lies at -50, the
// other at 50. Sorting by depth would give the opposite picture in the first case.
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
        // Added second, so it lands at index 0 of the group; the assertion below checks this,
        // since the selection and the expected colours depend on it.
        AS_DopeSheetLevelObj* first = p.AddBox(scene, c.firstSmall ? p.blue : p.red, c.firstSmall, -50.0);
        AS_SPCompositionOrder* order = scene.GetSPCompositionOrder();
        ASSERT_EQ(order->GetLevelVisiblePtr(AS_COVisIdx(AS_COVisIdx::eGroup1, 0)), first);
        // Selects frame 0 of the two levels at index 0 and 1. With the small blue box at index 0,
        // red is drawn first and blue over it, so the middle is blue.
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
    // The three lengths are the frames on this scene's side, the frames of plain colour, and the
    // frames on the next scene's side.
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
        // Only the first scene carries a transition; the second is added without one. Both boxes
        // are full-frame, so the mix must come out the same in the middle and in the corner.
        p.AddBox(p.AddScene(c.fade ? transition(AS_SceneTransition::eFade, 6, 12, 6)
                                   : transition(AS_SceneTransition::eCrossDissolve, 6, 0, 0)),
                 p.red, false, 0.0);
        p.AddBox(p.AddScene(), p.blue, false, 0.0);
        SceneTarget t;
        VS_FrameRenderer renderer;
        renderer.setupForTransitions(&p.project, kSceneW, kSceneH, 32, &t.canvas, nullptr, &t.adaptor);
        // The result is true for frame 200 as well: past the end the storyline gives opaque black
        // rather than a failure.
        ASSERT_TRUE(renderer.renderGlobalFrame(c.globalFrame, nullptr));
        EXPECT_EQ(t.Middle(), c.expected);
        EXPECT_EQ(t.Corner(), c.expected);
    }
}

TEST(VS_FrameRendererScene, a_frame_of_strokes_and_regions_is_the_same_on_any_number_of_threads)
{
    // Levels of overlapping regions (one gradient, some see-through) under
    // strokes of several widths, tall enough for many bands of rows: the
    // shapes are made on the band threads while the scene is walked, and
    // the last frame's layers let go of beside the next frame's rows.
    constexpr unsigned kW = 240, kH = 200;
    constexpr double kModel = 5000.0 / kW;
    // Turns pixel positions into world units with y upwards, the frame's 240 pixels spanning 5000
    // units: pixel (0, 0) becomes about (-2500, 2083).
    auto model = [&](double x, double y) { return GR_Point2d((x - kW / 2.0) * kModel, (kH / 2.0 - y) * kModel); };
    SceneProject p;
    p.project.SettingsChanged(24, int(kW), int(kH));
    CDopeSheetObj& scene = *(p.project.GetDopeSheetCount() == 1 ? p.project.GetDopeSheetAt(0)
                                                                 : p.project.AddDopeSheet(UT_String("S")));
    scene.AddDefaultCamera(int(kW), int(kH));
    scene.SetBackgroundColor(VS_RGBA(250, 245, 230, 255));
    CM_Palette& palette = SceneTests::PaletteOf(p.project);
    // The fixed seed makes the scene repeatable. Exact values may differ between standard
    // libraries, which does no harm: the scene is built once and compared only with itself.
    std::mt19937 dice(138);
    auto in = [&dice](double a, double b) { return std::uniform_real_distribution<double>(a, b)(dice); };
    auto colour = [&](long long id, std::uint8_t alpha) {
        return SceneTests::AddColour(palette, id, CM_Rgba(std::uint8_t(in(0, 255)), std::uint8_t(in(0, 255)),
                                                          std::uint8_t(in(0, 255)), alpha));
    };
    long long id = 8000;
    for (int level = 0; level < 4; ++level) {
        GR_VectorDrawingObj* drawing = SceneTests::NewDrawing();
        for (int k = 0; k < 6; ++k) {
            std::vector<GR_Point2d> outline =
                SceneTests::EllipseOutline(0, 0, in(10, 60) * kModel, in(20, 90) * kModel, 24);
            const GR_Point2d centre = model(in(0, kW), in(0, kH));
            for (GR_Point2d& q : outline)
                q = GR_Point2d(q.x + centre.x, q.y + centre.y);
            // The first of the six regions is the gradient, along the frame's diagonal. That
            // leaves k = 3 as the only one with alpha 140, so each level has one see-through
            // region over or under opaque ones.
            if (k == 0) {
                const GR_Point2d axis[] = {model(0, 0), model(kW, kH)};
                const CM_ColorId_t gradient = SceneTests::AddColour(palette, id++, CM_Rgba(220, 30, 40, 255),
                                                                    CM_Color::eLinearGradient, CM_Rgba(20, 40, 200, 255));
                SceneTests::AddFilledOutline(*drawing, outline.data(), int(outline.size()), gradient, axis);
            } else {
                SceneTests::AddFilledOutline(*drawing, outline.data(), int(outline.size()),
                                             colour(id++, k % 3 == 0 ? 140 : 255));
            }
        }
        for (int k = 0; k < 12; ++k) {
            std::vector<GR_Point2d> points;
            double x = in(0, kW), y = in(0, kH);
            // Each stroke is a walk of five points with steps of up to 40 pixels each way, so it
            // may leave the frame and cross many rows.
            for (int n = 0; n < 5; ++n, x += in(-40, 40), y += in(-40, 40))
                points.push_back(model(x, y));
            SceneTests::AddStroke(*drawing, points.data(), int(points.size()), colour(id++, 255), in(0.5, 4) * kModel);
        }
        // The depths differ by only 0.01, which fixes the order of the levels. Three frames of
        // cells match the three frames rendered below.
        SceneTests::AddDrawnLevel(scene, UT_String("L" + std::to_string(level)), drawing, 0.01 * level, 3);
    }

    // Each call starts with its own canvas, adaptor and renderer but the same scene, so the thread
    // count is the one thing that differs between runs.
    auto frames = [&](int threads) {
        SR_BandPool::Instance().SetThreads(threads);
        SR_BitMapCanvasQImage canvas;
        SR_BitMapRenderer adaptor{true, true, false, false, true, true, false};
        VS_FrameRenderer renderer;
        renderer.Setup(true, kW, kH, &canvas, nullptr, &adaptor, 32);
        renderer.SetRenderScene(&scene);
        std::vector<QImage> pictures;
        for (int frame = 0; frame < 3; ++frame) {
            // EXPECT rather than ASSERT, because a fatal assertion returns without a value and
            // would not compile in a lambda that returns the pictures.
            EXPECT_TRUE(renderer.Render(frame, nullptr, nullptr));
            // A deep copy is needed, as the next frame is drawn into the same canvas.
            pictures.push_back(canvas.GetImage()->copy());
        }
        return pictures;
    };
    const std::vector<QImage> alone = frames(1);
    std::set<QRgb> colours;
    for (int y = 0; y < int(kH); ++y)
        for (int x = 0; x < int(kW); ++x)
            colours.insert(alone[0].pixel(x, y));
    // Blank pictures would also be equal on any number of threads; this makes sure that there is
    // something to compare.
    EXPECT_GT(colours.size(), 50u) << "regions, a gradient and strokes were drawn";
    for (const int threads : {2, 3, 8, 13}) {
        SCOPED_TRACE(threads);
        const std::vector<QImage> shared = frames(threads);
        // QImage compares the pixel contents, so a single differing pixel fails the frame.
        for (std::size_t frame = 0; frame < alone.size(); ++frame)
            EXPECT_TRUE(shared[frame] == alone[frame]) << "frame " << frame;
    }
    // The pool is one shared instance, so without this the last count, 13, would carry over into
    // later tests of the same process.
    SR_BandPool::Instance().SetThreads(0);
}
