/*
 * Reads a binary property list in place: Parse checks the trailer and the offset table, then
 * Validate walks the objects reachable from the top one. Objects are named by their index in the
 * offset table; ReadHeader turns an index into a kind, a count and a payload position, and the
 * value accessors all start with it. The bytes are not copied, so the caller's buffer must outlive
 * this object and the views DataValue returns. A failed parse leaves the object count at zero,
 * which makes every index invalid.
 */
#include "Platform/Archives/PLAR_BinaryPlist.h"

#include <cstring>

namespace {

constexpr std::size_t kTrailerSize = 32;
constexpr std::size_t kMagicSize = 8;

// Most significant byte first: 01 02 gives 258. The caller must have checked the range, and with n
// above 8 the leading bytes would be shifted out.
std::uint64_t ReadBE(const std::uint8_t* p, unsigned n)
{
    std::uint64_t v = 0;
    for (unsigned i = 0; i < n; ++i)
        v = (v << 8) | p[i];
    return v;
}

// Writes one code point as one to four bytes; 0xE9 becomes C3 A9. Surrogates are not filtered
// here, StringValue deals with them first.
void AppendUtf8(std::string& out, std::uint32_t c)
{
    if (c < 0x80) {
        out.push_back(char(c));
    } else if (c < 0x800) {
        out.push_back(char(0xC0 | (c >> 6)));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(char(0xE0 | (c >> 12)));
        out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (c >> 18)));
        out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    }
}

} // namespace

// Keeps the first reason given and tolerates a null error pointer. The result is false in every
// case, so a check can fail and return in one statement.
bool PLAR_BinaryPlist::Fail(const char* why)
{
    if (m_error && m_error->empty())
        *m_error = why;
    m_count = 0;
    return false;
}

bool PLAR_BinaryPlist::Parse(const std::uint8_t* data, std::size_t size, std::string* error)
{
    m_data = data;
    m_size = size;
    m_error = error;
    m_count = 0;
    if (error)
        error->clear();
    // At least 40 bytes are needed, which also keeps the trailer subtraction below from wrapping.
    if (!data || size < kMagicSize + kTrailerSize)
        return Fail("too short for a property list");
    if (std::memcmp(data, "bplist00", kMagicSize) != 0)
        return Fail("not a binary property list");
    const std::uint8_t* t = data + size - kTrailerSize;
    m_offsetSize = t[6];
    m_refSize = t[7];
    const std::uint64_t count = ReadBE(t + 8, 8);
    const std::uint64_t top = ReadBE(t + 16, 8);
    const std::uint64_t table = ReadBE(t + 24, 8);
    if (m_offsetSize < 1 || m_offsetSize > 8 || m_refSize < 1 || m_refSize > 8)
        return Fail("bad offset or reference size");
    // Bounds the count before Validate allocates a byte for each object.
    if (count == 0 || count > kMaxObjects)
        return Fail("bad object count");
    if (top >= count)
        return Fail("top object outside the table");
    const std::size_t end = size - kTrailerSize;
    // Dividing the room, not multiplying the count, keeps a huge count from wrapping. With 10
    // bytes between table and trailer and 2-byte offsets, 5 objects fit.
    if (table < kMagicSize || table > end || count > (end - table) / m_offsetSize)
        return Fail("offset table outside the file");
    // One-byte references reach 256 objects: 255 >> 8 is 0, but 257 objects give 256 >> 8 = 1 and
    // fail. Width 8 is left out because shifting a 64-bit value by 64 is undefined.
    if (m_refSize < 8 && (count - 1) >> (8 * m_refSize))
        return Fail("references too narrow for the object count");
    m_tableOffset = std::size_t(table);
    m_top = top;
    // Must be set before Validate, since ReadHeader refuses any index at or above m_count.
    m_count = count;
    return Validate();
}

// Returns 0 for an index outside the table. No object can start there, as the magic fills the
// first 8 bytes, so ReadHeader refuses it.
std::size_t PLAR_BinaryPlist::OffsetOf(std::uint64_t object) const
{
    if (object >= m_count)
        return 0;
    return std::size_t(ReadBE(m_data + m_tableOffset + std::size_t(object) * m_offsetSize, m_offsetSize));
}

std::uint64_t PLAR_BinaryPlist::RefAt(std::size_t at) const { return ReadBE(m_data + at, m_refSize); }

// The marker's high nibble picks the kind, the low one gives a size, a count or a constant. True
// means the whole payload lies before the trailer, which is why the accessors read it without
// range checks of their own. On false, h may be partly filled.
bool PLAR_BinaryPlist::ReadHeader(std::uint64_t object, Header& h) const
{
    h = Header();
    if (object >= m_count)
        return false;
    const std::size_t limit = m_size - kTrailerSize;
    const std::size_t off = OffsetOf(object);
    if (off < kMagicSize || off >= limit)
        return false;
    const std::uint8_t marker = m_data[off];
    const unsigned high = marker >> 4;
    h.low = marker & 0x0F;
    std::size_t p = off + 1;
    // A low nibble of 15 means the count follows as an integer object. After the marker, 11 01 00
    // gives n = 2 and a count of 256, and p moves on by 3 to the payload.
    auto extendedCount = [&](std::uint64_t& out) {
        if (h.low != 0x0F) {
            out = h.low;
            return true;
        }
        if (p >= limit || (m_data[p] >> 4) != 0x1)
            return false;
        const unsigned n = 1u << (m_data[p] & 0x0F);
        if (n > 8 || p + 1 + n > limit)
            return false;
        out = ReadBE(m_data + p + 1, n);
        p += 1 + n;
        return true;
    };
    std::uint64_t bytes = 0;
    switch (high) {
    case 0x0:
        if (h.low == 0x0)
            h.kind = Kind::Null;
        else if (h.low == 0x8 || h.low == 0x9)
            h.kind = Kind::Bool;
        else
            return false;
        break;
    case 0x1:
        if (h.low > 4)
            return false;
        h.kind = Kind::Int;
        bytes = 1u << h.low;
        break;
    case 0x2:
        if (h.low != 2 && h.low != 3)
            return false;
        h.kind = Kind::Real;
        bytes = 1u << h.low;
        break;
    case 0x3:
        if (h.low != 3)
            return false;
        h.kind = Kind::Date;
        bytes = 8;
        break;
    case 0x4:
    case 0x5:
    case 0x7:
        h.kind = high == 0x4 ? Kind::Data : Kind::String;
        if (!extendedCount(h.count))
            return false;
        bytes = h.count;
        break;
    case 0x6:
        h.kind = Kind::String;
        // extendedCount has to run first because it moves p. The division then keeps the doubling
        // below from wrapping.
        if (!extendedCount(h.count) || h.count > (limit - p) / 2)
            return false;
        bytes = h.count * 2;
        break;
    case 0x8:
        if (h.low > 7)
            return false;
        h.kind = Kind::Uid;
        bytes = h.low + 1u;
        break;
    case 0xA:
    case 0xC:
        h.kind = high == 0xA ? Kind::Array : Kind::Set;
        if (!extendedCount(h.count) || h.count > (limit - p) / m_refSize)
            return false;
        bytes = h.count * m_refSize;
        break;
    case 0xD:
        h.kind = Kind::Dict;
        if (!extendedCount(h.count) || h.count > (limit - p) / (2 * m_refSize))
            return false;
        bytes = h.count * 2 * m_refSize;
        break;
    default:
        return false;
    }
    // Compared with the room left, since p + bytes could overflow for a huge count.
    if (p > limit || bytes > limit - p)
        return false;
    h.payload = p;
    return true;
}

// Uses its own stack, so deep nesting in the input does not consume the call stack. Objects the
// top one does not lead to are not looked at here; ReadHeader still checks them when they are
// asked for.
bool PLAR_BinaryPlist::Validate()
{
    // Colours of a depth-first walk: 0 unseen, 1 on the walk's path, 2 done.
    std::vector<std::uint8_t> colour(std::size_t(m_count), 0);
    struct Frame
    {
        std::uint64_t object;
        std::uint64_t next;
        std::uint64_t refs;
        std::size_t payload;
    };
    std::vector<Frame> stack;
    auto enter = [&](std::uint64_t object) {
        if (object >= m_count)
            return Fail("reference outside the object table");
        std::uint8_t& c = colour[std::size_t(object)];
        // An object shared by several containers is legal and is walked once.
        if (c == 2)
            return true;
        if (c == 1)
            return Fail("a container contains itself");
        Header h;
        if (!ReadHeader(object, h))
            return Fail("damaged object");
        if (h.kind != Kind::Array && h.kind != Kind::Set && h.kind != Kind::Dict) {
            c = 2;
            return true;
        }
        if (stack.size() >= std::size_t(kMaxDepth))
            return Fail("nesting too deep");
        c = 1;
        // A dictionary of 3 entries has 6 references, 3 keys and then 3 values, and both halves
        // are walked.
        stack.push_back({object, 0, h.kind == Kind::Dict ? 2 * h.count : h.count, h.payload});
        return true;
    };
    if (!enter(m_top))
        return false;
    while (!stack.empty()) {
        Frame& f = stack.back();
        if (f.next == f.refs) {
            colour[std::size_t(f.object)] = 2;
            stack.pop_back();
            continue;
        }
        const std::uint64_t child = RefAt(f.payload + std::size_t(f.next) * m_refSize);
        // Advanced before enter, which may push a frame and reallocate the stack, leaving f
        // dangling.
        ++f.next;
        if (!enter(child))
            return false;
    }
    return true;
}

PLAR_BinaryPlist::Kind PLAR_BinaryPlist::KindOf(std::uint64_t object) const
{
    Header h;
    return ReadHeader(object, h) ? h.kind : Kind::Invalid;
}

bool PLAR_BinaryPlist::BoolValue(std::uint64_t object) const
{
    Header h;
    if (!ReadHeader(object, h))
        return false;
    if (h.kind == Kind::Bool)
        return h.low == 0x9;
    if (h.kind == Kind::Int)
        return IntValue(object) != 0;
    if (h.kind == Kind::Real)
        return RealValue(object) != 0.0;
    return false;
}

std::int64_t PLAR_BinaryPlist::IntValue(std::uint64_t object) const
{
    Header h;
    if (!ReadHeader(object, h))
        return 0;
    switch (h.kind) {
    case Kind::Int: {
        const unsigned n = 1u << h.low;
        // For a 16-byte integer only the low 8 bytes are read. Shorter widths are not
        // sign-extended: a single FF gives 255, while eight of them give -1.
        const std::uint8_t* p = m_data + h.payload + (n == 16 ? 8 : 0);
        return std::int64_t(ReadBE(p, n == 16 ? 8 : n));
    }
    case Kind::Bool:
        return h.low == 0x9 ? 1 : 0;
    case Kind::Real:
    case Kind::Date: {
        const double d = RealValue(object);
        // Out-of-range doubles would make the conversion undefined.
        if (!(d > -9.2e18 && d < 9.2e18))
            return 0;
        return std::int64_t(d);
    }
    default:
        return 0;
    }
}

// Copies the stored bits into a float or double. Integers and booleans go through IntValue, which
// calls back here only for reals and dates, so the two cannot loop.
double PLAR_BinaryPlist::RealValue(std::uint64_t object) const
{
    Header h;
    if (!ReadHeader(object, h))
        return 0.0;
    if (h.kind == Kind::Real || h.kind == Kind::Date) {
        const unsigned n = h.kind == Kind::Date ? 8 : 1u << h.low;
        const std::uint64_t bits = ReadBE(m_data + h.payload, n);
        if (n == 4) {
            const std::uint32_t b32 = std::uint32_t(bits);
            float f;
            std::memcpy(&f, &b32, 4);
            return f;
        }
        double d;
        std::memcpy(&d, &bits, 8);
        return d;
    }
    if (h.kind == Kind::Int || h.kind == Kind::Bool)
        return double(IntValue(object));
    return 0.0;
}

std::uint64_t PLAR_BinaryPlist::UidValue(std::uint64_t object) const
{
    Header h;
    if (!ReadHeader(object, h) || h.kind != Kind::Uid)
        return npos;
    return ReadBE(m_data + h.payload, h.low + 1u);
}

std::string PLAR_BinaryPlist::StringValue(std::uint64_t object) const
{
    Header h;
    if (!ReadHeader(object, h) || h.kind != Kind::String)
        return std::string();
    const char* p = reinterpret_cast<const char*>(m_data + h.payload);
    // Kind::String covers three markers, so the nibble is read again to tell two-byte units from
    // plain bytes, which are copied unchanged.
    const unsigned high = m_data[OffsetOf(object)] >> 4;
    if (high != 0x6)
        return std::string(p, std::size_t(h.count));
    std::string out;
    out.reserve(std::size_t(h.count));
    const std::uint8_t* u = m_data + h.payload;
    for (std::uint64_t i = 0; i < h.count; ++i) {
        std::uint32_t c = std::uint32_t(ReadBE(u + 2 * i, 2));
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < h.count) {
            const std::uint32_t d = std::uint32_t(ReadBE(u + 2 * (i + 1), 2));
            if (d >= 0xDC00 && d < 0xE000) {
                // Joins a surrogate pair: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The
                // extra step of i skips the second half.
                c = 0x10000 + ((c - 0xD800) << 10) + (d - 0xDC00);
                ++i;
                AppendUtf8(out, c);
                continue;
            }
        }
        // A surrogate without its partner becomes the replacement character, as it has no valid
        // UTF-8 form.
        if (c >= 0xD800 && c < 0xE000)
            c = 0xFFFD;
        AppendUtf8(out, c);
    }
    return out;
}

std::string_view PLAR_BinaryPlist::DataValue(std::uint64_t object) const
{
    Header h;
    if (!ReadHeader(object, h) || h.kind != Kind::Data)
        return std::string_view();
    return std::string_view(reinterpret_cast<const char*>(m_data + h.payload), std::size_t(h.count));
}

// For a dictionary this counts entries, not references.
std::uint64_t PLAR_BinaryPlist::Count(std::uint64_t object) const
{
    Header h;
    if (!ReadHeader(object, h) || (h.kind != Kind::Array && h.kind != Kind::Set && h.kind != Kind::Dict))
        return 0;
    return h.count;
}

std::uint64_t PLAR_BinaryPlist::Element(std::uint64_t container, std::uint64_t index) const
{
    Header h;
    if (!ReadHeader(container, h) || (h.kind != Kind::Array && h.kind != Kind::Set) || index >= h.count)
        return npos;
    return RefAt(h.payload + std::size_t(index) * m_refSize);
}

std::uint64_t PLAR_BinaryPlist::KeyAt(std::uint64_t dict, std::uint64_t index) const
{
    Header h;
    if (!ReadHeader(dict, h) || h.kind != Kind::Dict || index >= h.count)
        return npos;
    return RefAt(h.payload + std::size_t(index) * m_refSize);
}

std::uint64_t PLAR_BinaryPlist::ValueAt(std::uint64_t dict, std::uint64_t index) const
{
    Header h;
    if (!ReadHeader(dict, h) || h.kind != Kind::Dict || index >= h.count)
        return npos;
    // Values follow all the keys: with 3 entries, the value at index 1 is reference 4.
    return RefAt(h.payload + std::size_t(h.count + index) * m_refSize);
}

// Byte strings are compared in place without a copy; two-byte ones are converted to UTF-8 first.
bool PLAR_BinaryPlist::StringEquals(std::uint64_t object, std::string_view text) const
{
    Header h;
    if (!ReadHeader(object, h) || h.kind != Kind::String)
        return false;
    const unsigned high = m_data[OffsetOf(object)] >> 4;
    if (high != 0x6) {
        return h.count == text.size() &&
               std::memcmp(m_data + h.payload, text.data(), text.size()) == 0;
    }
    return StringValue(object) == text;
}

// Scans the keys in order, so the first of duplicate keys wins and the cost grows with the entry
// count. Keys that are not strings never match.
std::uint64_t PLAR_BinaryPlist::Lookup(std::uint64_t dict, std::string_view key) const
{
    Header h;
    if (!ReadHeader(dict, h) || h.kind != Kind::Dict)
        return npos;
    for (std::uint64_t i = 0; i < h.count; ++i) {
        if (StringEquals(RefAt(h.payload + std::size_t(i) * m_refSize), key))
            return RefAt(h.payload + std::size_t(h.count + i) * m_refSize);
    }
    return npos;
}
