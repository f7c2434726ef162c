/*
 * Supplies the software renderer with bent geometry for one drawing. Setup converts the current
 * deformation, then either takes the engine, stroke map and bent copy from a cache entry or,
 * without one, computes them here, first turning a bitmap into a textured vector rectangle. The
 * later calls read this shared state: stroke points stay unbent in the map, and bend moves a point
 * from its resting to its deformed position. A shader has to be registered before its back
 * projector is of use, because registration triangulates the fill, bends the mesh and builds the
 * lookup hash.
 */
#include "Service/Compositing/GR_DeformedDrawingInterface.h"

#include "Service/Bitmap/BM_QVXBitmap.h"
#include "Service/Compositing/GR_DeformedData.h"
#include "Service/Compositing/GR_DeformedDrawingShaderBuilder.h"
#include "Service/Compositing/GR_Renderer.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/GR_LineStyle.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Drawing/GR_VectorStroke.h"
#include "Service/Geometry/Access/GR_DelaunayContour.h"
#include "Service/Geometry/Deform/GR_DeformedDrawingInfoCache.h"
#include "Service/Geometry/GR_BezierPath2d.h"
#include "Service/Geometry/GR_BitmapDrawingObj.h"
#include "Service/Geometry/GR_Segment2d.h"

#include <algorithm>
#include <cmath>

namespace GR_DeformedData {

// The square root is truncated, then 64 is doubled until it is reached. 10000 triangles give n =
// 100 and so 128 cells, while 100 triangles give n = 10 and stay at 64.
int HashCellsFor(std::size_t triangleCount)
{
    const auto n = std::size_t(std::sqrt(double(triangleCount)));
    if (n < 64)
        return 64;
    if (n > 1024)
        return 1024;
    int cells = 64;
    while (std::size_t(cells) < n)
        cells *= 2;
    return cells;
}

DrawingInterface::DrawingInterface(CGraphicOps& ops, GR_VectorDrawingObj* drawing, GR_DeformedDrawingInfoCache* cache)
    : m_ops(&ops)
    , m_cache(cache)
    , m_vectorDrawing(drawing)
{
    if (drawing)
        SetupDrawingInterface();
}

DrawingInterface::DrawingInterface(CGraphicOps& ops, GR_BitmapDrawingObj* drawing, GR_DeformedDrawingInfoCache* cache)
    : m_ops(&ops)
    , m_cache(cache)
    , m_bitmapDrawing(drawing)
{
    SetupDrawingInterface();
}

DrawingInterface::~DrawingInterface() = default;

void DrawingInterface::SetupDrawingInterface()
{
    GR_Deform::Deformation d;
    ConvertUncached(*m_ops, d);

    GR_DeformedDrawingInfoCache::Data* data = nullptr;
    if (m_cache) {
        data = m_vectorDrawing ? m_cache->data(m_vectorDrawing, d.m_settings, d.m_restingNetwork)
                               : m_cache->data(m_bitmapDrawing, d.m_settings, d.m_restingNetwork);
    }
    // dynamic_cast of a null pointer gives null, so a missing cache, a missing entry and an entry
    // of another type all lead to the uncached branch below.
    auto* cached = dynamic_cast<CachedData*>(data);
    if (cached && cached->m_engine.isDirty(d.m_restingNetwork)) {
        // The stored point infos belong to the previous resting network, so they go before the
        // engine is set up for the new one.
        cached->m_pointInfos.clear();
        cached->m_engine.init(d.m_restingNetwork, d.m_settings, m_ops);
    }

    m_settings = d.m_settings;
    // Set after the lookup and on this object's copy, so the cache is asked with the settings as
    // converted.
    m_settings.m_flag = true;
    m_restingNetwork = d.m_restingNetwork;
    m_deformedNetwork = d.m_deformedNetwork;

    if (cached) {
        m_softRenderDrawing = cached->m_deformedDrawing;
        m_engine = cached->m_engine;
        m_strokeMap = cached->m_strokeMap;
    } else {
        BM_QVXBitmap* bitmap = m_bitmapDrawing ? m_bitmapDrawing->GetBitmap() : nullptr;
        if (!m_vectorDrawing && bitmap) {
            m_generatedDrawing = DeformedDrawingShaderBuilder().GenerateVectorDrawingObjFromBitmap(
                m_ops, bitmap, int(bitmap->GetWidth()), int(bitmap->GetHeight()));
            m_vectorDrawing = m_generatedDrawing.get();
        }
        if (!m_vectorDrawing)
            return;
        m_softRenderDrawing = SmPtr<GR_VectorDrawingObj>(new GR_VectorDrawingObj);
        // The engine has to be initialised before prepareForDrawing, which fills both the bent
        // copy and the stroke map read below.
        m_engine.init(m_restingNetwork, m_settings, m_ops);
        double unusedArea = 0.0;
        m_engine.prepareForDrawing(m_vectorDrawing, m_softRenderDrawing.get(), 2.0, m_strokeMap, unusedArea);
    }

    if (m_engine.deformersHaveNoInfluence())
        return;
    // The map holds unbent points, so each is bent before it enters the box. The margin follows
    // the widest thick line, taken as at least 1: a thickness of 10 gives 15, and a drawing
    // without thick lines gives 1.5.
    double w = 1.0;
    for (auto const& [stroke, points] : m_strokeMap) {
        GR_LineStyle const& style = stroke->GetLineStyle();
        if (style.GetLineType() == GR_LineStyle::eThick)
            w = std::max(w, double(style.GetThickness()));
        for (GR_Point2d const& p : points)
            m_box.Add(bend(p), GR_Constants::kClosed);
    }
    if (!m_box.IsEmpty()) {
        const double m = 1.5 * w;
        if (m > 0)
            m_box.Inflate(m);
    }
}

GR_Point2d DrawingInterface::bend(GR_Point2d const& p)
{
    return m_engine.computeDeformedPoint(p, m_engine.computePointInfo(p), m_deformedNetwork);
}

// Appends after the points the caller already has. A stroke that is not in the map adds none.
void DrawingInterface::discretize(double, GR_VectorStroke const* stroke, std::vector<GR_Point2d>& points)
{
    std::vector<GR_Point2d> const& mine = m_strokeMap[stroke];
    points.insert(points.end(), mine.begin(), mine.end());
}

GR_Box2d DrawingInterface::getBox()
{
    return m_vectorDrawing ? m_box : GR_Box2d();
}

void DrawingInterface::boxPoints(GR_Box2d const& box, std::vector<GR_Point2d>& points) const
{
    const GR_Point2d lo = box.m_min, hi = box.m_max;
    const GR_Point2d corners[] = {GR_Point2d(float(lo.x), float(lo.y)), GR_Point2d(float(hi.x), float(lo.y)),
                                  GR_Point2d(float(hi.x), float(hi.y)), GR_Point2d(float(lo.x), float(hi.y))};
    GR_BezierPath2d path;
    // The modulo closes the outline: side 3 runs from corner 3 back to corner 0.
    for (int i = 0; i < 4; ++i)
        path.Append(GR_Segment2d(corners[i], corners[(i + 1) % 4]));
    GR_Deform::Engine::splitAndDiscretizeBezierPath(path, m_settings, 2.0, points);
}

void DrawingInterface::getDiscretizedBoxContourWithDeformation(GR_Box2d const& box, std::vector<GR_Point2d>& points)
{
    boxPoints(box, points);
    // Bends whatever the vector holds by now, not only the box points, so it should come in empty.
    deformPoints(points.data(), int(points.size()));
}

void DrawingInterface::deformPoints(GR_Point2d* points, int count)
{
    for (int i = 0; i < count; ++i)
        points[i] = bend(points[i]);
}

void DrawingInterface::registerShader(SR_Shader const* shader, GR_Contour const* contour, CM_BaseColorObj const*)
{
    // Assigning a fresh BackProjector drops the mesh and hash of an earlier registration. std::map
    // keeps its nodes in place, so the reference stays good while other shaders are added.
    BackProjector& bp = m_backProjectors[shader] = BackProjector();
    GR_Delaunay::Settings settings{1.0, false, 1000.0};
    GR_Delaunay::compute(contour, bp.m_triangulation, settings, &m_strokeMap);
    finishRegistration(bp);
}

void DrawingInterface::registerShader(SR_Shader const* shader, GR_Box2d const& box)
{
    BackProjector& bp = m_backProjectors[shader] = BackProjector();
    std::vector<GR_Point2d> points;
    boxPoints(box, points);
    GR_Delaunay::Settings settings{1.0, false, m_settings.getDelaunayMaxArea()};
    GR_Delaunay::compute(points, bp.m_triangulation, settings);
    finishRegistration(bp);
}

// The order matters. Triangles are sorted while the points are still unbent, the unbent points are
// saved before being overwritten, and the hash is built last so that it locates bent positions.
void DrawingInterface::finishRegistration(BackProjector& bp)
{
    GR_Delaunay::Triangulation& t = bp.m_triangulation;
    GR_Deform::sortTrianglesTemplate(*m_ops, t, t.m_neighbours, &m_engine);
    t.m_restingPoints = t.m_points;
    for (GR_Point2d& p : t.m_points)
        p = bend(p);
    t.m_boxes.clear();
    bp.m_hash = std::make_unique<GR_Delaunay::TriangulationHash>(t, HashCellsFor(t.m_triangles.size()));
}

// Never null: an unregistered shader gets an empty entry, whose m_hash is null.
GR_ShaderBackProjector* DrawingInterface::getBackprojectorForShader(SR_Shader const* shader)
{
    return &m_backProjectors[shader];
}

// Sets the maximum area and leaves the caller's other fields alone.
void DrawingInterface::initSettings(GR_Delaunay::Settings& settings)
{
    settings.m_maxArea = m_settings.getDelaunayMaxArea();
}

void DrawingInterface::sortTriangles(GR_Delaunay::Triangulation& triangulation, CGraphicOps& context)
{
    GR_Deform::sortTrianglesTemplate(context, triangulation, triangulation.m_neighbours, &m_engine);
}

} // namespace GR_DeformedData
