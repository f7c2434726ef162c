#pragma once

// BM_StoredBitmap: an encoded image file held in memory (the bytes of a PNG,
// TGA or other file) with the extension that names its encoding (without the
// dot) and the platform's file-type code of it (0 when none is known).

#include <cstdint>
#include <string>

class BM_StoredBitmap
{
public:
    // A null extension gives an empty one.
    BM_StoredBitmap(const char* extension, unsigned long type);
    BM_StoredBitmap(const BM_StoredBitmap&) = delete;
    BM_StoredBitmap& operator=(const BM_StoredBitmap&) = delete;
    ~BM_StoredBitmap();

    const char* GetBuffer() const { return m_buffer; }
    char* GetBuffer() { return m_buffer; }
    std::uint32_t GetBufferSize() const { return m_size; }
    const std::string& GetExtension() const { return m_extension; }
    unsigned long GetType() const { return m_type; }

    // Frees the buffer, then allocates size bytes (none for 0). A failed
    // allocation leaves no buffer and size 0; nothing is thrown.
    void Allocate(std::uint32_t size);
    // Copies size bytes to the start of the buffer; refuses (false, nothing
    // copied) more bytes than were allocated.
    bool CopyBuffer(const char* source, std::uint32_t size);
    // Lowers the size in use; the allocation stays until Destroy.
    void Truncate(std::uint32_t size);
    // Takes a block allocated with array new, freeing the one held before.
    void SetBuffer(char* buffer, std::uint32_t size);
    void Destroy();

private:
    char* m_buffer = nullptr;
    std::uint32_t m_size = 0;
    std::uint32_t m_allocated = 0;
    std::string m_extension;
    unsigned long m_type;
};
