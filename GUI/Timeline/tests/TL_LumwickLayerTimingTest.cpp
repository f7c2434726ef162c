/*
 * Exercises the timing edits of the layer list: duration, loops, start frame, bar drags and edge
 * stretches on pegs, drawings, cameras and effects. A test builds a scene from a text description,
 * selects rows, and either scripts the answer of the number dialog and runs a list command, or
 * calls the drag and drop methods directly. It then reads the result from the scene as short
 * strings (spans and cells) and from the undo manager. The program-wide project pointer is aimed
 * at the test's project while a test runs and is put back afterwards.
 */
#include "GUI/Timeline/tests/AdapterFixture.h"

#include "GUI/Timeline/Base/TL_DDDragObject.h"
#include "GUI/TimelineControls/TL_Window.h"
#include "Service/DragDrop/Drops/DD_CellDrops.h"
#include "Service/Effects/FX_Factory.h"
#include "Service/Functions/CFunctionBase.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_MemFile.h"

#include <optional>

using namespace AdapterTests;

namespace {

// Answers the number dialogs from a script and records each question.
class ScriptedDialogs : public TL_BasicWindowImplementation
{
public:
    // One question as the caller put it. The initial member is the number the dialog was opened
    // with, kept before the scripted answer replaces it.
    struct Asked
    {
        std::string title, label;
        int minimum, maximum, initial;
    };
    // Stays in force until a test changes it, so several dialogs in a row get the same answer.
    std::optional<int> answer; // none cancels
    // Grows over the whole test and is not cleared here: index 0 is the first question of the
    // test, back() the latest one.
    std::vector<Asked> asked;

    bool ShowIntegerInputDialog(const UT_String& title, const UT_String& label, int minimum, int maximum,
                                int& value) override
    {
        // Recorded before the answer is looked at, so a cancelled dialog counts as asked too, and
        // value still holds the caller's proposal.
        asked.push_back({title.utf8(), label.utf8(), minimum, maximum, value});
        if (!answer)
            return false;
        // The answer is passed on without being held to minimum and maximum, so a test can hand
        // the list a number outside the limits it asked for.
        value = *answer;
        return true;
    }
    int GetWidth() const override { return 100; }
    int GetHeight() const override { return 100; }
    void SetRectangleMask(const UT_Rect&) override {}
    UT_Rect GetRectangleMask() const override { return UT_Rect{0, 0, 100, 100}; }
    void StartTimer() override {}
    void StopTimer() override {}
    TL_BitmapImplementation* CreateBitmapImplementation(TL_BitmapImplementation::Predefined) override
    {
        return nullptr;
    }
    TL_VisualControlImplementation* CreateScrollBarImplementation() override { return nullptr; }
    TL_VisualControlImplementation* CreateButtonImplementation() override { return nullptr; }
    void Invalidate(const UT_Rect&) override {}
    void Update() override {}
    void Repaint() override {}
    void ChangeCursor(Cursor) override {}
    TL_VisualControl* GetCaptureControl() override { return nullptr; }
    void StartMouseCapture() override {}
    // The window takes over the object it is given. No drag runs here, so it is deleted at once
    // and the caller must not touch it after this call.
    void StartDrag(TL_DragObject* object) override { delete object; }
    void SetDragObjectTypes(TL_DragObjectTypes&) override {}
    void SetDragSupport(unsigned long) override {}
    TL_DragObject* GetDragObject() override { return nullptr; }
    DD_DropMode* GetDropMode() override { return nullptr; }
    void AddDragExcludeWindow(TL_BasicWindow*) override {}
    void ShowToolTip(const UT_String*) override {}
    void ShowContextualMenu(int, int) override {}
};

class DialogWindow : public TL_BasicWindow
{
public:
    DialogWindow()
        : dialogs(new ScriptedDialogs)
    {
        // The window gets the same pointer that stays in dialogs, so a test can script answers
        // through it for as long as the window lives.
        SetImplementation(dialogs);
    }
    void OnExternalDrop(unsigned long) override {}
    ScriptedDialogs* dialogs; // owned by the window
};

using Flags = PL_Keyboard::Flags;

// Flags is built from Qt modifier bits, so the keyboard bits are translated first: kShift to
// Shift, kCommand to Control. Other bits are dropped, and Keys(0) means that no modifier is held.
Flags Keys(std::uint32_t bits)
{
    int qt = 0;
    if (bits & PL_Keyboard::Flags::kShift)
        qt |= Qt::ShiftModifier;
    if (bits & PL_Keyboard::Flags::kCommand)
        qt |= Qt::ControlModifier;
    return Flags(qt);
}

// Adds to the adapter fixture a window with scripted dialogs, the program-wide project pointer,
// and helpers that turn a level's timing into a string which a failing test can print.
class LayerTimingTest : public AdapterTest
{
protected:
    // The key-frame routines work on the program's current project.
    // Each keyframed level's span runs from its first key to its last, as
    // the key-frame routines keep it.
    void Bind(const std::string& description)
    {
        DD_InstallCellDrops();
        AdapterTest::Bind(description);
        // The project, the order and the list are used only after the base Bind has run on the
        // description.
        CAnimationSetObj::s_pAS = project.get();
        for (int i = 0; i < order->GetSize(); ++i) {
            auto* peg = dynamic_cast<AS_PegLevelBase*>(order->GetLevelPtr(unsigned(i)));
            // Null for a row that is not a peg. Such rows are skipped, and so are pegs without
            // keys, because front() and back() need at least one point.
            CFunctionBase* rot = peg ? peg->GetPegRotationAngle() : nullptr;
            if (!rot || rot->GetPointList().empty())
                continue;
            const int first = int(rot->GetPointList().front()->GetFrame());
            const int last = int(rot->GetPointList().back()->GetFrame());
            peg->SetFirstkeyframe(first);
            // Both end keys count: keys on 0 and 23 give 23 - 0 + 1 = 24 frames, and a single key
            // gives 1.
            peg->SetKeyframeDuration(last - first + 1);
        }
        Rebuild();
    }
    void TearDown() override
    {
        // Put back before the base fixture is torn down, so that the static does not go on
        // pointing at this test's project.
        CAnimationSetObj::s_pAS = m_previousProject;
        AdapterTest::TearDown();
    }
    // Read when the fixture object is constructed, which is before Bind changes the static, so it
    // holds the value from before the test.
    CAnimationSetObj* m_previousProject = CAnimationSetObj::s_pAS;
    // The cast also succeeds for a drawing level: Peg("Walk") is used below to read the first key
    // of a drawing element.
    AS_PegLevelBase* Peg(const char* name) { return dynamic_cast<AS_PegLevelBase*>(SceneTests::LevelNamed(*scene, name)); }
    // Looked up again on each call, so a test does not hold on to a row across a Rebuild.
    TL_Layer* Row(const char* name) { return list->GetInternalLayer(Node(name)); }
    void SelectRow(const char* name) { Select({Node(name)}); }
    // Writes the first key frame, a plus and the number of frames. A loop is added only if its
    // flag is set: "0+5 loop 30" means keys within frames 0 to 4, looped over 30 frames.
    std::string Span(const char* name)
    {
        AS_PegLevelBase* peg = Peg(name);
        std::string text = std::to_string(peg->GetFirstKeyframe()) + "+" + std::to_string(peg->GetKeyframeDuration());
        if (peg->GetLoopFlag())
            text += " loop " + std::to_string(peg->GetLoopValue());
        return text;
    }
    std::string Cells(const char* name) { return SceneTests::CellsOf(*SceneTests::DrawingLevelNamed(*scene, name)); }
    DialogWindow window;
};

// A peg keyed over 24 frames with a drawing under it ending on frame 20.
constexpr const char* kBar = "scene Main\n"
                             "peg Move: rot 0=0 23=90\n"
                             "vector Walk < Move: A A A A A A A A A A A A A A A A A A A B B\n"
                             "peg Cycle < Move: rot 0=0 4=1\n";

} // namespace

TEST_F(LayerTimingTest, a_longer_peg_bar_holds_the_drawings_under_it)
{
    Bind(kBar);
    // The cycle loops over 30 frames.
    Peg("Cycle")->SetLoopType(Keyframe::eLoopFixedLength);
    Peg("Cycle")->SetLoopValue(30);
    Peg("Cycle")->SetLoopFlag(true);
    // With Move collapsed, the command on this one selected row reaches the levels under it as
    // well: Walk changes although it is not selected.
    order->SetCollapsed(Node("Move"), true);
    Rebuild();
    SelectRow("Move");
    // The 30 looped frames of Cycle do not widen the bar. It shows Move's own 24 frames, from the
    // key on 0 to the key on 23.
    ASSERT_EQ(Row("Move")->GetTrack().GetNumberOfFrames(), 24);
    window.dialogs->answer = 36;
    ExpectSteps([&] { list->ChangeDuration(window); }, "Change Duration");
    ASSERT_EQ(window.dialogs->asked.size(), 1u);
    EXPECT_EQ(window.dialogs->asked[0].title, "Change Duration");
    EXPECT_EQ(window.dialogs->asked[0].label, "Enter the New Duration:");
    EXPECT_EQ(window.dialogs->asked[0].minimum, 2);
    EXPECT_EQ(window.dialogs->asked[0].maximum, list->GetMaxNumberOfFrames());
    EXPECT_EQ(window.dialogs->asked[0].initial, 24);
    EXPECT_EQ(Span("Move"), "0+36");
    // The drawings are not stretched in proportion: A keeps its frames and the last drawing, B,
    // fills the rest up to frame 35.
    EXPECT_EQ(Cells("Walk"), "A A A A A A A A A A A A A A A A A A A B B B B B B B B B B B B B B B B B")
        << "the last drawing is held to the new end";
    EXPECT_EQ(Span("Cycle"), "0+5 loop 30") << "a looping level keeps its timing";

    // Cancel changes nothing.
    window.dialogs->answer.reset();
    // The number of undo steps is compared rather than the spans, so a cancel that recorded an
    // empty step would be noticed too.
    const std::size_t steps = project->GetUndoRedoManager()->GetUndoCount();
    list->ChangeDuration(window);
    EXPECT_EQ(project->GetUndoRedoManager()->GetUndoCount(), steps);
}

TEST_F(LayerTimingTest, shrinking_leaves_at_least_two_frames)
{
    Bind("scene Main\n"
         "peg Move: rot 0=0 9=90\n"
         "peg Short < Move: rot 0=0 2=1\n");
    order->SetCollapsed(Node("Move"), true);
    Rebuild();
    SelectRow("Move");
    // The smallest duration the dialog offers. Scaling by 1/9 would bring Short's last key from
    // frame 2 to about 0.2, on top of its first one; the result must still keep the two keys one
    // frame apart.
    window.dialogs->answer = 2;
    ExpectSteps([&] { list->ChangeDuration(window); }, "Change Duration");
    EXPECT_EQ(Span("Move"), "0+2");
    EXPECT_EQ(Span("Short"), "0+2");
}

TEST_F(LayerTimingTest, loops_are_counted_by_the_cycle)
{
    Bind("scene Main\n"
         "peg Move: rot 0=0 9=90\n");
    auto* blur = Add(AS_EffectLevel::BuildLevel(UT_String("Blur"), scene->GetNextLevelId(),
                                                FX_Factory::GetInstance()->BuildEffect(FX_Factory::eColorTransform)));
    blur->SetRange(10);
    blur->SetFunctionDuration(10);
    Rebuild();
    struct Case
    {
        const char* name;
        int answer;
        int frames;
    };
    // The frames follow loops * (cycle - 1) + 1, since each loop starts on the frame where the one
    // before ends. For the ten-frame cycle, 3 loops give 3 * 9 + 1 = 28, and 0 counts as one loop,
    // 1 * 9 + 1 = 10. The checks after the loop rely on the three-loop case running last.
    const Case cases[] = {{"no loops is one", 0, 10}, {"three loops", 3, 28}};
    for (const Case& c : cases) {
        SelectRow("Move");
        window.dialogs->answer = c.answer;
        list->ChangeNumberOfLoops(window);
        Rebuild();
        EXPECT_EQ(Row("Move")->GetTrack().GetNumberOfFrames(), c.frames) << c.name;
        EXPECT_EQ(window.dialogs->asked.back().title, "Change Loops");
    }
    // The dialog is titled "Change Loops", but the step it leaves in the undo list bears the
    // duration label.
    EXPECT_EQ(project->GetUndoRedoManager()->GetUndoLabel().utf8(), "Change Duration");
    // The keys are left where they are. The loop value holds the total length in frames, 28, and
    // not the number of loops.
    EXPECT_EQ(Span("Move"), "0+10 loop 28");

    auto* row = dynamic_cast<TL_EffectLayer*>(list->GetInternalLayer(order->GetIdxFromLevelId(blur->GetLevelId())));
    ASSERT_NE(row, nullptr);
    // An effect's loops are checked only if its row says that it can be looped.
    if (row->canBeLooped()) {
        Select({order->GetIdxFromLevelId(blur->GetLevelId())});
        window.dialogs->answer = 3;
        list->ChangeNumberOfLoops(window);
        // Effects loop without a shared frame, unlike pegs: 3 loops of 10 frames are 30, not 28.
        EXPECT_EQ(blur->Range(), 30);
    }
}

TEST_F(LayerTimingTest, loops_are_refused_without_a_cycle_to_count)
{
    Bind("scene Main\n"
         "peg Still: rot 0=0\n"
         "peg Move: rot 0=0 9=90\n");
    SelectRow("Still");
    // The single key of Still gives a cycle of one frame, so cycle - 1 is 0 and no number of loops
    // could make it longer.
    EXPECT_FALSE(list->IsChangeNumberOfLoopsPossible()) << "a one-frame cycle has no step";
    SelectRow("Move");
    EXPECT_TRUE(list->IsChangeNumberOfLoopsPossible());
    EXPECT_TRUE(list->IsChangeDurationPossible());
    EXPECT_TRUE(list->IsChangeBarStartFramePossible());
    Select({Node("Move"), Node("Still")});
    EXPECT_FALSE(list->IsChangeDurationPossible()) << "two rows";
}

TEST_F(LayerTimingTest, the_start_dialog_counts_from_one)
{
    Bind("scene Main\n"
         "peg Move: rot 0=0 9=90\n");
    SelectRow("Move");
    window.dialogs->answer = 5;
    ExpectSteps([&] { list->ChangeBarStartFrame(window); }, "Change the Start Frame");
    EXPECT_EQ(window.dialogs->asked[0].initial, 1);
    EXPECT_EQ(window.dialogs->asked[0].minimum, 1);
    // The last start at which the ten-frame bar still fits, counted from one. With 100 frames this
    // would be 91, and the bar would cover 91 to 100.
    EXPECT_EQ(window.dialogs->asked[0].maximum, list->GetMaxNumberOfFrames() - 10 + 1);
    // The dialog counts from one and the scene from zero, so the answer 5 puts the first key on
    // frame 4.
    EXPECT_EQ(Span("Move"), "4+10");
}

TEST_F(LayerTimingTest, moving_an_element_inserts_or_removes_frames_ahead)
{
    Bind("scene Main\n"
         "vector Walk: A B C D | rot 0=0 3=1\n");
    SelectRow("Walk");
    // This moves the bar of the row only. The cells and keys follow when
    // UpdateInternalBarFirstFrame compares the row with the scene.
    Row("Walk")->GetTrack().SetStartFrame(3, true);
    ExpectSteps([&] { list->UpdateInternalBarFirstFrame(Node("Walk"), nullptr); }, "Change the Start Frame");
    EXPECT_EQ(Cells("Walk"), "_ _ _ A B C D");
    // The keys of the element move along with its cells, so both start on frame 3.
    EXPECT_EQ(Peg("Walk")->GetFirstKeyframe(), 3);

    Rebuild();
    Row("Walk")->GetTrack().SetStartFrame(0, true);
    ExpectSteps([&] { list->UpdateInternalBarFirstFrame(Node("Walk"), nullptr); }, "Change the Start Frame");
    // Moving back takes out the three empty frames ahead of the drawings, and no drawing is lost.
    EXPECT_EQ(Cells("Walk"), "A B C D");
}

TEST_F(LayerTimingTest, bars_dragged_past_the_ends_stop_at_the_ends)
{
    Bind("scene Main\n"
         "peg Move: rot 2=0 11=90\n");
    SelectRow("Move");
    ASSERT_EQ(list->GetSelectionStartFrame(), 2);
    EXPECT_EQ(list->GetSelectionNumberOfFrames(), 10);
    // The drag only previews the move with a ghost. The scene changes on the drop, which also
    // takes the ghost away.
    list->DragSelectionBars(0, -5, Keys(0));
    EXPECT_TRUE(Row("Move")->HasGhost());
    ExpectSteps([&] { list->DropSelectionBars(0, -5, Keys(0)); }, "Change the Start Frame");
    EXPECT_FALSE(Row("Move")->HasGhost());
    EXPECT_EQ(Span("Move"), "0+10");

    Rebuild();
    SelectRow("Move");
    list->DropSelectionBars(0, 50000, Keys(0));
    // The bar keeps its ten frames and stops where its end meets the last frame allowed, so it
    // starts ten frames before the maximum.
    EXPECT_EQ(Span("Move"), std::to_string(list->GetMaxNumberOfFrames() - 10) + "+10");

    // Nothing moves: no step.
    Rebuild();
    SelectRow("Move");
    // The bar still stands at the far end after the drop above, so the next drop finds no room to
    // move it further.
    const int start = list->GetSelectionStartFrame();
    const std::size_t steps = project->GetUndoRedoManager()->GetUndoCount();
    list->DropSelectionBars(0, start, Keys(0));
    EXPECT_EQ(project->GetUndoRedoManager()->GetUndoCount(), steps);
}

TEST_F(LayerTimingTest, rows_selected_by_cells_only_lose_their_ghost)
{
    Bind("scene Main\n"
         "peg Move: rot 0=0 9=90\n"
         "vector Walk: A A B B\n");
    TL_Selection s;
    s.AddLayer(Node("Move"));
    // Walk is in the selection through its cells 1 and 2 and not as a whole row. It gets a ghost
    // during the drag, yet the drop moves Move alone.
    s.AddLayer(Node("Walk"), TL_CellsSelection(1, 2));
    s.SetCurrentSelectedLayer(Node("Move"));
    list->SetInternalSelection(s);
    list->NotifySelectionListeners();
    list->DragSelectionBars(0, 3, Keys(0));
    EXPECT_TRUE(Row("Walk")->HasGhost());
    list->DropSelectionBars(0, 3, Keys(0));
    EXPECT_FALSE(Row("Walk")->HasGhost());
    EXPECT_EQ(Cells("Walk"), "A A B B");
    EXPECT_EQ(Span("Move"), "3+10");
}

TEST_F(LayerTimingTest, a_camera_start_edge_keeps_two_frames)
{
    Bind("scene Main\n");
    auto* camera = Add(AS_CameraLevelObj::BuildCamera(UT_String("Cam"), scene->GetNextLevelId(), 10, 640, 480));
    camera->SetFirstFrame(20);
    camera->SetRange(10);
    camera->SetConstantFOV(false);
    Rebuild();
    const int row = order->GetIdxFromLevelId(camera->GetLevelId());
    struct Case
    {
        const char* name;
        int frame;
        int first, range;
    };
    // The camera covers frames 20 to 29 and its end stays put, so the range is 30 less the new
    // start: 25 leaves 5. The start stops at 28 to keep two frames, and at 0 on the other side,
    // where the range becomes 30.
    const Case cases[] = {{"inside", 25, 25, 5}, {"at the end", 29, 28, 2}, {"past it", 40, 28, 2}, {"before 0", -5, 0, 30}};
    for (const Case& c : cases) {
        // Each case changes the camera, so its span is set back first and the rows are rebuilt to
        // show it.
        camera->SetFirstFrame(20);
        camera->SetRange(10);
        Rebuild();
        ASSERT_EQ(list->GetInternalLayer(row)->GetTrack().GetNumberOfFrames(), 10) << c.name;
        Select({row});
        list->DragStretchSelectionFromStart(c.frame, Keys(0), false);
        list->DropStretchSelectionFromStart(c.frame, Keys(0), false);
        EXPECT_EQ(camera->FirstFrame(), c.first) << c.name;
        EXPECT_EQ(camera->GetAnimationRange(), c.range) << c.name;
        EXPECT_EQ(project->GetUndoRedoManager()->GetUndoLabel().utf8(), "Change Duration") << c.name;
    }
}

TEST_F(LayerTimingTest, an_end_edge_stretches_keys_or_loops_them)
{
    Bind("scene Main\n"
         "peg Move: rot 0=0 9=90\n");
    SelectRow("Move");
    list->DragStretchSelectionFromEnd(19, Keys(0), false);
    EXPECT_TRUE(Row("Move")->HasGhost());
    ExpectSteps([&] { list->DropStretchSelectionFromEnd(19, Keys(0), false); }, "Change Duration");
    EXPECT_FALSE(Row("Move")->HasGhost());
    // The end edge lands on frame 19 and includes it, which makes 20 frames. The last key goes
    // from 9 to 9 * 19 / 9 = 19.
    EXPECT_EQ(Span("Move"), "0+20") << "stretched by 19/9";
    EXPECT_EQ(Peg("Move")->GetPegRotationAngle()->GetPointList().back()->GetFrame(), 19);

    project->GetUndoRedoManager()->Undo();
    Rebuild();
    SelectRow("Move");
    // The bar ends on the same frame as in the stretch above, but the keys stay on 0 and 9, and
    // the 20 frames are stored as the loop value.
    list->DropStretchSelectionFromEnd(19, Keys(PL_Keyboard::Flags::kCommand), false);
    EXPECT_EQ(Span("Move"), "0+10 loop 20") << "with Command the keys loop";
    EXPECT_EQ(Peg("Move")->GetPegRotationAngle()->GetPointList().back()->GetFrame(), 9);
}

// The saved project, byte for byte, so that an undo is checked to the last
// handle of every function.
static std::vector<unsigned char> SavedBytes(const CAnimationSetObj& project)
{
    DB_MemFile mem;
    {
        // The inner scope ends the store before the buffer is read, so whatever it still writes
        // when it is destroyed is included.
        CPersistentStore out(&mem, true);
        project.Store(out);
    }
    // The bytes are copied out because the memory file ends with this function.
    return std::vector<unsigned char>(mem.GetBuffer(), mem.GetBuffer() + mem.GetLength());
}

TEST_F(LayerTimingTest, undoing_a_stretch_of_pegs_and_drawings_gives_back_the_saved_scene)
{
    Bind(kBar);
    Select({Node("Move"), Node("Walk"), Node("Cycle")});
    UT_UndoRedoManager& undo = *project->GetUndoRedoManager();
    struct Case
    {
        const char* name;
        int frame;
    };
    // Longer, then shorter.
    for (const Case& c : {Case{"stretched", 35}, Case{"shrunk", 5}}) {
        SCOPED_TRACE(c.name);
        Rebuild();
        const std::vector<unsigned char> before = SavedBytes(*project);
        list->DropStretchSelectionFromEnd(c.frame, Keys(0), false);
        const std::vector<unsigned char> after = SavedBytes(*project);
        // Without a real change the comparisons after the undo would hold for no reason.
        ASSERT_NE(after, before);
        ASSERT_TRUE(undo.Undo());
        EXPECT_EQ(SavedBytes(*project), before);
        ASSERT_TRUE(undo.Redo());
        EXPECT_EQ(SavedBytes(*project), after);
        // Undoing a second time shows that the redo left the step fit to be undone again.
        ASSERT_TRUE(undo.Undo());
        EXPECT_EQ(SavedBytes(*project), before);
    }
}

TEST_F(LayerTimingTest, stretch_tests_and_the_selection_span)
{
    Bind("scene Main\n"
         "peg Move: rot 0=0 9=90\n"
         "vector Walk: A A B B\n");
    list->SetInternalSelection(TL_Selection());
    EXPECT_TRUE(list->CanStretchSelectionFromEnd()) << "nothing selected";
    EXPECT_EQ(list->GetSelectionNumberOfFrames(), 0);
    EXPECT_FALSE(list->CanDragSelectionBars(Keys(0)));
    Select({Node("Move")});
    EXPECT_TRUE(list->CanStretchSelectionFromEnd());
    Select({Node("Move"), Node("Walk")});
    // This answers a question and does not guard the drop: the test above drops a stretch with a
    // drawing row selected, and the scene changes.
    EXPECT_FALSE(list->CanStretchSelectionFromEnd()) << "a drawing row cannot stretch";
    EXPECT_TRUE(list->CanDragSelectionBars(Keys(0)));
}

TEST_F(LayerTimingTest, the_selection_drags_out_and_its_cells_go)
{
    Bind("scene Main\n"
         "peg Move: rot 0=0 9=90\n"
         "vector Walk < Move: A A B B\n");
    SelectRow("Move");
    // The list hands over a new object that the caller has to delete, hence the unique_ptr.
    std::unique_ptr<TL_DragObject> fromLayers(list->CreateSelectionDragObject(true, true, true));
    EXPECT_NE(dynamic_cast<TL_DDDragObject*>(fromLayers.get()), nullptr);
    std::unique_ptr<TL_DragObject> fromTracks(list->CreateSelectionDragObject(false, false, false));
    EXPECT_NE(fromTracks, nullptr);

    TL_Selection s;
    s.AddLayer(Node("Walk"), TL_CellsSelection(1, 2));
    s.SetCurrentSelectedLayer(Node("Walk"));
    list->SetInternalSelection(s);
    ExpectSteps([&] { list->DeleteSelectionContent(false); }, "Delete Cells");
    // The cells are emptied in place: B stays on frame 3 and does not move up to close the gap.
    EXPECT_EQ(Cells("Walk"), "A _ _ B");
}
