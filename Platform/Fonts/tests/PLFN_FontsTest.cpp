#include "Platform/Fonts/PLFN_Fonts.h"

#include "TestSupport/Fonts/CvnTestFonts.h"

#include <gtest/gtest.h>

namespace fonts_test {

struct DejaVu : ::testing::Test
{
    PLFN_Fonts fonts;
    unsigned id = 0;
    void SetUp() override
    {
        CVN_REQUIRE_DEJAVU_SANS();
        ASSERT_TRUE(fonts.FindFamily(QStringLiteral("dejavu sans"), false, id));
    }
};

} // namespace fonts_test

using namespace fonts_test;

TEST_F(DejaVu, ids_stay_the_same_and_names_match_ignoring_case_only_when_asked)
{
    unsigned again = 0;
    EXPECT_FALSE(fonts.FindFamily(QStringLiteral("dejavu sans"), true, again));
    ASSERT_TRUE(fonts.FindFamily(QStringLiteral("DejaVu Sans"), true, again));
    EXPECT_EQ(again, id);
    fonts.Families();
    QString name;
    ASSERT_TRUE(fonts.FamilyName(id, name));
    EXPECT_EQ(name, QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(fonts.DefaultFamily(), id);
    EXPECT_FALSE(fonts.FamilyName(100000, name));
}

TEST_F(DejaVu, has_the_four_styles_at_4608_units_to_the_em)
{
    for (auto style : {PLFN_Fonts::ePlain, PLFN_Fonts::eBold, PLFN_Fonts::eItalic, PLFN_Fonts::eBoldItalic}) {
        PLFN_Fonts::Style s = style;
        ASSERT_TRUE(fonts.Substitute(id, s)) << style;
        EXPECT_EQ(s, style);
    }
    PLFN_Fonts::Metrics m;
    ASSERT_TRUE(fonts.GetMetrics(id, PLFN_Fonts::ePlain, m));
    // DejaVu Sans: ascent 0.928 em, descent 0.236 em.
    EXPECT_NEAR(m.ascent, 0.928 * 4608, 10);
    EXPECT_NEAR(m.descent, -0.236 * 4608, 10);
    int plain = 0;
    int bold = 0;
    ASSERT_TRUE(fonts.GetAdvance(id, PLFN_Fonts::ePlain, u'm', plain));
    ASSERT_TRUE(fonts.GetAdvance(id, PLFN_Fonts::eBold, u'm', bold));
    // 1,995 of 2,048 font units.
    EXPECT_NEAR(plain, 1995 * 4608 / 2048.0, 3);
    EXPECT_GT(bold, plain);
}

TEST_F(DejaVu, kerns_pairs_from_its_kern_table)
{
    int dx = 0;
    ASSERT_TRUE(fonts.GetKerning(id, PLFN_Fonts::ePlain, u'A', u'V', dx));
    EXPECT_LT(dx, -100);
    ASSERT_TRUE(fonts.GetKerning(id, PLFN_Fonts::ePlain, u'o', u'o', dx));
    EXPECT_EQ(dx, 0);
}

TEST_F(DejaVu, boxes_and_outlines_point_up)
{
    QRectF box;
    ASSERT_TRUE(fonts.GetBox(id, PLFN_Fonts::ePlain, u'l', box));
    EXPECT_GT(box.bottom(), 0.7 * 4608) << "y up: the top of the l is positive";
    EXPECT_NEAR(box.top(), 0, 5);
    ASSERT_TRUE(fonts.GetBox(id, PLFN_Fonts::ePlain, u' ', box));
    EXPECT_TRUE(box.isEmpty());

    PLFN_Fonts::Outline const* outline = fonts.GetOutline(id, PLFN_Fonts::ePlain, u'o');
    ASSERT_NE(outline, nullptr);
    ASSERT_FALSE(outline->empty());
    int kinds[4] = {};
    for (std::size_t i = 0; i < outline->size();) {
        const int kind = (*outline)[i];
        ASSERT_GE(kind, 0);
        ASSERT_LE(kind, 3);
        ++kinds[kind];
        i += 1 + 2 * std::size_t(kind == 2 ? 2 : kind == 3 ? 3 : 1);
    }
    EXPECT_EQ(kinds[0], 2) << "the two contours of an o";
    EXPECT_GT(kinds[3], 0) << "curves";
    EXPECT_EQ(fonts.GetOutline(id, PLFN_Fonts::ePlain, u'o'), outline) << "kept";
}

TEST_F(DejaVu, a_character_without_glyph_and_an_unknown_font_fail)
{
    int advance = 0;
    EXPECT_FALSE(fonts.GetAdvance(id, PLFN_Fonts::ePlain, char16_t(0xE000), advance));
    EXPECT_FALSE(fonts.GetAdvance(99999, PLFN_Fonts::ePlain, u'a', advance));
    PLFN_Fonts::Style s = PLFN_Fonts::eBold;
    EXPECT_FALSE(fonts.Substitute(99999, s));
}

TEST(PLFN_Fonts, a_family_fontconfig_does_not_have_gives_no_file)
{
    EXPECT_TRUE(PLFN_Fonts::FileOfFamily(QStringLiteral("No Such Family Celvane")).isEmpty());
    EXPECT_TRUE(PLFN_Fonts::AddFontFile(QStringLiteral("/nonexistent/font.ttf")).isEmpty());
}
