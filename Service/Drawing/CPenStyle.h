#pragma once

// CPenStyle: a named brush preset: the width range a brush stroke takes
// between light and full pressure, the brush shape, a palette colour, a
// smoothness and whether tablet pressure applies. Stored with type id 200.

#include "Service/Persistence/CPersistentObjBase.h"
#include "Service/UtilitiesSrv/UT_Id.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <cstdint>
#include <list>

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
