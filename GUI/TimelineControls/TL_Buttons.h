#pragma once

// The timeline's small clickable controls: an image toggle, the check-box
// toggle of a row's visibility and the triangle that folds a row's
// children; each notifies its listeners with code 0 when it changes. And
// the interface of a native push button a window can make.

#include "GUI/TimelineControls/TL_VisualControl.h"
#include "Service/UtilitiesSrv/UT_String.h"

class TL_Bitmap;

// A raised box around an icon, sunken while pushed in.
class TL_ImageButton : public TL_GenericVisualControl
{
public:
    explicit TL_ImageButton(TL_VisualControl* parent)
        : TL_GenericVisualControl(parent)
    {}

    bool GetState() const { return m_state; }
    // Not owned; set before the button is painted.
    void SetBitmap(TL_Bitmap* bitmap) { m_bitmap = bitmap; }
    void Draw(TL_GraphicToolbox* toolbox, int originX, int originY, int x, int y, int width, int height) override;
    // Toggles on a press inside; never captures.
    TL_VisualControl* OnLeftButtonDown(int x, int y, Flags flags) override;

private:
    bool m_state = false;
    TL_Bitmap* m_bitmap = nullptr;
};

// A check box; its owner decides whether a press is meant for it.
class TL_RadioButton : public TL_GenericVisualControl
{
public:
    // Sized as the application style's check box.
    explicit TL_RadioButton(TL_VisualControl* parent);

    void SetState(bool state) { m_state = state; }
    bool GetState() const { return m_state; }
    void SetSelected(bool selected) { m_selected = selected; }
    bool IsSelected() const { return m_selected; }
    void Draw(TL_GraphicToolbox* toolbox, int originX, int originY, int x, int y, int width, int height) override;
    // Toggles wherever the press lies; never captures.
    TL_VisualControl* OnLeftButtonDown(int x, int y, Flags flags) override;

private:
    bool m_state = false;
    bool m_selected = false;
};

// 13 x 13: pointing down when expanded, right when collapsed, nothing
// without children. The row tests hits and changes the state itself.
class TL_CollapseExpandControl : public TL_GenericVisualControl
{
public:
    enum State : int { eNoChildren = 0, eExpanded = 1, eCollapsed = 2 };
    enum ChildState : int { eNoChildElements = 0, eChildrenShown = 1, eChildrenHidden = 2 };
    static constexpr int kSize = 13;

    explicit TL_CollapseExpandControl(TL_VisualControl* parent);

    State GetState() const { return m_state; }
    void SetState(State state) { m_state = state; }
    ChildState GetShowChildState() const { return m_childState; }
    void SetShowChildState(ChildState state) { m_childState = state; }
    // (x, y) in the parent's coordinates; never in state 0.
    bool TestCollapseControlHit(int x, int y) const;
    void Draw(TL_GraphicToolbox* toolbox, int originX, int originY, int x, int y, int width, int height) override;

private:
    State m_state = eNoChildren;
    ChildState m_childState = eNoChildElements;
};

class TL_ButtonImplementation : public TL_VisualControlImplementation
{
public:
    const char* GetType() const override { return "Button"; }
    virtual void SetName(const UT_String& name) = 0;
    virtual bool IsPushed() const = 0;
    virtual void Activate(bool active) = 0;
};
