/*
 * Tests the favourites panel without a real form: the fixture adds three pots by hand, and
 * FinishCreate then gathers them into a manager. SetWorkingDoc is tried with no document, a plain
 * one, a consumer project without a colours file and one with it, and only the last changes a pot.
 * Colours are read back through the manager, so the checks also cover its list of pots.
 */
#include "GUI/ColorPanels/CUI_ColorSampling.h"
#include "GUI/ColorPanels/CUI_FavoriteColor.h"
#include "GUI/ColorPanels/CUI_FavoriteColorDlg.h"
#include "GUI/ColorPanels/CUI_MainColorPickerMgr.h"
#include "Service/Color/Values/CM_Rgba.h"
#include "Service/UtilitiesSrv/UT_PrjtFile.h"
#include "TestSupport/CvnTestTemp.h"
#include "TestSupport/Persistence/CvnNullDocument.h"

#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <gtest/gtest.h>

#include <memory>

namespace favourite_panel_test {

// Differs from the colour in the test's file, so an untouched pot can be told from one that was
// set.
const CM_Rgba kPanelGrey(128, 128, 128, 255);

// A panel over a hand-made form: three pots in a row and no "colorSampling" frame.
class FavoritePanelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        panel = std::make_unique<CUI_FavoriteColorDlg>(nullptr, "");
        auto* row = new QHBoxLayout(panel.get());
        // The pots have to be in place before FinishCreate, since the manager's favourites are
        // gathered from the panel.
        for (int i = 0; i < 3; ++i) {
            auto* pot = new CUI_FavoriteColor(panel.get(), "pot");
            pot->InitColor(kPanelGrey);
            row->addWidget(pot);
        }
        panel->FinishCreate();
    }
    // A consumer document whose archive carries `text` as its favourites file.
    void GiveColours(CvnNullDocumentOf<QUI_ConsumerDocument>& doc, const char* text)
    {
        doc.GetPrjtFile().setPath(UT_String(temp.file("Cat.wdp")));
        doc.GetPrjtFile().fileList()[UT_PrjtFile::kColorsId] = UT_String("colors.xml");
        UT_String path;
        // The project itself says where the listed file belongs, so the text goes to the path that
        // a lookup by the same id gives.
        ASSERT_TRUE(doc.GetPrjtFile().GetFile(UT_PrjtFile::kColorsId, path));
        QFile file(path.ToQString());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The file is closed, and so flushed, when it goes out of scope at the end of this helper.
        file.write(text);
    }
    CM_Rgba PotColour(int index) const { return panel->Manager()->Favorites().at(index)->GetColor(); }
    CvnTestTemp temp;
    std::unique_ptr<CUI_FavoriteColorDlg> panel;
};

TEST_F(FavoritePanelTest, a_form_without_a_sampling_place_still_gives_a_working_manager_with_a_hidden_strip)
{
    ASSERT_NE(panel->Manager(), nullptr);
    ASSERT_EQ(panel->Manager()->Favorites().size(), 3);
    EXPECT_EQ(panel->Manager()->SelectedFavorite(), panel->Manager()->Favorites().front());
    ASSERT_NE(panel->Strip(), nullptr);
    EXPECT_FALSE(panel->isAncestorOf(panel->Strip())) << "the strip lives in a frame of its own, never shown";
    // Selecting by click must work even though the strip is not visible.
    panel->Manager()->Favorites().at(1)->click();
    EXPECT_EQ(panel->Manager()->SelectedFavorite(), panel->Manager()->Favorites().at(1));
}

TEST_F(FavoritePanelTest, only_a_consumer_project_with_a_colours_file_sets_the_pots)
{
    const char* const kColours = "<favorites><color r=\"10\" g=\"20\" b=\"30\" a=\"255\"/></favorites>";
    // The documents that must change nothing come first, while the pots are still grey; after the
    // good one, a wrongly kept colour could not be told apart.
    panel->SetWorkingDoc(nullptr);
    EXPECT_EQ(PotColour(0), kPanelGrey);

    CvnNullDocument plain;
    panel->SetWorkingDoc(&plain);
    EXPECT_EQ(PotColour(0), kPanelGrey) << "a document that is not a consumer document";

    CvnNullDocumentOf<QUI_ConsumerDocument> without;
    without.GetPrjtFile().setPath(UT_String(temp.file("Dog.wdp")));
    panel->SetWorkingDoc(&without);
    EXPECT_EQ(PotColour(0), kPanelGrey) << "a project without a colours file";

    CvnNullDocumentOf<QUI_ConsumerDocument> with;
    GiveColours(with, kColours);
    panel->SetWorkingDoc(&with);
    EXPECT_EQ(PotColour(0), CM_Rgba(10, 20, 30, 255));
    // The file holds one colour, so the second pot keeps what it had.
    EXPECT_EQ(PotColour(1), kPanelGrey);
    EXPECT_EQ(panel->Manager()->CurrentColor(), CM_Rgba(10, 20, 30, 255)) << "the selected pot's colour is current";
}

} // namespace favourite_panel_test
