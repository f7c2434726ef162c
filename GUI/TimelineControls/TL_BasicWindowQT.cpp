/*
 * Joins a timeline window to the Qt widget that shows it. TL_BasicWindowQT carries out the
 * window's requests (timers, repaints, drags, menus, child controls), and TL_QTWindowWidget turns
 * Qt's mouse, wheel, paint, timer and drop events into calls on the TL_BasicWindow it finds
 * through its implementation. The two point at each other and either may go first, so both
 * destructors cut the link. Controls and drag types given before CreateQTWindow are kept and
 * handed over when the widget is built. The control returned by a left press is held as the
 * capture and passed to the handlers until the release.
 */
#include "GUI/TimelineControls/TL_BasicWindowQT.h"

#include "GUI/Resources/RM_CursorManager.h"
#include "GUI/TimelineControls/TL_BitmapQT.h"
#include "GUI/TimelineControls/TL_ButtonQT.h"
#include "GUI/TimelineControls/TL_GraphicToolbox.h"
#include "GUI/TimelineControls/TL_Menu.h"
#include "GUI/TimelineControls/TL_ScrollBarQT.h"
#include "GUI/TimelineControls/TL_VisualControl.h"
#include "GUI/Widgets/UI_Accelerators.h"
#include "GUI/Windows/Commands/GUT_Action.h"
#include "GUI/Windows/Commands/GUT_AppServices.h"
#include "GUI/Windows/Commands/GUT_MenuItemId.h"
#include "GUI/Windows/GUT_ModalDialogs.h"
#include "GUI/Windows/QUI_AppServices.h"
#include "Service/DragDrop/DD_DragMessage.h"
#include "Service/DragDrop/DD_DragObject.h"
#include "Service/DragDrop/DD_DragObjectType.h"
#include "Service/DragDrop/Qt/DD_DragSource.h"
#include "Service/DragDrop/Qt/DD_QtComponent.h"
#include "Service/DragDrop/Qt/DD_QtDragSource.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/CAnimationSetObj.h"

#include <QCoreApplication>
#include <QDebug>
#include <QIntValidator>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTimerEvent>
#include <QWheelEvent>

#include <algorithm>
#include <stdexcept>

namespace {

void SetCursor(RM_CursorManagerInterface::Cursor cursor, QWidget* widget)
{
    if (RM_CursorManagerInterface::m_instance)
        RM_CursorManagerInterface::m_instance->ChangeCursor(cursor, widget);
}

} // namespace

// A control that dies before its window takes itself off the window's list; m_window is null when
// it was never added or when the window went first.
TL_QtNativeControl::~TL_QtNativeControl()
{
    if (m_window)
        m_window->ForgetNativeControl(this);
}

// Takes a control into the list once: one that is not a Qt control, or that already belongs to a
// window, is left as it is. The list does not own its controls.
void TL_BasicWindowQT::AddNativeControl(TL_VisualControlImplementation* control)
{
    auto* qt = dynamic_cast<TL_QtNativeControl*>(control);
    if (!qt || qt->m_window)
        return;
    qt->m_window = this;
    m_nativeControls.push_back(qt);
    // A control made after the window was built gets its widget now.
    if (m_widget)
        qt->CreateQTVisualControl(m_widget, int(m_nativeControls.size()) - 1);
}

// Erasing moves the later controls down one place, but the indexes they were given when their
// widgets were made are not renewed.
void TL_BasicWindowQT::ForgetNativeControl(TL_QtNativeControl* control)
{
    m_nativeControls.erase(std::remove(m_nativeControls.begin(), m_nativeControls.end(), control),
                           m_nativeControls.end());
}

// Clears the controls' back pointers first, so that a control destroyed later does not call
// ForgetNativeControl on a dead window. The widget is not deleted here: it stays with its Qt
// parent, and with m_implementation null its event handlers find no window and do nothing for it.
TL_BasicWindowQT::~TL_BasicWindowQT()
{
    for (TL_QtNativeControl* control : m_nativeControls)
        control->m_window = nullptr;
    for (QMenu* menu : m_openMenus)
        delete menu;
    if (m_widget)
        m_widget->m_implementation = nullptr;
}

void* TL_BasicWindowQT::GetNativeWindow()
{
    return m_widget.data();
}

int TL_BasicWindowQT::GetWidth() const
{
    return m_widget ? m_widget->width() : 0;
}

int TL_BasicWindowQT::GetHeight() const
{
    return m_widget ? m_widget->height() : 0;
}

void TL_BasicWindowQT::StartTimer()
{
    if (m_widget)
        m_widget->StartMouseTimer();
}

void TL_BasicWindowQT::StopTimer()
{
    if (m_widget)
        m_widget->StopMouseTimer();
}

TL_BitmapImplementation* TL_BasicWindowQT::CreateBitmapImplementation(TL_BitmapImplementation::Predefined number)
{
    return new TL_BitmapQT(number);
}

TL_VisualControlImplementation* TL_BasicWindowQT::CreateScrollBarImplementation()
{
    auto* bar = new TL_ScrollBarQT;
    AddNativeControl(bar);
    return bar;
}

TL_VisualControlImplementation* TL_BasicWindowQT::CreateButtonImplementation()
{
    auto* button = new TL_ButtonQT;
    AddNativeControl(button);
    return button;
}

void TL_BasicWindowQT::Invalidate(const UT_Rect& r)
{
    if (m_widget)
        m_widget->Invalidate(r);
}

void TL_BasicWindowQT::Update()
{
    if (m_widget)
        m_widget->update();
}

// Qt paints before repaint() returns, while the update() used by Update only schedules a paint for
// the event loop.
void TL_BasicWindowQT::Repaint()
{
    if (m_widget)
        m_widget->repaint();
}

// Only the resize shape is set here. Going back to the arrow is left to mouseMoveEvent, which sets
// it before each OnMouseMove, so a handler has to ask for the resize cursor again on every move
// that needs it.
void TL_BasicWindowQT::ChangeCursor(Cursor cursor)
{
    if (cursor == eResizeHorizontal && m_widget)
        SetCursor(RM_CursorManagerInterface::eTimelineLeftRight, m_widget);
}

TL_VisualControl* TL_BasicWindowQT::GetCaptureControl()
{
    return m_widget ? m_widget->m_capture : nullptr;
}

// Takes ownership of the object in both cases: the widget's StartDrag wraps it in a unique_ptr,
// and without a widget it is deleted at once.
void TL_BasicWindowQT::StartDrag(TL_DragObject* object)
{
    if (m_widget)
        m_widget->StartDrag(object);
    else
        delete object;
}

void TL_BasicWindowQT::SetDragObjectTypes(TL_DragObjectTypes& types)
{
    // Recorded for the widget still to be built; later lists do not reach it.
    if (m_widget)
        return;
    if (auto* list = dynamic_cast<TL_DDDragObjectTypes*>(&types))
        m_pendingTypes = std::make_unique<TL_DDDragObjectTypes>(*list);
}

// The kinds are bits: 1 for move, 2 for copy, 4 for link, so 3 accepts moves and copies.
// Supported() turns them into the drop mode that Qt is told.
void TL_BasicWindowQT::SetDragSupport(unsigned long kinds)
{
    if (m_widget)
        m_widget->m_dragSupport = kinds;
}

TL_DragObject* TL_BasicWindowQT::GetDragObject()
{
    return m_widget ? m_widget->m_dragObject.get() : nullptr;
}

// Points into the widget, so it must not be kept beyond the widget's life. The mode is written by
// DropObject just before it calls the window's handler.
DD_DropMode* TL_BasicWindowQT::GetDropMode()
{
    return m_widget ? &m_widget->m_dropMode : nullptr;
}

bool TL_BasicWindowQT::ShowIntegerInputDialog(const UT_String& title, const UT_String& label, int minimum,
                                              int maximum, int& value)
{
    // The validator lives for this one question.
    QIntValidator validator(minimum, maximum);
    return GUT_ModalDialogs::AskForOneNumber(m_widget, title, label, value, &validator);
}

void TL_BasicWindowQT::ShowToolTip(const UT_String* text)
{
    if (m_widget)
        m_widget->setToolTip(text ? text->ToQString() : QString());
}

// Runs the menu in a nested event loop: exec returns only when the menu has closed, and in the
// meantime other events, even the end of this window, may be handled.
void TL_BasicWindowQT::ShowContextualMenu(int x, int y)
{
    TL_BasicWindow* window = GetBasicWindow();
    // m_openMenus holds entries for as long as a menu runs, so a second request from inside the
    // nested loop is turned away here.
    if (!m_widget || !window || !m_openMenus.empty())
        return;
    TL_Menu menu;
    window->FillMenu(menu, x, y);
    if (menu.GetNumberOfItems() == 0)
        return;
    auto* popup = new QMenu(m_widget);
    m_openMenus.push_back(popup);
    bool built = true;
    try {
        CreateQTMenu(menu, popup);
    } catch (const std::runtime_error& error) {
        // No exception may cross Qt's event loop: the menu is not shown.
        qWarning().noquote() << error.what();
        built = false;
    }
    // A local guard, because after exec the members may be read only once it is known that this
    // object still exists. The destructor sets the widget's m_implementation to null, which is how
    // the test below notices that the window has gone.
    QPointer<TL_QTWindowWidget> widget = m_widget;
    if (built)
        popup->exec(m_widget->mapToGlobal(QPoint(x, y)));
    // The window may have gone while the menu ran.
    if (!widget || widget->m_implementation != this)
        return;
    if (built)
        window->CloseMenu();
    // Reached after a failed build as well, so the menus made before the exception are freed here
    // too.
    for (QMenu* open : m_openMenus)
        delete open;
    m_openMenus.clear();
}

// Fills the pop-up item by item and calls itself for sub-menus. Action items run through their
// GUT_Action; plain items carry a command id that comes back through menuCommand. Throws
// std::runtime_error for an action name that is not registered, leaving the pop-up partly filled
// for the caller to delete.
void TL_BasicWindowQT::CreateQTMenu(const TL_Menu& menu, QMenu* popup)
{
    bool holdsIds = false;
    for (int i = 0; i < menu.GetNumberOfItems(); ++i) {
        const TL_MenuItem& item = menu.GetItem(i);
        if (auto* simple = dynamic_cast<const TL_SimpleMenuItem*>(&item)) {
            if (simple->IsActionItem()) {
                const QString name = simple->m_actionName.ToQString();
                GUT_AppServices* services = GUT_AppServices::Get();
                UI_Accelerators* accelerators = services ? services->GetAccelerators() : nullptr;
                GUT_Action* action = accelerators ? accelerators->GetAction(name) : nullptr;
                if (!action)
                    throw std::runtime_error("Menu element with undefined action \"" + simple->m_actionName.utf8() +
                                             "\"");
                // The action shows its own state, refreshed as the menu
                // opens; the item can only disable it further.
                action->addTo(popup, false);
                action->validateAction();
                if (simple->IsDisabled()) {
                    QAction* entry = action->GetQAction();
                    entry->setEnabled(false);
                    // Qt calls slots in the order they were connected, so this one, connected
                    // after addTo, has the last word over any slot addTo put on the same signal.
                    // Disabling the entry only once would not survive a refresh at opening time.
                    QObject::connect(popup, &QMenu::aboutToShow, entry, [entry] { entry->setEnabled(false); });
                }
            } else {
                const QString text = simple->m_text.empty() ? QStringLiteral("***Missing text***")
                                                            : simple->m_text.ToQString();
                const int id = GUT_MenuItemId::InsertItem(popup, text, simple->m_commandId);
                QAction* entry = GUT_MenuItemId::FindActionForId(popup, id);
                if (entry) {
                    // Qt shows no check mark on an action that is not checkable, so this comes
                    // before setChecked.
                    entry->setCheckable(true);
                    entry->setChecked(simple->m_checked);
                    entry->setEnabled(!simple->IsDisabled());
                }
                holdsIds = true;
            }
        } else if (dynamic_cast<const TL_MenuSeparator*>(&item)) {
            popup->addSeparator();
        } else if (auto* sub = dynamic_cast<const TL_Menu*>(&item)) {
            auto* subPopup = new QMenu();
            // Listed before the recursive call, so that an exception from inside it still leaves
            // the sub-menu where it will be deleted. It has no parent, and QMenu::addMenu does not
            // take ownership, so the list is what frees it.
            m_openMenus.push_back(subPopup);
            CreateQTMenu(*sub, subPopup);
            subPopup->setTitle(sub->GetItemName().ToQString());
            QAction* entry = popup->addMenu(subPopup);
            entry->setEnabled(!sub->IsDisabled());
        }
    }
    // Each pop-up with command ids of its own gets its own connection; one that holds only
    // actions, separators or sub-menus needs none.
    if (holdsIds && m_widget) {
        QPointer<TL_QTWindowWidget> widget = m_widget;
        QObject::connect(popup, &QMenu::triggered, widget, [widget, popup](QAction* chosen) {
            // A sub-menu's choice also reaches its parents: only this
            // pop-up's own entries count here.
            if (widget && chosen->associatedWidgets().contains(popup)) {
                const int id = GUT_MenuItemId::ItemId(chosen);
                // An id of -1 means the chosen entry has no command id, as with an action item in
                // the same pop-up, which must not be sent to the window as a command.
                if (id != -1)
                    widget->menuCommand(id);
            }
        });
    }
}

// Links both sides first, then hands over what was gathered before the widget existed. The pending
// lists are emptied as they are moved, and each control gets its place in the list as index, the
// same number AddNativeControl gives to a late one.
void TL_BasicWindowQT::CreateQTWindow(QWidget* parent, int /*index*/)
{
    auto* widget = new TL_QTWindowWidget(parent);
    widget->SetImplementation(this);
    m_widget = widget;
    widget->m_excludes.insert(widget->m_excludes.end(), m_pendingExcludes.begin(), m_pendingExcludes.end());
    m_pendingExcludes.clear();
    if (m_pendingTypes) {
        for (int i = 0; i < m_pendingTypes->GetNumberOfObjectTypes(); ++i)
            widget->AddSupportedObject(*m_pendingTypes->GetDragObjectType(i));
        m_pendingTypes.reset();
    }
    widget->ConnectTo(DD_QtComponent(widget));
    int index = 0;
    for (TL_QtNativeControl* control : m_nativeControls)
        control->CreateQTVisualControl(widget, index++);
    if (m_startHidden)
        widget->hide();
}

TL_QTWindowWidget::TL_QTWindowWidget(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Window"));
    // Without tracking, Qt reports moves only while a button is held, and the window would get no
    // OnMouseMove for plain hovering.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // The bevel shades all derive from one grey. For 229, lighter(200) and lighter(150) both end
    // at white, lighter(100) is the grey itself, and darker(150), darker(200) and darker(300) give
    // roughly 153, 115 and 76.
    const QColor base(229, 229, 229);
    QPalette p = palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setBrush(group, QPalette::Light, QBrush(base.lighter(200)));
        p.setBrush(group, QPalette::Midlight, QBrush(base.lighter(150)));
        p.setBrush(group, QPalette::Button, QBrush(base.lighter(100)));
        p.setBrush(group, QPalette::Mid, QBrush(base.darker(150)));
        p.setBrush(group, QPalette::Dark, QBrush(base.darker(200)));
        p.setBrush(group, QPalette::Shadow, QBrush(base.darker(300)));
    }
    setPalette(p);
}

TL_QTWindowWidget::~TL_QTWindowWidget()
{
    if (m_timerId)
        killTimer(m_timerId);
    if (m_implementation && m_implementation->m_widget == this)
        m_implementation->m_widget = nullptr;
    m_implementation = nullptr;
}

TL_BasicWindow* TL_QTWindowWidget::Window() const
{
    return m_implementation ? m_implementation->GetBasicWindow() : nullptr;
}

// On a press Qt already counts the pressed button in buttons(), and the XOR takes it out. On a
// move button() is NoButton, so all held buttons stay in the flags.
PL_Keyboard::Flags TL_QTWindowWidget::EventFlags(const QMouseEvent* event) const
{
    // The held buttons other than the one that changed.
    return PL_Keyboard::Flags(int(event->modifiers()) | int(event->buttons() ^ event->button()));
}

void TL_QTWindowWidget::Invalidate(const UT_Rect& r)
{
    // A dirty rectangle without width or height counts as none and is replaced. Merging with the
    // cleared (0,0,0,0) would stretch the area to the origin: 50..60 would become 0..60.
    if (m_dirty.left == m_dirty.right || m_dirty.top == m_dirty.bottom)
        m_dirty = r;
    else
        m_dirty = UT_Rect(std::min(m_dirty.left, r.left), std::min(m_dirty.top, r.top),
                          std::max(m_dirty.right, r.right), std::max(m_dirty.bottom, r.bottom));
    // The right and bottom edges are taken as exclusive, while this QRect constructor includes its
    // second corner: left 0 and right 10 cover the pixels 0 to 9.
    update(QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)));
}

// Runs a whole drag from start to drop; DoDragAndDrop returns when it is over. Without a native
// drag object or an undo manager nothing starts, and the capture is dropped so that the press does
// not linger.
void TL_QTWindowWidget::StartDrag(TL_DragObject* object)
{
    std::unique_ptr<TL_DragObject> owned(object);
    setToolTip(QString());
    auto* timelineDrag = dynamic_cast<TL_DDDragObject*>(object);
    CAnimationSetObj* project = timelineDrag ? timelineDrag->GetAnimationSet() : nullptr;
    DD_DragObject* native = timelineDrag ? timelineDrag->GetNativeDragObject() : nullptr;
    UT_UndoRedoManager* undo = project ? project->GetUndoRedoManager() : nullptr;
    if (!native || !undo) {
        qWarning("A timeline drag needs a drag object of a project");
        m_capture = nullptr;
        return;
    }
    QPointer<TL_QTWindowWidget> self(this);
    DD_DragSource source;
    source.SetNativeDragSource(DD_QtDragSource::ForWidget(source, this));
    DD_DropMode offered = DD_DropReceiver::Nothing();
    offered.SetDrop(DD_DropMode::eCopy, true);
    offered.SetDrop(DD_DropMode::eMove, true);
    // Opened before the drag so that what the drop handlers change falls under one mark. Every way
    // out below has to close or cancel it, even when this widget has gone during the drag.
    undo->OpenUndoMark();
    // The window sees its own drag like any other.
    const DD_DragObjectDescriptor* descriptor =
        timelineDrag->GetDescriptor() ? timelineDrag->GetDescriptor() : native->GetDragObjectDescriptor();
    if (descriptor)
        m_dragObject = std::make_unique<TL_DDDragObject>(*descriptor);
    else
        m_dragObject.reset();
    // DropObject sets this when the drop lands on this same widget. The window then had its
    // OnLeftButtonUp already, and OnExternalDrop is called only for drops that ended elsewhere.
    m_droppedHere = false;
    const DD_DropMode done = source.DoDragAndDrop(offered, *native);
    if (self && !m_droppedHere && done.IsDrop()) {
        // The same bits as in Supported(): 1 move, 2 copy, 4 link.
        const unsigned long kinds = (done.IsMove() ? 1u : 0u) | (done.IsCopy() ? 2u : 0u) | (done.IsLink() ? 4u : 0u);
        if (TL_BasicWindow* window = Window())
            window->OnExternalDrop(kinds);
    }
    if (done.IsCopy())
        undo->CloseUndoMark(UT_String(QCoreApplication::translate("TL_QTWindowWidget", "Copy")));
    else if (done.IsMove())
        undo->CloseUndoMark(UT_String(QCoreApplication::translate("TL_QTWindowWidget", "Move")));
    else if (done.IsLink())
        undo->CloseUndoMark(UT_String(QCoreApplication::translate("TL_QTWindowWidget", "Link")));
    else
        undo->CancelUndoMark();
    if (!self)
        return;
    m_dragObject.reset();
    m_capture = nullptr;
}

// True while one of the windows in m_excludes has a control captured. Drag events are then refused
// or passed over, so that two linked windows do not follow the mouse at once.
bool TL_QTWindowWidget::IsExcluded() const
{
    return std::any_of(m_excludes.begin(), m_excludes.end(),
                       [](TL_BasicWindow* w) { return w && w->GetCaptureControl(); });
}

DD_DropMode TL_QTWindowWidget::Supported() const
{
    DD_DropMode mode = DD_DropReceiver::Nothing();
    mode.SetDrop(DD_DropMode::eMove, m_dragSupport & 1);
    mode.SetDrop(DD_DropMode::eCopy, m_dragSupport & 2);
    mode.SetDrop(DD_DropMode::eLink, m_dragSupport & 4);
    return mode;
}

// Starts or resumes the window's mouse operation for a drag coming in; DragLeave is the
// counterpart that pauses it. The new m_dragObject is set before the call, so the handler can
// already ask what is being dragged.
DD_DropMode TL_QTWindowWidget::DragEnter(const DD_DragMessage& message, const DD_DragObjectDescriptor& descriptor)
{
    const QUI_AppServices* services = QUI_AppServices::Get();
    if ((services && services->GetPreventExternalDrop()) || IsExcluded())
        return DD_DropReceiver::Nothing();
    m_dragObject = std::make_unique<TL_DDDragObject>(descriptor);
    m_lastX = message.x;
    m_lastY = message.y;
    m_flags = PL_Keyboard::Flags(true);
    if (TL_BasicWindow* window = Window())
        window->OnContinueMouseOperation(m_lastX, m_lastY, m_flags, m_capture);
    return Supported();
}

DD_DropMode TL_QTWindowWidget::DragOver(const DD_DragMessage& message, const DD_DragObjectDescriptor&)
{
    if (IsExcluded())
        return DD_DropReceiver::Nothing();
    m_lastX = message.x;
    m_lastY = message.y;
    m_flags = PL_Keyboard::Flags(true);
    if (TL_BasicWindow* window = Window())
        window->OnMouseMove(m_lastX, m_lastY, m_flags, m_capture);
    return Supported();
}

void TL_QTWindowWidget::DragLeave()
{
    if (!IsExcluded())
        if (TL_BasicWindow* window = Window())
            window->OnPauseMouseOperation(m_capture);
    m_dragObject.reset();
}

// Ends a drop as if the left button had been released. The drop brings no position, so the last
// one from DragEnter or DragOver counts. Object and mode are set before the call because
// GetDragObject and GetDropMode are read during it, and the object is dropped again afterwards.
bool TL_QTWindowWidget::DropObject(const DD_DropMode& mode, DD_DragObject& incoming)
{
    auto* object = new DD_DragObject(incoming.ReleaseDragDataObject(), incoming.ReleaseDragObjectDescriptor(),
                                     incoming.ReleaseDragBmpList(), nullptr, 0);
    m_dragObject = std::make_unique<TL_DDDragObject>(*object, *this);
    m_dropMode = mode;
    if (TL_BasicWindow* window = Window())
        window->OnLeftButtonUp(m_lastX, m_lastY, m_flags, m_capture);
    m_dragObject.reset();
    m_droppedHere = true;
    return true;
}

// Shortens the wait from tick to tick, in large steps at first: 400, 200, 175, 150, 125, 100, 75,
// 65, 55, 45, 35, 25, 15, 14 and so on down to 10. At 10 the subtraction gives 9 and the clamp
// holds it at 10.
int TL_QTWindowWidget::NextTimerInterval(int interval)
{
    if (interval >= 300)
        interval -= 200;
    else if (interval >= 100)
        interval -= 25;
    else if (interval >= 25)
        interval -= 10;
    else if (interval >= 10)
        interval -= 1;
    return std::clamp(interval, 10, 400);
}

// Has no effect while a timer is armed, so repeated calls during a drag neither restart the first
// wait of 400 milliseconds nor undo the speeding up.
void TL_QTWindowWidget::StartMouseTimer()
{
    if (m_timerId)
        return;
    m_timerInterval = 400;
    m_timerId = startTimer(m_timerInterval);
}

void TL_QTWindowWidget::StopMouseTimer()
{
    // Also from a tick, when the timer is already killed: the cleared
    // interval tells the tick not to arm the next one.
    if (m_timerId)
        killTimer(m_timerId);
    m_timerId = 0;
    m_timerInterval = 0;
}

void TL_QTWindowWidget::menuCommand(int id)
{
    if (TL_BasicWindow* window = Window())
        window->ExecuteMenuCommand(id);
}

void TL_QTWindowWidget::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    setFocus(Qt::OtherFocusReason);
    setToolTip(QString());
    TL_BasicWindow* window = Window();
    if (!window)
        return;
    // While the left button holds a capture, other buttons are left alone, so no context menu can
    // open in the middle of a drag.
    if (event->button() != Qt::LeftButton && m_capture) {
        event->ignore();
        return;
    }
    event->accept();
    m_lastX = event->pos().x();
    m_lastY = event->pos().y();
    m_flags = EventFlags(event);
    if (event->button() == Qt::RightButton) {
        window->OnRightButtonDown(m_lastX, m_lastY, m_flags);
        if (m_implementation)
            m_implementation->ShowContextualMenu(m_lastX, m_lastY);
    } else if (event->button() == Qt::LeftButton) {
        m_capture = window->OnLeftButtonDown(m_lastX, m_lastY, m_flags);
    } else {
        return;
    }
    setFocus(Qt::OtherFocusReason);
}

void TL_QTWindowWidget::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
    setToolTip(QString());
    TL_BasicWindow* window = Window();
    if (!window)
        return;
    if (event->button() != Qt::LeftButton) {
        if (m_capture)
            event->ignore();
        else
            event->accept();
        return;
    }
    event->accept();
    // A captured drag can end left of the widget, where Qt reports negative positions: x = -12 is
    // passed on as 0. y is passed on as it comes.
    m_lastX = std::max(0, event->pos().x());
    m_lastY = event->pos().y();
    m_flags = EventFlags(event);
    window->OnLeftButtonUp(m_lastX, m_lastY, m_flags, m_capture);
    m_capture = nullptr;
}

// Qt sends this in place of the second press, so no OnLeftButtonDown precedes it and no capture is
// set. The release that follows still reaches OnLeftButtonUp, with a null capture.
void TL_QTWindowWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    setFocus(Qt::OtherFocusReason);
    setToolTip(QString());
    TL_BasicWindow* window = Window();
    if (!window || event->button() != Qt::LeftButton)
        return;
    event->accept();
    m_lastX = event->pos().x();
    m_lastY = event->pos().y();
    m_flags = EventFlags(event);
    window->OnLeftDoubleClick(m_lastX, m_lastY, m_flags);
}

void TL_QTWindowWidget::mouseMoveEvent(QMouseEvent* event)
{
    m_flags = EventFlags(event);
    TL_BasicWindow* window = Window();
    // Qt may report a move without a change of position. Passing it on would run the window's move
    // handler right after a press at the same point, though the mouse has not moved.
    if (!window || (event->pos().x() == m_lastX && event->pos().y() == m_lastY)) {
        event->ignore();
        return;
    }
    event->accept();
    m_lastX = event->pos().x();
    m_lastY = event->pos().y();
    setToolTip(QString());
    // Set before the handler, which can put the resize cursor in its place through ChangeCursor;
    // in the other order the arrow would overwrite it.
    SetCursor(RM_CursorManagerInterface::eArrow, this);
    window->OnMouseMove(m_lastX, m_lastY, m_flags, m_capture);
}

void TL_QTWindowWidget::wheelEvent(QWheelEvent* event)
{
    TL_BasicWindow* window = Window();
    if (!window) {
        event->ignore();
        return;
    }
    const QPoint angle = event->angleDelta();
    // The larger axis decides and a tie counts as vertical. An angle of (0, -120) gives delta -120
    // on the vertical axis, which moves the vertical bar one page forward.
    const bool horizontal = std::abs(angle.x()) > std::abs(angle.y());
    const int delta = horizontal ? angle.x() : angle.y();
    const QPoint at = event->position().toPoint();
    // An exact comparison: Ctrl together with Shift or Alt does not match and scrolls like a plain
    // wheel turn.
    if (event->modifiers() == Qt::ControlModifier) {
        event->accept();
        const PL_Keyboard::Flags flags(int(event->modifiers()) | int(event->buttons()));
        window->OnMouseWheel(at.x(), at.y(), delta, horizontal ? 1 : 2, flags);
        return;
    }
    // The first scroll bar with the right orientation takes the event. When there is none the
    // event is ignored, and Qt offers it to the parent widget.
    if (m_implementation)
        for (TL_QtNativeControl* control : m_implementation->m_nativeControls) {
            auto* bar = qobject_cast<QScrollBar*>(control->GetQtWidget());
            if (!bar || bar->orientation() != (horizontal ? Qt::Horizontal : Qt::Vertical))
                continue;
            event->accept();
            bar->triggerAction(delta < 0 ? QAbstractSlider::SliderPageStepAdd : QAbstractSlider::SliderPageStepSub);
            return;
        }
    event->ignore();
}

void TL_QTWindowWidget::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    TL_BasicWindow* window = Window();
    if (!window)
        return;
    const QRect bounds = event->region().boundingRect();
    // Qt's own region comes first; the gathered m_dirty stands in only when that region is empty,
    // and when both are empty nothing is painted.
    UT_Rect r = bounds.isEmpty() ? m_dirty : UT_Rect(bounds.left(), bounds.top(), bounds.right(), bounds.bottom());
    if (bounds.isEmpty() && r.left == r.right && r.top == r.bottom)
        return;
    {
        QPainter painter(this);
        TL_GraphicToolbox toolbox(&painter, this);
        window->OnPaint(&toolbox, r);
    }
    m_dirty = UT_Rect(0, 0, 0, 0);
}

void TL_QTWindowWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    TL_BasicWindow* window = Window();
    if (!window)
        return;
    const UT_Rect all(0, 0, width() - 1, height() - 1);
    // Window() has returned non-null, which it does only with an implementation, so
    // m_implementation needs no test here. The mask is set before OnSizeChanged so that the
    // handler already finds the new size.
    m_implementation->SetRectangleMask(all);
    window->OnSizeChanged();
    m_dirty = all;
}

void TL_QTWindowWidget::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_timerId) {
        QWidget::timerEvent(event);
        return;
    }
    // Qt timers repeat, but the wait has to change after each tick, so this one is killed and a
    // new one armed below. With m_timerId at 0 during the handler, a StartMouseTimer from there
    // begins afresh at 400.
    killTimer(m_timerId);
    m_timerId = 0;
    TL_BasicWindow* window = Window();
    if (!window) {
        m_timerInterval = 0;
        return;
    }
    m_flags = PL_Keyboard::Flags(true);
    const int interval = m_timerInterval;
    window->OnMouseTimer(m_lastX, m_lastY, m_flags, m_capture);
    // A StopTimer or StartTimer from the handler stands.
    if (m_timerId || m_timerInterval != interval || !m_implementation)
        return;
    m_timerInterval = NextTimerInterval(interval);
    m_timerId = startTimer(m_timerInterval);
}
