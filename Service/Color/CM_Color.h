#pragma once

#include "Service/Color/CM_BaseColorObj.h"
#include "Service/Color/Values/CM_Rgba.h"

#include <map>

// A palette colour: solid, or the base colour of a linear or radial gradient,
// with one value per colour style (the default style's value for any style
// it has none for).
class CM_Color : public CM_BaseColorObj
{
public:
    enum enColorType { eSolid = 0, eLinearGradient = 1, eRadialGradient = 2 };

    CM_Color(CM_ColorId_t id, CM_Rgba const& value, enColorType type = eSolid);
    ~CM_Color() override;

    enColorType GetColorType() const { return m_type; }
    virtual CM_Rgba GetColor(CM_StyleId const& style) const;
    void SetColor(CM_StyleId const& style, CM_Rgba const& value);
    bool IsOpaque(CM_StyleId const& style) const override;

    // The style the colour itself was made in.
    CM_StyleId const& GetStyleId() const { return m_styleId; }
    void SetStyleId(CM_StyleId const& style) { m_styleId = style; }

private:
    enColorType m_type;
    CM_Rgba m_default;
    std::map<CM_StyleId, CM_Rgba> m_styled;
    CM_StyleId m_styleId;
};
