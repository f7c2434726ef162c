#pragma once

// CPenStyle: a named brush preset: the width range a brush stroke takes
// between light and full pressure, the brush shape, a palette colour, a
// smoothness and whether tablet pressure applies. Stored with type id 200.

#include "Service/Persistence/CPersistentObjBase.h"
#include "Service/UtilitiesSrv/UT_Id.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <cstdint>
#include <list>
#include <vector>

class GR_LineStyle;

class CPenStyle : public CPersistentObjBase
{
public:
    // Keys of the brush-shape catalogue of the drawing tools: tip shape and
    // angle. 0 circle; 1-4 ellipse at 0, 90, 45, 135 degrees; 5 square;
    // 6-9 flat nib at 0, 90, 45, 135 degrees. Stored as read, never checked.
    enum PenStyleEnum : std::int32_t {
        ePenCircle = 0,
        ePenOval0 = 1,
        ePenOval90 = 2,
        ePenOval45 = 3,
        ePenOval135 = 4,
        ePenSquare = 5,
        ePenNib0 = 6,
        ePenNib90 = 7,
        ePenNib45 = 8,
        ePenNib135 = 9,
    };
    // Tip types of the shape catalogue.
    enum PenStyleTypeEnum : std::int32_t { eTypeCircular = 0, eTypeFlatNib = 1, eTypeSquare = 2, eTypeOval = 3 };

    static constexpr std::uint32_t PRESSURE_MAX = 1000;

    CPenStyle();
    CPenStyle(unsigned minimum, unsigned maximum, unsigned smoothing, PenStyleEnum shape, const UT_String& name);
    CPenStyle(const CPenStyle&) = default;
    CPenStyle& operator=(const CPenStyle&) = default;
    ~CPenStyle() override = default;

    // The five pens a new project starts with, "Pen 1" to "Pen 5" (translated).
    static std::list<CPenStyle> DefaultPenStyleList();

    void Load(CPersistentStore& store) override;
    void Store(CPersistentStore& store) const override;

    // The minimum width, or the maximum width when tablet pressure does not
    // apply (the stroke is then drawn at one width).
    std::uint32_t GetEffectiveMinimum() const { return m_applyTabletPressure ? m_minimum : m_maximum; }

    // The line a stroke drawn with the pen gets: type 4 at the maximum width
    // in the pen's colour, or type 2 of thickness 1 when that width is 0.
    GR_LineStyle GetLineStyle() const;

    // Effective minimum, maximum, name, shape and smoothness; not the colour.
    bool operator==(const CPenStyle& o) const;

    // Callers assign the fields directly (editor, commands, pen manager).
    std::uint32_t m_minimum = 3;
    std::uint32_t m_maximum = 12;
    UT_String m_name = UT_String("Pen");
    PenStyleEnum m_shape = PenStyleEnum(0);
    UT_Id m_colorId = UT_Id(-1);
    bool m_applyTabletPressure = true; // not stored
    std::uint32_t m_smoothness = 2;
};

// Writer order: minimum, maximum, shape, colour id, name, smoothness.
CPersistentStore& operator<<(CPersistentStore& store, const CPenStyle& pen);
CPersistentStore& operator>>(CPersistentStore& store, CPenStyle& pen);

// CPenStyleList: the ordered pen styles of a project, owned by the list.
// Stored with type id 201: a 32-bit count, then each pen's own form.
class CPenStyleList : public CPersistentObjBase
{
public:
    using const_iterator = std::vector<CPenStyle*>::const_iterator;

    CPenStyleList();
    CPenStyleList(const CPenStyleList&) = delete;
    CPenStyleList& operator=(const CPenStyleList&) = delete;
    ~CPenStyleList() override;

    unsigned Size() const { return unsigned(m_pens.size()); }
    const_iterator Begin() const { return m_pens.begin(); }
    const_iterator End() const { return m_pens.end(); }
    CPenStyle* At(unsigned index) const { return index < m_pens.size() ? m_pens[index] : nullptr; }

    // A default pen with those five fields, inserted before index (Size()
    // appends; a larger index appends too).
    void AddStyle(unsigned minWidth, unsigned maxWidth, unsigned smoothness, CPenStyle::PenStyleEnum shape,
                  const UT_String& name, unsigned index);
    // The pen's effective minimum width, maximum width, smoothness, shape and
    // name; its colour and pressure flag are not carried over.
    void AddPen(const CPenStyle& pen, unsigned index);
    // Nothing for an index past the end.
    void RemovePen(unsigned index);
    // The first equal pen, or End().
    const_iterator Find(const CPenStyle& pen) const;
    bool CheckNameExist(const UT_String& name) const;
    // Appends the product's default pens (from the core configuration).
    void CreateDefaultPenStyles();
    void ClearModifiedFlag(bool) {}

    // Reading appends to what the list holds.
    void Load(CPersistentStore& store) override;
    void Store(CPersistentStore& store) const override;

private:
    std::vector<CPenStyle*> m_pens;
};
