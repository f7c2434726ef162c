/*
 * Tests merging a dropped drawing or page into a level's cell, through DT_DSLevelModifier::MergeIn
 * directly or through a cell drop, with the undo and redo of such merges. MergeIn records its undo
 * steps in a complex command, and executing a command hands back the one that reverses it. The
 * later tests take two routes to one result, such as copying against moving, and compare the bytes
 * the drawings store. Process-wide state is replaced on the way (application interface, a
 * configuration flag, installed modifier, current project), so setup and restoring have to stay
 * paired.
 */
#include "GUI/ToolFramework/DT_DSLevelModifier.h"

#include "GUI/ToolFramework/DT_DrawingSelection.h"
#include "GUI/ToolFramework/DT_DrawingToolManager.h"
#include "GUI/ToolFramework/DT_SelectionUtil.h"
#include "Service/Commands/DC_CellCommands.h"
#include "Service/DragDrop/Cells/DD_CellItrDragAdapter.h"
#include "Service/DragDrop/Drops/DD_CellDrops.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_LineStyle.h"
#include "Service/Drawing/GR_TextLayer.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Drawing/GR_VectorStroke.h"
#include "Service/Geometry/Access/GR_DrawingAccess.h"
#include "Service/Geometry/Access/GR_PageElementObj.h"
#include "Service/Geometry/Access/GR_PageObj.h"
#include "Service/Geometry/GR_Color.h"
#include "Service/Geometry/GR_Matrix2x3.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_MemFile.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_PageLevelObj.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_ComplexCommand.h"
#include "Service/UtilitiesSrv/UT_Config.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "TestSupport/Drawing/CanonicalDrawing.h"
#include "TestSupport/Drawing/DrawingShapes.h"
#include "TestSupport/Persistence/CvnTestBytes.h"
#include "TestSupport/Scene/ProjectHarness.h"
#include "TestSupport/Tools/ToolRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// A drawing with a layer of a hairline square at each of the x positions and a text
// placed at each of the text positions.
std::unique_ptr<GR_VectorDrawingObj> Drawing(std::vector<double> layers, std::vector<double> texts = {})
{
    // Positions are paths from the root, so [0, i] is the i-th child of the root. Inserting in
    // rising i puts each layer after the one before, which makes the last x position the top
    // layer.
    auto drawing = std::make_unique<GR_VectorDrawingObj>();
    for (std::size_t i = 0; i < layers.size(); ++i) {
        auto* layer = new GR_Layer(drawing.get());
        UT_NodePosition at;
        at.Append(0);
        at.Append(unsigned(i));
        drawing->InsertNodeAt(at, *new GR_LayerNode(layer));
        GR_StrokeData square = drawing_test::Square(layers[i], 0, 10);
        square.SetLineStyle(GR_LineStyle(GR_LineStyle::eHairline, CM_ColorId_t(1), 1.0f, true));
        layer->Insert(square);
    }
    for (std::size_t i = 0; i < texts.size(); ++i) {
        auto* text = new GR_TextLayer;
        text->setTransform(GR_Matrix2x3::CreateTranslate(GR_Vector2d(texts[i], 5)));
        UT_NodePosition at;
        at.Append(0);
        at.Append(unsigned(i));
        drawing->InsertTextNodeAt(at, *new GR_TextNode(text));
    }
    return drawing;
}

unsigned TopLevel(const GR_VectorDrawingObj& drawing)
{
    // A drawing without a root counts as 0. Only direct children count, so a group of two layers
    // adds 1, not 2.
    return drawing.GetConstRootnode() ? drawing.GetConstRootnode()->CountImmediateChildren() : 0;
}

// The rig's application with the rig's manager as the current one.
struct ManagingApp : ToolTests::FakeApp
{
    DT_ToolManager* GetCurrentToolManager() override { return manager; }
};

// A vector element "Target" whose drawing at frame 0 has three layers,
// and a page element "Book" with one panel at frame 0.
class LevelModifierTest : public ::testing::Test
{
protected:
    // Both levels start with one cell at frame 0, which leaves frame 1 free for tests that need an
    // empty frame. The manager is taken from the rig only after Build, and the application
    // interface is swapped last, once the app can answer with that manager.
    void SetUp() override
    {
        UT_Config<UT_ConfigCore>::_boolConfigs[UT_ConfigCore::eOnePageElementPerPage] = false;
        scene = rig.Project().GetCurrentDopeSheet();
        target = AS_VectorGraphicLevelObj::BuildLevel(UT_String("Target"), scene->GetNextLevelId());
        scene->AddLevel(target);
        const DopeSheetDrawingId id = target->CreateDrawing();
        target->SetCellDrawingId(id, 0);
        // release() gives up the unique_ptr's ownership, so from here on the level's drawing
        // record holds the object.
        target->GetDrawing(id)->SetDrawingObj(Drawing({0, 20, 40}).release());
        book = AS_PageLevelObj::BuildLevel(UT_String("Book"), scene->GetNextLevelId());
        scene->AddLevel(book);
        const DopeSheetDrawingId page = book->CreateDrawing();
        book->InitDrawing(page);
        book->SetCellDrawingId(page, 0);
        // The page is emptied before one panel is created, so the number of panels does not depend
        // on what InitDrawing put there.
        Page(0)->clearPageElements();
        Page(0)->CreatePageElement(nullptr);
        rig.Build();
        app.manager = &rig.Manager();
        // Kept so that TearDown can put the same interface back. The pointer is static and would
        // otherwise still point into this fixture after it is destroyed.
        previous = CVNAppCommandInterface::_instance;
        CVNAppCommandInterface::_instance = &app;
        ops.AttachPalettes(target->GetPalettes(), scene->GetId());
        mode.SetWriteMode(DD_DropMode::eMergeDrawings);
    }
    void TearDown() override
    {
        CVNAppCommandInterface::_instance = previous;
        // Erasing the entry drops the override made in SetUp instead of setting another value, so
        // later tests see the flag as not overridden.
        UT_Config<UT_ConfigCore>::_boolConfigs.erase(UT_ConfigCore::eOnePageElementPerPage);
    }
    // The unsigned argument picks the lookup by frame, while SetUp looks up by drawing id. The
    // frame must have a cell holding a vector drawing, since the result is dereferenced unchecked;
    // for a frame that may be empty, assert on GetDrawing first.
    GR_VectorDrawingObj& TargetDrawing(unsigned frame = 0) const
    {
        return *dynamic_cast<GR_VectorDrawingObj*>(target->GetDrawing(frame)->GetDrawingObj());
    }
    // Gives null both for a frame without a cell and for a drawing that is not a page.
    GR_PageObj* Page(unsigned frame) const
    {
        AS_DopeSheetDrawingObj* drawing = book->GetDrawing(frame);
        return drawing ? dynamic_cast<GR_PageObj*>(drawing->GetDrawingObj()) : nullptr;
    }
    // Each call moves the dropped drawing by (100, 0) and adds its undo steps to the fixture's one
    // command, so a single Execute takes back all merges made so far. The final false asks for
    // copies and leaves the dropped drawing its strokes.
    void Merge(AS_VectorGraphicLevelObj* level, GR_DrawingObj* dropped, int frame)
    {
        DT_DSLevelModifier::Instance().MergeIn(level, dropped, &ops, &rig.Project(), *scene->GetSPCompositionOrder(),
                                               scene->GetId(), mode, GR_Vector2d(100, 0), frame, &command, false);
    }

    ToolTests::ToolRig rig;
    ManagingApp app;
    CVNAppCommandInterface* previous = nullptr;
    CDopeSheetObj* scene = nullptr;
    AS_VectorGraphicLevelObj* target = nullptr;
    AS_PageLevelObj* book = nullptr;
    CGraphicOps ops;
    DD_DropMode mode;
    // Collects the undo steps of every merge in a test, so its command count also shows whether a
    // merge did anything.
    UT_ComplexCommand command;
};

} // namespace

TEST_F(LevelModifierTest, two_layers_and_a_text_go_on_top_the_layers_grouped_and_the_undo_takes_them_away)
{
    const std::string before = DrawingTests::Canonical(TargetDrawing());
    auto dropped = Drawing({0, 50}, {7});
    Merge(target, dropped.get(), 0);

    GR_VectorDrawingObj& drawing = TargetDrawing();
    // Three layers were there already and the two dropped ones share a group, so 3 + 1 = 4
    // children. The text does not add to this count.
    ASSERT_EQ(TopLevel(drawing), 4u) << DrawingTests::Canonical(drawing);
    const UT_Node* group = drawing.GetConstRootnode()->GetFirstChild();
    // Three steps from the first child reach the fourth, which is the topmost and therefore the
    // new one.
    for (int i = 0; i < 3; ++i)
        group = group->GetNextSibling();
    EXPECT_EQ(dynamic_cast<const GR_LayerNode*>(group), nullptr) << "a group above the three layers";
    EXPECT_EQ(group->CountImmediateChildren(), 2u);
    ASSERT_EQ(drawing.GetTextLayerCount(), 1u);
    // The text was placed at x 7 and the offset adds 100.
    EXPECT_DOUBLE_EQ(drawing.GetTextLayerAt(0)->getTransform().tx, 107.0) << "moved by the offset";
    // 102400 is the offset of 100 times 1024: the dropped square that began at x 0 has its corner
    // there in the canonical text.
    EXPECT_NE(DrawingTests::Canonical(drawing).find("102400,0"), std::string::npos) << "strokes moved by the offset";
    // A fresh drawing built from the same arguments gives the layer count to expect, because the
    // merge was asked to copy and not to take.
    EXPECT_EQ(Drawing({0, 50}, {7})->GetLayerCount(), dropped->GetLayerCount()) << "the dropped drawing is left";

    // Execute undoes the merge and returns the redo command, which the caller owns. This test has
    // no use for it and deletes it at once.
    delete command.Execute();
    EXPECT_EQ(DrawingTests::Canonical(TargetDrawing()), before);
    EXPECT_EQ(TargetDrawing().GetTextLayerCount(), 0u);
}

TEST_F(LevelModifierTest, a_single_layer_is_not_grouped)
{
    auto dropped = Drawing({5});
    Merge(target, dropped.get(), 0);
    // The count is the same 3 + 1 as with a group, so the kind of the last node has to be checked
    // as well.
    ASSERT_EQ(TopLevel(TargetDrawing()), 4u);
    const UT_Node* last = TargetDrawing().GetConstRootnode()->GetFirstChild();
    for (int i = 0; i < 3; ++i)
        last = last->GetNextSibling();
    // The fourth child is the layer node itself, with no group wrapped around a lone layer.
    EXPECT_NE(dynamic_cast<const GR_LayerNode*>(last), nullptr);
}

TEST_F(LevelModifierTest, an_empty_frame_gets_its_cell_first)
{
    auto dropped = Drawing({0, 50});
    Merge(target, dropped.get(), 1);
    ASSERT_NE(target->GetDrawing(1u), nullptr);
    // The new cell must show a drawing of its own. If it exposed the drawing of frame 0 again, the
    // merge would change both frames.
    EXPECT_NE(target->GetDrawing(1u), target->GetDrawing(0u));
    EXPECT_EQ(TopLevel(TargetDrawing(1)), 1u) << "the two new layers, grouped";
    // One step takes the cell away and at least one more undoes the merge, hence two or more.
    ASSERT_GE(command.GetCommandCount(), 2u);
    // Members run last to first: the cell goes after the merge is undone.
    UT_Command* first = command.GetCommand(0);
    // The undo of the cell comes first in the list, either as the plain remove command or wrapped
    // in a complex one. Run in the other order, the cell would be gone before the merge into its
    // drawing was undone.
    EXPECT_TRUE(dynamic_cast<DC_RemoveCellsCommand*>(first) || dynamic_cast<UT_ComplexCommand*>(first));
    delete command.Execute();
    EXPECT_EQ(target->GetDrawing(1u), nullptr);
}

TEST_F(LevelModifierTest, a_page_onto_a_page_copies_every_panel_in_order_moved_and_undo_removes_them)
{
    GR_PageObj dropped;
    // Emptied first, so that the page holds exactly the two panels created next, whatever a new
    // page starts with.
    dropped.clearPageElements();
    GR_PageElementObj* first = dropped.CreatePageElement(nullptr);
    GR_PageElementObj* second = dropped.CreatePageElement(nullptr);
    // Read before the merge, so the expected position rests on the source panel and not on the
    // copy.
    const double x = first->GetTransform().tx;
    GR_PageObj* page = Page(0);
    const std::size_t before = page->GetZOrder().size();

    // Merging the same page twice must add two new panels each time: with one panel before, the
    // count goes to 3 and then to 5. Both rounds record into the same command.
    for (int time = 1; time <= 2; ++time) {
        DT_DSLevelModifier::Instance().MergeIn(book, &dropped, &ops, &rig.Project(), *scene->GetSPCompositionOrder(),
                                               scene->GetId(), mode, GR_Vector2d(100, 0), 0, &command, false);
        ASSERT_EQ(page->GetZOrder().size(), before + 2 * std::size_t(time)) << "merged again, nothing lost";
    }
    // New panels are appended to the z order, so skipping the `before` old ones lands on the copy
    // of the first dropped panel, and the next entry is the copy of the second.
    auto at = page->GetZOrder().begin();
    std::advance(at, before);
    GR_PageElementObj* copy = page->GetPageElementByID(*at);
    ASSERT_NE(copy, nullptr);
    // The copy needs an ID of its own; the panel it came from keeps the old one.
    EXPECT_NE(copy->GetID(), first->GetID());
    EXPECT_DOUBLE_EQ(copy->GetTransform().tx, x + 100);
    EXPECT_NE(page->GetPageElementByID(*std::next(at)), nullptr);
    (void)second;

    // One Execute takes back both rounds, that is four panels, because they share the command.
    delete command.Execute();
    EXPECT_EQ(page->GetZOrder().size(), before);
}

TEST_F(LevelModifierTest, other_level_kinds_are_left_alone)
{
    // The peg comes with the project and is not made by the fixture, so it is searched for by
    // type. Positions in the composition order may hold no level, which is why the pointer is
    // tested before its type.
    AS_DopeSheetLevelObj* peg = nullptr;
    for (int i = 0; i < scene->GetSPCompositionOrder()->GetSize(); ++i)
        if (AS_DopeSheetLevelObj* level = scene->GetSPCompositionOrder()->GetLevelPtr(unsigned(i));
            level && level->GetLevelType() == ePegLevel)
            peg = level;
    ASSERT_NE(peg, nullptr);
    auto dropped = Drawing({0});
    DT_DSLevelModifier::Instance().MergeIn(peg, dropped.get(), &ops, &rig.Project(), *scene->GetSPCompositionOrder(),
                                           scene->GetId(), mode, GR_Vector2d(100, 0), 0, &command, false);
    // An empty command shows that nothing was changed, since a change would have left an undo step
    // behind.
    EXPECT_EQ(command.GetCommandCount(), 0u);
}

TEST_F(LevelModifierTest, start_up_installs_the_one_modifier)
{
    // The installed instance is static, so the test puts the earlier pointer back and leaves no
    // trace for the tests after it.
    AS_DSLevelModifierAbstract* before = AS_DSLevelModifierAbstract::_instance;
    DT_DSLevelModifier::Install();
    EXPECT_EQ(AS_DSLevelModifierAbstract::_instance, &DT_DSLevelModifier::Instance());
    AS_DSLevelModifierAbstract::_instance = before;
}

namespace {

Bytes Stored(const GR_VectorDrawingObj& drawing)
{
    DB_MemFile mem;
    CPersistentStore store(&mem, false);
    // Every helper here that writes or reads bytes sets the same file version, before touching the
    // data. Results are comparable only as long as these calls agree.
    store.SetFileVersion(76);
    drawing.Store(store);
    return BytesOf(mem);
}

Bytes Stored(const GR_VectorStroke& stroke)
{
    DB_MemFile mem;
    CPersistentStore store(&mem, false);
    store.SetFileVersion(76);
    stroke.Store(store);
    return BytesOf(mem);
}

// The node tree with each layer's type and the stored bytes of its strokes,
// sorted: copies come in the pointer order of the selection's sets.
void DescribeStored(const UT_Node& node, std::string& out)
{
    if (auto const* layerNode = dynamic_cast<const GR_LayerNode*>(&node)) {
        std::vector<Bytes> strokes;
        for (GR_VectorStroke* stroke : layerNode->GetLayer()->GetStrokes())
            strokes.push_back(Stored(*stroke));
        // Sorting drops the order of strokes within a layer on purpose. Where that order matters,
        // compare with StoredLayers, which keeps it.
        std::sort(strokes.begin(), strokes.end());
        out += "L" + std::to_string(layerNode->GetLayer()->GetLayerType()) + "[";
        // The raw bytes may contain the separators themselves, so the text is good for comparing
        // two drawings and not for parsing.
        for (const Bytes& bytes : strokes)
            out += std::string(bytes.begin(), bytes.end()) + ";";
        out += "]";
    }
    // The brackets record the nesting. A root with one layer of type t and two strokes gives
    // (Lt[s1;s2;]()), and a group around that layer adds one more pair, so grouped and ungrouped
    // trees differ even with equal strokes.
    out += "(";
    for (const UT_Node* child = node.GetFirstChild(); child; child = child->GetNextSibling())
        DescribeStored(*child, out);
    out += ")";
}

std::string DescribeStored(const GR_VectorDrawingObj& drawing)
{
    std::string out;
    if (drawing.GetConstRootnode())
        DescribeStored(*drawing.GetConstRootnode(), out);
    return out;
}

GR_StrokeData Styled(GR_StrokeData data, int line, int fill = 0)
{
    data.SetLineStyle(
        GR_LineStyle(line ? GR_LineStyle::eHairline : GR_LineStyle::eNone, CM_ColorId_t(line), 1.0f, true));
    if (fill)
        data.SetFirstColor(GR_Color::CreateWith(CM_ColorId_t(fill)));
    return data;
}

// Three layers on top of a layer already there, inserted in one batch as the
// merge inserts its copies.
std::unique_ptr<GR_VectorDrawingObj> Inserted(CGraphicOps& ops, const std::vector<std::vector<GR_StrokeData>>& layers)
{
    // The layer underneath is a square at x 500, far from the shapes in the cases, so it cannot
    // cross them.
    auto drawing = Drawing({500});
    GR_DrawingAccess access(&ops);
    access.SetCurrentDrawing(drawing.get());
    // The inserts must sit between BeginOperations and EndOperations to count as one batch, and
    // the access needs its current drawing set before that.
    access.BeginOperations(GR_DrawingAccess::FillType(1));
    for (std::size_t i = 0; i < layers.size(); ++i) {
        UT_NodePosition at;
        at.Append(0);
        // Position 0 is taken by the layer underneath, so the first given layer goes to 1.
        at.Append(unsigned(i + 1));
        GR_LayerNode* node = access.CreateLayerNodeAt(GR_Layer::eOrdinary, at);
        // Insert gets heap copies, which leaves the case table unchanged for the second drawing
        // built from it.
        std::vector<GR_StrokeData*> strokes;
        for (const GR_StrokeData& data : layers[i])
            strokes.push_back(new GR_StrokeData(data));
        access.Insert(strokes, node->GetLayer());
    }
    access.EndOperations(true);
    access.SetCurrentDrawing(nullptr);
    return drawing;
}

// Groups the drawing's first `count` layers, moving them whole or through a
// selection of the same layers.
bool GroupLayers(CGraphicOps& ops, GR_VectorDrawingObj& drawing, std::size_t count, bool moving, UT_Node*& group)
{
    DT_DrawingSelection layers;
    std::vector<UT_NodePosition> positions;
    // Layer 0 is the one Inserted puts underneath and stays out of the group. With a count of 2,
    // layers 1 and 2 are taken, bottom to top. The same loop fills both the selection and the
    // positions, so both routes are given the same layers.
    for (unsigned i = 1; i <= count; ++i) {
        layers.AddToSelection(*drawing.GetLayerAt(i));
        positions.emplace_back(drawing.GetLayerAt(i)->GetLayerNode());
    }
    GR_DrawingAccess access(&ops);
    access.SetCurrentDrawing(&drawing);
    // Either route sets `group` only when it makes one. The caller passes in null and can tell the
    // outcome from the pointer as well as from the result.
    const bool grouped = moving ? DT_SelectionUtil::GroupWholeLayers(access, positions, group)
                                : DT_SelectionUtil::Group(access, layers, group);
    access.SetCurrentDrawing(nullptr);
    return grouped;
}

// Each layer's stored bytes, bottom to top.
std::vector<Bytes> StoredLayers(const GR_VectorDrawingObj& drawing)
{
    std::vector<Bytes> stored;
    // The walk goes from layer node to layer node and reaches layers inside groups too, so a
    // drawing gives comparable lists before and after grouping.
    for (const GR_LayerNode* node = drawing.GetBottomLayerNode(); node; node = node->GetNextLayerNode()) {
        DB_MemFile mem;
        CPersistentStore store(&mem, false);
        store.SetFileVersion(76);
        node->GetLayer()->Store(store);
        stored.push_back(BytesOf(mem));
    }
    return stored;
}

} // namespace

TEST(GroupWholeLayers, moving_whole_layers_into_a_group_stores_what_copying_them_there_stores)
{
    using drawing_test::Polyline;
    using drawing_test::Square;
    struct Case
    {
        const char* name;
        std::vector<std::vector<GR_StrokeData>> layers;
    };
    // In the first case three lines meet at (20, 20) within one layer, while the horizontal one
    // lies in a layer of its own. In the last, the line at y 20 cuts the outer square but misses
    // the inner one, which spans 10 to 15.
    const std::vector<Case> cases = {
        {"lines crossing in a grid",
         {{Styled(Polyline({{0, 0}, {40, 40}}), 1), Styled(Polyline({{0, 40}, {40, 0}}), 2),
           Styled(Polyline({{20, -5}, {20, 45}}), 1)},
          {Styled(Polyline({{-5, 10}, {45, 10}}), 3)}}},
        {"filled squares crossed by a line",
         {{Styled(Square(0, 0, 10), 1, 11), Styled(Square(5, 5, 10), 2, 12), Styled(Polyline({{-5, 7}, {30, 7}}), 3)},
          {Styled(Square(50, 0, 10), 0, 13)},
          {Styled(Polyline({{0, 0}, {10, 3}, {20, 0}}), 1)}}},
        {"a fill bounded by invisible strokes around a hole",
         {{Styled(Square(0, 0, 30), 0, 11), Styled(Square(10, 10, 5), 0), Styled(Polyline({{-3, 20}, {33, 20}}), 2)}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGraphicOps ops;
        // Both drawings are built by the same calls. Index 0 is then grouped through a selection
        // and index 1 by moving its layers, so the loop variable serves as index and as switch.
        std::unique_ptr<GR_VectorDrawingObj> drawings[2] = {Inserted(ops, c.layers), Inserted(ops, c.layers)};
        // Taken before the loop, as grouping works on this very drawing.
        const std::vector<Bytes> layersBefore = StoredLayers(*drawings[1]);
        for (int moving = 0; moving < 2; ++moving) {
            UT_Node* group = nullptr;
            ASSERT_TRUE(GroupLayers(ops, *drawings[moving], c.layers.size(), moving, group));
            EXPECT_EQ(TopLevel(*drawings[moving]), 2u) << "the layer below and the group";
        }
        // Compared without regard to stroke order, because copying through a selection does not
        // keep it. The next check is stricter and applies to the moved drawing alone.
        EXPECT_EQ(DescribeStored(*drawings[1]), DescribeStored(*drawings[0]));
        EXPECT_EQ(StoredLayers(*drawings[1]), layersBefore) << "moved layers keep their strokes in their order";
    }
}

TEST(GroupWholeLayers, groups_exactly_when_a_selection_of_the_same_layers_holds_two_objects)
{
    using drawing_test::Polyline;
    using drawing_test::Square;
    struct Case
    {
        const char* name;
        std::vector<std::vector<GR_StrokeData>> layers;
        bool grouped;
    };
    // What counts is objects, not strokes or layers: a fill with its invisible outline is one
    // object and stays ungrouped, while two separate lines in one layer are two and get a group.
    const std::vector<Case> cases = {
        {"one line", {{Styled(Polyline({{0, 0}, {40, 40}}), 1)}}, false},
        {"two lines in one layer", {{Styled(Polyline({{0, 0}, {40, 0}}), 1), Styled(Polyline({{0, 9}, {40, 9}}), 2)}},
         true},
        {"a fill bounded by invisible strokes", {{Styled(Square(0, 0, 30), 0, 11)}}, false},
        {"that fill and a line", {{Styled(Square(0, 0, 30), 0, 11)}, {Styled(Polyline({{50, 0}, {60, 0}}), 3)}}, true},
        {"three one-line layers",
         {{Styled(Polyline({{0, 0}, {9, 0}}), 1)},
          {Styled(Polyline({{0, 5}, {9, 5}}), 1)},
          {Styled(Polyline({{0, 9}, {9, 9}}), 1)}},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGraphicOps ops;
        std::unique_ptr<GR_VectorDrawingObj> drawings[2] = {Inserted(ops, c.layers), Inserted(ops, c.layers)};
        bool grouped[2] = {};
        for (int moving = 0; moving < 2; ++moving) {
            UT_Node* group = nullptr;
            grouped[moving] = GroupLayers(ops, *drawings[moving], c.layers.size(), moving, group);
            EXPECT_EQ(group != nullptr, grouped[moving]);
        }
        EXPECT_EQ(grouped[1], grouped[0]);
        // The fixed expectation is needed beside the comparison above, which would also hold if
        // both routes were wrong in the same way.
        EXPECT_EQ(grouped[1], c.grouped);
        EXPECT_EQ(TopLevel(*drawings[1]), TopLevel(*drawings[0]));
        // Also covers the refused cases, where both drawings must come out alike without a group.
        EXPECT_EQ(DescribeStored(*drawings[1]), DescribeStored(*drawings[0]));
    }
}

TEST_F(LevelModifierTest, undo_then_redo_of_a_merge_stores_the_same_bytes)
{
    const Bytes before = Stored(TargetDrawing());
    auto dropped = Drawing({0, 50, 70}, {7});
    Merge(target, dropped.get(), 0);
    const Bytes merged = Stored(TargetDrawing());
    // Without a real change the comparisons below would hold trivially.
    ASSERT_NE(merged, before);

    // Each Execute returns the opposite command: the undo yields the redo, and running that yields
    // a fresh undo. Going round once more shows that the returned commands work too, not just the
    // first one.
    std::unique_ptr<UT_Command> redo(command.Execute());
    EXPECT_EQ(Stored(TargetDrawing()), before);
    ASSERT_NE(redo, nullptr);
    std::unique_ptr<UT_Command> undo(redo->Execute());
    EXPECT_EQ(Stored(TargetDrawing()), merged);
    ASSERT_NE(undo, nullptr);
    delete undo->Execute();
    EXPECT_EQ(Stored(TargetDrawing()), before);
}

namespace {

// Reads with the file version that Stored writes with, so a drawing can be passed through both.
std::unique_ptr<GR_VectorDrawingObj> LoadedFrom(const Bytes& bytes)
{
    DB_MemFile mem;
    Append(mem, bytes);
    CPersistentStore store(&mem, false);
    store.SetFileVersion(76);
    auto drawing = std::make_unique<GR_VectorDrawingObj>();
    drawing->Load(store);
    return drawing;
}

// A drawing of the given layers (in one group when grouped), each stroke
// inserted alone as a drawing read from a file holds them (no crossing
// search), with texts at the given places.
std::unique_ptr<GR_VectorDrawingObj> Layered(const std::vector<std::vector<GR_StrokeData>>& layers, bool grouped,
                                             std::vector<double> texts = {})
{
    // Only the texts come from Drawing here; its layer list is empty because the layers need their
    // own strokes and perhaps a group.
    auto drawing = Drawing({}, std::move(texts));
    // The group sits at [0, 0] and must be inserted before its layers, whose paths run through it:
    // the third layer goes to [0, 0, 2] when grouped and to [0, 2] otherwise.
    UT_NodePosition group;
    group.Append(0);
    group.Append(0);
    if (grouped)
        drawing->InsertNodeAt(group, *new UT_Node);
    for (std::size_t i = 0; i < layers.size(); ++i) {
        auto* layer = new GR_Layer(drawing.get());
        UT_NodePosition at = grouped ? group : UT_NodePosition();
        if (!grouped)
            at.Append(0);
        at.Append(unsigned(i));
        EXPECT_TRUE(drawing->InsertNodeAt(at, *new GR_LayerNode(layer)));
        // The loop variable is a copy, so the insert works on that and not on the caller's data.
        for (GR_StrokeData data : layers[i])
            layer->Insert(data);
    }
    return drawing;
}

// The same with a text, as stored.
Bytes StoredLayers(const std::vector<std::vector<GR_StrokeData>>& layers, bool grouped)
{
    return Stored(*Layered(layers, grouped, {3}));
}

} // namespace

TEST_F(LevelModifierTest, a_spare_drawing_giving_up_its_strokes_merges_what_copying_them_merges)
{
    using drawing_test::Polyline;
    using drawing_test::Square;
    struct Case
    {
        const char* name;
        std::vector<std::vector<GR_StrokeData>> layers;
        bool grouped = false;
    };
    std::vector<GR_StrokeData> parallel;
    for (int i = 0; i < 40; ++i)
        parallel.push_back(Styled(Polyline({{0, 3.0 * i}, {40, 3.0 * i + 1}}), 1 + i % 3));
    const std::vector<Case> cases = {
        {"parallel lines", {parallel}},
        {"lines crossing, overlapping and repeated",
         {{Styled(Polyline({{0, 0}, {40, 40}}), 1), Styled(Polyline({{0, 40}, {40, 0}}), 2),
           Styled(Polyline({{20, -5}, {20, 45}}), 1), Styled(Polyline({{20, 10}, {20, 30}}), 3),
           Styled(Polyline({{0, 0}, {40, 40}}), 2), Styled(Polyline({{-5, 10}, {45, 10}, {45, 30}}), 3)}}},
        {"invisible strokes beside lines, and an open line with a side colour",
         {{Styled(Polyline({{0, 0}, {10, 0}}), 0), Styled(Polyline({{0, 5}, {10, 5}}), 1),
           Styled(Polyline({{0, 9}, {10, 12}, {20, 9}}), 2, 11), Styled(Square(30, 0, 5), 0)}}},
        {"a filled layer between layers of lines, one geometry in two layers",
         {{Styled(Polyline({{0, 0}, {10, 10}}), 1)},
          {Styled(Square(0, 0, 10), 1, 11), Styled(Polyline({{-5, 7}, {30, 7}}), 2)},
          {Styled(Polyline({{0, 0}, {10, 10}}), 2), Styled(Polyline({{0, 10}, {10, 0}}), 3)}}},
        {"a group of a filled layer and layers of lines",
         {{Styled(Square(0, 0, 10), 1, 11), Styled(Polyline({{-5, 7}, {30, 7}}), 2)},
          {Styled(Polyline({{0, 0}, {10, 10}}), 2)},
          {Styled(Polyline({{0, 10}, {10, 0}}), 3), Styled(Polyline({{3, -2}, {3, 12}}), 1)}},
         true},
    };
    // A second level with an equal drawing, so that one level can receive copies and the other the
    // given-up strokes, starting from the same state.
    AS_VectorGraphicLevelObj* twin = AS_VectorGraphicLevelObj::BuildLevel(UT_String("Twin"), scene->GetNextLevelId());
    scene->AddLevel(twin);
    const DopeSheetDrawingId id = twin->CreateDrawing();
    twin->SetCellDrawingId(id, 0);
    twin->GetDrawing(id)->SetDrawingObj(Drawing({0, 20, 40}).release());
    AS_VectorGraphicLevelObj* levels[2] = {target, twin};
    auto drawingOf = [](AS_VectorGraphicLevelObj* level) -> GR_VectorDrawingObj& {
        return *dynamic_cast<GR_VectorDrawingObj*>(level->GetDrawing(0u)->GetDrawingObj());
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes dropped = StoredLayers(c.layers, c.grouped);
        // The strokes listed equal the strokes loaded, because Layered inserts each alone and
        // nothing gets cut. The crossing case therefore counts 6, however often its lines cross.
        std::uint32_t total = 0;
        for (const auto& layer : c.layers)
            total += std::uint32_t(layer.size());
        // Both targets start equal; each case merges on top of the last.
        ASSERT_EQ(Stored(drawingOf(twin)), Stored(drawingOf(target)));
        Bytes merged[2], undone[2], redone[2];
        // One loaded drawing for both, copied first, then given up: the
        // copies come in the order the strokes were made.
        std::unique_ptr<GR_VectorDrawingObj> loaded = LoadedFrom(dropped);
        // Copying has to come first, since the second round takes strokes out of the shared source
        // drawing.
        for (int spare = 0; spare < 2; ++spare) {
            // A command for each round, so its undo covers this one merge and not those of earlier
            // cases.
            UT_ComplexCommand steps;
            DT_DSLevelModifier::Instance().MergeIn(levels[spare], loaded.get(), &ops, &rig.Project(),
                                                   *scene->GetSPCompositionOrder(), scene->GetId(), mode,
                                                   GR_Vector2d(100.3, -7.1), 0, &steps, spare == 1);
            // Counts what the source still holds after the merge, over all its layers, including
            // those in a group.
            std::uint32_t left = 0;
            for (unsigned i = 0; i < loaded->GetLayerCount(); ++i)
                left += loaded->GetLayerAt(i)->GetStrokeCount();
            // Fewer is enough: a layer with fills may still be copied, so the source need not end
            // up empty.
            if (spare)
                EXPECT_LT(left, total) << "a layer of lines gave its strokes up";
            else
                EXPECT_EQ(left, total);
            // The source is destroyed before the target is stored, undone and redone, so the
            // merged strokes must not depend on it any longer.
            if (spare)
                loaded.reset();
            merged[spare] = Stored(drawingOf(levels[spare]));
            std::unique_ptr<UT_Command> redo(steps.Execute());
            undone[spare] = Stored(drawingOf(levels[spare]));
            ASSERT_NE(redo, nullptr);
            // The merge is left redone, which is why the next case builds on top of it. The
            // returned undo is dropped unused.
            std::unique_ptr<UT_Command> undo(redo->Execute());
            redone[spare] = Stored(drawingOf(levels[spare]));
        }
        EXPECT_EQ(merged[1], merged[0]);
        EXPECT_EQ(undone[1], undone[0]);
        EXPECT_EQ(redone[1], redone[0]);
        EXPECT_EQ(redone[1], merged[1]);
        // Guards against a merge that does nothing, for which all the equalities above would hold.
        EXPECT_NE(merged[1], undone[1]);
    }
}

namespace {

using Layers = std::vector<std::vector<GR_StrokeData>>;

// The drawings of "Walk" after merges of Source's drawing onto every
// frame, after undoing them all, and after redoing them all: each as its
// stored size and its tree with each layer's stored strokes sorted, since
// the merge orders a layer's new strokes by their addresses.
struct MergedFrames
{
    std::vector<std::string> merged, undone, redone;
    // How many merges of this run were taken from the kept one; 0 when the modifier had to forget
    // it before each drop.
    std::size_t repeated = 0;
};

// Drops Source's drawing to merge onto each frame of Walk in turn, one
// drop a frame; without repeats the modifier forgets each merge first.
MergedFrames MergeOntoEveryFrame(const Layers& dropped, bool droppedText, const std::vector<Layers>& drawings,
                                 const std::string& cells, bool repeats)
{
    // The modifier is a single shared instance, so a kept merge and the running count survive from
    // one run to the next. The run therefore starts by forgetting, and measures the count as a
    // difference.
    DT_DSLevelModifier& modifier = DT_DSLevelModifier::Instance();
    AS_DSLevelModifierAbstract* previous = AS_DSLevelModifierAbstract::_instance;
    DT_DSLevelModifier::Install();
    DD_InstallCellDrops();
    modifier.ForgetKeptMerge();
    const std::size_t repeatedBefore = modifier.GetRepeatedMergeCount();
    // The cells string gives one drawing name a frame: "D0 D1 D1 D2 D0" makes five frames that
    // show three drawings, with D1 and D0 exposed twice.
    std::unique_ptr<CAnimationSetObj> project =
        SceneTests::BuildProject("scene Main\nvector Source: S\nvector Walk: " + cells + "\n");
    CAnimationSetObj::s_pAS = project.get();
    CDopeSheetObj* scene = SceneTests::SceneNamed(*project, "Main");
    SceneTests::DrawingLevelNamed(*scene, "Source")
        ->GetDrawing(0u)
        ->SetDrawingObj(Layered(dropped, false, droppedText ? std::vector<double>{4} : std::vector<double>{}).release());
    AS_DrawingLevelObj* walk = SceneTests::DrawingLevelNamed(*scene, "Walk");
    const int frames = int(walk->GetCells().size());
    // Entry k of the list fills the drawing named Dk. A name that the cells do not use has no
    // record and is skipped.
    for (std::size_t k = 0; k < drawings.size(); ++k)
        if (AS_DopeSheetDrawingObj* record = walk->GetCommon()->GetDrawing(UT_String("D" + std::to_string(k))))
            record->SetDrawingObj(Layered(drawings[k], false).release());
    AS_SPCompositionOrder* order = scene->GetSPCompositionOrder();
    AS_GlobalCellIteratorObservable::GetInstance().Initialize(scene, order);
    AS_CellIterator from(scene, order);
    // The drag picks up the single cell in column 0 at frame 0, which is Source; the drops below
    // go to column 1, which is Walk.
    from.SetSelection(AS_COVisIdx::eGroup1, 0, 0, 0, 0);
    from.SetCurrentPos(0, AS_COVisIdx(AS_COVisIdx::eGroup1, 0));
    const DD_CellItrDragAdapter dragged(from, DD_DragMode(false));
    const AS_COVisIdxCol column = {AS_COVisIdx(AS_COVisIdx::eGroup1, 1)};
    DD_DropMode merge;
    merge.SetWriteMode(DD_DropMode::eMergeDrawings);
    for (int k = 0; k < 3; ++k)
        merge.SetDrop(k, false);

    // One string a frame, so a drawing exposed twice appears twice. The size in front covers what
    // the tree text leaves out, such as texts, and a cell without a vector drawing gives an empty
    // string.
    auto frameBytes = [&] {
        std::vector<std::string> stored;
        for (int f = 0; f < frames; ++f) {
            auto* drawing = dynamic_cast<GR_VectorDrawingObj*>(walk->GetDrawing(unsigned(f))->GetDrawingObj());
            stored.push_back(drawing ? std::to_string(Stored(*drawing).size()) + DescribeStored(*drawing) : "");
        }
        return stored;
    };
    MergedFrames result;
    std::vector<std::unique_ptr<UT_Command>> undos, redos;
    for (int f = 0; f < frames; ++f) {
        // Forgetting before every drop, not just at the start, forces each merge to be computed
        // afresh.
        if (!repeats)
            modifier.ForgetKeptMerge();
        undos.emplace_back(dragged.DropToDopsheetObject(project.get(), scene, order, merge, column, f, false, true, false));
        EXPECT_NE(undos.back(), nullptr) << "frame " << f;
    }
    result.merged = frameBytes();
    // Read before undo and redo, so it counts the drops alone.
    result.repeated = modifier.GetRepeatedMergeCount() - repeatedBefore;
    // Undo runs from the last drop back to the first, because a drawing exposed twice carries the
    // later merge on top of the earlier one. For frames 0, 1, 2 the redo list fills as 2, 1, 0, so
    // walking it backwards below redoes them in the order of the drops.
    for (auto it = undos.rbegin(); it != undos.rend(); ++it)
        redos.emplace_back(*it ? (*it)->Execute() : nullptr);
    result.undone = frameBytes();
    for (auto it = redos.rbegin(); it != redos.rend(); ++it)
        if (*it)
            delete (*it)->Execute();
    result.redone = frameBytes();

    // The commands go while the project they refer to still exists, then the observable lets go of
    // the scene, and only then is the project destroyed.
    undos.clear();
    redos.clear();
    AS_GlobalCellIteratorObservable::GetInstance().Initialize(nullptr, nullptr);
    project.reset();
    CAnimationSetObj::s_pAS = nullptr;
    // A merge kept from this project must not be offered to the next run, whose project is a
    // different one.
    modifier.ForgetKeptMerge();
    AS_DSLevelModifierAbstract::_instance = previous;
    return result;
}

} // namespace

TEST(RepeatedMerge, merging_the_same_drop_again_from_the_kept_merge_stores_what_merging_it_afresh_stores)
{
    using drawing_test::Polyline;
    using drawing_test::Square;
    struct Case
    {
        const char* name;
        Layers dropped;
        std::vector<Layers> drawings;
        std::string cells;
        // Whether some frame is expected to take the kept merge.
        bool repeats;
        bool droppedText = false;
    };
    // The first three lines meet at (20, 20), and the one at y 10 cuts them at (10, 10), (20, 10)
    // and (30, 10). The first diagonal thus has a piece from (0, 0) to (10, 10), the very line
    // that a target below already holds.
    const Layers crossing = {{Styled(Polyline({{0, 0}, {40, 40}}), 1), Styled(Polyline({{0, 40}, {40, 0}}), 2),
                              Styled(Polyline({{20, -5}, {20, 45}}), 1), Styled(Polyline({{-5, 10}, {45, 10}}), 3)}};
    const Layers fills = {{Styled(Square(0, 0, 10), 1, 11), Styled(Square(5, 5, 10), 2, 12),
                           Styled(Polyline({{-5, 7}, {30, 7}}), 3)},
                          {Styled(Polyline({{0, 0}, {10, 10}}), 2)},
                          {Styled(Polyline({{0, 10}, {10, 0}}), 3), Styled(Polyline({{3, -2}, {3, 12}}), 1)}};
    // Lines through the dropped ones, meeting their ends, in layers of the targets.
    const Layers across = {{Styled(Polyline({{20, -10}, {20, 50}}), 2), Styled(Polyline({{40, 40}, {60, 40}}), 1)},
                           {Styled(Square(-5, -5, 20), 1, 13)}};
    // The target with shared geometry stands third in two cases and second in another, so it is
    // met both with a merge already kept and as one from which a merge may be kept. The last case
    // expects no reuse at all, because a text is dropped along.
    const std::vector<Case> cases = {
        {"crossing lines onto empty drawings", crossing, {{}, {}, {}, {}}, "D0 D1 D2 D3", true},
        {"crossing lines onto drawings crossed by other layers' lines and fills",
         crossing,
         {{}, across, {{Styled(Polyline({{0, 20}, {50, 20}}), 1)}}, across},
         "D0 D1 D2 D3",
         true},
        {"filled squares and lines in three layers, grouped, onto different drawings",
         fills,
         {{}, across, crossing, {{Styled(Square(0, 0, 10), 1, 11)}}},
         "D0 D1 D2 D3",
         true},
        // Shared geometry joins the crossing search of the target's layer.
        {"a target holding the very geometry of a dropped line",
         crossing,
         {{}, {}, {{Styled(Polyline({{0, 0}, {40, 40}}), 3), Styled(Polyline({{30, 0}, {30, 50}}), 1)}}, {}},
         "D0 D1 D2 D3",
         true},
        {"a target holding the geometry of a piece a dropped line is cut into",
         crossing,
         {{}, {}, {{Styled(Polyline({{0, 0}, {10, 10}}), 2), Styled(Polyline({{5, 0}, {5, 50}}), 3)}}, {}},
         "D0 D1 D2 D3",
         true},
        {"a merge kept from a target holding the very geometry of a dropped line",
         crossing,
         {{}, {{Styled(Polyline({{0, 0}, {40, 40}}), 3), Styled(Polyline({{30, 0}, {30, 50}}), 1)}}, {}, {}},
         "D0 D1 D2 D3",
         true},
        {"one drawing exposed twice, merged onto twice", crossing, {{}, {}, {}}, "D0 D1 D1 D2 D0", true},
        {"a dropped text", crossing, {{}, {}, {}}, "D0 D1 D2", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The two runs build separate projects from the same input, so they share no drawing and
        // differ only in whether a kept merge may be used.
        const MergedFrames fresh = MergeOntoEveryFrame(c.dropped, c.droppedText, c.drawings, c.cells, false);
        const MergedFrames kept = MergeOntoEveryFrame(c.dropped, c.droppedText, c.drawings, c.cells, true);
        EXPECT_EQ(fresh.repeated, 0u);
        // Checks whether reuse happened, not how often, since that depends on the targets. Without
        // this the comparison could pass with the kept merge never taken.
        EXPECT_EQ(kept.repeated > 0, c.repeats) << kept.repeated;
        // An assertion rather than an expectation, because the loop indexes both lists by the same
        // frame.
        ASSERT_EQ(kept.merged.size(), fresh.merged.size());
        for (std::size_t f = 0; f < fresh.merged.size(); ++f) {
            SCOPED_TRACE("frame " + std::to_string(f));
            EXPECT_EQ(kept.merged[f], fresh.merged[f]);
            EXPECT_EQ(kept.undone[f], fresh.undone[f]);
            EXPECT_EQ(kept.redone[f], fresh.redone[f]);
            // These two look at the fresh run alone: its merge must change every frame, and its
            // redo must bring that change back, or agreeing with it would prove little.
            EXPECT_NE(fresh.merged[f], fresh.undone[f]);
            EXPECT_EQ(fresh.redone[f], fresh.merged[f]);
        }
    }
}
