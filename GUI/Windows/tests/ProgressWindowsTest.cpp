#include "GUI/Windows/GUT_AdvancedProgress.h"
#include "GUI/Windows/GUT_FileDialog.h"
#include "GUI/Windows/GUT_ProgressWnd.h"

#include <gtest/gtest.h>

#include <QPixmap>

TEST(GUT_AdvancedProgress, receives_the_logged_steps_while_it_exists_and_nested_panels_take_turns)
{
    GUT_AdvancedProgress::SetClosingDelay(0);
    UT_ProgressLogger::LogStep(UT_ProgressLogger::eMainStep, UT_String("before"));
    {
        GUT_AdvancedProgress outer(nullptr);
        outer.Show(QPixmap(), UT_String("Saving Project"), UT_String("Initializing the save process..."),
                   UT_String("Completed..."), false);
        EXPECT_EQ(outer.GetTitle(), UT_String("Saving Project"));
        UT_ProgressLogger::LogStep(UT_ProgressLogger::eMainStep, UT_String("one"));
        {
            GUT_AdvancedProgress inner(nullptr);
            inner.Show(QPixmap(), UT_String("Opening Project"), UT_String("first"), UT_String(), false);
            UT_ProgressLogger::LogStep(UT_ProgressLogger::eDetailStep, UT_String("two"));
            EXPECT_EQ(inner.GetShownTexts(), (std::vector<UT_String>{UT_String("first"), UT_String("two")}));
        }
        UT_ProgressLogger::LogStep(UT_ProgressLogger::eMainStep, UT_String("three"));
        EXPECT_EQ(outer.GetShownTexts(), (std::vector<UT_String>{UT_String("Initializing the save process..."),
                                                                 UT_String("one"), UT_String("three")}));
    }
    EXPECT_EQ(GUT_AdvancedProgress::Current(), nullptr);
    UT_ProgressLogger::LogStep(UT_ProgressLogger::eMainStep, UT_String("after"));
}

TEST(GUT_ProgressWnd, counts_steps_within_its_range_and_can_lose_its_cancel_button)
{
    GUT_ProgressWnd window(nullptr, nullptr, true, QFlags<Qt::WindowType>());
    window.setCaption(UT_String("Save As"));
    window.DisallowCancel();
    window.SetRange(0, 3, 1);
    for (int i = 0; i < 5; ++i)
        window.NextStep();
    EXPECT_EQ(window.GetPos(), 3u);
    EXPECT_EQ(window.GetCaption(), UT_String("Save As"));
    EXPECT_FALSE(window.IsCancelAllowed());
    EXPECT_FALSE(window.Cancelled());
}

TEST(GUT_FileDialog, a_scripted_save_as_replaces_the_whole_call)
{
    UT_String seen;
    GUT_FileDialog::SetSaveAsScript([&](const PL_FileSpec&, const UT_String& proposed, const UT_String&) {
        seen = proposed;
        return PL_FileSpec("/tmp/Walk");
    });
    EXPECT_EQ(GUT_FileDialog::GetSaveAsFileName(PL_FileSpec(), UT_String("Untitled"), UT_String("All Files (*.*)"),
                                                UT_String(), nullptr, "OpenSaveDoc", UT_String("Save As")),
              PL_FileSpec("/tmp/Walk"));
    EXPECT_EQ(seen, UT_String("Untitled"));
    GUT_FileDialog::SetSaveAsScript(nullptr);
}
