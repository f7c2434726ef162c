#pragma once

#include "Service/Canvas/VS_CanvasObj.h"
#include "Service/Canvas/VS_Matrix.h"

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

    // The matrices of what is being built; this back-end only keeps them.
    virtual void SetModelMatrix(VS_Matrix const& matrix) { m_model = matrix; }
    virtual void SetProjectionMatrix(VS_Matrix const& matrix) { m_projection = matrix; }
    VS_Matrix const& GetModelMatrix() const { return m_model; }
    VS_Matrix const& GetProjectionMatrix() const { return m_projection; }

private:
    void Open(VS_CanvasObj::PrimitiveType type);

    std::vector<VS_CanvasObj::Primitive> m_primitives;
    bool m_open = false;
    float m_lineWidth = 1.0f;
    VS_Matrix m_model;
    VS_Matrix m_projection;
};
