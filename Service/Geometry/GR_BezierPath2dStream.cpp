/*
 * Writes and reads a path as a 16-bit point count, one bit per point marking the knots, then the
 * coordinates in order. Reading builds a separate path and moves it into the target only once
 * knots and points have been accepted, so a throw leaves the target as it was.
 */
#include "Service/Geometry/GR_BezierPath2d.h"

#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_Exception.h"

#include <QCoreApplication>

namespace {

[[noreturn]] void ThrowUnexpected(const CPersistentStore& store)
{
    throw DB_Exception(UT_String(QCoreApplication::translate("QObject", "Unexpected data found while reading")) + " "
                       + store.GetStreamName() + ".\n[E1025]");
}

} // namespace

CPersistentStore& operator<<(CPersistentStore& store, const GR_BezierPath2d& path)
{
    const std::size_t n = path.GetPoints().size();
    // The count goes out as an unsigned short, so an oversized path is refused before the first
    // write and leaves nothing in the stream.
    if (n > GR_BezierPath2d::kMaxPointCount)
        throw DB_Exception(
            UT_String(QCoreApplication::translate("QObject", "Unable to save a line of more than 65535 points.")));
    store << static_cast<unsigned short>(n);
    const unsigned kc = path.GetKnotCount();
    // Rounded up to whole bytes: 9 points take (9 + 7) / 8 = 2 bytes, and a knot at index 8 sets
    // bit 0 of the second byte.
    std::vector<unsigned char> flags((n + 7) / 8, 0);
    for (unsigned k = 0; k < kc; ++k) {
        const unsigned i = path.GetKnot(k);
        if (i < n)
            flags[i / 8] = static_cast<unsigned char>(flags[i / 8] | (1u << (i % 8)));
    }
    if (!flags.empty())
        store.StoreBuffer(flags.data(), static_cast<unsigned int>(flags.size()));
    for (const GR_BezierPath2d::Point& p : path.GetPoints())
        store << p.x << p.y;
    return store;
}

CPersistentStore& operator>>(CPersistentStore& store, GR_BezierPath2d& path)
{
    unsigned short count = 0;
    store >> count;
    const std::size_t n = count;
    const std::size_t flagBytes = (n + 7) / 8;
    // Asked before any vector is sized from the count just read. 9 points need 2 flag bytes and 72
    // coordinate bytes, 74 in all.
    store.CheckBytesLeft(flagBytes + 8ull * n);
    std::vector<unsigned char> flags(flagBytes, 0);
    if (flagBytes)
        store.LoadBuffer(flags.data(), static_cast<unsigned int>(flagBytes));
    std::vector<GR_BezierPath2d::Point> points(n);
    std::vector<uint16_t> knots;
    for (std::size_t i = 0; i < n; ++i) {
        store >> points[i].x >> points[i].y;
        if (flags[i / 8] & (1u << (i % 8)))
            knots.push_back(static_cast<uint16_t>(i));
    }
    // The knots must cut the points into whole segments: the first point and
    // the last are knots (a path of one point is a single knot).
    if (n > 0 && (knots.empty() || knots.front() != 0 || knots.back() != n - 1))
        ThrowUnexpected(store);
    // An empty path skips the knot test above and reaches SetChecked with two empty vectors.
    GR_BezierPath2d loaded;
    if (!loaded.SetChecked(std::move(points), std::move(knots), 0))
        ThrowUnexpected(store);
    path = std::move(loaded);
    return store;
}
