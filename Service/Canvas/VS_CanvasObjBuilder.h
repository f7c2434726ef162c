#pragma once

#include "Service/Canvas/VS_CanvasObj.h"

#include <memory>

// Builds canvas objects primitive by primitive:
//   Begin, { BeginTriangleFan | BeginLineList, AddVertice..., EndObject }..., End.
// This back-end records the primitives in the object it returns.
class VS_CanvasObjBuilder
{
public:
    VS_CanvasObjBuilder();
    virtual ~VS_CanvasObjBuilder();

    virtual void Begin(bool flag);
    virtual void BeginTriangleFan();
    virtual void BeginLineList();
    virtual void AddVertice(VS_Vector const& v);
    virtual void SetLineWidth(float width);
    virtual void EndObject();
    // The finished object, owned by the caller.
    virtual VS_CanvasObj* End();

private:
    void Open(VS_CanvasObj::PrimitiveType type);

    std::vector<VS_CanvasObj::Primitive> m_primitives;
    bool m_open = false;
    float m_lineWidth = 1.0f;
};
