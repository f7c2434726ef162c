#pragma once

// VS_QVXBitmapHook: the hook the image renderer gives a project bitmap. Its
// canvas-object id, fresh for each hook, keys the bitmap's texture shader in
// the canvas-object manager; a change of the pixels marks that shader dirty,
// so that the next draw makes a new one.

#include "Service/Bitmap/BM_QVXBitmap.h"
#include "Service/Canvas/VS_CanvasObjId.h"

class VS_QVXBitmapHook : public BM_QVXBitmapHook
{
public:
    VS_QVXBitmapHook()
        : m_id(VS_CanvasObjIdFriend::GetUniqueId())
    {}
    ~VS_QVXBitmapHook() override;

    void NotifyChange() override;
    VS_CanvasObjId GetCanvasObjId() const { return m_id; }

private:
    VS_CanvasObjId m_id;
};
