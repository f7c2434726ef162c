#pragma once

class CGraphicOpsRend;

// Graphics context handed to every draw call. So far it carries only its
// renderer part.
class CGraphicOps
{
public:
    explicit CGraphicOps(CGraphicOpsRend* rend)
        : m_rend(rend)
    {}
    virtual ~CGraphicOps();

    CGraphicOpsRend* RendPart() const { return m_rend; }

private:
    CGraphicOpsRend* m_rend;
};
