/*
 * Forms a tree of views in one window, each with a frame placed in its super's image and an image
 * of its own that scrolls behind the frame. Mouse-down, cursor and tooltip calls go down the tree,
 * changing coordinates at each step, while requests such as Refresh climb to the root. Visible,
 * active and enabled each hold 0 for switched off, 1 for in effect and 2 for wanted but held back
 * by the super. A view owns its sub-views, which must come from new and unlink themselves when
 * destroyed.
 */
#include "GUI/SoundEditor/SE_View.h"

#include "Service/UtilitiesSrv/PL_DeviceContext.h"

#include <algorithm>
#include <exception>

SE_View* SE_View::sLastViewClicked = nullptr;
int SE_View::sClickCount = 1;

SE_View::SE_View()
{
    Init(-2, UT_Point(0, 0), UT_Point(0, 0), nullptr, UT_Point(0, 0));
}

SE_View::~SE_View()
{
    // Sub-views go first, while this view can still pass their StopPulse upwards. Clearing
    // sLastViewClicked afterwards keeps it from pointing at a destroyed view.
    DeleteAllSubViews();
    if (m_super) {
        m_super->StopPulse(this);
        m_super->RemoveSubView(this);
    }
    if (sLastViewClicked == this)
        sLastViewClicked = nullptr;
}

// Expects a view that is in no super's list yet, since it adds itself without leaving an earlier
// one. All three states start at 2, so a view without a super stays held back until SuperSet turns
// it on.
void SE_View::Init(int id, UT_Point const& frameSize, UT_Point const& position, SE_View* super,
                   UT_Point const& imageSize)
{
    m_id = id;
    m_frame = frameSize;
    m_position = UT_Point(0, 0);
    m_visible = m_active = m_enabled = 2;
    m_binding = BoolRect();
    m_super = super;
    if (super) {
        super->AddSubView(this);
        super->OrientSubView(this);
        // The given position counts from the visible corner of the super, while m_position counts
        // from its image: at 20 in a super scrolled by 100, the view lands at 120.
        MoveViewBy(position.x + super->m_imagePosition.x, position.y + super->m_imagePosition.y);
    } else {
        MoveViewBy(position.x, position.y);
    }
    m_image = imageSize;
    m_scrollUnit = UT_Point(1, 1);
    m_imagePosition = UT_Point(0, 0);
    // A scroll by nothing moves nothing, but it tells the super that this view now has its sizes.
    ScrollImageBy(0, 0);
}

void SE_View::SetSuperView(SE_View* super)
{
    if (m_super)
        m_super->RemoveSubView(this);
    m_super = super;
    if (super) {
        super->AddSubView(this);
        super->OrientSubView(this);
    }
}

void SE_View::MoveViewTo(int x, int y)
{
    MoveViewBy(x - m_position.x, y - m_position.y);
}

void SE_View::ResizeViewTo(int w, int h)
{
    ResizeViewBy(w - m_frame.x, h - m_frame.y);
}

void SE_View::ScrollImageTo(int x, int y)
{
    ScrollImageBy(x - m_imagePosition.x, y - m_imagePosition.y);
}

bool SE_View::ScrollPinnedImageTo(int x, int y)
{
    return ScrollPinnedImageBy(x - m_imagePosition.x, y - m_imagePosition.y);
}

void SE_View::ResizeImageTo(int w, int h)
{
    ResizeImageBy(w - m_image.x, h - m_image.y);
}

// Moves one scroll unit towards a point outside the frame. With a frame 200 wide and a unit of 10,
// x = 205 asks for +10, while x = 200 asks for nothing. False means that nothing moved, also when
// the image is already at its end.
bool SE_View::AutoScrollImage(UT_Point const& p)
{
    const int sx = p.x < 0 ? -m_scrollUnit.x : (p.x > m_frame.x ? m_scrollUnit.x : 0);
    const int sy = p.y < 0 ? -m_scrollUnit.y : (p.y > m_frame.y ? m_scrollUnit.y : 0);
    if (sx == 0 && sy == 0)
        return false;
    return ScrollPinnedImageBy(sx, sy);
}

void SE_View::SetScrollUnit(UT_Point const& unit)
{
    // Units below 1 become 1, so that AutoScrollImage has a step to take.
    m_scrollUnit = UT_Point(unit.x > 0 ? unit.x : 1, unit.y > 0 ? unit.y : 1);
    if (m_super)
        m_super->NotifySubChange(this);
}

SE_View* SE_View::FindEnabledView(int x, int y) const
{
    if (!m_subViews)
        return nullptr;
    // Searched from the back because Draw paints the list from the front, so the view added last
    // lies on top. The far edge is excluded: a view at 10 with width 5 covers 10 to 14.
    for (auto it = m_subViews->rbegin(); it != m_subViews->rend(); ++it) {
        SE_View* v = *it;
        if (v->m_enabled == 1 && v->m_visible == 1 && v->m_position.x <= x && x < v->m_position.x + v->m_frame.x &&
            v->m_position.y <= y && y < v->m_position.y + v->m_frame.y)
            return v;
    }
    return nullptr;
}

SE_View* SE_View::HitSubView(int ix, int iy) const
{
    return FindEnabledView(ix, iy);
}

void SE_View::DeleteAllSubViews()
{
    if (!m_subViews)
        return;
    // Works on a copy because each destructor calls RemoveSubView on this view and so changes
    // m_subViews during the loop.
    std::vector<SE_View*> doomed(m_subViews->rbegin(), m_subViews->rend());
    for (SE_View* v : doomed)
        delete v;
    m_subViews.reset();
}

// Sets the origin so that drawing in image coordinates lands in the right place. For a view at 50
// in an unscrolled root, itself scrolled by 30, window 0 is view -20, so the origin is 20 and
// image pixel 30 appears at window 50.
void SE_View::FocusDraw(PL_DeviceContext& dc)
{
    UT_Point p(0, 0);
    CWnd2ViewPoint(p);
    dc.SetOrigin(UT_Point(-p.x, -p.y));
}

void SE_View::CreateInit()
{
    if (m_subViews) {
        // The list is copied so that a handler may add or remove sub-views without breaking the
        // loop; the views in the copy must stay alive until it ends. Sub-views are initialised
        // before their super's own OnCreateInit.
        const std::vector<SE_View*> subs = *m_subViews;
        for (SE_View* v : subs)
            v->CreateInit();
    }
    if (m_super)
        m_super->OrientSubView(this);
    OnCreateInit();
}

void SE_View::MoveViewBy(int dx, int dy)
{
    if (dx == 0 && dy == 0)
        return;
    m_position.x += dx;
    m_position.y += dy;
    if (m_subViews)
        for (SE_View* v : *m_subViews)
            v->MoveViewBy(dx, dy);
}

void SE_View::ResizeViewBy(int dx, int dy)
{
    m_frame.x += dx;
    m_frame.y += dy;
    if (m_subViews)
        for (SE_View* v : *m_subViews)
            v->UpdateStateSuperSize(dx, dy);
    ReconcileFrameAndImage();
}

// Bound to the right only, the view moves with the super's edge; bound to left and right, it grows
// instead. If the super widens by 10, the first shifts by 10 and the second gets 10 wider. Without
// a right binding nothing changes; bottom and top work the same way.
void SE_View::UpdateStateSuperSize(int dx, int dy)
{
    int mx = 0, my = 0, gx = 0, gy = 0;
    if (m_binding.right)
        (m_binding.left ? gx : mx) = dx;
    if (m_binding.bottom)
        (m_binding.top ? gy : my) = dy;
    if (mx != 0 || my != 0)
        MoveViewBy(mx, my);
    if (gx != 0 || gy != 0)
        ResizeViewBy(gx, gy);
}

void SE_View::UpdateStateSuperScroll(int dx, int dy)
{
    const int mx = (m_binding.left || m_binding.right) ? -dx : 0;
    const int my = (m_binding.top || m_binding.bottom) ? -dy : 0;
    if (mx != 0 || my != 0)
        MoveViewBy(mx, my);
}

int& SE_View::State(Kind k)
{
    return k == Kind::Visible ? m_visible : (k == Kind::Active ? m_active : m_enabled);
}

void SE_View::On(Kind k)
{
    switch (k) {
    case Kind::Visible:
        OnShow();
        break;
    case Kind::Active:
        OnActive();
        break;
    case Kind::Enabled:
        OnEnabled();
        break;
    }
}

void SE_View::Off(Kind k)
{
    switch (k) {
    case Kind::Visible:
        OnHide();
        break;
    case Kind::Active:
        OnDeactivate();
        break;
    case Kind::Enabled:
        OnDisable();
        break;
    }
}

// Takes over a change of the super's state. Only 2 turns into 1 and only 1 falls back to 2, so a
// view switched off by itself stays at 0 whatever the super does. Turning on runs this view's
// handler before its sub-views, turning off runs theirs first.
void SE_View::SuperSet(Kind k, bool on)
{
    int& s = State(k);
    if (on) {
        if (s == 2) {
            s = 1;
            On(k);
        }
    } else {
        if (s != 1)
            return;
    }
    if (s == 1 && m_subViews) {
        const std::vector<SE_View*> subs = *m_subViews;
        for (SE_View* v : subs) {
            if (k == Kind::Visible)
                v->SuperSetVisible(on);
            else if (k == Kind::Active)
                v->SuperSetActivate(on);
            else
                v->SuperSetEnable(on);
        }
    }
    if (!on) {
        s = 2;
        Off(k);
    }
}

// Changes the view's own wish. Switching on gives 1 only if the super's state is 1, otherwise 2,
// and the handler then waits for SuperSet.
void SE_View::SetState(Kind k, bool on)
{
    int& s = State(k);
    if (on) {
        if (s == 0) {
            const bool superOn = m_super && (k == Kind::Visible   ? m_super->m_visible == 1
                                             : k == Kind::Active ? m_super->m_active == 1
                                                                 : m_super->m_enabled == 1);
            if (superOn) {
                s = 1;
                if (k == Kind::Visible)
                    Refresh(true);
                On(k);
            } else {
                s = 2;
            }
        }
        if (s == 1 && m_subViews) {
            const std::vector<SE_View*> subs = *m_subViews;
            for (SE_View* v : subs) {
                if (k == Kind::Visible)
                    v->SuperSetVisible(true);
                else if (k == Kind::Active)
                    v->SuperSetActivate(true);
                else
                    v->SuperSetEnable(true);
            }
        }
        return;
    }
    // The old state decides what follows: sub-views and the Off handler hear of it only if the
    // view was in effect, so a view going from 2 to 0 gets no second Off.
    const int was = s;
    if (was == 1 && m_subViews) {
        const std::vector<SE_View*> subs = *m_subViews;
        for (SE_View* v : subs) {
            if (k == Kind::Visible)
                v->SuperSetVisible(false);
            else if (k == Kind::Active)
                v->SuperSetActivate(false);
            else
                v->SuperSetEnable(false);
        }
    }
    if (k == Kind::Visible && was != 0)
        Refresh(true);
    s = 0;
    if (was == 1)
        Off(k);
}

void SE_View::SetActive(bool on)
{
    SetState(Kind::Active, on);
}

void SE_View::SetEnable(bool on)
{
    SetState(Kind::Enabled, on);
}

void SE_View::SetVisible(bool on)
{
    SetState(Kind::Visible, on);
}

void SE_View::SuperSetVisible(bool on)
{
    SuperSet(Kind::Visible, on);
}

void SE_View::SuperSetActivate(bool on)
{
    SuperSet(Kind::Active, on);
}

void SE_View::SuperSetEnable(bool on)
{
    SuperSet(Kind::Enabled, on);
}

// Like the other requests that only forward, this climbs to the root. A root class has to override
// it, or the request ends there without effect.
void SE_View::ChangeCursor(int kind)
{
    if (m_super)
        m_super->ChangeCursor(kind);
}

bool SE_View::GetGraphicContext(PL_DeviceContext& dc)
{
    return m_super && m_super->GetGraphicContext(dc);
}

void SE_View::ReleaseGraphicContext(PL_DeviceContext& dc)
{
    if (m_super)
        m_super->ReleaseGraphicContext(dc);
}

bool SE_View::GetCursorPosition(UT_Point& p) const
{
    return m_super && m_super->GetCursorPosition(p);
}

// Each level adds its scroll and subtracts the sub-view's position. For x = 30 in a view scrolled
// by 100, the image point is 130, and a sub-view at 120 receives 10. Only the deepest view hit
// records itself as last clicked.
void SE_View::MouseDown(int x, int y)
{
    const int ix = x + m_imagePosition.x;
    const int iy = y + m_imagePosition.y;
    if (SE_View* sub = HitSubView(ix, iy)) {
        sub->MouseDown(ix - sub->m_position.x, iy - sub->m_position.y);
        return;
    }
    sLastViewClicked = this;
    OnMouseDown(ix, iy);
}

// Unlike MouseDown, this takes window coordinates and does not search the sub-views, so it can be
// called directly on the view that got the press, even if the mouse has since left it.
void SE_View::MouseUp(int x, int y)
{
    UT_Point p(x, y);
    CWnd2ViewPoint(p);
    OnMouseUp(p.x, p.y);
}

bool SE_View::AdjustCursor(int x, int y)
{
    const int ix = x + m_imagePosition.x;
    const int iy = y + m_imagePosition.y;
    if (SE_View* sub = HitSubView(ix, iy))
        return sub->AdjustCursor(ix - sub->m_position.x, iy - sub->m_position.y);
    return OnAdjustCursor(ix, iy);
}

void SE_View::FindToolTip(int x, int y, QString& text, UT_Rect& rect) const
{
    const int ix = x + m_imagePosition.x;
    const int iy = y + m_imagePosition.y;
    if (SE_View* sub = HitSubView(ix, iy)) {
        // Narrows the rectangle to the sub-view, still in the caller's coordinates and with
        // inclusive edges. From left 0, a sub-view at 120 and 50 wide in a view scrolled by 100
        // gives 20 to 69.
        const int left = rect.left + sub->m_position.x - m_imagePosition.x;
        const int top = rect.top + sub->m_position.y - m_imagePosition.y;
        rect = UT_Rect(left, top, left + sub->m_frame.x - 1, top + sub->m_frame.y - 1);
        sub->FindToolTip(ix - sub->m_position.x, iy - sub->m_position.y, text, rect);
        return;
    }
    OnFindToolTip(ix, iy, text, rect);
}

void SE_View::Refresh(bool full)
{
    if (m_super)
        m_super->Refresh(full);
}

void SE_View::Draw(PL_DeviceContext& dc, bool incremental)
{
    if (m_visible != 1)
        return;
    // The view paints before its sub-views, so they cover it. If OnDraw throws, this view's
    // sub-views are skipped too, but siblings still draw because the exception ends here.
    try {
        FocusDraw(dc);
        const UT_Rect visible(m_imagePosition.x, m_imagePosition.y, m_imagePosition.x + m_frame.x - 1,
                              m_imagePosition.y + m_frame.y - 1);
        if (m_frame.x > 0 && m_frame.y > 0 && dc.RectIsVisible(visible))
            OnDraw(dc);
        if (m_subViews) {
            const std::vector<SE_View*> subs = *m_subViews;
            for (SE_View* v : subs) {
                // The view drawn before has left its own origin in the context, so it is set anew
                // for each sub-view.
                v->FocusDraw(dc);
                v->Draw(dc, incremental);
            }
        }
    } catch (std::exception const&) {
        // A view that cannot draw leaves its place blank.
    }
}

// Adds the scroll and subtracts the position of this view and each super. At position 50 with
// scroll 30 under an unscrolled root, window 60 becomes 40; View2CWndPoint turns 40 back into 60.
void SE_View::CWnd2ViewPoint(UT_Point& p) const
{
    p.x += m_imagePosition.x;
    p.y += m_imagePosition.y;
    if (m_super)
        m_super->CWnd2ViewPoint(p);
    p.x -= m_position.x;
    p.y -= m_position.y;
}

void SE_View::View2CWndPoint(UT_Point& p) const
{
    p.x += m_position.x;
    p.y += m_position.y;
    if (m_super)
        m_super->View2CWndPoint(p);
    p.x -= m_imagePosition.x;
    p.y -= m_imagePosition.y;
}

void SE_View::Global2CWndPoint(UT_Point& p) const
{
    if (m_super)
        m_super->Global2CWndPoint(p);
}

void SE_View::CWnd2GlobalPoint(UT_Point& p) const
{
    if (m_super)
        m_super->CWnd2GlobalPoint(p);
}

void SE_View::ResizeImageBy(int dx, int dy)
{
    m_image.x += dx;
    m_image.y += dy;
    // Reconciled before the super is notified, so that it sees a scroll position that fits the new
    // image size.
    ReconcileFrameAndImage();
    if (m_super)
        m_super->NotifySubChange(this);
}

// Applies the distance without a limit; callers that need to stay inside the image use
// ScrollPinnedImageBy.
void SE_View::ScrollImageBy(int dx, int dy)
{
    m_imagePosition.x += dx;
    m_imagePosition.y += dy;
    if (m_subViews) {
        const std::vector<SE_View*> subs = *m_subViews;
        for (SE_View* v : subs)
            v->UpdateStateSuperScroll(dx, dy);
    }
    if (m_super)
        m_super->NotifySubChange(this);
}

bool SE_View::ScrollPinnedImageBy(int dx, int dy)
{
    // Shortens the step so the frame stays on the image: with image 500, frame 200 and position
    // 280, a step of 50 becomes 20. An image smaller than its frame allows only position 0, and an
    // axis with no step is left as it is.
    auto clamp = [](int d, int pos, int image, int frame) {
        if (d == 0)
            return 0;
        const int maxPos = std::max(image, frame) - frame;
        const int target = std::clamp(pos + d, 0, maxPos);
        return target - pos;
    };
    dx = clamp(dx, m_imagePosition.x, m_image.x, m_frame.x);
    dy = clamp(dy, m_imagePosition.y, m_image.y, m_frame.y);
    if (dx == 0 && dy == 0)
        return false;
    ScrollImageBy(dx, dy);
    return true;
}

// Does nothing by default; a super that follows its sub-views' size or scrolling overrides it.
void SE_View::NotifySubChange(SE_View*) {}

// The order of adding is the drawing order, and duplicates are not checked for.
void SE_View::AddSubView(SE_View* view)
{
    if (!m_subViews)
        m_subViews = std::make_unique<std::vector<SE_View*>>();
    m_subViews->push_back(view);
}

// Only unlinks the view: it is not deleted, and its m_super is left for the caller to handle.
void SE_View::RemoveSubView(SE_View* view)
{
    if (!m_subViews)
        return;
    auto it = std::find(m_subViews->begin(), m_subViews->end(), view);
    if (it != m_subViews->end())
        m_subViews->erase(it);
}

// Brings a newly attached view in line with this one. Visible comes last, so the other two states
// are settled when OnShow runs.
void SE_View::OrientSubView(SE_View* view)
{
    view->SuperSetEnable(m_enabled == 1);
    view->SuperSetActivate(m_active == 1);
    view->SuperSetVisible(m_visible == 1);
}

void SE_View::StopPulse(SE_View* view)
{
    if (m_super)
        m_super->StopPulse(view);
}

void SE_View::StartPulse(SE_View* view)
{
    if (m_super)
        m_super->StartPulse(view);
}

// Pulls the scroll position back when the frame reaches past the image's end. With image 500,
// frame 200 and position 400, it becomes 300; an image smaller than the frame goes to 0. Going
// through ScrollImageBy lets sub-views and super follow.
void SE_View::ReconcileFrameAndImage()
{
    auto target = [](int pos, int image, int frame) {
        return image < pos + frame ? std::max(0, image - frame) : pos;
    };
    const int tx = target(m_imagePosition.x, m_image.x, m_frame.x);
    const int ty = target(m_imagePosition.y, m_image.y, m_frame.y);
    if (tx != m_imagePosition.x || ty != m_imagePosition.y)
        ScrollImageBy(tx - m_imagePosition.x, ty - m_imagePosition.y);
}
