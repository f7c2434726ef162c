#pragma once

// One Bezier segment of degree 0 to 3 with double control points, the
// interval of its source segment's parameter that it covers, open or closed
// ends and a cached box of its control polygon.
//
// Shared rules of every recursive operation here:
// - a piece is flat enough to stand for its chord when its box is empty or
//   twice the sum of the box's width and height is below 32 model units;
// - cutting a piece means splitting it at 0.5 and snapping the cut point to
//   the 1/1024 grid in both halves;
// - recursion also stops at kMaxSubdivisionDepth, so degenerate or huge input
//   can exhaust neither the stack nor the time: 20 halvings bring a piece of
//   16 million units (where floats no longer hold whole units) below the
//   flatness limit, and a piece that reaches the cap stands for its chord;
// - segments with a coordinate that is not finite take part in no search.

#include "Service/Geometry/GR_Box2d.h"
#include "Service/Geometry/GR_Constants.h"
#include "Service/Geometry/GR_Point2d.h"
#include "Service/Geometry/GR_Segment2d.h"

#include <vector>

class GR_Bezier2d
{
public:
    static constexpr int kMaxSubdivisionDepth = 20;
    static constexpr double kFlatnessLimit = 32.0;

    // Filter of gap candidates; the base accepts every candidate.
    class GapTest
    {
    public:
        virtual ~GapTest() = default;
        // Receives the candidate complete (parameters in the segments'
        // parameter spaces) and may adjust it.
        virtual bool IsValid(GR_Segment2d::Intersection& candidate) const;
    };

    // State of one nearest-gap or nearest-intersection search.
    struct IntersectionInfo
    {
        const GR_Bezier2d* m_first = nullptr;
        const GR_Bezier2d* m_second = nullptr;
        const GapTest* m_test = nullptr;
        double m_gap = 0.0;
        double m_gapSq = 0.0;
        GR_Segment2d::Intersection m_limit;
        GR_Segment2d::Intersection m_best;
        bool m_gapSearch = false;
    };

    double m_startParam = 0.0;
    double m_endParam = 1.0;
    GR_Point2d m_points[4];
    unsigned m_degree = 3;
    GR_Constants::Boundary m_startKind = GR_Constants::kClosed;
    GR_Constants::Boundary m_endKind = GR_Constants::kClosed;

    GR_Bezier2d() = default;
    GR_Bezier2d(const GR_Point2d& p0, const GR_Point2d& p1);
    GR_Bezier2d(const GR_Point2d& p0, const GR_Point2d& p1, const GR_Point2d& p2);
    GR_Bezier2d(const GR_Point2d& p0, const GR_Point2d& p1, const GR_Point2d& p2, const GR_Point2d& p3);

    const GR_Point2d& First() const { return m_points[0]; }
    const GR_Point2d& Last() const { return m_points[m_degree]; }
    // Marks the cached box dirty; call after moving control points directly.
    void Invalidate() { m_box.SetEmpty(); }

    // Control-polygon box, the first point entering with the start kind, the
    // last with the end kind, corners rounded outward to the 1/1024 grid.
    const GR_Box2d& GetBoxRef() const;
    // Degree >= 2, the box not below the flatness limit and the curve not
    // straight: a straight piece is its chord, and cutting it finds nothing
    // new (overlapping straight pieces would otherwise be cut to the depth
    // limit, pair by pair).
    bool NeedsCut() const;
    // The curve runs along its chord from start to end without turning back:
    // every inner control point lies within the 1/1024 grid of the chord line
    // and their positions along it are in order between the ends.
    bool IsStraight() const;

    // t over the control polygon, 0 to 1 (de Casteljau).
    GR_Point2d Evaluate(double t) const;
    // x in the parameter interval; snapped point with one-sided directions.
    void EvaluateAndRound(double x, GR_Segment2d::PointInfo& info) const;
    void GetDerivative(GR_Bezier2d& out) const;
    // The chord of the first (last) piece below the flatness limit; a closed
    // segment (first point equal to last) takes its first (last) control leg
    // that does not vanish, so that its two ends point apart.
    GR_Vector2d GetFromTangent() const;
    GR_Vector2d GetToTangent() const;

    void IncrementDegree(unsigned count);
    void DecrementDegree(int count);
    void TruncateFrom(double t);
    void TruncateTo(double t);
    void Truncate(double a, double b);
    void Split(double t, GR_Bezier2d& first, GR_Bezier2d& second) const;
    // Split at 0.5 with the cut point snapped into both halves.
    void Cut(GR_Bezier2d& first, GR_Bezier2d& second) const;
    bool Straighten();
    // 0 plain, 1 one inflection, 2 two inflections, 3 cusp, 4 loop (cubics).
    int GetCurveCharacteristic() const;
    bool GetClosestPoint(const GR_Point2d& p, double& bestDistSq, double& bestParam) const;

    // The chord from the first to the last control point with the end kinds.
    GR_Segment2d GetChord() const;
    // The parameter of the point at fraction c of the chord. On a straight
    // piece this follows the curve's own speed along the chord.
    double MapParam(double c) const;
    bool IsFinite() const;

    // Intersections and gaps. Records of this segment come first in each.
    // Where a curve takes part, crossings are put on both curves (within far
    // less than the 1/1024 grid), each reported once however close to
    // another, ordered along this segment; two chord-like segments (degree
    // below 2 or straight) meet as their chords, overlaps included. The
    // nearest-intersection searches pick from the same crossings; the gap
    // searches work on chords.
    int GetIntersections(const GR_Segment2d& seg, std::vector<GR_Segment2d::Intersection>& out) const;
    int GetIntersections(const GR_Bezier2d& other, std::vector<GR_Segment2d::Intersection>& out) const;
    int GetIntersections(std::vector<GR_Segment2d::Intersection>& out) const;
    int RecursiveCountDirectedIntersections(const GR_Segment2d& ray, bool& touched, double& minParam) const;

    bool GetMaxGap(const GR_Bezier2d& other, const GR_Segment2d::Intersection& limit, const double& gap,
                   const GapTest& test, GR_Segment2d::Intersection& result) const;
    bool GetMinGap(const GR_Bezier2d& other, const GR_Segment2d::Intersection& limit, const double& gap,
                   const GapTest& test, GR_Segment2d::Intersection& result) const;
    bool GetMaxIntersection(const GR_Bezier2d& other, const GR_Segment2d::Intersection& limit,
                            GR_Segment2d::Intersection& result) const;
    bool GetMinIntersection(const GR_Bezier2d& other, const GR_Segment2d::Intersection& limit,
                            GR_Segment2d::Intersection& result) const;

    static bool GetMaxGap(const GR_Bezier2d& a, const GR_Bezier2d& b, IntersectionInfo& info);
    static bool GetMinGap(const GR_Bezier2d& a, const GR_Bezier2d& b, IntersectionInfo& info);
    static bool GetMaxIntersection(const GR_Bezier2d& a, const GR_Bezier2d& b, IntersectionInfo& info);
    static bool GetMinIntersection(const GR_Bezier2d& a, const GR_Bezier2d& b, IntersectionInfo& info);

private:
    mutable GR_Box2d m_box;

    int IntersectSeg(const GR_Segment2d& seg, const GR_Box2d& segBox, std::vector<GR_Segment2d::Intersection>& out,
                     int depth) const;
    int IntersectBez(const GR_Bezier2d& other, std::vector<GR_Segment2d::Intersection>& out, int depth) const;
    int CountDirected(const GR_Segment2d& ray, const GR_Box2d& rayBox, bool& touched, double& minParam,
                      int depth) const;
    bool GetClosest(const GR_Point2d& p, double& bestDistSq, double& bestParam, int depth) const;
    static bool Search(const GR_Bezier2d& a, const GR_Bezier2d& b, IntersectionInfo& info, bool max, int depth);
    bool Wrapper(const GR_Bezier2d& other, const GR_Segment2d::Intersection& limit, double gap, const GapTest& test,
                 bool gapSearch, bool max, GR_Segment2d::Intersection& result) const;
};
