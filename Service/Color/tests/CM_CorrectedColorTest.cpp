/*
 * Checks a colour that holds no markers of its own but reads those of another colour, found by id
 * in a palette list, and multiplies the result by four factors. The fixture supplies the list and
 * the solid original. The first test follows reads and edits between the two, the second covers an
 * original that is missing or is no plain colour, and the third fixes the stored bytes. The list
 * is not part of those bytes, so a load has to be given one beforehand.
 */
#include "Service/Color/CM_CorrectedColor.h"

#include "ColorTestSupport.h"
#include "ProjectTestSupport.h"
#include "Service/Color/CM_PaletteList.h"
#include "Service/Bitmap/BM_PixelMap.h"
#include "Service/Color/CM_Texture.h"

#include <gtest/gtest.h>

namespace {

CM_StyleId const kStyle = CM_StyleId::FromValue(7);

// A list whose palette holds solid colour 40 of (200, 100, 50, 255).
struct Fixture
{
    Fixture()
    {
        list.Insert(PaletteOf(10, {7}).release(), 0);
        original = new CM_Color(kStyle, UT_String("O"), CM_Color::eSolid, 40, true);
        // One marker is enough for a solid colour, yet the colour then reports two, which is why
        // the first test can edit marker 1.
        original->AddColorMarker(kStyle, CM_GradientData(0.0, CM_Rgba(200, 100, 50, 255)));
        list.GetPalette(0u)->AddColor(original);
    }
    CM_PaletteList list;
    CM_Color* original = nullptr;
};

} // namespace

TEST(CM_CorrectedColor, reads_the_original_colours_markers_through_its_factors)
{
    Fixture f;
    CM_CorrectedColor rim(1, 1, 1, 0.5, kStyle, &f.list, CM_ColorId_t(40));
    EXPECT_EQ(rim.GetName(), UT_String("Correction"));
    EXPECT_TRUE(rim.IsCorrection());
    EXPECT_NE(rim.GetColorId(), CM_ColorId_t(-1));
    // The alpha factor 0.5 gives 255 * 0.5 = 127.5, which is cut to 127 and not rounded up. The
    // factors of 1 leave red, green and blue alone.
    EXPECT_EQ(rim.GetColor(kStyle), CM_Rgba(200, 100, 50, 127));
    EXPECT_EQ(rim.GetColor(kStyle, 0.5), CM_Rgba(200, 100, 50, 127));
    EXPECT_FALSE(rim.IsOpaque(kStyle));
    EXPECT_EQ(rim.Size(kStyle), 2u);
    EXPECT_EQ(rim.GetColorMarker(kStyle, 1).m_color, CM_Rgba(200, 100, 50, 255)) << "markers unscaled";

    CM_GradientData edited = f.original->GetColorMarker(kStyle, 1);
    edited.m_color = CM_Rgba(100, 0, 0, 255);
    f.original->ModifyColorMarker(kStyle, edited, true);
    EXPECT_EQ(rim.GetColor(kStyle), CM_Rgba(100, 0, 0, 127)) << "edits of the original show at once";

    rim.ChangeColorType(CM_Color::eRadialGradient);
    EXPECT_EQ(f.original->GetColorType(), CM_Color::eRadialGradient);
    EXPECT_EQ(rim.GetColorType(), CM_Color::eRadialGradient);
}

TEST(CM_CorrectedColor, falls_back_to_colour_2_of_the_current_scene_or_answers_as_no_colour)
{
    FakeProject project;
    project.currentScene = 3;
    Fixture f;
    CM_CorrectedColor lost(1, 1, 1, 1, kStyle, &f.list, CM_ColorId_t(41));
    // Both variables are written by GetOriginalColor. When id 41 is not found, style changes from
    // kStyle to the list's own style, because the fallback colour has its markers there.
    bool fromScene = false;
    CM_StyleId style = kStyle;
    CM_Color const* fallback = lost.GetOriginalColor(fromScene, style);
    ASSERT_NE(fallback, nullptr);
    EXPECT_TRUE(fromScene);
    EXPECT_EQ(fallback->GetName(), UT_String("DefaultColor"));
    EXPECT_EQ(style, f.list.GetListStyle());
    EXPECT_EQ(lost.GetColor(kStyle), CM_Rgba(178, 24, 17, 255));

    // Without a list, or over a texture, an empty solid colour of the
    // "NoColor" values.
    CM_CorrectedColor alone;
    auto texture =
        std::make_unique<CM_Texture>(kStyle, UT_String("T"), CM_ShareTextureData::CreatePlaceholder(), true, 42);
    f.list.GetPalette(0u)->AddColor(texture.release());
    // Id 42 does exist, so there is no fallback to colour 2 here: a texture has no markers to
    // correct, and the original counts as null.
    CM_CorrectedColor overTexture(1, 1, 1, 1, kStyle, &f.list, CM_ColorId_t(42));
    for (CM_CorrectedColor* empty : {&alone, &overTexture}) {
        EXPECT_EQ(empty->GetOriginalColor(fromScene, style), nullptr);
        EXPECT_EQ(empty->Size(kStyle), 0u);
        EXPECT_EQ(empty->GetColor(kStyle), CM_Rgba(255, 0, 0, 255));
        EXPECT_EQ(empty->GetColor(kStyle, 0.3), CM_Rgba(255, 0, 0, 255));
        const double positions[] = {0.0, 0.3};
        CM_Rgba many[2];
        empty->GetColors(kStyle, positions, 2, many);
        EXPECT_EQ(many[0], CM_Rgba(255, 0, 0, 255));
        EXPECT_EQ(many[1], CM_Rgba(255, 0, 0, 255));
        EXPECT_TRUE(empty->Begin(kStyle) == empty->End(kStyle));
        EXPECT_EQ(empty->AddColorMarker(kStyle, CM_GradientData()), 0);
        EXPECT_EQ(empty->GetKindOfColor(), CM_BaseColorObj::eColor);
        EXPECT_TRUE(empty->IsOpaque(kStyle));
    }
}

TEST(CM_CorrectedColor, stores_original_factors_type_versions_and_base_fields_and_loads_its_list_from_the_context)
{
    Fixture f;
    DB_MemFile mem;
    {
        CPersistentStore store(&mem, false);
        // The order is the contract: original id, four factors, type, one version with style 7 and
        // a zero, then the base fields with name, own id 50 and a flag.
        store << UT_Id::FromInt64(40) << 1.0 << 1.0 << 1.0 << 0.5 << 0 << 1u << UT_Id::FromInt64(7) << 0u
              << UT_String("Correction") << UT_Id::FromInt64(50) << true;
    }
    const Bytes body = BytesOf(mem);
    const Bytes golden = Hex("7E 00") + body;
    // The sum follows the fields. The name takes 4 bytes of length and 10 characters of 2 bytes,
    // and the total is 95.
    ASSERT_EQ(golden.size(), 2u + 8 + 32 + 4 + 4 + 8 + 4 + 4 + 20 + 8 + 1);

    DB_MemFile in;
    in.Write(golden.data(), static_cast<unsigned long>(golden.size()));
    in.Reset();
    CPersistentStore store(&in, false);
    // Must come before LoadDynamic, since the loaded colour takes its list pointer from this
    // context.
    store.SetColorContext(&f.list, 3);
    std::unique_ptr<CPersistentObjBase> object(store.LoadDynamic());
    auto* loaded = dynamic_cast<CM_CorrectedColor*>(object.get());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetPaletteList(), &f.list);
    EXPECT_EQ(loaded->GetOriginalId(), CM_ColorId_t(40));
    EXPECT_EQ(loaded->GetFactor(3), 0.5);
    EXPECT_EQ(loaded->GetColorId(), CM_ColorId_t(50));
    EXPECT_EQ(loaded->GetColor(kStyle), CM_Rgba(200, 100, 50, 127));
    EXPECT_EQ(StoreTyped(*loaded), golden);
    ExpectEveryCutFails<CM_CorrectedColor>(golden);
}
