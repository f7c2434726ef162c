#pragma once

#include "Service/Color/CM_ColorId_t.h"

// Base of every palette colour object; palettes own them.
class CM_BaseColorObj
{
public:
    // Kind of a colour object.
    enum Kind { eColor = 0, eTexture = 1 };

    CM_BaseColorObj() = default;
    explicit CM_BaseColorObj(CM_ColorId_t id, Kind kind = eColor)
        : m_id(id)
        , m_kind(kind)
    {}
    virtual ~CM_BaseColorObj();

    CM_ColorId_t const& GetColorId() const { return m_id; }
    void SetColorId(CM_ColorId_t const& id) { m_id = id; }
    Kind GetKind() const { return m_kind; }

private:
    CM_ColorId_t m_id;
    Kind m_kind = eColor;
};
