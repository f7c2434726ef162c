/*
 * Exercises the file list, its lines and the picture button without showing a window. Contents go
 * in through InitializeContents, and titles, tips, grid cells and signals are read back. Hovering
 * is simulated by sending Enter and Leave events straight to a widget. Cursor requests and opened
 * addresses go through replaceable static hooks, which the tests swap for recorders and put back
 * afterwards. The config switches are static as well, so they are set before a list is built and
 * erased once it is gone.
 */
#include "GUI/ProjectDialogs/FileLabel/NU_FileLabelWidget.h"
#include "GUI/ProjectDialogs/FileLabel/NU_WebButtonWidget.h"
#include "GUI/ProjectDialogs/Wizard/NU_FileListWidget.h"
#include "GUI/Resources/RM_CursorManager.h"
#include "GUI/Windows/Commands/GUT_ConfigGUI.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <memory>

namespace {

// The caption doubles as the last part of the target, so a record named a has an address ending in
// /a, and a test can tell the expected status tip from the caption alone.
NU_Tutorial Web(const char* caption, const char* tooltip = "")
{
    return NU_Tutorial(UT_String(caption), UT_String("https://example.org/") + UT_String(caption), UT_String(tooltip),
                       UT_String(), QPixmap(), false);
}

// Records which cursors the lines ask for.
struct Cursors : RM_CursorManagerInterface
{
    std::vector<int> asked;
    // Member initialisers run before the constructor body, so this holds the old manager before
    // the body installs this one. The destructor relies on it to put the old one back.
    RM_CursorManagerInterface* previous = m_instance;
    Cursors() { m_instance = this; }
    ~Cursors() override { m_instance = previous; }
    void ChangeCursor(Cursor cursor, const PL_Window&) override { asked.push_back(cursor); }
    void ChangeCursor(Cursor cursor, QWidget*) override { asked.push_back(cursor); }
    std::unique_ptr<GUT_WaitCursorInterface> SetWaitCursor() override { return nullptr; }
};

class FileListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Both switches are fixed before the list is constructed, so a test starts from one column
        // without cloud icons, whatever ran before it.
        UT_Config<UT_ConfigCore>::_boolConfigs[UT_ConfigCore::eCloudStateIcons] = false;
        UT_Config<GUT_ConfigGUI>::_boolConfigs[GUT_ConfigGUI::eTwoColumnFileLists] = false;
        list = std::make_unique<NU_FileListWidget>(nullptr);
        list->setMaximumWidth(300);
    }
    void TearDown() override
    {
        // The list goes first, so that it does not outlive the settings it was built under.
        list.reset();
        UT_Config<UT_ConfigCore>::_boolConfigs.erase(UT_ConfigCore::eCloudStateIcons);
        UT_Config<GUT_ConfigGUI>::_boolConfigs.erase(GUT_ConfigGUI::eTwoColumnFileLists);
    }
    // Gives the titles as shown, after any cutting and in line order. The browse line is not among
    // them; it is reached through BrowseLine.
    QStringList Titles() const
    {
        QStringList titles;
        for (NU_FileLabelWidget* line : list->Lines())
            titles << line->GetTitle();
        return titles;
    }
    std::unique_ptr<NU_FileListWidget> list;
};

} // namespace

TEST_F(FileListTest, an_empty_list_says_so_and_keeps_its_browse_line)
{
    const PL_FileSpec folder(UT_String("/tmp"));
    struct Case
    {
        const char* name;
        std::list<NU_Tutorial> records;
        int maximum;
        const char* caption;
        PL_FileSpec folder;
        bool browse;
    };
    // A maximum of 0 counts as having no records, even with one given. The browse line needs both
    // a caption and a folder; lacking either, it is left out.
    const Case cases[] = {
        {"no records", {}, 5, "Browse...", folder, true},
        {"maximum 0", {Web("a")}, 0, "Browse...", folder, true},
        {"no caption", {}, 5, "", folder, false},
        {"no folder", {}, 5, "Browse...", PL_FileSpec(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One list serves all cases, so each call must also replace what the previous case left,
        // including its browse line.
        list->InitializeContents(c.records, UT_String(c.caption), c.folder, c.maximum);
        EXPECT_EQ(Titles(), QStringList{"No file is available"});
        // The message line is disabled, so it cannot be picked like a record.
        EXPECT_FALSE(list->Lines().front()->isEnabled());
        EXPECT_EQ(list->BrowseLine() != nullptr, c.browse);
    }
}

TEST_F(FileListTest, a_maximum_below_the_record_count_shows_the_first_records)
{
    // Three records with a maximum of 2: the third is dropped, and the browse line comes in
    // addition to the two, not in place of one.
    list->InitializeContents({Web("a"), Web("b"), Web("c")}, UT_String("Browse..."), PL_FileSpec(UT_String("/tmp")), 2);
    EXPECT_EQ(Titles(), QStringList({"a", "b"}));
    ASSERT_NE(list->BrowseLine(), nullptr);
    EXPECT_EQ(list->BrowseLine()->GetId(), 3);
}

TEST_F(FileListTest, captions_are_cut_to_the_longest_prefix_that_fits)
{
    NU_FileLabelWidget line(nullptr);
    line.setMaximumWidth(160);
    const QString shortCaption = "Walk";
    const QString longCaption = "A walk cycle with a long name that cannot possibly fit in the line";
    line.Initialize(1, UT_String(shortCaption), UT_String(), UT_String(), nullptr, nullptr);
    EXPECT_EQ(line.GetTitle(), shortCaption);
    line.Initialize(1, UT_String(longCaption), UT_String(), UT_String(), nullptr, nullptr);
    const QString shown = line.GetTitle();
    ASSERT_TRUE(shown.endsWith("...")) << shown.toStdString();
    const QFontMetrics metrics(line.CaptionLabel()->font());
    // The caption's room is the maximum width less the height of the line's first label, which is
    // taken here as that label's width too.
    const int available = 160 - line.findChildren<QLabel*>().front()->height();
    // The prefix before its last three characters became the ellipsis was
    // the longest one that fits.
    const int kept = shown.size();
    // The fit is measured on the original caption, not on the text with the dots. If 20 characters
    // are shown, the first 20 of the caption fit and 21 do not, and the dots stand in place of
    // characters 18 to 20.
    EXPECT_LE(metrics.horizontalAdvance(longCaption.left(kept)), available);
    EXPECT_GT(metrics.horizontalAdvance(longCaption.left(kept + 1)), available);
    EXPECT_TRUE(longCaption.startsWith(shown.left(kept - 3)));
}

TEST_F(FileListTest, tooltips_are_wrapped_once_and_the_status_tip_is_the_target)
{
    list->InitializeContents({Web("a", "plain"), Web("b", "<p>already</p>")}, UT_String(), PL_FileSpec(), 5);
    // The added paragraph tag makes Qt treat the tip as rich text, which it wraps over several
    // lines. A text that already begins with the tag must not get a second one.
    EXPECT_EQ(list->Lines().front()->toolTip(), "<p>plain");
    EXPECT_EQ(list->Lines().back()->toolTip(), "<p>already</p>");
    EXPECT_EQ(list->Lines().front()->statusTip(), "https://example.org/a");
    EXPECT_EQ(list->Lines().front()->focusPolicy(), Qt::NoFocus);
    // No cloud label exists at all, because the fixture has switched the state icons off.
    EXPECT_EQ(list->Lines().front()->CloudLabel(), nullptr);
}

TEST_F(FileListTest, the_last_of_two_picks_is_handed_over_once)
{
    list->InitializeContents({Web("a"), Web("b")}, UT_String(), PL_FileSpec(), 5);
    QSignalSpy selected(list.get(), &NU_FileListWidget::FileSelected);
    // Each click announces itself, but only one pick is remembered: the second click replaces a by
    // b.
    list->Lines().front()->click();
    list->Lines().back()->click();
    EXPECT_EQ(selected.count(), 2);
    NU_Tutorial entry;
    ASSERT_TRUE(list->GetSelectedFile(entry));
    EXPECT_EQ(entry.caption(), UT_String("b"));
    // The first call emptied the pick, so a second one returns false until a line is chosen again.
    EXPECT_FALSE(list->GetSelectedFile(entry));
    // An id of no record picks nothing.
    list->OnFileSelected(-5);
    EXPECT_EQ(selected.count(), 2);
}

TEST_F(FileListTest, hovering_underlines_an_enabled_line_only)
{
    Cursors cursors;
    list->InitializeContents({Web("a")}, UT_String(), PL_FileSpec(), 5);
    NU_FileLabelWidget* line = list->Lines().front();
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(line, &enter);
    EXPECT_TRUE(line->CaptionLabel()->font().underline());
    // The whole list is compared, so the line must ask for the pointing hand exactly once on
    // entering.
    EXPECT_EQ(cursors.asked, std::vector<int>{RM_CursorManagerInterface::ePointingHand});
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(line, &leave);
    EXPECT_FALSE(line->CaptionLabel()->font().underline());

    // Leaving the line may have asked for a cursor too, so the record is emptied before the
    // disabled line is tried.
    cursors.asked.clear();
    list->InitializeContents({}, UT_String(), PL_FileSpec(), 5);
    // Fetched anew, since the pointer taken before belongs to the contents that were just
    // replaced.
    NU_FileLabelWidget* none = list->Lines().front();
    QApplication::sendEvent(none, &enter);
    EXPECT_FALSE(none->CaptionLabel()->font().underline());
    EXPECT_TRUE(cursors.asked.empty());
}

TEST_F(FileListTest, the_two_column_mode_fills_the_first_column_first)
{
    UT_Config<GUT_ConfigGUI>::_boolConfigs[GUT_ConfigGUI::eTwoColumnFileLists] = true;
    UT_Config<GUT_ConfigGUI>::_intConfigs[GUT_ConfigGUI::eRecentProjectsShown] = 4;
    list->setMaximumHeight(200);
    list->InitializeContents({Web("a"), Web("b"), Web("c")}, UT_String("Browse..."), PL_FileSpec(UT_String("/tmp")), 5);
    EXPECT_EQ(Titles(), QStringList({"a", "b", "c"}));
    auto* grid = qobject_cast<QGridLayout*>(list->layout());
    ASSERT_NE(grid, nullptr);
    int row = -1, column = -1, rows = 0, columns = 0;
    grid->getItemPosition(grid->indexOf(list->Lines().back()), &row, &column, &rows, &columns);
    // With a and b one above the other in column 0, c starts the next column at row 0, column 1.
    // Filling by rows would have put it at row 1, column 0.
    EXPECT_EQ(std::make_pair(row, column), std::make_pair(0, 1));
    // TearDown erases the two switches of SetUp but not this number, so the test removes it
    // itself.
    UT_Config<GUT_ConfigGUI>::_intConfigs.erase(GUT_ConfigGUI::eRecentProjectsShown);
}

TEST(WebButton, hovering_swaps_the_picture_and_a_click_opens_the_address)
{
    QPixmap normal(20, 10), hover(20, 10);
    normal.fill(Qt::red);
    hover.fill(Qt::green);
    std::vector<QString> opened;
    // The opener is static and captures a local vector by reference, so it must be taken out again
    // before this test returns.
    NU_WebButtonWidget::SetOpener([&](const QString& url) {
        opened.push_back(url);
        return true;
    });
    NU_WebButtonWidget button(nullptr);
    button.Initialize(normal, hover, UT_String("Forum"), UT_String("https://example.org/forum"));
    EXPECT_EQ(button.toolTip(), "Forum");
    EXPECT_EQ(button.statusTip(), "https://example.org/forum");
    // The pictures are filled with one colour each, so a single pixel tells which of the two is
    // showing.
    EXPECT_EQ(button.PictureLabel()->pixmap(Qt::ReturnByValue).toImage().pixelColor(1, 1), QColor(Qt::red));
    QEvent enter(QEvent::Enter), leave(QEvent::Leave);
    QApplication::sendEvent(&button, &enter);
    EXPECT_EQ(button.PictureLabel()->pixmap(Qt::ReturnByValue).toImage().pixelColor(1, 1), QColor(Qt::green));
    QApplication::sendEvent(&button, &leave);
    EXPECT_EQ(button.PictureLabel()->pixmap(Qt::ReturnByValue).toImage().pixelColor(1, 1), QColor(Qt::red));
    button.click();
    EXPECT_EQ(opened, std::vector<QString>{"https://example.org/forum"});

    // A hover picture read when the mouse first comes over the button.
    int reads = 0;
    NU_WebButtonWidget later(nullptr);
    // This overload takes a function for the hover picture, so that reading it can wait until it
    // is needed.
    later.Initialize(
        normal,
        [&] {
            ++reads;
            return hover;
        },
        UT_String("Guide"), UT_String());
    EXPECT_EQ(reads, 0);
    // The second pass shows that the picture is kept after the first hover: green appears again
    // while the count of reads stays at 1.
    for (int pass = 0; pass < 2; ++pass) {
        QApplication::sendEvent(&later, &enter);
        EXPECT_EQ(later.PictureLabel()->pixmap(Qt::ReturnByValue).toImage().pixelColor(1, 1), QColor(Qt::green));
        QApplication::sendEvent(&later, &leave);
        EXPECT_EQ(later.PictureLabel()->pixmap(Qt::ReturnByValue).toImage().pixelColor(1, 1), QColor(Qt::red));
    }
    EXPECT_EQ(reads, 1);

    // A button without an address and one never initialised can both be clicked; neither adds to
    // the one address opened so far.
    NU_WebButtonWidget silent(nullptr);
    silent.Initialize(normal, hover, UT_String("Guide"), UT_String());
    silent.click();
    NU_WebButtonWidget bare(nullptr);
    bare.click();
    EXPECT_EQ(opened.size(), 1u);
    NU_WebButtonWidget::SetOpener(nullptr);
}
