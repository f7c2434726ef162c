#pragma once

// StandardHomeDlg: the home dialog of the Home command, drawn as the form
// "forms/StandardHomeDlg.ui": new project, open, save, and a toggle that
// switches the other three between local files and cloud storage. Cloud
// storage here is a shared local folder (where the tablet app finds
// projects): the toggle is offered while that folder can be used, and Save
// in cloud mode saves the project there through Save As. The application
// keeps one dialog, so the mode survives between showings. A line under
// the buttons says what they do in the mode chosen, or why cloud storage
// cannot be used; Open in cloud mode shows the cloud library.

#include "GUI/Widgets/UI_DialogController.h"

#include <QLabel>
#include <QPointer>
#include <QToolButton>

class StandardHomeDlg : public UI_DialogController
{
    Q_OBJECT

public:
    explicit StandardHomeDlg(QWidget* parent);

    // 1 accepted, 0 rejected.
    int Exec() override;

    bool CloudMode() const { return m_cloudMode; }
    QToolButton* CloudButton() const { return m_cloudButton; }
    QToolButton* SaveButton() const { return m_saveButton; }
    QToolButton* OpenButton() const { return m_openButton; }
    QToolButton* NewButton() const { return m_newButton; }
    QString ModeText() const;

public slots:
    void OnCancelAndExit();
    void OnQuit();
    void OnActivateOnICloud(bool checked);
    void OnOpenLocal();
    void OnSaveLocal();
    void OnFileNew();

private:
    void ShowMode();
    // Enables the toggle while the shared folder can be used, and says in
    // its tool tip where that folder is or why it cannot be used.
    void UpdateCloudButton();

    QPointer<QToolButton> m_cloudButton;
    QPointer<QToolButton> m_saveButton;
    QPointer<QToolButton> m_openButton;
    QPointer<QToolButton> m_newButton;
    QPointer<QLabel> m_modeLabel;
    QWidget* m_parent;
    bool m_cloudMode = false;
};
