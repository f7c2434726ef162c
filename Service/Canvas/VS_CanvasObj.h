#pragma once

#include "Service/Canvas/VS_Vector.h"

#include <vector>

class CGraphicOps;
class VS_ColorTransform;

// A retained canvas object: primitives built once through a
// VS_CanvasObjBuilder and drawn any number of times.
class VS_CanvasObj
{
public:
    enum PrimitiveType { eTriangleFan, eLineList };

    struct Primitive
    {
        PrimitiveType type;
        float lineWidth;
        std::vector<VS_Vector> vertices;
    };

    VS_CanvasObj() = default;
    explicit VS_CanvasObj(std::vector<Primitive> primitives)
        : m_primitives(std::move(primitives))
    {}
    virtual ~VS_CanvasObj();

    virtual void Draw(CGraphicOps& ops, VS_ColorTransform* transform, bool flag, VS_Vector const& a, VS_Vector const& b,
                      unsigned flags);

    std::vector<Primitive> const& GetPrimitives() const { return m_primitives; }
    // How often Draw ran and with which flags last; the recording back-end
    // keeps no other trace of drawing.
    int GetDrawCount() const { return m_drawCount; }
    unsigned GetLastDrawFlags() const { return m_lastDrawFlags; }

private:
    std::vector<Primitive> m_primitives;
    int m_drawCount = 0;
    unsigned m_lastDrawFlags = 0;
};
