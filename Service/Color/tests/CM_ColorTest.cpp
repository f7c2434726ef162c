/*
 * Checks a colour that keeps one list of markers per style: how it is evaluated at a position,
 * edited, copied, stored and tied to a shader on the canvas. Small builders make colours with
 * known markers, and helpers turn a colour's state into plain vectors that can be compared whole.
 * The stored-form tests join named pieces of bytes, so that an older version differs from the
 * current one by a piece left out or replaced. The canvas tests use a fixture's register and
 * framework, and take them away for a while to see what a colour does without them.
 */
#include "Service/Color/CM_Color.h"

#include "ColorTestSupport.h"
#include "Service/Canvas/VS_RGBA.h"
#include "Service/Color/CM_ColorMap.h"
#include "Service/Color/CM_RgbaStream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <list>
#include <vector>

namespace {



// Gives the positions in the order in which the colour holds them, without sorting, so a test also
// sees whether the colour keeps its markers in order.
std::vector<double> Positions(CM_Color const& color, CM_StyleId const& style)
{
    std::vector<double> out;
    for (auto it = color.Begin(style), end = color.End(style); it != end; ++it)
        out.push_back((*it).m_position);
    return out;
}

// Ids tell apart markers that share a position, which Positions cannot do.
std::vector<int> MarkerIds(CM_Color const& color, CM_StyleId const& style)
{
    std::vector<int> out;
    for (auto it = color.Begin(style), end = color.End(style); it != end; ++it)
        out.push_back((*it).m_markerId);
    return out;
}

// The expectations list the styles in ascending order, whatever the order in which they were
// added.
std::vector<std::int64_t> StylesOf(CM_Color const& color)
{
    std::vector<std::int64_t> out;
    for (auto const& [style, markers] : color.GetVersions())
        out.push_back(style.GetValue());
    return out;
}

// A gradient colour with one marker per value, under style.
std::unique_ptr<CM_Color> Gradient(CM_StyleId const& style, std::vector<std::pair<double, CM_Rgba>> const& markers)
{
    auto color = std::make_unique<CM_Color>(style, UT_String("G"), CM_Color::eLinearGradient, 1, true);
    // For a gradient each call adds one marker, and the ids run 1, 2, 3 in the order of the list
    // given here, not of the positions.
    for (auto const& [position, value] : markers)
        color->AddColorMarker(style, CM_GradientData(position, value));
    return color;
}

// A colour with one marker of the given colour under each style.
std::unique_ptr<CM_Color> Versions(std::vector<std::pair<std::int64_t, unsigned char>> const& versions)
{
    // Takes the first entry's style for construction, so versions must not be empty.
    auto color =
        std::make_unique<CM_Color>(Style(versions[0].first), UT_String("V"), CM_Color::eLinearGradient, 1, true);
    // The versions differ only in red, which is enough for a test to tell which one ended up under
    // which style.
    for (auto const& [style, red] : versions)
        color->AddColorMarker(Style(style), CM_GradientData(0.0, CM_Rgba(red, 0, 0, 255)));
    return color;
}

// The solid colour "Red" of the stored-form examples: one marker (0.0, red,
// id 1) under style 7, colour id 16.
std::unique_ptr<CM_Color> GoldenRed()
{
    auto color = Gradient(Style(7), {{0.0, kRed}});
    color->SetName(UT_String("Red"));
    color->SetColorId(CM_ColorId_t(16));
    // Comes after the marker was added. Adding to a colour that is already solid makes two
    // markers, as a later test shows, but the stored example has exactly one.
    color->ChangeColorType(CM_Color::eSolid);
    return color;
}

// The four pieces follow each other in the order head, map, markers, name. Version 54 puts other
// bytes in place of kRedMap, and that is why it stands alone.
Bytes const kRedHead = Hex("79 00  00 00 00 00");
Bytes const kRedMap = Hex("01 00 00 00  07 00 00 00 00 00 00 00");
Bytes const kRedMarkers = Hex("01 00 00 00  00 00 00 00 00 00 00 00  FF 00 00 FF  01 00 00 00");
Bytes const kRedName = Hex("03 00 00 00 52 00 65 00 64 00  10 00 00 00 00 00 00 00");

} // namespace

TEST(CM_ColorId_t, orders_as_signed_64_bit_numbers_and_defaults_to_no_id)
{
    // The top bit is set, so the number is negative and sorts below the others, although as an
    // unsigned number it would be the largest of the three.
    const CM_ColorId_t negativeHigh(std::int64_t(0x8000000000000001ull));
    const CM_ColorId_t positiveHigh(std::int64_t(0x0000000100000000ll));
    // This is 4294967295, exactly one less than positiveHigh.
    const CM_ColorId_t bigLow(std::int64_t(0x00000000FFFFFFFFll));
    EXPECT_LT(negativeHigh, positiveHigh);
    EXPECT_LT(negativeHigh, bigLow);
    EXPECT_LT(bigLow, positiveHigh) << "the low word compares unsigned";
    // -1 stands for no id.
    EXPECT_EQ(CM_ColorId_t().GetValue(), -1);
    EXPECT_EQ(negativeHigh.GetHigh(), std::int32_t(0x80000000));
    // Two default style ids are never equal, so a default one cannot serve as a "no style" value
    // to compare with.
    EXPECT_NE(CM_StyleId(), CM_StyleId()) << "a default style id is a new one";
    EXPECT_EQ(CM_StyleId::FromNumber(3).GetValue(), 3);

    DB_MemFile mem;
    CPersistentStore store(&mem, false);
    store << CM_ColorId_t(16) << CM_Rgba(1, 2, 3, 4);
    // The id takes eight bytes with the lowest first, and the colour follows directly as red,
    // green, blue, alpha.
    EXPECT_EQ(BytesOf(mem), Hex("10 00 00 00 00 00 00 00  01 02 03 04"));
    const VS_RGBA canvas = CM_Rgba(1, 2, 3, 4);
    // Red 1 lands in the lowest byte and alpha 4 in the highest.
    EXPECT_EQ(canvas.Packed(), 0x04030201u);
}

TEST(CM_ColorVersion, style_operations_keep_at_least_one_version)
{
    // A version is written as a pair of style and red value, before and after the operation. The
    // operation is a plain function pointer, so the lambdas can capture nothing.
    struct Case
    {
        const char* name;
        std::vector<std::pair<std::int64_t, unsigned char>> versions;
        void (*apply)(CM_Color&);
        std::vector<std::pair<std::int64_t, unsigned char>> expected;
    };
    const std::vector<Case> cases = {
        {"removing the single version changes nothing",
         {{5, 10}},
         [](CM_Color& c) { c.RemoveVersion(Style(5)); },
         {{5, 10}}},
        {"removing one of two versions", {{5, 10}, {6, 20}}, [](CM_Color& c) { c.RemoveVersion(Style(5)); }, {{6, 20}}},
        {"removing a style without a version is ignored",
         {{5, 10}, {6, 20}},
         [](CM_Color& c) { c.RemoveVersion(Style(9)); },
         {{5, 10}, {6, 20}}},
        {"changing a style moves its version",
         {{5, 10}, {6, 20}},
         [](CM_Color& c) { c.ChangeStyle(Style(5), Style(7)); },
         {{6, 20}, {7, 10}}},
        {"changing onto an existing version only removes the source",
         {{5, 10}, {6, 20}},
         [](CM_Color& c) { c.ChangeStyle(Style(5), Style(6)); },
         {{6, 20}}},
        {"changing the single version renames it",
         {{5, 10}},
         [](CM_Color& c) { c.ChangeStyle(Style(5), Style(8)); },
         {{8, 10}}},
        {"changing a missing style does nothing",
         {{5, 10}},
         [](CM_Color& c) { c.ChangeStyle(Style(9), Style(8)); },
         {{5, 10}}},
        {"duplicating copies the version",
         {{5, 10}},
         [](CM_Color& c) { c.DuplicateStyle(Style(5), Style(6)); },
         {{5, 10}, {6, 10}}},
        {"duplicating onto an existing version does nothing",
         {{5, 10}, {6, 20}},
         [](CM_Color& c) { c.DuplicateStyle(Style(5), Style(6)); },
         {{5, 10}, {6, 20}}},
        {"keeping one style",
         {{5, 10}, {6, 20}, {7, 30}},
         [](CM_Color& c) { c.RemoveValuesExcept(Style(6)); },
         {{6, 20}}},
        {"keeping a missing style does nothing",
         {{5, 10}, {6, 20}},
         [](CM_Color& c) { c.RemoveValuesExcept(Style(9)); },
         {{5, 10}, {6, 20}}},
        {"a list naming one style twice keeps one version",
         {{5, 10}, {6, 20}, {7, 30}},
         [](CM_Color& c) {
             // The explicit std::list selects the overload for several styles. The order 7, 5, 7
             // has no effect on the result, which lists style 5 first.
             c.RemoveValuesExcept(std::list<CM_StyleId>{Style(7), Style(5), Style(7)});
         },
         {{5, 10}, {7, 30}}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh colour, so none sees the changes of another.
        auto color = Versions(c.versions);
        c.apply(*color);
        std::vector<std::pair<std::int64_t, unsigned char>> got;
        // A version without markers is noted as 0, a red that no case uses, so it shows up as a
        // difference and markers[0] is not read from an empty list.
        for (auto const& [style, markers] : color->GetVersions())
            got.emplace_back(style.GetValue(), markers.empty() ? 0 : markers[0].m_color.m_red);
        EXPECT_EQ(got, c.expected);
    }
}

TEST(CM_ColorVersion, copying_all_versions_leaves_name_id_and_flag)
{
    auto source = Versions({{5, 10}, {6, 20}});
    auto target = Versions({{9, 90}});
    target->SetName(UT_String("Kept"));
    // The source keeps the true it was made with, so a flag copied along by mistake would show.
    target->SetDeformable(false);
    target->CopyAllVersion(*source);
    // The target's own style 9 is gone: the versions are replaced, not merged.
    EXPECT_EQ(StylesOf(*target), (std::vector<std::int64_t>{5, 6}));
    EXPECT_EQ(target->GetName(), UT_String("Kept"));
    EXPECT_FALSE(target->IsDeformable());
}

TEST(CM_ColorMap, enters_a_colour_once_and_removes_it_without_deleting_it)
{
    // Both colours live on the stack, so a map that deleted what it gives up would break the test.
    CM_Color a(Style(1), UT_String("a"), CM_Color::eSolid, 10, true);
    CM_Color twin(Style(1), UT_String("twin"), CM_Color::eSolid, 10, true);
    CM_ColorMap map;
    EXPECT_TRUE(map.AddColor(&a));
    // The twin is another object with another name but the same id 10, and the id decides.
    EXPECT_FALSE(map.AddColor(&twin));
    EXPECT_EQ(map.Find(CM_ColorId_t(10)), &a);
    EXPECT_EQ(map.RemoveColor(&twin), 1u);
    EXPECT_EQ(map.RemoveColor(&a), 0u);
    EXPECT_EQ(map.Find(CM_ColorId_t(10)), nullptr);
}

TEST(CM_Color, evaluates_a_gradient_at_and_between_its_markers_and_beyond_the_ends)
{
    const CM_StyleId s = Style(1);
    auto color = Gradient(s, {{0.2, kBlack}, {0.8, kWhite}});
    struct Case
    {
        double x;
        CM_Rgba expected;
    };
    // Up to the first marker its colour holds, and from the last marker on the last one's. In
    // between the channels are interpolated and cut to whole numbers: 0.5 lies halfway from 0.2 to
    // 0.8, and 255 * 0.5 = 127.5 gives 127.
    for (Case const& c : {Case{-0.1, kBlack}, Case{0.1, kBlack}, Case{0.2, kBlack}, Case{0.5, {127, 127, 127, 255}},
                          Case{0.8, kWhite}, Case{0.9, kWhite}, Case{1.5, kWhite}}) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(color->GetColor(s, c.x), c.expected);
    }
    EXPECT_EQ(color->GetColor(s), kBlack) << "the first marker";

    auto fromZero = Gradient(s, {{0.0, kRed}, {1.0, kBlack}});
    EXPECT_EQ(fromZero->GetColor(s, 0.0), kRed);
    // A quarter of the way from red to black leaves 255 * 0.75 = 191.25, cut to 191.
    EXPECT_EQ(fromZero->GetColor(s, 0.25), CM_Rgba(191, 0, 0, 255));
}

// Swatches ask for many positions at once; each answer is GetColor's.
TEST(CM_Color, many_positions_at_once_answer_as_one_at_a_time)
{
    const CM_StyleId s = Style(1);
    auto color = Gradient(s, {{0.2, kBlack}, {0.4, kRed}, {0.4, kWhite}, {0.8, CM_Rgba(10, 200, 30, 90)}});
    // The positions lie before the first marker, on markers, between them and past the end. They
    // include 0.4, where two markers meet.
    const std::vector<double> positions = {-0.1, 0.0, 0.2, 0.3, 0.4, 0.55, 0.8, 0.95, 1.0, 1.5};
    std::vector<CM_Rgba> many(positions.size());
    // Writes one colour per position into the caller's array, which must have room for as many as
    // the count says.
    color->GetColors(s, positions.data(), positions.size(), many.data());
    for (std::size_t i = 0; i < positions.size(); ++i)
        EXPECT_EQ(many[i], color->GetColor(s, positions[i])) << positions[i];
    CM_Color empty(s, UT_String("c"), CM_Color::eLinearGradient, 1, true);
    // With no markers at all each position reads as opaque black.
    empty.GetColors(s, positions.data(), 2, many.data());
    EXPECT_EQ(many[0], kBlack);
    EXPECT_EQ(many[1], kBlack);
}

TEST(CM_Color, takes_the_last_of_markers_at_one_position_with_no_interpolation)
{
    const CM_StyleId s = Style(1);
    auto color = Gradient(s, {{0.4, kRed}, {0.4, kWhite}, {1.0, kBlack}});
    EXPECT_EQ(color->GetColor(s, 0.4), kWhite);
    // 0.7 is halfway from 0.4 to 1.0. The blend starts from white, the later of the two markers at
    // 0.4; from red, green and blue would be 0.
    EXPECT_EQ(color->GetColor(s, 0.7), CM_Rgba(127, 127, 127, 255));
    auto twoAtOnePlace = Gradient(s, {{0.4, kRed}, {0.4, kWhite}});
    // The distance between the two markers is zero, so there is nothing to interpolate over and
    // the later one is taken outright.
    EXPECT_EQ(twoAtOnePlace->GetColor(s, 0.4), kWhite);
    // Before the first position it is the first marker that counts, so red shows here and white
    // from 0.4 on.
    EXPECT_EQ(twoAtOnePlace->GetColor(s, 0.3), kRed);
}

TEST(CM_Color, reads_an_empty_or_missing_version_as_opaque_black_and_unknown_markers_as_default)
{
    CM_Color color(Style(1), UT_String("c"), CM_Color::eRadialGradient, 1, true);
    EXPECT_EQ(color.GetColor(Style(1), 0.5), kBlack);
    EXPECT_EQ(color.GetColor(Style(2)), kBlack);
    EXPECT_TRUE(color.IsOpaque(Style(2)));
    EXPECT_EQ(color.Size(Style(2)), 0u);
    // The look-ups for style 2 above must not have entered a version for it, as this would change
    // what is stored.
    EXPECT_FALSE(color.HasVersion(Style(2))) << "const reads create nothing";
    const CM_GradientData missing = color.GetColorMarker(Style(1), 42);
    // Marker ids start at 1, so 0 tells the caller that no marker with the wanted id was found.
    EXPECT_EQ(missing.m_markerId, 0);
    EXPECT_EQ(missing.m_color, kBlack);
    // Modifying needs a marker that is already there. It must not add one, as the size check below
    // confirms.
    color.ModifyColorMarker(Style(1), CM_GradientData(0.5, kRed), false);
    // Removing an unknown marker returns the end iterator.
    EXPECT_TRUE(color.RemoveColorMarker(Style(1), 42) == color.End(Style(1)));
    EXPECT_EQ(color.Size(Style(1)), 0u);
}

TEST(CM_Color, adds_markers_by_position_for_gradients_and_in_pairs_for_solids)
{
    const CM_StyleId s = Style(1);
    CM_Color solid(s, UT_String("s"), CM_Color::eSolid, 1, true);
    // The first marker added to a solid colour brings a second one at 1.0 with the same value. The
    // id returned is that of the second.
    EXPECT_EQ(solid.AddColorMarker(s, CM_GradientData(0.3, kRed)), 2);
    EXPECT_EQ(Positions(solid, s), (std::vector<double>{0.3, 1.0}));
    EXPECT_EQ(MarkerIds(solid, s), (std::vector<int>{1, 2}));
    EXPECT_EQ(solid.GetColorMarker(s, 2).m_color, kRed);

    CM_Color gradient(s, UT_String("g"), CM_Color::eLinearGradient, 1, true);
    EXPECT_EQ(gradient.AddColorMarker(s, CM_GradientData(0.5, kRed)), 1);
    gradient.AddColorMarker(s, CM_GradientData(0.2, kRed));
    gradient.AddColorMarker(s, CM_GradientData(0.5, kRed));
    // The list stays sorted by position, and a new marker goes behind those already at the same
    // place: the third one, at 0.5, follows marker 1.
    EXPECT_EQ(Positions(gradient, s), (std::vector<double>{0.2, 0.5, 0.5}));
    EXPECT_EQ(MarkerIds(gradient, s), (std::vector<int>{2, 1, 3}));

    gradient.RemoveColorMarker(s, 1);
    EXPECT_EQ(MarkerIds(gradient, s), (std::vector<int>{2, 3}));
    // The id is 4 although marker 1 was removed and style 9 is new: ids are counted for the whole
    // colour, not per style, and are not used again.
    EXPECT_EQ(gradient.AddColorMarker(Style(9), CM_GradientData(0.1, kRed)), 4) << "a new style gets a version";
    EXPECT_TRUE(gradient.HasVersion(Style(9)));
}

TEST(CM_Color, re_sorts_its_markers_only_when_one_moves)
{
    const CM_StyleId s = Style(1);
    auto color = Gradient(s, {{0.2, kRed}, {0.5, kWhite}, {0.8, kBlack}});
    // This is a copy, so a change to it reaches the colour only through ModifyColorMarker.
    CM_GradientData second = color->GetColorMarker(s, 2);
    second.m_color = kRed;
    color->ModifyColorMarker(s, second, true);
    EXPECT_EQ(MarkerIds(*color, s), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(color->GetColor(s, 0.5), kRed);

    // Moves marker 2 from 0.5 past marker 3 at 0.8, so the two have to change places for the list
    // to stay sorted.
    second.m_position = 0.9;
    color->ModifyColorMarker(s, second, false);
    EXPECT_EQ(MarkerIds(*color, s), (std::vector<int>{1, 3, 2}));
    EXPECT_EQ(Positions(*color, s), (std::vector<double>{0.2, 0.8, 0.9}));
}

TEST(CM_Color, copies_carry_type_counter_and_flag_but_not_name_id_or_corrections)
{
    const CM_StyleId s = Style(1);
    auto source = Gradient(s, {{0.2, kRed}, {0.8, kWhite}});
    source->SetDeformable(false);
    source->GetCorrectionTable()[0.5f] = CM_ColorId_t(77);

    CM_Color target(Style(2), UT_String("t"), CM_Color::eSolid, 5, true);
    // Differs from the source in style, type, name, id and flag, so each check below can tell a
    // copied property from a kept one.
    target.ModifyColor(Style(2), s, *source);
    // The source's version under style 1 arrives under the target's style 2.
    EXPECT_EQ(Positions(target, Style(2)), (std::vector<double>{0.2, 0.8}));
    EXPECT_EQ(target.GetColorType(), CM_Color::eLinearGradient);
    // The copied markers have the ids 1 and 2. The counter has to come along, or new markers could
    // repeat them.
    EXPECT_EQ(target.GetMarkerCounter(), 3);
    EXPECT_FALSE(target.IsDeformable());
    EXPECT_EQ(target.GetName(), UT_String("t"));
    EXPECT_EQ(target.GetColorId(), CM_ColorId_t(5));
    CM_ColorId_t found;
    // Corrections stay with the source, where the same look-up still succeeds.
    EXPECT_FALSE(target.FindCorrection(0.5f, found));
    EXPECT_TRUE(source->FindCorrection(0.5f, found));
    EXPECT_EQ(found, CM_ColorId_t(77));

    CM_Color values(Style(3), UT_String("v"), CM_Color::eRadialGradient, 6, true);
    // CopyValues takes over the versions under the source's own styles but, unlike ModifyColor,
    // leaves the type and the deformable flag alone.
    values.CopyValues(*source);
    EXPECT_EQ(StylesOf(values), (std::vector<std::int64_t>{1}));
    EXPECT_EQ(values.GetColorType(), CM_Color::eRadialGradient);
    EXPECT_TRUE(values.IsDeformable());
    // The new id lies above the copied ids 1 and 2, so the counter was carried over here too.
    EXPECT_EQ(values.AddColorMarker(s, CM_GradientData(0.5, kBlack)), 4);

    // Gives the source a second style, so that the snapshot has something to leave out.
    source->AddColorMarker(Style(4), CM_GradientData(0.1, kBlack));
    CM_SingleVersionColor snapshot(*source, s);
    EXPECT_EQ(StylesOf(snapshot.GetColor()), (std::vector<std::int64_t>{1}));
    EXPECT_EQ(snapshot.GetColor().GetColor(s, 0.5), source->GetColor(s, 0.5));
    // The snapshot is a colour in its own right, with an id of its own.
    EXPECT_NE(snapshot.GetColor().GetColorId(), source->GetColorId());
}

TEST(CM_Color, is_opaque_when_every_marker_of_the_style_is)
{
    const CM_StyleId s = Style(1);
    // An alpha of 254, one below the full 255, is enough to make the style not opaque.
    auto color = Gradient(s, {{0.2, kRed}, {0.8, CM_Rgba(0, 0, 0, 254)}});
    EXPECT_FALSE(color->IsOpaque(s));
    color->AddColorMarker(Style(2), CM_GradientData(0.2, kRed));
    // The answer is given per style: the translucent marker under style 1 does not count for style
    // 2.
    EXPECT_TRUE(color->IsOpaque(Style(2)));
    EXPECT_EQ(color->GetKindOfColor(), 0);
    EXPECT_FALSE(color->IsCorrection());
}

TEST(CM_Color, stores_the_golden_form_and_reads_every_older_one)
{
    const Bytes v76 = kRedHead + kRedMap + kRedMarkers + kRedName + Hex("01  00 00 00 00");
    // 6 bytes of head, 12 of map, 20 of markers, 18 of name and id, and 5 at the end. This guards
    // the pieces themselves before anything is compared with them.
    ASSERT_EQ(v76.size(), 61u);
    EXPECT_EQ(StoreTyped(*GoldenRed()), v76);

    struct Case
    {
        const char* name;
        int version;
        Bytes bytes;
        std::int64_t style;
    };
    const std::vector<Case> cases = {
        {"current", 76, v76, 7},
        {"no deformable flag before 65", 64, kRedHead + kRedMap + kRedMarkers + kRedName + Hex("00 00 00 00"), 7},
        {"no correction table before 57", 56, kRedHead + kRedMap + kRedMarkers + kRedName, 7},
        {"style number and per-style list before 55", 54,
         kRedHead + Hex("07 00 00 00  01 00 00 00") + kRedMarkers + kRedName, 0},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        auto color = LoadTyped<CM_Color>(c.bytes, {c.version});
        ASSERT_TRUE(color);
        EXPECT_EQ(StylesOf(*color), (std::vector<std::int64_t>{c.style}));
        EXPECT_EQ(color->GetColor(Style(c.style)), kRed);
        EXPECT_EQ(color->GetName(), UT_String("Red"));
        EXPECT_EQ(color->GetColorId(), CM_ColorId_t(16));
        // Only the current form stores this flag; a colour read from an older one counts as
        // deformable.
        EXPECT_TRUE(color->IsDeformable());
        EXPECT_EQ(color->GetColorType(), CM_Color::eSolid);
        // The single marker has id 1, so the counter stands one above it.
        EXPECT_EQ(color->GetMarkerCounter(), 2);
        // A colour of version 54 is read under style 0, and its old number 7 is kept apart in
        // GetLegacyStyle, so storing it would not give the current bytes. The other older forms do
        // give them, with the parts they lack filled in by defaults.
        if (c.version == 54)
            EXPECT_EQ(color->GetLegacyStyle().GetValue(), 7);
        else
            EXPECT_EQ(StoreTyped(*color), v76);
        ExpectEveryCutFails<CM_Color>(c.bytes, {c.version});
    }
}

TEST(CM_Color, loading_raises_the_marker_counter_past_every_marker_and_reads_the_table)
{
    const Bytes bytes = Hex("79 00  01 00 00 00  02 00 00 00")
                        + Hex("01 00 00 00 00 00 00 00  01 00 00 00  00 00 00 00 00 00 00 00 00 00 00 FF 04 00 00 00")
                        + Hex("02 00 00 00 00 00 00 00  01 00 00 00  00 00 00 00 00 00 F0 3F 00 00 00 FF 09 00 00 00")
                        + Hex("00 00 00 00  10 00 00 00 00 00 00 00  00")
                        + Hex("02 00 00 00  00 00 00 3F 05 00 00 00 00 00 00 00  00 00 80 3F 06 00 00 00 00 00 00 00");
    auto color = LoadTyped<CM_Color>(bytes);
    ASSERT_TRUE(color);
    // The highest marker id read is 9, under the second style, so the counter has to look at every
    // version and not only the first. It becomes 10, and the next marker gets 11.
    EXPECT_EQ(color->GetMarkerCounter(), 10);
    EXPECT_EQ(color->AddColorMarker(Style(1), CM_GradientData(0.5, kRed)), 11);
    // Here the flag is stored as 0, so this is a value read from the data and not the default for
    // older versions.
    EXPECT_FALSE(color->IsDeformable());
    CM_ColorId_t id;
    ASSERT_TRUE(color->FindCorrection(1.0f, id));
    EXPECT_EQ(id, CM_ColorId_t(6));
    EXPECT_EQ(color->GetColorType(), CM_Color::eLinearGradient);
}

TEST(CM_Color, refuses_counts_beyond_the_data_and_unknown_types)
{
    // A marker count of 0x7FFFFFFF with 10 bytes behind it.
    const Bytes hugeMarkers = kRedHead + kRedMap + Hex("FF FF FF 7F") + Bytes(10, 0);
    // A count must be checked against the bytes that are left before anything is sized by it. The
    // failure then is the stream's own exception, which callers expect from damaged data.
    EXPECT_THROW(LoadTyped<CM_Color>(hugeMarkers), DB_Exception);
    const Bytes hugeStyles = kRedHead + Hex("FF FF FF FF") + Bytes(10, 0);
    EXPECT_THROW(LoadTyped<CM_Color>(hugeStyles), DB_Exception);
    const Bytes hugeTable = kRedHead + kRedMap + kRedMarkers + kRedName + Hex("01  FF FF FF 7F") + Bytes(10, 0);
    EXPECT_THROW(LoadTyped<CM_Color>(hugeTable), DB_Exception);
    // All bits of the count are set, which is -1 as a signed number, and no entries follow.
    const Bytes negativeTable = kRedHead + kRedMap + kRedMarkers + kRedName + Hex("01  FF FF FF FF");
    EXPECT_THROW(LoadTyped<CM_Color>(negativeTable), DB_Exception);
    // Only the type differs from the valid bytes, 3 in place of 0, so the exception can have no
    // other cause.
    const Bytes badType = Hex("79 00  03 00 00 00") + kRedMap + kRedMarkers + kRedName + Hex("01  00 00 00 00");
    EXPECT_THROW(LoadTyped<CM_Color>(badType), DB_Exception);
}

using CM_ColorCanvasObjects = CanvasFixture;

TEST_F(CM_ColorCanvasObjects, a_colour_keeps_a_gradient_shader_from_construction_to_destruction)
{
    // Declared outside the block so that the id can still be looked up after the colour is gone.
    VS_CanvasObjId id{};
    {
        CM_Color color(Style(1), UT_String("c"), CM_Color::eSolid, 1, true);
        id = color.GetCanvasObjId();
        // Constructing the colour was enough to have its shader made; nothing has been drawn or
        // looked up yet.
        ASSERT_EQ(framework.gradients.size(), 1u);
        EXPECT_EQ(framework.gradients[0], &color);
        VS_GradientShader* shader = ShaderOf<VS_GradientShader>(id);
        ASSERT_NE(shader, nullptr);
        EXPECT_EQ(shader->GetColor(), &color);

        color.ChangeColorType(CM_Color::eLinearGradient);
        // ChangeColorType has to pass the new type on to the existing shader, which keeps its own
        // m_linear.
        EXPECT_TRUE(shader->m_linear);
        color.ChangeColorType(CM_Color::eRadialGradient);
        EXPECT_FALSE(shader->m_linear);
        EXPECT_EQ(color.GetColorType(), CM_Color::eRadialGradient);

        CM_Color other;
        // Even a default colour has a canvas id of its own, so two colours never share a shader.
        EXPECT_NE(other.GetCanvasObjId(), id);
    }
    // The shader points back at its colour, so it must not be found any more once the colour is
    // destroyed.
    EXPECT_EQ(ShaderOf<VS_GradientShader>(id), nullptr);
    EXPECT_TRUE(VS_CanvasObjManager::Instance()->GetCanvasObj(id, 0.0f, 2.0f).IsEmpty());
}

TEST_F(CM_ColorCanvasObjects, a_colour_made_before_the_register_or_the_back_end_gets_its_shader_at_first_look_up)
{
    struct Case
    {
        const char* name;
        bool registerFirst;
        bool frameworkFirst;
    };
    // The flags say what is in place when the colour is made: in the first case neither the
    // register nor the framework, in the second only the register.
    const Case cases[] = {
        {"before the register", false, false},
        {"before the back-end", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one framework, so the shaders noted by the case before have to be
        // cleared for the counts to hold.
        framework.gradients.clear();
        // Keeps the register so that it can be put back after the colour was made without it.
        VS_CanvasObjRegisterIntrf* reg = VS_CanvasObjRegisterIntrf::_instance;
        if (!c.registerFirst)
            VS_CanvasObjRegisterIntrf::_instance = nullptr;
        if (!c.frameworkFirst)
            VS_Framework::m_pInst = nullptr;
        CM_Color color(Style(1), UT_String("early"), CM_Color::eLinearGradient, 1, true);
        const VS_CanvasObjId id = color.GetCanvasObjId();
        EXPECT_TRUE(framework.gradients.empty());
        // A look-up while the back-end is away gives nothing, and must not spoil the later look-up
        // that succeeds.
        EXPECT_EQ(ShaderOf<VS_GradientShader>(id), nullptr) << "nothing to make it with yet";

        VS_CanvasObjRegisterIntrf::_instance = reg;
        VS_Framework::m_pInst = &framework;
        // The constructor ran long ago, so it is this look-up that makes the shader, from the id
        // alone.
        VS_GradientShader* shader = ShaderOf<VS_GradientShader>(id);
        ASSERT_NE(shader, nullptr);
        EXPECT_EQ(shader->GetColor(), &color);
        // The type given at construction reaches the shader although that is made later.
        EXPECT_TRUE(shader->m_linear);
        // Made once, then found.
        EXPECT_EQ(ShaderOf<VS_GradientShader>(id), shader);
        EXPECT_EQ(framework.gradients.size(), 1u);
        // Only colours: an id nobody registered stays empty.
        EXPECT_EQ(ShaderOf<VS_GradientShader>(VS_CanvasObjIdFriend::GetUniqueId()), nullptr);
    }
}

TEST_F(CM_ColorCanvasObjects, settings_for_an_id_without_a_shader_change_nothing)
{
    VS_Framework::m_pInst = nullptr;
    CM_Color color(Style(1), UT_String("c"), CM_Color::eSolid, 1, true);
    EXPECT_EQ(ShaderOf<VS_GradientShader>(color.GetCanvasObjId()), nullptr);
    // There is no shader to tell, but the colour's own type must change all the same.
    color.ChangeColorType(CM_Color::eLinearGradient);
    VS_CanvasObjRegisterIntrf::_instance->SetTile(color.GetCanvasObjId(), true);
    // This id belongs to no colour at all, while the one above belongs to a colour without a
    // shader. Both calls have to be ignored quietly.
    VS_CanvasObjRegisterIntrf::_instance->SetDeformable(VS_CanvasObjIdFriend::GetUniqueId(), false);
    EXPECT_EQ(color.GetColorType(), CM_Color::eLinearGradient);
}
