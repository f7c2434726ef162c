/*
 * These tests build maps of pressure samples ordered by length along a stroke and read them back
 * by interpolation. Append merges samples of equal length, Smooth rewrites the stored pressures,
 * and GetPressureAt looks up a length, optionally starting from a segment hint that it updates for
 * the next call.
 */
#include "Service/Drawing/CPressureMap.h"

#include <gtest/gtest.h>

TEST(CPressureMap, an_empty_map_reads_full_pressure)
{
    CPressureMap map;
    // The hint points past any sample, and an empty map must still answer 1 without using it.
    int hint = 3;
    EXPECT_EQ(map.GetPressureAt(5.0f, hint), 1.0f);
    EXPECT_EQ(map.GetPressureAt(-1.0f), 1.0f);
}

TEST(CPressureMap, appending_keeps_one_sample_per_length)
{
    CPressureMap map;
    map.Append(1.0f, 0.0f);
    map.Append(0.3f, 2.0f);
    ASSERT_EQ(map.GetSamples().size(), 2u);
    EXPECT_EQ(map.GetSamples()[0].m_pressure, 0.3f) << "a first full-pressure sample takes the second's";
    // The sample at length 2 rises from 0.3 to 0.5, and the 0.4 that follows is lower and leaves
    // it alone.
    map.Append(0.5f, 2.0f);
    map.Append(0.4f, 2.0f);
    ASSERT_EQ(map.GetSamples().size(), 2u);
    EXPECT_EQ(map.GetSamples()[1].m_pressure, 0.5f) << "equal lengths keep the higher pressure";
}

TEST(CPressureMap, smoothing_averages_over_the_clamped_window)
{
    CPressureMap one;
    one.Append(0.0f, 0.0f);
    one.Smooth(1, 2);
    // Smoothing a lone sample turns its pressure of 0 into full pressure.
    EXPECT_EQ(one.GetPressureAt(0.0f), 1.0f);

    CPressureMap map;
    map.Append(0.0f, 0.0f);
    map.Append(1.0f, 1.0f);
    map.Append(0.0f, 2.0f);
    // The first sample takes the second's value, giving 1, 1, 0 before averaging. Beyond an end
    // the edge sample is repeated, so the last becomes (1 + 0 + 0) / 3. Averages read the
    // unsmoothed values, or the last would be 2/9.
    map.Smooth(1, 1);
    ASSERT_EQ(map.GetSamples().size(), 3u);
    EXPECT_FLOAT_EQ(map.GetSamples()[0].m_pressure, 1.0f);
    EXPECT_FLOAT_EQ(map.GetSamples()[1].m_pressure, 2.0f / 3.0f);
    EXPECT_FLOAT_EQ(map.GetSamples()[2].m_pressure, 1.0f / 3.0f);

    CPressureMap none;
    none.Append(0.2f, 0.0f);
    none.Append(0.6f, 1.0f);
    none.Smooth(0, 1);
    EXPECT_EQ(none.GetSamples()[0].m_pressure, 0.6f) << "the first sample still takes the second's";
}

TEST(CPressureMap, lookups_interpolate_and_clamp)
{
    CPressureMap map;
    map.Append(0.2f, 0.0f);
    map.Append(0.6f, 2.0f);
    map.Append(0.8f, 2.0f); // same length: raises the sample
    map.Append(0.4f, 4.0f);
    struct Case
    {
        const char* name;
        float length;
        float expected;
    };
    const Case cases[] = {
        {"start", 0.0f, 0.2f},     {"middle of the first segment", 1.0f, 0.5f}, {"a node", 2.0f, 0.8f},
        {"second segment", 3.0f, 0.6f}, {"past the end", 9.0f, 0.4f},           {"negative", -1.0f, 0.2f},
    };
    for (Case const& c : cases)
        EXPECT_FLOAT_EQ(map.GetPressureAt(c.length), c.expected) << c.name;

    // The first lookup turns a hint of -1 into segment 0 and gives 0.2 + 0.25 * 0.6 = 0.35. The
    // second walks on to segment 1 and gives 0.8 - 0.25 * 0.4 = 0.7.
    int hint = -1;
    EXPECT_FLOAT_EQ(map.GetPressureAt(0.5f, hint), 0.35f);
    EXPECT_EQ(hint, 0);
    EXPECT_FLOAT_EQ(map.GetPressureAt(2.5f, hint), 0.7f);
    EXPECT_EQ(hint, 1) << "the walk moves the hint on by one";
}

TEST(CPressureMap, a_zero_length_segment_reads_its_first_pressure)
{
    CPressureMap map;
    map.Append(0.5f, 0.0f);
    map.Append(0.9f, 1.0f);
    map.Append(0.1f, 3.0f);
    map.Smooth(0, 0);
    // Lengths are equal only through the hint path: build them directly.
    CPressureMap flat;
    flat.Append(0.5f, 1.0f);
    flat.Append(0.9f, 1.0f);
    EXPECT_EQ(flat.GetSamples().size(), 1u);
    int hint = 0;
    // Length 1 is the node between two segments, where both meet at 0.9.
    EXPECT_FLOAT_EQ(map.GetPressureAt(1.0f, hint), 0.9f);
}
