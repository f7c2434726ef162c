/*
 * Numbers palette colours in order of first sight and packs each number into an RGBA value, so a
 * pixel can later be turned back into its colour object. Both lookups go through Lookup, which
 * keeps an id-to-index map and a colour vector in step.
 */
#include "Service/Geometry/CColorList.h"

#include "Service/Geometry/GR_RGBAAccess_p.h"

CColorList::CColorList() = default;

CColorList::~CColorList()
{
    clear();
}

VS_RGBA CColorList::IndexColor(unsigned index)
{
    // The lowest byte goes to red: index 1 gives (1, 0, 0, 255) and index 258 gives (2, 1, 0,
    // 255). Bits above the 24th are dropped.
    return GR_MakeRGBA(uint8_t(index), uint8_t(index >> 8), uint8_t(index >> 16), 255);
}

template <class Make>
VS_RGBA CColorList::Lookup(CM_StylizedColor const& color, Make make)
{
    CM_BaseColorObj const* obj = color.GetBaseColorObj();
    // Colours without a base object share the default id as key, and so share one index.
    CM_ColorId_t key = obj ? obj->GetColorId() : CM_ColorId_t();
    auto it = m_indexById.find(key);
    if (it != m_indexById.end())
        return IndexColor(it->second);
    unsigned index = unsigned(m_colors.size()) + 1;
    m_indexById.emplace(key, index);
    m_colors.push_back(make(obj));
    return IndexColor(index);
}

VS_RGBA CColorList::GetColor(CM_StylizedColor const& color)
{
    return Lookup(color, [](CM_BaseColorObj const* obj) { return UT_SharedPtr<GR_Color>(new GR_Color(obj)); });
}

VS_RGBA CColorList::GetTexture(CM_StylizedColor const& color, GR_Matrix2x3 const& matrix)
{
    return Lookup(color, [&](CM_BaseColorObj const* obj) { return UT_SharedPtr<GR_Color>(new GR_Color(obj, matrix)); });
}

VS_RGBA CColorList::GetColor(UT_SharedPtr<GR_Color> const&, CM_BaseColorObj const*) const
{
    return GR_MakeRGBA(0, 255, 255, 255);
}

VS_RGBA CColorList::GetColor(UT_SharedPtr<GR_Color> const&, CM_BaseColorObj const*, float) const
{
    return GR_MakeRGBA(0, 255, 255, 255);
}

void CColorList::applyShaderOperations(VS_ShaderOperations&)
{}

UT_SharedPtr<GR_Color> CColorList::GetColorObj(unsigned index) const
{
    if (index == 0 || index > m_colors.size())
        return UT_SharedPtr<GR_Color>();
    return m_colors[index - 1];
}

void CColorList::clear()
{
    // Both go together: an id left in the map would give an index the vector no longer holds.
    m_colors.clear();
    m_indexById.clear();
}
