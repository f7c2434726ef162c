#include "Service/Commands/DC_DrawingToolsInterface.h"
#include "Service/Commands/DC_PageElementLayerCommands.h"
#include "TestSupport/Scene/ProjectHarness.h"

#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Geometry/Access/GR_PageObj.h"
#include "Service/Persistence/DB_MemFile.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace SceneTests;

namespace page_layer_tests {

const char* const kScene = R"(
scene Main
page Story: P
)";

// Records what the commands ask of the drawing tools.
class RecordingTools : public DC_DrawingToolsInterface
{
public:
    DB_MemFile* StoreCurrentToolSelection(DT_DrawingToolManager&) override
    {
        log.push_back("store");
        // A new file for each call, handed out as a raw pointer that the recorder does not keep.
        return new DB_MemFile;
    }
    void RestoreCurrentToolSelection(DT_DrawingToolManager&, DB_MemFile&) override { log.push_back("restore"); }
    void ResetCurrentTool(DT_DrawingToolManager&) override { log.push_back("reset"); }
    // This method and the next write nothing to the log, so calls to them would go unnoticed by
    // the comparisons.
    bool CalculateFinalPastePos(CGraphicOps&, GR_Point2d const&, UT_Rect const&, bool,
                                std::pair<GR_Vector2d, GR_Vector2d>&, GR_Vector2d&) override
    {
        return false;
    }
    void ApplyOffsetToObjects(GR_Vector2d const&, std::vector<GR_StrokeData*>&,
                              MovedColors&) override
    {}
    std::vector<std::string> log;
};

class PageLayerCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        project = BuildProject(kScene);
        CAnimationSetObj::s_pAS = project.get();
        scene = SceneNamed(*project, "Main");
        project->SetCurrentDopeSheet(scene);
        cell = AS_CellIterator(scene, scene->GetSPCompositionOrder());
        cell.SetSelection(AS_COVisIdx::eGroup1, 0, 0, 0, 0);
        cell.SetCurrentPos(0, AS_COVisIdx(AS_COVisIdx::eGroup1, 0));
        AS_DopeSheetDrawingObj* record = cell.GetDrawing();
        ASSERT_NE(record, nullptr);
        // The cell's drawing may have no content yet. It gets an empty page first, since the cast
        // below needs an object to work on.
        if (!record->GetDrawingObj())
            record->SetDrawingObj(new GR_PageObj);
        page = dynamic_cast<GR_PageObj*>(record->GetDrawingObj());
        ASSERT_NE(page, nullptr);
        element = page->CreatePageElement(nullptr);
        ASSERT_NE(element, nullptr);
        // Installed last, so the log holds nothing from the preparation. When an assertion above
        // fails, the test body is skipped but TearDown() still runs.
        DC_DrawingToolsInterface::Install(&tools);
    }
    void TearDown() override
    {
        // tools is a member of the fixture and dies with it, so the interface must not keep
        // pointing at it.
        DC_DrawingToolsInterface::Install(nullptr);
        AS_GlobalCellIteratorObservable::GetInstance().InitializeOnlyCompOrder(nullptr, nullptr);
        CAnimationSetObj::s_pAS = nullptr;
    }
    UT_UndoRedoManager& Undo() const { return *project->GetUndoRedoManager(); }
    bool Run(UT_Command& command) { return Undo().ExecuteBorrowed(command, UT_String("Layers")); }
    // Lists the names by layer position, which lets one comparison cover order, count and names.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (auto const& layer : element->GetLayers())
            names.push_back(layer.name.utf8());
        return names;
    }

    // The commands only hand the manager on to the tools interface, which
    // the recording tools never look into.
    DT_DrawingToolManager& Manager() { return *reinterpret_cast<DT_DrawingToolManager*>(&managerStandIn); }

    std::unique_ptr<CAnimationSetObj> project;
    CDopeSheetObj* scene = nullptr;
    AS_CellIterator cell;
    GR_PageObj* page = nullptr;
    GR_PageElementObj* element = nullptr;
    RecordingTools tools;
    // These bytes only supply an address. No DT_DrawingToolManager is ever constructed in them, so
    // nothing may read or call a member through the reference.
    alignas(16) unsigned char managerStandIn[16] = {};
};

TEST_F(PageLayerCommandsTest, an_added_layer_takes_the_next_counter_value_and_undo_removes_it)
{
    const int before = element->GetLayerCount();
    // The layer is handed over with id -1 and an empty name, and the command fills in both. A
    // layer that receives id 3 must be called "Layer 3".
    DC_AddPageElementLayerCommand add(project.get(), Manager(), true, cell, scene->GetId(), element->GetID(),
                                      GR_PageElementObj::Layers{-1, true, UT_String(), nullptr}, before, -1, nullptr);
    ASSERT_TRUE(Run(add));
    ASSERT_EQ(element->GetLayerCount(), before + 1);
    GR_PageElementObj::Layers const& added = element->GetLayers().back();
    EXPECT_EQ(added.name.utf8(), "Layer " + std::to_string(added.id));
    EXPECT_EQ(tools.log, (std::vector<std::string>{"store", "reset"}));

    // Cleared so that the next comparison shows what the undo alone asked for. The undo is itself
    // a removal, hence its own store and reset before the restore.
    tools.log.clear();
    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(element->GetLayerCount(), before);
    EXPECT_EQ(tools.log, (std::vector<std::string>{"store", "reset", "restore"}))
        << "the removal gives back the selection the addition saw";
    ASSERT_TRUE(Undo().Redo());
    EXPECT_EQ(element->GetLayers().back().id, added.id);
}

TEST_F(PageLayerCommandsTest, undoing_a_removal_brings_back_id_name_visibility_and_drawing)
{
    // Goes in at position 0 with id 7 and hidden. These values differ from what a newly added
    // layer gets, so an undo that merely made a new layer would be caught.
    element->AddLayer(false, UT_String("Ink"), nullptr, 0, 7);
    GR_VectorDrawingObj* drawing = element->GetLayerDrawing(0);
    ASSERT_NE(drawing, nullptr);
    auto* layer = new GR_Layer(drawing);
    // A path of two indices, first child of first child, which puts the layer inside the drawing's
    // existing top node.
    UT_NodePosition at;
    at.Append(0);
    at.Append(0);
    ASSERT_TRUE(drawing->InsertNodeAt(at, *new GR_LayerNode(layer)));
    const std::vector<std::string> names = Names();

    DC_RemovePageElementLayerCommand remove(project.get(), Manager(), true, cell, scene->GetId(), element->GetID(), 0,
                                            -1, 7, nullptr);
    ASSERT_TRUE(Run(remove));
    EXPECT_NE(Names(), names);
    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(Names(), names);
    GR_PageElementObj::Layers const& back = element->GetLayers().front();
    EXPECT_EQ(back.id, 7);
    EXPECT_FALSE(back.visible);
    ASSERT_NE(back.drawing, nullptr);
    // The layer inserted into the drawing above must come back too, not just an empty drawing
    // under the old name.
    EXPECT_EQ(back.drawing->GetLayerCount(), 1u);
}

TEST_F(PageLayerCommandsTest, removing_the_last_layer_neither_resets_the_tool_nor_announces)
{
    // Removes position 1 until one layer is left, so the command below takes away the last one.
    while (element->GetLayerCount() > 1)
        element->RemoveLayer(1);
    DC_RemovePageElementLayerCommand remove(project.get(), Manager(), true, cell, scene->GetId(), element->GetID(), 0,
                                            -1, element->GetLayers().front().id, nullptr);
    ASSERT_TRUE(Run(remove));
    EXPECT_EQ(element->GetLayerCount(), 0);
    // The selection is still stored, but no reset follows, because no layer is left for the tool
    // to work on.
    EXPECT_EQ(tools.log, (std::vector<std::string>{"store"}));
    // With no layers left, whatever the current index says must lead to a null drawing.
    EXPECT_EQ(element->GetLayerDrawing(element->GetCurrentLayerIndex()), nullptr);
}

TEST_F(PageLayerCommandsTest, edits_of_one_layer_and_their_reverses)
{
    element->AddLayer(true, UT_String("B"), nullptr, 1, -1);
    element->AddLayer(true, UT_String("C"), nullptr, 2, -1);
    const std::vector<std::string> names = Names();
    ASSERT_GE(names.size(), 3u);
    // Builds the expected order by hand: from X, B, C, moving position 0 to the end gives B, C, X.
    std::vector<std::string> reordered = names;
    std::string first = reordered.front();
    reordered.erase(reordered.begin());
    reordered.push_back(first);

    // 99 lies far beyond the last position and is treated as the end. Each edit in this test is
    // undone before the next, so names stays the valid reference throughout.
    DC_ReorderLayerCommand reorder(project.get(), true, cell, scene->GetId(), element->GetID(), 0, 99);
    ASSERT_TRUE(Run(reorder));
    EXPECT_EQ(Names(), reordered) << "a target past the end goes last";
    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(Names(), names);

    DC_RenameLayerCommand rename(project.get(), true, cell, scene->GetId(), element->GetID(), 1, UT_String("Z"));
    ASSERT_TRUE(Run(rename));
    EXPECT_EQ(Names()[1], "Z");
    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(Names(), names);

    DC_VisibleLayerCommand toggle(project.get(), true, cell, scene->GetId(), element->GetID(), 1);
    ASSERT_TRUE(Run(toggle));
    EXPECT_FALSE(element->GetVisible(1));
    ASSERT_TRUE(Undo().Undo());
    EXPECT_TRUE(element->GetVisible(1));

    DC_ChangeCurrentLayerCommand current(project.get(), true, cell, scene->GetId(), element->GetID(), 2);
    const int was = element->GetCurrentLayerIndex();
    ASSERT_TRUE(Run(current));
    EXPECT_EQ(element->GetCurrentLayerIndex(), 2);
    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(element->GetCurrentLayerIndex(), was);

    const std::size_t steps = Undo().GetUndoCount();
    DC_VisibleLayerCommand outside(project.get(), true, cell, scene->GetId(), element->GetID(), 42);
    // The return value is left unchecked; what counts is that the number of undo steps does not
    // grow.
    Run(outside);
    EXPECT_EQ(Undo().GetUndoCount(), steps) << "a position outside the layers changes nothing";
}

TEST_F(PageLayerCommandsTest, visibility_records_of_missing_elements_are_skipped)
{
    // The second record names an element id that the page does not have. The command must pass
    // over it and still hide layer 0 of the first.
    std::list<DC_SetVisibleLayerCommand::LayerVisibility> records{
        {cell, element->GetID(), 0, false},
        {cell, UT_Id::FromInt64(123456), 0, false},
    };
    DC_SetVisibleLayerCommand hide(project.get(), true, cell, scene->GetId(), records);
    UT_Command* reverse = hide.Execute();
    ASSERT_NE(reverse, nullptr);
    EXPECT_FALSE(element->GetVisible(0));
    // Executing the reverse yields another command, which is not needed and is deleted at once.
    // The reverse itself is deleted at the end.
    delete reverse->Execute();
    EXPECT_TRUE(element->GetVisible(0));
    delete reverse;
}

} // namespace page_layer_tests
