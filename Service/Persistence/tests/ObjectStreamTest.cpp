#include "PersistenceTestSupport.h"

#include "Service/Persistence/CTypeInfoRepository.h"
#include "Service/Persistence/DB_CopyObject.h"
#include "Service/Persistence/DB_Exception.h"
#include "Service/UtilitiesSrv/UT_SharedPtr.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

Bytes Written(const std::function<void(CPersistentStore&)>& write, int version = 76)
{
    DB_MemFile mem;
    CPersistentStore store(&mem, true);
    store.SetFileVersion(version);
    write(store);
    return BytesOf(mem);
}

struct Reader
{
    DB_MemFile mem;
    CPersistentStore store{&mem, true};
    Reader(const Bytes& bytes, int version = 76)
    {
        Append(mem, bytes);
        store.SetFileVersion(version);
    }
};

} // namespace

TEST(CPersistentStore, writes_primitives_little_endian_without_padding)
{
    const Bytes bytes = Written([](CPersistentStore& s) {
        s << char('A') << true << static_cast<short>(-2) << static_cast<unsigned short>(0xBEEF) << -3
          << static_cast<long>(0x01020304) << static_cast<unsigned long>(0xFFFFFFFFul) << -1LL << 1.0f << 2.0;
    });
    const Bytes expected = {0x41, 0x01, 0xFE, 0xFF, 0xEF, 0xBE, 0xFD, 0xFF, 0xFF, 0xFF, 0x04, 0x03, 0x02,
                            0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                            0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x40};
    EXPECT_EQ(bytes, expected);

    Reader r(bytes);
    char c;
    bool b;
    short sh;
    unsigned short us;
    int i;
    long l;
    unsigned long ul;
    long long ll;
    float f;
    double d;
    r.store >> c >> b >> sh >> us >> i >> l >> ul >> ll >> f >> d;
    EXPECT_EQ(c, 'A');
    EXPECT_TRUE(b);
    EXPECT_EQ(sh, -2);
    EXPECT_EQ(us, 0xBEEF);
    EXPECT_EQ(i, -3);
    EXPECT_EQ(l, 0x01020304);
    EXPECT_EQ(ul, 0xFFFFFFFFul);
    EXPECT_EQ(ll, -1);
    EXPECT_EQ(f, 1.0f);
    EXPECT_EQ(d, 2.0);
    EXPECT_TRUE(r.mem.IsEOF());
}

TEST(CPersistentStore, reads_any_non_zero_byte_as_true)
{
    Reader r({2, 0});
    bool a = false, b = true;
    r.store >> a >> b;
    EXPECT_TRUE(a);
    EXPECT_FALSE(b);
}

TEST(CPersistentStore, writes_a_string_as_a_unit_count_and_utf16_units)
{
    EXPECT_EQ(Written([](CPersistentStore& s) { s << UT_String(u"A\u00E9"); }),
              (Bytes{0x02, 0, 0, 0, 0x41, 0x00, 0xE9, 0x00}));
    EXPECT_EQ(Written([](CPersistentStore& s) { s << UT_String(); }), (Bytes{0, 0, 0, 0}));
}

TEST(CPersistentStore, reads_strings_as_their_file_version_says)
{
    struct Row
    {
        const char* name;
        int version;
        Bytes bytes;
        std::u16string expected;
    };
    const Row rows[] = {
        {"version 41 counts UTF-16 units", 41, {2, 0, 0, 0, 0x41, 0, 0xE9, 0}, u"A\u00E9"},
        {"version 31 reads 8-bit text as UTF-8", 31, {3, 0, 0, 0, 0x41, 0xC3, 0xA9}, u"A\u00E9"},
        {"version 30 reads 8-bit text as Mac OS Roman", 30, {3, 0, 0, 0, 0x41, 0xC3, 0xA9}, u"A\u221A\u00A9"},
        {"version 40 stops at a zero byte", 40, {3, 0, 0, 0, 0x41, 0x00, 0x42}, u"A"},
        {"empty string reads nothing more", 76, {0, 0, 0, 0, 0x41}, u""},
    };
    for (const Row& row : rows) {
        Reader r(row.bytes, row.version);
        UT_String s("old");
        r.store >> s;
        EXPECT_EQ(s, UT_String(row.expected)) << row.name;
    }
    Reader r({0, 0, 0, 0, 0x41});
    UT_String s("old");
    r.store >> s;
    EXPECT_EQ(r.mem.GetPos(), 4u);
}

TEST(CPersistentStore, writes_std_strings_with_a_byte_count_and_keeps_text_on_empty_read)
{
    EXPECT_EQ(Written([](CPersistentStore& s) { s << std::string("ab"); }), (Bytes{2, 0, 0, 0, 'a', 'b'}));
    Reader r({0, 0, 0, 0, 1, 0, 0, 0, 'z'});
    std::string text = "kept";
    r.store >> text;
    EXPECT_EQ(text, "kept");
    r.store >> text;
    EXPECT_EQ(text, "z");
}

TEST(CPersistentStore, refuses_string_counts_beyond_the_data_before_allocating)
{
    struct Row
    {
        const char* name;
        Bytes bytes;
        bool utf16;
    };
    const Row rows[] = {
        {"huge UTF-16 count", {0xFF, 0xFF, 0xFF, 0x7F, 'a', 0}, true},
        {"negative UTF-16 count", {0xFE, 0xFF, 0xFF, 0xFF}, true},
        {"count one unit too many", {2, 0, 0, 0, 'a', 0}, true},
        {"huge byte count", {0xFF, 0xFF, 0xFF, 0x7F, 'a'}, false},
        {"negative byte count", {0xFF, 0xFF, 0xFF, 0xFF}, false},
    };
    for (const Row& row : rows) {
        Reader r(row.bytes);
        const std::string message = MessageOf([&] {
            if (row.utf16) {
                UT_String s;
                r.store >> s;
            } else {
                std::string s;
                r.store >> s;
            }
        });
        EXPECT_EQ(message, "Error Reading - Truncated file.\n[E1017]") << row.name;
    }
}

TEST(CPersistentStore, reads_zero_terminated_texts_within_a_size)
{
    {
        Reader r({'a', 'b', 0});
        char buffer[4] = {'x', 'x', 'x', 'x'};
        EXPECT_TRUE(r.store.ReadStringNull(buffer, 4));
        EXPECT_STREQ(buffer, "ab");
    }
    {
        Reader r({'a', 'b', 'c', 'd'});
        char buffer[5] = {'x', 'x', 'x', 'x', 'x'};
        EXPECT_FALSE(r.store.ReadStringNull(buffer, 4));
        EXPECT_EQ(buffer[4], 'x');
    }
    {
        Reader r({'h', 'i', 0, 'z'});
        char* text = r.store.ReadStringNull();
        EXPECT_STREQ(text, "hi");
        delete[] text;
    }
    EXPECT_EQ(Written([](CPersistentStore& s) { s.WriteStringNull("ok"); }), (Bytes{'o', 'k', 0}));
}

TEST(CPersistentStore, frames_a_typed_object_with_its_16_bit_id)
{
    TestPoint p;
    p.x = 5;
    p.y = 0.5f;
    const Bytes bytes = Written([&](CPersistentStore& s) { s.StoreObject(&p); });
    EXPECT_EQ(bytes, (Bytes{0x84, 0x03, 5, 0, 0, 0, 0, 0, 0, 0x3F}));

    Reader r(bytes);
    TestPoint back;
    back.LoadObject(r.store);
    EXPECT_EQ(back.x, 5);
    EXPECT_EQ(back.y, 0.5f);

    Reader dynamic(bytes);
    std::unique_ptr<CPersistentObjBase> made(CPersistentObjBase::LoadDynamic(dynamic.store));
    ASSERT_NE(dynamic_cast<TestPoint*>(made.get()), nullptr);
    EXPECT_EQ(static_cast<TestPoint*>(made.get())->x, 5);
}

TEST(CPersistentStore, refuses_a_mismatched_type_id_after_reading_only_the_id)
{
    Reader r({0x86, 0x03, 1, 2, 3, 4});
    TestPoint target;
    target.x = 9;
    EXPECT_EQ(MessageOf([&] { r.store.LoadObject(&target); }),
              "Unexpected data found while reading <memory file>.\n[E1025]");
    EXPECT_EQ(r.mem.GetPos(), 2u);
    EXPECT_EQ(target.x, 9);
}

TEST(CPersistentStore, refuses_an_unknown_type_id_after_consuming_ten_more_bytes)
{
    Bytes bytes = {14, 0};
    bytes.resize(2 + 10 + 3, 0xAA);
    Reader r(bytes);
    EXPECT_EQ(MessageOf([&] { delete r.store.LoadDynamic(); }),
              "Unexpected data found while reading <memory file>.\n[E1026]");
    EXPECT_EQ(r.mem.GetPos(), 12u);
}

TEST(CPersistentStore, destroys_a_dynamic_object_whose_load_fails)
{
    Reader r({kFailingId & 0xFF, kFailingId >> 8, 1, 0, 0, 0});
    EXPECT_THROW(delete r.store.LoadDynamic(), DB_Exception);
    EXPECT_EQ(TestFailing::alive, 0);
}

TEST(CPersistentStore, raises_when_storing_an_object_of_an_unregistered_class)
{
    TestUnregistered object;
    DB_MemFile mem;
    CPersistentStore store(&mem, true);
    EXPECT_THROW(store.StoreObject(&object), DB_Exception);
    EXPECT_EQ(mem.GetLength(), 0u);
}

TEST(CPersistentStore, writes_a_shared_object_once_and_refers_to_it_by_number)
{
    TestPoint p;
    p.x = 1;
    const Bytes bytes = Written([&](CPersistentStore& s) {
        s.StoreRegisteredObj(&p);
        s.StoreRegisteredObj(&p);
        s.StoreRegisteredObj(nullptr);
    });
    const Bytes expected = {1, 0, 0x84, 0x03, 1, 0, 0, 0, 0, 0, 0, 0, // marker 1 + typed object
                            0, 0, 1,    0,    0, 0,                   // marker 0 + number 1
                            0, 0, 0,    0,    0, 0};                  // null: six zero bytes
    EXPECT_EQ(bytes, expected);

    Reader r(bytes);
    CPersistentObjBase* first = r.store.LoadRegisteredObj();
    CPersistentObjBase* second = r.store.LoadRegisteredObj();
    EXPECT_EQ(first, second);
    EXPECT_EQ(r.store.LoadRegisteredObj(), nullptr);
    delete first;
}

TEST(CPersistentStore, a_shared_object_of_the_wrong_class_is_deleted_only_when_just_made)
{
    TestPoint p;
    const Bytes twice = Written([&](CPersistentStore& s) {
        s.StoreRegisteredObj(&p);
        s.StoreRegisteredObj(&p);
    });
    {
        // Made by the call: it goes (the leak check sees it), and the later
        // reference to its number finds nothing.
        Reader r(twice);
        EXPECT_EQ(r.store.LoadRegisteredAs<TestBox>(), nullptr);
        EXPECT_EQ(r.store.LoadRegisteredObj(), nullptr);
    }
    {
        // Made earlier: its owner keeps it.
        Reader r(twice);
        CPersistentObjBase* first = r.store.LoadRegisteredObj();
        EXPECT_EQ(r.store.LoadRegisteredAs<TestBox>(), nullptr);
        EXPECT_NE(dynamic_cast<TestPoint*>(first), nullptr);
        delete first;
    }
    Reader r(twice);
    TestPoint* typed = r.store.LoadRegisteredAs<TestPoint>();
    ASSERT_NE(typed, nullptr);
    EXPECT_EQ(r.store.LoadRegisteredAs<TestPoint>(), typed);
    delete typed;
}

TEST(CPersistentStore, numbers_a_nested_shared_object_before_its_container)
{
    TestPoint b;
    TestBox a;
    a.inner = &b;
    const Bytes bytes = Written([&](CPersistentStore& s) {
        s.StoreRegisteredObj(&a);
        s.StoreRegisteredObj(&b);
        s.StoreRegisteredObj(&a);
    });
    const Bytes expected = {1, 0, 0x85, 0x03,                         // A, typed
                            1, 0, 0x84, 0x03, 0, 0, 0, 0, 0, 0, 0, 0, // B inside A's body
                            0, 0, 1,    0,    0, 0,                   // B is number 1
                            0, 0, 2,    0,    0, 0};                  // A is number 2
    EXPECT_EQ(bytes, expected);

    Reader r(bytes);
    auto* boxBack = dynamic_cast<TestBox*>(r.store.LoadRegisteredObj());
    ASSERT_NE(boxBack, nullptr);
    boxBack->ownsInner = true;
    EXPECT_EQ(r.store.LoadRegisteredObj(), boxBack->inner);
    EXPECT_EQ(r.store.LoadRegisteredObj(), boxBack);
    delete boxBack;
}

TEST(CPersistentStore, reads_a_shared_number_beyond_the_table_as_null)
{
    Reader r({0, 0, 7, 0, 0, 0});
    EXPECT_EQ(r.store.LoadRegisteredObj(), nullptr);
}

TEST(CPersistentStore, a_shared_number_naming_an_entry_of_another_kind_reads_as_null)
{
    // A reader registered a plain value (as drawings do their paths) where
    // the damaged stream then refers to a stored object.
    Reader r({0, 0, 1, 0, 0, 0, 0, 0, 2, 0, 0, 0});
    int path = 0;
    TestPoint point;
    EXPECT_EQ(r.store.RegisteredObjects().RegisterLoad(&path), 1u);
    EXPECT_EQ(r.store.RegisteredObjects().RegisterLoad(&point), 2u);
    EXPECT_EQ(r.store.LoadRegisteredObj(), nullptr);
    EXPECT_EQ(r.store.RegisteredObjects().GetRegisteredObj(1), &path);
    EXPECT_EQ(r.store.LoadRegisteredObj(), &point);
    EXPECT_TRUE(r.store.RegisteredObjects().ReplaceRegisteredObject(2, &path));
    EXPECT_EQ(r.store.RegisteredObjects().GetRegisteredPersistent(2), nullptr);
}

TEST(CPersistentStore, rewind_starts_the_numbering_over)
{
    TestPoint p;
    DB_MemFile mem;
    CPersistentStore store(&mem, true);
    store.StoreRegisteredObj(&p);
    store.Rewind();
    store.StoreRegisteredObj(&p);
    ASSERT_EQ(mem.GetLength(), 24u);
    EXPECT_EQ(mem.GetBuffer()[12], 1) << "written in full again, not as a reference";
}

TEST(CPersistentStore, a_copied_store_shares_the_stream_but_not_the_numbering)
{
    DB_MemFile mem;
    CPersistentStore first(&mem, true);
    first.SetFileVersion(41);
    first.comicSource = true;
    first.legacySource = true;
    first.SetColorContext(nullptr, 7);
    TestPoint p;
    first.StoreRegisteredObj(&p);
    CPersistentStore second(first);
    EXPECT_EQ(second.GetFileVersion(), 41);
    EXPECT_TRUE(second.IsStream1File());
    EXPECT_TRUE(second.comicSource);
    EXPECT_FALSE(second.legacySource);
    EXPECT_EQ(second.GetDopeSheetId(), 7);
    EXPECT_FALSE(second.RegisteredObjects().IsRegistered(&p));

    CPersistentStore noStream(nullptr, true);
    noStream.SetFileVersion(30);
    CPersistentStore copy(noStream);
    EXPECT_EQ(copy.GetFileVersion(), 76);
    EXPECT_FALSE(copy.IsStream1File());
    EXPECT_EQ(copy.GetStreamName(), UT_String());
}

TEST(DB_MemFile, round_trips_as_a_stored_object_with_capacity_equal_to_length)
{
    DB_MemFile inner;
    Append(inner, {9, 8, 7});
    const Bytes bytes = Written([&](CPersistentStore& s) { s.StoreObject(&inner); });
    EXPECT_EQ(bytes, (Bytes{0x58, 0x02, 3, 0, 0, 0, 9, 8, 7}));

    Reader r(bytes);
    std::unique_ptr<CPersistentObjBase> made(r.store.LoadDynamic());
    auto* back = dynamic_cast<DB_MemFile*>(made.get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(BytesOf(*back), (Bytes{9, 8, 7}));
    EXPECT_EQ(back->GetCapacity(), 3u);
    EXPECT_EQ(back->GetPos(), 0u);
}

TEST(DB_MemFile, refuses_a_stored_length_beyond_the_data)
{
    Reader r({0x58, 0x02, 0xFF, 0xFF, 0xFF, 0xFF, 1});
    EXPECT_EQ(MessageOf([&] { delete r.store.LoadDynamic(); }), "Error Reading - Truncated file.\n[E1017]");
}

TEST(DB_RegisterObjList, keeps_an_object_under_its_first_number)
{
    DB_RegisterObjList list;
    int a = 0, b = 0;
    EXPECT_EQ(list.RegisterStore(&a), 1u);
    EXPECT_EQ(list.RegisterStore(&b), 2u);
    EXPECT_EQ(list.RegisterStore(&a), 1u);
    unsigned int n = 0;
    EXPECT_TRUE(list.GetRegisteredIdStore(nullptr, n));
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(list.RegisterLoad(&a), 1u);
    EXPECT_TRUE(list.ReplaceRegisteredObject(1, &b));
    EXPECT_EQ(list.GetRegisteredObj(1), &b);
    EXPECT_FALSE(list.ReplaceRegisteredObject(5, &b));
    EXPECT_TRUE(list.GetRegisteredIdLoad(&b, n));
    EXPECT_EQ(n, 1u);
    list.Clear();
    EXPECT_FALSE(list.IsRegistered(&a));
    EXPECT_EQ(list.GetRegisteredObj(1), nullptr);
}

TEST(DB_CopyObject, copies_through_the_stream_and_shares_nothing)
{
    TestPoint p;
    p.x = 42;
    TestPoint* copy = nullptr;
    DB_CopyObject<TestPoint>(&p, copy, nullptr, 3);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, &p);
    EXPECT_EQ(copy->x, 42);
    delete copy;

    TestOther* wrongKind = reinterpret_cast<TestOther*>(1);
    DB_CopyObject<TestOther>(reinterpret_cast<const TestOther*>(&p), wrongKind, nullptr, 3);
    EXPECT_EQ(wrongKind, nullptr);
}

TEST(CTypeInfoRepository, writes_the_first_id_of_a_class_registered_twice_and_reads_both)
{
    TestTwice object;
    EXPECT_EQ(Written([&](CPersistentStore& s) { s.StoreObject(&object); }), (Bytes{kTwiceA & 0xFF, kTwiceA >> 8}));
    Reader r({kTwiceB & 0xFF, kTwiceB >> 8});
    std::unique_ptr<CPersistentObjBase> made(r.store.LoadDynamic());
    EXPECT_NE(dynamic_cast<TestTwice*>(made.get()), nullptr);
    EXPECT_EQ(CTypeInfoRepository::GetNameToIdCol().at("TwiceB"), kTwiceB);
}

TEST(CTypeInfoRepository, ignores_a_second_registration_of_an_id)
{
    static CPersistentType<TestOther> other(kPointId);
    CTypeInfoRepository::RegisterClassInfo(nullptr, kPointId, typeid(TestOther), &other);
    Reader r({0x84, 0x03, 0, 0, 0, 0, 0, 0, 0, 0});
    std::unique_ptr<CPersistentObjBase> made(r.store.LoadDynamic());
    EXPECT_NE(dynamic_cast<TestPoint*>(made.get()), nullptr);
}

TEST(CPersistentStore, writes_an_identifier_as_one_signed_64_bit_integer)
{
    const Bytes bytes = Written([](CPersistentStore& s) { s << UT_Id(-1) << UT_Id::FromInt64(0x0102030405060708ll); });
    EXPECT_EQ(bytes, (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 8, 7, 6, 5, 4, 3, 2, 1}));
    Reader r(bytes);
    UT_Id a, b;
    r.store >> a >> b;
    EXPECT_EQ(a, UT_Id(-1));
    EXPECT_EQ(b.GetValue(), 0x0102030405060708ll);
}

TEST(DB_MemFile, is_shared_by_reference_count)
{
    auto* mem = new DB_MemFile;
    EXPECT_EQ(mem->GetRefCount(), 0);
    {
        UT_SharedPtr<DB_MemFile> first(mem);
        UT_SharedPtr<DB_MemFile> second = first;
        EXPECT_EQ(mem->GetRefCount(), 2);
    }
}
