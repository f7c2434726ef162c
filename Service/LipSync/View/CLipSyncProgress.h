#pragma once

// CLipSyncProgress: the progress window of a lip-sync recognition. It
// shows only when the recognition takes a while, and its Cancel asks the
// recogniser to stop.

#include "Service/LipSync/SE_SoundConverter.h"

#include <memory>

class QProgressDialog;
class QWidget;

class CLipSyncProgress : public SE_SoundConverterProgressIntrf
{
public:
    CLipSyncProgress(int value, QWidget* parent);
    ~CLipSyncProgress() override;
    CLipSyncProgress(const CLipSyncProgress&) = delete;
    CLipSyncProgress& operator=(const CLipSyncProgress&) = delete;

    bool Progress(double fraction) override;

private:
    std::unique_ptr<QProgressDialog> m_dialog;
};
