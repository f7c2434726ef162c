/*
 * Builds the native dock frame around a hosted window and relays edit and zoom commands from Qt
 * slots to a command target. TL_DockWindowQT is the side the timeline code talks to; it creates
 * the TL_QTDockWnd, which is the actual Qt widget. SetReference must come before
 * CreateNativeWindow, since the frame receives the hosted implementation in its constructor. Each
 * command slot looks up its target at the moment it is called, so a target set or lost later takes
 * effect at once.
 */
#include "GUI/TimelineControls/TL_DockWindowQT.h"

#include "GUI/Timeline/Base/TL_CommandHandlerQT.h"
#include "GUI/Windows/Commands/GUT_CmdUI.h"
#include "GUI/Windows/GUT_DockWidget.h"

#include <QDockWidget>

TL_QTDockWnd::TL_QTDockWnd(QWidget* parent, TL_WindowImplementation* hosted, TL_CommandHandlerQT* handler)
    : QMainWindow(parent, Qt::WindowFlags())
    , m_hosted(hosted)
    , m_handler(handler)
{
    setObjectName(QStringLiteral("timeline"));
}

void TL_QTDockWnd::SetBottomWidget(QWidget* widget)
{
    auto* strip = new QDockWidget(this);
    // Qt identifies dock widgets by object name when a main window's layout is saved and restored,
    // so this name should stay unique and stable.
    strip->setObjectName(QStringLiteral("timelineBottom"));
    strip->setFeatures(QDockWidget::NoDockWidgetFeatures);
    strip->setTitleBarWidget(new GUT_NoTitleBar(strip));
    // The strip becomes the widget's Qt parent here, and the frame is the strip's parent, so
    // deleting the frame deletes the widget too unless it has been moved elsewhere first.
    strip->setWidget(widget);
    addDockWidget(Qt::BottomDockWidgetArea, strip);
}

TL_DockCommandTarget* TL_QTDockWnd::GetCommandTarget() const
{
    // A target set on the frame wins over the handler's. The handler is held in a QPointer, which
    // turns null when the handler is destroyed, so the commands then find no target instead of a
    // dangling one.
    if (m_target)
        return m_target;
    return m_handler ? m_handler->GetDockTarget() : nullptr;
}

void TL_QTDockWnd::GetDelegate(QObject** out)
{
    // The caller receives null when the handler is absent or already destroyed; a null out is
    // ignored.
    if (out)
        *out = m_handler.data();
}

namespace {

void DisableWithoutTarget(GUT_CmdUI* ui)
{
    if (ui)
        ui->SetEnabled(false);
}

} // namespace

// These macros only supply the slot bodies. A new command also needs its slot declared in the
// class, because moc works from that declaration.
#define TL_DOCK_FORWARD(slot, operation)                                                                              \
    void TL_QTDockWnd::slot()                                                                                         \
    {                                                                                                                 \
        if (TL_DockCommandTarget* target = GetCommandTarget())                                                        \
            target->operation();                                                                                      \
    }
// Without a target the update disables the command's interface item, matching the forwarding slot,
// which then does nothing.
#define TL_DOCK_UPDATE(slot, operation)                                                                               \
    void TL_QTDockWnd::slot(GUT_CmdUI* ui)                                                                            \
    {                                                                                                                 \
        if (TL_DockCommandTarget* target = GetCommandTarget())                                                        \
            target->operation(ui);                                                                                    \
        else                                                                                                          \
            DisableWithoutTarget(ui);                                                                                 \
    }
// The three special commands open dialogs; the focus comes back here.
#define TL_DOCK_FORWARD_FOCUS(slot, operation)                                                                        \
    void TL_QTDockWnd::slot()                                                                                         \
    {                                                                                                                 \
        if (TL_DockCommandTarget* target = GetCommandTarget())                                                        \
            target->operation();                                                                                      \
        setFocus(Qt::OtherFocusReason);                                                                               \
    }

// The first name is the frame's slot, the second the target's operation, and they can differ:
// OnClear runs OnDelete. selectAll is the one command in this list without an update slot.
TL_DOCK_FORWARD(cut, OnCut)
TL_DOCK_UPDATE(updateCut, OnUpdateCut)
TL_DOCK_FORWARD(copy, OnCopy)
TL_DOCK_UPDATE(updateCopy, OnUpdateCopy)
TL_DOCK_FORWARD(paste, OnPaste)
TL_DOCK_UPDATE(updatePaste, OnUpdatePaste)
TL_DOCK_FORWARD(OnClear, OnDelete)
TL_DOCK_UPDATE(OnUpdateClear, OnUpdateDelete)
TL_DOCK_FORWARD_FOCUS(OnEditCutSpecial, OnCutSpecial)
TL_DOCK_UPDATE(OnUpdateEditCutSpecial, OnUpdateCutSpecial)
TL_DOCK_FORWARD_FOCUS(OnEditPasteSpecial, OnPasteSpecial)
TL_DOCK_UPDATE(OnUpdateEditPasteSpecial, OnUpdatePasteSpecial)
TL_DOCK_FORWARD_FOCUS(OnEditPasteSpecialAgain, OnPasteSpecialAgain)
TL_DOCK_UPDATE(OnUpdateEditPasteSpecialAgain, OnUpdatePasteSpecialAgain)
TL_DOCK_FORWARD(selectAll, OnSelectAll)
TL_DOCK_FORWARD(deselect, OnDeselectAll)
TL_DOCK_UPDATE(updateDeselect, OnUpdateDeselectAll)
TL_DOCK_FORWARD(OnCanvasZoomIn, OnZoomIn)
TL_DOCK_UPDATE(OnUpdateCanvasZoomIn, OnUpdateZoomIn)
TL_DOCK_FORWARD(OnCanvasZoomOut, OnZoomOut)
TL_DOCK_UPDATE(OnUpdateCanvasZoomOut, OnUpdateZoomOut)

#undef TL_DOCK_FORWARD
#undef TL_DOCK_UPDATE
#undef TL_DOCK_FORWARD_FOCUS

TL_DockWindowQT::TL_DockWindowQT(TL_CommandHandlerQT* handler, QWidget* parent)
    : m_parent(parent)
    , m_handler(handler)
{}

TL_DockWindowQT::~TL_DockWindowQT()
{
    // Qt may already have destroyed the frame together with its parent widget. The QPointer is
    // null in that case and the delete does nothing.
    delete m_frame.data();
}

void TL_DockWindowQT::setCaption(UT_String& caption)
{
    // A caption set before CreateNativeWindow is dropped, not kept for later.
    if (m_frame)
        m_frame->setWindowTitle(caption.ToQString());
}

void TL_DockWindowQT::CreateNativeWindow()
{
    // The handler is a plain pointer in this class, so it must still be alive here; from this
    // point the frame tracks it through its own QPointer.
    m_frame = new TL_QTDockWnd(m_parent, m_hosted, m_handler);
    if (!m_hosted)
        return;
    // The order matters: the hosted window needs the frame as its parent before it builds its own
    // widget, and that widget exists only after its CreateNativeWindow.
    m_hosted->SetParentNativeWindow(m_frame.data());
    m_hosted->CreateNativeWindow();
    // setCentralWidget hands the widget to the frame, which deletes it on its own destruction. A
    // hosted window that yields no widget leaves the frame empty.
    if (auto* widget = static_cast<QWidget*>(m_hosted->GetNativeWindow()))
        m_frame->setCentralWidget(widget);
}
