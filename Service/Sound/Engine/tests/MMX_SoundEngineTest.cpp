/*
 * Checks that Install puts the engine's factory behind the sound data interface and that a sound
 * made afterwards keeps and compares its bytes correctly.
 */
#include "Service/Sound/Engine/MMX_SoundDataImpl.h"
#include "Service/Sound/Engine/MMX_SoundEngine.h"

#include <gtest/gtest.h>

TEST(MMX_SoundEngine, installed_sound_data_holds_its_bytes_in_the_engine_block)
{
    MMX_SoundEngine::Install();
    ASSERT_NE(dynamic_cast<MMX_SoundDataFactory*>(SE_SoundDataAbstrFactory::m_impl), nullptr);
    std::unique_ptr<SE_SoundDataImplIntrf> made(SE_SoundDataAbstrFactory::m_impl->CreateSoundData(nullptr));
    EXPECT_NE(dynamic_cast<MMX_SoundDataImpl*>(made.get()), nullptr);

    SE_SoundData sound;
    ASSERT_TRUE(sound.ImportFile_priv("RIFF", 4, UT_String("a.wav")));
    EXPECT_EQ(sound.GetDataSize(), 4u);
    // AddData appends to the imported bytes, so the comparison below has to match all eight, in
    // order.
    sound.AddData("WAVE", 4);
    EXPECT_TRUE(sound.IsSameSound(reinterpret_cast<const unsigned char*>("RIFFWAVE"), 8));
    EXPECT_FALSE(sound.IsStoredInProject());
}
