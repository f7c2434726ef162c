#pragma once

// The program's own SWF tag (code 731): for every fill or line style of
// every shape, the palette colour it came from (its 64-bit id, its name and
// its palette's name), so an import maps styles onto existing colours.

#include "Service/UtilitiesSrv/UT_String.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class flaDump;
class flaRead;

class flaPalette
{
public:
    static constexpr std::uint32_t kChunkPAL1 = 0x50414C31; // "PAL1"
    static constexpr std::uint32_t kChunkPALT = 0x50414C54; // "PALT": 8-bit names, text ids

    struct Palette
    {
        UT_String m_name;
    };
    struct Colour
    {
        UT_String m_name;
        Palette* m_palette = nullptr;
        std::int64_t m_colorId = 0;
        std::int32_t m_index = 0;
    };
    // The read-only view the import gets.
    class ColourInfo
    {
    public:
        explicit ColourInfo(const Colour& colour) : m_colour(colour) {}
        const UT_String& GetName() const { return m_colour.m_name; }
        UT_String GetPaletteName() const { return m_colour.m_palette ? m_colour.m_palette->m_name : UT_String(); }
        std::int64_t GetColorId() const { return m_colour.m_colorId; }

    private:
        const Colour& m_colour;
    };

    flaPalette() = default;
    explicit flaPalette(std::uint32_t chunkId) : m_legacy(chunkId == kChunkPALT) {}

    // Character id in bits 0-15, bit 16 for a line style, the style index
    // from bit 17 up.
    static std::uint32_t CreateFlashKey(int characterId, int styleIndex, bool line);

    void AddColourIndex(std::uint32_t key, std::int64_t colorId, const UT_String& colourName,
                        const UT_String& paletteName);
    Palette* GetPalette(const UT_String& name);
    bool IsColourPresent(std::uint32_t key) const { return m_keys.count(key) != 0; }
    const Colour* GetColourInformation(std::uint32_t key) const;
    bool IsLegacy() const { return m_legacy; }
    std::size_t GetColourCount() const { return m_colours.size(); }
    std::size_t GetKeyCount() const { return m_keys.size(); }
    const std::map<std::uint32_t, Colour*>& Keys() const { return m_keys; }

    // The chunk from its identifier on.
    void Dump(flaDump& writer) const;
    // The chunk after its identifier; quietly ends on anything short or odd.
    void Read(flaRead& reader);

private:
    std::map<std::uint32_t, Colour*> m_keys;
    std::vector<std::unique_ptr<Colour>> m_colours;
    std::vector<std::unique_ptr<Palette>> m_palettes;
    bool m_legacy = false;
};

class flaQVData
{
public:
    static const char kIdentification[12];

    flaPalette* GetPaletteInformation();
    flaPalette* GetExistingPaletteInformation() const { return m_palette.get(); }
    // The tag, when there is palette information.
    void Dump(flaDump& writer) const;
    // The tag body at the reader's position, up to its limit.
    void Read(flaRead& reader);

private:
    std::unique_ptr<flaPalette> m_palette;
};
