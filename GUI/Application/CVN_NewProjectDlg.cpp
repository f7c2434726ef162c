/*
 * Builds the new-project dialog from a form, places the loaded parameter widget in its frame and
 * ties that widget to the OK and Cancel buttons. The constructor works in a fixed order: load,
 * embed, connect, then fill the contents. After Execute, the caller reads the entered values
 * through GetNewProjectParams.
 */
#include "GUI/Application/CVN_NewProjectDlg.h"

#include "GUI/ProjectDialogs/Wizard/NU_NewProjectWidgetInterface.h"
#include "GUI/Widgets/UI_OKCancelButtons.h"

#include <QCoreApplication>
#include <QDialog>
#include <QFrame>
#include <QPushButton>
#include <QVBoxLayout>

CVN_NewProjectDlg::CVN_NewProjectDlg(QWidget* parent)
    : UI_DialogController(nullptr, "CVN_NewProjectDlg")
{
    LoadDialog("forms/CVN_NewProjectDlg.ui", parent, true);
    QDialog* dialog = GetDialog();
    // Without a dialog there is nothing to search or connect, so the rest of the set-up is
    // skipped.
    if (!dialog)
        return;
    if (auto* frame = dialog->findChild<QFrame*>(QStringLiteral("m_NewProjectFrame"))) {
        m_widget = NU_NewProjectWidgetInterface::Load(frame);
        if (m_widget) {
            m_widget->FinishCreate(false, false);
            auto* layout = new QVBoxLayout(frame);
            layout->setContentsMargins(0, 0, 0, 0);
            // Adding the widget to the layout makes the frame its parent. The centre alignment
            // keeps it near its preferred size instead of stretching it over the frame.
            layout->addWidget(m_widget, 0, Qt::AlignCenter);
            m_widget->show();
        }
    }
    m_buttons = InstallOKCancelButtons(UT_String("m_OKCancelButtons"));
    if (m_buttons && m_buttons->getOKButton())
        m_buttons->getOKButton()->setText(QCoreApplication::translate("MainApplication", "Create"));
    dialog->setWindowTitle(QCoreApplication::translate("MainApplication", "New Project"));
    if (m_widget && m_buttons) {
        connect(m_widget, &NU_NewProjectWidgetInterface::ValidityOfParameters, m_buttons,
                &UI_OKCancelButtons::EnableBtnOK);
        // Enter goes through the button's click, which does nothing while the button is disabled,
        // so Enter cannot accept parameters reported as invalid.
        if (QPushButton* ok = m_buttons->getOKButton())
            connect(m_widget, &NU_NewProjectWidgetInterface::KeyEnterPress, ok, &QPushButton::click);
        // Presets are saved on OK only. Passing the widget as context ends the connection when the
        // widget is destroyed.
        connect(m_buttons, &UI_OKCancelButtons::clickedOK, m_widget,
                [widget = m_widget] { if (widget) widget->SavePresetSettings(); });
    }
    // Filled once the validity signal has somewhere to go.
    if (m_widget)
        m_widget->InitializeContents();
}

NU_NewProjectWidgetInterface* CVN_NewProjectDlg::GetNewProjectWidget() const
{
    return m_widget;
}

UI_OKCancelButtons* CVN_NewProjectDlg::GetButtons() const
{
    return m_buttons;
}

int CVN_NewProjectDlg::Execute()
{
    return Exec();
}

void CVN_NewProjectDlg::GetNewProjectParams(UT_String& name, int& frameRate, int& cameraWidth, int& cameraHeight) const
{
    // With a widget present, it alone fills the four outputs. Otherwise they become an empty name
    // and three zeros, so old values in the caller's variables do not survive.
    if (m_widget) {
        m_widget->GetNewProjectParams(name, frameRate, cameraWidth, cameraHeight);
        return;
    }
    name = UT_String();
    frameRate = cameraWidth = cameraHeight = 0;
}
