#pragma once

#include <cstdint>

// Identifier of a scene of the scene model. It is declared this low because
// every object stream carries one as half of its colour context.
using AS_DopeSheetId = std::int32_t;

inline constexpr AS_DopeSheetId AS_NoDopeSheetId = -1;
