/*
 * Exercises the disk cache and the in-memory reference cache with fake objects that log the calls
 * made on them. The fixture points the single disk cache at a temporary folder and replaces its
 * clock and its check for another running copy by callbacks that read fixture members, so a test
 * steers both by assigning `now` and `otherInstance`. Its tests compare the objects' logs, the
 * paths the cache reports and the files on disk. The tests of the memory cache need no fixture:
 * each that needs a manager builds its own and watches how many references to an object are alive.
 */
#include "FakeCacheable.h"

#include "Service/Persistence/DB_Exception.h"
#include "Service/Persistence/UT_Cache.h"
#include "Service/Persistence/UT_SimpleCacheMgr.h"
#include "TestSupport/CvnTestTemp.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// Gives a text of its own for a file that cannot be opened, so that a missing file is not taken
// for an empty one.
std::string Content(const UT_String& path)
{
    QFile f(path.ToQString());
    if (!f.open(QIODevice::ReadOnly))
        return "(missing)";
    return f.readAll().toStdString();
}

class CacheTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The folder and both callbacks are in place before the cache is first asked for, so it
        // never works with the real folder or clock here.
        UT_Cache::SetGeneralCacheFolderForTesting(UT_String(temp.path()) + "/cache/");
        UT_Cache::SetOtherInstanceCheckForTesting([this] { return otherInstance; });
        UT_Cache::SetClockForTesting([this] { return now; });
        cache = UT_Cache::Instance();
    }
    void TearDown() override
    {
        if (UT_Cache::_instance)
            UT_Cache::_instance->OnAppClosing();
        // No event loop runs in a test, so objects waiting for deleteLater are destroyed by
        // sending their events by hand. Without this the instance could outlive the test and the
        // next one would start with its records.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(UT_Cache::_instance, nullptr);
        UT_Cache::SetGeneralCacheFolderForTesting(UT_String());
        // Both callbacks capture the fixture and must be gone before it is destroyed.
        UT_Cache::SetOtherInstanceCheckForTesting({});
        UT_Cache::SetClockForTesting({});
    }

    CvnTestTemp temp;
    bool otherInstance = false;
    // The cache's clock, on the same scale as an object's `changedAt`: which of the two is later
    // decides whether a file is written again.
    std::int64_t now = 1000;
    UT_Cache* cache = nullptr;
};

} // namespace

TEST_F(CacheTest, names_cache_files_in_a_private_folder_of_this_process)
{
    const UT_String name = cache->GetNextCacheFileName();
    EXPECT_EQ(name.substr(0, cache->GetPrivateCacheFolder().size()), cache->GetPrivateCacheFolder());
    EXPECT_EQ(name.substr(name.size() - 3), UT_String(".cc"));
    EXPECT_EQ(cache->GetPrivateCacheFolder(), cache->GetGeneralCacheFolder() + cache->GetInstanceId() + "/");
    EXPECT_TRUE(QFileInfo(cache->GetPrivateCacheFolder().ToQString()).isDir());
    // Other users of the machine may neither read nor write the folder.
    EXPECT_EQ(QFileInfo(cache->GetPrivateCacheFolder().ToQString()).permissions()
                  & (QFile::ReadOther | QFile::WriteOther),
              0);
    EXPECT_NE(cache->GetNextCacheFileName(), name);
}

TEST_F(CacheTest, writes_once_while_the_object_does_not_change)
{
    FakeCacheable object(1);
    // The change at 900 lies before the clock's 1000, so the file of the first store is still
    // current and the second store only frees the object.
    object.changedAt = 900;
    cache->StoreInCache(&object);
    cache->StoreInCache(&object);
    ASSERT_EQ(object.log.size(), 2u);
    // Only the start is compared, because the path that follows differs from run to run.
    EXPECT_EQ(object.log[0].rfind("store ", 0), 0u);
    EXPECT_EQ(object.log[1], "free");
    EXPECT_TRUE(cache->CachedFileExists(&object));
    EXPECT_EQ(cache->FindRecord(1)->storeToken, 7u);
}

TEST_F(CacheTest, rewrites_after_a_change_including_one_in_the_same_second)
{
    FakeCacheable object(1);
    // Change and write both fall on 1000, and equal times cannot tell which came first, so the
    // cache must take the file as outdated. The third store has a plain case: a change at 1003
    // after a write at 1000.
    object.changedAt = 1000;
    cache->StoreInCache(&object);
    const UT_String first = cache->GetCachedFilePath(&object);
    object.changedAt = 1000; // changed again within the second it was written
    cache->StoreInCache(&object);
    now = 1005;
    object.changedAt = 1003;
    cache->StoreInCache(&object);
    ASSERT_EQ(object.log.size(), 3u);
    // A rewrite goes to the path of the first write, not to a new file.
    EXPECT_EQ(object.log[2], "store " + first.utf8());
    EXPECT_EQ(cache->FindRecord(1)->storedAt, 1005);
}

TEST_F(CacheTest, writes_unsaved_changes_to_the_temporary_file_not_the_saved_project_file)
{
    FakeCacheable object(1);
    const UT_String projectFile = UT_String(temp.file("Walk.qvpd/Scene-001/img.png"));
    QDir().mkpath(temp.file("Walk.qvpd/Scene-001"));
    object.data = "saved";
    object.Write(projectFile);
    cache->SetPathForCacheObject(&object, projectFile, false);
    const UT_String temporary = cache->GetTemporaryFilePath(&object);
    ASSERT_FALSE(temporary.empty());
    EXPECT_NE(temporary, projectFile);

    object.data = "unsaved edit";
    object.changedAt = 2000;
    now = 2001;
    // The change at 2000 makes the project file outdated. The store must write to the temporary
    // file and turn the cached path to it, while the project path stays, so the saved project
    // keeps its content.
    cache->StoreInCache(&object);
    EXPECT_EQ(Content(projectFile), "saved");
    EXPECT_EQ(Content(temporary), "unsaved edit");
    EXPECT_EQ(cache->GetCachedFilePath(&object), temporary);
    EXPECT_EQ(cache->GetProjectFilePath(&object), projectFile);
}

TEST_F(CacheTest, a_renamed_project_folder_keeps_its_files_found)
{
    FakeCacheable object(1);
    QDir().mkpath(temp.file(".Walk.saving.qvpd/Scene-001"));
    const UT_String staged = UT_String(temp.file(".Walk.saving.qvpd/Scene-001/img.png"));
    object.Write(staged);
    cache->SetPathForCacheObject(&object, staged, false);
    const UT_String temporary = cache->GetTemporaryFilePath(&object);
    // The folder is renamed on disk here, not by the cache. Until FolderMoved names this very
    // folder, the cache goes on reporting the staged path.
    ASSERT_TRUE(QDir().rename(temp.file(".Walk.saving.qvpd"), temp.file("Walk.qvpd")));
    // A folder whose name only begins like the moved one stays as it is.
    cache->FolderMoved(UT_String(temp.file(".Walk.saving.qv")), UT_String(temp.file("Other")));
    EXPECT_EQ(cache->GetProjectFilePath(&object), staged);
    cache->FolderMoved(UT_String(temp.file(".Walk.saving.qvpd")), UT_String(temp.file("Walk.qvpd")));
    const UT_String moved = UT_String(temp.file("Walk.qvpd/Scene-001/img.png"));
    EXPECT_EQ(cache->GetProjectFilePath(&object), moved);
    EXPECT_EQ(cache->GetCachedFilePath(&object), moved);
    // The temporary file lies outside the renamed folder, so its path must not change.
    EXPECT_EQ(cache->GetTemporaryFilePath(&object), temporary);
}

TEST_F(CacheTest, the_temporary_path_of_a_new_object_is_stable)
{
    FakeCacheable object(5);
    const UT_String path = cache->GetTemporaryFilePath(&object);
    EXPECT_EQ(cache->GetTemporaryFilePath(&object), path);
    // Asking for the temporary path settles a name but writes nothing, so there is no cached file
    // yet and the cached path is empty.
    EXPECT_FALSE(cache->CachedFileExists(&object));
    EXPECT_EQ(cache->GetCachedFilePath(&object), UT_String());
}

TEST_F(CacheTest, loads_from_the_recorded_path_with_its_token)
{
    FakeCacheable object(3);
    cache->StoreInCache(&object);
    cache->LoadFromCache(&object);
    // The load receives the path and the token, 7, that were recorded when the object was stored.
    EXPECT_EQ(object.log.back(), "load " + cache->GetCachedFilePath(&object).utf8() + " 7");
    FakeCacheable unknown(4);
    // Without a record the cache returns without calling the object at all.
    cache->LoadFromCache(&unknown);
    EXPECT_TRUE(unknown.log.empty());
}

TEST_F(CacheTest, writes_without_freeing_only_when_the_cached_file_is_missing)
{
    FakeCacheable object(3);
    cache->WriteFileInCacheWithoutFreeing(&object, false);
    // The file from the first call is still there, so this call writes nothing and the log stays
    // at one entry.
    cache->WriteFileInCacheWithoutFreeing(&object, false);
    ASSERT_EQ(object.log.size(), 1u);
    EXPECT_EQ(object.log[0].rfind("write ", 0), 0u);
    EXPECT_TRUE(object.inMemory);
    // Deleting the file behind the cache's back leaves its record in place: the next call must
    // look at the disk, not only at the record, to know it has to write again.
    QFile::remove(cache->FindRecord(3)->cachedPath.ToQString());
    cache->WriteFileInCacheWithoutFreeing(&object, false);
    EXPECT_EQ(object.log.size(), 2u);
}

TEST_F(CacheTest, appends_single_file_objects_to_one_shared_file_per_kind)
{
    FakeCacheable a(1), b(2);
    // With true the object goes into the shared file of its kind, as it does through the direct
    // call on the next line, so both objects report one path.
    cache->WriteFileInCacheWithoutFreeing(&a, true);
    cache->WriteUsingSingleFileInCacheWithoutFreeing(&b);
    ASSERT_TRUE(a.IsUsingSingleFile());
    const UT_String shared = cache->GetCachedFilePath(&a);
    EXPECT_EQ(shared.substr(shared.size() - 4), UT_String(".rdc"));
    EXPECT_EQ(cache->GetCachedFilePath(&b), shared);
    // The data is already in the shared file, so storing has nothing to write and only frees.
    cache->StoreInCache(&a);
    EXPECT_EQ(a.log.back(), "free");
    cache->LoadFromCache(&b);
    EXPECT_EQ(b.log.back(), "load single");
    // An object in a shared file has no temporary file of its own, and the path comes back empty.
    EXPECT_EQ(cache->GetTemporaryFilePath(&a), UT_String());
    // Removes the file for the whole kind, so every object in it loses its cached data.
    cache->RemoveSingleFile(a.kind);
    EXPECT_FALSE(QFileInfo::exists(shared.ToQString()));
    EXPECT_FALSE(cache->CachedFileExists(&a));
}

TEST_F(CacheTest, a_shared_file_that_cannot_be_opened_raises_its_coded_message)
{
    // No folder can be made under /proc, so opening the shared file fails. The cache already
    // exists here and must pick up the new folder when it writes.
    UT_Cache::SetGeneralCacheFolderForTesting(UT_String("/proc/no-such-place/"));
    FakeCacheable a(1);
    EXPECT_THROW(cache->WriteUsingSingleFileInCacheWithoutFreeing(&a), DB_Exception);
}

TEST_F(CacheTest, keeps_a_destroyed_objects_paths_until_asked_to_forget)
{
    FakeCacheable object(9);
    cache->StoreInCache(&object);
    const UT_String cached = cache->GetCachedFilePath(&object);
    const UT_String temporary = cache->GetTemporaryFilePath(&object);
    cache->Removed(&object);
    EXPECT_EQ(object.log.back(), "removed " + cached.utf8());
    EXPECT_EQ(cache->FindRecord(9), nullptr);
    // The record is gone, so the temporary path is looked up by the cached path instead of by the
    // object. A path that was never kept, or was forgotten, comes back unchanged.
    EXPECT_EQ(cache->GetDeletedEntryTempPath(cached), temporary);
    EXPECT_EQ(cache->GetDeletedEntryTempPath(UT_String("/unknown")), UT_String("/unknown"));
    EXPECT_TRUE(cache->ClearDeletedEntryTempPath(cached));
    EXPECT_FALSE(cache->ClearDeletedEntryTempPath(cached));
    EXPECT_EQ(cache->GetDeletedEntryTempPath(cached), cached);
}

TEST_F(CacheTest, moves_or_copies_the_cached_file_to_its_destination)
{
    FakeCacheable object(4);
    cache->StoreInCache(&object);
    const UT_String temporary = cache->GetTemporaryFilePath(&object);
    const UT_String project = UT_String(temp.file("img.png"));
    // The destination decides: a file going into the project is copied, one going to the object's
    // temporary path is moved. Either way the destination becomes the cached path.
    EXPECT_TRUE(cache->MoveCacheObjectFile(&object, project));
    EXPECT_EQ(Content(project), "pixels");
    EXPECT_TRUE(QFileInfo::exists(temporary.ToQString())) << "copied, not moved, into the project";
    EXPECT_EQ(cache->GetCachedFilePath(&object), project);

    // Removed first, so that the temporary path is free for the file coming back.
    QFile::remove(temporary.ToQString());
    EXPECT_TRUE(cache->MoveCacheObjectFile(&object, temporary));
    EXPECT_FALSE(QFileInfo::exists(project.ToQString())) << "moved back to the temporary path";
    EXPECT_EQ(cache->GetCachedFilePath(&object), temporary);

    FakeCacheable unknown(5);
    EXPECT_FALSE(cache->MoveCacheObjectFile(&unknown, project));
}

TEST_F(CacheTest, closing_with_another_copy_running_removes_only_its_own_folder)
{
    FakeCacheable object(1);
    cache->StoreInCache(&object);
    const QString general = cache->GetGeneralCacheFolder().ToQString();
    // Stands for the private folder of another running copy, beside this one's.
    const QString other = general + "{someone-else}/";
    QDir().mkpath(other);
    otherInstance = true;
    cache->ClearCache();
    EXPECT_FALSE(QFileInfo::exists(cache->GetPrivateCacheFolder().ToQString()));
    EXPECT_TRUE(QFileInfo::exists(other));
    otherInstance = false;
    // With no other copy running the whole general folder goes, including the folder left by the
    // other one. The check is asked anew at each clearing, so the changed flag takes effect.
    cache->ClearCache();
    EXPECT_FALSE(QFileInfo::exists(general));
}

TEST(UT_SimpleCacheMgr, counts_costs_in_units_of_100000_bytes)
{
    // An object smaller than a unit still costs 1, whereas a budget loses its remainder: 150000
    // bytes give 1 unit, not 2.
    EXPECT_EQ(UT_SimpleCacheMgr::ObjectCost(50000), 1);
    EXPECT_EQ(UT_SimpleCacheMgr::ObjectCost(2500000), 25);
    EXPECT_EQ(UT_SimpleCacheMgr::BudgetCost(150000), 1);
    EXPECT_EQ(UT_SimpleCacheMgr::BudgetCost(30000000), 300);
}

TEST(UT_SimpleCacheMgr, a_tiny_total_budget_keeps_nothing)
{
    UT_SimpleCacheMgr manager;
    for (int kind : {1, 2, 3})
        manager.SetMaximumMemoryUsage(kind, 1000);
    // The total is 1 unit, which shared among three kinds leaves 0 for each, so even an object of
    // cost 1 is let go at once.
    manager.SetMaximumTotalMemoryUsage(150000);
    EXPECT_EQ(manager.GetMaxCost(1), 0);
    FakeCacheable object(1, 50000);
    manager.ReferenceIsUsed(1, &object);
    EXPECT_EQ(object.refsAlive, 0);
    EXPECT_FALSE(manager.Holds(1, 1));
}

TEST(UT_SimpleCacheMgr, keeps_the_most_recently_used_objects_within_the_budget)
{
    UT_SimpleCacheMgr manager;
    for (int kind : {1, 2, 3})
        manager.SetMaximumMemoryUsage(kind, 1000);
    // Gives 300 units, 100 for each of the three kinds, in place of the 1000 bytes set before. The
    // kinds are set up first so that the total has caches to be divided among.
    manager.SetMaximumTotalMemoryUsage(30000000);
    EXPECT_EQ(manager.GetMaxCost(2), 100);
    std::vector<std::unique_ptr<FakeCacheable>> objects;
    // Each object costs 25 units, so four fill the 100 and the fifth pushes out object 0, the
    // oldest.
    for (int i = 0; i < 5; ++i) {
        objects.push_back(std::make_unique<FakeCacheable>(i, 2500000));
        manager.ReferenceIsUsed(2, objects.back().get());
    }
    EXPECT_EQ(manager.Count(2), 4);
    EXPECT_FALSE(manager.Holds(2, 0));
    EXPECT_EQ(objects[0]->refsAlive, 0);

    manager.ReferenceIsUsed(2, objects[1].get()); // used again: now the newest
    EXPECT_EQ(objects[1]->refsAlive, 1) << "the old reference was replaced";
    // The order from oldest to newest is now 2, 3, 4, 1. Bringing back object 0 needs 25 units, so
    // object 2 goes and object 1, just used, stays.
    manager.ReferenceIsUsed(2, objects[0].get());
    EXPECT_TRUE(manager.Holds(2, 1));
    EXPECT_FALSE(manager.Holds(2, 2)) << "the least recently used went";

    // Takes only the id, with no kind, and must still drop the reference held for kind 2.
    manager.Removed(UT_Id::FromInt64(1));
    EXPECT_FALSE(manager.Holds(2, 1));
    EXPECT_EQ(objects[1]->refsAlive, 0);
    manager.ClearCache();
    EXPECT_EQ(manager.Count(2), 0);
    EXPECT_EQ(manager.GetMaxCost(2), 100) << "the caches and their budgets stay";
}

TEST(UT_SimpleCacheMgr, an_object_too_big_for_its_cache_is_not_kept)
{
    UT_SimpleCacheMgr manager;
    manager.SetMaximumMemoryUsage(1, 1000000);
    FakeCacheable big(1, 5000000);
    // The budget is 10 units and the object costs 50, so it could not fit even in an empty cache
    // and its reference is dropped at once.
    manager.ReferenceIsUsed(1, &big);
    EXPECT_EQ(big.refsAlive, 0);
    // A budget can be changed after the cache was used: 10000000 bytes make 100 units.
    manager.SetMaximumMemoryUsage(1, 10000000);
    EXPECT_EQ(manager.GetMaxCost(1), 100);
}
