#pragma once

// The identifier under which a canvas object (or the shader of a palette
// colour) is cached; 0 means none. Only VS_CanvasObjIdFriend and the classes
// derived from it turn integers into identifiers and back; everybody else
// obtains new identifiers, stores, copies and compares them.

#include <cstdint>

class VS_CanvasObjId
{
public:
    constexpr VS_CanvasObjId() = default;

    constexpr bool operator==(VS_CanvasObjId const&) const = default;
    constexpr bool operator<(VS_CanvasObjId const& o) const { return m_id < o.m_id; }
    constexpr bool operator<=(VS_CanvasObjId const& o) const { return m_id <= o.m_id; }
    constexpr bool operator>(VS_CanvasObjId const& o) const { return m_id > o.m_id; }
    // Whether it names an object (is not 0).
    constexpr bool IsValid() const { return m_id != 0; }

private:
    friend class VS_CanvasObjIdFriend;
    constexpr explicit VS_CanvasObjId(std::int32_t id)
        : m_id(id)
    {}

    std::int32_t m_id = 0;
};

class VS_CanvasObjIdFriend
{
public:
    virtual ~VS_CanvasObjIdFriend();

    // A fresh identifier from one process-wide counter, the first being 1; a
    // counter apart from VS_UniqueID's. GUI thread only.
    static VS_CanvasObjId GetUniqueId();
    // Restarts the counter, so that a test sees the first identifier again.
    static void ResetUniqueIdForTests();

protected:
    static VS_CanvasObjId CreateCanvasObjId(std::int32_t id) { return VS_CanvasObjId(id); }
    static std::int32_t GetId(VS_CanvasObjId const& id) { return id.m_id; }

private:
    static std::int32_t _iGlobalId;
};
