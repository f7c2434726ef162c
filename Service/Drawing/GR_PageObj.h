#pragma once

#include "Service/Geometry/GR_DrawingObj.h"
#include "Service/UtilitiesSrv/UT_String.h"

// One page drawing. So far it carries only a name; the panels and
// bubbles join it with the page model.
class GR_PageObj : public GR_DrawingObj
{
public:
    static constexpr unsigned short kTypeId = 206;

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
