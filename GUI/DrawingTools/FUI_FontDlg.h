#pragma once

// FUI_FontDlg: the text panel, drawn as the form "forms/FUI_FontDlgForm.ui".
// So far a panel the shell shows.

#include "GUI/Windows/GUT_BasePanelDlg.h"

class FUI_FontDlg : public GUT_BasePanelDlg
{
    Q_OBJECT

public:
    FUI_FontDlg(QWidget* parent, const char* name);
    void Refresh() override {}
    static void RegisterWidget();
};
