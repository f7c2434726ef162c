#pragma once

// CVN_NewProjectDlg: the New command's dialog, the new-project form of the
// start screen in a dialog of its own whose OK button reads "Create" and is
// enabled only while the form's values make a project.

#include "GUI/Widgets/UI_DialogController.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <QPointer>

class NU_NewProjectWidgetInterface;
class UI_OKCancelButtons;

class CVN_NewProjectDlgInterface
{
public:
    virtual ~CVN_NewProjectDlgInterface() = default;
    // 1 when the user chose to create the project.
    virtual int Execute() = 0;
    virtual void GetNewProjectParams(UT_String& name, int& frameRate, int& cameraWidth, int& cameraHeight) const = 0;
};

class CVN_NewProjectDlg : public UI_DialogController, public CVN_NewProjectDlgInterface
{
    Q_OBJECT

public:
    explicit CVN_NewProjectDlg(QWidget* parent);

    int Execute() override;
    void GetNewProjectParams(UT_String& name, int& frameRate, int& cameraWidth, int& cameraHeight) const override;

    NU_NewProjectWidgetInterface* GetNewProjectWidget() const;
    UI_OKCancelButtons* GetButtons() const;

private:
    QPointer<NU_NewProjectWidgetInterface> m_widget;
    QPointer<UI_OKCancelButtons> m_buttons;
};
