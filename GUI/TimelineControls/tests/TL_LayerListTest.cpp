/*
 * Checks layer lists, layers and tracks without any window, through a fake list whose rows are
 * minimal layers. The list tests go through base class calls such as SetFramesSelection, which
 * read rows with GetLayer and hand results back through SetSelection, so the fake's stored
 * selection shows what the base class worked out. The layer tests drive the drag previews and read
 * the ghost they leave behind. The track tests cover symbols, exposure and the background colour,
 * whose default is shared by the whole class and so has to be put back after use.
 */
#include "GUI/TimelineControls/TL_Layer.h"
#include "GUI/TimelineControls/TL_LayerList.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace {

// A layer with just enough overrides to be created. Start and length set its bar, so
// PlainLayer(10, 8) covers frames 10 to 17, and the cells flag decides whether a rectangle
// selection may pass through the row.
class PlainLayer : public TL_Layer
{
public:
    PlainLayer(int start, int length, bool cells = true)
        : TL_Layer(nullptr, UT_String("row"), 1, true, false, false, true, start, length, 0, 0x0094DD, false, 0,
                   UT_String(), false, false, false)
        , m_cells(cells)
    {}
    TL_Bitmap* GetLayerImage() const override { return nullptr; }
    int GetLayerType() const override { return 3; }
    bool CanBeParent() const override { return false; }
    bool CanBeChildOf(TL_Layer*) const override { return true; }
    bool CanBeChild() const override { return true; }
    bool DoCellsSelection() const override { return m_cells; }

private:
    // Fixed at construction; false makes DoCellsSelection refuse, which ends the walk of
    // SetFramesSelection at this row.
    bool m_cells;
};

// Only what the list's own defaults call does anything.
class FakeLayerList : public TL_LayerList
{
public:
    // Owns the rows. The list hands out raw pointers into it, so a row must stay here as long as a
    // test or the list uses it.
    std::vector<std::unique_ptr<PlainLayer>> rows;
    TL_Selection selection;
    // Counts stores, so a test can tell one final SetSelection from one call per row.
    int setSelectionCalls = 0;

    void MarkForUpdate(bool) override {}
    void Update(bool) override {}
    int GetNumberOfLayers() const override { return int(rows.size()); }
    TL_Layer* GetLayer(int row) override
    {
        // Out-of-range rows, including -1 and any row of an empty list, answer null instead of
        // reading past the vector.
        return row >= 0 && row < int(rows.size()) ? rows[std::size_t(row)].get() : nullptr;
    }
    void CenterOnSelectedLevel() override {}
    TL_Selection GetSelection() const override { return selection; }
    void SetSelection(const TL_Selection& s) override
    {
        // Stores without notifying anyone, so any listener call seen by a test comes from the base
        // class and not from this override.
        selection = s;
        ++setSelectionCalls;
    }
    bool ChildIsSelected(int) const override { return false; }
    void SetSelectionWithChilds(const TL_Selection&) override {}
    void MoveSelectionOnLayer(int, bool, bool) override {}
    bool TestMoveSelectionOnLayer(int, bool, bool) const override { return false; }
    void DragSelectionBars(int, int, Flags) override {}
    void DropSelectionBars(int, int, Flags) override {}
    bool CanDragSelectionBars(Flags) const override { return false; }
    void DragStretchSelectionFromEnd(int, Flags, bool) override {}
    void DragStretchSelectionFromStart(int, Flags, bool) override {}
    void DropStretchSelectionFromEnd(int, Flags, bool) override {}
    void DropStretchSelectionFromStart(int, Flags, bool) override {}
    void DragHandle(int, Flags) override {}
    void DropHandle(int, Flags) override {}
    bool CanStretchSelectionFromStart() const override { return false; }
    bool CanStretchSelectionFromEnd() const override { return false; }
    void DetachSelection() override {}
    void DeleteSelection() override {}
    bool IsSelectionCanBeDeleted() const override { return false; }
    void CollapseLayer(int) override {}
    void ExpandLayer(int) override {}
    void ShowChildElements(int, bool) override {}
    void RenameSelection() override {}
    void DeleteSelectionContent(bool) override {}
    void ShowAll(bool) override {}
    bool TestHidedLayer() const override { return false; }
    bool IsSelectionComplete() const override { return true; }
    int GetEffectiveStartFrame() const override { return 0; }
    int GetEffectiveNumberOfFrames(bool) const override { return 0; }
    int GetNumberOfFrames(bool) const override { return 0; }
    int GetSelectionStartFrame() const override { return 0; }
    int GetSelectionNumberOfFrames() const override { return 0; }
    void UpdateLayerShowState(int) override {}
    TL_DragObject* CreateSelectionDragObject(bool, bool, bool) override { return nullptr; }
    bool TestExternalMoveOnLayer(TL_DragObject&, DD_DropMode&, int, Flags, bool, bool) const override
    {
        return false;
    }
    bool TestExternalMoveOnTrack(TL_DragObject&, DD_DropMode&, int, Flags, int, bool) const override
    {
        return false;
    }
    void ExternalMoveOnLayer(TL_DragObject&, DD_DropMode&, int, Flags, bool, bool) override {}
    void ExternalMoveOnTrack(TL_DragObject&, DD_DropMode&, int, Flags, int, int, bool) override {}
    void ClearExternalMoveOnLayer() override {}
    int GetDragObjectNumberOfLayers(TL_DragObject&) const override { return 0; }
    int GetDragObjectNumberOfFrames(TL_DragObject&) const override { return 0; }
    void FillMenuForLayerSelection(TL_Menu&) override {}
    void FillMenuForTrackSelection(TL_Menu&) override {}
    bool ExecuteMenuCommand(int, TL_BasicWindow&) override { return false; }
    void FillTracksViewMenu(TL_Menu&) override {}
    int GetMaxNumberOfFrames() const override { return 16000; }
    int GetMaxNumberOfLayers() const override { return 10000; }
    void SetSoloMode(bool) override {}
    bool IsInSoloMode() const override { return false; }
    void AddPegElement() override {}
    void AddPegReparent() override {}
    void AddElement() override {}
    void AddVectorElement(bool) override {}
    int GetNumberOfScenes() const override { return 1; }
    UT_String GetSceneName(int) const override { return UT_String("Top"); }
    int GetCurrentScene() const override { return 0; }
    void SetCurrentScene(int) override {}
};

// Lists the selected rows in the order the selection yields them, which the tests compare as well
// as the contents. GetNextLayer takes no argument, so the selection itself keeps the place of the
// walk; working on a copy leaves the caller's selection where it was. The end is marked by -1, and
// an empty selection gives an empty vector.
std::vector<int> Rows(TL_Selection s)
{
    std::vector<int> out;
    for (int row = s.GetFirstLayer(); row != -1; row = s.GetNextLayer())
        out.push_back(row);
    return out;
}

// Remembers the last call and how many there were. The sender matters because a list notifies
// through two different notifiers.
struct CountingListener : TL_Listener
{
    void OnNotified(TL_Notifier* sender, int code) override
    {
        ++calls;
        lastSender = sender;
        lastCode = code;
    }
    int calls = 0;
    TL_Notifier* lastSender = nullptr;
    // Starts at -1 so that a received code 0 differs from never having been called.
    int lastCode = -1;
};

// At namespace scope, so the preview lambdas below can use it without capturing anything.
const PL_Keyboard::Flags kNoKeysOnRows(false);

} // namespace

// The corners are given as row 5, frame 10 and row 2, frame 3, both backwards. Rows are taken from
// the first corner towards the second, while the frames are put in ascending order: 3 to 10
// inclusive is a start of 3 and 8 cells.
TEST(TL_LayerList, a_rectangle_walks_from_the_first_corner_and_stops_at_a_row_without_cells)
{
    struct Row
    {
        const char* name;
        int rowWithoutCells;
        std::vector<int> selected;
    };
    // A row without cells is left out together with all rows after it in the walk. With row 3
    // refusing, the walk takes 5 and 4, and row 2 is missing although it has cells itself.
    const Row cases[] = {
        {"every row does cell selection", -1, {5, 4, 3, 2}},
        {"row 3 ends the walk", 3, {5, 4}},
        {"the first row ends it at once", 5, {}},
        {"a row outside the rectangle changes nothing", 1, {5, 4, 3, 2}},
    };
    for (const Row& c : cases) {
        FakeLayerList list;
        // Seven rows leave 0, 1 and 6 outside the rectangle, so a walk that runs too far would
        // show up in the result.
        for (int i = 0; i < 7; ++i)
            list.rows.push_back(std::make_unique<PlainLayer>(0, 20, i != c.rowWithoutCells));
        CountingListener listener;
        list.AddSelectionListener(listener);

        list.SetFramesSelection(5, 10, 2, 3);
        // Holds for the empty result too: a walk that ends at once still stores its empty
        // selection, once.
        EXPECT_EQ(list.setSelectionCalls, 1) << c.name;
        EXPECT_EQ(Rows(list.selection), c.selected) << c.name;
        for (int row : c.selected) {
            // GetCells answers for the row the selection stands on, so GotoLayer has to succeed
            // before the cells are read.
            ASSERT_TRUE(list.selection.GotoLayer(row)) << c.name;
            EXPECT_EQ(list.selection.GetCells().GetStartCell(), 3) << c.name;
            EXPECT_EQ(list.selection.GetCells().GetNumberOfCells(), 8) << c.name;
        }
        // Silent until the caller asks.
        EXPECT_EQ(listener.calls, 0) << c.name;
    }
}

// A list is a notifier itself and also holds a second one for selection changes. Listeners of one
// are not called by the other, and the sender they receive tells which of the two spoke.
TEST(TL_LayerList, selection_listeners_hear_the_selection_notifier_with_code_0)
{
    FakeLayerList list;
    CountingListener selectionListener, listListener;
    list.AddSelectionListener(selectionListener);
    list.AddListener(listListener);
    list.NotifySelectionListeners();
    EXPECT_EQ(selectionListener.calls, 1);
    EXPECT_EQ(selectionListener.lastSender, list.GetSelectionNotifier());
    EXPECT_EQ(selectionListener.lastCode, 0);
    EXPECT_EQ(listListener.calls, 0);

    // The reverse direction: the list's own listeners get the list as sender, not its selection
    // notifier.
    list.NotifyListeners(0);
    EXPECT_EQ(listListener.lastSender, &list);
    EXPECT_NE(listListener.lastSender, list.GetSelectionNotifier());
}

// Rows are matched by identity, since all three have the same start and length and yet row 2 is
// found as 2. A layer that is not in the list gives -1, as does any layer in an empty list.
TEST(TL_LayerList, rows_are_found_by_object_and_ghosts_cancel_on_selected_rows)
{
    FakeLayerList list;
    for (int i = 0; i < 3; ++i)
        list.rows.push_back(std::make_unique<PlainLayer>(10, 5));
    const PlainLayer stranger(0, 1);
    EXPECT_EQ(list.GetIndexForLayer(*list.rows[2]), 2);
    EXPECT_EQ(list.GetIndexForLayer(stranger), -1);
    EXPECT_EQ(FakeLayerList().GetIndexForLayer(stranger), -1);

    // Every row gets a ghost first, so the one left on the unselected row 1 proves that cancelling
    // goes by the selection.
    for (auto& row : list.rows)
        row->DragHandle(4, kNoKeysOnRows);
    TL_Selection selection;
    selection.AddLayer(2);
    selection.AddLayer(0);
    list.SetSelection(selection);
    list.CancelGhostSelection();
    EXPECT_FALSE(list.rows[0]->HasGhost());
    EXPECT_TRUE(list.rows[1]->HasGhost());
    EXPECT_FALSE(list.rows[2]->HasGhost());
}

// Each preview runs on a fresh layer with frames 10 to 17, because a ghost stays on the layer
// until it is cancelled. The first and last frames in the table are both inclusive, so the length
// is last - first + 1.
TEST(TL_Layer, ghosts_cover_the_frames_of_each_preview)
{
    struct Row
    {
        const char* name;
        std::function<void(TL_Layer&)> preview;
        int first, last;
        unsigned long color;
    };
    // How the frames come about: a handle at 4 ends at 10 + 4 = 14; a start edge at -3 counts back
    // from the last frame, 14 - 3 = 11; an end edge at 6 ends at 10 + 6 = 16. A bar grabbed 2
    // frames in and held over 30 starts at 30 - 2 = 28 and keeps its 8 frames, to 35. With a cell
    // run of 3 the run's length counts, not the bar's: 30 to 32.
    const Row cases[] = {
        {"a handle at 4 on a bar from 10", [](TL_Layer& l) { l.DragHandle(4, kNoKeysOnRows); }, 10, 14, 0x800000},
        {"a start edge pulled 3 frames before the end of 10..14",
         [](TL_Layer& l) { l.DragStretchBarFromStart(-3, kNoKeysOnRows, 10, 5); }, 11, 14, 0x0094DD},
        {"an end edge over a span of 6 from 10", [](TL_Layer& l) { l.DragStretchBarFromEnd(6, kNoKeysOnRows, 10); }, 10,
         16, 0x0094DD},
        {"a bar without cells moves whole", [](TL_Layer& l) { l.DragBar(2, 30, TL_CellsSelection(), kNoKeysOnRows); }, 28,
         35, 0x0094DD},
        {"a cell run moves as long as it is",
         [](TL_Layer& l) { l.DragBar(0, 30, TL_CellsSelection(12, 3), kNoKeysOnRows); }, 30, 32, 0x0094DD},
        {"an overwrite preview", [](TL_Layer& l) { l.DragOverwrite(40, 2); }, 40, 41, 0x0094DD},
    };
    for (const Row& c : cases) {
        PlainLayer layer(10, 8);
        c.preview(layer);
        EXPECT_EQ(layer.GetGhostStartFrame(), c.first) << c.name;
        EXPECT_EQ(layer.GetGhostStartFrame() + layer.GetGhostNumberOfFrames() - 1, c.last) << c.name;
        EXPECT_EQ(layer.GetGhostColor(), c.color) << c.name;
        // The bar's own last frame, 10 + 8 - 1; a preview leaves the bar itself unchanged.
        EXPECT_EQ(layer.GetMaximumFrame(false), 17) << c.name;
        // With ghosts counted, the larger end wins: the handle's ghost ends at 14 and leaves 17,
        // the moved bar's raises it to 35.
        EXPECT_EQ(layer.GetMaximumFrame(true), std::max(17, c.last)) << c.name;
        layer.CancelGhostSelection();
        EXPECT_FALSE(layer.HasGhost()) << c.name;
        // Without a ghost the start reads 0, which is a valid frame too, so HasGhost is what tells
        // the two apart.
        EXPECT_EQ(layer.GetGhostStartFrame(), 0) << c.name;
    }
}

// Collapse state 0 means no children and 1 an expanded parent. The child element state goes 1, 0,
// 2 here, so it has three values and cannot be treated as a bool.
TEST(TL_Layer, collapse_states_follow_children_and_the_switches)
{
    PlainLayer layer(0, 1);
    EXPECT_EQ(layer.GetCollapseState(), 0);
    EXPECT_FALSE(layer.HasChild());
    EXPECT_EQ(layer.GetShowChildElementsState(), 1);
    EXPECT_EQ(layer.GetLineMode(), TL_Layer::NoLine);
    layer.SetHasChildsAndCollapsed(true, true, false, true);
    EXPECT_TRUE(layer.IsCollapsed());
    EXPECT_EQ(layer.GetShowChildElementsState(), 0);
    layer.SetCollapsed(false);
    EXPECT_EQ(layer.GetCollapseState(), 1);
    EXPECT_TRUE(layer.HasChild());
    layer.SetShowChildElements(false);
    EXPECT_EQ(layer.GetShowChildElementsState(), 2);
    EXPECT_EQ(TL_Layer::GetLayerHeight(), 19);
    EXPECT_EQ(TL_Layer::GetLayerIndent(), 20);
}

// Symbols are indexed from the start of the track, not by timeline frame: index 2 is the last of
// the three frames that start at 4.
TEST(TL_Track, a_new_length_clears_symbols_and_boxes)
{
    // These addresses lead to no object. The track may store, compare and return them, but must
    // never dereference them.
    auto* symbol = reinterpret_cast<TL_FrameSymbol*>(std::uintptr_t(0x10));
    auto* exposure = reinterpret_cast<TL_ExposureSymbol*>(std::uintptr_t(0x20));
    TL_Track track(4, 3, 0x112233, false, 0);
    EXPECT_EQ(track.GetExposureStartFrame(), 4);
    EXPECT_EQ(track.GetExposureNumberOfFrames(), 3);
    track.SetFrameSymbol(2, symbol);
    track.SetExposureSymbol(0, exposure);
    track.AddBackgroundBox(4, 2);
    EXPECT_EQ(track.GetFrameSymbol(2), symbol);

    // The new length clears every symbol and box, and with false the exposure keeps its old length
    // of 3. Passing true to SetStartFrame further down makes the exposure start follow.
    track.SetNumberOfFrames(5, false);
    EXPECT_EQ(track.GetNumberOfFrames(), 5);
    EXPECT_EQ(track.GetExposureNumberOfFrames(), 3);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(track.GetFrameSymbol(i), nullptr);
        EXPECT_EQ(track.GetExposureSymbol(i), nullptr);
    }
    EXPECT_TRUE(track.GetBackgroundBoxes().empty());
    track.SetStartFrame(9, true);
    EXPECT_EQ(track.GetExposureStartFrame(), 9);
}

// Writes 900 frames and reads all of them back, so a symbol that lands on a neighbour or replaces
// an equal one elsewhere is caught. Every seventh frame holds null, which breaks up the runs.
TEST(TL_Track, every_frame_keeps_its_own_symbol_however_many_differ)
{
    // Runs of one symbol, symbols that come back, and more distinct ones
    // than a track usually holds, past a new length too.
    auto symbolNumber = [](int n) { return reinterpret_cast<TL_FrameSymbol*>(std::uintptr_t(0x1000 + 16 * n)); };
    struct Case
    {
        const char* name;
        int distinct;
        int run;
    };
    const Case cases[] = {{"runs of three", 4, 3}, {"each frame another", 300, 1}, {"alternating", 2, 1}};
    for (const Case& c : cases) {
        TL_Track track(0, 900, 0, false, 0);
        // The second pass shifts each symbol by one, so leftovers of the first would show. With
        // runs of three over four symbols, frame 10 gets symbol 10 / 3 = 3 at first and (3 + 1) %
        // 4 = 0 afterwards.
        for (int pass = 0; pass < 2; ++pass) {
            for (int i = 0; i < 900; ++i)
                track.SetFrameSymbol(i, i % 7 == 6 ? nullptr : symbolNumber((i / c.run + pass) % c.distinct));
            for (int i = 0; i < 900; ++i)
                ASSERT_EQ(track.GetFrameSymbol(i), i % 7 == 6 ? nullptr : symbolNumber((i / c.run + pass) % c.distinct))
                    << c.name << " frame " << i << " pass " << pass;
            // Setting the length it already has still clears the track. Frame 5 held a symbol
            // before, since only frames with i % 7 == 6 are null.
            track.SetNumberOfFrames(900, true);
            EXPECT_EQ(track.GetFrameSymbol(5), nullptr) << c.name;
        }
    }
}

// The flag in the constructor decides whether the given colour counts. The plain track passes
// false, so its 0x00FF00 is ignored and it looks up the default at each read, following both
// changes without being touched.
TEST(TL_Track, the_background_follows_the_class_wide_default_until_set)
{
    // The default outlives this test and would leak into others, so it is saved here and restored
    // at the end. The checks between are all EXPECT, which carry on after a failure, so the
    // restore is reached.
    const unsigned long saved = TL_Track::GetDefaultBackgroundColor();
    TL_Track plain(0, 1, 0, false, 0x00FF00);
    TL_Track own(0, 1, 0, true, 0x0000FF);
    TL_Track::SetDefaultBackgroundColor(0xABCDEF);
    EXPECT_EQ(plain.GetBackgroundColor(), 0xABCDEFu);
    EXPECT_EQ(own.GetBackgroundColor(), 0x0000FFu);
    TL_Track::SetDefaultBackgroundColor(0x123456);
    EXPECT_EQ(plain.GetBackgroundColor(), 0x123456u);
    // Drops the track's own colour; from here it reads the current default, not the colour or
    // default it was built with.
    own.ResetBackgroundColor();
    EXPECT_EQ(own.GetBackgroundColor(), 0x123456u);
    plain.SetBackgroundColor(0x000001);
    EXPECT_TRUE(plain.HasBackgroundColor());
    EXPECT_EQ(plain.GetBackgroundColor(), 0x000001u);
    TL_Track::SetDefaultBackgroundColor(saved);
}
