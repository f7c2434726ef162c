#pragma once

// Shared enumerations of the geometry layer.
struct GR_Constants
{
    // Kind of an end point or box side: whether the point on it belongs to
    // the segment, box or interval.
    enum Boundary : int { kOpen = 0, kClosed = 1 };

    // Fill rule of containment tests; any value other than kEvenOdd acts as
    // the non-zero winding rule.
    enum FillType : int { kEvenOdd = 0, kNonZero = 1 };
};
