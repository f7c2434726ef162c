/*
 * Checks the stored form of a scene transition and the timeline that transitions produce. The
 * first tests load and save records, including old, damaged and oversized ones. The rest build a
 * small project in Storyline and ask AS_SceneTransitionUtils where scenes start and how long they
 * are, then ask AS_SceneTransitionRenderingInfo what is on screen at a global frame. In these
 * tests a fade pushes the next scene back by its blank, while a dissolve or wipe overlaps it with
 * the one before.
 */
#include "Service/Scene/AS_SceneTransition.h"
#include "Service/Scene/AS_SceneTransitionUtils.h"

#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_MemFile.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/AS_DopeSheetLevelObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Scene/tests/SceneBytes.h"
#include "TestSupport/Persistence/CvnTestBytes.h"

#include <gtest/gtest.h>

namespace {

// A level that spans frames 0 to frames - 1 and draws on all of them.
class StorylineSpanLevel : public AS_DopeSheetLevelObj
{
public:
    StorylineSpanLevel(DopeSheetLevelId id, int frames)
        : AS_DopeSheetLevelObj(id, eVectorDrawingLevel)
        , m_frames(frames)
    {}
    void Load(CPersistentStore&) override {}
    void Store(CPersistentStore&) const override {}
    int Range() const override { return m_frames; }
    int FirstFrame() const override { return 0; }
    int LastFrame() const override { return m_frames - 1; }
    int LastDrawableFrame() const override { return m_frames - 1; }

private:
    int m_frames;
};

// Fields that aren't passed in keep the defaults of Data.
AS_SceneTransition::Data Transition(AS_SceneTransition::eTransitionType type, int thisD, int blank = 0,
                                    int thatD = 0)
{
    AS_SceneTransition::Data d;
    d.m_type = type;
    d.m_thisDuration = thisD;
    d.m_blankDuration = blank;
    d.m_thatDuration = thatD;
    return d;
}

// A project of scenes of the given lengths, each followed by its transition;
// the start transition is none.
struct Storyline
{
    explicit Storyline(std::vector<std::pair<int, AS_SceneTransition::Data>> scenes)
    {
        project.GetStartTransition().SetData(Transition(AS_SceneTransition::eNoTransition, 0));
        for (std::size_t i = 0; i < scenes.size(); ++i) {
            // Reuses the sheet that a new project may already hold; adding another would leave an
            // extra scene in front of the list and shift every start frame.
            CDopeSheetObj* scene = i == 0 && project.GetDopeSheetCount() == 1
                                       ? project.GetDopeSheetAt(0)
                                       : project.AddDopeSheet(UT_String("S" + std::to_string(i)));
            scene->AddLevel(new StorylineSpanLevel(scene->GetNextLevelId(), scenes[i].first));
            scene->GetTransition().SetData(scenes[i].second);
            list.push_back(scene);
        }
    }
    CAnimationSetObj project;
    std::vector<CDopeSheetObj*> list;
};

// Six frames out, twelve blank and six in, 24 in all.
AS_SceneTransition::Data Fade() { return Transition(AS_SceneTransition::eFade, 6, 12, 6); }
AS_SceneTransition::Data None() { return Transition(AS_SceneTransition::eNoTransition, 0); }

// The version is set before loading because load depends on it: the default of 76 reads the
// record, while a test below passes 73 for an older store.
void LoadRecord(AS_SceneTransition& t, const Bytes& bytes, int version = 76)
{
    DB_MemFile mem;
    Append(mem, bytes);
    CPersistentStore in(&mem, false);
    in.SetFileVersion(version);
    t.load(in);
}

} // namespace

// The default record is written, read and written again, so the writer and the reader are each
// held to the same fixed bytes.
TEST(AS_SceneTransition, the_record_is_the_marker_the_length_and_the_defaults_and_reads_back)
{
    AS_SceneTransition t;
    DB_MemFile mem;
    CPersistentStore out(&mem, false);
    t.save(out);
    EXPECT_EQ(BytesOf(mem), SceneBytes::DefaultTransition());

    AS_SceneTransition back;
    LoadRecord(back, SceneBytes::DefaultTransition());
    EXPECT_EQ(back.GetData(), AS_SceneTransition::Data());
    DB_MemFile again;
    CPersistentStore out2(&again, false);
    back.save(out2);
    EXPECT_EQ(BytesOf(again), SceneBytes::DefaultTransition());

    const auto accepted = TruncationsAccepted(SceneBytes::DefaultTransition(), [](CPersistentStore& in) {
        AS_SceneTransition r;
        r.load(in);
    });
    EXPECT_TRUE(accepted.empty());
}

TEST(AS_SceneTransition, old_stores_wrong_markers_and_odd_lengths)
{
    AS_SceneTransition t;
    // With version 73 the transition ends up as none even though the bytes hold a record.
    LoadRecord(t, SceneBytes::DefaultTransition(), 73);
    EXPECT_EQ(t.GetData().m_type, AS_SceneTransition::eNoTransition);
    EXPECT_EQ(AS_SceneTransition::transitionTypes().front().second, UT_String("No Transition"));

    Bytes wrong = SceneBytes::DefaultTransition();
    // Changes the first byte of the marker. Loading doesn't throw, and the transition stays at
    // none with its size of 32.
    wrong[0] = 0x46;
    LoadRecord(t, wrong);
    EXPECT_EQ(t.GetData().m_type, AS_SceneTransition::eNoTransition);
    EXPECT_EQ(t.GetData().m_size, 32);

    // A longer record keeps its first 32 bytes and skips the rest.
    Bytes longer = SceneBytes::DefaultTransition();
    // Byte 4 is the low byte of the length. 0x24 is 36, which covers the usual 32 bytes and the
    // four nines added below.
    longer[4] = 0x24;
    longer.insert(longer.end(), {9, 9, 9, 9});
    // Stands just behind the record. Reading it next proves that load skipped exactly the four
    // extra bytes.
    longer.push_back(0x77);
    DB_MemFile mem;
    Append(mem, longer);
    CPersistentStore in(&mem, false);
    t.load(in);
    EXPECT_EQ(t.GetData(), AS_SceneTransition::Data());
    unsigned char next = 0;
    in >> next;
    EXPECT_EQ(next, 0x77);

    Bytes negative = SceneBytes::DefaultTransition();
    // Sets all four length bytes, which reads as -1 in a signed integer; load has to throw.
    negative[4] = 0xFF, negative[5] = 0xFF, negative[6] = 0xFF, negative[7] = 0xFF;
    EXPECT_NE(MessageOf([&] { LoadRecord(t, negative); }), "(no exception)");
    Bytes pastEnd = SceneBytes::DefaultTransition();
    // Declares 64 bytes when only 32 follow, so load has to throw here too.
    pastEnd[4] = 0x40;
    EXPECT_NE(MessageOf([&] { LoadRecord(t, pastEnd); }), "(no exception)");

    EXPECT_EQ(AS_SceneTransition::directionListForType(AS_SceneTransition::eClockWipe).front(),
              UT_String("Clockwise"));
    EXPECT_EQ(AS_SceneTransition::directionListForType(AS_SceneTransition::eWipe).back(), UT_String("Out"));
}

// The second scene starts at 24 + 12 = 36 and the project ends at 36 + 24 = 60, the answer for a
// null scene. The transition itself starts six frames before the first scene ends, at 18, and
// lasts 24 frames.
TEST(AS_SceneTransitionUtils, a_fade_lays_the_second_scene_after_its_blank)
{
    Storyline s({{24, Fade()}, {24, None()}});
    int length = 0;
    EXPECT_EQ(AS_SceneTransitionUtils::getDopesheetGlobalStartFrame(&s.project, s.list[1], &length), 36);
    EXPECT_EQ(length, 24);
    EXPECT_EQ(AS_SceneTransitionUtils::getDopesheetGlobalStartFrame(&s.project, nullptr), 60);
    EXPECT_EQ(AS_SceneTransitionUtils::getDopesheetTransitionToGlobalStartFrame(&s.project, s.list[0], &length), 18);
    EXPECT_EQ(length, 24);

    struct Case
    {
        // As the cases show, state 0 is before the start, 1 a scene alone, 2 a scene fading, 4 the
        // blank and 5 past the end. A sceneA of -1 stands for no scene.
        int frame;
        int state;
        int sceneA;
        int frameA;
        float progress;
    };
    // Progress falls while a scene fades out and rises while one fades in. Frame 20 has 24 - 20 =
    // 4 of 6 frames left, frame 30 is 6 frames into the blank of 12, and frame 37 is frame 1 of
    // the second scene.
    const Case cases[] = {
        {10, 1, 0, 10, 0.0f},       {20, 2, 0, 20, 4.0f / 6},  {30, 4, -1, 0, 6.0f / 12},
        {37, 2, 1, 1, 1.0f / 6},    {59, 1, 1, 23, 0.0f},      {60, 5, -1, 0, 0.0f},
        {-1, 0, -1, 0, 0.0f},
    };
    for (const Case& c : cases) {
        AS_SceneTransitionRenderingInfo info(c.frame, &s.project, AS_SceneTransitionRenderingInfo::ePlaceHolder);
        EXPECT_EQ(info.m_state, c.state) << c.frame;
        EXPECT_EQ(info.m_sceneA, c.sceneA < 0 ? nullptr : s.list[c.sceneA]) << c.frame;
        EXPECT_EQ(info.m_frameA, c.frameA) << c.frame;
        EXPECT_FLOAT_EQ(info.m_progress, c.progress) << c.frame;
    }
}

// The six frames are shared, so the second scene starts at 24 - 6 = 18 and the total is 42. At
// global frame 20 the first scene shows its frame 20 and the second its frame 2, with progress 2 /
// 6.
TEST(AS_SceneTransitionUtils, a_cross_dissolve_overlaps_the_scenes)
{
    Storyline s({{24, Transition(AS_SceneTransition::eCrossDissolve, 6)}, {24, None()}});
    EXPECT_EQ(AS_SceneTransitionUtils::getDopesheetGlobalStartFrame(&s.project, s.list[1]), 18);
    EXPECT_EQ(AS_SceneTransitionUtils::getDopesheetGlobalStartFrame(&s.project, nullptr), 42);
    AS_SceneTransitionRenderingInfo info(20, &s.project, AS_SceneTransitionRenderingInfo::eNoPlaceHolder);
    EXPECT_EQ(info.m_state, 3);
    EXPECT_EQ(info.m_sceneA, s.list[0]);
    EXPECT_EQ(info.m_frameA, 20);
    EXPECT_EQ(info.m_sceneB, s.list[1]);
    EXPECT_EQ(info.m_frameB, 2);
    EXPECT_FLOAT_EQ(info.m_progress, 2.0f / 6);
    EXPECT_EQ(info.m_transition.m_type, AS_SceneTransition::eCrossDissolve);
}

TEST(AS_SceneTransitionUtils, short_scenes_take_the_minimum_and_hidden_ones_are_left_out)
{
    Storyline s({{3, Transition(AS_SceneTransition::eWipe, 6)}, {24, None()}, {24, None()}});
    int length = 0;
    // in 0 + out 6 + 2.
    EXPECT_EQ(AS_SceneTransitionUtils::getDopesheetGlobalStartFrame(&s.project, s.list[0], &length), 0);
    EXPECT_EQ(length, 8);
    // The start follows from the raised length and not from the three frames drawn: 8 - 6 is 2.
    EXPECT_EQ(AS_SceneTransitionUtils::getDopesheetGlobalStartFrame(&s.project, s.list[1], &length), 2);
    EXPECT_EQ(length, 24);
    s.list[1]->SetVisible(false);
    // A hidden scene has no place on the timeline, which is reported as -1 with length 0. The
    // scene after it moves up to the same start, 2.
    EXPECT_EQ(AS_SceneTransitionUtils::getDopesheetGlobalStartFrame(&s.project, s.list[1], &length), -1);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(AS_SceneTransitionUtils::getDopesheetGlobalStartFrame(&s.project, s.list[2]), 2);
    EXPECT_EQ(AS_SceneTransitionUtils::getDopesheetGlobalStartFrame(nullptr, nullptr), 0);
}

// No scene follows the wipe, so it takes nothing from the length and the project still ends at 24.
TEST(AS_SceneTransitionUtils, a_closing_wipe_runs_against_a_placeholder_only_when_rendering)
{
    Storyline s({{24, Transition(AS_SceneTransition::eWipe, 6)}});
    // Must be set before the rendering info is built, since the placeholder scene takes its
    // background from this colour.
    s.list[0]->GetTransition().GetData().m_colour[0] = 200;
    EXPECT_EQ(AS_SceneTransitionUtils::getDopesheetGlobalStartFrame(&s.project, nullptr), 24);

    AS_SceneTransitionRenderingInfo views(20, &s.project, AS_SceneTransitionRenderingInfo::eNoPlaceHolder);
    EXPECT_EQ(views.m_state, 2);
    EXPECT_EQ(views.m_sceneA, s.list[0]);
    EXPECT_FLOAT_EQ(views.m_progress, 0.5f);

    // The same frame now has two scenes, state 3. The second is not part of the project; it is
    // shown at its frame 0 and filled with the transition colour.
    AS_SceneTransitionRenderingInfo render(20, &s.project, AS_SceneTransitionRenderingInfo::ePlaceHolder);
    EXPECT_EQ(render.m_state, 3);
    EXPECT_EQ(render.m_sceneA, s.list[0]);
    EXPECT_EQ(render.m_frameA, 20);
    ASSERT_NE(render.m_sceneB, nullptr);
    EXPECT_NE(render.m_sceneB, s.list[0]);
    EXPECT_EQ(render.m_frameB, 0);
    EXPECT_EQ(render.m_sceneB->GetBackgroundColor(), VS_RGBA(200, 0, 0, 255));
}
