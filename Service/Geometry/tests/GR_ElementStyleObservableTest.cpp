/*
 * Checks that a style update reaches the observers in the order they were added, leaving out the
 * one named as sender, and that CDRect does plain arithmetic without sorting its edges. The
 * recorders share one log and write name * 100 + kind, so a single vector shows both who was told
 * and in what order.
 */
#include "Service/Geometry/CDRect.h"
#include "Service/Geometry/GR_ElementStyleObservable.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
struct Recorder : GR_ElementStyleObserverInterface
{
    std::vector<int>* log;
    int name;
    Recorder(std::vector<int>* l, int n)
        : log(l)
        , name(n)
    {}
    void OnUpdateElementStyleEditor(OB_ElementStyleUpdateData const& data) override
    {
        log->push_back(name * 100 + data.kind);
    }
};
} // namespace

TEST(GR_ElementStyleObservable, notifies_in_registration_order_except_the_sender)
{
    std::vector<int> log;
    Recorder a(&log, 1), b(&log, 2), c(&log, 3), stranger(&log, 9);
    GR_ElementStyleObservable observable;
    observable.AddObserver(&a);
    observable.AddObserver(&b);
    observable.AddObserver(&c);

    OB_ElementStyleUpdateData data;
    data.kind = 1;
    observable.UpdateAllObserver(&b, data);
    // The sender b is skipped: a logs 1 * 100 + 1 and c logs 3 * 100 + 1.
    EXPECT_EQ(log, (std::vector<int>{101, 301}));

    log.clear();
    observable.UpdateAllObserver(&stranger, data);
    EXPECT_EQ(log, (std::vector<int>{101, 201, 301}));

    log.clear();
    observable.RemoveObserver(&a);
    // Removing an observer that was not added must leave the list unchanged.
    observable.RemoveObserver(&stranger);
    // A null sender matches no observer, so both remaining ones are told.
    observable.UpdateAllObserver(nullptr, data);
    EXPECT_EQ(log, (std::vector<int>{201, 301}));
}

TEST(GR_ElementStyleObservable, keeps_one_style_for_new_elements_and_an_empty_map_at_start)
{
    GR_ElementStyleObservable one, two;
    EXPECT_NE(one.m_newElementStyle, two.m_newElementStyle);
    EXPECT_NE(one.m_newElementStyle, UT_Id(0));
    EXPECT_TRUE(one.m_styleByType.empty());
    EXPECT_TRUE(GR_GlobalElementStyleObservable.m_styleByType.empty());
}

TEST(CDRect, measures_without_normalising)
{
    EXPECT_TRUE(CDRect().IsRectEmpty());
    // One zero side does not make a rectangle empty.
    EXPECT_FALSE(CDRect(0, 0, 0, 5).IsRectEmpty());
    EXPECT_FALSE(CDRect(0, 0, 5, 0).IsRectEmpty());

    CDRect r(1, 1, 4, 5);
    r.OffsetRect(2, 3);
    EXPECT_EQ(r.left, 3);
    EXPECT_EQ(r.top, 4);
    EXPECT_EQ(r.right, 6);
    EXPECT_EQ(r.bottom, 8);
    EXPECT_EQ(r.Width(), 3);
    EXPECT_EQ(r.CenterPoint(), std::make_pair(4.5, 6.0));

    CDRect flipped(5, 5, 2, 1);
    // Right minus left is 2 - 5 = -3, bottom minus top is 1 - 5 = -4; the signs are kept.
    EXPECT_EQ(flipped.Size(), std::make_pair(-3.0, -4.0));
    EXPECT_EQ(flipped.SetRect(0, 0, 1, 1).Height(), 1);
}
