#include "GUI/Resources/PR_PreferenceAccess.h"
#include "GUI/Resources/PR_Preferences.h"

#include "Platform/Preferences/PLPR_Store.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"
#include "TestSupport/CvnTestTemp.h"

#include <gtest/gtest.h>

namespace {

class PreferencesTest : public ::testing::Test
{
protected:
    // Each test gets stores of its own: tests run in parallel processes.
    void SetUp() override
    {
        PLPR_Store::SetFoldersForTesting(m_tmp.file("user").toStdString(), m_tmp.file("system").toStdString());
    }
    void TearDown() override { PLPR_Store::SetFoldersForTesting("", ""); }
    static PR_Preferences* prefs() { return PR_Preferences::GetInstance(); }
    CvnTestTemp m_tmp;
};

class AlwaysTicks : public UT_MessageHandler
{
public:
    int HandleMessage(MessageType, const UT_String&, const UT_String&, const UT_String&, const UT_String&,
                      const UT_String&) override
    {
        return 1;
    }
    int HandleAnnoyingMessage(MessageType, const UT_String&, bool& dontShowAgain, const UT_String&,
                              const UT_String&) override
    {
        ++asked;
        dontShowAgain = true;
        return 1;
    }
    int asked = 0;
};

} // namespace

TEST_F(PreferencesTest, typed_values_read_back_and_other_types_read_as_the_default)
{
    const UT_String general("General"), key("StartingLayout");
    prefs()->StoreUserPref(general, key, 5);
    EXPECT_EQ(prefs()->LoadUserPref(general, key, 0), 5);
    EXPECT_EQ(prefs()->LoadUserPref(general, key, UT_String("text default")), UT_String("text default"));
    prefs()->StoreUserPref(general, UT_String("Name"), UT_String("Walk"));
    EXPECT_EQ(prefs()->LoadUserPref(general, UT_String("Name"), UT_String()), UT_String("Walk"));
    EXPECT_EQ(prefs()->LoadUserPref(general, UT_String("Name"), 3), 3);
    prefs()->StoreUserBinaryPref(general, UT_String("Blob"), std::string("\x01\xAB", 2));
    EXPECT_EQ(prefs()->LoadUserBinaryPref(general, UT_String("Blob")), std::string("\x01\xAB", 2));
    EXPECT_EQ(prefs()->LoadUserBinaryPref(general, UT_String("Missing")), std::string());
}

TEST_F(PreferencesTest, deleting_a_section_leaves_the_others)
{
    prefs()->StoreUserPref(UT_String("A"), UT_String("k"), 1);
    prefs()->StoreUserPref(UT_String("B"), UT_String("k"), 2);
    prefs()->DeleteUserPref(UT_String("A"));
    EXPECT_EQ(prefs()->LoadUserPref(UT_String("A"), UT_String("k"), 0), 0);
    EXPECT_EQ(prefs()->LoadUserPref(UT_String("B"), UT_String("k"), 0), 2);
    prefs()->DeleteUserPref(UT_String("B"), UT_String("k"));
    EXPECT_EQ(prefs()->LoadUserPref(UT_String("B"), UT_String("k"), 0), 0);
}

TEST_F(PreferencesTest, silenced_messages_are_kept_in_the_annoying_message_section)
{
    PR_PreferenceAccess access;
    UT_PreferenceAccess* previous = UT_PreferenceAccess::Install(&access);
    AlwaysTicks handler;
    {
        UT_MsgHandlerSetter setter(&handler);
        const UT_String text("Replace the drawing?");
        EXPECT_TRUE(UT_AnnoyingQuestionMessage(text, UT_String(), UT_String()));
        EXPECT_EQ(prefs()->LoadUserPref(UT_String("AnnoyingMessage"), text, 0), 1);
        EXPECT_TRUE(UT_AnnoyingQuestionMessage(text, UT_String(), UT_String()));
        EXPECT_EQ(handler.asked, 1);
        prefs()->StoreUserPref(UT_String("Other"), UT_String("k"), 4);
        ShowMeAllAnnoyingMessageAgain();
        EXPECT_EQ(prefs()->LoadUserPref(UT_String("AnnoyingMessage"), text, 0), 0);
        EXPECT_EQ(prefs()->LoadUserPref(UT_String("Other"), UT_String("k"), 0), 4);
        EXPECT_TRUE(UT_AnnoyingQuestionMessage(text, UT_String(), UT_String()));
        EXPECT_EQ(handler.asked, 2);
    }
    UT_PreferenceAccess::Install(previous);
}

TEST_F(PreferencesTest, the_bitmap_memory_budget_is_a_share_of_at_most_1024000000_bytes)
{
    EXPECT_EQ(PR_Preferences::MaximumBitmapMemory(20, 512000000), 102400000);
    EXPECT_EQ(PR_Preferences::MaximumBitmapMemory(20, 4294967295ull), 204800000);
    EXPECT_EQ(PR_Preferences::MaximumBitmapMemory(0, 4294967295ull), 0);
    prefs()->StoreUserPref(UT_String("Renderer"), UT_String("bitmapRAMPercent"), 0);
    EXPECT_EQ(prefs()->GetMaximumBitmapMemory(), 0);
}
