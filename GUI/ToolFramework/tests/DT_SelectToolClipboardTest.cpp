// The select tool's clipboard record: its layer blocks round-trip byte for
// byte, a malformed record is refused whole, and pasted objects land on
// the paste diagonal, in the next column, or in the view's centre.
#include "GUI/ToolFramework/DT_SelectToolClipboard.h"
#include "GUI/ToolFramework/DT_SelectionManipulator.h"
#include "Service/Canvas/VS_Matrix.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/GR_StrokeData.h"
#include "Service/Geometry/GR_Color.h"
#include "Service/Geometry/GR_Matrix2x3.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_MemFile.h"
#include "Service/UtilitiesSrv/UT_Rect.h"
#include "TestSupport/Drawing/DrawingShapes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {
using Clip = DT_SelectToolClipboard;
using StrokeMap = DT_SelectToolClipboard::StrokeMap;

// Builds a tree path from the top down: {0, 3, 1} is child 1 of child 3 of child 0.
UT_NodePosition At(std::vector<unsigned> const& path)
{
    UT_NodePosition position;
    for (unsigned index : path)
        position.Append(index);
    return position;
}

// Returns the exact bytes that a write produces. The inner scope ends the store before the buffer
// is read, so anything its destructor still writes is included. The string is built with a length
// because the record contains zero bytes.
std::string Written(std::function<void(CPersistentStore&)> const& write)
{
    DB_MemFile file;
    {
        CPersistentStore store(&file, true);
        write(store);
    }
    return std::string(reinterpret_cast<char const*>(file.GetBuffer()), file.GetLength());
}

// Reads the drawing section from bytes; the store's error escapes.
void Read(std::string const& bytes, StrokeMap& strokes, Clip::TypeMap& types)
{
    // One store puts the raw bytes into the file and is closed; the file is then reset so that a
    // second store reads them from the start.
    DB_MemFile file;
    {
        CPersistentStore out(&file, true);
        out.StoreBuffer(reinterpret_cast<unsigned char const*>(bytes.data()), unsigned(bytes.size()));
    }
    file.Reset();
    CPersistentStore store(&file, true);
    Clip::ReadDrawingSelectionFromStore(strokes, types, store);
}

// The paths have gaps on purpose: top-level indices 3 and 5, with a nested block under 3. This
// lets the round trip show both renumbering and sharing of a number. The last block has two
// strokes, so their order can be checked.
StrokeMap ThreeBlocks()
{
    StrokeMap strokes;
    strokes[At({0, 3})].strokes.push_back(new GR_StrokeData(drawing_test::Polyline({{0, 0}, {10, 0}, {10, 10}})));
    strokes[At({0, 3, 1})].strokes.push_back(new GR_StrokeData(drawing_test::Polyline({{-4, 2}, {7, 8}})));
    strokes[At({0, 5})].strokes.push_back(new GR_StrokeData(drawing_test::Polyline({{1, 1}, {2, 3}})));
    strokes[At({0, 5})].strokes.push_back(new GR_StrokeData(drawing_test::Polyline({{5, 5}, {6, 9}})));
    return strokes;
}

// One model unit per device pixel, with y flipped, so the paste table below can be read in pixels.
void SetView(CGraphicOps& ops)
{
    ops.SetWindowCoord(UT_Rect(0, 0, 512, 512));
    VS_Matrix projection;
    projection.OrthoMatrix(0, 512.0f, 512.0f, 0, -1000, 1000);
    ops.SetProjectionMatrix(projection);
    ops.SetViewMatrix(VS_Matrix());
}

GR_Point2d ModelOf(CGraphicOps const& ops, double x, double y)
{
    GR_Point2d out;
    ops.DeviceToModel(GR_Point2d(x, y), out);
    return out;
}

// Converts a step, not a position, so the view's origin does not enter: device (5, 5) becomes (5,
// -5) in the drawing.
GR_Vector2d ModelStep(CGraphicOps const& ops, double x, double y)
{
    GR_Vector2d out;
    ops.DeviceToModel(GR_Vector2d(x, y), out);
    return out;
}
} // namespace

TEST(DT_SelectToolClipboardTest, the_layer_blocks_round_trip_byte_for_byte_with_their_top_level_indices_renumbered)
{
    EXPECT_EQ(Written([](CPersistentStore& s) { s << Clip::GetToolHeader(); }).size(), 4u + 26u);

    StrokeMap strokes = ThreeBlocks();
    const std::string first = Written([&](CPersistentStore& s) { Clip::SerializeDrawingSelectionToStore(strokes, nullptr, s); });
    // Writing empties the containers, so this map cannot be written a second time; the second
    // write below uses the map that was read back.
    for (auto const& [position, container] : strokes)
        EXPECT_TRUE(container.strokes.empty()) << "each written stroke is handed back";

    StrokeMap read;
    Clip::TypeMap types;
    Read(first, read, types);
    ASSERT_EQ(read.size(), 3u);
    // Top-level index 3 becomes 0 and 5 becomes 1, while deeper indices stay: {0, 3, 1} is read as
    // {0, 0, 1}.
    EXPECT_EQ(read.count(At({0, 0})), 1u) << "the first block gets 0";
    EXPECT_EQ(read.count(At({0, 0, 1})), 1u) << "a block under the same top-level group shares its number";
    ASSERT_EQ(read.count(At({0, 1})), 1u) << "the next top-level index gets the next number";
    ASSERT_EQ(read[At({0, 1})].strokes.size(), 2u);
    EXPECT_EQ(read[At({0, 1})].strokes[1]->GetPoint(1), GR_Point2d(6, 9));
    EXPECT_EQ(types[At({0, 0})], GR_Layer::eOrdinary);

    // The indices are already 0 and 1 here, so renumbering changes nothing and the bytes must
    // match the first record.
    const std::string again = Written([&](CPersistentStore& s) { Clip::SerializeDrawingSelectionToStore(read, nullptr, s); });
    EXPECT_EQ(again, first);
}

TEST(DT_SelectToolClipboardTest, a_malformed_block_is_refused_with_nothing_of_the_section_kept)
{
    // Writes a section of two blocks. A block is its path length, the path indices, the layer type
    // and the stroke count; the caller picks the values of the second one.
    auto block = [](std::uint32_t length, std::int16_t type, std::uint32_t strokes) {
        return Written([&](CPersistentStore& s) {
            s << std::uint32_t(2);
            // A sound first block, so that a refusal must drop it too.
            s << std::uint32_t(2) << std::uint32_t(0) << std::uint32_t(0) << std::int16_t(0) << std::uint32_t(0);
            s << length;
            // A length of 65 is written out in full, so that case fails on its depth and not
            // because the bytes run out. The cap of 80 keeps the record small for larger lengths.
            for (std::uint32_t i = 0; i < length && i < 80; ++i)
                s << std::uint32_t(0);
            s << type << strokes;
        });
    };
    struct Case
    {
        const char* name;
        std::string bytes;
    };
    // Each block case breaks one field and leaves the others valid. Length 1 is just too short and
    // 65 just too deep. The last case claims a million blocks with no bytes after the count.
    const Case cases[] = {
        {"a position of one element", block(1, 0, 0)},
        {"a position deeper than 64", block(65, 0, 0)},
        {"an unknown layer type", block(2, 77, 0)},
        {"more strokes than bytes left", block(2, 0, 1000)},
        {"more blocks than bytes left", Written([](CPersistentStore& s) { s << std::uint32_t(1000000); })},
    };
    for (Case const& c : cases) {
        StrokeMap read;
        Clip::TypeMap types;
        EXPECT_ANY_THROW(Read(c.bytes, read, types)) << c.name;
        // The first block is sound, so empty maps show that blocks read before the error do not
        // reach the caller.
        EXPECT_TRUE(read.empty()) << c.name;
        EXPECT_TRUE(types.empty()) << c.name;
    }
}

TEST(DT_SelectToolClipboardTest, pasted_objects_step_down_the_diagonal_then_take_the_next_column_then_the_centre)
{
    CGraphicOps ops;
    SetView(ops);
    const UT_Rect view(0, 0, 512, 512);
    const GR_Vector2d zero(0, 0);
    struct Case
    {
        const char* name;
        double rx, ry;       // the reference, in device pixels
        double bx, by;       // the step offset so far, in device pixels
        bool step;
        double ox, oy;       // the expected offset, in device pixels
        bool centred;
    };
    // Positions are judged against the 512-pixel view. In the fourth case 100 + 425 = 525 is
    // outside, so the column offset (20, 5) is used. In the fifth, 50 + 465 = 515 and 500 + 20 =
    // 520 are both outside, but (510, 60) at offset 10 fits. In the last, 515, 530 and 520 all
    // miss, which leaves the centre at 256 - 510 = -254.
    const Case cases[] = {
        {"into another drawing, exactly", 100, 100, 0, 0, false, 0, 0, false},
        {"the first step", 100, 100, 0, 0, true, 5, 5, false},
        {"a further step", 100, 100, 5, 5, true, 10, 10, false},
        {"off the view: the next column", 100, 100, 420, 420, true, 20, 5, false},
        {"the column off too: the diagonal at 10", 500, 50, 0, 460, true, 10, 10, false},
        {"nowhere near: the centre", 510, 510, 0, 0, true, 256 - 510, 256 - 510, false},
    };
    for (Case const& c : cases) {
        const GR_Point2d reference = ModelOf(ops, c.rx, c.ry);
        // The second half of the pair carries the steps taken so far. The call updates the pair in
        // place, so a caller can pass it again for the next paste.
        DT_SelectToolClipboard::PasteOffsets offsets{zero, ModelStep(ops, c.bx, c.by)};
        GR_Vector2d out;
        const bool centred = Clip::CalculateFinalPastePos(ops, reference, view, c.step, offsets, out);
        const GR_Vector2d expected = ModelStep(ops, c.ox, c.oy);
        EXPECT_NEAR(out.x, expected.x, 1e-6) << c.name;
        EXPECT_NEAR(out.y, expected.y, 1e-6) << c.name;
        EXPECT_EQ(centred, c.centred) << c.name;
        EXPECT_NEAR(offsets.first.x + offsets.second.x, out.x, 1e-6) << c.name << ": the pair adds up to the offset";
    }
}

TEST(DT_SelectToolClipboardTest, an_offset_moves_the_paths_and_a_shared_gradient_once)
{
    // A colour made from an id alone has no placement. Copying it through an identity matrix gives
    // it one, which makes it a colour that has to move with its stroke.
    const UT_SharedPtr<GR_Color> gradient = GR_Color::CopyMovedVersion(GR_Color::CreateWith(CM_ColorId_t(7)).get(),
                                                                       GR_Matrix2x3());
    ASSERT_TRUE(gradient->IsMatrixInitialized());
    const UT_SharedPtr<GR_Color> plain = GR_Color::CreateWith(CM_ColorId_t(8));
    GR_StrokeData a = drawing_test::Polyline({{0, 0}, {10, 0}});
    GR_StrokeData b = drawing_test::Polyline({{0, 5}, {10, 5}});
    a.SetSecondColor(gradient);
    b.SetFirstColor(gradient);
    b.SetSecondColor(plain);
    std::vector<GR_StrokeData*> strokes{&a, &b};
    // Remembers which colours were already moved, so the second stroke gets the copy made for the
    // first instead of one of its own.
    Clip::MovedColors moved;
    Clip::ApplyOffsetToObjects(GR_Vector2d(3, -2), strokes, moved);
    EXPECT_EQ(a.GetPoint(1), GR_Point2d(13, -2));
    ASSERT_TRUE(a.GetSecondColor());
    // The shared original is replaced by a moved copy, so other holders of the old colour do not
    // see it shift.
    EXPECT_NE(a.GetSecondColor().get(), gradient.get());
    EXPECT_EQ(a.GetSecondColor().get(), b.GetFirstColor().get()) << "still shared";
    // The gradient is used by two strokes, yet tx is 3 and not 6.
    EXPECT_DOUBLE_EQ(a.GetSecondColor()->GetMatrix().tx, 3.0);
    EXPECT_EQ(b.GetSecondColor().get(), plain.get()) << "a colour without placement stays";
}
