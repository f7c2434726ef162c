/*
 * Runs the scene commands against a four-scene project and checks what they leave after execution,
 * undo and redo. The fixture owns the project, publishes it through CAnimationSetObj::s_pAS, and
 * rebuilds it with Reset() wherever a table test needs a fresh start. Commands stay owned by the
 * test and are lent to the project's undo manager through ExecuteBorrowed, or executed directly
 * when a null result is expected. Results are compared as a Digest of the project, as the string
 * of scene names in order, or as the kinds of notices that recorders heard.
 */
#include "Service/Commands/DC_ChangeASPropertiesCommand.h"
#include "Service/Commands/DC_SceneCommands.h"
#include "TestSupport/Scene/ProjectHarness.h"

#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"

#include <gtest/gtest.h>

#include <functional>

using namespace SceneTests;

namespace {

// The one-letter scene names let Order() spell the scene order as a single string, "ABCD" at the
// start.
const char* const kFourScenes = R"(
scene A
vector Walk: A A B
scene B
vector Run: R _ S
clone Run: S
scene C
image Back: P
scene D
vector Jump: J
)";

class SceneCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override { Reset(); }
    // The static pointer is cleared here because the project itself lives on until the fixture is
    // destroyed.
    void TearDown() override { CAnimationSetObj::s_pAS = nullptr; }

    // Assigning the new project destroys the previous one, so s_pAS is pointed at the new one at
    // once. Scene references and pointers obtained before a Reset are dangling after it.
    void Reset()
    {
        project = BuildProject(kFourScenes);
        CAnimationSetObj::s_pAS = project.get();
    }
    // Dereferences the lookup result, so the name must belong to a scene that still exists. After
    // a deletion, use an id saved earlier.
    CDopeSheetObj& Scene(const char* name) const { return *SceneNamed(*project, name); }
    AS_DopeSheetId Id(const char* name) const { return Scene(name).GetId(); }
    // Joins the names without a separator, which stays unambiguous only while every name is a
    // single letter.
    std::string Order() const
    {
        std::string names;
        for (std::size_t i = 0; i < project->GetDopeSheetCount(); ++i)
            names += project->GetDopeSheetAt(i)->GetName().utf8();
        return names;
    }
    UT_UndoRedoManager& Undo() const { return *project->GetUndoRedoManager(); }

    std::unique_ptr<CAnimationSetObj> project;
};

} // namespace

TEST_F(SceneCommandsTest, each_command_is_undone_and_redone_exactly)
{
    struct Row
    {
        const char* name;
        // A factory and not a finished command, because the project pointer and scene ids are
        // valid only once Reset() has run for the row.
        std::function<std::unique_ptr<UT_Command>()> make;
    };
    const Row rows[] = {
        {"delete a scene that is not current",
         [&] { return std::make_unique<DC_DeleteSceneCommand>(project.get(), Id("C"), true, nullptr); }},
        {"add a copy of a deleted scene",
         [&] {
             // The command is built while scene B exists and B is deleted before it runs, so the
             // round trip depends on what the constructor took from the scene.
             auto add = std::make_unique<DC_AddSceneCommand>(project.get(), 1u, &Scene("B"), nullptr);
             project->DeleteDopeSheet(Id("B"), false);
             return add;
         }},
        {"move a scene down", [&] { return std::make_unique<DC_ReorderScene>(project.get(), 0u, 3u, nullptr); }},
        {"move a scene up", [&] { return std::make_unique<DC_ReorderScene>(project.get(), 3u, 1u, nullptr); }},
        {"rename", [&] { return std::make_unique<DC_ChangeSceneProperties>(project.get(), Id("B"), UT_String("Bee"), 0x102030ul); }},
        {"toggle visibility", [&] { return std::make_unique<DC_ToggleSceneVisibility>(project.get(), Id("D")); }},
        {"project properties", [&] { return std::make_unique<DC_ChangeASPropertiesCommand>(project.get(), 25, 640, 480); }},
    };
    for (const Row& row : rows) {
        Reset();
        std::unique_ptr<UT_Command> command = row.make();
        ExpectRoundTrip(*project, *command, row.name);
    }
}

TEST_F(SceneCommandsTest, deleting_the_current_scene_picks_its_neighbour_and_undo_brings_it_back_whole)
{
    struct Case
    {
        const char* name;
        const char* deleted;
        const char* current;
    };
    // Deleting B from ABCD makes the following scene, C, current. D has no follower, so the scene
    // before it, again C, is chosen.
    const Case cases[] = {
        {"in the middle", "B", "C"},
        {"the last", "D", "C"},
    };
    for (const Case& c : cases) {
        Reset();
        project->SetCurrentDopeSheet(&Scene(c.deleted));
        // Saved before the deletion, since the name can't be looked up afterwards and undo has to
        // bring the scene back under this same id.
        const AS_DopeSheetId id = Id(c.deleted);
        const std::string before = Digest(*project);
        DC_DeleteSceneCommand remove(project.get(), id, true, nullptr);
        ASSERT_TRUE(Undo().ExecuteBorrowed(remove, UT_String("Delete Scene"))) << c.name;
        ASSERT_NE(project->GetCurrentDopeSheet(), nullptr) << c.name;
        EXPECT_EQ(project->GetCurrentDopeSheet()->GetName().utf8(), c.current) << c.name;
        ASSERT_TRUE(Undo().Undo()) << c.name;
        ASSERT_NE(project->GetDopeSheet(id), nullptr) << c.name;
        EXPECT_EQ(project->GetDopeSheet(id)->GetName().utf8(), c.deleted) << c.name << ": the same id";
        // The first digest was taken with this scene current, so it is made current again before
        // the two are compared.
        project->SetCurrentDopeSheet(project->GetDopeSheet(id));
        EXPECT_EQ(Digest(*project), before) << c.name << ": the same place and content";
    }
}

TEST_F(SceneCommandsTest, a_scene_moved_from_0_to_3_lands_at_2_and_undo_moves_it_back)
{
    // The target 3 counts positions before the scene is taken out. Removing A from ABCD leaves
    // BCD, and the slot in front of D is now index 2, which gives BCAD.
    DC_ReorderScene move(project.get(), 0, 3, nullptr);
    ASSERT_TRUE(Undo().ExecuteBorrowed(move, UT_String("Reorder Scene")));
    EXPECT_EQ(Order(), "BCAD");
    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(Order(), "ABCD");
}

TEST_F(SceneCommandsTest, the_originating_observer_hears_nothing_of_its_own_change_but_the_reverse_tells_everyone)
{
    struct Case
    {
        const char* name;
        std::function<std::unique_ptr<UT_Command>(AS_DopeSheetObserverInterface*)> make;
        std::vector<int> others;
        std::vector<int> origin;
    };
    // The numbers are the notice kinds expected in order. For a deletion the origin misses kind 1
    // but still hears kind 2; for a reorder it hears nothing.
    const Case cases[] = {
        {"delete", [&](auto* o) { return std::make_unique<DC_DeleteSceneCommand>(project.get(), Id("C"), true, o); },
         {1, 2}, {2}},
        {"reorder", [&](auto* o) { return std::make_unique<DC_ReorderScene>(project.get(), 1u, 3u, o); }, {4}, {}},
    };
    for (const Case& c : cases) {
        Reset();
        // Both recorders are local to the loop body, so they are gone before the next Reset()
        // replaces the project they were made for.
        NotificationRecorder origin(*project);
        NotificationRecorder other(*project);
        std::unique_ptr<UT_Command> command = c.make(&origin);
        ASSERT_TRUE(Undo().ExecuteBorrowed(*command, UT_String(c.name))) << c.name;
        EXPECT_EQ(other.Kinds(), c.others) << c.name;
        EXPECT_EQ(origin.Kinds(), c.origin) << c.name;
        // Cleared so that whatever the origin holds after Undo() can only come from the reverse
        // command.
        origin.Clear();
        ASSERT_TRUE(Undo().Undo()) << c.name;
        EXPECT_FALSE(origin.Kinds().empty()) << c.name << ": the reverse has no origin";
    }
}

TEST_F(SceneCommandsTest, properties_changed_twice_and_undone_twice_give_the_first_name_and_colour)
{
    CDopeSheetObj& b = Scene("B");
    b.SetBackgroundColor(VS_RGBA(1, 2, 3, 40));
    // The lowest byte is red: 0xff102030 gives red 0x30, green 0x20 and blue 0x10.
    DC_ChangeSceneProperties first(project.get(), b.GetId(), UT_String("Bee"), 0xff102030ul);
    DC_ChangeSceneProperties second(project.get(), b.GetId(), UT_String("Bea"), 0x405060ul);
    ASSERT_TRUE(Undo().ExecuteBorrowed(first, UT_String("Scene Properties")));
    EXPECT_EQ(b.GetBackgroundColor().r, 0x30);
    EXPECT_EQ(b.GetBackgroundColor().b, 0x10);
    EXPECT_EQ(b.GetBackgroundColor().a, 255) << "the fourth byte is not used";
    ASSERT_TRUE(Undo().ExecuteBorrowed(second, UT_String("Scene Properties")));
    // The first undo takes back "Bea" and the second takes back "Bee", so the name and colour from
    // before both commands return.
    ASSERT_TRUE(Undo().Undo());
    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(b.GetName(), UT_String("B"));
    EXPECT_EQ(b.GetBackgroundColor().r, 1);
    EXPECT_EQ(b.GetBackgroundColor().g, 2);
    EXPECT_EQ(b.GetBackgroundColor().b, 3);
    // The scene began with alpha 40. Red, green and blue come back as they were, while alpha is
    // 255.
    EXPECT_EQ(b.GetBackgroundColor().a, 255);
}

TEST_F(SceneCommandsTest, project_properties_reach_every_scene_and_are_announced)
{
    NotificationRecorder heard(*project);
    DC_ChangeASPropertiesCommand change(project.get(), 30, 800, 600);
    ASSERT_TRUE(Undo().ExecuteBorrowed(change, UT_String("Change Animation Properties")));
    // One notice is expected for the whole project, although it has four scenes.
    ASSERT_EQ(heard.Seen().size(), 1u);
    EXPECT_EQ(heard.Seen()[0].subject, AS_DopeSheetUpdateData::eAnimSettingsSubject);
    EXPECT_EQ(change.GetSize(), 28);
}

TEST_F(SceneCommandsTest, a_missing_scene_or_a_copy_that_cannot_be_read_gives_no_reverse)
{
    // No scene has the id 77. Execute() is called directly because the null reverse is itself the
    // result under test.
    DC_DeleteSceneCommand missing(project.get(), 77, true, nullptr);
    EXPECT_EQ(missing.Execute(), nullptr);
    DC_ToggleSceneVisibility noScene(project.get(), 77);
    EXPECT_EQ(noScene.Execute(), nullptr);
    DC_AddSceneCommand empty(project.get(), 0, nullptr, nullptr);
    EXPECT_EQ(empty.Execute(), nullptr);
    EXPECT_EQ(Order(), "ABCD");
}
