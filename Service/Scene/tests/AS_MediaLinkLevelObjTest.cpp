/*
 * Covers a level made of runs that show stretches of a library item, from placing and retiming
 * them to dragging and storing. A run is written in these tests as start, exclusive stop and
 * offset into the media, and neighbours merge when the offset continues across the border. The
 * fixture connects the level to a media manager, which supplies the media object that runs point
 * to and drops it when no run uses it. Drag payloads and stored levels identify media by id and
 * name, so reading them back needs that manager.
 */
#include "Service/Scene/AS_MediaLinkLevelObj.h"

#include "Service/DragDrop/DD_DragData.h"
#include "Service/DragDrop/DD_DropMode.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_MemFile.h"
#include "Service/Persistence/DB_RegisterObjList.h"
#include "Service/Scene/AS_MediaManager.h"
#include "Service/Scene/tests/SceneBytes.h"
#include "TestSupport/Persistence/CvnTestBytes.h"
#include "TestSupport/Scene/MediaTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <tuple>
#include <vector>

namespace {

using MediaRun = std::tuple<int, int, int>;

// Reduces the runs to plain tuples, so a whole level can be compared at once with a readable list.
std::vector<MediaRun> MediaRuns(const AS_MediaLinkLevelObj& level)
{
    std::vector<MediaRun> out;
    for (const AS_MediaSequence& s : level.GetSequences())
        out.emplace_back(s.GetStartFrame(), s.GetStopFrame(), s.GetLinkOffset());
    return out;
}

// A level in a project's media manager with one library item of 20 frames.
struct MediaLevelFixture
{
    // The members are built in the order of their declaration and destroyed in reverse, so the
    // level goes first, while the manager and the media its runs point to still exist.
    MediaLevelFixture()
        : node(41, "walk", "Global/Scenes/walk", 20)
        , level(AS_MediaLinkLevelObj::BuildLevel(UT_String("Media"), 2001))
    {
        // The level gets its manager before any run is inserted, and the media object comes from
        // the same manager.
        level->SetMediaManager(&manager);
        media = manager.FindOrAddTemplate(node);
    }
    void Add(int start, int stop, int link) { level->InsertSequence(AS_MediaSequence(media, start, stop, link)); }

    MediaTestLibrary library;
    AS_MediaManager manager;
    MediaTestNode node;
    AS_MediaObj* media = nullptr;
    std::unique_ptr<AS_MediaLinkLevelObj> level;
};

} // namespace

TEST(AS_MediaLinkLevelObj, continuing_runs_merge_and_name_their_cells)
{
    MediaLevelFixture f;
    f.Add(0, 5, 0);
    // The first run ends at media offset 0 + 5 = 5 and the second begins at 5, so they join into a
    // single run from 0 to 8.
    f.Add(5, 8, 5);
    EXPECT_EQ(MediaRuns(*f.level), (std::vector<MediaRun>{{0, 8, 0}}));
    UT_String text;
    EXPECT_TRUE(f.level->GetCellName(5, text));
    // The first cell of a run shows the media name, and later cells show a bar and the media frame
    // counted from 1, so cell 5 reads 6.
    EXPECT_EQ(text, UT_String("| 6"));
    EXPECT_TRUE(f.level->GetCellName(0, text));
    EXPECT_EQ(text, UT_String("walk"));
    // Frame 8 is the exclusive stop and so lies outside the run. The text is emptied and does not
    // keep the name from the call before.
    EXPECT_FALSE(f.level->GetCellName(8, text));
    EXPECT_TRUE(text.empty());
    int mediaFrame = 0;
    EXPECT_TRUE(f.level->GetCellFrameSequence(7, mediaFrame));
    EXPECT_EQ(mediaFrame, 8);
    AS_MediaName name;
    f.level->GetCellName(3u, name);
    EXPECT_EQ(name.GetName(), UT_String("walk"));
    EXPECT_EQ(name.GetNames(), std::vector<UT_String>{UT_String("4")});
    std::vector<AS_MediaName> names;
    f.level->GetNameCol(names);
    ASSERT_EQ(names.size(), 1u);
    // The column lists the 20 frames of the library item, not the 8 that the level uses.
    EXPECT_EQ(names[0].GetNames().size(), 20u);
    EXPECT_EQ(names[0].GetMedia(), f.media);
    EXPECT_EQ(f.level->GetMediaAnnotation(2), UT_String("Name : walk \nLocation : Global/Scenes/walk \nFrames : 1 -  "
                                                       "8 Length: 8 \nMedia Start Frame : 1  Length : 20"));
}

TEST(AS_MediaLinkLevelObj, timing_holds_each_media_frame)
{
    MediaLevelFixture f;
    f.Add(0, 10, 0);
    int first = 0, end = 0;
    // Three frames from frame 2 are held for 2 frames each, so the retimed part ends at 2 + 3 * 2
    // = 8 and what followed moves 3 frames later.
    f.level->SetTiming(2, 3, 2, first, end);
    EXPECT_EQ(first, 2);
    EXPECT_EQ(end, 8);
    // A border falls where a media frame repeats. Frames 2 and 3 both show media frame 2, yet
    // frame 4 continues with 3, so frames 3 and 4 form one run although they belong to two
    // different holds.
    EXPECT_EQ(MediaRuns(*f.level), (std::vector<MediaRun>{{0, 3, 0}, {3, 5, 2}, {5, 7, 3}, {7, 13, 4}}));
    EXPECT_EQ(f.level->LastFrame(), 12);
    int frame = 5;
    // The frame argument is also a result: asked about the second frame of a hold, the call moves
    // it back to the first, 4.
    EXPECT_EQ(f.level->GetCurrentExposure(frame), 2);
    EXPECT_EQ(frame, 4);
    std::vector<int> timings;
    // Both ends are included, so 0 to 8 is 9 frames, and the exposures add up to the same 9.
    EXPECT_EQ(f.level->GetRangeTiming(0, 8, timings), 9);
    EXPECT_EQ(timings, (std::vector<int>{1, 1, 2, 2, 2, 1}));
    // Frame 40 lies past the content, so nothing is retimed and both results are -1.
    f.level->SetTiming(40, 1, 2, first, end);
    EXPECT_EQ(first, -1);
    EXPECT_EQ(end, -1);
}

TEST(AS_MediaLinkLevelObj, held_frames_stay_separate_runs)
{
    MediaLevelFixture f;
    f.level->SetCellName(f.media, 3, 4, 2);
    // The second run would need offset 4 to continue the first. Since it repeats 3, merging them
    // would turn the hold into moving frames.
    EXPECT_EQ(MediaRuns(*f.level), (std::vector<MediaRun>{{4, 5, 3}, {5, 6, 3}}));
    int frame = 5;
    EXPECT_EQ(f.level->GetCurrentExposure(frame), 2);
    EXPECT_EQ(frame, 4);
}

TEST(AS_MediaLinkLevelObj, deleting_clears_or_shifts)
{
    struct Case
    {
        const char* name;
        int deleteKind;
        std::vector<MediaRun> expected;
    };
    // Deleting frames 3 and 4 splits the run, and the rest keeps offset 5 in both cases. After
    // shifting, the two parts touch but stay separate, because the first would continue at offset
    // 3.
    const Case cases[] = {
        {"clearing", DD_DropMode::eDeleteBlanks, {{0, 3, 0}, {5, 10, 5}}},
        {"shifting", DD_DropMode::eDeleteRemoves, {{0, 3, 0}, {3, 8, 5}}},
    };
    for (const Case& c : cases) {
        MediaLevelFixture f;
        f.Add(0, 10, 0);
        DD_DropMode mode;
        mode.SetDeleteKind(c.deleteKind);
        f.level->DeleteCells(3, 2, mode);
        EXPECT_EQ(MediaRuns(*f.level), c.expected) << c.name;
    }
    // A run deleted whole lets the manager drop its media.
    MediaLevelFixture f;
    f.Add(2, 4, 0);
    f.level->DeleteCells(0, 10, DD_DropMode());
    EXPECT_TRUE(f.level->GetSequences().empty());
    EXPECT_EQ(f.manager.GetCount(), 0u);
}

TEST(AS_MediaLinkLevelObj, library_drops_insert_or_fill_empty_frames)
{
    MediaLevelFixture f;
    unsigned length = 99;
    DD_DropMode overwrite;
    overwrite.SetWriteMode(DD_DropMode::eOverwrite);
    ASSERT_TRUE(f.level->DropMedia(f.node, 0, DD_DropMode(), length));
    EXPECT_EQ(length, 20u);
    // The drop begins on an occupied frame, so it succeeds but places nothing, and the length of 0
    // tells the caller so.
    EXPECT_TRUE(f.level->DropMedia(f.node, 5, overwrite, length));
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(MediaRuns(*f.level), (std::vector<MediaRun>{{0, 20, 0}}));
    ASSERT_TRUE(f.level->DropMedia(f.node, 0, DD_DropMode(), length));
    // The new run is inserted at 0 and pushes the old one back by 20. They do not merge, as the
    // second starts again at offset 0 instead of 20.
    EXPECT_EQ(MediaRuns(*f.level), (std::vector<MediaRun>{{0, 20, 0}, {20, 40, 0}}));
    DD_DropMode drawingsOnly;
    drawingsOnly.SetWriteMode(DD_DropMode::eDrawingsOnly);
    EXPECT_FALSE(f.level->DropMedia(f.node, 50, drawingsOnly, length));
    // Dropping the same library item repeatedly reuses its media object.
    EXPECT_EQ(f.manager.GetCount(), 1u);
}

TEST(AS_MediaLinkLevelObj, a_level_that_starts_late_is_empty_before)
{
    MediaLevelFixture f;
    f.Add(10, 15, 0);
    EXPECT_TRUE(f.level->IsEmpty(0, 9));
    EXPECT_FALSE(f.level->IsEmpty(0, 10));
    int frame = 3;
    // In the gap before the run, the exposure is the number of empty frames left, 3 to 9, and the
    // frame stays where it was.
    EXPECT_EQ(f.level->GetCurrentExposure(frame), 7);
    EXPECT_EQ(frame, 3);
    EXPECT_EQ(f.level->FirstFrame(), 10);
    EXPECT_EQ(f.level->Range(), 5);
    // The second argument is a length here, unlike the last frame that IsEmpty takes: 7 frames
    // from 3 end at 9, and 8 reach the run at 10.
    EXPECT_EQ(f.level->GetMediaSequenceUnderSeq(3, 7), nullptr);
    EXPECT_NE(f.level->GetMediaSequenceUnderSeq(3, 8), nullptr);
    f.level->SetElementStartFrame(2);
    EXPECT_EQ(MediaRuns(*f.level), (std::vector<MediaRun>{{2, 7, 0}}));
}

TEST(AS_MediaLinkLevelObj, the_sequence_record_and_the_drag_payload_in_bytes)
{
    MediaLevelFixture f;
    f.Add(0, 10, 0);
    Bytes media;
    appendLE(media, 41, 8);
    appendString(media, u"walk");
    Bytes record;
    for (int v : {0, 10, 0})
        appendLE(record, std::uint32_t(v), 4);
    appendLE(record, 1, 2);
    appendLE(record, AS_MediaObj::kTypeId, 2);
    SceneBytes::Append(record, media);
    EXPECT_EQ(SceneBytes::Written([&](CPersistentStore& s) { s << f.level->GetSequences()[0]; }), record);

    std::unique_ptr<DD_DragDataStore> payload(f.level->CreateSequence(2, 5, DD_DragMode()));
    // Drag data carries the media object whole: its scene follows its name.
    f.media->SetDopeSheetId(7);
    payload.reset(f.level->CreateSequence(2, 5, DD_DragMode()));
    Bytes expected;
    appendLE(expected, 1, 4);
    SceneBytes::Append(expected, media);
    appendLE(expected, 7, 4);
    // The run is stored relative to the grabbed frame, so frames 2 to 6 become 0 to 5 with an
    // exclusive stop, while the offset of 2 keeps the media frames right.
    for (int v : {0, 5, 2})
        appendLE(expected, std::uint32_t(v), 4);
    // The data store writes its length, then its bytes.
    const Bytes written = SceneBytes::Written([&](CPersistentStore& s) { payload->Store(s); });
    ASSERT_EQ(written.size(), expected.size() + 4);
    EXPECT_EQ(Bytes(written.begin() + 4, written.end()), expected);
    int offset = 0;
    ASSERT_TRUE(DD_GetStartOffset(payload->GetOffset(), false, offset));
    EXPECT_EQ(offset, -2);
    std::unique_ptr<DD_DragDataStore> forUndo(f.level->CreateSequence(2, 5, DD_DragMode(true, false, false)));
    ASSERT_TRUE(DD_GetStartOffset(forUndo->GetOffset(), false, offset));
    // A payload made for undo carries this fixed value in place of the offset of -2.
    EXPECT_EQ(offset, -1000000);

    // The drop reads the payload from its current position, so that has to be at the start.
    payload->Rewind();
    DB_RegisterObjList registered;
    DD_DropMode mode;
    mode.SetAllPegFunctions(false);
    ASSERT_TRUE(f.level->DropSequence(20, 5, *payload, mode, registered, 1));
    EXPECT_EQ(MediaRuns(*f.level), (std::vector<MediaRun>{{0, 10, 0}, {20, 25, 2}}));
    // The payload holds an id and a name, and the drop has to resolve them to the manager's
    // existing object instead of making a second one.
    EXPECT_EQ(f.level->GetSequences()[1].GetMediaObj(), f.media);

    // Templates saved earlier hold the media object without its scene; two
    // runs so that the first misread would land inside the bytes.
    Bytes older;
    appendLE(older, 2, 4);
    for (int first : {0, 3}) {
        SceneBytes::Append(older, media);
        for (int v : {first, first + 2, 1})
            appendLE(older, std::uint32_t(v), 4);
    }
    DD_DragDataStore earlier(older.data(), older.size());
    ASSERT_TRUE(f.level->DropSequence(30, 5, earlier, mode, registered, 1));
    EXPECT_EQ(MediaRuns(*f.level), (std::vector<MediaRun>{{0, 10, 0}, {20, 25, 2}, {30, 32, 1}, {33, 35, 1}}));
}

TEST(AS_MediaLinkLevelObj, refused_drops_change_nothing)
{
    MediaLevelFixture f;
    f.Add(0, 10, 0);
    std::unique_ptr<DD_DragDataStore> payload(f.level->CreateSequence(0, 4, DD_DragMode()));
    DB_RegisterObjList registered;
    DD_DragOffset foreign;
    // A payload of another class is refused before anything is read from it as runs.
    EXPECT_FALSE(f.level->DropSequence(2, 4, foreign, DD_DropMode(), registered, 1));
    f.level->SetMediaManager(nullptr);
    // Rewound so that the missing manager, and not the read position, is what makes the drop fail.
    payload->Rewind();
    EXPECT_FALSE(f.level->DropSequence(2, 4, *payload, DD_DropMode(), registered, 1));
    EXPECT_EQ(MediaRuns(*f.level), (std::vector<MediaRun>{{0, 10, 0}}));
}

TEST(AS_MediaLinkLevelObj, stored_level_reads_back_and_writes_the_same_bytes)
{
    MediaLevelFixture f;
    // The loader receives just a stream, so the scope makes the manager available to it. It has to
    // stay open for all the rereads below.
    AS_MediaManager::LoadScope scope(&f.manager);
    f.Add(0, 5, 0);
    f.Add(7, 9, 3);
    // A new element peg reads back in its stored (fixed-length) form: compare
    // from the first reread on.
    const auto reread = [&](const Bytes& bytes) {
        Bytes out;
        // The reading is done in an inner function that returns nothing, as a fatal assertion
        // requires, and the bytes leave through the captured variable.
        SceneBytes::Read(bytes, [&](CPersistentStore& s) {
            std::unique_ptr<CPersistentObjBase> object(s.LoadDynamic());
            auto* level = dynamic_cast<AS_MediaLinkLevelObj*>(object.get());
            ASSERT_NE(level, nullptr);
            EXPECT_EQ(MediaRuns(*level), (std::vector<MediaRun>{{0, 5, 0}, {7, 9, 3}}));
            EXPECT_EQ(level->GetSequences()[1].GetMediaObj(), f.media);
            out = SceneBytes::Typed(*level);
        });
        return out;
    };
    const Bytes stored = reread(SceneBytes::Typed(*f.level));
    // The first reread brings the level into its stored form, so from here on another pass must
    // change no byte.
    EXPECT_EQ(reread(stored), stored);
    EXPECT_TRUE(TruncationsAccepted(stored, [](CPersistentStore& s) {
                    std::unique_ptr<CPersistentObjBase> object(s.LoadDynamic());
                }).empty());
}
