#include "GUI/ProjectDialogs/Wizard/NU_ProjectWizard.h"

#include "GUI/ProjectDialogs/Wizard/NU_NewProjectWidget.h"
#include "GUI/Resources/RM_CoreResource.h"
#include "GUI/Widgets/UI_WidgetFactory.h"

#include <QFileInfo>
#include <QFrame>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

NU_ProjectWizard::NU_ProjectWizard(QWidget* parent)
    : NU_ProjectWizardInterface(parent)
{}

void NU_ProjectWizard::RegisterWidget()
{
    UI_WidgetFactory::RegisterCreator(QStringLiteral("NU_ProjectWizard"), [](QWidget* parent, const QString& name) {
        auto* wizard = new NU_ProjectWizard(parent);
        wizard->setObjectName(name);
        return wizard;
    });
    NU_NewProjectWidget::RegisterWidget();
}

void NU_ProjectWizard::FinishCreate()
{
    if (auto* frame = findChild<QFrame*>(QStringLiteral("m_NewProjectFrame"))) {
        m_projectWidget = NU_NewProjectWidget::Load(frame);
        if (m_projectWidget) {
            m_projectWidget->FinishCreate(true, true);
            m_projectWidget->InitializeContents();
            auto* layout = new QVBoxLayout(frame);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->addWidget(m_projectWidget);
            connect(m_projectWidget, &NU_NewProjectWidget::KeyEnterPress, this, [this] {
                if (m_projectWidget->ParametersValid())
                    emit CreateNewProject();
            });
        }
    }
    if (auto* create = findChild<QPushButton*>(QStringLiteral("m_CreateButton"))) {
        connect(create, &QPushButton::clicked, this, &NU_ProjectWizardInterface::CreateNewProject);
        if (m_projectWidget)
            connect(m_projectWidget, &NU_NewProjectWidget::ValidityOfParameters, create, &QPushButton::setEnabled);
    }
    m_recentList = findChild<QListWidget*>(QStringLiteral("m_RecentFilesList"));
    if (m_recentList)
        connect(m_recentList, &QListWidget::itemActivated, this, &NU_ProjectWizard::OnRecentActivated);
    m_tutorialList = findChild<QListWidget*>(QStringLiteral("m_TutorialsList"));
    if (m_tutorialList) {
        connect(m_tutorialList, &QListWidget::itemActivated, this, &NU_ProjectWizard::OnTutorialActivated);
        const NU_Tutorials tutorials(RM_CoreResource::RM_GetResourcePath(UT_String("add-ons/tutorials.xml"), false));
        for (int i = 0; i < tutorials.count(); ++i) {
            m_tutorials.push_back(tutorials.tutorial(i));
            m_tutorialList->addItem(m_tutorials.back().caption().ToQString());
        }
    }
}

void NU_ProjectWizard::InitializeContents(const std::vector<std::pair<PL_FileSpec, bool>>& recentFiles)
{
    m_recent.clear();
    if (m_recentList)
        m_recentList->clear();
    for (const auto& [file, onCloud] : recentFiles) {
        const QString path = file.GetFilePath().ToQString();
        m_recent.emplace_back(0, UT_String(QFileInfo(path).completeBaseName()), file.GetFilePath(), onCloud);
        if (m_recentList) {
            auto* item = new QListWidgetItem(m_recent.back().caption().ToQString(), m_recentList);
            item->setToolTip(path);
        }
    }
}

void NU_ProjectWizard::GetNewProjectParams(UT_String& name, int& frameRate, int& cameraWidth, int& cameraHeight) const
{
    if (m_projectWidget) {
        m_projectWidget->GetNewProjectParams(name, frameRate, cameraWidth, cameraHeight);
        return;
    }
    name = UT_String();
    frameRate = cameraWidth = cameraHeight = 0;
}

NU_NewProjectWidget* NU_ProjectWizard::GetProjectWidget() const
{
    return m_projectWidget;
}

void NU_ProjectWizard::GetSelectedFile(NU_Tutorial& entry) const
{
    entry = m_selected;
}

void NU_ProjectWizard::OnRecentActivated(QListWidgetItem* item)
{
    const int row = m_recentList ? m_recentList->row(item) : -1;
    if (row < 0 || row >= int(m_recent.size()))
        return;
    m_selected = m_recent[std::size_t(row)];
    emit ProjectFileSelected();
}

void NU_ProjectWizard::OnTutorialActivated(QListWidgetItem* item)
{
    const int row = m_tutorialList ? m_tutorialList->row(item) : -1;
    if (row < 0 || row >= int(m_tutorials.size()))
        return;
    m_selected = m_tutorials[std::size_t(row)];
    emit TutorialSelected();
}
