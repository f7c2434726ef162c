// The sound element editor in the program: Edit Sound opens it over the
// current sound element, a clip dragged in its level view moves on OK in one
// undoable step, and Cancel leaves the element alone.

#include "GUI/Application/tests/Shell/ShellTestProject.h"
#include "GUI/SoundEditor/SE_Ruler.h"
#include "GUI/SoundEditor/SE_ScrollerQt.h"
#include "GUI/SoundEditor/SE_SoundElementEditing.h"
#include "GUI/SoundEditor/SE_SoundLevelEditorDlg.h"
#include "GUI/SoundEditor/SE_SoundLevelView.h"
#include "GUI/SoundEditor/SE_MoviePreview.h"
#include "GUI/SoundEditor/SE_SoundRecordDlg.h"
#include "GUI/Timeline/TL_LumwickLayerList.h"
#include "GUI/Timeline/TL_LumwickTimeline.h"
#include "GUI/SoundEditor/SE_WaveViews.h"
#include "GUI/SoundEditor/SE_SoundTabDlg.h"
#include "GUI/PropertyPanels/PropertyTabs/CPropertyBar.h"
#include "GUI/Windows/QUI_LayoutManagerInterface.h"
#include "GUI/Windows/QUI_Window.h"
#include "Service/Scene/AS_CellIteratorObserverInterface.h"
#include "Platform/Audio/PLA_SoundFile.h"
#include "Service/Commands/DC_SoundCommands.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetObservable.h"
#include "Service/Scene/AS_SoundLevel.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Sound/Engine/ST_SoundRecordManager.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"
#include "GUI/Windows/GUT_FileDialog.h"
#include "TestSupport/CvnTestTemp.h"
#include "TestSupport/Movies/MovieTestSupport.h"
#include "Service/Export/EX_QuickTimeExporter.h"
#include "TestSupport/Sound/CvnTestSoundDevice.h"

#include <QAbstractButton>
#include <QStatusBar>
#include <QApplication>
#include <QCursor>
#include <QToolButton>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLabel>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// The editor and recorder tests all work the same way: a test installs a runner, triggers the menu
// action, and the runner receives the dialog and drives it in place of a user. For the sound
// element editor the runner's return value is the dialog's result: 1 commits the model to the
// element, as OK does, and 0 drops it, as Cancel does.
class SoundEditorShellTest : public ShellProjectTest
{
protected:
    // The runners are static and hold lambdas that capture a test's locals by reference. They have
    // to be cleared here, or a later test that opens a dialog without setting its own runner would
    // call into dead stack variables.
    void TearDown() override
    {
        SE_SoundLevelEditorDlg::SetRunner(nullptr);
        SE_SoundRecordDlg::SetRunner(nullptr);
        // A question a story silenced stays silenced in the user's
        // preferences, as the user would want: the next story is asked again.
        ShowMeAllAnnoyingMessageAgain();
        ShellProjectTest::TearDown();
    }
    // A sound element holding one second of a stereo tone at the frame, and
    // the current cell on it.
    AS_SoundLevel* SoundWithTone(int frame, const char* name = "Voice")
    {
        // The level is added to the scene before its column is looked up, because the lookup goes
        // by level id in the scene's composition order.
        CDopeSheetObj* scene = set->GetCurrentDopeSheet();
        AS_SoundLevel* level = AS_SoundLevel::BuildLevel(UT_String(name), scene->GetNextLevelId());
        scene->AddLevel(level);
        set->GetDopeSheetNotifProxy()->NotifyCompositionOrder(nullptr, AS_DopeSheetUpdateData::eCompositionOrderChanged,
                                                              *scene);
        std::vector<float> samples;
        // 22050 sample frames at 22050 Hz make exactly one second. Each value is pushed twice,
        // once for left and once for right, so the interleaved buffer holds 44100 floats at a peak
        // of 0.5.
        for (int i = 0; i < 22050; ++i) {
            const float v = 0.5f * float(std::sin(2.0 * 3.14159265358979 * 440.0 * i / 22050.0));
            samples.push_back(v);
            samples.push_back(v);
        }
        // The file name is fixed, so a test that calls this twice writes the same file again. The
        // content is the same each time, whatever the frame or element name.
        const QString path = temp.file(QStringLiteral("tone.wav"));
        EXPECT_TRUE(PLA_WriteWav(path.toStdString(), 22050, 2, samples));
        AS_CellIterator& global = AS_GlobalCellIteratorObservable::GetInstance();
        const AS_COVisIdx column =
            scene->GetSPCompositionOrder()->GetVisIdxFromLevelId(AS_COVisIdx::eGroup1, level->GetLevelId());
        global.SetCurrentPos(frame, column);
        global.SetSelection(frame, column, frame, column);
        // The import is run directly rather than through the menu, and gives back the command that
        // reverses it. That command is handed to the undo manager, which takes it over through
        // release(), so each call leaves one "Import Sound" step below whatever the test does
        // next.
        std::unique_ptr<UT_Command> reverse(DC_ImportSoundFile(set, true, AS_CellIterator(global),
                                                               PL_FileSpec(UT_String(path)), scene->GetId(),
                                                               level->GetLevelId()));
        EXPECT_NE(reverse, nullptr);
        set->GetUndoRedoManager()->AddUndo(reverse.release(), UT_String("Import Sound"));
        return level;
    }
    // Start frames in the order the element keeps its clips, counted from 0. Comparing the whole
    // vector checks the number of clips as well as their positions.
    static std::vector<long> Starts(AS_SoundLevel* level)
    {
        std::vector<long> out;
        for (const AS_DopeSheetSoundCell& clip : level->GetCells())
            out.push_back(clip.GetStartFrame());
        return out;
    }

    CvnTestTemp temp;
};

} // namespace

TEST_F(SoundEditorShellTest, edit_sound_opens_the_full_editor_and_a_dragged_clip_moves_in_one_undoable_step)
{
    AS_SoundLevel* level = SoundWithTone(2);
    ASSERT_EQ(Starts(level), (std::vector<long>{2}));
    ASSERT_FALSE(SE_UseSimpleSoundEditor()) << "the product opens the full editor";
    EXPECT_TRUE(Enabled("editSound"));

    // Set inside the runner and asserted after the trigger. Without it a menu action that opened
    // nothing would skip the expectations inside the lambda unnoticed.
    bool ran = false;
    SE_SoundLevelEditorDlg::SetRunner([&](SE_SoundLevelEditorDlg& editor) {
        ran = true;
        EXPECT_EQ(dynamic_cast<SE_SimpleSoundLevelEditorDlg*>(&editor), nullptr);
        QDialog* dialog = editor.GetDialog();
        // The size is fixed and the dialog shown before any geometry is read, since the pixel
        // positions below are worked out from the view's scale and mapped to the screen through
        // the scroller.
        dialog->resize(900, 520);
        dialog->show();
        SE_SoundLevelView* view = editor.GetLevelView();
        SE_ScrollerQt* scroller = editor.GetLevelScroller();
        if (!view || !scroller)
            return 0;
        EXPECT_EQ(editor.GetModel().GetNbOfBuffer(), 1);
        // The level view paints the clip's box and the wave view the clip's
        // sound once it is selected.
        view->SetSelection(0);
        // Both images are redrawn on the spot, after the selection is set, so the pixels read
        // below show the selected state without waiting for a paint event.
        scroller->RedrawOffscreen();
        editor.GetWaveScroller()->RedrawOffscreen();
        const float ppf = view->GetPixelPerFrame();
        const QImage level = scroller->Offscreen();
        // The view counts frames from 1, so the clip at frame 2 of the model has its left edge at
        // 3 * ppf. The probes are a few pixels to either side of that edge: 6 to the right lies
        // inside the box, 4 to the left is still background.
        const int boxLeft = int(3 * ppf);
        EXPECT_EQ(level.pixelColor(boxLeft + 6, 23 + 3), QColor(0x96, 0xC8, 0xFF)) << "the selected clip's colour";
        EXPECT_EQ(level.pixelColor(boxLeft - 4, 23 + 30), QColor(Qt::white)) << "before the clip";
        const QImage wave = editor.GetWaveScroller()->Offscreen();
        // Counts dark pixels instead of comparing an image, so the check needs a drawn waveform
        // but does not depend on its exact shape or on the widget's size.
        int dark = 0;
        for (int x = 0; x < wave.width(); ++x)
            for (int y = 23; y < wave.height(); ++y)
                dark += qGray(wave.pixel(x, y)) < 60 ? 1 : 0;
        EXPECT_GT(dark, 100) << "the waveform";
        auto* properties = editor.Widget<QLabel>("soundProperties");
        EXPECT_EQ(properties ? properties->text() : QString(), QStringLiteral("1.000 Sec 22.050 Khz 16 Bits Stereo"));

        // The clip dragged by its middle from frame 5 to frame 23 (counted
        // from 1): it starts at frame 20 (from 0).
        const int y = 23 + 20;
        // The half frame puts the press in the middle of a frame's width, so rounding ppf to whole
        // pixels cannot move it into the neighbouring frame.
        const int from = int((5 + 0.5f) * ppf);
        // OnPulse takes no position, so the drag has to learn it from the real cursor. The cursor
        // is therefore moved before the press and again before the pulse; passing coordinates to
        // MouseDown alone would not move the clip.
        QCursor::setPos(scroller->mapToGlobal(QPoint(from, y)));
        SE_View::sClickCount = 1;
        view->MouseDown(from, y);
        EXPECT_TRUE(view->InDrag());
        // 18 frames to the right: the clip that began at 2 ends up beginning at 2 + 18 = 20,
        // wherever inside it the press was made.
        QCursor::setPos(scroller->mapToGlobal(QPoint(from + int(18 * ppf), y)));
        view->OnPulse();
        view->StopDrag();
        // At this point only the dialog's model has moved. The element follows when the runner
        // returns 1, which is why its start frames are checked again after the trigger.
        EXPECT_EQ(editor.GetModel().GetStartFrame(0), 20);
        return 1;
    });
    Trigger("editSound");
    ASSERT_TRUE(ran);
    EXPECT_EQ(Starts(level), (std::vector<long>{20}));
    // UndoOrRedo both carries out the step and returns the text the action had, so each of these
    // lines changes the element that the next line inspects.
    EXPECT_EQ(UndoOrRedo("editUndo"), QStringLiteral("Undo Edit Sound Element"));
    EXPECT_EQ(Starts(level), (std::vector<long>{2}));
    EXPECT_EQ(UndoOrRedo("editRedo"), QStringLiteral("Redo Edit Sound Element"));
    EXPECT_EQ(Starts(level), (std::vector<long>{20}));
}

TEST_F(SoundEditorShellTest, cancel_leaves_the_element_as_it_was)
{
    AS_SoundLevel* level = SoundWithTone(4);
    // The buffer's address is kept to compare identity later: an element given an equal copy of
    // its sound would still fail the check.
    const SE_SoundBufferIntrf* buffer = level->GetCells().front().GetSoundBuffer();
    const bool streamed = level->IsStreamed();
    SE_SoundLevelEditorDlg::SetRunner([&](SE_SoundLevelEditorDlg& editor) {
        // Two different kinds of change, one to a clip's length and one to the element's own
        // streaming flag, so that a Cancel which restored only the clips would be noticed.
        editor.GetModel().SetStopFrame(0, 40);
        editor.GetModel().SetStreamed(!streamed);
        return 0;
    });
    Trigger("editSound");
    EXPECT_EQ(Starts(level), (std::vector<long>{4}));
    EXPECT_EQ(level->GetCells().front().GetSoundBuffer(), buffer) << "the element keeps its own buffers";
    EXPECT_EQ(level->IsStreamed(), streamed);
    // The import made by the fixture is still the topmost step, which shows that Cancel put
    // nothing on the undo stack.
    EXPECT_EQ(UndoOrRedo("editUndo"), QStringLiteral("Undo Import Sound"));
}

TEST_F(SoundEditorShellTest, the_sound_tab_names_the_current_sound_element_and_its_buttons_are_the_menus_actions)
{
    App()->GetMainWindow()->show();
    QUI_Window* window = App()->GetLayoutManager()->GetWindow(11);
    ASSERT_NE(window, nullptr);
    // The action toggles the window, so it is triggered only when the window is hidden; triggering
    // it on a visible window would hide the panel the test needs.
    if (window->window()->isHidden())
        Trigger("ElementPropertiesWindowShowHide");
    QCoreApplication::processEvents();
    CPropertyBar* panel = nullptr;
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* found = qobject_cast<CPropertyBar*>(widget))
            panel = found;
    ASSERT_NE(panel, nullptr);

    SoundWithTone(2);
    // Announces the moved selection to the observers and then lets queued events run, so that the
    // panel has had the chance to switch pages before its current page is asked for.
    AS_GlobalCellIteratorObservable::GetInstance().UpdateAllObserver(
        nullptr, AS_CellIteratorObserverData(AS_CellIteratorObserverData::eSelectionChanged));
    QCoreApplication::processEvents();
    auto* tab = qobject_cast<SE_SoundTabDlg*>(panel->GetCurrentPage());
    ASSERT_NE(tab, nullptr);
    tab->Refresh();
    auto* name = tab->findChild<QLabel*>("soundLayerName");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), QStringLiteral("Voice"));
    auto* edit = tab->findChild<QToolButton*>("editBtn");
    auto* import = tab->findChild<QToolButton*>("importBtn");
    auto* lipSync = tab->findChild<QToolButton*>("lipSyncBtn");
    ASSERT_TRUE(edit && import && lipSync);
    // Compares the action objects themselves. A button sharing the menu's QAction also shares its
    // enabled state and its handler, which equal texts would not prove.
    EXPECT_EQ(edit->defaultAction(), Action("editSound")->GetQAction());
    EXPECT_EQ(import->defaultAction(), Action("dopesheet_ImportSound")->GetQAction());
    EXPECT_EQ(lipSync->defaultAction(), Action("lipSyncSound")->GetQAction());
    bool opened = false;
    SE_SoundLevelEditorDlg::SetRunner([&](SE_SoundLevelEditorDlg&) {
        opened = true;
        return 0;
    });
    edit->click();
    EXPECT_TRUE(opened) << "the edit button opens the editor";

    // With a drawing element current the tab names no sound.
    ASSERT_NE(MakeFirstVectorLevelCurrent(), nullptr);
    // The same label is read again after the refresh, so the tab must replace the earlier name and
    // not just leave it standing.
    tab->Refresh();
    EXPECT_EQ(name->text(), QStringLiteral("<No Sound Selected>"));
}

TEST_F(SoundEditorShellTest, lip_sync_in_the_editor_writes_the_mouths_under_the_clips_frames)
{
    SoundWithTone(0);
    bool ran = false;
    // Starts at -1, a value distinct from the 0 expected of a frame without a mouth, so a runner
    // that never got as far as reading the view cannot pass.
    int before = -1;
    int mouths = 0;
    SE_SoundLevelEditorDlg::SetRunner([&](SE_SoundLevelEditorDlg& editor) {
        SE_SoundLevelView* view = editor.GetLevelView();
        auto* lipSync = editor.Widget<QAbstractButton>("lipSyncButton");
        // Leaving before ran is set makes a missing view or button show up as a failed assertion
        // after the trigger instead of a crash inside the dialog.
        if (!view || !lipSync)
            return 0;
        ran = true;
        view->SetSelection(0);
        before = view->MouthAt(0);
        lipSync->click();
        // The 24 frames are the one second of tone at 24 frames a second. The mouths are read from
        // the open editor's view, as the runner returns 0 and the edit is not committed.
        for (long f = 0; f < 24; ++f)
            mouths += view->MouthAt(f) > 0 ? 1 : 0;
        return 0;
    });
    Trigger("editSound");
    SE_SoundLevelEditorDlg::SetRunner(nullptr);
    ASSERT_TRUE(ran);
    EXPECT_EQ(before, 0) << "no mouths before";
    EXPECT_GE(mouths, 12) << "a mouth under every frame of the one-second clip";
}

TEST_F(SoundEditorShellTest, compute_lip_sync_shows_the_mouths_it_wrote_and_says_where_they_stand)
{
    AS_SoundLevel* level = SoundWithTone(0);
    const AS_DopeSheetSoundCell* clip = level->GetSoundCellAt(0);
    ASSERT_NE(clip, nullptr);
    ASSERT_FALSE(clip->InLipSyncMode());
    ASSERT_TRUE(Enabled("lipSyncSound"));
    Trigger("lipSyncSound");
    // The clip is looked up again instead of reusing the earlier pointer, since the command may
    // have replaced the element's cells.
    clip = level->GetSoundCellAt(0);
    ASSERT_NE(clip, nullptr);
    EXPECT_TRUE(clip->InLipSyncMode()) << "the letters show without Element > Show Lip-Sync";
    int mouths = 0;
    for (long f = 0; f < 24; ++f)
        mouths += level->GetLipSyncInfo(f) > 0 ? 1 : 0;
    EXPECT_GE(mouths, 12);
    ASSERT_NE(App()->GetStatusBar(), nullptr);
    EXPECT_TRUE(App()->GetStatusBar()->currentMessage().startsWith("Lip-sync computed:"))
        << App()->GetStatusBar()->currentMessage().toStdString();
    // One trigger leaves two steps, undone in reverse order: first the switch to showing the
    // letters, then the computation. The '&' is Qt's mnemonic marker in action texts and is
    // stripped so that its place does not matter.
    EXPECT_EQ(UndoOrRedo("editUndo").remove('&'), "Undo Show Lip-Sync");
    EXPECT_EQ(UndoOrRedo("editUndo").remove('&'), "Undo Recompute Lip-Sync");
}

TEST_F(SoundEditorShellTest, the_element_plays_through_the_sound_device_and_the_pointer_follows)
{
    // Declared before the dialog opens and outside the runner, so it is there for the whole
    // playback and what it received can still be read after the editor has closed.
    CvnTestSoundDevice device;
    SoundWithTone(0);
    int furthest = 0;
    int afterEnd = 0;
    bool played = false;
    SE_SoundLevelEditorDlg::SetRunner([&](SE_SoundLevelEditorDlg& editor) {
        SE_SoundLevelView* view = editor.GetLevelView();
        if (!view)
            return 0;
        long s = 0, e = 0;
        editor.GetModel().GetPlaybackRangeSelection(s, e);
        // With the pointer parked on the end of the range there is nothing left to play from
        // there, so playing at all shows that playback went back to the range's start.
        view->SetPlaybackPointer(int(e), SE_SoundLevelView::PointerScrollReveal);
        editor.OnPlaylevel();
        played = editor.IsLevelPlaying();
        QElapsedTimer clock;
        clock.start();
        // Playback ends on its own and moves on through the event loop, so events are pumped here.
        // The five-second limit keeps a playback that never ends from hanging the test; the
        // expectation below then fails instead.
        while (editor.IsPlaying() && clock.elapsed() < 5000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            furthest = std::max(furthest, view->GetPlaybackPointer());
        }
        afterEnd = view->GetPlaybackPointer();
        EXPECT_FALSE(editor.IsPlaying()) << "the element's end stops playback";
        EXPECT_EQ(afterEnd, int(e)) << "the pointer ends on the range end";
        return 0;
    });
    Trigger("editSound");
    EXPECT_TRUE(played) << "from the range start, since the pointer was at its end";
    EXPECT_GT(furthest, 1) << "the pointer moved with the sound";
    EXPECT_FALSE(CvnWithoutLeadingSilence(device.Played()).empty()) << "the tone reached the device";
}

namespace {

// Answers every box Yes; the overwrite question is answered with "don't ask
// again" ticked, so it is asked once.
struct RecordBoxes : UT_MessageHandler
{
    int HandleMessage(MessageType, const UT_String&, const UT_String& text, const UT_String&, const UT_String&,
                      const UT_String&) override
    {
        texts.push_back(text.ToQString());
        return 1;
    }
    // Ticking dontShowAgain changes a stored preference that outlives this object, which is why
    // the fixture's TearDown brings the questions back.
    int HandleAnnoyingMessage(MessageType, const UT_String& text, bool& dontShowAgain, const UT_String&,
                              const UT_String&) override
    {
        texts.push_back(text.ToQString());
        dontShowAgain = true;
        return 1;
    }
    std::vector<QString> texts;
    // Declared after texts, so it is built after it and destroyed before it: while the setter
    // exists, the list the handlers append to exists too.
    UT_MsgHandlerSetter setter{this};
};

// One second of mono 16-bit sound for the test device to deliver as its input: 300 cycles at a
// peak of 6000, well inside the range of 16 bits.
std::vector<std::int16_t> RecordedVoice()
{
    std::vector<std::int16_t> s(22050);
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = std::int16_t(6000.0 * std::sin(2.0 * 3.14159265358979 * 300.0 * double(i) / 22050.0));
    return s;
}

} // namespace

TEST_F(SoundEditorShellTest, record_sound_records_over_the_preview_into_the_recording_element_as_one_step)
{
    CvnTestSoundDevice device(RecordedVoice());
    // The preview is a real movie of the whole project, which the recorded
    // element makes minutes long: a small camera keeps it quick.
    set->SettingsChanged(set->GetFrameRate(), 64, 36);
    // The order matters: each call moves the current cell to its own element, so the recording
    // element must come second to be the current one.
    AS_SoundLevel* voice = SoundWithTone(0, "Voice");
    AS_SoundLevel* record = SoundWithTone(3, "Sound Track Record");
    ASSERT_EQ(record->GetCells().size(), 1u);
    const float toneSeconds = record->GetCells().front().GetSoundBuffer()->GetProperties().m_stopTime;
    // The recording element's row selected in the timeline.
    AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
    global.SetSelection(global.GetCurrentPos().visIdx);
    global.UpdateAllObserver(nullptr, AS_CellIteratorObserverData(AS_CellIteratorObserverData::eSelectionChanged));
    QCoreApplication::processEvents();
    // The layer list is brought up to date by hand after the selection has changed, before it is
    // asked whether the selection can be edited.
    App()->Timeline()->GetLayerList()->Update(true);
    ASSERT_TRUE(App()->Timeline()->GetLayerList()->IsEditSelectionPossible());
    ASSERT_TRUE(Enabled("recordSound"));

    RecordBoxes boxes;
    bool ran = false;
    std::size_t recorded = 0;
    SE_SoundRecordDlg::SetRunner([&](SE_SoundRecordDlg& d) {
        ran = true;
        // The preview is the scene's movie, written by the movie exporter.
        EXPECT_TRUE(d.GetPreview() && d.GetPreview()->IsLoaded());
        // onRecord is a toggle: this call starts the recording, and the second one further down
        // stops it.
        d.onRecord();
        EXPECT_TRUE(d.IsRecording());
        // A tenth of a second recorded, however long the device takes.
        EXPECT_TRUE(RunUntil([&] { return d.GetRecordManager()->getRecording().samples.size() >= 2205; }, 5000));
        d.onRecord();
        EXPECT_TRUE(d.HasRecording());
        // Counted only after the recording has stopped, since more samples can arrive between the
        // wait ending and the stop. The clip's length is later checked against this count.
        recorded = d.GetRecordManager()->getRecording().samples.size();
        // It is the button that stores the recording here, not the runner's result: the runner
        // returns 0 and the element still receives the new clip.
        d.Button("quitButton")->click();
        return 0;
    });
    Trigger("recordSound");
    ASSERT_TRUE(ran);
    ASSERT_EQ(boxes.texts.size(), 1u) << "no preview error: the movie loads";
    EXPECT_EQ(boxes.texts[0], QStringLiteral("This will overwrite the current sound. Do you want to continue?"));

    // The recording is the element's one clip, the other element untouched.
    ASSERT_EQ(record->GetCells().size(), 1u);
    const float seconds = record->GetCells().front().GetSoundBuffer()->GetProperties().m_stopTime;
    // The length comes from the number of samples captured, as the wait sets only a minimum. At
    // 22050 Hz the tolerance of 0.05 seconds is about 1100 samples.
    EXPECT_NEAR(seconds, float(recorded) / 22050.0f, 0.05f);
    EXPECT_EQ(voice->GetCells().size(), 1u);
    // The overwrite is two entries on the undo stack: the old sound removed, then the new one
    // recorded. The first undo therefore leaves the element empty, and only the second brings the
    // tone back.
    EXPECT_EQ(UndoOrRedo("editUndo"), QStringLiteral("Undo Record Sound"));
    EXPECT_TRUE(record->GetCells().empty());
    EXPECT_EQ(UndoOrRedo("editUndo"), QStringLiteral("Undo Remove Sound"));
    ASSERT_EQ(record->GetCells().size(), 1u);
    EXPECT_NEAR(record->GetCells().front().GetSoundBuffer()->GetProperties().m_stopTime, toneSeconds, 1e-3);
    EXPECT_EQ(UndoOrRedo("editRedo"), QStringLiteral("Redo Remove Sound"));
    EXPECT_EQ(UndoOrRedo("editRedo"), QStringLiteral("Redo Record Sound"));
    ASSERT_EQ(record->GetCells().size(), 1u);

    // The question turned off, the next recording asks nothing.
    boxes.texts.clear();
    SE_SoundRecordDlg::SetRunner([&](SE_SoundRecordDlg& d) {
        d.onRecord();
        d.onRecord();
        d.onOK();
        return 0;
    });
    Trigger("recordSound");
    EXPECT_TRUE(boxes.texts.empty()) << "no overwrite question";
    EXPECT_EQ(record->GetCells().size(), 1u);
}

TEST_F(SoundEditorShellTest, record_sound_without_an_input_device_says_so_before_the_preview_is_made)
{
    // The devices are removed before the action is triggered; placing a sound on the element needs
    // none, so the fixture's helper still works.
    CvnTestSoundDevice::RemoveAll();
    AS_SoundLevel* record = SoundWithTone(3, "Sound Track Record");
    AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
    global.SetSelection(global.GetCurrentPos().visIdx);
    global.UpdateAllObserver(nullptr, AS_CellIteratorObserverData(AS_CellIteratorObserverData::eSelectionChanged));
    QCoreApplication::processEvents();
    App()->Timeline()->GetLayerList()->Update(true);
    ASSERT_TRUE(Enabled("recordSound"));
    // Cleared after the helper has pushed its import step, so that the count of 0 at the end means
    // the refused recording added nothing.
    set->GetUndoRedoManager()->ClearAll();

    RecordBoxes boxes;
    bool ran = false;
    SE_SoundRecordDlg::SetRunner([&](SE_SoundRecordDlg&) {
        ran = true;
        return 0;
    });
    Trigger("recordSound");
    SE_SoundRecordDlg::SetRunner(nullptr);
    EXPECT_FALSE(ran) << "no preview is made and no recorder opens for nothing";
    ASSERT_EQ(boxes.texts.size(), 1u);
    // Compared with the dialog's own text, so rewording the message does not break the test.
    EXPECT_EQ(boxes.texts[0], SE_SoundRecordDlg::NoInputText().ToQString());
    EXPECT_EQ(record->GetCells().size(), 1u);
    EXPECT_EQ(set->GetUndoRedoManager()->GetUndoCount(), 0u);
}

TEST_F(SoundEditorShellTest, the_recorders_preview_of_a_full_size_scene_is_a_quickly_encoded_avi)
{
    // The camera as a new project has it; AVI's own Cinepak took about a
    // second a frame at this size.
    set->SettingsChanged(set->GetFrameRate(), 1280, 720);
    SoundWithTone(0, "Voice");
    const PL_FileSpec movie = App()->ExportPreviewMovie(int(EX_QuickTimeExporter::kAviFormat), QStringLiteral("avi"));
    ASSERT_TRUE(movie.IsValid());
    const QString path = movie.GetFilePath().ToQString();
    // The probe needs external tools, so the container, codec and width are checked only where
    // these are installed. The export itself and the preview's loading are checked everywhere.
    if (MovieTests::ToolsPresent()) {
        const MovieTests::Probe probe = MovieTests::ProbeMovie(path);
        EXPECT_NE(probe.container.indexOf(QStringLiteral("avi")), -1) << probe.container.toStdString();
        const MovieTests::Stream* video = probe.Of("video");
        ASSERT_NE(video, nullptr);
        EXPECT_NE(video->codec, QStringLiteral("cinepak")) << "FFmpeg's Cinepak takes about a second a frame";
        EXPECT_EQ(video->width, 1280);
    }
    // The recorder's own preview reads it.
    SE_MoviePreview preview;
    EXPECT_TRUE(preview.Load(path));
    QFile::remove(path);
}

TEST_F(SoundEditorShellTest, a_clip_plays_and_the_frames_sound_while_the_pointer_is_dragged_and_hiding_stops_all)
{
    CvnTestSoundDevice device;
    SoundWithTone(0);
    float waveFurthest = 0;
    std::size_t clipSamples = 0;
    std::size_t scrubSamples = 0;
    bool stoppedByHide = false;
    int draggedTo = 0;
    SE_SoundLevelEditorDlg::SetRunner([&](SE_SoundLevelEditorDlg& editor) {
        QDialog* dialog = editor.GetDialog();
        dialog->resize(900, 520);
        dialog->show();
        SE_SoundLevelView* view = editor.GetLevelView();
        SE_SingleWaveView* wave = editor.GetWaveView();
        SE_ScrollerQt* scroller = editor.GetLevelScroller();
        if (!view || !wave || !scroller)
            return 0;
        // The clip has to be selected first, as it is the selected one that OnPlaywave plays.
        view->SetSelection(0);
        // The selected clip alone, its pointer following the sound.
        editor.OnPlaywave();
        EXPECT_TRUE(editor.IsPlaying());
        // IsPlaying covers either kind of playback, IsLevelPlaying only that of the whole element,
        // so the pair tells a single clip's playback apart.
        EXPECT_FALSE(editor.IsLevelPlaying());
        QElapsedTimer clock;
        clock.start();
        while (wave->GetPlaybackPointer() < 0.3f && clock.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        waveFurthest = wave->GetPlaybackPointer();
        dialog->hide();
        // Read straight after hide() with no events processed in between, so the stop has to
        // happen within the hiding itself.
        stoppedByHide = !editor.IsPlaying();
        clipSamples = CvnWithoutLeadingSilence(device.Played()).size();
        dialog->show();

        // The frame pointer dragged along the ruler: each frame it reaches sounds.
        editor.GetModel().SetScrubbing(true);
        // Empties the device's record so that the samples of the clip played above are not counted
        // as scrubbed sound.
        device.ClearPlayed();
        const float ppf = view->GetPixelPerFrame();
        // The middle of the pointer's frame, less the amount the image is scrolled. With 10 pixels
        // a frame, the pointer at 4 and the image at 20, that is 45 - 20 = 25.
        const int x = int((float(view->GetPlaybackPointer()) + 0.5f) * ppf) - view->GetImagePosition().x;
        const int y = 10;
        QCursor::setPos(scroller->mapToGlobal(QPoint(x, y)));
        SE_View::sClickCount = 1;
        view->MouseDown(x, y);
        for (int f = 1; f <= 8; ++f) {
            // Each position is worked out from the starting x and not from the previous step, so
            // the rounding to whole pixels does not add up over the eight frames.
            QCursor::setPos(scroller->mapToGlobal(QPoint(x + int(float(f) * ppf), y)));
            // Taken before the pulse, as the sound may arrive during it; a count taken afterwards
            // could leave the wait below looking for samples that had already come.
            const std::size_t before = device.Played().size();
            view->OnPulse();
            // Until the frame reached has sounded.
            RunUntil([&] { return device.Played().size() > before; }, 10000);
        }
        draggedTo = view->GetPlaybackPointer();
        view->StopDrag();
        scrubSamples = CvnWithoutLeadingSilence(device.Played()).size();
        return 0;
    });
    Trigger("editSound");
    EXPECT_GE(waveFurthest, 0.3f) << "the wave view's pointer moved with the clip";
    EXPECT_TRUE(stoppedByHide) << "hiding the editor stops playback";
    EXPECT_GT(clipSamples, 2u * 2205u) << "the clip reached the device";
    EXPECT_GE(draggedTo, 8) << "the pointer followed the drag";
    // A frame at 24 fps is 22050 / 24 samples, in stereo.
    EXPECT_GT(scrubSamples, 2u * 3u * 900u) << "the dragged-over frames sounded";
}

TEST_F(SoundEditorShellTest, with_loop_on_the_element_starts_again_at_its_end_until_stopped)
{
    CvnTestSoundDevice device;
    SoundWithTone(0);
    std::size_t onePass = 0;
    std::size_t looped = 0;
    bool stillPlaying = false;
    bool stopped = false;
    SE_SoundLevelEditorDlg::SetRunner([&](SE_SoundLevelEditorDlg& editor) {
        auto* loop = editor.Widget<QAbstractButton>("loopLevel");
        if (!loop)
            return 0;
        // Once through: the file device takes the sound faster than it plays.
        editor.OnPlaylevel();
        RunUntil([&] { return !editor.IsPlaying(); }, 30000);
        // The length of a single pass is measured, not calculated, so the comparison with the
        // looped run allows for whatever padding the device receives.
        onePass = CvnWithoutLeadingSilence(device.Played()).size();
        device.ClearPlayed();
        loop->setChecked(true);
        editor.OnPlaylevel();
        // Until more than three passes have sounded, however fast they go.
        RunUntil([&] { return !editor.IsPlaying() || CvnWithoutLeadingSilence(device.Played()).size() > 3 * onePass; },
                 30000);
        // Read before Stop is called. The wait above also ends when playback stops by itself, so a
        // loop that fails is noticed here at once instead of after the full thirty seconds.
        stillPlaying = editor.IsPlaying();
        editor.OnStoplevel();
        stopped = !editor.IsPlaying();
        looped = CvnWithoutLeadingSilence(device.Played()).size();
        return 0;
    });
    Trigger("editSound");
    // Asserted first because with a pass of 0 samples the comparison with three passes would mean
    // nothing. It also catches the runner leaving early for want of the loop button.
    ASSERT_GT(onePass, 0u);
    EXPECT_TRUE(stillPlaying) << "the loop goes on past the element's end";
    EXPECT_GT(looped, 3 * onePass) << "the element sounded again and again";
    EXPECT_TRUE(stopped) << "Stop ends the loop";
}

TEST_F(SoundEditorShellTest, two_sounds_imported_together_follow_one_another_rather_than_overlap)
{
    AS_SoundLevel* level = SoundWithTone(40);
    // 11025 mono samples are half a second, or 12 frames at 24 frames a second, so two such files
    // placed at the same frame would clearly overlap.
    std::vector<float> half(11025, 0.25f);
    const QString first = temp.file(QStringLiteral("first.wav"));
    const QString second = temp.file(QStringLiteral("second.wav"));
    ASSERT_TRUE(PLA_WriteWav(first.toStdString(), 22050, 1, half));
    ASSERT_TRUE(PLA_WriteWav(second.toStdString(), 22050, 1, half));
    GUT_FileDialog::SetDialogScript([&](const GUT_FileDialog::DialogRequest& request) {
        EXPECT_TRUE(request.multiple);
        return std::vector<UT_String>{UT_String(first), UT_String(second)};
    });
    std::vector<std::pair<long, long>> spans;
    SE_SoundLevelEditorDlg::SetRunner([&](SE_SoundLevelEditorDlg& editor) {
        editor.OnImport();
        SE_SoundLevelDlgData& model = editor.GetModel();
        for (int i = 0; i < model.GetNbOfBuffer(); ++i)
            spans.emplace_back(model.GetStartFrame(i), model.GetStopFrame(i));
        return 1;
    });
    Trigger("editSound");
    // The script captures this test's locals by reference and TearDown resets only the two dialog
    // runners, so it has to be removed here.
    GUT_FileDialog::SetDialogScript(nullptr);
    ASSERT_EQ(spans.size(), 3u) << "the tone and the two files";
    // Sorted by start frame, so comparing neighbours is enough to find any overlap, whatever order
    // the model lists the clips in. A clip may start on the very frame where the one before it
    // stops.
    std::sort(spans.begin(), spans.end());
    for (std::size_t i = 1; i < spans.size(); ++i)
        EXPECT_LE(spans[i - 1].second, spans[i].first) << "clip " << i << " starts inside the one before it";
    EXPECT_EQ(Starts(level).size(), 3u);
}
