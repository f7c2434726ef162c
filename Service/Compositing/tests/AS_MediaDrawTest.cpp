/*
 * Draws linked media scenes in two ways and logs each drawn item together with the scene id in
 * force. The first way sends visitors through a media link level, whose scene is filled on demand
 * by a stub template library. The second gives the renderer nested render data that already holds
 * the entries, the palettes and the scene id. In both, the media's scene id must apply to the
 * nested drawing, and the tests also check that the surrounding state returns afterwards.
 */
#include "Service/Compositing/AS_DopeSheetCompositor.h"
#include "Service/Compositing/AS_DopeSheetRenderer.h"
#include "Service/Compositing/AS_LevelVisitors.h"
#include "Service/Compositing/AS_MediaRendDecorators.h"
#include "Service/Compositing/Context/CGraphicOpsRend.h"
#include "Service/Compositing/Context/GR_RendererAdaptor.h"
#include "Service/Compositing/tests/DrawTestSupport.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_StrokeData.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Color/CM_PaletteList.h"
#include "Service/DragDrop/DD_DragFileDescriptor.h"
#include "Service/Scene/AS_BoneLevelObj.h"
#include "Service/Scene/AS_CommonDrawingLevel.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_MediaLinkLevelObj.h"
#include "Service/Scene/AS_MediaObj.h"
#include "Service/Scene/AS_MediaSequence.h"
#include "Service/Scene/AS_PegLevelObj.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/AS_TemplateLibraryIntrf.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Templates/Nodes/QV_Node.h"
#include "Service/UtilitiesSrv/UT_SharedPtr.h"
#include "TestSupport/Canvas/CanvasTestSupport.h"
#include "TestSupport/Canvas/RecordingCanvas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using MediaLines = std::vector<std::string>;

// The bone line records both the renderer's media flag and the scene id, so a missing context
// shows up as different text. Pegs are logged too, which lets a test prove that one was skipped.
class MediaDrawSymbols : public AS_DopeSheetRenderer::SPRendering
{
public:
    explicit MediaDrawSymbols(MediaLines& lines)
        : m_lines(lines)
    {}
    void DrawPeg(AS_DopeSheetRenderer&, AS_DopeSheetRenderData::LevelInfo const&) override { m_lines.push_back("peg"); }
    void DrawBone(AS_DopeSheetRenderer& r, AS_DopeSheetRenderData::LevelInfo const&) override
    {
        m_lines.push_back(std::string("bone") + (r.m_inMediaLink ? " in media" : "") + " scene "
                          + std::to_string(r.m_ops->GetSceneId()));
    }

private:
    MediaLines& m_lines;
};

// Adaptor and symbols append to the same vector, so the order between drawings and bones is kept.
// The vector is declared first because both hold a reference to it.
struct MediaDrawFixture
{
    MediaLines lines;
    RecordingCanvas canvas{200, 200};
    CGraphicOps ops;
    SceneLoggingAdaptor adaptor{lines, "vector"};
    MediaDrawSymbols symbols{lines};
    DrawInstall install{ops, adaptor, canvas, &symbols};
};

// The least a template node needs to serve as the source of a media object; its file buffer is
// empty because the stub library never reads it.
class MediaDrawNode : public QV_TemplateNode
{
public:
    UT_Id GetId() const override { return UT_Id::FromInt64(78); }
    UT_String GetName() const override { return UT_String("run"); }
    UT_String GetFullDisplayName() const override { return UT_String("Global/run"); }
    void FailToLoad() const override {}
    DD_DragFileDescriptor* CreateDragFileDescriptor() const override { return new DD_DragFileDescriptor(); }
    std::vector<unsigned char> CloneFileBuffer() const override { return {}; }
    UT_String GetFileExtension() const override { return UT_String(); }
};

// Fills a media scene with one line level.
class MediaDrawLibrary : public AS_TemplateLibraryIntrf
{
public:
    // Registers itself as the library instance for as long as it lives, so a test creates it
    // before the media object and keeps only one at a time.
    MediaDrawLibrary() { _instance = this; }
    ~MediaDrawLibrary() override { _instance = nullptr; }
    QV_Node* TryRecover(const UT_String&, bool) const override { return nullptr; }
    bool DropTemplateToDopeSheet(const QV_TemplateNode&, CDopeSheetObj& scene, AS_SPCompositionOrder&,
                                 CAnimationSetObj*, const DD_DragFileDescriptor&, const DD_DropMode&, AS_COVisIdx, int,
                                 bool) override
    {
        // The level id is taken from the scene being filled, and release() hands the new level
        // over to that scene.
        scene.AddLevel(LineLevel(scene.GetNextLevelId(), 10).release());
        return true;
    }
};

// An open path of a single segment, unlike a closed lasso, so a hit has to come from crossing the
// line.
GR_BezierPath2d MediaPath(double x0, double y0, double x1, double y1)
{
    GR_BezierPath2d path;
    path.Append(GR_Segment2d(GR_Point2d(x0, y0), GR_Point2d(x1, y1)));
    return path;
}

} // namespace

// One sequence links the media to the level. Frame 3 falls inside it and frame 20 outside, so the
// same link can be tested with and without media.
TEST(AS_MediaRendDecorators, a_linked_scene_draws_boxes_and_picks_through_the_level_visitors)
{
    MediaDrawLibrary library;
    MediaDrawNode node;
    UT_SharedPtr<AS_MediaObj> media(new AS_MediaObj(node, 4242));
    std::unique_ptr<AS_MediaLinkLevelObj> link(AS_MediaLinkLevelObj::BuildLevel(UT_String("M"), 2001));
    link->InsertSequence(AS_MediaSequence(media.get(), 0, 10, 0));

    MediaDrawFixture f;
    AS_DopeSheetLevelDrawVisitor draw(f.ops, 3, false);
    link->Accept(draw);
    EXPECT_EQ(f.lines, (MediaLines{"vector scene 4242"})) << "drawn once, under the media's scene";
    // The media's id was set only for the nested draw; artwork drawn later must not be coloured
    // from its palettes.
    EXPECT_NE(f.ops.GetSceneId(), 4242) << "the previous palettes are back";

    AS_BaseLevelElementGetBBoxVisitor box(3);
    link->Accept(box);
    ASSERT_FALSE(box.m_box.IsEmpty());
    EXPECT_NEAR(box.m_box.m_min.x, 0.0, 1e-3);
    EXPECT_NEAR(box.m_box.m_max.x, 100.0, 1e-3);

    struct Case
    {
        char const* name;
        GR_BezierPath2d path;
        int frame;
        bool hit;
    };
    // The line spans x = 0 to 100. A vertical stroke at x = 50 crosses it, one at x = 200 passes
    // beyond its end, and at frame 20 the crossing stroke finds no scene to test.
    const Case cases[] = {{"crossing the line", MediaPath(50, -10, 50, 10), 3, true},
                          {"beside the line", MediaPath(200, -10, 200, 10), 3, false},
                          {"a frame without media", MediaPath(50, -10, 50, 10), 20, false}};
    for (Case const& c : cases) {
        AS_BaseLevelElementIsIntersectingVisitor hit(c.frame, c.path);
        link->Accept(hit);
        EXPECT_EQ(hit.m_result, c.hit) << c.name;
    }
}

// Covers two empty cases: a decorator built on a null media object, and a link level that has no
// sequence.
TEST(AS_MediaRendDecorators, a_media_object_without_a_scene_draws_nothing_and_keeps_the_cube)
{
    MediaDrawFixture f;
    AS_MediaObjRendDecorator none(nullptr);
    none.Draw(f.ops, 0);
    // Starts from a cube that is not empty, so a reset would be noticed: the maximum x must still
    // be 4.
    SP_Cube cube(VS_Vector(1, 2, 3), VS_Vector(4, 5, 6));
    none.GetBoundingCube(0, cube);
    EXPECT_TRUE(f.lines.empty());
    EXPECT_EQ(cube.GetMaxCorner().x, 4.0f);
    EXPECT_FALSE(none.IsIntersecting(0, MediaPath(0, 0, 10, 10)));

    std::unique_ptr<AS_MediaLinkLevelObj> empty(AS_MediaLinkLevelObj::BuildLevel(UT_String("M"), 2001));
    AS_BaseLevelElementGetBBoxVisitor box(0);
    empty->Accept(box);
    EXPECT_TRUE(box.m_box.IsEmpty());
}

// Inside a media link, drawings and bones are drawn while pegs are passed over. The palettes
// decide whether the nested data is drawn at all.
TEST(AS_DSDrawMediaLinkLevel, nested_entries_draw_inside_the_media_context_and_other_kinds_are_skipped)
{
    MediaDrawFixture f;
    std::unique_ptr<AS_VectorGraphicLevelObj> vector = LineLevel(2002, 10);
    AS_BoneLevelObj bone;
    AS_PegLevelObj peg;
    CM_PaletteList palettes;
    std::unique_ptr<AS_MediaLinkLevelObj> link(AS_MediaLinkLevelObj::BuildLevel(UT_String("M"), 2001));

    for (bool const withPalettes : {true, false}) {
        // The fixture is shared by both rounds, so lines from the round with palettes would make
        // the second one fail.
        f.lines.clear();
        AS_DopeSheetRenderData data;
        AS_DopeSheetRenderData::LevelInfo outer;
        outer.m_level = link.get();
        outer.m_index = 1;
        AS_DopeSheetRenderData* nested = data.CreateNestedRenderData();
        nested->SetPalettes(withPalettes ? &palettes : nullptr);
        nested->SetSceneId(77);
        int index = 0;
        // The casts give the braced list a single element type, which the loop needs to deduce it.
        // The peg stands between the other two, so skipping it must not stop the bone from being
        // drawn.
        for (AS_DopeSheetLevelObj* level : {static_cast<AS_DopeSheetLevelObj*>(vector.get()),
                                            static_cast<AS_DopeSheetLevelObj*>(&peg),
                                            static_cast<AS_DopeSheetLevelObj*>(&bone)}) {
            AS_DopeSheetRenderData::LevelInfo e;
            e.m_level = level;
            e.m_index = index++;
            nested->GetRenderingList().insert(e);
        }
        outer.m_renderData = nested;
        data.GetRenderingList().insert(outer);

        AS_DopeSheetRenderer renderer;
        renderer.Draw(f.ops, data);
        if (withPalettes)
            EXPECT_EQ(f.lines, (MediaLines{"vector scene 77", "bone in media scene 77"})) << "the peg is skipped";
        else
            EXPECT_TRUE(f.lines.empty()) << "nested data without palettes draws nothing";
        // Checked in both rounds: the flag must be off again after a nested draw, and also when
        // the nested data was refused.
        EXPECT_FALSE(renderer.m_inMediaLink);
    }
}
