/*
 * Exercises the commands that create, clone, duplicate, remove and save levels, mostly by running
 * them through the project's undo manager and then undoing and redoing them. The fixture builds
 * one scene text with clones, a peg with a child and an image level, and the table-driven tests
 * rebuild it for each row so that no row sees another's changes. Outcomes are read from the
 * composition order, the parents, the notifications, the selection, the wait cursor and the bytes
 * of the saved stream.
 */
#include "Service/Commands/DC_ApplicationInterface.h"
#include "Service/Commands/DC_LevelCommands.h"
#include "TestSupport/Scene/ProjectHarness.h"
#include "TestSupport/Utilities/RecordingMessageHandler.h"

#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_ClonableLevel.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_ParamGroupLevel.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

using namespace SceneTests;

namespace {

// Walk and its clone share their drawings, Arm hangs under the peg Move, and Back stands alone at
// the root. The tests rely on the resulting order, which Names gives as Walk(0) Walk(1) Move Arm
// Back.
const char* const kLevelsScene = R"(
scene Main
vector Walk: A A B
clone Walk: B _ A
peg Move: rot 0=0 3=30
vector Arm < Move: X | sns 0=1 4=2
image Back: P P
scene Other
vector Run: R
)";

// Counts the wait cursors the commands ask for.
struct WaitCursorRecorder : DC_ApplicationInterface
{
    // Counts itself in on construction and out on destruction, so open is the number of cursors
    // alive right now. It holds a reference to the recorder's counter and must not outlive the
    // recorder.
    struct Cursor : WaitCursor
    {
        explicit Cursor(int& open)
            : open(open)
        {
            ++open;
        }
        ~Cursor() override { --open; }
        int& open;
    };
    // Install returns the interface that was active before, and the destructor puts it back.
    // Nested recorders would therefore have to end in reverse order.
    WaitCursorRecorder() { previous = Install(this); }
    ~WaitCursorRecorder() override { Install(previous); }
    std::unique_ptr<WaitCursor> SetWaitCursor() override
    {
        ++shown;
        return std::make_unique<Cursor>(open);
    }
    DC_ApplicationInterface* previous = nullptr;
    // Only ever grows, so it still tells that a cursor was shown after open has returned to 0.
    int shown = 0;
    int open = 0;
};

class LevelCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { CAnimationSetObj::s_pAS = nullptr; }

    // Replaces the project and refreshes every pointer into it. Ids, positions and commands made
    // before the call belong to the destroyed project and must not be used afterwards.
    void Reset()
    {
        // The new project is complete before the assignment destroys the old one; until the next
        // line the static pointer still refers to the old one.
        project = BuildProject(kLevelsScene);
        CAnimationSetObj::s_pAS = project.get();
        scene = SceneNamed(*project, "Main");
        project->SetCurrentDopeSheet(scene);
        order = scene->GetSPCompositionOrder();
    }
    // The name must exist, as the lookup is not checked. The first clone is asked for as Walk and
    // the second as Walk(1), although Names prints the first as Walk(0).
    DopeSheetLevelId Id(const char* name) const { return LevelNamed(*scene, name)->GetLevelId(); }
    // An index into the order shifts when levels are added, removed or moved, so it is looked up
    // afresh each time, while a level id can be kept.
    int Node(const char* name) const { return order->GetIdxFromLevelId(Id(name)); }
    AS_COVisIdx At(const char* name) const { return AS_COVisIdx(AS_COVisIdx::eGroup1, Node(name)); }
    AS_CellIterator Cells() const { return AS_CellIterator(scene, order); }
    std::string Names() const
    {
        std::string names;
        for (int i = 0; i < order->GetSize(); ++i)
            names += (i ? " " : "") + order->GetLevelPtr(unsigned(i))->GetDecoratedLevelName().utf8();
        return names;
    }
    // Only builds the command. The position of the reference level is worked out here from the
    // current order, so this has to be called after Reset and after any changes to the order.
    std::unique_ptr<DC_CreateLevelCommand> Create(unsigned count, AS_DopeSheetLevelType kind, const char* beside,
                                                  bool before, bool notify = true)
    {
        return std::make_unique<DC_CreateLevelCommand>(project.get(), notify, count, UT_String("New"), kind, false,
                                                       At(beside), 10, scene->GetId(), before);
    }
    UT_UndoRedoManager& Undo() const { return *project->GetUndoRedoManager(); }
    AS_GlobalCellIteratorObservable& Global() const { return AS_GlobalCellIteratorObservable::GetInstance(); }

    std::unique_ptr<CAnimationSetObj> project;
    CDopeSheetObj* scene = nullptr;
    AS_SPCompositionOrder* order = nullptr;
};

} // namespace

TEST_F(LevelCommandsTest, each_command_is_undone_and_redone_exactly)
{
    struct Row
    {
        const char* name;
        // A factory and not a finished command: it captures the fixture and runs after Reset, so
        // ids, positions and the project pointer come from the fresh project. A command stored in
        // the table would refer to the one Reset destroys.
        std::function<std::unique_ptr<UT_Command>()> make;
    };
    const Row rows[] = {
        {"create two before Back", [&] { return Create(2, eVectorDrawingLevel, "Back", true); }},
        {"create a peg after Walk", [&] { return Create(1, ePegLevel, "Walk", false); }},
        {"create beside Arm, under its peg", [&] { return Create(1, eBitmapLevel, "Arm", true); }},
        {"create a sound", [&] { return Create(1, eSoundLevel, "Back", true); }},
        {"create under the reference",
         [&] {
             // The last argument decides who becomes the parent: true puts the new peg under Back,
             // false in the next row puts Back under the new peg.
             return std::make_unique<DC_CreateLevelReparentCommand>(project.get(), true, UT_String("Peg"), ePegLevel,
                                                                    At("Back"), 10, Cells(), scene->GetId(), true);
         }},
        {"create as the reference's parent",
         [&] {
             return std::make_unique<DC_CreateLevelReparentCommand>(project.get(), true, UT_String("Peg"), ePegLevel,
                                                                    At("Back"), 10, Cells(), scene->GetId(), false);
         }},
        {"remove a level",
         [&] {
             return std::make_unique<DC_RemoveLevelCommand>(project.get(), true, scene->GetId(),
                                                            std::vector<DopeSheetLevelId>{Id("Back")});
         }},
        {"remove both clones",
         [&] {
             // Both clones go at once, listed against their order in the scene, so the drawings
             // they share go too and have to be restored with them.
             return std::make_unique<DC_RemoveLevelCommand>(
                 project.get(), true, scene->GetId(), std::vector<DopeSheetLevelId>{Id("Walk(1)"), Id("Walk")},
                 Cells());
         }},
        {"remove the first clone, its brother stays",
         [&] {
             return std::make_unique<DC_RemoveLevelCommand>(project.get(), true, scene->GetId(),
                                                            std::vector<DopeSheetLevelId>{Id("Walk")});
         }},
        {"remove a peg with its child",
         [&] {
             // Undo has to bring back both levels and also the link that puts Arm under Move.
             return std::make_unique<DC_RemoveLevelCommand>(project.get(), true, scene->GetId(),
                                                            std::vector<DopeSheetLevelId>{Id("Move"), Id("Arm")});
         }},
        {"clone",
         [&] {
             return std::make_unique<DC_CloneLevelCommand>(project.get(), true, Cells(), scene->GetId(), Id("Walk"));
         }},
        {"duplicate",
         [&] {
             return std::make_unique<DC_DuplicateLevelCommand>(project.get(), true, Cells(), scene->GetId(),
                                                               Id("Walk"));
         }},
    };
    for (const Row& row : rows) {
        // Must come before make, which reads the project, scene and order that this sets.
        Reset();
        std::unique_ptr<UT_Command> command = row.make();
        ExpectRoundTrip(*project, *command, row.name);
    }
}

TEST_F(LevelCommandsTest, an_undone_clone_leaves_its_source_no_clone_and_a_redone_one_a_brother)
{
    const std::string before = Names();
    // The same pointer is used after the clone, its undo and its redo. This relies on the source
    // level staying in the scene throughout; only the clone comes and goes.
    auto* back = dynamic_cast<AS_ClonableLevel*>(LevelNamed(*scene, "Back"));
    ASSERT_NE(back, nullptr);
    DC_CloneLevelCommand clone(project.get(), true, Cells(), scene->GetId(), Id("Back"));
    ASSERT_TRUE(Undo().ExecuteBorrowed(clone, UT_String("Clone Element")));
    // Back had no suffix before: a level gets a number only once it has a brother, and the source
    // becomes number 0.
    EXPECT_EQ(back->GetDecoratedLevelName(), UT_String("Back(0)"));
    Undo().Undo();
    EXPECT_EQ(Names(), before);
    EXPECT_TRUE(back->IsLastClone());
    Undo().Redo();
    EXPECT_EQ(back->GetDecoratedLevelName(), UT_String("Back(0)")) << "the clone is back";
    EXPECT_FALSE(back->IsLastClone());
}

TEST_F(LevelCommandsTest, a_removal_announces_the_shared_data_that_goes_with_its_last_clone)
{
    struct Case
    {
        const char* name;
        std::vector<const char*> levels;
        // How many sets of shared data vanish. Removing both Walks takes 1, removing one takes 0
        // because its brother still uses the set, and Back with one Walk gives 1, which is Back's
        // own.
        std::size_t commons;
    };
    const Case cases[] = {
        {"both clones", {"Walk", "Walk(1)"}, 1},
        {"one of two clones", {"Walk(1)"}, 0},
        {"a level and a clone", {"Back", "Walk"}, 1},
    };
    for (const Case& c : cases) {
        Reset();
        std::vector<DopeSheetLevelId> ids;
        for (const char* name : c.levels)
            ids.push_back(Id(name));
        std::vector<AS_DopeSheetUpdateData> heard;
        // Copies what it hears into heard, which is declared first and so outlives it.
        struct Observer : AS_DopeSheetObserverInterface
        {
            std::vector<AS_DopeSheetUpdateData>& seen;
            explicit Observer(std::vector<AS_DopeSheetUpdateData>& s)
                : seen(s)
            {}
            void OnUpdateDopeSheetObj(const AS_DopeSheetUpdateData& data) override { seen.push_back(data); }
        } observer(heard);
        project->GetDopeSheetNotifProxy()->AddObserver(&observer);
        DC_RemoveLevelCommand remove(project.get(), true, scene->GetId(), ids);
        ASSERT_TRUE(Undo().ExecuteBorrowed(remove, UT_String("Delete Element"))) << c.name;
        // The proxy was given the address of a local that ends with this round, so it is taken off
        // before the checks.
        project->GetDopeSheetNotifProxy()->RemoveObserver(&observer);
        // Two notifications however many levels go: one before the removal, with all the ids in
        // the order given, and one after it.
        ASSERT_EQ(heard.size(), 2u) << c.name;
        EXPECT_EQ(heard[0].kind, AS_DopeSheetUpdateData::eLevelsRemoving) << c.name;
        EXPECT_EQ(heard[0].levelIds, std::vector<std::int32_t>(ids.begin(), ids.end())) << c.name;
        EXPECT_EQ(heard[0].commonLevelIds.size(), c.commons) << c.name;
        EXPECT_EQ(heard[1].kind, AS_DopeSheetUpdateData::eLevelRemoved) << c.name;
    }
}

TEST_F(LevelCommandsTest, an_undone_removal_of_a_clone_shares_its_brothers_drawings_again)
{
    DC_RemoveLevelCommand remove(project.get(), true, scene->GetId(), {Id("Walk(1)")});
    ASSERT_TRUE(Undo().ExecuteBorrowed(remove, UT_String("Delete Element")));
    EXPECT_EQ(LevelNamed(*scene, "Walk(1)"), nullptr);
    ASSERT_TRUE(Undo().Undo());
    // Looked up again by name after the undo, because the removed clone was rebuilt from its saved
    // record.
    AS_DrawingLevelObj* walk = DrawingLevelNamed(*scene, "Walk");
    AS_DrawingLevelObj* clone = DrawingLevelNamed(*scene, "Walk(1)");
    ASSERT_TRUE(walk && clone);
    // Compares the pointers: the clone must use the very same shared data, since an equal copy
    // would no longer follow changes made through its brother.
    EXPECT_EQ(clone->GetCommon(), walk->GetCommon());
    EXPECT_EQ(CellsOf(*clone), "B _ A");
}

TEST_F(LevelCommandsTest, the_saved_levels_stream_tags_whole_levels_and_clones_with_their_brother)
{
    const DopeSheetLevelId walk = Id("Walk");
    // One level without clones and one whose brother stays, so the stream holds a record of either
    // sort, the whole level first.
    DC_AddLevelCommand saved(project.get(), true, scene->GetId(), {Id("Back"), Id("Walk(1)")});
    const unsigned char* bytes = saved.GetStream().GetBuffer();
    // Makes sure that the two bytes of the tag can be read at all.
    ASSERT_GT(saved.GetStream().GetLength(), 2u);
    unsigned short tag = 0;
    // Copied instead of read through a cast, because the position in a byte buffer need not be
    // aligned for the type.
    std::memcpy(&tag, bytes, sizeof tag);
    EXPECT_EQ(tag, DC_AddLevelCommand::eWholeLevel);
    // The reported size is a fixed 116 more than the stream, so a stream of 1000 bytes reports
    // 1116.
    EXPECT_EQ(saved.GetSize(), int(saved.GetStream().GetLength()) + 116);
    // The clone record ends with its brother's id; the stream ends with the order.
    DB_MemFile orderOnly;
    {
        // The store is closed by the end of its block, before the length of the file is read
        // below.
        CPersistentStore out(&orderOnly, true);
        order->Store(out);
    }
    // The order is the tail of the stream, so its length alone tells where the records stop. With
    // a stream of 300 bytes and an order of 40, end is 260, and the brother's id occupies the last
    // bytes before it.
    const std::uint32_t end = saved.GetStream().GetLength() - orderOnly.GetLength();
    DopeSheetLevelId brother = 0;
    std::memcpy(&brother, bytes + end - sizeof brother, sizeof brother);
    EXPECT_EQ(brother, walk);
    EXPECT_EQ(std::memcmp(bytes + end, orderOnly.GetBuffer(), orderOnly.GetLength()), 0);
}

TEST_F(LevelCommandsTest, new_levels_are_placed_beside_the_reference)
{
    struct Case
    {
        const char* name;
        AS_DopeSheetLevelType kind;
        const char* beside;
        bool before;
        const char* names;
    };
    // Going after Move means going after its whole branch, so New lands behind Arm, the same place
    // as before Back. A sound ignores the reference and stands first in the order.
    const Case cases[] = {
        {"before", eVectorDrawingLevel, "Back", true, "Walk(0) Walk(1) Move Arm New Back"},
        {"after the reference's branch", eVectorDrawingLevel, "Move", false, "Walk(0) Walk(1) Move Arm New Back"},
        {"beside a child, under its parent", eVectorDrawingLevel, "Arm", true, "Walk(0) Walk(1) Move New Arm Back"},
        {"a sound stays where it was made", eSoundLevel, "Back", true, "New Walk(0) Walk(1) Move Arm Back"},
    };
    for (const Case& c : cases) {
        Reset();
        std::unique_ptr<DC_CreateLevelCommand> create = Create(1, c.kind, c.beside, c.before);
        ASSERT_TRUE(Undo().ExecuteBorrowed(*create, UT_String("Add an Element"))) << c.name;
        EXPECT_EQ(Names(), c.names) << c.name;
        // Names is a flat list and shows no parents, so the row with a child as its reference
        // needs this extra check: New must share Arm's parent.
        if (std::strcmp(c.beside, "Arm") == 0) {
            EXPECT_EQ(order->GetParentIdx(Node("New")), Node("Move")) << c.name;
        }
    }
}

TEST_F(LevelCommandsTest, beside_a_level_under_a_parameter_group_the_new_level_goes_after_it_and_under_it)
{
    AS_ParamGroupLevel* group = AS_ParamGroupLevel::BuildLevel(UT_String("Group"), scene->GetNextLevelId(),
                                                               AS_ParamGroupLevel::eByKind);
    scene->AddLevel(group);
    // A parent of -1 means the root. The group's index is asked for again in the next call, since
    // moving levels can change it.
    order->ChangeParent(order->GetIdxFromLevelId(group->GetLevelId()), -1);
    order->ChangeParent(Node("Back"), order->GetIdxFromLevelId(group->GetLevelId()));
    // Asks for a place before Back, yet the checks below expect New behind it and as its child:
    // under a parameter group the flag does not decide.
    std::unique_ptr<DC_CreateLevelCommand> create = Create(1, eVectorDrawingLevel, "Back", true);
    ASSERT_TRUE(Undo().ExecuteBorrowed(*create, UT_String("Add an Element")));
    EXPECT_EQ(order->GetParentIdx(Node("New")), Node("Back"));
    EXPECT_GT(Node("New"), Node("Back"));
}

TEST_F(LevelCommandsTest, undoing_a_create_and_reparent_puts_the_order_back_before_removing_the_level)
{
    const std::string before = Digest(*project);
    DC_CreateLevelReparentCommand create(project.get(), true, UT_String("Peg"), ePegLevel, At("Back"), 10, Cells(),
                                         scene->GetId(), false);
    ASSERT_TRUE(Undo().ExecuteBorrowed(create, UT_String("Add an Element")));
    EXPECT_EQ(order->GetParentIdx(Node("Back")), Node("Peg")) << "the reference goes under the new level";
    // Made only after the creation, so it hears nothing but the undo.
    NotificationRecorder heard(*project);
    ASSERT_TRUE(Undo().Undo());
    // The whole sequence is compared, so a missing, additional or swapped notification fails. Undo
    // has to take Back out from under Peg first; otherwise Peg would be removed while it still has
    // a child.
    EXPECT_EQ(heard.Kinds(), (std::vector<int>{28, 17, 9}));
    EXPECT_EQ(Digest(*project), before);
}

TEST_F(LevelCommandsTest, creating_and_removing_change_the_selection_even_without_notification)
{
    NotificationRecorder heard(*project);
    CellIteratorRecorder cells;
    // Selects frames 1 to 2, a range the creation replaces and the undo has to bring back.
    Global().SetSelection(AS_COVisIdx::eGroup1, 1, 0, 2, 0);
    // The final false turns off the scene notifications. The selection has observers of its own,
    // and they are still told.
    std::unique_ptr<DC_CreateLevelCommand> create = Create(2, eVectorDrawingLevel, "Back", true, false);
    ASSERT_TRUE(Undo().ExecuteBorrowed(*create, UT_String("Add new Elements")));
    const std::vector<DopeSheetLevelId> made = create->GetCreatedIds();
    ASSERT_EQ(made.size(), 2u);
    // Of the two new levels the first becomes current, at frame 0.
    EXPECT_EQ(Global().GetCurrentLevelId(), made.front());
    EXPECT_EQ(Global().GetCurrentFrame(), 0);
    EXPECT_TRUE(heard.Seen().empty());
    ASSERT_EQ(cells.Seen().size(), 1u);
    EXPECT_EQ(cells.Seen()[0].state, AS_CellIteratorObserverData::eSelectionChanged);

    // Emptied so that the single change expected from the undo is counted apart from the one made
    // by the creation.
    cells.Clear();
    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(Global().GetTopFrame(), 1) << "the selection before the creation comes back";
    EXPECT_EQ(Global().GetBottomFrame(), 2);
    EXPECT_EQ(cells.Seen().size(), 1u);
    EXPECT_TRUE(heard.Seen().empty());
}

TEST_F(LevelCommandsTest, creating_and_putting_back_show_the_wait_cursor_while_they_run)
{
    WaitCursorRecorder cursor;
    std::unique_ptr<DC_CreateLevelCommand> create = Create(1, eVectorDrawingLevel, "Back", true);
    ASSERT_TRUE(Undo().ExecuteBorrowed(*create, UT_String("Add an Element")));
    // One cursor for the creation; open being 0 shows that it was also released.
    EXPECT_EQ(cursor.shown, 1);
    EXPECT_EQ(cursor.open, 0) << "restored on return";
    DC_RemoveLevelCommand remove(project.get(), true, scene->GetId(), {Id("Back")});
    ASSERT_TRUE(Undo().ExecuteBorrowed(remove, UT_String("Delete Element")));
    ASSERT_TRUE(Undo().Undo());
    // The count was 1 before the removal and is 2 after its undo, so the removal itself asked for
    // no cursor.
    EXPECT_EQ(cursor.shown, 2) << "the removal's undo puts levels back";
    EXPECT_EQ(cursor.open, 0);
}

TEST_F(LevelCommandsTest, a_level_that_cannot_be_saved_is_not_removed_and_the_user_is_told)
{
    RecordingMessageHandler messages;
    // An object of the plain base class, which the removal cannot save. Without a saved copy there
    // would be no way to undo, so the command has to refuse before it touches the scene.
    auto* plain = new AS_DopeSheetLevelObj(scene->GetNextLevelId(), eVectorDrawingLevel);
    scene->AddLevel(plain);
    // Taken after the level was added, so an equal digest at the end means the level is still
    // there.
    const std::string before = Digest(*project);
    DC_RemoveLevelCommand remove(project.get(), true, scene->GetId(), {plain->GetLevelId()});
    // False is how the manager reports a command that could not be carried out.
    EXPECT_FALSE(Undo().ExecuteBorrowed(remove, UT_String("Delete Element")));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].type, UT_MessageHandler::eError);
    EXPECT_EQ(messages.shown[0].title, UT_String("Error"));
    EXPECT_EQ(messages.shown[0].text, UT_String("Unable to complete the operation, insufficient memory"));
    EXPECT_EQ(Digest(*project), before);
}

TEST_F(LevelCommandsTest, what_cannot_be_made_gives_no_reverse)
{
    // Scene id 77 does not belong to this project, while the other arguments are valid, so the
    // null can only come from the missing scene.
    DC_CreateLevelCommand noScene(project.get(), true, 1, UT_String("New"), eVectorDrawingLevel, false, At("Back"),
                                  10, 77, true);
    EXPECT_EQ(noScene.Execute(), nullptr);
    // The same for a source level: the scene is found, but it has no level 4242.
    DC_CloneLevelCommand noSource(project.get(), true, Cells(), scene->GetId(), 4242);
    EXPECT_EQ(noSource.Execute(), nullptr);
    const std::string before = Digest(*project);
    // Scene and reference are good here and only the kind is one that no level can be made for.
    // The digest shows that the attempt leaves nothing half made behind.
    DC_CreateLevelCommand badKind(project.get(), true, 1, UT_String("New"), static_cast<AS_DopeSheetLevelType>(6),
                                  false, At("Back"), 10, scene->GetId(), true);
    EXPECT_EQ(badKind.Execute(), nullptr);
    EXPECT_EQ(Digest(*project), before);
}
