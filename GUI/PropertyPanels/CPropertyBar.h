#pragma once

// CPropertyBar: the Properties panel. So far it follows the working document.

#include "GUI/Windows/GUT_PropertyPanel.h"

class CPropertyBar : public GUT_PropertyPanel
{
    Q_OBJECT

public:
    CPropertyBar(QWidget* parent, const char* name);
    void Refresh() override {}
    void SetWorkingDoc(QUI_DocumentInterface*) override {}
};
