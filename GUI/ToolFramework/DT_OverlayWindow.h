#pragma once

// DT_OverlayWindow: the drawing tools' rubber-band feedback over a canvas
// view's widget: the selection rectangle, the lasso path and the text
// caret. This platform has no transparent native windows to lay over the
// widget, so every drawing goes into the view's canvas through the canvas
// builder of the graphic ops: the canvas's saved overlay picture is
// restored, or its objects are redrawn, and the feedback is drawn on top.
// Erasing a rectangle is left to the next restore.

#include <QObject>

#include <vector>

class CCanvas;
class CGraphicOps;
class QWidget;
struct UT_Point;

class DT_OverlayWindow : public QObject
{
    Q_OBJECT

public:
    DT_OverlayWindow(QWidget* widget, CCanvas* canvas);
    ~DT_OverlayWindow() override;
    DT_OverlayWindow(DT_OverlayWindow const&) = delete;
    DT_OverlayWindow& operator=(DT_OverlayWindow const&) = delete;

    // A native overlay window does not exist here; both leave the overlay
    // drawing through the canvas.
    void CreateOverlayWindow();
    void DestroyOverlayWindow();
    // Hides the cursor widget, when there is one.
    void Clear();

    // The selection rectangle between two device corners.
    void DrawSelectRect(CGraphicOps const& ops, int x1, int y1, int x2, int y2, bool flush);
    void EraseSelectRect(CGraphicOps const& ops, int x1, int y1, int x2, int y2, bool flush);
    // The lasso through device points, the last newSegments segments new.
    void DrawLassoPath(CGraphicOps const& ops, std::vector<UT_Point> const& points, int newSegments, bool flush);
    // The text caret, a line between two device points.
    void DrawTextCursor(CGraphicOps const& ops, UT_Point const& from, UT_Point const& to);
    void EraseTextCursor(CGraphicOps const& ops, UT_Point const& from, UT_Point const& to);

    QWidget* GetWidget() const { return m_widget; }
    // The view's canvas went to another widget: the overlay follows it.
    void SetWidget(QWidget* widget);
    CCanvas* GetCanvas() const { return m_canvas; }
    void SetCursorWidget(QWidget* cursor);
    QWidget* GetCursorWidget() const { return m_cursorWidget; }

public slots:
    void OnCursorDestroyed(QObject* object);

private:
    // Opens a draw on the render part's canvas, restoring its overlay
    // picture or redrawing the canvas objects; false when it cannot.
    bool BeginFallbackDraw(CGraphicOps const& ops, bool& restored) const;

    QWidget* m_widget;
    QWidget* m_cursorWidget = nullptr;
    CCanvas* m_canvas;
};
