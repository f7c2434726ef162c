#pragma once

// C1DValuesDlg: the frame and value fields of the one-dimensional editor of
// motion and pivot paths. It shows the numbers the editor gives it and
// reports a committed field by ValuesChanged; it never changes the model.
// Return commits a field even unchanged; leaving a field commits it only
// when its number changed; Escape puts back the last numbers shown or
// committed.

#include "GUI/Widgets/UI_MultipleDirectionWidgetInterface.h"

class GUT_LineEdit;
class QLineEdit;

class C1DValuesDlg : public UI_MultipleDirectionWidgetInterface
{
    Q_OBJECT

public:
    enum enFields_t { eFieldFrame = 0, eFieldValue = 1 };
    // The decimals every value field keeps.
    static constexpr int _iDecimals = 4;

    explicit C1DValuesDlg(QWidget* parent);

    // Shows the value ("---" when none) and remembers it; emits nothing.
    void SetField(enFields_t field, double value, bool none);
    // The field's text as a number; 0 when it is not one.
    double GetField(enFields_t field) const;
    void EnableField(enFields_t field, bool enable);
    QLineEdit* GetLineEdit(enFields_t field) const;

    // The grid does not depend on the direction.
    void UpdateLayout() override {}

signals:
    void ValuesChanged(C1DValuesDlg::enFields_t pField, double pValue);

public slots:
    void OnFrameReturnPressed();
    void OnValueReturnPressed();
    void OnFrameLostFocus();
    void OnValueLostFocus();

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void Commit(enFields_t field);
    GUT_LineEdit* Field(enFields_t field) const { return field == eFieldFrame ? m_frame : m_value; }

    GUT_LineEdit* m_frame = nullptr;
    GUT_LineEdit* m_value = nullptr;
    double m_frameNumber = 0;
    bool m_frameNone = false;
    double m_valueNumber = 0;
    bool m_valueNone = false;
};
