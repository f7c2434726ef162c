#pragma once

// VS_QVXBitmapHook: the hook the image renderer gives a project bitmap. Its
// canvas-object id, fresh for each hook, keys the bitmap's texture shader in
// the canvas-object manager; a change of the pixels marks that shader dirty,
// so that the next draw makes a new one.

#include "Service/Bitmap/BM_QVXBitmap.h"
#include "Service/Canvas/VS_CanvasObjId.h"
#include "Service/UtilitiesSrv/SmPtr.h"

class VS_Shader;

class VS_QVXBitmapHook : public BM_QVXBitmapHook
{
public:
    VS_QVXBitmapHook()
        : m_id(VS_CanvasObjIdFriend::GetUniqueId())
    {}
    ~VS_QVXBitmapHook() override;

    void NotifyChange() override;
    VS_CanvasObjId GetCanvasObjId() const { return m_id; }

    // The bitmap's hook, a new one replacing (and destroying) any other
    // kind of hook the bitmap had.
    static VS_QVXBitmapHook& HookOf(BM_QVXBitmap& bitmap);
    // The bitmap's texture shader cached under its hook's id: a dirty one is
    // dropped, a missing one made by the current framework (not tiled) and
    // registered at scale 0. Null when the framework makes none.
    static SmPtr<VS_Shader> TextureShaderOf(BM_QVXBitmap& bitmap);

private:
    VS_CanvasObjId m_id;
};
