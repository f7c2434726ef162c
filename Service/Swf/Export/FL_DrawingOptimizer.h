#pragma once

// FL_DrawingOptimizer: the edges of a drawing simplified for a SWF shape,
// which knows only straight edges and quadratic curves and pays bits for
// every coordinate. Cubic segments are lowered to quadratics, nearly straight
// quadratics become lines, strongly unbalanced ones are flattened, and
// colinear points of polylines go. The thresholds are measured in frame
// pixels: a model length times the frame size times the scale.
//
// On a drawing (a private copy: it is edited without undo) it also takes
// the lines that are not drawn away, and merges the layers into as few as
// the look allows, each stroke replaced by its simplified copy.

#include "Service/Drawing/GR_StrokeAccess.h"
#include "Service/Drawing/GR_StrokeData.h"
#include "Service/Geometry/GR_BezierPath2d.h"
#include "Service/Persistence/AS_DopeSheetId.h"

#include <map>
#include <memory>
#include <unordered_set>
#include <vector>

class CGraphicOps;
class CM_PaletteList;
class GR_DrawingAccess;
class GR_Layer;
class GR_LineStyle;
class GR_VectorDrawingObj;
class VS_Matrix;

class FL_DrawingOptimizer
{
public:
    // Strict order of line styles: colour id, then line type, then thickness.
    struct LineStyleComp
    {
        bool operator()(const GR_LineStyle& a, const GR_LineStyle& b) const;
    };

    FL_DrawingOptimizer();
    FL_DrawingOptimizer(const CM_PaletteList& palettes, const AS_DopeSheetId& scene);
    FL_DrawingOptimizer(const FL_DrawingOptimizer&) = delete;
    FL_DrawingOptimizer& operator=(const FL_DrawingOptimizer&) = delete;
    ~FL_DrawingOptimizer();

    // The colours the merge weighs (see-through fills stay apart).
    void SetPaletteList(const CM_PaletteList& palettes, const AS_DopeSheetId& scene);
    // The drawing edited from now on; empties the simplified strokes.
    void SetCurrentDrawing(GR_VectorDrawingObj* drawing, double levelScale);
    GR_VectorDrawingObj* GetCurrentDrawing() const;
    // Lines of types 1 and 2 are not drawn: they lose their line.
    void CleanUpInvisibleStrokes();
    // Mode 2: a simplified copy of every stroke, at most quadratic (other
    // modes do nothing).
    void ReduceDegreeAndCopyToSimplifiedMap(int mode, bool unused);
    // Both filters over every simplified stroke.
    void FilterLinearBeziers();
    void FilterColinearities();
    // Every simplified stroke scaled about the origin, lines included.
    void ScaleSimplified(double k);
    // The source's strokes, through the matrix (its 2-D part over its w), added
    // to the target as layers above its own; pencil lines become brush
    // shapes first when the hook is installed. The source is not changed.
    void MergeDrawings(const GR_VectorDrawingObj* source, GR_VectorDrawingObj* target, const VS_Matrix& matrix);
    static void MergeDrawingsIntoSingleOne(const GR_VectorDrawingObj* source, GR_VectorDrawingObj* target,
                                           const VS_Matrix& matrix, CGraphicOps& ops, GR_DrawingAccess& access);

    // The stroke's simplified copy while it has one, else null.
    const GR_StrokeData* GetSimplified(const GR_VectorStroke* stroke) const;
    // With two layers or more: the strokes replaced by their simplified
    // copies, the layers merged as the look allows (or all into one new top
    // layer), and the map emptied. A single layer stays as it is, its
    // simplified copies in the map.
    void Merge(bool singleLayer);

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
    // The sides facing an outline take the colour the renderer shows there.
    static void PaintOutlinesAsShown(GR_VectorDrawingObj& drawing, std::map<GR_VectorStroke*, GR_StrokeData>* map);
    void FilterPolyline(const std::vector<GR_Point2d>& in, std::vector<GR_Point2d>& out) const;

    int m_frameWidth = 500;
    int m_frameHeight = 500;
    double m_scaleX = 0.0002;
    double m_scaleY = 0.0002;
    double m_levelScale = 1.0;
    int m_lineBits = 4;
    std::unordered_set<const GR_VectorStroke*> m_visited;
    std::unique_ptr<CGraphicOps> m_ops;
    std::unique_ptr<GR_DrawingAccess> m_access;
    std::map<GR_VectorStroke*, GR_StrokeData> m_simplified;
};
