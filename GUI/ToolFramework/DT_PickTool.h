#pragma once

// DT_PickTool: the droppers of the drawing view. A click takes the colour
// of the zone or line under the pointer (a tinted colour gives the colour
// its tint is based on) and makes it the current pen's colour; the pen
// dropper takes a zone's pen widths, smoothing and kind instead. The
// drawing is picked at the exact pixel.

#include "GUI/ToolFramework/CDrawTool.h"

class DT_PickTool : public CDrawTool
{
public:
    DT_PickTool(DT_ToolContext& context, bool pen);

    void OnLButtonDown(PL_Keyboard::Flags flags, UT_Point const& point, float pressure) override;
    void OnLButtonUp(PL_Keyboard::Flags flags, UT_Point const& point) override;
    void ResetTool() override {}
    void Draw(CGraphicOps&) override {}
    RM_CursorManagerInterface::Cursor GetCursor(UT_Point const&) override
    {
        return RM_CursorManagerInterface::ePickColor;
    }
    bool LockedDrawingAware() const override { return true; }

    bool IsPenDropper() const { return m_pen; }

private:
    UT_Point m_point;
    bool m_pen;
};
