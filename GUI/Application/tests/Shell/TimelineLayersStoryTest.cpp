/*
 * Drives the timeline window with synthetic mouse, keyboard and menu input, then checks the result
 * in the scene's levels, in the pixels the two panes paint and, for edits, in the undo count. The
 * fixture looks up the level, row and pane anew on each call, because edits, undo and reopening
 * can change what a name or row number refers to. Each test first builds a small scene from a text
 * description and announces the new composition order, then lets events settle before it turns
 * rows and frames into pixel positions. File dialogs are answered by scripts held in static hooks,
 * which are cleared after each test.
 */
#include "GUI/Application/tests/Shell/ShellTimeline.h"
#include "GUI/Application/tests/Shell/ShellViewInput.h"
#include "GUI/Timeline/TL_LumwickLayerList.h"
#include "GUI/Timeline/TL_LumwickTimeline.h"
#include "GUI/TimelineControls/TL_Layer.h"
#include "GUI/TimelineControls/TL_LayersView.h"
#include "GUI/TimelineControls/TL_TracksView.h"
#include "GUI/Windows/GUT_FileDialog.h"
#include "GUI/Windows/GUT_AdvancedProgress.h"
#include "Service/Functions/CFunctionBase.h"
#include "Service/Persistence/DB_FileIO.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_DopeSheetObservable.h"
#include "Service/Scene/AS_PegLevelBase.h"
#include "TestSupport/CvnTestTemp.h"
#include "TestSupport/DragDrop/CvnScriptedDragSource.h"
#include "TestSupport/Scene/ProjectHarness.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Row height in pixels, shared by the layers and tracks panes. The click positions, pixel samples
// and expected scroll offsets are all multiples of it, so it has to agree with the height the
// views really draw.
constexpr int kRow = 19;

// The helpers that go through Scene() need an open document. Between fileClose and fileOpen the
// working document is null, so Level, Row, Order and Peg must not be called there.
class TimelineLayersStoryTest : public ShellProjectTest
{
protected:
    // Cleanup sits here because a failed ASSERT leaves the test body early, while TearDown still
    // runs. The dialog scripts capture locals of the test by reference, so they must not stay
    // installed once the body has returned.
    void TearDown() override
    {
        GUT_FileDialog::SetSaveAsScript(nullptr);
        GUT_FileDialog::SetDialogScript(nullptr);
        DB_FileIO::setCertificate(DB_FileIO::demoCertificate().c_str()); // as start-up installs it
        DB_FileIO::setIdentityFile(UT_String());
        ShellProjectTest::TearDown();
    }
    TL_LumwickTimeline& Timeline() const { return *App()->Timeline(); }
    TL_LumwickLayerList& List() const { return *Timeline().GetLayerList(); }
    CDopeSheetObj& Scene() const { return *App()->GetWorkingDocument()->GetAnimationSet()->GetCurrentDopeSheet(); }
    AS_SPCompositionOrder& Order() const { return *Scene().GetSPCompositionOrder(); }
    // Null when no level has the name, which the rename checks rely on. The pointer belongs to the
    // current scene, so look it up again after closing and reopening.
    AS_DopeSheetLevelObj* Level(const char* name) const { return SceneTests::LevelNamed(Scene(), name); }
    // Null if P is absent or is not a peg. Callers dereference the result directly, so the scene
    // must hold a peg named P first.
    AS_PegLevelBase* Peg() const { return dynamic_cast<AS_PegLevelBase*>(Level("P")); }
    // The frame of the peg's first key: its keys are kept relative to it.
    int FirstKey() const { return Peg()->GetFirstKeyframe(); }
    // The visible row of the level.
    int Row(const char* name) const
    {
        // GetVisibleLayers maps a visible row to an index in the composition order, so the
        // position v in the vector is the row and rows[v] is the node. An unknown name gives a
        // null level, which stops the loop before it starts. That case and a level hidden under a
        // collapsed peg both return -1.
        AS_DopeSheetLevelObj* level = Level(name);
        const std::vector<int>& rows = List().GetVisibleLayers();
        for (std::size_t v = 0; level && v < rows.size(); ++v)
            if (Order().GetLevelPtr(unsigned(rows[v])) == level)
                return int(v);
        return -1;
    }
    // One pass of processEvents can leave behind events that were posted while it ran, such as a
    // repaint asked for by a notification. Repeating it lets such short chains finish before a
    // test looks at the result.
    static void Settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    QWidget* Layers() const { return shell_timeline::Pane(Timeline().GetLayersView()); }
    QWidget* Tracks() const { return shell_timeline::Pane(Timeline().GetTracksView()); }
    // Read from the ruler rather than fixed, so that frame positions follow the current zoom.
    // Frame f covers x from f * Cw() up to, but not including, (f + 1) * Cw().
    int Cw() const { return Timeline().GetTracksView().GetRuler().GetCellWidth(); }
    // The top of a row in the panes, the views scrolled to the top.
    static int LayersTop(int row) { return TL_LayersView::kHeaderHeight + row * kRow; }
    static int TracksTop(int row) { return TL_TracksView::kRulerHeight + row * kRow; }
    // grab() paints the widget at once, so the picture does not wait for a pending repaint. The
    // pixel helpers use widget coordinates as image coordinates, which holds at a device pixel
    // ratio of 1.
    QImage GrabTracks() const { return Tracks()->grab().toImage(); }
    QImage GrabLayers() const { return Layers()->grab().toImage(); }
    // Whether the cell of the frame on the row's track holds black, as a
    // key block does.
    bool KeyBlock(const QImage& shot, int row, int frame) const
    {
        // The scan stays 3 pixels inside the row and 1 pixel inside the cell, so that lines on the
        // borders are not taken for a key. With cells 10 wide, frame 3 is searched from x = 31 to
        // 38. The mask drops alpha, and the colour must be pure black to count.
        const int cw = Cw();
        for (int y = TracksTop(row) + 3; y < TracksTop(row) + kRow - 3; ++y)
            for (int x = frame * cw + 1; x < (frame + 1) * cw - 1; ++x)
                if ((shot.pixel(x, y) & 0xffffff) == 0)
                    return true;
        return false;
    }
    std::vector<int> KeyBlocks(int row) const
    {
        // One picture serves all the frames, so the answers belong to the same paint. The search
        // covers frames 0 to 19, and a key beyond that would go unreported.
        const QImage shot = GrabTracks();
        std::vector<int> frames;
        for (int f = 0; f < 20; ++f)
            if (KeyBlock(shot, row, f))
                frames.push_back(f);
        return frames;
    }
    // The first column, past the top level's collapse triangle, where the
    // row's kind icon is drawn.
    static int IconLeft(const QImage& shot, int row)
    {
        // The row's own background, sampled at x = 170, is the reference, so a row with a
        // different fill is still measured correctly. The scan runs along the middle of the row
        // from x = 52 and returns -1 if nothing differs before 170. That needs the sample point
        // itself to be free of text and icons.
        const int y = LayersTop(row) + 9;
        const QRgb fill = shot.pixel(170, LayersTop(row) + 4);
        for (int x = 52; x < 170; ++x)
            if (shot.pixel(x, y) != fill)
                return x;
        return -1;
    }
    // A 14 by 15 pixel cut-out around the eye, starting at x = 10. The click at x = 16 that
    // toggles visibility falls inside it, and two cut-outs can be compared directly as images.
    static QImage Eye(const QImage& shot, int row) { return shot.copy(10, LayersTop(row) + 2, 14, kRow - 4); }
    std::size_t UndoCount() const { return Project()->GetUndoRedoManager()->GetUndoCount(); }
    // A peg keyed at 0 and 10, and a drawing under it exposed over 0-5,
    // in the Timeline window.
    void MakePegAndDrawing()
    {
        // Six cells of drawing A give E its exposure on frames 0 to 5.
        SceneTests::AddToProject(*Project(), "peg P: rot 0=0 10=30\n"
                                             "vector E < P: A A A A A A\n");
        // The duration counts both end frames, so a peg starting at 0 with its last key at 10
        // lasts 11 frames.
        Peg()->SetFirstkeyframe(0);
        Peg()->SetKeyframeDuration(11);
        // The levels were put straight into the project, so this notice tells the observers that
        // the order changed. The explicit list update further down then brings the rows up to date
        // before a test asks for their numbers.
        Project()->GetDopeSheetNotifProxy()->NotifyCompositionOrder(
            nullptr, AS_DopeSheetUpdateData::eCompositionOrderChanged, Scene());
        shell_timeline::Show(App(), [this](const char* id) { Trigger(id); });
        Settle();
        List().Update();
        Settle();
    }
    CAnimationSetObj* Project() const { return App()->GetWorkingDocument()->GetAnimationSet(); }
};

} // namespace

// The steps build on each other: the eye change is undone before the rename, and the rename is
// what the save and reopen must preserve. Row numbers from the start are used until the document
// closes and are looked up again afterwards.
TEST_F(TimelineLayersStoryTest, a_peg_and_its_drawing_are_shown_hidden_selected_renamed_saved_and_reopened)
{
    MakePegAndDrawing();

    // The rows: E right under P, indented one step; P's key blocks at 0
    // and 10; E's exposure box over 0-5.
    const int p = Row("P");
    const int e = Row("E");
    ASSERT_GE(p, 0);
    ASSERT_EQ(e, p + 1);
    EXPECT_EQ(List().GetLayer(e)->GetDepth(), List().GetLayer(p)->GetDepth() + 1);
    QImage layers = GrabLayers();
    ASSERT_GE(IconLeft(layers, p), 0);
    EXPECT_EQ(IconLeft(layers, e) - IconLeft(layers, p), 20) << "E is indented 20 pixels";
    EXPECT_EQ(KeyBlocks(p), (std::vector<int>{0, 10}));
    {
        const QImage tracks = GrabTracks();
        const int cw = Cw();
        const int y = TracksTop(e) + 4;
        // The colour at frame 3 stands for the box. It is first shown to differ from frame 7,
        // which has no exposure, because otherwise the loop over frames 0 to 5 would also pass on
        // a row with no box at all.
        const QRgb box = tracks.pixel(3 * cw + 5, y);
        EXPECT_NE(box, tracks.pixel(7 * cw + 5, y)) << "the exposure box is not the row's fill";
        for (int f = 0; f < 6; ++f)
            EXPECT_EQ(tracks.pixel(f * cw + 5, y), box) << "frame " << f << " is in the box";
        EXPECT_NE(tracks.pixel(6 * cw + 5, y), box) << "frame 6 is past it";
    }

    // E's eye hides its level, and Undo shows it again.
    const int eNode = Order().GetIdxFromLevelId(Level("E")->GetLevelId());
    ASSERT_TRUE(Order().IsSceneVisible(eNode));
    const QImage shownEye = Eye(layers, e);
    QTest::mouseClick(Layers(), Qt::LeftButton, Qt::NoModifier, QPoint(16, LayersTop(e) + 9));
    Settle();
    EXPECT_FALSE(Order().IsSceneVisible(eNode)) << "E's level is hidden";
    EXPECT_NE(Eye(GrabLayers(), e), shownEye) << "the eye picture changed";
    Trigger("editUndo");
    Settle();
    EXPECT_TRUE(Order().IsSceneVisible(eNode));
    EXPECT_EQ(Eye(GrabLayers(), e), shownEye);

    // A click on E's row makes it the scene's current level; the Frames
    // menu steps to P and back.
    QTest::mouseClick(Layers(), Qt::LeftButton, Qt::NoModifier, QPoint(150, LayersTop(e) + 9));
    Settle();
    AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
    EXPECT_EQ(cells.GetCurrentLevelPtr(), Level("E"));
    // There is no Settle between the command and the check, so the current level has to change
    // before Trigger returns.
    Trigger("globalPrevLevel");
    EXPECT_EQ(cells.GetCurrentLevelPtr(), Level("P"));
    Trigger("globalNextLevel");
    EXPECT_EQ(cells.GetCurrentLevelPtr(), Level("E"));

    // A double-click on E's name renames it, in one undo step.
    const std::size_t beforeRename = UndoCount();
    QTest::mouseDClick(Layers(), Qt::LeftButton, Qt::NoModifier, QPoint(150, LayersTop(e) + 9));
    Settle();
    // Qt reports no focus widget when none of the application's windows is active, which can
    // happen in an automated run. The fallback then takes a visible line edit inside the layers
    // pane.
    QLineEdit* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    if (!edit)
        for (QLineEdit* candidate : Layers()->findChildren<QLineEdit*>())
            if (candidate->isVisible())
                edit = candidate;
    ASSERT_NE(edit, nullptr) << "the rename field opened";
    // Selecting the text first makes the typed name replace the old one instead of being added to
    // it.
    edit->selectAll();
    QTest::keyClicks(edit, "Hero");
    QTest::keyClick(edit, Qt::Key_Return);
    Settle();
    ASSERT_NE(Level("Hero"), nullptr);
    EXPECT_EQ(Level("E"), nullptr);
    EXPECT_EQ(UndoCount(), beforeRename + 1);

    // Saved, closed and opened again: P with its keys, Hero under it.
    DB_FileIO::setIdentityFile(UT_String(CVN_SOURCE_ROOT "/Resources/signing/default_identity.hex"));
    DB_FileIO::setCertificate(DB_FileIO::demoCertificate().c_str());
    GUT_AdvancedProgress::SetClosingDelay(0);
    CvnTestTemp temp;
    const QString saveTo = temp.file("Layers");
    // The script answers with a path that has no extension. The save adds it and makes a
    // directory, so a path ending in Layers gives Layers.qvpd, and the project file to open again
    // is Layers.qvp inside it.
    GUT_FileDialog::SetSaveAsScript(
        [&](const PL_FileSpec&, const UT_String&, const UT_String&) { return PL_FileSpec(UT_String(saveTo)); });
    Trigger("fileSave");
    Settle();
    const QString package = saveTo + ".qvpd";
    ASSERT_TRUE(QFileInfo(package).isDir());
    Trigger("fileClose");
    Settle();
    // processEvents does not deliver deferred deletions when called outside a running event loop,
    // so objects released with deleteLater would survive Settle. Sending these events explicitly
    // finishes the close before the project is opened again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(App()->GetWorkingDocument(), nullptr);
    GUT_FileDialog::SetDialogScript(
        [&](const GUT_FileDialog::DialogRequest&) { return std::vector<UT_String>{UT_String(package + "/Layers.qvp")}; });
    Trigger("fileOpen");
    Settle();
    ASSERT_NE(App()->GetWorkingDocument(), nullptr);
    // The timeline is shown and updated again for the reopened document. The checks below go
    // through fresh lookups, so they read the loaded scene and not the one that was closed.
    shell_timeline::Show(App(), [this](const char* id) { Trigger(id); });
    List().Update();
    Settle();
    const int p2 = Row("P");
    ASSERT_GE(p2, 0);
    EXPECT_EQ(Row("Hero"), p2 + 1);
    EXPECT_EQ(List().GetLayer(p2 + 1)->GetName(), UT_String("Hero"));
    EXPECT_EQ(FirstKey(), 0);
    EXPECT_EQ(KeyBlocks(p2), (std::vector<int>{0, 10}));
}

// The bar is grabbed at frame 5, between its keys, and dropped at frame 8. The shift of 3 moves
// the first key from 0 to 3 and the last from 10 to 13, with the length unchanged.
TEST_F(TimelineLayersStoryTest, dragging_a_peg_bar_moves_its_keys_in_one_undo_step)
{
    MakePegAndDrawing();
    const int p = Row("P");
    ASSERT_GE(p, 0);
    EXPECT_EQ(KeyBlocks(p), (std::vector<int>{0, 10}));
    QTest::mouseClick(Layers(), Qt::LeftButton, Qt::NoModifier, QPoint(150, LayersTop(p) + 9));
    Settle();
    ASSERT_TRUE(List().GetSelection().IsLayerIncluded(p));
    // Counted after the selecting click, so that the difference measured later belongs to the drag
    // alone.
    const std::size_t steps = UndoCount();
    {
        const int cw = Cw();
        const int y = TracksTop(p) + 9;
        // Must exist before the press, because the mouse move below starts the drag and these
        // points are then played as its path. No release is sent, since the drop ends the gesture.
        CvnScriptedDrags drags(Tracks(), {QPoint(6 * cw + 4, y), QPoint(7 * cw + 4, y), QPoint(8 * cw + 4, y)});
        shell_view::Mouse(Tracks(), QEvent::MouseButtonPress, QPoint(5 * cw + 4, y), Qt::LeftButton);
        shell_view::Mouse(Tracks(), QEvent::MouseMove, QPoint(6 * cw + 4, y), Qt::LeftButton);
        ASSERT_EQ(drags.GetRecord().runs, 1) << "the grab became a drag";
        ASSERT_TRUE(drags.GetRecord().dropped) << "the tracks took the drop of their own bar";
    }
    Settle();
    EXPECT_EQ(FirstKey(), 3);
    EXPECT_EQ(UndoCount(), steps + 1);
    List().Update();
    EXPECT_EQ(KeyBlocks(p), (std::vector<int>{3, 13})) << "the key blocks moved";
    Trigger("editUndo");
    Settle();
    EXPECT_EQ(FirstKey(), 0);
    EXPECT_EQ(KeyBlocks(p), (std::vector<int>{0, 10}));
    Trigger("editRedo");
    Settle();
    EXPECT_EQ(FirstKey(), 3);

}

// The scene has 32 levels, which at 19 pixels each need 608 pixels, so there is room to scroll.
// Both panes are checked each time because they must stay lined up row for row.
TEST_F(TimelineLayersStoryTest, the_timeline_scrolls_its_rows_to_the_current_level)
{
    std::string levels = "peg G: rot 0=0\n"
                         "vector Inside < G: A\n";
    for (int i = 0; i < 30; ++i)
        levels += "vector L" + std::to_string(i) + ": A\n";
    // The levels come while the window shows: their rows are made when the
    // views next paint, and the views then scroll over all of them.
    shell_timeline::Show(App(), [this](const char* id) { Trigger(id); });
    Settle();
    SceneTests::AddToProject(*Project(), levels);
    Project()->GetDopeSheetNotifProxy()->NotifyCompositionOrder(
        nullptr, AS_DopeSheetUpdateData::eCompositionOrderChanged, Scene());
    // The pictures are thrown away; the calls are made for the painting they force.
    shell_timeline::Pane(Timeline().GetLayersView())->grab();
    shell_timeline::Pane(Timeline().GetTracksView())->grab();
    Settle();
    TL_LayersView& layers = Timeline().GetLayersView();
    TL_TracksView& tracks = Timeline().GetTracksView();
    AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
    // Sets the current level through the shared cell iterator instead of a click, so it also works
    // for a level that has no visible row.
    auto makeCurrent = [&](const char* name) {
        cells.SetCurrentPos(0, Order().GetVisIdxFromLevelId(AS_COVisIdx::eGroup1, Level(name)->GetLevelId()));
    };
    ASSERT_EQ(layers.GetYScrollPosition(), 0);

    makeCurrent("L12");
    List().CenterOnSelectedLevel();
    ASSERT_GT(Row("L12"), 0);
    // The offset is a whole number of rows: a level in row 14, for example, would give 14 * 19 =
    // 266.
    EXPECT_EQ(layers.GetYScrollPosition(), Row("L12") * kRow) << "the current level's row at the top";
    EXPECT_EQ(tracks.GetYScrollPosition(), Row("L12") * kRow);

    // Under a collapsed peg, the peg's row comes to the top.
    Order().SetCollapsed(Order().GetIdxFromLevelId(Level("G")->GetLevelId()), true);
    List().MarkForUpdate(true);
    List().Update();
    ASSERT_EQ(Row("Inside"), -1);
    makeCurrent("Inside");
    List().CenterOnSelectedLevel();
    EXPECT_EQ(layers.GetYScrollPosition(), Row("G") * kRow);
    EXPECT_EQ(tracks.GetYScrollPosition(), Row("G") * kRow);
}

// Three gestures run on one scene. The first and last are undone, and the row numbers of E and Q
// are read only after the first undo has been shown in the list.
TEST_F(TimelineLayersStoryTest, an_end_edge_pulled_a_rubber_band_and_a_row_dropped_onto_a_peg)
{
    MakePegAndDrawing();
    SceneTests::AddToProject(*Project(), "vector Q: B B B\n");
    Project()->GetDopeSheetNotifProxy()->NotifyCompositionOrder(
        nullptr, AS_DopeSheetUpdateData::eCompositionOrderChanged, Scene());
    Settle();
    List().Update();
    Settle();
    const int cw = Cw();
    UT_UndoRedoManager& undo = *Project()->GetUndoRedoManager();

    // The peg's bar pulled by its end edge from frame 10 to frame 14: its
    // keys stretch over 15 frames, in one step.
    const int p = Row("P");
    ASSERT_GE(p, 0);
    QTest::mouseClick(Layers(), Qt::LeftButton, Qt::NoModifier, QPoint(150, LayersTop(p) + 9));
    Settle();
    ASSERT_EQ(Peg()->GetKeyframeDuration(), 11);
    std::size_t steps = UndoCount();
    const int y = TracksTop(p) + 9;
    // An 11-frame bar starting at 0 ends at 11 * cw, so the press lands on its last pixel. With
    // cells 10 wide the pointer goes from 109 through 129 to 149, the last pixel of frame 14,
    // which makes 15 frames. The stop on the way must not add an undo step of its own.
    shell_view::Mouse(Tracks(), QEvent::MouseButtonPress, QPoint(11 * cw - 1, y), Qt::LeftButton);
    shell_view::Mouse(Tracks(), QEvent::MouseMove, QPoint(13 * cw - 1, y), Qt::LeftButton);
    shell_view::Mouse(Tracks(), QEvent::MouseMove, QPoint(15 * cw - 1, y), Qt::LeftButton);
    shell_view::Mouse(Tracks(), QEvent::MouseButtonRelease, QPoint(15 * cw - 1, y), Qt::NoButton);
    Settle();
    EXPECT_EQ(Peg()->GetKeyframeDuration(), 15);
    EXPECT_EQ(UndoCount(), steps + 1);
    Trigger("editUndo");
    Settle();
    EXPECT_EQ(Peg()->GetKeyframeDuration(), 11) << "undone";

    // A rubber band over frames 1-3 of E and Q: the scene's cells select
    // that block, and the others hear a selection change, then a move.
    List().Update();
    Settle();
    const int e = Row("E"), q = Row("Q");
    ASSERT_GE(e, 0);
    ASSERT_GT(q, e);
    // Starts listening before the press, so that no notice from the gesture is missed.
    SceneTests::CellIteratorRecorder heard;
    // Half a cell is added so that the pointer is in the middle of a frame, clear of the cell
    // borders: with cells 10 wide, x = 15 is frame 1 and x = 35 is frame 3.
    shell_view::Mouse(Tracks(), QEvent::MouseButtonPress, QPoint(1 * cw + cw / 2, TracksTop(e) + 9), Qt::LeftButton);
    shell_view::Mouse(Tracks(), QEvent::MouseMove, QPoint(2 * cw + cw / 2, TracksTop(q) + 9), Qt::LeftButton);
    shell_view::Mouse(Tracks(), QEvent::MouseMove, QPoint(3 * cw + cw / 2, TracksTop(q) + 9), Qt::LeftButton);
    shell_view::Mouse(Tracks(), QEvent::MouseButtonRelease, QPoint(3 * cw + cw / 2, TracksTop(q) + 9),
                      Qt::NoButton);
    Settle();
    AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
    EXPECT_EQ(cells.GetTopFrame(), 1);
    EXPECT_EQ(cells.GetBottomFrame(), 3);
    // The cell iterator identifies levels by their visible index in the composition order, not by
    // timeline row, so each level's id is converted first.
    const AS_COVisIdx eColumn = Order().GetVisIdxFromLevelId(AS_COVisIdx::eGroup1, Level("E")->GetLevelId());
    const AS_COVisIdx qColumn = Order().GetVisIdxFromLevelId(AS_COVisIdx::eGroup1, Level("Q")->GetLevelId());
    EXPECT_TRUE(cells.IsLevelSelected(eColumn));
    EXPECT_TRUE(cells.IsLevelSelected(qColumn));
    // Guards the index below, which would wrap around with fewer than two notices. The last two
    // are the ones compared, because earlier mouse moves may have sent notices too.
    ASSERT_GE(heard.Seen().size(), 2u);
    EXPECT_EQ(heard.Seen()[heard.Seen().size() - 2].state, AS_CellIteratorObserverData::eSelectionChanged);
    EXPECT_EQ(heard.Seen().back().state, AS_CellIteratorObserverData::ePositionMoved);

    // Q's row dragged onto P's row in the layers view: Q goes under P, in
    // one "Move" step.
    QTest::mouseClick(Layers(), Qt::LeftButton, Qt::NoModifier, QPoint(150, LayersTop(q) + 9));
    Settle();
    steps = UndoCount();
    {
        // The path ends on the middle of P's row, 9 pixels down out of 19, and a drop there makes
        // Q a child of P.
        CvnScriptedDrags drags(Layers(), {QPoint(150, LayersTop(q) + 5), QPoint(150, LayersTop(p) + 9),
                                          QPoint(152, LayersTop(p) + 9)});
        shell_view::Mouse(Layers(), QEvent::MouseButtonPress, QPoint(150, LayersTop(q) + 9), Qt::LeftButton);
        // The two moves lie 7 and then 15 pixels above the press, the second already in the row
        // above. A count of exactly one run shows that the second move did not start another drag.
        shell_view::Mouse(Layers(), QEvent::MouseMove, QPoint(150, LayersTop(q) + 2), Qt::LeftButton);
        shell_view::Mouse(Layers(), QEvent::MouseMove, QPoint(150, LayersTop(q) - 6), Qt::LeftButton);
        ASSERT_EQ(drags.GetRecord().runs, 1) << "the press became a drag";
        EXPECT_TRUE(drags.GetRecord().dropped);
    }
    Settle();
    const int qNode = Order().GetIdxFromLevelId(Level("Q")->GetLevelId());
    // The parent is given as an index in the composition order, with -1 for a level at the top.
    // The node of Q is fetched just for the failure message.
    const int parent = Order().GetParentIdxOfLevel(Level("Q")->GetLevelId());
    EXPECT_EQ(parent, Order().GetIdxFromLevelId(Level("P")->GetLevelId())) << "Q is under P (node " << qNode << ")";
    EXPECT_EQ(UndoCount(), steps + 1) << "one step";
    EXPECT_EQ(undo.GetUndoLabel().utf8(), "Move");
    Trigger("editUndo");
    Settle();
    EXPECT_EQ(Order().GetParentIdxOfLevel(Level("Q")->GetLevelId()), -1) << "back at the top level";
}

// The row text and the level's name differ here: the row shows "Annotation-E" while the level is
// still found as "E". An edit must start from the level's name and write back to it.
TEST_F(TimelineLayersStoryTest, renaming_an_annotation_row_in_place_keeps_the_annotation_prefix_out_of_the_name)
{
    MakePegAndDrawing();
    // The command works on the current level, so E has to be clicked before its enabled state is
    // checked.
    QTest::mouseClick(Layers(), Qt::LeftButton, Qt::NoModifier, QPoint(150, LayersTop(Row("E")) + 9));
    Settle();
    ASSERT_TRUE(Enabled("setAsNoteLevel"));
    Trigger("setAsNoteLevel");
    List().Update(true);
    Settle();
    const int e = Row("E");
    ASSERT_GE(e, 0);
    ASSERT_EQ(List().GetLayer(e)->GetName().utf8(), "Annotation-E") << "the row shows the decoration";

    // Double-click the name, End, " 2", Return: a user adding to the name.
    QTest::mouseClick(Layers(), Qt::LeftButton, Qt::NoModifier, QPoint(150, LayersTop(e) + 9));
    QTest::mouseDClick(Layers(), Qt::LeftButton, Qt::NoModifier, QPoint(150, LayersTop(e) + 9));
    Settle();
    QLineEdit* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    if (!edit)
        for (QLineEdit* candidate : Layers()->findChildren<QLineEdit*>())
            if (candidate->isVisible())
                edit = candidate;
    ASSERT_NE(edit, nullptr) << "the rename field opened";
    EXPECT_EQ(edit->text().toStdString(), "E") << "the field holds the element's own name";
    // End drops any selection and puts the cursor after the text, so the typed characters are
    // added: "E" becomes "E 2". Had the field opened with the row text, the same keys would have
    // stored "Annotation-E 2", which the last check rules out.
    QTest::keyClick(edit, Qt::Key_End);
    QTest::keyClicks(edit, " 2");
    QTest::keyClick(edit, Qt::Key_Return);
    Settle();
    EXPECT_NE(Level("E 2"), nullptr);
    EXPECT_EQ(Level("Annotation-E 2"), nullptr);
}
