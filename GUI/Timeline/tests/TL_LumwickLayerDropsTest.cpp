// Drops onto the timeline's rows and tracks: what a drag measures, where
// it may land, bars moved in one step, and the drop options.
#include "GUI/Timeline/tests/AdapterFixture.h"

#include "GUI/Timeline/Base/TL_DDDragObject.h"
#include "Platform/Bundle/PLT_Bundle.h"
#include "Service/DragDrop/DD_DragDescriptor.h"
#include "Service/DragDrop/DD_DragObject.h"
#include "Service/DragDrop/Drops/DD_CellDrops.h"
#include "Service/DragDrop/Qt/DD_DropReceiver.h"
#include "Service/Persistence/AS_DopeSheetObserverInterface.h"
#include "Service/Scene/AS_LevelKeyframeInterface.h"
#include "Service/UtilitiesSrv/PL_Keyboard.h"
#include "TestSupport/CvnModal.h"

#include <QDialog>

using namespace AdapterTests;

namespace {

// Level lists of dragged levels, each with its runs of frames.
std::unique_ptr<DD_DragLevelDescriptorList> DraggedLevels(std::vector<DD_DragLevelDescriptor*> levels)
{
    // Levels go in by the order given. The callers make them with new and keep no pointer of their
    // own.
    auto list = std::make_unique<DD_DragLevelDescriptorList>();
    for (DD_DragLevelDescriptor* level : levels)
        list->AddObjectDescriptor(level, true);
    return list;
}

// Gives the same pointer back, so a run can be added right inside the list passed to
// DraggedLevels. It takes a start and a count: 4 and 3 cover frames 4 through 6.
DD_DragLevelDescriptor* WithRun(DD_DragLevelDescriptor* level, long first, long length)
{
    level->AddSequence(first, length);
    return level;
}

class LayerDropsTest : public AdapterTest
{
protected:
    void SetUp() override
    {
        DD_InstallCellDrops();
        // The drop options dialog reads its form from the resources.
        PLT_Bundle::SetResourceFolder(QStringLiteral(CVN_SOURCE_ROOT "/Resources").toStdU16String());
    }
    // Tests a drop beside or onto the row of that name and returns just whether it is accepted;
    // the drop mode is thrown away. Rows are addressed by visible index, so the name is looked up
    // first, and a name with no row is passed on as -1.
    bool OnLayer(const DD_DragObjectDescriptor& descriptor, const char* near, bool onto, bool after,
                 PL_Keyboard::Flags flags = PL_Keyboard::Flags(false))
    {
        TL_DDDragObject drag(descriptor);
        DD_DropMode mode;
        int visible = -1;
        for (int v = 0; v < list->GetNumberOfLayers(); ++v)
            if (Name(v) == near)
                visible = v;
        return list->TestExternalMoveOnLayer(drag, mode, visible, flags, onto, after);
    }
};

} // namespace

TEST_F(LayerDropsTest, a_drag_measures_its_levels_frames_and_first_frame)
{
    Bind("scene Main\nvector Walk: A\n");
    // The runs cover frames 4 to 6 and 2 to 7. The second holds the first, so its length and the
    // span of both agree at 6, and the earliest start is 2 although that level comes second.
    auto levels = DraggedLevels({WithRun(new DD_DragVectorLevelDescriptor(1, true), 4, 3),
                                 WithRun(new DD_DragPegLevelDescriptor(1, true), 2, 6)});
    TL_DDDragObject two(*levels);
    EXPECT_EQ(list->GetDragObjectNumberOfLayers(two), 2);
    EXPECT_EQ(list->GetDragObjectNumberOfFrames(two), 6);
    EXPECT_EQ(list->GetDragObjectFirstFrame(two), 2);

    auto bare = DraggedLevels({new DD_DragVectorLevelDescriptor(1, true)});
    TL_DDDragObject none(*bare);
    EXPECT_EQ(list->GetDragObjectNumberOfFrames(none), 0);
    // The largest 32-bit int, not 0: a drag without runs must not look as if it started at the
    // first frame.
    EXPECT_EQ(list->GetDragObjectFirstFrame(none), 2147483647) << "no sequences";

}

TEST_F(LayerDropsTest, sound_levels_go_between_top_level_rows_only_and_links_never_into_a_template)
{
    Bind("scene Main\nvector Walk: A\npeg Move: rot 0=0\nvector Arm < Move: A\nvector Leg < Move: A\n");
    Rebuild();
    auto sound = DraggedLevels({new DD_DragSoundLevelDescriptor(1, true)});
    auto drawing = DraggedLevels({new DD_DragVectorLevelDescriptor(1, true)});
    DD_DragObjectDescriptorList wrapped;
    // release() gives up the temporary's hold on the inner list, which would otherwise be deleted
    // at the end of this statement while wrapped still refers to it.
    wrapped.AddObjectDescriptor(DraggedLevels({new DD_DragVectorLevelDescriptor(1, true)}).release(), true);
    struct Case {
        const char* name;
        const DD_DragObjectDescriptor* dragged;
        const char* near;
        bool onto;
        bool accepted;
    } cases[] = {
        {"sound between top-level rows", sound.get(), "Walk", false, true},
        {"sound between rows of a group", sound.get(), "Arm", false, false},
        {"sound onto a row", sound.get(), "Move", true, false},
        {"drawing onto a row", drawing.get(), "Move", true, true},
        {"a bare level list inside a group", drawing.get(), "Arm", false, false},
        {"a list of levels inside a group", &wrapped, "Arm", false, true},
    };
    // The last two cases drag the same kind of level to the same place and differ only in the
    // outer list. That wrapping alone decides whether a level may land inside a group.
    for (const Case& c : cases)
        EXPECT_EQ(OnLayer(*c.dragged, c.near, c.onto, true), c.accepted) << c.name;

    // The link key: a link, refused while a template is edited.
    PL_Keyboard::Flags link(int(Qt::AltModifier | Qt::ControlModifier));
    // Made sure of first, since with keys that do not mean a link the refusal further down would
    // prove nothing about links.
    ASSERT_TRUE(link.IsDragLinkKeyPressed());
    TL_DDDragObject drag(*drawing);
    DD_DropMode mode;
    ASSERT_TRUE(list->TestExternalMoveOnLayer(drag, mode, 0, link, false, false));
    EXPECT_TRUE(mode.IsLink());
    EXPECT_FALSE(mode.IsCopy());
    project->SetCurrentDopeSheet(scene, CAnimationSetObj::eTemplateScene);
    // The mode still says link from the accepted test above. The refused call has to overwrite it,
    // or a caller that reads the mode would still see a drop kind.
    EXPECT_FALSE(list->TestExternalMoveOnLayer(drag, mode, 0, link, false, false));
    EXPECT_FALSE(mode.IsDrop()) << "every drop kind stated: none";
}

TEST_F(LayerDropsTest, bars_dragged_five_frames_start_later_with_their_content_in_one_step)
{
    Bind("scene Main\nvector Walk: A A B\nvector Run: C\n");
    Rebuild();
    Select({Node("Walk")});
    // With no cells selected the drag means whole bars, and the drop changes where they start.
    // Selected cells would be moved as cells, which CellMoveTest covers.
    ASSERT_FALSE(list->GetSelection().HasCellSelected());
    auto levels = DraggedLevels({WithRun(new DD_DragVectorLevelDescriptor(1, true), 0, 3)});
    TL_DDDragObject drag(*levels);
    DD_DropMode mode;
    // Dropped at frame 5, five frames from the start: the first A goes from frame 0 to 5 and B
    // from 2 to 7, with five blanks in front. Run has the same kind of content but is not
    // selected, so it stays.
    ExpectSteps(
        [&] { list->ExternalMoveOnTrack(drag, mode, 0, PL_Keyboard::Flags(false), 5, 5, true); }, "Change the Start Frame");
    EXPECT_EQ(SceneTests::CellsOf(*SceneTests::DrawingLevelNamed(*scene, "Walk")), "_ _ _ _ _ A A B");
    EXPECT_EQ(SceneTests::CellsOf(*SceneTests::DrawingLevelNamed(*scene, "Run")), "C") << "not selected";
}

TEST_F(LayerDropsTest, a_bar_dragged_along_its_own_track_is_a_move_on_any_row)
{
    Bind("scene Main\nvector Walk: A A B\npeg Hold: rot 0=0 4=10\n");
    Rebuild();
    int hold = -1;
    for (int v = 0; v < list->GetNumberOfLayers(); ++v)
        if (Name(v) == "Hold")
            hold = v;
    // At row 0 the test could not tell a check of the row under the drag from one that looks at
    // the first row whatever happens.
    ASSERT_GT(hold, 0) << "below the first row";
    Select({Node("Hold")});
    // Five frames from 0 match the peg's keys at 0 and 4, so what is dragged has the extent of the
    // selected bar.
    auto levels = DraggedLevels({WithRun(new DD_DragPegLevelDescriptor(1, true), 0, 5)});
    TL_DDDragObject drag(*levels);
    DD_DropMode mode;
    // Nothing is dropped here. The kind of drop comes back through mode, and with no key held it
    // has to be a move.
    EXPECT_TRUE(list->TestExternalMoveOnTrack(drag, mode, hold, PL_Keyboard::Flags(false), 3, true));
    EXPECT_TRUE(mode.IsMove());
    EXPECT_FALSE(mode.IsCopy());
}

TEST_F(LayerDropsTest, control_asks_the_drop_options_and_a_cancel_drops_nothing)
{
    Bind("scene Main\nvector Walk: A A B\nvector Run: C\n");
    Rebuild();
    Select({Node("Run")});
    auto levels = DraggedLevels({WithRun(new DD_DragVectorLevelDescriptor(1, true), 0, 3)});
    TL_DDDragObject drag(*levels);
    DD_DropMode mode;
    int asked = 0;
    // Queued before the drop, which does not return until its dialog is closed. A modal window of
    // another type would be counted but left unanswered.
    CvnAnswerNextModal([&](QWidget* modal) {
        ++asked;
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
    });
    const std::string before = Model(*project);
    // The Control key of the drop options (Qt calls it Meta).
    PL_Keyboard::Flags control(int(Qt::MetaModifier));
    ASSERT_TRUE(control.IsDragDropSpecialKeyPressed());
    // The drop itself asks, with no test of the track beforehand, so mode goes in as it was made.
    // The step list has to stay empty as well, because a step that changes nothing would escape
    // the model comparison.
    list->ExternalMoveOnTrack(drag, mode, 1, control, 2, 0, false);
    EXPECT_EQ(asked, 1) << "the drop options";
    EXPECT_EQ(Model(*project), before) << "a cancel drops nothing";
    EXPECT_TRUE(project->GetUndoRedoManager()->IsUndoListEmpty());
}

namespace {

// Cells of the adapter's own selection dragged along their track.
class CellMoveTest : public LayerDropsTest
{
protected:
    // Puts the same cells into the list's selection and the global one, as a drag made from the
    // selection needs them to agree. Both ends are inclusive: 0 to 1 is two cells.
    void SelectCells(const char* name, int first, int last)
    {
        const int node = Node(name);
        TL_Selection s;
        s.AddLayer(node, TL_CellsSelection(first, last - first + 1));
        s.SetCurrentSelectedLayer(node);
        list->SetInternalSelection(s);
        const AS_COVisIdx column = order->GetVisIdxFromIdx(AS_COVisIdx::eGroup1, node);
        Global().SetCurrentPos(first, column);
        Global().SetSelection(first, column, last, column);
    }
    int Visible(const char* name)
    {
        for (int v = 0; v < list->GetNumberOfLayers(); ++v)
            if (Name(v) == name)
                return v;
        return -1;
    }
    // The drag of the selection tested over `frame`, then dropped there
    // `delta` frames from where it started.
    void Drag(const char* row, int frame, int delta, PL_Keyboard::Flags keys, DD_DropMode* tested = nullptr)
    {
        // Held until the drop is done: the descriptor read below comes from this object's native
        // drag, and the second drag object is built on that descriptor.
        std::unique_ptr<TL_DragObject> drag(list->CreateSelectionDragObject(false, false, false));
        auto* own = dynamic_cast<TL_DDDragObject*>(drag.get());
        // A failed ASSERT leaves just this method. The calling test goes on and reports its own
        // checks as well.
        ASSERT_TRUE(own && own->GetNativeDragObject());
        // The window sees its own drag through the native object's descriptor.
        const DD_DragObjectDescriptor* descriptor = own->GetNativeDragObject()->GetDragObjectDescriptor();
        ASSERT_NE(descriptor, nullptr);
        TL_DDDragObject seen(*descriptor);
        DD_DropMode mode;
        // The test comes first because it sets the mode that the drop is then given, in the order
        // a real drag goes through them.
        ASSERT_TRUE(list->TestExternalMoveOnTrack(seen, mode, Visible(row), keys, frame, true));
        // Copied before the drop, so the caller sees what was decided while hovering, even if the
        // drop alters the mode.
        if (tested)
            *tested = mode;
        list->ExternalMoveOnTrack(*drag, mode, Visible(row), keys, frame, delta, true);
    }
    std::string Cells(const char* name) const { return SceneTests::CellsOf(*SceneTests::DrawingLevelNamed(*scene, name)); }
};

} // namespace

TEST_F(CellMoveTest, cells_moved_leave_their_place_and_option_copies_a_cell_run)
{
    struct Case {
        const char* name;
        PL_Keyboard::Flags keys;
        bool move;
        const char* after;
    } cases[] = {
        {"without Option: moved", PL_Keyboard::Flags(false), true, "_ _ C _ A B"},
        {"with Option: copied", PL_Keyboard::Flags(int(Qt::AltModifier)), false, "A B C _ A B"},
    };
    // Bound anew for each case, as the move would otherwise leave blanks where the copy expects A
    // and B.
    for (const Case& c : cases) {
        Bind("scene Main\nvector Walk: A B C\nvector Run: D\n");
        Rebuild();
        SelectCells("Walk", 0, 1);
        ASSERT_TRUE(list->GetSelection().HasCellSelected());
        DD_DropMode tested;
        // The cells at 0 and 1 land on 4 and 5, and frame 3 is filled with a blank. Moving blanks
        // the first two frames without closing the gap, so C stays at 2; copying leaves them
        // filled. The step has the same label either way.
        ExpectSteps([&] { Drag("Walk", 4, 4, c.keys, &tested); }, "Insert Files");
        EXPECT_EQ(tested.IsMove(), c.move) << c.name;
        EXPECT_EQ(tested.IsCopy(), !c.move) << c.name;
        EXPECT_EQ(Cells("Walk"), c.after) << c.name;
        EXPECT_EQ(Cells("Run"), "D") << c.name << ": another row";
    }
}

TEST_F(CellMoveTest, a_move_whose_drop_makes_nothing_puts_the_cells_back)
{
    Bind("scene Main\nvector Walk: A B C\n");
    Rebuild();
    SelectCells("Walk", 0, 1);
    // The drag is made before the model is recorded, so the comparison covers the drop alone.
    std::unique_ptr<TL_DragObject> drag(list->CreateSelectionDragObject(false, false, false));
    const std::string before = Model(*project);
    // A drop that allows no kind yields no command after the source cells
    // were taken away.
    DD_DropMode refused = DD_DropReceiver::Nothing();
    list->ExternalMoveOnTrack(*drag, refused, Visible("Walk"), PL_Keyboard::Flags(false), 4, 4, true);
    EXPECT_EQ(Cells("Walk"), "A B C");
    EXPECT_EQ(Model(*project), before);
    EXPECT_TRUE(project->GetUndoRedoManager()->IsUndoListEmpty()) << "no step";
    // An empty list is not enough: a step opened for taking the cells away must also have been
    // closed again.
    EXPECT_FALSE(project->GetUndoRedoManager()->IsUndoMarkOpen());
}

namespace {

// Peg changes announced, by level.
class PegNotices : public AS_DopeSheetObserverInterface
{
public:
    void OnUpdateDopeSheetObj(const AS_DopeSheetUpdateData& data) override
    {
        // Other kinds of update pass uncounted, so the number stands for peg changes alone.
        if (data.kind == AS_DopeSheetUpdateData::ePegChanged)
            ++changed;
    }
    int changed = 0;
};

} // namespace

TEST_F(CellMoveTest, a_drop_inside_a_looping_peg_puts_its_loop_back_in_three_updates)
{
    struct Case {
        const char* name;
        // The peg's keys run from 0 to 9. With a loop of 30 a drop at frame 3 falls inside it and
        // three peg updates are expected. With a loop of 5 a drop at frame 6 is past its end, and
        // none is.
        int loopLength;
        int frame;
        int updates;
    } cases[] = {
        {"inside the loop", 30, 3, 3},
        {"past a loop shorter than the keys", 5, 6, 0},
    };
    for (const Case& c : cases) {
        Bind("scene Main\npeg Move: vel 0=0 9=100 rot 0=0 4=40 9=90\n");
        auto* keyed = dynamic_cast<AS_LevelKeyframeInterface*>(SceneTests::LevelNamed(*scene, "Move"));
        ASSERT_NE(keyed, nullptr);
        // Ten frames take in the last key at frame 9. The loop is then switched on with a fixed
        // length, which the drop must leave as set here.
        keyed->SetKeyframeDuration(10);
        keyed->SetLoopFlag(true);
        keyed->SetLoopType(Keyframe::eLoopFixedLength);
        keyed->SetLoopValue(c.loopLength);
        Rebuild();
        SelectCells("Move", 0, 2);
        PegNotices notices;
        // Added after the loop settings and the rebuild, so peg changes they announce are not
        // counted.
        project->GetDopeSheetNotifProxy()->AddObserver(&notices);
        // The count is checked inside the function passed in, right after the drop, so that
        // updates from anything ExpectSteps does afterwards cannot alter it.
        ExpectSteps(
            [&] {
                Drag("Move", c.frame, c.frame, PL_Keyboard::Flags(false));
                EXPECT_EQ(notices.changed, c.updates) << c.name;
            },
            "Insert Files");
        // The proxy was given the address of a local that ends with this pass of the loop, so it
        // has to be taken out before then.
        project->GetDopeSheetNotifProxy()->RemoveObserver(&notices);
        // Flag, type and length are checked one by one in both cases: the loop has to survive a
        // drop whether or not any updates were announced.
        EXPECT_TRUE(keyed->GetLoopFlag()) << c.name;
        EXPECT_EQ(keyed->GetLoopType(), Keyframe::eLoopFixedLength) << c.name;
        EXPECT_EQ(keyed->GetLoopValue(), c.loopLength) << c.name;
    }
}
