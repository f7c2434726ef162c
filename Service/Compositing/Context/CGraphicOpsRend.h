#pragma once

class VS_CanvasObjBuilder;

// The renderer part of a graphics context: the visual builder through which
// canvas objects are built.
class CGraphicOpsRend
{
public:
    explicit CGraphicOpsRend(VS_CanvasObjBuilder* builder)
        : m_builder(builder)
    {}
    virtual ~CGraphicOpsRend();

    VS_CanvasObjBuilder& GetVisualBuilder() const { return *m_builder; }

private:
    VS_CanvasObjBuilder* m_builder;
};
