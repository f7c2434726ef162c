/*
 * Checks that notifiers and listeners may appear and disappear in any order, and that menus only
 * refer to their items. Listeners write name and code into one shared log, so a single comparison
 * covers who was called, how often and in which order. Neither side owns the other: a dying
 * listener leaves its notifiers, and a dying notifier leaves its listeners. The log is declared
 * first in each test because the listeners hold a reference to it.
 */
#include "GUI/TimelineControls/TL_Menu.h"
#include "GUI/TimelineControls/TL_Notifier.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Logs each call as name:code and then runs an optional callback, which lets a test change the
// notifier while it is still walking its listeners.
struct RecordingListener : TL_Listener
{
    RecordingListener(std::string n, std::vector<std::string>& l)
        : name(std::move(n))
        , log(l)
    {}
    void OnNotified(TL_Notifier* sender, int code) override
    {
        log.push_back(name + ":" + std::to_string(code));
        lastSender = sender;
        // Runs after the entry is written, so the log keeps the order of the calls whatever the
        // callback does. An empty function is skipped.
        if (during)
            during();
    }
    std::string name;
    std::vector<std::string>& log;
    TL_Notifier* lastSender = nullptr;
    std::function<void()> during;
};

// Overrides just the form without a code. A notifier calls the form with a code, so this listener
// is reached through the base class's default, which drops the code.
struct OneArgumentListener : TL_Listener
{
    void OnNotified(TL_Notifier* sender) override
    {
        ++calls;
        lastSender = sender;
    }
    int calls = 0;
    TL_Notifier* lastSender = nullptr;
};

} // namespace

TEST(TL_Notifier, calls_each_listener_once_in_registration_order)
{
    std::vector<std::string> log;
    RecordingListener a("a", log), b("b", log), c("c", log);
    TL_Notifier notifier;
    notifier.AddListener(b);
    notifier.AddListener(a);
    // A second registration is ignored and does not move b from its first place.
    notifier.AddListener(b);
    notifier.AddListener(c);
    notifier.NotifyListeners(9898);
    EXPECT_EQ(log, (std::vector<std::string>{"b:9898", "a:9898", "c:9898"}));
    EXPECT_EQ(a.lastSender, &notifier);
}

TEST(TL_Notifier, the_two_argument_form_forwards_to_the_one_argument_form)
{
    OneArgumentListener listener;
    TL_Notifier notifier;
    notifier.AddListener(listener);
    notifier.NotifyListeners(2);
    EXPECT_EQ(listener.calls, 1);
    EXPECT_EQ(listener.lastSender, &notifier);
}

TEST(TL_Notifier, a_listener_added_during_a_notification_waits_for_the_next)
{
    std::vector<std::string> log;
    RecordingListener first("first", log), late("late", log);
    TL_Notifier notifier;
    // The callback adds the same listener again in the second round, and late still appears once
    // there.
    first.during = [&] { notifier.AddListener(late); };
    notifier.AddListener(first);
    notifier.NotifyListeners(0);
    EXPECT_EQ(log, (std::vector<std::string>{"first:0"}));
    log.clear();
    notifier.NotifyListeners(1);
    EXPECT_EQ(log, (std::vector<std::string>{"first:1", "late:1"}));
}

TEST(TL_Notifier, a_listener_that_dies_first_is_no_longer_called)
{
    std::vector<std::string> log;
    RecordingListener kept("kept", log);
    TL_Notifier notifier;
    auto gone = std::make_unique<RecordingListener>("gone", log);
    notifier.AddListener(*gone);
    notifier.AddListener(kept);
    // Destroying the listener takes it off the notifier; the caller has nothing to unregister.
    gone.reset();
    notifier.NotifyListeners(0);
    EXPECT_EQ(log, (std::vector<std::string>{"kept:0"}));
}

// The victim stands between the killer and the last listener, so it vanishes from the part of the
// list still to be walked. It must be neither called nor allowed to shift the next listener out of
// its turn.
TEST(TL_Notifier, a_listener_deleted_during_a_notification_keeps_the_others_in_order)
{
    std::vector<std::string> log;
    auto victim = std::make_unique<RecordingListener>("victim", log);
    RecordingListener killer("killer", log), after("after", log);
    TL_Notifier notifier;
    killer.during = [&] { victim.reset(); };
    notifier.AddListener(killer);
    notifier.AddListener(*victim);
    notifier.AddListener(after);
    notifier.NotifyListeners(0);
    EXPECT_EQ(log, (std::vector<std::string>{"killer:0", "after:0"}));
    log.clear();
    killer.during = nullptr;
    notifier.NotifyListeners(1);
    EXPECT_EQ(log, (std::vector<std::string>{"killer:1", "after:1"}));
}

// Both notifiers end with the inner block while the listener is registered with them. The listener
// must forget them, or its own destruction would reach back into dead notifiers.
TEST(TL_Notifier, a_listener_outlives_its_notifier_safely)
{
    std::vector<std::string> log;
    RecordingListener listener("l", log);
    {
        TL_Notifier first, second;
        first.AddListener(listener);
        second.AddListener(listener);
        first.NotifyListeners(3);
    }
    TL_Notifier third;
    third.AddListener(listener);
    third.NotifyListeners(4);
    EXPECT_EQ(log, (std::vector<std::string>{"l:3", "l:4"}));
}

// The same item may stand in a menu more than once, and a menu is itself an item, which is how
// submenus are made. Addresses are compared because equal copies would not do.
TEST(TL_Menu, holds_its_items_by_reference_in_order)
{
    // Built from a string the item is an action with command -1, and its m_text stays empty; built
    // from a number it carries that command id and is no action.
    TL_SimpleMenuItem cut(UT_String("TL_Cut"));
    TL_SimpleMenuItem scene(3);
    scene.m_text = UT_String("Scene 3");
    scene.m_checked = true;
    const TL_MenuSeparator& separator = TL_MenuSeparator::GetGlobalInstance();
    EXPECT_EQ(&separator, &TL_MenuSeparator::GetGlobalInstance());

    TL_Menu sub(UT_String("Arrange"));
    sub.SetDisabled(true);
    {
        // Ends before the items do, so the checks after the block can show that they survived
        // their menu.
        TL_Menu root;
        root.AddItem(cut);
        root.AddItem(separator);
        root.AddItem(separator);
        root.AddItem(sub);
        root.AddItem(scene);
        root.AddItem(cut);
        ASSERT_EQ(root.GetNumberOfItems(), 6);
        EXPECT_EQ(&root.GetItem(0), &cut);
        EXPECT_EQ(&root.GetItem(1), &separator);
        EXPECT_EQ(&root.GetItem(2), &separator);
        EXPECT_EQ(&root.GetItem(3), &sub);
        EXPECT_EQ(&root.GetItem(5), &cut);
        EXPECT_TRUE(root.GetItemName().empty());
        EXPECT_TRUE(root.GetItem(3).IsDisabled());
        EXPECT_FALSE(root.GetItem(4).IsDisabled());
    }
    // Deleting the menu left the items alone.
    EXPECT_EQ(cut.m_commandId, -1);
    EXPECT_TRUE(cut.IsActionItem());
    EXPECT_TRUE(cut.m_text.empty());
    EXPECT_EQ(scene.m_commandId, 3);
    EXPECT_FALSE(scene.IsActionItem());
    EXPECT_TRUE(scene.m_checked);
    EXPECT_EQ(sub.GetItemName(), UT_String("Arrange"));
}
