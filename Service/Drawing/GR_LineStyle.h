#pragma once

// GR_LineStyle: whether and how a stroke is drawn as a line.
//   0 not drawn (new stroke data), 1 not drawn, 2 not drawn but coloured,
//   3 one device pixel wide in its colour, 4 at its thickness in its colour.
// Thicknesses strictly between 0 and 1 are normalised: above 0.5 to 1, else
// to 0 with the type becoming 2. Colour id 0 means no colour on every type
// but 0 and is held as -1, as the stored form reads it back, so a style
// comes back from its stream equal to itself.

#include "Service/Color/CM_ColorId_t.h"

#include <cstdint>

class CPersistentStore;

class GR_LineStyle
{
public:
    enum LineType : std::uint8_t { eNone = 0, eType1 = 1, eColored = 2, eHairline = 3, eThick = 4 };

    // Type 0, colour id 0, thickness 1, flag set: the style of new stroke data.
    GR_LineStyle();
    // A negative thickness becomes 0.
    GR_LineStyle(LineType type, CM_ColorId_t const& colorId, float thickness, bool flag);

    LineType GetLineType() const { return m_type; }
    void SetLineType(LineType type)
    {
        m_type = type;
        NormaliseNoColour();
    }
    CM_ColorId_t const& GetColorID() const { return m_colorId; }
    void SetColorID(CM_ColorId_t const& id)
    {
        m_colorId = id;
        NormaliseNoColour();
    }
    // The thickness of a type-4 line; 0 for every other type.
    float GetThickness() const { return m_type == eThick ? m_thickness : 0.0f; }
    void SetThickness(float thickness);
    bool GetFlag() const { return m_flag; }
    void SetFlag(bool flag) { m_flag = flag; }

    // Types 0, 1 and 3 compare by type; 2 also by colour; 4 by colour,
    // thickness and flag.
    bool operator==(GR_LineStyle const& o) const;
    bool operator!=(GR_LineStyle const& o) const { return !(*this == o); }

    friend CPersistentStore& operator<<(CPersistentStore& store, GR_LineStyle const& style);
    friend CPersistentStore& operator>>(CPersistentStore& store, GR_LineStyle& style);

private:
    // Thicknesses strictly between 0 and 1.
    void NormaliseFraction();
    void NormaliseNoColour()
    {
        if (m_type != eNone && m_colorId == CM_ColorId_t(0))
            m_colorId = CM_ColorId_t(-1);
    }

    LineType m_type = eNone;
    float m_thickness = 1.0f;
    CM_ColorId_t m_colorId{0};
    bool m_flag = true;
};
