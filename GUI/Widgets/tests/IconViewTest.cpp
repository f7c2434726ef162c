/*
 * Drives an IconView with simulated mouse and key events and checks delayed renaming, the Return
 * key, item sizes, select-all and the signals it sends. The fixture shows a small window holding a
 * view with three editable items, which the tests address by row. The rename delay and the caption
 * setting are static, so they outlive a test, and TearDown puts both back. Tests about renaming
 * set a short delay of their own and then let the timers run out through
 * CvnRunTimersStartedBefore.
 */
#include "GUI/Widgets/IconView.h"
#include "GUI/Windows/Commands/GUT_CmdUI.h"
#include "GUI/Windows/Commands/GUT_ConfigGUI.h"
#include "TestSupport/CvnTimerTurn.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

// Lets a QVariant hold the item pointer, so that the tests can read it back from a spy's arguments
// with value<QListWidgetItem*>().
Q_DECLARE_METATYPE(QListWidgetItem*)

namespace {
class IconViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // QSignalSpy can only record argument types that the meta-type system knows at run time,
        // so this must come before a spy is made.
        qRegisterMetaType<QListWidgetItem*>();
        auto* column = new QVBoxLayout(&window);
        view = new IconView(nullptr, "icons");
        column->addWidget(view);
        // Takes Qt's own edit triggers out of play, so that a click opens an editor only through
        // the view's own rename delay.
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        for (const char* name : {"Walk", "Run", "Jump"}) {
            // Rows follow the order of creation: Walk is 0, Run is 1 and Jump is 2.
            auto* item = new IconViewItem(view, nullptr);
            item->setText(QString::fromUtf8(name));
            item->setFlags(item->flags() | Qt::ItemIsEditable);
        }
        window.resize(300, 300);
        window.show();
        // The focus set next takes effect only in an active window, so the window is shown and
        // activated first.
        QApplication::setActiveWindow(&window);
        view->setFocus();
    }
    void TearDown() override
    {
        GUT_GUIConfig::Reset();
        // 850 is the value the first test expects to find before it sets a delay itself.
        IconView::SetRenameDelay(850);
    }
    void Click(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // visualItemRect gives viewport coordinates, so the click has to go to the viewport and
        // not to the view around it.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, modifiers, view->visualItemRect(view->item(row)).center());
    }
    QWidget window;
    IconView* view = nullptr;
};
} // namespace

TEST_F(IconViewTest, a_second_click_on_the_only_selected_item_renames_it_850_ms_after_release)
{
    EXPECT_EQ(IconView::GetRenameDelay(), 850);
    IconView::SetRenameDelay(300);
    // Row 1 is selected first, so that the click on row 0 merely moves the selection: after the
    // full 300 ms nothing is being renamed. Only the next click on row 0 finds it already selected
    // alone and starts the wait.
    Click(1);
    Click(0);
    EXPECT_TRUE(view->item(0)->isSelected());
    CvnRunTimersStartedBefore(300);
    EXPECT_FALSE(view->IsRenaming());
    Click(0);
    EXPECT_FALSE(view->IsRenaming());
    CvnRunTimersStartedBefore(300);
    EXPECT_TRUE(view->IsRenaming());
    ASSERT_NE(view->findChild<QLineEdit*>(), nullptr);
    EXPECT_TRUE(view->findChild<QLineEdit*>()->isVisible());
    QTest::keyClick(view->findChild<QLineEdit*>(), Qt::Key_Escape);
    EXPECT_FALSE(view->IsRenaming());
}

TEST_F(IconViewTest, a_click_among_several_selected_items_never_renames)
{
    IconView::SetRenameDelay(50);
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Click(0);
    // Control toggles row 1 on, off and on again while row 0 stays selected. Row 1 is thus clicked
    // repeatedly but is never the only selected item.
    Click(1, Qt::ControlModifier);
    Click(1, Qt::ControlModifier);
    Click(1, Qt::ControlModifier);
    CvnRunTimersStartedBefore(50);
    EXPECT_FALSE(view->IsRenaming());
}

TEST_F(IconViewTest, return_is_kept_while_renaming_and_otherwise_reported_with_the_current_item)
{
    QSignalSpy returns(view, &IconView::returnPressed);
    view->setCurrentItem(view->item(1));
    QTest::keyClick(view, Qt::Key_Return);
    ASSERT_EQ(returns.count(), 1);
    EXPECT_EQ(returns[0][0].value<QListWidgetItem*>(), view->item(1));

    // A shortcut on Return in the same window would fire if the editor let the key through, so a
    // count of 0 shows that the editor kept it.
    QAction shortcut(&window);
    shortcut.setShortcut(Qt::Key_Return);
    window.addAction(&shortcut);
    QSignalSpy fired(&shortcut, &QAction::triggered);
    view->StartRename(view->item(1));
    QLineEdit* editor = view->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(fired.count(), 0);
}

TEST_F(IconViewTest, without_captions_items_are_sized_by_their_icon_alone)
{
    QPixmap picture(32, 32);
    picture.fill(Qt::blue);
    view->item(0)->setIcon(QIcon(picture));
    view->item(0)->setText(QStringLiteral("A rather long caption"));
    view->setIconSize(QSize(32, 32));
    IconViewItemDelegate delegate(nullptr);
    QStyleOptionViewItem option;
    option.initFrom(view);
    option.decorationSize = QSize(32, 32);
    option.decorationPosition = QStyleOptionViewItem::Top;
    const QModelIndex index = view->model()->index(0, 0);
    const QSize withCaptions = delegate.sizeHint(option, index);
    // The delegate looks at this setting at each call, so the same delegate, option and index now
    // give the smaller size.
    GUT_GUIConfig::_boolConfigs[GUT_ConfigGUI::eIconViewItems] = false;
    const QSize without = delegate.sizeHint(option, index);
    EXPECT_GT(withCaptions.width(), without.width());
    EXPECT_GT(withCaptions.height(), without.height());
    // Allows at most 8 pixels beyond the 32 pixel icon in each direction, with no room for a
    // caption.
    EXPECT_LE(without.width(), 32 + 8);
    EXPECT_LE(without.height(), 32 + 8);
    // A size hint stored on the item itself wins over the computed one.
    view->item(0)->setData(Qt::SizeHintRole, QSize(7, 9));
    EXPECT_EQ(delegate.sizeHint(option, index), QSize(7, 9));
}

TEST_F(IconViewTest, select_all_only_in_modes_that_allow_several_and_its_command_follows)
{
    GUT_CmdUI state;
    // Starts out enabled, so that the disabled state seen below must come from updateSelectAll.
    state.SetEnabled(true);
    view->selectAll();
    view->updateSelectAll(&state);
    EXPECT_TRUE(view->selectedItems().isEmpty());
    EXPECT_FALSE(state.IsEnabled());
    view->setSelectionMode(QAbstractItemView::MultiSelection);
    view->selectAll();
    view->updateSelectAll(&state);
    EXPECT_EQ(view->selectedItems().size(), 3);
    EXPECT_TRUE(state.IsEnabled());
}

TEST_F(IconViewTest, a_program_change_of_the_icon_reports_a_rename_with_the_unchanged_text)
{
    QSignalSpy renamed(view, &IconView::itemRenamed);
    QPixmap picture(8, 8);
    picture.fill(Qt::green);
    // Changing the icon goes through the same item change as an edit, so one rename is reported
    // although the text is still "Jump".
    view->item(2)->setIcon(QIcon(picture));
    ASSERT_EQ(renamed.count(), 1);
    EXPECT_EQ(renamed[0][1].toString(), QStringLiteral("Jump"));
}

TEST_F(IconViewTest, a_right_press_reports_the_current_item_and_the_global_position)
{
    QSignalSpy right(view, &IconView::rightButtonPressed);
    QSignalSpy any(view, &IconView::mouseButtonPressed);
    // The current item is row 0 while the press lands on row 1. The signal carries row 0, so
    // receivers must not take its item for the one under the pointer.
    view->setCurrentItem(view->item(0));
    const QPoint at = view->visualItemRect(view->item(1)).center();
    QTest::mousePress(view->viewport(), Qt::RightButton, Qt::NoModifier, at);
    ASSERT_EQ(right.count(), 1);
    EXPECT_EQ(right[0][0].value<QListWidgetItem*>(), view->item(0));
    EXPECT_EQ(right[0][1].toPoint(), view->viewport()->mapToGlobal(at));
    ASSERT_EQ(any.count(), 1);
    EXPECT_EQ(any[0][0].toInt(), int(Qt::RightButton));
    QTest::mouseRelease(view->viewport(), Qt::RightButton, Qt::NoModifier, at);
}
