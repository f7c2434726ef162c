/*
 * Turns typed field text into values and values back into field text. On input
 * GetUnitStringEntered splits off the unit text, IsUnit matches it against translated names,
 * UT_W2Float reads the number, and Refused is the last gate before SetValue. On output the value
 * is fetched in the display unit, printed with at most two decimals, and given its unit when both
 * ShowUnit and the caller ask for it. GUT_Number takes a shorter path without units.
 */
#include "GUI/Windows/Commands/GUT_NumericalData.h"

#include "Service/UtilitiesSrv/UT_FormatMessage.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"

#include <QCoreApplication>

#include <charconv>
#include <cmath>
#include <cstdint>

namespace {
UT_String Tr(const char* text)
{
    return UT_String(QCoreApplication::translate("QObject", text));
}

bool IsBlank(UT_Char c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

bool IsAsciiLetter(UT_Char c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// A typed number no drawing can hold ("inf", "nan", or so large that a
// change of unit or the single precision of the scene makes it infinite)
// is refused before it reaches the document.
constexpr double kLargestTyped = 1e30;

bool Refused(double value)
{
    if (std::isfinite(value) && std::fabs(value) <= kLargestTyped)
        return false;
    UT_WarningMessage(Tr("Unknown Format.\n[E1102]"));
    return true;
}

// The angle rule: the name cut to the text's length occurs in the text.
bool NamesUnit(const UT_String& upperText, const UT_String& upperName)
{
    // "D" cuts "DEG" to "D" and matches, "DEGREES" contains the whole "DEG", and "EG" fails
    // against "DE". An empty text would match any name, so InputValue calls IsUnit only with a
    // non-empty one.
    return upperText.find(upperName.substr(0, upperText.size())) != UT_String::npos;
}
} // namespace

UT_String GUT_NumericalData::FormatFloatValue(double x) const
{
    double r = (std::fabs(x) * 100.0 + 0.4999) / 100.0;
    if (x < 0)
        r = -r;
    // Whole parts beyond 64 bits (or not a number) print as they are.
    if (!(std::fabs(r) < 9.0e18))
        return UT_FormatMessage("%.0f", r);
    // 2.5 gives r = 2.504999, whole 2 and hundredths 50, so one decimal prints "2.5". For -0.001 r
    // is -0.005999 and both parts are 0, so the integer branch prints "0" and not "-0".
    const std::int64_t whole = static_cast<std::int64_t>(r);
    const std::int64_t hundredths = static_cast<std::int64_t>(100.0 * r - 100.0 * static_cast<double>(whole));
    // Printed as "%d", "%.1f" and "%.2f" print, straight into the text: the
    // panels refresh many fields at a time.
    char digits[32];
    // The buffer suffices: below 9.0e18 the longest text is a sign, 19 digits, a point and two
    // decimals, 23 characters.
    const std::to_chars_result end =
        hundredths == 0
            ? std::to_chars(digits, digits + sizeof digits, whole)
            : std::to_chars(digits, digits + sizeof digits, r, std::chars_format::fixed, hundredths % 10 == 0 ? 1 : 2);
    return UT_String(digits, end.ptr);
}

bool GUT_NumericalData::GetUnitStringEntered(const UT_String& text, UT_String& unitText)
{
    unitText.clear();
    std::size_t start = 0;
    // "12.5 cm" stops at the blank and "12.5cm" at the letter, both giving "cm". Other signs, such
    // as a degree mark, are passed over and do not start a unit.
    while (start < text.size() && !IsBlank(text[start]) && !IsAsciiLetter(text[start]))
        ++start;
    while (start < text.size() && IsBlank(text[start]))
        ++start;
    if (start < text.size())
        unitText = text.substr(start);
    return true;
}

void GUT_Number::InputValue(const UT_String& text)
{
    const double value = UT_W2Float(text);
    if (!Refused(value))
        SetValue(value);
}

UT_String GUT_Number::OutputValue(bool) const
{
    const double value = GetValue();
    if (GetUnit() == UT_Number::eNone)
        return UT_FormatMessage("%.0f ", value);
    const double a = std::fabs(value);
    // 2.999 has 300 hundredths, equal to its rounded whole 3 times 100, and prints "3 "; 2.504 has
    // 250, equal to 25 tenths, and prints "2.5 ".
    const double hundredths = std::trunc(100.0 * a + 0.5);
    if (std::trunc(a + 0.5) * 100.0 == hundredths)
        return UT_FormatMessage("%.0f ", value);
    if (std::trunc(10.0 * a + 0.5) * 10.0 == hundredths)
        return UT_FormatMessage("%.1f ", value);
    return UT_FormatMessage("%.2f ", value);
}

// The array order has to match the unit enumerators, which index it. The names are translated once
// here, so a translator installed later does not affect this object.
GUT_Angle::GUT_Angle()
    : m_unitTexts{Tr("deg"), Tr("rad")}
    , m_upperNames{m_unitTexts[0].upper(), m_unitTexts[1].upper()}
{}

bool GUT_Angle::IsUnit(UT_String& text, UT_Angle::Units unit) const
{
    if (unit != UT_Angle::eDegrees && unit != UT_Angle::eRadians)
        return false;
    return NamesUnit(text.upper(), m_upperNames[unit]);
}

void GUT_Angle::InputValue(const UT_String& text)
{
    UT_String unitText;
    GetUnitStringEntered(text, unitText);
    // A number alone is read in the display unit. A typed unit wins over it, so degrees can be
    // entered while radians are on display.
    UT_Angle::Units unit = GetUnit();
    if (!unitText.empty()) {
        if (IsUnit(unitText, UT_Angle::eDegrees))
            unit = UT_Angle::eDegrees;
        else if (IsUnit(unitText, UT_Angle::eRadians))
            unit = UT_Angle::eRadians;
        else
            return;
    }
    const double value = UT_W2Float(text);
    if (!Refused(value))
        SetValue(value, unit);
}

UT_String GUT_Angle::OutputValue(bool withUnit) const
{
    UT_String out = FormatFloatValue(GetValue(GetUnit()));
    if (IsUnitShown() && withUnit)
        out += u' ' + GetUnitString();
    return out;
}

UT_String GUT_Angle::GetUnitString() const
{
    return m_unitTexts[GetUnit()];
}

GUT_Coordinate::GUT_Coordinate()
    : m_unitTexts{Tr("cm"), Tr("in"), Tr("wu")}
    , m_upperNames{m_unitTexts[0].upper(), m_unitTexts[1].upper(), m_unitTexts[2].upper()}
{}

bool GUT_Coordinate::IsUnit(UT_String& text, UT_Coordinate::Units unit, bool& negate) const
{
    negate = false;
    const UT_String upper = text.upper();
    switch (unit) {
    case eCentimeters:
    case eInches: return NamesUnit(upper, m_upperNames[unit]);
    // The exact length keeps a lone "W" from naming world units and leaves it free to mean a
    // direction.
    case eWorldUnits: return upper.size() == 2 && upper.find(m_upperNames[unit]) != UT_String::npos;
    case eHorizontalFields:
    case eVerticalFields: {
        // The first letter is the positive direction and the second the negative one, so "W" sets
        // `negate`. Only the typed text is upper-cased, so a translation has to be in capitals.
        const UT_String name = unit == eHorizontalFields ? Tr("EW") : Tr("NS");
        if (upper.size() != 1 || name.find(upper[0]) == UT_String::npos)
            return false;
        negate = name.size() > 1 && upper[0] == name[1];
        return true;
    }
    case eDepthFields: {
        const UT_String name = Tr("FB");
        if (upper.empty() || upper.size() > 2 || name.find(upper[0]) == UT_String::npos)
            return false;
        if (upper.size() == 1)
            negate = name.size() > 1 && upper[0] == name[1];
        else if (name.size() == 4)
            negate = upper == name.substr(2).upper();
        return true;
    }
    }
    return false;
}

void GUT_Coordinate::InputValue(const UT_String& text)
{
    UT_String unitText;
    GetUnitStringEntered(text, unitText);
    UT_Coordinate::Units unit = GetUnit();
    double sign = 1.0;
    if (!unitText.empty()) {
        bool negate = false;
        bool found = false;
        for (UT_Coordinate::Units u : {eCentimeters, eInches, eWorldUnits})
            if (IsUnit(unitText, u, negate)) {
                unit = u;
                found = true;
                break;
            }
        // With horizontal fields on display, "5 W" fails the first three units, then matches here
        // with `negate` set, and a parsed 5 is stored as -5. With centimetres on display the same
        // text is refused.
        if (!found)
            for (UT_Coordinate::Units u : {eHorizontalFields, eVerticalFields, eDepthFields})
                if (GetUnit() == u && IsUnit(unitText, u, negate)) {
                    unit = u;
                    sign = negate ? -1.0 : 1.0;
                    found = true;
                    break;
                }
        if (!found) {
            UT_WarningMessage(Tr("Unknown Format.\n[E1102]"));
            return;
        }
    }
    const double value = UT_W2Float(text) * sign;
    if (!Refused(value))
        SetValue(value, unit);
}

UT_String GUT_Coordinate::OutputValue(bool withUnit) const
{
    double v = GetValue(GetUnit());
    if (!IsUnitShown() || !withUnit)
        return FormatFloatValue(v);
    switch (GetUnit()) {
    case eCentimeters:
    case eInches:
    case eWorldUnits: return FormatFloatValue(v) + u' ' + GetUnitString();
    default: break;
    }
    // Relies on the three field units being consecutive, in this order, from eHorizontalFields on.
    static const char* const letters[3][2] = {{"E", "W"}, {"N", "S"}, {"F", "B"}};
    const bool negative = v < 0;
    const UT_String letter = Tr(letters[GetUnit() - eHorizontalFields][negative ? 1 : 0]);
    // A tiny offset never reads as 0.
    if (v != 0 && v > -0.01 && v < 0.01)
        v = negative ? -0.01 : 0.01;
    // The letter carries the sign: -2.5 in horizontal fields prints "2.5 W", and -0.004, widened
    // to -0.01 above, prints "0.01 W".
    return FormatFloatValue(std::fabs(v)) + u' ' + letter;
}

UT_String GUT_Coordinate::GetUnitString() const
{
    const int unit = GetUnit();
    return unit >= 0 && unit < 3 ? m_unitTexts[unit] : UT_String();
}
