#pragma once

#include <cstdint>

// Identifier of a palette colour: one 64-bit value, ordered as a signed
// 64-bit integer (high word signed, then low word unsigned). -1 means no id.
class CM_ColorId_t
{
public:
    CM_ColorId_t() = default;
    explicit CM_ColorId_t(int64_t value)
        : m_value(value)
    {}

    int64_t GetValue() const { return m_value; }
    int32_t GetHigh() const { return int32_t(uint64_t(m_value) >> 32); }
    uint32_t GetLow() const { return uint32_t(uint64_t(m_value)); }

    bool operator==(CM_ColorId_t const& o) const { return m_value == o.m_value; }
    bool operator!=(CM_ColorId_t const& o) const { return m_value != o.m_value; }
    bool operator<(CM_ColorId_t const& o) const { return m_value < o.m_value; }

private:
    int64_t m_value = -1;
};
