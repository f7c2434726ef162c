/*
 * Runs a panel's commit hook under a flag, so a call arriving while the hook still runs returns at
 * once.
 */
#include "GUI/Windows/GUT_BasePanelDlg.h"

GUT_BasePanelDlg::GUT_BasePanelDlg(QWidget* parent, const char* name)
    : QWidget(parent)
{
    if (name)
        setObjectName(QString::fromUtf8(name));
}

void GUT_BasePanelDlg::OnLineEditLostFocus()
{
    if (m_inEditLostFocus)
        return;
    m_inEditLostFocus = true;
    OnEditLostFocus();
    m_inEditLostFocus = false;
}
