#include "Service/Color/CM_ColorMap.h"

#include "Service/Color/CM_BaseColorObj.h"

bool CM_ColorMap::AddColor(CM_BaseColorObj* color)
{
    return m_map.emplace(color->GetColorId(), color).second;
}

std::size_t CM_ColorMap::RemoveColor(CM_BaseColorObj* color)
{
    return m_map.erase(color->GetColorId());
}

CM_BaseColorObj* CM_ColorMap::Find(CM_ColorId_t const& id) const
{
    auto it = m_map.find(id);
    return it == m_map.end() ? nullptr : it->second;
}
