/*
 * Turns the vector drawing and texts of a level into SWF shape and text characters and places them
 * on a frame. ExportLevel finds the drawing, ExportDrawing looks its shape up or has BuildShape
 * make it, and the layers are written as edges with a fill on either side. Texts follow through
 * ExportTexts and BuildText, whose glyphs come back through ExportLayer as whole regions. Members
 * carry the mode of the moment between these methods: m_interface for a bent drawing, m_glyph for
 * a glyph, m_oversize for a bent drawing built smaller, and m_failed for a bitmap that could not
 * be added. Whoever sets a mode has to put it back.
 */
#include "Service/Swf/Export/FL_ExportDrawing.h"

#include "Service/Color/CM_Color.h"
#include "Service/Color/CM_PaletteList.h"
#include "Service/Color/CM_StylizedColor.h"
#include "Service/Color/CM_Texture.h"
#include "Service/Bitmap/BM_Bitmap.h"
#include "Service/Swf/Export/FL_ExportBitmap.h"
#include "Service/Drawing/GR_Contour.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_LineStyle.h"
#include "Service/Drawing/GR_StrokeAccess.h"
#include "Service/Drawing/GR_FontManagerIntrf.h"
#include "Service/Drawing/GR_StrokeData.h"
#include "Service/Drawing/GR_TextLayer.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Drawing/GR_VectorStroke.h"
#include "Service/Geometry/GR_Bezier2d.h"
#include "Service/Geometry/GR_BezierDiscretizer.h"
#include "Service/Geometry/GR_BezierPath2d.h"
#include "Service/Geometry/GR_Box2d.h"
#include "Service/Geometry/GR_Color.h"
#include "Service/Geometry/GR_Matrix2x3.h"
#include "Service/Persistence/DB_CopyObject.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Swf/Export/FL_SizeReporter.h"
#include "Service/Swf/Model/FL_Frame.h"
#include "Service/Swf/Model/FL_Color.h"
#include "Service/Swf/Model/FL_Geometry.h"
#include "Service/Swf/Model/FL_Matrix.h"
#include "Service/Swf/Model/FL_Movie.h"
#include "Service/Swf/Model/FL_Palette.h"
#include "Service/Swf/Model/FL_Text.h"
#include "Service/UtilitiesSrv/UT_Diagnostics.h"
#include "Service/Color/CM_Palette.h"

#include <algorithm>
#include <cmath>
#include <tuple>

// The palette list is kept by address and has to outlive its use here; the normaliser is copied,
// because CreateGlyph changes it for a while.
FL_ExportDrawing::FL_ExportDrawing(flaMovie& movie, const CM_PaletteList& palettes, const VS_Matrix& normaliser,
                                   FL_SizeReporter& sizes, const AS_DopeSheetId& scene)
    : m_movie(movie)
    , m_palettes(&palettes)
    , m_normaliser(normaliser)
    , m_sizes(sizes)
    , m_scene(scene)
{
    m_optimizer.SetPaletteList(palettes, scene);
}

// The optimiser weighs colours when it merges layers, so it has to see the same palettes and scene
// as the colour conversion here.
void FL_ExportDrawing::SetColorContext(const CM_PaletteList& palettes, const AS_DopeSheetId& scene)
{
    m_palettes = &palettes;
    m_scene = scene;
    m_optimizer.SetPaletteList(palettes, scene);
}

void FL_ExportDrawing::SetFrameWidth(unsigned pixels)
{
    // Twice the pixels of the field's 5000 units: edges within a quarter
    // pixel of their curves.
    m_steps = 2.0 * double(std::max(pixels, 1u)) / 5000.0;
    // A width of 0 counts as 1, which keeps the factors derived from it positive. At 500 pixels
    // m_steps is 2 * 500 / 5000 = 0.2, and with a normaliser scale of 0.0002 the optimiser takes
    // one model unit for 500 * 0.0002 = 0.1 pixel.
    m_frameWidth = std::max(pixels, 1u);
    // The frame is 5000 model units across: pixels are units x width x 0.0002
    // on both axes.
    m_optimizer.SetFrameSize(int(m_frameWidth), int(m_frameWidth));
    m_optimizer.SetScale(std::abs(double(m_normaliser.m[0])), std::abs(double(m_normaliser.m[0])));
}

bool FL_ExportDrawing::ExportLevel(flaFrame& frame, unsigned& depth, unsigned frameNumber, const flaMatrix& placement,
                                   AS_DrawingLevelObj& level, unsigned parentCost, const flaColorXForm& colour,
                                   int maskCount, const std::vector<flaFilter>& filters, float levelScale,
                                   bool singleLayerMerge, std::unique_ptr<FL_ExportDrawingInterface> deformation)
{
    AS_DopeSheetDrawingObj* cell = level.GetDrawing(frameNumber);
    if (!cell)
        return false;
    auto* drawing = dynamic_cast<GR_VectorDrawingObj*>(cell->GetDrawingObj());
    if (!drawing)
        return false;
    // The deformation belongs to this call and the member merely borrows it. It is cleared before
    // the object goes, so that the next level is not exported as a bent one.
    m_interface = deformation.get();
    const bool placed = ExportDrawing(frame, depth, cell->GetName(), drawing, placement, parentCost, colour, maskCount,
                                      filters, levelScale, singleLayerMerge);
    m_interface = nullptr;
    return placed;
}

// Places the shape first and the texts after it, at greater depths. The result is true when
// something was placed; an empty drawing, a failed bitmap and a failed text give false.
bool FL_ExportDrawing::ExportDrawing(flaFrame& frame, unsigned& depth, const UT_String& name,
                                     GR_VectorDrawingObj* drawing, const flaMatrix& placement, unsigned parentCost,
                                     const flaColorXForm& colour, int maskCount, const std::vector<flaFilter>& filters,
                                     float levelScale, bool singleLayerMerge)
{
    // A drawing without layers may still hold texts, so it is turned away only when it has
    // neither.
    if (!drawing || (drawing->GetLayerCount() == 0 && !drawing->GetBottomTextNode()))
        return false;
    // Each pose of a bent drawing is a shape of its own.
    const FL_ExportDrawingKey key(drawing, m_interface ? m_interface->buildKey() : nullptr);
    auto found = m_shapes.find(key);
    // A null shape is stored as well: a drawing of texts alone is not put through BuildShape again
    // on its next frame.
    if (found == m_shapes.end())
        found = m_shapes.emplace(key, BuildShape(*drawing, name, parentCost, levelScale, singleLayerMerge)).first;
    if (m_failed)
        return false;
    flaGeometry* shape = found->second;
    std::vector<PlacedText> texts;
    if (!ExportTexts(*drawing, name, parentCost, texts))
        return false;
    if (!shape && texts.empty())
        return false;
    // Each character takes a depth of its own, so a shape with two texts moves the caller's depth
    // on by three.
    const auto place = [&](flaCharacter* character, const flaMatrix& matrix) {
        flaCharacterInfo info(character, int(depth), matrix, -1);
        info.SetColorTransform(colour);
        if (maskCount > 0)
            info.SetClipDepth(int(depth) + maskCount - 1);
        if (!filters.empty())
            info.SetFilterList(filters);
        frame.PlaceNewCharacterInFrame(info);
        ++depth;
    };
    // A drawing built smaller goes back to its size about the model origin,
    // which the normaliser puts at its translation.
    flaMatrix placed = placement;
    double f = 1.0;
    if (const auto scaled = m_scales.find(drawing); scaled != m_scales.end()) {
        // Scaling by f and adding (1 - f) * t leaves the point t where it is. With f = 2 and t =
        // 0.5 the translation is -0.5, and the point 0.5 goes to 1.0 - 0.5 = 0.5. The matrix named
        // first in Multiply acts first, so the drawing regains its size before it is placed.
        f = scaled->second;
        const flaMatrix back(float(f), 0.0f, 0.0f, float(f), float((1.0 - f) * m_normaliser.m[12]),
                             float((1.0 - f) * m_normaliser.m[13]));
        placed.Multiply(back, placement);
    }
    if (shape)
        place(shape, placed);
    // The texts are set at the shape's factor about the same point, and go
    // back to their size with it.
    for (const PlacedText& text : texts) {
        flaMatrix matrix = text.matrix;
        if (f != 1.0) {
            // The shrinking here and the enlarging inside `placed` cancel: a point p goes to k * p
            // + (1 - k) * t and from there back to p. The text is thus shown as if the shape had
            // never been built smaller.
            const double k = 1.0 / f;
            const flaMatrix smaller(float(k), 0.0f, 0.0f, float(k), float((1.0 - k) * m_normaliser.m[12]),
                                    float((1.0 - k) * m_normaliser.m[13]));
            matrix.Multiply(text.matrix, smaller);
        }
        flaMatrix shown;
        shown.Multiply(matrix, placed);
        place(text.text, shown);
    }
    return true;
}

// Makes the character of one drawing, or of one pose of it, and gives it to the movie once
// something was drawn. Null means that nothing was drawn or that a bitmap failed, and m_failed
// tells the two apart. The character is released from its unique pointer at the very end, so the
// other ways out free it.
flaGeometry* FL_ExportDrawing::BuildShape(GR_VectorDrawingObj& drawing, const UT_String& name, unsigned parentCost,
                                          float levelScale, bool singleLayerMerge)
{
    auto shape = std::make_unique<flaGeometry>(m_movie.GetNewCharacterId());
    // Kept in a member because ConvertColor charges the bitmaps of textures to the same item.
    m_cost = m_sizes.AddItem(name, parentCost);
    shape->SetCostCode(int(m_cost));
    m_failed = false;
    const double oversize = OversizeFactor(drawing);
    // m_scales holds the factor back to full size, the inverse of the one used for building. It is
    // entered before the strokes are written and erased again when no shape comes of them, so
    // ExportDrawing finds an entry only for a shape that was built smaller.
    if (oversize != 1.0)
        m_scales[&drawing] = 1.0 / oversize;
    bool drawn = false;
    if (m_interface) {
        // Bent by bones: the deformation cuts a copy along the bones'
        // influences and moves its points; the strokes go out as it moved
        // them, unsimplified.
        std::unique_ptr<GR_VectorDrawingObj> copy;
        GR_VectorDrawingObj* raw = nullptr;
        DB_CopyObject<GR_VectorDrawingObj>(&drawing, raw, nullptr, AS_DopeSheetId(-1));
        copy.reset(raw);
        GR_Matrix2x3 unit;
        m_interface->initWithDrawing(copy.get(), unit);
        GR_VectorDrawingObj* bent = m_interface->getSoftRenderVectorDrawing();
        // When the deformation offers no drawing of its own, the layers of the copy are walked,
        // and the path of each stroke is still asked from the deformation.
        GR_VectorDrawingObj* exported = bent ? bent : copy.get();
        // The optimiser scales no strokes on this branch, so ExportOrderOptimizedStrokes and
        // StrokeLine read the factor from the member. It returns to 1.0 after the loop; otherwise
        // the next drawing would be shrunk as well.
        m_oversize = oversize;
        // ExportLayer stands on the left of the ||, so that it runs for each layer even after an
        // earlier one has drawn something.
        for (unsigned i = 0; exported && i < exported->GetLayerCount() && !m_failed; ++i)
            if (const GR_Layer* layer = exported->GetLayerAt(i))
                drawn = ExportLayer(*shape, *layer, true) || drawn;
        m_oversize = 1.0;
        if (!drawn || m_failed) {
            m_scales.erase(&drawing);
            return nullptr;
        }
        flaGeometry* kept = shape.release();
        m_movie.AddNewCharacter(kept);
        return kept;
    }
    // The optimiser edits a private copy when it merges layers: the drawing
    // itself stays as it is. A single layer is only read (its lines of types
    // 1 and 2 are not written either way).
    GR_VectorDrawingObj* copy = nullptr;
    if (drawing.GetLayerCount() > 1)
        DB_CopyObject<GR_VectorDrawingObj>(&drawing, copy, nullptr, AS_DopeSheetId(-1));
    // With no layers there is nothing to optimise: `drawn` stays false and the result is null, as
    // for a drawing that holds texts alone.
    GR_VectorDrawingObj* optimised = copy ? copy : (drawing.GetLayerCount() == 1 ? &drawing : nullptr);
    if (optimised) {
        // The thresholds follow the level's size on screen.
        const double scale = levelScale > 0.0f && std::isfinite(levelScale) ? double(levelScale) : 1.0;
        const double unit = std::abs(double(m_normaliser.m[0]));
        // The order of these calls matters. SetCurrentDrawing empties the simplified strokes and
        // so comes first. The degree is reduced before the line filter, which drops anything above
        // quadratic, and the line filter can make new straight runs for the colinear filter.
        // Scaling waits until the filters have measured the strokes at their real size, and the
        // merge comes last because it puts the simplified copies in the place of the strokes.
        m_optimizer.SetCurrentDrawing(optimised, scale);
        m_optimizer.SetScale(unit * scale, unit * scale);
        // This call takes lines off the drawing itself, so it is made for the private copy alone;
        // for a single layer StrokeLine leaves the same lines out.
        if (copy)
            m_optimizer.CleanUpInvisibleStrokes();
        m_optimizer.ReduceDegreeAndCopyToSimplifiedMap(2, false);
        m_optimizer.FilterLinearBeziers();
        m_optimizer.FilterColinearities();
        if (oversize != 1.0)
            m_optimizer.ScaleSimplified(oversize);
        if (copy)
            m_optimizer.Merge(singleLayerMerge);
        for (unsigned i = 0; i < optimised->GetLayerCount() && !m_failed; ++i)
            if (const GR_Layer* layer = optimised->GetLayerAt(i))
                drawn = ExportLayer(*shape, *layer, true) || drawn;
        // The optimiser holds the drawing and a map keyed by its strokes, so it has to let go of
        // both before the copy is deleted. The scale goes back to the one SetFrameWidth gave,
        // without the level's size.
        m_optimizer.SetCurrentDrawing(nullptr, 1.0);
        m_optimizer.SetScale(unit, unit);
        delete copy;
    }
    if (!drawn || m_failed) {
        m_scales.erase(&drawing);
        return nullptr;
    }
    flaGeometry* kept = shape.release();
    m_movie.AddNewCharacter(kept);
    return kept;
}

// Writes a layer in one of two ways. The strokes pass sends each edge once, with the fills of both
// its sides and its line. The other pass sends each region as a complete outline with one fill,
// which is how CreateGlyph uses it.
bool FL_ExportDrawing::ExportLayer(flaGeometry& shape, const GR_Layer& layer, bool strokesPass)
{
    // The regions are built on demand.
    if (!layer.IsTopologyValid())
        layer.UpdateTopology();
    bool drawn = false;
    if (strokesPass) {
        std::vector<GR_StrokeAccess> order;
        // The order puts strokes that join next to each other, which lets
        // ExportOrderOptimizedStrokes gather many of them into one run.
        m_optimizer.FindOptimalTraversalOrder(layer, order);
        if (!order.empty()) {
            flaSubGeometry* sub = shape.AddChildGeometry();
            drawn = ExportOrderOptimizedStrokes(*sub, order);
        }
    } else {
        drawn = ExportRegions(shape, layer);
    }
    // The cached colours were made through this layer's sub-geometry and are keyed by its regions,
    // so they must not be met by the next layer, which gets a sub-geometry of its own.
    m_fillCache.clear();
    m_lineCache.clear();
    return drawn;
}

// Returns the fill seen on one side of a stroke, or null where nothing is painted. When m_failed
// is set, null means failure instead, so callers have to look at the flag.
const flaColor* FL_ExportDrawing::SideFill(flaSubGeometry& sub, const GR_StrokeAccess& access, bool inside)
{
    // The region on that side as the renderer paints it: an island's outer
    // side shows the region the island lies in.
    const GR_Contour* contour = (inside ? access.GetInsideContour() : access.GetOutsideContour()).get();
    // A single step up is enough to leave an island. A missing parent, or one that is itself an
    // outline, counts as unpainted.
    if (contour && contour->IsOutlineContour())
        contour = contour->GetParent().get();
    if (!contour || contour->IsOutlineContour() || contour->IsDead())
        return nullptr;
    // The cache does more than save lookups: runs are continued when their fill pointers are
    // equal, so the strokes around one region have to get the same pointer.
    if (const auto known = m_fillCache.find(contour); known != m_fillCache.end())
        return known->second;
    const UT_SharedPtr<GR_Color> colour = contour->GetInsideColor();
    const flaColor* fill = colour ? ConvertColor(sub, *colour, contour->GetBox()) : nullptr;
    // This check stands before the emplace so that a failure is not stored as a region without a
    // fill.
    if (m_failed)
        return nullptr;
    AddColourToPaletteInformation(fill);
    m_fillCache.emplace(contour, fill);
    return fill;
}

const flaColor* FL_ExportDrawing::StrokeLine(flaSubGeometry& sub, const GR_LineStyle& given)
{
    // A bent drawing built smaller has its lines thinned with it, as the
    // optimiser's copies of an unbent one are; a line thinned away goes out
    // without a line.
    GR_LineStyle style = given;
    if (m_oversize != 1.0)
        style.SetThickness(float(double(style.GetThickness()) * m_oversize));
    // Only thick lines and hairlines are drawn: the thinner kinds leave the
    // export without a line.
    if (style.GetLineType() != GR_LineStyle::eThick && style.GetLineType() != GR_LineStyle::eHairline)
        return nullptr;
    // The key is built after the thinning, so it describes the line that is written. A null line
    // is stored too, and a colour the palettes lack is looked up once for the layer.
    const auto key = std::make_tuple(style.GetColorID().GetValue(), int(style.GetLineType()), style.GetThickness());
    if (const auto known = m_lineCache.find(key); known != m_lineCache.end())
        return known->second;
    const flaColor* line = LineColor(sub, style);
    m_lineCache.emplace(key, line);
    return line;
}

// Gathers the ordered strokes into runs, each a chain of points of one kind under one style. A
// straight run holds its start and then the end of each line, so three joined lines make 4 points.
// A curved run holds start, control and end for each curve, so two curves make 6. Returns whether
// at least one run was added.
bool FL_ExportDrawing::ExportOrderOptimizedStrokes(flaSubGeometry& sub, const std::vector<GR_StrokeAccess>& order)
{
    flaStroke* run = nullptr;
    flaStyle runStyle;
    bool added = false;
    // Closes the current run. A run long enough for its kind goes to the sub-geometry with its own
    // copy of the style; a shorter one is deleted here, as nobody else holds it.
    const auto flush = [&] {
        if (!run)
            return;
        if (run->size() >= (runStyle.m_straight ? 2u : 3u)) {
            sub.AddStroke(run, new flaStyle(runStyle));
            added = true;
        } else {
            delete run;
        }
        run = nullptr;
    };
    for (const GR_StrokeAccess& access : order) {
        const GR_VectorStroke* stroke = access.GetStroke();
        if (!stroke)
            continue;
        // The bent stroke, the optimiser's copy, or the merged stroke that
        // replaced it.
        const GR_StrokeData* simplified = m_interface ? nullptr : m_optimizer.GetSimplified(stroke);
        GR_BezierPath2d path;
        if (m_interface) {
            m_interface->getTransformedStroke(stroke, path);
            if (m_oversize != 1.0)
                path *= GR_Matrix2x3::CreateScale(GR_Vector2d(m_oversize, m_oversize));
        } else {
            // After a merge the map is empty and the stroke already has the simplified path, so
            // its own path is the right one. For a single layer the copy is found in the map.
            path = simplified ? simplified->GetPath() : stroke->GetPath();
        }
        if (path.GetSegmentCount() == 0)
            continue;
        // The access names the end the walk arrives at.
        if (access.GetExtremity() == GR_StrokeAccess::eStart) {
            // The path is turned before its first point is compared with the end of the run;
            // otherwise two strokes joined in the walk would look apart.
            GR_BezierPath2d reversed;
            path.GetReverse(reversed);
            path = reversed;
        }
        flaStyle style;
        style.m_fill0 = SideFill(sub, access, false);
        if (!m_failed)
            style.m_fill1 = SideFill(sub, access, true);
        if (!m_failed)
            style.m_line = StrokeLine(sub, simplified ? simplified->GetLineStyle() : stroke->GetLineStyle());
        // The runs already added stay in the sub-geometry. BuildShape sees the flag and discards
        // the whole shape with them.
        if (m_failed) {
            delete run;
            return false;
        }
        // A stroke starting where the run ends continues it.
        bool fresh = !run || run->empty() || !(run->back() == ToShape(path.GetSegmentBezier(0).m_points[0]));
        // `fresh` is cleared only by a segment that is written. If the first segment of a detached
        // stroke is skipped, the next one still starts a new run.
        for (unsigned i = 0; i < path.GetSegmentCount(); ++i) {
            const GR_Bezier2d segment = path.GetSegmentBezier(i);
            if (segment.m_degree != 1 && segment.m_degree != 2)
                continue;
            const flaPoint from = ToShape(segment.m_points[0]);
            const flaPoint to = ToShape(segment.m_points[segment.m_degree]);
            // A flattened curve repeats its start: nothing to draw.
            if (segment.m_degree == 1 && from == to)
                continue;
            style.m_straight = segment.m_degree == 1 ? 1 : 0;
            // Fills and lines are compared as pointers, not by their values. A change between
            // straight and curved also ends the run, because the two kinds lay out their points
            // differently.
            if (fresh || style.m_straight != runStyle.m_straight || style.m_fill0 != runStyle.m_fill0
                || style.m_fill1 != runStyle.m_fill1 || style.m_line != runStyle.m_line) {
                flush();
                run = new flaStroke;
                runStyle = style;
                // The start of a straight run is written once, here; a curve writes its own start
                // with each segment.
                if (style.m_straight)
                    run->push_back(from);
            }
            fresh = false;
            if (segment.m_degree == 2) {
                run->push_back(from);
                run->push_back(ToShape(segment.m_points[1]));
            }
            run->push_back(to);
        }
    }
    flush();
    return added;
}

// Writes the painted regions of a layer, each with its own outline. The sub-geometry is made at
// the first region that has a colour, so a layer without one adds nothing to the shape. After a
// failure the loop stops at once, with m_failed set for the caller.
bool FL_ExportDrawing::ExportRegions(flaGeometry& shape, const GR_Layer& layer)
{
    bool drawn = false;
    // Parents before their children, as the renderer paints them; the
    // regions of a layer do not overlap (an island is a hole in its parent),
    // so they share one set of styles.
    flaSubGeometry* sub = nullptr;
    for (const GR_Contour* c = layer.GetFirstContour().get(); c; c = GR_Layer::NextInPreOrder(c)) {
        if (c->IsOutlineContour() || c->IsDead())
            continue;
        const UT_SharedPtr<GR_Color> colour = c->GetInsideColor();
        if (!colour)
            continue;
        if (!sub)
            sub = shape.AddChildGeometry();
        // A glyph is filled with its run's colour; one the palette has no
        // plain colour for (a texture, or none) is black, as the text is:
        // its bitmap would never show inside a font.
        const flaColor* fill = nullptr;
        // Textures are kept away from ConvertColor while a glyph is made, so no bitmap is added
        // for a glyph and m_failed cannot be set by one.
        if (!m_glyph || IsPlainColour(colour->GetColorID()))
            fill = ConvertColor(*sub, *colour, c->GetBox());
        if (m_failed)
            return drawn;
        if (fill)
            AddColourToPaletteInformation(fill);
        else if (m_glyph)
            fill = sub->CreateSolidColour(flaRGBA{0, 0, 0, 255}, 0);
        if (!fill)
            continue;
        ExportRegion(*sub, *c, fill);
        drawn = true;
    }
    return drawn;
}

// Converts the points into a new run that the caller owns. Points with a coordinate that is not
// finite are left out, and the result is null when fewer than two remain, the least a line needs.
flaStroke* FL_ExportDrawing::ToShapeSpace(const std::vector<GR_Point2d>& points) const
{
    auto* run = new flaStroke;
    for (const GR_Point2d& p : points) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            continue;
        double x = 0;
        double y = 0;
        m_normaliser.TransformVector2D(p.x, p.y, &x, &y);
        run->push_back({float(x), float(y)});
    }
    if (run->size() < 2) {
        delete run;
        return nullptr;
    }
    return run;
}

// Null means that the palettes do not know the colour, and the stroke then goes out without a
// line.
const flaColor* FL_ExportDrawing::LineColor(flaSubGeometry& sub, const GR_LineStyle& style) const
{
    flaRGBA value;
    value.a = 255;
    if (!PaletteRgba(style.GetColorID(), value))
        return nullptr;
    // The line is drawn its thickness to each side of the stroke; a hairline
    // is one device pixel whatever the scale.
    const float width = style.GetLineType() == GR_LineStyle::eThick
                            ? float(2.0 * double(style.GetThickness()) * std::abs(double(m_normaliser.m[0])))
                            : 0.0f;
    const CM_StylizedColor found = m_palettes->GetColor(m_scene, style.GetColorID());
    const auto* paletteColour = dynamic_cast<const CM_Color*>(found.GetBaseColorObj());
    // A texture line is black and belongs to no palette colour.
    const flaColor* line =
        sub.CreateLineColour(width, value, paletteColour ? style.GetColorID().GetValue() : std::int64_t(0));
    // Only solid lines are registered: a gradient line is its first stop.
    if (paletteColour && paletteColour->GetColorType() == CM_Color::eSolid)
        AddColourToPaletteInformation(line);
    return line;
}

// Adds the outline of one region and of the islands directly in it, with the fill on one side and
// no line. Children that are not outlines are regions themselves, and ExportRegions reaches them
// in its own walk.
void FL_ExportDrawing::ExportRegion(flaSubGeometry& sub, const GR_Contour& region, const flaColor* fill)
{
    flaStyle style;
    style.m_fill0 = fill;
    const auto addWalk = [&](const GR_Contour& contour) {
        // Each access is added as a path of its own, so a run never continues from one stroke into
        // the next here.
        contour.ForEachAccess([&](const GR_StrokeAccess& access) {
            const GR_VectorStroke* stroke = access.GetStroke();
            if (!stroke)
                return;
            // An access names the end the walk arrives at.
            if (access.GetExtremity() == GR_StrokeAccess::eStart) {
                GR_BezierPath2d reversed;
                stroke->GetPath().GetReverse(reversed);
                AddPath(sub, reversed, style);
            } else {
                AddPath(sub, stroke->GetPath(), style);
            }
        });
    };
    addWalk(region);
    // The islands inside the region are holes in it.
    for (const GR_Contour* child = region.GetFirstChild().get(); child; child = child->GetNextSibling().get())
        if (child->IsOutlineContour())
            addWalk(*child);
}

// Cuts one path into straight and curved runs that share the given style. Its segments are taken
// to join: a straight run stores the start of its first line and after that just the ends, so a
// gap between two lines would be bridged. Returns whether a run was added.
bool FL_ExportDrawing::AddPath(flaSubGeometry& sub, const GR_BezierPath2d& path, const flaStyle& style) const
{
    GR_BezierPath2d simple;
    if (m_glyph) {
        // The font's outline as it is: quadratics stay, cubics become edges.
        const double d = std::sqrt(double(m_frameWidth) * double(m_frameWidth)
                                   * std::abs(double(m_normaliser.m[0]) * double(m_normaliser.m[5])));
        const GR_BezierDiscretizer discretizer(d);
        for (unsigned i = 0; i < path.GetSegmentCount(); ++i) {
            const GR_Bezier2d segment = path.GetSegmentBezier(i);
            if (segment.m_degree != 3) {
                simple.Append(segment);
                continue;
            }
            std::vector<GR_Point2d> points;
            discretizer.Discretize(segment, points);
            // Each pair of neighbouring points makes an edge, so n points give n - 1 edges.
            for (std::size_t k = 1; k < points.size(); ++k)
                simple.Append(GR_Bezier2d(points[k - 1], points[k]));
        }
    } else {
        simple = m_optimizer.Simplify(path);
    }
    const auto toShape = [this](const GR_Point2d& p) { return ToShape(p); };
    bool added = false;
    flaStroke* run = nullptr;
    bool curved = false;
    const auto flush = [&] {
        if (!run)
            return;
        // A line needs two points and a curve three; a shorter run is deleted.
        const std::size_t least = curved ? 3 : 2;
        if (run->size() >= least) {
            auto* runStyle = new flaStyle(style);
            runStyle->m_straight = curved ? 0 : 1;
            sub.AddStroke(run, runStyle);
            added = true;
        } else {
            delete run;
        }
        run = nullptr;
    };
    for (unsigned i = 0; i < simple.GetSegmentCount(); ++i) {
        const GR_Bezier2d segment = simple.GetSegmentBezier(i);
        const flaPoint from = toShape(segment.m_points[0]);
        const flaPoint to = toShape(segment.m_points[segment.m_degree]);
        if (segment.m_degree == 2) {
            // A run is of one kind throughout, so the first curve after lines closes the straight
            // run, and the first line after curves does the reverse.
            if (run && !curved)
                flush();
            if (!run) {
                run = new flaStroke;
                curved = true;
            }
            run->push_back(from);
            run->push_back(toShape(segment.m_points[1]));
            run->push_back(to);
        } else if (segment.m_degree == 1) {
            // A flattened curve repeats its start: nothing to draw.
            if (from == to)
                continue;
            if (run && curved)
                flush();
            if (!run) {
                run = new flaStroke;
                curved = false;
                run->push_back(from);
            }
            run->push_back(to);
        }
    }
    flush();
    return added;
}

// Runs are joined and empty lines skipped by comparing these points exactly. That works because
// both ends go through the same conversion and rounding to float: equal model points give equal
// shape points.
flaPoint FL_ExportDrawing::ToShape(const GR_Point2d& p) const
{
    double x = 0;
    double y = 0;
    m_normaliser.TransformVector2D(p.x, p.y, &x, &y);
    return flaPoint{float(x), float(y)};
}

// Looks up the colour of an id in the current scene. False means that the palettes have no such
// colour, and `out` is then left as it was, so callers have to supply their own default.
bool FL_ExportDrawing::PaletteRgba(const CM_ColorId_t& id, flaRGBA& out) const
{
    if (!m_palettes)
        return false;
    const CM_StylizedColor found = m_palettes->GetColor(m_scene, id);
    const CM_BaseColorObj* object = found.GetBaseColorObj();
    if (!object)
        return false;
    const auto* paletteColour = dynamic_cast<const CM_Color*>(object);
    if (!paletteColour) {
        // A texture line or region: black, as the renderer shows it.
        out.r = out.g = out.b = 0;
        out.a = 255;
        return true;
    }
    // Gradients go out as their first stop until their own styles come.
    const CM_Rgba rgba = paletteColour->GetColorType() == CM_Color::eSolid
                             ? paletteColour->GetColor(found.GetStyleId())
                             : paletteColour->GetColor(found.GetStyleId(), 0.0);
    out.r = rgba.Red();
    out.g = rgba.Green();
    out.b = rgba.Blue();
    out.a = rgba.Alpha();
    return true;
}

// Makes the fill for a region in one of three ways: a texture becomes a bitmap fill, a gradient
// with stops becomes a gradient fill, and the rest goes through PaletteRgba as a solid. Null means
// no fill, and m_failed is set only when a texture with pixels could not be added to the movie.
const flaColor* FL_ExportDrawing::ConvertColor(flaSubGeometry& sub, const GR_Color& colour, const GR_Box2d& box) const
{
    // Without a matrix of its own, a gradient or texture spans 5000 x 3500
    // units from the region's lower corner, as the renderer lays it.
    const auto placement = [&colour, &box] {
        GR_Matrix2x3 placed;
        if (colour.IsMatrixInitialized()) {
            placed = colour.GetMatrix();
        } else {
            placed.Identity();
            placed.Scale(GR_Vector2d(5000.0, 3500.0));
            placed.Translate(GR_Vector2d(box.m_min.x, box.m_min.y));
        }
        return placed;
    };
    if (m_palettes) {
        const CM_StylizedColor found = m_palettes->GetColor(m_scene, colour.GetColorID());
        if (const auto* texture = dynamic_cast<const CM_Texture*>(found.GetBaseColorObj())) {
            const BM_Bitmap* bitmap = texture->GetBitmap(found.GetStyleId());
            const int id = bitmap && m_bitmaps ? m_bitmaps->AddBitmapToMovie(*bitmap, m_cost) : -1;
            // A texture without pixels has no style (and divides nothing).
            if (!bitmap || bitmap->GetWidth() == 0 || bitmap->GetHeight() == 0)
                return nullptr;
            if (id < 0) {
                m_failed = true;
                return nullptr;
            }
            // The texture is not bent with the drawing.
            if (m_interface)
                m_deformedFill = true;
            return sub.CreateBitmapColour(true, id, TextureMatrix(placement(), bitmap->GetWidth(), bitmap->GetHeight()),
                                          colour.GetColorID().GetValue());
        }
        const auto* gradient = dynamic_cast<const CM_Color*>(found.GetBaseColorObj());
        // A gradient without stops does not enter here and is treated as a solid colour below.
        if (gradient && gradient->GetColorType() != CM_Color::eSolid && gradient->Size(found.GetStyleId()) > 0) {
            const bool radial = gradient->GetColorType() == CM_Color::eRadialGradient;
            if (m_interface)
                m_deformedFill = true;
            // At most eight stops go into a SWF gradient.
            flaGradientSteps steps;
            int count = 0;
            for (auto it = gradient->Begin(found.GetStyleId()); it != gradient->End(found.GetStyleId()) && count < 8;
                 ++it, ++count) {
                const CM_GradientData marker = *it;
                flaRGBA stop;
                stop.r = marker.m_color.Red();
                stop.g = marker.m_color.Green();
                stop.b = marker.m_color.Blue();
                stop.a = marker.m_color.Alpha();
                // The factor stays just below 256 so that the last position still fits a byte: 0
                // gives 0, 0.5 gives 127 and 1 gives 255, where a full 256 would wrap round to 0.
                steps.Add(static_cast<unsigned char>(std::clamp(marker.m_position, 0.0, 1.0) * 255.9999), stop);
            }
            return sub.CreateGradientColour(radial ? flaColor::eRadialGradient : flaColor::eLinearGradient,
                                            GradientMatrix(placement(), radial), steps, colour.GetColorID().GetValue());
        }
    }
    flaRGBA value;
    if (!PaletteRgba(colour.GetColorID(), value))
        return nullptr;
    return sub.CreateSolidColour(value, colour.GetColorID().GetValue());
}

flaMatrix FL_ExportDrawing::GradientMatrix(const GR_Matrix2x3& placed, bool radial) const
{
    // The gradient square (32768 twips across) onto the colour's unit space:
    // x from 0 to 1 for a linear gradient, the unit circle for a radial one;
    // then the colour's matrix into the drawing and the normaliser into the
    // frame. The linear terms go out in twips per twip.
    const double k = radial ? 1.0 / 16384.0 : 1.0 / 32768.0;
    // A linear gradient is shifted by half along x, since its square is centred on zero: -16384 /
    // 32768 + 0.5 = 0 and 16384 / 32768 + 0.5 = 1. A radial one is centred already, and 16384 /
    // 16384 = 1 reaches the rim of the circle.
    const double offset = radial ? 0.0 : 0.5;
    const double nx = m_normaliser.m[0];
    const double ny = m_normaliser.m[5];
    const double twips = 20.0 * double(m_frameWidth);
    // With a = 5000, a normaliser scale of 0.0002 and a frame of 500, the first term is 0.0002 *
    // 5000 / 32768 * 10000, about 0.305. The square then covers 10000 twips, the whole frame
    // width. The two translations have no twips factor, because they stay in shape space.
    return flaMatrix(float(nx * placed.a * k * twips), float(ny * placed.b * k * twips),
                     float(nx * placed.c * k * twips), float(ny * placed.d * k * twips),
                     float(nx * (placed.a * offset + placed.tx) + m_normaliser.m[12]),
                     float(ny * (placed.b * offset + placed.ty) + m_normaliser.m[13]));
}

flaMatrix FL_ExportDrawing::TextureMatrix(const GR_Matrix2x3& placed, unsigned width, unsigned height) const
{
    // (x, y) bitmap pixels -> (x / w, 1 - y / h) on the unit square -> the
    // colour's matrix into the drawing -> the normaliser into the frame.
    const double nx = m_normaliser.m[0];
    const double ny = m_normaliser.m[5];
    const double twips = 20.0 * double(m_frameWidth);
    const double w = double(width);
    const double h = double(height);
    // Bitmap rows run down while the unit square runs up. That is why the terms of y are negated
    // and the translation starts at the square's upper edge, adding c and d. A texture 100 pixels
    // wide with a = 5000, at 0.0002 in a frame of 500, gets 0.0002 * 5000 / 100 * 10000 = 100
    // twips for each of its pixels.
    return flaMatrix(float(nx * placed.a / w * twips), float(ny * placed.b / w * twips),
                     float(-nx * placed.c / h * twips), float(-ny * placed.d / h * twips),
                     float(nx * (placed.c + placed.tx) + m_normaliser.m[12]),
                     float(ny * (placed.d + placed.ty) + m_normaliser.m[13]));
}

// Records the names of a colour and its palette in the movie's palette tag, once for each key.
// Colour id 0 marks a style that belongs to no palette colour, and a movie without the tag records
// nothing. The first palette in the list that has the id gives the names.
void FL_ExportDrawing::AddColourToPaletteInformation(const flaColor* style) const
{
    if (!style || style->m_colorId == 0 || !m_palettes)
        return;
    flaPalette* tag = m_movie.GetPaletteInformation();
    if (!tag || tag->IsColourPresent(style->m_key))
        return;
    const CM_ColorId_t id(style->m_colorId);
    for (std::size_t i = 0; i < m_palettes->GetPaletteCount(); ++i) {
        const CM_Palette* palette = m_palettes->GetPalette(unsigned(i));
        if (!palette)
            continue;
        const CM_BaseColorObj* colour = palette->GetColor(id);
        if (!colour)
            continue;
        tag->AddColourIndex(style->m_key, style->m_colorId, colour->GetName(), palette->GetName());
        return;
    }
}

// Returns the factor, at most 1, by which a drawing is built smaller. A factor already recorded
// for the drawing is used again: ExportDrawing looks it up by drawing and not by pose, so its
// poses have to share one.
double FL_ExportDrawing::OversizeFactor(const GR_VectorDrawingObj& drawing) const
{
    if (const auto known = m_scales.find(&drawing); known != m_scales.end())
        return 1.0 / known->second;
    const GR_Box2d box = drawing.GetBox();
    double xmin = 0;
    double xmax = 0;
    double ymin = 0;
    double ymax = 0;
    if (!box.IsEmpty()) {
        // The extent is stretched to include the model origin, since the scaling is done about
        // that point and a small drawing far away from it has large coordinates too.
        xmin = std::min(box.m_min.x, 0.0);
        xmax = std::max(box.m_max.x, 0.0);
        ymin = std::min(box.m_min.y, 0.0);
        ymax = std::max(box.m_max.y, 0.0);
    }
    // About the drawing's extent in twips; under 250 pixels wide, never.
    const double s = double(m_frameWidth / 250) * std::max(xmax - xmin, ymax - ymin);
    return s > 32000.0 ? 32000.0 / s : 1.0;
}

struct FL_ExportDrawing::TextRunFormat
{
    // Filled by getData for each run; BuildText reads the font, style, size, colour and kerning
    // from it.
    GR_TextLayer::TextCursor::TextCursorState state;
};

namespace {

using FM = GR_FontManagerIntrf;

// The face the layout draws a run in: the style asked, or the one the font
// has instead.
FM::FontStyle_ RunStyle(unsigned font, bool bold, bool italic, const UT_String& name)
{
    // Bold adds 1 and italic adds 2 to the index, so the order of the table matters: both together
    // give 3, BOLD_ITALIC.
    static constexpr FM::FontStyle_ kStyles[4] = {FM::PLAIN, FM::BOLD, FM::ITALIC, FM::BOLD_ITALIC};
    const FM::FontStyle_ wanted = kStyles[(bold ? 1 : 0) + (italic ? 2 : 0)];
    FM::FontStyle_ style = wanted;
    if (FM::Get().fixFontStyle(font, style) == FM::kOk && style != wanted)
        qCDebug(cvnDiagnostics, "Font %s, style %d not available", name.utf8().c_str(), int(style));
    return style;
}

} // namespace

// Splits each text layer into runs of one format and gives back one text character with its matrix
// for each. Nothing is placed here; ExportDrawing does that when the whole list is ready.
bool FL_ExportDrawing::ExportTexts(const GR_VectorDrawingObj& drawing, const UT_String& name, unsigned parentCost,
                                   std::vector<PlacedText>& texts)
{
    for (const GR_TextNode* node = drawing.GetBottomTextNode(); node; node = node->GetNextTextNode()) {
        const GR_TextLayer* layer = node->GetTextLayer();
        if (!layer)
            continue;
        const GR_Matrix2x3& t = layer->getTransform();
        const flaMatrix L(float(t.a), float(t.b), float(t.c), float(t.d), float(t.tx), float(t.ty));
        GR_TextLayer::TextCursor cursor = layer->getTraversalCursor();
        UT_String run;
        TextRunFormat format;
        unsigned first = 0;
        while (layer->getData(cursor, run, format.state, first)) {
            if (run.empty())
                continue;
            // A run is known by its layer and the index of its first character. Its text is built
            // at the first use, while the matrix below is worked out each time.
            flaTextGeometry*& text = m_texts[{layer, first}];
            if (!text)
                text = BuildText(*layer, run, first, format, name, parentCost);
            if (!text)
                return false;
            // The text's top on the layer's baseline origin, then the layer's
            // transform, then into shape space (y down).
            flaMatrix O;
            // The box is in shape space, where 1 is the 5000 units of the frame width: a top at
            // 0.02 is 100 model units.
            O.ty = float(text->getBBox().ymax * 5000.0);
            flaMatrix T;
            T.Multiply(O, L);
            // The linear part is kept at its own scale, for the size lies in the font, and b and c
            // change sign because the y axis is turned over. Only the translation goes through the
            // normaliser.
            flaMatrix Q = T;
            Q.tx = float(double(m_normaliser.m[0]) * double(T.tx) + double(m_normaliser.m[12]));
            Q.ty = float(double(m_normaliser.m[5]) * double(T.ty) + double(m_normaliser.m[13]));
            Q.b = -T.b;
            Q.c = -T.c;
            texts.push_back({text, Q});
        }
    }
    return true;
}

// Makes the text character of one run. The glyphs its characters need go into the movie's font
// first, and colour, bounds, offset and spacing follow. The caller keeps the returned pointer for
// reuse and does not own it.
flaTextGeometry* FL_ExportDrawing::BuildText(const GR_TextLayer& layer, const UT_String& run, unsigned first,
                                             const TextRunFormat& format, const UT_String& name, unsigned parentCost)
{
    const auto& state = format.state;
    FM& fonts = FM::Get();
    UT_String fontName;
    if (fonts.getFontName(state.fontId, fontName) != FM::kOk) {
        qCDebug(cvnDiagnostics, "Houston, we have a problem");
        // This replaces the name alone; glyphs, advances and kerning are still asked with the
        // run's own font id.
        fontName = UT_String("arial");
    }
    fontInfo key;
    key.m_name = fontName;
    key.m_bold = state.bold;
    key.m_italic = state.italic;
    // Runs with the same name, bold and italic share one font, which is why the loop below skips
    // the characters that already have a glyph. The key holds the style asked for, while the
    // glyphs are drawn in the style RunStyle found.
    flaFont& font = m_movie.getFont(key);
    const FM::FontStyle_ style = RunStyle(state.fontId, state.bold, state.italic, fontName);
    for (const char16_t unit : run) {
        const auto code = static_cast<unsigned short>(unit);
        if (font.getGlyph(code))
            continue;
        FM::GlyphInfo info;
        const float advance =
            fonts.getGlyphInfo(state.fontId, style, code, info) == FM::kOk ? float(info.advance) * 0.0025130208f : 0.0f;
        // A character without metrics is added all the same, with an advance of 0, and CreateGlyph
        // returns an empty geometry rather than null when there is no outline.
        font.addCode(code, CreateGlyph(code, state.fontId, int(style), CM_ColorId_t(state.fillColor)), advance);
    }

    flaRGBA rgba{0, 0, 0, 255};
    if (!PaletteRgba(CM_ColorId_t(state.fillColor), rgba))
        rgba = flaRGBA{0, 0, 0, 255};
    auto text = std::make_unique<flaTextGeometry>(m_movie.GetNewCharacterId());
    text->setText(run);
    text->setFontId(font.getId());
    text->setFontSize(state.size);
    text->setColor(rgba.r, rgba.g, rgba.b, rgba.a);
    text->SetCostCode(int(m_sizes.AddItem(name + UT_String("Text"), parentCost)));

    // Bounds and offsets in shape space without its translation.
    VS_Matrix V = m_normaliser;
    // The position in the frame is added later, by the matrix ExportTexts makes; leaving the
    // translation in here would count it twice.
    V.m[12] = V.m[13] = V.m[14] = 0;
    const GR_Box2d box = layer.getPlainBox();
    for (const GR_Point2d& corner : {box.m_max, box.m_min}) {
        double x = 0;
        double y = 0;
        V.TransformVector2D(corner.x, corner.y, &x, &y);
        // The normaliser turns y down and the minus turns it up again, so ymax is the top of the
        // text, as ExportTexts uses it.
        text->UpdateBBox(x, -y);
    }
    std::vector<GR_Point2d> positions;
    if (!layer.compCharPos(&positions)) {
        qCDebug(cvnDiagnostics, "oups");
    } else if (first < positions.size()) {
        // The offset of the first character is given twice, in shape space and in model units.
        // When the positions cannot be worked out, the record offset is not set.
        const GR_Point2d p = positions[first];
        double x = 0;
        double y = 0;
        V.TransformVector2D(p.x, p.y, &x, &y);
        text->setRecordOffset(flaPoint{float(x), float(y)}, flaPoint{float(p.x), float(p.y)});
    }
    // Letter spacing and kerning between each character and the one before.
    const double scale = double(state.size) * GR_TextLayer::dFontScaleFactor;
    unsigned short previous = 0;
    for (std::size_t i = 0; i < run.size(); ++i) {
        const auto code = static_cast<unsigned short>(run[i]);
        // The run's own spacing applies to each character; the pair's kerning is added when it is
        // switched on and the font has it. The first character is paired with code 0.
        float a = float(double(state.kerning) * GR_TextLayer::dWorldUnitsPerFontPoint);
        int kx = 0;
        int ky = 0;
        if (state.kerningOn
            && fonts.getKerning(state.fontId, style, previous, code, 72.0f, kx, ky) == FM::kOk)
            a += float(scale * double(kx));
        // The conversion drops the fraction: a = 1.3 gives 2.
        text->setKerning(i, int(2.0f * a));
        previous = code;
    }
    flaTextGeometry* kept = text.release();
    m_movie.AddNewCharacter(kept);
    return kept;
}

// Gradients count as plain here, being CM_Color objects too; a texture or an unknown id does not.
bool FL_ExportDrawing::IsPlainColour(const CM_ColorId_t& id) const
{
    if (!m_palettes)
        return false;
    const CM_StylizedColor found = m_palettes->GetColor(m_scene, id);
    return dynamic_cast<const CM_Color*>(found.GetBaseColorObj()) != nullptr;
}

// Draws one character into a scratch layer and exports it through the same region code as a
// drawing. Where the font gives no outline the geometry comes back empty, which callers can store
// like any other.
std::shared_ptr<flaGlyphGeometry> FL_ExportDrawing::CreateGlyph(unsigned short code, unsigned font, int style,
                                                                const CM_ColorId_t& colourId)
{
    FM& fonts = FM::Get();
    auto glyph = std::make_shared<flaGlyphGeometry>();
    FM_const_StrokeIterator begin;
    FM_const_StrokeIterator end;
    if (fonts.getChar(font, FM::FontStyle_(style), code, begin, end) != FM::kOk)
        return glyph;
    // Glyph units (at 72 points) to 1024 to the em.
    GR_Matrix2x3 T;
    T.Scale(GR_Vector2d(0.5, 0.5));
    const FM::SizeMetrics* size = nullptr;
    const FM::GenMetrix* gen = nullptr;
    if (fonts.getFontInfo(font, FM::FontStyle_(style), size, gen) == FM::kOk) {
        if (!size || !gen) {
            qCDebug(cvnDiagnostics, "Oh shit!");
        } else {
            // The font's scales are 16.16 fixed point, so 65536 means 1.0. Dividing by them takes
            // out the size the outline was scaled to, and the last step brings the font's own em
            // to the SWF one: 2048 units to the em give a factor of 1024 / 2048 = 0.5. Without
            // usable metrics only the first factor of 0.5 applies.
            const double mx = double(size->xScale) / 65536.0;
            const double my = double(size->yScale) / 65536.0;
            if (mx > 0 && my > 0) {
                T.Scale(GR_Vector2d(1.0 / mx, 1.0 / my));
                if (gen->unitsPerEm != 0 && gen->unitsPerEm != flaFont::uiSwfEmSize)
                    T.Scale(GR_Vector2d(double(flaFont::uiSwfEmSize) / gen->unitsPerEm,
                                        double(flaFont::uiSwfEmSize) / gen->unitsPerEm));
            } else {
                qCDebug(cvnDiagnostics, "No kidding");
            }
        }
    }
    // The outline's contours as closed strokes painted on their side 1, as
    // the layout draws them.
    GR_VectorDrawingObj scratch;
    // The layer goes into the drawing through a node and is used afterwards by plain pointer, so
    // it lives as long as `scratch`, to the end of this method.
    auto* layer = new GR_Layer(&scratch);
    UT_NodePosition at;
    at.Append(0);
    at.Append(0);
    if (!scratch.InsertNodeAt(at, *new GR_LayerNode(layer)))
        return glyph;
    const UT_SharedPtr<GR_Color> colour(new GR_Color(colourId));
    GR_AppendGlyphOutline(begin, end, T, colour, *layer);
    // The glyph sits at the text's origin: no translation into the frame.
    const VS_Matrix normaliser = m_normaliser;
    // ExportLayer and the methods under it read the normaliser, the deformation and the glyph flag
    // from members. They are therefore changed just around the call and put back after it, so the
    // rest of the text and the next drawing find them as they were.
    m_normaliser.m[12] = m_normaliser.m[13] = m_normaliser.m[14] = 0;
    // A glyph is never bent: its fills raise no warning of the drawing's.
    FL_ExportDrawingInterface* bent = std::exchange(m_interface, nullptr);
    m_glyph = true;
    // The regions pass is asked for, because a glyph needs its filled outline and no line styles.
    // The caches it clears at its end are those of a layer, and BuildShape has finished with its
    // own by the time texts are exported.
    ExportLayer(*glyph, *layer, false);
    m_glyph = false;
    m_interface = bent;
    m_normaliser = normaliser;
    return glyph;
}
