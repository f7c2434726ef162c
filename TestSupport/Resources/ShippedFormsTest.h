/*
 * SetUp points process-wide state (resource folder, store folders, core configuration) at the
 * source tree and a temporary directory before it loads the preferences; TearDown takes that state
 * back, so a derived test's own SetUp and TearDown must call these.
 */
#pragma once

// A fixture over the shipped resources (forms, skins) with preference
// stores of its own, the base core configuration and fresh preferences.

#include "GUI/Resources/PR_Preferences.h"
#include "Platform/Bundle/PLT_Bundle.h"
#include "Platform/Preferences/PLPR_Store.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "TestSupport/CvnTestTemp.h"
#include "TestSupport/Utilities/TestProductConfig.h"

#include <QString>
#include <gtest/gtest.h>

#include <memory>

class ShippedFormsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PLT_Bundle::SetResourceFolder(QStringLiteral(CVN_SOURCE_ROOT "/Resources").toStdU16String());
        PLPR_Store::SetFoldersForTesting(temp.file("user").toStdString(), temp.file("system").toStdString());
        UT_Config<UT_ConfigCore>::Reset();
        UT_Config<UT_ConfigCore>::Install(std::make_unique<TestProductConfig>());
        PR_Preferences::DeleteInstance();
        PR_Preferences::GetInstance()->LoadAllPreferences();
    }
    void TearDown() override
    {
        PR_Preferences::DeleteInstance();
        UT_Config<UT_ConfigCore>::Reset();
        PLPR_Store::SetFoldersForTesting("", "");
        PLT_Bundle::SetResourceFolder(u"");
    }
    // Built before SetUp and destroyed after TearDown, so its folders exist as long as the stores
    // point into them.
    CvnTestTemp temp;
};
