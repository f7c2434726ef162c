#include "GUI/Windows/GUT_ProgressWnd.h"

#include "GUI/Windows/GUT_MessageHandler.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QProgressBar>
#include <QWindowStateChangeEvent>

#include <algorithm>
#include <climits>

GUT_ProgressWnd::GUT_ProgressWnd(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : QProgressDialog(parent, flags | Qt::Dialog | Qt::WindowMinimizeButtonHint)
{
    if (name)
        setObjectName(QString::fromUtf8(name));
    if (modal) {
        setWindowModality(Qt::ApplicationModal);
        setModal(true);
        setAutoClose(false);
        // A modal window stays up at the end of its range, and its bar stays full.
        setAutoReset(false);
    }
    setCancelButtonText(QCoreApplication::translate("GUT_ProgressWnd", "C&ancel").remove(QLatin1Char('&')));
    setMinimumDuration(0);
    // Qt shows a progress dialog a few seconds after it is made, even one
    // no step has reached yet; a window made before the caller's own
    // question would then come up modal over it. Its pace starts with its
    // first step, and the bar is set directly: QProgressDialog::setValue
    // would show the window at once and run the event loop at every step.
    reset();
    m_bar = findChild<QProgressBar*>();
}

GUT_ProgressWnd::~GUT_ProgressWnd()
{
    WaitOutKeepUp();
}

void GUT_ProgressWnd::ShowNow()
{
    // A cancelled window went for good; the work may still be winding down.
    if (wasCanceled())
        return;
    m_pace.MarkShown();
    PushValue();
    show();
}

void GUT_ProgressWnd::PushValue()
{
    if (!m_bar || m_bar->value() == m_value)
        return;
    if (m_value < 0)
        m_bar->reset();
    else
        m_bar->setValue(m_value);
}

void GUT_ProgressWnd::MoveTo(int value)
{
    m_value = value;
    m_pace.Start();
    bool refresh = m_pace.IsShown();
    if (!refresh) {
        PushValue(); // a hidden bar paints nothing
        refresh = m_pace.ShowIfDue();
    }
    if (refresh && m_pace.TakeRefresh()) {
        PushValue();
        // A modal window takes the user's clicks at its steps, as Qt's own does.
        if (isModal())
            m_pace.Pump();
    }
    // Qt's auto-reset: a modeless window closes itself at the end of its range.
    if (m_value == maximum() && autoReset()) {
        WaitOutKeepUp();
        m_value = -1;
        m_pace.Stop();
        reset();
    }
}

void GUT_ProgressWnd::WaitOutKeepUp()
{
    if (!m_pace.IsShown() || !isVisible())
        return;
    PushValue();
    m_pace.WaitOutKeepUp();
}

void GUT_ProgressWnd::DisallowCancel()
{
    m_cancelAllowed = false;
    setCancelButton(nullptr);
}

void GUT_ProgressWnd::Show()
{
    if (m_value == -1) {
        m_value = 0;
        PushValue();
    }
    m_pace.Start();
}

void GUT_ProgressWnd::Hide()
{
    WaitOutKeepUp();
    m_pace.Stop();
    m_value = -1;
    PushValue();
    hide();
}

void GUT_ProgressWnd::SetRange(unsigned lower, unsigned upper, unsigned step)
{
    m_lower = lower;
    m_step = step;
    const unsigned width = upper < lower ? 0u : upper - lower;
    setMaximum(static_cast<int>(std::min<unsigned>(width, INT_MAX)));
    // The bar resets itself when its value falls outside the new range.
    if (m_value > maximum())
        m_value = -1;
    if (!m_pace.IsShown())
        PushValue();
}

unsigned GUT_ProgressWnd::GetUpper() const
{
    return m_lower + static_cast<unsigned>(maximum());
}

void GUT_ProgressWnd::SetPos(unsigned position)
{
    const unsigned offset = position < m_lower ? 0u : position - m_lower;
    MoveTo(static_cast<int>(std::min<unsigned>(offset, static_cast<unsigned>(maximum()))));
}

unsigned GUT_ProgressWnd::GetPos() const
{
    return m_lower + static_cast<unsigned>(std::max(m_value, 0));
}

void GUT_ProgressWnd::NextStep()
{
    const long long next = static_cast<long long>(std::max(m_value, 0)) + m_step;
    MoveTo(static_cast<int>(std::min<long long>(next, maximum())));
}

bool GUT_ProgressWnd::Cancelled() const
{
    return wasCanceled();
}

void GUT_ProgressWnd::PeekAndPump()
{
    m_pace.ShowIfDue();
    if (!m_pace.TakeRefresh())
        return;
    if (m_pace.IsShown())
        PushValue();
    m_pace.Pump();
}

void GUT_ProgressWnd::SetMsg(const UT_String& message)
{
    setLabelText(message.ToQString());
}

void GUT_ProgressWnd::setCaption(const UT_String& caption)
{
    setWindowTitle(caption.ToQString());
}

UT_String GUT_ProgressWnd::GetCaption() const
{
    return UT_String(windowTitle());
}

QSize GUT_ProgressWnd::sizeHint() const
{
    return QProgressDialog::sizeHint() + QSize(64, 0);
}

void GUT_ProgressWnd::reject()
{
    if (!m_cancelAllowed)
        return;
    QDialog::reject();
    cancel();
}

void GUT_ProgressWnd::closeEvent(QCloseEvent* e)
{
    if (!m_cancelAllowed) {
        e->ignore(); // the operation goes on, and so does its window
        return;
    }
    QProgressDialog::closeEvent(e);
    cancel();
}

bool GUT_ProgressWnd::event(QEvent* e)
{
    // Minimising the progress window takes the main window along, and
    // restoring it brings the main window back as it was.
    if (e->type() == QEvent::WindowStateChange) {
        if (QWidget* main = GUT_MessageHandler::GetMainWindow(); main && main != this) {
            if (windowState() == Qt::WindowMinimized) {
                m_mainWindowState = main->windowState();
                main->showMinimized();
            } else if (static_cast<QWindowStateChangeEvent*>(e)->oldState() == Qt::WindowMinimized) {
                main->setWindowState(m_mainWindowState);
            }
        }
    }
    return QProgressDialog::event(e);
}
