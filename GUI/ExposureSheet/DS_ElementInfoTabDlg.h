#pragma once

// DS_ElementInfoTabDlg: the element and cell panel, drawn as the form
// "forms/DS_ElementInfoTabDlg.ui". So far it follows the working document.

#include "GUI/Windows/GUT_PropertyPanel.h"

class DS_ElementInfoTabDlg : public GUT_PropertyPanel
{
    Q_OBJECT

public:
    DS_ElementInfoTabDlg(QWidget* parent, const char* name);
    void Refresh() override {}
    void SetWorkingDoc(QUI_DocumentInterface*) override {}

    // Makes the form's class known to the widget factory.
    static void RegisterWidget();
};
