/*
 * Maps the steps of a sound conversion onto one bar for all its buffers. SetBuffNumber sets the
 * range, SetMax starts the next buffer and StepTo moves within it, so SetMax is due once a buffer,
 * before its steps. StepTo returns false once the window is cancelled, which asks the caller to
 * stop.
 */
#include "GUI/LipSync/Dialogs/CLipSyncProgress.h"

#include "GUI/Windows/GUT_ProgressWnd.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <QCoreApplication>

#include <algorithm>

CLipSyncProgress::CLipSyncProgress(int bufferCount, QWidget* parent)
    : m_window(std::make_unique<GUT_ProgressWnd>(parent, "LipSync Progress", true, Qt::WindowFlags()))
{
    m_window->setCaption(UT_String(QCoreApplication::translate("CLipSyncProgress", "Lip-sync")));
    m_window->SetMsg(UT_String(QCoreApplication::translate("CLipSyncProgress", "Computing lip-sync data...")));
    SetBuffNumber(bufferCount);
}

CLipSyncProgress::~CLipSyncProgress() = default;

void CLipSyncProgress::Show()
{
    m_window->Show();
}

void CLipSyncProgress::Hide()
{
    m_window->Hide();
}

void CLipSyncProgress::SetBuffNumber(int count)
{
    m_bufferCount = count;
    m_window->SetRange(0, unsigned(std::max(0, count)) * 100u, 1);
    m_window->PeekAndPump();
}

void CLipSyncProgress::SetMax(int max)
{
    // The index starts at -1, so the first call makes it 0.
    ++m_buffer;
    m_max = max;
}

bool CLipSyncProgress::StepTo(int value)
{
    // A buffer announced without steps must not divide by zero.
    const long long max = std::max(1, m_max);
    // In the second buffer, step 25 of 50 gives 25 * 100 / 50 + 1 * 100 = 150.
    const long long position = (long long)value * 100 / max + (long long)std::max(0, m_buffer) * 100;
    m_window->SetPos(unsigned(std::max(0LL, position)));
    m_window->PeekAndPump();
    return !m_window->Cancelled();
}
