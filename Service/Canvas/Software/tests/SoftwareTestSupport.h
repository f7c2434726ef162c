#pragma once

// Helpers of the software rasteriser's tests: per-pixel coverage of an
// object on a small canvas, the exact area of a convex polygon inside each
// pixel, and shading rows into an RGBA byte image.

#include "Service/Canvas/Software/SR_Polygon.h"
#include "Service/Canvas/Software/SR_Sampling.h"

#include <algorithm>
#include <functional>
#include <vector>

using CoverageGrid = std::vector<std::vector<int>>;

// Sample counts (0-256) per pixel of rows 0 .. height - 1; cover adds the
// coverage of row out.y to out.
inline CoverageGrid CoverageOf(int width, int height,
                               const std::function<void(SR_MaskLine& out, SR_Sampling& s)>& cover)
{
    CoverageGrid grid(std::size_t(height), std::vector<int>(std::size_t(width), 0));
    SR_Sampling s(width, 0, false, true, nullptr);
    SR_MaskLine out(width, 0);
    for (int y = 0; y < height; ++y) {
        s.Reset(y);
        out.Reset(y);
        cover(out, s);
        for (int x = out.lowest(); x <= out.highest(); ++x)
            grid[std::size_t(y)][std::size_t(x)] = out[x].IsFull() ? 256 : out[x].IsEmpty() ? 0 : out[x].Area();
    }
    return grid;
}

inline CoverageGrid CoverageOf(const SR_Polygon& p, int width, int height)
{
    return CoverageOf(width, height, [&p](SR_MaskLine& out, SR_Sampling& s) { p.Shade(out, &s); });
}

// A grid of 0 with 256 over columns x0 .. x1 - 1 of rows y0 .. y1 - 1.
inline CoverageGrid BlockGrid(int width, int height, int x0, int x1, int y0, int y1)
{
    CoverageGrid grid(std::size_t(height), std::vector<int>(std::size_t(width), 0));
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            grid[std::size_t(y)][std::size_t(x)] = 256;
    return grid;
}

// Area of the convex polygon inside the unit pixel (px, py).
inline double PixelArea(const std::vector<SR_Point>& polygon, int px, int py)
{
    std::vector<std::pair<double, double>> poly;
    for (const SR_Point& p : polygon)
        poly.emplace_back(p.x, p.y);
    auto clip = [&poly](auto inside, auto cross) {
        std::vector<std::pair<double, double>> out;
        for (std::size_t i = 0; i < poly.size(); ++i) {
            const auto a = poly[i], b = poly[(i + 1) % poly.size()];
            const bool ia = inside(a), ib = inside(b);
            if (ia)
                out.push_back(a);
            if (ia != ib)
                out.push_back(cross(a, b));
        }
        poly = out;
    };
    auto atX = [](double x) {
        return [x](std::pair<double, double> a, std::pair<double, double> b) {
            const double t = (x - a.first) / (b.first - a.first);
            return std::make_pair(x, a.second + t * (b.second - a.second));
        };
    };
    auto atY = [](double y) {
        return [y](std::pair<double, double> a, std::pair<double, double> b) {
            const double t = (y - a.second) / (b.second - a.second);
            return std::make_pair(a.first + t * (b.first - a.first), y);
        };
    };
    clip([px](auto p) { return p.first >= px; }, atX(px));
    clip([px](auto p) { return p.first <= px + 1; }, atX(px + 1));
    clip([py](auto p) { return p.second >= py; }, atY(py));
    clip([py](auto p) { return p.second <= py + 1; }, atY(py + 1));
    double area = 0;
    for (std::size_t i = 0; i < poly.size(); ++i) {
        const auto a = poly[i], b = poly[(i + 1) % poly.size()];
        area += a.first * b.second - b.first * a.second;
    }
    return std::abs(area) / 2;
}
