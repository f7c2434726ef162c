#pragma once

// DS_ButtonBar: the exposure-sheet window's tool bar. So far empty.

#include "GUI/Windows/GUT_ToolBar.h"

class DS_ButtonBar : public GUT_ToolBar
{
public:
    using GUT_ToolBar::GUT_ToolBar;
};
