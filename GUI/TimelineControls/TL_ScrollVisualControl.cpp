/*
 * Keeps a viewport and two scroll bars at the same offset and passes drawing and mouse input on to
 * the viewport and the bottom-left control. A scroll from either side arrives in OnNotified, which
 * copies the offset to the other side and then tells this control's own listeners. The bars have
 * no implementation until SetBasicWindow gets a window that can make them; before that their
 * thickness and position count as 0. Children get points relative to themselves, so their own
 * position is subtracted on the way down.
 */
#include "GUI/TimelineControls/TL_ScrollVisualControl.h"

#include "GUI/TimelineControls/TL_GraphicToolbox.h"
#include "GUI/TimelineControls/TL_Window.h"

void TL_ScrollBar::SetImplementation(TL_VisualControlImplementation* implementation)
{
    TL_NativeVisualControl::SetImplementation(implementation);
    // The orientation has to reach the implementation before its native bar is built, since
    // TL_ScrollBarQT hands it to the QScrollBar constructor. The cast is unchecked: the
    // implementation must be a TL_ScrollBarImplementation.
    if (auto* bar = static_cast<TL_ScrollBarImplementation*>(GetImplementation()))
        bar->SetOrientation(m_orientation == eHorizontal ? TL_ScrollBarImplementation::eHorizontal
                                                         : TL_ScrollBarImplementation::eVertical);
}

TL_ScrollVisualControl::TL_ScrollVisualControl(TL_VisualControl* parent)
    : TL_ReferenceVisualControl(parent)
    , m_horizontal(nullptr, TL_ScrollBar::eHorizontal)
    , m_vertical(nullptr, TL_ScrollBar::eVertical)
    , m_viewport(nullptr)
{
    // One OnNotified serves all three senders and tells them apart by address.
    m_viewport.AddListener(*this);
    m_horizontal.AddListener(*this);
    m_vertical.AddListener(*this);
    m_horizontal.SetParent(this);
    m_vertical.SetParent(this);
    // The base version is named on purpose: this class's own SetReference passes content on to the
    // viewport, whereas here the viewport itself becomes the reference.
    TL_ReferenceVisualControl::SetReference(&m_viewport);
}

void TL_ScrollVisualControl::SetReference(TL_VisualControl* content)
{
    m_viewport.SetReference(content);
}

void TL_ScrollVisualControl::SetLeftBottomControl(TL_VisualControl* control)
{
    m_leftBottom = control;
    if (!control)
        return;
    control->SetParent(this);
    // Passes on the window known at this moment; SetBasicWindow repeats this for a window that is
    // set later.
    control->SetBasicWindow(GetBasicWindow());
}

void TL_ScrollVisualControl::SetBasicWindow(TL_BasicWindow* window)
{
    TL_GenericVisualControl::SetBasicWindow(window);
    m_viewport.SetBasicWindow(window);
    // Without a window implementation no bars can be made. HasImplementation then stays false, and
    // the methods below test it because TL_ScrollBar's calls go straight through the
    // implementation pointer.
    if (window && window->Implementation()) {
        m_horizontal.SetImplementation(window->Implementation()->CreateScrollBarImplementation());
        m_vertical.SetImplementation(window->Implementation()->CreateScrollBarImplementation());
    }
    if (m_leftBottom)
        m_leftBottom->SetBasicWindow(window);
}

int TL_ScrollVisualControl::HorizontalThickness() const
{
    return m_horizontal.HasImplementation() ? m_horizontal.GetOrientedWidth() : 0;
}

int TL_ScrollVisualControl::VerticalThickness() const
{
    return m_vertical.HasImplementation() ? m_vertical.GetOrientedWidth() : 0;
}

// Example: 800 x 600 with bars 16 thick and a bottom-left control 100 wide gives a viewport of 784
// x 584, a horizontal bar 684 long starting at x + 100, and a vertical bar 584 long at x + 784.
// The bars' positions include this control's own x and y; the viewport and the bottom-left control
// are placed relative to this control.
void TL_ScrollVisualControl::SetSize(int width, int height)
{
    const int x = GetPositionX();
    const int y = GetPositionY();
    const int hT = HorizontalThickness();
    const int vT = VerticalThickness();
    const int left = m_leftBottom ? m_leftBottom->GetWidth() : 0;
    TL_GenericVisualControl::SetSize(width, height);
    m_viewport.SetSize(width - vT, height - hT);
    m_viewport.SetPosition(0, 0);
    m_horizontal.SetSize(width - left - vT, hT);
    m_horizontal.SetPosition(x + left, y + height - hT);
    if (m_leftBottom)
        m_leftBottom->SetPosition(0, height - hT);
    m_vertical.SetSize(vT, height - hT);
    m_vertical.SetPosition(x + width - vT, y);
    // The page step is the viewport's width, not the bar's length. In the example above it is 784
    // although the bar is 684 long, because it measures how much content is visible.
    if (m_horizontal.HasImplementation())
        m_horizontal.SetBarSize(width - vT);
    if (m_vertical.HasImplementation())
        m_vertical.SetBarSize(height - hT);
}

void TL_ScrollVisualControl::Draw(TL_GraphicToolbox* toolbox, int originX, int originY, int x, int y, int width,
                                  int height)
{
    const int X = originX + GetPositionX();
    const int Y = originY + GetPositionY();
    const int W = GetWidth();
    const int H = GetHeight();
    const int hT = HorizontalThickness();
    const int vT = VerticalThickness();
    // x and y are the corner of the area to draw, relative to this control. An area that starts
    // within the bottom strip has nothing of the viewport in it.
    if (y < H - hT)
        m_viewport.Draw(toolbox, X, Y, x - m_viewport.GetPositionX(), y - m_viewport.GetPositionY(), width, height);
    // y + height - 1 is the last row to draw. With the strip starting at row 584, an area from 500
    // with height 84 ends at 583 and stops here; height 85 reaches the strip.
    if (y + height - 1 < H - hT)
        return;
    // Fills the corner where the two bars meet, which neither of them covers.
    toolbox->DrawSolidRectangle(X + W - vT, Y + H - hT, vT, hT, toolbox->GetFaceColor());
    if (m_leftBottom)
        m_leftBottom->Draw(toolbox, X, Y, x - m_leftBottom->GetPositionX(), y - m_leftBottom->GetPositionY(), width,
                           height);
}

bool TL_ScrollVisualControl::InLeftBottom(int x, int y) const
{
    if (!m_leftBottom)
        return false;
    const int lx = m_leftBottom->GetPositionX();
    const int ly = m_leftBottom->GetPositionY();
    // Left and top edges are inside, right and bottom edges outside: a control at 0 that is 100
    // wide takes x from 0 to 99.
    return x >= lx && x < lx + m_leftBottom->GetWidth() && y >= ly && y < ly + m_leftBottom->GetHeight();
}

TL_VisualControl* TL_ScrollVisualControl::OnLeftButtonDown(int x, int y, Flags flags)
{
    // The height alone decides here. A press in the bottom strip goes to the bottom-left control
    // if it hits it, and otherwise yields nullptr.
    if (y < GetHeight() - HorizontalThickness())
        return m_viewport.OnLeftButtonDown(x - m_viewport.GetPositionX(), y - m_viewport.GetPositionY(), flags);
    if (InLeftBottom(x, y))
        return m_leftBottom->OnLeftButtonDown(x - m_leftBottom->GetPositionX(), y - m_leftBottom->GetPositionY(),
                                              flags);
    return nullptr;
}

void TL_ScrollVisualControl::OnRightButtonDown(int x, int y, Flags flags)
{
    // Unlike the left button, no position is tested: both children get the press, each in its own
    // coordinates.
    m_viewport.OnRightButtonDown(x - m_viewport.GetPositionX(), y - m_viewport.GetPositionY(), flags);
    if (m_leftBottom)
        m_leftBottom->OnRightButtonDown(x - m_leftBottom->GetPositionX(), y - m_leftBottom->GetPositionY(), flags);
}

void TL_ScrollVisualControl::OnLeftButtonUp(int x, int y, Flags flags, TL_VisualControl* capture)
{
    // Both children get the release wherever the pointer is, together with the capture, so a drag
    // begun in one still hears its end over the other.
    if (m_leftBottom)
        m_leftBottom->OnLeftButtonUp(x - m_leftBottom->GetPositionX(), y - m_leftBottom->GetPositionY(), flags,
                                     capture);
    m_viewport.OnLeftButtonUp(x - m_viewport.GetPositionX(), y - m_viewport.GetPositionY(), flags, capture);
}

void TL_ScrollVisualControl::OnLeftDoubleClick(int x, int y, Flags flags)
{
    if (m_leftBottom)
        m_leftBottom->OnLeftDoubleClick(x - m_leftBottom->GetPositionX(), y - m_leftBottom->GetPositionY(), flags);
    m_viewport.OnLeftDoubleClick(x - m_viewport.GetPositionX(), y - m_viewport.GetPositionY(), flags);
}

void TL_ScrollVisualControl::OnMouseMove(int x, int y, Flags flags, TL_VisualControl* capture)
{
    if (m_leftBottom)
        m_leftBottom->OnMouseMove(x - m_leftBottom->GetPositionX(), y - m_leftBottom->GetPositionY(), flags, capture);
    m_viewport.OnMouseMove(x - m_viewport.GetPositionX(), y - m_viewport.GetPositionY(), flags, capture);
}

void TL_ScrollVisualControl::OnMouseTimer(int x, int y, Flags flags, TL_VisualControl* capture)
{
    if (m_leftBottom)
        m_leftBottom->OnMouseTimer(x - m_leftBottom->GetPositionX(), y - m_leftBottom->GetPositionY(), flags, capture);
    m_viewport.OnMouseTimer(x - m_viewport.GetPositionX(), y - m_viewport.GetPositionY(), flags, capture);
}

void TL_ScrollVisualControl::OnMouseWheel(int x, int y, int delta, int orientation, Flags flags)
{
    if (m_leftBottom)
        m_leftBottom->OnMouseWheel(x - m_leftBottom->GetPositionX(), y - m_leftBottom->GetPositionY(), delta,
                                   orientation, flags);
}

void TL_ScrollVisualControl::OnContinueMouseOperation(int x, int y, Flags flags, TL_VisualControl* capture)
{
    m_viewport.OnContinueMouseOperation(x - m_viewport.GetPositionX(), y - m_viewport.GetPositionY(), flags, capture);
}

void TL_ScrollVisualControl::OnPauseMouseOperation(TL_VisualControl* capture)
{
    m_viewport.OnPauseMouseOperation(capture);
}

void TL_ScrollVisualControl::FillMenu(TL_Menu& menu, int x, int y)
{
    m_viewport.FillMenu(menu, x, y);
}

void TL_ScrollVisualControl::ExecuteMenuCommand(int command)
{
    m_viewport.ExecuteMenuCommand(command);
}

void TL_ScrollVisualControl::OnExternalDrop(unsigned long kinds)
{
    m_viewport.OnExternalDrop(kinds);
}

void TL_ScrollVisualControl::OnNotified(TL_Notifier* sender)
{
    if (sender == &m_horizontal || sender == &m_vertical) {
        const int bx = m_horizontal.HasImplementation() ? m_horizontal.GetScrollPosition() : 0;
        const int by = m_vertical.HasImplementation() ? m_vertical.GetScrollPosition() : 0;
        // Both offsets already match, so there is nothing to repaint or report.
        if (bx == m_viewport.GetXPortionPosition() && by == m_viewport.GetYPortionPosition())
            return;
        m_viewport.SetXPortionPosition(bx);
        m_viewport.SetYPortionPosition(by);
        m_viewport.Refresh();
        NotifyListeners(0);
        return;
    }
    if (sender != &m_viewport)
        return;
    // The flag stays up until the listeners have been told, so that they can ask
    // IsInAutomaticScroll and tell this scroll from one made with the bars. Clearing it before
    // NotifyListeners would hide the difference.
    m_automaticScroll = true;
    if (m_horizontal.HasImplementation())
        m_horizontal.SetScrollPosition(m_viewport.GetXPortionPosition());
    if (m_vertical.HasImplementation())
        m_vertical.SetScrollPosition(m_viewport.GetYPortionPosition());
    NotifyListeners(0);
    m_automaticScroll = false;
}

void TL_ScrollVisualControl::SetXScrollPosition(int position)
{
    if (!m_horizontal.HasImplementation()) {
        m_viewport.SetXPortionPosition(0);
        return;
    }
    // The bar goes first and its answer is read back, because it may limit the value: asking for
    // 900 on a bar whose maximum is 700 moves the viewport to 700. The range must therefore be up
    // to date before a position is set.
    m_horizontal.SetScrollPosition(position);
    m_viewport.SetXPortionPosition(m_horizontal.GetScrollPosition());
}

void TL_ScrollVisualControl::SetYScrollPosition(int position)
{
    if (!m_vertical.HasImplementation()) {
        m_viewport.SetYPortionPosition(0);
        return;
    }
    m_vertical.SetScrollPosition(position);
    m_viewport.SetYPortionPosition(m_vertical.GetScrollPosition());
}

int TL_ScrollVisualControl::GetXScrollPosition() const
{
    return m_horizontal.HasImplementation() ? m_horizontal.GetScrollPosition() : 0;
}

int TL_ScrollVisualControl::GetYScrollPosition() const
{
    return m_vertical.HasImplementation() ? m_vertical.GetScrollPosition() : 0;
}

void TL_ScrollVisualControl::SetXScrollIncrement(int increment)
{
    if (m_horizontal.HasImplementation())
        m_horizontal.SetScrollIncrement(increment);
}

void TL_ScrollVisualControl::SetYScrollIncrement(int increment)
{
    if (m_vertical.HasImplementation())
        m_vertical.SetScrollIncrement(increment);
}

// Passes the full content size, since the Qt bar subtracts the page step itself: content 1000 wide
// with a page of 784 can scroll to 216. Without content the ranges stay as they were.
void TL_ScrollVisualControl::UpdateFromContentSize()
{
    TL_VisualControl* content = m_viewport.GetReference();
    if (!content)
        return;
    if (m_horizontal.HasImplementation())
        m_horizontal.SetRange(content->GetWidth());
    if (m_vertical.HasImplementation())
        m_vertical.SetRange(content->GetHeight());
}
