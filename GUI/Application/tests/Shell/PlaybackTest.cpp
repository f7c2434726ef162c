// Interactive playback as the user runs it: the Playback menu plays the
// scene in the drawing view, which shows each frame's drawing as it comes.
#include "GUI/Application/tests/Shell/ShellTestProject.h"
#include "GUI/Application/tests/Shell/ShellTimeline.h"
#include "GUI/Application/tests/Shell/ShellViewInput.h"
#include "GUI/ToolFramework/DT_DrawingToolManager.h"
#include "GUI/Documents/CVNDocument.h"
#include "GUI/Resources/PR_Preferences.h"
#include "GUI/ScenePlanning/SPO_SettingsMgr.h"
#include "GUI/Timeline/TL_LumwickTimeline.h"
#include "GUI/ToolFramework/DT_DrawingToolManager.h"
#include "GUI/Views/CCanvasView.h"
#include "GUI/Views/CInteractivePlaybackControl.h"
#include "GUI/Views/CVNEditorEnvironment.h"
#include "Service/Geometry/GR_Segment2d.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QStatusBar>

#include <QToolBar>
#include <QToolButton>
#include <QMainWindow>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <functional>

namespace playback_shell {

// Runs the event loop until the condition holds or two seconds have gone.
bool RunPlaybackUntil(std::function<bool()> const& done)
{
    return RunUntil(done, 2000);
}

class PlaybackShellTest : public ShellProjectTest
{
protected:
    void SetUp() override
    {
        ShellProjectTest::SetUp();
        ASSERT_NE(MakeFirstVectorLevelCurrent(), nullptr);
        view = App()->GetDrawingEnvironment()->GetCanvasView();
        ASSERT_NE(view, nullptr);
        if (view->GetCanvasWidget()->width() < 64 || view->GetCanvasWidget()->height() < 64)
            view->GetCanvasWidget()->resize(320, 240);
        // A red square at frame 0; frames 1 to 5 are empty.
        GR_VectorDrawingObj* vector = CurrentVectorDrawing();
        ASSERT_NE(vector, nullptr);
        const GR_Point2d corners[] = {GR_Point2d(-600, -600), GR_Point2d(600, -600), GR_Point2d(600, 600),
                                      GR_Point2d(-600, 600)};
        std::vector<GR_Segment2d> sides;
        for (int i = 0; i < 4; ++i)
            sides.emplace_back(corners[i], corners[(i + 1) % 4]);
        ASSERT_TRUE(AddStrokeLayer(*view->GetGrOps(), vector, sides, 60.0f));
        SPO_SettingsMgr* settings = App()->GetWorkingDocument()->GetSPOSettingMgr();
        ASSERT_NE(settings, nullptr);
        settings->SetPlaybackFreeRange(true);
        settings->SetPlaybackStartFrame(0);
        settings->SetPlaybackEndFrame(5);
        view->GetCanvasWidget()->repaint();
    }
    void TearDown() override
    {
        App()->StopPlayback();
        ShellProjectTest::TearDown();
        // The closed project's control kept its rate; the next test starts afresh.
        PR_Preferences::GetInstance()->DeleteUserPref(UT_String("InteractivePlayback"));
    }
    static AS_GlobalCellIteratorObservable& Cells() { return AS_GlobalCellIteratorObservable::GetInstance(); }
    // The command's text as its menu shows it, without the mnemonic.
    QString TextOf(const char* id) const
    {
        GUT_Action* action = Action(id);
        if (!action)
            return QString();
        action->validateAction();
        return action->GetQAction()->text().remove(QLatin1Char('&'));
    }
    // What the drawing view painted last, without painting it now.
    int RedShown() const
    {
        QImage const* picture = view->GetSoftwarePicture();
        return picture ? RedPixels(*picture) : -1;
    }
    CCanvasView* view = nullptr;
};

} // namespace playback_shell
using namespace playback_shell;

TEST_F(PlaybackShellTest, play_advances_the_frame_and_the_drawing_view_repaints_each_frame_until_the_end)
{
    CInteractivePlaybackControl* control = App()->GetPlaybackControl();
    ASSERT_NE(control, nullptr);
    ASSERT_GT(RedShown(), 0) << "frame 0 shows its square";
    EXPECT_EQ(TextOf("flipLoopPlayStop"), "Play");
    ASSERT_TRUE(Enabled("flipLoopPlayStop"));
    const int paintedBefore = view->InvalidationCount();

    Trigger("flipLoopPlayStop");
    EXPECT_TRUE(App()->InPlayback());
    EXPECT_EQ(TextOf("flipLoopPlayStop"), "Stop");
    EXPECT_FALSE(Enabled("playbackNextFrame")) << "no stepping while playing";
    ASSERT_TRUE(RunPlaybackUntil([] { return Cells().GetCurrentFrame() >= 2; }));
    ASSERT_TRUE(RunPlaybackUntil([this] { return RedShown() == 0; })) << "the view painted an empty frame by itself";
    EXPECT_GT(view->InvalidationCount(), paintedBefore + 1);

    // The status bar shows the rate measured while playing.
    QStatusBar* bar = App()->GetStatusBar();
    ASSERT_NE(bar, nullptr);
    QLabel* rate = bar->findChild<QLabel*>("Frame Rate");
    QLabel* shortField = bar->findChild<QLabel*>("short message 1");
    ASSERT_NE(rate, nullptr);
    ASSERT_NE(shortField, nullptr);
    EXPECT_TRUE(rate->text().startsWith("Frame Rate: ")) << rate->text().toStdString();
    EXPECT_FALSE(rate->isHidden()) << "the user sees the rate while playing";
    EXPECT_TRUE(shortField->isHidden()) << "in place of the short fields";

    ASSERT_TRUE(RunPlaybackUntil([&] { return !App()->InPlayback(); })) << "the end of the range stops playback";
    EXPECT_EQ(rate->text(), "");
    EXPECT_TRUE(rate->isHidden());
    EXPECT_FALSE(shortField->isHidden());
    EXPECT_EQ(Cells().GetCurrentFrame(), 5);
    EXPECT_EQ(TextOf("flipLoopPlayStop"), "Play");

    // Back to the start, and the square shows again.
    ASSERT_TRUE(Enabled("playbackGoToStart"));
    Trigger("playbackGoToStart");
    EXPECT_EQ(Cells().GetCurrentFrame(), 0);
    EXPECT_TRUE(RunPlaybackUntil([this] { return RedShown() > 0; }));
}

TEST_F(PlaybackShellTest, the_main_tool_bar_plays_and_play_on_the_last_frame_starts_again_at_the_first)
{
    // A fresh account's tool bar holds the play controls, in this order.
    std::vector<QToolButton*> buttons;
    for (QToolBar* bar : App()->GetMainWindow()->findChildren<QToolBar*>(QString(), Qt::FindDirectChildrenOnly))
        for (QToolButton* button : bar->findChildren<QToolButton*>())
            if (QStringList{"Go to the Start", "Play", "Stop", "Go to the End", "Loop"}.contains(button->text()) &&
                button->isVisibleTo(App()->GetMainWindow()))
                buttons.push_back(button);
    std::sort(buttons.begin(), buttons.end(),
              [](QToolButton* a, QToolButton* b) { return a->mapToGlobal(QPoint()).x() < b->mapToGlobal(QPoint()).x(); });
    QStringList found;
    QToolButton* play = nullptr;
    QToolButton* stop = nullptr;
    for (QToolButton* button : buttons) {
        found << button->text();
        EXPECT_FALSE(button->icon().isNull()) << button->text().toStdString();
        if (button->text() == "Play")
            play = button;
        if (button->text() == "Stop")
            stop = button;
    }
    EXPECT_EQ(found, (QStringList{"Go to the Start", "Play", "Stop", "Go to the End", "Loop"}));
    ASSERT_NE(play, nullptr);
    ASSERT_NE(stop, nullptr);

    Cells().SetCurrentFrame(5);
    // The tool bar refreshes its buttons when the program is idle.
    ASSERT_TRUE(RunUntil([&] { return play->isEnabled(); }));
    // Frames reached while playing, from the first the control shows.
    std::vector<int> frames;
    play->click();
    ASSERT_TRUE(RunUntil([&] {
        if (App()->InPlayback())
            frames.push_back(Cells().GetCurrentFrame());
        return !frames.empty();
    }));
    // The first frame seen playing is the first, or the one after it on a slow turn.
    EXPECT_LE(frames.front(), 1) << "at the last frame Play starts from the first";
    ASSERT_TRUE(RunUntil([&] { return stop->isEnabled(); }));
    stop->click();
    EXPECT_TRUE(RunUntil([] { return !App()->InPlayback(); }));
}

TEST_F(PlaybackShellTest, a_looping_playback_starts_again_at_the_start_until_stopped)
{
    CInteractivePlaybackControl* control = App()->GetPlaybackControl();
    ASSERT_NE(control, nullptr);
    Trigger("playback30FPS");
    Trigger("playbackLoop");
    Action("playbackLoop")->validateAction();
    EXPECT_TRUE(Action("playbackLoop")->GetQAction()->isChecked());
    Trigger("flipLoopPlayStop");
    EXPECT_EQ(set->GetPlaybackFrameRate(), 30) << "the sound plays at the chosen rate";
    EXPECT_EQ(control->GetClockInterval(), 33);
    ASSERT_TRUE(RunPlaybackUntil([] { return Cells().GetCurrentFrame() == 5; }));
    ASSERT_TRUE(RunPlaybackUntil([] { return Cells().GetCurrentFrame() < 5; })) << "the next pass started";
    EXPECT_TRUE(App()->InPlayback());
    EXPECT_TRUE(RunPlaybackUntil([this] { return RedShown() > 0; })) << "frame 0 shows again in the next pass";

    Trigger("flipLoopPlayStop");
    EXPECT_FALSE(App()->InPlayback());
    EXPECT_FALSE(control->IsClockRunning());
    EXPECT_TRUE(control->IsLooping()) << "stopping keeps the loop switch";

    // Back to the project's own rate, its item alone checked.
    Trigger("playbackProjectRate");
    for (const char* id : {"playbackProjectRate", "playback30FPS"})
        Action(id)->validateAction();
    EXPECT_TRUE(Action("playbackProjectRate")->GetQAction()->isChecked());
    EXPECT_FALSE(Action("playback30FPS")->GetQAction()->isChecked());
    Trigger("playbackLoop");
    Trigger("flipLoopPlayStop");
    EXPECT_EQ(set->GetPlaybackFrameRate(), set->GetFrameRate());
    Trigger("flipLoopPlayStop");
}

namespace playback_shell {

// What the views hear of a storyline playback.
struct StorylineListener : AS_CellIteratorObserverInterface
{
    StorylineListener() { AS_GlobalCellIteratorObservable::GetInstance().AddObserver(this); }
    ~StorylineListener() override { AS_GlobalCellIteratorObservable::GetInstance().RemoveObserver(this); }
    void OnUpdateCellIterator(AS_CellIteratorObserverData const& data) override
    {
        if (data.state == AS_CellIteratorObserverData::ePlaybackFrameAdvanced && data.flag)
            storylineFrames.push_back(data.extra);
        if (data.state == AS_CellIteratorObserverData::ePlaybackStopped)
            ++stops;
    }
    std::vector<int> storylineFrames;
    int stops = 0;
};

} // namespace playback_shell

TEST_F(PlaybackShellTest, the_storyline_plays_frame_by_frame_with_transitions_and_stops_at_its_end)
{
    ASSERT_NE(ExposeFirstVectorDrawing(set, 6), nullptr);
    Cells().SetCurrentFrame(0);
    Trigger("playback30FPS");
    ASSERT_TRUE(Enabled("playbackWithTransitions"));
    StorylineListener views;
    Trigger("playbackWithTransitions");
    CInteractivePlaybackControl* control = App()->GetPlaybackControl();
    ASSERT_NE(control, nullptr);
    EXPECT_TRUE(control->IsPlayingWithTransitions());
    control->ChangeSpeed(250); // a quick run through the storyline
    ASSERT_TRUE(RunPlaybackUntil([&] { return !control->IsPlaying(); })) << "the end of the storyline stops it";
    ASSERT_GE(views.storylineFrames.size(), 6u);
    for (std::size_t i = 1; i < views.storylineFrames.size(); ++i)
        EXPECT_EQ(views.storylineFrames[i], views.storylineFrames[i - 1] + 1) << "every storyline frame in turn";
    EXPECT_EQ(views.storylineFrames.front(), 0);
    EXPECT_EQ(views.stops, 1);
    EXPECT_FALSE(control->IsPlayingWithTransitions());
}

// Playback started from the menu while a stroke is under way (the button
// still down): the tools are free again once it stops, and the next tool
// chosen is the current one at once.
TEST_F(PlaybackShellTest, playback_started_during_a_stroke_leaves_no_tool_in_use)
{
    DT_DrawingToolManager* tools = App()->GetDrawingToolManager();
    ASSERT_NE(tools, nullptr);
    Trigger("pencilTool");
    QWidget* canvas = view->GetCanvasWidget();
    const QPoint from(canvas->width() / 4, canvas->height() / 2);
    shell_view::Mouse(canvas, QEvent::MouseButtonPress, from, Qt::LeftButton);
    shell_view::Mouse(canvas, QEvent::MouseMove, from + QPoint(20, 5), Qt::LeftButton);
    ASSERT_TRUE(tools->ToolInUse());
    Trigger("flipLoopPlayStop");
    ASSERT_TRUE(App()->InPlayback());
    shell_view::Mouse(canvas, QEvent::MouseButtonRelease, from + QPoint(40, 10), Qt::NoButton);
    App()->StopPlayback();
    ASSERT_FALSE(App()->InPlayback());
    EXPECT_FALSE(tools->ToolInUse());
    Trigger("selectTool");
    EXPECT_EQ(tools->GetDrawingToolID(), DT_DrawingToolManager::eSelectTool);
}

TEST_F(PlaybackShellTest, playing_with_the_camera_view_up_and_a_drawing_tool_chosen_paints_its_frames)
{
    CVNEditorEnvironment* environment = App()->GetCameraEnvironment();
    ASSERT_NE(environment, nullptr);
    CCanvasView* camera = environment->GetCanvasView();
    ASSERT_NE(camera, nullptr);
    if (camera->GetCanvasWidget()->width() < 64 || camera->GetCanvasWidget()->height() < 64)
        camera->GetCanvasWidget()->resize(320, 240);
    // The brush, as a new user finds it chosen.
    DT_DrawingToolManager* drawing = environment->GetDrawingToolManager().get();
    ASSERT_NE(drawing, nullptr);
    drawing->SetCurrentToolManager(true);
    drawing->SelectTool(DT_DrawingToolManager::eBrushTool);
    ASSERT_EQ(drawing->GetDrawingToolID(), int(DT_DrawingToolManager::eBrushTool));
    // What the camera view paints now, on either back-end; the scene's own
    // marks (the camera's frame) hold a little red too.
    auto redInCamera = [camera] { return RedPixels(shell_view::Shown(camera->GetCanvasWidget())); };
    const int square = redInCamera();
    ASSERT_GT(square, 1000) << "frame 0's square shows through the camera";

    // While playing, the camera view draws the drawing in its place in the
    // scene: each frame paints, with the square at frame 0 and without it
    // on the empty frames.
    Trigger("flipLoopPlayStop");
    ASSERT_TRUE(App()->InPlayback());
    EXPECT_GT(redInCamera(), square / 2);
    ASSERT_TRUE(RunPlaybackUntil([] { return Cells().GetCurrentFrame() >= 2; }));
    EXPECT_LT(redInCamera(), square / 10) << "an empty frame shows no square";
    ASSERT_TRUE(RunPlaybackUntil([] { return !App()->InPlayback(); }));
}

namespace playback_shell {

// Where the timeline's red marker stands in its tracks pane: the mean
// column of its plainly red pixels, or -1 when none shows.
double MarkerX(QWidget* pane)
{
    return RedMiddle(pane->grab().toImage()).x();
}

} // namespace playback_shell

TEST_F(PlaybackShellTest, the_timeline_marker_follows_the_frames_played_and_rests_where_playback_stops)
{
    shell_timeline::Show(App(), [this](const char* id) { Trigger(id); });
    TL_LumwickTimeline* timeline = App()->Timeline();
    ASSERT_NE(timeline, nullptr);
    QWidget* tracks = shell_timeline::Pane(timeline->GetTracksView());
    ASSERT_NE(tracks, nullptr);
    Cells().SetCurrentFrame(0);
    Trigger("playbackGoToStart");
    ASSERT_EQ(timeline->GetTracksView().GetCurrentFrame(), 0);
    const double atStart = MarkerX(tracks);
    ASSERT_GE(atStart, 0) << "the marker shows at frame 0";

    // Sampled between steps, the marker stands on the frame being shown.
    Trigger("flipLoopPlayStop");
    ASSERT_TRUE(App()->InPlayback());
    std::vector<int> marked;
    ASSERT_TRUE(RunPlaybackUntil([&] {
        if (App()->InPlayback() && Cells().GetCurrentFrame() > 0) {
            EXPECT_EQ(timeline->GetTracksView().GetCurrentFrame(), Cells().GetCurrentFrame());
            marked.push_back(timeline->GetTracksView().GetCurrentFrame());
        }
        return Cells().GetCurrentFrame() >= 3;
    }));
    ASSERT_FALSE(marked.empty());
    if (App()->InPlayback()) {
        EXPECT_GT(MarkerX(tracks), atStart + 10) << "the pane paints the marker further on";
    }

    ASSERT_TRUE(RunPlaybackUntil([] { return !App()->InPlayback(); }));
    EXPECT_EQ(Cells().GetCurrentFrame(), 5);
    EXPECT_EQ(timeline->GetTracksView().GetCurrentFrame(), 5) << "the marker rests on the last frame shown";
    EXPECT_GT(MarkerX(tracks), atStart + 20);
}
