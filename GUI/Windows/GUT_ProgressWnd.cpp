#include "GUI/Windows/GUT_ProgressWnd.h"

#include <QCoreApplication>

GUT_ProgressWnd::GUT_ProgressWnd(QWidget* parent, const char* name, bool modal, QFlags<Qt::WindowType> flags)
    : m_dialog(std::make_unique<QProgressDialog>(parent, flags))
{
    if (name)
        m_dialog->setObjectName(QString::fromUtf8(name));
    m_dialog->setModal(modal);
    m_dialog->setAutoClose(false);
    m_dialog->setAutoReset(false);
    m_dialog->setMinimumDuration(0);
}

GUT_ProgressWnd::~GUT_ProgressWnd() = default;

void GUT_ProgressWnd::DisallowCancel()
{
    m_cancelAllowed = false;
    m_dialog->setCancelButton(nullptr);
}

void GUT_ProgressWnd::SetRange(unsigned lower, unsigned upper, unsigned step)
{
    m_lower = lower;
    m_upper = upper;
    m_step = step;
    m_pos = lower;
    m_dialog->setRange(static_cast<int>(lower), static_cast<int>(upper));
    m_dialog->setValue(static_cast<int>(lower));
}

void GUT_ProgressWnd::NextStep()
{
    SetPos(m_pos + m_step);
}

bool GUT_ProgressWnd::Cancelled() const
{
    return m_cancelAllowed && m_dialog->wasCanceled();
}

void GUT_ProgressWnd::SetPos(unsigned position)
{
    m_pos = position > m_upper ? m_upper : position;
    m_dialog->setValue(static_cast<int>(m_pos));
}

void GUT_ProgressWnd::PeekAndPump()
{
    QCoreApplication::processEvents();
}

void GUT_ProgressWnd::SetMsg(const UT_String& message)
{
    m_dialog->setLabelText(message.ToQString());
}

void GUT_ProgressWnd::setCaption(const UT_String& caption)
{
    m_dialog->setWindowTitle(caption.ToQString());
}

UT_String GUT_ProgressWnd::GetCaption() const
{
    return UT_String(m_dialog->windowTitle());
}

void GUT_ProgressWnd::Show()
{
    m_dialog->show();
}

void GUT_ProgressWnd::Hide()
{
    m_dialog->hide();
}
