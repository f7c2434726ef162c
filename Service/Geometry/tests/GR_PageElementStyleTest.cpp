/*
 * Checks the styles of pages, panels and speech bubbles: their exact stored bytes, the frame
 * computed from a page format, and the repository that owns them by id. The helpers run an
 * object's own Store or Load over a memory file, so most format tests compare a hand-written byte
 * list in both directions. The repository is one shared instance, so its tests use a fixture that
 * empties it before and after each of them. Styles are handed to it as raw pointers, which it then
 * owns.
 */
#include "Service/Geometry/GR_PageElementStyle.h"

#include "Service/Color/CM_Color.h"
#include "Service/Geometry/GR_ColorResolverInterface.h"
#include "Service/Geometry/GR_PageElementStyleRepository.h"
#include "Service/Geometry/GR_PageStyle.h"
#include "Service/Geometry/GR_StyleableElement.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_MemFile.h"
#include "TestSupport/Persistence/CvnTestBytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

template <class T>
Bytes StyleStored(const T& object)
{
    DB_MemFile mem;
    CPersistentStore out(&mem, true);
    object.Store(out);
    return BytesOf(mem);
}

// The object is loaded as it stands, not reset first, so a test can give it other values
// beforehand and see which ones the load replaces.
template <class T>
void StyleLoadFrom(const Bytes& bytes, T& object)
{
    DB_MemFile mem;
    Append(mem, bytes);
    CPersistentStore in(&mem, true);
    object.Load(in);
}

void StyleAppendFloat(Bytes& b, float v)
{
    // Copying the bits gives the float's exact pattern without breaking the aliasing rules; it is
    // then written low byte first.
    std::uint32_t bits = 0;
    std::memcpy(&bits, &v, 4);
    appendLE(b, bits, 4);
}

// The frame's four corners, in path order from its minimum corner.
std::vector<GR_Point2d> FrameCorners(const GR_PageElementStyle& style)
{
    std::vector<GR_Point2d> out;
    // With no path, or more than one, the result is empty, so a comparison with expected corners
    // fails instead of looking at the first path only.
    if (style.GetFrameCountour().size() != 1)
        return out;
    const GR_BezierPath2d& path = style.GetFrameCountour().front();
    for (std::size_t i = 0; i < path.GetPointCount(); ++i)
        out.push_back(path.GetPoint(i));
    return out;
}

class FakeColorResolver : public GR_ColorResolverInterface
{
public:
    // The colour is not owned: a test points it at a local object, or leaves it null to act as a
    // palette without that colour. The id asked for is ignored.
    const CM_BaseColorObj* color = nullptr;
    CM_StylizedColor GetColor(CM_ColorId_t const&) const override { return CM_StylizedColor(color, style); }
    CM_StyleId style = CM_StyleId::FromValue(7);
};

struct RecordingStyleable : GR_StyleableElement
{
    // The callback receives the id held before the change, not the new one.
    std::vector<std::int64_t> previous;
    void OnStyleChanged(const UT_Id& id, bool) override { previous.push_back(id.GetValue()); }
};

} // namespace

// Outside the anonymous namespace: gtest derives the tests from it.
class StyleRepository : public ::testing::Test
{
protected:
    GR_PageElementStyleRepository& repository = GR_PageElementStyleRepository::Instance();
    // Clearing on both sides keeps styles of one test out of the next, even when a test stops
    // early at a failed ASSERT.
    void SetUp() override { repository.ResetForTesting(); }
    void TearDown() override { repository.ResetForTesting(); }
};

TEST(GR_PageElmPenStyle, stores_width_then_red_blue_green_alpha_and_reads_back)
{
    GR_PageElmPenStyle pen;
    EXPECT_EQ(pen.GetWidth(), 5u);
    EXPECT_EQ(pen.GetColor().Packed(), VS_RGBA(0, 0, 0, 255).Packed());
    pen.SetColor(VS_RGBA(10, 20, 30, 40));
    // Width 5 takes four bytes, low byte first. The colour follows as red 10, blue 30 (0x1E),
    // green 20 (0x14) and alpha 40 (0x28), so blue comes before green.
    const Bytes golden = {0x05, 0, 0, 0, 0x0A, 0x1E, 0x14, 0x28};
    EXPECT_EQ(StyleStored(pen), golden);
    GR_PageElmPenStyle back;
    // A width other than the stored 5 proves that the load overwrites it.
    back.SetWidth(9);
    StyleLoadFrom(golden, back);
    EXPECT_EQ(back.GetWidth(), 5u);
    EXPECT_EQ(back.GetColor().Packed(), VS_RGBA(10, 20, 30, 40).Packed());
    GR_PageElmPenStyle target;
    EXPECT_EQ(TruncationsAccepted(golden, [&](CPersistentStore& s) { target.Load(s); }), std::vector<std::size_t>{});
}

TEST(GR_PageElmPenStyle, takes_a_solid_palette_colour_and_black_otherwise)
{
    CM_Color solid;
    solid.AddColorMarker(CM_StyleId::FromValue(7), CM_GradientData(0.0, CM_Rgba(10, 20, 30, 200)));
    // Same marker as the solid colour, so only the gradient type can be what turns the pen black.
    CM_Color gradient(CM_StyleId::FromValue(7), UT_String("G"), CM_Color::eLinearGradient, 1, true);
    gradient.AddColorMarker(CM_StyleId::FromValue(7), CM_GradientData(0.0, CM_Rgba(10, 20, 30, 200)));
    FakeColorResolver resolver;
    GR_PageElmPenStyle pen;
    pen.SetWidth(3);

    resolver.color = &solid;
    pen.SetColorFromID(CM_ColorId_t(5), &resolver);
    EXPECT_EQ(pen.GetColor().Packed(), VS_RGBA(10, 20, 30, 200).Packed());
    resolver.color = &gradient;
    pen.SetColorFromID(CM_ColorId_t(5), &resolver);
    EXPECT_EQ(pen.GetColor().Packed(), VS_RGBA(0, 0, 0, 255).Packed());
    // The pen is black already after the gradient; another colour is set so that the null case has
    // something to change.
    pen.SetColor(VS_RGBA(1, 1, 1, 1));
    resolver.color = nullptr;
    pen.SetColorFromID(CM_ColorId_t(5), &resolver);
    EXPECT_EQ(pen.GetColor().Packed(), VS_RGBA(0, 0, 0, 255).Packed());
    EXPECT_EQ(pen.GetWidth(), 3u);
}

TEST(GR_PageStyle, frames_the_page_5000_wide_at_the_height_of_its_format)
{
    struct Case
    {
        const char* name;
        UT_PageFormat::eFormat format;
        UT_PageFormat::eOrientation orientation;
        // Expected lower and upper edge. The height is 5000 * height / width, cut to a whole
        // number: landscape Letter gives 5000 * 216 / 279 = 3870.97, so 3870 and 1935 each way.
        // For A4 portrait 7071 is odd, so the lower half gets 3535 and the upper one 3536.
        double y0, y1;
    } const cases[] = {{"Letter portrait", UT_PageFormat::eLetter, UT_PageFormat::ePortrait, -3229, 3229},
                       {"A4 portrait, upper half one taller", UT_PageFormat::eA4, UT_PageFormat::ePortrait, -3535, 3536},
                       {"Letter landscape", UT_PageFormat::eLetter, UT_PageFormat::eLandscape, -1935, 1935}};
    for (const Case& c : cases) {
        const GR_PageStyle style(UT_String("s"), c.format, c.orientation);
        EXPECT_EQ(style.GetType(), GR_PageElementStyle::ePageStyle) << c.name;
        // Five points for four corners: the path goes up the left side first and ends on its
        // starting point.
        const std::vector<GR_Point2d> expected = {
            {-2500, c.y0}, {-2500, c.y1}, {2500, c.y1}, {2500, c.y0}, {-2500, c.y0}};
        EXPECT_EQ(FrameCorners(style), expected) << c.name;
        EXPECT_EQ(style.GetPenStyle().GetWidth(), 1u) << c.name;
        EXPECT_EQ(style.GetBackgroundColor().Packed(), VS_RGBA(255, 255, 255, 255).Packed()) << c.name;
        EXPECT_EQ(style.GetPenStyle().GetColor().Packed(), VS_RGBA(0, 0, 0, 255).Packed()) << c.name;
    }
    EXPECT_EQ(GR_PageStyle::PageHeight(216, 279), 6458);
    EXPECT_EQ(GR_PageStyle::PageHeight(210, 297), 7071);
}

TEST(GR_PageStyle, the_letter_portrait_style_is_67_bytes)
{
    // The first 11 bytes hold the path count 1 at offset 4 and the point count 5 at offset 8. Five
    // points of two floats add 40 bytes and the tail 16, which makes 67.
    Bytes golden = {2, 0, 0, 0, 1, 0, 0, 0, 5, 0, 0x1F};
    const float points[5][2] = {{-2500, -3229}, {-2500, 3229}, {2500, 3229}, {2500, -3229}, {-2500, -3229}};
    for (const auto& p : points) {
        StyleAppendFloat(golden, p[0]);
        StyleAppendFloat(golden, p[1]);
    }
    // White background, pen width 1 in four bytes, opaque black pen colour, then the page format
    // in the last four bytes.
    const Bytes tail = {0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 0, 0, 0, 0xFF, 1, 0, 0, 0};
    golden.insert(golden.end(), tail.begin(), tail.end());
    ASSERT_EQ(golden.size(), 67u);
    // The first x, -2500, is 0xC51C4000 as a float. The check after it looks at offset 11 + 12 =
    // 23, the y of the second point, where 3229 is 0x4549D000.
    EXPECT_EQ(Bytes(golden.begin() + 11, golden.begin() + 15), (Bytes{0x00, 0x40, 0x1C, 0xC5}));
    EXPECT_EQ(Bytes(golden.begin() + 23, golden.begin() + 27), (Bytes{0x00, 0xD0, 0x49, 0x45}));

    const GR_PageStyle style;
    EXPECT_EQ(StyleStored(style), golden);

    // Built with another format and orientation, so matching bytes afterwards can only come from
    // the load.
    GR_PageStyle back(UT_String("s"), UT_PageFormat::eA4, UT_PageFormat::eLandscape);
    back.GetFrameCountour().clear();
    StyleLoadFrom(golden, back);
    EXPECT_EQ(StyleStored(back), golden);
    EXPECT_EQ(back.pageFormat().format(), UT_PageFormat::eLetter);

    GR_PageStyle target;
    EXPECT_EQ(TruncationsAccepted(golden, [&](CPersistentStore& s) { target.Load(s); }), std::vector<std::size_t>{});
}

TEST(GR_PageStyle, a_landscape_style_loads_in_portrait_and_keeps_the_frame_it_stored)
{
    const GR_PageStyle landscape(UT_String("s"), UT_PageFormat::eLetter, UT_PageFormat::eLandscape);
    GR_PageStyle back;
    back.GetFrameCountour().clear();
    StyleLoadFrom(StyleStored(landscape), back);
    // The orientation is not among the stored bytes, so the page size reads as upright 216 x 279
    // while the frame, stored as points, keeps its landscape shape. The two may therefore disagree
    // after a load.
    EXPECT_EQ(back.pageFormat().orientation(), UT_PageFormat::ePortrait);
    EXPECT_EQ(back.pageFormat().size(), QSize(216, 279));
    EXPECT_EQ(FrameCorners(back), FrameCorners(landscape));
}

TEST(GR_PageStyle, an_unknown_format_is_refused)
{
    Bytes bytes = StyleStored(GR_PageStyle());
    // The format fills the last four bytes, low byte first, so this turns the stored value into
    // 11.
    bytes[bytes.size() - 4] = 11;
    GR_PageStyle target;
    EXPECT_NE(MessageOf([&] { StyleLoadFrom(bytes, target); }).find("[E1025]"), std::string::npos);
}

TEST(GR_PageElementStyle, a_path_count_past_the_bytes_left_is_refused_before_reading)
{
    // The first two counts lie on either side of the signed 32-bit limit, where a signed
    // comparison could let one through. The third is small but still exceeds the 20 bytes that
    // follow it.
    for (std::uint32_t count : {0x7FFFFFFFu, 0x80000000u, 40u}) {
        Bytes bytes = {0, 0, 0, 0};
        appendLE(bytes, count, 4);
        bytes.resize(bytes.size() + 20, 0);
        GR_PageElementStyle target;
        EXPECT_NE(MessageOf([&] { StyleLoadFrom(bytes, target); }), "(no exception)") << count;
        // The refusal has to come before the first path is added, so the target keeps no partial
        // frame.
        EXPECT_TRUE(target.GetFrameCountour().empty()) << count;
    }
}

TEST(GR_PageElementStyle, a_load_appends_its_paths_and_duplicates_copy_everything)
{
    GR_PageElementStyle style(GR_PageElementStyle::eSpeechBubble);
    style.SetFrameCountour(GR_PageStyle().GetFrameCountour());
    style.SetBackgroundColor(VS_RGBA(1, 2, 3, 4));
    style.GetPenStyle().SetColor(VS_RGBA(5, 6, 7, 8));
    style.GetPenStyle().SetWidth(12);

    GR_PageElementStyle loaded;
    // The target already holds one path; the load adds the stored one behind it, which gives 2.
    loaded.SetFrameCountour(style.GetFrameCountour());
    StyleLoadFrom(StyleStored(style), loaded);
    EXPECT_EQ(loaded.GetFrameCountour().size(), 2u);
    EXPECT_EQ(loaded.GetType(), GR_PageElementStyle::eSpeechBubble);

    std::unique_ptr<GR_PageElementStyle> copy(style.Duplicate());
    EXPECT_EQ(StyleStored(*copy), StyleStored(style));
    // The original is a temporary that dies at the end of this statement, so the copy must own all
    // its data. The cast below shows that duplicating through the base type still yields a page
    // style.
    std::unique_ptr<GR_PageElementStyle> page(
        GR_PageStyle(UT_String("s"), UT_PageFormat::eA4, UT_PageFormat::eLandscape).Duplicate());
    auto* pageCopy = dynamic_cast<GR_PageStyle*>(page.get());
    ASSERT_NE(pageCopy, nullptr);
    EXPECT_EQ(pageCopy->pageFormat().format(), UT_PageFormat::eA4);
    EXPECT_EQ(pageCopy->pageFormat().orientation(), UT_PageFormat::eLandscape);
    EXPECT_EQ(pageCopy->GetFrameCountour().front().GetPoint(1).y, 1768); // A4 landscape: H = 3535, half 1767
}

TEST(GR_StyleableElement, a_style_reference_is_18_bytes_and_a_stored_reserved_flag_is_ignored)
{
    RecordingStyleable element;
    element.SetStyleID(UT_Id::FromInt64(0x0102030405060708), false);
    element.SetStyleFlag(true);
    element.GetPenStyle().SetColor(VS_RGBA(10, 20, 30, 40));
    DB_MemFile mem;
    CPersistentStore out(&mem, true);
    element.StoreStyle(out);
    // Eight bytes of id, low byte first, then the reserved byte, the style flag 1, and the pen as
    // width 5 with red, blue, green, alpha: 8 + 1 + 1 + 8 = 18.
    const Bytes golden = {8, 7, 6, 5, 4, 3, 2, 1, 0, 1, 5, 0, 0, 0, 10, 30, 20, 40};
    EXPECT_EQ(BytesOf(mem), golden);

    Bytes reserved = golden;
    reserved[8] = 1;
    RecordingStyleable back;
    DB_MemFile in;
    Append(in, reserved);
    CPersistentStore store(&in, true);
    back.LoadStyle(store);
    EXPECT_TRUE(back.previous.empty()) << "a load does not announce the style";
    DB_MemFile again;
    CPersistentStore out2(&again, true);
    back.StoreStyle(out2);
    // The comparison is with golden, not reserved: the 1 that was read is dropped and 0 is written
    // again.
    EXPECT_EQ(BytesOf(again), golden);
    EXPECT_EQ(TruncationsAccepted(golden, [&](CPersistentStore& s) { back.LoadStyle(s); }), std::vector<std::size_t>{});
}

TEST(GR_StyleableElement, setting_the_same_id_still_announces_it)
{
    RecordingStyleable element;
    element.SetStyleID(UT_Id(4), true);
    element.SetStyleID(UT_Id(4), true);
    // A new element starts with id 0, which the first call reports; the second reports 4 although
    // nothing changed.
    EXPECT_EQ(element.previous, (std::vector<std::int64_t>{0, 4}));
}

TEST_F(StyleRepository, an_unknown_id_gives_the_smallest_id_style_and_an_empty_repository_none)
{
    EXPECT_EQ(repository.GetStyle(UT_Id(3)), nullptr);
    auto* small = new GR_PageElementStyle;
    auto* large = new GR_PageElementStyle;
    repository.AddStyleWithID(large, UT_Id(20));
    // Added after the larger id, so the fallback below can't be explained by order of insertion.
    // Ids are signed, and -5 counts as the smallest.
    repository.AddStyleWithID(small, UT_Id(-5));
    EXPECT_EQ(repository.GetStyle(UT_Id(20)), large);
    EXPECT_EQ(repository.GetStyle(UT_Id(3)), small);
    EXPECT_TRUE(repository.IsStyleExists(UT_Id(-5)));
    // GetStyle has just returned a style for id 3, so a non-null result does not prove that the id
    // exists; this call does.
    EXPECT_FALSE(repository.IsStyleExists(UT_Id(3)));
    const UT_Id added = repository.AddStyle(new GR_PageStyle);
    EXPECT_TRUE(repository.IsStyleExists(added));
    // Two given ids and one chosen by AddStyle make three entries, so the chosen id replaced none.
    EXPECT_EQ(repository.GetStyleList().size(), 3u);
}

TEST_F(StyleRepository, a_replaced_style_stays_alive_and_one_style_under_two_ids_is_owned_once)
{
    auto* first = new GR_PageElementStyle;
    repository.AddStyleWithID(first, UT_Id(1));
    // Replacing the entry for id 1 must not delete the old style, since callers keep raw pointers;
    // the write through first would otherwise touch freed memory.
    repository.AddStyleWithID(new GR_PageElementStyle, UT_Id(1));
    // A panel still drawing with the replaced style reads valid memory.
    first->SetBackgroundColor(VS_RGBA(1, 2, 3, 4));
    auto* shared = new GR_PageElementStyle;
    repository.AddStyleWithID(shared, UT_Id(2));
    repository.AddStyleWithID(shared, UT_Id(3));
    EXPECT_EQ(repository.GetStyle(UT_Id(2)), repository.GetStyle(UT_Id(3)));
    // ResetForTesting (as exit) frees each once; the sanitizers watch this.
}

TEST_F(StyleRepository, a_new_element_takes_the_first_style_of_its_kind_and_never_one_of_another)
{
    // The page style has the smallest id, so it is what GetStyle would fall back to; asking by
    // kind has to pass over it.
    repository.AddStyleWithID(new GR_PageStyle, UT_Id(-9));
    auto* panel = new GR_PageElementStyle(GR_PageElementStyle::ePanel);
    repository.AddStyleWithID(panel, UT_Id(4));
    repository.AddStyleWithID(new GR_PageElementStyle(GR_PageElementStyle::ePanel), UT_Id(7));
    EXPECT_EQ(repository.StyleForNewElement(GR_PageElementStyle::ePanel), UT_Id(4)) << "the project's own";
    EXPECT_EQ(repository.FindStyleOfType(UT_Id(4), GR_PageElementStyle::ePanel), panel);
    EXPECT_EQ(repository.FindStyleOfType(UT_Id(4), GR_PageElementStyle::eSpeechBubble), nullptr);
    EXPECT_EQ(repository.FindStyleOfType(UT_Id(3), GR_PageElementStyle::ePanel), nullptr) << "no fallback";

    // No bubble yet: a plain one is made once, then kept for every bubble.
    const UT_Id bubble = repository.StyleForNewElement(GR_PageElementStyle::eSpeechBubble);
    GR_PageElementStyle* made = repository.FindStyleOfType(bubble, GR_PageElementStyle::eSpeechBubble);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(repository.StyleForNewElement(GR_PageElementStyle::eSpeechBubble), bubble);
    // One page style, two panels and the single bubble: asking twice added only one.
    EXPECT_EQ(repository.GetStyleList().size(), 4u);
    ASSERT_EQ(made->GetFrameCountour().size(), 1u);
    // Oval over a tail that points down to the left.
    const GR_Box2d box = made->GetContourBox();
    EXPECT_LT(box.m_min.y, -900.0);
    // Starting from 0 means a shape with no point below the origin leaves lowestX at 0 and fails
    // the check.
    double lowest = 0.0, lowestX = 0.0;
    for (const auto& point : made->GetFrameCountour().front().GetPoints())
        if (point.y < lowest) {
            lowest = point.y;
            lowestX = point.x;
        }
    EXPECT_LT(lowestX, -500.0) << "the tail's tip is on the left";
    EXPECT_EQ(made->GetBackgroundColor(), VS_RGBA(255, 255, 255, 255));

    // A repository with only a bubble still gives a panel a panel.
    repository.ResetForTesting();
    repository.AddStyleWithID(new GR_PageElementStyle(GR_PageElementStyle::eSpeechBubble), UT_Id(1));
    const UT_Id plain = repository.StyleForNewElement(GR_PageElementStyle::ePanel);
    // The bubble is the smallest id here, so a fallback that ignored the kind would hand it to the
    // panel.
    EXPECT_NE(plain, UT_Id(1));
    EXPECT_NE(repository.FindStyleOfType(plain, GR_PageElementStyle::ePanel), nullptr);
}

TEST(GR_PageElementStyle, a_loaded_page_style_keeps_only_its_stored_frame)
{
    const GR_PageStyle stored;
    // The constructor has already given it a frame. A plain GR_PageElementStyle appends loaded
    // paths to what it has, but a page style must end up with one, or its next save would grow.
    GR_PageStyle loaded;
    StyleLoadFrom(StyleStored(stored), loaded);
    EXPECT_EQ(loaded.GetFrameCountour().size(), 1u);
    EXPECT_EQ(StyleStored(loaded), StyleStored(stored));
}
