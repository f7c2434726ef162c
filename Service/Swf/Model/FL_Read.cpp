/*
 * Moves one cursor over an in-memory buffer and decodes bytes, bit fields and SWF records from it.
 * The constructors and Decompress fill m_data and finish with Init, which sets the limit and adds
 * the closing zero byte. Byte reads first drop the unused bits of the current byte, while bit
 * reads share m_bitBuffer and m_bitsLeft and go on where the last field ended. Decompress restarts
 * the cursor at 0, so it belongs before any parsing.
 */
#include "Service/Swf/Model/FL_Read.h"

#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <iterator>

flaRead::flaRead(int length, const void* data)
{
    if (length < 0)
        length = 0;
    m_data.assign(std::size_t(length), 0);
    if (data && length)
        std::memcpy(m_data.data(), data, std::size_t(length));
    Init();
}

flaRead::flaRead(std::vector<unsigned char> data)
    : m_data(std::move(data))
{
    Init();
}

flaRead::flaRead(std::istream& in)
    : m_data(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>())
{
    Init();
}

// Runs once for each new m_data. The limit is taken before the zero byte is added, so reads stop
// short of it, and GetDataSize subtracts it again.
void flaRead::Init()
{
    m_limit = unsigned(m_data.size());
    m_tagEnd = m_limit;
    m_data.push_back(0);
}

void flaRead::Decompress()
{
    const unsigned size = GetDataSize();
    // Eight header bytes and at least one body byte are needed.
    if (size < 9 || m_data[0] != 'C')
        return;
    const std::uint32_t n = std::uint32_t(m_data[4]) | std::uint32_t(m_data[5]) << 8 |
                            std::uint32_t(m_data[6]) << 16 | std::uint32_t(m_data[7]) << 24;
    const unsigned long long body = size - 8;
    // The test for n < 8 comes first, as n - 8 would wrap. A body of 100 bytes may announce at
    // most 103264 inflated bytes; this is checked before memory is taken.
    if (n < 8 || n > kMaxInflatedSize || n - 8 > body * kMaxInflateRatio + 64)
        throw dekompressError();
    // The extra byte is popped below and leaves room for the one Init adds, so the buffer need not
    // be reallocated.
    std::vector<unsigned char> inflated(std::size_t(n) + 1, 0);
    inflated[0] = 'F';
    inflated[1] = 'W';
    inflated[2] = 'S';
    std::memcpy(inflated.data() + 3, m_data.data() + 3, 5);
    uLongf length = n - 8;
    const int result = uncompress(inflated.data() + 8, &length, m_data.data() + 8, uLong(body));
    // A body that goes on past the announced length still inflated to it.
    if ((result != Z_OK && result != Z_BUF_ERROR) || length != n - 8)
        throw dekompressError();
    inflated.pop_back();
    m_data = std::move(inflated);
    m_position = 0;
    m_bitsLeft = 0;
    m_overrun = false;
    Init();
}

// The buffer must hold 8 bytes; a short file leaves zeros at its end.
void flaRead::GetHeader(unsigned char* out)
{
    GetNBytes(8, out);
}

short flaRead::GetSWord()
{
    return static_cast<short>(GetWord());
}

std::uint32_t flaRead::GetDWord()
{
    // Read in a statement of its own, since the order of two calls within one expression is not
    // fixed. Bytes 01 02 03 04 give 0x04030201.
    const std::uint32_t lo = GetWord();
    return lo | std::uint32_t(GetWord()) << 16;
}

// A negative n counts as 0. The position moves just by the bytes that were there.
void flaRead::GetNBytes(int n, void* out)
{
    m_bitsLeft = 0;
    auto* bytes = static_cast<unsigned char*>(out);
    const unsigned count = n < 0 ? 0u : unsigned(n);
    const unsigned available = BytesLeft() < count ? BytesLeft() : count;
    if (available)
        std::memcpy(bytes, m_data.data() + m_position, available);
    if (available < count) {
        std::memset(bytes + available, 0, count - available);
        m_overrun = true;
    }
    m_position += available;
}

// The result points into m_data, so it ends with the reader or when Decompress replaces the
// buffer. The zero byte must lie before the limit: a text running out of its tag comes back empty.
const char* flaRead::GetString()
{
    m_bitsLeft = 0;
    const unsigned start = m_position;
    for (unsigned i = start; i < m_limit; ++i) {
        if (m_data[i] == 0) {
            m_position = i + 1;
            return reinterpret_cast<const char*>(m_data.data() + start);
        }
    }
    m_overrun = true;
    m_position = m_limit > m_position ? m_limit : m_position;
    return "";
}

// Bytes FF 80 00 without alpha give 0xFF0080FF.
std::uint32_t flaRead::GetColor(bool alpha)
{
    const std::uint32_t r = GetByte();
    const std::uint32_t g = GetByte();
    const std::uint32_t b = GetByte();
    const std::uint32_t a = alpha ? GetByte() : 255u;
    return r | g << 8 | b << 16 | a << 24;
}

// With null `out` the bytes are skipped but still counted. Otherwise the buffer must hold
// BytesLeft() bytes.
unsigned flaRead::ReadRestOfTagData(void* out)
{
    m_bitsLeft = 0;
    const unsigned count = BytesLeft();
    if (count && out)
        std::memcpy(out, m_data.data() + m_position, count);
    m_position += count;
    return count;
}

std::uint32_t flaRead::GetBitsNear(long n)
{
    if (n <= 0)
        return 0;
    // Within the data, whole bytes at a time.
    if (n <= 32 && std::uint64_t(m_bitsLeft) + 8ull * BytesLeft() >= std::uint64_t(n)) {
        // 64 bits wide because 7 leftover bits and a 32-bit field load four more bytes, 39 bits in
        // all.
        std::uint64_t bits = m_bitBuffer & ((1u << m_bitsLeft) - 1u);
        int have = m_bitsLeft;
        while (have < n) {
            m_bitBuffer = m_data[m_position++];
            bits = bits << 8 | m_bitBuffer;
            have += 8;
        }
        m_bitsLeft = have - int(n);
        // Shifting a 32-bit value by 32 is undefined, so that width has its own mask.
        return std::uint32_t(bits >> m_bitsLeft) & (n == 32 ? ~0u : (1u << n) - 1u);
    }
    // Past the end the missing bits are zeros; values wider than 32 bits
    // keep their low bits.
    std::uint32_t value = 0;
    // With one byte FF left, 12 bits give 0xFF0, and the ninth bit sets the overrun mark.
    for (long i = 0; i < n; ++i) {
        if (m_bitsLeft == 0) {
            if (m_position >= m_limit) {
                m_overrun = true;
                m_bitBuffer = 0;
            } else {
                m_bitBuffer = m_data[m_position++];
            }
            m_bitsLeft = 8;
        }
        --m_bitsLeft;
        value = value << 1 | ((m_bitBuffer >> m_bitsLeft) & 1u);
    }
    return value;
}

// Starts on a byte boundary; one 5-bit width serves all four values. Width 15 makes 5 + 60 = 65
// bits, so 9 bytes, and the next byte read drops the 7 spare bits.
void flaRead::GetRect(SRECT* rect)
{
    m_bitsLeft = 0;
    const long n = long(GetBits(5));
    rect->xmin = GetSBits(n);
    rect->xmax = GetSBits(n);
    rect->ymin = GetSBits(n);
    rect->ymax = GetSBits(n);
}

void flaRead::GetMatrix(MATRIX* matrix)
{
    m_bitsLeft = 0;
    // Every placement carries one: the fields are cut from 64-bit windows.
    // The largest MATRIX is 26 bytes and a window reads 8 bytes from where a
    // field starts, so 34 bytes of data must follow; a matrix that would end
    // past the tag is read again below, as its bits run out.
    if (m_position <= m_limit && std::size_t(m_position) + 34 <= m_data.size()) {
        const unsigned char* p = m_data.data() + m_position;
        unsigned at = 0;
        // Bit 13 lies in byte 1, so the window starts there and moves up by 5. Fields are at most
        // 31 bits, which with a shift of up to 7 fits well within 64.
        auto bits = [&](unsigned n) -> std::uint32_t {
            std::uint64_t w;
            std::memcpy(&w, p + (at >> 3), sizeof w);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
            // The stream's first bit has to be the highest bit of the window.
            w = __builtin_bswap64(w);
#endif
            w <<= at & 7;
            at += n;
            // Two shifts, so that a width of 0 gives 0.
            return std::uint32_t(w >> 1 >> (63 - n));
        };
        auto sbits = [&](unsigned n) -> int {
            const std::uint32_t v = bits(n);
            const std::uint32_t sign = (1u << n) >> 1;
            // Sign extension without a branch: for n = 5, 30 ^ 16 = 14 and 14 - 16 = -2. Width 0
            // has sign 0 and gives 0.
            return static_cast<int>((v ^ sign) - sign);
        };
        // Filled apart from the result, so that nothing is kept if the matrix turns out to pass
        // the limit.
        MATRIX m;
        if (bits(1)) {
            const unsigned n = bits(5);
            m.scaleX = sbits(n);
            m.scaleY = sbits(n);
        }
        if (bits(1)) {
            const unsigned n = bits(5);
            m.rotateSkew0 = sbits(n);
            m.rotateSkew1 = sbits(n);
        }
        const unsigned n = bits(5);
        m.translateX = sbits(n);
        m.translateY = sbits(n);
        const unsigned used = (at + 7) >> 3;
        if (used <= m_limit - m_position) {
            *matrix = m;
            m_position += used;
            // Leaves the same bit state as the slow path, so bit reads can follow directly. After
            // 203 bits, 26 bytes are used and 5 bits remain.
            m_bitsLeft = int((8 - (at & 7)) & 7);
            if (m_bitsLeft)
                m_bitBuffer = p[used - 1];
            return;
        }
    }
    *matrix = MATRIX();
    // Parts that are absent keep the defaults: scale 65536, which is 1.0 in 16.16 fixed point, and
    // no skew.
    if (GetBits(1)) {
        const long n = long(GetBits(5));
        matrix->scaleX = GetSBits(n);
        matrix->scaleY = GetSBits(n);
    }
    if (GetBits(1)) {
        const long n = long(GetBits(5));
        matrix->rotateSkew0 = GetSBits(n);
        matrix->rotateSkew1 = GetSBits(n);
    }
    const long n = long(GetBits(5));
    matrix->translateX = GetSBits(n);
    matrix->translateY = GetSBits(n);
}

void flaRead::GetCxform(CXFORM* cx, bool alpha, bool& hasMult, bool& hasAdd)
{
    m_bitsLeft = 0;
    *cx = CXFORM();
    // 256 is a factor of 1.0 in 8.8 fixed point, so a missing multiply part changes nothing.
    cx->ra = cx->ga = cx->ba = cx->aa = 256;
    // The add flag comes first, but the multiply values precede the add values. Without alpha
    // those fields are not in the data, and reading them would shift all that follows.
    hasAdd = GetBits(1) != 0;
    hasMult = GetBits(1) != 0;
    const long n = long(GetBits(4));
    if (hasMult) {
        cx->ra = short(GetSBits(n));
        cx->ga = short(GetSBits(n));
        cx->ba = short(GetSBits(n));
        if (alpha)
            cx->aa = short(GetSBits(n));
    }
    if (hasAdd) {
        cx->rb = short(GetSBits(n));
        cx->gb = short(GetSBits(n));
        cx->bb = short(GetSBits(n));
        if (alpha)
            cx->ab = short(GetSBits(n));
    }
}

