/*
 * Tests the whole storyline window: its form, the scene list and timeline inside it, and the
 * notifications that tie them to the project and to the application's current frame. Open builds
 * the project, creates the window and hands the project over. The tests then either call the
 * window's observer methods directly with a made-up record or send a notification through the
 * project's proxy, and read the result from the timeline. The last two tests cover a form that
 * lacks the scene list and the removal of the window's observers when it is destroyed.
 */
#include "GUI/ProjectDialogs/Storyline/SQ_SceneListDlg.h"
#include "GUI/ProjectDialogs/Storyline/SQ_TransitionManagerDlg.h"
#include "GUI/ProjectDialogs/Storyline/SQ_TransitionTimelineWidget.h"
#include "GUI/ProjectDialogs/Storyline/tests/StorylineFixture.h"
#include "Platform/Bundle/PLT_Bundle.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_SceneTransition.h"

#include <QDir>
#include <QFile>
#include <QGraphicsView>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class StorylineWindowTest : public StorylineTest
{
protected:
    void Open(const std::vector<int>& frames)
    {
        Make(frames);
        window = std::make_unique<SQ_TransitionManagerDlg>(nullptr);
        // The parts of the window are finished before the project is handed over, so that the list
        // and the timeline exist to receive it.
        window->FinishCreate();
        window->setAnimationSet(project.get());
    }
    // Dereferences without a check, so a test that doubts the timeline asserts that
    // window->Timeline() is not null first.
    SQ_TransitionTimelineWidget& Timeline() const { return *window->Timeline(); }

    std::unique_ptr<SQ_TransitionManagerDlg> window;
};

// Stands for another part of the application that follows the cell iterator. The observable is
// global and outlives the test, so the destructor has to remove the listener or a dangling pointer
// would stay behind.
struct Listener : AS_CellIteratorObserverInterface
{
    Listener() { AS_GlobalCellIteratorObservable::GetInstance().AddObserver(this); }
    ~Listener() override { AS_GlobalCellIteratorObservable::GetInstance().RemoveObserver(this); }
    void OnUpdateCellIterator(const AS_CellIteratorObserverData& d) override { seen.push_back(d); }
    std::vector<AS_CellIteratorObserverData> seen;
};

} // namespace

TEST_F(StorylineWindowTest, the_form_gives_the_scene_list_the_timeline_and_its_ruler_titled_storyline)
{
    Open({24, 24});
    EXPECT_EQ(window->objectName(), "Storyline");
    EXPECT_EQ(window->windowTitle(), "Storyline");
    ASSERT_NE(window->SceneList(), nullptr);
    ASSERT_NE(window->Timeline(), nullptr);
    EXPECT_EQ(window->SceneList()->GetAnimationSet(), project.get());
    EXPECT_EQ(window->SceneList()->GetList()->count(), 2);
    EXPECT_EQ(Timeline().SceneBoxes().size(), 2u);
    // The ruler lies above the timeline, whose boxes begin at y 0, so its y is negative.
    EXPECT_EQ(window->Ruler()->pos(), QPointF(0, -34));
    EXPECT_FLOAT_EQ(Timeline().zoom(), SQ_TransitionManagerDlg::ZoomOf(window->ScaleSlider()->value()));
    // A scene added from the list shows up in the timeline.
    window->OnNewScene();
    // Nothing refreshes the timeline by hand: it has to follow the added scene, and the undo below
    // as well.
    EXPECT_EQ(Timeline().SceneBoxes().size(), 3u);
    EXPECT_EQ(UndoLabel(), "Add Scene");
    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(Timeline().SceneBoxes().size(), 2u);
}

TEST_F(StorylineWindowTest, resizing_refits_the_zoom_to_the_view)
{
    Open({176}); // 12 + 176 + 12 frames
    ASSERT_EQ(Timeline().getNFrames(), 200);
    QGraphicsView* view = window->View();
    // Without a frame and scroll bars the viewport is exactly as wide as the view, which the
    // figures below depend on.
    view->setFrameShape(QFrame::NoFrame);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    window->show();
    view->setFixedWidth(801);
    // Lets the layout apply the fixed width before the viewport is measured.
    QApplication::processEvents();
    ASSERT_EQ(view->viewport()->width(), 801);
    window->resize(window->width() + 1, window->height());
    QApplication::processEvents();
    window->fitTimelineToView();
    // The slider moves in steps, so the zoom is not the exact quotient 801 / 200. At about 3.96
    // the 200 frames take some 792 pixels and still fit.
    EXPECT_EQ(window->ScaleSlider()->value(), 43);
    EXPECT_NEAR(Timeline().zoom(), 3.96, 0.01);
    // Narrower than a pixel a frame: the slider's minimum.
    view->setFixedWidth(150);
    QApplication::processEvents();
    // 150 pixels for 200 frames would be a zoom of 0.75.
    window->fitTimelineToView();
    EXPECT_EQ(window->ScaleSlider()->value(), window->ScaleSlider()->minimum());
}

TEST_F(StorylineWindowTest, transition_and_level_changes_rebuild_the_timeline_and_kind_six_does_not)
{
    Open({24, 24});
    const int before = Timeline().getNFrames();
    // Written straight into the scene's data, which tells nobody. The timeline is now out of date,
    // and only a rebuild can change its frame count.
    Scene(0)->GetTransition().GetData().m_type = AS_SceneTransition::eNoTransition;
    AS_DopeSheetUpdateData quiet;
    quiet.subject = AS_DopeSheetUpdateData::eSceneSubject;
    quiet.kind = AS_DopeSheetUpdateData::eCurrentSceneChanging;
    quiet.scene = Scene(0);
    window->OnUpdateDopeSheetObj(quiet);
    // The unchanged count shows that this kind of record caused no rebuild.
    EXPECT_EQ(Timeline().getNFrames(), before);
    AS_DopeSheetUpdateData transition;
    transition.subject = AS_DopeSheetUpdateData::eSceneTransitionSubject;
    transition.kind = AS_DopeSheetUpdateData::eTransitionChanged;
    window->OnUpdateDopeSheetObj(transition);
    EXPECT_EQ(Timeline().getNFrames(), before - 12) << "the fade's blank is gone";

    const int shorter = Timeline().getNFrames();
    // The added level is longer than the 24 frames of the scene, which therefore grows to 30. As
    // before, the timeline must not notice until it is notified.
    SceneTests::AddToScene(*Scene(1), "vector More: A A A A A A A A A A A A A A A A A A A A A A A A A A A A A A\n");
    EXPECT_EQ(Timeline().getNFrames(), shorter);
    // Sent through the proxy and not to the window directly, so this also shows that the window
    // observes the project.
    project->GetDopeSheetNotifProxy()->NotifyLevelList(nullptr, AS_DopeSheetUpdateData::eLevelsAdded, *Scene(1), {},
                                                       {});
    EXPECT_EQ(Timeline().getNFrames(), shorter + 6);
}

TEST_F(StorylineWindowTest, playback_records_move_the_playhead_and_timeline_changes_reach_the_others)
{
    Open({24, 24});
    AS_CellIteratorObserverData step(AS_CellIteratorObserverData::ePlaybackFrameAdvanced);
    step.flag = 1;
    // Carries the frame the playhead goes to.
    step.extra = 40;
    window->OnUpdateCellIterator(step);
    EXPECT_EQ(Timeline().CurrentFrame(), 40);
    AS_GlobalCellIteratorObservable::GetInstance().SetCurrentFrame(5);
    // A stop record brings no frame of its own: the playhead leaves 40 and takes the frame held by
    // the global iterator, 5.
    window->OnUpdateCellIterator(AS_CellIteratorObserverData(AS_CellIteratorObserverData::ePlaybackStopped));
    EXPECT_EQ(Timeline().CurrentFrame(), 5) << "back to the application's frame";

    Listener other;
    AS_CellIteratorObserverData scrub(AS_CellIteratorObserverData::ePlaybackFrameAdvanced);
    scrub.flag = 1;
    scrub.extra = 33;
    const int frameBefore = Timeline().CurrentFrame();
    // The window passes the timeline's record on to the global observable, where it is an observer
    // itself. It has to leave itself out, or the playhead would jump to 33 here.
    window->OnUpdateTimeline(scrub);
    ASSERT_EQ(other.seen.size(), 1u);
    EXPECT_EQ(other.seen[0].extra, 33);
    EXPECT_EQ(Timeline().CurrentFrame(), frameBefore) << "the window does not hear its own record";
}

TEST_F(StorylineWindowTest, a_form_without_the_scene_list_still_builds_the_timeline)
{
    // A copy of the resources whose storyline form lacks the list.
    const QString resources = temp.file("res");
    QDir().mkpath(resources + "/forms");
    QFile original(QStringLiteral(CVN_SOURCE_ROOT "/Resources/forms/SQ_TransitionManagerDlg.ui"));
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    QString form = QString::fromUtf8(original.readAll());
    const int start = form.indexOf("<widget class=\"SQ_SceneListDlg\"");
    // Searching backwards from timelineColumn finds the closing tag of the list's layout item. The
    // cut stops just before that tag, so the empty widget put in its place sits in a complete item
    // and the form stays well formed.
    const int end = form.lastIndexOf("</item>", form.indexOf("name=\"timelineColumn\""));
    ASSERT_GT(start, 0);
    form.replace(start, end - start, "<widget class=\"QWidget\" name=\"nothing\"/>\n   ");
    QFile copy(resources + "/forms/SQ_TransitionManagerDlg.ui");
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
    copy.write(form.toUtf8());
    // Closing writes the buffered text out before the form is loaded.
    copy.close();
    // Has to come before Open, because the window reads its form while it is being built.
    PLT_Bundle::SetResourceFolder(resources.toStdU16String());

    Open({24});
    EXPECT_EQ(window->SceneList(), nullptr);
    ASSERT_NE(window->Timeline(), nullptr);
    EXPECT_EQ(Timeline().SceneBoxes().size(), 1u);
    const std::size_t steps = Undo().GetUndoCount();
    // Both commands work through the scene list; without it they must return without touching the
    // project or the undo stack.
    window->OnNewScene();
    window->OnDeleteScene();
    EXPECT_EQ(project->GetDopeSheetCount(), 1u);
    EXPECT_EQ(Undo().GetUndoCount(), steps);
}

TEST_F(StorylineWindowTest, the_window_leaves_the_project_it_holds_when_it_goes)
{
    Open({24});
    // The window has to detach from the project it was given; going through the global pointer
    // would not reach this one.
    ASSERT_EQ(CAnimationSetObj::s_pAS, nullptr) << "not the open project";
    // Looked at again after the reset, so it has to be the proxy's own list and not a copy.
    const auto& observers = project->GetDopeSheetNotifProxy()->GetObservers();
    // The cast is made while the window lives and gives the address the proxy stores, that of the
    // observer base. Afterwards the pointer is only compared, never followed.
    auto* asObserver = static_cast<AS_DopeSheetObserverInterface*>(window.get());
    auto* listObserver = static_cast<AS_DopeSheetObserverInterface*>(window->SceneList());
    ASSERT_NE(std::find(observers.begin(), observers.end(), asObserver), observers.end());
    ASSERT_NE(std::find(observers.begin(), observers.end(), listObserver), observers.end());
    const std::size_t listeners = AS_GlobalCellIteratorObservable::GetInstance().GetObservers().size();
    window.reset();
    EXPECT_EQ(std::find(observers.begin(), observers.end(), asObserver), observers.end());
    EXPECT_EQ(std::find(observers.begin(), observers.end(), listObserver), observers.end());
    // One less, so the window and its children together hold a single registration with the cell
    // iterator.
    EXPECT_EQ(AS_GlobalCellIteratorObservable::GetInstance().GetObservers().size(), listeners - 1);
}
