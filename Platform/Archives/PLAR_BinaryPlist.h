#pragma once

// PLAR_BinaryPlist: a checked reader of the binary property-list container
// ("bplist00"). Parse() validates the trailer, the offset table and every
// object reachable from the top object (its header, its payload within the
// file, its references within the table); after a successful parse the
// accessors need no further checks, though they stay safe on any index.
// Nesting is bounded and a container that reaches itself is refused, so a
// walk over the tree always ends. The bytes are borrowed, not copied: they
// must outlive the reader.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class PLAR_BinaryPlist
{
public:
    enum class Kind : std::uint8_t { Invalid, Null, Bool, Int, Real, Date, Data, String, Uid, Array, Set, Dict };

    // Deeper nesting than any archive needs; a bound on the walk's stack.
    static constexpr int kMaxDepth = 512;
    // Objects in one file at most (each takes at least one byte anyway).
    static constexpr std::uint64_t kMaxObjects = std::uint64_t(1) << 26;

    // False, with the first fault in error, when the bytes are not a sound
    // container.
    bool Parse(const std::uint8_t* data, std::size_t size, std::string* error = nullptr);

    std::uint64_t ObjectCount() const { return m_count; }
    std::uint64_t Top() const { return m_top; }

    Kind KindOf(std::uint64_t object) const;
    bool BoolValue(std::uint64_t object) const;
    // Integers of 1, 2 and 4 bytes are unsigned, of 8 bytes signed; of 16
    // bytes the low 8 bytes count. Reals and dates read as integers truncate.
    std::int64_t IntValue(std::uint64_t object) const;
    // Reals, dates (seconds since 2001-01-01) and integers as doubles.
    double RealValue(std::uint64_t object) const;
    std::uint64_t UidValue(std::uint64_t object) const;
    // ASCII and UTF-16 strings as UTF-8 (unpaired surrogates become U+FFFD).
    std::string StringValue(std::uint64_t object) const;
    // The bytes of a data object, inside the parsed buffer.
    std::string_view DataValue(std::uint64_t object) const;

    // Elements of arrays and sets, entries of dictionaries.
    std::uint64_t Count(std::uint64_t object) const;
    std::uint64_t Element(std::uint64_t container, std::uint64_t index) const;
    std::uint64_t KeyAt(std::uint64_t dict, std::uint64_t index) const;
    std::uint64_t ValueAt(std::uint64_t dict, std::uint64_t index) const;
    // The value of the first entry whose key is a string equal to key, or
    // npos.
    std::uint64_t Lookup(std::uint64_t dict, std::string_view key) const;
    // Whether the object is a string equal to text (no allocation for ASCII).
    bool StringEquals(std::uint64_t object, std::string_view text) const;

    static constexpr std::uint64_t npos = ~std::uint64_t(0);

private:
    struct Header
    {
        Kind kind = Kind::Invalid;
        std::uint8_t low = 0;    // the marker's low nibble
        std::uint64_t count = 0; // elements, bytes or code units
        std::size_t payload = 0; // offset of what follows the header
    };

    bool ReadHeader(std::uint64_t object, Header& h) const;
    std::size_t OffsetOf(std::uint64_t object) const;
    std::uint64_t RefAt(std::size_t at) const;
    bool Fail(const char* why);
    bool Validate();

    const std::uint8_t* m_data = nullptr;
    std::size_t m_size = 0;
    unsigned m_offsetSize = 0;
    unsigned m_refSize = 0;
    std::uint64_t m_count = 0;
    std::uint64_t m_top = 0;
    std::size_t m_tableOffset = 0;
    std::string* m_error = nullptr;
};
