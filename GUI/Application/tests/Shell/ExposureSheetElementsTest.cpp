// The exposure sheet's element commands as a user reaches them: the shipped
// actions run undoable commands on the open project, and Edit > Undo and
// Redo take them back and forth.

#include "GUI/Application/tests/Shell/ShellSaveAs.h"
#include "GUI/Application/tests/Shell/ShellTestProject.h"
#include "GUI/ColorPanels/Picker/CUI_ColorPickerCtrl.h"
#include "Service/Color/CM_Color.h"
#include "Service/Color/CM_GradientData.h"
#include "Service/Color/Values/CM_Rgba.h"
#include "GUI/Windows/Commands/GUT_Action.h"
#include "GUI/ExposureSheet/DS_DopeSheetGrid.h"
#include "GUI/ExposureSheet/DS_DopeSheetViewImpl.h"
#include "GUI/Resources/PR_Preferences.h"
#include "GUI/Resources/PR_UserColorSettings.h"
#include "GUI/ScenePlanning/SPO_SettingsMgr.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "GUI/Windows/Commands/GUT_CmdUI.h"
#include "GUI/Windows/AnnoyingMessageBox.h"
#include "GUI/Windows/GUT_MessageHandler.h"
#include "Service/Commands/DC_EffectCommands.h"
#include "Service/Effects/FX_Effects.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_EffectLevel.h"
#include "Service/Scene/AS_ParamGroupLevel.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/AS_DopeSheetSoundCell.h"
#include "Service/Scene/AS_SoundLevel.h"
#include "Service/Sound/SE_SoundPlayerManagerAbstract.h"
#include "Service/LipSync/Compute/LipSyncAlgorithm.h"
#include "Service/LipSync/SE_SoundConverter.h"
#include "Platform/Audio/PLA_SoundFile.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "TestSupport/CvnModal.h"
#include "TestSupport/CvnTestTemp.h"
#include "Service/DragDrop/Cells/DD_DragUtilCmd.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_LineStyle.h"
#include "Service/Drawing/GR_StrokeData.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_MemFile.h"
#include "TestSupport/Scene/ProjectHarness.h"
#include "GUI/Widgets/UI_OKCancelButtons.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <set>

namespace {

// A new project with at least three columns, the current cell on the first.
class ExposureSheetElementsTest : public ShellProjectTest
{
protected:
    // A fatal failure in the base SetUp only leaves that function, so HasFatalFailure is asked
    // before the project is touched. The steps keep this order because ColumnId, Columns and
    // GoToColumn all read order, which must be set first.
    void SetUp() override
    {
        ShellProjectTest::SetUp();
        if (HasFatalFailure())
            return;
        scene = set->GetCurrentDopeSheet();
        ASSERT_NE(scene, nullptr);
        order = scene->GetSPCompositionOrder();
        ASSERT_NE(ShellDopeSheetView(), nullptr);
        // Counts shown columns, not levels, so it relies on addVectorElement adding a visible
        // column on every pass. Three are needed because the width test resizes columns 0 and 1
        // and takes column 2 as its yardstick.
        while (Columns() < 3)
            Trigger("addVectorElement");
        ASSERT_GE(Columns(), 3);
        GoToColumn(0);
        // The columns just added left undo steps of their own. Dropping them here lets a test take
        // the undo label, or an empty undo list, as the result of its own commands.
        set->GetUndoRedoManager()->ClearAll();
    }
    // Hidden columns are not counted: hiding one of four gives 3 here, although its level is still
    // in the scene.
    int Columns() const { return order->GetVisibleSize(AS_COVisIdx::eGroup3); }
    DopeSheetLevelId ColumnId(int column) const
    {
        return order->GetVisibleLevelId(AS_COVisIdx(AS_COVisIdx::eGroup3, column));
    }
    // Gives -1 for a level that has no shown column, whether it is hidden or deleted. Tests
    // compare with -1 to see that a column went away, and with another index to see where it
    // stands.
    int ColumnOf(DopeSheetLevelId id) const { return order->GetVisIdxFromLevelId(AS_COVisIdx::eGroup3, id).index; }
    // The column index belongs to eGroup3, but the cell iterator is given an eGroup1 position, so
    // the index is translated by way of the level id. The current cell lands on frame 0 and the
    // selection shrinks to it, so that no earlier, wider selection reaches the next command.
    void GoToColumn(int column) const
    {
        AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
        const AS_COVisIdx at = order->GetVisIdxFromLevelId(AS_COVisIdx::eGroup1, ColumnId(column));
        cells.SetCurrentPos(0, at);
        cells.SetSelectionToCurrentPos();
    }
    // Runs the update handler on a fresh GUT_CmdUI and reads back the state it left. The command
    // itself does not run, so a test can ask this between steps without changing the project or
    // the undo list.
    bool Enabled(void (CDopeSheetView::*update)(GUT_CmdUI*)) const
    {
        GUT_CmdUI ui;
        (ShellDopeSheetView()->*update)(&ui);
        return ui.IsEnabled();
    }

    // Both pointers are borrowed from the project that SetUp found open. A test that closes the
    // project must not use them, or the helpers built on them, afterwards.
    CDopeSheetObj* scene = nullptr;
    AS_SPCompositionOrder* order = nullptr;
};

} // namespace

TEST_F(ExposureSheetElementsTest, adding_an_element_is_undone_and_redone_from_the_edit_menu)
{
    const int before = Columns();
    Trigger("addImageElement");
    ASSERT_EQ(Columns(), before + 1);
    // The add command makes the new element the current one, so its id can be taken from the
    // global iterator. The id is kept rather than an index, because indices shift when columns
    // come and go.
    const DopeSheetLevelId added = AS_GlobalCellIteratorObservable::GetInstance().GetCurrentLevelId();
    ASSERT_NE(scene->GetLevelPtr(added), nullptr);
    EXPECT_EQ(scene->GetLevelPtr(added)->GetLevelType(), eBitmapLevel);
    EXPECT_EQ(scene->GetLevelPtr(added)->GetLevelName().ToQString(), "Image");
    EXPECT_EQ(ColumnOf(added), 0) << "placed before the current column";

    // UndoOrRedo triggers the menu action and returns a text holding the label of the step, so one
    // call both moves the project and checks which step was moved.
    EXPECT_TRUE(UndoOrRedo("editUndo").contains("Add an Element"));
    EXPECT_EQ(Columns(), before);
    EXPECT_TRUE(UndoOrRedo("editRedo").contains("Add an Element"));
    EXPECT_EQ(Columns(), before + 1);
}

TEST_F(ExposureSheetElementsTest, a_peg_is_added_with_the_drawing_mode_warning)
{
    // Must exist before the command is triggered, as the notice comes up while the command runs.
    // It records the boxes shown, so the test can count them and read their text.
    ShellBoxes boxes;
    Trigger("addPegElement");
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].text.ToQString().contains("[E1065]"));
    EXPECT_EQ(set->GetUndoRedoManager()->GetUndoLabel(), UT_String("Add an Element"));
}

namespace {

// The effect levels of a scene with the names of the groups under each.
std::vector<std::pair<AS_EffectLevel*, std::vector<QString>>> EffectsOf(CDopeSheetObj& scene)
{
    // Walks the whole composition order, hidden levels included, and for each effect walks it
    // again for the groups whose parent index is that effect's position. Only direct children
    // count. A scene with one clip effect gives one pair, with the group list {"Mask"}.
    std::vector<std::pair<AS_EffectLevel*, std::vector<QString>>> effects;
    AS_SPCompositionOrder* order = scene.GetSPCompositionOrder();
    for (int i = 0; i < order->GetSize(); ++i)
        if (auto* effect = dynamic_cast<AS_EffectLevel*>(scene.GetLevelPtr(order->GetLevelId(i)))) {
            std::vector<QString> groups;
            for (int j = 0; j < order->GetSize(); ++j)
                if (order->GetParentIdx(j) == i)
                    if (auto* group = dynamic_cast<AS_ParamGroupLevel*>(scene.GetLevelPtr(order->GetLevelId(j))))
                        groups.push_back(group->GetLevelName().ToQString());
            effects.emplace_back(effect, groups);
        }
    return effects;
}

// Keeps the kinds in the order of arrival, so a test can check both what was sent and how often.
struct SettingsHeard : SPO_SettingsObserverInterface
{
    void OnUpdateSPSettings(const SPO_SettingsUpdateData& data) override { kinds.push_back(data.kind); }
    std::vector<int> kinds;
};

} // namespace

TEST_F(ExposureSheetElementsTest, an_effect_is_added_with_its_groups_and_undone_from_the_edit_menu)
{
    ShellBoxes boxes;
    // The counts below are absolute, so the project must start without effects.
    ASSERT_TRUE(EffectsOf(*scene).empty());
    Trigger("addClipFxElement");
    auto effects = EffectsOf(*scene);
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(effects[0].first->GetLevelName().ToQString(), "Effect");
    EXPECT_TRUE(dynamic_cast<FX_ClipEffect*>(effects[0].first->GetEffect()));
    EXPECT_EQ(effects[0].second, (std::vector<QString>{"Mask"}));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].text.ToQString().contains("[E1066]"));
    EXPECT_EQ(set->GetUndoRedoManager()->GetUndoLabel(), UT_String("Add an Element"));

    // A second effect gives a second step to undo. Adding makes an effect level and its group, yet
    // two undos are enough to leave no effect at all, so each add is a single step. The one redo
    // then brings back the first effect with its one group.
    Trigger("addColorFxElement");
    ASSERT_EQ(EffectsOf(*scene).size(), 2u);
    EXPECT_TRUE(UndoOrRedo("editUndo").contains("Add an Element"));
    EXPECT_TRUE(UndoOrRedo("editUndo").contains("Add an Element"));
    EXPECT_TRUE(EffectsOf(*scene).empty()) << "one undo takes the effect and its groups";
    EXPECT_TRUE(UndoOrRedo("editRedo").contains("Add an Element"));
    // Collected anew, because the level pointers gathered before the undos need not belong to the
    // scene any more.
    effects = EffectsOf(*scene);
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(effects[0].second.size(), 1u);
}

TEST_F(ExposureSheetElementsTest, the_new_elements_notices_can_be_turned_off_and_stay_off)
{
    // The program's own message boxes, as main installs them.
    GUT_MessageHandler handler;
    // Declared after handler and so destroyed before it: the handler is still alive for as long as
    // the setter exists.
    UT_MsgHandlerSetter handlerSetter(&handler);
    // Each notice: two commands that give it, and its code.
    struct Notice
    {
        const char* name;
        const char* first;
        const char* second;
        const char* code;
    };
    const Notice notices[] = {
        {"new effects", "addClipFxElement", "addColorFxElement", "[E1066]"},
        {"new pegs and cameras", "addPegElement", "addCameraElement", "[E1065]"},
    };
    for (const Notice& notice : notices) {
        SCOPED_TRACE(notice.name);
        // Starts each round with the notices turned on. Without it a choice to stay quiet that was
        // made earlier would suppress the first box, and the expected count of 1 would fail.
        ShowMeAllAnnoyingMessageAgain();
        // Each element added: the notice as the user meets it (its text and
        // whether it offers to stay quiet), answered with the box ticked or
        // not.
        struct Seen
        {
            QString text;
            bool offersQuiet = false;
        };
        std::vector<Seen> seen;
        // Adds one element and appends to seen if a box came up. The caller reads the result from
        // the growth of seen: over the four calls its size goes 1, 2, 2, 2, as the second call
        // ticks the box.
        const auto add = [&](const char* command, bool tick) {
            // The answer has to be queued before Trigger, because the box is modal and Trigger
            // does not return until it is closed.
            CvnAnswerNextModal([&seen, tick](QWidget* modal) {
                auto* box = dynamic_cast<AnnoyingMessageBox*>(modal);
                // For a modal of another kind the class name is stored in place of the text. The
                // check on the notice code then fails with a message that tells which window came
                // up.
                seen.push_back({box ? box->text() : modal->metaObject()->className(), box && box->checkBox()});
                // The tick must be set before OK is clicked, as the click ends the box and its
                // choice is read then.
                if (box && box->checkBox())
                    box->checkBox()->setChecked(tick);
                // A box without an OK button, or a modal that is no message box, is closed
                // instead, so that the test fails on its checks and does not hang.
                if (auto* message = qobject_cast<QMessageBox*>(modal); message && message->button(QMessageBox::Ok))
                    message->button(QMessageBox::Ok)->click();
                else
                    modal->close();
            });
            const int before = scene->GetNumberOfLevel();
            Trigger(command);
            // Compared with "greater than" and not with before + 1, since an effect brings its
            // group levels along. It shows that the element is added whether or not the notice
            // appears.
            EXPECT_GT(scene->GetNumberOfLevel(), before) << command;
            // When the notice stays quiet the queued answer is not used up. Left in place, it
            // would answer a modal that belongs to a later step.
            CvnDropPendingAnswers();
        };
        add(notice.first, false);
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_TRUE(seen[0].text.endsWith(QLatin1String(notice.code))) << seen[0].text.toStdString();
        EXPECT_TRUE(seen[0].offersQuiet) << "the box offers \"Don't show this again\"";
        add(notice.second, true);
        ASSERT_EQ(seen.size(), 2u) << "left on, the notice shows again";
        add(notice.first, false);
        add(notice.second, false);
        EXPECT_EQ(seen.size(), 2u) << "ticked, it stays quiet";
    }
    // The ticked choice outlives the box, so the notices are turned on again for the tests that
    // follow and expect to see them.
    ShowMeAllAnnoyingMessageAgain();
}

TEST_F(ExposureSheetElementsTest, an_effect_key_frame_redraws_the_scene_planning_views_and_is_undone)
{
    ShellBoxes boxes;
    Trigger("addColorFxElement");
    const auto effects = EffectsOf(*scene);
    ASSERT_EQ(effects.size(), 1u);
    AS_EffectLevel* level = effects[0].first;
    auto* transform = dynamic_cast<FX_ColorTransform*>(level->GetEffect());
    ASSERT_NE(transform, nullptr);

    SPO_SettingsMgr* settings = App()->GetWorkingDocument()->GetSPOSettingMgr();
    ASSERT_NE(settings, nullptr);
    SettingsHeard heard;
    settings->AddObserver(&heard);
    // The command is a local of this test, so it is run by ExecuteBorrowed and the manager must
    // not delete it. The label given there is the one the Edit menu checks below look for.
    DC_AddColorTransformPointCommand add(set, settings, level->GetLevelId(), 7, scene->GetId());
    ASSERT_TRUE(set->GetUndoRedoManager()->ExecuteBorrowed(add, UT_String("Add CT KeyFrame")));
    EXPECT_TRUE(transform->IsKeyFrame(7));
    EXPECT_EQ(heard.kinds, std::vector<int>{SPO_SettingsUpdateData::eRedraw});
    EXPECT_TRUE(UndoOrRedo("editUndo").contains("Add CT KeyFrame"));
    EXPECT_FALSE(transform->IsKeyFrame(7));
    EXPECT_TRUE(UndoOrRedo("editRedo").contains("Add CT KeyFrame"));
    EXPECT_TRUE(transform->IsKeyFrame(7));
    // One notice each for the command, the undo and the redo makes 3. Undo and redo have to tell
    // the views as well, or they would go on showing the old state.
    EXPECT_EQ(heard.kinds.size(), 3u);
    // heard is a local, so it has to be taken off the manager before it goes out of scope.
    settings->RemoveObserver(&heard);
}

// Three commands make three steps: hide one, hide all others, show all. The first undo goes back
// from all columns to 1, and two more bring back the full count with the first column at index 0.
TEST_F(ExposureSheetElementsTest, hiding_and_showing_columns_is_undoable)
{
    const DopeSheetLevelId first = ColumnId(0);
    const int before = Columns();
    EXPECT_TRUE(Enabled(&CDopeSheetView::OnUpdateHideThisElement));
    EXPECT_FALSE(Enabled(&CDopeSheetView::OnUpdateShowAllElements));
    Trigger("dopesheetHideElement");
    EXPECT_EQ(Columns(), before - 1);
    EXPECT_EQ(ColumnOf(first), -1);
    EXPECT_TRUE(Enabled(&CDopeSheetView::OnUpdateShowAllElements));

    // The column that was current is now hidden, so the current cell is put on a shown one, the
    // column that "all others" is measured against.
    GoToColumn(0);
    Trigger("dopesheetHideAllOthers");
    EXPECT_EQ(Columns(), 1);
    EXPECT_FALSE(Enabled(&CDopeSheetView::OnUpdateHideThisElement)) << "the last column stays";

    Trigger("dopesheetShowAllElements");
    EXPECT_EQ(Columns(), before);
    EXPECT_TRUE(UndoOrRedo("editUndo").contains("Show Element"));
    EXPECT_EQ(Columns(), 1);
    UndoOrRedo("editUndo");
    UndoOrRedo("editUndo");
    EXPECT_EQ(Columns(), before);
    EXPECT_EQ(ColumnOf(first), 0);
}

// The back is column 0 and the front is the last column. With three columns the first one goes
// from 0 to 2 by Bring To Front and to 1 by Send Backward. The two undos take it to 2 and then to
// 0.
TEST_F(ExposureSheetElementsTest, arranging_moves_the_current_column_and_undo_puts_it_back)
{
    const DopeSheetLevelId first = ColumnId(0);
    EXPECT_FALSE(Enabled(&CDopeSheetView::OnUpdateElementSendToBack));
    EXPECT_TRUE(Enabled(&CDopeSheetView::OnUpdateElementBringToFront));
    Trigger("elementBringToFront");
    EXPECT_EQ(ColumnOf(first), Columns() - 1);
    EXPECT_EQ(set->GetUndoRedoManager()->GetUndoLabel(), UT_String("Bring To Front"));

    // The cursor is placed on the moved column again by its new index, so that the next command
    // acts on that column.
    GoToColumn(Columns() - 1);
    EXPECT_FALSE(Enabled(&CDopeSheetView::OnUpdateElementBringForward));
    Trigger("elementSendBackward");
    EXPECT_EQ(ColumnOf(first), Columns() - 2);
    UndoOrRedo("editUndo");
    UndoOrRedo("editUndo");
    EXPECT_EQ(ColumnOf(first), 0);
}

TEST_F(ExposureSheetElementsTest, cloning_and_deleting_a_column_are_undoable)
{
    // Takes the first vector column, since the project may begin with a column of another kind.
    // The second loop condition stops the search at the first match, and -1 means that none was
    // found.
    int vector = -1;
    for (int c = 0; c < Columns() && vector < 0; ++c)
        if (scene->GetLevelPtr(ColumnId(c))->GetLevelType() == eVectorDrawingLevel)
            vector = c;
    ASSERT_GE(vector, 0);
    GoToColumn(vector);
    const DopeSheetLevelId source = ColumnId(vector);
    const int before = Columns();
    EXPECT_TRUE(Enabled(&CDopeSheetView::OnUpdateCloneColumn));
    Trigger("cloneColumn");
    ASSERT_EQ(Columns(), before + 1);
    // The clone is recognised by what it shares, not by its place: another level id, but the same
    // common level id as the source. This needs a source that had no clones before, or an older
    // one could be taken for the new one.
    DopeSheetLevelId clone = AS_NoLevelId;
    for (int c = 0; c < Columns(); ++c)
        if (ColumnId(c) != source && scene->GetLevelPtr(ColumnId(c))->GetCommonLevelId()
                                         == scene->GetLevelPtr(source)->GetCommonLevelId())
            clone = ColumnId(c);
    ASSERT_NE(clone, AS_NoLevelId) << "the clone shares the drawings";

    GoToColumn(ColumnOf(clone));
    EXPECT_TRUE(Enabled(&CDopeSheetView::OnUpdateDopeSheetDeleteElement));
    Trigger("dopesheetDeleteElement");
    EXPECT_EQ(Columns(), before);
    EXPECT_EQ(ColumnOf(clone), -1);
    // The first undo brings the deleted clone back under the same level id, so clone can still be
    // looked up. The second takes away the cloning itself, and the column count is again the one
    // from the start.
    EXPECT_TRUE(UndoOrRedo("editUndo").contains("Delete Element"));
    EXPECT_NE(ColumnOf(clone), -1);
    EXPECT_TRUE(UndoOrRedo("editUndo").contains("Clone Element"));
    EXPECT_EQ(Columns(), before);
}

TEST_F(ExposureSheetElementsTest, an_undone_clone_leaves_its_source_no_clone_also_after_save_and_open)
{
    GoToColumn(0);
    AS_DopeSheetLevelObj* source = scene->GetLevelPtr(ColumnId(0));
    const UT_String name = source->GetLevelName();
    // The decorated name equals the plain one as long as the level has no clone. This must hold at
    // the start, or the comparisons after the undo and after opening would prove nothing.
    ASSERT_EQ(source->GetDecoratedLevelName(), name);
    Trigger("cloneColumn");
    EXPECT_NE(source->GetDecoratedLevelName(), name) << "a clone brother is numbered";
    EXPECT_TRUE(UndoOrRedo("editUndo").contains("Clone Element"));
    EXPECT_EQ(source->GetDecoratedLevelName(), name);

    CvnTestTemp temp;
    const QString saveTo = temp.file("Unclone");
    {
        // The scope covers just the save, so the prepared save name is gone before the project is
        // closed and opened again.
        ShellSaveAs saving(saveTo);
        Trigger("fileSave");
    }
    const QString package = saveTo + ".qvpd";
    ASSERT_TRUE(QFileInfo(package).isDir());
    App()->CloseWorkingDoc(false);
    // Objects released with deleteLater are still there after the close. Sending the deferred
    // deletes now gets rid of them before the same project is opened from disk.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    App()->fileOpen(PL_FileSpec(UT_String(package)), false);
    ASSERT_NE(App()->GetWorkingDocument(), nullptr);
    // The set of the closed project is gone, so the fixture's pointer is moved to the new one. The
    // level is then searched by name, as source pointed into the old project too.
    set = App()->GetWorkingDocument()->GetAnimationSet();
    AS_DopeSheetLevelObj* reopened = SceneTests::LevelNamed(*set->GetCurrentDopeSheet(), name.utf8());
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->GetDecoratedLevelName(), name);
}

TEST_F(ExposureSheetElementsTest, animation_properties_are_changed_and_undone_from_the_edit_menu)
{
    const int rate = set->GetFrameRate();
    const int width = set->GetCameraWidth();
    // The dialog is answered as a user would: new values, then OK.
    bool answered = false;
    QTimer poll;
    poll.setInterval(5);
    // The dialog runs its own event loop inside Trigger, so the test cannot act after that call.
    // The timer is started before it and fires within that loop. Until the dialog is up, the
    // handler returns and is tried again at the next tick.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        // Stopped before the dialog is touched, so that an event loop run by the steps below
        // cannot bring the handler in a second time.
        poll.stop();
        answered = true;
        if (auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("m_frameRateEdit")))
            edit->setText(QString::number(rate + 6));
        if (auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("m_cameraWidthEdit")))
            edit->setText(QString::number(width + 64));
        // The signal is invoked by its name on the button row, found as a plain QWidget. It runs
        // at once, since sender and dialog are in the same thread, so the visibility test below
        // sees its effect.
        if (auto* ok = dialog->findChild<QWidget*>(QStringLiteral("m_OKCancelButtons")))
            QMetaObject::invokeMethod(ok, "clickedOK");
        // If OK did not close the dialog, it is rejected so that Trigger can return. The values
        // then stay unchanged and the checks on them fail, in place of a test that hangs.
        if (dialog->isVisible())
            dialog->reject();
    });
    poll.start();
    Trigger("animProperties");
    RunUntil([&] { return answered; }, 10000);
    ASSERT_TRUE(answered);
    EXPECT_EQ(set->GetFrameRate(), rate + 6);
    EXPECT_EQ(set->GetCameraWidth(), width + 64);
    // Rate and width are changed by one step: a rate of 24 becomes 30, and a single undo puts back
    // both the 24 and the old width.
    EXPECT_TRUE(UndoOrRedo("editUndo").contains("Change Animation Properties"));
    EXPECT_EQ(set->GetFrameRate(), rate);
    EXPECT_EQ(set->GetCameraWidth(), width);
    UndoOrRedo("editRedo");
    EXPECT_EQ(set->GetFrameRate(), rate + 6);
}

namespace {

// The drawing level of exactly that name.
AS_DrawingLevelObj* ElementsExactlyNamed(CDopeSheetObj& scene, const char* name)
{
    AS_SPCompositionOrder* order = scene.GetSPCompositionOrder();
    // QString compares with letter case, so "foreground" and "Foreground" are two different
    // elements here. The first match in composition order is returned, and null if there is none.
    for (int i = 0; i < order->GetSize(); ++i)
        if (auto* level = dynamic_cast<AS_DrawingLevelObj*>(order->GetLevelPtr(unsigned(i))))
            if (level->GetLevelName().ToQString() == QLatin1String(name))
                return level;
    return nullptr;
}

// The level's cells without the empty ones after the last drawing.
std::string ElementsShownCells(const AS_DrawingLevelObj& level)
{
    // Cuts one trailing " _" at a time: "A _ _" becomes "A _" and then "A", while the gap in "A _
    // B" stays. The size test comes first because size() - 2 would wrap around on a shorter
    // string.
    std::string cells = SceneTests::CellsOf(level);
    while (cells.size() >= 2 && cells.compare(cells.size() - 2, 2, " _") == 0)
        cells.resize(cells.size() - 2);
    return cells;
}

} // namespace

TEST_F(ExposureSheetElementsTest, clear_auto_animation_keeps_frame_0_of_the_foreground_and_background_elements)
{
    SceneTests::AddToProject(*set, "vector foreground: A B C\n");
    AS_DrawingLevelObj* lower = ElementsExactlyNamed(*scene, "foreground");
    ASSERT_NE(lower, nullptr);
    Trigger("clearAutoAnimation");
    // The empty list shows that the command found nothing to do and left no step. The lower-case
    // element stays in the scene and is checked once more below, when the command does have work.
    EXPECT_TRUE(set->GetUndoRedoManager()->IsUndoListEmpty()) << "names compare with their letter case";

    SceneTests::AddToProject(*set, "vector Foreground: A B C\nvector Background: X Y Z\n");
    AS_DrawingLevelObj* front = ElementsExactlyNamed(*scene, "Foreground");
    AS_DrawingLevelObj* back = ElementsExactlyNamed(*scene, "Background");
    ASSERT_TRUE(front && back);
    ASSERT_TRUE(Enabled(&CDopeSheetView::OnUpdateClearAutoAnimation));
    Trigger("clearAutoAnimation");
    EXPECT_EQ(ElementsShownCells(*front), "A");
    EXPECT_EQ(ElementsShownCells(*back), "X");
    EXPECT_EQ(ElementsShownCells(*lower), "A B C");
    EXPECT_EQ(set->GetUndoRedoManager()->GetUndoLabel(), UT_String("Clear Auto Animation"));
    Trigger("editUndo");
    EXPECT_EQ(ElementsShownCells(*front), "A B C");
    EXPECT_EQ(ElementsShownCells(*back), "X Y Z");
}

TEST_F(ExposureSheetElementsTest, default_element_colour_restores_the_kind_colour_and_width_without_an_undo_step)
{
    PR_UserColorSettings* settings = PR_UserColorSettings::Of(set);
    ASSERT_NE(settings, nullptr);
    AS_DopeSheetLevelObj* level = scene->GetLevelPtr(ColumnId(0));
    ASSERT_NE(level, nullptr);
    AS_UserColorSettings::ColumnSettings picked;
    // The width and the three colour parts are set to values unlike those expected after the
    // command, so a command that did nothing would be noticed.
    picked.width = 150;
    picked.red = 1;
    picked.green = 2;
    picked.blue = 3;
    settings->SetSettingForLevelObj(*level, picked);
    const UT_String undoBefore = set->GetUndoRedoManager()->GetUndoLabel();

    Trigger("defaultElementColor");

    const AS_UserColorSettings::ColumnSettings now = settings->GetSettingForLevelObj(*level);
    const PR_Color kind = PR_Preferences::GetInstance()->GetLevelTypeColor(level->GetLevelType());
    EXPECT_EQ(now.width, 100u);
    // The colour is packed with red in the lowest byte, then green, then blue. A value of 0x332211
    // stands for red 0x11, green 0x22 and blue 0x33.
    EXPECT_EQ(now.red, kind & 0xFF);
    EXPECT_EQ(now.green, (kind >> 8) & 0xFF);
    EXPECT_EQ(now.blue, (kind >> 16) & 0xFF);
    EXPECT_EQ(settings->GetSettingForLevelObj(*scene->GetLevelPtr(ColumnId(1))).width, 100u) << "other columns alone";
    EXPECT_EQ(set->GetUndoRedoManager()->GetUndoLabel(), undoBefore) << "display settings are not undoable";
}

TEST_F(ExposureSheetElementsTest, a_picked_colour_becomes_the_element_colour_and_the_picker_forgets_a_closed_sheet)
{
    PR_UserColorSettings* settings = PR_UserColorSettings::Of(set);
    ASSERT_NE(settings, nullptr);
    AS_DopeSheetLevelObj* level = scene->GetLevelPtr(ColumnId(0));
    ASSERT_NE(level, nullptr);
    AS_UserColorSettings::ColumnSettings start;
    start.width = 150;
    start.red = 10;
    start.green = 20;
    start.blue = 30;
    settings->SetSettingForLevelObj(*level, start);
    const UT_String undoBefore = set->GetUndoRedoManager()->GetUndoLabel();

    Trigger("changeElementColor");
    CUI_ColorPickerCtrl* picker = CUI_ColorPickerCtrl::Existing();
    ASSERT_NE(picker, nullptr);
    // The cast turns the logic object into its listener base, the type the picker holds, so that
    // both sides of the comparison are the same kind of pointer.
    EXPECT_EQ(picker->GetListener(), static_cast<CUI_ColorPickerListener*>(ShellDopeSheetView()->GetLogic()));
    const CM_SingleVersionColor& shown = picker->GetColor();
    const CM_Rgba opened = shown.GetColor().GetColor(shown.GetStyle());
    EXPECT_EQ(opened, CM_Rgba(10, 20, 30, 255)) << "opens on the element's colour";

    const CM_StyleId style{UT_Id()};
    CM_Color solid(style, UT_String(), CM_Color::eSolid, -1, false);
    // A solid colour made of a single marker at position 0.0. The style id given to the marker is
    // the one used below to pick this version of the colour.
    solid.AddColorMarker(style, CM_GradientData(0.0, CM_Rgba(200, 100, 50, 255)));
    // Calling the picker's handler directly stands for a user's pick. The colour travels from the
    // picker to its listener, the sheet's logic, and from there into the settings read on the next
    // line.
    picker->OnColorChange(CM_SingleVersionColor(solid, style));
    const AS_UserColorSettings::ColumnSettings now = settings->GetSettingForLevelObj(*level);
    EXPECT_EQ(now.red, 200);
    EXPECT_EQ(now.green, 100);
    EXPECT_EQ(now.blue, 50);
    EXPECT_EQ(now.width, 150u) << "a picked colour keeps the width";
    EXPECT_EQ(set->GetUndoRedoManager()->GetUndoLabel(), undoBefore) << "display settings are not undoable";

    // The sheet goes with the project; the picker stays and must not call it.
    {
        ShellBoxes discard;
        App()->CloseWorkingDoc(false);
    }
    // Deleting may be put off until events are handled, so it is forced here. The listener check
    // would otherwise depend on whether the sheet had already been destroyed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(picker->GetListener(), static_cast<CUI_ColorPickerListener*>(nullptr));
    // There is nothing to compare after this call. The test passes if the picker gets through a
    // colour change with no listener set.
    picker->OnColorChange(CM_SingleVersionColor(solid, style));
}

TEST_F(ExposureSheetElementsTest, reset_column_widths_forgets_the_stored_widths_and_refits_the_grid)
{
    PR_UserColorSettings* settings = PR_UserColorSettings::Of(set);
    ASSERT_NE(settings, nullptr);
    DS_DopeSheetGrid* grid = ShellDopeSheetView()->GetGrid();
    ASSERT_NE(grid, nullptr);
    AS_DopeSheetLevelObj* first = scene->GetLevelPtr(ColumnId(0));
    AS_DopeSheetLevelObj* second = scene->GetLevelPtr(ColumnId(1));
    // One column is made wider and one narrower, in the settings and in the grid, because the
    // reset must bring both places back into line.
    settings->SetColumnWidth(*first, 170, true);
    settings->SetColumnWidth(*second, 40, true);
    grid->setColumnWidth(0, 170);
    grid->setColumnWidth(1, 40);

    Trigger("resetWidth");

    const int product = UT_CoreConfig::GetInt(UT_ConfigCore::eColumnWidth, 0);
    EXPECT_EQ(settings->GetColumnWidth(*first), product);
    EXPECT_EQ(settings->GetColumnWidth(*second), product);
    // Column 2 was not resized, so its width is the measure for the other two. The last check
    // rules out that all three simply ended up at 170.
    EXPECT_EQ(grid->columnWidth(0), grid->columnWidth(2));
    EXPECT_EQ(grid->columnWidth(1), grid->columnWidth(2));
    EXPECT_NE(grid->columnWidth(0), 170);
}

TEST_F(ExposureSheetElementsTest, a_column_resized_by_the_user_marks_the_settings_changed_and_a_programmatic_one_does_not)
{
    PR_UserColorSettings* settings = PR_UserColorSettings::Of(set);
    ASSERT_NE(settings, nullptr);
    DS_DopeSheetGrid* grid = ShellDopeSheetView()->GetGrid();
    ASSERT_NE(grid, nullptr);
    AS_DopeSheetLevelObj* first = scene->GetLevelPtr(ColumnId(0));
    settings->SetModified(false);

    // With the grid's signals blocked the resize counts as the program's own: the new width is
    // stored, but the settings are not marked as changed. The former blocking state is put back
    // afterwards, whatever it was.
    const bool blocked = grid->blockSignals(true);
    grid->setColumnWidth(0, 77);
    grid->blockSignals(blocked);
    EXPECT_EQ(settings->GetColumnWidth(*first), 77);
    EXPECT_FALSE(settings->IsModified());

    // The same call with signals on stands for the user's resize, and now the settings are marked
    // too.
    grid->setColumnWidth(0, 88);
    EXPECT_EQ(settings->GetColumnWidth(*first), 88);
    EXPECT_TRUE(settings->IsModified());
}

namespace {

// The sheet's play and stop requests, as the player manager hears them.
class ElementsRecordingPlayers : public SE_SoundPlayerManagerAbstract
{
public:
    // Takes the place of the current manager for the object's lifetime. m_previous is initialised
    // before the body overwrites m_impl, so the destructor can put the old one back. Nested
    // recorders have to end in reverse order.
    ElementsRecordingPlayers() : m_previous(m_impl) { m_impl = this; }
    ~ElementsRecordingPlayers() override { m_impl = m_previous; }
    // Passes -1 for the stop offset and 0 for the frame rate, so starts made without them are
    // recorded in the same form.
    void PlayerStart(SE_SoundBufferIntrf* clip, float startSeconds) override { PlayerStart(clip, -1, 0, startSeconds); }
    void PlayerStart(SE_SoundBufferIntrf* clip, int stopOffset, int frameRate, float startSeconds) override
    {
        // As the program's manager: a clip keeps its player until stopped,
        // also once its sound has ended, and gets no second one.
        if (keepsPlayers && !entries.insert(clip).second)
            return;
        started.push_back({clip, stopOffset, frameRate, startSeconds});
        playing = clip;
    }
    void PlayerStop(SE_SoundBufferIntrf* clip) override
    {
        // Each request is recorded, also for a clip that is not playing, so the list counts what
        // the sheet asked for and not what really fell silent.
        stopped.push_back(clip);
        entries.erase(clip);
        if (playing == clip)
            playing = nullptr;
    }
    // The clip ran to its end; its player stays.
    void Finish() { playing = nullptr; }
    float PlayerGetCurrentTime(SE_SoundBufferIntrf*) override { return -1.f; }
    bool PlayerIsPlaying(SE_SoundBufferIntrf* clip) override { return clip && clip == playing; }
    void PlayerStopAll() override
    {
        // Only counted: the clips that were playing are not added to stopped, so the two kinds of
        // stop can be told apart.
        ++stopAll;
        entries.clear();
        playing = nullptr;
    }
    void NotifSoundStopped(SE_SoundPlayerIntrf*) override {}
    bool IsFormatSupported(const UT_String&) override { return true; }

    struct Start
    {
        SE_SoundBufferIntrf* clip;
        int stopOffset;
        int frameRate;
        float seconds;
    };
    std::vector<Start> started;
    std::vector<SE_SoundBufferIntrf*> stopped;
    // Holds just the clip started last. Starting a second one makes PlayerIsPlaying false for the
    // first.
    SE_SoundBufferIntrf* playing = nullptr;
    int stopAll = 0;
    bool keepsPlayers = false;
    std::set<SE_SoundBufferIntrf*> entries;

private:
    SE_SoundPlayerManagerAbstract* m_previous;
};

UT_SharedPtr<SE_SoundData> ElementsTone()
{
    // 22050 samples at 22050 a second in one channel are one second of sound, at a constant level.
    std::vector<float> samples(22050, 0.25f);
    const auto wav = PLA_EncodeWav(22050, 1, samples);
    UT_SharedPtr<SE_SoundData> sound(new SE_SoundData);
    // The WAV is imported from memory, with no file on disk. The name given here is the one the
    // delete command later shows in its menu text.
    sound->ImportFile_priv(reinterpret_cast<const char*>(wav.data()), static_cast<unsigned long>(wav.size()),
                           UT_String("tone.wav"));
    return sound;
}

} // namespace

TEST_F(ExposureSheetElementsTest, the_sound_menu_plays_the_clip_under_the_selection_and_stops_it)
{
    ElementsRecordingPlayers players;
    AS_SoundLevel* voice = AS_SoundLevel::BuildLevel(UT_String("Voice"), scene->GetNextLevelId());
    scene->AddLevel(voice);
    SE_SoundBufferDesc clip;
    clip.m_startFrame = 2;
    clip.m_stopFrame = 20;
    clip.m_stopTime = 1.0f;
    ASSERT_NE(voice->Import(ElementsTone(), clip, false), 0);
    // The level was added to the scene directly, not by a command, so the visible order has to be
    // rebuilt before a position can be looked up for it.
    order->UpdateVisibleLevels();
    ASSERT_NE(voice->GetBufferAt(5), nullptr);
    const long start = voice->FindSoundStartFrame(5);
    EXPECT_EQ(start, 2);
    const int rate = AS_SoundLevel::GetFrameRate();
    ASSERT_GT(rate, 0);

    AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
    const AS_COVisIdx at = order->GetVisIdxFromLevelId(AS_COVisIdx::eGroup1, voice->GetLevelId());
    cells.SetCurrentPos(5, at);
    // Frames 5 to 9 lie within a clip that starts at 2, so the frame of the selection and the
    // offset into the clip differ and cannot be mixed up unnoticed.
    cells.SetSelection(5, at, 9, at);
    ASSERT_TRUE(Enabled(&CDopeSheetView::OnUpdatePlaySound));
    EXPECT_FALSE(Enabled(&CDopeSheetView::OnUpdateStopSound)) << "nothing plays yet";

    Trigger("dopesheetPlaySound");
    ASSERT_EQ(players.started.size(), 1u);
    EXPECT_EQ(players.started[0].clip, voice->GetBufferAt(5));
    // Both values count from the clip's start, not from the scene's. The stop offset is 9 - 2 = 7
    // frames, and the start time is 5 - 2 = 3 frames, which at a rate of 24 is 0.125 seconds.
    EXPECT_EQ(players.started[0].stopOffset, int(9 - start));
    EXPECT_EQ(players.started[0].frameRate, rate);
    EXPECT_FLOAT_EQ(players.started[0].seconds, float(double(5 - start) / rate));
    EXPECT_TRUE(Enabled(&CDopeSheetView::OnUpdateStopSound));

    // Play stops the clip first, so a clip whose sound ended plays again.
    const std::size_t stops = players.stopped.size();
    Trigger("dopesheetStopSound");
    ASSERT_EQ(players.stopped.size(), stops + 1);
    EXPECT_EQ(players.stopped.back(), voice->GetBufferAt(5));
    EXPECT_FALSE(Enabled(&CDopeSheetView::OnUpdateStopSound));

    cells.SetSelectionToCurrentPos();
    Trigger("dopesheetPlaySound");
    ASSERT_EQ(players.started.size(), 2u);
    EXPECT_EQ(players.started[1].stopOffset, -1) << "one frame plays to the clip's end";
    Trigger("dopesheetStopAllSound");
    EXPECT_EQ(players.stopAll, 1);

    GoToColumn(1);
    EXPECT_FALSE(Enabled(&CDopeSheetView::OnUpdatePlaySound)) << "not a sound element";
}

TEST_F(ExposureSheetElementsTest, play_sound_plays_the_same_clip_again_after_it_ended)
{
    ElementsRecordingPlayers players;
    // Makes the recorder refuse a clip that still has an entry. Play must therefore stop the clip
    // before it starts it: otherwise the second start would be dropped and only one would be
    // recorded.
    players.keepsPlayers = true;
    AS_SoundLevel* voice = AS_SoundLevel::BuildLevel(UT_String("Voice"), scene->GetNextLevelId());
    scene->AddLevel(voice);
    SE_SoundBufferDesc clip;
    clip.m_startFrame = 0;
    clip.m_stopFrame = 12;
    clip.m_stopTime = 0.5f;
    ASSERT_NE(voice->Import(ElementsTone(), clip, false), 0);
    order->UpdateVisibleLevels();
    AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
    const AS_COVisIdx at = order->GetVisIdxFromLevelId(AS_COVisIdx::eGroup1, voice->GetLevelId());
    cells.SetCurrentPos(0, at);
    cells.SetSelection(0, at, 6, at);

    Trigger("dopesheetPlaySound");
    players.Finish();
    EXPECT_FALSE(Enabled(&CDopeSheetView::OnUpdateStopSound)) << "nothing plays once the clip ended";
    Trigger("dopesheetPlaySound");
    // This third Play comes while the clip is still playing from the second. The clip starts at
    // frame 0, so a selection from frame 3 starts the sound 3 frames in.
    cells.SetSelection(3, at, 9, at);
    Trigger("dopesheetPlaySound");
    ASSERT_EQ(players.started.size(), 3u) << "each Play Sound plays";
    EXPECT_FLOAT_EQ(players.started[2].seconds, float(3.0 / AS_SoundLevel::GetFrameRate()));
    EXPECT_TRUE(Enabled(&CDopeSheetView::OnUpdateStopSound));
}

TEST_F(ExposureSheetElementsTest, the_sound_menu_selects_the_clip_at_the_current_cell_whole_from_its_start_or_to_its_end)
{
    AS_SoundLevel* voice = AS_SoundLevel::BuildLevel(UT_String("Voice"), scene->GetNextLevelId());
    scene->AddLevel(voice);
    SE_SoundBufferDesc clip;
    clip.m_startFrame = 2;
    clip.m_stopFrame = 20;
    clip.m_stopTime = 1.0f;
    ASSERT_NE(voice->Import(ElementsTone(), clip, false), 0);
    order->UpdateVisibleLevels();
    // The sheet has not heard of the level that was added directly. It is told by hand and given
    // time to handle it, because here the selection passes through the grid, which needs the new
    // column.
    set->GetDopeSheetNotifProxy()->NotifyDopeSheet(nullptr, AS_DopeSheetUpdateData::eLevelsAdded, *scene);
    QCoreApplication::processEvents();
    const AS_DopeSheetSoundCell* sound = voice->GetSoundCellAt(6);
    ASSERT_NE(sound, nullptr);
    const int first = int(sound->GetStartFrame());
    const int last = int(sound->GetStopFrame()) - 1; // stop frames are exclusive
    // Frame 6 must lie strictly inside the clip. Only then do the three commands give three
    // different ranges: first to last, first to 6, and 6 to last.
    ASSERT_LT(first, 6);
    ASSERT_GT(last, 6);

    AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
    const AS_COVisIdx at = order->GetVisIdxFromLevelId(AS_COVisIdx::eGroup1, voice->GetLevelId());
    // As a click on frame 6 leaves it: the grid's current cell follows.
    const auto goTo6 = [&] {
        cells.SetCurrentPos(6, at);
        cells.SetSelectionToCurrentPos();
        // Setting the position does not by itself bring the grid along here, so the observers are
        // told of the change and the events are worked off before a command is triggered.
        cells.UpdateAllObserver(nullptr, AS_CellIteratorObserverData(AS_CellIteratorObserverData::eSelectionChanged));
        QCoreApplication::processEvents();
    };
    goTo6();
    GUT_CmdUI ui;
    // Called directly rather than through Enabled, because the menu text that the handler writes
    // is checked as well.
    ShellDopeSheetView()->OnUpdateSelectSound(&ui);
    ASSERT_TRUE(ui.IsEnabled());
    UT_String name;
    voice->GetCellName(6, name);
    EXPECT_EQ(ui.GetText().ToQString(), "Select " + name.ToQString());

    Trigger("dopesheetSelectSound");
    QCoreApplication::processEvents(); // the grid hands its selection on once per pass
    EXPECT_EQ(cells.GetTopFrame(), first);
    EXPECT_EQ(cells.GetBottomFrame(), last);
    goTo6();
    Trigger("dopesheetSelectSoundFromBegin");
    QCoreApplication::processEvents(); // the grid hands its selection on once per pass
    EXPECT_EQ(cells.GetTopFrame(), first);
    EXPECT_EQ(cells.GetBottomFrame(), 6);
    goTo6();
    Trigger("dopesheetSelectSoundToEnd");
    QCoreApplication::processEvents(); // the grid hands its selection on once per pass
    EXPECT_EQ(cells.GetTopFrame(), 6);
    EXPECT_EQ(cells.GetBottomFrame(), last);

    GoToColumn(0);
    EXPECT_FALSE(Enabled(&CDopeSheetView::OnUpdateSelectSound));
}

TEST_F(ExposureSheetElementsTest, the_sound_menu_deletes_the_clip_under_the_cursor_and_undo_brings_it_back)
{
    AS_SoundLevel* voice = AS_SoundLevel::BuildLevel(UT_String("Voice"), scene->GetNextLevelId());
    scene->AddLevel(voice);
    SE_SoundBufferDesc clip;
    clip.m_startFrame = 2;
    clip.m_stopFrame = 20;
    clip.m_stopTime = 1.0f;
    // A volume that can be recognised: after the undo it shows that the whole description of the
    // clip came back, not just its frames.
    clip.m_volume = 0.5f;
    ASSERT_NE(voice->Import(ElementsTone(), clip, false), 0);
    order->UpdateVisibleLevels();
    AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
    const AS_COVisIdx at = order->GetVisIdxFromLevelId(AS_COVisIdx::eGroup1, voice->GetLevelId());
    cells.SetCurrentPos(6, at);
    cells.SetSelectionToCurrentPos();

    GUT_CmdUI ui;
    ShellDopeSheetView()->OnUpdateRemoveSound(&ui);
    ASSERT_TRUE(ui.IsEnabled());
    EXPECT_EQ(ui.GetText().ToQString(), "Delete Sound tone.wav");
    Trigger("removeSound");
    EXPECT_TRUE(voice->GetCells().empty());
    EXPECT_EQ(set->GetUndoRedoManager()->GetUndoLabel(), UT_String("Remove Sound"));
    EXPECT_FALSE(Enabled(&CDopeSheetView::OnUpdateRemoveSound)) << "no clip under the cursor now";

    EXPECT_TRUE(UndoOrRedo("editUndo").contains("Remove Sound"));
    ASSERT_EQ(voice->GetCells().size(), 1u);
    SE_SoundBufferDesc back;
    // Asked at frame 2, where the clip started, so this also checks that it came back to its old
    // place.
    ASSERT_TRUE(voice->GetSoundDesc(2, &back));
    EXPECT_EQ(back.m_stopFrame, 20u);
    EXPECT_FLOAT_EQ(back.m_volume, 0.5f);
    GoToColumn(0);
    EXPECT_FALSE(Enabled(&CDopeSheetView::OnUpdateRemoveSound)) << "not a sound element";
}

namespace {

// Drawings named A, B, C on the first frames of a drawing element.
void ExposeABC(AS_DrawingLevelObj& level)
{
    // The number of cells is the next free frame, so each drawing goes after the last one. On an
    // empty element A, B and C land on frames 0, 1 and 2, one frame each.
    for (const char* name : {"A", "B", "C"}) {
        const DopeSheetDrawingId id = level.CreateDrawing();
        level.GetDrawing(id)->SetNameSuffix(UT_String(name));
        level.SetCellDrawingId(id, unsigned(level.GetCells().size()), 1);
    }
}

} // namespace

TEST_F(ExposureSheetElementsTest, frames_are_duplicated_and_cycled_from_the_frames_menu)
{
    auto* level = dynamic_cast<AS_DrawingLevelObj*>(scene->GetLevelPtr(ColumnId(0)));
    ASSERT_NE(level, nullptr);
    ExposeABC(*level);
    AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
    const AS_COVisIdx at = order->GetVisIdxFromLevelId(AS_COVisIdx::eGroup1, ColumnId(0));
    // Run again before each command, since a command may leave another cell or range selected than
    // the two frames it is meant to work on.
    const auto selectAB = [&] {
        cells.SetCurrentPos(0, at);
        cells.SetSelection(0, at, 1, at);
    };

    selectAB();
    ASSERT_TRUE(Enabled(&CDopeSheetView::OnUpdateFrameDeepCopy));
    Trigger("frameDeepCopy");
    EXPECT_EQ(SceneTests::CellsOf(*level).substr(0, 3), "A B") << SceneTests::CellsOf(*level);
    // The copies go in after the selection and push C back: A, B, the two copies, then C on frame
    // 4. Each copy is a drawing with its own id, not a second exposure of A or B.
    ASSERT_EQ(level->GetCells().size(), 5u) << SceneTests::CellsOf(*level);
    EXPECT_NE(level->GetCellDrawingId(2), level->GetCellDrawingId(0)) << "a drawing of its own";
    EXPECT_EQ(level->GetDrawing(4u)->GetNameSuffix(), UT_String("C"));
    EXPECT_TRUE(UndoOrRedo("editUndo").contains("Duplicate Frame"));
    EXPECT_EQ(SceneTests::CellsOf(*level), "A B C");

    selectAB();
    ASSERT_TRUE(Enabled(&CDopeSheetView::OnUpdateCreateCycle));
    CvnAnswerNextModal([](QWidget* modal) {
        auto* dialog = qobject_cast<QDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        // The 3 is the total number of rounds, the selected one included: A B becomes A B A B A B,
        // and C moves from frame 2 to frame 6.
        dialog->findChild<QSpinBox*>(QStringLiteral("m_cycleEdit"))->setValue(3);
        dialog->findChild<UI_OKCancelButtons*>(QStringLiteral("m_OKCancelButtons"))->getOKButton()->click();
    });
    Trigger("createCycle");
    EXPECT_EQ(SceneTests::CellsOf(*level), "A B A B A B C");
    EXPECT_TRUE(UndoOrRedo("editUndo").contains("Create Cycle"));
    EXPECT_EQ(SceneTests::CellsOf(*level), "A B C");
    EXPECT_TRUE(UndoOrRedo("editRedo").contains("Create Cycle"));
    EXPECT_EQ(SceneTests::CellsOf(*level), "A B A B A B C");

    selectAB();
    CvnAnswerNextModal([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
    Trigger("createCycle");
    EXPECT_EQ(SceneTests::CellsOf(*level), "A B A B A B C") << "cancelled";
}

TEST_F(ExposureSheetElementsTest, the_advanced_columnate_fills_frames_from_the_frames_menu_undoably)
{
    auto* level = dynamic_cast<AS_DrawingLevelObj*>(scene->GetLevelPtr(ColumnId(0)));
    ASSERT_NE(level, nullptr);
    ExposeABC(*level);
    AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
    const AS_COVisIdx at = order->GetVisIdxFromLevelId(AS_COVisIdx::eGroup1, ColumnId(0));
    // Frame 3 is the first one after C, so the new cells are added behind the three drawings and
    // replace none.
    cells.SetCurrentPos(3, at);
    cells.SetSelection(3, at, 3, at);
    ASSERT_TRUE(Enabled(&CDopeSheetView::OnUpdateCreateAdvancedCycle));
    CvnAnswerNextModal([](QWidget* modal) {
        auto* dialog = qobject_cast<QDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->findChild<QLineEdit*>(QStringLiteral("m_fromNameEdit"))->text(), "A");
        dialog->findChild<QSlider*>(QStringLiteral("m_toSlider"))->setValue(2);
        dialog->findChild<QAbstractButton*>(QStringLiteral("m_continuousRadioButton"))->click();
        auto* loops = dialog->findChild<QLineEdit*>(QStringLiteral("m_loopCountEdit"));
        loops->setText(QStringLiteral("2"));
        // setText does not send editingFinished, as typing and leaving the field would. It is
        // emitted by hand so that the dialog takes in the new count.
        emit loops->editingFinished();
        dialog->findChild<UI_OKCancelButtons*>(QStringLiteral("m_OKCancelButtons"))->getOKButton()->click();
    });
    Trigger("advancedCreateCycle");
    // Two loops of A to C fill the 6 frames from frame 3 on, which with the first three makes 9.
    EXPECT_EQ(SceneTests::CellsOf(*level), "A B C A B C A B C");
    EXPECT_TRUE(UndoOrRedo("editUndo").contains("Advanced Cycle"));
    EXPECT_EQ(SceneTests::CellsOf(*level), "A B C");
    EXPECT_TRUE(UndoOrRedo("editRedo").contains("Advanced Cycle"));
    EXPECT_EQ(SceneTests::CellsOf(*level), "A B C A B C A B C");
}

namespace {

// Writes codes 1 to 7 in turn from the clip's start and counts its runs.
struct ElementsRecogniser : SE_SoundConverter, SE_SoundConverterFactory
{
    using SE_SoundConverter::CoreLipSyncCompute;
    void CoreLipSyncCompute(AS_DopeSheetSoundCell* clip, double, SE_SoundConverterProgressIntrf*) override
    {
        ++runs;
        clip->ClearLipSync(true);
        // The stop frame is exclusive. The code is 1 plus the offset from the start modulo 7, so
        // the fourth frame gets 4 and the eighth gets 1 again.
        for (long f = clip->GetStartFrame(); f < clip->GetStopFrame(); ++f)
            clip->SetLipSyncInfo(f, 1 + int((f - clip->GetStartFrame()) % 7), false);
    }
    // Held once by itself, so that no caller's release deletes it.
    UT_SharedPtr<SE_SoundConverter> Converter() override
    {
        // The object is a local of the test. With one reference held from the first call on, the
        // count does not drop to zero when the shared pointers let go, and nothing tries to delete
        // it.
        if (GetRefCount() == 0)
            IncRef();
        return UT_SharedPtr<SE_SoundConverter>(this);
    }
    int runs = 0;
};

} // namespace

TEST_F(ExposureSheetElementsTest, the_sound_menu_shows_the_mouths_and_sets_one_by_hand_undoably)
{
    AS_SoundLevel* voice = AS_SoundLevel::BuildLevel(UT_String("Voice"), scene->GetNextLevelId());
    scene->AddLevel(voice);
    SE_SoundBufferDesc clip;
    clip.m_startFrame = 0;
    clip.m_stopFrame = 8;
    clip.m_stopTime = 8.0f / 24;
    ASSERT_NE(voice->Import(ElementsTone(), clip, false), 0);
    order->UpdateVisibleLevels();
    AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
    const AS_COVisIdx at = order->GetVisIdxFromLevelId(AS_COVisIdx::eGroup1, voice->GetLevelId());
    cells.SetCurrentPos(3, at);
    cells.SetSelectionToCurrentPos();
    UT_UndoRedoManager& undo = *set->GetUndoRedoManager();

    // Without a recogniser nothing that has to compute is offered.
    SE_SoundConverterFactory::_instance = nullptr;
    EXPECT_FALSE(Enabled(&CDopeSheetView::OnUpdateActiveLipSync));
    EXPECT_FALSE(Enabled(&CDopeSheetView::OnUpdateRecomputeLipSync));
    EXPECT_FALSE(Enabled(&CDopeSheetView::OnUpdateLipSyncMouthB)) << "the mouths are not shown";

    ElementsRecogniser recogniser;
    // Set only after the checks without a recogniser. From here on the factory pointer refers to a
    // local, so it has to be replaced before the test ends.
    SE_SoundConverterFactory::_instance = &recogniser;
    ASSERT_TRUE(Enabled(&CDopeSheetView::OnUpdateActiveLipSync));
    Trigger("dopesheetActiveLipSync");
    EXPECT_EQ(recogniser.runs, 1);
    EXPECT_TRUE(voice->InLipSyncMode(3));
    EXPECT_EQ(undo.GetUndoLabel(), UT_String("Show Lip-Sync"));
    GUT_CmdUI check;
    ShellDopeSheetView()->OnUpdateActiveLipSync(&check);
    EXPECT_TRUE(check.IsChecked());

    // Frame 3 lies at offset 3, so the recogniser gave it 1 + 3 = 4. Mouth B is code 2, a visible
    // change.
    ASSERT_EQ(voice->GetLipSyncInfo(3), 4);
    ASSERT_TRUE(Enabled(&CDopeSheetView::OnUpdateLipSyncMouthB));
    Trigger("lipSyncMouthB");
    EXPECT_EQ(voice->GetLipSyncInfo(3), 2);
    EXPECT_EQ(undo.GetUndoLabel(), UT_String("Rename Cell"));
    // The second request finds the mouth already set. One undo is therefore enough to get from 2
    // back to 4.
    Trigger("lipSyncMouthB");
    EXPECT_TRUE(UndoOrRedo("editUndo").contains("Rename Cell"));
    EXPECT_EQ(voice->GetLipSyncInfo(3), 4);
    EXPECT_EQ(undo.GetUndoLabel(), UT_String("Show Lip-Sync")) << "the same mouth again added no step";

    Trigger("dopesheetActiveLipSync");
    EXPECT_FALSE(voice->InLipSyncMode(3));
    EXPECT_EQ(undo.GetUndoLabel(), UT_String("Hide Lip-Sync"));
    EXPECT_TRUE(UndoOrRedo("editUndo").contains("Hide Lip-Sync"));
    EXPECT_TRUE(voice->InLipSyncMode(3));
    // Still 1: hiding the mouths keeps their codes, and undoing the hide shows them without
    // computing again.
    EXPECT_EQ(recogniser.runs, 1);
    // Puts the program's own factory in place again while recogniser is still alive, so that no
    // pointer to it is left behind.
    LS_SoundConverterFactory::Install();
}

namespace {

// A drawing of one layer holding a hairline square at x.
GR_VectorDrawingObj* OneSquare(double x)
{
    auto* drawing = new GR_VectorDrawingObj;
    auto* layer = new GR_Layer(drawing);
    UT_NodePosition at;
    at.Append(0);
    at.Append(0);
    drawing->InsertNodeAt(at, *new GR_LayerNode(layer));
    GR_StrokeData square;
    // The first corner is repeated at the end to close the outline, so five points give four
    // segments, from i = 0 to 3.
    const GR_Point2d corners[] = {{x, 0}, {x + 10, 0}, {x + 10, 10}, {x, 10}, {x, 0}};
    for (int i = 0; i + 1 < 5; ++i)
        square.Append(GR_Segment2d(corners[i], corners[i + 1]));
    square.SetLineStyle(GR_LineStyle(GR_LineStyle::eHairline, CM_ColorId_t(1), 1.0f, true));
    layer->Insert(square);
    return drawing;
}

} // namespace

TEST_F(ExposureSheetElementsTest, cells_dropped_to_merge_put_their_drawing_into_the_exposed_one)
{
    AS_DrawingLevelObj* levels[2] = {};
    for (int column = 0; column < 2; ++column) {
        levels[column] = dynamic_cast<AS_DrawingLevelObj*>(scene->GetLevelPtr(ColumnId(column)));
        ASSERT_NE(levels[column], nullptr);
        const DopeSheetDrawingId id = levels[column]->CreateDrawing();
        levels[column]->SetCellDrawingId(id, 0);
        // The squares lie at x = 0 and x = 20 and are 10 wide, so they do not touch. Each drawing
        // starts with one layer, which is what the count of 2 after the merge is based on.
        levels[column]->GetDrawing(id)->SetDrawingObj(OneSquare(20.0 * column));
    }
    // Builds an iterator of its own with one cell selected at frame 0. Source and target can thus
    // be named apart, without moving the program's current cell.
    const auto cellAt = [&](int column) {
        AS_CellIterator cells(scene, order);
        const AS_COVisIdx at = order->GetVisIdxFromLevelId(AS_COVisIdx::eGroup1, ColumnId(column));
        cells.SetCurrentPos(0, at);
        cells.SetSelection(0, at, 0, at);
        return cells;
    };
    std::unique_ptr<DB_MemFile> dragged(DD_DragUtilCmd::StoreSelection(cellAt(0), DD_DragMode(), DD_DropMode()));
    ASSERT_NE(dragged, nullptr);
    dragged->Reset();
    // Works on the memory file without owning it. Being declared later, it is destroyed before
    // dragged.
    CPersistentStore store(dragged.get(), true);
    DD_DropMode merge;
    merge.SetWriteMode(DD_DropMode::eMergeDrawings);
    AS_CellIterator onto = cellAt(1);
    unsigned count = 0, frames = 0;
    // Loading performs the drop at once and returns the command that takes it back, which the
    // caller owns. No undo manager is involved here: the test runs the reverse itself.
    std::unique_ptr<UT_Command> reverse(
        DD_DragUtilCmd::LoadSelection(true, set, onto, store, merge, false, false, true, count, frames, true));

    // Looks the drawing up afresh on each call, as undo and redo may put another object in its
    // place. It gives -1 if there is no vector drawing, which cannot be mistaken for a layer
    // count.
    const auto layersAt = [&] {
        AS_DopeSheetDrawingObj* drawing = levels[1]->GetDrawing(0u);
        auto* target = drawing ? dynamic_cast<GR_VectorDrawingObj*>(drawing->GetDrawingObj()) : nullptr;
        return target ? int(target->GetLayerCount()) : -1;
    };
    EXPECT_EQ(layersAt(), 2) << "the dropped layer joined the exposed drawing";
    ASSERT_NE(reverse, nullptr);
    // Executing a command returns its opposite: reverse undoes the drop and hands back the redo.
    // Executing that one returns another undo, which is not needed and is deleted at once.
    std::unique_ptr<UT_Command> redo(reverse->Execute());
    EXPECT_EQ(layersAt(), 1) << "undone";
    ASSERT_NE(redo, nullptr);
    delete redo->Execute();
    EXPECT_EQ(layersAt(), 2) << "redone";
}
