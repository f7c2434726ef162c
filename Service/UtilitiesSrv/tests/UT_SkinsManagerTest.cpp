/*
 * Builds a small resource tree on disk and checks how skins are discovered, selected and searched
 * for files. Initialize reads the info.xml of the skin folders and picks a current skin and
 * language, which later lookups use as state. The default skin's name comes from the core
 * configuration and the tree's place from the bundle's resource folder, so both must be set before
 * Initialize and reset afterwards.
 */
#include "Service/UtilitiesSrv/UT_SkinsManager.h"

#include "Platform/Bundle/PLT_Bundle.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "TestSupport/CvnTestTemp.h"
#include "TestSupport/CvnTestFiles.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

namespace {

// Each triple is language code, folder and localized name, in that order. The trailing element is
// one that the reader has to pass over.
QByteArray skinInfo(std::initializer_list<std::array<const char*, 3>> locals)
{
    QByteArray xml = "<?xml version=\"1.0\"?>\n<def-skin>\n";
    for (const auto& l : locals)
        xml += QByteArray("  <local><lang value=\"") + l[0] + "\"/><folder value=\"" + l[1] + "\"/><localized value=\""
               + l[2] + "\"/></local>\n";
    return xml + "  <other/>\n</def-skin>\n";
}

// A resource folder with three skin folders (one unreadable), the default
// skin and a few resources spread over skin, language and default folders.
class SkinsFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UT_CoreConfig::_stringConfigs[UT_ConfigCore::eDefaultSkin] = UT_String("Default_mac");
        PLT_Bundle::SetResourceFolder(u16(resources()));
        writeFile(styles("Alpha.skin/info.xml"),
                  skinInfo({{"en", "english", "Alpha"}, {"fr", "francais", "Alpha (fr)"}}));
        // Well-formed XML, but the root is not def-skin, so the folder does not count as a skin.
        writeFile(styles("Broken.skin/info.xml"), "<skin><local/></skin>");
        writeFile(styles("Zeta.skin/info.xml"), skinInfo({{"de", "deutsch", "Zeta"}, {"fr_CA", "francais", "Zeta"}}));
        // The description is valid here; what keeps this folder out is the missing .skin suffix.
        writeFile(styles("Plain/info.xml"), skinInfo({{"it", "italiano", "not a skin"}}));

        QImage picture(3, 2, QImage::Format_ARGB32);
        picture.fill(Qt::red);
        QDir().mkpath(styles("Alpha.skin/english"));
        ASSERT_TRUE(picture.save(styles("Alpha.skin/english/button.png")));
        writeFile(styles("Alpha.skin/english/panel.qss"), "english panel");
        // The same file name also exists in the english folder, so the lookup has to choose
        // between the two levels.
        writeFile(styles("Alpha.skin/panel.qss"), "skin panel");
        writeFile(styles("Alpha.skin/plain.qss"), "skin only");
        writeFile(styles("Alpha.skin/francais/only_fr.png"), "fr");
        writeFile(styles("Alpha.skin/back\\slash.png"), "odd name");
        writeFile(styles("Default_mac/english/def_en.png"), "default english");
        writeFile(styles("Default_mac/root.png"), "default root");

        // Comes last, because it scans the folders as they are at this moment.
        skins.Initialize();
    }
    void TearDown() override
    {
        // Configuration and resource folder are process-wide and would otherwise lead later tests
        // into a deleted directory.
        UT_CoreConfig::Reset();
        PLT_Bundle::SetResourceFolder(std::u16string());
    }

    QString resources() const { return temp.file("Resources"); }
    QString styles(const QString& rest = QString()) const
    {
        return rest.isEmpty() ? resources() + "/Styles" : resources() + "/Styles/" + rest;
    }

    CvnTestTemp temp;
    UT_SkinsManager skins;
};

} // namespace

TEST_F(SkinsFixture, finds_the_readable_skins_and_numbers_them_from_one)
{
    ASSERT_EQ(skins.Skins().size(), 2);
    EXPECT_EQ(skins.Skins()[0].name, "Alpha.skin");
    EXPECT_EQ(skins.Skins()[0].index, 1);
    EXPECT_EQ(skins.Skins()[1].name, "Zeta.skin");
    // Broken.skin lies between the two by name but uses up no number, so Zeta gets 2 and not 3.
    EXPECT_EQ(skins.Skins()[1].index, 2);
    EXPECT_EQ(skins.GetSkinName(2), "Zeta.skin");
    // A number past the last skin gives an empty name instead of an error.
    EXPECT_EQ(skins.GetSkinName(3), "");
    EXPECT_EQ(skins.CurrentSkin().name, "Alpha.skin");
    EXPECT_EQ(skins.CurrentLang(), "en");

    const UT_SkinsManager::LocaleSkinsInfo& alpha = skins.Skins()[0];
    ASSERT_EQ(alpha.languageFolders.size(), 2);
    EXPECT_EQ(alpha.languageFolders[1].lang, "fr");
    EXPECT_EQ(alpha.languageFolders[1].folder, "francais");
    // Entry 1 in both lists stems from the same local element, so the two lists run in parallel.
    EXPECT_EQ(alpha.localizedNames[1].localizedName, "Alpha (fr)");
    EXPECT_EQ(alpha.localizedNames[1].lang, "fr");
}

TEST_F(SkinsFixture, languages_resolve_by_code_or_folder_with_the_last_match_winning)
{
    EXPECT_EQ(skins.GetLang("FR"), "fr");
    EXPECT_EQ(skins.GetLang("deutsch"), "de");
    // Alpha maps francais to fr and Zeta maps it to fr_CA; the search goes on through all skins,
    // so the later one stands.
    EXPECT_EQ(skins.GetLang("francais"), "fr_CA");
    // Unknown and empty requests both end at "en".
    EXPECT_EQ(skins.GetLang("xx"), "en");
    EXPECT_EQ(skins.GetLang(""), "en");
}

TEST_F(SkinsFixture, choosing_skin_and_language_keeps_the_skin_when_its_name_is_unknown)
{
    UT_SkinsManager::LocaleSkinsInfo info;
    EXPECT_TRUE(skins.GetSkin("zeta.SKIN", info));
    EXPECT_EQ(info.name, "Zeta.skin");
    // A marker value: a failed search must leave the caller's structure as it was.
    info.index = 99;
    EXPECT_FALSE(skins.GetSkin("Broken.skin", info));
    EXPECT_EQ(info.index, 99);

    skins.SetCurrentLocale("Zeta.skin", "deutsch");
    EXPECT_EQ(skins.CurrentSkin().name, "Zeta.skin");
    EXPECT_EQ(skins.CurrentLang(), "de");
    EXPECT_EQ(skins.GetCurrentLangFolder("DE"), "deutsch");
    // The two arguments are handled separately: the unknown skin is ignored while the language
    // still changes.
    skins.SetCurrentLocale("Nothing.skin", "fr");
    EXPECT_EQ(skins.CurrentSkin().name, "Zeta.skin");
    EXPECT_EQ(skins.CurrentLang(), "fr");
    // Zeta offers de and fr_CA; the folder lookup wants the whole code, so "fr" finds none.
    EXPECT_EQ(skins.GetCurrentLangFolder("fr"), "");
}

TEST_F(SkinsFixture, a_skin_is_found_by_its_name_in_any_case_with_or_without_its_folders_suffix)
{
    const struct
    {
        const char* asked;
        const char* found;
    } cases[] = {
        {"Zeta", "Zeta.skin"},      // as the preferences keep it
        {"Zeta.skin", "Zeta.skin"}, // as earlier versions kept it
        {"zeta", "Zeta.skin"},      {"ZETA.Skin", "Zeta.skin"}, {"Alpha", "Alpha.skin"},
        {"Zet", ""},                {"Zeta.skin.skin", ""},     {"", ""},
        {".skin", ""},              {"Plain", ""},
    };
    for (const auto& c : cases) {
        UT_SkinsManager::LocaleSkinsInfo info;
        // Lets the loop tell an untouched result from one overwritten with an empty name.
        info.name = QStringLiteral("untouched");
        // An empty found string marks a search that must fail; its first character is then the
        // terminating zero.
        EXPECT_EQ(skins.GetSkin(QString::fromLatin1(c.asked), info), *c.found != 0) << c.asked;
        EXPECT_EQ(info.name, *c.found ? QString::fromLatin1(c.found) : QStringLiteral("untouched")) << c.asked;
    }
    EXPECT_EQ(UT_SkinsManager::BareName("Classic.skin"), "Classic");
    EXPECT_EQ(UT_SkinsManager::BareName("Classic.SKIN"), "Classic");
    EXPECT_EQ(UT_SkinsManager::BareName("Classic"), "Classic");
    // The suffix has to stand at the very end, so ".skins" is not cut.
    EXPECT_EQ(UT_SkinsManager::BareName("my.skins"), "my.skins");
}

TEST_F(SkinsFixture, resources_resolve_by_skin_and_language_then_the_default_skin)
{
    struct Row
    {
        const char* lang;
        const char* name;
        QString expected;
    };
    const QString S = styles();
    // Search order, seen with "fr": panel.qss is not in francais, so the skin's own folder
    // supplies it before english is tried; button.png is in neither, so english does. The default
    // skin is searched less widely: def_en.png is found with "en" but not with "fr". A miss or an
    // empty name gives the styles folder itself, and a backslash in the name comes back as a
    // slash.
    const Row rows[] = {
        {"en", "button.png", S + "/Alpha.skin/english/button.png"},
        {"en", "panel.qss", S + "/Alpha.skin/english/panel.qss"},
        {"fr", "panel.qss", S + "/Alpha.skin/panel.qss"},
        {"en", "plain.qss", S + "/Alpha.skin/plain.qss"},
        {"fr", "button.png", S + "/Alpha.skin/english/button.png"},
        {"en", "only_fr.png", S + "/Alpha.skin/francais/only_fr.png"},
        {"en", "def_en.png", S + "/Default_mac/english/def_en.png"},
        {"fr", "def_en.png", S},
        {"en", "root.png", S + "/Default_mac/root.png"},
        {"en", "absent.png", S},
        {"en", "", S},
        {"en", "back\\slash.png", S + "/Alpha.skin/back/slash.png"},
    };
    for (const Row& row : rows) {
        // The lookup depends on the current language, so it is set anew for each row.
        skins.SetCurrentLocale("Alpha.skin", row.lang);
        EXPECT_EQ(skins.GetResource(row.name).toStdString(), row.expected.toStdString()) << row.lang << " " << row.name;
    }
}

TEST_F(SkinsFixture, pictures_load_through_the_resolved_path)
{
    const QPixmap pixmap = skins.LoadPixmap("button.png");
    EXPECT_EQ(pixmap.size(), QSize(3, 2));
    EXPECT_EQ(skins.LoadImage("button.png").pixel(0, 0), QColor(Qt::red).rgba());
    // An absent name resolves to the styles directory, which cannot be decoded as a picture, so
    // the result is null.
    EXPECT_TRUE(skins.LoadPixmap("absent.png").isNull());
    EXPECT_TRUE(skins.LoadImage("absent.png").isNull());
}

TEST_F(SkinsFixture, an_unreadable_description_frees_its_index_for_the_next_skin)
{
    writeFile(styles("Alpha.skin/info.xml"), "<def-skin><local>"); // not well-formed
    // A second call rebuilds the list from nothing: Alpha now drops out, and Zeta moves from
    // number 2 to 1 and becomes current.
    skins.Initialize();
    ASSERT_EQ(skins.Skins().size(), 1);
    EXPECT_EQ(skins.Skins()[0].name, "Zeta.skin");
    EXPECT_EQ(skins.Skins()[0].index, 1);
    EXPECT_EQ(skins.CurrentSkin().name, "Zeta.skin");
}

TEST(UT_SkinsManager, without_skins_resources_come_only_from_the_default_skin)
{
    CvnTestTemp temp;
    UT_CoreConfig::_stringConfigs[UT_ConfigCore::eDefaultSkin] = UT_String("Default_mac");
    PLT_Bundle::SetResourceFolder(u16(temp.path()));
    writeFile(temp.file("Styles/Default_mac/root.png"), "default root");
    // Not a skin for want of the suffix, yet its file can still be reached when the request names
    // the folder.
    writeFile(temp.file("Styles/Loose/root.png"), "no skin folder");

    UT_SkinsManager skins;
    skins.Initialize();
    EXPECT_TRUE(skins.Skins().isEmpty());
    EXPECT_EQ(skins.CurrentSkin().name, "");
    // Empty skin and language parts leave doubled separators.
    EXPECT_EQ(skins.GetResource("root.png").toStdString(), temp.stdPath() + "/Styles/Default_mac//root.png");
    EXPECT_EQ(skins.GetResource("absent.png").toStdString(), temp.stdPath() + "/Styles");
    // With no skin the skin candidates name the styles folder itself.
    EXPECT_EQ(skins.GetResource("Loose/root.png").toStdString(), temp.stdPath() + "/Styles///Loose/root.png");
    // This test has no fixture, so it resets the shared settings itself.
    UT_CoreConfig::Reset();
    PLT_Bundle::SetResourceFolder(std::u16string());
}

TEST(UT_SkinsManager, a_local_entry_without_its_children_reads_as_empty_strings)
{
    CvnTestTemp temp;
    writeFile(temp.file("info.xml"), "<def-skin><local><lang value=\"en\"/></local></def-skin>");
    UT_SkinsManager::LocaleSkinsInfo info;
    ASSERT_TRUE(UT_SkinsManager::LoadSkinInfo(temp.file("info.xml"), info));
    // The entry is kept although its folder and localized name are missing, so both lists still
    // have an element 0.
    ASSERT_EQ(info.languageFolders.size(), 1);
    EXPECT_EQ(info.languageFolders[0].lang, "en");
    EXPECT_EQ(info.languageFolders[0].folder, "");
    EXPECT_EQ(info.localizedNames[0].localizedName, "");
    // A file that cannot be opened is reported by the return value.
    EXPECT_FALSE(UT_SkinsManager::LoadSkinInfo(temp.file("missing.xml"), info));
}
