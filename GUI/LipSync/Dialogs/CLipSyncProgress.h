#pragma once

// CLipSyncProgress: the progress window of a lip-sync computation. One bar
// of 100 units per sound buffer; its Cancel asks the recogniser to stop.

#include "Service/LipSync/SE_SoundConverter.h"

#include <memory>

class GUT_ProgressWnd;
class QWidget;

class CLipSyncProgress : public SE_SoundConverterProgressIntrf
{
public:
    CLipSyncProgress(int bufferCount, QWidget* parent);
    ~CLipSyncProgress() override;
    CLipSyncProgress(const CLipSyncProgress&) = delete;
    CLipSyncProgress& operator=(const CLipSyncProgress&) = delete;

    void Show() override;
    void Hide() override;
    void SetBuffNumber(int count) override;
    void SetMax(int max) override;
    bool StepTo(int value) override;

    GUT_ProgressWnd* Window() const { return m_window.get(); }

private:
    int m_bufferCount = 0;
    int m_buffer = -1;
    int m_max = -1;
    std::unique_ptr<GUT_ProgressWnd> m_window;
};
