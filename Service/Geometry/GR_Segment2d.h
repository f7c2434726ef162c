#pragma once

// Straight segment with open or closed ends, and the intersection record that
// every intersection and gap search of the geometry produces and orders.

#include "Service/Geometry/GR_Constants.h"
#include "Service/Geometry/GR_Point2d.h"

#include <cstdint>

class GR_Segment2d
{
public:
    // A point on a curve with the directions back along and onward along the
    // curve (not normalised; zero at the curve's start, respectively end).
    struct PointInfo
    {
        GR_Point2d m_point;
        GR_Vector2d m_backward;
        GR_Vector2d m_forward;
        double m_param = 0.0;
    };

    // Result of GetNonColinearIntersection.
    struct IntersectionType
    {
        // 4 interior crossing, 2 one parameter at an end, 1 both at ends;
        // negated when cross(d1, d2) < 0.
        int32_t m_kind = 0;
        GR_Point2d m_point;
        double m_firstParam = 0.0;
        double m_secondParam = 0.0;
        bool m_atEndOfSecond = false;
        bool m_atEndOfFirst = false;
    };

    class Intersection
    {
    public:
        enum Direction : int32_t {
            DirFirstBackward = 0,
            DirFirstForward = 1,
            DirSecondBackward = 2,
            DirSecondForward = 3,
            DirGap = 4,
            DirNone = 5
        };

        PointInfo m_first;
        PointInfo m_second;
        // Squared distance of the two points for a gap; 0 for a crossing.
        double m_gapDistance = 0.0;
        // Second point minus first point for a gap, else zero.
        GR_Vector2d m_gapVector;

        // Exchanges the two curves' fields and negates the gap vector.
        void Swap();

        // Direction cache, rebuilt before every use.
        void AddDirection(Direction d) const;
        void ComputeDirections() const;
        // First direction met turning counter-clockwise from x that does not
        // point the same way as x; DirNone when x is absent or all agree.
        Direction GetNextNonAlignedDirection(Direction x) const;
        const GR_Vector2d& GetDirectionVector(Direction d) const;

        bool IsGreaterFrom() const;
        bool IsLessFrom() const;
        // Orderings by descending / ascending first parameter, ties broken by
        // the angular order of the directions. Not symmetric total orders.
        bool IsGreater(const Intersection& b) const;
        bool IsLess(const Intersection& b) const;

        int DirectionCount() const { return m_dirCount; }

    private:
        struct DirEntry
        {
            Direction m_dir = DirNone;
            bool m_aligned = false;
        };
        mutable int32_t m_dirCount = 0;
        mutable DirEntry m_dirs[4];
    };

    // Set orderings over intersection records.
    struct IntersectionLess
    {
        bool operator()(const Intersection& a, const Intersection& b) const { return a.IsLess(b); }
    };
    struct IntersectionGreater
    {
        bool operator()(const Intersection& a, const Intersection& b) const { return a.IsGreater(b); }
    };

    GR_Point2d m_start;
    GR_Point2d m_end;
    int32_t m_startMode = GR_Constants::kClosed;
    int32_t m_endMode = GR_Constants::kClosed;

    GR_Segment2d() = default;
    GR_Segment2d(const GR_Point2d& s, const GR_Point2d& e, int32_t startMode = GR_Constants::kClosed,
                 int32_t endMode = GR_Constants::kClosed)
        : m_start(s)
        , m_end(e)
        , m_startMode(startMode)
        , m_endMode(endMode)
    {}

    bool IsIntersecting(const GR_Segment2d& other) const;
    bool GetNonColinearIntersection(const GR_Segment2d& other, IntersectionType& type) const;
    // 0 no meeting, 1 one crossing (first), 2 colinear overlap (its two ends).
    int GetIntersection(const GR_Segment2d& other, Intersection& first, Intersection& second) const;
    // Nearest approach within the squared distance maxDistSq: 0, 1 or 2 records.
    int GetGap(const GR_Segment2d& other, const double& maxDistSq, Intersection& first, Intersection& second) const;
};
