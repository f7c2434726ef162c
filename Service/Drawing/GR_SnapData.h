#pragma once

// GR_SnapData: how far a dragged box must move so that one of its sides or
// centre lines lines up with the same line of other boxes (alignment), or
// keeps a fixed gap to a neighbour (spacing). The selection tools clear it at
// each button press, let the drawing add its boxes (GetSnapData), set the
// threshold, spacing and modes, and call Test with the moved box while
// dragging.
//
// Distances are compared as whole numbers: d counts as |trunc(d)|. Every
// such figure is computed in double, so no threshold or distance can leave
// the int range on the way.

#include "Service/Geometry/GR_Box2d.h"

#include <list>
#include <map>

class GR_SnapData
{
public:
    // The six lines of a box: 1, 2, 4 horizontal (minimum, centre, maximum
    // x), 8, 16, 32 vertical (the same in y).
    enum Side : int { eMinX = 1, eCenterX = 2, eMaxX = 4, eMinY = 8, eCenterY = 16, eMaxY = 32 };
    static constexpr int kAllSides = 63;
    // Snapping modes, summed.
    enum Mode : int { eAlignment = 1, eSpacing = 2 };

    using BoxList = std::list<GR_Box2d>;
    // The boxes added, grouped by the value of one of their sides.
    using ValueMap = std::map<double, BoxList>;

    struct Result
    {
        // Every side present: 1 added when it snaps by alignment, 2 by spacing.
        std::map<Side, int> sideFlags;
        std::map<Side, BoxList> alignedBoxes;
        std::map<Side, BoxList> spacedBoxes;
        double offsetX = 0.0;
        double offsetY = 0.0;

        Result();
        bool bHasSnap() const;
        bool bHasHorizontalSnap() const;
        bool bHasVerticalSnap() const;
    };

    GR_SnapData();
    virtual ~GR_SnapData();

    // Empties every side's values and forgets the last result.
    void Clear();
    // Both store the absolute value (the smallest int gives the largest).
    void SetThreshold(int value);
    void SetDistanceBetween(int value);
    void SetSnappingModes(int modes) { snappingModes = modes; }
    int GetSnappingModes() const { return snappingModes; }
    int GetThreshold() const { return threshold; }
    int GetDistanceBetween() const { return distanceBetween; }

    // Registers the box under each of its six sides.
    void Add(const GR_Box2d& box);
    const ValueMap& GetTargets(Side side) const { return targets.at(side); }

    // Computes the result for the box; the tools pass kAllSides for both
    // masks. True when any side snaps.
    bool Test(const GR_Box2d& box, int alignSides, int spacingSides);
    const Result& GetResult() const { return result; }

    // The boxes that overlap box across the side's direction: in x for a
    // vertical side, in y for a horizontal one; in their order.
    static BoxList GetBoxLstIntersected(const GR_Box2d& box, const BoxList& boxes, bool verticalSide);

    // The signed distance (key - value) from the box's side, moved by
    // offset, to the chosen line of valueMap; 10 x threshold when none is
    // found, boxesOut then untouched.
    double MinDist(Side side, const GR_Box2d& box, double offset, bool spacing, const ValueMap& valueMap,
                   BoxList& boxesOut) const;
    void ComputeRes(const std::map<Side, double>& alignDistances, const std::map<Side, double>& spacingDistances,
                    Result& res) const;

    static double SideValue(const GR_Box2d& box, Side side);
    static bool IsVertical(Side side) { return side >= eMinY; }
    // |trunc(d)|, the whole-number size by which distances compare.
    static double Whole(double d);

private:
    void Add_priv(const GR_Box2d& box, double value, ValueMap& valueMap);
    double Nothing() const { return 10.0 * threshold; }

    int threshold = 60;
    int distanceBetween = 150;
    // Every user sets the modes before testing; nothing snaps until then.
    int snappingModes = 0;
    std::map<Side, ValueMap> targets;
    Result result;
};
