#pragma once

// A chain of Bezier segments of degree 1 to 3, each starting on the last
// point of the one before. Points are stored as floats and worked on in
// doubles. Segments are described either by a fixed degree d (knot k is point
// k*d, no knot list) or, when the fixed degree is 0, by an increasing list of
// 16-bit knot indices. Every knot-changing edit leaves the path in index
// form; OptimizeMemory converts back.
//
// A path parameter is a segment index plus the Bezier parameter within it;
// a whole number k denotes knot k.
//
// Knot indices are 16 bits and stored paths carry a 16-bit point count, so a
// path holds at most kMaxPointCount points: edits that would grow a path past
// it are refused (they return false and leave the path unchanged).

#include "Service/Geometry/GR_Bezier2d.h"
#include "Service/Geometry/GR_Box2d.h"
#include "Service/Geometry/GR_Constants.h"
#include "Service/Geometry/GR_Matrix2x3.h"
#include "Service/Geometry/GR_Point2d.h"
#include "Service/Geometry/GR_Segment2d.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CPersistentStore;

class GR_BezierPath2d
{
public:
    static constexpr std::size_t kMaxPointCount = 65535;

    struct Point
    {
        float x = 0.0f;
        float y = 0.0f;
        Point() = default;
        Point(float px, float py)
            : x(px)
            , y(py)
        {}
        explicit Point(const GR_Point2d& p)
            : x(float(p.x))
            , y(float(p.y))
        {}
        GR_Point2d ToPoint2d() const { return GR_Point2d(x, y); }
        bool operator==(const Point& o) const { return x == o.x && y == o.y; }
        bool operator!=(const Point& o) const { return !(*this == o); }
    };

    // A run of whole segments from knot m_from to knot m_to.
    struct Interval
    {
        uint16_t m_from = 0;
        uint16_t m_to = 0;
        GR_Constants::Boundary m_fromKind = GR_Constants::kClosed;
        GR_Constants::Boundary m_toKind = GR_Constants::kClosed;
    };

    // State shared by the steps of one path gap or intersection search.
    struct IntersectionInfo
    {
        const GR_BezierPath2d* m_first = nullptr;
        const GR_BezierPath2d* m_second = nullptr;
        GR_Segment2d::Intersection m_limit;
        GR_Segment2d::Intersection m_best;
        const GR_Bezier2d::GapTest* m_test = nullptr;
        double m_gap = 0.0;
        double m_minPathDistance = 0.0;
        bool m_samePath = false;
        // Control-polygon length from the first path's start to each knot.
        std::vector<double> m_knotLengths;
        bool m_gapSearch = false;
    };

    GR_BezierPath2d() = default;
    virtual ~GR_BezierPath2d() = default;
    GR_BezierPath2d(const GR_BezierPath2d&) = default;
    GR_BezierPath2d& operator=(const GR_BezierPath2d&) = default;
    GR_BezierPath2d(GR_BezierPath2d&&) = default;
    GR_BezierPath2d& operator=(GR_BezierPath2d&&) = default;

    // Checked entry for geometry from files and importers: refuses non-finite
    // coordinates, more than kMaxPointCount points, a fixed degree above 3 and
    // knot lists that are not increasing with steps of 1 to 3 inside the
    // point list. On refusal the path is unchanged and error (when given) says
    // why in English.
    bool SetChecked(std::vector<Point> points, std::vector<uint16_t> knots, uint32_t fixedDegree,
                    std::string* error = nullptr);
    // All coordinates finite.
    bool IsFinite() const;

    // The stored data, read-only: points, knot indices (index form) and the
    // fixed degree (0 in index form). Every change goes through the checked
    // mutators below or SetChecked.
    const std::vector<Point>& GetPoints() const { return m_points; }
    const std::vector<uint16_t>& GetKnotIndices() const { return m_knots; }
    uint32_t GetFixedDegree() const { return m_fixedDegree; }

    // Structure.
    std::size_t GetPointCount() const { return m_points.size(); }
    GR_Point2d GetPoint(std::size_t i) const { return m_points[i].ToPoint2d(); }
    unsigned GetKnotCount() const
    {
        if (m_fixedDegree)
            return m_points.empty() ? 0u : unsigned((m_points.size() - 1) / m_fixedDegree + 1);
        return unsigned(m_knots.size());
    }
    unsigned GetSegmentCount() const
    {
        const unsigned k = GetKnotCount();
        return k ? k - 1 : 0;
    }
    // Point index of knot k.
    unsigned GetKnot(unsigned k) const { return m_fixedDegree ? k * m_fixedDegree : m_knots[k]; }
    bool IsKnot(std::size_t pointIndex) const;
    bool StartsOnKnot() const;
    bool EndsOnKnot() const;
    // Segment i with parameter interval [0, 1] and both ends closed.
    GR_Bezier2d GetSegmentBezier(unsigned i) const;
    void Clear();

    void reserve(int n);
    void RecomputeIndices();
    unsigned OptimizeMemory();

    // Building. Each returns false (path unchanged) when the result would
    // hold more than kMaxPointCount points; appending a Bezier or segment
    // with a coordinate that is not finite is refused too.
    bool Append(const GR_BezierPath2d& other);
    bool Append(const GR_Bezier2d& bezier);
    bool Append(const GR_Segment2d& segment);
    bool AppendReverse(const GR_BezierPath2d& other);
    bool AppendTo(const GR_BezierPath2d& other, int k);
    bool AppendFrom(const GR_BezierPath2d& other, int k);

    // Editing.
    bool SetBezier(unsigned i, const GR_Bezier2d& bezier);
    void Erase(unsigned from, unsigned to);
    void Reverse();
    void GetReverse(GR_BezierPath2d& out) const;
    void Split(double t, GR_BezierPath2d& first, GR_BezierPath2d& second) const;
    GR_BezierPath2d& TruncateFrom(double t);
    GR_BezierPath2d& TruncateTo(double t);
    GR_BezierPath2d& Truncate(double a, double b);
    bool InsertPoint(double t);
    bool InsertPoints(std::vector<double>& parameters);
    void Straighten();

    // Transforms. The product with the canvas matrix is in GR_CanvasTransforms.h.
    GR_BezierPath2d operator*(const GR_Matrix2x3& m) const;
    GR_BezierPath2d& operator*=(const GR_Matrix2x3& m);
    // Index-form copy with every point mapped and the same knots.
    GR_BezierPath2d Transformed(const std::function<GR_Point2d(const GR_Point2d&)>& map) const;
    // What Transformed gives, made in this path's own storage.
    void TransformInPlace(const std::function<GR_Point2d(const GR_Point2d&)>& map);
    // Every point moved by the offset in place, the knots kept.
    void Translate(const GR_Vector2d& offset);
    // Every point snapped to the 1/1024 grid in place, the knots kept.
    void SnapInPlace();

    // Measures and evaluation.
    GR_Box2d GetBox(const Interval& interval) const;
    // Box of all control points, all sides closed.
    GR_Box2d GetControlBox() const;
    // Whether the control points lie strictly beyond one side of the box (its
    // kinds aside): no search against a path whose points lie in the box then
    // finds anything. False for an empty box or path. A path with a
    // coordinate that is not finite takes part in no search, so either
    // answer holds for it.
    bool IsApartFrom(const GR_Box2d& box) const;
    Interval GetWholeInterval() const;
    double GetPolygonArea() const;
    double GetPolygonLength() const;
    GR_Point2d Evaluate(double t) const;
    void EvaluateAndRound(double t, GR_Segment2d::PointInfo& out) const;
    GR_Vector2d GetFromTangent() const;
    GR_Vector2d GetToTangent() const;

    // Same points and same knot structure, whichever form each is in.
    bool operator==(const GR_BezierPath2d& other) const;
    bool operator!=(const GR_BezierPath2d& other) const { return !(*this == other); }

    // Closes the path with a straight segment back to its first knot, unless
    // its last knot already equals the first.
    void ClosePath();
    // Box of the on-curve points only; may be smaller than the curve.
    GR_Box2d GetInnerBox() const;
    // A strict order of paths for sorted containers: point count, segment
    // count, the points, then the segment lengths.
    struct BezierPath2dLessXY
    {
        bool operator()(const GR_BezierPath2d& a, const GR_BezierPath2d& b) const;
    };

    // The closed boxes of a path's segments, by their left sides, for the
    // pair searches of a path met by many others; made of the path as it is
    // then, so whoever keeps them keeps them with a path that never changes.
    class SegmentBoxes
    {
    public:
        struct Box
        {
            float loX, loY, hiX, hiY;
            unsigned segment;
        };
        explicit SegmentBoxes(const GR_BezierPath2d& path);
        // Those meeting clip (closed), by their left sides; kept gets the
        // box of those (when there are any).
        void Meeting(const Box& clip, std::vector<Box>& out, Box& kept) const;
        const std::vector<Box>& ByLeft() const { return m_byLeft; }

    private:
        static constexpr unsigned kGroup = 16;
        // Left side, then segment.
        std::vector<Box> m_byLeft;
        // The box of each run of kGroup boxes of m_byLeft.
        std::vector<Box> m_groups;
    };

    // A path searched against many others: its finiteness and, when it is
    // short, its segments' shapes for the pair pre-test, found once.
    class PairProbe
    {
    public:
        static constexpr unsigned kSegments = 16;
        struct Shape
        {
            double minX, minY, maxX, maxY; // the control points' closed box
            GR_Point2d a, b;               // the ends
            bool straight;
        };
        // With boxes (made of the path), the pair searches read them.
        explicit PairProbe(const GR_BezierPath2d& path, const SegmentBoxes* boxes = nullptr);
        // False when the probed path is short and none of its segments'
        // boxes meets the box (closed): a path whose control points all lie
        // in that box then meets the probed path nowhere. True otherwise.
        bool MayMeetBox(const GR_Box2d& controlBox) const;

    private:
        friend class GR_BezierPath2d;
        const GR_BezierPath2d* m_path;
        const SegmentBoxes* m_boxes;
        bool m_finite;
        unsigned m_segments;
        Shape m_shapes[kSegments];
    };

    // Intersections (records appended to out; results count them). The first
    // point info of a record is on this path.
    int GetIntersections(const GR_BezierPath2d& other, bool withEnds,
                         std::vector<GR_Segment2d::Intersection>& out) const;
    // The same, this path's probe given (made of this path), and whether
    // the other path is finite when the caller keeps that answer.
    int GetIntersections(const GR_BezierPath2d& other, bool withEnds, std::vector<GR_Segment2d::Intersection>& out,
                         const PairProbe& probe) const;
    int GetIntersections(const GR_BezierPath2d& other, bool otherFinite, bool withEnds,
                         std::vector<GR_Segment2d::Intersection>& out, const PairProbe& probe) const;
    // As the probed search above, but nothing when every record it would
    // give lies on an end of both paths: strokes joined end to end, which
    // cut neither, skip the halving search.
    int GetCuttingIntersections(const GR_BezierPath2d& other, bool otherFinite, bool withEnds,
                                std::vector<GR_Segment2d::Intersection>& out, const PairProbe& probe) const;
    // The same, with the other path's boxes (made of it) to read.
    int GetCuttingIntersections(const GR_BezierPath2d& other, bool otherFinite, const SegmentBoxes& otherBoxes,
                                bool withEnds, std::vector<GR_Segment2d::Intersection>& out,
                                const PairProbe& probe) const;
    int GetIntersections(const GR_BezierPath2d& other, Interval& mine, Interval& theirs,
                         std::vector<GR_Segment2d::Intersection>& out) const;
    // Self-intersections of the whole path; with withEnds false the end of a
    // path whose last point equals its first is open.
    int GetIntersections(bool withEnds, std::vector<GR_Segment2d::Intersection>& out) const;
    int GetIntersections(Interval& run, std::vector<GR_Segment2d::Intersection>& out) const;
    int GetIntersections(const GR_Segment2d& segment, std::vector<GR_Segment2d::Intersection>& out) const;

    bool GetClosestPoint(const GR_Point2d& p, double& distanceSq, double& t) const;
    int CountDirectedIntersections(const GR_Segment2d& ray, bool& touched, double& minParam) const;
    // Whether a path of the given control box lies wholly clear of the
    // ray's box, so that CountDirectedIntersections passes over every
    // segment of it (0, untouched, minParam kept) without being asked.
    static bool IsClearOfRay(const GR_Box2d& controlBox, const GR_Segment2d& ray);
    // What CountDirectedIntersections adds for segment i, for callers that
    // pick the segments near a ray themselves; the path and ray finite.
    int CountDirectedIntersectionsOfSegment(unsigned i, const GR_Segment2d& ray, bool& touched,
                                            double& minParam) const;
    bool IsContaining(const GR_Point2d& p, GR_Constants::FillType rule) const;
    bool IsOutside(const GR_BezierPath2d& other, GR_Constants::FillType rule) const;
    bool IsInside(const GR_BezierPath2d& other, GR_Constants::FillType rule) const;

    bool GetMaxGap(const GR_BezierPath2d& other, const GR_Segment2d::Intersection& limit, const double& gap,
                   const GR_Bezier2d::GapTest& test, GR_Segment2d::Intersection& result) const;
    bool GetMinGap(const GR_BezierPath2d& other, const GR_Segment2d::Intersection& limit, const double& gap,
                   const GR_Bezier2d::GapTest& test, GR_Segment2d::Intersection& result) const;
    bool GetMaxIntersection(const GR_BezierPath2d& other, const GR_Segment2d::Intersection& limit,
                            GR_Segment2d::Intersection& result) const;
    bool GetMinIntersection(const GR_BezierPath2d& other, const GR_Segment2d::Intersection& limit,
                            GR_Segment2d::Intersection& result) const;

    static bool GetMaxGap(Interval& mine, Interval& theirs, IntersectionInfo& info);
    static bool GetMinGap(Interval& mine, Interval& theirs, IntersectionInfo& info);
    static bool GetMaxIntersection(Interval& mine, Interval& theirs, IntersectionInfo& info);
    static bool GetMinIntersection(Interval& mine, Interval& theirs, IntersectionInfo& info);
    static double GetIntervalDistance(Interval& a, Interval& b, IntersectionInfo& info);

private:
    friend class GR_PathAccess;

    std::vector<Point> m_points;
    std::vector<uint16_t> m_knots;
    uint32_t m_fixedDegree = 0;

    // The boxes of a path's runs as GetBox gives them, found from the kept
    // boxes of blocks of its points: the halving searches ask for the box
    // of every run they visit.
    class RunBoxes;
    // The halving search of the whole of both paths (finite, not empty).
    int SearchWhole(const GR_BezierPath2d& other, bool withEnds, std::vector<GR_Segment2d::Intersection>& out,
                    const SegmentBoxes* mineBoxes = nullptr, const SegmentBoxes* theirBoxes = nullptr) const;
    int SearchRuns(const RunBoxes& mineBoxes, const GR_BezierPath2d& other, const RunBoxes& theirBoxes,
                   Interval& mine, Interval& theirs, std::vector<GR_Segment2d::Intersection>& out) const;
    int SearchSelf(const RunBoxes& boxes, Interval& run, std::vector<GR_Segment2d::Intersection>& out) const;
    // What the halving search of the whole of both paths (the runs given,
    // from knot 0 to the last) records, in its order, from the segment
    // pairs whose boxes meet.
    int SearchSegmentPairs(const GR_BezierPath2d& other, const Interval& mine, const Interval& theirs,
                           std::vector<GR_Segment2d::Intersection>& out, const SegmentBoxes* mineBoxes = nullptr,
                           const SegmentBoxes* theirBoxes = nullptr) const;
    Interval GetSearchInterval(const GR_BezierPath2d& other, bool withEnds) const;
    bool MayCutInside(const PairProbe& probe, const GR_BezierPath2d& other, bool withEnds) const;
    int SearchProbed(const GR_BezierPath2d& other, bool otherFinite, bool withEnds,
                     std::vector<GR_Segment2d::Intersection>& out, const PairProbe& probe, bool cuttingOnly,
                     const SegmentBoxes* theirBoxes = nullptr) const;
    // One mark per point: 1 where a knot stands.
    std::vector<char> KnotMarks() const;
    // Segment i with parameter interval [i, i+1] and the given end kinds.
    GR_Bezier2d GetSearchBezier(unsigned i, GR_Constants::Boundary from, GR_Constants::Boundary to) const;
    static bool Search(Interval& mine, Interval& theirs, IntersectionInfo& info, bool max);
    bool RunSearch(const GR_BezierPath2d& other, const GR_Segment2d::Intersection& limit, double gap,
                   const GR_Bezier2d::GapTest& test, bool gapSearch, bool max,
                   GR_Segment2d::Intersection& result) const;
};

// Stored form: the point count as an unsigned 16-bit integer, one knot flag
// per point (least significant bit first, eight points a byte), then x and y
// of every point as 32-bit floats. Writing a path of more than 65,535 points
// and reading a damaged path (truncated, non-finite coordinates, a segment of
// degree above 3) raise DB_Exception. Reading rebuilds the index form.
CPersistentStore& operator<<(CPersistentStore& store, const GR_BezierPath2d& path);
CPersistentStore& operator>>(CPersistentStore& store, GR_BezierPath2d& path);
