#include "Service/Media/MMX_Util.h"

#include "TestSupport/Utilities/RecordingMessageHandler.h"

#include <gtest/gtest.h>

TEST(MMX_Util, sound_extensions_are_known_whatever_their_case)
{
    for (const char* ext : {"wav", "WAV", "aiff", "Aiff", "flac", "mp3", "MP3", "m4a", "mov"})
        EXPECT_TRUE(MMX_Util::IsFormatSupported(UT_String(ext))) << ext;
    for (const char* ext : {"", ".wav", "txt", "wav "})
        EXPECT_FALSE(MMX_Util::IsFormatSupported(UT_String(ext))) << ext;
}

TEST(MMX_Util, a_bad_format_is_reported_each_time_and_a_missing_file_once)
{
    RecordingMessageHandler messages;
    MMX_Util::InvalidFormatError(UT_String("a.wav"), 0);
    MMX_Util::InvalidFormatError(UT_String("b.wav"), 1852402800);
    MMX_Util::InvalidFormatError(UT_String("c.wav"), -43);
    MMX_Util::InvalidFormatError(UT_String("d.wav"), -43);
    ASSERT_EQ(messages.shown.size(), 3u);
    EXPECT_EQ(messages.shown[0].text, UT_String("The format of (a.wav) is invalid or unsupported.\n[E1212]"));
    EXPECT_EQ(messages.shown[1].text, UT_String("The format of (b.wav) is invalid or unsupported.\n[E1212]"));
    EXPECT_EQ(messages.shown[2].text,
              UT_String("The file \"c.wav\" cannot be found.\nThe file may have been moved, renamed or deleted.\n"
                        "Further error messages will be suppressed.\n[E1211]"));
}

TEST(MMX_Util, sounds_can_be_decoded_and_their_mime_types_come_from_the_readers)
{
    RecordingMessageHandler messages;
    EXPECT_TRUE(MMX_Util::Initialize());
    EXPECT_TRUE(messages.shown.empty()) << "no E1210 with FFmpeg present";
    std::string mime;
    ASSERT_TRUE(MMX_Util::GetMimeTypeFromName(UT_String("voice.take2.MP3"), mime));
    EXPECT_EQ(mime, "audio/mpeg");
    for (const char* name : {"noext", "folder.mp3/voice", "a.nosuchformat"})
        EXPECT_FALSE(MMX_Util::GetMimeTypeFromName(UT_String(name), mime)) << name;
}
