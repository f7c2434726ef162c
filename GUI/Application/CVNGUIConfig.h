#pragma once

// CVNGUIConfig: the product's GUI configuration: the base defaults, then the
// product's own entries, and the order of the windows and tool-bars menus.

#include "GUI/Windows/Commands/GUT_ConfigGUI.h"

class CVNGUIConfig : public GUT_ConfigGUI
{
public:
    void Init(BoolMap& bools, IntMap& ints, StringMap& strings) override;
    // Both append and never clear.
    void GetWindowsMenuOrder(std::list<int>& order) override;
    void GetToolBarsMenuOrder(std::list<UT_String>& order) override;
};
