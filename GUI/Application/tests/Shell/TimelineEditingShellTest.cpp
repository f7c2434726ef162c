// Editing from the Timeline window with the focus in its panes: the
// commands it shares with the exposure sheet reach the timeline while it
// has the focus and the sheet otherwise; elements are added from the layer
// menu, cells inserted from the track menu, exposed twice, cut and pasted
// later, each one undo step; a peg keyed where the ruler was dragged, a
// sound dropped from the desktop, played, kept by a save and moved along
// the sound track.
#include "GUI/Application/tests/Shell/ShellSaveAs.h"
#include "GUI/Application/tests/Shell/ShellTimeline.h"
#include "GUI/Application/tests/Shell/ShellViewInput.h"
#include "GUI/ExposureSheet/DS_DopeSheetGrid.h"
#include "GUI/Timeline/TL_SoundTrackItems.h"
#include "GUI/Timeline/TL_TimelineGraphicsView.h"
#include "GUI/Timeline/TL_LumwickLayerList.h"
#include "GUI/Timeline/TL_LumwickTimeline.h"
#include "GUI/Timeline/TL_TimelineCommandHandlerQT.h"
#include "GUI/TimelineControls/TL_Layer.h"
#include "GUI/TimelineControls/TL_LayersView.h"
#include "GUI/TimelineControls/TL_TracksView.h"
#include "GUI/Windows/Commands/GUT_ActionTarget.h"
#include "GUI/Windows/Commands/GUT_NullTarget.h"
#include "GUI/Windows/GUT_FileDialog.h"
#include "Platform/Audio/PLA_SoundFile.h"
#include "Service/Functions/CFunctionBase.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_LevelKeyframeInterface.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/AS_PegLevelBase.h"
#include "Service/Scene/AS_SoundLevel.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "TestSupport/CvnModal.h"
#include "TestSupport/CvnTestTemp.h"
#include "TestSupport/DragDrop/CvnScriptedDragSource.h"
#include "TestSupport/Scene/ProjectHarness.h"
#include "TestSupport/Sound/CvnTestSoundDevice.h"

#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QSplitter>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

// The height of a row in pixels, in both panes. Clicks and pixel checks are worked out from it, so
// it has to match what the timeline draws.
constexpr int kEditRow = 19;

// Gives the tests names for rows, cells and clips in place of pixels and indices. The accessors go
// through the application or the inherited set on each call, so they keep working after a project
// is reopened, provided that set is pointed at the new project first.
class TimelineEditingShellTest : public ShellProjectTest
{
protected:
    // The focus is given up before the base class tears down, while the widget it was given to can
    // still take an event.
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
    // Handling one event can queue another, so a single turn may not be enough for a change to
    // work its way through.
    static void Settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    // The keyboard focus as the chain of command sees it.
    void Focus(QWidget* widget)
    {
        // The last holder hears that it lost the focus before the new one gets it, so the chain of
        // command does not see two panels at once.
        Unfocus();
        // The panel's window active, as a click makes it, so that the focus
        // comes back to the panel after a context menu.
        QApplication::setActiveWindow(widget->window());
        widget->setFocus(Qt::OtherFocusReason);
        Settle();
        // An offscreen window may never become active, and then setFocus brings no event. The
        // event is sent by hand only in that case, so a widget that did get the focus is not told
        // twice.
        if (FocusSniffer::GetFocusWidget() != widget) {
            QFocusEvent in(QEvent::FocusIn, Qt::OtherFocusReason);
            QCoreApplication::sendEvent(widget, &in);
        }
        m_focus = widget;
    }
    // Sends the event only and leaves Qt's own focus widget as it is. Clearing the pointer makes a
    // second call do nothing.
    void Unfocus()
    {
        if (!m_focus)
            return;
        QFocusEvent out(QEvent::FocusOut, Qt::OtherFocusReason);
        QCoreApplication::sendEvent(m_focus, &out);
        m_focus = nullptr;
    }
    // Finds who would take the command along the chain of command, without running it. Null means
    // that nobody there takes it, or that there is no action with this id.
    QObject* Receiver(const char* id) const
    {
        GUT_Action* action = Action(id);
        return action ? GUT_NullTarget::FindReceiver(nullptr, action->GetSlot().c_str()) : nullptr;
    }
    // Turns a name into the row on screen. The list holds, for each row, an index into the
    // composition order, and the two differ as soon as an element has no row: with visible layers
    // {0, 2}, the element at index 2 is in row 1. Gives -1 when the element is unknown or not
    // shown.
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
    // The middle of a cell. With a cell width of 12, frame 4 of row 1 is at x = 48 + 6 = 54, and
    // 19 + 9 = 28 pixels below the ruler.
    QPoint Cell(int row, int frame) const { return {frame * Cw() + Cw() / 2, TL_TracksView::kRulerHeight + row * kEditRow + 9}; }
    // A press on the first cell, a drag to the last, a release there.
    // On a selected row, Option picks cells rather than the bar.
    void SelectCells(int row, int first, int last)
    {
        // The click gives the pane the focus (the window made active, as
        // offscreen nothing else does).
        Focus(Tracks());
        // Decided once, before the press, as the press itself may change the selection. The three
        // events of the drag then carry the same modifier.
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
        // The action is looked up first and compared by pointer with the menu's entries. The
        // result is false, and nothing is triggered, when no pop-up came, when it was no menu, or
        // when the menu lacks the entry.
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
        // The handler writes to locals of this function, so the click and the turns of the event
        // loop that answer it have to happen before the return.
        QTest::mouseClick(Tracks(), Qt::RightButton, Qt::NoModifier, Cell(row, frame));
        Settle();
        return found;
    }
    // A missing element gives a text that no row of cells can look like, so a comparison fails
    // with a readable message instead of a crash.
    std::string Cells(const char* name) const
    {
        AS_DrawingLevelObj* level = SceneTests::DrawingLevelNamed(Scene(), name);
        return level ? SceneTests::CellsOf(*level) : std::string("<none>");
    }
    std::size_t UndoCount() const { return set->GetUndoRedoManager()->GetUndoCount(); }
    static int TracksTop(int row) { return TL_TracksView::kRulerHeight + row * kEditRow; }
    QPoint RowName(int row) const { return {150, TL_LayersView::kHeaderHeight + row * kEditRow + 9}; }
    // Black in the cell of the frame on the row's track, as a key block.
    bool KeyBlock(int row, int frame) const
    {
        // The scan leaves out three pixels at the top and bottom of the row and one at each side
        // of the cell, so that the lines between cells do not count. The mask drops the alpha
        // byte, which leaves 0 for black.
        const QImage shot = Tracks()->grab().toImage();
        const int cw = Cw();
        for (int y = TracksTop(row) + 3; y < TracksTop(row) + kEditRow - 3; ++y)
            for (int x = frame * cw + 1; x < (frame + 1) * cw - 1; ++x)
                if ((shot.pixel(x, y) & 0xffffff) == 0)
                    return true;
        return false;
    }
    // The frames of the peg's keys, in the scene's frames.
    static std::vector<int> KeyFrames(AS_DopeSheetLevelObj* level)
    {
        // A point's frame counts from the peg's first keyframe, so a point at 2 on a peg that
        // starts at 6 is scene frame 8. Several functions can have a key at the same frame, hence
        // the sort and the removal of duplicates. A null level, or one that is no peg, gives an
        // empty list.
        std::vector<int> frames;
        auto* peg = dynamic_cast<AS_PegLevelBase*>(level);
        if (!peg)
            return frames;
        for (CFunctionBase* function : {peg->GetPegVelocity(), peg->GetPegRotationAngle(), peg->GetPegScaleNS(),
                                        peg->GetPegScaleEW(), peg->GetPegSkewingAngle()})
            if (function)
                for (const auto& key : function->GetPointList())
                    frames.push_back(peg->GetFirstKeyframe() + int(std::lround(key->GetFrame())));
        std::sort(frames.begin(), frames.end());
        frames.erase(std::unique(frames.begin(), frames.end()), frames.end());
        return frames;
    }
    // Gives the first sound element in composition order, or null. That is enough as long as a
    // test's scene has no more than one.
    AS_SoundLevel* Sound() const
    {
        AS_SPCompositionOrder* order = Scene().GetSPCompositionOrder();
        for (int i = 0; i < order->GetSize(); ++i)
            if (auto* sound = dynamic_cast<AS_SoundLevel*>(order->GetLevelPtr(unsigned(i))))
                return sound;
        return nullptr;
    }
    // Gives the start frame of each clip. Empty both for a scene without a sound element and for a
    // sound element without clips.
    std::vector<long> ClipStarts() const
    {
        std::vector<long> starts;
        if (AS_SoundLevel* sound = Sound())
            for (const AS_DopeSheetSoundCell& clip : sound->GetCells())
                starts.push_back(clip.GetStartFrame());
        return starts;
    }
    // Half a second of a 440 Hz stereo sine, as a desktop file.
    QString WriteTone()
    {
        std::vector<float> samples;
        // 11025 steps at 22050 a second make half a second. Each value is stored twice, once for
        // each channel, as the samples of a stereo file alternate between left and right.
        for (int i = 0; i < 11025; ++i) {
            const float v = 0.6f * float(std::sin(2.0 * 3.14159265358979 * 440.0 * i / 22050.0));
            samples.push_back(v);
            samples.push_back(v);
        }
        const QString path = m_temp.file(QStringLiteral("tone.wav"));
        // An empty path tells the caller that the file could not be written.
        return PLA_WriteWav(path.toStdString(), 22050, 2, samples) ? path : QString();
    }

    // The widget that was last given the focus, or null. It is not owned, so Unfocus has to run
    // before a step that may destroy the widget, such as closing the project.
    QWidget* m_focus = nullptr;
    // Holds the tone and the saved project. As a member it lasts until the test is over, past the
    // reopening of the project.
    CvnTestTemp m_temp;
};

} // namespace

TEST_F(TimelineEditingShellTest, a_shared_command_reaches_the_panel_with_the_focus_and_else_the_exposure_sheet)
{
    // Trigger belongs to the fixture, so the free helper gets it wrapped in a lambda.
    shell_timeline::Show(App(), [this](const char* id) { Trigger(id); });
    // The two targets are resolved by name once, to have the very objects that the receivers are
    // compared with.
    GUT_ActionTarget sheet(std::string("DopeSheetView"));
    GUT_ActionTarget timeline(std::string("TimeLine"));
    ASSERT_TRUE(GUT_ActionTargetList::ResolveTarget(sheet));
    ASSERT_TRUE(GUT_ActionTargetList::ResolveTarget(timeline));
    // The sheet's target has to be a widget, as it is given the focus below.
    auto* sheetWidget = qobject_cast<QWidget*>(sheet.GetObject());
    ASSERT_NE(sheetWidget, nullptr);

    for (const char* id : {"elementBringToFront", "addPegElement", "dopesheetAddNamedCells", "dopesheetSetExposure2",
                           "insertElementAnnotation", "extendExposure", "createCycle", "changeElementColor",
                           "removeBlankFrame"}) {
        Focus(Layers());
        EXPECT_EQ(Receiver(id), timeline.GetObject()) << id << " with the focus in the layers";
        Focus(Tracks());
        EXPECT_EQ(Receiver(id), timeline.GetObject()) << id << " with the focus in the tracks";
        Focus(sheetWidget);
        EXPECT_EQ(Receiver(id), sheet.GetObject()) << id << " with the focus in the sheet";
        // The way to the sheet without a focus takes two things: the chain of command finds no
        // receiver, and the action names the sheet as its fallback target. Both are checked, as
        // either one alone would not prove it.
        Unfocus();
        EXPECT_EQ(Receiver(id), nullptr) << id << " routed";
        GUT_Action* action = Action(id);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->GetFallbackTarget().GetName(), "DopeSheetView") << id << " without a focus";
    }
}

TEST_F(TimelineEditingShellTest, images_imported_from_the_timeline_go_into_the_current_element_as_the_sheet_puts_them)
{
    shell_timeline::Show(App(), [this](const char* id) { Trigger(id); });
    Trigger("addImageElement");
    List().Update(true);
    Settle();
    AS_DopeSheetLevelObj* element = AS_GlobalCellIteratorObservable::GetInstance().GetCurrentLevelPtr();
    ASSERT_NE(element, nullptr);
    const std::string name = element->GetLevelName().utf8();
    // Counted after the new element was added, so a further element made by the import would show.
    const unsigned levels = Scene().GetNumberOfLevel();
    for (QWidget* focus : {Layers(), Tracks()}) {
        Focus(focus);
        std::string caption;
        // Returns no files, just as a cancelled dialog would. The test is about the caption, which
        // tells which element the command is aimed at.
        GUT_FileDialog::SetDialogScript([&](const GUT_FileDialog::DialogRequest& request) {
            caption = request.caption.utf8();
            return std::vector<UT_String>();
        });
        Trigger("dopesheetImportImages");
        // The script writes to a caption that lives in this pass of the loop only, so it has to be
        // taken away before the pass ends.
        GUT_FileDialog::SetDialogScript(nullptr);
        // If the dialog did not open, the caption is still empty and this fails too.
        EXPECT_NE(caption.find("\"" + name + "\""), std::string::npos) << "the dialog names the element: " << caption;
        EXPECT_EQ(Scene().GetNumberOfLevel(), levels) << "no element is made";
    }
}

// The cells are compared as text with one character and one blank for each frame, so frame n is
// found at position 2n. This holds for cell names of a single character.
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
    // The list is brought up to date after an element was added, so that the next command starts
    // from the current rows.
    List().Update(true);
    Trigger("addVectorElement");
    EXPECT_EQ(int(Scene().GetNumberOfLevel()), levels + 2);
    List().Update(true);
    Settle();
    AS_DopeSheetLevelObj* drawing = AS_GlobalCellIteratorObservable::GetInstance().GetCurrentLevelPtr();
    ASSERT_NE(drawing, nullptr);
    ASSERT_EQ(drawing->GetLevelType(), eVectorDrawingLevel) << "the new drawing is the current element";
    // A short known name lets the helpers find the element. It is set on the level directly and
    // not by a command, so the list has to be marked before it is updated.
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
    // Counted after the cells were selected, so that only the insertion is measured.
    steps = UndoCount();
    const std::string before = Cells("E");
    // Frame 1 is in the middle of the selected cells, so the menu opens over the selection.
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
    // Six cells take six characters and the five blanks between them, 11 in all.
    ASSERT_GE(doubled.size(), 11u);
    // With numbered cells "1 2 3" the expected text is "1 1 2 2 3 3": positions 0, 2 and 4 hold
    // the three names, and each is written twice.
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
    // A single selected cell marks where the paste begins.
    SelectCells(e, 10, 10);
    ASSERT_TRUE(Enabled("editPaste"));
    Trigger("editPaste");
    const std::string pasted = Cells("E");
    // Frame 10 begins at position 20, and the six pasted cells take 11 characters, so the text
    // needs at least 31.
    ASSERT_GE(pasted.size(), 31u) << pasted;
    EXPECT_EQ(pasted.substr(20, 11), doubled.substr(0, 11)) << pasted;
    // One undo takes back the paste and the second the cut, which leaves the cells as the exposure
    // command made them.
    UndoOrRedo("editUndo");
    UndoOrRedo("editUndo");
    EXPECT_EQ(Cells("E"), doubled);
}

// One project is taken through the whole path: a keyed peg, a dropped sound, playback, a rename,
// save and reopen, and a moved clip. The pointers taken before the project is closed belong to it,
// so the last parts look things up again.
TEST_F(TimelineEditingShellTest, a_peg_keyed_at_the_ruler_and_a_desktop_sound_survive_a_reopen_and_the_clip_moves)
{
    // Must be there before the sound is played, and is destroyed after the locals declared below
    // it.
    CvnTestSoundDevice device;
    shell_timeline::Show(App(), [this](const char* id) { Trigger(id); });
    Settle();
    AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
    UT_UndoRedoManager* undo = set->GetUndoRedoManager();

    // A peg and a drawing from the layer menu's New.
    Focus(Layers());
    Trigger("addPegElement");
    List().Update(true);
    AS_DopeSheetLevelObj* peg = cells.GetCurrentLevelPtr();
    ASSERT_NE(dynamic_cast<AS_PegLevelBase*>(peg), nullptr) << "the new peg is the current element";
    // The pointer serves until the project is closed. The name is what finds the peg again
    // afterwards.
    peg->SetLevelName(UT_String("P"));
    Trigger("addVectorElement");
    List().Update(true);
    AS_DopeSheetLevelObj* drawing = cells.GetCurrentLevelPtr();
    ASSERT_NE(drawing, nullptr);
    drawing->SetLevelName(UT_String("E"));
    List().MarkForUpdate(true);
    List().Update(true);
    Settle();
    const int e = Row("E");
    ASSERT_GE(e, 0);
    SelectCells(e, 0, 2);
    Trigger("dopesheetAddNamedCells");
    const std::string drawn = Cells("E");
    // Looks for a character that is neither a blank nor the mark of an empty cell, so a row of
    // empty cells fails.
    ASSERT_NE(drawn.find_first_not_of("_ "), std::string::npos) << "E has cells";

    // The ruler's marker dragged to frame 5: the scene's frame, and the
    // exposure sheet follows.
    const int cw = Cw();
    QTest::mousePress(Tracks(), Qt::LeftButton, Qt::NoModifier, QPoint(1 * cw + 2, 8));
    QTest::mouseMove(Tracks(), QPoint(3 * cw + 2, 8));
    QTest::mouseMove(Tracks(), QPoint(5 * cw + 2, 8));
    QTest::mouseRelease(Tracks(), Qt::LeftButton, Qt::NoModifier, QPoint(5 * cw + 2, 8));
    Settle();
    EXPECT_EQ(cells.GetCurrentFrame(), 5);
    ASSERT_NE(ShellDopeSheetView(), nullptr);
    EXPECT_EQ(ShellDopeSheetView()->GetGrid()->currentRow(), 5) << "the exposure sheet follows";

    // P selected by a click on its name; Insert Keyframe keys it at 5.
    List().Update(true);
    const int p = Row("P");
    ASSERT_GE(p, 0);
    // The click on the name must change the current element and leave the frame at 5. Both are
    // asserted, because the keyframe goes to the current element at the current frame.
    QTest::mouseClick(Layers(), Qt::LeftButton, Qt::NoModifier, RowName(p));
    Settle();
    ASSERT_EQ(cells.GetCurrentLevelPtr(), peg);
    ASSERT_EQ(cells.GetCurrentFrame(), 5);
    std::size_t steps = UndoCount();
    ASSERT_TRUE(Enabled("insertKeyframe"));
    Trigger("insertKeyframe");
    EXPECT_EQ(UndoCount(), steps + 1);
    const std::vector<int> keys = KeyFrames(peg);
    EXPECT_NE(std::find(keys.begin(), keys.end(), 5), keys.end()) << "a key at 5\n" << SceneTests::Digest(*set);
    List().Update(true);
    Settle();
    EXPECT_TRUE(KeyBlock(p, 5)) << "its key block shows";

    // A WAV from the desktop dropped between two top-level rows: a sound
    // element with one clip, one step, and its track shows the waveform.
    const QString wav = WriteTone();
    // The path is empty if the tone could not be written.
    ASSERT_FALSE(wav.isEmpty());
    CvnAnswerNextModal([](QWidget* modal) {
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->accept();
    });
    steps = UndoCount();
    const int levels = Scene().GetSPCompositionOrder()->GetSize();
    // The drop point is two pixels above the line between the first two rows, and the pointer
    // comes from four pixels below that line.
    const int between = TL_LayersView::kHeaderHeight + kEditRow - 2;
    const auto record = CvnDragFiles(Layers(), {wav}, {{60, between + 6}, {60, between}});
    ASSERT_TRUE(record.dropped);
    EXPECT_TRUE(record.steps.back().accepted) << "a sound goes between top-level rows";
    // The drop leaves its undo mark open while the file is brought in, so the element and the undo
    // count can be checked only once the mark has closed.
    EXPECT_TRUE(RunUntil([&] { return !undo->IsUndoMarkOpen(); }));
    ASSERT_EQ(Scene().GetSPCompositionOrder()->GetSize(), levels + 1);
    EXPECT_EQ(UndoCount(), steps + 1) << "one step";
    ASSERT_NE(Sound(), nullptr);
    EXPECT_EQ(ClipStarts().size(), 1u) << "one clip";
    List().MarkForUpdate(true);
    List().Update(true);
    Settle();
    // The name the import gave the element is not relied on, so its row is found by comparing
    // pointers.
    AS_DopeSheetLevelObj* sound = Sound();
    int s = -1;
    {
        const std::vector<int>& rows = List().GetVisibleLayers();
        for (std::size_t v = 0; v < rows.size(); ++v)
            if (Scene().GetSPCompositionOrder()->GetLevelPtr(unsigned(rows[v])) == sound)
                s = int(v);
    }
    ASSERT_GE(s, 0);
    {
        // Looks for black pixels at 1 to 13 pixels above a line that lies 15 pixels below the
        // row's top. A black pixel 10 below the top counts as height 5. A flat line on or just
        // above the base line stays under the required 3.
        const QImage shot = Tracks()->grab().toImage();
        int tallest = 0;
        for (int x = 0; x < 10 * cw; ++x)
            for (int h = 1; h < 14; ++h)
                if ((shot.pixel(x, TracksTop(s) + 15 - h) & 0xffffff) == 0)
                    tallest = std::max(tallest, h);
        EXPECT_GE(tallest, 3) << "waveform lines, not a flat line";
    }

    // Sound playback on; Play starts the sound at the first frame change.
    if (!App()->Timeline()->IsSoundPlaybackOn())
        Trigger("SoundPlaybackSP");
    ASSERT_TRUE(App()->Timeline()->IsSoundPlaybackOn());
    // The marker stands at frame 5 from the key, so playback is started from frame 0.
    cells.SetCurrentFrame(0);
    cells.UpdateAllObserver(nullptr, AS_CellIteratorObserverData(AS_CellIteratorObserverData::ePositionMoved));
    ASSERT_TRUE(Enabled("playbackPlay"));
    Trigger("playbackPlay");
    ASSERT_TRUE(App()->InPlayback());
    // The player appears only once playback changes the frame, which takes turns of the event
    // loop.
    EXPECT_TRUE(RunUntil([] { return App()->Timeline()->GetPlaybackPlayer() != nullptr; }))
        << "the scene's sound plays";
    App()->StopPlayback();
    Settle();
    EXPECT_FALSE(App()->InPlayback());
    EXPECT_EQ(App()->Timeline()->GetPlaybackPlayer(), nullptr) << "the stop ends the sound";

    // The sound renamed "Sound Track Effects" by a double-click on its name.
    QTest::mouseClick(Layers(), Qt::LeftButton, Qt::NoModifier, RowName(s));
    Settle();
    QTest::mouseDClick(Layers(), Qt::LeftButton, Qt::NoModifier, RowName(s));
    Settle();
    // Offscreen the field may not be the application's focus widget. A visible line edit inside
    // the pane is then taken instead.
    QLineEdit* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    if (!edit)
        for (QLineEdit* candidate : Layers()->findChildren<QLineEdit*>())
            if (candidate->isVisible())
                edit = candidate;
    ASSERT_NE(edit, nullptr) << "the rename field opened " << s << " of " << List().GetNumberOfLayers();
    // With the old name selected, the typed text replaces it instead of being added to it.
    edit->selectAll();
    QTest::keyClicks(edit, "Sound Track Effects");
    QTest::keyClick(edit, Qt::Key_Return);
    Settle();
    ASSERT_EQ(Sound()->GetLevelName(), UT_String("Sound Track Effects"));
    // Taken while the peg still exists and after the last change, so this is what the save has to
    // keep.
    const std::vector<int> keptKeys = KeyFrames(peg);
    const std::vector<long> keptClips = ClipStarts();

    // Saved, closed and opened again: E's cells, P's key at 5 and the clip.
    Unfocus();
    const QString saveTo = m_temp.file("Story");
    {
        // Kept in a block of its own, so that it covers this one save and is gone before the
        // project is closed.
        ShellSaveAs saving(saveTo);
        Trigger("fileSave");
        Settle();
    }
    const QString package = saveTo + ".qvpd";
    ASSERT_TRUE(QFileInfo(package).isDir());
    Trigger("fileClose");
    Settle();
    // Qt may hold back objects marked with deleteLater while events are processed by hand. Asking
    // for these events by type makes sure that the closed project's objects are gone before the
    // next one opens.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(App()->GetWorkingDocument(), nullptr);
    // The package is a directory, and the project file to open lies inside it under the same base
    // name: Story.qvpd/Story.qvp.
    GUT_FileDialog::SetDialogScript(
        [&](const GUT_FileDialog::DialogRequest&) { return std::vector<UT_String>{UT_String(package + "/Story.qvp")}; });
    Trigger("fileOpen");
    Settle();
    GUT_FileDialog::SetDialogScript(nullptr);
    ASSERT_NE(App()->GetWorkingDocument(), nullptr);
    // The inherited pointer still refers to the closed project. It has to be replaced before
    // Scene, List-based lookups or UndoCount are used again.
    set = App()->GetWorkingDocument()->GetAnimationSet();
    shell_timeline::Show(App(), [this](const char* id) { Trigger(id); });
    List().MarkForUpdate(true);
    List().Update(true);
    Settle();
    EXPECT_EQ(Cells("E"), drawn);
    // The peg is looked up by name, since the pointer from before the save is no longer valid.
    EXPECT_EQ(KeyFrames(SceneTests::LevelNamed(Scene(), "P")), keptKeys);
    EXPECT_EQ(ClipStarts(), keptClips);
    EXPECT_GE(Row("P"), 0) << "the Timeline shows them";
    EXPECT_GE(Row("E"), 0);

    // The sound track at the bottom of the frame shows the clip; dragged 5
    // frames right it moves in one "Move" step, which undo takes back.
    TL_TimelineGraphicsView* view = App()->SoundTrack();
    ASSERT_NE(view, nullptr);
    // One track and one clip are asserted, so that taking the first entry of each map is certain
    // to give the right one.
    ASSERT_EQ(view->GetTracks().size(), 1u);
    EXPECT_FALSE(view->isHidden());
    TL_SoundTrackLevelGraphicsItem& track = *view->GetTracks().begin()->second;
    ASSERT_EQ(track.GetSoundCells().size(), 1u);
    ASSERT_EQ(keptClips.size(), 1u);
    TL_SoundTrackCellGraphicsItem* clip = track.GetSoundCells().begin()->second;
    const int from = int(keptClips.front());
    // Wide enough that both the clip's start and the place five frames on lie inside the view.
    view->resize(900, view->height());
    // Sends the event straight to the clip's item, with no hit test in between. The position on
    // the item stays at (2, 2), and only the screen position differs between press and move.
    auto press = [&](QEvent::Type type, QPoint screen) {
        QGraphicsSceneMouseEvent event(type);
        event.setButton(Qt::LeftButton);
        event.setButtons(type == QEvent::GraphicsSceneMouseRelease ? Qt::NoButton : Qt::LeftButton);
        event.setScreenPos(screen);
        event.setPos(QPointF(2, 2));
        event.setScenePos(clip->mapToScene(QPointF(2, 2)));
        clip->scene()->sendEvent(clip, &event);
    };
    // Gives the point in the view's coordinates, a few pixels inside the frame's cell on the
    // track.
    auto over = [&](int frame) {
        return view->mapFromScene(track.mapToScene(track.GetCellPositionForFrame(frame) + QPointF(3, 4)));
    };
    steps = UndoCount();
    press(QEvent::GraphicsSceneMousePress, QPoint(100, 100));
    // 40 pixels from the press, well beyond the distance Qt asks for by default before a press
    // becomes a drag.
    press(QEvent::GraphicsSceneMouseMove, QPoint(140, 100));
    {
        // The scripted pointer has to be there before the event loop turns, as the drag runs
        // there. It goes from the clip's first frame to five frames further on.
        CvnScriptedDrags drags(view->viewport(), {over(from), over(from + 5)});
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(ClipStarts(), (std::vector<long>{long(from + 5)}));
    EXPECT_EQ(UndoCount(), steps + 1);
    EXPECT_EQ(UndoOrRedo("editUndo"), QStringLiteral("Undo Move"));
    EXPECT_EQ(ClipStarts(), keptClips);
}

// Uses a peg with keys in two functions and a loop, so undo has more to restore than plain key
// positions. The digest of the whole scene is the measure, not single values.
TEST_F(TimelineEditingShellTest, cells_of_a_looping_peg_dragged_along_its_track_undo_and_redo_exactly)
{
    SceneTests::AddToProject(*set, "peg Move: vel 0=0 9=100 rot 0=0 4=40 9=90\n");
    AS_SPCompositionOrder* order = Scene().GetSPCompositionOrder();
    // The peg was put into the scene directly, so it is made visible in the timeline and the
    // change is announced by hand. Without a visible row the lookup by name gives -1.
    order->UpdateVisibleLevels();
    AS_DopeSheetLevelObj* peg = SceneTests::LevelNamed(Scene(), "Move");
    ASSERT_NE(peg, nullptr);
    order->SetTimelineVisible(order->GetIdxFromLevelId(peg->GetLevelId()), true);
    // The keyframe interface is reached through a cast from the level, which gives null for a
    // level that does not offer it.
    auto* keyed = dynamic_cast<AS_LevelKeyframeInterface*>(peg);
    ASSERT_NE(keyed, nullptr);
    // Ten frames reach from 0 to the last key at 9. The loop value of 30 is three times that.
    keyed->SetKeyframeDuration(10);
    keyed->SetLoopFlag(true);
    keyed->SetLoopType(Keyframe::eLoopFixedLength);
    keyed->SetLoopValue(30);
    set->GetDopeSheetNotifProxy()->NotifyCompositionOrder(nullptr, AS_DopeSheetUpdateData::eCompositionOrderChanged,
                                                          Scene());
    shell_timeline::Show(App(), [this](const char* id) { Trigger(id); });
    List().MarkForUpdate(true);
    List().Update(true);
    Settle();
    const int row = Row("Move");
    ASSERT_GE(row, 0);

    // Frames 0-2 of the peg selected, then dragged from frame 1 to frame 4
    // of its track with the mouse: the cells move, one step.
    SelectCells(row, 0, 2);
    ASSERT_TRUE(List().GetSelection().HasCellSelected());
    // The history is cleared after the setup and the selection, so that a count of 1 stands for
    // the drag alone.
    set->GetUndoRedoManager()->ClearAll();
    const std::string before = SceneTests::Digest(*set);
    // No modifier here: the press lands on a cell that is already selected, from where the cells
    // are to be dragged and not selected anew.
    shell_view::Mouse(Tracks(), QEvent::MouseButtonPress, Cell(row, 1), Qt::LeftButton, Qt::NoModifier);
    {
        // The path has to be in place before the move below, as that move, eight pixels from the
        // press, starts the drag.
        CvnScriptedDrags drags(Tracks(), {Cell(row, 1), Cell(row, 3), Cell(row, 4)});
        shell_view::Mouse(Tracks(), QEvent::MouseMove, Cell(row, 1) + QPoint(8, 0), Qt::LeftButton, Qt::NoModifier);
        Settle();
        ASSERT_TRUE(drags.GetRecord().dropped);
    }
    // Ends the press, so that the pane does not go on with a button held down.
    shell_view::Mouse(Tracks(), QEvent::MouseButtonRelease, Cell(row, 4), Qt::NoButton, Qt::NoModifier);
    Settle();
    const std::string after = SceneTests::Digest(*set);
    ASSERT_NE(after, before) << "the drop changed the peg";
    EXPECT_EQ(UndoCount(), 1u);
    EXPECT_TRUE(keyed->GetLoopFlag()) << "the loop is kept";

    // Undo, redo and undo again: the last step shows that the state made by redo can itself be
    // taken back.
    UndoOrRedo("editUndo");
    EXPECT_EQ(SceneTests::Digest(*set), before) << "undo gives back the peg as it was";
    UndoOrRedo("editRedo");
    EXPECT_EQ(SceneTests::Digest(*set), after) << "redo makes the very drop again";
    UndoOrRedo("editUndo");
    EXPECT_EQ(SceneTests::Digest(*set), before);
}

// Every cell of the peg is dragged, so its keys have to move as a whole. Both the frames and the
// angles are checked, since keys could land in the right place with the wrong values.
TEST_F(TimelineEditingShellTest, a_pegs_cells_dragged_along_its_track_take_their_keys_along)
{
    SceneTests::AddToProject(*set, "peg Walk: rot 0=0 2=20 4=40\n");
    AS_SPCompositionOrder* order = Scene().GetSPCompositionOrder();
    order->UpdateVisibleLevels();
    AS_DopeSheetLevelObj* level = SceneTests::LevelNamed(Scene(), "Walk");
    ASSERT_NE(level, nullptr);
    order->SetTimelineVisible(order->GetIdxFromLevelId(level->GetLevelId()), true);
    auto* peg = dynamic_cast<AS_PegLevelBase*>(level);
    ASSERT_NE(peg, nullptr);
    // Five frames, 0 to 4, reach just to the last key.
    peg->SetKeyframeDuration(5);
    set->GetDopeSheetNotifProxy()->NotifyCompositionOrder(nullptr, AS_DopeSheetUpdateData::eCompositionOrderChanged,
                                                          Scene());
    shell_timeline::Show(App(), [this](const char* id) { Trigger(id); });
    List().MarkForUpdate(true);
    List().Update(true);
    Settle();
    const int row = Row("Walk");
    ASSERT_GE(row, 0);
    // Makes sure that the keys start where the later comparison assumes.
    ASSERT_EQ(KeyFrames(level), (std::vector<int>{0, 2, 4}));

    // The peg's five cells selected and dragged by frame 1 to frame 7: they
    // land at frames 6-10, their keys with them.
    SelectCells(row, 0, 4);
    ASSERT_TRUE(List().GetSelection().HasCellSelected());
    set->GetUndoRedoManager()->ClearAll();
    const std::string before = SceneTests::Digest(*set);
    // Grabbed at frame 1 and let go at frame 7, the cells shift by 6, so keys at 0, 2 and 4 become
    // 6, 8 and 10.
    shell_view::Mouse(Tracks(), QEvent::MouseButtonPress, Cell(row, 1), Qt::LeftButton, Qt::NoModifier);
    {
        CvnScriptedDrags drags(Tracks(), {Cell(row, 1), Cell(row, 4), Cell(row, 7)});
        shell_view::Mouse(Tracks(), QEvent::MouseMove, Cell(row, 1) + QPoint(8, 0), Qt::LeftButton, Qt::NoModifier);
        Settle();
        ASSERT_TRUE(drags.GetRecord().dropped);
    }
    shell_view::Mouse(Tracks(), QEvent::MouseButtonRelease, Cell(row, 7), Qt::NoButton, Qt::NoModifier);
    Settle();
    EXPECT_EQ(UndoCount(), 1u);
    EXPECT_EQ(KeyFrames(level), (std::vector<int>{6, 8, 10})) << "the keys came along";
    // Frame 8 is the old frame 2 with its 20 degrees, and frame 10 is the old frame 4 with its 40.
    EXPECT_NEAR(peg->GetPegRotationAngleValueAt(8), 20.0, 1e-6);
    EXPECT_NEAR(peg->GetPegRotationAngleValueAt(10), 40.0, 1e-6);
    const std::string after = SceneTests::Digest(*set);

    UndoOrRedo("editUndo");
    EXPECT_EQ(SceneTests::Digest(*set), before) << "undo puts the peg back whole";
    EXPECT_EQ(KeyFrames(level), (std::vector<int>{0, 2, 4}));
    UndoOrRedo("editRedo");
    EXPECT_EQ(SceneTests::Digest(*set), after) << "redo makes the very move again";
    UndoOrRedo("editUndo");
    EXPECT_EQ(SceneTests::Digest(*set), before);
}

// The first half deletes one element and brings it back. The second half selects every drawing
// element, which the command answers with a message while the scene stays as it is.
TEST_F(TimelineEditingShellTest, an_element_row_clicked_in_the_timeline_is_deleted_from_the_element_menu_and_the_scenes_last_ones_say_why_they_stay)
{
    shell_timeline::Show(App(), [this](const char* id) { Trigger(id); });
    SceneTests::AddToProject(*set, "vector Hero: A A A\n");
    // The element did not come from a command, so its row has to be made visible and the change
    // announced before the list is refreshed.
    AS_SPCompositionOrder* order = Scene().GetSPCompositionOrder();
    order->UpdateVisibleLevels();
    order->SetTimelineVisible(order->GetIdxFromLevelId(SceneTests::LevelNamed(Scene(), "Hero")->GetLevelId()), true);
    set->GetDopeSheetNotifProxy()->NotifyCompositionOrder(nullptr, AS_DopeSheetUpdateData::eCompositionOrderChanged,
                                                          Scene());
    List().MarkForUpdate(true);
    List().Update(true);
    Settle();
    const int hero = Row("Hero");
    ASSERT_GE(hero, 0);
    // The pointer over a row without a note reads its name, which a narrow
    // panel may cut.
    shell_view::Mouse(Layers(), QEvent::MouseMove, RowName(hero), Qt::NoButton, Qt::NoModifier);
    EXPECT_EQ(Layers()->toolTip(), QStringLiteral("Hero"));
    Focus(Layers());
    QTest::mouseClick(Layers(), Qt::LeftButton, Qt::NoModifier, RowName(hero));
    Settle();
    ASSERT_TRUE(List().GetSelection().IsLayerIncluded(hero));
    for (const char* id : {"dopesheetDeleteElement", "dopesheetHideElement"}) {
        GUT_Action* action = Action(id);
        ASSERT_NE(action, nullptr) << id;
        // The enabled state is brought up to date by validation, so it is not read before.
        action->validateAction();
        EXPECT_TRUE(action->GetQAction()->isEnabled()) << id << " with the row selected";
    }
    const std::size_t steps = UndoCount();
    Trigger("dopesheetDeleteElement");
    Settle();
    EXPECT_EQ(SceneTests::LevelNamed(Scene(), "Hero"), nullptr);
    EXPECT_EQ(UndoCount(), steps + 1);
    // Besides restoring the element, this takes the undo count back to its value before the
    // deletion, which the last check of the test relies on.
    set->GetUndoRedoManager()->Undo();
    EXPECT_NE(SceneTests::LevelNamed(Scene(), "Hero"), nullptr);

    // Every element with cells selected: the scene keeps one, and the
    // command says so instead of being greyed without a word.
    List().MarkForUpdate(true);
    List().Update(true);
    Settle();
    Focus(Layers());
    const std::vector<int>& rows = List().GetVisibleLayers();
    // Counts the rows clicked and also picks the modifier. At 0 the click is plain and starts a
    // new selection, and from then on Control adds to it.
    int picked = 0;
    for (std::size_t v = 0; v < rows.size(); ++v)
        if (dynamic_cast<AS_DrawingLevelObj*>(order->GetLevelPtr(unsigned(rows[v])))) {
            QTest::mouseClick(Layers(), Qt::LeftButton, picked++ ? Qt::ControlModifier : Qt::NoModifier,
                              RowName(int(v)));
            Settle();
        }
    // Each click has to have added one row. More than one is needed, or the case of several
    // elements would not be tested.
    ASSERT_EQ(List().GetSelection().GetNumberOfLayers(), picked);
    ASSERT_GT(picked, 1);
    const std::string before = SceneTests::Digest(*set);
    Action("dopesheetDeleteElement")->validateAction();
    // The command has to stay enabled here, as a disabled one could not show its message.
    ASSERT_TRUE(Action("dopesheetDeleteElement")->GetQAction()->isEnabled());
    // Set up before the command, so that it can record the message box.
    ShellBoxes boxes;
    Trigger("dopesheetDeleteElement");
    Settle();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_NE(boxes.shown[0].text.utf8().find("keeps at least one"), std::string::npos) << boxes.shown[0].text.utf8();
    // The refusal must leave neither a change in the scene nor an undo step.
    EXPECT_EQ(SceneTests::Digest(*set), before);
    EXPECT_EQ(UndoCount(), steps);
}

// A name deep in the nesting of a narrow layers pane: shortened with "…"
// before the pane's edge (not cut by it), the pane not scrolled sideways,
// and the pointer over the row reads the whole name.
TEST_F(TimelineEditingShellTest, a_long_name_deep_in_a_narrow_layers_pane_ends_in_an_ellipsis_and_its_tool_tip_holds_it_whole)
{
    shell_timeline::Show(App(), [this](const char* id) { Trigger(id); });
    // The same name stands in the scene text below, and the two have to match for the lookups to
    // work.
    const char* const name = "HandHoldingTheLongUmbrellaAndTheSatchel";
    SceneTests::AddToProject(*set, "peg Body: rot 0=0\n"
                                   "peg Torso < Body: rot 0=0\n"
                                   "peg Shoulder < Torso: rot 0=0\n"
                                   "vector HandHoldingTheLongUmbrellaAndTheSatchel < Shoulder: A A A\n");
    AS_SPCompositionOrder* order = Scene().GetSPCompositionOrder();
    order->UpdateVisibleLevels();
    // The three pegs are made visible as well as the drawing, so that the row appears below its
    // parents at full depth.
    for (const char* level : {"Body", "Torso", "Shoulder", name})
        order->SetTimelineVisible(order->GetIdxFromLevelId(SceneTests::LevelNamed(Scene(), level)->GetLevelId()),
                                  true);
    set->GetDopeSheetNotifProxy()->NotifyCompositionOrder(nullptr, AS_DopeSheetUpdateData::eCompositionOrderChanged,
                                                          Scene());
    List().MarkForUpdate(true);
    List().Update(true);
    Settle();
    // The pane need not be a direct child of the splitter, so the search climbs from parent to
    // parent until it finds one.
    auto* splitter = qobject_cast<QSplitter*>(Layers()->parentWidget());
    for (QWidget* up = Layers(); !splitter && up; up = up->parentWidget())
        splitter = qobject_cast<QSplitter*>(up);
    ASSERT_NE(splitter, nullptr);
    const int total = splitter->width();
    // The first side gets 230 pixels and the other the rest, so the two sizes add up to the
    // splitter's width.
    splitter->setSizes({230, total - 230});
    Settle();
    // The row made current comes to the top of the pane.
    AS_GlobalCellIteratorObservable::GetInstance().SetCurrentPos(
        0, order->GetVisIdxFromLevelId(AS_COVisIdx::eGroup1, SceneTests::LevelNamed(Scene(), name)->GetLevelId()));
    List().CenterOnSelectedLevel();
    Settle();
    const int row = Row(name);
    ASSERT_GE(row, 0);
    const TL_Layer* layer = List().GetLayer(row);
    ASSERT_NE(layer, nullptr);
    ASSERT_GE(layer->GetDepth(), 3) << "the row sits under three pegs";

    const QImage shot = Layers()->grab().toImage();
    // The row's place in the whole list less what is scrolled away. For row 10 and a scroll
    // position of 100 it is 190 - 100 = 90 pixels below the header.
    const int top = TL_LayersView::kHeaderHeight + row * kEditRow - Timeline().GetLayersView().GetYScrollPosition();
    // The pixels of the row are read below, so the row must lie inside the image.
    ASSERT_LE(top + kEditRow, shot.height()) << "the row is in view";
    // The name's pixels: those unlike the row's own colour at its right end.
    // The pane's view ends where its vertical scroll bar starts.
    int width = shot.width();
    // The image takes in the scroll bar, whose pixels could pass for parts of the name. The width
    // is cut back to where a visible one starts.
    for (QScrollBar* bar : Layers()->findChildren<QScrollBar*>())
        if (bar->orientation() == Qt::Vertical && bar->isVisible())
            width = std::min(width, bar->geometry().left());
    const QRgb fill = shot.pixel(width - 4, top + kEditRow / 2);
    // The starting values lie outside the scanned columns. A rightmost of -1 after the loops means
    // that nothing was found.
    int rightmost = -1;
    int leftmost = width;
    // Columns left of 80 are not measured. A pixel counts only when its grey value differs from
    // the fill by more than 60, which leaves out faint edges.
    for (int y = top + 3; y < top + kEditRow - 3; ++y)
        for (int x = 80; x < width - 3; ++x)
            if (std::abs(qGray(shot.pixel(x, y)) - qGray(fill)) > 60) {
                rightmost = std::max(rightmost, x);
                leftmost = std::min(leftmost, x);
            }
    ASSERT_GE(rightmost, 0) << "the name is drawn";
    // The scan goes up to column width - 4, so a name that runs into the last columns it covers is
    // caught here.
    EXPECT_LE(rightmost, width - 6) << "the name ends before the pane's edge instead of running under it";
    // Guards against the opposite case, a name cut down to almost nothing.
    EXPECT_GT(rightmost - leftmost, 40) << "the name keeps what fits";

    // The pointer is 20 pixels from the right end of the row, where the shortened name may already
    // have ended. The tip belongs to the row, not to the drawn letters.
    shell_view::Mouse(Layers(), QEvent::MouseMove, QPoint(width - 20, top + 9), Qt::NoButton, Qt::NoModifier);
    EXPECT_EQ(Layers()->toolTip(), QString::fromLatin1(name));
}
