#pragma once

// GUT_BasePanelDlg: the base of every editing panel: a named widget with the
// panel life-cycle hooks and one guarded slot through which the panel's edit
// fields commit their value. Derived panels connect the "lostFocus()" and
// "returnPressed()" signals of each field to OnLineEditLostFocus() in
// FinishCreate, so leaving a field and pressing Return both commit it; a
// commit that itself moves the focus (a message box) is not run twice.

#include <QWidget>

class GUT_BasePanelDlg : public QWidget
{
    Q_OBJECT

public:
    GUT_BasePanelDlg(QWidget* parent, const char* name);

    // Called by the owner once the panel's form and children exist.
    virtual void FinishCreate() {}
    // Re-reads everything the panel shows from the model.
    virtual void Refresh() = 0;
    // Updates only what depends on the current frame.
    virtual void RefreshForFrameChange() {}
    // Commits the value of the field being edited.
    virtual void OnEditLostFocus() {}

public slots:
    void OnLineEditLostFocus();

private:
    bool m_inEditLostFocus = false;
};
