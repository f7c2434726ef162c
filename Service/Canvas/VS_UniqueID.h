#pragma once

#include <cstdint>

// 32-bit serial number; a default-constructed one takes the next value of
// its own process-wide counter, the first being 1 (apart from the canvas
// object identifiers). Any thread: values a thread takes rise in the order
// it takes them.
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

    // Restarts the counter, so that a test sees the first value again.
    static void ResetForTests();

private:
    uint32_t m_value;
};
