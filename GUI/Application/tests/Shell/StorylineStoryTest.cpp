// The storyline as an animator uses it: Window > Storyline opens it on the
// project, the scene list's commands add and delete scenes and Edit > Undo
// brings one back while the timeline follows, a click in the timeline makes
// a scene current and hands it to the property panel, and playback with
// transitions moves the storyline's playhead. Then the layer manager of
// Window > Layers on a page's panel.
#include "GUI/Application/tests/Shell/ShellTestProject.h"
#include "GUI/ProjectDialogs/Layers/SQ_PageElementLayerListDlg.h"
#include "GUI/ProjectDialogs/Storyline/SQ_SceneAndTransitionProperty.h"
#include "GUI/ProjectDialogs/Storyline/SQ_SceneListDlg.h"
#include "GUI/ProjectDialogs/Storyline/SQ_TransitionManagerDlg.h"
#include "GUI/ProjectDialogs/Storyline/SQ_TransitionTimelineWidget.h"
#include "GUI/PropertyPanels/PropertyTabs/CPropertyBar.h"
#include "GUI/Views/CInteractivePlaybackControl.h"
#include "GUI/Widgets/UI_DragListBox.h"
#include "Service/Geometry/Access/GR_PageElementObj.h"
#include "Service/Geometry/Access/GR_PageObj.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_CompositionOrder.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/AS_PageLevelObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "TestSupport/CvnModal.h"
#include "TestSupport/Tools/ToolRig.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGraphicsView>
#include <QContextMenuEvent>
#include <QDockWidget>
#include <QInputDialog>
#include <QMainWindow>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace storyline_shell {

// Starts each test with the base fixture's project, its first vector drawing exposed over 24
// frames, and the storyline window open. The tests below count on a single scene at the start, so
// the first scene they add is at index 1.
class StorylineShellTest : public ShellProjectTest
{
protected:
    void SetUp() override
    {
        // The base goes first, since it provides the project that the next lines work on. A fatal
        // failure in this SetUp keeps the test body from running, so the bodies need not test the
        // storyline for null again.
        ShellProjectTest::SetUp();
        ASSERT_NE(MakeFirstVectorLevelCurrent(), nullptr);
        ASSERT_NE(ExposeFirstVectorDrawing(set, 24), nullptr);
        storyline = App()->Storyline();
        ASSERT_NE(storyline, nullptr);
        // The command is triggered only when the window is hidden, because a show-and-hide command
        // would close a storyline that is already open.
        if (!storyline->isVisible())
            Trigger("TransitionManagerWindowShowHide");
        // Lets the pending show and layout events through, so that the window has its real
        // geometry before a test works out where to click.
        QCoreApplication::processEvents();
        ASSERT_TRUE(storyline->isVisible());
    }
    // Both accessors fetch the widget again at each call and dereference it unchecked, so they may
    // be used only after SetUp has succeeded.
    SQ_TransitionTimelineWidget& Timeline() const { return *storyline->Timeline(); }
    UI_DragListBox& Rows() const { return *storyline->SceneList()->GetList(); }

    // Belongs to the application, not to the fixture, and is null until SetUp has run.
    SQ_TransitionManagerDlg* storyline = nullptr;
};

} // namespace storyline_shell
using namespace storyline_shell;

// One running story in which each step needs the one before: the scene count goes from 1 to 2,
// back to 1 on deleting, and to 2 again on undo. The list and the timeline are compared with the
// project along the way.
TEST_F(StorylineShellTest, window_storyline_adds_and_deletes_scenes_from_its_commands_and_undo_brings_one_back)
{
    EXPECT_EQ(storyline->animationSet(), set);
    ASSERT_NE(storyline->SceneList(), nullptr);
    ASSERT_EQ(Rows().count(), 1);
    ASSERT_EQ(Timeline().SceneBoxes().size(), 1u);

    Rows().setCurrentRow(0);
    Trigger("sceneManagerNewScene");
    ASSERT_EQ(set->GetDopeSheetCount(), 2u);
    EXPECT_EQ(set->GetDopeSheetAt(1)->GetName().ToQString(), "Scene-2");
    EXPECT_EQ(Rows().count(), 2);
    EXPECT_EQ(Timeline().SceneBoxes().size(), 2u);

    // Deleting works on the chosen row, so the new scene is picked explicitly; the first one is to
    // stay.
    Rows().setCurrentRow(1);
    ASSERT_TRUE(Enabled("sceneManagerDeleteScene"));
    Trigger("sceneManagerDeleteScene");
    EXPECT_EQ(set->GetDopeSheetCount(), 1u);
    EXPECT_EQ(Timeline().SceneBoxes().size(), 1u);
    Rows().setCurrentRow(0);
    EXPECT_FALSE(Enabled("sceneManagerDeleteScene")) << "the last visible scene stays";

    // The helper carries out the undo and returns the text of its menu entry, from which the
    // mnemonic ampersand is removed before the comparison.
    EXPECT_EQ(UndoOrRedo("editUndo").remove('&'), "Undo Delete Scene");
    EXPECT_EQ(set->GetDopeSheetCount(), 2u);
    EXPECT_EQ(Rows().count(), 2);
    EXPECT_EQ(Timeline().SceneBoxes().size(), 2u);

    // A right click on a row offers the list's commands; its New Scene adds one.
    ASSERT_NE(storyline->SceneList()->GetContextMenu(), nullptr);
    QString offered;
    // The answer is set up before the click is sent, because the menu may hold control until it
    // closes, and nothing after the send could then reach it.
    CvnAnswerNextPopup([&](QWidget* popup) {
        auto* menu = qobject_cast<QMenu*>(popup);
        ASSERT_NE(menu, nullptr);
        // Joining the labels with a bar lets one comparison test the order too: "New Scene|Delete
        // Scene|" must be the first two entries.
        for (QAction* entry : menu->actions())
            offered += entry->text().remove('&') + "|";
        // Without closing it the popup would stay open and keep taking the input of the steps that
        // follow.
        menu->close();
    });
    const QRect row = Rows().visualItemRect(Rows().item(1));
    QContextMenuEvent click(QContextMenuEvent::Mouse, row.center(), Rows().viewport()->mapToGlobal(row.center()));
    QCoreApplication::sendEvent(Rows().viewport(), &click);
    ASSERT_TRUE(RunUntil([&] { return !offered.isEmpty(); }));
    EXPECT_TRUE(offered.startsWith("New Scene|Delete Scene|")) << offered.toStdString();
}

TEST_F(StorylineShellTest, the_scene_menu_reaches_the_transition_after_a_scene_and_holds_no_undo)
{
    // The storyline opens in the bottom area, a strip like the timeline
    // beside it, so the drawing view keeps its width; its boxes have more
    // room than the scene list.
    QDockWidget* dock = nullptr;
    // Climbs from the storyline to the nearest dock around it. The loop ends at the first dock or
    // at the top window, and in the latter case the assertion below reports the null.
    for (QWidget* up = storyline->parentWidget(); up && !dock; up = up->parentWidget())
        dock = qobject_cast<QDockWidget*>(up);
    ASSERT_NE(dock, nullptr);
    QMainWindow* main = App()->GetMainWindow();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->dockWidgetArea(dock), Qt::BottomDockWidgetArea);
    EXPECT_GT(storyline->View()->width(), storyline->SceneList()->width()) << dock->width();
    // The last transition closes the storyline, so its end frame is the right edge. Frame times
    // zoom gives the scene coordinate: frame 24 at a zoom of 10 would lie at x 240. The view then
    // maps that to pixels, which must fall within the viewport's width.
    const int last = Timeline().TransitionBoxes().back().end;
    EXPECT_LE(storyline->View()->mapFromScene(QPointF(last * Timeline().zoom(), 25)).x(),
              storyline->View()->viewport()->width())
        << "the whole storyline is in sight";

    Trigger("sceneManagerNewScene");
    ASSERT_EQ(Timeline().SceneBoxes().size(), 2u);
    // The command applies to the chosen row, so with row 0 the transition after it is the one
    // between the two scenes.
    Rows().setCurrentRow(0);
    CDopeSheetObj* first = set->GetDopeSheetAt(0);
    QStringList offered;
    CvnAnswerNextPopup([&](QWidget* popup) {
        auto* menu = qobject_cast<QMenu*>(popup);
        ASSERT_NE(menu, nullptr);
        QAction* wanted = nullptr;
        for (QAction* entry : menu->actions()) {
            offered << entry->text().remove('&');
            if (entry->text().remove('&') == "Edit the Transition After It")
                wanted = entry;
        }
        // Triggered after the loop, so that the list of labels is complete even if the wanted
        // entry stands in the middle of the menu.
        if (wanted)
            wanted->trigger();
        menu->close();
    });
    const QRect row = Rows().visualItemRect(Rows().item(0));
    QContextMenuEvent click(QContextMenuEvent::Mouse, row.center(), Rows().viewport()->mapToGlobal(row.center()));
    QCoreApplication::sendEvent(Rows().viewport(), &click);
    ASSERT_TRUE(RunUntil([&] { return !offered.isEmpty(); }));
    // Searches the joined text and not for an exact entry, so a label such as "Undo Add Scene"
    // would be caught as well.
    EXPECT_FALSE(offered.join('|').contains("Undo")) << offered.join('|').toStdString();
    EXPECT_FALSE(offered.join('|').contains("Redo")) << offered.join('|').toStdString();
    ASSERT_TRUE(offered.contains("Edit the Transition After It")) << offered.join('|').toStdString();

    // The transition between the two scenes is chosen and edited in the panel.
    EXPECT_EQ(Timeline().SelectedTransition(), 1);
    // Two scenes have three transitions: 0 before the first, 1 between them and 2 after the last.
    // Choosing one clears the scene selection, for which -1 stands.
    EXPECT_EQ(Timeline().SelectedScene(), -1);
    auto* editor = dynamic_cast<SQ_SceneAndTransitionProperty*>(
        App()->PropertyBar()->GetForm(CPropertyBar::ePanelSceneAndTransition));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->GetSelection().kind, AS_StorylineSelectionData::eTransition);
    // A transition is known by the scene it follows, here the first.
    EXPECT_EQ(editor->GetSelection().scene, first);
    EXPECT_TRUE(editor->isVisible());
}

TEST_F(StorylineShellTest, a_double_click_on_a_scene_renames_it_as_one_undo_step)
{
    Rows().setCurrentRow(0);
    CDopeSheetObj* scene = set->GetDopeSheetAt(0);
    const QString before = scene->GetName().ToQString();
    const QRect row = Rows().visualItemRect(Rows().item(0));
    // A double click as the window system delivers it: a click, then the
    // second press as a double click. The name opens for typing in place.
    QTest::mouseClick(Rows().viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
    QTest::mouseDClick(Rows().viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
    QLineEdit* editor = nullptr;
    // The item view makes the editor as a child of its viewport, so that is where it is looked
    // for. The condition also sets the pointer, and it waits for visibility because the editor may
    // exist before it is shown.
    ASSERT_TRUE(RunUntil([&] {
        editor = Rows().viewport()->findChild<QLineEdit*>();
        return editor && editor->isVisible();
    }));
    EXPECT_EQ(editor->text(), before) << "the name is there to be typed over";
    EXPECT_TRUE(row.contains(editor->geometry().center())) << "on the scene's row";
    // Selects the old name so that the first key typed replaces it instead of adding to it.
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("Opening"));
    QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_TRUE(RunUntil([&] { return scene->GetName().ToQString() == "Opening"; }));
    EXPECT_EQ(Rows().item(0)->text(), "Opening");
    EXPECT_EQ(UndoOrRedo("editUndo").remove('&'), "Undo Rename Scene");
    EXPECT_EQ(scene->GetName().ToQString(), before);

    // A name another scene has is refused in words, and nothing changes.
    Trigger("sceneManagerNewScene");
    ASSERT_GE(Rows().count(), 2);
    const QString other = set->GetDopeSheetAt(1)->GetName().ToQString();
    Rows().setCurrentRow(0);
    {
        // Collects the message boxes shown during its lifetime, so it has to exist before Return
        // sends the duplicate name.
        ShellBoxes boxes;
        Rows().editItem(Rows().item(0));
        ASSERT_TRUE(RunUntil([&] {
            editor = Rows().viewport()->findChild<QLineEdit*>();
            return editor && editor->isVisible();
        }));
        editor->setText(other);
        QTest::keyClick(editor, Qt::Key_Return);
        ASSERT_TRUE(RunUntil([&] { return !boxes.shown.empty(); }));
        // Looks for the message's code and not its wording, so the text may be reworded without
        // breaking the test.
        EXPECT_NE(boxes.shown[0].text.ToQString().indexOf("[E1134]"), -1);
    }
    EXPECT_EQ(scene->GetName().ToQString(), before);
}

TEST_F(StorylineShellTest, a_click_on_a_scene_box_makes_it_current_and_shows_it_in_the_property_panel)
{
    Trigger("sceneManagerNewScene");
    ASSERT_EQ(Timeline().SceneBoxes().size(), 2u);
    CDopeSheetObj* second = set->GetDopeSheetAt(1);
    // If the second scene were current already, the click would prove nothing.
    ASSERT_NE(set->GetCurrentDopeSheet(), second);
    QGraphicsView* view = storyline->View();
    // A frame of the new scene clear of the fades on either side.
    const int frame = (Timeline().TransitionBoxes()[1].end + Timeline().TransitionBoxes()[2].first) / 2;
    // Guards the midpoint. With one fade ending at 24 and the next starting at 48, the frame is
    // 36. If the two met at 24, it would be 24 and the click would land on the edge of a fade, so
    // the test stops here.
    ASSERT_LT(Timeline().TransitionBoxes()[1].end, frame);
    // The half aims at the middle of the frame rather than its left edge, where rounding could
    // give the frame before. Frame 36 at a zoom of 4 is clicked at scene x 146.
    const QPoint at = view->mapFromScene(QPointF((frame + 0.5) * Timeline().zoom(), 25));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_EQ(set->GetCurrentDopeSheet(), second);
    EXPECT_EQ(AS_GlobalCellIteratorObservable::GetInstance().GetDopeSheet(), second) << "the views follow";
    EXPECT_EQ(Timeline().SelectedScene(), 1);
    ASSERT_NE(App()->PropertyBar(), nullptr);
    auto* editor = dynamic_cast<SQ_SceneAndTransitionProperty*>(
        App()->PropertyBar()->GetForm(CPropertyBar::ePanelSceneAndTransition));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->GetSelection().kind, AS_StorylineSelectionData::eScene);
    EXPECT_EQ(editor->GetSelection().scene, second);
}

TEST_F(StorylineShellTest, playback_with_transitions_moves_the_playhead_and_stopping_returns_it)
{
    Trigger("playback30FPS");
    ASSERT_TRUE(Enabled("playbackPlayStopWithTransitions"));
    auto* play = storyline->findChild<QToolButton*>(QStringLiteral("playButton"));
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->defaultAction(), Action("playbackPlayStopWithTransitions")->GetQAction());
    CInteractivePlaybackControl* control = App()->GetPlaybackControl();
    ASSERT_NE(control, nullptr);
    std::vector<int> heads;
    // Records, for each counted frame notice, how far the timeline's playhead is from the frame
    // broadcast in it. Zero means that the playhead had already moved when this observer was told.
    struct Follower : AS_CellIteratorObserverInterface
    {
        SQ_TransitionTimelineWidget* timeline;
        std::vector<int>* heads;
        void OnUpdateCellIterator(const AS_CellIteratorObserverData& d) override
        {
            if (d.state == AS_CellIteratorObserverData::ePlaybackFrameAdvanced && d.flag)
                heads->push_back(timeline->CurrentFrame() - d.extra);
        }
    } follower;
    follower.timeline = &Timeline();
    follower.heads = &heads;
    // Added before playback starts, so that the first frame is recorded too.
    AS_GlobalCellIteratorObservable::GetInstance().AddObserver(&follower);
    Trigger("playbackPlayStopWithTransitions");
    EXPECT_TRUE(control->IsPlayingWithTransitions());
    control->ChangeSpeed(250);
    // The result is kept and asserted only after the observer is removed. The observer lives on
    // this stack, and an assertion that returned earlier would leave the program with a pointer to
    // a dead object.
    const bool stopped = RunUntil([&] { return !control->IsPlaying(); });
    AS_GlobalCellIteratorObservable::GetInstance().RemoveObserver(&follower);
    ASSERT_TRUE(stopped);
    // The loop below passes on an empty list, so enough frames must have been seen first.
    ASSERT_GE(heads.size(), 6u);
    for (int offset : heads)
        EXPECT_EQ(offset, 0) << "the playhead stands on every broadcast frame";
    // The cell iterator counts frames within its scene, the timeline over the whole storyline. For
    // a scene box starting at 24, cell frame 3 is storyline frame 27. With no scene selected the
    // offset is 0.
    const int start = Timeline().SelectedScene() >= 0 ? Timeline().SceneBoxes()[Timeline().SelectedScene()].first : 0;
    EXPECT_EQ(Timeline().CurrentFrame(), AS_GlobalCellIteratorObservable::GetInstance().GetCurrentFrame() + start);
}

namespace storyline_shell {

// A page level "Book" whose page at frame 0 is the current cell.
GR_PageObj* OpenBook(CAnimationSetObj* project)
{
    CDopeSheetObj* scene = project->GetCurrentDopeSheet();
    // The level takes the scene's next level id and has to be added to the scene before the
    // composition order can be asked for its position below.
    AS_PageLevelObj* pages = AS_PageLevelObj::BuildLevel(UT_String("Book"), scene->GetNextLevelId());
    scene->AddLevel(pages);
    // The drawing is created, then initialised, then exposed at frame 0, all by the id returned
    // here. The page object is read from it afterwards.
    const DopeSheetDrawingId id = pages->CreateDrawing();
    pages->InitDrawing(id);
    pages->SetCellDrawingId(id, 0);
    auto* page = dynamic_cast<GR_PageObj*>(pages->GetDrawing(id)->GetDrawingObj());
    if (!page)
        return nullptr;
    // Removes any elements the new page came with, so that the test can start from a page without
    // panels.
    page->clearPageElements();
    AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
    // The position wants a visible index, not a level id, so the composition order translates one
    // into the other.
    cells.SetCurrentPos(
        0, scene->GetSPCompositionOrder()->GetVisIdxFromLevelId(AS_COVisIdx::eGroup1, pages->GetLevelId()));
    cells.SetSelectionToCurrentPos();
    // Sent last, when position and selection agree, so that observers do not read a state that is
    // half changed.
    cells.UpdateAllObserver(nullptr, AS_CellIteratorObserverData(AS_CellIteratorObserverData::eSelectionChanged));
    return page;
}

// A fixture of its own, so that these tests run on the base project without opening the storyline.
class LayerManagerShellTest : public ShellProjectTest
{};

} // namespace storyline_shell

TEST_F(LayerManagerShellTest, the_layer_manager_window_adds_renames_and_removes_layers_of_the_current_panel)
{
    ASSERT_NE(ToolTests::RecordingToolSet::Instance(), nullptr);
    SQ_PageElementLayerListDlg* panel = App()->LayerManager();
    ASSERT_NE(panel, nullptr);
    if (!panel->isVisible())
        Trigger("LayerManagerWindowShowHide");
    QCoreApplication::processEvents();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->GetAnimationSetObj(), set);
    GR_PageObj* page = OpenBook(set);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(panel->GetList()->count(), 0) << "no panel on the page yet";
    EXPECT_FALSE(Enabled("layerManagerAddLayer"));

    Trigger("createPanel");
    GR_PageElementObj* element = AS_GlobalCellIteratorObservable::GetInstance().GetCurrentPageElement();
    ASSERT_NE(element, nullptr);
    // The count is read rather than assumed, and the later expectations are relative to it, so a
    // change in the number of layers a new panel starts with does not break the test.
    const int layers = element->GetLayerCount();
    EXPECT_EQ(panel->GetList()->count(), layers) << "the new panel's layers";
    UT_UndoRedoManager& undo = *set->GetUndoRedoManager();

    ASSERT_TRUE(Enabled("layerManagerAddLayer"));
    Trigger("layerManagerAddLayer");
    EXPECT_EQ(element->GetLayerCount(), layers + 1);
    EXPECT_EQ(panel->GetList()->count(), layers + 1);
    EXPECT_EQ(undo.GetUndoLabel(), UT_String("Add a layer"));

    panel->GetList()->setCurrentRow(0);
    // Prepared before the command, because the dialog is modal: the trigger does not return until
    // somebody answers it.
    CvnAnswerNextModalOf("QInputDialog", [](QWidget* modal) {
        auto* dialog = qobject_cast<QInputDialog*>(modal);
        dialog->setTextValue("Ink");
        dialog->accept();
    });
    Trigger("layerManagerRename");
    // Row 0 of the list and layer 0 of the element are the same layer, so the new name must show
    // in both.
    EXPECT_EQ(element->GetLayers()[0].name, UT_String("Ink"));
    EXPECT_EQ(panel->GetList()->item(0)->text(), "Ink");
    EXPECT_EQ(undo.GetUndoLabel(), UT_String("Rename layer"));

    panel->GetList()->setCurrentRow(0);
    Trigger("layerManagerRemoveLayer");
    EXPECT_EQ(element->GetLayerCount(), layers);
    EXPECT_EQ(UndoOrRedo("editUndo").remove('&'), "Undo Remove selected layer");
    // The undo must bring back the very layer that was removed, at its old place and with its new
    // name; the count alone would also be right for a blank layer.
    EXPECT_EQ(element->GetLayerCount(), layers + 1);
    EXPECT_EQ(element->GetLayers()[0].name, UT_String("Ink"));
    EXPECT_EQ(panel->GetList()->count(), layers + 1);
}
