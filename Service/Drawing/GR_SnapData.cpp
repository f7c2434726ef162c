/*
 * Finds the offsets that snap a box to lines of other boxes. Add files each box in targets under
 * its six side values. Test then asks MinDist for an alignment distance per side and a spacing
 * distance for the four outer sides, and ComputeRes reduces these to one offset per axis and flags
 * the sides that fit it. Threshold, gap and modes are read during Test, so they must be set before
 * it; the result stays until the next Test or Clear.
 */
#include "Service/Drawing/GR_SnapData.h"

#include <climits>
#include <cmath>
#include <iterator>

namespace {

// The order settles ties in ComputeRes: of two sides on one axis at equal distance, the earlier
// one here gives the offset.
constexpr GR_SnapData::Side kSides[] = {GR_SnapData::eMinX, GR_SnapData::eCenterX, GR_SnapData::eMaxX,
                                        GR_SnapData::eMinY, GR_SnapData::eCenterY, GR_SnapData::eMaxY};

// |value|, with the smallest int mapped to the largest instead of overflowing.
int Magnitude(int value)
{
    return value == INT_MIN ? INT_MAX : (value < 0 ? -value : value);
}

bool AnyFlag(const std::map<GR_SnapData::Side, int>& flags, int mask)
{
    for (const auto& [side, flag] : flags)
        if ((side & mask) && flag != 0)
            return true;
    return false;
}

} // namespace

GR_SnapData::Result::Result()
{
    // Indexing creates the entry, so each side is present in all three maps even before a test.
    for (Side side : kSides) {
        sideFlags[side] = 0;
        alignedBoxes[side];
        spacedBoxes[side];
    }
}

bool GR_SnapData::Result::bHasSnap() const
{
    return AnyFlag(sideFlags, kAllSides);
}

bool GR_SnapData::Result::bHasHorizontalSnap() const
{
    return AnyFlag(sideFlags, eMinX | eCenterX | eMaxX);
}

bool GR_SnapData::Result::bHasVerticalSnap() const
{
    return AnyFlag(sideFlags, eMinY | eCenterY | eMaxY);
}

GR_SnapData::GR_SnapData()
{
    // GetTargets uses at(), which throws on a missing key, so all six entries are made here, and
    // Clear empties the inner maps rather than the outer one.
    for (Side side : kSides)
        targets[side];
}

GR_SnapData::~GR_SnapData() = default;

void GR_SnapData::Clear()
{
    for (auto& [side, values] : targets)
        values.clear();
    // Threshold, gap and modes are kept.
    result = Result();
}

void GR_SnapData::SetThreshold(int value)
{
    threshold = Magnitude(value);
}

void GR_SnapData::SetDistanceBetween(int value)
{
    distanceBetween = Magnitude(value);
}

double GR_SnapData::Whole(double d)
{
    // The fraction is cut before comparing: 2.9 counts as 2 and -0.7 as 0.
    return std::fabs(std::trunc(d));
}

double GR_SnapData::SideValue(const GR_Box2d& box, Side side)
{
    switch (side) {
    case eMinX:
        return box.m_min.x;
    case eCenterX:
        return box.GetCenter().x;
    case eMaxX:
        return box.m_max.x;
    case eMinY:
        return box.m_min.y;
    case eCenterY:
        return box.GetCenter().y;
    case eMaxY:
        return box.m_max.y;
    }
    return 0.0;
}

void GR_SnapData::Add(const GR_Box2d& box)
{
    for (Side side : kSides)
        Add_priv(box, SideValue(box, side), targets[side]);
}

// Lines closer than 3 units share one key, the first one added.
void GR_SnapData::Add_priv(const GR_Box2d& box, double value, ValueMap& valueMap)
{
    double key = value;
    // Looks for the nearest existing key on either side of the value. With key 100 present, 102.9
    // counts as 2 away and joins it, while 103 starts a key of its own. Midway between keys 100
    // and 104, the value 102 goes to the lower one.
    if (!valueMap.empty() && valueMap.find(value) == valueMap.end()) {
        const auto upper = valueMap.upper_bound(value);
        bool found = false;
        double bestKey = 0.0;
        double bestDistance = 0.0;
        if (upper != valueMap.begin()) {
            const auto lower = std::prev(upper);
            bestKey = lower->first;
            bestDistance = Whole(value - lower->first);
            found = true;
        }
        if (upper != valueMap.end()) {
            const double d = Whole(upper->first - value);
            if (!found || d < bestDistance) {
                bestKey = upper->first;
                bestDistance = d;
                found = true;
            }
        }
        if (found && bestDistance <= 2.0)
            key = bestKey;
    }
    // The box is stored unchanged, so its real side may differ slightly from the key it is filed
    // under.
    valueMap[key].push_back(box);
}

GR_SnapData::BoxList GR_SnapData::GetBoxLstIntersected(const GR_Box2d& box, const BoxList& boxes, bool verticalSide)
{
    BoxList out;
    for (const GR_Box2d& other : boxes) {
        // The comparisons are strict, so boxes that merely touch at an edge do not overlap.
        const bool overlaps = verticalSide ? (other.m_min.x < box.m_max.x && other.m_max.x > box.m_min.x)
                                           : (other.m_min.y < box.m_max.y && other.m_max.y > box.m_min.y);
        if (overlaps)
            out.push_back(other);
    }
    return out;
}

double GR_SnapData::MinDist(Side side, const GR_Box2d& box, double offset, bool spacing, const ValueMap& valueMap,
                            BoxList& boxesOut) const
{
    const double t = SideValue(box, side) + offset;
    if (valueMap.empty())
        return Nothing();
    const bool vertical = IsVertical(side);
    // For alignment every key will do; for spacing a key counts if at least one of its boxes
    // overlaps the tested box across the side's direction.
    auto usable = [&](ValueMap::const_iterator it) {
        return !spacing || !GetBoxLstIntersected(box, it->second, vertical).empty();
    };

    const auto exact = valueMap.find(t);
    if (exact != valueMap.end() && usable(exact))
        return Nothing();

    auto upper = valueMap.upper_bound(t);
    // Keys without an overlapping box are passed over, so the upper candidate may lie well beyond
    // the nearest key.
    while (upper != valueMap.end() && !usable(upper))
        ++upper;
    const bool hasUpper = upper != valueMap.end();

    // The lower search runs down from the key before the upper one; it may
    // end on the first key with no box overlapping.
    const bool hasLower = upper != valueMap.begin();
    auto lower = upper;
    bool lowerUsable = false;
    if (hasLower) {
        --lower;
        // This may start above t, on keys the upper search has just rejected; they are rejected
        // again on the way down.
        while (!usable(lower) && lower != valueMap.begin())
            --lower;
        lowerUsable = usable(lower);
    }

    ValueMap::const_iterator winner;
    if (hasUpper && !hasLower) {
        // With no upper key the map still has a lower one, since an empty map returned early.
        winner = upper;
    } else if (!hasUpper) {
        if (!lowerUsable)
            return Nothing();
        winner = lower;
    } else if (!lowerUsable || Whole(upper->first - t) < Whole(lower->first - t)) {
        winner = upper;
    } else {
        // Equal distances go to the lower line: with t at 100 and keys 90 and 110, the result is
        // -10.
        winner = lower;
    }
    boxesOut = spacing ? GetBoxLstIntersected(box, winner->second, vertical) : winner->second;
    return winner->first - t;
}

void GR_SnapData::ComputeRes(const std::map<Side, double>& alignDistances,
                             const std::map<Side, double>& spacingDistances, Result& res) const
{
    // These start values are larger than the 2 x threshold that Test passes for a side it leaves
    // out. Offsets can therefore be non-zero when nothing snaps, and only the flags tell whether
    // they apply.
    res.offsetX = Nothing();
    res.offsetY = Nothing();
    for (Side side : kSides) {
        // Alignment distances must hold all six sides, as at() throws otherwise; spacing distances
        // may lack the centre lines.
        double d = alignDistances.at(side);
        const auto spaced = spacingDistances.find(side);
        // Spacing replaces alignment only when strictly nearer.
        if (spaced != spacingDistances.end() && Whole(spaced->second) < Whole(d))
            d = spaced->second;
        double& axis = IsVertical(side) ? res.offsetY : res.offsetX;
        if (Whole(d) < Whole(axis))
            axis = d;
    }
    for (Side side : kSides) {
        const double axis = IsVertical(side) ? res.offsetY : res.offsetX;
        const bool withinThreshold = Whole(axis) < threshold;
        auto matches = [&](double distance) {
            // A side is flagged when its distance is within 5 whole units of the chosen offset in
            // size, so several sides can be flagged at once: with an offset of 10, a distance of
            // 14.9 still matches and 15 does not. The offset itself must be below the threshold;
            // at a threshold of 60, an offset of 60 does not snap.
            return withinThreshold && Whole(std::fabs(distance) - std::fabs(axis)) < 5.0;
        };
        int flag = 0;
        if (matches(alignDistances.at(side)))
            flag += eAlignment;
        const auto spaced = spacingDistances.find(side);
        if (spaced != spacingDistances.end() && matches(spaced->second))
            flag += eSpacing;
        res.sideFlags[side] = flag;
    }
}

bool GR_SnapData::Test(const GR_Box2d& box, int alignSides, int spacingSides)
{
    alignSides &= kAllSides;
    spacingSides &= kAllSides;
    for (Side side : kSides) {
        if (targets[side].empty()) {
            alignSides &= ~side;
            spacingSides &= ~side;
        }
    }

    // Twice the threshold can never pass the threshold check in ComputeRes, so a side switched off
    // gets no flag.
    const double none = 2.0 * threshold;
    std::map<Side, double> align;
    for (Side side : kSides) {
        align[side] = ((alignSides & side) && (snappingModes & eAlignment))
                          ? MinDist(side, box, 0.0, false, targets[side], result.alignedBoxes[side])
                          : none;
    }

    struct Spacing
    {
        Side side;
        Side against;
        double sign;
    };
    // Each outer side is measured against the opposite side of the other boxes, shifted by the
    // gap. With a gap of 150, a minimum x of 260 and a neighbour's maximum x of 100, the shifted
    // value is 110 and the distance -10; moving the box to 250 leaves exactly 150 between them.
    const Spacing spacings[] = {{eMinX, eMaxX, -1.0}, {eMaxX, eMinX, 1.0}, {eMinY, eMaxY, -1.0}, {eMaxY, eMinY, 1.0}};
    std::map<Side, double> spaced;
    for (const Spacing& s : spacings) {
        spaced[s.side] = ((spacingSides & s.side) && (snappingModes & eSpacing))
                             ? MinDist(s.side, box, s.sign * distanceBetween, true, targets[s.against],
                                       result.spacedBoxes[s.side])
                             : none;
    }

    ComputeRes(align, spaced, result);
    return result.bHasSnap();
}
