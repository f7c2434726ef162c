/*
 * Checks a sound clip's cell: how its frames, times and lip sync codes move together under trims
 * and property changes, what text it shows in a frame, and how it is stored and read back. A
 * fixture makes one sound in a project that is also set as the current one, builds clips on that
 * sound and deletes their buffers at the end. Stored records are put together byte by byte, so a
 * test can compare what a cell writes with its exact input.
 */
#include "Service/Scene/AS_DopeSheetSoundCell.h"

#include "Platform/Audio/PLA_SoundFile.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_MemFile.h"
#include "Service/Scene/AS_SoundFileManager.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "TestSupport/CvnTestTemp.h"
#include "TestSupport/Persistence/CvnTestBytes.h"
#include "TestSupport/Utilities/RecordingMessageHandler.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

// The current project at 24 frames per second, with a sound "tone.wav" of
// two seconds.
class SoundClipTest : public ::testing::Test
{
protected:
    SoundClipTest()
    {
        project.SettingsChanged(24, 640, 480);
        CAnimationSetObj::s_pAS = &project;
        // One channel of 16000 samples at 8000 per second lasts 2 seconds, which is 48 frames at
        // the project's rate.
        wav = PLA_EncodeWav(8000, 1, std::vector<float>(16000, 0.25f));
        // Cells read from a record find the sound by this name, so it must stay equal to the name
        // ClipRecord writes.
        sound = project.GetSoundFileManager()->CreateWithPtr(UT_String("tone.wav"), wav.data(),
                                                             static_cast<unsigned long>(wav.size()), false);
    }
    ~SoundClipTest() override
    {
        // The destructor body runs before the members are destroyed, so the buffers go while the
        // sound and the project still exist. Some tests add entries without checking them for
        // null, which delete accepts.
        for (SE_SoundBufferIntrf* b : buffers)
            delete b;
        CAnimationSetObj::s_pAS = nullptr;
    }

    // Builds a clip on frames [start, stop), so stop must not be below start: the unsigned
    // difference would wrap. Without a stop time the clip lasts as long as its frames, for example
    // Clip(10, 34) gives 24 / 24 = 1 second.
    AS_DopeSheetSoundCell Clip(std::uint32_t start, std::uint32_t stop, float startTime = 0.0f,
                               std::uint32_t loops = 1, float stopTime = -1.0f)
    {
        SE_SoundBufferDesc d;
        d.m_startFrame = start;
        d.m_stopFrame = stop;
        d.m_startTime = startTime;
        // Only a negative value means "not given"; an explicit 0 is kept, and the exposure test
        // uses it to get a pass of no length.
        d.m_stopTime = stopTime >= 0 ? stopTime : startTime + float(stop - start) / 24.0f;
        d.m_loopCount = loops;
        SE_SoundBufferIntrf* b = SE_SoundBufferFactoryAbstract::m_impl->Create(sound, d);
        buffers.push_back(b);
        return AS_DopeSheetSoundCell(b);
    }

    CAnimationSetObj project;
    std::vector<unsigned char> wav;
    UT_SharedPtr<SE_SoundData> sound;
    std::vector<SE_SoundBufferIntrf*> buffers;
};

void AppendFloat(Bytes& b, float f)
{
    // Copies the bits instead of converting the value, so 1.0f is written as the bytes 00 00 80
    // 3F.
    std::uint32_t u;
    std::memcpy(&u, &f, 4);
    appendLE(b, u, 4);
}

// A clip record of "tone.wav" on frames [0, 12) with the given flags and
// codes, in a project file (not stream1).
Bytes ClipRecord(int flagCount, const Bytes& flags, const Bytes& codes)
{
    Bytes b;
    appendString(b, u"tone.wav");
    AppendFloat(b, 0.0f);
    AppendFloat(b, 0.5f);
    appendLE(b, 0, 4);
    appendLE(b, 12, 4);
    appendLE(b, 1, 4);
    AppendFloat(b, 1.0f);
    appendLE(b, 0, 4);
    // The flag count is passed apart from the flags and must agree with their number, or the
    // fields behind them are read from the wrong place. The code count is taken from the codes
    // themselves.
    appendLE(b, std::uint32_t(flagCount), 4);
    b.insert(b.end(), flags.begin(), flags.end());
    appendLE(b, codes.size(), 4);
    b.insert(b.end(), codes.begin(), codes.end());
    appendLE(b, 1, 4);
    appendString(b, u"Mouth");
    return b;
}

} // namespace

TEST_F(SoundClipTest, trims_move_frames_and_times_and_drop_lip_sync_entries)
{
    AS_DopeSheetSoundCell c = Clip(10, 34);
    // Frames 10 to 19 get the codes 1 to 10, so a code tells which frame it was set for: frame -
    // 9.
    for (long f = 10; f < 20; ++f)
        c.SetLipSyncInfo(f, int(f - 9), false);
    c.ValidateLipSync();
    // Zero and negative trims must leave the clip as it is. The end is checked further down:
    // trimming 4 from 34 gives 30 only if -3 did nothing.
    c.TrimFrameAtStart(0);
    c.TrimFrameAtEnd(-3);
    EXPECT_EQ(c.GetStartFrame(), 10);

    // The start goes from 10 to 12 and the start time by 2 / 24 of a second. The first two codes
    // are dropped, so frame 12 still reads its own code, 12 - 9 = 3.
    c.TrimFrameAtStart(2);
    SE_SoundBufferDesc d;
    ASSERT_TRUE(c.GetProperties(&d));
    EXPECT_EQ(d.m_startFrame, 12u);
    EXPECT_FLOAT_EQ(d.m_startTime, 2.0f / 24);
    int code = 0;
    UT_String name;
    ASSERT_TRUE(c.GetLipSyncInfo(12, code, name));
    EXPECT_EQ(code, 3);
    EXPECT_FALSE(c.LipSyncIsValid());

    c.TrimFrameAtEnd(4);
    ASSERT_TRUE(c.GetProperties(&d));
    EXPECT_EQ(d.m_stopFrame, 30u);
    EXPECT_FLOAT_EQ(d.m_stopTime, d.m_startTime + 18.0f / 24);
    // Eight of the ten codes are left, for frames 12 to 19. The trim at the end took frames 30 to
    // 33, which had none.
    EXPECT_EQ(c.GetLipSyncCodes().size(), 8u);
}

TEST_F(SoundClipTest, a_start_moved_by_two_and_a_half_frames_shifts_two_entries)
{
    AS_DopeSheetSoundCell c = Clip(0, 24, 1.0f);
    for (long f = 0; f < 24; ++f)
        c.SetLipSyncInfo(f, 1 + int(f % 7), false);
    SE_SoundBufferDesc d;
    c.GetProperties(&d);
    // Only whole frames shift the codes: 2.5 frames later drops two of the 24, and the new first
    // code is the old third one, 3. Moving back adds two zero entries in front, 22 + 2 = 24.
    d.m_startTime = 1.0f + 2.5f / 24;
    c.SetProperties(&d);
    EXPECT_EQ(c.GetLipSyncCodes().size(), 22u);
    EXPECT_EQ(c.GetLipSyncCodes().front(), 3);
    d.m_startTime = 1.0f;
    c.SetProperties(&d);
    EXPECT_EQ(c.GetLipSyncCodes().size(), 24u);
    EXPECT_EQ(c.GetLipSyncCodes().front(), 0);
    int code = 0;
    UT_String name;
    ASSERT_TRUE(c.GetLipSyncInfo(0, code, name));
    EXPECT_EQ(code, 8); // a stored 0 reads as X
    EXPECT_FALSE(c.GetLipSyncInfo(40, code, name));
}

TEST_F(SoundClipTest, lip_sync_validity_needs_a_code_per_frame)
{
    AS_DopeSheetSoundCell c = Clip(5, 10);
    c.SetLipSyncInfo(5, 1, false);
    EXPECT_EQ(c.ValidateLipSync(), 5);
    EXPECT_FALSE(c.LipSyncIsValid());
    // A code on the last frame is enough to fill the clip: frames 6 to 8, never set, get entries
    // too, and these count for the validity.
    c.SetLipSyncInfo(9, 2, false);
    c.SetLipSyncInfo(10, 2, false); // outside: ignored
    c.ValidateLipSync();
    EXPECT_TRUE(c.LipSyncIsValid());
    c.SetLipSyncInfo(7, 4, true);
    EXPECT_FALSE(c.LipSyncIsValid());
    int code = 0;
    UT_String name;
    EXPECT_FALSE(c.GetLipSyncInfo(4, code, name));
    EXPECT_TRUE(c.IsEditable());
    EXPECT_FALSE(Clip(0, 10, 0.0f, 2).IsEditable());
    EXPECT_TRUE(AS_DopeSheetSoundCell().IsEditable());
    EXPECT_TRUE(Clip(1, 2) < Clip(3, 4));
}

TEST_F(SoundClipTest, the_exposure_text_marks_each_further_pass)
{
    struct Case
    {
        float passFrames;
        unsigned frame;
        const char* text;
    };
    // A frame shows its number counted from 1, and the first frame of a further pass shows the
    // sound's name as well. With passes of 10.5 frames the second begins at 110.5, so frame 111 is
    // the first one inside it and carries the name. A pass of no length marks nothing.
    const Case cases[] = {
        {10.0f, 100, "tone.wav x3"}, {10.0f, 105, " 6"},          {10.0f, 110, "tone.wav 11"},
        {10.0f, 120, "tone.wav 21"}, {10.0f, 125, " 26"},         {10.5f, 110, " 11"},
        {10.5f, 111, "tone.wav 12"}, {10.5f, 121, "tone.wav 22"}, {0.0f, 110, " 11"},
    };
    for (const Case& c : cases) {
        AS_DopeSheetSoundCell clip = Clip(100, 130, 0.0f, 3, c.passFrames / 24.0f);
        EXPECT_EQ(clip.GetExposureSymbole(c.frame, 24), UT_String(c.text)) << c.passFrames << " " << c.frame;
    }
    // The number counts from the beginning of the sound, not of the clip: 0.5 seconds are 12
    // frames, and frame 1 is the second of the clip, 12 + 2 = 14.
    EXPECT_EQ(Clip(0, 10, 0.5f).GetExposureSymbole(1, 24), UT_String(" 14"));
    EXPECT_EQ(AS_DopeSheetSoundCell().GetExposureSymbole(0, 24), UT_String());
}

TEST_F(SoundClipTest, the_record_reads_back_and_is_written_again_unchanged)
{
    const Bytes record = ClipRecord(2, {1, 0}, {1, 2, 0});
    DB_MemFile mem;
    Append(mem, record);
    CPersistentStore in(&mem, false);
    AS_DopeSheetSoundCell c;
    in >> c;
    ASSERT_TRUE(c.GetSoundBuffer());
    // Reading creates the buffer, and the fixture has to delete it like those made by Clip.
    buffers.push_back(c.GetSoundBuffer());
    EXPECT_EQ(c.GetSoundData(), sound);
    EXPECT_EQ(c.GetStopFrame(), 12);
    EXPECT_EQ(c.GetLipSyncCodes().size(), 3u);
    EXPECT_EQ(c.GetLipSyncNames().front(), UT_String("Mouth"));

    DB_MemFile again;
    CPersistentStore out(&again, false);
    out << c;
    EXPECT_EQ(BytesOf(again), record);
    EXPECT_TRUE(TruncationsAccepted(record, [this](CPersistentStore& s) {
                    AS_DopeSheetSoundCell x;
                    s >> x;
                    buffers.push_back(x.GetSoundBuffer());
                }).empty());
}

TEST_F(SoundClipTest, flag_counts_0_and_5_and_the_stream1_samples)
{
    {
        DB_MemFile mem;
        Append(mem, ClipRecord(0, {}, {}));
        CPersistentStore in(&mem, false);
        AS_DopeSheetSoundCell c;
        in >> c;
        buffers.push_back(c.GetSoundBuffer());
        EXPECT_FALSE(c.LipSyncIsValid());
        // Being at the end shows that the reader took as many flag bytes as the count announced,
        // here none and below five.
        EXPECT_TRUE(mem.IsEOF());
    }
    {
        DB_MemFile mem;
        Append(mem, ClipRecord(5, {1, 1, 1, 1, 1}, {1}));
        CPersistentStore in(&mem, false);
        AS_DopeSheetSoundCell c;
        in >> c;
        buffers.push_back(c.GetSoundBuffer());
        EXPECT_TRUE(c.InLipSyncMode());
        EXPECT_EQ(c.GetLipSyncCodes().size(), 1u);
        EXPECT_TRUE(mem.IsEOF());
    }
    // A clipboard copy carries the samples; read into another project the
    // sound is made from them.
    AS_DopeSheetSoundCell c = Clip(0, 12);
    DB_MemFile mem;
    CPersistentStore out(&mem, true);
    out << c;
    CAnimationSetObj other;
    // The read looks for the sound in the current project, so the switch must come before it.
    CAnimationSetObj::s_pAS = &other;
    CPersistentStore in(&mem, true);
    AS_DopeSheetSoundCell back;
    in >> back;
    ASSERT_TRUE(back.GetSoundBuffer());
    buffers.push_back(back.GetSoundBuffer());
    EXPECT_NE(back.GetSoundData(), sound);
    EXPECT_EQ(back.GetSoundData()->GetName(), UT_String("tone.wav"));
    EXPECT_EQ(other.GetSoundFileManager()->GetSounds().size(), 1u);
    // The other project dies at the end of this test, so the pointer must not be left on it.
    CAnimationSetObj::s_pAS = &project;
}

TEST_F(SoundClipTest, a_missing_sound_is_reported_and_the_stream_stays_aligned)
{
    RecordingMessageHandler messages;
    for (const char16_t* name : {u"gone.wav", u"../tone.wav"}) {
        Bytes record;
        appendString(record, name);
        Bytes rest = ClipRecord(2, {0, 0}, {});
        // Cuts the leading name off the record: 4 bytes of length and 8 characters of 2 bytes, 20
        // in all. The rest then follows the name of the missing sound.
        rest.erase(rest.begin(), rest.begin() + 4 + 2 * 8);
        record.insert(record.end(), rest.begin(), rest.end());
        // An extra byte behind the record, which the next read meets only if the cell consumed its
        // record exactly.
        record.push_back(0x5A);
        DB_MemFile mem;
        Append(mem, record);
        CPersistentStore in(&mem, false);
        AS_DopeSheetSoundCell c;
        in >> c;
        EXPECT_EQ(c.GetSoundBuffer(), nullptr);
        unsigned char next = 0;
        in >> next;
        EXPECT_EQ(next, 0x5A);
        // Written back with its name, so the next save keeps the clip.
        DB_MemFile again;
        CPersistentStore out(&again, false);
        out << c;
        record.pop_back();
        EXPECT_EQ(BytesOf(again), record);
    }
    // One message for each name. The second shows that a path ending in the name of a loaded sound
    // is not taken for that sound.
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[0].text, UT_String("Can't load sound file.\n[E1003]gone.wav"));
    EXPECT_EQ(messages.shown[0].type, UT_MessageHandler::eWarning);
}
