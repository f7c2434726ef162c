#pragma once

// VS_CanvasObjRegisterIntrf: the register through which model objects that
// the canvas layer does not know (palette colours, textures, layers) add,
// tune and drop the canvas objects cached under their ids. The colour model
// installs the one implementation at start-up; with none installed the
// calls are skipped by their callers.

#include "Service/Canvas/VS_CanvasObjId.h"
#include "Service/UtilitiesSrv/SmPtr.h"

class BM_QVXBitmap;
class CM_Color;
class VS_Shader;

class VS_CanvasObjRegisterIntrf
{
public:
    virtual ~VS_CanvasObjRegisterIntrf();

    virtual void AddGradientCanvasObj(VS_CanvasObjId id, CM_Color* color) = 0;
    virtual void AddTextureCanvasObj(VS_CanvasObjId id, BM_QVXBitmap* bitmap) = 0;
    // Destroys every cached canvas object registered for the id.
    virtual void DestroyAllCanvasObj(VS_CanvasObjId id) = 0;
    virtual void SetTile(VS_CanvasObjId id, bool tile) = 0;
    virtual void SetLinear(VS_CanvasObjId id, bool linear) = 0;
    virtual void SetDeformable(VS_CanvasObjId id, bool deformable) = 0;
    // Asked by the canvas-object manager when a look-up at scale 0 finds
    // nothing: the shader of a model object that registered before a
    // back-end existed (or before this register), added to the manager;
    // empty when the id is nobody's.
    virtual SmPtr<VS_Shader> ProvideCanvasObj(VS_CanvasObjId id);

    // Not owned; null until start-up installs the implementation.
    static VS_CanvasObjRegisterIntrf* _instance;
};
