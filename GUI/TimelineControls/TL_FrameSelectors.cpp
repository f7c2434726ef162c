/*
 * Turns mouse positions on the ruler strip into grid columns and paints the current-frame pointer
 * and the range band. A press that is accepted starts the window's mouse capture and returns the
 * control; later moves and releases act only when that same control comes back as the capture. The
 * selectors pass positions through SetNewVisualPos and the range bar through DragTo, which clamp
 * the column, repaint and notify. Both divide by the cell width, so it must be set to a positive
 * value before input arrives.
 */
#include "GUI/TimelineControls/TL_FrameSelectors.h"

#include "GUI/TimelineControls/TL_GraphicToolbox.h"
#include "GUI/TimelineControls/TL_Window.h"

#include <algorithm>
#include <cmath>

namespace {

// Each channel of a 0xBBGGRR colour moved by delta and kept within 0..255.
unsigned long ShiftRangeColour(unsigned long colour, int delta)
{
    unsigned long out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        // Clamping each channel keeps it from spilling into its neighbours. With delta 13, a
        // channel of 240 becomes 253 and one of 250 stops at 255; with -27, 240 becomes 213.
        const int channel = std::clamp(int((colour >> shift) & 0xFF) + delta, 0, 255);
        out |= (unsigned long)channel << shift;
    }
    return out;
}

constexpr unsigned long Rgb(int r, int g, int b)
{
    // Red sits in the low byte, so Rgb(255, 196, 196) is 0xC4C4FF.
    return (unsigned long)r | ((unsigned long)g << 8) | ((unsigned long)b << 16);
}

} // namespace

TL_DragSelector::TL_DragSelector(TL_VisualControl* parent)
    : TL_GenericVisualControl(parent)
{}

bool TL_DragSelector::TestIfOverSelector(int x, int y) const
{
    // The right edge belongs to the next column: with cells 8 wide, column 3 covers x 24 to 31.
    return m_cursor * m_cellWidth <= x && x < (m_cursor + 1) * m_cellWidth && y >= 0 && y < GetHeight();
}

void TL_DragSelector::InvalidateColumn()
{
    TL_BasicWindow* window = GetBasicWindow();
    if (!window)
        return;
    const UT_Rect r = GetBaseVisibleRectangle(UT_Rect(m_cursor * m_cellWidth, 0, (m_cursor + 1) * m_cellWidth,
                                                      GetHeight()));
    if (r.right > r.left && r.bottom > r.top)
        window->Invalidate(r);
}

void TL_DragSelector::SetCursorPosition(int column, bool refresh)
{
    // InvalidateColumn reads m_cursor, so it has to run once before the change for the old column
    // and once after it for the new one.
    if (refresh)
        InvalidateColumn();
    m_cursor = column;
    if (refresh)
        InvalidateColumn();
}

bool TL_DragSelector::SetNewVisualPos(int x)
{
    // Positions left of the strip count as 0. With cells 8 wide, x = 37 gives column 4, which
    // limits of 0 to 3 turn into 3. The upper limit is applied last, so it wins if the two ever
    // cross.
    int column = std::max(x, 0) / m_cellWidth;
    column = std::min(std::max(column, GetMinCellIndex()), GetMaxCellIndex());
    if (column == GetCursorPosition())
        return false;
    SetCursorPosition(column, true);
    NotifyListeners(kMoved);
    return true;
}

TL_VisualControl* TL_DragSelector::OnLeftButtonDown(int x, int y, Flags)
{
    if (IsOutside(x, y))
        return nullptr;
    // The position is set before the drag is announced, so a press on another column sends 2 and
    // then 9898, while a press on the selected column sends 9898 alone.
    SetNewVisualPos(x);
    if (TL_BasicWindow* window = GetBasicWindow())
        window->StartMouseCapture();
    NotifyListeners(kDragStarts);
    return this;
}

void TL_DragSelector::OnMouseMove(int x, int, Flags, TL_VisualControl* capture)
{
    if (capture == this)
        SetNewVisualPos(x);
}

void TL_DragSelector::OnLeftButtonUp(int x, int, Flags, TL_VisualControl* capture)
{
    if (capture != this)
        return;
    // The end code goes out before the release position is applied, so a 2 can still follow 9899.
    NotifyListeners(kDragEnds);
    SetNewVisualPos(x);
}

TL_VisualControl* TL_CurrentFrameSelector::OnLeftButtonDown(int x, int y, Flags)
{
    if (IsOutside(x, y))
        return nullptr;
    SetNewVisualPos(x);
    if (TL_BasicWindow* window = GetBasicWindow())
        window->StartMouseCapture();
    NotifyListeners(kDragStarts);
    // Sent even if the column did not change. A press on a new column therefore sends 2, 9898 and
    // 2 again, and listeners must accept the repeat.
    NotifyListeners(kMoved);
    return this;
}

void TL_CurrentFrameSelector::OnMouseMove(int x, int, Flags, TL_VisualControl* capture)
{
    if (capture == this)
        SetNewVisualPos(x);
}

void TL_CurrentFrameSelector::OnMouseTimer(int x, int, Flags, TL_VisualControl* capture)
{
    // Timer ticks during a drag re-evaluate x like a move does; an unchanged column sends nothing.
    if (capture == this)
        SetNewVisualPos(x);
}

void TL_CurrentFrameSelector::OnLeftButtonUp(int x, int, Flags, TL_VisualControl* capture)
{
    if (capture != this)
        return;
    // Unlike in the base class, the last position is settled first, so a listener reading the
    // column on 9899 gets the final one.
    SetNewVisualPos(x);
    NotifyListeners(kDragEnds);
}

void TL_CurrentFrameSelector::Draw(TL_GraphicToolbox* toolbox, int originX, int originY, int, int, int, int)
{
    const int cw = GetCellWidth();
    const int e = originX + GetPositionX() + GetCursorPosition() * cw;
    const int Y = originY + GetPositionY();
    const int H = GetHeight();
    // From 8 pixels up the pointer keeps a fixed width and is centred in the cell; below that it
    // shrinks with the cell. For a cell of 20 the left, tip and right offsets are 6, 9 and 12; for
    // a cell of 5 they are 0, 1 and 3.
    const int g = cw > 7 ? e + (cw - 8) / 2 : e;
    const int r = cw >= 8 ? g + 6 : g + cw - 2;
    const int t = e + (cw - 2) / 2;
    // A rectangle whose lowest five rows narrow to the tip at t.
    int points[5][2] = {{g, Y}, {r, Y}, {r, Y + H - 6}, {t, Y + H - 1}, {g, Y + H - 6}};
    toolbox->DrawSolidPolygon(points, 5, Rgb(255, 0, 0));
    const unsigned long light = Rgb(255, 196, 196);
    const unsigned long dark = Rgb(128, 0, 0);
    toolbox->DrawLine(g, Y, r, Y, light, 0);
    toolbox->DrawLine(g, Y + H - 6, g, Y, light, 0);
    toolbox->DrawLine(r, Y + 1, r, Y + H - 6, dark, 0);
    toolbox->DrawLine(r, Y + H - 6, t, Y + H - 1, dark, 0);
    toolbox->DrawLine(t + 1, Y + H - 1, g + 1, Y + H - 6, dark, 0);
}

TL_RangeBar::TL_RangeBar(TL_VisualControl* parent)
    : TL_GenericVisualControl(parent)
{
    SetSize(0, 23);
}

bool TL_RangeBar::InZone(int x, int y, int at) const
{
    // Cells 8 wide give a half width of 4, so a handle at 32 reacts from x 28 to 35. Cells 1 pixel
    // wide give 0, and the handle cannot be grabbed.
    const int hw = HandleHalfWidth();
    return at - hw <= x && x < at + hw && y >= 0 && y < GetHeight();
}

bool TL_RangeBar::TestIfOverSelector(int x, int y) const
{
    return !m_locked && (InEndZone(x, y) || InStartZone(x, y));
}

TL_VisualControl* TL_RangeBar::OnLeftButtonDown(int x, int y, Flags)
{
    if (m_locked)
        return nullptr;
    // While the first column is not past the last, the two zones never overlap, even for a single
    // column: with cells 8 wide and both ends at 2, the start takes x 12 to 19 and the end 20 to
    // 27.
    if (InEndZone(x, y))
        m_draggedEnd = 1;
    else if (InStartZone(x, y))
        m_draggedEnd = 0;
    else
        return nullptr;
    if (TL_BasicWindow* window = GetBasicWindow()) {
        window->ChangeCursor(TL_BasicWindowImplementation::eResizeHorizontal);
        window->StartMouseCapture();
    }
    return this;
}

void TL_RangeBar::DragTo(int x)
{
    if (m_draggedEnd == 0) {
        // The start stops at the last column. There is no check for an unchanged column on this
        // side, so each drag step repaints and sends 0.
        m_first = std::min(std::max(x, 0) / m_cellWidth, m_last);
    } else {
        // The end is limited by the bar's own width: at width 80 and cells 8 wide, x = 200 gives
        // column 9. The owner must therefore size the bar, which starts with width 0.
        const int column = std::min(x, GetWidth() - 1) / m_cellWidth;
        if (column == m_last)
            return;
        m_last = std::max(column, m_first);
    }
    Refresh();
    NotifyListeners(0);
}

void TL_RangeBar::OnMouseMove(int x, int y, Flags, TL_VisualControl* capture)
{
    TL_BasicWindow* window = GetBasicWindow();
    if (capture == this) {
        if (window)
            window->ChangeCursor(TL_BasicWindowImplementation::eResizeHorizontal);
        DragTo(x);
    }
    if (!m_locked && window && (InEndZone(x, y) || InStartZone(x, y)))
        window->ChangeCursor(TL_BasicWindowImplementation::eResizeHorizontal);
}

void TL_RangeBar::OnLeftButtonUp(int x, int, Flags, TL_VisualControl* capture)
{
    if (capture == this)
        DragTo(x);
}

void TL_RangeBar::Draw(TL_GraphicToolbox* toolbox, int originX, int originY, int, int, int width, int)
{
    const int X0 = originX + GetPositionX();
    const int Y = originY + GetPositionY();
    const int H = GetHeight();
    const int cw = m_cellWidth;
    const unsigned long face = toolbox->GetFaceColor();
    // The background runs over the painted width from x = 0, not just over the bar's own extent.
    toolbox->DrawSolidRectangle(0, Y + 1, width, H - 3, face);
    toolbox->DrawLine(0, Y, width, Y, toolbox->GetHilightColor(), 0);
    toolbox->DrawLine(0, Y + H - 1, width, Y + H - 1, toolbox->GetDarkShadowColor(), 0);
    toolbox->DrawLine(0, Y + H - 2, width, Y + H - 2, toolbox->GetShadowColor(), 0);
    toolbox->DrawSolidRectangle(X0 + cw * m_lastCell, Y + 1, GetWidth(), H - 3, ShiftRangeColour(face, -27));

    int textWidth = 0;
    int th = 0;
    // The height of a capital letter sets the height of the range box and, below, the size of the
    // handles.
    TL_GraphicToolbox::ComputeTextDimensions(12, UT_String("A"), textWidth, th, 0);
    int bx = X0 + cw * m_first;
    int bw = (m_last + 1 - m_first) * cw;
    // A box that begins left of the view is cut at 0: a start of -16 and a width of 40 become 0
    // and 24. The right side is cut when it is drawn.
    if (bx < 0 && bx + bw > 0) {
        bw += bx;
        bx = 0;
    }
    if (bx <= width && bx + bw >= 0) {
        const int drawn = std::min(bw, width - bx);
        toolbox->DrawBox(bx, Y + H - 7 - th, drawn, th, toolbox->GetShadowColor(), ShiftRangeColour(face, 13),
                         toolbox->GetHilightColor(), true, true, true, true, 0);
    }
    if (m_locked)
        return;
    const int q = th / 4;
    const int top = int(std::floor(Y + (H - 7) - 0.75 * th));
    // The handles use the true columns, not the cut box, so they stay put when the box is trimmed.
    // With a text height of 16 and Y = 0, the box spans 0 to 16 and each diamond 4 to 12, centred
    // on it.
    for (const int at : {X0 + cw * (m_last + 1), X0 + cw * m_first}) {
        int corners[4][2] = {{at, top}, {at - q, top + q}, {at, top + th / 2}, {at + q, top + q}};
        toolbox->DrawSolidPolygon(corners, 4, 0);
    }
}
