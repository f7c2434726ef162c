// The stored form of a Bezier path, read from an object stream, and every
// query on what it reads: a path the reader accepts must answer them all
// within its points, and read back the same after it is written again.

#include "Service/Geometry/GR_BezierPath2d.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_Exception.h"
#include "Service/Persistence/DB_MemFile.h"

#include "fuzz/FuzzSupport.h"

#include <vector>

namespace {

// Serves both the seeds and the round trip. The bytes are copied out with their length, since the
// memory file ends with this call and the data may hold zeros.
std::string Stored(const GR_BezierPath2d& path)
{
    DB_MemFile mem;
    CPersistentStore store(&mem, true);
    store << path;
    return std::string(reinterpret_cast<const char*>(mem.GetBuffer()), mem.GetLength());
}

// The answers are dropped: a query fails here by crashing or by tripping a sanitizer, not by
// giving a wrong value.
void Query(const GR_BezierPath2d& path)
{
    const unsigned knots = path.GetKnotCount();
    path.GetBox(path.GetWholeInterval());
    path.GetControlBox();
    path.GetInnerBox();
    path.GetPolygonArea();
    path.GetPolygonLength();
    path.GetFromTangent();
    path.GetToTangent();
    // The count is unsigned, so for an empty path knots - 1 would wrap to a huge parameter. With 3
    // knots the parameter is 1.0, halfway between 0 and 2.
    if (knots > 0) {
        path.Evaluate(0.5 * (knots - 1));
        GR_Segment2d::PointInfo info;
        path.EvaluateAndRound(0.0, info);
    }
    // The searches are quadratic; a few hundred segments show their faults.
    if (path.GetSegmentCount() <= 200) {
        std::vector<GR_Segment2d::Intersection> found;
        path.GetIntersections(false, found);
        double distance = 1e300, t = 0;
        path.GetClosestPoint(GR_Point2d(0.5, 0.5), distance, t);
        path.IsContaining(GR_Point2d(0.5, 0.5), GR_Constants::kEvenOdd);
    }
    // The path itself must stay as it was read, because the caller writes it out again and
    // compares it, so the memory is optimized on a copy.
    GR_BezierPath2d copy = path;
    copy.OptimizeMemory();
    GR_BezierPath2d reversed;
    path.GetReverse(reversed);
}

GR_BezierPath2d Path(std::initializer_list<GR_Bezier2d> segments)
{
    GR_BezierPath2d path;
    for (const GR_Bezier2d& s : segments)
        path.Append(s);
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    DB_MemFile mem;
    mem.Write(data, size);
    CPersistentStore store(&mem, true);
    GR_BezierPath2d path;
    try {
        store >> path;
    } catch (const DB_Exception&) {
        // Refusing the input is a proper result. An exception of another type is not caught and
        // ends the run as a finding.
        return 0;
    }
    Query(path);
    const std::string written = Stored(path);
    DB_MemFile again;
    again.Write(written.data(), written.size());
    CPersistentStore reader(&again, true);
    GR_BezierPath2d back;
    try {
        reader >> back;
    } catch (const DB_Exception&) {
        // Fail does not return, so the comparison below is reached only with a path that was read
        // completely.
        CvnFuzz::Fail("a path that was read cannot be read again after writing");
    }
    // The paths are compared and not the bytes, so the input need not be in the exact form that
    // Stored writes.
    if (back != path)
        CvnFuzz::Fail("a path reads back different after writing");
    return 0;
}

extern "C" int CvnFuzzWriteSeeds(const char* folder)
{
    using P = GR_Point2d;
    const std::string dir = folder;
    CvnFuzz::WriteFile(dir + "/empty", Stored(GR_BezierPath2d()));
    CvnFuzz::WriteFile(dir + "/line", Stored(Path({GR_Bezier2d(P(0, 0), P(4, 0))})));
    CvnFuzz::WriteFile(dir + "/cubic-then-line",
                       Stored(Path({GR_Bezier2d(P(0, 0), P(1, 2), P(3, 2), P(4, 0)), GR_Bezier2d(P(4, 0), P(5, -1))})));
    // The second curve ends at (0, 0), where the first begins, which closes the outline.
    CvnFuzz::WriteFile(dir + "/closed-quadratics",
                       Stored(Path({GR_Bezier2d(P(0, 0), P(1, 1), P(2, 0)), GR_Bezier2d(P(2, 0), P(1, -1), P(0, 0))})));
    // The first and third segments cross at (1, 1), inside both, which gives the intersection
    // search something to find besides shared end points.
    GR_BezierPath2d crossing =
        Path({GR_Bezier2d(P(0, 0), P(2, 2)), GR_Bezier2d(P(2, 2), P(2, 0)), GR_Bezier2d(P(2, 0), P(0, 2))});
    CvnFuzz::WriteFile(dir + "/self-crossing", Stored(crossing));
    return 0;
}
