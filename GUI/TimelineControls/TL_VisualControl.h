#pragma once

// The timeline's retained-mode controls. A control knows its parent and
// its window, never its children: composites hand paint requests and input
// to their children themselves, with coordinates in the child's own space.
// Controls never paint on demand; Refresh asks the window to repaint their
// rectangle. Rectangles computed here have an exclusive bottom-right corner.

#include "GUI/TimelineControls/TL_Notifier.h"
#include "Service/UtilitiesSrv/PL_Keyboard.h"
#include "Service/UtilitiesSrv/UT_Rect.h"

class TL_BasicWindow;
class TL_GraphicToolbox;
class TL_Menu;

class TL_VisualControl : public TL_Notifier
{
public:
    using Flags = PL_Keyboard::Flags;

    explicit TL_VisualControl(TL_VisualControl* parent)
        : m_parent(parent)
    {}
    ~TL_VisualControl() override = default;

    virtual void SetBasicWindow(TL_BasicWindow* window) { m_window = window; }
    virtual void SetSize(int width, int height) = 0;
    virtual void SetPosition(int x, int y) = 0;
    virtual int GetWidth() const { return 0; }
    virtual int GetHeight() const { return 0; }
    virtual int GetPositionX() const { return 0; }
    virtual int GetPositionY() const { return 0; }
    // A rectangle in this control's children's space as this control shows
    // it; viewports map and clip it.
    virtual UT_Rect GetVisibleRectangle(const UT_Rect& r) const { return r; }
    // The origin is the parent's in window coordinates; the region is in
    // this control's own coordinates.
    virtual void Draw(TL_GraphicToolbox* toolbox, int originX, int originY, int x, int y, int width, int height) = 0;
    // The control that captures the pointer until the release, or none.
    virtual TL_VisualControl* OnLeftButtonDown(int x, int y, Flags flags);
    virtual void OnRightButtonDown(int x, int y, Flags flags);
    virtual void OnLeftButtonUp(int x, int y, Flags flags, TL_VisualControl* capture);
    virtual void OnLeftDoubleClick(int x, int y, Flags flags);
    virtual void OnMouseMove(int x, int y, Flags flags, TL_VisualControl* capture);
    virtual void OnMouseTimer(int x, int y, Flags flags, TL_VisualControl* capture);
    // Orientation 1 horizontal, 2 vertical.
    virtual void OnMouseWheel(int x, int y, int delta, int orientation, Flags flags);
    // A platform drag entered (continue) or left (pause) the window.
    virtual void OnContinueMouseOperation(int x, int y, Flags flags, TL_VisualControl* capture);
    virtual void OnPauseMouseOperation(TL_VisualControl* capture);
    virtual void FillMenu(TL_Menu& menu, int x, int y);
    virtual void ExecuteMenuCommand(int command);
    // A drag started here was dropped elsewhere: 1 moved, 2 copied, 4 linked.
    virtual void OnExternalDrop(unsigned long kinds);

    void SetParent(TL_VisualControl* parent) { m_parent = parent; }
    TL_VisualControl* GetParent() const { return m_parent; }
    TL_BasicWindow* GetBasicWindow() const { return m_window; }
    // r, in this control's children's space, in window coordinates.
    UT_Rect GetBaseVisibleRectangle(const UT_Rect& r) const;
    // Not its own ancestor.
    bool IsAncestorOf(const TL_VisualControl& other) const;
    void Refresh();

private:
    TL_VisualControl* m_parent;
    TL_BasicWindow* m_window = nullptr;
};

class TL_GenericVisualControl : public TL_VisualControl
{
public:
    explicit TL_GenericVisualControl(TL_VisualControl* parent)
        : TL_VisualControl(parent)
    {}
    ~TL_GenericVisualControl() override = default;

    void SetBasicWindow(TL_BasicWindow* window) override { TL_VisualControl::SetBasicWindow(window); }
    void SetSize(int width, int height) override
    {
        m_width = width;
        m_height = height;
    }
    void SetPosition(int x, int y) override
    {
        m_x = x;
        m_y = y;
    }
    int GetWidth() const override { return m_width; }
    int GetHeight() const override { return m_height; }
    int GetPositionX() const override { return m_x; }
    int GetPositionY() const override { return m_y; }

private:
    int m_x = 0;
    int m_y = 0;
    int m_width = 0;
    int m_height = 0;
};

// The platform side of a native control.
class TL_VisualControlImplementation
{
public:
    virtual ~TL_VisualControlImplementation() = default;
    virtual void SetSize(int width, int height) = 0;
    virtual void SetPosition(int x, int y) = 0;
    // "Button" or "ScrollBar": the window's platform layer builds the
    // widget by this name.
    virtual const char* GetType() const = 0;

    void SetVisualControl(TL_VisualControl* control) { m_control = control; }
    TL_VisualControl* GetVisualControl() const { return m_control; }

private:
    TL_VisualControl* m_control = nullptr;
};

// Drawn by a platform widget: never knows its window, so its Refresh does
// nothing, and its geometry lives in the widget.
class TL_NativeVisualControl : public TL_VisualControl
{
public:
    explicit TL_NativeVisualControl(TL_VisualControl* parent)
        : TL_VisualControl(parent)
    {}
    ~TL_NativeVisualControl() override;

    void SetBasicWindow(TL_BasicWindow*) override {}
    void SetSize(int width, int height) override;
    void SetPosition(int x, int y) override;
    void Draw(TL_GraphicToolbox*, int, int, int, int, int, int) override {}
    // Owned; a different one replaces and deletes the current one.
    virtual void SetImplementation(TL_VisualControlImplementation* implementation);
    TL_VisualControlImplementation* GetImplementation() const { return m_implementation; }

private:
    TL_VisualControlImplementation* m_implementation = nullptr;
};

// Lies exactly over another control and passes everything to it.
class TL_ReferenceVisualControl : public TL_GenericVisualControl, public TL_Listener
{
public:
    explicit TL_ReferenceVisualControl(TL_VisualControl* parent)
        : TL_GenericVisualControl(parent)
    {}
    ~TL_ReferenceVisualControl() override = default;

    void SetBasicWindow(TL_BasicWindow* window) override;
    void SetSize(int width, int height) override;
    void SetPosition(int x, int y) override;
    void Draw(TL_GraphicToolbox* toolbox, int originX, int originY, int x, int y, int width, int height) override;
    TL_VisualControl* OnLeftButtonDown(int x, int y, Flags flags) override;
    void OnRightButtonDown(int x, int y, Flags flags) override;
    void OnLeftButtonUp(int x, int y, Flags flags, TL_VisualControl* capture) override;
    void OnLeftDoubleClick(int x, int y, Flags flags) override;
    void OnMouseMove(int x, int y, Flags flags, TL_VisualControl* capture) override;
    void OnMouseTimer(int x, int y, Flags flags, TL_VisualControl* capture) override;
    void OnMouseWheel(int x, int y, int delta, int orientation, Flags flags) override;
    void OnContinueMouseOperation(int x, int y, Flags flags, TL_VisualControl* capture) override;
    void OnPauseMouseOperation(TL_VisualControl* capture) override;
    void FillMenu(TL_Menu& menu, int x, int y) override;
    void ExecuteMenuCommand(int command) override;
    void OnExternalDrop(unsigned long kinds) override;

    // Becomes the reference's parent and listens to it.
    virtual void SetReference(TL_VisualControl* reference);
    using TL_Listener::OnNotified;
    void OnNotified(TL_Notifier*) override {}
    TL_VisualControl* GetReference() const { return m_reference; }

private:
    TL_VisualControl* m_reference = nullptr;
};

// A viewport onto its reference, scrolled by the portion positions, which
// scrolls by itself while something is dragged near its edges.
class TL_PortionVisualControl : public TL_ReferenceVisualControl
{
public:
    static constexpr int kEdgeZone = 30;
    static constexpr int kScrollStep = 30;

    explicit TL_PortionVisualControl(TL_VisualControl* parent)
        : TL_ReferenceVisualControl(parent)
    {}

    // The viewport's own rectangle; the reference keeps the content's size.
    void SetSize(int width, int height) override { TL_GenericVisualControl::SetSize(width, height); }
    void SetPosition(int x, int y) override { TL_GenericVisualControl::SetPosition(x, y); }
    UT_Rect GetVisibleRectangle(const UT_Rect& r) const override;
    void Draw(TL_GraphicToolbox* toolbox, int originX, int originY, int x, int y, int width, int height) override;
    TL_VisualControl* OnLeftButtonDown(int x, int y, Flags flags) override;
    void OnRightButtonDown(int x, int y, Flags flags) override;
    void OnLeftButtonUp(int x, int y, Flags flags, TL_VisualControl* capture) override;
    void OnLeftDoubleClick(int x, int y, Flags flags) override;
    void OnMouseMove(int x, int y, Flags flags, TL_VisualControl* capture) override;
    void OnMouseTimer(int x, int y, Flags flags, TL_VisualControl* capture) override;
    void OnContinueMouseOperation(int x, int y, Flags flags, TL_VisualControl* capture) override;
    void OnPauseMouseOperation(TL_VisualControl* capture) override;
    void FillMenu(TL_Menu& menu, int x, int y) override;

    void SetXPortionPosition(int x) { m_xPortion = x; }
    int GetXPortionPosition() const { return m_xPortion; }
    void SetYPortionPosition(int y) { m_yPortion = y; }
    int GetYPortionPosition() const { return m_yPortion; }

private:
    bool IsInside(int x, int y) const;
    bool IsInEdgeZone(int x, int y) const;
    bool IsDragging(TL_VisualControl* capture) const;
    void StartTimer();
    void StopTimer();

    int m_xPortion = 0;
    int m_yPortion = 0;
};
