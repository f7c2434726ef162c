/*
 * Checks how a free name is found when the wanted one is taken. NameList stands in for the owner
 * of the names, and UT_MakeUnique asks it through a pointer to its Has() method. One test goes
 * through MakeUnique() with a table of cases, the other calls the two inner searches with a given
 * starting number.
 */
#include "Service/UtilitiesSrv/UT_MakeUnique.h"

#include <gtest/gtest.h>

#include <vector>

namespace make_unique_tests {

// Names compared ignoring case, as the pen list does.
struct NameList
{
    std::vector<UT_String> names;
    bool Has(const UT_String& name) const
    {
        for (const UT_String& n : names)
            if (n.compare_nocase(name) == 0)
                return true;
        return false;
    }
};

struct Case
{
    const char* what;
    UT_String asked;
    std::vector<UT_String> taken;
    UT_String expected;
};

} // namespace make_unique_tests
using namespace make_unique_tests;

TEST(UT_MakeUniqueTest, a_taken_name_counts_on_from_its_last_number_or_gets_a_number_appended)
{
    // The last word decides. With "Pen 1" to "Pen 4" taken, counting on from 1 gives "Pen 5". "Pen
    // 7b" reads as 7 and loses its letter. A word that gives zero is kept, and a space and 2 are
    // added, which is why "Pen " ends up with two spaces.
    const Case cases[] = {
        {"the next number", "Pen 1", {"Pen 1"}, "Pen 2"},
        {"past every taken number", "Pen 1", {"Pen 1", "Pen 2", "Pen 3", "Pen 4"}, "Pen 5"},
        {"another letter case is taken too", "Pen 1", {"pen 1"}, "Pen 2"},
        {"a word gets 2", "Brush", {"Brush"}, "Brush 2"},
        {"a zero is kept as a word", "Pen 0", {"Pen 0"}, "Pen 0 2"},
        {"a last word without digits is kept", "Pen x", {"Pen x"}, "Pen x 2"},
        {"leading digits count", "Pen 7b", {"Pen 7b"}, "Pen 8"},
        {"one alone counts on alone", "1", {"1", "2"}, "3"},
        {"another number alone gets 2", "5", {"5"}, "5 2"},
        {"a trailing space gives two spaces", "Pen ", {"Pen "}, "Pen  2"},
        {"a free name stays", "Free", {"Pen 1"}, "Free"},
        {"an empty taken name", "", {""}, " 2"},
        {"a negative number counts up", "Pen -3", {"Pen -3"}, "Pen -2"},
    };
    for (const Case& c : cases) {
        NameList list{c.taken};
        // Holds the address of the list, so the list has to be declared first and outlive it.
        const UT_MakeUnique<NameList> unique(&list, &NameList::Has);
        EXPECT_EQ(unique.MakeUnique(c.asked), c.expected) << c.what;
    }
}

TEST(UT_MakeUniqueTest, the_searches_test_their_starting_number_first)
{
    NameList list{{"Walk 3", "7"}};
    const UT_MakeUnique<NameList> unique(&list, &NameList::Has);
    // "Walk 2" is free and comes back at once. Starting at 3 hits the taken "Walk 3" and moves on
    // to 4.
    EXPECT_EQ(unique.InternalUniqueName("Walk", 2), UT_String("Walk 2"));
    EXPECT_EQ(unique.InternalUniqueName("Walk", 3), UT_String("Walk 4"));
    EXPECT_EQ(unique.InternalUniqueNumName(7), UT_String("8"));
    // Without a list no name counts as taken, so the wanted name comes back unchanged.
    const UT_MakeUnique<NameList> withoutList(nullptr, &NameList::Has);
    EXPECT_EQ(withoutList.MakeUnique("Walk 3"), UT_String("Walk 3"));
}
