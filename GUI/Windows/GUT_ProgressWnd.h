#pragma once

// GUT_ProgressWnd: the ordinary progress window of a long operation on the
// GUI thread: a bar over the caller's range, a message line and a Cancel
// button. The operation advances it and polls Cancelled() between units of
// work, after PeekAndPump() has let the window take the user's clicks.
//
// The caller's range [lower, upper] maps onto the bar's [0, upper - lower];
// positions outside it are clamped into it, an inverted range is empty, and
// a range wider than the bar can count is cut at INT_MAX steps.
//
// The window comes up, repaints and goes as GUT_ProgressPace says: not at
// all for an operation done within the show delay, and not at every step.
// The bar's position is the operation's at once (GetPos); on screen it
// follows at the next refresh.

#include "GUI/Windows/GUT_ProgressPace.h"
#include "Service/UtilitiesSrv/UT_Progress.h"

#include <QProgressDialog>

class QProgressBar;

class GUT_ProgressWnd : public QProgressDialog, public UT_Progress
{
    Q_OBJECT

public:
    GUT_ProgressWnd(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags);
    // A window that is up stays its keep-up time before it goes.
    ~GUT_ProgressWnd() override;

    // Removes the cancel button; Escape and closing no longer cancel.
    void DisallowCancel();
    bool IsCancelAllowed() const { return m_cancelAllowed; }

    void Show() override;
    void Hide() override;
    void SetRange(unsigned lower, unsigned upper, unsigned step) override;
    unsigned GetLower() const override { return m_lower; }
    unsigned GetUpper() const override;
    unsigned GetStep() const override { return m_step; }
    void NextStep() override;
    bool Cancelled() const override;
    void SetPos(unsigned position) override;
    unsigned GetPos() const override;
    void PeekAndPump() override;
    void SetMsg(const UT_String& message) override;
    void setCaption(const UT_String& caption) override;
    UT_String GetCaption() const;

    QSize sizeHint() const override;
    void reject() override;

protected:
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void ShowNow();
    void MoveTo(int value);
    // The bar on screen takes the operation's position.
    void PushValue();
    void WaitOutKeepUp();

    GUT_ProgressPace m_pace{[this] { ShowNow(); }};
    QProgressBar* m_bar = nullptr;
    // The operation's position on the bar; -1 before the first one.
    int m_value = -1;
    unsigned m_lower = 0;
    unsigned m_step = 1;
    bool m_cancelAllowed = true;
    Qt::WindowStates m_mainWindowState;
};
