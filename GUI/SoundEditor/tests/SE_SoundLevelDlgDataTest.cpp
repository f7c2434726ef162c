/*
 * Checks the sound level editor's data model, the mouse drags that edit it and the span layout
 * that makes room for a dragged clip. The model works on the fixture's own clip list through a
 * pointer, so a test adds clips directly and then edits through the model. An observer records the
 * flags of each message, which lets a test prove that an edit was announced, or that a refused or
 * repeated one was not. Drags follow one path: construct at the press, feed mouse positions, read
 * the provisional values, then release to write to the model. The drag tests share a fixed zoom,
 * so pixel positions turn into times and frames by simple arithmetic.
 */
#include "GUI/SoundEditor/SE_SoundDragOperations.h"
#include "GUI/SoundEditor/SE_SoundLevelDlgData.h"
#include "GUI/Windows/Commands/GUT_ConfigGUI.h"
#include "Service/Sound/SE_SoundBuffer.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <stdexcept>

namespace {

// A clip buffer that only keeps its description and a sound length.
class SoundEditFakeBuffer : public SE_SoundBufferIntrf
{
public:
    // The duration is kept apart from the description because it is the length of the whole sound,
    // while the description's times select a stretch of it.
    SoundEditFakeBuffer(SE_SoundBufferDesc const& desc, float duration)
        : m_desc(desc)
        , m_duration(duration)
    {}
    UT_SharedPtr<SE_SoundData> GetSoundData() const override { return {}; }
    UT_String GetSoundName() const override { return UT_String("tone.wav"); }
    int GetSoundFormat(SE_SoundData::SoundFormat& format) const override
    {
        format.valid = true;
        format.sampleRate = 8000;
        format.bitsPerSample = 16;
        format.channels = 1;
        // The tests vary this length to set the upper limit for start and stop times; the other
        // format values stay the same for every clip.
        format.duration = m_duration;
        return 1;
    }
    bool ComputeWaveForm(UT_Progress*) override { return false; }
    bool ComputeFormat() override { return true; }
    bool IsDisplayable() const override { return false; }
    bool GetWaveFormAmplitude(std::pair<WaveIter, WaveIter>&, float, float, float&, bool&) const override
    {
        return false;
    }
    unsigned long GetSize() const override { return 100; }
    // Replaces the whole description, so an edit made through the buffer is what the next
    // GetProperties returns.
    void SetProperties(SE_SoundBufferDesc const& desc) override { m_desc = desc; }
    SE_SoundBufferDesc GetProperties() const override { return m_desc; }

private:
    SE_SoundBufferDesc m_desc;
    float m_duration;
};

// Keeps one entry per message, so {8, 128} means two messages in that order while {5} is one
// message with two bits set. The tests below see 1 for selection, 2 for times, 8 for frames, 16
// for looping, 32 for the envelope, 64 for zoom and 128 for the range.
class SoundEditRecorder : public SE_DataObserverInterface
{
public:
    void OnUpdateSoundData(SE_UpdateData const& data) override { sent.push_back(data.m_flags); }
    std::vector<unsigned> sent;
};

class SoundLevelModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // False selects the full editor's zoom rule and true the simple editor's, so the flag is
        // set before the model computes anything.
        UT_Config<GUT_ConfigGUI>::_boolConfigs[GUT_ConfigGUI::eBool80] = false;
        // The model receives addresses, not copies: clips added later are seen at once, and
        // SetStreamed writes into the fixture's own flag. The 24 is the frame rate behind all the
        // frame and second conversions here.
        model.SetPars(&clips, &streamed, 24, 0xff0000);
        model.AddObserver(&recorder);
    }
    void TearDown() override
    {
        // The recorder is declared after the model and so is destroyed before it; detaching it
        // here means the model never holds an observer that is gone.
        model.RemoveObserver(&recorder);
        // The fixture owns the buffers made by Add, so whatever is still in the list is deleted
        // here, in whatever order the moves left it.
        for (AS_DopeSheetSoundCell& c : clips)
            delete c.GetSoundBuffer();
        // The config map is shared by the whole program, so the entry is removed rather than left
        // for the next test.
        UT_Config<GUT_ConfigGUI>::_boolConfigs.erase(GUT_ConfigGUI::eBool80);
    }
    // Frames [start, stop) playing seconds [t0, t1) of a sound of `duration` seconds.
    void Add(std::uint32_t start, std::uint32_t stop, float duration = 10.0f, float t0 = 0.0f, float t1 = -1.0f)
    {
        SE_SoundBufferDesc d;
        d.m_startFrame = start;
        d.m_stopFrame = stop;
        d.m_startTime = t0;
        // A negative t1 means "play at normal speed": the stop time is derived from the frame
        // count. Add(0, 10) gives 10 / 24, about 0.417 seconds.
        d.m_stopTime = t1 < 0.0f ? t0 + float(stop - start) / 24.0f : t1;
        clips.emplace_back(new SoundEditFakeBuffer(d, duration));
    }
    // Clears what set-up sent.
    void Quiet() { recorder.sent.clear(); }

    std::vector<AS_DopeSheetSoundCell> clips;
    bool streamed = false;
    SE_SoundLevelDlgData model;
    SoundEditRecorder recorder;
};

// In the full editor the scale runs evenly from 12 to 960 pixels a second. Halfway is 486, and
// divided by 24 frames that gives the 20.25 pixels per frame expected below.
TEST_F(SoundLevelModelTest, zoom_is_linear_in_the_full_editor_and_hyperbolic_in_the_simple_one)
{
    model.SetZoomFactor(0.0f);
    EXPECT_FLOAT_EQ(model.GetPixelPerSecond(), 12.0f);
    model.SetZoomFactor(1.0f);
    EXPECT_FLOAT_EQ(model.GetPixelPerSecond(), 960.0f);
    model.SetZoomFactor(0.5f);
    EXPECT_FLOAT_EQ(model.GetPixelPerFrame(), 20.25f);
    // A factor above 1 is cut to 1. The factor was 0.5 before, so this still counts as a change
    // and sends the fourth 64.
    model.SetZoomFactor(7.0f);
    EXPECT_FLOAT_EQ(model.GetZoomFactor(), 1.0f);
    EXPECT_EQ(recorder.sent, (std::vector<unsigned>{64, 64, 64, 64}));

    UT_Config<GUT_ConfigGUI>::_boolConfigs[GUT_ConfigGUI::eBool80] = true;
    // The simple editor's factor ends at 0.99, so a request for 1 is stored as 0.99.
    model.SetZoomFactor(1.0f);
    EXPECT_FLOAT_EQ(model.GetZoomFactor(), 0.99f);
    EXPECT_NEAR(model.GetPixelPerSecond(), 304.0f, 0.01f);
    Quiet();
    // The comparison is made after the cut: 1 becomes 0.99 again, equals the stored factor and
    // sends nothing.
    model.SetZoomFactor(1.0f);
    EXPECT_TRUE(recorder.sent.empty());
}

// The clips cover [0, 10) and [20, 30). The Clip functions return the nearest allowed frame and
// leave the clips as they are, which is why all the results can be collected in one table first. A
// clip keeps at least one frame: a stop of 0 becomes 1, and a start of 40 becomes 29.
TEST_F(SoundLevelModelTest, frame_constraints_keep_clips_apart_and_inside_their_neighbours)
{
    Add(0, 10);
    Add(20, 30);
    struct Case
    {
        const char* name;
        long got;
        long want;
    } cases[] = {
        {"stop stops at the next clip", model.ClipStopFrame(0, 25), 20},
        {"stop stays after the start", model.ClipStopFrame(0, 0), 1},
        {"negative stop reads as past the next clip", model.ClipStopFrame(0, -3), 20},
        {"start stays after the previous clip", model.ClipStartFrame(1, 5), 10},
        {"start stays before the stop", model.ClipStartFrame(1, 40), 29},
        {"negative start is 0", model.ClipStartFrame(0, -7), 0},
        {"last clip stop is free", model.ClipStopFrame(1, 500), 500},
    };
    for (Case const& c : cases)
        EXPECT_EQ(c.got, c.want) << c.name;
    // Stop frames are exclusive, so frame 10 is free although the first clip stops there, while
    // frame 20 is taken by the second clip's start.
    EXPECT_TRUE(model.InsertIsOK(10));
    EXPECT_FALSE(model.InsertIsOK(9));
    EXPECT_FALSE(model.InsertIsOK(-1));
    EXPECT_FALSE(model.InsertIsOK(20));
    EXPECT_TRUE(model.InsertIsOK(30));
    EXPECT_EQ(model.GetFirstStartFrame(), 0);
    EXPECT_EQ(model.GetLastStopFrame(), 30);
    // With two clips the valid indices are 0 and 1; both the getter and the setter throw outside
    // them instead of ignoring the call.
    EXPECT_THROW(model.GetStartFrame(2), std::out_of_range);
    EXPECT_THROW(model.SetStopFrame(-1, 3), std::out_of_range);
}

// A stretch that sticks out of the sound is moved as a whole and keeps its length. For the first
// clip -0.5 to 1.5 becomes 0 to 2; for the second, whose sound lasts 4 seconds, 3 to 5 becomes 2
// to 4.
TEST_F(SoundLevelModelTest, times_are_shifted_into_the_sound)
{
    Add(0, 24, 3.0f, 0.5f, 1.5f);
    Add(30, 54, 4.0f, 0.0f, 1.0f);
    model.SetStartTimeStopTime(0, -0.5f, 1.5f);
    EXPECT_FLOAT_EQ(model.GetStartTime(0), 0.0f);
    EXPECT_FLOAT_EQ(model.GetStopTime(0), 2.0f);
    model.SetStartTimeStopTime(1, 3.0f, 5.0f);
    EXPECT_FLOAT_EQ(model.GetStartTime(1), 2.0f);
    EXPECT_FLOAT_EQ(model.GetStopTime(1), 4.0f);
    EXPECT_EQ(recorder.sent, (std::vector<unsigned>{2, 2}));
    Quiet();
    // These are the times the clip already has after the shift, so no message goes out.
    model.SetStartTimeStopTime(1, 2.0f, 4.0f);
    model.SetStartTimeStopTime(1, 3.0f, 3.0f); // empty stretch refused
    EXPECT_TRUE(recorder.sent.empty());
    EXPECT_FLOAT_EQ(model.ClipStopTime(1, 9.0f), 4.0f);
    EXPECT_FLOAT_EQ(model.ClipStopTime(1, 1.0f), 4.0f); // before the start: the current stop
    EXPECT_FLOAT_EQ(model.ClipStartTime(1, 4.5f), 2.0f); // past the stop: the current start
    model.SetStopTime(1, 3.0f);
    EXPECT_FLOAT_EQ(model.GetStopTime(1), 3.0f);
}

// The new stop is the start plus the loop count times the length of the played stretch: 2 seconds
// are 48 frames, and three loops give 144. Going back to one loop changes the count and still
// sends 16, but leaves the stop at 144.
TEST_F(SoundLevelModelTest, looping_grows_the_frames_up_to_the_next_clip_and_never_shortens_them)
{
    Add(0, 48, 10.0f, 0.0f, 2.0f);
    model.SetLooping(0, 3);
    EXPECT_EQ(model.GetStopFrame(0), 144);
    EXPECT_EQ(model.GetLooping(0), 3);
    model.SetLooping(0, 1);
    EXPECT_EQ(model.GetStopFrame(0), 144);
    EXPECT_EQ(recorder.sent, (std::vector<unsigned>{16, 16}));

    Add(200, 248, 10.0f, 0.0f, 2.0f);
    Add(300, 310);
    // Three loops would end at 200 + 144 = 344, but the next clip starts at 300, so the stop is
    // held there.
    model.SetLooping(1, 3);
    EXPECT_EQ(model.GetStopFrame(1), 300);
}

TEST_F(SoundLevelModelTest, volume_and_range_are_clamped_without_surprises)
{
    Add(0, 10);
    EXPECT_TRUE(model.SetVolume(0, 12.0f));
    EXPECT_FLOAT_EQ(model.GetVolume(0), 10.0f);
    EXPECT_TRUE(model.SetVolume(0, -2.0f));
    EXPECT_FLOAT_EQ(model.GetVolume(0), 0.0f);
    // A bad index is answered with false here, unlike the frame accessors, which throw. Volume
    // changes send no message, even when they succeed.
    EXPECT_FALSE(model.SetVolume(-1, 1.0f));
    EXPECT_TRUE(recorder.sent.empty());

    float s = 0, e = 0;
    model.SetRange(0, 0);
    model.GetRange(s, e);
    EXPECT_EQ(std::make_pair(s, e), std::make_pair(1.0f, 1.0f));
    // An end before the start is moved to one past the start, so 5 and 3 become 5 and 6.
    model.SetRange(5, 3);
    model.GetRange(s, e);
    EXPECT_EQ(std::make_pair(s, e), std::make_pair(5.0f, 6.0f));
    // The same request is corrected to the same 5 and 6 and is then no change, so the list ends
    // with two entries, not three.
    model.SetRange(5, 3);
    EXPECT_EQ(recorder.sent, (std::vector<unsigned>{128, 128}));
}

TEST_F(SoundLevelModelTest, each_edit_sends_its_own_bits)
{
    Add(0, 10);
    Add(20, 30);
    model.SetRange(1, 31);
    Quiet();
    SE_EnvelopeDesc env;
    env.AddPoint(SE_EnvelopeDesc::TimeAndLevels{0.1f, 0.5f, 0.5f});
    // The cases run in order on one model and build on each other: "same selection" and "same
    // envelope" send nothing because the case before has just set that value.
    struct Case
    {
        const char* name;
        std::function<void()> edit;
        std::vector<unsigned> sent;
    } cases[] = {
        {"selection", [&] { model.SetSelection(1); }, {1}},
        {"same selection", [&] { model.SetSelection(1); }, {}},
        {"start time", [&] { model.SetStartTime(0, 0.1f); }, {2}},
        {"stop frame", [&] { model.SetStopFrame(0, 15); }, {8}},
        {"envelope", [&] { model.SetEnvelope(0, env); }, {32}},
        {"same envelope", [&] { model.SetEnvelope(0, env); }, {}},
        {"loop", [&] { model.SetLooping(0, 2); }, {16}},
        {"scrubbing, streamed and lip-sync", [&] { model.SetScrubbing(true); model.SetStreamed(true); model.SetLipSyncInfo(2, 3); }, {}},
        {"start frame carries the range start", [&] { model.SetStartFrame(1, 17); }, {8, 128}},
        {"erase", [&] { model.EraseSoundBuffer(1); }, {5}},
    };
    for (Case& c : cases) {
        Quiet();
        c.edit();
        EXPECT_EQ(recorder.sent, c.sent) << c.name;
    }
    // Streaming sent no message, yet the flag given to SetPars has changed, which shows that the
    // model writes through the pointer.
    EXPECT_TRUE(streamed);
    EXPECT_EQ(model.GetNbOfBuffer(), 1);
    // The erased clip was the selected one, so the selection falls back to -1; its bit travels
    // with the erase in the single message 5.
    EXPECT_EQ(model.GetSelection(), -1);
}

TEST_F(SoundLevelModelTest, stop_frame_drags_the_range_end_that_sat_on_it)
{
    Add(0, 10);
    // Range numbers count from 1, so the clip's stop frame 10 corresponds to range end 11. When
    // the stop moves to 20, the end follows to 21.
    model.SetRange(1, 11);
    model.SetStopFrame(0, 20);
    float s = 0, e = 0;
    model.GetRange(s, e);
    EXPECT_EQ(std::make_pair(s, e), std::make_pair(1.0f, 21.0f));
}

TEST_F(SoundLevelModelTest, moving_clips_reorders_them_or_refuses_the_whole_move)
{
    Add(0, 10);
    Add(20, 30);
    Add(40, 50);
    // The buffer pointer identifies the clip after the move, when its index has changed.
    SE_SoundBufferIntrf* first = model.GetSoundBuffer(0);
    model.SetRange(1, 51);
    model.SetSelection(0);
    Quiet();

    // The argument maps a clip index to its new start frame. If the result would overlap, none of
    // the listed moves is made and nothing is sent.
    model.MoveSounds({{0, 25}}); // onto the second clip
    model.MoveSounds({{1, 5}}); // onto the first clip
    model.MoveSounds({{0, 20}, {1, 20}}); // two clips at one frame
    model.MoveSounds({{0, 0}}); // no change
    EXPECT_TRUE(recorder.sent.empty());
    EXPECT_EQ(model.GetNbOfBuffer(), 3);
    EXPECT_EQ(model.GetStartFrame(0), 0);

    // The clip keeps its ten frames and lands on [60, 70), behind the others. The list is sorted
    // again, so index 0 becomes 2 and the selection follows the clip; message 1 comes before
    // message 8.
    model.MoveSounds({{0, 60}});
    EXPECT_EQ(model.GetNbOfBuffer(), 3);
    EXPECT_EQ(model.GetSoundBuffer(2), first);
    EXPECT_EQ(model.GetStartFrame(2), 60);
    EXPECT_EQ(model.GetStopFrame(2), 70);
    EXPECT_EQ(model.GetStartFrame(0), 20);
    EXPECT_EQ(model.GetSelection(), 2);
    ASSERT_GE(recorder.sent.size(), 2u);
    EXPECT_EQ(recorder.sent[0], 1u);
    EXPECT_EQ(recorder.sent[1], 8u);

    // The target frame 0 is free here, so the exception comes from the missing selection: a move
    // needs a selected clip.
    model.SetSelection(-1);
    EXPECT_THROW(model.MoveSounds({{0, 0}}), std::out_of_range);
}

// ---- drags ----

class SoundDragTest : public SoundLevelModelTest
{
protected:
    void SetUp() override
    {
        SoundLevelModelTest::SetUp();
        // At 24 frames a second this makes one pixel worth two frames, or a twelfth of a second.
        model.SetZoomFactor(0.0f); // 12 px a second
        Quiet();
    }
    static UT_Point AtSeconds(float s, int y = 0) { return UT_Point(int(s * 12.0f), y); }
};

// The first real movement fixes which edge is edited, and later movement to the other side does
// not switch it. A mouse event without movement leaves the choice open.
TEST_F(SoundDragTest, an_undecided_edge_drag_that_first_moves_left_edits_the_start)
{
    Add(0, 48, 5.0f, 1.0f, 3.0f);
    SE_SoundBufferDragStartStopTime drag(&model, 0, AtSeconds(2.0f), SE_SoundBufferDragStartStopTime::eUndecided);
    drag.MouseDragged(AtSeconds(2.0f));
    EXPECT_EQ(drag.GetType(), SE_SoundBufferDragStartStopTime::eUndecided);
    // Half a second to the left of the press point moves the start from 1.0 to 0.5; the offset
    // counts, not the mouse position itself.
    drag.MouseDragged(AtSeconds(1.5f));
    EXPECT_EQ(drag.GetType(), SE_SoundBufferDragStartStopTime::eStartTime);
    EXPECT_FLOAT_EQ(drag.GetCurrentStartTime(), 0.5f);
    drag.MouseDragged(AtSeconds(3.0f));
    EXPECT_EQ(drag.GetType(), SE_SoundBufferDragStartStopTime::eStartTime);
    EXPECT_FLOAT_EQ(drag.GetCurrentStopTime(), 3.0f);
    EXPECT_TRUE(recorder.sent.empty());
    // Each offset is measured from the press, not from the last event, so this gives 1.0 - 1.0 = 0
    // whatever was dragged before. The release then writes it with one message.
    drag.MouseDragged(AtSeconds(1.0f));
    drag.MouseUp();
    EXPECT_FLOAT_EQ(model.GetStartTime(0), 0.0f);
    EXPECT_EQ(recorder.sent, (std::vector<unsigned>{2}));
}

// The played stretch of 2 seconds keeps its length at both limits. Four seconds to the left would
// give -3 to -1 and is held at 0 to 2; four to the right would give 5 to 7 and is held at 3 to 5.
TEST_F(SoundDragTest, a_slide_stays_inside_the_sound)
{
    Add(0, 48, 5.0f, 1.0f, 3.0f);
    SE_SoundBufferDragStartStopTime drag(&model, 0, AtSeconds(2.0f), SE_SoundBufferDragStartStopTime::eBoth);
    drag.MouseDragged(AtSeconds(-2.0f));
    EXPECT_FLOAT_EQ(drag.GetCurrentStartTime(), 0.0f);
    EXPECT_FLOAT_EQ(drag.GetCurrentStopTime(), 2.0f);
    drag.MouseDragged(AtSeconds(6.0f));
    EXPECT_FLOAT_EQ(drag.GetCurrentStartTime(), 3.0f);
    EXPECT_FLOAT_EQ(drag.GetCurrentStopTime(), 5.0f);
    drag.MouseUp();
    EXPECT_FLOAT_EQ(model.GetStartTime(0), 3.0f);
    EXPECT_FLOAT_EQ(model.GetStopTime(0), 5.0f);
}

TEST_F(SoundDragTest, the_stop_frame_drag_rounds_to_the_nearest_frame)
{
    Add(0, 48, 5.0f, 0.0f, 2.0f);
    Add(100, 110);
    SE_SoundBufferDragStopFrame drag(&model, 0);
    // 3 seconds are 36 pixels, and 36 / 12 * 24 gives frame 72. The later 9 seconds would be frame
    // 216 and are held at 100, where the next clip starts.
    drag.MouseDragged(AtSeconds(3.0f)); // 72 frames
    EXPECT_EQ(drag.GetCurrentStopFrame(), 72);
    drag.MouseDragged(AtSeconds(9.0f));
    EXPECT_EQ(drag.GetCurrentStopFrame(), 100);
    EXPECT_EQ(model.GetStopFrame(0), 48);
    drag.MouseUp();
    EXPECT_EQ(model.GetStopFrame(0), 100);
}

TEST_F(SoundDragTest, envelope_points_follow_the_lane_and_leave_it_beyond_40_pixels)
{
    Add(0, 120, 10.0f, 0.0f, 5.0f);
    SE_EnvelopeDesc env;
    env.AddPoint(SE_EnvelopeDesc::TimeAndLevels{1.0f, 1.0f, 1.0f});
    model.SetEnvelope(0, env);
    Quiet();
    const UT_Rect lane(0, 100, 1000, 200); // centre 150: left band 100..146
    // Index -1 asks the drag to create a point at the press. At 2 seconds it sorts behind the
    // existing point at 1 second and gets index 1.
    SE_SoundBufferDragEnvelopePoint drag(&model, 0, AtSeconds(2.0f, 120), -1, true, lane);
    ASSERT_EQ(drag.GetPointIndex(), 1);
    SE_EnvelopeDesc cur;
    // The level falls from 1 at the lane's top edge, y 100, to 0 at the bottom of the left band, y
    // 146.
    drag.MouseDragged(AtSeconds(2.0f, 100));
    ASSERT_TRUE(drag.GetCurrentEnvelope(cur));
    EXPECT_FLOAT_EQ(cur.m_points[1].level0, 1.0f);
    drag.MouseDragged(AtSeconds(2.0f, 146));
    drag.GetCurrentEnvelope(cur);
    EXPECT_FLOAT_EQ(cur.m_points[1].level0, 0.0f);
    // y 59 is 41 pixels above the lane and takes the point out of the provisional envelope; y 60
    // is exactly 40 away and still counts as inside.
    drag.MouseDragged(AtSeconds(2.0f, 59));
    drag.GetCurrentEnvelope(cur);
    EXPECT_EQ(cur.m_points.size(), 1u);
    drag.MouseDragged(AtSeconds(2.0f, 60)); // back in: the point returns
    drag.GetCurrentEnvelope(cur);
    EXPECT_EQ(cur.m_points.size(), 2u);
    EXPECT_TRUE(recorder.sent.empty());
    drag.MouseDragged(AtSeconds(2.0f, 20));
    drag.MouseUp();
    model.GetEnvelope(0, cur);
    EXPECT_EQ(cur.m_points.size(), 1u);
    EXPECT_TRUE(recorder.sent.empty()); // back to the envelope it had
}

// The envelope already holds eight points, so the press creates none. The index stays -1, and the
// drag and release that follow have no effect.
TEST_F(SoundDragTest, a_full_envelope_takes_no_new_point)
{
    Add(0, 240, 10.0f, 0.0f, 10.0f);
    SE_EnvelopeDesc env;
    for (int i = 0; i < 8; ++i)
        env.AddPoint(SE_EnvelopeDesc::TimeAndLevels{float(i), 1.0f, 1.0f});
    model.SetEnvelope(0, env);
    Quiet();
    SE_SoundBufferDragEnvelopePoint drag(&model, 0, AtSeconds(2.5f, 120), -1, true, UT_Rect(0, 100, 1000, 200));
    EXPECT_EQ(drag.GetPointIndex(), -1);
    drag.MouseDragged(AtSeconds(3.0f, 150));
    drag.MouseUp();
    EXPECT_TRUE(recorder.sent.empty());
}

// A span is a start and a length. CalcWeight takes a proposed layout, then the original one, and
// adds up how far each span moved, with the dragged span counted a thousandfold: 10 for the last
// neighbour plus 5 * 1000 gives 5010. A layout with overlapping spans gets INT_MAX, so it can't
// win.
TEST(SpanLayoutTest, the_cheapest_slot_wins_and_the_users_placement_costs_a_thousand_times_more)
{
    using S = SpanLayout::Span;
    const std::vector<S> two = {{10, 10}};
    const std::vector<S> three = {{0, 10}, {10, 10}};
    EXPECT_EQ(SpanLayout::CalcWeight({{25, 10}}, {15, 10}, two, {15, 10}), 15);
    EXPECT_EQ(SpanLayout::CalcWeight({{5, 10}}, {15, 10}, two, {15, 10}), 5);
    EXPECT_EQ(SpanLayout::CalcWeight({{15, 10}, {25, 10}}, {5, 10}, three, {5, 10}), 30);
    EXPECT_EQ(SpanLayout::CalcWeight({{0, 10}, {20, 10}}, {10, 10}, three, {5, 10}), 5010);
    EXPECT_EQ(SpanLayout::CalcWeight({{0, 10}, {10, 10}}, {20, 10}, three, {5, 10}), 15000);
    EXPECT_EQ(SpanLayout::CalcWeight({{10, 10}}, {15, 10}, two, {15, 10}), INT_MAX);

    // In the second case both neighbours move by 15, a cost of 30. Sending the first to -5 and the
    // second to 15 would cost only 10, so the expected result also shows that no span is placed
    // before 0.
    struct Case
    {
        const char* name;
        std::vector<S> others;
        S dragged;
        std::vector<S> wantOthers;
        int wantStart;
    } cases[] = {
        {"packing left beats pushing right", two, {15, 10}, {{5, 10}}, 15},
        {"pushing right beats moving the clip", three, {5, 10}, {{15, 10}, {25, 10}}, 5},
        {"a free stretch moves nothing", {{0, 10}, {40, 10}}, {20, 10}, {{0, 10}, {40, 10}}, 20},
    };
    for (Case& c : cases) {
        // ArrangeSpan changes both arguments in place, so the table's neighbours are overwritten
        // and compared afterwards with the wanted ones.
        S d = c.dragged;
        SpanLayout::ArrangeSpan(c.others, d);
        EXPECT_EQ(c.others, c.wantOthers) << c.name;
        EXPECT_EQ(d.m_start, c.wantStart) << c.name;
    }
}

TEST_F(SoundDragTest, a_clip_drag_pushes_its_neighbours_on_release_only)
{
    Add(10, 20);
    Add(40, 50);
    model.SetRange(1, 51);
    model.SetSelection(1);
    Quiet();
    // The clip is grabbed at frame 45, five frames after its start, and that distance is kept:
    // mouse frame 20 means start 15. Pushing the neighbour left from 10 to 5 costs less than
    // pushing it right to 25.
    SE_SoundLevelDragClip drag(&model, 1, 45);
    drag.MouseDragged(20);
    long s = 0, e = 0;
    drag.GetStartAndStopFrame(0, s, e);
    EXPECT_EQ(std::make_pair(s, e), std::make_pair(5L, 15L));
    drag.GetStartAndStopFrame(1, s, e);
    EXPECT_EQ(std::make_pair(s, e), std::make_pair(15L, 25L));
    EXPECT_TRUE(recorder.sent.empty());
    drag.MouseUp();
    EXPECT_EQ(model.GetStartFrame(0), 5);
    EXPECT_EQ(model.GetStartFrame(1), 15);
    EXPECT_EQ(model.GetSelection(), 1);
}

TEST_F(SoundDragTest, a_clip_drag_stops_at_frame_0_and_a_drag_back_sends_nothing)
{
    Add(10, 20);
    Add(40, 50);
    model.SetSelection(0);
    Quiet();
    {
        // The grab is two frames into the clip, so mouse frame 12 brings the start back to 10. The
        // release finds nothing changed and sends nothing.
        SE_SoundLevelDragClip drag(&model, 0, 12);
        drag.MouseDragged(30);
        drag.MouseDragged(12);
        drag.MouseUp();
        EXPECT_TRUE(recorder.sent.empty());
    }
    SE_SoundLevelDragClip drag(&model, 0, 12);
    // This asks for start -22, which is held at 0. The second clip is far enough away to stay at
    // 40.
    drag.MouseDragged(-20);
    long s = 0, e = 0;
    drag.GetStartAndStopFrame(0, s, e);
    EXPECT_EQ(s, 0);
    drag.GetStartAndStopFrame(1, s, e);
    EXPECT_EQ(s, 40);
    drag.MouseUp();
    EXPECT_EQ(model.GetStartFrame(0), 0);
    EXPECT_EQ(model.GetStartFrame(1), 40);
}

TEST_F(SoundDragTest, edge_drags_keep_within_the_neighbours)
{
    Add(0, 10);
    Add(20, 30);
    SE_SoundLevelDragStartFrame start(&model, 1, 20);
    start.MouseDragged(3);
    long s = 0, e = 0;
    start.GetStartAndStopFrame(1, s, e);
    EXPECT_EQ(std::make_pair(s, e), std::make_pair(10L, 30L));
    start.MouseUp();
    EXPECT_EQ(model.GetStartFrame(1), 10);
    // The first drag has moved the second clip's start to 10, so the first clip's stop can't grow
    // past 10 now, even for mouse frame 50. The order of the two drags matters for this check.
    SE_SoundLevelDragStopFrame stop(&model, 0, 10);
    stop.MouseDragged(50);
    stop.GetStartAndStopFrame(0, s, e);
    EXPECT_EQ(e, 10);
    stop.MouseDragged(4);
    stop.MouseUp();
    EXPECT_EQ(model.GetStopFrame(0), 4);
}

} // namespace
