/*
 * Checks how a DT_DrawingSelection takes in and gives up picks, what it reports about them, and
 * how it survives a trip through a CPersistentStore. The plain tests build small drawings with the
 * helper functions below and hand the selection pick objects made from strokes, zones or page
 * elements. StoredSelectionTest works on the drawing of a tool rig instead, because Store and
 * Restore need a tool context. Several of its tests compare the stored bytes with bytes written
 * field by field, so a change of the stream layout fails them even if the round trip still works.
 */
#include "GUI/ToolFramework/DT_DrawingSelection.h"
#include "GUI/ToolFramework/DT_DrawingToolManager.h"
#include "GUI/ToolFramework/DT_Selection.h"
#include "GUI/ToolFramework/DT_VectorToolContext.h"
#include "Service/Compositing/Context/CGraphicOpsRend.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/GR_Contour.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_LineStyle.h"
#include "Service/Drawing/GR_PickingColorTransform.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Drawing/GR_VectorStroke.h"
#include "Service/Geometry/Access/GR_PageElementObj.h"
#include "Service/Geometry/Access/GR_PageObj.h"
#include "Service/Geometry/GR_Color.h"
#include "Service/Persistence/AS_DrawingKey.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_Exception.h"
#include "Service/Persistence/DB_MemFile.h"
#include "Service/UtilitiesSrv/UT_Config.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "TestSupport/Canvas/CanvasTestSupport.h"
#include "TestSupport/Canvas/RecordingCanvas.h"
#include "TestSupport/Drawing/DrawingShapes.h"
#include "TestSupport/Persistence/CvnTestBytes.h"
#include "TestSupport/Tools/ToolRig.h"

#include <gtest/gtest.h>

#include <functional>

namespace selection_tests {

using Selection = DT_DrawingSelection;

// The first index stands for the root itself. At({0, 1}) is therefore the second child of the
// root, and At({0, 0, 1}) the second child of the root's first child.
UT_NodePosition At(std::initializer_list<unsigned> path)
{
    UT_NodePosition position;
    for (unsigned index : path)
        position.Append(index);
    return position;
}

// Gives the stroke a line style in colour 1 but no side colours, so it counts as a line and bounds
// no painted zone. The default is a hairline.
GR_StrokeData Line(std::initializer_list<GR_Point2d> points, GR_LineStyle::LineType type = GR_LineStyle::eHairline,
                   float thickness = 1.0f)
{
    GR_StrokeData data = drawing_test::Polyline(points);
    data.SetLineStyle(GR_LineStyle(type, CM_ColorId_t(1), thickness, true));
    return data;
}

// A side of stroke data painted in colour 5 on both sides.
GR_StrokeData Painted(std::initializer_list<GR_Point2d> points)
{
    GR_StrokeData data = drawing_test::Polyline(points);
    // Both sides get the colour, so the enclosed area is painted whichever way the strokes run. No
    // line style is set, which is why these strokes bound a zone without counting as lines.
    data.SetFirstColor(GR_Color::CreateWith(CM_ColorId_t(5)));
    data.SetSecondColor(GR_Color::CreateWith(CM_ColorId_t(5)));
    return data;
}

// Returns the stroke now at the end of the layer's list, or null if the insert was refused or left
// the count unchanged. Callers that use the result check it for null first.
GR_VectorStroke* Add(GR_Layer& layer, GR_StrokeData data)
{
    const std::uint32_t before = layer.GetStrokeCount();
    if (!layer.Insert(data) || layer.GetStrokeCount() == before)
        return nullptr;
    return layer.GetStrokes().Back();
}

// The filled zones of a layer (its regions, not its outlines).
std::vector<GR_Contour*> Zones(GR_Layer const& layer)
{
    std::vector<GR_Contour*> zones;
    // The contours are derived from the strokes, so they are brought up to date before the walk.
    // Call Zones after the last insert, not before it.
    layer.UpdateTopology();
    // Visits nested contours as well as top-level ones. A contour without an inside colour is an
    // unpainted area and is skipped like an outline.
    for (GR_Contour* c = layer.GetFirstContour().get(); c; c = GR_Layer::NextInPreOrder(c))
        if (!c->IsOutlineContour() && c->GetInsideColor())
            zones.push_back(c);
    return zones;
}

// A drawing of its own, with a triangle zone bounded by three strokes and
// a separate hairline in its first layer.
struct Triangle
{
    Triangle() { Build(*layer); }
    // Static, so that tests with a drawing of their own can put the same triangle into one of
    // their layers.
    static void Build(GR_Layer& layer)
    {
        // Each side starts where the one before it ends and the last returns to (0, 0). The loop
        // has to close, or there would be no zone to pick. Tests that need a line add it from x
        // 200 to 300, clear of the triangle.
        Add(layer, Painted({{0, 0}, {100, 0}}));
        Add(layer, Painted({{100, 0}, {50, 80}}));
        Add(layer, Painted({{50, 80}, {0, 0}}));
    }
    drawing_test::OneLayer one;
    // Members are initialised in the order of declaration, so this one has to stay below the
    // member it reads.
    GR_Layer* layer = one.layer;
    GR_DrawingAccess access{nullptr};
};

bool ConfigSelectAll(bool on)
{
    // This writes to a static map that outlives the test. Whoever calls it has to erase the key
    // afterwards, or later tests in the same process see the changed setting.
    UT_CoreConfig::_boolConfigs[UT_ConfigCore::eSelectAllPageElements] = on;
    return on;
}


// The tree has a group at {0, 0} holding an inner group with the nested layer and, beside it, the
// sibling layer. The outside layer at {0, 1} hangs directly under the root and belongs to no
// group.
TEST(DT_DrawingSelection, a_pick_in_a_nested_layer_selects_the_whole_outermost_group_counted_once)
{
    GR_VectorDrawingObj drawing;
    auto* group = new UT_Node();
    // Parents go in before their children, since a position such as {0, 0, 0} can only be reached
    // once {0, 0} exists.
    ASSERT_TRUE(drawing.InsertNodeAt(At({0, 0}), *group));
    auto* inner = new UT_Node();
    ASSERT_TRUE(drawing.InsertNodeAt(At({0, 0, 0}), *inner));
    auto* nested = new GR_Layer(&drawing);
    ASSERT_TRUE(drawing.InsertNodeAt(At({0, 0, 0, 0}), *new GR_LayerNode(nested)));
    auto* sibling = new GR_Layer(&drawing);
    ASSERT_TRUE(drawing.InsertNodeAt(At({0, 0, 1}), *new GR_LayerNode(sibling)));
    auto* outside = new GR_Layer(&drawing);
    ASSERT_TRUE(drawing.InsertNodeAt(At({0, 1}), *new GR_LayerNode(outside)));
    Triangle::Build(*nested);
    GR_VectorStroke* line = Add(*sibling, Line({{200, 0}, {300, 0}}));
    Add(*outside, Line({{400, 0}, {500, 0}}));
    ASSERT_TRUE(line);

    GR_DrawingAccess access(nullptr);
    Selection selection;
    // The zone lies two groups deep. Selecting only its direct parent would miss the sibling
    // layer, so the checks below tell the outermost group from the inner one.
    GR_SolidContourData pick(Zones(*nested).at(0), nested);
    EXPECT_TRUE(selection.AddToSelection(access, &pick));
    EXPECT_EQ(selection.GetLayers().size(), 2u) << "both leaves of the group, not the layer outside";
    EXPECT_TRUE(selection.FindLayer(*sibling) != selection.GetLayers().end());
    EXPECT_TRUE(selection.FindLayer(*outside) == selection.GetLayers().end());
    // Two layers are selected, yet the group counts as one object.
    EXPECT_EQ(selection.CountPrimaryObjects(), 1);
    EXPECT_TRUE(selection.DetermineIfHasGroups());

    // The removal goes through a different layer from the one picked above, which shows that any
    // member stands for the group.
    GR_StyledStrokeData grouped(line, sibling);
    EXPECT_TRUE(selection.RemoveFromSelection(access, &grouped)) << "removes every layer of the group";
    EXPECT_TRUE(selection.IsEmpty());
}

// The kind of the first pick decides what a selection accepts later: a pick of the other kind
// returns false and leaves the content as it was. Both orders are tried.
TEST(DT_DrawingSelection, drawing_objects_and_page_elements_are_never_mixed_by_the_generic_add)
{
    Triangle t;
    GR_VectorStroke* line = Add(*t.layer, Line({{200, 0}, {300, 0}}));
    GR_PageObj page;
    GR_PageElementObj* element = page.CreatePageElement(nullptr);
    ASSERT_TRUE(element);
    GR_StyledStrokeData stroke(line, t.layer);
    GR_PageElementData panel(element);

    Selection strokes;
    ASSERT_TRUE(strokes.AddToSelection(t.access, &stroke));
    EXPECT_FALSE(strokes.AddToSelection(t.access, &panel));
    EXPECT_FALSE(strokes.HasPageElements());

    Selection elements;
    ASSERT_TRUE(elements.AddToSelection(t.access, &panel));
    EXPECT_FALSE(elements.AddToSelection(t.access, &stroke));
    EXPECT_FALSE(elements.HasObjects());
    // A null pick is declined like one of the wrong kind.
    EXPECT_FALSE(elements.AddToSelection(t.access, nullptr));

    // The adds above ran with the setting at its default, which lets page elements in. From here
    // on only the generic add obeys the switch.
    ConfigSelectAll(false);
    Selection off;
    EXPECT_FALSE(off.AddToSelection(t.access, &panel)) << "page-element picking switched off";
    EXPECT_TRUE(off.AddToSelection(element)) << "the direct add still takes it";
    EXPECT_TRUE(off.HasPageElements());
    // Erasing the key, rather than writing true, brings back the default for the tests that
    // follow.
    UT_CoreConfig::_boolConfigs.erase(UT_ConfigCore::eSelectAllPageElements);
}

TEST(DT_DrawingSelection, line_width_comes_from_the_first_line_stroke)
{
    struct Case
    {
        const char* name;
        GR_LineStyle::LineType type;
        float thickness;
        bool found;
        unsigned width;
    };
    // The width is cut, not rounded: 2.75 gives 2, where rounding would give 3. Hairlines and
    // coloured strokes do have a line and report width 0, whereas a stroke without a line reports
    // false and leaves the caller's variable alone.
    const Case cases[] = {
        {"thick 2.75 drops the fraction", GR_LineStyle::eThick, 2.75f, true, 2},
        {"hairline", GR_LineStyle::eHairline, 1.0f, true, 0},
        {"coloured only", GR_LineStyle::eColored, 1.0f, true, 0},
        {"no line", GR_LineStyle::eNone, 1.0f, false, 77},
    };
    for (Case const& c : cases) {
        // A new drawing for each case keeps the strokes of earlier cases out of the result.
        Triangle t;
        GR_VectorStroke* stroke = Add(*t.layer, Line({{200, 0}, {300, 0}}, c.type, c.thickness));
        ASSERT_TRUE(stroke) << c.name;
        Selection selection;
        GR_StyledStrokeData pick(stroke, t.layer);
        selection.AddToSelection(t.access, &pick);
        // No case that finds a line yields 77, so seeing it afterwards proves that the variable
        // was not written.
        unsigned width = 77;
        EXPECT_EQ(selection.GetLineWidth(width), c.found) << c.name;
        EXPECT_EQ(width, c.width) << c.name;
    }
}

TEST(DT_DrawingSelection, strokes_bounding_a_selected_zone_are_in_the_selection)
{
    Triangle t;
    Selection selection;
    GR_Contour* zone = Zones(*t.layer).at(0);
    GR_SolidContourData pick(zone, t.layer);
    ASSERT_TRUE(selection.AddToSelection(t.access, &pick));
    // Only the zone was picked, but the strokes around it are reported as selected too. They have
    // no line style, hence HasLineStyle stays false below.
    for (GR_VectorStroke* stroke : t.layer->GetStrokes())
        EXPECT_TRUE(selection.IsInSelection(stroke));
    EXPECT_TRUE(selection.IsInSelection(&pick));
    EXPECT_TRUE(selection.HasContour());
    EXPECT_FALSE(selection.HasLineStyle());
    EXPECT_FALSE(selection.GetBoundingBox().IsEmpty());
}

// The two strokes meet at (100, 0), and that shared end point is what makes them connected.
TEST(DT_DrawingSelection, removing_a_stroke_takes_its_connected_strokes_and_the_emptied_entry)
{
    drawing_test::OneLayer one;
    GR_VectorStroke* a = Add(*one.layer, Line({{0, 0}, {100, 0}}));
    GR_VectorStroke* b = Add(*one.layer, Line({{100, 0}, {100, 100}}));
    ASSERT_TRUE(a && b);
    GR_DrawingAccess access(nullptr);
    Selection selection;
    GR_StyledStrokeData pickA(a, one.layer);
    GR_StyledStrokeData pickB(b, one.layer);
    ASSERT_TRUE(selection.AddToSelection(access, &pickA));
    // A layer's entry is a pair with the zones first and the line strokes second. Picking one
    // stroke has put both into the second set.
    ASSERT_EQ(selection.GetLayers().begin()->second.second.size(), 2u) << "b follows a";
    // The removal names b although the pick was a; the connection works in both directions. With
    // its last stroke gone the layer's entry disappears as well, otherwise IsEmpty would not hold.
    EXPECT_TRUE(selection.RemoveFromSelection(access, &pickB));
    EXPECT_TRUE(selection.IsEmpty());
    // Removing what is no longer there returns false.
    EXPECT_FALSE(selection.RemoveFromSelection(access, &pickB));
}

// The layer holds three painted sides and one hairline. The sides have no line style, so the entry
// has one zone and one line, giving two primary objects instead of five.
TEST(DT_DrawingSelection, adding_a_whole_layer_takes_its_lines_and_zones_but_not_its_outline)
{
    Triangle t;
    Add(*t.layer, Line({{200, 0}, {300, 0}}));
    Selection selection;
    EXPECT_TRUE(selection.AddToSelection(*t.layer));
    auto const& entry = selection.GetLayers().begin()->second;
    EXPECT_EQ(entry.first.size(), 1u);
    EXPECT_EQ(entry.second.size(), 1u);
    EXPECT_EQ(selection.CountPrimaryObjects(), 2);

    // Takes out the line and leaves the zone, so the count falls from 2 to 1.
    selection.RemoveStyledStrokeFromSelection();
    EXPECT_EQ(selection.CountPrimaryObjects(), 1);

    // This stroke has neither a line style nor side colours, so the layer offers nothing to select
    // and must not leave an empty entry behind.
    drawing_test::OneLayer bare;
    Add(*bare.layer, drawing_test::Polyline({{0, 0}, {10, 0}}));
    Selection nothing;
    nothing.AddToSelection(*bare.layer);
    EXPECT_TRUE(nothing.IsEmpty()) << "no line and no zone";
}

// The container is indexed twice, from number to element and from element to number. Both must
// hold the same pairs after every change.
TEST(DT_DrawingSelection, page_elements_keep_both_indices_in_step)
{
    GR_PageObj page;
    GR_PageElementObj* a = page.CreatePageElement(nullptr);
    GR_PageElementObj* b = page.CreatePageElement(nullptr);
    Selection::PageElementContainer container;
    container.insert(nullptr, a);
    Selection::PageElementContainer other;
    other.insert(nullptr, b); // number 0 too: a collision
    // Both containers use number 0, so one element has to move to a free number. If the number
    // were simply kept, one element would push the other out of the z order while both stayed in
    // Elements.
    container.add(other);
    EXPECT_EQ(container.InZOrder().size(), 2u);
    EXPECT_EQ(container.Elements().size(), 2u);
    container.add(other);
    EXPECT_EQ(container.InZOrder().size(), 2u) << "each element once";
    // Looks each element up by its own number, which catches indices that have equal sizes but
    // disagree on the pairs.
    for (auto const& [element, number] : container.Elements())
        EXPECT_EQ(container.InZOrder().at(number), element);
}

TEST(DT_DrawingSelection, the_highlight_draws_zones_and_lines_in_orange)
{
    ResetCanvasLayerForTests();
    RecordingCanvas canvas{200, 200};
    CGraphicOps ops;
    // The canvas is a local object and is only lent to the graphics part, so it is detached again
    // after drawing and before the ASSERT, which can leave the function early.
    ops.RendPart()->SetVisualCanvas(&canvas);
    Triangle t;
    GR_VectorStroke* line = Add(*t.layer, Line({{200, 0}, {300, 0}}));
    Selection selection;
    GR_SolidContourData zone(Zones(*t.layer).at(0), t.layer);
    GR_StyledStrokeData stroke(line, t.layer);
    selection.AddToSelection(t.access, &zone);
    selection.AddToSelection(t.access, &stroke);
    selection.Draw(ops);
    ops.RendPart()->SetVisualCanvas(nullptr);
    // Without this check the loop below would pass on a canvas that received nothing.
    ASSERT_FALSE(canvas.primitives.empty());
    const VS_RGBA orange{255, 128, 0, 255};
    for (auto const& primitive : canvas.primitives)
        for (VS_RGBA const& colour : primitive.colors)
            EXPECT_TRUE(colour.r == orange.r && colour.g == orange.g && colour.b == orange.b && colour.a == 255);
}

// Storage against the tool context of the rig's vector drawing.

struct StoredSelectionTest : ::testing::Test
{
    // Appends a fresh layer to the rig's drawing and fills it with a triangle and a separate line.
    // A failed ASSERT ends SetUp early, and the test body is then not run.
    void SetUp() override
    {
        rig.Build();
        context = dynamic_cast<DT_VectorToolContext*>(rig.Manager().GetCurrentContext());
        ASSERT_NE(context, nullptr);
        drawing = dynamic_cast<GR_VectorDrawingObj*>(context->GetDrawingObj());
        ASSERT_NE(drawing, nullptr);
        // A layer of its own on top of what the drawing holds.
        layer = new GR_Layer(drawing);
        // The root's child count is the first free index, so the layer goes behind the existing
        // children and their positions do not shift.
        ASSERT_TRUE(drawing->InsertNodeAt(At({0, drawing->GetRootnode()->CountImmediateChildren()}),
                                          *new GR_LayerNode(layer)));
        Triangle::Build(*layer);
        line = Add(*layer, Line({{200, 0}, {300, 0}}));
        ASSERT_NE(line, nullptr);
        access = context->GetCurrentDrawingAccess();
    }
    // The zone and the line.
    void SelectBoth(Selection& selection)
    {
        // The two picks end with this function while the selection lives on, so a selection has to
        // keep the strokes and zones themselves and no pointer to the pick.
        GR_SolidContourData zone(Zones(*layer).at(0), layer);
        GR_StyledStrokeData stroke(line, layer);
        ASSERT_TRUE(selection.AddToSelection(*access, &zone));
        ASSERT_TRUE(selection.AddToSelection(*access, &stroke));
    }
    Bytes Stored(Selection const& selection, bool* answer = nullptr)
    {
        DB_MemFile mem;
        {
            // The inner scope ends the store before the bytes are read, so anything it still has
            // to write reaches the memory file first.
            CPersistentStore store(&mem, true);
            const bool stored = selection.Store(*context, store);
            if (answer)
                *answer = stored;
        }
        return BytesOf(mem);
    }
    bool Restored(Selection& selection, Bytes const& bytes, Selection::LayerTranslate const* translate = nullptr,
                  int version = CPersistentStore::kCurrentVersion)
    {
        DB_MemFile mem;
        Append(mem, bytes);
        CPersistentStore store(&mem, true);
        // Set before Restore reads the first value, because the layout depends on the version: a
        // version 63 stream starts without a part count.
        store.SetFileVersion(version);
        return selection.Restore(*context, store, translate);
    }
    // Bytes written by hand.
    Bytes Written(std::function<void(CPersistentStore&)> const& write, int version = CPersistentStore::kCurrentVersion)
    {
        DB_MemFile mem;
        {
            CPersistentStore store(&mem, true);
            // The version goes in before the callback, so that paths and keys written by it use
            // the form of that version.
            store.SetFileVersion(version);
            write(store);
        }
        return BytesOf(mem);
    }
    // A position is stored as its length followed by the indices from the root down, each in 32
    // bits. {0, 2} becomes 2, 0, 2.
    static void Position(CPersistentStore& store, UT_NodePosition const& position)
    {
        store << std::uint32_t(position.Path().size());
        for (unsigned index : position.Path())
            store << std::uint32_t(index);
    }

    ToolTests::ToolRig rig;
    // These pointers are null until SetUp has run. They refer to objects held by the rig or its
    // drawing, and the fixture deletes none of them.
    DT_VectorToolContext* context = nullptr;
    GR_VectorDrawingObj* drawing = nullptr;
    GR_Layer* layer = nullptr;
    GR_VectorStroke* line = nullptr;
    GR_DrawingAccess* access = nullptr;
};

// Store answers false for an empty selection but still writes a part count of 0, so a reader finds
// a complete stream.
TEST_F(StoredSelectionTest, an_empty_selection_stores_a_count_of_zero_and_restores_empty)
{
    Selection empty;
    bool answer = true;
    const Bytes bytes = Stored(empty, &answer);
    EXPECT_FALSE(answer);
    EXPECT_EQ(bytes, Written([](CPersistentStore& s) { s << std::uint32_t(0); }));
    // Starts with content on purpose: Restore replaces what a selection held and does not add to
    // it.
    Selection other;
    SelectBoth(other);
    EXPECT_TRUE(Restored(other, bytes));
    EXPECT_TRUE(other.IsEmpty());
}

TEST_F(StoredSelectionTest, a_zone_and_a_line_store_the_boundary_region_before_the_line_region)
{
    Selection selection;
    SelectBoth(selection);
    bool answer = false;
    const Bytes bytes = Stored(selection, &answer);
    EXPECT_TRUE(answer);

    // The boundary in the walk of the contour, then the line.
    std::vector<GR_VectorStroke const*> boundary;
    // The expected order is taken from the contour itself, because the walk may begin at another
    // side than the one inserted first.
    Zones(*layer).at(0)->ForEachAccess([&](GR_StrokeAccess const& a) { boundary.push_back(a.GetStroke()); });
    ASSERT_EQ(boundary.size(), 3u);
    // One part: the drawing id, the number of layers, then for each layer its position, a list of
    // stroke paths and the regions that refer to this list by index.
    const Bytes want = Written([&](CPersistentStore& s) {
        s << std::uint32_t(1);
        context->GetCurrentDrawingId().Store(s);
        s << std::uint32_t(1);
        Position(s, UT_NodePosition(layer->GetLayerNode()));
        // Four paths, three for the boundary and one for the line. They get the indices 0 to 3 in
        // the order written here.
        s << std::uint32_t(4);
        for (GR_VectorStroke const* stroke : boundary)
            s << stroke->GetPath();
        s << line->GetPath();
        s << std::uint32_t(2);
        // A region is a flag, which is false for a zone and true for a line, then a count and that
        // many indices. The zone uses paths 0, 1 and 2, and the line uses path 3.
        s << false << std::uint32_t(3) << std::uint32_t(0) << std::uint32_t(1) << std::uint32_t(2);
        s << true << std::uint32_t(1) << std::uint32_t(3);
        // The last of these zeros is the number of page elements, the place where the page element
        // test below writes 2.
        s << std::uint32_t(0) << std::uint32_t(0);
    });
    EXPECT_EQ(bytes, want);

    Selection back;
    EXPECT_TRUE(Restored(back, bytes));
    // The maps hold pointers, so equality means that the very same layers, zones and strokes were
    // found again, not copies with equal shapes.
    EXPECT_EQ(back.GetLayers(), selection.GetLayers());
}

TEST_F(StoredSelectionTest, two_page_elements_store_one_part_with_their_ids_in_z_order)
{
    GR_PageObj page;
    GR_PageElementObj* a = page.CreatePageElement(nullptr);
    GR_PageElementObj* b = page.CreatePageElement(nullptr);
    Selection selection;
    // Added in reverse order of creation, so that an order taken from insertion can be told from
    // the z order.
    selection.AddToSelection(b);
    selection.AddToSelection(a);
    const Bytes bytes = Stored(selection);
    std::vector<GR_PageElementObj*> order;
    for (auto const& item : selection.GetPageElements().InZOrder())
        order.push_back(item.second);
    ASSERT_EQ(order.size(), 2u);
    // Asks the page which element lies lower, so the test does not depend on where a new element
    // is put in the stack.
    EXPECT_EQ(order[0], page.GetPageElementZOrder(a) < page.GetPageElementZOrder(b) ? a : b);
    const Bytes want = Written([&](CPersistentStore& s) {
        s << std::uint32_t(1);
        context->GetCurrentDrawingId().Store(s);
        // No layers, then a zero, then two page elements, whose ids follow at once.
        s << std::uint32_t(0) << std::uint32_t(0) << std::uint32_t(2);
        s << order[0]->GetID() << order[1]->GetID();
    });
    EXPECT_EQ(bytes, want);
}

TEST_F(StoredSelectionTest, records_match_strokes_by_path_and_drop_what_they_cannot_find)
{
    const AS_DrawingKey key = context->GetCurrentDrawingId();
    // No stroke of the layer has this path, so the third entry of the list below cannot be
    // resolved.
    GR_BezierPath2d missing = drawing_test::Polyline({{7, 7}, {9, 9}});
    // An old stream without part count: one part whose record names the
    // line twice, then a lost stroke used by a contour region, and an
    // index past the list.
    const Bytes bytes = Written([&](CPersistentStore& s) {
        s << key.scene << key.level << key.drawing << key.element; // no sub-key yet
        s << std::uint32_t(1);
        Position(s, UT_NodePosition(layer->GetLayerNode()));
        // The list is line, line, missing. Region {0, 2} needs the missing path and is dropped
        // whole, region {1} resolves to the line, and region {9} points past the three entries and
        // is dropped too. One line and no zone remain.
        s << std::uint32_t(3) << line->GetPath() << line->GetPath() << missing;
        s << std::uint32_t(3);
        s << false << std::uint32_t(2) << std::uint32_t(0) << std::uint32_t(2);
        s << true << std::uint32_t(1) << std::uint32_t(1);
        s << true << std::uint32_t(1) << std::uint32_t(9);
        s << std::uint32_t(0) << std::uint32_t(0);
    }, 63);
    Selection selection;
    EXPECT_TRUE(Restored(selection, bytes, nullptr, 63));
    ASSERT_EQ(selection.GetLayers().size(), 1u);
    auto const& entry = selection.GetLayers().begin()->second;
    EXPECT_TRUE(entry.first.empty());
    ASSERT_EQ(entry.second.size(), 1u);
    EXPECT_EQ(*entry.second.begin(), line) << "equal paths land on the first stroke";
}

TEST(DT_DrawingSelection, unrestored_strokes_renumber_the_regions_that_survive)
{
    // Made-up addresses that serve only as distinct values. They are compared and moved but must
    // not be dereferenced.
    GR_VectorStroke const* a = reinterpret_cast<GR_VectorStroke const*>(0x10);
    GR_VectorStroke const* c = reinterpret_cast<GR_VectorStroke const*>(0x30);
    Selection::ConstStrokeDataContainer container;
    container.strokes = {a, nullptr, c};
    // Removing the null at index 1 moves c from index 2 to 1, so {2} becomes {1} while {0} stays.
    // {0, 1} uses the lost stroke and {5} lies past the end, so both vanish. Without renumbering,
    // {2} would point past the shortened list.
    container.regions = {{{0, 1}, false}, {{2}, true}, {{0}, true}, {{5}, true}};
    Selection::RemoveUnrestoredStrokes(container);
    EXPECT_EQ(container.strokes, (std::vector<GR_VectorStroke const*>{a, c}));
    const std::set<Selection::Region> want{{{1}, true}, {{0}, true}};
    EXPECT_EQ(container.regions, want);
}

TEST_F(StoredSelectionTest, a_selection_comes_back_after_an_edit_through_the_change_listener)
{
    Selection selection;
    SelectBoth(selection);
    const Bytes bytes = Stored(selection);

    const unsigned before = UT_NodePosition(layer->GetLayerNode()).Path().back();
    Selection::ChangeListener listener;
    access->AddListener(&listener);
    // The new layer takes the place of the fixture's layer and pushes it up by one index. The
    // listener has to be registered during this call to learn of the shift, but its record can
    // still be used after it is removed.
    ASSERT_TRUE(access->CreateLayerUnder(GR_Layer::eOrdinary, layer->GetLayerNode()));
    access->RemoveListener(&listener);
    ASSERT_EQ(UT_NodePosition(layer->GetLayerNode()), At({0, before + 1}));

    // Without the translation the old position leads to a layer that has none of the stored paths.
    // Restore still returns true; only the result is empty.
    Selection lost;
    EXPECT_TRUE(Restored(lost, bytes));
    EXPECT_TRUE(lost.IsEmpty()) << "the stored position now names the new empty layer";
    Selection back;
    EXPECT_TRUE(Restored(back, bytes, &listener));
    EXPECT_EQ(back.GetLayers(), selection.GetLayers());
}

TEST_F(StoredSelectionTest, damaged_positions_are_refused)
{
    const Bytes bytes = Written([&](CPersistentStore& s) {
        s << std::uint32_t(1);
        context->GetCurrentDrawingId().Store(s);
        // After the layer count of 1 the reader expects the length of a position, so -1 is taken
        // for that length. It must end in an exception, not in an attempt to read that many
        // indices.
        s << std::uint32_t(1) << std::int32_t(-1);
    });
    Selection selection;
    EXPECT_THROW(Restored(selection, bytes), DB_Exception);
    const Bytes huge = Written([&](CPersistentStore& s) {
        s << std::uint32_t(1);
        context->GetCurrentDrawingId().Store(s);
        // A length that is positive but absurd is refused as well. The stream ends right after it,
        // so no indices stand behind the number.
        s << std::uint32_t(1) << std::int32_t(1000000);
    });
    EXPECT_THROW(Restored(selection, huge), DB_Exception);
}

TEST_F(StoredSelectionTest, the_backup_restores_as_often_as_asked_until_flushed)
{
    DT_Selection& shared = context->GetSelection();
    EXPECT_TRUE(shared.Empty());
    // Backup returns true if the selection was empty and false if there was something to keep.
    EXPECT_TRUE(shared.Backup(*context)) << "an empty selection keeps no backup";
    EXPECT_FALSE(shared.HasBackup());
    shared.Restore(*context);
    EXPECT_TRUE(shared.Empty());

    SelectBoth(shared.GetPaintedZoneSelection());
    // A copy, since Clear empties the original map before the comparison.
    const Selection::LayerMap selected = shared.GetPaintedZoneSelection().GetLayers();
    EXPECT_FALSE(shared.Backup(*context));
    // The second round shows that Restore leaves the backup in place for another use.
    for (int round = 0; round < 2; ++round) {
        shared.Clear();
        EXPECT_TRUE(shared.Empty());
        shared.Restore(*context);
        EXPECT_EQ(shared.GetPaintedZoneSelection().GetLayers(), selected) << "round " << round;
    }

    // A second backup replaces the first.
    shared.Clear();
    GR_StyledStrokeData stroke(line, layer);
    shared.GetPaintedZoneSelection().AddToSelection(*access, &stroke);
    shared.Backup(*context);
    shared.Clear();
    shared.Restore(*context);
    ASSERT_EQ(shared.GetPaintedZoneSelection().GetLayers().size(), 1u);
    // The first backup held a zone as well. An empty zone set proves that the second one replaced
    // it and was not merged into it.
    EXPECT_TRUE(shared.GetPaintedZoneSelection().GetLayers().begin()->second.first.empty());

    // Once flushed, Restore has nothing to bring back and the cleared selection stays empty.
    shared.FlushBackup();
    shared.Clear();
    shared.Restore(*context);
    EXPECT_TRUE(shared.Empty());
    EXPECT_FALSE(shared.HasBackup());
}

TEST_F(StoredSelectionTest, a_selection_splits_by_page_element_layer_in_order_of_first_appearance)
{
    GR_VectorDrawingObj drawing;
    std::vector<GR_Layer*> layers;
    // The tags 3, 1, 3 must give two parts, with the first and third layer together although
    // another lies between them.
    const int tags[] = {3, 1, 3};
    for (unsigned i = 0; i < 3; ++i) {
        layers.push_back(new GR_Layer(&drawing));
        layers.back()->SetLayerTag(tags[i]);
        ASSERT_TRUE(drawing.InsertNodeAt(At({0, i}), *new GR_LayerNode(layers.back())));
        Add(*layers.back(), Line({{0, double(i) * 10}, {100, double(i) * 10}}));
    }
    Selection selection;
    for (GR_Layer* layer : layers)
        selection.AddToSelection(*layer);
    ASSERT_EQ(selection.GetLayers().size(), 3u);
    std::vector<Selection> parts;
    selection.SplitSelectionInLayers(parts, *context);
    ASSERT_EQ(parts.size(), 2u);
    // The expected first tag is read from the selection's own map, because the order in which that
    // map is walked need not be the order of the adds.
    const std::int32_t first = selection.GetLayers().begin()->first->GetLayerTag();
    EXPECT_EQ(parts[0].GetLayers().begin()->first->GetLayerTag(), first);
    std::size_t sizes = parts[0].GetLayers().size() + parts[1].GetLayers().size();
    // The two parts together hold three layers, so none was lost or put into both.
    EXPECT_EQ(sizes, 3u);
    for (Selection const& part : parts)
        for (auto const& entry : part.GetLayers())
            EXPECT_EQ(entry.first->GetLayerTag(), part.GetLayers().begin()->first->GetLayerTag());

    Selection empty;
    parts.clear();
    empty.SplitSelectionInLayers(parts, *context);
    EXPECT_TRUE(parts.empty());
}

} // namespace selection_tests
