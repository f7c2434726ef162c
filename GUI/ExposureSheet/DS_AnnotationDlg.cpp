/*
 * Loads the form, finds its text edit by object name and passes the note in and out of it; when
 * the form lacks the edit, setting does nothing and getting gives an empty string.
 */
#include "GUI/ExposureSheet/DS_AnnotationDlg.h"

#include <QDialog>
#include <QTextEdit>

DS_AnnotationDlg::DS_AnnotationDlg(QWidget* parent)
    : UI_DialogController(nullptr, "Annotation Dialog")
{
    LoadDialog("forms/DS_AnnotationDlg.ui", parent);
    if (QDialog* dialog = GetDialog())
        m_annotationEdit = dialog->findChild<QTextEdit*>(QStringLiteral("m_annotationEdit"));
    InstallOKCancelButtons(UT_String("m_OKCancelButtons"));
}

void DS_AnnotationDlg::SetAnnotation(const UT_String& note)
{
    if (m_annotationEdit)
        m_annotationEdit->setPlainText(note.ToQString());
}

UT_String DS_AnnotationDlg::GetAnnotation() const
{
    return m_annotationEdit ? UT_String(m_annotationEdit->toPlainText().simplified()) : UT_String();
}
