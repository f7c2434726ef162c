#pragma once

#include "Service/Color/CM_ColorId_t.h"

#include <cstdint>
#include <map>

class CM_BaseColorObj;

// Colour id -> colour object, for lookup by id. It owns nothing.
class CM_ColorMap
{
public:
    using Map = std::map<CM_ColorId_t, CM_BaseColorObj*>;

    // Enters the colour under its id unless the id is taken; whether it did.
    bool AddColor(CM_BaseColorObj* color);
    // Erases the entry under the colour's id: 0 or 1.
    std::size_t RemoveColor(CM_BaseColorObj* color);
    // Null when no colour has the id.
    CM_BaseColorObj* Find(CM_ColorId_t const& id) const;

    std::size_t size() const { return m_map.size(); }
    bool empty() const { return m_map.empty(); }
    Map::const_iterator begin() const { return m_map.begin(); }
    Map::const_iterator end() const { return m_map.end(); }
    void clear();

    // Changes whenever any colour map gains or loses an entry, or Touch is
    // called: lets an index over several maps know it is stale.
    static std::uint64_t Generation();
    static void Touch();

private:
    Map m_map;
};
