#pragma once

// Two-level parameters of the movie layer's settings: the child atom (id 1)
// of a parent atom (id 1).

#include "Platform/Movies/PLMV_Memory.h"
#include "Platform/Movies/PLMV_MovieExport.h"

#include <cstddef>
#include <cstdint>

// Copies the child's data into the handle (resized); true when found.
bool QT_AtomContainerGetParameter(const PLMV_AtomContainer& container, std::uint32_t parent, std::uint32_t child,
                                  PLMV_Handle handle);
// Copies exactly size bytes (shorter data is refused); true when found.
bool QT_AtomContainerGetParameter(const PLMV_AtomContainer& container, std::uint32_t parent, std::uint32_t child,
                                  std::size_t size, void* buffer);
// Replaces the data of a child that exists; QT_Exception(kNilp) otherwise.
void QT_AtomContainerSetParameter(PLMV_AtomContainer& container, std::uint32_t parent, std::uint32_t child,
                                  std::size_t size, const void* data);
