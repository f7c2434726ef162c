#pragma once

// GUT_AdvancedProgress: the step progress of an operation whose length
// cannot be told in advance and whose work happens deep in the model
// (opening and saving a project, imports, pasting cells). It installs a
// GUT_ProgressLoggerImpl and shows each step logged through
// UT_ProgressLogger in its dialog: a main step replaces the main line and
// empties the detail line, a detail step replaces the detail line. Cancel
// sets the logger's cancelled flag, which the model polls, puts up the
// caller's cancelling texts (when given) and tells the cancel observers.
// When it goes it shows its final text for a moment, while the program
// goes on. Its dialog comes up, repaints and goes as GUT_ProgressPace
// says: not at all for an operation done within the show delay, and not
// at every step; the texts are the latest step's at once (GetShownTexts).
//
// Only one logger is installed at a time. A step progress made while
// another is up takes the steps over; when it goes, the steps go back to
// the outer one.

#include "GUI/Windows/GUT_ProgressPace.h"
#include "Service/UtilitiesSrv/UT_Progress.h"
#include "Service/UtilitiesSrv/UT_ProgressLogger.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <vector>

class GUT_AdvancedProgressWidget;
class GUT_ProgressLoggerImpl;
class QPixmap;

class GUT_AdvancedProgress : public QObject, public UT_Progress
{
    Q_OBJECT

public:
    explicit GUT_AdvancedProgress(QObject* parent);
    ~GUT_AdvancedProgress() override;

    // Builds the dialog (still hidden) with the picture, title and first
    // main text, and keeps the final text for the end; the Cancel button
    // shows only when the operation can be cancelled.
    void Init(const QPixmap& picture, const UT_String& title, const UT_String& text, const UT_String& finalText,
              bool cancellable);
    // Init, then starts the operation's pace: the dialog shows when due.
    void Show(const QPixmap& picture, const UT_String& title, const UT_String& text, const UT_String& finalText,
              bool cancellable);
    // The text shown as the window goes; empty: it goes at once (an
    // operation that failed completed nothing).
    void SetFinalText(const UT_String& text) { m_finalText = text; }
    // The texts shown once the user cancelled ("Cancelling in progress...").
    void SetCancelMessage(const UT_String& mainText, const UT_String& stepText);

    // The operation's length is unknown: range and position mean nothing.
    void SetRange(unsigned, unsigned, unsigned) override {}
    unsigned GetLower() const override { return 0; }
    unsigned GetUpper() const override { return 0; }
    unsigned GetStep() const override { return 0; }
    void NextStep() override;
    bool Cancelled() const override;
    void SetPos(unsigned) override {}
    unsigned GetPos() const override { return 0; }
    void PeekAndPump() override;
    void SetMsg(const UT_String&) override {}
    void setCaption(const UT_String&) override {}
    void Show() override;
    void Hide() override;

    GUT_AdvancedProgressWidget* GetDialog() const { return m_dialog.get(); }
    // Every main and step text the dialog showed, in order.
    const std::vector<UT_String>& GetShownTexts() const { return m_shown; }
    UT_String GetTitle() const;

    // While it lives, no step progress window is up: those that were go and
    // come back when it ends, and none comes up meanwhile. A message box
    // holds them back, so that a window coming up at its pace never covers
    // the box and takes its clicks and keys.
    class HeldBack
    {
    public:
        HeldBack();
        ~HeldBack();
        HeldBack(const HeldBack&) = delete;
        HeldBack& operator=(const HeldBack&) = delete;

    private:
        std::vector<QPointer<QWidget>> m_hidden;
    };

    // How long the final text stays, in milliseconds (500; 0: none).
    static void SetClosingDelay(int milliseconds);
    // The step progress that receives the logged steps now, or null.
    static GUT_AdvancedProgress* Current();

public slots:
    void OnNextStep(UT_ProgressLogger::eStepType kind, QString msg);
    void Update();
    void UserCancel();

private:
    void InstallLogger();
    void ShowNow();
    void ShowMainText(const QString& text);
    void ShowStepText(const QString& text);
    // The lingering dialog, the work over, lets the program's input through.
    void Release(GUT_AdvancedProgressWidget* lingering) const;

    UT_String m_finalText;
    std::unique_ptr<GUT_AdvancedProgressWidget> m_dialog;
    bool m_cancelling = false;
    UT_String m_cancelMainText;
    UT_String m_cancelStepText;
    // The logger this object installed; UT_ProgressLogger owns it.
    QPointer<GUT_ProgressLoggerImpl> m_logger;
    bool m_userCancelled = false;
    GUT_AdvancedProgress* m_outer = nullptr;
    std::vector<UT_String> m_shown;
    // The window that had the user's input before the dialog came up.
    QPointer<QWidget> m_activeBefore;
    GUT_ProgressPace m_pace{[this] { ShowNow(); }};
};
