/*
 * Checks that Create reports no board until a factory is installed, and again after null, which
 * also keeps the process-wide factory from reaching later tests.
 */
#include "Platform/Whiteboard/CSBSDK2.h"

#include <gtest/gtest.h>

TEST(CSBSDK2, the_platform_kit_reports_no_board_and_a_factory_replaces_it)
{
    EXPECT_FALSE(CSBSDK2::Create(false)->SBSDKIsABoardConnected());
    struct Board : CSBSDK2
    {
        bool SBSDKIsABoardConnected() override { return true; }
    };
    CSBSDK2::SetFactory([](bool) { return std::make_unique<Board>(); });
    EXPECT_TRUE(CSBSDK2::Create(false)->SBSDKIsABoardConnected());
    CSBSDK2::SetFactory(nullptr);
    EXPECT_FALSE(CSBSDK2::Create(false)->SBSDKIsABoardConnected());
}
