#pragma once

// DT_RectTool: the rectangle; CEllipseTool: the ellipse. The shape spans
// the button-down point and the pointer and shows as an overlay during the
// drag; Shift makes it a square or a circle, Option draws it about the
// button-down point, and pressing or releasing either reshapes it at once.
// On release the shape becomes one stroke in the pen's line style in a new
// layer on top of the drawing.
//
// CLineTool: one straight line per drag, Shift keeping it to multiples of
// 15 degrees; Option at button-down starts it where the last line ended.

#include "GUI/ToolFramework/CDrawTool.h"
#include "Service/Canvas/CCanvasObj.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_LineStyle.h"
#include "Service/Geometry/GR_BezierPath2d.h"

#include <memory>

class DT_RectTool : public CDrawTool
{
public:
    // The preview: the path (not owned) in a line style.
    class RectangleCanvasObj : public CCanvasObj
    {
    public:
        RectangleCanvasObj(GR_BezierPath2d const* path, GR_LineStyle const& style)
            : m_path(path)
            , m_style(style)
        {}
        void Draw(CGraphicOps& ops) override;

    private:
        GR_BezierPath2d const* m_path;
        GR_LineStyle m_style;
    };

    explicit DT_RectTool(DT_ToolContext& context);
    ~DT_RectTool() override;

    void OnLButtonDown(PL_Keyboard::Flags flags, UT_Point const& point, float pressure) override;
    void OnLButtonUp(PL_Keyboard::Flags flags, UT_Point const& point) override;
    void OnMouseMove(PL_Keyboard::Flags flags, UT_Point const* points, float const* pressures,
                     unsigned count) override;
    void ResetTool() override;
    bool OnKeyUp(PL_Keyboard::Key key) override;
    bool OnKeyDown(PL_Keyboard::Key key, bool autoRepeat) override;
    void Draw(CGraphicOps&) override {}
    RM_CursorManagerInterface::Cursor GetCursor(UT_Point const&) override;

    // The shape between the device corners, grown by offset model units.
    virtual void CalcBezierPath(UT_Point const& p1, UT_Point const& p2, float offset);
    virtual UT_String GetToolName() const;
    virtual GR_Layer::LayerType GetLayerType() const { return GR_Layer::LayerType(4); }

    // The rectangle grown by radius with rounded corners.
    void CalcBezierPathRoundRect(UT_Point const& p1, UT_Point const& p2, float radius);
    // Squares (Shift) and centres (Option) the corners as the keys held now
    // say, then orders them so that p1 has the larger coordinates.
    void FindTopLeftBottomRightPt(UT_Point& p1, UT_Point& p2) const;

    GR_BezierPath2d const* GetPath() const { return m_path.get(); }
    GR_LineStyle const& GetLineStyle() const { return m_lineStyle; }

protected:
    // The path's contents become the points, anchors where the flag says.
    void SetPath(std::vector<GR_Point2d> const& points, std::vector<bool> const& anchors);
    GR_Point2d Model(int x, int y) const;

    std::unique_ptr<GR_BezierPath2d> m_path;
    GR_LineStyle m_lineStyle;
    UT_Point m_start{0, 0};
    UT_Point m_current{0, 0};
    // Whether this drag began an overlay pass on the canvas, which a reset
    // ends.
    bool m_overlay = false;
};

class CEllipseTool : public DT_RectTool
{
public:
    using DT_RectTool::DT_RectTool;
    ~CEllipseTool() override;

    RM_CursorManagerInterface::Cursor GetCursor(UT_Point const&) override;
    void CalcBezierPath(UT_Point const& p1, UT_Point const& p2, float offset) override;
    UT_String GetToolName() const override;
    GR_Layer::LayerType GetLayerType() const override { return GR_Layer::LayerType(5); }
};

class CLineTool : public CDrawTool
{
public:
    class LineCanvasObj : public CCanvasObj
    {
    public:
        LineCanvasObj(UT_Point const& start, UT_Point const& end, GR_LineStyle const& style)
            : m_start(start)
            , m_end(end)
            , m_style(style)
        {}
        void Draw(CGraphicOps& ops) override;

    private:
        UT_Point m_start;
        UT_Point m_end;
        GR_LineStyle m_style;
    };

    explicit CLineTool(DT_ToolContext& context);
    ~CLineTool() override;

    void OnLButtonDown(PL_Keyboard::Flags flags, UT_Point const& point, float pressure) override;
    void OnLButtonUp(PL_Keyboard::Flags flags, UT_Point const& point) override;
    void OnMouseMove(PL_Keyboard::Flags flags, UT_Point const* points, float const* pressures,
                     unsigned count) override;
    void ResetTool() override;
    bool OnKeyUp(PL_Keyboard::Key key) override;
    bool OnKeyDown(PL_Keyboard::Key key, bool autoRepeat) override;
    void Draw(CGraphicOps&) override {}
    RM_CursorManagerInterface::Cursor GetCursor(UT_Point const&) override
    {
        return RM_CursorManagerInterface::eLine;
    }

    UT_Point const& GetStart() const { return m_start; }
    UT_Point const& GetEnd() const { return m_end; }

private:
    GR_BezierPath2d m_path;
    GR_LineStyle m_lineStyle;
    UT_Point m_start{0, 0};
    UT_Point m_end{0, 0};
    bool m_firstLine = true;
    bool m_drawing = false;
    bool m_overlay = false;
    // Where the last line ended in the drawing: a chained line starts there
    // even when the view was panned or zoomed in between.
    GR_Point2d m_lastEnd;
    bool m_chained = false;
};
