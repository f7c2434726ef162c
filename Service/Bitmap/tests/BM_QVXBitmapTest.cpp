#include "Service/Bitmap/BM_QVXBitmap.h"

#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_MemFile.h"
#include "TestSupport/Persistence/CvnTestBytes.h"
#include "TestSupport/CvnTestTemp.h"

#include <QFile>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

TEST(BM_QVXBitmap, is_stored_as_id_401_a_false_flag_and_two_paths_and_recorded_in_the_store)
{
    BM_QVXBitmap bitmap;
    bitmap.SetPaths(UT_String("/c"), UT_String("/f"));
    DB_MemFile mem;
    CPersistentStore store(&mem, true);
    store.StoreObject(&bitmap);
    const std::vector<unsigned char> expected = {0x91, 0x01, 0, 2, 0, 0, 0, '/', 0, 'c', 0, 2, 0, 0, 0, '/', 0, 'f', 0};
    EXPECT_EQ(std::vector<unsigned char>(mem.GetBuffer(), mem.GetBuffer() + mem.GetLength()), expected);
    EXPECT_EQ(store.BitmapReferences().at(UT_String("/c")), UT_String("/f"));
}

TEST(BM_QVXBitmap, warns_once_per_pass_about_missing_image_files)
{
    BM_QVXBitmap a, b;
    a.SetPaths(UT_String("/nowhere/a.cc"), UT_String("/nowhere/a.png"));
    b.SetPaths(UT_String("/nowhere/b.cc"), UT_String("/nowhere/b.png"));
    DB_MemFile mem;
    CPersistentStore out(&mem, true);
    out.StoreObject(&a);
    out.StoreObject(&b);
    CPersistentStore in(&mem, true);
    std::unique_ptr<CPersistentObjBase> first(in.LoadDynamic());
    std::unique_ptr<CPersistentObjBase> second(in.LoadDynamic());
    ASSERT_EQ(in.LoadWarnings().size(), 1u);
    EXPECT_EQ(*in.LoadWarnings().begin(), UT_String("Bitmap image file was not found.\n[E1009]"));
}

TEST(BM_QVXBitmap, looks_for_its_cache_file_in_the_override_folder)
{
    CvnTestTemp temp;
    QFile file(temp.file("a.cc"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    BM_QVXBitmap bitmap;
    bitmap.SetPaths(UT_String("/elsewhere/a.cc"), UT_String("/nowhere/a.png"));
    DB_MemFile mem;
    CPersistentStore out(&mem, true);
    out.StoreObject(&bitmap);
    CPersistentStore::_bitmapLocationOverride = UT_String(temp.path());
    CPersistentStore in(&mem, true);
    std::unique_ptr<CPersistentObjBase> read(in.LoadDynamic());
    CPersistentStore::_bitmapLocationOverride.clear();
    auto* back = dynamic_cast<BM_QVXBitmap*>(read.get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetCachePath(), UT_String(temp.file("a.cc")));
    EXPECT_TRUE(in.LoadWarnings().empty());
}

TEST(BM_QVXBitmap, a_short_stream_or_a_path_longer_than_the_stream_is_refused_and_keeps_the_paths)
{
    BM_QVXBitmap stored;
    stored.SetPaths(UT_String("/cache/a.cc"), UT_String("/files/a.png"));
    DB_MemFile mem;
    CPersistentStore out(&mem, true);
    out.StoreObject(&stored);

    BM_QVXBitmap target;
    target.SetPaths(UT_String("/kept.cc"), UT_String("/kept.png"));
    const auto read = [&](CPersistentStore& store) { store.LoadObject(&target); };
    EXPECT_EQ(TruncationsAccepted(BytesOf(mem), read), std::vector<std::size_t>{});

    // The id, the flag, then a cache path that claims a billion units.
    Bytes lying = {0x91, 0x01, 0};
    appendLE(lying, 1u << 30, 4);
    appendString(lying, u"x");
    DB_MemFile bad;
    Append(bad, lying);
    CPersistentStore in(&bad, false);
    EXPECT_EQ(MessageOf([&] { read(in); }), "Error Reading - Truncated file.\n[E1017]");
    EXPECT_EQ(target.GetCachePath(), UT_String("/kept.cc"));
    EXPECT_EQ(target.GetFilePath(), UT_String("/kept.png"));
}
