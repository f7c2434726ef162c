// The Timeline window over the open project: its marker moves the scene's
// frame and the exposure sheet follows, a marker drag scrubs the scene's
// sound, motion capture moves only its views, and its playback range and
// the project's settings stay in step.
#include "GUI/Application/tests/Shell/ShellTestProject.h"
#include "GUI/Documents/CVNDocument.h"
#include "GUI/ExposureSheet/DS_DopeSheetGrid.h"
#include "GUI/ScenePlanning/SPO_SettingsMgr.h"
#include "GUI/ScenePlanning/Tools/SP_ScenePlanningToolManager.h"
#include "GUI/Timeline/TL_LumwickLayerList.h"
#include "GUI/Timeline/TL_LumwickTimeline.h"
#include "GUI/TimelineControls/TL_BasicWindowQT.h"
#include "GUI/TimelineControls/TL_DockWindowQT.h"
#include "Platform/Audio/PLA_SoundFile.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_SoundLevel.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "TestSupport/CvnModal.h"
#include "TestSupport/DragDrop/CvnScriptedDragSource.h"
#include "TestSupport/Scene/ProjectHarness.h"
#include "TestSupport/Sound/CvnTestSoundDevice.h"

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QMainWindow>
#include <QMenu>
#include <QMimeData>
#include <QUrl>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace {

// The entries of a shown pop-up: texts without mnemonics, "-" for
// separators, "[title]" for submenus.
std::vector<std::string> PopupTexts(QMenu* menu)
{
    // Entries keep the menu's order, so a test can compare the whole vector or only its front. A
    // menu of New, a separator and Display gives "[New]", "-", "[Display]".
    std::vector<std::string> texts;
    for (QAction* action : menu->actions()) {
        // Separators are sorted out first, then actions that carry a menu. The brackets keep a
        // submenu from being taken for a plain entry with the same title.
        if (action->isSeparator())
            texts.push_back("-");
        else if (action->menu())
            texts.push_back("[" + action->text().remove(QLatin1Char('&')).toStdString() + "]");
        else
            texts.push_back(action->text().remove(QLatin1Char('&')).toStdString());
    }
    return texts;
}

// Looks only among the menu's direct entries and passes over a plain entry with the same title.
// Gives null when no submenu matches, so a caller has to check the result before using it.
QMenu* Submenu(QMenu* menu, const char* title)
{
    for (QAction* action : menu->actions())
        if (action->menu() && action->text().remove(QLatin1Char('&')) == QLatin1String(title))
            return action->menu();
    return nullptr;
}

} // namespace

namespace {

// Drives the application's own timeline through its widgets, with mouse and drag events at pixel
// positions and grabs of what was painted. The helpers keep no state: each looks its object up
// anew on every call.
class TimelineDocumentShellTest : public ShellProjectTest
{
protected:
    // Dereferences without a check, so the application must already have its timeline when a test
    // calls this.
    static TL_LumwickTimeline& Bound() { return *App()->Timeline(); }
    static AS_GlobalCellIteratorObservable& SceneCells() { return AS_GlobalCellIteratorObservable::GetInstance(); }
    // Searches every widget of the application, because the frame may sit in the main window or in
    // another one. The class alone is not enough, so the object name decides. Null when there is
    // no such frame.
    static TL_QTDockWnd* DocumentFrame()
    {
        for (QWidget* widget : QApplication::allWidgets())
            if (auto* frame = qobject_cast<TL_QTDockWnd*>(widget); frame && frame->objectName() == "timeline")
                return frame;
        return nullptr;
    }
    // The widget that takes the mouse events and is grabbed for the pixel checks. Null when the
    // view's implementation is not the Qt window, which the cast finds out.
    static QWidget* TracksPane()
    {
        auto* qt = dynamic_cast<TL_BasicWindowQT*>(Bound().GetTracksView().Implementation());
        return qt ? qt->GetWidget() : nullptr;
    }
    // Pixel positions and grabs only mean something on a pane that is laid out and on view. The
    // command is therefore sent only when the frame is missing, hidden or has nothing visible, and
    // a timeline already on view is left alone. Events are processed after each step so that the
    // next one sees the new layout.
    void ShowBoundTimeline() const
    {
        QMainWindow* main = App()->GetMainWindow();
        main->resize(1400, 900);
        main->show();
        QCoreApplication::processEvents();
        TL_QTDockWnd* frame = DocumentFrame();
        if (!frame || !frame->isVisible() || frame->visibleRegion().isEmpty())
            Trigger("TimeLineWindowShowHide");
        QCoreApplication::processEvents();
        // The main window was asked to be 1400 wide and normally passes this test, so the resize
        // is meant for a frame in a narrower window of its own, where the columns the tests aim at
        // might not fit.
        if (QWidget* top = frame ? frame->window() : nullptr)
            if (top->width() < 900)
                top->resize(1000, 400);
        QCoreApplication::processEvents();
    }
    // Half a second of tone in a new sound element.
    void AddTone() const
    {
        // The level joins the scene before the sound is imported into it. Its id comes from the
        // scene, which keeps it apart from the ids already in use.
        CDopeSheetObj* scene = set->GetCurrentDopeSheet();
        AS_SoundLevel* voice = AS_SoundLevel::BuildLevel(UT_String("Voice"), scene->GetNextLevelId());
        scene->AddLevel(voice);
        // 11025 samples at 22050 a second last 0.5 s. The clip below states the same length twice,
        // as frames 0 to 12 and as a stop time of 0.5, so a change to one needs a change to the
        // others.
        std::vector<float> samples(11025);
        // The wave swings between 0.1 and 0.5, so no sample is silent and none comes near the
        // limit of 1.
        for (std::size_t i = 0; i < samples.size(); ++i)
            samples[i] = 0.3f + 0.2f * float(std::sin(double(i) * 0.05));
        const auto wav = PLA_EncodeWav(22050, 1, samples);
        // The WAV is encoded in memory and handed over as bytes, so no file called tone.wav has to
        // exist on disk.
        UT_SharedPtr<SE_SoundData> sound(new SE_SoundData);
        sound->ImportFile_priv(reinterpret_cast<const char*>(wav.data()), static_cast<unsigned long>(wav.size()),
                               UT_String("tone.wav"));
        SE_SoundBufferDesc clip;
        clip.m_startFrame = 0;
        clip.m_stopFrame = 12;
        clip.m_stopTime = 0.5f;
        // A failed assertion in a helper leaves the helper only: the failure is recorded, but the
        // calling test runs on.
        ASSERT_NE(voice->Import(sound, clip, false), 0);
    }
};

} // namespace

// The parts build on each other. The first drag leaves the scene at frame 5, the silent drag moves
// it on to 7, and the motion capture part needs it back at 5 to tell the scene's frame from the
// captured one.
TEST_F(TimelineDocumentShellTest, the_marker_moves_the_scene_scrubs_its_sound_and_motion_capture_moves_only_the_views)
{
    // In place before the drag starts any sound, and declared first so that it is destroyed after
    // the test's other locals.
    CvnTestSoundDevice device;
    ASSERT_NE(MakeFirstVectorLevelCurrent(), nullptr);
    AddTone();
    ShowBoundTimeline();
    QWidget* tracks = TracksPane();
    ASSERT_NE(tracks, nullptr);
    const int cw = Bound().GetTracksView().GetRuler().GetCellWidth();

    // Dragging the ruler's marker to frame 5 scrubs while it moves; the
    // scene and the exposure sheet follow.
    QTest::mousePress(tracks, Qt::LeftButton, Qt::NoModifier, QPoint(1 * cw + 2, 8));
    QTest::mouseMove(tracks, QPoint(3 * cw + 2, 8));
    // Scrubbing has to be looked at between the moves, because the release ends it, as the check
    // after the release shows.
    EXPECT_TRUE(Bound().IsScrubbing()) << "sound playback and scrubbing are on";
    EXPECT_NE(Bound().GetScrubPlayer(), nullptr);
    QTest::mouseMove(tracks, QPoint(5 * cw + 2, 8));
    QTest::mouseRelease(tracks, Qt::LeftButton, Qt::NoModifier, QPoint(5 * cw + 2, 8));
    QCoreApplication::processEvents();
    EXPECT_FALSE(Bound().IsScrubbing());
    // The scene's frame and the frame of the tracks view are two separate values, which motion
    // capture later drives apart, so both are checked here.
    EXPECT_EQ(SceneCells().GetCurrentFrame(), 5);
    EXPECT_EQ(Bound().GetTracksView().GetCurrentFrame(), 5);
    ASSERT_NE(ShellDopeSheetView(), nullptr);
    // The sheet takes the frame at its next turn of the event loop (a 1 ms
    // timer), not within the notification.
    EXPECT_TRUE(QTest::qWaitFor([] { return ShellDopeSheetView()->GetGrid()->currentRow() == 5; }, 2000));
    // Repeats the condition just waited for, so that a timeout also prints the row the sheet was
    // really on.
    EXPECT_EQ(ShellDopeSheetView()->GetGrid()->currentRow(), 5) << "the exposure sheet follows";

    // Scrubbing off in the menu: a drag makes no sound.
    ASSERT_TRUE(Enabled("SoundScrubbingSP"));
    // The command flips the setting. This first trigger turns scrubbing off, and the one after the
    // drag turns it on again.
    Trigger("SoundScrubbingSP");
    EXPECT_FALSE(Bound().GetSoundScrubbing());
    QTest::mousePress(tracks, Qt::LeftButton, Qt::NoModifier, QPoint(5 * cw + 2, 8));
    QTest::mouseMove(tracks, QPoint(7 * cw + 2, 8));
    EXPECT_FALSE(Bound().IsScrubbing());
    QTest::mouseRelease(tracks, Qt::LeftButton, Qt::NoModifier, QPoint(7 * cw + 2, 8));
    Trigger("SoundScrubbingSP");
    EXPECT_TRUE(Bound().GetSoundScrubbing());
    // The silent drag ended at frame 7, the very frame the capture uses below. Back at 5, the two
    // frames differ and the checks can tell them apart. The new frame is stored first and then
    // announced to the observers.
    SceneCells().SetCurrentFrame(5);
    SceneCells().UpdateAllObserver(nullptr, AS_CellIteratorObserverData(AS_CellIteratorObserverData::ePositionMoved));

    // The scene tools' motion capture: captured frames move the views, the
    // end puts them back, the scene's frame never moves.
    SP_ScenePlanningToolManager* tools = App()->GetSceneToolManagerPtr().get();
    ASSERT_NE(tools, nullptr);
    tools->onMotionCaptureStart();
    tools->onMotionCaptureFrameChanged(7);
    EXPECT_EQ(Bound().GetTracksView().GetCurrentFrame(), 7);
    EXPECT_EQ(SceneCells().GetCurrentFrame(), 5);
    // Grabbed while the capture is still running, since its end moves the line back.
    const QImage during = tracks->grab().toImage();
    const int rowsTop = TL_TracksView::kRulerHeight;
    // The sample is taken at the middle of the cell and five pixels below the ruler, where the
    // line crosses the rows. With a cell width of 12, x is 7 * 12 + 5 = 89. The match is exact, so
    // a blended red would fail.
    EXPECT_EQ(during.pixel(7 * cw + (cw - 2) / 2, rowsTop + 5), qRgb(255, 0, 0)) << "the red line at frame 7";
    tools->onMotionCaptureEnd();
    EXPECT_EQ(Bound().GetTracksView().GetCurrentFrame(), 5);
    const QImage after = tracks->grab().toImage();
    EXPECT_EQ(after.pixel(5 * cw + (cw - 2) / 2, rowsTop + 5), qRgb(255, 0, 0)) << "back at frame 5";
}

// The range is changed from three sides in turn: by the menu commands, through the settings
// manager, and from the tracks' own menu. Each part starts from what the last one left, so it is
// the free range chosen in the second part that the final Automatic Fit has to end.
TEST_F(TimelineDocumentShellTest, the_playback_range_of_the_menu_and_of_the_settings_stay_in_step)
{
    ShowBoundTimeline();
    SPO_SettingsMgr* settings = App()->GetWorkingDocument()->GetSPOSettingMgr();
    ASSERT_NE(settings, nullptr);
    // Sets a known starting point, so that the outcome does not hang on the project's defaults.
    settings->SetPlaybackFreeRange(false);
    Trigger("playbackrangeAutomaticfit");
    EXPECT_FALSE(Enabled("changeplaybackstartframe")) << "a fitted range";
    EXPECT_FALSE(Enabled("changeplaybackendframe"));
    GUT_Action* fit = Action("playbackrangeAutomaticfit");
    ASSERT_NE(fit, nullptr);
    // The check mark is brought up to date by validation, so the action is validated before each
    // reading of isChecked.
    fit->validateAction();
    EXPECT_TRUE(fit->GetQAction()->isChecked());

    Trigger("playbackrangeFree");
    EXPECT_TRUE(settings->IsPlaybackFreeRange()) << "the menu's choice reaches the project";
    EXPECT_TRUE(Enabled("changeplaybackstartframe"));
    fit->validateAction();
    EXPECT_FALSE(fit->GetQAction()->isChecked());

    // Another window changes the range: the timeline's ruler shows it.
    settings->SetPlaybackStartFrame(3);
    // Both ends are stored before anyone is told. An update carries a single kind, so two changes
    // take two updates, and the same data object is reused for them.
    settings->SetPlaybackEndFrame(8);
    SPO_SettingsUpdateData data;
    data.kind = SPO_SettingsUpdateData::ePlaybackStartFrameChanged;
    settings->UpdateAllObserver(nullptr, data);
    data.kind = SPO_SettingsUpdateData::ePlaybackEndFrameChanged;
    settings->UpdateAllObserver(nullptr, data);
    EXPECT_EQ(Bound().GetTracksView().GetStartFrameRange(), 3);
    EXPECT_EQ(Bound().GetTracksView().GetEndFrameRange(), 8);

    // The tracks' own menu, nothing selected: Playback Range > Automatic Fit.
    Bound().GetLayerList()->SetSelection(TL_Selection());
    // Fetched outside the pop-up's handler, which captures it and the texts by reference. Both
    // must live until the pop-up has been answered.
    GUT_Action* fitting = Action("playbackrangeAutomaticfit");
    std::vector<std::string> texts;
    // The answer has to be in place before the click that opens the pop-up. An assertion that
    // fails in the handler leaves only the handler, so the entries are checked again after the
    // click.
    CvnAnswerNextPopup([&](QWidget* popup) {
        auto* menu = qobject_cast<QMenu*>(popup);
        ASSERT_NE(menu, nullptr);
        texts = PopupTexts(menu);
        QMenu* range = Submenu(menu, "Playback Range");
        ASSERT_NE(range, nullptr);
        EXPECT_EQ(PopupTexts(range), (std::vector<std::string>{"Automatic Fit", "Free"}));
        // The menu is closed first, so that the command runs with no pop-up open. The action is
        // triggered directly instead of clicking its entry.
        menu->close();
        fitting->GetQAction()->trigger();
    });
    QWidget* tracks = TracksPane();
    // The point is near the bottom of the pane, away from the rows at its top, to go with the
    // empty selection.
    QTest::mouseClick(tracks, Qt::RightButton, Qt::NoModifier, QPoint(200, tracks->height() - 30));
    QCoreApplication::processEvents();
    // The vector stays empty if no menu came up, and front() must not be called on an empty
    // vector.
    ASSERT_FALSE(texts.empty()) << "the menu showed";
    // The first entry tells which menu it was: the one over a keyed peg starts with "Change Start
    // Frame..." instead.
    EXPECT_EQ(texts.front(), "Change Current Frame...");
    EXPECT_FALSE(settings->IsPlaybackFreeRange());
    EXPECT_FALSE(Enabled("changeplaybackstartframe"));
}


// Follows one new peg from its creation to its parent peg. The click on its track both selects it
// and sets the frame, and the later commands act on that selection.
TEST_F(TimelineDocumentShellTest, the_context_menus_add_an_element_and_remove_its_keyframes)
{
    ShowBoundTimeline();
    auto* layersQt = dynamic_cast<TL_BasicWindowQT*>(Bound().GetLayersView().Implementation());
    ASSERT_NE(layersQt, nullptr);
    QWidget* layers = layersQt->GetWidget();
    CDopeSheetObj* scene = set->GetCurrentDopeSheet();
    const int before = scene->GetNumberOfLevel();

    // Nothing selected: "New" and the short "Display"; New > Peg adds one.
    Bound().GetLayerList()->SetSelection(TL_Selection());
    GUT_Action* peg = Action("addPegElement");
    ASSERT_NE(peg, nullptr);
    std::vector<std::string> texts;
    std::vector<std::string> display;
    // Only the Display submenu is optional here. If it is missing, its list stays empty and the
    // count of two after the click fails.
    CvnAnswerNextPopup([&](QWidget* popup) {
        auto* menu = qobject_cast<QMenu*>(popup);
        ASSERT_NE(menu, nullptr);
        texts = PopupTexts(menu);
        if (QMenu* shown = Submenu(menu, "Display"))
            display = PopupTexts(shown);
        QMenu* added = Submenu(menu, "New");
        ASSERT_NE(added, nullptr);
        // Compares action pointers, not texts: the menu has to hold the very action that the
        // command id stands for, which is then triggered.
        EXPECT_TRUE(added->actions().contains(peg->GetQAction()));
        menu->close();
        peg->GetQAction()->trigger();
    });
    QTest::mouseClick(layers, Qt::RightButton, Qt::NoModifier, QPoint(60, layers->height() - 8));
    QCoreApplication::processEvents();
    EXPECT_EQ(texts, (std::vector<std::string>{"[New]", "-", "[Display]"}));
    EXPECT_EQ(display.size(), 2u);
    ASSERT_EQ(scene->GetNumberOfLevel(), before + 1) << "New > Peg added an element";

    // A keyed peg's track menu removes its keys in one step.
    TL_LumwickLayerList& rows = *Bound().GetLayerList();
    // The list is refreshed before its rows are read, so that the peg just added has a row to
    // find.
    rows.Update(true);
    int visible = -1;
    // There is no early exit, so the last peg row wins if there are several. The index stays -1 if
    // there is none.
    for (int v = 0; v < rows.GetNumberOfLayers(); ++v)
        if (rows.GetLayer(v)->GetLayerType() == ePegLayer)
            visible = v;
    ASSERT_GE(visible, 0) << "the new peg's row";
    const int cw = Bound().GetTracksView().GetRuler().GetCellWidth();
    // Rows are 19 pixels high. Row 2 starts 38 pixels below the ruler, and the extra 5 puts the
    // point inside it. The column is that of frame 4.
    const QPoint onPeg(4 * cw + 2, TL_TracksView::kRulerHeight + visible * 19 + 5);
    QTest::mouseClick(TracksPane(), Qt::LeftButton, Qt::NoModifier, onPeg);
    QCoreApplication::processEvents();
    EXPECT_EQ(SceneCells().GetCurrentFrame(), 4);
    ASSERT_TRUE(Enabled("insertKeyframe"));
    Trigger("insertKeyframe");
    ASSERT_TRUE(Enabled("removeAllKeyframes"));
    UT_UndoRedoManager& undo = *set->GetUndoRedoManager();
    // Count and digest are taken after the key was set, so they measure the removal alone.
    const std::size_t steps = undo.GetUndoCount();
    const std::string keyed = SceneTests::Digest(*set);
    GUT_Action* removeAll = Action("removeAllKeyframes");
    ASSERT_NE(removeAll, nullptr);
    texts.clear();
    CvnAnswerNextPopup([&](QWidget* popup) {
        auto* menu = qobject_cast<QMenu*>(popup);
        ASSERT_NE(menu, nullptr);
        texts = PopupTexts(menu);
        EXPECT_TRUE(menu->actions().contains(removeAll->GetQAction()));
        menu->close();
        removeAll->GetQAction()->trigger();
    });
    QTest::mouseClick(TracksPane(), Qt::RightButton, Qt::NoModifier, onPeg);
    QCoreApplication::processEvents();
    ASSERT_FALSE(texts.empty()) << "the peg's track menu";
    EXPECT_EQ(texts.front(), "Change Start Frame...");
    EXPECT_EQ(undo.GetUndoCount(), steps + 1) << "one step";
    EXPECT_NE(SceneTests::Digest(*set), keyed) << "the key is gone";
    UndoOrRedo("editUndo");
    EXPECT_EQ(SceneTests::Digest(*set), keyed) << "the key is back";

    // Element > Timeline > Add Parent Peg: the selected peg gets its own.
    const int rowsBefore = rows.GetNumberOfLayers();
    ASSERT_TRUE(Enabled("addPegReparent"));
    Trigger("addPegReparent");
    rows.Update(true);
    EXPECT_EQ(rows.GetNumberOfLayers(), rowsBefore + 1);
    EXPECT_EQ(undo.GetUndoLabel().utf8(), "Add new Elements");
}

// A drop between rows works in two halves. The drop itself opens an undo mark and returns, and a
// later turn of the event loop brings the files in and closes the mark. The scene is therefore
// checked once straight after the drop and once after the mark has closed.
TEST_F(TimelineDocumentShellTest, desktop_pictures_dropped_between_rows_arrive_a_turn_later_in_one_step)
{
    ShowBoundTimeline();
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    QStringList pictures;
    // The drag carries file paths, so the pictures must really exist on disk. The temporary
    // directory outlives the import, as it is a local of the whole test.
    for (const char* name : {"walk1.png", "walk2.png", "walk3.png"}) {
        QImage picture(32, 24, QImage::Format_ARGB32);
        picture.fill(QColor(200, 40, 40));
        pictures << temp.filePath(QLatin1String(name));
        ASSERT_TRUE(picture.save(pictures.back()));
    }
    auto* layersQt = dynamic_cast<TL_BasicWindowQT*>(Bound().GetLayersView().Implementation());
    ASSERT_NE(layersQt, nullptr);
    QWidget* layers = layersQt->GetWidget();
    CDopeSheetObj* scene = set->GetCurrentDopeSheet();
    const int levels = scene->GetSPCompositionOrder()->GetSize();
    UT_UndoRedoManager& undo = *set->GetUndoRedoManager();
    const std::size_t steps = undo.GetUndoCount();
    // A gap between the first two rows needs two rows.
    ASSERT_GE(Bound().GetLayerList()->GetNumberOfLayers(), 2);
    int asked = 0;
    // Accepts the import options as they come up. It has to be set before the event loop runs
    // again, as the files are brought in there.
    CvnAnswerNextModal([&](QWidget* modal) {
        ++asked;
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->accept();
    });

    // Between the first two rows: the files wait for the event loop's next turn.
    const int between = TL_LayersView::kHeaderHeight + 19 - 2;
    const auto record =
        CvnDragFiles(layers, {pictures[0], pictures[1], pictures[2]}, {{60, between + 6}, {60, between}});
    ASSERT_TRUE(record.dropped);
    EXPECT_TRUE(record.steps.back().accepted);
    EXPECT_EQ(record.steps.back().action, Qt::CopyAction);
    EXPECT_EQ(scene->GetSPCompositionOrder()->GetSize(), levels) << "nothing yet at the drop";
    EXPECT_TRUE(undo.IsUndoMarkOpen()) << "the drop's step stays open for the files";
    // The closing of the undo mark is the sign that the files are in. The wait gives up after
    // 10000 ms, and the check that follows turns a timeout into a failure.
    RunUntil([&] { return !undo.IsUndoMarkOpen(); }, 10000);
    EXPECT_FALSE(undo.IsUndoMarkOpen());
    ASSERT_GT(scene->GetSPCompositionOrder()->GetSize(), levels) << "the pictures in a new element";
    EXPECT_EQ(undo.GetUndoCount(), steps + 1) << "one step";
    EXPECT_EQ(undo.GetUndoLabel().utf8(), "Insert Files");
    EXPECT_EQ(asked, 1) << "the import options, once";
    // The text that the undo returns is kept only to explain a count that does not match.
    const QString undone = UndoOrRedo("editUndo");
    EXPECT_EQ(undo.GetUndoCount(), steps) << undone.toStdString();
    EXPECT_EQ(scene->GetSPCompositionOrder()->GetSize(), levels);
}

// The drag events are sent by hand and no drop follows, so the pane can be grabbed before the
// drag, during it and after it has left.
TEST_F(TimelineDocumentShellTest, desktop_pictures_dragged_over_a_track_show_their_ghost_until_the_drag_leaves)
{
    // A bitmap element first: pictures may go onto its track.
    SceneTests::AddToProject(*set, "image Paint: A\n");
    ShowBoundTimeline();
    TL_LumwickLayerList& rows = *Bound().GetLayerList();
    // The element was put into the project directly and not by a command, so the list is marked as
    // out of date before it is updated.
    rows.MarkForUpdate(true);
    rows.Update(true);
    int paint = -1;
    for (int v = 0; v < rows.GetNumberOfLayers(); ++v)
        if (rows.GetLayer(v)->GetName().utf8() == "Paint")
            paint = v;
    ASSERT_GE(paint, 0);
    QWidget* tracks = TracksPane();
    ASSERT_NE(tracks, nullptr);
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    QList<QUrl> urls;
    for (const char* name : {"walk1.png", "walk2.png", "walk3.png"}) {
        QImage picture(32, 24, QImage::Format_ARGB32);
        picture.fill(QColor(40, 160, 40));
        ASSERT_TRUE(picture.save(temp.filePath(QLatin1String(name))));
        urls << QUrl::fromLocalFile(temp.filePath(QLatin1String(name)));
    }
    const std::string before = SceneTests::Digest(*set);
    const int cw = Bound().GetTracksView().GetRuler().GetCellWidth();
    const int rowTop = TL_TracksView::kRulerHeight + paint * TL_Layer::TL_LAYER_HEIGHT;
    // Cells of the bitmap row at frames 9 to 13, halfway down the ghost.
    auto cellColours = [&](const QImage& image) {
        std::vector<QRgb> colours;
        for (int frame = 9; frame <= 13; ++frame)
            colours.push_back(image.pixel(frame * cw + cw / 2, rowTop + 10));
        return colours;
    };
    const std::vector<QRgb> still = cellColours(tracks->grab().toImage());

    // A file manager's drag: entered over frame 8, moved on to frame 10.
    QMimeData files;
    // The events hold only a pointer to this data, so it has to outlive them.
    files.setUrls(urls);
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    // The enter has to come before the move, because Qt passes drag moves on to the widget that
    // took the enter.
    QDragEnterEvent enter(QPoint(8 * cw + cw / 2, rowTop + 8), actions, &files, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(tracks, &enter);
    QDragMoveEvent move(QPoint(10 * cw + cw / 2, rowTop + 8), actions, &files, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(tracks, &move);
    EXPECT_TRUE(move.isAccepted()) << "three pictures may go onto a bitmap track";
    QCoreApplication::processEvents();
    const std::vector<QRgb> during = cellColours(tracks->grab().toImage());
    // Three pictures held over frame 10 cover frames 10 to 12, which are indices 1 to 3. The first
    // of them serves as the measure for the other two, so the test does not fix the ghost's
    // colour. Indices 0 and 4 are the neighbours that must not change.
    const QRgb ghost = during[1];
    EXPECT_NE(ghost, still[1]) << "the ghost covers frame 10";
    EXPECT_EQ(during[2], ghost) << "frame 11";
    EXPECT_EQ(during[3], ghost) << "frame 12";
    EXPECT_EQ(during[0], still[0]) << "frame 9 stays as it was";
    EXPECT_EQ(during[4], still[4]) << "frame 13 stays as it was";

    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(tracks, &leave);
    QCoreApplication::processEvents();
    EXPECT_EQ(cellColours(tracks->grab().toImage()), still) << "the ghost goes with the drag";
    EXPECT_EQ(SceneTests::Digest(*set), before) << "a drag that leaves changes nothing";
}

// Here the insertion is complete when the drop returns, unlike a drop between the rows of the
// layers pane. The test runs no event loop between the drop and its checks, so work put off until
// later would fail them.
TEST_F(TimelineDocumentShellTest, desktop_pictures_dropped_onto_a_track_are_inserted_at_once_in_one_step)
{
    SceneTests::AddToProject(*set, "image Paint: A\n");
    ShowBoundTimeline();
    TL_LumwickLayerList& rows = *Bound().GetLayerList();
    rows.MarkForUpdate(true);
    rows.Update(true);
    int paint = -1;
    for (int v = 0; v < rows.GetNumberOfLayers(); ++v)
        if (rows.GetLayer(v)->GetName().utf8() == "Paint")
            paint = v;
    ASSERT_GE(paint, 0);
    QWidget* tracks = TracksPane();
    ASSERT_NE(tracks, nullptr);
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    std::vector<QString> pictures;
    for (const char* name : {"walk1.png", "walk2.png", "walk3.png"}) {
        QImage picture(32, 24, QImage::Format_ARGB32);
        picture.fill(QColor(40, 40, 200));
        pictures.push_back(temp.filePath(QLatin1String(name)));
        ASSERT_TRUE(picture.save(pictures.back()));
    }
    // Set before the drag, because the import options come up while the drop is still being
    // handled.
    CvnAnswerNextModal([](QWidget* modal) {
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->accept();
    });
    auto* level = dynamic_cast<AS_DrawingLevelObj*>(SceneTests::LevelNamed(*set->GetCurrentDopeSheet(), "Paint"));
    ASSERT_NE(level, nullptr);
    // The cells as text make a readable failure message, while the digest covers the whole scene.
    // Undo has to restore both.
    const std::string before = SceneTests::CellsOf(*level);
    const std::string scene = SceneTests::Digest(*set);
    UT_UndoRedoManager& undo = *set->GetUndoRedoManager();
    const std::size_t steps = undo.GetUndoCount();

    const int cw = Bound().GetTracksView().GetRuler().GetCellWidth();
    const int y = TL_TracksView::kRulerHeight + paint * TL_Layer::TL_LAYER_HEIGHT + 8;
    // The pointer enters at frame 8 and is let go at frame 10, so the insertion has to follow the
    // last position.
    const auto record = CvnDragFiles(tracks, pictures, {{8 * cw + cw / 2, y}, {10 * cw + cw / 2, y}});
    ASSERT_TRUE(record.dropped);
    EXPECT_TRUE(record.steps.back().accepted);
    // No event-loop turn: the cells are there when the drop returns.
    const std::string after = SceneTests::CellsOf(*level);
    EXPECT_NE(after, before);
    // Splits the text at the blanks into one name for each frame, so the index is the frame. In "A
    // _ B", frame 1 is "_", an empty cell.
    const std::vector<std::string> cells = [&] {
        std::vector<std::string> names;
        std::istringstream in(after);
        for (std::string name; in >> name;)
            names.push_back(name);
        return names;
    }();
    // Thirteen names are needed to read frames 10 to 12, the last of which has index 12.
    ASSERT_GE(cells.size(), 13u) << after;
    for (int frame = 10; frame <= 12; ++frame)
        EXPECT_NE(cells[std::size_t(frame)], "_") << "frame " << frame << ": " << after;
    EXPECT_FALSE(undo.IsUndoMarkOpen());
    EXPECT_EQ(undo.GetUndoCount(), steps + 1) << "one step";
    EXPECT_EQ(undo.GetUndoLabel().utf8(), "Insert Files");
    UndoOrRedo("editUndo");
    // The empty cells the drop grew the element with go with it.
    EXPECT_EQ(SceneTests::CellsOf(*level), before);
    EXPECT_EQ(SceneTests::Digest(*set), scene) << "undo gives the scene back whole";
    UndoOrRedo("editRedo");
    EXPECT_EQ(SceneTests::CellsOf(*level), after) << "redo drops the same";
}
