/*
 * Runs the correction removal command and the palette update command on a real palette list and
 * checks the palette, the correction table and the observer messages after each Execute. The
 * observer here only records, so the test itself plays the colour panel and takes the correction
 * out between a command and its reverse. Each test starts from three colours: the red at index 0,
 * its correction at 1 and the blue at 2.
 */
#include "Service/Color/Commands/CUI_ColorCommands.h"

#include "Service/Color/CM_Color.h"
#include "Service/Color/CM_CorrectedColor.h"
#include "Service/Color/CM_Palette.h"
#include "Service/Color/CM_PaletteList.h"
#include "Service/Color/CM_PaletteListObserverInterface.h"
#include "Service/Color/CM_GradientData.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

struct PaletteTold : CM_PaletteListObserverInterface
{
    void OnUpdatePaletteList(CM_PaletteListData const& data) override
    {
        kinds.push_back(int(data.m_kind));
        colours.push_back(data.m_colorId);
        palettes.push_back(data.m_paletteId);
    }
    std::vector<int> kinds;
    std::vector<CM_ColorId_t> colours;
    std::vector<CM_ColorId_t> palettes;
};

// A palette "Inks" with a red and its correction of opacity 0.5 between
// the red and a blue, as the edge softener leaves it.
struct CorrectionFixture : ::testing::Test
{
    // The red comes before its correction, which is built from the red's id. The observer is added
    // last, so nothing done here ends up in the recorded messages.
    void SetUp() override
    {
        palette = new CM_Palette(UT_String("Inks"), UT_String("Plain"));
        list.Insert(palette, 0);
        const CM_StyleId style = palette->GetCurrentStyleId();
        red = new CM_Color(style, UT_String("Red"), CM_Color::eSolid, 40, true);
        red->AddColorMarker(style, CM_GradientData(0.0, CM_Rgba(200, 0, 0, 255)));
        palette->AddColor(red);
        correction = new CM_CorrectedColor(1.0, 1.0, 1.0, 0.5, CM_StyleId(UT_Id()), &list, red->GetColorId());
        palette->AddColor(correction);
        red->GetCorrectionTable()[0.5f] = correction->GetColorId();
        auto* blue = new CM_Color(style, UT_String("Blue"), CM_Color::eSolid, 41, true);
        blue->AddColorMarker(style, CM_GradientData(0.0, CM_Rgba(0, 0, 200, 255)));
        palette->AddColor(blue);
        list.AddObserver(&told);
    }
    // The observer is declared after the list and is destroyed before it, so it is taken off the
    // list first.
    void TearDown() override { list.RemoveObserver(&told); }
    CM_ColorId_t PaletteId() const { return CM_ColorId_t(palette->GetId()); }

    CM_PaletteList list{true};
    CM_Palette* palette = nullptr;
    CM_Color* red = nullptr;
    CM_CorrectedColor* correction = nullptr;
    PaletteTold told;
};

} // namespace

TEST_F(CorrectionFixture, removing_a_correction_leaves_it_to_the_panel_and_its_reverse_puts_it_back_in_place)
{
    const CM_ColorId_t id = correction->GetColorId();
    CUI_RemoveCorrectionColorCommand remove(&list, PaletteId(), id, 1, true);
    std::unique_ptr<UT_Command> reverse(remove.Execute());
    ASSERT_NE(reverse, nullptr);
    ASSERT_EQ(told.kinds, std::vector<int>{CM_PaletteListData::eCorrectionRemoved});
    EXPECT_EQ(told.colours[0], id);
    EXPECT_EQ(told.palettes[0], PaletteId());
    EXPECT_NE(palette->GetColor(id), nullptr) << "the command itself removes nothing";

    // The colour panel's part.
    palette->RemoveColor(id);
    // With the table emptied too, the lookup further down can succeed only if the reverse command
    // writes the entry again.
    red->GetCorrectionTable().clear();
    ASSERT_EQ(palette->GetColorCount(), 2u);

    std::unique_ptr<UT_Command> again(reverse->Execute());
    ASSERT_EQ(palette->GetColorCount(), 3u);
    // Looked up by id and cast, since the pointer from the set-up may not outlive the removal.
    auto* back = dynamic_cast<CM_CorrectedColor*>(palette->GetColor(id));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(std::distance(palette->begin(), palette->Find(id)), 1) << "between the red and the blue";
    EXPECT_DOUBLE_EQ(back->GetFactor(3), 0.5);
    CM_ColorId_t found;
    ASSERT_TRUE(red->FindCorrection(0.5f, found));
    EXPECT_EQ(found, id);
    EXPECT_EQ(told.kinds.back(), int(CM_PaletteListData::eColorsAdded));
    EXPECT_NE(dynamic_cast<CUI_RemoveCorrectionColorCommand*>(again.get()), nullptr);
}

TEST_F(CorrectionFixture, removing_a_correction_already_gone_has_no_reverse)
{
    // An id the palette does not hold: the command can be built and run, but has no correction to
    // save and so returns null.
    CUI_RemoveCorrectionColorCommand remove(&list, PaletteId(), CM_ColorId_t(999), 1, false);
    std::unique_ptr<UT_Command> reverse(remove.Execute());
    EXPECT_EQ(reverse, nullptr);
    EXPECT_EQ(told.kinds, std::vector<int>{CM_PaletteListData::eCorrectionRemoved}) << "told whatever the flag";
}

TEST_F(CorrectionFixture, the_palette_update_only_tells_and_reverses_into_itself)
{
    CUI_UpdatePalettesCommand update(&list, PaletteId(), 1);
    std::unique_ptr<UT_Command> reverse(update.Execute());
    ASSERT_NE(dynamic_cast<CUI_UpdatePalettesCommand*>(reverse.get()), nullptr);
    // A refresh goes out under the same kind as added colours; the count of three below shows that
    // no colour came with it.
    EXPECT_EQ(told.kinds, std::vector<int>{CM_PaletteListData::eColorsAdded});
    EXPECT_EQ(told.palettes[0], PaletteId());
    EXPECT_EQ(palette->GetColorCount(), 3u);
}
