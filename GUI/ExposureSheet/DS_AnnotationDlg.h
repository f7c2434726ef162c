#pragma once

// DS_AnnotationDlg: the note of an element or a cell, typed freely and
// given back as one line.

#include "GUI/Widgets/UI_DialogController.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <QPointer>

class QTextEdit;
class QWidget;

class DS_AnnotationDlg : public UI_DialogController
{
    Q_OBJECT

public:
    explicit DS_AnnotationDlg(QWidget* parent);

    void SetAnnotation(const UT_String& note);
    // The text without white space at its ends, each inner run of white
    // space (line breaks too) one blank.
    UT_String GetAnnotation() const;

private:
    QPointer<QTextEdit> m_annotationEdit;
};
