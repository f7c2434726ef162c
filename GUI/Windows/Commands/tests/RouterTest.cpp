#include "GUI/Windows/Commands/GUT_Action.h"
#include "GUI/Windows/Commands/GUT_ActionTarget.h"
#include "GUI/Windows/Commands/GUT_CmdUI.h"
#include "GUI/Windows/Commands/GUT_NullTarget.h"
#include "GUI/Windows/Commands/tests/CommandsTestObjects.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSpinBox>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace {

void EnsureRouting()
{
    static const bool done = (GUT_NullTarget::Init(), true);
    (void)done;
}

void GiveFocus(QWidget* widget, Qt::FocusReason reason = Qt::OtherFocusReason)
{
    QFocusEvent in(QEvent::FocusIn, reason);
    QApplication::sendEvent(widget, &in);
}

void TakeFocus(QWidget* widget, Qt::FocusReason reason = Qt::OtherFocusReason)
{
    QFocusEvent out(QEvent::FocusOut, reason);
    QApplication::sendEvent(widget, &out);
}

class ChainTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureRouting();
        window = std::make_unique<ReceiverWidget>(nullptr, "window");
        panel = new QWidget(window.get());
        canvas = new DelegatingWidget(panel);
        edit = new QLineEdit(canvas);
        window->show();
    }
    void TearDown() override
    {
        GUT_NullTarget::SetActiveDocument(nullptr);
        window.reset();
        ASSERT_EQ(FocusSniffer::GetFocusWidget(), nullptr);
    }
    QObject* ReceiverOf(const char* slot) { return GUT_NullTarget::FindReceiver(nullptr, slot); }

    std::unique_ptr<ReceiverWidget> window;
    QWidget* panel = nullptr;
    DelegatingWidget* canvas = nullptr;
    QLineEdit* edit = nullptr;
};

} // namespace

TEST(GUT_NullTarget, update_slot_names_follow_the_naming_rule)
{
    const struct
    {
        const char* slot;
        const char* update;
    } rows[] = {
        {"1OnShowStatusBar()", "1OnUpdateShowStatusBar(GUT_CmdUI*)"},
        {"1DoExport()", "1DoUpdateExport(GUT_CmdUI*)"},
        {"1paste()", "1updatePaste(GUT_CmdUI*)"},
        {"1cut()", "1updateCut(GUT_CmdUI*)"},
        {"1Paste()", "1UpdatePaste(GUT_CmdUI*)"},
        {"1Online()", "1UpdateOnline(GUT_CmdUI*)"},
        {"1on()", "1onUpdate(GUT_CmdUI*)"},
        {"1ON_X()", "1ONUpdate_X(GUT_CmdUI*)"},
        {"1Dox()", "1UpdateDox(GUT_CmdUI*)"},
        {"1dot()", "1updateDot(GUT_CmdUI*)"},
        {"1_hidden()", "1update_hidden(GUT_CmdUI*)"},
        {"", ""},
    };
    for (const auto& row : rows)
        EXPECT_EQ(GUT_NullTarget::GenerateUpdateSlotName(row.slot), row.update) << row.slot;
}

TEST(GUT_NullTarget, responds_only_to_slot_text_with_the_code_character_written_as_the_signature)
{
    Receiver receiver;
    EXPECT_TRUE(GUT_NullTarget::RespondsToSlot(&receiver, "1OnRun()"));
    EXPECT_TRUE(GUT_NullTarget::RespondsToSlot(&receiver, "1OnUpdateRun(GUT_CmdUI*)"));
    EXPECT_TRUE(GUT_NullTarget::RespondsToSlot(&receiver, "1deleteLater()"));
    EXPECT_FALSE(GUT_NullTarget::RespondsToSlot(&receiver, "OnRun()"));
    EXPECT_FALSE(GUT_NullTarget::RespondsToSlot(&receiver, "1Takes( int )"));
    EXPECT_FALSE(GUT_NullTarget::RespondsToSlot(&receiver, "2destroyed()"));
    EXPECT_FALSE(GUT_NullTarget::RespondsToSlot(nullptr, "1OnRun()"));
    EXPECT_FALSE(GUT_NullTarget::RespondsToSlot(&receiver, nullptr));
}

TEST(GUT_NullTarget, a_slot_that_cannot_be_called_so_throws_naming_class_and_slot)
{
    Receiver receiver;
    try {
        GUT_NullTarget::PerformSlot(&receiver, "1Takes(int)");
        ADD_FAILURE() << "no exception";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Receiver::Takes slot not reconized");
    }
    try {
        GUT_NullTarget::PerformSlotWithArg(&receiver, "1OnRun(bool)", true);
        ADD_FAILURE() << "no exception";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Receiver::OnRun(bool) slot not reconized");
    }
    GUT_CmdUI state;
    GUT_NullTarget::PerformSlotWithArg(&receiver, "1OnUpdateRun(GUT_CmdUI*)", static_cast<void*>(&state));
    EXPECT_EQ(receiver.state.updates, 1);
    EXPECT_TRUE(state.IsEnabled());
    EXPECT_NO_THROW(GUT_NullTarget::PerformSlot(nullptr, "1OnRun()"));
}

TEST_F(ChainTest, the_chain_runs_from_the_focus_widget_through_its_delegate_and_parents_to_the_application)
{
    Receiver document("document");
    Receiver view("view");
    canvas->delegate = &view;
    GUT_NullTarget::SetActiveDocument(&document);
    GiveFocus(edit);
    ASSERT_EQ(FocusSniffer::GetFocusWidget(), edit);

    // The delegate has the slot; the window above would have it too.
    EXPECT_EQ(ReceiverOf("1OnRun()"), &view);
    EXPECT_EQ(canvas->asked, 1);
    // Every object has deleteLater(): the focus widget answers first.
    EXPECT_EQ(ReceiverOf("1deleteLater()"), edit);

    canvas->delegate = nullptr;
    EXPECT_EQ(ReceiverOf("1OnRun()"), window.get());
    // A slot only the application has walks past the document.
    EXPECT_EQ(ReceiverOf("1closeAllWindows()"), qApp);
    // The window's own update slot is not the document's.
    GUT_CmdUI state;
    GUT_NullTarget::ValidateAction(nullptr, "1OnRun()", "1OnUpdateRun(GUT_CmdUI*)", state);
    EXPECT_EQ(window->state.updates, 1);
    EXPECT_EQ(document.state.updates, 0);

    // Without a focus widget the chain starts at the document, then the
    // application.
    TakeFocus(edit);
    EXPECT_EQ(FocusSniffer::GetFocusWidget(), nullptr);
    EXPECT_EQ(ReceiverOf("1OnRun()"), &document);
    GUT_NullTarget::SetActiveDocument(nullptr);
    EXPECT_EQ(ReceiverOf("1OnRun()"), nullptr);
    EXPECT_EQ(ReceiverOf("1closeAllWindows()"), qApp);
}

TEST_F(ChainTest, each_object_is_asked_for_its_delegate_once_and_a_null_delegate_moves_on_in_the_same_step)
{
    GiveFocus(edit);
    int steps = 0;
    for (ChainOfCommandIterator chain(nullptr); !chain.AtEnd(); ++chain)
        ++steps;
    // edit, canvas, panel, window, application: five objects, no delegate.
    EXPECT_EQ(steps, 5);
    EXPECT_EQ(canvas->asked, 1);

    Receiver view;
    canvas->delegate = &view;
    std::vector<QObject*> seen;
    for (ChainOfCommandIterator chain(nullptr); !chain.AtEnd(); ++chain)
        seen.push_back(chain.Candidate());
    EXPECT_EQ(seen, (std::vector<QObject*>{edit, canvas, &view, panel, window.get(), qApp}));
    EXPECT_EQ(canvas->asked, 2);
}

TEST_F(ChainTest, a_spin_box_or_editable_combo_box_hands_the_edit_commands_to_its_text_field)
{
    Receiver document;
    GUT_NullTarget::SetActiveDocument(&document);
    auto* spin = new QSpinBox(panel);
    auto* combo = new QComboBox(panel);
    combo->setEditable(true);
    auto* fixedCombo = new QComboBox(panel);
    for (QWidget* focus : {static_cast<QWidget*>(spin), static_cast<QWidget*>(combo)}) {
        QObject* field = GUT_NullTarget::FindReceiverFromFocus(focus, "1copy()");
        ASSERT_NE(field, nullptr) << focus->metaObject()->className();
        EXPECT_EQ(field->parent(), focus);
        EXPECT_TRUE(field->inherits("QLineEdit"));
        // Past the field the chain goes on as before.
        EXPECT_EQ(GUT_NullTarget::FindReceiverFromFocus(focus, "1OnRun()"), window.get());
    }
    EXPECT_EQ(GUT_NullTarget::FindReceiverFromFocus(fixedCombo, "1copy()"), nullptr);
    // Without a focus the chain starts at the document.
    EXPECT_EQ(GUT_NullTarget::FindReceiverFromFocus(nullptr, "1OnRun()"), &document);

    spin->show();
    GiveFocus(spin);
    EXPECT_EQ(ReceiverOf("1paste()"), GUT_NullTarget::FindReceiverFromFocus(spin, "1paste()"));
}

TEST_F(ChainTest, an_explicit_receiver_asks_nobody_else)
{
    Receiver document;
    GUT_NullTarget::SetActiveDocument(&document);
    GiveFocus(edit);
    Receiver view;
    canvas->delegate = &view;
    EXPECT_EQ(GUT_NullTarget::FindReceiver(canvas, "1OnRun()"), nullptr);
    EXPECT_EQ(canvas->asked, 0);

    GUT_CmdUI state;
    GUT_NullTarget::ValidateAction(canvas, "1OnRun()", "1OnUpdateRun(GUT_CmdUI*)", state);
    EXPECT_FALSE(state.IsEnabled());
    GUT_NullTarget::PerformAction(canvas, "1OnRun()");
    EXPECT_EQ(view.state.runs + window->state.runs + document.state.runs, 0);

    GUT_NullTarget::PerformAction(&document, "1OnRun()");
    EXPECT_EQ(document.state.runs, 1);
}

TEST_F(ChainTest, a_receiver_without_an_update_slot_enables_the_command_and_changes_nothing_else)
{
    BareReceiver bare;
    bare.setParent(edit);
    GUT_CmdUI state;
    state.SetCheck(true, true);
    GUT_NullTarget::ValidateAction(&bare, "1OnRun()", "1OnUpdateRun(GUT_CmdUI*)", state);
    EXPECT_TRUE(state.IsEnabled());
    EXPECT_TRUE(state.IsChecked());
    EXPECT_TRUE(state.GetText().empty());
    bare.setParent(nullptr);

    // No receiver: the fresh state stays disabled, unchecked, without text.
    GUT_CmdUI fresh;
    GUT_NullTarget::ValidateAction(nullptr, "1NoSuchCommand()", "1UpdateNoSuchCommand(GUT_CmdUI*)", fresh);
    EXPECT_FALSE(fresh.IsEnabled());
    EXPECT_FALSE(fresh.IsChecked());
    EXPECT_TRUE(fresh.GetText().empty());
}

TEST_F(ChainTest, opening_a_menu_or_clicking_the_menu_bar_does_not_move_the_starting_point)
{
    GiveFocus(edit);
    QMenu menu;
    TakeFocus(edit, Qt::PopupFocusReason);
    GiveFocus(&menu, Qt::PopupFocusReason);
    EXPECT_EQ(FocusSniffer::GetFocusWidget(), edit);

    QMenuBar bar(window.get());
    bar.show();
    GiveFocus(&bar, Qt::MouseFocusReason);
    EXPECT_EQ(FocusSniffer::GetFocusWidget(), edit);
    EXPECT_EQ(ReceiverOf("1OnRun()"), window.get());

    // A hidden widget taking the focus clears it; hiding the focus widget too.
    QWidget hidden(window.get());
    hidden.hide();
    GiveFocus(&hidden);
    EXPECT_EQ(FocusSniffer::GetFocusWidget(), nullptr);
    GiveFocus(panel);
    panel->hide();
    EXPECT_EQ(FocusSniffer::GetFocusWidget(), nullptr);
}

TEST_F(ChainTest, destroying_the_focus_widget_starts_the_next_command_at_the_document)
{
    Receiver document;
    GUT_NullTarget::SetActiveDocument(&document);
    GiveFocus(edit);
    delete edit;
    edit = nullptr;
    EXPECT_EQ(FocusSniffer::GetFocusWidget(), nullptr);
    EXPECT_EQ(ReceiverOf("1OnRun()"), &document);
}

TEST(GUT_NullTarget, the_active_document_is_forgotten_when_it_goes)
{
    auto document = std::make_unique<Receiver>();
    GUT_NullTarget::SetActiveDocument(document.get());
    document.reset();
    EXPECT_EQ(GUT_NullTarget::GetActiveDocument(), nullptr);
}

TEST(GUT_ActionTargetList, named_targets_follow_their_receiver_through_registration_and_destruction)
{
    GUT_ActionTarget early(std::string("routingPanel"));
    EXPECT_FALSE(GUT_ActionTargetList::ResolveTarget(early));

    auto panel = std::make_unique<Receiver>("routingPanel");
    GUT_ActionTargetList::RegisterTarget(panel.get());
    EXPECT_TRUE(GUT_ActionTargetList::IsRegistred(panel.get()));
    ASSERT_TRUE(GUT_ActionTargetList::ResolveTarget(early));
    EXPECT_EQ(early.GetObject(), panel.get());

    GUT_ActionTarget copy(early);
    panel.reset();
    EXPECT_EQ(early.GetObject(), nullptr);
    EXPECT_EQ(copy.GetObject(), nullptr);
    EXPECT_EQ(copy.GetName(), "routingPanel");
    EXPECT_FALSE(GUT_ActionTargetList::ResolveTarget(copy));

    Receiver again("routingPanel");
    GUT_ActionTargetList::RegisterTarget(&again);
    ASSERT_TRUE(GUT_ActionTargetList::ResolveTarget(copy));
    EXPECT_EQ(copy.GetObject(), &again);

    GUT_ActionTargetList::UnregisterTarget(&again);
    EXPECT_EQ(copy.GetObject(), nullptr);
    EXPECT_FALSE(GUT_ActionTargetList::IsRegistred(&again));
}

TEST(GUT_ActionTargetList, an_older_receiver_dying_leaves_the_name_to_the_newer_one)
{
    auto older = std::make_unique<Receiver>("routingMenu");
    Receiver newer("routingMenu");
    GUT_ActionTargetList::RegisterTarget(older.get());
    GUT_ActionTargetList::RegisterTarget(&newer);
    GUT_ActionTarget target(std::string("routingMenu"));
    ASSERT_TRUE(GUT_ActionTargetList::ResolveTarget(target));
    EXPECT_EQ(target.GetObject(), &newer);

    older.reset();
    GUT_ActionTarget later(std::string("routingMenu"));
    ASSERT_TRUE(GUT_ActionTargetList::ResolveTarget(later));
    EXPECT_EQ(later.GetObject(), &newer);
    EXPECT_EQ(target.GetObject(), &newer);
    GUT_ActionTargetList::UnregisterTarget(&newer);
}

TEST(GUT_ActionTargetList, a_newer_receiver_going_gives_the_name_back_to_the_older_one)
{
    // A second window manager made for a while (a preview, a test) must
    // not leave the program's own commands without their receiver.
    Receiver older("routingLayout");
    GUT_ActionTargetList::RegisterTarget(&older);
    GUT_ActionTarget action(std::string("routingLayout"));
    {
        Receiver newer("routingLayout");
        GUT_ActionTargetList::RegisterTarget(&newer);
        ASSERT_TRUE(GUT_ActionTargetList::ResolveTarget(action));
        EXPECT_EQ(action.GetObject(), &newer);
    }
    EXPECT_EQ(action.GetObject(), nullptr);
    ASSERT_TRUE(GUT_ActionTargetList::ResolveTarget(action));
    EXPECT_EQ(action.GetObject(), &older);
    GUT_ActionTargetList::UnregisterTarget(&older);
    EXPECT_FALSE(GUT_ActionTargetList::ResolveTarget(action));
}

TEST(GUT_ActionTargetList, a_pointer_target_of_an_object_that_never_registers_lets_go_when_it_dies)
{
    auto object = std::make_unique<Receiver>("neverRegistered");
    GUT_ActionTarget target(object.get());
    EXPECT_EQ(target.GetName(), "neverRegistered");
    EXPECT_TRUE(GUT_ActionTargetList::ResolveTarget(target));
    object.reset();
    EXPECT_EQ(target.GetObject(), nullptr);
    EXPECT_FALSE(GUT_ActionTargetList::ResolveTarget(target));
}

TEST(GUT_ActionTargetList, qApp_names_the_application_and_routed_targets_stay_routed)
{
    GUT_ActionTarget app(std::string("qApp"));
    ASSERT_TRUE(GUT_ActionTargetList::ResolveTarget(app));
    EXPECT_EQ(app.GetObject(), qApp);
    GUT_ActionTarget other(std::string("QApp"));
    EXPECT_FALSE(GUT_ActionTargetList::ResolveTarget(other));
    GUT_ActionTarget routed;
    EXPECT_TRUE(GUT_ActionTargetList::ResolveTarget(routed));
    EXPECT_EQ(routed.GetObject(), nullptr);
    GUT_ActionTargetList::RegisterTarget(nullptr);
    GUT_ActionTargetList::UnregisterTarget(nullptr);

    GUT_ActionTarget assigned;
    assigned = app;
    EXPECT_EQ(assigned.GetObject(), qApp);
    EXPECT_EQ(assigned.GetName(), "qApp");
}

TEST_F(ChainTest, a_routed_command_nobody_on_the_chain_takes_goes_to_its_fallback)
{
    Receiver sheet("sheetForShared");
    GUT_ActionTargetList::RegisterTarget(&sheet);
    Receiver timeline("timeline");
    GUT_Action action(nullptr, "shared");
    action.Connect(GUT_ActionTarget(), "1OnRun()");
    action.SetFallbackTarget(GUT_ActionTarget(std::string("sheetForShared")));

    // The focus in a panel whose delegate takes the command: it runs there.
    canvas->delegate = &timeline;
    GiveFocus(edit);
    action.GetQAction()->trigger();
    EXPECT_EQ(timeline.state.runs, 1);
    EXPECT_EQ(sheet.state.runs, 0);

    // Nobody on the chain: the fallback.
    TakeFocus(edit);
    action.GetQAction()->trigger();
    EXPECT_EQ(timeline.state.runs, 1);
    EXPECT_EQ(sheet.state.runs, 1);
    // Its update decides: disabled there, disabled here.
    sheet.state.enable = false;
    action.validateAction();
    EXPECT_FALSE(action.GetQAction()->isEnabled());
    action.GetQAction()->trigger();
    EXPECT_EQ(sheet.state.runs, 1);

    // A fallback that is not there leaves the command without a receiver.
    GUT_ActionTargetList::UnregisterTarget(&sheet);
    action.validateAction();
    EXPECT_FALSE(action.GetQAction()->isEnabled());
}
