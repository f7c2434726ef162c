/*
 * Turns message requests into QMessageBox windows over one shared main window and maps the button
 * pressed to a small integer. A modal request builds its box, labels the buttons, runs it and
 * passes the result through a single mapping; the save question goes out through UT_MessageBox
 * instead. Notices are shown without waiting and delete themselves when closed. The main window
 * sits in a file-level pointer that is read anew for each box, so it may be set or destroyed in
 * between.
 */
#include "GUI/Windows/GUT_MessageHandler.h"

#include "GUI/Windows/AnnoyingMessageBox.h"
#include "GUI/Windows/GUT_AdvancedProgress.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "Service/UtilitiesSrv/UT_Diagnostics.h"
#include "Service/UtilitiesSrv/UT_FormatMessage.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

#include <memory>

namespace {

// A QPointer turns null when the window is destroyed, so later boxes get no parent rather than a
// dangling one.
QPointer<QWidget> g_mainWindow;

QString productName()
{
    return UT_CoreConfig::GetString(UT_ConfigCore::eProductName).ToQString();
}

// An empty text leaves Qt's own caption on the button; a button the box does not have is skipped,
// since button() gives null for it.
void label(QMessageBox& box, QMessageBox::StandardButton which, const UT_String& text)
{
    if (text.empty())
        return;
    if (QAbstractButton* b = box.button(which))
        b->setText(text.ToQString());
}

int answerOf(int result)
{
    switch (result) {
    case QMessageBox::Ok: return 1;
    case QMessageBox::No: return 2;
    default: return 0;
    }
}

} // namespace

GUT_MessageHandler::GUT_MessageHandler() = default;
GUT_MessageHandler::~GUT_MessageHandler() = default;

void GUT_MessageHandler::SetMainWindow(QWidget* window)
{
    g_mainWindow = window;
}

QWidget* GUT_MessageHandler::GetMainWindow()
{
    return g_mainWindow.data();
}

QMessageBox::Icon GUT_MessageHandler::IconOf(MessageType type)
{
    switch (type) {
    case eError: return QMessageBox::Critical;
    case eWarning: return QMessageBox::Warning;
    default: return QMessageBox::Information;
    }
}

int GUT_MessageHandler::HandleMessage(MessageType type, const UT_String& title, const UT_String& text,
                                      const UT_String& button1, const UT_String& button2, const UT_String& button3)
{
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    if (!button2.empty())
        buttons |= QMessageBox::No;
    if (!button3.empty())
        buttons |= QMessageBox::Abort;
    const QString caption = title.empty() ? productName() : title.ToQString();
    // The main window is the parent, yet the unique_ptr deletes the box on return; as a mere child
    // it would stay in memory until the window goes.
    auto box = std::make_unique<QMessageBox>(IconOf(type), caption, text.ToQString(), buttons, GetMainWindow());
    if (!button3.empty())
        box->setEscapeButton(QMessageBox::Abort);
    label(*box, QMessageBox::Ok, button1);
    label(*box, QMessageBox::No, button2);
    label(*box, QMessageBox::Abort, button3);
    // What the user is told, for a run that follows the program from outside.
    qCDebug(cvnDiagnostics) << "message box" << text.ToQString();
    // A named local, so that it lives until exec() has returned; a temporary would end before the
    // box opened.
    const GUT_AdvancedProgress::HeldBack held;
    return answerOf(box->exec());
}

void GUT_MessageHandler::HandleNotice(MessageType type, const UT_String& text)
{
    const QString shown = text.ToQString();
    qCDebug(cvnDiagnostics) << "notice" << shown;
    QWidget* parent = GetMainWindow();
    // Without a main window there are no children to search, so equal notices then open one box
    // each. isVisible() passes over a closed box that still waits for its deletion.
    if (parent)
        for (auto* open : parent->findChildren<QMessageBox*>(QStringLiteral("notice"), Qt::FindDirectChildrenOnly))
            if (open->isVisible() && open->text() == shown) {
                open->raise();
                return;
            }
    auto* box = new QMessageBox(IconOf(type), productName(), shown, QMessageBox::Ok, parent);
    box->setObjectName(QStringLiteral("notice"));
    box->setWindowModality(Qt::NonModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setAttribute(Qt::WA_ShowWithoutActivating);
    box->show();
}

// The flag has no effect. The captions follow the button order of HandleMessage, where first,
// second and third answer 1, 2 and 0.
int GUT_MessageHandler::AskSaveChange(bool, const UT_String& name, const UT_String& question)
{
    const UT_String text =
        question.empty()
            ? UT_FormatMessage(UT_String(QCoreApplication::translate("QObject", "Save changes to %S?")), name)
            : question;
    return UT_MessageBox(eInformation, UT_String(productName()), text,
                         UT_String(QCoreApplication::translate("QObject", "Yes")),
                         UT_String(QCoreApplication::translate("QObject", "No")),
                         UT_String(QCoreApplication::translate("QObject", "Cancel")));
}

int GUT_MessageHandler::HandleAnnoyingMessage(MessageType type, const UT_String& text, bool& dontShowAgain,
                                              const UT_String& button1, const UT_String& button2)
{
    dontShowAgain = false;
    auto box = std::make_unique<AnnoyingMessageBox>(productName(), text.ToQString(), IconOf(type), QMessageBox::Ok,
                                                    button2.empty() ? 0 : int(QMessageBox::No), 0, GetMainWindow());
    label(*box, QMessageBox::Ok, button1);
    label(*box, QMessageBox::No, button2);
    const GUT_AdvancedProgress::HeldBack held;
    const int answer = answerOf(box->exec());
    // Read while the box still exists, and whichever button closed it: a tick counts even when the
    // answer is 0.
    if (box->checkBox()->isChecked())
        dontShowAgain = true;
    return answer;
}
