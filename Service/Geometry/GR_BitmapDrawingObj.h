#pragma once

#include "Service/Geometry/GR_DrawingObj.h"
#include "Service/UtilitiesSrv/UT_SharedPtr.h"

class BM_QVXBitmap;

// The drawing of a cell of a bitmap level: one bitmap, owned, possibly none,
// placed in a world box 5000 units wide centred on the origin, its height
// following the bitmap's aspect ratio (pegs and cameras place it further).
// Without a bitmap its boxes are empty and no lasso selects it. The drawing
// holds its bitmap by a counted reference, so that what was made of the
// bitmap for drawing (a bent textured copy) may keep it alive.
class GR_BitmapDrawingObj : public GR_DrawingObj
{
public:
    static constexpr unsigned short kTypeId = 203;
    // Streams up to this version carry an unused int32 before the flag.
    static constexpr int kVersionLeadingWord = 31;
    // Half the width of the world box.
    static constexpr double kHalfWidth = 2500.0;

    GR_BitmapDrawingObj();
    // Takes the first reference to a new bitmap.
    explicit GR_BitmapDrawingObj(BM_QVXBitmap* bitmap);
    ~GR_BitmapDrawingObj() override;

    BM_QVXBitmap* GetBitmap() const { return m_bitmap.get(); }
    // Takes the first reference to a new bitmap, releasing the one held.
    void SetBitmap(BM_QVXBitmap* bitmap);

    // A has-bitmap flag, then the bitmap's own stored form. A load renews the
    // stamp first; a false flag keeps the bitmap held.
    void Store(CPersistentStore& store) const override;
    void Load(CPersistentStore& store) override;

    // x from -2500 to 2500, y from -d to d, d = 2500 x height / width (a
    // width of 0 counts as 1); all sides closed.
    GR_Box2d GetWorldBBox() const override;
    // The world box through the context's world-to-device conversion.
    GR_Box2d GetDeviceBBox(CGraphicOps& ops) const override;
    // Hit when the lasso's first node lies in the box, the lasso holds the
    // box's low corner (non-zero), or it crosses the box's outline.
    bool IsIntersecting(const GR_BezierPath2d& path) const override;
    // Bitmaps offer no snapping lines.
    void GetSnapData(GR_SnapData&) const override {}

private:
    UT_SharedPtr<BM_QVXBitmap> m_bitmap;
};
