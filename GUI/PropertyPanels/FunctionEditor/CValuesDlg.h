#pragma once

// CValuesDlg: the fields of the key point the function-curve editor has
// selected: its frame and value and, for Bezier keys, the distance and angle
// of the left and the right handle. It shows the numbers the editor gives it
// and reports a committed field by ValuesChanged; it never changes the
// model. Return commits a field even unchanged and selects its text; leaving
// a field commits it only when its number changed; Escape puts back the last
// numbers shown or committed. Docked at the bottom its three groups stand
// side by side, docked at the side one above the other.

#include "GUI/Widgets/UI_MultipleDirectionWidgetInterface.h"

#include <array>

class GUT_LineEdit;
class QBoxLayout;
class QLabel;
class QLineEdit;

class CValuesDlg : public UI_MultipleDirectionWidgetInterface
{
    Q_OBJECT

public:
    enum enFields_t {
        eFieldFrame = 0,
        eFieldValue = 1,
        eFieldDist1 = 2,
        eFieldAngle1 = 3,
        eFieldDist2 = 4,
        eFieldAngle2 = 5,
    };

    explicit CValuesDlg(QWidget* parent);

    // Shows the value ("---" when none) and remembers it; emits nothing.
    void SetField(enFields_t field, double value, bool none);
    // The field's text as a number; 0 when it is not one ("---").
    double GetField(enFields_t field) const;
    void EnableField(enFields_t field, bool enable);
    // The four handle fields together.
    void EnableBezierFields(bool enable);
    QLineEdit* GetLineEdit(enFields_t field) const;

    void UpdateLayout() override;

signals:
    void ValuesChanged(CValuesDlg::enFields_t pField, double pValue);

public slots:
    void OnFrameReturnPressed();
    void OnValueReturnPressed();
    void OnDist1ReturnPressed();
    void OnAngle1ReturnPressed();
    void OnDist2ReturnPressed();
    void OnAngle2ReturnPressed();
    void OnFrameLostFocus();
    void OnValueLostFocus();
    void OnDist1LostFocus();
    void OnAngle1LostFocus();
    void OnDist2LostFocus();
    void OnAngle2LostFocus();

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    static constexpr int kFields = 6;
    void setField(enFields_t field);
    void ReturnPressed(enFields_t field);
    void LostFocus(enFields_t field);

    struct Shown
    {
        double number = 0;
        bool none = false;
    };
    std::array<Shown, kFields> m_shown{};
    std::array<GUT_LineEdit*, kFields> m_fields{};
    QLabel* m_title = nullptr;
    QLabel* m_xAxis = nullptr;
    QLabel* m_yAxis = nullptr;
    QLabel* m_left = nullptr;
    QLabel* m_right = nullptr;
    QLabel* m_dist1 = nullptr;
    QLabel* m_dist2 = nullptr;
    QLabel* m_angle1 = nullptr;
    QLabel* m_angle2 = nullptr;
    QBoxLayout* m_layout = nullptr;
};
