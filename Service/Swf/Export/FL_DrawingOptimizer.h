#pragma once

// FL_DrawingOptimizer: the edges of a drawing simplified for a SWF shape,
// which knows only straight edges and quadratic curves and pays bits for
// every coordinate. Cubic segments are lowered to quadratics, nearly straight
// quadratics become lines, strongly unbalanced ones are flattened, and
// colinear points of polylines go. The thresholds are measured in frame
// pixels: a model length times the frame size times the scale.

#include "Service/Drawing/GR_StrokeAccess.h"
#include "Service/Geometry/GR_BezierPath2d.h"

#include <unordered_set>
#include <vector>

class GR_Layer;
class GR_LineStyle;

class FL_DrawingOptimizer
{
public:
    // Strict order of line styles: colour id, then line type, then thickness.
    struct LineStyleComp
    {
        bool operator()(const GR_LineStyle& a, const GR_LineStyle& b) const;
    };

    void SetFrameSize(int width, int height)
    {
        m_frameWidth = width;
        m_frameHeight = height;
    }
    void SetScale(double x, double y)
    {
        m_scaleX = x;
        m_scaleY = y;
    }
    // The level's on-screen scale; a large one asks finer cubic pieces.
    void SetLevelScale(double scale) { m_levelScale = scale; }
    // The degree reducer's tolerance: 100 model units, less for levels
    // shown more than ten times larger.
    double ReductionTolerance() const;

    // Every segment at most quadratic; non-finite segments are dropped.
    void ReduceDegree(const GR_BezierPath2d& in, GR_BezierPath2d& out) const;
    // Nearly straight quadratics become lines; with flatten, unbalanced ones
    // become straight pieces; higher degrees are dropped.
    void FilterLinearBeziers(const GR_BezierPath2d& in, GR_BezierPath2d& out, bool flatten) const;
    // Runs of at least two straight segments lose their colinear points.
    void FilterColinearities(const GR_BezierPath2d& in, GR_BezierPath2d& out) const;
    // The three in the export's order.
    GR_BezierPath2d Simplify(const GR_BezierPath2d& in) const;

    // The strokes of the layer in an order in which consecutive ones join
    // and share line styles, each access naming the end its walk arrives at
    // (a stroke whose access is its start goes backwards). Greedy: from a
    // free end, or the last odd joint, the cheapest next stroke each time.
    void FindOptimalTraversalOrder(const GR_Layer& layer, std::vector<GR_StrokeAccess>& order);
    GR_StrokeAccess GetBestNextStrokeAccess(const GR_Layer& layer, const GR_StrokeAccess& current);
    // Bits of going from the end of a to the start of b: a line style
    // change and a pen move.
    int Cost(const GR_StrokeAccess& a, const GR_StrokeAccess& b) const;
    // Bits of a line style index in the layer last ordered.
    int LineBits() const { return m_lineBits; }

private:
    GR_Point2d Pix(const GR_Point2d& p) const
    {
        return GR_Point2d(p.x * m_frameWidth * m_scaleX, p.y * m_frameHeight * m_scaleY);
    }
    void FilterPolyline(const std::vector<GR_Point2d>& in, std::vector<GR_Point2d>& out) const;

    int m_frameWidth = 500;
    int m_frameHeight = 500;
    double m_scaleX = 0.0002;
    double m_scaleY = 0.0002;
    double m_levelScale = 1.0;
    int m_lineBits = 4;
    std::unordered_set<const GR_VectorStroke*> m_visited;
};
