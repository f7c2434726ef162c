/*
 * Checks the timeline's drawing toolbox and its bitmaps by painting on small pictures and reading
 * the pixels back. Paint wraps a picture in a painter and a toolbox, and the counting helpers
 * reduce the result to numbers or columns. The loader and picture cache of TL_BitmapQT are static
 * and so shared between tests: LoaderScope puts a CountingLoader in place and empties the cache at
 * both ends. The last test reads the real resources instead, and clears the cache and resets the
 * folder when done.
 */
#include "GUI/Resources/RM_CoreResource.h"
#include "GUI/TimelineControls/TL_BitmapQT.h"
#include "GUI/TimelineControls/TL_GraphicToolbox.h"

#include "Platform/Bundle/PLT_Bundle.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>

namespace {

constexpr QRgb kWhite = 0xFFFFFFFF;

// Paints on a white 60 x 20 picture through the toolbox.
QImage Paint(const std::function<void(TL_GraphicToolbox&)>& draw, int width = 60, int height = 20)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    TL_GraphicToolbox toolbox(&painter, nullptr);
    draw(toolbox);
    painter.end();
    return image;
}

// Compares whole pixels with opaque white, so a change in alpha counts too.
int CountNotWhite(const QImage& image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixel(x, y) != kWhite;
    return n;
}

// Only exact matches count, so blended pixels would be missed.
std::set<int> TickColumns(const QImage& image, int row, QRgb colour)
{
    std::set<int> out;
    for (int x = 0; x < image.width(); ++x)
        if (image.pixel(x, row) == colour)
            out.insert(x);
    return out;
}

} // namespace

TEST(TL_GraphicToolbox, darker_and_lighter_colours_stop_at_the_ends)
{
    // Each channel drops by 64 and stops at 0: 128 gives 64, while 64 and 32 both give 0.
    EXPECT_EQ(TL_GraphicToolbox::CreateDarkerColor(128 | 64 << 8 | 32 << 16), 64ul);
    // Each channel rises by 64 and stops at 255: 64 gives 128, 128 gives 192, and 192 would give
    // 256 but is held at 255, so nothing carries into the next byte.
    EXPECT_EQ(TL_GraphicToolbox::CreateLighterColor(64 | 128 << 8 | 192 << 16), 128ul | 192ul << 8 | 255ul << 16);
    // The byte above the three channels does not survive into the result.
    EXPECT_EQ(TL_GraphicToolbox::CreateDarkerColor(0xFF000000ul | 0x404040), 0ul);
    EXPECT_EQ(TL_GraphicToolbox::CreateLighterColor(0xBFBFBF), 0xFFFFFFul);
}

TEST(TL_GraphicToolbox, colours_are_red_in_the_lowest_byte)
{
    const QImage image = Paint([](TL_GraphicToolbox& t) { t.DrawSolidRectangle(2, 3, 4, 5, 0x0094DD); });
    // 0x0094DD has 0xDD in its lowest byte, which is red, whereas qRgb takes red first.
    EXPECT_EQ(image.pixel(2, 3), qRgb(0xDD, 0x94, 0x00));
    EXPECT_EQ(image.pixel(5, 7), qRgb(0xDD, 0x94, 0x00));
    EXPECT_EQ(image.pixel(6, 7), kWhite);
    EXPECT_EQ(image.pixel(5, 8), kWhite);
    // Width 4 and height 5 from (2, 3) cover columns 2 to 5 and rows 3 to 7, which makes 20 pixels
    // and no border beyond them.
    EXPECT_EQ(CountNotWhite(image), 20);
}

TEST(TL_GraphicToolbox, a_box_under_three_pixels_draws_nothing)
{
    // One short side is enough: this box is 50 wide but 2 high, and the next is 10 high but 2
    // wide.
    const QImage flat = Paint([](TL_GraphicToolbox& t) { t.DrawBox(0, 0, 50, 2, 0, 0x808080, 0, true, true, true, true, 0); });
    EXPECT_EQ(CountNotWhite(flat), 0);
    const QImage narrow = Paint([](TL_GraphicToolbox& t) { t.DrawBox(0, 0, 2, 10, 0, 0x808080, 0, true, true, true, true, 0); });
    EXPECT_EQ(CountNotWhite(narrow), 0);
}

TEST(TL_GraphicToolbox, a_box_is_filled_and_bevelled)
{
    const unsigned long light = 0x00FF00, fill = 0x808080, dark = 0x0000FF;
    const QImage image = Paint([&](TL_GraphicToolbox& t) { t.DrawBox(2, 2, 10, 6, light, fill, dark, true, true, true, true, 0); });
    // The box covers columns 2 to 11 and rows 2 to 7. The samples keep away from the corners,
    // where two edges of different colours meet.
    EXPECT_EQ(image.pixel(2, 4), qRgb(0, 255, 0)) << "left edge";
    EXPECT_EQ(image.pixel(5, 2), qRgb(0, 255, 0)) << "top row";
    EXPECT_EQ(image.pixel(11, 4), qRgb(255, 0, 0)) << "right edge";
    EXPECT_EQ(image.pixel(5, 7), qRgb(255, 0, 0)) << "bottom row";
    EXPECT_EQ(image.pixel(5, 4), qRgb(128, 128, 128)) << "fill";
    EXPECT_EQ(image.pixel(12, 4), kWhite);
    EXPECT_EQ(image.pixel(5, 8), kWhite);
}

TEST(TL_GraphicToolbox, ticks_stand_every_step_from_the_box_start)
{
    struct Row
    {
        const char* name;
        int x;
        bool leftEdge;
        std::set<int> ticks;
    };
    // Ticks are counted from the box's own x and stay inside its width of 50. From 0 the next
    // after 40 would be 50, past the last column 49; from 5 the next after 45 would be 55, past
    // column 54.
    const Row rows[] = {
        {"with the left edge the first tick is one step in", 0, true, {10, 20, 30, 40}},
        {"without it the tick at x = 0 is skipped", 0, false, {10, 20, 30, 40}},
        {"from x = 5 every step has a tick", 5, false, {5, 15, 25, 35, 45}},
    };
    const unsigned long light = 0xFFFFFF, fill = 0x808080, dark = 0x0000FF;
    for (const Row& row : rows) {
        const QImage image = Paint([&](TL_GraphicToolbox& t) {
            // The right edge is switched off because it has the ticks' dark colour and would add
            // the box's last column to the set.
            t.DrawBox(row.x, 0, 50, 10, light, fill, dark, row.leftEdge, false, true, true, 10);
        });
        // Ticks rise from the bottom row (9) to row 7.
        EXPECT_EQ(TickColumns(image, 7, qRgb(255, 0, 0)), row.ticks) << row.name;
        // Row 6 must be empty, which limits the ticks to three pixels.
        EXPECT_EQ(TickColumns(image, 6, qRgb(255, 0, 0)), std::set<int>{}) << row.name;
    }
}

TEST(TL_GraphicToolbox, a_line_between_equal_points_sets_one_pixel)
{
    const QImage image = Paint([](TL_GraphicToolbox& t) { t.DrawLine(7, 4, 7, 4, 0x000000, 0); });
    // A line includes both its end points, so equal ones still leave a single pixel.
    EXPECT_EQ(CountNotWhite(image), 1);
    EXPECT_EQ(image.pixel(7, 4), qRgb(0, 0, 0));
    const QImage line = Paint([](TL_GraphicToolbox& t) { t.DrawLine(3, 5, 12, 5, 0x000000, 0); });
    EXPECT_EQ(line.pixel(3, 5), qRgb(0, 0, 0));
    EXPECT_EQ(line.pixel(12, 5), qRgb(0, 0, 0));
    EXPECT_EQ(line.pixel(8, 6), kWhite);
}

TEST(TL_GraphicToolbox, italic_text_is_measured_with_a_trailing_blank)
{
    const UT_String text("Drawing");
    int plainWidth = 0, plainHeight = 0, italicWidth = 0, italicHeight = 0;
    TL_GraphicToolbox::ComputeTextDimensions(10, text, plainWidth, plainHeight, 0);
    TL_GraphicToolbox::ComputeTextDimensions(10, text, italicWidth, italicHeight, TL_GraphicToolbox::kItalic);
    int blankWidth = 0, blankHeight = 0;
    TL_GraphicToolbox::ComputeTextDimensions(10, UT_String("Drawing "), blankWidth, blankHeight, 0);
    EXPECT_GT(plainWidth, 0);
    EXPECT_GT(plainHeight, 0);
    EXPECT_GT(italicWidth, plainWidth);
    // The blank at the end adds to the measured width instead of being trimmed, so it can make
    // room for slanted letters.
    EXPECT_GT(blankWidth, plainWidth);

    // The picture is larger than the default to hold the text. Which pixels are set depends on the
    // font, so only a rough minimum is asked for.
    const QImage image = Paint([&](TL_GraphicToolbox& t) { t.DrawText(2, 2, 10, text, 0x000000, 0); }, 120, 30);
    EXPECT_GT(CountNotWhite(image), 10);
}

TEST(TL_GraphicToolbox, coordinates_are_limited_before_drawing)
{
    // Values are held between -32768 and 32766. The upper limit is one below the largest 16-bit
    // value, so even 32767 is lowered.
    EXPECT_EQ(TL_GraphicToolbox::LimitCoordinate(40000), 32766);
    EXPECT_EQ(TL_GraphicToolbox::LimitCoordinate(32767), 32766);
    EXPECT_EQ(TL_GraphicToolbox::LimitCoordinate(32766), 32766);
    EXPECT_EQ(TL_GraphicToolbox::LimitCoordinate(-40000), -32768);
    EXPECT_EQ(TL_GraphicToolbox::LimitCoordinate(-5), -5);
    // A line to x = 40000 ends at 32766: on a picture wide enough the last
    // column set is 32766.
    const QImage image = Paint([](TL_GraphicToolbox& t) { t.DrawLine(32760, 1, 40000, 1, 0x000000, 0); }, 32770, 3);
    EXPECT_EQ(image.pixel(32766, 1), qRgb(0, 0, 0));
    // The picture reaches column 32769, so a line that was not limited would have blackened this
    // pixel.
    EXPECT_EQ(image.pixel(32768, 1), kWhite);
}

namespace {

// Counts each request under its resource name and returns plain pictures instead of reading files.
// Ordinary pictures are red and 12 x 9, faded ones blue and 16 x 16, so a bitmap's width tells
// which function supplied it.
class CountingLoader : public TL_BitmapQT::Loader
{
public:
    std::map<std::string, int> loads;
    QImage LoadImage(const UT_String& name) override
    {
        ++loads[name.utf8()];
        QImage image(12, 9, QImage::Format_ARGB32);
        image.fill(Qt::red);
        return image;
    }
    QImage LoadFadedImage(const UT_String& name, int mode, unsigned) override
    {
        // The mode becomes part of the key, so a faded load is counted apart from a plain load of
        // the same name.
        ++loads[name.utf8() + " faded " + std::to_string(mode)];
        QImage image(16, 16, QImage::Format_ARGB32);
        image.fill(Qt::blue);
        return image;
    }
    QBitmap LoadMask(const UT_String& name) override
    {
        ++loads[name.utf8()];
        QBitmap mask(12, 9);
        mask.fill(Qt::color1);
        return mask;
    }
};

// Keeps the counting loader installed for the length of one test. The loader is a member, so it
// lives exactly as long as the scope.
struct LoaderScope
{
    LoaderScope()
    {
        // Pictures cached by an earlier test would otherwise be found without a load, and the
        // counts would be too low.
        TL_BitmapQT::ClearCache();
        TL_BitmapQT::SetLoader(&loader);
    }
    ~LoaderScope()
    {
        // The static pointer is taken back before the member loader is destroyed, and the cache is
        // then emptied so that the made-up pictures do not reach later tests.
        TL_BitmapQT::SetLoader(nullptr);
        TL_BitmapQT::ClearCache();
    }
    CountingLoader loader;
};

struct CountedImplementation : TL_BitmapImplementation
{
    explicit CountedImplementation(int& d)
        : deaths(d)
    {}
    ~CountedImplementation() override { ++deaths; }
    int GetWidth() const override { return 3; }
    int GetHeight() const override { return 4; }
    // Refers to a counter owned by the test, which can still be read after the object has been
    // deleted.
    int& deaths;
};

} // namespace

TEST(TL_BitmapQT, two_objects_for_one_icon_load_its_picture_once)
{
    LoaderScope scope;
    TL_Bitmap first(new TL_BitmapQT(TL_BitmapImplementation::eCellAnnotation));
    TL_Bitmap second(new TL_BitmapQT(TL_BitmapImplementation::eCellAnnotation));
    // Both objects exist by now but the name was asked for once: the second found the first one's
    // picture in the cache.
    EXPECT_EQ(scope.loader.loads["icons/cell_annot.png"], 1);
    EXPECT_EQ(first.GetWidth(), 12);
    EXPECT_EQ(second.GetHeight(), 9);

    TL_Bitmap masked(new TL_BitmapQT(TL_BitmapImplementation::eRadioUp));
    EXPECT_EQ(scope.loader.loads["timeline/radio_up.bmp"], 1);
    // A radio button's picture and its mask are separate resources, each loaded once.
    EXPECT_EQ(scope.loader.loads["timeline/radio_up_mask.bmp"], 1);
    TL_Bitmap faded(new TL_BitmapQT(TL_BitmapImplementation::eDeleteDisabled));
    EXPECT_EQ(scope.loader.loads["icons/delete.png faded 2"], 1);
    // A width of 16 shows that the picture came from LoadFadedImage and not from LoadImage.
    EXPECT_EQ(faded.GetWidth(), 16);

    // A bitmap kept across an emptied table loads its picture again.
    TL_BitmapQT::ClearCache();
    EXPECT_EQ(first.GetWidth(), 12);
    EXPECT_EQ(second.GetWidth(), 12);
    // One load from before the cache was emptied and one after it: the first object reloads the
    // picture, and the second finds it again in the cache.
    EXPECT_EQ(scope.loader.loads["icons/cell_annot.png"], 2);
}

TEST(TL_BitmapQT, a_number_without_a_picture_measures_nothing_and_draws_nothing)
{
    LoaderScope scope;
    for (int number : {1, 63, -1, 64, 200}) {
        // The cast lets numbers through that need not name a picture, negative and large ones
        // included, so TL_BitmapQT has to cope with them itself.
        TL_Bitmap bitmap(new TL_BitmapQT(TL_BitmapImplementation::Predefined(number)));
        EXPECT_EQ(bitmap.GetWidth(), 0) << number;
        EXPECT_EQ(bitmap.GetHeight(), 0) << number;
        const QImage image = Paint([&](TL_GraphicToolbox& t) { t.DrawBitmap(0, 0, bitmap); });
        EXPECT_EQ(CountNotWhite(image), 0) << number;
    }
    // Such numbers must not even reach the loader.
    EXPECT_TRUE(scope.loader.loads.empty());

    TL_Bitmap shown(new TL_BitmapQT(TL_BitmapImplementation::eEye));
    const QImage image = Paint([&](TL_GraphicToolbox& t) { t.DrawBitmap(3, 2, shown); });
    EXPECT_EQ(image.pixel(3, 2), qRgb(255, 0, 0));
    // A 12 x 9 picture drawn at (3, 2) ends at column 14 and row 10.
    EXPECT_EQ(image.pixel(14, 10), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(15, 10), kWhite);
}

TEST(TL_Bitmap, copies_share_one_implementation_until_the_last_goes)
{
    int deaths = 0;
    auto* implementation = new CountedImplementation(deaths);
    auto first = std::make_unique<TL_Bitmap>(implementation);
    EXPECT_EQ(implementation->GetRefCount(), 1);
    {
        TL_Bitmap copy(*first);
        TL_Bitmap assigned;
        assigned = copy;
        // The three owners are first, copy and assigned.
        EXPECT_EQ(implementation->GetRefCount(), 3);
        // Setting the implementation that is already held must leave the count alone.
        assigned.SetImplementation(implementation);
        EXPECT_EQ(implementation->GetRefCount(), 3);
        first.reset();
        // Two owners remain, so the implementation outlives the object it was first given to.
        EXPECT_EQ(deaths, 0);
        EXPECT_EQ(copy.GetWidth(), 3);
    }
    // The end of the block released the last two owners and deleted the implementation, so from
    // here only the counter may be read, not the pointer.
    EXPECT_EQ(deaths, 1);
}

TEST(TL_BitmapQT, every_timeline_picture_ships)
{
    // Points the resource lookup at the source tree, so the test sees the real picture files.
    PLT_Bundle::SetResourceFolder(QStringLiteral(CVN_SOURCE_ROOT "/Resources").toStdU16String());
    TL_BitmapQT::ClearCache();
    int named = 0;
    for (int number = 0; number < TL_BitmapImplementation::kPredefinedCount; ++number) {
        const UT_String name = TL_BitmapQT::GetResourceName(number);
        // Numbers without a picture have an empty name and are passed over.
        if (name.empty())
            continue;
        ++named;
        EXPECT_FALSE(RM_CoreResource::RM_GetResourcePath(name, false).empty()) << name.utf8();
        const TL_Bitmap bitmap(new TL_BitmapQT(TL_BitmapImplementation::Predefined(number)));
        EXPECT_GT(bitmap.GetWidth(), 0) << name.utf8();
        EXPECT_GT(bitmap.GetHeight(), 0) << name.utf8();
    }
    // Guards against a loop that skipped everything, and has to be changed whenever a picture is
    // added or removed.
    EXPECT_EQ(named, 34);
    // The radio bitmaps show only where their masks are set.
    const TL_BitmapQT radio(TL_BitmapImplementation::eRadioDown);
    // Converted to a format with alpha, so that the effect of the mask can be read from single
    // pixels.
    const QImage shown = radio.GetPixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    // The corner lies outside the mask and is fully transparent; (6, 6) lies within it and is
    // opaque.
    EXPECT_EQ(qAlpha(shown.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(shown.pixel(6, 6)), 255);
    TL_BitmapQT::ClearCache();
    PLT_Bundle::SetResourceFolder(u"");
}
