/*
 * Drives the feather edges dialog without a user: values go in through its setters, and Accept
 * leads either to a result or to a question. A step count above 30 brings up a message box, which
 * is answered by a handler queued beforehand. The result code shows whether the dialog closed or
 * stayed open.
 */
#include "GUI/ToolFramework/DT_SoftenEdgeDlg.h"

#include "Platform/Bundle/PLT_Bundle.h"
#include "TestSupport/CvnModal.h"

#include <QAbstractButton>
#include <QDialog>
#include <QMessageBox>
#include <QSpinBox>

#include <gtest/gtest.h>

namespace {

struct SoftenEdgeDlg : ::testing::Test
{
    void SetUp() override
    {
        // Has to come before a dialog is constructed, so that its form is looked up in the source
        // tree's resources.
        PLT_Bundle::SetResourceFolder(QStringLiteral(CVN_SOURCE_ROOT "/Resources").toStdU16String());
    }
    void TearDown() override { PLT_Bundle::SetResourceFolder(u""); }
};

// Call this before Accept: the message box blocks until it is answered, so the click must already
// be waiting.
void Answer(QMessageBox::StandardButton button)
{
    CvnAnswerNextModal([button](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Feather Edges"));
        box->button(button)->click();
    });
}

} // namespace

TEST_F(SoftenEdgeDlg, the_form_gives_two_boxes_from_1_to_100)
{
    DT_SoftenEdgeDlg dlg(nullptr);
    ASSERT_NE(dlg.GetDialog(), nullptr);
    EXPECT_EQ(dlg.GetDialog()->windowTitle(), QStringLiteral("Feather Edges"));
    for (char const* name : {"_widthEdit", "_numEdit"}) {
        auto* spin = dlg.GetDialog()->findChild<QSpinBox*>(QString::fromLatin1(name));
        ASSERT_NE(spin, nullptr) << name;
        EXPECT_EQ(spin->minimum(), 1);
        EXPECT_EQ(spin->maximum(), 100);
    }
    dlg.SetWidth(5);
    // Zero lies below the box's minimum, so it is raised to 1.
    dlg.SetNum(0);
    EXPECT_EQ(dlg.GetWidth(), 5);
    EXPECT_EQ(dlg.GetNum(), 1);
}

TEST_F(SoftenEdgeDlg, more_than_30_steps_are_confirmed_and_no_keeps_it_open)
{
    DT_SoftenEdgeDlg dlg(nullptr);
    dlg.SetNum(30);
    // -1 marks "not closed yet"; Accept replaces it with 1 only when it goes through.
    dlg.SetResult(-1);
    dlg.Accept();
    EXPECT_EQ(dlg.Result(), 1) << "30 needs no question";

    dlg.SetNum(31);
    dlg.SetResult(-1);
    Answer(QMessageBox::No);
    dlg.Accept();
    EXPECT_EQ(dlg.Result(), -1) << "stays open";

    Answer(QMessageBox::Yes);
    dlg.Accept();
    EXPECT_EQ(dlg.Result(), 1);
}
