/*
 * Implements handles as small headers on the heap whose first field points at separately allocated
 * bytes, so a resize can move the bytes while the handle keeps its value. The handle functions
 * cast a handle back to its header to reach the size and the lock flag. The last error is kept per
 * thread, while the count of live handles is one atomic shared by the threads.
 */
#include "Platform/Movies/PLMV_Memory.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// The master pointer is the first field, so the handle is the block's
// address of its header.
struct Block
{
    char* data = nullptr;
    std::size_t size = 0;
    bool locked = false;
};

thread_local int t_error = 0;
std::atomic<long> s_live{0};

Block* BlockOf(PLMV_Handle handle)
{
    return reinterpret_cast<Block*>(handle);
}

} // namespace

PLMV_Handle PLMV_Memory::NewHandle(std::size_t size)
{
    auto* block = new (std::nothrow) Block;
    // At least one byte is allocated, so a handle of size 0 still has a real data pointer while
    // its recorded size stays 0.
    char* data = block ? static_cast<char*>(std::calloc(size ? size : 1, 1)) : nullptr;
    if (!block || !data) {
        delete block;
        t_error = kMemFull;
        return nullptr;
    }
    block->data = data;
    block->size = size;
    ++s_live;
    t_error = 0;
    return &block->data;
}

void PLMV_Memory::DisposeHandle(PLMV_Handle handle)
{
    if (!handle)
        return;
    Block* block = BlockOf(handle);
    std::free(block->data);
    delete block;
    --s_live;
    t_error = 0;
}

std::size_t PLMV_Memory::GetHandleSize(PLMV_Handle handle)
{
    if (!handle) {
        t_error = kNilHandle;
        return 0;
    }
    t_error = 0;
    return BlockOf(handle)->size;
}

bool PLMV_Memory::SetHandleSize(PLMV_Handle handle, std::size_t size)
{
    if (!handle) {
        t_error = kNilHandle;
        return false;
    }
    Block* block = BlockOf(handle);
    if (block->locked && size != block->size) {
        t_error = kLocked;
        return false;
    }
    // The header keeps the old pointer until realloc succeeds, so a failed resize leaves the bytes
    // and the size as they were.
    char* grown = static_cast<char*>(std::realloc(block->data, size ? size : 1));
    if (!grown) {
        t_error = kMemFull;
        return false;
    }
    // realloc leaves added bytes unset: growing from 10 to 16 clears bytes 10 to 15, as NewHandle
    // would.
    if (size > block->size)
        std::memset(grown + block->size, 0, size - block->size);
    block->data = grown;
    block->size = size;
    t_error = 0;
    return true;
}

int PLMV_Memory::PtrToHand(const void* bytes, PLMV_Handle* out, std::size_t size)
{
    *out = NewHandle(size);
    if (!*out)
        return kMemFull;
    if (size)
        std::memcpy(**out, bytes, size);
    return 0;
}

void PLMV_Memory::HLock(PLMV_Handle handle)
{
    if (handle)
        BlockOf(handle)->locked = true;
}

void PLMV_Memory::HUnlock(PLMV_Handle handle)
{
    if (handle)
        BlockOf(handle)->locked = false;
}

std::uint8_t PLMV_Memory::HGetState(PLMV_Handle handle)
{
    if (!handle) {
        t_error = kNilHandle;
        return 0;
    }
    t_error = 0;
    return BlockOf(handle)->locked ? kLockedState : 0;
}

int PLMV_Memory::MemError()
{
    return t_error;
}

long PLMV_Memory::LiveHandles()
{
    return s_live.load();
}
