#pragma once

// The small controls of the ruler strip, in columns of the tracks grid:
// a position set by pressing and dragging, the red current-frame pointer,
// and the playback-range band with its two handles. Codes they send: 2
// the selector's column changed, 9898 a selector drag starts, 9899 it
// ends, 0 the range's columns changed.

#include "GUI/TimelineControls/TL_VisualControl.h"

class TL_DragSelector : public TL_GenericVisualControl
{
public:
    static constexpr int kMoved = 2;
    static constexpr int kDragStarts = 9898;
    static constexpr int kDragEnds = 9899;

    explicit TL_DragSelector(TL_VisualControl* parent);

    void Draw(TL_GraphicToolbox*, int, int, int, int, int, int) override {}
    TL_VisualControl* OnLeftButtonDown(int x, int y, Flags flags) override;
    void OnLeftButtonUp(int x, int y, Flags flags, TL_VisualControl* capture) override;
    void OnMouseMove(int x, int y, Flags flags, TL_VisualControl* capture) override;

    // Over the selected column.
    virtual bool toSelect(int x, int y) { return TestIfOverSelector(x, y); }
    bool TestIfOverSelector(int x, int y) const;
    virtual int GetCursorPosition() const { return m_cursor; }
    // With refresh the old and the new column repaint.
    virtual void SetCursorPosition(int column, bool refresh);
    virtual void SetCellWidth(int cellWidth) { m_cellWidth = cellWidth; }
    int GetCellWidth() const { return m_cellWidth; }
    virtual void SetMinCellIndex(int column) { m_minimum = column; }
    virtual void SetMaxCellIndex(int column) { m_maximum = column; }
    virtual int GetMinCellIndex() const { return m_minimum; }
    virtual int GetMaxCellIndex() const { return m_maximum; }
    // The column under x, within the limits; false when it is already the
    // selected one, else it is selected and code 2 sent.
    bool SetNewVisualPos(int x);

protected:
    bool IsOutside(int x, int y) const { return x < 0 || x >= GetWidth() || y < 0 || y >= GetHeight(); }

private:
    void InvalidateColumn();

    int m_cursor = 0;
    int m_cellWidth = 8;
    int m_minimum = 0;
    int m_maximum = 0;
};

// Reports the position on every press, and the drag's end after the last
// position.
class TL_CurrentFrameSelector : public TL_DragSelector
{
public:
    explicit TL_CurrentFrameSelector(TL_VisualControl* parent)
        : TL_DragSelector(parent)
    {}

    void Draw(TL_GraphicToolbox* toolbox, int originX, int originY, int x, int y, int width, int height) override;
    TL_VisualControl* OnLeftButtonDown(int x, int y, Flags flags) override;
    void OnLeftButtonUp(int x, int y, Flags flags, TL_VisualControl* capture) override;
    void OnMouseMove(int x, int y, Flags flags, TL_VisualControl* capture) override;
    void OnMouseTimer(int x, int y, Flags flags, TL_VisualControl* capture) override;
};

// Locked, the range follows the scene: no handles, no drags. Setters
// repaint nothing; the owner repaints.
class TL_RangeBar : public TL_GenericVisualControl
{
public:
    explicit TL_RangeBar(TL_VisualControl* parent);

    void Draw(TL_GraphicToolbox* toolbox, int originX, int originY, int x, int y, int width, int height) override;
    TL_VisualControl* OnLeftButtonDown(int x, int y, Flags flags) override;
    void OnLeftButtonUp(int x, int y, Flags flags, TL_VisualControl* capture) override;
    void OnMouseMove(int x, int y, Flags flags, TL_VisualControl* capture) override;

    void SetCellWidth(int cellWidth) { m_cellWidth = cellWidth; }
    int GetCellWidth() const { return m_cellWidth; }
    void SetMinCellIndex(int column) { m_first = column; }
    int GetMinCellIndex() const { return m_first; }
    void SetMaxCellIndex(int column) { m_last = column; }
    int GetMaxCellIndex() const { return m_last; }
    void SetLocked(bool locked) { m_locked = locked; }
    bool IsLocked() const { return m_locked; }
    // The first column after the scene's frames: darker from there on.
    void SetLastCell(int column) { m_lastCell = column; }
    int GetLastCell() const { return m_lastCell; }
    // Over one of the handles of an unlocked range.
    bool TestIfOverSelector(int x, int y) const;
    // 0 the start, 1 the end.
    int GetDraggedEnd() const { return m_draggedEnd; }

private:
    int HandleHalfWidth() const { return m_cellWidth < 10 ? m_cellWidth / 2 : 4; }
    bool InZone(int x, int y, int at) const;
    bool InEndZone(int x, int y) const { return InZone(x, y, m_cellWidth * (m_last + 1)); }
    bool InStartZone(int x, int y) const { return InZone(x, y, m_cellWidth * m_first); }
    void DragTo(int x);

    int m_cellWidth = 8;
    int m_first = 0;
    int m_last = 0;
    int m_draggedEnd = 0;
    bool m_locked = true;
    int m_lastCell = 0;
};
