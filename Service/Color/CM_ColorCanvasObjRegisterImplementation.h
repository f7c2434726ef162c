#pragma once

// The colour model's side of the canvas register: gradient and texture
// shaders made by the installed canvas framework and kept by the canvas
// object manager under the colours' canvas-object ids (at scale 0). A
// colour made before the framework or this register gets its gradient
// shader at the first look-up of its id.

#include "Service/Canvas/VS_CanvasObjRegister.h"

class CM_ColorCanvasObjRegisterImplementation : public VS_CanvasObjRegisterIntrf
{
public:
    ~CM_ColorCanvasObjRegisterImplementation() override;

    // The one static implementation, installed as the register's instance
    // by start-up.
    static CM_ColorCanvasObjRegisterImplementation* Install();

    void AddGradientCanvasObj(VS_CanvasObjId id, CM_Color* color) override;
    void AddTextureCanvasObj(VS_CanvasObjId id, BM_QVXBitmap* bitmap) override;
    void DestroyAllCanvasObj(VS_CanvasObjId id) override;
    SmPtr<VS_Shader> ProvideCanvasObj(VS_CanvasObjId id) override;
    // These three do nothing when no shader is registered under the id.
    void SetTile(VS_CanvasObjId id, bool tile) override;
    void SetLinear(VS_CanvasObjId id, bool linear) override;
    void SetDeformable(VS_CanvasObjId id, bool deformable) override;
};
