/*
 * Checks how MMX_BitmapExporter maps running export numbers to scenes and frames, who owns the
 * view it draws through, and what its sample image shows. Each test builds the same small
 * two-scene project, sets an export iterator over it and renders into a 32 by 24 canvas. The
 * numbering tests use an exporter that notes each cell before drawing it, so the order of the
 * notes shows which scene and frame a number reached.
 */
#include "Service/Media/Export/MMX_BitmapExporter.h"

#include "Service/Canvas/Software/Renderer/SR_BitMapRenderer.h"
#include "Service/Compositing/VL_View.h"
#include "Service/Media/Export/MMX_QuickTimeCanvas.h"
#include "Service/Media/Export/tests/ExportTestSupport.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "TestSupport/Scene/ProjectHarness.h"
#include "TestSupport/Scene/SceneTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Two scenes of 10 drawn frames each; with keys, a peg keyed at the listed
// frames in each.
std::unique_ptr<CAnimationSetObj> TwoScenes(const char* keysA = nullptr, const char* keysB = nullptr)
{
    auto project = std::make_unique<CAnimationSetObj>();
    project->SettingsChanged(24, 32, 24);
    // A scene the new project may already have is reused, so that the first two scenes are the
    // ones filled here.
    CDopeSheetObj* first = project->GetDopeSheetCount() ? project->GetDopeSheetAt(0) : project->AddDopeSheet(UT_String("A"));
    CDopeSheetObj* second = project->AddDopeSheet(UT_String("B"));
    // The sample image is taken from the current scene, so this must not depend on which scene was
    // added last.
    project->SetCurrentDopeSheet(first);
    const char* keys[] = {keysA, keysB};
    int i = 0;
    for (CDopeSheetObj* scene : {first, second}) {
        scene->AddDefaultCamera(32, 24);
        GR_VectorDrawingObj* drawing = SceneTests::NewDrawing();
        const CM_ColorId_t colour = SceneTests::AddColour(SceneTests::PaletteOf(*project), 9000 + i, CM_Rgba(200, 0, 0, 255));
        SceneTests::AddFilledBox(*drawing, GR_Box2d(GR_Point2d(-500, -500), GR_Point2d(500, 500)), colour);
        SceneTests::AddDrawnLevel(*scene, UT_String("Box"), drawing, 0, 10);
        // A null list adds no peg and leaves the scene with its drawn level alone.
        if (keys[i])
            SceneTests::AddToScene(*scene, std::string("peg Move: ") + keys[i]);
        ++i;
    }
    return project;
}

// The canvas is declared before the renderer and so outlives it on destruction. Its size matches
// the project and the cameras, which puts the scene's centre at pixel 16 of row 12.
struct Target
{
    MMX_QuickTimeCanvas canvas;
    SR_BitMapRenderer renderer{true, true, true, true, true, true, false};
    Target() { canvas.Create(32, 24, 32); }
};

} // namespace

TEST(MMX_BitmapExporter, frame_numbers_run_on_from_one_scene_to_the_next)
{
    const auto project = TwoScenes();
    AS_SceneExportIterator frames;
    frames.InitIterator(project.get(), AS_SceneExportIterator::eWholeProject);
    ASSERT_EQ(frames.GetTotalNbOfFrames(), 20);
    Target target;
    CountingExporter exporter(&target.renderer, &target.canvas, frames, nullptr);
    RecordingProgress progress;
    // Asked before frame 9, so the test also shows that numbers can be taken in any order, back
    // into an earlier scene too.
    EXPECT_EQ(exporter.RenderFrame(10, &progress), 0);
    ASSERT_EQ(exporter.rendered.size(), 1u);
    EXPECT_EQ(exporter.rendered[0].first, project->GetDopeSheetAt(1));
    EXPECT_EQ(exporter.rendered[0].second, 0) << "frame 10 is the second scene's first";
    EXPECT_EQ(exporter.RenderFrame(9, &progress), 0);
    EXPECT_EQ(exporter.rendered[1], std::make_pair(static_cast<const CDopeSheetObj*>(project->GetDopeSheetAt(0)), 9));
    // 20 is one past the end, as the numbers start at 0. The count of 2 checked below proves that
    // neither refused number reached the cell renderer.
    EXPECT_EQ(exporter.RenderFrame(20, &progress), -39);
    EXPECT_EQ(exporter.RenderFrame(-1, &progress), -39) << "frame numbers count as unsigned";
    EXPECT_EQ(exporter.rendered.size(), 2u);
    EXPECT_EQ(progress.messages.back(), QStringLiteral("Exporting and compositing Images..."));
    // The progress is not cancelled here; a cell that reports failure is by itself enough for
    // -128.
    exporter.fail = true;
    EXPECT_EQ(exporter.RenderFrame(0, &progress), -128) << "a renderer failure";
}

TEST(MMX_BitmapExporter, frame_lists_of_three_and_four_frames_are_walked_in_order)
{
    // The first peg has keys at 0, 4 and 8, the second at 0, 2, 5 and 9. That makes 7 export
    // frames: numbers 0 to 2 fall in the first scene and 3 to 6 in the second.
    const auto project = TwoScenes("rot 0=0 4=10 8=0", "rot 0=0 2=10 5=0 9=5");
    AS_SceneExportIterator frames;
    frames.InitIterator(project.get(), AS_SceneExportIterator::eKeyFrames);
    ASSERT_EQ(frames.GetTotalNbOfFrames(), 7);
    Target target;
    CountingExporter exporter(&target.renderer, &target.canvas, frames, nullptr);
    RecordingProgress progress;
    for (int n = 0; n < 7; ++n)
        EXPECT_EQ(exporter.RenderFrame(n, &progress), 0) << n;
    EXPECT_EQ(exporter.RenderFrame(7, &progress), -39);
    std::vector<int> listed;
    // The noted frames count within their own scene, which is why 0 turns up again after 8.
    for (const auto& [scene, frame] : exporter.rendered)
        listed.push_back(frame);
    EXPECT_EQ(listed, std::vector<int>({0, 4, 8, 0, 2, 5, 9}));
    EXPECT_EQ(exporter.rendered[3].first, project->GetDopeSheetAt(1)) << "number 3 is the second scene's first key";
}

TEST(MMX_BitmapExporter, a_view_it_made_is_its_own_and_a_given_one_never_is)
{
    const auto project = TwoScenes();
    Target target;
    AS_SceneExportIterator sheet;
    sheet.InitIterator(project.get(), false, 1, 5);
    // The choice of view depends on this mode, so the test stops here if the iterator is in the
    // wrong one.
    ASSERT_FALSE(sheet.InScenePlanning());
    {
        // The inner blocks end each exporter's life before the next step, so that the given view
        // can be examined after its exporter is gone.
        MMX_BitmapExporter exporter(&target.renderer, &target.canvas, sheet, nullptr);
        EXPECT_TRUE(exporter.OwnsView());
        ASSERT_NE(dynamic_cast<VL_DrawingView*>(exporter.GetView()), nullptr);
        // 5000 is set on the view the exporter made for itself. The check after the blocks
        // compares the given view with a fresh one, which shows that it was not altered.
        EXPECT_EQ(static_cast<VL_DrawingView*>(exporter.GetView())->GetDrawingExtent(), 5000);
    }
    VL_DrawingView given;
    {
        MMX_BitmapExporter exporter(&target.renderer, &target.canvas, sheet, &given);
        EXPECT_FALSE(exporter.OwnsView());
        EXPECT_EQ(exporter.GetView(), &given);
    }
    EXPECT_EQ(given.GetDrawingExtent(), VL_DrawingView().GetDrawingExtent()) << "the given view lives on";
    AS_SceneExportIterator planning;
    planning.InitIterator(project.get(), true, 1, 5);
    // A view is passed on purpose: in scene planning the exporter must leave it aside and make a
    // camera view instead.
    MMX_BitmapExporter camera(&target.renderer, &target.canvas, planning, &given);
    EXPECT_TRUE(camera.OwnsView()) << "scene planning always uses a camera view of its own";
    EXPECT_NE(dynamic_cast<VL_CameraView*>(camera.GetView()), nullptr);
}

TEST(MMX_BitmapExporter, the_sample_image_is_frame_0_of_the_current_scene_through_its_camera)
{
    const auto project = TwoScenes();
    AS_SceneExportIterator frames;
    frames.InitIterator(project.get(), AS_SceneExportIterator::eWholeProject);
    Target target;
    VS_RGBA white;
    white.r = white.g = white.b = white.a = 255;
    // A white background makes the check below meaningful, since red can then come only from the
    // drawn box.
    target.canvas.SetBackground(white);
    MMX_BitmapExporter::GetSampleImage(frames, &target.renderer, &target.canvas);
    // The red box is in the middle of the camera.
    const unsigned char* middle = target.canvas.Surface()->GetPixelLine(12) + 16 * 4;
    // Pixels take 4 bytes and the colour sits in bytes 1 to 3 as red, green and blue, so byte 0 is
    // left out of the comparison.
    EXPECT_EQ(std::vector<int>(middle + 1, middle + 4), std::vector<int>({200, 0, 0}));
}
