#pragma once

#include "Service/Color/CM_ColorId_t.h"
#include "Service/Color/CM_StyleId.h"

// Base of every palette colour object; palettes own them.
class CM_BaseColorObj
{
public:
    // Kind of a colour object: a solid or gradient colour (CM_Color) or a
    // texture (CM_Texture).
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

    // 0 for a colour, 1 for a texture.
    virtual int GetKindOfColor() const { return int(m_kind); }
    // True for a colour that corrects another one.
    virtual bool IsCorrection() const { return false; }
    // Whether the colour has no transparency in that style; the base knows
    // no value and answers true.
    virtual bool IsOpaque(CM_StyleId const& style) const;

private:
    CM_ColorId_t m_id;
    Kind m_kind = eColor;
};
