/*
 * Checks how GR_VectorDrawingObj is written to and read from a store. Drawings are stored in
 * memory at a chosen file version, compared with bytes spelled out by hand, and loaded back;
 * Stored and LoadInto carry most of these round trips. Two parameterised suites run tables of old
 * layouts and of broken streams. Single tests cover the pivot, shared paths, nodes stored on their
 * own, truncation, font tables and the merge that may follow a load. The merge hook is global to
 * the tests, so one that installs it must also put the previous one back.
 */
#include "DrawingTestSupport.h"

#include "Service/Color/CM_PaletteList.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/GR_DrawingSelfMerge.h"
#include "Service/Drawing/GR_TextLayer.h"
#include "Service/Persistence/DB_Exception.h"
#include "TestSupport/Persistence/CvnTestBytes.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

// Named, so that the helpers stay apart from the other files of a unity batch.
namespace drawing_stream_test {

using drawing_test::AppendLE;
using drawing_test::AppendRaw;
using drawing_test::OneLayer;
using drawing_test::Polyline;
using drawing_test::Reader;
using drawing_test::Square;


// The version has to be set before Store, because it decides which fields are written. The store
// is untyped, so no type prefix precedes the drawing.
Bytes Stored(GR_VectorDrawingObj const& drawing, int version)
{
    DB_MemFile mem;
    CPersistentStore store(&mem, false);
    store.SetFileVersion(version);
    drawing.Store(store);
    return BytesOf(mem);
}

// Loads over whatever the drawing already holds, which the damage tests rely on. Whether palettes
// are given decides if a drawing waiting for a merge can be merged during the load.
void LoadInto(GR_VectorDrawingObj& drawing, Bytes const& bytes, int version, CM_PaletteList* palettes = nullptr)
{
    Reader r(bytes, version);
    r.store->SetColorContext(palettes, palettes ? 3 : AS_NoDopeSheetId);
    drawing.Load(*r.store);
}

Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (Bytes const& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// Takes 64 bits so that counts and negative values pass without a cast. Four bytes are kept, low
// byte first: -1 becomes FF FF FF FF.
Bytes I32(std::int64_t v)
{
    Bytes b;
    AppendLE(b, std::uint64_t(v), 4);
    return b;
}

// Opens the stream at 76; at 75 and 72 the merge flag comes first instead, and at 10005 the pivot
// stands before these bytes.
const Bytes kMagic = {0x87, 0xD6, 0x12, 0x00};
// A plain root holding one layer node: an empty type-0 layer, with or without its tag.
const Bytes kRootWithLayer = {1, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0};
const Bytes kTag = {0, 0, 0, 0};
const Bytes kNoChildren = {0, 0, 0, 0};
// An old colour map of one entry whose object is a stroke's colour reference,
// not a palette colour: skipped.
Bytes OldMapOfOneNonColour()
{
    // The entry is a 64-bit key and an object after the count. Loading has to read past all of it
    // to stay in step, and since nothing is kept of it, the forms that carry this map do not store
    // back to the same bytes.
    DB_MemFile mem;
    CPersistentStore store(&mem, false);
    store << std::int32_t(1) << 9LL;
    GR_Color colour;
    store.StoreObject(&colour);
    return BytesOf(mem);
}

// The expected merge flag need not be in the bytes, as some layouts have no place for it.
// storesBack tells whether storing at the same version must reproduce the input.
struct OldFormCase
{
    const char* name;
    int version;
    Bytes bytes;
    std::uint8_t merge;
    bool storesBack;
};

// The versions step down so that neighbours differ by little: 75 lacks the magic, 63 also the
// layer tag, 53 carries the old map, and 51 has no text-tree flag. At 31 a layer count comes
// first, without merge flag or tree, and the flag loads as 1.
std::vector<OldFormCase> OldForms()
{
    // Merge flag 0 and tree flag 1, then the tree in 19 bytes: root kind 1 with one child, node
    // kind 2, its layer flag, a 16-bit type and a 32-bit stroke count of 0.
    const Bytes layerTree = Concat({{0, 1}, kRootWithLayer});
    return {
        {"current", 76, Concat({kMagic, layerTree, kTag, kNoChildren, {0}, I32(0)}), 0, true},
        {"no magic below 76", 75, Concat({layerTree, kTag, kNoChildren, {0}, I32(0)}), 0, true},
        {"no tag below 64", 63, Concat({layerTree, kNoChildren, {0}, I32(0)}), 0, true},
        {"old colour map at 53", 53, Concat({layerTree, kNoChildren, {0}, OldMapOfOneNonColour()}), 0, false},
        {"no text-tree flag below 52", 51, Concat({layerTree, kNoChildren, OldMapOfOneNonColour()}), 0, false},
        {"layers without graph at 31", 31, Concat({I32(1), I32(77), I32(0), OldMapOfOneNonColour()}), 1, false},
    };
}



// The 38 bytes are written out by hand, so a change made to writer and reader alike, which would
// still round-trip, is caught here.
TEST(GR_VectorDrawingObjStream, a_plain_root_with_one_empty_layer_has_the_golden_bytes)
{
    OneLayer one;
    // Magic, merge, layer tree; the root with one child; the layer node
    // with its layer (type, strokes, tag) and no children; no text tree; no colours.
    const Bytes expected = Concat({kMagic, {0x00, 0x01}, {1, 0, 0, 0, 1, 0, 0, 0}, {2, 0, 0, 0, 1},
                                   {0, 0}, I32(0), I32(0), I32(0), {0x00}, I32(0)});
    EXPECT_EQ(Stored(one.drawing, 76), expected);

    // Typed, as object streams carry it.
    DB_MemFile mem;
    // No version is set on this store, and the drawing's bytes must still equal those of 76. The
    // typed form adds just the two bytes in front.
    CPersistentStore store(&mem, true);
    store.StoreObject(&one.drawing);
    Bytes typed = {0xCA, 0x00};
    typed.insert(typed.end(), expected.begin(), expected.end());
    EXPECT_EQ(BytesOf(mem), typed);
}

class OldStoredForms : public ::testing::TestWithParam<OldFormCase>
{};

// The whole table leads to the same small drawing, so one set of expectations serves all versions
// and only the merge flag comes from the case.
TEST_P(OldStoredForms, load_to_one_type_0_layer_under_a_plain_root)
{
    const OldFormCase& c = GetParam();
    GR_VectorDrawingObj drawing;
    LoadInto(drawing, c.bytes, c.version);
    // An ASSERT, because the lines after it dereference the layer.
    ASSERT_EQ(drawing.GetLayerCount(), 1u);
    EXPECT_EQ(drawing.GetLayerAt(0u)->GetLayerType(), GR_Layer::eOrdinary);
    EXPECT_EQ(drawing.GetLayerAt(0u)->GetStrokeCount(), 0u);
    EXPECT_EQ(drawing.GetRootnode()->CountImmediateChildren(), 1u);
    EXPECT_EQ(drawing.GetTextRootnode(), nullptr);
    EXPECT_EQ(drawing.GetMergeFlag(), c.merge);
    EXPECT_FALSE(drawing.HasPivot());
    if (c.storesBack) {
        EXPECT_EQ(Stored(drawing, c.version), c.bytes);
    }
}

// GoogleTest takes only letters, digits and underscores in these names, so "no tag below 64"
// becomes no_tag_below_64. The names must stay distinct after the change. The cast is needed
// because std::isalnum is undefined for negative char values.
INSTANTIATE_TEST_SUITE_P(Versions, OldStoredForms, ::testing::ValuesIn(OldForms()), [](auto const& info) {
    std::string name = info.param.name;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return name;
});

TEST(GR_VectorDrawingObjStream, from_10005_the_pivot_comes_first_and_is_restored)
{
    OneLayer one;
    one.drawing.SetPivot(true, GR_Point2d(1.5, -2));
    const Bytes bytes = Stored(one.drawing, 10005);
    Bytes head = {1};
    AppendRaw(head, 1.5);
    AppendRaw(head, -2.0);
    head.insert(head.end(), kMagic.begin(), kMagic.end());
    // Checked first, as the range below would run past the end of a shorter stream.
    ASSERT_GE(bytes.size(), head.size());
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + std::ptrdiff_t(head.size())), head);
    GR_VectorDrawingObj back;
    LoadInto(back, bytes, 10005);
    EXPECT_TRUE(back.HasPivot());
    EXPECT_EQ(back.GetPivot(), GR_Point2d(1.5, -2));
    EXPECT_EQ(Stored(back, 10005), bytes);
}

// Storing the loaded drawing again covers what the single checks leave out, such as the geometry
// of the second stroke.
TEST(GR_VectorDrawingObjStream, layer_type_tag_and_strokes_round_trip_byte_for_byte)
{
    OneLayer one;
    one.layer->SetLayerType(GR_Layer::eBrush);
    one.layer->SetLayerTag(41);
    GR_StrokeData painted = Square(0, 0, 10);
    painted.SetFirstColor(UT_SharedPtr<GR_Color>(new GR_Color(CM_ColorId_t(5))));
    ASSERT_TRUE(one.Add(painted));
    ASSERT_TRUE(one.Add(Polyline({{20, 0}, {30, 5}})));
    const Bytes bytes = Stored(one.drawing, 76);

    GR_VectorDrawingObj back;
    LoadInto(back, bytes, 76);
    ASSERT_EQ(back.GetLayerCount(), 1u);
    GR_Layer* layer = back.GetLayerAt(0u);
    EXPECT_EQ(layer->GetLayerType(), GR_Layer::eBrush);
    EXPECT_EQ(layer->GetLayerTag(), 41);
    ASSERT_EQ(layer->GetStrokeCount(), 2u);
    EXPECT_TRUE(layer->GetStrokes().Front()->GetColor(GR_VectorStroke::eSide0));
    EXPECT_EQ(Stored(back, 76), bytes);
}

// The strokes differ in their start break but not in geometry. After loading they must point at
// one path object again; two equal paths held apart would show as a count of 2.
TEST(GR_VectorDrawingObjStream, strokes_sharing_a_path_write_it_once_and_share_it_again)
{
    OneLayer one;
    GR_StrokeData line = Polyline({{0, 0}, {10, 0}});
    ASSERT_TRUE(one.Add(line));
    const Bytes single = Stored(one.drawing, 76);
    line.SetStartBreak(true);
    ASSERT_TRUE(one.Add(line));
    const Bytes twice = Stored(one.drawing, 76);

    // The second stroke should cost its attributes plus five bytes, one for the shared flag and
    // four for the index. The attributes are stored alone, without a path, to learn their size.
    GR_StrokeData attributes;
    one.layer->GetStrokes().Back()->CopyAttributes(attributes);
    DB_MemFile mem;
    CPersistentStore store(&mem, false);
    attributes.Store(store, false);
    EXPECT_EQ(twice.size(), single.size() + mem.GetLength() + 5) << "the second stroke names the path";
    // Before the tag, the children, the text flag and the map count: shared, register index 1.
    const Bytes reference(twice.end() - 18, twice.end() - 13);
    // Behind these five bytes stand 4 for the tag, 4 for the child count, 1 for the text flag and
    // 4 for the map count, 13 in all, hence the range from 18 to 13 before the end.
    EXPECT_EQ(reference, Bytes({1, 1, 0, 0, 0}));

    GR_VectorDrawingObj back;
    LoadInto(back, twice, 76);
    GR_Layer* layer = back.GetLayerAt(0u);
    ASSERT_EQ(layer->GetStrokeCount(), 2u);
    EXPECT_EQ(layer->GetStrokes().Front()->GetSharedPath(), layer->GetStrokes().Back()->GetSharedPath());
    EXPECT_EQ(back.GetSharedPathCount(), 1u);
    EXPECT_EQ(Stored(back, 76), twice);
}

// An undo step keeps a layer's node on its own: its second stroke names the
// path the first one wrote, and reads back beside it.
TEST(GR_VectorDrawingObjStream, a_node_read_on_its_own_finds_the_path_its_strokes_share)
{
    OneLayer one;
    GR_StrokeData line = Polyline({{0, 0}, {10, 0}, {10, 7}});
    ASSERT_TRUE(one.Add(line));
    line.SetStartBreak(true);
    ASSERT_TRUE(one.Add(line));
    ASSERT_EQ(one.layer->GetStrokes().Front()->GetSharedPath(), one.layer->GetStrokes().Back()->GetSharedPath());
    auto storedNode = [](GR_VectorDrawingObj const& drawing, UT_Node const& node) {
        DB_MemFile mem;
        CPersistentStore store(&mem, false);
        store.SetFileVersion(76);
        drawing.StoreNode(store, node);
        return BytesOf(mem);
    };
    const Bytes stored = storedNode(one.drawing, *one.layer->GetLayerNode());

    GR_VectorDrawingObj back;
    std::vector<GR_VectorStroke*> refused;
    Reader r(stored, 76);
    // LoadNode leaves the node with the caller instead of hanging it into the drawing's tree, so
    // the unique_ptr owns it. Declared after the drawing, it is destroyed before it.
    std::unique_ptr<UT_Node> node(back.LoadNode(*r.store, refused));
    ASSERT_NE(node, nullptr);
    EXPECT_TRUE(refused.empty());
    auto* layerNode = dynamic_cast<GR_LayerNode*>(node.get());
    ASSERT_NE(layerNode, nullptr);
    ASSERT_NE(layerNode->GetLayer(), nullptr);
    EXPECT_EQ(layerNode->GetLayer()->GetStrokeCount(), 2u);
    EXPECT_EQ(storedNode(back, *node), stored);
}

// 64 and 62 lie on either side of the layer tag, 32 and 31 on either side of the stored merge
// flag. At 31 the flag cannot come from the stream and is 1 after loading.
TEST(GR_VectorDrawingObjStream, a_drawing_without_palettes_writes_an_empty_recovery_map_and_old_versions_load)
{
    OneLayer one;
    ASSERT_TRUE(one.Add(Square(0, 0, 10)));
    for (int version : {76, 64, 62, 54, 52, 32, 31}) {
        const Bytes bytes = Stored(one.drawing, version);
        ASSERT_GE(bytes.size(), 4u);
        // The map's 32-bit count closes the stream at each of these versions, so an empty map
        // shows as four zero bytes at the end.
        EXPECT_EQ(Bytes(bytes.end() - 4, bytes.end()), I32(0)) << version;
        GR_VectorDrawingObj back;
        ASSERT_NO_THROW(LoadInto(back, bytes, version)) << version;
        ASSERT_EQ(back.GetLayerCount(), 1u) << version;
        EXPECT_EQ(back.GetLayerAt(0u)->GetStrokeCount(), 1u) << version;
        EXPECT_TRUE(back.GetLayerAt(0u)->GetStrokes().Front()->GetPath()
                    == one.layer->GetStrokes().Front()->GetPath())
            << version;
        EXPECT_EQ(back.GetMergeFlag(), version < 32 ? 1 : 0) << version;
    }
}


// The bytes come from a function, so the drawings that some cases need are built when the test
// runs and not while the table is registered.
struct DamagedCase
{
    const char* name;
    std::function<Bytes()> bytes;
    int version;
};

// The stored drawing of one stroke whose first side is a colour reference,
// and the offset of its shared-path flag.
std::pair<Bytes, std::size_t> OneColouredStroke()
{
    OneLayer one;
    GR_StrokeData data = Polyline({{0, 0}, {10, 0}});
    data.SetFirstColor(UT_SharedPtr<GR_Color>(new GR_Color(CM_ColorId_t(5))));
    one.Add(data);
    // The fixed part is 4 + 1 + 1 + 4 + 4 + 4 + 1 + 2 + 4 = 25 bytes. The attributes follow, and
    // their length is measured by storing them alone.
    DB_MemFile mem;
    CPersistentStore store(&mem, false);
    GR_StrokeData attributes;
    one.layer->GetStrokes().Front()->CopyAttributes(attributes);
    attributes.Store(store, false);
    // Magic, merge, tree flag, root kind and count, layer kind, flag, type, stroke count.
    return {Stored(one.drawing, 76), 25 + mem.GetLength()};
}

// Turns the stroke's own path into a reference: the 20 bytes from the flag on (1 + 2 + 1 + 16)
// give way to 5, a set flag and the index. The rest stays intact, so the index is what has to be
// refused. Index 1 names the colour, since the attributes are written before the path.
Bytes SharedPathNaming(unsigned index)
{
    auto [bytes, flag] = OneColouredStroke();
    // Skips the path of two points: count, one node byte, four floats.
    Bytes patched(bytes.begin(), bytes.begin() + std::ptrdiff_t(flag));
    patched.push_back(1);
    AppendLE(patched, index, 4);
    patched.insert(patched.end(), bytes.begin() + std::ptrdiff_t(flag + 1 + 2 + 1 + 16), bytes.end());
    return patched;
}

// A chain of plain nodes with one child each, closed by one without children: 300 gives 301 nodes
// in 2414 bytes. The child counts are true, so a check on counts cannot refuse it.
Bytes Nested(int depth)
{
    Bytes b = Concat({kMagic, {0, 1}});
    for (int i = 0; i < depth; ++i)
        b = Concat({b, I32(1), I32(1)});
    return Concat({b, I32(1), I32(0)});
}

// The counts are negative or far beyond what the few bytes left could hold. A loader that reserved
// memory for them first could fail with a standard exception, and the test accepts DB_Exception
// alone. Kind 9 is neither the plain node, 1, nor the layer node, 2.
std::vector<DamagedCase> DamagedForms()
{
    return {
        {"a shared path index past the end", [] { return SharedPathNaming(40); }, 76},
        {"a shared path index naming a colour", [] { return SharedPathNaming(1); }, 76},
        {"an unknown node kind", [] { return Concat({kMagic, {0, 1}, I32(9), I32(0), {0}, I32(0)}); }, 76},
        {"nesting too deep", [] { return Nested(300); }, 76},
        {"a child count beyond the bytes left", [] { return Concat({kMagic, {0, 1}, I32(1), I32(0x7FFFFFFF)}); }, 76},
        {"a stroke count beyond the bytes left",
         [] { return Concat({kMagic, {0, 1}, I32(1), I32(1), I32(2), {1, 0, 0}, I32(0x10000000)}); }, 76},
        {"a negative stroke count", [] { return Concat({kMagic, {0, 1}, I32(1), I32(1), I32(2), {1, 0, 0}, I32(-1)}); }, 76},
        {"a layer count of 2^30 at 31", [] { return Concat({I32(1 << 30), I32(0)}); }, 31},
        {"a negative layer count at 31", [] { return I32(-5); }, 31},
        {"a font table beyond the bytes left", [] { return Concat({kMagic, {0, 0, 1}, I32(0x40000000)}); }, 76},
    };
}



class DamagedDrawings : public ::testing::TestWithParam<DamagedCase>
{};

// The drawing is filled by a good load first, so the checks after the throw show that neither the
// old content nor a half-read new tree remains.
TEST_P(DamagedDrawings, fail_with_a_db_exception_and_leave_the_drawing_empty)
{
    GR_VectorDrawingObj drawing;
    {
        OneLayer before;
        before.Add(Square(0, 0, 5));
        LoadInto(drawing, Stored(before.drawing, 76), 76);
    }
    ASSERT_EQ(drawing.GetLayerCount(), 1u);
    EXPECT_THROW(LoadInto(drawing, GetParam().bytes(), GetParam().version), DB_Exception);
    EXPECT_EQ(drawing.GetRootnode(), nullptr);
    EXPECT_EQ(drawing.GetTextRootnode(), nullptr);
    EXPECT_EQ(drawing.GetSharedPathCount(), 0u);
    EXPECT_EQ(drawing.GetMergeFlag(), 0);
}

INSTANTIATE_TEST_SUITE_P(Damage, DamagedDrawings, ::testing::ValuesIn(DamagedForms()), [](auto const& info) {
    std::string name = info.param.name;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return name;
});

// Strokes and text are both present so that cuts fall into either tree, and a fresh drawing is
// used for each attempt.
TEST(GR_VectorDrawingObjStream, every_truncation_of_a_drawing_with_strokes_and_text_is_refused)
{
    OneLayer one;
    one.Add(Square(0, 0, 10));
    one.Add(Polyline({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}));
    auto* text = new GR_TextLayer;
    text->insertString(UT_String("ab"));
    UT_NodePosition at;
    at.Append(0);
    at.Append(0);
    one.drawing.InsertTextNodeAt(at, *new GR_TextNode(text));
    const Bytes good = Stored(one.drawing, 76);
    const auto accepted = TruncationsAccepted(good, [](CPersistentStore& store) {
        GR_VectorDrawingObj drawing;
        drawing.Load(store);
    });
    // The message is evaluated on failure alone, so front() is not reached with an empty list.
    EXPECT_TRUE(accepted.empty()) << accepted.size() << " truncations accepted, first " << accepted.front();
}

TEST(GR_VectorDrawingObjStream, a_degenerate_stored_stroke_is_dropped)
{
    // One stroke whose path is a single point.
    OneLayer one;
    GR_StrokeData attributes;
    DB_MemFile mem;
    CPersistentStore store(&mem, false);
    store << kMagic[0] << kMagic[1] << kMagic[2] << kMagic[3];
    store << std::uint8_t(0) << true << std::int32_t(1) << std::uint32_t(1) << std::int32_t(2) << true;
    store << std::int16_t(0) << std::int32_t(1);
    attributes.Store(store, false);
    // Two knots at one point: no tangent.
    store << false << std::uint16_t(2) << std::uint8_t(3) << 3.0f << 3.0f << 3.0f << 3.0f;
    // The tag, child count, text flag and map count still have to be read in step after the
    // dropped stroke; otherwise the load would fail instead of giving one empty layer.
    store << std::int32_t(0) << std::uint32_t(0) << false << std::uint32_t(0);
    GR_VectorDrawingObj drawing;
    LoadInto(drawing, BytesOf(mem), 76);
    ASSERT_EQ(drawing.GetLayerCount(), 1u);
    EXPECT_EQ(drawing.GetLayerAt(0u)->GetStrokeCount(), 0u);
    EXPECT_EQ(drawing.GetSharedPathCount(), 0u);
}


// Records the drawings it is asked to merge and clears their flag.
class RecordingMerge : public GR_DrawingSelfMerge
{
public:
    // Install returns the hook that was active and the destructor puts it back, so nested
    // instances must end in reverse order of creation.
    RecordingMerge() { m_previous = Install(this); }
    ~RecordingMerge() override { Install(m_previous); }
    void SelfMerge(GR_VectorDrawingObj& drawing, CGraphicOps& ops) override
    {
        ++calls;
        withPalettes = ops.GetPalettes() != nullptr;
        drawing.SetMergeFlag(0);
    }
    int calls = 0;
    bool withPalettes = false;

private:
    GR_DrawingSelfMerge* m_previous = nullptr;
};

// Two halves of a square painted with different colours: not coherent,
// stored as waiting for a merge.
Bytes Incoherent()
{
    OneLayer one;
    GR_StrokeData a = Polyline({{0, 0}, {10, 0}, {10, 10}});
    GR_StrokeData b = Polyline({{10, 10}, {0, 10}, {0, 0}});
    // Both sides of a stroke get one colour, 5 on the first half and 6 on the second, so the
    // inside of the square is bounded by two colours.
    for (auto* s : {&a, &b}) {
        UT_SharedPtr<GR_Color> c(new GR_Color(CM_ColorId_t(s == &a ? 5 : 6)));
        s->SetFirstColor(c);
        s->SetSecondColor(c);
    }
    one.Add(a);
    one.Add(b);
    one.drawing.SetMergeFlag(GR_VectorDrawingObj::eImportedFile);
    return Stored(one.drawing, 76);
}


// The first load has no palettes, so the hook must stay uncalled and the flag must survive. The
// second goes into a fresh drawing with palettes and must call the hook exactly once.
TEST(GR_VectorDrawingObjStream, an_incoherent_drawing_waiting_for_a_merge_is_merged_only_with_palettes)
{
    const Bytes bytes = Incoherent();
    RecordingMerge merge;
    {
        GR_VectorDrawingObj drawing;
        LoadInto(drawing, bytes, 76);
        EXPECT_EQ(merge.calls, 0);
        EXPECT_EQ(drawing.GetMergeFlag(), 2) << "left for the next access";
    }
    // Declared before the drawing so that the list outlives it.
    CM_PaletteList palettes;
    GR_VectorDrawingObj drawing;
    LoadInto(drawing, bytes, 76, &palettes);
    EXPECT_EQ(merge.calls, 1);
    EXPECT_TRUE(merge.withPalettes);
    EXPECT_EQ(drawing.GetMergeFlag(), 0);
}

// Palettes are given, so their absence cannot be why the flag stays 2. The test counts on
// RecordingMerge having restored the previous hook.
TEST(GR_VectorDrawingObjStream, without_an_installed_merge_the_flag_stays)
{
    CM_PaletteList palettes;
    GR_VectorDrawingObj drawing;
    LoadInto(drawing, Incoherent(), 76, &palettes);
    EXPECT_EQ(drawing.GetMergeFlag(), 2);
}

// The text has 'a' in font 0 and 'b' in font 1. At 72 the names are stored with these ids ahead of
// the tree, so a reader whose ids differ can translate them.
TEST(GR_VectorDrawingObjStream, a_text_tree_at_72_writes_its_font_table_by_id_and_maps_the_names_back)
{
    drawing_test::FakeFonts fonts;
    GR_VectorDrawingObj drawing;
    auto* text = new GR_TextLayer;
    text->insertCharacter('a');
    text->setFont(1);
    text->insertCharacter('b');
    UT_NodePosition at;
    at.Append(0);
    at.Append(0);
    drawing.InsertTextNodeAt(at, *new GR_TextNode(text));

    // Merge flag, no layer tree, a text tree; the table ascending by id.
    Bytes table = {0, 0, 1};
    appendLE(table, 2, 4);
    appendLE(table, 0, 4);
    appendString(table, u"Fake Sans");
    appendLE(table, 1, 4);
    appendString(table, u"Fake Mono");
    // The text tree's plain root.
    appendLE(table, 1, 4);
    const Bytes at72 = Stored(drawing, 72);
    ASSERT_GE(at72.size(), table.size());
    EXPECT_EQ(Bytes(at72.begin(), at72.begin() + std::ptrdiff_t(table.size())), table);
    // Here the root kind 1 follows the three flags at once, where 72 has the font count 2.
    const Bytes at71 = Stored(drawing, 71);
    EXPECT_EQ(Bytes(at71.begin(), at71.begin() + 7), Bytes({0, 0, 1, 1, 0, 0, 0})) << "no table at 71";

    // Read where the names stand under other ids and one is unknown.
    fonts.fonts = {{7, UT_String("FAKE SANS")}, {3, UT_String("Other")}};
    // The names match without regard to case, so id 0, Fake Sans, becomes 7. Id 1 finds no match
    // and becomes 0, which gives the set {7, 0}.
    GR_VectorDrawingObj back;
    // Keeps whatever the load writes to stderr out of the test output. GetCapturedStderr has to
    // follow, as it ends the capture.
    testing::internal::CaptureStderr();
    LoadInto(back, at72, 72);
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(back.GetTextLayerCount(), 1u);
    std::set<unsigned> used;
    back.GetTextLayerAt(0)->getUsedFonts(used);
    EXPECT_EQ(used, (std::set<unsigned>{7, 0})) << "Fake Mono is unknown: the default font";
    // An unknown font must not cost the character that used it.
    EXPECT_EQ(back.GetTextLayerAt(0)->GetCursor().GetCharTotal(), 2);
}

} // namespace drawing_stream_test
