/*
 * Passes each logger callback on as a Qt signal and keeps a cancel flag that nothing here clears.
 */
#include "GUI/Windows/GUT_ProgressLoggerImpl.h"

GUT_ProgressLoggerImpl::GUT_ProgressLoggerImpl(QObject* parent)
    : QObject(parent)
{}

void GUT_ProgressLoggerImpl::ProcessLogStep(eStepType kind, const UT_String& text)
{
    emit NewStep(kind, text.ToQString());
}

void GUT_ProgressLoggerImpl::ProcessUpdate()
{
    emit Update();
}

void GUT_ProgressLoggerImpl::UserCancel()
{
    m_cancelled = true;
}
