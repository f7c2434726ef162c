/*
 * Shows the logged steps of a long operation in a dialog. Living progress objects form a chain
 * through m_outer, with g_current at its inner end, and the newest one's logger receives the
 * steps. The logger's signals lead to OnNextStep, which sets the texts at once and leaves showing
 * and repainting to m_pace. A cancel click reaches both the logger and UserCancel. On destruction
 * the object leaves the chain, gives the logging back to the one still up and may leave its dialog
 * lingering on its own.
 */
#include "GUI/Windows/GUT_AdvancedProgress.h"

#include "GUI/Windows/GUT_AdvancedProgressWidget.h"
#include "GUI/Windows/GUT_MessageHandler.h"
#include "GUI/Windows/GUT_ProgressLoggerImpl.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

namespace {
int g_closingDelay = 500;
GUT_AdvancedProgress* g_current = nullptr;
// Number of living HeldBack objects; no dialog is shown while it is above zero.
int g_heldBack = 0;
} // namespace

GUT_AdvancedProgress::GUT_AdvancedProgress(QObject* parent)
    : QObject(parent)
    , m_outer(g_current)
{
    g_current = this;
    InstallLogger();
}

GUT_AdvancedProgress::~GUT_AdvancedProgress()
{
    if (m_dialog) {
        // A hidden dialog does not linger. For a visible one the longer time wins: with 200 ms of
        // keep-up left and the 500 ms closing delay, a final text stays 500 ms; without a final
        // text the dialog stays 200.
        int linger = m_dialog->isVisible() ? m_pace.KeepUpLeft() : 0;
        if (!m_finalText.empty()) {
            ShowMainText(m_finalText.ToQString());
            m_dialog->GetCancelButton()->setVisible(false);
            if (m_dialog->isVisible())
                linger = std::max(linger, g_closingDelay);
        }
        // The final text stays up its moment, and a dialog just come up its
        // keep-up time, while the program goes on: the user waits for nothing.
        if (linger > 0) {
            // From here the dialog outlives this object and deletes itself on closing. The timer
            // has the dialog as its context, so it does nothing if the dialog is gone earlier.
            GUT_AdvancedProgressWidget* lingering = m_dialog.release();
            lingering->setAttribute(Qt::WA_DeleteOnClose);
            Release(lingering);
            QTimer::singleShot(linger, lingering, &QWidget::close);
        }
    }
    m_dialog.reset();

    // An inner progress may have put its own logger in place; that one must stay, so only a logger
    // installed by this object is removed.
    const bool installed = m_logger && UT_ProgressLogger::GetImpl() == m_logger.data();
    if (installed)
        UT_ProgressLogger::SetImpl(nullptr);
    if (g_current == this) {
        g_current = m_outer;
    } else {
        // This object can go before an inner one. The inner one is then linked to the next outer
        // one, so the chain never points to a destroyed object.
        for (GUT_AdvancedProgress* p = g_current; p; p = p->m_outer)
            if (p->m_outer == this) {
                p->m_outer = m_outer;
                break;
            }
    }
    // The steps go back to the step progress that is still up.
    if (installed && g_current)
        g_current->InstallLogger();
}

void GUT_AdvancedProgress::InstallLogger()
{
    // Runs at construction, in Init and when an inner progress ends, with a new logger each time.
    // A cancel made earlier is passed on to it, so that the operation does not lose it.
    auto* logger = new GUT_ProgressLoggerImpl(nullptr);
    UT_ProgressLogger::SetImpl(logger);
    m_logger = logger;
    if (m_userCancelled)
        logger->UserCancel();
    connect(logger, &GUT_ProgressLoggerImpl::NewStep, this, &GUT_AdvancedProgress::OnNextStep);
    connect(logger, &GUT_ProgressLoggerImpl::Update, this, &GUT_AdvancedProgress::Update);
    if (m_dialog)
        connect(m_dialog.get(), &GUT_AdvancedProgressWidget::UserCancel, logger, &GUT_ProgressLoggerImpl::UserCancel);
}

// The dialog must exist before the texts are set and before InstallLogger runs again: the
// constructor's logger was installed without a dialog and has no link to its Cancel button.
void GUT_AdvancedProgress::Init(const QPixmap& picture, const UT_String& title, const UT_String& text,
                                const UT_String& finalText, bool cancellable)
{
    m_finalText = finalText;
    m_dialog = std::make_unique<GUT_AdvancedProgressWidget>();
    m_dialog->FinishCreate();
    m_dialog->setWindowTitle(title.ToQString());
    m_dialog->setPicture(picture);
    ShowMainText(text.ToQString());
    m_dialog->GetCancelButton()->setVisible(cancellable);
    // A click first sets the logger's flag, then shows the cancelling texts.
    InstallLogger();
    connect(m_dialog.get(), &GUT_AdvancedProgressWidget::UserCancel, this, &GUT_AdvancedProgress::UserCancel);
}

void GUT_AdvancedProgress::Show(const QPixmap& picture, const UT_String& title, const UT_String& text,
                                const UT_String& finalText, bool cancellable)
{
    Init(picture, title, text, finalText, cancellable);
    m_pace.Start();
    PeekAndPump();
}

void GUT_AdvancedProgress::ShowNow()
{
    // Returns before MarkShown, so a dialog that is held back is not counted as shown.
    if (!m_dialog || g_heldBack > 0)
        return;
    m_pace.MarkShown();
    // Noted just before the dialog appears, as showing it may change the active window; Release
    // gives the keyboard back to this one.
    if (!m_dialog->isVisible())
        if (QWidget* active = QApplication::activeWindow(); active && active != m_dialog.get())
            m_activeBefore = active;
    m_dialog->show();
}

void GUT_AdvancedProgress::Release(GUT_AdvancedProgressWidget* lingering) const
{
    if (!lingering->isModal())
        return;
    // A modal window keeps its modality while it is up: it goes and comes
    // back modeless, where it was, and never takes the keyboard again. A
    // Quit or a key pressed while it lingers reaches the program.
    QWidget* back = m_activeBefore ? m_activeBefore.data() : GUT_MessageHandler::GetMainWindow();
    if (back && !back->isVisible())
        back = nullptr;
    // Kept because giving the window a new parent or new flags hides it and can lose its position.
    const QRect at = lingering->geometry();
    lingering->hide();
    lingering->setModal(false);
    lingering->setWindowModality(Qt::NonModal);
    // Transient for the window that gets the keyboard back, so that the
    // window manager keeps the note above it.
    const Qt::WindowFlags flags = lingering->windowFlags() | Qt::WindowDoesNotAcceptFocus;
    if (back)
        lingering->setParent(back->window(), flags);
    else
        lingering->setWindowFlags(flags);
    lingering->setAttribute(Qt::WA_ShowWithoutActivating);
    lingering->setGeometry(at);
    lingering->show();
    if (back)
        back->activateWindow();
}

void GUT_AdvancedProgress::SetCancelMessage(const UT_String& mainText, const UT_String& stepText)
{
    m_cancelMainText = mainText;
    m_cancelStepText = stepText;
}

void GUT_AdvancedProgress::NextStep()
{
    PeekAndPump();
}

bool GUT_AdvancedProgress::Cancelled() const
{
    // The answer comes from UT_ProgressLogger, not from m_userCancelled, which serves to carry a
    // cancel over to a new logger.
    return UT_ProgressLogger::Canceled(true);
}

void GUT_AdvancedProgress::PeekAndPump()
{
    m_pace.ShowIfDue();
    if (m_pace.TakeRefresh())
        m_pace.Pump();
}

void GUT_AdvancedProgress::Show()
{
    // Before the dialog has first come up, this starts the pace and does not show it directly.
    if (m_pace.IsShown()) {
        if (m_dialog && g_heldBack == 0)
            m_dialog->show();
    } else {
        m_pace.Start();
    }
}

void GUT_AdvancedProgress::Hide()
{
    if (m_dialog)
        m_dialog->hide();
}

UT_String GUT_AdvancedProgress::GetTitle() const
{
    return m_dialog ? UT_String(m_dialog->windowTitle()) : UT_String();
}

void GUT_AdvancedProgress::ShowMainText(const QString& text)
{
    // Recorded even when the dialog is hidden or not yet repainted. The dialog must exist; the
    // callers of both text methods make sure of it.
    m_shown.emplace_back(text);
    m_dialog->setMainText(text);
}

void GUT_AdvancedProgress::ShowStepText(const QString& text)
{
    m_shown.emplace_back(text);
    m_dialog->setStepText(text);
}

void GUT_AdvancedProgress::Update()
{
    PeekAndPump();
}

void GUT_AdvancedProgress::OnNextStep(UT_ProgressLogger::eStepType kind, QString msg)
{
    // Once the cancelling texts are up, later steps must not overwrite them. Without cancelling
    // texts m_cancelling stays false and steps keep showing.
    if (m_cancelling || !m_dialog)
        return;
    m_pace.Start();
    // A dialog hidden by its caller comes back with the next step.
    if (m_pace.IsShown() && m_dialog->isHidden() && g_heldBack == 0)
        m_dialog->show();
    if (kind == UT_ProgressLogger::eMainStep)
        ShowMainText(msg);
    else
        ShowStepText(msg);
    PeekAndPump();
}

void GUT_AdvancedProgress::UserCancel()
{
    m_userCancelled = true;
    if (!m_cancelMainText.empty() && m_dialog) {
        // A repeated cancel does not put the texts up again, but the observers below are told each
        // time.
        if (!m_cancelling) {
            if (m_dialog->isHidden())
                ShowNow();
            ShowMainText(m_cancelMainText.ToQString());
            ShowStepText(m_cancelStepText.ToQString());
            PeekAndPump();
        }
        m_cancelling = true;
    }
    UpdateObserverForCancel();
}

void GUT_AdvancedProgress::SetClosingDelay(int milliseconds)
{
    g_closingDelay = milliseconds;
}

GUT_AdvancedProgress::HeldBack::HeldBack()
{
    ++g_heldBack;
    for (GUT_AdvancedProgress* p = g_current; p; p = p->m_outer) {
        if (p->m_dialog && p->m_dialog->isVisible()) {
            p->m_dialog->hide();
            // Held by QPointer because a progress may end, and its dialog be deleted, while the
            // message box is open.
            m_hidden.emplace_back(p->m_dialog.get());
        }
    }
}

GUT_AdvancedProgress::HeldBack::~HeldBack()
{
    --g_heldBack;
    // With two nested holders the count goes from 2 to 1 as the inner one ends and nothing
    // returns; at 0 the outer one shows the dialogs it hid.
    if (g_heldBack > 0)
        return;
    for (const QPointer<QWidget>& dialog : m_hidden)
        if (dialog)
            dialog->show();
}

GUT_AdvancedProgress* GUT_AdvancedProgress::Current()
{
    return g_current;
}
