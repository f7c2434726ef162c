#include "GUI/TimelineControls/TL_Layer.h"

#include <algorithm>

TL_Layer::TL_Layer(TL_VisualControl* parent, const UT_String& name, int depth, bool shown, bool hasChildren,
                   bool collapsed, bool showChildElements, int barStart, int barLength, int /*unused*/,
                   unsigned long barColor, bool hasBackgroundColor, unsigned long backgroundColor,
                   const UT_String& annotation, bool special, bool excluded, bool locked)
    : m_parent(parent)
    , m_name(name)
    , m_depth(depth)
    , m_lock(locked)
    , m_track(barStart, barLength, barColor, hasBackgroundColor, backgroundColor)
    , m_shown(shown)
    , m_collapseState(hasChildren ? (collapsed ? 2 : 1) : 0)
    , m_showChildElementsState(showChildElements ? 1 : 2)
    , m_annotation(annotation)
    , m_special(special)
    , m_excluded(excluded)
{}

void TL_Layer::SetHasChildsAndCollapsed(bool hasChildren, bool collapsed, bool hasChildElements,
                                        bool showChildElements)
{
    m_collapseState = hasChildren ? (collapsed ? 2 : 1) : 0;
    m_showChildElementsState = hasChildElements ? (showChildElements ? 1 : 2) : 0;
}

void TL_Layer::SetGhost(int start, int count, unsigned long color)
{
    m_ghostStartFrame = start;
    m_ghostNumberOfFrames = count;
    m_ghostColor = color;
}

void TL_Layer::RemoveGhost()
{
    m_ghostStartFrame = 0;
    m_ghostNumberOfFrames = 0;
}

void TL_Layer::DragBar(int offset, int frame, const TL_CellsSelection& cells, Flags /*flags*/)
{
    const int count = cells.IsCell() ? cells.GetNumberOfCells() : m_track.GetNumberOfFrames();
    SetGhost(frame - offset, count, kGhostColor);
}

void TL_Layer::DropBar(int, int, const TL_CellsSelection&, Flags)
{
    RemoveGhost();
}

bool TL_Layer::CanDragBar(const TL_CellsSelection& cells, Flags /*flags*/) const
{
    return cells.IsCell();
}

void TL_Layer::DragStretchBarFromStart(int delta, Flags /*flags*/, int start, int count)
{
    const int last = start + count - 1;
    SetGhost(last + delta, 1 - delta, kGhostColor);
}

void TL_Layer::DragStretchBarFromEnd(int span, Flags /*flags*/, int start)
{
    SetGhost(start, span + 1, kGhostColor);
}

void TL_Layer::DropStretchBarFromStart(int, Flags)
{
    RemoveGhost();
}

void TL_Layer::DropStretchBarFromEnd(int, Flags)
{
    RemoveGhost();
}

void TL_Layer::DragOverwrite(int start, int count)
{
    SetGhost(start, count, kGhostColor);
}

void TL_Layer::ClearOverwrite()
{
    RemoveGhost();
}

void TL_Layer::DragHandle(int offset, Flags /*flags*/)
{
    SetGhost(m_track.GetStartFrame(), offset + 1, kHandleGhostColor);
}

void TL_Layer::DropHandle(int, Flags)
{
    RemoveGhost();
}

bool TL_Layer::GetToolTip(int /*frame*/, UT_String& /*text*/) const
{
    return false;
}

int TL_Layer::GetMaximumFrame(bool withGhost) const
{
    const int last = m_track.GetStartFrame() + m_track.GetNumberOfFrames() - 1;
    if (!withGhost || !HasGhost())
        return last;
    return std::max(last, m_ghostStartFrame + m_ghostNumberOfFrames - 1);
}

void TL_Layer::CancelGhostSelection()
{
    RemoveGhost();
}
