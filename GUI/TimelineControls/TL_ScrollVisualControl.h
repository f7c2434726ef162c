#pragma once

// Scrolling in the timeline: a viewport onto a large content control, two
// native scroll bars, and the control that lays them out and keeps them
// in step. The views read and set scroll positions here only.

#include "GUI/TimelineControls/TL_VisualControl.h"

class TL_ScrollBarImplementation : public TL_VisualControlImplementation
{
public:
    enum Orientation : int { eHorizontal = 0, eVertical = 1 };

    const char* GetType() const override { return "ScrollBar"; }
    virtual void SetOrientation(Orientation orientation) = 0;
    // The content's length along the bar.
    virtual void SetRange(int range) = 0;
    virtual int GetScrollPosition() = 0;
    // The visible length: the page step.
    virtual void SetBarSize(int size) = 0;
    virtual void SetScrollPosition(int position) = 0;
    virtual void SetScrollIncrement(int increment) = 0;
    // The thickness across the bar; 0 until the platform bar exists.
    virtual int GetOrientedWidth() = 0;
};

// A native scroll bar; an implementation must be set before it is used.
class TL_ScrollBar : public TL_NativeVisualControl
{
public:
    enum Orientation : int { eHorizontal = 0, eVertical = 1 };

    TL_ScrollBar(TL_VisualControl* parent, Orientation orientation)
        : TL_NativeVisualControl(parent)
        , m_orientation(orientation)
    {}

    void SetImplementation(TL_VisualControlImplementation* implementation) override;
    Orientation GetOrientation() const { return m_orientation; }
    void SetRange(int range) { Bar()->SetRange(range); }
    int GetScrollPosition() const { return Bar()->GetScrollPosition(); }
    void SetBarSize(int size) { Bar()->SetBarSize(size); }
    void SetScrollPosition(int position) { Bar()->SetScrollPosition(position); }
    void SetScrollIncrement(int increment) { Bar()->SetScrollIncrement(increment); }
    int GetOrientedWidth() const { return Bar()->GetOrientedWidth(); }
    bool HasImplementation() const { return GetImplementation() != nullptr; }

private:
    TL_ScrollBarImplementation* Bar() const { return static_cast<TL_ScrollBarImplementation*>(GetImplementation()); }

    Orientation m_orientation;
};

// Viewport, bars and an optional control at the bottom left (the tracks
// views put their zoom bar there). The content becomes the viewport's
// reference. Listeners hear code 0 after every scroll, by the user or by
// the viewport's own scrolling while something is dragged.
class TL_ScrollVisualControl : public TL_ReferenceVisualControl
{
public:
    explicit TL_ScrollVisualControl(TL_VisualControl* parent);

    void SetReference(TL_VisualControl* content) override;
    void SetLeftBottomControl(TL_VisualControl* control);
    TL_VisualControl* GetLeftBottomControl() const { return m_leftBottom; }
    void SetBasicWindow(TL_BasicWindow* window) override;
    void SetPosition(int x, int y) override { TL_GenericVisualControl::SetPosition(x, y); }
    // Lays out viewport, bars and the bottom-left control.
    void SetSize(int width, int height) override;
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
    using TL_ReferenceVisualControl::OnNotified;
    void OnNotified(TL_Notifier* sender) override;

    // The bar takes the position within its limits and the viewport
    // follows; no repaint, no notification.
    void SetXScrollPosition(int position);
    void SetYScrollPosition(int position);
    int GetXScrollPosition() const;
    int GetYScrollPosition() const;
    void SetXScrollIncrement(int increment);
    void SetYScrollIncrement(int increment);
    // The bars' ranges become the content's size.
    void UpdateFromContentSize();
    void RefreshScrollablePortion() { m_viewport.Refresh(); }
    int GetPortionHeight() const { return m_viewport.GetHeight(); }
    // The content coordinate of the viewport's right edge.
    int GetPortionWidth() const { return m_viewport.GetWidth() + m_viewport.GetXPortionPosition(); }
    bool IsInAutomaticScroll() const { return m_automaticScroll; }

    TL_PortionVisualControl& GetViewport() { return m_viewport; }
    TL_ScrollBar& GetHorizontalBar() { return m_horizontal; }
    TL_ScrollBar& GetVerticalBar() { return m_vertical; }

private:
    int HorizontalThickness() const;
    int VerticalThickness() const;
    bool InLeftBottom(int x, int y) const;

    TL_ScrollBar m_horizontal;
    TL_ScrollBar m_vertical;
    TL_PortionVisualControl m_viewport;
    TL_VisualControl* m_leftBottom = nullptr;
    bool m_automaticScroll = false;
};
