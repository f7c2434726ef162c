#include "Service/Color/CM_Color.h"

CM_Color::CM_Color(CM_ColorId_t id, CM_Rgba const& value, enColorType type)
    : CM_BaseColorObj(id, eColor)
    , m_type(type)
    , m_default(value)
{}

CM_Color::~CM_Color() = default;

CM_Rgba CM_Color::GetColor(CM_StyleId const& style) const
{
    auto it = m_styled.find(style);
    return it == m_styled.end() ? m_default : it->second;
}

void CM_Color::SetColor(CM_StyleId const& style, CM_Rgba const& value)
{
    if (style == CM_StyleId())
        m_default = value;
    else
        m_styled[style] = value;
}

bool CM_Color::IsOpaque(CM_StyleId const& style) const
{
    return GetColor(style).Alpha() == 255;
}
