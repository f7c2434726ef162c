#include "Service/Canvas/VS_CanvasObjBuilder.h"

#include <cassert>

VS_CanvasObjBuilder::VS_CanvasObjBuilder() = default;
VS_CanvasObjBuilder::~VS_CanvasObjBuilder() = default;

void VS_CanvasObjBuilder::Begin(bool)
{
    m_primitives.clear();
    m_open = false;
    m_lineWidth = 1.0f;
}

void VS_CanvasObjBuilder::Open(VS_CanvasObj::PrimitiveType type)
{
    assert(!m_open && "a primitive is already open");
    m_primitives.push_back({type, m_lineWidth, {}});
    m_open = true;
}

void VS_CanvasObjBuilder::BeginTriangleFan()
{
    Open(VS_CanvasObj::eTriangleFan);
}

void VS_CanvasObjBuilder::BeginLineList()
{
    Open(VS_CanvasObj::eLineList);
}

void VS_CanvasObjBuilder::AddVertice(VS_Vector const& v)
{
    assert(m_open && "no primitive is open");
    m_primitives.back().vertices.push_back(v);
}

void VS_CanvasObjBuilder::SetLineWidth(float width)
{
    m_lineWidth = width;
}

void VS_CanvasObjBuilder::EndObject()
{
    assert(m_open && "no primitive is open");
    m_open = false;
}

VS_CanvasObj* VS_CanvasObjBuilder::End()
{
    assert(!m_open && "a primitive is still open");
    auto* obj = new VS_CanvasObj(std::move(m_primitives));
    m_primitives.clear();
    return obj;
}
