/*
 * Holds one dialog through a guarded pointer, so a dialog destroyed elsewhere reads as none.
 * LoadDialog builds a form and hands it to SetDialog, which replaces the old dialog and adds the
 * shortcut; InstallOKCancelButtons searches the dialog held, so it has to come after. Accept and
 * Reject record the outcome in m_result and hide the dialog, which also ends a running Exec.
 */
#include "GUI/Widgets/UI_DialogController.h"

#include "GUI/Resources/RM_CoreResource.h"
#include "GUI/Widgets/UI_Accelerators.h"
#include "GUI/Widgets/UI_OKCancelButtons.h"
#include "GUI/Widgets/UI_WidgetFactory.h"
#include "GUI/Windows/Commands/GUT_Action.h"
#include "GUI/Windows/Commands/GUT_AppServices.h"
#include "GUI/Windows/Commands/GUT_ConfigGUI.h"
#include "Service/UtilitiesSrv/UT_LoadString.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QShortcut>

#include <string>

UI_DialogController::UI_DialogController(QObject* parent, const char* name)
    : QObject(parent)
{
    setObjectName(QString::fromLatin1(name));
}

UI_DialogController::~UI_DialogController()
{
    delete m_dialog.data();
}

void UI_DialogController::LoadDialog(const char* form, QWidget* parent, bool)
{
    const UT_String path = RM_CoreResource::RM_GetResourcePath(UT_String(form ? form : ""), true);
    QFile file(path.ToQString());
    QDialog* dialog = nullptr;
    {
        UI_WidgetFactory factory;
        QWidget* built = path.empty() ? nullptr : factory.load(&file, parent);
        dialog = qobject_cast<QDialog*>(built);
        if (built && !dialog)
            delete built;
    }
    // Reached even when loading failed: a null dialog still retires the one held before.
    SetDialog(dialog);
    if (m_dialog)
        m_dialog->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::CustomizeWindowHint);
}

void UI_DialogController::SetDialog(QDialog* dialog)
{
    if (m_dialog && m_dialog != dialog)
        m_dialog->deleteLater();
    m_dialog = dialog;
    const GUT_AppServices* services = GUT_AppServices::Get();
    const UI_Accelerators* accelerators = services ? services->GetAccelerators() : nullptr;
    const GUT_Action* close = accelerators ? accelerators->GetAction(QStringLiteral("CloseActiveWindow")) : nullptr;
    if (!close || !m_dialog)
        return;
    // The shortcut is a child of the dialog and goes with it. Closing a visible QDialog rejects
    // it, so a running Exec goes on to Reject.
    auto* shortcut = new QShortcut(close->accel(), m_dialog, nullptr, nullptr, Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, m_dialog.data(), &QWidget::close);
    connect(shortcut, &QShortcut::activatedAmbiguously, m_dialog.data(), &QWidget::close);
}

QDialog* UI_DialogController::GetDialog() const
{
    return m_dialog.data();
}

void UI_DialogController::Show()
{
    if (m_dialog)
        m_dialog->setVisible(true);
}

void UI_DialogController::Hide()
{
    if (m_dialog)
        m_dialog->setVisible(false);
}

bool UI_DialogController::IsVisible() const
{
    return m_dialog && m_dialog->isVisible();
}

int UI_DialogController::Exec()
{
    if (!m_dialog)
        return 0;
    m_result = -1;
    const int outcome = m_dialog->exec();
    // Accept from the button bar sets 1 and hides the dialog; exec() then returns Rejected, as
    // QDialog::accept() was not called, but the 1 stands. Still -1 means the dialog ended by
    // itself, say by Escape, and its own outcome picks the virtual Accept or Reject.
    if (m_result == -1) {
        if (outcome == QDialog::Accepted)
            Accept();
        else
            Reject();
    }
    return m_result;
}

void UI_DialogController::Accept()
{
    m_result = 1;
    Hide();
}

void UI_DialogController::Reject()
{
    m_result = 0;
    Hide();
}

UI_OKCancelButtons* UI_DialogController::InstallOKCancelButtons(const UT_String& name)
{
    if (name.empty() || !m_dialog)
        return nullptr;
    UI_OKCancelButtons* bar = nullptr;
    // The first match of the right type wins. Call this once per form: a second call connects
    // again, and one click would run Accept twice.
    for (QObject* child : m_dialog->findChildren<QObject*>(name.ToQString()))
        if ((bar = qobject_cast<UI_OKCancelButtons*>(child)))
            break;
    if (!bar)
        return nullptr;
    connect(bar, &UI_OKCancelButtons::clickedOK, this, &UI_DialogController::Accept);
    connect(bar, &UI_OKCancelButtons::clickedCancel, this, &UI_DialogController::Reject);
    return bar;
}

void UI_DialogController::InsureFocusLoss()
{
    QWidget* focus = QApplication::focusWidget();
    // A QLineEdit emits editingFinished when its focus is cleared; the window test leaves edits in
    // other dialogs alone.
    if (focus && m_dialog && focus->inherits("QLineEdit") && focus->window() == m_dialog)
        focus->clearFocus();
}

void UI_DialogController::LoadToolTips(QWidget* widget)
{
    if (!widget)
        return;
    const std::string table = GUT_GUIConfig::GetString(GUT_ConfigGUI::eHelpStringsTable).utf8();
    for (QWidget* child : widget->findChildren<QWidget*>()) {
        const QString tip = child->toolTip();
        // The text already set serves as the key into the table, so a second run would look up the
        // replaced texts.
        if (!tip.isNull())
            child->setToolTip(UT_LoadString(UT_String(tip), table.c_str()).ToQString());
        const QString whatsThis = child->whatsThis();
        if (!whatsThis.isNull())
            child->setWhatsThis(UT_LoadString(UT_String(whatsThis), table.c_str()).ToQString());
    }
}

void UI_DialogController::CorrectCustomFont(QWidget*)
{}
