/*
 * Tests the bending machinery beneath the decorator, from the change of referential to the cached
 * meshes of vector and bitmap drawings. A DeformedDrawingRenderer takes the deformation from the
 * graphics context, queues a drawing it has not seen, and after a queue turn builds a CachedData
 * entry for it; that entry holds one resting mesh and, per frame, the moved vertices. The current
 * frame, the converted deformations, the vertex memory total and the canvas queue are
 * process-wide. Tests therefore set the frame themselves and put back or clear what they change.
 */
#include "Service/Compositing/GR_DeformedData.h"

#include "Service/Bitmap/BM_PixelMap.h"
#include "Service/Bitmap/BM_QVXBitmap.h"
#include "Service/Canvas/VS_CanvasObj.h"
#include "Service/Color/CM_PaletteList.h"
#include "Service/Color/CM_TemporaryPalette.h"
#include "Service/Color/CM_Texture.h"
#include "Service/Compositing/Context/CGraphicOpsRend.h"
#include "Service/Compositing/GR_DeformedDrawingInterface.h"
#include "Service/Compositing/GR_QueuedCanvasOperationManager.h"
#include "Service/Compositing/GR_Renderer.h"
#include "Service/Drawing/GR_Contour.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_StrokeData.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Geometry/Access/GR_DrawingAccess.h"
#include "Service/Geometry/GR_BitmapDrawingObj.h"
#include "Service/Geometry/GR_Color.h"
#include "TestSupport/Canvas/CanvasTestSupport.h"
#include "TestSupport/Canvas/RecordingCanvas.h"
#include "TestSupport/Drawing/BoneShapes.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Scene/AS_BoneLevelObj.h"
#include "Service/Scene/AS_CellIterator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace GR_DeformedData;

namespace {
// The translation is written into its elements after scaling, so it stays as given: scale 2 with
// tx 30 keeps 30, not 60. Depth is never scaled, which lets the cases choose tz freely.
VS_Matrix DeformTestMatrix(float tx, float ty, float tz, float scale = 1.0f)
{
    VS_Matrix m;
    m.ScaleMatrix(scale, scale, 1.0f);
    m.m[12] = tx;
    m.m[13] = ty;
    m.m[14] = tz;
    return m;
}

// One straight bone from (0, 0) to (100, 0) whose influence is a capsule of
// radius 1 around it.
GR_Deform::Deformation DeformTestOneBone(void* key)
{
    const GR_Deform::Bone bone{GR_Point2d(0, 0), GR_Vector2d(100, 0)};
    GR_Deform::Deformation d;
    // Resting and deformed bone are the same, so bending leaves points where they are. Tests can
    // then look at caching and sorting without the positions moving.
    d.addBone(bone, bone, drawing_test::Capsule(bone, 1.0), true);
    d.finalize();
    d.setKey(key);
    return d;
}

void ExpectMatrixNear(GR_Matrix2x3 const& m, GR_Matrix2x3 const& want)
{
    EXPECT_NEAR(m.a, want.a, 1e-6);
    EXPECT_NEAR(m.b, want.b, 1e-6);
    EXPECT_NEAR(m.c, want.c, 1e-6);
    EXPECT_NEAR(m.d, want.d, 1e-6);
    EXPECT_NEAR(m.tx, want.tx, 1e-4);
    EXPECT_NEAR(m.ty, want.ty, 1e-4);
}
} // namespace

// Starts each test at frame 1 with no converted deformations, because both outlive a single test.
struct DeformedDataFixture : ::testing::Test
{
    CGraphicOps ops;
    // Lends its address as the skeleton's key; the value is not used.
    int key = 0;

    void SetUp() override
    {
        GR_DeformedData_clearDeformationCache();
        AS_GlobalCellIteratorObservable::GetInstance().SetCurrentFrame(1);
    }
    void TearDown() override { GR_DeformedData_clearDeformationCache(); }
};

TEST_F(DeformedDataFixture, the_referential_matrix_carries_the_skeleton_space_into_the_drawing_space)
{
    struct Case
    {
        const char* name;
        VS_Matrix skeleton, model, view;
        GR_Matrix2x3 want;
    };
    // The results fit a scale of drawing depth over skeleton depth, each with the view's z added.
    // In "deeper drawing grows" that is (3 + 1) / (1 + 1) = 2. In the last case the skeleton depth
    // is -1 + 1 = 0, and scale 1 stands in for the division.
    const Case cases[] = {
        {"equal matrices give the identity", DeformTestMatrix(30, 40, 5, 2), DeformTestMatrix(30, 40, 5, 2),
         DeformTestMatrix(0, 0, 0), GR_Matrix2x3()},
        {"a moved skeleton moves by the difference", DeformTestMatrix(10, 0, 0), DeformTestMatrix(0, 0, 0),
         DeformTestMatrix(0, 0, 0), GR_Matrix2x3(1, 0, 0, 1, 10, 0)},
        {"a scaled drawing divides by its scale", DeformTestMatrix(0, 0, 0), DeformTestMatrix(0, 0, 0, 2),
         DeformTestMatrix(0, 0, 0), GR_Matrix2x3(0.5, 0, 0, 0.5, 0, 0)},
        {"equal depths keep the scale", DeformTestMatrix(0, 0, 2), DeformTestMatrix(0, 0, 2),
         DeformTestMatrix(0, 0, 2), GR_Matrix2x3()},
        {"deeper drawing grows", DeformTestMatrix(0, 0, 1), DeformTestMatrix(0, 0, 3), DeformTestMatrix(0, 0, 1),
         GR_Matrix2x3(2, 0, 0, 2, 0, 0)},
        {"zero skeleton depth gives scale 1", DeformTestMatrix(0, 0, -1), DeformTestMatrix(0, 0, 7),
         DeformTestMatrix(0, 0, 1), GR_Matrix2x3()},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        ops.SetModelMatrix(c.model);
        ops.SetViewMatrix(c.view);
        // A new renderer for each case, so no matrix is carried over from the one before.
        DeformedDrawingRenderer renderer(ops);
        renderer.setupDeformationMatrix(c.skeleton);
        ExpectMatrixNear(renderer.matrix(), c.want);
        ExpectMatrixNear(renderer.getTransformMatrix(), c.want);
    }
}

TEST_F(DeformedDataFixture, a_converted_deformation_is_reused_until_frame_matrix_or_bones_change)
{
    GR_Deform::Deformation d = DeformTestOneBone(&key);
    DeformedDrawingRenderer renderer(ops);
    GR_Deform::Deformation* first = renderer.convertDeformationReferential(d, DeformTestMatrix(0, 0, 0));
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->empty());
    // Comparing addresses shows that the second call returned the stored conversion and did not
    // make another.
    EXPECT_EQ(renderer.convertDeformationReferential(d, DeformTestMatrix(0, 0, 0)), first);
    EXPECT_EQ(_deformationCache.size(), 1u);

    // Key and frame are unchanged, so there is still one entry, but its matrix no longer matches
    // and the conversion is done again in place.
    renderer.convertDeformationReferential(d, DeformTestMatrix(5, 0, 0));
    EXPECT_EQ(_deformationCache.size(), 1u) << "same key, entry overwritten";
    EXPECT_EQ(_deformationCache.begin()->second.m_matrix, GR_Matrix2x3(1, 0, 0, 1, 5, 0));

    // The frame is part of what identifies an entry: the same skeleton at frame 2 adds a second
    // one beside frame 1.
    AS_GlobalCellIteratorObservable::GetInstance().SetCurrentFrame(2);
    renderer.convertDeformationReferential(d, DeformTestMatrix(0, 0, 0));
    EXPECT_EQ(_deformationCache.size(), 2u);
}

TEST_F(DeformedDataFixture, the_converted_deformations_are_bounded_and_go_with_a_skeleton)
{
    GR_Deform::Deformation d = DeformTestOneBone(&key);
    DeformedDrawingRenderer renderer(ops);
    // Each frame asks for an entry of its own, ten more than the limit allows, so the size can
    // equal the limit only if the cache is held to it.
    for (int frame = 1; frame <= int(kDeformationCacheLimit) + 10; ++frame) {
        AS_GlobalCellIteratorObservable::GetInstance().SetCurrentFrame(frame);
        renderer.convertDeformationReferential(d, DeformTestMatrix(0, 0, 0));
    }
    EXPECT_EQ(_deformationCache.size(), kDeformationCacheLimit);

    { AS_BoneLevelObj bone; }
    // The deformation's key has nothing to do with that bone level, yet its entries are gone: a
    // level that comes and goes empties the whole cache.
    EXPECT_TRUE(_deformationCache.empty());
}

TEST_F(DeformedDataFixture, past_the_memory_bound_only_the_current_frame_keeps_its_vertices)
{
    // The total is global and may already hold bytes of other data, so the first check works on
    // the difference and the end puts the old value back.
    const std::int64_t before = totalDeformedVertexMemory;
    {
        auto one = std::make_unique<CachedData>();
        auto two = std::make_unique<CachedData>();
        // Sizing goes through the owner and not the vector itself, because that is what keeps the
        // byte total right. The three calls give 10 + 20 + 5 = 35 vertices of three floats, 12
        // bytes each, 420 bytes in all.
        one->resizeVertices(one->m_frameItems[1], 10);
        one->resizeVertices(one->m_frameItems[2], 20);
        two->resizeVertices(two->m_frameItems[2], 5);
        EXPECT_EQ(totalDeformedVertexMemory - before, 35 * 12);

        manageMemory(2);
        EXPECT_EQ(one->m_frameItems.size(), 2u) << "below the bound nothing is dropped";

        // Pushes the total past the bound without allocating that much, so the next call has to
        // drop vertices.
        totalDeformedVertexMemory = kDeformedVertexMemoryLimit + 1;
        manageMemory(2);
        EXPECT_EQ(one->m_frameItems.count(1), 0u);
        EXPECT_EQ(one->m_frameItems.count(2), 1u);
        EXPECT_EQ(two->m_frameItems.count(2), 1u);
        // The total is counted afresh from what is left, 20 + 5 vertices or 300 bytes. Merely
        // subtracting the dropped 10 from the forced value would leave it near the limit.
        EXPECT_EQ(totalDeformedVertexMemory, 25 * 12);

        // Takes off the 20 vertices of frame 2, leaving the 5 that the other object holds.
        one->clearVertices(one->m_frameItems[2]);
        EXPECT_EQ(totalDeformedVertexMemory, 5 * 12);
    }
    // Destroying the second object returns its last 60 bytes. The result is 0 and not the earlier
    // value, because the recount started the total anew.
    EXPECT_EQ(totalDeformedVertexMemory, 0) << "destruction gives the bytes back";
    totalDeformedVertexMemory = before;
}

TEST_F(DeformedDataFixture, the_memory_count_does_not_wrap_at_32_bits)
{
    totalDeformedVertexMemory = 0;
    CachedData data;
    // A frame entry with no vertices: it adds no bytes, so a recount must come to exactly 0.
    data.resizeVertices(data.m_frameItems[1], 0);
    // A signed 32-bit count would turn this into -1294967296, which looks far below the bound, and
    // nothing would be dropped.
    totalDeformedVertexMemory = std::int64_t(3000000000);
    manageMemory(1);
    // Zero can only come from the recount, so it shows that the bound was noticed; otherwise the
    // 3e9 would still stand.
    EXPECT_EQ(totalDeformedVertexMemory, 0) << "3e9 bytes is past the bound, not negative";
}

TEST_F(DeformedDataFixture, bent_triangles_sort_by_bone_frame_and_untouched_ones_first)
{
    GR_Deform::Deformation d = DeformTestOneBone(&key);
    // The sort takes the bones from the context, not from an argument, so the deformation has to
    // be set first.
    ops.SetDeformation(&d);
    GR_Delaunay::Triangulation t;
    // Centroids at x = 75 and x = 25 on the bone, and far from it.
    t.m_points = {GR_Point2d(74, 0), GR_Point2d(76, 0), GR_Point2d(75, 0.6), GR_Point2d(24, 0),
                  GR_Point2d(26, 0), GR_Point2d(25, 0.6), GR_Point2d(500, 500), GR_Point2d(502, 500),
                  GR_Point2d(501, 502)};
    // Listed against the expected order: the centroids are (75, 0.2), (25, 0.2) and about (501,
    // 500.7). The last is out of the bone's reach of 1 and goes first; the others follow by their
    // place along the bone, 25 before 75.
    t.m_triangles = {{0, 1, 2}, {3, 4, 5}, {6, 7, 8}};
    // The first index marks where each entry started, so 12, 11, 10 after the sort shows that the
    // companion was moved by the same permutation.
    std::vector<GR_Delaunay::Triangle> companion = {{10, 0, 0}, {11, 0, 0}, {12, 0, 0}};
    std::vector<GR_Delaunay::Triangle> shorter = {{7, 7, 7}};

    GR_Deform::sortTrianglesTemplate(ops, t, companion, nullptr);
    const std::vector<GR_Delaunay::Triangle> want = {{6, 7, 8}, {3, 4, 5}, {0, 1, 2}};
    EXPECT_EQ(t.m_triangles, want);
    EXPECT_EQ(companion[0].a, 12);
    EXPECT_EQ(companion[1].a, 11);
    EXPECT_EQ(companion[2].a, 10);

    t.m_triangles = {{0, 1, 2}, {3, 4, 5}, {6, 7, 8}};
    // The permutation here is a reversal, so applying it to the triangles and again to the
    // companion would bring back the starting order. One list in both roles must be permuted once.
    GR_Deform::sortTrianglesTemplate(ops, t, t.m_triangles, nullptr);
    EXPECT_EQ(t.m_triangles, want) << "the triangle list as its own companion";
    // A companion must have one entry per triangle to be reordered; here it has one against three.
    GR_Deform::sortTrianglesTemplate(ops, t, shorter, nullptr);
    EXPECT_EQ(shorter[0].a, 7) << "a companion of another length is left alone";
}

TEST_F(DeformedDataFixture, triangles_keep_their_order_without_a_deformation)
{
    GR_Delaunay::Triangulation t;
    t.m_points = {GR_Point2d(0, 0), GR_Point2d(1, 0), GR_Point2d(0, 1)};
    // The same three points in opposite order, so a swap of the two triangles would show.
    t.m_triangles = {{0, 1, 2}, {2, 1, 0}};
    GR_Deform::sortTrianglesTemplate(ops, t, t.m_triangles, nullptr);
    EXPECT_EQ(t.m_triangles[0], (GR_Delaunay::Triangle{0, 1, 2}));
    GR_Deform::Deformation empty;
    // A deformation that is set but has no bones must act like none at all.
    ops.SetDeformation(&empty);
    GR_Deform::sortTrianglesTemplate(ops, t, t.m_triangles, nullptr);
    EXPECT_EQ(t.m_triangles[0], (GR_Delaunay::Triangle{0, 1, 2}));
}

TEST_F(DeformedDataFixture, frame_vertices_are_computed_once_per_frame_and_bone_pose)
{
    GR_Deform::Deformation d = DeformTestOneBone(&key);
    const std::int64_t before = totalDeformedVertexMemory;
    CachedData data;
    // Ties the engine to the resting network before any vertices are asked for. Poses used with
    // this data afterwards must share that resting network.
    data.m_engine.init(d.m_restingNetwork, d.m_settings, &ops);
    // Two points within the bone's reach of 1 and one far outside, which no pose may move.
    const std::vector<VS_Vector> mesh = {VS_Vector(10, 0.2f), VS_Vector(50, -0.3f), VS_Vector(500, 500)};

    // The frame is not passed: it is the shared current frame, still 1. Later calls in this test
    // work on the same frame's entry, so the reference shows their results.
    CachedDataItem& item = data.updateFrameVertices(d, mesh.data(), mesh.size(), 3);
    ASSERT_EQ(item.m_vertices.size(), 3u);
    EXPECT_EQ(data.m_pointInfos.size(), 3u);
    EXPECT_NEAR(item.m_vertices[0].x, 10, 1e-3) << "resting and deformed alike";
    EXPECT_EQ(item.m_vertices[2].x, 500.0f);

    item.m_vertices[0].x = -1; // a recomputation would overwrite it
    data.updateFrameVertices(d, mesh.data(), mesh.size(), 3);
    EXPECT_EQ(item.m_vertices[0].x, -1.0f) << "same frame and network: kept";

    GR_Deform::Deformation moved;
    const GR_Deform::Bone resting{GR_Point2d(0, 0), GR_Vector2d(100, 0)};
    // Only the deformed bone differs from the first pose, by 5 upwards, so the engine set up above
    // still fits. The point (10, 0.2) should go to (10, 5.2).
    const GR_Deform::Bone up{GR_Point2d(0, 5), GR_Vector2d(100, 0)};
    moved.addBone(resting, up, drawing_test::Capsule(resting, 1.0), true);
    moved.finalize();
    data.updateFrameVertices(moved, mesh.data(), mesh.size(), 3);
    EXPECT_NEAR(item.m_vertices[0].y, 5.2, 1e-2) << "a moved bone recomputes";
    EXPECT_EQ(item.m_vertices[2].y, 500.0f) << "untouched vertices stay";
    // Three vertices of 12 bytes, counted once: computing them again in the same entry must not
    // add to the total.
    EXPECT_EQ(totalDeformedVertexMemory - before, 3 * 12);
}

namespace {
// One outlined, filled square from (20, -10) to (80, 10), inside the bone's
// reach once the capsule is widened to 50.
void DeformTestSquare(GR_VectorDrawingObj& drawing)
{
    CGraphicOps ops;
    GR_DrawingAccess access(&ops);
    access.SetCurrentDrawing(&drawing);
    auto* square = new GR_StrokeData;
    const GR_Point2d p[] = {{20, -10}, {80, -10}, {80, 10}, {20, 10}, {20, -10}};
    for (int k = 0; k < 4; ++k)
        square->Append(GR_Segment2d(p[k], p[k + 1]));
    square->SetLineStyle(GR_LineStyle(GR_LineStyle::eThick, CM_ColorId_t(1), 2.0f, true));
    square->SetFirstColor(GR_Color::CreateWith(CM_ColorId_t(1)));
    std::vector<GR_StrokeData*> strokes{square};
    access.CreateLayerAbove(strokes, GR_Layer::eOrdinary, nullptr);
}
} // namespace

TEST_F(DeformedDataFixture, a_bent_drawing_is_queued_then_built_once_and_drawn_from_its_mesh)
{
    ResetCanvasLayerForTests();
    RecordingCanvas canvas{200, 200};
    ops.RendPart()->SetVisualCanvas(&canvas);
    const GR_Deform::Bone bone{GR_Point2d(0, 0), GR_Vector2d(100, 0)};
    GR_Deform::Deformation d;
    // The reach of 50 on either side of the bone takes in the whole square, so all of it should
    // rise by 4.
    d.addBone(bone, GR_Deform::Bone{GR_Point2d(0, 4), GR_Vector2d(100, 0)}, drawing_test::Capsule(bone, 50.0), true);
    d.finalize();
    d.setKey(&key);
    ops.SetDeformation(&d);
    GR_VectorDrawingObj drawing;
    DeformTestSquare(drawing);
    GR_DeformedDrawingInfoCache cache;
    DeformedDrawingRenderer renderer(ops);

    const std::size_t before = canvas.draws.size();
    renderer.draw(&drawing, false, &cache);
    EXPECT_TRUE(drawing.m_queuedForBuild) << "first seen: queued, not drawn";
    // A second draw before the queue turn must not draw, and must not build early either.
    renderer.draw(&drawing, false, &cache);
    EXPECT_EQ(canvas.draws.size(), before) << "still queued";

    // The turn only marks the drawing as due. This test installs no app interface to redraw for
    // it, so the next draw is made by hand, and that one builds the mesh and clears the mark.
    GR_QueuedCanvasOperationManager::GetInstance()->OnProcessQueuedCanvasOperations();
    EXPECT_TRUE(drawing.m_buildDue);
    renderer.draw(&drawing, false, &cache);
    EXPECT_FALSE(drawing.m_buildDue);
    auto* data = dynamic_cast<CachedData*>(cache.data(&drawing, d.m_settings, d.m_restingNetwork));
    ASSERT_NE(data, nullptr);
    ASSERT_NE(data->m_shader.get(), nullptr);
    auto* mesh = dynamic_cast<VS_CanvasObj*>(data->m_shader.get());
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(data->m_frameItems.count(1), 1u);
    CachedDataItem const& item = data->m_frameItems.at(1);
    ASSERT_FALSE(mesh->GetVertices().empty()) << "the mesh holds its triangles";
    // The mesh keeps resting positions and the frame entry the moved ones, paired by index; the
    // comparison below needs equal lengths.
    EXPECT_EQ(item.m_vertices.size(), mesh->GetVertices().size()) << "one moved position per mesh vertex";
    // The square and its outline move with the bone; the invisible cut along
    // the reach's border lies outside it and stays.
    for (std::size_t i = 0; i < item.m_vertices.size(); ++i)
        if (std::fabs(mesh->GetVertices()[i].y) <= 15.0f && std::fabs(mesh->GetVertices()[i].x - 50.0f) <= 40.0f) {
            // The box checked runs from x 10 to 90 and y -15 to 15, wide enough for the square and
            // its outline. A difference of 4 also proves that the mesh went back to its resting
            // vertices after the draw, since otherwise it would be 0.
            EXPECT_NEAR(item.m_vertices[i].y - mesh->GetVertices()[i].y, 4.0f, 1e-2) << "moved, the mesh put back";
        }

    canvas.calls.clear();
    renderer.draw(&drawing, true, &cache);
    // Mode 1 has to be followed by mode 0, so the search below starts from this hit.
    auto line = std::find(canvas.calls.begin(), canvas.calls.end(), "PolygonMode 1");
    ASSERT_NE(line, canvas.calls.end()) << "outline draws the mesh edges";
    EXPECT_NE(std::find(line, canvas.calls.end(), "PolygonMode 0"), canvas.calls.end());
    // The canvas is local while the context belongs to the fixture and dies later, so it must not
    // keep the pointer.
    ops.RendPart()->SetVisualCanvas(nullptr);
}

TEST_F(DeformedDataFixture, a_bent_bitmap_is_built_once_and_its_palette_goes_with_the_cache)
{
    ResetCanvasLayerForTests();
    RecordingCanvas canvas{200, 200};
    ops.RendPart()->SetVisualCanvas(&canvas);
    CM_PaletteList palettes;
    // Attached only to be watched: building a textured copy must leave this list empty, or the
    // context would collect palettes with each bent bitmap.
    ops.AttachPalettes(&palettes, 0);
    // One bone across the whole rectangle, moved up by 4.
    const GR_Deform::Bone bone{GR_Point2d(-2000, 0), GR_Vector2d(4000, 0)};
    GR_Deform::Deformation d;
    d.addBone(bone, GR_Deform::Bone{GR_Point2d(-2000, 4), GR_Vector2d(4000, 0)}, drawing_test::Capsule(bone, 4000.0),
              true);
    d.finalize();
    d.setKey(&key);
    ops.SetDeformation(&d);
    GR_BitmapDrawingObj drawing(new BM_QVXBitmap(new BM_PixelMap<BM_PixelGray8>(40, 30)));
    BM_QVXBitmap* bitmap = drawing.GetBitmap();
    // Palettes alive before the build. All later counts are taken relative to this, so palettes
    // from elsewhere do not matter.
    const std::size_t live = CM_TemporaryPalette::LiveCount();
    {
        GR_DeformedDrawingInfoCache cache;
        DeformedDrawingRenderer renderer(ops);
        renderer.drawImage(&drawing, false, &cache);
        EXPECT_TRUE(drawing.m_queuedForBuild) << "first seen: queued, not drawn";
        GR_QueuedCanvasOperationManager::GetInstance()->OnProcessQueuedCanvasOperations();
        renderer.drawImage(&drawing, false, &cache);
        EXPECT_FALSE(drawing.m_buildDue);
        auto* data = dynamic_cast<CachedData*>(cache.data(&drawing, d.m_settings, d.m_restingNetwork));
        ASSERT_NE(data, nullptr);
        ASSERT_NE(dynamic_cast<VS_CanvasObj*>(data->m_shader.get()), nullptr) << "a mesh was built";
        ASSERT_NE(data->m_palette, nullptr) << "the cache took the palette over";
        // One reference is the drawing's own; the second came with the build and has to go when
        // the cache does.
        EXPECT_EQ(bitmap->GetRefCount(), 2);

        // The copy keeps the resting rectangle; its mesh moves with the bone.
        GR_Contour const* inside = data->m_deformedDrawing->GetTopLayer()->FindContainingContour(GR_Point2d(0, 0));
        ASSERT_NE(inside, nullptr);
        EXPECT_NE(dynamic_cast<CM_Texture const*>(ops.GetColor(inside->GetInsideColor()->GetColorID()).GetBaseColorObj()),
                  nullptr)
            << "the bent copy is painted with the bitmap's texture";
        auto* mesh = dynamic_cast<VS_CanvasObj*>(data->m_shader.get());
        CachedDataItem const& item = data->m_frameItems.at(1);
        ASSERT_EQ(item.m_vertices.size(), mesh->GetVertices().size());
        ASSERT_FALSE(item.m_vertices.empty());
        std::size_t inRectangle = 0;
        for (std::size_t i = 0; i < item.m_vertices.size(); ++i) {
            VS_Vector const& at = mesh->GetVertices()[i];
            if (std::abs(at.x) > 2500 || std::abs(at.y) > 1875)
                continue; // the bone's influence outline, which the engine adds
            ++inRectangle;
            EXPECT_NEAR(item.m_vertices[i].y - at.y, 4.0f, 1e-2);
        }
        // Without this count the loop could skip every vertex and still pass. A rectangle needs at
        // least its four corners.
        EXPECT_GT(inRectangle, 3u);

        // Eight more frames each draw from the entry, and none may replace it: the pointer
        // compared below must be the one from the first build.
        for (int frame = 2; frame < 10; ++frame) {
            AS_GlobalCellIteratorObservable::GetInstance().SetCurrentFrame(frame);
            renderer.drawImage(&drawing, false, &cache);
        }
        EXPECT_EQ(cache.data(&drawing, d.m_settings, d.m_restingNetwork), data) << "built once";
        {
            // Lives in its own block so that the count after it also shows its end: the copy and
            // the palette belong to the cache and must survive the interface.
            DrawingInterface offline(ops, &drawing, &cache);
            EXPECT_EQ(offline.getSoftRenderVectorDrawing(), data->m_deformedDrawing.get())
                << "offline shares the cached copy";
            EXPECT_EQ(CM_TemporaryPalette::LiveCount(), live + 1) << "and its palette: nothing generated";
        }
        EXPECT_EQ(CM_TemporaryPalette::LiveCount(), live + 1);
        EXPECT_EQ(palettes.GetPaletteCount(), 0u) << "the context's palette list does not grow";
    }
    // The cache went out of scope just above, taking the bent copy, its palette and the extra
    // bitmap reference with it.
    EXPECT_EQ(CM_TemporaryPalette::LiveCount(), live);
    EXPECT_EQ(bitmap->GetRefCount(), 1) << "back where it was";

    struct Case
    {
        const char* name;
        GR_BitmapDrawingObj* drawing;
    };
    GR_BitmapDrawingObj none;
    // A bitmap that exists but has no area: width 0, height 10. The deformation is still set, so
    // only the missing picture can stop the draw.
    GR_BitmapDrawingObj empty(new BM_QVXBitmap(new BM_PixelMap<BM_PixelGray8>(0, 10)));
    for (Case const& c : {Case{"no bitmap", &none}, Case{"width 0", &empty}}) {
        SCOPED_TRACE(c.name);
        GR_DeformedDrawingInfoCache cache;
        DeformedDrawingRenderer(ops).drawImage(c.drawing, false, &cache);
        EXPECT_FALSE(c.drawing->m_queuedForBuild) << "nothing to draw, nothing queued";
    }
    // The palette list is local too, so the context has to let go of it before the test returns.
    ops.AttachPalettes(nullptr, 0);
    ops.RendPart()->SetVisualCanvas(nullptr);
}
