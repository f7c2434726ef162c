// The advanced columnate dialog: how it counts frames and loops from the
// range, the exposures and the loop mode, how typed names move the
// sliders, and that accepting fills the element undoably.

#include "GUI/ExposureSheet/DS_AdvancedColumnateDlg.h"
#include "GUI/Widgets/UI_OKCancelButtons.h"

#include "Platform/Bundle/PLT_Bundle.h"
#include "Service/DragDrop/Drops/DD_CellDrops.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "TestSupport/Scene/ProjectHarness.h"
#include "TestSupport/Utilities/RecordingMessageHandler.h"

#include <QAbstractButton>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

#include <gtest/gtest.h>

#include <memory>

using namespace SceneTests;

namespace {

// Opens the dialog on one cell of a small scene and works its sliders, fields and radio buttons
// the way a user would. The tests then read the counts back, or accept and compare the element's
// cells, with undo as the check that the fill was one reversible step or no step at all.
class AdvancedColumnate : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PLT_Bundle::SetResourceFolder(QStringLiteral(CVN_SOURCE_ROOT "/Resources").toStdU16String());
        DD_InstallCellDrops();
        // Walk has four drawings and then eight empty cells, twelve frames in all. The peg has no
        // named cells and serves the case where there is nothing to choose from.
        project = BuildProject("scene Main\nvector Walk: A B C D _ _ _ _ _ _ _ _\npeg Move: rot 0=0\n");
        CAnimationSetObj::s_pAS = project.get();
        scene = SceneNamed(*project, "Main");
        walk = DrawingLevelNamed(*scene, "Walk");
    }
    void TearDown() override
    {
        // The global pointer is cleared here, before the fixture's members, and the project with
        // them, are destroyed.
        CAnimationSetObj::s_pAS = nullptr;
        PLT_Bundle::SetResourceFolder(u"");
    }

    AS_CellIterator At(int frame, int level) const
    {
        AS_CellIterator it(scene, scene->GetSPCompositionOrder());
        // Level 0 is Walk and level 1 is the peg. Frames count from zero, so At(4, 0) is the first
        // empty cell of Walk.
        const AS_COVisIdx column(AS_COVisIdx::eGroup1, level);
        it.SetCurrentPos(frame, column);
        it.SetSelection(frame, column, frame, column);
        return it;
    }

    template <class T>
    static T* Child(DS_AdvancedColumnateDlg& dlg, const char* name)
    {
        return dlg.GetDialog() ? dlg.GetDialog()->findChild<T*>(QLatin1String(name)) : nullptr;
    }
    // Types into the field and leaves it.
    static void Type(DS_AdvancedColumnateDlg& dlg, const char* field, const QString& text)
    {
        auto* edit = Child<QLineEdit>(dlg, field);
        ASSERT_NE(edit, nullptr) << field;
        edit->setText(text);
        // `setText` alone does not emit this signal, so it is raised by hand to make the dialog
        // take the value over.
        emit edit->editingFinished();
    }
    static QString Text(DS_AdvancedColumnateDlg& dlg, const char* field)
    {
        auto* edit = Child<QLineEdit>(dlg, field);
        // A missing field gives a text that no expectation uses, so the comparison fails instead
        // of dereferencing null.
        return edit ? edit->text() : QStringLiteral("<none>");
    }
    static void Mode(DS_AdvancedColumnateDlg& dlg, const char* button)
    {
        auto* radio = Child<QAbstractButton>(dlg, button);
        ASSERT_NE(radio, nullptr) << button;
        radio->click();
    }
    // From drawing 1 to 4 of A B C D, each exposed 2, the last 3.
    static void OneToFour(DS_AdvancedColumnateDlg& dlg)
    {
        // Slider values are positions among the drawings, counted from zero: 0 is A and 3 is D.
        Child<QSlider>(dlg, "m_fromSlider")->setValue(0);
        Child<QSlider>(dlg, "m_toSlider")->setValue(3);
        Type(dlg, "m_exposeEachEdit", "2");
        Type(dlg, "m_exposeLastEdit", "3");
    }

    RecordingMessageHandler messages;
    std::unique_ptr<CAnimationSetObj> project;
    CDopeSheetObj* scene = nullptr;
    AS_DrawingLevelObj* walk = nullptr;
};

} // namespace

TEST_F(AdvancedColumnate, the_form_starts_with_one_frame_of_the_first_drawing_and_no_loops)
{
    DS_AdvancedColumnateDlg dlg(At(4, 0), project.get(), nullptr);
    EXPECT_EQ(dlg.objectName(), "Advanced Columnate Dialog");
    auto* from = Child<QSlider>(dlg, "m_fromSlider");
    ASSERT_NE(from, nullptr);
    EXPECT_EQ(from->maximum(), 3);
    EXPECT_EQ(Text(dlg, "m_fromNameEdit"), "A");
    EXPECT_EQ(Text(dlg, "m_toNameEdit"), "A");
    EXPECT_EQ(Child<QLabel>(dlg, "m_fromMediaLabel")->text(), "Walk");
    EXPECT_EQ(Text(dlg, "m_exposeEachEdit"), "1");
    EXPECT_EQ(Text(dlg, "m_exposeLastEdit"), "1");
    // Both counts are locked until the continuous mode is chosen, as the last step of this test
    // shows for the frames.
    EXPECT_FALSE(Child<QLineEdit>(dlg, "m_loopCountEdit")->isEnabled());
    EXPECT_FALSE(Child<QLineEdit>(dlg, "m_frameCountEdit")->isEnabled());
    Mode(dlg, "m_continuousRadioButton");
    EXPECT_TRUE(Child<QLineEdit>(dlg, "m_frameCountEdit")->isEnabled());
}

TEST_F(AdvancedColumnate, the_counts_follow_the_range_the_exposures_and_the_loop_mode)
{
    DS_AdvancedColumnateDlg dlg(At(4, 0), project.get(), nullptr);
    OneToFour(dlg);
    // A, B and C take 2 frames each and D, the last, takes 3: 3 * 2 + 3 = 9.
    EXPECT_EQ(Text(dlg, "m_frameCountEdit"), "9");
    EXPECT_EQ(Text(dlg, "m_loopCountEdit"), "1");

    Mode(dlg, "m_forwardBackwardRadioButton");
    // The way back repeats C, B and A at 2 frames each but not D: 9 + 6 = 15.
    EXPECT_EQ(dlg.FrameCount(), 15);
    EXPECT_EQ(dlg.LoopCount(), 1);

    Mode(dlg, "m_continuousRadioButton");
    EXPECT_EQ(dlg.FrameCount(), 9);
    // One loop is 9 frames, so 20 holds 2 whole loops. The typed 20 stays and is not rounded down
    // to 18.
    Type(dlg, "m_frameCountEdit", "20");
    EXPECT_EQ(Text(dlg, "m_loopCountEdit"), "2");
    EXPECT_EQ(Text(dlg, "m_frameCountEdit"), "20");
    // Less than one loop is raised to a full one, here 9 frames.
    Type(dlg, "m_frameCountEdit", "5");
    EXPECT_EQ(Text(dlg, "m_frameCountEdit"), "9");
    EXPECT_EQ(dlg.LoopCount(), 1);
    // The other direction: 3 loops of 9 frames make 27.
    Type(dlg, "m_loopCountEdit", "3");
    EXPECT_EQ(dlg.FrameCount(), 27);

    // Backwards counts the same names.
    Child<QSlider>(dlg, "m_fromSlider")->setValue(3);
    Child<QSlider>(dlg, "m_toSlider")->setValue(0);
    // From D down to A the last exposure falls on A instead: 3 * 2 + 3 is again 9, and the 3 loops
    // are kept.
    EXPECT_EQ(dlg.FrameCount(), 27);

    // The exposure of each drawing has a minimum of 1, unlike the last exposure, which may be 0 as
    // the next test shows.
    Type(dlg, "m_exposeEachEdit", "0");
    EXPECT_EQ(Text(dlg, "m_exposeEachEdit"), "1");
}

TEST_F(AdvancedColumnate, a_lone_drawing_exposed_for_no_frame_fills_nothing_and_divides_by_nothing)
{
    DS_AdvancedColumnateDlg dlg(At(4, 0), project.get(), nullptr);
    // With the range at A alone, the last exposure is the whole loop. At 0 the loop is 0 frames
    // long, so working out the loops in 5 frames would divide by zero; both counts must come out
    // as 0 instead.
    Type(dlg, "m_exposeLastEdit", "0");
    Mode(dlg, "m_continuousRadioButton");
    Type(dlg, "m_frameCountEdit", "5");
    EXPECT_EQ(dlg.FrameCount(), 0);
    EXPECT_EQ(dlg.LoopCount(), 0);
    Mode(dlg, "m_forwardBackwardRadioButton");
    EXPECT_EQ(dlg.FrameCount(), 0);
    const std::string before = CellsOf(*walk);
    dlg.Accept();
    EXPECT_EQ(CellsOf(*walk), before);
    // Undo returning false shows that accepting an empty fill left no step behind.
    EXPECT_FALSE(project->GetUndoRedoManager()->Undo());
}

TEST_F(AdvancedColumnate, a_typed_name_moves_the_slider_in_its_stored_case_and_an_unknown_one_warns)
{
    DS_AdvancedColumnateDlg dlg(At(4, 0), project.get(), nullptr);
    Type(dlg, "m_toNameEdit", "c");
    // The lower-case "c" finds drawing C at position 2, and the field then shows the name as it is
    // stored.
    EXPECT_EQ(Child<QSlider>(dlg, "m_toSlider")->value(), 2);
    EXPECT_EQ(Text(dlg, "m_toNameEdit"), "C");
    EXPECT_EQ(dlg.FrameCount(), 3);
    EXPECT_TRUE(messages.shown.empty());

    Type(dlg, "m_toNameEdit", "Q");
    ASSERT_FALSE(messages.shown.empty());
    EXPECT_EQ(messages.shown.back().text.ToQString(), "Drawing not found.\n[E1060]");
    // The unknown name leaves the slider on the last valid choice.
    EXPECT_EQ(Child<QSlider>(dlg, "m_toSlider")->value(), 2);
}

TEST_F(AdvancedColumnate, accepting_fills_the_frames_over_or_inserted_and_undo_puts_them_back)
{
    const std::string before = CellsOf(*walk);
    {
        DS_AdvancedColumnateDlg dlg(At(4, 0), project.get(), nullptr);
        Child<QSlider>(dlg, "m_toSlider")->setValue(1);
        Type(dlg, "m_exposeEachEdit", "2");
        Mode(dlg, "m_forwardBackwardRadioButton");
        dlg.Accept();
        EXPECT_EQ(dlg.Result(), 1);
    }
    // A to B, 2 frames each with the last for 1, forward and back, gives A A B A A. These five
    // replace the empty cells from frame 4 on, and the element keeps its twelve frames.
    EXPECT_EQ(CellsOf(*walk), "A B C D A A B A A _ _ _");
    ASSERT_TRUE(project->GetUndoRedoManager()->Undo());
    EXPECT_EQ(CellsOf(*walk), before);

    {
        DS_AdvancedColumnateDlg dlg(At(1, 0), project.get(), nullptr);
        Child<QSlider>(dlg, "m_fromSlider")->setValue(3);
        Child<QSlider>(dlg, "m_toSlider")->setValue(3);
        Mode(dlg, "m_insertRadioButton");
        dlg.Accept();
    }
    // In insert mode the single D goes in at frame 1 and pushes B and what follows down by one, so
    // twelve cells become thirteen.
    EXPECT_EQ(CellsOf(*walk), "A D B C D _ _ _ _ _ _ _ _");
    ASSERT_TRUE(project->GetUndoRedoManager()->Undo());
    EXPECT_EQ(CellsOf(*walk), before);
}

TEST_F(AdvancedColumnate, an_element_without_named_cells_leaves_only_cancel)
{
    DS_AdvancedColumnateDlg dlg(At(0, 1), project.get(), nullptr);
    EXPECT_FALSE(Child<QSlider>(dlg, "m_fromSlider")->isEnabled());
    EXPECT_FALSE(Child<QLineEdit>(dlg, "m_exposeEachEdit")->isEnabled());
    EXPECT_FALSE(Child<QGroupBox>(dlg, "m_loopsButtonGroup")->isEnabled());
    EXPECT_TRUE(Child<QLabel>(dlg, "m_fromMediaLabel")->text().isEmpty());
    auto* buttons = Child<UI_OKCancelButtons>(dlg, "m_OKCancelButtons");
    ASSERT_NE(buttons, nullptr);
    EXPECT_FALSE(buttons->getOKButton()->isEnabled());
    const std::string before = CellsOf(*walk);
    // Called directly although the OK button is disabled, so Accept itself has to do nothing when
    // there are no drawings.
    dlg.Accept();
    EXPECT_EQ(CellsOf(*walk), before);
    EXPECT_FALSE(project->GetUndoRedoManager()->Undo());
}
