// What the bitmap system's companion-app readers hand over: text records
// placed and sized for this program, and background images.

#include "GUI/TabletProjects/Archive/HWPI_Decode.h"
#include "GUI/TabletProjects/Archive/HWPI_EntryPoints.h"
#include "GUI/TabletProjects/Archive/HWPI_M_Project.h"
#include "GUI/TabletProjects/Archive/M_Project.h"

#include "Platform/Archives/PLAR_KeyedArchive.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"
#include "TestSupport/Drawing/FakeFontManager.h"

#include "GUI/TabletProjects/Archive/tests/TP_TestData.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A text graphic of fixed fields.
class FixedText : public HWPI_M_TextGraphic
{
public:
    // Sets the fields that HWPI_MakeTextInfo places and scales; the text is the same in each
    // object. The remaining overrides are stubs that make the class concrete.
    FixedText(std::string family, float size, M_Point at, std::int32_t align = 1)
        : m_family(std::move(family)), m_size(size), m_at(at), m_align(align)
    {
    }
    M_Point getPosition() const override { return m_at; }
    float getSize() const override { return m_size; }
    M_RGB getColour() const override { return M_RgbMake(1, 2, 3); }
    std::int32_t getAlignment() const override { return m_align; }
    const std::string& fontName() const override { return m_family; }
    const std::string& textString() const override { return m_text; }
    M_Rect getBoundingBox() const override { return M_Rect(); }
    bool intersectRectangle(const M_Rect&) const override { return false; }
    void applyTransformToGraphic(M_Point, M_Point, float, float) override {}
    HWPI_GraphicPtr copy() const override { return std::make_shared<FixedText>(*this); }

private:
    std::string m_family;
    float m_size;
    M_Point m_at;
    std::int32_t m_align;
    // The letter after h is two bytes of UTF-8. The escape stops before the l because l is no
    // hexadecimal digit; a letter from a to f there would be swallowed by it.
    std::string m_text = "h\xC3\xA9llo";
};

TEST(TP_EntryPoints, text_records_take_the_installed_family_or_its_stand_in)
{
    FakeFonts fonts;
    // The keys are the font indexes expected in the records. The fake is not passed to
    // HWPI_MakeTextInfo, so it has to stay alive while the calls run.
    fonts.fonts = {{4, UT_String("Papyrus")}, {7, UT_String("Fake Sans")}};
    const float py = 10.0f;
    {
        SCOPED_TRACE("Nanum Brush Script missing, Papyrus present");
        const HWPI_TextInfo t = HWPI_MakeTextInfo(2, FixedText("Nanum Brush Script", 41.7f, {5.0f, py}));
        EXPECT_EQ(t.position, 2u);
        EXPECT_EQ(t.fontIndex, 4u);
        // Papyrus stands in at 0.65 of the size, and fractions are cut at each step: 41.7 to 41,
        // 26.65 to 26, then 26 * 1.37 = 35.62 to 35. Without the first cut the result would be 27
        // and then 36.
        const int s = int(41 * 0.65); // 26
        const float size = float(int(float(s) * 1.37f));
        EXPECT_FLOAT_EQ(t.size, size);
        // The height is placed from the final, cut size: 37.49 - 5.473 * 35 is about -154.06. The
        // product with 3.749 is taken in float, as in the expected value.
        EXPECT_FLOAT_EQ(t.y, float(double(py * 3.749f) - 5.472992787489951 * size));
        EXPECT_FLOAT_EQ(t.x, float(5.0 * 3.26));
        EXPECT_EQ(t.text, "h\xC3\xA9llo");
        EXPECT_EQ(t.color.b, 3);
        EXPECT_EQ(t.align, 1);
    }
    {
        SCOPED_TRACE("size 400 in an installed family");
        const HWPI_TextInfo t = HWPI_MakeTextInfo(0, FixedText("Fake Sans", 400.0f, {0.0f, py}));
        EXPECT_EQ(t.fontIndex, 7u);
        // 400 * 1.37 = 548 is held to 512, and the height below uses the held size too.
        EXPECT_FLOAT_EQ(t.size, 512.0f);
        EXPECT_FLOAT_EQ(t.y, float(double(3.749f * py) - 5.472992787489951 * 512));
    }
    {
        SCOPED_TRACE("an uninstalled family, the size unchanged");
        const HWPI_TextInfo t = HWPI_MakeTextInfo(0, FixedText("fake sans", 20.0f, {0.0f, 0.0f}, 5));
        // Index 33 is what a family without a match gets. Papyrus is installed here as well and is
        // not chosen, so it stands in for Nanum Brush Script and not for every missing family.
        EXPECT_EQ(t.fontIndex, 33u) << "the comparison is exact";
        EXPECT_FLOAT_EQ(t.size, float(int(20.0f * 1.37f)));
        EXPECT_EQ(t.align, 0) << "align 5 is laid out left";
    }
    {
        SCOPED_TRACE("Nanum Brush Script installed");
        // Adding the font halfway shows that the list is looked up on each call.
        fonts.fonts[9] = UT_String("Nanum Brush Script");
        const HWPI_TextInfo t = HWPI_MakeTextInfo(0, FixedText("Nanum Brush Script", 30.0f, {0.0f, 1.0f}));
        EXPECT_EQ(t.fontIndex, 9u);
        // The installed family has its own scale and offset and no reduction to 0.65: 30 * 1.3426
        // = 40.278 is cut to 40.
        EXPECT_FLOAT_EQ(t.size, float(int(30.0f * 1.3426f)));
        EXPECT_FLOAT_EQ(t.y, float(double(3.749f) - 5.199343082872295 * double(t.size)));
    }
}

class TP_Backgrounds : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        HWPI_RegisterModelClasses(PLAR_ClassRegistry::Shared());
        WDK_RegisterModelClasses(PLAR_ClassRegistry::Shared());
    }
};

TEST_F(TP_Backgrounds, two_layers_of_a_position_give_two_records_and_unsound_sizes_none)
{
    const auto project = HWPI_UnarchiveProject(TP_Data("backgrounds.hwpi"));
    ASSERT_TRUE(project);
    std::vector<HWPI_BkgImageInfo> images;
    // The return value cannot be used as the length of the list. Position 1 counts although its
    // two images are refused, and both records belong to position 0.
    EXPECT_EQ(HWPI_GetBkgImages(project.get(), images), 2) << "the count of positions, not of images";
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(images[0].position, 0u);
    EXPECT_EQ(images[1].position, 0u);
    EXPECT_EQ(images[0].width, 4);
    EXPECT_EQ(images[1].height, 3);
    EXPECT_EQ(images[0].data[0], 255);
    // The last of 4 * 2 pixels of four bytes: index 31, its alpha.
    EXPECT_EQ(images[0].data[4 * 4 * 2 - 1], 255);
    // The buffer now belongs to the record, so the layer must not go on pointing at it; asking the
    // layer again has to yield pixels of its own.
    EXPECT_EQ(project->drawingAtAllLayer(0)->at(0)->backgroundLayer()->getTextureBuffer() != nullptr, true)
        << "the layer makes its pixels again on demand";
    for (HWPI_BkgImageInfo& i : images)
        delete[] i.data;
    EXPECT_EQ(HWPI_GetBkgImages(nullptr, images), 0);
}

TEST_F(TP_Backgrounds, a_wendrel_file_gives_its_one_background_and_a_damaged_one_nothing)
{
    std::vector<WDK_BkgImageInfo> images;
    // Three drawings are counted and one record is made, for the drawing at index 2.
    EXPECT_EQ(WDK_GetBkgImages(PL_FileSpec(TP_Data("wendrel-three.wdk").c_str()), images), 3);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].position, 2u);
    EXPECT_EQ(images[0].width, 4);
    EXPECT_EQ(images[0].data[1], 255);
    delete[] images[0].data;
    // Drops the record whose pixels were just freed, and lets the loop check that a refused file
    // adds nothing.
    images.clear();
    for (const char* bad : {"truncated.wdk", "kinds.hwpi", "not-an-archive.hwpi"}) {
        EXPECT_EQ(WDK_GetBkgImages(PL_FileSpec(TP_Data(bad).c_str()), images), 0) << bad;
        EXPECT_TRUE(images.empty()) << bad;
    }
}

} // namespace

namespace {

TEST_F(TP_Backgrounds, a_tablet_file_gives_its_texts_in_layer_order_with_their_stored_corners)
{
    FakeFonts fonts;
    std::vector<HWPI_TextInfo> texts;
    std::vector<HWPI_BkgImageInfo> images;
    ASSERT_EQ(HWPI_GetTextAndBkgImages(PL_FileSpec(TP_Data("texts.hwpi").c_str()), texts, images, 640, 480), 2);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, "Hello");
    EXPECT_EQ(texts[0].position, 0u);
    EXPECT_EQ(texts[0].fontIndex, 0u) << "Fake Sans is the fake manager's font 0";
    EXPECT_EQ(texts[0].align, 1);
    EXPECT_EQ(texts[0].color.b, 255);
    // -50 * 3.26 = -163. Positions are measured from the middle of the drawing, so negative values
    // are normal.
    EXPECT_FLOAT_EQ(texts[0].x, float(-50.0 * 3.26)) << "from the stored lower-left corner";
    // 40 * 1.37 = 54.8 is cut to 54, which gives a height of 74.98 - 5.473 * 54, about -220.56.
    EXPECT_FLOAT_EQ(texts[0].size, float(int(40.0f * 1.37f)));
    EXPECT_FLOAT_EQ(texts[0].y, float(double(20.0f * 3.749f) - 5.472992787489951 * double(texts[0].size)));
    EXPECT_EQ(texts[1].text, "Caf\xC3\xA9");
    EXPECT_EQ(texts[1].fontIndex, 33u);
    EXPECT_EQ(texts[1].align, 0) << "align 5 becomes left";
    EXPECT_FLOAT_EQ(texts[1].size, 512.0f);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].position, 0u);
    delete[] images[0].data;

    std::vector<HWPI_TextInfo> only;
    EXPECT_EQ(HWPI_GetText(PL_FileSpec(TP_Data("texts.hwpi").c_str()), only, 640, 480), 2);
    EXPECT_EQ(only.size(), 2u);
    std::vector<HWPI_BkgImageInfo> none;
    EXPECT_EQ(HWPI_GetBkgImages(PL_FileSpec(TP_Data("not-an-archive.hwpi").c_str()), none, 640, 480), 0);
    EXPECT_EQ(HWPI_GetText(PL_FileSpec(TP_Data("empty-position.hwpi").c_str()), only, 640, 480), 0);
    // Records are added to the list the caller passes, so a failed read must leave the two earlier
    // ones in place.
    EXPECT_EQ(only.size(), 2u) << "nothing appended";
}

} // namespace
