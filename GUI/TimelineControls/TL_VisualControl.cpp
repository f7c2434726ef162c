/*
 * Supplies do-nothing input defaults, maps rectangles up the parent chain into window coordinates,
 * and implements the controls that stand in for something else. A native control forwards its
 * geometry to the platform widget it owns. A reference control forwards drawing and input to
 * another control, which has to be set before anything is forwarded. A viewport does the same, but
 * adds its portion positions to pointer coordinates on the way in and subtracts them from the
 * drawing origin on the way out. During a drag it also starts and stops the window's timer, whose
 * ticks scroll it.
 */
#include "GUI/TimelineControls/TL_VisualControl.h"

#include "GUI/TimelineControls/TL_Window.h"

#include <algorithm>

// A control that doesn't override this ignores the press and captures nothing.
TL_VisualControl* TL_VisualControl::OnLeftButtonDown(int, int, Flags)
{
    return nullptr;
}

void TL_VisualControl::OnRightButtonDown(int, int, Flags) {}
void TL_VisualControl::OnLeftButtonUp(int, int, Flags, TL_VisualControl*) {}
void TL_VisualControl::OnLeftDoubleClick(int, int, Flags) {}
void TL_VisualControl::OnMouseMove(int, int, Flags, TL_VisualControl*) {}
void TL_VisualControl::OnMouseTimer(int, int, Flags, TL_VisualControl*) {}
void TL_VisualControl::OnMouseWheel(int, int, int, int, Flags) {}
void TL_VisualControl::OnContinueMouseOperation(int, int, Flags, TL_VisualControl*) {}
void TL_VisualControl::OnPauseMouseOperation(TL_VisualControl*) {}
void TL_VisualControl::FillMenu(TL_Menu&, int, int) {}
void TL_VisualControl::ExecuteMenuCommand(int) {}
void TL_VisualControl::OnExternalDrop(unsigned long) {}

// Each level applies its own scroll and clip first and adds its position second, which gives the
// rectangle in the space the next level up expects. For a viewport at x 10, scrolled by 100, in a
// parent at 0, content from 150 to 170 becomes 50 to 70, then 60 to 80.
UT_Rect TL_VisualControl::GetBaseVisibleRectangle(const UT_Rect& r) const
{
    UT_Rect out = GetVisibleRectangle(r);
    const int x = GetPositionX();
    const int y = GetPositionY();
    out = UT_Rect(out.left + x, out.top + y, out.right + x, out.bottom + y);
    return m_parent ? m_parent->GetBaseVisibleRectangle(out) : out;
}

bool TL_VisualControl::IsAncestorOf(const TL_VisualControl& other) const
{
    // The walk starts at the parent, so a control gets false for itself.
    for (const TL_VisualControl* up = other.m_parent; up; up = up->m_parent)
        if (up == this)
            return true;
    return false;
}

void TL_VisualControl::Refresh()
{
    // The window is looked up on this control alone, not through its parents, so a control that
    // was never given one can't ask for a repaint.
    if (!m_window)
        return;
    const int x = GetPositionX();
    const int y = GetPositionY();
    // A top-level control's rectangle is the window's from its corner,
    // whatever its position.
    const UT_Rect r = m_parent ? m_parent->GetBaseVisibleRectangle(UT_Rect(x, y, x + GetWidth(), y + GetHeight()))
                               : UT_Rect(0, 0, GetWidth(), GetHeight());
    m_window->Invalidate(r);
}

TL_NativeVisualControl::~TL_NativeVisualControl()
{
    delete m_implementation;
}

// Without a widget the size is dropped, not kept for later, so geometry has to be set after
// SetImplementation. The same goes for the position.
void TL_NativeVisualControl::SetSize(int width, int height)
{
    if (m_implementation)
        m_implementation->SetSize(width, height);
}

void TL_NativeVisualControl::SetPosition(int x, int y)
{
    if (m_implementation)
        m_implementation->SetPosition(x, y);
}

void TL_NativeVisualControl::SetImplementation(TL_VisualControlImplementation* implementation)
{
    // Setting the same widget again must stop here, or the delete below would destroy the object
    // about to be stored.
    if (implementation == m_implementation)
        return;
    delete m_implementation;
    m_implementation = implementation;
    // Null is accepted and leaves the control without a widget.
    if (m_implementation)
        m_implementation->SetVisualControl(this);
}

// Only the pointer is kept and nothing here deletes it, so the reference must stay alive while
// this control is in use. It is dereferenced at once and must not be null.
void TL_ReferenceVisualControl::SetReference(TL_VisualControl* reference)
{
    m_reference = reference;
    reference->SetParent(this);
    reference->AddListener(*this);
}

void TL_ReferenceVisualControl::SetBasicWindow(TL_BasicWindow* window)
{
    TL_GenericVisualControl::SetBasicWindow(window);
    // The reference needs the window itself, because its own Refresh doesn't ask its parent for
    // one.
    m_reference->SetBasicWindow(window);
}

void TL_ReferenceVisualControl::SetSize(int width, int height)
{
    TL_GenericVisualControl::SetSize(width, height);
    m_reference->SetSize(width, height);
}

// Both controls hold the same position, which is why Draw can pass the origin on unchanged.
void TL_ReferenceVisualControl::SetPosition(int x, int y)
{
    TL_GenericVisualControl::SetPosition(x, y);
    m_reference->SetPosition(x, y);
}

void TL_ReferenceVisualControl::Draw(TL_GraphicToolbox* toolbox, int originX, int originY, int x, int y, int width,
                                     int height)
{
    m_reference->Draw(toolbox, originX, originY, x, y, width, height);
}

TL_VisualControl* TL_ReferenceVisualControl::OnLeftButtonDown(int x, int y, Flags flags)
{
    return m_reference->OnLeftButtonDown(x, y, flags);
}

void TL_ReferenceVisualControl::OnRightButtonDown(int x, int y, Flags flags)
{
    m_reference->OnRightButtonDown(x, y, flags);
}

void TL_ReferenceVisualControl::OnLeftButtonUp(int x, int y, Flags flags, TL_VisualControl* capture)
{
    m_reference->OnLeftButtonUp(x, y, flags, capture);
}

void TL_ReferenceVisualControl::OnLeftDoubleClick(int x, int y, Flags flags)
{
    m_reference->OnLeftDoubleClick(x, y, flags);
}

void TL_ReferenceVisualControl::OnMouseMove(int x, int y, Flags flags, TL_VisualControl* capture)
{
    m_reference->OnMouseMove(x, y, flags, capture);
}

void TL_ReferenceVisualControl::OnMouseTimer(int x, int y, Flags flags, TL_VisualControl* capture)
{
    m_reference->OnMouseTimer(x, y, flags, capture);
}

void TL_ReferenceVisualControl::OnMouseWheel(int x, int y, int delta, int orientation, Flags flags)
{
    m_reference->OnMouseWheel(x, y, delta, orientation, flags);
}

void TL_ReferenceVisualControl::OnContinueMouseOperation(int x, int y, Flags flags, TL_VisualControl* capture)
{
    m_reference->OnContinueMouseOperation(x, y, flags, capture);
}

void TL_ReferenceVisualControl::OnPauseMouseOperation(TL_VisualControl* capture)
{
    m_reference->OnPauseMouseOperation(capture);
}

void TL_ReferenceVisualControl::FillMenu(TL_Menu& menu, int x, int y)
{
    m_reference->FillMenu(menu, x, y);
}

void TL_ReferenceVisualControl::ExecuteMenuCommand(int command)
{
    m_reference->ExecuteMenuCommand(command);
}

void TL_ReferenceVisualControl::OnExternalDrop(unsigned long kinds)
{
    m_reference->OnExternalDrop(kinds);
}

// Maps content coordinates to the viewport's. Scrolled by 100, a request from 80 to 120 starts at
// -20, is clamped to 0 and keeps its width of 40, giving 0 to 40 where 0 to 20 would do.
UT_Rect TL_PortionVisualControl::GetVisibleRectangle(const UT_Rect& r) const
{
    // The clamps at 0 keep the full size: a request may cover more than
    // needed, never less.
    const int left = std::max(0, r.left - m_xPortion);
    const int top = std::max(0, r.top - m_yPortion);
    const int width = std::min(GetWidth(), r.right - r.left);
    const int height = std::min(GetHeight(), r.bottom - r.top);
    return UT_Rect(left, top, left + width, top + height);
}

void TL_PortionVisualControl::Draw(TL_GraphicToolbox* toolbox, int originX, int originY, int x, int y, int /*width*/,
                                   int height)
{
    TL_BasicWindow* window = GetBasicWindow();
    const int left = originX + GetPositionX();
    const int top = originY + GetPositionY();
    UT_Rect saved;
    if (window) {
        // The mask belongs to the window and is shared by whatever it paints, so it is narrowed to
        // this viewport and put back afterwards. Intersecting with the saved mask keeps nested
        // viewports within the outer one.
        saved = window->GetRectangleMask();
        UT_Rect mask(std::max(left, saved.left), std::max(top, saved.top), std::min(left + GetWidth(), saved.right),
                     std::min(top + GetHeight(), saved.bottom));
        // Rectangles that don't overlap would give negative extents, so they collapse to an empty
        // mask.
        if (mask.right <= mask.left || mask.bottom <= mask.top)
            mask = UT_Rect(0, 0, 0, 0);
        window->SetRectangleMask(mask);
    }
    // The origin moves back by the portion while the region moves forward by it. With the viewport
    // at 10 and a portion of 100, content at 150 lands at 10 - 100 + 150 = 60.
    GetReference()->Draw(toolbox, left - m_xPortion, top - m_yPortion, x + m_xPortion, y + m_yPortion, GetWidth(),
                         height);
    if (window)
        window->SetRectangleMask(saved);
}

bool TL_PortionVisualControl::IsInside(int x, int y) const
{
    return x >= 0 && x < GetWidth() && y >= 0 && y < GetHeight();
}

// Points outside the viewport count too, so a drag that leaves it keeps scrolling. At a width of
// 200 the zone is x below 30 or from 170 up; a side of 60 or less lies wholly inside it.
bool TL_PortionVisualControl::IsInEdgeZone(int x, int y) const
{
    return x < kEdgeZone || x >= GetWidth() - kEdgeZone || y < kEdgeZone || y >= GetHeight() - kEdgeZone;
}

// With a capture, the drag concerns this viewport only if the capturing control lies beneath it.
// Without one, a drag object held by the window counts.
bool TL_PortionVisualControl::IsDragging(TL_VisualControl* capture) const
{
    if (capture)
        return IsAncestorOf(*capture);
    TL_BasicWindow* window = GetBasicWindow();
    return window && window->GetDragObject();
}

void TL_PortionVisualControl::StartTimer()
{
    if (TL_BasicWindow* window = GetBasicWindow())
        window->StartTimer();
}

void TL_PortionVisualControl::StopTimer()
{
    if (TL_BasicWindow* window = GetBasicWindow())
        window->StopTimer();
}

TL_VisualControl* TL_PortionVisualControl::OnLeftButtonDown(int x, int y, Flags flags)
{
    if (!IsInside(x, y))
        return nullptr;
    return GetReference()->OnLeftButtonDown(x + m_xPortion, y + m_yPortion, flags);
}

void TL_PortionVisualControl::OnRightButtonDown(int x, int y, Flags flags)
{
    GetReference()->OnRightButtonDown(x + m_xPortion, y + m_yPortion, flags);
}

void TL_PortionVisualControl::OnLeftButtonUp(int x, int y, Flags flags, TL_VisualControl* capture)
{
    // A drag's release is passed on even from outside, so the capturing control sees its end;
    // other releases count only inside.
    if (IsDragging(capture))
        StopTimer();
    else if (!IsInside(x, y))
        return;
    GetReference()->OnLeftButtonUp(x + m_xPortion, y + m_yPortion, flags, capture);
}

void TL_PortionVisualControl::OnLeftDoubleClick(int x, int y, Flags flags)
{
    if (IsInside(x, y))
        GetReference()->OnLeftDoubleClick(x + m_xPortion, y + m_yPortion, flags);
}

void TL_PortionVisualControl::OnMouseMove(int x, int y, Flags flags, TL_VisualControl* capture)
{
    if (IsDragging(capture)) {
        if (IsInEdgeZone(x, y))
            StartTimer();
        else
            StopTimer();
    } else if (!IsInside(x, y)) {
        return;
    }
    GetReference()->OnMouseMove(x + m_xPortion, y + m_yPortion, flags, capture);
}

void TL_PortionVisualControl::OnContinueMouseOperation(int x, int y, Flags flags, TL_VisualControl* capture)
{
    if (IsDragging(capture)) {
        if (IsInEdgeZone(x, y))
            StartTimer();
    } else if (!IsInside(x, y)) {
        return;
    }
    GetReference()->OnContinueMouseOperation(x + m_xPortion, y + m_yPortion, flags, capture);
}

void TL_PortionVisualControl::OnPauseMouseOperation(TL_VisualControl* capture)
{
    // There is no pointer position to test here, so the pause reaches the reference whether or not
    // a drag is on.
    if (IsDragging(capture))
        StopTimer();
    GetReference()->OnPauseMouseOperation(capture);
}

void TL_PortionVisualControl::OnMouseTimer(int x, int y, Flags flags, TL_VisualControl* capture)
{
    if (!IsDragging(capture))
        return;
    // The pointer may have left the zone since the timer started, so the tick stops it instead of
    // scrolling.
    if (!IsInEdgeZone(x, y)) {
        StopTimer();
        return;
    }
    const TL_VisualControl& content = *GetReference();
    // The last position at which the content still fills the viewport: 500 wide in a viewport of
    // 200 gives 300.
    const int xLimit = content.GetWidth() - GetWidth();
    const int yLimit = content.GetHeight() - GetHeight();
    bool moved = false;
    // Moves one axis by at most kScrollStep and records whether it changed. Near the start, 10
    // goes to 0; near the end, with a limit of 300, 290 goes to 300.
    auto step = [&moved](int& position, int at, int size, int limit) {
        if (at < kEdgeZone) {
            if (position != 0) {
                position = std::max(0, position - kScrollStep);
                moved = true;
            }
        } else if (at >= size - kEdgeZone) {
            if (position != limit) {
                position = std::min(position + kScrollStep, limit);
                moved = true;
            }
        }
    };
    step(m_xPortion, x, GetWidth(), xLimit);
    step(m_yPortion, y, GetHeight(), yLimit);
    // At the end of the range nothing changes, so neither a repaint nor a notification is sent.
    // Listeners are told after both axes have moved.
    if (moved) {
        Refresh();
        NotifyListeners(0);
    }
    // Sent even when nothing scrolled, with the new portions added, so the reference learns which
    // content now lies under a pointer that hasn't moved.
    GetReference()->OnMouseTimer(x + m_xPortion, y + m_yPortion, flags, capture);
}

void TL_PortionVisualControl::FillMenu(TL_Menu& menu, int x, int y)
{
    GetReference()->FillMenu(menu, x + m_xPortion, y + m_yPortion);
}
