/*
 * Checks that the importer adds elements as undoable steps and that it turns file imports down
 * without touching the project. The fixture builds one scene with a drawing level, and places a
 * cell iterator on that level, because AddElement inserts relative to the iterator's current
 * level. Added levels are then found by name and through the composition order, and undo is judged
 * by comparing project digests. Refused imports are collected by the importer until ShowError
 * reports them.
 */
#include "Service/Commands/DC_SceneLevelImporter.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_ParamGroupLevel.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_ComplexCommand.h"
#include "TestSupport/Scene/ProjectHarness.h"
#include "TestSupport/Utilities/RecordingMessageHandler.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

class SceneLevelImporterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        project = SceneTests::BuildProject("scene Main\nvector Walk: A B\n");
        CAnimationSetObj::s_pAS = project.get();
        scene = project->GetCurrentDopeSheet();
        order = scene->GetSPCompositionOrder();
        cells.Initialize(scene, order);
        // The iterator works with visible columns, so the level's id is first translated into its
        // visible index.
        const AS_COVisIdx walk =
            order->GetVisIdxFromLevelId(AS_COVisIdx::eGroup1, SceneTests::LevelNamed(*scene, "Walk")->GetLevelId());
        cells.SetSelection(walk);
        cells.SetCurrentPos(0, walk);
    }
    void TearDown() override
    {
        CAnimationSetObj::s_pAS = nullptr;
        // This observable is a singleton that outlives the test, so it is given null pointers
        // before the scene and its order are destroyed with the project.
        AS_GlobalCellIteratorObservable::GetInstance().Initialize(nullptr, nullptr);
    }

    std::unique_ptr<CAnimationSetObj> project;
    CDopeSheetObj* scene = nullptr;
    AS_SPCompositionOrder* order = nullptr;
    // Declared after the project, so it is destroyed before the scene it points into.
    AS_CellIterator cells;
    DC_SceneLevelImporter importer;
};

} // namespace

TEST_F(SceneLevelImporterTest, a_skeleton_goes_before_the_current_level_with_its_groups_as_one_add_element_step)
{
    const std::string start = SceneTests::Digest(*project);
    UT_UndoRedoManager& undo = *project->GetUndoRedoManager();
    // The null argument is the group: without one, the step is recorded in the project's undo
    // manager under its own label.
    ASSERT_TRUE(importer.AddElement(1, UT_String("Rig"), eSkeletonLevel, false, 0, cells, true, nullptr, true));
    EXPECT_EQ(importer.NumberOfAddedLevels(), 1);
    AS_DopeSheetLevelObj* rig = SceneTests::LevelNamed(*scene, "Rig");
    ASSERT_NE(rig, nullptr);
    EXPECT_EQ(cells.GetCurrentLevelPtr(), rig) << "the new one is current";
    // Looked up after the add, because inserting levels in front of Walk changes its index.
    const int walk = order->GetIdxFromLevelId(SceneTests::LevelNamed(*scene, "Walk")->GetLevelId());
    auto* skin = dynamic_cast<AS_ParamGroupLevel*>(scene->GetLevelPtr(order->GetLevelId(walk - 1)));
    ASSERT_NE(skin, nullptr) << "the skeleton's groups come just before the level";
    EXPECT_EQ(skin->GetGroupType(), AS_ParamGroupLevel::eSkinGroup);
    EXPECT_EQ(undo.GetUndoLabel(), UT_String("Add Element"));
    // The digest with the new levels in place is what Redo() must reproduce.
    const std::string made = SceneTests::Digest(*project);
    undo.Undo();
    EXPECT_EQ(SceneTests::Digest(*project), start);
    undo.Redo();
    EXPECT_EQ(SceneTests::Digest(*project), made);

    // With a group, the step goes there instead.
    UT_ComplexCommand group;
    // The undo count must stay at this value, since the peg's single command goes into the group
    // and not onto the undo stack.
    const std::size_t steps = undo.GetUndoCount();
    ASSERT_TRUE(importer.AddElement(1, UT_String("Peg"), ePegLevel, false, 0, cells, true, &group, true));
    EXPECT_EQ(undo.GetUndoCount(), steps);
    EXPECT_EQ(group.GetCommandCount(), 1u);
}

TEST_F(SceneLevelImporterTest, file_imports_say_they_are_not_available_and_change_nothing)
{
    const std::string start = SceneTests::Digest(*project);
    // In place before the imports, so the count of one message below covers them as well as
    // ShowError.
    RecordingMessageHandler messages;
    EXPECT_FALSE(importer.ImportImageFile({PL_FileSpec("/tmp/a.png")}, cells, nullptr, true, nullptr, false));
    EXPECT_FALSE(importer.ImportSoundFile({PL_FileSpec("/tmp/b.wav")}, cells, nullptr, true, nullptr));
    EXPECT_FALSE(importer.IsFormatSupported(UT_String("png"), DC_AbstractFileImporter::eImage));
    EXPECT_EQ(importer.NumberOfAddedLevels(), 0);
    EXPECT_EQ(SceneTests::Digest(*project), start);
    importer.ShowError(UT_String("Insert Files"));
    ASSERT_EQ(messages.shown.size(), 1u) << "one warning for both";
    const std::string text = messages.shown[0].text.utf8();
    EXPECT_NE(text.find("a.png"), std::string::npos);
    EXPECT_NE(text.find("b.wav"), std::string::npos);
    // Reporting empties the list of refused files, so a second call has nothing to show and the
    // count stays at one.
    importer.ShowError(UT_String("Insert Files"));
    EXPECT_EQ(messages.shown.size(), 1u) << "and then forgotten";
}
