#pragma once

// SR_TextureManager: the cache of the textures made for bitmap shaders,
// kept between rendered images. An intrusive list in order of use (front
// the most recent), a count of the memory held by reduced bitmaps and a
// limit. Counts and limits are 64-bit: default budgets exceed 2 GB.

#include "Service/Canvas/Software/SR_Texture.h"

#include <cstdint>

class SR_TextureManager
{
public:
    SR_TextureManager();
    SR_TextureManager(const SR_TextureManager&) = delete;
    SR_TextureManager& operator=(const SR_TextureManager&) = delete;
    ~SR_TextureManager();

    void Add(SR_Texture* texture);
    void Use(SR_Texture* texture);
    // Frees unlocked memory from the least recently used end until n more
    // bytes fit, then drops unused textures. True even when they do not fit.
    bool ReserveMemory(std::uint64_t n);
    void AllocateMemory(std::uint64_t n) { m_used += std::int64_t(n); }
    void AdjustMemory(std::int64_t limit);
    void ClearUnused();
    void Purge();

    std::int64_t UsedMemory() const { return m_used; }
    std::int64_t MemoryLimit() const { return m_limit; }
    // Least recently used first.
    SR_Texture* Back() const;
    SR_Texture* Front() const;
    static SR_Texture* Previous(SR_Texture* t);
    int Count() const;

private:
    void Unlink(SR_Texture* t);
    void Release(std::int64_t freed);
    void FreeUntil(std::int64_t target);

    SR_TextureNode m_head;
    SR_TextureNode m_tail;
    std::int64_t m_used = 0;
    std::int64_t m_limit = 0;
};
