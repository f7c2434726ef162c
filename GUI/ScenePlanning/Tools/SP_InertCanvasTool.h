#pragma once

// SP_InertCanvasTool: the tool held under an id whose tool is not built
// yet; its own operations do nothing and the rest keep the base's answers.

#include "GUI/ScenePlanning/Tools/SP_CanvasTool.h"

class SP_InertCanvasTool : public SP_CanvasTool
{
public:
    void OnLButtonDown(SP_ToolContext&, PL_Keyboard::Flags, UT_Point const&, float) override {}
    void OnLButtonUp(SP_ToolContext&, PL_Keyboard::Flags, UT_Point const&) override {}
    void OnMouseMove(SP_ToolContext&, PL_Keyboard::Flags, UT_Point const*, float const*, unsigned) override {}
    void OnLButtonDblClk(SP_ToolContext&, PL_Keyboard::Flags, UT_Point const&) override {}
    void OnRButtonUp(SP_ToolContext&, PL_Keyboard::Flags, UT_Point const&) override {}
    bool OnKeyDown(SP_ToolContext&, PL_Keyboard::Key, bool) override { return false; }
    bool InInteractiveMode() override { return false; }
    void ResetTool(SP_ToolContext&) override {}
};
