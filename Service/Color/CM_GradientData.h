#pragma once

#include "Service/Color/Values/CM_Rgba.h"

#include <cstdint>
#include <vector>

class CPersistentStore;

// One gradient marker: a place along the gradient (0 at the start, 1 at the
// end), its colour and its identity within its colour. A solid colour is a
// marker list like any other, read through its first marker.
struct CM_GradientData
{
    // Position 0, opaque black, marker id 0.
    CM_GradientData() = default;
    CM_GradientData(double const& position, CM_Rgba const& color)
        : m_position(position)
        , m_color(color)
    {}

    double m_position = 0.0;
    CM_Rgba m_color{0, 0, 0, 255};
    // Handed out by CM_Color::AddColorMarker; 0 in a marker made here.
    std::int32_t m_markerId = 0;
};

using CM_GradientDataList = std::vector<CM_GradientData>;

// Position (8 bytes), colour (4), marker id (4).
CPersistentStore& operator<<(CPersistentStore& store, CM_GradientData const& marker);
CPersistentStore& operator>>(CPersistentStore& store, CM_GradientData& marker);
// Count (4 bytes), then the markers.
CPersistentStore& operator<<(CPersistentStore& store, CM_GradientDataList const& markers);
CPersistentStore& operator>>(CPersistentStore& store, CM_GradientDataList& markers);

constexpr unsigned CM_MinStoredSize(CM_GradientData const*)
{
    return 16;
}
constexpr unsigned CM_MinStoredSize(CM_GradientDataList const*)
{
    return 4;
}
