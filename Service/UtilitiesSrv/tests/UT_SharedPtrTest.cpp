/*
 * Compares two counting schemes by counting destructor calls. UT_SharedPtr relies on a count
 * inside the object, while SmPtr keeps its counts in a separate block that can outlive the object
 * and tells owning from non-owning pointers. The tests copy, move, assign and release pointers and
 * check when the object dies.
 */
#include "Service/UtilitiesSrv/SmPtr.h"
#include "Service/UtilitiesSrv/UT_Point.h"
#include "Service/UtilitiesSrv/UT_SharedPtr.h"

#include <gtest/gtest.h>

namespace {

// The count comes from the base class; deaths goes to an outside counter, which stays readable
// after the object is gone.
struct Tracked : UT_ShareBase
{
    explicit Tracked(int* deaths)
        : m_deaths(deaths)
    {}
    ~Tracked() override { ++*m_deaths; }
    int* m_deaths;
};

struct Derived : Tracked
{
    using Tracked::Tracked;
};

// Has no counting base, so SmPtr must hold its counts elsewhere.
struct Plain
{
    explicit Plain(int* deaths)
        : m_deaths(deaths)
    {}
    virtual ~Plain() { ++*m_deaths; }
    int* m_deaths;
};

struct PlainChild : Plain
{
    using Plain::Plain;
};

} // namespace

TEST(UT_SharedPtr, an_object_lives_as_long_as_its_last_pointer)
{
    int deaths = 0;
    auto* object = new Tracked(&deaths);
    // A new object starts at 0; the first pointer raises it to 1, so the last release brings it
    // back to 0.
    EXPECT_EQ(object->GetRefCount(), 0);
    {
        UT_SharedPtr<Tracked> first(object);
        EXPECT_EQ(object->GetRefCount(), 1);
        {
            UT_SharedPtr<Tracked> second = first;
            EXPECT_EQ(object->GetRefCount(), 2);
        }
        EXPECT_EQ(deaths, 0);
        EXPECT_EQ(object->GetRefCount(), 1);
    }
    EXPECT_EQ(deaths, 1);
}

TEST(UT_SharedPtr, reassigning_releases_the_old_object_and_null_counts_nothing)
{
    int deaths = 0;
    UT_SharedPtr<Tracked> p(new Tracked(&deaths));
    // Releasing before taking the new reference would drop the count from 1 to 0 and delete the
    // object here.
    p = p; // self-assignment keeps it
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(p->GetRefCount(), 1);
    p = new Tracked(&deaths);
    EXPECT_EQ(deaths, 1);
    // The temporary Derived pointer gives up its reference after the conversion, which leaves a
    // count of 1.
    UT_SharedPtr<Tracked> base = UT_SharedPtr<Derived>(new Derived(&deaths));
    EXPECT_EQ(base->GetRefCount(), 1);
    p.reset();
    base = nullptr;
    // One death from the reassignment, one from the reset and one from the null assignment.
    EXPECT_EQ(deaths, 3);
    UT_SharedPtr<Tracked> none;
    UT_SharedPtr<Tracked> copy = none;
    EXPECT_FALSE(copy);
}

TEST(UT_ShareBase, a_copied_object_starts_unshared)
{
    int deaths = 0;
    UT_SharedPtr<Tracked> p(new Tracked(&deaths));
    // Copying the count of 1 as well would claim a holder that this stack object does not have.
    Tracked copy(*p);
    EXPECT_EQ(copy.GetRefCount(), 0);
}

TEST(SmPtr, the_object_dies_with_its_last_owner_and_the_block_with_its_last_pointer)
{
    int deaths = 0;
    SmPtr<Plain> owner(new Plain(&deaths));
    // A non-owning pointer adds to the reference count but not to the owner count: 2 and 1.
    SmPtr<Plain> watcher(owner, false);
    EXPECT_EQ(owner.GetRefCount(), 2);
    EXPECT_EQ(owner.GetOwnerCount(), 1);
    EXPECT_FALSE(watcher.IsOwning());
    EXPECT_EQ(watcher.get(), owner.get());

    SmPtr<Plain> second = owner; // copies the owning flag
    EXPECT_TRUE(second.IsOwning());
    EXPECT_EQ(owner.GetOwnerCount(), 2);
    owner.Release();
    EXPECT_EQ(deaths, 0);
    second.Release();
    EXPECT_EQ(deaths, 1);
    // The watcher still holds the block, so it is not empty, although its object pointer now reads
    // null.
    EXPECT_FALSE(watcher.IsEmpty());
    EXPECT_EQ(watcher.get(), nullptr);
    EXPECT_EQ(watcher.GetRefCount(), 1);
}

TEST(SmPtr, assign_takes_the_object_with_the_callers_owning_flag)
{
    int deaths = 0;
    SmPtr<Plain> weak;
    {
        SmPtr<Plain> strong(new Plain(&deaths));
        weak.Assign(strong, false);
        EXPECT_TRUE(weak);
        SmPtr<Plain> alsoStrong;
        // A weak pointer can yield an owner while the object is alive; the flag passed in decides,
        // not the source's own.
        alsoStrong.Assign(weak, true);
        EXPECT_EQ(strong.GetOwnerCount(), 2);
    }
    EXPECT_EQ(deaths, 1);
    EXPECT_FALSE(weak);
    // A weak pointer assigned over stays weak; the object gone stays gone.
    SmPtr<Plain> copy = weak;
    EXPECT_FALSE(copy.IsOwning());
    EXPECT_EQ(copy.get(), nullptr);
}

TEST(SmPtr, converts_to_a_base_and_destroys_through_the_real_type)
{
    int deaths = 0;
    SmPtr<const Plain> base = SmPtr<PlainChild>(new PlainChild(&deaths));
    EXPECT_TRUE(base.IsOwning());
    EXPECT_EQ(base.GetRefCount(), 1);
    base = SmPtr<const Plain>();
    EXPECT_EQ(deaths, 1);
    SmPtr<Plain> empty(nullptr);
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_FALSE(empty);
}

TEST(UT_Point, is_an_integer_pair_that_starts_at_the_origin)
{
    EXPECT_EQ(UT_Point(), UT_Point(0, 0));
    const UT_Point p(-3, 7);
    EXPECT_EQ(p.x, -3);
    EXPECT_EQ(p.y, 7);
    static_assert(sizeof(UT_Point) == 8);
}

TEST(SmPtr, moving_hands_the_share_over_and_a_non_owning_first_pointer_never_deletes)
{
    int deaths = 0;
    SmPtr<Plain> a(new Plain(&deaths));
    SmPtr<Plain> b(std::move(a));
    // The moved-from pointer lets go of its share, so the counts do not rise.
    EXPECT_TRUE(a.IsEmpty());
    EXPECT_EQ(b.UseCount(), 1);
    SmPtr<Plain> c;
    c = std::move(b);
    EXPECT_EQ(c.OwnerCount(), 1);
    c.reset();
    EXPECT_EQ(deaths, 1);

    Plain onStack(&deaths);
    {
        // With no owner from the start, no release may delete the stack object; the copy inherits
        // the false flag.
        SmPtr<Plain> view(&onStack, false);
        SmPtr<Plain> copy = view;
        EXPECT_EQ(copy.get(), &onStack);
        EXPECT_EQ(copy.OwnerCount(), 0);
    }
    EXPECT_EQ(deaths, 1);
}
