#pragma once

// AS_SceneTransition: the transition out of a scene into the next visible
// scene of the storyline, and the project's start transition. One raw
// 32-byte record whose layout is the stored form (multi-byte fields
// little-endian); how the storyline plays it comes with the storyline.

#include "Service/UtilitiesSrv/UT_String.h"

#include <cstdint>
#include <utility>
#include <vector>

class CPersistentStore;

class AS_SceneTransition
{
public:
    enum eTransitionType : std::int32_t {
        eNoTransition = 0,
        eFade = 1,
        eWipe = 2,
        eSlide = 3,
        eClockWipe = 4,
        eChecker = 5,
        eCrossDissolve = 1001,
    };

    struct Data
    {
        std::int32_t m_type = eFade;
        std::int32_t m_thisDuration = 6;
        std::int32_t m_blankDuration = 12;
        std::int32_t m_thatDuration = 6;
        float m_angle = 0.0f;
        std::uint8_t m_colour[4] = {0, 0, 0, 255}; // red, green, blue, alpha
        std::int32_t m_size = 32;
        std::uint8_t m_direction = 0;

        bool operator==(const Data&) const = default;
    };

    // The types in menu order, with their names.
    static const std::vector<std::pair<eTransitionType, UT_String>>& transitionTypes();
    // What the direction index means: clockwise or not for a clock wipe,
    // in or out for the others.
    static const std::vector<UT_String>& directionListForType(eTransitionType type);

    static constexpr std::int32_t kMarker = 74565;
    static constexpr std::int32_t kRecordBytes = 32;

    const Data& GetData() const { return m_data; }
    Data& GetData() { return m_data; }
    void SetData(const Data& data) { m_data = data; }

    // Marker, record length, then the record; the three reserved bytes are zeros.
    void save(CPersistentStore& store) const;
    // Starts from the reset record (no transition); a store of version 73 or
    // older holds none. A wrong marker leaves the reset record. A record
    // longer than 32 bytes keeps its first 32, a shorter one only what it holds.
    void load(CPersistentStore& store);

private:
    Data m_data;
};
