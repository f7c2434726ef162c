// The lip-sync progress bar's arithmetic over several buffers, and what the
// mapping dialog hands back when accepted or cancelled.

#include "GUI/LipSync/Dialogs/CLipSyncProgress.h"
#include "GUI/LipSync/Dialogs/LipSyncMappingDlg.h"
#include "GUI/Widgets/UI_OKCancelButtons.h"
#include "GUI/Windows/GUT_ProgressWnd.h"
#include "Platform/Bundle/PLT_Bundle.h"
#include "TestSupport/CvnModal.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// Points the resource folder at the source tree, where the mapping dialog finds its form and its
// pictures, and empties it again after each test.
struct LipSyncDialogs : ::testing::Test
{
    void SetUp() override
    {
        PLT_Bundle::SetResourceFolder(QStringLiteral(CVN_SOURCE_ROOT "/Resources").toStdU16String());
    }
    void TearDown() override { PLT_Bundle::SetResourceFolder(u""); }
};

// Builds each UT_String from its literal, so that expected lists can be written inline.
std::vector<UT_String> Names(std::initializer_list<const char*> names)
{
    return std::vector<UT_String>(names.begin(), names.end());
}

} // namespace

TEST_F(LipSyncDialogs, the_bar_shows_finished_buffers_plus_the_fraction_of_the_current_one)
{
    CLipSyncProgress progress(3, nullptr);
    GUT_ProgressWnd* window = progress.Window();
    EXPECT_EQ(window->GetUpper(), 300u);
    EXPECT_EQ(window->windowTitle(), "Lip-sync");
    EXPECT_EQ(window->labelText(), "Computing lip-sync data...");
    // First buffer: 40 of 80 is 50 units. The second SetMax adds 100 for the finished buffer, so
    // 25 of 50 gives 150.
    progress.SetMax(80);
    EXPECT_TRUE(progress.StepTo(40));
    EXPECT_EQ(window->GetPos(), 50u);
    progress.SetMax(50);
    EXPECT_TRUE(progress.StepTo(25));
    EXPECT_EQ(window->GetPos(), 150u);
    // A buffer announced without steps counts as one step.
    progress.SetMax(0);
    // The third buffer's maximum of 0 is taken as 1, so step 1 fills it: 200 + 100 = 300, the end
    // of the bar.
    EXPECT_TRUE(progress.StepTo(1));
    EXPECT_EQ(window->GetPos(), 300u);
    // Changes only the range; the position reached is not recomputed.
    progress.SetBuffNumber(5);
    EXPECT_EQ(window->GetUpper(), 500u);
}

TEST_F(LipSyncDialogs, a_cancelled_window_stops_the_computation)
{
    CLipSyncProgress progress(1, nullptr);
    progress.Show();
    progress.SetMax(10);
    // Stands for the user's cancel. It comes before the step, so StepTo has to report a cancel
    // that happened earlier.
    progress.Window()->reject();
    EXPECT_FALSE(progress.StepTo(5));
    progress.Hide();
    EXPECT_FALSE(progress.Window()->isVisible());
}

TEST_F(LipSyncDialogs, the_mapping_accepted_unedited_gives_the_letters_and_the_chosen_element)
{
    // 99 and "old" cannot result from an acceptance here, so both must have been overwritten for
    // the checks to pass.
    unsigned long chosen = 99;
    std::vector<UT_String> mouths = Names({"old"});
    LipSyncMappingDlg dialog(UT_String("Voice"), Names({"Mouth", "Head"}), chosen, mouths, nullptr);
    ASSERT_NE(dialog.GetDialog(), nullptr) << "the form loads";
    EXPECT_EQ(dialog.objectName(), "LipSync Mapping");
    QDialog* form = dialog.GetDialog();
    EXPECT_EQ(form->findChild<QLineEdit*>("m_soundEdit")->text(), "Voice");
    EXPECT_FALSE(form->findChild<QLabel*>("m_xPixmapLabel")->pixmap(Qt::ReturnByValue).isNull()) << "the mouth's picture";
    EXPECT_FALSE(form->findChild<QLabel*>("m_destinationPixmapLabel")->pixmap(Qt::ReturnByValue).isNull());
    // Set up before Exec, which does not return until the dialog is closed. The answer picks the
    // second element, so index 1 is expected back.
    CvnAnswerNextModal([](QWidget* modal) {
        auto* combo = modal->findChild<QComboBox*>("m_destinationComboBox");
        ASSERT_EQ(combo->count(), 2);
        combo->setCurrentIndex(1);
        modal->findChild<UI_OKCancelButtons*>("m_OKCancelButtons")->getOKButton()->click();
    });
    EXPECT_EQ(dialog.Exec(), 1);
    EXPECT_EQ(chosen, 1u);
    EXPECT_EQ(mouths, Names({"A", "B", "C", "D", "E", "F", "G", "X"}));
}

TEST_F(LipSyncDialogs, a_cancelled_mapping_leaves_the_callers_values)
{
    unsigned long chosen = 7;
    std::vector<UT_String> mouths = Names({"kept"});
    LipSyncMappingDlg dialog(UT_String("Voice"), Names({"Mouth"}), chosen, mouths, nullptr);
    CvnAnswerNextModal([](QWidget* modal) {
        // A name is typed before the cancel, so the test shows that an edit already made is
        // dropped as well.
        modal->findChild<QLineEdit*>(LipSyncMappingDlg::EditName(0))->setText("Closed");
        qobject_cast<QDialog*>(modal)->reject();
    });
    EXPECT_EQ(dialog.Exec(), 0);
    EXPECT_EQ(chosen, 7u);
    EXPECT_EQ(mouths, Names({"kept"}));
}
