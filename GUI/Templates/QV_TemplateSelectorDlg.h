#pragma once

// QV_TemplateSelectorDlg: a modal dialog ("Templates") that shows one
// template library in the least library frame and puts the template the user
// accepts on top of the current exposure sheet as one "Add Templates" step.
// The lip-sync panel opens it on its library of mouth templates.

#include "GUI/Widgets/UI_DialogController.h"

class QV_Frame;
class QWidget;
class UI_MultipleListViewItem;

class QV_TemplateSelectorDlg : public UI_DialogController
{
    Q_OBJECT

public:
    // The library whose catalogue file has that full path; one the template
    // manager already holds is reused, else it is opened as a hidden library.
    QV_TemplateSelectorDlg(QWidget* parent, const QString& catalogFile);
    ~QV_TemplateSelectorDlg() override;

    // Runs the dialog and applies the choice; true when a template was added.
    virtual bool Execute();

    // Null when the form has no place for it.
    QV_Frame* GetFrame() const { return m_frame; }

public slots:
    void OnClicked(UI_MultipleListViewItem* item);
    void OnRightDoubleClicked(UI_MultipleListViewItem* item);

private:
    QV_Frame* m_frame = nullptr;
};
