#include "Service/Canvas/Software/Renderer/SR_BitMapRenderer.h"

#include "Service/Bitmap/BM_QVXBitmap.h"
#include "Service/Canvas/Software/SR_BitMapShader.h"
#include "Service/Canvas/Software/SR_Layers.h"
#include "Service/Canvas/Software/SR_Sampling.h"
#include "Service/Canvas/Software/Vector/GR_DiscretizeAndShadeDrawingInterface.h"
#include "Service/Canvas/Software/Vector/SR_Triangulation.h"
#include "Service/Color/CM_Color.h"
#include "Service/Color/CM_Texture.h"
#include "Service/Compositing/Context/CGraphicOpsRend.h"
#include "Service/Compositing/Context/VL_ViewIntrf.h"
#include "Service/Compositing/GR_ImageRenderer.h"
#include "Service/Compositing/GR_Renderer.h"
#include "Service/Compositing/GR_TextLayerDrawer.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/GR_Contour.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_StrokeAccess.h"
#include "Service/Drawing/GR_VectorStroke.h"
#include "Service/Geometry/GR_BezierDiscretizer.h"
#include "Service/Geometry/GR_Color.h"
#include "Service/Geometry/GR_Deform.h"
#include "Service/Geometry/GR_GraphicOpsColorTransform.h"
#include "Service/Media/MMX_SoftRenderOptions.h"
#include "Service/UtilitiesSrv/UT_Diagnostics.h"
#include "Service/UtilitiesSrv/UT_PreferenceAccess.h"
#include "Service/UtilitiesSrv/UT_Progress.h"

#include <QImage>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <future>
#include <functional>
#include <iterator>

namespace {
// Where each stroke's discretised points lie, found by the stroke. One
// array sorted once the layer is discretised: a tree would allocate a node
// for every stroke of every layer of the frame.
class StrokeMap
{
public:
    using Info = GR_Renderer::DiscretizedVectorStrokeInfo;
    explicit StrokeMap(std::size_t strokes) { m_byStroke.reserve(strokes); }
    void Add(GR_VectorStroke const* stroke, Info info) { m_byStroke.push_back({stroke, info}); }
    // Once every stroke is added; a stroke added twice keeps its last points.
    void Sort()
    {
        std::stable_sort(m_byStroke.begin(), m_byStroke.end(),
                         [](Entry const& a, Entry const& b) { return std::less<>()(a.first, b.first); });
    }
    // No points for a stroke never added.
    Info Of(GR_VectorStroke const* stroke) const
    {
        auto it = std::upper_bound(m_byStroke.begin(), m_byStroke.end(), stroke,
                                   [](GR_VectorStroke const* s, Entry const& e) { return std::less<>()(s, e.first); });
        if (it == m_byStroke.begin() || std::prev(it)->first != stroke)
            return Info();
        return std::prev(it)->second;
    }

private:
    using Entry = std::pair<GR_VectorStroke const*, Info>;
    std::vector<Entry> m_byStroke;
};

double length(SR_Vector3D const& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

SR_Colour premultiplied(VS_RGBA const& c)
{
    const float a = float(c.a) / 255.0f;
    return SR_Colour(c.b * a, c.g * a, c.r * a, a);
}

bool invalidColour(CM_ColorId_t const& id)
{
    return id.GetHigh() == -1 && id.GetLow() == 0xffffffffu;
}

std::int64_t colourKey(CM_ColorId_t const& id)
{
    return std::int64_t((std::uint64_t(std::uint32_t(id.GetHigh())) << 32) | id.GetLow());
}

// The cycle of stroke sides around a contour; empty when the walk does not
// come back within twice the layer's stroke count (a damaged topology).
std::vector<GR_StrokeAccess> sidesOf(GR_Contour const* contour)
{
    std::vector<GR_StrokeAccess> ring;
    const GR_StrokeAccess start = contour->GetFirstAccess();
    if (start.IsEmpty())
        return ring;
    GR_Layer const* layer = start.GetStroke()->GetLayer();
    const std::size_t limit = std::max<std::size_t>(2, layer ? 2 * std::size_t(layer->GetStrokeCount()) : 2);
    GR_StrokeAccess access = start;
    do {
        if (ring.size() >= limit || access.IsEmpty()) {
            qCDebug(cvnDiagnostics, "SR_BitMapRenderer: contour boundary does not close, contour skipped");
            ring.clear();
            return ring;
        }
        ring.push_back(access);
        access = access.GetNextInContour();
    } while (access != start);
    return ring;
}

// A run of a stroke's discretised points along a contour: points first to
// first + count - 1, walked backwards when the contour runs towards the
// stroke's start.
struct OutlineSide
{
    std::int32_t first;
    std::int32_t count;
    bool backwards;
};
using Outline = std::vector<OutlineSide>;

// The contour's boundary as runs of the strokes' points; empty when it
// would give the polygon fewer than three points (the contour is left out).
Outline OutlineOf(GR_Contour const* contour, StrokeMap const& strokes)
{
    const std::vector<GR_StrokeAccess> ring = sidesOf(contour);
    auto infoOf = [&strokes](GR_VectorStroke const* s) { return strokes.Of(s); };
    int total = 0;
    bool enough = false;
    for (GR_StrokeAccess const& side : ring) {
        total += std::max(infoOf(side.GetStroke()).count - 1, 0);
        if (total > 2) {
            enough = true;
            break;
        }
    }
    Outline outline;
    if (!enough)
        return outline;
    for (GR_StrokeAccess const& side : ring) {
        const GR_Renderer::DiscretizedVectorStrokeInfo info = infoOf(side.GetStroke());
        outline.push_back({info.first, info.count, side.GetExtremity() == GR_StrokeAccess::eStart});
    }
    return outline;
}

void FeedOutline(Outline const& outline, std::vector<GR_Point2d> const& points, SR_Polygon& polygon,
                 SR_Matrix const& T)
{
    if (outline.empty())
        return;
    polygon.OpenOutline();
    auto add = [&](int index) {
        const GR_Point2d p = T.Transform2D(points[std::size_t(index)].x, points[std::size_t(index)].y);
        polygon.Add(float(p.x), float(p.y));
    };
    for (OutlineSide const& side : outline) {
        if (!side.backwards)
            for (int i = side.first; i <= side.first + side.count - 2; ++i)
                add(i);
        else
            for (int i = side.first + side.count - 1; i >= side.first + 1; --i)
                add(i);
    }
    polygon.CloseOutline();
}
} // namespace

SR_BitMapRenderer::SR_BitMapRenderer(bool textureBudget, bool exactTransparency, bool, bool, bool antiAliasedMasks,
                                     bool antiAliasedEdges, bool writeAlpha)
    : m_exactTransparency(exactTransparency)
    , m_textureBudget(textureBudget)
    , m_antiAliasedEdges(antiAliasedEdges)
    , m_antiAliasedMasks(antiAliasedMasks)
    , m_writeAlpha(writeAlpha)
{}

// An image finishing on the band threads: its layers, the rows composed
// so far and the stop the waiting thread may ask for.
struct SR_BitMapRenderer::Pending
{
    std::future<bool> finished;
    std::atomic<int> composed{0};
    std::atomic<bool> stop{false};
};

SR_BitMapRenderer::~SR_BitMapRenderer()
{
    try {
        WaitShapes();
    } catch (...) {
        // The layers are let go of all the same.
    }
    WaitFinished();
    for (EffectRenderingStackComponent& e : m_effects)
        delete e.image;
    DestroyStack();
    try {
        FreeKept();
        WaitFreed();
    } catch (...) {
        // Nothing is left to give the error to.
    }
}

void SR_BitMapRenderer::KeepForLater()
{
    // Layers that shade in bands let go of nothing another thread holds;
    // others (textured ones) go now, before their textures are weighed. On
    // one thread they go now too: kept, they would only take memory the
    // next image's shapes could have reused.
    const bool apart = std::all_of(m_layers.begin(), m_layers.end(),
                                   [](SR_LayerContainer const* c) { return c->ChildrenShadeInBands(); });
    if (!apart || SR_BandPool::Instance().Threads() <= 1) {
        DestroyStack();
        return;
    }
    m_kept.insert(m_kept.end(), m_layers.begin(), m_layers.end());
    m_layers.clear();
}

void SR_BitMapRenderer::FreeKept()
{
    if (m_kept.empty())
        return;
    // At most one image's layers on their way out at a time.
    WaitFreed();
    auto layers = std::make_shared<std::vector<SR_LayerContainer*>>(std::move(m_kept));
    m_kept.clear();
    if (!m_freeing)
        m_freeing = std::make_unique<SR_BandPool::Batch>();
    m_freeing->Add([layers] {
        for (SR_LayerContainer* c : *layers) {
            c->DestroyChildren();
            delete c;
        }
    });
}

void SR_BitMapRenderer::WaitFreed()
{
    if (m_freeing)
        m_freeing->Wait();
}

void SR_BitMapRenderer::DestroyStack()
{
    for (SR_LayerContainer* c : m_layers) {
        c->DestroyChildren();
        delete c;
    }
    m_layers.clear();
}

SR_BitMapCanvas* SR_BitMapRenderer::CanvasOf(CGraphicOps const& ops) const
{
    if (auto* adaptorCanvas = dynamic_cast<SR_BitMapCanvas*>(m_canvas))
        return adaptorCanvas;
    return ops.RendPart() ? dynamic_cast<SR_BitMapCanvas*>(ops.RendPart()->GetVisualCanvas()) : nullptr;
}

VS_Matrix SR_BitMapRenderer::ModelMatrixOf(CGraphicOps const& ops, SR_BitMapCanvas const& canvas) const
{
    VS_Matrix model;
    // A blurred group's image only collects what is drawn: the context
    // places each drawing on the canvas it draws on, which keeps the matrix
    // of every entry (a peg's, a bone's) while the group is open.
    VS_Canvas const* placing = m_effects.empty() || !ops.RendPart() ? nullptr : ops.RendPart()->GetVisualCanvas();
    if (placing && placing != &canvas)
        placing->GetModelMatrix(model);
    else
        canvas.GetModelMatrix(model);
    return model;
}

bool SR_BitMapRenderer::SetTransformation(CGraphicOps const& ops, VS_Matrix const& canvasModel, unsigned width,
                                          unsigned height, SR_Matrix& result)
{
    SR_Matrix M;
    M.MatrixMult(canvasModel, ops.GetMatrix());
    const SR_Vector3D o = M.Transform(SR_Vector3D());
    if (o.z > 1.0)
        return false;
    SR_Matrix P(SR_Matrix::eScale, width / 2.0, -(height / 2.0), 1.0);
    P.Translate(SR_Vector3D(width / 2.0, height / 2.0, 0.0));
    SR_Matrix D;
    D.MatrixMult(canvasModel, ops.GetViewMatrix());
    if (ops.RendPart() && ops.RendPart()->GetView())
        D.MatrixMult(D, SR_Matrix(ops.RendPart()->GetView()->GetGrabberMatrix()));
    D.MatrixMult(D, P);
    auto span = [](SR_Matrix const& m) {
        const SR_Vector3D a = m.Transform(SR_Vector3D(1, 1, 0)), b = m.Transform(SR_Vector3D());
        return length(SR_Vector3D(a.x - b.x, a.y - b.y, a.z - b.z));
    };
    const double below = span(D);
    // A degenerate view has no scale: nothing is drawn rather than NaN.
    if (!(below > 0.0) || !std::isfinite(below))
        return false;
    const double k = span(M) / below;
    if (!std::isfinite(k))
        return false;
    result.MatrixMult(SR_Matrix(SR_Matrix::eScale, k, k, 1.0), D);
    const SR_Vector3D r = result.Transform(SR_Vector3D());
    result.Translate(SR_Vector3D(o.x - r.x, o.y - r.y, 0.0));
    return true;
}

void SR_BitMapRenderer::SetShaderColourTransform(CGraphicOps& ops, SR_Shader& shader)
{
    GR_GraphicOpsColorTransform const* t = ops.GetColorTransform();
    if (!t || t->IsIdentityColorTransform())
        return;
    const float* mul = t->Multipliers();
    const float* add = t->Offsets();
    if (mul[0] != 1 || mul[1] != 1 || mul[2] != 1 || mul[3] != 1)
        shader.SetMultiplicativeColourTransform(mul[0], mul[1], mul[2], mul[3]);
    if (add[0] != 0 || add[1] != 0 || add[2] != 0 || add[3] != 0)
        shader.SetAdditiveColourTransform(add[0], add[1], add[2], add[3] / 255.0f);
}

double SR_BitMapRenderer::DiscretizationPrecision(double scale, bool drawingMode)
{
    if (!drawingMode || !std::isfinite(scale) || scale == 0.0)
        return scale;
    int exponent = 0;
    std::frexp(2.0 * scale, &exponent);
    return std::copysign(std::ldexp(1.0, exponent - 1), scale);
}

namespace {
// Canvas pixels a model unit across a stroke.
double strokeScale(SR_Matrix const& T)
{
    return length(T.TransformFloatingVector(SR_Vector3D(0, 1, 0)));
}

// For a model-to-canvas map that is no turn and even scale: the canvas
// pixels a model unit on average (the root of its area scale); 0 for one
// that is, or that flattens.
double nonConformalScale(SR_Matrix const& T)
{
    const GR_Point2d o = T.Transform2D(0, 0), x = T.Transform2D(1, 0), y = T.Transform2D(0, 1);
    const double ax = x.x - o.x, ay = x.y - o.y, bx = y.x - o.x, by = y.y - o.y;
    const double xx = ax * ax + ay * ay, yy = bx * bx + by * by, xy = ax * bx + ay * by;
    const double area = std::abs(ax * by - ay * bx);
    if (!(area > 0.0) || !std::isfinite(area))
        return 0.0;
    const double tolerance = 1e-4 * (xx + yy);
    if (std::abs(xx - yy) <= tolerance && std::abs(xy) <= tolerance)
        return 0.0;
    return std::sqrt(area);
}

float halfWidthAt(GR_LineStyle const& style, double scale)
{
    double thickness;
    if (style.GetLineType() == GR_LineStyle::eThick)
        thickness = style.GetThickness();
    else if (style.GetLineType() == GR_LineStyle::eHairline)
        thickness = -1.0;
    else
        return -1.0f;
    if (thickness < 0.0)
        return 0.5f;
    return float(thickness * scale);
}
} // namespace

float SR_BitMapRenderer::StrokeHalfWidth(GR_LineStyle const& style, SR_Matrix const& T)
{
    return halfWidthAt(style, strokeScale(T));
}

GR_Vector2d SR_BitMapRenderer::ImageHalfExtents(unsigned width, unsigned height)
{
    const double aspect = width == 0 ? double(height) : double(height) / double(width);
    return GR_Vector2d(2500.0, 2500.0 * aspect);
}

void SR_BitMapRenderer::AddLayer(SR_Layer* layer)
{
    if (m_layers.empty()) {
        delete layer;
        return;
    }
    m_layers.back()->Add(layer);
}

void SR_BitMapRenderer::StartNewImage()
{
    if (m_effects.empty())
        WaitFinished();
    if (m_textureBudget && MMX_SoftRenderOptions_TextureUseAA())
        m_textures.AdjustMemory(UT_PreferenceAccess::TextureMemoryBufferSize());
    m_layers.push_back(new SR_LayerContainer);
}

void SR_BitMapRenderer::DiscardImage()
{
    try {
        WaitShapes();
    } catch (...) {
        // Dropped uncomposed in any case.
    }
    WaitFinished();
    DestroyStack();
    FreeKept();
    m_textures.ClearUnused();
}

namespace {

// A progress stepped and pumped once a row, as the rows are composed: the
// same calls however the rows were shared out among threads and whenever
// they were looked at, so a cancel after so many steps lands on the same row.
struct RowSteps
{
    UT_Progress* progress;
    int stepped = 0;

    // False once the progress is cancelled.
    bool To(int rows)
    {
        for (; stepped < rows; ++stepped) {
            progress->NextStep();
            progress->PeekAndPump();
            if (progress->Cancelled())
                return false;
        }
        return !progress->Cancelled();
    }
};

} // namespace

bool SR_BitMapRenderer::FinishImage(UT_Progress* progress)
{
    WaitShapes();
    bool finished = true;
    auto* canvas = dynamic_cast<SR_BitMapCanvas*>(m_canvas);
    SR_ImageRows rows;
    rows.exactTransparency = m_exactTransparency;
    rows.antiAliasedMasks = m_antiAliasedMasks;
    // The outermost image's: a blurred group's is another picture.
    if (m_effects.empty())
        rows.bandTimes = &m_bandTimes;
    // The outermost image (not a blurred group's) of layers that shade in
    // bands may finish while the caller goes on.
    if (m_background && m_effects.empty() && canvas && !canvas->WritesRowsAtEnd() && !m_layers.empty()
        && m_layers.back()->ChildrenShadeInBands()) {
        WaitFinished();
        auto pending = std::make_unique<Pending>();
        Pending* p = pending.get();
        rows.keepGoing = [p](int composed) {
            p->composed.store(composed, std::memory_order_relaxed);
            return !p->stop.load(std::memory_order_relaxed);
        };
        const SR_Options options(m_antiAliasedEdges, m_writeAlpha);
        FreeKept();
        p->finished = std::async(std::launch::async, [layers = std::move(m_layers), canvas, options, rows]() {
            bool done = false;
            try {
                done = SR_ShadeImage(*layers.back(), *canvas, options, rows);
            } catch (...) {
                done = false;
            }
            // The layers go on these threads too.
            for (SR_LayerContainer* c : layers) {
                c->DestroyChildren();
                delete c;
            }
            return done;
        });
        m_layers.clear();
        m_pending = std::move(pending);
        return true;
    }
    if (canvas && !m_layers.empty()) {
        RowSteps steps{progress};
        const int height = int(canvas->Height());
        if (progress)
            rows.keepGoing = [&steps, height](int composed) { return steps.To(std::min(composed + 1, height)); };
        // The last image's layers go beside this one's rows: freed while
        // the scene was walked, they would hold up the walk's allocations.
        rows.prepared = [this] { FreeKept(); };
        finished = SR_ShadeImage(*m_layers.back(), *canvas, SR_Options(m_antiAliasedEdges, m_writeAlpha), rows);
        // Rows finished on the band threads after the last look.
        if (finished && progress)
            finished = steps.To(height);
    }
    FreeKept();
    KeepForLater();
    m_textures.ClearUnused();
    return finished;
}

bool SR_BitMapRenderer::WaitFinished(UT_Progress* progress)
{
    if (!m_pending)
        return true;
    Pending& p = *m_pending;
    RowSteps steps{progress};
    while (p.finished.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready)
        if (progress && !steps.To(p.composed.load(std::memory_order_relaxed)))
            p.stop.store(true, std::memory_order_relaxed);
    bool finished = p.finished.get();
    auto* canvas = dynamic_cast<SR_BitMapCanvas*>(m_canvas);
    if (finished && progress && canvas)
        finished = steps.To(int(canvas->Height()));
    m_pending.reset();
    m_textures.ClearUnused();
    return finished;
}

SR_Shader* SR_BitMapRenderer::MakeContourShader(CGraphicOps& ops, GR_Color const& reference, SR_Matrix const& inverse,
                                                bool& shaded, CM_BaseColorObj const*& colourObject, bool* plain)
{
    const CM_ColorId_t id = reference.GetColorID();
    shaded = false;
    if (plain)
        *plain = false;
    const CM_StylizedColor stylized = ops.GetColor(id);
    colourObject = stylized.GetBaseColorObj();
    const bool shadingAllowed = ops.GetDeformableShading();
    auto constant = [](VS_RGBA const& c) { return new SR_ConstantShader(premultiplied(c)); };
    auto firstMarker = [&ops](CM_Color const* colour, CM_StyleId const& style) {
        const CM_Rgba c = colour->GetColor(style);
        VS_RGBA v = ops.ApplyColor(c.Packed() & 0xffffffu);
        v.a = c.Alpha();
        return v;
    };
    // A colour is no texture: a plain one is not asked whether it is.
    auto const* colour = dynamic_cast<CM_Color const*>(colourObject);
    if (colour && colour->GetColorType() != CM_Color::eSolid) {
        shaded = shadingAllowed;
        if (!shadingAllowed)
            return constant(firstMarker(colour, stylized.GetStyleId()));
        GR_Matrix2x3 toTexture;
        if (!toTexture.MatrixInverse(reference.GetMatrix()))
            return constant(firstMarker(colour, stylized.GetStyleId()));
        std::vector<SR_GradientShader::ColourPos> stops;
        for (auto it = colour->Begin(stylized.GetStyleId()); it != colour->End(stylized.GetStyleId()); ++it) {
            const CM_GradientData marker = *it;
            stops.push_back({SR_ColourNonPreMul(marker.m_color.Blue(), marker.m_color.Green(), marker.m_color.Red(),
                                                marker.m_color.Alpha() / 255.0f),
                             float(marker.m_position)});
        }
        const bool radial = colour->GetColorType() == CM_Color::eRadialGradient;
        if (stops.size() < 3)
            return new SR_GradientShaderDual(toTexture, inverse, stops, radial, colour->IsDeformable());
        return new SR_GradientShaderMultiple(toTexture, inverse, stops, radial, colour->IsDeformable());
    }
    if (auto const* texture = colour ? nullptr : dynamic_cast<CM_Texture const*>(colourObject)) {
        shaded = shadingAllowed;
        if (!shadingAllowed)
            return constant(VS_RGBA(0, 0, 0, 255));
        BM_Bitmap const* bitmap = texture->GetBitmap(stylized.GetStyleId());
        GR_Matrix2x3 toTexture;
        if (dynamic_cast<BM_UncompressedBitmap const*>(bitmap) && toTexture.MatrixInverse(reference.GetMatrix()))
            return new SR_BitMapShader(toTexture, inverse, SR_TextureKey(0, colourKey(id)), bitmap,
                                       texture->IsTile(stylized.GetStyleId()), m_textures.MemoryLimit() > 0,
                                       &m_textures, texture->IsDeformable(), m_interface != nullptr);
        // Drawn as the views show a texture they cannot sample.
        return constant(VS_RGBA(255, 255, 255, 255));
    }
    if (plain)
        *plain = true;
    return constant(ops.ApplyColor(stylized));
}

// A vector layer's shapes, made from what the calling thread read of the
// layer (its strokes discretised, its regions' outlines as runs of their
// points, the colours): its regions' polygons and its strokes' polylines,
// into a drawing layer already in the stack. Without a drawing interface
// it reads nothing of the model or the graphics context, so it may run on
// a band thread while the scene walk goes on, whatever becomes of the
// drawing meanwhile.
struct SR_BitMapRenderer::LayerShapes
{
    SR_DrawingLayer* drawing = nullptr;
    // Once made, the layer is prepared for a canvas of that size with the
    // options its image is expected to be shaded with, unless it has
    // objects that shade only on the calling thread.
    bool prepare = false;
    int height = 0;
    int width = 0;
    SR_Options options;
    SR_Matrix T;
    std::vector<GR_Point2d> points;
    // Without a drawing interface, the layer whose strokes Make discretises
    // at this precision into the points, before it makes the outlines of
    // the fills' contours and finds the lines' points.
    GR_Layer const* layer = nullptr;
    double precision = 0;
    // A region's polygon, or its shader for Make to make the polygon with
    // (the drawing's objects then added in this order), or with neither its
    // one colour, and its outlines (or the contour Make takes them from).
    struct Fill
    {
        SR_Polygon* polygon;
        SR_Shader* shader;
        SR_Colour colour;
        std::vector<Outline> outlines;
        GR_Contour const* contour = nullptr;
    };
    std::vector<Fill> fills;
    struct Line
    {
        std::int32_t first;
        std::int32_t count;
        float halfWidth;
        bool round;
        std::uint32_t key;
        SR_Colour colour;
        // Its points found by Make, when given.
        GR_VectorStroke const* stroke = nullptr;
        // Outlined in the model's units (times shapeScale) and mapped by T,
        // not drawn round on the canvas.
        bool mapped = false;
    };
    std::vector<Line> lines;
    // The canvas pixels a model unit for the mapped lines, on average.
    double shapeScale = 0;

    // The strokes' points, and where each stroke's lie.
    static void Discretize(GR_Layer const& layer, double precision, GR_DiscretizeAndShadeDrawingInterface* interface,
                           std::vector<GR_Point2d>& points, StrokeMap& strokes)
    {
        GR_BezierPathDiscretizer discretizer(precision);
        std::vector<GR_Point2d> sampled;
        for (GR_VectorStroke const* stroke : layer.GetStrokes()) {
            GR_Renderer::DiscretizedVectorStrokeInfo info;
            info.first = std::int32_t(points.size());
            if (interface) {
                interface->discretize(precision, stroke, points);
            } else {
                sampled.clear();
                discretizer.Discretize(stroke->GetPath(), sampled);
                points.insert(points.end(), sampled.begin(), sampled.end());
            }
            info.count = std::int32_t(points.size()) - info.first;
            strokes.Add(stroke, info);
        }
        strokes.Sort();
    }

    // The contour's outline and those of its holes.
    static void AddOutlines(GR_Contour const* contour, StrokeMap const& strokes, std::vector<Outline>& outlines)
    {
        outlines.push_back(OutlineOf(contour, strokes));
        for (GR_Layer::ComponentConstIterator c(contour->GetFirstChild().get(), true); !c.AtEnd(); c.Increment())
            if (c.Get()->GetFirstChild())
                outlines.push_back(OutlineOf(c.Get(), strokes));
    }

    void Make(GR_DiscretizeAndShadeDrawingInterface* interface)
    {
        if (layer) {
            StrokeMap strokes(layer->GetStrokeCount());
            Discretize(*layer, precision, nullptr, points, strokes);
            for (Fill& fill : fills)
                if (fill.contour)
                    AddOutlines(fill.contour, strokes, fill.outlines);
            for (Line& line : lines)
                if (line.stroke) {
                    const GR_Renderer::DiscretizedVectorStrokeInfo info = strokes.Of(line.stroke);
                    line.first = info.first;
                    line.count = info.count;
                }
        }
        for (Fill& fill : fills) {
            SR_Polygon* polygon = fill.polygon;
            if (!polygon) {
                SR_Shader* shader = fill.shader ? fill.shader : new SR_ConstantShader(fill.colour);
                polygon = new SR_Polygon(false, shader, nullptr);
                drawing->AddObject(polygon);
            }
            for (Outline const& outline : fill.outlines)
                FeedOutline(outline, points, *polygon, T);
            polygon->OrientOutlines();
        }
        for (Line const& l : lines) {
            if (l.count <= 0)
                continue;
            auto* line = new SR_PolyLine(l.halfWidth, nullptr, l.round);
            if (l.mapped) {
                const GR_Point2d o = T.Transform2D(0, 0), x = T.Transform2D(1, 0), y = T.Transform2D(0, 1);
                const double k = 1.0 / shapeScale;
                line->SetShapeMap(float((x.x - o.x) * k), float((x.y - o.y) * k), float((y.x - o.x) * k),
                                  float((y.y - o.y) * k), float(o.x), float(o.y));
            }
            std::vector<GR_Point2d> own(points.begin() + l.first, points.begin() + l.first + l.count);
            if (interface) {
                std::vector<GR_Point2d> dense;
                for (std::size_t k = 0; k < own.size(); ++k) {
                    dense.push_back(own[k]);
                    if (k + 1 < own.size())
                        for (double f : {0.25, 0.5, 0.75})
                            dense.emplace_back(own[k].x + (own[k + 1].x - own[k].x) * f,
                                               own[k].y + (own[k + 1].y - own[k].y) * f);
                }
                interface->deformPoints(dense.data(), int(dense.size()));
                own.swap(dense);
            }
            for (GR_Point2d const& p : own) {
                const GR_Point2d q = l.mapped ? GR_Point2d(p.x * shapeScale, p.y * shapeScale) : T.Transform2D(p.x, p.y);
                line->Add(SR_Point(float(q.x), float(q.y)));
            }
            drawing->PolyLines(l.key, l.colour).Add(line);
        }
        if (prepare && drawing->ShadesInBands())
            drawing->PrepareAhead(height, width, options);
    }
};

void SR_BitMapRenderer::WaitShapes()
{
    if (!m_shaping)
        return;
    // Taken first: the pieces' memory goes whatever a piece threw.
    std::unique_ptr<SR_BandPool::Batch> shaping = std::move(m_shaping);
    std::vector<std::unique_ptr<LayerShapes>> shapes = std::move(m_shapes);
    m_shapes.clear();
    shaping->Wait();
}

void SR_BitMapRenderer::DrawVector(CGraphicOps& ops, GR_Layer const* layer)
{
    SR_BitMapCanvas* canvas = CanvasOf(ops);
    if (!canvas || !layer || m_layers.empty())
        return;
    const VS_Matrix model = ModelMatrixOf(ops, *canvas);
    SR_Matrix T, inverse;
    if (!SetTransformation(ops, model, canvas->Width(), canvas->Height(), T) || !inverse.MatrixInverse(T))
        return;
    m_interface = ops.GetDiscretizeAndShade();
    const double precision = DiscretizationPrecision(ops.GetDiscretizationScale(), ops.IsInDrawingMode());

    auto shapes = std::make_unique<LayerShapes>();
    shapes->T = T;
    // A drawing interface deforms the points as they are made, on this
    // thread. Else the band thread that makes the shapes discretises the
    // strokes too: the walk of the scene is what no band thread can take
    // over, and the strokes are most of a layer's work before its rows.
    StrokeMap strokes(m_interface ? layer->GetStrokeCount() : 0);
    if (m_interface) {
        LayerShapes::Discretize(*layer, precision, m_interface, shapes->points, strokes);
    } else {
        shapes->layer = layer;
        shapes->precision = precision;
    }

    auto* drawing = new SR_DrawingLayer;
    shapes->drawing = drawing;
    layer->UpdateTopology();
    std::vector<GR_Renderer::ContourElem> contours;
    std::uint32_t ordinal = 1;
    for (GR_Contour const* c = layer->GetFirstContour().get(); c; c = GR_Layer::NextInPreOrder(c))
        if (!c->IsOutlineContour() && c->GetInsideColor())
            contours.push_back({c, ordinal++});
    if (ops.GetDeformation() && !ops.GetDeformation()->empty())
        GR_Renderer::sortContours(&ops, contours);
    if (contours.size() >= 2)
        std::stable_sort(contours.begin(), contours.end(), GR_Renderer::ContourPred());

    // The regions' colours looked up once a colour id for the layer: the
    // walk of the scene is what no band thread can take over, and most of
    // a layer's regions share a few colours. Their shaders are then made
    // with their polygons.
    std::vector<std::pair<std::int64_t, SR_Colour>>& plainFills = m_plainFills;
    plainFills.clear();
    for (auto it = contours.rbegin(); it != contours.rend(); ++it) {
        GR_Contour const* contour = it->contour;
        const UT_SharedPtr<GR_Color> colour = contour->GetInsideColor();
        if (!colour || invalidColour(colour->GetColorID()))
            continue;
        const std::int64_t id = colourKey(colour->GetColorID());
        auto plainAt = std::lower_bound(plainFills.begin(), plainFills.end(), id,
                                        [](auto const& entry, std::int64_t key) { return entry.first < key; });
        LayerShapes::Fill fill{nullptr, nullptr, SR_Colour(), {}};
        if (!m_interface && plainAt != plainFills.end() && plainAt->first == id) {
            fill.colour = plainAt->second;
        } else {
            bool shaded = false, plain = false;
            CM_BaseColorObj const* colourObject = nullptr;
            fill.shader = MakeContourShader(ops, *colour, inverse, shaded, colourObject, &plain);
            SetShaderColourTransform(ops, *fill.shader);
            if (plain && !m_interface)
                plainFills.insert(plainAt, {id, static_cast<SR_ConstantShader*>(fill.shader)->Colour()});
            if (m_interface && shaded)
                m_interface->registerShader(fill.shader, contour, colourObject);
        }
        if (m_interface) {
            if (SR_ShadedObject* triangulated =
                    SR_Triangulation::createForContour(ops, m_interface, fill.shader, contour, T)) {
                drawing->AddObject(triangulated);
                continue;
            }
            fill.polygon = new SR_Polygon(false, fill.shader, nullptr);
            drawing->AddObject(fill.polygon);
        }
        // Without an interface the polygon is made (and added) with its
        // outline: its memory is then that of the thread that makes the
        // shapes, which lets go of it less contended.
        if (m_interface)
            LayerShapes::AddOutlines(contour, strokes, fill.outlines);
        else
            fill.contour = contour;
        shapes->fills.push_back(std::move(fill));
    }

    const bool mask = m_layers.back()->IsBuildingMask();
    // A stroke's colour is its colour id's, the same for every stroke of
    // that id on the layer: looked up once.
    struct StrokePaint
    {
        std::int64_t id;
        std::uint32_t key;
        SR_Colour colour;
    };
    std::vector<StrokePaint> paints;
    auto paintOf = [&](CM_ColorId_t const& id) -> StrokePaint const& {
        const std::int64_t k = colourKey(id);
        auto at = std::lower_bound(paints.begin(), paints.end(), k,
                                   [](StrokePaint const& p, std::int64_t key) { return p.id < key; });
        if (at != paints.end() && at->id == k)
            return *at;
        const CM_StylizedColor stylized = ops.GetColor(id);
        VS_RGBA c = ops.ApplyColor(stylized);
        auto const* gradient = dynamic_cast<CM_Color const*>(stylized.GetBaseColorObj());
        if (gradient && gradient->GetColorType() != CM_Color::eSolid) {
            const CM_Rgba at0 = gradient->GetColor(stylized.GetStyleId(), 0.0);
            c = ops.ApplyColor(at0.Packed() & 0xffffffu);
            c.a = at0.Alpha();
        } else if (!gradient && dynamic_cast<CM_Texture const*>(stylized.GetBaseColorObj())) {
            c = ops.ApplyColor(0ul);
            c.a = 255;
        }
        return *paints.insert(at, {k, c.Packed(), premultiplied(c)});
    };
    const double scale = strokeScale(T);
    // A drop shadow's copy under axes that slant or squash: a thick line is
    // the line's shape mapped, outlined in the model and mapped.
    const double shapeScale = ops.LinesFollowModelShape() ? nonConformalScale(T) : 0.0;
    shapes->shapeScale = shapeScale;
    if (!mask)
        for (GR_VectorStroke const* stroke : layer->GetStrokes()) {
            GR_LineStyle const& style = stroke->GetLineStyle();
            const bool mapped = shapeScale > 0.0 && style.GetLineType() == GR_LineStyle::eThick
                                && style.GetThickness() >= 0.0f;
            const float halfWidth = halfWidthAt(style, mapped ? shapeScale : scale);
            if (halfWidth < 0.0f)
                continue;
            GR_Renderer::DiscretizedVectorStrokeInfo info;
            if (m_interface) {
                info = strokes.Of(stroke);
                if (info.count <= 0)
                    continue;
            }
            StrokePaint const& paint = paintOf(style.GetColorID());
            shapes->lines.push_back({info.first, info.count, halfWidth, style.GetFlag(), paint.key, paint.colour,
                                     m_interface ? nullptr : stroke, mapped});
        }
    // A layer with nothing to shade would cost a compose pass for nothing
    // (a mask keeps it: an empty mask still masks).
    if (shapes->fills.empty() && shapes->lines.empty() && drawing->Objects().empty() && !mask) {
        delete drawing;
        m_interface = nullptr;
        return;
    }
    AddLayer(drawing);
    // A drawing interface is asked as the points are deformed: on this
    // thread. Else the shapes are made on the band threads while the walk
    // goes on, and the layer waits in its place for them.
    if (m_interface) {
        shapes->Make(m_interface);
        m_interface = nullptr;
        return;
    }
    // Prepared beside the walk too, rather than after it while every
    // thread waits: for the canvas the image is finished into.
    shapes->prepare = canvas == dynamic_cast<SR_BitMapCanvas*>(m_canvas);
    shapes->height = int(canvas->Height());
    shapes->width = int(canvas->Width());
    shapes->options = SR_BandedOptions(shapes->height, SR_Options(m_antiAliasedEdges, m_writeAlpha), SR_ImageRows());
    if (!m_shaping)
        m_shaping = std::make_unique<SR_BandPool::Batch>();
    LayerShapes* made = shapes.get();
    m_shapes.push_back(std::move(shapes));
    m_shaping->Add([made] { made->Make(nullptr); });
}

void SR_BitMapRenderer::DrawImageBoundingBox(CGraphicOps& ops, BM_QVXBitmap* bitmap, VS_RGBA colour)
{
    GR_ImageRenderer().DrawBoundingDox(ops, bitmap, colour);
}

void SR_BitMapRenderer::DrawImage(CGraphicOps& ops, BM_QVXBitmap* image)
{
    SR_BitMapCanvas* canvas = CanvasOf(ops);
    if (!canvas || !image || !image->GetBitmap() || m_layers.empty())
        return;
    const VS_Matrix model = ModelMatrixOf(ops, *canvas);
    SR_Matrix T, inverse;
    if (!SetTransformation(ops, model, canvas->Width(), canvas->Height(), T) || !inverse.MatrixInverse(T))
        return;
    m_interface = ops.GetDiscretizeAndShade();
    BM_Bitmap const* bitmap = image->GetBitmap();
    const GR_Vector2d half = ImageHalfExtents(bitmap->GetWidth(), bitmap->GetHeight());
    const double aspect = half.y / 2500.0;
    GR_Matrix2x3 toTexture = GR_Matrix2x3::CreateScale(GR_Vector2d(1.0 / 5000.0, 1.0 / (5000.0 * aspect)));
    toTexture *= GR_Matrix2x3::CreateTranslate(GR_Vector2d(0.5, 0.5));
    auto* shader = new SR_BitMapShader(toTexture, inverse, SR_TextureKey(image->GetSerial(), 0),
                                       bitmap, false, m_textures.MemoryLimit() > 0, &m_textures, true,
                                       m_interface != nullptr);
    SetShaderColourTransform(ops, *shader);
    const GR_Box2d box(GR_Point2d(-half.x, -half.y), GR_Point2d(half.x, half.y));
    GR_ShaderBackProjector* backProjector = nullptr;
    if (m_interface) {
        m_interface->registerShader(shader, box);
        backProjector = m_interface->getBackprojectorForShader(shader);
    }
    auto* polygon = new SR_Polygon(false, shader, backProjector);
    std::vector<GR_Point2d> outline;
    if (m_interface && backProjector)
        m_interface->getDiscretizedBoxContourWithDeformation(box, outline);
    else
        outline = {GR_Point2d(-half.x, -half.y), GR_Point2d(-half.x, half.y), GR_Point2d(half.x, half.y),
                   GR_Point2d(half.x, -half.y)};
    polygon->OpenOutline();
    for (GR_Point2d const& p : outline) {
        const GR_Point2d q = T.Transform2D(p.x, p.y);
        polygon->Add(float(q.x), float(q.y));
    }
    polygon->CloseOutline();
    polygon->OrientOutlines();
    auto* drawing = new SR_DrawingLayer;
    drawing->AddObject(polygon);
    AddLayer(drawing);
    m_interface = nullptr;
}

void SR_BitMapRenderer::DrawText(CGraphicOps& ops, GR_TextLayer const* layer)
{
    static GR_TextLayerDrawer drawer;
    if (layer)
        drawer.DrawImage(const_cast<GR_TextLayer*>(layer), ops);
}

void SR_BitMapRenderer::BeginStencil(bool)
{
    m_layers.push_back(new SR_StencilLayer);
}

void SR_BitMapRenderer::EndStencil()
{
    if (auto* stencil = m_layers.empty() ? nullptr : dynamic_cast<SR_StencilLayer*>(m_layers.back()))
        stencil->EndStencil();
}

void SR_BitMapRenderer::ClearStencil()
{
    if (m_layers.size() < 2 || !dynamic_cast<SR_StencilLayer*>(m_layers.back()))
        return;
    SR_LayerContainer* stencil = m_layers.back();
    m_layers.pop_back();
    m_layers.back()->Add(stencil->AsLayer());
}

void SR_BitMapRenderer::BeginFlatten(CGraphicOps&, bool)
{
    m_layers.push_back(new SR_FlattenLayer);
}

void SR_BitMapRenderer::EndFlatten(CGraphicOps&, bool, VS_RGBA const&)
{
    if (m_layers.size() < 2 || !dynamic_cast<SR_FlattenLayer*>(m_layers.back()))
        return;
    SR_LayerContainer* flatten = m_layers.back();
    m_layers.pop_back();
    m_layers.back()->Add(flatten->AsLayer());
}

void SR_BitMapRenderer::BeginBlur(CGraphicOps&, BlurInfo const& blur)
{
    EffectRenderingStackComponent record;
    record.layers = m_layers;
    record.interface = m_interface;
    record.canvas = m_canvas;
    record.writeAlpha = m_writeAlpha;
    record.blur = blur;
    // A shadow over a blurred drawing: its overlapping parts shade the
    // blurred picture once, as they do unblurred.
    record.flattened = std::any_of(m_layers.begin(), m_layers.end(),
                                   [](SR_LayerContainer* layer) { return dynamic_cast<SR_FlattenLayer*>(layer); });
    m_layers.clear();
    m_writeAlpha = true;
    auto* current = dynamic_cast<SR_BitMapCanvas*>(m_canvas);
    record.image = new SR_BitMapCanvasQImage;
    record.image->Create(current ? current->Width() : 0, current ? current->Height() : 0, 32);
    record.image->SetBackground(VS_RGBA(0, 0, 0, 0));
    if (record.image->GetImage())
        record.image->GetImage()->fill(0);
    if (current) {
        VS_Matrix m;
        current->GetModelMatrix(m);
        record.image->SetModelMatrixImpl(m);
        current->GetProjectionMatrix(m);
        record.image->SetProjectionMatrixImpl(m);
    }
    m_canvas = record.image;
    m_effects.push_back(record);
    StartNewImage();
    if (record.flattened)
        m_layers.push_back(new SR_FlattenLayer);
}

void SR_BitMapRenderer::EndBlur(CGraphicOps& ops)
{
    if (m_effects.empty())
        return;
    EffectRenderingStackComponent record = m_effects.back();
    if (record.flattened)
        EndFlatten(ops, false, VS_RGBA());
    FinishImage(nullptr);
    auto* effect = new SR_EffectLayer(record.image, record.blur.radius, record.blur.angle, record.blur.directional);
    m_layers = record.layers;
    m_writeAlpha = record.writeAlpha;
    m_canvas = record.canvas;
    m_interface = record.interface;
    m_effects.pop_back();
    AddLayer(effect);
    qCDebug(cvnDiagnostics, "End blur done canvas: %p", static_cast<void*>(m_canvas));
}
