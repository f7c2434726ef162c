#pragma once

// The Qt side of a timeline basic window: one widget per window that turns
// Qt's paint, resize, mouse, wheel and timer events into the window's
// calls, and shows the window's context menus as Qt pop-ups. The widget
// belongs to its Qt parent and may outlive this object; each side forgets
// the other when it goes, and the widget's handlers then do nothing.

#include "GUI/TimelineControls/TL_Window.h"
#include "GUI/Timeline/Base/TL_DDDragObject.h"
#include "Service/DragDrop/DD_DropMode.h"
#include "Service/DragDrop/Qt/DD_DropReceiver.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

class QMenu;
class TL_Menu;
class TL_BasicWindowQT;
class TL_QTWindowWidget;

// A native control implementation that owns a Qt widget inside the window.
// Its native control owns it and may delete it before the window goes: it
// then leaves the window's list.
class TL_QtNativeControl
{
public:
    TL_QtNativeControl() = default;
    TL_QtNativeControl(const TL_QtNativeControl&) = delete;
    TL_QtNativeControl& operator=(const TL_QtNativeControl&) = delete;
    virtual ~TL_QtNativeControl();
    virtual void CreateQTVisualControl(QWidget* parent, int index) = 0;
    virtual QWidget* GetQtWidget() const = 0;

private:
    friend class TL_BasicWindowQT;
    TL_BasicWindowQT* m_window = nullptr;
};

class TL_BasicWindowQT : public TL_BasicWindowImplementation
{
public:
    TL_BasicWindowQT() = default;
    ~TL_BasicWindowQT() override;

    void* GetNativeWindow() override;
    int GetWidth() const override;
    int GetHeight() const override;
    void SetRectangleMask(const UT_Rect& mask) override { m_mask = mask; }
    UT_Rect GetRectangleMask() const override { return m_mask; }
    // A running timer is left alone; a new one first ticks after 400 ms.
    void StartTimer() override;
    void StopTimer() override;
    TL_BitmapImplementation* CreateBitmapImplementation(TL_BitmapImplementation::Predefined number) override;
    TL_VisualControlImplementation* CreateScrollBarImplementation() override;
    TL_VisualControlImplementation* CreateButtonImplementation() override;
    void Invalidate(const UT_Rect& r) override;
    void Update() override;
    void Repaint() override;
    void ChangeCursor(Cursor cursor) override;
    TL_VisualControl* GetCaptureControl() override;
    void StartMouseCapture() override {}
    void StartDrag(TL_DragObject* object) override;
    void SetDragObjectTypes(TL_DragObjectTypes& types) override;
    void SetDragSupport(unsigned long kinds) override;
    TL_DragObject* GetDragObject() override;
    DD_DropMode* GetDropMode() override;
    void AddDragExcludeWindow(TL_BasicWindow* window) override { m_pendingExcludes.push_back(window); }
    bool ShowIntegerInputDialog(const UT_String& title, const UT_String& label, int minimum, int maximum,
                                int& value) override;
    void ShowToolTip(const UT_String* text) override;
    // One menu at a time; a window whose FillMenu adds nothing shows none.
    void ShowContextualMenu(int x, int y) override;

    // Builds the widget inside the parent; the index is not used.
    void CreateQTWindow(QWidget* parent, int index);
    // Fills a Qt pop-up from a timeline menu; throws std::runtime_error for
    // an action the application does not define.
    void CreateQTMenu(const TL_Menu& menu, QMenu* popup);
    // Records a native control made elsewhere (buttons, scroll bars), so
    // that it gets its widget when the window is built; not owned.
    void AddNativeControl(TL_VisualControlImplementation* control);
    const std::vector<TL_QtNativeControl*>& GetNativeControls() const { return m_nativeControls; }
    void SetStartHidden(bool hidden) { m_startHidden = hidden; }
    TL_QTWindowWidget* GetWidget() const { return m_widget; }
    bool HasOpenMenu() const { return !m_openMenus.empty(); }

private:
    friend class TL_QTWindowWidget;
    friend class TL_QtNativeControl;

    void ForgetNativeControl(TL_QtNativeControl* control);

    QPointer<TL_QTWindowWidget> m_widget;
    std::vector<TL_QtNativeControl*> m_nativeControls;
    std::vector<TL_BasicWindow*> m_pendingExcludes;
    std::unique_ptr<TL_DDDragObjectTypes> m_pendingTypes;
    UT_Rect m_mask;
    std::vector<QMenu*> m_openMenus;
    bool m_startHidden = false;
};

// Drags of the program arriving at the widget reach the window as mouse
// calls: entering continues a mouse operation, moving moves, a drop is a
// left release at the last drag position while GetDragObject and
// GetDropMode describe it. The views say what they would take with
// SetDragSupport (1 move, 2 copy, 4 link) during those calls.
class TL_QTWindowWidget : public QWidget, public DD_DropReceiver
{
    Q_OBJECT

public:
    explicit TL_QTWindowWidget(QWidget* parent);
    ~TL_QTWindowWidget() override;

    void SetImplementation(TL_BasicWindowQT* implementation) { m_implementation = implementation; }
    TL_BasicWindowQT* GetImplementation() const { return m_implementation; }
    // r has an exclusive bottom-right corner.
    void Invalidate(const UT_Rect& r);
    const UT_Rect& GetDirtyRectangle() const { return m_dirty; }
    // Runs a drag of a timeline drag object that knows its project (the
    // widget owns it from this call on) as one undo step wherever it lands.
    void StartDrag(TL_DragObject* object);

    DD_DropMode DragEnter(const DD_DragMessage& message, const DD_DragObjectDescriptor& descriptor) override;
    DD_DropMode DragOver(const DD_DragMessage& message, const DD_DragObjectDescriptor& descriptor) override;
    void DragLeave() override;
    bool DropObject(const DD_DropMode& mode, DD_DragObject& incoming) override;

    // The interval after a tick of the given one: shorter the longer the
    // pointer waits, from 400 ms down to 10 ms.
    static int NextTimerInterval(int interval);
    int GetTimerInterval() const { return m_timerInterval; }
    bool IsTimerRunning() const { return m_timerId != 0; }
    void StartMouseTimer();
    void StopMouseTimer();

public slots:
    void menuCommand(int id);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    friend class TL_BasicWindowQT;
    TL_BasicWindow* Window() const;
    PL_Keyboard::Flags EventFlags(const QMouseEvent* event) const;
    // While one of the exclude windows has a capture control.
    bool IsExcluded() const;
    // What the drag support allows.
    DD_DropMode Supported() const;

    TL_BasicWindowQT* m_implementation = nullptr;
    UT_Rect m_dirty;
    TL_VisualControl* m_capture = nullptr;
    int m_lastX = 0;
    int m_lastY = 0;
    std::unique_ptr<TL_DragObject> m_dragObject;
    unsigned long m_dragSupport = 0;
    PL_Keyboard::Flags m_flags{false};
    DD_DropMode m_dropMode = DD_DropMode::DrawingTimingOnly();
    std::vector<TL_BasicWindow*> m_excludes;
    bool m_droppedHere = false;
    int m_timerId = 0;
    int m_timerInterval = 0;
};
