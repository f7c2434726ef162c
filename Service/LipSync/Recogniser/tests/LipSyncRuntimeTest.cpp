/*
 * Tests the recogniser's support code: its memory manager, resource lookup, matrices, labels, file
 * names and error reports. The memory manager owns the blocks and, when destroyed, also resets the
 * modules, so a test that uses labels, matrices or the decoder creates one first. Failures arrive
 * as LipSyncRecogniserError, and the tests read both its status and its text.
 */
#include "Service/LipSync/Recogniser/LipSincer.h"
#include "Service/LipSync/Recogniser/LipSyncData.h"
#include "Service/LipSync/Recogniser/LipSyncRuntime.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

TEST(LipSyncMemory, realloc_of_null_allocates_and_a_shrinking_realloc_copies_only_the_new_size)
{
    LipsyncMemoryManager memory;
    char* p = static_cast<char*>(memory.realloc(nullptr, 8));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(memory.BlockCount(), 1u);
    std::memcpy(p, "abcdefgh", 8);
    // The result replaces p, so the count stays 1 and only q may be used and freed from here on.
    char* q = static_cast<char*>(memory.realloc(p, 3));
    EXPECT_EQ(memory.BlockCount(), 1u);
    EXPECT_EQ(std::string(q, 3), "abc");
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(q) % 16, 0u);
    memory.free(nullptr);
    memory.free(q);
    EXPECT_EQ(memory.BlockCount(), 0u);
}

TEST(LipSyncMemory, destruction_releases_everything_and_resets_every_module_even_after_an_exception)
{
    // The manager lives inside the try block, so the thrown error destroys it before the checks
    // below look at the global state.
    try {
        LipsyncMemoryManager memory;
        LipSyncConfigAdaptor adaptor;
        LipSincer::Init(adaptor);
        EXPECT_NE(LipSincer::sLipSincer, nullptr);
        EXPECT_EQ(LS_Decoder().instances, 8);
        EXPECT_GT(memory.BlockCount(), 1000u);
        Error(2, "out of memory in %s", "a test");
    } catch (const LipSyncRecogniserError& e) {
        EXPECT_EQ(e.Status(), 2);
        EXPECT_STREQ(e.what(), "out of memory in a test");
    }
    EXPECT_EQ(LipsyncMemoryManager::m_instance, nullptr);
    EXPECT_EQ(LipSincer::sLipSincer, nullptr);
    EXPECT_EQ(LS_Decoder().instances, 0);
    EXPECT_EQ(LS_Decoder().models, nullptr);
    EXPECT_EQ(LS_Decoder().network, nullptr);
    // A second computation rebuilds from the resources.
    LipsyncMemoryManager again;
    LipSyncConfigAdaptor adaptor;
    LipSincer::Init(adaptor);
    EXPECT_EQ(LS_Decoder().instances, 8);
    LipSincer::Dispose();
}

TEST(LipSyncAdaptor, serves_the_built_in_resources_by_name_and_nothing_else)
{
    LipSyncConfigAdaptor adaptor;
    std::istringstream s;
    adaptor.get_stream("reclist", s);
    // Eight one-letter lines of two characters each and a closing zero make 17.
    ASSERT_EQ(s.str().size(), 17u);
    EXPECT_EQ(s.str()[15], '\n');
    EXPECT_EQ(s.str()[16], '\0');
    std::istringstream other;
    adaptor.get_stream("reclist.txt", other);
    EXPECT_TRUE(other.str().empty());
    adaptor.get_stream("network", other);
    EXPECT_EQ(other.str().size(), 48u);
    std::istringstream model;
    adaptor.get_stream("X", model);
    EXPECT_EQ(model.str().size(), 15292u);
}

TEST(LipSyncContainers, a_symmetric_three_by_three_matrix_reads_six_floats_and_mirrors_them)
{
    LipsyncMemoryManager memory;
    // Six floats fill the upper triangle row by row: 1 2 3, then 4 5, then 6. The 99 must stay
    // unread, so the stream stops at byte 24.
    const float values[] = {1, 2, 3, 4, 5, 6, 99};
    std::istringstream in(std::string(reinterpret_cast<const char*>(values), sizeof values));
    Matrix m(3, 3);
    m.ReadSymMatrix(in);
    EXPECT_EQ(in.tellg(), 24);
    const float expected[3][3] = {{1, 2, 3}, {2, 4, 5}, {3, 5, 6}};
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 3; ++c)
            EXPECT_EQ(m[r][c], expected[r - 1][c - 1]) << r << "," << c;
    // Eight bytes hold two floats, so component 3 is the first that can't be read.
    std::istringstream shortStream(std::string(reinterpret_cast<const char*>(values), 8));
    Vector v(3);
    try {
        v.Read(shortStream);
        FAIL();
    } catch (const LipSyncRecogniserError& e) {
        EXPECT_EQ(e.Status(), 8);
        EXPECT_STREQ(e.what(), "ReadVector: Reading vector component 3");
    }
}

TEST(LipSyncLabels, equal_texts_are_one_cell_and_a_bucket_chains_different_texts)
{
    LipsyncMemoryManager memory;
    InitLabel();
    _NameCell* a = GetLabId("ENTER", true);
    EXPECT_EQ(GetLabId("ENTER", true), a);
    EXPECT_EQ(GetLabId("ENTER", false), a);
    EXPECT_EQ(GetLabId("EXIT", false), nullptr);
    // A three-letter name in the same bucket as "abc".
    auto bucket = [](const std::string& s) {
        std::uint32_t h = std::uint32_t(std::int32_t(static_cast<signed char>(s[0])));
        for (std::size_t i = 1; i < s.size(); ++i)
            h = h * 31u + std::uint32_t(std::int32_t(static_cast<signed char>(s[i])));
        return h % 701u;
    };
    std::string partner;
    for (char x = 'a'; x <= 'z' && partner.empty(); ++x)
        for (char y = 'a'; y <= 'z' && partner.empty(); ++y)
            for (char z = 'a'; z <= 'z'; ++z) {
                const std::string s{x, y, z};
                if (s != "abc" && bucket(s) == bucket("abc")) {
                    partner = s;
                    break;
                }
            }
    ASSERT_FALSE(partner.empty());
    _NameCell* first = GetLabId("abc", true);
    _NameCell* second = GetLabId(partner.c_str(), true);
    EXPECT_NE(first, second);
    // A new cell goes in at the head of its bucket, so the older one comes next and is still
    // found.
    EXPECT_EQ(second->next, first);
    EXPECT_EQ(GetLabId("abc", false), first);
}

TEST(LipSyncPaths, names_are_made_and_cut_as_a_table)
{
    // A null path or extension keeps that part of the name; a given path replaces the directory,
    // with a slash added when missing, and an extension replaces what follows the last dot.
    struct
    {
        const char* name;
        const char* path;
        const char* ext;
        const char* made;
    } rows[] = {
        {"dir/model.hmm", nullptr, nullptr, "dir/model.hmm"},
        {"dir/model.hmm", "other", nullptr, "other/model.hmm"},
        {"dir/model.hmm", "other/", "txt", "other/model.txt"},
        {"model", "", "", "model"},
        {"model.a.b", nullptr, "c", "model.a.c"},
    };
    char out[256];
    for (const auto& r : rows) {
        MakeFN(r.name, r.path, r.ext, out);
        EXPECT_STREQ(out, r.made) << r.name;
    }
    PathOf("a/b/c.txt", out);
    EXPECT_STREQ(out, "a/b/");
    PathOf("c.txt", out);
    EXPECT_STREQ(out, "");
    // Drops what precedes the minus and what follows the last plus, so a-b+c+d leaves b+c.
    struct
    {
        const char* in;
        const char* out;
    } strips[] = {{"a-b+c", "b"}, {"b+c", "b"}, {"a-b", "b"}, {"b", "b"}, {"a-b+c+d", "b+c"}};
    for (const auto& s : strips) {
        std::strcpy(out, s.in);
        TriStrip(out);
        EXPECT_STREQ(out, s.out) << s.in;
    }
}

TEST(LipSyncErrors, a_warning_returns_and_a_fatal_status_throws_with_the_formatted_text)
{
    EXPECT_NO_THROW(Error(-340, "No tokens survived to end of input for %s", "nil"));
    EXPECT_NO_THROW(Error(0, "plain"));
    try {
        // An unsupported conversion such as %x prints nothing, which leaves the space before the
        // bar.
        Error(10, "%c %d %e %f %s %x|", 'Q', 42, 1.5, 2.25, "text");
        FAIL();
    } catch (const LipSyncRecogniserError& e) {
        EXPECT_EQ(e.Status(), 10);
        EXPECT_STREQ(e.what(), "Q 42 1.500000e+00 2.250000 text |");
    }
    // %q prints nothing and takes no argument, so 7 is still there for %d.
    EXPECT_EQ(LS_FormatMessage("%q%d", 7), "7");
}
