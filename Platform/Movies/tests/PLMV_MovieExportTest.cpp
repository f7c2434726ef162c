/*
 * Checks how a movie export takes or refuses its sources, and how settings atoms are stored and
 * read back. The first test puts one export object through a row of calls, so each result depends
 * on the sources taken before it; the second needs no movie.
 */
#include "Platform/Movies/PLMV_MovieExport.h"

#include <gtest/gtest.h>

namespace {
int NoProperty(void*, std::int32_t, std::uint32_t, void*)
{
    return -50;
}
int NoData(void*, PLMV_GetDataParams*)
{
    return -39;
}
} // namespace

TEST(PLMV_MovieExport, sources_are_one_a_kind_and_an_export_needs_a_video_source)
{
    PLMV_MovieExport movie;
    std::int32_t track = 0;
    EXPECT_EQ(movie.AddDataSource(PLMV_FourCC("soun"), 44100, &track, NoProperty, NoData, nullptr), 0);
    EXPECT_EQ(track, 1);
    // The arguments are the ones just accepted, so the refusal can come only from the sound source
    // already held.
    EXPECT_EQ(movie.AddDataSource(PLMV_FourCC("soun"), 44100, &track, NoProperty, NoData, nullptr), -50);
    EXPECT_EQ(movie.AddDataSource(PLMV_FourCC("text"), 600, &track, NoProperty, NoData, nullptr), -50);
    EXPECT_EQ(movie.AddDataSource(PLMV_FourCC("vide"), 0, &track, NoProperty, NoData, nullptr), -50);
    // The video source was refused for its 0, so the export has only sound to work with.
    EXPECT_EQ(movie.DoExport("/nonexistent/x.mov"), -50);
    EXPECT_FALSE(movie.Report().empty());
}

TEST(PLMV_MovieExport, settings_atoms_read_big_endian_values_with_a_fallback)
{
    PLMV_AtomContainer atoms;
    atoms.SetU32(PLMV_FourCC("soun"), PLMV_FourCC("ssrt"), 0xAC440000u);
    atoms.SetU16(PLMV_FourCC("soun"), PLMV_FourCC("sscc"), 2);
    EXPECT_EQ(*atoms.Find(PLMV_FourCC("soun"), PLMV_FourCC("ssrt")), (std::vector<std::uint8_t>{0xAC, 0x44, 0, 0}));
    EXPECT_EQ(atoms.U32(PLMV_FourCC("soun"), PLMV_FourCC("ssrt"), 0, 7), 0xAC440000u);
    EXPECT_EQ(atoms.U16(PLMV_FourCC("soun"), PLMV_FourCC("sscc"), 0, 7), 2);
    // The atom holds two bytes, so the 32-bit read gives the fallback 7 and not a widened 2.
    EXPECT_EQ(atoms.U32(PLMV_FourCC("soun"), PLMV_FourCC("sscc"), 0, 7), 7u) << "too short for 32 bits";
    EXPECT_EQ(atoms.U32(PLMV_FourCC("vide"), PLMV_FourCC("sptl"), 0, 9), 9u) << "missing";
    EXPECT_EQ(PLMV_Formats::Version(), 0x04100000u);
    EXPECT_TRUE(PLMV_Formats::CanWriteContainer("mov"));
    EXPECT_FALSE(PLMV_Formats::CanWriteContainer("qvp"));
}
