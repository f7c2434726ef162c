#pragma once

// Asks the tablet driver to send its last tablet event of a kind again (the
// canvas views ask with 'WePx'). No tablet driver takes such requests on
// this desktop: the request fails with kTabletDriverNotAvailable and has no
// other effect. Zero would mean success.

#include <cstdint>

constexpr std::int32_t kTabletDriverNotAvailable = -600; // the platform's "no such process"

std::int32_t ResendLastTabletEventofType(std::int32_t kind);
