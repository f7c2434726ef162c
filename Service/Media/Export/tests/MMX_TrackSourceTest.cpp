/*
 * Checks the video and audio sources that answer a movie export's requests for samples by time. A
 * video request is turned into a frame number, and the frame comes from the canvas if it is still
 * there, from the cache on a later pass, from a render made ahead, or from a new render. Exporters
 * that record their renders show which way was taken, and a recording progress shows messages,
 * ranges and cancelling. The fixture has 48 frames at 24 a second, so with a time scale of 2400
 * frame n starts at n x 100.
 */
#include "Service/Media/Export/MMX_TrackSource.h"

#include "Platform/Audio/PLA_SoundFile.h"
#include "Service/Media/Export/MMX_CachedBitmap.h"
#include "Service/Media/Export/MMX_QuickTimeCanvas.h"
#include "Service/Media/Export/tests/ExportTestSupport.h"
#include "Service/Scene/AS_SceneExportIterator.h"
#include "Service/Scene/AS_SoundLevel.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Sound/Engine/MMX_SoundEngine.h"
#include "Service/Sound/Track/MMX_SoundTrackExporter.h"
#include "Service/UtilitiesSrv/UT_Config.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "TestSupport/CvnTestTemp.h"
#include "TestSupport/Scene/SceneTestSupport.h"

#include <QDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <vector>

namespace {

constexpr int kWidth = 40, kHeight = 30;

// A video source whose exporter counts its renders.
class CountingVideoSource : public MMX_VideoTrackSource
{
public:
    using MMX_VideoTrackSource::MMX_VideoTrackSource;
    // Not owned: the base class receives the exporter from MakeExporter. Until that call the
    // pointer is null and Renders answers 0; a second call would replace it, so the count suits a
    // source that makes a single exporter.
    CountingExporter* counting = nullptr;
    int Renders() const { return counting ? int(counting->rendered.size()) : 0; }

protected:
    std::unique_ptr<MMX_BitmapExporter> MakeExporter(SR_BitMapRenderer* renderer, MMX_QuickTimeCanvas* canvas,
                                                     AS_SceneExportIterator& frames, VL_DrawingView* view) override
    {
        auto exporter = std::make_unique<CountingExporter>(renderer, canvas, frames, view);
        // The address is taken before ownership leaves with the return, and the move does not
        // change it.
        counting = exporter.get();
        return exporter;
    }
};

class TrackSourceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UT_CoreConfig::_stringConfigs[UT_ConfigCore::eTemporaryFolder] = UT_String(temp.path() + QLatin1Char('/'));
        // The current project is reached through a static pointer. TearDown clears it before the
        // fixture's members, and the project with them, are destroyed.
        CAnimationSetObj::s_pAS = &project;
        project.SettingsChanged(24, kWidth, kHeight);
        if (!project.GetCurrentDopeSheet())
            project.SetCurrentDopeSheet(project.GetDopeSheetCount() ? project.GetDopeSheetAt(0)
                                                                    : project.AddDopeSheet(UT_String("S")));
        scene = project.GetCurrentDopeSheet();
        scene->AddDefaultCamera(kWidth, kHeight);
        GR_VectorDrawingObj* drawing = SceneTests::NewDrawing();
        const CM_ColorId_t colour =
            SceneTests::AddColour(SceneTests::PaletteOf(project), 9100, CM_Rgba(10, 200, 30, 255));
        // The box leaves the picture's corner uncovered, and the alpha test reads its pixel there.
        SceneTests::AddFilledBox(*drawing, GR_Box2d(GR_Point2d(-400, -400), GR_Point2d(400, 400)), colour);
        SceneTests::AddDrawnLevel(*scene, UT_String("Box"), drawing, 0, 48);
        frames.InitIterator(&project, AS_SceneExportIterator::eWholeProject);
    }
    void TearDown() override
    {
        CAnimationSetObj::s_pAS = nullptr;
        UT_CoreConfig::_stringConfigs.erase(UT_ConfigCore::eTemporaryFolder);
    }
    static PLMV_GetDataParams At(int time, int scale = 2400)
    {
        PLMV_GetDataParams params;
        params.requestedTime = time;
        params.sourceTimeScale = scale;
        return params;
    }

    // Members are destroyed from last to first, so the iterator goes before the project it was set
    // up with, and the scratch folder goes last.
    CvnTestTemp temp;
    CAnimationSetObj project;
    CDopeSheetObj* scene = nullptr;
    AS_SceneExportIterator frames;
    PLMV_MovieExport movie;
};

} // namespace

TEST_F(TrackSourceTest, a_request_is_served_by_the_frame_of_its_time_and_the_same_frame_is_not_rendered_again)
{
    CountingVideoSource source(&movie, kWidth, kHeight, 24, frames, nullptr);
    ASSERT_EQ(source.AddTo(PLMV_FourCC("vide"), 2400), 0);
    // 250 / 100 is 2 with a rest, so frame 2 answers, with its own start of 200 as the actual
    // time.
    PLMV_GetDataParams params = At(250);
    ASSERT_EQ(source.GetData(&params), 0);
    EXPECT_EQ(source.Renders(), 1);
    EXPECT_EQ(source.counting->rendered.back().second, 2);
    EXPECT_EQ(params.actualTime, 200);
    EXPECT_EQ(params.durationPerSample, 100);
    EXPECT_EQ(params.actualSampleCount, 1);
    EXPECT_EQ(params.trackID, source.TrackID());
    EXPECT_EQ(params.descType, PLMV_FourCC("vide"));
    const auto* description = static_cast<const PLMV_ImageDescription*>(params.desc);
    ASSERT_NE(description, nullptr);
    EXPECT_EQ(description->width, kWidth);
    EXPECT_EQ(description->dataSize, description->rowBytes * kHeight);
    const void* pixels = params.dataPtr;

    PLMV_GetDataParams again = At(299);
    ASSERT_EQ(source.GetData(&again), 0);
    EXPECT_EQ(source.Renders(), 1) << "the canvas still holds frame 2";
    EXPECT_EQ(again.actualTime, 200);
    // The same address shows that the answer points into the source's own memory, with no copy
    // made for a request.
    EXPECT_EQ(again.dataPtr, pixels);

    // Frame 47 covers 4700 to 4799, so 4800 is the first time past the end.
    PLMV_GetDataParams past = At(48 * 100);
    EXPECT_EQ(source.GetData(&past), -39);
}

TEST_F(TrackSourceTest, the_duration_is_one_unit_short_and_the_settings_come_back_in_native_order)
{
    MMX_VideoTrackSource source(&movie, kWidth, kHeight, 24, frames, nullptr);
    PLMV_TimeRecord duration;
    ASSERT_EQ(source.GetProperty(PLMV_FourCC("dura"), &duration), 0);
    // 48 frames x 100 units, less one.
    EXPECT_EQ(duration.value, 4799);
    EXPECT_EQ(duration.scale, 2400);
    std::uint8_t use = 0;
    ASSERT_EQ(source.GetProperty(PLMV_FourCC("ucfg"), &use), 0);
    EXPECT_EQ(use, 1);
    std::int32_t width = 0;
    ASSERT_EQ(source.GetProperty(PLMV_FourCC("wdth"), &width), 0);
    // The width is a fixed-point number with 16 bits of fraction: 40 becomes 2,621,440.
    EXPECT_EQ(width, kWidth * 65536);

    std::uint8_t missing[14];
    EXPECT_EQ(source.GetProperty(PLMV_FourCC("sptl"), missing), -50) << "no such setting yet";
    EXPECT_EQ(source.GetProperty(PLMV_FourCC("zzzz"), missing), -50) << "no such selector";

    PLMV_AtomContainer settings;
    // Stored with the high byte first: codec in 4 bytes, codec component in 4, depth in 2 (0x0018
    // is 24) and quality in 4 (0x3FF). The source must swap the numbers to the machine's order but
    // leave the component's bytes alone.
    const std::uint8_t spatial[14] = {'a', 'v', 'c', '1', 0xC0, 0xDE, 0xCA, 0xFE, 0x00, 0x18, 0x00, 0x00, 0x03, 0xFF};
    settings.Set(PLMV_FourCC("vide"), PLMV_FourCC("sptl"), spatial, sizeof spatial);
    // The settings reach the movie after the source was built, so the source has to look them up
    // when asked, not keep what it found at first.
    movie.SetSettingsFromAtomContainer(settings);
    std::uint8_t got[14] = {};
    ASSERT_EQ(source.GetProperty(PLMV_FourCC("sptl"), got), 0);
    std::uint32_t codec = 0, quality = 0;
    std::uint16_t depth = 0;
    // Copied rather than cast, since the quality at offset 10 is not aligned for a 4-byte read.
    std::memcpy(&codec, got, 4);
    std::memcpy(&depth, got + 8, 2);
    std::memcpy(&quality, got + 10, 4);
    EXPECT_EQ(codec, PLMV_FourCC("avc1"));
    EXPECT_EQ(depth, 24);
    EXPECT_EQ(quality, 0x3FFu);
    EXPECT_EQ(std::vector<int>(got + 4, got + 8), std::vector<int>({0xC0, 0xDE, 0xCA, 0xFE}))
        << "the codec component is passed as stored";
}

TEST_F(TrackSourceTest, depth_24_renders_opaque_pixels_and_depth_32_keeps_the_alpha)
{
    std::vector<int> corner;
    for (int depth : {24, 32}) {
        MMX_VideoTrackSource source(&movie, kWidth, kHeight, depth, frames, nullptr);
        PLMV_GetDataParams params = At(0);
        // A failed request ends the test here, so both entries of corner exist when they are read
        // below.
        ASSERT_EQ(source.GetData(&params), 0);
        // A R G B: the corner lies outside the box, where nothing is drawn.
        corner.push_back(static_cast<const unsigned char*>(params.dataPtr)[0]);
    }
    EXPECT_EQ(corner[0], 255);
    EXPECT_LT(corner[1], 255);
}

TEST_F(TrackSourceTest, a_second_pass_reads_every_frame_from_the_cache_and_says_so)
{
    CountingVideoSource source(&movie, kWidth, kHeight, 24, frames, nullptr);
    RecordingProgress progress;
    source.SetProgress(&progress);
    // The first pass is kept as copies, because the memory behind dataPtr is used again for later
    // frames.
    std::vector<std::vector<unsigned char>> first;
    for (int pass = 0; pass < 2; ++pass)
        for (int frame = 0; frame < 48; ++frame) {
            PLMV_GetDataParams params = At(frame * 100);
            ASSERT_EQ(source.GetData(&params), 0) << pass << ' ' << frame;
            const auto* bytes = static_cast<const unsigned char*>(params.dataPtr);
            if (pass == 0)
                first.emplace_back(bytes, bytes + params.dataSize);
            else
                ASSERT_EQ(std::vector<unsigned char>(bytes, bytes + params.dataSize), first[std::size_t(frame)])
                    << frame;
        }
    EXPECT_EQ(source.Renders(), 48) << "the second pass renders nothing";
    EXPECT_EQ(progress.messages.back(), QStringLiteral("Applying multi-pass encoding..."));
    ASSERT_FALSE(progress.ranges.empty());
    EXPECT_EQ(progress.ranges.back(), std::make_pair(0u, 47u)) << "the range is reset at the pass's first frame";
    EXPECT_EQ(progress.stepsSinceRange, 47) << "frames 0 to 46 come from the cache; 47 is still on the canvas";
}

TEST_F(TrackSourceTest, cancelling_through_the_progress_answers_user_cancelled)
{
    MMX_VideoTrackSource source(&movie, kWidth, kHeight, 24, frames, nullptr);
    RecordingProgress progress;
    progress.cancelAfterPumps = 0;
    source.SetProgress(&progress);
    PLMV_GetDataParams params = At(0);
    // One pump by hand, past the limit of 0, so that the cancelling does not wait for a pump
    // within GetData.
    progress.PeekAndPump();
    EXPECT_EQ(source.GetData(&params), -128);
}

TEST_F(TrackSourceTest, the_sound_lasts_the_frames_but_is_delivered_only_up_to_the_last_frames_start)
{
    MMX_SoundEngine::Install();
    AS_SoundLevel* level = AS_SoundLevel::BuildLevel(UT_String("Voice"), scene->GetNextLevelId());
    scene->AddLevel(level);
    // Three seconds of sound against two seconds of picture, so the duration below can only come
    // from the frame count.
    std::vector<float> samples(44100 * 3);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = float(i % 100) / 200.0f;
    const auto wav = PLA_EncodeWav(44100, 1, samples);
    UT_SharedPtr<SE_SoundData> sound(new SE_SoundData);
    sound->ImportFile_priv(reinterpret_cast<const char*>(wav.data()), static_cast<unsigned long>(wav.size()),
                           UT_String("voice.wav"));
    ASSERT_NE(level->Import(sound, 0), 0);
    AS_SoundCol sounds;
    MMX_SoundTrackExporter().DoExport(frames, sounds);
    ASSERT_FALSE(sounds.empty());

    // 47 is the last frame's number and 24 the frame rate. The duration counts 48 frames, 48 / 24
    // x 44,100 = 88,200 samples, and unlike the video's is not one short.
    MMX_AudioTrackSource source(&movie, sounds, 47, 24);
    EXPECT_EQ(source.Description().descSize, 36);
    EXPECT_EQ(source.Description().dataFormat, PLMV_FourCC("sowt"));
    // The rate is in the upper 16 bits: 0xAC44 is 44,100.
    EXPECT_EQ(source.Description().sampleRate, 0xAC440000u);
    PLMV_TimeRecord duration;
    ASSERT_EQ(source.GetProperty(PLMV_FourCC("dura"), &duration), 0);
    EXPECT_EQ(duration.value, 88200);
    EXPECT_EQ(duration.scale, 44100);

    PLMV_GetDataParams params = At(0, 44100);
    ASSERT_EQ(source.GetData(&params), 0);
    EXPECT_EQ(params.actualSampleCount, 256);
    // 1024 bytes for 256 samples is 4 bytes each, two channels of 16 bits, although the imported
    // sound has one channel.
    EXPECT_EQ(params.dataSize, 1024);
    EXPECT_EQ(params.durationPerSample, 1);
    EXPECT_EQ(params.descType, PLMV_FourCC("soun"));
    PLMV_GetDataParams next = At(256, 44100);
    ASSERT_EQ(source.GetData(&next), 0);
    EXPECT_EQ(next.actualTime, 256);

    PLMV_GetDataParams last = At(86362, 44100);
    EXPECT_EQ(source.GetData(&last), 0) << "86,362 x 24 is still below 47 x 44,100";
    // Samples are served while time x 24 is below 47 x 44,100 = 2,072,700. 86,363 x 24 = 2,072,712
    // is past it, so the end comes before the stated duration.
    PLMV_GetDataParams over = At(86363, 44100);
    EXPECT_EQ(source.GetData(&over), -39);
}

TEST_F(TrackSourceTest, a_two_pass_export_renders_every_frame_once_and_reads_the_second_pass_from_the_cache)
{
    CountingVideoSource source(&movie, kWidth, kHeight, 24, frames, nullptr);
    ASSERT_EQ(source.AddTo(PLMV_FourCC("vide"), 2400), 0);
    RecordingProgress progress;
    source.SetProgress(&progress);
    PLMV_AtomContainer settings;
    const std::uint8_t spatial[14] = {'a', 'v', 'c', '1', 0, 0, 0, 0, 0, 24, 0, 0, 0x03, 0xFF};
    settings.Set(PLMV_FourCC("vide"), PLMV_FourCC("sptl"), spatial, sizeof spatial);
    const std::uint8_t twoPasses = 1;
    // This setting makes the movie ask for the frames twice, hence 96 requests for 48 frames. It
    // has to be in place before DoExport starts.
    settings.Set(PLMV_FourCC("vide"), PLMV_FourCC("mpss"), &twoPasses, 1);
    movie.SetSettingsFromAtomContainer(settings);
    const std::string path = temp.file("two-pass.mov").toStdString();
    ASSERT_EQ(movie.DoExport(path), 0) << movie.Report();
    EXPECT_EQ(movie.VideoRequests(), 96);
    EXPECT_EQ(source.Renders(), 48) << "the second pass renders nothing";
    EXPECT_EQ(progress.messages.back(), QStringLiteral("Applying multi-pass encoding..."));
    EXPECT_EQ(progress.ranges.back(), std::make_pair(0u, 47u));
}

namespace {
// A video source whose exporters (one a canvas) count their renders.
class AheadCountingSource : public MMX_VideoTrackSource
{
public:
    using MMX_VideoTrackSource::MMX_VideoTrackSource;
    // Frames rendered ahead go to another canvas with its own exporter, so the renders are spread
    // over several lists. Rendered joins and sorts them: it tells which frames were rendered and
    // how often, but not in what order.
    std::vector<CountingExporter*> exporters;
    std::vector<int> Rendered() const
    {
        std::vector<int> frames;
        for (CountingExporter* e : exporters)
            for (auto const& cell : e->rendered)
                frames.push_back(cell.second);
        std::sort(frames.begin(), frames.end());
        return frames;
    }

protected:
    std::unique_ptr<MMX_BitmapExporter> MakeExporter(SR_BitMapRenderer* renderer, MMX_QuickTimeCanvas* canvas,
                                                     AS_SceneExportIterator& frames, VL_DrawingView* view) override
    {
        auto exporter = std::make_unique<CountingExporter>(renderer, canvas, frames, view);
        exporters.push_back(exporter.get());
        return exporter;
    }
};

std::vector<unsigned char> Bytes(PLMV_GetDataParams const& params)
{
    // Copies the sample, since a later request may fill the same memory with another frame.
    const auto* bytes = static_cast<const unsigned char*>(params.dataPtr);
    return std::vector<unsigned char>(bytes, bytes + params.dataSize);
}
} // namespace

TEST_F(TrackSourceTest, frames_rendered_ahead_are_the_frames_rendered_in_turn_each_rendered_once)
{
    // A second box on frames 0 to 9 only, so that frames differ.
    GR_VectorDrawingObj* mark = SceneTests::NewDrawing();
    const CM_ColorId_t red = SceneTests::AddColour(SceneTests::PaletteOf(project), 9101, CM_Rgba(220, 20, 20, 255));
    SceneTests::AddFilledBox(*mark, GR_Box2d(GR_Point2d(-900, -900), GR_Point2d(-500, -500)), red);
    SceneTests::AddDrawnLevel(*scene, UT_String("Mark"), mark, 0, 10);
    // The level was added after SetUp prepared the iterator, so it is set up again to take in the
    // changed scene.
    frames.InitIterator(&project, AS_SceneExportIterator::eWholeProject);

    std::vector<std::vector<unsigned char>> inTurn;
    {
        MMX_VideoTrackSource plain(&movie, kWidth, kHeight, 24, frames, nullptr);
        for (int frame = 0; frame < 48; ++frame) {
            PLMV_GetDataParams params = At(frame * 100);
            ASSERT_EQ(plain.GetData(&params), 0);
            inTurn.push_back(Bytes(params));
        }
    }
    // Without a difference between frames 9 and 10, a frame delivered one too early or too late
    // would go unnoticed in the comparison below.
    ASSERT_NE(inTurn[9], inTurn[10]);
    AheadCountingSource ahead(&movie, kWidth, kHeight, 24, frames, nullptr);
    ahead.RenderAhead(true);
    // In turn, but for a jump from 20 to 25: frame 21, rendered ahead, is
    // let go, and 25 is rendered for itself.
    std::vector<int> asked(21);
    // Gives 0 to 20; the loop adds 25 to 47, which makes 44 requests.
    std::iota(asked.begin(), asked.end(), 0);
    for (int frame = 25; frame < 48; ++frame)
        asked.push_back(frame);
    for (const int frame : asked) {
        PLMV_GetDataParams params = At(frame * 100);
        ASSERT_EQ(ahead.GetData(&params), 0) << frame;
        EXPECT_EQ(Bytes(params), inTurn[std::size_t(frame)]) << frame;
        // After frame 20 the one ahead is 21, after the jump to 25 it is 26, and after 47 there is
        // no next frame, shown as -1.
        EXPECT_EQ(ahead.FrameRenderedAhead(), frame < 47 ? frame + 1 : -1) << frame;
    }
    std::vector<int> once = asked;
    once.push_back(21);
    std::sort(once.begin(), once.end());
    // The 44 frames asked for and the dropped 21 make 45 renders, and a frame rendered twice would
    // lengthen the list. After 47 nothing is being rendered ahead, so the lists no longer grow
    // while they are read.
    EXPECT_EQ(ahead.Rendered(), once);
}

TEST_F(TrackSourceTest, cancelling_while_a_frame_rendered_ahead_is_awaited_answers_user_cancelled)
{
    MMX_VideoTrackSource source(&movie, kWidth, kHeight, 24, frames, nullptr);
    source.RenderAhead(true);
    RecordingProgress progress;
    source.SetProgress(&progress);
    PLMV_GetDataParams first = At(0);
    ASSERT_EQ(source.GetData(&first), 0);
    // Makes sure that frame 1 is already under way, so that the next request takes the waiting
    // path and not an ordinary render.
    ASSERT_EQ(source.FrameRenderedAhead(), 1);
    // The limit is set to the pumps counted so far: the first request went through undisturbed,
    // and the next pump cancels.
    progress.cancelAfterPumps = progress.pumps;
    PLMV_GetDataParams next = At(100);
    EXPECT_EQ(source.GetData(&next), -128);
}
