#include "GUI/ProjectDialogs/Wizard/NU_NewProjectWidget.h"
#include "GUI/ProjectDialogs/Wizard/NU_ProjectWizard.h"
#include "TestSupport/Resources/ShippedFormsTest.h"

#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <memory>

namespace {

// The forms of the shipped resources, with preferences of their own.
class ProjectWizardTest : public ShippedFormsTest
{
};

} // namespace

TEST_F(ProjectWizardTest, the_form_reports_which_values_make_a_project)
{
    std::unique_ptr<NU_NewProjectWidget> form(NU_NewProjectWidget::Load(nullptr));
    ASSERT_NE(form, nullptr);
    form->FinishCreate(false, false);
    QSignalSpy validity(form.get(), &NU_NewProjectWidget::ValidityOfParameters);
    struct Case
    {
        const char* name;
        int frameRate, width, height;
        bool valid;
    };
    const Case cases[] = {
        {"Walk", 24, 1920, 1080, true}, {"", 24, 640, 480, false},  {"Walk", 0, 640, 480, false},
        {"Walk", 100, 1, 1, true},      {"Walk", 101, 640, 480, false}, {"Walk", 24, 2049, 480, false},
        {"Walk", 24, 640, 0, false},    {"Walk", 1, 2048, 2048, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SCOPED_TRACE(c.frameRate);
        validity.clear();
        form->SetNewProjectParams(UT_String(c.name), c.frameRate, c.width, c.height);
        ASSERT_FALSE(validity.isEmpty());
        EXPECT_EQ(validity.last().at(0).toBool(), c.valid);
        UT_String name;
        int frameRate = 0, width = 0, height = 0;
        form->GetNewProjectParams(name, frameRate, width, height);
        EXPECT_EQ(name, UT_String(c.name));
        EXPECT_EQ(frameRate, c.frameRate);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
    }
}

TEST_F(ProjectWizardTest, the_saved_preset_is_the_next_forms_start)
{
    {
        std::unique_ptr<NU_NewProjectWidget> form(NU_NewProjectWidget::Load(nullptr));
        ASSERT_NE(form, nullptr);
        form->FinishCreate(false, false);
        form->SetNewProjectParams(UT_String("Walk"), 12, 800, 600);
        form->OnSavePresetSettings();
    }
    std::unique_ptr<NU_NewProjectWidget> next(NU_NewProjectWidget::Load(nullptr));
    next->FinishCreate(false, false);
    next->InitializeContents();
    UT_String name;
    int frameRate = 0, width = 0, height = 0;
    next->GetNewProjectParams(name, frameRate, width, height);
    EXPECT_EQ(name, UT_String("Untitled"));
    EXPECT_EQ(frameRate, 12);
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 600);
}

TEST_F(ProjectWizardTest, the_wizard_lists_recent_projects_and_reports_choices)
{
    NU_ProjectWizard::RegisterWidget();
    NU_ProjectWizard wizard;
    QFrame* frame = new QFrame(&wizard);
    frame->setObjectName("m_NewProjectFrame");
    auto* recent = new QListWidget(&wizard);
    recent->setObjectName("m_RecentFilesList");
    auto* create = new QPushButton(&wizard);
    create->setObjectName("m_CreateButton");
    wizard.FinishCreate();
    ASSERT_NE(wizard.GetProjectWidget(), nullptr);

    wizard.InitializeContents({{PL_FileSpec(UT_String("/p/Walk.qvpd/Walk.qvp")), false},
                               {PL_FileSpec(UT_String("/p/Run.qvpd/Run.qvp")), true}});
    ASSERT_EQ(recent->count(), 2);
    EXPECT_EQ(recent->item(0)->text(), "Walk");
    QSignalSpy chosen(&wizard, &NU_ProjectWizardInterface::ProjectFileSelected);
    emit recent->itemActivated(recent->item(1));
    EXPECT_EQ(chosen.count(), 1);
    NU_Tutorial entry;
    wizard.GetSelectedFile(entry);
    EXPECT_EQ(entry.target(), UT_String("/p/Run.qvpd/Run.qvp"));
    EXPECT_TRUE(entry.isOnCloud());

    QSignalSpy creating(&wizard, &NU_ProjectWizardInterface::CreateNewProject);
    wizard.GetProjectWidget()->SetNewProjectParams(UT_String(""), 24, 640, 480);
    EXPECT_FALSE(create->isEnabled());
    wizard.GetProjectWidget()->SetNewProjectParams(UT_String("Walk"), 24, 640, 480);
    ASSERT_TRUE(create->isEnabled());
    create->click();
    EXPECT_EQ(creating.count(), 1);
}
