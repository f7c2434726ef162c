/*
 * Refers to a palette colour by id and carries the matrix that places a gradient or texture, with
 * a flag telling whether that matrix was set. Moving artwork builds a new reference through
 * CopyMovedVersion, and comparison looks both ids up through a resolver. Store and Load choose by
 * file version between the full matrix and an older form made of two points.
 */
#include "Service/Geometry/GR_Color.h"

#include "Service/Bitmap/BM_Bitmap.h"
#include "Service/Color/CM_Texture.h"
#include "Service/Geometry/GR_Box2d.h"
#include "Service/Geometry/GR_ColorResolverInterface.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/CTypeInfoRepository.h"

#include <QImage>

#include <cmath>

CVN_REGISTER_STORED_CLASS(GR_Color, "GR_Color", GR_Color::kTypeId)

namespace {
// Before this version a reference stored its gradient as two points.
constexpr int kVersionColorMatrix = 32;

CM_ColorId_t IdOf(CM_BaseColorObj const* colour)
{
    return colour ? colour->GetColorId() : CM_ColorId_t();
}

// Kind and type of a resolved colour; a colour no palette knows is no
// colour: solid.
int KindOf(CM_BaseColorObj const* colour)
{
    return colour ? colour->GetKindOfColor() : 0;
}

int TypeOf(CM_BaseColorObj const* colour)
{
    // The cast yields null for a null pointer and for an object that is not a CM_Color, and both
    // are reported as solid.
    auto const* plain = dynamic_cast<CM_Color const*>(colour);
    return plain ? int(plain->GetColorType()) : int(CM_Color::eSolid);
}
} // namespace

GR_ColorResolverInterface::~GR_ColorResolverInterface() = default;

GR_Color::GR_Color() = default;

GR_Color::GR_Color(CM_ColorId_t const& id)
    : m_colorId(id)
{}

GR_Color::GR_Color(CM_ColorId_t const& id, GR_Matrix2x3 const& matrix)
    : m_colorId(id)
    , m_matrix(matrix)
    , m_matrixInitialized(true)
{}

GR_Color::GR_Color(CM_BaseColorObj const* colour, GR_Matrix2x3 const& matrix)
    : m_colorId(IdOf(colour))
{
    if (colour) {
        m_matrix = matrix;
        m_matrixInitialized = true;
    }
}

GR_Color::GR_Color(CM_BaseColorObj const* colour)
    : m_colorId(IdOf(colour))
{
    // The id is already set at this point; leaving here keeps the default matrix and the cleared
    // flag.
    if (!colour || colour->GetKindOfColor() != CM_BaseColorObj::eTexture)
        return;
    // The bitmap of the texture's own data: its first version.
    auto const* texture = dynamic_cast<CM_Texture const*>(colour);
    BM_Bitmap const* bitmap = texture && !texture->GetVersions().empty()
                                  ? texture->GetBitmap(texture->GetVersions().begin()->first)
                                  : nullptr;
    // A texture without a version or bitmap counts as 0 x 0. A bitmap of 64 x 32 pixels gives a
    // scale of 640 by 320.
    const double width = bitmap ? double(bitmap->GetWidth()) : 0.0;
    const double height = bitmap ? double(bitmap->GetHeight()) : 0.0;
    m_matrix = GR_Matrix2x3::CreateScale(GR_Vector2d(width * 10.0, height * 10.0));
    m_matrixInitialized = true;
}

GR_Color::~GR_Color() = default;

UT_SharedPtr<GR_Color> GR_Color::CreateWith(CM_ColorId_t const& id)
{
    return UT_SharedPtr<GR_Color>(new GR_Color(id));
}

UT_SharedPtr<GR_Color> GR_Color::CreateWith(CM_ColorId_t const& id, GR_Matrix2x3 const& matrix)
{
    return UT_SharedPtr<GR_Color>(new GR_Color(id, matrix));
}

UT_SharedPtr<GR_Color> GR_Color::CopyMovedVersion(GR_Color const* source, GR_Matrix2x3 const& m)
{
    // Without a source the result is m alone, as if an identity matrix had been moved.
    if (!source)
        return CreateWith(CM_ColorId_t(), m);
    return CreateWith(source->m_colorId, source->m_matrix * m);
}

GR_Matrix2x3 GR_Color::GetDefaultMatrix(GR_Box2d const& box, CM_Color::enColorType type)
{
    const GR_Point2d& lo = box.m_min;
    const GR_Point2d& hi = box.m_max;
    // The unit circle becomes the ellipse inscribed in the box. For (0, 0) to (200, 100) the scale
    // is (100, 50) and the centre (100, 50), so (1, 0) lands on (200, 50).
    if (type == CM_Color::eRadialGradient) {
        const GR_Vector2d half((hi.x - lo.x) * 0.5, (hi.y - lo.y) * 0.5);
        // A flat box would give a scale that cannot be inverted, so the identity is returned and
        // the box's position is not used.
        if (half.x == 0.0 || half.y == 0.0)
            return GR_Matrix2x3();
        const GR_Vector2d centre((lo.x + hi.x) * 0.5, (lo.y + hi.y) * 0.5);
        return GR_Matrix2x3::CreateScale(half) * GR_Matrix2x3::CreateTranslate(centre);
    }
    // The other types run from the middle of the left side to the middle of the right, scaled
    // evenly by the width. For (10, 0) to (110, 40), (0, 0) goes to (10, 20) and (1, 0) to (110,
    // 20).
    const double width = hi.x - lo.x;
    if (width == 0.0)
        return GR_Matrix2x3();
    return GR_Matrix2x3::CreateScale(GR_Vector2d(width, width))
           * GR_Matrix2x3::CreateTranslate(GR_Vector2d(lo.x, (lo.y + hi.y) * 0.5));
}

GR_Matrix2x3 GR_Color::CalculateMatrixFrom2Point(GR_Point2d const& p0, GR_Point2d const& p1)
{
    const GR_Vector2d d = p1 - p0;
    const double length = d.Length();
    const double angle = d.IsZero() ? 0.0 : std::atan2(d.y, d.x);
    // The factors apply from left to right, and the translation must come last or the rotation
    // would swing p0 away. For p0 = (10, 10) and p1 = (10, 30), (1, 0) is scaled to (20, 0),
    // turned to (0, 20) and moved to (10, 30).
    return GR_Matrix2x3::CreateScale(GR_Vector2d(length, length)) * GR_Matrix2x3::CreateRotate(angle)
           * GR_Matrix2x3::CreateTranslate(GR_Vector2d(p0.x, p0.y));
}

bool GR_Color::LookTheSame(GR_Color const& other, GR_ColorResolverInterface const& ops) const
{
    const CM_BaseColorObj* mine = ops.GetColor(m_colorId).GetBaseColorObj();
    const CM_BaseColorObj* theirs = ops.GetColor(other.m_colorId).GetBaseColorObj();
    const int kind = KindOf(mine);
    // Equal ids are required even where two colours would resolve to the same appearance.
    if (kind != KindOf(theirs) || m_colorId != other.m_colorId)
        return false;
    if (kind == CM_BaseColorObj::eColor) {
        const int type = TypeOf(mine);
        if (type != TypeOf(theirs))
            return false;
        // A solid colour looks the same wherever its matrix puts it, so the matrix is compared
        // only for gradients and textures.
        if (type == CM_Color::eSolid)
            return true;
    } else if (kind != CM_BaseColorObj::eTexture) {
        return false;
    }
    return m_matrix == other.m_matrix;
}

void GR_Color::Store(CPersistentStore& store) const
{
    // Two points hold only position, direction and an even scale, so shear or uneven scaling is
    // lost in this form.
    if (store.GetFileVersion() < kVersionColorMatrix) {
        // The old form: the two points the matrix maps (0, 0) and (1, 0) to.
        const GR_Point2d p0 = m_matrixInitialized ? m_matrix.Transform(GR_Point2d(0, 0)) : GR_Point2d(0, 0);
        const GR_Point2d p1 = m_matrixInitialized ? m_matrix.Transform(GR_Point2d(1, 0)) : GR_Point2d(0, 0);
        store << p0.x << p0.y << p1.x << p1.y << static_cast<long long>(m_colorId.GetValue());
        return;
    }
    store << m_matrixInitialized << m_matrix.a << m_matrix.b << m_matrix.c << m_matrix.d << m_matrix.tx << m_matrix.ty
          << static_cast<long long>(m_colorId.GetValue());
}

void GR_Color::Load(CPersistentStore& store)
{
    long long id = 0;
    if (store.GetFileVersion() >= kVersionColorMatrix) {
        double a = 0, b = 0, c = 0, d = 0, tx = 0, ty = 0;
        // The order must match the one in Store: the flag, the six matrix values, then the id.
        store >> m_matrixInitialized >> a >> b >> c >> d >> tx >> ty >> id;
        m_matrix = GR_Matrix2x3(GR_Vector2d(a, b), GR_Vector2d(c, d), GR_Point2d(tx, ty));
    } else {
        // Four zeros are what Store writes for an unset matrix, so reading them clears the flag.
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        store >> x0 >> y0 >> x1 >> y1 >> id;
        m_matrix = CalculateMatrixFrom2Point(GR_Point2d(x0, y0), GR_Point2d(x1, y1));
        // A NaN counts as set.
        m_matrixInitialized = !(x0 == 0.0 && y0 == 0.0 && x1 == 0.0 && y1 == 0.0);
    }
    m_colorId = CM_ColorId_t(id);
}
