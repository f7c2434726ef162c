#pragma once

// NU_ProjectWizard: the start screen's contents, drawn as the form
// "forms/NU_ProjectWizard.ui": the new-project form, the recent projects
// and the tutorials and samples of the add-on list. Choosing a recent
// project tells ProjectFileSelected, a tutorial or sample TutorialSelected,
// the Create button CreateNewProject; the choice is then GetSelectedFile's.

#include "GUI/ProjectDialogs/Tutorials/NU_Tutorials.h"
#include "GUI/WebMessage/WM_SideWebMessageDlg.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"

#include <QPointer>

#include <vector>

class NU_NewProjectWidget;
class QListWidget;
class QListWidgetItem;

class NU_ProjectWizardInterface : public WM_NestedDialog
{
    Q_OBJECT

public:
    using WM_NestedDialog::WM_NestedDialog;

    virtual void FinishCreate() = 0;
    // One recent project per entry, newest first, each with its cloud mark.
    virtual void InitializeContents(const std::vector<std::pair<PL_FileSpec, bool>>& recentFiles) = 0;
    virtual void GetNewProjectParams(UT_String& name, int& frameRate, int& cameraWidth, int& cameraHeight) const = 0;
    virtual void GetSelectedFile(NU_Tutorial& entry) const = 0;
    virtual NU_NewProjectWidget* GetProjectWidget() const = 0;

signals:
    void ProjectFileSelected();
    void TutorialSelected();
    void CreateNewProject();
    void ActivateIcloudOnStartup(bool on);
};

class NU_ProjectWizard : public NU_ProjectWizardInterface
{
    Q_OBJECT

public:
    explicit NU_ProjectWizard(QWidget* parent = nullptr);

    // Makes the form's class known to the widget factory.
    static void RegisterWidget();

    void FinishCreate() override;
    void InitializeContents(const std::vector<std::pair<PL_FileSpec, bool>>& recentFiles) override;
    void GetNewProjectParams(UT_String& name, int& frameRate, int& cameraWidth, int& cameraHeight) const override;
    void GetSelectedFile(NU_Tutorial& entry) const override;
    NU_NewProjectWidget* GetProjectWidget() const override;

    // The entry a choice names (also how the lists report one).
    void SetSelectedFile(const NU_Tutorial& entry) { m_selected = entry; }
    int RecentFileCount() const { return int(m_recent.size()); }

private:
    void OnRecentActivated(QListWidgetItem* item);
    void OnTutorialActivated(QListWidgetItem* item);

    QPointer<NU_NewProjectWidget> m_projectWidget;
    QPointer<QListWidget> m_recentList;
    QPointer<QListWidget> m_tutorialList;
    std::vector<NU_Tutorial> m_recent;
    std::vector<NU_Tutorial> m_tutorials;
    NU_Tutorial m_selected;
};
