/*
 * Checks a view that shows the same items in two stacked children, an icon view and a tree, with
 * the mode deciding which is in front. An item enters the view through its constructor and has one
 * entry in each child, so tests change the view or an item and then compare both children. The
 * fixture owns its items through unique pointers and lets them go before the view. The last tests
 * cover who deletes what when the view is emptied instead.
 */
#include "GUI/Widgets/IconView.h"
#include "GUI/Widgets/UI_MultipleListView.h"
#include "GUI/Windows/Commands/GUT_ConfigGUI.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

// Lets a QVariant hold these types, which QSignalSpy needs to store signal arguments and value<>()
// to read them back. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(UI_MultipleListViewItem*)
Q_DECLARE_METATYPE(UI_MultipleListView::Mode)

namespace {
int g_itemsDeleted = 0;
// Counts in the destructor, so a deletion through a base class pointer is seen as well. The
// counter is global and must be zeroed before use.
struct CountedItem : UI_MultipleListViewItem
{
    using UI_MultipleListViewItem::UI_MultipleListViewItem;
    ~CountedItem() override { ++g_itemsDeleted; }
};

// The edge length serves as a label: tests recognise which pixmap is in use by its size.
QPixmap Filled(int size)
{
    QPixmap p(size, size);
    p.fill(Qt::darkCyan);
    return p;
}

class MultipleListViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qRegisterMetaType<UI_MultipleListViewItem*>();
        // Registered under the spelling used here, because queued arguments and spies look a type
        // up by its name.
        qRegisterMetaType<UI_MultipleListView::Mode>("UI_MultipleListView::Mode");
        // Configuration is shared by the whole process, so leftovers of another test are removed
        // before the values are set.
        GUT_GUIConfig::Reset();
        GUT_GUIConfig::_intConfigs[GUT_ConfigGUI::eInt12] = 80;
        GUT_GUIConfig::_intConfigs[GUT_ConfigGUI::eInt13] = 80;
        view = std::make_unique<UI_MultipleListView>(nullptr, "templates");
        view->addColumn(QStringLiteral("Name"), 100);
        view->addColumn(QStringLiteral("Kind"));
        view->addColumn(QStringLiteral("Size"));
        // The three orders differ on purpose: b, c, a as inserted, a, b, c by name, and b, a, c by
        // size. A result therefore shows which order was applied.
        const char* rows[][3] = {{"b", "drawing", "1"}, {"c", "sound", "3"}, {"a", "image", "2"}};
        for (const auto& row : rows) {
            // The constructor puts the item into the view while the unique pointer keeps
            // ownership, so items[i] is the i-th inserted whatever the view's order later is.
            auto item = std::make_unique<UI_MultipleListViewItem>(view.get());
            for (int column = 0; column < 3; ++column)
                item->setText(column, QString::fromUtf8(row[column]));
            // First the small pixmap, then the large one; 16 and 80 tell them apart in the icon
            // tests.
            item->setPixmaps(Filled(16), Filled(80));
            items.push_back(std::move(item));
        }
        view->resize(400, 300);
    }
    void TearDown() override
    {
        // Items go while the view and its children still exist, because each item has entries in
        // them.
        items.clear();
        view.reset();
        GUT_GUIConfig::Reset();
    }
    // Reads the captions in the icon view's present row order, whichever mode is in front.
    std::vector<std::string> IconOrder() const
    {
        std::vector<std::string> order;
        for (int i = 0; i < view->GetIconView()->count(); ++i)
            order.push_back(view->GetIconView()->item(i)->text().toStdString());
        return order;
    }
    // Reads the column 0 texts in the tree's present order, so both orders can be compared as
    // plain strings.
    std::vector<std::string> DetailsOrder() const
    {
        std::vector<std::string> order;
        for (int i = 0; i < view->GetListView()->topLevelItemCount(); ++i)
            order.push_back(view->GetListView()->topLevelItem(i)->text(0).toStdString());
        return order;
    }
    std::unique_ptr<UI_MultipleListView> view;
    std::vector<std::unique_ptr<UI_MultipleListViewItem>> items;
};
} // namespace

TEST_F(MultipleListViewTest, a_fresh_view_is_a_list_of_small_icons_in_a_stack_over_a_tree)
{
    EXPECT_EQ(view->mode(), UI_MultipleListView::ListMode);
    IconView* icons = view->GetIconView();
    EXPECT_EQ(view->currentWidget(), icons);
    EXPECT_EQ(icons->viewMode(), QListView::ListMode);
    EXPECT_EQ(icons->iconSize(), QSize(20, 20));
    EXPECT_EQ(icons->spacing(), 1);
    // A size of -1 by -1 is Qt's invalid QSize, meaning that no grid is set.
    EXPECT_EQ(icons->gridSize(), QSize(-1, -1));
    EXPECT_EQ(icons->editTriggers(), QAbstractItemView::SelectedClicked);
    EXPECT_NE(dynamic_cast<IconViewItemDelegate*>(icons->itemDelegate()), nullptr);
    EXPECT_NE(dynamic_cast<QStackedWidget*>(view.get()), nullptr);
    EXPECT_NE(dynamic_cast<QTreeWidget*>(view->GetListView()), nullptr);
    EXPECT_EQ(view->GetListView()->columnCount(), 3);
    EXPECT_EQ(view->count(), 3);
}

TEST_F(MultipleListViewTest, the_large_icon_grid_is_94_by_114_and_83_by_83_without_captions)
{
    view->setMode(UI_MultipleListView::LargeIconMode);
    // Around the 80 pixel icon the cell is 14 wider and 34 higher with captions; without them it
    // is 3 larger both ways.
    EXPECT_EQ(view->GetIconView()->gridSize(), QSize(94, 114));
    EXPECT_EQ(view->GetIconView()->iconSize(), QSize(80, 80));
    EXPECT_EQ(view->GetIconView()->viewMode(), QListView::IconMode);
    GUT_GUIConfig::_boolConfigs[GUT_ConfigGUI::eIconViewItems] = false;
    // Setting the present mode again does nothing, so the view must leave the large mode and
    // return for the changed setting to take effect.
    view->setMode(UI_MultipleListView::ListMode);
    view->setMode(UI_MultipleListView::LargeIconMode);
    EXPECT_EQ(view->GetIconView()->gridSize(), QSize(83, 83));
}

TEST_F(MultipleListViewTest, icons_are_reapplied_only_when_moving_between_the_two_icon_modes)
{
    QSignalSpy modes(view.get(), &UI_MultipleListView::modeChanged);
    // Each icon here is made from a single pixmap, so its first available size identifies it;
    // value(0) gives an invalid size if the icon is empty.
    const auto largest = [this] { return items[0]->GetIconItem()->icon().availableSizes().value(0); };
    EXPECT_EQ(largest(), QSize(16, 16));
    view->setMode(UI_MultipleListView::ListMode);
    EXPECT_EQ(modes.count(), 0);

    view->setMode(UI_MultipleListView::DetailsMode);
    EXPECT_EQ(view->currentWidget(), view->GetListView());
    // The details mode in between does not hide the change: coming from the list mode, the icon
    // still goes from 16 to 80.
    view->setMode(UI_MultipleListView::LargeIconMode);
    EXPECT_EQ(largest(), QSize(80, 80));

    // A 5 pixel icon is planted as a marker. Going to the details and back must leave it, as
    // reapplying would bring back 80; moving on to the list mode then replaces it with 16.
    items[0]->GetIconItem()->setIcon(QIcon(Filled(5)));
    view->setMode(UI_MultipleListView::DetailsMode);
    view->setMode(UI_MultipleListView::LargeIconMode);
    EXPECT_EQ(largest(), QSize(5, 5));
    view->setMode(UI_MultipleListView::ListMode);
    EXPECT_EQ(largest(), QSize(16, 16));
    // Two switches to details, two to large icons and one to the list; the early call that named
    // the present mode is not counted.
    EXPECT_EQ(modes.count(), 5);
}

TEST_F(MultipleListViewTest, a_click_on_an_icon_reports_the_selection_before_the_click)
{
    std::vector<std::string> order;
    // selectionChanged is overloaded, so the version carrying the item has to be picked
    // explicitly.
    QObject::connect(view.get(), QOverload<UI_MultipleListViewItem*>::of(&UI_MultipleListView::selectionChanged),
                     [&](UI_MultipleListViewItem* item) {
                         EXPECT_EQ(item, items[1].get());
                         order.push_back("selection");
                     });
    QObject::connect(view.get(), &UI_MultipleListView::clicked, [&](UI_MultipleListViewItem* item) {
        EXPECT_EQ(item, items[1].get());
        order.push_back("click");
    });
    // Shown first so that the icon view is laid out and the item's rectangle gives a real place to
    // click.
    view->show();
    IconView* icons = view->GetIconView();
    QTest::mouseClick(icons->viewport(), Qt::LeftButton, Qt::NoModifier,
                      icons->visualItemRect(items[1]->GetIconItem()).center());
    EXPECT_EQ(order, (std::vector<std::string>{"selection", "click"}));
    EXPECT_EQ(view->currentItem(), items[1].get());
    EXPECT_EQ(view->selectedItem(), items[1].get());
    EXPECT_TRUE(items[1]->isSelected());
}

TEST_F(MultipleListViewTest, a_double_click_on_an_icon_reports_column_0_and_the_cursor)
{
    QSignalSpy doubles(view.get(), &UI_MultipleListView::doubleClicked);
    emit view->GetIconView()->itemDoubleClicked(items[2]->GetIconItem());
    ASSERT_EQ(doubles.count(), 1);
    EXPECT_EQ(doubles[0][0].value<UI_MultipleListViewItem*>(), items[2].get());
    EXPECT_EQ(doubles[0][1].toPoint(), QCursor::pos());
    // An icon has no columns, so column 0 is reported for it.
    EXPECT_EQ(doubles[0][2].toInt(), 0);
}

TEST_F(MultipleListViewTest, a_right_click_asks_for_one_context_menu_in_every_mode)
{
    // The event reaches the view through its viewport; passed on to the view
    // itself it would ask again, and the menu would open a second time once
    // the user had chosen from the first.
    view->show();
    for (auto mode : {UI_MultipleListView::ListMode, UI_MultipleListView::LargeIconMode,
                      UI_MultipleListView::DetailsMode}) {
        SCOPED_TRACE(int(mode));
        view->setMode(mode);
        auto* current = qobject_cast<QAbstractScrollArea*>(view->currentWidget());
        ASSERT_NE(current, nullptr);
        // A new spy for each mode starts the count at zero; within a mode the counts add up, so
        // one more request from the keyboard makes 2.
        QSignalSpy asked(view.get(), &UI_MultipleListView::contextMenuRequested);
        const QPoint at(10, 10);
        QContextMenuEvent mouse(QContextMenuEvent::Mouse, at, current->viewport()->mapToGlobal(at));
        QApplication::sendEvent(current->viewport(), &mouse);
        EXPECT_EQ(asked.count(), 1) << "from the mouse";
        if (mode != UI_MultipleListView::DetailsMode) {
            // Qt sends a menu key's event to the focused widget and not to the viewport, so this
            // one goes to the view itself.
            QContextMenuEvent keyboard(QContextMenuEvent::Keyboard, at, current->mapToGlobal(at));
            QApplication::sendEvent(current, &keyboard);
            EXPECT_EQ(asked.count(), 2) << "from the menu key";
        }
    }
}

TEST_F(MultipleListViewTest, the_scroll_bars_of_the_icon_view_report_presses_and_releases)
{
    QSignalSpy vPressed(view.get(), &UI_MultipleListView::verticalSliderPressed);
    QSignalSpy vReleased(view.get(), &UI_MultipleListView::verticalSliderReleased);
    QSignalSpy hPressed(view.get(), &UI_MultipleListView::horizontalSliderPressed);
    emit view->GetIconView()->verticalScrollBar()->sliderPressed();
    emit view->GetIconView()->verticalScrollBar()->sliderReleased();
    // This press comes from the tree's bar while the icon view is in front: the signals of both
    // children are passed on.
    emit view->GetListView()->horizontalScrollBar()->sliderPressed();
    EXPECT_EQ(vPressed.count(), 1);
    EXPECT_EQ(vReleased.count(), 1);
    EXPECT_EQ(hPressed.count(), 1);
}

TEST_F(MultipleListViewTest, sorting_follows_the_mode_of_the_moment)
{
    view->setMode(UI_MultipleListView::LargeIconMode);
    // Column 2 is asked for, but in an icon mode the names decide. By size the result would have
    // been b, a, c.
    view->sort(2, true);
    EXPECT_EQ(IconOrder(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(DetailsOrder(), (std::vector<std::string>{"a", "b", "c"})); // by the column-0 text
    view->setMode(UI_MultipleListView::DetailsMode);
    view->sort(2, true);
    // In details mode the column counts: b has 1, a has 2 and c has 3. The descending sort below
    // gives c, a, b.
    EXPECT_EQ(DetailsOrder(), (std::vector<std::string>{"b", "a", "c"}));
    view->sort(2, false);
    EXPECT_EQ(DetailsOrder(), (std::vector<std::string>{"c", "a", "b"}));
    // The icon view follows in its own way: it takes over the descending direction but orders by
    // its captions.
    EXPECT_EQ(IconOrder(), (std::vector<std::string>{"c", "b", "a"}));
    // Column -1 stands for no sorting: the icons stay as they were, although ascending is passed,
    // and the tree's sorting is off.
    view->sort(-1, true);
    EXPECT_EQ(IconOrder(), (std::vector<std::string>{"c", "b", "a"}));
    EXPECT_FALSE(view->GetListView()->isSortingEnabled());
}

// Items ordered by a number in column 2, whatever their texts say.
struct NumberedItem : UI_MultipleListViewItem
{
    using UI_MultipleListViewItem::UI_MultipleListViewItem;
    // Ignores the column and the direction it is given. The result is negative, zero or positive
    // for the ascending order, and descending sorts are expected to come out reversed without help
    // from here.
    int compare(const UI_MultipleListViewItem* other, int, bool) const override
    {
        return text(2).toInt() - other->text(2).toInt();
    }
};

TEST_F(MultipleListViewTest, a_fill_joins_both_children_at_its_end_in_the_order_asked_meanwhile)
{
    // The fixture's items were added outside a fill, so they are removed to start from an empty
    // view.
    items.clear();
    view->BeginFill();
    const struct
    {
        const char* name;
        const char* number;
    } rows[] = {{"x", "3"}, {"y", "1"}, {"z", "2"}, {"w", "4"}};
    for (const auto& row : rows) {
        auto item = std::make_unique<NumberedItem>(view.get());
        item->setText(0, QString::fromUtf8(row.name));
        item->setText(2, QString::fromUtf8(row.number));
        items.push_back(std::move(item));
    }
    items.pop_back(); // an item gone before the end of the fill is not put in
    // Asked while the children are still empty, so the sort has to be remembered until EndFill. By
    // text the order would be x, y, z; by the numbers 1, 2, 3 it is y, z, x.
    view->sort(0, true);
    EXPECT_EQ(view->count(), 0);
    EXPECT_EQ(view->GetListView()->topLevelItemCount(), 0);
    view->EndFill();
    // Both children by the items' own order, the icon view included.
    EXPECT_EQ(IconOrder(), (std::vector<std::string>{"y", "z", "x"}));
    EXPECT_EQ(DetailsOrder(), (std::vector<std::string>{"y", "z", "x"}));
    EXPECT_EQ(view->itemAt(0), items[1].get());

    // The table's standing sort holds for the next fill.
    view->sort(0, false);
    // No sort is asked during this fill. The descending order set before it must place v, with 5,
    // ahead of x, z and y.
    view->BeginFill();
    auto item = std::make_unique<NumberedItem>(view.get());
    item->setText(0, QStringLiteral("v"));
    item->setText(2, QStringLiteral("5"));
    items.push_back(std::move(item));
    view->EndFill();
    EXPECT_EQ(DetailsOrder(), (std::vector<std::string>{"v", "x", "z", "y"}));
    EXPECT_EQ(IconOrder(), (std::vector<std::string>{"v", "x", "z", "y"}));
    // Set after the items went in, so the alignment must also reach entries that already exist;
    // items[3] is v.
    view->setColumnAlignment(2, Qt::AlignRight);
    EXPECT_EQ(items[3]->GetListItem()->data(2, Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight));
}

TEST_F(MultipleListViewTest, rows_and_items_outside_the_view_answer_none)
{
    // The rows just before the first and just past the last are the edges tried here; both give
    // null and not an item.
    EXPECT_EQ(view->itemAt(-1), nullptr);
    EXPECT_EQ(view->itemAt(view->count()), nullptr);
    EXPECT_EQ(view->itemAt(1), items[1].get());
    EXPECT_EQ(view->index(nullptr), -1);
    EXPECT_EQ(view->index(items[2].get()), 2);
    // The search compares the column it is given: "sound" is the text of c in column 1.
    EXPECT_EQ(view->findItem(QStringLiteral("sound"), 1), items[1].get());
    EXPECT_EQ(view->findItem(QStringLiteral("none"), 1), nullptr);
}

TEST_F(MultipleListViewTest, renaming_other_columns_leaves_the_icon_view_alone)
{
    UI_MultipleListViewItem* item = items[0].get();
    // The icon view shows column 0 alone, so allowing column 1 to be renamed may touch the tree's
    // entry but not the icon's editable flag.
    item->setRenameEnabled(1, true);
    EXPECT_FALSE(item->GetIconItem()->flags() & Qt::ItemIsEditable);
    EXPECT_TRUE(item->GetListItem()->IsRenameEnabled(1));
    item->rename(1);
    EXPECT_FALSE(view->GetIconView()->IsRenaming());
    item->setRenameEnabled(0, true);
    EXPECT_TRUE(item->GetIconItem()->flags() & Qt::ItemIsEditable);
    view->show();
    item->rename(0);
    EXPECT_TRUE(view->GetIconView()->IsRenaming());
}

TEST_F(MultipleListViewTest, selection_and_current_item_go_to_both_children)
{
    // In multi-selection the second item does not replace the first, so both can be checked
    // together.
    view->setSelectionMode(UI_MultipleListView::Multi);
    EXPECT_EQ(view->GetListView()->selectionMode(), QAbstractItemView::MultiSelection);
    view->setSelected(items[0].get(), true);
    // One item is selected through the view and the other through itself; both ways must arrive in
    // both children.
    items[2]->setSelected(true);
    EXPECT_TRUE(items[0]->GetListItem()->isSelected());
    EXPECT_TRUE(items[2]->GetIconItem()->isSelected());
    EXPECT_TRUE(items[2]->GetListItem()->isSelected());
    view->setCurrentItem(items[1].get());
    EXPECT_EQ(view->currentItem(), items[1].get());
    // The current item has to survive the switch to the other child.
    view->setMode(UI_MultipleListView::DetailsMode);
    EXPECT_EQ(view->currentItem(), items[1].get());
    view->clearSelection();
    EXPECT_FALSE(items[0]->isSelected());
    view->setCurrentItem(nullptr);
    EXPECT_EQ(view->currentItem(), nullptr);
}

TEST_F(MultipleListViewTest, entries_cleared_from_the_view_are_not_deleted_again_by_their_items)
{
    // Removes the entries in both children while the items themselves live on in the fixture's
    // vector, with their entry pointers set to null.
    view->clear();
    EXPECT_EQ(view->count(), 0);
    EXPECT_EQ(view->GetListView()->topLevelItemCount(), 0);
    for (const auto& item : items) {
        EXPECT_EQ(item->GetIconItem(), nullptr);
        EXPECT_EQ(item->GetListItem(), nullptr);
        // The setters must cope with an item that has no entries left.
        item->setText(0, QStringLiteral("still safe"));
        item->setPixmaps(Filled(4), Filled(8));
    }
    // Destroying the items now must not delete entries that clear() has already deleted.
    items.clear();
}

TEST_F(MultipleListViewTest, clear_list_deletes_every_item)
{
    // ClearList deletes the items themselves, and the fixture's are owned by unique pointers, so
    // leaving them in would delete them twice.
    items.clear();
    g_itemsDeleted = 0;
    // No pointer is kept: the constructor hands the item to the view, and ClearList is what
    // deletes it.
    for (int i = 0; i < 4; ++i)
        new CountedItem(view.get());
    view->ClearList();
    EXPECT_EQ(g_itemsDeleted, 4);
    EXPECT_EQ(view->count(), 0);
    EXPECT_EQ(view->GetListView()->topLevelItemCount(), 0);
}
