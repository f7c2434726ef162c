/*
 * Checks how a GUT_Action follows the receiver it is connected to. The tests change a receiver's
 * CommandState, cause a refresh (an opening menu, the idle or key-press validator, a trigger or a
 * direct validateAction()) and compare what the action shows with what the update slot reported.
 * The runs and updates counters tell whether the command slot or the update slot was reached. Both
 * validators are shared instances; an action joins the idle one through a widget it is added to
 * and the key-press one through a shortcut.
 */
#include "GUI/Windows/Commands/GUT_Action.h"
#include "GUI/Windows/Commands/GUT_IdleTimeValidator.h"
#include "GUI/Windows/Commands/GUT_MenuItemId.h"
#include "GUI/Windows/Commands/GUT_NullTarget.h"
#include "GUI/Windows/Commands/GUT_PopupMenu.h"
#include "GUI/Windows/Commands/tests/CommandsTestObjects.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QIcon>
#include <QMenu>
#include <QPixmap>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Calls the validator directly, so a refresh happens at a known point and not when the event loop
// next turns idle.
void IdleRefresh()
{
    GUT_IdleTimeValidator::GetInstance()->OnValidate();
}

void KeyRefresh()
{
    GUT_KeyPressValidator::GetInstance()->OnValidate();
}

// An action bound to an explicit receiver, as the loader binds them.
struct Bound
{
    // Declared before the action, so it is destroyed after it and the action does not outlive its
    // receiver.
    Receiver receiver;
    GUT_Action action{nullptr, "run"};
    // The leading 1 is what Qt's SLOT() macro puts before a slot signature. The update slot is not
    // named here; the receiver's OnUpdateRun() is what answers a refresh.
    Bound() { action.Connect(GUT_ActionTarget(&receiver), "1OnRun()"); }
};

} // namespace

TEST(GUT_Action, refreshes_show_what_the_update_slot_reports_for_each_trigger)
{
    // One row per refresh trigger: what the receiver reports and what the
    // action then shows.
    enum Trigger { eMenuOpens, eIdleTime, eQActionWhileModal, eIdleWhileModal };
    const struct
    {
        const char* name;
        Trigger trigger;
        bool check, showInMenu;
        // expectEnabled differs from the receiver's report only in the row with the QAction
        // signal: state.enable keeps its default of true throughout, so the false there comes from
        // the action itself.
        bool expectEnabled, expectChecked;
    } rows[] = {
        {"menu opening shows the menu check mark", eMenuOpens, true, true, true, true},
        {"menu opening hides a tool-bar-only check mark", eMenuOpens, true, false, true, false},
        {"idle time shows the tool-bar check mark", eIdleTime, true, false, true, true},
        {"a QAction signal while a modal dialog is open disables", eQActionWhileModal, false, true, false, false},
        {"idle time while a modal dialog is open follows the receiver", eIdleWhileModal, false, true, true, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Bound bound;
        bound.receiver.state.check = row.check;
        bound.receiver.state.showInMenu = row.showInMenu;
        QMenu menu;
        QToolBar bar;
        bound.action.addTo(&menu);
        bound.action.addTo(&bar);
        std::unique_ptr<QDialog> modal;
        if (row.trigger == eQActionWhileModal || row.trigger == eIdleWhileModal) {
            modal = std::make_unique<QDialog>();
            modal->setModal(true);
            modal->show();
            // The modal rows mean something only if Qt really sees the dialog as the active modal
            // widget, so the test stops here otherwise.
            ASSERT_EQ(QApplication::activeModalWidget(), modal.get());
        }
        switch (row.trigger) {
        case eMenuOpens: emit menu.aboutToShow(); break;
        case eIdleTime:
        case eIdleWhileModal: IdleRefresh(); break;
        case eQActionWhileModal:
            bound.action.GetQAction()->trigger();
            // The trigger is refused while the dialog is up, so OnRun() must not have been
            // reached.
            EXPECT_EQ(bound.receiver.state.runs, 0);
            break;
        }
        EXPECT_EQ(bound.action.isEnabled(), row.expectEnabled);
        EXPECT_EQ(bound.action.isOn(), row.expectChecked);
    }
}

TEST(GUT_Action, update_texts_lose_their_ampersands_in_actions_and_keep_them_in_pop_up_menus)
{
    Bound bound;
    bound.action.GetQAction()->setText("Run");
    bound.receiver.state.text = UT_String("&Open Project");
    bound.action.validateAction();
    EXPECT_EQ(bound.action.text(), QString("Open Project"));
    // CommandState::Fill() leaves out SetText() when the text is empty, so this refresh reports no
    // text. The action was built with a name only and got "Run" through its QAction; in that case
    // the last reported text stays.
    bound.receiver.state.text = UT_String();
    bound.action.validateAction();
    EXPECT_EQ(bound.action.text(), QString("Open Project"));

    GUT_PopupMenu menu(nullptr, "File");
    const int id =
        menu.InsertItem(UT_String("Run"), GUT_ActionTarget(&bound.receiver), "1OnRun()", QKeySequence(), -1, 7001);
    // Same receiver and same text as for the action above, so the kept ampersand is due to the
    // pop-up menu alone.
    bound.receiver.state.text = UT_String("&Open Project");
    emit menu.aboutToShow();
    EXPECT_EQ(GUT_MenuItemId::FindActionForId(&menu, id)->text(), QString("&Open Project"));
}

TEST(GUT_Action, a_text_one_receiver_gave_goes_back_to_the_defined_text_where_none_is_given)
{
    // The action starts out named by a receiver in its own terms; the next
    // refresh happens in the context of each row.
    Receiver other;
    BareReceiver bare;
    // A null slot leaves the action connected as it is; the other rows reconnect it before the
    // refresh.
    const struct
    {
        const char* name;
        GUT_ActionTarget target;
        const char* slot;
    } rows[] = {
        {"the same receiver now gives no text", GUT_ActionTarget(), nullptr},
        {"another receiver gives no text", GUT_ActionTarget(&other), "1OnRun()"},
        {"a receiver without an update slot", GUT_ActionTarget(&bare), "1OnRun()"},
        {"a target that does not resolve", GUT_ActionTarget(std::string("notRegisteredAnywhere")), "1OnRun()"},
        {"a routed command nobody takes", GUT_ActionTarget(), "1NobodyHasThisSlot()"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Receiver receiver;
        GUT_Action action(QStringLiteral("Delete"), QKeySequence(), nullptr, "remove");
        action.Connect(GUT_ActionTarget(&receiver), "1OnRun()");
        receiver.state.text = UT_String("&Delete Point");
        action.validateAction();
        // Without this step the final check could pass trivially, since the action starts out as
        // "Delete".
        ASSERT_EQ(action.text(), QString("Delete Point"));
        receiver.state.text = UT_String();
        if (row.slot)
            action.Connect(row.target, row.slot);
        action.validateAction();
        EXPECT_EQ(action.text(), QString("Delete"));
        EXPECT_EQ(action.DefinedText(), QString("Delete"));
    }
}

TEST(GUT_Action, a_check_box_runs_the_command_and_follows_the_receiver)
{
    Bound bound;
    QCheckBox box;
    bound.action.addTo(&box);
    box.show();
    int activations = 0;
    QObject::connect(&bound.action, &GUT_Action::activated, [&] { ++activations; });
    QTest::mouseClick(&box, Qt::LeftButton);
    // One click must count once; an echo between the box and its action would run the command
    // twice.
    EXPECT_EQ(bound.receiver.state.runs, 1);
    EXPECT_EQ(activations, 1);
    bound.receiver.state.check = true;
    IdleRefresh();
    EXPECT_TRUE(box.isChecked());
    // Both flags change before one refresh, so the box must lose its check mark even though it is
    // disabled at the same time.
    bound.receiver.state.check = false;
    bound.receiver.state.enable = false;
    IdleRefresh();
    EXPECT_FALSE(box.isChecked());
    EXPECT_FALSE(box.isEnabled());
}

TEST(GUT_Action, choosing_a_command_without_receiver_does_nothing)
{
    BareReceiver other;
    GUT_Action action(nullptr, "none");
    action.Connect(GUT_ActionTarget(std::string("notRegisteredAnywhere")), "1OnRun()");
    action.validateAction();
    EXPECT_FALSE(action.isEnabled());
    // There is nothing to compare after this call; the point is that it returns normally with no
    // receiver found.
    action.activateAction();

    GUT_Action missing(nullptr, "missing");
    Receiver receiver;
    // Here the receiver exists but lacks the slot, which is treated like a target that cannot be
    // resolved: the action is disabled and activated is not emitted.
    missing.Connect(GUT_ActionTarget(&receiver), "1NoSuchSlot()");
    int activations = 0;
    QObject::connect(&missing, &GUT_Action::activated, [&] { ++activations; });
    missing.GetQAction()->trigger();
    EXPECT_FALSE(missing.isEnabled());
    EXPECT_EQ(activations, 0);

    // Never connected, so there is no update slot to ask and a refresh must leave the disabled
    // state alone.
    GUT_Action inert(nullptr, "inert");
    inert.GetQAction()->setEnabled(false);
    inert.validateAction();
    EXPECT_FALSE(inert.isEnabled());
}

TEST(GUT_Action, a_command_slot_that_needs_an_argument_counts_as_having_no_receiver)
{
    Receiver receiver;
    GUT_Action action(nullptr, "takes");
    // The receiver does have Takes(int), but a triggered command has no int to hand over, so the
    // slot must be turned down before it is called.
    action.Connect(GUT_ActionTarget(&receiver), "1Takes(int)");
    int activations = 0;
    QObject::connect(&action, &GUT_Action::activated, [&] { ++activations; });
    EXPECT_NO_THROW(action.GetQAction()->trigger());
    EXPECT_EQ(activations, 0);

    GUT_PopupMenu menu(nullptr, "Edit");
    const int id =
        menu.InsertItem(UT_String("Takes"), GUT_ActionTarget(&receiver), "1Takes(int)", QKeySequence(), -1, 7002);
    // The same slot bound through a menu item must be turned down as well, without an exception.
    EXPECT_NO_THROW(GUT_MenuItemId::FindActionForId(&menu, id)->trigger());
}

TEST(GUT_Action, losing_one_of_two_tool_bars_keeps_the_idle_refresh_of_the_other)
{
    Bound bound;
    auto first = std::make_unique<QToolBar>();
    QToolBar second;
    bound.action.addTo(first.get());
    bound.action.addTo(&second);
    IdleRefresh();
    // The action sits on two tool bars, yet one idle refresh asks the receiver once.
    EXPECT_EQ(bound.receiver.state.updates, 1);
    // Losing the first bar must not end the registration as a whole; if it did, the next refresh
    // would leave the count at 1.
    first.reset();
    IdleRefresh();
    EXPECT_EQ(bound.receiver.state.updates, 2);

    auto button = std::make_unique<QToolButton>();
    GUT_Action alone(nullptr, "alone");
    // Shares the receiver with the other action, so a refresh of this one after its button is gone
    // would bring the count below to 4 instead of 3.
    alone.Connect(GUT_ActionTarget(&bound.receiver), "1OnRun()");
    alone.addTo(button.get());
    EXPECT_EQ(button->defaultAction(), alone.GetQAction());
    button.reset();
    IdleRefresh();
    // Only the action still on the second tool bar refreshed.
    EXPECT_EQ(bound.receiver.state.updates, 3);
}

TEST(GUT_Action, the_key_press_refresh_follows_the_shortcut)
{
    Bound bound;
    KeyRefresh();
    EXPECT_EQ(bound.receiver.state.updates, 0);
    bound.action.setAccel(QKeySequence("Ctrl+R"));
    // Changing one shortcut for another must not register the action a second time, or the next
    // refresh would count 2.
    bound.action.setAccel(QKeySequence("Ctrl+T"));
    KeyRefresh();
    EXPECT_EQ(bound.receiver.state.updates, 1);
    // An empty sequence takes the action out of the key-press refresh, so the count stays at 1.
    bound.action.setAccel(QKeySequence());
    KeyRefresh();
    EXPECT_EQ(bound.receiver.state.updates, 1);

    Receiver receiver;
    // A shortcut given to the constructor registers the action just as setAccel() does.
    GUT_Action withKey("Run", QKeySequence("Ctrl+E"), nullptr, "withKey");
    withKey.Connect(GUT_ActionTarget(&receiver), "1OnRun()");
    EXPECT_EQ(withKey.accel(), QKeySequence("Ctrl+E"));
    KeyRefresh();
    EXPECT_EQ(receiver.state.updates, 1);
}

TEST(GUT_Action, an_empty_icon_name_keeps_the_icon)
{
    GUT_Action action(nullptr, "icon");
    QPixmap pixmap(4, 4);
    pixmap.fill(Qt::red);
    action.GetQAction()->setIcon(QIcon(pixmap));
    // The toggle name is stored even though the empty first name leaves the icon as it was.
    action.SetIconName(UT_String(), UT_String("unused.png"));
    EXPECT_FALSE(action.iconSet().isNull());
    EXPECT_EQ(action.GetIconNameToggle(), UT_String("unused.png"));
}

TEST(GUT_Action, add_to_enables_and_unchecks_and_passes_properties_through)
{
    GUT_Action action(nullptr, "props");
    action.setToggleAction(true);
    action.GetQAction()->setChecked(true);
    action.GetQAction()->setEnabled(false);
    QMenu menu;
    // This action has no receiver, so the enabled and unchecked state seen next comes from addTo()
    // itself.
    action.addTo(&menu);
    EXPECT_TRUE(action.isEnabled());
    EXPECT_FALSE(action.isOn());
    EXPECT_TRUE(menu.actions().contains(action.GetQAction()));
    EXPECT_TRUE(action.isToggleAction());
    action.setToolTip("tip");
    action.setStatusTip("status");
    action.setWhatsThis("what");
    EXPECT_EQ(action.toolTip(), QString("tip"));
    EXPECT_EQ(action.statusTip(), QString("status"));
    EXPECT_EQ(action.whatsThis(), QString("what"));
    QWidget plain;
    // A plain QWidget is not a host that addTo() serves, so the action is not added to it.
    action.addTo(&plain);
    EXPECT_TRUE(plain.actions().isEmpty());
}
