#pragma once

#include "Service/UtilitiesSrv/UT_Id.h"

#include <cstdint>

// Identifier of a palette style: which of a colour's versions applies. A
// UT_Id in layout, order and stream form; the default constructor makes a
// new unique id. Files older than version 55 numbered a colour's styles 0,
// 1, 2...; such a number n becomes CM_StyleId::FromNumber(n).
class CM_StyleId : public UT_Id
{
public:
    CM_StyleId() = default;
    explicit CM_StyleId(UT_Id const& id)
        : UT_Id(id)
    {}

    static CM_StyleId FromValue(std::int64_t value) { return CM_StyleId(UT_Id::FromInt64(value)); }
    // The number in the low 32 bits, 0 in the high ones.
    static CM_StyleId FromNumber(std::uint32_t number) { return FromValue(std::int64_t(number)); }
};
