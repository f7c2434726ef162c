#pragma once

// What both companion-app models share beyond the values of M_Color.h:
// project identities and the coder's colour reads.

#include "GUI/TabletProjects/Archive/M_Color.h"

#include <array>
#include <cstdint>
#include <string_view>

class PLAR_Decoder;

// Project identities: 16 bytes in order.
using M_Uuid = std::array<std::uint8_t, 16>;
// A random (version 4) UUID.
M_Uuid M_NewUuid();

// The coder's colour reads: the low three (four) bytes of a 32-bit integer.
struct M_RGBExtend
{
    static M_RGB decodeRgbForKey(PLAR_Decoder& coder, std::string_view key);
    static M_RGBA decodeRgbaForKey(PLAR_Decoder& coder, std::string_view key);
};
