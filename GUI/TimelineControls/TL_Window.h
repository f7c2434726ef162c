#pragma once

// The timeline's windows: platform-neutral objects, each owning an
// implementation that a platform layer provides. A basic window paints its
// controls and takes pointer input; it is also the controls' one way to the
// platform (repaints, the mouse timer, menus, tool tips, drags, cursors).

#include "GUI/TimelineControls/TL_Bitmap.h"
#include "Service/UtilitiesSrv/PL_Keyboard.h"
#include "Service/UtilitiesSrv/UT_Rect.h"
#include "Service/UtilitiesSrv/UT_String.h"

class DD_DropMode;
class TL_BasicWindow;
class TL_DragObject;
class TL_DragObjectTypes;
class TL_GraphicToolbox;
class TL_Menu;
class TL_VisualControl;
class TL_VisualControlImplementation;

class TL_WindowImplementation
{
public:
    virtual ~TL_WindowImplementation() = default;
    virtual void CreateNativeWindow() {}
    // The platform window (a QWidget in the Qt layer), or none.
    virtual void* GetNativeWindow() { return nullptr; }
    // Given before CreateNativeWindow.
    virtual void SetParentNativeWindow(void*) {}
};

class TL_Window
{
public:
    TL_Window() = default;
    explicit TL_Window(TL_WindowImplementation* implementation)
        : m_implementation(implementation)
    {}
    TL_Window(const TL_Window&) = delete;
    TL_Window& operator=(const TL_Window&) = delete;
    virtual ~TL_Window();

    // Owned; a different one replaces and deletes the current one.
    virtual void SetImplementation(TL_WindowImplementation* implementation);
    TL_WindowImplementation* GetImplementation() const { return m_implementation; }
    void Create() { m_implementation->CreateNativeWindow(); }

private:
    TL_WindowImplementation* m_implementation = nullptr;
};

class TL_BasicWindowImplementation : public TL_WindowImplementation
{
public:
    // 0 is the horizontal-resize pointer; other values change nothing.
    enum Cursor : int { eResizeHorizontal = 0 };

    ~TL_BasicWindowImplementation() override { m_window = nullptr; }

    virtual int GetWidth() const = 0;
    virtual int GetHeight() const = 0;
    virtual void SetRectangleMask(const UT_Rect& mask) = 0;
    virtual UT_Rect GetRectangleMask() const = 0;
    virtual void StartTimer() = 0;
    virtual void StopTimer() = 0;
    // New implementations the caller owns.
    virtual TL_BitmapImplementation* CreateBitmapImplementation(TL_BitmapImplementation::Predefined number) = 0;
    virtual TL_VisualControlImplementation* CreateScrollBarImplementation() = 0;
    virtual TL_VisualControlImplementation* CreateButtonImplementation() = 0;
    virtual void Invalidate(const UT_Rect& r) = 0;
    virtual void Update() = 0;
    virtual void Repaint() = 0;
    virtual void ChangeCursor(Cursor cursor) = 0;
    virtual TL_VisualControl* GetCaptureControl() = 0;
    virtual void StartMouseCapture() = 0;
    // Takes the object.
    virtual void StartDrag(TL_DragObject* object) = 0;
    virtual void SetDragObjectTypes(TL_DragObjectTypes& types) = 0;
    // Bits 1 move, 2 copy, 4 link.
    virtual void SetDragSupport(unsigned long kinds) = 0;
    virtual TL_DragObject* GetDragObject() = 0;
    virtual DD_DropMode* GetDropMode() = 0;
    virtual void AddDragExcludeWindow(TL_BasicWindow* window) = 0;
    // True when accepted; value is then at least minimum.
    virtual bool ShowIntegerInputDialog(const UT_String& title, const UT_String& label, int minimum, int maximum,
                                        int& value) = 0;
    // None removes the tip.
    virtual void ShowToolTip(const UT_String* text) = 0;
    virtual void ShowContextualMenu(int x, int y) = 0;

    void SetBasicWindow(TL_BasicWindow* window) { m_window = window; }
    TL_BasicWindow* GetBasicWindow() const { return m_window; }

private:
    TL_BasicWindow* m_window = nullptr;
};

class TL_BasicWindow : public TL_Window
{
public:
    using Flags = PL_Keyboard::Flags;

    TL_BasicWindow() = default;
    ~TL_BasicWindow() override = default;

    // The implementation must be a basic-window implementation; it is told
    // this window.
    void SetImplementation(TL_WindowImplementation* implementation) override;
    virtual void OnSizeChanged() {}
    virtual void OnPaint(TL_GraphicToolbox*, const UT_Rect&) {}
    virtual TL_VisualControl* OnLeftButtonDown(int, int, Flags) { return nullptr; }
    virtual void OnRightButtonDown(int, int, Flags) {}
    virtual void OnLeftButtonUp(int, int, Flags, TL_VisualControl*) {}
    virtual void OnLeftDoubleClick(int, int, Flags) {}
    virtual void OnMouseMove(int, int, Flags, TL_VisualControl*) {}
    virtual void OnMouseTimer(int, int, Flags, TL_VisualControl*) {}
    virtual void OnMouseWheel(int, int, int, int, Flags) {}
    virtual void OnContinueMouseOperation(int, int, Flags, TL_VisualControl*) {}
    virtual void OnPauseMouseOperation(TL_VisualControl*) {}
    virtual int GetWidth() const { return Implementation()->GetWidth(); }
    virtual int GetHeight() const { return Implementation()->GetHeight(); }
    virtual void OnExternalDrop(unsigned long kinds) = 0;
    virtual void FillMenu(TL_Menu&, int, int) {}
    virtual void ExecuteMenuCommand(int) {}
    // After every context menu, whether a command was chosen or not.
    virtual void CloseMenu() {}

    void ShowContextualMenu(int x, int y) { Implementation()->ShowContextualMenu(x, y); }
    void ShowToolTip(const UT_String* text) { Implementation()->ShowToolTip(text); }
    void StartMouseCapture() { Implementation()->StartMouseCapture(); }
    void Repaint() { Implementation()->Repaint(); }
    void Update() { Implementation()->Update(); }
    bool ShowIntegerInputDialog(const UT_String& title, const UT_String& label, int minimum, int maximum, int& value)
    {
        return Implementation()->ShowIntegerInputDialog(title, label, minimum, maximum, value);
    }
    void AddDragExcludeWindow(TL_BasicWindow* window) { Implementation()->AddDragExcludeWindow(window); }
    DD_DropMode* GetDropMode() { return Implementation()->GetDropMode(); }
    TL_DragObject* GetDragObject() { return Implementation()->GetDragObject(); }
    void SetDragObjectTypes(TL_DragObjectTypes& types) { Implementation()->SetDragObjectTypes(types); }
    void SetDragSupport(unsigned long kinds) { Implementation()->SetDragSupport(kinds); }
    TL_VisualControl* GetCaptureControl() { return Implementation()->GetCaptureControl(); }
    void StartDrag(TL_DragObject* object) { Implementation()->StartDrag(object); }
    void ChangeCursor(TL_BasicWindowImplementation::Cursor cursor) { Implementation()->ChangeCursor(cursor); }
    void Invalidate(const UT_Rect& r) { Implementation()->Invalidate(r); }
    // The whole window: (0, 0, width, height).
    void Invalidate() { Invalidate(UT_Rect(0, 0, GetWidth(), GetHeight())); }
    void StopTimer() { Implementation()->StopTimer(); }
    void StartTimer() { Implementation()->StartTimer(); }
    UT_Rect GetRectangleMask() const { return Implementation()->GetRectangleMask(); }
    // An icon of the window's platform; none without an implementation.
    TL_Bitmap CreateBitmap(TL_BitmapImplementation::Predefined number)
    {
        return Implementation() ? TL_Bitmap(Implementation()->CreateBitmapImplementation(number)) : TL_Bitmap();
    }
    void SetRectangleMask(const UT_Rect& mask) { Implementation()->SetRectangleMask(mask); }

    TL_BasicWindowImplementation* Implementation() const
    {
        return static_cast<TL_BasicWindowImplementation*>(GetImplementation());
    }
};

class TL_SplitterWindowImplementation : public TL_WindowImplementation
{
public:
    // A new implementation for one basic window of the splitter, kept in
    // creation order; the basic window that receives it owns it.
    virtual TL_BasicWindowImplementation* CreateBasicWindowImplementation() = 0;
    virtual void SetVisible(bool visible) = 0;
    virtual void ShowBasicWindow(int index, bool show) = 0;
};

class TL_SplitterWindow : public TL_Window
{
public:
    explicit TL_SplitterWindow(TL_SplitterWindowImplementation* implementation)
        : TL_Window(implementation)
    {}
    void SetVisible(bool visible)
    {
        static_cast<TL_SplitterWindowImplementation*>(GetImplementation())->SetVisible(visible);
    }
};

class TL_DockWindowImplementation : public TL_WindowImplementation
{
public:
    // The hosted window's implementation; not owned.
    virtual void SetReference(TL_WindowImplementation* reference) = 0;
    virtual void setCaption(UT_String& caption) = 0;
};
