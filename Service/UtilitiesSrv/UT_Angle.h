#pragma once

// A value with the unit it was given in, read back in any unit.

class UT_Angle
{
public:
    enum Units { eDegrees = 0, eRadians = 1 };
    static constexpr int kUnitCount = 2;

    UT_Angle();
    virtual ~UT_Angle() = default;

    void SetValue(double value, Units unit);
    double GetValue(Units unit) const;
    void SetUnit(Units unit) { m_displayUnit = unit; }
    Units GetUnit() const { return m_displayUnit; }

private:
    double m_value = 0;
    Units m_displayUnit = eDegrees;
    Units m_valueUnit = eDegrees;
    double m_table[kUnitCount][kUnitCount];
};
