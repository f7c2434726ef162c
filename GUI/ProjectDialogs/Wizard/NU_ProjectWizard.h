#pragma once

// NU_ProjectWizard: the start page, drawn as the form
// "forms/NU_ProjectWizard.ui" over the banner "cvn_projectwizard.png": the
// new-project form with its create button, the recent projects (with a
// browse line) and the tutorials, two picture buttons (the sample project,
// the getting-started guide), "don't show again" and the cloud option. It
// decides nothing itself: a choice ends in one of its four signals, after
// which the application asks for the new project's values
// (GetNewProjectParams) or takes the chosen entry (GetSelectedFile).

#include "GUI/ProjectDialogs/FileLabel/NU_WebButtonWidget.h"
#include "GUI/ProjectDialogs/Tutorials/NU_Tutorials.h"
#include "GUI/ProjectDialogs/Wizard/NU_FileListWidget.h"
#include "GUI/ProjectDialogs/Wizard/NU_NewProjectWidgetInterface.h"
#include "GUI/WebMessage/WM_SideWebMessageDlg.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"

#include <QCheckBox>
#include <QPointer>
#include <QToolButton>
#include <QUrl>

#include <list>
#include <memory>

class CVN_RecentFileList;

class NU_ProjectWizardInterface : public WM_NestedDialog
{
    Q_OBJECT

public:
    explicit NU_ProjectWizardInterface(QWidget* parent)
        : WM_NestedDialog(parent, nullptr, false, Qt::WindowFlags())
    {}

    virtual void FinishCreate() {}
    virtual void InitializeContents(const CVN_RecentFileList&) {}
    virtual void GetNewProjectParams(UT_String& name, int& frameRate, int& width, int& height) const = 0;
    // Hands the chosen entry over once: true with it, then false.
    virtual bool GetSelectedFile(NU_Tutorial& out) = 0;
    virtual NU_NewProjectWidgetInterface* GetProjectWidget() = 0;

signals:
    void TutorialSelected();
    void ProjectFileSelected();
    void CreateNewProject();
    void ActivateIcloudOnStartup(bool on);

public slots:
    // The start page cannot be dismissed: Escape leaves it open.
    void reject() override {}
};

class NU_ProjectWizard : public NU_ProjectWizardInterface
{
    Q_OBJECT

public:
    explicit NU_ProjectWizard(QWidget* parent = nullptr);
    ~NU_ProjectWizard() override;

    // Makes the form classes known to the widget factory.
    static void RegisterWidget();

    void FinishCreate() override;
    void InitializeContents(const CVN_RecentFileList& recent) override;
    void GetNewProjectParams(UT_String& name, int& frameRate, int& width, int& height) const override;
    bool GetSelectedFile(NU_Tutorial& out) override;
    NU_NewProjectWidgetInterface* GetProjectWidget() override { return m_projectWidget; }
    // The banner's size; no minimum, so a smaller window shows less of the
    // page instead of growing.
    QSize sizeHint() const override { return QSize(1024, 768); }

    NU_FileListWidget* RecentList() const { return m_recentList; }
    NU_FileListWidget* TutorialList() const { return m_tutorialList; }
    NU_WebButtonWidget* GuideButton() const { return m_guideButton; }
    NU_WebButtonWidget* SampleButton() const { return m_sampleButton; }

    // The tutorials of "cvn_tutorials.xml", and the tutorials folder.
    void GetTutorialFileList(std::list<NU_Tutorial>& out, PL_FileSpec& folder) const;

public slots:
    void OnBtnCreateClicked();
    void OnOpenProjectClicked();
    void OnOpenSampleProject2();
    void OnRecentFileSelected();
    void OnTutorialFileSelected();
    void OnHtmlAnchorClicked(const QUrl& url);
    void OnDontShowChkBoxClicked(int state);
    void OnActivateICloudOnStartupClicked(bool checked);
    void OnBtnUserGuide();
    // At most once a week, quietly.
    void checkForUpdates();

protected:
    // With "checkUpdateAutomatically" on, each show runs the weekly check
    // once the page stands.
    void showEvent(QShowEvent* event) override;

private:
    void BuildWebButtons();
    void OpenSample(const UT_String& resource);
    void TakeFrom(NU_FileListWidget* list, void (NU_ProjectWizardInterface::*announce)());

    QPointer<NU_NewProjectWidgetInterface> m_projectWidget;
    QPointer<NU_FileListWidget> m_recentList;
    QPointer<NU_FileListWidget> m_tutorialList;
    std::unique_ptr<NU_Tutorial> m_selected;
    QPointer<QCheckBox> m_dontShowAgain;
    QPointer<NU_WebButtonWidget> m_guideButton;
    QPointer<NU_WebButtonWidget> m_sampleButton;
    QPointer<QToolButton> m_cloudButton;
};
