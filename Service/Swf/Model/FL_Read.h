#pragma once

// flaRead: the cursor every SWF record reader takes. It holds its bytes in
// memory and offers byte, bit and record reads. Reads never pass the end of
// the current tag (or of the data outside a tag): a read beyond it yields
// zero bits and marks the reader as overrun, so a damaged record can be
// refused without reading foreign bytes.

#include <cstdint>
#include <exception>
#include <istream>
#include <vector>

struct SRECT
{
    int xmin = 0, xmax = 0, ymin = 0, ymax = 0;
};

struct MATRIX
{
    int scaleX = 65536, rotateSkew0 = 0, rotateSkew1 = 0, scaleY = 65536;
    int translateX = 0, translateY = 0;
};

struct CXFORM
{
    short aa = 0, ab = 0; // alpha multiply, alpha add
    short ra = 0, rb = 0;
    short ga = 0, gb = 0;
    short ba = 0, bb = 0;
};

class flaRead
{
public:
    class dekompressError : public std::exception
    {
    };

    // A copy of `length` bytes; with null data, `length` zero bytes.
    flaRead(int length, const void* data);
    explicit flaRead(std::vector<unsigned char> data);
    // The whole stream.
    explicit flaRead(std::istream& in);

    // The largest file inflated: zlib cannot expand more than about 1032
    // times, and nothing bigger is taken.
    static constexpr std::uint32_t kMaxInflatedSize = 512u << 20;
    static constexpr unsigned kMaxInflateRatio = 1032;

    // A compressed file ("C" first) becomes its inflated copy, with the
    // plain signature; other data stays. Throws dekompressError when the
    // body does not inflate to the length field, or that length cannot be
    // reached from the body's size or exceeds kMaxInflatedSize.
    void Decompress();
    void GetHeader(unsigned char* out);
    unsigned GetByte()
    {
        m_bitsLeft = 0;
        if (m_position >= m_limit) {
            m_overrun = true;
            return 0;
        }
        return m_data[m_position++];
    }
    unsigned GetWord()
    {
        m_bitsLeft = 0;
        if (m_position + 2 <= m_limit) {
            const unsigned value = unsigned(m_data[m_position]) | unsigned(m_data[m_position + 1]) << 8;
            m_position += 2;
            return value;
        }
        const unsigned lo = GetByte();
        return lo | GetByte() << 8;
    }
    short GetSWord();
    std::uint32_t GetDWord();
    // Copies n bytes; the part past the limit reads as zeros.
    void GetNBytes(int n, void* out);
    // The zero-terminated text at the position (empty when no zero byte is
    // left before the limit, which then becomes the position).
    const char* GetString();
    // red + green << 8 + blue << 16 + alpha << 24 (alpha 255 when not read).
    std::uint32_t GetColor(bool alpha);
    // Copies from the position to the limit and moves there; the count.
    unsigned ReadRestOfTagData(void* out);
    // Inline: a read parses shapes and matrices bit field by bit field.
    std::uint32_t GetBits(long n)
    {
        if (n > 0 && n <= 24 && m_position <= m_limit &&
            std::uint64_t(m_bitsLeft) + 8ull * (m_limit - m_position) >= std::uint64_t(n)) {
            std::uint32_t bits = m_bitBuffer & ((1u << m_bitsLeft) - 1u);
            int have = m_bitsLeft;
            while (have < n) {
                m_bitBuffer = m_data[m_position++];
                bits = bits << 8 | m_bitBuffer;
                have += 8;
            }
            m_bitsLeft = have - int(n);
            return (bits >> m_bitsLeft) & ((1u << n) - 1u);
        }
        return GetBitsNear(n);
    }
    std::int32_t GetSBits(long n)
    {
        std::uint32_t value = GetBits(n);
        if (n > 0 && n < 32 && (value & (1u << (n - 1))))
            value |= ~0u << n;
        return static_cast<std::int32_t>(value);
    }
    void GetRect(SRECT* rect);
    void GetMatrix(MATRIX* matrix);
    void GetCxform(CXFORM* cx, bool alpha, bool& hasMult, bool& hasAdd);
    // Reads a tag header; the tag code. The tag's end, clipped to the data's
    // end, becomes the limit of the reads that follow.
    int GetTag()
    {
        const unsigned outer = GetDataSize();
        m_limit = outer;
        m_tagStart = m_position;
        const unsigned value = GetWord();
        unsigned length = value & 0x3Fu;
        if (length == 0x3F)
            length = GetDWord();
        m_tagLength = length;
        const unsigned long long end = (unsigned long long)m_position + length;
        m_tagEnd = end > outer ? outer : unsigned(end);
        m_limit = m_tagEnd;
        return int(value >> 6);
    }

    // Drops the bits left of the current byte.
    void Align() { m_bitsLeft = 0; }
    unsigned GetPosition() const { return m_position; }
    void SetPosition(unsigned position)
    {
        m_position = position > GetDataSize() ? GetDataSize() : position;
        m_bitsLeft = 0;
    }
    unsigned GetTagStart() const { return m_tagStart; }
    unsigned GetTagEnd() const { return m_tagEnd; }
    unsigned GetTagLength() const { return m_tagLength; }
    // Makes the tag end the limit of every read (the record readers of one
    // tag), or lifts it again.
    void SetLimit(unsigned limit) { m_limit = limit > GetDataSize() ? GetDataSize() : limit; }
    unsigned GetLimit() const { return m_limit; }
    unsigned BytesLeft() const { return m_position < m_limit ? m_limit - m_position : 0; }
    unsigned GetDataSize() const { return unsigned(m_data.size()) - 1; }
    const unsigned char* GetData() const { return m_data.data(); }
    bool Overrun() const { return m_overrun; }
    void ClearOverrun() { m_overrun = false; }

    unsigned short GetVersion() const { return m_version; }
    void SetVersion(unsigned short version) { m_version = version; }
    float GetTranslationScale() const { return m_translationScale; }
    void SetTranslationScale(float scale) { m_translationScale = scale; }

private:
    void Init();
    // GetBits near the limit, or wider than 24 bits.
    std::uint32_t GetBitsNear(long n);

    unsigned short m_version = 0;
    unsigned m_tagStart = 0;
    unsigned m_tagEnd = 0;
    unsigned m_tagLength = 0;
    unsigned m_position = 0;
    int m_bitsLeft = 0;
    unsigned m_bitBuffer = 0;
    unsigned m_limit = 0;
    bool m_overrun = false;
    // The bytes and one zero byte after them, so that every text ends.
    std::vector<unsigned char> m_data;
    float m_translationScale = 1.0f / 12800.0f;
};
