/*
 * Drives CVN_RecentFileList over small files in a temporary folder and checks its order, its limit
 * of ten, its saved form and its menu. Entries come in through Add or ReadList, go out to the
 * preferences through WriteList, and reach the menu when it is about to show. A saved value is the
 * UTF-8 path followed by one mark, 0 for a local file and 1 for a cloud document, under the keys
 * File0 to File9. Preference folders, HOME and the configurations are process-wide, so the fixture
 * sets them before the list is built and takes the list down before them.
 */
#include "GUI/Application/RecentFiles/CVN_RecentFileList.h"
#include "GUI/Application/CVNCoreConfig.h"
#include "GUI/Application/CVNGUIConfig.h"
#include "GUI/Application/CVNStartup.h"

#include "GUI/Resources/PR_Preferences.h"
#include "Platform/Preferences/PLPR_Store.h"
#include "Service/UtilitiesSrv/UT_ConfigStrings.h"
#include "TestSupport/CvnTestTemp.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

namespace {

class RecentFilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Every preference write is synchronised to disk; in memory that costs nothing.
        const QString stores = m_memory.isValid() ? m_memory.path() : m_tmp.path();
        // The stores are redirected before anything below can touch the preferences, so the user's
        // own are neither read nor changed.
        PLPR_Store::SetFoldersForTesting((stores + "/user").toStdString(), (stores + "/system").toStdString());
        // The preferences make the Documents folder in the home folder.
        if (const char* home = std::getenv("HOME"))
            m_home = home;
        setenv("HOME", m_tmp.file("home").toLocal8Bit().constData(), 1);
        CVNInstallConfigurations();
        // Drops an instance that may be left from before, so that the next GetInstance works with
        // the folders and HOME set above.
        PR_Preferences::DeleteInstance();
        list = std::make_unique<CVN_RecentFileList>(kSection, UT_String("File%d"), 10, nullptr);
    }
    void TearDown() override
    {
        // The list goes first, while the preferences and configurations it was built on still
        // exist.
        list.reset();
        PR_Preferences::DeleteInstance();
        UT_Config<UT_ConfigCore>::Reset();
        UT_Config<GUT_ConfigGUI>::Reset();
        UT_Config<UT_ConfigStrings>::Reset();
        PLPR_Store::SetFoldersForTesting("", "");
        if (m_home)
            setenv("HOME", m_home->c_str(), 1);
    }
    // A project file "<name>/<name>.qvp". Projects lie two folders deep, so
    // that looking for a vanished one by its inode never leaves this test's folder.
    PL_FileSpec project(const QString& name)
    {
        // Calling this again with the same name gives an equal PL_FileSpec and creates the file
        // again if it was removed, so the tests also use it to look entries up.
        const QString path = m_tmp.file(kShelf + name + "/" + name + ".qvp");
        QDir().mkpath(m_tmp.file(kShelf + name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        return PL_FileSpec(UT_String(path));
    }
    std::vector<UT_String> names() const
    {
        std::vector<UT_String> out;
        for (unsigned long i = 0; i < list->GetSize(); ++i)
            out.push_back(list->GetFileSpec(i).GetName(false));
        return out;
    }
    // Returns the raw saved bytes, path and mark together. A key that is not there reads as an
    // empty string.
    std::string stored(int index) const
    {
        return PR_Preferences::GetInstance()->LoadUserBinaryPref(kSection, UT_String("File" + std::to_string(index)));
    }
    // Flattens a menu into strings so that one comparison covers order, separators and enabled
    // state: a separator becomes "--" and a disabled action gets " (off)" at its end.
    static QStringList labels(const QMenu& menu)
    {
        QStringList out;
        for (QAction* a : menu.actions())
            out << (a->isSeparator() ? QStringLiteral("--") : a->text() + (a->isEnabled() ? "" : " (off)"));
        return out;
    }

    const UT_String kSection = UT_String("Recent Files List");
    const QString kShelf = QStringLiteral("library/shelf/");
    CvnTestTemp m_tmp;
    // Invalid where /dev/shm cannot be written; SetUp then keeps the stores in m_tmp, which is
    // slower but gives the same results.
    QTemporaryDir m_memory{QStringLiteral("/dev/shm/cvn-prefs-XXXXXX")};
    std::unique_ptr<CVN_RecentFileList> list;
    std::optional<std::string> m_home;
};

} // namespace

// Adding P0 to P10 to a list of ten leaves P10 in front, P1 last and P0 gone. Adding P5 again
// moves it to index 0 and pushes P10 to 1, with the size still 10.
TEST_F(RecentFilesTest, an_eleventh_file_drops_the_oldest_and_a_listed_one_moves_to_the_front)
{
    for (int i = 0; i < 11; ++i)
        list->Add(project(QString("P%1").arg(i)), false);
    EXPECT_EQ(list->GetSize(), 10u);
    EXPECT_EQ(names().front(), UT_String("P10"));
    EXPECT_EQ(names().back(), UT_String("P1"));
    EXPECT_EQ(list->GetFileSpecIndex(project("P0")), -1);

    list->Add(project("P5"), false);
    EXPECT_EQ(list->GetSize(), 10u);
    EXPECT_EQ(names().front(), UT_String("P5"));
    EXPECT_EQ(list->GetFileSpecIndex(project("P5")), 0);
    EXPECT_EQ(list->GetFileSpecIndex(project("P10")), 1);
}

// Walk stands between Third and Other when its staging copy is added as a cloud document. The
// match is by name: the entry moves to the front and is marked as cloud, but keeps its own path,
// so the size stays 3.
TEST_F(RecentFilesTest, a_cloud_document_keeps_the_local_path_of_a_listed_entry_with_its_name)
{
    const PL_FileSpec local = project("Walk");
    list->Add(project("Other"), false);
    list->Add(local, false);
    list->Add(project("Third"), false);
    // The staging copy of the same document lies elsewhere, under the same name.
    QDir().mkpath(m_tmp.file("library/staging/Walk"));
    const PL_FileSpec staged(UT_String(m_tmp.file("library/staging/Walk/Walk.qvp")));
    // Opening for writing creates an empty file, and the temporary QFile closes it at the end of
    // the statement.
    QFile(staged.GetFilePath().ToQString()).open(QIODevice::WriteOnly);
    list->Add(staged, true);
    EXPECT_EQ(list->GetSize(), 3u);
    EXPECT_EQ(list->GetFileSpec(0), local);
    EXPECT_TRUE(list->IsOnCloud(0));
    EXPECT_EQ(names(), (std::vector<UT_String>{UT_String("Walk"), UT_String("Third"), UT_String("Other")}));
}

// The list is full and holds no entry called Cloud, so there is no local path to keep: the new
// document must stand in front under its own path while an old entry makes room.
TEST_F(RecentFilesTest, a_full_list_adding_an_unlisted_cloud_document_keeps_the_document)
{
    for (int i = 0; i < 10; ++i)
        list->Add(project(QString("P%1").arg(i)), false);
    const PL_FileSpec cloud = project("Cloud");
    list->Add(cloud, true);
    EXPECT_EQ(list->GetSize(), 10u);
    EXPECT_EQ(list->GetFileSpec(0), cloud);
    EXPECT_TRUE(list->IsOnCloud(0));
}

TEST_F(RecentFilesTest, write_list_removes_every_old_key_first_and_paths_are_utf8)
{
    PR_Preferences* prefs = PR_Preferences::GetInstance();
    // All ten keys are filled although only three entries will be written, so that a key WriteList
    // fails to remove shows up. File3, for example, starts as "/old30".
    for (int i = 0; i < 10; ++i)
        prefs->StoreUserBinaryPref(kSection, UT_String("File" + std::to_string(i)), "/old" + std::to_string(i) + "0");
    const PL_FileSpec greek = project(QString::fromUtf8("Περίπατος"));
    list->Add(project("B"), false);
    list->Add(greek, false);
    list->Add(project("A"), false);
    list->WriteList();
    EXPECT_EQ(stored(0), m_tmp.file(kShelf + "A/A.qvp").toStdString() + "0");
    EXPECT_EQ(stored(1), greek.GetFilePath().utf8() + "0");
    EXPECT_EQ(stored(2), m_tmp.file(kShelf + "B/B.qvp").toStdString() + "0");
    for (int i = 3; i < 10; ++i)
        EXPECT_EQ(stored(i), "") << "File" << i;

    // A second list on the same section has only the saved keys to go by, which shows that the
    // Greek path survives the round trip.
    CVN_RecentFileList again(kSection, UT_String("File%d"), 10, nullptr);
    again.ReadList();
    ASSERT_EQ(again.GetSize(), 3u);
    EXPECT_EQ(again.GetFileSpec(1), greek);
}

TEST_F(RecentFilesTest, read_list_drops_vanished_files_unknown_marks_and_unusable_cloud_documents)
{
    PR_Preferences* prefs = PR_Preferences::GetInstance();
    const std::string a = project("A").GetFilePath().utf8();
    prefs->StoreUserBinaryPref(kSection, UT_String("File0"), a + "0");
    prefs->StoreUserBinaryPref(kSection, UT_String("File1"), m_tmp.file(kShelf + "Gone/Gone.qvp").toStdString() + "0");
    prefs->StoreUserBinaryPref(kSection, UT_String("File2"), project("C").GetFilePath().utf8() + "1");
    prefs->StoreUserBinaryPref(kSection, UT_String("File3"), project("D").GetFilePath().utf8() + "2");
    // File4 is left out on purpose: a gap in the numbering must not end the reading, so F is still
    // found. File6 below holds a mark without a path and is dropped.
    prefs->StoreUserBinaryPref(kSection, UT_String("File5"), project("F").GetFilePath().utf8() + "0");
    prefs->StoreUserBinaryPref(kSection, UT_String("File6"), "0");
    // This entry is only in memory; ReadList replaces the contents and does not add to them, so it
    // must be gone afterwards.
    list->Add(project("Stale"), false);
    // No tablet container: the cloud cannot be used.
    setenv("CVN_CLOUD_MOBILE_FOLDER", "", 1);
    list->ReadList();
    EXPECT_EQ(names(), (std::vector<UT_String>{UT_String("A"), UT_String("F")}));
    EXPECT_FALSE(list->IsOnCloud(0));
    // Both containers there: the cloud document stays, marked.
    setenv("CVN_CLOUD_DESKTOP_FOLDER", m_tmp.file("cloud/Mac").toLocal8Bit().constData(), 1);
    setenv("CVN_CLOUD_MOBILE_FOLDER", m_tmp.file("cloud/Mobile").toLocal8Bit().constData(), 1);
    // C comes back here, so the first reading left its saved key alone when it dropped the entry.
    list->ReadList();
    // The environment is shared with later tests, so both variables are removed as soon as the
    // reading is done.
    unsetenv("CVN_CLOUD_DESKTOP_FOLDER");
    unsetenv("CVN_CLOUD_MOBILE_FOLDER");
    EXPECT_EQ(names(), (std::vector<UT_String>{UT_String("A"), UT_String("C"), UT_String("F")}));
    EXPECT_TRUE(list->IsOnCloud(1));
}

TEST_F(RecentFilesTest, the_menu_names_projects_by_folder_drops_vanished_files_and_clears)
{
    QMenu menu;
    list->ConnectToMenu(&menu);
    // The list fills the menu on this signal, so emitting it stands in for opening the menu.
    emit menu.aboutToShow();
    EXPECT_EQ(labels(menu), (QStringList{"&Clear Menu (off)"}));

    list->Add(project("Walk"), false);
    QDir().mkpath(m_tmp.file("Comics"));
    QFile(m_tmp.file("Comics/strip.plx2")).open(QIODevice::WriteOnly);
    list->Add(PL_FileSpec(UT_String(m_tmp.file("Comics/strip.plx2"))), false);
    list->Add(project("Run"), false);
    // Run is the newest entry. With its folder gone, showing the menu drops it from the list as
    // well as from the menu, and the size falls from 3 to 2.
    QDir(m_tmp.file(kShelf + "Run")).removeRecursively();
    emit menu.aboutToShow();
    EXPECT_EQ(labels(menu), (QStringList{"strip", "Walk", "--", "&Clear Menu"}));
    EXPECT_EQ(list->GetSize(), 2u);

    std::vector<int> selected;
    QObject::connect(list.get(), &CVN_RecentFileList::FileSelected, [&](int index) { selected.push_back(index); });
    // FileSelected carries the list index, which equals the action's position: strip is 0 and Walk
    // is 1.
    menu.actions().at(1)->trigger();
    EXPECT_EQ(selected, std::vector<int>{1});

    // The last action clears the list without emitting FileSelected, so selected still holds one
    // index.
    menu.actions().last()->trigger();
    EXPECT_EQ(list->GetSize(), 0u);
    EXPECT_EQ(selected, std::vector<int>{1});
    list->WriteList();
    EXPECT_EQ(stored(0), "");
}

// The list has an entry when the menu is about to show and loses it while the menu is filled. The
// separator therefore stays, unlike in a list that was empty from the start, which shows the clear
// action alone.
TEST_F(RecentFilesTest, a_list_whose_files_all_vanished_keeps_the_separator_and_a_disabled_clear)
{
    QMenu menu;
    list->ConnectToMenu(&menu);
    list->Add(project("Gone"), false);
    QDir(m_tmp.file(kShelf + "Gone")).removeRecursively();
    emit menu.aboutToShow();
    EXPECT_EQ(labels(menu), (QStringList{"--", "&Clear Menu (off)"}));
    EXPECT_EQ(list->GetSize(), 0u);
}

TEST_F(RecentFilesTest, a_rebuilt_list_brings_back_entries_cleared_but_not_written)
{
    list->Add(project("Walk"), false);
    list->WriteList();
    // The index just past the last file means clear: with one entry, 0 is Walk and 1 clears. Only
    // memory is emptied, so the saved key brings Walk back.
    list->OnActivated(int(list->GetSize()));
    EXPECT_EQ(list->GetSize(), 0u);
    CVN_RecentFileList rebuilt(kSection, UT_String("File%d"), 10, nullptr);
    rebuilt.ReadList();
    EXPECT_EQ(rebuilt.GetSize(), 1u);
    EXPECT_EQ(rebuilt.objectName(), QStringLiteral("Recent File List"));
}

// The list must drop its pointer when the menu is deleted, or PopulateMenu would reach freed
// memory. A second menu can then be connected and holds just the clear action.
TEST_F(RecentFilesTest, a_destroyed_menu_is_forgotten)
{
    auto menu = std::make_unique<QMenu>();
    list->ConnectToMenu(menu.get());
    menu.reset();
    list->PopulateMenu();
    QMenu second;
    list->ConnectToMenu(&second);
    emit second.aboutToShow();
    EXPECT_EQ(second.actions().size(), 1);
}
