#include "GUI/Windows/Commands/GUT_CmdUI.h"
#include "GUI/Windows/Commands/GUT_PasteRedirector.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Strategy : GUT_PasteStrategyInterface
{
    explicit Strategy(bool can)
        : canPaste(can)
    {}
    bool updatePasteStrategy(GUT_CmdUI* cmdUI) override
    {
        cmdUI->SetEnabled(canPaste);
        return canPaste;
    }
    void pasteStrategy() override { ++pastes; }
    bool canPaste;
    int pastes = 0;
};

class PasteTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        for (Strategy* s : registered)
            GUT_PasteRedirector::GetInstance()->UnregisterPaster(s);
    }
    void Register(Strategy& s)
    {
        GUT_PasteRedirector::GetInstance()->RegisterPaster(&s);
        registered.push_back(&s);
    }
    std::vector<Strategy*> registered;
};

} // namespace

TEST_F(PasteTest, paste_goes_to_the_first_registered_strategy_that_can_paste)
{
    const struct
    {
        const char* name;
        bool first, second;
        bool enabled;
        int firstPastes, secondPastes;
    } rows[] = {
        {"both can: the first registered wins", true, true, true, 1, 0},
        {"only the second can", false, true, true, 0, 1},
        {"neither can: disabled", false, false, false, 0, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Strategy first(row.first), second(row.second);
        Register(first);
        Register(second);
        GUT_CmdUI state;
        state.SetEnabled(true);
        EXPECT_EQ(GUT_PasteRedirector::GetInstance()->updatePaste(&state), row.enabled);
        EXPECT_EQ(state.IsEnabled(), row.enabled);
        GUT_PasteRedirector::GetInstance()->paste();
        EXPECT_EQ(first.pastes, row.firstPastes);
        EXPECT_EQ(second.pastes, row.secondPastes);
        TearDown();
        registered.clear();
    }
}

TEST_F(PasteTest, nothing_is_pasted_before_a_refresh_or_after_the_chosen_strategy_unregistered)
{
    GUT_PasteRedirector* redirector = GUT_PasteRedirector::GetInstance();
    GUT_CmdUI untouched;
    untouched.SetEnabled(true);
    EXPECT_FALSE(redirector->updatePaste(&untouched));
    EXPECT_TRUE(untouched.IsEnabled());
    Strategy view(true);
    Register(view);
    redirector->paste();
    EXPECT_EQ(view.pastes, 0);

    GUT_CmdUI state;
    ASSERT_TRUE(redirector->updatePaste(&state));
    redirector->UnregisterPaster(&view);
    redirector->paste();
    EXPECT_EQ(view.pastes, 0);
    redirector->RegisterPaster(nullptr);
    redirector->UnregisterPaster(nullptr);
}
