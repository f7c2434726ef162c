#pragma once

// IM_ColorPalette: the palette an import fills with the colours it meets.
// It makes the palette (or wraps one the project has), numbers the colours
// it adds, remembers which source colour or named gradient became which
// palette colour so each is added once, tells the palette list's observers
// of the palette once it holds a colour, and makes the undo entry that
// removes it. An owned palette left empty is removed again.
//
// IM_CMYK is a source colour in CMYK with its plain conversion to RGBA.

#include "Service/Color/CM_GradientData.h"
#include "Service/Color/CM_StylizedColor.h"
#include "Service/Color/Values/CM_Rgba.h"
#include "Service/Geometry/GR_Color.h"
#include "Service/UtilitiesSrv/UT_SharedPtr.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <vector>

class BM_Bitmap;
class CM_Palette;
class CM_PaletteList;
class GR_Matrix2x3;
class UT_ComplexCommand;
class UT_UndoRedoManager;

class IM_CMYK
{
public:
    IM_CMYK(unsigned char cyan, unsigned char magenta, unsigned char yellow, unsigned char black);
    IM_CMYK(IM_CMYK const&) = default;
    virtual ~IM_CMYK() = default;

    friend bool operator==(IM_CMYK const& a, IM_CMYK const& b)
    {
        return a.m_cyan == b.m_cyan && a.m_magenta == b.m_magenta && a.m_yellow == b.m_yellow && a.m_black == b.m_black;
    }

    // Red in the low byte, then green, blue and alpha 255.
    std::uint32_t CmykToRgba() const;

    unsigned char m_cyan, m_magenta, m_yellow, m_black;
};

// One source colour and the palette colour made for it.
class IM_ColorContainer
{
public:
    IM_ColorContainer(std::unique_ptr<IM_CMYK> cmyk, CM_Rgba const& rgba, UT_SharedPtr<GR_Color> color,
                      UT_String name);
    virtual ~IM_ColorContainer() = default;

    std::unique_ptr<IM_CMYK> m_cmyk;
    CM_Rgba m_rgba;
    UT_SharedPtr<GR_Color> m_color;
    UT_String m_name;
};

// A gradient read from a file, waiting to become a palette colour.
class IM_GradientContainer
{
public:
    int m_colorType = 1;
    std::vector<CM_GradientData> m_markers;
};

class IM_ColorPalette
{
public:
    // Kinds of palette-list notice this palette sends.
    static constexpr int kAnnounced = 8;
    static constexpr int kRemoving = 9;
    static constexpr int kRemoved = 10;
    // Gradients keep at most this many stops.
    static constexpr std::size_t kMaxGradientStops = 8;

    // With `existing`, wraps it and maps its plain colours; otherwise makes a
    // new palette (unannounced) named after `name`, made unique.
    IM_ColorPalette(UT_String const& name, CM_PaletteList* list, UT_UndoRedoManager* undo, CM_Palette* existing);
    IM_ColorPalette(IM_ColorPalette const&) = delete;
    IM_ColorPalette& operator=(IM_ColorPalette const&) = delete;
    // Removes an owned palette that holds no colour.
    virtual ~IM_ColorPalette();

    CM_Palette* GetPalette() const { return m_palette; }
    CM_PaletteList* GetPaletteList() const { return m_list; }
    bool IsAnnounced() const { return m_announced; }
    bool OwnsPalette() const { return m_ownsPalette; }
    CM_ColorId_t const& GetLastColorId() const { return m_lastColorId; }
    std::list<std::unique_ptr<IM_ColorContainer>> const& GetColorMap() const { return m_colorMap; }

    void SetIsHidden(bool hidden);

    bool IsInMap(CM_Rgba const* rgba) const;
    UT_SharedPtr<GR_Color> GetSmartPtrFromMap(CM_Rgba const* rgba) const;
    bool IsInMap(IM_CMYK const* cmyk) const;
    UT_SharedPtr<GR_Color> GetSmartPtrFromMap(IM_CMYK const* cmyk) const;
    // A solid colour for the source colour (the RGBA, else the CMYK
    // converted); an empty name takes the next number. False without either.
    bool InsertIntoMapAndPalette(UT_String const& name, IM_CMYK const* cmyk, CM_Rgba const* rgba);

    bool IsGradientInMap(UT_String const& name) const;
    // Takes the container; stops past the eighth are dropped.
    void InsertIntoGradMap(UT_String const& name, IM_GradientContainer* gradient);
    // The named gradient as a palette colour, placed by the matrix.
    bool InsertGradientIntoPalette(GR_Matrix2x3 const& matrix, UT_String const& name, UT_SharedPtr<GR_Color>& out);

    // A numbered solid colour; id and keepId go to the colour (keepId makes
    // the id the colour's own). No colour object without a palette.
    CM_StylizedColor InsertIntoPalette(CM_Rgba const* rgba, long long id, bool keepId);
    // A numbered texture colour that takes the bitmap.
    CM_StylizedColor InsertTextureIntoPalette(BM_Bitmap* bitmap);

    // Tells the observers once the palette holds a colour; true when it did now.
    bool UpdatePaletteList();
    // The entry that removes the palette again: into the command, or the
    // undo manager as "Remove Palette".
    void AddUndoCommand(UT_ComplexCommand* command);
    // Removes an owned palette from the list; the object then holds none.
    void DeletePalette();
    bool CopyPaletteToList();

private:
    UT_String NextName();
    void Notify(int kind) const;

    CM_ColorId_t m_lastColorId;
    UT_String m_name;
    std::list<std::unique_ptr<IM_ColorContainer>> m_colorMap;
    std::map<UT_String, std::unique_ptr<IM_GradientContainer>> m_gradientMap;
    bool m_ownsPalette = true;
    CM_Palette* m_palette = nullptr;
    CM_ColorId_t m_paletteId;
    int m_nameCounter = 1;
    CM_PaletteList* m_list;
    UT_UndoRedoManager* m_undo;
    bool m_announced = false;
};
