#pragma once

#include <cstdint>

// Identifier of a colour style: which of a colour's versions applies (each
// scene picks one through its palette assignment). 0 is the default style.
class CM_StyleId
{
public:
    CM_StyleId() = default;
    CM_StyleId(int64_t value)
        : m_value(value)
    {}

    int64_t GetValue() const { return m_value; }
    bool operator==(CM_StyleId const& o) const { return m_value == o.m_value; }
    bool operator!=(CM_StyleId const& o) const { return m_value != o.m_value; }
    bool operator<(CM_StyleId const& o) const { return m_value < o.m_value; }

private:
    int64_t m_value = 0;
};
