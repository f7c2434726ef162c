/*
 * Builds small SWF movies in memory, imports them into a one-scene project and checks the sound
 * levels, cells and sound files that come out. The tag helpers turn synthetic ADPCM into stream
 * and event sound tags, Movie() joins them, and ImportSwf() runs the import command on the scene
 * "Main". SoundLevelsOf() then picks the sound levels out of that scene. SoundProject has to exist
 * before an import, because it publishes the project through the static CAnimationSetObj::s_pAS.
 */
#include "Service/Swf/Import/FL_FlashImportCommand.h"
#include "Service/Swf/Import/FL_ImportLevelSound.h"

#include "Service/Scene/AS_SoundLevel.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Sound/SE_SoundBufferDesc.h"
#include "Service/Sound/SE_SoundData.h"
#include "Service/Swf/Model/FL_Adpcm.h"
#include "Service/UtilitiesSrv/UT_Progress.h"
#include "TestSupport/Scene/ProjectHarness.h"
#include "TestSupport/Swf/CvnSwfBuilder.h"
#include "TestSupport/Utilities/RecordingMessageHandler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace CvnSwf;
using namespace SceneTests;

namespace {

// Keeps the scene's own level order, so levels[0] is the first sound level met from the top of the
// list. The pointers are borrowed from the scene and must not be deleted.
std::vector<AS_SoundLevel*> SoundLevelsOf(CDopeSheetObj& scene)
{
    std::vector<AS_SoundLevel*> levels;
    for (int i = 0; i < scene.GetNumberOfLevel(); ++i)
        if (auto* level = dynamic_cast<AS_SoundLevel*>(scene.GetLevelListElem(i).GetLevel()))
            levels.push_back(level);
    return levels;
}

// An ADPCM stream of 22050 Hz mono, one block a frame; the head announces
// 919 samples a block (24 fps).
Bytes AdpcmBlock(unsigned frames, int seed)
{
    std::vector<short> pcm(frames);
    // The seed shifts the phase by that many samples, so blocks made with different seeds carry
    // different data. The peak of 8000 stays well inside a short.
    for (unsigned i = 0; i < frames; ++i)
        pcm[i] = short(8000.0 * std::sin(0.05 * (i + seed)));
    std::vector<unsigned char> block;
    FL_Adpcm(false, 4).Compress(pcm.data(), block, frames);
    return Bytes(block.begin(), block.end());
}

Bytes StreamHead()
{
    Bits head;
    head.U8(0x0A);
    head.U8(0x1 << 4 | 0x3 << 2 | 0x2); // ADPCM, 44 kHz, 16 bits, mono
    head.U16(919);
    return Tag(18, head.Get());
}

// The id doubles as the seed, so two sounds of equal length still differ in their samples. The
// announced count matches the encoded one here.
Bytes DefineSound(int id, unsigned frames)
{
    Bits sound;
    sound.U16(unsigned(id));
    sound.U8(0x1 << 4 | 0x3 << 2 | 0x2);
    sound.U32(frames);
    sound.Append(AdpcmBlock(frames, id));
    return Tag(14, sound.Get(), true);
}

// A negative out or loops means the field is absent, while 0 is written. The flag byte must agree
// with the fields that follow, in this order: StartSound(1, 44100, 3, true) gives 0x02 | 0x04 |
// 0x08 = 0x0E.
Bytes StartSound(int id, int out = -1, int loops = -1, bool envelope = false)
{
    Bits start;
    start.U16(unsigned(id));
    start.U8((out >= 0 ? 0x02 : 0) | (loops >= 0 ? 0x04 : 0) | (envelope ? 0x08 : 0));
    if (out >= 0)
        start.U32(std::uint32_t(out));
    if (loops >= 0)
        start.U16(unsigned(loops));
    if (envelope) {
        // Two points, full level at 0 and silence at 22050 on both channels. Positions count 44.1
        // kHz samples, so the fade lasts half a second.
        start.U8(2);
        start.U32(0);
        start.U16(32767);
        start.U16(32767);
        start.U32(22050);
        start.U16(0);
        start.U16(0);
    }
    return Tag(15, start.Get());
}

// The caller owns the returned command, which undoes the import and must outlive nothing local
// here but must go before the project. The file name matters: "walk.swf" is where the names
// "walk-1.aiff" and "walk-2.aiff" come from.
UT_Command* ImportSwf(CAnimationSetObj& project, const Bytes& file)
{
    UT_SilentProgress progress;
    FL_FlashImportCommand command(reinterpret_cast<const char*>(file.data()), int(file.size()), UT_String("walk.swf"),
                                  *SceneNamed(project, "Main"), project, progress);
    return command.Execute();
}

struct SoundProject
{
    SoundProject() : project(BuildProject("scene Main\n")) { CAnimationSetObj::s_pAS = project.get(); }
    // The destructor body runs before the members are destroyed, so the static pointer is cleared
    // while the project still exists.
    ~SoundProject() { CAnimationSetObj::s_pAS = nullptr; }
    std::unique_ptr<CAnimationSetObj> project;
};

TEST(SwfImportSound, StreamRunsBecomeCellsOfTheirOwnFiles)
{
    SoundProject p;
    Header h;
    h.frames = 30;
    std::vector<Bytes> tags = {StreamHead()};
    for (int f = 0; f < 30; ++f) {
        // Frames 10 to 19 carry no block. That gap is what splits the stream into two runs,
        // starting at 0 and 20.
        if (f < 10 || f >= 20)
            tags.push_back(Tag(19, AdpcmBlock(919, f), true));
        tags.push_back(ShowFrame());
    }
    tags.push_back(End());
    const std::string before = Digest(*p.project);
    RecordingMessageHandler shown;
    std::unique_ptr<UT_Command> reverse(ImportSwf(*p.project, Movie(h, tags)));
    ASSERT_NE(reverse, nullptr);
    const std::vector<AS_SoundLevel*> levels = SoundLevelsOf(*SceneNamed(*p.project, "Main"));
    ASSERT_EQ(levels.size(), 1u);
    ASSERT_EQ(levels[0]->GetCells().size(), 2u);
    EXPECT_EQ(levels[0]->GetCells()[0].GetStartFrame(), 0);
    EXPECT_EQ(levels[0]->GetCells()[1].GetStartFrame(), 20);
    EXPECT_NE(levels[0]->GetCells()[0].GetSoundData(), levels[0]->GetCells()[1].GetSoundData());
    EXPECT_EQ(levels[0]->GetCells()[0].GetSoundData()->GetName(), UT_String("walk-1.aiff"));
    EXPECT_EQ(levels[0]->GetCells()[1].GetSoundData()->GetName(), UT_String("walk-2.aiff"));
    // Executing the reverse command hands back a further command, deleted at once; the digest then
    // has to equal the one taken before the import.
    delete reverse->Execute();
    EXPECT_EQ(Digest(*p.project), before);
}

TEST(SwfImportSound, EventSoundsShareLevelsOnlyWhenTheyDoNotOverlap)
{
    SoundProject p;
    Header h;
    h.frames = 60;
    // Two sounds of about 10 frames start at frame 0; the first again at 30.
    std::vector<Bytes> tags = {DefineSound(1, 9000), DefineSound(2, 9000), StartSound(1), StartSound(2)};
    for (int f = 0; f < 60; ++f) {
        // The tag is pushed before the ShowFrame of this pass, so the sound starts in frame 30
        // counted from 0.
        if (f == 30)
            tags.push_back(StartSound(1, 44100, 3, true));
        tags.push_back(ShowFrame());
    }
    tags.push_back(End());
    std::unique_ptr<UT_Command> reverse(ImportSwf(*p.project, Movie(h, tags)));
    ASSERT_NE(reverse, nullptr);
    const std::vector<AS_SoundLevel*> levels = SoundLevelsOf(*SceneNamed(*p.project, "Main"));
    ASSERT_EQ(levels.size(), 2u) << "two sounds at once need two levels";
    ASSERT_EQ(levels[0]->GetCells().size(), 2u) << "the third start reuses the first level";
    EXPECT_EQ(levels[1]->GetCells().size(), 1u);
    EXPECT_EQ(levels[0]->GetCells()[0].GetSoundData(), levels[0]->GetCells()[1].GetSoundData())
        << "one file for one DefineSound";
    SE_SoundBufferDesc desc;
    ASSERT_TRUE(levels[0]->GetSoundDesc(30, &desc));
    // The out point of 44100 samples at 44.1 kHz is one second.
    EXPECT_FLOAT_EQ(desc.m_stopTime, 1.0f);
    EXPECT_EQ(desc.m_loopCount, 3u);
    // Three loops of one second at 24 frames a second are 72 frames, an upper bound for the stop.
    EXPECT_LE(desc.m_stopFrame, 30u + 72u);
    ASSERT_EQ(desc.m_envelope.m_points.size(), 2u);
    EXPECT_FLOAT_EQ(desc.m_envelope.m_points[0].level0, 1.0f);
    EXPECT_FLOAT_EQ(desc.m_envelope.m_points[1].level1, 0.0f);
}

TEST(SwfImportSound, ShortStreamBlocksHoldNoFrames)
{
    const unsigned char block[3] = {0x40, 0, 0};
    // Two bytes are 16 bits, less than the 24 bits (2 + 22) that come before the first code.
    EXPECT_EQ(FL_ImportLevelSound::StreamBlockFrames(block, 2, 1), 0u);
    EXPECT_EQ(FL_ImportLevelSound::StreamBlockFrames(block, 0, 1), 0u);
    EXPECT_EQ(FL_ImportLevelSound::StreamBlockFrames(nullptr, 3, 1), 0u);
    const Bytes full = AdpcmBlock(919, 0);
    // 2 + 22 + 918 × 4 bits: the codes after the packet header.
    EXPECT_EQ(FL_ImportLevelSound::StreamBlockFrames(full.data(), unsigned(full.size()), 1), 918u);
}

TEST(SwfImportSound, AHugeSampleCountIsBoundedByTheData)
{
    SoundProject p;
    Bits sound;
    sound.U16(1);
    sound.U8(0x1 << 4 | 0x3 << 2 | 0x2);
    // Announces 4294967295 samples over data for 100. The import must still finish and give one
    // sound level.
    sound.U32(0xFFFFFFFFu);
    sound.Append(AdpcmBlock(100, 1));
    Header h;
    std::unique_ptr<UT_Command> reverse(
        ImportSwf(*p.project, Movie(h, {Tag(14, sound.Get(), true), StartSound(1), ShowFrame(), End()})));
    ASSERT_NE(reverse, nullptr);
    ASSERT_EQ(SoundLevelsOf(*SceneNamed(*p.project, "Main")).size(), 1u);
}

} // namespace
