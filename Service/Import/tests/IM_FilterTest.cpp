/*
 * Checks the 3x3 filters that the vectoriser runs over a grey picture, and the order its flags put
 * them in. Filled makes a plain picture, single pixels are then changed by hand, and Filtered
 * applies one filter to a copy, leaving the source as it was for the comparison. The expected
 * values pin the arithmetic exactly, including rounding, clamping and the position of the result.
 */
#include "Service/Import/IM_Filter.h"

#include "Service/Import/IM_BmpVectorize.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Grey = BM_PixelMap<BM_PixelGray8>;

Grey Filled(unsigned width, unsigned height, std::uint8_t value)
{
    Grey map(width, height);
    for (unsigned y = 0; y < height; ++y)
        for (unsigned x = 0; x < width; ++x)
            map.GetPixelAt(x, y)->v = value;
    return map;
}

std::uint8_t At(Grey const& map, unsigned x, unsigned y)
{
    return map.GetPixelAt(x, y)->v;
}

// The filter over a copy, as the vectoriser runs it.
Grey Filtered(IM_Filter const& filters, IM_FilterContainer::eFilter filter, Grey const& source)
{
    // Starting from a copy means that pixels the filter does not write, such as the border, hold
    // the source's values and not leftovers.
    Grey out(source);
    IM_Filter::Convolution(filters.GetFilter(filter), source, out);
    return out;
}

bool Same(Grey const& a, Grey const& b)
{
    // Goes by the size of the first map, so the second has to be at least as large.
    for (unsigned y = 0; y < a.GetHeight(); ++y)
        for (unsigned x = 0; x < a.GetWidth(); ++x)
            if (At(a, x, y) != At(b, x, y))
                return false;
    return true;
}

} // namespace

TEST(IM_Filter, none_and_unknown_filters_change_nothing)
{
    IM_Filter filters;
    EXPECT_EQ(filters.GetFilter(IM_FilterContainer::eNone), nullptr);
    // A value outside the known filters gives null just like eNone, and Convolution has to accept
    // that null and leave the output alone.
    EXPECT_EQ(filters.GetFilter(IM_FilterContainer::eFilter(8)), nullptr);
    Grey picture = Filled(5, 5, 40);
    // One bright pixel on even grey: any smoothing or sharpening would change it or its
    // neighbours.
    picture.GetPixelAt(2, 2)->v = 200;
    EXPECT_TRUE(Same(Filtered(filters, IM_FilterContainer::eNone, picture), picture));
    for (auto filter : {IM_FilterContainer::eMean, IM_FilterContainer::eSharpen}) {
        SCOPED_TRACE(int(filter));
        // In two rows or two columns no pixel has neighbours on all sides, so no 3x3 window fits
        // and nothing may be written.
        for (auto [w, h] : {std::pair{2u, 5u}, std::pair{5u, 2u}}) {
            Grey small = Filled(w, h, 90);
            small.GetPixelAt(0, 0)->v = 0;
            EXPECT_TRUE(Same(Filtered(filters, filter, small), small)) << "fewer than 3 rows or columns";
        }
    }
}

TEST(IM_Filter, uniform_grey_loses_at_most_one_level_through_float_rounding)
{
    IM_Filter filters;
    struct Case
    {
        IM_FilterContainer::eFilter filter;
        int lowered;
        std::vector<int> examples; // values that come out one lower
    };
    // With the mean, 3 comes out as 2 and 255 as 254, and 53 of the 256 greys are lowered like
    // this. The totals hold for one exact way of summing in float, so other weights or another
    // order of adding may change them.
    const Case cases[] = {
        {IM_FilterContainer::eCrossMean, 0, {}},
        {IM_FilterContainer::eSharpen, 0, {}},
        {IM_FilterContainer::eMean, 53, {3, 255}},
        {IM_FilterContainer::eStrongSharpen, 79, {5, 100, 200}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(int(c.filter));
        int lowered = 0;
        std::vector<int> seen;
        for (int value = 0; value < 256; ++value) {
            // A 3x3 picture has exactly one full window, so (1, 1) is the only filtered pixel and
            // the corner shows that the border stays.
            const Grey out = Filtered(filters, c.filter, Filled(3, 3, std::uint8_t(value)));
            const int centre = At(out, 1, 1);
            ASSERT_TRUE(centre == value || centre == value - 1) << value;
            if (centre != value) {
                ++lowered;
                seen.push_back(value);
            }
            EXPECT_EQ(At(out, 0, 0), value) << "the border is kept";
        }
        EXPECT_EQ(lowered, c.lowered);
        for (int example : c.examples)
            EXPECT_NE(std::find(seen.begin(), seen.end(), example), seen.end()) << example;
    }
}

TEST(IM_Filter, sharpen_clamps_and_results_stay_at_the_window_centre)
{
    IM_Filter filters;
    Grey dot = Filled(5, 5, 255);
    dot.GetPixelAt(2, 2)->v = 0;
    const Grey sharp = Filtered(filters, IM_FilterContainer::eSharpen, dot);
    // The dot's own value is 0 and adds nothing, so the -1020 is 4 x 255 taken off by the
    // neighbours. Cut down to its low byte instead of clamped, it would come out as 4.
    EXPECT_EQ(At(sharp, 2, 2), 0) << "-1020 clamps to 0, in place";
    for (auto [x, y] : {std::pair{1u, 2u}, std::pair{3u, 2u}, std::pair{2u, 1u}, std::pair{2u, 3u}})
        EXPECT_EQ(At(sharp, x, y), 255) << x << "," << y;
    // A result stored at the window's corner instead of its centre would put the dot's 0 here.
    EXPECT_EQ(At(sharp, 1, 1), 255);

    // A step edge overshoots on both sides.
    Grey step = Filled(6, 3, 50);
    for (unsigned y = 0; y < 3; ++y)
        for (unsigned x = 3; x < 6; ++x)
            step.GetPixelAt(x, y)->v = 220;
    const Grey strong = Filtered(filters, IM_FilterContainer::eStrongSharpen, step);
    // The edge runs between columns 2 and 3: the dark side falls from 50 to 0 and the bright side
    // rises from 220 to 255. Row 1 is the only one that is not border.
    EXPECT_EQ(At(strong, 2, 1), 0);
    EXPECT_EQ(At(strong, 3, 1), 255);

    // Two filters in a chain leave a dot where it was.
    Grey first(dot), second(dot);
    IM_Filter::Convolution(filters.GetFilter(IM_FilterContainer::eCrossMean), dot, first);
    IM_Filter::Convolution(filters.GetFilter(IM_FilterContainer::eMean), first, second);
    // Starts on a border pixel, which is still 255. The comparison is strict, so a tie leaves the
    // earlier pixel in place and (2, 2) has to be darker than those scanned before it.
    unsigned darkestX = 0, darkestY = 0;
    for (unsigned y = 1; y < 4; ++y)
        for (unsigned x = 1; x < 4; ++x)
            if (At(second, x, y) < At(second, darkestX, darkestY))
                darkestX = x, darkestY = y;
    EXPECT_EQ(darkestX, 2u);
    EXPECT_EQ(darkestY, 2u);
}

TEST(IM_Filter, the_filter_flags_give_the_fixed_order)
{
    std::list<IM_FilterContainer::eFilter> list;
    // The six bits given here yield five entries, with eNone last.
    IM_BmpVectorize::CreateFilterList(1 | 2 | 4 | 8 | 32 | 128, list);
    EXPECT_EQ(list, (std::list<IM_FilterContainer::eFilter>{IM_FilterContainer::eCrossMean, IM_FilterContainer::eMean,
                                                            IM_FilterContainer::eSharpen,
                                                            IM_FilterContainer::eStrongSharpen,
                                                            IM_FilterContainer::eNone}));
    // The same list is passed again and comes back with two entries, so the call replaces what was
    // in it and does not append. The entries keep the relative order they had in the full list.
    IM_BmpVectorize::CreateFilterList(128 | 2, list);
    EXPECT_EQ(list, (std::list<IM_FilterContainer::eFilter>{IM_FilterContainer::eCrossMean,
                                                            IM_FilterContainer::eStrongSharpen}));
}
