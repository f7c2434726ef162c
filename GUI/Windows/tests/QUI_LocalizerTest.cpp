/*
 * Checks how QUI_Localizer turns keys into texts, help strings and resource paths, and what comes
 * back when a key has no match. The resource test builds a small skin folder on disk and points
 * the process-wide configuration and bundle folder at it, so it must put both back at the end.
 */
#include "GUI/Windows/Commands/GUT_ConfigGUI.h"
#include "GUI/Windows/QUI_Localizer.h"
#include "Platform/Bundle/PLT_Bundle.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "Service/UtilitiesSrv/UT_SkinsManager.h"
#include "TestSupport/CvnTestTemp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

TEST(QUI_Localizer, texts_lose_every_ampersand)
{
    const QUI_Localizer localizer;
    EXPECT_EQ(localizer.GetString(QStringLiteral("&Open")), QStringLiteral("Open"));
    // A doubled ampersand is not kept as a literal one: both go, which leaves the two spaces
    // around them.
    EXPECT_EQ(localizer.GetString(QStringLiteral("Fish && Chips")), QStringLiteral("Fish  Chips"));
    EXPECT_TRUE(localizer.GetString(QString()).isEmpty());
}

TEST(QUI_Localizer, resources_come_from_the_skin_and_a_missing_one_is_the_bare_name)
{
    CvnTestTemp temp;
    // The lookup joins the resource folder, Styles, the skin name and the key, so the directory
    // made below has to match this skin name.
    UT_CoreConfig::_stringConfigs[UT_ConfigCore::eDefaultSkin] = UT_String("Default_mac");
    PLT_Bundle::SetResourceFolder(temp.path().toStdU16String());
    QDir(temp.path()).mkpath(QStringLiteral("Styles/Default_mac/images"));
    const QString picture = temp.file(QStringLiteral("Styles/Default_mac/images/bubbles.svg"));
    QFile file(picture);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<svg/>");
    file.close();

    const QUI_Localizer localizer;
    const QString found = localizer.GetResourcePath(QStringLiteral("images/bubbles.svg"));
    // Both sides are made canonical because a temporary folder may be reached through a symbolic
    // link, and then the same file has two spellings.
    EXPECT_EQ(QFileInfo(found).canonicalFilePath().toStdString(), QFileInfo(picture).canonicalFilePath().toStdString());
    EXPECT_EQ(localizer.GetResourcePath(QStringLiteral("images/none.svg")), QStringLiteral("images/none.svg"));
    EXPECT_TRUE(localizer.GetResourcePath(QString()).isEmpty()) << "the styles folder itself is no file";
    // The directory exists, yet the bare key comes back: only a file counts as found.
    EXPECT_EQ(localizer.GetResourcePath(QStringLiteral("images")), QStringLiteral("images"));

    UT_CoreConfig::Reset();
    PLT_Bundle::SetResourceFolder(std::u16string());
}

TEST(QUI_Localizer, a_help_key_missing_from_the_table_comes_back_as_itself)
{
    const QUI_Localizer localizer;
    EXPECT_EQ(localizer.GetHelpString(QStringLiteral("NoSuchHelpKey")), QStringLiteral("NoSuchHelpKey"));
}
