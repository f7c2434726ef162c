#pragma once

// GUT_ProgressWnd: a modal progress window usable wherever a UT_Progress is
// asked for (range, steps, message, cancel button).

#include "Service/UtilitiesSrv/UT_Progress.h"

#include <QFlags>
#include <QProgressDialog>

#include <memory>

class QWidget;

class GUT_ProgressWnd : public UT_Progress
{
public:
    GUT_ProgressWnd(QWidget* parent, const char* name, bool modal, QFlags<Qt::WindowType> flags);
    ~GUT_ProgressWnd() override;

    // Removes the cancel button.
    void DisallowCancel();
    bool IsCancelAllowed() const { return m_cancelAllowed; }

    void SetRange(unsigned lower, unsigned upper, unsigned step) override;
    unsigned GetLower() const override { return m_lower; }
    unsigned GetUpper() const override { return m_upper; }
    unsigned GetStep() const override { return m_step; }
    void NextStep() override;
    bool Cancelled() const override;
    void SetPos(unsigned position) override;
    unsigned GetPos() const override { return m_pos; }
    void PeekAndPump() override;
    void SetMsg(const UT_String& message) override;
    void setCaption(const UT_String& caption) override;
    UT_String GetCaption() const;
    void Show() override;
    void Hide() override;

private:
    std::unique_ptr<QProgressDialog> m_dialog;
    unsigned m_lower = 0;
    unsigned m_upper = 100;
    unsigned m_step = 1;
    unsigned m_pos = 0;
    bool m_cancelAllowed = true;
};
