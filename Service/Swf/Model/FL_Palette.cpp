/*
 * Holds a lookup from 32-bit style keys to shared colours, and turns it into an SWF tag and back.
 * flaPalette owns its Colour and Palette objects through unique_ptr vectors, so the raw pointers
 * in m_keys and Colour::m_palette stay valid while those vectors grow. AddColourIndex fills the
 * table and Dump writes it; Read rebuilds it, placing the colours first and resolving the keys
 * last. flaQVData wraps one such table, made on demand, in the tag header and identification, and
 * picks the chunk format when reading.
 */
#include "Service/Swf/Model/FL_Palette.h"

#include "Service/Swf/Model/FL_Dump.h"
#include "Service/Swf/Model/FL_Read.h"

#include <cstring>

// The closing zero is part of the mark: all 12 bytes are written and compared.
const char flaQVData::kIdentification[12] = {'Q', 'U', 'O', 'R', 'V', 'A', 'N', 'E', 'I', 'N', 'C', 0};

namespace {

// A zero unit inside the text ends it here, because ReadUtf16Z would stop there too and take the
// rest for the next field.
void PutUtf16Z(flaDump& writer, const UT_String& text)
{
    for (const char16_t unit : text) {
        if (unit == 0)
            break;
        writer.DataU16(static_cast<unsigned short>(unit));
    }
    writer.DataU16(0);
}

// The end of the data closes the text just as a zero unit does, without marking the reader as
// overrun.
UT_String ReadUtf16Z(flaRead& reader)
{
    UT_String text;
    while (reader.BytesLeft() >= 2) {
        const unsigned unit = reader.GetWord();
        if (unit == 0)
            break;
        text.push_back(char16_t(unit));
    }
    return text;
}

UT_String ReadStringASCII(flaRead& reader)
{
    UT_String text;
    UT_A2W(reader.GetString(), text);
    return text;
}

} // namespace

// Character 5, style 3, line: 5 + 0x10000 + 0x60000 = 0x70005. The shift leaves 15 bits for the
// style index; higher bits fall off.
std::uint32_t flaPalette::CreateFlashKey(int characterId, int styleIndex, bool line)
{
    return (std::uint32_t(characterId) & 0xFFFFu) + (line ? 0x10000u : 0u) + (std::uint32_t(styleIndex) << 17);
}

flaPalette::Palette* flaPalette::GetPalette(const UT_String& name)
{
    for (const auto& palette : m_palettes)
        if (palette->m_name == name)
            return palette.get();
    m_palettes.push_back(std::make_unique<Palette>());
    m_palettes.back()->m_name = name;
    return m_palettes.back().get();
}

// The first entry for a key wins. A colour id already known is shared by the new key and keeps its
// first name and palette.
void flaPalette::AddColourIndex(std::uint32_t key, std::int64_t colorId, const UT_String& colourName,
                                const UT_String& paletteName)
{
    if (m_keys.count(key))
        return;
    Palette* palette = GetPalette(paletteName);
    for (const auto& colour : m_colours) {
        if (colour->m_colorId == colorId) {
            m_keys[key] = colour.get();
            return;
        }
    }
    auto colour = std::make_unique<Colour>();
    colour->m_name = colourName;
    colour->m_palette = palette;
    colour->m_colorId = colorId;
    // The index is the colour's position in m_colours, which Dump writes beside each key.
    colour->m_index = std::int32_t(m_colours.size());
    m_keys[key] = colour.get();
    m_colours.push_back(std::move(colour));
}

const flaPalette::Colour* flaPalette::GetColourInformation(std::uint32_t key) const
{
    const auto it = m_keys.find(key);
    return it == m_keys.end() ? nullptr : it->second;
}

// Layout: identifier, length, both counts, key and index pairs, one offset per colour, then the
// colours. Length and offsets go out as zeros and are patched once the positions are known.
void flaPalette::Dump(flaDump& writer) const
{
    writer.DataU8('P');
    writer.DataU8('A');
    writer.DataU8('L');
    writer.DataU8('1');
    const unsigned lengthAt = writer.GetCurrentPosition();
    writer.DataU32(0);
    writer.DataU32(static_cast<unsigned long>(m_keys.size()));
    writer.DataU32(static_cast<unsigned long>(m_colours.size()));
    for (const auto& [key, colour] : m_keys) {
        writer.DataU32(key);
        writer.DataU32(static_cast<unsigned long>(colour->m_index));
    }
    const unsigned offsetsAt = writer.GetCurrentPosition();
    for (std::size_t i = 0; i < m_colours.size(); ++i)
        writer.DataU32(0);
    const unsigned entriesAt = writer.GetCurrentPosition();
    for (std::size_t i = 0; i < m_colours.size(); ++i) {
        // Offsets count from the first colour entry. An entry "Red" in "Web" takes 8 + 8 + 8 = 24
        // bytes, so the next one starts at 24.
        const std::uint32_t offset = writer.GetCurrentPosition() - entriesAt;
        const unsigned char bytes[4] = {static_cast<unsigned char>(offset), static_cast<unsigned char>(offset >> 8),
                                        static_cast<unsigned char>(offset >> 16),
                                        static_cast<unsigned char>(offset >> 24)};
        writer.FixData(int(offsetsAt + 4 * i), bytes, 32, 32, false);
        unsigned char id[8];
        // Low byte first, the order that the loop in Read, running from byte 7 down, puts together
        // again.
        for (int b = 0; b < 8; ++b)
            id[b] = static_cast<unsigned char>(std::uint64_t(m_colours[i]->m_colorId) >> (8 * b));
        writer.DataU64(id);
        PutUtf16Z(writer, m_colours[i]->m_name);
        PutUtf16Z(writer, m_colours[i]->m_palette ? m_colours[i]->m_palette->m_name : UT_String());
    }
    writer.FixLength32(lengthAt);
}

void flaPalette::Read(flaRead& reader)
{
    if (reader.BytesLeft() < 4)
        return;
    const std::uint32_t length = reader.GetDWord();
    // A chunk that claims more than the reader holds is refused before anything is added.
    if (reader.BytesLeft() < length)
        return;
    const std::uint32_t keyCount = reader.GetDWord();
    const std::uint32_t colourCount = reader.GetDWord();
    // Counts are checked against the bytes they need before anything is made.
    if (std::uint64_t(keyCount) * 8 > reader.BytesLeft())
        return;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs(keyCount);
    for (auto& [key, index] : pairs) {
        key = reader.GetDWord();
        index = reader.GetDWord();
        // The older keys carry a style number from 1 in the upper half and no line bit. 0x00030005
        // becomes 2 * 0x20000 + 5 = 0x40005, the same as CreateFlashKey(5, 2, false).
        if (m_legacy)
            key = ((key >> 16) - 1u) * 0x20000u + (key & 0xFFFFu);
    }
    if (std::uint64_t(colourCount) * 4 > reader.BytesLeft())
        return;
    std::vector<std::uint32_t> offsets(colourCount);
    for (auto& offset : offsets)
        offset = reader.GetDWord();
    // Maps a stored colour index to the colour read for it; null means that none was placed.
    std::vector<Colour*> places(colourCount, nullptr);
    const unsigned first = reader.GetPosition();
    for (std::uint32_t i = 0; i < colourCount && reader.BytesLeft() > 0; ++i) {
        const std::uint32_t at = reader.GetPosition() - first;
        auto colour = std::make_unique<Colour>();
        UT_String paletteName;
        if (m_legacy) {
            paletteName = ReadStringASCII(reader);
            colour->m_name = ReadStringASCII(reader);
            const char* text = reader.GetString();
            unsigned char id[8] = {};
            // Folds a text id of any length into 8 bytes by XOR. In "ABCDEFGHI" the ninth letter
            // meets the first: 0x41 ^ 0x49 = 0x08 in byte 0.
            for (std::size_t k = 0; text[k]; ++k)
                id[k % 8] ^= static_cast<unsigned char>(text[k]);
            std::uint64_t value = 0;
            for (int b = 7; b >= 0; --b)
                value = value << 8 | id[b];
            colour->m_colorId = std::int64_t(value);
        } else {
            unsigned char id[8];
            reader.GetNBytes(8, id);
            std::uint64_t value = 0;
            for (int b = 7; b >= 0; --b)
                value = value << 8 | id[b];
            colour->m_colorId = std::int64_t(value);
            colour->m_name = ReadUtf16Z(reader);
            paletteName = ReadUtf16Z(reader);
        }
        // A colour cut off by the end is dropped; those before it stay.
        if (reader.Overrun())
            break;
        colour->m_palette = GetPalette(paletteName);
        std::int64_t place = -1;
        // The offset table decides which index an entry has, not the reading order. With offsets
        // {24, 0} the entry at 0 gets index 1 and the one at 24 gets index 0.
        if (offsets[i] == at) {
            place = i;
        } else {
            for (std::uint32_t k = 0; k < colourCount; ++k)
                if (offsets[k] == at && !places[k]) {
                    place = k;
                    break;
                }
        }
        // An entry that no offset points to is skipped; its bytes are already consumed, so the
        // next one still starts in the right place.
        if (place < 0 || places[std::size_t(place)])
            continue;
        colour->m_index = std::int32_t(place);
        places[std::size_t(place)] = colour.get();
        m_colours.push_back(std::move(colour));
    }
    // Keys come last because they need the finished places. Indexes out of range or without a
    // colour are ignored, and a repeated key keeps its first colour.
    for (const auto& [key, index] : pairs) {
        if (index >= colourCount || !places[index] || m_keys.count(key))
            continue;
        m_keys[key] = places[index];
    }
}

// Calling this creates the table, after which Dump writes a tag even if it is empty and Read
// ignores incoming palette data.
flaPalette* flaQVData::GetPaletteInformation()
{
    if (!m_palette)
        m_palette = std::make_unique<flaPalette>();
    return m_palette.get();
}

void flaQVData::Dump(flaDump& writer) const
{
    if (!m_palette)
        return;
    // Tag code 731 << 6 with 0x3F in the low six bits, which announces a 32-bit length next, as
    // GetTag expects.
    writer.DataU16(0xB6FF);
    const unsigned lengthAt = writer.GetCurrentPosition();
    writer.DataU32(0);
    for (const char c : kIdentification)
        writer.DataU8(static_cast<unsigned char>(c));
    m_palette->Dump(writer);
    writer.FixLength32(lengthAt);
}

void flaQVData::Read(flaRead& reader)
{
    if (reader.BytesLeft() < 12)
        return;
    char id[12];
    reader.GetNBytes(12, id);
    if (std::memcmp(id, kIdentification, 12) != 0)
        return;
    if (reader.BytesLeft() <= 4)
        return;
    std::uint32_t chunk = 0;
    // High byte first, so that "PAL1" gives 0x50414C31 like the constant; GetDWord would give the
    // bytes reversed.
    for (int i = 0; i < 4; ++i)
        chunk = chunk << 8 | reader.GetByte();
    // Unknown chunks are ignored, and a table that already exists is not replaced or merged.
    if ((chunk != flaPalette::kChunkPAL1 && chunk != flaPalette::kChunkPALT) || m_palette)
        return;
    m_palette = std::make_unique<flaPalette>(chunk);
    m_palette->Read(reader);
}
