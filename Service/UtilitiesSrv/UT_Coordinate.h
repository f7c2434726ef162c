#pragma once

// A length with the unit it was given in, read back in any unit. World
// units are the unit of drawing and scene coordinates (0.0024 inch); the
// three field units are those of the animation grid.

class UT_Coordinate
{
public:
    enum Units {
        eCentimeters = 0,
        eInches = 1,
        eWorldUnits = 2,
        eHorizontalFields = 3,
        eVerticalFields = 4,
        eDepthFields = 5
    };
    static constexpr int kUnitCount = 6;

    UT_Coordinate();
    virtual ~UT_Coordinate() = default;

    void SetValue(double value, Units unit);
    double GetValue(Units unit) const;
    void SetUnit(Units unit) { m_displayUnit = unit; }
    Units GetUnit() const { return m_displayUnit; }

private:
    double m_value = 0;
    Units m_displayUnit = eCentimeters;
    Units m_valueUnit = eCentimeters;
    double m_table[kUnitCount][kUnitCount];
};

// A plain number; its unit only tells panels how to show it.
class UT_Number
{
public:
    enum Units { eNone = 0, ePercent = 1, eFrames = 2 };

    virtual ~UT_Number() = default;

    void SetValue(double value) { m_value = value; }
    double GetValue() const { return m_value; }
    void SetUnit(Units unit) { m_displayUnit = unit; }
    Units GetUnit() const { return m_displayUnit; }

private:
    double m_value = 0;
    Units m_displayUnit = eNone;
};
