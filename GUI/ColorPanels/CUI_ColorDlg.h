#pragma once

// The colour panel ("forms/CUI_PaletteEditor.ui"). So far it follows the
// working document.

#include "GUI/Windows/GUT_PropertyPanel.h"

class CUI_ColorDlg : public GUT_PropertyPanel
{
    Q_OBJECT

public:
    CUI_ColorDlg(QWidget* parent, const char* name);
    void Refresh() override {}
    void SetWorkingDoc(QUI_DocumentInterface*) override {}
    static void RegisterWidget();
};
