/*
 * Routes the canvas layer's questions about a graphics context back to a CanvasTestContext, by
 * passing that object's own address off as a CGraphicOps reference. Constructing a context
 * installs one shared, stateless access and keeps the one it displaced. The destructor puts that
 * one back, so contexts with overlapping lives must be destroyed in reverse order.
 */
#include "TestSupport/Canvas/CanvasTestSupport.h"

#include "Service/Canvas/VS_CanvasObjManager.h"
#include "Service/Canvas/VS_OptimizedCanvasObj.h"
#include "Service/Canvas/VS_UniqueID.h"

namespace {

class TestAccess : public VS_GraphicOpsAccess
{
public:
    VS_Canvas* GetVisualCanvas(CGraphicOps const& ops) const override { return CanvasTestContext::Of(ops).canvas; }
    void SetFlatten(CGraphicOps& ops, bool flatten) const override { CanvasTestContext::Of(ops).flatten = flatten; }
    void WorldToDevice(CGraphicOps const& ops, VS_Vector const& in, VS_Vector& out) const override
    {
        out = CanvasTestContext::Of(ops).toDevice.TransformVector(in);
    }
    void DeviceToWorld(CGraphicOps const& ops, VS_Vector const& in, VS_Vector& out) const override
    {
        // The inverse is worked out on each call, so a test may change toDevice at any time.
        VS_Matrix inverse;
        inverse.MatrixInverse(CanvasTestContext::Of(ops).toDevice);
        out = inverse.TransformVector(in);
    }
};

const TestAccess g_access;

} // namespace

CanvasTestContext::CanvasTestContext(VS_Canvas* c)
    : canvas(c)
    , m_previous(VS_GraphicOpsAccess::Install(&g_access))
{}

CanvasTestContext::~CanvasTestContext()
{
    VS_GraphicOpsAccess::Install(m_previous);
}

// The context is only ever handed back to the access above, which turns it
// into this object again; nothing reads it as a graphics context.
CGraphicOps& CanvasTestContext::ops()
{
    return *reinterpret_cast<CGraphicOps*>(this);
}

CanvasTestContext& CanvasTestContext::Of(CGraphicOps const& ops)
{
    // Valid only for a reference that came from ops().
    return *reinterpret_cast<CanvasTestContext*>(const_cast<CGraphicOps*>(&ops));
}

void ResetCanvasLayerForTests()
{
    VS_CanvasObjManager::Instance()->ResetForTests();
    VS_CanvasObjIdFriend::ResetUniqueIdForTests();
    VS_UniqueID::ResetForTests();
    VS_OptimizedCanvasObj::ResetForTests();
}
