/*
 * Tests the manager that ties favourite pots to a current colour, a spectrum strip, the colour
 * picker and the undo list. The fixture supplies eight grey pots; each test sets up what the
 * manager needs, calls FinishCreate, which selects the first pot, and then acts through files,
 * clicks or drags. Tests of undo point a global at a local project, and the last one installs its
 * own application services, so the order of setup and reset matters. Changes are checked on both
 * the pot and the manager's current colour.
 */
#include "GUI/ColorPanels/CUI_ColorSampling.h"
#include "GUI/ColorPanels/CUI_FavoriteColor.h"
#include "GUI/ColorPanels/CUI_MainColorPickerMgr.h"
#include "GUI/ColorPanels/Picker/CUI_ColorPickerCtrl.h"
#include "GUI/Windows/Commands/GUT_ConfigGUI.h"
#include "GUI/Windows/QUI_AppServices.h"
#include "Service/UtilitiesSrv/UT_Config.h"
#include "Service/Color/Values/CM_Rgba.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "TestSupport/CvnTestTemp.h"

#include <QApplication>
#include <QColorDialog>
#include <QFile>
#include <QImage>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

const CM_Rgba kGrey(128, 128, 128, 255);

class FavoritesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (int i = 0; i < 8; ++i) {
            auto* pot = new CUI_FavoriteColor(&owner, "pot");
            pot->InitColor(kGrey);
            pots.append(pot);
        }
    }
    // Reuses one path: WriteOnly empties the file first, and the file is closed on return, so Load
    // sees the full text.
    UT_String Write(const char* text)
    {
        const QString path = temp.file("colors.xml");
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(text);
        return UT_String(path);
    }
    CvnTestTemp temp;
    QWidget owner;
    QList<CUI_FavoriteColor*> pots;
};

TEST_F(FavoritesTest, a_favourites_file_sets_pots_in_order_and_any_node_takes_a_place)
{
    auto* manager = new CUI_MainColorPickerMgr(&owner, pots);
    manager->FinishCreate();
    ASSERT_TRUE(manager->Load(Write("<favorites>"
                                    "<color r=\"10\" g=\"20\" b=\"30\" a=\"255\"/>"
                                    "<!-- a comment takes the second pot's place -->"
                                    "<color r=\"1\" g=\"2\" b=\"3\" a=\"128\"/>"
                                    "<color r=\"9\" g=\"9\" b=\"9\"/>"
                                    "<other r=\"5\" g=\"5\" b=\"5\" a=\"5\"/>"
                                    "<color r=\"x\" g=\"7\" b=\"7\" a=\"7\"/>"
                                    "</favorites>")));
    // By node: the comment uses up pot 1, the colour without "a" leaves pot 3 alone, and the
    // element "other" does the same to pot 4. The "x" is no number and reads as 0, giving (0, 7,
    // 7, 7). Six nodes leave pots 6 and 7 without one.
    const std::vector<CM_Rgba> expected = {CM_Rgba(10, 20, 30, 255), kGrey, CM_Rgba(1, 2, 3, 128), kGrey,
                                           kGrey, CM_Rgba(0, 7, 7, 7), kGrey, kGrey};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(pots[i]->GetColor(), expected[i]) << "pot " << i;
    EXPECT_EQ(manager->CurrentColor(), CM_Rgba(10, 20, 30, 255)) << "the selected pot's colour is current";
}

TEST_F(FavoritesTest, an_unreadable_favourites_file_changes_nothing)
{
    auto* manager = new CUI_MainColorPickerMgr(&owner, pots);
    manager->FinishCreate();
    // Three ways to fail: no path, no such file, and XML that breaks off inside an attribute.
    EXPECT_FALSE(manager->Load(UT_String()));
    EXPECT_FALSE(manager->Load(UT_String(temp.file("missing.xml"))));
    EXPECT_FALSE(manager->Load(Write("<favorites><color r=")));
    for (CUI_FavoriteColor* pot : pots)
        EXPECT_EQ(pot->GetColor(), kGrey);
}

TEST_F(FavoritesTest, one_pot_is_selected_at_a_time)
{
    auto* manager = new CUI_MainColorPickerMgr(&owner, pots);
    manager->FinishCreate();
    EXPECT_EQ(manager->SelectedFavorite(), pots[0]);
    // The colour is set before the click, because the click is what makes it the current one.
    pots[3]->InitColor(CM_Rgba(200, 0, 0, 255));
    pots[3]->click();
    EXPECT_EQ(manager->SelectedFavorite(), pots[3]);
    EXPECT_FALSE(pots[0]->isSelected());
    EXPECT_TRUE(pots[3]->isSelected());
    EXPECT_EQ(manager->CurrentColor(), CM_Rgba(200, 0, 0, 255));
}

TEST_F(FavoritesTest, the_strip_snaps_pots_and_follows_the_selected_one)
{
    QImage spectrum(4, 2, QImage::Format_ARGB32);
    spectrum.fill(qRgb(0, 0, 255));
    spectrum.setPixel(2, 1, qRgb(255, 0, 0));
    spectrum.setPixel(3, 0, qRgb(250, 10, 10));
    auto* strip = new CUI_ColorSampling(&owner, "strip");
    // The picture has to be in the strip before FinishCreate, which looks up the pots' colours in
    // it.
    strip->SetColorSamplingImage(spectrum);
    pots[0]->InitColor(CM_Rgba(255, 0, 0, 255));
    // Off by 10 in each channel from (250, 10, 10), but by 15, 20 and 20 from pure red, so the
    // pixel at (3, 0) is the nearer one.
    pots[1]->InitColor(CM_Rgba(240, 20, 20, 255));
    pots[2]->InitColor(CM_Rgba(255, 0, 0, 100));
    auto* manager = new CUI_MainColorPickerMgrEx(&owner, strip, nullptr, pots);
    manager->FinishCreate();
    EXPECT_EQ(pots[0]->GetColorPos(), UT_Point(2, 1)) << "found exactly";
    EXPECT_EQ(pots[1]->GetColor(), CM_Rgba(250, 10, 10, 255)) << "took the nearest pixel";
    EXPECT_EQ(pots[1]->GetColorPos(), UT_Point(3, 0));
    EXPECT_EQ(strip->GetSelectedColorPos(), QPoint(2, 1)) << "the first pot's place is marked";

    // A final pick recolours the selected pot and makes it current.
    strip->SetSelectedColorPos(QPoint(0, 0), CUI_ColorSampling::eFinal);
    EXPECT_EQ(pots[0]->GetColor(), CM_Rgba(0, 0, 255, 255));
    EXPECT_EQ(manager->CurrentColor(), CM_Rgba(0, 0, 255, 255));

    // A pot not fully opaque clears the strip's mark.
    pots[2]->InitColor(CM_Rgba(255, 0, 0, 100));
    pots[2]->click();
    // (-1, -1) is the position for no mark.
    EXPECT_EQ(strip->GetSelectedColorPos(), QPoint(-1, -1));
}


// A drag over the strip is one "Edit Colour" step on the project's undo
// list; undo gives the pot its colour and place from before the drag.
TEST_F(FavoritesTest, undoing_a_strip_pick_gives_the_pot_back_its_colour_and_place)
{
    CAnimationSetObj project;
    // The undo step is recorded in the project this global points to. The project is a local, so
    // the pointer is set back to null before the test ends.
    CAnimationSetObj::s_pAS = &project;
    QImage spectrum(4, 2, QImage::Format_ARGB32);
    spectrum.fill(qRgb(0, 0, 255));
    spectrum.setPixel(2, 1, qRgb(255, 0, 0));
    spectrum.setPixel(3, 1, qRgb(0, 200, 0));
    auto* strip = new CUI_ColorSampling(&owner, "strip");
    strip->SetColorSamplingImage(spectrum);
    pots[0]->InitColor(CM_Rgba(255, 0, 0, 255));
    auto* manager = new CUI_MainColorPickerMgrEx(&owner, strip, nullptr, pots);
    manager->FinishCreate();
    ASSERT_EQ(pots[0]->GetColorPos(), UT_Point(2, 1));

    // Press, move and release pass over blue, blue and green. Widget positions match picture
    // pixels here, so the release at (3, 1) picks (0, 200, 0).
    QTest::mousePress(strip, Qt::LeftButton, {}, QPoint(0, 0));
    QTest::mouseMove(strip, QPoint(1, 0));
    QTest::mouseRelease(strip, Qt::LeftButton, {}, QPoint(3, 1));
    EXPECT_EQ(pots[0]->GetColor(), CM_Rgba(0, 200, 0, 255));
    EXPECT_EQ(manager->CurrentColor(), CM_Rgba(0, 200, 0, 255));
    UT_UndoRedoManager* undo = project.GetUndoRedoManager();
    // Three mouse events may leave only one entry; a step for each would make the user undo the
    // drag piece by piece.
    ASSERT_EQ(undo->GetUndoCount(), 1u);
    EXPECT_EQ(undo->GetUndoLabel(), UT_String("Edit Colour"));

    ASSERT_TRUE(undo->Undo());
    EXPECT_EQ(pots[0]->GetColor(), CM_Rgba(255, 0, 0, 255));
    EXPECT_EQ(pots[0]->GetColorPos(), UT_Point(2, 1));
    // The selected pot was recoloured by the undo, so the current colour has to follow it back.
    EXPECT_EQ(manager->CurrentColor(), CM_Rgba(255, 0, 0, 255));
    ASSERT_TRUE(undo->Redo());
    EXPECT_EQ(pots[0]->GetColor(), CM_Rgba(0, 200, 0, 255));
    CAnimationSetObj::s_pAS = nullptr;
}


// Searches the top-level windows by type and object name, and gives null when there is no match.
// Visibility is not looked at, so a picker that was closed but still exists is found too.
QColorDialog* PickerDialog()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QColorDialog*>(w); dialog && w->objectName() == "CUI_ColorPicker")
            return dialog;
    return nullptr;
}

// A double click opens the picker on the pot; what it holds when the user
// closes it is one "Edit Colour" step, and closing it unchanged is none.
TEST_F(FavoritesTest, the_picker_opened_on_a_pot_commits_its_colour_when_closed)
{
    CAnimationSetObj project;
    CAnimationSetObj::s_pAS = &project;
    pots[0]->InitColor(CM_Rgba(255, 0, 0, 255));
    auto* manager = new CUI_MainColorPickerMgr(&owner, pots);
    manager->FinishCreate();
    UT_UndoRedoManager* undo = project.GetUndoRedoManager();

    QTest::mouseDClick(pots[0], Qt::LeftButton);
    // The pointer also serves the second double click below, which works because closing the
    // picker does not delete it.
    QColorDialog* dialog = PickerDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->currentColor(), QColor(255, 0, 0));
    // Rejecting is simply how the picker is closed here. It does not cancel: the same call further
    // down commits the changed colour.
    dialog->reject();
    EXPECT_EQ(undo->GetUndoCount(), 0u) << "closed unchanged";

    QTest::mouseDClick(pots[0], Qt::LeftButton);
    // Alpha 200 is part of the change, so the commit has to carry transparency to the pot as well.
    dialog->setCurrentColor(QColor(0, 0, 250, 200));
    EXPECT_EQ(pots[0]->GetColor(), CM_Rgba(255, 0, 0, 255)) << "only the closing counts";
    dialog->reject();
    EXPECT_EQ(pots[0]->GetColor(), CM_Rgba(0, 0, 250, 200));
    EXPECT_EQ(manager->CurrentColor(), CM_Rgba(0, 0, 250, 200));
    ASSERT_EQ(undo->GetUndoCount(), 1u);
    EXPECT_EQ(undo->GetUndoLabel(), UT_String("Edit Colour"));
    ASSERT_TRUE(undo->Undo());
    EXPECT_EQ(pots[0]->GetColor(), CM_Rgba(255, 0, 0, 255));
    EXPECT_EQ(manager->CurrentColor(), CM_Rgba(255, 0, 0, 255));
    // The picker is reached through static functions and outlives a manager's use of it, so it is
    // destroyed here and not left for the next test.
    CUI_ColorPickerCtrl::Destroy();
    CAnimationSetObj::s_pAS = nullptr;
}

// The application's answers the favourites reach: what it was asked.
class FavoritesAppRecorder : public QUI_AppServices
{
public:
    // The three getters answer null; what the test watches is the two hooks below, which count and
    // store their calls.
    QUI_DocumentInterface* GetWorkingDoc() const override { return nullptr; }
    QUI_LayoutManagerInterface* GetLayoutManager() const override { return nullptr; }
    UI_Accelerators* GetAccelerators() const override { return nullptr; }
    void ChangeCurrentColor(const CM_Rgba& colour) override { changed.push_back(colour); }
    void OnEditCurrentColor() override { ++edits; }
    std::vector<CM_Rgba> changed;
    int edits = 0;
};

// With entry 81 off the application edits the colour its own way: no
// picker, no step, no colour change.
TEST_F(FavoritesTest, with_gui_entry_81_off_a_double_click_only_calls_the_applications_hook)
{
    FavoritesAppRecorder app;
    // Installed before the manager is built, since making the first pot current already calls
    // ChangeCurrentColor once.
    QUI_AppServices::Install(&app);
    // The setting is static, so it holds for the whole process until it is erased below.
    UT_Config<GUT_ConfigGUI>::_boolConfigs[GUT_ConfigGUI::eBool81] = false;
    pots[0]->InitColor(CM_Rgba(255, 0, 0, 255));
    auto* manager = new CUI_MainColorPickerMgr(&owner, pots);
    manager->FinishCreate();
    ASSERT_EQ(app.changed, (std::vector<CM_Rgba>{CM_Rgba(255, 0, 0, 255)})) << "the first pot became current";

    QTest::mouseDClick(pots[0], Qt::LeftButton);
    EXPECT_EQ(app.edits, 1);
    // Either there is no picker at all or one exists but is hidden; both mean the double click
    // opened none.
    EXPECT_TRUE(!CUI_ColorPickerCtrl::Existing() || !CUI_ColorPickerCtrl::Existing()->IsShown()) << "no picker";
    EXPECT_EQ(pots[0]->GetColor(), CM_Rgba(255, 0, 0, 255));

    // Erasing the entry, rather than storing true, leaves no override behind. The services object
    // is a local, so it too has to be uninstalled before the test returns.
    UT_Config<GUT_ConfigGUI>::_boolConfigs.erase(GUT_ConfigGUI::eBool81);
    QUI_AppServices::Install(nullptr);
}

} // namespace
