// The Pen window as the user reaches it: opened from the Window menu over a
// new project, a pen added, renamed and edited there and undone with the
// program's own Undo, and the line tools turning its shape picker off.
#include "GUI/Application/CVN_Window.h"
#include "GUI/Application/tests/Shell/ShellTestApplication.h"
#include "GUI/Application/tests/Shell/ShellTestProject.h"
#include "GUI/PropertyPanels/PenStyleEditor/CPenSizeListBox.h"
#include "GUI/PropertyPanels/PenStyleEditor/CPenStyleEditorDlg.h"
#include "GUI/PropertyPanels/PenStyleEditor/GQL_ShapeWidgets.h"
#include "GUI/Windows/Commands/GUT_Action.h"
#include "GUI/Windows/Commands/GUT_LineEdit.h"
#include "GUI/Windows/Commands/GUT_PopupMenu.h"
#include "GUI/Windows/GUT_AdvancedProgress.h"
#include "GUI/Windows/GUT_DeferredPanel.h"
#include "GUI/Windows/QUI_LayoutManagerInterface.h"
#include "GUI/Windows/QUI_Window.h"
#include "Service/Drawing/CPenStyle.h"
#include "Service/Drawing/GR_PenStyleManager.h"
#include "Service/Persistence/UT_UndoRedoManager.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

namespace pen_panel_shell {

// A `ShowPenWindow()` failure reaches the test only as a null pointer, so the caller has to assert
// on what it returns. `Pens()` and `Undo()` dereference `project` unchecked and work only once
// `SetUp` has passed its assertions.
class PenPanelShellTest : public ShellStoryTest
{
protected:
    void SetUp() override
    {
        GUT_AdvancedProgress::SetClosingDelay(0);
        App()->OnFileNewIndirect();
        ASSERT_NE(App()->GetWorkingDocument(), nullptr);
        project = App()->GetWorkingDoc()->GetAnimationSet();
        ASSERT_NE(project, nullptr);
    }
    // The `ASSERT_NE` leaves only this helper when the id is unknown; the calling test runs on
    // with the failure recorded. Events are processed before returning, so work the action posted
    // has had its turn when the caller checks results.
    void Trigger(const char* id)
    {
        GUT_Action* action = App()->GetAccelerators().GetAction(QString::fromLatin1(id));
        ASSERT_NE(action, nullptr) << id;
        action->GetQAction()->trigger();
        QCoreApplication::processEvents();
    }
    // Window -> Pen, as the user opens the menu and picks the entry.
    CPenStyleEditorDlg* ShowPenWindow()
    {
        // The checks here are `EXPECT` followed by a return, because gtest's `ASSERT` macros need
        // a function returning void.
        const auto& menus = App()->GetMenuBarElements();
        const auto found = menus.find(UT_String("&Window"));
        EXPECT_NE(found, menus.end());
        if (found == menus.end())
            return nullptr;
        QMenu* windowMenu = found->second.second;
        // The menu is never popped up, so its signal is emitted by hand. This comes before the
        // search, since a handler may fill or refresh the entries at this point.
        emit windowMenu->aboutToShow();
        QAction* entry = nullptr;
        for (QAction* action : windowMenu->actions())
            if (action->objectName() == QLatin1String("PenWindowShowHide"))
                entry = action;
        EXPECT_NE(entry, nullptr);
        if (!entry)
            return nullptr;
        EXPECT_EQ(entry->text(), QStringLiteral("Pen"));
        entry->trigger();
        QCoreApplication::processEvents();
        QUI_Window* window = App()->GetLayoutManager()->GetWindow(CVN_Window::ePen);
        EXPECT_NE(window, nullptr);
        if (!window)
            return nullptr;
        EXPECT_FALSE(window->window()->isHidden());
        auto* host = qobject_cast<GUT_DeferredPanel*>(window->internalWidget());
        EXPECT_NE(host, nullptr);
        if (!host)
            return nullptr;
        EXPECT_TRUE(host->IsMade()) << "showing the window makes the panel";
        // The cast gives null for a panel of another class, which callers catch with their own
        // assertion.
        return qobject_cast<CPenStyleEditorDlg*>(host->Panel());
    }
    CPenStyleList& Pens() { return project->GetPenStyles(); }
    UT_UndoRedoManager& Undo() { return *project->GetUndoRedoManager(); }
    // Looks up the global current pen on each call, so a check made after an action sees the pen
    // current then. Don't hold the reference across an action that may replace that pen.
    static const CPenStyle& ToolPen() { return *GR_GlobalPenStyleObservable.m_currentPenStyle; }

    ShellBoxes boxes;
    // Borrowed from the working document and never deleted here; null until `SetUp` fills it.
    CAnimationSetObj* project = nullptr;
};

} // namespace pen_panel_shell
using namespace pen_panel_shell;

TEST_F(PenPanelShellTest, the_pen_window_adds_renames_and_edits_pens_that_undo_takes_back_and_the_tools_draw_with)
{
    CPenStyleEditorDlg* panel = ShowPenWindow();
    ASSERT_NE(panel, nullptr);
    CPenSizeListBox* list = panel->GetListBox();
    ASSERT_NE(list, nullptr);
    // The old count doubles as the index of the pen added later: with 1 pen at the start, the new
    // one is `At(1)`.
    const unsigned pens = Pens().Size();
    ASSERT_GE(pens, 1u);
    EXPECT_EQ(list->count(), int(pens));
    EXPECT_EQ(ToolPen().m_name, Pens().At(0)->m_name) << "the first pen is the one the tools draw with";

    // A new pen.
    auto* add = panel->findChild<QAbstractButton*>(QStringLiteral("addButton"));
    ASSERT_NE(add, nullptr);
    QTest::mouseClick(add, Qt::LeftButton);
    // An assertion, not an expectation, because the lines below read `At(pens)`, which exists only
    // if the pen was added.
    ASSERT_EQ(Pens().Size(), pens + 1);
    EXPECT_EQ(Undo().GetUndoLabel(), UT_String("New Pen"));
    // Kept as a value because the rename below overwrites the pen's name, and the second undo is
    // checked against this one.
    const UT_String added = Pens().At(pens)->m_name;
    EXPECT_EQ(ToolPen().m_name, added);

    // Renamed in place.
    QListWidgetItem* row = list->item(int(pens));
    list->setCurrentItem(row);
    // Stands in for a real double click. The rename editor has to exist as soon as the signal
    // returns, since no events are processed before the next check.
    emit list->itemDoubleClicked(row);
    ASSERT_NE(list->GetRenameEditor(), nullptr);
    list->GetRenameEditor()->setText(QStringLiteral("Wash"));
    QTest::keyClick(list->GetRenameEditor(), Qt::Key_Return);
    EXPECT_EQ(Pens().At(pens)->m_name, UT_String("Wash"));
    EXPECT_EQ(Undo().GetUndoLabel(), UT_String("Rename Pen"));
    EXPECT_EQ(ToolPen().m_name, UT_String("Wash"));

    // A wider maximum typed.
    auto* maximum = panel->findChild<QLineEdit*>(QStringLiteral("m_maxLineEdit"));
    ASSERT_NE(maximum, nullptr);
    maximum->setText(QStringLiteral("64"));
    // `QLineEdit::setText` does not emit `editingFinished`; without this line the typed value
    // would never be committed.
    emit maximum->editingFinished();
    EXPECT_EQ(Pens().At(pens)->m_maximum, 64u);
    EXPECT_EQ(ToolPen().m_maximum, 64u) << "the drawing tools draw with the edited pen";
    EXPECT_EQ(Undo().GetUndoLabel(), UT_String("Edit Pen"));

    // The program's Undo takes the three steps back.
    Trigger("editUndo");
    // Undo runs newest first: width, then name, then the pen itself. The earlier width was not
    // saved, so this check relies on it having been something other than 64.
    EXPECT_NE(Pens().At(pens)->m_maximum, 64u);
    Trigger("editUndo");
    EXPECT_EQ(Pens().At(pens)->m_name, added);
    Trigger("editUndo");
    // From here index `pens` is past the end of the list, so only the counts are compared.
    EXPECT_EQ(Pens().Size(), pens) << "the new pen is gone";
    EXPECT_EQ(list->count(), int(pens));
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(PenPanelShellTest, the_line_tools_turn_the_shape_picker_off)
{
    CPenStyleEditorDlg* panel = ShowPenWindow();
    ASSERT_NE(panel, nullptr);
    auto* shapes = panel->findChild<GQL_ShapeComboBox*>(QStringLiteral("shapeComboBox"));
    ASSERT_NE(shapes, nullptr);
    // Starting from the brush proves the picker was enabled, so the disabled state below comes
    // from the pencil.
    Trigger("brushTool");
    EXPECT_TRUE(shapes->isEnabled());
    Trigger("pencilTool");
    EXPECT_FALSE(shapes->isEnabled());
    EXPECT_TRUE(panel->IsLineStyleMode());
    // Counted after the tool change, so that only the width edit could alter the number.
    const std::size_t entries = Undo().GetUndoCount();
    auto* maximum = panel->findChild<QLineEdit*>(QStringLiteral("m_maxLineEdit"));
    ASSERT_NE(maximum, nullptr);
    maximum->setText(QStringLiteral("9"));
    emit maximum->editingFinished();
    EXPECT_EQ(ToolPen().m_maximum, 9u);
    EXPECT_EQ(Undo().GetUndoCount(), entries) << "a line style is not recorded for undo";
    Trigger("brushTool");
    EXPECT_TRUE(shapes->isEnabled());
}

TEST_F(PenPanelShellTest,
       before_the_pen_window_is_shown_the_first_pen_is_drawn_with_and_a_pressure_toggle_takes_its_widths)
{
    // The window is fetched directly because `ShowPenWindow()` would make the panel, and this test
    // needs it unmade.
    QUI_Window* window = App()->GetLayoutManager()->GetWindow(CVN_Window::ePen);
    ASSERT_NE(window, nullptr);
    auto* host = qobject_cast<GUT_DeferredPanel*>(window->internalWidget());
    ASSERT_NE(host, nullptr);
    ASSERT_FALSE(host->IsMade()) << "tabbed behind in a new project";
    // A copy, so the expected values stay put whatever later happens to the pen in the list.
    const CPenStyle first = *Pens().At(0);
    EXPECT_EQ(ToolPen().m_name, first.m_name) << "the first pen is the one the tools draw with";
    EXPECT_EQ(ToolPen().m_maximum, first.m_maximum);
    EXPECT_EQ(ToolPen().m_smoothness, first.m_smoothness);

    // Widths a tool set, then Use Tablet Pressure: no pen draws like that,
    // so the selected first pen's widths come back.
    GR_GlobalPenStyleObservable.m_currentPenStyle->m_maximum = first.m_maximum + 17;
    // With a first pen of maximum 10 and smoothness 2, the tool pen now holds 27 and 5; the toggle
    // must bring back 10 and 2.
    GR_GlobalPenStyleObservable.m_currentPenStyle->m_smoothness = first.m_smoothness + 3;
    const bool pressure = ToolPen().m_applyTabletPressure;
    Trigger("applyTabletPressure");
    EXPECT_NE(ToolPen().m_applyTabletPressure, pressure);
    EXPECT_EQ(ToolPen().m_maximum, first.m_maximum);
    EXPECT_EQ(ToolPen().m_smoothness, first.m_smoothness);
    // The widths came back with no panel in existence, so that behaviour must not depend on the
    // panel's code.
    EXPECT_FALSE(host->IsMade());

    // Shown now, the panel shows the pen the tools draw with.
    CPenStyleEditorDlg* panel = ShowPenWindow();
    ASSERT_NE(panel, nullptr);
    auto* maximum = panel->findChild<QLineEdit*>(QStringLiteral("m_maxLineEdit"));
    ASSERT_NE(maximum, nullptr);
    EXPECT_EQ(maximum->text(), QString::number(ToolPen().m_maximum));
    EXPECT_EQ(panel->GetWorkingPen().m_applyTabletPressure, ToolPen().m_applyTabletPressure);
    EXPECT_EQ(ToolPen().m_maximum, first.m_maximum) << "making the panel changes no pen";
}
