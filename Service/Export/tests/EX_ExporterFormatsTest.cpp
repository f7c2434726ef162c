// The formats each exporter announces to the export dialog and the driver.
#include "Service/Export/EX_FlashExporter.h"
#include "Service/Export/EX_QuickTimeExporter.h"

#include <gtest/gtest.h>

// The list starts with one blank entry, so an exporter that cleared it would show: the SWF format
// has to land at index 1 and bring the size to 2.
TEST(EX_ExporterFormats, the_swf_exporter_offers_one_launchable_format_with_settings_and_no_follow_ups)
{
    EX_FlashExporter swf;
    std::vector<EX_ExporterBase::FormatInfo> formats(1);
    swf.GetFormatsInfo(formats);
    ASSERT_EQ(formats.size(), 2u) << "the list is appended to, never cleared";
    EXPECT_EQ(formats[1].formatId, 0u);
    EXPECT_EQ(formats[1].name, UT_String("Flash Movie"));
    EXPECT_EQ(formats[1].extension, UT_String("swf"));
    EXPECT_TRUE(formats[1].offeredInDialog);
    EXPECT_TRUE(formats[1].hasSettingsDialog);
    EXPECT_TRUE(formats[1].canLaunchPlayer);
    EXPECT_EQ(swf.GetSpportedPostExportOperations(), 0);
}

TEST(EX_ExporterFormats, the_movie_exporter_offers_the_quicktime_movie_and_keeps_mpeg4_for_the_driver)
{
    EX_QuickTimeExporter movie;
    std::vector<EX_ExporterBase::FormatInfo> formats;
    movie.GetFormatsInfo(formats);
    // Only the first two positions are fixed here, so further formats may follow them. The
    // assertion ends the test before an index could run past a shorter list.
    ASSERT_GE(formats.size(), 2u);
    EXPECT_EQ(formats[0].formatId, 0x4D6F6F56u);
    EXPECT_EQ(formats[0].extension, UT_String("mov"));
    EXPECT_TRUE(formats[0].offeredInDialog);
    EXPECT_TRUE(formats[0].canLaunchPlayer);
    EXPECT_EQ(formats[1].formatId, 0x4D345620u);
    // The format is still announced, but with the dialog flag off, so the driver can find it by
    // its number.
    EXPECT_FALSE(formats[1].offeredInDialog);
    EXPECT_EQ(movie.GetSpportedPostExportOperations(), 3);
    EXPECT_TRUE(movie.supportsTransitions());
    EXPECT_TRUE(movie.CanUseFileNameFor(0x4D6F6F56u, UT_String("/tmp/clip.mov")));
}
