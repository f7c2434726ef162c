// The Properties panel as a user reaches it: Window > Properties shows it,
// it follows the element, peg or path point made current, and a value
// typed into one of its fields is one step of Edit > Undo.

#include "GUI/Application/tests/Shell/ShellTestProject.h"
#include "GUI/Application/tests/Shell/ShellViewInput.h"
#include "GUI/PropertyPanels/PropertyTabs/CBoneTabDlg.h"
#include "GUI/PropertyPanels/PropertyTabs/CCameraTabDlg.h"
#include "GUI/PropertyPanels/PropertyTabs/CElementTabDlg.h"
#include "GUI/PropertyPanels/PropertyTabs/CPasteSpecialDlg.h"
#include "GUI/PropertyPanels/PropertyTabs/CPegTabDlg.h"
#include "GUI/PropertyPanels/PropertyTabs/CPropertyBar.h"
#include "GUI/PropertyPanels/PropertyTabs/CSkeletonTabDlg.h"
#include "GUI/PropertyPanels/PropertyTabs/CSplineTabDlg.h"
#include "GUI/Views/CCanvasView.h"
#include "GUI/Views/CVNEditorEnvironment.h"
#include "GUI/Widgets/UI_OKCancelButtons.h"
#include "GUI/Windows/QUI_LayoutManagerInterface.h"
#include "GUI/Windows/QUI_Window.h"
#include "Service/Functions/CCatmullCurve.h"
#include "Service/Functions/CFunctionBase.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_BaseLevelElement.h"
#include "Service/Scene/AS_BoneLevelObj.h"
#include "Service/Scene/AS_CameraLevelObj.h"
#include "Service/Scene/AS_CommonBoneLevel.h"
#include "Service/Scene/AS_PegLevelBase.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/AS_SkeletonLevelObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "TestSupport/CvnModal.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <utility>

namespace {

// These tests drive the panel through real Qt widgets: a level or path point is made current, the
// page the panel then shows is cast to the expected tab class, and its fields and buttons are
// found by object name. Set-up leaves the panel visible in `panel`, and the helpers build levels
// in the current scene of `set`. Selection travels through the global cell iterator, which has to
// notify its observers before a test asks for the current page. Results are read back from the
// scene object, the undo manager's label or count, and the field's text, so model, history and
// display are compared with one another.
class PropertiesPanelShellTest : public ShellProjectTest
{
protected:
    void SetUp() override
    {
        ShellProjectTest::SetUp();
        // A fatal assertion leaves only the function it stands in, so a failure in the base set-up
        // has to be tested for here; otherwise the lines below would run on without a project.
        if (HasFatalFailure())
            return;
        App()->GetMainWindow()->show();
        QUI_Window* window = App()->GetLayoutManager()->GetWindow(11);
        ASSERT_NE(window, nullptr);
        // The command is triggered only while the window is hidden, so a panel that is already
        // showing stays as it is.
        if (window->window()->isHidden())
            Trigger("ElementPropertiesWindowShowHide");
        QCoreApplication::processEvents();
        ASSERT_FALSE(window->window()->isHidden());
        // The loop does not stop at a match: if several property bars were alive, the last one
        // listed would be kept. The assertions after it require that one was found and that it is
        // visible.
        for (QWidget* widget : QApplication::allWidgets())
            if (auto* found = qobject_cast<CPropertyBar*>(widget))
                panel = found;
        ASSERT_NE(panel, nullptr);
        ASSERT_TRUE(panel->isVisible());
    }
    // Replaces the field's whole text and presses Return, on which QLineEdit reports the edit as
    // finished. A null field fails the test but returns only from here, so the caller still runs
    // its next lines.
    static void Commit(QLineEdit* field, const char* text)
    {
        ASSERT_NE(field, nullptr);
        field->setText(text);
        QTest::keyClick(field, Qt::Key_Return);
    }

    // A new peg made current, as the exposure sheet's Peg command and a click
    // on it leave it.
    AS_DopeSheetLevelObj* NewCurrentPeg()
    {
        Trigger("addPegElement");
        CDopeSheetObj* scene = set->GetCurrentDopeSheet();
        AS_SPCompositionOrder* order = scene->GetSPCompositionOrder();
        AS_DopeSheetLevelObj* pegLevel = nullptr;
        // Stops at the first peg level in composition order. In a scene that already held a peg,
        // that could be the older one, so the tests call this once each.
        for (int i = 0; i < order->GetSize() && !pegLevel; ++i)
            if (AS_DopeSheetLevelObj* level = order->GetLevelPtr(unsigned(i));
                level && level->GetLevelType() == ePegLevel)
                pegLevel = level;
        // A gtest fatal assertion cannot be used in a function that returns a value, so a missing
        // peg is reported as null. The callers' dynamic_cast keeps it null and their own assertion
        // then fails.
        if (!pegLevel)
            return nullptr;
        AS_GlobalCellIteratorObservable& cursor = AS_GlobalCellIteratorObservable::GetInstance();
        // The selection is set before the observers are told, so that whoever reads the cursor
        // during the notification finds the peg.
        cursor.SetSelection(pegLevel);
        cursor.UpdateAllObserver(nullptr, AS_CellIteratorObserverData(AS_CellIteratorObserverData::eSelectionChanged));
        return pegLevel;
    }

    // A skeleton with one bone, added to the scene as the bone tools add them.
    std::pair<AS_SkeletonLevelObj*, AS_BoneLevelObj*> NewRig()
    {
        CDopeSheetObj* scene = set->GetCurrentDopeSheet();
        AS_SPCompositionOrder& order = *scene->GetSPCompositionOrder();
        AS_SkeletonLevelObj* skeleton =
            AS_SkeletonLevelObj::BuildSkeleton(UT_String("Rig"), scene->GetNextLevelId(), 10);
        // The returned pair shows how far the rig got: two nulls if the skeleton was refused, a
        // skeleton with a null bone if the bone could not be added or attached.
        if (!scene->AddLevel(skeleton))
            return {nullptr, nullptr};
        AS_BoneLevelObj* bone = AS_BoneLevelObj::BuildBone(UT_String("Arm"), scene->GetNextLevelId(), 10);
        // The order of the two conditions matters: ChangeParent takes indexes into the composition
        // order, and the bone can be looked up there only once AddLevel has put it in the scene.
        if (!scene->AddLevel(bone) || !order.ChangeParent(order.GetIdxFromLevelId(bone->GetLevelId()),
                                                          order.GetIdxFromLevelId(skeleton->GetLevelId())))
            return {skeleton, nullptr};
        return {skeleton, bone};
    }
    // The level current as a click on its column in the exposure sheet makes it.
    void MakeCurrent(AS_DopeSheetLevelObj* level)
    {
        AS_SPCompositionOrder& order = *set->GetCurrentDopeSheet()->GetSPCompositionOrder();
        AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
        cells.SetSelection(level);
        // Unlike NewCurrentPeg, this moves the current position as well as the selection. The
        // column is looked up from the level's id as a visible index, and both are in place before
        // the observers are notified.
        cells.SetCurrentPos(0, order.GetVisIdxFromLevelId(AS_COVisIdx::eGroup1, level->GetLevelId()));
        cells.UpdateAllObserver(nullptr, AS_CellIteratorObserverData(AS_CellIteratorObserverData::eSelectionChanged));
    }

    // Borrowed from the application's widgets, not owned. gtest builds a new fixture for each
    // test, so it starts as null and SetUp finds it again.
    CPropertyBar* panel = nullptr;
};

TEST_F(PropertiesPanelShellTest, a_rotation_typed_for_the_current_element_is_one_undo_step)
{
    AS_DopeSheetLevelObj* level = MakeFirstVectorLevelCurrent();
    ASSERT_NE(level, nullptr);
    auto* element = dynamic_cast<AS_BaseLevelElement*>(level);
    ASSERT_NE(element, nullptr);
    auto* tab = qobject_cast<CElementTabDlg*>(panel->GetCurrentPage());
    ASSERT_NE(tab, nullptr);
    EXPECT_TRUE(tab->isVisible());
    // Kept so that undo is compared with the value the sample element really had, while 30 is what
    // both the edit and the redo must give.
    const double before = element->GetPegStaticRotation();
    Commit(tab->findChild<QLineEdit*>("rotation"), "30");
    EXPECT_EQ(element->GetPegStaticRotation(), 30.0);
    EXPECT_EQ(set->GetUndoRedoManager()->GetUndoLabel(), UT_String("Rotate"));
    Trigger("editUndo");
    EXPECT_EQ(element->GetPegStaticRotation(), before);
    // The field shows the unit with the number, so the expected text is the whole formatted string
    // for a rotation of 0.
    EXPECT_EQ(tab->findChild<QLineEdit*>("rotation")->text(), QString("0 deg"))
        << "the tab shows the model again after undo";
    Trigger("editRedo");
    EXPECT_EQ(element->GetPegStaticRotation(), 30.0);
}

TEST_F(PropertiesPanelShellTest, a_new_peg_shows_the_peg_tab_and_its_scale_is_one_undo_step)
{
    ShellBoxes boxes;
    auto* peg = dynamic_cast<AS_PegLevelBase*>(NewCurrentPeg());
    ASSERT_NE(peg, nullptr);
    auto* tab = qobject_cast<CPegTabDlg*>(panel->GetCurrentPage());
    ASSERT_NE(tab, nullptr);
    // The tab must hold the very object the test inspects; otherwise the scale typed below would
    // land on another peg.
    EXPECT_EQ(tab->GetPeg(), peg);
    Commit(tab->findChild<QLineEdit*>("scaleNS"), "2");
    EXPECT_EQ(peg->GetPegStaticScaleNS(), 2.0);
    EXPECT_EQ(set->GetUndoRedoManager()->GetUndoLabel(), UT_String("Scale Peg"));
    Trigger("editUndo");
    EXPECT_EQ(peg->GetPegStaticScaleNS(), 1.0);
    // The blank after the 1 is part of the field's text and of this exact comparison.
    EXPECT_EQ(tab->findChild<QLineEdit*>("scaleNS")->text(), QString("1 "));
}

TEST_F(PropertiesPanelShellTest, stepping_onto_a_path_point_shows_its_tab_and_a_typed_tension_is_one_undo_step)
{
    ShellBoxes boxes;
    auto* peg = dynamic_cast<AS_PegLevelBase*>(NewCurrentPeg());
    ASSERT_NE(peg, nullptr);
    // Twenty frames make room for the path's last key, which is at frame 19 when counted from 0.
    peg->SetKeyframeDuration(20);
    auto path = std::make_unique<CCatmullCurve>(C3DPoint(), peg->GetPegVelocityBox());
    for (double frame : {0.0, 6.0, 19.0}) {
        short number = 0;
        path->AddPoint(false, C3DPoint(float(frame), 0, 0), frame, number, true, false, 0.0);
        // Points go in by ascending frame, so the back of the list is the one just added. Its
        // tension is set to 0 explicitly, which gives the undo check below a known value to return
        // to.
        dynamic_cast<CCatmullPoint*>(path->GetPointList().back().get())->SetTension(0);
    }
    // The peg takes over the curve and `path` is null from here on, so later reads go through
    // GetPegMotionPath.
    peg->SetPegMotionPath(std::move(path));

    Trigger("sceneNextSplinePoint");
    auto* tab = qobject_cast<CSplineTabDlg*>(panel->GetCurrentPage());
    ASSERT_NE(tab, nullptr);
    EXPECT_TRUE(tab->isVisible());
    // The model counts frames from 0 and the tab from 1: the point at frame 0 reads 1, and the
    // next one, at frame 6, reads 7.
    EXPECT_EQ(tab->findChild<QLineEdit*>("frame")->text(), QString("1"));
    tab->findChild<QToolButton*>("nextPoint")->click();
    EXPECT_EQ(tab->findChild<QLineEdit*>("frame")->text(), QString("7"));

    Commit(tab->findChild<QLineEdit*>("tension"), "0.5");
    auto* point = dynamic_cast<CCatmullPoint*>(peg->GetPegMotionPath()->GetPointList()[1].get());
    EXPECT_FLOAT_EQ(point->GetTension(), 0.5f);
    EXPECT_EQ(set->GetUndoRedoManager()->GetUndoLabel(), UT_String("Change Tension"));
    Trigger("editUndo");
    // Fetched from the peg again instead of reusing the old pointer, so the check does not depend
    // on undo keeping the same point object alive.
    point = dynamic_cast<CCatmullPoint*>(peg->GetPegMotionPath()->GetPointList()[1].get());
    EXPECT_FLOAT_EQ(point->GetTension(), 0.0f);
    EXPECT_EQ(tab->findChild<QLineEdit*>("tension")->text().trimmed(), QString("0"));
}

TEST_F(PropertiesPanelShellTest, a_peg_rotation_typed_and_left_is_one_undo_step_and_its_velocity_button_is_bound)
{
    ShellBoxes boxes;
    auto* peg = dynamic_cast<AS_PegLevelBase*>(NewCurrentPeg());
    ASSERT_NE(peg, nullptr);
    auto* tab = qobject_cast<CPegTabDlg*>(panel->GetCurrentPage());
    ASSERT_NE(tab, nullptr);
    QLineEdit* rotation = tab->findChild<QLineEdit*>("rotation");
    QLineEdit* skew = tab->findChild<QLineEdit*>("skewing");
    ASSERT_TRUE(rotation && skew);
    const QString shown = rotation->text();
    UT_UndoRedoManager* undo = set->GetUndoRedoManager();
    const std::size_t steps = undo->GetUndoCount();

    // Qt gives keyboard focus only within the active window, so the window is activated first and
    // the assertion below confirms that the field really has the focus.
    QApplication::setActiveWindow(rotation->window());
    rotation->setFocus(Qt::MouseFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), rotation);
    // With everything selected, the typed 30 replaces the shown text instead of being inserted
    // into it.
    rotation->selectAll();
    QTest::keyClicks(rotation, "30");
    // No Return is pressed here: moving the focus to another field is what ends the edit. A tab
    // that committed both while typing and on leaving would add more than the one step expected
    // below.
    skew->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(peg->GetPegStaticRotation(), 30.0);
    EXPECT_EQ(undo->GetUndoCount(), steps + 1) << "leaving the field commits it once";
    EXPECT_EQ(undo->GetUndoLabel(), UT_String("Rotate Peg"));
    // Edit > Undo reaches the project once the focus has left the panel's
    // fields (within a field it undoes the typing).
    skew->clearFocus();
    EXPECT_EQ(UndoOrRedo("editUndo"), QString("Undo Rotate Peg"));
    EXPECT_EQ(peg->GetPegStaticRotation(), 0.0);
    EXPECT_EQ(rotation->text(), shown) << "the tab shows the model again after undo";

    auto* velocity = tab->findChild<QToolButton*>("m_btnEditVelocity");
    ASSERT_NE(velocity, nullptr);
    GUT_Action* action = Action("EditVelocityCurve");
    ASSERT_NE(action, nullptr);
    // Sharing the same QAction means the button takes its enabled state and its click from the
    // menu command, with no separate wiring to keep in step.
    EXPECT_EQ(velocity->defaultAction(), action->GetQAction());
    EXPECT_TRUE(Enabled("EditVelocityCurve")) << "a peg is current";
    EXPECT_TRUE(velocity->isEnabled());
}

TEST_F(PropertiesPanelShellTest, a_selected_bone_shows_the_bone_tab_and_its_typed_position_is_one_undo_step)
{
    ShellBoxes boxes;
    auto [skeleton, bone] = NewRig();
    ASSERT_TRUE(skeleton && bone);
    // A Y other than 0 is given before the bone becomes current. Typing X must then carry this 50
    // along; an edit that sent a blank or zero Y would show up in the check below.
    bone->SetRestingPosY(50);
    MakeCurrent(bone);

    auto* tab = qobject_cast<CBoneTabDlg*>(panel->GetCurrentPage());
    ASSERT_NE(tab, nullptr);
    EXPECT_TRUE(tab->isVisible());
    EXPECT_EQ(tab->GetBone(), bone);
    QLineEdit* x = tab->findChild<QLineEdit*>("m_elemPositionX");
    ASSERT_NE(x, nullptr);
    const QString shown = x->text();
    Commit(x, "2");
    // Only the sign is tested, so the test does not fix how the typed 2 is converted to the stored
    // coordinate.
    EXPECT_GT(bone->GetRestingData().positionX, 0.0);
    EXPECT_EQ(bone->GetRestingData().positionY, 50.0) << "the other coordinate is sent unchanged";
    EXPECT_EQ(set->GetUndoRedoManager()->GetUndoLabel(), UT_String("Move Bone"));
    Trigger("editUndo");
    EXPECT_EQ(bone->GetRestingData().positionX, 0.0);
    EXPECT_EQ(x->text(), shown);
    Trigger("editRedo");
    EXPECT_GT(bone->GetRestingData().positionX, 0.0);

    auto* editor = tab->findChild<QToolButton*>("m_btnFunctionEditor");
    ASSERT_NE(editor, nullptr);
    GUT_Action* open = Action("OpenFunctionEditor");
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(editor->defaultAction(), open->GetQAction());
}

TEST_F(PropertiesPanelShellTest, the_skeleton_tab_copies_the_bones_resting_position_as_one_undo_step)
{
    ShellBoxes boxes;
    auto [skeleton, bone] = NewRig();
    ASSERT_TRUE(skeleton && bone);
    bone->SetRestingRotation(30);
    MakeCurrent(skeleton);
    auto* tab = qobject_cast<CSkeletonTabDlg*>(panel->GetCurrentPage());
    ASSERT_NE(tab, nullptr);
    EXPECT_TRUE(tab->isVisible());
    auto* copy = tab->findChild<QAbstractButton*>("copyRestingPosition");
    ASSERT_NE(copy, nullptr);
    // The bone may have no rotation function yet, which counts as zero keys. The pointer is
    // fetched again after the copy and after the undo, since either may create, replace or remove
    // the function.
    CFunctionBase* rotation = bone->GetCommon()->GetRotationAngle();
    const int keys = rotation ? rotation->GetSize() : 0;
    UT_UndoRedoManager* undo = set->GetUndoRedoManager();
    const std::size_t steps = undo->GetUndoCount();
    copy->click();
    ASSERT_EQ(undo->GetUndoCount(), steps + 1);
    EXPECT_EQ(undo->GetUndoLabel(), UT_String("Copy resting position of the Skeleton at current frame"));
    rotation = bone->GetCommon()->GetRotationAngle();
    ASSERT_NE(rotation, nullptr);
    EXPECT_GT(rotation->GetSize(), keys) << "the bone has a key at the current frame";
    Trigger("editUndo");
    rotation = bone->GetCommon()->GetRotationAngle();
    EXPECT_EQ(rotation ? rotation->GetSize() : 0, keys);
    // The count falls back to its starting value, so one undo takes back the whole copy.
    EXPECT_EQ(undo->GetUndoCount(), steps);
}

TEST_F(PropertiesPanelShellTest, a_new_camera_shows_the_camera_tab_whose_mode_and_field_of_view_are_undo_steps)
{
    ShellBoxes boxes;
    Trigger("addCameraElement");
    AS_SPCompositionOrder* order = set->GetCurrentDopeSheet()->GetSPCompositionOrder();
    AS_CameraLevelObj* camera = nullptr;
    // Runs through the whole order without stopping, so the last camera found is the one used.
    for (int i = 0; i < order->GetSize(); ++i)
        if (auto* level = dynamic_cast<AS_CameraLevelObj*>(order->GetLevelPtr(unsigned(i))))
            camera = level;
    ASSERT_NE(camera, nullptr);
    MakeCurrent(camera);
    auto* tab = qobject_cast<CCameraTabDlg*>(panel->GetCurrentPage());
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->GetCamera(), camera);
    QLineEdit* fov = tab->findChild<QLineEdit*>("staticFOV");
    auto* curve = tab->findChild<QRadioButton*>("radioButton2");
    ASSERT_TRUE(fov && curve);
    // The typed angle is read back as the static field of view, so the camera has to start in
    // constant mode; the radio button further down switches it out of that mode.
    ASSERT_TRUE(camera->IsConstantFOV());
    const double before = camera->GetStaticFOV();
    const QString shown = fov->text();
    UT_UndoRedoManager* undo = set->GetUndoRedoManager();

    Commit(fov, "45");
    EXPECT_EQ(camera->GetStaticFOV(), 45.0);
    EXPECT_EQ(undo->GetUndoLabel(), UT_String("Change FOV"));
    curve->click();
    EXPECT_FALSE(camera->IsConstantFOV());
    EXPECT_EQ(undo->GetUndoLabel(), UT_String("Camera Mode"));
    // The static field is disabled once the mode is no longer constant, and must come back when
    // that mode is undone.
    EXPECT_FALSE(fov->isEnabled());
    // Steps come back in reverse: the first undo restores the mode, the second the angle typed
    // before it.
    Trigger("editUndo");
    EXPECT_TRUE(camera->IsConstantFOV());
    EXPECT_TRUE(fov->isEnabled()) << "the tab follows the undone mode";
    Trigger("editUndo");
    EXPECT_EQ(camera->GetStaticFOV(), before);
    EXPECT_EQ(fov->text(), shown);
}

TEST_F(PropertiesPanelShellTest,
       paste_special_of_a_path_point_asks_for_the_channels_remembers_them_and_pastes_only_those)
{
    ShellBoxes boxes;
    // The dialog's choices are static and outlive a single test, so they are cleared here and
    // again at the end to keep this test and later ones independent.
    CPasteSpecialDlg::ForgetChoices();
    AS_DopeSheetLevelObj* level = NewCurrentPeg();
    auto* peg = dynamic_cast<AS_PegLevelBase*>(level);
    ASSERT_NE(peg, nullptr);
    peg->SetKeyframeDuration(9);
    auto path = std::make_unique<CCatmullCurve>(C3DPoint(), peg->GetPegVelocityBox());
    // Three points at frames 0, 4 and 8 fill the nine-frame peg. Each has its own X, so the middle
    // point's X tells whether a paste took place: 0 before, 1500 after.
    for (auto const& [frame, x] : {std::pair{0.0, -1500.0f}, {4.0, 0.0f}, {8.0, 1500.0f}}) {
        short number = 0;
        path->AddPoint(false, C3DPoint(x, 300, 0), frame, number, true, false, 0.0);
    }
    peg->SetPegMotionPath(std::move(path));
    CCanvasView* camera = App()->GetCameraEnvironment()->GetCanvasView();
    ASSERT_NE(camera, nullptr);
    QWidget* widget = camera->GetCanvasWidget();
    if (widget->width() < 64 || widget->height() < 64)
        widget->resize(320, 240);
    shell_view::Shown(widget);
    widget->window()->show();
    QApplication::setActiveWindow(widget->window());
    widget->setFocus(Qt::MouseFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), widget);

    Trigger("sceneMotionTool");
    AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
    cells.SelectSplinePoint(level, 2);
    Trigger("editCopy");
    // The last point, with X 1500, has been copied; the middle one, with X 0, is now the target.
    cells.SelectSplinePoint(level, 1);
    GUT_Action* pasteSpecial = App()->GetAccelerators().GetAction(QStringLiteral("editPasteSpecial"));
    ASSERT_NE(pasteSpecial, nullptr);
    pasteSpecial->validateAction();
    ASSERT_TRUE(pasteSpecial->GetQAction()->isEnabled());
    UT_UndoRedoManager* undo = set->GetUndoRedoManager();
    const std::size_t steps = undo->GetUndoCount();
    // Looks the point up on every call, so that no pointer is held across a paste or an undo.
    const auto point = [&] { return peg->GetPegMotionPath()->GetPointList()[1].get(); };

    // The answer has to be arranged before the action is triggered, because a modal dialog holds
    // up trigger() until it is closed. This one clears the north-south box and then cancels.
    CvnAnswerNextModal([](QWidget* modal) {
        auto* dialog = qobject_cast<QDialog*>(modal);
        dialog->findChild<QCheckBox*>("m_chMotionNS")->click();
        emit dialog->findChild<UI_OKCancelButtons*>("m_OKCancelButtons")->clickedCancel();
    });
    pasteSpecial->GetQAction()->trigger();
    // Cancelling must leave both history and path alone, yet still keep the cleared box for the
    // next time the dialog opens.
    EXPECT_EQ(undo->GetUndoCount(), steps);
    EXPECT_FLOAT_EQ(point()->x, 0.0f);
    EXPECT_FALSE(CPasteSpecialDlg::m_shouldPasteMotionY) << "the cancelled choice is remembered";

    bool asked = false;
    // The dialog was a window of its own, so the canvas is activated and focused again before the
    // command is validated a second time.
    QApplication::setActiveWindow(widget->window());
    widget->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(QApplication::focusWidget(), widget);
    pasteSpecial->validateAction();
    ASSERT_TRUE(pasteSpecial->GetQAction()->isEnabled());
    CvnAnswerNextModal([&asked](QWidget* modal) {
        asked = true;
        auto* dialog = qobject_cast<QDialog*>(modal);
        EXPECT_FALSE(dialog->findChild<QCheckBox*>("m_chMotionNS")->isChecked());
        dialog->findChild<UI_OKCancelButtons*>("m_OKCancelButtons")->getOKButton()->click();
    });
    pasteSpecial->GetQAction()->trigger();
    // The checks inside the callback run only if a dialog opens, so this flag makes a paste that
    // never asked fail the test.
    EXPECT_TRUE(asked);
    EXPECT_EQ(undo->GetUndoCount(), steps + 1);
    EXPECT_FLOAT_EQ(point()->x, 1500.0f) << "east-west pasted";
    EXPECT_FLOAT_EQ(point()->y, 300.0f);
    // Goes straight to the undo manager, so this step does not depend on the menu command or on
    // which widget has the focus.
    undo->Undo();
    EXPECT_FLOAT_EQ(point()->x, 0.0f);
    CPasteSpecialDlg::ForgetChoices();
}

} // namespace
