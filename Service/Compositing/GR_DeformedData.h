#pragma once

// Bone-bent drawings shared by the interactive and the software paths: the
// conversion of a skeleton's deformation into the referential of the drawing
// being drawn (cached per skeleton and frame), the per-drawing cache of the
// bent copy with its mesh, and the per-frame cache of moved mesh vertices
// with its memory bound.

#include "Service/Canvas/VS_CanvasObjId.h"
#include "Service/Canvas/VS_Matrix.h"
#include "Service/Canvas/VS_Vector.h"
#include "Service/Geometry/Deform/GR_DeformEngine.h"
#include "Service/Geometry/Deform/GR_DeformedDrawingInfoCache.h"
#include "Service/Geometry/GR_Deform.h"
#include "Service/Geometry/GR_Matrix2x3.h"
#include "Service/Geometry/GR_Point2d.h"
#include "Service/UtilitiesSrv/SmPtr.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

class CGraphicOps;
class CM_TemporaryPalette;
class GR_BitmapDrawingObj;
class GR_VectorDrawingObj;
class VS_Shader;

namespace GR_DeformedData {

struct DeformationCacheItem
{
    GR_Matrix2x3 m_matrix;
    GR_Deform::Deformation m_deformation;
};

using DeformationCacheKey = std::pair<void*, int>;

// Converted deformations keyed by (skeleton key, frame). Bounded: a new key
// past kDeformationCacheLimit entries first drops the smallest key.
extern std::map<DeformationCacheKey, DeformationCacheItem> _deformationCache;
constexpr std::size_t kDeformationCacheLimit = 256;

class CachedData;
extern std::set<CachedData*> _cachedDataRegistry;
// Bytes held by the per-frame vertex arrays of every CachedData, 12 per
// vertex. 64 bits: a large scene passes 2^31 long before the bound below.
extern std::int64_t totalDeformedVertexMemory;
constexpr std::int64_t kDeformedVertexMemoryLimit = 800000000;

struct CachedDataItem
{
    std::vector<VS_Vector> m_vertices;
    GR_Deform::ReferenceFrameNetwork m_network;
};

// The bent copy of one drawing and its mesh, kept in the drawing's
// deformed-drawing cache.
class CachedData : public GR_DeformedDrawingInfoCache::Data
{
public:
    CachedData();
    CachedData(CachedData const&) = delete;
    CachedData& operator=(CachedData const&) = delete;
    ~CachedData() override;

    // Stores the mesh; a canvas object is registered as a cached object
    // under a fresh id.
    void setShader(SmPtr<VS_Shader> shader);

    // Resizes the vertex array of a frame, keeping the memory count true.
    void resizeVertices(CachedDataItem& item, std::size_t count);
    void clearVertices(CachedDataItem& item) { resizeVertices(item, 0); }

    // The moved positions of the n mesh vertices at the frame: kept while
    // the frame's deformed network and the vertex count hold, else computed
    // again (the influence of each vertex only when the count changed, or
    // the influences were cleared).
    CachedDataItem& updateFrameVertices(GR_Deform::Deformation& d, VS_Vector const* mesh, std::size_t n, int frame);

    GR_Deform::Engine m_engine;
    // The mesh's distinct resting points (on the 1/1024 grid) and their
    // influences; a triangle list repeats each point several times, and
    // m_vertexPoints gives each vertex its point.
    std::vector<GR_Deform::ModelPointInfo> m_pointInfos;
    std::vector<GR_Point2d> m_restPoints;
    std::vector<std::uint32_t> m_vertexPoints;
    std::vector<VS_Vector> m_movedPoints;
    std::map<int, CachedDataItem> m_frameItems;
    SmPtr<GR_VectorDrawingObj> m_deformedDrawing;
    GR_Deform::Engine::StrokeMap m_strokeMap;
    VS_CanvasObjId m_cachedObjId;
    SmPtr<VS_Shader> m_shader;
    // A bent bitmap's texture colour, which the mesh is drawn with; taken
    // over from the drawing generated from the bitmap.
    std::unique_ptr<CM_TemporaryPalette> m_palette;
};

// Past the bound, every cached drawing keeps only the vertices of frame f.
void manageMemory(int frame);

// Bytes of one vertex array.
inline std::int64_t VertexBytes(std::size_t count)
{
    return std::int64_t(count) * std::int64_t(sizeof(VS_Vector));
}

// Carries a skeleton's deformation into the model space of the drawing
// being drawn. Built on the stack for one draw call.
class DeformedDrawingRenderer : public GR_Deform::ReferentialAdapter
{
public:
    explicit DeformedDrawingRenderer(CGraphicOps& ops);
    ~DeformedDrawingRenderer() override;

    GR_Matrix2x3 getTransformMatrix() override { return m_matrix; }
    GR_Point2d convertPoint(GR_Point2d const& p) override { return m_matrix.Transform(p); }

    // From the model matrix the skeleton was composed under to the context's
    // model matrix, with the perspective scale of the two depths.
    void setupDeformationMatrix(VS_Matrix const& skeletonMatrix);
    // The converted deformation, from the cache when its entry still holds.
    GR_Deform::Deformation* convertDeformationReferential(GR_Deform::Deformation const& deformation,
                                                          VS_Matrix const& skeletonMatrix);
    // The same for the context's current deformation; null without one.
    GR_Deform::Deformation* convertCurrentDeformation();

    // The drawing bent from its cached mesh; without a usable cache it is
    // queued for a build and skipped, and built when the queue hands it
    // back. cache: the drawing record's deformed-drawing cache for the
    // level (nothing is drawn without one).
    void draw(GR_VectorDrawingObj* drawing, bool outline, GR_DeformedDrawingInfoCache* cache);
    // The same for a bitmap drawing, bent as its textured rectangle. A
    // drawing without pixels (no bitmap, or width 0) is not drawn.
    void drawImage(GR_BitmapDrawingObj* drawing, bool outline, GR_DeformedDrawingInfoCache* cache);
    // Moves the mesh's vertices for the current frame, draws it and puts
    // the built positions back.
    void drawCommon(CachedData* data, GR_Deform::Deformation& d, GR_VectorDrawingObj* source, bool outline);

    GR_Matrix2x3 const& matrix() const { return m_matrix; }

private:
    CGraphicOps* m_ops;
    GR_Matrix2x3 m_matrix;
};

// The model matrix a deformation was composed under, set by the level draw
// beside the context's deformation (neither owned); a deformation without
// one is taken as composed under the current model matrix.
void SetSkeletonMatrix(GR_Deform::Deformation const* deformation, VS_Matrix const* matrix);
VS_Matrix const* SkeletonMatrixOf(GR_Deform::Deformation const* deformation);

// The deformed-drawing cache of the drawing being drawn in a context (not
// owned), installed by the drawing-level draw while a skeleton's
// deformation is set; null outside such a draw or for another context.
GR_DeformedDrawingInfoCache* CurrentDeformationCache(CGraphicOps const& ops);

// Installs a context's deformed-drawing cache for a scope and puts the
// previous one back.
class DeformationCacheScope
{
public:
    DeformationCacheScope(CGraphicOps const& ops, GR_DeformedDrawingInfoCache* cache);
    ~DeformationCacheScope();
    DeformationCacheScope(DeformationCacheScope const&) = delete;
    DeformationCacheScope& operator=(DeformationCacheScope const&) = delete;

private:
    CGraphicOps const* m_previousOps;
    GR_DeformedDrawingInfoCache* m_previousCache;
};

// A skeleton's deformation with the model matrix it was composed under, set
// on a context for a scope (the previous pair put back after).
class SkeletonDeformationScope
{
public:
    SkeletonDeformationScope(CGraphicOps& ops, GR_Deform::Deformation const* deformation, VS_Matrix const* matrix);
    ~SkeletonDeformationScope();
    SkeletonDeformationScope(SkeletonDeformationScope const&) = delete;
    SkeletonDeformationScope& operator=(SkeletonDeformationScope const&) = delete;

private:
    CGraphicOps& m_ops;
    GR_Deform::Deformation const* m_previous;
    VS_Matrix const* m_previousMatrix;
};

// The deformation counts for a drawing: set, with bones, and a cache to keep
// the bent copy in.
bool IsDeformationActive(CGraphicOps const& ops);

// The frame the caches are keyed by: the application's current frame.
int CurrentFrame();

// The context's current deformation carried into its drawing's referential
// without the cache; false (and d left alone) without a deformation.
bool ConvertUncached(CGraphicOps& ops, GR_Deform::Deformation& d);

} // namespace GR_DeformedData

// Empties the converted-deformation cache (a skeleton went away).
void GR_DeformedData_clearDeformationCache();
