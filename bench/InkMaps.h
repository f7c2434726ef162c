#pragma once

// The generated 2048 x 2048 one-bit ink maps that the tracing benchmarks
// share, one byte a pixel (1 ink), row 0 at the top: map 0 of overlapping
// brush blobs and strokes, map 1 of brush ink like a scanned drawing
// (tapered strokes stamped with discs, spatter and dots, about a third of
// the pixels inked). Both are made the same on every run.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace bench_ink {

// Small deterministic generator so every run traces the same pictures.
struct Lcg
{
    uint64_t s;
    explicit Lcg(uint64_t seed)
        : s(seed)
    {}
    double Next()
    {
        s = s * 6364136223846793005ULL + 1442695040888963407ULL;
        return double(s >> 11) / double(1ULL << 53);
    }
};

constexpr int kInkSize = 2048;

inline void StampDisc(std::vector<uint8_t>& m, double cx, double cy, double r)
{
    int x0 = std::max(0, int(cx - r)), x1 = std::min(kInkSize - 1, int(cx + r));
    int y0 = std::max(0, int(cy - r)), y1 = std::min(kInkSize - 1, int(cy + r));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r)
                m[size_t(y) * kInkSize + x] = 1;
}

inline std::vector<uint8_t> BlobMask()
{
    std::vector<uint8_t> m(size_t(kInkSize) * kInkSize, 0);
    Lcg rng(7);
    for (int stroke = 0; stroke < 300; ++stroke) {
        double x = 100 + rng.Next() * (kInkSize - 200), y = 100 + rng.Next() * (kInkSize - 200);
        double a = rng.Next() * 6.283, width = 2 + rng.Next() * 14;
        for (int step = 0; step < 120; ++step) {
            a += (rng.Next() - 0.5) * 0.4;
            x += 2 * std::cos(a);
            y += 2 * std::sin(a);
            StampDisc(m, x, y, width * (0.6 + 0.4 * std::sin(step / 9.0)));
        }
    }
    for (int blob = 0; blob < 80; ++blob)
        StampDisc(m, rng.Next() * kInkSize, rng.Next() * kInkSize, 10 + rng.Next() * 60);
    return m;
}

// Brush ink: strokes that swell from a point to their full width and taper
// off again, each with a spray of spatter beside it, and loose dots, until
// about a third of the map is inked.
inline std::vector<uint8_t> BrushInkMask()
{
    std::vector<uint8_t> m(size_t(kInkSize) * kInkSize, 0);
    Lcg rng(2024);
    std::size_t inked = 0;
    auto count = [&] {
        inked = 0;
        for (uint8_t v : m)
            inked += v;
    };
    while (true) {
        for (int stroke = 0; stroke < 40; ++stroke) {
            double x = rng.Next() * kInkSize, y = rng.Next() * kInkSize;
            double a = rng.Next() * 6.283;
            const double width = 3 + rng.Next() * 22;
            const int steps = 60 + int(rng.Next() * 240);
            for (int step = 0; step <= steps; ++step) {
                a += (rng.Next() - 0.5) * 0.25;
                x += 1.5 * std::cos(a);
                y += 1.5 * std::sin(a);
                const double t = double(step) / steps;
                StampDisc(m, x, y, 0.5 + width * std::sin(t * M_PI));
            }
            const int spatter = int(rng.Next() * 25);
            for (int i = 0; i < spatter; ++i) {
                const double d = width + rng.Next() * 40, b = rng.Next() * 6.283;
                StampDisc(m, x + d * std::cos(b), y + d * std::sin(b), 0.7 + rng.Next() * 3);
            }
        }
        for (int dot = 0; dot < 200; ++dot)
            StampDisc(m, rng.Next() * kInkSize, rng.Next() * kInkSize, 0.8 + rng.Next() * 5);
        count();
        if (inked * 3 >= m.size())
            return m;
    }
}

// potrace drops every speck and every hole of up to kSpeck pixels (its
// default turdsize); the maps go through the same removal before either
// tracer sees them, so that both trace the same ink. Ink joins across
// corners, paper only along sides, and paper that reaches the border is no
// hole.
constexpr int kSpeck = 2;

inline void RemoveSpecks(std::vector<uint8_t>& m, uint8_t ink, bool corners)
{
    std::vector<uint8_t> seen(m.size(), 0);
    std::vector<std::size_t> part, stack;
    for (std::size_t start = 0; start < m.size(); ++start) {
        if (seen[start] || m[start] != ink)
            continue;
        part.clear();
        stack.assign(1, start);
        seen[start] = 1;
        bool border = false;
        while (!stack.empty()) {
            const std::size_t at = stack.back();
            stack.pop_back();
            part.push_back(at);
            const int x = int(at % kInkSize), y = int(at / kInkSize);
            border = border || x == 0 || y == 0 || x == kInkSize - 1 || y == kInkSize - 1;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    if ((dx == 0 && dy == 0) || (!corners && dx != 0 && dy != 0))
                        continue;
                    const int nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= kInkSize || ny >= kInkSize)
                        continue;
                    const std::size_t next = std::size_t(ny) * kInkSize + std::size_t(nx);
                    if (!seen[next] && m[next] == ink) {
                        seen[next] = 1;
                        stack.push_back(next);
                    }
                }
        }
        if (part.size() <= std::size_t(kSpeck) && (ink == 1 || !border))
            for (std::size_t at : part)
                m[at] = uint8_t(1 - ink);
    }
}

inline std::vector<uint8_t> Despeckled(std::vector<uint8_t> m)
{
    RemoveSpecks(m, 1, true);
    RemoveSpecks(m, 0, false);
    return m;
}

inline std::vector<uint8_t> const& InkMask(int which = 0)
{
    static const std::vector<uint8_t> blobs = Despeckled(BlobMask());
    static const std::vector<uint8_t> brush = Despeckled(BrushInkMask());
    return which == 0 ? blobs : brush;
}

} // namespace bench_ink
