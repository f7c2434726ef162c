#pragma once

#include "Service/Geometry/GR_DrawingObj.h"

class BM_QVXBitmap;

// The drawing of a cell of a bitmap level: one bitmap, owned, possibly none.
// So far only its stored form and its bitmap.
class GR_BitmapDrawingObj : public GR_DrawingObj
{
public:
    static constexpr unsigned short kTypeId = 203;

    GR_BitmapDrawingObj() = default;
    // Takes ownership of the bitmap.
    explicit GR_BitmapDrawingObj(BM_QVXBitmap* bitmap)
        : m_bitmap(bitmap)
    {}
    ~GR_BitmapDrawingObj() override;

    BM_QVXBitmap* GetBitmap() const { return m_bitmap; }

    // A has-bitmap flag, then the bitmap's own stored form.
    void Store(CPersistentStore& store) const override;
    void Load(CPersistentStore& store) override;

    GR_Box2d GetWorldBBox() const override { return GR_Box2d(); }
    GR_Box2d GetDeviceBBox(CGraphicOps&) const override { return GR_Box2d(); }
    bool IsIntersecting(const GR_BezierPath2d&) const override { return false; }
    void GetSnapData(GR_SnapData&) const override {}

private:
    BM_QVXBitmap* m_bitmap = nullptr;
};
