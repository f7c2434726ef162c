/*
 * Stores, loads and measures a drawing made of one optional bitmap, and tests it against a lasso
 * path. GetWorldBBox derives the box from the bitmap's pixel size; the device box and the lasso
 * test both start from that box, so without a bitmap they yield an empty box and no hit.
 */
#include "Service/Geometry/GR_BitmapDrawingObj.h"

#include "Service/Geometry/CDatabaseManager_Bitmaps_p.h"

#include "Service/Bitmap/BM_QVXBitmap.h"
#include "Service/Canvas/VS_GraphicOpsAccess.h"
#include "Service/Canvas/VS_Vector.h"
#include "Service/Geometry/GR_BezierPath2d.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/CTypeInfoRepository.h"

#include <utility>

CVN_REGISTER_STORED_CLASS(GR_BitmapDrawingObj, "BitmapDrawingObj", GR_BitmapDrawingObj::kTypeId)

// Bitmap drawings are stored and loaded through the database manager.
[[maybe_unused]] static const bool s_storeOperations = GR_InstallBitmapDrawingOperations();

GR_BitmapDrawingObj::GR_BitmapDrawingObj() = default;

GR_BitmapDrawingObj::GR_BitmapDrawingObj(BM_QVXBitmap* bitmap)
    : m_bitmap(bitmap)
{}

GR_BitmapDrawingObj::~GR_BitmapDrawingObj() = default;

void GR_BitmapDrawingObj::SetBitmap(BM_QVXBitmap* bitmap)
{
    m_bitmap = UT_SharedPtr<BM_QVXBitmap>(bitmap);
    RenewModificationStamp();
}

void GR_BitmapDrawingObj::Store(CPersistentStore& store) const
{
    // The flag tells Load whether bitmap data follows, so it is written for a missing bitmap too.
    store << (m_bitmap != nullptr);
    if (m_bitmap)
        m_bitmap->Store(store);
}

void GR_BitmapDrawingObj::Load(CPersistentStore& store)
{
    RenewModificationStamp();
    // Old streams carry an unused word first.
    if (store.GetFileVersion() <= kVersionLeadingWord) {
        int unused = 0;
        store >> unused;
    }
    bool hasBitmap = false;
    store >> hasBitmap;
    if (!hasBitmap)
        return;
    // Loaded into a local first: if Load throws, the bitmap held stays in place, although the
    // stamp has already been renewed.
    UT_SharedPtr<BM_QVXBitmap> bitmap(new BM_QVXBitmap);
    bitmap->Load(store);
    m_bitmap = std::move(bitmap);
}

GR_Box2d GR_BitmapDrawingObj::GetWorldBBox() const
{
    GR_Box2d box;
    if (!m_bitmap)
        return box;
    const unsigned width = m_bitmap->GetWidth();
    const float w = width == 0 ? 1.0f : float(width);
    // A bitmap of 200 x 100 pixels gives d = 100 * 2500 / 200 = 1250, a box from (-2500, -1250) to
    // (2500, 1250).
    const float d = float(m_bitmap->GetHeight()) * float(kHalfWidth) / w;
    box.Add(GR_Point2d(-kHalfWidth, d), GR_Constants::kClosed);
    box.Add(GR_Point2d(kHalfWidth, -d), GR_Constants::kClosed);
    return box;
}

// The graphics context lives above this library; its conversion is reached
// through the access it installs.
GR_Box2d GR_BitmapDrawingObj::GetDeviceBBox(CGraphicOps& ops) const
{
    GR_Box2d out;
    const GR_Box2d world = GetWorldBBox();
    const VS_GraphicOpsAccess* access = VS_GraphicOpsAccess::Installed();
    if (world.IsEmpty() || !access)
        return out;
    // All four corners are converted, because under a rotation any of them can become the extreme
    // one; two opposite corners could give too small a box.
    const GR_Point2d corners[4] = {world.m_min, world.m_max, GR_Point2d(world.m_min.x, world.m_max.y),
                                   GR_Point2d(world.m_max.x, world.m_min.y)};
    for (const GR_Point2d& corner : corners) {
        VS_Vector device;
        access->WorldToDevice(ops, VS_Vector(float(corner.x), float(corner.y), 0.0f), device);
        out.Add(GR_Point2d(device.x, device.y), GR_Constants::kClosed);
    }
    return out;
}

bool GR_BitmapDrawingObj::IsIntersecting(const GR_BezierPath2d& path) const
{
    const GR_Box2d box = GetWorldBBox();
    if (path.GetPointCount() == 0 || box.IsEmpty())
        return false;
    if (box.IsContaining(path.GetPoint(0)))
        return true;
    // One corner is enough here: if the outlines do not cross, the lasso holds either the whole
    // box or none of its corners, and a crossing is caught below.
    if (path.IsContaining(box.m_min, GR_Constants::kNonZero))
        return true;
    using P = GR_BezierPath2d::Point;
    const float x0 = float(box.m_min.x), y0 = float(box.m_min.y);
    const float x1 = float(box.m_max.x), y1 = float(box.m_max.y);
    GR_BezierPath2d outline;
    // The first corner is repeated at the end so that the outline includes the left side from (x0,
    // y1) back to (x0, y0).
    outline.SetChecked({P(x0, y0), P(x1, y0), P(x1, y1), P(x0, y1), P(x0, y0)}, {}, 1);
    std::vector<GR_Segment2d::Intersection> crossings;
    return path.GetIntersections(outline, true, crossings) > 0;
}
