/*
 * Loads a form, finds its name field and colour label, and passes a scene's name and background
 * colour in and out of them. The caller sets both before running the dialog and reads them back
 * afterwards; nothing here writes to the scene. The form may lack either widget, so the name and
 * colour methods test their pointers.
 */
#include "GUI/ProjectDialogs/Storyline/SQ_PropertiesDlg.h"

#include "GUI/Widgets/UI_ColorLabel.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <QCoreApplication>
#include <QDialog>
#include <QLineEdit>

SQ_PropertiesDlg::SQ_PropertiesDlg(QWidget* parent)
    : UI_DialogController(parent, "SQ_PropertiesDlg")
{
    LoadDialog("forms/SQ_PropertiesDlg.ui", parent, true);
    if (QDialog* dialog = GetDialog()) {
        dialog->setWindowTitle(QCoreApplication::translate("SQ_PropertiesDlg", "Scene Properties"));
        m_colour = dialog->findChild<UI_ColorLabel*>(QStringLiteral("m_backgroundColorPixmap"));
        m_nameEdit = dialog->findChild<QLineEdit*>(QStringLiteral("m_nameEdit"));
    }
    InstallOKCancelButtons(UT_String("m_OKCancelButtons"));
}

void SQ_PropertiesDlg::SetName(const UT_String& name)
{
    if (!m_nameEdit)
        return;
    m_nameEdit->setText(name.ToQString());
    m_nameEdit->selectAll();
}

UT_String SQ_PropertiesDlg::GetName() const
{
    return m_nameEdit ? UT_String(m_nameEdit->text()) : UT_String();
}

void SQ_PropertiesDlg::SetBackgroundColor(const QColor& colour)
{
    // Stored even with a label, so that without one the caller gets its own colour back.
    m_fallbackColour = colour;
    if (m_colour)
        m_colour->SetColor(colour);
}

QColor SQ_PropertiesDlg::GetBackgroundColor() const
{
    return m_colour ? m_colour->GetColor() : m_fallbackColour;
}
