#pragma once

// CM_Palette: a named, ordered list of palette colours with an ordered list
// of palette styles. Every colour holds one version per style of its palette
// and no other (insertion, Clone and RemoveStyle keep it so), so switching
// the style changes every drawing that uses the palette. The palette owns
// its colours. Stored as type 122.

#include "Service/Color/CM_ColorMap.h"
#include "Service/Color/CM_StyleId.h"
#include "Service/Color/CM_StylizedColor.h"
#include "Service/Persistence/CPersistentObjBase.h"
#include "Service/UtilitiesSrv/UT_Id.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <algorithm>
#include <list>
#include <memory>
#include <vector>

class CM_BaseColorObj;
class CM_Rgba;

// One palette style: its number (its position, after any removal), the name
// shown to the user and its id.
class CM_PaletteType
{
public:
    // Number 0, no name, a new unique style id.
    CM_PaletteType() = default;
    CM_PaletteType(unsigned number, UT_String const& name, CM_StyleId const& styleId)
        : m_number(number)
        , m_name(name)
        , m_styleId(styleId)
    {}

    unsigned m_number = 0;
    UT_String m_name;
    CM_StyleId m_styleId;
};

class CM_Palette : public CPersistentObjBase
{
public:
    static constexpr unsigned short kTypeId = 122;

    using ColorList = std::vector<CM_BaseColorObj*>;
    using const_iterator = ColorList::const_iterator;

    // No name, a new id, no colours and no styles (a palette about to load).
    CM_Palette();
    // One style, number 0, named styleName.
    CM_Palette(UT_String const& name, UT_String const& styleName);
    CM_Palette(CM_Palette const&) = delete;
    CM_Palette& operator=(CM_Palette const&) = delete;
    // Deletes the colours.
    ~CM_Palette() override;

    void Store(CPersistentStore& store) const override;
    // Replaces the palette's styles and colours by the stored ones. A loaded
    // palette is visible whatever was stored.
    void Load(CPersistentStore& store) override;

    UT_String const& GetName() const { return m_name; }
    void SetName(UT_String const& name) { m_name = name; }
    UT_Id const& GetId() const { return m_id; }
    bool IsHidden() const { return m_hidden; }
    void SetHidden(bool hidden) { m_hidden = hidden; }

    // Styles. An id that no style has means the current style, except for
    // SetCurrentStyle, which then changes nothing.
    std::vector<CM_PaletteType> const& GetTypes() const { return m_types; }
    unsigned GetCurrentType() const { return m_currentType; }
    // The current style's id; the id 0 of a palette without styles.
    CM_StyleId GetCurrentStyleId() const;
    unsigned GetStyleNdx(CM_StyleId const& style) const;
    UT_String GetStyleName(CM_StyleId const& style) const;
    // Whether a style has exactly this name (case-sensitive).
    bool DoesStyleExist(UT_String const& name) const;
    void SetCurrentType(unsigned index) { m_currentType = index; }
    void SetCurrentStyle(CM_StyleId const& style);
    // Renames the current style.
    void SetStyleName(UT_String const& name);
    // A new current style whose values copy those of the current one.
    void Clone(UT_String const& styleName);
    // Drops the style and every colour's version of it (never a colour's
    // last one), renumbers the styles and keeps the current index in range.
    void RemoveStyle(CM_StyleId const& style);

    // Colours, in palette order.
    ColorList const& GetColorList() const { return m_colors; }
    const_iterator begin() const { return m_colors.begin(); }
    const_iterator end() const { return m_colors.end(); }
    std::size_t GetColorCount() const { return m_colors.size(); }
    // The colour's place, or end().
    const_iterator Find(CM_ColorId_t const& id) const;
    // Null when the palette has no colour of the id.
    CM_BaseColorObj* GetColor(CM_ColorId_t const& id) const;
    // Ids, in palette order, of the solid colours whose value in the style
    // equals the value; textures and gradients never match.
    std::list<CM_ColorId_t> GetColors(CM_StyleId const& style, CM_Rgba const& value) const;

    // Both take ownership and give the colour exactly the palette's styles:
    // a missing style gets a copy of the colour's first version, a style
    // that is not the palette's is dropped.
    void InsertColor(CM_BaseColorObj* color, const_iterator before);
    void AddColor(CM_BaseColorObj* color);
    // One new solid colour per value, named "Colour 1", "Colour 2"...
    void AddColors(std::vector<CM_Rgba> const& values);
    // The 120 default colours; the one template default colour (black).
    void InsertDefaultColor();
    void InsertTemplateDefaultColor();
    // Deletes the colour; nothing when the palette has none of the id.
    void RemoveColor(CM_ColorId_t const& id);
    // Moves a colour just before another one, or to the end when the other
    // is not in the palette.
    void Dropped(CM_ColorId_t const& moved, CM_ColorId_t const& before);
    // Takes over the source's styles and current style, and appends a copy
    // with a new id of each of its colours but the corrected ones.
    void Copy(CM_Palette const* source);
    // Palettes keep no modified state.
    void ClearModifiedFlag(bool) {}

    // Recolours this palette from the source through the function: colour i
    // of the source with colour i of this one, both in the source's current
    // style, skipping corrected colours of this palette.
    template <class F>
    void Tint(CM_Palette* source, F* func);

private:
    void Insert(CM_BaseColorObj* color, ColorList::iterator before);
    void DeleteColors();

    UT_String m_name;
    UT_Id m_id;
    bool m_hidden = false;
    ColorList m_colors;
    std::vector<CM_PaletteType> m_types;
    unsigned m_currentType = 0;
    CM_ColorMap m_colorMap;
    // Objects of other classes read in place of colours. They are no colours
    // of the palette, but live as long as it does: the stream may refer to
    // objects they own.
    std::vector<std::unique_ptr<CPersistentObjBase>> m_notColors;
};

template <class F>
void CM_Palette::Tint(CM_Palette* source, F* func)
{
    const CM_StyleId style = source->GetCurrentStyleId();
    const std::size_t n = std::min(source->m_colors.size(), m_colors.size());
    for (std::size_t i = 0; i < n; ++i) {
        CM_BaseColorObj* destination = m_colors[i];
        if (destination->IsCorrection())
            continue;
        (*func)(CM_StylizedColor(source->m_colors[i], style), CM_StylizedColor(destination, style));
    }
}
