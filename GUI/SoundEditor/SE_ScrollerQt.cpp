/*
 * Bridges Qt and a tree of SE_View objects, with the widget itself as the root. Qt events are
 * turned into view calls, while refresh, cursor and pulse requests from the tree come back through
 * the overridden host methods. Painting goes through m_offscreen, which RedrawOffscreen updates
 * before paintEvent copies it to the widget. The scroll bar and the installed view's image
 * position are kept equal in both directions by NotifySubChange and OnHScroll.
 */
#include "GUI/SoundEditor/SE_ScrollerQt.h"

#include "GUI/Resources/RM_CursorManager.h"
#include "GUI/Widgets/UI_WidgetFactory.h"
#include "Service/UtilitiesSrv/PL_DeviceContext.h"
#include "Service/UtilitiesSrv/PL_Window.h"

#include <QCursor>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>

#include <exception>

SE_ScrollerQt::SE_ScrollerQt(QWidget* parent, char const* name)
    : QWidget(parent)
{
    setObjectName(QString::fromUtf8(name ? name : ""));
    // Qt need not clear the background first, since paintEvent covers the widget with the
    // offscreen image.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, moves would arrive only while a button is held, and the cursor shape would
    // not follow the views.
    setMouseTracking(true);
    setFixedHeight(128);
    // At least 1x1, because a QImage with a zero side is null and cannot be painted on.
    m_offscreen = QImage(std::max(1, width()), std::max(1, height()), QImage::Format_RGB32);
    SetViewId(-1);
    // All three states start at 0, the value the setters below require before they raise the root
    // to 1.
    SetRawState(Kind::Visible, 0);
    SetRawState(Kind::Active, 0);
    SetRawState(Kind::Enabled, 0);
}

SE_ScrollerQt::~SE_ScrollerQt()
{
    // Emptied first, so a StopPulse call arriving while the views are deleted finds no timer and
    // merely erases from an empty set.
    m_pulses.clear();
    m_timer.reset();
    // The tree goes while the host can still take its pulses back.
    DeleteAllSubViews();
    m_installed = nullptr;
}

void SE_ScrollerQt::RegisterWidget()
{
    UI_WidgetFactory::RegisterCreator(QStringLiteral("SE_ScrollerQt"), [](QWidget* parent, const QString& name) {
        return new SE_ScrollerQt(parent, name.toUtf8().constData());
    });
}

void SE_ScrollerQt::Init(SE_SoundLevelEditorDlg* editor, QScrollBar* scrollBar)
{
    m_editor = editor;
    m_scrollBar = scrollBar;
}

void SE_ScrollerQt::InstallView(SE_View* view)
{
    ResizeViewTo(width(), height());
    if (view) {
        view->SetSuperView(this);
        m_installed = view;
        view->MoveViewTo(0, 0);
        view->ResizeViewTo(width(), height());
    }
    // Visible has to come first: SetActive(true) returns without effect unless the visible state
    // is 1.
    SetVisible(true);
    SetActive(true);
    SetEnable(true);
    NotifySubChange(view);
}

void SE_ScrollerQt::EnableScroller(bool on)
{
    // The views' own enabled state is not set here. It follows through changeEvent, which also
    // covers a parent widget being enabled or disabled.
    setEnabled(on);
}

void SE_ScrollerQt::SetVisible(bool on)
{
    if (on) {
        if (VisibleState() != 0)
            return;
        SetRawState(Kind::Visible, 1);
    }
    SE_View::SetVisible(on);
}

void SE_ScrollerQt::SetEnable(bool on)
{
    if (on) {
        if (EnabledState() != 0)
            return;
        SetRawState(Kind::Enabled, 1);
    }
    SE_View::SetEnable(on);
}

void SE_ScrollerQt::SetActive(bool on)
{
    if (on) {
        if (ActiveState() != 0 || VisibleState() != 1)
            return;
        SetRawState(Kind::Active, 1);
    }
    SE_View::SetActive(on);
}

void SE_ScrollerQt::ChangeCursor(int kind)
{
    if (RM_CursorManagerInterface::m_instance)
        RM_CursorManagerInterface::m_instance->ChangeCursor(RM_CursorManagerInterface::Cursor(kind), PL_Window(this));
}

bool SE_ScrollerQt::GetGraphicContext(PL_DeviceContext& dc)
{
    // The painter belongs to the caller's context until ReleaseGraphicContext deletes it, so the
    // two calls must be paired. A painter left behind would leak and remain active on the widget.
    dc.SetPainter(new QPainter(this));
    return true;
}

void SE_ScrollerQt::ReleaseGraphicContext(PL_DeviceContext& dc)
{
    delete dc.GetPainter();
    dc.SetPainter(nullptr);
}

bool SE_ScrollerQt::GetCursorPosition(UT_Point& p) const
{
    const QPoint local = mapFromGlobal(QCursor::pos());
    p = UT_Point(local.x(), local.y());
    return true;
}

void SE_ScrollerQt::Refresh(bool full)
{
    // The flag is only raised here and stays up until a full redraw is done, so a later partial
    // refresh cannot cancel a pending full one.
    if (full)
        m_fullRedraw = true;
    update();
}

void SE_ScrollerQt::NotifySubChange(SE_View*)
{
    if (!m_scrollBar || !m_installed)
        return;
    // The bar is being set from the view, so its signals are held back to avoid a scroll request
    // coming straight back. The former blocking state is restored afterwards instead of assuming
    // it was off.
    const bool blocked = m_scrollBar->blockSignals(true);
    m_scrollBar->setMinimum(0);
    // An image 1000 wide in a view 300 wide scrolls from 0 to 700. An image narrower than the view
    // gives 0, not a negative maximum.
    m_scrollBar->setMaximum(std::max(0, m_installed->GetImageSize().x - GetViewSize().x));
    m_scrollBar->setPageStep(GetViewSize().x);
    m_scrollBar->setValue(m_installed->GetImagePosition().x);
    m_scrollBar->blockSignals(blocked);
}

void SE_ScrollerQt::OnHScroll(int value)
{
    if (!m_installed || !m_scrollBar || value == m_installed->GetImagePosition().x)
        return;
    m_installed->ScrollImageTo(value, m_installed->GetImagePosition().y);
    // A partial update is enough, as RedrawOffscreen notices the changed scroll position and
    // redraws in full.
    update();
}

void SE_ScrollerQt::StartPulse(SE_View* view)
{
    // Views share one timer, and starting the same view twice has no further effect because this
    // is a set.
    m_pulses.insert(view);
    if (!m_timer) {
        m_timer = std::make_unique<QTimer>();
        connect(m_timer.get(), &QTimer::timeout, this, &SE_ScrollerQt::Pulse);
        m_timer->start(10);
    }
}

void SE_ScrollerQt::StopPulse(SE_View* view)
{
    m_pulses.erase(view);
    if (m_pulses.empty() && m_timer) {
        // The timer may be the sender of the pulse under way.
        m_timer.release()->deleteLater();
    }
}

void SE_ScrollerQt::Pulse()
{
    // A copy is walked because OnPulse may call StopPulse and change the set. The lookup in the
    // live set skips a view that was removed earlier in the same round, whose pointer may no
    // longer be valid.
    const std::set<SE_View*> pulses = m_pulses;
    for (SE_View* v : pulses) {
        if (!m_pulses.count(v))
            continue;
        // Qt does not support exceptions passing through its event loop. Catching per view also
        // lets the remaining views have their pulse.
        try {
            v->OnPulse();
        } catch (std::exception const&) {
        }
    }
}

void SE_ScrollerQt::Press(QMouseEvent* event, int clicks)
{
    // Set before the press is passed on, since views read it while handling it; the ruler, for
    // one, starts a drag only on a count of 1.
    SE_View::sClickCount = clicks;
    try {
        MouseDown(event->pos().x(), event->pos().y());
    } catch (std::exception const&) {
    }
}

void SE_ScrollerQt::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        Press(event, 1);
    QWidget::mousePressEvent(event);
}

void SE_ScrollerQt::mouseDoubleClickEvent(QMouseEvent* event)
{
    Press(event, 2);
    QWidget::mouseDoubleClickEvent(event);
}

void SE_ScrollerQt::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && SE_View::sLastViewClicked) {
        // The release goes to the remembered view rather than to the one under the pointer, so a
        // drag that ends elsewhere is still finished. The pointer is cleared even if the handler
        // throws.
        SE_View* view = SE_View::sLastViewClicked;
        try {
            view->MouseUp(event->pos().x(), event->pos().y());
        } catch (std::exception const&) {
        }
        SE_View::sLastViewClicked = nullptr;
    }
    QWidget::mouseReleaseEvent(event);
}

void SE_ScrollerQt::mouseMoveEvent(QMouseEvent* event)
{
    try {
        if (!AdjustCursor(event->pos().x(), event->pos().y()))
            unsetCursor();
    } catch (std::exception const&) {
    }
    QWidget::mouseMoveEvent(event);
}

void SE_ScrollerQt::focusInEvent(QFocusEvent* event)
{
    try {
        SetActive(true);
    } catch (std::exception const&) {
    }
    QWidget::focusInEvent(event);
}

void SE_ScrollerQt::focusOutEvent(QFocusEvent* event)
{
    try {
        SetActive(false);
    } catch (std::exception const&) {
    }
    QWidget::focusOutEvent(event);
}

void SE_ScrollerQt::RedrawOffscreen()
{
    const int w = width();
    const UT_Point scroll = m_installed ? m_installed->GetImagePosition() : UT_Point(0, 0);
    // Decided before the image is replaced below, as afterwards the sizes would match and the new,
    // uninitialised pixels would not be erased. The size test also catches a change of height,
    // which m_paintedWidth does not record.
    const bool full = w != m_paintedWidth || !(scroll == m_paintedScroll) || m_fullRedraw ||
                      m_offscreen.size() != size();
    if (m_offscreen.size() != size())
        m_offscreen = QImage(std::max(1, w), std::max(1, height()), QImage::Format_RGB32);
    QPainter p(&m_offscreen);
    if (full) {
        p.setBackground(QColor(255, 255, 255, 255));
        p.eraseRect(p.viewport());
    }
    PL_DeviceContext dc(&p);
    if (m_installed)
        Draw(dc, !full);
    if (full) {
        // Recorded after drawing, so if Draw throws, the next paint is a full one again.
        m_paintedWidth = w;
        m_paintedScroll = scroll;
        m_fullRedraw = false;
    }
}

void SE_ScrollerQt::paintEvent(QPaintEvent* event)
{
    // The offscreen image is finished before a painter is opened on the widget.
    RedrawOffscreen();
    QPainter widgetPainter(this);
    widgetPainter.drawImage(0, 0, m_offscreen);
    QWidget::paintEvent(event);
}

void SE_ScrollerQt::resizeEvent(QResizeEvent* event)
{
    ResizeViewTo(width(), height());
    if (m_installed)
        NotifySubChange(m_installed);
    QWidget::resizeEvent(event);
}

void SE_ScrollerQt::showEvent(QShowEvent* event)
{
    SetVisible(true);
    QWidget::showEvent(event);
}

void SE_ScrollerQt::hideEvent(QHideEvent* event)
{
    SetVisible(false);
    QWidget::hideEvent(event);
}

void SE_ScrollerQt::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange) {
        try {
            SetEnable(isEnabled());
        } catch (std::exception const&) {
        }
    }
    QWidget::changeEvent(event);
}
