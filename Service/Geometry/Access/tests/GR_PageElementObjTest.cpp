/*
 * Exercises a page element through its public calls: the layer list with its ids and current
 * index, the transform that fits the style's contour to a box, the two hit tests, and storing,
 * loading and duplicating. Settings are read while an element is constructed, so a test changes
 * them before creating one. The element refers to its style by id and finds the contour in the
 * style repository, so geometry tests give it a style before asking for a box or a hit.
 * Persistence tests compare stored bytes, and also check that a refused load leaves its target as
 * it was.
 */
#include "Service/Geometry/Access/GR_PageElementObj.h"

#include "PageTestSupport.h"

#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Geometry/GR_BezierPath2d.h"
#include "Service/Geometry/GR_PageElementStyleRepository.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_MemFile.h"
#include "TestSupport/Persistence/CvnTestBytes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace page_test;

namespace {

// Flattens the layers, in list order, to strings such as "Layer 1#1", so that one comparison
// covers order, names and ids together.
std::vector<std::string> Names(const GR_PageElementObj& element)
{
    std::vector<std::string> out;
    for (const GR_PageElementObj::Layers& layer : element.GetLayers())
        out.push_back(layer.name.utf8() + "#" + std::to_string(layer.id));
    return out;
}

class PageElement : public PageTest
{
protected:
    // A panel whose style is the square (0, 0)-(100, 100).
    std::unique_ptr<GR_PageElementObj> Square()
    {
        auto element = std::make_unique<GR_PageElementObj>();
        element->SetStyleID(AddSquareStyle(0, 0, 100, 100), false);
        return element;
    }
};

} // namespace

TEST_F(PageElement, a_new_element_has_one_visible_layer_1_named_layer_1)
{
    GR_PageElementObj element;
    EXPECT_EQ(Names(element), (std::vector<std::string>{"Layer 1#1"}));
    EXPECT_TRUE(element.GetVisible(0));
    ASSERT_NE(element.GetLayerDrawing(0), nullptr);
    EXPECT_EQ(element.GetLayerDrawing(0)->GetLayerCount(), 0u);
    EXPECT_EQ(element.GetCurrentLayerIndex(), 0);
    EXPECT_NE(element.GetID(), UT_Id(0));
}

TEST_F(PageElement, the_configured_default_layers_are_appended)
{
    // The first layer counts towards the setting: 3 gives layers 1 to 3, not four. A negative
    // value still leaves the one layer that an element starts with.
    SetInt(UT_ConfigCore::ePageElementDefaultLayers, 3);
    GR_PageElementObj element;
    EXPECT_EQ(Names(element), (std::vector<std::string>{"Layer 1#1", "Layer 2#2", "Layer 3#3"}));
    SetInt(UT_ConfigCore::ePageElementDefaultLayers, -1);
    GR_PageElementObj none;
    EXPECT_EQ(none.GetLayerCount(), 1);
}

TEST_F(PageElement, add_layer_takes_ids_and_names_from_the_counter)
{
    GR_PageElementObj element;
    // An empty name asks for "Layer N" and an id of -1 asks for the next number of the counter.
    // Both calls insert at position 1, so the second layer pushes the first one back and the order
    // becomes 1, 3, 2.
    EXPECT_EQ(element.AddLayer(true, UT_String(), nullptr, 1, -1), 2);
    EXPECT_EQ(element.AddLayer(true, UT_String(), nullptr, 1, -1), 3);
    EXPECT_EQ(Names(element), (std::vector<std::string>{"Layer 1#1", "Layer 3#3", "Layer 2#2"}));
    // An explicit id leaves the counter alone; the name still comes from it.
    EXPECT_EQ(element.AddLayer(false, UT_String(), nullptr, 99, 7), 7);
    // The id 7 was given by the caller, while the name uses the counter's last number, 3. Name and
    // id therefore need not agree, and two layers may carry the same generated name.
    EXPECT_EQ(Names(element).back(), "Layer 3#7") << "a position past the count appends";
    EXPECT_FALSE(element.GetVisible(3));
    GR_PageElementObj fresh;
    // The counter of a fresh element stands at 1, so this layer is named "Layer 1" despite its id
    // of 7. The next automatic id is 2 and not 8, because an explicit id does not raise the
    // counter.
    fresh.AddLayer(true, UT_String(), nullptr, 0, 7);
    EXPECT_EQ(Names(fresh).front(), "Layer 1#7");
    EXPECT_EQ(fresh.AddLayer(true, UT_String("Ink"), nullptr, 0, -1), 2);
    EXPECT_EQ(Names(fresh).front(), "Ink#2");
}

TEST_F(PageElement, reorder_moves_a_layer_and_the_current_index_follows)
{
    GR_PageElementObj element;
    element.RenameLayer(0, UT_String("A"));
    element.AddLayer(true, UT_String("B"), nullptr, 1, -1);
    element.AddLayer(true, UT_String("C"), nullptr, 2, -1);
    // The pointer is taken before the move and compared after it: reordering moves the drawing
    // object itself, so pointers to a layer's drawing stay good.
    GR_VectorDrawingObj* drawingA = element.GetLayerDrawing(0);
    // The current index was 0, on layer A. A goes to index 2 and the index goes with it, so the
    // same layer stays current.
    element.ReorderLayers(0, 2);
    EXPECT_EQ(Names(element), (std::vector<std::string>{"B#2", "C#3", "A#1"}));
    EXPECT_EQ(element.GetCurrentLayerIndex(), 2);
    EXPECT_EQ(element.GetLayerDrawing(2), drawingA);
    element.ReorderLayers(0, 5); // refused: past the layers
    EXPECT_EQ(Names(element), (std::vector<std::string>{"B#2", "C#3", "A#1"}));
}

TEST_F(PageElement, removing_layers_keeps_the_current_index_on_a_layer)
{
    GR_PageElementObj element;
    element.AddLayer(true, UT_String("B"), nullptr, 1, -1);
    element.AddLayer(true, UT_String("C"), nullptr, 2, -1);
    // This takes a layer id, not an index: id 3 is layer C, which sits at index 2.
    ASSERT_TRUE(element.SetCurrentById(3));
    EXPECT_EQ(element.GetCurrentLayerIndex(), 2);
    // Two layers are left, at indices 0 and 1, so the current index of 2 becomes 1, which is still
    // layer C.
    const GR_PageElementObj::RemovedLayer removed = element.RemoveLayer(0);
    EXPECT_EQ(removed.id, 1);
    EXPECT_NE(removed.drawing, nullptr);
    EXPECT_NE(removed.drawing.get(), element.GetLayerDrawing(0)) << "a copy, the caller's";
    EXPECT_EQ(element.GetCurrentLayerIndex(), 1) << "unchanged while it names a layer";
    element.RemoveLayer(1);
    EXPECT_EQ(element.GetCurrentLayerIndex(), 0) << "clamped to the last layer";
    // Index 4 is past the single layer left, so nothing is removed and the returned record has no
    // drawing.
    const GR_PageElementObj::RemovedLayer outside = element.RemoveLayer(4);
    EXPECT_EQ(outside.drawing, nullptr);
    EXPECT_EQ(element.GetLayerCount(), 1);
    EXPECT_FALSE(element.SetCurrentById(42));
}

TEST_F(PageElement, an_unknown_layer_id_gives_an_empty_record)
{
    GR_PageElementObj element;
    // An id that is not found is reported by a record with id 0, an empty name and a null drawing.
    // For a known id the record's drawing pointer is the element's own drawing, not a copy.
    const GR_PageElementObj::Layers none = element.GetLayerById(9);
    EXPECT_EQ(none.id, 0);
    EXPECT_TRUE(none.name.empty());
    EXPECT_EQ(none.drawing, nullptr);
    EXPECT_EQ(element.GetLayerById(1).drawing, element.GetLayerDrawing(0));
    // The call toggles: the layer starts visible and ends hidden. An index outside the list reads
    // as not visible.
    element.ChangeVisible(0);
    EXPECT_FALSE(element.GetVisible(0));
    EXPECT_FALSE(element.GetVisible(-1));
}

TEST_F(PageElement, set_bbox_maps_the_contour_onto_the_box)
{
    auto element = Square();
    element->SetBBox(Box(0, 0, 100, 100));
    EXPECT_TRUE(element->GetTransform().IsIdentity());
    // The contour is 100 by 100 and the box 200 by 50, so the mapping scales by 2 across and by
    // 0.5 down, then shifts by (200, 100).
    element->SetBBox(Box(200, 100, 400, 150));
    const GR_Box2d world = element->GetWorldBBox();
    EXPECT_DOUBLE_EQ(world.m_min.x, 200);
    EXPECT_DOUBLE_EQ(world.m_max.x, 400);
    EXPECT_DOUBLE_EQ(world.m_min.y, 100);
    EXPECT_DOUBLE_EQ(world.m_max.y, 150);
}

TEST_F(PageElement, a_flat_contour_scales_by_one_across_it)
{
    auto element = std::make_unique<GR_PageElementObj>();
    // The contour has no height, so 20 / 0 has no usable result and the vertical scale stays at 1.
    // The horizontal one is 200 / 100 = 2.
    element->SetStyleID(AddSquareStyle(0, 0, 100, 0), false);
    element->SetBBox(Box(0, 10, 200, 30));
    const GR_Matrix2x3& m = element->GetTransform();
    EXPECT_DOUBLE_EQ(m.a, 2.0);
    EXPECT_DOUBLE_EQ(m.d, 1.0);
}

TEST_F(PageElement, a_style_without_contour_or_none_at_all_gives_an_empty_box)
{
    GR_PageElementObj element;
    EXPECT_TRUE(element.GetWorldBBox().IsEmpty()) << "empty repository";
    // The style exists in the repository but has no contour, which must give the same empty box as
    // a style id that finds nothing.
    auto* bare = new GR_PageElementStyle;
    element.SetStyleID(GR_PageElementStyleRepository::Instance().AddStyle(bare), false);
    EXPECT_TRUE(element.GetWorldBBox().IsEmpty());
}

TEST_F(PageElement, the_point_test_hits_inside_and_where_the_square_crosses_the_contour)
{
    auto element = Square();
    // The second value is half the side of a square around the point. From x = 105, 6 reaches 99
    // and crosses the edge at 100, while 4 stops at 101. The first case crosses no edge and hits
    // because the point lies inside.
    struct Case
    {
        const char* name;
        GR_Point2d point;
        double d;
        bool hits;
    } const cases[] = {{"inside, tiny square", {50, 50}, 0.1, true},
                       {"outside, square reaches the edge", {105, 50}, 6, true},
                       {"outside, square short of the edge", {105, 50}, 4, false},
                       {"far outside", {500, 500}, 10, false}};
    for (const Case& c : cases)
        EXPECT_EQ(element->IsIntersecting(c.point, c.d), c.hits) << c.name;
    // The point is mapped into panel units; d is not.
    element->SetBBox(Box(0, 0, 1000, 1000));
    // The box is ten times the contour, so (1050, 500) maps back to (105, 50). The 6 is used as it
    // is and reaches the edge; divided by ten it would miss.
    EXPECT_TRUE(element->IsIntersecting(GR_Point2d(1050, 500), 6)); // 5 panel units off
    // An all-zero matrix cannot be inverted, so the point has no position in panel units and even
    // a huge square reports no hit.
    element->AddTransformation(GR_Matrix2x3(0, 0, 0, 0, 0, 0), false);
    EXPECT_FALSE(element->IsIntersecting(GR_Point2d(0, 0), 1e9)) << "no inverse, no hit";
}

TEST_F(PageElement, the_lasso_test_hits_a_crossing_or_surrounding_lasso)
{
    auto element = Square();
    // A lasso around the whole panel hits without crossing its contour, and the second one hits by
    // crossing the edge at x = 100. The last lies wholly inside the panel and touches no edge, so
    // it selects nothing.
    EXPECT_TRUE(element->IsIntersecting(Polygon({{-10, -10}, {200, -10}, {200, 200}, {-10, 200}})));
    EXPECT_TRUE(element->IsIntersecting(Polygon({{50, 50}, {200, 50}, {200, 60}})));
    EXPECT_FALSE(element->IsIntersecting(Polygon({{20, 20}, {30, 20}, {30, 30}})));
}

TEST_F(PageElement, round_trips_byte_for_byte_with_the_flags_written_false)
{
    auto element = Square();
    element->AddLayer(false, UT_String("Ink"), nullptr, 1, -1);
    element->SetBBox(Box(10, 20, 30, 40));
    element->GetPenStyle().SetColor(VS_RGBA(10, 20, 30, 40));
    const Bytes stored = StoredObject(*element);

    // The expected form is built by hand, little-endian: the two-byte class tag, the element id in
    // 8 bytes, two flag bytes and the layer count in 4.
    Bytes expected = {0xCF, 0x00};
    appendLE(expected, std::uint64_t(element->GetID().GetValue()), 8);
    expected.insert(expected.end(), {0, 0, 2, 0, 0, 0});
    // A layer is stored as its drawing with that object's own tag, then the visible byte, the name
    // and the 4-byte id. Loading depends on this order.
    for (const GR_PageElementObj::Layers& layer : element->GetLayers()) {
        const Bytes drawing = StoredObject(*layer.drawing);
        EXPECT_EQ(Bytes(drawing.begin(), drawing.begin() + 2), (Bytes{0xCA, 0x00}));
        expected.insert(expected.end(), drawing.begin(), drawing.end());
        expected.push_back(layer.visible ? 1 : 0);
        appendString(expected, std::u16string(layer.name.begin(), layer.name.end()));
        appendLE(expected, std::uint32_t(layer.id), 4);
    }
    const GR_Matrix2x3& m = element->GetTransform();
    for (double v : {m.a, m.b, m.c, m.d, m.tx, m.ty})
        AppendDouble(expected, v);
    appendLE(expected, std::uint64_t(element->GetStyleID().GetValue()), 8);
    // Two false flags, a 4-byte 5 and the pen colour. The colour given as 10, 20, 30, 40 is stored
    // as 10, 30, 20, 40, with the second and third components exchanged.
    expected.insert(expected.end(), {0, 0, 5, 0, 0, 0, 10, 30, 20, 40});
    EXPECT_EQ(stored, expected);

    std::unique_ptr<CPersistentObjBase> back(LoadObject(stored));
    auto* loaded = dynamic_cast<GR_PageElementObj*>(back.get());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(Names(*loaded), Names(*element));
    // Storing the loaded element again reveals any field that loading dropped or changed,
    // including those that the name comparison does not cover.
    EXPECT_EQ(StoredObject(*loaded), stored);
}

TEST_F(PageElement, a_version_63_element_loads_its_one_drawing_as_layer_1)
{
    GR_VectorDrawingObj drawing;
    DB_MemFile mem;
    CPersistentStore out(&mem, true);
    // The version selects the form that Load expects, so the writing and the reading store are
    // both set to 63 before any data passes.
    out.SetFileVersion(63);
    // This form has three flags after the id and no layer count: the single drawing follows at
    // once, without a name or layer id of its own.
    out << UT_Id(5) << false << false << true;
    out.StoreObject(&drawing);
    for (double v : {1.0, 0.0, 0.0, 1.0, 0.0, 0.0})
        out << v;
    out << UT_Id(0) << false << false << 5u << (unsigned char)0 << (unsigned char)0 << (unsigned char)0
        << (unsigned char)255;
    GR_PageElementObj element;
    // Gives the target a second layer beforehand, so the single "Layer 1#1" below shows that
    // loading replaces the layers and does not add to them.
    element.AddLayer(true, UT_String(), nullptr, 0, -1);
    CPersistentStore in(&mem, true);
    in.SetFileVersion(63);
    element.Load(in);
    EXPECT_EQ(element.GetID(), UT_Id(5));
    EXPECT_EQ(Names(element), (std::vector<std::string>{"Layer 1#1"}));
    EXPECT_TRUE(element.GetVisible(0));
    EXPECT_NE(element.GetLayerDrawing(0), nullptr);
}

TEST_F(PageElement, damaged_forms_are_refused_and_change_nothing)
{
    auto element = Square();
    element->AddLayer(true, UT_String("Ink"), nullptr, 1, -1);
    const Bytes stored = StoredObject(*element);
    // Load is called on an existing object and starts after the two-byte class tag, so the tag is
    // cut off.
    const Bytes body(stored.begin() + 2, stored.end());
    GR_PageElementObj target;
    const UT_Id before = target.GetID();
    // The empty list means that no shortened form was accepted. The target keeps its id and its
    // layer through all those attempts, so Load may change the object only once everything has
    // been read.
    EXPECT_EQ(TruncationsAccepted(body, [&](CPersistentStore& s) { target.Load(s); }), std::vector<std::size_t>{});
    EXPECT_EQ(target.GetID(), before);
    EXPECT_EQ(target.GetLayerCount(), 1);
}

TEST_F(PageElement, a_layer_record_of_another_class_is_skipped_and_not_leaked)
{
    GR_PageElementObj element;
    DB_MemFile mem;
    CPersistentStore out(&mem, true);
    GR_PageElementStyle notADrawing;
    out << UT_Id(5) << false << false << 1u;
    // A style is stored where a drawing belongs. The reader must consume the whole object, or the
    // name "Odd" and the id after it would be read from the wrong place.
    out.StoreObject(&notADrawing);
    out << true << UT_String("Odd") << 4;
    for (double v : {1.0, 0.0, 0.0, 1.0, 0.0, 0.0})
        out << v;
    out << UT_Id(0) << false << false << 5u << (unsigned char)0 << (unsigned char)0 << (unsigned char)0
        << (unsigned char)255;
    CPersistentStore in(&mem, true);
    element.Load(in);
    ASSERT_EQ(element.GetLayerCount(), 1);
    EXPECT_EQ(element.GetLayerDrawing(0), nullptr);
    EXPECT_EQ(element.GetLayers()[0].name, UT_String("Odd"));
    // Stored again, the layer without a drawing writes the null form.
    std::unique_ptr<GR_PageElementObj> copy(element.Duplicate());
    EXPECT_EQ(copy->GetLayerCount(), 1);
    // Saved, it writes an empty drawing, and reads back with the layer whole.
    const Bytes again = StoredObject(element);
    DB_MemFile back;
    Append(back, Bytes(again.begin() + 2, again.end()));
    CPersistentStore reread(&back, true);
    GR_PageElementObj loaded;
    loaded.Load(reread);
    ASSERT_EQ(loaded.GetLayerCount(), 1);
    EXPECT_EQ(loaded.GetLayers()[0].name, UT_String("Odd"));
    ASSERT_NE(loaded.GetLayerDrawing(0), nullptr);
    EXPECT_EQ(loaded.GetLayerDrawing(0)->GetLayerCount(), 0u);
    // The null drawing was written as an empty one and was read back as an empty one, so a second
    // save gives the same bytes.
    EXPECT_EQ(StoredObject(loaded), again);
}

TEST_F(PageElement, a_duplicate_copies_layers_deeply_under_a_new_id)
{
    auto element = Square();
    element->AddLayer(false, UT_String("Ink"), nullptr, 1, -1);
    // The flag is set on the source so that the false value on the copy proves that it is not
    // carried over.
    element->SetStyleFlag(true);
    element->SetBBox(Box(0, 0, 50, 50));
    std::unique_ptr<GR_PageElementObj> copy(element->Duplicate());
    EXPECT_NE(copy->GetID(), element->GetID());
    EXPECT_EQ(copy->GetStyleID(), element->GetStyleID());
    EXPECT_FALSE(copy->GetStyleFlag());
    EXPECT_EQ(Names(*copy), Names(*element));
    // Different drawing objects mean that later changes to the copy's layers leave the source
    // alone.
    EXPECT_NE(copy->GetLayerDrawing(0), element->GetLayerDrawing(0));
    EXPECT_EQ(copy->GetTransform(), element->GetTransform());
    EXPECT_EQ(copy->GetOwner(), nullptr);
}
