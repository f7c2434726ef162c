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
#include "Service/Color/CM_Palette.h"

#include <algorithm>
#include <cmath>
#include <tuple>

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
    m_frameWidth = std::max(pixels, 1u);
    // The frame is 5000 model units across: pixels are units x width x 0.0002
    // on both axes.
    m_optimizer.SetFrameSize(int(m_frameWidth), int(m_frameWidth));
    m_optimizer.SetScale(std::abs(double(m_normaliser.m[0])), std::abs(double(m_normaliser.m[0])));
}

bool FL_ExportDrawing::ExportLevel(flaFrame& frame, unsigned& depth, unsigned frameNumber, const flaMatrix& placement,
                                   AS_DrawingLevelObj& level, unsigned parentCost, const flaColorXForm& colour,
                                   int maskCount, const std::vector<flaFilter>& filters, float levelScale)
{
    AS_DopeSheetDrawingObj* cell = level.GetDrawing(frameNumber);
    if (!cell)
        return false;
    auto* drawing = dynamic_cast<GR_VectorDrawingObj*>(cell->GetDrawingObj());
    if (!drawing)
        return false;
    return ExportDrawing(frame, depth, cell->GetName(), drawing, placement, parentCost, colour, maskCount, filters,
                         levelScale);
}

bool FL_ExportDrawing::ExportDrawing(flaFrame& frame, unsigned& depth, const UT_String& name,
                                     GR_VectorDrawingObj* drawing, const flaMatrix& placement, unsigned parentCost,
                                     const flaColorXForm& colour, int maskCount, const std::vector<flaFilter>& filters,
                                     float levelScale, bool singleLayerMerge)
{
    if (!drawing || (drawing->GetLayerCount() == 0 && !drawing->GetBottomTextNode()))
        return false;
    auto found = m_shapes.find(drawing);
    if (found == m_shapes.end())
        found = m_shapes.emplace(drawing, BuildShape(*drawing, name, parentCost, levelScale, singleLayerMerge)).first;
    flaGeometry* shape = found->second;
    if (!shape)
        return false;
    flaMatrix placed = placement;
    if (const auto scaled = m_scales.find(drawing); scaled != m_scales.end()) {
        // Back to its size about the model origin, which the normaliser puts
        // at its translation.
        const double f = scaled->second;
        const flaMatrix back(float(f), 0.0f, 0.0f, float(f), float((1.0 - f) * m_normaliser.m[12]),
                             float((1.0 - f) * m_normaliser.m[13]));
        placed.Multiply(back, placement);
    }
    flaCharacterInfo info(shape, int(depth), placed, -1);
    info.SetColorTransform(colour);
    if (maskCount > 0)
        info.SetClipDepth(int(depth) + maskCount - 1);
    if (!filters.empty())
        info.SetFilterList(filters);
    frame.PlaceNewCharacterInFrame(info);
    ++depth;
    return true;
}

flaGeometry* FL_ExportDrawing::BuildShape(GR_VectorDrawingObj& drawing, const UT_String& name, unsigned parentCost,
                                          float levelScale, bool singleLayerMerge)
{
    auto shape = std::make_unique<flaGeometry>(m_movie.GetNewCharacterId());
    m_cost = m_sizes.AddItem(name, parentCost);
    shape->SetCostCode(int(m_cost));
    m_failed = false;
    const double oversize = OversizeFactor(drawing);
    if (oversize != 1.0)
        m_scales[&drawing] = 1.0 / oversize;
    bool drawn = false;
    // The optimiser edits a private copy when it merges layers: the drawing
    // itself stays as it is. A single layer is only read (its lines of types
    // 1 and 2 are not written either way).
    GR_VectorDrawingObj* copy = nullptr;
    if (drawing.GetLayerCount() > 1)
        DB_CopyObject<GR_VectorDrawingObj>(&drawing, copy, nullptr, AS_DopeSheetId(-1));
    GR_VectorDrawingObj* optimised = copy ? copy : (drawing.GetLayerCount() == 1 ? &drawing : nullptr);
    if (optimised) {
        // The thresholds follow the level's size on screen.
        const double scale = levelScale > 0.0f && std::isfinite(levelScale) ? double(levelScale) : 1.0;
        const double unit = std::abs(double(m_normaliser.m[0]));
        m_optimizer.SetCurrentDrawing(optimised, scale);
        m_optimizer.SetScale(unit * scale, unit * scale);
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
        m_optimizer.SetCurrentDrawing(nullptr, 1.0);
        m_optimizer.SetScale(unit, unit);
        delete copy;
    }
    // The texts over the layers, their glyphs as the renderer draws them:
    // the outlines of the layout, through the text layer's transform.
    m_oversize = oversize;
    for (const GR_TextNode* node = drawing.GetBottomTextNode(); node && !m_failed; node = node->GetNextTextNode()) {
        const GR_TextLayer* text = node->GetTextLayer();
        GR_VectorDrawingObj* glyphs = text ? text->getDrawing(nullptr) : nullptr;
        const GR_Layer* top = glyphs ? glyphs->GetTopLayer() : nullptr;
        if (!top)
            continue;
        m_layerTransform = &text->getTransform();
        drawn = ExportLayer(*shape, *top, false) || drawn;
        m_layerTransform = nullptr;
    }
    m_oversize = 1.0;
    if (!drawn || m_failed) {
        m_scales.erase(&drawing);
        return nullptr;
    }
    flaGeometry* kept = shape.release();
    m_movie.AddNewCharacter(kept);
    return kept;
}

bool FL_ExportDrawing::ExportLayer(flaGeometry& shape, const GR_Layer& layer, bool strokesPass)
{
    // The regions are built on demand.
    if (!layer.IsTopologyValid())
        layer.UpdateTopology();
    bool drawn = false;
    if (strokesPass) {
        std::vector<GR_StrokeAccess> order;
        m_optimizer.FindOptimalTraversalOrder(layer, order);
        if (!order.empty()) {
            flaSubGeometry* sub = shape.AddChildGeometry();
            drawn = ExportOrderOptimizedStrokes(*sub, order);
        }
    } else {
        drawn = ExportRegions(shape, layer);
    }
    m_fillCache.clear();
    m_lineCache.clear();
    return drawn;
}

const flaColor* FL_ExportDrawing::SideFill(flaSubGeometry& sub, const GR_StrokeAccess& access, bool inside)
{
    // The region on that side as the renderer paints it: an island's outer
    // side shows the region the island lies in.
    const GR_Contour* contour = (inside ? access.GetInsideContour() : access.GetOutsideContour()).get();
    if (contour && contour->IsOutlineContour())
        contour = contour->GetParent().get();
    if (!contour || contour->IsOutlineContour() || contour->IsDead())
        return nullptr;
    if (const auto known = m_fillCache.find(contour); known != m_fillCache.end())
        return known->second;
    const UT_SharedPtr<GR_Color> colour = contour->GetInsideColor();
    const flaColor* fill = colour ? ConvertColor(sub, *colour, contour->GetBox()) : nullptr;
    if (m_failed)
        return nullptr;
    AddColourToPaletteInformation(fill);
    m_fillCache.emplace(contour, fill);
    return fill;
}

const flaColor* FL_ExportDrawing::StrokeLine(flaSubGeometry& sub, const GR_LineStyle& style)
{
    // Only thick lines and hairlines are drawn: the thinner kinds leave the
    // export without a line.
    if (style.GetLineType() != GR_LineStyle::eThick && style.GetLineType() != GR_LineStyle::eHairline)
        return nullptr;
    const auto key = std::make_tuple(style.GetColorID().GetValue(), int(style.GetLineType()), style.GetThickness());
    if (const auto known = m_lineCache.find(key); known != m_lineCache.end())
        return known->second;
    const flaColor* line = LineColor(sub, style);
    m_lineCache.emplace(key, line);
    return line;
}

bool FL_ExportDrawing::ExportOrderOptimizedStrokes(flaSubGeometry& sub, const std::vector<GR_StrokeAccess>& order)
{
    flaStroke* run = nullptr;
    flaStyle runStyle;
    bool added = false;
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
        // The optimiser's copy, or the merged stroke that replaced it.
        const GR_StrokeData* simplified = m_optimizer.GetSimplified(stroke);
        GR_BezierPath2d path = simplified ? simplified->GetPath() : stroke->GetPath();
        if (path.GetSegmentCount() == 0)
            continue;
        // The access names the end the walk arrives at.
        if (access.GetExtremity() == GR_StrokeAccess::eStart) {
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
        if (m_failed) {
            delete run;
            return false;
        }
        // A stroke starting where the run ends continues it.
        bool fresh = !run || run->empty() || !(run->back() == ToShape(path.GetSegmentBezier(0).m_points[0]));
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
            if (fresh || style.m_straight != runStyle.m_straight || style.m_fill0 != runStyle.m_fill0
                || style.m_fill1 != runStyle.m_fill1 || style.m_line != runStyle.m_line) {
                flush();
                run = new flaStroke;
                runStyle = style;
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
        const flaColor* fill = ConvertColor(*sub, *colour, c->GetBox());
        if (!fill)
            continue;
        AddColourToPaletteInformation(fill);
        ExportRegion(*sub, *c, fill);
        drawn = true;
    }
    return drawn;
}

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

void FL_ExportDrawing::ExportRegion(flaSubGeometry& sub, const GR_Contour& region, const flaColor* fill)
{
    flaStyle style;
    style.m_fill0 = fill;
    const auto addWalk = [&](const GR_Contour& contour) {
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

bool FL_ExportDrawing::AddPath(flaSubGeometry& sub, const GR_BezierPath2d& path, const flaStyle& style) const
{
    const GR_BezierPath2d simple = m_optimizer.Simplify(path);
    const auto toShape = [this](const GR_Point2d& p) { return ToShape(p); };
    bool added = false;
    flaStroke* run = nullptr;
    bool curved = false;
    const auto flush = [&] {
        if (!run)
            return;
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

flaPoint FL_ExportDrawing::ToShape(const GR_Point2d& p) const
{
    double x = 0;
    double y = 0;
    const GR_Point2d q = m_layerTransform ? m_layerTransform->Transform(p) : p;
    m_normaliser.TransformVector2D(q.x * m_oversize, q.y * m_oversize, &x, &y);
    return flaPoint{float(x), float(y)};
}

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
            return sub.CreateBitmapColour(true, id, TextureMatrix(placement(), bitmap->GetWidth(), bitmap->GetHeight()),
                                          colour.GetColorID().GetValue());
        }
        const auto* gradient = dynamic_cast<const CM_Color*>(found.GetBaseColorObj());
        if (gradient && gradient->GetColorType() != CM_Color::eSolid && gradient->Size(found.GetStyleId()) > 0) {
            const bool radial = gradient->GetColorType() == CM_Color::eRadialGradient;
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
    const double offset = radial ? 0.0 : 0.5;
    const double nx = m_normaliser.m[0];
    const double ny = m_normaliser.m[5];
    const double twips = 20.0 * double(m_frameWidth);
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
    return flaMatrix(float(nx * placed.a / w * twips), float(ny * placed.b / w * twips),
                     float(-nx * placed.c / h * twips), float(-ny * placed.d / h * twips),
                     float(nx * (placed.c + placed.tx) + m_normaliser.m[12]),
                     float(ny * (placed.d + placed.ty) + m_normaliser.m[13]));
}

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
        xmin = std::min(box.m_min.x, 0.0);
        xmax = std::max(box.m_max.x, 0.0);
        ymin = std::min(box.m_min.y, 0.0);
        ymax = std::max(box.m_max.y, 0.0);
    }
    // About the drawing's extent in twips; under 250 pixels wide, never.
    const double s = double(m_frameWidth / 250) * std::max(xmax - xmin, ymax - ymin);
    return s > 32000.0 ? 32000.0 / s : 1.0;
}
