#pragma once

// The two drop-down lists of the function editor: the curve picker lists
// the functions the current element can animate, the curve-type selector
// the kinds of curve the edited function may take. Each maps its items to
// enumeration values; the controller fills them and selects the current one.

#include "Service/Functions/CFunctionAdapter.h"
#include "Service/Scene/SP_FunctionKinds.h"

#include <QComboBox>

#include <vector>

class CCurvePickerDlg : public QComboBox
{
    Q_OBJECT

public:
    enum enCurveSet : int {
        eCurveSetNone = 0,
        eCurveSetFOV = 1,
        eCurveSetPeg = 2,
        eCurveSetLevel = 3,
        eCurveSetBone = 4,
    };

    CCurvePickerDlg(QWidget* parent, const char* name);
    ~CCurvePickerDlg() override;

    // Refills the list with the set's items, its default item current.
    void EnableCurvePicker(bool enable, enCurveSet set, bool proportionalScaling);
    // The first item of that type becomes current; none, nothing changes.
    void SelectCurve(enSPFunctionType type);
    enSPFunctionType GetCurve(int index) const;

signals:
    void CurveSelected(enSPFunctionType type);

public slots:
    void OnComboChanged(int index);

private:
    void Append(enSPFunctionType type);

    std::vector<enSPFunctionType> m_types;
};

class CCurveTypeDlg : public QComboBox
{
    Q_OBJECT

public:
    CCurveTypeDlg(enSPCurveType type, QWidget* parent, const char* name);
    ~CCurveTypeDlg() override;

    void EnableCurveType(bool enable, bool interpolation, bool spline, bool velocity);
    void SelectCurveType(enSPCurveType type);
    enSPCurveType GetCurveType(int index) const;

private:
    std::vector<enSPCurveType> m_types;
};
