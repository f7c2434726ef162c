#pragma once

// The file versions at which the stored forms of colours and palettes
// changed, and the error of a value that no writer produces. Private to
// this folder.

#include "Service/UtilitiesSrv/UT_String.h"

class CPersistentStore;

namespace CM_StreamVersions {

// Style ids replace style numbers; palettes store their style ids.
constexpr int kStyleIds = 55;
// Colours store their correction table.
constexpr int kCorrections = 57;
// Shared texture data starts with the in-folder flag; palettes store the
// hidden flag above this version.
constexpr int kTextureFolder = 58;
// Colours store their deformable flag.
constexpr int kDeformable = 65;

// Whether a palette or recovery record in a stream of the store's version
// carries the hidden flag (the sibling product wrote version 58 without it).
bool HasHiddenFlag(CPersistentStore const& store);

// "Unexpected data found while reading <stream>.\n[E1025]", thrown.
[[noreturn]] void ThrowUnexpectedData(CPersistentStore const& store);

} // namespace CM_StreamVersions
