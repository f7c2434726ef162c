// Drops onto the timeline's rows and tracks: what a drag measures, where
// it may land, bars moved in one step, and the drop options.
#include "GUI/Timeline/tests/AdapterFixture.h"

#include "GUI/Timeline/Base/TL_DDDragObject.h"
#include "Service/DragDrop/DD_DragDescriptor.h"
#include "Service/DragDrop/Drops/DD_CellDrops.h"
#include "Service/UtilitiesSrv/PL_Keyboard.h"
#include "TestSupport/CvnModal.h"

#include <QDialog>

using namespace AdapterTests;

namespace {

// Level lists of dragged levels, each with its runs of frames.
std::unique_ptr<DD_DragLevelDescriptorList> DraggedLevels(std::vector<DD_DragLevelDescriptor*> levels)
{
    auto list = std::make_unique<DD_DragLevelDescriptorList>();
    for (DD_DragLevelDescriptor* level : levels)
        list->AddObjectDescriptor(level, true);
    return list;
}

DD_DragLevelDescriptor* WithRun(DD_DragLevelDescriptor* level, long first, long length)
{
    level->AddSequence(first, length);
    return level;
}

class LayerDropsTest : public AdapterTest
{
protected:
    void SetUp() override { DD_InstallCellDrops(); }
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
    auto levels = DraggedLevels({WithRun(new DD_DragVectorLevelDescriptor(1, true), 4, 3),
                                 WithRun(new DD_DragPegLevelDescriptor(1, true), 2, 6)});
    TL_DDDragObject two(*levels);
    EXPECT_EQ(list->GetDragObjectNumberOfLayers(two), 2);
    EXPECT_EQ(list->GetDragObjectNumberOfFrames(two), 6);
    EXPECT_EQ(list->GetDragObjectFirstFrame(two), 2);

    auto bare = DraggedLevels({new DD_DragVectorLevelDescriptor(1, true)});
    TL_DDDragObject none(*bare);
    EXPECT_EQ(list->GetDragObjectNumberOfFrames(none), 0);
    EXPECT_EQ(list->GetDragObjectFirstFrame(none), 2147483647) << "no sequences";

}

TEST_F(LayerDropsTest, sound_levels_go_between_top_level_rows_only_and_links_never_into_a_template)
{
    Bind("scene Main\nvector Walk: A\npeg Move: rot 0=0\nvector Arm < Move: A\nvector Leg < Move: A\n");
    Rebuild();
    auto sound = DraggedLevels({new DD_DragSoundLevelDescriptor(1, true)});
    auto drawing = DraggedLevels({new DD_DragVectorLevelDescriptor(1, true)});
    DD_DragObjectDescriptorList wrapped;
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
    for (const Case& c : cases)
        EXPECT_EQ(OnLayer(*c.dragged, c.near, c.onto, true), c.accepted) << c.name;

    // The link key: a link, refused while a template is edited.
    PL_Keyboard::Flags link(int(Qt::AltModifier | Qt::ControlModifier));
    ASSERT_TRUE(link.IsDragLinkKeyPressed());
    TL_DDDragObject drag(*drawing);
    DD_DropMode mode;
    ASSERT_TRUE(list->TestExternalMoveOnLayer(drag, mode, 0, link, false, false));
    EXPECT_TRUE(mode.IsLink());
    EXPECT_FALSE(mode.IsCopy());
    project->SetCurrentDopeSheet(scene, CAnimationSetObj::eTemplateScene);
    EXPECT_FALSE(list->TestExternalMoveOnLayer(drag, mode, 0, link, false, false));
    EXPECT_FALSE(mode.IsDrop()) << "every drop kind stated: none";
}

TEST_F(LayerDropsTest, bars_dragged_five_frames_start_later_with_their_content_in_one_step)
{
    Bind("scene Main\nvector Walk: A A B\nvector Run: C\n");
    Rebuild();
    Select({Node("Walk")});
    ASSERT_FALSE(list->GetSelection().HasCellSelected());
    auto levels = DraggedLevels({WithRun(new DD_DragVectorLevelDescriptor(1, true), 0, 3)});
    TL_DDDragObject drag(*levels);
    DD_DropMode mode;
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
    ASSERT_GT(hold, 0) << "below the first row";
    Select({Node("Hold")});
    auto levels = DraggedLevels({WithRun(new DD_DragPegLevelDescriptor(1, true), 0, 5)});
    TL_DDDragObject drag(*levels);
    DD_DropMode mode;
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
    CvnAnswerNextModal([&](QWidget* modal) {
        ++asked;
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
    });
    const std::string before = Model(*project);
    // The Control key of the drop options (Qt calls it Meta).
    PL_Keyboard::Flags control(int(Qt::MetaModifier));
    ASSERT_TRUE(control.IsDragDropSpecialKeyPressed());
    list->ExternalMoveOnTrack(drag, mode, 1, control, 2, 0, false);
    EXPECT_EQ(asked, 1) << "the drop options";
    EXPECT_EQ(Model(*project), before) << "a cancel drops nothing";
    EXPECT_TRUE(project->GetUndoRedoManager()->IsUndoListEmpty());
}
