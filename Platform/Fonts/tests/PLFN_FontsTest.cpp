/*
 * Checks the font catalogue against DejaVu Sans: name lookup, style parsing, metrics, kerning,
 * boxes, outlines and the family list. Most cases run on a fixture that builds a catalogue and
 * finds the family's id, after which a case queries by id and style. Expected sizes are the font's
 * design values scaled to 4,608 units to the em, within a few units. The last two cases depend on
 * which fonts are installed or configured, and cut themselves short when the set-up differs.
 */
#include "Platform/Fonts/PLFN_Fonts.h"

#include "TestSupport/Fonts/CvnTestFonts.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <utility>
#include <vector>

namespace fonts_test {

struct DejaVu : ::testing::Test
{
    // gtest builds a new fixture for each test, so an outline pointer taken in a case is good
    // until that case ends.
    PLFN_Fonts fonts;
    unsigned id = 0;
    void SetUp() override
    {
        CVN_REQUIRE_DEJAVU_SANS();
        // A fatal failure in SetUp keeps the test body from running, so the cases use id
        // unchecked. The lower-case name matches only because caseSensitive is false.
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
    // Lists the families again between the lookup and FamilyName, so an id that changed on a
    // refresh would show up below.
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
        // Substitute writes its choice back into its argument, and true alone could mean a
        // fallback. Only an unchanged copy shows that the family has the style itself.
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
    // One font unit is 4608 / 2048 = 2.25 catalogue units, so the plain m should come out near
    // 1995 * 2.25 = 4488.75.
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
    // A pair without kerning is no failure: the call returns true and sets dx to 0, overwriting
    // the value left from the pair before.
    ASSERT_TRUE(fonts.GetKerning(id, PLFN_Fonts::ePlain, u'o', u'o', dx));
    EXPECT_EQ(dx, 0);
}

TEST_F(DejaVu, boxes_and_outlines_point_up)
{
    QRectF box;
    ASSERT_TRUE(fonts.GetBox(id, PLFN_Fonts::ePlain, u'l', box));
    // QRectF's bottom() is its larger y, so with y pointing up it is the upper edge of the glyph,
    // and top() is the edge at the baseline.
    EXPECT_GT(box.bottom(), 0.7 * 4608) << "y up: the top of the l is positive";
    EXPECT_NEAR(box.top(), 0, 5);
    // A space has a glyph but no ink, so the call succeeds. The box still holds the l here and has
    // to be overwritten.
    ASSERT_TRUE(fonts.GetBox(id, PLFN_Fonts::ePlain, u' ', box));
    EXPECT_TRUE(box.isEmpty());

    PLFN_Fonts::Outline const* outline = fonts.GetOutline(id, PLFN_Fonts::ePlain, u'o');
    ASSERT_NE(outline, nullptr);
    ASSERT_FALSE(outline->empty());
    int kinds[4] = {};
    // Records differ in length, so the step is taken in the body: 3 integers for a move or line, 5
    // for a quadratic, 7 for a cubic.
    for (std::size_t i = 0; i < outline->size();) {
        const int kind = (*outline)[i];
        // These two bounds must hold before kind is used as an index into kinds.
        ASSERT_GE(kind, 0);
        ASSERT_LE(kind, 3);
        ++kinds[kind];
        i += 1 + 2 * std::size_t(kind == 2 ? 2 : kind == 3 ? 3 : 1);
    }
    EXPECT_EQ(kinds[0], 2) << "the two contours of an o";
    EXPECT_GT(kinds[3], 0) << "curves";
    EXPECT_EQ(fonts.GetOutline(id, PLFN_Fonts::ePlain, u'o'), outline) << "kept";
}

// Twice the signed areas of an outline's contours, through all their points.
std::vector<double> TurningsOf(PLFN_Fonts::Outline const& outline)
{
    std::vector<std::vector<std::pair<double, double>>> contours;
    for (std::size_t i = 0; i < outline.size();) {
        const int kind = outline[i];
        const std::size_t n = kind == 3 ? 3 : kind == 2 ? 2 : 1;
        // A move opens a new contour. The outline has to begin with one, since contours.back()
        // below needs a contour to add to.
        if (kind == 0)
            contours.emplace_back();
        for (std::size_t k = 0; k < n; ++k)
            contours.back().emplace_back(outline[i + 1 + 2 * k], outline[i + 2 + 2 * k]);
        i += 1 + 2 * n;
    }
    std::vector<double> turnings;
    for (auto const& points : contours) {
        double area = 0;
        for (std::size_t i = 0; i < points.size(); ++i) {
            auto const& a = points[i];
            // The modulo joins the last point to the first. A contour that already repeats its
            // first point at the end gains a zero term, so both forms give the same area.
            auto const& b = points[(i + 1) % points.size()];
            // With y up, counter-clockwise is positive: the square (0,0), (1,0), (1,1), (0,1) adds
            // 0 + 1 + 1 + 0 = 2, twice its area, and the reverse order gives -2.
            area += a.first * b.second - b.first * a.second;
        }
        turnings.push_back(area);
    }
    return turnings;
}

TEST_F(DejaVu, outer_contours_turn_counter_clockwise_and_holes_clockwise_as_the_side_colour_fills_them)
{
    // DejaVu is TrueType, whose outer contours turn the other way round.
    PLFN_Fonts::Outline const* o = fonts.GetOutline(id, PLFN_Fonts::ePlain, u'o');
    ASSERT_NE(o, nullptr);
    const std::vector<double> ring = TurningsOf(*o);
    ASSERT_EQ(ring.size(), 2u);
    // The hole lies inside the ring and so has the smaller area, which tells the two apart
    // whatever order the contours come in.
    const double outer = std::abs(ring[0]) > std::abs(ring[1]) ? ring[0] : ring[1];
    const double hole = std::abs(ring[0]) > std::abs(ring[1]) ? ring[1] : ring[0];
    EXPECT_GT(outer, 0);
    EXPECT_LT(hole, 0);
    PLFN_Fonts::Outline const* w = fonts.GetOutline(id, PLFN_Fonts::ePlain, u'W');
    ASSERT_NE(w, nullptr);
    const std::vector<double> single = TurningsOf(*w);
    ASSERT_EQ(single.size(), 1u);
    EXPECT_GT(single[0], 0);
    ASSERT_EQ((*w)[0], 0) << "still starts with a move";
}

TEST_F(DejaVu, a_character_without_glyph_and_an_unknown_font_fail)
{
    int advance = 0;
    EXPECT_FALSE(fonts.GetAdvance(id, PLFN_Fonts::ePlain, char16_t(0xE000), advance));
    EXPECT_FALSE(fonts.GetAdvance(99999, PLFN_Fonts::ePlain, u'a', advance));
    PLFN_Fonts::Style s = PLFN_Fonts::eBold;
    EXPECT_FALSE(fonts.Substitute(99999, s));
}

// Both functions are static, so this case does without the fixture and its DejaVu lookup.
TEST(PLFN_Fonts, a_family_fontconfig_does_not_have_gives_no_file)
{
    EXPECT_TRUE(PLFN_Fonts::FileOfFamily(QStringLiteral("No Such Family Celvane")).isEmpty());
    EXPECT_TRUE(PLFN_Fonts::AddFontFile(QStringLiteral("/nonexistent/font.ttf")).isEmpty());
}

namespace fonts_test {

struct StyleCase
{
    // Becomes the end of the test's name, so it must be unique in the table and hold only letters,
    // digits and underscores.
    char const* name;
    char const* style;
    bool bold;
    bool italic;
    char const* extra;
};

const StyleCase kStyleCases[] = {
    {"regular", "Regular", false, false, ""},
    {"normal", "Normal", false, false, ""},
    {"plain", "Plain", false, false, ""},
    {"fontconfig_book", "Book", false, false, ""},
    {"fontconfig_roman", "Roman", false, false, ""},
    {"bold", "Bold", true, false, ""},
    {"italic", "Italic", false, true, ""},
    {"oblique_is_italic", "Oblique", false, true, ""},
    {"bold_italic", "Bold Italic", true, true, ""},
    {"bold_oblique", "Bold Oblique", true, true, ""},
    {"bold_condensed", "Bold Condensed", true, false, "condensed"},
    {"condensed_bold_oblique", "Condensed Bold Oblique", true, true, "condensed"},
    {"extralight", "ExtraLight", false, false, "extralight"},
    {"two_extra_words", "Semi Condensed Italic", false, true, "semi condensed"},
    {"empty", "", false, false, ""},
};

struct StyleWords : ::testing::TestWithParam<StyleCase>
{};

} // namespace fonts_test

TEST_P(StyleWords, read_as_bold_italic_and_extra_words)
{
    StyleCase const& c = GetParam();
    // The qualifier is needed: inside this test, StyleWords alone means the fixture.
    const PLFN_Fonts::StyleWords words = PLFN_Fonts::ParseStyle(QString::fromLatin1(c.style));
    EXPECT_EQ(words.bold, c.bold);
    EXPECT_EQ(words.italic, c.italic);
    EXPECT_EQ(words.extra, QString::fromLatin1(c.extra));
}

INSTANTIATE_TEST_SUITE_P(Fontconfig, StyleWords, ::testing::ValuesIn(kStyleCases),
                         [](auto const& info) { return std::string(info.param.name); });

TEST_F(DejaVu, the_list_holds_faces_once_each_and_no_alias)
{
    const std::vector<std::pair<QString, unsigned>> families = fonts.Families();
    std::map<QString, int> seen;
    for (auto const& [name, familyId] : families) {
        ++seen[name];
        EXPECT_FALSE(name.isEmpty());
        EXPECT_FALSE(name.startsWith(QLatin1Char('.'))) << name.toStdString();
        EXPECT_FALSE(name.contains(QLatin1Char('['))) << "a foundry duplicate: " << name.toStdString();
        // Whole names are compared, so "DejaVu Sans" passes although it ends in an alias.
        for (char const* alias : {"Sans Serif", "Serif", "Monospace", "Sans", "Mono"})
            EXPECT_NE(name, QString::fromLatin1(alias)) << "fontconfig's alias is no face";
        QString back;
        ASSERT_TRUE(fonts.FamilyName(familyId, back));
        EXPECT_EQ(back, name);
    }
    for (auto const& [name, count] : seen)
        EXPECT_EQ(count, 1) << name.toStdString();
    EXPECT_EQ(seen.count(QStringLiteral("DejaVu Sans")), 1u);

    // With fonts-dejavu-extra, the condensed faces, which fontconfig names
    // "DejaVu Sans" first and styles "Condensed ...", make a family of
    // their own under the extra word, in its four styles.
    const QString folder = QFileInfo(PLFN_Fonts::FileOfFamily(QStringLiteral("DejaVu Sans"))).absolutePath();
    // Returns rather than skips, so the checks on the list above still count when the condensed
    // faces are not installed.
    if (!QFileInfo::exists(folder + QStringLiteral("/DejaVuSansCondensed-BoldOblique.ttf")))
        return;
    unsigned condensed = 0;
    ASSERT_TRUE(fonts.FindFamily(QStringLiteral("DejaVu Sans condensed"), true, condensed));
    EXPECT_NE(condensed, id);
    for (auto style : {PLFN_Fonts::ePlain, PLFN_Fonts::eBold, PLFN_Fonts::eItalic, PLFN_Fonts::eBoldItalic})
        EXPECT_TRUE(fonts.HasStyle(condensed, style)) << style;
    unsigned other = 0;
    // The case-sensitive search matters: this name differs from the listed "DejaVu Sans condensed"
    // only in its capital C.
    EXPECT_FALSE(fonts.FindFamily(QStringLiteral("DejaVu Sans Condensed"), true, other))
        << "fontconfig's second name is not listed";
    int plain = 0;
    int narrow = 0;
    ASSERT_TRUE(fonts.GetAdvance(id, PLFN_Fonts::ePlain, u'm', plain));
    ASSERT_TRUE(fonts.GetAdvance(condensed, PLFN_Fonts::ePlain, u'm', narrow));
    EXPECT_LT(narrow, plain) << "read from the condensed file";
}

TEST_F(DejaVu, the_test_programs_fontconfig_lists_the_dejavu_folder_only)
{
    if (!CvnTestFonts::OnlyDejaVu())
        GTEST_SKIP() << "FONTCONFIG_FILE set from outside, or no DejaVu folder";
    const QByteArray conf = qgetenv("FONTCONFIG_FILE");
    EXPECT_TRUE(conf.endsWith("/fonts.conf")) << conf.constData();
    // The space after DejaVu is part of the prefix, so a family named just "DejaVu" would fail.
    for (auto const& [name, familyId] : fonts.Families())
        EXPECT_TRUE(name.startsWith(QStringLiteral("DejaVu "))) << name.toStdString();
    const QString file = PLFN_Fonts::FileOfFamily(QStringLiteral("DejaVu Sans"));
    EXPECT_TRUE(file.startsWith(QStringLiteral("/usr/share/fonts/truetype/dejavu/"))) << file.toStdString();
}
