#pragma once

#include "Service/Geometry/GR_DrawingObj.h"
#include "Service/UtilitiesSrv/UT_String.h"

// One vector drawing of a cell. So far it carries only a name; the strokes
// and layers join it with the drawing model.
class GR_VectorDrawingObj : public GR_DrawingObj
{
public:
    static constexpr unsigned short kTypeId = 202;

    const UT_String& GetName() const { return m_name; }
    void SetName(const UT_String& name) { m_name = name; }

    void Store(CPersistentStore& store) const override;
    void Load(CPersistentStore& store) override;

    GR_Box2d GetWorldBBox() const override { return GR_Box2d(); }
    GR_Box2d GetDeviceBBox(CGraphicOps&) const override { return GR_Box2d(); }
    bool IsIntersecting(const GR_BezierPath2d&) const override { return false; }
    void GetSnapData(GR_SnapData&) const override {}

private:
    UT_String m_name;
};
