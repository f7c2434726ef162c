#pragma once

// The value objects behind the numeric text fields of the property panels.
// Each holds a number, reads what the user typed into a field (a number,
// optionally followed by a unit) and prints the number back for the field
// in the display unit. The panel sets the display unit and the show-unit
// switch from the user preferences, SetValue before it prints, and reads
// GetValue after InputValue.
//
// GUT_NumericalData, the shared mix-in, prints numbers with at most two
// decimals and no trailing zeros, and finds the unit text after a number.
// Every field refuses a number that is not finite or beyond 1e30 with
// E1102 and keeps its value.

#include "Service/UtilitiesSrv/UT_Angle.h"
#include "Service/UtilitiesSrv/UT_Coordinate.h"
#include "Service/UtilitiesSrv/UT_String.h"

class GUT_NumericalData
{
public:
    virtual ~GUT_NumericalData() = default;

    virtual void InputValue(const UT_String& text) = 0;
    virtual UT_String OutputValue(bool withUnit) const = 0;
    virtual UT_String GetUnitString() const = 0;

    void ShowUnit(bool show) { m_showUnit = show; }
    bool IsUnitShown() const { return m_showUnit; }

    // At most two decimals, trailing zeros dropped; the hundredths are
    // decided with 0.4999 rather than 0.5 (1.005 prints 1, 0.541 prints 0.55).
    UT_String FormatFloatValue(double x) const;
    // The text from the first blank or ASCII letter on, leading blanks
    // removed (trailing ones stay); empty when there is none. Always true.
    static bool GetUnitStringEntered(const UT_String& text, UT_String& unitText);

private:
    bool m_showUnit = false;
};

// A plain number; its unit only chooses the decimals: whole numbers for
// unit 0, up to two decimals otherwise. It never reads a unit.
class GUT_Number : public UT_Number, public GUT_NumericalData
{
public:
    void InputValue(const UT_String& text) override;
    // Ends with a blank; the argument is not used.
    UT_String OutputValue(bool withUnit) const override;
    UT_String GetUnitString() const override { return UT_String(); }
};

// An angle in degrees or radians. An unknown unit typed after the number is
// ignored, and the value stays as it was.
class GUT_Angle : public UT_Angle, public GUT_NumericalData
{
public:
    GUT_Angle();

    void InputValue(const UT_String& text) override;
    UT_String OutputValue(bool withUnit) const override;
    UT_String GetUnitString() const override;

    // Whether `text` names the unit: a text up to the name's length must be
    // its start ("D", "DE", "DEG"), a longer one must contain it ("DEGREES").
    bool IsUnit(UT_String& text, UT_Angle::Units unit) const;

private:
    UT_String m_unitTexts[UT_Angle::kUnitCount];
    UT_String m_upperNames[UT_Angle::kUnitCount];
};

// A length in centimetres, inches, world units or field units with a
// direction. A direction letter (E/W, N/S, F/B) is read only while it is
// the display unit; W, S and B negate. An unknown unit is refused with
// E1102 and the value stays as it was.
class GUT_Coordinate : public UT_Coordinate, public GUT_NumericalData
{
public:
    GUT_Coordinate();

    void InputValue(const UT_String& text) override;
    UT_String OutputValue(bool withUnit) const override;
    // "cm", "in" or "wu"; empty for the direction units.
    UT_String GetUnitString() const override;

    bool IsUnit(UT_String& text, UT_Coordinate::Units unit, bool& negate) const;

private:
    UT_String m_unitTexts[3];
    UT_String m_upperNames[3];
};
