/*
 * Follows messages from the free functions to whichever handler is installed, and checks what is
 * remembered about messages the user has silenced. UT_MsgHandlerSetter installs a handler for a
 * scope. ScriptedHandler gives prepared answers and records each request, while MinimalHandler
 * leaves the optional operations to the base class. MemoryPrefs takes the place of the preference
 * store, where a silenced message is kept under its own text. Handler and store are process-wide,
 * so each test relies on the earlier ones having put them back.
 */
#include "Service/UtilitiesSrv/UT_MessageHandler.h"
#include "Service/UtilitiesSrv/UT_PreferenceAccess.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>

namespace {

// One request as the handler received it. The annoying form has no title and no third button, so
// those stay empty there.
struct Shown
{
    UT_MessageHandler::MessageType type;
    UT_String title, text, button1, button2, button3;
    bool annoying;
};

// Answers from a script and remembers what it was asked.
class ScriptedHandler : public UT_MessageHandler
{
public:
    int HandleMessage(MessageType type, const UT_String& title, const UT_String& text, const UT_String& b1,
                      const UT_String& b2, const UT_String& b3) override
    {
        shown.push_back({type, title, text, b1, b2, b3, false});
        return next();
    }
    int HandleAnnoyingMessage(MessageType type, const UT_String& text, bool& dontShowAgain, const UT_String& b1,
                              const UT_String& b2) override
    {
        shown.push_back({type, UT_String(), text, b1, b2, UT_String(), true});
        // Plays the user's tick in the "don't show again" box. The handler only reports it;
        // whether the message is silenced is decided by the function that asked.
        dontShowAgain = tick;
        return next();
    }
    // Takes the answers in order. Once the script is used up every request gets 1, the first
    // button, so tests need to script only the answers that matter.
    int next()
    {
        if (answers.empty())
            return 1;
        int a = answers.front();
        answers.pop_front();
        return a;
    }
    std::deque<int> answers;
    bool tick = false;
    std::vector<Shown> shown;
};

// Only the base behaviour of the optional operations.
class MinimalHandler : public UT_MessageHandler
{
public:
    int HandleMessage(MessageType type, const UT_String& title, const UT_String& text, const UT_String& b1,
                      const UT_String& b2, const UT_String& b3) override
    {
        shown.push_back({type, title, text, b1, b2, b3, false});
        // A fixed answer other than 0 and 1, so a result of 2 can be recognised as passed through.
        return 2;
    }
    std::vector<Shown> shown;
};

// A preference store in memory that is installed for as long as it lives. It remembers the store
// it replaced, so several must be destroyed in the reverse order of their creation.
class MemoryPrefs : public UT_PreferenceAccess
{
public:
    MemoryPrefs()
        : m_previous(Install(this))
    {}
    ~MemoryPrefs() override { Install(m_previous); }
    int LoadUserPref(const UT_String& section, const UT_String& key, int defaultValue) override
    {
        // Uses find() and not the index operator, because a mere read would otherwise create
        // entries and tests check that the map stays empty.
        auto s = values.find(section);
        if (s == values.end())
            return defaultValue;
        auto k = s->second.find(key);
        return k == s->second.end() ? defaultValue : k->second;
    }
    void StoreUserPref(const UT_String& section, const UT_String& key, const int& value) override
    {
        values[section][key] = value;
    }
    // Drops the section with all its keys.
    void DeleteUserPref(const UT_String& section) override { values.erase(section); }
    std::map<UT_String, std::map<UT_String, int>> values;

private:
    UT_PreferenceAccess* m_previous;
};

} // namespace

TEST(UT_MsgHandlerSetter, setters_nest_and_restore_the_handler_they_found)
{
    ScriptedHandler outer, inner;
    // A handler left behind by another test would make the checks below meaningless, so the test
    // stops here.
    ASSERT_EQ(UT_GetMessageHandler(), nullptr);
    {
        UT_MsgHandlerSetter a(&outer);
        EXPECT_EQ(UT_GetMessageHandler(), &outer);
        {
            UT_MsgHandlerSetter b(&inner);
            EXPECT_EQ(UT_GetMessageHandler(), &inner);
            UT_MessageBox(UT_MessageHandler::eError, UT_String(), UT_String("to inner"));
            {
                // A null handler switches messages off for this scope: the text reaches neither
                // handler and the answer is 0.
                UT_MsgHandlerSetter none(nullptr);
                EXPECT_EQ(UT_MessageBox(UT_MessageHandler::eError, UT_String(), UT_String("dropped")), 0);
            }
            EXPECT_EQ(UT_GetMessageHandler(), &inner);
        }
        EXPECT_EQ(UT_GetMessageHandler(), &outer);
        UT_MessageBox(UT_MessageHandler::eError, UT_String(), UT_String("to outer"));
    }
    EXPECT_EQ(UT_GetMessageHandler(), nullptr);
    // The size is asserted before the element is read, since indexing an empty vector is
    // undefined. One entry also shows that "dropped" did not arrive.
    ASSERT_EQ(inner.shown.size(), 1u);
    EXPECT_EQ(inner.shown[0].text, UT_String("to inner"));
    ASSERT_EQ(outer.shown.size(), 1u);
    EXPECT_EQ(outer.shown[0].text, UT_String("to outer"));
}

TEST(UT_MessageBox, hands_every_argument_to_the_handler_and_returns_its_answer)
{
    ScriptedHandler handler;
    UT_MsgHandlerSetter setter(&handler);
    // Only the first box needs a scripted answer; the three messages after it get 1 from next().
    handler.answers = {2};
    EXPECT_EQ(UT_MessageBox(UT_MessageHandler::eInformation, UT_String("T"), UT_String("X"), UT_String("Yes"),
                            UT_String("No"), UT_String("Cancel")),
              2);
    UT_WarningMessage(UT_String("careful"));
    UT_ErrorMessage(UT_String("broken\n[E1111]"));
    UT_InfoMessage(UT_String("fyi"));
    ASSERT_EQ(handler.shown.size(), 4u);
    EXPECT_EQ(handler.shown[0].title, UT_String("T"));
    EXPECT_EQ(handler.shown[0].button3, UT_String("Cancel"));
    // In the order of the three calls above. Entry 0 of the record is the message box, so message
    // i is found at i + 1.
    const UT_MessageHandler::MessageType types[] = {UT_MessageHandler::eWarning, UT_MessageHandler::eError,
                                                    UT_MessageHandler::eInformation};
    for (int i = 0; i < 3; ++i) {
        const Shown& s = handler.shown[std::size_t(i) + 1];
        EXPECT_EQ(s.type, types[i]);
        // Empty title and labels: the product name and the one standard button.
        EXPECT_TRUE(s.title.empty() && s.button1.empty() && s.button2.empty() && s.button3.empty());
    }
}

TEST(UT_MessageBox, with_no_handler_everything_is_dropped)
{
    // Installed so that a message silenced by mistake would leave a visible entry.
    MemoryPrefs prefs;
    ASSERT_EQ(UT_GetMessageHandler(), nullptr);
    EXPECT_EQ(UT_MessageBox(UT_MessageHandler::eError, UT_String(), UT_String("x")), 0);
    EXPECT_EQ(UT_AskSaveChange(false, UT_String("doc"), UT_String()), 0);
    // Without a handler the question counts as answered with its first button.
    EXPECT_TRUE(UT_AnnoyingQuestionMessage(UT_String("q?"), UT_String("Go"), UT_String("Stop")));
    UT_AnnoyingInfoMessage(UT_String("info"));
    // Nothing was silenced.
    EXPECT_TRUE(prefs.values.empty());
    EXPECT_TRUE(UT_ShouldShowThisAnnoyingMessage(UT_String("info")));
}

TEST(UT_MessageHandler, base_operations_answer_without_asking_or_silencing)
{
    MinimalHandler handler;
    UT_MsgHandlerSetter setter(&handler);
    // MinimalHandler would also answer 2 if it were asked, so it is the empty record below that
    // shows the base class answered by itself.
    EXPECT_EQ(UT_AskSaveChange(true, UT_String("doc"), UT_String()), 2);
    EXPECT_TRUE(handler.shown.empty());
    // Starts as true so that the check shows the base class really clears it.
    bool dontShow = true;
    // The base version passes type and text on to HandleMessage() and returns its answer. The
    // labels "a" and "b" are not passed on, as the empty buttons below show.
    EXPECT_EQ(handler.HandleAnnoyingMessage(UT_MessageHandler::eWarning, UT_String("t"), dontShow, UT_String("a"),
                                            UT_String("b")),
              2);
    EXPECT_FALSE(dontShow);
    ASSERT_EQ(handler.shown.size(), 1u);
    EXPECT_EQ(handler.shown[0].type, UT_MessageHandler::eWarning);
    EXPECT_TRUE(handler.shown[0].title.empty() && handler.shown[0].button1.empty() && handler.shown[0].button2.empty());
}

TEST(UT_AnnoyingQuestionMessage, silenced_with_the_first_button_it_stays_silent_until_reset)
{
    MemoryPrefs prefs;
    ScriptedHandler handler;
    UT_MsgHandlerSetter setter(&handler);
    const UT_String text("Replace the drawing?");

    handler.tick = true;
    handler.answers = {1};
    EXPECT_TRUE(UT_AnnoyingQuestionMessage(text, UT_String("Replace"), UT_String("Keep")));
    // The message text itself is the key, and a non-zero value marks it as silenced.
    EXPECT_EQ(prefs.values[UT_String("AnnoyingMessage")][text], 1);
    ASSERT_EQ(handler.shown.size(), 1u);
    EXPECT_EQ(handler.shown[0].type, UT_MessageHandler::eInformation);
    EXPECT_EQ(handler.shown[0].button1, UT_String("Replace"));
    EXPECT_EQ(handler.shown[0].button2, UT_String("Keep"));

    // Silent from now on, and answered with the first button.
    handler.answers = {2, 2};
    // The scripted answers of 2 would make the result false if the handler were asked. True and an
    // unchanged record show that it was not.
    EXPECT_TRUE(UT_AnnoyingQuestionMessage(text, UT_String("Replace"), UT_String("Keep")));
    EXPECT_TRUE(UT_AnnoyingQuestionMessage(text, UT_String("Replace"), UT_String("Keep")));
    EXPECT_EQ(handler.shown.size(), 1u);
    // Another text is another message.
    handler.answers = {2};
    // The trailing space makes it a different key, so the handler is asked. The box is still
    // ticked, but the answer is 2.
    EXPECT_FALSE(UT_AnnoyingQuestionMessage(UT_String("Replace the drawing? "), UT_String(), UT_String()));
    EXPECT_EQ(handler.shown.size(), 2u);

    // Forgets the silenced messages, so the same text reaches the handler again and is answered
    // with 2.
    ShowMeAllAnnoyingMessageAgain();
    handler.tick = false;
    handler.answers = {2};
    EXPECT_FALSE(UT_AnnoyingQuestionMessage(text, UT_String("Replace"), UT_String("Keep")));
    EXPECT_EQ(handler.shown.size(), 3u);
}

TEST(UT_AnnoyingQuestionMessage, ticked_with_another_button_it_is_asked_again)
{
    MemoryPrefs prefs;
    ScriptedHandler handler;
    UT_MsgHandlerSetter setter(&handler);
    const UT_String text("Delete the level?");
    handler.tick = true;
    // Neither 2 nor 0 is the first button. Silencing such an answer would make later questions
    // come back true although the user had not agreed, so the tick is ignored and both calls reach
    // the handler.
    handler.answers = {2, 0};
    EXPECT_FALSE(UT_AnnoyingQuestionMessage(text, UT_String(), UT_String("No")));
    EXPECT_FALSE(UT_AnnoyingQuestionMessage(text, UT_String(), UT_String("No")));
    EXPECT_EQ(handler.shown.size(), 2u);
    EXPECT_TRUE(UT_ShouldShowThisAnnoyingMessage(text));
}

TEST(UT_AnnoyingInfoMessage, ticked_it_is_silenced_whatever_closed_it)
{
    MemoryPrefs prefs;
    ScriptedHandler handler;
    UT_MsgHandlerSetter setter(&handler);
    const UT_String text("Tip: hold Shift to draw straight lines.");
    // Shown without a tick, so it stays enabled and the second call shows it again.
    handler.tick = false;
    UT_AnnoyingInfoMessage(text);
    handler.tick = true;
    // The answer 0 is enough here, unlike with a question, since there is no choice to remember.
    // The third call is then silent, which leaves two records.
    handler.answers = {0};
    UT_AnnoyingInfoMessage(text);
    UT_AnnoyingInfoMessage(text);
    EXPECT_EQ(handler.shown.size(), 2u);
    EXPECT_FALSE(UT_ShouldShowThisAnnoyingMessage(text));
    // Any non-zero value counts as silenced; zero does not.
    prefs.values[UT_String("AnnoyingMessage")][UT_String("other")] = 7;
    EXPECT_FALSE(UT_ShouldShowThisAnnoyingMessage(UT_String("other")));
    prefs.values[UT_String("AnnoyingMessage")][UT_String("other")] = 0;
    EXPECT_TRUE(UT_ShouldShowThisAnnoyingMessage(UT_String("other")));
}

TEST(UT_AnnoyingQuestionMessage, without_a_preference_store_nothing_is_remembered)
{
    // The check needs a process without a store, so one left installed elsewhere stops the test.
    ASSERT_EQ(UT_PreferenceAccess::Installed(), nullptr);
    ScriptedHandler handler;
    UT_MsgHandlerSetter setter(&handler);
    // Ticked and answered with 1, the case that is silenced when there is a store. Here it is
    // shown both times.
    handler.tick = true;
    EXPECT_TRUE(UT_AnnoyingQuestionMessage(UT_String("q"), UT_String(), UT_String()));
    EXPECT_TRUE(UT_AnnoyingQuestionMessage(UT_String("q"), UT_String(), UT_String()));
    EXPECT_EQ(handler.shown.size(), 2u);
}
