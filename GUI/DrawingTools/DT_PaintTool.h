#pragma once

// DT_BasePaintTool: fills the zone under the pointer with the current
// colour, or recolours the line there with the lines that follow its style;
// in unpaint mode it takes the colour away, or the line. Zones come from
// the paint-bucket fill, which closes gaps up to the gap setting; when it
// finds none, the frame of the page element under the pointer closes the
// zone. Solid colours and unpainting act on button-down; gradients and
// textures are placed by a drag and act on button-up. Shift+Alt paints
// every drawing of the current level.
//
// The static operations are shared with the paint-unpainted tool. The gap
// settings are rewritten before each fill; GUI thread only.

#include "GUI/ToolFramework/CDrawTool.h"
#include "Service/Canvas/CCanvasObj.h"
#include "Service/Geometry/GR_Matrix2x3.h"
#include "Service/Geometry/GR_Point2d.h"

class GR_Contour;
class GR_DrawingObj;
class GR_VectorStroke;

class DT_BasePaintTool : public CDrawTool
{
public:
    enum PaintTool : int { ePaint = 0, eUnpaint = 1 };

    // The drag line of a gradient or texture, with a square at each end.
    class RadiusCanvasObj : public CCanvasObj
    {
    public:
        RadiusCanvasObj(GR_Point2d const& start, GR_Point2d const& end)
            : m_start(start)
            , m_end(end)
        {}
        void Draw(CGraphicOps& ops) override;

    private:
        GR_Point2d m_start;
        GR_Point2d m_end;
    };

    DT_BasePaintTool(DT_ToolContext& context, PaintTool mode);
    ~DT_BasePaintTool() override;

    void OnLButtonDown(PL_Keyboard::Flags flags, UT_Point const& point, float pressure) override;
    void OnLButtonUp(PL_Keyboard::Flags flags, UT_Point const& point) override;
    void OnMouseMove(PL_Keyboard::Flags flags, UT_Point const* points, float const* pressures,
                     unsigned count) override;
    void ResetTool() override { m_dragging = false; }
    bool OnKeyDown(PL_Keyboard::Key, bool) override { return false; }
    void Draw(CGraphicOps&) override {}
    RM_CursorManagerInterface::Cursor GetCursor(UT_Point const&) override;

    // The paint action, on button-down or button-up.
    void OnLButtonUpIntern(PL_Keyboard::Flags flags, UT_Point const& point);

    PaintTool GetPaintMode() const { return m_mode; }
    bool IsDragging() const { return m_dragging; }

    // Picks under the down point of the drawing and paints what it finds,
    // the drag running from down to up.
    static void PaintRegionAt(DT_ToolContext& context, GR_DrawingObj& drawing, UT_Point const& down,
                              UT_Point const& up, PaintTool mode);
    // Paints the zone at a model point of the current drawing; the flag
    // turns gap closing off.
    static void PaintRegionAt(DT_ToolContext& context, GR_Point2d const& point, bool noGapClosing);
    static void PaintLineStyle(DT_ToolContext& context, GR_DrawingObj& drawing, GR_VectorStroke* stroke,
                               PaintTool mode);
    // The picked zone or none; start and end are the drag in model space.
    static void PaintContour(DT_ToolContext& context, GR_DrawingObj& drawing, GR_Contour* contour,
                             GR_Point2d const& start, GR_Point2d const& end, PaintTool mode);
    static GR_Matrix2x3 ComputeGradientMatrix(DT_ToolContext& context, GR_Contour const* zone,
                                              GR_Point2d const& start, GR_Point2d const& end);

    // Whether Shift+Alt paints every drawing of the level.
    static bool EveryDrawingEnabled();

    static bool m_forceNoAutogapClosing;
    static double m_minGapArea;
    static bool m_useLineThickness;
    static double m_epsilon;

private:
    void DrawDragLine(UT_Point const& to);

    bool m_dragging = false;
    PaintTool m_mode;
};

class DT_PaintTool : public DT_BasePaintTool
{
public:
    explicit DT_PaintTool(DT_ToolContext& context)
        : DT_BasePaintTool(context, ePaint)
    {}
    ~DT_PaintTool() override;
};

class DT_UnpaintTool : public DT_BasePaintTool
{
public:
    explicit DT_UnpaintTool(DT_ToolContext& context)
        : DT_BasePaintTool(context, eUnpaint)
    {}
    ~DT_UnpaintTool() override;
};
