#include "GUI/Windows/GUT_ProgressWnd.h"

#include "GUI/Windows/GUT_MessageHandler.h"

#include <QCloseEvent>
#include <QCoreApplication>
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
    // question would then come up modal over it. It shows with its first step.
    reset();
}

void GUT_ProgressWnd::DisallowCancel()
{
    m_cancelAllowed = false;
    setCancelButton(nullptr);
}

void GUT_ProgressWnd::Show()
{
    show();
    if (value() == -1)
        setValue(0);
}

void GUT_ProgressWnd::Hide()
{
    setValue(-1);
    hide();
}

void GUT_ProgressWnd::SetRange(unsigned lower, unsigned upper, unsigned step)
{
    m_lower = lower;
    m_step = step;
    const unsigned width = upper < lower ? 0u : upper - lower;
    setMaximum(static_cast<int>(std::min<unsigned>(width, INT_MAX)));
}

unsigned GUT_ProgressWnd::GetUpper() const
{
    return m_lower + static_cast<unsigned>(maximum());
}

void GUT_ProgressWnd::SetPos(unsigned position)
{
    const unsigned offset = position < m_lower ? 0u : position - m_lower;
    setValue(static_cast<int>(std::min<unsigned>(offset, static_cast<unsigned>(maximum()))));
}

unsigned GUT_ProgressWnd::GetPos() const
{
    return m_lower + static_cast<unsigned>(std::max(value(), 0));
}

void GUT_ProgressWnd::NextStep()
{
    const long long next = static_cast<long long>(std::max(value(), 0)) + m_step;
    setValue(static_cast<int>(std::min<long long>(next, maximum())));
}

bool GUT_ProgressWnd::Cancelled() const
{
    return wasCanceled();
}

void GUT_ProgressWnd::PeekAndPump()
{
    QCoreApplication::processEvents();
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
