/*
 * Checks the source that turns a project's frames into a strip of bordered pictures and moves a
 * window along it. Durations in seconds become rests in output frames, rests and slides become a
 * list of steps, and a step gives the window's left edge on the strip. LoadImagesForComposition
 * must come before ComposeImageForPanningVideo when a step is composed by hand, while GetData
 * answers a request by its time alone. The fixture supplies a project of four frames and the
 * timing and border settings that the expected numbers rest on.
 */
#include "Service/Media/Export/MMX_PanningVideoTrackSource.h"

#include "Service/Media/Export/MMX_QuickTimeCanvas.h"
#include "Service/Scene/AS_SceneExportIterator.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_Config.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "TestSupport/Scene/SceneTestSupport.h"

#include <gtest/gtest.h>

namespace {

class PanningTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The program's timing: 1250 ms slides, 1000 ms extra rest, 2300 ms least rest.
        for (const auto& [key, ms] : {std::pair{29, 1250}, std::pair{30, 1000}, std::pair{31, 2300}})
            UT_CoreConfig::_intConfigs[UT_ConfigCore::IntConfig_t(key)] = ms;
        // Black borders, as the program's settings start.
        UT_CoreConfig::_boolConfigs[UT_ConfigCore::BoolConfig_t(75)] = false;
        project.SettingsChanged(24, 64, 36);
        if (!project.GetCurrentDopeSheet())
            project.SetCurrentDopeSheet(project.GetDopeSheetCount() ? project.GetDopeSheetAt(0)
                                                                    : project.AddDopeSheet(UT_String("S")));
        CDopeSheetObj* scene = project.GetCurrentDopeSheet();
        scene->AddDefaultCamera(64, 36);
        GR_VectorDrawingObj* drawing = SceneTests::NewDrawing();
        const CM_ColorId_t colour =
            SceneTests::AddColour(SceneTests::PaletteOf(project), 9200, CM_Rgba(0, 0, 200, 255));
        // The pixel checks need this colour right up to the border, so the box must cover the
        // camera's whole field.
        SceneTests::AddFilledBox(*drawing, GR_Box2d(GR_Point2d(-20000, -20000), GR_Point2d(20000, 20000)), colour);
        SceneTests::AddDrawnLevel(*scene, UT_String("Back"), drawing, 0, 4);
        frames.InitIterator(&project, AS_SceneExportIterator::eWholeProject);
        // Rest counts and loaded pictures below depend on four frames. A failed assertion in SetUp
        // keeps the test body from running on a wrong project.
        ASSERT_EQ(frames.GetTotalNbOfFrames(), 4);
    }
    void TearDown() override
    {
        for (int key : {29, 30, 31})
            UT_CoreConfig::_intConfigs.erase(UT_ConfigCore::IntConfig_t(key));
        UT_CoreConfig::_boolConfigs.erase(UT_ConfigCore::BoolConfig_t(75));
    }
    MMX_PanningVideoTrackSource Source(std::vector<double> durations, int width = 640, int height = 480,
                                       int cameraWidth = 1920, int cameraHeight = 1080)
    {
        // The source is handed the address of the fixture's movie, so it must not outlive the
        // fixture.
        return MMX_PanningVideoTrackSource(&movie, cameraWidth, cameraHeight, width, height, 24, frames, nullptr,
                                           std::move(durations));
    }
    CAnimationSetObj project;
    AS_SceneExportIterator frames;
    PLMV_MovieExport movie;
};

} // namespace

TEST_F(PanningTest, the_strip_geometry_follows_the_camera_and_the_output_size)
{
    MMX_PanningVideoTrackSource source = Source({0, 3});
    // A picture is the camera scaled to the output height, less 20 pixels of border: 1920 x 480 /
    // 1080 = 853, less 20 is 833. The cell adds the borders again, the stride adds a gap of 50,
    // and a slide of 1250 ms at 24 frames a second takes 30 steps, so a step is 903 / 30 = 30.1
    // pixels.
    EXPECT_EQ(source.PictureWidth(), 833);
    EXPECT_EQ(source.PictureHeight(), 420);
    EXPECT_EQ(source.CellWidth(), 853);
    EXPECT_EQ(source.Stride(), 903);
    EXPECT_DOUBLE_EQ(source.Speed(), 30.1);
    EXPECT_EQ(std::vector<int>({source.RestingStep(0), source.RestingStep(1), source.RestingStep(2)}),
              std::vector<int>({25, 55, 85}));
    // The step gives the window's right edge: 25 x 30.1 = 752.5, less the width of 640 is 112.5,
    // cut to 112.
    EXPECT_EQ(source.LeftOf(25), 112);
    EXPECT_EQ(source.LeftOf(25) + 640, 752);
}

TEST_F(PanningTest, the_window_rests_on_each_picture_and_slides_to_the_next)
{
    MMX_PanningVideoTrackSource source = Source({0, 3});
    // A rest is the duration in frames, at least 55 (2300 ms), plus 24 for the extra second: 0 s
    // gives 55 + 24 = 79 and 3 s gives 72 + 24 = 96. With the slide of 30 between them the movie
    // has 205 frames.
    EXPECT_EQ(source.Rests(), std::vector<int>({79, 96}));
    ASSERT_EQ(source.OutputFrameCount(), 205);
    ASSERT_EQ(int(source.Steps().size()), 205);
    for (int f = 0; f <= 79; ++f)
        EXPECT_EQ(source.Steps()[std::size_t(f)], 25) << f;
    // The slide's last frame, 109, already stands on step 55, so the second picture is seen at
    // rest for 96 frames, 109 to 204.
    for (int f = 80; f <= 109; ++f)
        EXPECT_EQ(source.Steps()[std::size_t(f)], 26 + (f - 80)) << f;
    for (int f = 110; f < 205; ++f)
        EXPECT_EQ(source.Steps()[std::size_t(f)], 55) << f;
    PLMV_TimeRecord duration;
    ASSERT_EQ(source.GetProperty(PLMV_FourCC("dura"), &duration), 0);
    // At 2400 units a second a frame lasts 100 units; the duration is 205 x 100 less one.
    EXPECT_EQ(duration.value, 20499);
    EXPECT_EQ(duration.scale, 2400);
}

TEST_F(PanningTest, short_missing_and_extra_durations)
{
    EXPECT_EQ(Source({0.5}).Rests(), std::vector<int>({79})) << "raised to 55 frames, plus the extra 24";
    EXPECT_EQ(Source({}).OutputFrameCount(), 0) << "no duration, no movie";
    EXPECT_EQ(Source({1, 1, 1, 1, 1, 1, 1}).Rests().size(), 4u) << "one rest a picture at most";
}

TEST_F(PanningTest, a_window_before_the_strip_shows_blank_columns_and_loads_picture_0_first)
{
    MMX_PanningVideoTrackSource source = Source({0, 0}, 200, 80, 64, 36);
    // Pictures 122 x 20 (64 x 80 / 36 - 20), cells 142, stride 192, 6.4
    // pixels a step: at step 28 the window starts 20 pixels before the strip.
    ASSERT_EQ(source.PictureWidth(), 122);
    ASSERT_EQ(source.LeftOf(28), -20);
    ASSERT_EQ(source.LoadImagesForComposition(28), 0);
    // The window covers strip pixels -20 to 179. Picture 0's cell ends at 142 and the next begins
    // at 192, so one picture is enough.
    ASSERT_EQ(source.Loaded().size(), 1u);
    EXPECT_EQ(source.Loaded().begin()->first, 0);
    ASSERT_EQ(source.ComposeImageForPanningVideo(28), 0);
    const MMX_QuickTimeCanvas* window = source.Window()->Canvas();
    const unsigned char* row = window->Surface()->GetPixelLine(40);
    const unsigned char* last = row + 19 * 4;
    EXPECT_EQ(std::vector<int>(last, last + 4), std::vector<int>({255, 255, 255, 255})) << "blank at the left";
    const int firstBorder = 20;
    const unsigned char* border = row + firstBorder * 4;
    EXPECT_EQ(std::vector<int>(border, border + 4), std::vector<int>({255, 0, 0, 0})) << "black borders by default";
    const unsigned char* picture = row + (firstBorder + 10) * 4;
    EXPECT_EQ(std::vector<int>(picture + 1, picture + 4), std::vector<int>({0, 0, 200})) << "the picture";

    // The border colour is looked up at each composition: the same source, with nothing loaded
    // again, must follow the changed setting.
    UT_CoreConfig::_boolConfigs[UT_ConfigCore::BoolConfig_t(75)] = true;
    ASSERT_EQ(source.ComposeImageForPanningVideo(28), 0);
    const unsigned char* white = source.Window()->Canvas()->Surface()->GetPixelLine(40) + firstBorder * 4;
    EXPECT_EQ(std::vector<int>(white, white + 4), std::vector<int>({255, 255, 255, 255})) << "white borders";
}

TEST_F(PanningTest, samples_are_the_composed_window_and_end_after_the_last_frame)
{
    MMX_PanningVideoTrackSource source = Source({0, 0}, 64, 80, 64, 36);
    PLMV_GetDataParams params;
    // Time 1050 falls within frame 10, which starts at 1000; the answer carries the frame's start,
    // not the time asked for.
    params.requestedTime = 1050;
    params.sourceTimeScale = 2400;
    ASSERT_EQ(source.GetData(&params), 0);
    EXPECT_EQ(params.actualTime, 1000);
    EXPECT_EQ(params.durationPerSample, 100);
    const auto* description = static_cast<const PLMV_ImageDescription*>(params.desc);
    ASSERT_NE(description, nullptr);
    EXPECT_EQ(description->width, 64);
    EXPECT_EQ(description->height, 80);
    params.requestedTime = source.OutputFrameCount() * 100;
    EXPECT_EQ(source.GetData(&params), -39);
}

