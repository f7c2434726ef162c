/*
 * Drives bent drawings through the decorator's draw and checks when they are queued, built, cached
 * and drawn. The fixture's Draw() puts a deformation and a cache in force around one decorator
 * call; the first such call only queues the drawing. QueueTurn() then processes the queue, whose
 * refresh comes back through the app interface into Draw(), and that second draw builds the mesh
 * and shows it on the recording canvas. The queue, the app interface, the current frame and the
 * converted deformations are process-wide, so SetUp must run first and TearDown must take the
 * fixture's addresses out again.
 */
#include "Service/Compositing/GR_DrawingObjDecorator.h"

#include "Service/Bitmap/BM_PixelMap.h"
#include "Service/Bitmap/BM_QVXBitmap.h"
#include "Service/Canvas/VS_CanvasObj.h"
#include "Service/Compositing/CVNAppRenderInterface.h"
#include "Service/Compositing/Context/CGraphicOpsRend.h"
#include "Service/Compositing/Context/GR_RendererAdaptor.h"
#include "Service/Compositing/GR_DefaultRenderer.h"
#include "Service/Compositing/GR_DeformedData.h"
#include "Service/Compositing/GR_DeformedDrawingInterface.h"
#include "Service/Compositing/GR_QueuedCanvasOperationManager.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_StrokeData.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Geometry/Access/GR_DrawingAccess.h"
#include "Service/Geometry/GR_BitmapDrawingObj.h"
#include "Service/Geometry/GR_Color.h"
#include "Service/Scene/AS_CellIterator.h"
#include "TestSupport/Canvas/CanvasTestSupport.h"
#include "TestSupport/Canvas/RecordingCanvas.h"
#include "TestSupport/Drawing/BoneShapes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

using namespace GR_DeformedData;

namespace {

// The views' refresh after a queue turn: redraws what the test shows.
class BentRedrawInterface : public CVNAppRenderInterface
{
public:
    // Runs inside each refresh. While it is empty a refresh is only counted, so a test that
    // expects a build from a queue turn needs it set to a draw of the right drawing.
    std::function<void()> redraw;
    int refreshes = 0;
    void setWinFocus(QWidget*) override {}
    bool isWinInFocus(QWidget*) override { return false; }
    bool InPlayback() override { return false; }
    int GetOnionSkinPreviousDrawing() override { return 0; }
    int GetOnionSkinNextDrawing() override { return 0; }
    bool AutoLightTableEnabled() override { return false; }
    void RefreshAllViewsFromRenderer() override
    {
        ++refreshes;
        if (redraw)
            redraw();
    }
};

// Logs, per layer drawn, the software interface in force.
class BentSoftAdaptor : public GR_RendererAdaptor
{
public:
    // The tests only compare these pointers and never follow them, so an entry may outlive the
    // layer or interface it names.
    std::vector<std::pair<GR_Layer const*, GR_DiscretizeAndShadeDrawingInterface*>> layers;
    void DrawVector(CGraphicOps& ops, GR_Layer const* layer) override
    {
        // Read during the call, because the interface in force may be replaced again as soon as
        // the drawing is done.
        layers.emplace_back(layer, ops.GetDiscretizeAndShade());
    }
    // Tells the two bitmap paths apart: a plain image raises this count, a bent bitmap must not.
    int images = 0;
    void DrawImage(CGraphicOps&, BM_QVXBitmap*) override { ++images; }
    void DrawImageBoundingBox(CGraphicOps&, BM_QVXBitmap*, VS_RGBA) override {}
    void DrawText(CGraphicOps&, GR_TextLayer const*) override {}
    void DrawPaths(CGraphicOps&, std::vector<GR_BezierPath2d> const&, VS_RGBA const&) override {}
};

// Two bones along the x axis, (0, 0)-(50, 0) and (50, 0)-(100, 0); the second
// turned by `lift` about the joint (0: the resting pose).
GR_Deform::Deformation TwoBones(void* key, double lift, double restingY = 0.0)
{
    // restingY moves the resting bones and the turned one together, so it changes the resting
    // network. lift changes only the turned bone. The tests rely on that split: the first calls
    // for a new mesh, the second only for new vertices.
    const GR_Deform::Bone first{GR_Point2d(0, restingY), GR_Vector2d(50, 0)};
    const GR_Deform::Bone second{GR_Point2d(50, restingY), GR_Vector2d(50, 0)};
    // The length stays 50 at any angle. With lift 1.2 the vector is about (18.1, 46.6), so the tip
    // goes from (100, 0) to about (68.1, 46.6); with lift 0 it is (50, 0) again.
    const GR_Deform::Bone turned{GR_Point2d(50, restingY), GR_Vector2d(50 * std::cos(lift), 50 * std::sin(lift))};
    GR_Deform::Deformation d;
    d.addBone(first, first, drawing_test::Capsule(first, 30.0), true);
    // The reach is laid around the resting bone, not the turned one, since it has to cover the
    // drawing as it was before bending. Radius 30 takes in the square's y range of -10 to 10.
    d.addBone(second, turned, drawing_test::Capsule(second, 30.0), false);
    d.finalize();
    d.setKey(key);
    return d;
}

// A filled square from (20, -10) to (80, 10) across both bones.
void BentSquare(GR_VectorDrawingObj& drawing)
{
    CGraphicOps ops;
    GR_DrawingAccess access(&ops);
    access.SetCurrentDrawing(&drawing);
    auto* square = new GR_StrokeData;
    const GR_Point2d p[] = {{20, -10}, {80, -10}, {80, 10}, {20, 10}, {20, -10}};
    // The fifth point repeats the first, so the last step, (20, 10) to (20, -10), closes the
    // outline and the fill has an inside.
    for (int k = 0; k < 4; ++k)
        square->Append(GR_Bezier2d(p[k], p[k + 1]));
    square->SetLineStyle(GR_LineStyle(GR_LineStyle::eThick, CM_ColorId_t(1), 2.0f, true));
    square->SetFirstColor(GR_Color::CreateWith(CM_ColorId_t(1)));
    std::vector<GR_StrokeData*> strokes{square};
    access.CreateLayerAbove(strokes, GR_Layer::eOrdinary, nullptr);
}

// Joins the vertices of all logged primitives in draw order. The log grows until ClearLogs(), so a
// test clears it before the draw it wants to look at.
std::vector<VS_Vector> DrawnVertices(RecordingCanvas const& canvas)
{
    std::vector<VS_Vector> all;
    for (RecordingCanvas::Primitive const& p : canvas.primitives)
        all.insert(all.end(), p.vertices.begin(), p.vertices.end());
    return all;
}

// An empty list gives -1e30, which fails a "higher than 25" check instead of passing by accident.
float HighestY(std::vector<VS_Vector> const& vertices)
{
    float y = -1e30f;
    for (VS_Vector const& v : vertices)
        y = std::max(y, v.y);
    return y;
}

struct BentDrawFixture : ::testing::Test
{
    RecordingCanvas canvas{200, 200};
    CGraphicOps ops;
    BentRedrawInterface app;
    CVNAppRenderInterface* previousApp = nullptr;
    GR_DeformedDrawingInfoCache cache;
    GR_VectorDrawingObj drawing;
    // Only its address matters: it is the key that marks poses as belonging to one skeleton. No
    // test reads the value.
    int skeleton = 0;
    GR_Deform::Deformation pose = TwoBones(&skeleton, 1.2);

    void SetUp() override
    {
        ResetCanvasLayerForTests();
        // Converted deformations are kept by key and frame. A later fixture may sit at the same
        // address and starts at frame 1 too, so leftovers could be taken for its own.
        GR_DeformedData_clearDeformationCache();
        AS_GlobalCellIteratorObservable::GetInstance().SetCurrentFrame(1);
        // The square in view, so the canvas culls nothing.
        VS_Matrix view;
        // The resting corner (80, 10) lands at (0.8, 0.1), and the risen half stays within one
        // unit of the origin as well.
        view.ScaleMatrix(0.01f, 0.01f, 0.01f);
        ops.SetProjectionMatrix(view);
        ops.RendPart()->SetAdaptor(GR_InstallDefaultRenderer());
        ops.RendPart()->SetVisualCanvas(&canvas);
        // The global now points at a member of this fixture, so the old value is kept for TearDown
        // to put back before the member dies.
        previousApp = std::exchange(CVNAppRenderInterface::_instance, &app);
        app.redraw = [this] { Draw(); };
        BentSquare(drawing);
    }
    void TearDown() override
    {
        // A test that stops between a draw and its queue turn leaves the drawing's address in the
        // shared queue, and the drawing dies with the fixture.
        GR_QueuedCanvasOperationManager::GetInstance()->RemoveDrawingObj(&drawing);
        CVNAppRenderInterface::_instance = previousApp;
        // A test's own adaptor is gone by now: the canvas is let go by the
        // default one.
        ops.RendPart()->SetAdaptor(CGraphicOpsRend::DefaultRenderer());
        ops.RendPart()->SetVisualCanvas(nullptr);
        GR_DeformedData_clearDeformationCache();
    }

    // What the drawing-level draw does under the skeleton.
    void Draw(GR_Deform::Deformation const* deformation)
    {
        // Both scopes last for this one draw. A null deformation also withholds the cache, which
        // gives the plain, unbent draw.
        SkeletonDeformationScope bent(ops, deformation, nullptr);
        DeformationCacheScope cached(ops, deformation ? &cache : nullptr);
        GR_DrawingObjDecoratorFactory::GetDecorator(&drawing, true)->Draw(ops);
    }
    void Draw() { Draw(&pose); }
    void QueueTurn() { GR_QueuedCanvasOperationManager::GetInstance()->OnProcessQueuedCanvasOperations(); }
    // Looks up by drawing, settings and resting network, not by the turned bones: a bone move
    // finds the same entry, a moved resting pose finds none. Null means nothing is built for the
    // current pose.
    CachedData* Cached()
    {
        GR_DeformedDrawingInfoCache::Data* data = cache.data(&drawing, pose.m_settings, pose.m_restingNetwork);
        return dynamic_cast<CachedData*>(data);
    }
};

} // namespace

TEST_F(BentDrawFixture, a_bent_drawing_is_missing_for_one_queue_turn_then_built_once_with_moved_vertices)
{
    Draw(nullptr);
    const std::vector<VS_Vector> unbent = DrawnVertices(canvas);
    ASSERT_FALSE(unbent.empty());
    EXPECT_FLOAT_EQ(HighestY(unbent), 10.0f) << "outside a skeleton the square stands";

    canvas.ClearLogs();
    Draw();
    EXPECT_TRUE(canvas.primitives.empty()) << "queued, not drawn";
    EXPECT_EQ(GR_QueuedCanvasOperationManager::GetInstance()->GetQueueSize(), 1u);
    EXPECT_EQ(app.refreshes, 0);

    // The turn itself does not put the mesh on the canvas: it asks for a refresh, the refresh
    // calls Draw(), and that draw builds.
    QueueTurn();
    EXPECT_EQ(app.refreshes, 1);
    CachedData* built = Cached();
    ASSERT_NE(built, nullptr) << "built in the refresh the queue asked for";
    const std::vector<VS_Vector> bent = DrawnVertices(canvas);
    ASSERT_FALSE(bent.empty()) << "the mesh holds its triangles";
    // If the corner (80, 10) followed the second bone rigidly, it would end at y = 30 sin 1.2 + 10
    // cos 1.2, about 31.6. The unbent square stops at 10.
    EXPECT_GT(HighestY(bent), 25.0f) << "the half over the turned bone rises";

    canvas.ClearLogs();
    // A new frame has no moved vertices yet, so this draw needs fresh positions but must neither
    // queue nor build.
    AS_GlobalCellIteratorObservable::GetInstance().SetCurrentFrame(2);
    Draw();
    EXPECT_EQ(Cached(), built) << "later frames draw from the same mesh";
    EXPECT_TRUE(GR_QueuedCanvasOperationManager::GetInstance()->IsEmpty());
    EXPECT_EQ(DrawnVertices(canvas).size(), bent.size());
}

TEST_F(BentDrawFixture, an_edit_or_another_resting_pose_rebuilds_through_the_queue)
{
    struct Change
    {
        const char* name;
        std::function<void(BentDrawFixture&)> apply;
    };
    // The lambdas take the fixture as an argument because the table is made once and applied
    // later. The second entry keeps the turn of 1.2 and shifts only the resting height from 0 to
    // 12.
    const Change changes[] = {
        {"the drawing edited", [](BentDrawFixture& f) { f.drawing.UpdateModificationFlags(); }},
        {"the resting pose moved", [](BentDrawFixture& f) { f.pose = TwoBones(&f.skeleton, 1.2, 12.0); }},
    };
    for (Change const& change : changes) {
        // Undoes the pose change of an earlier round, so each change is measured against a mesh
        // known to be built.
        pose = TwoBones(&skeleton, 1.2);
        Draw();
        QueueTurn();
        ASSERT_NE(Cached(), nullptr) << change.name;

        change.apply(*this);
        canvas.ClearLogs();
        Draw();
        EXPECT_TRUE(canvas.primitives.empty()) << change.name << ": missing for one turn";
        // Asked with the pose as changed, so the old mesh must not answer for the new drawing
        // state or the new resting network.
        EXPECT_EQ(Cached(), nullptr) << change.name;
        QueueTurn();
        EXPECT_NE(Cached(), nullptr) << change.name << ": built again";
        EXPECT_FALSE(canvas.primitives.empty()) << change.name;
    }
}

TEST_F(BentDrawFixture, vertices_are_computed_once_per_frame_and_bone_pose)
{
    Draw();
    QueueTurn();
    CachedData* data = Cached();
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data->m_frameItems.count(1), 1u);
    ASSERT_FALSE(data->m_frameItems.at(1).m_vertices.empty());

    // A marked vertex survives a redraw only if nothing was computed again.
    const VS_Vector mark(-777.0f, -777.0f, 0.0f);
    // Written straight into the cached vertices of frame 1, the ones a draw has to use if it
    // computes nothing.
    data->m_frameItems.at(1).m_vertices[0] = mark;
    canvas.ClearLogs();
    Draw();
    std::vector<VS_Vector> drawn = DrawnVertices(canvas);
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), mark), drawn.end()) << "same frame, same pose: kept";

    // The frame is still 1, so only the comparison of bone poses can trigger the new computation.
    pose = TwoBones(&skeleton, 0.6);
    canvas.ClearLogs();
    Draw();
    drawn = DrawnVertices(canvas);
    EXPECT_EQ(std::find(drawn.begin(), drawn.end(), mark), drawn.end()) << "another pose: computed again";
    EXPECT_EQ(Cached(), data) << "a bone move keeps the mesh";
}

TEST_F(BentDrawFixture, the_outline_of_a_bent_drawing_is_its_mesh_in_lines)
{
    Draw();
    QueueTurn();
    canvas.ClearLogs();
    {
        // The same two scopes as in Draw(), with the same cache, so the outline finds the mesh
        // built in the queue turn.
        SkeletonDeformationScope bent(ops, &pose, nullptr);
        DeformationCacheScope cached(ops, &cache);
        GR_DrawingObjDecoratorFactory::GetDecorator(&drawing, false)->DrawOutline(ops, VS_RGBA(255, 0, 0, 255));
    }
    auto line = std::find(canvas.calls.begin(), canvas.calls.end(), "PolygonMode 1");
    ASSERT_NE(line, canvas.calls.end());
    // The search starts at the first hit, so mode 0 has to follow mode 1; otherwise later draws
    // would keep the outline's mode.
    EXPECT_NE(std::find(line, canvas.calls.end(), "PolygonMode 0"), canvas.calls.end());
    EXPECT_GT(HighestY(DrawnVertices(canvas)), 25.0f);
}

TEST_F(BentDrawFixture, offline_the_software_interface_is_there_only_while_the_drawing_draws)
{
    BentSoftAdaptor soft;
    ops.RendPart()->SetAdaptor(&soft);
    ops.RendPart()->SetOfflineRendering(true);
    // Serves as a recognisable address and has no drawing to bend. The cast gives the null a type,
    // as a bare nullptr would not say which kind of drawing is meant.
    DrawingInterface outer(ops, static_cast<GR_VectorDrawingObj*>(nullptr));
    ops.SetDiscretizeAndShade(&outer);

    Draw();
    EXPECT_EQ(ops.GetDiscretizeAndShade(), &outer) << "the previous interface is back";
    ASSERT_FALSE(soft.layers.empty());
    GR_Layer const* own = drawing.GetBottomLayerNode()->GetLayer();
    for (auto const& [layer, interface] : soft.layers) {
        EXPECT_NE(interface, nullptr);
        EXPECT_NE(interface, &outer) << "a drawing interface of its own during the draw";
        EXPECT_NE(layer, own) << "the software-bent copy is drawn";
    }
    EXPECT_TRUE(GR_QueuedCanvasOperationManager::GetInstance()->IsEmpty()) << "nothing queued offline";

    soft.layers.clear();
    Draw(nullptr);
    ASSERT_EQ(soft.layers.size(), 1u);
    EXPECT_EQ(soft.layers[0].second, &outer) << "outside a skeleton nothing is installed";
    EXPECT_EQ(soft.layers[0].first, drawing.GetBottomLayerNode()->GetLayer());
    // outer is local to this test while the context belongs to the fixture, so the context must
    // let go of it here.
    ops.SetDiscretizeAndShade(nullptr);
    ops.RendPart()->SetOfflineRendering(false);
}

TEST_F(BentDrawFixture, a_deformation_is_carried_from_its_skeleton_into_the_drawing_referential)
{
    std::pair<GR_Deform::Deformation, VS_Matrix> composed(pose, VS_Matrix());
    // The skeleton's own matrix travels with its deformation. The drawing stands at the origin, so
    // the resting start (0, 0) must come out at (10, 0).
    composed.second.TranslateMatrix(10, 0, 0);
    GR_Deform::Deformation out;
    GR_DrawingObjDecoratorFactory::convertDeformationReferential(ops, &composed, out);
    ASSERT_FALSE(out.restingChains().empty());
    const GR_Point2d start = out.restingChains().front().GetPoint(0);
    EXPECT_NEAR(start.x, 10.0, 1e-9) << "the skeleton sat 10 to the right of the drawing";
    EXPECT_NEAR(start.y, 0.0, 1e-9);
    EXPECT_TRUE(_deformationCache.empty()) << "no cache";

    // With no deformation to convert, the output argument has to keep what it held, here a copy of
    // the pose.
    GR_Deform::Deformation untouched = pose;
    GR_DrawingObjDecoratorFactory::convertDeformationReferential(ops, nullptr, untouched);
    EXPECT_TRUE(untouched.isIdentical(pose));
}

TEST_F(BentDrawFixture, a_bent_bitmap_draws_from_its_mesh_once_built_and_never_as_an_image)
{
    BentSoftAdaptor images;
    // The bent mesh goes to the canvas and not through this adaptor, so both paths can be watched
    // side by side.
    ops.RendPart()->SetAdaptor(&images);
    GR_BitmapDrawingObj bitmap(new BM_QVXBitmap(new BM_PixelMap<BM_PixelGray8>(40, 30)));
    // One bone across the bitmap's rectangle, moved up by 4.
    const GR_Deform::Bone bone{GR_Point2d(-2000, 0), GR_Vector2d(4000, 0)};
    GR_Deform::Deformation lifted =
        drawing_test::OneBone(bone, GR_Deform::Bone{GR_Point2d(-2000, 4), GR_Vector2d(4000, 0)}, 4000.0);
    lifted.setKey(&skeleton);
    auto drawBitmap = [&](GR_Deform::Deformation const* deformation) {
        SkeletonDeformationScope bent(ops, deformation, nullptr);
        DeformationCacheScope cached(ops, deformation ? &cache : nullptr);
        GR_DrawingObjDecoratorFactory::GetDecorator(&bitmap, false)->Draw(ops);
    };
    // Replaces the fixture's redraw, which would draw the vector drawing and leave the bitmap
    // unbuilt. It refers to locals, so it may run only while this test does.
    app.redraw = [&] { drawBitmap(&lifted); };

    drawBitmap(&lifted);
    EXPECT_TRUE(bitmap.m_queuedForBuild);
    EXPECT_TRUE(canvas.primitives.empty());
    QueueTurn();
    EXPECT_FALSE(canvas.primitives.empty()) << "the bent mesh, one queue turn later";
    EXPECT_EQ(images.images, 0);

    drawBitmap(nullptr);
    EXPECT_EQ(images.images, 1) << "outside a skeleton the bitmap is an image";

    ops.RendPart()->SetOfflineRendering(true);
    drawBitmap(&lifted);
    EXPECT_EQ(images.images, 1) << "offline the software-bent rectangle is drawn instead";
    ASSERT_FALSE(images.layers.empty());
    EXPECT_NE(images.layers.front().second, nullptr);
    EXPECT_EQ(ops.GetDiscretizeAndShade(), nullptr);
    ops.RendPart()->SetOfflineRendering(false);
    // TearDown removes only the fixture's own drawing from the queue; this bitmap is local and has
    // to be taken out before it dies.
    GR_QueuedCanvasOperationManager::GetInstance()->RemoveDrawingObj(&bitmap);
}
