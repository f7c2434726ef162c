#pragma once

// Relocatable memory blocks as the movie layer's callers hold them: a handle
// is the address of a master pointer to the block. A handle may be locked
// (its block does not move while locked); resizing a locked handle fails.
// The last failure's code is kept per thread, 0 after a success.

#include <cstddef>
#include <cstdint>

using PLMV_Handle = char**;

namespace PLMV_Memory {

constexpr int kMemFull = -108;
constexpr int kNilHandle = -109;
constexpr int kLocked = -117;
// The lock bit of a handle's state.
constexpr std::uint8_t kLockedState = 0x80;

// A handle of size bytes (cleared); null and kMemFull when it cannot be had.
PLMV_Handle NewHandle(std::size_t size);
void DisposeHandle(PLMV_Handle handle);
std::size_t GetHandleSize(PLMV_Handle handle);
// False (with the code in MemError) when the handle is locked or no memory.
bool SetHandleSize(PLMV_Handle handle, std::size_t size);
// A new handle holding a copy of the bytes; 0 or the failure's code.
int PtrToHand(const void* bytes, PLMV_Handle* out, std::size_t size);
void HLock(PLMV_Handle handle);
void HUnlock(PLMV_Handle handle);
// kLockedState when locked; 0 and kNilHandle in MemError for a null handle.
std::uint8_t HGetState(PLMV_Handle handle);
int MemError();

// How many handles are alive (tests).
long LiveHandles();

} // namespace PLMV_Memory
