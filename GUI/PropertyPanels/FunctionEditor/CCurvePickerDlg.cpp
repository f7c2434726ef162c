/*
 * Fills two combo boxes and keeps beside each a vector of enumeration values in the same order as
 * the items, so an item index becomes a value by plain lookup. Item and vector entry are added
 * together and cleared together, which is what keeps the two in step; an item added any other way
 * would shift the later ones. The picker tells the editor of a choice through CurveSelected, while
 * the type list leaves it to the editor to listen and look the index up.
 */
#include "GUI/PropertyPanels/FunctionEditor/CCurvePickerDlg.h"

#include <QCoreApplication>

namespace {

const char* CurveText(enSPFunctionType type)
{
    switch (type) {
    case eSPFctVScale: return "V-Scale";
    case eSPFctHScale: return "H-Scale";
    case eSPFctRotation: return "Rotation";
    case eSPFctSkewing: return "Skewing";
    case eSPFctVelocity: return "Velocity-based";
    case eSPFctFOV: return "FOV";
    case eSPFctMotionPath: return "Motion path";
    case eSPFctPivotPath: return "Pivot path";
    case eSPFctHPosition: return "H-Position";
    case eSPFctVPosition: return "V-Position";
    case eSPFctLength: return "Length";
    default: return "None";
    }
}

} // namespace

CCurvePickerDlg::CCurvePickerDlg(QWidget* parent, const char* name)
    : QComboBox(parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // activated is sent for a user's choice and not for setCurrentIndex, so SelectCurve can show a
    // curve without asking the editor to switch to it.
    connect(this, QOverload<int>::of(&QComboBox::activated), this, &CCurvePickerDlg::OnComboChanged);
}

CCurvePickerDlg::~CCurvePickerDlg() = default;

void CCurvePickerDlg::Append(enSPFunctionType type)
{
    addItem(QCoreApplication::translate("CCurvePickerDlg", CurveText(type)));
    m_types.push_back(type);
}

void CCurvePickerDlg::EnableCurvePicker(bool enable, enCurveSet set, bool proportionalScaling)
{
    // clear and addItem move the current index; the blocker holds back the signals of those moves
    // until the function returns.
    const QSignalBlocker quiet(this);
    clear();
    m_types.clear();
    enSPFunctionType chosen = eSPFctNone;
    switch (set) {
    case eCurveSetFOV:
        Append(eSPFctFOV);
        chosen = eSPFctFOV;
        break;
    case eCurveSetPeg:
    case eCurveSetLevel:
        Append(eSPFctMotionPath);
        if (set == eCurveSetPeg)
            Append(eSPFctPivotPath);
        Append(eSPFctVelocity);
        Append(eSPFctRotation);
        Append(eSPFctSkewing);
        Append(eSPFctHScale);
        // With proportional scaling the editor shows the horizontal scale for both directions, so
        // the vertical one is not offered.
        if (!proportionalScaling)
            Append(eSPFctVScale);
        chosen = eSPFctMotionPath;
        break;
    case eCurveSetBone:
        Append(eSPFctRotation);
        Append(eSPFctLength);
        Append(eSPFctHPosition);
        Append(eSPFctVPosition);
        chosen = eSPFctRotation;
        break;
    default: Append(eSPFctNone); break;
    }
    SelectCurve(chosen);
    setEnabled(enable);
}

void CCurvePickerDlg::SelectCurve(enSPFunctionType type)
{
    for (std::size_t i = 0; i < m_types.size(); ++i)
        if (m_types[i] == type) {
            setCurrentIndex(int(i));
            return;
        }
}

enSPFunctionType CCurvePickerDlg::GetCurve(int index) const
{
    // A combo box without a current item has index -1, which gives eSPFctNone here instead of a
    // read outside the vector.
    return index >= 0 && std::size_t(index) < m_types.size() ? m_types[std::size_t(index)] : eSPFctNone;
}

void CCurvePickerDlg::OnComboChanged(int index)
{
    emit CurveSelected(GetCurve(index));
}

CCurveTypeDlg::CCurveTypeDlg(enSPCurveType, QWidget* parent, const char* name)
    : QComboBox(parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
}

CCurveTypeDlg::~CCurveTypeDlg() = default;

void CCurveTypeDlg::EnableCurveType(bool enable, bool interpolation, bool spline, bool velocity)
{
    setEnabled(enable);
    clear();
    m_types.clear();
    auto append = [this](const char* text, enSPCurveType type) {
        addItem(QCoreApplication::translate("CCurveTypeDlg", text));
        m_types.push_back(type);
    };
    if (interpolation)
        append("Interpolation", eSPCurveInterpolation);
    if (spline)
        append("Spline", eSPCurveSpline);
    if (velocity)
        append("Velocity-based", eSPCurveVelocity);
}

void CCurveTypeDlg::SelectCurveType(enSPCurveType type)
{
    for (std::size_t i = 0; i < m_types.size(); ++i)
        if (m_types[i] == type) {
            setCurrentIndex(int(i));
            return;
        }
}

enSPCurveType CCurveTypeDlg::GetCurveType(int index) const
{
    // An index outside the list counts as a spline.
    return index >= 0 && std::size_t(index) < m_types.size() ? m_types[std::size_t(index)] : eSPCurveSpline;
}
