// The document-bound timeline: the current frame, the playback range, the
// sound players and motion capture kept in step with the open project.
#include "GUI/ScenePlanning/SPO_SettingsMgr.h"
#include "GUI/Timeline/TL_LumwickLayerList.h"
#include "GUI/Timeline/TL_LumwickTimeline.h"
#include "Platform/Audio/PLA_SoundFile.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetObservable.h"
#include "Service/Scene/AS_SoundFileManager.h"
#include "Service/Scene/AS_SoundLevel.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Sound/Engine/MMX_SoundPlayer.h"
#include "TestSupport/Scene/ProjectHarness.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// One instance serves the whole process, so what a test binds to it would last beyond the test if
// TearDown did not unbind it.
AS_GlobalCellIteratorObservable& BoundCells()
{
    return AS_GlobalCellIteratorObservable::GetInstance();
}

// Keeps the kinds of the notices in the order they arrive, so a test can check the order and the
// number of them with one comparison.
class SettingsHeard : public SPO_SettingsObserverInterface
{
public:
    void OnUpdateSPSettings(SPO_SettingsUpdateData const& data) override { kinds.push_back(data.kind); }
    std::vector<int> kinds;
};

// Connects a timeline to a small project, the shared cell iterator and the planning settings,
// which are the sources whose changes it has to follow and in part pass on.
class BoundTimelineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        project = SceneTests::BuildProject("scene Main\nvector Walk: A A B B C C D D\npeg Move: rot 0=0\n");
        scene = project->GetCurrentDopeSheet();
        // Bound before the timeline connects, so that the timeline finds a scene and a current
        // frame to read.
        BoundCells().Initialize(scene, scene->GetSPCompositionOrder());
        settings = std::make_unique<SPO_SettingsMgr>(project.get());
        timeline = std::make_unique<TL_LumwickTimeline>(nullptr);
        timeline->ConnectToDataSet(project.get(), &BoundCells(), settings.get());
    }
    void TearDown() override
    {
        // The timeline is disconnected first, while the settings and the iterator it listens to
        // still exist. The objects then go in the reverse order of their making.
        timeline->ConnectToDataSet(nullptr, nullptr, nullptr);
        timeline.reset();
        settings.reset();
        // The shared iterator lives on after the test, so it must let go of the scene before the
        // project is destroyed.
        BoundCells().Initialize(nullptr, nullptr);
    }
    // A clip of half a second over frames [0, 12).
    AS_SoundLevel* AddVoice()
    {
        AS_SoundLevel* level = AS_SoundLevel::BuildLevel(UT_String("Voice"), scene->GetNextLevelId());
        scene->AddLevel(level, false);
        scene->GetSPCompositionOrder()->UpdateVisibleLevels();
        // 4000 samples at 8000 a second last half a second, which is 12 frames at 24 a second and
        // matches the clip below.
        const auto wav = PLA_EncodeWav(8000, 1, std::vector<float>(4000, 0.25f));
        UT_SharedPtr<SE_SoundData> sound = project->GetSoundFileManager()->CreateWithPtr(
            UT_String("tone.wav"), wav.data(), static_cast<unsigned long>(wav.size()), false);
        SE_SoundBufferDesc clip;
        clip.m_startFrame = 0;
        clip.m_stopFrame = 12;
        clip.m_stopTime = 0.5f;
        // EXPECT and not ASSERT, since the ASSERT macros return without a value and cannot be used
        // in a function that returns a level.
        EXPECT_GT(level->Import(sound, clip, false), 0);
        return level;
    }
    // Calls the timeline's observer method directly, so no other observer of the scene hears the
    // notice.
    void Timing(AS_DopeSheetUpdateData::enNotifKind kind)
    {
        AS_DopeSheetUpdateData data;
        data.subject = AS_DopeSheetUpdateData::eTimingSubject;
        data.kind = kind;
        data.scene = scene;
        timeline->OnUpdateDopeSheetObj(data);
    }

    std::unique_ptr<CAnimationSetObj> project;
    CDopeSheetObj* scene = nullptr;
    std::unique_ptr<SPO_SettingsMgr> settings;
    std::unique_ptr<TL_LumwickTimeline> timeline;
};

} // namespace

TEST_F(BoundTimelineTest, a_frame_change_tells_the_others_once_by_the_selection_mode)
{
    SceneTests::CellIteratorRecorder others;
    BoundCells().SetCurrentFrame(3);
    // Drops whatever the line above caused, so that the check sees only what the timeline itself
    // sends.
    others.Clear();
    timeline->SetCurrentFrame(3, true);
    EXPECT_TRUE(others.Seen().empty()) << "the frame the scene already has moves the views only";
    EXPECT_EQ(timeline->GetTracksView().GetCurrentFrame(), 3);

    // A cell block: the selection collapses to the new frame, kind 2.
    BoundCells().SetSelection(AS_COVisIdx::eGroup1, 0, 0, 5, 0);
    ASSERT_FALSE(BoundCells().IsWholeLevels());
    timeline->SetCurrentFrame(6, true);
    ASSERT_EQ(others.Seen().size(), 1u);
    EXPECT_EQ(others.Seen()[0].state, AS_CellIteratorObserverData::eSelectionChanged);
    EXPECT_EQ(BoundCells().GetCurrentFrame(), 6);
    EXPECT_EQ(BoundCells().GetTopFrame(), 6);
    EXPECT_EQ(BoundCells().GetBottomFrame(), 6);
    EXPECT_EQ(timeline->GetTracksView().GetCurrentFrame(), 6);

    // Whole levels: the selection stays, kind 0.
    others.Clear();
    BoundCells().SetEmptySelection();
    BoundCells().SetSelection(SceneTests::LevelNamed(*scene, "Walk"));
    ASSERT_TRUE(BoundCells().IsWholeLevels());
    // Compared after the frame change, to show that the selection kept its levels as well as its
    // whole-level mode.
    const int levels = BoundCells().GetAbsoluteSelection().GetNumberOfLevels();
    timeline->SetCurrentFrame(2, true);
    ASSERT_EQ(others.Seen().size(), 1u);
    EXPECT_EQ(others.Seen()[0].state, AS_CellIteratorObserverData::ePositionMoved);
    EXPECT_TRUE(BoundCells().IsWholeLevels());
    EXPECT_EQ(BoundCells().GetAbsoluteSelection().GetNumberOfLevels(), levels);

    // The scene's own moves and its playback steps reach the views; a
    // storyline step (frames counted across scenes) does not.
    BoundCells().SetCurrentFrame(5);
    AS_CellIteratorObserverData moved(AS_CellIteratorObserverData::ePositionMoved);
    // The notice is sent by hand after the frame has been set: it is the notice that brings the
    // views to frame 5.
    BoundCells().UpdateAllObserver(nullptr, moved);
    EXPECT_EQ(timeline->GetTracksView().GetCurrentFrame(), 5);
    BoundCells().SetCurrentFrame(7);
    AS_CellIteratorObserverData step(AS_CellIteratorObserverData::ePlaybackFrameAdvanced);
    BoundCells().UpdateAllObserver(nullptr, step);
    EXPECT_EQ(timeline->GetTracksView().GetCurrentFrame(), 7);
    BoundCells().SetCurrentFrame(9);
    // The flag marks a storyline step. The iterator stands on 9 by now, but the views stay on 7.
    step.flag = 1;
    BoundCells().UpdateAllObserver(nullptr, step);
    EXPECT_EQ(timeline->GetTracksView().GetCurrentFrame(), 7);
}

TEST_F(BoundTimelineTest, the_playback_range_follows_the_settings_without_echoing)
{
    SettingsHeard heard;
    settings->AddObserver(&heard);
    timeline->SetPlaybackFreeRange(true, true);
    EXPECT_TRUE(settings->IsPlaybackFreeRange());
    timeline->SetPlaybackStartFrame(4, true);
    // The same start again: it must not produce a second notice, which would show as another 6 in
    // the list below.
    timeline->SetPlaybackStartFrame(4, true);
    timeline->SetPlaybackEndFrame(9, true);
    EXPECT_EQ(settings->GetPlaybackStartFrame(), 4);
    EXPECT_EQ(settings->GetPlaybackEndFrame(), 9);
    EXPECT_EQ(heard.kinds, (std::vector<int>{8, 6, 7})) << "once each, the unchanged start told nobody";

    // From the settings: the views move, nobody hears it again.
    heard.kinds.clear();
    settings->SetPlaybackStartFrame(2);
    SPO_SettingsUpdateData data;
    data.kind = SPO_SettingsUpdateData::ePlaybackStartFrameChanged;
    // Naming heard as the first argument leaves it out of this notice, so an entry in kinds could
    // come only from the timeline sending the change out again.
    settings->UpdateAllObserver(&heard, data);
    EXPECT_EQ(timeline->GetTracksView().GetStartFrameRange(), 2);
    settings->SetPlaybackEndFrame(6);
    data.kind = SPO_SettingsUpdateData::ePlaybackEndFrameChanged;
    settings->UpdateAllObserver(&heard, data);
    EXPECT_EQ(timeline->GetTracksView().GetEndFrameRange(), 6);
    settings->SetPlaybackFreeRange(false);
    data.kind = SPO_SettingsUpdateData::ePlaybackFreeRangeChanged;
    settings->UpdateAllObserver(&heard, data);
    EXPECT_FALSE(timeline->GetTracksView().IsPlaybackRangeFree());
    EXPECT_TRUE(heard.kinds.empty());

    // Unbound, the settings no longer reach the timeline.
    timeline->ConnectToDataSet(nullptr, nullptr, nullptr);
    settings->SetPlaybackStartFrame(1);
    data.kind = SPO_SettingsUpdateData::ePlaybackStartFrameChanged;
    settings->UpdateAllObserver(nullptr, data);
    // The settings now say 1, but the disconnected timeline keeps the 2 it had last heard.
    EXPECT_EQ(timeline->GetTracksView().GetStartFrameRange(), 2);
    // The observer is a local variable and the settings live until TearDown, so it has to be
    // removed before the test ends.
    settings->RemoveObserver(&heard);
}

TEST_F(BoundTimelineTest, motion_capture_moves_the_views_only_and_puts_them_back)
{
    BoundCells().SetCurrentFrame(3);
    timeline->SetCurrentFrame(3, true);
    timeline->OnMotionCaptureFrame(7);
    EXPECT_EQ(timeline->GetTracksView().GetCurrentFrame(), 3) << "no capture runs yet";

    timeline->OnMotionCaptureStart();
    // The start remembers the frame shown at that moment, and the end of the capture returns to
    // it.
    EXPECT_EQ(timeline->GetMotionCaptureFrame(), 3);
    timeline->OnMotionCaptureFrame(7);
    EXPECT_EQ(timeline->GetTracksView().GetCurrentFrame(), 7);
    EXPECT_EQ(timeline->GetExtraTracksView().GetCurrentFrame(), 7);
    EXPECT_EQ(BoundCells().GetCurrentFrame(), 3) << "the scene's frame stays";
    timeline->OnMotionCaptureEnd();
    EXPECT_EQ(timeline->GetTracksView().GetCurrentFrame(), 3);
    // With no capture running the remembered frame is -1.
    EXPECT_EQ(timeline->GetMotionCaptureFrame(), -1);
}

TEST_F(BoundTimelineTest, sound_plays_from_the_first_frame_change_and_scrubs_only_when_both_switches_are_on)
{
    // No sound in the scene: nothing is prepared.
    timeline->OnPlayForward();
    timeline->SetCurrentFrame(1, true);
    EXPECT_EQ(timeline->GetPlaybackPlayer(), nullptr);
    timeline->StartDragCurrentFrame();
    EXPECT_EQ(timeline->GetScrubPlayer(), nullptr);
    EXPECT_FALSE(timeline->IsScrubbing());
    timeline->StopDragCurrentFrame();

    AddVoice();
    timeline->OnPlayForward();
    EXPECT_EQ(timeline->GetPlaybackPlayer(), nullptr) << "it waits for the first frame change";
    timeline->SetCurrentFrame(2, true);
    // The pointer is kept to check identity: a later frame change must find this very player and
    // not build a new one.
    MMX_SoundPlayer* player = timeline->GetPlaybackPlayer();
    ASSERT_NE(player, nullptr);
    timeline->SetCurrentFrame(3, true);
    EXPECT_EQ(timeline->GetPlaybackPlayer(), player) << "later changes leave the player alone";
    timeline->OnStopPlayback();
    EXPECT_EQ(timeline->GetPlaybackPlayer(), nullptr);

    // Scrubbing: a drag of the marker with both switches on.
    struct Case {
        const char* name;
        bool playback;
        bool scrubbing;
        bool scrubs;
    };
    for (Case c : {Case{"playback off", false, true, false}, Case{"scrubbing off", true, false, false},
                   Case{"both on", true, true, true}}) {
        // The command flips its switch instead of setting it, so it is called only where the
        // present state differs from the one the case wants.
        if (timeline->GetSoundPlayback() != c.playback)
            timeline->OnSoundPlayback();
        if (timeline->GetSoundScrubbing() != c.scrubbing)
            timeline->OnSoundScrubbing();
        // A timing notice has the scrub player rebuilt under the switches just set, so no case
        // inherits the player of the one before.
        Timing(AS_DopeSheetUpdateData::eTimingChanged);
        timeline->StartDragCurrentFrame();
        EXPECT_EQ(timeline->GetScrubPlayer() != nullptr, c.scrubs) << c.name;
        EXPECT_EQ(timeline->IsScrubbing(), c.scrubs) << c.name;
        timeline->StopDragCurrentFrame();
        EXPECT_FALSE(timeline->IsScrubbing()) << c.name;
    }

    // Timing kinds 25 and 26 rebuild the scrub player; a cell note does not.
    ASSERT_NE(timeline->GetScrubPlayer(), nullptr);
    // Turning the switch off does not drop the player at once, as the check after the cell note
    // shows. The next timing notice does.
    timeline->OnSoundScrubbing();
    Timing(AS_DopeSheetUpdateData::eCellNoteChanged);
    EXPECT_NE(timeline->GetScrubPlayer(), nullptr) << "kept";
    Timing(AS_DopeSheetUpdateData::eCellsRemoved);
    EXPECT_EQ(timeline->GetScrubPlayer(), nullptr) << "dropped, and not made again with scrubbing off";
    timeline->OnSoundScrubbing();
    // With scrubbing on again, the notice alone makes the player, before any drag begins.
    Timing(AS_DopeSheetUpdateData::eTimingChanged);
    EXPECT_NE(timeline->GetScrubPlayer(), nullptr) << "made again";
}

TEST_F(BoundTimelineTest, a_scene_change_starts_the_rows_over)
{
    TL_LumwickLayerList& rows = *timeline->GetLayerList();
    rows.Update();
    ASSERT_EQ(rows.GetNumberOfLayers(), 2);
    TL_Selection one;
    // A selection and the solo mode are set first, so there is something for the scene change to
    // clear.
    one.AddLayer(0);
    rows.SetSelection(one);
    rows.SetSoloMode(true);
    AS_DopeSheetUpdateData data;
    data.subject = AS_DopeSheetUpdateData::eSceneSubject;
    data.kind = AS_DopeSheetUpdateData::eCurrentSceneChanged;
    // The scene is the one already shown: the kind of the notice is enough to make the rows start
    // over.
    data.scene = scene;
    timeline->OnUpdateDopeSheetObj(data);
    EXPECT_FALSE(rows.IsInSoloMode());
    EXPECT_EQ(rows.GetSelection().GetNumberOfLayers(), 0);
    EXPECT_EQ(rows.GetNumberOfLayers(), 2) << "rebuilt at once";
}
