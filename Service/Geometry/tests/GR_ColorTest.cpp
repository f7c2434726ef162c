/*
 * Pins down how a fill colour is saved, loaded, placed and compared. Hand-built byte buffers go
 * through an in-memory file and a store whose file version is set first, since that version
 * selects between the older two-point layout and the later flag, matrix and id layout. Other tests
 * derive placement matrices from boxes, point pairs, textures and existing colours. Comparison
 * runs through a resolver backed by a palette list, because the type found for an id decides
 * whether the matrix matters.
 */
#include "Service/Geometry/GR_Color.h"

#include "Service/Bitmap/BM_PixelMap.h"
#include "Service/Color/CM_Palette.h"
#include "Service/Color/CM_PaletteList.h"
#include "Service/Color/CM_Texture.h"
#include "Service/Geometry/GR_Box2d.h"
#include "Service/Geometry/GR_ColorResolverInterface.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_Exception.h"
#include "Service/Persistence/DB_MemFile.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// Copies the object representation, so expected buffers follow the byte order of the machine
// running the tests. T must be trivially copyable, and its width fixes the field size, which is
// why ids are passed as std::int64_t.
template <class T>
void AppendRaw(Bytes& b, T v)
{
    unsigned char raw[sizeof(T)];
    std::memcpy(raw, &v, sizeof(T));
    b.insert(b.end(), raw, raw + sizeof(T));
}

// The version must be set before Load because it decides the layout: 31 reads four doubles and an
// id, 40 bytes, while 32 and 76 read the 57-byte form. An exception from Load passes through to
// the caller, which the truncation check relies on.
GR_Color Read(const Bytes& bytes, int version)
{
    DB_MemFile mem;
    mem.Write(bytes.data(), static_cast<unsigned long>(bytes.size()));
    mem.Reset();
    CPersistentStore store(&mem, false);
    store.SetFileVersion(version);
    GR_Color colour;
    colour.Load(store);
    return colour;
}

// Compares entry by entry with an absolute tolerance, so rounding in derived matrices is accepted
// and a failure names the entry that is off.
void ExpectMatrix(const GR_Matrix2x3& m, double a, double b, double c, double d, double tx, double ty)
{
    EXPECT_NEAR(m.a, a, 1e-12);
    EXPECT_NEAR(m.b, b, 1e-12);
    EXPECT_NEAR(m.c, c, 1e-12);
    EXPECT_NEAR(m.d, d, 1e-12);
    EXPECT_NEAR(m.tx, tx, 1e-12);
    EXPECT_NEAR(m.ty, ty, 1e-12);
}

// Resolves ids through a palette list, as the graphics context does.
struct Palettes : GR_ColorResolverInterface
{
    CM_PaletteList list;
    // Refers to a palette made by the list, so the list must stay declared above it: members are
    // initialised in declaration order.
    CM_Palette& palette = *list.CreateNewPalette(UT_String("P"), UT_String("S"));
    CM_StylizedColor GetColor(CM_ColorId_t const& id) const override { return list.GetColor(0, id); }
    void Add(std::int64_t id, CM_Color::enColorType type)
    {
        palette.AddColor(new CM_Color(palette.GetCurrentStyleId(), UT_String("c"), type, id, true));
    }
};

} // namespace

TEST(GR_Color, stores_its_flag_matrix_and_id_in_57_bytes_and_reads_them_back)
{
    const GR_Color colour(CM_ColorId_t(0x0102030405060708), GR_Matrix2x3(1, 2, 3, 4, 5, 6));
    DB_MemFile mem;
    CPersistentStore store(&mem, false);
    colour.Store(store);
    Bytes expected{1};
    for (double v : {1.0, 2.0, 3.0, 4.0, 5.0, 6.0})
        AppendRaw(expected, v);
    AppendRaw(expected, std::int64_t(0x0102030405060708));
    // One flag byte, six 8-byte doubles and an 8-byte id: 1 + 48 + 8 = 57.
    ASSERT_EQ(mem.GetLength(), 57u);
    EXPECT_EQ(Bytes(mem.GetBuffer(), mem.GetBuffer() + mem.GetLength()), expected);

    const GR_Color back = Read(expected, 76);
    EXPECT_EQ(back.GetColorID(), colour.GetColorID());
    EXPECT_EQ(back.GetMatrix(), colour.GetMatrix());
    EXPECT_TRUE(back.IsMatrixInitialized());
    EXPECT_EQ(Read(expected, 32).GetColorID(), colour.GetColorID());

    // Flag and matrix stay whole, but the id keeps five of its eight bytes, so the load must throw
    // instead of returning a partial id.
    Bytes truncated(expected.begin(), expected.end() - 3);
    EXPECT_THROW(Read(truncated, 76), DB_Exception);
}

TEST(GR_Color, reads_the_two_point_gradient_of_old_files)
{
    // Both gradient points are the origin. The result is an all-zero matrix reported as not
    // initialised, yet the id behind the points is still read.
    Bytes zeros;
    for (int i = 0; i < 4; ++i)
        AppendRaw(zeros, 0.0);
    AppendRaw(zeros, std::int64_t(3));
    const GR_Color flat = Read(zeros, 31);
    ExpectMatrix(flat.GetMatrix(), 0, 0, 0, 0, 0, 0);
    EXPECT_FALSE(flat.IsMatrixInitialized());
    EXPECT_EQ(flat.GetColorID(), CM_ColorId_t(3));

    Bytes axis;
    for (double v : {0.0, 0.0, 0.0, 2.0})
        AppendRaw(axis, v);
    AppendRaw(axis, std::int64_t(3));
    const GR_Color up = Read(axis, 31);
    EXPECT_TRUE(up.IsMatrixInitialized());
    // The matrix lays the unit x axis along the line between the stored points, so (1, 0) lands on
    // the second one, (0, 2).
    const GR_Point2d end = up.GetMatrix().Transform(GR_Point2d(1, 0));
    EXPECT_NEAR(end.x, 0, 1e-12);
    EXPECT_NEAR(end.y, 2, 1e-12);
}

TEST(GR_Color, builds_default_and_two_point_matrices)
{
    const GR_Box2d box(GR_Point2d(0, 0), GR_Point2d(10, 4));
    // The linear case scales both axes by the width, 10, and starts at the middle of the left
    // edge, (0, 2). The radial case uses the half extents 5 and 2 around the centre (5, 2).
    ExpectMatrix(GR_Color::GetDefaultMatrix(box, CM_Color::eLinearGradient), 10, 0, 0, 10, 0, 2);
    ExpectMatrix(GR_Color::GetDefaultMatrix(box, CM_Color::eRadialGradient), 5, 0, 0, 2, 5, 2);
    const GR_Box2d noWidth(GR_Point2d(3, 0), GR_Point2d(3, 4));
    EXPECT_TRUE(GR_Color::GetDefaultMatrix(noWidth, CM_Color::eLinearGradient).IsIdentity());
    EXPECT_TRUE(GR_Color::GetDefaultMatrix(noWidth, CM_Color::eRadialGradient).IsIdentity());
    // The linear matrix takes its scale from the width, so a zero height does not hurt it. The
    // radial one needs both extents and falls back to identity.
    const GR_Box2d noHeight(GR_Point2d(0, 1), GR_Point2d(10, 1));
    EXPECT_FALSE(GR_Color::GetDefaultMatrix(noHeight, CM_Color::eLinearGradient).IsIdentity());
    EXPECT_TRUE(GR_Color::GetDefaultMatrix(noHeight, CM_Color::eRadialGradient).IsIdentity());

    // Coincident points give a matrix without extent, so even (7, -3) collapses onto (1, 1).
    const GR_Matrix2x3 point = GR_Color::CalculateMatrixFrom2Point(GR_Point2d(1, 1), GR_Point2d(1, 1));
    EXPECT_EQ(point.Transform(GR_Point2d(7, -3)), GR_Point2d(1, 1));

    // Without a source the copy gets id -1 and the passed matrix unchanged.
    const UT_SharedPtr<GR_Color> moved = GR_Color::CopyMovedVersion(nullptr, GR_Matrix2x3(2, 0, 0, 2, 1, 1));
    EXPECT_EQ(moved->GetColorID(), CM_ColorId_t(-1));
    EXPECT_EQ(moved->GetMatrix(), GR_Matrix2x3(2, 0, 0, 2, 1, 1));
    EXPECT_TRUE(moved->IsMatrixInitialized());
    const GR_Color source(CM_ColorId_t(4), GR_Matrix2x3::CreateScale(GR_Vector2d(3, 3)));
    const UT_SharedPtr<GR_Color> followed =
        GR_Color::CopyMovedVersion(&source, GR_Matrix2x3::CreateTranslate(GR_Vector2d(1, 0)));
    EXPECT_EQ(followed->GetColorID(), CM_ColorId_t(4));
    // Scaling first gives (3, 0) and the shift then gives (4, 0); the reverse order would end at
    // (6, 0).
    EXPECT_EQ(followed->GetMatrix().Transform(GR_Point2d(1, 0)), GR_Point2d(4, 0)) << "source matrix, then m";
}

TEST(GR_Color, a_texture_gets_ten_units_a_pixel)
{
    const CM_Texture texture(CM_StyleId(), UT_String("t"), new BM_PixelMap<BM_PixelBgra32>(4, 3), true, 6);
    const GR_Color textured(&texture);
    EXPECT_TRUE(textured.IsMatrixInitialized());
    EXPECT_EQ(textured.GetMatrix(), GR_Matrix2x3(40, 0, 0, 30, 0, 0));
    const CM_Color plain(CM_StyleId(), UT_String("c"), CM_Color::eSolid, 7, true);
    EXPECT_FALSE(GR_Color(&plain).IsMatrixInitialized());
    EXPECT_EQ(GR_Color(nullptr).GetColorID(), CM_ColorId_t(-1));
    // A matrix handed over together with a null colour does not count as initialised.
    EXPECT_FALSE(GR_Color(nullptr, GR_Matrix2x3(2, 0, 0, 2, 0, 0)).IsMatrixInitialized());
}

TEST(GR_Color, looks_the_same_by_id_kind_type_and_for_shaded_colours_the_exact_matrix)
{
    Palettes p;
    p.Add(1, CM_Color::eSolid);
    p.Add(2, CM_Color::eLinearGradient);
    const GR_Color solidA(CM_ColorId_t(1), GR_Matrix2x3(2, 0, 0, 2, 0, 0));
    const GR_Color solidB(CM_ColorId_t(1), GR_Matrix2x3(5, 0, 0, 5, 0, 0));
    // A solid fill looks alike wherever it is placed, so the scales 2 and 5 are ignored.
    EXPECT_TRUE(solidA.LookTheSame(solidB, p));
    const GR_Color gradientA(CM_ColorId_t(2), GR_Matrix2x3(1, 0.0, 0, 1, 0, 0));
    const GR_Color gradientB(CM_ColorId_t(2), GR_Matrix2x3(1, -0.0, 0, 1, 0, 0));
    EXPECT_FALSE(gradientA.LookTheSame(gradientB, p)) << "-0.0 and 0.0 differ bit for bit";
    EXPECT_TRUE(gradientA.LookTheSame(gradientA, p));
    EXPECT_FALSE(solidA.LookTheSame(gradientA, p));
    // Colours no palette knows resolve as solid and do not crash.
    EXPECT_TRUE(GR_Color(CM_ColorId_t(99)).LookTheSame(GR_Color(CM_ColorId_t(99), GR_Matrix2x3(3, 0, 0, 3, 0, 0)), p));
    EXPECT_FALSE(GR_Color(CM_ColorId_t(99)).LookTheSame(GR_Color(CM_ColorId_t(98)), p));
}
