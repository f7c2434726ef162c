/*
 * Forwards steps and cancel queries to the single installed logger, which the static slot owns and
 * deletes when another replaces it.
 */
#include "Service/UtilitiesSrv/UT_ProgressLogger.h"

#include <utility>

UT_ProgressLogger* UT_ProgressLogger::_impl = nullptr;

void UT_ProgressLogger::SetImpl(UT_ProgressLogger* logger)
{
    if (logger == _impl)
        return; // installing the installed one again must not destroy it
    delete std::exchange(_impl, logger);
}

UT_ProgressLogger* UT_ProgressLogger::GetImpl()
{
    return _impl;
}

void UT_ProgressLogger::LogStep(eStepType type, const UT_String& text)
{
    if (_impl)
        _impl->ProcessLogStep(type, text);
}

bool UT_ProgressLogger::Canceled(bool update)
{
    if (!_impl)
        return false;
    // Updating first lets a cancel click still waiting be counted in the answer below.
    if (update)
        _impl->ProcessUpdate();
    return _impl->ProcessIsCanceled();
}
