/*
 * Checks the motion capture dialog and the tool properties panel by driving them through a fake
 * tool manager, whose Select stores a tool id and then announces it by signal. The dialog's tests
 * run in a fixture with temporary preference folders, because the dialog stores its speed, its
 * checkbox and its position. The panel's tests need no fixture: they register plain widgets under
 * tool ids, select tools and look at what is shown. The moc file is included at the end because a
 * Q_OBJECT class is defined in this source.
 */
#include "GUI/Resources/PR_Preferences.h"
#include "GUI/Windows/Commands/GUT_ActionTarget.h"
#include "GUI/Windows/Commands/GUT_CmdUI.h"
#include "GUI/Windows/GUT_ToolManagerInterface.h"
#include "GUI/Windows/QUI_AppServices.h"
#include "GUI/Windows/QUI_MotionCaptureToolDlg.h"
#include "GUI/Windows/QUI_ToolsPropertiesDlg.h"
#include "Platform/Preferences/PLPR_Store.h"
#include "TestSupport/CvnTestTemp.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QScreen>
#include <QSpinBox>
#include <QTest>

namespace {
// A tool manager as the tool windows see it: a current tool, whether it is
// the current manager, the tool-selection signal and the motion commands.
class FakeToolManager : public QObject, public GUT_ToolManagerInterface
{
    Q_OBJECT

public:
    int GetCurrentToolIdentifier() const override { return tool; }
    bool IsCurrentToolManager() const override { return current; }
    // The fake is both the interface and the QObject, so it returns itself: the signals and slots
    // below are found on this object.
    QObject* GetToolManagerObject() override { return this; }
    void Select(int id)
    {
        // The id is set before the signal goes out, since a directly connected slot runs inside
        // the emit and reads the tool through GetCurrentToolIdentifier.
        tool = id;
        emit ToolSelected();
    }
    int tool = 0;
    // Cleared by a test to make a selection come from a manager that is not the current one.
    bool current = true;
    int motionCommands = 0;

signals:
    void ToolSelected();
    void motionCaptureStart();
    void motionCaptureEnd();
    void motionCaptureFrameChanged(int);

public slots:
    void OnMotionTransformTool() { ++motionCommands; }
    void OnUpdateMotionTransformTool(GUT_CmdUI* cmdUI) { cmdUI->SetCheck(true, true); }
};

// Counts the requests to raise the window. Unlike an object that installs itself, it has to be
// installed and removed by the test.
struct MotionCaptureApplication : QUI_AppServices
{
    UI_Accelerators* GetAccelerators() const override { return nullptr; }
    QUI_DocumentInterface* GetWorkingDoc() const override { return nullptr; }
    QUI_LayoutManagerInterface* GetLayoutManager() const override { return nullptr; }
    void RaiseMotionCaptureWindow() override { ++raises; }
    int raises = 0;
};

class ToolWindowsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The folders are switched before the instance is deleted, so preferences created during
        // the test work on the temporary store.
        PLPR_Store::SetFoldersForTesting(temp.file("user").toStdString(), temp.file("system").toStdString());
        PR_Preferences::DeleteInstance();
    }
    void TearDown() override
    {
        // The instance goes while the temporary folders are still set; the store is switched only
        // afterwards.
        PR_Preferences::DeleteInstance();
        PLPR_Store::SetFoldersForTesting("", "");
    }
    CvnTestTemp temp;
};
} // namespace

TEST_F(ToolWindowsTest, the_capture_speed_stays_within_10_to_500_and_is_stored_when_editing_finishes)
{
    QUI_MotionCaptureToolDlg dialog(nullptr);
    QSpinBox* speed = dialog.GetSpeedBox();
    EXPECT_EQ(speed->value(), 100);
    EXPECT_EQ(speed->minimum(), 10);
    EXPECT_EQ(speed->maximum(), 500);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    speed->setFocus();
    // One step up moves the box from 100 to 101, while the preference keeps 100: a change in the
    // box alone must not store anything.
    QTest::keyClick(speed, Qt::Key_Up);
    EXPECT_EQ(speed->value(), 101);
    EXPECT_EQ(PR_Preferences::GetInstance()->motionCaptureSpeed, 100);
    speed->selectAll();
    QTest::keyClicks(speed, "900");
    QTest::keyClick(speed, Qt::Key_Return);
    // 900 is above the maximum. The test doesn't fix which value the box settles on, only that it
    // is at most 500 and that the box and the preference agree after Return.
    EXPECT_LE(PR_Preferences::GetInstance()->motionCaptureSpeed, 500);
    EXPECT_EQ(PR_Preferences::GetInstance()->motionCaptureSpeed, speed->value());

    EXPECT_TRUE(dialog.GetExtendExposureBox()->isChecked());
    // The checkbox has no editing phase, so a single click must reach the preference at once.
    QTest::mouseClick(dialog.GetExtendExposureBox(), Qt::LeftButton);
    EXPECT_FALSE(PR_Preferences::GetInstance()->motionCaptureExtendExposure);
    EXPECT_EQ(dialog.objectName(), QStringLiteral("motionCaptureDialog"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Instant Motion"));
    EXPECT_TRUE(GUT_ActionTargetList::IsRegistred(&dialog));
}

TEST_F(ToolWindowsTest, the_motion_capture_window_reopens_where_it_was_and_off_screen_comes_back)
{
    {
        // Each block ends the dialog's life, so the next dialog can only know the position from
        // what was stored. With nothing stored yet, it opens at the origin.
        QUI_MotionCaptureToolDlg dialog(nullptr);
        EXPECT_EQ(dialog.pos(), QPoint(0, 0));
        dialog.move(120, 80);
    }
    {
        QUI_MotionCaptureToolDlg dialog(nullptr);
        EXPECT_EQ(dialog.pos(), QPoint(120, 80));
        dialog.move(30000, -30000);
    }
    QUI_MotionCaptureToolDlg dialog(nullptr);
    // The off-screen position is replaced by the origin, not by the earlier valid position of 120,
    // 80.
    EXPECT_EQ(dialog.pos(), QPoint(0, 0));
}

TEST_F(ToolWindowsTest, the_motion_command_goes_to_the_scene_tool_manager_and_raises_the_window)
{
    MotionCaptureApplication app;
    QUI_AppServices::Install(&app);
    QUI_MotionCaptureToolDlg dialog(nullptr);
    GUT_CmdUI state;
    // Enabled beforehand, so that the disabled state checked below can only come from the dialog's
    // update.
    state.SetEnabled(true);
    dialog.OnUpdateMotionTransformTool(&state);
    EXPECT_FALSE(state.IsEnabled()); // no manager yet

    FakeToolManager manager;
    dialog.init(&manager);
    // One call must do both things: run the manager's command and ask the application to raise the
    // window.
    dialog.OnMotionTransformTool();
    EXPECT_EQ(manager.motionCommands, 1);
    EXPECT_EQ(app.raises, 1);
    GUT_CmdUI checked;
    dialog.OnUpdateMotionTransformTool(&checked);
    EXPECT_TRUE(checked.IsChecked());
    emit manager.motionCaptureFrameChanged(4); // reaches the window's empty slot
    QUI_AppServices::Install(nullptr);
}

TEST(QUI_ToolsPropertiesDlg, the_current_tools_widgets_are_laid_out_with_a_fixed_height)
{
    QUI_ToolsPropertiesDlg panel(nullptr);
    // Declared after the panel so that they are destroyed before it. Once shown they are the
    // panel's children, and a parent deletes the children it still has, which must not happen to
    // objects on the stack.
    QWidget size, pressure, colour;
    // Starts as Expanding so that the Fixed policy seen later proves the panel changed it; the
    // horizontal policy has to survive.
    size.setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    panel.RegisterDrawingToolWidget({1, 2}, &size);
    panel.RegisterDrawingToolWidget({2}, &pressure);
    panel.RegisterSceneToolWidget({4}, &colour);
    FakeToolManager drawing, scene;
    panel.SetDrawingToolManager(&drawing);
    panel.SetSceneToolManager(&scene);
    panel.show();

    // Tool 2 is in both registrations, so both widgets appear, in the order they were registered.
    // Tool 1 is only in the first, so selecting it later hides the pressure widget.
    drawing.Select(2);
    EXPECT_EQ(panel.GetShownWidgets(), (std::list<QWidget*>{&size, &pressure}));
    EXPECT_EQ(size.parentWidget(), &panel);
    EXPECT_TRUE(size.isVisible());
    EXPECT_EQ(size.sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
    EXPECT_EQ(size.sizePolicy().horizontalPolicy(), QSizePolicy::Preferred);
    QLayout* layout = panel.layout();
    drawing.Select(2); // the same list changes nothing
    EXPECT_EQ(panel.layout(), layout);
    drawing.Select(1);
    EXPECT_FALSE(pressure.isVisible());
    EXPECT_EQ(panel.GetShownWidgets(), (std::list<QWidget*>{&size}));

    // The scene manager isn't current here, so its tool 4 must not displace the drawing tool's
    // widget. The same selection counts once the flag is set again.
    scene.current = false;
    scene.Select(4);
    EXPECT_EQ(panel.GetShownWidgets(), (std::list<QWidget*>{&size}));
    scene.current = true;
    scene.Select(4);
    EXPECT_EQ(panel.GetShownWidgets(), (std::list<QWidget*>{&colour}));
    EXPECT_FALSE(size.isVisible());
}

TEST(QUI_ToolsPropertiesDlg, a_tool_without_widgets_shows_an_italic_notice_ten_pixels_down)
{
    QUI_ToolsPropertiesDlg panel(nullptr);
    FakeToolManager drawing;
    panel.SetDrawingToolManager(&drawing);
    panel.resize(300, 200);
    panel.show();
    drawing.Select(7);
    QLabel* notice = panel.GetNoticeLabel();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->text(), QStringLiteral("This tool has no properties."));
    EXPECT_TRUE(notice->font().italic());
    EXPECT_TRUE(notice->isVisible());
    // Lets pending layout events run, so that the positions read next are final.
    QApplication::processEvents();
    EXPECT_EQ(notice->y(), panel.layout()->contentsMargins().top() + 10);
    // One pixel of tolerance allows for rounding when the widths are odd or even.
    EXPECT_NEAR(notice->geometry().center().x(), panel.rect().center().x(), 1);
    panel.SetDrawingToolManager(nullptr);
    drawing.Select(1); // detached: nothing changes
    EXPECT_EQ(panel.GetShownWidgets(), (std::list<QWidget*>{notice}));
}

TEST(QUI_ToolsPropertiesDlg, a_registered_widget_that_goes_is_dropped)
{
    QUI_ToolsPropertiesDlg panel(nullptr);
    FakeToolManager drawing;
    panel.SetDrawingToolManager(&drawing);
    // Made on the heap so that the test can delete it while it is still registered and on show.
    auto* temporary = new QWidget;
    panel.RegisterDrawingToolWidget({3}, temporary);
    drawing.Select(3);
    delete temporary;
    // No widget is registered for tool 5, so the panel must let go of the deleted widget and show
    // just the notice.
    drawing.Select(5);
    EXPECT_EQ(panel.GetShownWidgets().size(), 1u);
    EXPECT_EQ(panel.GetShownWidgets().front(), panel.GetNoticeLabel());
}

#include "ToolWindowsTest.moc"
