#pragma once

// SP_CanvasSelectTool: the tool of id 1. A click picks the object under the
// mouse, nearby objects included, and selects it.

#include "GUI/ScenePlanning/Tools/SP_CanvasTool.h"

class SP_CanvasSelectTool : public SP_CanvasTool
{
public:
    void OnLButtonDown(SP_ToolContext& context, PL_Keyboard::Flags flags, UT_Point const& point,
                       float pressure) override;
    void OnLButtonUp(SP_ToolContext&, PL_Keyboard::Flags, UT_Point const&) override {}
    void OnMouseMove(SP_ToolContext&, PL_Keyboard::Flags, UT_Point const*, float const*, unsigned) override {}
    void OnLButtonDblClk(SP_ToolContext&, PL_Keyboard::Flags, UT_Point const&) override {}
    void OnRButtonUp(SP_ToolContext&, PL_Keyboard::Flags, UT_Point const&) override {}
    bool OnKeyDown(SP_ToolContext&, PL_Keyboard::Key, bool) override { return false; }
    bool InInteractiveMode() override { return false; }
    void ResetTool(SP_ToolContext&) override {}
    void SetSelectedGhostSpline(AS_DopeSheetLevelObj*, AS_BaseLevelElement* element) override
    {
        m_ghostElement = element;
    }

private:
    AS_BaseLevelElement* m_ghostElement = nullptr;
};
