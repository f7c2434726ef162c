#pragma once

#include "Service/UtilitiesSrv/UT_Id.h"
#include "Service/UtilitiesSrv/UT_String.h"

// A named brush preset with its own identifier: minimum and maximum width,
// tip shape and smoothing.
class CPenStyle
{
public:
    // Tip shape and angle: 0 circle; 1-4 ellipse at 0, 90, 45, 135 degrees;
    // 5 square; 6-9 flat nib at 0, 90, 45, 135 degrees.
    enum PenStyleEnum
    {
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
    enum PenStyleTypeEnum { eTypeCircular = 0, eTypeFlatNib = 1, eTypeSquare = 2, eTypeOval = 3 };

    CPenStyle(unsigned minimum, unsigned maximum, unsigned smoothing, PenStyleEnum shape, UT_String const& name);
    virtual ~CPenStyle();

    UT_Id const& GetId() const { return m_id; }
    unsigned GetMinimum() const { return m_minimum; }
    unsigned GetMaximum() const { return m_maximum; }
    unsigned GetSmoothing() const { return m_smoothing; }
    PenStyleEnum GetShape() const { return m_shape; }
    UT_String const& GetName() const { return m_name; }

private:
    UT_Id m_id;
    unsigned m_minimum;
    unsigned m_maximum;
    unsigned m_smoothing;
    PenStyleEnum m_shape;
    UT_String m_name;
};
