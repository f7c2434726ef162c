#pragma once

// DT_BrushTool: what the brush and the eraser share. It records a drag with
// a freehand recorder and paints it live into the drawing view, at most one
// flush to the screen every 35 ms; on release it renders the recorded stroke
// into the vector context's 2048 x 2048 one-bit canvas at a scale that uses
// the canvas well, traces the bitmap back into closed outlines and maps them
// to model strokes.
//
// CFreehandTool is the brush: its outlines become one new layer on top of
// the current drawing, one undo step "Brush Tool" (or "Create Drawing").

#include "GUI/ToolFramework/CDrawTool.h"
#include "GUI/ToolFramework/DT_FreehandRecorder.h"
#include "Service/Bitmap/BM_PixelMap.h"
#include "Service/Canvas/VS_Matrix.h"
#include "Service/Canvas/VS_RGBA.h"

#include <QElapsedTimer>

#include <functional>
#include <memory>
#include <vector>

class GR_StrokeData;
class VS_Canvas;

class DT_BrushTool : public CDrawTool
{
public:
    explicit DT_BrushTool(DT_ToolContext& context);
    ~DT_BrushTool() override;

    void OnLButtonDown(PL_Keyboard::Flags flags, UT_Point const& point, float pressure) override;
    void OnLButtonUp(PL_Keyboard::Flags flags, UT_Point const& point) override;
    void OnMouseMove(PL_Keyboard::Flags flags, UT_Point const* points, float const* pressures,
                     unsigned count) override;
    void ResetTool() override;
    void ActivateTool() override {}
    // The live stroke is painted during the moves.
    void Draw(CGraphicOps&) override {}
    // Every pointer sample counts.
    bool toolNeedsCoalescing() const override { return false; }

    void SetColor(VS_RGBA const& color) { m_color = color; }
    VS_RGBA GetColor() const { return m_color; }
    // Appends the outlines of the recorded stroke in model coordinates;
    // false without a vector context, a recorder or a canvas bitmap.
    bool Vectorize(std::vector<GR_StrokeData*>& out, double tolerance, bool smoothPressure);
    DT_FreehandRecorder const* GetRecorder() const { return m_recorder.get(); }

    // Maps a device rectangle into the vectorisation canvas, each axis up to
    // three times magnified or reduced by a whole divisor; the rectangle
    // moves to the origin.
    static void CalculateTransformationMatrix(UT_Rect& rect, VS_Matrix& toBitmap, VS_Matrix& fromBitmap);
    // Smooths and fits the traced outlines (in bitmap pixels) and maps them
    // to model space; traced is emptied into out.
    static void ProcessVectorizedStrokes(std::vector<GR_StrokeData*>& out, std::vector<GR_StrokeData*>& traced,
                                         VS_Matrix const& fromBitmap, CGraphicOps const& ops, double smoothing);
    static std::unique_ptr<CGraphicOps> GetAppropriatelyScaledGraphicOps(VS_Canvas& canvas, CGraphicOps const& ops,
                                                                         VS_Matrix const& toBitmap);
    // Whether live drawing repaints everything at each move.
    static bool FullRedrawMode();

protected:
    std::unique_ptr<DT_FreehandRecorder> m_recorder;
    VS_RGBA m_color{0, 0, 0, 255};
    std::unique_ptr<BM_PixelMap<BM_Pixel2>> m_workMap;
    PL_Keyboard::Flags m_downFlags{0};
    UT_Point m_downPoint{0, 0};
    float m_downPressure = 1.0f;
    bool m_pendingClick = false;

    // When the last live redraw was flushed (ms on the clock), shared by
    // all brush tools; none yet: -1.
    static qint64 s_lastRefresh;

public:
    // The clock of the live redraws, in milliseconds; a test sets its own.
    using Clock = std::function<qint64()>;
    static void SetClock(Clock clock);
};

class CFreehandTool : public DT_BrushTool
{
public:
    explicit CFreehandTool(DT_ToolContext& context);
    ~CFreehandTool() override;

    void OnLButtonDown(PL_Keyboard::Flags flags, UT_Point const& point, float pressure) override;
    void OnLButtonUp(PL_Keyboard::Flags flags, UT_Point const& point) override;
    RM_CursorManagerInterface::Cursor GetCursor(UT_Point const&) override;
};
