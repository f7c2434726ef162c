// Editing from the Timeline window with the focus in its panes: the
// commands it shares with the exposure sheet reach the timeline while it
// has the focus and the sheet otherwise; elements are added from the layer
// menu, cells inserted from the track menu, exposed twice, cut and pasted
// later, each one undo step.
#include "GUI/Application/tests/Shell/ShellTimeline.h"
#include "GUI/Application/tests/Shell/ShellViewInput.h"
#include "GUI/Timeline/TL_LumwickLayerList.h"
#include "GUI/Timeline/TL_LumwickTimeline.h"
#include "GUI/Timeline/TL_TimelineCommandHandlerQT.h"
#include "GUI/TimelineControls/TL_Layer.h"
#include "GUI/TimelineControls/TL_LayersView.h"
#include "GUI/TimelineControls/TL_TracksView.h"
#include "GUI/Windows/Commands/GUT_ActionTarget.h"
#include "GUI/Windows/Commands/GUT_NullTarget.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "TestSupport/CvnModal.h"
#include "TestSupport/Scene/ProjectHarness.h"

#include <QApplication>
#include <QFocusEvent>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr int kEditRow = 19;

class TimelineEditingShellTest : public ShellProjectTest
{
protected:
    void TearDown() override
    {
        Unfocus();
        ShellProjectTest::TearDown();
    }
    TL_LumwickTimeline& Timeline() const { return *App()->Timeline(); }
    TL_LumwickLayerList& List() const { return *Timeline().GetLayerList(); }
    CDopeSheetObj& Scene() const { return *set->GetCurrentDopeSheet(); }
    QWidget* Layers() const { return shell_timeline::Pane(Timeline().GetLayersView()); }
    QWidget* Tracks() const { return shell_timeline::Pane(Timeline().GetTracksView()); }
    int Cw() const { return Timeline().GetTracksView().GetRuler().GetCellWidth(); }
    static void Settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    // The keyboard focus as the chain of command sees it.
    void Focus(QWidget* widget)
    {
        Unfocus();
        // The panel's window active, as a click makes it, so that the focus
        // comes back to the panel after a context menu.
        QApplication::setActiveWindow(widget->window());
        widget->setFocus(Qt::OtherFocusReason);
        Settle();
        if (FocusSniffer::GetFocusWidget() != widget) {
            QFocusEvent in(QEvent::FocusIn, Qt::OtherFocusReason);
            QCoreApplication::sendEvent(widget, &in);
        }
        m_focus = widget;
    }
    void Unfocus()
    {
        if (!m_focus)
            return;
        QFocusEvent out(QEvent::FocusOut, Qt::OtherFocusReason);
        QCoreApplication::sendEvent(m_focus, &out);
        m_focus = nullptr;
    }
    QObject* Receiver(const char* id) const
    {
        GUT_Action* action = Action(id);
        return action ? GUT_NullTarget::FindReceiver(nullptr, action->GetSlot().c_str()) : nullptr;
    }
    int Row(const char* name) const
    {
        AS_DopeSheetLevelObj* level = SceneTests::LevelNamed(Scene(), name);
        AS_CompositionOrder* order = Scene().GetSPCompositionOrder();
        const std::vector<int>& rows = List().GetVisibleLayers();
        for (std::size_t v = 0; level && v < rows.size(); ++v)
            if (order->GetLevelPtr(unsigned(rows[v])) == level)
                return int(v);
        return -1;
    }
    QPoint Cell(int row, int frame) const { return {frame * Cw() + Cw() / 2, TL_TracksView::kRulerHeight + row * kEditRow + 9}; }
    // A press on the first cell, a drag to the last, a release there.
    // On a selected row, Option picks cells rather than the bar.
    void SelectCells(int row, int first, int last)
    {
        // The click gives the pane the focus (the window made active, as
        // offscreen nothing else does).
        Focus(Tracks());
        const Qt::KeyboardModifiers keys =
            List().GetSelection().IsLayerIncluded(row) ? Qt::AltModifier : Qt::NoModifier;
        shell_view::Mouse(Tracks(), QEvent::MouseButtonPress, Cell(row, first), Qt::LeftButton, keys);
        shell_view::Mouse(Tracks(), QEvent::MouseMove, Cell(row, last), Qt::LeftButton, keys);
        shell_view::Mouse(Tracks(), QEvent::MouseButtonRelease, Cell(row, last), Qt::NoButton, keys);
        Settle();
    }
    // Chooses the entry from the row's track menu.
    bool ChooseFromTrackMenu(int row, int frame, const char* id)
    {
        GUT_Action* action = Action(id);
        bool found = false;
        CvnAnswerNextPopup([&](QWidget* popup) {
            auto* menu = qobject_cast<QMenu*>(popup);
            found = menu && action && menu->actions().contains(action->GetQAction());
            if (menu)
                menu->close();
            if (found)
                action->GetQAction()->trigger();
        });
        QTest::mouseClick(Tracks(), Qt::RightButton, Qt::NoModifier, Cell(row, frame));
        Settle();
        return found;
    }
    std::string Cells(const char* name) const
    {
        AS_DrawingLevelObj* level = SceneTests::DrawingLevelNamed(Scene(), name);
        return level ? SceneTests::CellsOf(*level) : std::string("<none>");
    }
    std::size_t UndoCount() const { return set->GetUndoRedoManager()->GetUndoCount(); }

    QWidget* m_focus = nullptr;
};

} // namespace

TEST_F(TimelineEditingShellTest, a_shared_command_reaches_the_panel_with_the_focus_and_else_the_exposure_sheet)
{
    shell_timeline::Show(App(), [this](const char* id) { Trigger(id); });
    GUT_ActionTarget sheet(std::string("DopeSheetView"));
    GUT_ActionTarget timeline(std::string("TimeLine"));
    ASSERT_TRUE(GUT_ActionTargetList::ResolveTarget(sheet));
    ASSERT_TRUE(GUT_ActionTargetList::ResolveTarget(timeline));
    auto* sheetWidget = qobject_cast<QWidget*>(sheet.GetObject());
    ASSERT_NE(sheetWidget, nullptr);

    for (const char* id : {"elementBringToFront", "addPegElement", "dopesheetAddNamedCells", "dopesheetSetExposure2",
                           "insertElementAnnotation", "extendExposure", "createCycle", "changeElementColor",
                           "dopesheetImportImages", "removeBlankFrame"}) {
        Focus(Layers());
        EXPECT_EQ(Receiver(id), timeline.GetObject()) << id << " with the focus in the layers";
        Focus(Tracks());
        EXPECT_EQ(Receiver(id), timeline.GetObject()) << id << " with the focus in the tracks";
        Focus(sheetWidget);
        EXPECT_EQ(Receiver(id), sheet.GetObject()) << id << " with the focus in the sheet";
        Unfocus();
        EXPECT_EQ(Receiver(id), nullptr) << id << " routed";
        GUT_Action* action = Action(id);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->GetFallbackTarget().GetName(), "DopeSheetView") << id << " without a focus";
    }
}

TEST_F(TimelineEditingShellTest, elements_added_cells_inserted_exposed_twice_cut_and_pasted_later)
{
    shell_timeline::Show(App(), [this](const char* id) { Trigger(id); });
    Settle();
    UT_UndoRedoManager& undo = *set->GetUndoRedoManager();

    // New > Peg, then New > Drawing, from the timeline.
    Focus(Layers());
    const int levels = int(Scene().GetNumberOfLevel());
    std::size_t steps = UndoCount();
    Trigger("addPegElement");
    EXPECT_EQ(int(Scene().GetNumberOfLevel()), levels + 1);
    EXPECT_EQ(UndoCount(), steps + 1);
    List().Update(true);
    Trigger("addVectorElement");
    EXPECT_EQ(int(Scene().GetNumberOfLevel()), levels + 2);
    List().Update(true);
    Settle();
    AS_DopeSheetLevelObj* drawing = AS_GlobalCellIteratorObservable::GetInstance().GetCurrentLevelPtr();
    ASSERT_NE(drawing, nullptr);
    ASSERT_EQ(drawing->GetLevelType(), eVectorDrawingLevel) << "the new drawing is the current element";
    drawing->SetLevelName(UT_String("E"));
    List().MarkForUpdate(true);
    List().Update(true);
    Settle();
    const int e = Row("E");
    ASSERT_GE(e, 0);

    // Three cells of E, Insert Cells from the track menu: three numbered
    // drawings in one step; exposure 2 doubles each.
    Focus(Tracks());
    SelectCells(e, 0, 2);
    steps = UndoCount();
    const std::string before = Cells("E");
    ASSERT_TRUE(ChooseFromTrackMenu(e, 1, "dopesheetAddNamedCells"));
    EXPECT_EQ(UndoCount(), steps + 1);
    EXPECT_EQ(undo.GetUndoLabel().utf8(), "Create Numbered Cell");
    const std::string numbered = Cells("E");
    EXPECT_NE(numbered, before);
    List().Update(true);
    SelectCells(e, 0, 2);
    ASSERT_TRUE(Enabled("dopesheetSetExposure2"));
    Trigger("dopesheetSetExposure2");
    const std::string doubled = Cells("E");
    ASSERT_GE(doubled.size(), 11u);
    EXPECT_EQ(doubled.substr(0, 11), numbered.substr(0, 1) + " " + numbered.substr(0, 1) + " " +
                                         numbered.substr(2, 1) + " " + numbered.substr(2, 1) + " " +
                                         numbered.substr(4, 1) + " " + numbered.substr(4, 1))
        << numbered;

    // Frames 0-5 cut with the focus in the tracks, pasted at 10.
    List().Update(true);
    SelectCells(e, 0, 5);
    ASSERT_TRUE(Enabled("editCut"));
    Trigger("editCut");
    EXPECT_EQ(Cells("E").substr(0, 1), "_") << Cells("E");
    List().Update(true);
    SelectCells(e, 10, 10);
    ASSERT_TRUE(Enabled("editPaste"));
    Trigger("editPaste");
    const std::string pasted = Cells("E");
    ASSERT_GE(pasted.size(), 31u) << pasted;
    EXPECT_EQ(pasted.substr(20, 11), doubled.substr(0, 11)) << pasted;
    UndoOrRedo("editUndo");
    UndoOrRedo("editUndo");
    EXPECT_EQ(Cells("E"), doubled);
}
