/*
 * Exercises the clips of a sound level: placing, splitting, merging, looping, waveforms, storage,
 * drag and drop, lip sync and notices of timing changes. Clips hold a half-open range of frames
 * plus a start and stop time within their sound, and edits have to keep the two in step at 24
 * frames a second. The fixture owns a project and publishes it through the static
 * CAnimationSetObj::s_pAS, and its sound manager supplies the two shared sounds. That pointer, the
 * configuration map and the lip sync factory are process-wide, so whatever a test sets there has
 * to be undone.
 */
#include "Service/Scene/AS_SoundLevel.h"

#include "Platform/Audio/PLA_SoundFile.h"
#include "Service/DragDrop/DD_DragData.h"
#include "Service/DragDrop/DD_DropMode.h"
#include "Service/DragDrop/DD_SharedCellsBank.h"
#include "Service/LipSync/SE_SoundConverter.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_MemFile.h"
#include "Service/Persistence/DB_RegisterObjList.h"
#include "Service/Scene/AS_DopeSheetObservable.h"
#include "Service/Scene/AS_SoundFileManager.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/UtilitiesSrv/UT_Config.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "TestSupport/Persistence/CvnTestBytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

// A project at 24 frames per second with two sounds of one second, as this
// product runs (clips are not stretched to their whole sound).
class SoundLevelTest : public ::testing::Test
{
protected:
    SoundLevelTest()
    {
        // Written to a process-wide map, so the destructor erases the entry again. Tests that need
        // stretching switch it to true for themselves.
        UT_CoreConfig::_boolConfigs[UT_ConfigCore::eAdjustSoundLength] = false;
        project.SettingsChanged(24, 640, 480);
        CAnimationSetObj::s_pAS = &project;
        level.reset(AS_SoundLevel::BuildLevel(UT_String("Voice"), 2001));
        a = MakeSound("a.wav", 0.25f);
        b = MakeSound("b.wav", 0.5f);
    }
    ~SoundLevelTest() override
    {
        // The level goes first, while s_pAS still points at a live project; clearing the pointer
        // earlier would leave the level's teardown without one.
        level.reset();
        CAnimationSetObj::s_pAS = nullptr;
        UT_CoreConfig::_boolConfigs.erase(UT_ConfigCore::eAdjustSoundLength);
    }

    UT_SharedPtr<SE_SoundData> MakeSound(const char* name, float level_)
    {
        // 8000 samples at 8000 Hz make one second, or 24 frames. Sounds need different levels,
        // since the last argument of CreateWithPtr allows identical bytes to be shared.
        const auto wav = PLA_EncodeWav(8000, 1, std::vector<float>(8000, level_));
        return project.GetSoundFileManager()->CreateWithPtr(UT_String(name), wav.data(),
                                                            static_cast<unsigned long>(wav.size()), false);
    }
    // A clip of the sound on [start, stop) from the sound's start time.
    void Place(const UT_SharedPtr<SE_SoundData>& sound, std::uint32_t start, std::uint32_t stop, float time = 0.0f,
               std::uint32_t loops = 1)
    {
        SE_SoundBufferDesc d;
        d.m_startFrame = start;
        d.m_stopFrame = stop;
        d.m_startTime = time;
        // Gives the clip as much sound as it has frames, so it plays at natural speed: frames 5 to
        // 21 from time 0 stop at 16/24 of a second.
        d.m_stopTime = time + float(stop - start) / 24.0f;
        d.m_loopCount = loops;
        // Import returns the number of frames placed. A failure here leaves this helper but not
        // the test that called it, because a fatal assertion returns from its own function.
        ASSERT_GT(level->Import(sound, d, false), 0);
    }
    std::vector<std::pair<long, long>> Spans() const
    {
        std::vector<std::pair<long, long>> out;
        for (const AS_DopeSheetSoundCell& c : level->GetCells())
            out.emplace_back(c.GetStartFrame(), c.GetStopFrame());
        return out;
    }
    using Spans_t = std::vector<std::pair<long, long>>;

    // Declared first and so destroyed last, after the level and the sounds that came from its
    // manager.
    CAnimationSetObj project;
    std::unique_ptr<AS_SoundLevel> level;
    UT_SharedPtr<SE_SoundData> a, b;
};

// Deleting in this mode closes the gap and moves later clips forward. A default DD_DropMode leaves
// the frames empty instead.
DD_DropMode DeleteRemoving()
{
    DD_DropMode mode;
    mode.SetDeleteKind(DD_DropMode::eDeleteRemoves);
    return mode;
}

// Writes known codes: the frame's index from the clip start, 1 to 7.
class CountingConverter : public SE_SoundConverter, public SE_SoundConverterFactory
{
public:
    using SE_SoundConverter::CoreLipSyncCompute;
    void CoreLipSyncCompute(AS_DopeSheetSoundCell* clip, double, SE_SoundConverterProgressIntrf*) override
    {
        // Old codes are cleared first. The codes then repeat every seven frames: for a clip
        // starting at 10, frame 12 gets 1 + 2 % 7 = 3.
        clip->ClearLipSync(true);
        for (long f = clip->GetStartFrame(); f < clip->GetStopFrame(); ++f)
            clip->SetLipSyncInfo(f, 1 + int((f - clip->GetStartFrame()) % 7), false);
    }
    // Held once by itself, so that no caller's release deletes it.
    UT_SharedPtr<SE_SoundConverter> Converter() override
    {
        // The tests keep this object on the stack. The extra reference stops the count from
        // falling to zero when a caller's pointer is released, and the check keeps it from being
        // taken again on later calls.
        if (GetRefCount() == 0)
            IncRef();
        return UT_SharedPtr<SE_SoundConverter>(this);
    }
};

struct TimingRecorder : AS_DopeSheetObserverInterface
{
    std::vector<AS_DopeSheetUpdateData> records;
    void OnUpdateDopeSheetObj(const AS_DopeSheetUpdateData& data) override { records.push_back(data); }
};

struct NoProgress : SE_SoundConverterProgressIntrf
{
    void Show() override {}
    void Hide() override {}
    void SetBuffNumber(int) override {}
    void SetMax(int) override {}
    bool StepTo(int) override { return true; }
};

} // namespace

TEST_F(SoundLevelTest, importing_places_whole_sounds_without_overlap)
{
    EXPECT_EQ(level->Import(a, 10), 24); // one second: 24 frames
    EXPECT_EQ(level->Import(b, 20), 0); // inside the first clip
    EXPECT_EQ(level->Import(b, 0), 10); // cut at the next clip's start
    EXPECT_EQ(Spans(), (Spans_t{{0, 10}, {10, 34}}));
    EXPECT_EQ(level->FirstFrame(), 0);
    EXPECT_EQ(level->LastFrame(), 33);
    // Stop frames are exclusive, so a clip on [10, 34) ends on frame 33. The range counts from
    // frame 0 to that last frame.
    EXPECT_EQ(level->Range(), 34);
    UT_String name;
    EXPECT_TRUE(level->GetCellName(12, name));
    EXPECT_EQ(name, UT_String("a.wav"));
    EXPECT_FALSE(level->GetCellName(40, name));
    EXPECT_EQ(level->Import(UT_SharedPtr<SE_SoundData>(), 50), 0);
}

TEST_F(SoundLevelTest, inserting_splits_and_deleting_with_removal_merges_back)
{
    Place(a, 5, 21);
    // Five empty frames at 10 cut the 16-frame clip into 5 and 11 frames, the second part moving
    // from 10 to 15.
    level->CreateCells(10, false, 5);
    EXPECT_EQ(Spans(), (Spans_t{{5, 10}, {15, 26}}));
    level->DeleteCells(10, 5, DeleteRemoving());
    EXPECT_EQ(Spans(), (Spans_t{{5, 21}}));
    SE_SoundBufferDesc d;
    ASSERT_TRUE(level->GetSoundDesc(5, &d));
    // The joined clip must also recover its sound times, 16 frames from time 0, and not merely its
    // frame numbers.
    EXPECT_NEAR(d.m_stopTime, 16.0f / 24, 1e-6);

    // Blanking keeps the time.
    level->DeleteCells(8, 2, DD_DropMode());
    EXPECT_EQ(Spans(), (Spans_t{{5, 8}, {10, 21}}));
}

TEST_F(SoundLevelTest, neighbours_merge_only_when_the_sound_continues)
{
    Place(a, 0, 10, 0.0f);
    // The first clip ends at 10/24 of a second. A gap of 0.9/22050 of a second still counts as
    // continuing, while the 2/22050 used further down does not.
    Place(a, 10, 20, 10.0f / 24 + 1.0f / 22050 * 0.9f);
    level->MergeSoundCells();
    EXPECT_EQ(Spans(), (Spans_t{{0, 20}}));

    // Empties the level, so that the next clips can be placed on the same frames without being
    // refused as overlapping.
    level->SetSoundCellList({});
    Place(a, 0, 10, 0.0f);
    Place(a, 10, 20, 10.0f / 24 + 2.0f / 22050);
    level->MergeSoundCells();
    EXPECT_EQ(Spans().size(), 2u);

    // Another sound that happens to continue the timing stays its own clip.
    level->SetSoundCellList({});
    Place(a, 0, 10, 0.0f);
    Place(b, 10, 20, 10.0f / 24);
    level->MergeSoundCells();
    EXPECT_EQ(Spans().size(), 2u);
    EXPECT_EQ(level->GetSoundData(15), b);
}

TEST_F(SoundLevelTest, a_looping_clip_is_edited_whole_or_not_at_all)
{
    Place(a, 5, 10, 0.0f, 2);
    struct Case
    {
        long from, to;
        bool editable;
    };
    // The ends are inclusive and the clip covers frames 5 to 9. Ranges that hold both ends, or
    // miss the clip altogether, are editable; leaving out just frame 9 or frame 5 is not.
    const Case cases[] = {{5, 9, true}, {5, 8, false}, {6, 9, false}, {2, 12, true}, {20, 30, true}};
    for (const Case& c : cases)
        EXPECT_EQ(level->IsEditable(c.from, c.to), c.editable) << c.from << ".." << c.to;
}

TEST_F(SoundLevelTest, expanding_stretches_whole_sounds_and_spares_the_import_track)
{
    UT_CoreConfig::_boolConfigs[UT_ConfigCore::eAdjustSoundLength] = true;
    Place(a, 0, 5);
    // This clip starts half a second into its sound. Expanding leaves one clip: the first grown
    // from 5 to 24 frames, and this one gone.
    Place(b, 30, 32, 0.5f);
    level->ExpandSoundCells();
    EXPECT_EQ(Spans(), (Spans_t{{0, 24}}));

    // Stretching is still switched on here, so the clip keeps its 5 frames because of the level it
    // is on.
    std::unique_ptr<AS_SoundLevel> import(AS_SoundLevel::BuildLevel(UT_String("Sound Track Import"), 2002));
    SE_SoundBufferDesc d;
    d.m_stopFrame = 5;
    d.m_stopTime = 5.0f / 24;
    import->Import(a, d, false);
    import->ExpandSoundCells();
    EXPECT_EQ(import->GetCells().front().GetStopFrame(), 5);
}

TEST_F(SoundLevelTest, the_waveform_has_1500_pairs_a_second_of_timeline)
{
    Place(a, 2, 14);
    AS_SoundLevel::WavePairs pairs;
    // Starts as true so that the false checked below has to have been written by the call.
    bool clipped = true;
    level->GetWaveFormAmplitude(0, 23, pairs, clipped);
    EXPECT_EQ(pairs.size(), 1500u);
    EXPECT_FALSE(clipped);
    EXPECT_EQ(pairs[0], std::make_pair(char(0), char(0)));
    // There are 62.5 pairs to a frame at 24 frames a second, so frame 2 begins at pair 125. Pairs
    // before it, and those after the clip stops at frame 14, are zero.
    EXPECT_EQ(pairs[125].second, 32); // a quarter of full scale, from frame 2 on
    EXPECT_EQ(pairs[1499], std::make_pair(char(0), char(0)));

    // A clip of no length gives no pairs and no division by zero.
    level->SetSoundCellList({});
    SE_SoundBufferDesc d;
    d.m_startFrame = 0;
    d.m_stopFrame = 4;
    level->Import(a, d, false);
    level->GetWaveFormAmplitude(0, 3, pairs, clipped);
    // Four frames of 62.5 pairs each. The list from the first call is reused, so its 1500 pairs
    // must not remain.
    EXPECT_EQ(pairs.size(), 250u);
    // Exposure numbers count from 1 and are padded to two characters, so frame 2 of a clip
    // starting at 0 shows as 3.
    EXPECT_EQ(level->GetCells().front().GetExposureSymbole(2, 24), UT_String(" 3"));
}

TEST_F(SoundLevelTest, the_body_reads_back_sorted_and_is_written_again_unchanged)
{
    Place(a, 30, 40);
    Place(b, 0, 10);
    level->SetLipSyncMapping(2005, {UT_String("A"), UT_String("B")});
    DB_MemFile mem;
    CPersistentStore out(&mem, false);
    level->PropertyStore(out);
    const Bytes stored = BytesOf(mem);

    AS_SoundLevel back;
    CPersistentStore in(&mem, false);
    back.PropertyLoad(in);
    ASSERT_EQ(back.GetCells().size(), 2u);
    EXPECT_EQ(back.GetCells()[0].GetStartFrame(), 0);
    EXPECT_EQ(back.GetLipSyncMapping().at(2005).size(), 2u);
    EXPECT_TRUE(back.IsStreamed());
    DB_MemFile again;
    CPersistentStore out2(&again, false);
    back.PropertyStore(out2);
    EXPECT_EQ(BytesOf(again), stored);

    // Clips stored out of order are sorted on load.
    Bytes unsorted;
    appendLE(unsorted, 2, 4);
    // Takes away the clip count (4), the streamed flag (1), the number of mappings (4) and one
    // mapping: its id (4), its name count (4) and two one-letter names of 6 bytes. What is left is
    // two clips of equal size, since both sound names have five letters.
    const std::size_t clip = (stored.size() - 4 - 1 - 4 - (4 + 4 + 2 * 6)) / 2;
    // Copies the second clip ahead of the first and keeps the flag and mapping behind them, so the
    // clip at frame 30 now comes first in the bytes.
    unsorted.insert(unsorted.end(), stored.begin() + 4 + clip, stored.begin() + 4 + 2 * clip);
    unsorted.insert(unsorted.end(), stored.begin() + 4, stored.begin() + 4 + clip);
    unsorted.insert(unsorted.end(), stored.begin() + 4 + 2 * clip, stored.end());
    DB_MemFile swapped;
    Append(swapped, unsorted);
    CPersistentStore in2(&swapped, false);
    AS_SoundLevel sorted;
    sorted.PropertyLoad(in2);
    EXPECT_EQ(sorted.GetCells()[0].GetStartFrame(), 0);

    EXPECT_TRUE(TruncationsAccepted(stored, [](CPersistentStore& s) {
                    AS_SoundLevel x;
                    x.PropertyLoad(s);
                }).empty());
}

TEST_F(SoundLevelTest, older_bodies_lack_the_streamed_flag_and_the_mapping)
{
    Place(a, 0, 10);
    level->SetLipSyncMapping(2005, {UT_String("A")});
    DB_MemFile mem;
    CPersistentStore out(&mem, false);
    level->PropertyStore(out);
    Bytes stored = BytesOf(mem);
    // Counts back over the flag, the number of mappings, one id, its name count and a single name
    // of 4 + 2 bytes, to reach the end of the clip.
    const std::size_t clipEnd = stored.size() - 1 - 4 - 4 - 4 - (4 + 2);
    struct Case
    {
        int version;
        std::size_t keep;
        bool streamed;
        std::size_t mapping;
    };
    // Version 36 stores eight-bit names: its body here holds no clip.
    const Case cases[] = {{36, 4, false, 0}, {74, clipEnd + 1, true, 0}, {75, stored.size(), true, 1}};
    for (const Case& c : cases) {
        DB_MemFile in;
        Append(in, c.version == 36 ? Bytes{0, 0, 0, 0}
                                   : Bytes(stored.begin(), stored.begin() + static_cast<std::ptrdiff_t>(c.keep)));
        CPersistentStore store(&in, false);
        store.SetFileVersion(c.version);
        AS_SoundLevel back;
        back.PropertyLoad(store);
        EXPECT_EQ(back.IsStreamed(), c.streamed) << c.version;
        EXPECT_EQ(back.GetLipSyncMapping().size(), c.mapping) << c.version;
        // Reading has to stop exactly at the end: leftover bytes would mean that a field this
        // version does have was skipped.
        EXPECT_TRUE(in.IsEOF()) << c.version;
    }
}

TEST_F(SoundLevelTest, a_copied_stretch_is_relative_and_drops_back_elsewhere)
{
    Place(a, 5, 30, 0.0f);
    for (long f = 5; f < 30; ++f)
        level->SetLipSyncInfo(int(f), 2);
    DB_RegisterObjList registered;
    // Copies frames 10 to 20 of a clip that starts at 5. They become 0 to 10 in the payload, and
    // the start time moves to (10 - 5)/24 of a second.
    std::unique_ptr<DD_DragDataStore> payload(level->CreateSequence(10, 10, registered, DD_DragMode()));
    ASSERT_TRUE(payload);

    // Count, name, then the relative description.
    payload->Rewind();
    CPersistentStore& in = payload->GetStore();
    std::uint32_t count = 0;
    UT_String name;
    SE_SoundBufferDesc d;
    in >> count >> name >> d;
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(name, UT_String("a.wav"));
    EXPECT_EQ(d.m_startFrame, 0u);
    EXPECT_EQ(d.m_stopFrame, 10u);
    EXPECT_FLOAT_EQ(d.m_startTime, 5.0f / 24);
    EXPECT_FLOAT_EQ(d.m_stopTime, d.m_startTime + 10.0f / 24);

    std::unique_ptr<AS_SoundLevel> other(AS_SoundLevel::BuildLevel(UT_String("Other"), 2002));
    DD_SharedCellsBankList banks;
    DB_RegisterObjList loaded;
    // The store has already been partly read above, yet the drop must find the whole sequence.
    // Adding 40 to the relative frames gives 40 to 50.
    other->DropSequence(40, 10, *payload, DD_DropMode(), banks, loaded);
    ASSERT_EQ(other->GetCells().size(), 1u);
    EXPECT_EQ(other->GetCells()[0].GetStartFrame(), 40);
    EXPECT_EQ(other->GetCells()[0].GetStopFrame(), 50);
    // Lip sync codes travel with the clip and move with it: frame 45 here was frame 15 in the
    // source.
    EXPECT_EQ(other->GetLipSyncInfo(45), 2);
    EXPECT_EQ(other->GetSoundData(40), a); // identical bytes reuse the sound
    EXPECT_NE(banks.FindBank(UT_String(AS_SoundLevel::kSharedBankName)), nullptr);
}

TEST_F(SoundLevelTest, dropped_bytes_insert_or_place_and_lip_sync_uses_the_installed_converter)
{
    const auto wav = PLA_EncodeWav(8000, 1, std::vector<float>(4000, 0.1f));
    Place(a, 0, 24);
    // An odd starting value, so that the 12 below has to come from the call.
    unsigned placed = 99;
    EXPECT_TRUE(level->DropSound(wav.data(), unsigned(wav.size()), UT_String("c.wav"), 10, DD_DropMode(), placed));
    EXPECT_EQ(placed, 12u); // half a second
    // The first clip is cut at 10, the new one takes 12 frames, and the remaining 14 frames move
    // from 10 to 22. The drop therefore inserts and does not overwrite.
    EXPECT_EQ(Spans(), (Spans_t{{0, 10}, {10, 22}, {22, 36}}));
    // Bytes that are no sound give no clip: the insert stops and reports nothing placed.
    EXPECT_FALSE(level->DropSound(reinterpret_cast<const unsigned char*>("junk"), 4, UT_String("d.wav"), 50,
                                  DD_DropMode(), placed));
    EXPECT_EQ(placed, 12u);
    EXPECT_EQ(Spans(), (Spans_t{{0, 10}, {10, 22}, {22, 36}}));

    NoProgress progress;
    // No converter is installed yet, so nothing is computed and the clip stays without valid lip
    // sync.
    EXPECT_EQ(level->ComputeLipSync(12, &progress), 0);
    EXPECT_FALSE(level->IsLipSyncValid(12));
    CountingConverter converter;
    SE_SoundConverterFactory::_instance = &converter;
    level->SetActiveLipSync(12, &progress);
    // The converter lives on this stack, so the global pointer has to be cleared before the test
    // ends.
    SE_SoundConverterFactory::_instance = nullptr;
    EXPECT_TRUE(level->InLipSyncMode(12));
    // Type 0 is a clip in lip sync mode, 1 a clip showing its sound and 2 a frame with no clip.
    // The mode belongs to a clip: frame 2 is on the same level and unaffected.
    EXPECT_EQ(level->GetSoundCellType(12), 0);
    EXPECT_EQ(level->GetSoundCellType(2), 1);
    EXPECT_EQ(level->GetSoundCellType(99), 2);
    EXPECT_TRUE(level->IsLipSyncValid(12));
    EXPECT_EQ(level->GetLipSyncInfo(12), 3);
}

TEST_F(SoundLevelTest, the_collection_holds_one_element_per_clip_and_re_bases_media_sound)
{
    Place(a, 0, 10);
    Place(b, 20, 30);
    AS_SoundCol col;
    EXPECT_EQ(col.GetLastFrame(), 0);
    // The collection is still empty, so there is nothing to shift, and the offset is not kept for
    // sounds added later.
    col.AddOffset(5);
    level->CollectSound(col, true, 100);
    ASSERT_EQ(col.size(), 2u);
    // The later clip stops at 30, and the base of 100 given to CollectSound is added to it; a
    // remembered offset would make this 135.
    EXPECT_EQ(col.GetLastFrame(), 130);
    level->SetStreamed(false);
    AS_SoundCol none;
    // The same request on a level that is not streamed collects nothing, although both clips are
    // still there.
    level->CollectSound(none, true, 0);
    EXPECT_TRUE(none.empty());

    SE_SoundBufferDesc d;
    d.m_stopFrame = 100;
    std::unique_ptr<SE_SoundBufferIntrf> buffer(SE_SoundBufferFactoryAbstract::m_impl->Create(a, d));
    // The three numbers are kept as given: 10 frames skipped, then 50 to 120 on the timeline, even
    // though the buffer's own description stops at frame 100.
    const AS_SoundColElem e(buffer.get(), 10, 50, 120);
    EXPECT_EQ(e.m_skip, 10);
    EXPECT_EQ(e.m_startFrame, 50);
    EXPECT_EQ(e.m_stopFrame, 120);
}

TEST_F(SoundLevelTest, a_frame_rate_update_announces_the_timing_change_when_asked)
{
    TimingRecorder recorder;
    project.GetDopeSheetNotifProxy()->AddObserver(&recorder);
    // The argument decides whether observers hear of the update; with false the recorder must stay
    // empty.
    level->UpdateSoundDescription(false);
    EXPECT_TRUE(recorder.records.empty());
    level->UpdateSoundDescription(true);
    // Removed before the fatal assertion below, which could leave the test early while the project
    // still pointed at the recorder on this stack.
    project.GetDopeSheetNotifProxy()->RemoveObserver(&recorder);
    ASSERT_EQ(recorder.records.size(), 1u);
    EXPECT_EQ(recorder.records[0].subject, AS_DopeSheetUpdateData::eTimingSubject);
    EXPECT_EQ(int(recorder.records[0].kind), 25);
    // The recorder copied the notice, so this looks at the pointer alone and does not read the
    // cells behind it.
    EXPECT_NE(recorder.records[0].cells, nullptr);
}
