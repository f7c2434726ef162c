/*
 * Builds the about dialog from the shipped form and reads its labels, button and layout back with
 * findChild, so the object names in the form are part of what is tested. Each test first sets
 * shared state, such as preferences, static config maps or the resource folder, and only then
 * constructs a dialog. The last test drives the credits popup by calling its timer slot directly,
 * which makes every scroll position exact instead of depending on elapsed time.
 */
#include "GUI/ProjectDialogs/Wizard/NU_AboutDlg.h"
#include "GUI/Windows/Commands/GUT_ConfigGUI.h"
#include "Platform/Bundle/PLT_Bundle.h"
#include "TestSupport/Resources/ShippedFormsTest.h"

#include <QDir>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class AboutBoxTest : public ShippedFormsTest
{
protected:
    void TearDown() override
    {
        // Erasing the entry, rather than writing a value back, leaves the static map without the
        // key, so no later test sees the false set here.
        UT_Config<GUT_ConfigGUI>::_boolConfigs.erase(GUT_ConfigGUI::eAboutCopyright);
        ShippedFormsTest::TearDown();
    }
    QLabel* Label(const NU_AboutDlg& about, const char* name) const { return about.findChild<QLabel*>(name); }
    // A scratch resource folder holding an about picture of that width.
    void AboutPicture(int width)
    {
        QDir().mkpath(temp.file("res"));
        QImage picture(width, 40, QImage::Format_ARGB32);
        picture.fill(Qt::darkBlue);
        picture.save(temp.file("res/about.png"));
        // The form names only a file, so the resource folder has to point at the scratch directory
        // before a dialog is built.
        PLT_Bundle::SetResourceFolder(temp.file("res").toStdU16String());
        UT_Config<UT_ConfigCore>::_stringConfigs[UT_ConfigCore::eAboutImage] = UT_String("about.png");
    }
};

} // namespace

TEST_F(AboutBoxTest, the_name_and_copyright_come_from_the_template_settings_as_typed)
{
    PR_Preferences* preferences = PR_Preferences::GetInstance();
    struct Case
    {
        QString name;
        QString shown;
    };
    // A name of 101 characters is cut to 99, while one of exactly 100 stays whole. The label is
    // rich text, so typed markup must arrive escaped to be seen as typed; that is why an ampersand
    // which already begins an entity is escaped once more.
    const Case cases[] = {
        {QString(101, 'n'), QString(99, 'n')},
        {QString(100, 'n'), QString(100, 'n')},
        {"Ann <b>&amp; Co", "Ann &lt;b&gt;&amp;amp; Co"},
    };
    for (const Case& c : cases) {
        preferences->userName = UT_String(c.name);
        preferences->copyright = UT_String("(c) " + c.name);
        NU_AboutDlg about(nullptr, nullptr, true, Qt::WindowFlags());
        EXPECT_EQ(Label(about, "nameLabel")->text(), "<b>" + c.shown + "</b>");
        EXPECT_EQ(Label(about, "nameLabel")->textFormat(), Qt::RichText);
    }
    NU_AboutDlg about(nullptr, nullptr, true, Qt::WindowFlags());
    EXPECT_TRUE(Label(about, "buildLabel")->text().startsWith("Build "));
    EXPECT_TRUE(Label(about, "buildLabel")->text().endsWith(".19051"));
    auto* close = about.findChild<QPushButton*>("closeButton");
    EXPECT_EQ(close->text(), "Close");
    EXPECT_TRUE(Label(about, "linkLabel")->text().contains(NU_AboutDlg::HomePage()));
}

TEST_F(AboutBoxTest, without_the_copyright_flag_the_line_is_hidden_and_the_others_keep_their_places)
{
    UT_Config<GUT_ConfigGUI>::_boolConfigs[GUT_ConfigGUI::eAboutCopyright] = false;
    NU_AboutDlg about(nullptr, nullptr, true, Qt::WindowFlags());
    EXPECT_TRUE(Label(about, "copyrightLabel")->isHidden());
    EXPECT_FALSE(Label(about, "nameLabel")->isHidden());
    QGridLayout* grid = about.findChild<QGridLayout*>();
    ASSERT_NE(grid, nullptr);
    const std::pair<const char*, std::pair<int, int>> places[] = {
        {"nameLabel", {0, 0}}, {"productLabel", {0, 1}}, {"buildLabel", {1, 1}}};
    for (const auto& [name, place] : places) {
        int row = -1, column = -1, rows = 0, columns = 0;
        grid->getItemPosition(grid->indexOf(Label(about, name)), &row, &column, &rows, &columns);
        EXPECT_EQ(std::make_pair(row, column), place) << name;
    }
}

TEST_F(AboutBoxTest, a_wide_picture_gets_the_grey_frame)
{
    // 500 is the first width that gets the frame; 499 is the last without it.
    for (const auto& [width, framed] : {std::pair{500, true}, {499, false}}) {
        AboutPicture(width);
        NU_AboutDlg about(nullptr, nullptr, true, Qt::WindowFlags());
        QLabel* image = Label(about, "imageLabel");
        EXPECT_EQ(image->pixmap(Qt::ReturnByValue).width(), width);
        EXPECT_EQ(image->frameShape() == QFrame::Box, framed) << width;
        if (framed) {
            EXPECT_EQ(image->palette().color(QPalette::WindowText), QColor(129, 129, 129));
        }
    }
}

TEST_F(AboutBoxTest, the_credits_scroll_up_wrap_and_follow_the_pointer)
{
    NU_AboutDlg about(nullptr, nullptr, true, Qt::WindowFlags());
    about.credits();
    NU_CreditsPopup* popup = about.CreditsPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->size(), QSize(300, 336));
    // The text area is centred in the popup: 25 + 250 + 25 is the width 300, and 18 + 300 + 18 the
    // height 336.
    EXPECT_EQ(popup->TextArea(), QRect(25, 18, 250, 300));
    EXPECT_EQ(popup->CreditsPixmap().height(), 30 * NU_CreditsPopup::kLines);
    // The start position equals the popup's height, so the text enters from the bottom edge.
    EXPECT_EQ(popup->ScrollPosition(), 336);
    popup->OnTimer();
    EXPECT_EQ(popup->ScrollPosition(), 335);
    // Gone out at the top, it comes back from the bottom.
    for (int i = 0; i < 335 + 1051 + 1; ++i)
        popup->OnTimer();
    EXPECT_EQ(popup->ScrollPosition(), 336);

    // Dragged down 12 pixels and released: it keeps moving down.
    QTest::mousePress(popup, Qt::LeftButton, Qt::NoModifier, QPoint(150, 100));
    // Built by hand so that the move carries the left button as held down.
    QMouseEvent move(QEvent::MouseMove, QPoint(150, 112), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(popup, &move);
    // A tick subtracts the step from the position, so a drag downwards gives a negative step: 100
    // - 112 is -12, and the next tick adds 12.
    EXPECT_EQ(popup->Step(), -12);
    const int dragged = popup->ScrollPosition();
    QTest::mouseRelease(popup, Qt::LeftButton, Qt::NoModifier, QPoint(150, 112));
    popup->OnTimer();
    EXPECT_EQ(popup->ScrollPosition(), dragged + 12);

    // Credits again: the same popup, restarted from the bottom.
    about.credits();
    EXPECT_EQ(about.CreditsPopup(), popup);
    EXPECT_EQ(popup->ScrollPosition(), 336);
    // The restart also drops the step left by the drag.
    EXPECT_EQ(popup->Step(), 1);
}
