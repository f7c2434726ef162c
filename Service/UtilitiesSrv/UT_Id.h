#pragma once

// UT_Id: the 64-bit identifier of palettes, colours, drawings, templates and
// cached objects, kept in the project files.
//
// A new id packs the local date and time and a running counter, from the
// most significant bits down: month (from bit 52), day (47-51), hour
// (42-46), minute (36-41), second (30-35), millisecond (20-29) and the low
// 20 bits of the counter (0-19). The year is not part of it.
// Ids made from an int are that value sign-extended; 0 is "no object" and
// -1 (all bits set) is used as "none" by several callers.

#include "Service/UtilitiesSrv/UT_String.h"

#include <compare>
#include <cstdint>
#include <functional>

class UT_Id
{
public:
    // A new unique id; GUI thread only (the counter is not guarded).
    UT_Id();
    UT_Id(int value);

    static UT_Id FromInt64(std::int64_t value);
    // The id a given local time and counter value give.
    static UT_Id Compose(int month, int day, int hour, int minute, int second, int millisecond, std::uint32_t counter);

    // Inline: ordered maps and hashes of ids call it on every comparison.
    std::int64_t GetValue() const { return std::int64_t((std::uint64_t(m_high) << 32) | m_low); }
    std::uint32_t GetLowWord() const { return m_low; }
    std::uint32_t GetHighWord() const { return m_high; }

    // Sixteen lower-case hexadecimal digits, high word first.
    UT_String AsString() const;

    friend bool operator==(const UT_Id& a, const UT_Id& b) { return a.m_low == b.m_low && a.m_high == b.m_high; }
    // Ordered as signed 64-bit integers; maps of ids rely on this order.
    friend std::strong_ordering operator<=>(const UT_Id& a, const UT_Id& b) { return a.GetValue() <=> b.GetValue(); }

private:
    struct Raw
    {};
    UT_Id(Raw, std::uint64_t bits)
        : m_low(std::uint32_t(bits))
        , m_high(std::uint32_t(bits >> 32))
    {}

    std::uint32_t m_low;
    std::uint32_t m_high;
};

// The value of a new id: the current local time and the next counter value.
std::int64_t Sg_GiveUniqueID();

template <>
struct std::hash<UT_Id>
{
    std::size_t operator()(const UT_Id& id) const noexcept { return std::hash<std::int64_t>()(id.GetValue()); }
};
