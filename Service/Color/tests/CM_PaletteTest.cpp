/*
 * Exercises palettes in memory: creation, default colours, style handling, colour order and
 * lookup, copying and tinting. The helpers build solid colours from pairs of style id and red
 * value, and flatten a palette or colour into plain vectors, so that a whole state is compared in
 * one line. Distinct red values act as markers that show which style version a value was copied
 * from. Many cases run several operations on one palette, so later expectations depend on the
 * earlier calls.
 */
#include "Service/Color/CM_Palette.h"

#include "ColorTestSupport.h"
#include "Service/Color/CM_Color.h"
#include "Service/Color/CM_Texture.h"

#include <gtest/gtest.h>

#include <memory>

namespace {



// A solid colour whose style versions hold the given red values.
CM_Color* Solid(std::vector<std::pair<std::int64_t, unsigned char>> const& versions, std::int64_t id = -1)
{
    auto* color = new CM_Color(Style(versions[0].first), UT_String("c"), CM_Color::eSolid, id, id != -1);
    for (auto const& [style, red] : versions)
        color->AddColorMarker(Style(style), CM_GradientData(0.0, CM_Rgba(red, 0, 0, 255)));
    return color;
}

// A stand-in for a corrected colour: a colour that says it corrects another.
class Correction : public CM_Color
{
public:
    using CM_Color::CM_Color;
    bool IsCorrection() const override { return true; }
};

// Gives an empty list for null or for an object that is not a CM_Color, because the cast then
// yields null.
std::vector<std::int64_t> StylesOf(CM_BaseColorObj const* color)
{
    std::vector<std::int64_t> out;
    if (auto const* c = dynamic_cast<CM_Color const*>(color))
        for (auto const& [style, markers] : c->GetVersions())
            out.push_back(style.GetValue());
    return out;
}

std::vector<std::int64_t> StyleIds(CM_Palette const& palette)
{
    std::vector<std::int64_t> out;
    for (CM_PaletteType const& type : palette.GetTypes())
        out.push_back(type.m_styleId.GetValue());
    return out;
}

std::vector<unsigned> StyleNumbers(CM_Palette const& palette)
{
    std::vector<unsigned> out;
    for (CM_PaletteType const& type : palette.GetTypes())
        out.push_back(type.m_number);
    return out;
}

std::vector<std::int64_t> ColorIds(CM_Palette const& palette)
{
    std::vector<std::int64_t> out;
    for (CM_BaseColorObj const* color : palette)
        out.push_back(color->GetColorId().GetValue());
    return out;
}

// The argument must point to a CM_Color, as the cast result is used directly.
unsigned char RedOf(CM_BaseColorObj const* color, std::int64_t style)
{
    return dynamic_cast<CM_Color const*>(color)->GetColor(Style(style)).m_red;
}

} // namespace

TEST(CM_Palette, is_made_with_one_named_style_and_a_fresh_id)
{
    CM_Palette a(UT_String("A"), UT_String("Normal"));
    CM_Palette b(UT_String("B"), UT_String("Normal"));
    ASSERT_EQ(a.GetTypes().size(), 1u);
    EXPECT_EQ(a.GetTypes()[0].m_name, UT_String("Normal"));
    EXPECT_EQ(a.GetTypes()[0].m_number, 0u);
    EXPECT_EQ(a.GetCurrentType(), 0u);
    EXPECT_EQ(a.GetColorCount(), 0u);
    EXPECT_NE(a.GetId(), b.GetId());
    EXPECT_FALSE(a.IsHidden());
    EXPECT_TRUE(a.DoesStyleExist(UT_String("Normal")));
    // Style names are compared with case: "normal" does not match "Normal".
    EXPECT_FALSE(a.DoesStyleExist(UT_String("normal")));
}

TEST(CM_Palette, inserts_the_120_default_colours_named_and_numbered)
{
    CM_Palette palette(UT_String("P"), UT_String("S"));
    palette.InsertDefaultColor();
    ASSERT_EQ(palette.GetColorCount(), 120u);
    const CM_StyleId style = palette.GetCurrentStyleId();
    // Colour names count from 1 but the list from 0, so colour(1) reads element 0.
    auto colour = [&](std::size_t n) { return dynamic_cast<CM_Color const*>(palette.GetColorList()[n - 1]); };
    EXPECT_EQ(colour(1)->GetName(), UT_String("Colour 1"));
    EXPECT_EQ(colour(120)->GetName(), UT_String("Colour 120"));
    EXPECT_EQ(colour(2)->GetColor(style), kRed);
    EXPECT_EQ(colour(120)->GetColor(style), CM_Rgba(0x60, 0x39, 0x13, 255));
    EXPECT_EQ(colour(16)->GetColor(style), CM_Rgba(0xED, 0x1C, 0x24, 255));
    for (std::size_t n = 1; n <= 120; ++n) {
        ASSERT_EQ(colour(n)->GetColorType(), CM_Color::eSolid);
        ASSERT_EQ((*colour(n)->Begin(style)).m_position, 0.0);
        // Looking up by id has to return the very same object, which could not hold for all 120 if
        // two of them shared an id.
        ASSERT_EQ(palette.GetColor(colour(n)->GetColorId()), colour(n));
    }

    CM_Palette twice(UT_String("P"), UT_String("S"));
    twice.AddColors({kRed, kBlue});
    // The second call starts numbering at 1 again and does not merge equal colours, so four
    // entries carry only two names.
    twice.AddColors({kRed, kBlue});
    std::vector<UT_String> names;
    for (CM_BaseColorObj const* c : twice)
        names.push_back(c->GetName());
    EXPECT_EQ(names, (std::vector<UT_String>{UT_String("Colour 1"), UT_String("Colour 2"), UT_String("Colour 1"),
                                             UT_String("Colour 2")}));

    CM_Palette single(UT_String("T"), UT_String("S"));
    single.InsertTemplateDefaultColor();
    ASSERT_EQ(single.GetColorCount(), 1u);
    EXPECT_EQ(dynamic_cast<CM_Color const*>(*single.begin())->GetColor(single.GetCurrentStyleId()),
              CM_Rgba(0, 0, 0, 255));
}

TEST(CM_Palette, insertion_gives_a_colour_exactly_the_palette_styles)
{
    // Styles A = 20 and B = 30; the colour has A and X = 10, and X is the
    // lower id, so B copies X.
    auto palette = PaletteWithStyles({20, 30});
    palette->AddColor(Solid({{20, 1}, {10, 2}}, 100));
    CM_BaseColorObj const* color = palette->GetColor(CM_ColorId_t(100));
    ASSERT_NE(color, nullptr);
    EXPECT_EQ(StylesOf(color), (std::vector<std::int64_t>{20, 30}));
    EXPECT_EQ(RedOf(color, 20), 1);
    EXPECT_EQ(RedOf(color, 30), 2);

    // Inserting at begin() puts 101 ahead of 100. Style 40 is foreign to the palette, so its value
    // 7 is copied to 20 and 30 and the version for 40 goes away.
    palette->InsertColor(Solid({{40, 7}}, 101), palette->begin());
    EXPECT_EQ(ColorIds(*palette), (std::vector<std::int64_t>{101, 100}));
    EXPECT_EQ(StylesOf(palette->GetColor(CM_ColorId_t(101))), (std::vector<std::int64_t>{20, 30}));
    EXPECT_EQ(RedOf(palette->GetColor(CM_ColorId_t(101)), 30), 7) << "a single version reaches every style";
}

TEST(CM_Palette, cloning_and_removing_styles_renumber_and_keep_the_current_index_in_range)
{
    auto palette = PaletteWithStyles({20, 30}, 1);
    palette->AddColor(Solid({{20, 1}, {30, 2}}, 100));
    // Has a value for style 20 only; insertion copies the 3 to style 30, which is why the clone of
    // style 30 later shows 3 as well.
    palette->AddColor(Solid({{20, 3}}, 101));
    // Style 30 is current here, at index 1. Clone appends its copy as the third style and makes
    // that one current, so colour 100 gets 2 from style 30 and not 1 from style 20.
    palette->Clone(UT_String("Night"));
    ASSERT_EQ(palette->GetTypes().size(), 3u);
    EXPECT_EQ(StyleNumbers(*palette), (std::vector<unsigned>{0, 1, 2}));
    EXPECT_EQ(palette->GetCurrentType(), 2u);
    const std::int64_t night = palette->GetTypes()[2].m_styleId.GetValue();
    EXPECT_EQ(RedOf(palette->GetColor(CM_ColorId_t(100)), night), 2) << "the copy of the previously current style";
    EXPECT_EQ(RedOf(palette->GetColor(CM_ColorId_t(101)), night), 3);
    EXPECT_EQ(palette->GetStyleName(palette->GetTypes()[2].m_styleId), UT_String("Night"));

    // Removing the first of three styles shifts the others down: numbers become 0 and 1, and the
    // current index goes from 2 to 1, where the Night style now sits. Index 2 would lie past the
    // end.
    palette->RemoveStyle(Style(20));
    EXPECT_EQ(StyleIds(*palette), (std::vector<std::int64_t>{30, night}));
    EXPECT_EQ(StyleNumbers(*palette), (std::vector<unsigned>{0, 1}));
    EXPECT_EQ(palette->GetCurrentType(), 1u);
    EXPECT_EQ(StylesOf(palette->GetColor(CM_ColorId_t(100))).size(), 2u);

    // A colour that has only the removed style's version keeps it.
    auto single = PaletteWithStyles({20});
    single->AddColor(Solid({{20, 9}}, 102));
    // A colour is not left without any version, so the value for style 20 outlives the removal.
    single->RemoveStyle(Style(20));
    EXPECT_EQ(StylesOf(single->GetColor(CM_ColorId_t(102))), (std::vector<std::int64_t>{20}));
}

TEST(CM_Palette, style_lookups_fall_back_to_the_current_style)
{
    auto palette = PaletteWithStyles({20, 30}, 1);
    EXPECT_EQ(palette->GetStyleNdx(Style(20)), 0u);
    // Style 99 is unknown, so the answer is the current index, 1, and not an error value.
    EXPECT_EQ(palette->GetStyleNdx(Style(99)), 1u);
    EXPECT_EQ(palette->GetStyleName(Style(99)), UT_String("S"));
    // Selecting an unknown style leaves the selection as it was.
    palette->SetCurrentStyle(Style(99));
    EXPECT_EQ(palette->GetCurrentType(), 1u);
    palette->SetCurrentStyle(Style(20));
    EXPECT_EQ(palette->GetCurrentType(), 0u);
    EXPECT_EQ(palette->GetCurrentStyleId().GetValue(), 20);
    // Renames the current style, which is 20 only because of the SetCurrentStyle call before it.
    palette->SetStyleName(UT_String("Day"));
    EXPECT_EQ(palette->GetStyleName(Style(20)), UT_String("Day"));
}

TEST(CM_Palette, moves_finds_and_removes_colours_by_id)
{
    auto palette = PaletteWithStyles({20});
    for (std::int64_t id : {1, 2, 3})
        palette->AddColor(Solid({{20, 5}}, id));
    // The first id is the colour to move, the second the one to put it in front of. Target 99 does
    // not exist, so colour 1 goes to the end.
    palette->Dropped(CM_ColorId_t(1), CM_ColorId_t(99));
    EXPECT_EQ(ColorIds(*palette), (std::vector<std::int64_t>{2, 3, 1}));
    // With a known target, colour 1 lands directly before 3.
    palette->Dropped(CM_ColorId_t(1), CM_ColorId_t(3));
    EXPECT_EQ(ColorIds(*palette), (std::vector<std::int64_t>{2, 1, 3}));
    // An unknown colour to move changes nothing.
    palette->Dropped(CM_ColorId_t(99), CM_ColorId_t(2));
    EXPECT_EQ(ColorIds(*palette), (std::vector<std::int64_t>{2, 1, 3}));
    EXPECT_TRUE(palette->Find(CM_ColorId_t(1)) == palette->begin() + 1);
    EXPECT_TRUE(palette->Find(CM_ColorId_t(99)) == palette->end());

    palette->RemoveColor(CM_ColorId_t(1));
    // Removing an id that is not there has no effect.
    palette->RemoveColor(CM_ColorId_t(99));
    EXPECT_EQ(ColorIds(*palette), (std::vector<std::int64_t>{2, 3}));
    EXPECT_EQ(palette->GetColor(CM_ColorId_t(1)), nullptr);
}

TEST(CM_Palette, finds_solid_colours_of_a_value_only)
{
    auto palette = PaletteWithStyles({20});
    palette->AddColor(Solid({{20, 255}}, 1));
    // Holds the same red as the solid colours, so only its gradient type can keep it out of the
    // result.
    auto* gradient = new CM_Color(Style(20), UT_String("g"), CM_Color::eLinearGradient, 2, true);
    gradient->AddColorMarker(Style(20), CM_GradientData(0.0, kRed));
    palette->AddColor(gradient);
    // One step off in red: the match has to be exact, without tolerance. Colours 1 and 4 remain,
    // in palette order.
    palette->AddColor(Solid({{20, 254}}, 3));
    palette->AddColor(Solid({{20, 255}}, 4));
    EXPECT_EQ(palette->GetColors(Style(20), kRed), (std::list<CM_ColorId_t>{CM_ColorId_t(1), CM_ColorId_t(4)}));
    EXPECT_TRUE(palette->GetColors(Style(20), kBlue).empty());
}

TEST(CM_Palette, copies_styles_and_colours_with_new_ids_but_not_corrections)
{
    auto source = PaletteWithStyles({20, 30}, 1);
    source->AddColor(Solid({{20, 1}, {30, 2}}, 1));
    // Sits between the two ordinary colours, so skipping it moves the gradient from index 2 in the
    // source to index 1 in the copy.
    auto* correction = new Correction(Style(20), UT_String("Correction"), CM_Color::eSolid, 2, true);
    source->AddColor(correction);
    auto* gradient = new CM_Color(Style(20), UT_String("g"), CM_Color::eRadialGradient, 3, true);
    gradient->AddColorMarker(Style(20), CM_GradientData(0.5, kBlue));
    source->AddColor(gradient);

    CM_Palette copy(UT_String("Copy"), UT_String("Other"));
    // The source's styles replace the style "Other" and keep their ids 20 and 30, and the current
    // index 1 comes along. The copy keeps its own name, and its colours get new ids.
    copy.Copy(source.get());
    EXPECT_EQ(StyleIds(copy), (std::vector<std::int64_t>{20, 30}));
    EXPECT_EQ(copy.GetCurrentType(), 1u);
    EXPECT_EQ(copy.GetName(), UT_String("Copy"));
    ASSERT_EQ(copy.GetColorCount(), 2u);
    auto const* first = dynamic_cast<CM_Color const*>(copy.GetColorList()[0]);
    auto const* second = dynamic_cast<CM_Color const*>(copy.GetColorList()[1]);
    EXPECT_NE(first->GetColorId(), CM_ColorId_t(1));
    EXPECT_EQ(first->GetName(), UT_String("c"));
    EXPECT_EQ(RedOf(first, 30), 2);
    EXPECT_EQ(second->GetColorType(), CM_Color::eRadialGradient);
    // The only marker is at 0.5, yet position 0.9 gives blue too. Style 30 has this value because
    // adding the gradient to the source copied it from style 20.
    EXPECT_EQ(second->GetColor(Style(30), 0.9), kBlue);
    EXPECT_NE(second->GetColorId(), first->GetColorId());
}

TEST(CM_Palette, tints_pairs_by_position_in_the_source_style_skipping_corrections)
{
    auto source = PaletteWithStyles({20, 30}, 0);
    source->AddColor(Solid({{20, 100}, {30, 200}}, 1));
    source->AddColor(Solid({{20, 100}}, 2));
    source->AddColor(Solid({{20, 100}}, 3));
    auto destination = PaletteWithStyles({20, 30}, 1);
    destination->AddColor(Solid({{20, 0}, {30, 50}}, 11));
    destination->AddColor(new Correction(Style(20), UT_String("Correction"), CM_Color::eSolid, 12, true));
    std::vector<std::pair<std::int64_t, std::int64_t>> calls;
    // Notes the source colour's id and the style id on the receiving side, one entry for each pair
    // handed over. It is passed by address and must live until Tint returns.
    auto record = [&](CM_StylizedColor const& from, CM_StylizedColor const& to) {
        calls.emplace_back(from.GetBaseColorObj()->GetColorId().GetValue(), to.GetStyleId().GetValue());
    };
    destination->Tint(source.get(), &record);
    // One call remains: source colour 1 is paired with colour 11, 12 is a correction, and source
    // colour 3 has no partner. The target style is 20, current in the source, although the
    // destination's current style is 30.
    EXPECT_EQ(calls, (std::vector<std::pair<std::int64_t, std::int64_t>>{{1, 20}}));
}
