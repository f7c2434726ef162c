#pragma once

#include <cstdint>

// 32-bit id; a default-constructed one takes the next value of one
// process-wide counter, the first being 1. GUI thread only.
class VS_UniqueID
{
public:
    VS_UniqueID();
    explicit VS_UniqueID(uint32_t value)
        : m_value(value)
    {}

    uint32_t Value() const { return m_value; }
    bool operator==(const VS_UniqueID& o) const { return m_value == o.m_value; }
    bool operator!=(const VS_UniqueID& o) const { return m_value != o.m_value; }
    bool operator<(const VS_UniqueID& o) const { return m_value < o.m_value; }

private:
    uint32_t m_value;
};
