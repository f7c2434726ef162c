// The user's libraries as the preferences remember them, and the shipped
// ones as the resources list them: which open, which are locked, what a save
// records, and what the user is told about a library that does not open.

#include "Service/Templates/QV_TemplateMgr.h"

#include "Service/Persistence/CDatabaseManager.h"
#include "Service/Persistence/DB_ErrorLog.h"
#include "Service/Persistence/DB_SaveLog.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Templates/QV_CatalogRootNode.h"
#include "Service/Templates/QV_TemplateLibrary.h"
#include "Service/Templates/QV_TemplateResources.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"
#include "Service/UtilitiesSrv/UT_PreferenceAccess.h"
#include "TestSupport/CvnTestTemp.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <map>

namespace {

// Keeps the preferences in two maps, so a save and a later load in the same test see the same
// values and the real settings of the machine are left alone. The tests also read and write the
// maps directly, so they must spell a key as Key() builds it, for instance
// "Template/GlobalTemplateCount".
class MemoryPreferences : public UT_PreferenceAccess
{
public:
    int LoadUserPref(const UT_String& section, const UT_String& key, int defaultValue) override
    {
        // Looks up with find, not with [], which would insert a 0 for a missing key. A test can
        // then still tell a value that was never stored from a stored 0.
        const auto it = ints.find(Key(section, key));
        return it == ints.end() ? defaultValue : it->second;
    }
    void StoreUserPref(const UT_String& section, const UT_String& key, const int& value) override
    {
        ints[Key(section, key)] = value;
    }
    // Deletes nothing: an entry once stored stays in the maps. After a shorter list is saved, the
    // stored count tells how many of the numbered paths are current.
    void DeleteUserPref(const UT_String&) override {}
    PL_FileSpec LoadUserPathPref(const UT_String& section, const UT_String& key, const PL_FileSpec& defaultValue) override
    {
        const auto it = paths.find(Key(section, key));
        return it == paths.end() ? defaultValue : PL_FileSpec(UT_String(it->second));
    }
    void StoreUserPathPref(const UT_String& section, const UT_String& key, const PL_FileSpec& file) override
    {
        paths[Key(section, key)] = file.GetFilePath().ToQString();
    }
    PL_FileSpec GetGlobalTemplatePath() override { return globalTemplatePath; }

    static QString Key(const UT_String& section, const UT_String& key)
    {
        return section.ToQString() + "/" + key.ToQString();
    }

    std::map<QString, int> ints;
    std::map<QString, QString> paths;
    PL_FileSpec globalTemplatePath;
};

class ScratchResources : public QV_TemplateResources
{
public:
    UT_String TemplatePath() const override { return templatePath; }
    // Appends to what the caller already has instead of replacing it. A type with no files gets no
    // key in found, because the key comes into being with its first file.
    void CatalogFilesLists(CatalogLists& found) const override
    {
        for (const auto& [type, files] : lists)
            for (const UT_String& file : files)
                found[type].push_back(file);
    }
    UT_String templatePath;
    CatalogLists lists;
};

struct Box
{
    UT_MessageHandler::MessageType type;
    QString title, text;
};

// Records each message instead of showing it, so a test never waits for an answer and can check
// type, title and text afterwards. It takes effect while a UT_MsgHandlerSetter holds it; the last
// three strings are dropped.
struct Boxes : UT_MessageHandler
{
    int HandleMessage(MessageType type, const UT_String& title, const UT_String& text, const UT_String&,
                      const UT_String&, const UT_String&) override
    {
        shown.push_back({type, title.ToQString(), text.ToQString()});
        return 1;
    }
    std::vector<Box> shown;
};

class TemplateMgrPreferencesTest : public ::testing::Test
{
protected:
    // Builds the surroundings first and the roots last, so that the roots are created with the
    // scratch resources and preferences already in place. The pointers that Install returns are
    // kept for the destructor to put back.
    TemplateMgrPreferencesTest()
    {
        UT_CoreConfig::_stringConfigs[UT_ConfigCore::eTemplateExtension] = UT_String("qvx");
        UT_CoreConfig::_stringConfigs[UT_ConfigCore::eGlobalLibrariesFolder] = UT_String("Product - Global Libraries 1");
        project.SettingsChanged(24, 640, 480);
        project.SetRootDirectory(PL_FileSpec(UT_String(temp.file("Project"))));
        CAnimationSetObj::s_pAS = &project;
        QV_InstallTemplateLibrary();
        previousResources = QV_TemplateResources::Install(&resources);
        previousPreferences = UT_PreferenceAccess::Install(&preferences);
        // The chosen folder lies inside the scratch folder, so the global libraries of the person
        // running the tests are not touched.
        preferences.globalTemplatePath = PL_FileSpec(UT_String(temp.file("Documents")));
        // These two calls fix the order the tests count on: Local is general root 0, Global is
        // root 1, and libraries opened later start at 2.
        templates->SetRootNode(UT_String("Local"), true);
        templates->SetRootNode(UT_String("Global"), false);
    }
    ~TemplateMgrPreferencesTest() override
    {
        // The manager is a singleton that outlives the fixture, so its roots must go before the
        // next test. They go first, while the project, preferences and resources are still
        // installed. The two Install calls must follow here, because those members are destroyed
        // once this body ends and the globals would otherwise keep dangling pointers.
        templates->Clear();
        UT_PreferenceAccess::Install(previousPreferences);
        QV_TemplateResources::Install(previousResources);
        CAnimationSetObj::s_pAS = nullptr;
        // Empties the log of errors left by the test, since SaveGlobals in a later test counts any
        // logged error as a failed save.
        CDatabaseManager::GetErrorLog()->displayOnDestroy = false;
        CDatabaseManager::GetErrorLog()->Clear();
        UT_CoreConfig::_stringConfigs.erase(UT_ConfigCore::eTemplateExtension);
        UT_CoreConfig::_stringConfigs.erase(UT_ConfigCore::eGlobalLibrariesFolder);
    }
    // An empty library of that name as the catalogue file at the path
    // (relative to the scratch folder); its absolute path.
    QString Library(const QString& relative, const char* name)
    {
        const QString path = temp.file(relative);
        // The folders on the way to the file are made first, because opening a file for writing
        // does not create them.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QV_CatalogRootNode root{UT_String(name)};
        CDatabaseManager::StoreTemplateRoot(PL_FileSpec(UT_String(path)), &root);
        return path;
    }
    // Writes a file that exists but holds no library. WriteOnly truncates, so calling it on a path
    // that Library() has just filled turns that good library into a bad one. The text reaches the
    // disk when the QFile goes out of scope.
    QString Damaged(const QString& relative)
    {
        const QString path = temp.file(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write("not a library");
        return path;
    }
    // Fills one numbered slot, starting at 1: "GlobalTemplatePath" and 2 give the key
    // "Template/GlobalTemplatePath2". The matching count is a separate entry that the test sets
    // itself.
    void Remember(const char* key, int n, const QString& path)
    {
        preferences.paths[QString("Template/%1%2").arg(key).arg(n)] = path;
    }
    std::vector<std::string> Names(QV_TemplateMgr::CatalogRootType type) const
    {
        std::vector<std::string> names;
        for (QV_CatalogRootNode* root : templates->GetRoots(type))
            names.push_back(root->GetName().utf8() + (root->IsLocked() ? " (locked)" : ""));
        return names;
    }
    // Saves the way a caller has to: take the journal, let SaveTemplates run, then execute the
    // journal. SaveWasSuccessfull is called once that has worked and the error log is empty, so a
    // failed save is never confirmed. The log is not cleared here, so an error logged earlier in
    // the same test also makes the result false.
    bool SaveGlobals()
    {
        SmPtr<DB_SaveLog> journal = CDatabaseManager::GetSaveLog();
        templates->SaveTemplates(true, false, false);
        const bool executed = journal->Execute() && CDatabaseManager::GetErrorLog()->IsEmpty();
        if (executed)
            templates->SaveWasSuccessfull(true, false);
        return executed;
    }

    // Declared first, so the scratch folder exists before the constructor body asks for paths in
    // it and is destroyed after the members below.
    CvnTestTemp temp;
    CAnimationSetObj project;
    MemoryPreferences preferences;
    ScratchResources resources;
    UT_PreferenceAccess* previousPreferences = nullptr;
    QV_TemplateResources* previousResources = nullptr;
    QV_TemplateMgr* templates = QV_TemplateMgr::GetInstance();
};

} // namespace

TEST_F(TemplateMgrPreferencesTest, the_global_library_lives_in_the_product_folder_of_the_chosen_one)
{
    EXPECT_EQ(templates->GetGlobalCatalogFile().GetFilePath().ToQString(),
              temp.file("Documents/Product - Global Libraries 1/Global.qvc"));
    // A folder that cannot be made gives no global library folder.
    Damaged("file");
    // A plain file now stands where the chosen folder should be, so no product folder can be made
    // beneath it.
    preferences.globalTemplatePath = PL_FileSpec(UT_String(temp.file("file")));
    PL_FileSpec folder;
    EXPECT_FALSE(templates->GlobalFolder(folder));
}

TEST_F(TemplateMgrPreferencesTest, without_preferences_the_remembered_libraries_open_nothing_and_show_nothing)
{
    Boxes boxes;
    UT_MsgHandlerSetter handler(&boxes);
    templates->LoadPreferedGlobals();
    EXPECT_EQ(Names(QV_TemplateMgr::eGeneralTemplates), (std::vector<std::string>{"Local", "Global"}));
    EXPECT_TRUE(Names(QV_TemplateMgr::eSoundTemplates).empty());
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_FALSE(templates->IsSomethingModified());
}

TEST_F(TemplateMgrPreferencesTest, remembered_libraries_open_unlocked_and_one_that_does_not_is_reported_E1038)
{
    // The missing file and the damaged one sit between two good ones, so Runs in slot 4 opens only
    // if loading carries on after a failure.
    preferences.ints["Template/GlobalTemplateCount"] = 4;
    Remember("GlobalTemplatePath", 1, Library("Mine/Walks.qvc", "Walks"));
    Remember("GlobalTemplatePath", 2, temp.file("Gone/Gone.qvc"));
    Remember("GlobalTemplatePath", 3, Damaged("Bad/Bad.qvc"));
    Remember("GlobalTemplatePath", 4, Library("Other/Runs.qvc", "Runs"));
    // Sound libraries have their own count and their own numbering from 1, independent of the
    // general ones.
    preferences.ints["Template/GlobalSoundTemplateCount"] = 1;
    Remember("GlobalSoundTemplatePath", 1, Library("Voices/Voices.qvc", "Voices"));
    Boxes boxes;
    UT_MsgHandlerSetter handler(&boxes);
    templates->LoadPreferedGlobals();

    EXPECT_EQ(Names(QV_TemplateMgr::eGeneralTemplates),
              (std::vector<std::string>{"Local", "Global", "Walks", "Runs"}));
    EXPECT_EQ(Names(QV_TemplateMgr::eSoundTemplates), std::vector<std::string>{"Voices"});
    // One box for the missing file in slot 2 and one for the damaged file in slot 3; both failures
    // give the same text.
    ASSERT_EQ(boxes.shown.size(), 2u);
    for (const Box& box : boxes.shown) {
        EXPECT_EQ(box.type, UT_MessageHandler::eWarning);
        EXPECT_EQ(box.title, "Error");
        EXPECT_EQ(box.text, "Cannot open library.\n[E1038]");
    }
    // The damaged file is left as it was.
    QFile bad(temp.file("Bad/Bad.qvc"));
    ASSERT_TRUE(bad.open(QIODevice::ReadOnly));
    EXPECT_EQ(bad.readAll(), QByteArray("not a library"));
    // Opening them again opens no second copy.
    boxes.shown.clear();
    templates->LoadPreferedGlobals();
    EXPECT_EQ(Names(QV_TemplateMgr::eGeneralTemplates).size(), 4u);
}

TEST_F(TemplateMgrPreferencesTest, a_global_save_remembers_the_users_libraries_outside_the_default_folder)
{
    const QString walks = Library("Mine/Walks.qvc", "Walks");
    const QString runs = Library("Other/Runs.qvc", "Runs");
    PL_FileSpec defaultFolder;
    ASSERT_TRUE(templates->GlobalFolder(defaultFolder));
    // Library() wants a path relative to the scratch folder, so mid() cuts off that folder and the
    // slash after it. What remains is "Documents/Product - Global Libraries 1", to which the file
    // name is added.
    const QString beside = Library(defaultFolder.GetFilePath().ToQString().mid(temp.path().size() + 1) + "/Beside.qvc",
                                   "Beside");
    // Opened as eUserTemplates, the libraries are listed among the general roots, where the checks
    // below look for them.
    for (const QString& file : {walks, runs, beside})
        ASSERT_NE(templates->OpenGlobalRootNode(PL_FileSpec(UT_String(file)), false, QV_TemplateMgr::eUserTemplates),
                  nullptr);
    EXPECT_TRUE(templates->IsGlobalTemplateListModified(QV_TemplateMgr::eGeneralTemplates));

    // A save of the project alone records nothing.
    SmPtr<DB_SaveLog> journal = CDatabaseManager::GetSaveLog();
    templates->SaveTemplates(false, true, false);
    EXPECT_TRUE(journal->Execute());
    // Lets go of this journal before SaveGlobals asks for one of its own.
    journal = nullptr;
    EXPECT_EQ(preferences.ints.count("Template/GlobalTemplateCount"), 0u);
    EXPECT_EQ(preferences.ints.count("Template/GlobalSoundTemplateCount"), 0u);

    ASSERT_TRUE(SaveGlobals());
    // Three libraries are open but two are recorded: Beside lies in the default global folder and
    // is left out, so the numbering ends at 2.
    EXPECT_EQ(preferences.ints["Template/GlobalTemplateCount"], 2);
    EXPECT_EQ(preferences.ints["Template/GlobalSoundTemplateCount"], 0);
    EXPECT_EQ(preferences.paths["Template/GlobalTemplatePath1"], walks);
    EXPECT_EQ(preferences.paths["Template/GlobalTemplatePath2"], runs);
    EXPECT_EQ(preferences.paths.count("Template/GlobalTemplatePath3"), 0u);
    EXPECT_FALSE(templates->IsGlobalTemplateListModified(QV_TemplateMgr::eGeneralTemplates));
    EXPECT_FALSE(templates->AreGlobalsTemplateModified());

    // Changing a stored path alone, with the open libraries untouched, makes the list count as
    // modified: it is compared with what the preferences hold. The next save brings the two back
    // into line.
    preferences.paths["Template/GlobalTemplatePath1"] = temp.file("Elsewhere/Walks.qvc");
    EXPECT_TRUE(templates->IsGlobalTemplateListModified(QV_TemplateMgr::eGeneralTemplates));
    EXPECT_TRUE(templates->IsSomethingModified());
    ASSERT_TRUE(SaveGlobals());
    EXPECT_FALSE(templates->IsGlobalTemplateListModified(QV_TemplateMgr::eGeneralTemplates));

    // Closed, it is forgotten at the next global save; the next start opens
    // the one that stays.
    templates->DeleteRootNode(templates->GetRoots(QV_TemplateMgr::eGeneralTemplates)[2]);
    ASSERT_TRUE(SaveGlobals());
    EXPECT_EQ(preferences.ints["Template/GlobalTemplateCount"], 1);
    EXPECT_EQ(preferences.paths["Template/GlobalTemplatePath1"], runs);
    // Imitates a new start: the roots are dropped and made again while the preferences survive.
    // Beside does not come back, since it was never recorded.
    templates->Clear();
    templates->SetRootNode(UT_String("Local"), true);
    templates->SetRootNode(UT_String("Global"), false);
    templates->LoadPreferedGlobals();
    EXPECT_EQ(Names(QV_TemplateMgr::eGeneralTemplates), (std::vector<std::string>{"Local", "Global", "Runs"}));
}

TEST_F(TemplateMgrPreferencesTest, a_changed_users_library_is_written_and_a_skipped_one_is_not_remembered)
{
    const QString walks = Library("Mine/Walks.qvc", "Walks");
    QV_CatalogRootNode* root =
        templates->OpenGlobalRootNode(PL_FileSpec(UT_String(walks)), false, QV_TemplateMgr::eGeneralTemplates);
    ASSERT_NE(root, nullptr);
    // The root takes ownership of the new node, which is also given the root as its parent.
    root->AddChild(std::make_unique<QV_CatalogNode>(root, UT_String("Moves"), true));
    EXPECT_TRUE(templates->AreGlobalsTemplateModified());
    ASSERT_TRUE(SaveGlobals());
    // Reads a second copy from the disk, which the test owns, so the check does not merely see the
    // node still in memory.
    std::unique_ptr<QV_CatalogRootNode> read(CDatabaseManager::LoadTemplateRoot(PL_FileSpec(UT_String(walks))));
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->GetChildren().size(), 1u);
    EXPECT_EQ(read->GetChildren()[0]->GetName(), UT_String("Moves"));

    // The library stays open, yet the count drops to 0: the flag keeps it out of the preferences
    // without closing it.
    root->SetSkipPreferencePath(true);
    ASSERT_TRUE(SaveGlobals());
    EXPECT_EQ(preferences.ints["Template/GlobalTemplateCount"], 0);
}

TEST_F(TemplateMgrPreferencesTest, the_shipped_libraries_open_locked_and_one_that_does_not_is_reported_E1039)
{
    resources.templatePath = UT_String(temp.file("Program/Templates/"));
    // The bad library comes first, so Basics opens only if loading carries on past it. Library()
    // writes a good file at that path to begin with, and Damaged() below overwrites it while the
    // list keeps the path.
    resources.lists[QV_TemplateMgr::eGeneralTemplates] = {UT_String(Library("Program/Templates/Bad/Bad.qvc", "Bad")),
                                                           UT_String(Library("Program/Templates/Basics/Basics.qvc",
                                                                             "Basics"))};
    Damaged("Program/Templates/Bad/Bad.qvc");
    resources.lists[QV_TemplateMgr::eHiddenTemplates] = {UT_String(Library("Program/Templates/Hidden/H/H.qvc", "H"))};
    // The sound and advanced motion libraries lie outside templatePath and are still expected
    // locked, so being listed by the resources is enough to lock them.
    resources.lists[QV_TemplateMgr::eSoundTemplates] = {UT_String(Library("Program/Sounds/S/S.qvc", "S"))};
    resources.lists[QV_TemplateMgr::eAdvancedMotionTemplates] = {UT_String(Library("Program/Adv/A/A.qvc", "A"))};
    preferences.ints["Template/GlobalTemplateCount"] = 1;
    Remember("GlobalTemplatePath", 1, Library("Mine/Walks.qvc", "Walks"));
    Boxes boxes;
    UT_MsgHandlerSetter handler(&boxes);
    templates->LoadGlobals();

    // Shipped libraries come before the remembered ones, and Walks, which the user opened, stays
    // unlocked.
    EXPECT_EQ(Names(QV_TemplateMgr::eGeneralTemplates),
              (std::vector<std::string>{"Local", "Global", "Basics (locked)", "Walks"}));
    EXPECT_EQ(Names(QV_TemplateMgr::eHiddenTemplates), std::vector<std::string>{"H (locked)"});
    EXPECT_EQ(Names(QV_TemplateMgr::eSoundTemplates), std::vector<std::string>{"S (locked)"});
    EXPECT_EQ(Names(QV_TemplateMgr::eAdvancedMotionTemplates), std::vector<std::string>{"A (locked)"});
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].title, "Error");
    EXPECT_EQ(boxes.shown[0].text, "Cannot open library.\n[E1039]");

    // With core bool 51 off the remembered ones are not among them.
    templates->Clear();
    UT_CoreConfig::_boolConfigs[UT_ConfigCore::eStoreLockedTemplatePaths] = false;
    std::map<QV_TemplateMgr::CatalogRootType, std::list<UT_String>> lists;
    templates->BuildCatalogList(lists);
    // Erased straight after the call, so the setting does not carry over into later tests.
    UT_CoreConfig::_boolConfigs.erase(UT_ConfigCore::eStoreLockedTemplatePaths);
    EXPECT_EQ(lists.count(QV_TemplateMgr::eUserTemplates), 0u);
    // Both Bad and Basics are counted: the list holds the files as the resources name them,
    // whether or not they can be opened.
    EXPECT_EQ(lists[QV_TemplateMgr::eGeneralTemplates].size(), 2u);
}

TEST_F(TemplateMgrPreferencesTest, a_library_in_the_programs_own_template_folder_is_always_locked)
{
    resources.templatePath = UT_String(temp.file("Program/Templates/"));
    // Lies directly in the template folder, not in a subfolder of its own as Basics/Basics.qvc
    // does. The setting below is on just while this library is opened.
    const QString own = Library("Program/Templates/Own.qvc", "Own");
    UT_CoreConfig::_boolConfigs[UT_ConfigCore::eGlobalRootFolderLevel] = true;
    QV_CatalogRootNode* root =
        templates->OpenGlobalRootNode(PL_FileSpec(UT_String(own)), false, QV_TemplateMgr::eGeneralTemplates);
    UT_CoreConfig::_boolConfigs.erase(UT_ConfigCore::eGlobalRootFolderLevel);
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(root->IsLocked());
    const QString mine = Library("Mine/Walks.qvc", "Walks");
    // Same arguments as for Own apart from the path, which lies outside the program's folder, and
    // this one stays unlocked.
    root = templates->OpenGlobalRootNode(PL_FileSpec(UT_String(mine)), false, QV_TemplateMgr::eGeneralTemplates);
    ASSERT_NE(root, nullptr);
    EXPECT_FALSE(root->IsLocked());
}
