/*
 * Checks the drop shadow command on a shadow placed in a real project. Stored bytes taken before
 * and after a change show that undo and redo restore the whole shadow, and direct reads show which
 * fields each kind writes. A recorder attached to the project counts the notices and names their
 * subject. The last test points the command at levels without a shadow, where the command and its
 * reverse must leave everything alone.
 */
#include "Service/Effects/Commands/FX_UpdateDropShadowCommand.h"
#include "Service/Effects/FX_Effects.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_MemFile.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_EffectLevel.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "TestSupport/Scene/ProjectHarness.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Serialises the shadow into memory, so that one comparison covers all its stored fields.
std::vector<unsigned char> StoredShadow(FX_DropShadow const& shadow)
{
    DB_MemFile memory;
    {
        // The inner scope ends the store before the bytes are counted and read.
        CPersistentStore store(&memory, false);
        shadow.Store(store);
    }
    std::vector<unsigned char> bytes(std::size_t(memory.BytesLeft()));
    memory.Read(bytes.data(), (unsigned long)bytes.size());
    return bytes;
}

// Keeps a plain pointer to the shadow inside the level, so tests can read and set its fields
// directly.
class DropShadowCommandTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        project = SceneTests::BuildProject("scene Main\nvector Ink: A\n");
        scene = project->GetCurrentDopeSheet();
        shadow = new FX_DropShadow();
        level = AS_EffectLevel::BuildLevel(UT_String("Shadow"), scene->GetNextLevelId(), shadow);
        ASSERT_TRUE(scene->AddLevel(level));
        recorder = std::make_unique<SceneTests::NotificationRecorder>(*project);
    }

    std::unique_ptr<CAnimationSetObj> project;
    CDopeSheetObj* scene = nullptr;
    FX_DropShadow* shadow = nullptr;
    AS_EffectLevel* level = nullptr;
    std::unique_ptr<SceneTests::NotificationRecorder> recorder;
};

} // namespace

TEST_F(DropShadowCommandTest, each_kind_sets_its_part_and_undo_gives_back_the_stored_shadow)
{
    // Every field gets a value unlike the shadow's own, so whichever kind runs has something to
    // change.
    FX_UpdateDropShadowCommand::DropShadowData data;
    data.originX = 3;
    data.originY = 4;
    data.xAxisX = 2;
    data.xAxisY = 0.5;
    data.yAxisX = -1;
    data.yAxisY = 1.5;
    data.alpha = 51;
    // Red is the lowest byte: 0x102030 means red 0x30, green 0x20 and blue 0x10.
    data.color = 0x102030;
    data.hideElements = true;
    struct Case
    {
        FX_UpdateDropShadowCommand::enDSDataType kind;
        const char* changed;
    };
    const Case cases[] = {
        {FX_UpdateDropShadowCommand::eXAxisX, "xAxis.x"}, {FX_UpdateDropShadowCommand::eYAxisY, "yAxis.y"},
        {FX_UpdateDropShadowCommand::eOriginX, "origin.x"}, {FX_UpdateDropShadowCommand::eAlpha, "alpha"},
        {FX_UpdateDropShadowCommand::eColor, "colour"},   {FX_UpdateDropShadowCommand::eAll, "everything"},
    };
    UT_UndoRedoManager& undo = *project->GetUndoRedoManager();
    for (Case const& c : cases) {
        SCOPED_TRACE(c.changed);
        const auto before = StoredShadow(*shadow);
        FX_UpdateDropShadowCommand command(project.get(), level->GetLevelId(), c.kind, data, scene->GetId());
        recorder->Clear();
        undo.ExecuteBorrowed(command, UT_String("Change Drop Shadow"));
        ASSERT_FALSE(recorder->Seen().empty());
        EXPECT_EQ(recorder->Seen().back().kind, AS_DopeSheetUpdateData::eEffectChanged);
        EXPECT_EQ(recorder->Seen().back().level, "Shadow");
        // Each kind must change the stored bytes, undo must give the first bytes back and redo the
        // second.
        const auto after = StoredShadow(*shadow);
        EXPECT_NE(after, before);
        undo.Undo();
        EXPECT_EQ(StoredShadow(*shadow), before);
        undo.Redo();
        EXPECT_EQ(StoredShadow(*shadow), after);
        // Returns to the starting shadow, so the next kind is judged on its own.
        undo.Undo();
    }
    // Run without the manager and not undone, so the written values can be read one by one.
    FX_UpdateDropShadowCommand all(project.get(), level->GetLevelId(), FX_UpdateDropShadowCommand::eAll, data,
                                   scene->GetId());
    std::unique_ptr<UT_Command> reverse(all.Execute());
    EXPECT_DOUBLE_EQ(shadow->m_yAxis.x, -1.0);
    EXPECT_FLOAT_EQ(shadow->m_alpha, 0.2f) << "51 / 255";
    EXPECT_EQ(shadow->Red(), 0x30);
    EXPECT_EQ(shadow->Blue(), 0x10);
    EXPECT_TRUE(shadow->m_hideElements);
}

TEST_F(DropShadowCommandTest, the_alpha_goes_in_255ths_hide_elements_with_everything_or_alone_and_one_notice_each)
{
    FX_UpdateDropShadowCommand::DropShadowData data = FX_UpdateDropShadowCommand::DataOf(*shadow);
    // 128 / 255 is about 0.502; the command has no exact alpha set, so the value comes from the
    // record.
    data.alpha = 128;
    FX_UpdateDropShadowCommand alpha(project.get(), level->GetLevelId(), FX_UpdateDropShadowCommand::eAlpha, data,
                                     scene->GetId());
    std::unique_ptr<UT_Command> reverse(alpha.Execute());
    EXPECT_FLOAT_EQ(shadow->m_alpha, float(128 / 255.0));
    // A new shadow has alpha 0.5, and 0.5 * 255 = 127.5 is cut to 127, not rounded to 128.
    EXPECT_EQ(FX_UpdateDropShadowCommand::DataOf(FX_DropShadow()).alpha, 127) << "0.5 is held as 127";

    for (auto kind : {FX_UpdateDropShadowCommand::eAll, FX_UpdateDropShadowCommand::eHideElements,
                      FX_UpdateDropShadowCommand::eXAxisY, FX_UpdateDropShadowCommand::eColor}) {
        SCOPED_TRACE(kind);
        // Cleared on each pass, because the eAll pass before has set it.
        shadow->m_hideElements = false;
        const GR_Point2d origin = shadow->m_origin;
        FX_UpdateDropShadowCommand::DropShadowData d;
        // Both the flag and the origin differ from the shadow, so a kind that wrote more than its
        // own part would be caught.
        d.hideElements = true;
        d.originX = origin.x + 5;
        FX_UpdateDropShadowCommand command(project.get(), level->GetLevelId(), kind, d, scene->GetId());
        recorder->Clear();
        std::unique_ptr<UT_Command> back(command.Execute());
        const bool hides = kind == FX_UpdateDropShadowCommand::eAll || kind == FX_UpdateDropShadowCommand::eHideElements;
        EXPECT_EQ(shadow->m_hideElements, hides);
        // eOriginX is not in the list, which leaves eAll as the one kind here that may move the
        // origin.
        EXPECT_EQ(shadow->m_origin.x != origin.x, kind == FX_UpdateDropShadowCommand::eAll);
        // eAll writes many fields but still sends a single notice.
        ASSERT_EQ(recorder->Seen().size(), 1u);
        EXPECT_EQ(recorder->Seen().front().subject, AS_DopeSheetUpdateData::eSceneElementSubject);
    }
}

TEST_F(DropShadowCommandTest, a_level_without_a_shadow_or_gone_changes_nothing_and_neither_does_its_reverse)
{
    const auto before = StoredShadow(*shadow);
    // Ink is a vector level, so it exists but holds no effect; the second id matches no level.
    for (DopeSheetLevelId id : {SceneTests::LevelNamed(*scene, "Ink")->GetLevelId(), DopeSheetLevelId(987654)}) {
        FX_UpdateDropShadowCommand command(project.get(), id, FX_UpdateDropShadowCommand::eAll, {}, scene->GetId());
        recorder->Clear();
        std::unique_ptr<UT_Command> reverse(command.Execute());
        ASSERT_TRUE(reverse);
        // Running the reverse as well shows that undoing an empty step is also empty and again
        // returns a command.
        std::unique_ptr<UT_Command> again(reverse->Execute());
        EXPECT_TRUE(again);
        // Nothing changed, so observers must not be told that something did.
        EXPECT_TRUE(recorder->Seen().empty());
    }
    EXPECT_EQ(StoredShadow(*shadow), before);
}
