/*
 * Owns one heap block of bytes and tracks the used size apart from the allocated size. Allocate or
 * SetBuffer supplies the block, CopyBuffer fills it and Truncate changes only the used size.
 */
#include "Service/Bitmap/BM_StoredBitmap.h"

#include <cstring>
#include <new>

BM_StoredBitmap::BM_StoredBitmap(const char* extension, unsigned long type)
    : m_extension(extension ? extension : "")
    , m_type(type)
{}

BM_StoredBitmap::~BM_StoredBitmap()
{
    Destroy();
}

void BM_StoredBitmap::Allocate(std::uint32_t size)
{
    Destroy();
    if (size == 0)
        return;
    // If the allocation fails the object stays empty, and CopyBuffer then refuses every size but
    // 0.
    m_buffer = new (std::nothrow) char[size];
    if (m_buffer)
        m_size = m_allocated = size;
}

bool BM_StoredBitmap::CopyBuffer(const char* source, std::uint32_t size)
{
    if (size > m_allocated)
        return false;
    if (size)
        std::memcpy(m_buffer, source, size);
    return true;
}

void BM_StoredBitmap::Truncate(std::uint32_t size)
{
    // Measured against the allocation, so a block of 100 cut to 40 can be set back to 100.
    if (size <= m_allocated)
        m_size = size;
}

void BM_StoredBitmap::SetBuffer(char* buffer, std::uint32_t size)
{
    // The block must come from new char[], since Destroy frees it with delete[]; passing the held
    // block again only resets the sizes.
    if (buffer != m_buffer)
        Destroy();
    m_buffer = buffer;
    m_size = m_allocated = buffer ? size : 0;
}

void BM_StoredBitmap::Destroy()
{
    delete[] m_buffer;
    m_buffer = nullptr;
    m_size = m_allocated = 0;
}
