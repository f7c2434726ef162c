/*
 * Runs the layer list's editing commands on small scenes written as text and checks the level tree
 * and the undo label that result. A test binds a scene, picks rows by name, runs a command inside
 * ExpectSteps with the label it should record, and compares Tree() with the expected order. Names
 * are turned into rows at the moment of the call, so a scene changed by hand is rebuilt before
 * rows are selected in it. The rename dialog is modal, so its answer is queued before the command
 * that opens it.
 */
#include "GUI/Timeline/tests/AdapterFixture.h"

#include "GUI/Widgets/UI_OKCancelButtons.h"
#include "Platform/Bundle/PLT_Bundle.h"
#include "TestSupport/CvnModal.h"

#include <QLineEdit>
#include <QPushButton>

using namespace AdapterTests;

namespace {

// Move with Walk and Run under it, Hold with Arm, Back at the top.
constexpr const char* kTreeOfPegs = "scene Main\n"
                                    "peg Move: rot 0=0\n"
                                    "vector Walk < Move: A\n"
                                    "vector Run < Move: B\n"
                                    "peg Hold: rot 0=0\n"
                                    "vector Arm < Hold: C\n"
                                    "vector Back: D\n";

class LayerEditTest : public AdapterTest
{
protected:
    // Parent name of each level, in tree order: "Walk<Move".
    std::vector<std::string> Tree()
    {
        std::vector<std::string> out;
        for (int i = 0; i < order->GetSize(); ++i) {
            std::string entry = order->GetLevelPtr(unsigned(i))->GetLevelName().utf8();
            // A negative parent index marks a level at the root, whose entry is its bare name:
            // Back gives "Back", Arm under Hold gives "Arm<Hold".
            const int parent = order->GetParentIdx(i);
            if (parent >= 0)
                entry += "<" + order->GetLevelPtr(unsigned(parent))->GetLevelName().utf8();
            out.push_back(entry);
        }
        return out;
    }
    void SelectNamed(std::vector<const char*> names)
    {
        std::vector<int> rows;
        for (const char* n : names)
            rows.push_back(Node(n));
        list->SetInternalSelection(Internal(rows));
        list->NotifySelectionListeners();
    }
    static void AnswerRename(const char* name)
    {
        // The lambda keeps the pointer and not the text, so name must outlive the dialog; the
        // callers pass string literals. findChild returns null for an unknown object name, which
        // ties these two names to the dialog's own widgets.
        CvnAnswerNextModal([name](QWidget* modal) {
            modal->findChild<QLineEdit*>(QStringLiteral("m_nameEdit"))->setText(QString::fromUtf8(name));
            modal->findChild<UI_OKCancelButtons*>(QStringLiteral("m_OKCancelButtons"))->getOKButton()->click();
        });
    }
};

} // namespace

TEST_F(LayerEditTest, renaming_uses_the_kinds_label)
{
    // The resource folder is process-wide state, so the last line of the test clears it again; the
    // checks in between are non-fatal and do not leave the test before that.
    PLT_Bundle::SetResourceFolder(QStringLiteral(CVN_SOURCE_ROOT "/Resources").toStdU16String());
    Bind(kTreeOfPegs);
    SelectNamed({"Walk"});
    EXPECT_TRUE(list->CanRenameSelection());
    AnswerRename("Stroll");
    ExpectSteps([&] { list->RenameSelection(); }, "Rename Drawing Element");
    EXPECT_NE(SceneTests::LevelNamed(*scene, "Stroll"), nullptr);

    auto* bone = Add(AS_BoneLevelObj::BuildBone(UT_String("Bone"), scene->GetNextLevelId(), 5));
    Rebuild();
    SelectNamed({"Bone"});
    AnswerRename("Femur");
    ExpectSteps([&] { list->RenameSelection(); }, "");
    EXPECT_EQ(bone->GetLevelName().utf8(), "Femur") << "a bone is renamed under an empty label";
    PLT_Bundle::SetResourceFolder(u"");
}

TEST_F(LayerEditTest, deleting_a_peg_takes_its_subtree_and_never_the_scene_camera)
{
    Bind(kTreeOfPegs);
    SelectNamed({"Move"});
    ASSERT_TRUE(list->IsSelectionCanBeDeleted());
    ExpectSteps([&] { list->DeleteSelection(); }, "Delete Element");
    EXPECT_EQ(Tree(), (std::vector<std::string>{"Hold", "Arm<Hold", "Back"}));

    list->Update(true);
    // The camera is a child of Hold, so the refusal below has to come from looking through the
    // selected peg's descendants and not just at the selected row.
    auto* camera = Add(AS_CameraLevelObj::BuildCamera(UT_String("Cam"), scene->GetNextLevelId(), 10, 640, 480), "Hold");
    scene->SetCurrentCamera(camera);
    Rebuild();
    SelectNamed({"Hold"});
    EXPECT_FALSE(list->IsSelectionCanBeDeleted()) << "the scene camera under a selected peg";
    SelectNamed({"Back"});
    EXPECT_TRUE(list->IsSelectionCanBeDeleted());
    scene->SetCurrentCamera(nullptr);
}

TEST_F(LayerEditTest, detaching_a_peg_with_its_child_detaches_the_peg)
{
    Bind("scene Main\n"
         "peg Outer: rot 0=0\n"
         "peg Move < Outer: rot 0=0\n"
         "vector Walk < Move: A\n");
    // Both a peg and its child are selected. Detaching each one separately would leave Walk at the
    // root; the expected tree has Move leave Outer and keep Walk.
    SelectNamed({"Move", "Walk"});
    EXPECT_TRUE(list->IsDetachFromParentPossible());
    ExpectSteps([&] { list->DetachSelection(); }, "Detach");
    EXPECT_EQ(Tree(), (std::vector<std::string>{"Outer", "Move", "Walk<Move"}));
}

TEST_F(LayerEditTest, duplicating_and_cloning_the_current_element)
{
    Bind(kTreeOfPegs);
    SelectNamed({"Back"});
    ASSERT_TRUE(list->CanDuplicateSelection());
    ASSERT_TRUE(list->CanCloneSelection());
    // The count goes from 6 to 7 with the duplicate, to 8 with the clone and back to 7 with the
    // undo.
    const int levels = order->GetSize();
    ExpectSteps([&] { list->DuplicateSelection(); }, "Duplicate Element");
    EXPECT_EQ(order->GetSize(), levels + 1);
    SelectNamed({"Back"});
    UT_UndoRedoManager& undo = *project->GetUndoRedoManager();
    const std::size_t count = undo.GetUndoCount();
    list->CloneSelection();
    ASSERT_EQ(undo.GetUndoCount(), count + 1);
    EXPECT_EQ(undo.GetUndoLabel().utf8(), "Clone Element");
    EXPECT_EQ(order->GetSize(), levels + 2);
    undo.Undo();
    EXPECT_EQ(order->GetSize(), levels + 1);
    EXPECT_EQ(SceneTests::LevelNamed(*scene, "Back")->GetDecoratedLevelName(), UT_String("Back"))
        << "the undone clone leaves its source no clone";
}

TEST_F(LayerEditTest, moves_that_change_nothing_or_loop_are_refused)
{
    Bind(kTreeOfPegs);
    // With attach set the selection would become a child of the target; otherwise after chooses
    // the side of the target it lands on.
    struct Row
    {
        const char* name;
        const char* selected;
        const char* target;
        bool attach, after;
        bool allowed;
    };
    // Walk already stands right before Run, so placing it there changes nothing and is refused,
    // while placing it after Run swaps the two and is allowed. Moving Move into or beside Walk
    // would put the peg inside its own subtree.
    const Row rows[] = {
        {"before the next sibling", "Walk", "Run", false, false, false},
        {"after the previous sibling", "Run", "Walk", false, true, false},
        {"onto itself", "Walk", "Walk", false, true, false},
        {"after the next sibling", "Walk", "Run", false, true, true},
        {"a peg into its own child", "Move", "Walk", true, false, false},
        {"a peg next to its own child", "Move", "Walk", false, true, false},
        {"a drawing under another peg", "Back", "Hold", true, false, true},
        {"a drawing to the top", "Walk", "Back", false, true, true},
    };
    for (Row const& r : rows) {
        list->SetInternalSelection(Internal({Node(r.selected)}));
        // This is a question and moves nothing, so the rows of the table can share one tree.
        EXPECT_EQ(list->TestInternalMoveSelectionOnLayer(Node(r.target), r.attach, r.after), r.allowed) << r.name;
    }
    Add(AS_SoundLevel::BuildLevel(UT_String("Voice"), scene->GetNextLevelId()));
    Rebuild();
    list->SetInternalSelection(Internal({Node("Back")}));
    EXPECT_FALSE(list->IsAttachToNextObjectPossible()) << "a sound row is no parent";
    // Hold follows Run in the tree but sits at the root, so Run has no sibling after it.
    list->SetInternalSelection(Internal({Node("Run")}));
    EXPECT_FALSE(list->IsAttachToNextObjectPossible()) << "no next sibling";
    list->SetInternalSelection(Internal({Node("Walk")}));
    EXPECT_TRUE(list->IsAttachToNextObjectPossible());
}

TEST_F(LayerEditTest, moves_and_arrange_commands_are_one_step_each)
{
    Bind(kTreeOfPegs);
    SelectNamed({"Move", "Walk"});
    // Nothing is collapsed, so the last visible row is index 5, which is Back.
    const int back = list->GetNumberOfLayers() - 1;
    ASSERT_TRUE(list->TestMoveSelectionOnLayer(back, false, true));
    ExpectSteps([&] { list->MoveSelectionOnLayer(back, false, true); }, "Move");
    EXPECT_EQ(Tree(), (std::vector<std::string>{"Hold", "Arm<Hold", "Back", "Move", "Walk<Move", "Run<Move"}))
        << "the selected child follows its peg";
    EXPECT_EQ(Rows(list->GetInternalSelection()).size(), 2u) << "the rows stay selected";

    Bind("scene Main\nvector A: A\nvector B: B\nvector C: C\nvector D: D\n");
    SelectNamed({"B"});
    // Later in the tree means further back: B changes places with C here, goes behind D at the
    // next step, then comes forward past D again.
    ExpectSteps([&] { list->SendBackwardSelection(); }, "Send Backward");
    EXPECT_EQ(Tree(), (std::vector<std::string>{"A", "C", "B", "D"}));
    SelectNamed({"B"});
    ExpectSteps([&] { list->SendToBackSelection(); }, "Send To Back");
    EXPECT_EQ(Tree(), (std::vector<std::string>{"A", "C", "D", "B"}));
    SelectNamed({"B"});
    ExpectSteps([&] { list->BringForwardSelection(); }, "Bring Forward");
    EXPECT_EQ(Tree(), (std::vector<std::string>{"A", "C", "B", "D"}));
    // No new selection is made here or before the attach, so both commands also show that the
    // selection followed B, from row 2 to row 0.
    ExpectSteps([&] { list->BringToFrontSelection(); }, "Bring To Front");
    EXPECT_EQ(Tree(), (std::vector<std::string>{"B", "A", "C", "D"}));
    ExpectSteps([&] { list->AttachToNextObject(); }, "Attach to Next Object");
    // B's next sibling was A, so B becomes A's child and is listed after it.
    EXPECT_EQ(Tree(), (std::vector<std::string>{"A", "B<A", "C", "D"}));
}

TEST_F(LayerEditTest, a_group_belongs_to_the_nearest_skeleton_or_effect)
{
    Bind("scene Main\n");
    auto* rig = Add(AS_SkeletonLevelObj::BuildSkeleton(UT_String("Rig"), scene->GetNextLevelId(), 5));
    AddUnder(AS_ParamGroupLevel::BuildLevel(UT_String("Bones"), scene->GetNextLevelId(), AS_ParamGroupLevel::eBoneGroup),
             rig);
    Rebuild();
    const int bones = Node("Bones");
    auto* group = dynamic_cast<TL_GroupLayer*>(list->GetInternalLayer(bones));
    ASSERT_NE(group, nullptr);
    EXPECT_TRUE(list->IsLayerParentOfGroup(list->GetInternalLayer(Node("Rig")), group));
    list->SetInternalSelection(Internal({bones}));
    EXPECT_FALSE(list->IsSelectionComplete()) << "its skeleton is not selected";
    list->SetInternalSelection(Internal({Node("Rig"), bones}));
    EXPECT_TRUE(list->IsSelectionComplete());
}
