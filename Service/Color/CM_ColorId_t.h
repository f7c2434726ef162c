#pragma once

#include "Service/UtilitiesSrv/UT_Id.h"

#include <cstdint>

// Identifier of a palette colour: a UT_Id (its layout, order and 8-byte
// stream form), ordered as a signed 64-bit integer: high word signed, then
// low word unsigned. The default is -1, "no id".
class CM_ColorId_t : public UT_Id
{
public:
    CM_ColorId_t()
        : UT_Id(-1)
    {}
    explicit CM_ColorId_t(std::int64_t value)
        : UT_Id(UT_Id::FromInt64(value))
    {}
    // Palette ids, which the palette list looks up as colour ids, and new
    // unique ids (`CM_ColorId_t(UT_Id())`).
    explicit CM_ColorId_t(UT_Id const& id)
        : UT_Id(id)
    {}

    std::int32_t GetHigh() const { return std::int32_t(GetHighWord()); }
    std::uint32_t GetLow() const { return GetLowWord(); }
};
