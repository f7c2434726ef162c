// The exposure sheet's add-element dialog, display toggles, side panels and
// tool bar as a user reaches them: through the shipped actions, the menus'
// check marks and the bar's buttons, on the open project.

#include "GUI/Application/tests/Shell/ShellTestProject.h"
#include "GUI/Application/CVN_Window.h"
#include "GUI/ExposureSheet/CDopeSheetView.h"
#include "GUI/ExposureSheet/CQVXListBox.h"
#include "GUI/ExposureSheet/CThumbnailDrawingMgr.h"
#include "GUI/ExposureSheet/DS_DopeSheetGrid.h"
#include "GUI/ExposureSheet/DS_DopeSheetViewImpl.h"
#include "GUI/ExposureSheet/DS_SLTListBox.h"
#include "GUI/Resources/PR_Preferences.h"
#include "GUI/Resources/PR_UserColorSettings.h"
#include "GUI/Windows/Commands/GUT_Action.h"
#include "GUI/Windows/Commands/GUT_CmdUI.h"
#include "GUI/Windows/QUI_LayoutManagerInterface.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/CDopeSheetObj.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDockWidget>
#include <QHeaderView>
#include <QStyleOptionHeader>
#include <QLineEdit>
#include <QMainWindow>
#include <QSpinBox>
#include <QTimer>
#include <QToolBar>

#include <functional>

#include <gtest/gtest.h>

namespace {

// Tests share the project opened by ShellProjectTest. SetUp caches the sheet view and the current
// scene, and the helpers reach commands by action id. Both pointers are borrowed from the open
// project, so they mean nothing once it is closed.
class ExposureSheetDisplayTest : public ShellProjectTest
{
protected:
    void SetUp() override
    {
        ShellProjectTest::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so it has to be
        // tested again here before `set` is used.
        if (HasFatalFailure())
            return;
        sheet = ShellDopeSheetView();
        ASSERT_NE(sheet, nullptr);
        scene = set->GetCurrentDopeSheet();
        ASSERT_NE(scene, nullptr);
        // Starting from an empty history lets a test read undo counts and labels as its own doing.
        // The display toggle test depends on this when it expects an empty label at its end.
        set->GetUndoRedoManager()->ClearAll();
    }
    void Show() const
    {
        ShowMainWindowWithSheet();
    }
    // Counted afresh from the composition order on each call, so a test keeps the earlier number
    // and compares it after a command.
    int Columns() const { return scene->GetSPCompositionOrder()->GetVisibleSize(AS_COVisIdx::eGroup3); }
    bool Checked(const char* id) const
    {
        GUT_Action* action = Action(id);
        // An unknown id reads as unchecked. A toggle test still fails on it: before is false, so
        // after the trigger it expects true and gets false again.
        if (!action)
            return false;
        // The action refreshes its state on validation; without this the check mark could still be
        // the one from before the last trigger.
        action->validateAction();
        return action->GetQAction()->isChecked();
    }
    // Runs the action while `answer` fills the modal dialog it opens; whether
    // a dialog came.
    bool TriggerAnswering(const char* id, const std::function<void(QDialog*)>& answer) const
    {
        bool answered = false;
        QTimer poll;
        poll.setInterval(5);
        // The timer must run before the action is triggered, because a modal dialog keeps Trigger
        // from returning and its own event loop is then what delivers the timeouts.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            // No dialog yet, or one not shown yet: the timer keeps running and looks again 5 ms
            // later.
            if (!dialog || !dialog->isVisible())
                return;
            // Stopped before the answer runs, so that events processed while answering cannot
            // bring a second answer to the same dialog.
            poll.stop();
            answered = true;
            answer(dialog);
            // An answer that leaves the dialog open, for instance through a failed ASSERT inside
            // the lambda, would otherwise keep Trigger blocked for good.
            if (dialog->isVisible())
                dialog->reject();
        });
        poll.start();
        Trigger(id);
        // Returns at once if the dialog was answered inside Trigger. Otherwise it gives a dialog
        // that opens later its chance, up to the limit.
        RunUntil([&] { return answered; }, 10000);
        return answered;
    }

    CDopeSheetView* sheet = nullptr;
    CDopeSheetObj* scene = nullptr;
};

void PressOK(QDialog* dialog)
{
    // The slot is called by name through Qt's meta-object system, so the button box's class is not
    // needed here. If the name does not match, nothing is pressed and TriggerAnswering rejects the
    // dialog.
    if (auto* ok = dialog->findChild<QWidget*>(QStringLiteral("m_OKCancelButtons")))
        QMetaObject::invokeMethod(ok, "clickedOK");
}

} // namespace

// Runs one dialog through four outcomes in turn: two images at once, a cancel, a kind that adds
// nothing, and two effects. Each round ends with the column count it began with, or with an undo,
// so the next one starts from the same scene.
TEST_F(ExposureSheetDisplayTest, the_add_element_dialog_adds_the_chosen_kind_and_number_in_one_step)
{
    const int before = Columns();
    QString proposed;
    ASSERT_TRUE(TriggerAnswering("dopesheetAddElement", [&](QDialog* dialog) {
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("m_nameEdit"));
        auto* types = dialog->findChild<QComboBox*>(QStringLiteral("m_typeComboBox"));
        auto* number = dialog->findChild<QSpinBox*>(QStringLiteral("m_numberEdit"));
        // An ASSERT in a lambda leaves the lambda, not the test. The dialog is then rejected, and
        // `proposed` stays empty, which the check after the call reports.
        ASSERT_TRUE(name && types && number);
        proposed = name->text();
        EXPECT_EQ(types->currentText(), "Drawing");
        EXPECT_EQ(number->value(), 1);
        types->setCurrentIndex(1); // "Image"
        name->setText(QStringLiteral("Props"));
        number->setValue(2);
        PressOK(dialog);
    }));
    EXPECT_FALSE(proposed.isEmpty()) << "the project's name, made unique";
    ASSERT_EQ(Columns(), before + 2);
    int images = 0;
    for (int column = 0; column < Columns(); ++column) {
        const AS_DopeSheetLevelObj* level =
            scene->GetSPCompositionOrder()->GetLevelVisiblePtr(AS_COVisIdx(AS_COVisIdx::eGroup3, column));
        // The name is matched by its beginning, since two elements are made from the single name
        // typed in and either may carry an ending that tells it apart.
        if (level && level->GetLevelType() == eBitmapLevel && level->GetLevelName().ToQString().startsWith("Props"))
            ++images;
    }
    EXPECT_EQ(images, 2);
    EXPECT_TRUE(UndoOrRedo("editUndo").contains("Add an Element"));
    // One undo takes back both elements, which shows that a number of 2 still makes one step.
    EXPECT_EQ(Columns(), before);

    ASSERT_TRUE(TriggerAnswering("dopesheetAddElement", [](QDialog* dialog) { dialog->reject(); }));
    EXPECT_EQ(Columns(), before) << "cancelled";
    ASSERT_TRUE(TriggerAnswering("dopesheetAddElement", [](QDialog* dialog) {
        // OK is really pressed here, unlike in the cancelled round, so the unchanged count comes
        // from the chosen kind and not from a closed dialog.
        dialog->findChild<QComboBox*>(QStringLiteral("m_typeComboBox"))->setCurrentIndex(7); // "Bone"
        PressOK(dialog);
    }));
    EXPECT_EQ(Columns(), before) << "bones are not added from the sheet";

    // The effects a user adds from the sheet: a blur and a shake.
    for (int position : {12, 4}) {
        ShellBoxes boxes;
        // Compared as a difference, so the check does not depend on how many steps the earlier
        // rounds left in the history.
        const std::size_t steps = set->GetUndoRedoManager()->GetUndoCount();
        ASSERT_TRUE(TriggerAnswering("dopesheetAddElement", [&](QDialog* dialog) {
            dialog->findChild<QComboBox*>(QStringLiteral("m_typeComboBox"))->setCurrentIndex(position);
            dialog->findChild<QLineEdit*>(QStringLiteral("m_nameEdit"))->setText(QStringLiteral("Fx"));
            PressOK(dialog);
        }));
        EXPECT_EQ(set->GetUndoRedoManager()->GetUndoCount(), steps + 1) << position;
        AS_DopeSheetLevelObj* made = nullptr;
        // The whole composition order is searched instead of the visible columns, so the effect is
        // found whether or not the sheet gives it a column.
        for (int i = 0; i < scene->GetSPCompositionOrder()->GetSize(); ++i)
            if (AS_DopeSheetLevelObj* level = scene->GetSPCompositionOrder()->GetLevelPtr(unsigned(i));
                level && level->GetLevelType() == eEffectLevel)
                made = level;
        ASSERT_NE(made, nullptr) << position;
        // The undo also clears the way for the next position, whose search for an effect level
        // must not find this round's one.
        EXPECT_TRUE(UndoOrRedo("editUndo").contains("Add an Element"));
    }
}

TEST_F(ExposureSheetDisplayTest, a_media_element_is_added_from_the_element_menu)
{
    const int before = Columns();
    Trigger("addMediaElement");
    ASSERT_EQ(Columns(), before + 1);
    // The new element is expected to be the current one after the command, so it is looked up
    // through the application-wide current cell, not by its column.
    const AS_DopeSheetLevelObj* added = scene->GetLevelPtr(AS_GlobalCellIteratorObservable::GetInstance().GetCurrentLevelId());
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->GetLevelType(), eMediaLinkLevel);
    EXPECT_EQ(set->GetUndoRedoManager()->GetUndoLabel(), UT_String("Add an Element"));
}

// Each toggle is read in three places, the menu's check mark, the grid and the stored colour
// settings, because a command could change one and leave another behind.
TEST_F(ExposureSheetDisplayTest, the_display_toggles_follow_their_check_marks_and_mark_the_project_modified)
{
    DS_DopeSheetViewImpl* logic = sheet->GetLogic();
    DS_DopeSheetGrid* grid = sheet->GetGrid();
    PR_UserColorSettings* settings = PR_UserColorSettings::Of(set);
    ASSERT_TRUE(logic && grid && settings);
    // The getters are called anew at each check, so a row gives the state of that moment and not
    // of the time the table was built.
    struct Toggle
    {
        const char* id;
        std::function<bool()> grid;
        std::function<bool()> stored;
    } toggles[] = {
        {"dopesheetShowLevelName", [&] { return grid->GetShowLevelName(); }, [&] { return settings->showLevelNames; }},
        {"dopesheetExposureWithText", [&] { return grid->GetShowTimingAsBar(); },
         [&] { return settings->timingAsBar; }},
        {"dopesheetShowBmp", [&] { return grid->GetShowThumbnail(); }, [&] { return settings->showThumbnails; }},
    };
    for (const Toggle& toggle : toggles) {
        const bool before = Checked(toggle.id);
        // The settings, the project and the global templates each have their own modified state.
        // All three are reset, and the ASSERT below proves it, so that the later modified state
        // can come from the toggle alone.
        settings->SetModified(false);
        set->SaveWasSuccessfull();
        set->GetUndoRedoManager()->SetGlobalTemplatesUnmodifiedMarker();
        ASSERT_FALSE(set->IsSomethingModified()) << toggle.id;
        Trigger(toggle.id);
        EXPECT_EQ(Checked(toggle.id), !before) << toggle.id;
        EXPECT_EQ(toggle.grid(), !before) << toggle.id;
        EXPECT_EQ(toggle.stored(), !before) << toggle.id;
        EXPECT_TRUE(set->IsSomethingModified()) << toggle.id;
        // The second trigger must bring back the starting state, which also leaves the next toggle
        // an undisturbed sheet.
        Trigger(toggle.id);
        EXPECT_EQ(Checked(toggle.id), before) << toggle.id;
        EXPECT_EQ(toggle.grid(), before) << toggle.id;
    }
    EXPECT_EQ(set->GetUndoRedoManager()->GetUndoLabel(), UT_String()) << "display toggles are not undo steps";
}

TEST_F(ExposureSheetDisplayTest, thumbnails_on_start_the_refresh_and_off_drop_every_picture)
{
    DS_DopeSheetViewImpl* logic = sheet->GetLogic();
    // A current vector level with a drawing gives the later update command something to make a
    // picture of; without one the count could stay at zero.
    ASSERT_NE(MakeFirstVectorLevelCurrent(), nullptr);
    ASSERT_NE(CurrentVectorDrawing(), nullptr);
    // The starting state is not assumed: thumbnails that are on are switched off first, so the
    // next trigger is known to switch them on.
    if (logic->GetShowThumbnails())
        Trigger("dopesheetShowBmp");
    EXPECT_FALSE(Enabled("updateAllThumbnails"));
    Trigger("dopesheetShowBmp");
    ASSERT_TRUE(logic->GetShowThumbnails());
    EXPECT_TRUE(logic->GetRefreshTimer()->isActive());
    EXPECT_TRUE(Enabled("updateAllThumbnails"));
    Trigger("updateAllThumbnails");
    EXPECT_GT(logic->GetThumbnailManager()->GetCount(), 0u);
    Trigger("dopesheetShowBmp");
    EXPECT_FALSE(logic->GetRefreshTimer()->isActive());
    EXPECT_EQ(logic->GetThumbnailManager()->GetCount(), 0u);
}

TEST_F(ExposureSheetDisplayTest, the_side_panels_open_and_close_and_are_remembered)
{
    // A Qt widget counts as visible only while its parents are shown too, so the window has to be
    // up before isVisible says anything about a panel.
    Show();
    DS_DopeSheetViewImpl* logic = sheet->GetLogic();
    struct Panel
    {
        const char* id;
        const char* section;
        QWidget* widget;
    } panels[] = {{"toggleSLT", "ShowSLT", logic->GetStaticLightTableList()},
                  {"toggleElementList", "ShowElementList", logic->GetElementList()}};
    for (const Panel& panel : panels) {
        ASSERT_NE(panel.widget, nullptr) << panel.id;
        const bool before = Checked(panel.id);
        EXPECT_EQ(panel.widget->isVisible(), before) << panel.id;
        Trigger(panel.id);
        EXPECT_EQ(Checked(panel.id), !before) << panel.id;
        EXPECT_EQ(panel.widget->isVisible(), !before) << panel.id;
        // The fallback of -1 is neither stored value, so a preference that was never written fails
        // too. A panel that was open must have stored 0 after the trigger, a closed one 1.
        EXPECT_EQ(PR_Preferences::GetInstance()->LoadUserPref(UT_String(panel.section), UT_String(), -1),
                  before ? 0 : 1)
            << panel.id;
        Trigger(panel.id);
        EXPECT_EQ(panel.widget->isVisible(), before) << panel.id;
    }
}

TEST_F(ExposureSheetDisplayTest, the_tool_bar_carries_the_actions_in_order_and_answers_its_show_command)
{
    Show();
    auto* bar = sheet->findChild<QToolBar*>(QStringLiteral("xsheet_toolbar"));
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->isMovable());
    QStringList texts;
    // Separators become "|" in the list, so one comparison covers the order of the buttons and the
    // grouping between them.
    for (QAction* action : bar->actions()) {
        texts << (action->isSeparator() ? QStringLiteral("|") : action->text());
        if (!action->isSeparator()) {
            EXPECT_FALSE(action->icon().pixmap(16, 16).isNull()) << action->text().toStdString() << " has a picture";
        }
    }
    // Most texts come from the actions themselves, so a reworded command does not break the
    // comparison while a moved or dropped button does.
    const QStringList expected{Action("addVectorElement")->GetQAction()->text(),
                               Action("addImageElement")->GetQAction()->text(),
                               Action("addSoundElement")->GetQAction()->text(),
                               Action("addMediaElement")->GetQAction()->text(),
                               Action("addNoteVectorElement")->GetQAction()->text(),
                               QStringLiteral("|"),
                               Action("dopesheetShowBmp")->GetQAction()->text(),
                               Action("toggleSLT")->GetQAction()->text(),
                               Action("toggleElementList")->GetQAction()->text(),
                               QStringLiteral("Scene List"),
                               QStringLiteral("Show Contextual Menu")};
    EXPECT_EQ(texts, expected);

    const int before = Columns();
    for (QAction* action : bar->actions())
        if (action->text() == Action("addImageElement")->GetQAction()->text())
            action->trigger();
    EXPECT_EQ(Columns(), before + 1) << "the bar's button runs the sheet's command";

    EXPECT_TRUE(Enabled("showExposureSheetToolbar"));
    EXPECT_TRUE(Checked("showExposureSheetToolbar"));
    Trigger("showExposureSheetToolbar");
    EXPECT_FALSE(bar->isVisible());
    EXPECT_FALSE(Checked("showExposureSheetToolbar"));
    Trigger("showExposureSheetToolbar");
    EXPECT_TRUE(bar->isVisible());
    // The show command depends on the sheet's central widget: while that is hidden the command is
    // disabled. It is shown again afterwards to leave the sheet as it was.
    sheet->centralWidget()->hide();
    EXPECT_FALSE(Enabled("showExposureSheetToolbar"));
    sheet->centralWidget()->show();
}

TEST_F(ExposureSheetDisplayTest, the_column_header_holds_a_line_of_the_element_names)
{
    Show();
    DS_DopeSheetGrid* grid = sheet->GetGrid();
    ASSERT_NE(grid, nullptr);
    QHeaderView* header = grid->horizontalHeader();
    ASSERT_GT(header->count(), 0);
    // The label's place in a section, where the name is drawn: a line of
    // text fits in its height, so the name is not cut to its lowest pixels.
    QStyleOptionHeader option;
    // initFrom takes over the header's font metrics, palette and state; the section and its
    // rectangle are not part of that and have to be set by hand.
    option.initFrom(header);
    option.section = 0;
    option.rect = QRect(0, 0, header->sectionSize(0), header->height());
    // The style takes its margins off the section first, so the label can be lower than the
    // header. With text 15 pixels high, a label of 12 pixels fails even in a header of 16.
    const QRect label = header->style()->subElementRect(QStyle::SE_HeaderLabel, &option, header);
    EXPECT_GE(label.height(), header->fontMetrics().height()) << "a header of " << header->height() << " pixels";
}
