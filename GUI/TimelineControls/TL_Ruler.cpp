/*
 * Paints the frame strip and converts between the owner's frames and the parts' columns.
 * TL_TimelineRuler gives its ruler, marker and range bar the same size, picks one part for each
 * press and routes later mouse events by the capture. Drags return through OnNotified, which turns
 * columns back into frames before passing the code on. The stored frames are the reference:
 * SetCellWidth derives the columns from them again.
 */
#include "GUI/TimelineControls/TL_Ruler.h"

#include "GUI/Timeline/Base/TL_IndexMapper.h"
#include "GUI/TimelineControls/TL_GraphicToolbox.h"
#include "Service/UtilitiesSrv/UT_TimeUnits.h"

#include <algorithm>

TL_Ruler::TL_Ruler(TL_VisualControl* parent)
    : TL_GenericVisualControl(parent)
{
    SetSize(0, kHeight);
}

void TL_Ruler::Draw(TL_GraphicToolbox* toolbox, int originX, int originY, int x, int, int width, int)
{
    const int X0 = originX + GetPositionX();
    const int Y0 = originY + GetPositionY();
    const int H = GetHeight();
    const int cw = std::max(1, m_cellWidth);
    const unsigned long colour = toolbox->GetShadowColor();
    const UT_TimeUnits& units = UT_TimeUnits::GetInstance();
    // Rounds outwards so that cells cut by an edge are drawn too: x 20, width 30 and 8-pixel cells
    // give k from 2 to 7.
    for (int k = std::max(0, x) / cw; k <= (x + width + cw - 1) / cw; ++k) {
        if (units.ShouldLabelCell(k) && m_mapper) {
            char buffer[24];
            units.GetFrameLabel(m_mapper->GetMappedFrame(k), buffer);
            const UT_String label(buffer);
            int labelWidth = 0;
            int labelHeight = 0;
            TL_GraphicToolbox::ComputeTextDimensions(10, label, labelWidth, labelHeight, 0);
            // Centred on the cell, so a wide label spills over both sides: a 12-pixel label on
            // cell 9 of width 8 starts at 70, while the cell starts at 72.
            toolbox->DrawText(X0 + k * cw + cw / 2 - labelWidth / 2, Y0 + 1, 10, label, colour, 0);
        }
        // The tick stands on the cell's last pixel, x 7 for cell 0 at width 8.
        const int tick = X0 + (k + 1) * cw - 1;
        toolbox->DrawLine(tick, Y0 + H - 3, tick, Y0 + H - 6, colour, 0);
    }
}

TL_TimelineRuler::TL_TimelineRuler(TL_VisualControl* parent)
    : TL_GenericVisualControl(parent)
    , m_ruler(this)
    , m_marker(this)
    , m_rangeBar(this)
{
    m_rangeBar.AddListener(*this);
    m_marker.AddListener(*this);
    SetSize(0, TL_Ruler::kHeight);
}

void TL_TimelineRuler::SetBasicWindow(TL_BasicWindow* window)
{
    TL_GenericVisualControl::SetBasicWindow(window);
    m_ruler.SetBasicWindow(window);
    m_marker.SetBasicWindow(window);
    m_rangeBar.SetBasicWindow(window);
}

void TL_TimelineRuler::SetSize(int width, int height)
{
    TL_GenericVisualControl::SetSize(width, height);
    m_ruler.SetSize(width, height);
    m_marker.SetSize(width, height);
    m_rangeBar.SetSize(width, height);
    // The last column that fits whole: 800 pixels at 8 per cell give 99. A width of 0 gives -1.
    m_marker.SetMaxCellIndex(width / std::max(1, GetCellWidth()) - 1);
}

// Columns already handed to the marker and the range bar are not converted again here; that takes
// SetCellWidth or the frame setters.
void TL_TimelineRuler::SetMapper(TL_TimelineMapper* mapper)
{
    m_mapper = mapper;
    m_ruler.SetCellMapper(mapper);
}

// Without a mapper, frames and columns are the same numbers, here and in Frame.
int TL_TimelineRuler::Column(int frame) const
{
    return m_mapper ? m_mapper->GetMappedIndex(frame) : frame;
}

int TL_TimelineRuler::Frame(int column) const
{
    return m_mapper ? m_mapper->GetReverseMappedIndex(column) : column;
}

void TL_TimelineRuler::SetCellWidth(int cellWidth)
{
    m_rangeBar.SetCellWidth(cellWidth);
    m_ruler.SetCellWidth(cellWidth);
    m_marker.SetCellWidth(cellWidth);
    // Must follow the ruler's SetCellWidth, because SetSize divides by the width kept there. With
    // a stale 16 instead of 8, the marker's last column would come out as 49, not 99.
    SetSize(cellWidth * m_minimumColumns, TL_Ruler::kHeight);
    m_marker.SetCursorPosition(Column(m_currentFrame), false);
    m_rangeBar.SetMinCellIndex(Column(m_startFrame));
    m_rangeBar.SetMaxCellIndex(Column(m_endFrame));
    m_rangeBar.SetLastCell(Column(m_lastFrame));
}

void TL_TimelineRuler::SetCurrentFrame(int frame, bool refresh)
{
    m_currentFrame = frame;
    m_marker.SetCursorPosition(Column(frame), refresh);
}

void TL_TimelineRuler::SetStartFrameRange(int frame)
{
    m_startFrame = frame;
    m_rangeBar.SetMinCellIndex(Column(frame));
}

void TL_TimelineRuler::SetEndFrameRange(int frame)
{
    m_endFrame = frame;
    m_rangeBar.SetMaxCellIndex(Column(frame));
}

void TL_TimelineRuler::SetLastFrame(int frame)
{
    m_lastFrame = frame;
    m_rangeBar.SetLastCell(Column(frame));
}

int TL_TimelineRuler::GetMinimalWidth() const
{
    const int furthest =
        std::max({m_marker.GetCursorPosition(), m_rangeBar.GetMinCellIndex(), m_rangeBar.GetMaxCellIndex()});
    // With column 12 furthest and 8-pixel cells this is 97, just reaching that column's first
    // pixel. The last frame does not count.
    return GetCellWidth() * furthest + 1;
}

void TL_TimelineRuler::Draw(TL_GraphicToolbox* toolbox, int originX, int originY, int x, int y, int width, int height)
{
    const int rx = m_ruler.GetPositionX();
    const int ry = m_ruler.GetPositionY();
    const int ox = originX + GetPositionX();
    const int oy = originY + GetPositionY();
    // Painting order is stacking order: ticks and labels go over the range bar, and the marker
    // over both.
    m_rangeBar.Draw(toolbox, ox, oy, x - rx, y - ry, width, height);
    m_ruler.Draw(toolbox, ox, oy, x - rx, y - ry, width, height);
    m_marker.Draw(toolbox, ox, oy, x - rx, y - ry, width, height);
}

TL_VisualControl* TL_TimelineRuler::OnLeftButtonDown(int x, int y, Flags flags)
{
    // The marker wins where the two selectors overlap, and also takes presses that hit neither.
    if (m_rangeBar.TestIfOverSelector(x, y) && !m_marker.TestIfOverSelector(x, y))
        return m_rangeBar.OnLeftButtonDown(x, y, flags);
    return m_marker.OnLeftButtonDown(x, y, flags);
}

void TL_TimelineRuler::OnMouseMove(int x, int y, Flags flags, TL_VisualControl* capture)
{
    if (capture == &m_marker) {
        m_marker.OnMouseMove(x, y, flags, capture);
        return;
    }
    // Outside a range drag, the bar gets no moves over the marker's column: with the marker on
    // column 5 and 8-pixel cells, x 40 to 47 stops here. A range drag passes through it.
    if (capture != &m_rangeBar && x / std::max(1, GetCellWidth()) == m_marker.GetCursorPosition())
        return;
    m_rangeBar.OnMouseMove(x, y, flags, capture);
}

void TL_TimelineRuler::OnLeftButtonUp(int x, int y, Flags flags, TL_VisualControl* capture)
{
    if (capture == &m_marker)
        m_marker.OnLeftButtonUp(x, y, flags, capture);
    else if (capture == &m_rangeBar)
        m_rangeBar.OnLeftButtonUp(x, y, flags, capture);
}

void TL_TimelineRuler::OnMouseTimer(int x, int y, Flags flags, TL_VisualControl* capture)
{
    // Timer ticks serve marker drags only; a range drag ignores them.
    if (capture == &m_marker)
        m_marker.OnMouseTimer(x, y, flags, capture);
}

void TL_TimelineRuler::OnNotified(TL_Notifier* sender, int code)
{
    // The drag start and end codes leave m_currentFrame alone, whereas any code from the range bar
    // rereads both ends.
    if (sender == &m_marker && code == TL_DragSelector::kMoved)
        m_currentFrame = Frame(m_marker.GetCursorPosition());
    else if (sender == &m_rangeBar) {
        m_startFrame = Frame(m_rangeBar.GetMinCellIndex());
        m_endFrame = Frame(m_rangeBar.GetMaxCellIndex());
    }
    // Comes last so that listeners asking for the current frame or the range already get the new
    // values.
    NotifyListeners(code);
}
