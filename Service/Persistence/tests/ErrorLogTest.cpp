/*
 * Checks how DB_ErrorLog joins its messages into one text and when it shows them.
 * RecordingMessageHandler collects what would be shown; where it is used, it is declared before
 * the logs so that it is still there when their destructors run.
 */
#include "TestSupport/Utilities/RecordingMessageHandler.h"

#include "Service/Persistence/DB_ErrorLog.h"
#include "Service/Persistence/DB_Exception.h"

#include <gtest/gtest.h>

namespace {
UT_String Numbered(int n)
{
    return UT_String("message ") + UT_String(std::to_string(n));
}
} // namespace

TEST(DB_ErrorLog, shows_eleven_messages_without_an_overflow_line)
{
    RecordingMessageHandler handler;
    DB_ErrorLog log;
    UT_String expected;
    for (int i = 1; i <= 11; ++i) {
        log.AddErrorMessage(Numbered(i));
        expected += Numbered(i) + "\n";
    }
    // All eleven messages arrive as one shown text, and the empty header adds no line above them.
    log.DisplayErrorMessages(UT_String());
    ASSERT_EQ(handler.shown.size(), 1u);
    EXPECT_EQ(handler.shown[0].type, UT_MessageHandler::eError);
    EXPECT_EQ(handler.shown[0].title, UT_String());
    EXPECT_EQ(handler.shown[0].text, expected);
    EXPECT_EQ(log.GetMessageList().size(), 11u) << "showing keeps the messages";
}

TEST(DB_ErrorLog, shows_the_first_eleven_of_twelve_and_says_more_follow)
{
    DB_ErrorLog log;
    UT_String expected;
    for (int i = 1; i <= 12; ++i) {
        log.AddErrorMessage(Numbered(i));
        if (i <= 11)
            expected += Numbered(i) + "\n";
    }
    // The twelfth message itself is left out; this closing text takes its place.
    expected += UT_String("More errors...\n[E1016]\n");
    EXPECT_EQ(log.BuildText(UT_String()), expected);
}

TEST(DB_ErrorLog, puts_the_header_and_an_empty_line_above_the_messages)
{
    DB_ErrorLog log;
    log.AddErrorMessage(DB_Exception("x.qvp is read-only.\n[E1024]"));
    // The header is followed by two line breaks, one ending it and one making the empty line. Line
    // breaks inside a message stay as they are.
    EXPECT_EQ(log.BuildText(UT_String("Error while saving the animation set.\n[E1011]")),
              UT_String("Error while saving the animation set.\n[E1011]\n\nx.qvp is read-only.\n[E1024]\n"));
}

TEST(DB_ErrorLog, shows_itself_on_destruction_only_when_asked_and_not_empty)
{
    RecordingMessageHandler handler;
    {
        // This log has a message but leaves displayOnDestroy at its default, which is off; the
        // next one has the flag but no message.
        DB_ErrorLog quiet;
        quiet.AddErrorMessage(UT_String("m"));
    }
    {
        DB_ErrorLog emptyLog;
        emptyLog.displayOnDestroy = true;
    }
    EXPECT_TRUE(handler.shown.empty());
    {
        DB_ErrorLog log;
        log.displayOnDestroy = true;
        log.header = UT_String("Head");
        log.AddErrorMessage(UT_String("m"));
        // Clear drops "m" but keeps the header and the flag, so the destructor still shows "Head"
        // above "n".
        log.Clear();
        EXPECT_TRUE(log.IsEmpty());
        log.AddErrorMessage(UT_String("n"));
    }
    ASSERT_EQ(handler.shown.size(), 1u);
    EXPECT_EQ(handler.shown[0].text, UT_String("Head\n\nn\n"));
}
