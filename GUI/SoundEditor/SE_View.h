#pragma once

// SE_View: the sound editor's small retained view toolkit. A view owns its
// sub-views, draws itself in its image coordinates, scrolls an image that
// may be larger than its frame, passes visibility, activity and enabling
// down its tree, sends a press to the topmost enabled visible view under the
// mouse and receives pulses while a drag runs (the views read the mouse
// themselves on each pulse).
//
// States: 0 off (on this view itself), 1 on, 2 latent (on here, but the
// superview is not on). Only state 1 draws and hits.
//
// SE_ScrollerInterf: the root of a tree, implemented by the hosting widget.

#include "Service/UtilitiesSrv/UT_Point.h"
#include "Service/UtilitiesSrv/UT_Rect.h"

#include <QString>

#include <memory>
#include <vector>

class PL_DeviceContext;

// A four-character view id: the first character in the most significant byte.
constexpr int SE_ViewId(char a, char b, char c, char d)
{
    return int((unsigned(a) << 24) | (unsigned(b) << 16) | (unsigned(c) << 8) | unsigned(d));
}

class SE_View
{
public:
    struct BoolRect
    {
        bool left = false;
        bool top = false;
        bool right = false;
        bool bottom = false;
    };

    SE_View();
    virtual ~SE_View();
    SE_View(SE_View const&) = delete;
    SE_View& operator=(SE_View const&) = delete;

    // Position is read in the superview's frame coordinates.
    void Init(int id, UT_Point const& frameSize, UT_Point const& position, SE_View* super,
              UT_Point const& imageSize);

    int GetViewId() const { return m_id; }
    void SetViewId(int id) { m_id = id; }
    void SetBinding(BoolRect const& binding) { m_binding = binding; }
    void SetSuperView(SE_View* super);
    SE_View* GetSuperView() const { return m_super; }
    UT_Point GetViewSize() const { return m_frame; }
    UT_Point GetViewPosition() const { return m_position; }
    UT_Point GetImageSize() const { return m_image; }
    UT_Point GetImagePosition() const { return m_imagePosition; }
    UT_Point GetScrollUnit() const { return m_scrollUnit; }
    int VisibleState() const { return m_visible; }
    int ActiveState() const { return m_active; }
    int EnabledState() const { return m_enabled; }
    bool IsVisible() const { return m_visible == 1; }
    std::vector<SE_View*> const* GetSubViews() const { return m_subViews.get(); }

    void MoveViewTo(int x, int y);
    void ResizeViewTo(int w, int h);
    void ScrollImageTo(int x, int y);
    bool ScrollPinnedImageTo(int x, int y);
    void ResizeImageTo(int w, int h);
    // p in frame coordinates; scrolls one unit when p lies outside the frame.
    bool AutoScrollImage(UT_Point const& p);
    void SetScrollUnit(UT_Point const& unit);
    void StartPulse() { StartPulse(this); }
    void StopPulse() { StopPulse(this); }
    // x, y in image coordinates.
    SE_View* FindEnabledView(int x, int y) const;
    void DeleteAllSubViews();
    // The context's origin for drawing in this view's image coordinates.
    void FocusDraw(PL_DeviceContext& dc);

    virtual void CreateInit();
    virtual void MoveViewBy(int dx, int dy);
    virtual void ResizeViewBy(int dx, int dy);
    virtual void SetActive(bool on);
    virtual void SetEnable(bool on);
    virtual void SetVisible(bool on);
    virtual void ChangeCursor(int kind);
    virtual bool GetGraphicContext(PL_DeviceContext& dc);
    virtual void ReleaseGraphicContext(PL_DeviceContext& dc);
    virtual bool GetCursorPosition(UT_Point& p) const;
    virtual void UpdateStateSuperSize(int dx, int dy);
    virtual void UpdateStateSuperScroll(int dx, int dy);
    // Frame coordinates.
    virtual void MouseDown(int x, int y);
    // Host coordinates.
    virtual void MouseUp(int x, int y);
    virtual bool AdjustCursor(int x, int y);
    virtual void FindToolTip(int x, int y, QString& text, UT_Rect& rect) const;
    virtual void Refresh(bool full);
    virtual void Draw(PL_DeviceContext& dc, bool incremental);
    virtual void CWnd2ViewPoint(UT_Point& p) const;
    virtual void View2CWndPoint(UT_Point& p) const;
    virtual void Global2CWndPoint(UT_Point& p) const;
    virtual void CWnd2GlobalPoint(UT_Point& p) const;
    virtual void ResizeImageBy(int dx, int dy);
    virtual void ScrollImageBy(int dx, int dy);
    virtual bool ScrollPinnedImageBy(int dx, int dy);
    virtual void NotifySubChange(SE_View* view);
    virtual void AddSubView(SE_View* view);
    virtual void RemoveSubView(SE_View* view);
    virtual void OrientSubView(SE_View* view);
    virtual void SuperSetVisible(bool on);
    virtual void SuperSetActivate(bool on);
    virtual void SuperSetEnable(bool on);
    virtual void StopPulse(SE_View* view);
    virtual void StartPulse(SE_View* view);
    virtual void ReconcileFrameAndImage();

    virtual void OnCreateInit() {}
    virtual void OnActive() {}
    virtual void OnDeactivate() {}
    virtual void OnEnabled() {}
    virtual void OnDisable() {}
    virtual void OnShow() {}
    virtual void OnHide() {}
    virtual void OnDraw(PL_DeviceContext&) {}
    virtual void OnMouseDown(int, int) {}
    virtual void OnMouseUp(int, int) {}
    virtual void OnMouseEnter(int, int) {}
    virtual void OnMouseLeave() {}
    virtual void OnMouseWithin(int, int) {}
    virtual bool OnAdjustCursor(int, int) { return false; }
    virtual void OnFindToolTip(int, int, QString&, UT_Rect&) const {}
    virtual void OnPulse() {}

    static SE_View* sLastViewClicked;
    static int sClickCount;

protected:
    enum class Kind
    {
        Visible,
        Active,
        Enabled
    };
    // For a host that switches its root on and off itself.
    void SetRawState(Kind k, int state) { State(k) = state; }

private:
    int& State(Kind k);
    void On(Kind k);
    void Off(Kind k);
    void SuperSet(Kind k, bool on);
    void SetState(Kind k, bool on);
    SE_View* HitSubView(int ix, int iy) const;

    int m_id = -2;
    UT_Point m_frame;
    UT_Point m_position;
    BoolRect m_binding;
    SE_View* m_super = nullptr;
    int m_visible = 2;
    int m_active = 2;
    int m_enabled = 2;
    UT_Point m_image;
    UT_Point m_imagePosition;
    UT_Point m_scrollUnit{1, 1};
    std::unique_ptr<std::vector<SE_View*>> m_subViews;
};

class SE_ScrollerInterf : public SE_View
{
public:
    virtual void InstallView(SE_View* view) = 0;
    virtual void EnableScroller(bool on) = 0;
};
