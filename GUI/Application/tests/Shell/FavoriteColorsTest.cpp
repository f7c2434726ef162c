// The favourite colours decide the drawing colour: a new project draws in
// the first pot's colour at once, and clicking another pot makes its colour
// the one the next stroke shows in.
#include "GUI/Application/tests/Shell/ShellDrawingView.h"
#include "GUI/Application/tests/Shell/ShellTestProject.h"
#include "GUI/Application/tests/Shell/ShellViewInput.h"
#include "GUI/ColorPanels/CUI_ColorPickerLinux.h"
#include "GUI/ColorPanels/CUI_ColorSampling.h"
#include "GUI/ColorPanels/CUI_FavoriteColor.h"
#include "GUI/ColorPanels/CUI_FavoriteColorDlg.h"
#include "GUI/ColorPanels/CUI_MainColorPickerMgr.h"
#include "GUI/ColorPanels/Picker/CUI_ColorPickerCtrl.h"
#include "GUI/DrawingTools/DT_DrawingTools.h"
#include "GUI/ToolFramework/DT_DrawingToolManager.h"
#include "GUI/Views/CCanvasView.h"
#include "GUI/Views/CVNEditorEnvironment.h"
#include "GUI/Windows/Commands/GUT_Action.h"
#include "GUI/Windows/Commands/GUT_ActionTarget.h"
#include "Service/Persistence/CDatabaseManager.h"
#include "Service/Persistence/DB_FileIO.h"
#include "Service/Color/CM_Color.h"
#include "Service/Color/CM_PaletteList.h"
#include "Service/Drawing/CPenStyle.h"
#include "Service/Drawing/GR_PenStyleObservable.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UserSettings.h"
#include "TestSupport/CvnTestTemp.h"
#include "TestSupport/Tools/ToolRig.h"

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QImage>
#include <QMouseEvent>
#include <QtTest/QTest>

#include <functional>

#include <gtest/gtest.h>

namespace favorite_colors_shell {

// Walks the top-level widgets, which Qt lists whether shown or hidden, so the panel is found
// before anything has opened it. Gives the first match, or null when no project has made a panel.
// Closing or opening a project replaces the panel, so ask again afterwards instead of keeping the
// old pointer.
CUI_FavoriteColorDlg* FavoritePanel()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* panel = qobject_cast<CUI_FavoriteColorDlg*>(widget))
            return panel;
    return nullptr;
}

using shell_view::Mouse;
using shell_view::Shown;

// Visits every pixel and counts those the test accepts. The stories compare counts from before and
// after a stroke, so matching pixels that were already in the view cancel out.
int Count(const QImage& image, const std::function<bool(QRgb)>& test)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (test(image.pixel(x, y)))
                ++count;
    return count;
}

// The pen's colour as the current scene's palettes give it.
CM_Rgba PenColour()
{
    CAnimationSetObj* set = App()->GetWorkingDoc() ? App()->GetWorkingDoc()->GetAnimationSet() : nullptr;
    CPenStyle* pen = GR_GlobalPenStyleObservable.m_currentPenStyle;
    // Without a document, pen, palette list or scene the answer is 1, 2, 3, 4, a colour no story
    // expects. A comparison then fails with a readable value instead of the test crashing on a
    // null pointer.
    if (!set || !pen || !set->GetCurrentPaletteList() || !set->GetCurrentDopeSheet())
        return CM_Rgba(1, 2, 3, 4);
    // The pen stores only a colour id. The colour comes from looking that id up in the palettes of
    // the current scene, so this reads what a stroke would use and not what the panel claims.
    const CM_StylizedColor found =
        set->GetCurrentPaletteList()->GetColor(set->GetCurrentDopeSheet()->GetId(), CM_ColorId_t(pen->m_colorId));
    // The cast gives null both for a missing base colour and for one that is not a plain CM_Color,
    // and both fall back to the same marker colour. The style id then picks the variant of the
    // colour found.
    const auto* colour = dynamic_cast<const CM_Color*>(found.GetBaseColorObj());
    return colour ? colour->GetColor(found.GetStyleId()) : CM_Rgba(1, 2, 3, 4);
}

// Each story starts with an open drawing view and the panel that belongs to its project. A story
// that closes or opens a project has to fetch the panel again before using it or calling Pot.
class FavoriteColorsShellTest : public ShellDrawingViewTest
{
protected:
    void SetUp() override
    {
        // A fatal failure inside a helper returns only from that helper. The macro makes SetUp
        // stop as well, so the panel is not looked for when no view was opened.
        ASSERT_NO_FATAL_FAILURE(OpenDrawingView(64, 64));
        panel = FavoritePanel();
        ASSERT_NE(panel, nullptr) << "the program made its favourite-colour panel";
    }
    void Drag(int y) { shell_view::DragAcross(canvas, y); }
    // Finds a pot by the colour it holds now, all four channels alike, and gives null if there is
    // none. Once a pot is recoloured its old colour no longer finds it, so stories fetch the
    // pointer first and keep it.
    CUI_FavoriteColor* Pot(const CM_Rgba& colour) const
    {
        for (CUI_FavoriteColor* pot : panel->Manager()->Favorites())
            if (pot->GetColor() == colour)
                return pot;
        return nullptr;
    }
    ShellBoxes boxes;
    // Not owned here: the program makes and destroys the panel along with the project.
    CUI_FavoriteColorDlg* panel = nullptr;
};

TEST_F(FavoriteColorsShellTest, a_new_project_draws_in_the_first_pot_and_a_clicked_pot_gives_the_next_stroke_its_colour)
{
    const QList<CUI_FavoriteColor*>& pots = panel->Manager()->Favorites();
    ASSERT_GE(pots.size(), 2);
    EXPECT_EQ(panel->Manager()->SelectedFavorite(), pots.front());
    EXPECT_TRUE(pots.front()->isSelected());
    EXPECT_EQ(pots.front()->GetColor(), CM_Rgba(0, 0, 0, 255));
    ASSERT_EQ(PenColour(), CM_Rgba(0, 0, 0, 255)) << "a new project has a drawing colour";

    // No colour chosen: the first stroke shows, in black.
    Trigger("brushTool");
    // Taken after the brush is chosen and before the drag, so the stroke is what differs between
    // the two pictures.
    const QImage bare = Shown(canvas);
    // Every channel must be under 60, which takes in black and near black but leaves out the paler
    // pixels of a soft edge: a grey of 128 does not count.
    const auto dark = [](QRgb p) { return qRed(p) < 60 && qGreen(p) < 60 && qBlue(p) < 60; };
    Drag(canvas->height() / 3);
    const QImage first = Shown(canvas);
    EXPECT_GT(Count(first, dark) - Count(bare, dark), 50) << "the first stroke shows in the first pot's colour";

    // The user clicks the red pot and draws again.
    CUI_FavoriteColor* red = Pot(CM_Rgba(255, 0, 0, 255));
    ASSERT_NE(red, nullptr);
    QTest::mouseClick(red, Qt::LeftButton, Qt::NoModifier, QPoint(red->width() / 2, red->height() / 2));
    EXPECT_EQ(panel->Manager()->SelectedFavorite(), red);
    EXPECT_TRUE(red->isSelected());
    EXPECT_FALSE(pots.front()->isSelected());
    EXPECT_EQ(PenColour(), CM_Rgba(255, 0, 0, 255));
    // Green and blue must be low as well as red high, otherwise the white of the drawing area
    // (255, 255, 255) would count as red.
    const auto reddish = [](QRgb p) { return qRed(p) > 180 && qGreen(p) < 80 && qBlue(p) < 80; };
    // The picture with the black stroke serves as the baseline here: black fails the red test, so
    // that stroke adds nothing to the count.
    const int redBefore = Count(first, reddish);
    // Two thirds down, clear of the first stroke at one third: in a view 600 pixels high they lie
    // at 400 and 200, so neither covers the other.
    Drag(canvas->height() * 2 / 3);
    EXPECT_GT(Count(Shown(canvas), reddish) - redBefore, 50) << "the new stroke is red";

    // The strip's indicator follows the selected pot to its place in the spectrum.
    CUI_ColorSampling* strip = panel->Strip();
    ASSERT_NE(strip, nullptr);
    const QPoint at = strip->GetSelectedColorPos();
    // A negative position is no place in the image, so the story stops here before the pixel is
    // read.
    ASSERT_GE(at.x(), 0);
    // qRgb gives an opaque value, so the alpha byte is forced on before comparing: 0x00ff0000
    // becomes 0xffff0000, which equals qRgb(255, 0, 0). Only the colour channels decide.
    EXPECT_EQ(strip->ColorSamplingImage().pixel(at) | 0xff000000u, qRgb(255, 0, 0));
}

TEST_F(FavoriteColorsShellTest, a_colour_chosen_elsewhere_selects_the_pot_that_holds_it_or_recolours_the_selected_pot)
{
    CUI_FavoriteColor* blue = Pot(CM_Rgba(0, 0, 255, 255));
    ASSERT_NE(blue, nullptr);
    // A pot already holds this colour, so the selection moves to it. This has to come before the
    // next change, which recolours whichever pot is selected; otherwise the first pot would take
    // the new colour.
    App()->ChangeCurrentColor(CM_Rgba(0, 0, 255, 255));
    EXPECT_EQ(panel->Manager()->SelectedFavorite(), blue);

    // No pot holds this colour, so the selection stays on the blue pot and that pot takes the
    // colour, as does the pen.
    App()->ChangeCurrentColor(CM_Rgba(12, 34, 56, 255));
    EXPECT_EQ(panel->Manager()->SelectedFavorite(), blue);
    EXPECT_EQ(blue->GetColor(), CM_Rgba(12, 34, 56, 255));
    EXPECT_EQ(PenColour(), CM_Rgba(12, 34, 56, 255));
}

TEST_F(FavoriteColorsShellTest, a_pot_the_user_recoloured_comes_back_in_the_next_project_and_the_next_start)
{
    CUI_FavoriteColor* blue = Pot(CM_Rgba(0, 0, 255, 255));
    ASSERT_NE(blue, nullptr);
    // The name is what outlives the panel: it forms the settings key and finds the matching pot in
    // the next project's panel, where the old pointer is of no use.
    const QString name = blue->objectName();
    App()->ChangeCurrentColor(CM_Rgba(0, 0, 255, 255));
    App()->ChangeCurrentColor(CM_Rgba(12, 34, 56, 255));
    ASSERT_EQ(blue->GetColor(), CM_Rgba(12, 34, 56, 255));

    // The panel goes with the project and is made again for the next one.
    App()->CloseWorkingDoc(false);
    // The setting is kept under the pot's object name after "Default/", with the channels as
    // decimal text in the order red, green, blue, alpha. It is read while no project is open, so
    // the value cannot come from a live pot.
    EXPECT_EQ(UserSettings::PL_ReadUserSetting(UserSettings::CurrentUser, UT_String(), UT_String("FavoriteColors"),
                                               UT_String("Default/" + name), UT_String())
                  .ToQString(),
              "12,34,56,255")
        << "kept where the next start reads it";
    App()->OnFileNewIndirect();
    panel = FavoritePanel();
    ASSERT_NE(panel, nullptr);
    CUI_FavoriteColor* again = panel->findChild<CUI_FavoriteColor*>(name);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetColor(), CM_Rgba(12, 34, 56, 255));
    EXPECT_NE(Pot(CM_Rgba(255, 0, 0, 255)), nullptr) << "the pots the user left alone keep theirs";
}

TEST_F(FavoriteColorsShellTest, a_double_clicked_pot_opens_the_picker_window_whose_pick_is_one_undo_step)
{
    CUI_FavoriteColor* red = Pot(CM_Rgba(255, 0, 0, 255));
    ASSERT_NE(red, nullptr);
    const QPoint middle(red->width() / 2, red->height() / 2);
    // The plain click selects the pot first, so the double click lands on a pot that is already
    // selected.
    QTest::mouseClick(red, Qt::LeftButton, Qt::NoModifier, middle);
    QTest::mouseDClick(red, Qt::LeftButton, Qt::NoModifier, middle);
    CUI_ColorPickerCtrl* picker = CUI_ColorPickerCtrl::Existing();
    ASSERT_NE(picker, nullptr);
    auto* window = dynamic_cast<CUI_ColorPickerLinux*>(picker->GetUI());
    ASSERT_NE(window, nullptr) << "start-up installs the program's picker window";
    ASSERT_TRUE(window->IsShown());
    QWidget* accessory = window->Dialog()->findChild<QWidget*>(QStringLiteral("CUI_ColorPanel"));
    ASSERT_NE(accessory, nullptr);
    // isHidden tells whether the widget itself was hidden, whatever the state of its parents, so
    // the check is about the accessory view and not about the window around it.
    EXPECT_FALSE(accessory->isHidden()) << "the pots take gradients: the accessory view shows";
    EXPECT_EQ(window->Dialog()->currentColor(), QColor(255, 0, 0));

    UT_UndoRedoManager& undo = *App()->GetWorkingDoc()->GetAnimationSet()->GetUndoRedoManager();
    // Steps are compared with this count, not with zero, because making the project or selecting a
    // pot may have left steps of their own.
    const std::size_t steps = undo.GetUndoCount();
    window->Dialog()->setCurrentColor(QColor(10, 120, 30));
    // Rejecting the dialog closes the window but does not drop the pick: the pot keeps 10, 120,
    // 30, and the whole visit to the picker counts as one step.
    window->Dialog()->reject();
    EXPECT_FALSE(window->IsShown());
    EXPECT_EQ(red->GetColor(), CM_Rgba(10, 120, 30, 255));
    // This must hold before undo is triggered, or the undo would take back some other step and the
    // colour check after it would mean nothing.
    ASSERT_EQ(undo.GetUndoCount(), steps + 1);
    EXPECT_EQ(undo.GetUndoLabel(), UT_String("Edit Colour"));
    Trigger("editUndo");
    EXPECT_EQ(red->GetColor(), CM_Rgba(255, 0, 0, 255));
}

// The Edit menu's "Edit Drawing Colour..." reaches the favourite panel by its
// name: the picker opens on the selected pot, and what the user leaves in it
// is one step that undo takes back, drawing colour and all.
TEST_F(FavoriteColorsShellTest, edit_drawing_colour_opens_the_picker_on_the_selected_pot_and_undo_takes_the_pick_back)
{
    GUT_ActionTarget target(std::string("CUI_FavoriteColorDlgForm"));
    ASSERT_TRUE(GUT_ActionTargetList::ResolveTarget(target));
    EXPECT_EQ(target.GetObject(), panel) << "the panel is the named command target";

    CUI_FavoriteColor* red = Pot(CM_Rgba(255, 0, 0, 255));
    ASSERT_NE(red, nullptr);
    // Selecting a pot other than the first shows that the command follows the selection; with the
    // first pot selected, a command that always opened on the first would pass too.
    QTest::mouseClick(red, Qt::LeftButton, Qt::NoModifier, QPoint(red->width() / 2, red->height() / 2));
    ASSERT_EQ(PenColour(), CM_Rgba(255, 0, 0, 255));
    UT_UndoRedoManager& undo = *App()->GetWorkingDoc()->GetAnimationSet()->GetUndoRedoManager();
    const std::size_t steps = undo.GetUndoCount();

    Trigger("editCurrentColor");
    CUI_ColorPickerCtrl* picker = CUI_ColorPickerCtrl::Existing();
    ASSERT_NE(picker, nullptr);
    auto* window = dynamic_cast<CUI_ColorPickerLinux*>(picker->GetUI());
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->IsShown());
    EXPECT_EQ(window->Dialog()->currentColor(), QColor(255, 0, 0)) << "opened on the selected pot";
    window->Dialog()->setCurrentColor(QColor(40, 60, 200));
    window->Dialog()->reject();

    EXPECT_EQ(red->GetColor(), CM_Rgba(40, 60, 200, 255));
    EXPECT_EQ(PenColour(), CM_Rgba(40, 60, 200, 255)) << "the picked colour draws";
    ASSERT_EQ(undo.GetUndoCount(), steps + 1);
    EXPECT_EQ(undo.GetUndoLabel(), UT_String("Edit Colour"));
    Trigger("editUndo");
    EXPECT_EQ(red->GetColor(), CM_Rgba(255, 0, 0, 255));
    EXPECT_EQ(panel->Manager()->SelectedFavorite(), red);
    EXPECT_EQ(PenColour(), CM_Rgba(255, 0, 0, 255)) << "undo gives the drawing colour back too";
}

// A project from a sibling product carries its favourite colours: opening it
// fills the pots, and the first pot's colour is the one the project draws in.
TEST_F(FavoriteColorsShellTest, opening_a_package_with_a_colours_file_fills_the_pots)
{
    CvnTestTemp temp;
    {
        // The set used to write the project lives only in this block, so it is gone before the
        // program opens the package and the colours seen later come from the file.
        CAnimationSetObj set;
        set.Set_AnimationSet_Name(UT_String("Fox"));
        set.AddDopeSheet(UT_String("Scene-1"));
        const QString staging = temp.file("staging");
        // Projects are written signed, with the certificate start-up installs
        // (some tests take it away when they finish).
        DB_FileIO::setCertificate(DB_FileIO::demoCertificate().c_str());
        ASSERT_TRUE(CDatabaseManager::StoreAnimationSet(PL_FileSpec(UT_String(staging)), &set));
        // The stored file is named after the set, Fox. It is renamed because the package is to
        // hold its project as Fox.wdp.
        ASSERT_TRUE(QFile::rename(staging + "/Fox.qvp", staging + "/Fox.wdp"));
        ASSERT_TRUE(QDir(staging).mkpath("AddedFiles"));
        QFile colours(staging + "/AddedFiles/colors.xml");
        ASSERT_TRUE(colours.open(QIODevice::WriteOnly));
        // Places are counted over all the nodes, the comment included: the first colour goes to
        // pot 0, the comment takes up place 1 and leaves that pot alone, and the second colour
        // goes to pot 2.
        colours.write("<favorites>"
                      "<color r=\"200\" g=\"100\" b=\"50\" a=\"255\"/>"
                      "<!-- the second pot keeps its colour -->"
                      "<color r=\"0\" g=\"128\" b=\"255\" a=\"255\"/>"
                      "</favorites>");
        // Closing writes out what is still buffered, so that zip, a separate process, reads the
        // complete file.
        colours.close();
        QProcess zip;
        // Running inside the staging folder keeps the archive's entries relative: Fox.wdp and
        // AddedFiles/colors.xml at the top, without the temporary path in front. The archive
        // itself is written outside that folder, so it neither overwrites the project file nor
        // packs itself.
        zip.setWorkingDirectory(staging);
        zip.start("zip", {"-q", "-X", "-r", temp.file("Fox.wdp"), "Fox.wdp", "AddedFiles"});
        // False when zip cannot be started or takes over five seconds, so a machine without the
        // tool fails here and not later with a puzzling colour.
        ASSERT_TRUE(zip.waitForFinished(5000));
        ASSERT_EQ(zip.exitCode(), 0);
    }
    // Copied before the package is opened, because the panel and its pots are replaced then.
    const CM_Rgba second = panel->Manager()->Favorites().at(1)->GetColor();

    App()->fileOpen(PL_FileSpec(UT_String(temp.file("Fox.wdp"))), false);
    ASSERT_NE(App()->GetWorkingDoc(), nullptr);
    panel = FavoritePanel();
    ASSERT_NE(panel, nullptr);
    const QList<CUI_FavoriteColor*>& pots = panel->Manager()->Favorites();
    ASSERT_GE(pots.size(), 3);
    EXPECT_EQ(pots.at(0)->GetColor(), CM_Rgba(200, 100, 50, 255));
    EXPECT_EQ(pots.at(1)->GetColor(), second);
    EXPECT_EQ(pots.at(2)->GetColor(), CM_Rgba(0, 128, 255, 255));
    EXPECT_EQ(panel->Manager()->SelectedFavorite(), pots.front());
    EXPECT_EQ(PenColour(), CM_Rgba(200, 100, 50, 255));
}

// The exposure sheet's element colour opens the program's own picker window,
// not the desktop's, and without the gradient editor: element colours are plain.
TEST_F(FavoriteColorsShellTest, the_element_colour_command_opens_the_programs_picker_without_gradients)
{
    Trigger("changeElementColor");
    CUI_ColorPickerCtrl* picker = CUI_ColorPickerCtrl::Existing();
    ASSERT_NE(picker, nullptr);
    auto* window = dynamic_cast<CUI_ColorPickerLinux*>(picker->GetUI());
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->IsShown());
    QWidget* accessory = window->Dialog()->findChild<QWidget*>(QStringLiteral("CUI_ColorPanel"));
    ASSERT_NE(accessory, nullptr);
    EXPECT_TRUE(accessory->isHidden());
    EXPECT_FALSE(window->Dialog()->testOption(QColorDialog::ShowAlphaChannel));
    // Closes the picker again so that its window is not left open for the stories that follow.
    window->Dialog()->reject();
    EXPECT_FALSE(window->IsShown());
}

TEST_F(FavoriteColorsShellTest, the_colour_panels_menu_shows_the_favourite_pots_over_the_main_window)
{
    ASSERT_FALSE(panel->isVisible()) << "hidden until asked for";
    Trigger("showFavoriteColors");
    CUI_FavoriteColorDlg* shown = FavoritePanel();
    // The panel is found even while hidden, so this checks that the command shows the existing one
    // and does not make a second.
    ASSERT_EQ(shown, panel);
    EXPECT_TRUE(panel->isVisible());
    // Having a parent and still being a window of its own is what keeps the panel above the main
    // window without being laid out inside it.
    EXPECT_TRUE(panel->isWindow());
    EXPECT_EQ(panel->parentWidget(), App()->GetMainWindow()) << "a tool window of the main window";
    EXPECT_FALSE(panel->Manager()->Favorites().empty()) << "its pots";
    panel->hide();
}

} // namespace favorite_colors_shell
