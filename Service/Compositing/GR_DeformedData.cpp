/*
 * Draws bone-bent drawings by moving the vertices of a cached mesh. A draw converts the context's
 * deformation into the drawing's own space, finds or builds the drawing's CachedData, computes the
 * moved vertices for the current frame, and lends them to the mesh while it is drawn. File-level
 * statics hold the current skeleton matrix and drawing cache, which the scope classes set and
 * restore. The same conversion also serves the sorting of triangles by bone at the end.
 */
#include "Service/Compositing/GR_DeformedData.h"

#include "Service/Bitmap/BM_QVXBitmap.h"
#include "Service/Canvas/VS_CanvasObj.h"
#include "Service/Canvas/VS_CanvasObjManager.h"
#include "Service/Canvas/VS_Shader.h"
#include "Service/Canvas/VS_Canvas.h"
#include "Service/Color/CM_TemporaryPalette.h"
#include "Service/Compositing/Context/CGraphicOpsRend.h"
#include "Service/Compositing/GR_DeformedDrawingShaderBuilder.h"
#include "Service/Compositing/GR_QueuedCanvasOperationManager.h"
#include "Service/Compositing/GR_Renderer.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Geometry/GR_BitmapDrawingObj.h"
#include "Service/Scene/AS_DeformationCacheHook.h"
#include "Service/Scene/AS_CellIterator.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <unordered_map>

namespace GR_DeformedData {

std::map<DeformationCacheKey, DeformationCacheItem> _deformationCache;
// Filled by the CachedData constructor and emptied by its destructor, so manageMemory can reach
// the frame vertices of every live object.
std::set<CachedData*> _cachedDataRegistry;
// resizeVertices and the destructor adjust this count and manageMemory recounts it. Resizing a
// frame's vertices any other way would make it drift.
std::int64_t totalDeformedVertexMemory = 0;

namespace {
// The matrix is remembered for one deformation at a time, and both pointers are set or both are
// null.
GR_Deform::Deformation const* s_matrixDeformation = nullptr;
VS_Matrix const* s_skeletonMatrix = nullptr;
CGraphicOps const* s_cacheOps = nullptr;
GR_DeformedDrawingInfoCache* s_currentCache = nullptr;
} // namespace

GR_DeformedDrawingInfoCache* CurrentDeformationCache(CGraphicOps const& ops)
{
    // Contexts are told apart by address, so a draw in another context nested inside the scope
    // does not pick up this drawing's cache.
    return &ops == s_cacheOps ? s_currentCache : nullptr;
}

DeformationCacheScope::DeformationCacheScope(CGraphicOps const& ops, GR_DeformedDrawingInfoCache* cache)
    : m_previousOps(s_cacheOps)
    , m_previousCache(s_currentCache)
{
    // The previous pair was saved in the initialiser list, so scopes can nest as long as they end
    // in reverse order.
    s_cacheOps = &ops;
    s_currentCache = cache;
}

DeformationCacheScope::~DeformationCacheScope()
{
    s_cacheOps = m_previousOps;
    s_currentCache = m_previousCache;
}

SkeletonDeformationScope::SkeletonDeformationScope(CGraphicOps& ops, GR_Deform::Deformation const* deformation,
                                                   VS_Matrix const* matrix)
    : m_ops(ops)
    , m_previous(ops.GetDeformation())
    , m_previousMatrix(SkeletonMatrixOf(ops.GetDeformation()))
{
    // The old matrix had to be looked up before this point: SetSkeletonMatrix overwrites the only
    // slot it is kept in.
    ops.SetDeformation(deformation);
    SetSkeletonMatrix(deformation, matrix);
}

SkeletonDeformationScope::~SkeletonDeformationScope()
{
    m_ops.SetDeformation(m_previous);
    SetSkeletonMatrix(m_previous, m_previousMatrix);
}

bool IsDeformationActive(CGraphicOps const& ops)
{
    GR_Deform::Deformation const* d = ops.GetDeformation();
    return d && !d->empty() && CurrentDeformationCache(ops);
}

void SetSkeletonMatrix(GR_Deform::Deformation const* deformation, VS_Matrix const* matrix)
{
    // If either argument is null both statics become null, so a matrix is never left without its
    // deformation.
    s_matrixDeformation = matrix ? deformation : nullptr;
    s_skeletonMatrix = deformation ? matrix : nullptr;
}

VS_Matrix const* SkeletonMatrixOf(GR_Deform::Deformation const* deformation)
{
    // The match is by pointer. A copy of the deformation, such as a converted one, finds no matrix
    // here.
    return deformation && deformation == s_matrixDeformation ? s_skeletonMatrix : nullptr;
}

int CurrentFrame()
{
    return AS_GlobalCellIteratorObservable::GetInstance().GetCurrentFrame();
}

// ------------------------------------------------------------ CachedData

CachedData::CachedData()
    : m_deformedDrawing(new GR_VectorDrawingObj)
{
    _cachedDataRegistry.insert(this);
}

CachedData::~CachedData()
{
    _cachedDataRegistry.erase(this);
    for (auto& [frame, item] : m_frameItems)
        totalDeformedVertexMemory -= VertexBytes(item.m_vertices.size());
    // The same type test as in setShader, so only a mesh that was registered is removed from the
    // manager.
    if (dynamic_cast<VS_CanvasObj*>(m_shader.get()))
        VS_CanvasObjManager::Instance()->RemoveCachedCanvasObj(m_cachedObjId);
}

void CachedData::setShader(SmPtr<VS_Shader> shader)
{
    m_shader = shader;
    if (dynamic_cast<VS_CanvasObj*>(m_shader.get())) {
        m_cachedObjId = VS_CanvasObjIdFriend::GetUniqueId();
        VS_CanvasObjManager::Instance()->AddCachedCanvasObj(m_cachedObjId, m_shader, 0.0f);
    }
}

void CachedData::resizeVertices(CachedDataItem& item, std::size_t count)
{
    // The difference is added before the array changes, while its old size can still be read.
    // Growing from 100 to 150 vertices adds 600 bytes.
    totalDeformedVertexMemory += VertexBytes(count) - VertexBytes(item.m_vertices.size());
    // Swapping with an empty vector gives the storage back; resize(0) would keep the capacity
    // while the count says zero.
    if (count == 0)
        std::vector<VS_Vector>().swap(item.m_vertices);
    else
        item.m_vertices.resize(count, VS_Vector(0.0f, 0.0f, 0.0f));
}

namespace {
struct GridPoint
{
    std::int64_t x, y;
    bool operator==(GridPoint const& o) const { return x == o.x && y == o.y; }
};

struct GridPointHash
{
    std::size_t operator()(GridPoint const& p) const
    {
        // Without the multiplication every point with x == y would hash to 0, because the two
        // halves would cancel.
        return std::hash<std::int64_t>()(p.x) ^ (std::hash<std::int64_t>()(p.y) * 0x9E3779B97F4A7C15ull);
    }
};

bool SameNetwork(GR_Deform::ReferenceFrameNetwork const& a, GR_Deform::ReferenceFrameNetwork const& b)
{
    // The sizes are compared first because std::equal gets no end for the second range and would
    // read past a shorter one.
    return a.m_paths.size() == b.m_paths.size() && std::equal(a.m_paths.begin(), a.m_paths.end(), b.m_paths.begin());
}
} // namespace

CachedDataItem& CachedData::updateFrameVertices(GR_Deform::Deformation& d, VS_Vector const* mesh, std::size_t n,
                                                 int frame)
{
    CachedDataItem& item = m_frameItems[frame];
    const bool moved = !SameNetwork(item.m_network, d.m_deformedNetwork);
    if (moved)
        item.m_network = d.m_deformedNetwork;
    // An empty m_pointInfos is also how CachedOrBuilt asks for new influences after it has renewed
    // the engine.
    const bool rebuildInfos = m_vertexPoints.size() != n || m_pointInfos.empty();
    if (!moved && !rebuildInfos && item.m_vertices.size() == n)
        return item;
    if (item.m_vertices.size() != n)
        resizeVertices(item, n);
    if (rebuildInfos) {
        m_pointInfos.clear();
        m_restPoints.clear();
        m_vertexPoints.assign(n, 0);
        std::unordered_map<GridPoint, std::uint32_t, GridPointHash> seen;
        seen.reserve(n / 2);
        for (std::size_t i = 0; i < n; ++i) {
            // A 1/1024 grid, so that shared vertices of neighbouring
            // triangles find the same influence.
            const double gx = std::floor(double(mesh[i].x) * 1024.0 + 0.5);
            const double gy = std::floor(double(mesh[i].y) * 1024.0 + 0.5);
            const GR_Point2d p(gx / 1024.0, gy / 1024.0);
            const std::uint32_t next = std::uint32_t(m_restPoints.size());
            std::uint32_t index = next;
            // The limit keeps the casts inside 64 bits, and a NaN fails the test as well. Such a
            // vertex is not looked up and gets a point of its own.
            if (std::fabs(gx) < 9e15 && std::fabs(gy) < 9e15)
                index = seen.try_emplace(GridPoint{std::int64_t(gx), std::int64_t(gy)}, next).first->second;
            if (index == next) {
                m_restPoints.push_back(p);
                m_pointInfos.push_back(m_engine.computePointInfo(p));
            }
            m_vertexPoints[i] = index;
        }
    }
    // Each distinct point is bent once, then copied to all vertices that share it. The results are
    // flat, with z at 0.
    m_movedPoints.resize(m_restPoints.size());
    for (std::size_t k = 0; k < m_restPoints.size(); ++k) {
        const GR_Point2d q = m_engine.computeDeformedPoint(m_restPoints[k], m_pointInfos[k], d.m_deformedNetwork);
        m_movedPoints[k] = VS_Vector(float(q.x), float(q.y), 0.0f);
    }
    for (std::size_t i = 0; i < n; ++i)
        item.m_vertices[i] = m_movedPoints[m_vertexPoints[i]];
    return item;
}

void manageMemory(int frame)
{
    if (totalDeformedVertexMemory <= kDeformedVertexMemoryLimit)
        return;
    std::int64_t kept = 0;
    for (CachedData* data : _cachedDataRegistry) {
        for (auto it = data->m_frameItems.begin(); it != data->m_frameItems.end();) {
            // The current frame's items survive even if they alone exceed the limit, so the frame
            // just drawn need not be computed again.
            if (it->first == frame) {
                kept += VertexBytes(it->second.m_vertices.size());
                ++it;
            } else {
                // erase returns the next iterator, which is why the loop header does not advance.
                // The bytes are not subtracted here because the total is replaced by the recount
                // below.
                it = data->m_frameItems.erase(it);
            }
        }
    }
    totalDeformedVertexMemory = kept;
}

// ------------------------------------------------------------ renderer

namespace {
GR_Matrix2x3 DeformPlaneOf(VS_Matrix const& m)
{
    // Keeps the x and y parts of the two axes and of the translation. Depth is dropped here and
    // comes back as the scale factor in setupDeformationMatrix.
    return GR_Matrix2x3(GR_Vector2d(m.m[0], m.m[1]), GR_Vector2d(m.m[4], m.m[5]), GR_Point2d(m.m[12], m.m[13]));
}
} // namespace

DeformedDrawingRenderer::DeformedDrawingRenderer(CGraphicOps& ops)
    : m_ops(&ops)
{
    // Skeletons going away empty the converted deformations they keyed.
    AS_ClearDeformationCacheHook = &GR_DeformedData_clearDeformationCache;
}

DeformedDrawingRenderer::~DeformedDrawingRenderer() = default;

void DeformedDrawingRenderer::setupDeformationMatrix(VS_Matrix const& skeletonMatrix)
{
    VS_Matrix const& model = m_ops->GetModelMatrix();
    VS_Matrix const& view = m_ops->GetViewMatrix();
    const GR_Matrix2x3 a = DeformPlaneOf(model);
    const GR_Matrix2x3 b = DeformPlaneOf(skeletonMatrix);
    const double d = double(skeletonMatrix.m[14]) + double(view.m[14]);
    // The ratio of the two depths as seen from the view. With model z 0, skeleton z 5 and view z
    // -10 it is -10 / -5 = 2; a zero divisor falls back to no scaling.
    const double s = d != 0.0 ? (double(model.m[14]) + double(view.m[14])) / d : 1.0;
    const GR_Matrix2x3 sc = GR_Matrix2x3::CreateScale(GR_Vector2d(s, s));
    GR_Matrix2x3 inverse;
    inverse.MatrixInverse(a);
    // A point goes from skeleton space through the skeleton's matrix, is scaled for depth, and
    // comes back through the inverse of the drawing's model matrix.
    auto map = [&](GR_Point2d p) { return inverse.Transform(sc.Transform(b.Transform(p))); };
    const GR_Point2d q0 = map(GR_Point2d(0, 0));
    const GR_Point2d q1 = map(GR_Point2d(1, 0));
    const GR_Point2d q2 = map(GR_Point2d(0, 1));
    // The images of the origin and the two unit points fix an affine map. With an identity model,
    // a skeleton shifted by (2,0) and scale 2 they are (4,0), (6,0) and (4,2), giving axes (2,0)
    // and (0,2) and origin (4,0).
    m_matrix = GR_Matrix2x3(q1 - q0, q2 - q0, q0);
}

GR_Deform::Deformation* DeformedDrawingRenderer::convertDeformationReferential(
    GR_Deform::Deformation const& deformation, VS_Matrix const& skeletonMatrix)
{
    // This has to come first: both the cache comparison and transformCopy read m_matrix.
    setupDeformationMatrix(skeletonMatrix);
    const DeformationCacheKey key(deformation.key(), CurrentFrame());
    auto it = _deformationCache.find(key);
    // The key alone does not prove a match, since the same skeleton in the same frame may be drawn
    // under another matrix or have changed its pose or settings. A stale entry is refilled in
    // place.
    if (it != _deformationCache.end() && it->second.m_matrix == m_matrix &&
        it->second.m_deformation.isIdentical(deformation) &&
        it->second.m_deformation.m_settings == deformation.m_settings)
        return &it->second.m_deformation;
    if (it == _deformationCache.end()) {
        // Room is made before the insertion, so the new entry cannot be the one dropped. Pointers
        // returned earlier for the dropped entry end here.
        if (_deformationCache.size() >= kDeformationCacheLimit)
            _deformationCache.erase(_deformationCache.begin());
        it = _deformationCache.emplace(key, DeformationCacheItem()).first;
    }
    it->second.m_matrix = m_matrix;
    it->second.m_deformation.transformCopy(deformation, *this);
    return &it->second.m_deformation;
}

GR_Deform::Deformation* DeformedDrawingRenderer::convertCurrentDeformation()
{
    GR_Deform::Deformation const* current = m_ops->GetDeformation();
    if (!current)
        return nullptr;
    VS_Matrix const* skeleton = SkeletonMatrixOf(current);
    // With the model matrix standing in for the skeleton's, the depth ratio is 1 and the two
    // matrices cancel, so an invertible model leaves the deformation where it was.
    return convertDeformationReferential(*current, skeleton ? *skeleton : m_ops->GetModelMatrix());
}

namespace {
// The drawing's cached bent copy and mesh: the data found (its engine
// renewed when the resting pose moved), or, once the build queue handed the
// drawing back, a new one built from source(builder, data) and stored in
// the cache. Null while queued or when no bone reaches the drawing.
template <class Drawing, class Source>
CachedData* CachedOrBuilt(CGraphicOps& ops, Drawing* drawing, GR_Deform::Deformation& d,
                          GR_DeformedDrawingInfoCache& cache, CachedData* data, Source source)
{
    if (data) {
        if (data->m_engine.isDirty(d.m_restingNetwork)) {
            // Influences belong to the old resting pose. Clearing them makes updateFrameVertices
            // compute them again with the renewed engine.
            data->m_pointInfos.clear();
            data->m_engine.init(d.m_restingNetwork, d.m_settings, &ops);
        }
        return data;
    }
    // The first draw only queues the drawing and shows nothing; the build happens in a later draw,
    // once m_buildDue is set.
    if (!drawing->m_buildDue) {
        GR_QueuedCanvasOperationManager::GetInstance()->AddDrawingObjToBeBuild(drawing);
        return nullptr;
    }
    GR_Deform::Engine engine;
    // The influence test runs on a local engine, so a drawing that no bone reaches costs no
    // allocation and no cache entry.
    engine.init(d.m_restingNetwork, d.m_settings, &ops);
    if (engine.deformersHaveNoInfluence())
        return nullptr;
    auto* fresh = new CachedData;
    fresh->m_engine = engine;
    cache.setData(fresh, d.m_settings, d.m_restingNetwork, drawing);
    DeformedDrawingShaderBuilder builder;
    // The source must run before prepareForDrawing, which bends its result into m_deformedDrawing;
    // for a bitmap it also fills the palette of the new data.
    GR_VectorDrawingObj* from = source(builder, *fresh);
    fresh->m_engine.prepareForDrawing(from, fresh->m_deformedDrawing.get(), 2.0, builder.m_strokeMap,
                                      builder.m_delaunayMaxArea);
    fresh->m_strokeMap = builder.m_strokeMap;
    // The builder only borrows the engine while it builds the mesh, and the pointer is cleared
    // again straight after.
    builder.setDeformationEngine(&fresh->m_engine);
    fresh->setShader(builder.buildCanvasObj(ops, fresh->m_deformedDrawing.get(), 2.0));
    builder.setDeformationEngine(nullptr);
    // Clearing the flag means that a later loss of the cached data goes through the queue again.
    drawing->m_buildDue = false;
    return fresh;
}
} // namespace

void DeformedDrawingRenderer::draw(GR_VectorDrawingObj* drawing, bool outline, GR_DeformedDrawingInfoCache* cache)
{
    if (!drawing || drawing->m_queuedForBuild || !cache)
        return;
    GR_Deform::Deformation* d = convertCurrentDeformation();
    if (!d)
        return;
    auto* data = dynamic_cast<CachedData*>(cache->data(drawing, d->m_settings, d->m_restingNetwork));
    // Data is reused only with a shader that is present and not dirty. Otherwise the cache slot is
    // emptied before the delete, so it does not keep a dangling pointer, and the null sends
    // CachedOrBuilt down its build path.
    if (data && !(data->m_shader && !data->m_shader->IsDirty())) {
        cache->setData(nullptr, d->m_settings, d->m_restingNetwork, drawing);
        delete data;
        data = nullptr;
    }
    data = CachedOrBuilt(*m_ops, drawing, *d, *cache, data,
                         [drawing](DeformedDrawingShaderBuilder&, CachedData&) { return drawing; });
    if (data)
        drawCommon(data, *d, data->m_deformedDrawing.get(), outline);
}

void DeformedDrawingRenderer::drawImage(GR_BitmapDrawingObj* drawing, bool outline, GR_DeformedDrawingInfoCache* cache)
{
    if (!drawing || drawing->m_queuedForBuild || !cache)
        return;
    BM_QVXBitmap* bitmap = drawing->GetBitmap();
    if (!bitmap || bitmap->GetWidth() == 0)
        return;
    GR_Deform::Deformation* d = convertCurrentDeformation();
    if (!d)
        return;
    auto* data = dynamic_cast<CachedData*>(cache->data(drawing, d->m_settings, d->m_restingNetwork));
    // Bent once, then dropped: the bent copy and its palette stay cached.
    std::unique_ptr<BitmapTextureDrawing> generated;
    data = CachedOrBuilt(*m_ops, drawing, *d, *cache, data,
                         [&](DeformedDrawingShaderBuilder& builder, CachedData& fresh) -> GR_VectorDrawingObj* {
                             generated = builder.GenerateVectorDrawingObjFromBitmap(
                                 m_ops, bitmap, int(bitmap->GetWidth()), int(bitmap->GetHeight()));
                             // The generated drawing is destroyed when this call returns, so the
                             // palette is moved to the data that outlives it.
                             fresh.m_palette = std::move(generated->m_palette);
                             return generated.get();
                         });
    if (data)
        drawCommon(data, *d, data->m_deformedDrawing.get(), outline);
}

void DeformedDrawingRenderer::drawCommon(CachedData* data, GR_Deform::Deformation& d, GR_VectorDrawingObj* source,
                                         bool outline)
{
    auto* mesh = dynamic_cast<VS_CanvasObj*>(data->m_shader.get());
    const int frame = CurrentFrame();
    CachedDataItem* item = nullptr;
    // Only a canvas object has vertices to move; any other shader is drawn as it stands.
    if (mesh) {
        VS_ArrayType<VS_Vector> const& built = mesh->GetVertices();
        item = &data->updateFrameVertices(d, built.data(), built.size(), frame);
        // After the two swaps the mesh draws the moved vertices and holds the built ones as its
        // second array, while the item holds the mesh's former second array. Nothing is copied.
        mesh->MutableVertices().swap(item->m_vertices);
        item->m_vertices.swap(mesh->MutableSecondVertices());
    }
    CGraphicOpsRend* rend = m_ops->RendPart();
    VS_Canvas* canvas = rend && rend->HasVisualBuilder() ? &rend->GetVisualBuilder() : nullptr;
    if (outline && canvas)
        canvas->setPolygonMode(VS_Canvas::ePolygonLine);
    DeformedDrawingShaderBuilder().drawShader(*m_ops, source, data->m_shader);
    if (outline && canvas)
        canvas->setPolygonMode(VS_Canvas::ePolygonFill);
    if (mesh) {
        // The swaps are undone in reverse order, which returns the built positions to the mesh and
        // the moved ones to the item. The next update reads the mesh as its resting shape, so
        // skipping this would bend it twice.
        item->m_vertices.swap(mesh->MutableSecondVertices());
        mesh->MutableVertices().swap(item->m_vertices);
    }
    // Runs after the arrays are back in place, because it counts their sizes and erases items of
    // other frames.
    manageMemory(frame);
}

bool ConvertUncached(CGraphicOps& ops, GR_Deform::Deformation& d)
{
    GR_Deform::Deformation const* current = ops.GetDeformation();
    if (!current)
        return false;
    // Uses the same matrices as convertCurrentDeformation, but the result goes into the caller's
    // object and so does not end when a cache entry is dropped.
    DeformedDrawingRenderer renderer(ops);
    VS_Matrix const* skeleton = SkeletonMatrixOf(current);
    renderer.setupDeformationMatrix(skeleton ? *skeleton : ops.GetModelMatrix());
    d.transformCopy(*current, renderer);
    return true;
}

} // namespace GR_DeformedData

void GR_DeformedData_clearDeformationCache()
{
    // Ends every pointer that convertDeformationReferential has returned, so none may be held
    // across this call.
    GR_DeformedData::_deformationCache.clear();
}

// ------------------------------------------------------------ depth order

namespace {
struct DeformSortRecord
{
    // Path number times 1024 plus frame: path 2, frame 5 gives 2053. Paths stay in separate ranges
    // as long as frames are below 1024.
    std::int64_t key;
    double r1, r2;
};
} // namespace

void GR_Deform::sortTrianglesTemplate(CGraphicOps& ops, GR_Delaunay::Triangulation& triangulation,
                                      std::vector<GR_Delaunay::Triangle>& companion, Engine* engine)
{
    if (!ops.GetDeformation() || triangulation.m_triangles.empty())
        return;
    GR_DeformedData::DeformedDrawingRenderer renderer(ops);
    GR_Deform::Deformation const* d = renderer.convertCurrentDeformation();
    if (!d || d->empty())
        return;
    Engine local;
    // A caller's engine is used as it is; one is set up here only when none was passed.
    if (!engine) {
        local.init(d->m_restingNetwork, d->m_settings, &ops);
        engine = &local;
    }

    std::vector<GR_Point2d> const& pts = triangulation.m_points;
    auto at = [&](std::int32_t i) {
        // An index outside the point list reads as the origin instead of going out of bounds.
        return i >= 0 && std::size_t(i) < pts.size() ? pts[std::size_t(i)] : GR_Point2d(0, 0);
    };
    const std::size_t n = triangulation.m_triangles.size();
    std::vector<DeformSortRecord> records(n);
    for (std::size_t i = 0; i < n; ++i) {
        GR_Delaunay::Triangle const& t = triangulation.m_triangles[i];
        const GR_Point2d a = at(t.a), b = at(t.b), c = at(t.c);
        // The centroid stands for the whole triangle: corners (0,0), (3,0) and (0,3) give (1,1).
        const GR_Point2d g((a.x + b.x) * 0.3333333333333333 + c.x * 0.3333333333333334,
                           (a.y + b.y) * 0.3333333333333333 + c.y * 0.3333333333333334);
        const ModelPointInfo info = engine->computePointInfo(g);
        if (info.m_path >= 0) {
            records[i] = {std::int64_t(info.m_path) * 1024 + info.m_frame, info.m_s, info.m_t};
            continue;
        }
        // When the centroid belongs to no path, the first corner that has one decides. If none
        // has, the path is -1 and the key -1024, which sorts ahead of the real paths.
        std::int32_t path = engine->computePointInfo(a).m_path;
        if (path < 0)
            path = engine->computePointInfo(b).m_path;
        if (path < 0)
            path = engine->computePointInfo(c).m_path;
        records[i] = {std::int64_t(path) * 1024, g.x, g.y};
    }

    // Positions are sorted instead of triangles, so one order can be applied to both lists.
    // Triangles with equal records may end up in either order.
    std::vector<std::size_t> order(n);
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::sort(order.begin(), order.end(), [&](std::size_t l, std::size_t r) {
        DeformSortRecord const& x = records[l];
        DeformSortRecord const& y = records[r];
        if (x.key != y.key)
            return x.key < y.key;
        if (x.r1 != y.r1)
            return x.r1 < y.r1;
        return x.r2 < y.r2;
    });

    // The companion may be the triangle list itself: both are rebuilt from
    // copies.
    const std::vector<GR_Delaunay::Triangle> triangles = triangulation.m_triangles;
    // A companion of another length cannot match triangle for triangle and is left alone.
    const bool reorderCompanion = companion.size() == n;
    const std::vector<GR_Delaunay::Triangle> second = reorderCompanion ? companion : std::vector<GR_Delaunay::Triangle>();
    // order[i] is the old position of the triangle that moves to i: with order 2,0,1 the list
    // A,B,C becomes C,A,B.
    for (std::size_t i = 0; i < n; ++i)
        triangulation.m_triangles[i] = triangles[order[i]];
    if (reorderCompanion)
        for (std::size_t i = 0; i < n; ++i)
            companion[i] = second[order[i]];
}
