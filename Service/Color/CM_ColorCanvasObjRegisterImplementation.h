#pragma once

// The colour model's side of the canvas register: gradient and texture
// shaders made by the installed canvas framework and kept by the canvas
// object manager under the colours' canvas-object ids (at scale 0).

#include "Service/Canvas/VS_CanvasObjRegister.h"

class CM_ColorCanvasObjRegisterImplementation : public VS_CanvasObjRegisterIntrf
{
public:
    ~CM_ColorCanvasObjRegisterImplementation() override;

    // The one static implementation, installed as the register's instance
    // (start-up calls this before any colour is made).
    static CM_ColorCanvasObjRegisterImplementation* Install();

    void AddGradientCanvasObj(VS_CanvasObjId id, CM_Color* color) override;
    void AddTextureCanvasObj(VS_CanvasObjId id, BM_QVXBitmap* bitmap) override;
    void DestroyAllCanvasObj(VS_CanvasObjId id) override;
    // These three do nothing when no shader is registered under the id.
    void SetTile(VS_CanvasObjId id, bool tile) override;
    void SetLinear(VS_CanvasObjId id, bool linear) override;
    void SetDeformable(VS_CanvasObjId id, bool deformable) override;
};
