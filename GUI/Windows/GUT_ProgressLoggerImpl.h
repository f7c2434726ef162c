#pragma once

// GUT_ProgressLoggerImpl: the program-wide step log as Qt signals. Deep model
// code logs steps with UT_ProgressLogger::LogStep and asks
// UT_ProgressLogger::Canceled whether to stop; this logger hands both to a
// progress display. Its maker installs it with UT_ProgressLogger::SetImpl,
// which owns it from then on. Once cancelled it stays cancelled: each
// operation gets a logger of its own.

#include "Service/UtilitiesSrv/UT_ProgressLogger.h"

#include <QObject>
#include <QString>

class GUT_ProgressLoggerImpl : public QObject, public UT_ProgressLogger
{
    Q_OBJECT

public:
    explicit GUT_ProgressLoggerImpl(QObject* parent);

    void ProcessLogStep(eStepType kind, const UT_String& text) override;
    bool ProcessIsCanceled() override { return m_cancelled; }
    void ProcessUpdate() override;

signals:
    void NewStep(UT_ProgressLogger::eStepType kind, QString msg);
    void Update();

public slots:
    void UserCancel();

private:
    bool m_cancelled = false;
};
